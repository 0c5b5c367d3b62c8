// A table form worked by a person's real mouse and keys: xdotool's clicks and
// keys through the X server, under a window manager (openbox) that frames
// the window. The combo cell's list stays open after one click and takes the
// key that opened it, Ctrl+A in a cell editor selects for the clipboard keys,
// a one-line editor shows no scroll bar and the middle-button pan holds still
// near its origin. Screens go to the test output folder.
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "GridEditors.h"
#include "QtPeer.h"
#include "QtStdPeers.h"
#include "RezGrid.h"
#include "XvfbShots.h"
#include "Windows.h"
#include "support/RealInput.h"

namespace real_input_under_xvfb_test {

namespace ri = realinput;

namespace {

class RealInputUnderXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "runs on an X server (ctest starts Xvfb)";
        ASSERT_EQ(ri::Missing(), "");
        ri::Pump() = PumpOnce;
        ASSERT_TRUE(WindowManagerReady());
    }
    void TearDown() override {
        Form.reset();
        ri::Pump() = nullptr;
    }
    // A new table form, 200 rows, not shown yet.
    void Make() {
        Form.reset();
        TTableForm T = NewTableForm();
        Form = std::move(T.Form);
        Grid = T.Grid;
        Grid->SetRowCount(200);
    }
    // Shown, active, framed by the window manager and standing still where
    // it put it (the points to click are taken from there).
    void Show() {
        ASSERT_NO_FATAL_FAILURE(ShowActive(Form.get(), Window));
        ASSERT_TRUE(ri::WaitUntilSteady([&] { return std::make_pair(Window->geometry(), Window->frameGeometry()); },
                                        [](const auto& G) { return G.first.top() > G.second.top(); }, ri::LongWait))
            << "no window manager frame";
        ASSERT_TRUE(Sync());
    }
    // What the input so far set off, posted work included, is done.
    bool Sync() const { return ri::Sync(Window->winId()); }
    // A point of a cell on the screen: X pixels from its left, the middle by default.
    QPoint At(int Col, int Row, int X = -1) const {
        const TRect R = Grid->CellRect(Col, Row);
        return ClientWidgetOf(Grid)->mapToGlobal(
            QPoint(X < 0 ? (R.Left + R.Right) / 2 : R.Left + X, (R.Top + R.Bottom) / 2));
    }
    // A person's click; clicks come far enough apart not to make a double-click.
    bool Click(const QPoint& P, int Button = 1) {
        const int Apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
        if (LastClick.isValid() && LastClick.elapsed() < Apart) ri::Idle(int(Apart - LastClick.elapsed()));
        // One xdotool call: its --sync wait for the pointer can take seconds.
        const bool Ok = ri::Run({"xdotool", "mousemove", std::to_string(P.x()), std::to_string(P.y()), "click",
                                 std::to_string(Button)}).Code == 0;
        LastClick.start();
        return Ok && Sync();
    }
    bool MoveTo(const QPoint& P) {
        return ri::Run({"xdotool", "mousemove", std::to_string(P.x()), std::to_string(P.y())}).Code == 0 && Sync();
    }
    bool Keys(const std::vector<std::string>& Names) { return ri::Key(Names) && Sync(); }
    bool Type(const std::string& Text) { return ri::Type(Text) && Sync(); }
    bool WaitFor(const std::function<bool()>& Done) { return ri::WaitFor(Done, ri::LongWait); }
    QComboBox* Native() const { return qobject_cast<QComboBox*>(NativeWidgetOf(Grid->GridCombo())); }
    bool ListOpen() const { return Native() && Native()->view()->isVisible(); }
    // The screen as it shows what was handled so far.
    void Shot(const char* Name) {
        EXPECT_TRUE(Sync());
        EXPECT_FALSE(SavedShot(ScreenNow(), Name).isEmpty());
    }

    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Grid = nullptr;
    QWidget* Window = nullptr;
    QElapsedTimer LastClick;
    int PanTicks = 0;   // the pan's timer messages
};

// Column 2 holds combo cells of Kind with Items, opened with their list dropped.
void ComboColumn(TRezUzevirOraz* Grid, TEditorType Kind, std::vector<std::string> Items) {
    Grid->MouseActions()->SetDirectComboDrop(true);
    Grid->Navigation()->SetAdvanceOnEnter(true);
    Grid->SetColWidths(2, 140);
    Grid->OnGetEditorType = [Grid, Kind, Items](TObject*, int ACol, int, TEditorType& E) {
        if (ACol != 2) return;
        E = Kind;
        Grid->ClearComboString();
        for (const std::string& S : Items) Grid->AddComboString(S);
    };
}

}  // namespace

