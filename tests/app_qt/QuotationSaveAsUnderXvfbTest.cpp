// The end of a job with the Save As setting ticked, on a real X server under
// openbox, "見積作成" clicked as a person clicks it, and a stand-in for the
// spreadsheet program that opens a window of its own (xmessage), registered
// for workbooks through a private set of XDG folders. The Save As dialog is
// the active window until it is answered and no program has the workbook
// meanwhile; afterwards one window shows the one file the person ends with:
// the file saved, or the documents copy when they cancelled. A file of the
// program's own is refused; a file that a real LibreOffice Calc shows on the
// same display is written over only when the person says so, as is one whose
// lock file no window is behind.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

#include "MainWindowOnScreen.h"
#include "PrivateDesktop.h"
#include "QtStdPeers.h"
#include "support/RealInput.h"
#include "vcl/TempFolder.h"

namespace quotation_save_as_under_xvfb_test {

namespace fs = std::filesystem;

// What the Save As dialog found when it came up.
struct TAtTheDialog {
    int Dialogs = 0;
    bool Active = false;           // the dialog was the window manager's active window
    std::string ActiveInstead;     // the active window's title when it was not
    std::string Handed;            // what the stand-in had been given by then
    std::string Other;             // a modal window other than the dialog
};

// A modal window as the test saw it: its class, title and text or name field.
std::string Describe(QWidget* Modal)
{
    if (!Modal) return "none";
    std::string d = std::string(Modal->metaObject()->className()) + " \"" + Modal->windowTitle().toStdString() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(Modal)) d += " saying \"" + box->text().toStdString() + "\"";
    if (auto* dialog = qobject_cast<QFileDialog*>(Modal)) {
        d += " at " + dialog->directory().absolutePath().toStdString();
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) d += " named \"" + name->text().toStdString() + "\"";
    }
    return d;
}

// A modal window closed as its cancel answers it (a box without one too).
void Dismiss(QWidget* Modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(Modal))
        dialog->done(QDialog::Rejected);
    else
        Modal->close();
}

// What the box says of File, which another program's lock file marks as shown.
std::string LockText(const std::string& File)
{
    return "「" + fs::path(File).filename().string() + "」は他のプログラムで開かれています。\n" + File +
           "\n\nこのまま上書きして保存しますか？\n"
           "そのウィンドウがまだあれば、そこには前の内容が表示されたままになり、"
           "そのウィンドウで保存すると見積シートが前の内容で上書きされます。\n"
           "ウィンドウが見当たらない場合（プログラムが異常終了した後など）は、このまま保存して構いません。\n\n"
           "はい: 上書きして保存します。\nいいえ: 別の名前を選びます。";
}

// The title of the window manager's active window, for a failure's message.
std::string ActiveTitle()
{
    const realinput::TWindow active = realinput::ActiveWindow();
    return active ? "\"" + realinput::Title(active) + "\"" : "none";
}

class QuotationSaveAsUnderXvfb : public main_window_on_screen::TMainWindowUnderWm {
protected:
    void SetUp() override
    {
        TMainWindowUnderWm::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string missing;
        for (const char* p : {"xdg-mime", "xdg-open", "xmessage"})
            if (!realinput::Have(p)) missing += std::string(" ") + p;
        ASSERT_TRUE(missing.empty()) << "missing:" << missing << " (xdg-utils, x11-utils)";
        SetMessageBoxService(previousBoxes);
        SetXlsAutomationDocumentsFolder(dir.File("Documents/Wendolax"));
        fs::copy(std::string(WENDOLAX_SAMPLE_STAGING) + "/印刷用雛形ファイル", dir.File("templates"),
                 fs::copy_options::recursive);
        f->FPrintFileDirectory = dir.File("templates");
        f->FAutoPrintSaveFlag = true;
        At("局所換気部材");
        f->InitLocalPartsStep(true);
        ASSERT_NO_FATAL_FAILURE(Handled());
        ASSERT_NO_FATAL_FAILURE(RegisterViewer());
    }
    void TearDown() override
    {
        for (pid_t pid : Viewers()) kill(pid, SIGTERM);
        TMainWindowUnderWm::TearDown();
        SetXlsAutomationDocumentsFolder("");
        desktop.reset();
    }

    // The test's own desktop, no program for any type yet. (Set once openbox
    // runs: it finds its own settings through the same variables.)
    void BeforeShow() override { desktop = std::make_unique<private_desktop::TPrivateDesktop>(dir.File("xdg")); }

