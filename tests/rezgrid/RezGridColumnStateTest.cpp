// The column layout as one line of text, and widths and order kept in an
// INI file or the registry's stand-in: round trips, the line's parts, bad
// lines that must leave the layout alone, and files other programs write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "IniFiles.h"
#include "RezGrid.h"
#include "ShlObj.h"
#include "TableTestUtil.h"
#include "support/PeerTools.h"

namespace rez_grid_column_state_test {

namespace {

// Row 0 names each column by a letter, so that a test sees where columns went.
std::unique_ptr<TRezUzevirOraz> Lettered(int Cols, const std::vector<int>& Widths = {}) {
    auto G = NewPlainTable(Cols, 3);
    for (int c = 0; c < Cols; ++c) G->SetCells(c, 0, std::string(1, char('A' + c)));
    for (int c = 0; c < static_cast<int>(Widths.size()); ++c) G->SetColWidths(c, Widths[c]);
    return G;
}

std::string Shown(TRezUzevirOraz& G) {
    std::string S;
    for (int c = 0; c < G.ColCount(); ++c) S += G.Cells(G.RemapCol(c), 0);
    return S;
}

std::string Widths(TRezUzevirOraz& G) {
    std::string S;
    for (int c = 0; c < G.ColCount(); ++c) S += (c ? "," : "") + std::to_string(G.ColWidths(c));
    return S;
}

std::string OrderList(TRezUzevirOraz& G) {
    std::string S;
    for (int p = 0; p < G.ColumnOrder()->Count(); ++p) S += (p ? "," : "") + std::to_string(G.ColumnOrder()->GetInteger(p));
    return S;
}

// Counts width changes, and can be put into the designing state.
class TWidthWatchGrid : public TRezUzevirOraz {
public:
    TWidthWatchGrid() : TRezUzevirOraz(nullptr) {}
    int WidthChanges = 0;
    void Designing(bool Value) { SetDesigning(Value); }

protected:
    void ColWidthsChanged() override {
        ++WidthChanges;
        TRezUzevirOraz::ColWidthsChanged();
    }
};

const std::string IniPeer = std::string(WENDOLAX_TEST_DATA) + "/../rezgrid/ini_peer.py";

std::vector<std::string> PeerDump(const std::string& File, const std::string& Section) {
    int Code = 0;
    auto Lines = peer::PythonLines(IniPeer, "dump " + peer::Quote(File) + " " + peer::Quote(Section), Code);
    EXPECT_EQ(Code, 0);
    return Lines;
}

void PeerWrite(const std::string& File, const std::string& Section, const std::string& Pairs) {
    int Code = 0;
    const std::string Out = peer::Python(IniPeer, "write " + peer::Quote(File) + " " + peer::Quote(Section) + " " + Pairs, Code);
    ASSERT_EQ(Code, 0) << Out;
}

// The program's settings folder under a temporary XDG_CONFIG_HOME.
class ColumnStore : public ::testing::Test {
protected:
    void SetUp() override {
        const char* Old = std::getenv("XDG_CONFIG_HOME");
        FHadOld = Old != nullptr;
        if (Old) FOld = Old;
        setenv("XDG_CONFIG_HOME", Dir.Path().c_str(), 1);
    }
    void TearDown() override {
        if (FHadOld) setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    static void UseIni(TRezUzevirOraz& G, const std::string& Key, const std::string& Section = "Cols") {
        G.ColumnSize()->SetLocation(clIniFile);
        G.ColumnSize()->SetKey(Key);
        G.ColumnSize()->SetSection(Section);
    }
    peer::TempDir Dir;

private:
    bool FHadOld = false;
    std::string FOld;
};

}  // namespace

TEST(RezGridColumnState, LineOfTheLayout) {
    auto G = Lettered(3, {64, 80, 40});
    EXPECT_EQ(G->ColumnStatesToString(), "3#64,80,40#0,1,2#1,1,1");
    // A hidden column: widths by display position, the last one the default.
    G->HideColumn(1);
    EXPECT_EQ(G->ColumnStatesToString(), "3#64,40,64#0,1,2#1,0,1");
    G->UnHideColumn(1);
    G->MoveColumn(2, 0);
    EXPECT_EQ(G->ColumnStatesToString(), "3#40,64,80#2,0,1#1,1,1");
}

TEST(RezGridColumnState, LineGivesTheSameLayoutOnAFreshTable) {
    auto From = Lettered(6, {11, 22, 33, 44, 55, 66});
    From->MoveColumn(4, 1);
    From->MoveColumn(0, 5);
    From->HideColumn(2);
    const std::string Line = From->ColumnStatesToString();
    ASSERT_EQ(From->NumHiddenColumns(), 1);

    auto To = Lettered(6);
    To->StringToColumnStates(Line);
    EXPECT_EQ(Shown(*To), Shown(*From));
    EXPECT_EQ(Widths(*To), Widths(*From));
    EXPECT_EQ(To->NumHiddenColumns(), 1);
    EXPECT_EQ(To->ColumnStatesToString(), Line);
}

// The order written is always a complete one: after columns were added, or
// after a line whose order had -1 entries, the line read back gives the same layout.
TEST(RezGridColumnState, AWrittenLineAlwaysReadsBack) {
    const auto Grown = [] {
        auto G = Lettered(3, {64, 80, 40});
        G->SetColCount(5);
        return G;
    };
    auto Added = Grown();
    Added->SetColCount(3);
    Added->MoveColumn(2, 0);
    Added->SetColCount(5);
    auto Gapped = Lettered(4, {10, 20, 30, 40});
    Gapped->StringToColumnStates("4#10,20,30,40#-1,3,-1,0#1,1,1,1");
    struct Case {
        const char* Name;
        TRezUzevirOraz* From;
        std::function<std::unique_ptr<TRezUzevirOraz>()> Fresh;
        const char* Order;
    };
    const Case cases[] = {
        {"columns added", Added.get(), Grown, "2,0,1,3,4"},
        {"-1 entries", Gapped.get(), [] { return Lettered(4); }, "3,0,1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string Line = c.From->ColumnStatesToString();
        EXPECT_NE(Line.find(std::string("#") + c.Order + "#"), std::string::npos) << Line;
        auto To = c.Fresh();
        ASSERT_NO_THROW(To->StringToColumnStates(Line)) << Line;
        EXPECT_EQ(Shown(*To), Shown(*c.From));
        EXPECT_EQ(Widths(*To), Widths(*c.From));
        EXPECT_EQ(To->ColumnStatesToString(), Line);
    }
}

// A line's order is applied in one pass unless an owner hears of each move;
// both ways leave cells, widths, tab stops, the current cell and the sort
// column where the moves put them.
TEST(RezGridColumnState, OnePassGivesWhatTheMovesGive) {
    constexpr int Cols = 40;
    std::vector<int> Order(Cols);
    for (int i = 0; i < Cols; ++i) Order[i] = i;
    std::mt19937 Rng(11);
    std::shuffle(Order.begin(), Order.end(), Rng);
    std::string Line = std::to_string(Cols) + "#";
    for (int i = 0; i < Cols; ++i) Line += (i ? "," : "") + std::to_string(10 + i);
    Line += "#";
    for (int i = 0; i < Cols; ++i) Line += (i ? "," : "") + std::to_string(Order[i]);
    Line += "#";
    for (int i = 0; i < Cols; ++i) Line += i ? ",1" : "1";

    const auto Table = [](bool Heard, int& Moves) {
        auto G = NewPlainTable(Cols, 4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < Cols; ++c)
                if ((r + c) % 3) G->SetCells(c, r, std::to_string(c) + "/" + std::to_string(r));
        for (int c = 0; c < Cols; ++c) G->SetTabStops(c, c % 4 != 1);
        G->SetCol(7);
        G->SortSettings()->SetColumn(9);
        if (Heard) G->OnColumnMoved = [&Moves](TObject*, int, int) { ++Moves; };
        return G;
    };
    int Moves = 0, Unheard = 0;
    auto ByMoves = Table(true, Moves);
    auto OnePass = Table(false, Unheard);
    ByMoves->StringToColumnStates(Line);
    OnePass->StringToColumnStates(Line);
    EXPECT_GT(Moves, 0);
    for (int c = 0; c < Cols; ++c) {
        SCOPED_TRACE(c);
        for (int r = 0; r < 4; ++r) ASSERT_EQ(OnePass->Cells(c, r), ByMoves->Cells(c, r));
        EXPECT_EQ(OnePass->ColWidths(c), ByMoves->ColWidths(c));
        EXPECT_EQ(OnePass->TabStops(c), ByMoves->TabStops(c));
    }
    EXPECT_EQ(OnePass->Col(), ByMoves->Col());
    EXPECT_EQ(OnePass->SortSettings()->Column(), ByMoves->SortSettings()->Column());
    EXPECT_EQ(OrderList(*OnePass), OrderList(*ByMoves));
    EXPECT_EQ(OnePass->ColumnStatesToString(), Line);
}

TEST(RezGridColumnState, PartsOfTheLine) {
    struct Case {
        const char* Line;
        const char* Shown;
        const char* Widths;
        const char* Order;   // the order list afterwards
    };
    const Case cases[] = {
        {"3#64,80,40#0,1,2#1,1,1", "ABC", "64,80,40", "0,1,2"},
        // No order: nothing moves; column 1 hidden, the widths by display position.
        {"3#64,80,40##1,0,1", "AC", "64,80", ""},
        // The saved order is what each position shows.
        {"3#64,80,40#2,0,1#1,1,1", "CAB", "64,80,40", "2,0,1"},
        // Hiding works on the columns as reordered.
        {"3#64,80,40#2,0,1#1,0,1", "CB", "64,80", "2,0,1"},
        // -1 is no entry, and the columns it leaves out follow in their own
        // order; items past the count are not read.
        {"3#64,80,40#0,-1,1,7#1,1,1", "ABC", "64,80,40", "0,1,2"},
        {"3#64,80,40#-1,2,-1#1,1,1", "CAB", "64,80,40", "2,0,1"},
        // Blanks separate items as commas do; quotes group one.
        {"3#64 \"80\" 40#0 1 2#1 1 1", "ABC", "64,80,40", "0,1,2"},
        // More columns than the table had.
        {"4#10,20,30,40#0,1,2,3#1,1,1,1", "ABC", "10,20,30,40", "0,1,2,3"},
        // The width of a column that hiding removes is not read.
        {"3#64,80,x#0,1,2#1,1,0", "AB", "64,80", "0,1,2"},
        // Hiding keeps one column.
        {"3#64,80,40##0,0,0", "A", "64", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        auto G = Lettered(3, {1, 2, 3});
        G->StringToColumnStates(c.Line);
        EXPECT_EQ(Shown(*G), c.Shown);
        EXPECT_EQ(Widths(*G), c.Widths);
        EXPECT_EQ(OrderList(*G), c.Order);
    }
}

TEST(RezGridColumnState, LineWithoutSeparatorOnlyForgetsTheOrder) {
    auto G = Lettered(3, {64, 80, 40});
    G->MoveColumn(2, 0);
    G->HideColumn(1);
    G->StringToColumnStates("no layout here");
    EXPECT_EQ(OrderList(*G), "");
    EXPECT_EQ(Shown(*G), "CB");
    EXPECT_EQ(Widths(*G), "40,80");
}

// A line the table cannot take whole raises the error of its first fault and
// leaves widths, order, hidden columns and count as they were.
TEST(RezGridColumnState, BadLineChangesNothing) {
    struct Case {
        const char* Line;
        const char* Error;   // the exception's class
    };
    const Case cases[] = {
        {"x#1,2,3#0,1,2#1,1,1", "EConvertError"},
        {"3#64,x,40#0,1,2#1,1,1", "EConvertError"},
        {"3#64,80#0,1,2#1,1,1", "EStringListError"},
        {"3#64,80,40#0,1#1,1,1", "EStringListError"},
        {"3#64,80,40#0,one,2#1,1,1", "EConvertError"},
        {"3#64,80,40#0,1,2#1,1", "EStringListError"},
        {"3#64,80,40", "EStringListError"},
        // Order parts that are no arrangement of the columns would reorder for ever.
        {"3#64,80,40#0,0,1#1,1,1", "EInvalidGridOperation"},
        {"3#64,80,40#0,1,3#1,1,1", "EInvalidGridOperation"},
        {"3#64,80,40#0,-2,1#1,1,1", "EInvalidGridOperation"},
        {"70000#1#0#1", "EInvalidGridOperation"},
        {"-2#1#0#1", "EInvalidGridOperation"},
        // Widths the grid's sums cannot take.
        {"3#64,-1,40#0,1,2#1,1,1", "EInvalidGridOperation"},
        {"2#2147483647,-2147483648#0,1#1,1", "EInvalidGridOperation"},
        {"3#64,80,1048577#0,1,2#1,1,1", "EInvalidGridOperation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        auto G = Lettered(4, {10, 20, 30, 40});
        G->MoveColumn(3, 0);
        G->HideColumn(2);
        const std::string Before = G->ColumnStatesToString();
        const std::string ShownBefore = Shown(*G);
        std::string Raised = "nothing";
        try {
            G->StringToColumnStates(c.Line);
        } catch (const EConvertError&) {
            Raised = "EConvertError";
        } catch (const EStringListError&) {
            Raised = "EStringListError";
        } catch (const EInvalidGridOperation&) {
            Raised = "EInvalidGridOperation";
        }
        EXPECT_EQ(Raised, c.Error);
        EXPECT_EQ(G->ColumnStatesToString(), Before);
        EXPECT_EQ(Shown(*G), ShownBefore);
    }
}

TEST_F(ColumnStore, WidthsAndOrderInAnIniFileOtherProgramsRead) {
    const std::string File = Dir.File("layout.ini");
    auto G = Lettered(3, {64, 80, 40});
    UseIni(*G, File);
    G->MoveColumn(2, 1);
    G->SaveColSizes();
    G->SaveColPositions();
    EXPECT_EQ(PeerDump(File, "Cols"),
              (std::vector<std::string>{"Col0=64", "Col1=40", "Col2=80", "Pos0=0", "Pos1=2", "Pos2=1"}));

    auto H = Lettered(3, {1, 1, 1});
    UseIni(*H, File);
    // Widths go by display position: the order comes first.
    H->LoadColPositions();
    H->LoadColSizes();
    EXPECT_EQ(Widths(*H), "64,40,80");
    EXPECT_EQ(Shown(*H), "ACB");
    EXPECT_EQ(OrderList(*H), "0,2,1");
}

TEST_F(ColumnStore, ValuesWrittenByPythonInAnyCaseAndOrder) {
    const std::string File = Dir.File("py.ini");
    PeerWrite(File, "Grid", "POS2=1 col1=0x50 pos1=2 Col0=64 Pos0=0 COL2=\\$28");
    auto G = Lettered(3, {1, 2, 3});
    UseIni(*G, File, "GRID");
    G->LoadColPositions();
    G->LoadColSizes();
    EXPECT_EQ(Shown(*G), "ACB");
    EXPECT_EQ(Widths(*G), "64,80,40");
}

TEST_F(ColumnStore, StoredOrderMovesHiddenColumnsAlong) {
    const std::string File = Dir.File("hidden.ini");
    PeerWrite(File, "Cols", "Pos0=3 Pos1=0 Pos2=1 Pos3=2");
    auto G = Lettered(4);
    UseIni(*G, File);
    G->HideColumn(1);
    G->LoadColPositions();
    // D A B C with the real column 1, now A, hidden again.
    EXPECT_EQ(Shown(*G), "DBC");
    EXPECT_EQ(OrderList(*G), "3,0,1,2");
    EXPECT_TRUE(G->IsHiddenColumn(1));
}

TEST_F(ColumnStore, MissingOrDamagedValuesLeaveTheLayout) {
    struct Case {
        const char* Pairs;
    };
    const Case cases[] = {
        {"Other=1"},                          // nothing stored
        {"Pos1=0 Pos2=1 Col5=99"},            // no Pos0; no width for a shown column
        {"Pos0=0 Pos1=0 Pos2=1"},             // a repeated entry
        {"Pos0=2 Pos1=5 Pos2=1"},             // a column the table lacks
        {"Col0=30 Col1=20 Col2=99"},          // the shown widths as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pairs);
        const std::string File = Dir.File("damaged.ini");
        PeerWrite(File, "Cols", c.Pairs);
        TWidthWatchGrid G;
        G.SetColCount(3);
        for (int i = 0; i < 3; ++i) {
            G.SetCells(i, 0, std::string(1, char('A' + i)));
            G.SetColWidths(i, 10 * (i + 1));
        }
        G.MoveColumn(2, 0);
        G.MoveColumn(2, 1);
        G.HideColumn(2);
        UseIni(G, File);
        const std::string Before = G.ColumnStatesToString();
        G.WidthChanges = 0;
        G.LoadColPositions();
        G.LoadColSizes();
        EXPECT_EQ(G.ColumnStatesToString(), Before);
        EXPECT_EQ(G.WidthChanges, 0);
    }
}

TEST_F(ColumnStore, NothingWithoutKeySectionOrWhileDesigning) {
    struct Case {
        const char* Key;
        const char* Section;
        bool Designing;
    };
    const Case cases[] = {{"", "Cols", false}, {"none.ini", "", false}, {"none.ini", "Cols", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + "/" + c.Section);
        {
            TWidthWatchGrid G;
            G.SetColCount(3);
            G.ColumnSize()->SetSave(true);
            UseIni(G, c.Key, c.Section);
            G.Designing(c.Designing);
            G.MoveColumn(0, 2);
            G.SaveColSizes();
            G.SaveColPositions();
            G.Loaded();
        }   // the destructor saves too
        EXPECT_TRUE(std::filesystem::is_empty(Dir.Path()));
    }
}

TEST_F(ColumnStore, PlacesOfNamesWithoutFolderAndOfRegistryKeys) {
    const std::string Program = ExtractFileName(std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(ApplicationConfigFolder(), Dir.Path() + "/" + Program);
    EXPECT_EQ(ProfileFileName("grid.ini"), Dir.Path() + "/" + Program + "/grid.ini");
    EXPECT_EQ(ProfileFileName("./grid.ini"), "./grid.ini");
    EXPECT_EQ(RegistryKeyFileName("Software\\Wendolax\\Grids"), Dir.Path() + "/" + Program + "/registry/software/wendolax/grids.ini");
    EXPECT_EQ(RegistryKeyFileName("\\..\\Software//./Wendolax\\"), Dir.Path() + "/" + Program + "/registry/software/wendolax.ini");
    EXPECT_EQ(RegistryKeyFileName("\\..\\"), "");

    // The registry location: one file per key, whatever the key's case, made with its folders.
    auto G = Lettered(3, {64, 80, 40});
    G->ColumnSize()->SetKey("Software\\Wendolax\\Grids");
    G->ColumnSize()->SetSection("Main");
    G->SaveColSizes();
    EXPECT_EQ(PeerDump(RegistryKeyFileName("Software\\Wendolax\\Grids"), "Main"),
              (std::vector<std::string>{"Col0=64", "Col1=80", "Col2=40"}));
    auto H = Lettered(3);
    H->ColumnSize()->SetKey("SOFTWARE\\wendolax\\grids");
    H->ColumnSize()->SetSection("main");
    H->LoadColSizes();
    EXPECT_EQ(Widths(*H), "64,80,40");

    // An INI file named without a folder.
    G->ColumnSize()->SetLocation(clIniFile);
    G->ColumnSize()->SetKey("grid.ini");
    G->SaveColSizes();
    EXPECT_TRUE(std::filesystem::exists(Dir.Path() + "/" + Program + "/grid.ini"));
}

TEST_F(ColumnStore, SaveFailureLeavesTheOldFileAndTheDestructorSurvivesIt) {
    const std::string File = Dir.File("kept.ini");
    PeerWrite(File, "Cols", "Col0=7");
    const std::string Old = ReadAll(File);
    auto G = Lettered(3);
    // A section name the file's code page cannot hold.
    UseIni(*G, File, "Cols \u20AC");
    G->ColumnSize()->SetSave(true);
    EXPECT_THROW(G->SaveColSizes(), Exception);
    G.reset();
    EXPECT_EQ(ReadAll(File), Old);
}

}  // namespace rez_grid_column_state_test
