// The table's own text file: counts, width lines and "col,row,text" lines at
// the table's own indices; line breaks in file form; corrupt counts refused
// before anything changes; progress; the guard of a load that lets messages
// run; and peers that read and write the format with Python.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Controls.h"
#include "RezGrid.h"
#include "TableTestUtil.h"
#include "support/PeerTools.h"
#include "vcl/TempFolder.h"

namespace rez_grid_grid_file_test {

namespace {

// Records the notifications a load and a save give, in order.
class TNotedTable : public TRezUzevirOraz {
public:
    TNotedTable() : TRezUzevirOraz(nullptr) {}
    std::vector<std::string> Notes;
    void ExportNotification(TGridExportState State, int ARow) override {
        Notes.push_back(std::string(State == esExportStart ? "start" : State == esExportDone ? "done" : "row") + " " +
                        std::to_string(ARow));
    }
    void CellsChanged(const TRect& R) override {
        Notes.push_back("changed " + std::to_string(R.Right) + "x" + std::to_string(R.Bottom));
        TRezUzevirOraz::CellsChanged(R);
    }
    void CellsLoaded() override { Notes.push_back("loaded"); }
};

// /usr/bin/python3 running Script on File; its output.
std::string RunPeerScript(const std::string& Script, const std::string& File) {
    int Code = 0;
    const std::string Out = peer::Python(Script, peer::Quote(File), Code);
    EXPECT_EQ(Code, 0) << Out;
    return Out;
}

class GridFile : public ::testing::Test {
protected:
    TempFolder Dir;
    std::string Name = Dir.File("table.txt");
};

}  // namespace

// A 3 x 2 table with a fixed row and column: the counts, a width line per
// column and a line per filled cell at the table's own indices; the comma
// inside a text needs no quoting.
TEST_F(GridFile, CountsWidthsAndCellLinesAtTheTablesOwnIndices) {
    auto G = NewPlainTable(3, 2, 1, 1);
    for (int c = 0; c < 3; ++c) G->SetColWidths(c, 10 * (c + 1));
    G->SetCells(1, 1, "a,b");
    G->SetCells(2, 1, "ポ");
    G->SaveToFile(Name);
    EXPECT_EQ(TempFolder::Read(Name), "3,2\r\ncw 0,10\r\ncw 1,20\r\ncw 2,30\r\n1,1,a,b\r\n2,1,\x83|\r\n");

    auto H = NewPlainTable(1, 1);
    H->SetCells(0, 0, "kept");
    H->LoadFromFile(Name);
    EXPECT_EQ(H->ColCount(), 3);
    EXPECT_EQ(H->RowCount(), 2);
    EXPECT_EQ(H->Cells(1, 1), "a,b");
    EXPECT_EQ(H->Cells(2, 1), "ポ");
    EXPECT_EQ(H->Cells(0, 0), "kept");   // what the file does not mention stays
    EXPECT_EQ(H->ColWidths(2), 30);

    // Without the fixed cells the counts leave them out, the indices stay the
    // table's own, and the reader adds its own fixed counts back.
    auto F = NewPlainTable(4, 3, 1, 1);
    F->SetSaveFixedCells(false);
    F->SetCells(0, 0, "fixed");
    F->SetCells(3, 2, "x");
    F->SaveToFile(Name);
    EXPECT_EQ(TempFolder::Read(Name), "3,2\r\ncw 1,64\r\ncw 2,64\r\ncw 3,64\r\n3,2,x\r\n");
    auto K = NewPlainTable(1, 1);
    K->SetSaveFixedCells(false);
    K->SetRowCount(5);
    K->SetColCount(5);
    K->SetFixedRows(2);
    K->SetFixedCols(2);
    K->LoadFromFile(Name);
    EXPECT_EQ(K->ColCount(), 5);
    EXPECT_EQ(K->RowCount(), 4);
    EXPECT_EQ(K->Cells(3, 2), "x");
}

TEST_F(GridFile, LineBreaksTravelInFileForm) {
    struct Case {
        const char* Text;
        bool Multiline;
        const char* Line;       // the cell's line in the file
        const char* ReadBack;
    };
    const Case cases[] = {
        {"a\r\nb", true, "0,0,a\t\x08" "b", "a\r\nb"},
        {"a\r\nb", false, "0,0,a\t\x08" "b", "a"},
        // A bare line feed is marked too, so it never splits the record.
        {"lf\nonly", true, "0,0,lf\x08only", "lf\nonly"},
        {"tab\tonly", true, "0,0,tab\tonly", "tab\tonly"},
        // Texts the marks above would change are escaped whole and come back
        // as they were: a tab or a backspace beside a line break, a lone CR,
        // a backspace alone, a text that starts with the escape.
        {"x\ty\r\nz", true, "0,0,\x1B" "x\ty\x1B" "r\x1B" "nz", "x\ty\r\nz"},
        {"x\ty\r\nz", false, "0,0,\x1B" "x\ty\x1B" "r\x1B" "nz", "x\ty"},
        {"a\tb\nc", true, "0,0,\x1B" "a\tb\x1B" "nc", "a\tb\nc"},
        {"bs\x08\r\n", true, "0,0,\x1B" "bs\x08\x1B" "r\x1B" "n", "bs\x08\r\n"},
        {"lone\rcr", true, "0,0,\x1B" "lone\x1B" "rcr", "lone\rcr"},
        {"bs\x08only", true, "0,0,\x1B" "bs\x08only", "bs\x08only"},
        {"\x1B" "e\x1B", true, "0,0,\x1B\x1B" "ee\x1B" "e", "\x1B" "e\x1B"},
        {"mid\x1B" "dle", true, "0,0,mid\x1B" "dle", "mid\x1B" "dle"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(k.Text)));
        auto G = NewPlainTable(1, 1);
        G->SetCells(0, 0, k.Text);
        G->SaveToFile(Name);
        EXPECT_EQ(TempFolder::Read(Name), std::string("1,1\r\ncw 0,64\r\n") + k.Line + "\r\n");
        auto H = NewPlainTable(1, 1);
        H->SetMultilinecells(k.Multiline);
        H->LoadFromFile(Name);
        EXPECT_EQ(H->Cells(0, 0), k.ReadBack);
    }
}

