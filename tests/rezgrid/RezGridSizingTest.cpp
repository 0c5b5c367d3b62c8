// The stretched column, size changes of the control, columns and rows with
// the proportional sizing of all of them, and the auto-scroll of a drag near
// the table's borders on the message clock.
#include <gtest/gtest.h>

#include <memory>

#include "Controls.h"
#include "DisplayFixture.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace rez_grid_sizing_test {

namespace {

// Stands in for the mouse handling, which records a column or row being
// sized before it changes the width.
class TSizedGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    // Stores the old width before SetColWidths runs, because the table needs it as the base of the
    // ratio for the other columns. Going from 50 to 100 gives a factor of 2. Recorded afterwards,
    // old and new would be equal and nothing would scale.
    void SizeColByMouse(int ACol, int Width) {
        FColSized = true;
        FSizingCol = ACol;
        FSizingColWidth = ColWidths(ACol);
        SetColWidths(ACol, Width);
    }
    // The same order for rows: the old height is read first, so 20 to 30 gives the factor 1.5.
    void SizeRowByMouse(int ARow, int Height) {
        FRowSized = true;
        FSizingRow = ARow;
        FSizingRowHeight = RowHeights(ARow);
        SetRowHeights(ARow, Height);
    }
    using TRezUzevirOraz::FEditControl;
    using TRezUzevirOraz::FEditControlShown;
};

// With neither border nor scroll bars the client width equals the width passed to SetBounds, so
// the tests can work out expected widths from the bounds alone.
class Sizing : public TShownTable<TSizedGrid, TNullWindowPeer> {
protected:
    // The base SetUp has to come first, since the lines after it already use the table through G.
    void SetUp() override {
        TShownTable::SetUp();
        Window();
        G->SetBorderStyle(bsNone);
        G->SetScrollBars(ssNone);
    }
    // Three columns of 64 in a client area Width wide, stretching the last.
    void Stretched(int Width) {
        // Stretching is switched on last, when count and bounds are final. In a width of 300 the
        // two other columns take 128 and one pixel stays free, which leaves 171 for the last.
        G->SetDefaultColWidth(64);
        G->SetColCount(3);
        G->SetFixedCols(1);
        G->SetBounds(0, 0, Width, 300);
        G->ColumnSize()->SetStretch(true);
    }
};

}  // namespace

// ---- Stretching ------------------------------------------------------------------------------

TEST_F(Sizing, StretchedColumnTakesTheRoomTheOthersLeave) {
    // A StretchCol of -1 means the last column. Col is the column whose width is checked, always
    // given by its real index.
    struct Case {
        const char* Name;
        int Cols, Width, StretchCol, Scrolled;
        int Col, Expected;
    };
    // In a width of 100 the room would be 100 - 128 - 1 = -29, so the column keeps 64 instead of
    // going negative. A single column takes the full 300, without the pixel held back in the other
    // cases.
    const Case Cases[] = {
        {"last of three in 300", 3, 300, -1, 0, 2, 300 - 128 - 1},
        {"middle of three", 3, 300, 1, 0, 1, 300 - 128 - 1},
        {"narrower than the others, not scrolled", 3, 100, -1, 0, 2, 64},
        {"one column", 1, 300, -1, 0, 0, 300},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Stretching stays off while a case is set up, so that the widths written below remain as
        // written until the bounds and the stretch column are in place.
        G->ColumnSize()->SetStretch(false);
        G->SetDefaultColWidth(64);
        G->SetColCount(C.Cols);
        G->SetFixedCols(0);
        // An earlier case leaves its stretched column at 171, so each width is put back to 64
        // before the next one.
        for (int c = 0; c < C.Cols; ++c) G->SetColWidths(c, 64);
        G->SetBounds(0, 0, C.Width, 300);
        G->ColumnSize()->SetStretchColumn(C.StretchCol);
        G->ColumnSize()->SetStretch(true);
        // Switching the option on has already stretched the column. Stretching it again must give
        // the same width and not add to it.
        G->StretchColumn(C.StretchCol);
        EXPECT_EQ(G->ColWidths(C.Col), C.Expected);
    }
}

