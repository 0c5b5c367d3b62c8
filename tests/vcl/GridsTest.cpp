/*
 * Drives a string grid through its setters and through window messages sent with Perform, then
 * checks cell contents, geometry, events, painting and repaint requests. Each test builds its own
 * fixture, which swaps the global window peer factory for one whose peers log what they are asked.
 * Many expected numbers depend on whether the grid has a window yet: without one the client area
 * is 316 x 116, and once HandleNeeded or showing the form creates it, each scroll bar that is
 * needed takes 17 pixels. The peer log can be read only after that point.
 */
#include "Forms.h"
#include "Grids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace grids_test {

namespace {
// Opens the protected members the table class uses.
class TTestGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    using TCustomGrid::DeleteColumn;
    using TCustomGrid::DeleteRow;
    using TCustomGrid::MoveColumn;
    using TCustomGrid::MoveRow;
    using TCustomGrid::ChangeScale;
    using TCustomGrid::FGridState;
    using TCustomGrid::InvalidateCell;
    using TCustomGrid::InvalidateCol;
    using TCustomGrid::InvalidateGrid;
    using TCustomGrid::InvalidateRow;
    // Handed to the grid by GetEditLimit. The editor test types three characters with the default
    // of 0, so 0 does not block typing.
    int Limit = 0;
    bool NoEditor = false;

protected:
    int GetEditLimit() override { return Limit; }
    // NoEditor can refuse the editor but not force it: when it is false, the inherited rules still
    // decide.
    bool CanEditShow() override { return !NoEditor && TStringGrid::CanEditShow(); }
};

// A grid on a form whose windows record what they are asked. The grid is
// 320 x 120 with a single 3D border: 316 x 116 of client area, cells of
// 64 x 24 with one-pixel lines (65 x 25 a step).
struct Fixture {
    // Members are initialised in declaration order, so the recording factory is in place before
    // the form and grid below exist. The factory it replaces is kept for the destructor.
    TWindowPeerFactory previous = SetWindowPeerFactory(
        [](TWinControl* c) { return std::make_unique<TRecordingWindowPeer>(c); });
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    // The form is the owner and frees the grid, so this raw pointer must not be deleted or used
    // after the form is gone.
    TTestGrid* grid = new TTestGrid(form.get());

    Fixture()
    {
        form->SetBounds(0, 0, 800, 600);
        grid->SetParent(form.get());
    }
    ~Fixture()
    {
        // The form and its grid go while the recording factory is still installed; then the global
        // factory is put back, so that later tests find it as it was.
        form.reset();
        SetWindowPeerFactory(previous);
    }
    // Needs an existing window. Before HandleNeeded or Focus the grid's peer is null, and the
    // dereference here would be undefined behaviour.
    TRecordingWindowPeer& Peer() { return *dynamic_cast<TRecordingWindowPeer*>(grid->Peer()); }
    void Focus()
    {
        // A control on a hidden form can't take the focus, so the form is shown first. This also
        // creates the windows that the editor and mouse tests rely on.
        form->Show();
        grid->SetFocus();
    }
    void Key(Word key, bool shift = false)
    {
        // The Shift state is set globally because WM_KEYDOWN doesn't carry it. It is released
        // again afterwards, so one shifted key can't affect the next. Control isn't covered and
        // has to be set by the caller.
        SetKeyPressed(VK_SHIFT, shift);
        grid->Perform(WM_KEYDOWN, key);
        SetKeyPressed(VK_SHIFT, false);
    }
    // Moves are sent without a button flag, so a drag continues only because the grid remembers
    // the state that the button press put it in.
    void Mouse(UINT msg, int x, int y) { grid->Perform(msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(x, y)); }
};

std::string RowText(TStringGrid* g, int r, int cols)
{
    // Every cell is followed by a bar, so empty cells stay visible in the result: four empty cells
    // give "||||". Rows beyond RowCount can be read this way too.
    std::string s;
    for (int c = 0; c < cols; ++c)
        s += g->Cells(c, r) + "|";
    return s;
}
}  // namespace