// Body lines the reader takes or skips without a word; an empty file changes nothing.
TEST_F(GridFile, BodyLinesOfEveryShape) {
    struct Case {
        const char* Name;
        std::string File;
        std::vector<std::vector<std::string>> Cells;   // rows of the 3 x 2 table afterwards
        int Width0;
    };
    const Case cases[] = {
        {"empty file", "", {{"o", "o", "o"}, {"o", "o", "o"}}, 64},
        {"empty header keeps the counts", "\r\n1,1,x\r\n", {{"o", "o", "o"}, {"o", "x", "o"}}, 64},
        {"line without comma", "3,2\r\nwhole line\r\n", {{"whole line", "o", "o"}, {"o", "o", "o"}}, 64},
        {"empty body line", "3,2\nfirst\n\n", {{"", "o", "o"}, {"o", "o", "o"}}, 64},
        {"one comma", "3,2\r\n2,text\r\n", {{"o", "o", "text"}, {"o", "o", "o"}}, 64},
        {"outside and negative", "3,2\r\n3,0,x\r\n0,2,x\r\n-1,0,x\r\n0,-1,x\r\n99999999999,0,x\r\n",
         {{"o", "o", "o"}, {"o", "o", "o"}}, 64},
        {"widths", "3,2\r\ncw 0,7\r\ncw 5,9\r\ncw -1,9\r\ncw 1,-3\r\n", {{"o", "o", "o"}, {"o", "o", "o"}}, 7},
        {"CR line ends", "3,2\r0,1,a\r1,1,b\r", {{"o", "o", "o"}, {"a", "b", "o"}}, 64},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TempFolder::Write(Name, k.File);
        auto G = NewPlainTable(3, 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) G->SetCells(c, r, "o");
        G->LoadFromFile(Name);
        ASSERT_EQ(G->ColCount(), 3);
        ASSERT_EQ(G->RowCount(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(G->Cells(c, r), k.Cells[r][c]) << c << "," << r;
        EXPECT_EQ(G->ColWidths(0), k.Width0);
        EXPECT_EQ(G->ColWidths(1), 64);
    }
}

// A count line that is no pair of counts the table can take is refused
// before the dimensions change.
TEST_F(GridFile, CorruptCountsAreRefusedBeforeAnythingChanges) {
    const char* headers[] = {"-1,2", "2,-1", "x,2", "2,y", "2", "2,", ",2", " 2,2", "65537,1", "1,16777217", "0,2", "2,0",
                             "99999999999999,1"};
    for (const char* Header : headers) {
        SCOPED_TRACE(Header);
        TempFolder::Write(Name, std::string(Header) + "\r\n0,0,x\r\n");
        auto G = NewPlainTable(3, 2);
        G->SetCells(0, 0, "o");
        try {
            G->LoadFromFile(Name);
            FAIL() << "loaded";
        } catch (const EZozUruvIrado& e) {
            EXPECT_EQ(e.Message(), "File contains no data or corrupt file " + Name);
        }
        EXPECT_EQ(G->ColCount(), 3);
        EXPECT_EQ(G->RowCount(), 2);
        EXPECT_EQ(G->Cells(0, 0), "o");
    }
    // Fixed cells added back count against the limits as well.
    TempFolder::Write(Name, "65536,1\r\n");
    auto F = NewPlainTable(3, 3, 1, 1);
    F->SetSaveFixedCells(false);
    EXPECT_THROW(F->LoadFromFile(Name), EZozUruvIrado);
    EXPECT_EQ(F->ColCount(), 3);
    // A missing file is the class library's error.
    EXPECT_THROW(F->LoadFromFile(Dir.File("none.txt")), EFOpenError);
}

// A file of no body rows (all the saved table's rows were fixed) keeps the
// reader's fixed rows and columns: they and their cells survive the load and the next save.
TEST_F(GridFile, AFileWithoutBodyRowsKeepsTheFixedRows) {
    for (const char* Header : {"2,0", "0,1"}) {
        SCOPED_TRACE(Header);
        TempFolder::Write(Name, std::string(Header) + "\r\n");
        auto G = NewPlainTable(3, 3, 1, 1);
        G->SetSaveFixedCells(false);
        G->SetCells(1, 0, "head");
        G->SetCells(0, 1, "side");
        G->LoadFromFile(Name);
        EXPECT_EQ(G->FixedRows(), 1);
        EXPECT_EQ(G->FixedCols(), 1);
        EXPECT_GE(G->RowCount(), 2);
        EXPECT_GE(G->ColCount(), 2);
        EXPECT_EQ(G->Cells(1, 0), "head");
        EXPECT_EQ(G->Cells(0, 1), "side");
        G->SetSaveFixedCells(true);
        G->SaveToFile(Name);
        auto H = NewPlainTable(1, 1);
        H->LoadFromFile(Name);
        EXPECT_EQ(H->Cells(1, 0), "head");
        EXPECT_EQ(H->Cells(0, 1), "side");
    }
}

TEST_F(GridFile, NotificationsAndProgressFromZeroToHundred) {
    TNotedTable G;
    G.SetColCount(2);
    G.SetRowCount(11);
    G.SetFixedRows(1);
    G.SetFixedCols(0);
    G.SetSaveFixedCells(false);
    for (int r = 1; r < 11; ++r) G.SetCells(0, r, std::to_string(r));
    std::vector<int> Saved;
    G.OnFileProgress = [&](TObject* Sender, short P) {
        EXPECT_EQ(Sender, &G);
        Saved.push_back(P);
    };
    G.SaveToFile(Name);
    // Ten saved rows: steps of 100/9, halves to the even neighbour never
    // needed here; the first and last are 0 and 100.
    EXPECT_EQ(Saved, (std::vector<int>{0, 11, 22, 33, 44, 56, 67, 78, 89, 100}));
    ASSERT_EQ(G.Notes.size(), 12u);
    EXPECT_EQ(G.Notes.front(), "start -1");
    EXPECT_EQ(G.Notes[1], "row 1");
    EXPECT_EQ(G.Notes.back(), "done -1");

    // Nine rows: 12.5, 37.5, 62.5 and 87.5 go to the even neighbour.
    auto H = NewPlainTable(1, 9);
    for (int r = 0; r < 9; ++r) H->SetCells(0, r, "x");
    Saved.clear();
    H->OnFileProgress = [&](TObject*, short P) { Saved.push_back(P); };
    H->SaveToFile(Name);
    EXPECT_EQ(Saved, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88, 100}));

    // Loading reports by the row of each cell line, then CellsChanged and CellsLoaded.
    TempFolder::Write(Name, "1,5\r\n0,0,a\r\n0,2,b\r\n0,2,c\r\n0,4,d\r\n0,9,skipped\r\n");
    TNotedTable L;
    std::vector<int> Loaded;
    L.OnFileProgress = [&](TObject*, short P) { Loaded.push_back(P); };
    L.LoadFromFile(Name);
    EXPECT_EQ(Loaded, (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(L.Notes, (std::vector<std::string>{"changed 1x5", "loaded"}));
}

namespace {

// A window whose posted message runs a handler, as a timer or a click would
// while a load lets messages through.
class TMessageSink : public TWinControl {
public:
    TMessageSink() : TWinControl(nullptr) {}
    std::function<void()> OnMessage;
    bool IsTopLevelWindow() const override { return true; }

protected:
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_USER + 7 && OnMessage) {
            OnMessage();
            return;
        }
        TWinControl::WndProc(Message);
    }
};

}  // namespace

