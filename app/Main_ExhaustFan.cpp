// The exhaust-fan step's page: hood and up-fan choices, the target band, the
// exhaust table's editors and rules, and the way on to the later steps.
#include <algorithm>
#include <iterator>
#include <vector>

#include "ComCtrls.h"
#include "ExhaustCalc.h"
#include "Graphics.h"
#include "Main.h"
#include "Main_PageLabel.h"
#include "Main_GuardedEvent.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace {

const char* const ExhaustMark = "○";
const char* const ExhaustStepName = "排気ファン設計";
constexpr int ExhaustFirstRow = ExhaustCalc::FirstDataRow;

TLabel* PageLabel(TForm1* Form, const char* Name, const std::string& Caption, int Left, int Top, int Width,
                  TColor Color, bool Visible)
{
    auto* label = NewPageLabel(Form, Form->TabSheet6, Name, Caption, Left, Top, Width);
    label->Font()->SetColor(Color);
    label->SetVisible(Visible);
    return label;
}

TComboBox* PageCombo(TForm1* Form, const char* Name, const char* Caption, int Left, int Top)
{
    PageLabel(Form, "", Caption, Left, Top, 120, clBlack, true);
    auto* combo = new TComboBox(Form);
    combo->SetName(Name);
    combo->SetParent(Form->TabSheet6);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(Left, Top + 18, 180, 20);
    return combo;
}

std::string Chosen(TComboBox* Combo)
{
    const int i = Combo->ItemIndex();
    return i >= 0 && i < Combo->Items()->Count() ? Combo->Items()->Strings(i) : std::string();
}

// The items into the combo, its list as wide as the widest + 6, the item
// equal to kept chosen again (none when it is gone).
void FillCombo(TForm1* Form, TComboBox* Combo, const std::vector<std::string>& Items, const std::string& Kept)
{
    Combo->Items()->Clear();
    TBitmapCanvas canvas(1, 1);
    canvas.Font()->Assign(*Form->Font());
    int widest = 0;
    for (const std::string& item : Items) {
        Combo->Items()->Add(item);
        widest = std::max(widest, canvas.TextWidth(item));
    }
    Combo->SetDroppedWidth(widest + 6);
    Combo->SetItemIndex(Combo->Items()->IndexOf(Kept));
}

bool SwitchFits(bool fanSwitch, const std::string& kind)
{
    return fanSwitch ? (kind == "1" || kind == "2") : (kind == "0" || kind == "2");
}

int UpSelect(int fanUpType)
{
    return fanUpType == 1 ? ExhaustCalc::LargeSelect : ExhaustCalc::MediumSelect;
}

} // namespace

// ---- The page ----------------------------------------------------------------------------

