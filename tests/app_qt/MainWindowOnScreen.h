// The real main window on a copy of the sample program folder, shown and
// active, for the tests that drive it as a person does; on an X server under
// a window manager for those whose clicks and keys go through the server.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ComObj.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Main.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "StdCtrls.h"
#include "Windows.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"
#include "support/RealInput.h"
#include "support/ShowActive.h"

namespace main_window_on_screen {

// Qt's events and the posted messages they lead to, handled until none is left.
inline void Drain() {
    do QApplication::processEvents();
    while (DeliverPostedMessage());
}

class TMainWindowOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        StartQtHost();
        // The window's events go on while a test waits for an X round trip.
        realinput::Pump() = [] {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            while (DeliverPostedMessage()) {
            }
        };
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
        realinput::Pump() = nullptr;
        if (!previousBoxes)   // skipped before anything was set up
            return;
        // The window goes with the scripted boxes, whatever the test put in
        // their place (the desktop's, or a service of its own now gone).
        SetMessageBoxService(&boxes);
        form.reset();
        TForm1::SetProgramFolder("");
        SetMessageBoxService(previousBoxes);
    }

    // The screen as it is now, saved under Name in the output folder. On an
    // X server, after a round trip through the server: what the program
    // drew before is on the screen.
    QImage SaveScreen(const std::string& Name) {
        Drain();
        if (QGuiApplication::platformName() == "xcb") {
            EXPECT_TRUE(realinput::Sync(window->winId(), realinput::LongWait));
            Drain();
        }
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

// A box's events as a choice of Item raises them, the list left closed: a
// list dropped on the screen would take the next click. False when the box
// offers no such item.
inline bool ChooseListClosed(TComboBox* Combo, const std::string& Item) {
    if (Combo->OnDropDown) Combo->OnDropDown(Combo);
    const int index = Combo->Items()->IndexOf(Item);
    if (index < 0) return false;
    Combo->SetItemIndex(index);
    if (Combo->OnClick) Combo->OnClick(Combo);
    if (Combo->OnChange) Combo->OnChange(Combo);
    if (Combo->OnExit) Combo->OnExit(Combo);
    return true;
}

// One openbox for the test program, started with its first test and
// ended with the program.
inline bool WindowManagerReady() {
    static realinput::TWindowManager wm;
    return wm.Ready();
}

// The main window on the X server under openbox, where the window manager
// put it, and the clicks and keys of a person through the server, each
// waited for until the program has handled it.
class TMainWindowUnderWm : public TMainWindowOnScreen {
protected:
    void SetUp() override {
        StartQtHost();
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "runs on an X server (ctest starts it under Xvfb)";
        const std::string missing = realinput::Missing();
        ASSERT_TRUE(missing.empty()) << missing << " (tools/test-packages.txt)";
        ASSERT_TRUE(WindowManagerReady()) << "openbox does not manage the screen";
        BeforeShow();
        TMainWindowOnScreen::SetUp();
        if (HasFatalFailure()) return;
        // Framed, and where Qt has it is where the server shows it: the
        // window manager's move has reached the program.
        ASSERT_TRUE(realinput::WaitFor([&] {
            if (window->geometry().top() <= window->frameGeometry().top()) return false;
            const realinput::TArea x = realinput::Geometry(window->winId());
            return x.X == window->geometry().x() && x.Y == window->geometry().y();
        }, realinput::LongWait)) << "the window manager did not place the window";
    }
    // What a test sets up before the window is made, with openbox running.
    virtual void BeforeShow() {}

    // The input sent so far handled by the program, and what it posted.
    void Handled() {
        ASSERT_TRUE(realinput::Sync(window->winId(), realinput::LongWait)) << "the program does not answer";
        Drain();
    }
    // Waits for Condition, which the test then checks.
    static bool Until(const std::function<bool()>& Condition) { return realinput::WaitFor(Condition, realinput::LongWait); }

    // A click at Global on the screen: the pointer moved there and the
    // button pressed in one call of xdotool. A click on the spot of the one
    // before comes after the double-click time, as a second single click.
    // The test waits for its effect itself: it may open a window with a
    // loop of its own.
    void SendClick(QPoint Global) {
        const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
        if (lastClick.isValid() && (Global - lastAt).manhattanLength() < 10)
            realinput::WaitFor([&] { return lastClick.elapsed() > apart; }, apart + 1000);
        const realinput::TResult r = realinput::Run(
            {"xdotool", "mousemove", std::to_string(Global.x()), std::to_string(Global.y()), "click", "1"});
        lastClick.start();
        lastAt = Global;
        ASSERT_EQ(r.Code, 0) << r.Output;
    }
    // The same, handled by the program.
    void Click(QPoint Global) {
        ASSERT_NO_FATAL_FAILURE(SendClick(Global));
        Handled();
    }
    void ClickAt(QWidget* Widget, QPoint Local) { Click(Widget->mapToGlobal(Local)); }
    // Keys by their X names ("Escape", "ctrl+a", "shift+Tab") to the window
    // with the keyboard; keys whose effect waits on the one before go one
    // call at a time, the effect waited for between.
    void Keys(const std::vector<std::string>& Names) {
        std::vector<std::string> args{"xdotool", "key"};
        args.insert(args.end(), Names.begin(), Names.end());
        const realinput::TResult r = realinput::Run(args);
        ASSERT_EQ(r.Code, 0) << r.Output;
        Handled();
    }
    void Type(const std::string& Text) {
        ASSERT_TRUE(realinput::Type(Text)) << Text;
        Handled();
    }

    static void ChooseWithListClosed(TComboBox* Combo, const std::string& Item) {
        ASSERT_TRUE(ChooseListClosed(Combo, Item)) << Item;
    }

    QElapsedTimer lastClick;
    QPoint lastAt;
};

}  // namespace main_window_on_screen
