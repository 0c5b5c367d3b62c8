// Arrow and popup windows and the grid button of the RezObj unit.
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "Reveduz.h"
#include "RezObj.h"
#include "UxTheme.h"
#include "Zezedozo.h"

// ---- TArrowWindow -----------------------------------------------------------------------------

TArrowWindow::TArrowWindow(TComponent* AOwner, TArrowDirection Direction)
    : TCustomControl(AOwner), FDirection(Direction)
{
    SetParentColor(false);
    SetColor(clLime);
    // Hidden before it gets a parent, so that being parented does not bring it on screen. An owner
    // that is no windowed control leaves the arrow without a parent.
    SetVisible(false);
    if (auto* parent = dynamic_cast<TWinControl*>(AOwner))
        SetParent(parent);
}

std::vector<TPoint> TArrowWindow::ArrowPolygon(TArrowDirection Direction)
{
    // Each outline has seven corners: three for the head and four for the shaft. For arrUp the tip
    // is (5, 0), the head spreads from x 0 to 10 at y 5, and the shaft runs from x 3 to 7 down to
    // y 9. The constructor does not size the window to fit these points.
    switch (Direction) {
    case arrUp:
        return {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}};
    case arrDown:
        return {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}};
    case arrLeft:
        return {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}};
    case arrRight:
        return {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}};
    }
    return {};
}

void TArrowWindow::CreateWnd()
{
    // The base call creates the window that the region is applied to, so it must come first. Doing
    // this in CreateWnd shapes the window again whenever it is recreated.
    TCustomControl::CreateWnd();
    Peer()->SetWindowRgn(ArrowPolygon(FDirection));
}

void TArrowWindow::Paint()
{
    // Fills the whole client rectangle; the window region cuts the visible part down to the arrow.
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(ClientRect());
}

// ---- TPopupButton -----------------------------------------------------------------------------

TPopupButton::TPopupButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetParentColor(false);
    SetColor(clBtnFace);
    // A thin one-pixel window border, not the sunken 3D one.
    SetCtl3D(false);
    SetBorderStyle(bsSingle);
    // A disabled window receives no mouse or keyboard input, so the popup merely displays.
    SetEnabled(false);
}

// Shared by the setters below. It does not compare with the old value, so setting the same value
// again still asks for a repaint.
template <typename T>
void TPopupButton::Store(T& Field, T Value)
{
    Field = Value;
    Invalidate();
}

void TPopupButton::SetFlat(bool Value) { Store(FFlat, Value); }
void TPopupButton::SetGradFrom(TColor Value) { Store(FGradFrom, Value); }
void TPopupButton::SetGradTo(TColor Value) { Store(FGradTo, Value); }
void TPopupButton::SetGradMirrorFrom(TColor Value) { Store(FGradMirrorFrom, Value); }
void TPopupButton::SetGradMirrorTo(TColor Value) { Store(FGradMirrorTo, Value); }

void TPopupButton::CreateWnd()
{
    // The window has to exist before it can be made top-most, hence the base call first.
    TCustomControl::CreateWnd();
    Peer()->SetTopMost();
}

