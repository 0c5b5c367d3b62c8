// The duct step: the rooms that get a duct exhaust, their ducts, the hood
// for all of them, each row's airflow through the calculator workbook, and
// its "次へ".
#include <algorithm>
#include <memory>

#include "Graphics.h"

#include "Artwork.h"
#include "CalculationNow.h"
#include "ComCtrls.h"
#include "DuctCalc.h"
#include "ExtCtrls.h"
#include "Main.h"
#include "LeadingNumber.h"
#include "Main_PageLabel.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace {

// The form is passed as owner and Parent as the window the control sits in, so nothing here has to
// delete the result. T needs a constructor taking the form, plus SetName, SetParent and SetBounds.
template <class T>
T* Control(TForm1* Form, TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height)
{
    auto* c = new T(Form);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}

TLabel* DuctLabel(TForm1* Form, TWinControl* Parent, const char* Name, const std::string& Text, int Left, int Top,
                  int Width)
{
    return NewPageLabel(Form, Parent, Name, Text, Left, Top, Width);
}

// Returns the first data row whose cell equals Text exactly, or 0 when there is none. Row 0 is
// left out of the search, so callers can test the result as a flag. An empty Text would match the
// first blank cell, which is why the hood lookups test for empty text before calling.
int FindRow(TRezUzevirOraz* Table, int Col, const std::string& Text)
{
    for (int r = 1; r < Table->RowCount(); r++)
        if (Table->GetCellEx(Col, r) == Text)
            return r;
    return 0;
}

}  // namespace

