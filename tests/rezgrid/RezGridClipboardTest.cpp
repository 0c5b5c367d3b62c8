// The table's clipboard: copies as text, rich text, HTML and cell streams,
// cuts undone as one step, pastes of text with growth and the owner's word,
// pastes of cells with their properties, the smart fill of a selection, and
// clipboard content that another process may have spoiled.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Clipbrd.h"
#include "GridStore.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "TableTestUtil.h"
#include "support/CellTexts.h"

namespace rez_grid_clipboard_test {

namespace {

// A table that keeps what it tells its descendants.
struct TWatchTable : TRezUzevirOraz {
    using TRezUzevirOraz::TRezUzevirOraz;
    // One call's arguments, held by value, so that a test can compare them after the paste has
    // returned.
    struct TNotice {
        TPoint Origin;
        TGridRect Rect;
        TClipOperation Op;
    };
    std::vector<TNotice> Notices;
    // Pairs of state and row. The start and the end of an import carry -1 in place of a row.
    std::vector<std::pair<int, int>> Imports;
    void PasteNotify(const TPoint& Origin, const TGridRect& Rect, TClipOperation Op) override {
        Notices.push_back({Origin, Rect, Op});
    }
    void ImportNotification(TGridImportState State, int ARow) override { Imports.push_back({State, ARow}); }
};

// Without fixed rows and columns, cell 0,0 is an ordinary cell, and Rows() can be compared with a
// pasted text from its first field on. The editing option is needed because PasteText writes
// nothing and returns 0 without it, unless another setting allows the paste.
std::unique_ptr<TWatchTable> NewEditable(int Cols, int Rows) {
    auto G = std::make_unique<TWatchTable>(nullptr);
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    G->SetFixedRows(0);
    G->SetFixedCols(0);
    G->SetOptions(G->Options() << goEditing);
    return G;
}

using namespace std::string_literals;

std::string Text() { return Clipboard().AsText(); }
// The copy's cells in our own format.
std::string OwnText() {
    // The entry is read as bytes and turned into a string by its length, so a NUL inside it does
    // not cut it short.
    const std::vector<Byte> B = Clipboard().GetAsBytes(CF_GRIDTEXT);
    return std::string(B.begin(), B.end());
}
// Goes by the string's length, so NULs and bytes that are not valid UTF-8 reach the clipboard as
// they are.
std::vector<Byte> Bytes(const std::string& S) { return std::vector<Byte>(S.begin(), S.end()); }
void PutText(const std::string& S) { Clipboard().SetAsText(S); }

// Rows of the table as "a|b|c" lines.
std::vector<std::string> Rows(TRezUzevirOraz& G) {
    std::vector<std::string> Out;
    // The outer loop runs over rows although GetCellEx takes the column first. An empty row of
    // three columns reads "||". A cell that holds a bar itself would look like two cells.
    for (int r = 0; r < G.RowCount(); ++r) {
        std::string L;
        for (int c = 0; c < G.ColCount(); ++c) L += (c ? "|" : "") + G.GetCellEx(c, r);
        Out.push_back(L);
    }
    return Out;
}

struct TClipFixture : ::testing::Test {
    // The clipboard is shared by every test in the process. An entry left by an earlier test could
    // be preferred to the text a later one puts there, so it is emptied before and after each
    // test.
    void SetUp() override { Clipboard().Clear(); }
    void TearDown() override { Clipboard().Clear(); }
};

using RezGridClipboard = TClipFixture;

}  // namespace

// ---- Copy ------------------------------------------------------------------------------------------

TEST_F(RezGridClipboard, CopiesTheSelectionAsTabsAndLineBreaks) {
    // A rectangle is written left, top, right, bottom: {0, 0, 1, 0} is both columns of the first
    // row, and {0, 0, 1, 1} takes the second row as well.
    const struct {
        std::vector<std::string> Cells;   // row by row, two columns
        TGridRect Sel;
        bool StripTags;
        std::string Expected;
    } Cases[] = {
        // Every row ends with CR LF, a copy's only row too.
        {{"a", "b"}, {0, 0, 1, 0}, false, "a\tb\r\n"},
        {{"a", "b", "c", "d"}, {0, 0, 1, 1}, false, "a\tb\r\nc\td\r\n"},
        // CR LF inside a cell: quoted, CRs gone.
        {{"x\r\ny", "z"}, {0, 0, 1, 0}, false, "\"x\ny\"\tz\r\n"},
        // Its inner quotes doubled, so that the paste can find where it ends.
        {{"a\"b\r\nc", "q\"r"}, {0, 0, 1, 0}, false, "\"a\"\"b\nc\"\tq\"r\r\n"},
        // A tab, a leading quote, a lone CR or LF: quoted too, every line
        // break one LF.
        {{"a\tb", "\"q\" r"}, {0, 0, 1, 0}, false, "\"a\tb\"\t\"\"\"q\"\" r\"\r\n"},
        {{"a\rb", "c\nd"}, {0, 0, 1, 0}, false, "\"a\nb\"\t\"c\nd\"\r\n"},
        {{"a\r\r\nb", "\n\r\n"}, {0, 0, 1, 0}, false, "\"a\n\nb\"\t\"\n\n\"\r\n"},
        {{"<b>bold</b>", "x"}, {0, 0, 1, 0}, false, "<b>bold</b>\tx\r\n"},
        {{"<b>bold</b>", "x"}, {0, 0, 1, 0}, true, "bold\tx\r\n"},
    };
    for (const auto& C : Cases) {
        auto G = NewEditable(2, 2);
        // The flat list fills two columns row by row: index 2 goes to column 0 of row 1, index 3
        // to column 1 of row 1.
        for (std::size_t i = 0; i < C.Cells.size(); ++i) G->SetCellEx(int(i % 2), int(i / 2), C.Cells[i]);
        // The setting says whether tags are kept, so it is the inverse of the case's StripTags.
        G->Navigation()->SetCopyHTMLTagsToClipboard(!C.StripTags);
        G->SetSelectionEx(C.Sel);
        G->CopySelectionToClipboard();
        EXPECT_EQ(Text(), C.Expected) << C.Cells[0];
        EXPECT_EQ(G->LastClipOperation(), coCopy);
        // The table remembers the top-left corner of what it copied. A later paste hands it on as
        // the origin in its notice.
        EXPECT_EQ(G->ClipOrigin(), TPoint(C.Sel.Left, C.Sel.Top));
    }
}

TEST_F(RezGridClipboard, ACopyTellsWhetherItTakesEveryRowOrPartOfThem) {
    const struct {
        TGridRect Sel;
        std::vector<std::pair<int, int>> Seen;
    } Cases[] = {
        {{0, 1, 1, 3}, {{esExportStart, -1}, {esExportNewRow, 1}, {esExportNewRow, 2}, {esExportNewRow, 3}, {esExportDone, -1}}},
        {{0, 2, 1, 3}, {{esExportStart, -1}, {esExportSelRow, 2}, {esExportSelRow, 3}, {esExportDone, -1}}},
    };
    for (const auto& C : Cases) {
        // Built directly and not with NewEditable, so the fixed rows keep their default. That is
        // why rows 1 to 3 of four already count as every row and are told as new rows, while rows
        // 2 and 3 alone are told as selected rows.
        TExportWatchTable G(nullptr);
        G.SetColCount(2);
        G.SetRowCount(4);
        G.SetSelectionEx(C.Sel);
        G.CopySelectionToClipboard();
        EXPECT_EQ(G.Seen, C.Seen) << C.Sel.Top;
    }
}

TEST_F(RezGridClipboard, TheWholeTableIsCutAndPastedBackAtItsFirstSavedCell) {
    auto G = NewEditable(2, 3);
    for (int r = 0; r < 3; ++r) G->SetCellEx(0, r, "a" + std::to_string(r)), G->SetCellEx(1, r, "b");
    // Row 2 refuses editing, so the cut must copy it but leave its text standing. The import below
    // still brings three rows, which shows that the refused row was on the clipboard too.
    G->OnCanEditCell = [](TObject*, int ARow, int, bool& CanEdit) { CanEdit = ARow != 2; };
    G->CutToClipboard();
    EXPECT_EQ(G->LastClipOperation(), coCut);
    EXPECT_EQ(Rows(*G), (std::vector<std::string>{"|", "|", "a2|b"}));
    // With the refusal lifted the paste may write all three rows. It is given no cell and finds
    // the place itself.
    G->OnCanEditCell = nullptr;
    G->PasteFromClipboard();
    EXPECT_EQ(Rows(*G), (std::vector<std::string>{"a0|b", "a1|b", "a2|b"}));
    // The order is fixed: one start, then each row before the next, then one end.
    EXPECT_EQ(G->Imports, (std::vector<std::pair<int, int>>{
                              {isImportStart, -1}, {isImportNewRow, 0}, {isImportNewRow, 1}, {isImportNewRow, 2}, {isImportDone, -1}}));
}

TEST_F(RezGridClipboard, DisjunctRowsCopyOnlyTheMarkedRowsOfTheWholeTable) {
    auto G = NewEditable(2, 4);
    for (int r = 0; r < 4; ++r) G->SetCellEx(0, r, "r" + std::to_string(r)), G->SetCellEx(1, r, "s");
    // With this setting the marked rows decide what is copied, and not the selected rectangle.
    G->MouseActions()->SetDisjunctRowSelect(true);
    G->SetRowSelect(1, true);
    G->SetRowSelect(3, true);
    // The rectangle is set to a cell of row 0, which is not marked. Were the copy to follow the
    // rectangle, "r0" would appear in the text. It takes rows 1 and 3 in full width instead.
    G->SetSelectionEx({0, 0, 0, 0});
    G->CopySelectionToClipboard();
    EXPECT_EQ(Text(), "r1\ts\r\nr3\ts\r\n");
}

TEST_F(RezGridClipboard, RichTextAndCellsJoinTheTextOfOneCopy) {
    auto G = NewEditable(3, 3);
    const std::string Rich = "{\\rtf1\\ansi plain words\\par}";
    G->SetCellEx(0, 0, Rich);
    G->SetCellEx(1, 0, "b");
    // Rich text and cell streams are offered only with the table's leave, so both settings come
    // before the copy.
    G->Navigation()->SetAllowRTFClipboard(true);
    G->Navigation()->SetAllowFmtClipboard(true);
    G->SetSelectionEx({0, 0, 1, 0});
    G->CopySelectionToClipboard();
    // Registering a format name again gives the same number, so this finds the entry that the
    // table registered under the same name.
    const Word RTF = RegisterClipboardFormat("Rich Text Format");
    ASSERT_TRUE(Clipboard().HasFormat(RTF));
    const std::vector<Byte> R = Clipboard().GetAsBytes(RTF);
    // The rich text goes out byte for byte as the cell holds it, while the plain text beside it
    // carries only its words.
    EXPECT_EQ(std::string(R.begin(), R.end()), Rich);
    EXPECT_TRUE(Clipboard().HasFormat(CF_GRIDCELLS));
    // The text holds the rich text's plain words.
    EXPECT_EQ(Text().rfind("plain words", 0), 0u) << Text();

    // A top-left cell without rich text offers none; the old offer is gone with the emptying.
    G->SetSelectionEx({1, 0, 1, 0});
    G->CopySelectionToClipboard();
    // The second copy starts at a cell of plain text. If the copy did not empty the clipboard
    // first, the rich text of the first copy would still be offered beside the new text.
    EXPECT_FALSE(Clipboard().HasFormat(RTF));
    EXPECT_EQ(Text(), "b\r\n");
}

TEST_F(RezGridClipboard, TheWholeTableGoesAsAnHTMLFragmentAndItsHTMLAsText) {
    auto G = NewEditable(2, 2);
    G->SetCellEx(0, 0, "Kitchen");
    G->SetCellEx(1, 1, "6.0");
    G->CopyToClipBoardAsHTML();
    // The block under this format starts with a header of byte offsets. ClipboardHtml uses them to
    // cut out the document, which the checks below then look at.
    const std::vector<Byte> B = Clipboard().GetAsBytes(RegisterClipboardFormat("HTML Format"));
    const std::string Block(B.begin(), B.end());
    ASSERT_EQ(Block.rfind("Version:", 0), 0u);
    std::string HTML;
    ASSERT_TRUE(ClipboardHtml(Block, HTML));
    EXPECT_EQ(HTML.rfind("<!DOCTYPE", 0), 0u);
    // The table's own HTML lies inside the fragment unchanged, so it is searched for and not
    // compared with the whole document.
    EXPECT_NE(HTML.find(G->SaveToHTMLString()), std::string::npos);
    // The plain text of this copy is the markup itself, not the cells with tabs between them.
    EXPECT_EQ(Text(), G->SaveToHTMLString());
}

TEST(RezGridClipboardHtml, ReadsTheBareAndTheOffsetFormsAndRefusesLyingOffsets) {
    std::string Fragment = "<table><tr><td>x</td></tr></table>";
    // Wraps the string in place: it goes in as a bare table and comes out with the header, the
    // document and the fragment marks.
    MakeFragment(Fragment);
    std::string HTML;
    ASSERT_TRUE(ClipboardHtml(Fragment, HTML));
    // The closing marks are exactly 32 characters long: 18 for the fragment comment and 7 for each
    // of the two end tags. Comparing the tail shows that the end offset is neither short nor past
    // the document.
    EXPECT_EQ(HTML.substr(HTML.size() - 32), "<!--EndFragment--></body></html>");
    EXPECT_NE(HTML.find("<td>x</td>"), std::string::npos);
    // Text without the header is taken as HTML as it stands.
    ASSERT_TRUE(ClipboardHtml("<p>bare</p>", HTML));
    EXPECT_EQ(HTML, "<p>bare</p>");

    // Only the end offset varies. The fragment offsets are 0 in every case, and the good case is
    // still read, so they do not decide whether the block is accepted.
    const std::string Header = "Version:0.9\r\nStartHTML:00000100\r\nEndHTML:%s\r\nStartFragment:0\r\nEndFragment:0\r\n";
    // The body is 11 bytes long and starts at byte 100, so its end, counted as one past the last
    // byte, is 111. An end of 112 lies past the block, 99 lies before the start, and the empty and
    // negative ones give no usable offset.
    const struct {
        std::string End;
        bool Ok;
    } Cases[] = {{"00000111", true}, {"00000112", false}, {"00000099", false}, {"", false}, {"-1", false}};
    for (const auto& C : Cases) {
        std::string Block = Header;
        Block.replace(Block.find("%s"), 2, C.End);
        // Padding puts the body at byte 100 as the header promises. The header is shorter than
        // that: with an eight-digit end it takes 83 bytes.
        Block.resize(100, ' ');
        Block += "<p>abcd</p>";   // bytes 100..110
        // The output is preset so that a refusal can be seen to leave the caller's string alone.
        HTML = "untouched";
        EXPECT_EQ(ClipboardHtml(Block, HTML), C.Ok) << C.End;
        EXPECT_EQ(HTML, C.Ok ? "<p>abcd</p>" : "untouched") << C.End;
    }
}

// ---- Cut -------------------------------------------------------------------------------------------

TEST_F(RezGridClipboard, ACutOfTheSelectionIsUndoneAsOneStep) {
    auto G = NewEditable(3, 3);
    TRizUrizEduvUzur U(nullptr);
    // The undo list is attached before the cells are filled, so the filling is recorded too. The
    // single undo below must therefore take back the cut and nothing before it.
    G->SetUndoRedo(&U);
    // Each text names its place, the column as a letter and then the row: "b2" stands in column 1,
    // row 2.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) G->SetCellEx(c, r, std::string(1, char('a' + c)) + std::to_string(r));
    G->SetReadOnly(1, 1, true);
    // The refused cell lies inside the selection. Its text "b1" is copied with the others but
    // stays in the table, so the cut empties three cells of four.
    G->OnCanEditCell = [&](TObject*, int ARow, int ACol, bool& CanEdit) { CanEdit = !(ACol == 1 && ARow == 1); };
    G->SetSelectionEx({0, 0, 1, 1});
    G->CutSelectionToClipboard();
    EXPECT_EQ(Text(), "a0\tb0\r\na1\tb1\r\n");
    EXPECT_EQ(Rows(*G), (std::vector<std::string>{"||c0", "|b1|c1", "a2|b2|c2"}));
    EXPECT_EQ(G->LastClipOperation(), coCut);
    // One undo brings back all three emptied cells. If each cell were a step of its own, only the
    // last of them would return.
    U.Undo();
    EXPECT_EQ(Rows(*G), (std::vector<std::string>{"a0|b0|c0", "a1|b1|c1", "a2|b2|c2"}));
    U.Redo();
    EXPECT_EQ(Rows(*G)[0], "||c0");
    // The list is a local declared after the table and so is destroyed first. It has to be
    // detached while it still lives, or the table would keep a pointer to it.
    G->SetUndoRedo(nullptr);
}

TEST_F(RezGridClipboard, AnOwnerEventThatRaisesStillClosesTheUndoStep) {
    // Cut: the edit permission raises at the second cell; paste: the before-paste event at the second field.
    for (const bool Cut : {true, false}) {
        auto G = NewEditable(2, 2);
        // A fresh list for each round, attached before the two texts go in, so that their writing
        // lies in it as earlier steps.
        TRizUrizEduvUzur U(nullptr);
        G->SetUndoRedo(&U);
        G->SetCellEx(0, 0, "x");
        G->SetCellEx(0, 1, "y");
        int Calls = 0;
        if (Cut)
            G->OnCanEditCell = [&](TObject*, int, int, bool&) {
                // The exception comes at the second call, when the first cell has already been
                // changed. The operation breaks off halfway with an open undo step behind it.
                if (++Calls == 2) throw EZozUruvIrado("refused");
            };
        else
            G->OnClipboardBeforePasteCell = [&](TObject*, int, int, std::string&, bool&) {
                if (++Calls == 2) throw EZozUruvIrado("refused");
            };
        // Both operations work on column 0, rows 0 and 1: the cut takes the selection, and the
        // paste is given its start cell and two lines.
        G->SetSelectionEx({0, 0, 0, 1});
        if (Cut)
            EXPECT_THROW(G->CutSelectionToClipboard(), EZozUruvIrado);
        else
            EXPECT_THROW(G->PasteText(0, 0, "new\r\nnewer"), EZozUruvIrado);
        ASSERT_GT(U.Items().Count(), 0);
        // The last recorded item must carry the mark that ends a step, though the exception cut
        // the operation short.
        EXPECT_TRUE(U.Items().Items(U.Items().Count() - 1)->SequenceStop()) << Cut;
        // What was done before the exception stays: the cut has emptied the first cell, or the
        // paste has written "new" into it.
        EXPECT_EQ(G->GetCellEx(0, 0), Cut ? "" : "new");
        U.Undo();
        // One undo restores the first cell to "x" and no further. The "y" checked next shows that
        // the earlier filling was not undone along with it.
        EXPECT_EQ(G->GetCellEx(0, 0), "x") << Cut;
        EXPECT_EQ(G->GetCellEx(0, 1), "y") << Cut;
        G->SetUndoRedo(nullptr);
    }
}

// ---- Paste of text ---------------------------------------------------------------------------------

TEST_F(RezGridClipboard, PastesTextAndCountsEveryField) {
    // The count covers every field read, including the empty one after a closing line break:
    // "a\tb\r\nc\td\r\n" holds four fields and that last one, so 5. The field after the closing
    // break writes nothing.
    const struct {
        std::string Text;
        int Count;
        std::vector<std::string> Rows;
    } Cases[] = {
        {"a\tb", 2, {"a|b|", "old||", "||"}},
        {"a\tb\r\nc\td\r\n", 5, {"a|b|", "c|d|", "||"}},
        // Rows end at CR; in a text without CR, at LF.
        {"a\nb\r\n", 2, {"a\nb||", "old||", "||"}},
        {"a\nb", 2, {"a||", "b||", "||"}},
        // Multi-line cells as the copy quotes them, and as older copies did:
        // the line feeds of a quoted cell are its line breaks.
        {"\"x\ny\"\tz\r\n", 3, {"x\r\ny|z|", "old||", "||"}},
        {"\"a\"\"b\nc\"\r\n", 2, {"a\"b\r\nc||", "old||", "||"}},
        {"\"a\"b\nc\"\r\n", 2, {"a\"b\r\nc||", "old||", "||"}},
        {"\"a\nb\r\n", 2, {"a\nb||", "old||", "||"}},
        {"p\x0Bq\n\r\n", 2, {"p\r\nq\n||", "old||", "||"}},
        // An empty middle line empties its cell; text after a NUL is not read.
        {"1\r\n\r\n3", 3, {"1||", "||", "3||"}},
        {"a\0b\tc"s, 1, {"a||", "old||", "||"}},
        // Quotes join no fields: every tab and line break ends one.
        {"\"hi\"\tz", 2, {"\"hi\"|z|", "old||", "||"}},
        {"\"a\tb\"\tz\r\n\"c\rd\"", 5, {"\"a|b\"|z", "\"c||", "d\"||"}},
    };
    for (const auto& C : Cases) {
        auto G = NewEditable(3, 3);
        // The mark in the second row shows whether a paste reached it. It is still there after a
        // one-row text with a closing line break, and gone when a second row, even an empty one,
        // was written.
        G->SetCellEx(0, 1, "old");
        EXPECT_EQ(G->PasteText(0, 0, C.Text), C.Count) << C.Text;
        EXPECT_EQ(Rows(*G), C.Rows) << C.Text;
    }
}

TEST_F(RezGridClipboard, QuotedMultiLineCellsComeBackAsTheyWere) {
    // The copy writes a cell's CR LFs as LFs inside quotes; the paste makes
    // them CR LFs again, so the cell keeps its lines. A cell with a bare LF
    // is copied unquoted and keeps it.
    const std::vector<std::string> Cells = {"a\"b\r\nc", "\"\"\r\n\"", "plain \"q\"", "one\r\ntwo\r\nthree",
                                            "lf\nonly"};
    // One column for each text, all in a single row, so that a text breaking apart would shift its
    // neighbours.
    const int N = static_cast<int>(Cells.size());
    auto A = NewEditable(N, 1), B = NewEditable(N, 1);
    A->SetMultilinecells(true);
    B->SetMultilinecells(true);
    for (int c = 0; c < N; ++c) A->SetCellEx(c, 0, Cells[c]);
    A->SetSelectionEx({0, 0, N - 1, 0});
    A->CopySelectionToClipboard();
    // Only the first cell is selected. The paste takes its size from the clipboard and still fills
    // the whole row.
    B->SetSelectionEx({0, 0, 0, 0});
    B->PasteSelectionFromClipboard();
    for (int c = 0; c < N; ++c) {
        EXPECT_EQ(B->GetCellEx(c, 0), Cells[c]) << c;
        // The count of lines is compared as well as the text, as it is what a multi-line cell is
        // laid out by.
        EXPECT_EQ(LinesInText(B->GetCellEx(c, 0), true), LinesInText(Cells[c], true)) << c;
    }
    // Within one table too: the cell pasted below its copy is the same.
    A->SetRowCount(2);
    // The selection moves to the new row below the copied one, so the original cells in row 0 stay
    // as the source to compare with.
    A->SetSelectionEx({0, 1, 0, 1});
    A->PasteSelectionFromClipboard();
    for (int c = 0; c < N; ++c) EXPECT_EQ(A->GetCellEx(c, 1), Cells[c]) << c;
}

// A copy's plain text read back as another program's (after a trip through
// a text editor): a row with a cell of two lines stays one row, its cells as
// they were, and the rows below stay as they were.
TEST_F(RezGridClipboard, ACopysPlainTextKeepsItsRowsWhenItComesBackFromAnotherProgram) {
    const std::vector<std::vector<std::string>> Blocks = {
        {"x\r\ny", "z"},
        {"a\"b\r\nc", "two\r\nlines"},
        {"plain", "one\r\ntwo\r\nthree"},
    };
    for (const auto& Cells : Blocks) {
        auto A = NewEditable(2, 1);
        A->SetCellEx(0, 0, Cells[0]);
        A->SetCellEx(1, 0, Cells[1]);
        A->SetSelectionEx({0, 0, 1, 0});
        A->CopySelectionToClipboard();
        // The text is taken out, the clipboard emptied and the text put back alone. That drops our
        // own format, so the paste has only the plain text to go by.
        const std::string Plain = Text();
        Clipboard().Clear();
        PutText(Plain);
        auto B = NewEditable(2, 3);
        // These cells lie in the rows under the pasted one. If a line break inside a quoted cell
        // ended the row, the rest of that cell would land on "below".
        B->SetCellEx(0, 1, "below");
        B->SetCellEx(1, 2, "last");
        B->PasteFunc(0, 0);
        EXPECT_EQ(Rows(*B), (std::vector<std::string>{Cells[0] + "|" + Cells[1], "below|", "|last"})) << Plain;
    }
}

// An entry of our own format that is empty or that no paste can read gives
// way to the plain text beside it.
TEST_F(RezGridClipboard, AnEmptyOrUnreadableEntryOfOurOwnFormatGivesWayToThePlainText) {
    // An empty entry, one that starts with a NUL, and two that are not valid UTF-8: after C3 a
    // continuation byte must follow and not a bracket, and FF and FE occur in no UTF-8 text.
    const std::string Entries[] = {""s, "\0junk"s, "ok\tbad\xC3(\r\n"s, "\xFF\xFE\r\n"s};
    for (const std::string& Entry : Entries) {
        // Opening and closing around the calls makes the two entries parts of one copy, so that
        // the text and our own format lie on the clipboard side by side.
        Clipboard().Open();
        Clipboard().Clear();
        Clipboard().SetAsBytes(CF_TEXT, Bytes("p\tq\r\nr\r\n"));
        Clipboard().SetAsBytes(CF_GRIDTEXT, Bytes(Entry));
        Clipboard().Close();
        auto G = NewEditable(2, 3);
        G->SetCellEx(1, 2, "kept");
        // The count is that of the plain text: "p", "q", "r" and the empty field after the closing
        // line break. A count from the broken entry would differ.
        EXPECT_EQ(G->PasteFunc(0, 0), 4) << Entry;
        EXPECT_EQ(Rows(*G), (std::vector<std::string>{"p|q", "r|", "|kept"})) << Entry;
    }
}

// Every text the copy writes pastes back as it was, alone or among others,
// and takes the one cell it came from: the paste reads the copy's cells in
// our own format.
TEST_F(RezGridClipboard, EveryTextComesBackFromTheCopysText) {
    const std::vector<std::string>& Texts = cell_texts::Awkward();
    for (const std::string& T : Texts) {
        // The target is larger than the source, so a text that split at a tab or a line break
        // would show up in a neighbouring cell.
        auto A = NewEditable(1, 1), B = NewEditable(2, 2);
        A->SetCellEx(0, 0, T);
        A->SetSelectionEx({0, 0, 0, 0});
        A->CopySelectionToClipboard();
        // The size gives the number of columns and the index of the last row, so a single cell
        // measures 1, 0. The second argument has the text read by the rules of our own format,
        // where quotes hold a cell together.
        EXPECT_EQ(A->PasteSize(OwnText(), true), TPoint(1, 0)) << T;
        B->PasteFunc(0, 0);
        EXPECT_EQ(Rows(*B), (std::vector<std::string>{T + "|", "|"})) << T;
    }
    // Rounds up to whole rows: nine texts in four columns would need (9 + 3) / 4 = 3 rows. Cells
    // left over in the last row stay empty.
    const int Cols = 4, Lines = (static_cast<int>(Texts.size()) + Cols - 1) / Cols;
    // The target has two more columns and rows than the block. Pasted at 1,1, the block keeps an
    // empty border on all four sides.
    auto A = NewEditable(Cols, Lines), B = NewEditable(Cols + 2, Lines + 2);
    for (std::size_t i = 0; i < Texts.size(); ++i) A->SetCellEx(int(i) % Cols, int(i) / Cols, Texts[i]);
    A->SetSelectionEx({0, 0, Cols - 1, Lines - 1});
    A->CopySelectionToClipboard();
    EXPECT_EQ(A->PasteSize(OwnText(), true), TPoint(Cols, Lines - 1));
    B->PasteFunc(1, 1);
    for (int r = 0; r < Lines + 2; ++r)
        for (int c = 0; c < Cols + 2; ++c) {
            // True inside the block. Outside it every cell must still be empty, so a block that
            // came out one column or row too large is caught.
            const bool In = c >= 1 && c <= Cols && r >= 1 && r <= Lines;
            EXPECT_EQ(B->GetCellEx(c, r), In ? A->GetCellEx(c - 1, r - 1) : "") << c << "," << r;
        }
}

// Text from other programs: a field ends at every tab and line break, quotes
// or not, as spreadsheets here write cells that open or close with a quote;
// rows end at CR, and at LF in a text without CR.
TEST_F(RezGridClipboard, TextFromOtherProgramsPastesAsTheyWroteIt) {
    // With a CR in the text only CR ends a row, and a LF elsewhere stays in its cell: "a\n\r\nb"
    // gives "a\n" and "b". A CR followed by CR LF makes an empty row between: "a\r\r\nb" gives
    // "a", an empty row and "b", so 3. An empty text still counts as one field.
    const struct {
        std::string Text;
        int Count;
        std::vector<std::string> Rows;   // a table of two columns and four rows
    } Cases[] = {
        {"\"\t\"\r\n", 3, {"\"|\"", "|", "|", "|"}},
        {"x\t\"\r\ny\t\"\r\n", 5, {"x|\"", "y|\"", "|", "|"}},
        {"\"\r\n12\"\r\n", 3, {"\"|", "12\"|", "|", "|"}},
        {"\"hello\tworld\"\r\n", 3, {"\"hello|world\"", "|", "|", "|"}},
        // A block of four rows copied in a spreadsheet here, and the same with CR LFs.
        {"\"\t\"\np q\tsay \"hi\"\n\"hello\tworld\"\nab\t12\"\n", 9,
         {"\"|\"", "p q|say \"hi\"", "\"hello|world\"", "ab|12\""}},
        {"\"\t\"\r\np q\tsay \"hi\"\r\n\"hello\tworld\"\r\nab\t12\"\r\n", 9,
         {"\"|\"", "p q|say \"hi\"", "\"hello|world\"", "ab|12\""}},
        // The texts of cell_texts::Awkward() as others write them.
        {"a\rb", 2, {"a|", "b|", "|", "|"}},
        {"tab\there", 2, {"tab|here", "|", "|", "|"}},
        {"\"q\"\nx", 2, {"\"q\"|", "x|", "|", "|"}},
        {"a\nb", 2, {"a|", "b|", "|", "|"}},
        {"x\r\ny", 2, {"x|", "y|", "|", "|"}},
        {"\"", 1, {"\"|", "|", "|", "|"}},
        {"say \"hi\"", 1, {"say \"hi\"|", "|", "|", "|"}},
        {"\"\t\"", 2, {"\"|\"", "|", "|", "|"}},
        {"a\r\r\nb", 3, {"a|", "|", "b|", "|"}},
        {"a\n\r\nb", 2, {"a\n|", "b|", "|", "|"}},
        {"\n\r", 2, {"\n|", "|", "|", "|"}},
        {"部屋\r\n\"名\"\t2", 3, {"部屋|", "\"名\"|2", "|", "|"}},
        {"end\"", 1, {"end\"|", "|", "|", "|"}},
        {"\t", 2, {"|", "|", "|", "|"}},
        {"two\r\n", 2, {"two|", "|", "|", "|"}},
        {"\"\"", 1, {"\"\"|", "|", "|", "|"}},
        {"", 1, {"|", "|", "|", "|"}},
        {"\r", 2, {"|", "|", "|", "|"}},
        {"\n", 2, {"|", "|", "|", "|"}},
        {"\r\n", 2, {"|", "|", "|", "|"}},
        {"v\x0Bt\nz", 2, {"v\x0Bt|", "z|", "|", "|"}},
        {"\"a\"b\nc\"", 2, {"\"a\"b|", "c\"|", "|", "|"}},
        {"\"hi\"", 1, {"\"hi\"|", "|", "|", "|"}},
        {"\r\n\r\n\"", 3, {"|", "|", "\"|", "|"}},
    };
    // Guards the table above: a text added to the shared list fails here until a case says how it
    // pastes when another program wrote it.
    for (const std::string& T : cell_texts::Awkward())
        EXPECT_TRUE(std::any_of(std::begin(Cases), std::end(Cases), [&](const auto& C) { return C.Text == T; })) << T;
    for (const auto& C : Cases) {
        auto G = NewEditable(2, 4);
        EXPECT_EQ(G->PasteText(0, 0, C.Text), C.Count) << C.Text;
        EXPECT_EQ(Rows(*G), C.Rows) << C.Text;
        // Offered by another program.
        auto H = NewEditable(2, 4);
        // The same text now goes through the clipboard, where no entry of our own format lies
        // beside it. It must give the same count and cells as the direct call.
        PutText(C.Text);
        EXPECT_EQ(H->PasteFunc(0, 0), C.Count) << C.Text;
        EXPECT_EQ(Rows(*H), C.Rows) << C.Text;
    }
}

// The text of a copy keeps its cells whole only in our own format: the same
// text from another program, without it, reads as theirs does.
TEST_F(RezGridClipboard, OnlyOurOwnFormatKeepsTheCellsOfACopyWhole) {
    // The four texts need quoting for different reasons: a tab, a leading quote and a line break.
    // The plain "x" between them goes out bare.
    auto A = NewEditable(2, 2);
    const std::vector<std::string> Cells = {"a\tb", "x", "\"q", "c\nd"};
    for (int i = 0; i < 4; ++i) A->SetCellEx(i % 2, i / 2, Cells[i]);
    A->SetSelectionEx({0, 0, 1, 1});
    A->CopySelectionToClipboard();
    const std::string Copied = Text();
    EXPECT_EQ(Copied, "\"a\tb\"\tx\r\n\"\"\"q\"\t\"c\nd\"\r\n");

    auto B = NewEditable(3, 2);
    // Our own format gives the four cells back whole, and the field after the closing line break
    // makes five.
    EXPECT_EQ(B->PasteFunc(0, 0), 5);
    EXPECT_EQ(Rows(*B), (std::vector<std::string>{"a\tb|x|", "\"q|c\nd|"}));

    // Putting the text on the clipboard replaces the whole copy, so our own format is gone though
    // the text is the same to the byte.
    PutText(Copied);
    auto C = NewEditable(3, 2);
    // One more field than before, because the tab inside the first quoted cell now splits it in
    // two. The doubled quotes stay as written. The quoted cell with a line feed is still taken as
    // one cell and gets CR LF.
    EXPECT_EQ(C->PasteFunc(0, 0), 6);
    EXPECT_EQ(Rows(*C), (std::vector<std::string>{"\"a|b\"|x", "\"\"\"q\"|c\r\nd|"}));
}

TEST_F(RezGridClipboard, RowsAndColumnsGrowOnlyWhenAllowed) {
    // The count includes fields that found no place, so it is 3 with growth and without it.
    const struct {
        bool Grow;
        std::string Text;
        int Cols, Rows, Count;
        std::string Last;   // the last cell written
    } Cases[] = {
        {true, "a\r\nb\r\nc", 2, 5, 3, "c"},
        {true, "a\r\nb\r\nc\r\n", 2, 5, 4, "c"},   // a closing line break adds no row
        {false, "a\r\nb\r\nc", 2, 3, 3, "a"},
        {true, "a\tb\tc", 4, 3, 3, "c"},
        {false, "a\tb\tc", 2, 3, 3, "a"},
    };
    for (const auto& C : Cases) {
        auto G = NewEditable(2, 3);
        G->Navigation()->SetAllowClipboardRowGrow(C.Grow);
        G->Navigation()->SetAllowClipboardColGrow(C.Grow);
        // The paste starts in the last cell of a table of two columns and three rows. Three lines
        // then need rows 2 to 4, which makes five rows, and three fields need columns 1 to 3,
        // which makes four columns.
        EXPECT_EQ(G->PasteText(1, 2, C.Text), C.Count) << C.Text;
        EXPECT_EQ(G->ColCount(), C.Cols) << C.Text;
        EXPECT_EQ(G->RowCount(), C.Rows) << C.Text;
        // A text with CRs runs down column 1 and the others run along row 2, so the corner to
        // check is the last row or the last column. Without growth that corner is the start cell
        // itself and holds "a".
        const bool Down = C.Text.find('\r') != std::string::npos;
        EXPECT_EQ(G->GetCellEx(Down ? 1 : G->ColCount() - 1, Down ? G->RowCount() - 1 : 2), C.Last) << C.Text;
    }
}

TEST_F(RezGridClipboard, AVisibleFooterRowStaysLastWhilePastedRowsArrive) {
    auto G = NewEditable(2, 3);
    G->SetCellEx(0, 2, "sum");
    // The footer is the last row, here the one with "sum". Pasting three lines from row 1 leaves
    // room for one above it, so two rows must come in before the footer and the table grows from
    // three rows to five.
    G->FloatingFooter()->SetVisible(true);
    EXPECT_EQ(G->PasteText(0, 1, "a\r\nb\r\nc"), 3);
    EXPECT_EQ(Rows(*G), (std::vector<std::string>{"|", "a|", "b|", "c|", "sum|"}));
}

TEST_F(RezGridClipboard, WithoutEditingNothingIsWritten) {
    // Each of the three settings is enough by itself to let the paste write. With all of them off
    // it returns 0 and leaves the cells empty.
    const struct {
        bool Editing, Always, RangeEdit;
        int Count;
    } Cases[] = {
        {false, false, false, 0}, {true, false, false, 2}, {false, true, false, 2}, {false, false, true, 2},
    };
    for (const auto& C : Cases) {
        auto G = NewEditable(2, 2);
        if (!C.Editing) G->SetOptions(G->Options() >> goEditing);
        G->Navigation()->SetAllowClipboardAlways(C.Always);
        G->MouseActions()->SetRangeSelectAndEdit(C.RangeEdit);
        EXPECT_EQ(G->PasteText(0, 0, "a\tb"), C.Count);
        EXPECT_EQ(G->GetCellEx(1, 0), C.Count ? "b" : "");
        // A start cell outside the table gives 0 whatever the settings allow.
        EXPECT_EQ(G->PasteText(-1, 0, "a"), 0);
    }
}

TEST_F(RezGridClipboard, CellsThatAreNotEditableAreSkippedUnlessAlways) {
    for (const bool Always : {false, true}) {
        auto G = NewEditable(3, 1);
        G->Navigation()->SetAllowClipboardAlways(Always);
        // Refuses the middle column only. Its field is used up and counted all the same, so "c"
        // stays in column 2 and does not move into the gap.
        G->OnCanEditCell = [](TObject*, int, int ACol, bool& CanEdit) { CanEdit = ACol != 1; };
        EXPECT_EQ(G->PasteText(0, 0, "a\tb\tc"), 3);
        EXPECT_EQ(Rows(*G)[0], Always ? "a|b|c" : "a||c");
    }
}

TEST_F(RezGridClipboard, TheOwnerSeesEachFieldWideOrNarrowAndMayChangeOrRefuseIt) {
    auto G = NewEditable(3, 1);
    // A wide text is kept in an ordinary string in an encoded form. The paste recognises that
    // form, calls the wide event with the decoded text and encodes the result again for the cell.
    const std::string Wide = EncodeWideStr(u"幅広");
    std::vector<std::string> Narrow;
    std::vector<std::u16string> Wides;
    G->OnClipboardBeforePasteCell = [&](TObject*, int ACol, int, std::string& V, bool& Allow) {
        // The text is noted before it is changed, so the lists hold what the paste passed in.
        Narrow.push_back(V);
        // The refusal outweighs the change made on the next line: the cell stays empty although
        // the text got its "!". The field is counted even so.
        if (ACol == 2) Allow = false;
        V += "!";
    };
    G->OnClipboardBeforePasteWideCell = [&](TObject*, int, int, std::u16string& V, bool&) {
        Wides.push_back(V);
        V += u"+";
    };
    EXPECT_EQ(G->PasteText(0, 0, "a\t" + Wide + "\tz"), 3);
    EXPECT_EQ(Narrow, (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(Wides, (std::vector<std::u16string>{u"幅広"}));
    EXPECT_EQ(G->GetCellEx(0, 0), "a!");
    EXPECT_EQ(G->GetCellEx(1, 0), EncodeWideStr(u"幅広+"));
    EXPECT_EQ(G->GetCellEx(2, 0), "");
}

TEST_F(RezGridClipboard, CheckBoxCellsTakeTheirStateFromTheCheckedText) {
    auto G = NewEditable(2, 1);
    // The two boxes start in the states opposite to those expected, unchecked and checked, so each
    // check below proves that the paste changed something.
    G->AddCheckBox(0, 0, false, false);
    G->AddCheckBox(1, 0, true, false);
    // Only the table's own text for a checked box checks it. Any other text, such as "no", clears
    // it.
    G->PasteText(0, 0, G->CheckTrue() + "\tno");
    bool State = false;
    EXPECT_TRUE(G->GetCheckBoxState(0, 0, State));
    EXPECT_TRUE(State);
    EXPECT_TRUE(G->GetCheckBoxState(1, 0, State));
    EXPECT_FALSE(State);
}

TEST_F(RezGridClipboard, ThePastedRectangleIsReported) {
    auto G = NewEditable(4, 4);
    G->SetSelectionEx({2, 1, 3, 1});
    // This copy is made only to give the table an origin and an operation to remember. The text
    // pasted next has nothing to do with it, yet the notice reports both.
    G->CopySelectionToClipboard();
    EXPECT_EQ(G->PasteText(0, 0, "a\tb\tc\r\nd\r\n"), 5);
    ASSERT_EQ(G->Notices.size(), 1u);
    EXPECT_EQ(G->Notices[0].Origin, TPoint(2, 1));
    // The rectangle covers the widest line and all lines: three fields across and two lines down,
    // from 0,0 to 2,1. The closing line break adds a field to the count but no row here.
    EXPECT_EQ(G->Notices[0].Rect, (TGridRect{0, 0, 2, 1}));
    EXPECT_EQ(G->Notices[0].Op, coCopy);
}

TEST(RezGridClipboardSize, MeasuresTabbedText) {
    auto G = NewTable(2, 2);
    // The size holds the number of columns of the widest line and the index of the last row. An
    // empty text has no row at all, hence -1. For "\t\t\r\nx" the first line sets the width of 3,
    // and the second makes the last index 1.
    const struct {
        std::string Text;
        TPoint Size;
    } Cases[] = {
        {"", {1, -1}}, {"a", {1, 0}}, {"a\tb", {2, 0}}, {"a\tb\r\nc\r\n", {2, 1}},
        {"\t\t\r\nx", {3, 1}}, {"\r\n", {1, 0}},
        // A blank line is a row the paste writes; a closing line break adds none.
        {"a\rb\nc\r\n\r\n", {1, 2}}, {"a\tb\nc\n\n", {2, 2}}, {"1\r\n\r\n3", {1, 2}},
    };
    for (const auto& C : Cases) EXPECT_EQ(G->PasteSize(C.Text), C.Size) << C.Text;
}

// ---- Paste of cells --------------------------------------------------------------------------------

TEST_F(RezGridClipboard, CellsPasteWithTheirLookAndTellWhereTheyCameFrom) {
    auto A = NewEditable(3, 3), B = NewEditable(2, 2);
    // The setting is needed on the table that offers the cells and on the one that takes them.
    for (auto* G : {A.get(), B.get()}) G->Navigation()->SetAllowFmtClipboard(true);
    A->SetCellEx(1, 1, "red");
    A->SetColors(1, 1, clRed);
    A->SetCellEx(2, 2, "bold");
    A->SetFontStyles(2, 2, TFontStyles{fsBold});
    A->SetSelectionEx({1, 1, 2, 2});
    A->CopySelectionToClipboard();

    // Into another table, which grows to hold them.
    B->SetSelectionEx({1, 1, 1, 1});
    // The block is two by two and starts at 1,1, so it needs columns and rows 1 and 2. The target
    // has two of each and grows to three.
    B->PasteSelectionFromClipboard();
    EXPECT_EQ(B->ColCount(), 3);
    EXPECT_EQ(B->RowCount(), 3);
    EXPECT_EQ(B->GetCellEx(1, 1), "red");
    EXPECT_EQ(B->GetColors(1, 1), clRed);
    EXPECT_EQ(B->GetCellEx(2, 2), "bold");
    EXPECT_TRUE(B->FontStyles(2, 2).Contains(fsBold));
    ASSERT_EQ(B->Notices.size(), 1u);
    // This table has copied nothing itself and cannot tell where the cells stood, so the origin is
    // -1, -1. The table that made the copy reports 1, 1 further down.
    EXPECT_EQ(B->Notices[0].Origin, TPoint(-1, -1));
    EXPECT_EQ(B->Notices[0].Rect, (TGridRect{1, 1, 2, 2}));

    // Into the same table, which knows the rectangle it copied.
    A->SetSelectionEx({0, 0, 0, 0});
    A->PasteSelectionFromClipboard();
    EXPECT_EQ(A->GetCellEx(0, 0), "red");
    ASSERT_EQ(A->Notices.size(), 1u);
    EXPECT_EQ(A->Notices[0].Origin, TPoint(1, 1));
    EXPECT_EQ(A->Notices[0].Op, coCopy);

    // Without growth what does not fit is dropped; the cells are preferred to the text beside them;
    // this path asks for no editing.
    auto C = NewEditable(2, 2);
    C->SetOptions(C->Options() >> goEditing);
    C->Navigation()->SetAllowFmtClipboard(true);
    C->Navigation()->SetAllowClipboardColGrow(false);
    C->Navigation()->SetAllowClipboardRowGrow(false);
    // All four cells of the block are counted, though only the one at 1,1 fits into a table that
    // may not grow.
    EXPECT_EQ(C->PasteFunc(1, 1), 4);
    EXPECT_EQ(C->ColCount(), 2);
    EXPECT_EQ(C->GetCellEx(1, 1), "red");
    EXPECT_EQ(C->GetColors(1, 1), clRed);
}

TEST_F(RezGridClipboard, SpoiledCellBlocksLeaveTheTableAsItWas) {
    auto A = NewEditable(4, 4);
    A->Navigation()->SetAllowFmtClipboard(true);
    for (int i = 0; i < 16; ++i) A->SetCellEx(i % 4, i / 4, "c" + std::to_string(i));
    A->SetSelectionEx({0, 0, 3, 3});
    A->CopySelectionToClipboard();
    // A good block made by a real copy serves as the pattern for all the spoiled ones, so each
    // differs from a valid block in one respect only.
    const std::vector<Byte> Good = Clipboard().GetAsBytes(CF_GRIDCELLS);

    std::vector<std::vector<Byte>> Spoiled;
    // Cut off in the middle, one byte before the end, and after ten bytes. The block that lacks a
    // single byte shows that the end is checked as well as the start.
    for (const std::size_t Keep : {Good.size() / 2, Good.size() - 1, std::size_t(10)})
        Spoiled.emplace_back(Good.begin(), Good.begin() + std::ptrdiff_t(Keep));
    // Flipped bits: a name length and the row count of the header, a cell record's signature.
    const std::string G4(Good.begin(), Good.end());
    // The search for a signature starts a third of the way in, so that the spoiled record lies
    // well inside the block and a reader that writes cells as it goes would already have changed
    // the table.
    for (const std::size_t At : {std::size_t(30), std::size_t(40), G4.find("RZC1", G4.size() / 3)}) {
        std::vector<Byte> B = Good;
        // Flips the top bit, which makes a number far larger or turns a letter of the signature
        // into another byte.
        B[At] ^= 0x80;
        Spoiled.push_back(B);
    }
    for (std::size_t i = 0; i < Spoiled.size(); ++i) {
        auto B = NewEditable(2, 2);
        B->Navigation()->SetAllowFmtClipboard(true);
        B->SetCellEx(0, 0, "mine");
        Clipboard().Clear();
        Clipboard().SetAsBytes(CF_GRIDCELLS, Spoiled[i]);
        // The paste may refuse by raising our error or by returning. Both are accepted, as only
        // the state of the table counts. An exception of another kind still fails the test.
        try {
            B->PasteFunc(0, 0);
        } catch (const EZozUruvIrado&) {
        }
        // The sizes are checked besides the cells, since a table that grew before the block was
        // found bad would otherwise go unnoticed.
        EXPECT_EQ(B->ColCount(), 2) << i;
        EXPECT_EQ(B->RowCount(), 2) << i;
        EXPECT_EQ(Rows(*B), (std::vector<std::string>{"mine|", "|"})) << i;
    }
}

TEST_F(RezGridClipboard, AWholeTablesCellsPasteAsARectangleAndLeaveTheRestOfTheTarget) {
    auto A = NewEditable(2, 2), B = NewEditable(4, 4);
    for (auto* G : {A.get(), B.get()}) G->Navigation()->SetAllowFmtClipboard(true);
    A->SetCellEx(0, 0, "a");
    A->SetCellEx(1, 1, "d");
    // Copies the whole table, with no selection set. The paste must treat it as a block of two by
    // two and not as a table that replaces the target.
    A->CopyToClipBoard();
    B->SetCellEx(0, 0, "kept");
    // This cell and the one at 0,0 lie outside the pasted rectangle, and both must come through
    // untouched.
    B->SetCellEx(3, 3, "kept too");
    EXPECT_EQ(B->PasteFunc(1, 1), 4);
    EXPECT_EQ(Rows(*B), (std::vector<std::string>{"kept|||", "|a||", "||d|", "|||kept too"}));
}

TEST_F(RezGridClipboard, CellsGrowTheTableNoFurtherThanItsLimit) {
    auto A = NewEditable(2, 1);
    A->Navigation()->SetAllowFmtClipboard(true);
    A->SetCellEx(0, 0, "first");
    A->SetCellEx(1, 0, "past the limit");
    A->SetSelectionEx({0, 0, 1, 0});
    A->CopySelectionToClipboard();
    auto B = NewEditable(2, 1);
    B->Navigation()->SetAllowFmtClipboard(true);
    // The start is the last column a table may have. The first cell of the block fits there after
    // the table has grown from two columns to its limit. The second would need one more, so it is
    // dropped but still counted.
    EXPECT_EQ(B->PasteFunc(MaxGridCols - 1, 0), 2);
    EXPECT_EQ(B->ColCount(), MaxGridCols);
    EXPECT_EQ(B->GetCellEx(MaxGridCols - 1, 0), "first");
}

TEST_F(RezGridClipboard, RichTextPastesIntoOneCellWhenAllowed) {
    auto G = NewEditable(2, 2);
    const std::string Rich = "{\\rtf1 rich\\par}";
    Clipboard().Open();
    Clipboard().Clear();
    Clipboard().SetAsBytes(CF_TEXT, Bytes("plain\tx"));
    // The rich text ends at the NUL. The bytes after it stand for what may lie behind the end of
    // an entry and must not reach the cell.
    Clipboard().SetAsBytes(RegisterClipboardFormat("Rich Text Format"), Bytes(Rich + '\0' + "junk"));
    Clipboard().Close();
    // Without leave for rich text the plain text is used, with its two fields.
    EXPECT_EQ(G->PasteFunc(0, 0), 2);
    EXPECT_EQ(Rows(*G)[0], "plain|x");
    G->Navigation()->SetAllowRTFClipboard(true);
    // Rich text goes whole into the one cell and counts no fields, so 0 does not mean here that
    // nothing was pasted.
    EXPECT_EQ(G->PasteFunc(1, 1), 0);
    EXPECT_EQ(G->GetCellEx(1, 1), Rich);
}

// ---- Bad input -------------------------------------------------------------------------------------

TEST_F(RezGridClipboard, OversizedOrInvalidTextIsRefusedWholeOrDroppedCleanly) {
    auto G = NewEditable(3, 3);
    G->SetCellEx(0, 0, "kept");
    // Makes one line of a million fields, each a "v" with a tab between them. The string starts as
    // two million tabs, the last is cut off so that no empty field follows, and every even
    // position becomes a "v".
    std::string Wide(1000000 * 2, '\t');
    Wide.resize(1000000 * 2 - 1);
    for (std::size_t i = 0; i < Wide.size(); i += 2) Wide[i] = 'v';
    // Growth is on, so the line asks for a million columns. That is refused before any cell is
    // written, and "kept" in the first cell proves it.
    EXPECT_THROW(G->PasteText(0, 0, Wide), EZozUruvIrado);
    // The first field is valid and the error comes after it, yet "ok" must not appear in the
    // table: the text has to be checked to its end before writing begins.
    EXPECT_THROW(G->PasteText(0, 1, "ok\tbad\xC3(\r\n"), EZozUruvIrado);
    EXPECT_THROW(G->PasteText(0, 1, "\xED\xA0\x80"), EZozUruvIrado);   // a surrogate
    EXPECT_EQ(G->ColCount(), 3);
    EXPECT_EQ(Rows(*G), (std::vector<std::string>{"kept||", "||", "||"}));

    // Without growth the columns past the table are dropped and counted.
    G->Navigation()->SetAllowClipboardColGrow(false);
    // The same line passes when the table may not grow, because the columns it asks for are never
    // made. Three fields are written and the rest only counted.
    EXPECT_EQ(G->PasteText(0, 0, Wide), 1000000);
    EXPECT_EQ(Rows(*G)[0], "v|v|v");
}

TEST_F(RezGridClipboard, TenMegabytesOfTextPasteIntoGrownRows) {
    auto G = NewEditable(2, 2);
    std::string Big;
    const int Lines = 100000;
    // Each line takes at least 104 bytes: 4 for "row ", one digit or more, 90 fillers, the tab,
    // "second" and the line break. A hundred thousand of them pass the ten million checked below.
    for (int r = 0; r < Lines; ++r) Big += "row " + std::to_string(r) + std::string(90, 'x') + "\tsecond\r\n";
    ASSERT_GT(Big.size(), 10u * 1000 * 1000);
    // Two fields for each line and the empty one after the last line break, which adds no row to
    // the table.
    EXPECT_EQ(G->PasteText(0, 0, Big), Lines * 2 + 1);
    EXPECT_EQ(G->RowCount(), Lines);
    EXPECT_EQ(G->GetCellEx(1, Lines - 1), "second");
    EXPECT_EQ(G->GetCellEx(0, Lines - 1).rfind("row 99999", 0), 0u);
}

// ---- Selection and smart fill ----------------------------------------------------------------------

TEST_F(RezGridClipboard, TheSelectionWidensOverMergedCorners) {
    auto G = NewEditable(6, 6);
    // A merge is given by its top-left cell and then its width and height. This one covers columns
    // and rows 0 to 1, the next one columns 3 to 4 and rows 3 to 5.
    G->MergeCells(0, 0, 2, 2);
    G->MergeCells(3, 3, 2, 3);
    // Both corners of the selection fall inside a merged block. The first moves up and left to
    // 0,0, the second down and right to 4,5.
    G->SetSelectionEx({1, 1, 3, 4});
    G->CorrectSelection();
    EXPECT_EQ(G->GetSelectionEx(), (TGridRect{0, 0, 4, 5}));
}

TEST_F(RezGridClipboard, TheSmartFillExtendsASeriesOverTheSelection) {
    // Two days apart across the end of a month, so the series must step in days and not by the
    // day's number. The dates are written by DateToStr so that the cases hold whatever date format
    // is set.
    const std::string D1 = DateToStr(EncodeDate(2024, 1, 30)), D2 = DateToStr(EncodeDate(2024, 2, 1));
    // These are 31 days apart but on the same day of the month. A step of 31 days would go on with
    // 17 March, while the step of a month gives 15 March.
    const std::string M1 = DateToStr(EncodeDate(2024, 1, 15)), M2 = DateToStr(EncodeDate(2024, 2, 15));
    // The difference of the first two values is the step: 10 and 7 give -3, so 4, 1 and -2 follow.
    // The large numbers have a step that is itself beyond a signed 32-bit integer. With a fraction
    // every number gets two decimals, the pasted ones too. Texts that form no series are repeated
    // in turn.
    const struct {
        std::string Text;
        bool Across;   // one row high instead of one column wide
        std::vector<std::string> Expected;
    } Cases[] = {
        {"1\r\n2\r\n", false, {"1", "2", "3", "4", "5"}},
        {"10\t7", true, {"10", "7", "4", "1", "-2"}},
        {"4000000000\r\n6000000000\r\n", false, {"4000000000", "6000000000", "8000000000", "10000000000", "12000000000"}},
        {"1.5\r\n2\r\n", false, {"1.50", "2.00", "2.50", "3.00", "3.50"}},
        {"a\r\nb\r\n", false, {"a", "b", "a", "b", "a"}},
        {"a\tb", true, {"a", "b", "a", "b", "a"}},
        {D1 + "\r\n" + D2 + "\r\n", false,
         {D1, D2, DateToStr(EncodeDate(2024, 2, 3)), DateToStr(EncodeDate(2024, 2, 5)), DateToStr(EncodeDate(2024, 2, 7))}},
        // One month apart: whole months.
        {M1 + "\r\n" + M2 + "\r\n", false,
         {M1, M2, DateToStr(EncodeDate(2024, 3, 15)), DateToStr(EncodeDate(2024, 4, 15)), DateToStr(EncodeDate(2024, 5, 15))}},
        {"9:30:00\r\n10:15:00\r\n", false, {"9:30:00", "10:15:00", "11:00:00", "11:45:00", "12:30:00"}},
    };
    for (const auto& C : Cases) {
        auto G = NewEditable(5, 5);
        G->Navigation()->SetAllowSmartClipboard(true);
        // Five cells are selected for two values, so the last three come from the fill.
        G->SetSelectionEx(C.Across ? TGridRect{0, 0, 4, 0} : TGridRect{0, 0, 0, 4});
        PutText(C.Text);
        G->PasteSelectionFromClipboard();
        std::vector<std::string> Got;
        for (int i = 0; i < 5; ++i) Got.push_back(C.Across ? G->GetCellEx(i, 0) : G->GetCellEx(0, i));
        EXPECT_EQ(Got, C.Expected) << C.Text;
    }
}

// Our copies end their only row with a line break too: the smart fill takes
// a copied cell or row as it takes the same cells from another program.
TEST_F(RezGridClipboard, TheSmartFillTakesOneRowOfOurOwnCopyAsItTakesTheText) {
    // The expected cells are those that the same values give when they come as plain text without
    // a closing line break.
    const struct {
        std::vector<std::string> Cells;   // one row copied from a table of ours
        bool Across;
        std::vector<std::string> Expected;
    } Cases[] = {
        {{"v"}, false, {"v", "v", "v", "v", "v"}},
        {{"v"}, true, {"v", "v", "v", "v", "v"}},
        {{"a", "b"}, true, {"a", "b", "a", "b", "a"}},
        {{"10", "7"}, true, {"10", "7", "4", "1", "-2"}},
    };
    for (const auto& C : Cases) {
        const int N = static_cast<int>(C.Cells.size());
        auto A = NewEditable(N, 1);
        for (int c = 0; c < N; ++c) A->SetCellEx(c, 0, C.Cells[c]);
        A->SetSelectionEx({0, 0, N - 1, 0});
        // The copy ends its row with a line break. Were that read as a second, empty row, the fill
        // down from "v" would alternate between "v" and an empty cell.
        A->CopySelectionToClipboard();
        auto G = NewEditable(5, 5);
        // Lies outside the selection in both directions and must keep its value. The next one is
        // in the way only of a fill across and is then overwritten.
        G->SetCellEx(1, 1, "9");
        G->SetCellEx(1, 0, "9");
        G->Navigation()->SetAllowSmartClipboard(true);
        G->SetSelectionEx(C.Across ? TGridRect{0, 0, 4, 0} : TGridRect{0, 0, 0, 4});
        G->PasteSelectionFromClipboard();
        std::vector<std::string> Got;
        for (int i = 0; i < 5; ++i) Got.push_back(C.Across ? G->GetCellEx(i, 0) : G->GetCellEx(0, i));
        EXPECT_EQ(Got, C.Expected) << C.Cells[0] << C.Across;
        EXPECT_EQ(G->GetCellEx(1, 1), "9");
    }
}

TEST_F(RezGridClipboard, OneValueFillsTheWholeSelectionAndTheOwnerSeesAllButTheFirst) {
    auto G = NewEditable(3, 3);
    G->Navigation()->SetAllowSmartClipboard(true);
    std::vector<std::pair<int, int>> Seen;
    G->OnClipboardBeforePasteCell = [&](TObject*, int C, int R, std::string&, bool& Allow) {
        // Notes the column first and then the row, in the order in which the fill asks.
        Seen.push_back({C, R});
        // Refuses the last cell of the selection, which is still asked about but stays empty.
        Allow = !(C == 1 && R == 1);
    };
    G->SetSelectionEx({0, 0, 1, 1});
    // One value for a selection of two by two: the paste writes the first cell, and the fill
    // repeats the value in the other three as far as the owner allows.
    PutText("v");
    G->PasteSelectionFromClipboard();
    EXPECT_EQ(Rows(*G), (std::vector<std::string>{"v|v|", "v||", "||"}));
    // The paste itself, then the fill column by column.
    EXPECT_EQ(Seen, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // One notice comes from the paste and four from the fill over the four selected cells.
    EXPECT_EQ(G->Notices.size(), 1u + 4u);
    // The import starts once before everything and ends once after it, so the fill runs within the
    // same pair of notifications as the paste.
    EXPECT_EQ(G->Imports.front(), std::make_pair(int(isImportStart), -1));
    EXPECT_EQ(G->Imports.back(), std::make_pair(int(isImportDone), -1));
}

TEST_F(RezGridClipboard, ASeriesPastTheIntegerRangeIsRefusedButAnUnreadableDateStopsWhereItFails) {
    // Either way the two pasted cells stay and the fill writes nothing more.
    const struct {
        // The numbers have a step of 1. The third would be 9223372036854775807, the largest signed
        // 64-bit integer, and the fourth would pass it. The third cell must stay empty too, so the
        // series is checked before any of it is written. The second pair fails because there is no
        // month 13.
        std::string First, Second;
        bool Conversion;   // the class library's conversion error, else ours
    } Cases[] = {{"9223372036854775805", "9223372036854775806", false}, {"2024/01/01", "2024/13/01", true}};
    for (const auto& C : Cases) {
        auto G = NewEditable(1, 4);
        G->Navigation()->SetAllowSmartClipboard(true);
        G->SetSelectionEx({0, 0, 0, 3});
        PutText(C.First + "\r\n" + C.Second + "\r\n");
        if (C.Conversion)
            EXPECT_THROW(G->PasteSelectionFromClipboard(), EConvertError);
        else
            EXPECT_THROW(G->PasteSelectionFromClipboard(), EZozUruvIrado);
        // The paste of the two values is complete before the fill begins, so its cells survive the
        // exception.
        EXPECT_EQ(Rows(*G), (std::vector<std::string>{C.First, C.Second, "", ""}));
    }
}

}  // namespace rez_grid_clipboard_test
