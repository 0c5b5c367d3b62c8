// The hood codes of the sample master as the quotation's sheets print them:
// the equipment sheet gives each hood the code the quotation sheet's item
// table gives its parts (a set as its parts joined by "+", each with its
// own colour; without a colour chosen, the master's default colour).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SampleJobSteps.h"

namespace sheet_codes_test {

using namespace samplejob;

namespace {

// The texts of one column of a sheet, rows From..To, empty cells left out.
std::vector<std::string> Column(const std::string& File, const std::string& Sheet, int Col, int From, int To)
{
    std::vector<std::string> out;
    ReadSheets(File, [&](TXLSFile& book) {
        if (book.GetActiveSheetName() != Sheet) return;
        for (int r = From; r <= To; ++r) {
            const std::string t = VarToStr(book.GetCellValue(r, Col));
            if (!t.empty()) out.push_back(t);
        }
    });
    return out;
}

std::vector<std::string> Parts(const std::string& Code)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t plus; (plus = Code.find('+', from)) != std::string::npos; from = plus + 1)
        out.push_back(Code.substr(from, plus - from));
    out.push_back(Code.substr(from));
    return out;
}

struct TCase {
    const char* Name;
    int Type;                  // 0 supply fans, 4 supply inlets
    const char* SupplyHood;
    bool Duct;                 // 浴室's duct under the duct page's first hood, 角型排気フード100
    const char* ExhaustHood;
    const char* Colour;        // "" leaves the colour box as the hood leaves it
    std::set<std::string> Codes;   // the equipment sheet's hood codes (column V)
};

}  // namespace

class SheetCodes : public SampleJobSteps {};

TEST_F(SheetCodes, TheEquipmentSheetPrintsEachHoodAsTheQuotationSheetPrintsItsParts)
{
    // The sample's hoods: 丸型給気フード100 "SH-100-" of colour kind 3, the set
    // フィルター付給気フード100 "FH-100+FL-100" of a coloured part and a plain
    // one, 角型排気フード100 "EH-100" of kind 2 (colours offered, none in
    // the code), 兼用深型フード100 "CH-100" without colours. ホワイト "W" is
    // the default colour, シルバー "S".
    const TCase cases[] = {
        {"single_silver", 0, "丸型給気フード100", false, "角型排気フード100", "シルバー", {"SH-100-S", "EH-100"}},
        {"set_silver", 0, "フィルター付給気フード100", false, "角型排気フード100", "シルバー",
         {"FH-100S+FL-100", "EH-100"}},
        {"single_no_colour", 0, "丸型給気フード100", false, "兼用深型フード100", "-", {"SH-100-W", "CH-100"}},
        {"set_no_colour", 0, "フィルター付給気フード100", false, "兼用深型フード100", "-",
         {"FH-100W+FL-100", "CH-100"}},
        {"duct_white", 0, "フィルター付給気フード100", true, "角型排気フード100", "ホワイト",
         {"FH-100W+FL-100", "EH-100"}},
        {"inlets_colour_left", 4, "フィルター付給気フード100", false, "兼用深型フード100", "",
         {"FH-100W+FL-100", "CH-100"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartProgram();
        TForm1& F = *Form;
        const std::size_t before = Launcher.Opened.size();
        ASSERT_NO_FATAL_FAILURE(Customer(c.Type, false, 0, 0));
        Boxes.Answer(DuctQuestion, c.Duct ? IDYES : IDNO);
        if (c.Type == 4)
            ASSERT_NO_FATAL_FAILURE(SupplyInlets(c.SupplyHood));
        else
            ASSERT_NO_FATAL_FAILURE(SupplyFans(2, "給気ファン100", c.SupplyHood));
        if (c.Duct) {
            ASSERT_EQ(F.ComboBox6->Text(), "角型排気フード100");
            ASSERT_NO_FATAL_FAILURE(BathDuct());
        }
        ASSERT_TRUE(ChooseInCombo(F.ComboBox7, c.ExhaustHood));
        if (*c.Colour)
            ASSERT_TRUE(ChooseInCombo(F.ComboBox8, c.Colour)) << ::testing::PrintToString(ComboItems(F.ComboBox8));
        ASSERT_TRUE(ChooseInCombo(F.ComboBox10, UpFan(false, 0)));
        // With the duct, 浴室 gets an up unit first: its duct line goes to an extra row.
        if (c.Duct)
            ASSERT_NO_FATAL_FAILURE(ExhaustRooms({"1階浴室", "1階トイレ", "1階洗面所", "1階浴室"}));
        else
            ASSERT_NO_FATAL_FAILURE(ExhaustRooms({"1階トイレ", "1階洗面所", "1階浴室", "1階浴室"}));
        F.Button7->Click();
        ASSERT_EQ(Launcher.Opened.size(), before + 1) << ::testing::PrintToString(Boxes.Texts());
        const std::string quote = Launcher.Opened.back();

        const std::vector<std::string> equipment = Column(quote, "機材選定表", 22, 8, 47);
        const std::set<std::string> shown(equipment.begin(), equipment.end());
        EXPECT_EQ(shown, c.Codes);
        // Each part stands as a line of the quotation sheet's item table.
        const std::vector<std::string> items = Column(quote, "見積シート", 23, 17, 40);
        for (const std::string& code : shown)
            for (const std::string& part : Parts(code))
                EXPECT_TRUE(std::find(items.begin(), items.end(), part) != items.end())
                    << part << " of " << code << " among " << ::testing::PrintToString(items);
    }
}

}  // namespace sheet_codes_test