    // The stand-in, the only program for workbooks: adds "<its pid> <file>"
    // to the log and opens a window titled "viewer <pid>" until it is ended.
    void RegisterViewer()
    {
        desktop->RegisterWorkbookViewer("printf '%s %s\\n' \"$$\" \"$1\" >> " + peer::Quote(Log()) +
                                        "\nexec xmessage -title \"viewer $$\" \"$1\"\n");
    }
    std::string Log() const { return dir.File("viewer.log"); }
    // The files handed to the stand-in, in order, and its processes.
    std::vector<std::string> Handed() const { return Column(1); }
    std::vector<pid_t> Viewers() const
    {
        std::vector<pid_t> out;
        for (const std::string& p : Column(0)) out.push_back(pid_t(std::atoi(p.c_str())));
        return out;
    }
    std::vector<std::string> Column(int Which) const
    {
        std::vector<std::string> out;
        std::ifstream in(Log());
        for (std::string line; std::getline(in, line);) {
            const auto space = line.find(' ');
            if (space != std::string::npos) out.push_back(Which == 0 ? line.substr(0, space) : line.substr(space + 1));
        }
        return out;
    }
    std::vector<std::string> Documents() const
    {
        std::vector<std::string> out;
        if (fs::exists(dir.File("Documents/Wendolax")))
            for (const auto& e : fs::directory_iterator(dir.File("Documents/Wendolax")))
                out.push_back(e.path().filename().string());
        return out;
    }

