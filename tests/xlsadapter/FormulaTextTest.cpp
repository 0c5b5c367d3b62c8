// Formula text to tokens and back: the parser's tokens for the texts users
// write, the writer's text for tokens files hold, their errors, and the
// round trip text -> tokens -> text -> the same tokens.
#include <gtest/gtest.h>

#include <random>

#include "FormulaSupport.h"
#include "XlsFormulaMessages.h"

namespace formula_text_test {

using namespace formula_test;

namespace {

// One text and its tokens as hex bytes. The parser test reads the fields as named; the writer test
// puts the hex in Text and the expected formula in Tokens.
struct TokenCase {
    const char* Text;
    const char* Tokens;
};

}  // namespace

TEST(FormulaParser, TextGivesTheseTokens)
{
    TFormulaBook book;
    // Tokens come in postfix order: "=1+2*3" pushes 1, 2 and 3 (1E plus a little-endian word),
    // then multiplies (05) before it adds (03). In a reference the top bits of the column word
    // mark what is relative, 0x80 the row and 0x40 the column: A1 ends in C0, $A1 in 80, $A$1 in
    // 00. The first byte carries the class, 44 for A1 as a value and 24 where a reference is
    // taken.
    const TokenCase cases[] = {
        {"=1+2*3", "1E 01 00 1E 02 00 1E 03 00 05 03"},
        {"=2^3^2", "1E 02 00 1E 03 00 07 1E 02 00 07"},  // (2^3)^2
        {"=-2^2", "1E 02 00 13 1E 02 00 07"},            // the sign binds first
        {"=-+A1", "44 00 00 00 C0 12 13"},               // -(+A1)
        {"=1%", "1E 01 00 14"},
        {"=50%*2", "1E 32 00 14 1E 02 00 05"},
        {"=1<>2", "1E 01 00 1E 02 00 0E"},
        {"=1<=2", "1E 01 00 1E 02 00 0A"},
        {"=1>=2", "1E 01 00 1E 02 00 0C"},
        {"=1<2", "1E 01 00 1E 02 00 09"},
        {"=A1&\"x\"", "44 00 00 00 C0 17 01 00 78 08"},
        // Operand classes: a cell formula wants a value; SUM takes references.
        {"=A1", "44 00 00 00 C0"},
        {"=$A$1", "44 00 00 00 00"},
        {"=$A1", "44 00 00 00 80"},
        {"=SUM(A1:B2)", "25 00 00 01 00 00 C0 01 C0 42 01 04 00"},
        {"=IF(A1,1)", "44 00 00 00 C0 1E 01 00 42 02 01 00"},
        {"=PI()", "41 13 00"},
        {"=ROUND(A1,2)", "44 00 00 00 C0 1E 02 00 41 1B 00"},
        {"=SUM(1,,2)", "1E 01 00 16 1E 02 00 42 03 04 00"},
        {"=SUM(,1)", "16 1E 01 00 42 02 04 00"},
        {"=SUM(1,)", "1E 01 00 16 42 02 04 00"},
        {"=SUM(A1,B1)", "24 00 00 00 C0 24 00 00 01 C0 42 02 04 00"},
        {"=SUM((A1,B1))", "24 00 00 00 C0 24 00 00 01 C0 10 15 42 01 04 00"},
        // Blanks stay as Attr space tokens.
        {"= A1", "19 40 00 01 44 00 00 00 C0"},
        {"=1 +2", "1E 01 00 1E 02 00 19 40 00 01 03"},
        {"= (A1 )", "44 00 00 00 C0 19 40 04 01 19 40 02 01 15"},
        {"=SUM( 1 , 2 )", "19 40 00 01 1E 01 00 19 40 00 01 1E 02 00 19 40 04 01 42 02 04 00"},
        {"=PI( )", "19 40 04 01 41 13 00"},
        // Numbers.
        {"=65535", "1E FF FF"},
        {"=65536", "1F 00 00 00 00 00 00 F0 40"},
        {"=1.5", "1F 00 00 00 00 00 00 F8 3F"},
        {"=1E3", "1E E8 03"},
        // Literals in any letter case.
        {"=TRUE", "1D 01"},
        {"=false", "1D 00"},
        {"=#N/A", "1C 2A"},
        {"=#n/a", "1C 2A"},
        {"=#DIV/0!", "1C 07"},
        {"=\"a\"\"b\"", "17 03 00 61 22 62"},
        {"=\"機\"", "17 01 01 5F 6A"},
        // References at the sheet's edges and the column form.
        {"=IV65536", "44 FF FF FF C0"},
        {"=A:D", "45 00 00 FF FF 00 C0 03 C0"},
        {"=$A:$D", "45 00 00 FF FF 00 80 03 80"},
        {"=SUM(A:A)", "25 00 00 FF FF 00 C0 00 C0 42 01 04 00"},
        // The row form of whole rows, also after a sheet name.
        {"=12:12", "45 0B 00 0B 00 00 C0 FF C0"},
        {"=$3:$5", "45 02 00 04 00 00 40 FF 40"},
        {"=SUM(12:12)", "25 0B 00 0B 00 00 C0 FF C0 42 01 04 00"},
        {"=SUM(Sheet2!2:3)", "3B 00 00 01 00 02 00 00 C0 FF C0 42 01 04 00"},
        {"=SUM(Sheet2!B:B)", "3B 00 00 00 00 FF FF 01 C0 01 C0 42 01 04 00"},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // The expected hex goes through Hex and ToHex as well, so spacing in the table cannot
        // cause a mismatch.
        EXPECT_EQ(ToHex(ParseTokens(c.Text, &book.Cells())), ToHex(Hex(c.Tokens)));
    }
}

TEST(FormulaParser, BadTextsRaiseTheirMessages)
{
    TFormulaBook book;
    struct Case {
        std::string Text;
        std::string Message;
    };
    // "=1" and 511 times "+1" make 2 + 1022 = 1024 characters, one more than the parser takes.
    std::string long1024 = "=1";
    for (int i = 0; i < 511; i++) long1024 += "+1";
    // Positions in the messages count from 1 and include the "=", so the ")" of "=1)" is at 3.
    // Unquoted names are reported in upper case (SHEET9), quoted ones as typed (No such).
    const Case cases[] = {
        {"1+1", "Formula must start with \"=\": \"1+1\""},
        {"=", "Unexpected end of formula: \"=\""},
        {"=ABS()", "Invalid number of parameters to function \"ABS\": Expected 1 and found 0"},
        {"=ROUND(1)", "Invalid number of parameters to function \"ROUND\": Expected 2 and found 1"},
        {"=)", "XlsEngine: Logical Error"},
        {"=*2", "XlsEngine: Logical Error"},
        {"=1)", "Unexpected char \")\" at pos 3 on formula: \"=1)\""},
        {"=A1 ", "Unexpected char \" \" at pos 4 on formula: \"=A1 \""},
        {"=A1 B1", "Unexpected char \" \" at pos 4 on formula: \"=A1 B1\""},  // no intersection
        {"=IW1", "Unexpected Identifier: \"IW1\" on formula \"=IW1\""},
        {"=A65537", "Unexpected Identifier: \"A65537\" on formula \"=A65537\""},
        {"=FOO(1)", "Function not found: \"FOO\" on formula \"=FOO(1)\""},
        {"=NotAFunction53()", "Function not found: \"NOTAFUNCTION53\" on formula \"=NotAFunction53()\""},
        {"=\"abc", "Unterminated string on formula: \"=\"abc\""},
        {"=(1", "Missing closing parentheses on formula: \"=(1\""},
        {"=SUM(1,", "Unexpected end of formula: \"=SUM(1,\""},
        {"=SUM(1", "Unexpected end of formula: \"=SUM(1\""},
        {"={1,2}", "Writing array formulas is not yet supported"},
        {"=#FOO", "Unexpected Identifier: \"#FOO\" on formula \"=#FOO\""},
        {"=#NAME", "Unexpected Identifier: \"#NAME\" on formula \"=#NAME\""},
        {"=Sheet9!A1", "Invalid sheet: SHEET9"},
        {"='No such'!A1", "Invalid sheet: No such"},
        {"=Sheet1!A0", "Unexpected Identifier: \"0, 1\" on formula \"=Sheet1!A0\""},
        {"=A1:ZZ1", "Unexpected char \":\" at pos 8 on formula: \"=A1:ZZ1\""},
        {"=機材", "Unexpected char \"機\" at pos 2 on formula: \"=機材\""},
        {"=SUM機(1)", "Unexpected char \"機\" at pos 5 on formula: \"=SUM機(1)\""},
        {"=\"" + std::string(256, 'a') + "\"", "Invalid String record"},
        {"=1E400", "'1E400' is not a valid floating point value"},
        {"=1.2.3", "'1.2.3' is not a valid floating point value"},
        {"=1E+", "'1E+' is not a valid floating point value"},
        {long1024, "Formula too long: \"" + long1024 + "\""},
        {"=A1=>B1", "Formula can't be evaluated: \"=A1=>B1\""},
        // ":" joins references only.
        {"=SUM(1.5:2)", "Unexpected char \":\" at pos 9 on formula: \"=SUM(1.5:2)\""},
        {"=A1:\"x\"", "Unexpected char \":\" at pos 5 on formula: \"=A1:\"x\"\""},
        {"=(1):A1", "Unexpected char \":\" at pos 5 on formula: \"=(1):A1\""},
        {"=TRUE:A1", "Unexpected Identifier: \"TRUE:A1\" on formula \"=TRUE:A1\""},
        {"=SUM(3:A1)", "Unexpected char \":\" at pos 7 on formula: \"=SUM(3:A1)\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Raised([&] { ParseTokens(c.Text, &book.Cells()); }), c.Message);
    }
    // 1,023 units is the longest formula.
    const std::string long1023 = long1024.substr(0, 1022) + "1";
    // Cutting long1024 to 1022 characters leaves it ending in a complete "+1"; the added "1" turns
    // that into 11, so the text is still a valid formula, now of 1023.
    EXPECT_EQ(Raised([&] { ParseTokens(long1023, &book.Cells()); }), "");
    // 255 characters is the longest string literal; the table above has the refusal at 256.
    EXPECT_EQ(Raised([&] { ParseTokens("=\"" + std::string(255, 'a') + "\"", &book.Cells()); }), "");
}

TEST(FormulaParser, SheetReferencesShareTheirExternSheetEntries)
{
    TFormulaBook book({"Sheet1", "Sheet2", "Sheet3", "機材選定表", "It's 1"});
    TReferences& refs = book.Book().Globals().References();
    // A new book has no SUPBOOK, so whatever is counted below was made by parsing.
    EXPECT_EQ(refs.SupBookCount(), 0);
    TCellList& cells = book.Cells();

    EXPECT_EQ(ToHex(ParseTokens("=Sheet2!A1", &cells)), "5A 00 00 00 00 00 C0");
    // Same entry 0 as the line before although the name is in lower case; only the cell part
    // differs, with row 1, column 1 and no relative bits.
    EXPECT_EQ(ToHex(ParseTokens("=sheet2!$B$2", &cells)), "5A 00 00 01 00 01 00");
    // The first 3D reference made the local SUPBOOK with the sheet count.
    ASSERT_EQ(refs.SupBookCount(), 1);
    EXPECT_TRUE(refs.SupBook(0)->IsLocal());
    EXPECT_EQ(refs.SupBook(0)->SheetCount(), 5);
    EXPECT_EQ(refs.ExternRefCount(), 1);

    // A span of sheets is an entry of its own, so this gets index 1 even though Sheet2 lies inside
    // the span.
    EXPECT_EQ(ToHex(ParseTokens("=SUM(Sheet1:Sheet3!A1)", &cells)), "3A 01 00 00 00 00 C0 42 01 04 00");
    EXPECT_EQ(refs.ExternRefCount(), 2);
    // Sheets count from 0 here: Sheet1 to Sheet3 is 0 to 2.
    EXPECT_EQ(refs.ExternRef(1).FirstSheet, 0);
    EXPECT_EQ(refs.ExternRef(1).LastSheet, 2);
    // The doubled apostrophe stands for one inside the quoted name, so this finds the sheet It's
    // 1.
    EXPECT_EQ(ToHex(ParseTokens("='It''s 1'!A1:B2", &cells)), "5B 02 00 00 00 01 00 00 C0 01 C0");
    // Unquoted Japanese sheet names, found in any letter case of the rest.
    EXPECT_EQ(ToHex(ParseTokens("=機材選定表!H64", &cells)), "5A 03 00 3F 00 07 C0");
    // One entry each for Sheet2, Sheet1:Sheet3, It's 1 and the Japanese name; the repeated sheet2
    // added none.
    EXPECT_EQ(refs.ExternRefCount(), 4);

    const TCellList& view = cells;
    // The argument is the index of the extern sheet entry, not of the sheet: entry 0 is Sheet2.
    // Names come back quoted whether or not the formula had quotes, with inner apostrophes
    // doubled.
    EXPECT_EQ(Utf16ToUtf8(view.GetSheetName(0)), "'Sheet2'!");
    EXPECT_EQ(Utf16ToUtf8(view.GetSheetName(1)), "'Sheet1:Sheet3'!");
    EXPECT_EQ(Utf16ToUtf8(view.GetSheetName(2)), "'It''s 1'!");
    EXPECT_EQ(WriteTokens(Hex("5A 03 00 3F 00 07 C0"), &cells), "='機材選定表'!H64");
    EXPECT_EQ(Raised([&] { view.GetSheetName(4); }),
              "The index \"4\" of the property \"Sheet Reference\" is not in the range 0-4");
}

TEST(FormulaParser, SheetQualifiedModeStoresAbsolute3dReferences)
{
    TFormulaBook book;
    // All three spellings must give the same bytes: the sheet passed to the parser is added to a
    // plain reference, and the relative bits are dropped whatever "$" signs the text has.
    for (const char* text : {"=A1", "=$A$1", "=A$1"}) {
        TParseString parser(Utf8ToUtf16(text), &book.Cells(), true, u"Sheet2", fmRef);
        parser.Parse();
        EXPECT_EQ(ToHex(parser.Tokens()), "3A 00 00 00 00 00 00") << text;
    }
    TParseString area(u"=A1:B2", &book.Cells(), true, u"Sheet2", fmRef);
    area.Parse();
    // Entry 0 again, then rows 0 to 1 and columns 0 to 1, all absolute.
    EXPECT_EQ(ToHex(area.Tokens()), "3B 00 00 00 00 01 00 00 00 01 00");
    // TotalSize includes the length word that CopyToPtr writes first: 0B 00 for the 11 token
    // bytes, 13 bytes in all.
    Bytes copied(area.TotalSize());
    area.CopyToPtr(copied.data(), 0);
    EXPECT_EQ(ToHex(copied), "0B 00 3B 00 00 00 00 01 00 00 00 01 00");
}

TEST(FormulaWriter, TokensGiveThisText)
{
    TFormulaBook book;
    // Here the hex comes first and the expected text second. Space tokens are 19 40, a kind and a
    // count: kind 00 goes before the next operand or operator, 02 and 04 before the opening and
    // closing parenthesis, and 05 gives line breaks before the closing one. The Choose table 19 04
    // 01 00 is followed by count + 1 = 2 words, 8 bytes in all, and adds no text.
    const TokenCase cases[] = {
        {"24 00 00 00 C0 1E 02 00 05", "=A1*2"},
        {"24 00 00 00 00 1E 02 00 05", "=$A$1*2"},
        {"24 00 00 00 C0 24 00 00 01 C0 19 40 00 02 03", "=A1  +B1"},
        {"24 00 00 00 C0 19 40 04 01 19 40 02 01 15", "= (A1 )"},
        {"24 00 00 00 C0 19 40 05 02 15", "=(A1\r\r)"},
        {"25 00 00 FF FF 00 C0 03 C0", "=A:D"},
        {"25 00 00 FE FF 00 C0 03 C0", "=A1:D65535"},
        {"25 00 00 FF FF 00 40 03 40", "=A$1:D$65536"},  // only relative rows take the column form
        {"25 00 00 02 00 00 C0 FF C0", "=1:3"},
        {"25 00 00 02 00 00 80 FF 80", "=$A1:$IV3"},  // only relative columns take the row form
        {"25 02 00 02 00 00 40 FF 40", "=$3:$3"},
        {"1E 01 00 1E 02 00 1E 03 00 42 03 04 00", "=SUM(1,2,3)"},
        {"41 13 00", "=PI()"},
        {"1E 01 00 19 10 00 00", "=SUM(1)"},
        {"1E 02 00 19 04 01 00 04 00 08 00", "=2"},  // a Choose jump table passes over
        {"17 03 00 61 22 62", "=\"a\"\"b\""},
        {"17 02 01 5F 6A 9A 5B", "=\"機定\""},
        {"1C 2A", "=#N/A"},
        {"1C 05", "=#XLSENGINE_UNKNOWN"},
        {"1D 01", "=TRUE"},
        {"2A 00 00 00 00", "=#REF!"},
        {"3D 00 00 00 00 00 00 00 00 00 00", "=#REF!"},
        {"1E 05 00 1A 1B 13", "=-5"},
        {"1E 01 00 16 1E 02 00 42 03 04 00", "=SUM(1,,2)"},
        {"1F 00 00 00 00 00 00 F0 40", "=65536"},
        {"1F 9A 99 99 99 99 99 B9 3F", "=0.1"},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string text;
        // Catching the exception here turns it into a failed check for this row, so the remaining
        // rows still run.
        EXPECT_EQ(Raised([&] { text = WriteTokens(Hex(c.Text), &book.Cells()); }), "");
        EXPECT_EQ(text, c.Tokens);
    }
}

TEST(FormulaWriter, ArrayConstantsFromTheExtraData)
{
    // {1,2;"a",TRUE}: 2 columns, 2 rows.
    const Bytes extra = Hex("01 01 00 01 00 00 00 00 00 00 F0 3F 01 00 00 00 00 00 00 00 40 "
                            "02 01 00 00 61 04 01 00 00 00 00 00 00 00");
    // The extra data starts with columns less one (01) and rows less one (01 00), then holds the
    // values row by row. Each starts with a type byte: 01 and an eight-byte number, 02 and a
    // string with its length, 04 and a boolean padded to eight bytes.
    EXPECT_EQ(WriteTokens(Hex("60 00 00 00 00 00 00 00"), nullptr, extra), "={1,2;\"a\",TRUE}");
    // A value of an unlisted type names its type byte; data cut short names the token.
    const Bytes badType = Hex("00 00 00 07 00 00 00 00 00 00 00 00");
    // The one value has type 07. Ids below 0x10 are padded with a blank in the message, hence "0x
    // 7".
    EXPECT_EQ(Raised([&] { WriteTokens(Hex("60 00 00 00 00 00 00 00"), nullptr, badType); }),
              "Error reading formula, Token Id: 0x 7 is not supported");
    // Type 01 needs eight bytes for its number and only one is left. The message names the array
    // token 0x60 and not the type, because the type itself is known.
    EXPECT_EQ(Raised([&] { WriteTokens(Hex("60 00 00 00 00 00 00 00"), nullptr, Hex("00 00 00 01 00")); }),
              "Error reading formula, Token Id: 0x60 is not supported");
    // A MemArea list is passed over; one that runs past the data is refused.
    EXPECT_EQ(WriteTokens(Hex("26 00 00 00 00 05 00 24 00 00 00 C0"), nullptr,
                          Hex("01 00 00 00 00 00 00 00 00 00")),
              "=A1");
    // The count 03 00 promises three ranges, but the data ends right after it.
    EXPECT_EQ(Raised([&] { WriteTokens(Hex("26 00 00 00 00 05 00 24 00 00 00 C0"), nullptr, Hex("03 00")); }),
              "Error reading formula, Token Id: 0x26 is not supported");
}

TEST(FormulaWriter, MalformedTokensRaiseCleanly)
{
    TFormulaBook book;
    struct Case {
        const char* Tokens;
        const char* Message;
    };
    // Operators and functions take their operands from a stack of texts: "03" finds it empty, SUM
    // with a count of 2 finds only one text, and two numbers without an operator leave one too
    // many. Function 90 01 is 400, past the last index 367. Name indexes count from 1 in the
    // token, so 5 is reported as 4, and with no names in the book the range reads 0 to -1.
    const Case cases[] = {
        {"", "String Stack is empty"},
        {"03", "String Stack is empty"},
        {"1E 01 00 1E 02 00", "XlsEngine: Logical Error"},  // two texts left: no single formula
        {"18 00", "Error reading formula, Token Id: 0x18 is not supported"},
        {"00", "Error reading formula, Token Id: 0x 0 is not supported"},
        {"31 00 00", "Error reading formula, Token Id: 0x31 is not supported"},
        {"8F", "Error reading formula, Token Id: 0x8F is not supported"},
        {"17 0A 00 61 62", "Error reading formula, Token Id: 0x17 is not supported"},
        {"19 04 FF FF", "Error reading formula, Token Id: 0x19 is not supported"},
        {"24 00 00", "Error reading formula, Token Id: 0x24 is not supported"},
        {"1E 01 00 42 01 90 01", "The index \"400\" of the property \"Function name\" is not in the range 0-367"},
        {"41 90 01", "The index \"400\" of the property \"Function name\" is not in the range 0-367"},
        {"3A 07 00 00 00 00 C0", "The index \"7\" of the property \"Sheet Reference\" is not in the range 0-0"},
        {"23 05 00 00 00", "The index \"4\" of the property \"Name Index\" is not in the range 0--1"},
        {"1E 01 00 42 02 04 00", "String Stack is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tokens);
        EXPECT_EQ(Raised([&] { WriteTokens(Hex(c.Tokens), &book.Cells()); }), c.Message);
    }
    // A count beyond the data, and an offset outside it.
    const Bytes cut = Hex("09 00 1E 01 00");
    // The word 09 00 claims nine token bytes, but only three follow at offset 2. The length fails
    // before a token is read, which is why the message has id 0.
    EXPECT_EQ(Raised([&] { RPNToString(cut, 2, nullptr); }), "Error reading formula, Token Id: 0x 0 is not supported");
    EXPECT_EQ(Raised([&] { RPNToString(cut, 40, nullptr); }), "Error reading formula, Token Id: 0x 0 is not supported");
}

TEST(FormulaWriter, AddInFunctionTakesItsNameFromTheFirstArgument)
{
    TFormulaBook book;
    // A NAME record "MYFN": name length 4 at offset 3, 8-bit characters from 15.
    Bytes name(15, 0);
    // Only the length is filled in the 15-byte header; the characters are appended after it, at
    // offset 15.
    name[3] = 4;
    for (char c : std::string("MYFN")) name.push_back(static_cast<Byte>(c));
    book.Book().Globals().Names().Add(std::make_unique<TBaseRecord>(0x0018, name));
    // Function 22 with index FF 00 counts the name among its 3 arguments, so the name goes in
    // front and two remain in the parentheses. Name 01 00 is the record just added, as tokens
    // count names from 1.
    EXPECT_EQ(WriteTokens(Hex("23 01 00 00 00 1E 01 00 1E 02 00 22 03 FF 00"), &book.Cells()), "=MYFN(1,2)");
    EXPECT_EQ(WriteTokens(Hex("23 01 00 00 00"), &book.Cells()), "=MYFN");
}

TEST(FormulaText, FloatConversionsIgnoreTheLocale)
{
    // FormatSettings() is shared by the whole program, so it is put back at the end. The checks in
    // between are EXPECTs, which let the test go on to that line after a failure.
    const TFormatSettings saved = FormatSettings();
    for (char decimal : {'.', ','}) {
        SCOPED_TRACE(decimal);
        FormatSettings().DecimalSeparator = decimal;
        // The two separators are kept different, so that with a decimal comma the point becomes
        // the thousands separator, the case most likely to upset "0.5".
        FormatSettings().ThousandSeparator = decimal == ',' ? '.' : ',';
        EXPECT_EQ(FmFloatToStr(0.5), "0.5");
        EXPECT_EQ(FmFloatToStr(1E20), "1E20");
        EXPECT_EQ(FmFloatToStr(0.00001), "0.00001");
        // The switch to an exponent for small numbers lies between 0.00001, still written out, and
        // this one.
        EXPECT_EQ(FmFloatToStr(1E-6), "1E-6");
        EXPECT_EQ(FmFloatToStr(-1234.5), "-1234.5");
        EXPECT_EQ(FmFloatToStr(123456789012345.0), "123456789012345");
        EXPECT_EQ(FmStrToFloat("1.5"), 1.5L);
        // Compared with the double 0.002 widened, so the result must be rounded to double, the
        // precision a number token stores, and not keep further long double digits.
        EXPECT_EQ(FmStrToFloat("2E-3"), static_cast<long double>(0.002));
        // The whole text has to be a plain number with a decimal point: separators, an unfinished
        // exponent, trailing letters and the inf, nan and hex forms that C library conversions
        // take are all refused.
        for (const char* bad : {"1,5", "1,000", "", "1e", "inf", "nan", "0x10", "1.5x"})
            EXPECT_THROW(FmStrToFloat(bad), EConvertError) << bad;
        TFormulaBook book;
        EXPECT_EQ(WriteTokens(ParseTokens("=1.25*2", &book.Cells()), &book.Cells()), "=1.25*2");
    }
    FormatSettings() = saved;
}

TEST(FormulaText, FunctionTable)
{
    const auto& table = FuncNameArray();
    // An ASSERT, because the lines below index the table directly.
    ASSERT_EQ(table.size(), 368u);
    Integer real = 0;
    for (Integer i = 0; i < FuncNameCount; i++) {
        // Tokens store a function's number and the table is indexed with it, so an entry inserted
        // or removed in the middle would rename the functions after it.
        EXPECT_EQ(table[i].Index, i);
        EXPECT_LE(table[i].MaxArgCount, 30);
        // Entries with "?" for their parameters only hold a place to keep the numbering: 368 - 247
        // = 121 of them.
        if (table[i].ParamType != u"?") real++;
    }
    EXPECT_EQ(real, 247);
    EXPECT_EQ(table[53].Name, u"NotAFunction53");
    // A placeholder has a name in the table but must not be found by it, in either letter case, so
    // that such a text ends in "Function not found".
    EXPECT_EQ(FindFunction(u"NotAFunction53"), -1);
    EXPECT_EQ(FindFunction(u"NOTAFUNCTION53"), -1);
    EXPECT_EQ(FindFunction(u"VLOOKUP"), 102);
    EXPECT_EQ(FindFunction(u"ERROR.TYPE"), 261);
    EXPECT_EQ(FindFunction(u"vlookup"), -1);  // the parser upper-cases first
    EXPECT_TRUE(table[FindFunction(u"NOW")].Volatile);
    EXPECT_FALSE(table[FindFunction(u"SUM")].Volatile);
    EXPECT_EQ(table[FindFunction(u"INDEX")].ReturnType, fmRef);
    EXPECT_EQ(table[FindFunction(u"MMULT")].ReturnType, fmArray);
    EXPECT_EQ(table[FindFunction(u"ROUND")].ReturnType, fmValue);
    EXPECT_EQ(table[FindFunction(u"VLOOKUP")].ParamClass(7), fmValue);  // the last letter repeats
    EXPECT_EQ(table[FindFunction(u"VLOOKUP")].ParamClass(1), fmRef);
}

TEST(FormulaText, TokenSizesAreCheckedAgainstTheirBytes)
{
    // Three tokens with lengths of their own: a string of 2 wide characters, 3 + 2*2 = 7 bytes; a
    // Choose table with count 1, 4 + 2*2 = 8 bytes; and a 3D area of 11 bytes.
    const Bytes tokens = Hex("17 02 01 61 00 62 00 19 04 01 00 02 00 04 00 3B 00 00 00 00 00 00 00 00 00 00");
    Integer p = 0;
    std::vector<Integer> sizes;
    while (p < static_cast<Integer>(tokens.size())) {
        sizes.push_back(FormulaTokenSize(tokens, p, static_cast<Integer>(tokens.size())));
        // Each size leads to the start of the next token, so one wrong size would make the
        // following ones wrong too.
        p += sizes.back();
    }
    EXPECT_EQ(sizes, (std::vector<Integer>{7, 8, 11}));
    // With the end set at 6, one byte of the 7-byte string is outside, and the size must not be
    // returned.
    EXPECT_THROW(FormulaTokenSize(tokens, 0, 6), EExcelException);  // the string runs past the end
    // 0x30 has no known size, and walking on without one would lose the token boundaries.
    EXPECT_THROW(FormulaTokenSize(Hex("30"), 0, 1), EExcelException);
}

// ---- Round trip ---------------------------------------------------------------------

namespace {

// Random formula texts the parser accepts.
class TFormulaGenerator {
public:
    // One seed repeats the same formulas within one build. Another standard library or compiler
    // may give others, since uniform_int_distribution is not specified exactly and neither is the
    // order in which the operands of a + make their picks.
    explicit TFormulaGenerator(unsigned Seed) : FRandom(Seed) {}

    std::string Formula() { return "=" + Expr(0); }

private:
    // Gives 0 to N - 1, so N must be at least 1.
    int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRandom); }
    std::string Blank() { return Pick(6) == 0 ? std::string(1 + Pick(2), ' ') : ""; }

    std::string Number()
    {
        switch (Pick(4)) {
        // Reaches past 65535 so that both forms of number occur, the integer token 1E and the
        // floating-point token 1F.
        case 0: return std::to_string(Pick(70000));
        case 1: return std::to_string(Pick(1000)) + "." + std::to_string(1 + Pick(999));
        // The exponent runs from -20 to 19.
        case 2: return std::to_string(1 + Pick(9)) + "E" + std::to_string(Pick(40) - 20);
        default: {
            // Up to 15 significant digits.
            std::string s = std::to_string(1 + Pick(9));
            // Adds 0 to 13 digits; the first is never 0, so the number has no leading zeros.
            for (int i = Pick(14); i > 0; i--) s += static_cast<char>('0' + Pick(10));
            return s;
        }
        }
    }

    std::string Cell()
    {
        std::string s;
        if (Pick(3) == 0) s += "$";
        const int col = Pick(256);
        if (col >= 26) s += static_cast<char>('A' + col / 26 - 1);
        s += static_cast<char>('A' + col % 26);
        if (Pick(3) == 0) s += "$";
        s += std::to_string(1 + Pick(65536));
        return s;
    }

    std::string Reference()
    {
        // The round-trip test must create its book with these sheets, as an unknown sheet is an
        // error in the parser.
        static const char* sheets[] = {"Sheet2!", "'Sheet 3'!", "機材選定表!", "Sheet1:Sheet2!", "'It''s'!"};
        std::string prefix = Pick(4) == 0 ? sheets[Pick(5)] : "";
        switch (Pick(4)) {
        // The two corners are drawn independently, so the second may lie above or left of the
        // first.
        case 0: return prefix + Cell() + ":" + Cell();
        // Whole columns appear only without a sheet name; with one, this case falls back to a
        // single cell.
        case 1: return prefix.empty() ? std::string(Pick(2) ? "$C:$F" : "B:B") : prefix + Cell();
        default: return prefix + Cell();
        }
    }

    std::string Operand(int Depth)
    {
        // Bounds the recursion: above depth 3 only the first six cases can come up, and none of
        // them calls Expr again.
        switch (Pick(Depth > 3 ? 6 : 9)) {
        case 0: return Number();
        // The doubled quotes stand for one quote inside the literal; the other string needs 16-bit
        // characters in its token.
        case 1: return "\"" + std::string(Pick(3) ? "a\"\"b" : "機材") + "\"";
        case 2: return Pick(2) ? "TRUE" : "#N/A";
        case 3:
        case 4:
        case 5: return Reference();
        case 6: return "(" + Blank() + Expr(Depth + 1) + Blank() + ")";
        case 7: {
            static const char* fns[] = {"SUM", "MAX", "AND", "MIN"};
            std::string s = std::string(fns[Pick(4)]) + "(" + Expr(Depth + 1);
            // Adds up to two more arguments, one in five of them empty, to cover the
            // missing-argument token. The first argument is always written.
            for (int i = Pick(3); i > 0; i--) s += "," + (Pick(5) ? Expr(Depth + 1) : std::string());
            return s + Blank() + ")";
        }
        default: {
            // These functions take a set number of arguments and the parser refuses other counts,
            // so each is written out in full. Where INDEX and VLOOKUP look things up, they get a
            // Reference and not any expression.
            switch (Pick(6)) {
            case 0: return "IF(" + Expr(Depth + 1) + "," + Expr(Depth + 1) + "," + Expr(Depth + 1) + ")";
            case 1: return "ROUND(" + Expr(Depth + 1) + "," + Number() + ")";
            case 2: return "INDEX(" + Reference() + "," + Number() + ")";
            case 3: return "VLOOKUP(" + Expr(Depth + 1) + "," + Reference() + ",2,FALSE)";
            case 4: return "CHOOSE(" + Number() + "," + Expr(Depth + 1) + "," + Reference() + ")";
            default: return "PI()";
            }
        }
        }
    }

    std::string Expr(int Depth)
    {
        // Blanks go before an operand, an operator or a closing parenthesis and never at the end
        // of the formula, because the parser refuses "=A1 ".
        std::string s = Blank() + (Pick(6) == 0 ? "-" : "") + Operand(Depth);
        if (Pick(8) == 0) s += "%";
        static const char* ops[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<=", ">=", "<", ">"};
        // Above depth 3 no operators are added either, which keeps most texts below the length
        // limit.
        for (int i = Depth > 3 ? 0 : Pick(3); i > 0; i--) s += Blank() + ops[Pick(12)] + Blank() + Operand(Depth);
        return s;
    }

    std::mt19937 FRandom;
};

}  // namespace

TEST(FormulaText, ParseWriteParseGivesTheSameBytes)
{
    // The names match the sheet prefixes in TFormulaGenerator::Reference.
    TFormulaBook book({"Sheet1", "Sheet2", "Sheet 3", "機材選定表", "It's"});
    TFormulaGenerator generate(20261212);
    Integer checked = 0;
    for (int i = 0; i < 3000; i++) {
        const std::string text = generate.Formula();
        // The limit counts UTF-16 units, so the text is converted first; a Japanese character is
        // one unit but three bytes in UTF-8.
        if (Utf8ToUtf16(text).size() > 1023) continue;
        SCOPED_TRACE(text);
        Bytes first, second;
        std::string written, again;
        // ASSERTs, because each step works on the result of the one before.
        ASSERT_EQ(Raised([&] { first = ParseTokens(text, &book.Cells()); }), "");
        ASSERT_EQ(Raised([&] { written = WriteTokens(first, &book.Cells()); }), "");
        ASSERT_EQ(Raised([&] { second = ParseTokens(written, &book.Cells()); }), "") << written;
        // Tokens are compared and not the two texts, which may rightly differ: Sheet2! is written
        // as 'Sheet2'! and 1E3 as 1000.
        ASSERT_EQ(ToHex(second), ToHex(first)) << written;
        ASSERT_EQ(WriteTokens(second, &book.Cells()), written);
        checked++;
    }
    // Fails if the length limit skips 100 or more of the 3000 texts, so a change to the generator
    // cannot quietly empty the test.
    EXPECT_GT(checked, 2900);
}

TEST(FormulaText, RandomInputEndsInCleanExceptions)
{
    TFormulaBook book;
    // Used directly with %, without a distribution, so the same inputs come up with every standard
    // library.
    std::mt19937 random(424242);
    // Random token bytes through the writer.
    for (int i = 0; i < 5000; i++) {
        Bytes tokens(1 + random() % 24);
        // Three bytes in four are below 0x40, which makes known token ids and small lengths
        // frequent; the rest take any value.
        for (Byte& b : tokens) b = static_cast<Byte>(random() % 4 ? random() % 0x40 : random());
        Bytes extra(random() % 12);
        for (Byte& b : extra) b = static_cast<Byte>(random());
        try {
            // Only Exception is caught. An exception of another type, such as one from the
            // standard library, leaves the loop and fails the test.
            WriteTokens(tokens, &book.Cells(), extra);
        } catch (const Exception&) {
        }
    }
    // Random texts through the parser, made of the characters formulas use.
    const std::u16string alphabet = u"=+-*/^&%<>(),:;!$'\"{}#. 0123456789AaBEIVSUMTRF_\\機表";
    for (int i = 0; i < 5000; i++) {
        std::u16string text = u"=";
        // Up to 29 characters after the "=". Each one in the alphabet is a single UTF-16 unit, so
        // picking by index never splits a character.
        for (int n = random() % 30; n > 0; n--) text += alphabet[random() % alphabet.size()];
        try {
            TParseString parser(text, &book.Cells(), fmValue);
            parser.Parse();
        } catch (const Exception&) {
        }
    }
    // Results are not compared; getting here without a crash or a foreign exception is the whole
    // check.
    SUCCEED();
}

}  // namespace formula_text_test
