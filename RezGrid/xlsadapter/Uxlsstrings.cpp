/*
 * Converts single strings between their on-disk bytes and UTF-16, and writes records that may
 * overflow into CONTINUE records. A TExcelString is filled either from a record chain or from a
 * text; CopyToPtr is the one place that lays its bytes out, and ToBytes and SaveToStream build on
 * it. TContinuedRecordWriter gathers one record at a time in FBuf and writes it out when the next
 * part needs a new one. Its last record leaves the buffer only through Finish, so every use must
 * end with that call.
 */
#include "Uxlsstrings.h"

#include <algorithm>
#include <cstring>

// Record and Pos move on with each read, so the fields must be read in exactly the order they have
// in the file.
TExcelString::TExcelString(Byte aStrLenLength, const TBaseRecord*& Record, Integer& Pos)
    : FStrLenLength(aStrLenLength)
{
    if (aStrLenLength != 1 && aStrLenLength != 2) throw EExcelException(ErrInvalidStrLenLength);
    Byte raw[4] = {0, 0, 0, 0};
    ReadMem(Record, Pos, aStrLenLength, raw);
    FStrLen = aStrLenLength == 1 ? raw[0] : GetWord(raw, 0);
    ReadMem(Record, Pos, 1, &FOptionFlags);
    Word runCount = 0;
    if (FOptionFlags & 8) {
        ReadMem(Record, Pos, 2, raw);
        runCount = GetWord(raw, 0);
    }
    std::uint32_t farEastSize = 0;
    if (FOptionFlags & 4) {
        ReadMem(Record, Pos, 4, raw);
        farEastSize = GetLongWord(raw, 0);
    }

    Byte actual = FOptionFlags;
    Integer destPos = 0;
    std::string shortData;
    WideString wideData;
    ReadStr(Record, Pos, shortData, wideData, FOptionFlags, actual, destPos, FStrLen);
    // Both buffers get the full length, but only the one that bit 0 of the options selects is
    // kept; the other methods choose by the same bit.
    shortData.resize(FStrLen);
    wideData.resize(FStrLen);
    if (FOptionFlags & 1) FWideData = std::move(wideData);
    else FShortData = std::move(shortData);

    // Sizes come from the file: check them against what the chain still holds
    // before allocating. The walk stops once enough is found, so a table of
    // many strings over many CONTINUE records is not walked once per string.
    const Int64 wanted = static_cast<Int64>(runCount) * 4 + farEastSize;
    // Record and Pos already stand behind the characters here, so the sum starts with the rest of
    // the current record. With 3 runs and 10 far-east bytes, wanted is 3 * 4 + 10 = 22. The sums
    // are 64-bit because the far-east size alone can exceed a signed 32-bit value.
    Int64 left = Record->DataSize() - Pos;
    for (const TBaseRecord* r = Record->Continue(); r && left < wanted; r = r->Continue()) left += r->DataSize();
    if (wanted > left) throw EExcelException(ErrReadingRecord);
    FRuns.resize(static_cast<size_t>(runCount) * 4);
    ReadMem(Record, Pos, static_cast<Integer>(FRuns.size()), FRuns.data());
    FFarEastData.resize(farEastSize);
    ReadMem(Record, Pos, static_cast<Integer>(farEastSize), FFarEastData.data());
}

TExcelString::TExcelString(Byte aStrLenLength, const WideString& Value, bool ForceWide)
    : FStrLenLength(aStrLenLength)
{
    if (aStrLenLength != 1 && aStrLenLength != 2) throw EExcelException(ErrInvalidStrLenLength);
    const size_t maxLen = aStrLenLength == 1 ? 0xFF : 0xFFFF;
    // Checked before the cast to Word below, which would turn 65,536 characters into a count of 0.
    if (Value.size() > maxLen) throw EExcelException(ErrInvalidStringRecord);
    FStrLen = static_cast<Word>(Value.size());
    if (ForceWide || IsWide(Value)) {
        FOptionFlags = 1;
        FWideData = Value;
    } else {
        FShortData = WideStringToStringNoCodePage(Value);
    }
}

Integer TExcelString::TotalSize() const
{
    // An 8-bit "abc" with a 2-byte count takes 2 + 1 + 3 = 6 bytes; one rich-text run adds 2 for
    // the run count and 4 for the run, giving 12.
    Integer size = FStrLenLength + 1 + FStrLen * GetCharSize();
    if (HasRichText()) size += 2 + static_cast<Integer>(FRuns.size());
    if (HasFarInfo()) size += 4 + static_cast<Integer>(FFarEastData.size());
    return size;
}