    // Clicks "見積作成" and hands each modal window that comes up, in turn,
    // to the next of Steps (one beyond them is closed and its class kept in
    // the answer); waits until the main window is back at the customer step.
    // A step gives its answering input to Later: the window that input opens
    // runs a loop of its own, in which the watch must find it. A window
    // answered that is still the active one after a deadline did not take
    // its answer: the test fails naming it and closes it, so that the job's
    // loops end and the test with them.
    std::string Answer(const std::vector<std::function<void(QWidget*)>>& Steps)
    {
        std::string other;
        std::size_t next = 0;
        // A window answered is the active modal one again for a moment when
        // a window it opened closes; its deadline runs while it is in front.
        struct THandled {
            QPointer<QWidget> Window;
            std::string Seen;
            QElapsedTimer InFront;
            bool GaveUp = false;
        };
        std::vector<THandled> handled;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            for (THandled& h : handled) {
                if (!h.Window || !h.Window->isVisible() || h.GaveUp) continue;
                if (h.Window != modal) {
                    h.InFront.restart();
                    continue;
                }
                if (h.InFront.elapsed() < realinput::LongWait) continue;
                ADD_FAILURE() << "waited " << realinput::LongWait << " ms for " << h.Seen
                              << " to close after it was answered; it is still open as " << Describe(modal)
                              << ", the active window being " << ActiveTitle();
                h.GaveUp = true;
                Dismiss(modal);
                return;
            }
            if (!modal || !modal->isVisible() ||
                std::any_of(handled.begin(), handled.end(), [&](const THandled& h) { return h.Window == modal; }))
                return;
            handled.push_back({modal, Describe(modal), {}});
            if (next < Steps.size()) {
                Steps[next++](modal);
            } else {
                other += std::string(" ") + modal->metaObject()->className();
                Dismiss(modal);
            }
            // The answer given, its deadline starts.
            for (THandled& h : handled)
                if (h.Window == modal) h.InFront.start();
        });
        watch.start();
        QWidget* button = NativeWidgetOf(f->Button17);
        EXPECT_NE(button, nullptr);
        if (!button)
            return other;
        // The click's answer is not looked at: the job and its windows run
        // in the loop that waits for it, so it may come after its deadline.
        const QPoint at = button->mapToGlobal(button->rect().center());
        realinput::Click(at.x(), at.y());
        const bool back = realinput::WaitFor(
            [&] { return f->PageControl1->ActivePage() == f->TabSheet1 && !QApplication::activeModalWidget(); }, 60000);
        EXPECT_TRUE(back) << "waited 60000 ms for the main window back at the customer step with no window open; "
                          << "saw the page " << (f->PageControl1->ActivePage() ? f->PageControl1->ActivePage()->Caption()
                                                                                : std::string("(none)"))
                          << " and the window " << Describe(QApplication::activeModalWidget()) << ", after "
                          << next << " of " << Steps.size() << " steps";
        watch.stop();
        if (!back && QApplication::activeModalWidget())
            Dismiss(QApplication::activeModalWidget());
        return other;
    }
    // The button captioned Caption of a box clicked as a person clicks it;
    // false, with the failure told, when it has no such button or it could
    // not be clicked.
    bool ClickButton(QWidget* Modal, const std::string& Caption, const std::string& Shot = "")
    {
        auto* box = qobject_cast<QMessageBox*>(Modal);
        QAbstractButton* button = nullptr;
        if (box)
            for (QAbstractButton* b : box->buttons())
                if (b->text().toStdString() == Caption) button = b;
        if (!button) {
            ADD_FAILURE() << "no button " << Caption << " on " << Describe(Modal);
            return false;
        }
        return Click(Modal, button, Shot);
    }
    // Button of a box clicked once the box is the active window, where the
    // window manager placed it, and the screen saved as Shot: a click sent
    // before lands beside the box.
    bool Click(QWidget* Modal, QAbstractButton* Button, const std::string& Shot)
    {
        const realinput::TWindow w = Modal->winId();
        const auto placed = [&] {
            const realinput::TArea x = realinput::Geometry(w);
            return std::pair(x.X, x.Y) == std::pair(Modal->geometry().x(), Modal->geometry().y());
        };
        if (!realinput::WaitFor([&] { return realinput::ActiveWindow() == w && placed(); }, realinput::LongWait)) {
            const realinput::TArea x = realinput::Geometry(w);
            ADD_FAILURE() << "waited " << realinput::LongWait << " ms for " << Describe(Modal)
                          << " to be the active window where the window manager placed it; the active window was "
                          << ActiveTitle() << ", the box at " << x.X << "," << x.Y << " on the server and at "
                          << Modal->geometry().x() << "," << Modal->geometry().y() << " for Qt";
            return false;
        }
        if (!Shot.empty()) SaveScreen(Shot);
        const QPoint at = Button->mapToGlobal(Button->rect().center());
        Later([at] { realinput::Click(at.x(), at.y()); });
        return true;
    }
    static void Later(std::function<void()> Input) { QTimer::singleShot(0, std::move(Input)); }

    // The Save As dialog looked at and answered with Keys (typed into its
    // name field first when Name is given).
    static void AnswerTheDialog(QFileDialog* Dialog, TAtTheDialog& Seen, const std::string& Log, const std::string& Name,
                                const std::vector<std::string>& Keys)
    {
        ++Seen.Dialogs;
        // In front and the only window of the job until it is answered.
        Seen.Active = realinput::WaitFor(
            [&] { return realinput::ActiveWindow() == realinput::TWindow(Dialog->window()->winId()); }, 10000);
        if (!Seen.Active) Seen.ActiveInstead = ActiveTitle();
        if (fs::exists(Log)) {
            std::ifstream in(Log);
            std::string line;
            std::getline(in, line);
            Seen.Handed = "handed over: " + line.substr(line.find(' ') + 1);
        }
        if (!Name.empty()) {
            auto* edit = Dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!edit) {
                ADD_FAILURE() << "the Save As dialog has no name field";
            } else if (!realinput::WaitFor([&] { return edit->hasFocus(); }, realinput::LongWait)) {
                QWidget* focus = QApplication::focusWidget();
                ADD_FAILURE() << "waited " << realinput::LongWait << " ms for the dialog's name field to have the keyboard; "
                              << "it was with " << (focus ? focus->metaObject()->className() : "nothing");
            } else {
                realinput::Key("ctrl+a");
                realinput::Type(Name);
                if (!realinput::WaitFor([&] { return edit->text().toStdString() == Name; }, realinput::LongWait))
                    ADD_FAILURE() << "waited " << realinput::LongWait << " ms for the name field to read \"" << Name
                                  << "\"; it read \"" << edit->text().toStdString() << "\"";
            }
        }
        Later([Keys] { realinput::Key(Keys); });
    }

    // Clicks "見積作成"; the Save As dialog, once it is up, is looked at and
    // answered; waits until the main window is back at the customer step.
    TAtTheDialog MakeQuotation(const std::string& Name, const std::vector<std::string>& Keys)
    {
        TAtTheDialog seen;
        std::function<void(QWidget*)> dialog = [&](QWidget* modal) {
            if (auto* d = qobject_cast<QFileDialog*>(modal))
                AnswerTheDialog(d, seen, Log(), Name, Keys);
            else {
                seen.Other = modal->metaObject()->className();
                modal->close();
            }
        };
        // Every modal window is the dialog's step: a second one counts too.
        seen.Other += Answer(std::vector<std::function<void(QWidget*)>>(8, dialog));
        return seen;
    }

    // Qt's own question when the name chosen is there, kept in Question and
    // answered はい as a person clicks it.
    void ReplaceIt(QWidget* Modal, std::string& Question)
    {
        auto* box = qobject_cast<QMessageBox*>(Modal);
        QAbstractButton* yes = box ? box->button(QMessageBox::Yes) : nullptr;
        if (!yes) {
            ADD_FAILURE() << Describe(Modal) << " came for Qt's question whether to replace the file";
            return Dismiss(Modal);
        }
        Question = box->text().toStdString();
        if (!Click(box, yes, "")) Dismiss(box);
    }

    // The stand-in's window for the file handed over: shown, and the only one.
    void ExpectOneViewerWindowFor(const std::string& File)
    {
        ASSERT_TRUE(realinput::WaitFor([&] { return !Viewers().empty(); }, 30000)) << "nothing handed over";
        const std::string title = "viewer " + std::to_string(Viewers().front());
        EXPECT_NE(realinput::WaitForWindow(title, 30000), 0u) << "no window titled " << title;
        EXPECT_EQ(Handed(), std::vector<std::string>{File});
    }

    std::unique_ptr<private_desktop::TPrivateDesktop> desktop;
};

