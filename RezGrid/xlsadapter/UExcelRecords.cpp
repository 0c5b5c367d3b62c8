#include "UExcelRecords.h"

#include <set>

#include "CodePage.h"
#include "UXlsChart.h"
#include "UXlsCondFmt.h"
#include "UXlsFormula.h"
#include "UXlsFormula_Names.h"
#include "UXlsSheet.h"
#include "UXlsWorkbookGlobals.h"

// ---- TSheetList ----------------------------------------------------------------------

TSheet* TSheetList::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrInvalidSheetNo, {Index, 0, Count() - 1});
    return FList[Index].get();
}

void TSheetList::Add(std::unique_ptr<TSheet> Sheet)
{
    FList.push_back(std::move(Sheet));
}

void TSheetList::Insert(Integer Index, std::unique_ptr<TSheet> Sheet)
{
    FList.insert(FList.begin() + Index, std::move(Sheet));
}

void TSheetList::DeleteSheets(Integer SheetIndex, Integer SheetCount)
{
    const Integer n = std::min(SheetCount, Count() - SheetIndex);
    if (SheetIndex < 0 || n <= 0) return;
    for (Integer i = SheetIndex; i < SheetIndex + n; i++) FList[i]->Clear();
    FList.erase(FList.begin() + SheetIndex, FList.begin() + SheetIndex + n);
}

void TSheetList::SaveToStream(TStream& Stream, bool Flag)
{
    for (auto& sheet : FList) sheet->SaveToStream(Stream, Flag);
}

// ---- TWorkbook ---------------------------------------------------------------------------

TWorkbook::TWorkbook() : FGlobals(std::make_unique<TWorkbookGlobals>()) {}

TWorkbook::~TWorkbook()
{
    FSheets.Clear();  // before the strings their cells point into
}

void TWorkbook::LoadFromStream(TStream& Stream, const std::string& FileName)
{
    FSheets.Clear();
    FGlobals->Clear();
    Stream.Seek(0, soBeginning);
    bool globalsLoaded = false;
    for (;;) {
        Byte raw[4];
        if (Stream.Read(raw, 4) < 4) break;
        const TRecordHeader header{GetWord(raw, 0), GetWord(raw, 2)};
        if (header.Id == 0) break;
        // BOF records of the older formats (BIFF2 to BIFF4) carry other ids.
        if (!globalsLoaded && (header.Id == 0x0009 || header.Id == 0x0209 || header.Id == 0x0409))
            throw EExcelException(ErrInvalidVersion);
        auto r = LoadRecord(Stream, header);
        if (auto bof = TakeAs<TBOFRecord>(r)) {
            const Word type = bof->GetBOFType();
            if (type == xlb_Globals) {
                if (globalsLoaded) throw EExcelException(ErrExcelInvalid);
                FGlobals->LoadFromStream(Stream, std::move(bof), nullptr);
                globalsLoaded = true;
            } else {
                // Sheets keep pointers into the globals' strings: the globals come first.
                if (!globalsLoaded) throw EExcelException(ErrExcelInvalid);
                std::unique_ptr<TSheet> sheet;
                if (type == xlb_Worksheet)
                    sheet = std::make_unique<TWorkSheet>(FGlobals.get());
                else if (type == xlb_Chart)
                    sheet = std::make_unique<TWbChart>(FGlobals.get());
                else
                    sheet = std::make_unique<TWbUnsupportedSheet>(FGlobals.get());
                TSheet* s = sheet.get();
                FSheets.Add(std::move(sheet));
                s->LoadFromStream(Stream, std::move(bof), &FGlobals->SST());
            }
        } else if (r->Id != xlr::EOF_) {
            throw EExcelException(ErrExcelInvalid);
        }
        if (FGlobals->GetSheetCount() > 0 && FSheets.Count() >= FGlobals->GetSheetCount()) break;
    }
    // A stream that ends before every listed sheet is read is damaged, not a smaller workbook.
    if (!globalsLoaded || FSheets.Count() != FGlobals->GetSheetCount()) throw EExcelException(ErrExcelInvalid);
    // A workbook has a sheet; one that opens without any could only fail at its save.
    if (FSheets.Count() == 0) {
        if (!FileName.empty()) throw EExcelException(ErrFileIsNotXLS, {FileName});
        throw EExcelException(ErrExcelInvalid);
    }
    FGlobals->SST().Sort();
    // The store is sorted only when every picture number, in kept records
    // too, can follow its entry.
    TEscherBStoreRecord* store = FGlobals->DrawingGroup().GetRecordCache()->BStore;
    bool allKnown = true;
    for (Integer i = 0; i < FSheets.Count(); i++) allKnown = FSheets.Items(i)->FindKeptPictures(store) && allKnown;
    FGlobals->DrawingGroup().AfterSheetsLoaded(allKnown);
}