// Eight columns of 64 need 512 in a client width of 200, so there is no room to hand out. What
// happens to the last column then depends on whether the table is scrolled.
TEST_F(Sizing, NarrowedWhileScrolledKeepsTheStretchedWidth) {
    G->SetScrollBars(ssHorizontal);
    G->SetDefaultColWidth(64);
    G->SetColCount(8);
    G->SetFixedCols(1);
    G->SetBounds(0, 0, 200, 300);
    G->ColumnSize()->SetStretch(true);
    G->SetLeftCol(3);
    // The 90 is neither the default width nor a computed one, so finding it again shows that the
    // scrolled table left the column alone.
    G->SetColWidths(7, 90);
    G->StretchRightColumn();
    EXPECT_EQ(G->ColWidths(7), 90);
    // Column 1 is the first one after the fixed column, so the table is no longer scrolled. The
    // room is now 200 - 448 - 1, below zero, and the column falls back to 64.
    G->SetLeftCol(1);
    G->StretchRightColumn();
    EXPECT_EQ(G->ColWidths(7), 64);
}

TEST_F(Sizing, StretchColumnOutOfRangeRaisesEvenWithStretchingOff) {
    G->SetColCount(5);
    // With five columns the valid arguments are -1 to 4. The values 5 and -2 are the nearest ones
    // outside, and -2 must not be taken for another way to say the last column.
    for (int Bad : {5, 6, -2, -5}) {
        SCOPED_TRACE(Bad);
        // Caught by hand rather than with EXPECT_THROW because the message text is checked too.
        try {
            G->StretchColumn(Bad);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), "Stretch column index out of range");
        }
    }
    EXPECT_NO_THROW(G->StretchColumn(-1));
    EXPECT_NO_THROW(G->StretchColumn(4));
    // A stretch column beyond the columns does not stop width changes
    // while stretching is off.
    G->ColumnSize()->SetStretchColumn(7);
    EXPECT_NO_THROW(G->SetColWidths(1, 33));
    EXPECT_EQ(G->ColWidths(1), 33);
}

// A stretch column the table does not have (named before the columns, or
// left behind by fewer columns): the last one stretches, and nothing that
// changes sizes raises.
TEST_F(Sizing, AStretchColumnPastTheLastStretchesTheLastOne) {
    Stretched(300);
    // Switched off first, so that column 7 is named while nothing stretches and the switch back on
    // is the first stretch to meet it.
    G->ColumnSize()->SetStretch(false);
    G->ColumnSize()->SetStretchColumn(7);
    EXPECT_NO_THROW(G->ColumnSize()->SetStretch(true));
    EXPECT_EQ(G->ColWidths(2), 300 - 128 - 1);
    // The steps run in order on one table, so each expected width builds on the state the steps
    // before it left.
    struct Step {
        const char* Name;
        void (*Change)(TSizedGrid&);
        int Last, Expected;   // the last column and its width
    };
    // The widths run 271, 235, 335, 285 and 285. After column 1 is set to 100 the others take 164.
    // With two columns left, column 1 is itself the last and only the 64 of column 0 is taken off.
    // The lambdas capture nothing, which lets them be stored as plain function pointers.
    const Step Steps[] = {
        {"a resize", [](TSizedGrid& T) { T.SetWidth(400); }, 2, 400 - 128 - 1},
        {"a width", [](TSizedGrid& T) { T.SetColWidths(1, 100); }, 2, 400 - 164 - 1},
        {"fewer columns", [](TSizedGrid& T) { T.SetColCount(2); }, 1, 400 - 64 - 1},
        {"bounds", [](TSizedGrid& T) { T.SetBounds(0, 0, 350, 300); }, 1, 350 - 64 - 1},
        {"a message", [](TSizedGrid& T) { T.Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(350, 300)); }, 1,
         350 - 64 - 1},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        // An ASSERT, because after a step that raised, the expectations of the following steps
        // would mean nothing.
        ASSERT_NO_THROW(S.Change(*G));
        EXPECT_EQ(G->ColWidths(S.Last), S.Expected);
    }
    // Asked for by number, a column past the last is still refused.
    EXPECT_THROW(G->StretchColumn(7), Exception);
}

