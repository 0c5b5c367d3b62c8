/*
 * Holds what the sheets of a workbook stream share, and a sheet kind that carries its records
 * through unchanged in meaning. Loading passes each record to CacheRecord, which remembers
 * borrowed pointers to the view and print settings, and then to PlaceInRecordSection, which takes
 * out the records held as members. The property getters and setters work through those pointers,
 * so the pointers must be dropped or rebuilt whenever the record list is replaced. Saving writes
 * BOF, the list, the code name and EOF, and the size methods must add up the same parts.
 */
#include "UXlsSheet.h"

#include <algorithm>

namespace {

// The downcast relies on a copied record having the same class as its source, so T must be the
// class the source really has.
template <class T>
std::unique_ptr<T> CopyRecord(const T* Record)
{
    auto copy = TBaseRecord::CopyTo(Record);
    return std::unique_ptr<T>(static_cast<T*>(copy.release()));
}

// The empty worksheet: BOF through EOF, each record as id, length, data.
constexpr Byte EmptyWSheet[] = {
    0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x10, 0x00, 0x38, 0x13, 0xcd, 0x07, 0xc1, 0xc0, 0x00, 0x00, 0x06, 0x03,
    0x00, 0x00,                                                              // BOF
    0x0D, 0x00, 0x02, 0x00, 0x01, 0x00,                                      // CALCMODE
    0x0C, 0x00, 0x02, 0x00, 0x64, 0x00,                                      // CALCCOUNT
    0x0F, 0x00, 0x02, 0x00, 0x01, 0x00,                                      // REFMODE
    0x11, 0x00, 0x02, 0x00, 0x00, 0x00,                                      // ITERATION
    0x10, 0x00, 0x08, 0x00, 0xfc, 0xa9, 0xf1, 0xd2, 0x4d, 0x62, 0x50, 0x3f,  // DELTA
    0x5F, 0x00, 0x02, 0x00, 0x01, 0x00,                                      // SAVERECALC
    0x2A, 0x00, 0x02, 0x00, 0x00, 0x00,                                      // PRINTHEADERS
    0x2B, 0x00, 0x02, 0x00, 0x00, 0x00,                                      // PRINTGRIDLINES
    0x82, 0x00, 0x02, 0x00, 0x01, 0x00,                                      // GRIDSET
    0x80, 0x00, 0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,                          // GUTS
    0x25, 0x02, 0x04, 0x00, 0x00, 0x00, 0xff, 0x00,                          // DEFAULTROWHEIGHT
    0x81, 0x00, 0x02, 0x00, 0xc1, 0x04,                                      // WSBOOL
    0x14, 0x00, 0x00, 0x00,                                                  // HEADER
    0x15, 0x00, 0x00, 0x00,                                                  // FOOTER
    0x83, 0x00, 0x02, 0x00, 0x00, 0x00,                                      // HCENTER
    0x84, 0x00, 0x02, 0x00, 0x00, 0x00,                                      // VCENTER
    0xA1, 0x00, 0x22, 0x00, 0x00, 0x00, 0xff, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00,
    0x00, 0x00, 0, 0, 0, 0, 0, 0, 0xe0, 0x3f, 0, 0, 0, 0, 0, 0, 0xe0, 0x3f, 0x00, 0x00,  // SETUP
    0x55, 0x00, 0x02, 0x00, 0x08, 0x00,                                                // DEFCOLWIDTH
    0x00, 0x02, 0x0e, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                  // DIMENSIONS
    0x3E, 0x02, 0x12, 0x00, 0xb6, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // WINDOW2
    0x1D, 0x00, 0x0f, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00,                                          // SELECTION
    0xEF, 0x00, 0x06, 0x00, 0x00, 0x00, 0x37, 0x00, 0x00, 0x00,  // PHONETIC
    0x0A, 0x00, 0x00, 0x00,                                      // EOF
};
// Record boundaries follow from the lengths inside the table, so one byte too many or too few
// would shift everything after it; the fixed size catches that at compile time.
static_assert(sizeof(EmptyWSheet) == 243);

}  // namespace

std::span<const Byte> EmptyWorksheetTemplate()
{
    return EmptyWSheet;
}

