// The end of a job on a real X server under a window manager: "見積作成"
// clicked as a person clicks it, with the desktop's own programs for
// workbooks chosen through a private set of XDG folders. Without a program
// the designer is told where the quotation was saved and the Save As dialog
// follows; with one registered, that program is started with the file and
// nothing else is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>

#include "MainWindowOnScreen.h"
#include "PrivateDesktop.h"
#include "QtStdPeers.h"
#include "support/RealInput.h"

namespace quotation_shown_under_xvfb_test {

namespace fs = std::filesystem;

// What the modal windows said while the quotation ran; each is answered as a
// person answers it (a box with Enter, the Save As dialog with Escape) and
// kept as a screen.
struct TModalLog {
    std::vector<std::string> Boxes;
    int Dialogs = 0;
    std::string DialogFolder, DialogName, DialogTitle;
};

class QuotationShownUnderXvfb : public main_window_on_screen::TMainWindowUnderWm {
protected:
    void SetUp() override
    {
        TMainWindowUnderWm::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(realinput::Have("xdg-mime") && realinput::Have("xdg-open"))
            << "xdg-mime and xdg-open are missing (package xdg-utils)";
        // The desktop's own message boxes, not the fixture's script.
        SetMessageBoxService(previousBoxes);
        SetXlsAutomationDocumentsFolder(dir.File("Documents/Wendolax"));
        const std::string templates = std::string(WENDOLAX_SAMPLE_STAGING) + "/印刷用雛形ファイル";
        fs::copy(templates, dir.File("templates"), fs::copy_options::recursive);
        f->FPrintFileDirectory = dir.File("templates");
        At("局所換気部材");
        f->InitLocalPartsStep(true);
        main_window_on_screen::Drain();
    }
    void TearDown() override
    {
        TMainWindowUnderWm::TearDown();
        SetXlsAutomationDocumentsFolder("");
        desktop.reset();
    }

    // The test's own desktop, no program for any type yet. (Set once openbox
    // runs: it finds its own settings through the same variables.)
    void BeforeShow() override { desktop = std::make_unique<private_desktop::TPrivateDesktop>(dir.File("xdg")); }

    // A stand-in for a spreadsheet program: it writes the arguments it was
    // started with into Record and ends.
    void RegisterViewer(const std::string& Record)
    {
        desktop->RegisterWorkbookViewer("printf '%s\\n' \"$@\" > " + peer::Quote(Record + ".part") + "\nmv " +
                                        peer::Quote(Record + ".part") + " " + peer::Quote(Record) + "\n");
    }

    // Clicks "見積作成" and answers the modal windows that follow until the
    // main window is the active one again.
    TModalLog MakeQuotation(const std::string& ShotPrefix)
    {
        TModalLog log;
        bool busy = false;
        int shots = 0;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (busy || !modal || !modal->isVisible() || !modal->isActiveWindow())
                return;
            busy = true;
            // Kept and answered once it shows where the window manager put
            // it and what it drew is on the screen.
            const realinput::TArea placed = realinput::Geometry(modal->winId());
            if (placed.X != modal->geometry().x() || placed.Y != modal->geometry().y() ||
                !realinput::Sync(modal->winId(), realinput::LongWait)) {
                busy = false;
                return;
            }
            const std::string shot = ShotPrefix + "_" + std::to_string(++shots) + ".png";
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                log.Boxes.push_back(box->text().toStdString());
                SaveScreen(shot);
                realinput::Key("Return");
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                ++log.Dialogs;
                log.DialogFolder = dialog->directory().absolutePath().toStdString();
                log.DialogTitle = dialog->windowTitle().toStdString();
                if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                    log.DialogName = name->text().toStdString();
                SaveScreen(shot);
                realinput::Key("Escape");
            } else {
                ADD_FAILURE() << "an unexpected window: " << modal->metaObject()->className();
                modal->close();
            }
            realinput::WaitFor([&] { return QApplication::activeModalWidget() != modal; },
                               realinput::LongWait);
            busy = false;
        });
        watch.start();
        QWidget* button = NativeWidgetOf(f->Button17);
        EXPECT_NE(button, nullptr);
        if (!button)
            return log;
        SendClick(button->mapToGlobal(button->rect().center()));
        // The quotation is written, shown and answered; the window goes back
        // to the customer step.
        EXPECT_TRUE(realinput::WaitFor(
            [&] { return f->PageControl1->ActivePage() == f->TabSheet1 && !QApplication::activeModalWidget(); },
            40000));
        watch.stop();
        return log;
    }

    std::vector<std::string> Documents()
    {
        std::vector<std::string> out;
        if (fs::exists(dir.File("Documents/Wendolax")))
            for (const auto& e : fs::directory_iterator(dir.File("Documents/Wendolax")))
                out.push_back(e.path().string());
        return out;
    }

    std::unique_ptr<private_desktop::TPrivateDesktop> desktop;
};

TEST_F(QuotationShownUnderXvfb, WithoutAProgramTheNoticeNamesTheSavedFileAndSaveAsFollows)
{
    f->FAutoPrintSaveFlag = true;
    const TModalLog log = MakeQuotation("quotation_no_program");
    const std::vector<std::string> files = Documents();
    ASSERT_EQ(files.size(), 1u);
    const std::string file = files[0];
    EXPECT_EQ(fs::path(file).filename().string(), "ウェンドラ見積シート.xls");
    ASSERT_EQ(log.Boxes.size(), 1u);
    EXPECT_EQ(log.Boxes[0],
              "ブックを表示するプログラムが見つかりません。\nブックは次のファイルに保存しました。\n\n" + file);
    // The Save As dialog in Japanese, in the documents folder, with the file's name.
    EXPECT_EQ(log.Dialogs, 1);
    EXPECT_EQ(log.DialogFolder, dir.File("Documents/Wendolax"));
    EXPECT_EQ(log.DialogName, "ウェンドラ見積シート.xls");
    EXPECT_EQ(log.DialogTitle, "名前を付けて保存");
    // Cancelled: the saved quotation is all there is, whole.
    EXPECT_EQ(Documents().size(), 1u);
    int code = 0;
    const std::string script = dir.File("read.py");
    std::ofstream(script) << "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1])\n"
                             "print(' '.join(s.name for s in b.sheets()))\n";
    const std::string out = peer::Python(script, peer::Quote(file), code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("見積シート"), std::string::npos) << out;
    EXPECT_NE(out.find("機材選定表"), std::string::npos) << out;
}

TEST_F(QuotationShownUnderXvfb, ARegisteredProgramIsStartedWithTheFileAndNothingIsShown)
{
    const std::string record = dir.File("viewer-args.txt");
    ASSERT_NO_FATAL_FAILURE(RegisterViewer(record));
    f->FAutoPrintSaveFlag = false;
    const TModalLog log = MakeQuotation("quotation_viewer");
    EXPECT_TRUE(realinput::WaitFor([&] { return fs::exists(record); }, realinput::LongWait)) << "the stand-in was not started";
    const std::vector<std::string> files = Documents();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(record);
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(args, files[0] + "\n");
    EXPECT_TRUE(log.Boxes.empty()) << log.Boxes[0];
    EXPECT_EQ(log.Dialogs, 0);
}

}  // namespace quotation_shown_under_xvfb_test
