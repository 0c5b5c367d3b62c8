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

// ---- TGridCombo --------------------------------------------------------------------------------

TGridCombo::TGridCombo(TComponent* AOwner, TRezUzevirOraz* AGrid) : TGridEditorControl(AOwner, AGrid) {
    SetButtonWidth(16);
}

void TGridCombo::KeyDown(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = Grid();
    const bool ListMode = Style() == csDropDownList || DroppedDown();
    const bool ToGrid = ComboKeyToGrid(Key, Shift, ListMode);
    FTypingForward = Key != VK_BACK && Key != VK_DELETE;
    if (!ToGrid) {
        TRZGComboBox::KeyDown(Key, Shift);
        return;
    }
    auto ChooseCellText = [this, G] {
        const int Index = Items()->IndexOf(G->GetCurrentCell());
        if (Index != -1) SetItemIndex(Index);
    };
    if (Key == VK_ESCAPE) {
        // A fixed list shows no text outside its items; kept as the text all
        // the same, the stored value survives the end of the edit.
        if (Style() == csDropDownList)
            TControl::SetText(G->GetCurrentCell());
        else
            SetText(G->GetCurrentCell());
        ChooseCellText();
    }
    if (IsOneOf(Key, {VK_TAB, VK_RETURN, VK_UP, VK_DOWN})) {
        const std::string Value = Text();
        G->SetCurrentCell(Value);
        if (!G->ValidateCell(Value)) {
            SetText(G->GetCurrentCell());
            SetSelStart(static_cast<int>(Utf8Length(Text())));
            Invalidate();
            Key = 0;
            return;
        }
        if (Style() == csDropDownList)
            ChooseCellText();
        else
            SetText(G->GetCurrentCell());
        if (Key == VK_RETURN && G->Navigation()->AdvanceOnEnter()) {
            G->HideInplaceEdit();
            if (G->CanFocus()) G->SetFocus();
            Key = 0;
            G->AdvanceEdit(G->Col(), G->Row(), false, true, true, false, false);
            return;
        }
    }
    if (ListMode) {
        G->HideInplaceEdit();
        if (Key == VK_LEFT || Key == VK_RIGHT) G->KeyDown(Key, Shift);
        if (IsOneOf(Key, {VK_PRIOR, VK_NEXT, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})) Key = 0;
    } else if (Key == VK_LEFT || Key == VK_RIGHT) {
        Key = 0;
    }
    G->DoneInplaceEdit(Key, Shift);
    Key = 0;
    TRZGComboBox::KeyDown(Key, Shift);
}

void TGridCombo::KeyUp(Word& Key, TShiftState Shift) {
    if (Key != VK_RETURN) TRZGComboBox::KeyUp(Key, Shift);
    DoChange();
}

void TGridCombo::KeyPress(wchar_t& Key) {
    TRezUzevirOraz* G = Grid();
    const int Before = ItemIndex();
    if (G->OnKeyPress) G->OnKeyPress(this, Key);
    if (Key == 27) Key = 0;
    if (Key == 13 && OnReturnKey) OnReturnKey(this);
    if (Key == 13 || Key == 9) Key = 0;
    TRZGComboBox::KeyPress(Key);
    if (ItemIndex() != Before && G->OnComboChange)
        G->OnComboChange(this, G->RealColIndex(G->Col()), G->Row(), ItemIndex(), Text());
}

void TGridCombo::DoChange() {
    TRezUzevirOraz* G = Grid();
    if (!FTypingForward || !G->Lookup()) return;
    const std::u32string Whole = Utf8ToUtf32(Text());
    const std::u32string Typed = Whole.substr(0, std::min<std::size_t>(std::max(SelStart(), 0), Whole.size()));
    const bool Exact = G->LookupCaseSensitive();
    auto Complete = [this, &Typed](const std::string& Item) {
        // The whole item: a long item is never cut at the completion.
        const std::u32string Tail = Utf8ToUtf32(Item).substr(Typed.size());
        const std::u32string Done = Typed + Tail;
        SetText(Utf32ToUtf8(Done));
        Perform(CB_SETEDITSEL, 0, MAKELPARAM(unsigned(Typed.size()), unsigned(Done.size())));
    };
    const int Own = ComboFindStart(
        Typed, Items()->Count(), [this](int i) { return Utf8ToUtf32(Items()->Strings(i)); }, Exact);
    if (Own != -1) {
        SetItemIndex(Own);
        Complete(Items()->Strings(Own));
        return;
    }
    TStringList* Lookup = G->LookupItems();
    const int Found = ComboFindStart(
        Typed, Lookup->Count(), [Lookup](int i) { return Utf8ToUtf32(Lookup->Strings(i)); }, Exact);
    if (Found != -1) Complete(Lookup->Strings(Found));
}

void TGridCombo::Change() {
    TRZGComboBox::Change();
    TRezUzevirOraz* G = Grid();
    if (G->OnEditChange) G->OnEditChange(G, G->Col(), G->Row(), Text());
}

void TGridCombo::WndProc(TMessage& Message) {
    TRezUzevirOraz* G = Grid();
    if (ComboWheelStep(this, G, Message, [this](int i) { return Items()->Strings(i); })) return;
    TRZGComboBox::WndProc(Message);
    ComboWantSpecialKey(G, Message);
}

