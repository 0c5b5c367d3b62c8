// The house page: its controls, the show handler, and the room table's
// editors, edit permission, display format and Enter key.
#include <algorithm>
#include <iterator>

#include "ComCtrls.h"
#include "Graphics.h"
#include "Main.h"
#include "Main_RoomTable.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "SysUtils.h"

using namespace room_table;

namespace {

// FloorColumn accepts exactly these texts, and the heights table has its columns in the same
// order. A change here has to be made there as well.
const char* const Floors[] = {"1階", "2階", "3階"};
// The order is fixed by the code that reads the table: columns 0 to 4 are addressed by plain
// numbers. The line breaks in the last headers are why row 0 is made 50 high.
const char* const RoomHeaders[Columns] = {
    "階", "居室名", "天井高(m)", "床面積(m2)", "容積(m3)", "換気対象範囲\n(○)", "居室\n(○)",
    "同時給排【DK】\n熱交換【DKNK】\n(○)"};
const int RoomWidths[Columns] = {64, 104, 80, 80, 80, 86, 82, 93};
// The column widths add up to 669, which leaves 22 spare. Without the range (86) and DK (93)
// columns 490 remain, and the narrower width below leaves 20.
constexpr int RoomTableWidth = 691;
constexpr int DkOnlyTableWidth = 510;
// The same value as case 3 in Button2Click and the PlanType == 3 tests of the room checks; they
// must agree.
constexpr int DkOnlyPlan = 3;

// The button belongs to Owner, which frees it. Click is bound as given, so callers pass a handler
// already wrapped by Guarded.
TButton* NewButton(TForm1* Owner, TWinControl* Parent, const char* Name, const char* Caption, TRect Bounds,
                   TNotifyEvent Click)
{
    auto* b = new TButton(Owner);
    b->SetName(Name);
    b->SetParent(Parent);
    b->SetCaption(Caption);
    b->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
    b->OnClick = std::move(Click);
    return b;
}

}  // namespace

// Needs the tables, PopupMenu1 and D1 to exist already, and the room table to be placed, because
// the buttons are positioned from its bounds.
void TForm1::BuildHousePage()
{
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    rooms->SetColCount(Columns);
    rooms->SetRowCount(RoomRows);
    rooms->SetFixedCols(0);
    rooms->SetFixedRows(1);
    rooms->SetRowHeights(0, 50);
    for (int c = 0; c < Columns; ++c) {
        rooms->SetColWidths(c, RoomWidths[c]);
        rooms->SetCellEx(c, 0, RoomHeaders[c]);
    }
    rooms->SetWidth(RoomTableWidth);
    rooms->SetOptions(rooms->Options() + TGridOptions{goEditing});
    rooms->SetPopupMenu(PopupMenu1);
    // Events the table raises run under the exception display as the
    // window's other handlers do.
    const auto guard = [this](auto&& Body) {
        try {
            Body();
        } catch (...) {
            Application->HandleException(this);
        }
    };
    // This event passes the row before the column, the reverse of the other cell events below. The
    // guard is captured by copy because the handlers outlive this function; only the inner lambda,
    // which runs at once, may capture by reference.
    rooms->OnCanEditCell = [this, guard](TObject* S, int R, int C, bool& E) {
        guard([&] { RezUzevirOraz3CanEditCell(S, R, C, E); });
    };
    rooms->MouseActions()->SetDirectComboDrop(true);   // the list opens with the editor
    rooms->OnGetEditorType = [this, guard](TObject* S, int C, int R, TEditorType& E) {
        guard([&] { RezUzevirOraz3GetEditorType(S, C, R, E); });
    };
    rooms->OnCellValidate = [this, guard](TObject* S, int C, int R, std::string& V, bool& Ok) {
        guard([&] { RezUzevirOraz3CellValidate(S, C, R, V, Ok); });
    };
    rooms->OnGetFloatFormat = [this, guard](TObject* S, int C, int R, bool& F, std::string& Fmt) {
        guard([&] { RezUzevirOraz3GetFloatFormat(S, C, R, F, Fmt); });
    };
    rooms->OnKeyPress = [this, guard](TObject* S, wchar_t& K) { guard([&] { RezUzevirOraz3KeyPress(S, K); }); };
    D1->OnClick = Guarded(&TForm1::D1Click);

    TRezUzevirOraz* heights = RezUzevirOraz2;
    const char* const heightHeaders[] = {"各階天井高(m)", "1階", "2階", "3階"};
    for (int c = 0; c < 4; ++c) {
        heights->SetColWidths(c, c == 0 ? 110 : 80);
        heights->SetCellEx(c, 0, heightHeaders[c]);
    }
    heights->SetOptions(heights->Options() + TGridOptions{goEditing});
    heights->OnCellValidate = [this, guard](TObject* S, int C, int R, std::string& V, bool& Ok) {
        guard([&] { RezUzevirOraz2CellValidate(S, C, R, V, Ok); });
    };

    RezUzevirOraz24->SetVisible(false);
    // Kept at the same number of rows as the room table.
    RezUzevirOraz24->SetRowCount(RoomRows);

    // Measured from the full table width, so the buttons stay put when TabSheet2Show narrows the
    // table. With the table at 16, 80 and 480 high, left is 731 and the 次へ button ends at 560.
    const int left = rooms->Left() + RoomTableWidth + 24, top = rooms->Top();
    Button19 = NewButton(this, TabSheet2, "Button19", "保存", Rect(left, top, left + 120, top + 25),
                         Guarded(&TForm1::Button19Click));
    Button20 = NewButton(this, TabSheet2, "Button20", "開く", Rect(left, top + 35, left + 120, top + 60),
                         Guarded(&TForm1::Button20Click));
    Button21 = NewButton(this, TabSheet2, "Button21", "住宅情報初期化", Rect(left, top + 95, left + 120, top + 120),
                         Guarded(&TForm1::Button21Click));
    const int bottom = top + rooms->Height();
    Button2 = NewButton(this, TabSheet2, "Button2", "次へ", Rect(left, bottom - 25, left + 120, bottom),
                        Guarded(&TForm1::Button2Click));
    TabSheet2->OnShow = Guarded(&TForm1::TabSheet2Show);
}

