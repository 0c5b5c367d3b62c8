// The settings file Wendolax.ini: sections Customer and SetUp.
#include <algorithm>
#include <exception>

#include "CodePage.h"
#include "IniFiles.h"
#include "Main.h"
#include "SafeSave.h"
#include "TextFiles.h"

namespace {

const char* const kCustomer = "Customer";
const char* const kSetUp = "SetUp";

std::string Numbered(const char* Stem, std::size_t Index)
{
    return Stem + std::to_string(Index);
}

// Why the file's bytes are no settings file of ours (CP932 text, or UTF-8
// after a byte-order mark), or "" when they are.
std::string Unreadable(const std::string& Bytes, const std::string& Path)
{
    const std::string_view b(Bytes);
    if (b.starts_with("\xFF\xFE") || b.starts_with("\xFE\xFF"))
        return "UTF-16 で保存されています";
    const bool bom = b.starts_with("\xEF\xBB\xBF");
    if (b.find('\0') != std::string_view::npos) {
        // Text of the Latin letters in UTF-16 has every other byte zero.
        std::size_t zeros[2] = {0, 0};
        for (std::size_t i = 0; i < b.size(); ++i)
            zeros[i % 2] += b[i] == '\0';
        const bool utf16 = std::max(zeros[0], zeros[1]) * 3 >= b.size();
        return utf16 ? "UTF-16 で保存されています" : "テキストではないデータが含まれています";
    }
    // Editors save UTF-8 without the mark as well: its characters would read
    // as other characters of CP932, or not at all.
    if (!bom && IsValidUtf8(b)) {
        for (char c : b)
            if (static_cast<unsigned char>(c) >= 0x80)
                return "UTF-8 で保存されています";
    }
    try {
        DecodeTextLines(b, Path);
    } catch (const Exception& E) {
        return (bom ? "UTF-8 として読めません: " : "CP932 のテキストとして読めません: ") + E.Message();
    }
    return std::string();
}

// The file's bytes, or false when there is none.
bool Existing(const std::string& Path, std::string& Bytes)
{
    if (!FileExists(Path))
        return false;
    Bytes = ReadFileBytes(Path);
    return true;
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

    // A file in another encoding (an editor's UTF-8 or UTF-16) or damaged
    // leaves the defaults standing; the next save keeps it as .bak and writes
    // a fresh file.
    std::string bytes;
    std::string why;
    try {
        if (Existing(Path, bytes))
            why = Unreadable(bytes, Path);
    } catch (const Exception& E) {
        why = E.Message();
    }
    if (!why.empty())
        throw Exception(Format("設定ファイル %s を読み込めません（%s）。\n既定の設定で起動します。", {Path, why}));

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
    // failure can no longer leave old and new keys mixed. A file that cannot
    // be read is kept beside it as .bak and replaced by a fresh one, so that
    // the program recovers instead of failing at every save.
    std::string bytes;
    const bool unreadable = Existing(Path, bytes) && !Unreadable(bytes, Path).empty();
    if (unreadable) {
        try {
            SafeSaveBytes(Path + ".bak", bytes);
        } catch (const Exception&) {
            std::throw_with_nested(EIniFileException(Format("%s に書き込めません", {Path + ".bak"})));
        }
    }
    TMemIniFile ini = unreadable ? TMemIniFile::Fresh(Path) : TMemIniFile(Path);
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
