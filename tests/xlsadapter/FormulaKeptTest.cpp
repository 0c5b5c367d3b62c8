// Results the file holds for functions this engine lacks: what a save writes
// for them after changes, and what the walks behind a kept result cost.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"
#include "XlsFormulaEval.h"

namespace formula_kept_test {

using namespace formula_test;

namespace {

std::string Fixture(const std::string& Name)
{
    return std::string(WENDOLAX_TEST_DATA) + "/formula/" + Name;
}

std::unique_ptr<TXLSFile> Open(const std::string& Name)
{
    auto file = std::make_unique<TXLSFile>(nullptr);
    file->Connect();
    file->OpenFile(Fixture(Name));
    return file;
}

// The cells of the first sheet, as this engine reads them back from F's save
// (rows and columns from 1).
std::vector<std::string> SavedCells(TXLSFile& F, const std::string& Path,
                                    const std::vector<std::pair<Integer, Integer>>& Cells)
{
    F.Save(true, Path, nullptr, nullptr, nullptr);
    TXLSFile again(nullptr);
    again.Connect();
    again.OpenFile(Path);
    again.SetActiveSheet(1);
    std::vector<std::string> out;
    for (const auto& [r, c] : Cells) out.push_back(Shown(again.GetCellValue(r, c)));
    return out;
}

void SetNumber(TXLSFile& F, Integer Sheet, Integer Row, Integer Col, double V)
{
    F.SetActiveSheet(Sheet);
    F.SetCellValue(Row, Col, Variant(V));
}

}  // namespace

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
    EXPECT_EQ(xlseval::NumberText(e.CellValue(0, Rows - 1, 5).Num), "3");
    EXPECT_LE(e.AreaCellsVisited(), 8 * Rows);
}

}  // namespace formula_kept_test
