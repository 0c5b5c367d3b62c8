// The DK-fan step's page: one row per DK room, the kind, hood and colour
// lists, the combination search of each row, and the way on to the local
// parts or the quotation.
#include <algorithm>
#include <vector>

#include "ComCtrls.h"
#include "DkSearch.h"
#include "LeadingNumber.h"
#include "Main.h"
#include "Main_GuardedEvent.h"
#include "QuotationPlan.h"
#include "StdCtrls.h"
#include "SysUtils.h"

using quotation::FindInColumn;

namespace {

// The two circles are different characters, and string comparison does not treat them as equal.
// The fan-kind table (RezUzevirOraz16) is tested against the large one; the room, fan and
// hood-series tables against the small one. Swapping them raises no error: rows just stop matching
// and lists come up empty.
const char* const Circle = "○";
const char* const LargeCircle = "◯";
const char* const White = "ホワイト";
const char* const StepName = "DKファン設計";

} // namespace

// ---- The page ----------------------------------------------------------------------------

void TForm1::BuildDkFanPage()
{
    TRezUzevirOraz* dk = RezUzevirOraz12;
    // The position in this array is the column number used throughout the step, so a header
    // inserted in the middle would shift what the numeric indexes below refer to.
    const char* const headers[] = {"階", "居室名", "使用するファン", "使用するDKファン専用フード", "色(使用するファン)",
                                   "best構成の総風量", "その部屋の必要換気風量", "台数", "天井高", "床面積", "容積",
                                   "使用するファンCD", "DKファン台数内訳", "NKファン台数内訳"};
    for (int c = 0; c < 14; ++c)
        dk->SetCellEx(c, 0, headers[c]);
    dk->OnCanEditCell = GuardedEvent(this, &TForm1::RezUzevirOraz12CanEditCell);
    dk->MouseActions()->SetDirectComboDrop(true);   // the list opens with the editor
    dk->OnGetEditorType = GuardedEvent(this, &TForm1::RezUzevirOraz12GetEditorType);
    dk->OnCellValidate = GuardedEvent(this, &TForm1::RezUzevirOraz12CellValidate);
    dk->OnEditCellDone = GuardedEvent(this, &TForm1::RezUzevirOraz12EditCellDone);
    dk->OnComboCloseUp = GuardedEvent(this, &TForm1::RezUzevirOraz12ComboCloseUp);
    dk->OnSetEditText = GuardedEvent(this, &TForm1::RezUzevirOraz12SetEditText);
    dk->OnCellChanging = GuardedEvent(this, &TForm1::RezUzevirOraz12CellChanging);

    const char* const workHeaders[] = {"ファンCD", "金額", "風量", "個数", "合計金額", "合計風量"};
    for (int c = 0; c < 6; ++c)
        RezUzevirOraz37->SetCellEx(c, 0, workHeaders[c]);

    Button9 = new TButton(this);
    Button9->SetName("Button9");
    Button9->SetParent(TabSheet8);
    Button9->SetCaption("次へ");
    Button9->SetBounds(880, 520, 89, 25);
    // Stays disabled until IsDkDesignComplete finds each row filled; CellValidate and EditCellDone
    // switch it.
    Button9->SetEnabled(false);
    Button9->OnClick = Guarded(&TForm1::Button9Click);

    TabSheet8->OnShow = Guarded(&TForm1::TabSheet8Show);
}

void TForm1::TabSheet8Show(TObject*)
{
    if (ComponentState().Contains(csDestroying))
        return;
    // The hidden columns hold working figures that the code still reads: 5 and 6 for completeness,
    // 12 for the price notes. They lie to the right of the visible ones, so columns 0 to 4 keep
    // their numbers.
    for (int c = 5; c <= 13; ++c)
        RezUzevirOraz12->HideColumn(c);
}