// Creates the page's controls, then wires their events. Handlers with the plain sender signature
// go through Guarded, while the table's events carry extra and by-reference parameters and get the
// local guard instead.
void TForm1::BuildDuctPage()
{
    TTabSheet* page = TabSheet5;
    Label16 = DuctLabel(this, page, "Label16", "ダクトを設置する居室の行にダクト長・エルボ数を入力し、", 16, 8, 600);
    Label18 = DuctLabel(this, page, "Label18", "排気ファン機種・円管の曲管・ダクト内壁を選択してください。", 16, 28, 600);
    // The bend the r/D column's header asks the user to look at.
    Image1 = Control<TImage>(this, page, "Image1", 640, 4, 160, 110);
    Image1->SetTransparent(true);
    DrawBendPicture(*Image1->Picture()->Bitmap());
    Label20 = DuctLabel(this, page, "Label20", "使用したいフード", 16, 86, 120);
    ComboBox6 = Control<TComboBox>(this, page, "ComboBox6", 140, 82, 240, 24);
    ComboBox6->SetStyle(csDropDownList);
    Label47 = DuctLabel(this, page, "Label47", "使用するダクト径", 400, 86, 120);
    // The diameter box stays hidden, but its ItemIndex is still read by PrepareDuctPressureLoss
    // and recorded by Button6Click, so InitDuctStep must keep it on a valid entry.
    Label47->SetVisible(false);
    ComboBox13 = Control<TComboBox>(this, page, "ComboBox13", 520, 82, 100, 24);
    ComboBox13->SetStyle(csDropDownList);
    ComboBox13->Items()->Add("100φ");
    ComboBox13->SetVisible(false);
    Button5 = Control<TButton>(this, page, "Button5", 700, 570, 140, 25);
    Button5->SetCaption("圧力損失計算表");
    Button5->SetEnabled(false);
    Button6 = Control<TButton>(this, page, "Button6", 880, 570, 89, 25);
    Button6->SetCaption("次へ");
    // This label belongs to the next page, TabSheet6. It starts hidden and Button6Click shows it
    // together with the table of copied duct rows once at least one row counts.
    Label27 = DuctLabel(this, TabSheet6, "Label27", "ダクト設置室", 16, 468, 120);
    Label27->SetVisible(false);

    page->OnShow = Guarded(&TForm1::TabSheet5Show);
    ComboBox6->OnDropDown = Guarded(&TForm1::ComboBox6DropDown);
    ComboBox6->OnClick = Guarded(&TForm1::ComboBox6Click);
    ComboBox6->OnChange = Guarded(&TForm1::ComboBox6Change);
    ComboBox6->OnExit = Guarded(&TForm1::ComboBox6Exit);
    ComboBox13->OnClick = Guarded(&TForm1::ComboBox13Click);
    Button5->OnClick = Guarded(&TForm1::Button5Click);
    Button6->OnClick = Guarded(&TForm1::Button6Click);

    // Table events under the application's exception display.
    TRezUzevirOraz* duct = RezUzevirOraz8;
    // Each handler captures its own copy of guard, because this local is gone when the events
    // fire. If a body throws, the reference parameters keep whatever it had written up to then.
    auto guard = [this](auto&& Body) {
        try {
            Body();
        } catch (...) {
            Application->HandleException(this);
        }
    };
    // Mind the argument order: OnCanEditCell and OnClickCell pass row before column, while the
    // editor, validation and check box events pass column before row. Both are plain ints, so a
    // swap would compile unnoticed.
    duct->OnCanEditCell = [this, guard](TObject* S, int R, int C, bool& E) {
        guard([&] { RezUzevirOraz8CanEditCell(S, R, C, E); });
    };
    duct->MouseActions()->SetDirectComboDrop(true);   // the list opens with the editor
    duct->OnGetEditorType = [this, guard](TObject* S, int C, int R, TEditorType& E) {
        guard([&] { RezUzevirOraz8GetEditorType(S, C, R, E); });
    };
    duct->OnCellValidate = [this, guard](TObject* S, int C, int R, std::string& V, bool& Ok) {
        guard([&] { RezUzevirOraz8CellValidate(S, C, R, V, Ok); });
    };
    duct->OnCheckBoxClick = [this, guard](TObject* S, int C, int R, bool State) {
        guard([&] { RezUzevirOraz8CheckBoxClick(S, C, R, State); });
    };
    duct->OnClickCell = [this, guard](TObject* S, int R, int C) { guard([&] { RezUzevirOraz8ClickCell(S, R, C); }); };
    duct->OnKeyPress = [this, guard](TObject* S, wchar_t& K) { guard([&] { RezUzevirOraz8KeyPress(S, K); }); };
    // Bound and empty, as on the form.
    duct->OnComboCloseUp = [](TObject*, int, int) {};
    duct->SetOptions(duct->Options() + TGridOptions{goEditing});
    // The position in this list is the column number that the handlers, RowCells and
    // PrepareDuctPressureLoss use as a literal. Moving a column means changing all of them.
    const char* const headers[] = {"設計", "階", "居室名", "ダクト長(m)", "エルボ数", "排気ファン機種",
                                   "円管の曲管(r/D)\n(上図を参照ください)",
                                   "ダクト内壁\n(使用するダクト管を選択してください)", "換気量"};
    for (int c = 0; c < 9; c++) duct->SetCellEx(c, 0, headers[c]);
}

// Looks the chosen hood name up in column 3 of the hood table and keeps the code from column 0. No
// choice or an unknown name gives an empty code, so a previous hood's code does not linger.
void TForm1::TakeDuctHoodCode()
{
    const int hood = ComboBox6->Text().empty() ? 0 : FindRow(RezUzevirOraz18, 3, ComboBox6->Text());
    FDuctHoodCode = hood ? RezUzevirOraz18->GetCellEx(0, hood) : std::string();
}

