// The workbook file's life cycle: opening, new workbooks, saving, sheets and
// the structural row, column and sheet operations.
#include "XLSAdapter.h"
#include "XlsFormulaEval.h"

#include <algorithm>
#include <typeinfo>

#include "CodePage.h"
#include "Clipbrd.h"
#include "EmptyWorkbookData.h"
#include "Utextdelim.h"

namespace {

const WideString WorkbookName = Utf8ToUtf16(WorkbookStrS);

bool IsWorkbookName(const WideString& Name)
{
    return Name.size() == WorkbookName.size() &&
           std::equal(Name.begin(), Name.end(), WorkbookName.begin(), [](char16_t a, char16_t b) {
               auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
               return up(a) == up(b);
           });
}

// Whether the data start with the BOF record of a workbook stream saved bare,
// without a compound file around it, as the older formats were.
bool StartsWithBareBof(const std::string& FileName, TStream* Stream)
{
    Byte head[6] = {};
    try {
        if (Stream) {
            Stream->SetPosition(0);
            if (Stream->Read(head, 6) < 6) return false;
        } else {
            TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
            if (file.Read(head, 6) < 6) return false;
        }
    } catch (const Exception&) {
        return false;
    }
    const Word id = GetWord(head, 0);
    return id == 0x0009 || id == 0x0209 || id == 0x0409 || (id == 0x0809 && GetWord(head, 4) < 0x0600);
}

// Whether the list holds the stream "Book" of the older compound-file workbooks.
bool HasOlderWorkbookStream(const TXlsStorageList& List)
{
    for (int i = 0; i < List.Count(); i++) {
        const WideString& name = List.GetItems(i)->Name();
        if (name.size() == 4 && (name[0] | 0x20) == u'b' && (name[1] | 0x20) == u'o' && (name[2] | 0x20) == u'o' &&
            (name[3] | 0x20) == u'k')
            return true;
    }
    return false;
}

void WriteStream(TOle2Storage& Storage, const WideString& Name, std::span<const Byte> Bytes)
{
    TOle2Stream stream(&Storage, Name);
    stream.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
}

}  // namespace

std::vector<Byte> EmptyWorkbookFile()
{
    static const std::vector<Byte> file = [] {
        std::vector<Byte> book(EmptyWorkbookGlobals().begin(), EmptyWorkbookGlobals().end());
        const auto sheet = EmptyWorksheetTemplate();
        book.insert(book.end(), sheet.begin(), sheet.end());
        TMemoryStream out;
        TOle2Storage storage("", Ole2_Write, true, &out);
        WriteStream(storage, WorkbookName, book);
        WriteStream(storage, u"\x05SummaryInformation", EmptyWorkbookSummaryInformation());
        WriteStream(storage, u"\x05" u"DocumentSummaryInformation", EmptyWorkbookDocumentSummaryInformation());
        storage.Close();
        const auto* data = static_cast<const Byte*>(out.Memory());
        return std::vector<Byte>(data, data + out.Size());
    }();
    return file;
}

// ---- TXLSAdapter --------------------------------------------------------------------------

TXLSAdapter::TXLSAdapter(TComponent* AOwner) : TExcelAdapter(AOwner) {}

std::unique_ptr<TExcelFile> TXLSAdapter::GetWorkbook()
{
    return std::make_unique<TXLSFile>(this, FAllowOverwritingFiles);
}

void TXLSAdapter::SetTemplateStore(TXlsBaseTemplateStore* Value)
{
    if (FTemplateStore == Value) return;
    if (FTemplateStore) FTemplateStore->RemoveFreeNotification(this);
    FTemplateStore = Value;
    if (FTemplateStore) FTemplateStore->FreeNotification(this);
}

void TXLSAdapter::Notification(TComponent* AComponent, TOperation Operation)
{
    TExcelAdapter::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FTemplateStore) FTemplateStore = nullptr;
}

// ---- TXLSFile: life cycle -----------------------------------------------------------------

TXLSFile::TXLSFile(TXLSAdapter* aAdapter, bool aAllowOverwritingFiles)
    : FAdapter(aAdapter), FAllowOverwritingFiles(aAllowOverwritingFiles)
{
}

TXLSFile::~TXLSFile() = default;

TWorkbook& TXLSFile::Book() const
{
    if (!FWorkbook) throw EExcelException(ErrNoOpenFile);
    return *FWorkbook;
}

