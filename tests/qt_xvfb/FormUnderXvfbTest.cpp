// A form with a grid, a text box and a button on a real X server: typed
// into and clicked through QTest, then saved as a screenshot of the screen.
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "Forms.h"
#include "Grids.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "XvfbShots.h"

namespace form_under_xvfb_test {

namespace {

// Takes the characters typed while focused and shows them.
class TTypedBox : public TCustomControl {
public:
    explicit TTypedBox(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        SetFocus();
        TCustomControl::MouseDown(Button, Shift, X, Y);
    }
    void KeyPress(wchar_t& Key) override
    {
        if (Key >= 32 && Key < 127)
            SetText(Text() + char(Key));
        Invalidate();
    }
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(clWindow);
        c->FillRect(ClientRect());
        c->TextOut(4, 4, Text());
    }
};

// A push button drawn by the frame-control routine; Click counts.
class TPushBox : public TCustomControl {
public:
    explicit TPushBox(TComponent* AOwner) : TCustomControl(AOwner) {}
    int Clicks = 0;

protected:
    void Click() override
    {
        ++Clicks;
        SetCaption("押した " + std::to_string(Clicks));
        Invalidate();
    }
    void Paint() override
    {
        TCanvas* c = Canvas();
        c->DrawFrameControl(ClientRect(), DFC_BUTTON, DFCS_BUTTONPUSH);
        c->Brush()->SetStyle(bsClear);
        c->TextOut(10, 8, Caption());
    }
};

QPoint Center(const TRect& R)
{
    return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

}  // namespace

TEST(QtHostUnderXvfb, FormTypedClickedAndSaved)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption("ウェンドラ");
    form->SetBounds(40, 40, 640, 420);
    auto* grid = new TStringGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(8, 8, 420, 300);
    grid->SetColCount(5);
    grid->SetRowCount(12);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->SetCells(1, 0, "居室名");
    auto* box = new TTypedBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(8, 320, 300, 28);
    auto* button = new TPushBox(form.get());
    button->SetParent(form.get());
    button->SetBounds(320, 320, 120, 32);
    button->SetCaption("保存");

    QWidget* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowActive(form.get(), window));

    // Into the grid: a click on a cell, then typing opens its editor.
    QTest::mouseClick(ClientWidgetOf(grid), Qt::LeftButton, Qt::NoModifier, Center(grid->CellRect(1, 2)));
    ASSERT_EQ(grid->Col(), 1);
    ASSERT_EQ(grid->Row(), 2);
    // The first key opens the editor, which has the focus for the next.
    for (char ch : std::string("24")) {
        QTest::keyClick(QApplication::focusWidget(), ch);
        ASSERT_TRUE(Synced(window));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->Cells(1, 2) == "24"; }, realinput::LongWait)) << grid->Cells(1, 2);

    QTest::mouseClick(ClientWidgetOf(box), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(box->Focused());
    QTest::keyClicks(ClientWidgetOf(box), "LDK");
    EXPECT_EQ(box->Text(), "LDK");

    QTest::mouseClick(ClientWidgetOf(button), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(button->Clicks, 1);
    ASSERT_TRUE(Synced(window));

    // The real screen, as the X server shows it: the typed box white, the
    // form's face grey.
    const QPoint inBox = ClientWidgetOf(box)->mapTo(window, QPoint(200, 20));
    const QPoint onFace = QPoint(600, 380);
    QImage shot;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
        return !shot.isNull() && (shot.pixel(inBox) & 0xFFFFFF) == 0xFFFFFFu &&
               (shot.pixel(onFace) & 0xFFFFFF) != 0xFFFFFFu;
    }, realinput::LongWait));
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(WENDOLAX_TEST_OUTPUT);
    const QString file = QString(WENDOLAX_TEST_OUTPUT) + "/form.png";
    QFile::remove(file);
    ASSERT_TRUE(shot.save(file, "PNG"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(shot.pixel(inBox) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(shot.pixel(onFace) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace form_under_xvfb_test

int main(int argc, char** argv)
{
    // Without an X server there is nothing to show: skipped.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return 77;
    testing::InitGoogleTest(&argc, argv);
    StartQtHost(argc, argv);
    return RUN_ALL_TESTS();
}