void TWorkbook::PrepareSave()
{
    FGlobals->SST().FixRefs();
    const Integer count = FGlobals->GetSheetCount();
    if (count != FSheets.Count()) throw EExcelException(ErrExcelInvalid);

    Integer firstVisible = -1;
    for (Integer i = count - 1; i >= 0; i--) {
        if (FGlobals->GetSheetVisible(i) != sv_Visible) {
            if (FSheets.Items(i)->GetSelected()) throw EExcelException(ErrHiddenSheetSelected);
        } else {
            firstVisible = i;
        }
    }
    if (firstVisible < 0) throw EExcelException(ErrNoSheetVisible);
    FGlobals->SetFirstSheetVisible(firstVisible);
}

void TWorkbook::SaveToStream(TStream& Stream, bool Flag)
{
    const TSavePass pass;
    FixCodeNames();
    // Cleared results lose their STRING records: clear before anything is written.
    if (Flag)
        for (Integer i = 0; i < FSheets.Count(); i++) FSheets.Items(i)->ClearFormulaResults();
    PrepareSave();
    // The sheets' offsets are known once they are written: sizing every cell
    // beforehand cost as much as writing it. The globals go out first with the
    // old offsets and again over themselves at the end; their size does not
    // depend on the offsets.
    const Int64 start = Stream.Position();
    FGlobals->SaveToStream(Stream, Flag);
    const Int64 globalsEnd = Stream.Position();
    for (Integer i = 0; i < FSheets.Count(); i++) {
        FGlobals->SheetSetOffset(i, static_cast<std::uint32_t>(Stream.Position() - start));
        FSheets.Items(i)->SaveToStream(Stream, Flag);
    }
    const Int64 end = Stream.Position();
    Stream.Seek(start, soBeginning);
    FGlobals->SaveToStream(Stream, Flag);
    if (Stream.Position() != globalsEnd) throw EExcelException(ErrInternal);
    Stream.Seek(end, soBeginning);
}

void TWorkbook::SaveRangeToStream(TStream& Stream, Integer SheetIndex, bool Flag, const TXlsCellRange& Range)
{
    CheckSheetIndex(SheetIndex, 0, FSheets.Count() - 1);
    FixCodeNames();
    FGlobals->SST().FixRefs();
    TSheet* sheet = FSheets.Items(SheetIndex);
    // Comment boxes carried with the range's notes need the drawing group.
    const bool drawing = sheet->RangeHasDrawing(Range);
    FGlobals->SheetSetOffset(SheetIndex, static_cast<std::uint32_t>(FGlobals->TotalRangeSize(SheetIndex, drawing)));
    FGlobals->SaveRangeToStream(Stream, SheetIndex, Flag, drawing);
    sheet->SaveRangeToStream(Stream, SheetIndex, Flag, Range);
}

namespace {

WideString Upper(const WideString& S)
{
    return Utf8ToUtf16(WideUpperCase98(Utf16ToUtf8(S)));
}

}  // namespace