TSheet& TXLSFile::ActiveSheet() const
{
    TWorkbook& book = Book();
    const Integer index = FActiveSheet - 1;
    if (index < 0 || index >= book.Sheets().Count())
        throw EExcelException(ErrInvalidSheetNo, {FActiveSheet, 1, book.Sheets().Count()});
    return *book.Sheets().Items(index);
}

TWorkSheet* TXLSFile::ActiveWorkSheet() const
{
    TSheet& sheet = ActiveSheet();
    // Asked once per cell read: the exact class is one pointer compare, a cast is not.
    if (typeid(sheet) == typeid(TWorkSheet)) return static_cast<TWorkSheet*>(&sheet);
    return dynamic_cast<TWorkSheet*>(&sheet);
}

void TXLSFile::Connect()
{
    Edited();
    FEvaluator.reset();
    ClearChangedSinceRead();
    FWorkbook = std::make_unique<TWorkbook>();
}

xlseval::TEvaluator& TXLSFile::Evaluator()
{
    if (!FEvaluator) {
        FEvaluator = std::make_unique<xlseval::TEvaluator>(Book(), true);
        FEvaluator->ChangedSinceRead = [this](const xlseval::TArea& A) { return ChangedSinceRead(A); };
        FEvaluator->MovedSinceRead = [this]() { return FMovedSinceRead; };
    }
    return *FEvaluator;
}

void TXLSFile::CellChanged(Integer Row, Integer Col)
{
    Edited();
    FInvalidateFormulas = true;
    MarkSheetChanged();
    NoteChangedSinceRead(Row, Col);
    if (FEvaluator) FEvaluator->CellChanged(FActiveSheet - 1, Row, Col);
}

void TXLSFile::CellsMoved(bool Everywhere)
{
    Edited();
    FInvalidateFormulas = true;
    MarkSheetChanged();
    FMovedSinceRead = true;
    if (Everywhere) FEverythingChanged = true;
    else if (FActiveSheet >= 1 && FActiveSheet <= Book().Sheets().Count())
        FChangedSinceRead[Book().Sheets().Items(FActiveSheet - 1)].All = true;
    if (FEvaluator) FEvaluator->Reset();
}

void TXLSFile::NoteChangedSinceRead(Integer Row, Integer Col)
{
    if (FEverythingChanged || FActiveSheet < 1 || FActiveSheet > Book().Sheets().Count()) return;
    if (Col < 0 || Col > 255 || Row < 0) return;
    const TSheet* sheet = Book().Sheets().Items(FActiveSheet - 1);
    // Cells are set one after another on one sheet: its entry is looked up once per run.
    if (sheet != FLastChangedSheet || !FLastChanged) {
        FLastChanged = &FChangedSinceRead[sheet];
        FLastChangedSheet = sheet;
    }
    TChangedCells& cells = *FLastChanged;
    if (cells.All) return;
    if (cells.Rows.empty()) {
        cells.Rows.resize(256);
        cells.Sorted.assign(256, true);
    }
    std::vector<Integer>& rows = cells.Rows[Col];
    if (!rows.empty() && rows.back() == Row) return;
    if (!rows.empty() && rows.back() > Row) cells.Sorted[Col] = false;
    rows.push_back(Row);
}

bool TXLSFile::ChangedSinceRead(const xlseval::TArea& A) const
{
    if (FEverythingChanged) return true;
    if (FChangedSinceRead.empty()) return false;
    for (Integer s = A.Sheet1; s <= A.Sheet2; s++) {
        if (s < 0 || s >= Book().Sheets().Count()) continue;
        const auto it = FChangedSinceRead.find(Book().Sheets().Items(s));
        if (it == FChangedSinceRead.end()) continue;
        const TChangedCells& cells = it->second;
        if (cells.All) return true;
        if (cells.Rows.empty()) continue;
        for (Integer c = std::max<Integer>(A.Col1, 0); c <= std::min<Integer>(A.Col2, 255); c++) {
            std::vector<Integer>& rows = cells.Rows[c];
            if (rows.empty()) continue;
            if (!cells.Sorted[c]) {
                std::sort(rows.begin(), rows.end());
                rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
                cells.Sorted[c] = true;
            }
            const auto r = std::lower_bound(rows.begin(), rows.end(), A.Row1);
            if (r != rows.end() && *r <= A.Row2) return true;
        }
    }
    return false;
}