// Turns one table row and the two combo boxes into the member fields of the pressure loss
// calculation. The fields hold one row at a time, so RecalcDuctRow calls this right before
// CalcDuctAirflow for the same row.
void TForm1::PrepareDuctPressureLoss(int Row)
{
    TRezUzevirOraz* duct = RezUzevirOraz8;
    const int fan = FindRow(RezUzevirOraz15, 2, duct->GetCellEx(5, Row));
    FDuctFanCode = fan ? RezUzevirOraz15->GetCellEx(0, fan) : std::string();

    const int index = ComboBox13->ItemIndex();
    const int hood = ComboBox6->Text().empty() ? 0 : FindRow(RezUzevirOraz18, 3, ComboBox6->Text());
    std::string hoodLoss, wall;
    if (hood)
        hoodLoss = RezUzevirOraz18->GetCellEx(index == 1 ? 10 : 8, hood);
    const int wallRow = FindRow(RezUzevirOraz22, 1, duct->GetCellEx(7, Row));
    if (wallRow)
        wall = RezUzevirOraz22->GetCellEx(2, wallRow);
    // A null pointer tells MakeDuctInputs that no hood or wall row was found, which an empty
    // string could not distinguish from a row whose cell is blank.
    const ductcalc::TDuctInputs in =
        ductcalc::MakeDuctInputs(duct->GetCellEx(3, Row), duct->GetCellEx(4, Row), duct->GetCellEx(6, Row),
                                 hood ? &hoodLoss : nullptr, wallRow ? &wall : nullptr, index);
    FDuctHoodLoss = in.HoodLoss;
    FDuctWallFactor = in.WallFactor;
    FDuctLength = in.Length;
    FDuctDiameter = in.Diameter;
    FBendLoss = in.BendLoss;
}

// ---- The step ----------------------------------------------------------------

namespace {

// Compared as an exact text in the house, fan and duct tables, so a similar-looking circle
// character would not match.
const char* const DuctMark = "○";
const char* const DuctStep = "ダクト設計";

// Shows the progress window for one calculation and hides it however the
// calculation ends: its Close item is greyed, so the user could not.
class TProgressShown {
public:
    TProgressShown()
    {
        if (Form5)
            Form5->Show();
    }
    ~TProgressShown()
    {
        if (Form5)
            Form5->Hide();
    }
};

// Copies columns 0 to 8, so an index in the result equals the table's column number. The airflow
// in column 8 is part of it.
std::vector<std::string> RowCells(TRezUzevirOraz* Table, int Row)
{
    std::vector<std::string> cells;
    for (int c = 0; c <= 8; c++) cells.push_back(Table->GetCellEx(c, Row));
    return cells;
}

// Measures with whatever font the canvas has at the time, so the caller assigns the font first. A
// null canvas or an empty list gives 0.
int TextWidest(TCanvas* Canvas, const std::vector<std::string>& Items)
{
    int widest = 0;
    if (Canvas)
        for (const std::string& item : Items) widest = std::max(widest, Canvas->TextWidth(item));
    return widest;
}

}  // namespace

// Lists the hoods of the current series whose column 4 is "2" or "3", in table order. InitDuctStep
// and the drop-down both fill the box from here, so they offer the same names.
std::vector<std::string> TForm1::DuctHoodNames() const
{
    std::vector<std::string> names;
    TRezUzevirOraz* hoods = RezUzevirOraz18;
    for (int r = 1; r < hoods->RowCount(); r++) {
        const std::string use = hoods->GetCellEx(4, r);
        if (hoods->GetCellEx(1, r) == FHoodSeriesCode && (use == "2" || use == "3"))
            names.push_back(hoods->GetCellEx(3, r));
    }
    return names;
}

bool TForm1::DuctRowComplete(int Row) const
{
    return ductcalc::RowComplete(RowCells(RezUzevirOraz8, Row));
}

// A row for which GetCheckBoxState returns false counts as not ticked, whatever state holds.
bool TForm1::DuctRowTicked(int Row) const
{
    bool state = false;
    return RezUzevirOraz8->GetCheckBoxState(0, Row, state) && state;
}

std::string TForm1::DuctNothingToShow() const
{
    std::vector<std::vector<std::string>> ticked;
    for (int r = 1; r < RezUzevirOraz8->RowCount(); r++)
        if (DuctRowTicked(r))
            ticked.push_back(RowCells(RezUzevirOraz8, r));
    return ductcalc::NothingToShow(ticked);
}

