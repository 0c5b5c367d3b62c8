// Results the file holds for functions this engine lacks, and results that
// name a sheet in text: what a save writes for them after changes, and what
// the walks behind a kept result cost.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"
#include "TestBooks.h"
#include "XlsFormulaEval.h"

namespace formula_kept_test {

using namespace formula_test;

namespace {

std::string Fixture(const std::string& Name)
{
    return std::string(WENDOLAX_TEST_DATA) + "/formula/" + Name;
}

std::unique_ptr<TXLSFile> Open(const std::string& Name) { return OpenBook(Fixture(Name)); }

// The cells of the first sheet, as this engine reads them back from F's save
// (rows and columns from 1).
std::vector<std::string> SavedCells(TXLSFile& F, const std::string& Path,
                                    const std::vector<std::pair<Integer, Integer>>& Cells)
{
    const auto again = SavedAndReadBack(F, Path);
    std::vector<std::string> out;
    for (const auto& [r, c] : Cells) out.push_back(Shown(again->GetCellValue(r, c)));
    return out;
}

void SetNumber(TXLSFile& F, Integer Sheet, Integer Row, Integer Col, double V)
{
    F.SetActiveSheet(Sheet);
    F.SetCellValue(Row, Col, Variant(V));
}

void Rename(TXLSFile& F, Integer Sheet, const std::string& Name)
{
    F.SetActiveSheet(Sheet);
    F.SetActiveSheetName(Name);
}

}  // namespace

// lo_kept_renamed.xls (lo_kept_renamed.py), row 1 of S1 as LibreOffice wrote
// it: A1 INDIRECT("S2!A1")*2, B1 MULTINOMIAL(A1;1), C1 S2!A1*3 and D1
// INDIRECT("T2!A1")*2. A rename changes what the texts name: the save
// computes them again, as after a value edit, and the kept result that reads
// one goes, whether or not a save computed everything before.
TEST(FormulaKept, ARenamedSheetChangesWhatFormulasNameInText)
{
    const std::vector<std::pair<Integer, Integer>> row1 = {{1, 1}, {1, 2}, {1, 3}, {1, 4}};
    struct {
        const char* What;
        std::function<void(TXLSFile&)> Change;
        std::vector<std::string> Saved;
    } const cases[] = {
        {"nothing", [](TXLSFile&) {}, {"20", "21", "30", "#REF!"}},
        {"S2 renamed T2", [](TXLSFile& F) { Rename(F, 2, "T2"); }, {"#REF!", "#NULL!", "30", "20"}},
        {"S2 renamed T2 and back",
         [](TXLSFile& F) {
             Rename(F, 2, "T2");
             Rename(F, 2, "S2");
         },
         {"20", "#NULL!", "30", "#REF!"}},
        // As after a value edit, what reads a volatile function is computed again.
        {"S1 renamed: no text names it", [](TXLSFile& F) { Rename(F, 1, "X1"); }, {"20", "#NULL!", "30", "#REF!"}},
        {"S2!A1 set to 4, then S2 renamed T2",
         [](TXLSFile& F) {
             SetNumber(F, 2, 1, 1, 4);
             Rename(F, 2, "T2");
         },
         {"#REF!", "#NULL!", "12", "8"}},
    };
    peer::TempDir dir;
    Integer saves = 0;
    for (const auto& c : cases)
        for (const bool savedBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (savedBefore ? ", after a save that computed everything" : ""));
            auto file = Open("lo_kept_renamed.xls");
            if (savedBefore) {
                // S2!B5, which nothing reads: the save computes every formula.
                file->SetActiveSheet(2);
                file->SetCellValue(5, 2, Variant(std::string("note")));
                const std::vector<std::string> before =
                    SavedCells(*file, dir.File("before" + std::to_string(saves) + ".xls"), row1);
                EXPECT_EQ(before, (std::vector<std::string>{"20", "#NULL!", "30", "#REF!"}));
            }
            c.Change(*file);
            std::vector<std::string> want = c.Saved;
            // Once computed, the result that reads a volatile function is cleared for good.
            if (savedBefore) want[1] = "#NULL!";
            EXPECT_EQ(SavedCells(*file, dir.File("renamed" + std::to_string(saves++) + ".xls"), row1), want);
        }
}