void TXLSFile::Disconnect()
{
    Edited();
    FEvaluator.reset();
    ClearChangedSinceRead();
    FWorkbook.reset();
}

void TXLSFile::OpenFile(const std::string& FileName)
{
    OpenFromStream(FileName, nullptr);
}

void TXLSFile::LoadFromStream(TStream& Stream)
{
    OpenFromStream("", &Stream);
}

void TXLSFile::OpenFromStream(const std::string& FileName, TStream* Stream)
{
    Edited();
    TWorkbook& book = Book();
    // Whatever was computed belongs to the book being replaced, even if this load fails.
    FEvaluator.reset();
    FStorageList = nullptr;
    FOwnStorageList.reset();
    // A stream given by the caller is read, store or not: a new workbook comes
    // from its template stream, never from whatever the store holds under "".
    TXlsBaseTemplateStore* store = FAdapter && !Stream ? FAdapter->TemplateStore() : nullptr;
    if (!store) {
        auto own = std::make_unique<TXlsStorageList>();
        std::string path;
        if (!Trim(FileName).empty()) path = SearchPathStr(FileName);
        else if (!Stream) throw EExcelException(ErrCantFindFile, {FileName});
        std::unique_ptr<TOle2Storage> opened;
        try {
            opened = std::make_unique<TOle2Storage>(path, Ole2_Read, false, path.empty() ? Stream : nullptr);
        } catch (const EExcelException&) {
            // A workbook of the older formats is no compound file: say which it is.
            if (StartsWithBareBof(path, path.empty() ? Stream : nullptr)) throw EExcelException(ErrInvalidVersion);
            throw;
        }
        TOle2Storage& storage = *opened;
        own->LoadStorage(&storage, false);
        std::unique_ptr<TOle2Stream> workbook;
        try {
            workbook = std::make_unique<TOle2Stream>(&storage, WorkbookName);
        } catch (const EExcelException&) {
            // Without "Workbook" but with "Book" it is a workbook of an older format.
            if (HasOlderWorkbookStream(*own)) throw EExcelException(ErrInvalidVersion);
            throw;
        }
        book.LoadFromStream(*workbook, FileName);
        workbook.reset();
        FOwnStorageList = std::move(own);
        FStorageList = FOwnStorageList.get();
    } else {
        const TXlsStorageList* stored = store->GetStorages(FileName);
        if (!stored) throw EExcelException(ErrCantFindFile, {FileName});
        // A copy of our own: the store may refresh its lists or go away while
        // this file is open, and a later save would write freed streams.
        TMemoryStream flat;
        stored->WriteData(&flat);
        flat.SetPosition(0);
        auto own = std::make_unique<TXlsStorageList>();
        own->ReadData(&flat);
        TMemoryStream* workbook = own->GetStream(WorkbookName);
        workbook->SetPosition(0);
        book.LoadFromStream(*workbook, FileName);
        FOwnStorageList = std::move(own);
        FStorageList = FOwnStorageList.get();
    }
    FActiveSheet = book.GetActiveSheet() + 1;
    // A WINDOW1 that names a sheet beyond the last would make every call fail.
    if (FActiveSheet > book.Sheets().Count()) FActiveSheet = 1;
    FInvalidateFormulas = false;
    ClearChangedSheets();
    ClearChangedSinceRead();
    FEvaluator.reset();
}

void TXLSFile::NewFile(Integer SheetCount)
{
    const std::vector<Byte> bytes = EmptyWorkbookFile();
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    stream.SetPosition(0);
    OpenFromStream("", &stream);
    // Sheets go in one by one at the end, each named after its place, so
    // that the book reads "Sheet1" .. "Sheetn" in order.
    for (Integer i = 2; i <= SheetCount; i++) {
        InsertAndCopySheets(-1, i, 1);
        Book().Globals().SetSheetName(i - 1, Utf8ToUtf16("Sheet" + std::to_string(i)));
    }
}

// ---- saving -------------------------------------------------------------------------------

