// Supply-inlet step (third-class system): a hood and a passive supply inlet
// per room, and how many inlets each room needs.
#include "Main.h"
#include "Main_PageLabel.h"

#include "ComCtrls.h"
#include "Main_GuardedEvent.h"
#include "Graphics.h"
#include "StdCtrls.h"
#include "SupplyCalc.h"
#include "SysUtils.h"

namespace {

const char* const InletMark = "○";
// Stands in the hood column for an inlet that takes no hood. UpdateSupplyInletCounts writes it
// there, and treats it as a missing hood once the row's inlet is one that needs a hood.
const char* const NoHood = " - ";
// Must match the step's entry in StepNames. DiscardStepsAfter looks it up in the history, and a
// name not found gives -1 + 1 = 0, which would cut the whole history.
const char* const InletStepName = "給気口設計";
constexpr int InletFirstRow = 1;

TLabel* NewInletLabel(TForm1* Form, TWinControl* Parent, const std::string& Caption, int Left, int Top, bool Red)
{
    auto* label = NewPageLabel(Form, Parent, nullptr, Caption, Left, Top, 400);
    if (Red)
        label->Font()->SetColor(clRed);
    return label;
}

}  // namespace

// Creates the combo, labels and button that InitSupplyInletStep and UpdateSupplyInletCounts use
// without a null check, so it has to run before either of them.
void TForm1::BuildSupplyInletPage()
{
    TRezUzevirOraz* summary = RezUzevirOraz7;
    summary->SetColCountEx(2);
    summary->SetRowCountEx(1);
    summary->SetFixedCols(1);
    summary->SetFixedRows(0);
    summary->SetCellEx(0, 0, "必要換気量");
    summary->OnGetFloatFormat = GuardedEvent(this, &TForm1::RezUzevirOraz7GetFloatFormat);

    TRezUzevirOraz* inlets = RezUzevirOraz6;
    // The grid is widened when too small but not cut down, so columns beyond the seven named here
    // survive.
    if (inlets->GetColCountEx() < 7)
        inlets->SetColCountEx(7);
    if (inlets->GetRowCountEx() < 2)
        inlets->SetRowCountEx(2);
    inlets->SetFixedRows(1);
    inlets->SetFixedCols(0);
    const char* const headers[] = {"階", "居室名", "容積(m3)", "使用するフード", "使用する給気口", "設置台数", "床面積"};
    for (int c = 0; c < 7; ++c)
        inlets->SetCellEx(c, 0, headers[c]);
    inlets->MouseActions()->SetDirectComboDrop(true);   // the list opens with the editor
    inlets->OnGetEditorType = GuardedEvent(this, &TForm1::RezUzevirOraz6GetEditorType);
    inlets->OnCanEditCell = GuardedEvent(this, &TForm1::RezUzevirOraz6CanEditCell);
    inlets->OnCellValidate = GuardedEvent(this, &TForm1::RezUzevirOraz6CellValidate);
    inlets->OnGetFloatFormat = GuardedEvent(this, &TForm1::RezUzevirOraz6GetFloatFormat);
    inlets->OnComboCloseUp = GuardedEvent(this, &TForm1::RezUzevirOraz6ComboCloseUp);
    inlets->OnSetEditText = GuardedEvent(this, &TForm1::RezUzevirOraz6SetEditText);
    inlets->OnCellChanging = GuardedEvent(this, &TForm1::RezUzevirOraz6CellChanging);

    NewInletLabel(this, TabSheet4, "フードのシリーズ", 16, 72, false);
    ComboBox5 = new TComboBox(this);
    ComboBox5->SetName("ComboBox5");
    ComboBox5->SetParent(TabSheet4);
    ComboBox5->SetStyle(csDropDownList);
    ComboBox5->SetBounds(120, 68, 200, 20);
    ComboBox5->OnDropDown = Guarded(&TForm1::ComboBox5DropDown);
    ComboBox5->OnExit = Guarded(&TForm1::ComboBox5Exit);
    ComboBox5->OnClick = Guarded(&TForm1::ComboBox5Click);

    Label57 = NewInletLabel(this, TabSheet4, "フードのシリーズを選択してください。", 340, 72, true);
    Label57->SetName("Label57");
    Label46 = NewInletLabel(this, TabSheet4, "すべての居室に給気口とフードを設計してください。", 16, 500, true);
    Label46->SetName("Label46");

    Button4 = new TButton(this);
    Button4->SetName("Button4");
    Button4->SetParent(TabSheet4);
    Button4->SetCaption("次へ");
    Button4->SetBounds(880, 520, 89, 25);
    Button4->SetEnabled(false);
    Button4->OnClick = Guarded(&TForm1::Button4Click);

    TabSheet4->OnShow = Guarded(&TForm1::TabSheet4Show);
}

