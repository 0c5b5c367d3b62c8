/*
 * Sorts the records of a workbook's globals section into separate lists as they are read, lets
 * callers edit sheets, names and palette, and writes everything back in a fixed order. Place
 * decides where a record goes; what has no list of its own stays in FOtherRecords in reading
 * order, and raw pointers lead to the records there that hold settings. Fonts, formats and XFs
 * leave a place-holder in FOtherRecords, through which they are saved at that spot. Sheet edits
 * change the entries first and then adjust references and names. The size methods must stay in
 * step with the save methods.
 */
#include "UXlsWorkbookGlobals.h"

#include "CodePage.h"
#include "SysUtils.h"


// ---- TBoundSheetList -----------------------------------------------------------

void TBoundSheetList::Add(std::unique_ptr<TBoundSheetRecord> Record)
{
    // The name goes into the index first, so a duplicate is refused before the entry is stored.
    FSheetNames.Add(Record->GetSheetName());
    FBoundSheets.Add(std::move(Record));
}

void TBoundSheetList::InsertSheet(Integer BeforeSheet, Word OptionFlags, const WideString& Name)
{
    // AddUniqueName registers the name and returns its final form. The entry has to hold that form
    // and not Name, because DeleteSheet and Rename look up the index by the text in the entry.
    const WideString full = FSheetNames.AddUniqueName(Name);
    FBoundSheets.Insert(BeforeSheet, std::make_unique<TBoundSheetRecord>(OptionFlags, full));
}

void TBoundSheetList::DeleteSheet(Integer Index)
{
    // The entry supplies the name to remove from the index, so it must still exist here and is
    // deleted second.
    FSheetNames.DeleteSheet(FBoundSheets.GetSheetName(Index));
    FBoundSheets.Delete(Index);
}

void TBoundSheetList::Rename(Integer Index, const WideString& NewName)
{
    // The old name is read from the entry before SetSheetName overwrites it; index and entry must
    // end up with the same text.
    FSheetNames.Rename(FBoundSheets.GetSheetName(Index), NewName);
    FBoundSheets.SetSheetName(Index, NewName);
}

void TBoundSheetList::Clear()
{
    // The index is reset along with the entries, or names of the previous workbook would clash
    // with those loaded next.
    FSheetNames = TSheetNameList();
    FBoundSheets.Clear();
}

void TBoundSheetList::SaveToStream(TStream& Stream)
{
    FBoundSheets.SaveToStream(Stream, false);
}

void TBoundSheetList::SaveRangeToStream(TStream& Stream, Integer SheetIndex)
{
    FBoundSheets.Items(SheetIndex)->SaveToStream(Stream, false);
}

Int64 TBoundSheetList::TotalRangeSize(Integer SheetIndex) const
{
    return FBoundSheets.Items(SheetIndex)->TotalSize();
}

// ---- TWorkbookGlobals ------------------------------------------------------------

TWorkbookGlobals::TWorkbookGlobals() : FSST(std::make_unique<TSST>()) {}

TWorkbookGlobals::~TWorkbookGlobals()
{
    // Cells of the sheets may still point into the strings; they go first.
    Clear();
}

void TWorkbookGlobals::Clear()
{
    TBaseSection::Clear();
    FReferences.Clear();
    FBoundSheets.Clear();
    FOtherRecords.Clear();
    FNames.Clear();
    FDrawingGroup.Clear();
    FXF.Clear();
    FFonts.Clear();
    FFormats.Clear();
    // These pointers do not own their records, which went with FOtherRecords above, so they must
    // not outlive that call.
    FWindow1 = nullptr;
    F1904 = nullptr;
    FBookBool = nullptr;
    FPrecision = nullptr;
    FPalette = nullptr;
    FPaletteInsertPos = 0;
    FHasMacro = false;
    FCodeName.clear();
    // The string table is replaced, not emptied: a reference obtained from SST() before Clear or
    // LoadFromStream is dead afterwards and must be fetched again.
    FSST = std::make_unique<TSST>();
}

