/*
 * Keeps spreadsheet hyperlinks as raw record bytes, decodes them into THyperLink and encodes them
 * back, and adjusts their cell ranges as rows and columns are inserted, copied or deleted.
 * TLinkReader walks the variable parts behind a fixed 32-byte head, and the Append helpers write
 * the same layout, so both sides must change together. A link may own a tip record, whose range
 * words are filled in just before it is written. The list computes new ranges through MovedRange
 * before storing them, so a change that leaves the sheet raises with the links untouched.
 */
#include "UXlsHyperLink.h"

#include <algorithm>
#include <cstring>

#include "CodePage.h"
#include "Uxlsbaserecordlists.h"

namespace {

constexpr Byte HLinkClassId[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                   0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr Byte UrlMonikerId[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                   0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
// GetProperties compares the 16 bytes at the read position with UrlMonikerId and then with this
// id; a moniker that starts with neither is refused.
constexpr Byte FileMonikerId[16] = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// These bits tell GetProperties which parts follow the head. The parts carry no tag of their own,
// so a wrong bit makes the reader take one part for another.
constexpr Word flMoniker = 0x01;
// Written for URL and UNC targets; GetProperties does not consult it.
constexpr Word flAbsolute = 0x02;
constexpr Word flSiteName = 0x04;
constexpr Word flLocation = 0x08;
constexpr Word flDisplayName = 0x10;
constexpr Word flFrame = 0x80;
constexpr Word flMonikerAsString = 0x100;
// The head holds four range words at 0 to 7, the class id at 8 to 23, a 32-bit 2 at 24 and the
// flags at 28; the variable parts start right after it.
constexpr Integer HeadSize = 32;
// Highest 0-based row, and also the largest value a 16-bit word holds, so a row that passes
// CheckRange is not cut by the cast in SetCellRange.
constexpr Integer LinkMaxRow = 65535;
constexpr Integer LinkMaxCol = 255;

// The sign test matters: two equal negative indexes would otherwise pass for the same sheet and
// move its links.
bool OwnSheet(const TSheetInfo& SheetInfo)
{
    return SheetInfo.InsSheet >= 0 && SheetInfo.InsSheet == SheetInfo.FormulaSheet;
}

// Reads the parts of a link, every count checked against the bytes left.
class TLinkReader {
public:
    explicit TLinkReader(const TRecordData& Data) : FData(Data) {}
    // Offset of the next unread byte, counted from the start of the record rather than of the
    // parts.
    Integer Pos = HeadSize;

    // Takes 64 bits so that a doubled 32-bit count cannot wrap: a count of 0xFFFFFFFF asks for
    // 8589934590 bytes and is refused here, before a loop starts on it.
    void Need(Int64 Bytes) const
    {
        if (Bytes < 0 || Pos + Bytes > static_cast<Int64>(FData.size())) throw EExcelException(ErrExcelInvalid);
    }
    Word ReadWord()
    {
        Need(2);
        const Word w = GetWord(FData, Pos);
        Pos += 2;
        return w;
    }
    std::uint32_t ReadLong()
    {
        Need(4);
        const std::uint32_t l = GetLongWord(FData, Pos);
        Pos += 4;
        return l;
    }
    // Only compares and leaves Pos where it is, so one id can be tried after another; the caller
    // skips the 16 bytes once it knows the kind.
    bool ReadId(const Byte (&Id)[16])
    {
        Need(16);
        const bool same = std::memcmp(FData.data() + Pos, Id, 16) == 0;
        return same;
    }
    void Skip(Int64 Bytes)
    {
        Need(Bytes);
        Pos += static_cast<Integer>(Bytes);
    }
    // Count Chars UTF-16 units; the text ends at the first zero among them.
    WideString ReadChars(Int64 Chars)
    {
        Need(2 * Chars);
        WideString s;
        for (Int64 i = 0; i < Chars; i++) {
            const char16_t c = static_cast<char16_t>(GetWord(FData, Pos + 2 * i));
            if (c == 0) break;
            s.push_back(c);
        }
        // Moves past the whole field even when a zero cut the text short, so the next part is read
        // from its true start. With Chars 5 and the text "ab", s gets 2 characters and Pos moves
        // 10 bytes.
        Pos += static_cast<Integer>(2 * Chars);
        return s;
    }
    // A 32-bit count of characters with the terminating zero, then the characters.
    WideString ReadCounted()
    {
        const std::uint32_t n = ReadLong();
        if (n == 0) throw EExcelException(ErrExcelInvalid);  // not even the zero
        return ReadChars(n);
    }
    std::string ReadBytes(Int64 Count_)
    {
        Need(Count_);
        std::string s(reinterpret_cast<const char*>(FData.data()) + Pos, static_cast<size_t>(Count_));
        Pos += static_cast<Integer>(Count_);
        return s;
    }

private:
    const TRecordData& FData;
};

// Low byte first, whatever the machine's own order: 0x01B8 becomes B8 01. AppendLong builds on
// this, low word first.
void AppendWord(std::vector<Byte>& Out, Word W)
{
    Out.push_back(static_cast<Byte>(W & 0xFF));
    Out.push_back(static_cast<Byte>(W >> 8));
}

void AppendLong(std::vector<Byte>& Out, std::uint32_t L)
{
    AppendWord(Out, static_cast<Word>(L & 0xFFFF));
    AppendWord(Out, static_cast<Word>(L >> 16));
}

void AppendChars(std::vector<Byte>& Out, const WideString& S)
{
    for (char16_t c : S) AppendWord(Out, c);
    AppendWord(Out, 0);
}

// The count includes the terminating zero, as ReadCounted expects: "abc" gives 4 and then 8 bytes.
// An empty string still gives 1, so a count of 0 never comes from here.
void AppendCounted(std::vector<Byte>& Out, const WideString& S)
{
    AppendLong(Out, static_cast<std::uint32_t>(S.size() + 1));
    AppendChars(Out, S);
}

void AppendId(std::vector<Byte>& Out, const Byte (&Id)[16])
{
    Out.insert(Out.end(), std::begin(Id), std::end(Id));
}

const WideString ParentStep = u"..\\";

// Writes leading parent steps as a number instead of text: "..\..\a.xls" gives up 2 and the path
// "a.xls", whose byte count is 6 with its zero. ReadFileMoniker puts the steps back. Path is taken
// by value because the loop cuts it.
void AppendFileMoniker(std::vector<Byte>& Out, WideString Path)
{
    Word up = 0;
    while (Path.compare(0, ParentStep.size(), ParentStep) == 0) {
        Path.erase(0, ParentStep.size());
        up++;
    }
    AppendId(Out, FileMonikerId);
    AppendWord(Out, up);
    const std::string narrow = WideStringToStringNoCodePage(Path);
    AppendLong(Out, static_cast<std::uint32_t>(narrow.size() + 1));
    Out.insert(Out.end(), narrow.begin(), narrow.end());
    Out.push_back(0);
    // This value and the 20 zeros after it make up the 24 bytes that ReadFileMoniker skips.
    AppendLong(Out, 0xDEADFFFF);
    Out.insert(Out.end(), 20, 0);
    // A size of 0 tells the reader that no 16-bit copy follows and that the byte path is the one
    // to use.
    if (!IsWide(Path)) {
        AppendLong(Out, 0);
        return;
    }
    // The outer size covers the inner 4-byte count, the 2-byte key and the characters. A path of 5
    // characters gives 16 here and 10 on the next line; no terminating zero is written or counted.
    AppendLong(Out, static_cast<std::uint32_t>(2 * Path.size() + 6));
    AppendLong(Out, static_cast<std::uint32_t>(2 * Path.size()));
    AppendWord(Out, 3);
    for (char16_t c : Path) AppendWord(Out, c);
}

WideString ReadFileMoniker(TLinkReader& R)
{
    // Steps over the class id, which GetProperties has matched without moving.
    R.Skip(16);
    const Word up = R.ReadWord();
    const std::uint32_t narrowLen = R.ReadLong();
    // The count includes the zero byte, so 0 is invalid; it would also make narrowLen - 1 below
    // wrap around.
    if (narrowLen == 0) throw EExcelException(ErrExcelInvalid);
    std::string narrow = R.ReadBytes(narrowLen);
    narrow.resize(narrowLen - 1);  // less its zero byte
    R.Skip(24);
    const std::uint32_t unicodeSize = R.ReadLong();
    WideString path;
    if (unicodeSize != 0) {
        const std::uint32_t bytes = R.ReadLong();
        // The test for less than 6 has to come first: the subtraction is unsigned and would wrap
        // for a smaller size. An odd byte count cannot hold whole 16-bit characters.
        if (unicodeSize < 6 || bytes % 2 != 0 || bytes > unicodeSize - 6) throw EExcelException(ErrExcelInvalid);
        R.ReadWord();  // key
        // Refuses an oversized count at once, before the loop grows the path character by
        // character.
        R.Need(bytes);
        for (std::uint32_t i = 0; i < bytes / 2; i++) path.push_back(static_cast<char16_t>(R.ReadWord()));
    } else {
        // The byte path serves only when there is no 16-bit copy; if both are present, the 16-bit
        // one wins.
        path = StringToWideStringNoCodePage(narrow);
    }
    WideString result;
    for (Word i = 0; i < up; i++) result += ParentStep;
    return result + path;
}

WideString ToWide(const std::string& S)
{
    return Utf8ToUtf16(S);
}

std::string ToUtf8(const WideString& S)
{
    return Utf16ToUtf8(S);
}

// Guards the casts to Word in SetCellRange: without it row 65536 would be stored as 0. The
// exception names the row or column that failed.
void CheckRange(const TXlsCellRange& R)
{
    for (Integer row : {R.Top, R.Bottom})
        if (row < 0 || row > LinkMaxRow) throw EExcelException(ErrInvalidRow, {row});
    for (Integer col : {R.Left, R.Right})
        if (col < 0 || col > LinkMaxCol) throw EExcelException(ErrInvalidCol, {col});
}

bool Inside(const TXlsCellRange& Inner, const TXlsCellRange& Outer)
{
    return Inner.Top >= Outer.Top && Inner.Bottom <= Outer.Bottom && Inner.Left >= Outer.Left &&
           Inner.Right <= Outer.Right;
}

bool Overlaps(const TXlsCellRange& A, const TXlsCellRange& B)
{
    return A.Top <= B.Bottom && B.Top <= A.Bottom && A.Left <= B.Right && B.Left <= A.Right;
}

// One bound of a link when Count blocks of Size lines are inserted at Pos
// (removed for a negative Count). A bound inside a removed block goes to the
// block's edge: the first line to the line after it, the last to the one before.
Integer MovedBound(Integer Value, Integer Pos, Integer Size, Integer Count_, bool IsLast)
{
    // With Pos 5, Size 2 and Count_ 3, a bound at 5 goes to 11 and one at 4 stays. A link that
    // starts before Pos and ends at or after it therefore grows.
    if (Count_ > 0) return Value >= Pos ? Value + Size * Count_ : Value;
    // With Pos 5, Size 2 and Count_ -1 the end is 7: a bound at 7 goes to 5, while one at 6
    // becomes 5 as a first line and 4 as a last line. A span wholly inside the block thus comes
    // out with its last line before its first, which DeleteRange takes as gone.
    const Integer end = Pos + Size * -Count_;  // first line after the removed block
    if (Value >= end) return Value + Size * Count_;
    if (Value >= Pos) return IsLast ? Pos - 1 : Pos;
    return Value;
}

void CheckMax(Integer Value, Integer Max)
{
    if (Value > Max) throw EExcelException(ErrTooManyEntries, {Value, Max});
}

// A link's range when InsRange's rows (columns) are inserted Count times,
// or removed for a negative Count; raises when a bound leaves the sheet.
TXlsCellRange MovedRange(TXlsCellRange r, const TXlsCellRange& InsRange, Integer aRowCount, Integer aColCount)
{
    // Rows shift only for a link whose columns lie wholly within InsRange; one that sticks out at
    // a side keeps its rows, as part of it would stay behind. The column step below applies the
    // same rule to the rows.
    if (aRowCount != 0 && r.Left >= InsRange.Left && r.Right <= InsRange.Right) {
        const Integer size = InsRange.Bottom - InsRange.Top + 1;
        r.Top = MovedBound(r.Top, InsRange.Top, size, aRowCount, false);
        r.Bottom = MovedBound(r.Bottom, InsRange.Top, size, aRowCount, true);
        CheckMax(r.Top, LinkMaxRow);
        CheckMax(r.Bottom, LinkMaxRow);
    }
    if (aColCount != 0 && r.Top >= InsRange.Top && r.Bottom <= InsRange.Bottom) {
        const Integer size = InsRange.Right - InsRange.Left + 1;
        r.Left = MovedBound(r.Left, InsRange.Left, size, aColCount, false);
        r.Right = MovedBound(r.Right, InsRange.Left, size, aColCount, true);
        CheckMax(r.Left, LinkMaxCol);
        CheckMax(r.Right, LinkMaxCol);
    }
    return r;
}

}  // namespace

// ---- TScreenTipRecord ----------------------------------------------------------------------

TScreenTipRecord::TScreenTipRecord(const WideString& Text) : TRecordOf(xlr::HLINKTOOLTIP, TRecordData(10, 0))
{
    // The first ten bytes are the record id and four range words. The range stays zero here
    // because SaveToStream of the owning link fills it in.
    SetWord(Data, 0, xlr::HLINKTOOLTIP);
    SetText(Text);
}

WideString TScreenTipRecord::GetText() const
{
    WideString s;
    // Asking for pos + 1 inside the data ignores an odd last byte, and a text without a
    // terminating zero simply ends with the record.
    for (Integer pos = 10; pos + 1 < static_cast<Integer>(Data.size()); pos += 2) {
        const char16_t c = static_cast<char16_t>(GetWord(Data, pos));
        if (c == 0) break;
        s.push_back(c);
    }
    return s;
}

void TScreenTipRecord::SetText(const WideString& Text)
{
    if (Data.size() < 10) Data.resize(10, 0);
    // 12 is the ten-byte head plus the terminating zero. The check comes before the text is
    // resized or overwritten, so a refused text leaves the old one in place.
    if (12 + 2 * Text.size() > static_cast<size_t>(MaxRecordDataSize))
        throw EExcelException(ErrTooManyEntries, {Integer(Text.size()), (MaxRecordDataSize - 12) / 2});
    Data.resize(10 + 2 * Text.size() + 2);
    for (size_t i = 0; i < Text.size(); i++) SetWord(Data, 10 + 2 * i, Text[i]);
    SetWord(Data, 10 + 2 * Text.size(), 0);
}

void TScreenTipRecord::SetRange(Word FirstRow, Word LastRow, Word FirstCol, Word LastCol)
{
    if (Data.size() < 10) return;
    SetWord(Data, 2, FirstRow);
    SetWord(Data, 4, LastRow);
    SetWord(Data, 6, FirstCol);
    SetWord(Data, 8, LastCol);
}

// ---- THLinkRecord --------------------------------------------------------------------------

THLinkRecord::THLinkRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // Eight bytes are the four range words, which FirstRow to LastCol read without a check of
    // their own. The rest of the head is checked where it is used, so a shorter link can still be
    // kept and moved.
    if (Data.size() < 8) throw EExcelException(ErrExcelInvalid);
}

THLinkRecord::THLinkRecord(const TXlsCellRange& Range, const THyperLink& HyperLink)
    : TRecordOf(xlr::HLINK_, TRecordData(HeadSize, 0))
{
    // The head has to be complete before SetProperties, which keeps these 32 bytes, sets the flags
    // and appends the parts. A bad range or an oversized link raises out of the constructor.
    SetCellRange(Range);
    std::copy(std::begin(HLinkClassId), std::end(HLinkClassId), Data.begin() + 8);
    SetLongWord(Data, 24, 2);
    SetProperties(HyperLink);
}

THLinkRecord::~THLinkRecord() = default;

std::unique_ptr<TBaseRecord> THLinkRecord::DoCopyTo() const
{
    std::unique_ptr<TBaseRecord> copy = TBaseRecord::DoCopyTo();
    // The tip is copied too, so that each link owns its own and a later change to one copy does
    // not show in the other. The cast relies on the base copy being a THLinkRecord.
    if (FHint) {
        std::unique_ptr<TBaseRecord> hint = TBaseRecord::CopyTo(FHint.get());
        static_cast<THLinkRecord&>(*copy).FHint.reset(static_cast<TScreenTipRecord*>(hint.release()));
    }
    return copy;
}

void THLinkRecord::SaveToStream(TStream& Stream, bool Flag)
{
    TBaseRecord::SaveToStream(Stream, Flag);
    if (!FHint) return;
    // The tip's range is refreshed only here, so SetCellRange and Offset need not touch it, and
    // its range words may be out of date until the link is saved.
    FHint->SetRange(FirstRow(), LastRow(), FirstCol(), LastCol());
    FHint->SaveToStream(Stream, Flag);
}

// Has to count the same records that SaveToStream writes: the link and, if there is one, its tip.
Integer THLinkRecord::TotalSize() const
{
    return TBaseRecord::TotalSize() + (FHint ? FHint->TotalSize() : 0);
}

Integer THLinkRecord::TotalSizeNoHeaders() const
{
    return TBaseRecord::TotalSizeNoHeaders() + (FHint ? FHint->TotalSizeNoHeaders() : 0);
}

bool THLinkRecord::AttachFollowing(std::unique_ptr<TBaseRecord>& Record)
{
    // On false the record stays with the caller; on true it has been taken over and Record is left
    // empty.
    if (!Record || Record->Id != xlr::HLINKTOOLTIP) return false;
    std::unique_ptr<TScreenTipRecord> tip;
    if (auto* typed = dynamic_cast<TScreenTipRecord*>(Record.get())) {
        // Ownership is given up before tip takes the same pointer; otherwise both would free it.
        Record.release();
        tip.reset(typed);
    } else {
        // A record of another type with this id is rebuilt as a tip from its moved bytes, and its
        // continuation is carried over so that long data is not lost.
        tip = std::make_unique<TScreenTipRecord>(Record->Id, std::move(Record->Data));
        if (Record->Continue()) tip->AddContinue(Record->DetachContinue());
        Record.reset();
    }
    AddHint(std::move(tip));
    return true;
}

void THLinkRecord::AddHint(std::unique_ptr<TScreenTipRecord> ScreenTip)
{
    FHint = std::move(ScreenTip);
}

Word THLinkRecord::OptionFlags() const
{
    // A link too short for its head reports no flags instead of reading past the end; the setter
    // raises for the same data.
    return Data.size() >= HeadSize ? GetWord(Data, 28) : 0;
}

void THLinkRecord::SetOptionFlags(Word Value)
{
    if (Data.size() < HeadSize) throw EExcelException(ErrExcelInvalid);
    SetWord(Data, 28, Value);
}

THyperLink THLinkRecord::GetProperties() const
{
    if (Data.size() < HeadSize) throw EExcelException(ErrExcelInvalid);
    const Word flags = OptionFlags();
    TLinkReader r(Data);
    THyperLink result;
    result.LinkType = hl_CurrentWorkbook;
    // The parts come in a fixed order, each present only if its flag is set: description, frame,
    // target, location. Reading them in another order would take one text for the next.
    if ((flags & (flDisplayName | flSiteName)) == (flDisplayName | flSiteName))
        result.Description = ToUtf8(r.ReadCounted());
    if (flags & flFrame) result.Frame = ToUtf8(r.ReadCounted());
    if (flags & flMoniker) {
        if (flags & flMonikerAsString) {
            result.LinkType = hl_UNC;
            result.Target = ToUtf8(r.ReadCounted());
        } else if (r.ReadId(UrlMonikerId)) {
            // The class id says which moniker it is: writers mark absolute
            // file paths with the same flags as addresses.
            r.Skip(16);
            result.LinkType = hl_URL;
            const std::uint32_t bytes = r.ReadLong();
            // The count here is in bytes, not characters. A count of 21 gives 10 characters, and
            // the line below skips the odd byte so that the location starts in the right place.
            result.Target = ToUtf8(r.ReadChars(bytes / 2));
            r.Skip(bytes % 2);
        } else if (r.ReadId(FileMonikerId)) {
            result.LinkType = hl_LocalFile;
            result.Target = ToUtf8(ReadFileMoniker(r));
        } else {
            throw EExcelException(ErrExcelInvalid);
        }
    }
    // Read whatever the link type, so a URL or a file can carry a place inside it as well; with no
    // moniker this is the link's only destination.
    if (flags & flLocation) result.Location = ToUtf8(r.ReadCounted());
    if (FHint) result.ScreenTip = ToUtf8(FHint->GetText());
    return result;
}

void THLinkRecord::SetProperties(const THyperLink& HyperLink)
{
    if (Data.size() < HeadSize) throw EExcelException(ErrExcelInvalid);
    Word flags = 0;
    std::vector<Byte> parts;
    // All texts are converted before anything is stored, so a conversion that raises leaves the
    // record as it was.
    const WideString description = ToWide(HyperLink.Description);
    const WideString frame = ToWide(HyperLink.Frame);
    const WideString target = ToWide(HyperLink.Target);
    const WideString location = ToWide(HyperLink.Location);
    const WideString tip = ToWide(HyperLink.ScreenTip);
    if (!description.empty()) {
        // GetProperties reads a description only when both bits are set, so they are written as a
        // pair.
        flags |= flDisplayName | flSiteName;
        AppendCounted(parts, description);
    }
    if (!frame.empty()) {
        flags |= flFrame;
        AppendCounted(parts, frame);
    }
    switch (HyperLink.LinkType) {
    case hl_URL:
        flags |= flMoniker | flAbsolute;
        AppendId(parts, UrlMonikerId);
        // Counted in bytes with the terminating zero: "abc" gives 8, where AppendCounted would
        // write 4.
        AppendLong(parts, static_cast<std::uint32_t>(2 * (target.size() + 1)));
        AppendChars(parts, target);
        break;
    case hl_LocalFile:
        flags |= flMoniker;
        AppendFileMoniker(parts, target);
        break;
    case hl_UNC:
        flags |= flMoniker | flAbsolute | flMonikerAsString;
        AppendCounted(parts, target);
        break;
    // Writes no target at all: a Target given with this type is dropped and only Location leads
    // anywhere.
    case hl_CurrentWorkbook: break;
    }
    if (!location.empty()) {
        flags |= flLocation;
        AppendCounted(parts, location);
    }
    // One record holds the link; a longer one is refused before anything changes.
    const Integer size = HeadSize + static_cast<Integer>(parts.size());
    if (size > MaxRecordDataSize) throw EExcelException(ErrTooManyEntries, {size, MaxRecordDataSize});
    // Tested here although SetText has the same limit, because SetText runs after the link's bytes
    // have already been replaced.
    if (!tip.empty() && 12 + 2 * Integer(tip.size()) > MaxRecordDataSize)
        throw EExcelException(ErrTooManyEntries, {Integer(tip.size()), (MaxRecordDataSize - 12) / 2});

    // Cuts off the old parts but keeps the range, the class id and the rest of the head.
    Data.resize(HeadSize);
    // Writes all four bytes, so any bits an earlier file had in the upper half are cleared as
    // well.
    SetLongWord(Data, 28, flags);
    Data.insert(Data.end(), parts.begin(), parts.end());
    // A continuation belongs to the old parts; the rebuilt link fits in one record, and the old
    // tail must not be saved behind it.
    DetachContinue();
    if (tip.empty()) {
        FHint.reset();
    } else if (FHint) {
        FHint->SetText(tip);
    } else {
        FHint = std::make_unique<TScreenTipRecord>(tip);
    }
}

TXlsCellRange THLinkRecord::GetCellRange() const
{
    return TXlsCellRange{FirstCol(), FirstRow(), LastCol(), LastRow()};
}

void THLinkRecord::SetCellRange(const TXlsCellRange& Range)
{
    // Checked before the first word is written, so a refused range leaves the old one whole.
    CheckRange(Range);
    SetWord(Data, 0, static_cast<Word>(Range.Top));
    SetWord(Data, 2, static_cast<Word>(Range.Bottom));
    SetWord(Data, 4, static_cast<Word>(Range.Left));
    SetWord(Data, 6, static_cast<Word>(Range.Right));
}

void THLinkRecord::Offset(Integer RowOfs, Integer ColOfs)
{
    // Works in Integer, because a Word would wrap: row 2 moved by -3 has to show as -1 to be
    // refused. All four bounds are tested before SetCellRange stores any.
    TXlsCellRange r = GetCellRange();
    r.Top += RowOfs;
    r.Bottom += RowOfs;
    r.Left += ColOfs;
    r.Right += ColOfs;
    for (Integer v : {r.Top, r.Bottom}) {
        CheckMax(v, LinkMaxRow);
        if (v < 0) throw EExcelException(ErrTooManyEntries, {v, LinkMaxRow});
    }
    for (Integer v : {r.Left, r.Right}) {
        CheckMax(v, LinkMaxCol);
        if (v < 0) throw EExcelException(ErrTooManyEntries, {v, LinkMaxCol});
    }
    SetCellRange(r);
}

// Decodes the whole link each time and answers false for one that cannot be read, so callers need
// no handler of their own. IsFile and IsUNC work the same way.
bool THLinkRecord::IsUrl() const
{
    try {
        return GetProperties().LinkType == hl_URL;
    } catch (const EExcelException&) {
        return false;
    }
}

bool THLinkRecord::IsFile() const
{
    try {
        return GetProperties().LinkType == hl_LocalFile;
    } catch (const EExcelException&) {
        return false;
    }
}

bool THLinkRecord::IsUNC() const
{
    try {
        return GetProperties().LinkType == hl_UNC;
    } catch (const EExcelException&) {
        return false;
    }
}

TXlsCellRange THLinkRecord::InsertedRange(const TXlsCellRange& InsRange, Integer aRowCount,
                                          Integer aColCount) const
{
    return MovedRange(GetCellRange(), InsRange, aRowCount, aColCount);
}

void THLinkRecord::ArrangeInsertRange(const TXlsCellRange& InsRange, Integer aRowCount, Integer aColCount,
                                      const TSheetInfo& SheetInfo)
{
    // A change on another sheet leaves the link alone.
    if (!OwnSheet(SheetInfo)) return;
    SetCellRange(InsertedRange(InsRange, aRowCount, aColCount));
}

// ---- THLinkList ----------------------------------------------------------------------------

void THLinkList::Add(std::unique_ptr<THLinkRecord> Link)
{
    FList.push_back(std::move(Link));
}

void THLinkList::Delete(Integer Index)
{
    // Index must be from 0 to Count() - 1; unlike Items, nothing checks it here.
    FList.erase(FList.begin() + Index);
}

void THLinkList::Sort()
{
    std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) {
        if (A->FirstRow() != B->FirstRow()) return A->FirstRow() < B->FirstRow();
        return A->FirstCol() < B->FirstCol();
    });
}

