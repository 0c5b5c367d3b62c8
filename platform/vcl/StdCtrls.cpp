/*
 * Keeps the state and behaviour of labels, buttons, check boxes, radio buttons, combo boxes, group
 * boxes and list boxes. Setters correct their value, store it and mostly end in ViewChanged, while
 * messages enter through each class's Dispatch. The User methods stand for the user's own actions:
 * the combo box reports them with NotifyParent, and its events are raised from the CBN_ codes in
 * the CN_COMMAND branch of its Dispatch. The combo box and list box step through items on arrow
 * keys themselves only when NativeView() is null. Text positions in the combo box count
 * characters, not UTF-8 bytes.
 */
#include "StdCtrls.h"

#include <algorithm>

#include "CodePage.h"
#include "Forms.h"
#include "SysUtils.h"

namespace {

bool CanActivate(const TControl* C)
{
    return C->Visible() && C->Enabled();
}

} // namespace

// ---- TLabel ----------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Invalidate();
    ViewChanged();
}

void TLabel::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    AdjustBounds();
}

void TLabel::SetTransparent(bool Value)
{
    FTransparent = Value;
    Invalidate();
}

// Fits the label to its text when it sizes itself. While the component is loading the bounds are
// left alone, so a half-read label is not resized from incomplete properties; the repaint is
// requested either way.
void TLabel::AdjustBounds()
{
    if (FAutoSize && !ComponentState().Contains(csLoading)) {
        TCanvas* c = Canvas();
        c->SetFont(Font());
        // With word wrap the present width is the limit and only the height is measured; without
        // it the rectangle starts at zero width and DT_CALCRECT widens it to the text.
        TRect r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
        // An empty caption is measured as one space, so the label keeps the height of a line
        // instead of collapsing.
        c->DrawText(Caption().empty() ? std::string(" ") : Caption(), r,
                    DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
        // Without word wrap, the edge or centre that the text is aligned to stays put. A
        // right-justified label at left 100 and width 65 whose text shrinks to 40 moves to left
        // 125, so its right edge stays at 165.
        int left = Left();
        if (!FWordWrap && FAlignment == taRightJustify)
            left += Width() - r.Width();
        else if (!FWordWrap && FAlignment == taCenter)
            left += (Width() - r.Width()) / 2;
        SetBounds(left, Top(), FWordWrap ? Width() : r.Width(), r.Height());
    }
    Invalidate();
    ViewChanged();
}

void TLabel::Paint()
{
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    if (!FTransparent) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(r);
    }
    // A clear brush keeps the text from painting a block behind itself, which would spoil a
    // transparent label.
    c->Brush()->SetStyle(bsClear);
    c->SetFont(Font());
    unsigned fmt = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    c->DrawText(Caption(), r, fmt | (FWordWrap ? DT_WORDBREAK : 0));
}

void TLabel::Dispatch(TMessage& Message)
{
    // The base class handles the message first; the size is then measured with the new caption or
    // font.
    TGraphicControl::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED)
        AdjustBounds();
}

// ---- TButton ---------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle >> csClickEvents;   // the window clicks, not the mouse messages
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    ViewChanged();
}

void TButton::Click()
{
    // The form has its result before OnClick runs: a handler may change it.
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::Dispatch(TMessage& Message)
{
    // Dialog keys and accelerators end here whether or not this button takes them; Result 1 marks
    // the ones it took.
    if (Message.Msg == CM_DIALOGKEY) {
        const WPARAM key = Message.WParam;
        // Enter goes to the focused button, else the default one.
        bool active = FDefault;
        if (TWinControl* focused = FindControl(GetFocus()); focused && dynamic_cast<TButton*>(focused))
            active = focused == this;
        // Escape depends on FCancel alone and ignores the focus, unlike Enter. Showing() is asked
        // in addition to the button's own Visible and Enabled.
        if (((key == VK_RETURN && active) || (key == VK_ESCAPE && FCancel)) && CanActivate(this) && Showing()) {
            Click();
            Message.Result = 1;
        }
        return;
    }
    if (Message.Msg == CM_DIALOGCHAR) {
        if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
            Click();
            Message.Result = 1;
        }
        return;
    }
    TWinControl::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_ENABLEDCHANGED)
        ViewChanged();
}