void TForm1::TabSheet2Show(TObject*)
{
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    // SetFocus raises an exception on a control that cannot take the focus, which would skip the
    // column setup below.
    if (rooms->CanFocus())
        rooms->SetFocus();
    // The plan type may differ from the last time the page was shown, so both branches set columns
    // and width in full. In the DK-only plan the habitable mark stands in for the two hidden ones
    // when volumes are summed.
    if (FPlanTypeFlag == DkOnlyPlan) {
        rooms->HideColumn(RangeCol);
        rooms->HideColumn(DkCol);
        rooms->SetWidth(DkOnlyTableWidth);
    } else {
        rooms->UnHideColumn(RangeCol);
        rooms->UnHideColumn(DkCol);
        rooms->SetWidth(RoomTableWidth);
    }
    // Comes last, so that a master that cannot be read still leaves the page laid out; Guarded
    // displays the error.
    ReloadRoomMaster();
}

void TForm1::ReloadRoomMaster()
{
    // Loaded beside the table first: the sheet loading writes only the cells
    // it finds, so loading over the old table would keep blanked names, and a
    // failure must leave the old master and names standing.
    TRezUzevirOraz* master = RezUzevirOraz20;
    TRezUzevirOraz scratch(nullptr);
    // A grid needs at least one column and row beyond its fixed ones, hence the + 1. The counts
    // are set before the fixed counts for the same reason.
    scratch.SetColCount(std::max(master->ColCount(), master->FixedCols() + 1));
    scratch.SetRowCount(std::max(master->RowCount(), master->FixedRows() + 1));
    scratch.SetFixedCols(master->FixedCols());
    scratch.SetFixedRows(master->FixedRows());
    scratch.LoadFromXLSSheet(FMasterDirectory, "居室マスタ");

    // Reached only after a successful load, since a failed one leaves by exception above.
    master->Clear();
    master->SetColCount(scratch.ColCount());
    master->SetRowCount(scratch.RowCount());
    for (int r = 0; r < scratch.RowCount(); ++r)
        for (int c = 0; c < scratch.ColCount(); ++c)
            master->SetCellEx(c, r, scratch.GetCellEx(c, r));

    FRoomNameList.Clear();
    // The list ends at the first empty name and takes only rows marked in column 4.
    // FindRoomInMaster searches every row, so an unmarked room is not offered but is still
    // accepted when typed.
    for (int r = 1; r < master->RowCount() && !master->GetCellEx(0, r).empty(); ++r)
        if (master->GetCellEx(4, r) == Flag)
            FRoomNameList.Add(master->GetCellEx(0, r));
}

