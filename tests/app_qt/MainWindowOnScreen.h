// The real main window on a copy of the sample program folder, shown and
// active, for the tests that drive it as a person does.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

#include "ComObj.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Main.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "Windows.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"
#include "support/ShowActive.h"

namespace main_window_on_screen {

// Qt's events and the posted messages they lead to, until both are quiet.
inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        while (DeliverPostedMessage()) {
        }
        QTest::qWait(20);
    }
}

class TMainWindowOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        StartQtHost();
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        previousBoxes = SetMessageBoxService(&boxes);
        Application->SetTitle("ウェンドラ簡易設計見積システム");
        const std::string sample = std::string(WENDOLAX_SAMPLE_STAGING);
        fs::copy_file(sample + "/Wendolax.ini", dir.File("Wendolax.ini"));
        fs::create_directories(dir.File("MasterData"));
        fs::copy_file(sample + "/MasterData/Wendolax_Master.xls", dir.File("MasterData/Wendolax_Master.xls"));
        TForm1::SetProgramFolder(dir.Path());
        form.reset(NewForm<TForm1>(nullptr));
        f = form.get();
        ASSERT_NO_FATAL_FAILURE(ShowActive(f, window));
    }
    void TearDown() override {
        if (!previousBoxes)   // skipped before anything was set up
            return;
        form.reset();
        TForm1::SetProgramFolder("");
        SetMessageBoxService(previousBoxes);
    }

    // The screen as it is now, saved under Name in the output folder.
    QImage SaveScreen(const std::string& Name) {
        QTest::qWait(200);
        Settle();
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        std::filesystem::create_directories(WENDOLAX_APP_QT_OUTPUT);
        const std::string shot = std::string(WENDOLAX_APP_QT_OUTPUT) + "/" + Name;
        EXPECT_TRUE(screen.save(QString::fromStdString(shot)));
        return screen;
    }

    // Up to the step named Step, after the customer's.
    void At(const char* Step) {
        f->FStepHistory.Clear();
        f->FStepHistory.Add("顧客情報");
        f->FStepHistory.Add(Step);
        f->UpdateStepButtons();
        f->TabSheet1->SetTabVisible(false);
    }

    TScriptedMessageBoxes boxes;
    TMessageBoxService* previousBoxes = nullptr;
    peer::TempDir dir;
    std::unique_ptr<TForm1> form;
    TForm1* f = nullptr;
    QWidget* window = nullptr;
};

}  // namespace main_window_on_screen