TEST(StringGrid, StartsAsTheClassLibraryMakesIt)
{
    Fixture f;
    TTestGrid* g = f.grid;
    EXPECT_EQ(g->ColCount(), 5);
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->FixedCols(), 1);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(g->DefaultColWidth(), 64);
    EXPECT_EQ(g->DefaultRowHeight(), 24);
    EXPECT_EQ(g->GridLineWidth(), 1);
    EXPECT_EQ(g->Options(), (TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect}));
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->Row(), 1);
    // No window exists yet, so no scroll bar is deducted, although five columns of 65 pixels and
    // five rows of 25 exceed this area.
    EXPECT_EQ(g->ClientRect(), Rect(0, 0, 316, 116));
    EXPECT_EQ(g->Cells(3, 3), "");
    EXPECT_EQ(g->Objects(3, 3), nullptr);
}

TEST(StringGrid, CellsSurviveLoweringTheCounts)
{
    Fixture f;
    TTestGrid* g = f.grid;
    TObject marker;
    g->SetCells(4, 4, "parked");
    g->SetObjects(4, 4, &marker);
    g->SetColWidths(4, 100);
    g->SetColCount(2);
    g->SetRowCount(2);
    EXPECT_EQ(g->Cells(4, 4), "parked");   // the store keeps what lies beyond the counts
    // The length of a row list is the current column count, even for a row that is itself beyond
    // RowCount.
    EXPECT_EQ(g->Rows(4)->Count(), 2);
    g->SetColCount(5);
    g->SetRowCount(5);
    EXPECT_EQ(g->Cells(4, 4), "parked");
    EXPECT_EQ(g->Objects(4, 4), &marker);
    EXPECT_EQ(g->Rows(4)->Strings(4), "parked");
    EXPECT_EQ(g->ColWidths(4), 64);        // sizes follow the counts: a regrown column is new
    // Negative indexes are refused, unlike indexes beyond the counts, which the store accepts.
    EXPECT_THROW(g->SetCells(-1, 0, "x"), EInvalidGridOperation);
}

TEST(StringGrid, FixedCountsClampWithTheCounts)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetRowCount(6);
    g->SetFixedRows(3);
    g->SetRowCount(2);
    // At least one row must stay scrollable, so lowering the count to 2 cuts the three fixed rows
    // to 1 without an error. Asking directly for too many, as in the next line, throws instead.
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_THROW(g->SetFixedRows(2), EInvalidGridOperation);
    EXPECT_THROW(g->SetFixedRows(-1), EInvalidGridOperation);
    g->SetColCount(1);
    // With a single column left, the same rule leaves no room for a fixed one.
    EXPECT_EQ(g->FixedCols(), 0);
    g->SetRowCount(0);   // at least one row
    EXPECT_EQ(g->RowCount(), 1);
    EXPECT_EQ(g->FixedRows(), 0);
}

TEST(StringGrid, DeleteRowMovesTheRowToTheEnd)
{
    Fixture f;
    TTestGrid* g = f.grid;
    for (int r = 0; r < 5; ++r)
        g->SetCells(0, r, std::to_string(r));
    g->SetRowHeights(2, 40);
    std::vector<std::pair<int, int>> moved;
    g->OnRowMoved = [&](TObject*, int from, int to) {
        EXPECT_EQ(g->Cells(0, to), std::to_string(from));   // the content has moved when the event fires
        moved.emplace_back(from, to);
    };
    // Deleting moves row 1 behind the last row and then lowers the count. That is why the move
    // event reports 1 to 4 and the text can still be read at row 4.
    g->DeleteRow(1);
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(RowText(g, 1, 1) + RowText(g, 2, 1) + RowText(g, 3, 1), "2|3|4|");
    EXPECT_EQ(g->Cells(0, 4), "1");        // beyond the count, still in the store
    EXPECT_EQ(g->RowHeights(1), 40);       // heights moved with the rows
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 4}}));
}