// Blanks alone do not count as an airflow. CheckRoomsWithoutExhaust uses this test to decide which
// rooms a duct serves.
bool TForm1::DuctRowDesigned(int Row) const
{
    return DuctRowTicked(Row) && !Trim(RezUzevirOraz8->GetCellEx(8, Row)).empty();
}

// Recalculates column 8 from the row's cells as they stand, so a new value must be in the table
// before the call. The progress window closes when shown goes out of scope, also when the
// calculation throws.
void TForm1::RecalcDuctRow(int Row)
{
    TProgressShown shown;
    // A failure below leaves no earlier airflow behind.
    RezUzevirOraz8->SetCellEx(8, Row, "");
    PrepareDuctPressureLoss(Row);
    RezUzevirOraz8->SetCellEx(8, Row, CalcDuctAirflow(Row));
}

// With fresh set, the table and both boxes are rebuilt from the house table. Otherwise the page is
// just shown again with the entries it had.
void TForm1::InitDuctStep(bool fresh)
{
    if (fresh) {
        KeepExcludedItemsAtEntry(4);
        ComboBox6->SetItemIndex(-1);
        TRezUzevirOraz* duct = RezUzevirOraz8;
        TRezUzevirOraz* house = RezUzevirOraz3;
        // The boxes come off while the old rows still exist, before the row count is cut to 2.
        for (int r = 1; r < duct->RowCount(); r++)
            if (duct->HasCheckBox(0, r))
                duct->RemoveCheckBox(0, r);
        ClearTableFrom(duct, 0, 1);
        duct->SetRowCount(2);
        int r = 1;
        for (int i = 1; i < house->RowCount(); i++) {
            // A room gets a row when it has a name in column 1, the mark in column 5, nothing or a
            // single space in column 6, and no mark in column 7. For example "○", " ", "" is
            // taken, while "○", "○", "" is skipped.
            const std::string habitable = house->GetCellEx(6, i);
            if (house->GetCellEx(1, i).empty() || house->GetCellEx(5, i) != DuctMark ||
                !(habitable.empty() || habitable == " ") || house->GetCellEx(7, i) == DuctMark)
                continue;
            duct->AddCheckBox(0, r, false, false);
            duct->SetCellEx(1, r, house->GetCellEx(0, i));
            duct->SetCellEx(2, r, house->GetCellEx(1, i));
            r++;
            // Keeps one blank row ready for the next room. Three rooms take the count from 2 to 5,
            // and the removal after the loop leaves 4: the header and three rooms. Without rooms
            // the count stays 2, so the header keeps one empty row below it.
            duct->InsertRows(r, 1);
        }
        if (duct->RowCount() != 2)
            duct->RemoveRows(duct->RowCount() - 1, 1);
        ComboBox6->Items()->Clear();
        for (const std::string& name : DuctHoodNames()) ComboBox6->Items()->Add(name);
        // A series without exhaust hoods leaves nothing chosen.
        ComboBox6->SetItemIndex(ComboBox6->Items()->Count() > 0 ? 0 : -1);
        // Reads the box's text, so it has to follow the selection above.
        TakeDuctHoodCode();
        ComboBox13->SetItemIndex(0);
        // No row is ticked yet: the state of an earlier table must not carry over.
        Button5->SetEnabled(false);
        FCurrentStep = 4;
    }
    ShowStepPage(TabSheet5);
}

void TForm1::TabSheet5Show(TObject*)
{
    // While the form is being destroyed, the table may no longer be usable.
    if (ComponentState().Contains(csDestroying))
        return;
    // Equal counts mean that no column is hidden yet. With nine columns the first show finds 9 and
    // 9 and hides the airflow; later shows find 9 and 8 and leave the table alone, so no second
    // column disappears.
    if (RezUzevirOraz8->GetAllColCount() == RezUzevirOraz8->ColCount())
        RezUzevirOraz8->HideColumn(8);
}

