// A plain table saves and loads its CSV cells by a direct way; a derived
// table (which may change how a cell is saved or loaded) takes every cell
// through SaveCell / LoadCell. Both must give the same files and the same
// cells, whatever the cells hold and however the table is set.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CodePage.h"
#include "RezGrid.h"
#include "vcl/TempFolder.h"

namespace rez_grid_csv_ways_test {

namespace {

struct TDerivedTable : TRezUzevirOraz {
    TDerivedTable() : TRezUzevirOraz(nullptr) {}
    std::vector<std::string> Log;
    void ExportNotification(TGridExportState State, int ARow) override {
        Log.push_back(std::to_string(int(State)) + ":" + std::to_string(ARow));
    }
};

using TSetUp = std::function<void(TRezUzevirOraz&)>;

void Prepare(TRezUzevirOraz& G, int Cols, int Rows) {
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetColCount(Cols);
    G.SetRowCount(Rows);
}

std::vector<std::string> CellsOf(TRezUzevirOraz& G) {
    std::vector<std::string> Out{std::to_string(G.ColCount()) + "x" + std::to_string(G.RowCount())};
    for (int r = 0; r < G.RowCount(); ++r)
        for (int c = 0; c < G.ColCount(); ++c) Out.push_back(G.Cells(c, r));
    return Out;
}

class CSVWays : public ::testing::Test {
protected:
    TempFolder Dir;
    std::string Direct = Dir.File("direct.csv");
    std::string Derived = Dir.File("derived.csv");
};

}  // namespace

TEST_F(CSVWays, SavedFilesAreTheSame) {
    const std::vector<std::vector<std::string>> Cells = {
        {"階", "ポーチ", "", "○"},
        {"<b>太字</b>", "{\\rtf1 plain}", "a,b", "say \"hi\""},
        {"two\r\nlines", "lone\nfeed", "=1+2", "|\\wide"},
        {"", "", "", ""},
        {"ｱｲｳ", "φ100", "1.5", "<I>x"},
    };
    struct Case {
        const char* Name;
        TSetUp SetUp;
    };
    const Case Cases[] = {
        {"defaults", [](TRezUzevirOraz&) {}},
        {"no quoted empties", [](TRezUzevirOraz& G) { G.SetQuoteEmptyCells(false); }},
        {"all quoted", [](TRezUzevirOraz& G) { G.SetQuoteAllCells(true); }},
        {"java", [](TRezUzevirOraz& G) { G.SetJavaCSV(true); }},
        {"semicolon", [](TRezUzevirOraz& G) { G.SetDelimiter(';'); }},
        {"stored text, tags kept", [](TRezUzevirOraz& G) {
             G.SetSaveDisplayText(false);
             G.SetSaveHTMLTags(true);
             G.SetSaveRichText(true);
         }},
        {"objects", [](TRezUzevirOraz& G) {
             G.SetColors(1, 0, clRed);
             G.AddCheckBox(2, 3, true, false);
             G.AddCheckBox(2, 0, false, false);
         }},
        {"row check boxes", [](TRezUzevirOraz& G) { G.MouseActions()->SetHotmailRowSelect(true); }},
        {"display text", [](TRezUzevirOraz& G) {
             G.OnGetDisplText = [](TObject*, int ACol, int, std::string& V) {
                 if (ACol == 2) V += "!";
             };
         }},
    };
    for (const Case& C : Cases) {
        TRezUzevirOraz Plain(nullptr);
        TDerivedTable Other;
        for (TRezUzevirOraz* G : {&Plain, static_cast<TRezUzevirOraz*>(&Other)}) {
            Prepare(*G, 4, 5);
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 4; ++c) G->SetCells(c, r, Cells[r][c]);
            C.SetUp(*G);
        }
        Plain.SaveToCSV(Direct);
        Other.SaveToCSV(Derived);
        const std::string Saved = TempFolder::Read(Direct);
        EXPECT_FALSE(Saved.empty()) << C.Name;
        EXPECT_EQ(Saved, TempFolder::Read(Derived)) << C.Name;
    }
}

