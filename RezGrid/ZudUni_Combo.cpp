// The Unicode combo box, its wide items, and its flat look.
#include "ZudUni.h"

#include "CodePage.h"
#include "Forms.h"
#include "UxTheme.h"

namespace {

constexpr const char* CannotInsert = "行を挿入できません";

// The themed drop-down button: part and states of the "combobox" class.
constexpr int ThemeDropDownButton = 1;
constexpr int ThemeNormal = 1;
constexpr int ThemePressed = 3;

// GetKeyState returns a negative value while a key is held, so this is true while either mouse
// button is down, wherever the pointer is.
bool UniComboMouseButtonDown()
{
    return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0;
}

}  // namespace

// ---- TComboBoxStrings ---------------------------------------------------------------------

TStrings* TComboBoxStrings::Store() const
{
    // The cast reaches the narrow combo's own Items. TCustomUNIComboBox hides it with one that
    // returns this wide list, so without the cast there would be no 8-bit store to forward to.
    return static_cast<TComboBox*>(FComboBox)->Items();
}

WideString TComboBoxStrings::Get(int Index) const
{
    // Tested here so that a miss gives the empty text instead of reaching the store. The -1 of a
    // failed IndexOf or of no selection can therefore be passed straight in.
    if (Index < 0 || Index >= Store()->Count())
        return {};
    return Utf8ToUtf16(Store()->Strings(Index));
}

int TComboBoxStrings::GetCount() const
{
    return Store()->Count();
}

TObject* TComboBoxStrings::GetObject(int Index) const
{
    return Store()->Objects(Index);
}

void TComboBoxStrings::PutObject(int Index, TObject* AObject)
{
    Store()->SetObjects(Index, AObject);
}

int TComboBoxStrings::Add(const WideString& S)
{
    // The store's own list error is turned into the one error that callers of Add and Insert
    // expect from a combo.
    try {
        return Store()->Add(Utf16ToUtf8(S));
    } catch (const EStringListError&) {
        throw EOutOfResources(CannotInsert);
    }
}

void TComboBoxStrings::Insert(int Index, const WideString& S)
{
    const int count = Store()->Count();
    // With three items, -1 to 3 pass: -1 and 3 both append, while -2 and 4 raise.
    if (Index < -1 || Index > count)
        throw EOutOfResources(CannotInsert);
    try {
        Store()->Insert(Index == -1 ? count : Index, Utf16ToUtf8(S));
    } catch (const EStringListError&) {
        throw EOutOfResources(CannotInsert);
    }
}

void TComboBoxStrings::Clear()
{
    // The text is taken before the list is emptied and put back afterwards, so clearing the items
    // cannot cost the user what was typed.
    const WideString text = FComboBox->Text();
    Store()->Clear();
    WideSetWindowText(FComboBox, text);
    FComboBox->Update();
}

void TComboBoxStrings::Delete(int Index)
{
    Store()->Delete(Index);
}

int TComboBoxStrings::IndexOf(const WideString& S) const
{
    // The UTF-8 copy needs a name because the message carries only a pointer, which must stay
    // valid until Perform returns. The -1 start searches the whole list, and no match gives
    // CB_ERR, which is -1 as well.
    const std::string text = Utf16ToUtf8(S);
    return int(FComboBox->Perform(CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str())));
}

void TComboBoxStrings::SetUpdateState(bool Updating)
{
    if (Updating)
        Store()->BeginUpdate();
    else
        Store()->EndUpdate();
}

// ---- TCustomUNIComboBox -----------------------------------------------------------------

TCustomUNIComboBox::TCustomUNIComboBox(TComponent* AOwner)
    : TComboBox(AOwner), FItems(std::make_unique<TComboBoxStrings>(this))
{
    Font()->SetCharset(255);
}

TCustomUNIComboBox::~TCustomUNIComboBox() = default;

void TCustomUNIComboBox::SetText(const WideString& Value)
{
    // A drop-down list takes the text by choosing its item.
    TComboBox::SetText(Utf16ToUtf8(Value));
}

