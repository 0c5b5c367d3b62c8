/*
 * Draws panels, bevels and images on a canvas, and runs a timer through a hidden window. Setters
 * of visible properties store the value and then ask for a repaint and a view update; those that
 * change a panel's inset also realign its children. The inset used for alignment has to match the
 * space Paint gives to bevels and border, or children would cover the frame. An image follows its
 * picture through OnChange, and a timer creates its window the first time it has to run.
 */
#include "ExtCtrls.h"

#include <algorithm>

namespace {
// A 3-D frame of Width lines, highlight on the top and left edges.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width)
{
    Canvas->Pen()->SetWidth(1);
    // Each pass draws one ring and shrinks Rect by a pixel per side, so the caller gets back the
    // interior: 10 by 10 with Width 2 leaves (2, 2, 8, 8). It stops early once a side is down to
    // one pixel.
    for (int i = 0; i < Width && Rect.Width() > 1 && Rect.Height() > 1; ++i) {
        Canvas->Pen()->SetColor(TopColor);
        Canvas->MoveTo(Rect.Left, Rect.Bottom - 1);
        Canvas->LineTo(Rect.Left, Rect.Top);
        Canvas->LineTo(Rect.Right - 1, Rect.Top);
        Canvas->Pen()->SetColor(BottomColor);
        Canvas->LineTo(Rect.Right - 1, Rect.Bottom - 1);
        // LineTo leaves its end point undrawn, so the line aims one pixel past the left edge to
        // cover the corner.
        Canvas->LineTo(Rect.Left - 1, Rect.Bottom - 1);
        Rect = TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
    }
}

void PanelBevel(TCanvas* Canvas, TRect& Rect, TPanelBevel Bevel, int Width)
{
    // Returns with Rect unshrunk, matching the zero that BevelInset counts for bvNone.
    if (Bevel == bvNone)
        return;
    const TColor top = Bevel == bvLowered ? clBtnShadow : Bevel == bvRaised ? clBtnHighlight : clBtnFace;
    const TColor bottom = Bevel == bvLowered ? clBtnHighlight : Bevel == bvRaised ? clBtnShadow : clBtnFace;
    Frame3D(Canvas, Rect, top, bottom, Width);
}
}  // namespace

// ---- TPanel ---------------------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle << csAcceptsControls << csOpaque;
    SetBounds(0, 0, 185, 41);
    SetParentColor(false);
    SetColor(clBtnFace);
}

void TPanel::Changed()
{
    // A new inset moves the area left for children; SetAlignment skips this step because it moves
    // only the caption.
    Realign();
    Invalidate();
    ViewChanged();
}

void TPanel::SetBevelOuter(TPanelBevel Value)
{
    if (FBevelOuter == Value)
        return;
    FBevelOuter = Value;
    Changed();
}

void TPanel::SetBevelInner(TPanelBevel Value)
{
    if (FBevelInner == Value)
        return;
    FBevelInner = Value;
    Changed();
}

void TPanel::SetBevelWidth(int Value)
{
    // Clamped before the comparison, so setting 0 on a width of 1 changes nothing and causes no
    // repaint.
    Value = std::max(1, Value);
    if (FBevelWidth == Value)
        return;
    FBevelWidth = Value;
    Changed();
}

void TPanel::SetPanelBorderWidth(int Value)
{
    Value = std::max(0, Value);
    if (FPanelBorderWidth == Value)
        return;
    FPanelBorderWidth = Value;
    Changed();
}

void TPanel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
    ViewChanged();
}