// The file is written in pieces as the rows are made: one of many pieces that
// cannot be converted still stops the save before the old file changes, after
// every row's events, naming its line.
TEST_F(CSVWays, BigSaveFailsWholeAndLate) {
    constexpr int Rows = 50000;
    TempFolder::Write(Direct, "old\r\n");
    TDerivedTable Watched;
    TRezUzevirOraz Plain(nullptr);
    for (TRezUzevirOraz* G : {static_cast<TRezUzevirOraz*>(&Watched), &Plain}) {
        Prepare(*G, 3, Rows);
        for (int r = 0; r < Rows; ++r) {
            G->SetCells(0, r, "換気" + std::to_string(r));
            G->SetCells(1, r, "給気口");
            G->SetCells(2, r, r == Rows - 2 ? "café" : "φ100");
        }
    }
    for (TRezUzevirOraz* G : {static_cast<TRezUzevirOraz*>(&Watched), &Plain}) {
        try {
            G->SaveToCSV(Direct);
            ADD_FAILURE() << "saved";
        } catch (const ECodePageError& E) {
            EXPECT_NE(E.Message().find(": line " + std::to_string(Rows - 1) + ": "), std::string::npos) << E.Message();
        }
        EXPECT_EQ(TempFolder::Read(Direct), "old\r\n");
        EXPECT_EQ(Dir.EntryCount(), 1);
    }
    EXPECT_EQ(Watched.Log.size(), std::size_t(Rows + 2));
    EXPECT_EQ(Watched.Log.back(), "2:-1");

    // Without the bad cell the pieces join into the file a derived table
    // writes, rows made on several threads or not, with cells here and there
    // that take the long way.
    for (TRezUzevirOraz* G : {static_cast<TRezUzevirOraz*>(&Watched), &Plain}) {
        G->SetCells(2, Rows - 2, "φ100");
        G->SetCells(1, 9000, "<b>太字</b>");
        G->SetCells(0, 20000, "{\\rtf1 plain}");
        G->SetColors(1, 30000, clRed);
        G->SetCells(2, 30001, "a,\"b\"\r\nc");
        G->SetCells(0, Rows - 1, "");
    }
    Watched.SaveToCSV(Derived);
    Plain.SaveToCSV(Direct);
    const std::string Saved = TempFolder::Read(Direct);
    EXPECT_GT(Saved.size(), std::size_t(1) << 20);
    EXPECT_EQ(Saved, TempFolder::Read(Derived));
}

// Rows made part by part on several threads: parts that start past fixed
// rows, cells taking the long way at the edges of parts, and a fault in a
// middle part still naming its own line.
TEST_F(CSVWays, RowsMadeInPartsKeepOrderAndFaults) {
    constexpr int Rows = 20000;
    TDerivedTable Watched;
    TRezUzevirOraz Plain(nullptr);
    const std::vector<std::pair<int, std::string>> Special = {
        {1, "<b>太字</b>"},      {4095, "a,\"b\"\r\nc"}, {4096, "{\\rtf1 plain}"}, {4097, ""},
        {8191, "two\nlines"},   {8192, "say \"hi\""},    {Rows - 1, "ｱｲｳ;φ"},
    };
    for (TRezUzevirOraz* G : {static_cast<TRezUzevirOraz*>(&Watched), &Plain}) {
        Prepare(*G, 3, Rows);
        G->SetFixedRows(1);
        G->SetSaveFixedCells(false);
        for (int r = 0; r < Rows; ++r) {
            G->SetCells(0, r, "室" + std::to_string(r));
            G->SetCells(1, r, r % 3 ? "給気" : "");
            G->SetCells(2, r, std::to_string(r % 17) + ".5");
        }
        for (const auto& [r, Text] : Special) G->SetCells(1, r, Text);
        G->SetColors(2, 4096 + 1, clRed);
        G->SetColors(0, 12287, clBlue);
    }
    Watched.SaveToCSV(Derived);
    Plain.SaveToCSV(Direct);
    const std::string Saved = TempFolder::Read(Direct);
    EXPECT_EQ(Cp932ToUtf8(Saved.substr(0, Saved.find(','))), "室1");   // the fixed row is not saved
    EXPECT_EQ(Saved, TempFolder::Read(Derived));

    for (const int Bad : {1, 4096, 12288}) {
        for (TRezUzevirOraz* G : {static_cast<TRezUzevirOraz*>(&Watched), &Plain}) {
            G->SetCells(2, Bad, "café");
            try {
                G->SaveToCSV(Direct);
                ADD_FAILURE() << "saved";
            } catch (const ECodePageError& E) {
                // Lines are counted from the first saved row, the one after the fixed row.
                EXPECT_NE(E.Message().find(": line " + std::to_string(Bad) + ": "), std::string::npos) << E.Message();
            }
            G->SetCells(2, Bad, "1");
        }
        EXPECT_EQ(TempFolder::Read(Direct), Saved);
    }
}

