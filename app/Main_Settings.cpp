// The settings file Wendolax.ini: sections Customer and SetUp.
#include "IniFiles.h"
#include "Main.h"

namespace {

const char* const kCustomer = "Customer";
const char* const kSetUp = "SetUp";

std::string Numbered(const char* Stem, std::size_t Index)
{
    return Stem + std::to_string(Index);
}

}  // namespace

void TForm1::LoadSettings(const std::string& Path)
{
    // The defaults stand first, so that a file that cannot be read still
    // leaves a usable mirror behind its error.
    FFrequencyFlag = 0;
    FVentilation = 0;
    FPlanTypeFlag = 0;
    FFanSwitch = true;
    FFanUpType = 0;
    FAutoInputFlag = true;
    FAutoPrintSaveFlag = true;
    FMasterDirectory = ProgramFolder() + "MasterData/Wendolax_Master.xls";
    FPrintFileDirectory = ProgramFolder() + "印刷用雛形ファイル";
    FAirPocketFlag = 1;
    FMasterPassword = "mox";
    FElectricPrice = 27;
    FNeedAirCount.fill(0);
    FMasterMemo.fill(std::string());

    const TIniFile ini(Path);
    // Out-of-range flags are kept as read; the controls treat them as no selection.
    FFrequencyFlag = ini.ReadInteger(kCustomer, "FrequencyFlag", 0);
    FVentilation = ini.ReadFloat(kCustomer, "Ventilation", 0);
    FPlanTypeFlag = ini.ReadInteger(kCustomer, "PlanTypeFlag", 0);
    FFanSwitch = ini.ReadBool(kCustomer, "FanSwitch", true);
    FFanUpType = ini.ReadInteger(kCustomer, "FanUpType", 0);

    FAutoInputFlag = ini.ReadBool(kSetUp, "AutoInputFlag", true);
    FAutoPrintSaveFlag = ini.ReadBool(kSetUp, "AutoPrintSaveFlag", true);
    FMasterDirectory = ini.ReadString(kSetUp, "MasterDirectory", "");
    if (FMasterDirectory.empty())
        FMasterDirectory = ProgramFolder() + "MasterData/Wendolax_Master.xls";
    FPrintFileDirectory = ini.ReadString(kSetUp, "PrintFileDirectory", "");
    if (FPrintFileDirectory.empty())
        FPrintFileDirectory = ProgramFolder() + "印刷用雛形ファイル";
    FAirPocketFlag = ini.ReadInteger(kSetUp, "AirPocketFlag", 1);
    FMasterPassword = ini.ReadString(kSetUp, "MasterPassword", "mox");
    FElectricPrice = ini.ReadInteger(kSetUp, "ElectricPrice", 27);
    for (std::size_t i = 0; i < FNeedAirCount.size(); ++i)
        FNeedAirCount[i] = ini.ReadFloat(kSetUp, Numbered("NeedAirCount", i), 0);
    for (std::size_t i = 0; i < FMasterMemo.size(); ++i)
        FMasterMemo[i] = ini.ReadString(kSetUp, Numbered("MasterMemo", i), "");
}

void TForm1::SaveSettings(const std::string& Path)
{
    // Every key in memory first and one replace of the file at the end: a
    // failure can no longer leave old and new keys mixed.
    TMemIniFile ini(Path);
    ini.WriteInteger(kCustomer, "FrequencyFlag", FFrequencyFlag);
    ini.WriteFloat(kCustomer, "Ventilation", FVentilation);
    ini.WriteInteger(kCustomer, "PlanTypeFlag", FPlanTypeFlag);
    ini.WriteBool(kCustomer, "FanSwitch", FFanSwitch);
    ini.WriteInteger(kCustomer, "FanUpType", FFanUpType);

    ini.WriteBool(kSetUp, "AutoInputFlag", FAutoInputFlag);
    ini.WriteBool(kSetUp, "AutoPrintSaveFlag", FAutoPrintSaveFlag);
    ini.WriteString(kSetUp, "MasterDirectory", FMasterDirectory);
    ini.WriteString(kSetUp, "PrintFileDirectory", FPrintFileDirectory);
    ini.WriteInteger(kSetUp, "AirPocketFlag", FAirPocketFlag);
    ini.WriteString(kSetUp, "MasterPassword", FMasterPassword);
    ini.WriteInteger(kSetUp, "ElectricPrice", FElectricPrice);
    for (std::size_t i = 0; i < FNeedAirCount.size(); ++i)
        ini.WriteFloat(kSetUp, Numbered("NeedAirCount", i), FNeedAirCount[i]);
    for (std::size_t i = 0; i < FMasterMemo.size(); ++i)
        ini.WriteString(kSetUp, Numbered("MasterMemo", i), FMasterMemo[i]);
    ini.UpdateFile();
}