void TPopupButton::Paint()
{
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    TRect r = client;
    // Leaves one pixel on each side for the frame. The gradient and the caption both use this
    // smaller rectangle.
    if (!FFlat)
        InflateRect(r, -1, -1);
    DrawVistaGradient(c, r, FGradFrom, FGradTo, FGradMirrorFrom, FGradMirrorTo, true, clNone, false, true);
    if (!FFlat) {
        // Both edges of the raised frame in one grey. Drawn last: the
        // gradient's bands run a pixel past their rectangle.
        c->Brush()->SetColor(8421504);
        c->Brush()->SetStyle(bsSolid);
        c->FrameRect(client);
    }
    c->Font()->Assign(*Font());
    // A clear brush keeps the text from filling its background over the gradient.
    c->Brush()->SetStyle(bsClear);
    // A caption recognised as HTML is laid out by HTMLDrawEx and the method ends there. Centring
    // and the trailing ellipsis apply to plain captions.
    if (TextType(Caption(), true) == ttHTML) {
        THTMLDrawArgs a;
        a.Canvas = c;
        a.Text = Caption();
        a.Bounds = r;
        a.HitX = r.Left;   // no point to hit
        a.HitY = r.Top;
        a.WordWrap = false;
        a.WindowHandle = unsigned(reinterpret_cast<std::uintptr_t>(WindowHandle()));
        HTMLDrawEx(a);
        return;
    }
    TRect text = r;
    c->DrawText(Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// ---- Platform look -----------------------------------------------------------------------------

bool IsWinXP()
{
    OSVERSIONINFO info;
    if (!GetVersionEx(&info))
        return false;
    // The minor version counts only when the major one is 5: 5.0 fails, 5.1 passes, and 6.0 passes
    // on its major number although its minor is 0.
    return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1);
}

int GetXPColorScheme()
{
    // The theme is queried only once the platform and an active theme are confirmed. The names
    // below are compared exactly, including case, and a failed query gives 0 just like an unknown
    // scheme.
    if (!IsWinXP() || !IsThemeActive())
        return 0;
    std::string scheme;
    if (!GetCurrentThemeName(nullptr, &scheme, nullptr))
        return 0;
    if (scheme == "NormalColor")
        return 1;
    if (scheme == "HomeStead")
        return 2;
    if (scheme == "Metallic")
        return 3;
    return 0;
}

// ---- TRezGridButton ---------------------------------------------------------------------------

TRezGridButton::TRezGridButton(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FGlyph(std::make_unique<TBitmap>()),
      FGlyphHot(std::make_unique<TBitmap>()),
      FGlyphDown(std::make_unique<TBitmap>()),
      FGlyphDisabled(std::make_unique<TBitmap>())
{
    // The button clicks itself on release, after its state has changed.
    SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque});
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 23, 22);
}

void TRezGridButton::LookChanged() { Invalidate(); }

void TRezGridButton::SetAllowAllUp(bool Value)
{
    if (FAllowAllUp == Value)
        return;
    FAllowAllUp = Value;
    // Sent even when this button is up, because the siblings copy AllowAllUp from the sender in
    // ButtonPressed. That keeps one value throughout the group.
    UpdateExclusive();
}

void TRezGridButton::SetAutoThemeAdapt(bool Value)
{
    // Switching this on overwrites the colours, Rounded and Flat at once. Switching it off keeps
    // the look last applied and merely stops the reaction to theme changes.
    FAutoThemeAdapt = Value;
    if (Value)
        ThemeAdapt();
}

void TRezGridButton::SetGroupIndex(int Value)
{
    if (FGroupIndex == Value)
        return;
    // The new index must be stored before the broadcast, since siblings compare it with their own.
    // If this button is down, a member of the new group that is down comes up, and the members
    // take over this button's AllowAllUp.
    FGroupIndex = Value;
    UpdateExclusive();
}

void TRezGridButton::SetDown(bool Value)
{
    // A plain button outside any group springs back up.
    if (FGroupIndex == 0 && FStyle == tasButton)
        Value = false;
    // Compared after the correction above, so asking a plain ungrouped button to go down while it
    // is up ends here without a repaint.
    if (Value == FDown)
        return;
    // In a group the last button down stays down unless the group allows none.
    if (FDown && FGroupIndex != 0 && !FAllowAllUp)
        return;
    // Must be stored before UpdateExclusive: the siblings read Down() of this button while
    // handling the message, and would stay down if it still said false.
    FDown = Value;
    FState = Value ? rbsExclusive : rbsUp;
    LookChanged();
    if (Value)
        UpdateExclusive();
}

void TRezGridButton::SetDropDownMenu(TPopupMenu* Value)
{
    // Deregisters from the old menu before taking the new one. The registration makes a menu that
    // is being freed call Notification, which clears the pointer before it can dangle.
    if (FDropDownMenu)
        FDropDownMenu->RemoveFreeNotification(this);
    FDropDownMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TRezGridButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDropDownMenu)
        FDropDownMenu = nullptr;
}

void TRezGridButton::SetStyle(TRezGridButtonStyle Value)
{
    FStyle = Value;
    // The same rule as in SetDown: outside a group only the check style can stay down, so a
    // checked button comes up when it turns into a plain one.
    if (Value == tasButton && FGroupIndex == 0 && FDown) {
        FDown = false;
        FState = rbsUp;
    }
    LookChanged();
}

void TRezGridButton::UpdateExclusive()
{
    // Group 0 means no group, and without a parent there are no siblings to tell.
    if (FGroupIndex == 0 || !Parent())
        return;
    TWinControl* parent = Parent();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* sibling = parent->Controls(i);
        // Goes to every other control of the parent, whatever its kind or group. The receiver does
        // the filtering, by the group in WParam, and finds the sender in LParam.
        if (sibling != this)
            sibling->Perform(CM_BUTTONPRESSED, WPARAM(FGroupIndex), reinterpret_cast<LPARAM>(this));
    }
}