// One click (press and release through the X server) on the current combo
// cell leaves its list open; a click on an item then picks it, and Enter
// stores it.
TEST_F(RealInputUnderXvfb, OneClickOnAComboCellLeavesItsListOpen) {
    for (TEditorType Kind : {edComboEdit, edComboList}) {
        SCOPED_TRACE(Kind == edComboEdit ? "combo edit" : "combo list");
        Make();
        ComboColumn(Grid, Kind, {"1階", "2階", "3階", "ロフト"});
        ASSERT_NO_FATAL_FAILURE(Show());

        // The first click makes the cell current, the second opens its editor.
        ASSERT_TRUE(Click(At(2, 3)));
        ASSERT_EQ(Grid->Col(), 2);
        ASSERT_FALSE(Grid->GridCombo()->Visible());
        ASSERT_TRUE(Click(At(2, 3)));
        ASSERT_TRUE(WaitFor([&] { return Grid->GridCombo()->Visible(); }));
        EXPECT_TRUE(ListOpen());
        EXPECT_TRUE(Grid->GridCombo()->DroppedDown());
        Shot(Kind == edComboEdit ? "real_click_combo_edit_list.png" : "real_click_combo_list_list.png");
        if (!ListOpen()) continue;

        QAbstractItemView* List = Native()->view();
        const QRect Item = List->visualRect(Native()->model()->index(2, 0));
        ASSERT_TRUE(Click(List->viewport()->mapToGlobal(Item.center())));
        ASSERT_TRUE(WaitFor([&] { return !ListOpen(); }));
        EXPECT_EQ(Grid->GridCombo()->Text(), "3階");
        ASSERT_TRUE(Keys({"Return"}));
        EXPECT_FALSE(Grid->GridCombo()->Visible());
        EXPECT_EQ(Grid->Cells(2, 3), "3階");
        EXPECT_EQ(Grid->Col(), 3);
        EXPECT_EQ(Grid->Row(), 3);
        // The press that dropped the list left the table no drag to follow.
        ASSERT_TRUE(MoveTo(At(1, 6)));
        EXPECT_EQ(Grid->Col(), 3);
        EXPECT_EQ(Grid->Row(), 3);
        Form.reset();
    }
}

// The key that opens a combo cell's editor is its first character, and the
// dropped list moves to the first item that starts with what was typed.
TEST_F(RealInputUnderXvfb, TheKeysThatOpenAComboCellReachItsEditAndTheList) {
    struct TCase {
        const char* Typed;
        const char* Item;   // the list's item after the typing
    };
    const std::vector<std::string> Items{"1階", "2階", "xa-100", "xy-150", "xy-200"};
    for (const TCase& C : {TCase{"2", "2階"}, TCase{"xy", "xy-150"}}) {
        SCOPED_TRACE(C.Typed);
        Make();
        ComboColumn(Grid, edComboEdit, Items);
        ASSERT_NO_FATAL_FAILURE(Show());
        // The cell left of it made current with a click, then the arrow key.
        ASSERT_TRUE(Click(At(1, 3)));
        ASSERT_TRUE(Keys({"Right"}));
        ASSERT_EQ(Grid->Col(), 2);
        ASSERT_FALSE(Grid->GridCombo()->Visible());

        ASSERT_TRUE(Type(C.Typed));
        ASSERT_TRUE(WaitFor([&] { return Grid->GridCombo()->Visible(); }));
        const std::string Text = Grid->GridCombo()->Text();
        EXPECT_EQ(Text.substr(0, std::string(C.Typed).size()), C.Typed) << Text;
        ASSERT_NE(Native(), nullptr);
        EXPECT_EQ(Native()->lineEdit()->text().toStdString().substr(0, std::string(C.Typed).size()), C.Typed);
        EXPECT_TRUE(ListOpen());
        const int Current = Native()->view()->currentIndex().row();
        EXPECT_EQ(Current, Native()->findText(QString::fromStdString(C.Item)));
        Shot(std::string(C.Typed) == "2" ? "real_typed_combo_2.png" : "real_typed_combo_xy.png");

        // Enter takes the item the list shows, the next Enter stores it.
        ASSERT_TRUE(Keys({"Return"}));
        EXPECT_FALSE(ListOpen());
        EXPECT_EQ(Grid->GridCombo()->Text(), C.Item);
        ASSERT_TRUE(Keys({"Return"}));
        EXPECT_FALSE(Grid->GridCombo()->Visible());
        EXPECT_EQ(Grid->Cells(2, 3), C.Item);
        Form.reset();
    }
}

