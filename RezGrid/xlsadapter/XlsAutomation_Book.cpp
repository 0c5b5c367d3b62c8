// A workbook of the server and its sheet collections.
#include <sys/stat.h>

#include <filesystem>

#include "SafeSave.h"
#include "XlsAutomation_Internal.h"

namespace xlsauto {

namespace {

// Sheets (every sheet) or Worksheets (worksheets only) of one workbook.
class TSheets : public TObject {
public:
    TSheets(std::shared_ptr<TBook> Book, bool WorksheetsOnly) : FBook(std::move(Book)), FWorksheetsOnly(WorksheetsOnly) {}

    // Engine positions of the sheets this collection holds.
    std::vector<int> Members() const
    {
        // Computed anew on each call, so sheets added since are included. For a worksheet, a chart
        // and a worksheet, Sheets holds 1, 2, 3 and Worksheets holds 1, 3; Worksheets(2) is then
        // engine position 3.
        TXLSFile& file = FBook->File();
        std::vector<int> result;
        for (int i = 1; i <= file.SheetCount(); i++)
            if (!FWorksheetsOnly || file.IsWorksheet(i)) result.push_back(i);
        return result;
    }

    Variant Item(const Variant& Index)
    {
        const std::vector<int> members = Members();
        // A string is looked up as a sheet name, ignoring case; anything else must convert to a
        // number counted from 1 within this collection.
        if (VarIsStr(Index)) {
            const std::string name = VarToStr(Index);
            for (int i : members)
                if (AnsiSameText(FBook->SheetAt(i)->Name(), name))
                    return Variant(std::static_pointer_cast<IDispatch>(FBook->SheetAt(i)));
            Refuse("Subscript out of range: sheet \"" + name + "\"", DISP_E_BADINDEX);
        }
        const int i = IntArg(Index, "Index");
        if (i < 1 || i > static_cast<int>(members.size()))
            Refuse("Subscript out of range: sheet " + std::to_string(i), DISP_E_BADINDEX);
        return Variant(std::static_pointer_cast<IDispatch>(FBook->SheetAt(members[i - 1])));
    }

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&) override
    {
        // Called only for its checks: it throws once the server has quit or the workbook is
        // closed.
        FBook->File();
        if (Kind == ikPut) UnknownMember(Member);
        if (Member == "count") return static_cast<int>(Members().size());
        if (Member == "item") return Item(Args.Get(0, "Index"));
        if (Member == "add") {
            if (Args.Count() > 0) Refuse("Add takes no arguments here: the sheet goes before the active one");
            return Variant(std::static_pointer_cast<IDispatch>(FBook->AddWorksheet()));
        }
        UnknownMember(Member);
    }

private:
    // Keeps the book object alive while a script holds the collection, even after Close; File()
    // then refuses the calls.
    std::shared_ptr<TBook> FBook;
    bool FWorksheetsOnly;
};

}  // namespace

TBook::TBook(std::shared_ptr<TApp> App, std::unique_ptr<TXLSFile> File, std::string FullName, std::string Name,
             bool ReadOnly)
    : App(std::move(App)), FullName(std::move(FullName)), Name(std::move(Name)), ReadOnly(ReadOnly),
      FFile(std::move(File))
{
    // A sheet's identity is the address of its shared int, not the number inside, and SheetIds
    // keeps the engine's sheet order.
    for (int i = 0; i < FFile->SheetCount(); i++) SheetIds.push_back(std::make_shared<int>(i));
    // The engine's selection is 0-based here; one outside the list falls back to the first sheet.
    // A workbook without sheets makes at() throw.
    const int selected = FFile->GetTWorkbook()->GetActiveSheet();
    ActiveId = SheetIds.at(selected >= 0 && selected < static_cast<int>(SheetIds.size()) ? selected : 0);
}

TXLSFile& TBook::File() const
{
    App->CheckRunning();
    if (!FFile) Refuse("The workbook \"" + Name + "\" is closed");
    return *FFile;
}

// Finds the current 1-based position of a sheet by comparing pointers. A handle to sheet 2
// therefore still finds its sheet at 3 after another was inserted before it.
int TBook::IndexOf(const std::shared_ptr<int>& Id) const
{
    for (std::size_t i = 0; i < SheetIds.size(); i++)
        if (SheetIds[i] == Id) return static_cast<int>(i) + 1;
    Refuse("The sheet no longer exists");
}

// Moves the engine's active sheet, which the file's sheet calls work on, but leaves ActiveId
// alone: reading another sheet does not change what ActiveSheet returns.
TXLSFile& TBook::Select(const std::shared_ptr<int>& Id) const
{
    TXLSFile& file = File();
    file.SetActiveSheet(IndexOf(Id));
    return file;
}

std::shared_ptr<TSheet> TBook::SheetAt(int Index)
{
    if (Index < 1 || Index > static_cast<int>(SheetIds.size()))
        Refuse("Subscript out of range: sheet " + std::to_string(Index), DISP_E_BADINDEX);
    // Each call makes a new handle, but handles to one sheet share its id.
    return std::make_shared<TSheet>(shared_from_this(), SheetIds[Index - 1]);
}

std::shared_ptr<TSheet> TBook::ActiveSheet()
{
    return std::make_shared<TSheet>(shared_from_this(), ActiveId);
}