// Saved under a name of the person's own: the dialog stays in front, and
// then the stand-in shows that file alone; the documents folder holds only it.
TEST_F(QuotationSaveAsUnderXvfb, SavedTheChosenFileIsTheOneWindowShown)
{
    const TAtTheDialog seen = MakeQuotation("yamada-quotation.xls", {"Return"});
    EXPECT_EQ(seen.Other, "");
    EXPECT_EQ(seen.Dialogs, 1);
    EXPECT_TRUE(seen.Active) << "the Save As dialog was not the active window; " << seen.ActiveInstead << " was";
    EXPECT_EQ(seen.Handed, "") << "while the dialog was open";
    const std::string chosen = dir.File("Documents/Wendolax/yamada-quotation.xls");
    ASSERT_TRUE(realinput::WaitFor([&] { return fs::exists(chosen); }, 10000));
    ASSERT_NO_FATAL_FAILURE(ExpectOneViewerWindowFor(chosen));
    EXPECT_EQ(Documents(), std::vector<std::string>{"yamada-quotation.xls"});
}

// Cancelled: the stand-in shows the documents copy, under the name the
// dialog offered, and nothing else.
TEST_F(QuotationSaveAsUnderXvfb, CancelledTheDocumentsCopyIsTheOneWindowShown)
{
    const TAtTheDialog seen = MakeQuotation("", {"Escape"});
    EXPECT_EQ(seen.Other, "");
    EXPECT_EQ(seen.Dialogs, 1);
    EXPECT_TRUE(seen.Active) << "the Save As dialog was not the active window; " << seen.ActiveInstead << " was";
    EXPECT_EQ(seen.Handed, "") << "while the dialog was open";
    ASSERT_NO_FATAL_FAILURE(ExpectOneViewerWindowFor(dir.File("Documents/Wendolax/ウェンドラ見積シート.xls")));
    EXPECT_EQ(Documents(), std::vector<std::string>{"ウェンドラ見積シート.xls"});
}

