// The table's text files: CSV with its field rules, delimiter detection,
// growth, limits, append and insert; fixed-width text in CP932 bytes; the
// stream text and the file save and load that wrap it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "TableTestUtil.h"
#include "support/PeerTools.h"
#include "vcl/TempFolder.h"

namespace rez_grid_text_files_test {

namespace {

void Fill(TRezUzevirOraz& G, const std::vector<std::vector<std::string>>& Rows) {
    for (std::size_t r = 0; r < Rows.size(); ++r)
        for (std::size_t c = 0; c < Rows[r].size(); ++c) G.SetCells(int(c), int(r), Rows[r][c]);
}

std::vector<std::vector<std::string>> CellsOf(TRezUzevirOraz& G) {
    std::vector<std::vector<std::string>> Out(G.RowCount());
    for (int r = 0; r < G.RowCount(); ++r)
        for (int c = 0; c < G.ColCount(); ++c) Out[r].push_back(G.Cells(c, r));
    return Out;
}

// A room list as the house step keeps it: header row, names with CP932
// trail bytes '|' and '\' (ポ, ソ, 表), "○" flags, a comma, quotes, empty
// cells and a cell of two lines.
const std::vector<std::vector<std::string>> RoomList = {
    {"階", "部屋名", "天井高", "床面積", "居室"},
    {"1F", "ポーチ", "2.4", "3.5", "○"},
    {"1F", "ソファ置場, 表", "2.4", "", ""},
    {"2F", "書斎 \"表\"", "2.5", "10", "○"},
    {"2F", "納戸\r\n(表)", "2.4", "1.5", "○"},
};

// The same list as CP932 bytes on disk.
const std::string RoomListFile =
    "\x8A" "K,\x95\x94\x89\xAE\x96\xBC,\x93V\x88\xE4\x8D\x82,\x8F\xB0\x96\xCA\x90\xCF,\x8B\x8F\x8E\xBA\r\n"
    "1F,\x83|\x81[\x83`,2.4,3.5,\x81\x9B\r\n"
    "1F,\"\x83\\\x83t\x83@\x92u\x8F\xEA, \x95\\\",2.4,\"\",\"\"\r\n"
    "2F,\"\x8F\x91\x8D\xD6 \"\"\x95\\\"\"\",2.5,10,\x81\x9B\r\n"
    "2F,\"\x94[\x8C\xCB\x0B(\x95\\)\",2.4,1.5,\x81\x9B\r\n";

// Peer: Debian's Python, whose csv module reads and writes the files in
// cp932. Cells travel to and from it as hex of their UTF-8 bytes.
constexpr const char* Python = "/usr/bin/python3";

std::string Hex(const std::string& S) {
    static const char Digits[] = "0123456789abcdef";
    std::string Out;
    for (unsigned char C : S) Out += {Digits[C >> 4], Digits[C & 15]};
    return Out;
}

std::string Unhex(const std::string& H) {
    std::string Out;
    for (std::size_t i = 0; i + 1 < H.size(); i += 2) Out += char(std::stoi(H.substr(i, 2), nullptr, 16));
    return Out;
}

// Runs a script file with the peer; its standard output.
std::string RunPython(const std::string& Script) {
    std::string Out;
    FILE* P = popen((std::string(Python) + " " + Script + " 2>&1").c_str(), "r");
    if (!P) return Out;
    char Buf[4096];
    std::size_t N;
    while ((N = fread(Buf, 1, sizeof Buf, P)) > 0) Out.append(Buf, N);
    EXPECT_EQ(pclose(P), 0) << Out;
    return Out;
}

// The file's line break inside a cell is character 11.
std::vector<std::vector<std::string>> WithBreaksAsVT(std::vector<std::vector<std::string>> Rows) {
    for (auto& Row : Rows)
        for (auto& Cell : Row)
            for (std::size_t p; (p = Cell.find("\r\n")) != std::string::npos;) Cell.replace(p, 2, "\x0B");
    return Rows;
}

class TextFiles : public ::testing::Test {
protected:
    TempFolder Dir;
    std::string Name = Dir.File("rooms.csv");
};

}  // namespace

// ---- CSV ------------------------------------------------------------------------------------------

TEST_F(TextFiles, RoomListRoundTripsByteForByte) {
    auto G = NewPlainTable(5, 5, 1, 0);
    Fill(*G, RoomList);
    G->SaveToCSV(Name);
    EXPECT_EQ(TempFolder::Read(Name), RoomListFile);

    // The open handler loads into a cleared table with its row count as the limit.
    auto H = NewPlainTable(5, 5, 1, 0);
    H->LoadFromCSV(Name, H->RowCount());
    EXPECT_EQ(CellsOf(*H), RoomList);
    EXPECT_EQ(H->Delimiter(), 0);

    const std::string Again = Dir.File("again.csv");
    H->SaveToCSV(Again);
    EXPECT_EQ(TempFolder::Read(Again), RoomListFile);
}

TEST_F(TextFiles, PeerReadsAndWritesTheSameCells) {
    if (!peer::HasPython()) GTEST_SKIP() << Python << " is not installed";
    auto G = NewPlainTable(5, 5, 1, 0);
    Fill(*G, RoomList);
    G->SaveToCSV(Name);

    const std::string Reader = Dir.File("read.py");
    TempFolder::Write(Reader, "import csv\n"
                              "with open('" + Name + "', encoding='cp932', newline='') as f:\n"
                              "    for row in csv.reader(f):\n"
                              "        print('\\t'.join(c.encode('utf-8').hex() for c in row))\n");
    std::vector<std::vector<std::string>> Read;
    std::string Out = RunPython(Reader);
    for (std::size_t From = 0, To; (To = Out.find('\n', From)) != std::string::npos; From = To + 1) {
        std::vector<std::string> Row;
        const std::string Line = Out.substr(From, To - From);
        for (std::size_t A = 0;;) {
            const std::size_t B = Line.find('\t', A);
            Row.push_back(Unhex(Line.substr(A, B == std::string::npos ? std::string::npos : B - A)));
            if (B == std::string::npos) break;
            A = B + 1;
        }
        Read.push_back(Row);
    }
    EXPECT_EQ(Read, WithBreaksAsVT(RoomList));

    // The other way: the peer's quoting (empty fields bare, quotes doubled).
    const std::string Written = Dir.File("peer.csv");
    std::string Rows;
    for (const auto& Row : WithBreaksAsVT(RoomList)) {
        Rows += "[";
        for (const auto& Cell : Row) Rows += "bytes.fromhex('" + Hex(Cell) + "').decode('utf-8'),";
        Rows += "],";
    }
    const std::string Writer = Dir.File("write.py");
    TempFolder::Write(Writer, "import csv\n"
                              "with open('" + Written + "', 'w', encoding='cp932', newline='') as f:\n"
                              "    csv.writer(f).writerows([" + Rows + "])\n");
    RunPython(Writer);
    auto H = NewPlainTable(5, 5, 1, 0);
    H->LoadFromCSV(Written, H->RowCount());
    EXPECT_EQ(CellsOf(*H), RoomList);
}

TEST_F(TextFiles, FieldRulesAndTheirReadBack) {
    struct Case {
        const char* Text;
        bool Multiline, Java, QuoteAll, QuoteEmpty;
        const char* Written;   // the file's bytes
        const char* ReadBack;
    };
    const Case cases[] = {
        {"plain", false, false, false, true, "plain\r\n", "plain"},
        {"a,b", false, false, false, true, "\"a,b\"\r\n", "a,b"},
        {"say \"hi\"", false, false, false, true, "\"say \"\"hi\"\"\"\r\n", "say \"hi\""},
        {"\"a,b\"", false, false, false, true, "\"\"\"a,b\"\"\"\r\n", "\"a,b\""},
        {"", false, false, false, true, "\"\"\r\n", ""},
        {"", false, false, false, false, "\r\n", ""},
        {"two\r\nlines", true, false, false, true, "\"two\x0Blines\"\r\n", "two\r\nlines"},
        // Without Multilinecells a break is still written inside the field.
        {"two\r\nlines", false, false, false, true, "\"two\x0Blines\"\r\n", "two\r\nlines"},
        {"lf\nonly", false, false, false, true, "\"lf\x0Bonly\"\r\n", "lf\r\nonly"},
        {"say \"a\"\r\nb", false, false, false, true, "\"say \"\"a\"\"\x0B" "b\"\r\n", "say \"a\"\r\nb"},
        {"x", false, false, true, true, "\"x\"\r\n", "x"},
        {"two\r\nlines", false, true, false, true, "two~lines\r\n", "two\r\nlines"},
        {"", false, true, false, true, "^\r\n", ""},
        // The delimiter still needs quotes, or the cell would come back as two.
        {"a,b\r\nc", false, true, false, true, "\"a,b~c\"\r\n", "a,b\r\nc"},
        {"say \"a,b\"", false, true, false, true, "\"say \"\"a,b\"\"\"\r\n", "say \"a,b\""},
        {"a,b", false, true, true, true, "\"a,b\"\r\n", "a,b"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(k.Text)));
        auto G = NewPlainTable(1, 1);
        G->SetMultilinecells(k.Multiline);
        G->SetJavaCSV(k.Java);
        G->SetQuoteAllCells(k.QuoteAll);
        G->SetQuoteEmptyCells(k.QuoteEmpty);
        G->SetCells(0, 0, k.Text);
        G->SaveToCSV(Name);
        EXPECT_EQ(TempFolder::Read(Name), k.Written);

        auto H = NewPlainTable(1, 1);
        H->SetJavaCSV(k.Java);
        H->LoadFromCSV(Name, 0);
        EXPECT_EQ(H->RowCount(), 1);
        EXPECT_EQ(H->Cells(0, 0), k.ReadBack);
    }
}

