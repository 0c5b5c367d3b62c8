/*
 * Builds an edit with a push button inside its right edge from three layers: a speed button that
 * paints itself, a holder window that the speed button fills, and the edit that owns the holder. A
 * left-button release travels from the speed button to the holder's OnClick and on to the edit's
 * virtual BtnClick, which raises an event or, in the unit variant, pops up a menu whose choice
 * returns as WM_COMMAND. Layout follows WM_SIZE: the edit places the holder and then sets its text
 * rectangle, while the holder resizes the speed button. Both the text rectangle and the unit
 * rectangle are computed from the holder's width and FUnitSpace, so their arithmetic has to stay
 * in step.
 */
#include "Rzgedit.h"

#include <algorithm>

#include "Menus.h"
#include "UxTheme.h"
#include "Windows.h"

namespace {

// The smaller of the system font's and the control font's line heights.
int SmallerLineHeight(const TFont& Font)
{
    TTextMeasurer& m = FontTextMeasurer();
    const TFont system;
    return std::min(m.LineHeight(system), m.LineHeight(Font));
}

}  // namespace

// ---- TRezSpeedButton -----------------------------------------------------------------------

TRezSpeedButton::TRezSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TRezSpeedButton::SetIsWinXP(bool Value)
{
    if (FIsWinXP == Value)
        return;
    FIsWinXP = Value;
    Invalidate();
}

void TRezSpeedButton::SetFlat(bool Value)
{
    if (FFlatLook == Value)
        return;
    FFlatLook = Value;
    Invalidate();
}

// The hover state changes after the inherited handling, and the repaint is immediate so the
// theme's hot look follows the mouse.
void TRezSpeedButton::Dispatch(TMessage& Message)
{
    TSpeedButton::Dispatch(Message);
    if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
        FHot = Message.Msg == CM_MOUSEENTER;
        Repaint();
    }
}