// ---- Check box and radio button ----------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner)
{
    FControlStyle >> csClickEvents;   // the window clicks, not the mouse messages
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TButtonControl::SetChecked(bool Value)
{
    // An unchanged value returns before Click, so assigning the same state again raises no event.
    // A real change clicks even when it is made from code.
    if (FChecked == Value)
        return;
    FChecked = Value;
    ViewChanged();
    Click();
}

void TButtonControl::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_DIALOGCHAR) {
        // The accelerator focuses the box and clicks it.
        if (IsAccel(Word(Message.WParam), Caption()) && CanFocus()) {
            SetFocus();
            UserClick();
            Message.Result = 1;
        }
        return;
    }
    TWinControl::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_ENABLEDCHANGED)
        ViewChanged();
}

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(0, 0, 97, 17);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner)
{
    SetBounds(0, 0, 113, 17);
}

// Keeps at most one radio button checked among those sharing a parent. Turning one on switches its
// siblings off through this same method, but with false, so they neither search further nor click.
// Turning the checked one off directly leaves the group with none.
void TRadioButton::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    ViewChanged();
    if (Value) {
        if (TWinControl* p = Parent())
            for (int i = 0; i < p->ControlCount(); ++i)
                if (auto* other = dynamic_cast<TRadioButton*>(p->Controls(i)); other && other != this)
                    other->SetChecked(false);
        // Clicked last, when the siblings are already off, so a handler sees the group in its
        // final state.
        Click();
    }
}