TEST_F(Sizing, NothingStretchesWhileLoading) {
    Stretched(300);
    // Between Loading and Loaded column 0 shrinks from 64 to 10, yet the last column stays at 171
    // even when the stretch is asked for directly. After Loaded the same call gives 300 - 10 - 64
    // - 1 = 225.
    G->Loading();
    G->SetColWidths(0, 10);
    G->StretchColumn(-1);
    EXPECT_EQ(G->ColWidths(2), 171);
    G->Loaded();
    G->StretchColumn(-1);
    EXPECT_EQ(G->ColWidths(2), 300 - 10 - 64 - 1);
}

TEST_F(Sizing, StretchFollowsResizingAndWidthChanges) {
    Stretched(300);
    EXPECT_EQ(G->ColWidths(2), 171);
    // No explicit stretch call follows: the resize alone has to widen the last column by the added
    // 100.
    G->SetWidth(400);
    EXPECT_EQ(G->ColWidths(2), 271);
    // Another column's new width is taken from the stretched one.
    G->SetColWidths(1, 100);
    EXPECT_EQ(G->ColWidths(2), 400 - 164 - 1);
    // More rows or columns stretch again.
    G->SetColCount(4);
    // The new column 3 is now the stretched one and column 2 counts among the others. Its width is
    // read back from the table because it was set by stretching and not by the test.
    EXPECT_EQ(G->ColWidths(3), 400 - 64 - 100 - G->ColWidths(2) - 1);
}

TEST_F(Sizing, SynchWithGridScalesTheRecordedWidths) {
    G->SetDefaultColWidth(64);
    G->SetColCount(3);
    G->SetBounds(0, 0, 300, 300);
    G->SetColWidths(0, 30);
    // Records 30, 64 and 64 at a table width of 300, so it has to follow the width changes and
    // precede the first resize.
    G->InitOrigColSizes();
    G->ColumnSize()->SetSynchWithGrid(true);
    G->SetWidth(450);
    // The factor is 450 / 300 = 1.5, so 30 becomes 45 and 64 becomes 96.
    EXPECT_EQ(G->ColWidths(0), 45);
    EXPECT_EQ(G->ColWidths(1), 96);
    G->SetWidth(100);
    // Truncated: 64 / 3 = 21.33.
    EXPECT_EQ(G->ColWidths(1), 21);
    EXPECT_EQ(G->ColWidths(0), 10);
}

// ---- Sizing by the mouse ---------------------------------------------------------------------

TEST_F(Sizing, AllColumnSizeScalesTheOtherColumnsAndTheHooksSeeTheEnd) {
    G->SetColCount(5);
    G->SetFixedCols(1);
    for (int c = 0; c < 5; ++c) G->SetColWidths(c, 50);
    G->SetColWidths(3, 30);
    G->MouseActions()->SetAllColumnSize(true);
    int Ended = -1;
    G->OnEndColumnSize = [&](TObject*, int ACol) { Ended = ACol; };
    G->SizeColByMouse(2, 100);
    EXPECT_EQ(G->ColWidths(2), 100);
    EXPECT_EQ(G->ColWidths(1), 100);
    EXPECT_EQ(G->ColWidths(3), 60);
    EXPECT_EQ(G->ColWidths(4), 100);
    EXPECT_EQ(G->ColWidths(0), 50);   // fixed
    EXPECT_EQ(Ended, 2);

    // Not by the mouse: nothing else moves.
    G->SetColWidths(2, 40);
    // The marks left by SizeColByMouse must not outlast the change they announced. Otherwise this
    // direct call would scale column 1 as well.
    EXPECT_EQ(G->ColWidths(1), 100);
}

