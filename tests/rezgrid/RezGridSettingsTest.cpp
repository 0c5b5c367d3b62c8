// The table's settings objects: defaults, copying, and what their setters
// tell the table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Forms.h"
#include "RezGrid.h"

namespace rez_grid_settings_test {

namespace {

// The table has no owner, so the unique_ptr is what frees it.
std::unique_ptr<TRezUzevirOraz> NewGrid() { return std::make_unique<TRezUzevirOraz>(nullptr); }

// A table that records what its settings ask of it.
class WatchedGrid : public TRezUzevirOraz {
public:
    WatchedGrid() : TRezUzevirOraz(nullptr) {}
    // The call is counted and then passed on, so the table still does its normal invalidation.
    void Invalidate() override {
        ++Invalidated;
        TRezUzevirOraz::Invalidate();
    }
    // Unlike Invalidate, the overrides that write to Log do not call the base class. The request
    // is recorded but no drop target is registered and no column is resized.
    void RegisterDropTarget() override { Log += "register;"; }
    void RevokeDropTarget() override { Log += "revoke;"; }
    void SetDropRTF(bool Value) override { Log += Value ? "rtf;" : "no rtf;"; }
    void StretchColumn(int ACol) override { Log += "stretch " + std::to_string(ACol) + ";"; }
    // Gives the tests a way to switch design mode, which changes how the mouse and drag-and-drop
    // settings behave.
    void Designing(bool Value) { SetDesigning(Value); }