void TForm1::BuildExhaustFanPage()
{
    TRezUzevirOraz* summary = RezUzevirOraz9;
    summary->SetCellEx(0, 0, "必要換気量");
    summary->SetCellEx(0, 1, "設計換気量");
    summary->OnGetFloatFormat = GuardedEvent(this, &TForm1::RezUzevirOraz9GetFloatFormat);

    TRezUzevirOraz* fans = RezUzevirOraz10;
    fans->OnClickCell = GuardedEvent(this, &TForm1::RezUzevirOraz10ClickCell);
    fans->OnCanEditCell = GuardedEvent(this, &TForm1::RezUzevirOraz10CanEditCell);
    fans->MouseActions()->SetDirectComboDrop(true);   // the list opens with the editor
    fans->OnGetEditorType = GuardedEvent(this, &TForm1::RezUzevirOraz10GetEditorType);
    fans->OnCellValidate = GuardedEvent(this, &TForm1::RezUzevirOraz10CellValidate);
    fans->OnSetEditText = GuardedEvent(this, &TForm1::RezUzevirOraz10SetEditText);
    fans->OnCellChanging = GuardedEvent(this, &TForm1::RezUzevirOraz10CellChanging);
    fans->OnComboCloseUp = GuardedEvent(this, &TForm1::RezUzevirOraz10ComboCloseUp);
    TRezUzevirOraz* ducts = RezUzevirOraz34;
    ducts->OnGetAlignment = GuardedEvent(this, &TForm1::RezUzevirOraz34GetAlignment);
    const char* const ductHeaders[] = {"階", "居室名", "風量", "排気ファン", "フード"};
    for (int c = 0; c < int(std::size(ductHeaders)); ++c)
        ducts->SetCellEx(c, 0, ductHeaders[c]);

    Label21 = PageLabel(this, "Label21", "【コスト重視プラン】", 340, 16, 200, clRed, true);
    Label22 = PageLabel(this, "Label22", "風量アップファンで必要台数を自動計算します。", 340, 34, 400, clBlack, true);
    ComboBox7 = PageCombo(this, "ComboBox7", "フード種類", 16, 80);
    ComboBox8 = PageCombo(this, "ComboBox8", "フードの色", 206, 80);
    ComboBox9 = PageCombo(this, "ComboBox9", "大風量タイプ", 396, 80);
    ComboBox10 = PageCombo(this, "ComboBox10", "中風量タイプ", 586, 80);
    ComboBox14 = PageCombo(this, "ComboBox14", "小風量タイプ", 776, 80);
    ComboBox7->OnDropDown = Guarded(&TForm1::ComboBox7DropDown);
    ComboBox7->OnChange = Guarded(&TForm1::ComboBox7Change);
    ComboBox7->OnClick = Guarded(&TForm1::ComboBox7Click);
    ComboBox8->OnDropDown = Guarded(&TForm1::ComboBox8DropDown);
    ComboBox8->OnChange = Guarded(&TForm1::ComboBox8Change);
    ComboBox8->OnClick = Guarded(&TForm1::ComboBox8Click);
    ComboBox9->OnDropDown = Guarded(&TForm1::ComboBox9DropDown);
    ComboBox9->OnChange = Guarded(&TForm1::ComboBox9Change);
    ComboBox9->OnClick = Guarded(&TForm1::ComboBox9Click);
    ComboBox10->OnDropDown = Guarded(&TForm1::ComboBox10DropDown);
    ComboBox10->OnChange = Guarded(&TForm1::ComboBox10Change);
    ComboBox10->OnClick = Guarded(&TForm1::ComboBox10Click);
    ComboBox14->OnDropDown = Guarded(&TForm1::ComboBox14DropDown);
    ComboBox14->OnChange = Guarded(&TForm1::ComboBox14Change);
    ComboBox14->OnClick = Guarded(&TForm1::ComboBox14Click);

    Label12 = PageLabel(this, "Label12", "※必要換気量を満たしていません。排気ファンの設計を行ってください。", 16, 590,
                        600, clRed, true);
    Label13 = PageLabel(this, "Label13", "※居室が選択されていない排気ファンがあります。", 16, 608, 600, clRed, false);
    Label19 = PageLabel(this, "Label19", "※自動台数計算を行うことができません。手動で排気ファンを設計してください。",
                        16, 626, 600, clRed, false);
    Label58 = PageLabel(this, "Label58", "※必要換気量が最小風量以下のため排気ファンの選択は出来ません。", 16, 128,
                        600, clTeal, false);
    Label59 = PageLabel(this, "Label59", "フードの種類、色を選択し、[次へ]をクリックして進んで下さい。", 16, 144, 600,
                        clTeal, false);

    Button7 = new TButton(this);
    Button7->SetName("Button7");
    Button7->SetParent(TabSheet6);
    Button7->SetCaption("次へ");
    Button7->SetBounds(880, 620, 89, 25);
    Button7->SetEnabled(false);
    Button7->OnClick = Guarded(&TForm1::Button7Click);

    TabSheet6->OnShow = Guarded(&TForm1::TabSheet6Show);
    // The headers from the start, so that the columns are sized for them
    // before the page first shows.
    TabSheet6Show(TabSheet6);
}

