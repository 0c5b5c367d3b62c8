/*
 * Keeps each text of the workbook in one byte pool and hands out offsets into it, which stay valid
 * while the pool grows and the list is sorted. A lookup set compares entries by their string
 * bytes, so equal texts added later share one entry, and a reference count in the entry tells how
 * many holders it has. Text cells hold an offset and one counted reference. Saving has an order:
 * entries without references must be gone before the table is written, and the table must be
 * written before the cells and the bucket index, which read positions stored during that write.
 */
#include "Uxlssst.h"

#include <algorithm>
#include <cstring>

#include "CodePage.h"
#include "Uxlsstrings.h"

namespace {

constexpr Word SSTId = 0x00FC;
constexpr Word ExtSSTId = 0x00FF;

std::uint32_t ReadLong(const Byte* p)
{
    // The top byte is widened to unsigned before the shift, since shifting a set high bit into a
    // signed int would overflow.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

Word ReadWord(const Byte* p)
{
    return static_cast<Word>(p[0] | (p[1] << 8));
}

void PutWord(Byte* p, Word v)
{
    p[0] = static_cast<Byte>(v);
    p[1] = static_cast<Byte>(v >> 8);
}

void PutLong(Byte* p, std::uint32_t v)
{
    for (int i = 0; i < 4; i++) p[i] = static_cast<Byte>(v >> (8 * i));
}

// The pieces of an on-disk string with a 2-byte count.
struct TStringView {
    Word Count;
    Byte Options;
    Word RunCount;
    std::uint32_t FarEastSize;
    const Byte* Chars;
    const Byte* Runs;
    const Byte* FarEast;

    explicit TStringView(const Byte* s)
    {
        Count = ReadWord(s);
        Options = s[2];
        const Byte* p = s + 3;
        RunCount = (Options & 8) ? ReadWord(p) : 0;
        if (Options & 8) p += 2;
        FarEastSize = (Options & 4) ? ReadLong(p) : 0;
        if (Options & 4) p += 4;
        Chars = p;
        Runs = Chars + Count * CharSize();
        FarEast = Runs + RunCount * 4;
    }
    Integer CharSize() const { return (Options & 1) ? 2 : 1; }
    char16_t Char(Integer i) const
    {
        // A one-byte character is the low half of its UTF-16 unit, so it needs no code page.
        return CharSize() == 2 ? static_cast<char16_t>(ReadWord(Chars + 2 * i)) : Chars[i];
    }
};

}  // namespace

// ---- TSST -----------------------------------------------------------------------------

TSST::TSST() : FLookup(64, THashEntry{this}, TEqualEntry{this}) {}

TSST::~TSST() = default;

// Hashes from EntryString on, leaving out the reference count and saved positions in front. Those
// change while the entry is in the set, and a hash over them would make it impossible to find
// again.
size_t TSST::THashEntry::operator()(Integer Offset) const
{
    const Byte* s = Owner->FPool.data() + Offset + EntryString;
    const Integer n = Owner->EntrySize(Offset) - EntryString;
    // FNV-1a over the string's bytes.
    size_t h = 1469598103934665603ull;
    for (Integer i = 0; i < n; i++) h = (h ^ s[i]) * 1099511628211ull;
    return h;
}

bool TSST::TEqualEntry::operator()(Integer A, Integer B) const
{
    const Integer size = Owner->EntrySize(A);
    // Sizes are compared first, so memcmp never runs past the shorter entry.
    return size == Owner->EntrySize(B) &&
           std::memcmp(Owner->FPool.data() + A + EntryString, Owner->FPool.data() + B + EntryString,
                       size - EntryString) == 0;
}

// The size is worked out from the string's own header, as no length is stored. A narrow "Hi" takes
// EntryString + 3 + 2 bytes; with one formatting run it takes 2 + 4 more.
Integer TSST::EntrySize(Integer Offset) const
{
    const TStringView v(FPool.data() + Offset + EntryString);
    Integer size = EntryString + 3 + v.Count * v.CharSize();
    if (v.Options & 8) size += 2 + v.RunCount * 4;
    if (v.Options & 4) size += 4 + static_cast<Integer>(v.FarEastSize);
    return size;
}

// Orders by size first and by bytes within one size, so a narrow "b" comes before "aa". This is a
// fixed order for writing, not an alphabetical one.
bool TSST::Less(Integer A, Integer B) const
{
    const Integer sa = EntrySize(A), sb = EntrySize(B);
    if (sa != sb) return sa < sb;
    return std::memcmp(FPool.data() + A + EntryString, FPool.data() + B + EntryString, sa - EntryString) < 0;
}

// Index is a place in the current list, which sorting and FixRefs change; the offset returned
// keeps its meaning.
Integer TSST::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count()) throw EExcelException(ErrExcelInvalid);
    return FList[Index];
}

