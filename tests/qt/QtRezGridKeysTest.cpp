// Keys typed into a shown table through Qt: the arrows and Page Down, Ctrl+A,
// Tab through the cells and on to the next control of the form, and a flood
// of queued keys that must leave a usable table behind.
#include <QElapsedTimer>
#include <QKeyEvent>
#include <memory>
#include <random>

#include "QtTestUtil.h"
#include "RezGrid.h"
#include "StdCtrls.h"

namespace qt_rez_grid_keys_test {

// A form with a table of 5 columns and 40 rows and an edit box after it in the tab order, made
// anew for each test. The table has the focus when a test begins.
class QtRezGridKeys : public QtHostTest {
protected:
    void SetUp() override {
        QtHostTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetCaption("キー");
        Form->SetBounds(100, 100, 520, 260);
        G = new TRezUzevirOraz(Form.get());
        G->SetParent(Form.get());
        G->SetBounds(8, 8, 380, 200);
        G->SetColCount(5);
        G->SetRowCount(40);
        G->SetDefaultRowHeight(20);
        G->SetTabOrder(0);
        Next = new TEdit(Form.get());
        Next->SetParent(Form.get());
        Next->SetBounds(400, 8, 100, 24);
        Next->SetTabOrder(1);
        // The text tells the cell: column 3 of row 12 holds 123.
        for (int r = 1; r < 40; ++r)
            for (int c = 1; c < 5; ++c) G->SetCells(c, r, std::to_string(r * 10 + c));
        ShowActive(Form.get());
        G->SetFocus();
        // Type sends to the focused widget, so the focus must have arrived. If it has not, this
        // fatal failure keeps the test body from running.
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == ClientOf(G); }));
    }
    void TearDown() override {
        // The form goes first and takes the table and the edit box with it, before the base class
        // cleans up.
        Form.reset();
        QtHostTest::TearDown();
    }
    // The key goes to whatever widget has the focus at that moment, not to the table as such; the
    // events it causes are handled before the return.
    void Type(int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Key), Mods);
        QApplication::processEvents();
    }
    // Column first, then row.
    std::pair<int, int> Cell() const { return {G->Col(), G->Row()}; }

    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* G = nullptr;   // owned by the form
    TEdit* Next = nullptr;
};

TEST_F(QtRezGridKeys, ArrowsPageDownAndSelectAll) {
    G->SetOptions(G->Options() << goRangeSelect);
    Type(Qt::Key_Right);
    Type(Qt::Key_Down);
    EXPECT_EQ(Cell(), std::make_pair(2, 2));
    // Read before the key is pressed, as it limits the jump: with 9 visible rows, Page Down from
    // row 2 may reach row 11 at most.
    const int Page = G->VisibleRowCount();
    Type(Qt::Key_PageDown);
    EXPECT_GT(G->Row(), 2);
    EXPECT_LE(G->Row(), 2 + Page);
    // The table must have scrolled as well, not just moved its current cell.
    EXPECT_GT(G->TopRow(), 1);

    Type(Qt::Key_A, Qt::ControlModifier);
    // Left, top, right, bottom: all cells but the fixed column 0 and row 0. The current cell goes
    // to the last corner.
    EXPECT_EQ(G->Selection(), (TGridRect{1, 1, 4, 39}));
    EXPECT_EQ(Cell(), std::make_pair(4, 39));
}

TEST_F(QtRezGridKeys, TabWalksTheCellsThenHandsTheFocusOn) {
    G->SetOptions(G->Options() << goTabs);
    G->Navigation()->SetTabToNextAtEnd(true);
    // One cell before the last, so that the first Tab still stays inside the table and the second
    // one meets its end.
    G->FocusCell(3, 39);
    Type(Qt::Key_Tab);
    EXPECT_EQ(Cell(), std::make_pair(4, 39));
    EXPECT_EQ(QApplication::focusWidget(), ClientOf(G));
    Type(Qt::Key_Tab);
    EXPECT_EQ(Cell(), std::make_pair(1, 1)) << "wrapped to the first cell";
    EXPECT_TRUE(WaitFor([&] { return Next->Focused(); })) << "the focus moved on to the next control";
    EXPECT_FALSE(G->Focused());
}

// Ten thousand keys queued at once, the table's own rows growing and
// shrinking under them, end with a current cell inside the table.
TEST_F(QtRezGridKeys, TenThousandQueuedKeysLeaveAValidCurrentCell) {
    G->SetOptions(G->Options() << goRangeSelect);
    // With these settings the keys themselves add and remove rows, so the row count changes while
    // later keys are still waiting.
    G->Navigation()->SetAppendOnArrowDown(true);
    G->Navigation()->SetAllowInsertRow(true);
    G->Navigation()->SetAllowDeleteRow(true);
    G->Navigation()->SetHomeEndKey(heFirstLastRow);
    struct TKey {
        int Key;
        Qt::KeyboardModifiers Mods;
    };
    const TKey Keys[] = {
        {Qt::Key_Down, Qt::NoModifier},     {Qt::Key_Up, Qt::NoModifier},    {Qt::Key_Left, Qt::NoModifier},
        {Qt::Key_Right, Qt::NoModifier},    {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_PageUp, Qt::NoModifier},
        {Qt::Key_Home, Qt::NoModifier},     {Qt::Key_End, Qt::NoModifier},   {Qt::Key_Insert, Qt::NoModifier},
        {Qt::Key_Delete, Qt::NoModifier},   {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_A, Qt::ControlModifier},   {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_F, Qt::NoModifier},        {Qt::Key_F2, Qt::NoModifier},
    };
    // A fixed seed gives the same keys in every run, so a failure can be repeated.
    std::mt19937 Random(80);
    QWidget* Client = ClientOf(G);
    for (int i = 0; i < 10000; ++i) {
        const TKey& K = Keys[Random() % std::size(Keys)];
        // The event queue takes over the posted events and deletes them. Posting handles nothing
        // yet: all 20000 events are waiting before the first is delivered.
        QCoreApplication::postEvent(Client, new QKeyEvent(QEvent::KeyPress, K.Key, K.Mods));
        QCoreApplication::postEvent(Client, new QKeyEvent(QEvent::KeyRelease, K.Key, K.Mods));
    }
    int Seen = 0;
    G->OnKeyUp = [&](TObject*, Word&, TShiftState) { ++Seen; };
    QElapsedTimer Clock;
    Clock.start();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_LT(Clock.elapsed(), 60000);
    // A low floor for 10000 releases. It rules out a queue that never arrived, with which the
    // checks below would pass on an untouched table.
    EXPECT_GT(Seen, 1000) << "the keys reached the table";
    // The limits are read now and not taken from SetUp, because the keys may have changed the row
    // count.
    EXPECT_GE(G->Row(), G->FixedRows());
    EXPECT_LT(G->Row(), G->RowCount());
    EXPECT_GE(G->Col(), G->FixedCols());
    EXPECT_LT(G->Col(), G->ColCount());
    EXPECT_GT(G->RowCount(), G->FixedRows());
    // Still answering keys.
    G->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Client; }));
    G->FocusCell(1, G->FixedRows());
    Type(Qt::Key_Down);
    EXPECT_EQ(G->Row(), G->FixedRows() + 1);
}

}  // namespace qt_rez_grid_keys_test