void TRezGridButton::ButtonPressed(TMessage& Message)
{
    auto* sender = reinterpret_cast<TRezGridButton*>(Message.LParam);
    if (int(Message.WParam) != FGroupIndex || !sender || sender == this)
        return;
    if (sender->Down() && FDown) {
        // Written directly because SetDown would refuse: with AllowAllUp off it keeps a grouped
        // button down. With A down and B clicked in group 1, B goes down first, its message
        // arrives here in A, and A comes up.
        FDown = false;
        FState = rbsUp;
        LookChanged();
    }
    // Assigned to the field, not through SetAllowAllUp, which would start another round of
    // messages to the group.
    FAllowAllUp = sender->AllowAllUp();
}

// Setters that repaint only on a real change. They suit properties that affect nothing but
// painting; those that also touch the group, the down state or the menu are written out above.
#define REZ_BUTTON_SETTER(Name, Field, Type) \
    void TRezGridButton::Set##Name(Type Value) \
    { \
        if (Field == Value) \
            return; \
        Field = Value; \
        LookChanged(); \
    }

REZ_BUTTON_SETTER(DropDownButton, FDropDownButton, bool)
REZ_BUTTON_SETTER(Flat, FFlat, bool)
REZ_BUTTON_SETTER(Rounded, FRounded, bool)
REZ_BUTTON_SETTER(Shaded, FShaded, bool)
REZ_BUTTON_SETTER(ShowCaption, FShowCaption, bool)
REZ_BUTTON_SETTER(Layout, FLayout, TButtonLayout)
REZ_BUTTON_SETTER(Margin, FMargin, int)
REZ_BUTTON_SETTER(Spacing, FSpacing, int)
REZ_BUTTON_SETTER(BorderColor, FBorderColor, TColor)
REZ_BUTTON_SETTER(BorderDownColor, FBorderDownColor, TColor)
REZ_BUTTON_SETTER(BorderHotColor, FBorderHotColor, TColor)
REZ_BUTTON_SETTER(ColorTo, FColorTo, TColor)
REZ_BUTTON_SETTER(ColorDown, FColorDown, TColor)
REZ_BUTTON_SETTER(ColorDownTo, FColorDownTo, TColor)
REZ_BUTTON_SETTER(ColorHot, FColorHot, TColor)
REZ_BUTTON_SETTER(ColorHotTo, FColorHotTo, TColor)
REZ_BUTTON_SETTER(ColorChecked, FColorChecked, TColor)
REZ_BUTTON_SETTER(ColorCheckedTo, FColorCheckedTo, TColor)

#undef REZ_BUTTON_SETTER

namespace {

// Null empties the bitmap but keeps the object, so a pointer obtained earlier from Glyph() and its
// like stays valid. The caller keeps its own bitmap.
void CopyGlyph(std::unique_ptr<TBitmap>& Field, const TBitmap* Value)
{
    if (Value)
        Field->Assign(*Value);
    else
        *Field = TBitmap();
}

}  // namespace

void TRezGridButton::SetGlyph(const TBitmap* Value)
{
    CopyGlyph(FGlyph, Value);
    LookChanged();
}

void TRezGridButton::SetGlyphHot(const TBitmap* Value)
{
    CopyGlyph(FGlyphHot, Value);
    LookChanged();
}

void TRezGridButton::SetGlyphDown(const TBitmap* Value)
{
    CopyGlyph(FGlyphDown, Value);
    LookChanged();
}

void TRezGridButton::SetGlyphDisabled(const TBitmap* Value)
{
    CopyGlyph(FGlyphDisabled, Value);
    LookChanged();
}

