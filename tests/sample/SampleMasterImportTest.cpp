// The master sheets as the program imports them into its hidden tables: each
// source cell's text, trimmed, one row and one column in.
#include <gtest/gtest.h>

#include <memory>

#include "RezGrid.h"
#include "RezGridExcel.h"
#include "SampleSupport.h"

namespace sample_master_import_test {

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

// The other eight sheets as the start-up loads them: imported into a staging
// table, then copied one row and one column back, so each table holds its
// sheet from column 0, row 0, and ends with one row the copy leaves empty.
TEST(SampleMasterImport, StagedSheetsCopyAsTheirSourcesTextWithOneEmptyRowBelow)
{
    TTempDir dir;
    fs::copy_file(Made("MasterData/Wendolax_Master.xls"), dir / "master.xls");
    TRezGridExcelIO io(nullptr);
    auto staging = std::make_unique<TRezUzevirOraz>(nullptr);
    io.SetRezUzevirOraz(staging.get());
    for (const char* sheet : {"ファン種別マスタ", "フードシリーズマスタ", "風量マスタ", "居室マスタ", "ダクトマスタ", "色マスタ",
                              "ダクト用風量別ファン排気量50Hz", "ダクト用風量別ファン排気量60Hz"}) {
        SCOPED_TRACE(sheet);
        const auto src = ReadSource(std::string(sheet) + ".tsv");
        io.XLSImport(dir / "master.xls", sheet);
        auto table = std::make_unique<TRezUzevirOraz>(nullptr);
        table->SetRowCount(staging->RowCount());
        table->SetColCount(staging->ColCount() - 1);
        for (int r = 1; r < staging->RowCount(); r++)
            for (int c = 1; c < staging->ColCount(); c++) table->SetCellEx(c - 1, r - 1, staging->Cells(c, r));
        ASSERT_EQ(table->RowCount(), static_cast<int>(src.size()) + 1);
        ASSERT_EQ(table->ColCount(), static_cast<int>(src[0].size()));
        for (std::size_t r = 0; r < src.size(); r++)
            for (std::size_t c = 0; c < src[r].size(); c++)
                EXPECT_EQ(table->Cells(static_cast<int>(c), static_cast<int>(r)), Trim(src[r][c]))
                    << "row " << r << " col " << c;
        for (int c = 0; c < table->ColCount(); c++) EXPECT_EQ(table->Cells(c, table->RowCount() - 1), "") << c;
    }
}

// The room-master dialog's round trip: the sheet imported, a room added, the
// table exported back into the master workbook; every other sheet and stream
// stays as it was and a second import gives the table back.
TEST(SampleMasterImport, RoomMasterExportKeepsTheRestOfTheWorkbook)
{
    TTempDir dir;
    const std::string master = dir / "master.xls";
    fs::copy_file(Made("MasterData/Wendolax_Master.xls"), master);
    fs::copy_file(master, dir / "before.xls");
    const std::string sheet = "居室マスタ";
    TRezGridExcelIO io(nullptr);
    auto table = std::make_unique<TRezUzevirOraz>(nullptr);
    io.SetRezUzevirOraz(table.get());
    io.XLSImport(master, sheet);
    table->SetRowCount(table->RowCount() + 1);
    table->SetCellEx(1, table->RowCount() - 1, "書斎");
    table->SetCellEx(3, table->RowCount() - 1, "○");
    io.XLSExport(master, sheet, -1, 1, InsertInSheet_Clear);

    int code = 0;
    const std::string out = Shell("/usr/bin/python3 " + std::string(WENDOLAX_SAMPLE_TESTS) +
                                      "/../xlsadapter/gridexport_peer.py " + Quoted(dir / "before.xls") + " " +
                                      Quoted(master) + " " + Quoted(sheet),
                                  code);
    ASSERT_EQ(code, 0) << out;

    auto again = std::make_unique<TRezUzevirOraz>(nullptr);
    io.SetRezUzevirOraz(again.get());
    io.XLSImport(master, sheet);
    ASSERT_EQ(again->RowCount(), table->RowCount());
    ASSERT_EQ(again->ColCount(), table->ColCount());
    for (int r = 1; r < table->RowCount(); r++)
        for (int c = 1; c < table->ColCount(); c++) EXPECT_EQ(again->Cells(c, r), table->Cells(c, r)) << r << "," << c;
}

}  // namespace sample_master_import_test
