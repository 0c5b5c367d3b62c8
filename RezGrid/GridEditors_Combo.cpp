// The combo editors of the grid: which keys end the edit, validation before
// the cell is left, type-ahead, the wheel step and the list's width.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "CodePage.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace {

bool IsOneOf(Word Key, std::initializer_list<Word> Keys) {
    for (Word K : Keys)
        if (K == Key) return true;
    return false;
}

// Whether the key ends the edit and goes to the grid. A dropped or fixed
// list keeps Up and Down for itself; an editable one keeps Home, Left and
// Right for its caret.
bool ComboKeyToGrid(Word Key, TShiftState Shift, bool ListMode) {
    if (Key == VK_DOWN && Shift.Contains(ssAlt)) return false;
    if (ListMode) return IsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT});
    return IsOneOf(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_UP, VK_DOWN});
}

// The first of Items whose start is Typed, as Typed is compared; -1 when none.
// A completion needs something typed.
template <class TItemAt>
int ComboFindStart(const std::u32string& Typed, int Count, TItemAt ItemAt, bool CaseSensitive) {
    if (Typed.empty()) return -1;
    auto Fold = [CaseSensitive](const std::u32string& S) {
        return CaseSensitive ? S : Utf8ToUtf32(AnsiUpperCase(Utf32ToUtf8(S)));
    };
    const std::u32string Prefix = Fold(Typed);
    for (int i = 0; i < Count; ++i) {
        const std::u32string Item = ItemAt(i);
        if (Item.size() >= Typed.size() && Fold(Item.substr(0, Typed.size())) == Prefix) return i;
    }
    return -1;
}

// The wheel's new item index: one down for a negative step, else one up,
// within the list.
int ComboWheelIndex(int Index, int Count, WPARAM Delta) {
    if (static_cast<int>(Delta) < 0) return std::min(Index + 1, Count - 1);
    return std::max(Index - 1, 0);
}

// The legacy wheel message: the next or previous item chosen and told
// as a choice of the user; false for any other message.
template <class TCombo, class TItemText>
bool ComboWheelStep(TCombo* C, TRezUzevirOraz* G, TMessage& Message, TItemText ItemText) {
    const UINT Wheel = G->WheelMessage();
    if (Wheel == 0 || Message.Msg != Wheel) return false;
    Message.Result = 0;
    const int Count = C->Items()->Count();
    if (Count == 0) return true;   // nothing to step to
    C->SetItemIndex(ComboWheelIndex(C->ItemIndex(), Count, Message.WParam));
    const int Index = C->ItemIndex();
    const std::string Item = ItemText(Index);
    const int RC = G->RealColIndex(G->Col());
    if (G->OnEditChange) G->OnEditChange(G, RC, G->Row(), Item);
    if (G->OnComboChange) G->OnComboChange(G, RC, G->Row(), Index, Item);
    if (G->OnComboObjectChange) G->OnComboObjectChange(G, RC, G->Row(), Index, Item, C->Items()->Objects(Index));
    return true;
}

// Enter and Esc always reach the combo; Tab when the grid tabs through cells.
void ComboWantSpecialKey(TRezUzevirOraz* G, TMessage& Message) {
    if (Message.Msg != CM_WANTSPECIALKEY) return;
    const Word Key = static_cast<Word>(Message.WParam);
    if (Key == VK_RETURN || Key == VK_ESCAPE || (Key == VK_TAB && G->Options().Contains(goTabs))) Message.Result = 1;
}

// The dropped list's width for items as wide as Widths: the widest fits,
// with room for the scroll bar when there is one.
int ComboDropWidth(int Width, const std::vector<int>& Widths, int DropDownCount) {
    const bool Scroll = static_cast<int>(Widths.size()) > DropDownCount;
    for (int W : Widths) {
        if (Scroll) {
            if (Width - 25 < W) Width = W + 25;
        } else if (Width - 5 < W) {
            Width = W + 8;
        }
    }
    return Width;
}

}  // namespace

// ---- TGridComboEditor --------------------------------------------------------------------------

template <class TComboBase>
TGridComboEditor<TComboBase>::TGridComboEditor(TComponent* AOwner, TRezUzevirOraz* AGrid)
    : TGridEditorControl<TComboBase>(AOwner, AGrid) {
    this->SetButtonWidth(16);
    this->SetHoldsDropRelease(true);
}

template <class TComboBase>
std::string TGridComboEditor<TComboBase>::ItemText(int Index) const {
    if constexpr (Wide)
        return Utf16ToUtf8(this->Items()->Strings(Index));
    else
        return this->Items()->Strings(Index);
}