WideString TCustomUNIComboBox::SelText() const
{
    // These styles have no edit part, so there is no selection to read.
    if (Style() == csDropDownList || Style() == csOwnerDrawFixed || Style() == csOwnerDrawVariable)
        return {};
    return Utf8ToUtf16(TComboBox::SelText());
}

void TCustomUNIComboBox::SetSelText(const WideString& Value)
{
    if (Style() == csDropDownList)
        return;
    // The splice is done in UTF-32 so that one element is one code point. With "abcdef", SelStart
    // 2, SelLength 3 and "XY" inserted, the text becomes "abXYf" and the caret goes to 4.
    std::u32string text = Utf8ToUtf32(TControl::Text());
    const std::u32string insert = Utf8ToUtf32(Utf16ToUtf8(Value));
    // Start and length are both held within the text, because replace throws when its start lies
    // beyond the end.
    const int start = std::min<int>(SelStart(), int(text.size()));
    text.replace(std::size_t(start), std::size_t(std::min<int>(SelLength(), int(text.size()) - start)), insert);
    const std::string changed = Utf32ToUtf8(text);
    // Compared before SetText, as afterwards the old text is gone. The edit-change notification
    // below is sent only for a real change.
    const bool differs = changed != TControl::Text();
    TComboBox::SetText(changed);
    SetSelStart(start + int(insert.size()));
    if (differs)
        NotifyParent(CBN_EDITCHANGE);
}

bool TCustomUNIComboBox::Sorted() const
{
    // Sorting belongs to TStringList. With any other kind of store this reads false and SetSorted
    // does nothing.
    const auto* list = dynamic_cast<const TStringList*>(TComboBox::Items());
    return list && list->Sorted();
}

void TCustomUNIComboBox::SetSorted(bool Value)
{
    if (auto* list = dynamic_cast<TStringList*>(TComboBox::Items()))
        list->SetSorted(Value);
}

void TCustomUNIComboBox::KeyPress(wchar_t& Key)
{
    // The event is raised directly, without the inherited KeyPress. WideKeyPress shows the handler
    // 255 for a wide character and puts the real one back unless the handler replaced it.
    WideKeyPress(Key, [this](wchar_t& K) {
        if (OnKeyPress)
            OnKeyPress(this, K);
    });
}

// Runs one typed character through DoEditCharMsg, then either closes the open list or passes the
// character on to be typed. Message is rewritten on the way, so the caller sees the final
// character.
void TCustomUNIComboBox::EditChar(TMessage& Message)
{
    TWMKey key(Message);
    const std::uint16_t typed = key.CharCode;
    if (typed > 255)
        key.CharCode = 255;
    DoEditCharMsg(key);
    // The real character returns only if the hook left the 255 alone. U+3042 is shown as 255 and
    // goes on as U+3042, but a hook that sets 65 gets "A" typed. A typed U+00FF is not above 255
    // and passes unchanged.
    if (typed > 255 && key.CharCode == 255)
        key.CharCode = typed;
    key.WriteTo(Message);
    const std::uint16_t ch = key.CharCode;
    // Zero means the hook consumed the character, so neither the key-press event nor the typing
    // follows.
    if (ch == 0)
        return;
    // The key stops here, so KeyPress has to be called by hand for the event to be raised. A
    // handler that sets the key to 0 keeps the list open.
    if ((ch == VK_RETURN || ch == VK_ESCAPE) && DroppedDown()) {
        wchar_t k = wchar_t(ch);
        KeyPress(k);
        if (k != 0)
            SetDroppedDown(false);
        // Only the low 16 bits hold the character; the upper bits of WParam are kept.
        Message.WParam = (Message.WParam & ~WPARAM(0xFFFF)) | WPARAM(k);
        return;
    }
    // Past the narrow combo's typing: the wide text is the edit's own.
    TWinControl::Dispatch(Message);
}

