// The update lock, the repaint bands a table asks its window for, and the
// row, column and modified-row stores.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "Forms.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace rez_grid_display_test {

namespace {

// Counts how often the table is asked to draw. Paint still runs the real drawing after counting,
// while NCPaintProc replaces the frame drawing, so Frames tells that the frame was due and nothing
// about its look.
class TCountingGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    int Paints = 0;
    int Frames = 0;

protected:
    void Paint() override {
        ++Paints;
        TRezUzevirOraz::Paint();
    }
    void NCPaintProc() override { ++Frames; }
};

// Gives the text the recording window logs for an invalidation, so that expectations compare as
// whole strings: TRect(0, 20, 64, 40) with Erase becomes "InvalidateRect 0,20,64,40 erase". It has
// to match the log's format letter for letter.
std::string Band(const TRect& R, bool Erase) {
    return "InvalidateRect " + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) +
           "," + std::to_string(R.Bottom) + (Erase ? " erase" : "");
}

// The table's window records its requests.
class Display : public TShownTable<TCountingGrid, TRecordingWindowPeer> {
protected:
    void SetUp() override {
        TShownTable::SetUp();
        // The window is fetched after the base SetUp has run. Clearing its log drops what was
        // recorded up to here, so each test starts from an empty list.
        Peer = Window();
        Peer->Log.clear();
    }
    std::vector<std::string> Invalidations() const { return Peer->LogOf("InvalidateRect"); }
    // The client area is read at the time of the call, so the expected text follows the table's
    // current size. A whole repaint is expected without erasing.
    std::string Whole() const { return Band(G->ClientRect(), false); }
    int WholeCount() const {
        int N = 0;
        // The comparison counts as 1 or 0, so bands that cover just a part of the client area are
        // left out of the sum.
        for (const std::string& L : Invalidations()) N += L == Whole();
        return N;
    }

    // Null until SetUp has run. The fixture does not delete it.
    TRecordingWindowPeer* Peer = nullptr;
};

}  // namespace

// ---- Update lock ---------------------------------------------------------------------------

TEST_F(Display, UpdateLockSequences) {
    struct Case {
        const char* Name;
        std::vector<std::string> Steps;   // B E S R H (hide) V (show) P (paint message)
        // UpdateCount expected after the last step; the lock flag must be set exactly when this is
        // not 0.
        int Count;
        // The SetRedraw entries in order. An empty list means that the window's redraw state was
        // left alone.
        std::vector<std::string> Redraw;
        int Whole;
        int Paints;
    };
    // In "nested" the first B turns redraw off and the second just counts. The first E brings the
    // count to 1, so the P after it paints nothing; the second E reaches 0, turns redraw on and
    // asks for one whole repaint, and the last P paints. R drops the count without a SetRedraw, so
    // a paint message works again although redraw is still off. S blocks painting through the
    // count alone.
    const std::vector<Case> Cases = {
        {"nested", {"B", "B", "E", "P", "E", "P"}, 0, {"SetRedraw 0", "SetRedraw 1"}, 1, 1},
        {"end at zero still repaints", {"E"}, 0, {"SetRedraw 1"}, 1, 0},
        {"hidden table changes nothing", {"H", "B", "E"}, 0, {}, 0, 0},
        {"reset with redraw off", {"B", "R", "P"}, 0, {"SetRedraw 0"}, 0, 1},
        {"reset then end", {"B", "R", "E"}, 0, {"SetRedraw 0", "SetRedraw 1"}, 1, 0},
        {"start counts only", {"S", "P"}, 1, {}, 0, 0},
        // Hidden inside the bracket: the count still reaches 0 and the
        // repaint comes with Show.
        {"hidden between", {"B", "H", "E", "P", "V", "P"}, 0, {"SetRedraw 0", "SetRedraw 1"}, 1, 2},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // All cases share one table, and a case may end hidden or with a count above 0. The count
        // and visibility are put back first and the counters cleared last, so that what Show
        // causes is not charged to the case.
        G->ResetUpdate();
        G->Show();
        G->Paints = 0;
        Peer->Log.clear();
        for (const std::string& S : C.Steps) {
            if (S == "B") G->BeginUpdate();
            if (S == "E") G->EndUpdate();
            if (S == "S") G->StartUpdate();
            if (S == "R") G->ResetUpdate();
            if (S == "H") G->Hide();
            if (S == "V") G->Show();
            if (S == "P") G->Perform(WM_PAINT);
        }
        EXPECT_EQ(G->UpdateCount(), C.Count);
        EXPECT_EQ(G->GetLockFlag(), C.Count != 0);
        EXPECT_EQ(Peer->LogOf("SetRedraw"), C.Redraw);
        EXPECT_EQ(WholeCount(), C.Whole);
        EXPECT_EQ(G->Paints, C.Paints);
    }
}