TEST(StringGrid, MoveColumnCarriesCellsObjectsWidthsAndTheCurrentCell)
{
    Fixture f;
    TTestGrid* g = f.grid;
    TObject marker;
    for (int c = 0; c < 5; ++c)
        g->SetCells(c, 2, std::string(1, char('a' + c)));
    g->SetObjects(1, 3, &marker);
    g->SetColWidths(1, 30);
    g->SetCol(1);
    int events = 0;
    g->OnColumnMoved = [&](TObject*, int from, int to) {
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 3);
        ++events;
    };
    // Column b is taken out and put back at index 3, so c and d each shift one place left. The
    // current cell was in column 1 and follows its column to 3.
    g->MoveColumn(1, 3);
    EXPECT_EQ(RowText(g, 2, 5), "a|c|d|b|e|");
    EXPECT_EQ(g->Objects(3, 3), &marker);
    EXPECT_EQ(g->ColWidths(3), 30);
    EXPECT_EQ(g->ColWidths(1), 64);
    EXPECT_EQ(g->Col(), 3);
    EXPECT_EQ(events, 1);
    // The handler expects a move from 1 to 3. Deleting column 0 is itself a move to the end, with
    // other indexes, so the handler is removed first.
    g->OnColumnMoved = nullptr;
    g->DeleteColumn(0);
    EXPECT_EQ(RowText(g, 2, 4), "c|d|b|e|");
    // Four columns are left, so 9 is no valid target. The row swap below, in contrast, accepts an
    // index beyond the count.
    EXPECT_THROW(g->MoveColumn(0, 9), EInvalidGridOperation);
    g->SwapCols(0, 2);
    EXPECT_EQ(RowText(g, 2, 4), "b|d|c|e|");
    // The marker started in column 1, moved to 3, slid to 2 when column 0 was deleted, and reaches
    // 0 through the swap.
    EXPECT_EQ(g->Objects(0, 3), &marker);
    g->SwapRows(2, 6);   // a row beyond the count takes the row's place
    EXPECT_EQ(RowText(g, 2, 4), "||||");
    EXPECT_EQ(RowText(g, 6, 4), "b|d|c|e|");
}

TEST(StringGrid, RowAndColumnListsViewTheCurrentCounts)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetRowCount(4);
    g->SetCells(2, 1, "Abc");
    g->SetCells(2, 3, "ｘＹ");
    g->SetCells(2, 7, "hidden");   // beyond RowCount
    // IndexOf ignores case, for full-width letters as well, and the index it returns is the row
    // number.
    EXPECT_EQ(g->Cols(2)->IndexOf("aBC"), 1);
    EXPECT_EQ(g->Cols(2)->IndexOf("ＸＹ"), 3);
    EXPECT_EQ(g->Cols(2)->IndexOf("hidden"), -1);
    EXPECT_EQ(g->Cols(2)->Count(), 4);

    TObject o1, o2;
    TStringList source;
    source.AddObject("p", &o1);
    source.AddObject("q", &o2);
    for (int i = 0; i < 6; ++i)   // longer than the row: the rest is ignored
        source.Add("z");
    g->SetRows(1, &source);
    EXPECT_EQ(RowText(g, 1, 5), "p|q|z|z|z|");
    EXPECT_EQ(g->Objects(1, 1), &o2);
    EXPECT_EQ(g->Cells(5, 1), "");
    // The source is itself a view of this grid. Column 0 is read while column 4 is written, and
    // both strings and objects are carried over.
    g->SetCols(4, g->Cols(0));
    EXPECT_EQ(g->Cells(4, 1), "p");
    EXPECT_EQ(g->Objects(4, 1), &o1);
    // A row list takes its length from the column count, so inserting is refused. Reading past its
    // end throws as well, where Cells(5, 1) above just gives an empty string.
    EXPECT_THROW(g->Rows(1)->Insert(0, "x"), EInvalidGridOperation);
    EXPECT_THROW(g->Rows(1)->Strings(5), EStringListError);
}

TEST(StringGrid, VetoedSelectCellKeepsTheCurrentCell)
{
    Fixture f;
    TTestGrid* g = f.grid;
    // Refuses the single cell (2, 2). SetRow(2) passes because the column is still 1; SetCol(2)
    // would then land on the refused cell and changes nothing.
    g->OnSelectCell = [](TObject*, int c, int r, bool& ok) { ok = !(c == 2 && r == 2); };
    g->SetRow(2);
    g->SetCol(2);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->Row(), 2);
    f.Key(VK_RIGHT);
    EXPECT_EQ(g->Col(), 1);
    f.Key(VK_DOWN);
    EXPECT_EQ(g->Row(), 3);
    // A veto is silent, but a column outside the grid is an error.
    EXPECT_THROW(g->SetCol(5), EInvalidGridOperation);
}

