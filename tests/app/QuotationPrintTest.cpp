// The largest quotation the sheet takes, printed: three floors, 24 item lines
// at the largest prices, two DK rooms and local parts, through every step;
// LibreOffice prints the handed-over workbook and every figure shows whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "ComCtrls.h"
#include "ExhaustDriver.h"
#include "QuoteFixture.h"
#include "QuotePrint.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"

namespace quotation_print_test {

using namespace jobdriver;

namespace {

const std::string o = "○";
constexpr int SupplyRooms = 8;

// The exhaust house's masters and: eight supply fans G1..G8 (G7 and G8 sold
// with a filter), eight supply hoods K1..K8, two DK fans of one kind and two
// DK hoods, local parts; prices up to 9,999,999, or G1 at a price wider
// than any field is made for.
TMasterFixture LargeMasters(bool Oversized)
{
    TMasterFixture m = ExhaustHouseMasters();
    auto& fans = m.Fans.Rows;
    auto& hoods = m.Hoods.Rows;
    for (int i = 1; i <= SupplyRooms; ++i) {
        const std::string n = std::to_string(i);
        const std::string largest = Oversized ? "9999999999999" : "9999999";
        const std::string price = i == 1 ? largest : std::to_string(1000000 + 111111 * i);
        const std::string product = i >= 7 ? "GB-" + n + "+GL-" + n : "G-" + n;
        fans.push_back({{0, "G" + n}, {1, product}, {2, "大型給気ファン" + n}, {3, "FS1"}, {5, "12.5"}, {7, "13.5"}, {8, price}, {11, o}});
        if (i >= 7) {
            fans.push_back({{0, "GB" + n}, {1, "GB-" + n}, {2, "大型給気ファン本体" + n}, {3, "FS1"}, {8, "8888888"}});
            fans.push_back({{0, "GL" + n}, {1, "GL-" + n}, {2, "給気フィルター" + n}, {3, "FL"}, {8, "777777"}, {22, o}});
        }
        hoods.push_back({{0, "K" + n}, {1, "S1"}, {2, "SK-" + n}, {3, "給気フード" + n}, {4, "1"}, {5, i == 2 ? "9999999" : "654321"}});
        m.Airflows.Rows.push_back({{0, "G" + n}, {3, "K" + n}, {6, "45.5"}, {7, "50"}, {8, "30"}, {9, "33"}});
    }
    m.FanKinds.Rows.push_back({{0, "DKK"}, {1, "同時給排型換気扇"}, {2, "◯"}});
    fans.push_back({{0, "DA"}, {1, "DKA-1"}, {2, "同時給排ファンA"}, {3, "DKK"}, {5, "20"}, {7, "22"}, {8, "9999999"}, {11, o}});
    fans.push_back({{0, "DB"}, {1, "DKB-1"}, {2, "同時給排ファンB"}, {3, "DKK"}, {5, "35"}, {7, "38"}, {8, "8765432"}, {11, o}});
    m.HoodSeries.Rows.push_back({{0, "SD"}, {1, "DKフードシリーズ"}, {4, o}, {7, o}});
    hoods.push_back({{0, "HDA"}, {1, "SD"}, {2, "DHA-1"}, {3, "DK用フードA"}, {5, "9999999"}});
    hoods.push_back({{0, "HDB"}, {1, "SD"}, {2, "DHB-1"}, {3, "DK用フードB"}, {5, "123456"}});
    for (const char* hood : {"HDA", "HDB"}) {
        m.Airflows.Rows.push_back({{0, "DA"}, {3, hood}, {6, "45"}, {7, "50"}});
        m.Airflows.Rows.push_back({{0, "DB"}, {3, hood}, {6, "80"}, {7, "88"}});
    }
    for (const char* room : {"和室", "洋室1", "洋室2", "子供室", "書斎", "ダイニング", "ホール"})
        m.Rooms.Rows.push_back({{0, room}, {1, o}, {2, o}, {4, o}});
    m.Rooms.Rows.push_back({{0, "洗面所"}, {2, o}, {3, o}, {4, o}});
    return m;
}

// Eight rooms with supply fans over three floors, two DK rooms on different
// fans and hoods, four rooms for the exhaust fans, a store room.
std::vector<TRoom> LargeHouse()
{
    auto room = [](const char* Floor, const char* Name, double Area) { return TRoom{Floor, Name, 2.4, Area, true, true, false}; };
    auto wet = [](const char* Floor, const char* Name, double Area) { return TRoom{Floor, Name, 2.4, Area, true, false, false}; };
    auto dk = [](const char* Floor, const char* Name, double Area) { return TRoom{Floor, Name, 2.4, Area, true, true, true}; };
    return {room("1階", "リビング", 24.5), room("1階", "ダイニング", 12.4), room("1階", "和室", 9.9),
            dk("1階", "キッチン", 9.5),     wet("1階", "トイレ", 1.6),       wet("1階", "浴室", 3.3),
            room("2階", "寝室", 16.5),      room("2階", "洋室1", 9.9),       room("2階", "洋室2", 9.9),
            wet("2階", "トイレ", 1.6),      {"2階", "納戸", 2.4, 3.3, false, false, false},
            room("3階", "子供室", 12.4),    room("3階", "書斎", 6.6),        dk("3階", "ホール", 41.5),
            wet("3階", "洗面所", 3.3)};
}

double JobDay() { return EncodeDate(2026, 12, 13); }

// "1234567" → "1,234,567".
std::string Separated(const std::string& Digits)
{
    std::string out;
    for (std::size_t i = 0; i < Digits.size(); ++i) {
        if (i > 0 && (Digits.size() - i) % 3 == 0) out += ',';
        out += Digits[i];
    }
    return out;
}

// The parameter: a price wider than its field.
class QuotationPrint : public ::testing::TestWithParam<bool> {
protected:
    TJobDriver Job{LargeMasters(GetParam())};
    TForm1& F = Job.Form();
    quotefixture::TQuoteSurroundings Out;

