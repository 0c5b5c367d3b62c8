// The object model of the in-process spreadsheet server: application,
// workbooks, sheets, ranges and their format objects. Each object holds what
// it stands for by shared pointer, so a range outlives the variable it came
// from; a workbook that was closed, or a server that quit, refuses every call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OleAuto.h"
#include "XLSAdapter.h"

namespace xlsauto {

class TBook;
class TSheet;

class TObject : public TAutoDispatch {
protected:
    std::string Source() const override { return "Spreadsheet"; }
};

class TApp : public TObject, public std::enable_shared_from_this<TApp> {
public:
    ~TApp() override;

    std::vector<std::shared_ptr<TBook>> Books;  // open workbooks, oldest first
    std::weak_ptr<TBook> Active;
    bool Visible = false;
    bool DisplayAlerts = true;
    bool Quitted = false;
    int NextBookNumber = 1;

    // Raises the automation error once the server quit.
    void CheckRunning() const;
    std::shared_ptr<TBook> ActiveBook() const;
    std::shared_ptr<TBook> OpenBook(const std::string& FileName, bool ReadOnly);
    std::shared_ptr<TBook> AddBook(const std::string& Template);
    void Forget(const TBook* Book);
    void Quit();
    // Saves every open workbook to a new file in the documents folder (a
    // workbook saved through the Save As dialog before goes to that file,
    // written again only when it changed since) and hands it to the desktop
    // launcher; files no program took are named to the user in a message.
    void ShowBooks();

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value) override;
};

class TBook : public TObject, public std::enable_shared_from_this<TBook> {
public:
    TBook(std::shared_ptr<TApp> App, std::unique_ptr<TXLSFile> File, std::string FullName, std::string Name,
          bool ReadOnly);

    std::shared_ptr<TApp> App;
    std::string FullName;  // empty for a workbook never saved
    std::string Name;
    bool ReadOnly = false;
    // The copy last written into the documents folder for the desktop (or
    // the chosen file below); empty before the workbook was shown.
    std::string ShownFile;
    // Saved through the Save As dialog before it was shown: showing hands
    // that file over, no copy, written again if the workbook changed since.
    std::string ChosenFile;

    // The engine file; raises once the workbook is closed or the server quit.
    TXLSFile& File() const;
    bool IsOpen() const { return FFile != nullptr; }
    // Sheet identities in the engine's sheet order; a sheet object keeps its
    // identity while sheets are inserted before it.
    std::vector<std::shared_ptr<int>> SheetIds;
    std::shared_ptr<int> ActiveId;
    // 1-based engine position of the sheet; raises when it is gone.
    int IndexOf(const std::shared_ptr<int>& Id) const;
    // The engine with the sheet made its current sheet.
    TXLSFile& Select(const std::shared_ptr<int>& Id) const;
    std::shared_ptr<TSheet> SheetAt(int Index);  // 1-based engine position
    std::shared_ptr<TSheet> ActiveSheet();
    // A new empty worksheet before the active sheet, named "Sheet<n>" with
    // the first n free; it becomes the active sheet.
    std::shared_ptr<TSheet> AddWorksheet();
    // The active cell of each sheet that had one selected (1-based); A1 otherwise.
    std::map<const int*, std::pair<int, int>> ActiveCells;
    std::pair<int, int> ActiveCell(const std::shared_ptr<int>& Id) const;

    void Save();
    void SaveAs(const std::string& FileName);
    // Writes the workbook to FileName through a temporary file.
    void WriteTo(const std::string& FileName);
    // FileName holds the workbook as it is: it was written there last,
    // nothing changed since, and the file there is still the one written
    // (the same file, size and modification time: not replaced, emptied or
    // deleted by another program).
    bool WrittenAsIs(const std::string& FileName) const;
    void Close();

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value) override;

private:
    std::unique_ptr<TXLSFile> FFile;
    // What tells one file from another and a file from itself after a write.
    struct TFileStamp {
        std::uint64_t Device = 0, Inode = 0, Size = 0;
        std::int64_t Modified = 0;  // nanoseconds
        bool operator==(const TFileStamp&) const = default;
    };
    static bool StampOf(const std::string& FileName, TFileStamp& Stamp);

    std::string FWrittenFile;  // written there last, at the engine's edit count below
    std::uint64_t FWrittenEdits = 0;
    TFileStamp FWritten;  // the file as it was written
};

class TSheet : public TObject, public std::enable_shared_from_this<TSheet> {
public:
    TSheet(std::shared_ptr<TBook> Book, std::shared_ptr<int> Id) : Book(std::move(Book)), Id(std::move(Id)) {}

    std::shared_ptr<TBook> Book;
    std::shared_ptr<int> Id;

    TXLSFile& Select() const { return Book->Select(Id); }
    std::string Name() const;
    void SetName(const std::string& Value);
    void SetVisible(bool Value);
    void CopyBefore(int Position);
    TXlsCellRange UsedRange() const;

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value) override;
};

class TRange : public TObject, public std::enable_shared_from_this<TRange> {
public:
    TRange(std::shared_ptr<TSheet> Sheet, TXlsCellRange R) : Sheet(std::move(Sheet)), R(R) {}

    std::shared_ptr<TSheet> Sheet;
    TXlsCellRange R;  // 1-based, ordered

    Variant GetValue(bool Dates) const;
    void SetValue(const Variant& Value);
    void SetMerged(bool Merge);
    bool Merged() const;
    // Gives every cell of Area (within this range's sheet) the format that
    // Change makes of its own; cells without a record get one.
    void ChangeFormats(const TXlsCellRange& Area, const std::function<void(TWbFormat&)>& Change) const;
    TWbFormat FirstFormat() const;

protected:
    Variant Invoke(TInvokeKind Kind, const std::string& Member, const TOleArgs& Args, const Variant& Value) override;
};

// ---- helpers shared by the units -------------------------------------------------------------

// "A", "Z", "AA" .. "IV" for columns 1..256.
std::string ColumnLetters(int Col);
// "$A$1" or "$A$1:$F$20"; whole rows as "$1:$3".
std::string AbsoluteAddress(const TXlsCellRange& R);
// "A1", "$C$3", "B2:D4" (corners in any order); false when it does not read.
bool ParseA1Range(const std::string& Text, TXlsCellRange& R);

// A cell's value as the server hands it out (Dates: date-formatted numbers as dates).
Variant ReadCell(const TXLSFile& File, int Row, int Col, bool Dates);
// Stores a value put through the server: text of a plain decimal number as a
// number, text starting with "=" as a formula, anything else as it is.
void WriteCell(TXLSFile& File, int Row, int Col, const Variant& Value);

std::shared_ptr<IDispatch> NewFont(std::shared_ptr<TRange> Range);
std::shared_ptr<IDispatch> NewInterior(std::shared_ptr<TRange> Range);
std::shared_ptr<IDispatch> NewBorders(std::shared_ptr<TRange> Range);
std::shared_ptr<IDispatch> NewBorder(std::shared_ptr<TRange> Range, int Index);

// Raises the automation error with Message.
[[noreturn]] void Refuse(const std::string& Message, HRESULT Code = DISP_E_EXCEPTION);
// An integer argument; the automation error when it is none.
int IntArg(const Variant& V, const char* What);

}  // namespace xlsauto