    // Calls made while the base constructor runs do not reach this class, as virtual calls there
    // resolve to the base version.
    int Invalidated = 0;
    // Requests are appended in the order they arrive, each closed by a semicolon, so one string
    // comparison checks which calls came, in what order and how often.
    std::string Log;
};

}  // namespace

TEST(RezGridSettings, Defaults) {
    auto G = NewGrid();
    // Got and Want are long long so that flags, enums, sizes and colours fit one table; a flag is
    // compared as 0 or 1.
    struct Case {
        const char* Name;
        long long Got, Want;
    };
    // The getters run while the array is being built, so all values come from the untouched table
    // before the first comparison.
    const Case cases[] = {
        {"CellNode.Color", G->CellNode()->Color(), 12632256},
        {"CellNode.NodeType", G->CellNode()->NodeType(), cnXP},
        {"CellNode.NodeIndent", G->CellNode()->NodeIndent(), 12},
        {"CellNode.TreeColor", G->CellNode()->TreeColor(), 8421504},
        {"MouseActions.AutoSizeColOnDblClick", G->MouseActions()->AutoSizeColOnDblClick(), 1},
        {"MouseActions.WheelAction", G->MouseActions()->WheelAction(), waMoveSelection},
        {"MouseActions.FixedRowsEdit", G->MouseActions()->FixedRowsEdit(), fceNone},
        {"ColumnSize.StretchColumn", G->ColumnSize()->StretchColumn(), -1},
        {"ColumnSize.Location", G->ColumnSize()->Location(), clRegistry},
        {"Navigation.AllowCtrlEnter", G->Navigation()->AllowCtrlEnter(), 1},
        {"Navigation.AllowClipboardRowGrow", G->Navigation()->AllowClipboardRowGrow(), 1},
        {"Navigation.CursorWalkAlwaysEdit", G->Navigation()->CursorWalkAlwaysEdit(), 1},
        {"Navigation.SkipFixedCells", G->Navigation()->SkipFixedCells(), 1},
        {"Navigation.AlwaysEdit", G->Navigation()->AlwaysEdit(), 0},
        {"HTMLSettings.BorderSize", G->HTMLSettings()->BorderSize(), 1},
        {"HTMLSettings.Width", G->HTMLSettings()->Width(), 100},
        {"HTMLSettings.ColWidths", G->HTMLSettings()->ColWidths()->Count(), 0},
        {"PrintSettings.Borders", G->PrintSettings()->Borders(), pbSingle},
        {"PrintSettings.Centered", G->PrintSettings()->Centered(), 1},
        {"PrintSettings.UseDisplayFont", G->PrintSettings()->UseDisplayFont(), 1},
        {"PrintSettings.FitToPage", G->PrintSettings()->FitToPage(), fpNever},
        {"BackGround.Color", G->BackGround()->Color(), clWindow},
        {"BackGround.ColorTo", G->BackGround()->ColorTo(), clBtnFace},
        {"Bands.PrimaryColor", G->Bands()->PrimaryColor(), clInfoBk},
        {"Bands.SecondaryLength", G->Bands()->SecondaryLength(), 1},
        {"SortSettings.AutoSortForGrouping", G->SortSettings()->AutoSortForGrouping(), 1},
        {"SortSettings.IndexColor", G->SortSettings()->IndexColor(), 65535},
        {"SortSettings.Full", G->SortSettings()->Full(), 1},
        {"SortSettings.SortOnVirtualCells", G->SortSettings()->SortOnVirtualCells(), 1},
        {"SortSettings.HeaderColor", G->SortSettings()->HeaderColor(), clNone},
        {"ControlLook.CommentColor", G->ControlLook()->CommentColor(), 255},
        {"ControlLook.CheckSize", G->ControlLook()->CheckSize(), 15},
        {"ControlLook.RadioSize", G->ControlLook()->RadioSize(), 10},
        {"ControlLook.ControlStyle", G->ControlLook()->ControlStyle(), csWinXP},
        {"ControlLook.ProgressBorderColor", G->ControlLook()->ProgressBorderColor(), 8421504},
        {"ControlLook.ProgressMarginX", G->ControlLook()->ProgressMarginX(), 2},
        {"Grouping.HeaderLineColor", G->Grouping()->HeaderLineColor(), 16711680},
        {"Grouping.SummaryLineWidth", G->Grouping()->SummaryLineWidth(), 2},
        {"DragDropSettings.OleAcceptURLs", G->DragDropSettings()->OleAcceptURLs(), 1},
        {"DragDropSettings.OleDropTarget", G->DragDropSettings()->OleDropTarget(), 0},
        {"Balloon.AutoHideDelay", G->Balloon()->AutoHideDelay(), -1},
        {"Balloon.BackgroundColor", G->Balloon()->BackgroundColor(), clNone},
        {"ShowModified.Color", G->ShowModified()->Color(), 65535},
        {"DragScroll.InitialDelay", G->DragScrollOptions()->Delays()->InitialDelay(), 1000},
        {"DragScroll.RepeatDelay", G->DragScrollOptions()->Delays()->RepeatDelay(), 250},
        {"DragScroll.LeftMargin", G->DragScrollOptions()->Margins()->LeftMargin(), 50},
        {"Progress.CompleteFontColor", G->ProgressAppearance()->CompleteFontColor(), 16711680},
        {"Progress.UnCompleteFontColor", G->ProgressAppearance()->UnCompleteFontColor(), clWindowText},
        {"Progress.Level2Color", G->ProgressAppearance()->Level2Color(), 5483007},
        {"Progress.Level3ColorTo", G->ProgressAppearance()->Level3ColorTo(), 13290239},
        {"Progress.Level2Perc", G->ProgressAppearance()->Level2Perc(), 90},
        {"Progress.Steps", G->ProgressAppearance()->Steps(), 11},
        {"Filter.Count", G->Filter()->Count(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Got, c.Want) << c.Name;
    // Strings do not fit the numeric table and are checked one by one.
    EXPECT_EQ(G->PrintSettings()->DateFormat(), "dd/mm/yyyy");
    EXPECT_EQ(G->PrintSettings()->PageNumSep(), "/");
    EXPECT_TRUE(G->PrintSettings()->TitleText().empty());
}

TEST(RezGridSettings, AssignCopiesEveryValueOfTheSameClassOnly) {
    auto A = NewGrid();
    auto B = NewGrid();
    A->PrintSettings()->SetDateFormat("yyyy");
    // Lists and fonts are objects inside the settings, so copying them needs more than copying
    // plain fields.
    A->PrintSettings()->TitleLines()->Add("title");
    A->PrintSettings()->Font()->SetSize(14);
    A->Navigation()->SetAdvanceDirection(adTopBottom);
    A->Navigation()->SetAllowCtrlEnter(false);
    // Margins is an object nested in the drag scroll options; Assign on the outer object has to
    // carry its values along.
    A->DragScrollOptions()->Margins()->SetTopMargin(7);
    A->CellNode()->SetNodeIndent(30);
    TBitmap Glyph(3, 2);
    A->CellNode()->SetExpandGlyph(&Glyph);
    // Asking for the filter of column 2 adds it, so A has one entry to copy.
    A->Filter()->GetColFilter(2)->SetCondition(">5");

    B->PrintSettings()->Assign(A->PrintSettings());
    B->Navigation()->Assign(A->Navigation());
    B->DragScrollOptions()->Assign(A->DragScrollOptions());
    B->CellNode()->Assign(A->CellNode());
    B->Filter()->Assign(A->Filter());
    EXPECT_EQ(B->PrintSettings()->DateFormat(), "yyyy");
    EXPECT_EQ(B->PrintSettings()->TitleLines()->Count(), 1);
    EXPECT_EQ(B->PrintSettings()->Font()->Size(), 14);
    // Equal sizes with different objects: each table keeps a font of its own, so a later edit in A
    // cannot change B.
    EXPECT_NE(B->PrintSettings()->Font(), A->PrintSettings()->Font());
    EXPECT_EQ(B->Navigation()->AdvanceDirection(), adTopBottom);
    EXPECT_FALSE(B->Navigation()->AllowCtrlEnter());
    EXPECT_EQ(B->DragScrollOptions()->Margins()->TopMargin(), 7);
    EXPECT_EQ(B->CellNode()->NodeIndent(), 30);
    EXPECT_EQ(B->CellNode()->ExpandGlyph()->Width(), 3);
    // Asserted first, since Items(0) below needs an entry to exist.
    ASSERT_EQ(B->Filter()->Count(), 1);
    EXPECT_EQ(B->Filter()->Items(0)->Condition(), ">5");

    // Another class is ignored.
    B->Navigation()->Assign(A->Bands());
    // The value copied earlier must survive, so a foreign source neither changes nor resets the
    // settings.
    EXPECT_EQ(B->Navigation()->AdvanceDirection(), adTopBottom);
    // The filter is a list, so a foreign source must also not empty it. Clearing before looking at
    // the class would lose the entry checked next.
    EXPECT_NO_THROW(B->Filter()->Assign(A->Bands()));
    ASSERT_EQ(B->Filter()->Count(), 1);
    EXPECT_EQ(B->Filter()->Items(0)->Condition(), ">5");
    // The same rule holds one level down, for a single filter entry.
    B->Filter()->Items(0)->Assign(A->Bands());
    EXPECT_EQ(B->Filter()->Items(0)->Condition(), ">5");
}

TEST(RezGridSettings, SortRowMustNotExceedTheFixedRows) {
    auto G = NewGrid();
    try {
        // On a new table row 2 is refused while row 1 is accepted further down, which puts the
        // limit between them.
        G->SortSettings()->SetRow(2);
        // FAIL records the failure and returns from the test, so the checks below are not reached
        // when nothing was thrown.
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Sort row should be smaller than number of fixed rows");
    }
    // The check has to come before the store: a refused row leaves the old one in place.
    EXPECT_EQ(G->SortSettings()->Row(), 0);
    G->SortSettings()->SetRow(1);
    EXPECT_EQ(G->SortSettings()->Row(), 1);

    // Both a sort column and an index entry are set up, because Remove has to undo both: the
    // column goes back to -1 and the index list becomes empty.
    G->SortSettings()->SetColumn(3);
    G->SortIndexes()->AddIndex(3, true);
    G->SortSettings()->Remove();
    EXPECT_EQ(G->SortSettings()->Column(), -1);
    EXPECT_EQ(G->SortIndexes()->Count(), 0);
}

TEST(RezGridSettings, ControlLookPassesFixedGradientUnlessNone) {
    auto G = NewGrid();
    G->ControlLook()->SetFixedGradientFrom(clNone);
    // clNone is stored in the settings but not handed on, so the table keeps the white it had.
    EXPECT_EQ(G->LookGradFrom(), clWhite);
    EXPECT_EQ(G->ControlLook()->FixedGradientFrom(), clNone);
    G->ControlLook()->SetFixedGradientFrom(clRed);
    G->ControlLook()->SetFixedGradientMirrorTo(clLime);
    EXPECT_EQ(G->LookGradFrom(), clRed);
    EXPECT_EQ(G->LookGradMirrorTo(), clLime);
    // The hover colour is a separate setting; it must not overwrite the red that the normal
    // gradient passed to the table.
    G->ControlLook()->SetFixedGradientHoverFrom(clBlue);
    EXPECT_EQ(G->LookGradFrom(), clRed);

    // Changing the look sets both pairs, each its own way round.
    G->SetLook(glSoft);
    // The table runs from white to button face while the settings object holds the reverse. The
    // two must therefore be written separately: had the settings' value been passed on last,
    // LookGradFrom would be clBtnFace here.
    EXPECT_EQ(G->LookGradFrom(), clWhite);
    EXPECT_EQ(G->LookGradTo(), clBtnFace);
    // The lime set above is gone, so a change of look also resets the mirror colour and not just
    // the main pair.
    EXPECT_EQ(G->LookGradMirrorTo(), clNone);
    EXPECT_EQ(G->ControlLook()->FixedGradientFrom(), clBtnFace);
    EXPECT_EQ(G->ControlLook()->FixedGradientTo(), clWhite);
}

TEST(RezGridSettings, ColumnFilterIsFoundOrAddedOnce) {
    auto G = NewGrid();
    // No filter for column 3 exists yet, so this call adds one. It comes with the column already
    // filled in and the defaults checked below.
    TFilterData* F = G->Filter()->GetColFilter(3);
    EXPECT_EQ(G->Filter()->Count(), 1);
    EXPECT_EQ(F->Column(), 3);
    EXPECT_TRUE(F->CaseSensitive());
    EXPECT_EQ(F->Data(), fcVirtual);
    // The second request returns the same object. Adding another would give two entries for one
    // column, and a condition set on one would be missing from the other.
    EXPECT_EQ(G->Filter()->GetColFilter(3), F);
    EXPECT_EQ(G->Filter()->Count(), 1);
}

TEST(RezGridSettings, DisjunctSelectModesAreIndependentAtRunTime) {
    auto G = NewGrid();
    G->MouseActions()->SetDisjunctColSelect(true);
    G->MouseActions()->SetDisjunctRowSelect(true);
    // The row mode was set last and still leaves the column mode on. In design mode the same
    // setters clear each other.
    EXPECT_TRUE(G->MouseActions()->DisjunctColSelect());
    EXPECT_TRUE(G->MouseActions()->DisjunctRowSelect());

    // The options are changed in a local set and written back with SetOptions. Editing is switched
    // on first so that its removal below can be seen.
    TGridOptions O = G->Options();
    O << goEditing;
    G->SetOptions(O);
    G->MouseActions()->SetEditOnDblClickOnly(true);
    // Asking for editing on double click only takes goEditing out of the table's options, so this
    // setter reaches beyond its own object.
    EXPECT_FALSE(G->Options().Contains(goEditing));
}

TEST(RezGridSettings, ChangeEventsFire) {
    auto G = NewGrid();
    int Mouse = 0, Nav = 0, Progress = 0, Balloon = 0, Modified = 0;
    G->MouseActions()->OnChange = [&](TObject*) { ++Mouse; };
    G->Navigation()->OnChange = [&](TObject*) { ++Nav; };
    G->Balloon()->OnEnableChange = [&](TObject*) { ++Balloon; };
    G->ShowModified()->OnChange = [&](TObject*) { ++Modified; };
    // This one is not taken from a table; it shows that the object reports changes on its own.
    TGridProgressAppearance P;
    P.OnChange = [&](TObject*) { ++Progress; };

    G->MouseActions()->SetWheelAction(waMoveSelection);   // unchanged: silent
    G->MouseActions()->SetWheelAction(waScroll);
    G->Navigation()->SetAdvanceDirection(adTopBottom);
    // The repeated value must be silent, which is why two calls leave Nav at 1.
    G->Navigation()->SetAdvanceDirection(adTopBottom);
    G->Balloon()->SetEnable(true);
    G->ShowModified()->SetColor(clRed);
    P.SetSteps(20);
    P.SetShowBorder(true);
    EXPECT_EQ(Mouse, 1);
    EXPECT_EQ(Nav, 1);
    EXPECT_EQ(Balloon, 1);
    EXPECT_EQ(Modified, 1);
    // Two setters, Steps and ShowBorder, each with a new value, give two notifications.
    EXPECT_EQ(Progress, 2);
    EXPECT_EQ(P.Steps(), 20);
}

TEST(RezGridSettings, LookChangesRepaintTheTable) {
    struct Case {
        const char* Name;
        std::function<void(TRezUzevirOraz&)> Set;
        bool Repaints;
    };
    // The rows marked same pass the default again; clGray, for instance, is 8421504, the tree
    // colour in the defaults test. CellNode.Color, Bands.Print and HoverFrom do change a value and
    // still must not repaint.
    const Case cases[] = {
        {"CellNode.NodeType same", [](TRezUzevirOraz& G) { G.CellNode()->SetNodeType(cnXP); }, false},
        {"CellNode.NodeType", [](TRezUzevirOraz& G) { G.CellNode()->SetNodeType(cnFlat); }, true},
        {"CellNode.NodeIndent same", [](TRezUzevirOraz& G) { G.CellNode()->SetNodeIndent(12); }, false},
        {"CellNode.NodeIndent", [](TRezUzevirOraz& G) { G.CellNode()->SetNodeIndent(20); }, true},
        {"CellNode.ShowTree", [](TRezUzevirOraz& G) { G.CellNode()->SetShowTree(false); }, true},
        {"CellNode.ShowTreeFull", [](TRezUzevirOraz& G) { G.CellNode()->SetShowTreeFull(false); }, true},
        {"CellNode.TreeColor same", [](TRezUzevirOraz& G) { G.CellNode()->SetTreeColor(clGray); }, false},
        {"CellNode.TreeColor", [](TRezUzevirOraz& G) { G.CellNode()->SetTreeColor(clRed); }, true},
        {"CellNode.Color", [](TRezUzevirOraz& G) { G.CellNode()->SetColor(clRed); }, false},
        {"MouseActions.HotmailRowSelect", [](TRezUzevirOraz& G) { G.MouseActions()->SetHotmailRowSelect(true); }, true},
        {"BackGround.Top", [](TRezUzevirOraz& G) { G.BackGround()->SetTop(3); }, true},
        {"BackGround.Display", [](TRezUzevirOraz& G) { G.BackGround()->SetDisplay(bdGradientVert); }, true},
        {"BackGround.ColorTo", [](TRezUzevirOraz& G) { G.BackGround()->SetColorTo(clRed); }, true},
        {"Bands.Active", [](TRezUzevirOraz& G) { G.Bands()->SetActive(true); }, true},
        {"Bands.SecondaryLength", [](TRezUzevirOraz& G) { G.Bands()->SetSecondaryLength(2); }, true},
        {"Bands.Print", [](TRezUzevirOraz& G) { G.Bands()->SetPrint(true); }, false},
        {"SortSettings.Show same", [](TRezUzevirOraz& G) { G.SortSettings()->SetShow(false); }, false},
        {"SortSettings.Show", [](TRezUzevirOraz& G) { G.SortSettings()->SetShow(true); }, true},
        {"ControlLook.CheckSize", [](TRezUzevirOraz& G) { G.ControlLook()->SetCheckSize(20); }, true},
        {"ControlLook.ProgressXP", [](TRezUzevirOraz& G) { G.ControlLook()->SetProgressXP(true); }, true},
        {"ControlLook.HoverFrom", [](TRezUzevirOraz& G) { G.ControlLook()->SetFixedGradientHoverFrom(clRed); }, false},
    };
    for (const Case& c : cases) {
        // A new table for each row, so that a value set by one row is not taken as the old value
        // by the next, as with NodeType and NodeIndent.
        WatchedGrid G;
        // Cleared so that only what the setter causes is counted.
        G.Invalidated = 0;
        c.Set(G);
        // Only whether a repaint was asked for matters; a setter may invalidate more than once.
        EXPECT_EQ(G.Invalidated > 0, c.Repaints) << c.Name;
    }
}

TEST(RezGridSettings, DropTargetAndStretchReachTheTableAtRunTime) {
    WatchedGrid G;
    // Switching the target on and then off must give a register followed by a revoke, and the RTF
    // flag is passed on after them.
    G.DragDropSettings()->SetOleDropTarget(true);
    G.DragDropSettings()->SetOleDropTarget(false);
    G.DragDropSettings()->SetOleDropRTF(true);
    EXPECT_EQ(G.Log, "register;revoke;rtf;");

    // Stretching waits for a parent to measure against.
    G.Log.clear();
    G.ColumnSize()->SetStretch(true);
    // With no parent there is no width to fill, so the request must not reach StretchColumn.
    EXPECT_EQ(G.Log, "");
    TForm Form(nullptr);
    G.SetParent(&Form);
    // The column is chosen before stretching is requested again. The two calls together must log
    // one stretch, for column 2 rather than the default -1.
    G.ColumnSize()->SetStretchColumn(2);
    G.ColumnSize()->SetStretch(true);
    EXPECT_EQ(G.Log, "stretch 2;");
    // Form is declared after G and so is destroyed first. A parent frees its child controls, and G
    // lives on the stack, so it has to be taken out before the form goes.
    G.SetParent(nullptr);
}

TEST(RezGridSettings, DesignTimeKeepsOneDisjunctModeAndOnlyTheDropFlag) {
    WatchedGrid G;
    // Design mode must be on before the setters run, as they act on it at the moment of the call.
    G.Designing(true);
    TMouseActions* M = G.MouseActions();
    M->SetDisjunctRowSelect(true);
    // Switching the column mode on clears the row mode set just before; the last one switched on
    // wins.
    M->SetDisjunctColSelect(true);
    EXPECT_FALSE(M->DisjunctRowSelect());
    EXPECT_TRUE(M->DisjunctColSelect());
    // The column mode is now the one that gets cleared, so here too one mode is left.
    M->SetDisjunctCellSelect(true);
    EXPECT_FALSE(M->DisjunctRowSelect());
    EXPECT_FALSE(M->DisjunctColSelect());
    EXPECT_TRUE(M->DisjunctCellSelect());
    M->SetDisjunctCellSelect(false);  // switching off clears nothing else
    M->SetDisjunctRowSelect(true);
    M->SetDisjunctRowSelect(false);
    // Switching the row mode off does not bring the cell mode back, so all modes may be off
    // together.
    EXPECT_FALSE(M->DisjunctCellSelect());

    G.DragDropSettings()->SetOleDropTarget(true);
    EXPECT_TRUE(G.DragDropSettings()->OleDropTarget());
    // The flag is stored, but the register request seen at run time must not be sent while
    // designing.
    EXPECT_EQ(G.Log, "");
}

TEST(RezGridSettings, PrintFontsAreCopiedAndANullFontIsRefused) {
    auto G = NewGrid();
    TFont F;
    F.SetSize(17);
    G->PrintSettings()->SetHeaderFont(&F);
    // The source is changed after the call. The header font staying at 17 shows that the size was
    // copied and not read through the pointer.
    F.SetSize(9);
    EXPECT_EQ(G->PrintSettings()->HeaderFont()->Size(), 17);
    EXPECT_NE(G->PrintSettings()->HeaderFont(), &F);
    // A null font is reported with an exception instead of being ignored, unlike a source of the
    // wrong class in Assign.
    EXPECT_THROW(G->PrintSettings()->SetFont(nullptr), EConvertError);
    EXPECT_THROW(G->PrintSettings()->SetFooterFont(nullptr), EConvertError);
    // The failed calls on the other two fonts leave the header font as it was.
    EXPECT_EQ(G->PrintSettings()->HeaderFont()->Size(), 17);
}

}  // namespace rez_grid_settings_test