std::vector<std::string> TForm1::RoomNameChoices(int Row)
{
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    std::string floor = rooms->GetCellEx(0, Row);
    // Follows the default that cell validation will apply when the name is entered. For row 1 this
    // reads the header text, which equals no floor, so no name is held back.
    if (floor.empty() && Row > 0)
        floor = rooms->GetCellEx(0, Row - 1);
    // The row's present name comes first, because the search below finds it in this very row and
    // would leave it out. On a new row this entry is empty.
    std::vector<std::string> items{rooms->GetCellEx(1, Row)};
    for (int i = 0; i < FRoomNameList.Count(); ++i) {
        const std::string name = FRoomNameList.Strings(i);
        bool used = false;
        // A name is taken only once per floor: with 寝室 on 2階, another 2階 row is not offered it,
        // but a 1階 row is.
        for (int r = 1; r < rooms->RowCount() && !used; ++r)
            used = rooms->GetCellEx(0, r) == floor && rooms->GetCellEx(1, r) == name;
        if (!used)
            items.push_back(name);
    }
    return items;
}

void TForm1::RezUzevirOraz3GetEditorType(TObject*, int ACol, int ARow, TEditorType& AEditor)
{
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    std::vector<std::string> items;
    if (ACol == 0)
        items.assign(std::begin(Floors), std::end(Floors));
    else if (ACol == 1)
        items = RoomNameChoices(ARow);
    else if (ACol == RangeCol || ACol == HabitableCol || ACol == DkCol)
        items = {Flag, " "};
    else
        return;
    // Only the list columns get here; the measures return earlier with the editor type unchanged.
    // In the mark columns the blank choice is a space, which counts as no mark because the code
    // compares with Flag.
    AEditor = edComboEdit;
    PrepareCellCombo(rooms, ACol, items, FRoomComboWidth, FRoomComboListWidth);
}

void TForm1::RezUzevirOraz3CanEditCell(TObject*, int ARow, int ACol, bool& CanEdit)
{
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    // The volume is always computed from height and area, so it cannot be typed.
    if (ARow < 1 || ACol == 4) {
        CanEdit = false;
        return;
    }
    // The header texts make row 1 editable.
    bool above = false;
    // A row opens once one of the first five cells above it is filled, which makes the table fill
    // from the top: row 5 stays closed while row 4 is blank.
    for (int c = 0; c <= 4 && !above; ++c)
        above = !rooms->GetCellEx(c, ARow - 1).empty();
    CanEdit = above;
}

void TForm1::RezUzevirOraz3GetFloatFormat(TObject*, int ACol, int, bool&, std::string& FloatFormat)
{
    // Measures show two decimals, so 2.4 appears as 2.40; the volume has its own format.
    FloatFormat = ACol == 4 ? VolumeFormat : "%.2f";
}

void TForm1::RezUzevirOraz3KeyPress(TObject*, wchar_t& Key)
{
    if (Key != 13)
        return;
    // Navigation only, at any step: the current step stays, so that the next
    // edit after a later step still asks the redesign question.
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    rooms->SetEditorMode(true);
    if (rooms->Row() < rooms->RowCount() - 1) {
        rooms->SetRow(rooms->Row() + 1);
        return;
    }
    // From the last row Enter goes to row 1 of the next column. After the last column it returns
    // to column 1, passing over the floor column.
    rooms->SetCol(rooms->Col() >= rooms->ColCount() - 1 ? 1 : rooms->Col() + 1);
    rooms->SetRow(1);
    // The key is swallowed only on this wrap; a plain step down returns above and leaves it to the
    // table.
    Key = 0;
}