void THLinkList::CopyFrom(const THLinkList& List)
{
    // Appends to the links already here, so call Clear first for an exact copy. List must be
    // another list, since the loop adds to FList while walking it.
    for (const auto& link : List.FList) {
        std::unique_ptr<TBaseRecord> copy = TBaseRecord::CopyTo(link.get());
        FList.emplace_back(static_cast<THLinkRecord*>(copy.release()));
    }
}

void THLinkList::CopyObjectsFrom(const THLinkList& List, const TXlsCellRange& Range, Integer RowOfs, Integer ColOfs)
{
    // Copies are gathered apart so that an Offset that raises leaves this list unchanged, and so
    // that List may be this same list.
    std::vector<std::unique_ptr<THLinkRecord>> copies;
    for (const auto& link : List.FList) {
        if (!Inside(link->GetCellRange(), Range)) continue;
        std::unique_ptr<TBaseRecord> copy = TBaseRecord::CopyTo(link.get());
        copies.emplace_back(static_cast<THLinkRecord*>(copy.release()));
        copies.back()->Offset(RowOfs, ColOfs);
    }
    for (auto& c : copies) FList.push_back(std::move(c));
}

void THLinkList::SaveToStream(TStream& Stream)
{
    // Sorting reorders the stored list itself, so an index obtained before saving may name another
    // link afterwards.
    Sort();
    for (auto& link : FList) link->SaveToStream(Stream, false);
}

