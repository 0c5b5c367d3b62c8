/*
 * Holds the tables through which sheet and name references are resolved, and keeps them right as
 * sheets come and go. A reference is an index into FExternRefs, whose entry gives a book in
 * FSupBooks and a first and last sheet; the book then supplies sheet names, its path and its
 * external names. FLocalSupBook is the index of the book that stands for this workbook, or -1
 * while there is none. On loading, a book must be added before its names, because a name goes to
 * the last book added. Saving keeps that order and writes the sheet entries after the books.
 */
#include "UXlsReferences.h"

#include "UXlsWorkbookGlobals.h"
#include "Uxlsstrings.h"

namespace {

// Entries of one EXTERNSHEET record: 1370 of 6 bytes fill its 8220 bytes.
constexpr Integer EntriesPerRecord = 1370;

WideString RefChars(std::span<const Byte> Data, Integer Pos, Integer Length, bool Wide)
{
    const Integer bytes = Length * (Wide ? 2 : 1);
    // Callers take Length from a single byte, so bytes is at most 510 and the sum cannot overflow.
    // A wide name of 3 characters at 15 needs 21 bytes of data.
    if (Pos < 0 || Pos + bytes > static_cast<Integer>(Data.size())) throw EExcelException(ErrExcelInvalid);
    WideString s(Length, u'\0');
    for (Integer i = 0; i < Length; i++) s[i] = Wide ? GetWord(Data, Pos + 2 * i) : Data[Pos + i];
    return s;
}

// Wraps S in single quotes and doubles those inside, so Year's becomes 'Year''s'.
WideString Quoted(const WideString& S)
{
    WideString q = u"'";
    for (char16_t c : S) {
        q += c;
        if (c == u'\'') q += c;  // read back as one quote
    }
    return q + u"'";
}

[[noreturn]] void IndexError(Integer Index, const char* Property, Integer Max)
{
    throw EExcelException(ErrXlsIndexOutBounds, {Index, Property, 0, Max});
}

}  // namespace

WideString NameRecordName(const TBaseRecord& Name)
{
    // The text starts after 15 fixed bytes; byte 3 is its length in characters and the low bit of
    // byte 14 says whether they take two bytes each. RefChars checks the text itself.
    if (Name.DataSize() < 15) throw EExcelException(ErrExcelInvalid);
    return RefChars(Name.Data, 15, Name.Data[3], Name.Data[14] & 1);
}

// ---- EXTERNNAME --------------------------------------------------------------------

WideString TExternNameRecord::Name() const
{
    if (DataSize() < 8) throw EExcelException(ErrExcelInvalid);
    return RefChars(Data, 8, Data[6], Data[7] & 1);
}

Integer TExternNameRecord::NameLength() const
{
    // Shorter than the limit in Name, since the text is not touched. The result counts characters,
    // not bytes.
    if (DataSize() < 7) throw EExcelException(ErrExcelInvalid);
    return Data[6];
}

// ---- SUPBOOK -------------------------------------------------------------------------

TSupBookRecord::TSupBookRecord(Word SheetCount) : TRecordOf(xlr::SUPBOOK, TRecordData{0, 0, 0x01, 0x04})
{
    // Fills the two leading zero bytes; the 0x01, 0x04 after them read back as the 0x0401 that
    // IsLocal looks for.
    SetWord(Data, 0, SheetCount);
}

bool TSupBookRecord::IsLocal() const
{
    // The length is tested first, so the word at 2 is read only when it is there.
    return DataSize() == 4 && GetWord(Data, 2) == 0x0401;
}

bool TSupBookRecord::IsAddIn() const
{
    return DataSize() == 4 && GetWord(Data, 2) == 0x3A01;
}

Word TSupBookRecord::SheetCount() const
{
    // Has no length check of its own; AddSupBook turns away records under 4 bytes.
    return GetWord(Data, 0);
}

void TSupBookRecord::SetSheetCount(Word Value)
{
    SetWord(Data, 0, Value);
}