void TWorkbook::FixCodeNames()
{
    if (!FGlobals->HasMacro()) return;
    std::set<WideString> used;
    used.insert(Upper(FGlobals->CodeName()));
    for (Integer i = 0; i < FSheets.Count(); i++) {
        const WideString cn = FSheets.Items(i)->GetCodeName();
        if (!cn.empty()) used.insert(Upper(cn));
    }
    for (Integer i = 0; i < FSheets.Count() && i < FGlobals->GetSheetCount(); i++) {
        TSheet* sheet = FSheets.Items(i);
        if (!sheet->GetCodeName().empty()) continue;
        const WideString name = FGlobals->GetSheetName(i);
        size_t stemLen = name.size();
        while (stemLen > 0 && name[stemLen - 1] >= u'0' && name[stemLen - 1] <= u'9') stemLen--;
        const WideString stem = name.substr(0, stemLen);
        WideString suffix = name.substr(stemLen);
        Int64 n = 0;
        for (char16_t c : suffix) n = std::min<Int64>(n * 10 + (c - u'0'), Int64(1) << 40);
        while (used.count(Upper(stem + suffix))) {
            n++;
            const std::string digits = std::to_string(n);
            suffix = WideString(digits.begin(), digits.end());
        }
        sheet->SetCodeName(stem + suffix);
        used.insert(Upper(stem + suffix));
    }
}

void TWorkbook::CheckSheetIndex(Integer Index, Integer Min, Integer Max) const
{
    if (Index < Min || Index > Max) throw EExcelException(ErrInvalidSheetNo, {Index, Min, Max});
}

Integer TWorkbook::GetActiveSheet() const
{
    return FGlobals->GetActiveSheet();
}

void TWorkbook::SetActiveSheet(Integer Index)
{
    // A WINDOW1 naming a sheet that is not there makes a file readers refuse.
    CheckSheetIndex(Index, 0, FSheets.Count() - 1);
    for (Integer i = 0; i < FSheets.Count(); i++) FSheets.Items(i)->SetSelected(false);
    FGlobals->SetActiveSheet(Index);
    FSheets.Items(Index)->SetSelected(true);
}

bool TWorkbook::IsWorksheet(Integer Index) const
{
    return dynamic_cast<TWorkSheet*>(FSheets.Items(Index)) != nullptr;
}

TWorkSheet* TWorkbook::GetWorkSheets(Integer Index) const
{
    auto* ws = dynamic_cast<TWorkSheet*>(FSheets.Items(Index));
    if (!ws) throw EExcelException(ErrInvalidSheetNo, {Index, 0, FSheets.Count() - 1});
    return ws;
}

namespace {

// The charts a sheet holds: a chart sheet itself, or those embedded in a
// worksheet's drawing.
std::vector<TWbChart*> ChartsOf(TSheet* Sheet)
{
    if (auto* chart = dynamic_cast<TWbChart*>(Sheet)) return {chart};
    if (auto* ws = dynamic_cast<TWorkSheet*>(Sheet)) return ws->Drawing().EmbeddedCharts();
    return {};
}

}  // namespace

