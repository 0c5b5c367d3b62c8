// The local ventilation parts step: the row rules over the masters as a
// table of cases, then the page through the job driver.
#include <gtest/gtest.h>

#include <algorithm>

#include "ComCtrls.h"
#include "ExhaustDriver.h"
#include "Graphics.h"
#include "LocalParts.h"
#include "StdCtrls.h"

namespace local_parts_test {

using namespace jobdriver;

namespace {

const std::string Circle = "○";

// The exhaust house's masters and local parts:
//   series L5 "局所150" (150φ), L6 "局所100" (100φ), L7 "局所休止" (150φ, inactive);
//   hoods of L5: 丸型フード LH-1 kind 3 made to order, 角型フード LH-2 kind 2,
//   防音フード LH-3 kind 1 made to order, 深型フード LH-4 kind 3, Slim Hood LH-6
//   no kind; of L6: 小型フード LS-5 kind 3;
//   colours ホワイト W (offered, fixed), ブラック K (offered, made to order),
//   シルバー S (offered, fixed), ブラウン B (fixed only);
//   indoor parts パイプファン150 (150φ), パイプファン100 (100φ), 両用グリル (both),
//   旧パイプファン (150φ, inactive).
TMasterFixture LocalPartsMasters()
{
    const std::string o = Circle;
    TMasterFixture m = ExhaustHouseMasters();
    m.HoodSeries.Rows.push_back({{0, "L5"}, {1, "局所150"}, {6, o}, {7, o}});
    m.HoodSeries.Rows.push_back({{0, "L6"}, {1, "局所100"}, {5, o}, {7, o}});
    m.HoodSeries.Rows.push_back({{0, "L7"}, {1, "局所休止"}, {6, o}});
    m.Hoods.Rows.push_back({{0, "HL1"}, {1, "L5"}, {2, "LH-1"}, {3, "丸型フード"}, {5, "1200"}, {6, o}, {7, "3"}});
    m.Hoods.Rows.push_back({{0, "HL2"}, {1, "L5"}, {2, "LH-2"}, {3, "角型フード"}, {5, "3400"}, {6, ""}, {7, "2"}});
    m.Hoods.Rows.push_back({{0, "HL3"}, {1, "L5"}, {2, "LH-3"}, {3, "防音フード"}, {5, "5600"}, {6, o}, {7, "1"}});
    m.Hoods.Rows.push_back({{0, "HL4"}, {1, "L5"}, {2, "LH-4"}, {3, "深型フード"}, {5, "2000"}, {7, "3"}});
    m.Hoods.Rows.push_back({{0, "HL6"}, {1, "L5"}, {2, "LH-6"}, {3, "Slim Hood"}, {5, "800"}});
    m.Hoods.Rows.push_back({{0, "HL5"}, {1, "L6"}, {2, "LS-5"}, {3, "小型フード"}, {5, "900"}, {7, "3"}});
    m.Colours.Rows = {
        {{0, "C1"}, {1, "ホワイト"}, {2, "W"}, {6, o}, {8, o}},
        {{0, "C2"}, {1, "ブラック"}, {2, "K"}, {6, o}, {7, o}},
        {{0, "C3"}, {1, "シルバー"}, {2, "S"}, {6, o}, {8, o}},
        {{0, "C4"}, {1, "ブラウン"}, {2, "B"}, {8, o}},
    };
    m.Fans.Rows.push_back({{0, "P1"}, {1, "PF-150"}, {2, "パイプファン150"}, {8, "8000"}, {11, o}, {19, o}});
    m.Fans.Rows.push_back({{0, "P2"}, {1, "PF-100"}, {2, "パイプファン100"}, {8, "6000"}, {11, o}, {18, o}});
    m.Fans.Rows.push_back({{0, "P3"}, {1, "PF-OLD"}, {2, "旧パイプファン"}, {8, "5000"}, {19, o}});
    m.Fans.Rows.push_back({{0, "P4"}, {1, "GR-1"}, {2, "両用グリル"}, {8, "1500"}, {11, o}, {18, o}, {19, o}});
    return m;
}

struct TMasterTables {
    TJobDriver job;
    LocalParts::TMasters masters;
    explicit TMasterTables(const TMasterFixture& m = LocalPartsMasters())
        : job(m), masters{job.Form().RezUzevirOraz15, job.Form().RezUzevirOraz18, job.Form().RezUzevirOraz23}
    {
    }
};

}  // namespace

// ---- Row rules ------------------------------------------------------------------------

TEST(LocalPartsRules, FillRow)
{
    TMasterTables t;
    struct Case {
        int row;
        std::string name, colour;
        std::string wantColour, code, price;
    } cases[] = {
        // Kind 3: code + the colour's suffix; made to order only when both are flagged.
        {1, "丸型フード", "ブラック", "ブラック", "LH-1K [受20]", "1200"},
        {3, "丸型フード", "ホワイト", "ホワイト", "LH-1W", "1200"},
        {5, "深型フード", "ブラック", "ブラック", "LH-4K", "2000"},
        // Kind 3 without a known colour: no code, no price, the colour text stays.
        {1, "丸型フード", "", "", "", ""},
        {1, "丸型フード", "ピンク", "ピンク", "", ""},
        // Kind 2: the last colour flagged offered and fixed, whatever was picked, no suffix.
        {7, "角型フード", "ブラック", "シルバー", "LH-2", "3400"},
        // Other kinds: " - " and the bare code, made to order by the hood alone.
        {9, "防音フード", "ホワイト", " - ", "LH-3 [受20]", "5600"},
        {1, "slim hood", "", " - ", "LH-6", "800"},  // any letter case
        // Unknown or empty item.
        {1, "謎のフード", "ホワイト", "ホワイト", "", ""},
        {3, "", "ホワイト", "ホワイト", "", ""},
        // Indoor rows: the fan master's code and price, never a suffix or mark.
        {2, "パイプファン150", "－", "－", "PF-150", "8000"},
        {10, "旧パイプファン", "－", "－", "PF-OLD", "5000"},
        {4, "丸型フード", "－", "－", "", ""},
        {6, "", "－", "－", "", ""},
    };
    for (const Case& c : cases) {
        const LocalParts::TFilledRow got = LocalParts::FillRow(t.masters, c.row, c.name, c.colour);
        const std::string where = std::to_string(c.row) + " " + c.name + " " + c.colour;
        EXPECT_EQ(got.Colour, c.wantColour) << where;
        EXPECT_EQ(got.Code, c.code) << where;
        EXPECT_EQ(got.Price, c.price) << where;
    }
}

TEST(LocalPartsRules, KindTwoWithoutAFixedColourKeepsTheText)
{
    TMasterFixture m = LocalPartsMasters();
    for (auto& row : m.Colours.Rows)
        row.erase(std::remove_if(row.begin(), row.end(), [](const auto& cell) { return cell.first == 8; }),
                  row.end());
    TMasterTables t(m);
    const LocalParts::TFilledRow got = LocalParts::FillRow(t.masters, 1, "角型フード", "ブラック");
    EXPECT_EQ(got.Colour, "ブラック");
    EXPECT_EQ(got.Code, "LH-2");
}

TEST(LocalPartsRules, ASetHoodShowsItsPartsEachWithItsOwnColour)
{
    // LH-4 of kind 3 with a filter of no colour kind, as the quotation sheet lists them.
    TMasterFixture m = LocalPartsMasters();
    m.Hoods.Rows.push_back({{0, "HL7"}, {1, "L5"}, {2, "LH-4+LF-1"}, {3, "フィルター付フード"}, {5, "2600"}, {7, "3"}});
    m.Hoods.Rows.push_back({{0, "HL8"}, {2, "LF-1"}, {3, "フードフィルター"}, {5, "400"}});
    TMasterTables t(m);
    const LocalParts::TFilledRow got = LocalParts::FillRow(t.masters, 1, "フィルター付フード", "シルバー");
    EXPECT_EQ(got.Code, "LH-4S+LF-1");
    EXPECT_EQ(got.Price, "2600");
}

TEST(LocalPartsRules, AllCodesAreWhatTheRowsCanShow)
{
    TMasterTables t;
    std::vector<std::string> codes = LocalParts::AllCodes(t.masters);
    std::sort(codes.begin(), codes.end());
    const auto has = [&](const std::string& code) { return std::binary_search(codes.begin(), codes.end(), code); };
    // Each offered colour of a kind 3 hood, made to order where both say so;
    // kinds 2 and 1 and no kind bare; the fans of both sizes, inactive too.
    for (const char* code : {"LH-1W", "LH-1K [受20]", "LH-1S", "LH-4W", "LH-4K", "LS-5S", "LH-2", "LH-3 [受20]", "LH-6",
                             "PF-150", "PF-100", "PF-OLD", "GR-1"})
        EXPECT_TRUE(has(code)) << code;
    // A colour offered for no kind 3 hood, and no empty code.
    EXPECT_FALSE(has("LH-1B"));
    EXPECT_FALSE(has(""));
}

TEST(LocalPartsRules, Lists)
{
    TMasterTables t;
    using V = std::vector<std::string>;
    TRezUzevirOraz& hoods = *t.masters.Hoods;
    TRezUzevirOraz& fans = *t.masters.Fans;
    EXPECT_EQ(LocalParts::HoodNames(hoods, "L5"), (V{"丸型フード", "角型フード", "防音フード", "深型フード", "Slim Hood"}));
    EXPECT_EQ(LocalParts::HoodNames(hoods, "L6"), (V{"小型フード"}));
    EXPECT_TRUE(LocalParts::HoodNames(hoods, "").empty());
    EXPECT_EQ(LocalParts::IndoorNames(fans, 19), (V{"パイプファン150", "両用グリル"}));
    EXPECT_EQ(LocalParts::IndoorNames(fans, 18), (V{"パイプファン100", "両用グリル"}));
    EXPECT_EQ(LocalParts::ColourItems(t.masters, "丸型フード"), (V{"ホワイト", "ブラック", "シルバー"}));
    EXPECT_EQ(LocalParts::ColourItems(t.masters, "角型フード"), (V{"ホワイト", "シルバー", "ブラウン"}));
    EXPECT_EQ(LocalParts::ColourItems(t.masters, "防音フード"), (V{" - "}));
    EXPECT_TRUE(LocalParts::ColourItems(t.masters, "謎のフード").empty());
    TRezUzevirOraz& series = *t.job.Form().RezUzevirOraz17;
    EXPECT_EQ(LocalParts::SeriesNames(series, 6), (V{"局所150"}));
    EXPECT_EQ(LocalParts::SeriesNames(series, 5), (V{"局所100"}));
}

// ---- The page ---------------------------------------------------------------------------

namespace {

// The small house of the given type at the local-parts step, with the
// exhaust hoods' colour chosen as Colour (none when empty).
struct TLocal {
    TJobDriver job{LocalPartsMasters()};
    TForm1& f = job.Form();
    TRezUzevirOraz* t150 = f.RezUzevirOraz13;
    TRezUzevirOraz* t100 = f.RezUzevirOraz14;
    explicit TLocal(int Type = 0, const std::string& Colour = "ブラック")
    {
        f.FPlanTypeFlag = Type;
        SetRooms(f, SmallHouseRooms(), 0.5);
        f.ComboBox8->Items()->Clear();
        for (const char* c : {"ホワイト", "ブラック"})
            f.ComboBox8->Items()->Add(c);
        f.ComboBox8->SetItemIndex(f.ComboBox8->Items()->IndexOf(Colour));
        f.FStepHistory.Clear();
        for (const char* step : {"顧客情報", "住宅情報", "給気ファン設計", "排気ファン設計", "局所換気部材"})
            f.FStepHistory.Add(step);
        f.FCurrentStep = 5;
        f.InitLocalPartsStep(true);
        f.TabSheet9Show(f.TabSheet9);
    }
};

}  // namespace

TEST(LocalPartsStep, ResetAndPageShow)
{
    TLocal d;
    TForm1& f = d.f;
    // A former job's rows and series.
    ASSERT_TRUE(ChooseInCombo(f.ComboBox11, "局所150"));
    ASSERT_TRUE(ChooseInCombo(f.ComboBox12, "局所100"));
    EXPECT_EQ(f.FHoodSeries150Code, "L5");
    EXPECT_EQ(f.FHoodSeries100Code, "L6");
    EditCell(d.t150, 1, 1, "台所");
    EditCell(d.t150, 3, 1, "丸型フード");
    EditCell(d.t100, 3, 2, "パイプファン100");

    f.FCurrentStep = 7;
    f.InitLocalPartsStep(true);
    EXPECT_EQ(f.FCurrentStep, 8);
    EXPECT_TRUE(f.TabSheet9->TabVisible());
    EXPECT_EQ(f.ComboBox11->ItemIndex(), -1);
    EXPECT_EQ(f.ComboBox12->ItemIndex(), -1);
    EXPECT_EQ(f.FHoodSeries150Code, "");
    EXPECT_EQ(f.FHoodSeries100Code, "");
    EXPECT_TRUE(OpenEditor(d.t150, 3, 1).Items.empty());  // the hood list follows the emptied combo
    for (TRezUzevirOraz* t : {d.t150, d.t100})
        for (int r = 1; r <= 10; ++r) {
            for (int c : {1, 2, 3, 5, 6})
                EXPECT_EQ(t->GetCellEx(c, r), "") << c << "," << r;
            EXPECT_EQ(t->GetCellEx(4, r), r % 2 == 0 ? "-" : "") << r;
        }
    EXPECT_EQ(d.t150->GetCellEx(0, 1), "局所①");
    EXPECT_EQ(d.t150->GetCellEx(0, 9), "局所⑤");
    EXPECT_EQ(d.t100->GetCellEx(0, 1), "局所⑥");
    EXPECT_EQ(d.t100->GetCellEx(0, 0), "100Φ");

    f.TabSheet9Show(f.TabSheet9);
    for (TRezUzevirOraz* t : {d.t150, d.t100}) {
        for (int r = 1; r <= 10; r += 2) {
            EXPECT_EQ(t->GetCellEx(2, r), "屋外側");
            EXPECT_EQ(t->GetCellEx(2, r + 1), "屋内側");
            EXPECT_EQ(t->GetCellEx(4, r + 1), "－");
            EXPECT_EQ(t->CellSpan(0, r).Y, 1) << r;
            EXPECT_EQ(t->CellSpan(1, r).Y, 1) << r;
        }
        EXPECT_EQ(t->CellSpan(2, 0).X, 1);
        EXPECT_EQ(t->GetCellEx(2, 0), "品名");
    }

    // From the bar the page only shows again.
    f.FCurrentStep = 7;
    EditCell(d.t150, 1, 3, "浴室");
    f.InitLocalPartsStep(false);
    EXPECT_EQ(d.t150->GetCellEx(1, 3), "浴室");
    EXPECT_EQ(f.FCurrentStep, 7);
}

TEST(LocalPartsStep, SeriesCombos)
{
    TLocal d;
    d.f.ComboBox11->UserDropDown();
    EXPECT_EQ(ComboItems(d.f.ComboBox11), (std::vector<std::string>{"局所150"}));
    d.f.ComboBox12->UserDropDown();
    EXPECT_EQ(ComboItems(d.f.ComboBox12), (std::vector<std::string>{"局所100"}));
    ASSERT_TRUE(ChooseInCombo(d.f.ComboBox11, "局所150"));
    // The choice is kept by its text when the list is made again.
    d.f.ComboBox11->UserDropDown();
    EXPECT_EQ(d.f.ComboBox11->Text(), "局所150");
    EXPECT_EQ(OpenEditor(d.t150, 3, 1).Items,
              (std::vector<std::string>{"丸型フード", "角型フード", "防音フード", "深型フード", "Slim Hood"}));
    EXPECT_TRUE(OpenEditor(d.t100, 3, 1).Items.empty());
    ASSERT_TRUE(ChooseInCombo(d.f.ComboBox12, "局所100"));
    EXPECT_EQ(OpenEditor(d.t100, 3, 3).Items, (std::vector<std::string>{"小型フード"}));
}

TEST(LocalPartsStep, EditorsAndPermissions)
{
    TLocal d;
    ChooseInCombo(d.f.ComboBox11, "局所150");
    for (TRezUzevirOraz* t : {d.t150, d.t100})
        for (int r = 0; r <= 10; ++r)
            for (int c = 0; c <= 6; ++c) {
                bool can = true;
                t->OnCanEditCell(t, r, c, can);
                const bool want = r >= 1 && (c == 1 || c == 3 || (c == 4 && r % 2 == 1));
                EXPECT_EQ(can, want) << c << "," << r;
            }
    const TEditorInfo indoor150 = OpenEditor(d.t150, 3, 4);
    EXPECT_EQ(indoor150.Kind, edComboEdit);
    EXPECT_EQ(indoor150.Items, (std::vector<std::string>{"パイプファン150", "両用グリル"}));
    EXPECT_EQ(d.f.FCellComboWidth, d.t150->ColWidths(3));
    EXPECT_GT(d.f.FCellComboDroppedWidth, 6);
    EXPECT_EQ(OpenEditor(d.t100, 3, 10).Items, (std::vector<std::string>{"パイプファン100", "両用グリル"}));

    EditCell(d.t150, 3, 1, "角型フード");
    const TEditorInfo colours = OpenEditor(d.t150, 4, 1);
    EXPECT_EQ(colours.Kind, edComboList);
    EXPECT_EQ(colours.Items, (std::vector<std::string>{"ホワイト", "シルバー", "ブラウン"}));
    EditCell(d.t150, 3, 3, "謎のフード");
    EXPECT_TRUE(OpenEditor(d.t150, 4, 3).Items.empty());

    bool isFloat = true;
    std::string format;
    d.t150->OnGetFloatFormat(d.t150, 6, 1, isFloat, format);
    EXPECT_EQ(format, "%.n");
    EditCell(d.t150, 3, 1, "丸型フード");
    EXPECT_EQ(d.t150->GetCellEx(6, 1), "1200");
    EXPECT_EQ(d.t150->GetFormattedCell(6, 1), "1,200");
    EditCell(d.t100, 3, 2, "パイプファン100");
    EXPECT_EQ(d.t100->GetFormattedCell(6, 2), "6,000");
}

TEST(LocalPartsStep, TheOpenComboTakesItsColumnsWidthAndListWidth)
{
    TLocal d;
    TBitmapCanvas measure(1, 1);
    measure.SetFont(d.f.Font());
    d.t100->SetColWidths(3, 20);   // narrower than the list
    TGridCombo* combo = OpenTableCombo(d.t100, 3, 10);
    ASSERT_NE(combo, nullptr);
    const int list = std::max(measure.TextWidth("パイプファン100"), measure.TextWidth("両用グリル")) + 6;
    EXPECT_EQ(d.f.FCellComboWidth, 20);
    EXPECT_EQ(d.f.FCellComboDroppedWidth, list);
    EXPECT_EQ(combo->Width(), d.t100->CellRect(3, 10).Width() - 1);
    ASSERT_GT(list, combo->Width());
    EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), list);
    d.t100->HideInplaceEdit();
}

