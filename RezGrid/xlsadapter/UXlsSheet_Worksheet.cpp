// The worksheet section: loading into its structures, the fixed save order,
// copying, row and column changes, and the column, row and merge operations.
#include <algorithm>
#include <map>
#include <typeinfo>

#include "CodePage.h"
#include "UXlsCondFmt.h"
#include "UXlsFormula.h"
#include "UXlsSheet.h"

namespace {

// Records that belong to a formula already read: Place hands them to FLastFormula, or puts shared
// formulas aside in FFormulas until the load ends.
bool IsFormulaCompanion(Word Id)
{
    return Id == xlr::SHRFMLA || Id == xlr::STRING || Id == xlr::ARRAY || Id == xlr::TABLE;
}

// Moves the data and the chain of CONTINUE records into a new object of class T, so nothing is
// copied. The old record is emptied by this and freed on return.
template <class T>
std::unique_ptr<TBaseRecord> Retyped(std::unique_ptr<TBaseRecord> R)
{
    auto typed = std::make_unique<T>(R->Id, std::move(R->Data));
    if (R->Continue()) typed->AddContinue(R->DetachContinue());
    return typed;
}

// The factory reads formula records as plain records; in a worksheet they are cells.
std::unique_ptr<TBaseRecord> AsFormulaClass(std::unique_ptr<TBaseRecord> R)
{
    // The id first: comparing types of different classes compares their names.
    const Word id = R->Id;
    if (id != xlr::FORMULA && id != xlr::ARRAY && id != xlr::TABLE && id != xlr::SHRFMLA) return R;
    const TBaseRecord& record = *R;
    // Only a record of exactly the base class is rebuilt; one that already has a class of its own
    // passes through unchanged.
    if (typeid(record) != typeid(TBaseRecord)) return R;
    switch (id) {
    case xlr::FORMULA: return Retyped<TFormulaRecord>(std::move(R));
    case xlr::ARRAY: return Retyped<TArrayRecord>(std::move(R));
    case xlr::TABLE: return Retyped<TTableRecord>(std::move(R));
    default: return Retyped<TShrFmlaRecord>(std::move(R));
    }
}

// Where a record of a class goes in a worksheet when its id does not send it
// elsewhere: the cells and ROW records that make up nearly all of a sheet.
// The casts are tried in the order the general placement tries them.
enum TPlaceKind : std::uint32_t { pkOther, pkCell, pkFormula, pkLabelSST, pkRow };

// The result is remembered per class, so it may depend on nothing but the class: a test of the Id
// or of the data here would give the first record's answer to all later ones of that class.
std::uint32_t PlaceKindOf(const TBaseRecord& Record)
{
    const TBaseRecord* R = &Record;
    // Place treats these classes specially before it comes to rows and cells. They have to answer
    // pkOther, or the short way would skip the caching of view settings and the reading of default
    // sizes.
    if (dynamic_cast<const TWindow2Record*>(R) || dynamic_cast<const TPageHeaderFooterRecord*>(R) ||
        dynamic_cast<const TPrintGridLinesRecord*>(R) || dynamic_cast<const TMarginRecord*>(R) ||
        dynamic_cast<const TSetupRecord*>(R) || dynamic_cast<const TPlsRecord*>(R) ||
        dynamic_cast<const TWsBoolRecord*>(R) || dynamic_cast<const TSCLRecord*>(R) ||
        dynamic_cast<const TGutsRecord*>(R) || dynamic_cast<const TPaneRecord*>(R) ||
        dynamic_cast<const TRefModeRecord*>(R) || dynamic_cast<const TDefColWidthRecord*>(R) ||
        dynamic_cast<const TStandardWidthRecord*>(R) || dynamic_cast<const TDefRowHeightRecord*>(R) ||
        dynamic_cast<const TBOFRecord*>(R) || dynamic_cast<const TIgnoreRecord*>(R) ||
        dynamic_cast<const TDimensionsRecord*>(R) || dynamic_cast<const TColInfoRecord*>(R))
        return pkOther;
    if (dynamic_cast<const TRowRecord*>(R)) return pkRow;
    if (!dynamic_cast<const TCellRecord*>(R)) return pkOther;
    // Shared-string labels and formulas are cells too, so both are tested before the plain pkCell
    // answer; otherwise labels would miss their link to the string table and FLastFormula would
    // not be set.
    if (dynamic_cast<const TLabelSSTRecord*>(R)) return pkLabelSST;
    if (dynamic_cast<const TFormulaRecord*>(R)) return pkFormula;
    return pkCell;
}

// Ids kept in a list of their own whatever their class.
bool KeptById(Word Id)
{
    return Id == xlr::MSODRAWING || Id == xlr::OBJ || Id == xlr::TXO || Id == xlr::IMDATA || Id == xlr::NOTE;
}

}  // namespace

// FCells receives the address of FColInfoList, and both take shape in the order of their
// declaration, so the column list has to stay declared before the cells. Without globals the
// string table and the drawing group are null.
TWorkSheet::TWorkSheet(TWorkbookGlobals* aGlobals)
    : TSheet(aGlobals), FSST(aGlobals ? &aGlobals->SST() : nullptr),
      FDrawing(aGlobals ? &aGlobals->DrawingGroup() : nullptr),
      FCells(std::make_unique<TCells>(FSST, &FColInfoList, aGlobals))
{
    FSheetRecords = &FSheetRecords1;
}

// The string table given here replaces the one from the globals before the template loads;
// LoadFromStream then builds the cells anew on it.
TWorkSheet::TWorkSheet(TWorkbookGlobals* aGlobals, TSST* SST) : TWorkSheet(aGlobals)
{
    FSST = SST;
    LoadTemplate();
}

TWorkSheet::~TWorkSheet() = default;