void TWorkbook::InsertSheets(Integer CopyFrom, Integer BeforeSheet, Integer SheetCount)
{
    const Integer count = FSheets.Count();
    if (CopyFrom >= count) throw EExcelException(ErrInvalidSheetNo, {CopyFrom, -1, count - 1});
    CheckSheetIndex(BeforeSheet, 0, count);
    if (SheetCount <= 0) return;
    // Sheet numbers are 16 bits wide in the file; a larger count would also
    // run out of memory long before it was done.
    if (Int64(count) + SheetCount > MaxSheets)
        throw EExcelException(ErrTooManyEntries, {Int64(count) + SheetCount, MaxSheets});
    const Integer active = GetActiveSheet();

    TReferences& refs = FGlobals->References();
    TNameRecordList& names = FGlobals->Names();
    // Refused formulas and names stop the copy before anything changes.
    if (CopyFrom >= 0) {
        if (auto* ws = dynamic_cast<TWorkSheet*>(FSheets.Items(CopyFrom))) {
            ArrangeCopiedSheetFormulas(ws->Cells().CellList(), TSheetInfo{}, true);
            ws->CheckCanCopy();
        }
        TSheetInfo check;
        check.InsSheet = -1;
        check.FormulaSheet = CopyFrom;
        check.GetSheet = [&refs](Integer Ixti) { return refs.GetSheet(Ixti); };
        names.CopySheetNames(check, true);
        for (TWbChart* chart : ChartsOf(FSheets.Items(CopyFrom))) chart->CheckCopySheet(check);
    }

    const Word options = CopyFrom >= 0 ? FGlobals->GetSheetOptionFlags(CopyFrom) : 0;
    FGlobals->InsertSheets(CopyFrom, BeforeSheet, options, Utf8ToUtf16(BaseSheetName), SheetCount);
    for (Integer i = 0; i < SheetCount; i++) {
        if (CopyFrom < 0) {
            FSheets.Insert(BeforeSheet, std::make_unique<TWorkSheet>(FGlobals.get(), &FGlobals->SST()));
            continue;
        }
        // Copies go in at BeforeSheet, which moves a source standing after it.
        const Integer source = CopyFrom + (BeforeSheet <= CopyFrom ? i : 0);
        auto copy = TSheet::CopyTo(FSheets.Items(source));
        TSheet* c = copy.get();
        FSheets.Insert(BeforeSheet, std::move(copy));
        TSheetInfo info;
        info.InsSheet = SheetCount + BeforeSheet - 1 - i;
        // The source's index once all copies are in.
        info.FormulaSheet = CopyFrom >= BeforeSheet ? CopyFrom + SheetCount : CopyFrom;
        info.GetSheet = [&refs](Integer Ixti) { return refs.GetSheet(Ixti); };
        info.SetSheet = [&refs](Integer Sheet) { return refs.SetSheet(Sheet); };
        info.IsLocalIxti = [&refs](Integer Ixti) { return refs.IsLocalIxti(Ixti); };
        info.Names = &names;
        // The copy's names first, so its formulas can use them.
        names.CopySheetNames(info, false);
        c->ArrangeCopySheet(info);
    }
    // The sheet that was active stays active.
    if (active >= BeforeSheet && active < count) FGlobals->SetActiveSheet(active + SheetCount);
}

void TWorkbook::DeleteSheets(Integer SheetIndex, Integer SheetCount)
{
    const Integer count = FSheets.Count();
    CheckSheetIndex(SheetIndex, 0, count - 1);
    const Integer n = std::min(SheetCount, count - SheetIndex);
    if (n <= 0) return;
    const Integer active = GetActiveSheet();
    // Names of the deleted sheets go: every Name token of what stays is
    // renumbered, all checked before anything changes.
    const TReferences& refs = FGlobals->References();
    const std::function<bool(Integer)> isLocal = [&refs](Integer Ixti) { return refs.IsLocalIxti(Ixti); };
    const std::vector<Integer> newIndex = FGlobals->Names().IndexesAfterDeleting(SheetIndex, n);
    auto renumber = [&](bool CheckOnly) {
        for (Integer i = 0; i < FSheets.Count(); i++) {
            if (CheckOnly && i >= SheetIndex && i < SheetIndex + n) continue;
            if (auto* ws = dynamic_cast<TWorkSheet*>(FSheets.Items(i)))
                RenumberFormulaNames(ws->Cells().CellList(), newIndex, isLocal, CheckOnly);
            for (TWbChart* chart : ChartsOf(FSheets.Items(i))) chart->RenumberNames(newIndex, isLocal, CheckOnly);
        }
        FGlobals->Names().RenumberNames(newIndex, isLocal, CheckOnly);
    };
    if (!newIndex.empty()) renumber(true);
    FGlobals->DeleteSheets(SheetIndex, n);
    FSheets.DeleteSheets(SheetIndex, n);
    FGlobals->DrawingGroup().DropUnusedPictures();
    if (!newIndex.empty()) renumber(false);
    // WINDOW1 must not name a sheet that is gone.
    if (active >= SheetIndex + n)
        FGlobals->SetActiveSheet(active - n);
    else if (active >= SheetIndex && FSheets.Count() > 0)
        SetActiveSheet(NearestVisibleSheet(std::min(SheetIndex, FSheets.Count() - 1)));
}

