// The table as fixed-width text for people: widths in characters, the three
// alignments, continuation lines of multi-line cells, hidden columns, append,
// and a failing cell that leaves the old file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Forms.h"
#include "RezGrid.h"
#include "TableTestUtil.h"
#include "support/PeerTools.h"

namespace rez_grid_ascii_test {

namespace {

// The file as UTF-8 lines (it is CP932 with CR LF).
std::vector<std::string> FileLines(const std::string& Name) {
    // The bytes on disk are CP932, so the whole text is converted before it is split, and the
    // tests can compare with plain UTF-8 literals.
    const std::string Text = Cp932ToUtf8(ReadAll(Name));
    std::vector<std::string> Out;
    std::size_t From = 0;
    // Only text closed by CR LF becomes a line. A rest without an ending is not pushed; it leaves
    // From short of the end, which the check below reports. A lone LF stays inside its line.
    for (std::size_t At; (At = Text.find("\r\n", From)) != std::string::npos; From = At + 2)
        Out.push_back(Text.substr(From, At - From));
    EXPECT_EQ(From, Text.size()) << "every line ends with CR LF";
    return Out;
}

// Rows is indexed row first, while SetCells takes the column first. Rows must not be empty,
// because its first row sets the column count; a longer later row would write past that count.
std::unique_ptr<TRezUzevirOraz> Table(const std::vector<std::vector<std::string>>& Rows) {
    auto G = NewPlainTable(int(Rows[0].size()), int(Rows.size()));
    G->SetAutoNumAlign(false);
    for (std::size_t r = 0; r < Rows.size(); ++r)
        for (std::size_t c = 0; c < Rows[r].size(); ++c) G->SetCells(int(c), int(r), Rows[r][c]);
    return G;
}

}  // namespace

// The blank belongs to the width when centring: "ab" in 5 + 1 characters gets (6 - 2) / 2 = 2
// blanks in front, "abc" gets 1 and "abcde" gets 0. Right alignment fills only the 5 and leaves
// the blank at the end.
TEST(RezGridASCII, ColumnsTakeTheirLongestLinePlusABlankAndAlignAsOnScreen) {
    struct Case {
        TAlignment Align;
        const char* Text;
        const char* Want;   // in a column whose longest line has 5 characters
    };
    const Case Cases[] = {
        {taLeftJustify, "ab", "ab    "},
        {taRightJustify, "ab", "   ab "},
        {taCenter, "ab", "  ab  "},
        {taCenter, "abc", " abc  "},
        {taRightJustify, "abcde", "abcde "},
        {taCenter, "abcde", "abcde "},
        // A Japanese character is one character wide.
        {taRightJustify, "部屋", "   部屋 "},
    };
    peer::TempDir Dir;
    for (const Case& C : Cases) {
        // "12345" in the first row holds the column at 5 characters whatever the case puts below
        // it, so only the second line varies.
        auto G = Table({{"12345", "x"}, {C.Text, "y"}});
        G->SetAlignments(0, 1, C.Align);
        G->SaveToASCII(Dir.File("t.txt"));
        EXPECT_EQ(FileLines(Dir.File("t.txt")), (std::vector<std::string>{"12345 x ", std::string(C.Want) + "y "}))
            << C.Text << " " << C.Align;
    }
}

// The columns are 1, 2, 3 and 2 characters wide plus a blank each, so text of the third column
// starts after 2 + 3 = 5 characters. A continuation line stops at its last text, while the first
// line of a row is padded to the full width.
TEST(RezGridASCII, FurtherLinesOfACellGoOnContinuationLinesUnderItsColumn) {
    peer::TempDir Dir;
    auto G = Table({{"a", "bb", "ccc", "d"}, {"e", "f", "g1\r\ng22\r\ng3", "h\r\nh2"}});
    G->SetAlignments(2, 1, taRightJustify);
    G->SetMultilinecells(true);
    G->SaveToASCII(Dir.File("t.txt"));
    EXPECT_EQ(FileLines(Dir.File("t.txt")), (std::vector<std::string>{
                                                "a bb ccc d  ",
                                                "e f   g1 h  ",
                                                "     g22 h2",
                                                "      g3",
                                            }));

    // Without multi-line cells only first lines are written and measured.
    G->SetMultilinecells(false);
    // "h2" is no longer measured, so the last column shrinks from 3 characters to 2. The third
    // keeps its width because of "ccc".
    G->SaveToASCII(Dir.File("t.txt"));
    EXPECT_EQ(FileLines(Dir.File("t.txt")), (std::vector<std::string>{"a bb ccc d ", "e f   g1 h "}));
}

TEST(RezGridASCII, SavedAreaHiddenColumnsAndWideColumns) {
    peer::TempDir Dir;
    auto G = Table({{"h0", "h1", "h2"}, {"a", "b", "c"}});
    G->SetFixedRows(1);
    G->SetFixedCols(1);
    G->HideColumn(1);
    G->SaveToASCII(Dir.File("t.txt"));
    EXPECT_EQ(FileLines(Dir.File("t.txt")), (std::vector<std::string>{"h0 h2 ", "a  c  "}));
    G->SetSaveHiddenCells(true);
    G->SaveToASCII(Dir.File("t.txt"));
    EXPECT_EQ(FileLines(Dir.File("t.txt")), (std::vector<std::string>{"h0 h1 h2 ", "a  b  c  "}));
    G->SetSaveHiddenCells(false);
    // Row 0 and column 0 are fixed and column 1 is hidden again, so a single cell is left.
    G->SetSaveFixedCells(false);
    G->SaveToASCII(Dir.File("t.txt"));
    EXPECT_EQ(FileLines(Dir.File("t.txt")), (std::vector<std::string>{"c  "}));

    // A 300-character line keeps its column 300 wide: no 8-bit width.
    auto W = Table({{std::string(300, 'x'), "y"}, {"a", "b"}});
    W->SaveToASCII(Dir.File("w.txt"));
    EXPECT_EQ(FileLines(Dir.File("w.txt")),
              (std::vector<std::string>{std::string(300, 'x') + " y ", "a" + std::string(300, ' ') + "b "}));
}

TEST(RezGridASCII, AppendingKeepsTheFileAndAddsTheTableAfterIt) {
    peer::TempDir Dir;
    const std::string Name = Dir.File("t.txt");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the table is appended.
    std::ofstream(Name, std::ios::binary) << Utf8ToCp932("前の行\r\nlast line without end");
    auto G = Table({{"a", "b"}});
    G->AppendToASCII(Name);
    EXPECT_EQ(FileLines(Name), (std::vector<std::string>{"前の行", "last line without end", "a b "}));
    G->AppendToASCII(Dir.File("new.txt"));
    EXPECT_EQ(FileLines(Dir.File("new.txt")), (std::vector<std::string>{"a b "}));
}

TEST(RezGridASCII, AFailingCellLeavesTheOldFileTheCursorAndTheNotificationsClosed) {
    struct TTable : TExportWatchTable {
        using TExportWatchTable::TExportWatchTable;
        bool Fail = false;
        std::string SaveCell(int ACol, int ARow) override {
            // Seen holds more than one entry once the start and row 0 have been reported. Row 1
            // can therefore still be read before that, and the failure comes in the middle of the
            // export.
            if (Fail && ARow == 1 && Seen.size() > 1) throw EConvertError("no text");
            return TRezUzevirOraz::SaveCell(ACol, ARow);
        }
    } G(nullptr);
    G.SetColCount(2);
    G.SetRowCount(2);
    G.SetCells(0, 1, "x");
    peer::TempDir Dir;
    const std::string Name = Dir.File("t.txt");
    G.SaveToASCII(Name);
    EXPECT_EQ(G.Seen, (std::vector<std::pair<int, int>>{
                          {esExportStart, -1}, {esExportNewRow, 0}, {esExportNewRow, 1}, {esExportDone, -1}}));
    const std::string Before = ReadAll(Name);
    std::vector<TCursor> Cursors;
    // Screen outlives this test and the handler refers to a local vector, so it has to be taken
    // off again before the function ends.
    Screen->OnCursorChange = [&](TCursor C) { Cursors.push_back(C); };
    G.Fail = true;
    // The failure condition counts the entries in Seen, so the ones from the first export must go.
    G.Seen.clear();
    EXPECT_THROW(G.SaveToASCII(Name), EConvertError);
    Screen->OnCursorChange = nullptr;
    EXPECT_EQ(ReadAll(Name), Before);
    EXPECT_EQ(Cursors, (std::vector<TCursor>{crHourGlass, crDefault}));
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // The closing notification arrives even when the export throws, so a listener can pair it with
    // the start.
    EXPECT_EQ(G.Seen.back(), (std::pair<int, int>{esExportDone, -1}));
    EXPECT_EQ(G.ColCount(), 2);

    // A character CP932 cannot hold is an error too, and no file is written.
    G.Fail = false;
    G.SetCells(1, 1, "café");
    EXPECT_THROW(G.SaveToASCII(Name), ECodePageError);
    EXPECT_EQ(ReadAll(Name), Before);
}

}  // namespace rez_grid_ascii_test