const Byte* TSST::GetEntry(Integer Offset) const
{
    return FPool.data() + Offset;
}

// The pointer holds only until the pool next grows, so callers fetch it again after adding a
// string.
Byte* TSST::Entry(Integer Offset)
{
    return FPool.data() + Offset;
}

// The new entry has no references yet and is in neither the list nor the lookup; the caller sees
// to both.
Integer TSST::AppendEntry(const std::vector<Byte>& StringBytes)
{
    const Integer offset = GrowPool(static_cast<Integer>(StringBytes.size()));
    std::memcpy(Entry(offset) + EntryString, StringBytes.data(), StringBytes.size());
    return offset;
}

Integer TSST::GrowPool(Integer StringSize)
{
    const auto offset = static_cast<Integer>(FPool.size());
    // Offsets are 32-bit signed, so the pool has to stay within INT32_MAX bytes. The check comes
    // before the resize, and a refusal changes nothing.
    if (FPool.size() + EntryString + StringSize > static_cast<size_t>(INT32_MAX))
        throw EExcelException(ErrTooManyEntries, {static_cast<int>(FList.size()), static_cast<int>(FList.size())});
    // Zero filling gives the new entry a reference count of 0.
    FPool.resize(FPool.size() + EntryString + StringSize, 0);
    return offset;
}

Integer TSST::AddString(const WideString& Value, const std::vector<TRTFRun>& Runs)
{
    return AddChars(Value, Runs);
}

// Returns an offset that already carries one reference for the caller, whether the text is new or
// was found. Each call therefore needs a matching Release.
Integer TSST::AddChars(std::u16string_view Value, const std::vector<TRTFRun>& Runs)
{
    if (Value.size() > 0xFFFF || Runs.size() > 0xFFFF) throw EExcelException(ErrInvalidStringRecord);
    // One character above 0xFF makes the whole string two bytes per character. Choosing the width
    // from the text alone gives equal texts equal bytes, which the lookup depends on.
    const bool wide = std::any_of(Value.begin(), Value.end(), [](char16_t c) { return c > 0xFF; });
    const auto count = static_cast<Integer>(Value.size());
    const auto runs = static_cast<Integer>(Runs.size());
    // Built in place at the pool's end: a text written into many cells is
    // looked up there and given back, with no buffer of its own.
    const Integer offset = GrowPool(3 + (runs ? 2 : 0) + count * (wide ? 2 : 1) + runs * 4);
    Byte* p = Entry(offset) + EntryString;
    PutWord(p, static_cast<Word>(count));
    p[2] = static_cast<Byte>((wide ? 1 : 0) | (runs ? 8 : 0));
    p += 3;
    if (runs) {
        PutWord(p, static_cast<Word>(runs));
        p += 2;
    }
    if (wide) {
        for (char16_t c : Value) {
            PutWord(p, c);
            p += 2;
        }
    } else {
        for (char16_t c : Value) *p++ = static_cast<Byte>(c);
    }
    for (const TRTFRun& r : Runs) {
        PutWord(p, static_cast<Word>(r.FirstChar));
        PutWord(p + 2, static_cast<Word>(r.FontIndex));
        p += 4;
    }

    // The set can only hash an entry that lies in the pool, which is why the candidate is written
    // before it is looked up.
    auto found = FLookup.find(offset);
    if (found != FLookup.end()) {
        FPool.resize(offset);  // the new bytes go back to the pool
        // A found entry may have had a count of 0 after its last release; this brings it back into
        // use.
        AddRef(*found);
        return *found;
    }
    FLookup.insert(offset);
    FList.push_back(offset);
    FSorted = false;
    PutLong(Entry(offset) + EntryRefs, 1);
    return offset;
}

Integer TSST::AddUtf8(std::string_view Text)
{
    // One UTF-16 buffer for every text cell written, not a string per cell.
    Utf8ToUtf16Into(Text, FWide);
    return AddChars(FWide, {});
}

