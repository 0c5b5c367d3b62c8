// Masters and table helpers shared by the totals and quotation tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ComObj.h"
#include "Dialogs.h"
#include "JobDriver.h"
#include "Main.h"
#include "QuotationPlan.h"
#include "RezGrid.h"
#include "ShellAPI.h"
#include "XlsAutomation.h"
#include "vcl/TempFolder.h"

namespace quotefixture {

using jobdriver::TMasterFixture;

// fans: F1 給気ファンA; FS セット給気 = FA (FPA) + FL (FLT); FL フィルターX (col 22);
//       F9 給気口A; E1 排気ファンA (made to order, 5/6 W); E2 排気ファンB (7 W);
//       D1 DKファンA; D2 DKファンB; Y1 除外ファン (price not in total);
// hoods: H1 フードA (colour kind 3, made to order); H2 フードB; HS セットフード = H1 + H2;
//        DH DKフードA (made to order); HX 除外フード (price not in total); HM 受注フード (made to order, kind "");
// colours: C1 ホワイト "-W"; C2 ブラック "-B" made to order and the fallback;
// airflows: (E1, H2) 50/55; (D2, DH) 70/77 then 71/78.
inline TMasterFixture QuoteMasters()
{
    TMasterFixture m;
    auto fan = [&](const std::string& code, const std::string& product, const std::string& name,
                   std::vector<std::pair<int, std::string>> more) {
        jobdriver::TRow row{{0, code}, {1, product}, {2, name}};
        row.insert(row.end(), more.begin(), more.end());
        m.Fans.Rows.push_back(row);
    };
    fan("F1", "FP1", "給気ファンA", {{4, "10"}, {5, "12"}, {6, "11"}, {7, "13"}, {8, "20000"}});
    fan("FS", "FPA+FLT", "セット給気", {{4, "20"}, {5, "22"}, {6, "21"}, {7, "23"}, {8, "30000"}});
    fan("FA", "FPA", "セット本体", {{8, "25000"}});
    fan("FL", "FLT", "フィルターX", {{8, "1000"}, {22, "○"}});
    fan("F9", "INL", "給気口A", {{8, "500"}});
    fan("E1", "EX1", "排気ファンA", {{5, "5"}, {7, "6"}, {8, "8000"}, {20, "○"}});
    fan("E2", "EX2", "排気ファンB", {{5, "7"}, {7, "8"}, {8, "9000"}});
    fan("D1", "DK1", "DKファンA", {{5, "30"}, {7, "31"}, {8, "40000"}});
    fan("D2", "DK2", "DKファンB", {{5, "35"}, {7, "36"}, {8, "45000"}});
    fan("Y1", "YY1", "除外ファン", {{8, "5000"}, {24, "○"}});
    auto hood = [&](const std::string& code, const std::string& product, const std::string& name,
                    const std::string& price, const std::string& made, const std::string& kind,
                    const std::string& excluded) {
        m.Hoods.Rows.push_back({{0, code}, {2, product}, {3, name}, {5, price}, {6, made}, {7, kind}, {12, excluded}});
    };
    hood("H1", "HP1", "フードA", "3000", "○", "3", "");
    hood("H2", "HP2", "フードB", "2000", "", "", "");
    hood("HS", "HP1+HP2", "セットフード", "5000", "", "", "");
    hood("DH", "DHP", "DKフードA", "4000", "○", "", "");
    hood("HX", "HPX", "除外フード", "100", "", "", "○");
    hood("HM", "HPM", "受注フード", "700", "○", "", "");
    m.Colours.Rows = {{{0, "C1"}, {1, "ホワイト"}, {2, "-W"}}, {{0, "C2"}, {1, "ブラック"}, {2, "-B"}, {7, "○"}, {8, "○"}}};
    m.Airflows.Rows = {{{0, "E1"}, {3, "H2"}, {6, "50"}, {7, "55"}},
                       {{0, "D2"}, {3, "DH"}, {6, "70"}, {7, "77"}},
                       {{0, "D2"}, {3, "DH"}, {6, "71"}, {7, "78"}}};
    return m;
}

// Column 1 (and on) of a totals table as a build leaves it: n data rows and one spare.
inline void FillTotals(TRezUzevirOraz* Table, const std::vector<std::vector<std::string>>& Rows)
{
    Table->SetRowCount(static_cast<int>(Rows.size()) + 2);
    Table->ClearRect(1, 1, Table->GetAllColCount() - 1, Table->RowCount() - 1);
    for (std::size_t r = 0; r < Rows.size(); ++r)
        for (std::size_t c = 0; c < Rows[r].size(); ++c)
            Table->SetCellEx(static_cast<int>(c) + 1, static_cast<int>(r) + 1, Rows[r][c]);
}

// Column Col of rows 1 to Last.
inline std::vector<std::string> Column(TRezUzevirOraz* Table, int Col, int Last)
{
    std::vector<std::string> out;
    for (int r = 1; r <= Last; ++r)
        out.push_back(Table->GetCellEx(Col, r));
    return out;
}

// Sheet!cell → the value last put there.
inline std::map<std::string, std::string> Puts(const quotation::TPlan& Plan)
{
    std::map<std::string, std::string> out;
    for (const auto& op : Plan)
        if (op.Kind == quotation::opPut) {
            const std::string line = quotation::Describe(op);
            const auto eq = line.find(" = ");
            out[line.substr(4, eq - 4)] = line.substr(eq + 3);
        }
    return out;
}

inline std::vector<std::string> Lines(const quotation::TPlan& Plan)
{
    std::vector<std::string> out;
    for (const auto& op : Plan) out.push_back(quotation::Describe(op));
    return out;
}

// The quotation leaves its instance running and shown, as for a user; a test
// ends every instance it left, so that the next test finds none alive.
inline int QuitShownInstances()
{
    int quit = 0;
    for (; quit < 100; ++quit) {
        Variant app;
        try {
            app = GetActiveOleObject("Excel.Application");
        } catch (const EOleSysError&) {
            break;
        }
        app.OlePropertySet("DisplayAlerts", false);
        app.OleProcedure("Quit");
    }
    return quit;
}

// What a quotation reaches outside the window, for one test: its own copy of
// the template under Folder/templates, a documents folder, a recording
// launcher and scripted file dialogs. All is put back at the end, and every
// instance the test left shown is ended.
struct TQuoteSurroundings {
    TempFolder Folder;
    TRecordingLauncher Launcher;
    TScriptedFileDialogs Dialogs;
    TDesktopLauncher* PreviousLauncher = nullptr;
    TFileDialogService* PreviousDialogs = nullptr;