void TWorkbookGlobals::LoadFromStream(TStream& Stream, std::unique_ptr<TBOFRecord> First, TSST*)
{
    // The loop below needs FEOF empty at the start and ends when Place stores the EOF record.
    // Strings go into this section's own FSST, so the caller's table is ignored.
    Clear();
    FBOF = std::move(First);
    while (!FEOF) {
        std::unique_ptr<TBaseRecord> R = ReadSectionRecord(Stream);
        // The drawing group reads the records that carry the rest of its tree.
        if (auto dg = TakeAs<TDrawingGroupRecord>(R)) FDrawingGroup.LoadFromStream(Stream, std::move(dg));
        else Place(std::move(R));
    }
}

// Tests the record against one type after another. TakeAs moves it out of R on a match and
// otherwise leaves it there for the next test; what matches nothing ends up in FOtherRecords.
void TWorkbookGlobals::Place(std::unique_ptr<TBaseRecord> R)
{
    const Word id = R->Id;
    // The macro flag and the code name are just noted here; the record itself goes on through the
    // tests below.
    if (id == xlr::OBPROJ) FHasMacro = true;
    if (auto* cn = dynamic_cast<TCodeNameRecord*>(R.get())) FCodeName = cn->GetSheetName();

    // The section's own BOF came in through LoadFromStream, so another one before EOF means a
    // broken file.
    if (dynamic_cast<TBOFRecord*>(R.get())) throw EExcelException(ErrExcelInvalid);
    if (dynamic_cast<TIgnoreRecord*>(R.get())) return;
    if (auto bs = TakeAs<TBoundSheetRecord>(R)) return FBoundSheets.Add(std::move(bs));
    if (auto name = TakeAs<TNameRecord>(R)) {
        // A name whose text or tokens run past its data would be read out of bounds later.
        if (!name->FitsItsData()) throw EExcelException(ErrExcelInvalid);
        FNames.Add(std::move(name));
        return;
    }
    if (auto eof = TakeAs<TEOFRecord>(R)) {
        FEOF = std::move(eof);
        return;
    }
    // The record is freed on return and not kept in FOtherRecords; on saving, FSST writes the
    // strings.
    if (auto* sst = dynamic_cast<TSSTRecord*>(R.get())) return FSST->Load(*sst);
    if (auto supBook = TakeAs<TSupBookRecord>(R)) return FReferences.AddSupBook(std::move(supBook));
    if (auto externName = TakeAs<TExternNameRecord>(R)) return FReferences.AddExternName(std::move(externName));
    if (id == xlr::EXTERNSHEET) return FReferences.AddExternRef(*R);
    if (dynamic_cast<TXFRecord*>(R.get())) {
        PlaceTyped(FXF, std::move(R));
        // PlaceTyped has already added the place-holder if this was the first XF, so the position
        // lies behind it. With 10 other records before the first XF, the place-holder gets index
        // 10 and a new palette would go in at 11.
        FPaletteInsertPos = FOtherRecords.Count();
        return;
    }
    if (dynamic_cast<TFontRecord*>(R.get())) return PlaceTyped(FFonts, std::move(R));
    if (dynamic_cast<TFormatRecord*>(R.get())) return PlaceTyped(FFormats, std::move(R));

    // The raw pointer is taken before R moves into the list and stays valid while the list holds
    // the record. If a type occurs twice, both records are kept and the later one serves the
    // getters and setters.
    TBaseRecord* kept = R.get();
    if (auto* w = dynamic_cast<TWindow1Record*>(kept)) FWindow1 = w;
    if (auto* d = dynamic_cast<T1904Record*>(kept)) F1904 = d;
    if (auto* b = dynamic_cast<TBookBoolRecord*>(kept)) FBookBool = b;
    if (auto* p = dynamic_cast<TPrecisionRecord*>(kept)) FPrecision = p;
    if (auto* pal = dynamic_cast<TPaletteRecord*>(kept)) FPalette = pal;
    FOtherRecords.Add(std::move(R));
    // A new palette goes after the format block, not inside it.
    if (dynamic_cast<TStyleRecord*>(kept)) FPaletteInsertPos = FOtherRecords.Count();
}

void TWorkbookGlobals::PlaceTyped(TBaseRecordList& List, std::unique_ptr<TBaseRecord> Record)
{
    // The place-holder refers to the list itself, so records added later are covered too, and the
    // whole block is written where its first record stood.
    if (List.Count() == 0) FOtherRecords.Add(std::make_unique<TSubListRecord>(List));
    List.Add(std::move(Record));
}