TEST_F(Sizing, UpdateColumnSizeHandlerOverridesTheSizedWidth) {
    G->SetColCount(4);
    int Asked = -1;
    // AWidth is passed by reference, and the value left in it wins over the requested one: 120 is
    // asked for and 80 is set.
    G->OnUpdateColumnSize = [&](TObject*, int ACol, int& AWidth) {
        Asked = ACol;
        AWidth = 80;
    };
    G->SizeColByMouse(2, 120);
    EXPECT_EQ(Asked, 2);
    EXPECT_EQ(G->ColWidths(2), 80);
    // The auto-sizing asks too.
    G->SetCells(1, 1, "a rather long text for the column");
    G->AutoSizeCol(1);
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(G->ColWidths(1), 80);
}

// Row 2 grows from 20 to 30, so rows 1 and 4 must reach 30 through the factor 1.5, just as columns
// do.
TEST_F(Sizing, AllRowSizeScalesTheOtherRows) {
    G->SetRowCount(5);
    for (int r = 1; r < 5; ++r) G->SetRowHeights(r, 20);
    G->MouseActions()->SetAllRowSize(true);
    int Ended = -1;
    G->OnEndRowSize = [&](TObject*, int ARow) { Ended = ARow; };
    G->SizeRowByMouse(2, 30);
    EXPECT_EQ(G->RowHeights(1), 30);
    EXPECT_EQ(G->RowHeights(4), 30);
    EXPECT_EQ(Ended, 2);
}

TEST_F(Sizing, AShownEditorControlMovesWithItsCell) {
    G->SetColCount(4);
    TWinControl Editor(nullptr);
    Editor.SetParent(G);
    G->FEditControl = &Editor;
    G->FEditControlShown = true;
    G->SetCol(2);
    G->SetColWidths(1, 90);
    // Read after the width change: widening column 1 moves the left edge of column 2, and the
    // editor has to be at the new place.
    const TRect R = G->CellRect(2, G->Row());
    EXPECT_EQ(Editor.BoundsRect(), R);
    // The editor lives on the stack of this test while the table belongs to the fixture, so both
    // links are cut before the editor is destroyed.
    G->FEditControl = nullptr;
    Editor.SetParent(nullptr);
}

// ---- Drag auto-scroll ------------------------------------------------------------------------

namespace {

// The table starts at row 50 of 100 and column 10 of 30, so that a tick has room to scroll in each
// of the four directions.
class DragScroll : public Sizing {
protected:
    void SetUp() override {
        Sizing::SetUp();
        G->SetRowCount(100);
        G->SetColCount(30);
        G->SetTopRow(50);
        G->SetLeftCol(10);
        G->DragScrollOptions()->SetActive(true);
    }
    // Accept is required by DragOver but dropped here, since the tests look only at scrolling and
    // at the timer.
    void Drag(int X, int Y, TDragState State = dsDragMove) {
        bool Accept = true;
        G->DragOver(nullptr, X, Y, State, Accept);
    }
};

}  // namespace

TEST_F(DragScroll, TopMarginScrollsAfterASecondWithoutMovementThenEveryQuarter) {
    Drag(200, 10, dsDragEnter);
    // The test moves the clock itself, so 999 and 1000 milliseconds can be told apart exactly and
    // without waiting.
    TMessageClock::Advance(999);
    EXPECT_EQ(G->TopRow(), 50);
    TMessageClock::Advance(1);
    EXPECT_EQ(G->TopRow(), 49);
    TMessageClock::Advance(250);
    EXPECT_EQ(G->TopRow(), 48);
    // A move inside the margin starts the second again.
    TMessageClock::Advance(100);
    // The last tick came at 1250 and this move comes at 1350. Without the restart, ticks at 1500,
    // 1750, 2000 and 2250 would have scrolled to row 44 before the next check.
    Drag(210, 12);
    TMessageClock::Advance(999);
    EXPECT_EQ(G->TopRow(), 48);
    TMessageClock::Advance(1);
    EXPECT_EQ(G->TopRow(), 47);
    // Leaving the margins frees the timer.
    Drag(200, 150);
    EXPECT_EQ(G->DragScrollTimer(), nullptr);
    TMessageClock::Advance(2000);
    EXPECT_EQ(G->TopRow(), 47);
}

