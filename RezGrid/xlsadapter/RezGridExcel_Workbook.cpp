// The sheet host as target: every sheet of a file into a sheet of the host,
// and every sheet of the host into a new workbook.
#include <string>

#include "RezGrid.h"
#include "RezGridExcel.h"
#include "RezGridWorkbook.h"

void TRezGridExcelIO::SetRezGridWorkbook(TRezGridWorkbook* Workbook)
{
    FRezGridWorkbook = Workbook;
    FRezUzevirOraz = nullptr;
    if (Workbook) Workbook->FreeNotification(this);
}

TRezUzevirOraz* TRezGridExcelIO::CurrentGrid() const
{
    return FRezGridWorkbook ? FRezGridWorkbook->Grid() : FRezUzevirOraz;
}

// The host's sheets are made anew, one per sheet of the file, each named
// after its sheet.
void TRezGridExcelIO::ImportAllSheets(TExcelFile& Book)
{
    TRezGridWorkbook& host = *FRezGridWorkbook;
    host.SetActiveSheet(0);
    host.ClearSheets();
    const int count = Book.SheetCount();
    FSheetNames.assign(static_cast<std::size_t>(count), std::string());
    FSheetTot = count;
    for (int i = 1; i <= count; i++) {
        FSheetNum = i;
        Book.SetActiveSheet(i);
        const std::string name = Book.GetActiveSheetName();
        FSheetNames[static_cast<std::size_t>(i - 1)] = name;
        host.AddSheet(name);
        Book.ParseComments();
        ImportSheet(Book);
        CurrentGrid()->SetVAlignment(vtaBottom);
    }
}

// A new workbook with one sheet per host sheet. The sheets carry passing
// names first, so that giving a sheet its host name never meets a default
// name still held by a later sheet.
void TRezGridExcelIO::ExportAllSheets(TExcelFile& Book)
{
    TRezGridWorkbook& host = *FRezGridWorkbook;
    const int count = host.SheetCount();
    Book.NewFile(count);
    for (int i = 1; i <= count; i++) {
        Book.SetActiveSheet(i);
        Book.SetActiveSheetName("_xx_@" + std::to_string(i) + "__" + std::to_string(i));
    }
    FSheetTot = count;
    for (int i = 1; i <= count; i++) {
        FSheetNum = i;
        Book.SetActiveSheet(i);
        host.SetActiveSheet(i - 1);
        ExportSheet(Book);
        Book.SetActiveSheetName(host.SheetName(i - 1));
    }
}