void TForm1::ComboBox6DropDown(TObject*)
{
    // Clearing the items loses the selection, so the text is kept and looked up again in the new
    // list. If the name is no longer offered, IndexOf gives -1 and nothing stays chosen.
    const std::string remembered = ComboBox6->Text();
    ComboBox6->Items()->Clear();
    const std::vector<std::string> names = DuctHoodNames();
    for (const std::string& name : names) ComboBox6->Items()->Add(name);
    // A one-pixel bitmap is enough here, as its canvas serves only to measure the names in the
    // form's font.
    TBitmapCanvas canvas(1, 1);
    canvas.Font()->Assign(*Font());
    ComboBox6->SetDroppedWidth(TextWidest(&canvas, names) + 6);
    ComboBox6->SetItemIndex(ComboBox6->Items()->IndexOf(remembered));
    TakeDuctHoodCode();
}

void TForm1::ComboBox6Click(TObject*)
{
    // A declined change returns to the index recorded when Button6Click last went on to the next
    // step. The code is then read again, so that it matches the box after either answer.
    if (!ConfirmRedesign(rrDuct))
        ComboBox6->SetItemIndex(FDuctHoodIndex);
    TakeDuctHoodCode();
}

// One hood serves all the ducts, so its change affects each complete row's airflow. Incomplete
// rows are passed over, since they lack inputs for the calculation.
void TForm1::ComboBox6Change(TObject*)
{
    TakeDuctHoodCode();
    for (int r = 1; r < RezUzevirOraz8->RowCount(); r++)
        if (DuctRowComplete(r))
            RecalcDuctRow(r);
}

void TForm1::ComboBox6Exit(TObject*)
{
    TakeDuctHoodCode();
}

void TForm1::ComboBox13Click(TObject*)
{
    if (!ConfirmRedesign(rrDuct))
        ComboBox13->SetItemIndex(FDuctDiameterIndex);
}

void TForm1::RezUzevirOraz8CanEditCell(TObject*, int ARow, int ACol, bool& CanEdit)
{
    // The header row and the floor and room columns, which InitDuctStep fills from the house
    // table, are read-only.
    CanEdit = ARow != 0 && ACol != 1 && ACol != 2;
}

// The single source of the list columns: the editor offers these items and the validation checks
// against the same ones, so pasted text is held to the list too. No value means that the column
// takes free text.
std::optional<TForm1::TCellList> TForm1::DuctCellList(int ACol)
{
    TCellList list;
    if (ACol == 5) {
        list.Column = "排気ファン機種";
        TRezUzevirOraz* fans = RezUzevirOraz15;
        for (int r = 1; r < fans->RowCount(); r++) {
            const std::string kind = fans->GetCellEx(3, r);
            if (fans->GetCellEx(11, r) == DuctMark && (kind == "FS2" || kind == "FS6"))
                list.Items.push_back(fans->GetCellEx(2, r));
        }
    } else if (ACol == 6) {
        list.Column = "円管の曲管(r/D)";
        list.Items = {"0.5", "0.75", "1.0", "1.5", "2.1"};
    } else if (ACol == 7) {
        list.Column = "ダクト内壁";
        TRezUzevirOraz* ducts = RezUzevirOraz22;
        for (int r = 1; r < ducts->RowCount(); r++)
            if (ducts->GetCellEx(3, r) == DuctMark)
                list.Items.push_back(ducts->GetCellEx(1, r));
    } else {
        return std::nullopt;
    }
    return list;
}

void TForm1::RezUzevirOraz8GetEditorType(TObject*, int ACol, int, TEditorType& AEditor)
{
    // The elbow count keeps the plain editor of the length beside it: the
    // numeric one takes no paste, and the validation reads and refuses both alike.
    if (const std::optional<TCellList> list = DuctCellList(ACol)) {
        AEditor = edComboEdit;
        PrepareCellCombo(RezUzevirOraz8, ACol, list->Items, FDuctComboWidth, FDuctComboDroppedWidth);
    }
}