WideString TSupBookRecord::BookName() const
{
    if (IsLocal() || IsAddIn() || DataSize() < 2) return WideString();
    const TBaseRecord* r = this;
    Integer pos = 2;
    const WideString raw = TExcelString(2, r, pos).GetValue();
    if (raw.empty()) return raw;
    if (raw[0] == 0x0000 || raw[0] == 0x0002) return WideString();
    // Without the leading 0x0001 the path is not encoded and is returned as it stands.
    if (raw[0] != 0x0001) return raw;
    WideString s;
    for (size_t i = 1; i < raw.size(); i++) {
        const char16_t c = raw[i];
        // 0x0001 inside the path takes the next character with it: '@' starts a network path,
        // anything else is a drive letter. The characters 1, 1, C, dir, 3, a.xls give
        // C:\dir\a.xls.
        if (c == 0x0001 && i + 1 < raw.size()) {
            const char16_t d = raw[++i];
            if (d == u'@')
                s += u"\\\\";
            else
                s += WideString{d, u':', u'\\'};
        } else if (c == 0x0002 || c == 0x0003) {
            s += u'\\';
        } else if (c == 0x0004) {
            s += u"..\\";
        } else {
            s += c;
        }
    }
    return s;
}

WideString TSupBookRecord::SheetName(Integer Index, const TWorkbookGlobals* Globals) const
{
    if (DataSize() < 2 || Index < 0 || Index >= SheetCount()) return WideString();
    if (IsLocal()) {
        // The local record stores no names, so they come from the workbook; without Globals the
        // result is empty.
        if (!Globals || Index >= Globals->GetSheetCount()) return WideString();
        return Globals->GetSheetName(Index);
    }
    if (IsAddIn()) return WideString();
    const TBaseRecord* r = this;
    Integer pos = 2;
    WideString s;
    // The strings vary in length and can only be reached by reading them in turn. The first is the
    // path, so sheet 2 is the fourth string read.
    for (Integer i = 0; i <= Index + 1; i++) s = TExcelString(2, r, pos).GetValue();
    return s;
}

void TSupBookRecord::InsertSheets(Integer SheetCount)
{
    if (!IsLocal()) throw EExcelException(ErrExcelInvalid);
    IncWord(Data, 0, SheetCount, 65000);
}

void TSupBookRecord::AddExternName(std::unique_ptr<TExternNameRecord> Record)
{
    FExternNames.Add(std::move(Record));
}

void TSupBookRecord::SaveToStream(TStream& Stream, bool Flag)
{
    TRecordOf::SaveToStream(Stream, Flag);
    // The names must follow their own record directly, since loading gives a name to the book
    // before it.
    FExternNames.SaveToStream(Stream, Flag);
}

Integer TSupBookRecord::TotalSize() const
{
    return TRecordOf::TotalSize() + static_cast<Integer>(FExternNames.GetTotalSize());
}

Integer TSupBookRecord::TotalSizeNoHeaders() const
{
    Integer size = TRecordOf::TotalSizeNoHeaders();
    for (Integer i = 0; i < FExternNames.Count(); i++) size += FExternNames.Items(i)->TotalSizeNoHeaders();
    return size;
}

std::unique_ptr<TBaseRecord> TSupBookRecord::DoCopyTo() const
{
    auto copy = TRecordOf::DoCopyTo();
    static_cast<TSupBookRecord&>(*copy).FExternNames.CopyFrom(FExternNames);
    return copy;
}

// ---- TReferences ------------------------------------------------------------------------

void TReferences::Clear()
{
    FSupBooks.Clear();
    FExternRefs.clear();
    // An index into the list just emptied, so it has to be reset with it.
    FLocalSupBook = -1;
    FExternSheetRead = false;
}

TSupBookRecord* TReferences::SupBook(Integer Index) const
{
    // The cast relies on the list holding nothing but SUPBOOK records.
    return static_cast<TSupBookRecord*>(FSupBooks.Items(Index));
}