// With fresh set, the table is rebuilt from the designed rooms of the house table. A jump back
// through GoToStep passes false and shows the page with its rows and choices as they were left.
void TForm1::InitSupplyInletStep(bool fresh)
{
    if (fresh) {
        // With no series chosen the combo's text is empty, so the UpdateSupplyInletCounts calls
        // made while filling below stop at the missing series and leave "次へ" disabled.
        ComboBox5->SetItemIndex(-1);
        TRezUzevirOraz* inlets = RezUzevirOraz6;
        ClearTableFrom(inlets, 0, InletFirstRow);
        // The supply-fan page uses the same field. Left standing, it would make SupplyHoodNames
        // offer hoods of the series chosen there.
        FHoodSeriesCode.clear();
        inlets->SetRowCountEx(2);
        // An incomplete table must not go forward on the last job's state.
        Button4->SetEnabled(false);

        // The table starts as the header and one blank row. Each room fills the blank row and
        // inserts another below it, and the last blank is removed after the loop. Three rooms take
        // the count from 2 to 5 rows, then back to 4: the header and one row per room.
        TRezUzevirOraz* rooms = RezUzevirOraz3;
        int r = InletFirstRow;
        for (int i = 1; i < rooms->GetRowCountEx(); ++i) {
            if (!IsDesignedRoom(i))
                continue;
            inlets->SetCellEx(0, r, rooms->GetCellEx(0, i));
            inlets->SetCellEx(1, r, rooms->GetCellEx(1, i));
            inlets->SetCellEx(2, r, rooms->GetCellEx(4, i));
            inlets->SetCellEx(6, r, rooms->GetCellEx(3, i));
            if (FAutoInputFlag) {
                TRezUzevirOraz* master = RezUzevirOraz15;
                // Takes the first inlet that passes the same test as in InletCellList, so the row
                // starts with an item its own list offers.
                for (int m = 1; m < master->GetRowCountEx(); ++m)
                    if (master->GetCellEx(3, m) == "FS9" && master->GetCellEx(11, m) == InletMark) {
                        inlets->SetCellEx(4, r, master->GetCellEx(2, m));
                        UpdateSupplyInletCounts(4, r, master->GetCellEx(2, m));
                        break;
                    }
            }
            ++r;
            inlets->InsertRows(r, 1);
        }
        inlets->RemoveRows(inlets->GetRowCountEx() - 1, 1);
        inlets->HideColumn(5);
        inlets->HideColumn(6);
        // From here edits to the table and the series are part of the current step and raise no
        // redesign question.
        FCurrentStep = 3;
    }
    ShowStepPage(TabSheet4);
}

void TForm1::TabSheet4Show(TObject*)
{
    RezUzevirOraz7->SetCellEx(1, 0, RoundNumberText(FloatToStr(FRequiredVolume), 1, 2, 0, 'N') + " m3/h");
}

// ---- Hood series ---------------------------------------------------------------------

void TForm1::ComboBox5DropDown(TObject*)
{
    FillHoodSeriesList(ComboBox5);
}

