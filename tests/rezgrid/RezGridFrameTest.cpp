// Pixels outside the cells (background strips, the flat frame over the
// border, XOR sizing lines) and the table's answers to window messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DisplayFixture.h"
#include "Forms.h"
#include "Graphics.h"
#include "Menus.h"
#include "PictureContainer.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace rez_grid_frame_test {

namespace {

// Opens protected members to the tests and replaces three virtual methods with recorders. No
// editor is opened, no theme adapted and no validation started; the tests see only that the table
// asked for it.
class TProbeGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    using TRezUzevirOraz::DoEnter;
    using TRezUzevirOraz::DrawSizingLine;
    using TRezUzevirOraz::DrawSizingLineR;
    using TRezUzevirOraz::FCellSelectMode;
    using TRezUzevirOraz::FColSizeZone;
    using TRezUzevirOraz::FEditStartChar;
    using TRezUzevirOraz::FIsThemed;
    using TRezUzevirOraz::FMouseCursorKind;
    using TRezUzevirOraz::FRowSizeDown;
    using TRezUzevirOraz::FSkipEnter;
    using TRezUzevirOraz::FSkipExit;
    using TRezUzevirOraz::Notification;
    // Each point holds a column in X and a row in Y, in the order of the calls.
    std::vector<TPoint> Validated;
    int Editors = 0;
    int ThemeAdapts = 0;
    void ThemeAdapt() override { ++ThemeAdapts; }

protected:
    void InitValidate(int ACol, int ARow) override { Validated.push_back(TPoint(ACol, ARow)); }
    void ShowEditor() override { ++Editors; }
};

// The window with its border: the host's border is lime until the table paints over it.
class TFramePeer : public TRecordingWindowPeer {
public:
    using TRecordingWindowPeer::TRecordingWindowPeer;
    // The bitmap is made on the first request, with the size the control has then, and kept from
    // there on. Lime is a colour the frame does not use, so a pixel that is still lime was not
    // painted.
    TCanvas* WindowCanvas() override {
        if (!Frame) Frame = std::make_unique<TBitmapCanvas>(FControl->Width(), FControl->Height(), clLime);
        return Frame.get();
    }
    std::unique_ptr<TBitmapCanvas> Frame;
};

// Row by row from the top, so the pixel at (x, y) stands at index y * width + x. The background
// test reads its snapshots with that formula.
std::vector<TColor> PixelsOf(const TCanvas& C) {
    std::vector<TColor> P;
    const TSize S = C.Size();
    for (int y = 0; y < S.cy; ++y)
        for (int x = 0; x < S.cx; ++x) P.push_back(C.Pixels(x, y));
    return P;
}

// The table paints into a bitmap; its window has a border to paint on.
class Frame : public TShownTable<TProbeGrid, TFramePeer> {
protected:
    // The border style comes before the client size is read, because the border takes its share of
    // the window and the bitmap has to match what is left. The form gets an unusual colour so that
    // it can be recognised in the outer ring of the frame.
    void SetUp() override {
        TShownTable::SetUp();
        Form->SetColor(TColor(0x336699));
        G->SetBorderStyle(bsSingle);
        Window();
        auto C = std::make_unique<TBitmapCanvas>(G->ClientWidth(), G->ClientHeight());
        Surface = C.get();
        G->SetCanvas(std::move(C));
    }
    // Asking for the canvas first makes sure the bitmap exists, even when nothing has been painted
    // on the border yet.
    TBitmapCanvas* Border() {
        Window()->WindowCanvas();
        return Window()->Frame.get();
    }
    // Returns a copy of the whole surface, which later paintings do not touch, so two states can
    // be compared.
    std::vector<TColor> Paint() {
        G->Perform(WM_PAINT);
        return PixelsOf(*Surface);
    }

    TBitmapCanvas* Surface = nullptr;
};

}  // namespace

// ---- Background ----------------------------------------------------------------------------

