// The table's life cycle and dimensions: defaults of a new table, row and
// column counts with kept contents, fixed rows, the footer row, integral
// height, copying from another table and the update bracket.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "Zezedozo.h"

namespace rez_grid_table_test {

namespace {

// A null owner leaves the unique_ptr as the sole owner. A table made with an owner form is deleted
// by that form, so it must not be held this way.
std::unique_ptr<TRezUzevirOraz> NewGrid() { return std::make_unique<TRezUzevirOraz>(nullptr); }

}  // namespace

TEST(RezGridLife, NewTableDefaults) {
    auto G = NewGrid();
    // Both values are widened to long long so that counts, colours, enumerations and booleans fit
    // in one list; Name tells a failing entry from its neighbours.
    struct Case {
        const char* Name;
        long long Got, Want;
    };
    const Case cases[] = {
        {"ColCount", G->ColCount(), 5},
        {"RowCount", G->RowCount(), 10},
        {"FixedCols", G->FixedCols(), 1},
        {"FixedRows", G->FixedRows(), 1},
        {"DefaultRowHeight", G->DefaultRowHeight(), 22},
        {"row height", G->RowHeights(3), 22},
        {"FixedRowHeight", G->FixedRowHeight(), 22},
        {"FixedColWidth", G->FixedColWidth(), 64},
        {"Width", G->Width(), 400},
        {"Height", G->Height(), 250},
        {"FixedFooters", G->FixedFooters(), 0},
        {"FixedRightCols", G->FixedRightCols(), 0},
        {"ShowSelection", G->ShowSelection(), 1},
        {"SelectionColor", G->SelectionColor(), 0xEACAB6},
        {"SelectionColorTo", G->SelectionColorTo(), clNone},
        {"SelectionTextColor", G->SelectionTextColor(), clBlack},
        {"ActiveCellColor", G->ActiveCellColor(), 0x808080},
        {"ActiveRowColor", G->ActiveRowColor(), clInfoBk},
        {"HintColor", G->HintColor(), clInfoBk},
        {"URLColor", G->URLColor(), 0xFF0000},
        {"Look", G->Look(), glXP},
        {"ScrollBarAlways", G->ScrollBarAlways(), saNone},
        {"ScrollWidth", G->ScrollWidth(), 17},
        {"ScrollColor", G->ScrollColor(), clNone},
        {"IntelliZoom", G->IntelliZoom(), 1},
        {"EnableHTML", G->EnableHTML(), 1},
        {"WordWrap", G->WordWrap(), 1},
        {"VAlignment", G->VAlignment(), vtaTop},
        {"DefaultEditor", G->DefaultEditor(), edNormal},
        {"IntegralHeight", G->IntegralHeight(), 0},
        {"IntelliPan", G->IntelliPan(), ipVertical},
        {"GridLineColor", G->GridLineColor(), clSilver},
        {"GridFixedLineColor", G->GridFixedLineColor(), clGray},
        {"GridLineWidth", G->GridLineWidth(), 1},
        {"XYOffset.X", G->XYOffset().X, 2},
        {"XYOffset.Y", G->XYOffset().Y, 2},
        {"LookGradFrom", G->LookGradFrom(), clWhite},
        {"LookGradTo", G->LookGradTo(), clBtnFace},
        {"FixedFont bold", G->FixedFont()->Style().Contains(fsBold), 1},
        {"CalculateHiddenRows", G->FloatingFooter()->CalculateHiddenRows(), 1},
        {"SaveFixedCells", G->SaveFixedCells(), 1},
        {"QuoteEmptyCells", G->QuoteEmptyCells(), 1},
        {"visible column 512", G->VisibleCol(512), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Got, c.Want) << c.Name;
    EXPECT_EQ(G->FloatFormat(), "%.2f");
    EXPECT_EQ(G->CheckTrue(), "Y");
    EXPECT_EQ(G->CheckFalse(), "N");
    EXPECT_EQ(G->FixedFont()->Name(), "Tahoma");
    EXPECT_EQ(G->HTMLCharSet(), "ISO-8859-1");
}

TEST(RezGridLife, LoadedTakesOverTheStreamedSettings) {
    auto G = NewGrid();
    // Settings made between Loading and Loaded arrive as from a form description, and Loaded
    // settles them afterwards. It moves goAlwaysShowEditor out of Options into Navigation, and the
    // gradient colours end up as those of the chosen look.
    G->Loading();
    TGridOptions O = G->Options();
    O << goAlwaysShowEditor;
    G->SetOptions(O);
    G->SetLook(glDUZ);
    // The count peaks at 30 and falls back to 12. Loaded must leave MaxRowCount at 12, whereas
    // outside loading the peak is what stays.
    G->SetRowCount(30);
    G->SetRowCount(12);
    G->Loaded();
    EXPECT_FALSE(G->Options().Contains(goAlwaysShowEditor));
    EXPECT_TRUE(G->Navigation()->AlwaysEdit());
    EXPECT_EQ(G->LookGradFrom(), clSilver);
    EXPECT_EQ(G->LookGradTo(), clWhite);
    EXPECT_EQ(G->MaxRowCount(), 12);
    EXPECT_EQ(G->OrigColSizes()->Count(), G->ColCount());
}

TEST(RezGridLife, FileVersionOfTheCommonControlsOnly) {
    // The lookup goes by file name alone: another letter case or a folder in front gives the same
    // result. An unknown or empty name yields -1 instead of an exception.
    EXPECT_EQ(GetFileVersion("COMCTL32.DLL"), 0x00060000);
    EXPECT_EQ(GetFileVersion("/opt/win/comctl32.dll"), 0x00060000);
    EXPECT_EQ(GetFileVersion("missing.dll"), -1);
    EXPECT_EQ(GetFileVersion(""), -1);
}

TEST(RezGridDims, LoweringAndRaisingRowCountKeepsRows) {
    auto G = NewGrid();
    // Cell arguments are column first, then row, so this text lies in row 8 of a table with rows 0
    // to 9.
    G->SetCells(1, 8, "kept");
    G->GetCellProperties(2, 8)->SetFontSize(13);
    G->SetRowCount(15);
    G->SetRowCount(4);
    // With four rows, row 8 is out of range, yet GetGridCell still reaches the stored text. Cells
    // is asked only after the count has grown to 10 and the row is back.
    EXPECT_EQ(G->GetGridCell(1, 8), "kept");
    G->SetRowCount(10);
    EXPECT_EQ(G->Cells(1, 8), "kept");
    EXPECT_EQ(G->GetCellProperties(2, 8)->FontSize(), 13);
    // This is the highest count reached, 10 to 15 to 4 to 10, not the current one.
    EXPECT_EQ(G->MaxRowCount(), 15);
}

TEST(RezGridDims, ParkedRecordsAreFreedWithTheTable) {
    // Records beyond the counts belong to the table too; building and
    // destroying must neither leak nor free twice (checked by sanitizers).
    auto G = NewGrid();
    // Rows 12 and 13 lie beyond the ten rows, and column 7 below lies beyond the five columns, so
    // these records start outside the counts. Lowering both counts afterwards must not lose track
    // of them.
    G->MergeCells(1, 12, 2, 2);
    G->GetCellProperties(7, 3);
    G->SetRowCount(5);
    G->SetColCount(3);
    // Destroying the table here puts its clean-up inside the test body. There is no value to
    // compare: the test passes if this ends without a sanitizer report.
    G.reset();
    SUCCEED();
}

TEST(RezGridDims, FixedRowAlwaysKeepsOneReportedFixedRow) {
    auto G = NewGrid();
    G->SetFixedRowAlways(true);
    G->SetRowCount(1);
    // The qualified call goes past the table's own FixedRows to the base class. With a single row
    // the base count is clamped to 0, while the table still reports 1. Growing to 6 rows then
    // brings the base count back to 1.
    EXPECT_EQ(G->TBaseGrid::FixedRows(), 0);
    EXPECT_EQ(G->FixedRows(), 1);
    G->SetRowCount(6);
    EXPECT_EQ(G->TBaseGrid::FixedRows(), 1);

    // Without the flag a fixed count that was clamped stays clamped.
    auto H = NewGrid();
    H->SetRowCount(1);
    H->SetRowCount(6);
    EXPECT_EQ(H->FixedRows(), 0);
}

TEST(RezGridDims, FixedRowsAtOrAboveTheCountWithFixedRowAlways) {
    auto G = NewGrid();
    G->SetFixedRowAlways(true);
    // Ten fixed rows would take up the whole table of ten. The base count becomes 9, which leaves
    // one row that is not fixed.
    G->SetFixedRows(10);
    EXPECT_EQ(G->TBaseGrid::FixedRows(), 9);
}

TEST(RezGridDims, FooterRowFollowsTheRowCount) {
    auto G = NewGrid();
    // A visible footer is the last row of the table, here row 9 of 10, so the contents set below
    // belong to the footer.
    G->FloatingFooter()->SetVisible(true);
    G->SetCells(1, 9, "Total");
    G->GetCellProperties(1, 9)->SetFontSize(13);
    G->GetCellProperties(2, 9)->SetCalcType(acSUM);   // its text is the footer's own
    // Growing from 10 to 12 rows moves the footer from row 9 to row 11, with its text, font size
    // and calculation type. Row 9 becomes an ordinary row and must keep neither text nor a record,
    // or the old total would show among the data.
    G->SetRowCount(12);
    EXPECT_EQ(G->Cells(1, 11), "Total");
    EXPECT_EQ(G->GetCellProperties(1, 11)->FontSize(), 13);
    EXPECT_EQ(G->GetCellProperties(2, 11)->CalcType(), acSUM);
    EXPECT_EQ(G->GetGridCell(1, 9), "");
    EXPECT_FALSE(G->HasCellProperties(1, 9));
    EXPECT_FALSE(G->HasCellProperties(2, 9));
    // Shrinking moves the footer the other way, from row 11 to row 4, although row 11 itself falls
    // outside the new count.
    G->SetRowCount(5);
    EXPECT_EQ(G->Cells(1, 4), "Total");
    EXPECT_EQ(G->GetGridCell(1, 11), "");

    // Hidden footer: rows simply keep their places.
    G->FloatingFooter()->SetVisible(false);
    G->SetRowCount(7);
    EXPECT_EQ(G->Cells(1, 4), "Total");
}

TEST(RezGridDims, FooterRowLeavesNothingBehindInHiddenColumns) {
    for (bool SaveHidden : {false, true}) {
        SCOPED_TRACE(SaveHidden);
        auto G = NewGrid();
        G->SetSaveHiddenCells(SaveHidden);
        G->FloatingFooter()->SetVisible(true);
        G->SetGridCell(2, 9, "Sum");
        G->GetCellProperties(2, 9)->SetFontSize(15);
        G->HideColumn(2);
        // The footer moves while column 2 is hidden. Its text and record in that column must move
        // along under either SaveHiddenCells setting; otherwise they would turn up in row 9 once
        // the column is shown again.
        G->SetRowCount(12);
        G->UnHideColumn(2);
        EXPECT_EQ(G->GetGridCell(2, 11), "Sum");
        EXPECT_EQ(G->GetCellProperties(2, 11)->FontSize(), 15);
        EXPECT_EQ(G->GetGridCell(2, 9), "");
        EXPECT_FALSE(G->HasCellProperties(2, 9));
    }
}

TEST(RezGridDims, IntegralHeightHoldsWholeRows) {
    struct Case {
        TBorderStyle Border;
        int Cols, Height, Want;
    };
    // Rows are 22 pixels high. Of 100 pixels a single border takes 4, leaving 96 for four rows: 88
    // + 4 = 92. Without a border the result is 88, and 92 is already exact. Ten columns of 64
    // exceed the width of 400, so the bar takes 17 more: 79 pixels hold three rows, and 66 + 4 +
    // 17 = 87.
    const Case cases[] = {
        {bsSingle, 5, 100, 92},
        {bsNone, 5, 100, 88},
        {bsSingle, 5, 92, 92},
        // Columns beyond the width: the horizontal bar's 17 pixels stay outside.
        {bsSingle, 10, 100, 87},
    };
    for (const Case& c : cases) {
        auto G = NewGrid();
        G->SetColCount(c.Cols);
        G->SetBorderStyle(c.Border);
        // Columns and border are set before the height, because both decide how many pixels are
        // left for rows.
        G->SetIntegralHeight(true);
        G->SetHeight(c.Height);
        EXPECT_EQ(G->Height(), c.Want) << c.Height;
    }
    // Without IntegralHeight the requested height is kept, even though it cuts a row.
    auto G = NewGrid();
    G->SetHeight(100);
    EXPECT_EQ(G->Height(), 100);
}

TEST(RezGridDims, FixedSizes) {
    auto G = NewGrid();
    G->SetFixedCols(2);
    // The width goes to both fixed columns, 0 and 1, and column 2 keeps the default of 64.
    // Likewise the fixed row height below reaches row 0 only, as there is one fixed row.
    G->SetFixedColWidth(30);
    EXPECT_EQ(G->ColWidths(0), 30);
    EXPECT_EQ(G->ColWidths(1), 30);
    EXPECT_EQ(G->ColWidths(2), 64);
    G->SetFixedRowHeight(40);
    EXPECT_EQ(G->RowHeights(0), 40);
    EXPECT_EQ(G->RowHeights(1), 22);
    G->SetVAlignment(vtaBottom);
    EXPECT_EQ(G->VAlign(), 8u);
}

TEST(RezGridLife, AssignReproducesDimensionsSizesHeadersAndCells) {
    auto S = NewGrid();
    // The sizes differ from a new table's 5 columns, 10 rows and 1 fixed row, so a value that
    // Assign failed to copy would show up below.
    S->SetColCount(6);
    S->SetRowCount(8);
    S->SetFixedRows(3);
    S->SetColWidths(2, 90);
    S->SetRowHeights(5, 33);
    S->ColumnHeaders()->SetCommaText("a,b,c");
    S->SetCells(2, 5, "cell");
    // The merge starts at column 1 and is two columns wide and one row high, so column 2 of row 0
    // must name column 1 as its base cell in the copy.
    S->MergeCells(1, 0, 2, 1);
    S->SortSettings()->SetShow(true);
    S->SetFixedRowAlways(true);

    auto T = NewGrid();
    T->Assign(S.get());
    EXPECT_EQ(T->ColCount(), 6);
    EXPECT_EQ(T->RowCount(), 8);
    EXPECT_EQ(T->FixedRows(), 3);
    EXPECT_EQ(T->FixedCols(), 1);
    EXPECT_EQ(T->ColWidths(2), 90);
    EXPECT_EQ(T->RowHeights(5), 33);
    EXPECT_EQ(T->ColumnHeaders()->CommaText(), "a,b,c");
    EXPECT_EQ(T->Cells(2, 5), "cell");
    EXPECT_EQ(T->BaseCell(2, 0).X, 1);
    EXPECT_TRUE(T->SortSettings()->Show());
    EXPECT_TRUE(T->FixedRowAlways());
    // Assign copies the values of the settings; each table keeps a settings object of its own.
    EXPECT_NE(T->SortSettings(), S->SortSettings());
}

// ---- Services the data model relies on -----------------------------------------------

namespace {

// A table on a form with a window whose requests are recorded.
class WindowedTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The recording factory has to be in place before a window is created, since a window
        // takes its peer from the factory in force at that time.
        FOld = SetWindowPeerFactory(
            [](TWinControl* C) -> std::unique_ptr<TWindowPeer> { return std::make_unique<TRecordingWindowPeer>(C); });
        Form = std::make_unique<TForm>(nullptr);
        W = new TRezUzevirOraz(Form.get());
        W->SetParent(Form.get());
    }
    void TearDown() override {
        // The form goes first and takes the table with it; only then does the earlier factory
        // return.
        Form.reset();
        SetWindowPeerFactory(FOld);
    }
    // Creates the window if needed and empties its log, so that a test sees only requests made
    // after this call. State whose requests should not count has to be set up before it.
    TRecordingWindowPeer* Window() {
        W->HandleNeeded();
        auto* Peer = dynamic_cast<TRecordingWindowPeer*>(W->Peer());
        Peer->Log.clear();
        return Peer;
    }

    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* W = nullptr;   // owned by the form

private:
    TWindowPeerFactory FOld;
};

}  // namespace