int TPanel::BevelInset() const
{
    // An outer bevel of width 2, a border of 3 and no inner bevel give 2 + 3 + 0 = 5.
    return (FBevelOuter != bvNone ? FBevelWidth : 0) + FPanelBorderWidth + (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TPanel::AlignControls(TControl* AControl, TRect& Rect)
{
    const int inset = BevelInset();
    // The maximum stops the edges from crossing: a width of 6 with inset 5 gives left 5 and right
    // 5, an empty area, instead of right 1.
    Rect = TRect(Rect.Left + inset, Rect.Top + inset, std::max(Rect.Left + inset, Rect.Right - inset),
                 std::max(Rect.Top + inset, Rect.Bottom - inset));
    TCustomControl::AlignControls(AControl, Rect);
}

void TPanel::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // The fill comes first because it covers the whole client area; each later step narrows r,
    // which ends as the caption's rectangle.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    PanelBevel(c, r, FBevelOuter, FBevelWidth);
    r = TRect(r.Left + FPanelBorderWidth, r.Top + FPanelBorderWidth, r.Right - FPanelBorderWidth,
              r.Bottom - FPanelBorderWidth);
    PanelBevel(c, r, FBevelInner, FBevelWidth);
    if (Caption().empty())
        return;
    c->Brush()->SetStyle(bsClear);
    c->SetFont(Font());
    const unsigned fmt = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    // DT_VCENTER works only together with DT_SINGLELINE.
    c->DrawText(Caption(), r, fmt | DT_VCENTER | DT_SINGLELINE);
}

void TPanel::Dispatch(TMessage& Message)
{
    // The base class handles the change first, so the repaint is requested after it has done its
    // part.
    TCustomControl::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED || Message.Msg == CM_COLORCHANGED) {
        Invalidate();
        ViewChanged();
    }
}

// ---- TBevel ---------------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    FControlStyle >> csClickEvents;
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    Invalidate();
    ViewChanged();
}

void TBevel::SetStyle(TBevelStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Invalidate();
    ViewChanged();
}

