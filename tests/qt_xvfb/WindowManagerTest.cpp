// Forms under a real X server (Xvfb) with a window manager (openbox, started
// and ended here by its process id): maximised and restored from the title
// bar and from code, with the bounds the form reports; and Qt's own file
// dialog in Japanese. Screenshots of each state go to the test's output folder.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <functional>
#include <memory>
#include <tuple>

#include "Dialogs.h"
#include "Forms.h"
#include "QtHost.h"
#include "QtFolderBrowse.h"
#include "QtPeer.h"
#include "QtServices.h"
#include "StdCtrls.h"
#include "XvfbShots.h"
#include "support/RealInput.h"

namespace window_manager_test {

namespace {

// The whole screen as the X server shows it, saved as Name.png in the output folder.
void Screenshot(const QString& Name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    QApplication::processEvents();
    const QImage shot = screen->grabWindow(0).toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(WENDOLAX_TEST_OUTPUT);
    const QString file = QString(WENDOLAX_TEST_OUTPUT) + "/" + Name + ".png";
    ASSERT_TRUE(shot.save(file, "PNG"));
    std::cout << "screenshot: " << file.toStdString() << std::endl;
}

std::string Text(const TRect& R)
{
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + " " + std::to_string(R.Width()) + "x" +
           std::to_string(R.Height());
}

std::string Text(const QRect& R)
{
    return Text(TRect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height()));
}

// A double-click on the window manager's title bar of Window, as a user's
// (real X pointer events through xdotool).
void DoubleClickTitle(QWidget* Window)
{
    const QRect frame = Window->frameGeometry();
    const int x = frame.center().x();
    const int y = frame.top() + std::max(2, (Window->geometry().top() - frame.top()) / 2);
    const std::string command = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                " click --repeat 2 --delay 60 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class WindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(realinput::Missing(), "");
        realinput::Pump() = [] { QApplication::processEvents(); };
        FWm = std::make_unique<realinput::TWindowManager>();
        ASSERT_TRUE(FWm->Ready());
    }
    void TearDown() override
    {
        FWm.reset();
        QApplication::processEvents();
        realinput::Pump() = nullptr;
    }
    std::unique_ptr<realinput::TWindowManager> FWm;
};

