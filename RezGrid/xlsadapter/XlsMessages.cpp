/*
 * Supplies the engine's message texts and the checked byte-level operations on record data. A
 * message id selects a text by position, and Format fills it when there are arguments. The counter
 * functions compute and check a new value before storing it, so an error leaves the old one in
 * place. String reading goes through ReadStrLayout, which decodes the header once for both
 * GetStrLen and GetSimpleString. The remaining functions convert between 16-bit units and single
 * bytes without a code page.
 */
#include "XlsMessages.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Indexed by TXlsMessageId; the texts stay as users of the engine know them,
// spelling included.
const std::array<std::string, XlsMessageCount> MessageTexts = {
    "The file \"%s\" is invalid",
    "Error reading Excel records. File invalid",
    "Error writing output file",
    "Can't open Stream \"%s\"",
    "Record with ID 0x%x is invalid",
    "Error reading formula, Token Id: 0x%2x is not supported",
    "Formula at Row %d, column %d is not supported. Token Id: 0x%2x",
    "Error reading record",
    "Template file is saved with an invalid Excel version",
    "Too many entries for this kind of record (%d out of a maximum of %d)",
    "A section of the workbook is not loaded",
    "Trying to add more than one CONTINUE record to the same record",
    "Invalid conditional format record",
    "Sheet name already exists: %s",
    "Duplicated ROW record",
    "Missing ROW Record for row %d",
    "Ivalid arguments to call InsertAndCopyRows",
    "Sheet number \"%d\" invalid. Must be between %d and %d",
    "Escher record is not fully loaded",
    "Error loading Escher record",
    "Error loading Escher record. Duplicated BStore",
    "Error loading Escher record. Duplicated Dg",
    "Error loading Escher record. Duplicated Dgg",
    "Error loading Escher record. Duplicated Solver container",
    "Error processing Escher record",
    "XlsEngine: Logical Error",
    "Can't copy OLE objects embedded on a sheet",
    "Invalid cell error code: \"%s\"",
    "Invalid cell value: \"%s\"",
    "Can't write to file \"%s\". Check it is not in use by another user",
    "Can't find Shared Formula",
    "StrLenLength should be 1 or 2",
    "Invalid String record",
    "This file has a not implemented kind of record: %s",
    "Too many manual Page breaks for this sheet",
    "Invalid Row (%d)",
    "Invalid Column (%d)",
    "The index \"%d\" of the property \"%s\" is not in the range %d-%d",
    "File is password protected",
    "To save this file, you must select a visible sheet",
    "There are not visible sheets on the file",
    "Can't delete a sheet on a file containing macros",
    // formula text
    "String expected",
    "Unexpected end of formula: \"%s\"",
    "Unexpected char \"%s\" at pos %d on formula: \"%s\"",
    "Unterminated string on formula: \"%s\"",
    "Missing closing parentheses on formula: \"%s\"",
    "Formula too long: \"%s\"",
    "Unexpected Identifier: \"%s\" on formula \"%s\"",
    "Function not found: \"%s\" on formula \"%s\"",
    "Invalid number of parameters to function \"%s\": Expected %d and found %d",
    "Formula must start with \"=\": \"%s\"",
    "Invalid sheet: %s",
    "Writing array formulas is not yet supported",
    "String Stack is empty",
    "WhiteSpace Stack is empty",
    // workbook interface
    "The index \"%d\" of the property \"%s\" is not in the range %d-%d",
    "Can't find the file \"%s\"",
    "There is no open file",
    "There is no RezUzevirOraz assigned to this component",
    "Invalid sheet name: \"%s\"",
    "Invalid named range: \"%s\"",
    "Error in Worksheet name: \"%s\". Token Id: 0x%2x",
    "Bad Conditional format. Token Id: 0x%2x",
    "Error in Chart formula. Token Id: 0x%2x",
    "Formula can't be evaluated: \"%s\"",
    "To insert WMF files you need to instal TPngImage",
    "The file has an usupported drawing record",
};

