// Every formula of a saved workbook reads in LibreOffice as our writer shows
// it: on the LibreOffice and xlwt fixtures as they are and after rows,
// columns and sheets were inserted, copied and deleted through the workbook
// file, so the rewritten references point where LibreOffice finds them.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"

namespace formula_render_peer_test {

using namespace formula_test;

namespace {

std::string Fixture(const std::string& Name)
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/" + Name;
}

// An area whose first row or column lies after its last, as a copy above an
// absolute bound leaves it (A$3:A1), written with its rows and columns in
// order and the absolute marks where they stood (A$1:A3), and an area of one
// cell as that cell, as LibreOffice shows them: the same cells.
std::string OrderedAreas(const std::string& Formula)
{
    // Groups 1, 3, 5 and 7 are the $ marks, 2 and 6 the columns, 4 and 8 the rows. Both ends need
    // a column and a row, so an area such as A:C is left as it is.
    static const std::regex area(R"((\$?)([A-Z]+)(\$?)([0-9]+):(\$?)([A-Z]+)(\$?)([0-9]+))");
    // Column letters as a number, A = 1: "AB" gives 1 * 26 + 2 = 28. Compared as text, "AA" would
    // come before "B".
    auto column = [](const std::string& Letters) {
        Integer n = 0;
        for (char c : Letters) n = n * 26 + (c - 'A' + 1);
        return n;
    };
    std::string out;
    auto from = Formula.cbegin();
    for (std::sregex_iterator it(Formula.begin(), Formula.end(), area), end; it != end; ++it) {
        const std::smatch& m = *it;
        out.append(from, m[0].first);
        std::string c1 = m[2], c2 = m[6], r1 = m[4], r2 = m[8];
        // Columns and rows are swapped apart from each other and the marks stay out of it: in
        // A$3:A1 only 3 and 1 change places, which gives A$1:A3.
        if (column(c1) > column(c2)) std::swap(c1, c2);
        // Compared as numbers, because as text "10" sorts before "9".
        if (std::stol(r1) > std::stol(r2)) std::swap(r1, r2);
        const std::string first = m[1].str() + c1 + m[3].str() + r1, last = m[5].str() + c2 + m[7].str() + r2;
        // The ends are compared with their marks, so A1:A1 becomes A1 but $A$1:A1 stays an area.
        out += first == last ? first : first + ":" + last;
        from = m[0].second;
    }
    // Adds the text after the last area; a formula without areas comes back whole.
    return out.append(from, Formula.cend());
}

// sheet|row|col|formula of every formula, sheet names unquoted and array
// formulas without their braces (the peer script writes LibreOffice's alike).
std::string OurFormulas(TXLSFile& File)
{
    // A doubled apostrophe counts as part of the name, so the match does not end there; $1 keeps
    // it doubled.
    static const std::regex quoted("'((?:[^']|'')*)'!");
    std::ostringstream out;
    // The cell calls below take no sheet, so the loop has to switch the active one; the caller's
    // sheet is put back at the end.
    const Integer active = File.GetActiveSheet();
    for (Integer s = 1; s <= File.SheetCount(); s++) {
        File.SetActiveSheet(s);
        const std::string sheet = File.GetActiveSheetName();
        for (Integer r = 1; r <= File.MaxRow(); r++)
            for (Integer c = 1; c <= File.MaxCol(); c++) {
                std::string f = File.GetCellFormula(r, c);
                if (f.empty()) continue;
                // {=SUM(A1:A10*A1:A10)} becomes =SUM(A1:A10*A1:A10). Both ends are tested, so a
                // formula that merely ends in an array constant's brace keeps it.
                if (f.front() == '{' && f.back() == '}') f = f.substr(1, f.size() - 2);
                f = OrderedAreas(std::regex_replace(f, quoted, "$1!"));
                out << sheet << "|" << r << "|" << c << "|" << f << "\n";
            }
    }
    File.SetActiveSheet(active);
    return out.str();
}

// Books saved with the formulas we show in them; LibreOffice converts them
// all in one job and must show the same.
class TShown {
public:
    void Add(const std::string& What, TXLSFile& File)
    {
        // The number is the item count before the push, so the books are book0.xls, book1.xls and
        // so on, and no save meets an earlier file.
        Items.push_back({What, OurFormulas(File), Dir.File("book" + std::to_string(Items.size()) + ".xls")});
        // A book without formulas would compare empty with empty and prove nothing.
        EXPECT_NE(Items.back().Ours, "") << What;
        File.Save(true, Items.back().Book, nullptr, nullptr, nullptr);
    }