template <class TComboBase>
std::string TGridComboEditor<TComboBase>::EditText() const {
    if constexpr (Wide)
        return Utf16ToUtf8(this->Text());
    else
        return this->Text();
}

template <class TComboBase>
void TGridComboEditor<TComboBase>::KeyDown(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = this->Grid();
    const bool ListMode = this->Style() == csDropDownList || this->DroppedDown();
    const bool ToGrid = ComboKeyToGrid(Key, Shift, ListMode);
    FTypingForward = Key != VK_BACK && Key != VK_DELETE;
    FEnterRefused = false;
    if (!ToGrid) {
        TComboBase::KeyDown(Key, Shift);
        return;
    }
    if constexpr (Wide) {
        // The grid ends a wide edit itself, without validating here.
        if (Key == VK_ESCAPE) {
            const std::u16string Cell = G->GetWideCells(G->RealColIndex(G->Col()), G->Row());
            this->SetText(Cell);
            const int Index = this->Items()->IndexOf(Cell);
            if (Index != -1) this->SetItemIndex(Index);
        }
    } else {
        auto ChooseCellText = [this, G] {
            const int Index = this->Items()->IndexOf(G->GetCurrentCell());
            if (Index != -1) this->SetItemIndex(Index);
        };
        if (Key == VK_ESCAPE) {
            // A fixed list shows no text outside its items; kept as the text all
            // the same, the stored value survives the end of the edit.
            if (this->Style() == csDropDownList)
                this->TControl::SetText(G->GetCurrentCell());
            else
                this->SetText(G->GetCurrentCell());
            ChooseCellText();
        }
        if (IsOneOf(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
            const std::string Value = this->Text();
            G->SetCurrentCell(Value);
            if (!G->ValidateCell(Value)) {
                FEnterRefused = Key == VK_RETURN;
                this->SetText(G->GetCurrentCell());
                this->SetSelStart(static_cast<int>(Utf8Length(this->Text())));
                this->Invalidate();
                Key = 0;
                return;
            }
            if (this->Style() == csDropDownList)
                ChooseCellText();
            else
                this->SetText(G->GetCurrentCell());
            if (Key == VK_RETURN && G->Navigation()->AdvanceOnEnter()) {
                G->HideInplaceEdit();
                if (G->CanFocus()) G->SetFocus();
                Key = 0;
                G->AdvanceEdit(G->Col(), G->Row(), false, true, true, false, false);
                return;
            }
        }
        if (Key == VK_TAB && G->Options().Contains(goTabs)) {
            G->HideInplaceEdit();
            if (G->CanFocus()) G->SetFocus();
            Key = 0;
            G->TabEdit(Shift.Contains(ssShift));
            return;
        }
        if (ListMode) {
            G->HideInplaceEdit();
            if (Key == VK_LEFT || Key == VK_RIGHT) G->KeyDown(Key, Shift);
            if (IsOneOf(Key, {VK_PRIOR, VK_NEXT, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) Key = 0;
        } else if (Key == VK_LEFT || Key == VK_RIGHT) {
            Key = 0;
        }
    }
    G->DoneInplaceEdit(Key, Shift);
    Key = 0;
    TComboBase::KeyDown(Key, Shift);
}

template <class TComboBase>
void TGridComboEditor<TComboBase>::KeyUp(Word& Key, TShiftState Shift) {
    if (Key != VK_RETURN) TComboBase::KeyUp(Key, Shift);
    DoChange();
}

template <class TComboBase>
void TGridComboEditor<TComboBase>::KeyPress(wchar_t& Key) {
    TRezUzevirOraz* G = this->Grid();
    const int Before = this->ItemIndex();
    // The Enter of a refused value ends with its key-down: the owner's Enter
    // handling would move on from the cell the refusal keeps.
    if (Key == 13 && FEnterRefused) {
        FEnterRefused = false;
        Key = 0;
        return;
    }
    if constexpr (!Wide) {
        if (G->OnKeyPress) G->OnKeyPress(this, Key);
    }
    if (Key == 27) Key = 0;
    if (Key == 13 && OnReturnKey) OnReturnKey(this);
    if (Key == 13 || Key == 9) Key = 0;
    TComboBase::KeyPress(Key);
    if (this->ItemIndex() != Before && G->OnComboChange)
        G->OnComboChange(this, G->RealColIndex(G->Col()), G->Row(), this->ItemIndex(), EditText());
}

template <class TComboBase>
void TGridComboEditor<TComboBase>::DoChange() {
    TRezUzevirOraz* G = this->Grid();
    if (!FTypingForward || !G->Lookup()) return;
    const std::u32string Whole = Utf8ToUtf32(EditText());
    const std::u32string Typed =
        Whole.substr(0, std::min<std::size_t>(std::max(this->SelStart(), 0), Whole.size()));
    const bool Exact = G->LookupCaseSensitive();
    auto Complete = [this, &Typed](const std::string& Item) {
        // The whole item: a long item is never cut at the completion.
        const std::u32string Done = Typed + Utf8ToUtf32(Item).substr(Typed.size());
        if constexpr (Wide)
            this->SetText(Utf8ToUtf16(Utf32ToUtf8(Done)));
        else
            this->SetText(Utf32ToUtf8(Done));
        this->Perform(CB_SETEDITSEL, 0, MAKELPARAM(unsigned(Typed.size()), unsigned(Done.size())));
    };
    const int Own = ComboFindStart(
        Typed, this->Items()->Count(), [this](int i) { return Utf8ToUtf32(ItemText(i)); }, Exact);
    if (Own != -1) {
        this->SetItemIndex(Own);
        Complete(ItemText(Own));
        return;
    }
    if constexpr (!Wide) {
        TStringList* Lookup = G->LookupItems();
        const int Found = ComboFindStart(
            Typed, Lookup->Count(), [Lookup](int i) { return Utf8ToUtf32(Lookup->Strings(i)); }, Exact);
        if (Found != -1) Complete(Lookup->Strings(Found));
    }
}

template <class TComboBase>
void TGridComboEditor<TComboBase>::Change() {
    TComboBase::Change();
    TRezUzevirOraz* G = this->Grid();
    if (G->OnEditChange) G->OnEditChange(G, G->Col(), G->Row(), EditText());
}

template <class TComboBase>
void TGridComboEditor<TComboBase>::CaretToClick() {
    TRezUzevirOraz* G = this->Grid();
    if (!G->FCaretPositioningClick) return;
    TPoint P;
    GetCursorPos(P);
    P = this->ScreenToClient(P);
    if (P.X < 0 || P.X > this->Width() || P.Y < 0 || P.Y > this->Height()) return;
    const LRESULT R = this->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(unsigned(P.X), unsigned(P.Y)));
    const int Index = short(LOWORD(R));
    if (Index == -1) return;
    this->SetSelStart(Index);
    G->FCaretPositioningClick = false;
}

template <class TComboBase>
void TGridComboEditor<TComboBase>::WndProc(TMessage& Message) {
    TRezUzevirOraz* G = this->Grid();
    if (ComboWheelStep(this, G, Message, [this](int i) { return ItemText(i); })) return;
    // A wide combo tells a choice from its list itself.
    const bool Chosen = Wide && (Message.Msg == WM_COMMAND || Message.Msg == CN_COMMAND) &&
                        HIWORD(Message.WParam) == CBN_SELCHANGE;
    TComboBase::WndProc(Message);
    if (Message.Msg == WM_SETFOCUS) CaretToClick();
    if (Chosen && G->OnComboChange) {
        const int Index = this->ItemIndex();
        const std::string Item = Index >= 0 && Index < this->Items()->Count() ? ItemText(Index) : std::string();
        G->OnComboChange(G, G->RealColIndex(G->Col()), G->Row(), Index, Item);
    }
    ComboWantSpecialKey(G, Message);
}

template <class TComboBase>
void TGridComboEditor<TComboBase>::SizeDropDownWidth() {
    std::vector<int> Widths;
    for (int i = 0; i < this->Items()->Count(); ++i) Widths.push_back(this->Grid()->Canvas()->TextWidth(ItemText(i)));
    this->Perform(CB_SETDROPPEDWIDTH, WPARAM(ComboDropWidth(this->Width(), Widths, this->DropDownCount())), 0);
}

template <class TComboBase>
void TGridComboEditor<TComboBase>::DoExit() {
    TRezUzevirOraz* G = this->Grid();
    const auto Typed = this->Text();
    if (G->LookupHistory() && !Typed.empty() && this->Items()->IndexOf(Typed) == -1) this->Items()->Add(Typed);
    G->HideInplaceEdit();
    TComboBase::DoExit();
}

template class TGridComboEditor<TRZGComboBox>;
template class TGridComboEditor<TRZGUniComboBox>;
