// Local ventilation parts step: outdoor hoods and indoor-side parts for the
// local outlets of the house, five places of 150φ and five of 100φ.
#include "Main.h"
#include "Main_PageLabel.h"

#include "ComCtrls.h"
#include "Graphics.h"
#include "LocalParts.h"
#include "Main_GuardedEvent.h"
#include "StdCtrls.h"

namespace {

// TabSheet9Show writes this mark into the colour cell of the indoor rows, and PartsCanEdit keeps
// that cell closed to editing, since only an outdoor part has a colour to choose.
const char* const IndoorMark = "－";

TLabel* PageLabel(TForm1* Form, const std::string& Caption, int Left, int Top, int Width)
{
    return NewPageLabel(Form, Form->TabSheet9, nullptr, Caption, Left, Top, Width);
}

// The drop-down-list style lets nothing be typed, so the combo's text is either empty or one of
// its items, which SeriesCode relies on when it looks the name up.
TComboBox* SeriesCombo(TForm1* Form, const char* Name, int Left, int Top)
{
    auto* combo = new TComboBox(Form);
    combo->SetName(Name);
    combo->SetParent(Form->TabSheet9);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(Left, Top, 240, 20);
    return combo;
}

// The tables go in by position: fan master, hood master, colour master. Changing this order would
// hand the lookups in LocalParts the wrong sheets.
LocalParts::TMasters MastersOf(TForm1& Form)
{
    return {Form.RezUzevirOraz15, Form.RezUzevirOraz18, Form.RezUzevirOraz23};
}

// A number other than 1 or 2 gives null, on which FillLocalPartRow returns without doing anything.
// The grid handlers below pass 1 for the 150φ table and 2 for the 100φ one.
TRezUzevirOraz* PartsTable(TForm1& Form, int Table)
{
    return Table == 1 ? Form.RezUzevirOraz13 : Table == 2 ? Form.RezUzevirOraz14 : nullptr;
}

// Series names into the combo, the chosen name chosen again.
void FillSeriesCombo(TForm1& Form, TComboBox* Combo, int FlagCol)
{
    // The choice has to be read before Clear, which drops the items and the selection with them.
    const int chosen = Combo->ItemIndex();
    const std::string remembered = chosen >= 0 ? Combo->Items()->Strings(chosen) : std::string();
    Combo->Items()->Clear();
    for (const std::string& name : LocalParts::SeriesNames(*Form.RezUzevirOraz17, FlagCol))
        Combo->Items()->Add(name);
    // Looked up by name because the refilled list may hold it at another index. A name no longer
    // offered gives -1, which leaves nothing chosen.
    Combo->SetItemIndex(Combo->Items()->IndexOf(remembered));
}

// Finds the name in column 1 of the series master and returns the code in column 0 of the first
// matching row. No choice or an unknown name gives an empty code.
std::string SeriesCode(TForm1& Form, TComboBox* Combo)
{
    const std::string name = Combo->Text();
    // Without this test an empty name could match a blank cell of column 1, such as the one in the
    // empty last row that ImportMasterSheet leaves.
    if (name.empty())
        return std::string();
    TRezUzevirOraz* series = Form.RezUzevirOraz17;
    const int row = series->Cols(1)->IndexOf(name);
    return row >= 0 ? series->GetCellEx(0, row) : std::string();
}

// "局所① 屋外側": a row of a parts table as messages name it.
std::string PartPlace(TRezUzevirOraz* Parts, int ARow)
{
    // The place name stands only in the outdoor row of each pair, so an indoor row reads it from
    // the row above: row 4 of the 150φ table takes "局所②" from row 3 and gives "局所② 屋内側".
    const bool outdoor = LocalParts::IsOutdoorRow(ARow);
    return Parts->GetCellEx(0, outdoor ? ARow : ARow - 1) + (outdoor ? " 屋外側" : " 屋内側");
}

// Row comes before column here, the reverse of the validate and editor handlers. Within the place
// rows the location and product name can be edited, and the colour on outdoor rows only; 品番 and 金額
// are results of FillLocalPartRow.
void PartsCanEdit(int ARow, int ACol, bool& CanEdit)
{
    const bool place = ARow >= LocalParts::FirstRow && ARow <= LocalParts::LastRow;
    CanEdit = place && (ACol == 1 || ACol == 3 || (ACol == 4 && LocalParts::IsOutdoorRow(ARow)));
}

// TakeListItem goes first and ends the work when it returns false: for a refused text, where it
// also clears Valid, and for a value the cell held already, where Valid stays as it was. Only a
// changed value gets as far as refilling the row. Column 1 has no list and passes through
// untouched.
void PartsValidate(TForm1& Form, int Table, int ACol, int ARow, std::string& Value, bool& Valid)
{
    TRezUzevirOraz* parts = PartsTable(Form, Table);
    if (const std::optional<TForm1::TCellList> list = Form.LocalPartCellList(Table, ACol, ARow))
        if (!Form.TakeListItem(parts, ACol, ARow, *list, PartPlace(parts, ARow), Value, Valid))
            return;
    if (ACol == 3) {
        if (Value.empty()) {
            // Without a product name the colour, 品番 and 金額 have nothing to belong to, so columns 4
            // to 6 are emptied and the row is not filled again.
            for (int c = 4; c <= 6; ++c)
                parts->SetCellEx(c, ARow, "");
            return;
        }
        // A hood that takes its colour from the list starts with the exhaust
        // hoods' colour; a DK-only plan has no exhaust hood to follow.
        if (LocalParts::IsOutdoorRow(ARow) && Form.FPlanTypeFlag != 3) {
            const int hood = LocalParts::FindHood(*Form.RezUzevirOraz18, Value);
            // The row test comes first because a name missing from the hood master gives a
            // negative row, which must not be used to read a cell.
            if (hood >= 0 && Form.RezUzevirOraz18->GetCellEx(7, hood) == "3")
                parts->SetCellEx(4, ARow, Form.ComboBox8 ? Form.ComboBox8->Text() : std::string());
        }
        // The fill reads name and colour back from the table, so the colour set just above has to
        // be in its cell by now.
        Form.FillLocalPartRow(Table, ACol, ARow);
    } else if (ACol == 4) {
        Form.FillLocalPartRow(Table, ACol, ARow);
        // The row's rules may put another colour in than the one picked.
        Value = parts->GetCellEx(4, ARow);
    }
}

}  // namespace

