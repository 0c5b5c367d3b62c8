/*
 * Draws a windowless push button and turns mouse and accelerator messages into clicks. Dispatch
 * tracks the press in FPressed and FPressedInside, and a release over the button leads to Click,
 * which settles the group state through SetDown before the inherited click runs. Paint and State
 * read these flags together with FDown, so a change to a flag is followed by Changed, which asks
 * for a repaint. Buttons form a group by sharing a parent and a non-zero group index; no separate
 * group object exists.
 */
#include "Buttons.h"

#include <algorithm>

#include "Forms.h"

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>())
{
    SetBounds(0, 0, 23, 22);
    FControlStyle << csCaptureMouse << csOpaque;
    FControlStyle >> csClickEvents;   // clicked on release over it, below
    SetParentColor(true);
    FGlyph->OnChange = [this](TObject*) { Changed(); };
}

TSpeedButton::~TSpeedButton()
{
    // The bitmap outlives this destructor's body, so it is detached here and cannot call Changed
    // on a button that is already going away.
    FGlyph->OnChange = nullptr;
}

void TSpeedButton::Changed()
{
    Invalidate();
    ViewChanged();
}

void TSpeedButton::SetGlyph(const TBitmap* Value)
{
    if (Value)
        FGlyph->Assign(*Value);
    else
        FGlyph->SetSize(0, 0);
    // A strip of square images holds that many glyphs.
    if (FGlyph->Height() > 0 && FGlyph->Width() % FGlyph->Height() == 0) {
        // A 64x16 strip gives 4 images and a 16x16 one gives 1. An 80x16 strip would give 5, which
        // is out of range, so the earlier count stays.
        const int n = FGlyph->Width() / FGlyph->Height();
        if (n >= 1 && n <= 4)
            FNumGlyphs = n;
    }
    // Asked for after the count is settled, since the bitmap's own change notice can come while
    // the old count is still in place.
    Changed();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value)
{
    FNumGlyphs = std::clamp(Value, 1, 4);
    Changed();
}

void TSpeedButton::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    Changed();
}

void TSpeedButton::SetDown(bool Value)
{
    if (FGroupIndex == 0)
        Value = false;   // only grouped buttons stay down
    if (FDown == Value)
        return;
    if (!Value && !FAllowAllUp) {
        // The down button of a group comes up only when another goes down.
        bool otherDown = false;
        if (Parent())
            for (int i = 0; i < Parent()->ControlCount(); ++i)
                if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); b && b != this && b->FDown &&
                                                                                   b->FGroupIndex == FGroupIndex)
                    otherDown = true;
        if (!otherDown)
            return;
    }
    FDown = Value;
    // FDown of the siblings is written directly, so their own AllowAllUp does not matter here.
    // Only direct children of the same parent are searched: the same index under another parent is
    // another group.
    if (Value && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
                b && b != this && b->FGroupIndex == FGroupIndex && b->FDown) {
                b->FDown = false;
                b->Changed();
            }
    Changed();
}

void TSpeedButton::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    Changed();
}

void TSpeedButton::SetSpacing(int Value)
{
    FSpacing = Value;
    Changed();
}

void TSpeedButton::SetMargin(int Value)
{
    FMargin = Value;
    Changed();
}

// Returns a fresh copy that the caller owns, or nullptr when the glyph is empty or has fewer
// pixels across than images. With a 64x16 strip of 4, a button that stays down has index 3 and
// copies x from 48 to 64; with only 2 images it falls back to index 0.
std::unique_ptr<TBitmap> TSpeedButton::StateGlyph() const
{
    if (FGlyph->Empty())
        return nullptr;
    const int n = std::max(1, FNumGlyphs);
    const int w = FGlyph->Width() / n, h = FGlyph->Height();
    if (w <= 0)
        return nullptr;
    int index = 0;   // up
    if (!Enabled())
        index = 1;
    else if (FPressed)
        index = 2;
    else if (FDown)
        index = 3;
    if (index >= n)
        index = 0;
    auto image = std::make_unique<TBitmap>(w, h);
    image->Canvas()->CopyRect(TRect(0, 0, w, h), FGlyph->Canvas(), TRect(index * w, 0, index * w + w, h));
    image->SetTransparent(true);
    return image;
}

void TSpeedButton::Click()
{
    if (!Enabled())
        return;
    // Runs before the inherited Click so that a click handler already sees the new Down. Without
    // AllowAllUp, clicking the button that is down leaves it down.
    if (FGroupIndex != 0)
        SetDown(FAllowAllUp ? !FDown : true);
    TGraphicControl::Click();
}

void TSpeedButton::SetTransparent(bool Value)
{
    FTransparent = Value;
    Changed();
}

TButtonState TSpeedButton::State() const
{
    // The order sets the precedence: a disabled button reports bsDisabled even while it is down,
    // and one that stays down reports bsExclusive even while pressed.
    if (!Enabled())
        return bsDisabled;
    if (FDown)
        return bsExclusive;
    return FPressed && FPressedInside ? bsDown : bsUp;
}