TEST_F(Display, LockedPaintMessagePaintsNothingAndTheReleaseRepaintsTheFrame) {
    G->SetLockFlag(true);
    // Zeroed so that frames drawn while the table was being shown do not count.
    G->Frames = 0;
    EXPECT_EQ(G->Perform(WM_PAINT), 0);
    EXPECT_EQ(G->Paints, 0);
    G->Perform(WM_NCPAINT);
    EXPECT_EQ(G->Frames, 0);   // the frame waits for the release too
    // The release draws the frame by itself, with no message sent: Frames goes from 0 to 1 here,
    // and the next WM_NCPAINT makes it 2.
    G->SetLockFlag(false);
    EXPECT_EQ(G->Frames, 1);
    G->Perform(WM_NCPAINT);
    EXPECT_EQ(G->Frames, 2);
}

TEST_F(Display, ManyCellWritesInsideTheLockEndInOneWholeRepaint) {
    // The rows are added before the log is cleared, so that requests from resizing are not
    // mistaken for those of the writes.
    G->SetRowCount(2000);
    Peer->Log.clear();
    G->BeginUpdate();
    // The column runs through 1 to 4, as r = 1 writes to column 2 and r = 4 to column 1. Row 0 and
    // column 0, the fixed ones, are not touched.
    for (int r = 1; r < 2000; ++r) G->SetCells(1 + r % 4, r, std::to_string(r));
    EXPECT_EQ(G->Perform(WM_PAINT), 0);
    // The table's own repaint requests wait for the release.
    for (const std::string& L : Invalidations()) EXPECT_EQ(L.find("erase"), std::string::npos) << L;
    G->EndUpdate();
    ASSERT_FALSE(Invalidations().empty());
    // Requests logged earlier in the lock are allowed; what counts is that the release adds a
    // whole repaint as the last one.
    EXPECT_EQ(Invalidations().back(), Whole());
    // The recording window just notes requests, and no paint message follows the release, so
    // nothing has been drawn yet.
    EXPECT_EQ(G->Paints, 0);
}

// ---- Repaint requests ----------------------------------------------------------------------

TEST_F(Display, RepaintCellErasesTheCellAndSkipsCellsOutOfView) {
    G->RepaintCell(2, 3);
    G->RepaintCell(2, 30);   // beyond the rows
    // With 100 rows, row 90 exists and merely lies outside the view, which is a different case
    // from row 30 of the shorter table.
    G->SetRowCount(100);
    Peer->Log.clear();
    G->RepaintCell(2, 90);   // scrolled out
    G->RepaintCell(-1, 2);
    G->RepaintCell(2, 3);
    // The whole list is compared, so the scrolled-out cell and the negative column must have added
    // no entry at all.
    EXPECT_EQ(Invalidations(), std::vector<std::string>{Band(G->CellRect(2, 3), true)});
}

TEST_F(Display, RepaintRowCoversTheFixedColumnsAndEndsAtTheLastColumn) {
    // All five columns fit: the band still ends at the last one.
    G->RepaintRow(3);
    const TRect First = G->CellRect(0, 3), Last = G->CellRect(4, 3);
    ASSERT_EQ(Invalidations().size(), 1u);
    const std::string Want = Band(TRect(First.Left, First.Top, Last.Right, Last.Bottom), false);
    EXPECT_EQ(Invalidations()[0].substr(0, Want.size() - 6), Want.substr(0, Want.size() - 6));
    EXPECT_EQ(Invalidations()[0].find("erase"), std::string::npos);

    // Scrolled: from column 0 over the fixed column to the client's edge.
    G->SetColCount(30);
    // With column 10 leftmost, the fixed column 0 and the scrolled columns are not neighbours by
    // index, yet one band has to cover both.
    G->SetLeftCol(10);
    Peer->Log.clear();
    G->RepaintRow(3);
    ASSERT_EQ(Invalidations().size(), 1u);
    const std::string Scrolled = Invalidations()[0];
    // rfind with position 0 tests for a prefix: the band must begin at x = 0, where the fixed
    // column starts.
    EXPECT_EQ(Scrolled.rfind("InvalidateRect 0,", 0), 0u) << Scrolled;
    // The commas make the width match a whole number, so a width of 320 is not found inside 1320.
    EXPECT_NE(Scrolled.find("," + std::to_string(G->ClientWidth()) + ","), std::string::npos) << Scrolled;
}