void TWorkbookGlobals::SaveToStream(TStream& Stream, bool Flag)
{
    // FBOF and FEOF are dereferenced below, so this check has to come first.
    CheckLoaded();
    FBOF->SaveToStream(Stream, Flag);
    FOtherRecords.SaveToStream(Stream, Flag);
    FBoundSheets.SaveToStream(Stream);
    FReferences.SaveToStream(Stream);
    FNames.SaveToStream(Stream, Flag);
    FDrawingGroup.SaveToStream(Stream);
    FSST->SaveToStream(Stream);
    FEOF->SaveToStream(Stream, Flag);
}

Int64 TWorkbookGlobals::TotalSize()
{
    // Fonts, formats and XFs are added by name here, although SaveToStream reaches them through
    // their place-holders. A part added to SaveToStream needs its term here as well.
    return TBaseSection::TotalSize() + FOtherRecords.GetTotalSize() + FXF.GetTotalSize() + FFonts.GetTotalSize() +
           FFormats.GetTotalSize() + FBoundSheets.TotalSize() +
           FReferences.TotalSize() + FNames.GetTotalSize() + FDrawingGroup.TotalSize() + FSST->TotalSize();
}

void TWorkbookGlobals::SaveRangeToStream(TStream& Stream, Integer SheetIndex, bool Flag, const TXlsCellRange&)
{
    SaveRangeToStream(Stream, SheetIndex, Flag, false);
}

// Writes a single sheet entry, but the references, names and strings of the whole workbook.
void TWorkbookGlobals::SaveRangeToStream(TStream& Stream, Integer SheetIndex, bool Flag, bool WithDrawingGroup)
{
    CheckLoaded();
    if (SheetIndex < 0 || SheetIndex >= GetSheetCount())
        throw EExcelException(ErrInvalidSheetNo, {SheetIndex, 0, GetSheetCount() - 1});
    FBOF->SaveToStream(Stream, Flag);
    FOtherRecords.SaveToStream(Stream, Flag);
    FBoundSheets.SaveRangeToStream(Stream, SheetIndex);
    FReferences.SaveToStream(Stream);
    FNames.SaveToStream(Stream, Flag);
    if (WithDrawingGroup) FDrawingGroup.SaveToStream(Stream);
    FSST->SaveToStream(Stream);
    FEOF->SaveToStream(Stream, Flag);
}

Int64 TWorkbookGlobals::TotalRangeSize(Integer SheetIndex, const TXlsCellRange&)
{
    return TotalRangeSize(SheetIndex, false);
}

// WithDrawingGroup must have the same value as in the matching SaveRangeToStream call, or the size
// will not fit the bytes written.
Int64 TWorkbookGlobals::TotalRangeSize(Integer SheetIndex, bool WithDrawingGroup)
{
    if (SheetIndex < 0 || SheetIndex >= GetSheetCount())
        throw EExcelException(ErrInvalidSheetNo, {SheetIndex, 0, GetSheetCount() - 1});
    return TBaseSection::TotalSize() + FOtherRecords.GetTotalSize() + FXF.GetTotalSize() + FFonts.GetTotalSize() +
           FFormats.GetTotalSize() + FBoundSheets.TotalRangeSize(SheetIndex) +
           FReferences.TotalSize() + FNames.GetTotalSize() + (WithDrawingGroup ? FDrawingGroup.TotalSize() : 0) +
           FSST->TotalSize();
}

// ---- Sheet entries ---------------------------------------------------------------

WideString TWorkbookGlobals::GetSheetName(Integer Index) const
{
    return FBoundSheets.BoundSheets().GetSheetName(Index);
}

void TWorkbookGlobals::SetSheetName(Integer Index, const WideString& Name)
{
    // The cleaned name is what gets tested and stored, while the error message shows the name as
    // given.
    const WideString valid = TSheetNameList::MakeValidSheetName(Name);
    // A sheet without a name makes a file that spreadsheet programs call damaged.
    if (valid.empty()) throw EExcelException(ErrInvalidSheetName, {Utf16ToUtf8(Name)});
    FBoundSheets.Rename(Index, valid);
}

TXlsSheetVisible TWorkbookGlobals::GetSheetVisible(Integer Index) const
{
    return FBoundSheets.BoundSheets().GetSheetVisible(Index);
}