void TGridCombo::SizeDropDownWidth() {
    std::vector<int> Widths;
    for (int i = 0; i < Items()->Count(); ++i) Widths.push_back(Grid()->Canvas()->TextWidth(Items()->Strings(i)));
    Perform(CB_SETDROPPEDWIDTH, WPARAM(ComboDropWidth(Width(), Widths, DropDownCount())), 0);
}

void TGridCombo::DoExit() {
    TRezUzevirOraz* G = Grid();
    if (G->LookupHistory() && !Text().empty() && Items()->IndexOf(Text()) == -1) Items()->Add(Text());
    G->HideInplaceEdit();
    TRZGComboBox::DoExit();
}

// ---- TGridUniCombo -----------------------------------------------------------------------------

TGridUniCombo::TGridUniCombo(TComponent* AOwner, TRezUzevirOraz* AGrid) : TGridEditorControl(AOwner, AGrid) {
    SetButtonWidth(16);
}

void TGridUniCombo::KeyDown(Word& Key, TShiftState Shift) {
    TRezUzevirOraz* G = Grid();
    const bool ListMode = Style() == csDropDownList || DroppedDown();
    const bool ToGrid = ComboKeyToGrid(Key, Shift, ListMode);
    FTypingForward = Key != VK_BACK && Key != VK_DELETE;
    if (!ToGrid) {
        TRZGUniComboBox::KeyDown(Key, Shift);
        return;
    }
    if (Key == VK_ESCAPE) {
        const std::u16string Cell = G->GetWideCells(G->RealColIndex(G->Col()), G->Row());
        SetText(Cell);
        const int Index = Items()->IndexOf(Cell);
        if (Index != -1) SetItemIndex(Index);
    }
    G->DoneInplaceEdit(Key, Shift);
    Key = 0;
    TRZGUniComboBox::KeyDown(Key, Shift);
}

void TGridUniCombo::KeyUp(Word& Key, TShiftState Shift) {
    if (Key != VK_RETURN) TRZGUniComboBox::KeyUp(Key, Shift);
    DoChange();
}

void TGridUniCombo::KeyPress(wchar_t& Key) {
    TRezUzevirOraz* G = Grid();
    const int Before = ItemIndex();
    if (Key == 27) Key = 0;
    if (Key == 13 && OnReturnKey) OnReturnKey(this);
    if (Key == 13 || Key == 9) Key = 0;
    TRZGUniComboBox::KeyPress(Key);
    if (ItemIndex() != Before && G->OnComboChange)
        G->OnComboChange(this, G->RealColIndex(G->Col()), G->Row(), ItemIndex(), Utf16ToUtf8(Text()));
}

void TGridUniCombo::DoChange() {
    TRezUzevirOraz* G = Grid();
    if (!FTypingForward || !G->Lookup()) return;
    const std::u32string Whole = Utf8ToUtf32(Utf16ToUtf8(Text()));
    const std::u32string Typed = Whole.substr(0, std::min<std::size_t>(std::max(SelStart(), 0), Whole.size()));
    auto ItemAt = [this](int i) { return Utf8ToUtf32(Utf16ToUtf8(Items()->Strings(i))); };
    const int Own = ComboFindStart(Typed, Items()->Count(), ItemAt, G->LookupCaseSensitive());
    if (Own == -1) return;
    const std::u32string Done = Typed + ItemAt(Own).substr(Typed.size());
    SetItemIndex(Own);
    SetText(Utf8ToUtf16(Utf32ToUtf8(Done)));
    Perform(CB_SETEDITSEL, 0, MAKELPARAM(unsigned(Typed.size()), unsigned(Done.size())));
}

void TGridUniCombo::Change() {
    TRZGUniComboBox::Change();
    TRezUzevirOraz* G = Grid();
    if (G->OnEditChange) G->OnEditChange(G, G->Col(), G->Row(), Utf16ToUtf8(Text()));
}

void TGridUniCombo::WndProc(TMessage& Message) {
    TRezUzevirOraz* G = Grid();
    if (ComboWheelStep(this, G, Message, [this](int i) { return Utf16ToUtf8(Items()->Strings(i)); })) return;
    // A choice from the list, as the window tells itself of it.
    const bool Chosen =
        (Message.Msg == WM_COMMAND || Message.Msg == CN_COMMAND) && HIWORD(Message.WParam) == CBN_SELCHANGE;
    TRZGUniComboBox::WndProc(Message);
    if (Chosen && G->OnComboChange) {
        const int Index = ItemIndex();
        const std::string Item =
            Index >= 0 && Index < Items()->Count() ? Utf16ToUtf8(Items()->Strings(Index)) : std::string();
        G->OnComboChange(G, G->RealColIndex(G->Col()), G->Row(), Index, Item);
    }
    ComboWantSpecialKey(G, Message);
}

void TGridUniCombo::SizeDropDownWidth() {
    std::vector<int> Widths;
    for (int i = 0; i < Items()->Count(); ++i)
        Widths.push_back(Grid()->Canvas()->TextWidth(Utf16ToUtf8(Items()->Strings(i))));
    Perform(CB_SETDROPPEDWIDTH, WPARAM(ComboDropWidth(Width(), Widths, DropDownCount())), 0);
}

void TGridUniCombo::DoExit() {
    TRezUzevirOraz* G = Grid();
    const std::u16string Wide = Text();
    if (G->LookupHistory() && !Wide.empty() && Items()->IndexOf(Wide) == -1) Items()->Add(Wide);
    G->HideInplaceEdit();
    TRZGUniComboBox::DoExit();
}