// ---- TComboBox -------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>())
{
    FControlStyle >> csClickEvents;   // the window clicks, not the mouse messages
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TComboBox::~TComboBox()
{
    // The handler holds this; unhooking it keeps the list's own destruction, which follows this
    // body, from calling into a control that is being torn down.
    FItems->OnChange = nullptr;
}

// Runs on each change of the list. The chosen index is kept by position, not by text, and is
// dropped only when it falls past the end; the text of the box is not touched.
void TComboBox::ItemsChanged()
{
    ++FItemsVersion;
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    ViewChanged();
}

void TComboBox::SetStyle(TComboBoxStyle Value)
{
    FStyle = Value;
    // Setting the same height again sends it through SetBounds, where the new style's height rule
    // applies.
    SetHeight(Height());
    ViewChanged();
}

// Only csSimple takes the height it is given. In the other styles an edit height of 15 makes the
// control 21 high, whatever is asked.
void TComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The height asked of a drop-down is the reach of its list, not the box.
    if (FStyle != csSimple)
        AHeight = FEditHeight + 6;
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Chooses an item from code; an index out of range means no choice.
void TComboBox::SetItemIndex(int Value)
{
    if (Value < -1 || Value >= FItems->Count())
        Value = -1;
    FItemIndex = Value;
    // The text follows without OnChange: only the user's edits and choices fire it.
    const std::string text = Value >= 0 ? FItems->Strings(Value) : std::string();
    // With no choice, an editable combo keeps what is in its edit part, while a drop-down list,
    // which can show only an item, is emptied.
    if (Value >= 0 || FStyle == csDropDownList)
        SetTextQuietly(text);
    ViewChanged();
}

void TComboBox::SetText(const std::string& Value)
{
    // A drop-down list accepts only the text of one of its items. For any other text IndexOf gives
    // -1, and the choice and the text are cleared.
    if (FStyle == csDropDownList) {
        SetItemIndex(FItems->IndexOf(Value));
        return;
    }
    // An editable combo takes any text; the index follows along and is -1 when no item matches.
    const int i = FItems->IndexOf(Value);
    FItemIndex = i;
    SetTextQuietly(Value);
    ViewChanged();
}

void TComboBox::SetTextQuietly(const std::string& Value)
{
    // The base setter is called by name: this class's SetText would lead back here through
    // SetItemIndex and never end.
    TControl::SetText(Value);
    // A new text is selected whole, as the window selects a chosen item.
    FSelStart = 0;
    // Counted in characters, so "é", two bytes in UTF-8, selects one. A drop-down list has no edit
    // part and so no selection.
    FSelLength = FStyle == csDropDownList ? 0 : int(Utf8Length(Value));
}

void TComboBox::SetDropDownCount(int Value)
{
    FDropDownCount = std::max(1, Value);
    ViewChanged();
}

void TComboBox::SetDroppedWidth(int Value)
{
    // Zero means no width of its own; the width in effect is then that of the control.
    FDroppedWidth = std::max(0, Value);
    ViewChanged();
}

void TComboBox::SetMaxLength(int Value)
{
    // Zero means no limit, and negative values are turned into it.
    FMaxLength = std::max(0, Value);
    ViewChanged();
}

// Until a positive height is stored, the height is derived from the font and follows its changes.
int TComboBox::ItemHeight() const
{
    return FItemHeight > 0 ? FItemHeight : FontTextMeasurer().LineHeight(*Font()) + 2;
}

void TComboBox::SetItemHeight(int Value)
{
    // Zero and negative values are ignored, so a stored height cannot be reset to the font's
    // through this setter.
    if (Value > 0)
        FItemHeight = Value;
    ViewChanged();
}

void TComboBox::SetSelStart(int Value)
{
    FSelStart = std::clamp(Value, 0, int(Utf8Length(Text())));
    // Moving the start drops the selection, so set the start before the length.
    FSelLength = 0;
    ViewChanged();
}

void TComboBox::SetSelLength(int Value)
{
    // The length is cut to what remains: in "hello" with start 3, a length of 10 becomes 2.
    // FSelStart must lie within the text, since std::clamp needs an upper bound not below the
    // lower.
    FSelLength = std::clamp(Value, 0, int(Utf8Length(Text())) - FSelStart);
    ViewChanged();
}

std::string TComboBox::SelText() const
{
    const std::u32string t = Utf8ToUtf32(Text());
    // Start and length are limited to the text as it is now; substr would throw for a start past
    // its end.
    const int start = std::min<int>(FSelStart, int(t.size()));
    return Utf32ToUtf8(t.substr(start, std::min<int>(FSelLength, int(t.size()) - start)));
}

void TComboBox::SetDroppedDown(bool Value)
{
    if (FDroppedDown == Value)
        return;
    if (Value) {
        // The parent is told before the list counts as open, so a handler can still fill the
        // items; on closing, the state changes first and the notice follows. In both notices
        // DroppedDown reads false.
        NotifyParent(CBN_DROPDOWN);
        FDroppedDown = true;
    } else {
        FDroppedDown = false;
        NotifyParent(CBN_CLOSEUP);
    }
    ViewChanged();
}

// Keeps the order of SetDroppedDown but tests for no earlier state and does not call ViewChanged,
// so a repeated call notifies again.
void TComboBox::UserDropDown()
{
    NotifyParent(CBN_DROPDOWN);
    FDroppedDown = true;
}

void TComboBox::UserCloseUp()
{
    FDroppedDown = false;
    NotifyParent(CBN_CLOSEUP);
}

// Takes a choice made by the user. A bad index is ignored, where SetItemIndex would clear the
// choice, and choosing the current item again still notifies.
void TComboBox::UserSelect(int Index)
{
    if (Index < 0 || Index >= FItems->Count())
        return;
    FItemIndex = Index;
    SetTextQuietly(FItems->Strings(Index));
    ViewChanged();
    // Sent last, so handlers read the new index and text.
    NotifyParent(CBN_SELCHANGE);
}

// Finds the item meant by a typed word, ignoring case. An exact match wins over an earlier item
// that only begins with the word: with "Bold" and "Bo", typing "bo" gives index 1. Without an
// exact match the first such beginning counts, and -1 means none.
int TypedItemIndex(const TStrings& Items, const std::string& Word)
{
    // An empty word would otherwise count as the beginning of every item.
    if (Word.empty())
        return -1;
    const std::string typed = AnsiUpperCase(Word);
    int begun = -1;
    for (int i = 0; i < Items.Count(); ++i) {
        const std::string item = AnsiUpperCase(Items.Strings(i));
        if (item == typed)
            return i;
        if (begun == -1 && item.rfind(typed, 0) == 0)
            begun = i;
    }
    return begun;
}

bool TComboBox::UserTypedWord(const std::string& Word)
{
    const int index = TypedItemIndex(*FItems, Word);
    if (index == -1)
        return false;
    UserSelect(index);
    return true;
}

void TComboBox::UserEdited(const std::string& NewText)
{
    if (FStyle == csDropDownList)
        return;
    FItemIndex = FItems->IndexOf(NewText);
    // Bypasses SetTextQuietly, which would select the whole text, so that the next character typed
    // would replace it. The caret goes to the end instead.
    TControl::SetText(NewText);
    FSelStart = int(Utf8Length(NewText));
    FSelLength = 0;
    NotifyParent(CBN_EDITCHANGE);
}

// Takes over a selection made in the window, cutting start and length to the text; no event is
// raised and the view is not called.
void TComboBox::UserSelected(int Start, int Length)
{
    const int n = int(Utf8Length(Text()));
    FSelStart = std::clamp(Start, 0, n);
    FSelLength = std::clamp(Length, 0, n - FSelStart);
}

void TComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

// A choice fires one event, not both: OnChange stands in only when OnSelect has no handler.
void TComboBox::Select()
{
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TComboBox::KeyDown(Word& Key, TShiftState Shift)
{
    // The base class comes first; a key that is zero after it has been used up and is left alone
    // below.
    TWinControl::KeyDown(Key, Shift);
    // A native combo opens and steps its list itself; headless, the keys do it here.
    if (NativeView() || Key == 0)
        return;
    if (Key == VK_F4 || (Key == VK_DOWN && Shift.Contains(ssAlt)) || (Key == VK_UP && Shift.Contains(ssAlt))) {
        SetDroppedDown(!FDroppedDown);
        Key = 0;
        return;
    }
    // An open list takes Enter and Escape for itself; zeroing Key marks them as used.
    if (FDroppedDown && (Key == VK_RETURN || Key == VK_ESCAPE)) {
        SetDroppedDown(false);
        Key = 0;
        return;
    }
    const int count = FItems->Count();
    // With nothing chosen (-1), Down and Up both go to the first item. At either end the target
    // equals the present index, so nothing is selected and Key is passed on.
    int target = -1;
    if (Key == VK_DOWN)
        target = std::min(count - 1, FItemIndex + 1);
    else if (Key == VK_UP)
        target = std::max(0, FItemIndex - 1);
    if (target >= 0 && target != FItemIndex) {
        UserSelect(target);
        Key = 0;
    }
}

// Answers the CB_ messages from the control's own state. WParam is read as a signed int, so a
// WPARAM of -1 arrives as -1: no choice for CB_SETCURSEL, the edit part for the height messages.
void TComboBox::ComboMessage(TMessage& Message)
{
    const int count = FItems->Count();
    const int index = int(Message.WParam);
    const bool inList = index >= 0 && index < count;
    switch (Message.Msg) {
    case CB_GETCOUNT: Message.Result = count; break;
    case CB_GETCURSEL: Message.Result = FItemIndex; break;
    case CB_SETCURSEL:
        // An index outside the list clears the choice and returns CB_ERR, so after a deliberate -1
        // that result does not mean failure.
        SetItemIndex(inList ? index : -1);
        Message.Result = inList ? index : CB_ERR;
        break;
    case CB_GETLBTEXTLEN:
        // The length is in bytes and leaves out the terminating zero.
        Message.Result = inList ? LRESULT(FItems->Strings(index).size()) : CB_ERR;
        break;
    case CB_GETLBTEXT: {
        char* buffer = reinterpret_cast<char*>(Message.LParam);
        if (!inList || !buffer) {
            Message.Result = CB_ERR;
            break;
        }
        const std::string& item = FItems->Strings(index);
        // No buffer size comes with the message: the caller must provide the length from
        // CB_GETLBTEXTLEN plus one byte.
        std::copy(item.begin(), item.end(), buffer);
        buffer[item.size()] = '\0';
        Message.Result = LRESULT(item.size());
        break;
    }
    case CB_FINDSTRINGEXACT: {
        // Case-insensitive, from the item after WParam on, round to the start.
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        Message.Result = CB_ERR;
        // With four items and WParam 1 the order is 2, 3, 0, 1, so the starting item is tried
        // last. An index outside the list, such as -1, starts at item 0.
        const int from = inList ? index + 1 : 0;
        for (int k = 0; text && k < count; ++k) {
            const int i = (from + k) % count;
            if (AnsiCompareText(FItems->Strings(i), text) == 0) {
                Message.Result = i;
                break;
            }
        }
        break;
    }
    case CB_SETITEMHEIGHT: {
        const int height = int(Message.LParam);
        if (height <= 0 || height > 255) {
            Message.Result = CB_ERR;
        } else if (index == -1) {
            // The edit part: the control is that high with its frame.
            FEditHeight = height;
            // FEditHeight is stored first because SetBounds computes the height of a drop-down
            // from it and would otherwise use the old one.
            SetHeight(height + 6);
            Message.Result = CB_OKAY;
        } else {
            // One height serves all items, so any index other than -1 sets the same value.
            SetItemHeight(height);
            Message.Result = CB_OKAY;
        }
        break;
    }
    case CB_GETITEMHEIGHT: Message.Result = index == -1 ? FEditHeight : ItemHeight(); break;
    case CB_SETEDITSEL: {
        if (FStyle == csDropDownList) {
            Message.Result = CB_ERR;
            break;
        }
        const int n = int(Utf8Length(Text()));
        // Both halves are read as signed 16-bit numbers, so 0xFFFF becomes -1. A negative start
        // drops the selection and puts the caret at its end; a negative end reaches to the end of
        // the text. For "Hello", start 1 and end -1 select four characters.
        const int start = short(Message.LParamLo());
        const int end = short(Message.LParamHi());
        if (start < 0) {
            FSelStart = std::min(FSelStart + FSelLength, n);
            FSelLength = 0;
        } else {
            const int s = std::min(start, n);
            const int e = end < 0 ? n : std::clamp(end, s, n);
            FSelStart = s;
            FSelLength = e - s;
        }
        ViewChanged();
        Message.Result = 1;
        break;
    }
    case CB_GETEDITSEL: {
        const int start = FSelStart;
        const int end = FSelStart + FSelLength;
        // Either pointer may be null. The result packs both ends into 16 bits each: start 2 and
        // end 5 give 0x00050002.
        if (Message.WParam)
            *reinterpret_cast<DWORD*>(Message.WParam) = DWORD(start);
        if (Message.LParam)
            *reinterpret_cast<DWORD*>(Message.LParam) = DWORD(end);
        Message.Result = LRESULT((unsigned(start) & 0xFFFF) | ((unsigned(end) & 0xFFFF) << 16));
        break;
    }
    case CB_SHOWDROPDOWN:
        SetDroppedDown(Message.WParam != 0);
        Message.Result = 1;
        break;
    case CB_GETDROPPEDSTATE: Message.Result = FDroppedDown; break;
    case CB_LIMITTEXT:
        // Here WParam is the limit itself, not an item number.
        SetMaxLength(index);
        Message.Result = 1;
        break;
    case CB_SETDROPPEDWIDTH:
        // The list is never narrower than the control; the width in effect is returned.
        SetDroppedWidth(index);
        Message.Result = std::max(FDroppedWidth, Width());
        break;
    case CB_GETDROPPEDWIDTH: Message.Result = std::max(FDroppedWidth, Width()); break;
    case EM_CHARFROMPOS: {
        // What the edit part answers: the character boundary nearest to a
        // point of the combo's client area; a drop-down list has no edit part.
        if (FStyle == csDropDownList) {
            Message.Result = 0xFFFF;
            break;
        }
        const int x = short(Message.LParamLo());
        const std::u32string t = Utf8ToUtf32(Text());
        TTextMeasurer& m = FontTextMeasurer();
        int before = ComboEditTextLeft;
        int k = 0;
        for (; k < int(t.size()); ++k) {
            // The whole beginning of the text is measured each time rather than adding up single
            // characters, whose widths need not sum to that of the joined text.
            const int after = ComboEditTextLeft + m.TextWidth(*Font(), Utf32ToUtf8(t.substr(0, k + 1)));
            // The middle of a character decides its side: for one from 10 to 20, x = 14 gives the
            // boundary before it and x = 15 the one after. Past the last character k ends as the
            // text length.
            if (x < (before + after) / 2)
                break;
            before = after;
        }
        Message.Result = k;
        break;
    }
    default: break;
    }
}

// A character typed in the window: into the edit part at its selection, or
// in a drop-down list the next item that starts with it.
void TComboBox::TypeChar(wchar_t Key)
{
    if (FStyle == csDropDownList) {
        const std::string typed = AnsiUpperCase(Utf32ToUtf8(std::u32string(1, char32_t(Key))));
        const int count = FItems->Count();
        for (int k = 1; k <= count; ++k) {
            // Starts after the chosen item and comes to it last, so repeating a letter steps
            // through the matching items. With four items and index 2 the order is 3, 0, 1, 2;
            // with no choice it begins at 0.
            const int i = (std::max(FItemIndex, -1) + k + count) % count;
            if (AnsiUpperCase(FItems->Strings(i)).rfind(typed, 0) == 0) {
                UserSelect(i);
                return;
            }
        }
        return;
    }
    std::u32string text = Utf8ToUtf32(Text());
    int start = std::min<int>(FSelStart, int(text.size()));
    int length = std::min<int>(FSelLength, int(text.size()) - start);
    // Backspace removes the selection or, without one, the character before the caret. At the very
    // start there is nothing to remove and no change is reported.
    if (Key == 8) {
        if (length == 0 && start == 0)
            return;
        if (length == 0) {
            --start;
            length = 1;
        }
        text.erase(std::size_t(start), std::size_t(length));
    } else if (Key >= 32) {
        // Characters about to be replaced do not count: with a limit of 5 and a full text, typing
        // over two selected ones is allowed, but inserting is refused.
        if (FMaxLength > 0 && int(text.size()) - length >= FMaxLength)
            return;
        text.replace(std::size_t(start), std::size_t(length), 1, char32_t(Key));
        ++start;
    } else {
        return;
    }
    UserEdited(Utf32ToUtf8(text));
    // UserEdited leaves the caret at the end, so it is put back at the edit: typing in "abc" after
    // the "a" must leave it at 2, not 4.
    FSelStart = start;
    ViewChanged();
}

void TComboBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_CHAR: {
        // Remembered before the base class runs, because handlers may change the key in the
        // message; zero afterwards means the key was swallowed.
        const wchar_t typed = wchar_t(Message.WParam & 0xFFFF);
        TWinControl::Dispatch(Message);
        const wchar_t key = wchar_t(Message.WParam & 0xFFFF);
        // A native widget types the unchanged key of its own key event
        // itself; a character posted without a key behind it (no key data),
        // or a key replaced for a native widget, is typed here.
        if (key != 0 && (Message.LParam == 0 || (NativeView() && key != typed))) {
            // One message carries only 16 bits, so a character above U+FFFF comes in two. TypeChar
            // is given the whole characters that Take yields.
            for (const char32_t c : FTypedHalves.Take(char16_t(key)))
                TypeChar(wchar_t(c));
            Message.Result = 1;
        }
        return;
    }
    case CM_WANTSPECIALKEY:
        // Enter and Esc close a dropped list: no dialog key of the form.
        if (FDroppedDown && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
            Message.Result = 1;
            return;
        }
        break;
    // This list must match the cases of ComboMessage: a message added only there would go to the
    // base class and never reach it.
    case CB_GETCOUNT: case CB_GETCURSEL: case CB_SETCURSEL: case CB_GETLBTEXTLEN: case CB_GETLBTEXT:
    case CB_FINDSTRINGEXACT: case CB_SETITEMHEIGHT: case CB_GETITEMHEIGHT: case CB_SETEDITSEL:
    case CB_GETEDITSEL: case CB_SHOWDROPDOWN: case CB_GETDROPPEDSTATE: case CB_LIMITTEXT:
    case CB_SETDROPPEDWIDTH: case CB_GETDROPPEDWIDTH: case EM_CHARFROMPOS:
        ComboMessage(Message);
        return;
    case CN_COMMAND:
        switch (HIWORD(Message.WParam)) {
        case CBN_SELCHANGE:
            // The text is set to the chosen item before any handler runs. OnClick then comes
            // before OnSelect or OnChange.
            if (FItemIndex >= 0)
                SetTextQuietly(FItems->Strings(FItemIndex));
            Click();
            Select();
            break;
        case CBN_EDITCHANGE: Change(); break;
        case CBN_DROPDOWN: DropDown(); break;
        case CBN_CLOSEUP: CloseUp(); break;
        case CBN_DBLCLK: DblClick(); break;
        default: break;
        }
        return;
    default: break;
    }
    TWinControl::Dispatch(Message);
    if (Message.Msg == CM_ENABLEDCHANGED)
        ViewChanged();
}

