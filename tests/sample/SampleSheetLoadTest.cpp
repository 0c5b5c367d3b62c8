// The fan and hood masters as the program reads them at start-up, through the
// table's sheet loading: the used range from A1 lands at column 0, row 0, and
// every cell's text is its source's text, numbers included.
#include <gtest/gtest.h>

#include <memory>

#include "ComObj.h"
#include "RezGrid.h"
#include "SampleSupport.h"
#include "XlsAutomation.h"

namespace sample_sheet_load_test {

using namespace sample;

TEST(SampleSheetLoad, FanAndHoodMastersLoadAsTheirSourcesText)
{
    RegisterXlsAutomationServer();
    SetOleServersAbsent(false);
    TTempDir dir;
    fs::copy_file(Made("MasterData/Wendolax_Master.xls"), dir / "master.xls");
    for (const char* sheet : {"ファンマスタ", "フードマスタ"}) {
        SCOPED_TRACE(sheet);
        const auto src = ReadSource(std::string(sheet) + ".tsv");
        auto table = std::make_unique<TRezUzevirOraz>(nullptr);
        table->SetFixedCols(0);
        table->SetFixedRows(0);
        table->LoadFromXLSSheet(dir / "master.xls", sheet);
        ASSERT_EQ(table->RowCount(), static_cast<int>(src.size()));
        ASSERT_EQ(table->ColCount(), static_cast<int>(src[0].size()));
        for (std::size_t r = 0; r < src.size(); r++)
            for (std::size_t c = 0; c < src[r].size(); c++)
                EXPECT_EQ(table->Cells(static_cast<int>(c), static_cast<int>(r)), src[r][c]) << "row " << r << " col " << c;
    }
}

}  // namespace sample_sheet_load_test