TEST_F(Frame, GradientBackgroundPaintsOnlyTheStripsBesideTheCells) {
    // Normal cells with a colour of their own keep it; without one they
    // would show their slice of the gradient.
    for (int c = G->FixedCols(); c < G->ColCount(); ++c)
        for (int r = G->FixedRows(); r < G->RowCount(); ++r) G->SetColors(c, r, clWindow);
    // No second colour for the first snapshot, so it can serve as the plain reference for the
    // gradient.
    G->BackGround()->SetColorTo(clNone);
    const std::vector<TColor> Plain = Paint();
    G->BackGround()->SetColor(clRed);
    G->BackGround()->SetColorTo(clBlue);
    G->BackGround()->SetDisplay(bdGradientHorz);
    const std::vector<TColor> Painted = Paint();
    const int W = Surface->Size().cx;
    // The bottom right cell. Its Right and Bottom bound the area of the cells, in which both
    // snapshots must agree pixel for pixel.
    const TRect Last = G->CellRect(4, 7);
    for (int y = 0; y < Last.Bottom; ++y)
        for (int x = 0; x < Last.Right; ++x)
            ASSERT_EQ(Painted[std::size_t(y * W + x)], Plain[std::size_t(y * W + x)]) << x << "," << y;
    // Right of the last column the gradient runs from red at the left edge towards blue.
    const TColor Right = Surface->Pixels(W - 2, 10);
    EXPECT_NE(Right, Plain[std::size_t(10 * W + W - 2)]);
    // Two pixels from the right edge the gradient has more blue than red. The sample below the
    // cells is taken at x = 3, near the start, where red still prevails.
    EXPECT_GT(GetBValue(Right), GetRValue(Right));
    const TColor Below = Surface->Pixels(3, Last.Bottom + 10);
    EXPECT_GT(GetRValue(Below), GetBValue(Below));
}

// The search bar takes the bottom 32 pixels: the gradient ends above it and
// leaves them alone.
TEST_F(Frame, TheBackgroundLeavesRoomForTheSearchBar) {
    G->BackGround()->SetColor(clRed);
    G->BackGround()->SetColorTo(clBlue);
    G->BackGround()->SetDisplay(bdGradientVert);
    const int W = Surface->Size().cx, H = Surface->Size().cy;
    const int X = W - 3;   // right of the last column
    // The sampled column must lie outside the cells, otherwise it would show cell colours and not
    // the background.
    ASSERT_GT(X, G->CellRect(4, 0).Right + 1);
    Paint();
    // Run without the bar first, to show that blue reaches the last pixel row and that the bar is
    // what shortens the gradient later.
    EXPECT_GT(GetBValue(Surface->Pixels(X, H - 1)), 240) << "without the bar the gradient runs to the bottom";
    G->SearchFooter()->SetVisible(true);
    Paint();
    // The bar covers the rows from H - 32 to H - 1, which makes H - 33 the last row above it. The
    // end colour must already be reached there, so the gradient is fitted to the smaller height
    // and not cut off.
    const TColor End = Surface->Pixels(X, H - 33);
    EXPECT_GT(GetBValue(End), 240) << "the gradient ends above the bar";
    EXPECT_LT(GetRValue(End), 15);
    // Below it the table's own colour; the gradient's last band reaches one
    // pixel past its rectangle.
    for (int y = H - 31; y < H; ++y) ASSERT_EQ(ColorToRGB(Surface->Pixels(X, y)), ColorToRGB(G->Color())) << y;
}

TEST_F(Frame, TiledWallpaperStartsAtTheFirstNormalCellPlusTheTextOffset) {
    // One red pixel in the corner of a green tile marks where each copy begins, so the origin and
    // the spacing can be read from single pixels.
    TBitmap Tile(7, 7);
    Tile.Canvas()->Brush()->SetColor(clGreen);
    Tile.Canvas()->FillRect(TRect(0, 0, 7, 7));
    Tile.Canvas()->SetPixels(0, 0, clRed);
    G->BackGround()->SetBitmap(&Tile);
    Paint();
    const TRect First = G->CellRect(1, 1);
    const int OX = First.Left + 2, OY = First.Top + 2;
    // Whole multiples of the tile size, 280 to the right and 35 down, lead from the first tile to
    // another corner. If the origin were off by one pixel, the red dot would not be hit.
    const int X = OX + 7 * 40, Y = OY + 7 * 5;   // a tile corner right of the cells
    ASSERT_GT(X, G->CellRect(4, 1).Right + 1);
    EXPECT_EQ(Surface->Pixels(X, Y), clRed);
    EXPECT_EQ(Surface->Pixels(X + 1, Y), clGreen);
    EXPECT_EQ(Surface->Pixels(X, Y + 1), clGreen);
    // One tile further up and to the left must show a corner again, which confirms the spacing of
    // 7 in both directions.
    EXPECT_EQ(Surface->Pixels(X - 7, Y - 7), clRed);
}