// Reads an item's text by messages alone, asking for its length first. A negative answer to either
// message gives an empty string, the same result as an empty item.
std::string ComboItemText(HWND Combo, int Index)
{
    const LRESULT length = SendMessage(Combo, CB_GETLBTEXTLEN, WPARAM(Index), 0);
    if (length < 0)
        return {};
    // One byte more than the length, for the terminating zero that CB_GETLBTEXT writes; the resize
    // below takes it off again.
    std::string buffer(std::size_t(length) + 1, '\0');
    if (SendMessage(Combo, CB_GETLBTEXT, WPARAM(Index), reinterpret_cast<LPARAM>(buffer.data())) < 0)
        return {};
    buffer.resize(std::size_t(length));
    return buffer;
}

// ---- TGroupBox -------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle << csAcceptsControls;
    FControlStyle >> csClickEvents;
    SetBounds(0, 0, 185, 105);
    SetParentColor(true);
}

// Narrows the area before the base class lays out the children. The font height may be negative,
// hence abs: a height of -13 puts the top 15 pixels down.
void TGroupBox::AlignControls(TControl* AControl, TRect& Rect)
{
    // Inside the frame, below the caption line.
    const int top = std::max(2, std::abs(Font()->Height()) + 2);
    // The max calls keep right and bottom from falling before left and top when the box is smaller
    // than its frame.
    Rect = TRect(Rect.Left + 2, Rect.Top + top, std::max(Rect.Left + 2, Rect.Right - 2),
                 std::max(Rect.Top + top, Rect.Bottom - 2));
    TCustomControl::AlignControls(AControl, Rect);
}