void TForm1::InitExhaustFanStep(bool fresh)
{
    if (fresh) {
        KeepExcludedItemsAtEntry(5);
        FExhaustModelColEditable = true;
        FLargeFanColEditable = FMediumFanColEditable = FSmallFanColEditable = false;
        FUpFanPlanFailed = FExhaustShortfall = false;
        FDesignExhaustVolume = 0;
        // Nothing of an earlier design is counted or placed on the new page.
        FLargeFanAirflow = FMediumFanAirflow = FSmallFanAirflow = FFanUnitAirflow = 0;
        FSelectedExhaustFan.clear();
        FExhaustTypedUnits.clear();
        for (TComboBox* combo : {ComboBox7, ComboBox8, ComboBox9, ComboBox10, ComboBox14})
            combo->SetItemIndex(-1);
        RezUzevirOraz9->SetCellEx(1, 1, "");
        // The data rows; the page's show writes the headers. A grown table
        // goes back to its laid-out size for the new design.
        TRezUzevirOraz* fans = RezUzevirOraz10;
        ClearTableFrom(fans, 0, ExhaustFirstRow);
        fans->SetRowCountEx(ExhaustCalc::MinRowCount);

        const bool designable = ShowExhaustTarget();
        Button7->SetEnabled(false);
        Label58->SetVisible(!designable);
        Label59->SetVisible(!designable);
        for (TComboBox* combo : {ComboBox9, ComboBox10, ComboBox14})
            combo->SetEnabled(designable);
        if (designable) {
            ComboBox7->SetEnabled(true);
            ComboBox8->SetEnabled(true);
        }
        Label12->SetVisible(designable);
        Label13->Hide();
        Label19->Hide();
        FExhaustDesignable = designable;
        FCurrentStep = 5;
    }
    ShowStepPage(TabSheet6);
}

void TForm1::TabSheet6Show(TObject*)
{
    TRezUzevirOraz* fans = RezUzevirOraz10;
    fans->MergeCells(0, 0, 2, 1);
    fans->MergeCells(2, 0, 9, 1);
    fans->MergeCells(0, 1, 2, 1);
    fans->MergeCells(2, 1, 3, 1);
    fans->MergeCells(5, 1, 3, 1);
    fans->MergeCells(8, 1, 3, 1);
    fans->SetCellEx(0, 0, "機能重視機種");
    fans->SetCellEx(2, 0, "コスト重視機種");
    fans->SetCellEx(0, 1, "センサー付きファン台数");
    fans->SetCellEx(2, 1, "大風量タイプ台数");
    fans->SetCellEx(5, 1, "中風量タイプ台数");
    fans->SetCellEx(8, 1, "小風量タイプ台数");
    const char* const headers[] = {"室名", "センサー付きファン機種", "室名", "選択", "大風量タイプファン機種", "室名",
                                   "選択", "中風量タイプファン", "室名", "選択", "小風量タイプファン機種"};
    for (int c = 0; c < ExhaustCalc::ColCount; ++c)
        fans->SetCellEx(c, 2, headers[c]);
}

// ---- Hood and colour ---------------------------------------------------------------------

void TForm1::ComboBox7DropDown(TObject*)
{
    const std::string kept = Chosen(ComboBox7);
    std::vector<std::string> names;
    TRezUzevirOraz* hoods = RezUzevirOraz18;
    for (int r = 1; r < hoods->GetRowCountEx(); ++r) {
        const std::string use = hoods->GetCellEx(4, r);
        if (hoods->GetCellEx(1, r) == FHoodSeriesCode && (use == "2" || use == "3"))
            names.push_back(hoods->GetCellEx(3, r));
    }
    FillCombo(this, ComboBox7, names, kept);
}

namespace {

// The colours the chosen hood comes in: by the colour kind of its (first)
// part, "-" for a hood without colours, none without a hood.
std::vector<std::string> HoodColours(TForm1* Form)
{
    std::vector<std::string> names;
    const std::string hood = Form->ComboBox7->Text();
    if (hood.empty())
        return names;
    TRezUzevirOraz* hoods = Form->RezUzevirOraz18;
    std::string kind;
    const int row = hoods->Cols(3)->IndexOf(hood);
    if (row >= 0) {
        std::string code = hoods->GetCellEx(2, row);
        if (const size_t plus = code.find('+'); plus != std::string::npos)
            code.erase(plus);
        const int base = hoods->Cols(2)->IndexOf(code);
        if (base >= 0)
            kind = hoods->GetCellEx(7, base);
    }
    TRezUzevirOraz* colours = Form->RezUzevirOraz23;
    if (kind == "3" || kind == "2") {
        for (int r = 1; r < colours->GetRowCountEx(); ++r)
            if (colours->GetCellEx(6, r) == ExhaustMark && (kind == "3" || colours->GetCellEx(8, r) == ExhaustMark))
                names.push_back(colours->GetCellEx(1, r));
    } else {
        names.push_back("-");
    }
    return names;
}

} // namespace

