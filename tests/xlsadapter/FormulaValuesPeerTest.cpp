// Opening a workbook and saving it keeps what its formulas compute: gnumeric
// (--recalc) and LibreOffice compute the same values on every sheet of our
// save as on the file we read, for the LibreOffice and xlwt fixtures
// (filled-down shared formulas, an array formula, 3D references, names).
#include <gtest/gtest.h>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"

namespace {

class FormulaValuesPeer : public ::testing::TestWithParam<const char*> {};

TEST_P(FormulaValuesPeer, OpenAndSaveKeepsWhatThePeersCompute)
{
    if (!peer::HasLibreOffice() || !peer::HasGnumeric()) GTEST_SKIP() << "gnumeric or LibreOffice is not installed";
    const std::string fixture = std::string(WENDOLAX_TEST_DATA) + "/workbook/" + GetParam();
    const peer::TComputed before = peer::Computed(fixture);
    ASSERT_FALSE(before.Gnumeric.empty());
    ASSERT_FALSE(before.Office.empty());

    peer::TempDir dir;
    const std::string saved = dir.File("saved.xls");
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(fixture);
    file.Save(true, saved, nullptr, nullptr, nullptr);
    const peer::TComputed after = peer::Computed(saved);
    EXPECT_EQ(after.Gnumeric, before.Gnumeric);
    EXPECT_EQ(after.Office, before.Office);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FormulaValuesPeer,
                         ::testing::Values("lo_shared.xls", "lo_names.xls", "xlwt_formulas.xls"));

}  // namespace