TEST(RezGridLife, OwnedSettingsReportTheirChangesToTheTable) {
    // Records each hook as it is called. Comparing Sender with the table's own settings object
    // makes a report from a wrong sender appear as "?".
    class TWatchedTable : public TRezUzevirOraz {
    public:
        using TRezUzevirOraz::TRezUzevirOraz;
        std::vector<std::string> Seen;
        void BalloonInit() override { Seen.push_back("init"); }
        void BalloonDone() override { Seen.push_back("done"); }
        void ModifiedChanged(TObject* Sender) override {
            Seen.push_back(Sender == ShowModified() ? "modified" : "?");
        }
        void OnMouseActionsChanged(TObject* Sender) override {
            Seen.push_back(Sender == MouseActions() ? "mouse" : "?");
        }
        void OnNavigationChanged(TObject* Sender) override {
            Seen.push_back(Sender == Navigation() ? "navigation" : "?");
        }
    };
    TWatchedTable G(nullptr);
    G.Balloon()->SetEnable(true);
    G.Balloon()->SetEnable(false);
    G.ShowModified()->SetColor(clRed);
    G.MouseActions()->SetWheelAction(waScroll);
    G.Navigation()->SetAdvanceDirection(adTopBottom);
    EXPECT_EQ(G.Seen, (std::vector<std::string>{"init", "done", "modified", "mouse", "navigation"}));
    // While a form description streams in, the balloon waits for Loaded.
    G.Seen.clear();
    G.Loading();
    // Enable was switched off again above, so outside loading this change would record another
    // "init".
    G.Balloon()->SetEnable(true);
    EXPECT_TRUE(G.Seen.empty());
}