// Throws unless Count bytes from Pos lie inside a buffer of Size bytes.
void CheckRange(std::size_t Size, Int64 Pos, Int64 Count) {
    // Pos is compared with Size first so that the subtraction cannot wrap below zero. With Size 10
    // and Pos 8, a Count of 2 passes and 3 raises; Pos 10 with Count 0 is still valid.
    if (Pos < 0 || Count < 0 || static_cast<std::uint64_t>(Pos) > Size ||
        static_cast<std::uint64_t>(Count) > Size - static_cast<std::uint64_t>(Pos))
        throw EExcelException(ErrExcelInvalid);
}

// Result of adding Offset to a counter that holds at most Capacity; a result
// out of 0..Max, or more than the field can hold, raises.
Int64 CheckedCount(Int64 Value, Int64 Offset, Int64 Max, Int64 Capacity) {
    // Taking the smaller bound lets callers narrow the result without losing bits. For a word
    // holding 65530, Offset 10 and Max 70000, the limit is 65535 and the sum 65540 raises, with
    // both numbers in the message.
    const Int64 Limit = std::min(Max, Capacity);
    const Int64 Result = Value + Offset;
    if (Result < 0 || Result > Limit) throw EExcelException(ErrTooManyEntries, {Result, Limit});
    return Result;
}

}  // namespace

const std::string& XlsMessageText(TXlsMessageId Id) {
    // An id outside the table falls back to the internal-error text, so building an exception
    // never indexes past the array.
    if (Id < 0 || Id >= XlsMessageCount) return MessageTexts[ErrInternal];
    return MessageTexts[Id];
}

std::string XlsFormatMessage(TXlsMessageId Id, const std::vector<TVarRec>& Args) {
    const std::string& Text = XlsMessageText(Id);
    // Without arguments the text is returned as it stands, placeholders included, and Format is
    // not called.
    if (Args.empty()) return Text;
    return Format(Text, Args);
}

// ---- Record data ------------------------------------------------------------

void ThrowOutsideRecordData() {
    throw EExcelException(ErrExcelInvalid);
}

void IncWord(std::span<Byte> Data, Int64 Pos, Int64 Offset, Int64 Max) {
    // The nested calls run as read, check, write: either of the first two can raise, and SetWord
    // is reached only with a value that fits.
    SetWord(Data, Pos, static_cast<Word>(CheckedCount(GetWord(Data, Pos), Offset, Max, 0xFFFF)));
}

void IncByte(std::span<Byte> Data, Int64 Pos, Int64 Offset, Int64 Max) {
    // Indexing a span is unchecked, so the position has to be tested here; IncWord gets the same
    // test from GetWord.
    CheckRange(Data.size(), Pos, 1);
    Data[Pos] = static_cast<Byte>(CheckedCount(Data[Pos], Offset, Max, 0xFF));
}

void IncLongWord(std::span<Byte> Data, Int64 Pos, Int64 Offset) {
    // A negative Offset works through unsigned wrap-around: -1 becomes 0xFFFFFFFF, and 5 plus that
    // gives 4.
    SetLongWord(Data, Pos, GetLongWord(Data, Pos) + static_cast<std::uint32_t>(Offset));
}

void IncMax(Word& W, Int64 Offset, Int64 Max) {
    W = static_cast<Word>(CheckedCount(W, Offset, Max, 0xFFFF));
}

void IncMaxMin(Word& W, Int64 Offset, Int64 Max, Int64 Min) {
    Int64 Result = static_cast<Int64>(W) + Offset;
    if (Result > Max) Result = Max;
    // Applied after Max, so Min wins if the two bounds cross.
    if (Result < Min) Result = Min;
    // Keeps the cast from wrapping when the bounds exceed a word: 70000 is stored as 65535, not
    // 4464.
    W = static_cast<Word>(std::clamp<Int64>(Result, 0, 0xFFFF));
}