TEST_F(Display, RepaintColLeavesTheFixedRowsOut) {
    G->RepaintCol(2);
    ASSERT_EQ(Invalidations().size(), 1u);
    // Row 1 is the first row below the fixed one, so its top edge is where the band has to start.
    const TRect Top = G->CellRect(2, 1);
    EXPECT_EQ(Invalidations()[0].rfind("InvalidateRect " + std::to_string(Top.Left) + "," + std::to_string(Top.Top) + ",", 0), 0u)
        << Invalidations()[0];
    EXPECT_EQ(Invalidations()[0].find("erase"), std::string::npos);
}

TEST_F(Display, RepaintRectUnitesItsCornersOrRepaintsAllWhenOneIsOutOfView) {
    G->RepaintRect(TGridRect{1, 1, 2, 3});
    TRect U;
    // The cells between two visible corners lie inside the union of the corners' rectangles, so
    // two cells are enough to describe columns 1 to 2 and rows 1 to 3.
    UnionRect(U, G->CellRect(1, 1), G->CellRect(2, 3));
    EXPECT_EQ(Invalidations(), std::vector<std::string>{Band(U, true)});

    G->SetRowCount(100);
    Peer->Log.clear();
    G->RepaintRect(TGridRect{1, 1, 2, 90});
    EXPECT_EQ(Invalidations().size(), 1u);
    EXPECT_EQ(Peer->LogOf("Update").size(), 1u);   // the whole control, at once

    Peer->Log.clear();
    // A negative coordinate is treated differently from one that is out of view: there is no band,
    // no full repaint and no Update.
    G->RepaintRect(TGridRect{-1, 1, 2, 3});
    G->RepaintRect(TGridRect{1, 1, 2, -3});
    EXPECT_TRUE(Peer->Log.empty());
}

// ---- Small queries -------------------------------------------------------------------------

TEST(RezGridDisplay, HoverFixedCellFollowsTheSetting) {
    TRezUzevirOraz G(nullptr);
    G.SetColCount(5);
    G.SetRowCount(8);
    // The three flags belong to cell (0, 5) in the fixed column, cell (3, 0) in the fixed row and
    // cell (3, 5) among the normal cells. The last stays false under every setting, hfAll
    // included.
    struct Case { THoverFixedCells H; bool Col0, Row0, Normal; };
    for (const Case& C : {Case{hfNone, false, false, false}, Case{hfAll, true, true, false},
                          Case{hfFixedColumns, true, false, false}, Case{hfFixedRows, false, true, false}}) {
        G.SetHoverFixedCells(C.H);
        EXPECT_EQ(G.HoverFixedCell(0, 5), C.Col0) << int(C.H);
        EXPECT_EQ(G.HoverFixedCell(3, 0), C.Row0) << int(C.H);
        EXPECT_EQ(G.HoverFixedCell(3, 5), C.Normal) << int(C.H);
    }
}

TEST(RezGridDisplay, FixedRightColumnsCountOnlyTheShownOnes) {
    TRezUzevirOraz G(nullptr);
    G.SetColCount(8);
    G.SetFixedRightCols(3);
    EXPECT_EQ(G.NumFixedRightVis(), 3);
    // Columns 5 to 7 are the fixed right ones of eight. Hiding 6 leaves two of them shown, and the
    // single fixed column on the left is not affected.
    G.HideColumn(6);
    EXPECT_EQ(G.NumFixedRightVis(), 2);
    EXPECT_EQ(G.FixedColsVis(), 1);
}

// ---- Row and column marks ------------------------------------------------------------------