void TCustomUNIComboBox::PartMessage(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CHAR:
        EditChar(Message);
        break;
    // Dispatch lets only CBN_SELCHANGE through to here. The choice does not go on to the narrow
    // combo, so text and events are all produced in this branch.
    case CN_COMMAND: {
        // The list's choice: the item's text first, then the events.
        const int index = ItemIndex();
        // With no item chosen the text stays as it is, though both events are still raised.
        if (index >= 0)
            WideSetWindowText(this, FItems->Get(index));
        Click();
        Change();
        break;
    }
    default:
        TComboBox::Dispatch(Message);
        break;
    }
}

void TCustomUNIComboBox::Dispatch(TMessage& Message)
{
    // Keyboard messages and the list's choice take the guarded path; everything else goes straight
    // to the narrow combo, and its exceptions reach the caller.
    const bool part = Message.Msg == WM_CHAR || Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP ||
                      (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == CBN_SELCHANGE);
    if (!part) {
        TComboBox::Dispatch(Message);
        return;
    }
    try {
        PartMessage(Message);
    } catch (...) {
        Application->HandleException(this);
    }
}

// ---- TRZGUniCustomCombo -----------------------------------------------------------------

TRZGUniCustomCombo::TRZGUniCustomCombo(TComponent* AOwner)
    : TCustomUNIComboBox(AOwner),
      FOldColor(Color()),
      FOldParentColor(ParentColor()),
      FButtonWidth(GetSystemMetrics(SM_CXVSCROLL) + 4)
{
}

void TRZGUniCustomCombo::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    SetCtl3D(!Value);
    Invalidate();
}

void TRZGUniCustomCombo::SetEtched(bool Value)
{
    if (FEtched == Value)
        return;
    FEtched = Value;
    Invalidate();
}

void TRZGUniCustomCombo::SetButtonWidth(int Value)
{
    if (Value < 14 || Value > 32)
        return;
    FButtonWidth = Value;
    Invalidate();
}

void TRZGUniCustomCombo::SetDropWidth(int Value)
{
    // The value is stored even when it is 0 or less, but only a positive width is sent to the
    // control.
    FDropWidth = Value;
    if (Value > 0)
        Perform(CB_SETDROPPEDWIDTH, WPARAM(Value), 0);
}

bool TRZGUniCustomCombo::Is3DBorderControl() const
{
    // Never sunken in the designer, whatever the mouse and focus do.
    if (ComponentState().Contains(csDesigning))
        return false;
    return FFocusBorder && (FMouseInControl || Focused());
}

bool TRZGUniCustomCombo::Is3DBorderButton() const
{
    if (ComponentState().Contains(csDesigning))
        return Enabled();
    return FMouseInControl || Focused();
}

// Paints the background and button before the window's own painting, and may leave the canvas
// clipped. The WM_PAINT branch of Dispatch resets the clip afterwards.
void TRZGUniCustomCombo::PaintFlat(TCanvas* Canvas)
{
    if (Style() == csSimple)
        return;
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color());
    Canvas->FillRect(ClientRect());
    // With control and client both 120 wide, height 22 and a button width of 21, this is (99, 0,
    // 120, 22), shrunk to (100, 1, 119, 21).
    TRect button(cw - FButtonWidth, 0, Width(), Height());
    InflateRect(button, -1, -1);
    if (FIsWinXP) {
        if (HTHEME theme = OpenThemeData(WindowHandle(), "combobox")) {
            DrawThemeBackground(theme, Canvas, ThemeDropDownButton, UniComboMouseButtonDown() ? ThemePressed : ThemeNormal,
                                button);
            CloseThemeData(theme);
        }
        return;
    }
    Canvas->DrawFrameControl(button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
    // The window's own painting stays off the button.
    Canvas->ExcludeClipRect(TRect(cw - FButtonWidth - 4, 0, cw + 2, ch));
}

void TRZGUniCustomCombo::DrawControlBorder(TCanvas* Canvas)
{
    TRect r(0, 0, Width(), Height());
    Canvas->Brush()->SetStyle(bsSolid);
    if (Is3DBorderControl()) {
        // BF_ADJUST shrinks r to the inside of the edge, so the next frame falls one pixel further
        // in instead of over it.
        Canvas->DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        Canvas->Brush()->SetColor(clBtnFace);
        Canvas->FrameRect(r);
        InflateRect(r, -1, -1);
        Canvas->Brush()->SetColor(Color());
        Canvas->FrameRect(r);
        return;
    }
    const TColor parent = Parent() ? Parent()->Color() : clBtnFace;
    // Three one-pixel rings, as many as the sunken look covers, so going from one look to the
    // other leaves no trace of the former.
    for (TColor c : {parent, parent, Color()}) {
        Canvas->Brush()->SetColor(c);
        Canvas->FrameRect(r);
        InflateRect(r, -1, -1);
    }
}

