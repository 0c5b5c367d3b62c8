// Reference shifting in stored token arrays: rows and columns inserted and
// deleted, copy offsets, shared formulas rebased, sheet copies, refusals.
#include <gtest/gtest.h>

#include "FormulaSupport.h"
#include "UExcelRecords.h"
#include "UXlsTokenArray.h"
#include "UXlsWorkbookGlobals.h"

namespace token_array_test {

using namespace formula_test;

namespace {

struct TMove {
    Integer RowPos = 0, RowCount = 0, RowOffset = 0, ColPos = 0, ColCount = 0, ColOffset = 0;
};

TSheetInfo InfoFor(TFormulaBook& Book, Integer InsSheet, Integer FormulaSheet)
{
    TSheetInfo info;
    info.InsSheet = InsSheet;
    info.FormulaSheet = FormulaSheet;
    TReferences& refs = Book.Book().Globals().References();
    info.GetSheet = [&refs](Integer Ixti) { return refs.GetSheet(Ixti); };
    info.SetSheet = [&refs](Integer Sheet) { return refs.SetSheet(Sheet); };
    return info;
}

// The text after the walk moved the parsed formula on Sheet1 (sheet 0).
std::string Moved(TFormulaBook& Book, const std::string& Text, const TMove& M, Integer InsSheet = 0,
                  bool RelativeOnly = true)
{
    Bytes t = ParseTokens(Text, &Book.Cells(0));
    ArrangeInsertRowsAndCols(t, 0, static_cast<Integer>(t.size()), M.RowPos, M.RowCount, M.RowOffset, M.ColPos,
                             M.ColCount, M.ColOffset, InfoFor(Book, InsSheet, 0), RelativeOnly);
    return WriteTokens(t, &Book.Cells(0));
}

TEST(TokenArray, RowsAndColumnsInsertedAndDeleted)
{
    TFormulaBook book;
    struct Case {
        const char* Text;
        TMove Move;
        const char* Expected;
    };
    const Case cases[] = {
        // Two rows inserted at row 5.
        {"=A5", {4, 2}, "=A7"},
        {"=A4", {4, 2}, "=A4"},
        {"=SUM(A5:B10)", {4, 2}, "=SUM(A7:B12)"},
        {"=SUM(A1:A65536)", {4, 2}, "=SUM(A:A)"},
        {"=SUM(A3:A65536)", {4, 2}, "=SUM(A3:A65536)"},
        {"=A65536", {4, 1}, "=#REF!"},
        {"=$A$5+A$5", {4, 2}, "=$A$7+A$7"},
        // Rows 5 to 6 deleted.
        {"=A5", {4, -2}, "=#REF!"},
        {"=A6", {4, -2}, "=#REF!"},
        {"=A7", {4, -2}, "=A5"},
        {"=SUM(A4:A8)", {4, -2}, "=SUM(A4:A6)"},
        {"=SUM(A5:A6)", {4, -2}, "=SUM(#REF!)"},
        {"=SUM(A3:A5)", {4, -2}, "=SUM(A3:A4)"},
        {"=SUM(A5:A9)", {4, -2}, "=SUM(A5:A7)"},
        {"=SUM(A1:A65536)", {4, -2}, "=SUM(A:A)"},
        // Columns: inserted, deleted, and areas clipped like rows.
        {"=C1", {0, 0, 0, 1, 2}, "=E1"},
        {"=IV1", {0, 0, 0, 1, 1}, "=#REF!"},
        {"=B1+C1", {0, 0, 0, 1, -1}, "=#REF!+B1"},
        {"=SUM(A1:D1)", {0, 0, 0, 1, -1}, "=SUM(A1:C1)"},
        {"=SUM(B1:C1)", {0, 0, 0, 1, -2}, "=SUM(#REF!)"},
        {"=SUM(C1:E1)", {0, 0, 0, 1, -1}, "=SUM(B1:D1)"},
        {"=SUM(A1:IV1)", {0, 0, 0, 1, -1}, "=SUM(1:1)"},
        // Whole columns and rows stay whole; only deleting all they cover is #REF!.
        {"=SUM(A:A)", {0, 1}, "=SUM(A:A)"},
        {"=SUM($A:$B)", {0, 3}, "=SUM($A:$B)"},
        {"=SUM(A:A)", {0, -1}, "=SUM(A:A)"},
        {"=SUM(A:A)", {65535, -1}, "=SUM(A:A)"},
        {"=SUM(A:A)", {0, -65536}, "=SUM(#REF!)"},
        {"=SUM(A1:IV1)", {0, 0, 0, 0, 1}, "=SUM(1:1)"},
        {"=SUM(A1:IV1)", {0, 0, 0, 0, -1}, "=SUM(1:1)"},
        {"=SUM(A1:IV1)", {0, 0, 0, 255, -1}, "=SUM(1:1)"},
        {"=SUM(A1:IV1)", {0, 0, 0, 0, -256}, "=SUM(#REF!)"},
        {"=SUM(C:D)", {0, 0, 0, 0, 1}, "=SUM(D:E)"},
        {"=SUM($3:$4)", {0, 1}, "=SUM($4:$5)"},
        {"=SUM(3:3)", {2, -1}, "=SUM(#REF!)"},
        // Other sheets are left alone; this sheet's 3D references move.
        {"=Sheet2!A5", {4, 2}, "='Sheet2'!A5"},
        {"=Sheet1!A5+Sheet1!A4:B6", {4, 2}, "='Sheet1'!A7+'Sheet1'!A4:B8"},
        // Copy offsets move relative parts only.
        {"=$A$1+A1+$A1+A$1", {0, 0, 2, 0, 0, 1}, "=$A$1+B3+$A3+B$1"},
        {"=SUM(A1:$B$2)", {0, 0, 1}, "=SUM(A2:$B$2)"},
        {"=A1", {0, 0, -1}, "=#REF!"},
    };
    for (const Case& c : cases) EXPECT_EQ(Moved(book, c.Text, c.Move), c.Expected) << c.Text;
}

TEST(TokenArray, ChangesOnAnotherSheetLeaveThisSheetsReferences)
{
    TFormulaBook book;
    EXPECT_EQ(Moved(book, "=A5+Sheet2!A5+Sheet1!A5", {4, 2}, 1), "=A5+'Sheet2'!A7+'Sheet1'!A5");
}

TEST(TokenArray, AbsolutePartsMoveWhenNotRelativeOnly)
{
    TFormulaBook book;
    EXPECT_EQ(Moved(book, "=$A$1+A1", {0, 0, 1, 0, 0, 1}, 0, false), "=$B$2+B2");
}

// A name's relative parts are offsets from the cell that uses it (A5 here is
// four rows down): they stay while rows and columns move, its absolute parts
// move, and an absolute end beside an offset moves alone.
TEST(TokenArray, ANamesOffsetsStayAndItsAbsolutePartsMove)
{
    TFormulaBook book;
    struct Case {
        const char* Text;
        TMove Move;
        const char* Expected;
    };
    const Case cases[] = {
        {"=Sheet1!A5+Sheet1!$A$5", {4, 2}, "='Sheet1'!A5+'Sheet1'!$A$7"},
        {"=Sheet1!A5+Sheet1!$A$5", {0, -5}, "='Sheet1'!A5+#REF!"},
        {"=Sheet1!IV1+Sheet1!$B$1", {0, 0, 0, 0, 1}, "='Sheet1'!IV1+'Sheet1'!$C$1"},
        {"=Sheet1!IV1", {0, 0, 0, 255, -1}, "='Sheet1'!IV1"},
        {"=Sheet1!$A1+Sheet1!A$1", {0, 1, 0, 0, 1}, "='Sheet1'!$B1+'Sheet1'!A$2"},
        {"=SUM(Sheet1!A1:B2)", {0, -2, 0, 0, -2}, "=SUM('Sheet1'!A1:B2)"},
        {"=SUM(Sheet1!$A$1:$B$2)", {0, -2}, "=SUM(#REF!)"},
        {"=SUM(Sheet1!$A$1:A1)", {0, 1}, "=SUM('Sheet1'!$A$2:A1)"},
        {"=SUM(Sheet1!$A$1:A1)", {0, -1}, "=SUM('Sheet1'!$A$1:A1)"},
        {"=SUM(Sheet1!$A$3:A1)", {0, -2}, "=SUM('Sheet1'!$A$1:A1)"},
        {"=SUM(Sheet1!A1:$A$10)", {9, -1}, "=SUM('Sheet1'!A1:$A$9)"},
        {"=SUM(Sheet1!A1:$A$10)", {2, -2}, "=SUM('Sheet1'!A1:$A$8)"},
        {"=SUM(Sheet1!A1:$A$65536)", {0, 3}, "=SUM('Sheet1'!A1:$A$65536)"},
        {"=SUM(Sheet1!A1:$A$1)", {0, -1}, "=SUM(#REF!)"},
        // Another sheet's change leaves even the absolute parts.
        {"=Sheet2!$A$5", {0, 2}, "='Sheet2'!$A$5"},
    };
    for (const Case& c : cases) {
        Bytes t = ParseTokens(c.Text, &book.Cells(0));
        ArrangeNameRowsAndCols(t, 0, static_cast<Integer>(t.size()), c.Move.RowPos, c.Move.RowCount, c.Move.ColPos,
                               c.Move.ColCount, InfoFor(book, 0, -1));
        EXPECT_EQ(WriteTokens(t, &book.Cells(0)), c.Expected) << c.Text << " moved by " << c.Move.RowPos << ","
                                                              << c.Move.RowCount << "," << c.Move.ColPos << ","
                                                              << c.Move.ColCount;
    }
}

TEST(TokenArray, SharedFormulaRebasedToItsCell)
{
    // RefN one row up and one column left (0xFF), both relative: rebased at
    // row 10, column 3 (0-based) it is row 9, column 2.
    Bytes t = Hex("4C FF FF FF C0 2D 00 00 02 00 00 C0 02 C0 1E 01 00 03");
    ArrangeSharedFormulas(t, 0, static_cast<Integer>(t.size()), 10, 3);
    EXPECT_EQ(ToHex(Bytes(t.begin(), t.begin() + 5)), "44 09 00 02 C0");
    EXPECT_EQ(WriteTokens(Bytes(t.begin(), t.begin() + 5), nullptr), "=C10");
    EXPECT_EQ(WriteTokens(Bytes(t.begin() + 5, t.begin() + 14), nullptr), "=D11:F13");

    // Absolute parts of a RefN are plain values and stay.
    Bytes abs = Hex("2C 04 00 02 00");
    ArrangeSharedFormulas(abs, 0, 5, 9, 2);
    EXPECT_EQ(WriteTokens(abs, nullptr), "=$C$5");

    // A RefN met outside a rebase passes unchanged.
    Bytes kept = Hex("2C FF FF FF C0");
    ArrangeInsertRowsAndCols(kept, 0, 5, 0, 3, 0, 0, 0, 0, TSheetInfo{}, true);
    EXPECT_EQ(ToHex(kept), "2C FF FF FF C0");
}

TEST(TokenArray, SheetCopyPointsSelfReferencesAtTheCopy)
{
    TFormulaBook book({"Sheet1", "Sheet2", "Sheet3", "Copy"});
    Bytes t = ParseTokens("=Sheet1!A1+Sheet2!B2+A3", &book.Cells(0));
    ArrangeInsertSheets(t, 0, static_cast<Integer>(t.size()), InfoFor(book, 3, 0));
    EXPECT_EQ(WriteTokens(t, &book.Cells(3)), "='Copy'!A1+'Sheet2'!B2+A3");
}

TEST(TokenArray, ExpAnchorsFollowTheirRows)
{
    Bytes t = Hex("01 04 00 02 00");
    TSheetInfo info;
    ArrangeInsertRowsAndCols(t, 0, 5, 2, 3, 0, 0, 0, 0, info, true);
    EXPECT_EQ(ToHex(t), "01 07 00 02 00");
    info.InsSheet = 1;  // another sheet changed
    ArrangeInsertRowsAndCols(t, 0, 5, 2, 3, 0, 0, 0, 0, info, true);
    EXPECT_EQ(ToHex(t), "01 07 00 02 00");
    // An anchor that would leave the sheet has no error form.
    info.InsSheet = 0;
    EXPECT_EQ(Raised([&] { ArrangeInsertRowsAndCols(t, 0, 5, 7, -1, 0, 0, 0, 0, info, true); }),
              "Error reading formula, Token Id: 0x 1 is not supported");
    EXPECT_EQ(ToHex(t), "01 07 00 02 00");
}

TEST(TokenArray, DeletedReferencesKeepTheirClass)
{
    TFormulaBook book;
    // Row 5 deleted; each reference class keeps its class in the error form.
    const struct {
        const char* Before;
        const char* After;
    } cases[] = {
        {"24 04 00 00 C0", "2A 04 00 00 C0"}, {"44 04 00 00 C0", "4A 04 00 00 C0"},
        {"64 04 00 00 C0", "6A 04 00 00 C0"}, {"45 04 00 04 00 00 C0 00 C0", "4B 04 00 04 00 00 C0 00 C0"},
    };
    for (const auto& c : cases) {
        Bytes t = Hex(c.Before);
        ArrangeInsertRowsAndCols(t, 0, static_cast<Integer>(t.size()), 4, -1, 0, 0, 0, 0, InfoFor(book, 0, 0),
                                 true);
        EXPECT_EQ(ToHex(t), c.After) << c.Before;
    }
}

TEST(TokenArray, RefusalsLeaveTheTokensAsTheyWere)
{
    struct Case {
        const char* Tokens;
        Integer Id;
    };
    // A5 first, so a walk that edits before it refuses would show it.
    const Case cases[] = {
        {"24 04 00 00 C0 26 00 00 00 00 00 00", 0x26},  // MemArea
        {"24 04 00 00 C0 18 00", 0x18},
        {"24 04 00 00 C0 1A", 0x1A},
        {"24 04 00 00 C0 00", 0x00},
        {"24 04 00 00 C0 A4 00 00 00 00", 0xA4},
        {"24 04 00 00 C0 25 00 00", 0x25},  // area running past the end
        {"24 04 00 00 C0 17 05 00 41", 0x17},
    };
    for (const Case& c : cases) {
        Bytes t = Hex(c.Tokens);
        const Bytes before = t;
        try {
            ArrangeInsertRowsAndCols(t, 0, static_cast<Integer>(t.size()), 0, 1, 0, 0, 0, 0, TSheetInfo{}, true);
            ADD_FAILURE() << c.Tokens;
        } catch (const ETokenException& E) {
            EXPECT_EQ(E.Token, c.Id) << c.Tokens;
        }
        EXPECT_EQ(t, before) << c.Tokens;
    }
}

TEST(TokenArray, MemTokensArePassedByTheirSizes)
{
    // MemErr, MemNoMem, MemAreaN, MemNoMemN each followed by a Ref that moves.
    const char* cases[] = {"27 00 00 00 00 05 00 24 04 00 00 C0", "28 00 00 00 00 05 00 24 04 00 00 C0",
                           "2E 05 00 24 04 00 00 C0", "2F 05 00 24 04 00 00 C0", "49 05 00 24 04 00 00 C0"};
    for (const char* c : cases) {
        Bytes t = Hex(c);
        ArrangeInsertRowsAndCols(t, 0, static_cast<Integer>(t.size()), 0, 1, 0, 0, 0, 0, TSheetInfo{}, true);
        EXPECT_EQ(t[t.size() - 4], 0x05) << c;
    }
}

TEST(TokenArray, NothingIsReadPastTheCountedTokens)
{
    // The counted bytes end inside the Ref; the bytes after them are extra data.
    Bytes t = Hex("24 04 00 00 C0 24 04 00 00");
    EXPECT_THROW(ArrangeInsertRowsAndCols(t, 0, 8, 0, 1, 0, 0, 0, 0, TSheetInfo{}, true), ETokenException);
    EXPECT_THROW(ArrangeInsertRowsAndCols(t, 0, 20, 0, 1, 0, 0, 0, 0, TSheetInfo{}, true), ETokenException);
    ArrangeInsertRowsAndCols(t, 0, 5, 0, 1, 0, 0, 0, 0, TSheetInfo{}, true);
    EXPECT_EQ(ToHex(t), "24 05 00 00 C0 24 04 00 00");
}

}  // namespace

}  // namespace token_array_test