TEST(StringGrid, VisibleRowsAndCellRectsFollowTopRow)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetRowCount(20);
    // Row 5 is made taller so that the number of whole rows shown depends on the top row. The
    // fixed row takes 25 of the 116 pixels and leaves 91, enough for three normal rows but, beside
    // the 61 of row 5, for one more.
    g->SetRowHeights(5, 60);
    int changes = 0;
    g->OnTopLeftChanged = [&](TObject*) { ++changes; };
    struct Case {
        int top;           // asked for
        int topRow;        // got (clamped)
        int visibleRows;
        TRect row4;        // CellRect(1, 4)
    };
    const Case cases[] = {
        {1, 1, 3, Rect(65, 100, 129, 116)},   // partly shown: clipped to the client area
        {2, 2, 3, Rect(65, 75, 129, 99)},
        {4, 4, 2, Rect(65, 25, 129, 49)},     // the tall row 5 leaves room for two
        {5, 5, 2, TRect()},                   // scrolled away: empty
        {50, 17, 3, TRect()},                 // clamped to the last top row that fills the client area
        {0, 1, 3, Rect(65, 100, 129, 116)},   // clamped to the first scrolled row
    };
    // The event should fire only when the top row really changes. The first case asks for the row
    // already on top, so it adds nothing to the expected count.
    int expectedChanges = 0;
    int last = g->TopRow();
    for (const Case& c : cases) {
        g->SetTopRow(c.top);
        EXPECT_EQ(g->TopRow(), c.topRow) << c.top;
        EXPECT_EQ(g->VisibleRowCount(), c.visibleRows) << c.top;
        EXPECT_EQ(g->CellRect(1, 4), c.row4) << c.top;
        expectedChanges += g->TopRow() != last;
        last = g->TopRow();
    }
    EXPECT_EQ(changes, expectedChanges);
    EXPECT_EQ(g->CellRect(0, 0), Rect(0, 0, 64, 24));    // fixed cells stay put
    EXPECT_EQ(g->CellRect(9, 1), TRect());                // no such column
    int c = 0, r = 0;
    g->MouseToCell(70, 30, c, r);
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(1, 1));
    // The two axes are resolved separately: x = 5 is in column 0, while y = 500 is below the
    // client area and gives -1.
    g->MouseToCell(5, 500, c, r);
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(0, -1));
}

TEST(StringGrid, FewerCellsPullTheScrolledViewBackWithoutAWindow)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetRowCount(100);
    g->SetColCount(50);
    g->SetTopRow(90);
    g->SetLeftCol(45);
    // Counting starts after the two scroll calls above, so it sees only the changes forced by
    // lowering the counts.
    int changes = 0;
    g->OnTopLeftChanged = [&](TObject*) { ++changes; };
    g->SetRowCount(10);
    ASSERT_FALSE(g->HandleAllocated());
    // Rows 7 to 9 end at 25 + 3 * 25 = 100 pixels; starting at row 6 would need 125.
    EXPECT_EQ(g->TopRow(), 7);   // the last top row that fills the 116-pixel client area
    EXPECT_EQ(g->VisibleRowCount(), 3);
    EXPECT_EQ(g->CellRect(45, 8), Rect(65, 50, 129, 74));
    g->SetColCount(3);
    // All three columns now fit, so the view returns to the first scrolled column.
    EXPECT_EQ(g->LeftCol(), 1);
    EXPECT_EQ(g->CellRect(2, 9), Rect(130, 75, 194, 99));
    EXPECT_EQ(changes, 2);
}