// ---- TSheet ------------------------------------------------------------------------

void TSheet::Clear()
{
    FKeptPictures.Release();
    TBaseSection::Clear();
    // The cached pointers are borrowed from the record list. They are nulled here because a
    // derived Clear frees that list right after this call.
    ForgetCachedRecords();
}

Int64 TSheet::TotalSize()
{
    return TBaseSection::TotalSize() + (FCodeName ? FCodeName->TotalSize() : 0);
}

Int64 TSheet::TotalRangeSize(Integer, const TXlsCellRange&)
{
    // The qualified call keeps to this class's own sum; an unqualified one would dispatch to the
    // derived TotalSize.
    return TSheet::TotalSize();
}

std::unique_ptr<TSheet> TSheet::CopyTo(const TSheet* Sheet)
{
    return Sheet ? Sheet->DoCopyTo() : nullptr;
}

bool TSheet::FindKeptPictures(TEscherBStoreRecord* Store)
{
    // A sheet without a record list has nothing to scan and counts as success; Store is then not
    // touched.
    return !FSheetRecords || FKeptPictures.Scan(*FSheetRecords, Store);
}

std::unique_ptr<TSheet> TSheet::DoCopyTo() const
{
    // NewSheet makes an object of the same derived class, which lets overrides downcast the
    // result. Only the BOF, the EOF and the dimensions are copied here; the override copies its
    // own records and then calls FixCachePointers on the copy.
    auto copy = NewSheet(FGlobals);
    copy->FBOF = CopyRecord(FBOF.get());
    copy->FEOF = CopyRecord(FEOF.get());
    copy->FDimensions = FDimensions;
    return copy;
}

void TSheet::ForgetCachedRecords()
{
    FWindow2 = nullptr;
    FPageHeader = nullptr;
    FPageFooter = nullptr;
    FPrintGridLines = nullptr;
    FLeftMargin = FRightMargin = FTopMargin = FBottomMargin = nullptr;
    FSetup = nullptr;
    FPrinterDriverSettings = nullptr;
    FWsBool = nullptr;
    FZoom = nullptr;
    FGuts = nullptr;
    FPane = nullptr;
    FRefMode = nullptr;
}

namespace {

// The view and print setting a record's class stands for, in the order the
// classes are tried.
enum TCachedKind : std::uint32_t {
    ckNone, ckWindow2, ckHeader, ckFooter, ckGridLines, ckMargin, ckSetup, ckPls, ckWsBool, ckZoom, ckGuts, ckPane,
    ckRefMode
};

// The result is remembered per record class, so it may depend on the class alone and not on the id
// or data of this one record. That is why the four margins share one kind and are told apart by id
// in CacheRecord. The first matching cast wins.
std::uint32_t CachedKindOf(const TBaseRecord& Record)
{
    const TBaseRecord* R = &Record;
    if (dynamic_cast<const TWindow2Record*>(R)) return ckWindow2;
    if (dynamic_cast<const TPageHeaderRecord*>(R)) return ckHeader;
    if (dynamic_cast<const TPageFooterRecord*>(R)) return ckFooter;
    if (dynamic_cast<const TPrintGridLinesRecord*>(R)) return ckGridLines;
    if (dynamic_cast<const TMarginRecord*>(R)) return ckMargin;
    if (dynamic_cast<const TSetupRecord*>(R)) return ckSetup;
    if (dynamic_cast<const TPlsRecord*>(R)) return ckPls;
    if (dynamic_cast<const TWsBoolRecord*>(R)) return ckWsBool;
    if (dynamic_cast<const TSCLRecord*>(R)) return ckZoom;
    if (dynamic_cast<const TGutsRecord*>(R)) return ckGuts;
    if (dynamic_cast<const TPaneRecord*>(R)) return ckPane;
    if (dynamic_cast<const TRefModeRecord*>(R)) return ckRefMode;
    return ckNone;
}

}  // namespace

