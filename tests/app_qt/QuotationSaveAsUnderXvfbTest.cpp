// The end of a job with the Save As setting ticked, on a real X server under
// openbox, "見積作成" clicked as a person clicks it, and a stand-in for the
// spreadsheet program that opens a window of its own (xmessage), registered
// for workbooks through a private set of XDG folders. The Save As dialog is
// the active window until it is answered and no program has the workbook
// meanwhile; afterwards one window shows the one file the person ends with:
// the file saved, or the documents copy when they cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "MainWindowOnScreen.h"
#include "PrivateDesktop.h"
#include "QtStdPeers.h"
#include "support/RealInput.h"

namespace quotation_save_as_under_xvfb_test {

namespace fs = std::filesystem;

// What the Save As dialog found when it came up.
struct TAtTheDialog {
    int Dialogs = 0;
    bool Active = false;           // the dialog was the window manager's active window
    std::string Handed;            // what the stand-in had been given by then
    std::string Other;             // a modal window other than the dialog
};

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

    // Clicks "見積作成"; the Save As dialog, once it is up, is looked at and
    // answered with Keys (typed into its name field first when Name is
    // given); waits until the main window is back at the customer step.
    TAtTheDialog MakeQuotation(const std::string& Name, const std::vector<std::string>& Keys)
    {
        TAtTheDialog seen;
        bool busy = false;
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (busy || !modal || !modal->isVisible())
                return;
            busy = true;
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                seen.Other = modal->metaObject()->className();
                modal->close();
            } else {
                ++seen.Dialogs;
                // In front and the only window of the job until it is answered.
                seen.Active = realinput::WaitFor(
                    [&] { return realinput::ActiveWindow() == realinput::TWindow(dialog->window()->winId()); },
                    10000);
                seen.Handed = fs::exists(Log()) ? "handed over: " + Handed().front() : "";
                if (!Name.empty()) {
                    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                    if (edit && realinput::WaitFor([&] { return edit->hasFocus(); }, 10000)) {
                        realinput::Key("ctrl+a");
                        realinput::Type(Name);
                        realinput::WaitFor([&] { return edit->text().toStdString() == Name; }, 10000);
                    }
                }
                realinput::Key(Keys);
            }
            realinput::WaitFor([&] { return QApplication::activeModalWidget() != modal; }, 10000);
            busy = false;
        });
        watch.start();
        QWidget* button = NativeWidgetOf(f->Button17);
        EXPECT_NE(button, nullptr);
        if (!button)
            return seen;
        const QPoint at = button->mapToGlobal(button->rect().center());
        EXPECT_TRUE(realinput::Click(at.x(), at.y()));
        EXPECT_TRUE(realinput::WaitFor(
            [&] { return f->PageControl1->ActivePage() == f->TabSheet1 && !QApplication::activeModalWidget(); },
            60000));
        watch.stop();
        return seen;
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
    EXPECT_TRUE(seen.Active) << "the Save As dialog was not the active window";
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
    EXPECT_TRUE(seen.Active) << "the Save As dialog was not the active window";
    EXPECT_EQ(seen.Handed, "") << "while the dialog was open";
    ASSERT_NO_FATAL_FAILURE(ExpectOneViewerWindowFor(dir.File("Documents/Wendolax/ウェンドラ見積シート.xls")));
    EXPECT_EQ(Documents(), std::vector<std::string>{"ウェンドラ見積シート.xls"});
}

}  // namespace quotation_save_as_under_xvfb_test