TEST_F(WindowManager, MaximiseAndRestoreFollowTheWindowAndGiveBackTheNormalBounds)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption("ウェンドラ");
    form->SetBounds(60, 50, 1024, 768);
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(8, 8, 200, 21);
    std::vector<std::string> resized;
    form->OnResize = [&](TObject*) { resized.push_back(Text(form->BoundsRect())); };
    form->Show();
    QWidget* window = WindowWidgetOf(form.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, realinput::LongWait));
    // Where the window manager has it and what the form says, as one value:
    // a frame is settled when it meets the test's wish and stops changing.
    const auto now = [&] {
        return std::make_tuple(window->geometry(), window->frameGeometry(), Text(form->BoundsRect()),
                               int(form->WindowState()), window->isMaximized());
    };
    const auto settled = [&](const std::function<bool()>& Wanted) {
        return realinput::WaitUntilSteady(now, [&](const auto&) { return Wanted(); }, realinput::LongWait);
    };
    // Framed by the window manager, and settled where it was asked to be.
    ASSERT_TRUE(settled([&] {
        return window->geometry().top() > window->frameGeometry().top() && form->Width() == 1024 &&
               form->Height() == 768 && Text(form->BoundsRect()) == Text(QRect(window->pos(), window->size()));
    })) << Text(form->BoundsRect()) << " window " << Text(QRect(window->pos(), window->size()));
    const TRect normal = form->BoundsRect();
    EXPECT_EQ(normal.Width(), 1024);
    EXPECT_EQ(normal.Height(), 768);
    EXPECT_EQ(Text(normal), Text(QRect(window->pos(), window->size())));
    EXPECT_EQ(form->WindowState(), wsNormal);
    Screenshot("wm_normal");

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto maximised = [&] {
        return form->WindowState() == wsMaximized && window->isMaximized() &&
               form->Width() > normal.Width() && form->Height() > normal.Height();
    };
    auto restored = [&] { return form->WindowState() == wsNormal && form->BoundsRect() == normal; };
    // The maximised frame covers the screen's width once the window
    // manager has taken its borders off.
    auto maximisedFrame = [&] {
        return maximised() && screen.contains(window->frameGeometry()) &&
               window->frameGeometry().width() == screen.width();
    };
    auto restoredWindow = [&] { return restored() && Text(QRect(window->pos(), window->size())) == Text(normal); };
    auto checkMaximised = [&](const char* How) {
        SCOPED_TRACE(How);
        // The form's bounds are the window's, and all of the window is on the screen.
        EXPECT_EQ(Text(form->BoundsRect()), Text(QRect(window->pos(), window->size())));
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << Text(window->frameGeometry());
        EXPECT_EQ(window->frameGeometry().width(), screen.width());
        EXPECT_EQ(form->ClientWidth(), form->Width());
    };

    // From the title bar, as the user does it.
    DoubleClickTitle(window);
    ASSERT_TRUE(settled(maximisedFrame)) << Text(form->BoundsRect()) << " frame " << Text(window->frameGeometry());
    checkMaximised("title bar");
    EXPECT_FALSE(resized.empty());
    Screenshot("wm_maximised");
    DoubleClickTitle(window);
    ASSERT_TRUE(settled(restoredWindow)) << Text(form->BoundsRect()) << " wanted " << Text(normal);
    EXPECT_TRUE(restored()) << Text(form->BoundsRect());
    EXPECT_EQ(Text(QRect(window->pos(), window->size())), Text(normal));
    Screenshot("wm_restored");

    // From code: the window manager does it, the form follows.
    form->SetWindowState(wsMaximized);
    ASSERT_TRUE(settled(maximisedFrame)) << Text(form->BoundsRect()) << " frame " << Text(window->frameGeometry());
    checkMaximised("code");
    form->SetWindowState(wsMinimized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, realinput::LongWait));
    EXPECT_EQ(form->WindowState(), wsMinimized);
    form->SetWindowState(wsNormal);
    ASSERT_TRUE(QTest::qWaitFor(restored, realinput::LongWait))
        << Text(form->BoundsRect()) << " state " << form->WindowState() << " window " << int(window->windowState());
    EXPECT_FALSE(window->isMinimized());
    Screenshot("wm_restored_by_code");
}

// The window manager may change a frame after it placed the window (a
// maximised window loses its borders): the form's bounds, which count the
// frame, follow although the window did not move.
TEST_F(WindowManager, AFrameThatChangesWithoutAMoveMovesTheFormsBounds)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption("ウェンドラ");
    form->SetBounds(60, 50, 400, 300);
    form->Show();
    QWidget* window = WindowWidgetOf(form.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, realinput::LongWait));
    ASSERT_TRUE(realinput::WaitUntilSteady([&] { return std::make_pair(window->geometry(), Text(form->BoundsRect())); },
                                           [&](const auto&) { return window->geometry().top() > form->Top(); },
                                           realinput::LongWait));
    const QRect inside = window->geometry();

    // Left, right, top and bottom, as the window manager gives them.
    ASSERT_EQ(realinput::Run({"xprop", "-id", std::to_string(window->winId()), "-f", "_NET_FRAME_EXTENTS", "32c",
                              "-set", "_NET_FRAME_EXTENTS", "7,3,31,2"}).Code, 0);
    const TRect wanted(inside.left() - 7, inside.top() - 31, inside.left() - 7 + inside.width(),
                       inside.top() - 31 + inside.height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->BoundsRect() == wanted; }, realinput::LongWait))
        << Text(form->BoundsRect()) << " wanted " << Text(wanted);
    EXPECT_EQ(Text(window->geometry()), Text(inside));
    EXPECT_EQ(Text(window->frameGeometry()),
              Text(QRect(inside.left() - 7, inside.top() - 31, inside.width() + 10, inside.height() + 33)));
}

