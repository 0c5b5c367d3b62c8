// The quotation template: every cell the quotation writes is free (empty, and
// never inside a merge unless it is the merge's first cell), the headers stand
// around them, and LibreOffice opens every sheet.
#include <gtest/gtest.h>

#include <set>

#include "SampleSupport.h"
#include "XLSAdapter.h"

namespace sample_quotation_template_test {

using namespace sample;

namespace {

// Reads the letters as base-26 digits running from A = 1 to Z = 26, so columns count from 1: "AB"
// gives 1, then 1 * 26 + 2 = 28. It does not check its input: only capitals A to Z make sense, and
// an empty string gives 0.
int Col(const std::string& Letters)
{
    int c = 0;
    for (char ch : Letters) c = c * 26 + (ch - 'A' + 1);
    return c;
}

using TCellSet = std::set<std::pair<int, int>>;  // (row, col)

// Both ends of the row range are included, and a cell named twice is kept once because the target
// is a set.
void Add(TCellSet& Cells, const std::vector<std::string>& Cols, int FirstRow, int LastRow)
{
    for (const auto& c : Cols)
        for (int r = FirstRow; r <= LastRow; r++) Cells.insert({r, Col(c)});
}

// The cells the quotation writes into, table rows taken as far as the
// template leaves them room.
TCellSet QuotationCells()
{
    TCellSet c;
    for (const char* one : {"AB3", "AB4", "AB6", "E14", "E15", "AS10", "AW39", "AD43", "A74", "A95", "E77", "J71", "J73"}) {
        std::string s(one);
        // The split falls at the first digit: "AB3" becomes the letters "AB" and row 3, stored row
        // first as (3, 28).
        const auto digit = s.find_first_of("0123456789");
        c.insert({std::stoi(s.substr(digit)), Col(s.substr(0, digit))});
    }
    Add(c, {"M"}, 45, 48);
    Add(c, {"I"}, 53, 56);
    // Rows 17 to 40 are 24 lines in all seven columns; the two rows below them are checked in
    // three columns only.
    Add(c, {"A", "E", "W", "AC", "AH", "AL", "AR"}, 17, 40);   // item lines
    Add(c, {"A", "AC", "AH"}, 41, 42);                        // the total after 24 lines
    Add(c, {"AD", "AG", "AK", "AO", "AR"}, 45, 77);           // rooms by floor, 33 at most
    Add(c, {"A", "D", "K", "Q", "W"}, 60, 70);                // DK rooms
    Add(c, {"A", "L", "R", "AC", "AI", "AT"}, 78, 93);        // airflow boxes
    Add(c, {"A", "D", "M", "AG", "AX"}, 96, 110);             // DK fan and hood table
    return c;
}

TCellSet SelectionCells()
{
    TCellSet c = {{1, Col("A")}, {1, Col("P")}, {2, Col("P")}, {2, Col("W")}, {5, Col("G")},
                {48, Col("B")}, {60, Col("B")}, {63, Col("E")}, {8, Col("A")}};
    std::vector<std::string> line;
    // C to W without U makes 20 columns, so the test says nothing about column U. Column B is not
    // among them because it carries the floor labels at rows 8, 23 and 38.
    for (char ch = 'C'; ch <= 'W'; ch++)
        if (ch != 'U') line.push_back(std::string(1, ch));
    Add(c, line, 8, 47);
    Add(c, line, 49, 58);
    Add(c, {"A"}, 49, 58);
    // Each block of three rows stands under a header row (61, 65 and 69). Four columns by three
    // blocks make the twelve areas whose first and last headers, H61 and X69, are checked further
    // down.
    Add(c, {"H", "M", "R", "X"}, 62, 64);
    Add(c, {"H", "M", "R", "X"}, 66, 68);
    Add(c, {"H", "M", "R", "X"}, 70, 72);
    return c;
}

TCellSet LocalPartsCells()
{
    TCellSet c = {{9, Col("D")}, {10, Col("D")}, {6, Col("AU")}, {46, Col("AU")}};
    // Ten rows hold five places of two rows each, so the two bands cover the ten places whose
    // labels are checked in column B.
    Add(c, {"H", "Q", "AJ", "AV"}, 21, 30);
    Add(c, {"H", "Q", "AJ", "AV"}, 35, 44);
    return c;
}

// The inverse of Col, used for failure messages.
std::string Name(const std::pair<int, int>& Cell)
{
    std::string letters;
    // Subtracting 1 is needed because these digits have no zero. Column 28 gives 27 % 26 = 1, a
    // "B", then 27 / 26 = 1, an "A"; column 26 gives "Z" and stops.
    for (int c = Cell.second; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(Cell.first);
}

}  // namespace

TEST(SampleQuotationTemplate, WrittenCellsAreFreeAndNeverInsideAMerge)
{
    std::string raw;
    const TDump d = DumpBook(Made("印刷用雛形ファイル/ウェンドラ見積シート.xls"), &raw);
    // DumpBook returns no sheets when the peer exits with an error, so this catches that case too
    // and shows the peer's output. It has to stop the test, as the loop below indexes three
    // sheets.
    ASSERT_EQ(d.Sheets.size(), 3u) << raw;
    const char* names[] = {"見積シート", "機材選定表", "局所換気部材"};
    const TCellSet written[] = {QuotationCells(), SelectionCells(), LocalPartsCells()};
    // The names, the cell sets and the sheets of the workbook share one order; a new sheet needs
    // an entry in each array.
    for (int s = 0; s < 3; s++) {
        const auto& sheet = d.Sheets[s];
        SCOPED_TRACE(names[s]);
        EXPECT_EQ(sheet.Name, names[s]);
        EXPECT_EQ(sheet.Visibility, 0);
        EXPECT_EQ(sheet.Selected, s == 0 ? 1 : 0);
        // With no merges at all the check inside the loop would pass without testing anything.
        EXPECT_FALSE(sheet.Merges.empty());
        for (const auto& cell : written[s]) {
            for (const auto& m : sheet.Merges) {
                // A merge is stored as first row, first column, last row, last column, with both
                // ends belonging to it.
                const bool inside = cell.first >= m[0] && cell.first <= m[2] && cell.second >= m[1] && cell.second <= m[3];
                const bool first = cell.first == m[0] && cell.second == m[1];
                EXPECT_FALSE(inside && !first) << Name(cell) << " inside " << Name({m[0], m[1]}) << ":" << Name({m[2], m[3]});
            }
            // Valued also gives nullptr for a cell that exists but is blank, so a cell with only
            // formatting counts as free.
            const auto* value = sheet.Valued(cell.first, cell.second);
            // These two cells of the first sheet are the exception to the rule: the template
            // already holds a dash there.
            const bool dash = s == 0 && (Name(cell) == "I53" || Name(cell) == "I56");
            if (dash) {
                ASSERT_NE(value, nullptr) << Name(cell);
                EXPECT_EQ(value->Value, "-");
            } else {
                // The message is built only when the check fails, and then value is not null, so
                // reading it here is sound.
                EXPECT_EQ(value, nullptr) << Name(cell) << " holds " << value->Value;
            }
        }
    }
}

TEST(SampleQuotationTemplate, HeadersStandOverTheWrittenTables)
{
    const TDump d = DumpBook(Made("印刷用雛形ファイル/ウェンドラ見積シート.xls"));
    ASSERT_EQ(d.Sheets.size(), 3u);
    // A blank or missing cell comes back as an empty string, so the checks for non-empty text
    // below also fail when the cell is absent.
    auto text = [&](int Sheet, const std::string& Cell) {
        const auto digit = Cell.find_first_of("0123456789");
        const auto* c = d.Sheets[Sheet].Valued(std::stoi(Cell.substr(digit)), Col(Cell.substr(0, digit)));
        return c ? c->Value : std::string();
    };
    // Item header row 16 over the columns the lines fill.
    for (const char* cell : {"A16", "E16", "W16", "AC16", "AH16", "AL16", "AR16", "AD44", "AG44", "AK44", "AO44", "AR44"})
        EXPECT_FALSE(text(0, cell).empty()) << cell;
    EXPECT_EQ(text(1, "B8"), "1階");
    EXPECT_EQ(text(1, "B23"), "2階");
    EXPECT_EQ(text(1, "B38"), "3階");
    EXPECT_EQ(text(1, "H61"), "エリア1");
    EXPECT_EQ(text(1, "X69"), "エリア12");
    EXPECT_FALSE(text(1, "E62").empty());
    EXPECT_FALSE(text(1, "E64").empty());
    const char* places[] = {"局所①", "局所②", "局所③", "局所④", "局所⑤", "局所⑥", "局所⑦", "局所⑧", "局所⑨", "局所⑩"};
    // Places stand two rows apart, five from row 21 and five from row 35: i = 7 gives 35 + 2 * 2 =
    // row 39.
    for (int i = 0; i < 10; i++) EXPECT_EQ(text(2, "B" + std::to_string((i < 5 ? 21 : 35) + 2 * (i % 5))), places[i]);
    // The quotation total is shown with thousands separators.
    const auto it = d.Sheets[0].Cells.find({10, Col("AS")});
    // The lookup goes to Cells directly because this cell is empty in the template: Valued would
    // hide it, while its format is still there to read.
    ASSERT_TRUE(it != d.Sheets[0].Cells.end());
    EXPECT_EQ(it->second.Format, "#,##0");
}

TEST(SampleQuotationTemplate, LibreOfficeConvertsEverySheet)
{
    if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    int code = 0;
    const std::string out = Peer("sheets " + Quoted(Made("印刷用雛形ファイル/ウェンドラ見積シート.xls")), code);
    ASSERT_EQ(code, 0) << out;
    for (const char* sheet : {"見積シート", "機材選定表", "局所換気部材"})
        EXPECT_NE(out.find("F\tウェンドラ見積シート-" + std::string(sheet) + ".csv\t"), std::string::npos) << sheet << "\n" << out;
    // The sheet title and the last place label show that cell text came through the conversion,
    // not just file names.
    EXPECT_NE(out.find("御　見　積　書"), std::string::npos);
    EXPECT_NE(out.find("局所⑩"), std::string::npos);
}

// Each field the quotation fills reads its figure in the format it is shown
// in; each sheet prints on A4 portrait, fitted one page wide (the quotation
// one page tall too), centred, over the area the quotation fills, the
// equipment sheet with its header rows on every page.
TEST(SampleQuotationTemplate, FieldsHaveTheirFormatsAndEverySheetItsPage)
{
    const TDump d = DumpBook(Made("印刷用雛形ファイル/ウェンドラ見積シート.xls"));
    ASSERT_EQ(d.Sheets.size(), 3u);
    const struct {
        int Sheet;
        const char* Cell;
        const char* Format;
    } formats[] = {{0, "AC17", "#,##0"}, {0, "AL40", "#,##0"}, {0, "AH17", "#,##0"}, {0, "M45", "0.00"},
                   {0, "M48", "0.00"},   {0, "I54", "0.0"},    {0, "I56", "0.00"},  {0, "AK77", "0.00"},
                   {0, "K60", "0.0"},    {0, "Q70", "0.0"},    {0, "W60", "0.00"},  {0, "J71", "0.0"},
                   {0, "J73", "#,##0"},  {1, "F8", "0.00"},    {1, "G47", "0.0"},   {1, "W58", "#,##0"},
                   {1, "H64", "0.00"},   {1, "M71", "0.0"},    {2, "AV21", "#,##0"}, {2, "AU46", "#,##0"}};
    for (const auto& f : formats) {
        const std::string cell = f.Cell;
        const auto digit = cell.find_first_of("0123456789");
        const auto it = d.Sheets[f.Sheet].Cells.find({std::stoi(cell.substr(digit)), Col(cell.substr(0, digit))});
        ASSERT_TRUE(it != d.Sheets[f.Sheet].Cells.end()) << f.Sheet << " " << cell;
        EXPECT_EQ(it->second.Format, f.Format) << f.Sheet << " " << cell;
    }

    // This reader numbers sheets from 1, unlike the dump's vector, hence the s - 1 when indexing
    // pages below.
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(Made("印刷用雛形ファイル/ウェンドラ見積シート.xls"));
    const struct {
        // A Tall of 0 sets no limit on the pages downwards; only the first sheet is held to one.
        int Tall, LastRow, LastCol;
    } pages[] = {{1, 110, Col("BC")}, {0, 73, Col("AB")}, {0, 46, Col("BC")}};
    for (int s = 1; s <= 3; s++) {
        SCOPED_TRACE(s);
        book.SetActiveSheet(s);
        EXPECT_EQ(book.GetPrintPaperSize(), 9);
        // Only two bits are looked at: 0x02 must be set and 0x04 clear, whatever the other options
        // are.
        EXPECT_EQ(book.GetPrintOptions() & 0x06, 0x02) << "portrait, with printer values";
        EXPECT_TRUE(book.GetPrintToFit());
        EXPECT_EQ(book.GetPrintNumberOfHorizontalPages(), 1);
        EXPECT_EQ(book.GetPrintNumberOfVerticalPages(), pages[s - 1].Tall);
        EXPECT_TRUE(book.GetPrintHCentered());
        EXPECT_FALSE(book.GetPrintGridLines());
    }
    std::set<std::string> names;
    for (int i = 1; i <= book.GetExcelNameCount(); i++) {
        const int s = book.GetRangeSheet(i);
        // The sheet number indexes pages below, so a value outside 1 to 3 must end the test here.
        ASSERT_GE(s, 1);
        ASSERT_LE(s, 3);
        const std::string name = book.GetRangeName(i);
        // Excel stores its built-in names as a single control character, 6 for the print area and
        // 7 for the print titles. They are turned into readable words behind the sheet number,
        // such as "2titles".
        names.insert(std::to_string(s) + (name == std::string(1, '\x06') ? "area" : name == std::string(1, '\x07') ? "titles" : name));
        if (name == std::string(1, '\x06')) {
            EXPECT_EQ(book.GetRangeR1(i), 1);
            EXPECT_EQ(book.GetRangeC1(i), 1);
            EXPECT_EQ(book.GetRangeR2(i), pages[s - 1].LastRow);
            EXPECT_EQ(book.GetRangeC2(i), pages[s - 1].LastCol);
        } else {
            // Any name other than a print area lands here and must span the two header rows, 6 and
            // 7.
            EXPECT_EQ(book.GetRangeR1(i), 6);
            EXPECT_EQ(book.GetRangeR2(i), 7);
        }
    }
    // Comparing the whole set catches a missing name as well as an unexpected one.
    EXPECT_EQ(names, (std::set<std::string>{"1area", "2area", "2titles", "3area"}));
}

}  // namespace sample_quotation_template_test
