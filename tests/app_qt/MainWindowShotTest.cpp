// The real main window on the sample data, shown offscreen and saved as a
// picture: its size, and a customer page that is not blank.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <set>

#include "ComObj.h"
#include "Forms.h"
#include "Main.h"
#include "QtHost.h"
#include "StdCtrls.h"
#include "QtPeer.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"
#include "MainWindowOnScreen.h"

namespace main_window_shot_test {

namespace fs = std::filesystem;

namespace {

TEST(MainWindowShot, TheMainWindowOnTheSampleData)
{
    StartQtHost();
    RegisterXlsAutomationServer();
    SetOleServersAbsent(false);
    TScriptedMessageBoxes boxes;
    TMessageBoxService* previous = SetMessageBoxService(&boxes);
    Application->SetTitle("ウェンドラ簡易設計見積システム");
    peer::TempDir dir;
    fs::copy_file(std::string(WENDOLAX_SAMPLE_STAGING) + "/Wendolax.ini", dir.File("Wendolax.ini"));
    fs::create_directories(dir.File("MasterData"));
    fs::copy_file(std::string(WENDOLAX_SAMPLE_STAGING) + "/MasterData/Wendolax_Master.xls",
                  dir.File("MasterData/Wendolax_Master.xls"));
    TForm1::SetProgramFolder(dir.Path());

    std::unique_ptr<TForm1> form(NewForm<TForm1>(nullptr));
    EXPECT_TRUE(boxes.Shown.empty());
    form->Show();
    QWidget* window = WindowWidgetOf(form.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    main_window_on_screen::Drain();

    // Shown and activated: the settings are on the customer page.
    EXPECT_EQ(form->ListBox1->Items()->Count(), 5);
    EXPECT_EQ(form->ComboBox2->ItemIndex(), 0);

    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    fs::create_directories(WENDOLAX_APP_QT_OUTPUT);
    ASSERT_TRUE(shot.save(QString::fromStdString(std::string(WENDOLAX_APP_QT_OUTPUT) + "/main_window.png")));
    EXPECT_GE(shot.width(), 1024);
    EXPECT_GE(shot.height(), 768);
    EXPECT_LE(shot.width(), 1100);
    EXPECT_LE(shot.height(), 900);

    // The customer page: more than one colour, and not nearly all one.
    QImage page = shot.copy(0, 0, shot.width(), shot.height() * 2 / 3);
    std::map<QRgb, int> colours;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ++colours[page.pixel(x, y)];
    int most = 0;
    for (const auto& [c, n] : colours) most = std::max(most, n);
    EXPECT_GE(colours.size(), 3u);
    EXPECT_LT(most, page.width() * page.height() * 98 / 100);

    form.reset();
    TForm1::SetProgramFolder("");
    SetMessageBoxService(previous);
}

}  // namespace

}  // namespace main_window_shot_test