void TWorkSheet::LoadTemplate()
{
    const auto bytes = EmptyWorksheetTemplate();
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    // LoadFromStream expects the BOF record to be read already. The 4 bytes of its header are
    // skipped and its 16 bytes of data read, which leaves the stream at byte 20, where the next
    // record starts.
    s.SetPosition(4);
    TRecordData bof(16);
    s.ReadBuffer(bof.data(), 16);
    LoadFromStream(s, std::make_unique<TBOFRecord>(xlr::BOF, std::move(bof)), FSST);
}

// Empties every list and puts the default sizes back. The base class goes first, so the cached
// pointers are forgotten before the lists that own those records are emptied. The loading state is
// not touched here: LoadFromStream resets it.
void TWorkSheet::Clear()
{
    TSheet::Clear();
    FSheetRecords1.Clear();
    FSheetRecords2.Clear();
    FHPageBreaks.Clear();
    FVPageBreaks.Clear();
    FCells->Clear();
    FFormulas.Clear();
    // Notes hold links into the drawing: they go first.
    FNotes.Clear();
    FDrawing.ReleaseKeptPictures();
    FDrawing.Clear();
    FDrawingKept.Clear();
    FRanges.Clear();
    FColInfoList.Clear();
    FHLinks.Clear();
    FSheetRecords = &FSheetRecords1;
    FDimensions = TDimensionsRec();
    FDefRowHeight = 255;
    FDefColWidth = 10 * DefColWidthAdapt;
    FGutsChanged = false;
}

// The sheet ends up with the template's records, not empty: a sheet that was merely cleared has no
// BOF or EOF to save.
void TWorkSheet::ClearValues()
{
    Clear();
    LoadTemplate();
}

// Reads records until Place stores the EOF record in FEOF, which ends the loop. First is the BOF
// the caller has already read; it is stored at the end, so a load that throws leaves the sheet
// without one.
void TWorkSheet::LoadFromStream(TStream& Stream, std::unique_ptr<TBOFRecord> First, TSST* SST)
{
    Clear();
    FSST = SST;
    // The cells are built on the string table passed in, which may differ from the one the
    // constructor used, and keep pointing at this sheet's own column list.
    FCells = std::make_unique<TCells>(SST, &FColInfoList, FGlobals);
    // A new row list counts its changes from 0 again: no sums of the old one stay.
    FRowStarts.clear();
    FRowStartsKey = {};
    // The old pointer led into the cell list just replaced. From null, a companion record that
    // comes before any formula is refused instead of being attached to a freed one.
    FLastFormula = nullptr;
    FStandardWidthTaken = false;
    FDefColWidthChars = 8;
    FLastWasObj = false;
    // Place gets this pointer by reference and turns it to the second list at WINDOW2, so the
    // switch holds for all records after it.
    TBaseRecordList* current = &FSheetRecords1;
    TRecordReader records(Stream);
    while (!FEOF) {
        records.Resume();
        // Plain cells and rows stay packed: no record object, no heap block each.
        if (FCells->CellList().TakePackedRecord(records) || FCells->RowList().TakePackedRecord(records)) {
            FLastWasObj = false;
            continue;
        }
        records.Suspend();  // the general way reads the stream itself
        auto r = ReadSectionRecord(Stream);
        // The drawing reads its shapes' OBJ and TXO records itself.
        // By class looked up once per class, not a cast per record.
        static thread_local TRecordClassFacts drawingKind([](const TBaseRecord& R) -> std::uint32_t {
            return dynamic_cast<const TDrawingRecord*>(&R) != nullptr;
        });
        if (drawingKind.Of(*r)) {
            // The drawing takes over the record and reads on from the same stream, so the loop
            // continues behind whatever it consumed. The cast is valid because drawingKind has
            // just confirmed the class.
            FDrawing.LoadFromStream(Stream, std::unique_ptr<TDrawingRecord>(static_cast<TDrawingRecord*>(r.release())), SST);
            FLastWasObj = false;
            continue;
        }
        // A chart embedded in a drawing object follows its OBJ record.
        if (FLastWasObj && dynamic_cast<TBOFRecord*>(r.get()))
            LoadEmbeddedSection(Stream, std::move(r), SST);
        else
            Place(std::move(r), SST, current);
    }
    // From here on the steps need the complete sheet: rows are completed once all cells are in,
    // and shared formulas can be expanded only when every cell that uses them has been read.
    FCells->FixRows();
    // These pointers are borrowed from FFormulas, which is therefore cleared after the expansion
    // and not before.
    std::vector<const TShrFmlaRecord*> shared;
    for (Integer i = 0; i < FFormulas.Count(); i++)
        if (const auto* r = dynamic_cast<const TShrFmlaRecord*>(FFormulas.Items(i))) shared.push_back(r);
    ExpandSharedFormulas(FCells->CellList(), shared);
    // A CONDFMT whose rules did not all follow it.
    for (Integer i = 0; i < FRanges.Count(); i++)
        if (auto* cf = dynamic_cast<TCondFmt*>(FRanges.Items(i)); cf && cf->PendingRules() > 0)
            throw EExcelException(ErrInvalidCF);
    FFormulas.Clear();
    FBOF = std::move(First);
    // Notes and their comment shapes arrive in separate records, so they can be linked only when
    // both are loaded. The coordinates come last because they are taken from the sheet with its
    // rows and columns in place.
    FNotes.FixDwgIds(FDrawing);
    FDrawing.SaveObjectCoords(this);
}

// Keeps a nested section whole, its BOF and EOF included, in FDrawingKept. The first BOF counts as
// depth 1; a further BOF inside raises it to 2, its EOF brings it back to 1, and the EOF that
// reaches 0 ends the loop. Ignored record kinds are dropped.
void TWorkSheet::LoadEmbeddedSection(TStream& Stream, std::unique_ptr<TBaseRecord> First, TSST* SST)
{
    FDrawingKept.Add(std::move(First));
    for (Integer depth = 1; depth > 0;) {
        auto r = ReadSectionRecord(Stream);
        if (dynamic_cast<TBOFRecord*>(r.get())) depth++;
        if (r->Id == xlr::EOF_) depth--;
        // Labels inside the section refer to the workbook's shared strings as cells do, so they
        // are attached to the same table.
        if (auto* label = dynamic_cast<TLabelSSTRecord*>(r.get())) label->AttachToSST(SST);
        if (!dynamic_cast<TIgnoreRecord*>(r.get())) FDrawingKept.Add(std::move(r));
    }
    FLastWasObj = false;
}