void TForm1::ComboBox8DropDown(TObject*)
{
    FillCombo(this, ComboBox8, HoodColours(this), Chosen(ComboBox8));
}

void TForm1::FollowHoodColour()
{
    const std::vector<std::string> colours = HoodColours(this);
    std::string kept = Chosen(ComboBox8);
    if (std::find(colours.begin(), colours.end(), kept) == colours.end())
        kept = colours == std::vector<std::string>{"-"} ? "-" : "";
    FillCombo(this, ComboBox8, colours, kept);
}

// A hood or model the redesign question refused was put back before a
// change handler runs; the units planned for it stay as they were.
bool TForm1::ExhaustChoiceRefused() const
{
    return FCurrentStep != 5;
}

void TForm1::ComboBox7Change(TObject*)
{
    if (ExhaustChoiceRefused())
        return;
    FollowHoodColour();
    // Without a band to design for no up unit is placed, but the units typed
    // before the hood are counted and checked at its airflow all the same.
    CalcUpFanCount(7);
    CheckExhaustTotals();
}

void TForm1::ComboBox8Change(TObject*)
{
    // Without a band to design for, a colour is all the step needs.
    if (!ExhaustChoiceRefused())
        CheckExhaustTotals();
}

// ---- Up-fan models -----------------------------------------------------------------------

namespace {

// The active, offered fans of the flag column with a fitting switch type.
void FillUpFanList(TForm1* Form, TComboBox* Combo, int FlagCol, bool& Editable)
{
    const std::string kept = Chosen(Combo);
    std::vector<std::string> names;
    TRezUzevirOraz* master = Form->RezUzevirOraz15;
    for (int r = 0; r < master->GetRowCountEx(); ++r)
        if (master->GetCellEx(9, r) == ExhaustMark && master->GetCellEx(11, r) == ExhaustMark &&
            master->GetCellEx(FlagCol, r) == ExhaustMark && SwitchFits(Form->FFanSwitch, master->GetCellEx(13, r)))
            names.push_back(master->GetCellEx(2, r));
    Editable = !names.empty();
    if (names.empty()) {
        FillCombo(Form, Combo, {"該当なし"}, "該当なし");
        return;
    }
    FillCombo(Form, Combo, names, kept);
}

void SizeModelColumn(TRezUzevirOraz* Fans, int Col, const std::string& Model)
{
    const int size = Model.find("＋") != std::string::npos ? 6 : 9;
    for (int r = ExhaustFirstRow; r < Fans->GetRowCountEx(); ++r)
        Fans->SetFontSizes(Col, r, size);
}

} // namespace

void TForm1::ComboBox9DropDown(TObject*) { FillUpFanList(this, ComboBox9, 21, FLargeFanColEditable); }
void TForm1::ComboBox10DropDown(TObject*) { FillUpFanList(this, ComboBox10, 22, FMediumFanColEditable); }
void TForm1::ComboBox14DropDown(TObject*) { FillUpFanList(this, ComboBox14, 23, FSmallFanColEditable); }

void TForm1::ComboBox9Change(TObject*)
{
    if (ExhaustChoiceRefused())
        return;
    SizeModelColumn(RezUzevirOraz10, 4, ComboBox9->Text());
    CalcUpFanCount(9);
    CheckExhaustTotals();
}

void TForm1::ComboBox10Change(TObject*)
{
    if (ExhaustChoiceRefused())
        return;
    SizeModelColumn(RezUzevirOraz10, 7, ComboBox10->Text());
    CalcUpFanCount(10);
    CheckExhaustTotals();
}

void TForm1::ComboBox14Change(TObject*)
{
    if (ExhaustChoiceRefused())
        return;
    SizeModelColumn(RezUzevirOraz10, 10, ComboBox14->Text());
    CalcUpFanCount(14);
    CheckExhaustTotals();
}

// ---- Redesign guard ----------------------------------------------------------------------

void TForm1::ComboBox7Click(TObject*)
{
    if (FCurrentStep != 5 && !ConfirmRedesign(rrExhaustCombo))
        ComboBox7->SetItemIndex(FHoodTypeIndex);
}

void TForm1::ComboBox8Click(TObject*)
{
    if (FCurrentStep != 5 && !ConfirmRedesign(rrExhaustCombo))
        ComboBox8->SetItemIndex(FHoodColorIndex);
}