// Refuses to go past the 32-bit maximum, as a wrapped count would make a used string look unused.
void TSST::AddRef(Integer Offset)
{
    Byte* e = Entry(Offset);
    const std::uint32_t refs = ReadLong(e + EntryRefs);
    if (refs == UINT32_MAX) throw EExcelException(ErrTooManyEntries, {static_cast<Int64>(refs) + 1, static_cast<Int64>(UINT32_MAX)});
    PutLong(e + EntryRefs, refs + 1);
}

// An entry that reaches 0 stays in the list and the lookup, ready to be used again, until FixRefs
// drops it. The guard keeps a count of 0 from wrapping around.
void TSST::Release(Integer Offset)
{
    Byte* e = Entry(Offset);
    const std::uint32_t refs = ReadLong(e + EntryRefs);
    if (refs > 0) PutLong(e + EntryRefs, refs - 1);
}

std::uint32_t TSST::Refs(Integer Offset) const
{
    return ReadLong(GetEntry(Offset) + EntryRefs);
}

// The place the string had in the table when it was last written to a stream; it means nothing
// before that.
std::uint32_t TSST::SavedIndex(Integer Offset) const
{
    return ReadLong(GetEntry(Offset) + EntryIndex);
}

WideString TSST::GetValue(Integer Offset) const
{
    const TStringView v(GetEntry(Offset) + EntryString);
    WideString s(v.Count, u'\0');
    for (Integer i = 0; i < v.Count; i++) s[i] = v.Char(i);
    return s;
}

std::string TSST::GetUtf8(Integer Offset) const
{
    // Every text cell read passes here: the UTF-16 form goes through one buffer per thread.
    thread_local WideString wide;
    const TStringView v(GetEntry(Offset) + EntryString);
    wide.resize(v.Count);
    for (Integer i = 0; i < v.Count; i++) wide[i] = v.Char(i);
    return Utf16ToUtf8(wide);
}

// Each run is four bytes: the first character it applies to, then its font index. A string without
// runs gives an empty vector.
std::vector<TRTFRun> TSST::GetRuns(Integer Offset) const
{
    const TStringView v(GetEntry(Offset) + EntryString);
    std::vector<TRTFRun> runs(v.RunCount);
    for (Integer i = 0; i < v.RunCount; i++) {
        runs[i].FirstChar = ReadWord(v.Runs + 4 * i);
        runs[i].FontIndex = ReadWord(v.Runs + 4 * i + 2);
    }
    return runs;
}

// Loaded strings start with no references; the cells add theirs in AttachToSST. Equal strings are
// all kept in the list, since cells refer to them by position and dropping one would shift every
// later index.
void TSST::Load(const TSSTRecord& SSTRecord)
{
    const TBaseRecord* rec = &SSTRecord;
    // The strings begin after the two 4-byte counts. Reading a string moves both rec and pos on,
    // so a string may continue in a following record.
    Integer pos = 8;
    for (std::uint32_t i = 0; i < SSTRecord.Count(); i++) {
        // Each string takes at least 3 bytes, so a damaged count ends with
        // "Error reading record" long before memory runs out.
        const TExcelString s(2, rec, pos);
        const Integer offset = AppendEntry(s.ToBytes());
        FLookup.insert(offset);  // an equal string earlier in the file keeps the lookup
        FList.push_back(offset);
        FSorted = false;
    }
}

// Only the list of offsets is reordered. The entries stay where they are, so offsets held by cells
// and by the lookup remain good.
void TSST::Sort()
{
    std::sort(FList.begin(), FList.end(), [this](Integer a, Integer b) { return Less(a, b); });
    FSorted = true;
}

// Drops the strings nobody refers to, which Write would refuse. Their bytes stay in the pool.
void TSST::FixRefs()
{
    auto unused = [this](Integer offset) { return Refs(offset) == 0; };
    for (Integer offset : FList)
        if (unused(offset)) {
            auto it = FLookup.find(offset);
            // The lookup may hold an equal string at another offset, which must stay. An entry
            // left in the lookup but gone from the list would be handed out by AddChars and never
            // be written.
            if (it != FLookup.end() && *it == offset) FLookup.erase(it);
        }
    FList.erase(std::remove_if(FList.begin(), FList.end(), unused), FList.end());
}