void TXLSFile::Save(bool /*AutoClose*/, const std::string& FileName, const TOnGetFileNameEvent& OnGetFileName,
                    const TOnGetOutStreamEvent& OnGetOutStream, TStream* DataStream)
{
    std::vector<Integer> formats;
    for (Integer f = snXLS; f <= snTabDelimited; f++)
        if (FAdapter ? FAdapter->SaveFormat().Contains(static_cast<TExcelSaveFormatNative>(f)) : f == snXLS)
            formats.push_back(f);
    // Several formats with nowhere to send each but one name or one given
    // stream (which comes before any callback) would overwrite or mix one another.
    if (formats.size() > 1 && (DataStream || (!OnGetFileName && !OnGetOutStream)))
        throw Exception("Several save formats need a file name or stream for each: \"" + FileName + "\"");

    for (Integer format : formats) {
        std::string name = FileName;
        TStream* out = nullptr;
        if (DataStream) {
            out = DataStream;
        } else if (OnGetOutStream) {
            OnGetOutStream(*this, format, out);
        } else if (OnGetFileName) {
            OnGetFileName(*this, format, name);
        }
        // A callback that gives no stream leaves the file name: it must not
        // replace an existing file unasked either.
        if (!out && !FAllowOverwritingFiles && FileExists(name)) throw EExcelException(ErrCantWriteToFile, {name});
        static const char delimiters[] = {0, ',', ';', '\t'};
        if (format == snXLS) SaveAsXls(name, out);
        else SaveAsText(name, out, delimiters[format]);
    }
}

void TXLSFile::SaveAsXls(const std::string& FileName, TStream* OutStream)
{
    TWorkbook& book = Book();
    // The storage writes nothing before Close, and then to a temporary file renamed over the old one.
    TOle2Storage storage(FileName, Ole2_Write, FAllowOverwritingFiles || OutStream != nullptr, OutStream);
    if (FStorageList)
        for (int i = 0; i < FStorageList->Count(); i++) {
            const TXlsStorage* item = FStorageList->GetItems(i);
            if (!IsWorkbookName(item->Name())) item->SaveToDoc(&storage);
        }
    {
        TOle2Stream workbook(&storage, WorkbookName);
        // After changes the formulas are computed again, so other programs
        // read real results; what cannot be computed here was cleared.
        // Only what changed since the last computation is computed again.
        if (FInvalidateFormulas) RecalcChangedSheets();
        book.SaveToStream(workbook, false);
    }
    storage.Close();
}

void TXLSFile::SaveAsText(const std::string& FileName, TStream* OutStream, char Delimiter)
{
    if (OutStream) {
        SaveAsTextDelim(*OutStream, *this, Delimiter);
        return;
    }
    TMemoryStream text;
    SaveAsTextDelim(text, *this, Delimiter);
    text.SaveToFile(FileName);  // through a temporary file and a rename
}

// ---- sheets -------------------------------------------------------------------------------

void TXLSFile::SetActiveSheet(Integer Sheet)
{
    // A number outside the workbook would only fail later, far from its cause.
    if (Sheet < 1 || Sheet > SheetCount())
        throw EExcelException(ErrIndexOutBounds, {Sheet, "ActiveSheet", 1, SheetCount()});
    FActiveSheet = Sheet;
}

Integer TXLSFile::SheetCount() const
{
    return Book().Globals().GetSheetCount();
}

void TXLSFile::SelectSheet(Integer Sheet)
{
    Edited();
    if (Sheet < 1 || Sheet > SheetCount())
        throw EExcelException(ErrIndexOutBounds, {Sheet, "SelectedSheet", 1, SheetCount()});
    Book().SetActiveSheet(Sheet - 1);
}

bool TXLSFile::IsWorksheet(Integer Sheet) const
{
    TWorkbook& book = Book();
    return Sheet >= 1 && Sheet <= book.Sheets().Count() && book.IsWorksheet(Sheet - 1);
}

std::string TXLSFile::GetActiveSheetName() const
{
    ActiveSheet();
    return Utf16ToUtf8(Book().Globals().GetSheetName(FActiveSheet - 1));
}

void TXLSFile::SetActiveSheetName(const std::string& Name)
{
    Edited();
    ActiveSheet();
    TWorkbookGlobals& globals = Book().Globals();
    const WideString before = globals.GetSheetName(FActiveSheet - 1);
    globals.SetSheetName(FActiveSheet - 1, Utf8ToUtf16(Name));
    if (globals.GetSheetName(FActiveSheet - 1) == before) return;
    // A text that names a sheet (INDIRECT, CELL: volatile functions) may name
    // another one now: as after a value edit, their results are computed again.
    FInvalidateFormulas = true;
    if (FEvaluator) FEvaluator->VolatileChanged();
}

