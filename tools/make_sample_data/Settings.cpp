// The sample settings file: every key in the order the program reads and
// writes them. The rates are real ones, since a rate of 0 gives a required
// volume of 0, which later steps divide by; both paths stay empty so that the
// program derives them beside its executable.
#include "IniFiles.h"
#include "SampleData.h"
#include "SysUtils.h"

void WriteSettingsFile(const std::string& FileName)
{
    // A stale file would keep keys in its own order.
    if (FileExists(FileName) && !DeleteFile(FileName)) throw ESampleData("cannot replace " + FileName);
    TIniFile ini(FileName);
    ini.WriteInteger("Customer", "FrequencyFlag", 0);
    ini.WriteFloat("Customer", "Ventilation", 0.5);
    ini.WriteInteger("Customer", "PlanTypeFlag", 0);
    ini.WriteBool("Customer", "FanSwitch", true);
    ini.WriteInteger("Customer", "FanUpType", 0);
    ini.WriteBool("SetUp", "AutoInputFlag", true);
    ini.WriteBool("SetUp", "AutoPrintSaveFlag", true);
    ini.WriteString("SetUp", "MasterDirectory", "");
    ini.WriteString("SetUp", "PrintFileDirectory", "");
    ini.WriteInteger("SetUp", "AirPocketFlag", 1);
    ini.WriteString("SetUp", "MasterPassword", "mox");
    ini.WriteInteger("SetUp", "ElectricPrice", 27);
    const double rates[4] = {0.5, 0.3, 0.7, 1};
    for (int i = 0; i < 4; i++) ini.WriteFloat("SetUp", "NeedAirCount" + std::to_string(i), rates[i]);
    const char* memo[5] = {"換気設計は住宅全体の24時間換気を対象とします。",
                           "見積金額は税別です。工事費は含まれません。", "", "", ""};
    for (int i = 0; i < 5; i++) ini.WriteString("SetUp", "MasterMemo" + std::to_string(i), memo[i]);
}