void TGroupBox::Paint()
{
    TCanvas* c = Canvas();
    const TRect client = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(client);
    c->SetFont(Font());
    const int textHeight = c->TextHeight("0");
    // The top edge runs through the middle of the caption line: a text height of 16 starts the
    // frame at 8, with or without a caption.
    TRect frame(client.Left, client.Top + textHeight / 2, client.Right, client.Bottom);
    c->DrawEdge(frame, EDGE_ETCHED, BF_RECT);
    if (Caption().empty())
        return;
    // Filled after the edge is drawn, to break the frame line behind the caption; the text comes
    // last, with a pixel of space on either side.
    TRect text(8, 0, 8 + c->TextWidth(Caption()) + 2, textHeight);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(text);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(text.Left + 1, 0, Caption());
}

void TGroupBox::Dispatch(TMessage& Message)
{
    TCustomControl::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
        // The font height sets the top inset in AlignControls, so the children must be laid out
        // again.
        Realign();
        Invalidate();
        ViewChanged();
    }
}

// ---- TListBox --------------------------------------------------------------------------------

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner), FItems(std::make_unique<TStringList>())
{
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetBorderStyle(bsSingle);
    SetParentColor(false);
    SetColor(clWindow);
    FControlStyle >> csClickEvents;   // a choice clicks, not the mouse messages
    FItems->OnChange = [this](TObject*) { ItemsChanged(); };
}

