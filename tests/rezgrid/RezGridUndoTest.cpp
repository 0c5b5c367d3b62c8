// Undo and redo of cell changes: single changes, sequences undone as one
// step, the history limit, undone changes left in the list, the bookkeeping
// at both ends of the history, and the cell made current.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "TableTestUtil.h"

namespace rez_grid_undo_test {

namespace {

struct TUndoFixture : ::testing::Test {
    std::unique_ptr<TRezUzevirOraz> G = NewTable(5, 6);
    TRizUrizEduvUzur U{nullptr};

    void SetUp() override { G->SetUndoRedo(&U); }
    void TearDown() override { G->SetUndoRedo(nullptr); }

    // What the grid's own operations do: write the cell, report the change.
    void Change(int C, int R, const std::string& New) {
        const std::string Old = G->GetCellEx(C, R);
        G->SetCellEx(C, R, New);
        U.RegisterChange(C, R, Old, New);
    }
    std::string Cell(int C, int R) { return G->GetCellEx(C, R); }
};

using RezGridUndo = TUndoFixture;

}  // namespace

TEST_F(RezGridUndo, StepsBackAndForthThroughSingleChanges) {
    G->SetCellEx(1, 1, "x");
    Change(1, 1, "y");
    Change(1, 1, "z");
    EXPECT_TRUE(U.CanUndo());
    EXPECT_FALSE(U.CanRedo());
    const struct {
        bool Undo;
        std::string Expected;
        bool CanUndo, CanRedo;
    } Steps[] = {
        {true, "y", true, true},  {true, "x", false, true}, {true, "x", false, true},   // nothing left to undo
        {false, "y", true, true}, {false, "z", true, false}, {false, "z", true, false}, // nothing left to redo
    };
    for (const auto& S : Steps) {
        if (S.Undo) U.Undo(); else U.Redo();
        EXPECT_EQ(Cell(1, 1), S.Expected);
        EXPECT_EQ(U.CanUndo(), S.CanUndo) << S.Expected;
        EXPECT_EQ(U.CanRedo(), S.CanRedo) << S.Expected;
    }
}

TEST_F(RezGridUndo, ASequenceIsUndoneAndRedoneAsOneStep) {
    G->SetCellEx(1, 1, "a");
    G->SetCellEx(2, 1, "b");
    G->SetCellEx(3, 1, "c");
    Change(4, 4, "before");
    // A cut of three cells.
    U.StartSequence();
    Change(1, 1, "");
    Change(2, 1, "");
    Change(3, 1, "");
    U.StopSequence();
    U.Undo();
    EXPECT_EQ(Cell(1, 1) + Cell(2, 1) + Cell(3, 1), "abc");
    EXPECT_EQ(Cell(4, 4), "before");   // the step before the sequence stays applied
    EXPECT_EQ(U.Level(), 1);
    U.Redo();
    EXPECT_EQ(Cell(1, 1) + Cell(2, 1) + Cell(3, 1), "");
    EXPECT_EQ(U.Level(), U.Items().Count());   // the stop marker counts as applied
    U.Undo();
    EXPECT_EQ(Cell(1, 1) + Cell(2, 1) + Cell(3, 1), "abc");
    U.Undo();
    EXPECT_EQ(Cell(4, 4), "");
    EXPECT_FALSE(U.CanUndo());
}

TEST_F(RezGridUndo, MaxLevelKeepsOnlyTheNewestChanges) {
    U.SetMaxLevel(2);
    Change(1, 1, "1");
    Change(1, 1, "2");
    Change(1, 1, "3");
    EXPECT_EQ(U.Items().Count(), 2);
    U.Undo();
    U.Undo();
    EXPECT_EQ(Cell(1, 1), "1");
    EXPECT_FALSE(U.CanUndo());
    U.Undo();
    EXPECT_EQ(Cell(1, 1), "1");   // the first change is forgotten
}

TEST_F(RezGridUndo, AChangeAfterAnUndoLeavesTheUndoneStepBeforeIt) {
    G->SetCellEx(1, 1, "x");
    Change(1, 1, "y");   // A
    Change(2, 2, "p");   // B
    U.Undo();            // B undone: (2,2) empty again
    Change(3, 3, "n");   // C, listed after the undone B
    ASSERT_EQ(U.Items().Count(), 3);
    U.Undo();   // C first
    EXPECT_EQ(Cell(3, 3), "");
    G->SetCellEx(2, 2, "other");
    U.Undo();   // then back over B, writing its old text again
    EXPECT_EQ(Cell(2, 2), "");
    U.Undo();   // then A
    EXPECT_EQ(Cell(1, 1), "x");
}

TEST_F(RezGridUndo, NothingHappensWithoutAGridOrWithNothingApplied) {
    Change(1, 1, "y");
    G->SetUndoRedo(nullptr);
    EXPECT_EQ(U.Grid(), nullptr);
    U.Undo();
    EXPECT_EQ(Cell(1, 1), "y");
    EXPECT_EQ(U.Level(), 1);
    G->SetUndoRedo(&U);
    U.Undo();
    U.Undo();
    U.Redo();
    EXPECT_EQ(Cell(1, 1), "y");
    EXPECT_EQ(U.Level(), 1);

    // The grid freed: the history forgets it.
    auto H = NewTable();
    H->SetUndoRedo(&U);
    H.reset();
    EXPECT_EQ(U.Grid(), nullptr);
    U.Redo();
    U.Undo();
}

TEST_F(RezGridUndo, ResetEmptiesTheHistoryAndItsPosition) {
    Change(1, 1, "y");
    Change(1, 1, "z");
    U.Reset();
    EXPECT_EQ(U.Items().Count(), 0);
    EXPECT_FALSE(U.CanUndo());
    EXPECT_FALSE(U.CanRedo());
    U.Undo();
    EXPECT_EQ(Cell(1, 1), "z");
    Change(1, 1, "w");
    U.Undo();
    EXPECT_EQ(Cell(1, 1), "z");
}

// Trimming to MaxLevel took the start marker of a sequence: its undo stops
// at the first item, and later undos and redos stay inside the list.
TEST_F(RezGridUndo, ASequenceCutByMaxLevelStopsAtTheFirstItem) {
    U.SetMaxLevel(3);
    U.StartSequence();
    Change(1, 1, "a");
    Change(2, 1, "b");
    Change(3, 1, "c");   // trims the start marker
    U.StopSequence();
    ASSERT_FALSE(U.Items().Items(0)->SequenceStart());
    U.Undo();
    EXPECT_EQ(U.Level(), 0);
    EXPECT_EQ(Cell(1, 1) + Cell(2, 1) + Cell(3, 1), "");
    U.Undo();
    EXPECT_EQ(U.Level(), 0);
    // Redo walks forward one item at a time: no start marker opens a run.
    U.Redo();
    EXPECT_EQ(Cell(1, 1) + Cell(2, 1) + Cell(3, 1), "a");
    U.Redo();
    U.Redo();
    EXPECT_EQ(Cell(1, 1) + Cell(2, 1) + Cell(3, 1), "abc");
    U.Redo();   // the stop marker
    EXPECT_EQ(U.Level(), 4);
    EXPECT_FALSE(U.CanRedo());
}

TEST_F(RezGridUndo, RedoOfAnOpenSequenceRunsToTheEndOfTheList) {
    Change(1, 1, "a");
    U.StartSequence();
    Change(2, 1, "b");
    Change(3, 1, "c");
    U.Undo();   // the last change alone
    U.Undo();
    U.Undo();   // the start marker
    EXPECT_EQ(Cell(2, 1), "");
    EXPECT_EQ(U.Level(), 1);
    U.Redo();
    EXPECT_EQ(Cell(2, 1) + Cell(3, 1), "bc");
    EXPECT_EQ(U.Level(), U.Items().Count());
    EXPECT_FALSE(U.CanRedo());
}

TEST_F(RezGridUndo, DeepHistoryUnderMaxLevel) {
    U.SetMaxLevel(100);
    for (int i = 1; i <= 10000; ++i) Change(1, 1, std::to_string(i));
    EXPECT_EQ(U.Items().Count(), 100);
    int Undone = 0;
    while (U.CanUndo()) {
        U.Undo();
        ++Undone;
    }
    EXPECT_EQ(Undone, 100);
    EXPECT_EQ(Cell(1, 1), "9900");
    while (U.CanRedo()) U.Redo();
    EXPECT_EQ(Cell(1, 1), "10000");
}

TEST_F(RezGridUndo, EventsSeeTheCurrentAndTheNewTextAndTheCellBecomesCurrent) {
    G->SetCellEx(1, 2, "old");
    Change(1, 2, "new");
    std::vector<std::string> Seen;
    auto Log = [&](const char* Kind) {
        return [&, Kind](TObject* Sender, TBaseGrid* Grid, int C, int R, const std::string& Cur,
                         const std::string& Next) {
            EXPECT_EQ(Sender, &U);
            EXPECT_EQ(Grid, G.get());
            Seen.push_back(std::string(Kind) + " " + std::to_string(C) + "," + std::to_string(R) + " " + Cur +
                           ">" + Next);
        };
    };
    U.OnUndo = Log("undo");
    U.OnRedo = Log("redo");
    G->SetCol(3);
    G->SetRow(4);
    U.Undo();
    EXPECT_EQ(G->Col(), 1);
    EXPECT_EQ(G->Row(), 2);
    U.Redo();
    EXPECT_EQ(Seen, (std::vector<std::string>{"undo 1,2 new>old", "redo 1,2 old>new"}));
}

// Undo finds a column at its displayed place, redo uses the stored column.
TEST_F(RezGridUndo, UndoMakesTheDisplayedColumnCurrentRedoTheStoredOne) {
    Change(3, 2, "v");
    G->HideColumn(1);   // real column 3 now shows at 2
    G->SetCol(1);
    G->SetRow(1);
    U.Undo();
    EXPECT_EQ(G->Col(), 2);
    EXPECT_EQ(G->Row(), 2);
    G->SetCol(1);
    U.Redo();
    EXPECT_EQ(G->Col(), 3);
}

}  // namespace rez_grid_undo_test