// ---- The page ----------------------------------------------------------------------------

void TForm1::BuildLocalPartsPage()
{
    PageLabel(this, "■局所換気部材を選択してください。(台所レンジフードファンや浴室換気扇の屋外フード等)", 16, 8, 700);
    PageLabel(this, "・※印の付いた屋外フードは、フード本体に挿入式ダンパーを組み合わせるタイプです。", 16, 392, 700);
    PageLabel(this, "・150φの場合、排気ファンは選択できません。", 16, 410, 700);
    PageLabel(this, "・[受20]・・・受注納期20日", 16, 428, 700);
    PageLabel(this, "・フィルター、後付網は組み合わせ可能な本体をご確認の上、選択してください。", 16, 446, 700);
    PageLabel(this, "使用する【150φ】屋外側フードシリーズ", 16, 72, 300);
    PageLabel(this, "使用する【100φ】屋外側フードシリーズ", 512, 72, 300);
    ComboBox11 = SeriesCombo(this, "ComboBox11", 16, 92);
    ComboBox12 = SeriesCombo(this, "ComboBox12", 512, 92);
    // The combo is refilled each time it drops down, but its series code is stored only when it is
    // left; the hood lists in the table below follow that stored code.
    ComboBox11->OnDropDown = Guarded(&TForm1::ComboBox11DropDown);
    ComboBox11->OnExit = Guarded(&TForm1::ComboBox11Exit);
    ComboBox12->OnDropDown = Guarded(&TForm1::ComboBox12DropDown);
    ComboBox12->OnExit = Guarded(&TForm1::ComboBox12Exit);

    const char* const places150[] = {"局所①", "局所②", "局所③", "局所④", "局所⑤"};
    const char* const places100[] = {"局所⑥", "局所⑦", "局所⑧", "局所⑨", "局所⑩"};
    const int widths[] = {45, 70, 45, 120, 55, 95, 50};
    for (TRezUzevirOraz* parts : {RezUzevirOraz13, RezUzevirOraz14}) {
        const bool wide = parts == RezUzevirOraz13;
        // The fourth heading is blank because TabSheet9Show merges it into "品名", which then spans
        // the side label in column 2 and the product name in column 3.
        const char* const headers[] = {wide ? "150Φ" : "100Φ", "設置場所", "品名", "", "カラー", "品番", "金額"};
        for (int c = 0; c < 7; ++c) {
            parts->SetCellEx(c, 0, headers[c]);
            parts->SetColWidths(c, widths[c]);
        }
        // Each place takes two rows, outdoor then indoor, so the five names go into rows 1, 3, 5,
        // 7 and 9.
        for (int k = 0; k < 5; ++k)
            parts->SetCellEx(0, 1 + 2 * k, (wide ? places150 : places100)[k]);
    }
    RezUzevirOraz13->MouseActions()->SetDirectComboDrop(true);   // the list opens with the editor
    RezUzevirOraz13->OnGetEditorType = GuardedEvent(this, &TForm1::RezUzevirOraz13GetEditorType);
    RezUzevirOraz13->OnCanEditCell = GuardedEvent(this, &TForm1::RezUzevirOraz13CanEditCell);
    RezUzevirOraz13->OnCellValidate = GuardedEvent(this, &TForm1::RezUzevirOraz13CellValidate);
    RezUzevirOraz13->OnGetFloatFormat = GuardedEvent(this, &TForm1::RezUzevirOraz13GetFloatFormat);
    RezUzevirOraz13->OnSetEditText = GuardedEvent(this, &TForm1::RezUzevirOraz13SetEditText);
    RezUzevirOraz13->OnComboCloseUp = GuardedEvent(this, &TForm1::RezUzevirOraz13ComboCloseUp);
    RezUzevirOraz13->OnCellChanging = GuardedEvent(this, &TForm1::RezUzevirOraz13CellChanging);
    RezUzevirOraz14->MouseActions()->SetDirectComboDrop(true);   // the list opens with the editor
    RezUzevirOraz14->OnGetEditorType = GuardedEvent(this, &TForm1::RezUzevirOraz14GetEditorType);
    RezUzevirOraz14->OnCanEditCell = GuardedEvent(this, &TForm1::RezUzevirOraz14CanEditCell);
    RezUzevirOraz14->OnCellValidate = GuardedEvent(this, &TForm1::RezUzevirOraz14CellValidate);
    RezUzevirOraz14->OnGetFloatFormat = GuardedEvent(this, &TForm1::RezUzevirOraz14GetFloatFormat);
    RezUzevirOraz14->OnSetEditText = GuardedEvent(this, &TForm1::RezUzevirOraz14SetEditText);
    RezUzevirOraz14->OnComboCloseUp = GuardedEvent(this, &TForm1::RezUzevirOraz14ComboCloseUp);
    RezUzevirOraz14->OnCellChanging = GuardedEvent(this, &TForm1::RezUzevirOraz14CellChanging);

    Button17 = new TButton(this);
    Button17->SetName("Button17");
    Button17->SetParent(TabSheet9);
    Button17->SetCaption("見積作成");
    Button17->SetBounds(880, 520, 89, 25);
    Button17->OnClick = Guarded(&TForm1::Button17Click);

    TabSheet9->OnShow = Guarded(&TForm1::TabSheet9Show);
}