void TForm1::ComboBox9Click(TObject*)
{
    if (FCurrentStep != 5 && !ConfirmRedesign(rrExhaustCombo))
        ComboBox9->SetItemIndex(FLargeFanIndex);
}

void TForm1::ComboBox10Click(TObject*)
{
    if (FCurrentStep != 5 && !ConfirmRedesign(rrExhaustCombo))
        ComboBox10->SetItemIndex(FMediumFanIndex);
}

void TForm1::ComboBox14Click(TObject*)
{
    if (FCurrentStep != 5 && !ConfirmRedesign(rrExhaustCombo))
        ComboBox14->SetItemIndex(FSmallFanIndex);
}

// ---- The exhaust table ---------------------------------------------------------------------

void TForm1::RezUzevirOraz9GetFloatFormat(TObject*, int ACol, int, bool&, std::string& FloatFormat)
{
    if (ACol == 1)
        FloatFormat = "%02f";
}

void TForm1::RezUzevirOraz34GetAlignment(TObject*, int ARow, int, TAlignment& HAlign, TVAlignment& VAlign)
{
    if (ARow == 0) {
        HAlign = taCenter;
        VAlign = vtaCenter;
    }
}

void TForm1::RezUzevirOraz10ClickCell(TObject*, int ARow, int ACol)
{
    FSelectedExhaustFan = RezUzevirOraz10->GetCellEx(ACol, ARow);
}

void TForm1::RezUzevirOraz10CanEditCell(TObject*, int ARow, int ACol, bool& CanEdit)
{
    if (FFanUpType == 0) {
        if (ACol == 0 || ACol == 1)
            CanEdit = FExhaustModelColEditable;
        else if (ACol == 2 || ACol == 3)
            CanEdit = FLargeFanColEditable;
        else if (ACol == 8 || ACol == 9)
            CanEdit = FSmallFanColEditable;
        else
            CanEdit = ACol == 5;
    } else if (FFanUpType == 1) {
        if (ACol == 0 || ACol == 1)
            CanEdit = FExhaustModelColEditable;
        else if (ACol == 5 || ACol == 6)
            CanEdit = FMediumFanColEditable;
        else if (ACol == 8 || ACol == 9)
            CanEdit = FSmallFanColEditable;
        else
            CanEdit = ACol == 2;
    }
    // A room only beside a unit of its group, where its list is offered: a
    // room typed beside no unit would hide that room from the room check.
    if ((ACol == 0 || ACol == 2 || ACol == 5 || ACol == 8) && RezUzevirOraz10->GetCellEx(ACol + 1, ARow).empty())
        CanEdit = false;
}

std::string TForm1::ExhaustGroupName(int unitCol)
{
    switch (unitCol) {
    case ExhaustCalc::SensorModel: return "センサー付きファン";
    case ExhaustCalc::LargeSelect: return "大風量タイプ";
    case ExhaustCalc::MediumSelect: return "中風量タイプ";
    default: return "小風量タイプ";
    }
}

std::string TForm1::ExhaustRowName(int row)
{
    return IntToStr(row - ExhaustFirstRow + 1) + "行目";
}

std::optional<std::string> TForm1::ExhaustCellBefore(int ACol, int ARow) const
{
    if (FExhaustEditStart.Col != ACol || FExhaustEditStart.Row != ARow)
        return std::nullopt;
    return FExhaustEditStart.Text;
}