void TExcelString::CopyToPtr(Byte* Dest, Integer Offset, bool IncludeLength) const
{
    if (FStrLenLength != 1 && FStrLenLength != 2) throw EExcelException(ErrInvalidStrLenLength);
    Byte* p = Dest + Offset;
    if (IncludeLength) {
        if (FStrLenLength == 1) *p++ = static_cast<Byte>(FStrLen);
        else {
            p[0] = static_cast<Byte>(FStrLen);
            p[1] = static_cast<Byte>(FStrLen >> 8);
            p += 2;
        }
    }
    *p++ = FOptionFlags;
    // The run count and far-east size go before the characters, while the data they measure goes
    // after them.
    if (HasRichText()) {
        const Word runs = RunCount();
        *p++ = static_cast<Byte>(runs);
        *p++ = static_cast<Byte>(runs >> 8);
    }
    if (HasFarInfo()) {
        const auto size = static_cast<std::uint32_t>(FFarEastData.size());
        for (int i = 0; i < 4; i++) *p++ = static_cast<Byte>(size >> (8 * i));
    }
    if (FOptionFlags & 1) {
        for (char16_t c : FWideData) {
            *p++ = static_cast<Byte>(c);
            *p++ = static_cast<Byte>(c >> 8);
        }
    } else {
        p = std::copy(FShortData.begin(), FShortData.end(), p);
    }
    if (HasRichText()) p = std::copy(FRuns.begin(), FRuns.end(), p);
    if (HasFarInfo()) std::copy(FFarEastData.begin(), FFarEastData.end(), p);
}

std::vector<Byte> TExcelString::ToBytes(bool IncludeLength) const
{
    std::vector<Byte> bytes(TotalSize() - (IncludeLength ? 0 : FStrLenLength));
    CopyToPtr(bytes.data(), 0, IncludeLength);
    return bytes;
}

void TExcelString::SaveToStream(TStream& Stream, bool IncludeLength) const
{
    const std::vector<Byte> bytes = ToBytes(IncludeLength);
    if (Stream.Write(bytes.data(), static_cast<Integer>(bytes.size())) != static_cast<Integer>(bytes.size()))
        throw EExcelException(ErrCantWrite);
}

WideString TExcelString::GetValue() const
{
    if (FOptionFlags & 1) return FWideData;
    return StringToWideStringNoCodePage(FShortData);
}