std::string TXLSFile::GetActiveSheetCodeName() const
{
    return Utf16ToUtf8(ActiveSheet().GetCodeName());
}

void TXLSFile::SetActiveSheetCodeName(const std::string& Name)
{
    Edited();
    TWorkbook& book = Book();
    const WideString name = Utf8ToUtf16(Name);
    for (Integer i = 0; i < book.Sheets().Count(); i++)
        if (book.Sheets().Items(i)->GetCodeName() == name) throw EExcelException(ErrDuplicatedSheetName, {Name});
    ActiveSheet().SetCodeName(name);
}

TXlsSheetVisible TXLSFile::GetActiveSheetVisible() const
{
    ActiveSheet();
    return Book().Globals().GetSheetVisible(FActiveSheet - 1);
}

void TXLSFile::SetActiveSheetVisible(TXlsSheetVisible Value)
{
    Edited();
    ActiveSheet();
    Book().Globals().SetSheetVisible(FActiveSheet - 1, Value);
}

void TXLSFile::ClearSheet()
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    sheet->ClearValues();
    SelectSheet(FActiveSheet);
    CellsMoved();
}

void TXLSFile::InsertAndCopySheets(Integer CopyFrom, Integer InsertBefore, Integer SheetCount)
{
    Book().InsertSheets(CopyFrom - 1, InsertBefore - 1, SheetCount);
    CellsMoved(true);
}

void TXLSFile::DeleteSheet(Integer Count)
{
    if (Count >= SheetCount()) throw EExcelException(ErrNoSheetVisible);
    Book().DeleteSheets(FActiveSheet - 1, Count);
    if (FActiveSheet > SheetCount()) FActiveSheet = SheetCount();
    CellsMoved(true);
}

// ---- rows, columns and marks --------------------------------------------------------------

void TXLSFile::DeleteRows(Integer Row, Integer Count)
{
    // Cut to 16 bits, row 0 would become row 65536 and a huge count a small one.
    if (Row < 1 || Row > 65536) throw EExcelException(ErrInvalidRow, {Row - 1});
    if (Count < 0 || Count > 65535 || Row - 1 + Count > 65536)
        throw EExcelException(ErrInvalidRow, {Row - 1 + Count});
    Book().DeleteRowsAndCols(FActiveSheet - 1, static_cast<Word>(Row - 1), static_cast<Word>(Count), 0, 0);
    CellsMoved();
}

void TXLSFile::DeleteCols(Integer Col, Integer Count)
{
    if (Col < 1 || Col > 256) throw EExcelException(ErrInvalidCol, {Col - 1});
    if (Count < 0 || Col - 1 + Count > 256) throw EExcelException(ErrInvalidCol, {Col - 1 + Count});
    Book().DeleteRowsAndCols(FActiveSheet - 1, 0, 0, static_cast<Word>(Col - 1), static_cast<Word>(Count));
    CellsMoved();
}

void TXLSFile::InsertAndCopyRows(Integer FirstRow, Integer LastRow, Integer DestRow, Integer Count,
                                 bool OnlyFormulas)
{
    Book().InsertAndCopyRowsAndCols(FActiveSheet - 1, FirstRow - 1, LastRow - 1, DestRow - 1, Count, 0, 0, 0, 0,
                                    OnlyFormulas);
    CellsMoved();
}

void TXLSFile::InsertAndCopyCols(Integer FirstCol, Integer LastCol, Integer DestCol, Integer Count,
                                 bool OnlyFormulas)
{
    Book().InsertAndCopyRowsAndCols(FActiveSheet - 1, 0, 0, 0, 0, FirstCol - 1, LastCol - 1, DestCol - 1, Count,
                                    OnlyFormulas);
    CellsMoved();
}

void TXLSFile::DeleteMarkedRows(const std::string& Mark)
{
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    CellsMoved();
    // A run of marked rows goes in one deletion: each deletion walks every formula of the book.
    for (Integer r = sheet->Cells().CellList().Count() - 1; r >= 0; r--) {
        Integer first = r;
        while (first >= 0 && VarToStr(sheet->Cells().CellList().GetValue(first, 0)) == Mark) first--;
        if (first < r) DeleteRows(first + 2, r - first);
        r = first;
    }
}

