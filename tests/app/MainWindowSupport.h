// The main window made as the program makes it, on a temporary copy of the
// sample data (settings file and master workbook), with scripted message boxes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ComObj.h"
#include "Forms.h"
#include "Main.h"
#include "XlsAutomation.h"
#include "vcl/TempFolder.h"

namespace mainwindow {

namespace fs = std::filesystem;

inline std::string Sample(const std::string& Rel) { return std::string(WENDOLAX_SAMPLE_STAGING) + "/" + Rel; }

inline std::vector<std::string> Split(const std::string& S, char Sep)
{
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = S.find(Sep, start);
        out.push_back(S.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// A master sheet's source: row 0 the header.
inline std::vector<std::vector<std::string>> Source(const std::string& Sheet)
{
    std::ifstream in(std::string(WENDOLAX_SAMPLE_SOURCES) + "/" + Sheet + ".tsv", std::ios::binary);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) rows.push_back(Split(line, '\t'));
    return rows;
}

// Settings files that are no CP932 text, as editors or damage leave them.
struct TUnreadableSettings {
    const char* What;
    std::string Bytes;
};

inline std::vector<TUnreadableSettings> UnreadableSettingsFiles()
{
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[SetUp]\r\nNeedAirCount0=0.5\r\n")) utf16 += std::string{c, '\0'};
    return {
        {"UTF-8", "[SetUp]\r\nNeedAirCount0=0.5\r\nMasterMemo0=ウェンドラ\r\n"},
        {"UTF-16", utf16},
        {"garbage", "[SetUp]\r\n\x85\xFF\xFF\xFE\x81\r\n"},
    };
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        FPrevious = SetMessageBoxService(&Boxes);
        Application->SetTitle("ウェンドラ簡易設計見積システム");
        fs::create_directories(Folder.File("MasterData"));
        fs::copy_file(Sample("Wendolax.ini"), Ini);
        fs::copy_file(Sample("MasterData/Wendolax_Master.xls"), Master);
        TForm1::SetProgramFolder(Folder.Path());
    }
    void TearDown() override
    {
        Form.reset();
        Form1 = nullptr;
        TForm1::SetProgramFolder("");
        SetOleServersAbsent(false);
        SetMessageBoxService(FPrevious);
    }

    // The constructor, then OnCreate, as the application makes its forms;
    // Form1 names it, as Application->CreateForm(Form1) does.
    TForm1* Create()
    {
        Form.reset(NewForm<TForm1>(nullptr));
        Form1 = Form.get();
        return Form.get();
    }

    TempFolder Folder;
    std::string Ini = Folder.File("Wendolax.ini");
    std::string Master = Folder.File("MasterData/Wendolax_Master.xls");
    TScriptedMessageBoxes Boxes;
    std::unique_ptr<TForm1> Form;

private:
    TMessageBoxService* FPrevious = nullptr;
};

// The ten master tables with their sheets, in load order.
struct TMasterSheet {
    const char* Sheet;
    TRezUzevirOraz* TForm1::*Table;
    bool Staged;   // through the workbook import (else the sheet loading)
};

inline const std::vector<TMasterSheet>& MasterSheets()
{
    static const std::vector<TMasterSheet> sheets = {
        {"ファンマスタ", &TForm1::RezUzevirOraz15, false},
        {"ファン種別マスタ", &TForm1::RezUzevirOraz16, true},
        {"フードシリーズマスタ", &TForm1::RezUzevirOraz17, true},
        {"フードマスタ", &TForm1::RezUzevirOraz18, false},
        {"風量マスタ", &TForm1::RezUzevirOraz19, true},
        {"居室マスタ", &TForm1::RezUzevirOraz20, true},
        {"ダクトマスタ", &TForm1::RezUzevirOraz22, true},
        {"色マスタ", &TForm1::RezUzevirOraz23, true},
        {"ダクト用風量別ファン排気量50Hz", &TForm1::RezUzevirOraz25, true},
        {"ダクト用風量別ファン排気量60Hz", &TForm1::RezUzevirOraz26, true},
    };
    return sheets;
}

// No text in any cell.
inline bool IsEmpty(TRezUzevirOraz* Table)
{
    for (int r = 0; r < Table->RowCount(); ++r)
        for (int c = 0; c < Table->ColCount(); ++c)
            if (!Table->GetCellEx(c, r).empty()) return false;
    return true;
}

} // namespace mainwindow