TEST(LocalPartsStep, HoodColours)
{
    {
        // The exhaust hoods' colour at once, another picked rewrites the code.
        TLocal d(0, "ブラック");
        ChooseInCombo(d.f.ComboBox11, "局所150");
        EditCell(d.t150, 3, 1, "丸型フード");
        EXPECT_EQ(d.t150->GetCellEx(4, 1), "ブラック");
        EXPECT_EQ(d.t150->GetCellEx(5, 1), "LH-1K [受20]");
        EXPECT_EQ(d.t150->GetCellEx(6, 1), "1200");
        EditCell(d.t150, 4, 1, "ホワイト");
        EXPECT_EQ(d.t150->GetCellEx(5, 1), "LH-1W");
        // Kind 2 shows its fixed colour whatever is picked.
        EditCell(d.t150, 3, 3, "角型フード");
        EXPECT_EQ(d.t150->GetCellEx(4, 3), "シルバー");
        EditCell(d.t150, 4, 3, "ブラウン");
        EXPECT_EQ(d.t150->GetCellEx(4, 3), "シルバー");
        EXPECT_EQ(d.t150->GetCellEx(5, 3), "LH-2");
        // Another kind: " - " and the bare code.
        EditCell(d.t150, 3, 5, "防音フード");
        EXPECT_EQ(d.t150->GetCellEx(4, 5), " - ");
        EXPECT_EQ(d.t150->GetCellEx(5, 5), "LH-3 [受20]");
        // Emptying the item empties colour, code and price.
        EditCell(d.t150, 3, 1, "");
        for (int c : {4, 5, 6})
            EXPECT_EQ(d.t150->GetCellEx(c, 1), "") << c;
    }
    {
        // No exhaust hood colour: no code until a colour is picked.
        TLocal d(0, "");
        ChooseInCombo(d.f.ComboBox11, "局所150");
        EditCell(d.t150, 3, 1, "丸型フード");
        EXPECT_EQ(d.t150->GetCellEx(5, 1), "");
        EXPECT_EQ(d.t150->GetCellEx(6, 1), "");
        EditCell(d.t150, 4, 1, "ブラック");
        EXPECT_EQ(d.t150->GetCellEx(5, 1), "LH-1K [受20]");
    }
    {
        // DK fans only: the exhaust colour is not taken; a colour in the row stays and is used.
        TLocal d(3, "ブラック");
        ChooseInCombo(d.f.ComboBox11, "局所150");
        EditCell(d.t150, 3, 1, "丸型フード");
        EXPECT_EQ(d.t150->GetCellEx(4, 1), "");
        EXPECT_EQ(d.t150->GetCellEx(5, 1), "");
        EditCell(d.t150, 4, 1, "ホワイト");
        EditCell(d.t150, 3, 1, "深型フード");
        EXPECT_EQ(d.t150->GetCellEx(4, 1), "ホワイト");
        EXPECT_EQ(d.t150->GetCellEx(5, 1), "LH-4W");
    }
}