// Sends one record to the structure that owns its kind. The tests run from special to general, and
// whatever no test claims is appended to the current list, so a new kind needs its test above that
// last line.
void TWorkSheet::Place(std::unique_ptr<TBaseRecord> R, TSST* SST, TBaseRecordList*& Current)
{
    R = AsFormulaClass(std::move(R));
    const Word id = R->Id;
    // Set anew for each record that comes through here, so a BOF opens an embedded section only
    // directly behind an OBJ; any other record in between makes it an error.
    FLastWasObj = id == xlr::OBJ;
    if (id == xlr::WINDOW2) {
        // The WINDOW2 record itself still falls through to the last line and so becomes the first
        // entry of the second list. AddZoomRecord and AddOrRemovePane count on that when they
        // insert at index 1.
        Current = &FSheetRecords2;
    }
    // Cells and rows first, by their class looked up once per class.
    static thread_local TRecordClassFacts placeKinds(PlaceKindOf);
    if (const std::uint32_t kind = placeKinds.Of(*R); kind != pkOther && !KeptById(id)) {
        if (kind == pkRow) return FCells->AddRow(std::unique_ptr<TRowRecord>(static_cast<TRowRecord*>(R.release())));
        auto* cell = static_cast<TCellRecord*>(R.get());
        if (kind == pkLabelSST) static_cast<TLabelSSTRecord*>(cell)->AttachToSST(SST);
        if (kind == pkFormula) FLastFormula = static_cast<TFormulaRecord*>(cell);
        // The row is read while the record is still owned here. Ownership then passes from R to a
        // pointer of the cell class, with the release just before it, so that one owner remains.
        const Integer rowNo = cell->GetRow();
        R.release();
        return FCells->AddCell(std::unique_ptr<TCellRecord>(cell), rowNo);
    }
    // Notes a plain pointer before R is moved. It stays valid because the list takes over the same
    // object. The width and height records below are also only read here and still go on to the
    // list, so they are saved again.
    CacheRecord(R.get());
    if (auto* d = dynamic_cast<TDefColWidthRecord*>(R.get())) {
        FDefColWidthChars = d->Width();
        // STANDARDWIDTH counts only while DEFCOLWIDTH says 8 characters, in whichever order the
        // two come. With 8 and a standard width, the standard width stays; with 10, the result is
        // 10 * 293 = 2930 and a standard width is overruled.
        if (!(FStandardWidthTaken && FDefColWidthChars == 8)) FDefColWidth = FDefColWidthChars * DefColWidthAdapt;
    } else if (auto* sw = dynamic_cast<TStandardWidthRecord*>(R.get())) {
        if (FDefColWidthChars == 8) {
            FDefColWidth = sw->Width();
            FStandardWidthTaken = true;
        }
    } else if (auto* rh = dynamic_cast<TDefRowHeightRecord*>(R.get())) {
        FDefRowHeight = rh->Height();
    } else if (auto* label = dynamic_cast<TLabelSSTRecord*>(R.get())) {
        label->AttachToSST(SST);
    }

    // The one valid place for a BOF inside a sheet, behind an OBJ, has been handled by the caller.
    if (dynamic_cast<TBOFRecord*>(R.get())) throw EExcelException(ErrExcelInvalid);
    if (id == xlr::MSODRAWING || id == xlr::OBJ || id == xlr::TXO || id == xlr::IMDATA) {
        FDrawingKept.Add(std::move(R));
        return;
    }
    // Dropped for good: a saved sheet no longer has these records.
    if (dynamic_cast<TIgnoreRecord*>(R.get())) return;
    if (auto* dim = dynamic_cast<TDimensionsRecord*>(R.get())) {
        // The record is not kept, only its values. The limit is applied while the number is still
        // unsigned: 0xFFFFFFFF becomes 65536 here, whereas a cast first would make it negative.
        FDimensions = dim->Dim();
        // A sheet has at most 65536 rows, whatever a damaged record says.
        FCells->ReserveRows(static_cast<Integer>(std::min<std::uint32_t>(FDimensions.LastRow, 65536)));
        return;
    }
    // TakeAs moves the record out only if its class fits; otherwise R keeps it, which the tests
    // below rely on.
    if (auto note = TakeAs<TNoteRecord>(R)) return FNotes.AddRecord(std::move(note));
    if (auto col = TakeAs<TColInfoRecord>(R)) return FColInfoList.AddRecord(std::move(col));
    if (auto row = TakeAs<TRowRecord>(R)) return FCells->AddRow(std::move(row));
    if (auto* cell = dynamic_cast<TCellRecord*>(R.get())) {
        if (auto* f = dynamic_cast<TFormulaRecord*>(cell)) FLastFormula = f;
        const Integer rowNo = cell->GetRow();
        return FCells->AddCell(TakeAs<TCellRecord>(R), rowNo);
    }
    // The cells are made from the record's contents, and the record itself is freed on return.
    if (auto* mul = dynamic_cast<TMultipleValueRecord*>(R.get())) return FCells->AddMultipleCells(*mul);
    // Conditional formats and merged cells share FRanges in the order read, which is why the merge
    // methods pick their entries out by class.
    if (id == xlr::CFHEADER) {
        auto entry = std::make_unique<TCondFmt>();
        entry->LoadFromStream(std::move(R));
        return FRanges.Add(std::move(entry));
    }
    if (id == xlr::CF) {
        // A rule belongs to the CONDFMT right before it.
        auto* last = FRanges.Count() ? dynamic_cast<TCondFmt*>(FRanges.Items(FRanges.Count() - 1)) : nullptr;
        // The last entry of FRanges has to be a conditional format. An empty list, or a merge
        // record that came in between, makes the rule an orphan and the load fails.
        if (!last) throw EExcelException(ErrInvalidCF);
        return last->AddRule(std::make_unique<TCFRecord>(R->Id, std::move(R->Data)));
    }
    if (dynamic_cast<TCellMergingRecord*>(R.get())) {
        auto merged = std::make_unique<TMergedCells>();
        merged->LoadFromStream(std::move(R));
        return FRanges.Add(std::move(merged));
    }
    if (auto link = TakeAs<THLinkRecord>(R)) return FHLinks.Add(std::move(link));
    if (dynamic_cast<THPageBreakRecord*>(R.get())) return FHPageBreaks.AddRecord(TakeAs<TPageBreakRecord>(R));
    if (dynamic_cast<TVPageBreakRecord*>(R.get())) return FVPageBreaks.AddRecord(TakeAs<TPageBreakRecord>(R));
    if (IsFormulaCompanion(id)) {
        // A companion carries no cell position that is used here; it goes to the formula read
        // last, so without one it cannot be placed.
        if (!FLastFormula) throw EExcelException(ErrExcelInvalid);
        if (auto* text = dynamic_cast<TStringRecord*>(R.get()))
            return FLastFormula->TakeStringRecord(Utf16ToUtf8(text->Value()));
        if (auto array = TakeAs<TArrayRecord>(R)) return FLastFormula->SetArrayRecord(std::move(array));
        if (auto table = TakeAs<TTableRecord>(R)) return FLastFormula->SetTableRecord(std::move(table));
        // Shared formulas are kept until the cells are expanded from them.
        FFormulas.Add(std::move(R));
        return;
    }
    if (auto eof = TakeAs<TEOFRecord>(R)) {
        // Ends the loop in LoadFromStream.
        FEOF = std::move(eof);
        return;
    }
    if (auto cn = TakeAs<TCodeNameRecord>(R)) {
        FCodeName = std::move(cn);
        return;
    }
    Current->Add(std::move(R));
}