void TSheet::CacheRecord(TBaseRecord* R)
{
    // Every record of a sheet passes here while loading: the class is looked
    // up, not cast for a dozen times.
    if (!R) return;
    // One table per thread, so lookups need no lock. A new kind needs an entry in the enum, in
    // CachedKindOf, in this switch and in ForgetCachedRecords; without the last, its pointer would
    // outlive the record.
    static thread_local TRecordClassFacts kinds(CachedKindOf);
    switch (kinds.Of(*R)) {
    // The kind already proves the class, so static casts are enough here. When a sheet holds two
    // records of one kind, the later one replaces the earlier in the cache, though both stay in
    // the list.
    case ckWindow2: FWindow2 = static_cast<TWindow2Record*>(R); break;
    case ckHeader: FPageHeader = static_cast<TPageHeaderRecord*>(R); break;
    case ckFooter: FPageFooter = static_cast<TPageFooterRecord*>(R); break;
    case ckGridLines: FPrintGridLines = static_cast<TPrintGridLinesRecord*>(R); break;
    case ckMargin: {
        auto* m = static_cast<TMarginRecord*>(R);
        switch (R->Id) {
        case xlr::LEFTMARGIN: FLeftMargin = m; break;
        case xlr::RIGHTMARGIN: FRightMargin = m; break;
        case xlr::TOPMARGIN: FTopMargin = m; break;
        case xlr::BOTTOMMARGIN: FBottomMargin = m; break;
        }
        break;
    }
    case ckSetup: FSetup = static_cast<TSetupRecord*>(R); break;
    case ckPls: FPrinterDriverSettings = static_cast<TPlsRecord*>(R); break;
    case ckWsBool: FWsBool = static_cast<TWsBoolRecord*>(R); break;
    case ckZoom: FZoom = static_cast<TSCLRecord*>(R); break;
    case ckGuts: FGuts = static_cast<TGutsRecord*>(R); break;
    case ckPane: FPane = static_cast<TPaneRecord*>(R); break;
    case ckRefMode: FRefMode = static_cast<TRefModeRecord*>(R); break;
    default: break;
    }
}

void TSheet::CacheAll(const TBaseRecordList& List)
{
    for (Integer i = 0; i < List.Count(); i++) CacheRecord(List.Items(i));
}

void TSheet::SaveTail(TStream& Stream, bool Flag)
{
    // These two records live outside the record list, because PlaceInRecordSection took them out
    // while loading, so they have to be written separately. EOF goes last since it ends the
    // section.
    if (FCodeName) FCodeName->SaveToStream(Stream, Flag);
    FEOF->SaveToStream(Stream, Flag);
}

void TSheet::SetHeaderFooterIn(TBaseRecordList& List, TPageHeaderFooterRecord* Record, const WideString& Text)
{
    if (!Record) return;
    // The list keeps a running byte total that does not notice a record changing in place, so the
    // difference is handed over. Text that takes a record from 10 to 24 bytes adds 14; shorter
    // text gives a negative difference.
    const Integer before = Record->TotalSize();
    Record->SetText(Text);
    List.AdaptSize(Record->TotalSize() - before);
}

// Without a WINDOW2 record the grid lines count as shown, and the setter drops its value because
// there is nowhere to store it.
bool TSheet::GetShowGridLines() const { return !FWindow2 || FWindow2->GetShowGridLines(); }
void TSheet::SetShowGridLines(bool Value) { if (FWindow2) FWindow2->SetShowGridLines(Value); }
bool TSheet::GetShowGridHeaders() const { return !FWindow2 || FWindow2->GetShowGridHeaders(); }
void TSheet::SetShowGridHeaders(bool Value) { if (FWindow2) FWindow2->SetShowGridHeaders(Value); }
bool TSheet::GetSelected() const { return FWindow2 && FWindow2->GetSelected(); }
void TSheet::SetSelected(bool Value) { if (FWindow2) FWindow2->SetSelected(Value); }
bool TSheet::GetWindow2Frozen() const { return !FWindow2 || FWindow2->GetIsFrozen(); }
void TSheet::SetWindow2Frozen(bool Value) { if (FWindow2) FWindow2->SetIsFrozen(Value); }
bool TSheet::GetPrintGridLines() const { return !FPrintGridLines || FPrintGridLines->GetValue(); }
void TSheet::SetPrintGridLines(bool Value) { if (FPrintGridLines) FPrintGridLines->SetValue(Value); }
WideString TSheet::GetPageHeader() const { return FPageHeader ? FPageHeader->GetText() : WideString(); }
void TSheet::SetPageHeader(const WideString& Value) { SetPageHeaderFooter(FPageHeader, Value); }
WideString TSheet::GetPageFooter() const { return FPageFooter ? FPageFooter->GetText() : WideString(); }
void TSheet::SetPageFooter(const WideString& Value) { SetPageHeaderFooter(FPageFooter, Value); }
// 100 percent stands in for a sheet that has no zoom record.
Integer TSheet::GetSheetZoom() const { return FZoom ? FZoom->GetZoom() : 100; }
bool TSheet::GetIsR1C1() const { return FRefMode && FRefMode->GetIsR1C1(); }
void TSheet::SetIsR1C1(bool Value) { if (FRefMode) FRefMode->SetIsR1C1(Value); }