// The checks run from cheap to costly: unusable text, then an unchanged value, then the user's
// consent to redo later steps, and only then the write and the recalculation. Each earlier exit
// leaves the row's inputs and airflow as they were.
void TForm1::RezUzevirOraz8CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    const TRefusalKeepsCell keep(Value, Valid);
    TRezUzevirOraz* duct = RezUzevirOraz8;
    const std::string place = RoomPlace(duct, 1, ARow);
    const auto refuse = [&](const std::string& Why) {
        Application->MessageBox(place + "の" + Why, "エラー", MB_OK | MB_ICONSTOP);
        Valid = false;
    };
    // Texts the calculation cannot take are refused before anything changes;
    // the cell keeps its value.
    if (const std::optional<TCellList> list = DuctCellList(ACol))
        if (!TakeListItem(duct, ACol, ARow, *list, place, Value, Valid))
            return;
    std::string text = Value;
    // Only the length and elbow columns hold typed numbers; the list columns keep the text as the
    // list check left it.
    if (ACol == 3 || ACol == 4)
        text = TypedValue(Value);
    const std::string problem = ACol == 3   ? ductcalc::LengthProblem(text)
                                : ACol == 4 ? ductcalc::ElbowsProblem(text)
                                            : std::string();
    if (!problem.empty())
        return refuse(problem);
    if (HeldBeforeEdit(duct, ACol, ARow, text)) {
        // The open editor shows the value as the cell keeps it.
        Value = text;
        duct->SetCellEx(ACol, ARow, Value);
        return;
    }
    // Asked after the text checks and the unchanged test, so a mistyped or untouched cell does not
    // bring up the question.
    if (!ConfirmRedesign(rrDuct)) {
        Valid = false;
        return;
    }
    // Both cells are saved before the write, because RecalcDuctRow reads the new value from the
    // table and clears the old airflow on the way.
    const std::string old = duct->GetCellEx(ACol, ARow);
    const std::string oldAirflow = duct->GetCellEx(8, ARow);
    Value = text;
    duct->SetCellEx(ACol, ARow, Value);
    if (!DuctRowComplete(ARow)) {
        // The row no longer describes a duct: no airflow of its earlier form.
        duct->SetCellEx(8, ARow, "");
        return;
    }
    RecalcDuctRow(ARow);
    // A duct whose loss the fan never overcomes has no airflow the design can use.
    const std::string airflow = duct->GetCellEx(8, ARow);
    // An airflow such as "0" or "-3" is refused and the two saved cells go back, while an empty
    // result is accepted and leaves the row without an airflow. The negated comparison would also
    // refuse a value that is not a number.
    if (!airflow.empty() && !(LeadingNumber(airflow) > 0)) {
        duct->SetCellEx(ACol, ARow, old);
        duct->SetCellEx(8, ARow, oldAirflow);
        return refuse("ダクトは圧力損失が大きすぎて、排気ファンの換気量が得られません。\n"
                      "ダクト長・エルボ数・機種などを見直してください。");
    }
    if (DuctRowTicked(ARow))
        Button5->SetEnabled(true);
}

void TForm1::RezUzevirOraz8CheckBoxClick(TObject*, int ACol, int ARow, bool State)
{
    // The box has already flipped when this runs, so a declined click is undone by setting the
    // opposite state.
    if (!ConfirmRedesign(rrDuctCheckBox))
        RezUzevirOraz8->SetCheckBoxState(ACol, ARow, !State);
    Button5->SetEnabled(State && DuctRowComplete(ARow));
}

void TForm1::RezUzevirOraz8ClickCell(TObject*, int ARow, int)
{
    Button5->SetEnabled(ARow != 0 && DuctRowComplete(ARow) && DuctRowTicked(ARow));
}

// Enter in an open editor moves down the column, and from the last row to row 1 of the next
// column. With rows 1 to 3, Enter at row 3, column 4 goes to row 1, column 5; the last visible
// column wraps to column 1. Zeroing Key keeps the table from handling Enter as well.
void TForm1::RezUzevirOraz8KeyPress(TObject*, wchar_t& Key)
{
    TRezUzevirOraz* duct = RezUzevirOraz8;
    if (Key != 13 || !duct->EditorMode())
        return;
    Key = 0;
    if (duct->Row() < duct->RowCount() - 1) {
        duct->SetRow(duct->Row() + 1);
        return;
    }
    duct->SetCol(duct->Col() >= duct->ColCount() - 1 ? 1 : duct->Col() + 1);
    duct->SetRow(1);
}