// With fresh false the page is only shown again and the rows keep their choices; with true the
// rows are built anew from the room table.
void TForm1::InitDkFanStep(bool fresh)
{
    if (!fresh) {
        ShowStepPage(TabSheet8);
        return;
    }
    TRezUzevirOraz* dk = RezUzevirOraz12;
    TRezUzevirOraz* rooms = RezUzevirOraz3;
    ClearTableFrom(dk, 0, 1);
    // Pairs with ExcludedItemsAsAtEntry(7) in Button9Click; both must use the same step number.
    KeepExcludedItemsAtEntry(7);
    FDkDesignComplete = false;
    Button9->SetEnabled(false);

    // Type 3 has DK fans only: every habitable room gets one.
    const int flagCol = FPlanTypeFlag == 3 ? 6 : 7;
    // The next free row. Row 0 is the header, so after three matching rooms it stands at 4, which
    // is also the row count needed.
    int row = 1;
    for (int r = 1; r < rooms->GetRowCountEx(); ++r) {
        if (rooms->GetCellEx(flagCol, r) != Circle)
            continue;
        if (row >= dk->GetRowCountEx())
            dk->SetRowCountEx(row + 1);
        dk->SetCellEx(0, row, rooms->GetCellEx(0, r));
        dk->SetCellEx(1, row, rooms->GetCellEx(1, r));
        dk->SetCellEx(8, row, rooms->GetCellEx(2, r));
        dk->SetCellEx(9, row, rooms->GetCellEx(3, r));
        dk->SetCellEx(10, row, rooms->GetCellEx(4, r));
        // Required airflow is the room's volume times the air changes per hour: 40 at a rate of
        // 0.5 gives 20. SelectBestDkFans reads it back from this cell.
        dk->SetCellEx(6, row, FloatToStr(StrToFloat(rooms->GetCellEx(4, r)) * StrToFloat(ComboBox2->Text())));
        ++row;
    }
    // Cuts off rows left from a longer list, but keeps one data row even when no room matched.
    // That blank row makes IsDkDesignComplete return false; with the header alone its loop would
    // check nothing and return true.
    dk->SetRowCountEx(std::max(row, 2));
    FCurrentStep = 7;
    ShowStepPage(TabSheet8);
}

// ---- The DK table ------------------------------------------------------------------------

void TForm1::RezUzevirOraz12CanEditCell(TObject*, int ARow, int ACol, bool& CanEdit)
{
    CanEdit = ARow != 0 && (ACol == 2 || ACol == 3 || ACol == 4);
}

// Both the editor and the validation take their items from here, so what is offered and what is
// accepted cannot drift apart. No value means the column has no list at all; an empty list means
// it has one with nothing to offer at present.
std::optional<TForm1::TCellList> TForm1::DkCellList(int ACol, int ARow)
{
    TRezUzevirOraz* fans = RezUzevirOraz15;
    TRezUzevirOraz* kinds = RezUzevirOraz16;
    TCellList list;
    std::vector<std::string>& items = list.Items;
    switch (ACol) {
    case 2:
        list.Column = "使用するファン";
        // A kind is offered when some active fan is of it.
        for (int k = 0; k < kinds->GetRowCountEx(); ++k) {
            if (kinds->GetCellEx(2, k) != LargeCircle)
                continue;
            const std::string code = kinds->GetCellEx(0, k);
            for (int f = 0; f < fans->GetRowCountEx(); ++f)
                if (fans->GetCellEx(3, f) == code && fans->GetCellEx(11, f) == Circle) {
                    items.push_back(kinds->GetCellEx(1, k));
                    // One active fan is enough; without the break the kind would be listed once
                    // for each of its active fans.
                    break;
                }
        }
        break;
    case 3: {
        list.Column = "使用するDKファン専用フード";
        TRezUzevirOraz* series = RezUzevirOraz17;
        TRezUzevirOraz* hoods = RezUzevirOraz18;
        for (int s = 1; s < series->GetRowCountEx(); ++s) {
            // A series needs both marks before its hoods are offered.
            if (series->GetCellEx(4, s) != Circle || series->GetCellEx(7, s) != Circle)
                continue;
            const std::string code = series->GetCellEx(0, s);
            for (int h = 0; h < hoods->GetRowCountEx(); ++h)
                if (hoods->GetCellEx(1, h) == code)
                    items.push_back(hoods->GetCellEx(3, h));
        }
        break;
    }
    case 4: {
        list.Column = "色";
        const int kind = FindInColumn(kinds, 1, RezUzevirOraz12->GetCellEx(2, ARow));
        // No kind chosen yet, or one not in the master: the list stays empty, because colours
        // depend on the kind.
        if (kind < 0)
            break;
        if (kinds->GetCellEx(3, kind) != LargeCircle) {
            items.push_back("-");
            break;
        }
        const std::string code = kinds->GetCellEx(0, kind);
        for (int f = 0; f < fans->GetRowCountEx(); ++f) {
            if (fans->GetCellEx(3, f) != code)
                continue;
            // A blank colour in the fan master counts as white, and each colour is listed once:
            // two blank fans and a black one give two items. SelectBestDkFans has to apply the
            // same reading of blank.
            const std::string colour = fans->GetCellEx(12, f).empty() ? White : fans->GetCellEx(12, f);
            if (std::find(items.begin(), items.end(), colour) == items.end())
                items.push_back(colour);
        }
        break;
    }
    default:
        return std::nullopt;
    }
    return list;
}

void TForm1::RezUzevirOraz12GetEditorType(TObject*, int ACol, int ARow, TEditorType& AEditor)
{
    OfferList(RezUzevirOraz12, ACol, DkCellList(ACol, ARow), AEditor);
}