void THLinkList::SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range)
{
    Sort();
    for (auto& link : FList)
        if (Overlaps(link->GetCellRange(), Range)) link->SaveToStream(Stream, false);
}

Int64 THLinkList::TotalSize() const
{
    Int64 size = 0;
    for (const auto& link : FList) size += link->TotalSize();
    return size;
}

Int64 THLinkList::TotalRangeSize(const TXlsCellRange& Range) const
{
    Int64 size = 0;
    // Uses the same overlap test as SaveRangeToStream, so the size agrees with what that method
    // writes.
    for (const auto& link : FList)
        if (Overlaps(link->GetCellRange(), Range)) size += link->TotalSize();
    return size;
}

THLinkList::TPlan THLinkList::PlanInsert(const TXlsCellRange& SourceRange, Integer DestRow, Integer DestCol,
                                         Integer aRowCount, Integer aColCount, bool Copy) const
{
    const Integer height = SourceRange.Bottom - SourceRange.Top + 1;
    const Integer width = SourceRange.Right - SourceRange.Left + 1;
    // Inserted rows affect only links within the source's columns, and inserted columns only those
    // within its rows. With source rows 2..3, DestRow 5 and aRowCount 2, a link on row 6 moves by
    // 4 to row 10.
    const TXlsCellRange rowIns{SourceRange.Left, DestRow, SourceRange.Right, DestRow + height - 1};
    const TXlsCellRange colIns{DestCol, SourceRange.Top, DestCol + width - 1, SourceRange.Bottom};

    TPlan plan;
    plan.Moved.reserve(FList.size());
    for (const auto& link : FList) {
        TXlsCellRange r = link->GetCellRange();
        if (aRowCount > 0) r = MovedRange(r, rowIns, aRowCount, 0);
        if (aColCount > 0) r = MovedRange(r, colIns, 0, aColCount);
        // One entry for each link, moved or not, so that an index into Moved is also an index into
        // FList.
        plan.Moved.push_back(r);
    }
    if (!Copy) return plan;
    // The source moves with the rest when it lies at or after the insertion.
    TXlsCellRange source = SourceRange;
    // With source rows 5..6, DestRow 5 and one copy, the source now lies on rows 7..8. Links are
    // matched by their moved ranges, so the source has to be moved as well.
    if (aRowCount > 0 && source.Top >= DestRow) {
        source.Top += height * aRowCount;
        source.Bottom += height * aRowCount;
    }
    if (aColCount > 0 && source.Left >= DestCol) {
        source.Left += width * aColCount;
        source.Right += width * aColCount;
    }
    for (size_t l = 0; l < plan.Moved.size(); l++) {
        const TXlsCellRange m = plan.Moved[l];
        if (!Inside(m, source)) continue;
        auto add = [&](Integer RowOfs, Integer ColOfs) {
            const TXlsCellRange c{m.Left + ColOfs, m.Top + RowOfs, m.Right + ColOfs, m.Bottom + RowOfs};
            // Only the far bounds need a test: a link inside the source cannot start before its
            // corner, so its copy cannot start before DestRow or DestCol.
            CheckMax(c.Bottom, LinkMaxRow);
            CheckMax(c.Right, LinkMaxCol);
            plan.Copies.emplace_back(l, c);
        };
        // Source rows 2..3, DestRow 5 and two copies give row offsets 3 and 5, so a link on row 2
        // is copied to rows 5 and 7.
        for (Integer i = 0; i < aRowCount; i++) add(DestRow + i * height - source.Top, DestCol - source.Left);
        for (Integer j = 0; j < aColCount; j++) add(DestRow - source.Top, DestCol + j * width - source.Left);
    }
    return plan;
}

