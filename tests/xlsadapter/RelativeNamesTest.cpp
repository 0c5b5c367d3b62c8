// Names whose references count from the cell that uses them
// (formula/lo_names_rel.xls, made by lo_names_rel.py) after rows and columns
// moved: the cells that use them read what they read before, and our save
// holds the same offsets, as xlrd reads them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"
#include "XlsFormulaEval.h"

namespace relative_names_test {

using namespace formula_test;

namespace {

std::string Fixture()
{
    return std::string(WENDOLAX_TEST_DATA) + "/formula/lo_names_rel.xls";
}

struct TCell {
    Integer Row, Col;  // from 1
    const char* Value;
};

// S1 holds A1:A3 = 2, 3, 4; B = NR*2 (NR: one column left), C = NN (NR*10),
// E = TW (three and two columns left), H1:H3 = 4, 5, 6 with RATE = $H$1 and
// RNG = $H$1:$H$3, I1 = INDIRECT("RATE")*2, I2 = SUM(INDIRECT("RNG")), and
// A7 = NR+1 wrapping to IV7 = 5. None of the changes moves a cell away from
// the cells it reads through a relative name.
struct TChange {
    const char* What;
    std::function<void(TXLSFile&)> Change;
    std::vector<TCell> Cells;
    const char *Rate, *Rng;  // the names' text after the change
};

const TChange Changes[] = {
    {"a row inserted above row 1", [](TXLSFile& F) { F.InsertAndCopyRows(40, 40, 1, 1, false); },
     {{2, 2, "4"}, {4, 2, "8"}, {2, 3, "40"}, {2, 5, "44"}, {2, 9, "8"}, {3, 9, "15"}, {8, 1, "6"}},
     "S1!$H$2", "S1!$H$2:$H$4"},
    {"row 1 deleted: RATE's cell goes, RNG shrinks", [](TXLSFile& F) { F.DeleteRows(1, 1); },
     {{1, 2, "6"}, {2, 2, "8"}, {1, 3, "60"}, {1, 5, "66"}, {1, 9, "11"}, {6, 1, "6"}},
     "?", "S1!$H$1:$H$2"},  // xlrd shows a deleted reference as "?"
    {"column G deleted: RATE and RNG move left", [](TXLSFile& F) { F.DeleteCols(7, 1); },
     {{1, 2, "4"}, {1, 3, "40"}, {1, 5, "44"}, {3, 5, "88"}, {1, 8, "8"}, {2, 8, "15"}, {7, 1, "1"}},
     "S1!$G$1", "S1!$G$1:$G$3"},
    {"column IV deleted: only A7 read it", [](TXLSFile& F) { F.DeleteCols(256, 1); },
     {{1, 2, "4"}, {3, 3, "80"}, {1, 5, "44"}, {1, 9, "8"}, {7, 1, "1"}},
     "S1!$H$1", "S1!$H$1:$H$3"},
};

std::unique_ptr<TXLSFile> Changed(const TChange& C)
{
    auto file = std::make_unique<TXLSFile>(nullptr);
    file->Connect();
    file->OpenFile(Fixture());
    file->SetActiveSheet(1);
    C.Change(*file);
    return file;
}

TEST(RelativeNames, RowsAndColumnsMovedLeaveWhatTheNamesReadFromEachCell)
{
    for (const TChange& c : Changes) {
        SCOPED_TRACE(c.What);
        auto file = Changed(c);
        xlseval::TEvaluator& e = file->Evaluator();
        for (const TCell& cell : c.Cells)
            EXPECT_EQ(ValueText(e.CellValue(0, cell.Row - 1, cell.Col - 1)), cell.Value)
                << "row " << cell.Row << " column " << cell.Col;
    }
}

// The names of our save as xlrd decodes them: NR and TW keep their offsets,
// RATE and RNG moved with their cells. (LibreOffice, which wrote the book,
// computes 0 for NR*2 when it reads the book back, and gnumeric takes minutes
// over the chain of volatile names the book holds too.)
TEST(RelativeNames, XlrdReadsTheSameOffsetsFromOurSaves)
{
    if (!peer::HasPython()) return;
    peer::TempDir dir;
    for (size_t i = 0; i < std::size(Changes); i++) {
        const TChange& c = Changes[i];
        SCOPED_TRACE(c.What);
        const std::string saved = dir.File("changed" + std::to_string(i) + ".xls");
        Changed(c)->Save(true, saved, nullptr, nullptr, nullptr);
        int code = 0;
        const std::string out = peer::Python(std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/names_peer.py",
                                             "texts " + peer::Quote(saved) + " NR TW RATE RNG", code);
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(out, std::string("NR|S1!RC[-1]:RC[-1]\nTW|S1!RC[-3]:RC[-3]+S1!RC[-2]:RC[-2]\nRATE|") + c.Rate +
                           "\nRNG|" + c.Rng + "\n");
    }
}

}  // namespace

}  // namespace relative_names_test