    TQuoteSurroundings()
    {
        namespace fs = std::filesystem;
        const char* const templateName = "ウェンドラ見積シート.xls";
        SetOleServersAbsent(false);
        PreviousLauncher = SetDesktopLauncher(&Launcher);
        PreviousDialogs = SetFileDialogService(&Dialogs);
        fs::create_directories(Folder.File("templates"));
        fs::create_directories(Folder.File("docs"));
        fs::copy_file(std::string(WENDOLAX_SAMPLE_STAGING) + "/印刷用雛形ファイル/" + templateName,
                      Folder.File("templates/" + std::string(templateName)));
        SetXlsAutomationDocumentsFolder(Folder.File("docs"));
    }
    ~TQuoteSurroundings()
    {
        RegisterXlsAutomationServer();
        QuitShownInstances();
        quotation::QuoteClock = nullptr;
        SetXlsAutomationDocumentsFolder("");
        SetOleServersAbsent(false);
        SetDesktopLauncher(PreviousLauncher);
        SetFileDialogService(PreviousDialogs);
    }
    TQuoteSurroundings(const TQuoteSurroundings&) = delete;
    TQuoteSurroundings& operator=(const TQuoteSurroundings&) = delete;
};

// Every section of the quotation planned again from the job as it stands.
inline quotation::TPlan PlanJob(TForm1& F, double Day)
{
    F.FTotalPower = 0;
    quotation::TPlan plan;
    std::int64_t total = 0;
    quotation::PlanHead(F, plan, total, "1.30");
    quotation::PlanSummary(F, plan);
    quotation::PlanDkRooms(F, plan);
    quotation::PlanLocalParts(F, plan);
    const TForm1::TTotalsChoices choices = F.TotalsChoices();
    quotation::PlanEquipment(F, plan, {choices.DuctHood, choices.ExhaustHood, choices.HoodColour}, Day);
    return plan;
}

}  // namespace quotefixture