Integer TWorkbook::NearestVisibleSheet(Integer Index) const
{
    // A hidden sheet chosen here would make the next save fail for a choice
    // the caller never made.
    for (Integer i = Index; i < FGlobals->GetSheetCount(); i++)
        if (FGlobals->GetSheetVisible(i) == sv_Visible) return i;
    for (Integer i = Index - 1; i >= 0; i--)
        if (FGlobals->GetSheetVisible(i) == sv_Visible) return i;
    return Index;
}

namespace {

// Rows or columns change on InsSheet: the formulas of every sheet follow,
// all checked before any of them or any cell changes.
TFormulaUndo ArrangeAllFormulas(TWorkbook& Book, Integer InsSheet, Integer RowPos, Integer RowCount, Integer ColPos,
                                Integer ColCount)
{
    std::vector<TCellList*> cells;
    for (Integer i = 0; i < Book.Sheets().Count(); i++) {
        auto* ws = dynamic_cast<TWorkSheet*>(Book.Sheets().Items(i));
        cells.push_back(ws ? &ws->Cells().CellList() : nullptr);
    }
    TReferences& refs = Book.Globals().References();
    TSheetInfo info;
    info.InsSheet = InsSheet;
    info.GetSheet = [&refs](Integer Ixti) { return refs.GetSheet(Ixti); };
    // The rules of the changed sheet's conditional formats, and the names, are
    // checked with the formulas, before anything changes.
    if (auto* ws = dynamic_cast<TWorkSheet*>(Book.Sheets().Items(InsSheet))) {
        TSheetInfo own = info;
        own.FormulaSheet = InsSheet;
        for (Integer i = 0; i < ws->RangeList().Count(); i++)
            if (auto* cf = dynamic_cast<TCondFmt*>(ws->RangeList().Items(i)))
                cf->CheckInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, own);
    }
    TSheetInfo names = info;
    names.FormulaSheet = -1;
    Book.Globals().Names().ArrangeInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, names, true);
    // So are the series of every chart, on chart sheets and in drawings.
    for (Integer i = 0; i < Book.Sheets().Count(); i++) {
        TSheetInfo own = info;
        own.FormulaSheet = i;
        for (TWbChart* chart : ChartsOf(Book.Sheets().Items(i)))
            chart->CheckInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, own);
    }
    return ArrangeFormulasOfSheets(cells, RowPos, RowCount, ColPos, ColCount, info);
}

// The names follow the rows and columns, once the formulas and the sheet took the change.
void ArrangeNames(TWorkbook& Book, Integer InsSheet, Integer RowPos, Integer RowCount, Integer ColPos,
                  Integer ColCount)
{
    TReferences& refs = Book.Globals().References();
    TSheetInfo info;
    info.InsSheet = InsSheet;
    info.FormulaSheet = -1;
    info.GetSheet = [&refs](Integer Ixti) { return refs.GetSheet(Ixti); };
    Book.Globals().Names().ArrangeInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, info, false);
}

}  // namespace