// With a null stream this is a dry run that returns the size through the same steps, record splits
// included. With a stream it also stores each entry's index and position for the cells and the
// bucket index.
Integer TSST::Write(TStream* Stream)
{
    // Strings added since the last sort go to their place in the table's
    // order; sizing sorts too, so the size always matches what is written.
    if (!FSorted) Sort();
    TContinuedRecordWriter w(Stream, SSTId);
    std::uint32_t totalRefs = 0;
    for (size_t i = 0; i < FList.size(); i++) {
        const std::uint32_t refs = Refs(FList[i]);
        if (refs == 0) throw Exception("Refs should be >0");
        if (Stream) PutLong(Entry(FList[i]) + EntryIndex, static_cast<std::uint32_t>(i));
        totalRefs += refs;
    }
    // The counts follow the 4-byte record header: first the references from all holders, then the
    // number of different strings. Three cells sharing one text give 3 and 1.
    PutLong(w.At(4), totalRefs);
    PutLong(w.At(8), static_cast<std::uint32_t>(FList.size()));
    w.SetPos(12);

    for (Integer offset : FList) {
        // A string's header never splits.
        if (w.Room() < 32) w.CloseRecord();
        if (Stream) {
            PutLong(Entry(offset) + EntryStreamPos, static_cast<std::uint32_t>(w.StreamPos()));
            PutWord(Entry(offset) + EntryRecordPos, static_cast<Word>(w.Pos()));
        }
        w.PutString(std::span<const Byte>(GetEntry(offset) + EntryString, EntrySize(offset) - EntryString));
    }
    w.Finish();
    return w.Written();
}

void TSST::SaveToStream(TStream& Stream)
{
    // The bucket index is built from the stream positions that Write stores in the entries, so it
    // has to come second.
    Write(&Stream);
    WriteExtSST(Stream);
}

Integer TSST::SSTRecordSize() const
{
    // The writer changes entries only when it has a stream.
    return const_cast<TSST*>(this)->Write(nullptr);
}

namespace {

// Growing the bucket size with the table keeps the number of buckets at 128 or below, so the index
// fits in one record. 1000 strings give 8 per bucket, 2000 give 2000 / 128 + 1 = 16.
Integer StringsPerBucket(Integer Count)
{
    return std::max(8, Count / 128 + 1);
}

Integer Buckets(Integer Count)
{
    // Rounds up so that a last, partly filled bucket counts: 20 strings at 8 per bucket make 3. An
    // empty table has no buckets.
    return Count == 0 ? 0 : (Count - 1) / StringsPerBucket(Count) + 1;
}

}  // namespace

Integer TSST::ExtSSTRecordSize() const
{
    // Eight bytes per bucket, plus the record header of 4 and the bucket size of 2.
    return Buckets(Count()) * 8 + 6;
}

Integer TSST::TotalSize() const
{
    return SSTRecordSize() + ExtSSTRecordSize();
}

void TSST::WriteExtSST(TStream& Stream) const
{
    const Integer perBucket = StringsPerBucket(Count());
    const Integer buckets = Buckets(Count());
    std::vector<Byte> rec(6 + buckets * 8, 0);
    PutWord(rec.data(), ExtSSTId);
    // The length field leaves out the 4 header bytes: 3 buckets give 26 in a record of 30 bytes.
    PutWord(rec.data() + 2, static_cast<Word>(buckets * 8 + 2));
    PutWord(rec.data() + 4, static_cast<Word>(perBucket));
    for (Integer b = 0; b < buckets; b++) {
        // Each bucket is described by its first string alone, with b * perBucket as its place in
        // the list just written.
        const Byte* e = GetEntry(FList[b * perBucket]);
        Byte* p = rec.data() + 6 + b * 8;
        PutLong(p, ReadLong(e + EntryStreamPos));
        PutWord(p + 4, ReadWord(e + EntryRecordPos));
    }
    if (Stream.Write(rec.data(), static_cast<Int64>(rec.size())) != static_cast<Int64>(rec.size()))
        throw EExcelException(ErrCantWrite);
}

// ---- Text cells -------------------------------------------------------------------------

TLabelSSTRecord::TLabelSSTRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // Row, column and format take 6 bytes and the string index 4; the check lets AttachToSST read
    // the index without testing the length again.
    if (Data.size() < 10) throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
}

TLabelSSTRecord::TLabelSSTRecord(Word Row, Word Col, Word XF, TSST* aSST)
    : TRecordOf(xlr::LABELSST, TRecordData(10, 0)), FSST(aSST)
{
    SetRow(Row);
    SetColumn(Col);
    SetXF(XF);
}