// Messages run after every cell line: meanwhile the table refuses another
// load, a save or a clear, and freeing it ends the load cleanly.
TEST_F(GridFile, ALoadLetsMessagesRunAndGuardsItsTable) {
    TempFolder::Write(Name, "2,3\r\n0,0,a\r\n1,0,b\r\n0,1,c\r\n1,1,d\r\n0,2,e\r\n");
    auto G = NewPlainTable(1, 1);
    TMessageSink Sink;
    std::vector<std::string> Refusals;
    int Delivered = 0;
    Sink.OnMessage = [&] {
        ++Delivered;
        for (auto Op : std::vector<std::function<void()>>{[&] { G->LoadFromFile(Name); },
                                                          [&] { G->SaveToFile(Dir.File("other.txt")); },
                                                          [&] { G->Clear(); }}) {
            try {
                Op();
            } catch (const EZozUruvIrado& e) {
                Refusals.push_back(e.Message());
            }
        }
    };
    G->OnLoadCell = [&](TObject*, int, int, std::string&) { PostMessage(Sink.Handle(), WM_USER + 7, 0, 0); };
    G->LoadFromFile(Name);
    EXPECT_EQ(Delivered, 5);
    ASSERT_EQ(Refusals.size(), 15u);
    EXPECT_EQ(Refusals[0], "Cannot load a file while the table is loading a file");
    EXPECT_EQ(Refusals[1], "Cannot save the table while the table is loading a file");
    EXPECT_EQ(Refusals[2], "Cannot clear the table while the table is loading a file");
    EXPECT_EQ(G->Cells(1, 2), "");
    EXPECT_EQ(G->Cells(0, 2), "e");
    EXPECT_FALSE(FileExists(Dir.File("other.txt")));
    G->Clear();   // allowed again once the load returned

    // A handler that frees the table while it loads.
    Sink.OnMessage = [&] { G.reset(); };
    G = NewPlainTable(1, 1);
    G->OnLoadCell = [&](TObject*, int, int, std::string&) { PostMessage(Sink.Handle(), WM_USER + 7, 0, 0); };
    TRezUzevirOraz* Raw = G.get();
    Raw->LoadFromFile(Name);
    EXPECT_EQ(G, nullptr);
}