TEST(QtDialogsUnderXvfb, TheFileDialogSpeaksJapaneseAndShowsTheFilterOnce)
{
    TQtFileDialogs dialogs;
    TFileDialogService* previous = SetFileDialogService(&dialogs);
    QStringList buttons, filters;
    QString lookIn;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                                    realinput::LongWait));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, realinput::LongWait));
        for (QPushButton* b : dialog->findChild<QDialogButtonBox*>("buttonBox")->findChildren<QPushButton*>())
            buttons << b->text();
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        for (int i = 0; types && i < types->count(); ++i)
            filters << types->itemText(i);
        if (auto* label = dialog->findChild<QLabel*>("lookInLabel"))
            lookIn = label->text();
        EXPECT_TRUE(Synced(dialog));
        Screenshot("file_dialog");
        dialog->reject();
    });
    TOpenDialog open(nullptr);
    open.SetInitialDir(QDir::tempPath().toStdString());
    open.SetFilter("csv files (*.csv)|*.CSV|All|*.*");
    EXPECT_FALSE(open.Execute());
    SetFileDialogService(previous);

    const QString all = buttons.join("|");
    EXPECT_TRUE(all.contains("開く")) << all.toStdString();
    EXPECT_TRUE(all.contains("キャンセル")) << all.toStdString();
    EXPECT_FALSE(lookIn.contains("Look in")) << lookIn.toStdString();
    EXPECT_EQ(filters, (QStringList{"csv files (*.csv)", "All"}));
}

TEST(QtDialogsUnderXvfb, TheFolderBrowserOpensAtTheFolderItIsGiven)
{
    // Deep under the top of a large tree, read by the model in the background.
    const QString base = QDir::tempPath() + "/wendolax-browse-" + QString::number(QCoreApplication::applicationPid());
    const QString target = base + "/雛形/古い";
    ASSERT_TRUE(QDir().mkpath(target));
    for (int i = 0; i < 60; ++i)
        QDir().mkpath(base + "/a" + QString::number(100 + i));
    TQtFileDialogs dialogs;
    TFileDialogService* previous = SetFileDialogService(&dialogs);
    TFolderBrowseRequest request;
    request.Root = "/";
    request.Callback = [&](TFolderDialogWindow& D, TFolderDialogEvent Event, const std::string&) {
        if (Event == fdeInitialized)
            D.SetSelection(target.toStdString());
    };
    std::string selected;
    bool inSight = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, realinput::LongWait));
        auto* d = dynamic_cast<TQtFolderBrowseDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d, realinput::LongWait));
        QTreeView* tree = d->Tree();
        // Every branch down to the folder open, and the folder in sight once the tree is read.
        auto shown = [&] {
            const QModelIndex current = tree->currentIndex();
            if (!current.isValid())
                return false;
            for (QModelIndex p = current.parent(); p.isValid(); p = p.parent())
                if (!tree->isExpanded(p))
                    return false;
            const QRect r = tree->visualRect(current);
            return r.isValid() && tree->viewport()->rect().contains(r.center());
        };
        // The folder selected and in sight once the tree is read.
        inSight = QTest::qWaitFor([&] { return d->SelectedPath() == target.toStdString() && shown(); },
                                  realinput::LongWait);
        selected = d->SelectedPath();
        Screenshot("folder_browser");
        d->reject();
    });
    EXPECT_FALSE(dialogs.BrowseForFolder(request));
    SetFileDialogService(previous);
    QDir(base).removeRecursively();
    EXPECT_EQ(selected, target.toStdString());
    EXPECT_TRUE(inSight);
}

}  // namespace

}  // namespace window_manager_test