TEST_F(CSVWays, FileThatCannotBeMadeFailsAfterTheEvents) {
    TDerivedTable G;
    Prepare(G, 1, 2);
    G.SetCells(0, 0, "a");
    EXPECT_THROW(G.SaveToCSV(Dir.File("missing/rooms.csv")), EFCreateError);
    EXPECT_EQ(G.Log, (std::vector<std::string>{"0:-1", "1:0", "1:1", "2:-1"}));
}

TEST_F(CSVWays, LoadedCellsAreTheSame) {
    struct Case {
        const char* Name;
        std::string File;
        TSetUp SetUp;
    };
    const TSetUp None = [](TRezUzevirOraz&) {};
    const Case Cases[] = {
        {"empty fields, last one kept", "a,,c,\r\n,b,,d\r\n,,,\r\n", None},
        {"quotes on some lines", "a,\"b,c\",d\r\nx,y,z\r\n\"q\"\"uote\",2,\"\"\r\n", None},
        {"empty quoted fields", "\"\",a,\"\"\r\nb,\"\",\"\"x,\"\"\"\"\r\n\"\"\r\nc,\"\"\r\n", None},
        {"line break marks", "a,one\x0Btwo\r\nb,plain\r\n", None},
        {"every line end", "a,b\rc,d\ne,f\r\ng,h", None},
        {"short and long lines", "a\r\nb,c,d,e,f,g\r\n\r\nh,i\r\n", None},
        {"semicolons", "\x8A\x4B;\x83\x7C\x81\x5B\x83\x60;\xB1\xB2\r\n1F;2;3\r\n", None},
        {"java marks", "a,one~two,^\r\nb,^,c\r\n", [](TRezUzevirOraz& G) { G.SetJavaCSV(true); }},
        {"first line skipped", "h1,h2\r\na,b\r\n", [](TRezUzevirOraz& G) { G.SetLoadFirstLine(false); }},
        {"given delimiter", "a|b,c\r\nd|e,f\r\n", [](TRezUzevirOraz& G) { G.SetDelimiter('|'); }},
        {"fixed cells", "a,b\r\nc,d\r\n", [](TRezUzevirOraz& G) {
             G.SetFixedRows(1);
             G.SetFixedCols(1);
         }},
    };
    for (const Case& C : Cases) {
        TempFolder::Write(Direct, C.File);
        TRezUzevirOraz Plain(nullptr);
        TDerivedTable Other;
        for (TRezUzevirOraz* G : {&Plain, static_cast<TRezUzevirOraz*>(&Other)}) {
            // Cells already there: a load writes over some and leaves others.
            Prepare(*G, 7, 6);
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 7; ++c) G->SetCells(c, r, "old");
            C.SetUp(*G);
            G->LoadFromCSV(Direct, 0);
        }
        EXPECT_EQ(CellsOf(Plain), CellsOf(Other)) << C.Name;
    }
}

}  // namespace rez_grid_csv_ways_test