TEST_F(DragScroll, EachMarginScrollsItsWayWithinTheGrid) {
    struct Case {
        const char* Name;
        int X, Y;
        int Top, Left;   // after one tick
    };
    // In the corner one tick moves both the row and the column. The other points lie in a single
    // margin and leave the other direction alone.
    const Case Cases[] = {
        {"bottom", 200, 290, 51, 10},
        {"left", 10, 150, 50, 9},
        {"right", 390, 150, 50, 11},
        {"top left corner", 5, 5, 49, 9},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case has moved the table by one, so the position is put back for the next.
        G->SetTopRow(50);
        G->SetLeftCol(10);
        Drag(C.X, C.Y, dsDragEnter);
        TMessageClock::Advance(1000);
        EXPECT_EQ(G->TopRow(), C.Top);
        EXPECT_EQ(G->LeftCol(), C.Left);
        // The point is still inside the margin, so it is the leave state that has to free the
        // timer. The next case then begins with a full second of delay.
        Drag(C.X, C.Y, dsDragLeave);
        EXPECT_EQ(G->DragScrollTimer(), nullptr);
    }
    // At the first row nothing moves further up.
    G->SetTopRow(G->FixedRows());
    Drag(200, 10, dsDragEnter);
    TMessageClock::Advance(1000);
    EXPECT_EQ(G->TopRow(), G->FixedRows());
}

TEST_F(DragScroll, DragScrollHandlerCanStopATickAndChangeTheDirection) {
    bool Allow = false;
    int Calls = 0;
    // The first call refuses, the second lets row 50 scroll to 49, and the third sees 49 and turns
    // the direction round, back to 50. Three calls also show that a refused tick does not end the
    // timer.
    G->OnDragScroll = [&](TObject*, int TopRow, int LeftCol, TDragScrollDirection& Dir, bool& CanScroll) {
        ++Calls;
        EXPECT_EQ(LeftCol, 10);
        EXPECT_TRUE(Dir.Contains(dsdUp));
        if (TopRow == 49) Dir = TDragScrollDirection{dsdDown};
        CanScroll = Allow;
    };
    Drag(200, 10, dsDragEnter);
    TMessageClock::Advance(1000);
    EXPECT_EQ(G->TopRow(), 50);
    Allow = true;
    TMessageClock::Advance(250);
    EXPECT_EQ(G->TopRow(), 49);
    TMessageClock::Advance(250);
    EXPECT_EQ(G->TopRow(), 50);
    EXPECT_EQ(Calls, 3);
}

TEST_F(DragScroll, SwitchingOffStopsTheTimerAndNoTickReachesAFreedGrid) {
    Drag(200, 10, dsDragEnter);
    G->DragScrollOptions()->SetActive(false);
    // A full second would have brought the first tick, had the timer survived the switch.
    TMessageClock::Advance(1000);
    EXPECT_EQ(G->TopRow(), 50);
    EXPECT_EQ(G->DragScrollTimer(), nullptr);
    TMessageClock::Advance(1000);

    G->DragScrollOptions()->SetActive(true);
    Drag(200, 10, dsDragEnter);
    // Without a live timer at this point, deleting the table below would prove nothing.
    ASSERT_NE(G->DragScrollTimer(), nullptr);
    // The table goes away mid-drag; its timer with it.
    delete G;
    // The fixture shares this pointer, so it must not be left pointing at the deleted table.
    G = nullptr;
    // Time enough for many ticks. One still tied to the table would run on freed memory, as would
    // a message still queued for it and delivered next.
    TMessageClock::Advance(5000);
    DeliverPostedMessages();
}

}  // namespace rez_grid_sizing_test