void TRZGUniCustomCombo::DrawButtonBorder(TCanvas* Canvas)
{
    const int cw = ClientWidth();
    const int ch = ClientHeight();
    // Keeps the middle of the button, with its arrow, out of the drawing below. For a 100 by 22
    // client and a button width of 21 that is (83, 4, 96, 18).
    Canvas->ExcludeClipRect(TRect(cw - FButtonWidth + 4, 4, cw - 4, ch - 4));
    TRect r(cw - FButtonWidth - 2, 0, Width(), Height());
    InflateRect(r, -2, -2);
    if (Is3DBorderButton()) {
        TRect edge = r;
        Canvas->DrawEdge(edge, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (DroppedDown() ? BF_FLAT : 0));
    } else {
        const TRect fill(r.Left, r.Top + 1, r.Right - 1, r.Bottom - 1);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(clBtnFace);
        Canvas->FillRect(fill);
    }
    Canvas->ExcludeClipRect(r);
}

void TRZGUniCustomCombo::DrawBorders()
{
    // Without a native widget there is no window canvas to draw on.
    if (!FFlat || !Peer())
        return;
    TCanvas* c = Peer()->WindowCanvas();
    if (!c)
        return;
    // The control's border comes first because DrawButtonBorder narrows the clip region, which
    // would cut into it. ResetClip then frees the canvas for later drawing.
    DrawControlBorder(c);
    if (Style() != csSimple)
        DrawButtonBorder(c);
    c->ResetClip();
}

// Colours and painting are handled before the inherited dispatch; hot, focus and button drawing
// follow it, so the borders land on top of what the control drew.
void TRZGUniCustomCombo::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
        if (FFlat) {
            if (Enabled()) {
                SetColor(FOldColor);
                SetParentColor(FOldParentColor);
            } else {
                // A disabled flat combo takes its parent's colour.
                FOldParentColor = ParentColor();
                // Saved before ParentColor is switched on, since the parent's colour then replaces
                // the combo's own. Enabling the combo again restores both values.
                FOldColor = Color();
                SetParentColor(true);
            }
        }
        break;
    case WM_PAINT:
        if (FFlat) {
            TCanvas* c = Peer() ? Peer()->Canvas() : nullptr;
            if (c)
                PaintFlat(c);
            TCustomUNIComboBox::Dispatch(Message);
            if (c)
                c->ResetClip();
            // The inherited painting has already run between PaintFlat and ResetClip; leaving here
            // keeps it from running twice.
            return;
        }
        break;
    default:
        break;
    }
    TCustomUNIComboBox::Dispatch(Message);
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        if (!FMouseInControl && Enabled()) {
            FMouseInControl = true;
            DrawBorders();
        }
        if (FAutoFocus && CanFocus())
            SetFocus();
        break;
    case CM_MOUSELEAVE:
        if (FMouseInControl && Enabled()) {
            FMouseInControl = false;
            DrawBorders();
        }
        break;
    case CM_ENTER:
    case CM_EXIT:
        if (!ComponentState().Contains(csDesigning))
            DrawBorders();
        break;
    case WM_NCPAINT:
        DrawBorders();
        break;
    case CN_COMMAND:
        // The button's edge depends on whether the list is open, so its strip is repainted on
        // opening and closing, without erasing the background.
        if (HIWORD(Message.WParam) == CBN_DROPDOWN || HIWORD(Message.WParam) == CBN_CLOSEUP) {
            TRect r = ClientRect();
            r.Left = r.Right - FButtonWidth;
            InvalidateRect(r, false);
        }
        break;
    default:
        break;
    }
}