TEST_F(GridFile, SavingReplacesTheFileThroughATemporaryOne) {
    auto G = NewPlainTable(2, 2);
    G->SetCells(0, 0, "first");
    G->SaveToFile(Name);
    G->SetCells(1, 1, "café");   // CP932 cannot hold é: nothing is written
    EXPECT_THROW(G->SaveToFile(Name), ECodePageError);
    EXPECT_EQ(TempFolder::Read(Name), "2,2\r\ncw 0,64\r\ncw 1,64\r\n0,0,first\r\n");
    G->SetCells(1, 1, "");
    EXPECT_THROW(G->SaveToFile(Dir.File("no/such/folder.txt")), EFCreateError);
}

// Peers: a Python script that reads the file by the format's rules finds the
// same cells, and files Python writes with CR, LF and CR LF ends load here.
TEST_F(GridFile, PythonReadsAndWritesTheFormat) {
    auto G = NewPlainTable(3, 3, 1, 1);
    G->SetCells(1, 0, "見出し");
    G->SetCells(1, 1, "a,b");
    G->SetCells(2, 2, "two\r\nlines");
    G->SetColWidths(2, 99);
    G->SaveToFile(Name);
    const std::string Script = Dir.File("read.py");
    TempFolder::Write(Script,
                      "import sys\n"
                      "raw = open(sys.argv[1], 'rb').read()\n"
                      "assert raw.endswith(b'\\r\\n')\n"
                      "lines = raw.decode('cp932').split('\\r\\n')[:-1]\n"
                      "cols, rows = map(int, lines[0].split(','))\n"
                      "out = [f'{cols}x{rows}']\n"
                      "for l in lines[1:]:\n"
                      "    if l.startswith('cw'):\n"
                      "        c, w = l[3:].split(',', 1); out.append(f'w{c}={w}'); continue\n"
                      "    c, r, t = l.split(',', 2)\n"
                      "    if '\\b' in t: t = t.replace('\\t', '\\r').replace('\\b', '\\n')\n"
                      "    out.append(f'{c},{r}={t!r}')\n"
                      "print(';'.join(out))\n");
    EXPECT_EQ(RunPeerScript(Script, Name),
              "3x3;w0=64;w1=64;w2=99;1,0='見出し';1,1='a,b';2,2='two\\r\\nlines'\n");

    for (const char* End : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(End)));
        const std::string Out = Dir.File("py.txt");
        const std::string Writer = Dir.File("write.py");
        TempFolder::Write(Writer, std::string("import sys\n") + "e = " + testing::PrintToString(std::string(End)) +
                                      "\n"
                                      "lines = ['2,2', 'cw 1,50', '0,0,部屋', '1,1,x,y']\n"
                                      "open(sys.argv[1], 'wb').write((e.join(lines) + e).encode('cp932'))\n");
        RunPeerScript(Writer, Out);
        auto H = NewPlainTable(1, 1);
        H->LoadFromFile(Out);
        EXPECT_EQ(H->ColCount(), 2);
        EXPECT_EQ(H->Cells(0, 0), "部屋");
        EXPECT_EQ(H->Cells(1, 1), "x,y");
        EXPECT_EQ(H->ColWidths(1), 50);
    }
}

}  // namespace rez_grid_grid_file_test