    void SetUp() override
    {
        RegisterXlsAutomationServer();
        quotation::QuoteClock = JobDay;
        F.FPrintFileDirectory = Out.Folder.File("templates");
        F.FAutoPrintSaveFlag = false;
        F.FElectricPrice = 27;
        F.FFrequencyFlag = 0;
        F.Edit1->SetText("大型邸宅様");
        F.Edit2->SetText("東京都港区南青山一丁目");
        F.Edit3->SetText("大型工務店");
    }

    // Supply fans and hoods room by room, the exhaust design with a room for
    // every unit, both DK rooms, two local parts, then "見積作成".
    void RunJob()
    {
        F.FPlanTypeFlag = 0;
        SetRooms(F, LargeHouse(), 0.5);
        Job.Boxes.Answer("局所換気部材の設計を行いますか?", IDYES);
        Job.Boxes.Answer("ダクトの設計を行いますか?", IDNO);
        Job.Boxes.Answer("給気ファンを削除しますか?", IDNO);
        EnterSupplyFanStep(F);
        ASSERT_TRUE(ChooseInCombo(F.ComboBox4, "シリーズ1"));
        TRezUzevirOraz* supply = F.RezUzevirOraz5;
        ASSERT_EQ(supply->RowCount(), 2 + SupplyRooms);
        for (int r = 2; r < supply->RowCount(); ++r) {
            const std::string n = std::to_string(r - 1);
            EXPECT_TRUE(EditCell(supply, 3, r, "大型給気ファン" + n).Valid) << r;
            EXPECT_TRUE(EditCell(supply, 4, r, "給気フード" + n).Valid) << r;
        }
        ASSERT_TRUE(F.Button3->Enabled());
        F.FHoodSeriesCode = "S1";
        F.Button3->OnClick(F.Button3);
        ASSERT_EQ(F.FCurrentStep, 5);
        F.TabSheet6Show(F.TabSheet6);
        ChooseExhaustFans(F);
        // Every unit the design planned gets a room of its own kind, in turn.
        TRezUzevirOraz* exhaust = F.RezUzevirOraz10;
        const char* wet[] = {"1階トイレ", "1階浴室", "2階トイレ", "3階洗面所"};
        int next = 0;
        for (int r = 3; r < exhaust->RowCount(); ++r)
            for (const auto& [fan, room] : {std::pair{1, 0}, {4, 2}, {7, 5}, {10, 8}})
                if (!exhaust->GetCellEx(fan, r).empty() && exhaust->GetCellEx(room, r).empty())
                    EditCell(exhaust, room, r, wet[next++ % 4]);
        ASSERT_TRUE(F.Button7->Enabled());
        F.Button7->OnClick(F.Button7);
        ASSERT_EQ(F.FCurrentStep, 7);
        F.TabSheet8Show(F.TabSheet8);
        TRezUzevirOraz* dk = F.RezUzevirOraz12;
        ASSERT_EQ(dk->GetCellEx(1, 2), "ホール");
        for (int r = 1; r <= 2; ++r) {
            EXPECT_TRUE(EditCell(dk, 2, r, "同時給排型換気扇").Valid);
            EXPECT_TRUE(EditCell(dk, 3, r, r == 1 ? "DK用フードA" : "DK用フードB").Valid);
        }
        ASSERT_TRUE(F.Button9->Enabled());
        F.Button9->OnClick(F.Button9);
        ASSERT_EQ(F.FCurrentStep, 8);
        F.TabSheet9Show(F.TabSheet9);
        EditCell(F.RezUzevirOraz13, 1, 1, "台所");
        EditCell(F.RezUzevirOraz13, 3, 1, "フードA");
        EditCell(F.RezUzevirOraz14, 1, 1, "洗面所");
        EditCell(F.RezUzevirOraz14, 3, 1, "フードA");
        F.Button17->OnClick(F.Button17);
        for (const auto& b : Job.Boxes.Boxes) ASSERT_NE(b.Text, "Excel転送エラー") << quotation::ItemLineCount(F);
        ASSERT_EQ(quotation::ItemLineCount(F), quotation::MaxItemLines);
        ASSERT_EQ(Out.Launcher.Opened.size(), 1u);
    }