void TSheet::SetSheetZoom(Integer Value)
{
    AddZoomRecord();
    // FZoom is tested after AddZoomRecord, as that call may just have set it; if it is still null
    // the value is dropped.
    if (FZoom) FZoom->SetZoom(Value);
}

void TSheet::CheckPrintValue(Integer Value, const char* Property) const
{
    // The callers cut the value to 16 bits afterwards, which would turn 65536 into 0 and -1 into
    // 65535. They check before looking at FSetup, so a bad value throws even on a sheet without a
    // SETUP record.
    if (Value < 0 || Value > 65535) throw EExcelException(ErrXlsIndexOutBounds, {Value, Property, 0, 65535});
}

Integer TSheet::GetPrintScale() const { return FSetup ? FSetup->GetScale() : 100; }
void TSheet::SetPrintScale(Integer Value)
{
    CheckPrintValue(Value, "PrintScale");
    if (FSetup) FSetup->SetScale(static_cast<Word>(Value));
}
Integer TSheet::GetPrintNumberOfHorizontalPages() const { return FSetup ? FSetup->GetFitWidth() : 1; }
void TSheet::SetPrintNumberOfHorizontalPages(Word Value) { if (FSetup) FSetup->SetFitWidth(Value); }
Integer TSheet::GetPrintNumberOfVerticalPages() const { return FSetup ? FSetup->GetFitHeight() : 1; }
void TSheet::SetPrintNumberOfVerticalPages(Word Value) { if (FSetup) FSetup->SetFitHeight(Value); }
Integer TSheet::GetPrintOptions() const { return FSetup ? FSetup->GetPrintOptions() : 0; }
void TSheet::SetPrintOptions(Word Value) { if (FSetup) FSetup->SetPrintOptions(Value); }
Integer TSheet::GetPrintCopies() const { return FSetup ? FSetup->GetPrintCopies() : 1; }
void TSheet::SetPrintCopies(Integer Value)
{
    CheckPrintValue(Value, "PrintCopies");
    if (FSetup) FSetup->SetPrintCopies(static_cast<Word>(Value));
}
Integer TSheet::GetPrintPaperSize() const { return FSetup ? FSetup->GetPrintPaperSize() : 1; }
void TSheet::SetPrintPaperSize(Integer Value)
{
    CheckPrintValue(Value, "PrintPaperSize");
    if (FSetup) FSetup->SetPrintPaperSize(static_cast<Word>(Value));
}
Integer TSheet::GetPrintXResolution() const { return FSetup ? FSetup->GetPrintXResolution() : 600; }
void TSheet::SetPrintXResolution(Integer Value)
{
    CheckPrintValue(Value, "PrintXResolution");
    if (FSetup) FSetup->SetPrintXResolution(static_cast<Word>(Value));
}
Integer TSheet::GetPrintYResolution() const { return FSetup ? FSetup->GetPrintYResolution() : 600; }
void TSheet::SetPrintYResolution(Integer Value)
{
    CheckPrintValue(Value, "PrintYResolution");
    if (FSetup) FSetup->SetPrintYResolution(static_cast<Word>(Value));
}
// The fit-to-page switch is in WSBOOL while the page counts are in SETUP, so setting the counts
// does not turn fitting on by itself.
bool TSheet::GetPrintToFit() const { return FWsBool && FWsBool->GetFitToPage(); }
void TSheet::SetPrintToFit(bool Value) { if (FWsBool) FWsBool->SetFitToPage(Value); }
bool TSheet::GetPrintHCentered() const
{
    if (!FSheetRecords) return false;
    // HCENTER has no cached pointer and is searched for on each call. The first one found decides,
    // and one with fewer than two data bytes reads as not centred.
    for (Integer i = 0; i < FSheetRecords->Count(); i++) {
        const TBaseRecord* r = FSheetRecords->Items(i);
        if (r->Id == xlr::HCENTER) return r->Data.size() >= 2 && GetWord(r->Data, 0) != 0;
    }
    return false;
}

