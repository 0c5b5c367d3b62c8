/*
 * Checks reading delimited CP932 text into sheet cells and writing cells back as such text. Input
 * goes through a string stream into a fake workbook, whose maps of values and typed cells are then
 * inspected; the writing tests fill those maps first and compare the bytes produced. A last test
 * joins both directions, so quoting on the way out must match unquoting on the way in.
 */
#include <gtest/gtest.h>

#include "CodePage.h"
#include "FakeWorkbook.h"
#include "Utextdelim.h"

namespace utextdelim_test {

namespace {

struct Cell {
    Integer Row, Col;
    const char* Text;
};

struct ReadCase {
    const char* Name;
    const char* Utf8;  // converted to CP932 for the stream
    char Delimiter;
    std::vector<Cell> Cells;  // every cell that must be stored, and no other
};

// Two different line-end characters in a row make one line end, two equal ones make two. In
// "a\n\rb\n\r\nc" the pair LF CR ends row 1, the next LF CR ends row 2, and the LF left over ends
// an empty row 3, so c lands in row 4.
const ReadCase ReadCases[] = {
    {"quoted comma between unquoted fields", "a,\"b,c\",d\r\n", ',', {{1, 1, "a"}, {1, 2, "b,c"}, {1, 3, "d"}}},
    {"doubled quote", "\"say \"\"hi\"\"\"", ',', {{1, 1, "say \"hi\""}}},
    {"quoted line breaks stay in the field", "\"1\r\n2\",x", ',', {{1, 1, "1\r\n2"}, {1, 2, "x"}}},
    {"empty line and empty fields", "a,,c\n\nx", ',', {{1, 1, "a"}, {1, 3, "c"}, {3, 1, "x"}}},
    {"CR LF is one line end", "a\r\nb\r\n", ',', {{1, 1, "a"}, {2, 1, "b"}}},
    {"a lone CR ends a line", "a\rb\rc", ',', {{1, 1, "a"}, {2, 1, "b"}, {3, 1, "c"}}},
    {"LF CR is one line end", "a\n\rb\n\r\nc", ',', {{1, 1, "a"}, {2, 1, "b"}, {4, 1, "c"}}},
    {"a CR-only file with an empty line", "a,b\r\rc\r", ',', {{1, 1, "a"}, {1, 2, "b"}, {3, 1, "c"}}},
    {"text after a closing quote joins the field", "\"ab\"c,d", ',', {{1, 1, "abc"}, {1, 2, "d"}}},
    {"one-character field at the end", "x,y", ',', {{1, 1, "x"}, {1, 2, "y"}}},
    {"unterminated quote takes the rest", "a,\"b\nc", ',', {{1, 1, "a"}, {1, 2, "b\nc"}}},
    {"tab", "1\t2\n3", '\t', {{1, 1, "1"}, {1, 2, "2"}, {2, 1, "3"}}},
    {"Japanese text", "居室,○\r\n", ',', {{1, 1, "居室"}, {1, 2, "○"}}},
    // 0x5C is the second byte of ソ and 表 in CP932: only characters delimit.
    {"delimiter byte inside double-byte characters", "ソ表\\x", '\\', {{1, 1, "ソ表"}, {1, 2, "x"}}},
};

TEST(DelimitedText, ReadsFieldsIntoCells) {
    for (const ReadCase& C : ReadCases) {
        SCOPED_TRACE(C.Name);
        TFakeWorkbook W;
        TStringStream S(Utf8ToCp932(C.Utf8));
        LoadFromTextDelim(S, W, C.Delimiter, 1, 1);
        // The count catches cells stored by mistake, such as one for an empty field; the loop
        // below would not notice them.
        EXPECT_EQ(W.Values.size(), C.Cells.size());
        for (const Cell& Expected : C.Cells) {
            EXPECT_EQ(W.Text(Expected.Row, Expected.Col), Expected.Text) << Expected.Row << "," << Expected.Col;
            EXPECT_TRUE(W.Typed.count({Expected.Row, Expected.Col}));
        }
    }
}

// The four fields start at row 3, column 2, so the kinds text, skip and general apply to columns
// 2, 3 and 4. The second line starts the list again: 5 is text in column 2 and 6 is skipped in
// column 3.
TEST(DelimitedText, ColumnKindsCountFromTheFirstColumn) {
    TFakeWorkbook W;
    TStringStream S("1,2,3,4\n5,6");
    LoadFromTextDelim(S, W, ',', 3, 2, {xct_text, xct_skip, xct_general});
    EXPECT_EQ(W.Text(3, 2), "1");
    EXPECT_FALSE(W.Typed.count({3, 2}));  // stored as text, not typed
    EXPECT_FALSE(W.Values.count({3, 3}));
    EXPECT_TRUE(W.Typed.count({3, 4}));
    EXPECT_TRUE(W.Typed.count({3, 5}));  // beyond the list: typed
    EXPECT_EQ(W.Text(4, 2), "5");
    EXPECT_FALSE(W.Values.count({4, 3}));
}

TEST(DelimitedText, ReadsFromTheStreamPosition) {
    TFakeWorkbook W;
    TStringStream S("skip;a;b");
    // Offset 5 is just after "skip;", so a becomes the first field.
    S.SetPosition(5);
    LoadFromTextDelim(S, W, ';', 1, 1);
    EXPECT_EQ(W.Text(1, 1), "a");
    EXPECT_EQ(W.Text(1, 2), "b");
}

TEST(DelimitedText, BytesThatAreNotCp932FailBeforeAnyCellIsWritten) {
    TFakeWorkbook W;
    // The fields a and b are valid, so they would already be in the sheet if conversion ran field
    // by field while storing.
    TStringStream S("a,b\n\x81");  // a lead byte without its second byte
    EXPECT_THROW(LoadFromTextDelim(S, W, ',', 1, 1), ECodePageError);
    EXPECT_TRUE(W.Values.empty());
}

TEST(DelimitedText, WritesCellsAsTheSheetShowsThem) {
    TFakeWorkbook W;
    W.Values[{1, 1}] = Variant("a,b");
    W.Values[{1, 2}] = Variant("say \"hi\"");
    W.Values[{2, 1}] = Variant(1234.5);
    W.CellXF[{2, 1}] = W.AddNumberFormat("#,##0.00");
    W.Values[{3, 2}] = Variant("居室");
    // Day 0 reads as 1904/01/01 because the workbook is set to the 1904 date system below.
    W.Values[{3, 1}] = VarFromDateTime(0);
    W.CellXF[{3, 1}] = W.AddNumberFormat("yyyy/mm/dd");
    W.Dates1904 = true;
    W.Values[{4, 1}] = Variant("two\nlines");
    TStringStream S;
    SaveAsTextDelim(S, W, ',');
    // The number is quoted because its displayed form, 1,234.50, contains the delimiter. Rows 2
    // and 4 have nothing in column 2 but still get their comma, and the last row ends with CR LF
    // too.
    EXPECT_EQ(Cp932ToUtf8(S.DataString()),
              "\"a,b\",\"say \"\"hi\"\"\"\r\n"
              "\"1,234.50\",\r\n"
              "1904/01/01,居室\r\n"
              "\"two\nlines\",\r\n");
}

TEST(DelimitedText, WritesTheRangeOnly) {
    TFakeWorkbook W;
    // A value names its own cell, 23 being row 2, column 3, so a shifted range shows in the
    // output.
    for (Integer R = 1; R <= 3; ++R)
        for (Integer C = 1; C <= 3; ++C) W.Values[{R, C}] = Variant(R * 10 + C);
    TStringStream S;
    SaveRangeAsTextDelim(S, W, '\t', TXlsCellRange{2, 2, 3, 3});
    EXPECT_EQ(S.DataString(), "22\t23\r\n32\t33\r\n");
}

TEST(DelimitedText, TextThatCp932CannotHoldIsRefused) {
    TFakeWorkbook W;
    W.Values[{1, 1}] = Variant("café");
    TStringStream S;
    EXPECT_THROW(SaveAsTextDelim(S, W, ','), ECodePageError);
    EXPECT_TRUE(S.DataString().empty());
}

TEST(DelimitedText, WrittenTextReadsBackTheSame) {
    TFakeWorkbook W;
    // The last text is two quote characters: doubled and wrapped, it is written as six.
    const char* Texts[] = {"plain", "com,ma", "quo\"te", "line\r\nbreak", "", "末尾", "\"\""};
    Integer Col = 1;
    for (const char* T : Texts) W.Values[{1, Col++}] = Variant(T);
    TStringStream S;
    SaveAsTextDelim(S, W, ',');
    TFakeWorkbook Back;
    // Reading starts at the stream position, which saving has left behind the text.
    S.SetPosition(0);
    LoadFromTextDelim(S, Back, ',', 1, 1);
    Col = 1;
    for (const char* T : Texts) EXPECT_EQ(Back.Text(1, Col++), T);
}

}  // namespace

}  // namespace utextdelim_test
