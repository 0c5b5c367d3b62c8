// The search bar of a 1,000-row table in a real window: Japanese typed
// through the input method highlights every match and selects the first,
// Return finds the next, a miss turns the edit red.
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <memory>

#include "Graphics_Qt.h"
#include "QtStdPeers.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "RezObj.h"
#include "Windows.h"

namespace qt_rez_grid_search_bar_test {

namespace {

const char* const Places[] = {"東京都港区", "大阪市", "東京駅前", "名古屋", "京都"};

void Commit(QWidget* W, const char* Text) {
    QInputMethodEvent Event;
    Event.setCommitString(QString::fromUtf8(Text));
    QApplication::sendEvent(W, &Event);
}

// The edit's background well right of its text.
QColor EditBackground(QLineEdit* Line) {
    const QImage Image = Line->grab().toImage();
    return QColor(Image.pixel(Image.width() - 6, Image.height() / 2));
}

}  // namespace

using QtRezGridSearchBar = QtHostTest;

TEST_F(QtRezGridSearchBar, TypingHighlightsEveryMatchSelectsTheFirstAndReturnGoesOn) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 560, 360);
    auto* G = new TRezUzevirOraz(form.get());
    G->SetParent(form.get());
    G->SetBounds(4, 4, 540, 320);
    G->SetColCount(4);
    G->SetRowCount(1000);
    G->SetDefaultColWidth(120);
    G->SetColWidths(0, 40);
    G->SetCells(1, 0, "部屋");
    G->SetCells(2, 0, "所在地");
    G->SetCells(3, 0, "風量");
    int Expected = 0;
    for (int r = 1; r < 1000; ++r) {
        const char* Place = Places[(r + 2) % 5];
        G->SetCells(1, r, "部屋" + std::to_string(r));
        G->SetCells(2, r, Place);
        G->SetCells(3, r, std::to_string(r * 10));
        Expected += std::string(Place).find("東京") != std::string::npos;
    }
    G->SearchFooter()->SetVisible(true);
    ShowActive(form.get());

    TSearchPanel* P = G->SearchPanel();
    QWidget* Panel = ClientOf(P);
    ASSERT_NE(Panel, nullptr);
    EXPECT_TRUE(Panel->isVisible());
    EXPECT_EQ(Panel->height(), 32);
    EXPECT_EQ(P->Top() + P->Height(), G->ClientHeight());
    auto* Line = qobject_cast<QLineEdit*>(NativeWidgetOf(P->EditControl()));
    ASSERT_NE(Line, nullptr);
    EXPECT_TRUE(Line->testAttribute(Qt::WA_InputMethodEnabled));

    P->EditControl()->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return Line->hasFocus(); }));
    Commit(Line, "東");
    ASSERT_TRUE(WaitFor([&] { return P->EditControl()->Text() == "東"; }));
    // The highlight toggle, clicked where it sits on the panel.
    ASSERT_TRUE(P->HighlightButton()->Enabled());
    QTest::mouseClick(Panel, Qt::LeftButton, {}, QPoint(330 + 45, 5 + 11));
    ASSERT_TRUE(P->HighlightDown());
    Commit(Line, "京");
    ASSERT_TRUE(WaitFor([&] { return P->EditControl()->Text() == "東京"; }));

    int Highlighted = 0;
    for (int r = 1; r < 1000; ++r) Highlighted += G->Cells(2, r).find("<hi>東京</hi>") != std::string::npos;
    EXPECT_EQ(Highlighted, Expected);
    EXPECT_EQ(G->Cells(2, 2), "京都");   // a part of the text is no match
    EXPECT_EQ(G->Col(), 2);
    EXPECT_EQ(G->Row(), 3);   // the first "東京" from the top
    EXPECT_EQ(P->EditControl()->Color(), clWindow);

    const QString dir = QStringLiteral(WENDOLAX_QT_OUTPUT);
    QDir().mkpath(dir);
    QApplication::processEvents();
    ASSERT_TRUE(WindowWidgetOf(form.get())->grab().toImage().save(dir + "/rezgrid_search_bar.png"));

    // Return is find-next: no beep, no line break.
    const unsigned Beeps = MessageBeepCount();
    QTest::keyClick(Line, Qt::Key_Return);
    EXPECT_EQ(G->Row(), 5);
    EXPECT_EQ(Line->text(), QString::fromUtf8("東京"));
    EXPECT_EQ(MessageBeepCount(), Beeps);

    // A miss paints the edit red; taking the letter back clears it.
    const QColor Plain = EditBackground(Line);
    QTest::keyClick(Line, Qt::Key_X);
    ASSERT_TRUE(WaitFor([&] { return P->EditControl()->Text() == "東京x"; }));
    EXPECT_EQ(P->EditControl()->Color(), clRed);
    ASSERT_TRUE(WaitFor([&] { return EditBackground(Line) == QColor(Qt::red); }));
    QTest::keyClick(Line, Qt::Key_Backspace);
    ASSERT_TRUE(WaitFor([&] { return P->EditControl()->Text() == "東京"; }));
    ASSERT_TRUE(WaitFor([&] { return EditBackground(Line) == Plain; }));
}

}  // namespace qt_rez_grid_search_bar_test
