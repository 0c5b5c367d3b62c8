// The room master dialog's OK: the two automation runs around the export of
// the room sheet into the master workbook.
#include "RoomMasterUnit.h"

#include <fstream>
#include <iterator>

#include "ComObj.h"
#include "SafeSave.h"

namespace {

const char* const RoomSheet = "居室マスタ";
const char* const FanKindSheet = "ファン種別マスタ";

// Tells an instance that a run started to quit without saving anything; it
// may already be gone, which is what is wanted.
void QuitQuietly(const Variant& Excel)
{
    if (VarIsEmpty(Excel))
        return;
    try {
        Excel.OlePropertySet("DisplayAlerts", false);
    } catch (...) {
    }
    try {
        Excel.OleProcedure("Quit");
    } catch (...) {
    }
}

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::string& FileName, std::string& Bytes)
{
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        return false;
    Bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

}  // namespace

void TForm3::ShowTransferError()
{
    Application->MessageBox("Excel転送エラー", "確認", MB_OK | MB_ICONSTOP);
}

bool TForm3::SetFanKindSheetVisible(bool Visible)
{
    Variant excel;
    try {
        excel = CreateOleObject("Excel.Application");
        Variant books = excel.OlePropertyGet("Workbooks");
        Variant book = books.OleFunction("Open", std::string(FMasterDirectory));
        Variant sheets = book.OlePropertyGet("Sheets");
        Variant sheet = sheets.OleFunction("item", std::string(FanKindSheet));
        sheet.OlePropertySet("Visible", Visible);
        book.OleProcedure("Save");
        excel.OlePropertySet("DisplayAlerts", false);
        excel.OleProcedure("Quit");
        return true;
    } catch (...) {
        ShowTransferError();
        QuitQuietly(excel);
        return false;
    }
}

void TForm3::StageRooms()
{
    const int cols = RezUzevirOraz1->ColCount();
    // Empty rows at the end are not written: the sheet would otherwise keep
    // blank rows that the next loading counts as rooms' rows, one more each time.
    int rows = RezUzevirOraz1->RowCount();
    while (rows > 1) {
        bool empty = true;
        for (int c = 0; c < cols && empty; ++c)
            empty = RezUzevirOraz1->Cells(c, rows - 1).empty();
        if (!empty)
            break;
        --rows;
    }
    RezUzevirOraz2->SetRowCount(rows + 1);
    RezUzevirOraz2->SetColCount(cols + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            RezUzevirOraz2->SetCells(c + 1, r + 1, RezUzevirOraz1->Cells(c, r));
}

bool TForm3::ExportRooms(const std::string& Before, bool HadFile)
{
    // Written only into an existing master: a new file of one sheet would be
    // no master at all.
    if (!HadFile) {
        ShowTransferError();
        return false;
    }
    try {
        RezGridExcelIO1->SetRezUzevirOraz(RezUzevirOraz2);
        RezGridExcelIO1->XLSExport(FMasterDirectory, RoomSheet, -1, 1, InsertInSheet_Clear);
        return true;
    } catch (...) {
        ShowTransferError();
    }
    // The first run may have saved the workbook with the fan kind sheet
    // shown: put back the file as it was before OK.
    std::string now;
    if ((!ReadWholeFile(FMasterDirectory, now) || now != Before)) {
        try {
            SafeSaveBytes(FMasterDirectory, Before);
        } catch (...) {
        }
    }
    return false;
}

void TForm3::Button1Click(TObject*)
{
    if (Application->MessageBox("変更を保存しますか?", "確認", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    std::string before;
    const bool hadFile = ReadWholeFile(FMasterDirectory, before);

    // A failure here is reported and the export goes on: it needs no Excel.
    SetFanKindSheetVisible(true);
    StageRooms();
    // A failed export leaves the dialog open with the edits; nothing was saved.
    if (!ExportRooms(before, hadFile))
        return;
    // The room sheet is written; a failure to hide the sheet again is
    // reported but does not undo it.
    SetFanKindSheetVisible(false);
    SetModalResult(mrOk);
}
