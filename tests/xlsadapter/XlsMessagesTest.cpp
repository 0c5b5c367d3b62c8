/*
 * Checks the texts of the engine's errors, the bounds-checked access to numbers in record bytes,
 * and the decoding of BIFF8 strings. Most tests walk a table of cases and put the case's name or
 * text in the trace, so a failure tells which row broke. Where an error is expected, RaisedId
 * turns it into its message id, which lets raising and not raising be compared as plain values.
 * Several tests also look at the data after a refused write, because it must be left as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "XlsMessages.h"

namespace xls_messages_test {

namespace {

struct MessageCase {
    TXlsMessageId Id;
    // TVarRec lets one list mix numbers and texts, in the order in which the message uses them.
    std::vector<TVarRec> Args;
    const char* Expected;
};

// Each message with the arguments its raise sites pass, as a user reads it.
const MessageCase MessageCases[] = {
    {ErrFileIsNotXLS, {"a.xls"}, "The file \"a.xls\" is invalid"},
    {ErrExcelInvalid, {}, "Error reading Excel records. File invalid"},
    {ErrCantWrite, {}, "Error writing output file"},
    {ErrStreamNotFound, {"Book"}, "Can't open Stream \"Book\""},
    {ErrWrongExcelRecord, {0x1B8}, "Record with ID 0x1B8 is invalid"},
    {ErrBadToken, {0x3A}, "Error reading formula, Token Id: 0x3A is not supported"},
    {ErrBadFormula, {4, 2, 0x1F}, "Formula at Row 4, column 2 is not supported. Token Id: 0x1F"},
    {ErrReadingRecord, {}, "Error reading record"},
    {ErrInvalidVersion, {}, "Template file is saved with an invalid Excel version"},
    {ErrTooManyEntries, {70000, 65535},
     "Too many entries for this kind of record (70000 out of a maximum of 65535)"},
    {ErrSectionNotLoaded, {}, "A section of the workbook is not loaded"},
    {ErrInvalidContinue, {}, "Trying to add more than one CONTINUE record to the same record"},
    {ErrInvalidCF, {}, "Invalid conditional format record"},
    {ErrDuplicatedSheetName, {"シート1"}, "Sheet name already exists: シート1"},
    {ErrDupRow, {}, "Duplicated ROW record"},
    {ErrRowMissing, {12}, "Missing ROW Record for row 12"},
    {ErrBadCopyRows, {}, "Ivalid arguments to call InsertAndCopyRows"},
    {ErrInvalidSheetNo, {5, 0, 2}, "Sheet number \"5\" invalid. Must be between 0 and 2"},
    {ErrEscherNotLoaded, {}, "Escher record is not fully loaded"},
    {ErrLoadingEscher, {}, "Error loading Escher record"},
    {ErrBStroreDuplicated, {}, "Error loading Escher record. Duplicated BStore"},
    {ErrDgDuplicated, {}, "Error loading Escher record. Duplicated Dg"},
    {ErrDggDuplicated, {}, "Error loading Escher record. Duplicated Dgg"},
    {ErrsolverDuplicated, {}, "Error loading Escher record. Duplicated Solver container"},
    {ErrChangingEscher, {}, "Error processing Escher record"},
    {ErrInternal, {}, "XlsEngine: Logical Error"},
    {ErrCantCopyPictFmla, {}, "Can't copy OLE objects embedded on a sheet"},
    {ErrInvalidErrStr, {"#BAD"}, "Invalid cell error code: \"#BAD\""},
    {ErrInvalidCellValue, {"x"}, "Invalid cell value: \"x\""},
    {ErrCantWriteToFile, {"/tmp/a.xls"},
     "Can't write to file \"/tmp/a.xls\". Check it is not in use by another user"},
    {ErrShrFmlaNotFound, {}, "Can't find Shared Formula"},
    {ErrInvalidStrLenLength, {}, "StrLenLength should be 1 or 2"},
    {ErrInvalidStringRecord, {}, "Invalid String record"},
    {ErrNotImplemented, {"F00D"}, "This file has a not implemented kind of record: F00D"},
    {ErrTooManyPageBreaks, {}, "Too many manual Page breaks for this sheet"},
    {ErrInvalidRow, {-1}, "Invalid Row (-1)"},
    {ErrInvalidCol, {256}, "Invalid Column (256)"},
    {ErrXlsIndexOutBounds, {7, "Palette", 1, 56},
     "The index \"7\" of the property \"Palette\" is not in the range 1-56"},
    {ErrFileIsPasswordProtected, {}, "File is password protected"},
    {ErrHiddenSheetSelected, {}, "To save this file, you must select a visible sheet"},
    {ErrNoSheetVisible, {}, "There are not visible sheets on the file"},
    {ErrCantDeleteSheetWithMacros, {}, "Can't delete a sheet on a file containing macros"},
    {ErrNotAString, {}, "String expected"},
    {ErrUnexpectedEof, {"=1+"}, "Unexpected end of formula: \"=1+\""},
    {ErrUnexpectedChar, {"?", 3, "=1?2"}, "Unexpected char \"?\" at pos 3 on formula: \"=1?2\""},
    {ErrUnterminatedString, {"=\"a"}, "Unterminated string on formula: \"=\"a\""},
    {ErrMissingParen, {"=(1"}, "Missing closing parentheses on formula: \"=(1\""},
    {ErrFormulaTooLong, {"=1"}, "Formula too long: \"=1\""},
    {ErrUnexpectedId, {"X", "=X"}, "Unexpected Identifier: \"X\" on formula \"=X\""},
    {ErrFunctionNotFound, {"FOO", "=FOO()"}, "Function not found: \"FOO\" on formula \"=FOO()\""},
    {ErrInvalidNumberOfParams, {"SUM", 1, 0},
     "Invalid number of parameters to function \"SUM\": Expected 1 and found 0"},
    {ErrFormulaStart, {"1+1"}, "Formula must start with \"=\": \"1+1\""},
    {ErrInvalidSheet, {"Q"}, "Invalid sheet: Q"},
    {ErrArrayFormulasUnsupported, {}, "Writing array formulas is not yet supported"},
    {ErrStringStackEmpty, {}, "String Stack is empty"},
    {ErrWhiteSpaceStackEmpty, {}, "WhiteSpace Stack is empty"},
    {ErrIndexOutBounds, {3, "Picture", 0, 1},
     "The index \"3\" of the property \"Picture\" is not in the range 0-1"},
    {ErrCantFindFile, {"x"}, "Can't find the file \"x\""},
    {ErrNoOpenFile, {}, "There is no open file"},
    {ErrNoRezStrGrid, {}, "There is no RezUzevirOraz assigned to this component"},
    {ErrInvalidSheetName, {"室"}, "Invalid sheet name: \"室\""},
    {ErrInvalidNameForARange, {"1A"}, "Invalid named range: \"1A\""},
    {ErrBadName, {"N", 0x3B}, "Error in Worksheet name: \"N\". Token Id: 0x3B"},
    {ErrBadCF, {0x3B}, "Bad Conditional format. Token Id: 0x3B"},
    {ErrBadChartFormula, {0x3B}, "Error in Chart formula. Token Id: 0x3B"},
    {ErrFormulaInvalid, {"=A1+"}, "Formula can't be evaluated: \"=A1+\""},
    {ErrNeedPngImage, {}, "To insert WMF files you need to instal TPngImage"},
    {ErrUnsupportedDrawingRecord, {}, "The file has an usupported drawing record"},
};

TEST(XlsMessages, EveryMessageFormatsWithItsArguments) {
    // Ties the table's length to the number of messages: adding a message id without adding a row
    // here stops the build.
    static_assert(std::size(MessageCases) == XlsMessageCount, "a message without a case");
    for (const MessageCase& C : MessageCases) {
        SCOPED_TRACE(C.Expected);
        const EExcelException E(C.Id, C.Args);
        EXPECT_EQ(E.MessageId(), C.Id);
        EXPECT_EQ(E.Message(), C.Expected);
    }
}

// The width in a placeholder is a minimum filled with blanks, not zeros: 0x5 prints as "0x 5" in
// the token message, while 0x123 is printed whole. The record message has no width, so the same
// 0x5 prints as "0x5".
TEST(XlsMessages, WidthOfHexPlaceholdersPadsWithBlanks) {
    EXPECT_EQ(EExcelException(ErrBadToken, {0x5}).Message(), "Error reading formula, Token Id: 0x 5 is not supported");
    EXPECT_EQ(EExcelException(ErrBadFormula, {1, 2, 0x123}).Message(),
              "Formula at Row 1, column 2 is not supported. Token Id: 0x123");
    EXPECT_EQ(EExcelException(ErrWrongExcelRecord, {0x5}).Message(), "Record with ID 0x5 is invalid");
}

TEST(XlsMessages, EngineErrorsAreCaughtAsTheBaseException) {
    try {
        throw EExcelException(ErrRowMissing, {3});
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), "Missing ROW Record for row 3");
        // Asserting on the pointer cast first ends the test cleanly if the type is wrong; the
        // reference cast on the next line would throw instead.
        ASSERT_NE(dynamic_cast<const EExcelException*>(&E), nullptr);
        EXPECT_EQ(dynamic_cast<const EExcelException&>(E).MessageId(), ErrRowMissing);
    }
}

// ---- Record data ----------------------------------------------------------------

template <class F>
TXlsMessageId RaisedId(F Fn) {
    // Only engine errors are turned into an id; another exception type passes through and fails
    // the calling test.
    try {
        Fn();
    } catch (const EExcelException& E) {
        return E.MessageId();
    }
    // XlsMessageCount is no message's id, so it can stand for "nothing was raised".
    return XlsMessageCount;
}

TEST(RecordData, WordsAreLittleEndianAndStayInsideTheData) {
    // Five bytes, so the last valid position is 3 for a word and 1 for a long word; the writes
    // below use exactly those. The low byte comes first: 0x34, 0x12 reads as 0x1234.
    std::vector<Byte> D = {0x34, 0x12, 0x78, 0x56, 0xFF};
    EXPECT_EQ(GetWord(D, 0), 0x1234);
    EXPECT_EQ(GetLongWord(D, 0), 0x56781234u);
    SetWord(D, 3, 0xBEEF);
    EXPECT_EQ(D[3], 0xEF);
    EXPECT_EQ(D[4], 0xBE);
    SetLongWord(D, 1, 0xA1B2C3D4);
    EXPECT_EQ(GetLongWord(D, 1), 0xA1B2C3D4u);

    // A word at 4 would need byte 5, and so would a long word at 2, but the data ends at byte 4. A
    // negative position must be refused as well.
    EXPECT_EQ(RaisedId([&] { GetWord(D, 4); }), ErrExcelInvalid);
    EXPECT_EQ(RaisedId([&] { GetLongWord(D, 2); }), ErrExcelInvalid);
    EXPECT_EQ(RaisedId([&] { GetWord(D, -1); }), ErrExcelInvalid);
    EXPECT_EQ(RaisedId([&] { SetLongWord(D, 2, 1); }), ErrExcelInvalid);
}

// One addition to a 16-bit counter: Start plus Offset either fits and becomes Result, or raises
// and leaves Result equal to Start.
struct CounterCase {
    const char* Name;
    Word Start;
    // Offset and maximum are 64-bit so that a case can go beyond what the counter holds.
    Int64 Offset;
    Int64 Max;
    bool Raises;
    Word Result;  // the stored value afterwards
};

// Both limits are inclusive: 10+5 reaches 15 and passes, 10+6 raises, 3-3 gives 0 and passes, 3-4
// raises. 0xFFFF+1 is within its maximum of 0x10000 but doesn't fit in 16 bits, so it raises too.
// The offset of 2^40 would vanish if the sum were cut to 32 bits, leaving 1 and no error.
const CounterCase WordCounterCases[] = {
    {"up to exactly the maximum", 10, 5, 15, false, 15},
    {"one past the maximum", 10, 6, 15, true, 10},
    {"below zero", 3, -4, 100, true, 3},
    {"down to zero", 3, -3, 100, false, 0},
    {"beyond what the word holds", 0xFFFF, 1, 0x10000, true, 0xFFFF},
    {"huge offset", 1, Int64(1) << 40, 65535, true, 1},
};

// Runs each case twice, through IncWord on record bytes and through IncMax on a plain variable,
// since both must follow the same rules.
TEST(RecordData, BoundedCountersLeaveDataUnchangedOnOverflow) {
    for (const CounterCase& C : WordCounterCases) {
        SCOPED_TRACE(C.Name);
        // The counter sits at bytes 1 and 2; 0xAA and 0xBB around it reveal a write that strays
        // outside the word.
        std::vector<Byte> D = {0xAA, 0, 0, 0xBB};
        SetWord(D, 1, C.Start);
        const TXlsMessageId Id = RaisedId([&] { IncWord(D, 1, C.Offset, C.Max); });
        EXPECT_EQ(Id, C.Raises ? ErrTooManyEntries : XlsMessageCount);
        EXPECT_EQ(GetWord(D, 1), C.Result);
        EXPECT_EQ(D[0], 0xAA);
        EXPECT_EQ(D[3], 0xBB);

        Word W = C.Start;
        EXPECT_EQ(RaisedId([&] { IncMax(W, C.Offset, C.Max); }) == ErrTooManyEntries, C.Raises);
        EXPECT_EQ(W, C.Result);
    }
}

TEST(RecordData, CounterOverflowMessageNamesResultAndMaximum) {
    std::vector<Byte> D = {250};
    try {
        // 250+10 is 260, over the maximum of 255. The message must name the sum that was refused,
        // not the value still stored.
        IncByte(D, 0, 10, 255);
        FAIL();
    } catch (const EExcelException& E) {
        EXPECT_EQ(E.Message(), "Too many entries for this kind of record (260 out of a maximum of 255)");
    }
    EXPECT_EQ(D[0], 250);
    // The refused call left 250 in place, so adding 5 lands exactly on the maximum, which is
    // allowed.
    IncByte(D, 0, 5, 255);
    EXPECT_EQ(D[0], 255);
}

// The upper limit is passed before the lower one. 10+100 is cut to 50, 50-100 is raised to 5, and
// 5+3 stays inside the range as 8. Each step starts from the result of the one before, so their
// order matters.
TEST(RecordData, IncMaxMinClampsInsteadOfRaising) {
    Word W = 10;
    IncMaxMin(W, 100, 50, 5);
    EXPECT_EQ(W, 50);
    IncMaxMin(W, -100, 50, 5);
    EXPECT_EQ(W, 5);
    IncMaxMin(W, 3, 50, 5);
    EXPECT_EQ(W, 8);
}

// Unlike the bounded counters, this one has no maximum and wraps: 0xFFFFFFF0+0x20 leaves 0x10, and
// 0x10-0x11 leaves 0xFFFFFFFF.
TEST(RecordData, IncLongWordWrapsAt32Bits) {
    std::vector<Byte> D(4);
    SetLongWord(D, 0, 0xFFFFFFF0u);
    IncLongWord(D, 0, 0x20);
    EXPECT_EQ(GetLongWord(D, 0), 0x10u);
    IncLongWord(D, 0, -0x11);
    EXPECT_EQ(GetLongWord(D, 0), 0xFFFFFFFFu);
}

// ---- BIFF8 strings -------------------------------------------------------------------

struct StringCase {
    const char* Name;
    std::vector<Byte> Data;  // string at position 1 (byte 0 is padding)
    // Chooses a length prefix of two bytes instead of one.
    bool Is16BitLen;
    // When set, the data has no length prefix and the character count comes from Given.
    bool UseGiven;
    Word Given;
    std::u16string Text;
    // Bytes taken by the whole string: prefix, options byte, characters and any runs or extended
    // block, but not the padding or what follows.
    Int64 Size;
};

// After the length comes an options byte: 0x01 means two bytes per character, 0x08 adds a 2-byte
// run count and 0x04 a 4-byte block size, both ahead of the characters. The runs, 4 bytes each,
// and the block follow the text. For the rich case that is 1+1+2 bytes of header, 1 character and
// 2 runs of 4, 13 in all.
const StringCase StringCases[] = {
    {"compressed, byte count", {0, 3, 0x00, 'a', 'b', 'c', 9}, false, false, 0, u"abc", 5},
    {"compressed, word count", {0, 2, 0, 0x00, 'h', 'i'}, true, false, 0, u"hi", 5},
    {"wide", {0, 2, 0x01, 0x42, 0x30, 0x44, 0x30}, false, false, 0, u"\u3042\u3044", 6},
    {"given count", {0, 0x00, 'x', 'y', 'z'}, false, true, 2, u"xy", 3},
    {"rich runs skipped", {0, 1, 0x08, 2, 0, 'R', 1, 0, 1, 0, 2, 0, 2, 0}, false, false, 0, u"R", 4 + 1 + 8},
    {"extended block skipped", {0, 1, 0x04, 3, 0, 0, 0, 'E', 7, 7, 7}, false, false, 0, u"E", 6 + 1 + 3},
    {"8-bit above 127 keeps the byte value", {0, 1, 0x00, 0xE9}, false, false, 0, u"\u00E9", 3},
};

// GetStrLen and GetSimpleString must agree on the size, as a caller uses it to step to whatever
// follows the string.
TEST(BiffStrings, SizeAndTextOfEachLayout) {
    for (const StringCase& C : StringCases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(GetStrLen(C.Is16BitLen, C.Data, 1, C.UseGiven, C.Given), C.Size);
        WideString S;
        Int64 Size = 0;
        GetSimpleString(C.Is16BitLen, C.Data, 1, C.UseGiven, C.Given, S, Size);
        EXPECT_EQ(S, C.Text);
        EXPECT_EQ(Size, C.Size);
    }
}

TEST(BiffStrings, TruncatedStringRaisesInsteadOfReadingPastTheData) {
    // The 200 characters would take 400 bytes, but only two follow the options byte.
    const std::vector<Byte> Short = {200, 0x01, 'a', 0};  // 200 wide characters announced
    WideString S;
    Int64 Size = 0;
    EXPECT_EQ(RaisedId([&] { GetSimpleString(false, Short, 0, false, 0, S, Size); }), ErrExcelInvalid);
    // A length with no options byte after it must raise even when only the size is asked for.
    const std::vector<Byte> NoOptions = {5};
    EXPECT_EQ(RaisedId([&] { GetStrLen(false, NoOptions, 0, false, 0); }), ErrExcelInvalid);
}

TEST(BiffStrings, EightBitConversionsWithoutCodePage) {
    // One character below 0x80, the highest that fits in a byte, and the first that doesn't; only
    // the last makes the string wide.
    const WideString W = u"A\u00FF\u0100";
    EXPECT_TRUE(IsWide(W));
    EXPECT_FALSE(IsWide(u"A\u00FF"));
    // Each character keeps just its low byte, so U+0100 becomes a zero byte. The explicit length
    // of 3 is needed because a plain literal would end at that zero.
    EXPECT_EQ(WideStringToStringNoCodePage(W), std::string("A\xFF\x00", 3));
    EXPECT_EQ(StringToWideStringNoCodePage("a\xE9"), u"a\u00E9");

    std::vector<Byte> D(5, 0xEE);
    CompressBestUnicode(W, D, 1);
    // Here a character that doesn't fit becomes '?' instead of losing its high byte. The 0xEE on
    // either side shows that just bytes 1 to 3 were written.
    EXPECT_EQ(D, (std::vector<Byte>{0xEE, 'A', 0xFF, '?', 0xEE}));
    // Three characters from position 3 would need byte 5, one past the end of the data.
    EXPECT_EQ(RaisedId([&] { CompressBestUnicode(W, D, 3); }), ErrExcelInvalid);
}

}  // namespace

}  // namespace xls_messages_test