void TReferences::AddSupBook(std::unique_ptr<TSupBookRecord> Record)
{
    // The sheet count and, for another workbook, its path and sheet names must
    // lie inside the record: they are read later without further checks.
    if (Record->DataSize() < 4) throw EExcelException(ErrExcelInvalid);
    if (!Record->IsLocal() && !Record->IsAddIn()) {
        try {
            const TBaseRecord* r = Record.get();
            Integer pos = 2;
            // Reads the path and then each sheet name, one string more than the sheet count. The
            // values are thrown away; what matters is that reading them does not fail.
            for (Integer i = 0; i <= Record->SheetCount(); i++) TExcelString(2, r, pos);
        } catch (const EExcelException&) {
            throw EExcelException(ErrExcelInvalid);
        }
    }
    // Asked before the move, after which Record is empty.
    const bool local = Record->IsLocal();
    const Integer index = FSupBooks.Add(std::move(Record));
    // The first local book stays the one in use if a later record is local too.
    if (local && FLocalSupBook < 0) FLocalSupBook = index;
}

void TReferences::AddExternRef(const TBaseRecord& ExternSheet)
{
    FExternSheetRead = true;
    const TBaseRecord* r = &ExternSheet;
    Integer pos = 0;
    Byte raw[6];
    // Entries are gathered apart and appended at the end, so a damaged record leaves FExternRefs
    // as it was. A further record adds to the entries instead of replacing them.
    std::vector<TExternRef> entries;
    try {
        ReadMem(r, pos, 2, raw);
        const Integer n = GetWord(raw, 0);
        // Capped by the record's own size, so a false count does not reserve memory for entries
        // that are not there. It is just a hint, as CONTINUE records may bring more.
        entries.reserve(std::min<Integer>(n, 1 + ExternSheet.DataSize() / 6));
        for (Integer i = 0; i < n; i++) {
            ReadMem(r, pos, 6, raw);
            entries.push_back(TExternRef{GetWord(raw, 0), GetWord(raw, 2), GetWord(raw, 4)});
        }
    } catch (const EExcelException&) {
        // A count running past the record and its CONTINUE records.
        throw EExcelException(ErrExcelInvalid);
    }
    FExternRefs.insert(FExternRefs.end(), entries.begin(), entries.end());
}

void TReferences::AddExternName(std::unique_ptr<TExternNameRecord> Record)
{
    if (FSupBooks.Count() == 0) throw EExcelException(ErrExcelInvalid);
    // The book grows after it was put in the list, so the list is told the difference to keep its
    // total size right.
    const Int64 before = SupBook(FSupBooks.Count() - 1)->TotalSize();
    SupBook(FSupBooks.Count() - 1)->AddExternName(std::move(Record));
    FSupBooks.AdaptSize(SupBook(FSupBooks.Count() - 1)->TotalSize() - before);
}

// Returns the index of a matching local entry if there is one, so equal references share it.
// SheetCount is used only when the local book has to be created.
Integer TReferences::AddSheet(Integer SheetCount, Integer FirstSheet, Integer LastSheet)
{
    if (FLocalSupBook < 0) AddSupBook(std::make_unique<TSupBookRecord>(static_cast<Word>(SheetCount)));
    for (size_t i = 0; i < FExternRefs.size(); i++) {
        const TExternRef& e = FExternRefs[i];
        if (e.SupBookRecord == FLocalSupBook && e.FirstSheet == FirstSheet && e.LastSheet == LastSheet)
            return static_cast<Integer>(i);
    }
    // The entry count is saved as a 16-bit word, so no entry is added beyond 0xFFFF.
    if (FExternRefs.size() >= 0xFFFF) throw EExcelException(ErrTooManyEntries, {ExternRefCount() + 1, 0xFFFF});
    FExternRefs.push_back(TExternRef{static_cast<Word>(FLocalSupBook), static_cast<Word>(FirstSheet),
                                     static_cast<Word>(LastSheet)});
    return ExternRefCount() - 1;
}