void TForm1::Button6Click(TObject*)
{
    TRezUzevirOraz* copy = RezUzevirOraz34;
    TRezUzevirOraz* duct = RezUzevirOraz8;
    // An airflow counts only while its row still describes the duct.
    auto counted = [&](int r) { return DuctRowTicked(r) && !duct->GetCellEx(8, r).empty() && DuctRowComplete(r); };
    bool anyCounted = false;
    for (int r = 1; r < duct->RowCount(); r++)
        anyCounted = anyCounted || counted(r);
    // Asked before anything is cleared: a No keeps the later steps the bar still offers.
    if (!anyCounted &&
        Application->MessageBox("設計にチェックが入っていません。\nチェックが入っていないダクトは設計に反映されません。\n設計を続けますか?",
                                "確認", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    // The later steps go first, with what they did to the supply table: the
    // exhaust step plans with the full supply.
    DiscardStepsAfter(DuctStep);
    copy->SetRowCount(2);
    ClearTableFrom(copy, 0, 1);
    ClearTableFrom(RezUzevirOraz10, 0, 3);
    ClearTableFrom(RezUzevirOraz11, 0, 1);
    ClearTableFrom(RezUzevirOraz12, 0, 1);
    ClearTableFrom(RezUzevirOraz13, 1, 1);
    ClearTableFrom(RezUzevirOraz14, 1, 1);
    // These recorded indexes are what ComboBox6Click and ComboBox13Click return to when a later
    // change is declined.
    FDuctHoodIndex = ComboBox6->ItemIndex();
    FDuctDiameterIndex = ComboBox13->ItemIndex();

    double sum = 0;
    int k = 1;
    for (int r = 1; r < duct->RowCount(); r++) {
        if (!counted(r))
            continue;
        // StrToFloat raises an exception on an empty text, which counted has ruled out for this
        // row.
        sum += StrToFloat(duct->GetCellEx(8, r));
        copy->SetCellEx(0, k, duct->GetCellEx(1, r));
        copy->SetCellEx(1, k, duct->GetCellEx(2, r));
        copy->SetCellEx(2, k, duct->GetCellEx(8, r));
        copy->SetCellEx(3, k, duct->GetCellEx(5, r));
        copy->SetCellEx(4, k, ComboBox6->Text());
        k++;
        // As in InitDuctStep, a spare row follows the last one filled. Two counted rows take the
        // count from 2 to 4 and k to 3, and the removal below leaves 3. If nothing counted, k is
        // still 1 and the blank row stays.
        copy->SetRowCount(copy->RowCount() + 1);
        Label27->Show();
        copy->Show();
    }
    if (k > 1)
        copy->RemoveRows(copy->RowCount() - 1, 1);

    FDuctExhaustVolume = sum;
    // What the ducts already exhaust is taken off the supply, so a fan volume of 300 with 80
    // through ducts leaves 220; plan type 4 uses 0 instead. PlanOf hands both figures to the
    // exhaust planning, so they are set before InitExhaustFanStep.
    FDesignSupplyVolume = FPlanTypeFlag == 4 ? 0 : FSupplyFanVolume - FDuctExhaustVolume;
    ExcludedItemsAsAtEntry(4);
    for (int r = 1; r < duct->RowCount(); r++)
        if (DuctRowTicked(r)) {
            NoteExcludedPriceItem(1, duct->GetCellEx(5, r));
            NoteExcludedPriceItem(2, ComboBox6->Text());
        }
    TabSheet5->SetTabVisible(false);
    FStepHistory.Add("排気ファン設計");
    InitExhaustFanStep(true);
    UpdateStepButtons();
}