void THLinkList::CheckInsertAndCopyRange(const TXlsCellRange& SourceRange, Integer DestRow, Integer DestCol,
                                         Integer aRowCount, Integer aColCount, const TSheetInfo& SheetInfo) const
{
    // The plan is thrown away; it is built only for the exceptions it may raise.
    if (OwnSheet(SheetInfo)) PlanInsert(SourceRange, DestRow, DestCol, aRowCount, aColCount, true);
}

void THLinkList::InsertAndCopyRange(const TXlsCellRange& SourceRange, Integer DestRow, Integer DestCol,
                                    Integer aRowCount, Integer aColCount, const TSheetInfo& SheetInfo, bool Copy)
{
    if (!OwnSheet(SheetInfo)) return;
    // Where every link goes, worked out before any of them moves.
    const TPlan plan = PlanInsert(SourceRange, DestRow, DestCol, aRowCount, aColCount, Copy);
    // From here on the ranges have passed the plan's upper limits. The originals move first, while
    // FList still matches Moved index for index.
    for (size_t l = 0; l < plan.Moved.size(); l++) FList[l]->SetCellRange(plan.Moved[l]);
    for (const auto& [index, range] : plan.Copies) {
        std::unique_ptr<TBaseRecord> copy = TBaseRecord::CopyTo(FList[index].get());
        auto* link = static_cast<THLinkRecord*>(copy.release());
        // New links go to the end, so the indexes held in the plan still name their originals.
        FList.emplace_back(link);
        link->SetCellRange(range);
    }
}