TEST(StringGrid, KeyboardNavigatesWithinTheGrid)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetColCount(10);
    g->SetRowCount(30);
    // Tab moves between cells only with goTabs set.
    g->SetOptions(g->Options() + TGridOptions{goTabs});
    g->SetTabStops(2, false);
    struct Case {
        Word key;
        bool shift;
        int col, row;
    };
    const Case cases[] = {
        {VK_UP, false, 1, 1},       // already at the first scrolled row
        {VK_DOWN, false, 1, 2},
        {VK_END, false, 9, 2},
        {VK_TAB, false, 1, 3},      // wraps to the next row
        {VK_TAB, false, 3, 3},      // column 2 has no tab stop
        {VK_TAB, true, 1, 3},
        {VK_TAB, true, 9, 2},       // back over the row start
        {VK_HOME, false, 1, 2},
        {VK_NEXT, false, 1, 5},     // a page is the three whole rows shown
        {VK_PRIOR, false, 1, 2},
        {VK_RIGHT, false, 2, 2},
    };
    // The cases are one continuous walk: each key starts from the cell the previous one reached,
    // so inserting or reordering cases changes the later expectations. The last one shows that an
    // arrow key enters column 2 although Tab skips it.
    for (const Case& c : cases) {
        f.Key(c.key, c.shift);
        EXPECT_EQ(std::make_pair(g->Col(), g->Row()), std::make_pair(c.col, c.row)) << c.key;
    }
    f.Key(VK_DOWN, true);   // Shift extends the range
    // The range is anchored at (2, 2), the cell that was current before Shift was held, and grows
    // down to row 3.
    EXPECT_EQ(g->Selection(), (TGridRect{2, 2, 2, 3}));
    // Key handles only Shift, so Control is pressed and released by hand here. With it, End goes
    // to the last cell of the grid instead of the end of the row.
    SetKeyPressed(VK_CONTROL, true);
    g->Perform(WM_KEYDOWN, VK_END);
    SetKeyPressed(VK_CONTROL, false);
    EXPECT_EQ(std::make_pair(g->Col(), g->Row()), std::make_pair(9, 29));
    EXPECT_LE(g->TopRow(), 29);
    EXPECT_GE(g->TopRow() + g->VisibleRowCount() - 1, 29);   // the current cell was scrolled into view
}

TEST(StringGrid, PaintDrawsExactlyTheVisibleCells)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetColCount(10);
    g->SetRowCount(10);
    g->SetTopRow(3);
    g->SetLeftCol(2);
    g->SetCells(3, 4, "abc");
    // The canvas is larger than the client area, so the edge of the canvas can't be what limits
    // the cells drawn. The grid takes ownership of it.
    g->SetCanvas(std::make_unique<TRecordingCanvas>(1000, 1000));
    // A multiset keeps duplicates, so a cell painted twice would fail the comparison.
    std::multiset<std::pair<int, int>> drawn;
    g->OnDrawCell = [&](TObject*, int c, int r, const TRect&, TGridDrawState s) {
        drawn.insert({c, r});
        EXPECT_EQ(s.Contains(gdFixed), c == 0 || r == 0);
    };
    g->Perform(WM_PAINT);
    std::multiset<std::pair<int, int>> expected;
    for (int r : {0, 3, 4, 5, 6})          // fixed row, then rows from TopRow that reach into 116 pixels
        for (int c : {0, 2, 3, 4, 5})      // fixed column, then columns from LeftCol into 316 pixels
            expected.insert({c, r});
    EXPECT_EQ(drawn, expected);
    const auto texts = dynamic_cast<TRecordingCanvas*>(g->Canvas())->LogOf("TextRect");
    // The grid still draws the cell text itself, once, with an OnDrawCell handler attached.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& l) { return l.find("abc") != std::string::npos; }), 1);
}

TEST(StringGrid, EditorTakesTypingAndGivesItToTheCell)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->SetCells(1, 1, "old");
    std::vector<std::string> edits;
    g->OnSetEditText = [&](TObject*, int c, int r, const std::string& v) {
        edits.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
    };
    g->SetEditorMode(true);
    EXPECT_EQ(g->InplaceEditor(), nullptr);   // no window and no focus: no editor
    // Leaves the mode that was requested without a window, so that the typed character below is
    // what opens the editor.
    g->SetEditorMode(false);
    f.Focus();
    g->Perform(WM_CHAR, 'n');   // typing over a cell replaces its text, through the message loop
    ASSERT_NE(g->InplaceEditor(), nullptr);
    // The editor opens with the cell's text. The typed character waits in the message queue until
    // ProcessMessages runs and then replaces that text, so the next "w" gives "nw".
    EXPECT_EQ(g->InplaceEditor()->Text(), "old");
    EXPECT_EQ(g->InplaceEditor()->BoundsRect(), g->CellRect(1, 1));
    Application->ProcessMessages();
    g->InplaceEditor()->Perform(WM_CHAR, 'w');
    EXPECT_EQ(g->Cells(1, 1), "nw");
    g->InplaceEditor()->Perform(WM_CHAR, VK_RETURN);
    EXPECT_FALSE(g->EditorMode());
    EXPECT_FALSE(g->InplaceEditor()->Visible());
    f.Key(VK_F2);               // F2 edits on at the end of the text
    EXPECT_TRUE(g->EditorMode());
    g->InplaceEditor()->Perform(WM_CHAR, 'x');
    EXPECT_EQ(g->Cells(1, 1), "nwx");
    // Each keystroke reaches the cell at once. The repeated "1,1=nw" comes between typing "w" and
    // "x", while Return closes the editor and F2 reopens it.
    EXPECT_EQ(edits, (std::vector<std::string>{"1,1=n", "1,1=nw", "1,1=nw", "1,1=nwx"}));
}