// Ctrl+A in a cell's text editor selects its text for Ctrl+C, Ctrl+V and
// typing, with and without word wrap (the two native edits behind it); a
// one-line editor shows no scroll bar.
TEST_F(RealInputUnderXvfb, CtrlASelectsInACellEditorThatShowsNoScrollBar) {
    for (bool Wrap : {true, false}) {
        SCOPED_TRACE(Wrap ? "word wrap" : "no word wrap");
        Make();
        Grid->SetWordWrap(Wrap);
        Grid->SetCells(2, 3, "9.9");
        ASSERT_NO_FATAL_FAILURE(Show());
        ASSERT_TRUE(Click(At(2, 3)));
        ASSERT_TRUE(Keys({"F2"}));
        TInplaceEdit* Editor = Grid->InplaceEditor();
        ASSERT_NE(Editor, nullptr);
        QWidget* Edit = NativeWidgetOf(Editor);
        ASSERT_NE(Edit, nullptr);
        ASSERT_TRUE(WaitFor([&] { return Edit->isVisible() && Edit->hasFocus(); }));

        if (auto* Area = qobject_cast<QAbstractScrollArea*>(Edit)) {
            EXPECT_FALSE(Area->verticalScrollBar()->isVisible());
            EXPECT_FALSE(Area->horizontalScrollBar()->isVisible());
        }
        Shot(Wrap ? "real_cell_editor_wrapping.png" : "real_cell_editor_one_line.png");

        QGuiApplication::clipboard()->setText("other");
        ASSERT_TRUE(Keys({"ctrl+a", "ctrl+c"}));
        ASSERT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->text() == "9.9"; }))
            << QGuiApplication::clipboard()->text().toStdString();
        QGuiApplication::clipboard()->setText("7.5");
        ASSERT_TRUE(Keys({"End", "ctrl+a", "ctrl+v"}));
        EXPECT_EQ(Editor->Text(), "7.5");
        ASSERT_TRUE(Keys({"ctrl+a"}));
        ASSERT_TRUE(Type("12"));
        EXPECT_EQ(Editor->Text(), "12");
        ASSERT_TRUE(Keys({"Return"}));
        EXPECT_EQ(Grid->Cells(2, 3), "12");
        Form.reset();
    }
}

// A middle click starts the pan: the pointer where it was clicked moves
// nothing, wherever the window manager put the window; below it the
// current row follows down.
TEST_F(RealInputUnderXvfb, TheMiddleButtonPanHoldsStillAtItsOrigin) {
    Make();
    ASSERT_NO_FATAL_FAILURE(Show());
    ASSERT_TRUE(Click(At(2, 5)));
    ASSERT_EQ(Grid->Row(), 5);

    // The control's own mapping of the pointer agrees with the window system's.
    const QPoint Pointer = QCursor::pos();
    const QPoint Local = ClientWidgetOf(Grid)->mapFromGlobal(Pointer);
    TPoint Mine;
    GetCursorPos(Mine);
    Mine = Grid->ScreenToClient(Mine);
    EXPECT_EQ(Mine.X, Local.x());
    EXPECT_EQ(Mine.Y, Local.y());

    // The pan's timer ticks with the pointer at the origin: nothing moves.
    Grid->WindowProc = [this, GridProc = Grid->WindowProc](TMessage& M) {
        PanTicks += M.Msg == WM_TIMER && Grid->Panning();
        GridProc(M);
    };
    ASSERT_TRUE(Click(At(2, 5), 2));
    ASSERT_TRUE(Grid->Panning());
    ASSERT_TRUE(WaitFor([&] { return PanTicks >= 5; })) << PanTicks;
    EXPECT_EQ(Grid->Row(), 5);
    EXPECT_EQ(Grid->Col(), 2);
    Shot("real_middle_button_pan_origin.png");

    ASSERT_TRUE(MoveTo(At(2, 5) + QPoint(0, 40)));
    EXPECT_TRUE(WaitFor([&] { return Grid->Row() > 8; })) << Grid->Row();
    ASSERT_TRUE(Click(At(2, 5) + QPoint(0, 40), 2));   // ends the pan
    ASSERT_FALSE(Grid->Panning());
    const int Stopped = Grid->Row();
    ASSERT_TRUE(MoveTo(At(2, 5) + QPoint(0, 80)));
    EXPECT_EQ(Grid->Row(), Stopped);
}

}  // namespace real_input_under_xvfb_test