void TWorkbook::InsertAndCopyRowsAndCols(Integer SheetNo, Integer FirstRow, Integer LastRow, Integer DestRow,
                                         Integer RowCount, Integer FirstCol, Integer LastCol, Integer DestCol,
                                         Integer ColCount, bool OnlyFormulas)
{
    auto badBlock = [](Integer First, Integer Last, Integer Dest, Integer Count, Integer Max) {
        return Count < 0 || First < 0 || Last < First || Last > Max || Dest < 0 || (Dest > First && Dest <= Last) ||
               Int64(Last - First + 1) * Count + Dest > Max;
    };
    if (badBlock(FirstRow, LastRow, DestRow, RowCount, 65535) || badBlock(FirstCol, LastCol, DestCol, ColCount, 255))
        throw EExcelException(ErrBadCopyRows);
    CheckSheetIndex(SheetNo, 0, FSheets.Count() - 1);
    const TFormulaUndo undo = ArrangeAllFormulas(*this, SheetNo, DestRow, (LastRow - FirstRow + 1) * RowCount,
                                                 DestCol, (LastCol - FirstCol + 1) * ColCount);

    TReferences& refs = FGlobals->References();
    TSheetInfo info;
    info.InsSheet = SheetNo;
    info.FormulaSheet = SheetNo;
    info.GetSheet = [&refs](Integer Ixti) { return refs.GetSheet(Ixti); };
    try {
        FSheets.Items(SheetNo)->InsertAndCopyRowsAndCols(FirstRow, LastRow, DestRow, RowCount, FirstCol, LastCol,
                                                         DestCol, ColCount, info, OnlyFormulas);
    } catch (...) {
        // The sheet refused the change: the formulas, with their ARRAY and
        // TABLE records, go back as they were.
        undo.Restore();
        throw;
    }
    for (Integer i = 0; i < FSheets.Count(); i++) {
        if (i == SheetNo) continue;
        info.FormulaSheet = i;
        FSheets.Items(i)->ArrangeInsertRowsAndCols(DestRow, (LastRow - FirstRow + 1) * RowCount, DestCol,
                                                   (LastCol - FirstCol + 1) * ColCount, info);
    }
    ArrangeNames(*this, SheetNo, DestRow, (LastRow - FirstRow + 1) * RowCount, DestCol,
                 (LastCol - FirstCol + 1) * ColCount);
}

void TWorkbook::DeleteRowsAndCols(Integer SheetNo, Word Row, Word RowCount, Word Col, Word ColCount)
{
    CheckSheetIndex(SheetNo, 0, FSheets.Count() - 1);
    ArrangeAllFormulas(*this, SheetNo, Row, -Integer(RowCount), Col, -Integer(ColCount));
    TReferences& refs = FGlobals->References();
    TSheetInfo info;
    info.InsSheet = SheetNo;
    info.FormulaSheet = SheetNo;
    info.GetSheet = [&refs](Integer Ixti) { return refs.GetSheet(Ixti); };
    FSheets.Items(SheetNo)->DeleteRowsAndCols(Row, RowCount, Col, ColCount, info);
    for (Integer i = 0; i < FSheets.Count(); i++) {
        if (i == SheetNo) continue;
        info.FormulaSheet = i;
        FSheets.Items(i)->ArrangeInsertRowsAndCols(Row, -Integer(RowCount), Col, -Integer(ColCount), info);
    }
    ArrangeNames(*this, SheetNo, Row, -Integer(RowCount), Col, -Integer(ColCount));
}

void TWorkbook::InsertHPageBreak(Integer SheetIndex, Word Row)
{
    FSheets.Items(SheetIndex)->InsertHPageBreak(Row);
}

void TWorkbook::InsertVPageBreak(Integer SheetIndex, Word Col)
{
    FSheets.Items(SheetIndex)->InsertVPageBreak(Col);
}

void TWorkbook::RestoreObjectCoords(Integer SheetIndex)
{
    FSheets.Items(SheetIndex)->RestoreObjectCoords();
}