TEST(StringGrid, EditLimitCountsCharacters)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->Limit = 3;
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    f.Focus();
    // Four characters are sent against a limit of three. Each takes several bytes in a
    // std::string, so counting bytes would cut the text earlier. The cell can be checked only
    // after the queued characters are delivered.
    for (wchar_t ch : std::wstring(L"換気設計"))
        g->Perform(WM_CHAR, WPARAM(ch));
    Application->ProcessMessages();
    EXPECT_EQ(g->Cells(1, 1), "換気設");
    g->InplaceEditor()->Perform(WM_CHAR, 8);   // Backspace removes a whole character
    EXPECT_EQ(g->Cells(1, 1), "換気");
}

TEST(StringGrid, MouseSelectsSizesAndMoves)
{
    Fixture f;
    TTestGrid* g = f.grid;
    f.Focus();
    f.Mouse(WM_LBUTTONDOWN, 70, 30);     // cell (1, 1)
    f.Mouse(WM_MOUSEMOVE, 200, 60);      // cell (3, 2)
    f.Mouse(WM_LBUTTONUP, 200, 60);
    // The range runs from the pressed cell to the one under the pointer: x = 200 is in column 3
    // (195 to 259) and y = 60 in row 2 (50 to 74).
    EXPECT_EQ(g->Selection(), (TGridRect{1, 1, 3, 2}));
    EXPECT_EQ(g->FGridState, gsNormal);

    // With both options on, the place of the press decides: the line after a column starts sizing,
    // the inside of its header starts moving.
    g->SetOptions(g->Options() + TGridOptions{goColSizing, goColMoving});
    f.Mouse(WM_LBUTTONDOWN, 129, 10);    // the line after column 1 in the fixed row
    EXPECT_EQ(g->FGridState, gsColSizing);
    f.Mouse(WM_MOUSEMOVE, 150, 10);
    f.Mouse(WM_LBUTTONUP, 150, 10);
    // Column 1 starts at x = 65, so dragging its line to 150 makes it 150 - 65 = 85 wide.
    EXPECT_EQ(g->ColWidths(1), 85);

    g->SetCells(1, 3, "moved");
    f.Mouse(WM_LBUTTONDOWN, 100, 10);    // header of column 1
    EXPECT_EQ(g->FGridState, gsColMoving);
    // After the resize, column 2 starts at 151 and column 3 at 216, so 240 falls in column 3.
    f.Mouse(WM_MOUSEMOVE, 240, 10);      // over column 3 (after the wider column 1)
    f.Mouse(WM_LBUTTONUP, 240, 10);
    EXPECT_EQ(g->Cells(3, 3), "moved");
    EXPECT_EQ(g->ColWidths(3), 85);
}

