// Program entry: one running copy per user, then the main window and the
// dialogs it keeps, and the message loop.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CalculationNow.h"
#include "Forms.h"
#include "GeneralSetUp.h"
#include "Main.h"
#include "MediaAbt.h"
#include "QtHost.h"
#include "SingleInstance.h"
#include "XlsAutomation.h"

namespace {

const char* const Title = "ウェンドラ簡易設計見積システム";

// For the tests that start the program: every message box is written to the
// file named by WENDOLAX_TEST_MESSAGE_LOG ("caption<TAB>text" a line) and
// answered with its default button instead of being shown; with
// WENDOLAX_TEST_MESSAGE_SHOW set as well it is shown after it is written,
// for the tests that answer it as a person does.
class TLoggedMessageBoxes : public TMessageBoxService {
public:
    explicit TLoggedMessageBoxes(std::string Path) : FPath(std::move(Path)) {}
    // The service that shows the boxes after they are written; none: not shown.
    void ShowThrough(TMessageBoxService* Shown) { FShown = Shown; }
    int Show(const TMessageBoxRequest& Request) override
    {
        if (FILE* f = std::fopen(FPath.c_str(), "a")) {
            std::fprintf(f, "%s\t%s\n", Request.Caption.c_str(), Request.Text.c_str());
            std::fclose(f);
        }
        return FShown ? FShown->Show(Request) : DefaultMessageBoxAnswer(Request.Flags);
    }

private:
    std::string FPath;
    TMessageBoxService* FShown = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    std::unique_ptr<TLoggedMessageBoxes> logged;
    try {
        StartQtHost(argc, argv);
        if (const char* log = std::getenv("WENDOLAX_TEST_MESSAGE_LOG"); log && *log) {
            logged = std::make_unique<TLoggedMessageBoxes>(log);
            TMessageBoxService* desktop = SetMessageBoxService(logged.get());
            if (const char* show = std::getenv("WENDOLAX_TEST_MESSAGE_SHOW"); show && *show)
                logged->ShowThrough(desktop);
        }
    } catch (...) {
        return -1;
    }

    // Held until main returns, which ends the process: the lock goes with it.
    TSingleInstance instance("Wendolax");
    switch (instance.Acquire()) {
    case isFailed:
        return -1;
    case isRunning:
        Application->SetTitle(Title);
        ShowMessage("すでに起動されています。");
        instance.RequestRestore();
        return -1;
    case isFirst:
        break;
    }

    try {
        // Spreadsheet automation is served in process by the workbook engine.
        RegisterXlsAutomationServer();
        Application->SetTitle(Title);
        Application->CreateForm(Form1);
        Application->CreateForm(AboutBox);
        Application->CreateForm(Form5);
        Application->CreateForm(Form6);
        instance.Listen([] { RestoreAndActivate(Application->MainForm()); });
        Application->Run();
    } catch (...) {
        Application->HandleException(nullptr);
    }
    return 0;
}
