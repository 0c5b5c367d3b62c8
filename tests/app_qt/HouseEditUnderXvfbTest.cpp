// The house page of the real main window on a real X server: a ceiling
// height typed as letters through the table's text editor is refused with
// the page's message and the old height stays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include "GridEditors.h"
#include "Main.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "MainWindowOnScreen.h"

namespace house_edit_under_xvfb_test {

using realinput::LongWait;

class HouseEditUnderXvfb : public main_window_on_screen::TMainWindowOnScreen {
protected:
    void SetUp() override {
        StartQtHost();
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "runs on an X server (ctest starts it under Xvfb)";
        TMainWindowOnScreen::SetUp();
    }
};

TEST_F(HouseEditUnderXvfb, TheCeilingHeightRefusesLettersThroughTheEditor)
{
    At("住宅情報");
    f->InitHouseStep(true);
    TRezUzevirOraz* heights = f->RezUzevirOraz2;
    heights->SetCellEx(1, 1, "2.4");
    main_window_on_screen::Drain();

    // A click on the first floor's height, then the letters and Enter.
    QWidget* client = ClientWidgetOf(heights);
    ASSERT_NE(client, nullptr);
    const TRect cell = heights->CellRect(1, 1);
    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 10, cell.Top + 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heights->Col() == 1 && heights->Row() == 1; }, LongWait));
    heights->ShowInplaceEdit();
    auto* editor = dynamic_cast<TVirIvidaziDuzi*>(heights->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    QWidget* edit = NativeWidgetOf(editor);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible() && edit->hasFocus(); }, LongWait));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "abc");
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->Text() == "abc"; }, LongWait)) << editor->Text();
    QTest::keyClick(edit, Qt::Key_Return);
    // The page's check answers with its message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Shown.empty(); }, LongWait)) << "no message";

    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_NE(boxes.Shown[0].Request.Text.find("0より大きい数値"), std::string::npos);
    EXPECT_EQ(heights->GetCellEx(1, 1), "2.4");
    EXPECT_EQ(heights->Col(), 1);
    EXPECT_EQ(heights->Row(), 1);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Text(), "2.4");

    SaveScreen("house_height_refused.png");
}

}  // namespace house_edit_under_xvfb_test
