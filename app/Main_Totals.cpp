// The totals tables: one row per installed unit of each kind of product,
// filled from the finished design steps right before the quotation.
#include <limits>
#include <string>

#include "DkSearch.h"
#include "Main.h"
#include "QuotationPlan.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "SysUtils.h"

using quotation::FindInColumn;

namespace {

// The mark that a ticked choice cell holds; BuildTotals compares it with the supply table's
// columns 6 and 7.
const std::string TotalsMark = "○";

// A count cell: a decimal integer, else 0.
int CountOf(const std::string& Text)
{
    // Trimming lets a padded number count, and blank or non-numeric text gives 0, so an unfilled
    // count cell adds no units by itself.
    return StrToIntDef(Trim(Text), 0);
}

// Appends one row to a totals table: cells into row k + 1, one row more, k + 1.
void Append(TRezUzevirOraz* Table, int& Counter, const std::vector<std::string>& Cells)
{
    // Row 0 is the header, so with Counter at 0 the first record lands in row 1. Column 0 is never
    // written here, because the cells start at column 1.
    const int row = Counter + 1;
    if (row >= Table->RowCount())
        Table->SetRowCount(row + 1);
    for (std::size_t c = 0; c < Cells.size(); ++c)
        Table->SetCellEx(static_cast<int>(c) + 1, row, Cells[c]);
    // One empty row stays below the last record. From a cleared table of 2 rows, the first record
    // fills row 1 and the count becomes 3, which leaves row 2 ready for the next one.
    Table->SetRowCount(Table->RowCount() + 1);
    ++Counter;
}

struct TSetParts {
    bool IsSet = false;
    std::string Before, After;
};

// Splits at the first "+" only: "A+B" gives "A" and "B", while "A+B+C" gives "A" and "B+C".
// Without a "+", IsSet stays false and both parts are empty, so callers must test IsSet before
// using them.
TSetParts SplitSet(const std::string& ProductCode)
{
    TSetParts parts;
    const auto plus = ProductCode.find('+');
    if (plus == std::string::npos)
        return parts;
    parts.IsSet = true;
    parts.Before = ProductCode.substr(0, plus);
    parts.After = ProductCode.substr(plus + 1);
    return parts;
}

}  // namespace

// The combo boxes are found by component name at run time; one that is absent or of another type
// yields an empty choice instead of failing.
TForm1::TTotalsChoices TForm1::TotalsChoices()
{
    auto text = [this](const char* Name) {
        auto* combo = dynamic_cast<TComboBox*>(FindComponent(Name));
        return combo ? combo->Text() : std::string();
    };
    return {text("ComboBox6"), text("ComboBox7"), text("ComboBox8")};
}

// The counters and the tables must be reset together: Append takes its row from the counter, so a
// counter left over would start the new records below empty rows, and one zeroed alone would
// overwrite old records.
void TForm1::ClearTotals()
{
    FExhaustTotalRows = FSupplyTotalRows = FHoodTotalRows = FDkFanTotalRows = 0;
    FDkHoodTotalRows = FInletTotalRows = FComboTotalRows = FFilterTotalRows = 0;
    for (TRezUzevirOraz* table : {RezUzevirOraz27, RezUzevirOraz28, RezUzevirOraz29, RezUzevirOraz30,
                                  RezUzevirOraz31, RezUzevirOraz32, RezUzevirOraz33, RezUzevirOraz36}) {
        // Every row written before, also past the row count: the table keeps
        // the rows a larger quotation left there, and they would come back
        // into this one as it grows over them.
        table->ClearRect(1, 1, table->GetAllColCount() - 1, std::numeric_limits<int>::max());
        // Two rows are the header and the one empty row that Append fills first.
        table->SetRowCount(2);
    }
}

void TForm1::BuildTotals()
{
    BuildTotals(TotalsChoices());
}