void TSheet::SetPrintHCentered(bool Value)
{
    if (!FSheetRecords) return;
    TBaseRecordList& list = *FSheetRecords;
    for (Integer i = 0; i < list.Count(); i++) {
        TBaseRecord* r = list.Items(i);
        if (r->Id != xlr::HCENTER) continue;
        if (r->Data.size() < 2) {
            // The list's byte total is corrected before the resize, while the old length is still
            // known: an empty record adds 2, a one-byte record adds 1.
            list.AdaptSize(2 - static_cast<Int64>(r->Data.size()));
            r->Data.resize(2, 0);
        }
        SetWord(r->Data, 0, Value ? 1 : 0);
        return;
    }
    // Before VCENTER, the margins and SETUP, which follow it in a file.
    Integer at = list.Count();
    // The first record that has to follow HCENTER gives the position. If the list holds none of
    // them, the new record goes at the end.
    for (Integer i = 0; i < list.Count(); i++) {
        const Word id = list.Items(i)->Id;
        if (id == xlr::VCENTER || (id >= xlr::LEFTMARGIN && id <= xlr::BOTTOMMARGIN) || list.Items(i) == FSetup) {
            at = i;
            break;
        }
    }
    auto record = std::make_unique<TBaseRecord>(xlr::HCENTER, TRecordData(2, 0));
    SetWord(record->Data, 0, Value ? 1 : 0);
    list.Insert(at, std::move(record));
}

// Without WSBOOL both summary positions read as true, while automatic styles and fit-to-page read
// as false.
bool TSheet::GetOutlineSummaryRowsBelowDetail() const
{
    return !FWsBool || FWsBool->GetOutlineSummaryRowsBelowDetail();
}
void TSheet::SetOutlineSummaryRowsBelowDetail(bool Value)
{
    if (FWsBool) FWsBool->SetOutlineSummaryRowsBelowDetail(Value);
}
bool TSheet::GetOutlineSummaryColsRightOfDetail() const
{
    return !FWsBool || FWsBool->GetOutlineSummaryColsRightOfDetail();
}
void TSheet::SetOutlineSummaryColsRightOfDetail(bool Value)
{
    if (FWsBool) FWsBool->SetOutlineRightOfDetail(Value);
}
bool TSheet::GetOutlineAutomaticStyles() const { return FWsBool && FWsBool->GetOutlineAutomaticStyles(); }
void TSheet::SetOutlineAutomaticStyles(bool Value) { if (FWsBool) FWsBool->SetOutlineAutomaticStyles(Value); }

TPrinterDriverSettings TSheet::GetPrinterDriverSettings() const
{
    return FPrinterDriverSettings ? FPrinterDriverSettings->GetPrinterDriverSettings() : TPrinterDriverSettings();
}

void TSheet::SetPrinterDriverSettings(const TPrinterDriverSettings& Value)
{
    if (!FSheetRecords) return;
    TBaseRecordList& list = *FSheetRecords;
    // Runs backwards because deleting an item shifts those after it; going forwards would skip the
    // second of two adjacent PLS records.
    for (Integer i = list.Count() - 1; i >= 0; i--)
        if (dynamic_cast<TPlsRecord*>(list.Items(i))) list.Delete(i);
    // The record this pointed at has just been deleted. Empty settings end here, which makes them
    // the way to remove the driver data.
    FPrinterDriverSettings = nullptr;
    if (Value.Data.empty()) return;

    // The new PLS goes directly before SETUP, or at the end of the list when there is no SETUP
    // record.
    Integer at = list.Count();
    for (Integer i = 0; i < list.Count(); i++)
        if (list.Items(i) == FSetup) {
            at = i;
            break;
        }
    auto pls = std::make_unique<TPlsRecord>(Value);
    // The address is taken before the move empties the unique_ptr; the record itself stays where
    // it is when the list takes it over.
    FPrinterDriverSettings = pls.get();
    list.Insert(at, std::move(pls));
    // The printer values now come from the driver data.
    if (FSetup) SetWord(FSetup->Data, 10, static_cast<Word>(GetWord(FSetup->Data, 10) & ~0x0004));
}