// A fresh start empties the choices and both tables; otherwise the page is shown again with what
// was entered before.
void TForm1::InitLocalPartsStep(bool fresh)
{
    if (fresh) {
        ComboBox11->SetItemIndex(-1);
        ComboBox12->SetItemIndex(-1);
        // The hood lists follow the emptied series combos.
        FHoodSeries150Code.clear();
        FHoodSeries100Code.clear();
        for (TRezUzevirOraz* parts : {RezUzevirOraz13, RezUzevirOraz14}) {
            // Clearing from column 1, row 1 spares the headings and place names, which are written
            // when the page is built.
            ClearTableFrom(parts, 1, 1);
            // Comes after the clearing, which would wipe it. Starting at 2 in steps of 2 touches
            // the indoor rows only.
            for (int r = 2; r <= LocalParts::LastRow; r += 2)
                parts->SetCellEx(4, r, "-");
        }
        FCurrentStep = 8;
    }
    ShowStepPage(TabSheet9);
}

void TForm1::TabSheet9Show(TObject*)
{
    // Pages hand the active page on while the window is destroyed; the
    // tables may be gone by then.
    if (ComponentState().Contains(csDestroying))
        return;
    for (TRezUzevirOraz* parts : {RezUzevirOraz13, RezUzevirOraz14}) {
        // The arguments are column, row, columns spanned and rows spanned: this joins two heading
        // cells side by side, while those in the loop join a place's two rows.
        parts->MergeCells(2, 0, 2, 1);
        for (int r = 1; r <= LocalParts::LastRow; r += 2) {
            parts->MergeCells(0, r, 1, 2);
            parts->MergeCells(1, r, 1, 2);
            // These labels lie inside the area InitLocalPartsStep clears, so they are written anew
            // at every show.
            parts->SetCellEx(2, r, "屋外側");
            parts->SetCellEx(2, r + 1, "屋内側");
            parts->SetCellEx(4, r + 1, IndoorMark);
        }
    }
}