TEST(RezGridServices, UpdateBracketNests) {
    auto G = NewGrid();
    G->BeginUpdate();
    G->BeginUpdate();
    EXPECT_EQ(G->UpdateCount(), 2);
    G->EndUpdate();
    G->EndUpdate();
    // This call has no matching BeginUpdate. The count must stop at 0: at -1, the next BeginUpdate
    // would only bring it back to 0.
    G->EndUpdate();
    EXPECT_EQ(G->UpdateCount(), 0);
}

TEST_F(WindowedTable, UpdateBracketSwitchesRedrawingOffAndOnOnce) {
    TRecordingWindowPeer* Peer = Window();
    W->BeginUpdate();
    W->BeginUpdate();
    W->SetCells(1, 1, "x");
    W->EndUpdate();
    // The single entry so far comes from the outer BeginUpdate. Neither the nested call nor the
    // inner EndUpdate adds one; only the EndUpdate that closes the bracket switches drawing on
    // again.
    EXPECT_EQ(Peer->LogOf("SetRedraw").size(), 1u);
    W->EndUpdate();
    const auto Redraw = Peer->LogOf("SetRedraw");
    ASSERT_EQ(Redraw.size(), 2u);
    EXPECT_EQ(Redraw[0], "SetRedraw 0");
    EXPECT_EQ(Redraw[1], "SetRedraw 1");
}