    // What the quotation put, planned again from the finished job.
    std::map<std::string, std::string> Planned()
    {
        const quotation::TPlan plan = quotefixture::PlanJob(F, JobDay());
        return quotefixture::Puts(plan);
    }
};

TEST_P(QuotationPrint, LibreOfficePrintsTheLargestJobWholeWithTheQuotationOnOnePage)
{
    if (!peer::HasLibreOffice() || !quoteprint::HasPdfTools()) GTEST_SKIP() << "LibreOffice or poppler-utils missing";
    RunJob();
    if (HasFatalFailure()) return;
    const auto put = Planned();
    const std::string Q = "見積シート!";
    // Every unit price, quantity and amount with separators; the total with the yen sign.
    std::vector<std::string> wanted;
    bool largest = false;
    for (int r = 17; r <= 40; ++r)
        for (const char* col : {"AC", "AH", "AL"}) {
            const auto it = put.find(Q + col + std::to_string(r));
            ASSERT_NE(it, put.end()) << col << r << ": every line is written";
            wanted.push_back(Separated(it->second));
            largest = largest || it->second == (GetParam() ? "9999999999999" : "9999999");
        }
    EXPECT_TRUE(largest);
    const std::string total = put.at(Q + "AH42");
    EXPECT_EQ(total.rfind("￥", 0), 0u) << total;
    wanted.push_back(total);
    wanted.push_back(Separated(put.at(Q + "AS10")));
    // Volumes with two places, the rooms of all three floors, both DK rooms.
    for (const char* cell : {"M45", "M46", "M47"}) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", std::stod(put.at(Q + cell)));
        wanted.push_back(text);
    }
    for (const char* text : {"1階", "2階", "3階", "キッチン", "ホール", "大型給気ファン8", "給気フィルター7"})
        wanted.push_back(text);

    // A figure too wide for its field is drawn smaller, whole.
    const quoteprint::TPrinted printed =
        quoteprint::Print(Out.Launcher.Opened[0], GetParam() ? "oversized_price_quotation" : "large_job_quotation");
    ASSERT_TRUE(printed.Failure.empty()) << printed.Failure;
    ASSERT_EQ(printed.Pages.size(), 3u) << "one page for each sheet";
    for (const std::string& page : printed.Pages) EXPECT_EQ(page.find("##"), std::string::npos) << page;
    ASSERT_EQ(quoteprint::PageWith(printed, "御見積金額(税別)"), 0);
    const std::string& q = printed.Pages[0];
    const std::string missing = quoteprint::Missing(q, wanted);
    EXPECT_TRUE(missing.empty()) << missing << q;
    for (const char* label : {"給気", "排気", "フィルター", "フード", "DKファン", "DKフード", "合計"})
        EXPECT_TRUE(quoteprint::StartsALine(q, label)) << label << "\n" << q;
    // The equipment sheet: the third floor's rooms and the prices of its widest lines.
    ASSERT_EQ(quoteprint::PageWith(printed, "換気機材選定表"), 1);
    EXPECT_TRUE(quoteprint::Missing(printed.Pages[1], {"子供室", "書斎", "エリア4", "金額(円)"}).empty()) << printed.Pages[1];
    ASSERT_EQ(quoteprint::PageWith(printed, "局所換気部材"), 2);
    EXPECT_NE(printed.Pages[2].find("台所"), std::string::npos) << printed.Pages[2];
}

INSTANTIATE_TEST_SUITE_P(Prices, QuotationPrint, ::testing::Values(false, true),
                         [](const auto& Info) { return Info.param ? "Oversized" : "UpTo9999999"; });

}  // namespace

}  // namespace quotation_print_test