std::shared_ptr<TSheet> TBook::AddWorksheet()
{
    TXLSFile& file = File();
    const int position = IndexOf(ActiveId);
    std::string name;
    // With three sheets the first try is "Sheet4", then "Sheet5" and so on until no sheet has the
    // name, ignoring case.
    for (int n = file.SheetCount() + 1;; n++) {
        name = "Sheet" + std::to_string(n);
        bool taken = false;
        for (int i = 1; i <= file.SheetCount() && !taken; i++) {
            // The name is read from the engine's active sheet, so the search leaves an arbitrary
            // sheet active; the position is selected again after the insertion.
            file.SetActiveSheet(i);
            taken = AnsiSameText(file.GetActiveSheetName(), name);
        }
        if (!taken) break;
    }
    file.InsertAndCopySheets(-1, position, 1);
    file.SetActiveSheet(position);
    file.SetActiveSheetName(name);
    auto id = std::make_shared<int>(0);
    // The new sheet takes the active one's position and pushes it back by one, so its id goes in
    // at the same place. Inserted at position 2, it gets list index 1; if the two orders differed,
    // IndexOf would send handles to the wrong sheets.
    SheetIds.insert(SheetIds.begin() + (position - 1), id);
    ActiveId = id;
    return std::make_shared<TSheet>(shared_from_this(), id);
}

// The pair is row, then column; a sheet without a recorded cell answers A1.
std::pair<int, int> TBook::ActiveCell(const std::shared_ptr<int>& Id) const
{
    auto it = ActiveCells.find(Id.get());
    return it == ActiveCells.end() ? std::pair<int, int>{1, 1} : it->second;
}

// Device, inode, size and modification time identify one state of a file. On failure Stamp is left
// as it was.
bool TBook::StampOf(const std::string& FileName, TFileStamp& Stamp)
{
    struct stat st {};
    if (stat(FileName.c_str(), &st) != 0) return false;
    // The time is held in nanoseconds: 2 seconds and 5 nanoseconds give 2000000005.
    Stamp = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
             static_cast<std::uint64_t>(st.st_size),
             static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return true;
}

void TBook::WriteTo(const std::string& FileName)
{
    TXLSFile& file = File();
    // Forgotten before writing, so that a save that throws leaves nothing for WrittenAsIs to
    // confirm.
    FWrittenFile.clear();
    SafeSaveFile(FileName, [&](TStream& Out) { file.Save(true, FileName, nullptr, nullptr, &Out); });
    // A file that cannot be looked at is written again the next time.
    if (!StampOf(FileName, FWritten)) return;
    FWrittenFile = FileName;
    FWrittenEdits = file.Edits();
}

bool TBook::WrittenAsIs(const std::string& FileName) const
{
    TFileStamp now;
    // The path is compared as text, so another spelling of it counts as not written. The file on
    // disk is looked at last, only when path and edit count already match.
    return !FWrittenFile.empty() && FileName == FWrittenFile && File().Edits() == FWrittenEdits &&
           StampOf(FileName, now) && now == FWritten;
}

void TBook::Save()
{
    // A file opened read-only is never written, whatever the caller asks.
    if (ReadOnly) Refuse("\"" + Name + "\" was opened read-only; save it under another name");
    // A book from AddBook has an empty FullName until its first SaveAs.
    if (FullName.empty()) Refuse("\"" + Name + "\" has no file yet; save it with SaveAs");
    WriteTo(FullName);
}

void TBook::SaveAs(const std::string& FileName)
{
    if (Trim(FileName).empty()) Refuse("SaveAs needs a file name");
    // Made absolute so that a later Save does not depend on the current directory.
    const std::string full = std::filesystem::absolute(FileName).string();
    if (ReadOnly && SameFile(full, FullName)) Refuse("\"" + Name + "\" was opened read-only; save it under another name");
    WriteTo(full);
    // Changed only after the write succeeded; a failed SaveAs leaves the book with its old name
    // and read-only state. After success the book belongs to the new file and may be saved there.
    FullName = full;
    Name = ExtractFileName(full);
    ReadOnly = false;
}

// Drops unsaved edits without asking. Forget removes the application's reference, which may be the
// last one, so no member may be touched after it.
void TBook::Close()
{
    FFile.reset();
    App->Forget(this);
}

Variant TBook::Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant&)
{
    File();
    if (Kind == ikPut) UnknownMember(Member);
    if (Member == "sheets" || Member == "worksheets") {
        auto sheets = std::make_shared<TSheets>(shared_from_this(), Member == "worksheets");
        // Sheets(x) with an argument goes straight to the sheet, as Sheets.Item(x) does.
        if (Args.Has(0, nullptr)) return sheets->Item(Args.Get(0, nullptr));
        return Variant(std::static_pointer_cast<IDispatch>(sheets));
    }
    if (Member == "activesheet") return Variant(std::static_pointer_cast<IDispatch>(ActiveSheet()));
    if (Member == "name") return Name;
    if (Member == "fullname") return FullName.empty() ? Name : FullName;
    if (Member == "readonly") return ReadOnly;
    if (Member == "save") {
        Save();
        return Variant();
    }
    if (Member == "saveas") {
        SaveAs(VarToStr(Args.Get(0, "Filename")));
        return Variant();
    }
    if (Member == "close") {
        // Without SaveChanges the book closes unsaved. When a requested save is refused or fails,
        // the exception leaves before Close and the book stays open.
        const bool save = Args.Get(0, "SaveChanges", false).AsBoolean();
        if (save) {
            const Variant name = Args.Get(1, "Filename", Variant());
            if (VarIsStr(name) && !VarToStr(name).empty())
                SaveAs(VarToStr(name));
            else
                Save();
        }
        Close();
        return Variant();
    }
    if (Member == "activate") {
        // Sets the application's active workbook only; the active sheet within the book stays the
        // same.
        App->Active = shared_from_this();
        return Variant();
    }
    UnknownMember(Member);
}

}  // namespace xlsauto