TEST_F(WindowedTable, WindowStartsTheTableTimer) {
    // The fixture's Window() is avoided here, because it clears the log and with it the SetTimer
    // request made as the window is created.
    W->HandleNeeded();
    auto* Peer = dynamic_cast<TRecordingWindowPeer*>(W->Peer());
    ASSERT_NE(Peer, nullptr);
    const auto Timers = Peer->LogOf("SetTimer");
    ASSERT_EQ(Timers.size(), 1u);
    EXPECT_NE(Timers[0].find("111"), std::string::npos);
    EXPECT_NE(Timers[0].find("500"), std::string::npos);
}

TEST(RezGridLife, OwnerFormResizeHandlerIsTakenAndGivenBack) {
    TForm Form(nullptr);
    int FormOwn = 0;
    // The handler must be set before the table is created, because the table takes over the form's
    // OnResize and keeps the earlier one to call and to restore.
    Form.OnResize = [&](TObject*) { ++FormOwn; };
    auto* G = new TRezUzevirOraz(&Form);
    Form.OnResize(&Form);
    EXPECT_EQ(FormOwn, 1);   // through the table's size-with-form handler, which chains it
    // The table is deleted ahead of its owner, so the form must be left with its own handler. The
    // next resize then counts exactly once more, from 1 to 2.
    delete G;
    Form.OnResize(&Form);
    EXPECT_EQ(FormOwn, 2);
}