// ---- Frame over the border -----------------------------------------------------------------

TEST_F(Frame, ThemedModernLookDrawsTheFlatFrameOverTheBorder) {
    struct Case {
        const char* Name;
        TGridLook Look;
        bool Flat, Themed, Locked;
        // Inner is expected one pixel in from the edge and Outer on the edge itself. Lime in both
        // means that the table left the border to the host.
        TColor Inner, Outer;
    };
    const TColor Form = ColorToRGB(TColor(0x336699));
    const std::vector<Case> Cases = {
        {"themed xp", glXP, false, true, false, TColor(0xB99D7F), Form},
        {"unthemed soft", glSoft, false, false, false, TColor(0x808080), Form},
        {"flat", glXP, true, true, false, clLime, clLime},
        {"classic", glClassic, false, true, false, clLime, clLime},
        {"locked", glXP, false, true, true, clLime, clLime},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        G->SetLook(C.Look);
        G->SetFlat(C.Flat);
        // Set directly, so that a case does not depend on the theme of the desktop the test runs
        // on.
        G->FIsThemed = C.Themed;
        TBitmapCanvas* B = Border();
        B->Brush()->SetColor(clLime);
        // The bitmap is shared by the cases, so the frame of the previous one has to be wiped
        // before the next is drawn.
        B->FillRect(TRect(0, 0, 400, 300));
        if (C.Locked) G->BeginUpdate();
        G->Perform(WM_NCPAINT);
        if (C.Locked) {
            // While updates are locked not one pixel of the window may change, so the whole bitmap
            // is compared and not just the sample points.
            EXPECT_EQ(PixelsOf(*B), std::vector<TColor>(400 * 300, clLime));
            // The lock has to be lifted by hand before leaving the pass, since the same table goes
            // through all cases.
            G->ResetUpdate();
            continue;
        }
        EXPECT_EQ(B->Pixels(1, 150), C.Inner);
        EXPECT_EQ(B->Pixels(200, 1), C.Inner);
        EXPECT_EQ(B->Pixels(398, 150), C.Inner);
        EXPECT_EQ(B->Pixels(200, 298), C.Inner);
        EXPECT_EQ(B->Pixels(0, 150), C.Outer);
        EXPECT_EQ(B->Pixels(399, 150), C.Outer);
        EXPECT_EQ(B->Pixels(200, 299), C.Outer);
        // A pixel in the middle must stay lime: the message paints the ring and nothing inside it.
        EXPECT_EQ(B->Pixels(200, 150), clLime);
    }
}

// ---- Sizing lines --------------------------------------------------------------------------

TEST_F(Frame, SizingLineDrawnTwiceLeavesTheBufferAsItWas) {
    const std::vector<TColor> Before = Paint();
    G->DrawSizingLine(120);
    // Without this check a line that was never drawn would pass the comparison after the second
    // call as well.
    EXPECT_NE(PixelsOf(*Surface), Before);
    G->DrawSizingLine(120);
    EXPECT_EQ(PixelsOf(*Surface), Before);
    G->DrawSizingLineR(47);
    G->DrawSizingLineR(47);
    EXPECT_EQ(PixelsOf(*Surface), Before);
}

TEST_F(Frame, SizingLineReachesTheLastRowAndGivesThePenBack) {
    auto C = std::make_unique<TRecordingCanvas>(400, 300);
    TRecordingCanvas* Log = C.get();
    // The recording canvas takes the place of the fixture's bitmap, so this test reads the log and
    // leaves Surface alone.
    G->SetCanvas(std::move(C));
    // A colour and width that the table would hardly pick by itself, so a pen that is not restored
    // shows up in the checks at the end.
    Log->Pen()->SetColor(clRed);
    Log->Pen()->SetWidth(3);
    struct Case { int Rows; int Bottom; };
    // A Bottom of 0 stands for the bottom edge of the last row, worked out once the row count is
    // set. With 8 rows the line is expected to run to 300, the canvas height.
    for (const Case& K : {Case{8, 300}, Case{40, 0}}) {
        G->SetRowCount(K.Rows);
        const int Want = K.Bottom ? K.Bottom : G->CellRect(0, K.Rows - 1).Bottom;
        ASSERT_GT(Want, 0);
        // Changing the row count may draw too, so the log is emptied right before the call under
        // test.
        Log->ClearLog();
        G->DrawSizingLine(120);
        const auto Lines = Log->LogOf("LineTo");
        ASSERT_EQ(Lines.size(), 1u);
        // The search is limited to position 0, which makes it a test for the beginning of the
        // entry, here "LineTo(120,300)" in the first case. Whatever the log appends after that is
        // ignored.
        EXPECT_EQ(Lines[0].rfind("LineTo(120," + std::to_string(std::max(300, Want)) + ")", 0), 0u) << Lines[0];
    }
    EXPECT_EQ(Log->Pen()->Color(), clRed);
    EXPECT_EQ(Log->Pen()->Width(), 3);
    EXPECT_EQ(Log->Pen()->Mode(), pmCopy);
    EXPECT_EQ(Log->Pen()->Style(), psSolid);
}

