// The sample settings file: CP932 with CR LF, every key in the order the
// program reads and writes them, the sample's values.
#include <gtest/gtest.h>

#include <memory>

#include "CodePage.h"
#include "IniFiles.h"
#include "Main.h"
#include "SampleSupport.h"

namespace sample_settings_test {

using namespace sample;

TEST(SampleSettings, EveryKeyInOrderAsCp932WithCrLf)
{
    const std::string raw = ReadBytes(Made("Wendolax.ini"));
    ASSERT_FALSE(raw.empty());
    // Every line ends in CR LF, and nothing else breaks a line.
    for (std::size_t i = 0; i < raw.size(); i++) {
        if (raw[i] == '\n') {
            EXPECT_TRUE(i > 0 && raw[i - 1] == '\r') << i;
        }
        if (raw[i] == '\r') {
            EXPECT_TRUE(i + 1 < raw.size() && raw[i + 1] == '\n') << i;
        }
    }
    const std::string text = Cp932ToUtf8(raw);
    std::vector<std::string> keys;
    std::string section;
    for (std::string line : Lines(text)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[') {
            section = line;
            continue;
        }
        keys.push_back(section + line.substr(0, line.find('=')));
    }
    std::vector<std::string> want = {"[Customer]FrequencyFlag", "[Customer]Ventilation", "[Customer]PlanTypeFlag",
                                     "[Customer]FanSwitch", "[Customer]FanUpType", "[SetUp]AutoInputFlag",
                                     "[SetUp]AutoPrintSaveFlag", "[SetUp]MasterDirectory", "[SetUp]PrintFileDirectory",
                                     "[SetUp]AirPocketFlag", "[SetUp]MasterPassword", "[SetUp]ElectricPrice"};
    for (int i = 0; i < 4; i++) want.push_back("[SetUp]NeedAirCount" + std::to_string(i));
    for (int i = 0; i < 5; i++) want.push_back("[SetUp]MasterMemo" + std::to_string(i));
    EXPECT_EQ(keys, want);
    // The memo lines are Japanese text, so the file really is CP932, not UTF-8.
    EXPECT_NE(text.find("MasterMemo0=換気設計"), std::string::npos) << text;
    EXPECT_EQ(raw.find("\xE6\x8F\x9B"), std::string::npos);  // no UTF-8 bytes of 換
}

TEST(SampleSettings, ReadsBackAsTheSampleValues)
{
    TTempDir dir;
    fs::copy_file(Made("Wendolax.ini"), dir / "Wendolax.ini");
    TIniFile ini(dir / "Wendolax.ini");
    EXPECT_EQ(ini.ReadInteger("Customer", "FrequencyFlag", -1), 0);
    EXPECT_EQ(ini.ReadFloat("Customer", "Ventilation", -1), 0.5);
    EXPECT_EQ(ini.ReadInteger("Customer", "PlanTypeFlag", -1), 0);
    EXPECT_TRUE(ini.ReadBool("Customer", "FanSwitch", false));
    EXPECT_EQ(ini.ReadInteger("Customer", "FanUpType", -1), 0);
    EXPECT_TRUE(ini.ReadBool("SetUp", "AutoInputFlag", false));
    EXPECT_TRUE(ini.ReadBool("SetUp", "AutoPrintSaveFlag", false));
    // Both paths empty, so the program derives them beside its executable.
    EXPECT_TRUE(ini.ValueExists("SetUp", "MasterDirectory"));
    EXPECT_EQ(ini.ReadString("SetUp", "MasterDirectory", "x"), "");
    EXPECT_EQ(ini.ReadString("SetUp", "PrintFileDirectory", "x"), "");
    EXPECT_EQ(ini.ReadInteger("SetUp", "AirPocketFlag", -1), 1);
    EXPECT_EQ(ini.ReadString("SetUp", "MasterPassword", ""), "mox");
    EXPECT_EQ(ini.ReadInteger("SetUp", "ElectricPrice", -1), 27);
    const double rates[4] = {0.5, 0.3, 0.7, 1};
    for (int i = 0; i < 4; i++) EXPECT_EQ(ini.ReadFloat("SetUp", "NeedAirCount" + std::to_string(i), -1), rates[i]) << i;
    // The default rate is one of the offered four: the customer step can put it back.
    EXPECT_EQ(ini.ReadFloat("Customer", "Ventilation", -1), rates[0]);
    int memos = 0;
    for (int i = 0; i < 5; i++) memos += !ini.ReadString("SetUp", "MasterMemo" + std::to_string(i), "").empty();
    EXPECT_EQ(memos, 2);
    EXPECT_NE(ini.ReadString("SetUp", "MasterMemo1", ""), "");
}

TEST(SampleSettings, TheMainWindowLoadsItWithDerivedPaths)
{
    TTempDir dir;
    fs::copy_file(Made("Wendolax.ini"), dir / "Wendolax.ini");
    auto form = std::make_unique<TForm1>(nullptr);
    form->LoadSettings(dir / "Wendolax.ini");
    EXPECT_EQ(form->FVentilation, 0.5);
    EXPECT_EQ(form->FNeedAirCount, (std::array<double, 4>{0.5, 0.3, 0.7, 1}));
    EXPECT_TRUE(form->FFanSwitch);
    EXPECT_EQ(form->FElectricPrice, 27);
    EXPECT_EQ(form->FMasterDirectory, ExecutableDir() + "MasterData/Wendolax_Master.xls");
    EXPECT_EQ(form->FPrintFileDirectory, ExecutableDir() + "印刷用雛形ファイル");
    // Saved again unchanged but for the derived paths, which then stand in the file.
    form->SaveSettings(dir / "again.ini");
    TIniFile again(dir / "again.ini");
    EXPECT_EQ(again.ReadString("SetUp", "MasterDirectory", ""), form->FMasterDirectory);
    EXPECT_EQ(again.ReadString("SetUp", "MasterMemo1", ""), form->FMasterMemo[1]);
}

}  // namespace sample_settings_test