std::optional<TForm1::TCellList> TForm1::ExhaustCellList(int ACol, int ARow)
{
    TRezUzevirOraz* fans = RezUzevirOraz10;
    TCellList list;
    if (ACol == 0 || ACol == 2 || ACol == 5 || ACol == 8) {
        if (fans->GetCellEx(ACol + 1, ARow).empty())
            return std::nullopt;
        list.Column = ExhaustGroupName(ACol + 1) + "の室名";
        TRezUzevirOraz* house = RezUzevirOraz3;
        for (int r = 1; r < house->GetRowCountEx(); ++r)
            if (!house->GetCellEx(1, r).empty() && house->GetCellEx(7, r).empty() &&
                house->GetCellEx(5, r) == ExhaustMark && house->GetCellEx(6, r) != ExhaustMark)
                list.Items.push_back(house->GetCellEx(0, r) + house->GetCellEx(1, r));
    } else if (ACol == 1) {
        list.Column = "センサー付きファン機種";
        TRezUzevirOraz* master = RezUzevirOraz15;
        for (int r = 1; r < master->GetRowCountEx(); ++r) {
            const std::string category = master->GetCellEx(3, r);
            if (master->GetCellEx(11, r) == ExhaustMark && master->GetCellEx(17, r) == ExhaustMark &&
                (category == "FS2" || category == "FS6") && SwitchFits(FFanSwitch, master->GetCellEx(13, r)))
                list.Items.push_back(master->GetCellEx(2, r));
        }
    } else if (ACol == 3 || ACol == 6 || ACol == 9) {
        list.Column = ExhaustGroupName(ACol) + "の選択";
        // A unit is a model: none chosen in the box, none to place. The
        // unit the cell holds is not one more.
        if (ExhaustUnitOffered(ACol, ARow, ExhaustCellBefore(ACol, ARow) == ExhaustMark))
            list.Items.push_back(ExhaustMark);
        list.Items.push_back("");
        list.WhyNot = [this, ACol](const std::string& Typed) {
            return Typed == ExhaustMark ? ExhaustUnitRefusal(ACol) : std::string();
        };
    } else {
        return std::nullopt;
    }
    return list;
}

void TForm1::RezUzevirOraz10GetEditorType(TObject*, int ACol, int ARow, TEditorType& AEditor)
{
    TRezUzevirOraz* fans = RezUzevirOraz10;
    // However the cell was reached, its editor opens here: what it holds
    // now is what an entry into it replaces.
    FExhaustEditStart = {ACol, ARow, fans->GetCellEx(ACol, ARow)};
    std::optional<TCellList> list = ExhaustCellList(ACol, ARow);
    if (!list)
        return;
    if (ACol == 1) {
        FExhaustModelColEditable = !list->Items.empty();
        if (list->Items.empty()) {
            fans->SetCellEx(1, ARow, "該当無し");
            FExhaustEditStart.Text = "該当無し";
        }
    }
    OfferList(fans, ACol, list, AEditor);
}

void TForm1::RezUzevirOraz10CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    const TRefusalKeepsCell keep(Value, Valid);
    TRezUzevirOraz* fans = RezUzevirOraz10;
    const bool unitCol = ACol == 1 || ACol == 3 || ACol == 6 || ACol == 9;
    if (const std::optional<TCellList> list = ExhaustCellList(ACol, ARow)) {
        std::string place = ExhaustRowName(ARow);
        if (unitCol && !fans->GetCellEx(ACol - 1, ARow).empty())
            place += "（" + fans->GetCellEx(ACol - 1, ARow) + "）";
        if (!TakeListItem(fans, ACol, ARow, *list, place, Value, Valid))
            return;
    }
    const std::optional<std::string> before = ExhaustCellBefore(ACol, ARow);
    // What the cell holds, entered again, is no change to ask about.
    if (before && Value == *before)
        return;
    // Refused before the question, as an item its list does not offer: a
    // refused entry leaves the later steps as they were.
    if (ACol == 1 && !SensorFanAccepted(ARow, before.value_or(""))) {
        Application->MessageBox(ExhaustRefusal, "エラー", MB_OK | MB_ICONSTOP);
        Valid = false;
        return;
    }
    if (FCurrentStep != 5 && !ConfirmRedesign(rrExhaustTable)) {
        Valid = false;
        return;
    }
    if (!unitCol) {
        CheckExhaustTotals();
        return;
    }
    const bool present = ACol == 1 ? !Value.empty() : Value == ExhaustMark;
    if (ACol == 1) {
        if (!present)
            fans->SetCellEx(0, ARow, "");
        fans->SetFontSizes(1, ARow, Value.find("＋") != std::string::npos ? 6 : 9);
    } else if (present) {
        // The model goes in with the "○", so the unit is counted as its model.
        fans->SetCellEx(ACol + 1, ARow, ExhaustGroupModel(ACol));
    } else {
        fans->SetCellEx(ACol - 1, ARow, "");
        fans->SetCellEx(ACol + 1, ARow, "");
    }
    NoteTypedUnit(ACol, ARow, present);
    // A unit taken out, or a sensor fan changed, gives back what its typing
    // took: the page is planned anew as a fresh one of the units left.
    const bool hadUnit = !before || !before->empty();
    if (ExhaustHoodChosen() && (!present || (ACol == 1 && hadUnit)))
        ReplanExhaust(0);
    else
        AutoCalcExhaustFans(ACol, ARow);
    // The plan may take the new unit back, or another one typed before;
    // the table keeps that.
    KeepTypedUnitsHeld();
    Value = fans->GetCellEx(ACol, ARow);
    if (ACol != 1 && Value != ExhaustMark) {
        fans->SetCellEx(ACol - 1, ARow, "");
        fans->SetCellEx(ACol + 1, ARow, "");
    }
    // The editor may stay on the cell for another value.
    FExhaustEditStart = {ACol, ARow, Value};
    CheckExhaustTotals();
}