// ---- Messages ------------------------------------------------------------------------------

TEST_F(Frame, CursorKindsTakeTheProgramsCursors) {
    // The four inputs are set anew for each case because they stay on the table between the
    // passes. Kinds 3 and 5 share a cursor, and in the last case the row being sized wins over the
    // column zone.
    struct Case { unsigned char Kind; bool CellSelect, ColZone, RowDown; TCursor Want; };
    const std::vector<Case> Cases = {
        {1, false, false, false, 8011}, {2, false, false, false, 8010}, {3, false, false, false, 8012},
        {5, false, false, false, 8012}, {0, true, false, false, 8014},
        {1, false, true, false, crHSplit},   // sizing wins over the selection cursor
        {0, false, true, true, crVSplit},
    };
    for (const Case& C : Cases) {
        G->FMouseCursorKind = C.Kind;
        G->FCellSelectMode = C.CellSelect;
        G->FColSizeZone = C.ColZone;
        G->FRowSizeDown = C.RowDown;
        // Back to the default, so that the cursor found afterwards comes from this message and not
        // from the case before.
        SetMouseCursor(crDefault);
        G->Perform(WM_SETCURSOR);
        // The cast prints the kind as a number; an unsigned char would be written as a character.
        EXPECT_EQ(MouseCursor(), C.Want) << int(C.Kind);
    }
}

TEST_F(Frame, FocusSkipFlagsAndEntering) {
    // With the skip flag up the message is answered with 1. The flag for entering works
    // separately: it keeps DoEnter from starting a validation.
    G->FSkipExit = true;
    EXPECT_EQ(G->Perform(WM_KILLFOCUS), 1);
    G->FSkipExit = false;
    G->FSkipEnter = true;
    G->DoEnter();
    EXPECT_TRUE(G->Validated.empty());
    G->FSkipEnter = false;
    G->SetCol(2);
    G->SetRow(3);
    G->Validated.clear();   // moving the current cell clicks, which starts a validation too
    G->DoEnter();
    ASSERT_EQ(G->Validated.size(), 1u);
    // Entering validates the current cell, given as column and then row.
    EXPECT_EQ(G->Validated[0], TPoint(2, 3));
}

TEST_F(Frame, DialogCodeWantsCharactersUnlessEditingTakesThem) {
    // Row selection: the class library wants arrows only.
    G->SetOptions(G->Options() << goRowSelect);
    EXPECT_NE(G->Perform(WM_GETDLGCODE) & DLGC_WANTCHARS, 0);
    // Options add up: row selection is still on here, and editing alone changes the answer. The
    // search for sorted columns then asks for the characters again although editing stays on.
    G->SetOptions(G->Options() << goEditing);
    EXPECT_EQ(G->Perform(WM_GETDLGCODE) & DLGC_WANTCHARS, 0);
    G->Navigation()->SetAutoGotoWhenSorted(true);
    EXPECT_NE(G->Perform(WM_GETDLGCODE) & DLGC_WANTCHARS, 0);
    EXPECT_EQ(G->Perform(CM_DIALOGCHAR, 'A'), 0);
}