void TRezGridButton::SetLook(int Look)
{
    struct Preset {
        TColor Color, ColorTo, ColorHot, ColorHotTo, ColorDown, ColorDownTo, ColorChecked, ColorCheckedTo,
            BorderDownColor, BorderHotColor;
        bool Rounded;
    };
    // The row number is the Look value, and ThemeAdapt relies on rows 1 to 4, so new looks belong
    // at the end. The values follow the field order of Preset.
    static const Preset presets[] = {
        {15593969, 14674923, 16448764, 15068397, 14739175, 14213345, 16777215, clNone, 11507834, 12832462, true},
        {clBtnFace, clNone, 15651521, clNone, 14857624, clNone, 15263457, clNone, 12937777, 12937777, false},
        {16640730, 14986888, 13432063, 9556223, 5149182, 9360383, 9360383, 5615103, 0, 0, false},
        {13627626, 9224369, 13432063, 9556223, 5149182, 9360383, 9360383, 5615103, 0, 0, false},
        {15524577, 11769496, 13432063, 9556223, 5149182, 9360383, 9360383, 5615103, 0, 0, false},
        {clBtnFace, clNone, clBtnFace, clNone, 14210002, clNone, 13289415, clNone, clNone, clNone, false},
        {13303807, 10944511, 11071741, 8186364, 5103867, 8055292, 11921138, 10280429, 8421504, 8421504, false},
    };
    // An unknown look is ignored and leaves the present colours alone.
    if (Look < 0 || Look >= int(std::size(presets)))
        return;
    const Preset& p = presets[Look];
    // The fields below are set directly instead of through their setters, so that one LookChanged
    // at the end covers them together.
    SetColor(p.Color);
    FColorTo = p.ColorTo;
    FColorHot = p.ColorHot;
    FColorHotTo = p.ColorHotTo;
    FColorDown = p.ColorDown;
    FColorDownTo = p.ColorDownTo;
    FColorChecked = p.ColorChecked;
    FColorCheckedTo = p.ColorCheckedTo;
    FBorderDownColor = p.BorderDownColor;
    FBorderHotColor = p.BorderHotColor;
    // No preset has a normal border colour, so a look discards one set before.
    FBorderColor = clNone;
    FRounded = p.Rounded;
    FFlat = true;
    LookChanged();
}

void TRezGridButton::ThemeAdapt()
{
    // Schemes 1, 2 and 3 take looks 2, 3 and 4. Anything else, including no theme at all, takes
    // look 1, whose face is the system button colour.
    switch (GetXPColorScheme()) {
    case 1: SetLook(2); break;
    case 2: SetLook(3); break;
    case 3: SetLook(4); break;
    default: SetLook(1); break;
    }
}

// ---- Mouse and messages -----------------------------------------------------------------------

namespace {

// The character after a single "&" of Caption, upper case; 0 when none.
char AccelOf(const std::string& Caption)
{
    // Stops one short of the end, so a trailing "&" has no effect. In "Save && E&xit" the doubled
    // "&&" is skipped as a pair and the result is 'X'.
    for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
        if (Caption[i] != '&')
            continue;
        if (Caption[i + 1] == '&') {
            ++i;
            continue;
        }
        // The cast is needed because toupper is undefined for negative values, which characters
        // above 127 can be.
        return char(std::toupper(static_cast<unsigned char>(Caption[i + 1])));
    }
    return 0;
}

}  // namespace

// Cases that return are finished here; those that break also reach the base class, which turns
// mouse messages into the handlers below.
void TRezGridButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        // Only an enabled button becomes hot, but leaving clears the flag even when disabled, so a
        // button disabled under the mouse does not stay hot. The events fire in either state.
        if (Enabled() && !FMouseInControl) {
            FMouseInControl = true;
            LookChanged();
        }
        if (OnMouseEnter)
            OnMouseEnter(this);
        return;
    case CM_MOUSELEAVE:
        if (FMouseInControl) {
            FMouseInControl = false;
            LookChanged();
        }
        if (OnMouseLeave)
            OnMouseLeave(this);
        return;
    case CM_BUTTONPRESSED:
        ButtonPressed(Message);
        return;
    case CM_DIALOGCHAR: {
        const char accel = AccelOf(Caption());
        // Both characters are upper case here, so the match ignores case. Result 1 reports the key
        // as used.
        if (accel && Enabled() && Visible() && Parent() &&
            accel == char(std::toupper(static_cast<unsigned char>(Message.WParam & 0xFF)))) {
            Click();
            Message.Result = 1;
        }
        return;
    }
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
        LookChanged();
        break;
    case WM_THEMECHANGED:
        if (FAutoThemeAdapt)
            ThemeAdapt();
        break;
    case WM_LBUTTONDBLCLK:
        // A double click counts only on a button that stays down.
        if (FDown)
            DblClick();
        // Windows sends the second press of a quick pair as a double click. Handling it as an
        // ordinary press makes two fast clicks on a check button toggle it twice.
        Message.Msg = WM_LBUTTONDOWN;
        break;
    default:
        break;
    }
    TGraphicControl::Dispatch(Message);
}

void TRezGridButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled())
        return;
    // FDragging stays false on this path, so the release neither changes Down nor clicks.
    // OnDropDown comes first, which lets a handler fill or assign the menu before it is shown.
    if (FDropDownButton) {
        if (OnDropDown)
            OnDropDown(this);
        if (FDropDownMenu) {
            // The button's lower left corner, in the screen coordinates that Popup takes.
            const TPoint p = ClientToScreen(Point(0, Height()));
            FDropDownMenu->Popup(p.X, p.Y);
        }
        return;
    }
    // A button that is already down keeps its checked state while pressed.
    if (!FDown) {
        FState = rbsDown;
        LookChanged();
    }
    FDragging = true;
}

void TRezGridButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging)
        return;
    // The mouse is captured during a press, so moves outside arrive too. Dragging off the button
    // shows it up and dragging back shows it pressed; one that is down does not change.
    const bool inside = PtInRect(ClientRect(), Point(X, Y));
    const TRezGridButtonState state = FDown ? rbsExclusive : inside ? rbsDown : rbsUp;
    if (state != FState) {
        FState = state;
        LookChanged();
    }
}

void TRezGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging || Button != mbLeft)
        return;
    // Cleared before Click, so that a move or release arriving while a handler runs is not taken
    // for part of this press.
    FDragging = false;
    const bool inside = PtInRect(ClientRect(), Point(X, Y));
    if (inside) {
        // SetDown may refuse, as for the last button down in a group without AllowAllUp. The state
        // below is therefore taken from FDown as it turned out, which also ends the pressed state
        // left by MouseDown.
        if (FGroupIndex != 0 || FStyle == tasCheck)
            SetDown(!FDown);
        FState = FDown ? rbsExclusive : rbsUp;
    } else {
        FState = FDown ? rbsExclusive : rbsUp;
    }
    LookChanged();
    // Last, so that a handler finds Down and State settled. Releasing outside cancels the click.
    if (inside)
        Click();
}

// ---- Painting --------------------------------------------------------------------------------

const TBitmap* TRezGridButton::CurrentGlyph() const
{
    // The bitmaps exist from construction on, so an empty one, not a null pointer, marks a glyph
    // that was not set.
    auto usable = [](const std::unique_ptr<TBitmap>& B) { return B && !B->Empty(); };
    // The order decides: disabled, then down, then hot, then the normal glyph. A state without its
    // own glyph falls through to the next that applies, and null means there is nothing to draw.
    if (!Enabled() && usable(FGlyphDisabled))
        return FGlyphDisabled.get();
    if ((FDown || FState == rbsDown) && usable(FGlyphDown))
        return FGlyphDown.get();
    if (FMouseInControl && usable(FGlyphHot))
        return FGlyphHot.get();
    return usable(FGlyph) ? FGlyph.get() : nullptr;
}