void TForm1::ComboBox5Exit(TObject*)
{
    // The combo holds the series name, while SupplyHoodNames filters by code, so the name is
    // looked up in the series table. A name not found leaves the earlier code in place.
    const int series = RezUzevirOraz17->Cols(1)->IndexOf(ComboBox5->Text());
    if (series >= 0)
        FHoodSeriesCode = RezUzevirOraz17->GetCellEx(0, series);
    // On a finished step the series is the one designed with (a change was
    // asked about in the click): the rows keep their hoods.
    if (!FAutoInputFlag || FCurrentStep != 3)
        return;
    // The first hood the hood column would offer, not an exhaust-only one.
    const std::vector<std::string> hoods = SupplyHoodNames();
    if (hoods.empty())
        return;
    TRezUzevirOraz* inlets = RezUzevirOraz6;
    for (int r = InletFirstRow; r < inlets->GetRowCountEx(); ++r) {
        // Rows with an inlet that takes no hood get this hood too, but the update that follows
        // puts NoHood back in them.
        inlets->SetCellEx(3, r, hoods.front());
        UpdateSupplyInletCounts(3, r, hoods.front());
    }
}

void TForm1::ComboBox5Click(TObject*)
{
    if (FCurrentStep == 3)
        return;
    // A refusal restores the series saved at the last "次へ". On Yes the inlet rows stay, since the
    // rule's cleared tables do not include this one, and step 3 becomes current, so leaving the
    // combo can then hand the new series' first hood to the rows.
    if (!ConfirmRedesign(rrSupplyInlet))
        ComboBox5->SetItemIndex(FInletHoodSeriesIndex);
}

// ---- The supply-inlet table ------------------------------------------------------------

namespace {

// An inlet that takes no hood and counts once per room; an unknown one does not.
bool IsSingleInlet(TRezUzevirOraz* Fans, const std::string& Name)
{
    const int row = Fans->Cols(2)->IndexOf(Name);
    return row >= 0 && Fans->GetCellEx(16, row) == InletMark;
}

}  // namespace

// Serves both the drop-down and the validation, so what is offered and what is accepted cannot
// drift apart. Columns without a list return nullopt, and validation then skips the list check.
std::optional<TForm1::TCellList> TForm1::InletCellList(int ACol, int ARow)
{
    TCellList list;
    if (ACol == 3) {
        list.Column = "使用するフード";
        // The hood choices depend on the inlet already in the same row.
        if (IsSingleInlet(RezUzevirOraz15, RezUzevirOraz6->GetCellEx(4, ARow)))
            list.Items = {NoHood};
        else
            list.Items = SupplyHoodNames();
    } else if (ACol == 4) {
        list.Column = "使用する給気口";
        TRezUzevirOraz* master = RezUzevirOraz15;
        for (int m = 1; m < master->GetRowCountEx(); ++m)
            if (master->GetCellEx(3, m) == "FS9" && master->GetCellEx(11, m) == InletMark)
                list.Items.push_back(master->GetCellEx(2, m));
    } else {
        return std::nullopt;
    }
    return list;
}

void TForm1::RezUzevirOraz6GetEditorType(TObject*, int ACol, int ARow, TEditorType& AEditor)
{
    OfferList(RezUzevirOraz6, ACol, InletCellList(ACol, ARow), AEditor);
}

void TForm1::RezUzevirOraz6CanEditCell(TObject*, int, int ACol, bool& CanEdit)
{
    CanEdit = ACol == 3 || ACol == 4;
}

void TForm1::RezUzevirOraz6CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    const TRefusalKeepsCell keep(Value, Valid);
    // The list check comes before the redesign question, so a refused entry does not cost the
    // later steps their data.
    if (const std::optional<TCellList> list = InletCellList(ACol, ARow))
        if (!TakeListItem(RezUzevirOraz6, ACol, ARow, *list, RoomPlace(RezUzevirOraz6, 0, ARow), Value, Valid))
            return;
    if (FCurrentStep != 3 && !ConfirmRedesign(rrSupplyInlet)) {
        Valid = false;
        return;
    }
    UpdateSupplyInletCounts(ACol, ARow, Value);
}

void TForm1::RezUzevirOraz6GetFloatFormat(TObject*, int ACol, int, bool&, std::string& FloatFormat)
{
    if (ACol == 2)
        FloatFormat = VolumeFormat;
}

