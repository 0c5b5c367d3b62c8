// The master sheets as the program imports them into its hidden tables: each
// source cell's text, trimmed, one row and one column in.
#include <gtest/gtest.h>

#include <memory>

#include "RezGrid.h"
#include "RezGridExcel.h"
#include "SampleSupport.h"

using namespace sample;

TEST(SampleMasterImport, FanAndHoodMastersImportAsTheirSourcesText)
{
    TTempDir dir;
    fs::copy_file(Made("MasterData/Wendolax_Master.xls"), dir / "master.xls");
    TRezGridExcelIO io(nullptr);
    io.UseUnicode = false;
    for (const char* sheet : {"ファンマスタ", "フードマスタ"}) {
        SCOPED_TRACE(sheet);
        const auto src = ReadSource(std::string(sheet) + ".tsv");
        auto table = std::make_unique<TRezUzevirOraz>(nullptr);
        io.SetRezUzevirOraz(table.get());
        io.XLSImport(dir / "master.xls", sheet);
        ASSERT_EQ(table->RowCount(), static_cast<int>(src.size()) + 1);
        ASSERT_EQ(table->ColCount(), static_cast<int>(src[0].size()) + 1);
        for (std::size_t r = 0; r < src.size(); r++)
            for (std::size_t c = 0; c < src[r].size(); c++)
                EXPECT_EQ(table->Cells(static_cast<int>(c) + 1, static_cast<int>(r) + 1), Trim(src[r][c]))
                    << "row " << r << " col " << c;
    }
}
