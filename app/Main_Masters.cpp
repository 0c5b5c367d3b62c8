// The master workbook's ten sheets into the hidden master tables. The fan
// and hood masters come through the table's sheet loading, the others
// through the workbook import into the staging table and a copy.
#include "Main.h"

#include "RezGridExcel.h"

void TForm1::LoadMasterWorkbook()
{
    // No handler here: the first failure leaves this and every later table
    // as it was, and the caller shows the message.
    RezGridExcelIO1->SetRezUzevirOraz(RezUzevirOraz35);
    RezUzevirOraz15->LoadFromXLSSheet(FMasterDirectory, "ファンマスタ");
    ImportMasterSheet("ファン種別マスタ", RezUzevirOraz16);
    ImportMasterSheet("フードシリーズマスタ", RezUzevirOraz17);
    RezUzevirOraz18->LoadFromXLSSheet(FMasterDirectory, "フードマスタ");
    ImportMasterSheet("風量マスタ", RezUzevirOraz19);
    ImportMasterSheet("居室マスタ", RezUzevirOraz20);
    ImportMasterSheet("ダクトマスタ", RezUzevirOraz22);
    ImportMasterSheet("色マスタ", RezUzevirOraz23);
    ImportMasterSheet("ダクト用風量別ファン排気量50Hz", RezUzevirOraz25);
    ImportMasterSheet("ダクト用風量別ファン排気量60Hz", RezUzevirOraz26);
}

void TForm1::ImportMasterSheet(const std::string& SheetName, TRezUzevirOraz* Table)
{
    TRezUzevirOraz* staging = RezUzevirOraz35;
    RezGridExcelIO1->XLSImport(FMasterDirectory, SheetName);
    // The staging table's row 0 and column 0 are the import's empty margin;
    // the row count is kept as it stands, so the last row stays empty.
    const int rows = staging->GetRowCountEx();
    const int cols = staging->GetColCountEx();
    Table->SetRowCountEx(rows);
    Table->SetColCountEx(cols - 1);
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < cols; ++c)
            Table->SetCellEx(c - 1, r - 1, staging->GetCellEx(c, r));
}
