// One BIFF8 string in its on-disk form: character count (1 or 2 bytes),
// option byte, optional run count and far-east size, the characters (8 or 16
// bits each), the rich-text runs and the far-east data.
#pragma once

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