TEST(StringGrid, ScrollBarsWheelAndInvalidation)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetColCount(4);   // fits beside the vertical bar
    g->SetRowCount(100);
    g->HandleNeeded();
    EXPECT_TRUE(g->VertScrollBarVisible());
    EXPECT_FALSE(g->HorzScrollBarVisible());
    // Four columns need 260 pixels and fit in the 299 left beside the vertical bar, so no
    // horizontal bar appears and the full height stays available.
    EXPECT_EQ(g->ClientWidth(), 316 - 17);
    g->Perform(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(g->TopRow(), 2);
    g->Perform(WM_VSCROLL, SB_BOTTOM);
    EXPECT_EQ(g->TopRow(), 97);
    g->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0));
    // Scroll positions count from 0 while scrolled rows start after the fixed one, so position 0
    // means row 1. In the log entry the first number is the vertical bar and the second the
    // position.
    EXPECT_EQ(g->TopRow(), 1);
    EXPECT_EQ(f.Peer().LogOf("SetScrollPos").back(), "SetScrollPos 1 0");

    // The wheel distance sits in the high word as a signed 16-bit value, hence the cast of a
    // negative number. One notch down moves the current row, from 1 to 2.
    g->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, unsigned(-WHEEL_DELTA)), 0);
    EXPECT_EQ(g->Row(), 2);

    // Earlier scrolling has left entries in the log. After clearing, only the visible cell asks
    // for a repaint, with its grid lines included; row 50 is off screen and asks for none.
    f.Peer().Log.clear();
    g->SetCells(1, 2, "seen");
    g->SetCells(1, 50, "scrolled away");
    EXPECT_EQ(f.Peer().LogOf("InvalidateRect"), std::vector<std::string>{"InvalidateRect 65,50,130,75"});
}

TEST(StringGrid, RowSelectSelectsAndPaintsWholeRows)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetOptions(g->Options() + TGridOptions{goRowSelect});
    // Cells are reported as focused in the paint below only if the grid has the focus.
    f.Focus();
    g->SetRow(2);
    g->SetCol(3);   // the current column stays the first scrolled one
    EXPECT_EQ(g->Col(), 1);
    // The selection spans all scrolled columns, 1 to 4, whatever the current column is.
    EXPECT_EQ(g->Selection(), (TGridRect{1, 2, 4, 2}));

    g->SetCanvas(std::make_unique<TRecordingCanvas>(1000, 1000));
    std::set<std::pair<int, int>> selected, focused;
    g->OnDrawCell = [&](TObject*, int c, int r, const TRect&, TGridDrawState s) {
        if (s.Contains(gdSelected))
            selected.insert({c, r});
        if (s.Contains(gdFocused))
            focused.insert({c, r});
    };
    g->Perform(WM_PAINT);
    EXPECT_EQ(selected, (std::set<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}, {4, 2}}));
    EXPECT_EQ(focused, (std::set<std::pair<int, int>>{{1, 2}}));
    // One focus rectangle round the scrolled part of the row, none per cell.
    const auto focus = dynamic_cast<TRecordingCanvas*>(g->Canvas())->LogOf("DrawFocusRect");
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_NE(focus[0].find("(65,50,"), std::string::npos) << focus[0];
}

TEST(StringGrid, ThumbTrackingScrollsOnlyWhenAsked)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetColCount(4);
    g->SetRowCount(128 + 3);   // 127 rows to scroll over: one thumb step a row
    g->HandleNeeded();
    g->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50));
    // Without goThumbTracking, dragging the thumb leaves the view alone. Releasing it, sent as
    // SB_THUMBPOSITION, scrolls with or without the option.
    EXPECT_EQ(g->TopRow(), 1);
    g->SetOptions(g->Options() + TGridOptions{goThumbTracking});
    g->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50));
    // Position 50 is added to the first scrolled row, 1.
    EXPECT_EQ(g->TopRow(), 51);
    g->Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500));   // past the end: the last top row
    EXPECT_EQ(g->TopRow(), 128);
    EXPECT_EQ(f.Peer().LogOf("SetScrollPos").back(), "SetScrollPos 1 127");
}

TEST(StringGrid, ChangeScaleScalesEverySize)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetColWidths(2, 30);
    g->SetRowHeights(3, 11);
    g->ChangeScale(3, 2);
    struct Case {
        int got, expected;
    };
    // The values are read as this array is built, so it has to come after ChangeScale. Sizes set
    // for one cell and the defaults both scale by 3/2, and halves round up: 11 becomes 16.5 and
    // then 17.
    const Case cases[] = {
        {g->ColWidths(2), 45}, {g->ColWidths(1), 96}, {g->DefaultColWidth(), 96},
        {g->RowHeights(3), 17}, {g->RowHeights(1), 36}, {g->DefaultRowHeight(), 36},
        {g->Width(), 480},      {g->Height(), 180},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].expected) << i;
}