// Background first, then glyph, then caption, each over the last. The theme look wins over the
// flat one when both are set.
void TRezSpeedButton::Paint()
{
    TCanvas* c = Canvas();
    c->SetFont(Font());
    TRect r = ClientRect();
    const bool down = IsDown();
    if (FIsWinXP) {
        // A speed button has no window of its own, so the theme is opened for the parent's window.
        HWND wnd = Parent() ? Parent()->WindowHandle() : nullptr;
        if (HTHEME theme = OpenThemeData(wnd, "button")) {
            DrawThemeBackground(theme, c, BP_PUSHBUTTON, down ? PBS_PRESSED : FHot ? PBS_HOT : PBS_NORMAL, r);
            CloseThemeData(theme);
        }
    } else if (!FFlatLook) {
        c->DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (down ? DFCS_PUSHED : 0));
        InflateRect(r, -2, -2);
    } else {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clBtnFace);
        TRect edge = r;
        c->DrawEdge(edge, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
        InflateRect(r, -1, -1);
    }
    if (std::unique_ptr<TBitmap> glyph = StateGlyph()) {
        // Centres the glyph: 16 pixels in a width of 20 start at 2, or at 3 while pressed. A glyph
        // as large as the button or larger starts at 0.
        const int dx = glyph->Width() < Width() ? (Width() - glyph->Width()) / 2 : 0;
        const int dy = glyph->Height() < Height() ? (Height() - glyph->Height()) / 2 : 0;
        glyph->SetTransparent(true);
        c->Draw(dx + (down ? 1 : 0), dy + (down ? 1 : 0), glyph.get());
    }
    if (!Caption().empty()) {
        TRect text = r;
        if (down)
            OffsetRect(text, 1, 1);
        c->SetBkMode(TRANSPARENT);
        c->DrawText(Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// ---- TButtonHolder -------------------------------------------------------------------------

TButtonHolder::TButtonHolder(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle >> csAcceptsControls >> csSetCaption;
    FControlStyle << csFramed << csOpaque;
}

// Ends the registration made in SetFocusControl, so the focus control does not later notify a
// destroyed holder.
TButtonHolder::~TButtonHolder()
{
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
}

void TButtonHolder::SetFocusControl(TWinControl* Value)
{
    if (FFocusControl == Value)
        return;
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
}

// Clears the borrowed pointer when its control is destroyed; FocusAfterClick would otherwise use a
// dangling one.
void TButtonHolder::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

// The second branch is also reached when the focus control already has the focus. A holder that is
// no tab stop, as TZudEditButton sets itself up, then leaves the focus where it is.
void TButtonHolder::FocusAfterClick()
{
    if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
        FFocusControl->SetFocus();
    else if (TabStop() && !Focused() && CanFocus())
        SetFocus();
}

void PlaceEdgeButton(TWinControl* Edit, TControl* Button)
{
    const int w = Button->Width();
    if (Edit->Ctl3D()) {
        // For a bordered edit 100 wide and 25 high with an 18 pixel button, e is 5 and the button
        // gets left 77, top 0, height 20. The same edit without Ctl3D gives left 82, top 1, height
        // 22.
        const int e = Edit->BorderStyle() == bsNone ? 1 : 5;
        Button->SetBounds(Edit->Width() - w - e, 0, w, Edit->Height() - e);
    } else {
        Button->SetBounds(Edit->Width() - w, 1, w, Edit->Height() - 3);
    }
}

// ---- TZudEditButton ------------------------------------------------------------------------

TZudEditButton::TZudEditButton(TComponent* AOwner) : TButtonHolder(AOwner)
{
    FButton = new TRezSpeedButton(this);
    FButton->SetParent(this);
    FButton->SetVisible(true);
    FButton->SetEnabled(true);
    FButton->SetCaption("");
    // The speed button's click does nothing of its own: the holder acts on the release.
    FButton->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int, int) { ButtonMouseUp(Button); };
    // Goes through the override below, which also sizes the speed button, so FButton must exist by
    // now.
    SetBounds(0, 0, 20, 25);
    SetTabStop(false);
}

void TZudEditButton::SetFlat(bool Value)
{
    FFlat = Value;
    FButton->SetFlat(Value);
}

// Does nothing while the component is being loaded; Loaded calls it again once the inherited
// Loaded has ended that state.
void TZudEditButton::AdjustButton()
{
    if (FButton && !ComponentState().Contains(csLoading))
        FButton->SetBounds(0, 0, Width(), Height());
}

void TZudEditButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TButtonHolder::SetBounds(ALeft, ATop, AWidth, AHeight);
    AdjustButton();
}

void TZudEditButton::Loaded()
{
    TButtonHolder::Loaded();
    AdjustButton();
}

void TZudEditButton::Dispatch(TMessage& Message)
{
    TButtonHolder::Dispatch(Message);
    if (Message.Msg == WM_SIZE)
        AdjustButton();
}

void TZudEditButton::ButtonMouseUp(TMouseButton Button)
{
    if (Button != mbLeft)
        return;
    if (OnClick)
        OnClick(this);
    FocusAfterClick();
}

// ---- TZudEditBtn ---------------------------------------------------------------------------

TZudEditBtn::TZudEditBtn(TComponent* AOwner) : TCustomEdit(AOwner)
{
    FControlStyle >> csSetCaption;
    FButton = new TZudEditButton(this);
    FButton->SetBounds(0, 0, 18, 18);
    FButton->SetVisible(true);
    FButton->SetParent(this);
    FButton->SetFocusControl(this);
    // Virtual, so a derived edit's BtnClick (the unit pop-up) is reached.
    FButton->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
    SetText("0");
}

TZudEditBtn::~TZudEditBtn()
{
    // The owner frees the button.
    FButton = nullptr;
}

void TZudEditBtn::SetButtonWidth(int Value)
{
    FButtonWidth = Value;
    if (FButton)
        FButton->SetWidth(Value);
}