TEST_F(Frame, TypedCharacters) {
    std::vector<wchar_t> Pressed;
    G->OnKeyPress = [&](TObject*, wchar_t& K) { Pressed.push_back(K); };
    G->SetOptions(G->Options() << goEditing);
    G->Navigation()->SetAllowClipboardShortCuts(true);

    // The paste shortcut is the table's: no key press, no editor.
    SetKeyPressed(VK_CONTROL, true);
    // Character 22 is what Ctrl+V produces, V being the 22nd letter. The key state is set beside
    // it, because the message itself does not say that Ctrl is held.
    G->Perform(WM_CHAR, 22);
    SetKeyPressed(VK_CONTROL, false);
    EXPECT_TRUE(Pressed.empty());
    EXPECT_EQ(G->Editors, 0);

    // The keypad's '.' types the locale's separator.
    const char Old = FormatSettings().DecimalSeparator;
    // The settings are shared by the whole program, so the old separator is put back before the
    // results are checked.
    FormatSettings().DecimalSeparator = ',';
    G->SetExcelStyleDecimalSeparator(true);
    // The two messages differ only in the keypad flag. With it the point becomes the comma,
    // without it the point is kept, so the handler sees ',' and then '.', and each of them opens
    // the editor.
    G->Perform(WM_CHAR, '.', 1 | KeypadKeyFlag);
    G->Perform(WM_CHAR, '.', 1);
    FormatSettings().DecimalSeparator = Old;
    EXPECT_EQ(Pressed, (std::vector<wchar_t>{L',', L'.'}));
    EXPECT_EQ(G->Editors, 2);

    // A handler that clears the key opens nothing.
    Pressed.clear();
    // The count and the start character are left over from the keys above and are cleared, so that
    // a zero below means this key did nothing.
    G->Editors = 0;
    G->FEditStartChar = 0;
    G->OnKeyPress = [&](TObject*, wchar_t& K) { K = 0; };
    G->Perform(WM_CHAR, 'x');
    EXPECT_EQ(G->Editors, 0);
    EXPECT_EQ(G->FEditStartChar, 0);
}

// Three check boxes side by side make a double handling visible: an Enter passed on a second time
// would move from column 3 to column 4 and raise the key event again.
TEST_F(Frame, EnterOnACheckBoxWithAdvanceIsHandledOnce) {
    int Pressed = 0;
    G->OnKeyPress = [&](TObject*, wchar_t&) { ++Pressed; };
    G->SetOptions(G->Options() << goEditing);
    G->Navigation()->SetAdvanceOnEnter(true);
    G->SetCol(2);
    G->SetRow(2);
    G->AddCheckBox(2, 2, false, false);
    G->AddCheckBox(3, 2, false, false);
    G->AddCheckBox(4, 2, false, false);
    G->Perform(WM_CHAR, 13);
    // One advance, onto the next check box, which hears the key.
    EXPECT_EQ(G->Col(), 3);
    EXPECT_EQ(Pressed, 1);
}

TEST_F(Frame, RangeSelectAndEditPressesInsideTheCellCorner) {
    std::vector<TPoint> Downs;
    // Records the simulated presses. The table makes one itself when a character is typed, two
    // pixels inside the top left corner of the current cell.
    G->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) { Downs.push_back(TPoint(X, Y)); };
    G->MouseActions()->SetRangeSelectAndEdit(true);
    G->SetCol(3);
    G->SetRow(4);
    // A single character has to lead to three results: a mouse press in the cell, the editing
    // option switched on, and the character kept as the start of the edit.
    G->Perform(WM_CHAR, 'k');
    const TRect R = G->CellRect(3, 4);
    ASSERT_FALSE(Downs.empty());
    EXPECT_EQ(Downs[0], TPoint(R.Left + 2, R.Top + 2));
    EXPECT_TRUE(G->Options().Contains(goEditing));
    EXPECT_EQ(G->FEditStartChar, 'k');
}

TEST_F(Frame, ThemeChangeAdaptsOnlyWhenAsked) {
    G->Perform(WM_THEMECHANGED);
    EXPECT_EQ(G->ThemeAdapts, 0);
    G->SetAutoThemeAdapt(true);
    // Switching the setting on may adapt the table by itself, so the count is taken here and only
    // the increase caused by the message is checked.
    const int AtSetting = G->ThemeAdapts;
    G->Perform(WM_THEMECHANGED);
    EXPECT_EQ(G->ThemeAdapts, AtSetting + 1);
    G->SetAutoThemeAdapt(false);
    G->Perform(WM_THEMECHANGED);
    // With the setting off again the message must leave the count where it was.
    EXPECT_EQ(G->ThemeAdapts, AtSetting + 1);
}