void TForm1::RezUzevirOraz10SetEditText(TObject*, int, int, const std::string&) {}
void TForm1::RezUzevirOraz10CellChanging(TObject*, int, int, int, int, bool&) {}
void TForm1::RezUzevirOraz10ComboCloseUp(TObject*, int, int) {}

// ---- "次へ" ----------------------------------------------------------------------------

void TForm1::Button7Click(TObject*)
{
    FExhaustRoomList.Clear();
    if (FPlanTypeFlag != 3) {
        TRezUzevirOraz* house = RezUzevirOraz3;
        // A DK room gets its DK fan, not an exhaust fan.
        for (int r = 1; r < house->GetRowCountEx(); ++r)
            if (house->GetCellEx(5, r) == ExhaustMark && house->GetCellEx(6, r) != ExhaustMark &&
                house->GetCellEx(7, r) != ExhaustMark)
                FExhaustRoomList.Add(house->GetCellEx(0, r) + house->GetCellEx(1, r));
    }
    // Checked before the later steps are cleared: staying on the page keeps
    // them as the bar still offers them.
    if (!CheckRoomsWithoutExhaust())
        return;

    // The later steps go, and the supply fan the removal took comes back.
    DiscardStepsAfter(ExhaustStepName);
    ClearTableFrom(RezUzevirOraz11, 0, 1);
    ClearTableFrom(RezUzevirOraz12, 0, 1);
    ClearTableFrom(RezUzevirOraz13, 1, 1);
    ClearTableFrom(RezUzevirOraz14, 1, 1);
    // E and S stay what this step computed: adding the duct exhaust again on
    // each return from the removal step would grow them every round trip.

    FHoodTypeIndex = ComboBox7->ItemIndex();
    FHoodColorIndex = ComboBox8->ItemIndex();
    FLargeFanIndex = ComboBox9->ItemIndex();
    FMediumFanIndex = ComboBox10->ItemIndex();
    FSmallFanIndex = ComboBox14->ItemIndex();
    ExcludedItemsAsAtEntry(5);
    TRezUzevirOraz* fans = RezUzevirOraz10;
    for (int r = ExhaustFirstRow; r < fans->GetRowCountEx(); ++r)
        for (int c : {1, 4, 7, 10})
            if (!fans->GetCellEx(c, r).empty())
                NoteExcludedPriceItem(1, fans->GetCellEx(c, r));
    NoteExcludedPriceItem(2, ComboBox7->Text());

    FSupplyFanDeletable = SumSupplyAirflow();
    if (FSupplyFanDeletable &&
        Application->MessageBox("給気ファンを削除する事ができます。\n給気ファンを削除しますか?", "確認",
                                MB_YESNO | MB_ICONQUESTION) == IDYES) {
        TabSheet6->SetTabVisible(false);
        FStepHistory.Add("給気ファン削除");
        InitSupplyFanDeleteStep(true);
    } else if (FHasDkRooms) {
        TabSheet6->SetTabVisible(false);
        FStepHistory.Add("DKファン設計");
        InitDkFanStep(true);
    } else if (Application->MessageBox("局所換気部材の設計を行いますか?", "確認", MB_YESNO | MB_ICONQUESTION) ==
               IDYES) {
        TabSheet6->SetTabVisible(false);
        FStepHistory.Add("局所換気部材");
        InitLocalPartsStep(true);
    } else {
        FLocalPartsQuoted = false;
        ClearTotals();
        BuildTotals();
        WriteQuotation();
        Button10Click(Button10);
    }
    UpdateStepButtons();
}