const std::string& TZudEditBtn::ButtonCaption() const
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return FButton ? FButton->ButtonCaption() : none;
}

void TZudEditBtn::SetButtonCaption(const std::string& Value)
{
    if (FButton)
        FButton->SetButtonCaption(Value);
}

TBitmap* TZudEditBtn::Glyph() const
{
    return FButton ? FButton->Glyph() : nullptr;
}

void TZudEditBtn::SetGlyph(const TBitmap* Value)
{
    if (FButton)
        FButton->SetGlyph(Value);
}

// Alignment is a window style that CreateParams supplies, so the window has to be created anew;
// CreateWnd then restores the layout.
void TZudEditBtn::SetRightAlign(bool Value)
{
    if (FRightAlign == Value)
        return;
    FRightAlign = Value;
    RecreateWnd();
}

void TZudEditBtn::SetIsWinXP(bool Value)
{
    FIsWinXP = Value;
    if (FButton)
        FButton->SpeedButton()->SetIsWinXP(Value);
}

void TZudEditBtn::BtnClick(TObject* Sender)
{
    if (OnClickBtn)
        OnClickBtn(Sender);
}

void TZudEditBtn::CreateParams(TCreateParams& Params)
{
    TCustomEdit::CreateParams(Params);
    // EM_SETRECTNP works only on multi-line edits, hence ES_MULTILINE, although Dispatch keeps
    // Enter from being typed. WS_CLIPCHILDREN keeps the edit from painting over the button.
    Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
    if (FRightAlign)
        Params.Style |= ES_RIGHT;
}

// A new window starts with the default text rectangle, so the layout is applied again each time.
void TZudEditBtn::CreateWnd()
{
    TCustomEdit::CreateWnd();
    Resized();
}

TRect TZudEditBtn::EditRect() const
{
    return FormattingRect();
}

void TZudEditBtn::SetEditRect()
{
    const int buttonWidth = FButton ? FButton->Width() : 0;
    const int inset = BorderStyle() == bsNone ? 2 : 1;
    TRect r;
    r.Left = inset;
    r.Top = inset;
    // With a client width of 100 and an 18 pixel button the text ends at 79. A unit space of 20
    // moves that to 56, and UnitRect then spans 59 to 79, leaving a gap of 3.
    r.Right = ClientWidth() - buttonWidth - 3 - FUnitSpace - (FUnitSpace > 0 ? 3 : 0);
    r.Bottom = ClientHeight() + 1;
    // This message does not redraw the edit, so a caller that changes the layout on its own, like
    // SetUnitSpace, must invalidate.
    Perform(EM_SETRECTNP, 0, LPARAM(&r));
}

// One text line plus a quarter of the smaller line height, rounded down: a 16 pixel font beside a
// 13 pixel system font gives 16 + 3 = 19.
int TZudEditBtn::MinHeight() const
{
    return FontTextMeasurer().LineHeight(*Font()) + SmallerLineHeight(*Font()) / 4;
}

void TZudEditBtn::Resized()
{
    // Too low an edit is only made higher here; the WM_SIZE this causes comes back through
    // Dispatch and does the placing.
    if (Height() < MinHeight()) {
        SetHeight(MinHeight());
        return;
    }
    if (FButton)
        PlaceEdgeButton(this, FButton);
    SetEditRect();
}

// Key is passed by reference, so inherited handling that changes it keeps F4 from reaching
// BtnClick.
void TZudEditBtn::KeyDown(Word& Key, TShiftState Shift)
{
    TCustomEdit::KeyDown(Key, Shift);
    if (Key == VK_F4)
        BtnClick(this);
}