void TForm1::RezUzevirOraz12CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid)
{
    const TRefusalKeepsCell keep(Value, Valid);
    if (const std::optional<TCellList> list = DkCellList(ACol, ARow))
        if (!TakeListItem(RezUzevirOraz12, ACol, ARow, *list, RoomPlace(RezUzevirOraz12, 0, ARow), Value, Valid))
            return;
    // Once the job has moved to another step, a change here needs the user's consent. This comes
    // before the colour and the results are touched, so a refusal leaves them as they were.
    if (FCurrentStep != 7 && !ConfirmRedesign(rrDkFan)) {
        Valid = false;
        return;
    }
    TRezUzevirOraz* dk = RezUzevirOraz12;
    if (ACol == 2) {
        TRezUzevirOraz* kinds = RezUzevirOraz16;
        const int kind = FindInColumn(kinds, 1, dk->GetCellEx(2, ARow));
        // The colour chosen for the former kind may not exist for the new one, so it returns to
        // white, or to "-" for a kind without colours. This must precede the search, which reads
        // the colour from this cell.
        if (kind >= 0)
            dk->SetCellEx(4, ARow, kinds->GetCellEx(3, kind) == LargeCircle ? White : "-");
    }
    // The search waits until kind and hood are both present; before that the row is merely
    // incomplete, not an error.
    if (!dk->GetCellEx(2, ARow).empty() && !dk->GetCellEx(3, ARow).empty() && !SelectBestDkFans(ARow)) {
        Value.clear();
        // Set outright instead of asking IsDkDesignComplete: a failed search leaves the figures of
        // an earlier successful one in the row, so the row could still look filled.
        FDkDesignComplete = false;
    } else {
        FDkDesignComplete = IsDkDesignComplete();
    }
    Button9->SetEnabled(FDkDesignComplete);
}

void TForm1::RezUzevirOraz12EditCellDone(TObject*, int, int)
{
    FDkDesignComplete = IsDkDesignComplete();
    Button9->SetEnabled(FDkDesignComplete);
}

void TForm1::RezUzevirOraz12ComboCloseUp(TObject*, int, int) {}
void TForm1::RezUzevirOraz12SetEditText(TObject*, int, int, const std::string&) {}
void TForm1::RezUzevirOraz12CellChanging(TObject*, int, int, int, int, bool&) {}

bool TForm1::IsDkDesignComplete()
{
    // Column 5 is written only by a successful search, so a row whose three choices are filled but
    // which has no result still counts as incomplete.
    TRezUzevirOraz* dk = RezUzevirOraz12;
    bool complete = true;
    for (int r = 1; r < dk->GetRowCountEx(); ++r)
        for (int c : {2, 3, 4, 5, 6})
            if (dk->GetCellEx(c, r).empty())
                complete = false;
    return complete;
}

// ---- The search of one row ---------------------------------------------------------------