// After S2 is renamed T2, gnumeric computes from our save what it holds for
// the texts that name sheets: #REF! for S2!A1, 20 for T2!A1. (LibreOffice,
// reading a book of this format, gives #REF! for INDIRECT("S2!A1") even in
// the book it wrote itself, before any rename.)
TEST(FormulaKeptPeer, GnumericComputesWhatOurSaveHoldsForTextsThatNameARenamedSheet)
{
    if (!peer::HasGnumeric()) GTEST_SKIP() << "gnumeric is not installed";
    peer::TempDir dir;
    const std::string saved = dir.File("renamed.xls");
    auto file = Open("lo_kept_renamed.xls");
    Rename(*file, 2, "T2");
    const std::vector<std::string> want = {"#REF!", "30", "20"};  // A1, C1, D1
    EXPECT_EQ(SavedCells(*file, saved, {{1, 1}, {1, 3}, {1, 4}}), want);
    const std::string s1 = peer::Computed(saved).Gnumeric["S1"];
    // Row 1; no value holds a comma.
    std::vector<std::string> fields;
    std::istringstream line(s1.substr(0, s1.find('\n')));
    for (std::string f; std::getline(line, f, ',');) fields.push_back(f);
    ASSERT_GE(fields.size(), 4u) << s1;
    EXPECT_EQ((std::vector<std::string>{fields[0], fields[2], fields[3]}), want);
}

// lo_kept_chain.xls (lo_kept_chain.py): E1:E300 a chain, each row reading
// the row above and SUM($D$1:$D$300) of the formulas D = A*2; F1 and F300
// MULTINOMIAL(INT(E300/10000);1), kept as LibreOffice computed them (3).
// Ordering the chain from F1 and checking what the kept results depend on
// meet each formula of the chain and of the range a few times in all, not the
// range's once for every row of the chain (90,000 times for 300 rows).
TEST(FormulaKept, AChainReadingARangeLooksThroughTheRangeOnce)
{
    constexpr Integer Rows = 300;
    struct {
        const char* What;
        std::function<void(TXLSFile&)> Change;
        double E300;
        std::vector<std::string> Kept;  // F1, F300
    } const cases[] = {
        // E300 as LibreOffice computed it: 2 + 299 * 90.3.
        {"H1, which nothing reads",
         [](TXLSFile& F) {
             F.SetActiveSheet(1);
             F.SetCellValue(1, 8, Variant(std::string("note")));
         },
         27001.7, {"3", "3"}},
        // D7 becomes 2000: the sum 92,286, every row of the chain 92.286 more than the one above.
        {"A7, which the range reads through D7", [](TXLSFile& F) { SetNumber(F, 1, 7, 1, 1000); }, 27595.514,
         {"#NULL!", "#NULL!"}},
    };
    peer::TempDir dir;
    Integer saves = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto file = Open("lo_kept_chain.xls");
        c.Change(*file);
        const std::vector<std::string> saved =
            SavedCells(*file, dir.File("chain" + std::to_string(saves++) + ".xls"), {{Rows, 5}, {1, 6}, {Rows, 6}});
        EXPECT_NEAR(std::stod(saved[0]), c.E300, 1e-6);
        EXPECT_EQ(std::vector<std::string>(saved.begin() + 1, saved.end()), c.Kept);
        EXPECT_LE(file->Evaluator().AreaCellsVisited(), 8 * Rows);
    }
    // Asked for the last kept result first, the chain is ordered from its end.
    auto file = Open("lo_kept_chain.xls");
    xlseval::TEvaluator& e = file->Evaluator();
    EXPECT_EQ(ValueText(e.CellValue(0, Rows - 1, 5)), "3");
    EXPECT_LE(e.AreaCellsVisited(), 8 * Rows);
}

}  // namespace formula_kept_test