// Input that must not reach the edit is stopped before the inherited call; the layout runs after
// it, once the edit has handled its new size.
void TZudEditBtn::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CHAR:
    case WM_SYSCHAR:
        // A locked editor takes no characters at all, not even to OnKeyPress.
        if (!FEditorEnabled) {
            Message.Result = 1;
            return;
        }
        if ((Message.WParam & 0xFFFF) == VK_RETURN) {
            // The value is one line: Enter reaches OnKeyPress but is never typed.
            TWinControl::Dispatch(Message);
            Message.Result = 1;
            return;
        }
        break;
    case WM_PASTE:
    case WM_CUT:
        if (!FEditorEnabled || ReadOnly())
            return;
        break;
    case CM_ENTER:
        // GetKeyState is negative while the key is down. Entering by a mouse click therefore
        // selects nothing, and the click can place the caret.
        if (AutoSelect() && GetKeyState(VK_LBUTTON) >= 0)
            SelectAll();
        break;
    default:
        break;
    }
    TCustomEdit::Dispatch(Message);
    if (Message.Msg == WM_SIZE)
        Resized();
}

// ---- TZudUnitEditBtn -----------------------------------------------------------------------

TZudUnitEditBtn::TZudUnitEditBtn(TComponent* AOwner)
    : TZudEditBtn(AOwner), FUnits(std::make_unique<TStringList>())
{
    FUnitSpace = 20;
    SetRightAlign(true);
}

TZudUnitEditBtn::~TZudUnitEditBtn() = default;

void TZudUnitEditBtn::SetUnits(const TStrings* Value)
{
    if (Value)
        FUnits->Assign(const_cast<TStrings*>(Value));
}

// The value need not be one of Units. The repaint draws it through PaintUnit.
void TZudUnitEditBtn::SetUnitID(const std::string& Value)
{
    FUnitID = Value;
    Invalidate();
}

void TZudUnitEditBtn::SetUnitSpace(int Value)
{
    FUnitSpace = Value;
    SetEditRect();
    Invalidate();
}

TRect TZudUnitEditBtn::UnitRect() const
{
    const int buttonWidth = Button() ? Button()->Width() : 0;
    TRect r;
    r.Left = ClientWidth() - buttonWidth - 3 - FUnitSpace;
    r.Right = r.Left + FUnitSpace;
    r.Top = 2;
    r.Bottom = ClientHeight();
    return r;
}

// Reached from the button and from F4 alike. The menu opens just below the client area, 15 pixels
// in from its right edge, and passes this window as the receiver of the choice.
void TZudUnitEditBtn::BtnClick(TObject*)
{
    const TPoint origin = ClientOrigin();
    TPopupMenu menu(nullptr);
    for (int i = 0; i < FUnits->Count(); ++i) {
        // The menu owns its items, so they go with it at the end of the function.
        auto* item = new TMenuItem(&menu);
        item->SetCaption(FUnits->Strings(i));
        menu.Items()->Add(item);
    }
    // The choice comes back as WM_COMMAND with its 1-based id.
    menu.TrackPopup(origin.X + ClientWidth() - 15, origin.Y + ClientHeight(), this);
}

// Runs after the edit's own WM_PAINT handling, since the edit knows nothing of the unit text and
// would paint over it.
void TZudUnitEditBtn::PaintUnit()
{
    TCanvas* c = Peer() ? Peer()->Canvas() : nullptr;
    if (!c)
        return;
    c->SetFont(Font());
    c->SetBkMode(TRANSPARENT);
    TRect r = UnitRect();
    c->DrawText(FUnitID, r, DT_EDITCONTROL);
}

void TZudUnitEditBtn::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_COMMAND) {
        const unsigned id = LOWORD(Message.WParam);
        // The high word holds a notification code, and EN_CHANGE must not be taken for a menu
        // choice. Ids run from 1 to the number of units, so id 2 picks Strings(1); other commands
        // go on to the inherited handling.
        if (HIWORD(Message.WParam) != EN_CHANGE && id >= 1 && int(id) <= FUnits->Count()) {
            SetUnitID(FUnits->Strings(int(id) - 1));
            return;
        }
    }
    TZudEditBtn::Dispatch(Message);
    if (Message.Msg == WM_PAINT)
        PaintUnit();
}