void TWorkbookGlobals::SetSheetVisible(Integer Index, TXlsSheetVisible Value)
{
    FBoundSheets.BoundSheets().SetSheetVisible(Index, Value);
}

Word TWorkbookGlobals::GetSheetOptionFlags(Integer Index) const
{
    return FBoundSheets.BoundSheets().Items(Index)->GetOptionFlags();
}

// The offset has to be set before the section is saved, since the entries are written as they
// stand at that moment.
void TWorkbookGlobals::SheetSetOffset(Integer Index, std::uint32_t Offset)
{
    FBoundSheets.BoundSheets().Items(Index)->SetOffset(Offset);
}

Integer TWorkbookGlobals::GetActiveSheet() const
{
    return FWindow1 ? FWindow1->GetActiveSheet() : 0;
}

// Without a WINDOW1 record this has no effect, and GetActiveSheet goes on returning 0.
void TWorkbookGlobals::SetActiveSheet(Integer Index)
{
    if (FWindow1) FWindow1->SetActiveSheet(static_cast<Word>(Index));
}

void TWorkbookGlobals::SetFirstSheetVisible(Integer Index)
{
    if (FWindow1) SetWord(FWindow1->Data, 12, static_cast<Word>(Index));
}

// Without its record the setting reads as false and setting it does nothing; the two pairs of
// methods below work the same way.
bool TWorkbookGlobals::GetIs1904() const
{
    return F1904 && F1904->GetIs1904();
}

void TWorkbookGlobals::SetIs1904(bool Value)
{
    if (F1904) F1904->SetIs1904(Value);
}

bool TWorkbookGlobals::GetPrecisionAsDisplayed() const
{
    return FPrecision && FPrecision->GetPrecisionAsDisplayed();
}

void TWorkbookGlobals::SetPrecisionAsDisplayed(bool Value)
{
    if (FPrecision) FPrecision->SetPrecisionAsDisplayed(Value);
}

bool TWorkbookGlobals::GetSaveExternalLinkValues() const
{
    return FBookBool && FBookBool->GetSaveExternalLinkValues();
}

void TWorkbookGlobals::SetSaveExternalLinkValues(bool Value)
{
    if (FBookBool) FBookBool->SetSaveExternalLinkValues(Value);
}

std::uint32_t TWorkbookGlobals::GetColorPalette(Integer Index) const
{
    return FPalette ? FPalette->GetColor(Index) : StandardPalette(Index);
}

void TWorkbookGlobals::SetColorPalette(Integer Index, std::uint32_t Color)
{
    if (!FPalette) {
        StandardPalette(Index);  // refuses a bad index before the record is made
        auto palette = std::make_unique<TPaletteRecord>();
        FPalette = palette.get();
        // The position is capped because OtherRecords() lets callers shorten the list after
        // loading.
        FOtherRecords.Insert(std::min(FPaletteInsertPos, FOtherRecords.Count()), std::move(palette));
    }
    FPalette->SetColor(Index, Color);
}

void TWorkbookGlobals::InsertSheets(Integer, Integer BeforeSheet, Word OptionFlags, const WideString& Name,
                                    Integer SheetCount)
{
    // The entries come first so that GetSheetCount() already includes them when the references are
    // shifted: 3 sheets and 2 new ones give 5.
    for (Integer i = 0; i < SheetCount; i++) FBoundSheets.InsertSheet(BeforeSheet, OptionFlags, Name);
    ShiftSheetReferences(BeforeSheet, SheetCount);
}

std::vector<Integer> TWorkbookGlobals::DeleteSheets(Integer SheetIndex, Integer SheetCount)
{
    if (FHasMacro) throw EExcelException(ErrCantDeleteSheetWithMacros);
    // The same index is deleted each time because the later entries move up. With 4 sheets,
    // SheetIndex 1 and SheetCount 2, the old sheets 1 and 2 go, and the references get a shift of
    // -2 and the new count 2.
    for (Integer i = 0; i < SheetCount; i++) FBoundSheets.DeleteSheet(SheetIndex);
    FReferences.InsertSheets(SheetIndex, -SheetCount, GetSheetCount());
    return FNames.DeleteSheets(SheetIndex, SheetCount);
}