void TForm1::RezUzevirOraz7GetFloatFormat(TObject*, int ACol, int, bool&, std::string& FloatFormat)
{
    if (ACol == 1)
        FloatFormat = "%02f";
}

void TForm1::RezUzevirOraz6ComboCloseUp(TObject*, int, int) {}
void TForm1::RezUzevirOraz6SetEditText(TObject*, int, int, const std::string&) {}
void TForm1::RezUzevirOraz6CellChanging(TObject*, int, int, int, int, bool&) {}

// ---- Counts ----------------------------------------------------------------------------

void TForm1::UpdateSupplyInletCounts(int, int, const std::string&)
{
    // Rechecks the whole table whichever cell changed. The arguments are ignored and the cells are
    // read instead, so a caller must have the new value in the grid before calling.
    TRezUzevirOraz* inlets = RezUzevirOraz6;
    bool missing = false;
    Label46->Hide();
    Label57->Hide();
    if (ComboBox5->Text().empty()) {
        missing = true;
        Label57->Show();
    }
    // Entry 0 belongs to the first room row, hence the r - InletFirstRow below.
    std::vector<bool> single;
    for (int r = InletFirstRow; r < inlets->GetRowCountEx(); ++r) {
        single.push_back(IsSingleInlet(RezUzevirOraz15, inlets->GetCellEx(4, r)));
        if (single.back()) {
            inlets->SetCellEx(3, r, NoHood);
        } else {
            const std::string hood = inlets->GetCellEx(3, r);
            // NoHood counts as missing here because the row may have just changed from a hoodless
            // inlet to one that needs a hood.
            if (hood.empty() || hood == NoHood || inlets->GetCellEx(4, r).empty()) {
                missing = true;
                Label46->Show();
            }
        }
    }
    if (missing) {
        Button4->SetEnabled(false);
        return;
    }
    // Any rule but counting by volume counts one inlet per room.
    std::vector<int> counts;
    // Counts are collected first and written once every room has one. If the third of three rooms
    // has no count, the first two rows keep their old figures too.
    for (int r = InletFirstRow; r < inlets->GetRowCountEx(); ++r) {
        double volume = 0;
        if (!TryStrToFloat(inlets->GetCellEx(2, r), volume))
            volume = -1;  // no count for a volume that is not a number
        const std::optional<int> count = SupplyCalc::InletCount(volume, single[r - InletFirstRow], FAirPocketFlag);
        if (!count) {
            // A volume that cannot be counted leaves the room incomplete.
            Label46->Show();
            Button4->SetEnabled(false);
            return;
        }
        counts.push_back(*count);
    }
    for (int r = InletFirstRow; r < inlets->GetRowCountEx(); ++r)
        inlets->SetCellEx(5, r, IntToStr(counts[r - InletFirstRow]));
    Label46->Hide();
    Button4->SetEnabled(true);
}

// ---- "次へ" ----------------------------------------------------------------------------

void TForm1::Button4Click(TObject*)
{
    // Row 2 is the first below the fan table's two header rows. A design with inlets replaces any
    // supply-fan rows.
    ClearTableFrom(RezUzevirOraz5, 0, 2);
    // This also resets the price-exclusion flag and list, so it has to come before the loop that
    // notes this table's items.
    ClearLaterDesignTables();
    // Kept so that ComboBox5Click can restore the selection when a later redesign is refused.
    FInletHoodSeriesIndex = ComboBox5->ItemIndex();
    TRezUzevirOraz* inlets = RezUzevirOraz6;
    for (int r = InletFirstRow; r < inlets->GetRowCountEx(); ++r) {
        NoteExcludedPriceItem(1, inlets->GetCellEx(4, r));
        NoteExcludedPriceItem(2, inlets->GetCellEx(3, r));
    }
    // Comes last because it cuts the history after this step and enters the duct or exhaust-fan
    // step afresh, which should find the later tables already emptied.
    LeaveFirstDesignStep(InletStepName, TabSheet4);
}
