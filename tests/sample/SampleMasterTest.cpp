// The sample master workbook: what peers read of it against its sources, the
// same bytes on every run, and the rules that stop a bad source.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "SampleSupport.h"

namespace sample_master_test {

using namespace sample;

namespace {

struct TSheet {
    const char* Name;
    std::set<int> Numbers;  // 1-based columns that hold measures
};

const std::vector<TSheet>& Sheets()
{
    static const std::vector<TSheet> sheets = [] {
        std::set<int> pq;
        for (int c = 3; c <= 24; c++) pq.insert(c);
        return std::vector<TSheet>{
            {"ファンマスタ", {5, 6, 7, 8, 9}},
            {"ファン種別マスタ", {}},
            {"フードシリーズマスタ", {}},
            {"フードマスタ", {6, 9, 10, 11, 12}},
            {"風量マスタ", {7, 8, 9, 10}},
            {"居室マスタ", {}},
            {"ダクトマスタ", {3}},
            {"色マスタ", {5}},
            {"ダクト用風量別ファン排気量50Hz", pq},
            {"ダクト用風量別ファン排気量60Hz", pq},
        };
    }();
    return sheets;
}

void CopyTree(const std::string& From, const std::string& To)
{
    fs::copy(From, To, fs::copy_options::recursive);
}

}  // namespace

TEST(SampleMaster, EveryCellReadsAsItsSourceInSheetOrderWithTheKindMasterHidden)
{
    std::string raw;
    const TDump d = DumpBook(Made("MasterData/Wendolax_Master.xls"), &raw);
    ASSERT_EQ(d.Sheets.size(), Sheets().size()) << raw;
    for (std::size_t s = 0; s < Sheets().size(); s++) {
        const TSheet& want = Sheets()[s];
        const auto& got = d.Sheets[s];
        SCOPED_TRACE(want.Name);
        EXPECT_EQ(got.Name, want.Name);
        EXPECT_EQ(got.Visibility, s == 1 ? 1 : 0);
        EXPECT_EQ(got.Selected, s == 0 ? 1 : 0);  // one selected tab: no grouped sheets
        const auto src = ReadSource(std::string(want.Name) + ".tsv");
        ASSERT_FALSE(src.empty());
        // Used range from A1: header to the last column, nothing below the data.
        EXPECT_EQ(got.Rows, static_cast<int>(src.size()));
        EXPECT_EQ(got.Cols, static_cast<int>(src[0].size()));
        std::size_t filled = 0;
        for (std::size_t r = 0; r < src.size(); r++)
            for (std::size_t c = 0; c < src[r].size(); c++) {
                const std::string& v = src[r][c];
                const auto* cell = got.Valued(static_cast<int>(r + 1), static_cast<int>(c + 1));
                if (v.empty()) {
                    EXPECT_EQ(cell, nullptr) << "row " << r + 1 << " col " << c + 1;
                    continue;
                }
                filled++;
                ASSERT_NE(cell, nullptr) << "row " << r + 1 << " col " << c + 1 << " " << v;
                EXPECT_EQ(cell->Format, "General") << v;
                const bool number = want.Numbers.count(static_cast<int>(c + 1)) && (r > 0 || s >= 8);
                if (number) {
                    EXPECT_EQ(cell->Type, 2) << v;  // a number cell
                    EXPECT_EQ(std::stod(cell->Value), std::stod(v)) << v;
                } else {
                    EXPECT_EQ(cell->Type, 1) << v;  // a text cell, flags and codes too
                    EXPECT_EQ(cell->Value, v);
                }
            }
        EXPECT_EQ(got.Cells.size(), filled);
    }
}

TEST(SampleMaster, TwoRunsOfTheGeneratorGiveTheSameBytes)
{
    TTempDir a, b;
    int code = 0;
    const std::string tool = Quoted(WENDOLAX_SAMPLE_TOOL), src = Quoted(WENDOLAX_SAMPLE_SOURCES);
    std::string out = Shell(tool + " " + src + " " + Quoted(a.Path()), code);
    ASSERT_EQ(code, 0) << out;
    out = Shell(tool + " " + src + " " + Quoted(b.Path()), code);
    ASSERT_EQ(code, 0) << out;
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(a.Path())) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), a.Path()).string();
        SCOPED_TRACE(rel);
        const std::string bytes = ReadBytes(e.path().string());
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, ReadBytes(b / rel));
        EXPECT_EQ(bytes, ReadBytes(Made(rel)));  // and what the build made
        files++;
    }
    EXPECT_GE(files, 3u);
}