// Writes the sections in a fixed order, whatever order they were read in. Whatever is written here
// has to be counted in TotalSize as well, or the announced size and the stream drift apart.
void TWorkSheet::SaveToStream(TStream& Stream, bool Flag)
{
    CheckLoaded();
    // The outline summary is worked out anew only after a level was changed through the setters;
    // otherwise the GUTS record goes out as loaded. This has to happen before FSheetRecords1,
    // which owns that record, is written.
    if (FGuts && FGutsChanged) {
        FCells->RowList().CalcGuts(*FGuts);
        FColInfoList.CalcGuts(*FGuts);
        FGutsChanged = false;
    }
    FBOF->SaveToStream(Stream, Flag);
    FSheetRecords1.SaveToStream(Stream, Flag);
    FHPageBreaks.SaveToStream(Stream);
    FVPageBreaks.SaveToStream(Stream);
    FColInfoList.SaveToStream(Stream);
    SaveCells(Stream, Flag);
    FDrawing.SaveToStream(Stream);
    // The picture numbers in the kept records are brought up to date before those records are
    // written in the next line.
    FKeptPictures.Renumber();
    FDrawingKept.SaveToStream(Stream, Flag);
    FNotes.SaveToStream(Stream);
    FSheetRecords2.SaveToStream(Stream, Flag);
    FRanges.SaveToStream(Stream);
    FHLinks.SaveToStream(Stream);
    SaveTail(Stream, Flag);
}

bool TWorkSheet::FindKeptPictures(TEscherBStoreRecord* Store)
{
    // The result is held in a variable so that the drawing is searched too, even when a picture of
    // the kept records was not found.
    const bool kept = FKeptPictures.Scan(FDrawingKept, Store);
    return FDrawing.FindKeptPictures(Store) && kept;
}

// Shared formulas need no writing of their own: the load has expanded them into the cells and
// emptied FFormulas.
void TWorkSheet::SaveCells(TStream& Stream, bool Flag)
{
    FCells->SaveToStream(Stream, Flag);
}

// Mirrors SaveToStream part by part. FFormulas is empty after a load and then adds nothing.
Int64 TWorkSheet::TotalSize()
{
    return TSheet::TotalSize() + FSheetRecords1.GetTotalSize() + FHPageBreaks.TotalSize() +
           FVPageBreaks.TotalSize() + FColInfoList.TotalSize() + FCells->TotalSize() + FFormulas.GetTotalSize() +
           FDrawing.TotalSize() + FDrawingKept.GetTotalSize() + FNotes.TotalSize() + FSheetRecords2.GetTotalSize() +
           FRanges.TotalSize() + FHLinks.TotalSize();
}

// The range save carries the notes inside the range with their comment
// boxes, the boxes (with their objects and texts) as the range's drawing;
// other shapes stay out. Links overlapping the range go.
void TWorkSheet::SaveRangeToStream(TStream& Stream, Integer, bool Flag, const TXlsCellRange& Range)
{
    CheckLoaded();
    FBOF->SaveToStream(Stream, Flag);
    FSheetRecords1.SaveToStream(Stream, Flag);
    FHPageBreaks.SaveRangeToStream(Stream, Range);
    FVPageBreaks.SaveRangeToStream(Stream, Range);
    FColInfoList.SaveRangeToStream(Stream, Range);
    FCells->SaveRangeToStream(Stream, Range, Flag);
    // Only the comment boxes of notes in the range are written. FDrawingKept is left out here, and
    // TotalRangeSize leaves it out in the same way.
    FDrawing.SaveShapesToStream(Stream, FNotes.RangeShapes(Range));
    FNotes.SaveRangeToStream(Stream, Range);
    FSheetRecords2.SaveToStream(Stream, Flag);
    FRanges.SaveRangeToStream(Stream, Range);
    FHLinks.SaveRangeToStream(Stream, Range);
    SaveTail(Stream, Flag);
}