// The in-place editors draw their buttons themed exactly when the table
// does: the flag the window settles is handed to each of them.
TEST_F(Frame, TheEditorsTakeTheTablesThemeFlag) {
    // Checked first because the comparison below expects themed editors, which says something
    // about the hand-over only if the table itself is themed.
    ASSERT_TRUE(G->FIsThemed) << "a themed desktop";
    const std::pair<const char*, bool> Editors[] = {
        {"combo", G->GridCombo()->IsWinXP()},
        {"wide combo", G->GridUniCombo()->IsWinXP()},
        {"spin", G->GridSpin()->IsWinXP()},
        {"edit button", G->GridEditBtn()->IsWinXP()},
        {"unit edit button", G->GridUnitEditBtn()->IsWinXP()},
        {"wide edit button", G->GridUniEditBtn()->IsWinXP()},
        {"markup combo", G->ControlCombo()->IsWinXP()},
    };
    for (const auto& [Name, Themed] : Editors) EXPECT_TRUE(Themed) << Name;
}

TEST_F(Frame, RemovedImageListIsForgotten) {
    auto* Images = new TImageList(Form.get());
    G->SetGridImages(Images);
    // The notification is sent by hand while the image list still exists. The form owns the list
    // and frees it later, so the table must have dropped its pointer by then.
    G->Notification(Images, opRemove);
    EXPECT_EQ(G->GridImages(), nullptr);
}

TEST(RezGridLinks, FreedBorrowedComponentsAreForgotten) {
    // Owned by another form: only the free notification tells the table.
    auto Other = std::make_unique<TForm>(nullptr);
    // Created after the other form and owning the table. The borrowed components belong to the
    // first form, so the two lifetimes can be ended in either order.
    auto Form = std::make_unique<TForm>(nullptr);
    auto* G = new TRezUzevirOraz(Form.get());
    auto* Images = new TImageList(Other.get());
    auto* Pictures = new TPictureContainer(Other.get());
    auto* Menu = new TPopupMenu(Other.get());
    G->SetGridImages(Images);
    G->SetPictureContainer(Pictures);
    G->SetFixedDropDownMenu(Menu);
    // The components go one at a time, and after each one the remaining links are checked. A
    // notification must clear the link to the component that is going and leave the others.
    delete Pictures;
    EXPECT_EQ(G->PictureContainer(), nullptr);
    EXPECT_EQ(G->GridImages(), Images);
    EXPECT_EQ(G->FixedDropDownMenu(), Menu);
    delete Menu;
    EXPECT_EQ(G->FixedDropDownMenu(), nullptr);
    EXPECT_EQ(G->GridImages(), Images);
    delete Images;
    EXPECT_EQ(G->GridImages(), nullptr);

    // A replaced menu no longer reaches the table, and a table freed first is
    // not called when its old components go.
    auto* First = new TPopupMenu(Other.get());
    auto* Second = new TPopupMenu(Other.get());
    G->SetFixedDropDownMenu(First);
    G->SetFixedDropDownMenu(Second);
    // The link already points to the second menu, so freeing the first must not clear it.
    delete First;
    EXPECT_EQ(G->FixedDropDownMenu(), Second);
    // The table goes with its form first. The second menu is then freed by its own owner, when
    // there is no table left to notify.
    Form.reset();
    Other.reset();
}

namespace {

// Replaces the text access of the Unicode edit button with a plain string, so the click can be
// tested without an open editor. Reading gives Text, and each write is counted.
class TUniEditGrid : public TRezUzevirOraz {
public:
    using TRezUzevirOraz::TRezUzevirOraz;
    std::u16string Text = u"元の値";
    int Sets = 0;

protected:
    std::u16string GetUniEditBtnText() override { return Text; }
    void SetUniEditBtnText(const std::u16string& Value) override {
        Text = Value;
        ++Sets;
    }
};

}  // namespace