TListBox::~TListBox()
{
    FItems->OnChange = nullptr;
}

void TListBox::ItemsChanged()
{
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    // The first visible row moves back to the last item: with the top at 8 and the list cut to
    // five items it becomes 4, and 0 for an empty list.
    if (FTopIndex >= FItems->Count())
        FTopIndex = std::max(0, FItems->Count() - 1);
    Invalidate();
    ViewChanged();
}

// Raises no event; UserSelect adds the click for a choice made by the user.
void TListBox::SetItemIndex(int Value)
{
    if (Value < 0 || Value >= FItems->Count())
        Value = -1;
    if (FItemIndex == Value)
        return;
    FItemIndex = Value;
    Invalidate();
    ViewChanged();
}

void TListBox::SetTopIndex(int Value)
{
    Value = std::clamp(Value, 0, std::max(0, FItems->Count() - 1));
    if (FTopIndex == Value)
        return;
    FTopIndex = Value;
    Invalidate();
    ViewChanged();
}

void TListBox::SetItemHeight(int Value)
{
    // ItemAtPos divides by this height, so zero and negative values must not be stored.
    if (Value > 0)
        FItemHeight = Value;
}

int TListBox::ItemAtPos(TPoint Pos) const
{
    if (Pos.X < 0 || Pos.Y < 0 || Pos.X >= ClientWidth() || Pos.Y >= ClientHeight())
        return -1;
    // With the top at 5 and rows of 16 pixels, Y = 40 falls in the third visible row, item 7.
    // Space below the last item gives -1.
    const int index = FTopIndex + Pos.Y / FItemHeight;
    return index < FItems->Count() ? index : -1;
}