// Has to count the same parts as SaveRangeToStream: whole lists for the view and print records,
// range sizes for the rest.
Int64 TWorkSheet::TotalRangeSize(Integer, const TXlsCellRange& Range)
{
    return TSheet::TotalSize() + FSheetRecords1.GetTotalSize() + FHPageBreaks.TotalRangeSize(Range) +
           FVPageBreaks.TotalRangeSize(Range) + FColInfoList.TotalRangeSize(Range) +
           FCells->TotalRangeSize(Range) + FDrawing.ShapesSize(FNotes.RangeShapes(Range)) +
           FNotes.TotalRangeSize(Range) + FSheetRecords2.GetTotalSize() + FRanges.TotalRangeSize(Range) +
           FHLinks.TotalRangeSize(Range);
}

// A drawing alone is not enough: at least one note in the range must have a comment box, since
// those are the shapes the range save writes.
bool TWorkSheet::RangeHasDrawing(const TXlsCellRange& Range) const
{
    return FDrawing.HasDrawing() && !FNotes.RangeShapes(Range).empty();
}

// The result is an empty section without the template's records; it has to be filled by a copy or
// a load before it can be saved.
std::unique_ptr<TSheet> TWorkSheet::NewSheet(TWorkbookGlobals* aGlobals) const
{
    return std::make_unique<TWorkSheet>(aGlobals);
}

// Builds on the copy the base class makes, which has to be a TWorkSheet for the cast to hold. Then
// each structure is copied, those that others depend on first.
std::unique_ptr<TSheet> TWorkSheet::DoCopyTo() const
{
    auto base = TSheet::DoCopyTo();
    auto& copy = static_cast<TWorkSheet&>(*base);
    copy.FSST = FSST;
    // The new cells are tied to the copy's own column list; tied to the source's, they would
    // follow changes made to another sheet.
    copy.FCells = std::make_unique<TCells>(FSST, &copy.FColInfoList, copy.FGlobals);
    copy.FSheetRecords1.CopyFrom(FSheetRecords1);
    copy.FSheetRecords2.CopyFrom(FSheetRecords2);
    copy.FHPageBreaks.CopyFrom(FHPageBreaks);
    copy.FVPageBreaks.CopyFrom(FVPageBreaks);
    copy.FColInfoList.CopyFrom(FColInfoList);
    copy.FCells->CopyFrom(*FCells);
    copy.FFormulas.CopyFrom(FFormulas);
    copy.FRanges.CopyFrom(FRanges);
    copy.FHLinks.CopyFrom(FHLinks);
    copy.FDefRowHeight = FDefRowHeight;
    copy.FDefColWidth = FDefColWidth;
    // Sizes first: the copied shapes are placed by them.
    copy.FDrawing.CopyFrom(FDrawing, &copy);
    copy.FDrawingKept.CopyFrom(FDrawingKept);
    // Matches the kept records of the source with their copies, so both lists have to be filled by
    // now.
    copy.FKeptPictures.CopyFrom(FKeptPictures, FDrawingKept, copy.FDrawingKept);
    copy.FNotes.CopyFrom(FNotes);
    // The copied notes are linked to the shapes in the copy's drawing, which therefore has to be
    // copied before them.
    copy.FNotes.FixDwgIds(copy.FDrawing);
    // The cached pointers must lead to the copied records, not to those of the source, so they are
    // collected again from the copy's lists.
    copy.FixCachePointers();
    return base;
}

// Needed whenever records in the two lists were replaced as a whole. Both are scanned, since
// settings stand before as well as behind WINDOW2.
void TWorkSheet::FixCachePointers()
{
    ForgetCachedRecords();
    CacheAll(FSheetRecords1);
    CacheAll(FSheetRecords2);
}

// Finds the list that holds this very record, compared by address, because the text is set through
// the owning list. A null or foreign record changes nothing.
void TWorkSheet::SetPageHeaderFooter(TPageHeaderFooterRecord* Record, const WideString& Text)
{
    if (!Record) return;
    for (TBaseRecordList* list : {&FSheetRecords1, &FSheetRecords2})
        for (Integer i = 0; i < list->Count(); i++)
            if (list->Items(i) == Record) return SetHeaderFooterIn(*list, Record, Text);
}

void TWorkSheet::AddZoomRecord()
{
    // With one entry or none nothing is added and FZoom stays null, so a caller has to test it
    // afterwards. Index 1 is the place right behind WINDOW2.
    if (FZoom || FSheetRecords2.Count() <= 1) return;
    auto scl = std::make_unique<TSCLRecord>(100);
    FZoom = scl.get();
    FSheetRecords2.Insert(1, std::move(scl));
}

void TWorkSheet::AddOrRemovePane(bool Add)
{
    if (Add) {
        if (FPane || FSheetRecords2.Count() < 2) return;
        // The new record starts with 10 zero bytes, to be filled in by the caller. The list owns
        // it and FPane merely points to it.
        auto pane = std::make_unique<TPaneRecord>(Word(0x0041), TRecordData(10, 0));
        FPane = pane.get();
        FSheetRecords2.Insert(1, std::move(pane));
        return;
    }
    for (Integer i = 0; i < FSheetRecords2.Count(); i++)
        if (FSheetRecords2.Items(i) == FPane) {
            FSheetRecords2.Delete(i);
            break;
        }
    // Deleting frees the record, so the pointer must not outlive it. Without a pane no entry
    // matches and the call does nothing.
    FPane = nullptr;
}