TEST(LocalPartsStep, IndoorRows)
{
    TLocal d;
    EditCell(d.t150, 3, 2, "パイプファン150");
    EXPECT_EQ(d.t150->GetCellEx(4, 2), "－");
    EXPECT_EQ(d.t150->GetCellEx(5, 2), "PF-150");
    EXPECT_EQ(d.t150->GetCellEx(6, 2), "8000");
    // A hood's name typed on the indoor side is no indoor part: refused, the row as it was.
    EXPECT_FALSE(EditCell(d.t150, 3, 2, "丸型フード").Valid);
    EXPECT_EQ(d.t150->GetCellEx(3, 2), "パイプファン150");
    EXPECT_EQ(d.t150->GetCellEx(4, 2), "－");
    EXPECT_EQ(d.t150->GetCellEx(5, 2), "PF-150");
    EXPECT_EQ(d.t150->GetCellEx(6, 2), "8000");
    // Emptying the item empties the mark too, until the page is shown again.
    EditCell(d.t150, 3, 2, "");
    EXPECT_EQ(d.t150->GetCellEx(4, 2), "");
    d.f.TabSheet9Show(d.f.TabSheet9);
    EXPECT_EQ(d.t150->GetCellEx(4, 2), "－");
}

// ---- A scripted job through the step with one place in each table ----------------------

