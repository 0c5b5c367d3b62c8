// The house page of the real main window on a real X server: a ceiling
// height typed as letters through the table's text editor is refused with
// the page's message and the old height stays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <memory>

#include "ComObj.h"
#include "Dialogs.h"
#include "Forms.h"
#include "GridEditors.h"
#include "Main.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"

namespace fs = std::filesystem;

namespace house_edit_under_xvfb_test {

TEST(HouseEditUnderXvfb, TheCeilingHeightRefusesLettersThroughTheEditor)
{
    StartQtHost();
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X server (ctest starts it under Xvfb)";
    RegisterXlsAutomationServer();
    SetOleServersAbsent(false);
    TScriptedMessageBoxes boxes;
    TMessageBoxService* previousBoxes = SetMessageBoxService(&boxes);
    Application->SetTitle("ウェンドラ簡易設計見積システム");
    peer::TempDir dir;
    const std::string sample = std::string(WENDOLAX_SAMPLE_STAGING);
    fs::copy_file(sample + "/Wendolax.ini", dir.File("Wendolax.ini"));
    fs::create_directories(dir.File("MasterData"));
    fs::copy_file(sample + "/MasterData/Wendolax_Master.xls", dir.File("MasterData/Wendolax_Master.xls"));
    TForm1::SetProgramFolder(dir.Path());

    std::unique_ptr<TForm1> form(NewForm<TForm1>(nullptr));
    TForm1* f = form.get();
    f->Show();
    QWidget* window = WindowWidgetOf(f);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // A late activation of the window would take the keyboard back from the editor.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    f->FStepHistory.Clear();
    f->FStepHistory.Add("顧客情報");
    f->FStepHistory.Add("住宅情報");
    f->UpdateStepButtons();
    f->TabSheet1->SetTabVisible(false);
    f->InitHouseStep(true);
    TRezUzevirOraz* heights = f->RezUzevirOraz2;
    heights->SetCellEx(1, 1, "2.4");
    QApplication::processEvents();

    // A click on the first floor's height, then the letters and Enter.
    QWidget* client = ClientWidgetOf(heights);
    ASSERT_NE(client, nullptr);
    const TRect cell = heights->CellRect(1, 1);
    QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(cell.Left + 10, cell.Top + 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heights->Col() == 1 && heights->Row() == 1; }, 3000));
    heights->ShowInplaceEdit();
    auto* editor = dynamic_cast<TVirIvidaziDuzi*>(heights->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    QWidget* edit = NativeWidgetOf(editor);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible() && edit->hasFocus(); }, 3000));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "abc");
    QTest::qWait(100);
    EXPECT_EQ(editor->Text(), "abc");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();

    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_NE(boxes.Shown[0].Request.Text.find("0より大きい数値"), std::string::npos);
    EXPECT_EQ(heights->GetCellEx(1, 1), "2.4");
    EXPECT_EQ(heights->Col(), 1);
    EXPECT_EQ(heights->Row(), 1);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Text(), "2.4");

    QTest::qWait(200);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    fs::create_directories(WENDOLAX_APP_QT_OUTPUT);
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(WENDOLAX_APP_QT_OUTPUT) + "/house_height_refused.png")));

    form.reset();
    TForm1::SetProgramFolder("");
    SetMessageBoxService(previousBoxes);
}

}  // namespace house_edit_under_xvfb_test