TEST_F(WindowedTable, ScrollBarAlwaysDisablesTheBarOfADimensionThatFits) {
    // Three rows of 22 pixels need far less than the height of 250, so there is nothing to scroll
    // vertically and the bar can only be shown disabled.
    W->SetRowCount(3);
    TRecordingWindowPeer* Peer = Window();
    W->SetScrollBarAlways(saVert);
    const auto Enable = Peer->LogOf("EnableScrollBar");
    ASSERT_FALSE(Enable.empty());
    EXPECT_EQ(Enable.front(), "EnableScrollBar " + std::to_string(SB_VERT) + " " + std::to_string(ESB_DISABLE_BOTH));
}

TEST_F(WindowedTable, ScrollBarAlwaysKeepsTheBarVisibleThroughLayoutUpdates) {
    W->SetRowCount(3);
    TRecordingWindowPeer* Peer = Window();
    W->SetScrollBarAlways(saVert);
    // Drops the requests made by SetScrollBarAlways itself, so that the checks below see only what
    // the layout update causes.
    Peer->Log.clear();
    W->SetColWidths(1, 70);   // the class library's scroll-range update runs
    EXPECT_TRUE(W->VertScrollBarVisible());
    EXPECT_FALSE(W->HorzScrollBarVisible());
    const auto Enable = Peer->LogOf("EnableScrollBar");
    const std::string Disabled = "EnableScrollBar " + std::to_string(SB_VERT) + " " + std::to_string(ESB_DISABLE_BOTH);
    // The request may stand anywhere in the log, as the update can make others for the bars too.
    EXPECT_NE(std::find(Enable.begin(), Enable.end(), Disabled), Enable.end());
    // Not even for a moment: hiding it would resize the client area.
    for (const std::string& S : Peer->LogOf("ShowScrollBar")) EXPECT_NE(S, "ShowScrollBar " + std::to_string(SB_VERT) + " 0");
}