// ---- Hood series ---------------------------------------------------------------------

void TForm1::ComboBox11DropDown(TObject*) { FillSeriesCombo(*this, ComboBox11, 6); }
// The flag column of the series master decides which names are offered: 5 for 100φ, 6 for 150φ.
void TForm1::ComboBox12DropDown(TObject*) { FillSeriesCombo(*this, ComboBox12, 5); }
// Leaving the combo with nothing chosen stores an empty code.
void TForm1::ComboBox11Exit(TObject*) { FHoodSeries150Code = SeriesCode(*this, ComboBox11); }
void TForm1::ComboBox12Exit(TObject*) { FHoodSeries100Code = SeriesCode(*this, ComboBox12); }

// ---- The two tables --------------------------------------------------------------------

std::optional<TForm1::TCellList> TForm1::LocalPartCellList(int Table, int ACol, int ARow)
{
    TCellList list;
    // The same list serves the editor, which offers it, and PartsValidate, which checks against
    // it, so the two cannot drift apart. A name cell outside the outdoor and indoor rows falls
    // through to no list.
    if (ACol == 3 && (LocalParts::IsOutdoorRow(ARow) || LocalParts::IsIndoorRow(ARow))) {
        list.Column = "品名";
        if (LocalParts::IsOutdoorRow(ARow))
            list.Items = LocalParts::HoodNames(*RezUzevirOraz18, Table == 1 ? FHoodSeries150Code : FHoodSeries100Code);
        else
            list.Items = LocalParts::IndoorNames(*RezUzevirOraz15, Table == 1 ? 19 : 18);
    } else if (ACol == 4) {
        list.Column = "カラー";
        // The colours depend on the product named in the same row, so the list is built from
        // column 3 at the moment it is asked for.
        list.Items = LocalParts::ColourItems(MastersOf(*this), PartsTable(*this, Table)->GetCellEx(3, ARow));
    } else {
        // No list means that the editor type stays as the grid passed it in and the value is not
        // checked against items.
        return std::nullopt;
    }
    return list;
}