TEST(RezGridLinks, EllipsisOfTheUnicodeEditorHandsItsTextToTheOwner) {
    auto Form = std::make_unique<TForm>(nullptr);
    auto* G = new TUniEditGrid(Form.get());
    G->SetColCount(6);
    G->SetRowCount(6);
    G->SetCol(3);
    G->SetRow(4);
    G->WideEllipsClick(G);
    EXPECT_EQ(G->Sets, 0);   // nobody listens

    // A null Answer stands for a handler that looks at the text and leaves it alone. No write may
    // follow then, while a changed text is written back exactly once.
    struct Case { const char16_t* Answer; int Sets; const char16_t* Shown; };
    for (const Case& C : {Case{nullptr, 0, u"元の値"}, Case{u"新しい値", 1, u"新しい値"}}) {
        G->Text = u"元の値";
        G->Sets = 0;
        // Values that no cell has, so a handler that is never called is noticed.
        int Col = -1, Row = -1;
        std::u16string Seen;
        G->OnWideEllipsClick = [&](TObject* Sender, int ACol, int ARow, std::u16string& S) {
            EXPECT_EQ(Sender, G);
            Col = ACol;
            Row = ARow;
            Seen = S;
            // The text is passed by reference, and assigning to it is how the owner gives its
            // answer.
            if (C.Answer) S = C.Answer;
        };
        G->WideEllipsClick(G);
        EXPECT_EQ(Col, 3);
        EXPECT_EQ(Row, 4);
        EXPECT_EQ(Seen, u"元の値");
        EXPECT_EQ(G->Sets, C.Sets);
        EXPECT_EQ(G->Text, C.Shown);
    }
}

namespace {

// An owner in design state. A table created under it takes the design-time path, in which no arrow
// windows are made.
struct TDesigner : TComponent {
    TDesigner() : TComponent(nullptr) { SetDesigning(true); }
};

// Collects the direct components of one type in the order the owner lists them. The check of the
// arrow directions relies on that order.
template <class T>
std::vector<T*> Owned(TComponent* Owner) {
    std::vector<T*> Found;
    for (int i = 0; i < Owner->ComponentCount(); ++i)
        if (auto* C = dynamic_cast<T*>(Owner->Components(i))) Found.push_back(C);
    return Found;
}

}  // namespace

TEST(RezGridLinks, MoveArrowsTakeOneColourAndTheFooterPanelWaitsHidden) {
    auto Form = std::make_unique<TForm>(nullptr);
    auto* G = new TRezUzevirOraz(Form.get());
    const std::vector<TArrowWindow*> Arrows = Owned<TArrowWindow>(G);
    ASSERT_EQ(Arrows.size(), 4u);
    // The position in the list must equal the numeric value of the direction, 0 to 3, so the
    // arrows have to be created in the order of the enumeration.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Arrows[std::size_t(i)]->Direction(), TArrowDirection(i));
    EXPECT_EQ(G->GetArrowColor(), clLime);
    G->SetArrowColor(clRed);
    EXPECT_EQ(G->GetArrowColor(), clRed);
    // The setter has to reach all four windows; the getter alone would not show that one was
    // missed.
    for (TArrowWindow* A : Arrows) EXPECT_EQ(A->Color(), clRed);

    const std::vector<TFooterPanel*> Panels = Owned<TFooterPanel>(G);
    ASSERT_EQ(Panels.size(), 1u);
    TFooterPanel* P = Panels[0];
    EXPECT_EQ(P->Grid(), G);
    EXPECT_FALSE(P->Visible());
    EXPECT_EQ(P->Height(), 0);
    EXPECT_EQ(P->Align(), alBottom);
    // The table's footer canvas is the panel's own, so drawing through either ends on the same
    // surface.
    EXPECT_EQ(G->GetFooterCanvas(), P->Canvas());
    // The window of the table takes the panel in; shown with the footer.
    G->FloatingFooter()->SetVisible(true);
    G->SetParent(Form.get());
    G->HandleNeeded();
    EXPECT_EQ(P->Parent(), G);
    EXPECT_TRUE(P->Visible());
    // A stretch of the columns docks a moved panel at the bottom edge again.
    P->SetAlign(alNone);
    // Undocked and moved to the top with a height of 20. Stretching must restore the alignment and
    // keep the height, which puts the top at the client height less 20.
    P->SetBounds(0, 0, 50, 20);
    G->ColumnSize()->SetStretch(true);
    G->StretchColumn(-1);
    EXPECT_EQ(P->Align(), alBottom);
    EXPECT_EQ(P->Top(), G->ClientHeight() - 20);

    // A table being designed has no arrows to colour.
    TDesigner Designer;
    auto* D = new TRezUzevirOraz(&Designer);
    EXPECT_TRUE(Owned<TArrowWindow>(D).empty());
    D->SetArrowColor(clRed);
    // Without arrows there is nothing to hold the colour: setting it has no effect, and reading it
    // gives clNone instead of failing.
    EXPECT_EQ(D->GetArrowColor(), clNone);
}

}  // namespace rez_grid_frame_test