// Keeps the references and the sheet-local names pointing at the same sheets
// after sheets were inserted.
void TWorkbookGlobals::ShiftSheetReferences(Integer FromSheet, Integer Delta)
{
    if (Delta == 0) return;
    FReferences.InsertSheets(FromSheet, Delta, GetSheetCount());
    FNames.InsertSheets(FromSheet, Delta);
}

// ---- Names -------------------------------------------------------------------------

bool TWorkbookGlobals::IsValidRangeName(const WideString& Name, Integer& OptionFlags)
{
    const size_t n = Name.size();
    if (n == 0 || n > 254) return false;
    if (Name == u"R" || Name == u"r") return false;
    // Built-in names must be accepted before the loop below, which refuses control characters.
    if (n == 1 && Name[0] <= 0x000C) {
        OptionFlags |= 0x20;
        return true;
    }
    for (char16_t c : Name) {
        // The micro sign (0x00B5) is the one character let through between 0x007F and 0x00BF.
        const bool bad = c <= 0x002F || (c >= u':' && c <= u'>') || c == 0x0040 || c == u'{' || c == u'/' ||
                         c == u'}' || c == u'[' || c == u']' || c == u'~' || c == 0x00A0 ||
                         (c >= 0x007F && c <= 0x00BF && c != 0x00B5);
        if (bad) return false;
    }
    auto isLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    // Tells cell references from names: "A1" has digits from index 1 and "IV65536" from index 2,
    // so both are refused. "AB" has no digits and passes, as does "ABC1", whose third character is
    // a letter.
    auto allDigitsFrom = [&](size_t from) {
        for (size_t i = from; i < n; i++)
            if (!isDigit(Name[i])) return false;
        return true;
    };
    // After the loop, what is left below 'A' is the digits and the question mark; they may follow
    // but not lead.
    if (Name[0] < u'A') return false;
    // A name that starts with an underscore or a non-Latin letter cannot look like a cell
    // reference.
    if (!isLetter(Name[0])) return true;
    if (n == 1) return true;
    // A cell reference such as A1 or IV65536 cannot name a range.
    if (isLetter(Name[1])) return n == 2 || !allDigitsFrom(2);
    return !allDigitsFrom(1);
}

void TWorkbookGlobals::AddName(const TXlsNamedRange& NamedRange, TCellList* CellList)
{
    const WideString name = Utf8ToUtf16(NamedRange.Name);
    // A copy, because IsValidRangeName may add the built-in bit to the flags, and the record must
    // be built with it.
    TXlsNamedRange range = NamedRange;
    // A name without a formula would make a record with no data at all.
    if (!IsValidRangeName(name, range.OptionFlags) || Trim(range.RangeFormula).empty())
        throw EExcelException(ErrInvalidNameForARange, {NamedRange.Name});
    // Every negative sheet number means the whole workbook and becomes -1, the value Find is given
    // for that scope.
    const Integer scope = range.NameSheet >= 0 ? range.NameSheet : -1;
    if (scope >= GetSheetCount()) throw EExcelException(ErrInvalidSheetNo, {scope, 0, GetSheetCount() - 1});
    // The record is built before the list is touched, so a formula that fails to parse leaves the
    // existing names as they were.
    auto record = std::make_unique<TNameRecord>(range, CellList, *this);
    const Integer existing = FNames.Find(name, scope);
    if (existing >= 0) {
        // Replacing in place keeps the name's position, by which formula tokens refer to it.
        FNames.SetItem(existing, std::move(record));
        return;
    }
    FNames.Add(std::move(record));
    CheckInternalNames(range.OptionFlags);
}

void TWorkbookGlobals::CheckInternalNames(Integer OptionFlags)
{
    if (OptionFlags & 0x20) DeleteCountry();
}

void TWorkbookGlobals::DeleteCountry()
{
    for (Integer i = FOtherRecords.Count() - 1; i >= 0; i--)
        if (FOtherRecords.Items(i)->Id == xlr::COUNTRY) {
            // Removing an earlier record moves the palette position down: with COUNTRY at index 5,
            // position 12 becomes 11. A record at or behind the position leaves it alone.
            if (i < FPaletteInsertPos) FPaletteInsertPos--;
            FOtherRecords.Delete(i);
            return;
        }
}