WideString TSheet::GetCodeName() const
{
    return FCodeName ? FCodeName->GetSheetName() : WideString();
}

void TSheet::SetCodeName(const WideString& Value)
{
    FCodeName = std::make_unique<TCodeNameRecord>(Value);
}

TXlsMargins TSheet::GetMargins() const
{
    // Margins are in inches: 19 / 25.4 gives 0.748 and 25 / 25.4 gives 0.984. These defaults apply
    // to each side whose record is absent, while header and footer come from SETUP and fall back
    // to 0.
    constexpr double Side = 0.7480314960629921;     // 19 mm
    constexpr double TopBottom = 0.984251968503937;  // 25 mm
    TXlsMargins m;
    m.Left = FLeftMargin ? FLeftMargin->GetValue() : Side;
    m.Right = FRightMargin ? FRightMargin->GetValue() : Side;
    m.Top = FTopMargin ? FTopMargin->GetValue() : TopBottom;
    m.Bottom = FBottomMargin ? FBottomMargin->GetValue() : TopBottom;
    m.Header = FSetup ? FSetup->GetHeaderMargin() : 0;
    m.Footer = FSetup ? FSetup->GetFooterMargin() : 0;
    return m;
}

void TSheet::AddMargin(Word Id, double Value)
{
    if (!FSheetRecords) return;
    TBaseRecordList& list = *FSheetRecords;
    Integer at = list.Count();
    // Searching from the end finds the last margin, VCENTER or DEFAULTROWHEIGHT, and the new
    // record goes right after it. When SetMargins adds all four to a sheet without margins, each
    // lands behind the one before, giving left, right, top, bottom.
    for (Integer i = list.Count() - 1; i >= 0; i--) {
        const Word id = list.Items(i)->Id;
        if ((id >= xlr::LEFTMARGIN && id <= xlr::BOTTOMMARGIN) || id == xlr::VCENTER || id == xlr::DEFAULTROWHEIGHT) {
            at = i + 1;
            break;
        }
    }
    auto margin = std::make_unique<TMarginRecord>(Id, TRecordData(8, 0));
    margin->SetValue(Value);
    // Has to come before the move, which leaves margin null. CacheRecord picks the matching side
    // from the record's id.
    CacheRecord(margin.get());
    list.Insert(at, std::move(margin));
}

void TSheet::SetMargins(const TXlsMargins& Value)
{
    const struct {
        TMarginRecord* Record;
        Word Id;
        double Value;
    } sides[] = {{FLeftMargin, xlr::LEFTMARGIN, Value.Left},
                 {FRightMargin, xlr::RIGHTMARGIN, Value.Right},
                 {FTopMargin, xlr::TOPMARGIN, Value.Top},
                 {FBottomMargin, xlr::BOTTOMMARGIN, Value.Bottom}};
    // The table holds the pointers as they were on entry, so a side is either updated in place or
    // added once. Without SETUP the header and footer values are dropped.
    for (const auto& s : sides) {
        if (s.Record)
            s.Record->SetValue(s.Value);
        else
            AddMargin(s.Id, s.Value);
    }
    if (FSetup) {
        FSetup->SetHeaderMargin(Value.Header);
        FSetup->SetFooterMargin(Value.Footer);
    }
}

// ---- Panes --------------------------------------------------------------------------------