TEST_F(Display, RowMarksRepaintOnChangeOnlyAndKeepOneListEntry) {
    G->MouseActions()->SetDisjunctRowSelect(true);
    std::vector<int> Selected;
    G->OnRowDisjunctSelected = [&](TObject*, int R) { Selected.push_back(R); };
    G->SetRowSelect(7, true);
    // Marking a marked row again must neither repaint nor add a second list entry, yet
    // OnRowDisjunctSelected is still raised, which is why Selected ends as {7, 7}.
    G->SetRowSelect(7, true);
    EXPECT_EQ(Invalidations().size(), 1u);
    EXPECT_EQ(G->SelectedRowList()->Count(), 1);
    EXPECT_EQ(G->SelectedRowList()->GetInteger(0), 7);
    EXPECT_EQ(Selected, (std::vector<int>{7, 7}));
    EXPECT_TRUE(G->GetRowSelect(7));
    EXPECT_EQ(G->GetRowSelectCount(), 1);

    // A refusing handler leaves flag, list and screen as they were.
    G->OnRowDisjunctSelect = [](TObject*, int, bool, bool& Allow) { Allow = false; };
    Peer->Log.clear();
    // Both directions are refused, unmarking the marked row 7 and marking the unmarked row 3.
    // Selected stays at two entries, so the event after the change is not raised for a refused
    // one.
    G->SetRowSelect(7, false);
    G->SetRowSelect(3, true);
    EXPECT_TRUE(Peer->Log.empty());
    EXPECT_TRUE(G->GetRowSelect(7));
    EXPECT_FALSE(G->GetRowSelect(3));
    EXPECT_EQ(Selected.size(), 2u);

    G->OnRowDisjunctSelect = nullptr;
    // Rows 7 and 2 are both marked now, so the clearing has to empty the flags and the list for
    // more than one row.
    G->SetRowSelect(2, true);
    G->ClearRowSelect();
    EXPECT_EQ(G->GetRowSelectCount(), 0);
    EXPECT_EQ(G->SelectedRowList()->Count(), 0);
}

TEST(RezGridSelect, RangeChecksAndBadInput) {
    TRezUzevirOraz G(nullptr);
    G.SetColCount(5);
    G.SetRowCount(8);
    // True when the call raises EZozUruvIrado with exactly this text. A call that returns normally
    // gives false, and an exception of an unrelated class passes through.
    auto Raises = [](const std::function<void()>& F, const std::string& Text) {
        try {
            F();
        } catch (const EZozUruvIrado& E) {
            return E.Message() == Text;
        }
        return false;
    };
    const std::string Row = "Invalid row accessed", Col = "Invalid column accessed";
    // Eight rows and five columns make 7 and 4 the last valid indexes, so 8 and 5 are the first
    // ones refused.
    EXPECT_TRUE(Raises([&] { G.GetRowSelect(8); }, Row));
    EXPECT_TRUE(Raises([&] { G.GetRowSelect(-1); }, Row));
    EXPECT_TRUE(Raises([&] { G.SetRowSelect(8, true); }, Row));
    EXPECT_TRUE(Raises([&] { G.GetColSelect(5); }, Col));
    EXPECT_TRUE(Raises([&] { G.SetColSelect(-1, true); }, Col));
    EXPECT_TRUE(Raises([&] { G.SetRowModified(-1, true); }, Row));
    // The modified store grows to fit the row it is given, so an absurd index such as 1073741824
    // has to be refused before anything is allocated. The count of 0 below shows that neither
    // refused call grew it.
    EXPECT_TRUE(Raises([&] { G.SetRowModified(1 << 30, true); }, Row));
    EXPECT_EQ(G.ModifiedRows()->Count(), 0);
    // Asking about an impossible row is answered with false, while setting one raises.
    EXPECT_FALSE(G.GetRowModified(-5));
    // One hidden row: the row past RowCount is that row.
    G.MouseActions()->SetDisjunctRowSelect(true);
    G.HideRow(3);
    EXPECT_FALSE(G.GetRowSelect(7));
    // Negative starts are skipped.
    G.SelectRows(-2, 4);
    EXPECT_EQ(G.GetRowSelectCount(), 2);
    G.MouseActions()->SetDisjunctColSelect(true);
    // Columns -3 to 1 leave 0 and 1 marked. The call below covers -1 and 0, so column 1 alone
    // remains.
    G.SelectCols(-3, 5);
    EXPECT_EQ(G.GetColSelectCount(), 2);
    G.UnSelectCols(-1, 2);
    EXPECT_EQ(G.GetColSelectCount(), 1);
}

TEST(RezGridSelect, RectangleSelectionWithoutDisjunctMarks) {
    TRezUzevirOraz G(nullptr);
    G.SetColCount(6);
    G.SetRowCount(10);
    // With no disjunct marks in use, GetRowSelect answers from the selection rectangle. Top is 5
    // and bottom 3 here, so the query has to cope with reversed edges.
    G.SetSelection(TGridRect{2, 5, 2, 3});   // dragged upward from 5 to 3
    for (int r : {3, 4, 5}) EXPECT_TRUE(G.GetRowSelect(r)) << r;
    EXPECT_FALSE(G.GetRowSelect(6));
    EXPECT_EQ(G.GetRowSelectCount(), 3);

    // The arguments are left, right, top, bottom, unlike the field order of TGridRect. The current
    // cell ends at the right bottom corner, column 3 and row 4.
    G.SelectRange(1, 3, 2, 4);
    EXPECT_EQ(G.Col(), 3);
    EXPECT_EQ(G.Row(), 4);
    EXPECT_EQ(G.Selection(), (TGridRect{1, 2, 3, 4}));

    // Start and count again: rows 6 and 7 over columns 1 to 5, with the fixed column left out. The
    // column call below likewise starts at row 1.
    G.SelectRows(6, 2);
    EXPECT_EQ(G.Selection(), (TGridRect{1, 6, 5, 7}));
    G.SelectCols(2, 2);
    EXPECT_EQ(G.Selection(), (TGridRect{2, 1, 3, 9}));

    // Moving to a cell collapses the selection to that one cell.
    G.GotoCell(4, 8);
    EXPECT_EQ(G.Col(), 4);
    EXPECT_EQ(G.Row(), 8);
    EXPECT_EQ(G.Selection(), (TGridRect{4, 8, 4, 8}));
}