// Runs in two stages: every check that can refuse the change comes first, then the structures are
// changed one after another. A refusal in the second stage would leave the sheet half changed.
void TWorkSheet::InsertAndCopyRowsAndCols(Integer FirstRow, Integer LastRow, Integer DestRow, Integer RowCount,
                                          Integer FirstCol, Integer LastCol, Integer DestCol, Integer ColCount,
                                          const TSheetInfo& SheetInfo, bool OnlyFormulas)
{
    // Refused before anything is copied.
    if (RowCount > 0) FDrawing.CheckCanCopy(FirstRow, LastRow, 0, 255);
    if (ColCount > 0) FDrawing.CheckCanCopy(0, 65535, FirstCol, LastCol);
    // Notes and links that would leave the sheet refuse the change before anything moves.
    const TXlsCellRange rowSource{0, FirstRow, 255, LastRow};
    const TXlsCellRange colSource{FirstCol, 0, LastCol, 65535};
    if (RowCount > 0) {
        // The number of new rows is the height of the block times the copies: rows 2 to 4 copied
        // twice make (4 - 2 + 1) * 2 = 6.
        FNotes.CheckInsertRows(DestRow, (LastRow - FirstRow + 1) * RowCount);
        FHLinks.CheckInsertAndCopyRange(rowSource, DestRow, 0, RowCount, 0, SheetInfo);
    }
    if (ColCount > 0) {
        FNotes.CheckInsertCols(DestCol, (LastCol - FirstCol + 1) * ColCount);
        FHLinks.CheckInsertAndCopyRange(colSource, 0, DestCol, 0, ColCount, SheetInfo);
    }
    if (RowCount > 0) {
        // Rows are done completely before columns, so with both counts given the column step works
        // on a sheet that already has its new rows. OnlyFormulas is passed on inverted to the
        // notes and links, whose flag asks for the opposite.
        FCells->InsertAndCopyRows(FirstRow, LastRow, DestRow, RowCount, SheetInfo, OnlyFormulas);
        FRanges.InsertAndCopyRowsOrCols(FirstRow, LastRow, DestRow, RowCount, false, SheetInfo);
        FNotes.InsertAndCopyRows(FirstRow, LastRow, DestRow, RowCount, SheetInfo, !OnlyFormulas);
        // Page breaks get just a position and a count: those of the source block are not copied.
        FHPageBreaks.InsertRows(DestRow, (LastRow - FirstRow + 1) * RowCount);
        FHLinks.InsertAndCopyRange(rowSource, DestRow, 0, RowCount, 0, SheetInfo, !OnlyFormulas);
    }
    if (ColCount > 0) {
        FCells->InsertAndCopyCols(FirstCol, LastCol, DestCol, ColCount, SheetInfo, OnlyFormulas);
        FRanges.InsertAndCopyRowsOrCols(FirstCol, LastCol, DestCol, ColCount, true, SheetInfo);
        FNotes.InsertAndCopyCols(FirstCol, LastCol, DestCol, ColCount, SheetInfo, !OnlyFormulas);
        FVPageBreaks.InsertCols(DestCol, (LastCol - FirstCol + 1) * ColCount);
        FHLinks.InsertAndCopyRange(colSource, 0, DestCol, 0, ColCount, SheetInfo, !OnlyFormulas);
    }
    // Called once for both directions and after the cells, so the sheet passed along already has
    // its new rows and columns.
    FDrawing.InsertAndCopyRowsAndCols(FirstRow, LastRow, DestRow, RowCount, FirstCol, LastCol, DestCol, ColCount,
                                      SheetInfo, this);
    // Comment boxes moved with their notes: their new places are kept.
    FDrawing.SaveObjectCoords(this);
}

// Each structure drops its part of the deleted block, rows before columns.
void TWorkSheet::DeleteRowsAndCols(Integer Row, Integer RowCount, Integer Col, Integer ColCount,
                                   const TSheetInfo& SheetInfo)
{
    // The notes go first: a note takes its comment shape out of the drawing.
    if (RowCount != 0) {
        FNotes.DeleteRows(Row, RowCount, SheetInfo);
        FCells->DeleteRows(Row, RowCount);
        FRanges.DeleteRowsOrCols(Row, RowCount, false, SheetInfo);
        FHPageBreaks.DeleteRows(Row, RowCount);
        // The last row is included in the range: 3 rows from row 5 are 5 to 7, that is 5 + 3 - 1.
        // The pair 1, 0 stands for rows, and 0, 1 below for columns.
        FHLinks.DeleteRange(TXlsCellRange{0, Row, 255, Row + RowCount - 1}, 1, 0, SheetInfo);
    }
    if (ColCount != 0) {
        FNotes.DeleteCols(Col, ColCount, SheetInfo);
        FCells->DeleteCols(Col, ColCount);
        FRanges.DeleteRowsOrCols(Col, ColCount, true, SheetInfo);
        FVPageBreaks.DeleteCols(Col, ColCount);
        FHLinks.DeleteRange(TXlsCellRange{Col, 0, Col + ColCount - 1, 65535}, 0, 1, SheetInfo);
    }
    // The drawing follows after both stages, when the notes have already taken out their comment
    // shapes.
    if (RowCount != 0) FDrawing.DeleteRows(Row, RowCount, SheetInfo, this);
    if (ColCount != 0) FDrawing.DeleteCols(Col, ColCount, SheetInfo, this);
    FDrawing.SaveObjectCoords(this);
}

// Adjusts references held in the cells and in the drawing. It moves no rows or columns of this
// sheet; that is the work of InsertAndCopyRowsAndCols and DeleteRowsAndCols.
void TWorkSheet::ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                          const TSheetInfo& SheetInfo)
{
    FCells->ArrangeInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, SheetInfo);
    FDrawing.ArrangeInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, SheetInfo, this);
}

bool TWorkSheet::HasHPageBreak(Integer Row)
{
    return FHPageBreaks.HasPageBreak(Row);
}

bool TWorkSheet::HasVPageBreak(Integer Col)
{
    return FVPageBreaks.HasPageBreak(Col);
}