bool TForm1::SelectBestDkFans(int row)
{
    TRezUzevirOraz* dk = RezUzevirOraz12;
    TRezUzevirOraz* fans = RezUzevirOraz15;
    TRezUzevirOraz* airflows = RezUzevirOraz19;
    // These lists are members shared with SearchFanCombination and run in parallel: entry i of
    // each concerns the same fan. They are emptied first so that nothing from the previously
    // searched row remains.
    FDkFanCodes.Clear();
    FDkFanAirflows.Clear();
    FDkCounts.Clear();
    FDkBestCounts.Clear();
    ClearTableFrom(RezUzevirOraz37, 1, 1);
    RezUzevirOraz37->SetRowCountEx(2);
    FDkRequiredAirflow = LeadingNumber(dk->GetCellEx(6, row));

    const int hood = FindInColumn(RezUzevirOraz18, 3, dk->GetCellEx(3, row));
    if (hood < 0) {
        ShowMessage("フードCDの読み込みに失敗しました");
        return false;
    }
    const std::string hoodCode = RezUzevirOraz18->GetCellEx(0, hood);
    const int kind = FindInColumn(RezUzevirOraz16, 1, dk->GetCellEx(2, row));
    if (kind < 0) {
        ShowMessage("ファン種別CDの読み込みに失敗しました");
        return false;
    }
    const std::string kindCode = RezUzevirOraz16->GetCellEx(0, kind);

    const std::string colour = dk->GetCellEx(4, row);
    // White and "-" both stand for fans with a blank colour cell. A fan whose cell spells out the
    // chosen colour matches through the second half of the test below.
    const bool plain = colour == White || colour == "-";
    for (int f = 1; f < fans->GetRowCountEx(); ++f) {
        if (fans->GetCellEx(3, f) != kindCode || fans->GetCellEx(11, f) != Circle)
            continue;
        const std::string fanColour = fans->GetCellEx(12, f);
        if (!((plain && fanColour.empty()) || fanColour == colour))
            continue;
        FDkFanCodes.Add(fans->GetCellEx(0, f));
        FDkBestCounts.Add("0");
        FDkCounts.Add("0");
    }
    // The airflow master has one column per mains frequency, chosen by the customer page's item
    // index.
    const int airflowCol = FFrequencyFlag == 0 ? 6 : 7;
    for (int i = 0; i < FDkFanCodes.Count(); ++i)
        for (int a = 0; a < airflows->GetRowCountEx(); ++a)
            if (airflows->GetCellEx(0, a) == FDkFanCodes.Strings(i) && airflows->GetCellEx(3, a) == hoodCode)
                FDkFanAirflows.Add(airflows->GetCellEx(airflowCol, a));
    // Airflows are matched to fans by position alone. If one fan lacked a row for this hood, the
    // airflows after it would move up to the wrong fans, so unequal counts end the search.
    if (FDkFanAirflows.Count() != FDkFanCodes.Count()) {
        Application->MessageBox("[ファン]数と[ファン+フード組合せ]数が一致しません。\n風量マスタデータを確認してください。",
                                "確認", MB_OK | MB_ICONWARNING);
        return false;
    }

    // A room must not reach the quotation without the fans it needs.
    if (!SearchFanCombination()) {
        Application->MessageBox("必要換気量を満たすファンの組み合わせがありません。\nファン種別・フード・色を確認してください。",
                                "確認", MB_OK | MB_ICONWARNING);
        return false;
    }
    std::vector<std::string> codes;
    std::vector<int> counts;
    for (int i = 0; i < FDkFanCodes.Count(); ++i) {
        codes.push_back(FDkFanCodes.Strings(i));
        counts.push_back(StrToInt(FDkBestCounts.Strings(i)));
    }
    // The row's results are written only here, after all checks have passed. Button9Click later
    // splits the breakdown text in column 12 back into fan codes and counts.
    dk->SetCellEx(7, row, IntToStr(FDkBestUnits));
    dk->SetCellEx(12, row, DkSearch::BreakdownText(codes, counts));
    dk->SetCellEx(5, row, FloatToStr(FDkBestAirflow));
    return true;
}

// The members are overwritten even when nothing suitable was found, so the caller must test the
// return value before using them.
bool TForm1::SearchFanCombination()
{
    std::vector<double> unitAirflows;
    for (int i = 0; i < FDkFanAirflows.Count(); ++i)
        unitAirflows.push_back(LeadingNumber(FDkFanAirflows.Strings(i)));
    const DkSearch::TChoice choice = DkSearch::Choose(unitAirflows, FDkRequiredAirflow);
    FDkBestCounts.Clear();
    for (int count : choice.Counts)
        FDkBestCounts.Add(IntToStr(count));
    FDkBestUnits = choice.Units;
    FDkBestAirflow = choice.Airflow;
    return choice.Found;
}

// ---- "次へ" ----------------------------------------------------------------------------

void TForm1::Button9Click(TObject*)
{
    // Cleared before the question below, so that answering No does not leave parts from an earlier
    // pass in the tables.
    ClearTableFrom(RezUzevirOraz13, 1, 1);
    ClearTableFrom(RezUzevirOraz14, 1, 1);
    // The earlier steps' notes of prices left out stay (the quotation must
    // still name their products); this step's own are noted afresh.
    ExcludedItemsAsAtEntry(7);
    TRezUzevirOraz* dk = RezUzevirOraz12;
    TRezUzevirOraz* fans = RezUzevirOraz15;
    for (int r = 1; r < dk->GetRowCountEx(); ++r) {
        for (const DkSearch::TBreakdownEntry& entry : DkSearch::SplitBreakdown(dk->GetCellEx(12, r))) {
            // A fan that was considered but not used in the room must not be noted.
            if (entry.Count <= 0)
                continue;
            const int fan = FindInColumn(fans, 0, entry.Code);
            if (fan < 0 || fans->GetCellEx(24, fan) != Circle)
                continue;
            FHasPriceExcluded = true;
            const std::string name = fans->GetCellEx(2, fan);
            // Several rooms may use the same fan; its name is noted once.
            if (FPriceExcludedItems.IndexOf(name) < 0)
                FPriceExcludedItems.Add(name);
        }
        // Outside the inner loop: the hood belongs to the row and is passed on once, however many
        // fans the breakdown has.
        NoteExcludedPriceItem(2, dk->GetCellEx(3, r));
    }
    // Has to come before the next step is added to the history, since it drops what follows this
    // one.
    DiscardStepsAfter(StepName);
    if (Application->MessageBox("局所換気部材の設計を行いますか?", "確認", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        TabSheet8->SetTabVisible(false);
        FStepHistory.Add("局所換気部材");
        InitLocalPartsStep(true);
    } else {
        MakeQuotation(false);
    }
    UpdateStepButtons();
}