    // Call it once, after the last Add. A failed conversion ends the check at once, since there is
    // nothing to compare; a difference in one book still lets the others be compared.
    void ExpectTheOfficeShowsTheSame() const
    {
        std::vector<std::string> books;
        for (const TItem& i : Items) books.push_back(i.Book);
        int code = 0;
        const std::string log = peer::ConvertAll(books, "fods", Dir.Path(), code);
        ASSERT_EQ(code, 0) << log;
        for (const TItem& i : Items) {
            SCOPED_TRACE(i.What);
            // Swaps the four characters of ".xls" for the converted file's ending: book0.xls is
            // read as book0.fods in the same directory.
            const std::string fods = i.Book.substr(0, i.Book.size() - 4) + ".fods";
            const std::string office = peer::Python(std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/formula_peer.py",
                                                    "fodsall " + peer::Quote(fods), code);
            EXPECT_EQ(code, 0) << office;
            EXPECT_EQ(office, i.Ours);
        }
    }

private:
    struct TItem {
        std::string What, Ours, Book;
    };
    peer::TempDir Dir;
    std::vector<TItem> Items;
};

// One fixture and the change made to it. What labels the book in failure messages, and Change
// starts with sheet 1 active.
struct Case {
    const char* What;
    const char* File;
    std::function<void(TXLSFile&)> Change;
};

// Each case loads its fixture anew, so no change carries over into the next. Only the saved books
// outlive the loop, and they are converted together at the end.
void ExpectSameFormulas(std::span<const Case> Cases)
{
    TShown shown;
    for (const Case& c : Cases) {
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(Fixture(c.File));
        file.SetActiveSheet(1);
        c.Change(file);
        shown.Add(c.What, file);
    }
    shown.ExpectTheOfficeShowsTheSame();
}

TEST(FormulaRenderPeer, FilledDownArrayAnd3dFormulasAfterRowChanges)
{
    // The skip has to stand in the test body: it returns from the function it is in, and from a
    // helper the test would go on.
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const Case cases[] = {
        {"as loaded", "lo_shared.xls", [](TXLSFile&) {}},
        {"row 1 deleted", "lo_shared.xls", [](TXLSFile& F) { F.DeleteRows(1, 1); }},
        {"row 1 copied twice on top", "lo_shared.xls", [](TXLSFile& F) { F.InsertAndCopyRows(1, 1, 1, 2, false); }},
        {"row 1 of Data deleted, row 1 inserted on Data", "lo_shared.xls",
         [](TXLSFile& F) {
             F.SetActiveSheet(2);
             F.DeleteRows(1, 1);
             // The arguments are first and last source row, the row to insert before, and the
             // number of copies: row 5 goes once before row 1.
             F.InsertAndCopyRows(5, 5, 1, 1, false);
         }},
    };
    ExpectSameFormulas(cases);
}

TEST(FormulaRenderPeer, FilledDownArrayAnd3dFormulasAfterColumnAndSheetChanges)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const Case cases[] = {
        {"column C copied before A (its copies read past the left edge), then B copied to E", "lo_shared.xls",
         [](TXLSFile& F) {
             // Column C sums column A, two to its left, so its copy in column A would read two
             // columns before the sheet begins.
             F.InsertAndCopyCols(3, 3, 1, 1, false);
             // The copy before A moved the old B and C to C and D; these two are now copied before
             // E.
             F.InsertAndCopyCols(3, 4, 5, 1, false);
         }},
        {"Sheet1 copied to the end, a sheet inserted first", "lo_shared.xls",
         [](TXLSFile& F) {
             F.InsertAndCopySheets(1, 3, 1);
             // A source of -1 inserts a new sheet instead of copying one. It comes first, so every
             // sheet, the copy included, moves up by one.
             F.InsertAndCopySheets(-1, 1, 1);
         }},
    };
    ExpectSameFormulas(cases);
}