TEST(LocalPartsJob, OnePlaceInEachTable)
{
    TJobDriver job{LocalPartsMasters()};
    TForm1& f = job.Form();
    // Type 0 on the small house without DK rooms: the exhaust step's "次へ"
    // offers the local parts.
    EnterExhaustFanStep(f, 0, 60);
    ChooseExhaustFans(f);
    EditCell(f.RezUzevirOraz10, 5, 3, "1階トイレ");
    EditCell(f.RezUzevirOraz10, 5, 4, "1階浴室");
    f.FHasDkRooms = false;
    job.Boxes.Answer("局所換気部材の設計を行いますか?", IDYES);
    f.Button7->OnClick(f.Button7);
    ASSERT_EQ(f.FCurrentStep, 8);
    EXPECT_EQ(f.FStepHistory.Strings(f.FStepHistory.Count() - 1), "局所換気部材");
    f.TabSheet9Show(f.TabSheet9);
    TRezUzevirOraz* t150 = f.RezUzevirOraz13;
    TRezUzevirOraz* t100 = f.RezUzevirOraz14;

    ASSERT_TRUE(ChooseInCombo(f.ComboBox11, "局所150"));
    ASSERT_TRUE(ChooseInCombo(f.ComboBox12, "局所100"));
    EXPECT_TRUE(EditCell(t150, 1, 1, "台所").Valid);
    EditCell(t150, 3, 1, "丸型フード");  // the exhaust hoods' ホワイト
    EditCell(t150, 3, 2, "両用グリル");
    EditCell(t100, 1, 1, "浴室");
    EditCell(t100, 3, 1, "小型フード");
    EditCell(t100, 4, 1, "ブラック");
    EditCell(t100, 3, 2, "パイプファン100");

    const std::vector<std::vector<std::string>> want150 = {
        {"局所①", "台所", "屋外側", "丸型フード", "ホワイト", "LH-1W", "1200"},
        {"局所①", "台所", "屋内側", "両用グリル", "－", "GR-1", "1500"},  // merged place cells
    };
    const std::vector<std::vector<std::string>> want100 = {
        {"局所⑥", "浴室", "屋外側", "小型フード", "ブラック", "LS-5K", "900"},
        {"局所⑥", "浴室", "屋内側", "パイプファン100", "－", "PF-100", "6000"},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(t150->GetCellEx(c, r + 1), want150[r][c]) << c << "," << r + 1;
            EXPECT_EQ(t100->GetCellEx(c, r + 1), want100[r][c]) << c << "," << r + 1;
        }
    // The other places stay empty.
    for (TRezUzevirOraz* t : {t150, t100})
        for (int r = 3; r <= 10; ++r)
            for (int c : {1, 3, 5, 6})
                EXPECT_EQ(t->GetCellEx(c, r), "") << c << "," << r;

    // "見積作成" starts the totals and the quotation with the local parts
    // (the writer itself needs the spreadsheet server, which is not given here).
    ASSERT_EQ(f.Button17->Parent(), f.TabSheet9);
    EXPECT_EQ(f.Button17->Caption(), "見積作成");
    f.FLocalPartsQuoted = false;
    f.Button17->OnClick(f.Button17);
    EXPECT_TRUE(f.FLocalPartsQuoted);
}

}  // namespace local_parts_test
