// The quotation sheet's table of the rooms with simultaneous supply/exhaust
// fans: per room the fans and hoods fitted and their units.
#include "Main.h"
#include "QuotationPlan.h"
#include "RezGrid.h"
#include "SysUtils.h"

namespace quotation {

namespace {

// One column block of the table: its first and last sheet column and its heading.
struct TField {
    const char* First;
    const char* Last;
    const char* Header;
};
// The order matters: the line loop merges entries 0 to 2 by index.
const TField Fields[] = {{"A", "C", "エリア"},
                         {"D", "L", "室名"},
                         {"M", "AF", "ファンの種類"},
                         {"AG", "AW", "フードの種類"},
                         {"AX", "BA", "数量"}};

}  // namespace

// Adds statements to the plan only; Replay carries them out later. Each DK room gets one line per
// distinct fan code, then its area number and name are merged over those lines. Without the DK
// step in the history nothing is added.
void PlanDkRooms(TForm1& Form, TPlan& Plan)
{
    if (Form.FStepHistory.IndexOf("DKファン設計") < 0)
        return;
    TPlanWriter w(Plan);
    TRezUzevirOraz* dk = Form.RezUzevirOraz12;
    TRezUzevirOraz* units = Form.RezUzevirOraz30;
    TRezUzevirOraz* fans = Form.RezUzevirOraz15;
    TRezUzevirOraz* hoods = Form.RezUzevirOraz18;

    // Plan type 3 numbers the DK rooms from 1. Otherwise they start at 2, as the selection sheet
    // gives number 1 to the other rooms.
    int area = Form.FPlanTypeFlag == 3 ? 1 : 2;
    int row = 97;
    // The current room's lines run from start to row - 1.
    int start = 97;
    w.Put(shQuote, "A95", "【居室換気タイプ】　同時給排型・熱交換換気扇設置室に取り付けるファンとフードの種類");

    for (const TField& f : Fields) {
        w.Range(shQuote, Cell(f.First, 96), Cell(f.Last, 96));
        w.RangeSet("MergeCells", true);
        w.Put(shQuote, Cell(f.First, 96), f.Header);
        // Still acts on the range selected above, because Replay leaves the current range alone
        // when it carries out a Put.
        w.Sub("Font");
        w.SubSet("FontStyle", "太字");
        w.RangeSet("HorizontalAlignment", 3);
        w.RangeSet("ShrinkToFit", false);
    }
    w.Range(shQuote, "A96", "BA96");
    w.Sub("Borders", 3);
    w.SubSet("LineStyle", 9);
    w.Sub("Interior");
    w.SubSet("Color", 10092543);
    w.Border(shQuote, "A96", "BA96", 4, 9);
    w.Border(shQuote, "A96", "", 1, 9);
    w.Border(shQuote, "BA96", "", 2, 9);

    // The form's list serves here as the set of lines already written, over all rooms.
    // CombinationRows clears and refills it later for the selection sheet.
    Form.FQuoteCodeList.Clear();
    for (int g = 1; g < dk->RowCount(); ++g) {
        // Floor and room are joined without a separator, "1階" and "居間" to "1階居間", and must equal
        // column 2 of the unit table.
        const std::string key = dk->GetCellEx(0, g) + dk->GetCellEx(1, g);
        const int hood = FindInColumn(hoods, 3, dk->GetCellEx(3, g));
        // DK hoods take no colour of the job, as on the item table.
        const std::string hoodCode = HoodProductCode(hoods, hood, "");
        for (int t = 0; t < units->RowCount(); ++t) {
            if (units->GetCellEx(2, t) != key)
                continue;
            const std::string fanCode = units->GetCellEx(1, t);
            // The spare last row matches an empty room key; it is no unit.
            if (fanCode.empty())
                continue;
            const std::string line = fanCode + "," + key;
            if (Form.FQuoteCodeList.IndexOf(line) >= 0)
                continue;
            // Counted as the key search finds them: letter case ignored.
            int count = 0;
            // Three unit rows with the same fan code and room become one line with quantity 3.
            for (int s = 0; s < units->RowCount(); ++s)
                if (AnsiSameText(units->GetCellEx(1, s) + "," + units->GetCellEx(2, s), line))
                    ++count;
            // An unknown fan code keeps its line and quantity; only the name and product stay
            // empty.
            const int fan = FindInColumn(fans, 0, fanCode);
            const std::string fanName = fan >= 0 ? fans->GetCellEx(2, fan) : "";
            const std::string fanProduct = fan >= 0 ? fans->GetCellEx(1, fan) : "";
            for (int i = 0; i < 3; ++i) {  // area, room, fan
                const TField& f = Fields[i];
                w.Range(shQuote, Cell(f.First, row), Cell(f.Last, row));
                w.RangeSet("MergeCells", true);
            }
            w.Put(shQuote, Cell("M", row), fanName + " " + fanProduct);
            w.Range(shQuote, Cell("AG", row), Cell("AW", row));
            w.RangeSet("MergeCells", true);
            w.Put(shQuote, Cell("AG", row), dk->GetCellEx(3, g) + " " + hoodCode);
            w.Range(shQuote, Cell("AX", row), Cell("BA", row));
            w.RangeSet("MergeCells", true);
            w.Put(shQuote, Cell("AX", row), std::to_string(count));
            w.Range(shQuote, Cell("AX", row), Cell("BA", row));
            w.RangeSet("HorizontalAlignment", 3);
            w.Border(shQuote, Cell("A", row), Cell("BA", row), 4, 1);
            ++row;
            Form.FQuoteCodeList.Add(line);
        }
        // A room whose units were all listed already (a repeated row) or are
        // missing has no lines: no group, but its area number is used up.
        if (row > start) {
            // Two lines from row 97 leave row at 99, so the merge covers 97 to 98.
            const int last = row - 1;
            w.Range(shQuote, Cell("A", start), Cell("A", last));
            w.RangeSet("MergeCells", true);
            w.RangeSet("HorizontalAlignment", 3);
            w.Put(shQuote, Cell("A", start), std::to_string(area));
            w.Range(shQuote, Cell("D", start), Cell("D", last));
            w.RangeSet("MergeCells", true);
            w.RangeSet("HorizontalAlignment", 3);
            w.Put(shQuote, Cell("D", start), dk->GetCellEx(1, g));
        }
        start = row;
        ++area;
        // The room name is tested one row ahead, so row 1 is processed even when it is blank.
        if (g + 1 >= dk->RowCount() || dk->GetCellEx(1, g + 1).empty())
            break;
    }

    // With no lines written this is 96, and the closing borders fall on the heading row.
    const int last = row - 1;
    for (const char* col : {"D", "M", "AG", "AX"})
        w.Border(shQuote, Cell(col, 96), Cell(col, last), 1, 1);
    w.Border(shQuote, "A96", Cell("A", last), 1, 9);
    w.Border(shQuote, "BA96", Cell("BA", last), 2, 9);
    w.Border(shQuote, Cell("A", last), Cell("BA", last), 4, 9);
}

}  // namespace quotation
