// Opening a workbook and saving it keeps what its formulas compute: gnumeric
// (--recalc) and LibreOffice compute the same values on every sheet of our
// save as on the file we read, for the LibreOffice and xlwt fixtures
// (filled-down shared formulas, an array formula, 3D references, names);
// after rows and sheets change, they compute the moved formulas as expected.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"

namespace formula_values_peer_test {

namespace {

class FormulaValuesPeer : public ::testing::TestWithParam<const char*> {};

TEST_P(FormulaValuesPeer, OpenAndSaveKeepsWhatThePeersCompute)
{
    if (!peer::HasLibreOffice() || !peer::HasGnumeric()) GTEST_SKIP() << "gnumeric or LibreOffice is not installed";
    const std::string fixture = std::string(WENDOLAX_TEST_DATA) + "/workbook/" + GetParam();
    peer::TempDir dir;
    const std::string saved = dir.File("saved.xls");
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(fixture);
    file.Save(true, saved, nullptr, nullptr, nullptr);

    const std::vector<peer::TComputed> computed = peer::ComputedAll({fixture, saved});
    const peer::TComputed &before = computed[0], &after = computed[1];
    ASSERT_FALSE(before.Gnumeric.empty());
    ASSERT_FALSE(before.Office.empty());
    EXPECT_EQ(after.Gnumeric, before.Gnumeric);
    EXPECT_EQ(after.Office, before.Office);
}

// After rows and sheets change through the workbook file, the peers compute
// the formulas that survive from the cells they now point at.
TEST(FormulaChangesPeer, ThePeersComputeTheFormulasAfterRowAndSheetChanges)
{
    if (!peer::HasLibreOffice() || !peer::HasGnumeric()) GTEST_SKIP() << "gnumeric or LibreOffice is not installed";
    struct Case {
        const char* What;
        std::function<void(TXLSFile&)> Change;
        const char* Sheet1;
    };
    const Case cases[] = {
        // Row 5 goes: B = A*2+$A$1 and C = SUM(A$1:A) read the rows that stay, the
        // array formula sums the squares without 25, Data!A2 + 1 is 8.
        {"row 5 of Sheet1 deleted", [](TXLSFile& F) { F.DeleteRows(5, 1); },
         "1,3,1\n2,5,3\n3,7,6\n4,9,10\n6,13,16\n7,15,23\n8,17,31\n9,19,40\n10,21,50\n360,8,\n"},
        // Data's first row goes and a sheet goes in first: the 3D reference follows 7.
        {"row 1 of Data deleted, a sheet inserted first",
         [](TXLSFile& F) {
             F.SetActiveSheet(2);
             F.DeleteRows(1, 1);
             F.InsertAndCopySheets(-1, 1, 1);
         },
         "1,3,1\n2,5,3\n3,7,6\n4,9,10\n5,11,15\n6,13,21\n7,15,28\n8,17,36\n9,19,45\n10,21,55\n385,8,\n"},
        // $A$1 goes with row 1: every B becomes #REF!, the running sums lose their first row.
        {"row 1 of Sheet1 deleted", [](TXLSFile& F) { F.DeleteRows(1, 1); },
         "2,#REF!,2\n3,#REF!,5\n4,#REF!,9\n5,#REF!,14\n6,#REF!,20\n7,#REF!,27\n8,#REF!,35\n9,#REF!,44\n10,#REF!,54\n"
         "384,8,\n"},
    };
    peer::TempDir dir;
    std::vector<std::string> saved;
    for (const Case& c : cases) {
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_shared.xls");
        file.SetActiveSheet(1);
        c.Change(file);
        saved.push_back(dir.File("changed" + std::to_string(saved.size()) + ".xls"));
        file.Save(true, saved.back(), nullptr, nullptr, nullptr);
    }
    std::vector<peer::TComputed> computed = peer::ComputedAll(saved);
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].What);
        EXPECT_EQ(computed[i].Gnumeric["Sheet1"], cases[i].Sheet1);
        EXPECT_EQ(computed[i].Office["Sheet1"], cases[i].Sheet1);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FormulaValuesPeer,
                         ::testing::Values("lo_shared.xls", "lo_names.xls", "xlwt_formulas.xls", "lo_japanese.xls"));

}  // namespace

}  // namespace formula_values_peer_test
