// The spreadsheet server of a test: registered afresh, with the desktop
// launcher and the file dialogs recorded and the documents folder in a
// folder of the test's own; nothing of it is left running afterwards.
#pragma once

#include <gtest/gtest.h>

#include "ComObj.h"
#include "Dialogs.h"
#include "ShellAPI.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"

namespace xls_server_fixture {

class XlsServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        SetXlsAutomationDocumentsFolder(Dir.File("Documents/Wendolax"));
        OldLauncher = SetDesktopLauncher(&Launcher);
        OldDialogs = SetFileDialogService(&Dialogs);
        App = CreateOleObject("Excel.Application");
    }
    void TearDown() override
    {
        // No server is left running for the tests after this one.
        try {
            App.OleProcedure("Quit");
        } catch (const EOleSysError&) {
        }
        SetDesktopLauncher(OldLauncher);
        SetFileDialogService(OldDialogs);
        SetXlsAutomationDocumentsFolder("");
    }
    // A new server in place of the one running, nothing shown yet.
    void Restart()
    {
        App.OleProcedure("Quit");
        App = CreateOleObject("Excel.Application");
        Launcher.Opened.clear();
    }
    Variant NewBook() { return App.OlePropertyGet("Workbooks").OleFunction("Add"); }

    peer::TempDir Dir;
    TRecordingLauncher Launcher;
    TScriptedFileDialogs Dialogs;
    TDesktopLauncher* OldLauncher = nullptr;
    TFileDialogService* OldDialogs = nullptr;
    Variant App;
};

}  // namespace xls_server_fixture
