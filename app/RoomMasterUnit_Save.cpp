// The room master dialog's OK: the two automation runs around the export of
// the room sheet into the master workbook.
#include "RoomMasterUnit.h"

#include <algorithm>
#include <memory>

#include "CodePage.h"
#include "ComObj.h"
#include "Main.h"
#include "SysUtils.h"
#include "SafeSave.h"

namespace {

const char* const RoomSheetName = "居室マスタ";
const char* const FanKindSheet = "ファン種別マスタ";

// Tells an instance that a run started to quit without saving anything; it
// may already be gone, which is what is wanted.
void QuitExcelQuietly(const Variant& Excel)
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

}  // namespace

bool TForm3::IsBlankName(const std::string& Name)
{
    const std::u32string chars = Utf8ToUtf32(Name);
    return !chars.empty() && std::all_of(chars.begin(), chars.end(), [](char32_t c) {
        return c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B) ||
               c == 0x202F || c == 0x205F || c == 0xFEFF;
    });
}

std::string TForm3::RoomNameProblem() const
{
    TRezUzevirOraz* rooms = RezUzevirOraz1;
    // Rows numbered as the person counts the rooms in the table, below its header.
    const auto row = [](int R) { return IntToStr(R) + "行目の室名"; };
    for (int r = 1; r < rooms->RowCount(); ++r) {
        const std::string name = rooms->Cells(0, r);
        if (name.empty())
            continue;
        // Blanks alone read as no name at the loading, which ends the list there.
        if (IsBlankName(name))
            return row(r) + "が空白だけです。";
        if (name.find_first_of("\t\r\n") != std::string::npos)
            return row(r) + "にタブか改行が含まれています。";
        if (Utf8Length(name) > MaxRoomNameLength)
            return row(r) + "が長すぎます(" + std::to_string(MaxRoomNameLength) + "文字まで)。";
        // The loading trims the names: blanks around one make no other room.
        for (int e = 1; e < r; ++e)
            if (AnsiSameText(Trim(rooms->Cells(0, e)), Trim(name)))
                return row(r) + "「" + name + "」は" + IntToStr(e) + "行目と同じです。";
    }
    return "";
}

void TForm3::ShowTransferError()
{
    Application->MessageBox("Excel転送エラー", "確認", MB_OK | MB_ICONSTOP);
}

bool TForm3::SetFanKindSheetVisible(const std::string& Book, bool Visible, bool& Saved)
{
    Saved = false;
    Variant excel;
    try {
        excel = CreateOleObject("Excel.Application");
        Variant books = excel.OlePropertyGet("Workbooks");
        Variant book = books.OleFunction("Open", Book);
        Variant sheets = book.OlePropertyGet("Sheets");
        Variant sheet = sheets.OleFunction("item", std::string(FanKindSheet));
        sheet.OlePropertySet("Visible", Visible);
        book.OleProcedure("Save");
        Saved = true;
        excel.OlePropertySet("DisplayAlerts", false);
        excel.OleProcedure("Quit");
        return true;
    } catch (...) {
        ShowTransferError();
        QuitExcelQuietly(excel);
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

bool TForm3::ExportRooms(const std::string& Book)
{
    try {
        RezGridExcelIO1->SetRezUzevirOraz(RezUzevirOraz2);
        RezGridExcelIO1->XLSExport(Book, RoomSheetName, -1, 1, InsertInSheet_Clear);
        return true;
    } catch (...) {
        ShowTransferError();
        return false;
    }
}

void TForm3::Step(const char* Name)
{
    if (OnSaveStep)
        OnSaveStep(Name);
}

void TForm3::Button1Click(TObject*)
{
    if (Application->MessageBox("変更を保存しますか?", "確認", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // A name no room can have never reaches the master.
    if (const std::string problem = RoomNameProblem(); !problem.empty()) {
        Application->MessageBox(problem + "\n室名を直してから「OK」を押してください。", "エラー", MB_OK | MB_ICONSTOP);
        return;
    }

    // The two runs and the export save the workbook three times: they work on
    // a copy beside the master, and the master is replaced by one rename at the
    // end. A failure or a kill on the way leaves it as it was (and a copy left
    // by a kill is removed at the next start).
    std::unique_ptr<TWorkingCopy> copy;
    try {
        copy = std::make_unique<TWorkingCopy>(FMasterDirectory);
    } catch (...) {
    }
    // Without a copy (no master to copy) the runs fail on the missing file.
    const std::string book = copy ? copy->Name() : FMasterDirectory;
    Step("copied");

    // A failure here is reported and the export goes on: it needs no Excel.
    bool shown = false;
    SetFanKindSheetVisible(book, true, shown);
    Step("shown");
    StageRooms();
    // A failed export leaves the dialog open with the edits; nothing was saved.
    // Written only into an existing master: a new file of one sheet would be no master at all.
    if (!copy) {
        ShowTransferError();
        return;
    }
    if (!ExportRooms(book))
        return;
    Step("exported");
    bool hidden = false;
    SetFanKindSheetVisible(book, false, hidden);
    Step("hidden");
    // A fan kind sheet shown and not hidden again must not reach the master:
    // the dialog stays open with the edits, as after a failed export.
    if (shown && !hidden)
        return;
    try {
        copy->Commit();
    } catch (...) {
        ShowTransferError();
        return;
    }
    Step("replaced");
    SetModalResult(mrOk);
}