// Runs and far-east data are not compared, so 0 means equal width, options and text only. Of two
// 16-bit texts the one with fewer characters comes first, whatever its letters.
Integer TExcelString::Compare(const TExcelString& Other) const
{
    if (FStrLenLength != Other.FStrLenLength) return FStrLenLength < Other.FStrLenLength ? -1 : 1;
    if (FOptionFlags != Other.FOptionFlags) return FOptionFlags < Other.FOptionFlags ? -1 : 1;
    if (FOptionFlags & 1) {
        if (FWideData.size() != Other.FWideData.size())
            return FWideData.size() < Other.FWideData.size() ? -1 : 1;
        const int c = FWideData.compare(Other.FWideData);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Unsigned bytes, as the file holds them.
    const auto order = std::lexicographical_compare_three_way(
        FShortData.begin(), FShortData.end(), Other.FShortData.begin(), Other.FShortData.end(),
        [](char a, char b) { return static_cast<Byte>(a) <=> static_cast<Byte>(b); });
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// ---- Records that run on in CONTINUE records ----------------------------------------------

namespace {

void PutRecordWord(Byte* p, Word v)
{
    p[0] = static_cast<Byte>(v);
    p[1] = static_cast<Byte>(v >> 8);
}

}  // namespace

// FPos starts at 4, leaving room for the header: the id is set here, the length by Flush.
// FRecordStart is the stream position of that header, or counts from 0 without a stream.
TContinuedRecordWriter::TContinuedRecordWriter(TStream* Stream, Word FirstId)
    : FStream(Stream), FRecordStart(Stream ? Stream->Position() : 0)
{
    PutRecordWord(FBuf, FirstId);
}

// There is no bounds check; the caller must have made sure that Count is within Room.
void TContinuedRecordWriter::Put(const Byte* Bytes, Integer Count)
{
    std::memcpy(FBuf + FPos, Bytes, Count);
    FPos += Count;
}

void TContinuedRecordWriter::CloseRecord()
{
    Flush();
    PutRecordWord(FBuf, xlr::CONTINUE);
    // FBuf still holds the previous record. PutString skips over the option byte of a continued
    // part and later changes only its bit 0, so old bits left here would end up in the file.
    FBuf[4] = 0;
    FBuf[5] = 0;
    FPos = 4;
}

// The counters advance without a stream too, so a sizing run gives the same totals as a real one.
// FPos is left as it is; CloseRecord resets it.
void TContinuedRecordWriter::Flush()
{
    PutRecordWord(FBuf + 2, static_cast<Word>(FPos - 4));
    if (FStream && FStream->Write(FBuf, FPos) != FPos) throw EExcelException(ErrCantWrite);
    FRecordStart += FPos;
    FWritten += FPos;
    FRecords++;
}

void TContinuedRecordWriter::PutBlocks(const Byte* Bytes, Integer Count)
{
    while (Count > 0) {
        // Rounds the room down to whole blocks: 10 free bytes take 8. If fewer than 4 are free,
        // the data moves to the next record, even when its last 1 to 3 bytes would fit.
        const Integer piece = std::min(Count, Room() / 4 * 4);
        if (piece == 0) {
            CloseRecord();
            continue;
        }
        Put(Bytes, piece);
        Bytes += piece;
        Count -= piece;
        if (Count > 0) CloseRecord();
    }
}

void TContinuedRecordWriter::PutString(std::span<const Byte> String)
{
    if (String.size() < 3) ThrowOutsideRecordData();
    const Integer count = GetWord(String, 0);
    const Byte options = String[2];
    const bool wide = options & 1;
    const Integer runs = (options & 8) ? GetWord(String, 3) : 0;
    const Integer headerExtra = ((options & 8) ? 2 : 0) + ((options & 4) ? 4 : 0);
    const Int64 farEast = (options & 4) ? GetLongWord(String, 3 + ((options & 8) ? 2 : 0)) : 0;
    const Integer first = 3 + headerExtra;
    const Int64 size = static_cast<Int64>(count) * (wide ? 2 : 1) + runs * 4 + farEast;
    // Everything the header promises must lie inside String, since charAt and the tail copy below
    // read without checks.
    if (!FitsRecordData(String.size(), first, size)) ThrowOutsideRecordData();
    const Byte* chars = String.data() + first;
    auto charAt = [&](Integer i) -> char16_t {
        return wide ? static_cast<char16_t>(chars[2 * i] | (chars[2 * i + 1] << 8)) : chars[i];
    };

    Put(String.data(), 2);
    // The option byte's place is remembered because the width of each part is known only once its
    // characters have been examined.
    Integer optPos = FPos;
    PutByte(options);
    Put(String.data() + 3, headerExtra);
    Integer done = 0;
    while (done < count) {
        const Integer left = count - done;
        const Integer fit8 = std::min(left, Room());
        const Integer fit16 = std::min(left, Room() / 2);
        // k counts the leading characters that can go out as single bytes. With room for 10 bytes
        // and the first character above 255 at position 3, k is 3 but fit16 is 5, so five 16-bit
        // characters are written. At position 7, k wins and seven single bytes are written. If
        // neither form fits one character, nothing is written and the loop goes on in a new
        // record.
        Integer k = fit8;
        if (wide)
            for (Integer i = 0; i < fit8; i++)
                if (charAt(done + i) > 0xFF) {
                    k = i;
                    break;
                }
        if (k < fit16) {
            FBuf[optPos] |= 1;
            for (Integer i = 0; i < fit16; i++) {
                const char16_t c = charAt(done + i);
                PutByte(static_cast<Byte>(c));
                PutByte(static_cast<Byte>(c >> 8));
            }
            done += fit16;
        } else {
            FBuf[optPos] &= ~1;
            for (Integer i = 0; i < k; i++) PutByte(static_cast<Byte>(charAt(done + i)));
            done += k;
        }
        if (done < count) {
            CloseRecord();
            optPos = FPos;
            // Reserves the option byte of the new part, which is filled in on the next pass.
            FPos++;
        }
    }
    const Byte* tail = chars + count * (wide ? 2 : 1);
    PutBlocks(tail, runs * 4);
    PutBlocks(tail + runs * 4, static_cast<Integer>(farEast));
}