void THLinkList::DeleteRange(const TXlsCellRange& CellRange, Integer aRowCount, Integer aColCount,
                             const TSheetInfo& SheetInfo)
{
    if (!OwnSheet(SheetInfo)) return;
    const Integer height = CellRange.Bottom - CellRange.Top + 1;
    const Integer width = CellRange.Right - CellRange.Left + 1;
    // Covers all copies at once: rows 2..3 with aRowCount 3 give 2..7. The max keeps a count of 0
    // from shrinking the block below CellRange itself.
    const TXlsCellRange block{CellRange.Left, CellRange.Top, CellRange.Right + width * std::max(aColCount - 1, 0),
                              CellRange.Bottom + height * std::max(aRowCount - 1, 0)};
    // All results are collected before any link changes, so an exception on the way leaves the
    // list as it was.
    std::vector<TXlsCellRange> moved(FList.size());
    std::vector<bool> gone(FList.size(), false);
    for (size_t l = 0; l < FList.size(); l++) {
        if (Inside(FList[l]->GetCellRange(), block)) {
            gone[l] = true;
            continue;
        }
        moved[l] = FList[l]->InsertedRange(CellRange, -aRowCount, -aColCount);
        // A last line before the first means that nothing of the link is left. It has to be caught
        // here, because SetCellRange does not test the order of the bounds.
        gone[l] = moved[l].Bottom < moved[l].Top || moved[l].Right < moved[l].Left;
    }
    // Runs from the end because Delete shifts the links behind it; those still to be visited keep
    // the indexes used by gone and moved.
    for (Integer l = Count() - 1; l >= 0; l--) {
        if (gone[l])
            Delete(l);
        else
            FList[l]->SetCellRange(moved[l]);
    }
}