TEST(RezGridServices, CellsChangedReachesEventAndNotifiers) {
    struct Recorder : TGridChangeNotifier {
        std::vector<TRect> Seen;
        void CellsChanged(const TRect& R) override { Seen.push_back(R); }
    };
    auto G = NewGrid();
    Recorder A, B;
    G->RegisterNotifier(&A);
    G->RegisterNotifier(&B);
    // A second registration of the same notifier is ignored: A sees two changes for two calls, not
    // four.
    G->RegisterNotifier(&A);
    int Events = 0;
    G->OnCellsChanged = [&](TObject* Sender, const TRect&) {
        EXPECT_EQ(Sender, G.get());
        ++Events;
    };
    G->CellsChanged(TRect(0, 1, 4, 9));
    // From here on B hears nothing, so it ends with the first rectangle only, while A and the
    // event get both.
    G->UnRegisterNotifier(&B);
    G->CellsChanged(TRect(1, 1, 1, 1));
    EXPECT_EQ(Events, 2);
    ASSERT_EQ(A.Seen.size(), 2u);
    EXPECT_EQ(A.Seen[0].Bottom, 9);
    EXPECT_EQ(B.Seen.size(), 1u);
}

TEST(RezGridServices, DatesTimesAndTextMeasures) {
    auto G = NewGrid();
    // Date 0 counts as no date and leaves the cell empty until ShowNullDates is set; after that it
    // is written like any other date.
    G->SetDates(1, 1, 0);
    EXPECT_EQ(G->Cells(1, 1), "");
    G->SetDates(1, 1, EncodeDate(2024, 3, 5));
    EXPECT_EQ(G->Cells(1, 1), "2024/03/05");
    G->SetShowNullDates(true);
    G->SetDates(1, 2, 0);
    EXPECT_EQ(G->Cells(1, 2), DateToStr(0));
    G->SetTimes(2, 1, EncodeTime(13, 5, 9, 0));
    EXPECT_EQ(G->Cells(2, 1), "13:05:09");

    // Three characters take nine bytes in UTF-8, so the expected 3 shows that characters are
    // counted, not bytes.
    G->SetCells(3, 1, "あいう");
    // The first line has 2 characters, so the other cell's 3 wins at first. With Multilinecells
    // on, the longest line, "abcd", raises the result to 4. The same text makes row 2 three lines
    // high, while an empty row still counts as one line.
    G->SetCells(3, 2, "ab\r\nabcd\r\nc");
    EXPECT_EQ(G->MaxCharsInCol(3), 3);   // only first lines
    G->SetMultilinecells(true);
    EXPECT_EQ(G->MaxCharsInCol(3), 4);
    EXPECT_EQ(G->MaxCharsInCol(4), 0);
    EXPECT_EQ(G->MaxLinesInRow(2), 3);
    EXPECT_EQ(G->MaxLinesInRow(5), 1);
}

TEST(RezGridServices, HTMLStrip) {
    struct Case {
        const char* In;
        const char* Want;
    };
    // Line break and rule tags become CR LF in either letter case, and other tags vanish with
    // their text kept. A "<" that is never closed stays, and a ">" ahead of the first "<" leaves
    // the whole text as it was, its later tag included. Entities are not decoded.
    const Case cases[] = {
        {"a<B>b</B><BR>c", "ab\r\nc"},
        {"x<br>y<hr>z", "x\r\ny\r\nz"},
        {"1 < 2 and more", "1 < 2 and more"},
        {"a > b <i>c", "a > b <i>c"},
        {"&amp;<u>x</u>", "&amp;x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HTMLStrip(c.In), c.Want) << c.In;
}

}  // namespace rez_grid_table_test