void TSheet::FreezePanes(Integer Row, Integer Col)
{
    // One positive value is enough to freeze, and then both are checked: (5, -1) throws for the
    // column, while (-1, -1) counts as unfreezing and is set to 0, 0.
    const bool frozen = Row > 0 || Col > 0;
    // Cut to 16 bits, a split before the first row or column would land near the last.
    if (frozen && (Row < 0 || Row > 65535)) throw EExcelException(ErrInvalidRow, {Row});
    if (frozen && (Col < 0 || Col > 255)) throw EExcelException(ErrInvalidCol, {Col});
    if (!frozen) Row = Col = 0;
    if (FWindow2) {
        FWindow2->SetIsFrozen(frozen);
        FWindow2->SetIsFrozenButNoSplit(frozen);
    }
    AddOrRemovePane(frozen);
    // After unfreezing there may be no pane left to fill in, and a sheet may have none at all.
    if (!FPane) return;
    FPane->Set_RowSplit(static_cast<Word>(Row));
    // The scrolling part must not start inside the frozen part. With Row 3 a first visible row of
    // 1 is raised to 3, but 10 is kept; with Row 0 the floor is 1.
    if (FPane->Get_FirstVisibleRow() < std::max(Row, 1)) FPane->Set_FirstVisibleRow(static_cast<Word>(std::max(Row, 1)));
    FPane->Set_ColSplit(static_cast<Word>(Col));
    if (FPane->Get_FirstVisibleCol() < std::max(Col, 1)) FPane->Set_FirstVisibleCol(static_cast<Word>(std::max(Col, 1)));
    FPane->EnsureSelectedVisible();
}

void TSheet::GetFrozenPanes(Integer& Row, Integer& Col) const
{
    Row = Col = 0;
    // Frozen and split windows use the same pane record, and the frozen flag in WINDOW2 tells them
    // apart. The values are therefore reported here only if the flag is set; GetSplitWindow does
    // the opposite.
    if (!FPane || !FWindow2 || !FWindow2->GetIsFrozen()) return;
    Row = FPane->Get_RowSplit();
    Col = FPane->Get_ColSplit();
}

// Takes the column first, unlike FreezePanes. Both frozen flags are cleared so that the pane's
// numbers are read back as a split; if neither value is at least 1, the pane is asked to go.
void TSheet::SplitWindow(Integer ColSplit, Integer RowSplit)
{
    const bool split = ColSplit >= 1 || RowSplit >= 1;
    if (FWindow2) {
        FWindow2->SetIsFrozen(false);
        FWindow2->SetIsFrozenButNoSplit(false);
    }
    AddOrRemovePane(split);
    if (!FPane) return;
    FPane->Set_RowSplit(static_cast<Word>(RowSplit));
    FPane->Set_ColSplit(static_cast<Word>(ColSplit));
    if (FPane->Get_FirstVisibleRow() < 1) FPane->Set_FirstVisibleRow(1);
    if (FPane->Get_FirstVisibleCol() < 1) FPane->Set_FirstVisibleCol(1);
    FPane->EnsureSelectedVisible();
}

void TSheet::GetSplitWindow(Integer& ColSplit, Integer& RowSplit) const
{
    ColSplit = RowSplit = 0;
    // Without a WINDOW2 record an existing pane counts as a split, not as frozen.
    if (!FPane || (FWindow2 && FWindow2->GetIsFrozen())) return;
    ColSplit = FPane->Get_ColSplit();
    RowSplit = FPane->Get_RowSplit();
}

void TSheet::SaveRecordSection(TStream& Stream, bool Flag, TBaseRecordList& Records)
{
    // Checked before the first byte is written, so an unloaded section leaves the stream alone;
    // SaveTail also depends on it, as it uses FEOF without a test.
    CheckLoaded();
    FBOF->SaveToStream(Stream, Flag);
    Records.SaveToStream(Stream, Flag);
    SaveTail(Stream, Flag);
}

Int64 TSheet::RecordSectionSize(const TBaseRecordList& Records)
{
    // The class name is required: a derived TotalSize calls this method, so a virtual call here
    // would recurse without end.
    return TSheet::TotalSize() + Records.GetTotalSize();
}

