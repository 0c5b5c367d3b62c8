// The list cells of the step tables: the in-place combo each opens with, and
// the one check of what such a cell takes.
#include "Main.h"

#include <algorithm>

#include "ComCtrls.h"
#include "Graphics.h"
#include "StdCtrls.h"

void TForm1::PrepareCellCombo(TRezUzevirOraz* Table, int ACol, const std::vector<std::string>& Items, int& Width,
                              int& ListWidth)
{
    Table->ClearComboString();
    TBitmapCanvas canvas(1, 1);
    canvas.Font()->Assign(*Font());
    int widest = 0;
    for (const std::string& item : Items) {
        Table->AddComboString(item);
        widest = std::max(widest, canvas.TextWidth(item));
    }
    // Hidden columns before ACol do not shift whose width it takes.
    Width = Table->GetAllColWidths(ACol);
    ListWidth = widest + 6;
    Table->GridCombo()->SetWidth(Width);
    Table->GridCombo()->Perform(CB_SETDROPPEDWIDTH, WPARAM(ListWidth), 0);
}

void TForm1::OfferList(TRezUzevirOraz* Table, int ACol, const std::optional<TCellList>& List, TEditorType& AEditor)
{
    if (!List)
        return;
    AEditor = edComboEdit;
    PrepareCellCombo(Table, ACol, List->Items);
}

bool TForm1::TakeListItem(TRezUzevirOraz* Table, int ACol, int ARow, const TCellList& List, const std::string& Place,
                          std::string& Value, bool& Valid)
{
    const std::vector<std::string>& items = List.Items;
    // An item as it stands; blanks alone empty the cell; else the text as the
    // pages read every typed value.
    const std::string typed = TypedValue(Value);
    // Blanks over a blank cell, in whatever form, are the blank item it
    // holds: nothing to take, ask or recompute.
    std::string before;
    if (typed.empty() && Table->TextBeforeEdit(ACol, ARow, before) && TypedValue(before).empty()) {
        Value = before;
        if (Table->GetCellEx(ACol, ARow) != before)
            Table->SetCellEx(ACol, ARow, before);
        return false;
    }
    auto item = std::find(items.begin(), items.end(), Value);
    if (item == items.end() && !typed.empty())
        item = std::find_if(items.begin(), items.end(), [&](const std::string& i) { return TypedValue(i) == typed; });
    if (item == items.end() && !typed.empty()) {
        const std::string why = List.WhyNot ? List.WhyNot(typed) : std::string();
        const std::string where = Place + "の" + List.Column;
        Application->MessageBox(why.empty() ? where + "は一覧から選択してください。"
                                            : where + "に「" + typed + "」は入力できません。\n" + why,
                                "エラー", MB_OK | MB_ICONSTOP);
        Valid = false;
        return false;
    }
    const std::string taken = item != items.end() ? *item : std::string();
    const bool read = taken != Value;
    if (read) {
        // The page's rules read the cell while the value is validated.
        Value = taken;
        Table->SetCellEx(ACol, ARow, Value);
    }
    // The item the cell held already: nothing to redesign or recompute.
    if (HeldBeforeEdit(Table, ACol, ARow, taken))
        return false;
    // Read from other text, the item does what choosing it in the list does.
    const auto offered = std::find(items.begin(), items.end(), taken);
    if (read && offered != items.end() && Table->OnComboChange)
        Table->OnComboChange(Table, ACol, ARow, static_cast<int>(offered - items.begin()), taken);
    return true;
}

bool TForm1::HeldBeforeEdit(TRezUzevirOraz* Table, int ACol, int ARow, const std::string& Value)
{
    std::string before;
    return Table->TextBeforeEdit(ACol, ARow, before) && before == Value;
}

std::string TForm1::RoomPlace(TRezUzevirOraz* Table, int FloorCol, int ARow)
{
    return Table->GetCellEx(FloorCol, ARow) + " " + Table->GetCellEx(FloorCol + 1, ARow);
}