void TBevel::Paint()
{
    if (FShape == bsSpacer)
        return;
    TCanvas* c = Canvas();
    // Both tones are drawn one pixel apart; swapping them turns a sunken line into a raised one.
    const TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    const TRect r = ClientRect();
    c->Pen()->SetWidth(1);
    auto line = [c](TColor Color, int X1, int Y1, int X2, int Y2) {
        c->Pen()->SetColor(Color);
        c->MoveTo(X1, Y1);
        c->LineTo(X2, Y2);
    };
    switch (FShape) {
    case bsBox: {
        TRect box = r;
        Frame3D(c, box, first, second, 1);
        break;
    }
    case bsFrame: {
        // Two offset rectangles: an etched frame.
        TRect outer(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
        // Rectangle fills with the brush, so without a clear one the second rectangle would paint
        // over the first. At 50 by 50 they are (0, 0, 49, 49) and (1, 1, 50, 50).
        c->Brush()->SetStyle(bsClear);
        c->Pen()->SetColor(first);
        c->Rectangle(outer);
        c->Pen()->SetColor(second);
        c->Rectangle(TRect(r.Left + 1, r.Top + 1, r.Right, r.Bottom));
        break;
    }
    case bsTopLine:
        line(first, r.Left, r.Top, r.Right, r.Top);
        line(second, r.Left, r.Top + 1, r.Right, r.Top + 1);
        break;
    case bsBottomLine:
        // Counted back from the edge so both lines stay inside: rows 48 and 49 of a height of 50.
        line(first, r.Left, r.Bottom - 2, r.Right, r.Bottom - 2);
        line(second, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
        break;
    case bsLeftLine:
        line(first, r.Left, r.Top, r.Left, r.Bottom);
        line(second, r.Left + 1, r.Top, r.Left + 1, r.Bottom);
        break;
    case bsRightLine:
        line(first, r.Right - 2, r.Top, r.Right - 2, r.Bottom);
        line(second, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
        break;
    case bsSpacer:
        break;
    }
}

// ---- TImage ---------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>())
{
    FControlStyle << csOpaque;
    SetBounds(0, 0, 105, 105);
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage()
{
    // Unhooked first, so a change raised while the picture is torn down cannot call into a
    // half-destroyed image.
    FPicture->OnChange = nullptr;
}

void TImage::PictureChanged()
{
    // An empty picture leaves the control at its current size.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    // Applied again on each change, since the picture may now hold a different graphic.
    if (TGraphic* g = FPicture->Graphic())
        g->SetTransparent(FTransparent);
    Invalidate();
    ViewChanged();
}

void TImage::SetStretch(bool Value)
{
    FStretch = Value;
    Invalidate();
    ViewChanged();
}

void TImage::SetCenter(bool Value)
{
    FCenter = Value;
    Invalidate();
    ViewChanged();
}

void TImage::SetProportional(bool Value)
{
    FProportional = Value;
    Invalidate();
    ViewChanged();
}

void TImage::SetTransparent(bool Value)
{
    FTransparent = Value;
    if (TGraphic* g = FPicture->Graphic())
        g->SetTransparent(Value);
    Invalidate();
    ViewChanged();
}

void TImage::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    // Switching off keeps the size the control has now.
    if (Value)
        PictureChanged();
}

TRect TImage::DestRect() const
{
    const int pw = FPicture->Width(), ph = FPicture->Height();
    const int cw = Width(), ch = Height();
    if (pw <= 0 || ph <= 0)
        return TRect(0, 0, 0, 0);
    int w = pw, h = ph;
    // FProportional alone only shrinks: a 50 by 20 picture in a 100 by 100 control keeps its size.
    // Together with FStretch it also grows.
    if (FStretch || (FProportional && (pw > cw || ph > ch))) {
        if (FProportional && cw > 0 && ch > 0) {
            // The largest size of the picture's aspect that fits.
            if (std::int64_t(cw) * ph < std::int64_t(ch) * pw) {
                // The width is the limit here: 200 by 100 in a 100 by 100 control compares 10000 <
                // 20000, giving w = 100 and h = 100 * 100 / 200 = 50. The 64-bit products keep
                // large sizes from overflowing.
                w = cw;
                h = int(std::int64_t(ph) * cw / pw);
            } else {
                h = ch;
                w = int(std::int64_t(pw) * ch / ph);
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    int x = 0, y = 0;
    if (FCenter) {
        // Negative when the picture is wider than the control: 300 in 100 gives -100, which keeps
        // the middles aligned.
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return TRect(x, y, x + w, y + h);
}

void TImage::Paint()
{
    TGraphic* g = FPicture->Graphic();
    if (!g || g->Empty())
        return;
    Canvas()->StretchDraw(DestRect(), g);
}

// ---- TTimer ----------------------------------------------------------------------------

// A window of its own, never shown, that turns its timer's WM_TIMER into ticks.
class TTimerWindow : public TWinControl {
public:
    explicit TTimerWindow(TTimer* Timer) : TWinControl(nullptr), FTimer(Timer) { SetVisible(false); }
    bool IsTopLevelWindow() const override { return true; }

    TTimer* FTimer;   // nullptr once the timer is gone
    bool FTicking = false;

protected:
    void Dispatch(TMessage& Message) override
    {
        // Posted by ~TTimer after it gives up ownership. No member may be touched after the
        // delete.
        if (Message.Msg == CM_RELEASE) {
            delete this;
            return;
        }
        if (Message.Msg != WM_TIMER || !FTimer) {
            TWinControl::Dispatch(Message);
            return;
        }
        // The guard clears the flag even if OnTimer throws. It writes to this window, which
        // therefore has to outlive the tick.
        struct TTickGuard {
            bool& Flag;
            ~TTickGuard() { Flag = false; }
        } guard{FTicking};
        FTicking = true;
        FTimer->Timer();
    }
};

namespace {
constexpr std::uintptr_t TickTimer = 1;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner)
{
    UpdateTimer();
}

TTimer::~TTimer()
{
    if (!FWindow)
        return;
    if (!FWindow->FTicking)
        return;   // the window goes with us
    // Freed by OnTimer: the window is still delivering the tick.
    TTimerWindow* window = FWindow.release();
    // Cuts the link so that a WM_TIMER still in the queue goes to the base class instead of a
    // freed timer.
    window->FTimer = nullptr;
    if (window->HandleAllocated()) {
        KillTimer(window->WindowHandle(), TickTimer);
        // Posted, not sent: a sent message would delete the window at once, with its Dispatch
        // still on the stack.
        PostMessage(window->WindowHandle(), CM_RELEASE, 0, 0);
    }
}

void TTimer::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned Value)
{
    // Has no check for an equal value, so setting the same interval on a running timer starts its
    // wait afresh.
    FInterval = Value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    // An interval of 0 counts as off, and a timer in a designer does not tick.
    const bool run = FEnabled && FInterval > 0 && !ComponentState().Contains(csDesigning);
    if (!run) {
        // The window is kept for a later restart; the handle test avoids creating a handle just to
        // stop a timer.
        if (FWindow && FWindow->HandleAllocated())
            KillTimer(FWindow->WindowHandle(), TickTimer);
        return;
    }
    if (!FWindow)
        FWindow = std::make_unique<TTimerWindow>(this);
    ::SetTimer(FWindow->Handle(), TickTimer, FInterval);
}

void TTimer::Timer()
{
    // The handler may free this timer, so nothing that uses the object may follow the call.
    if (OnTimer)
        OnTimer(this);
}