// The master workbook chosen in the Save As, by its full path, and the
// overwrite question answered はい: a box names it and says why it is
// refused, OK is clicked, and the dialog comes again at that name. Cancelled
// there, the master is as it was and the stand-in shows the documents copy.
TEST_F(QuotationSaveAsUnderXvfb, TheMasterIsRefusedAndTheDialogComesAgain)
{
    const std::string master = dir.File("MasterData/Wendolax_Master.xls");
    ASSERT_TRUE(SameFile(f->FMasterDirectory, master)) << f->FMasterDirectory;
    const std::string before = TempFolder::Read(master);
    TAtTheDialog first, second;
    std::string question, told, dialogFolder, dialogName;
    const std::string other = Answer({
        [&](QWidget* modal) {
            if (auto* d = qobject_cast<QFileDialog*>(modal)) return AnswerTheDialog(d, first, Log(), master, {"Return"});
            ADD_FAILURE() << Describe(modal) << " came for the Save As dialog";
            Dismiss(modal);
        },
        [&](QWidget* modal) { ReplaceIt(modal, question); },
        [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) told = box->text().toStdString();
            if (!ClickButton(modal, "OK", "quotation_save_as_master_refused.png")) Dismiss(modal);
        },
        [&](QWidget* modal) {
            auto* d = qobject_cast<QFileDialog*>(modal);
            if (!d) {
                ADD_FAILURE() << Describe(modal) << " came for the Save As dialog asked again";
                return Dismiss(modal);
            }
            dialogFolder = d->directory().absolutePath().toStdString();
            if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) dialogName = name->text().toStdString();
            AnswerTheDialog(d, second, Log(), "", {"Escape"});
        },
    });
    EXPECT_EQ(other, "");
    EXPECT_NE(question.find("Wendolax_Master.xls"), std::string::npos) << question;
    EXPECT_EQ(told, "「Wendolax_Master.xls」はこのプログラムのマスタデータです。\n" + master +
                        "\n\nここに見積シートを保存すると、次の起動から製品の表が読み込めなくなります。\n"
                        "別の名前を選んでください。");
    EXPECT_EQ(second.Dialogs, 1);
    EXPECT_TRUE(second.Active) << "the second Save As dialog was not the active window; " << second.ActiveInstead
                               << " was";
    EXPECT_EQ(dialogFolder, dir.File("MasterData"));
    EXPECT_EQ(dialogName, "Wendolax_Master.xls");
    EXPECT_TRUE(TempFolder::Read(master) == before) << "the master was written";
    ASSERT_NO_FATAL_FAILURE(ExpectOneViewerWindowFor(dir.File("Documents/Wendolax/ウェンドラ見積シート.xls")));
    EXPECT_EQ(Documents(), std::vector<std::string>{"ウェンドラ見積シート.xls"});
}

// A lock file left beside an earlier quotation with no window behind it (a
// spreadsheet program that ended without closing the file): the Save As
// chooses that name, the overwrite question is answered はい, the box says
// what saving over a file still shown would do, and はい is clicked. The
// quotation is saved there and the stand-in shows that file alone.
TEST_F(QuotationSaveAsUnderXvfb, ALockFileWithNoWindowBehindItIsSavedOverWhenThePersonSaysSo)
{
    const std::string docs = dir.File("Documents/Wendolax");
    const std::string earlier = docs + "/見積結果.xls", lock = docs + "/.~lock.見積結果.xls#";
    fs::create_directories(docs);
    fs::copy_file(dir.File("templates/ウェンドラ見積シート.xls"), earlier);
    std::ofstream(lock) << ",someone,host,15.12.2026 08:00,file:///home/someone/.config/libreoffice/4;";
    const std::string before = TempFolder::Read(earlier);
    TAtTheDialog seen;
    std::string question, told;
    const std::string other = Answer({
        [&](QWidget* modal) {
            if (auto* d = qobject_cast<QFileDialog*>(modal)) return AnswerTheDialog(d, seen, Log(), "見積結果.xls", {"Return"});
            ADD_FAILURE() << Describe(modal) << " came for the Save As dialog";
            Dismiss(modal);
        },
        [&](QWidget* modal) { ReplaceIt(modal, question); },
        [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) told = box->text().toStdString();
            if (!ClickButton(modal, "はい", "quotation_save_as_stale_lock.png")) Dismiss(modal);
        },
    });
    EXPECT_EQ(other, "");
    EXPECT_EQ(seen.Dialogs, 1);
    EXPECT_NE(question.find("見積結果.xls"), std::string::npos) << question;
    EXPECT_EQ(told, LockText(earlier));
    EXPECT_FALSE(TempFolder::Read(earlier) == before) << "the earlier quotation was not saved over";
    ASSERT_NO_FATAL_FAILURE(ExpectOneViewerWindowFor(earlier));
    std::vector<std::string> files = Documents();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{".~lock.見積結果.xls#", "見積結果.xls"}));
}