TEST(StringGrid, InvalidationsCoverTheCellsAndTheirLines)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetColCount(10);
    g->SetRowCount(10);
    g->InvalidateRow(1);   // no window yet: nothing to tell
    EXPECT_EQ(g->Peer(), nullptr);
    // From here on there is a window to log to. Ten columns and ten rows need both scroll bars,
    // which cuts the client area to 299 x 99.
    g->HandleNeeded();
    struct Case {
        std::function<void()> ask;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {[&] { g->InvalidateCell(1, 1); }, {"InvalidateRect 65,25,130,50"}},
        {[&] { g->InvalidateCell(0, 0); }, {"InvalidateRect 0,0,65,25"}},
        {[&] { g->InvalidateRow(2); }, {"InvalidateRect 0,50,299,75"}},   // the last column is cut by the client area
        {[&] { g->InvalidateCol(2); }, {"InvalidateRect 130,0,195,99"}},
        {[&] { g->InvalidateRow(50); }, {}},        // not shown
        {[&] { g->InvalidateCell(2, 6); }, {}},     // below the client area
        {[&] { g->InvalidateGrid(); }, {"InvalidateRect 0,0,299,99"}},
    };
    for (const Case& c : cases) {
        // Clearing before each request leaves only that request's own rectangles in the log; an
        // empty expectation means that nothing may be repainted.
        f.Peer().Log.clear();
        c.ask();
        EXPECT_EQ(f.Peer().LogOf("InvalidateRect"), c.log) << (c.log.empty() ? "" : c.log[0]);
    }
    // Scrolled, a row moves up the client area.
    g->SetTopRow(2);
    // Drops what the scrolling itself logged. Row 2 is now first below the fixed row, so its strip
    // starts at 25 instead of 50.
    f.Peer().Log.clear();
    g->InvalidateRow(2);
    EXPECT_EQ(f.Peer().LogOf("InvalidateRect"), std::vector<std::string>{"InvalidateRect 0,25,299,50"});
}

TEST(StringGrid, CanEditShowVetoesTheEditor)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->SetCells(1, 1, "kept");
    f.Focus();
    g->NoEditor = true;
    g->Perform(WM_CHAR, 'x');
    // Either outcome is accepted: no editor was created, or one exists but stays hidden. The typed
    // character must not reach the cell in any case.
    EXPECT_TRUE(g->InplaceEditor() == nullptr || !g->InplaceEditor()->Visible());
    EXPECT_EQ(g->Cells(1, 1), "kept");
    g->NoEditor = false;
    // Switching the mode off first makes the next call a real change, whatever state the refused
    // key left behind.
    g->SetEditorMode(false);
    g->SetEditorMode(true);
    ASSERT_NE(g->InplaceEditor(), nullptr);
    EXPECT_TRUE(g->InplaceEditor()->Visible());
    EXPECT_EQ(g->InplaceEditor()->Text(), "kept");
}

TEST(StringGrid, MouseMovesRowsByTheirFixedCell)
{
    Fixture f;
    TTestGrid* g = f.grid;
    g->SetOptions(g->Options() + TGridOptions{goRowMoving});
    f.Focus();
    for (int r = 1; r < 5; ++r)
        g->SetCells(1, r, std::to_string(r));
    // The extra height shifts the rows below it, so the drop position has to allow for it, and it
    // shows that a height travels with its row.
    g->SetRowHeights(1, 30);
    std::vector<std::pair<int, int>> moved;
    g->OnRowMoved = [&](TObject*, int from, int to) { moved.emplace_back(from, to); };
    // Row 1 covers y = 25 to 55, and x = 10 is in the fixed column, the handle for dragging a row.
    f.Mouse(WM_LBUTTONDOWN, 10, 30);     // fixed cell of row 1
    EXPECT_EQ(g->FGridState, gsRowMoving);
    f.Mouse(WM_MOUSEMOVE, 10, 90);       // over row 3 (25 + 31 + 25 = 81 .. 105)
    f.Mouse(WM_LBUTTONUP, 10, 90);
    EXPECT_EQ(g->FGridState, gsNormal);
    // Column 0 is empty, so each row reads as a bar, its number and another bar. Rows 2 and 3 have
    // moved up and row 1 has taken index 3.
    EXPECT_EQ(RowText(g, 1, 2) + RowText(g, 2, 2) + RowText(g, 3, 2) + RowText(g, 4, 2), "|2||3||1||4|");
    EXPECT_EQ(g->RowHeights(3), 30);
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
}

}  // namespace grids_test