// Gives the reference back to the table, which therefore has to outlive its cells.
TLabelSSTRecord::~TLabelSSTRecord()
{
    if (FSST && FPoolOffset >= 0) FSST->Release(FPoolOffset);
}

// Offset must already carry a reference for this cell, as AddString and AddUtf8 return it. Because
// the new one is counted before the old one is released, setting the same text again never takes
// the count to 0.
void TLabelSSTRecord::Take(Integer Offset)
{
    if (FSST && FPoolOffset >= 0) FSST->Release(FPoolOffset);
    FPoolOffset = Offset;
}

// Turns the index read from the file into an offset. This has to happen while the table is still
// in file order, because sorting or dropping strings changes what an index refers to.
void TLabelSSTRecord::AttachToSST(TSST* aSST)
{
    const std::uint32_t index = GetLongWord(Data, 6);
    if (!aSST || index >= static_cast<std::uint32_t>(aSST->Count())) throw EExcelException(ErrExcelInvalid);
    const Integer offset = aSST->Items(static_cast<Integer>(index));
    // Counted before the old reference is released, so attaching again to the same string keeps it
    // in use.
    aSST->AddRef(offset);
    if (FSST && FPoolOffset >= 0) FSST->Release(FPoolOffset);
    FSST = aSST;
    FPoolOffset = offset;
}

// Takes over a reference the caller has already counted: nothing is added here, and nothing held
// before is released, so the record should hold no string yet.
void TLabelSSTRecord::AdoptReference(TSST* aSST, Integer Offset) noexcept
{
    FSST = aSST;
    FPoolOffset = Offset;
}

WideString TLabelSSTRecord::GetAsString() const
{
    if (!FSST || FPoolOffset < 0) return WideString();
    return FSST->GetValue(FPoolOffset);
}

void TLabelSSTRecord::SetAsString(const WideString& Value)
{
    if (!FSST) throw EExcelException(ErrInternal);
    Take(FSST->AddString(Value));
}

void TLabelSSTRecord::SetAsUtf8(std::string_view Value)
{
    // A record that was never given a table has nowhere to put its text.
    if (!FSST) throw EExcelException(ErrInternal);
    Take(FSST->AddUtf8(Value));
}

Variant TLabelSSTRecord::GetValue() const
{
    // A cell not yet attached reads as an empty text, not as an empty value.
    if (!FSST || FPoolOffset < 0) return Variant(std::string());
    return Variant(FSST->GetUtf8(FPoolOffset));
}

void TLabelSSTRecord::SetValue(const Variant& Value)
{
    SetAsUtf8(VarToStr(Value));
}

TRichString TLabelSSTRecord::GetAsRichString() const
{
    if (!FSST || FPoolOffset < 0) return {};
    return {FSST->GetValue(FPoolOffset), FSST->GetRuns(FPoolOffset)};
}

void TLabelSSTRecord::SetAsRichString(const TRichString& Value)
{
    if (!FSST) throw EExcelException(ErrInternal);
    Take(FSST->AddString(Value.Value, Value.RTFRuns));
}

// The copy shares the string and counts its own reference, since its destructor will release one.
std::unique_ptr<TBaseRecord> TLabelSSTRecord::DoCopyTo() const
{
    auto copy = std::make_unique<TLabelSSTRecord>(Id, Data);
    if (FSST && FPoolOffset >= 0) {
        FSST->AddRef(FPoolOffset);
        copy->FSST = FSST;
        copy->FPoolOffset = FPoolOffset;
    }
    return copy;
}

void TLabelSSTRecord::SaveToStream(TStream& Stream, bool Flag)
{
    // The index in the record is brought up to date only here, from the place the table's last
    // write gave the string. The table must have been saved first.
    if (FSST && FPoolOffset >= 0) SetLongWord(Data, 6, FSST->SavedIndex(FPoolOffset));
    TRecordOf::SaveToStream(Stream, Flag);
}

// This kind of cell carries its text in the record itself, right after the 6 bytes of row, column
// and format, and needs no string table.
WideString TLabelRecord::GetAsString() const
{
    const TBaseRecord* rec = this;
    Integer pos = 6;
    return TExcelString(2, rec, pos).GetValue();
}

Variant TLabelRecord::GetValue() const
{
    return Variant(Utf16ToUtf8(GetAsString()));
}
