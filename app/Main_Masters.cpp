// The master workbook's ten sheets into the hidden master tables. The fan
// and hood masters come through the table's sheet loading, the others
// through the workbook import into the staging table and a copy.
#include <fstream>

#include "Main.h"

#include "RezGridExcel.h"

void TForm1::LoadMasterWorkbook(std::string& Sheet)
{
    // No handler here: the first failure leaves this and every later table
    // as it was, and the caller shows the message.
    const auto reading = [&Sheet](const char* Name) { return Sheet = Name; };
    RezGridExcelIO1->SetRezUzevirOraz(RezUzevirOraz35);
    RezUzevirOraz15->LoadFromXLSSheet(FMasterDirectory, reading("ファンマスタ"));
    ImportMasterSheet(reading("ファン種別マスタ"), RezUzevirOraz16);
    ImportMasterSheet(reading("フードシリーズマスタ"), RezUzevirOraz17);
    RezUzevirOraz18->LoadFromXLSSheet(FMasterDirectory, reading("フードマスタ"));
    ImportMasterSheet(reading("風量マスタ"), RezUzevirOraz19);
    ImportMasterSheet(reading("居室マスタ"), RezUzevirOraz20);
    ImportMasterSheet(reading("ダクトマスタ"), RezUzevirOraz22);
    ImportMasterSheet(reading("色マスタ"), RezUzevirOraz23);
    ImportMasterSheet(reading("ダクト用風量別ファン排気量50Hz"), RezUzevirOraz25);
    ImportMasterSheet(reading("ダクト用風量別ファン排気量60Hz"), RezUzevirOraz26);
}

std::string TForm1::MasterLoadProblem(const std::string& Sheet)
{
    // The engine's reasons are its own English; the person is told which of
    // these it was, found out again here.
    const std::string& book = FMasterDirectory;
    if (!FileExists(book))
        return "が見つかりません。";
    if (!std::ifstream(book, std::ios::binary))
        return "を開けません(読み取りが許可されていません)。";
    try {
        RezGridExcelIO1->LoadSheetNames(book);
    } catch (const std::exception&) {
        return "を読み込めません(Excelのブック(.xls)として読めないファイルです)。";
    }
    for (int i = 0; i < RezGridExcelIO1->GetSheetNamesCount(); ++i)
        if (RezGridExcelIO1->GetSheetNames(i) == Sheet)
            return "の「" + Sheet + "」シートを読み込めません。";
    return "に「" + Sheet + "」シートがありません。";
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