TEST(SampleMaster, LibreOfficeConvertsEverySheet)
{
    if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    int code = 0;
    const std::string out = Peer("sheets " + Quoted(Made("MasterData/Wendolax_Master.xls")), code);
    ASSERT_EQ(code, 0) << out;
    std::map<std::string, int> lines;
    for (const auto& line : Lines(out)) {
        const auto f = Split(line, '\t');
        if (f[0] == "F") lines[f[1]] = std::stoi(f[2]);
    }
    ASSERT_EQ(lines.size(), Sheets().size()) << out;
    for (const auto& sheet : Sheets()) {
        const auto it = lines.find("Wendolax_Master-" + std::string(sheet.Name) + ".csv");
        ASSERT_TRUE(it != lines.end()) << sheet.Name << "\n" << out;
        EXPECT_EQ(it->second, static_cast<int>(ReadSource(std::string(sheet.Name) + ".tsv").size())) << sheet.Name;
    }
    // The fan master's first data row as LibreOffice shows it.
    EXPECT_NE(out.find("L\tF001,VF-100,給気ファン100,FS1,2.1,3.5,2.4,4,12800"), std::string::npos) << out;
}

TEST(SampleMaster, ABreachedRuleStopsTheGeneratorWithItsReason)
{
    struct TCase {
        const char* File;
        int Row, Col;  // 0-based in the source; row 0 is the header
        const char* Value;
        const char* Reason;
    };
    const TCase cases[] = {
        {"風量マスタ", 1, 0, "F999", "\"F999\" is not in ファンマスタ"},
        {"風量マスタ", 1, 3, "H999", "\"H999\" is not in フードマスタ"},
        {"ダクト用風量別ファン排気量60Hz", 1, 1, "F998", "\"F998\" is not in ファンマスタ"},
        {"ファンマスタ", 2, 1, "VF-100F+VFL-999", "\"VFL-999\" is not in ファンマスタ"},
        {"ファンマスタ", 13, 3, "DK9", "\"DK9\" is not in ファン種別マスタ"},
        {"フードマスタ", 1, 1, "S99", "\"S99\" is not in フードシリーズマスタ"},
        {"フードマスタ", 6, 2, "FH-100+FL-999", "\"FL-999\" is not in フードマスタ"},
        {"ファンマスタ", 3, 2, "給気ファン100", "not unique"},
        {"フードマスタ", 2, 3, "丸型給気フード100", "not unique"},
        {"色マスタ", 2, 1, "ホワイト", "not unique"},
        {"ファンマスタ", 1, 2, "品名", "equals the header"},
        {"ファンマスタ", 1, 8, "12,800", "not a plain number"},
        {"ファンマスタ", 1, 8, "1234567", "not a plain number"},
        {"フードマスタ", 1, 8, "1.20", "not a plain number"},
        {"居室マスタ", 3, 0, "", "empty key"},
        {"ダクト用風量別ファン排気量50Hz", 0, 3, "15", "airflow point must be 10"},
        {"ファンマスタ", 1, 11, "\xE2\x97\xAF", "wrong circle"},
        {"ファン種別マスタ", 8, 2, "\xE2\x97\x8B", "wrong circle"},
        {"ファンマスタ", 7, 13, "3", "switch type"},
        {"フードマスタ", 1, 4, "4", "use is 1, 2 or 3"},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(std::string(t.File) + " " + t.Value);
        TTempDir dir;
        CopyTree(WENDOLAX_SAMPLE_SOURCES, dir / "src");
        auto rows = ReadSource(std::string(t.File) + ".tsv");
        ASSERT_LT(static_cast<std::size_t>(t.Row), rows.size());
        rows[t.Row][t.Col] = t.Value;
        {
            std::ofstream out(dir / ("src/" + std::string(t.File) + ".tsv"), std::ios::binary | std::ios::trunc);
            for (const auto& r : rows) {
                for (std::size_t c = 0; c < r.size(); c++) out << (c ? "\t" : "") << r[c];
                out << "\n";
            }
        }
        int code = 0;
        const std::string out = Shell(Quoted(WENDOLAX_SAMPLE_TOOL) + " " + Quoted(dir / "src") + " " + Quoted(dir / "out"), code);
        EXPECT_EQ(code, 1) << out;
        EXPECT_NE(out.find(t.Reason), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(dir / "out/MasterData/Wendolax_Master.xls"));
    }

    TTempDir dir;
    CopyTree(WENDOLAX_SAMPLE_SOURCES, dir / "src");
    fs::remove(dir / "src/色マスタ.tsv");
    int code = 0;
    const std::string out = Shell(Quoted(WENDOLAX_SAMPLE_TOOL) + " " + Quoted(dir / "src") + " " + Quoted(dir / "out"), code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("色マスタ.tsv"), std::string::npos) << out;
}

}  // namespace sample_master_test