// An earlier quotation open in LibreOffice Calc on the same display (its
// lock file beside it): the Save As chooses it and the overwrite question
// is answered はい; a box says in Japanese that another program shows it and
// what saving over it would do, and いいえ is clicked: the dialog comes again.
// Cancelled there, the file Calc shows is as it was and the stand-in shows
// the documents copy.
TEST_F(QuotationSaveAsUnderXvfb, AQuotationCalcShowsIsNotWrittenOverAndThePersonIsTold)
{
    ASSERT_TRUE(realinput::Have("soffice")) << "soffice is missing (libreoffice-calc)";
    const std::string docs = dir.File("Documents/Wendolax");
    const std::string earlier = docs + "/見積結果.xls", lock = docs + "/.~lock.見積結果.xls#";
    fs::create_directories(docs);
    fs::copy_file(dir.File("templates/ウェンドラ見積シート.xls"), earlier);
    const std::string before = TempFolder::Read(earlier);

    // Calc with a profile of its own that shows no tip at its start; its
    // process group is ended with the test.
    const std::string profile = dir.File("calc-profile");
    fs::create_directories(profile + "/user");
    fs::create_directories(dir.File("calc-home"));
    std::ofstream(profile + "/user/registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"ShowTipOfTheDay\" "
           "oor:op=\"fuse\"><value>false</value></prop></item>\n"
           "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" "
           "oor:op=\"fuse\"><value>false</value></prop></item>\n"
           "</oor:items>\n";
    realinput::TChild calc({"setsid", "soffice", "--norestore", "--nologo", "-env:UserInstallation=file://" + profile,
                            earlier},
                           {"HOME=" + dir.File("calc-home"), "SAL_USE_VCLPLUGIN=gen"}, dir.File("calc.log"));
    ASSERT_TRUE(calc.Started()) << "soffice could not be started";
    // Ended before the child is reaped (by its own end), so the group is still ours.
    struct TGroupEnd {
        pid_t Group;
        ~TGroupEnd() { kill(-Group, SIGKILL); }
    } end{calc.Pid()};
    // A cold start on a loaded machine takes long.
    const realinput::TWindow shown = realinput::WaitForWindow("見積結果.xls - LibreOffice Calc", 150000);
    ASSERT_NE(shown, 0u) << "Calc shows no window for the file; its log:\n"
                         << TempFolder::Read(dir.File("calc.log"));
    ASSERT_TRUE(fs::exists(lock)) << "Calc keeps no lock file beside the file it shows";
    ASSERT_TRUE(realinput::Activate(realinput::TWindow(window->winId())));

    TAtTheDialog first, second;
    std::string question, told;
    std::string dialogFolder, dialogName;
    const auto expected = [](QWidget* Modal, const char* Class) {
        if (Modal->inherits(Class)) return true;
        ADD_FAILURE() << Describe(Modal) << " came for a " << Class;
        Dismiss(Modal);
        return false;
    };
    const std::string other = Answer({
        [&](QWidget* modal) {
            if (expected(modal, "QFileDialog"))
                AnswerTheDialog(static_cast<QFileDialog*>(modal), first, Log(), "見積結果.xls", {"Return"});
        },
        // Qt's own question: the file is there; はい.
        [&](QWidget* modal) { ReplaceIt(modal, question); },
        [&](QWidget* modal) {
            if (!expected(modal, "QMessageBox")) return;
            told = static_cast<QMessageBox*>(modal)->text().toStdString();
            if (!ClickButton(modal, "いいえ", "quotation_over_calc_told.png")) Dismiss(modal);
        },
        [&](QWidget* modal) {
            if (!expected(modal, "QFileDialog")) return;
            auto* d = static_cast<QFileDialog*>(modal);
            dialogFolder = d->directory().absolutePath().toStdString();
            if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) dialogName = name->text().toStdString();
            AnswerTheDialog(d, second, Log(), "", {"Escape"});
        },
    });
    EXPECT_EQ(other, "");
    EXPECT_EQ(first.Dialogs, 1);
    EXPECT_NE(question.find("見積結果.xls"), std::string::npos) << question;
    EXPECT_EQ(told, LockText(earlier));
    // Asked again, at the name chosen.
    EXPECT_EQ(second.Dialogs, 1);
    EXPECT_TRUE(second.Active) << "the second Save As dialog was not the active window; " << second.ActiveInstead
                               << " was";
    EXPECT_EQ(dialogFolder, docs);
    EXPECT_EQ(dialogName, "見積結果.xls");
    // The file Calc shows holds the earlier quotation still, and Calc shows it.
    EXPECT_TRUE(TempFolder::Read(earlier) == before) << "the file Calc shows was written over";
    EXPECT_TRUE(fs::exists(lock));
    EXPECT_TRUE(realinput::Visible(shown));
    // The new quotation went to the documents copy, the one file handed over.
    ASSERT_NO_FATAL_FAILURE(ExpectOneViewerWindowFor(docs + "/ウェンドラ見積シート.xls"));
}

}  // namespace quotation_save_as_under_xvfb_test