Integer TReferences::GetSheet(Integer Ixti) const
{
    if (Ixti < 0 || Ixti >= ExternRefCount()) IndexError(Ixti, "Sheet Reference", ExternRefCount());
    const TExternRef& e = FExternRefs[Ixti];
    // -1 stands for whatever is not one existing sheet of this workbook: another book, a span of
    // sheets, or the special values from 0xFFFE up. With no local book, FLocalSupBook is -1, which
    // no Word equals, so the result is -1 as well.
    if (e.SupBookRecord != FLocalSupBook || e.FirstSheet != e.LastSheet || e.FirstSheet >= 0xFFFE) return -1;
    return e.FirstSheet;
}

bool TReferences::IsLocalIxti(Integer Ixti) const
{
    return Ixti >= 0 && Ixti < ExternRefCount() && FLocalSupBook >= 0 &&
           FExternRefs[Ixti].SupBookRecord == FLocalSupBook;
}

bool TReferences::IsDeletedSheet(Integer Ixti) const
{
    // InsertSheets sets both sheets of a local entry to 0xFFFF when none of its sheets is left.
    return IsLocalIxti(Ixti) && (FExternRefs[Ixti].FirstSheet >= 0xFFFE || FExternRefs[Ixti].LastSheet >= 0xFFFE);
}

Integer TReferences::SetSheet(Integer Sheet, Integer SheetCount)
{
    return AddSheet(SheetCount, Sheet, Sheet);
}

WideString TReferences::GetName(Integer Ixti, Integer NameIndex, const TWorkbookGlobals& Globals) const
{
    // A negative Ixti means a name of this workbook, with no entry to look up.
    Integer supBook = FLocalSupBook;
    if (Ixti >= 0) {
        if (Ixti >= ExternRefCount()) IndexError(Ixti, "Sheet Reference", ExternRefCount() - 1);
        supBook = FExternRefs[Ixti].SupBookRecord;
    }
    if (supBook < 0 || supBook == FLocalSupBook) {
        const TBaseRecordList& names = Globals.Names();
        if (NameIndex < 0 || NameIndex >= names.Count()) IndexError(NameIndex, "Name Index", names.Count() - 1);
        return NameRecordName(*names.Items(NameIndex));
    }
    // AddExternRef stores book indexes as read, so they are checked here before use.
    if (supBook >= FSupBooks.Count()) IndexError(supBook, "idx", FSupBooks.Count() - 1);
    const TBaseRecordList& names = SupBook(supBook)->ExternNames();
    if (NameIndex < 0 || NameIndex >= names.Count()) IndexError(NameIndex, "Name Index", names.Count() - 1);
    return static_cast<const TExternNameRecord*>(names.Items(NameIndex))->Name();
}

WideString TReferences::GetSheetName(Integer Ixti, const TWorkbookGlobals& Globals) const
{
    if (Ixti < 0 || Ixti >= ExternRefCount()) IndexError(Ixti, "Sheet Reference", ExternRefCount());
    const TExternRef& e = FExternRefs[Ixti];
    if (e.SupBookRecord >= FSupBooks.Count()) IndexError(e.SupBookRecord, "idx", FSupBooks.Count() - 1);
    const TSupBookRecord* book = SupBook(e.SupBookRecord);
    WideString s = book->SheetName(e.FirstSheet, &Globals);
    // A span gives both names, as in Jan:Mar.
    if (e.FirstSheet != e.LastSheet) s += u":" + book->SheetName(e.LastSheet, &Globals);
    WideString result = s;
    if (e.SupBookRecord != FLocalSupBook) {
        WideString path = book->BookName();
        if (!s.empty()) {
            // The brackets go round the file name alone, after the last separator: C:\dir\a.xls
            // and sheet Data give 'C:\dir\[a.xls]Data'!. Without a separator the whole path is
            // bracketed.
            const size_t cut = path.find_last_of(u"\\:");
            const size_t at = cut == WideString::npos ? 0 : cut + 1;
            path = path.substr(0, at) + u"[" + path.substr(at) + u"]";
        }
        result = path + s;
    }
    // An empty result, as for a local entry marked deleted, gets neither quotes nor an exclamation
    // mark.
    return result.empty() ? result : Quoted(result) + u"!";
}