TEST(RezGridSelect, SelectionToMarks) {
    TRezUzevirOraz G(nullptr);
    G.SetColCount(6);
    G.SetRowCount(10);
    G.MouseActions()->SetDisjunctRowSelect(true);
    G.SetRowSelect(8, true);
    G.SetSelection(TGridRect{1, 2, 1, 4});
    // The argument tells whether older marks are cleared first. With false, rows 2 to 4 join row
    // 8, which makes four; with true, row 8 is dropped and three remain.
    G.SelectToRowSelect(false);
    EXPECT_EQ(G.GetRowSelectCount(), 4);   // 2..4 added, 8 kept
    G.SelectToRowSelect(true);
    EXPECT_EQ(G.GetRowSelectCount(), 3);
    EXPECT_FALSE(G.GetRowSelect(8));

    // The same for columns: 5 is marked beforehand, the selection adds 2 and 3, and clearing first
    // leaves just those two.
    G.SetColSelect(5, true);
    G.SetSelection(TGridRect{2, 1, 3, 1});
    G.SelectToColSelect(false);
    EXPECT_EQ(G.GetColSelectCount(), 3);
    G.SelectToColSelect(true);
    EXPECT_EQ(G.GetColSelectCount(), 2);
    G.ClearColSelect();
    EXPECT_EQ(G.GetColSelectCount(), 0);
}

TEST(RezGridSelect, ModifiedRowsGrowOnDemand) {
    TRezUzevirOraz G(nullptr);
    G.SetRowCount(20);
    // Marking row 10 sizes the store to 11 entries, 0 to 10, although the table has 20 rows. Row
    // 15 lies beyond the store and must read as unmodified.
    G.SetRowModified(10, true);
    EXPECT_EQ(G.ModifiedRows()->Count(), 11);
    EXPECT_EQ(G.ModifiedRowCount(), 1);
    EXPECT_TRUE(G.GetRowModified(10));
    EXPECT_FALSE(G.GetRowModified(9));
    EXPECT_FALSE(G.GetRowModified(15));
    // Count is the size of the store, whereas ModifiedRowCount counts the marks that are set, so
    // unmarking the one row gives 0.
    G.SetRowModified(10, false);
    EXPECT_EQ(G.ModifiedRowCount(), 0);
}

TEST(RezGridSelect, DatesAndTimesRoundTripThroughTheLocaleFormats) {
    TRezUzevirOraz G(nullptr);
    G.SetColCount(3);
    G.SetRowCount(3);
    const TDateTime D = EncodeDate(2024, 2, 29);
    // The cell holds text, so the value read back has been formatted and parsed again. A leap day
    // shows that both ways agree on the calendar.
    G.SetDates(1, 1, D);
    EXPECT_EQ(G.Cells(1, 1), "2024/02/29");
    EXPECT_EQ(G.GetDates(1, 1), D);
    // Date 0 stands for no date and writes an empty cell.
    G.SetDates(1, 2, 0);
    EXPECT_EQ(G.Cells(1, 2), "");
    G.SetTimes(2, 1, EncodeTime(13, 5, 9, 0));
    EXPECT_EQ(G.Cells(2, 1), "13:05:09");
    // A time is a fraction of a day, 47109 / 86400 for 13:05:09, so it is compared with a
    // tolerance for rounding.
    EXPECT_DOUBLE_EQ(G.GetTimes(2, 1), EncodeTime(13, 5, 9, 0));
    G.SetCells(2, 2, "not a date");
    EXPECT_THROW(G.GetDates(2, 2), EConvertError);
    EXPECT_THROW(G.GetTimes(2, 2), EConvertError);
}

}  // namespace rez_grid_display_test