TEST_F(TextFiles, DefaultTableWritesEveryRowAndColumn) {
    auto G = NewPlainTable(3, 2, 1, 1);
    Fill(*G, {{"", "a", "b"}, {"1", "x", ""}});
    G->SaveToCSV(Name);
    EXPECT_EQ(TempFolder::Read(Name), "\"\",a,b\r\n1,x,\"\"\r\n");

    G->SetSaveFixedCells(false);
    G->SaveToCSV(Name);
    EXPECT_EQ(TempFolder::Read(Name), "x,\"\"\r\n");
}

TEST_F(TextFiles, DelimiterIsDetectedAmongTenCandidates) {
    for (char D : std::string(",;#\t|@*-+&")) {
        SCOPED_TRACE(int(D));
        const std::string d(1, D);
        TempFolder::Write(Name, "a" + d + "b" + d + "c\r\n1" + d + "2" + d + "3\r\n");
        auto G = NewPlainTable(1, 1);
        G->LoadFromCSV(Name, 0);
        EXPECT_EQ(CellsOf(*G), (std::vector<std::vector<std::string>>{{"a", "b", "c"}, {"1", "2", "3"}}));
        EXPECT_EQ(G->Delimiter(), 0);
    }

    struct Case {
        const char* Name;
        std::string File;
        std::vector<std::vector<std::string>> Want;
    };
    const Case cases[] = {
        // Equal counts of single characters beat a larger count in one line.
        {"pass 1", "a;b,c,d\r\n1;2,3\r\n", {{"a", "b,c,d"}, {"1", "2,3"}}},
        // A tie keeps the earlier candidate.
        {"tie", "a,b;c\r\n1,2;3\r\n", {{"a", "b;c"}, {"1", "2;3"}}},
        // Doubled characters only count in the second pass.
        {"pass 2", "a##b\r\n1##2\r\n", {{"a", "", "b"}, {"1", "", "2"}}},
        // One line: the larger count of either line.
        {"pass 3", "a|b|c\r\n", {{"a", "b", "c"}}},
        {"none", "abc\r\nxyz\r\n", {{"abc"}, {"xyz"}}},
        // ポ ends in the byte of '|' in CP932; the text is decoded first.
        {"trail bytes", "\x83|\x83|\x83|,a\r\n\x83|\x83|\x83|,b\r\n", {{"ポポポ", "a"}, {"ポポポ", "b"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TempFolder::Write(Name, k.File);
        auto G = NewPlainTable(1, 1);
        G->LoadFromCSV(Name, 0);
        EXPECT_EQ(CellsOf(*G), k.Want);
    }

    // A set delimiter is used as it is and kept.
    TempFolder::Write(Name, "a;b,c\r\n");
    auto G = NewPlainTable(1, 1);
    G->SetDelimiter(',');
    G->LoadFromCSV(Name, 0);
    EXPECT_EQ(G->Cells(0, 0), "a;b");
    EXPECT_EQ(G->Delimiter(), ',');
}

TEST_F(TextFiles, LinesOfOtherShapesAndBrokenQuotes) {
    auto G = NewPlainTable(4, 3);
    Fill(*G, {{"k", "k", "k", "k"}, {"k", "k", "k", "k"}});
    TempFolder::Write(Name, "a,b\r\n1,2,3,4,5\r\nx,\"open,quote\r\n\"q\r\n");
    G->LoadFromCSV(Name, 0);
    EXPECT_EQ(G->ColCount(), 5);
    EXPECT_EQ(G->RowCount(), 4);
    // Fewer fields leave the other cells of the row as they were.
    EXPECT_EQ(G->Cells(2, 0), "k");
    EXPECT_EQ(G->Cells(4, 1), "5");
    // An unterminated quoted field keeps the rest of the line.
    EXPECT_EQ(G->Cells(0, 2), "x");
    EXPECT_EQ(G->Cells(1, 2), "open,quote");
    EXPECT_EQ(G->Cells(0, 3), "q");
}

TEST_F(TextFiles, AwkwardCellsComeBackInEveryColumn) {
    // Each text in the first, a middle and the last column of a row.
    const std::vector<std::string> Texts = {"\"",    "\"\"",  "\"abc", "abc\"", ",",      "x,\"", " ", "  two  ",
                                            "a\tb", "○",    "^",     "~",     "\"a\",b", "-",    "#1", "表\r\n\"ソ\""};
    for (const std::string& T : Texts) {
        SCOPED_TRACE(testing::PrintToString(T));
        auto G = NewPlainTable(3, 3);
        Fill(*G, {{T, "m", "e"}, {"f", T, "e"}, {"f", "m", T}});
        G->SaveToCSV(Name);
        auto H = NewPlainTable(3, 3);
        H->LoadFromCSV(Name, 0);
        EXPECT_EQ(CellsOf(*H), CellsOf(*G));
    }
}

TEST_F(TextFiles, QuotedDelimiterInTheLastFieldAddsNoColumn) {
    struct Case {
        const char* Line;
        std::vector<std::string> Want;
    };
    const Case cases[] = {
        {"x,\"a,b\"", {"x", "a,b"}},
        {"\"a,b\"", {"a,b"}},
        {"\"a,b\",y", {"a,b", "y"}},
        {"x,\"a,b\",", {"x", "a,b", ""}},   // a trailing delimiter is one more (empty) field
        {"x,\"say \"\"a,b\"\"\"", {"x", "say \"a,b\""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Line);
        TempFolder::Write(Name, std::string(k.Line) + "\r\n");
        auto G = NewPlainTable(1, 1);
        G->SetDelimiter(',');
        G->LoadFromCSV(Name, 0);
        EXPECT_EQ(CellsOf(*G), (std::vector<std::vector<std::string>>{k.Want}));
    }

    // A room list whose last column holds a comma keeps its shape on every save.
    auto G = NewPlainTable(3, 2, 1, 0);
    Fill(*G, {{"階", "部屋名", "備考"}, {"1F", "ポーチ", "玄関, 外"}});
    G->SaveToCSV(Name);
    auto H = NewPlainTable(3, 2, 1, 0);
    H->LoadFromCSV(Name, H->RowCount());
    EXPECT_EQ(H->ColCount(), 3);
    const std::string Again = Dir.File("again.csv");
    H->SaveToCSV(Again);
    EXPECT_EQ(TempFolder::Read(Again), TempFolder::Read(Name));
}

TEST_F(TextFiles, TableGrowsInStepsOfAThousandRows) {
    std::string File;
    for (int i = 0; i < 2500; ++i) File += "r" + std::to_string(i) + ",v\r\n";
    TempFolder::Write(Name, File);

    struct Case {
        bool SaveFixed;
        int Footers;
        int Want;
    };
    const Case cases[] = {{true, 0, 2500}, {true, 2, 2502}, {false, 0, 2501}, {false, 2, 2503}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.SaveFixed << "/" << k.Footers);
        auto G = NewPlainTable(2, 10, 1, 0);
        G->SetSaveFixedCells(k.SaveFixed);
        G->SetFixedFooters(k.Footers);
        std::vector<int> Seen;   // RowCount as each line's first cell arrives
        G->OnLoadCell = [&](TObject*, int ACol, int, std::string&) {
            if (ACol == 0) Seen.push_back(G->RowCount());
        };
        G->LoadFromCSV(Name, 0);
        EXPECT_EQ(G->RowCount(), k.Want);
        EXPECT_EQ(G->MaxRowCount(), k.Want);
        const int First = k.SaveFixed ? 0 : 1;
        EXPECT_EQ(G->Cells(0, First + 2499), "r2499");
        // Each time the rows run out, at row r, the count becomes r + 1000.
        std::vector<int> Sizes;
        for (int s : Seen)
            if (Sizes.empty() || Sizes.back() != s) Sizes.push_back(s);
        const int F = k.Footers;
        EXPECT_EQ(Sizes, (std::vector<int>{10, 1010 - F, 2010 - 2 * F, 3010 - 3 * F}));
    }
}

TEST_F(TextFiles, MaxRowsAndTheFirstLine) {
    std::string File;
    for (int i = 0; i < 100; ++i) File += "L" + std::to_string(i) + "\r\n";
    TempFolder::Write(Name, File);

    struct Case {
        int MaxRows;
        bool FirstLine;
        int Rows;
        const char* First;
        const char* Last;
    };
    const Case cases[] = {
        {60, true, 60, "L0", "L59"},
        {60, false, 60, "L1", "L60"},
        {0, true, 100, "L0", "L99"},
        {-1, false, 99, "L1", "L99"},
        {500, true, 100, "L0", "L99"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.MaxRows << "/" << k.FirstLine);
        auto G = NewPlainTable(1, 200);   // more rows than the file: the load sets the count
        G->SetLoadFirstLine(k.FirstLine);
        G->LoadFromCSV(Name, k.MaxRows);
        EXPECT_EQ(G->RowCount(), k.Rows);
        EXPECT_EQ(G->Cells(0, 0), k.First);
        EXPECT_EQ(G->Cells(0, k.Rows - 1), k.Last);
    }
}

TEST_F(TextFiles, AppendAddsToTheExistingFile) {
    TempFolder::Write(Name, "old,line\n");
    auto G = NewPlainTable(2, 2);
    Fill(*G, {{"a", "b"}, {"c", "ソ"}});
    G->AppendToCSV(Name);
    EXPECT_EQ(TempFolder::Read(Name), "old,line\r\na,b\r\nc,\x83\\\r\n");

    const std::string Missing = Dir.File("missing.csv");
    EXPECT_THROW(G->AppendToCSV(Missing), EFOpenError);
    EXPECT_EQ(Dir.EntryCount(), 1);
}

TEST_F(TextFiles, InsertAddsRowsAndKeepsTheFooterLast) {
    // A file written by a table with a footer ends in that footer's line.
    TempFolder::Write(Name, "n1,5\r\nn2,6\r\n\x8D\x87\x8Cv,11\r\n");
    struct Case {
        bool Footer;
        std::vector<std::vector<std::string>> Want;
    };
    const Case cases[] = {
        {false, {{"名前", "数"}, {"d1", "1"}, {"合計", "1"}, {"n1", "5"}, {"n2", "6"}, {"合計", "11"}}},
        // The inserted rows take the footer's place; the footer, with its
        // records, takes that of the file's footer line and sums every row above.
        {true, {{"名前", "数"}, {"d1", "1"}, {"n1", "5"}, {"n2", "6"}, {"合計", "12.00"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Footer);
        auto G = NewPlainTable(2, 3, 1, 0);
        Fill(*G, {{"名前", "数"}, {"d1", "1"}, {"合計", "1"}});
        G->GetCellProperties(1, 2)->SetCalcType(acSUM);
        G->FloatingFooter()->SetVisible(k.Footer);
        G->InsertFromCSV(Name, 0);
        EXPECT_EQ(CellsOf(*G), k.Want);
        EXPECT_EQ(G->FloatingFooter()->Visible(), k.Footer);
    }

    // Inserting an empty file leaves the table as it was.
    const std::string Empty = Dir.File("empty.csv");
    TempFolder::Write(Empty, "");
    auto E = NewPlainTable(2, 3, 1, 0);
    Fill(*E, {{"名前", "数"}, {"d1", "1"}, {"合計", "1"}});
    E->FloatingFooter()->SetVisible(true);
    E->InsertFromCSV(Empty, 0);
    EXPECT_EQ(CellsOf(*E), (std::vector<std::vector<std::string>>{{"名前", "数"}, {"d1", "1"}, {"合計", "1"}}));

    // A table with a footer saved and loaded again has the same rows, its
    // footer row empty until it is calculated.
    auto G = NewPlainTable(2, 3, 1, 0);
    Fill(*G, {{"名前", "数"}, {"d1", "1"}, {"合計", "1"}});
    G->FloatingFooter()->SetVisible(true);
    G->SaveToCSV(Name);
    auto H = NewPlainTable(2, 5, 1, 0);
    H->FloatingFooter()->SetVisible(true);
    H->LoadFromCSV(Name, 0);
    EXPECT_EQ(CellsOf(*H), (std::vector<std::vector<std::string>>{{"名前", "数"}, {"d1", "1"}, {"", ""}}));
}

TEST_F(TextFiles, HiddenColumnsAreSkippedOrSavedOnRequest) {
    auto G = NewPlainTable(3, 1);
    Fill(*G, {{"a", "b", "c"}});
    G->HideColumn(1);
    G->SaveToCSV(Name);
    EXPECT_EQ(TempFolder::Read(Name), "a,c\r\n");
    G->SetSaveHiddenCells(true);
    G->SaveToCSV(Name);
    EXPECT_EQ(TempFolder::Read(Name), "a,b,c\r\n");
}

TEST_F(TextFiles, ProgressIsReportedInPercent) {
    struct Case {
        int Rows;
        std::vector<short> Want;
    };
    const Case cases[] = {
        {1, {100}},   // one row: done, not a division by zero
        {3, {0, 50, 100}},
        {5, {0, 25, 50, 75, 100}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Rows);
        auto G = NewPlainTable(1, k.Rows);
        std::vector<short> Got;
        G->OnFileProgress = [&](TObject*, short P) { Got.push_back(P); };
        G->SaveToCSV(Name);
        EXPECT_EQ(Got, k.Want);
    }

    TempFolder::Write(Name, "a\r\nb\r\nc\r\nd\r\n");
    auto G = NewPlainTable(1, 1);
    std::vector<short> Got;
    G->OnFileProgress = [&](TObject*, short P) { Got.push_back(P); };
    G->LoadFromCSV(Name, 0);
    EXPECT_EQ(Got, (std::vector<short>{25, 50, 75, 100}));
    EXPECT_EQ(G->RowCount(), 4);
}

TEST_F(TextFiles, SaveEventsAndNotificationsSeeEveryCell) {
    struct Recorder : TRezUzevirOraz {
        Recorder() : TRezUzevirOraz(nullptr) {}
        std::vector<std::string> Log;
        void ExportNotification(TGridExportState State, int ARow) override {
            Log.push_back(std::to_string(int(State)) + ":" + std::to_string(ARow));
        }
    } G;
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetColCount(2);
    G.SetRowCount(2);
    Fill(G, {{"a", "b"}, {"c", "d"}});
    G.OnSaveCell = [](TObject*, int ACol, int ARow, std::string& V) {
        if (ACol == 1 && ARow == 1) V = "saved";
    };
    G.SaveToCSV(Name);
    EXPECT_EQ(TempFolder::Read(Name), "a,b\r\nc,saved\r\n");
    EXPECT_EQ(G.Log, (std::vector<std::string>{"0:-1", "1:0", "1:1", "2:-1"}));

    auto H = NewPlainTable(1, 1);
    H->OnLoadCell = [](TObject*, int, int, std::string& V) { V = "<" + V + ">"; };
    H->LoadFromCSV(Name, 0);
    EXPECT_EQ(H->Cells(1, 1), "<saved>");
}

TEST_F(TextFiles, TextCP932CannotHoldStopsTheSave) {
    TempFolder::Write(Name, "old\r\n");
    auto G = NewPlainTable(2, 2);
    Fill(*G, {{"ok", "ok"}, {"ok", "café"}});
    try {
        G->SaveToCSV(Name);
        FAIL() << "saved";
    } catch (const ECodePageError& e) {
        EXPECT_NE(e.Message().find(Name), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("é"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(TempFolder::Read(Name), "old\r\n");
    EXPECT_EQ(Dir.EntryCount(), 1);
}

TEST_F(TextFiles, ReadingAcceptsEveryLineEndAndAByteOrderMark) {
    struct Case {
        const char* Name;
        std::string File;
    };
    const Case cases[] = {
        {"CR LF", "\x95\\,a\r\nb,c\r\n"},
        {"LF", "\x95\\,a\nb,c\n"},
        {"CR", "\x95\\,a\rb,c"},
        {"UTF-8 mark", "\xEF\xBB\xBF表,a\r\nb,c\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TempFolder::Write(Name, k.File);
        auto G = NewPlainTable(1, 1);
        G->LoadFromCSV(Name, 0);
        EXPECT_EQ(CellsOf(*G), (std::vector<std::vector<std::string>>{{"表", "a"}, {"b", "c"}}));
    }

    // Bytes that are no CP932 text fail before the table changes.
    TempFolder::Write(Name, "a,b\r\n\x81\r\n");
    auto G = NewPlainTable(1, 1);
    G->SetCells(0, 0, "kept");
    EXPECT_THROW(G->LoadFromCSV(Name, 0), ECodePageError);
    EXPECT_EQ(G->Cells(0, 0), "kept");
    EXPECT_THROW(G->LoadFromCSV(Dir.File("none.csv"), 0), EFOpenError);
}

// ---- Fixed width ------------------------------------------------------------------------------------

TEST_F(TextFiles, FixedWidthWritesCP932Bytes) {
    auto G = NewPlainTable(3, 2);
    Fill(*G, {{"ab", "ポーチ", "x"}, {"abcdef", "ソ", "表\r\n2"}});
    TIntList Widths(0, 0);
    Widths.Add(4);
    Widths.Add(3);
    G->SaveToFixed(Name, &Widths);
    // A column without a width gets its widest text in bytes plus one; a
    // break becomes a blank. Texts are cut without halving a character.
    ASSERT_EQ(Widths.Count(), 3);
    EXPECT_EQ(Widths.GetInteger(2), 5);
    EXPECT_EQ(TempFolder::Read(Name), "ab  \x83| x    \r\n"
                                      "abcd\x83\\ \x95\\ 2 \r\n");

    // Without a list every column takes its widest text plus one; without
    // positions no field is read. Neither fails.
    G->SaveToFixed(Name, nullptr);
    EXPECT_EQ(TempFolder::Read(Name), "ab     \x83|\x81[\x83` x    \r\n"
                                      "abcdef \x83\\     \x95\\ 2 \r\n");
    auto H = NewPlainTable(1, 1);
    H->LoadFromFixed(Name, nullptr, true, -1);
    EXPECT_EQ(H->RowCount(), 2);
}

TEST_F(TextFiles, FixedWidthReadsFieldsBetweenPositions) {
    TempFolder::Write(Name, "abcd\x83|\x81[\x83`rest\r\n"
                            "  x   y   \r\n"
                            "12\n"
                            "last line\r\n");
    auto G = NewPlainTable(1, 1, 0, 0);
    TIntList Positions(0, 0);
    for (int p : {11, 1, 5}) Positions.Add(p);
    G->LoadFromFixed(Name, &Positions, true, -1);
    EXPECT_EQ(Positions.GetStrValue(), "1,5,11");
    EXPECT_EQ(G->ColCount(), 2);
    EXPECT_EQ(CellsOf(*G), (std::vector<std::vector<std::string>>{
                               {"abcd", "ポーチ"}, {"x", "y"}, {"12", ""}, {"last", "line"}}));

    auto H = NewPlainTable(1, 1, 0, 0);
    H->LoadFromFixed(Name, &Positions, false, 2);
    EXPECT_EQ(H->RowCount(), 2);
    EXPECT_EQ(H->Cells(0, 1), "  x ");
    EXPECT_EQ(H->Cells(1, 1), "  y   ");

    // A position inside a double-byte character leaves it whole in one field.
    TempFolder::Write(Name, "a\x83|\x83|\r\n");
    TIntList Split(0, 0);
    for (int p : {1, 3, 6}) Split.Add(p);
    auto K = NewPlainTable(1, 1, 0, 0);
    K->LoadFromFixed(Name, &Split, false, -1);
    EXPECT_EQ(K->Cells(0, 0), "aポ");
    EXPECT_EQ(K->Cells(1, 0), "ポ");
}

TEST_F(TextFiles, FixedWidthFileErrors) {
    auto G = NewPlainTable(1, 1);
    TIntList Widths(0, 0);
    const std::string NoFolder = Dir.File("no/such/folder.txt");
    try {
        G->SaveToFixed(NoFolder, &Widths);
        FAIL() << "saved";
    } catch (const EZozUruvIrado& e) {
        EXPECT_EQ(e.Message(), "Cannot Create file " + NoFolder);
    }
    // Text CP932 cannot hold: the error names the file and the character; no file.
    const std::string Fixed = Dir.File("fixed.txt");
    G->SetCells(0, 0, "naïve");
    try {
        G->SaveToFixed(Fixed, &Widths);
        FAIL() << "saved";
    } catch (const ECodePageError& e) {
        EXPECT_NE(e.Message().find(Fixed), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("ï"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Dir.EntryCount(), 0);

    const std::string Missing = Dir.File("missing.txt");
    try {
        G->LoadFromFixed(Missing, &Widths, true, -1);
        FAIL() << "loaded";
    } catch (const EZozUruvIrado& e) {
        EXPECT_EQ(e.Message(), "File " + Missing + " not found");
    }
}

// ---- Stream text --------------------------------------------------------------------------------------

TEST_F(TextFiles, StreamTextHasLinesOnlyForFilledVisibleCells) {
    auto G = NewPlainTable(3, 2);
    G->SetColWidths(0, 40);
    Fill(*G, {{"a", "", "ポ"}, {"", "b,c", "d"}});
    G->HideColumn(1);   // the last visible column is real column 2
    TStringStream Out;
    G->SaveToStream(&Out);
    EXPECT_EQ(Out.DataString(), "2,2\r\ncw 0,40\r\ncw 1,64\r\n0,0,a\r\n1,0,\x83|\r\n1,1,d\r\n");

    auto H = NewPlainTable(1, 1);
    Out.SetPosition(0);
    H->LoadFromStream(&Out);
    EXPECT_EQ(CellsOf(*H), (std::vector<std::vector<std::string>>{{"a", "ポ"}, {"", "d"}}));
    EXPECT_EQ(H->ColWidths(0), 40);
}

TEST_F(TextFiles, StreamTextStopsAtTheFirstLineThatIsNoCell) {
    struct Case {
        const char* Name;
        std::string Text;
    };
    const Case cases[] = {
        {"CR LF", "2,1\r\n0,0,a\r\n1,0,b\r\n[end]\r\nmore"},
        {"LF", "2,1\n0,0,a\n1,0,b\n[end]\nmore"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TStringStream In(k.Text);
        auto G = NewPlainTable(1, 1);
        G->LoadFromStream(&In);
        EXPECT_EQ(CellsOf(*G), (std::vector<std::vector<std::string>>{{"a", "b"}}));
        std::string Rest(static_cast<std::size_t>(In.Size() - In.Position()), '\0');
        In.Read(Rest.data(), static_cast<Int64>(Rest.size()));
        EXPECT_EQ(Rest.substr(0, 5), "[end]");
    }

    TStringStream Bad("2,1\r\n0,0,a\r\nx,0,b\r\n");
    auto G = NewPlainTable(1, 1);
    EXPECT_THROW(G->LoadFromStream(&Bad), EConvertError);
    EXPECT_EQ(G->Cells(0, 0), "a");

    // A cell beyond the counts of the first line widens the table instead of
    // hiding in the store until the table grows.
    TStringStream Wide("1,1\r\n0,0,a\r\n3,2,x\r\n");
    auto W = NewPlainTable(1, 1);
    W->LoadFromStream(&Wide);
    EXPECT_EQ(W->ColCount(), 4);
    EXPECT_EQ(W->RowCount(), 3);
    EXPECT_EQ(W->Cells(3, 2), "x");

    // Hostile numbers end in an error, never out of bounds.
    const char* hostile[] = {"2", "2,x\r\n", "1,1\r\n0,-1,x\r\n", "99999999,99999999\r\n", "1,1\r\n5,99999999,x\r\n",
                             "1,1\r\ncw 0\r\n"};
    for (const char* Text : hostile) {
        SCOPED_TRACE(testing::PrintToString(std::string(Text)));
        TStringStream In(Text);
        auto H = NewPlainTable(1, 1);
        EXPECT_THROW(H->LoadFromStream(&In), Exception);
    }
    // Behind a fixed row and column the largest numbers do not wrap round.
    for (const char* Text : {"2147483647,1\r\n", "1,2147483647\r\n", "1,1\r\n2147483647,0,x\r\n", "1,1\r\n0,2147483647,x\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(Text)));
        TStringStream In(Text);
        auto H = NewPlainTable(2, 2, 1, 1);
        H->SetSaveFixedCells(false);
        EXPECT_THROW(H->LoadFromStream(&In), Exception);
    }
}

TEST_F(TextFiles, StreamTextKeepsLineBreaksInsideCells) {
    struct Case {
        const char* Text;
        bool Multiline;
        const char* Line;
        const char* ReadBack;
    };
    const Case cases[] = {
        {"a\r\nb", true, "0,0,a\x09\x08" "b\r\n", "a\r\nb"},
        {"a\r\nb", false, "0,0,a\x09\x08" "b\r\n", "a"},
        {"lf\nonly", true, "0,0,lf\x08only\r\n", "lf\nonly"},
        // A tab beside a line break: the text is escaped and comes back whole.
        {"a\tb\nc", true, "0,0,\x1B" "a\tb\x1B" "nc\r\n", "a\tb\nc"},
        {"x\ty\r\nz", true, "0,0,\x1B" "x\ty\x1B" "r\x1B" "nz\r\n", "x\ty\r\nz"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Text);
        auto G = NewPlainTable(1, 1);
        G->SetCells(0, 0, k.Text);
        TStringStream Out;
        G->SaveToStream(&Out);
        EXPECT_EQ(Out.DataString(), std::string("1,1\r\ncw 0,64\r\n") + k.Line);
        auto H = NewPlainTable(1, 1);
        H->SetMultilinecells(k.Multiline);
        Out.SetPosition(0);
        H->LoadFromStream(&Out);
        EXPECT_EQ(H->Cells(0, 0), k.ReadBack);
    }
}

TEST_F(TextFiles, SaveToFileAndLoadFromFileUseStreamText) {
    auto G = NewPlainTable(5, 5, 1, 0);
    Fill(*G, RoomList);
    G->SetMultilinecells(true);
    const std::string File = Dir.File("table.txt");
    G->SaveToFile(File);
    auto H = NewPlainTable(1, 1, 0, 0);
    H->SetMultilinecells(true);
    H->LoadFromFile(File);
    EXPECT_EQ(CellsOf(*H), RoomList);

    G->SetCells(1, 1, "café");
    EXPECT_THROW(G->SaveToFile(File), ECodePageError);
    auto K = NewPlainTable(1, 1, 0, 0);
    K->LoadFromFile(File);   // the earlier file is intact
    EXPECT_EQ(K->Cells(1, 1), "ポーチ");
}

TEST_F(TextFiles, AssignCellsGoesThroughSaveAndLoad) {
    auto S = NewPlainTable(3, 2);
    Fill(*S, {{"a", "é", "c"}, {"d", "", "f"}});
    S->OnSaveCell = [](TObject*, int ACol, int, std::string& V) {
        if (ACol == 2) V += "!";
    };
    auto T = NewPlainTable(1, 1);
    std::vector<std::string> Loaded;
    T->OnLoadCell = [&](TObject*, int, int, std::string& V) { Loaded.push_back(V); };
    T->AssignCells(S.get());
    // Text CP932 cannot hold still copies between tables.
    EXPECT_EQ(CellsOf(*T), (std::vector<std::vector<std::string>>{{"a", "é", "c!"}, {"d", "", "f!"}}));
    EXPECT_EQ(Loaded.size(), 5u);

    // Records follow as copies; a control placed on the source stays its own.
    TControl Ctl(nullptr);
    S->SetColors(1, 1, clRed);
    S->SetCellControls(2, 1, &Ctl);
    auto U = NewPlainTable(1, 1);
    U->AssignCells(S.get());
    EXPECT_EQ(U->Colors(1, 1), clRed);
    EXPECT_EQ(U->CellControls(2, 1), nullptr);
    U->SetCellControls(2, 1, nullptr);
    EXPECT_EQ(U->CellControlCount(), 0);
    EXPECT_EQ(S->CellControls(2, 1), &Ctl);
    S->SetCellControls(2, 1, nullptr);
    Ctl.SetParent(nullptr);

    // With a column hidden, a record lands on the cell its text lands on.
    S->HideColumn(1);
    auto V = NewPlainTable(1, 1);
    V->AssignCells(S.get());
    ASSERT_EQ(V->ColCount(), 2);
    EXPECT_EQ(V->Cells(1, 1), "f!");
    EXPECT_NE(V->Colors(1, 1), clRed);   // the hidden column's colour stays behind
    S->SetColors(2, 0, clBlue);
    V->AssignCells(S.get());
    EXPECT_EQ(V->Colors(1, 0), clBlue);
}

// A file converted as a whole still names the line that cannot be converted,
// counted in records: a cell that holds a line break stays on its record.
TEST_F(TextFiles, ConversionErrorsNameTheirLine) {
    auto G = NewPlainTable(2, 4);
    Fill(*G, {{"a", "two\r\nlines"}, {"b", "ok"}, {"c", "café"}, {"d", "ok"}});
    try {
        G->SaveToCSV(Name);
        FAIL() << "saved";
    } catch (const ECodePageError& e) {
        EXPECT_NE(e.Message().find(": line 3: "), std::string::npos) << e.Message();
    }
    TempFolder::Write(Name, "a,b\r\nc,d\r\ne,\x81\r\nf,g\r\n");
    try {
        G->LoadFromCSV(Name, 0);
        FAIL() << "loaded";
    } catch (const ECodePageError& e) {
        EXPECT_NE(e.Message().find(": line 3: "), std::string::npos) << e.Message();
    }
}

}  // namespace rez_grid_text_files_test
