#include "StdCtrls.h"

#include <algorithm>

#include "Clipbrd.h"
#include "Forms.h"

namespace {

// Text positions count code points of the UTF-8 text.
std::u32string Decode(const std::string& S)
{
    std::u32string out;
    for (size_t i = 0; i < S.size();) {
        unsigned char c = S[i];
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n && i + k < S.size(); ++k)
            cp = (cp << 6) | (S[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string Encode(const std::u32string& S)
{
    std::string out;
    for (char32_t c : S) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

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

void TLabel::AdjustBounds()
{
    if (FAutoSize && !ComponentState().Contains(csLoading)) {
        TCanvas* c = Canvas();
        c->SetFont(Font());
        TRect r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
        c->DrawText(Caption().empty() ? std::string(" ") : Caption(), r,
                    DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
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
    c->Brush()->SetStyle(bsClear);
    c->SetFont(Font());
    unsigned fmt = FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    c->DrawText(Caption(), r, fmt | (FWordWrap ? DT_WORDBREAK : 0));
}

void TLabel::Dispatch(TMessage& Message)
{
    TGraphicControl::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED)
        AdjustBounds();
}

// ---- TCustomEdit -----------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetBorderStyle(bsSingle);
    SetColor(clWindow);
}

void TCustomEdit::SetMaxLength(int Value)
{
    FMaxLength = Value < 0 ? 0 : Value;
    ViewChanged();
}

void TCustomEdit::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    ViewChanged();
}

void TCustomEdit::SetSelStart(int Value)
{
    const int n = int(Decode(Text()).size());
    FSelStart = std::clamp(Value, 0, n);
    FSelLength = 0;
    FCaretAtStart = false;
    ViewChanged();
}

void TCustomEdit::SetSelLength(int Value)
{
    const int n = int(Decode(Text()).size());
    FSelLength = std::clamp(Value, 0, n - FSelStart);
    FCaretAtStart = false;
    ViewChanged();
}

void TCustomEdit::SelectAll()
{
    FSelStart = 0;
    FSelLength = int(Decode(Text()).size());
    FCaretAtStart = false;
    ViewChanged();
}

void TCustomEdit::UserSelected(int Start, int Length, bool CaretAtStart)
{
    // The widget shows it already: nothing to tell it back.
    const int n = int(Decode(Text()).size());
    FSelStart = std::clamp(Start, 0, n);
    FSelLength = std::clamp(Length, 0, n - FSelStart);
    FCaretAtStart = CaretAtStart && FSelLength > 0;
}

std::string TCustomEdit::SelText() const
{
    const std::u32string t = Decode(Text());
    const int start = std::min<int>(FSelStart, int(t.size()));
    return Encode(t.substr(start, std::min<int>(FSelLength, int(t.size()) - start)));
}

void TCustomEdit::SetSelText(const std::string& Value)
{
    std::u32string t = Decode(Text());
    const std::u32string insert = Decode(Value);
    const int start = std::min<int>(FSelStart, int(t.size()));
    t.replace(start, std::min<int>(FSelLength, int(t.size()) - start), insert);
    FSelStart = start + int(insert.size());
    FSelLength = 0;
    FCaretAtStart = false;
    const std::string text = Encode(t);
    if (text != Text())
        SetText(text);
    else
        ViewChanged();
}

void TCustomEdit::CopyToClipboard()
{
    if (FSelLength > 0 && FPasswordChar == '\0')
        Clipboard().SetAsText(SelText());
}

void TCustomEdit::CutToClipboard()
{
    if (FReadOnly || FPasswordChar != '\0')
        return;
    CopyToClipboard();
    SetSelText("");
}

void TCustomEdit::PasteFromClipboard()
{
    if (FReadOnly || !Clipboard().HasFormat(CF_TEXT))
        return;
    // One line: a pasted line break ends the text there.
    std::string text = Clipboard().AsText();
    text = text.substr(0, text.find_first_of("\r\n"));
    SetSelText(text);
}

void TCustomEdit::SetImeDisabled(bool Value)
{
    FImeDisabled = Value;
    ViewChanged();
}

void TCustomEdit::SetPasswordChar(char Value)
{
    FPasswordChar = Value;
    ViewChanged();
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::UserEdited(const std::string& NewText, int CaretPos)
{
    FSelStart = std::max(0, CaretPos);
    FSelLength = 0;
    FCaretAtStart = false;
    SetText(NewText);
}

// A typed character: Backspace deletes, other control characters do nothing.
void TCustomEdit::TypeChar(wchar_t Key)
{
    if (FReadOnly || (Key < 32 && Key != 8))
        return;
    std::u32string t = Decode(Text());
    int start = std::min<int>(FSelStart, int(t.size()));
    int len = std::min<int>(FSelLength, int(t.size()) - start);
    if (Key == 8) {
        if (len == 0 && start > 0) {
            --start;
            len = 1;
        }
        t.erase(start, len);
    } else {
        if (FMaxLength > 0 && int(t.size()) - len + 1 > FMaxLength)
            return;
        t.replace(start, len, 1, char32_t(Key));
        ++start;
    }
    FSelStart = start;
    FSelLength = 0;
    FCaretAtStart = false;
    SetText(Encode(t));
}

void TCustomEdit::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_CHAR) {
        const wchar_t typed = wchar_t(Message.WParam & 0xFFFF);
        TWinControl::Dispatch(Message);
        const wchar_t key = wchar_t(Message.WParam & 0xFFFF);
        // A native widget types the unchanged key itself (input methods
        // included); a replaced one is typed here and the widget's eaten.
        if (key != 0 && (!FView || key != typed)) {
            TypeChar(key);
            Message.Result = 1;
        }
        return;
    }
    switch (Message.Msg) {
    case WM_COPY: CopyToClipboard(); return;
    case WM_CUT: CutToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_CLEAR:
        if (!FReadOnly)
            SetSelText("");
        return;
    default: break;
    }
    TWinControl::Dispatch(Message);
    if (Message.Msg == CM_TEXTCHANGED) {
        const int n = int(Decode(Text()).size());
        FSelStart = std::min(FSelStart, n);
        FSelLength = std::min(FSelLength, n - FSelStart);
        FCaretAtStart = FCaretAtStart && FSelLength > 0;
        ViewChanged();
        Change();
    } else if (Message.Msg == CM_ENABLEDCHANGED) {
        ViewChanged();
    }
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
    if (Message.Msg == CM_DIALOGKEY) {
        const WPARAM key = Message.WParam;
        // Enter goes to the focused button, else the default one.
        bool active = FDefault;
        if (TWinControl* focused = FindControl(GetFocus()); focused && dynamic_cast<TButton*>(focused))
            active = focused == this;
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
    FItems->OnChange = nullptr;
}

void TComboBox::ItemsChanged()
{
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    ViewChanged();
}

void TComboBox::SetStyle(TComboBoxStyle Value)
{
    FStyle = Value;
    ViewChanged();
}

void TComboBox::SetItemIndex(int Value)
{
    if (Value < -1 || Value >= FItems->Count())
        Value = -1;
    FItemIndex = Value;
    // The text follows without OnChange: only the user's edits and choices fire it.
    const std::string text = Value >= 0 ? FItems->Strings(Value) : std::string();
    if (Value >= 0 || FStyle == csDropDownList)
        SetTextQuietly(text);
    ViewChanged();
}

void TComboBox::SetText(const std::string& Value)
{
    if (FStyle == csDropDownList) {
        SetItemIndex(FItems->IndexOf(Value));
        return;
    }
    const int i = FItems->IndexOf(Value);
    FItemIndex = i;
    TControl::SetText(Value);
    ViewChanged();
}

void TComboBox::SetTextQuietly(const std::string& Value)
{
    TControl::SetText(Value);
}

void TComboBox::SetDropDownCount(int Value)
{
    FDropDownCount = std::max(1, Value);
    ViewChanged();
}

void TComboBox::SetDroppedWidth(int Value)
{
    FDroppedWidth = std::max(0, Value);
    ViewChanged();
}

void TComboBox::UserDropDown()
{
    FDroppedDown = true;
    if (OnDropDown)
        OnDropDown(this);
}

void TComboBox::UserCloseUp()
{
    FDroppedDown = false;
    if (OnCloseUp)
        OnCloseUp(this);
}

void TComboBox::UserSelect(int Index)
{
    if (Index < 0 || Index >= FItems->Count())
        return;
    FItemIndex = Index;
    SetTextQuietly(FItems->Strings(Index));
    ViewChanged();
    Click();
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TComboBox::UserEdited(const std::string& NewText)
{
    if (FStyle == csDropDownList)
        return;
    FItemIndex = FItems->IndexOf(NewText);
    SetTextQuietly(NewText);
    Change();
}

void TComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TComboBox::Dispatch(TMessage& Message)
{
    if (Message.Msg == CB_SETDROPPEDWIDTH) {
        // The list is never narrower than the control; the width in effect is returned.
        SetDroppedWidth(int(Message.WParam));
        Message.Result = std::max(FDroppedWidth, Width());
        return;
    }
    if (Message.Msg == CB_GETDROPPEDWIDTH) {
        Message.Result = std::max(FDroppedWidth, Width());
        return;
    }
    TWinControl::Dispatch(Message);
    if (Message.Msg == CM_ENABLEDCHANGED)
        ViewChanged();
}

// ---- TGroupBox -------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle << csAcceptsControls;
    FControlStyle >> csClickEvents;
    SetBounds(0, 0, 185, 105);
    SetParentColor(true);
}

void TGroupBox::AlignControls(TControl* AControl, TRect& Rect)
{
    // Inside the frame, below the caption line.
    const int top = std::max(2, std::abs(Font()->Height()) + 2);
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
    TRect frame(client.Left, client.Top + textHeight / 2, client.Right, client.Bottom);
    c->DrawEdge(frame, EDGE_ETCHED, BF_RECT);
    if (Caption().empty())
        return;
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
    if (FTopIndex >= FItems->Count())
        FTopIndex = std::max(0, FItems->Count() - 1);
    Invalidate();
    ViewChanged();
}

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
    if (Value > 0)
        FItemHeight = Value;
}

int TListBox::ItemAtPos(TPoint Pos) const
{
    if (Pos.X < 0 || Pos.Y < 0 || Pos.X >= ClientWidth() || Pos.Y >= ClientHeight())
        return -1;
    const int index = FTopIndex + Pos.Y / FItemHeight;
    return index < FItems->Count() ? index : -1;
}

void TListBox::UserSelect(int Index)
{
    if (Index < 0 || Index >= FItems->Count())
        return;
    SetItemIndex(Index);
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
        const int index = ItemAtPos(Point(m.XPos, m.YPos));
        TWinControl::Dispatch(Message);
        if (index >= 0)
            UserSelect(index);
        return;
    }
    TWinControl::Dispatch(Message);
}

HIMC ImmAssociateContext(HWND Wnd, HIMC Context)
{
    auto* edit = dynamic_cast<TCustomEdit*>(FindControl(Wnd));
    if (!edit)
        return nullptr;
    static int defaultContext = 0;
    HIMC previous = edit->ImeDisabled() ? nullptr : HIMC(&defaultContext);
    edit->SetImeDisabled(Context == nullptr);
    return previous;
}