namespace {

struct TStrLayout {
    // Counts 16-bit units or single bytes depending on Wide, so it is not a byte size by itself.
    Int64 CharCount = 0;
    bool Wide = false;
    Int64 CharsPos = 0;   // where the characters start
    Int64 TotalSize = 0;  // header, characters, runs and extended block
};

// Walks the header field by field, with P moving past each one that is present. Only header bytes
// are read, so the sizes returned are those the header declares.
TStrLayout ReadStrLayout(bool Is16BitLen, std::span<const Byte> Data, Int64 Pos, bool UseExtStrLen,
                         Word ExtStrLen) {
    TStrLayout L;
    Int64 P = Pos;
    if (UseExtStrLen) {
        L.CharCount = ExtStrLen;
    } else if (Is16BitLen) {
        L.CharCount = GetWord(Data, P);
        P += 2;
    } else {
        CheckRange(Data.size(), P, 1);
        L.CharCount = Data[P];
        P += 1;
    }
    // The option byte is present even when the caller supplies the length, so this step is common
    // to all three cases.
    CheckRange(Data.size(), P, 1);
    const Byte Options = Data[P];
    P += 1;
    L.Wide = (Options & 0x01) != 0;
    Int64 Runs = 0;
    Int64 ExtSize = 0;
    // The run count comes before the extended-block size when both bits are set; swapping the two
    // tests would misread both.
    if (Options & 0x08) {
        Runs = GetWord(Data, P);
        P += 2;
    }
    if (Options & 0x04) {
        ExtSize = GetLongWord(Data, P);
        P += 4;
    }
    L.CharsPos = P;
    // Each formatting run takes 4 bytes. A string with a word count of 3, options 0x09 and 2 runs
    // has a header of 5 bytes, 6 of characters and 8 of runs, 19 in all.
    L.TotalSize = (P - Pos) + L.CharCount * (L.Wide ? 2 : 1) + 4 * Runs + ExtSize;
    return L;
}

}  // namespace

Int64 GetStrLen(bool Is16BitLen, std::span<const Byte> Data, Int64 Pos, bool UseExtStrLen,
                Word ExtStrLen) {
    return ReadStrLayout(Is16BitLen, Data, Pos, UseExtStrLen, ExtStrLen).TotalSize;
}

void GetSimpleString(bool Is16BitLen, std::span<const Byte> Data, Int64 Pos, bool UseExtStrLen,
                     Word ExtStrLen, WideString& St, Int64& StSize) {
    const TStrLayout L = ReadStrLayout(Is16BitLen, Data, Pos, UseExtStrLen, ExtStrLen);
    const Int64 CharBytes = L.CharCount * (L.Wide ? 2 : 1);
    // Must precede the loop, which reads through a raw pointer; it also rejects a false count
    // before memory is reserved for it.
    CheckRange(Data.size(), L.CharsPos, CharBytes);
    WideString Result;
    Result.resize(static_cast<std::size_t>(L.CharCount));
    const Byte* Src = Data.data() + L.CharsPos;
    for (Int64 i = 0; i < L.CharCount; ++i)
        Result[i] = L.Wide ? static_cast<char16_t>(Src[2 * i] | (Src[2 * i + 1] << 8))
                           : static_cast<char16_t>(Src[i]);
    // The outputs are set last, so St and StSize keep their old values if anything above raises.
    St = std::move(Result);
    StSize = L.TotalSize;
}

bool IsWide(const WideString& W) {
    for (char16_t C : W)
        if (C >= 256) return true;
    return false;
}

std::string WideStringToStringNoCodePage(const WideString& W) {
    std::string S(W.size(), '\0');
    // Units from 256 up lose their high byte: 0x0441 becomes 0x41. Only text for which IsWide is
    // false survives the way there and back.
    for (std::size_t i = 0; i < W.size(); ++i) S[i] = static_cast<char>(W[i] & 0xFF);
    return S;
}

WideString StringToWideStringNoCodePage(const std::string& S) {
    WideString W(S.size(), u'\0');
    // The cast to unsigned char prevents sign extension where char is signed: byte 0xE9 must
    // become 0x00E9, not 0xFFE9.
    for (std::size_t i = 0; i < S.size(); ++i) W[i] = static_cast<unsigned char>(S[i]);
    return W;
}

void CompressBestUnicode(const WideString& W, std::span<Byte> Data, Int64 Pos) {
    // The whole target range is checked before the first byte is written, so a text that does not
    // fit leaves Data untouched.
    CheckRange(Data.size(), Pos, static_cast<Int64>(W.size()));
    for (std::size_t i = 0; i < W.size(); ++i)
        Data[Pos + i] = W[i] < 256 ? static_cast<Byte>(W[i]) : static_cast<Byte>('?');
}