// Expects ClearTotals to have run, since each Append continues from the current counters. The
// sections read the design tables and look names and codes up in the fan, hood and airflow tables.
// A failed lookup drops the affected row or leaves a cell empty; it does not stop the run.
void TForm1::BuildTotals(const TTotalsChoices& Choices)
{
    TRezUzevirOraz* fans = RezUzevirOraz15;
    TRezUzevirOraz* hoods = RezUzevirOraz18;
    TRezUzevirOraz* airflows = RezUzevirOraz19;
    TRezUzevirOraz* colours = RezUzevirOraz23;
    // This flag selects the airflow columns throughout: 4 and 5 or 6 and 7 in the fan table, and 6
    // or 7 in the airflow table.
    const bool at50 = FFrequencyFlag == 0;

    // 1. One colour for every hood row; an empty choice takes the fallback.
    std::string colour;
    // If no row is found the colour stays empty, and the hood rows are still written with an empty
    // colour cell.
    if (const int row = quotation::QuotedColourRow(colours, Choices.HoodColour); row >= 0)
        colour = colours->GetCellEx(0, row);

    auto fanCode = [&](const std::string& ProductCode) {
        const int row = FindInColumn(fans, 1, ProductCode);
        return row < 0 ? std::string() : fans->GetCellEx(0, row);
    };
    // Found is reported separately so that callers can skip a set part missing from the hood table
    // instead of adding a row with an empty code.
    auto hoodCodeOf = [&](const std::string& ProductCode, bool& Found) {
        const int row = FindInColumn(hoods, 2, ProductCode);
        Found = row >= 0;
        return Found ? hoods->GetCellEx(0, row) : std::string();
    };
    // Hood rows of one unit; gives the chosen hood code (empty when not found).
    auto appendHoods = [&](const std::string& DisplayName) {
        const int row = FindInColumn(hoods, 3, DisplayName);
        if (row < 0)
            return std::string();
        // For a set "A+B" the totals get one row for A and one for B, but the returned code is
        // that of the set itself. The combination table needs that undivided code.
        const std::string code = hoods->GetCellEx(0, row);
        const TSetParts parts = SplitSet(hoods->GetCellEx(2, row));
        if (!parts.IsSet) {
            Append(RezUzevirOraz29, FHoodTotalRows, {code, colour});
        } else {
            bool found;
            std::string part = hoodCodeOf(parts.Before, found);
            if (found)
                Append(RezUzevirOraz29, FHoodTotalRows, {part, colour});
            part = hoodCodeOf(parts.After, found);
            if (found)
                Append(RezUzevirOraz29, FHoodTotalRows, {part, colour});
        }
        return code;
    };
    // A fan row's code as quoted: a set product adds its filter row and
    // stands for the part before "+".
    auto quotedFan = [&](int FanRow) {
        // Besides returning a code this appends to the filter table, so it must be called exactly
        // once for each unit quoted. For "F+G" it adds G's code as a filter row and returns F's
        // code; a part that is not in the fan table gives an empty code.
        const TSetParts parts = SplitSet(fans->GetCellEx(1, FanRow));
        if (!parts.IsSet)
            return fans->GetCellEx(0, FanRow);
        Append(RezUzevirOraz36, FFilterTotalRows, {fanCode(parts.After)});
        return fanCode(parts.Before);
    };

    // 2. Supply fans (two header rows).
    TRezUzevirOraz* supply = RezUzevirOraz5;
    for (int r = 2; r < supply->RowCount(); ++r) {
        if (supply->GetCellEx(3, r).empty() || supply->GetCellEx(4, r).empty())
            continue;
        // Column 5 counts the units beyond the first, so a blank or "0" still quotes one fan and
        // "2" quotes three.
        const int units = CountOf(supply->GetCellEx(5, r)) + 1;
        for (int u = 0; u < units; ++u) {
            // The hood is added before the fan is looked up, so a unit whose fan is not in the
            // table still gets its hood rows.
            const std::string hood = appendHoods(supply->GetCellEx(4, r));
            const int fan = FindInColumn(fans, 2, supply->GetCellEx(3, r));
            if (fan < 0)
                continue;
            // The combination row takes the fan's own code, before quotedFan replaces a set by its
            // first part.
            Append(RezUzevirOraz33, FComboTotalRows,
                   {fans->GetCellEx(0, fan) + "," + hood, supply->GetCellEx(8, r),
                    supply->GetCellEx(0, r) + supply->GetCellEx(1, r)});
            const std::string code = quotedFan(fan);
            const bool continuous = supply->GetCellEx(6, r) == TotalsMark;
            const bool weak = supply->GetCellEx(7, r) == TotalsMark;
            if (continuous || weak) {
                // When both marks are set, continuous wins: column 5 or 7 is read, and the weak
                // columns 4 and 6 only without it.
                const int col = at50 ? (continuous ? 5 : 4) : (continuous ? 7 : 6);
                Append(RezUzevirOraz28, FSupplyTotalRows, {code, fans->GetCellEx(col, fan)});
            } else {
                Append(RezUzevirOraz28, FSupplyTotalRows, {code});
            }
        }
    }

    // 3. Supply inlets.
    TRezUzevirOraz* inlets = RezUzevirOraz6;
    for (int r = 1; r < inlets->RowCount(); ++r) {
        // Unlike the supply fans, this count is the full number of units, so a blank cell quotes
        // nothing.
        const int units = CountOf(inlets->GetCellEx(5, r));
        for (int u = 0; u < units; ++u) {
            appendHoods(inlets->GetCellEx(3, r));
            const std::string name = inlets->GetCellEx(4, r);
            // An empty name is not searched for, as it could match a blank cell in the fan table;
            // the hood above is quoted without an inlet.
            const int fan = name.empty() ? -1 : FindInColumn(fans, 2, name);
            if (fan >= 0)
                Append(RezUzevirOraz32, FInletTotalRows, {fans->GetCellEx(0, fan)});
        }
    }

    // 4. Duct fans: the ticked rows that were designed (an airflow in column 8).
    TRezUzevirOraz* ducts = RezUzevirOraz8;
    int ductCount = 0;
    for (int r = 1; r < ducts->RowCount(); ++r) {
        if (!DuctRowDesigned(r))
            continue;
        const int fan = FindInColumn(fans, 2, ducts->GetCellEx(5, r));
        if (fan < 0)
            continue;
        Append(RezUzevirOraz27, FExhaustTotalRows, {quotedFan(fan)});
        // Counted only after the fan was found, so the duct hoods added next match the fans
        // actually quoted.
        ++ductCount;
    }

    // 5. Duct hoods, a set hood's parts alternating unit by unit.
    auto appendCounted = [&](const std::string& DisplayName, int Count, bool AfterPartsFirst) {
        const int row = FindInColumn(hoods, 3, DisplayName);
        if (row < 0)
            return;
        // For two units of "A+B" the rows run A, B, A, B, or B, B, A, A when AfterPartsFirst is
        // set. A part missing from the hood table is left out and the other is still written Count
        // times.
        const TSetParts parts = SplitSet(hoods->GetCellEx(2, row));
        if (!parts.IsSet) {
            for (int i = 0; i < Count; ++i)
                Append(RezUzevirOraz29, FHoodTotalRows, {hoods->GetCellEx(0, row), colour});
            return;
        }
        bool beforeFound, afterFound;
        const std::string before = hoodCodeOf(parts.Before, beforeFound);
        const std::string after = hoodCodeOf(parts.After, afterFound);
        if (!AfterPartsFirst) {
            for (int i = 0; i < Count; ++i) {
                if (beforeFound)
                    Append(RezUzevirOraz29, FHoodTotalRows, {before, colour});
                if (afterFound)
                    Append(RezUzevirOraz29, FHoodTotalRows, {after, colour});
            }
        } else {
            for (int i = 0; afterFound && i < Count; ++i)
                Append(RezUzevirOraz29, FHoodTotalRows, {after, colour});
            for (int i = 0; beforeFound && i < Count; ++i)
                Append(RezUzevirOraz29, FHoodTotalRows, {before, colour});
        }
    };
    appendCounted(Choices.DuctHood, ductCount, false);

    // 6. Exhaust fans: four (fan, room) column pairs per row from row 3.
    TRezUzevirOraz* exhaust = RezUzevirOraz10;
    int exhaustCount = 0;
    // Each pair is the fan's column followed by its room's column, so {4, 2} reads the fan from
    // column 4 and the room from column 2.
    static const int pairs[4][2] = {{1, 0}, {4, 2}, {7, 5}, {10, 8}};
    for (int r = 3; r < exhaust->RowCount(); ++r) {
        for (const auto& pair : pairs) {
            const std::string model = exhaust->GetCellEx(pair[0], r);
            if (model.empty())
                continue;
            // One chosen hood serves all the exhaust fans. If it is not found, the code is empty
            // and the combination row reads "code," with nothing after the comma.
            const int hoodRow = FindInColumn(hoods, 3, Choices.ExhaustHood);
            const std::string hood = hoodRow < 0 ? std::string() : hoods->GetCellEx(0, hoodRow);
            const int fan = FindInColumn(fans, 2, model);
            if (fan < 0)
                continue;
            const std::string code = fans->GetCellEx(0, fan);
            std::string airflow;
            for (int a = 1; a < airflows->RowCount(); ++a)
                if (airflows->GetCellEx(0, a) == code && airflows->GetCellEx(3, a) == hood) {
                    // The first row matching both fan and hood supplies the airflow; with no match
                    // the cell stays empty.
                    airflow = airflows->GetCellEx(at50 ? 6 : 7, a);
                    break;
                }
            Append(RezUzevirOraz33, FComboTotalRows, {code + "," + hood, airflow, exhaust->GetCellEx(pair[1], r)});
            Append(RezUzevirOraz27, FExhaustTotalRows, {quotedFan(fan)});
            // Sets how many exhaust hoods section 7 adds, one for each fan quoted here.
            ++exhaustCount;
        }
    }

    // 7. Exhaust hoods: a set hood's after-parts first, then its before-parts.
    appendCounted(Choices.ExhaustHood, exhaustCount, true);

    // 8. DK fans by their breakdown "code:count,code:count,".
    TRezUzevirOraz* dk = RezUzevirOraz12;
    for (int r = 1; r < dk->RowCount(); ++r) {
        if (dk->GetCellEx(2, r).empty() || dk->GetCellEx(3, r).empty())
            continue;
        const int hoodRow = FindInColumn(hoods, 3, dk->GetCellEx(3, r));
        std::string hood;
        if (hoodRow >= 0) {
            hood = hoods->GetCellEx(0, hoodRow);
            const int units = CountOf(dk->GetCellEx(7, r));
            // The hood code goes in undivided, without the set splitting used for the other hoods.
            for (int i = 0; i < units; ++i)
                Append(RezUzevirOraz31, FDkHoodTotalRows, {hood});
        }
        // These lists are members and keep their content between rows, so without clearing them
        // the previous room's fans would be quoted again for this one.
        FDkBreakdownCodes.Clear();
        FDkBreakdownCounts.Clear();
        for (const DkSearch::TBreakdownEntry& entry : DkSearch::SplitBreakdown(dk->GetCellEx(12, r))) {
            FDkBreakdownCodes.Add(entry.Code);
            FDkBreakdownCounts.Add(IntToStr(entry.Count));
        }
        const std::string room = dk->GetCellEx(0, r) + dk->GetCellEx(1, r);
        for (int e = 0; e < FDkBreakdownCodes.Count(); ++e) {
            const std::string code = FDkBreakdownCodes.Strings(e);
            const int count = CountOf(FDkBreakdownCounts.Strings(e));
            for (int i = 0; i < count; ++i) {
                Append(RezUzevirOraz30, FDkFanTotalRows, {code, room});
                std::string airflow;
                // The scan runs to the end, so the last matching row gives the airflow, whereas
                // the exhaust fans take the first.
                for (int a = 0; a < airflows->RowCount(); ++a)
                    if (airflows->GetCellEx(0, a) == code && airflows->GetCellEx(3, a) == hood)
                        airflow = airflows->GetCellEx(at50 ? 6 : 7, a);
                Append(RezUzevirOraz33, FComboTotalRows, {code + "," + hood, airflow, room});
            }
        }
    }

    // 9. The combination table ends without its spare row.
    if (RezUzevirOraz33->RowCount() > 1)
        RezUzevirOraz33->RemoveRows(RezUzevirOraz33->RowCount() - 1, 1);
}

// Clearing has to come first, because the totals are appended, and the totals must be built before
// WriteQuotation is called. Every call starts from empty tables, so quoting again does not double
// the rows.
void TForm1::MakeQuotation(bool LocalPartsQuoted)
{
    ClearTotals();
    FLocalPartsQuoted = LocalPartsQuoted;
    BuildTotals();
    WriteQuotation();
    Button10Click(this);
}

void TForm1::Button17Click(TObject* /*Sender*/)
{
    MakeQuotation(true);
}
