// One BIFF8 string in its on-disk form: character count (1 or 2 bytes),
// option byte, optional run count and far-east size, the characters (8 or 16
// bits each), the rich-text runs and the far-east data.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "Uxlsbaserecords.h"

class TExcelString : public TObject {
public:
    // Reads the string at Pos of Record (following CONTINUE records); Record
    // and Pos end after it.
    TExcelString(Byte aStrLenLength, const TBaseRecord*& Record, Integer& Pos);
    // A new string: 16-bit when ForceWide or when a character is above 255.
    // A 1-byte count with more than 255 characters, or any string longer than
    // a 2-byte count can hold, raises "Invalid String record".
    TExcelString(Byte aStrLenLength, const WideString& Value, bool ForceWide = false);

    Byte StrLenLength() const { return FStrLenLength; }
    Word StrLen() const { return FStrLen; }
    Byte OptionFlags() const { return FOptionFlags; }
    Word RunCount() const { return static_cast<Word>(FRuns.size() / 4); }

    Integer TotalSize() const;
    void SaveToStream(TStream& Stream, bool IncludeLength = true) const;
    // The on-disk form into Dest at Offset; Dest must hold TotalSize bytes
    // (less the count when IncludeLength is false).
    void CopyToPtr(Byte* Dest, Integer Offset, bool IncludeLength = true) const;
    std::vector<Byte> ToBytes(bool IncludeLength = true) const;

    WideString GetValue() const;  // 8-bit characters widened with the same codes
    Integer GetCharSize() const { return (FOptionFlags & 1) ? 2 : 1; }
    bool HasRichText() const { return FOptionFlags & 8; }
    bool HasFarInfo() const { return FOptionFlags & 4; }
    const std::vector<Byte>& Runs() const { return FRuns; }
    const std::vector<Byte>& FarEastData() const { return FFarEastData; }

    // Shorter count width first, then the smaller option byte, then the text.
    Integer Compare(const TExcelString& Other) const;

private:
    Byte FStrLenLength = 2;
    Word FStrLen = 0;
    Byte FOptionFlags = 0;
    WideString FWideData;
    std::string FShortData;  // one byte per character
    std::vector<Byte> FRuns;  // 4 bytes per run
    std::vector<Byte> FFarEastData;
};

// Writes a record and the CONTINUE records it runs on into, each of at most
// MaxRecordDataSize data bytes, through one buffer. Without a stream it only
// counts the bytes it would write.
class TContinuedRecordWriter {
public:
    TContinuedRecordWriter(TStream* Stream, Word FirstId);

    // Bytes left in the current record, its header counted in Pos.
    Integer Room() const { return BufferSize - FPos; }
    Integer Pos() const { return FPos; }
    Int64 StreamPos() const { return FRecordStart + FPos; }
    Integer Written() const { return FWritten; }
    Integer Records() const { return FRecords; }
    Byte* At(Integer Pos) { return FBuf + Pos; }
    void SetPos(Integer Pos) { FPos = Pos; }

    void Put(const Byte* Bytes, Integer Count);
    void PutByte(Byte B) { FBuf[FPos++] = B; }
    // Ends the current record and starts a CONTINUE record.
    void CloseRecord();
    void Finish() { Flush(); }

    // An on-disk string with a 2-byte count, cut between characters where a
    // record ends: each later part starts with its own option byte, 8-bit when
    // its characters allow it. Runs and far-east data follow in pieces of
    // whole multiples of 4 bytes. The header must fit in the current record.
    void PutString(std::span<const Byte> String);

private:
    static constexpr Integer BufferSize = 4 + MaxRecordDataSize;
    void Flush();
    void PutBlocks(const Byte* Bytes, Integer Count);

    TStream* FStream;
    Int64 FRecordStart;
    Byte FBuf[BufferSize] = {};
    Integer FPos = 4;
    Integer FWritten = 0;
    Integer FRecords = 0;
};