// Centres glyph and caption across the layout direction, then places them along it using margin
// and spacing. Positions are relative to Client until the end. With an 80 by 22 client, a 16 by 16
// glyph at the left, a 30 by 13 caption, margin -1 and spacing 4, the margin is (80 - 50 + 1) / 2
// = 15, so the glyph starts at x 15 and the caption at 35.
void TRezGridButton::CalcButtonLayout(const TRect& Client, TPoint& GlyphPos, TRect& TextBounds)
{
    const TBitmap* glyph = CurrentGlyph();
    const TSize glyphSize = glyph ? TSize(glyph->Width(), glyph->Height()) : TSize();
    TSize textSize;
    const bool hasText = FShowCaption && !Caption().empty();
    if (hasText) {
        TCanvas* c = Canvas();
        c->Font()->Assign(*Font());
        // DT_CALCRECT measures the caption into r without drawing. The button's font must be on
        // the canvas first, or the size would belong to another font.
        TRect r(0, 0, Client.Width(), 0);
        c->DrawText(Caption(), r, DT_CALCRECT | DT_SINGLELINE);
        textSize = TSize(r.Width(), r.Height());
    }
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const TSize client(Client.Width(), Client.Height());
    TPoint g, t;
    // Adding 1 before halving puts an odd pixel above or to the left: a 13-pixel caption in 22
    // pixels gets 5 above and 4 below.
    if (horizontal) {
        g.Y = (client.cy - glyphSize.cy + 1) / 2;
        t.Y = (client.cy - textSize.cy + 1) / 2;
    } else {
        g.X = (client.cx - glyphSize.cx + 1) / 2;
        t.X = (client.cx - textSize.cx + 1) / 2;
    }
    // A gap makes sense only between two things, so a lone glyph or caption is placed without it.
    int spacing = (!hasText || glyphSize.cx == 0) ? 0 : FSpacing;
    int margin = FMargin;
    const int clientLen = horizontal ? client.cx : client.cy;
    const int glyphLen = horizontal ? glyphSize.cx : glyphSize.cy;
    const int textLen = horizontal ? textSize.cx : textSize.cy;
    // -1 means automatic. With both automatic, the example's free 34 pixels are split in three,
    // giving margin and spacing 11. With margin fixed at 5 and spacing -1, the caption is centred
    // in what is left: (80 - 21 - 30) / 2 = 14.
    if (margin == -1) {
        if (spacing == -1) {
            margin = (clientLen - glyphLen - textLen) / 3;
            spacing = margin;
        } else {
            margin = (clientLen - (glyphLen + spacing + textLen) + 1) / 2;
        }
    } else if (spacing == -1) {
        spacing = (clientLen - (margin + glyphLen) - textLen) / 2;
    }
    switch (FLayout) {
    case blGlyphLeft:
        g.X = margin;
        t.X = g.X + glyphSize.cx + spacing;
        break;
    case blGlyphRight:
        // Mirrored: the margin counts from the right edge, so the same example puts the glyph at
        // 80 - 15 - 16 = 49 and the caption at 49 - 4 - 30 = 15.
        g.X = client.cx - margin - glyphSize.cx;
        t.X = g.X - spacing - textSize.cx;
        break;
    case blGlyphTop:
        g.Y = margin;
        t.Y = g.Y + glyphSize.cy + spacing;
        break;
    case blGlyphBottom:
        g.Y = client.cy - margin - glyphSize.cy;
        t.Y = g.Y - spacing - textSize.cy;
        break;
    }
    GlyphPos = Point(Client.Left + g.X, Client.Top + g.Y);
    TextBounds = Bounds(Client.Left + t.X, Client.Top + t.Y, textSize.cx, textSize.cy);
}

void TRezGridButton::StateColors(TColor& From, TColor& To, TColor& Border) const
{
    // A disabled button keeps its normal colours.
    From = Color();
    To = FColorTo;
    Border = FBorderColor;
    // A state without a start colour falls back to the button's own Color. The end and border
    // colours are passed on as they are, clNone included.
    auto take = [&](TColor AFrom, TColor ATo, TColor ABorder) {
        From = AFrom == clNone ? Color() : AFrom;
        To = ATo;
        Border = ABorder;
    };
    // Pressed outranks checked, and checked outranks hot, so a checked button does not change
    // colour under the mouse. Checked shares the border colour of pressed.
    if (Enabled()) {
        if (FState == rbsDown)
            take(FColorDown, FColorDownTo, FBorderDownColor);
        else if (FDown)
            take(FColorChecked, FColorCheckedTo, FBorderDownColor);
        else if (FMouseInControl)
            take(FColorHot, FColorHotTo, FBorderHotColor);
    }
}