// The editors of both tables; Table 1 is 150φ, 2 100φ.
void TForm1::LocalPartsEditorType(int Table, int ACol, int ARow, TEditorType& AEditor)
{
    const std::optional<TCellList> list = LocalPartCellList(Table, ACol, ARow);
    if (!list)
        return;
    TRezUzevirOraz* parts = PartsTable(*this, Table);
    // Product names open in a combo that also takes typed text, which TakeListItem matches or
    // refuses afterwards; colours can only be picked.
    if (ACol == 3) {
        OfferList(parts, ACol, list, AEditor);
    } else {
        AEditor = edComboList;
        // The items of the cell edited before would otherwise stay in the table's combo. OfferList
        // needs no such call, as PrepareCellCombo clears them itself.
        parts->ClearComboString();
        for (const std::string& item : list->Items)
            parts->AddComboString(item);
    }
}

void TForm1::RezUzevirOraz13GetEditorType(TObject*, int ACol, int ARow, TEditorType& AEditor)
{
    LocalPartsEditorType(1, ACol, ARow, AEditor);
}

void TForm1::RezUzevirOraz14GetEditorType(TObject*, int ACol, int ARow, TEditorType& AEditor)
{
    LocalPartsEditorType(2, ACol, ARow, AEditor);
}

void TForm1::RezUzevirOraz13CanEditCell(TObject*, int ARow, int ACol, bool& CanEdit) { PartsCanEdit(ARow, ACol, CanEdit); }
void TForm1::RezUzevirOraz14CanEditCell(TObject*, int ARow, int ACol, bool& CanEdit) { PartsCanEdit(ARow, ACol, CanEdit); }

void TForm1::RezUzevirOraz13CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    PartsValidate(*this, 1, ACol, ARow, Value, Valid);
}

void TForm1::RezUzevirOraz14CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    PartsValidate(*this, 2, ACol, ARow, Value, Valid);
}

// Only the price column gets a format; for other columns the text passed in is left alone.
void TForm1::RezUzevirOraz13GetFloatFormat(TObject*, int ACol, int, bool&, std::string& FloatFormat)
{
    if (ACol == 6)
        FloatFormat = "%.n";
}

void TForm1::RezUzevirOraz14GetFloatFormat(TObject*, int ACol, int, bool&, std::string& FloatFormat)
{
    if (ACol == 6)
        FloatFormat = "%.n";
}

void TForm1::RezUzevirOraz13SetEditText(TObject*, int, int, const std::string&) {}
void TForm1::RezUzevirOraz14SetEditText(TObject*, int, int, const std::string&) {}
void TForm1::RezUzevirOraz13ComboCloseUp(TObject*, int, int) {}
void TForm1::RezUzevirOraz14ComboCloseUp(TObject*, int, int) {}
void TForm1::RezUzevirOraz13CellChanging(TObject*, int, int, int, int, bool&) {}
void TForm1::RezUzevirOraz14CellChanging(TObject*, int, int, int, int, bool&) {}

// Works from the name and colour standing in the row's cells; the column argument is ignored.
// PartsValidate calls it after either of them changes.
void TForm1::FillLocalPartRow(int table, int, int row)
{
    TRezUzevirOraz* parts = PartsTable(*this, table);
    if (!parts || row < LocalParts::FirstRow || row > LocalParts::LastRow)
        return;
    const LocalParts::TFilledRow filled =
        LocalParts::FillRow(MastersOf(*this), row, parts->GetCellEx(3, row), parts->GetCellEx(4, row));
    // FillRow may answer with another colour than the one it was given, and it is written back on
    // outdoor rows only, so the mark in an indoor row's colour cell is not overwritten.
    if (LocalParts::IsOutdoorRow(row))
        parts->SetCellEx(4, row, filled.Colour);
    parts->SetCellEx(5, row, filled.Code);
    parts->SetCellEx(6, row, filled.Price);
}