void TSpeedButton::Dispatch(TMessage& Message)
{
    const TWMMouse m(Message);
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The button holds the mouse until the release.
        FPressed = true;
        FPressedInside = true;
        Changed();
        break;
    case WM_MOUSEMOVE:
        // Repaints only when the held mouse crosses the button's edge, not on each move.
        if (FPressed && PtInRect(ClientRect(), Point(m.XPos, m.YPos)) != FPressedInside) {
            FPressedInside = !FPressedInside;
            Changed();
        }
        break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        FMouseInControl = Message.Msg == CM_MOUSEENTER && Enabled();
        Changed();
        break;
    case WM_LBUTTONUP:
        if (FPressed) {
            FPressed = false;
            Changed();
            if (PtInRect(ClientRect(), Point(m.XPos, m.YPos))) {
                // The inherited handling sees the release before the click, and the return below
                // keeps the message from being dispatched twice.
                TGraphicControl::Dispatch(Message);
                Click();
                return;
            }
        }
        break;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
        // With the press forgotten, a release that still arrives later does not click.
        if (FPressed) {
            FPressed = false;
            Changed();
        }
        break;
    case CM_DIALOGCHAR:
        if (IsAccel(Word(Message.WParam), Caption()) && Enabled() && Visible() && Parent() && Parent()->Showing()) {
            Click();
            Message.Result = 1;
        }
        return;
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
        Changed();
        break;
    default:
        break;
    }
    TGraphicControl::Dispatch(Message);
}

void TSpeedButton::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    if (!FTransparent) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    // Also moves the contents one pixel right and down, through shift below.
    const bool sunk = (FPressed && FPressedInside) || FDown;
    if (sunk)
        c->DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    else if (!FFlat)
        c->DrawEdge(r, EDGE_RAISED, BF_RECT);
    else if (FMouseInControl)
        c->DrawEdge(r, BDR_RAISEDINNER, BF_RECT);
    // Glyph and caption laid out together, centred unless Margin says.
    std::unique_ptr<TBitmap> glyph = StateGlyph();
    c->SetFont(Font());
    const std::string& text = Caption();
    TSize textSize{0, 0};
    if (!text.empty()) {
        // Measured as drawn: the "&" of the accelerator takes no room.
        TRect measure(0, 0, 0, 0);
        // DT_CALCRECT only fills in the rectangle and draws nothing.
        c->DrawText(text, measure, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        textSize = TSize{measure.Width(), measure.Height()};
    }
    const int gw = glyph ? glyph->Width() : 0, gh = glyph ? glyph->Height() : 0;
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int gap = (glyph && !text.empty()) ? std::max(0, FSpacing) : 0;
    // Glyph and caption are centred as one block. In a 100x22 raised button with a 16x16 glyph on
    // the left, a 40x13 caption and spacing 4, the block is 60x16 at (20, 3); the glyph goes there
    // and the caption at (40, 4).
    const int totalW = horizontal ? gw + gap + textSize.cx : std::max(gw, int(textSize.cx));
    const int totalH = horizontal ? std::max(gh, int(textSize.cy)) : gh + gap + textSize.cy;
    const int shift = sunk ? 1 : 0;
    int x = (Width() - totalW) / 2 + shift, y = (Height() - totalH) / 2 + shift;
    if (FMargin >= 0) {
        if (FLayout == blGlyphLeft)
            x = FMargin + shift;
        else if (FLayout == blGlyphTop)
            y = FMargin + shift;
    }
    // Each layout below changes only the coordinates that differ from the block's corner.
    int gx = x, gy = y, tx = x, ty = y;
    switch (FLayout) {
    case blGlyphLeft:
        gy = y + (totalH - gh) / 2;
        tx = x + gw + gap;
        ty = y + (totalH - int(textSize.cy)) / 2;
        break;
    case blGlyphRight:
        tx = x;
        ty = y + (totalH - int(textSize.cy)) / 2;
        gx = x + int(textSize.cx) + gap;
        gy = y + (totalH - gh) / 2;
        break;
    case blGlyphTop:
        gx = x + (totalW - gw) / 2;
        tx = x + (totalW - int(textSize.cx)) / 2;
        ty = y + gh + gap;
        break;
    case blGlyphBottom:
        tx = x + (totalW - int(textSize.cx)) / 2;
        gx = x + (totalW - gw) / 2;
        gy = y + int(textSize.cy) + gap;
        break;
    }
    if (glyph)
        c->Draw(gx, gy, glyph.get());
    if (!text.empty()) {
        // A clear brush keeps the text from painting a background box over the face.
        c->Brush()->SetStyle(bsClear);
        if (!Enabled())
            c->Font()->SetColor(clGrayText);
        TRect textRect(tx, ty, tx + int(textSize.cx) + 1, ty + int(textSize.cy));
        c->DrawText(text, textRect, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
    }
}