void TWorkSheet::InsertHPageBreak(Word Row)
{
    FHPageBreaks.AddBreak(Row);
}

void TWorkSheet::InsertVPageBreak(Word Col)
{
    FVPageBreaks.AddBreak(Col);
}

void TWorkSheet::DeleteHPageBreak(Word Row)
{
    FHPageBreaks.DeleteBreak(Row);
}

void TWorkSheet::DeleteVPageBreak(Word Col)
{
    FVPageBreaks.DeleteBreak(Col);
}

// ---- Columns and rows ------------------------------------------------------------------

TColInfo* TWorkSheet::ColInfo(Integer Col)
{
    Integer index;
    return FColInfoList.Find(Col, index) ? FColInfoList.Items(index) : nullptr;
}

// For setters: makes the entry when it is missing. A failed Find leaves in index the place where
// the column belongs, so inserting there keeps the list in order. The new entry takes the default
// width, so setting another property does not change how wide the column is.
TColInfo* TWorkSheet::EnsureColInfo(Integer Col)
{
    CheckRowCol(0, Col);
    Integer index;
    if (FColInfoList.Find(Col, index)) return FColInfoList.Items(index);
    FColInfoList.Insert(index, std::make_unique<TColInfo>(static_cast<Word>(Col),
                                                          static_cast<Word>(FDefColWidth), 15, 0));
    return FColInfoList.Items(index);
}

Integer TWorkSheet::GetColWidth(Integer Col, bool HiddenIsZero)
{
    const TColInfo* c = ColInfo(Col);
    if (!c) return FDefColWidth;
    // Bit 0 of Options marks a hidden column. Its width is kept while hidden, so 0 is reported
    // only on request.
    if (HiddenIsZero && (c->Options & 1)) return 0;
    return c->Width;
}

void TWorkSheet::SetColWidth(Integer Col, Word Width)
{
    EnsureColInfo(Col)->Width = Width;
}

Integer TWorkSheet::GetRowHeight(Integer Row, bool HiddenIsZero) const
{
    const TRowRecordList& rows = FCells->RowList();
    // A row without a record has the default height and cannot be hidden.
    if (!rows.HasRow(Row)) return FDefRowHeight;
    const TRowFacts r = rows.Facts(Row);
    if (HiddenIsZero && r.IsHidden()) return 0;
    return r.Height();
}

// The caller gets the vector itself and extends it as needed, so the sums survive between calls.
// The reference has to be fetched again after a change to rows or heights, since the clearing
// takes place here.
std::vector<Int64>& TWorkSheet::RowStarts()
{
    // Three things make the sums stale: a change in the row list, a change in a row's layout and a
    // new default height. The second counter belongs to the class, not to this sheet, so changes
    // to rows elsewhere may clear the sums too, which costs time but not correctness.
    const std::array<std::uint64_t, 3> key{FCells->RowList().Generation(), TRowRecord::LayoutGeneration(),
                                            static_cast<std::uint64_t>(FDefRowHeight)};
    if (key != FRowStartsKey) {
        FRowStarts.clear();
        FRowStartsKey = key;
    }
    return FRowStarts;
}

void TWorkSheet::SetRowHeight(Integer Row, Integer Height)
{
    CheckRowCol(Row, 0);
    FCells->RowList().SetRowHeight(Row, Height);
}

bool TWorkSheet::GetColHidden(Integer Col)
{
    const TColInfo* c = ColInfo(Col);
    return c && (c->Options & 1);
}

// Hiding needs an entry to hold the flag, so one is made; showing a column without an entry has
// nothing to do.
void TWorkSheet::SetColHidden(Integer Col, bool Value)
{
    if (Value) {
        EnsureColInfo(Col)->Options |= 1;
        return;
    }
    TColInfo* c = ColInfo(Col);
    if (!c) return;
    c->Options &= ~1;
    // A column of width 0 would stay invisible even without the flag, so it gets the default
    // width.
    if (c->Width == 0) c->Width = static_cast<Word>(FDefColWidth);
}

bool TWorkSheet::GetRowHidden(Integer Row) const
{
    return FCells->RowList().HasRow(Row) && FCells->RowList().Facts(Row).IsHidden();
}

void TWorkSheet::SetRowHidden(Integer Row, bool Value)
{
    CheckRowCol(Row, 0);
    // Makes sure the row has a record, because the next line uses the result of GetItems without a
    // test. Showing a row without a record therefore creates one as well.
    FCells->RowList().AddRow(Row);
    FCells->RowList().GetItems(Row)->Hide(Value);
}

Integer TWorkSheet::GetColFormat(Integer Col)
{
    const TColInfo* c = ColInfo(Col);
    return c ? c->XF : -1;
}

// A cell carries its own format, so the column's new one is also written into each cell the column
// already has; no cells are created. Where a formatted row and column cross, the later call wins.
void TWorkSheet::SetColFormat(Integer Col, Integer XF)
{
    EnsureColInfo(Col)->XF = static_cast<Word>(XF);
    TCellList& cells = FCells->CellList();
    for (Integer r = 0; r < cells.Count(); r++)
        if (TCellRecordList* row = cells.Items(r)) {
            Integer index;
            if (row->Find(Col, index)) row->Items(index)->SetXF(static_cast<Word>(XF));
        }
}

Integer TWorkSheet::GetRowFormat(Integer Row) const
{
    const TRowRecordList& rows = FCells->RowList();
    // A row can have a record just for its height or hidden state; without the formatted mark its
    // format number does not count and -1 is returned.
    if (!rows.HasRow(Row) || !rows.Facts(Row).IsFormatted()) return -1;
    return rows.Facts(Row).XF();
}

void TWorkSheet::SetRowFormat(Integer Row, Integer XF)
{
    CheckRowCol(Row, 0);
    FCells->RowList().AddRow(Row);
    FCells->RowList().GetItems(Row)->SetXF(static_cast<Word>(XF));
    // A row may have a record but no cells, hence the test.
    if (TCellRecordList* row = FCells->CellList().Items(Row))
        for (Integer i = 0; i < row->Count(); i++) row->Items(i)->SetXF(static_cast<Word>(XF));
}

