// make_sample_data SOURCES OUT: writes the sample files into OUT, in the
// layout they take beside the executable; fails on a breached rule.
#include <cstdio>
#include <exception>

#include "SampleData.h"
#include "SysUtils.h"

int main(int argc, char** argv)
{
    // Wrong usage returns 2, which a calling script can tell from the 1 returned for breached
    // rules and for exceptions.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_data SOURCE-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    const std::string src = argv[1], out = argv[2];
    try {
        const auto master = ReadMasterSources(src);
        const auto errors = CheckMaster(master);
        // Every breach is printed before giving up, so one run shows them all. The check comes
        // ahead of the first write, so a breached rule leaves the output folder untouched.
        for (const auto& e : errors) std::fprintf(stderr, "make_sample_data: %s\n", e.c_str());
        if (!errors.empty()) return 1;
        const auto rooms = ReadTsv(src + "/居室設計履歴.tsv", "居室設計履歴");
        // The folders must exist before the writers below save into them; a failure is thrown and
        // reported by the handler at the end.
        for (const char* dir : {"MasterData", "印刷用雛形ファイル", "居室設計履歴"})
            if (!ForceDirectories(out + "/" + dir)) throw ESampleData("cannot make " + out + "/" + dir);
        WriteMasterWorkbook(master, out + "/MasterData/Wendolax_Master.xls");
        WriteSettingsFile(out + "/Wendolax.ini");
        WriteRoomList(rooms, master[miRoom], out + "/居室設計履歴/サンプル.csv");
        WriteQuotationTemplate(out + "/印刷用雛形ファイル/ウェンドラ見積シート.xls");
        WriteCalculatorTemplate(out + "/印刷用雛形ファイル/圧力損失計算表.xls");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample_data: %s\n", e.what());
        return 1;
    }
    return 0;
}