TEST(FormulaRenderPeer, NamesAndXlwtCompiledFormulas)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const Case cases[] = {
        {"names, rows deleted and a sheet inserted", "lo_names.xls",
         [](TXLSFile& F) {
             // Removes two rows, 5 and 6.
             F.DeleteRows(5, 2);
             F.InsertAndCopySheets(-1, 1, 1);
         }},
        {"xlwt-compiled, as loaded", "xlwt_formulas.xls", [](TXLSFile&) {}},
        {"xlwt-compiled, a column before A of Main and a row on Data", "xlwt_formulas.xls",
         [](TXLSFile& F) {
             F.InsertAndCopyCols(9, 9, 1, 1, false);
             F.SetActiveSheet(2);
             F.InsertAndCopyRows(9, 9, 2, 1, false);
         }},
    };
    ExpectSameFormulas(cases);
}

TEST(FormulaRenderPeer, AJapaneseSheetAndARangeOfSheets)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const Case cases[] = {
        {"as loaded", "lo_japanese.xls", [](TXLSFile&) {}},
        {"2 rows on top of 機材選定表, column A deleted there", "lo_japanese.xls",
         [](TXLSFile& F) {
             F.InsertAndCopyRows(20, 20, 1, 2, false);
             // Runs on the sheet that already has its two new rows, so row and column shifts add
             // up in the same references.
             F.DeleteCols(1, 1);
         }},
        {"予備, the last sheet of the range, deleted", "lo_japanese.xls",
         [](TXLSFile& F) {
             F.SetActiveSheet(2);
             F.DeleteSheet(1);
         }},
    };
    ExpectSameFormulas(cases);
}

TEST(FormulaRenderPeer, JapaneseSheetsAndSheetRangesReadAsWeShowThem)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    // Like Case but without a fixture, as the loop below builds the book itself. Change starts
    // with the formula sheet active, so a step that changes another sheet must select it first.
    struct Step {
        const char* What;
        std::function<void(TXLSFile&)> Change;
    };
    const Step steps[] = {
        {"as written", [](TXLSFile&) {}},
        {"rows inserted on 機材 表", [](TXLSFile& F) {
             F.SetActiveSheet(2);
             // Two rows go in before row 1, so references to this sheet move down by two: A1 to A3
             // and $B$3 to $B$5.
             F.InsertAndCopyRows(9, 9, 1, 2, false);
         }},
        {"the first sheet of the range deleted", [](TXLSFile& F) {
             F.SetActiveSheet(1);
             F.DeleteSheet(1);
         }},
    };
    TShown shown;
    for (const Step& s : steps) {
        TFormulaBook b({"Sheet1", "機材 表", "Sheet3", "Calc"});
        TXLSFile& f = *b.File;
        // The formulas stand on Calc, outside Sheet1:Sheet3, so deleting an end of the range does
        // not delete them too.
        f.SetActiveSheet(4);
        f.SetCellFormula(1, 1, "=SUM(Sheet1:Sheet3!B2)");
        // The space in the name makes the quotes necessary; OurFormulas takes them off again
        // before the comparison.
        f.SetCellFormula(2, 1, "='機材 表'!A1*2+'機材 表'!$B$3");
        f.SetCellFormula(3, 1, "=SUM('機材 表'!A2:C$5)+Sheet3!A1");
        s.Change(f);
        shown.Add(s.What, f);
    }
    shown.ExpectTheOfficeShowsTheSame();
}

}  // namespace

}  // namespace formula_render_peer_test