// A negative SheetCount deletes that many sheets from FirstSheet on; NewSheetCount is the total
// afterwards. References keep their index, and only the sheets inside the entries change.
void TReferences::InsertSheets(Integer FirstSheet, Integer SheetCount, Integer NewSheetCount)
{
    if (SheetCount == 0 || FLocalSupBook < 0) return;
    SupBook(FLocalSupBook)->SetSheetCount(static_cast<Word>(NewSheetCount));
    auto moved = [&](Integer Sheet) -> Integer {
        if (Sheet < FirstSheet) return Sheet;
        // -1 marks a deleted sheet. With FirstSheet 3 and SheetCount -2, sheets 3 and 4 give -1
        // and sheet 5 becomes 3.
        if (SheetCount < 0 && Sheet < FirstSheet - SheetCount) return -1;
        return Sheet + SheetCount;
    };
    for (TExternRef& e : FExternRefs) {
        if (e.SupBookRecord != FLocalSupBook || e.FirstSheet >= 0xFFFE) continue;  // workbook-level, deleted
        Integer f = moved(e.FirstSheet);
        Integer l = moved(e.LastSheet);
        if (SheetCount < 0) {
            // A range of sheets shrinks to the sheets left; all gone is a broken reference.
            if (f < 0) f = FirstSheet;
            // In that same delete a span 2..4 becomes 2..2 and 4..6 becomes 3..4, while 3..4 gives
            // 3..2, which the next line turns into a broken reference.
            if (l < 0) l = FirstSheet - 1;
            if (f > l) f = l = 0xFFFF;
        }
        e.FirstSheet = static_cast<Word>(f);
        e.LastSheet = static_cast<Word>(l);
    }
}

void TReferences::SaveToStream(TStream& Stream)
{
    FSupBooks.SaveToStream(Stream, false);
    if (!WritesExternSheet()) return;
    const Integer n = ExternRefCount();
    // Rounds up, so 1370 entries fit one record and 1371 need two. With no entries, one record
    // holding a zero count is still written.
    const Integer records = n == 0 ? 1 : (6 * n - 1) / (6 * EntriesPerRecord) + 1;
    Integer next = 0;
    for (Integer r = 0; r < records; r++) {
        const Integer count = std::min(EntriesPerRecord, n - next);
        TRecordData data;
        data.reserve(2 + 6 * count);
        // The count stands once, at the start of the first record, and covers the whole chain; the
        // CONTINUE records hold entries alone, none of them split.
        if (r == 0) data = {static_cast<Byte>(n), static_cast<Byte>(n >> 8)};
        for (Integer i = 0; i < count; i++, next++) {
            const TExternRef& e = FExternRefs[next];
            for (Word w : {e.SupBookRecord, e.FirstSheet, e.LastSheet}) {
                data.push_back(static_cast<Byte>(w));
                data.push_back(static_cast<Byte>(w >> 8));
            }
        }
        TBaseRecord(r == 0 ? xlr::EXTERNSHEET : xlr::CONTINUE, std::move(data)).SaveToStream(Stream, false);
    }
}

Int64 TReferences::TotalSize() const
{
    Int64 size = FSupBooks.GetTotalSize();
    if (!WritesExternSheet()) return size;
    const Int64 n = ExternRefCount();
    const Int64 records = n == 0 ? 1 : (6 * n - 1) / (6 * EntriesPerRecord) + 1;
    // Must match SaveToStream: 4 bytes of header per record, 2 for the single count and 6 per
    // entry. 1371 entries take 8 + 2 + 8226 = 8236 bytes.
    return size + 4 * records + 2 + 6 * n;
}