void TRezGridButton::DrawButton(TCanvas* Canvas, const TRect& R)
{
    TColor from, to, border;
    StateColors(from, to, border);
    // Painted first because the edge, the corners and the arrow lie on top of it.
    DrawVistaGradient(Canvas, R, from, to, clNone, clNone, true, border, false, true);
    if (!FFlat) {
        TRect edge = R;
        DrawEdge(Canvas, edge, (FDown || FState == rbsDown) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }
    // Comes after the edge, which would otherwise cover the corner pixels again. Below two pixels
    // in either direction the four corners would coincide.
    if (FRounded && Parent() && R.Width() > 1 && R.Height() > 1) {
        // Corners in the parent's colour.
        const TColor back = Parent()->Color();
        for (TPoint p : {R.TopLeft(), Point(R.Right - 1, R.Top), Point(R.Left, R.Bottom - 1),
                         Point(R.Right - 1, R.Bottom - 1)})
            Canvas->SetPixels(p.X, p.Y, back);
    }
    if (FDropDownButton) {
        // The drop-down arrow at the right.
        const int x = R.Right - 8, y = R.Top + R.Height() / 2 - 1;
        DrawTriangle(Canvas, x, y, Enabled() ? Font()->Color() : clGrayText);
    }
}

std::unique_ptr<TBitmap> TRezGridButton::GenerateShade(const TBitmap& Glyph, TColor Shade)
{
    // System colours are indices, not pixel values, so both are resolved before they are compared
    // with pixels. If shade and transparent colour are both 0x00FF00, the background becomes the
    // inverse, 0xFF00FF.
    const TColor transparent = ColorToRGB(Glyph.TransparentColor());
    const TColor shade = ColorToRGB(Shade);
    // The background must differ from the shade, or the silhouette vanishes.
    const TColor back = shade == transparent ? (shade ^ 0xFFFFFF) : transparent;
    auto result = std::make_unique<TBitmap>(Glyph.Width(), Glyph.Height());
    for (int y = 0; y < Glyph.Height(); ++y)
        for (int x = 0; x < Glyph.Width(); ++x)
            result->SetPixel(x, y, Glyph.Pixel(x, y) == transparent ? back : shade);
    // Fixed mode keeps the colour set next; automatic mode would take it from a corner pixel,
    // which may belong to the silhouette.
    result->SetTransparentMode(tmFixed);
    result->SetTransparentColor(back);
    return result;
}

void TRezGridButton::DrawButtonGlyph(TCanvas* Canvas, const TPoint& Pos)
{
    const TBitmap* glyph = CurrentGlyph();
    if (!glyph)
        return;
    auto drawShade = [&](TColor Shade, int Offset) {
        std::unique_ptr<TBitmap> shade = GenerateShade(*glyph, Shade);
        shade->SetTransparent(true);
        Canvas->Draw(Pos.X + Offset, Pos.Y + Offset, shade.get());
    };
    // Comparing pointers shows whether CurrentGlyph had to fall back to a glyph meant for another
    // state.
    if (!Enabled() && glyph != FGlyphDisabled.get()) {
        // No glyph of its own for the disabled state: the silhouette embossed.
        drawShade(clBtnHighlight, 1);
        // Drawn over the highlight, which then shows only as a light rim one pixel down and to the
        // right.
        drawShade(clBtnShadow, 0);
        return;
    }
    TPoint at = Pos;
    // Hot, a shaded glyph rises one pixel over its shadow.
    if (FShaded && Enabled() && FMouseInControl && !FDown && FState != rbsDown) {
        TColor from, to, border;
        StateColors(from, to, border);
        // The shadow is a darkened form of the current background colour, so it suits whichever
        // look is set. For Pos (10, 5) it goes to (11, 6) and the glyph to (9, 4).
        drawShade(DarkenColor(from), 1);
        at = Point(Pos.X - 1, Pos.Y - 1);
    }
    // Transparency is switched on in a copy, leaving the button's stored glyph as its owner set
    // it.
    TBitmap copy(*glyph);
    copy.SetTransparent(true);
    Canvas->Draw(at.X, at.Y, &copy);
}

void TRezGridButton::DrawButtonText(TCanvas* Canvas, const TRect& Bounds)
{
    if (!FShowCaption || Caption().empty())
        return;
    // Assigned anew at each drawing, so the grey for a disabled button changes the canvas font and
    // not the button's Font.
    Canvas->Font()->Assign(*Font());
    if (!Enabled())
        Canvas->Font()->SetColor(clGrayText);
    Canvas->Brush()->SetStyle(bsClear);
    TRect r = Bounds;
    Canvas->DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TRezGridButton::Paint()
{
    TCanvas* c = Canvas();
    TRect client = ClientRect();
    // Keeps glyph and caption clear of the arrow that DrawButton places 8 pixels from the right
    // edge; change the two numbers together. The background still covers the full client area.
    if (FDropDownButton)
        client.Right -= 12;
    DrawButton(c, ClientRect());
    TPoint glyphPos;
    TRect textBounds;
    CalcButtonLayout(client, glyphPos, textBounds);
    // Content moves one pixel right and down while the button is pressed or down. It has to happen
    // after the layout, which knows nothing of the state's offset.
    if (FState == rbsDown || FDown) {
        glyphPos = Point(glyphPos.X + 1, glyphPos.Y + 1);
        textBounds = TRect(textBounds.Left + 1, textBounds.Top + 1, textBounds.Right + 1, textBounds.Bottom + 1);
    }
    DrawButtonGlyph(c, glyphPos);
    DrawButtonText(c, textBounds);
}