// Returns true when the record is dealt with, either moved into a member or left in R for the
// caller to drop, and false when the caller must still store it. A class answered with true must
// not be one that CacheRecord remembers, or the cached pointer would dangle.
bool TSheet::PlaceInRecordSection(std::unique_ptr<TBaseRecord>& R, TSST* SST)
{
    if (auto* label = dynamic_cast<TLabelSSTRecord*>(R.get())) {
        // The label is tied to the shared-string table here but remains an ordinary record of the
        // list, hence the false.
        label->AttachToSST(SST);
        return false;
    }
    // The section's own BOF was read by the caller, so another one before EOF means a damaged
    // file.
    if (dynamic_cast<TBOFRecord*>(R.get())) throw EExcelException(ErrExcelInvalid);
    if (dynamic_cast<TIgnoreRecord*>(R.get())) return true;
    if (auto* dim = dynamic_cast<TDimensionsRecord*>(R.get())) {
        // Only the range is kept; the record itself is dropped and does not reach the list.
        FDimensions = dim->Dim();
        return true;
    }
    if (auto eof = TakeAs<TEOFRecord>(R)) {
        FEOF = std::move(eof);
        return true;
    }
    if (auto cn = TakeAs<TCodeNameRecord>(R)) {
        FCodeName = std::move(cn);
        return true;
    }
    return false;
}

// ---- TWbUnsupportedSheet ------------------------------------------------------------

void TWbUnsupportedSheet::Clear()
{
    TSheet::Clear();
    FRecords.Clear();
}

void TWbUnsupportedSheet::LoadFromStream(TStream& Stream, std::unique_ptr<TBOFRecord> First, TSST* SST)
{
    // Also resets FEOF, without which a second load would not enter the loop. The loop ends when
    // PlaceInRecordSection stores the EOF record; a stream that stops earlier throws.
    Clear();
    while (!FEOF) {
        auto r = ReadSectionRecord(Stream);
        // Must precede the placing, since r may be empty afterwards. The pointer stays valid
        // because moving the unique_ptr does not move the record.
        CacheRecord(r.get());
        if (!PlaceInRecordSection(r, SST)) FRecords.Add(std::move(r));
    }
    // Set last, so a load that throws leaves the section without a BOF and CheckLoaded refuses to
    // save it.
    FBOF = std::move(First);
}

void TWbUnsupportedSheet::SaveToStream(TStream& Stream, bool Flag)
{
    // Comes before the records are written so that they go out with the new numbers.
    FKeptPictures.Renumber();
    SaveRecordSection(Stream, Flag, FRecords);
}

void TWbUnsupportedSheet::SaveRangeToStream(TStream& Stream, Integer, bool Flag, const TXlsCellRange&)
{
    // The range is ignored and the whole sheet is written; TotalRangeSize returns the full size to
    // match.
    SaveToStream(Stream, Flag);
}

Int64 TWbUnsupportedSheet::TotalSize()
{
    return RecordSectionSize(FRecords);
}

Int64 TWbUnsupportedSheet::TotalRangeSize(Integer, const TXlsCellRange&)
{
    return TotalSize();
}

std::unique_ptr<TSheet> TWbUnsupportedSheet::NewSheet(TWorkbookGlobals* aGlobals) const
{
    return std::make_unique<TWbUnsupportedSheet>(aGlobals);
}

std::unique_ptr<TSheet> TWbUnsupportedSheet::DoCopyTo() const
{
    auto copy = TSheet::DoCopyTo();
    auto& sheet = static_cast<TWbUnsupportedSheet&>(*copy);
    // The records are copied first because the kept pictures are carried over by means of both
    // lists, the source's and the copy's.
    sheet.FRecords.CopyFrom(FRecords);
    sheet.FKeptPictures.CopyFrom(FKeptPictures, FRecords, sheet.FRecords);
    // Points the copy's cached settings at its own records, so that changing the copy leaves the
    // source alone.
    copy->FixCachePointers();
    return copy;
}

void TWbUnsupportedSheet::FixCachePointers()
{
    // Forgetting first matters for kinds the list no longer holds: CacheAll sets pointers for
    // records it meets but does not null the rest.
    ForgetCachedRecords();
    CacheAll(FRecords);
}

void TWbUnsupportedSheet::SetPageHeaderFooter(TPageHeaderFooterRecord* Record, const WideString& Text)
{
    SetHeaderFooterIn(FRecords, Record, Text);
}