void TListBox::UserSelect(int Index)
{
    if (Index < 0 || Index >= FItems->Count())
        return;
    SetItemIndex(Index);
    // Clicked even when the item was already chosen, since SetItemIndex returns quietly in that
    // case.
    Click();
}

void TListBox::KeyDown(Word& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    const int count = FItems->Count();
    // A native list moves the choice itself and reports it.
    if (count == 0 || NativeView())
        return;
    int target = -1;
    if (Key == VK_DOWN)
        target = std::min(count - 1, FItemIndex + 1);
    else if (Key == VK_UP)
        target = std::max(0, FItemIndex - 1);
    else if (Key == VK_HOME)
        target = 0;
    else if (Key == VK_END)
        target = count - 1;
    if (target >= 0 && target != FItemIndex) {
        UserSelect(target);
        // Scrolls only as far as needed to show the new choice. With six full rows visible from
        // item 0, choosing item 6 makes 1 the top row; a list lower than one row counts as having
        // one.
        if (target < FTopIndex)
            SetTopIndex(target);
        else if (FItemHeight > 0 && target >= FTopIndex + std::max(1, ClientHeight() / FItemHeight))
            SetTopIndex(target - std::max(1, ClientHeight() / FItemHeight) + 1);
    }
}

void TListBox::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_LBUTTONDOWN && !NativeView()) {
        const TWMMouse m(Message);
        // The item is found before the base class handles the press, so a handler that scrolls the
        // list does not change which item was hit. UserSelect checks the index again in case items
        // were removed.
        const int index = ItemAtPos(Point(m.XPos, m.YPos));
        TWinControl::Dispatch(Message);
        if (index >= 0)
            UserSelect(index);
        return;
    }
    TWinControl::Dispatch(Message);
}

// Switches the input method of an edit control on or off: a null Context disables it, any other
// enables it. The return value tells the earlier state, so passing it back restores that state. A
// window that is no edit control gives null.
HIMC ImmAssociateContext(HWND Wnd, HIMC Context)
{
    auto* edit = dynamic_cast<TCustomEdit*>(FindControl(Wnd));
    if (!edit)
        return nullptr;
    // Only its address matters: a non-null handle meaning "enabled", with nothing behind it to
    // read.
    static int defaultContext = 0;
    HIMC previous = edit->ImeDisabled() ? nullptr : HIMC(&defaultContext);
    edit->SetImeDisabled(Context == nullptr);
    return previous;
}