// Called by the outline setters. The mark is set even if the record exists, since SaveToStream
// works out its contents from the levels only when it is set.
void TWorkSheet::EnsureGuts()
{
    FGutsChanged = true;
    if (FGuts) return;
    // The record goes right before DEFAULTROWHEIGHT, or to the end of the list if there is none.
    // Its 8 zero bytes are filled in at the next save.
    Integer at = FSheetRecords1.Count();
    for (Integer i = 0; i < FSheetRecords1.Count(); i++)
        if (FSheetRecords1.Items(i)->Id == xlr::DEFAULTROWHEIGHT) {
            at = i;
            break;
        }
    auto guts = std::make_unique<TGutsRecord>(Word(0x0080), TRecordData(8, 0));
    FGuts = guts.get();
    FSheetRecords1.Insert(at, std::move(guts));
}

Integer TWorkSheet::GetColOutlineLevel(Integer Col)
{
    const TColInfo* c = ColInfo(Col);
    return c ? c->GetColOutlineLevel() : 0;
}

void TWorkSheet::SetColOulineLevel(Integer Col, Integer Level)
{
    // The column is checked in here, before EnsureGuts adds a record to the sheet;
    // SetRowOulineLevel keeps the same order with its own check.
    TColInfo* c = EnsureColInfo(Col);
    EnsureGuts();
    c->SetColOutlineLevel(Level);
}

Integer TWorkSheet::GetRowOutlineLevel(Integer Row) const
{
    const TRowRecordList& rows = FCells->RowList();
    return rows.HasRow(Row) ? rows.Facts(Row).OutlineLevel() : 0;
}

void TWorkSheet::SetRowOulineLevel(Integer Row, Integer Level)
{
    CheckRowCol(Row, 0);
    EnsureGuts();
    FCells->RowList().AddRow(Row);
    FCells->RowList().GetItems(Row)->SetRowOutlineLevel(static_cast<Word>(Level));
}

// ---- Merged cells -----------------------------------------------------------------------

TXlsCellRange TWorkSheet::CellMergedBounds(Integer Row, Integer Col) const
{
    TXlsCellRange range;
    for (Integer i = 0; i < FRanges.Count(); i++)
        if (auto* m = dynamic_cast<TMergedCells*>(FRanges.Items(i)))
            if (m->CheckCell(Row, Col, range)) return range;
    return TXlsCellRange{Col, Row, Col, Row};
}

Integer TWorkSheet::CellMergedListCount() const
{
    Integer n = 0;
    for (Integer i = 0; i < FRanges.Count(); i++)
        if (auto* m = dynamic_cast<TMergedCells*>(FRanges.Items(i))) n += m->MergedCount();
    return n;
}

// Counts through the merge entries as if they were one list. With entries of 3 and 2 ranges, index
// 4 passes the first as 4 - 3 = 1 and gives the second range of the second entry. An index out of
// bounds gives a default range.
TXlsCellRange TWorkSheet::CellMergedList(Integer Index) const
{
    if (Index < 0) return TXlsCellRange();
    for (Integer i = 0; i < FRanges.Count(); i++)
        if (auto* m = dynamic_cast<TMergedCells*>(FRanges.Items(i))) {
            if (Index < m->MergedCount()) return m->MergedCell(Index);
            Index -= m->MergedCount();
        }
    return TXlsCellRange();
}

void TWorkSheet::MergeCells(Integer R1, Integer C1, Integer R2, Integer C2)
{
    Integer fr = std::min(R1, R2), lr = std::max(R1, R2), fc = std::min(C1, C2), lc = std::max(C1, C2);
    TMergedCells* last = nullptr;
    // PreMerge may widen the bounds, which are passed by reference. If the second entry stretches
    // rows 0..2 to 0..3, the first was tested against the old bounds and has to be asked again, so
    // the passes repeat until one changes nothing.
    for (bool changed = true; changed;) {
        changed = false;
        for (Integer i = 0; i < FRanges.Count(); i++)
            if (auto* m = dynamic_cast<TMergedCells*>(FRanges.Items(i))) {
                const Integer before[] = {fr, fc, lc, lr};
                // The order is first row, first column, last column, last row, here as well as in
                // MergeCells and UnMergeCells of the entry; swapped arguments would compile
                // without a word.
                m->PreMerge(fr, fc, lc, lr);
                const Integer after[] = {fr, fc, lc, lr};
                changed = changed || !std::equal(std::begin(before), std::end(before), after);
                last = m;
            }
    }
    // The merge joins the last merge entry there is, and a new entry is added only when the sheet
    // has none.
    if (!last) {
        auto entry = std::make_unique<TMergedCells>();
        last = entry.get();
        FRanges.Add(std::move(entry));
    }
    last->MergeCells(fr, fc, lc, lr);
}

// The corners may come in any order. Each entry is asked, as the area may touch ranges in several
// of them; an entry left without ranges stays in the list.
void TWorkSheet::UnMergeCells(Integer R1, Integer C1, Integer R2, Integer C2)
{
    const Integer fr = std::min(R1, R2), lr = std::max(R1, R2), fc = std::min(C1, C2), lc = std::max(C1, C2);
    for (Integer i = 0; i < FRanges.Count(); i++)
        if (auto* m = dynamic_cast<TMergedCells*>(FRanges.Items(i))) m->UnMergeCells(fr, fc, lc, lr);
}

// Called on the copy: its formulas and its drawing are the two places adjusted here.
void TWorkSheet::ArrangeCopySheet(const TSheetInfo& SheetInfo)
{
    ArrangeCopiedSheetFormulas(FCells->CellList(), SheetInfo, false);
    FDrawing.ArrangeCopySheet(SheetInfo);
}