void TXLSFile::MakePageBreaks(const std::string& Mark)
{
    Edited();
    TWorkSheet* sheet = ActiveWorkSheet();
    if (!sheet) return;
    TCellList& cells = sheet->Cells().CellList();
    for (Integer r = cells.Count() - 1; r >= 0; r--)
        if (VarToStr(cells.GetValue(r, 0)) == Mark) {
            cells.SetValue(r, 0, TXlsCellValue{});
            sheet->InsertHPageBreak(static_cast<Word>(r));
        }
}

namespace {

// Cut to 16 bits, a number outside the sheet would land on some other row or column.
Word BreakRow(Integer Row)
{
    if (Row < 0 || Row > 65535) throw EExcelException(ErrInvalidRow, {Row});
    return static_cast<Word>(Row);
}

Word BreakCol(Integer Col)
{
    if (Col < 0 || Col > 255) throw EExcelException(ErrInvalidCol, {Col});
    return static_cast<Word>(Col);
}

}  // namespace

void TXLSFile::InsertHPageBreak(Integer Row)
{
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->InsertHPageBreak(BreakRow(Row));
}

void TXLSFile::InsertVPageBreak(Integer Col)
{
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->InsertVPageBreak(BreakCol(Col));
}

void TXLSFile::DeleteHPageBreak(Integer Row)
{
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->DeleteHPageBreak(BreakRow(Row));
}

void TXLSFile::DeleteVPageBreak(Integer Col)
{
    Edited();
    if (TWorkSheet* sheet = ActiveWorkSheet()) sheet->DeleteVPageBreak(BreakCol(Col));
}

bool TXLSFile::HasHPageBreak(Integer Row) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet && sheet->HasHPageBreak(Row);
}

bool TXLSFile::HasVPageBreak(Integer Col) const
{
    TWorkSheet* sheet = ActiveWorkSheet();
    return sheet && sheet->HasVPageBreak(Col);
}

// ---- clipboard ----------------------------------------------------------------------------

void TXLSFile::CopyToClipboard()
{
    CopyToClipboard(TXlsCellRange{1, 1, MaxCol(), MaxRow()});
}

void TXLSFile::PasteFromClipboard(Integer Row, Integer Col)
{
    const Word biff8 = RegisterClipboardFormat("Biff8");
    TClipboard& clipboard = Clipboard();
    if (!clipboard.HasFormat(biff8)) return;  // plain text is not pasted
    clipboard.Open();
    try {
        const std::vector<Byte> data = clipboard.GetAsBytes(biff8);
        TMemoryStream stream;
        stream.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
        stream.SetPosition(0);
        PasteFromStream(Row, Col, stream);
    } catch (...) {
        clipboard.Close();
        throw;
    }
    clipboard.Close();
}

void TXLSFile::PasteFromStream(Integer Row, Integer Col, TStream& Stream)
{
    if (!ActiveWorkSheet()) return;
    TWorkbook source;
    {
        TOle2Storage storage("", Ole2_Read, false, &Stream);
        TOle2Stream workbook(&storage, WorkbookName);
        source.LoadFromStream(workbook);
    }
    if (source.Sheets().Count() < 1 || !source.IsWorksheet(0)) return;
    CellsMoved();
    TWorkSheet* from = source.GetWorkSheets(0);
    TWorkbookGlobals& globals = source.Globals();
    const TDimensionsRec& used = from->Dimensions();
    // The dimensions come from the file: never walk beyond a sheet's size.
    const Integer lastRow = static_cast<Integer>(std::min<std::uint32_t>(used.LastRow, 65536));
    const Integer lastCol = std::min<Integer>(used.LastCol, 256);
    TCellList& target = ActiveWorkSheet()->Cells().CellList();
    for (Integer r = static_cast<Integer>(used.FirstRow); r < lastRow; r++)
        for (Integer c = used.FirstCol; c < lastCol; c++) {
            TXlsCellValue value;
            bool isFormula = false;
            std::vector<TRTFRun> runs;
            from->Cells().CellList().GetValueX2(r, c, value, isFormula, runs);
            Integer xf = std::max(value.XF, 0);
            if (xf < globals.XF().Count())
                xf = AddFormat(globals.XF().Items(xf)->WbFormat(globals.Fonts(), globals.Formats()));
            else
                xf = 0;
            target.SetValue(Row - 1 + r - static_cast<Integer>(used.FirstRow), Col - 1 + c - used.FirstCol,
                            TXlsCellValue{value.Value, xf});
        }
}
