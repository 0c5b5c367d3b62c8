// Open-and-save of every fixture and corpus workbook, and a workbook written
// from scratch, give exactly the bytes recorded in resave_digests.txt. Work on
// the record model's representation or its hot paths must not change one
// byte. After a deliberate change of the saved bytes, run the test with
// WENDOLAX_UPDATE_DIGESTS=1 to rewrite the table, and say why in the commit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "XLSAdapter.h"
#include "vcl/TempFolder.h"

namespace resave_identity_test {

namespace fs = std::filesystem;

namespace {

const std::string DigestFile = std::string(WENDOLAX_TEST_DATA) + "/workbook/resave_digests.txt";

struct TDigest {
    std::uint64_t Size = 0;
    std::uint64_t Hash = 0;
    bool operator==(const TDigest&) const = default;
};

// FNV-1a: enough to tell any changed byte, no library needed.
TDigest DigestOf(const std::string& Bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : Bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return {Bytes.size(), h};
}

std::string Format(const TDigest& D)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%llu %016llx", static_cast<unsigned long long>(D.Size),
                  static_cast<unsigned long long>(D.Hash));
    return buf;
}

std::map<std::string, std::string> ReadTable()
{
    std::map<std::string, std::string> table;
    std::ifstream in(DigestFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find(' ');
        if (space != std::string::npos) table[line.substr(0, space)] = line.substr(space + 1);
    }
    return table;
}

// Opens and saves File; empty when the engine refuses it (damaged or older files).
std::string Resave(const std::string& File, const std::string& Out)
{
    TXLSFile file(nullptr, true);
    file.Connect();
    try {
        file.OpenFile(File);
    } catch (const EExcelException&) {
        return "";
    }
    file.Save(true, Out, nullptr, nullptr, nullptr);
    return TempFolder::Read(Out);
}

// Every kind of value and the sheet settings the writer builds from nothing.
std::string WriteFromScratch(const std::string& Out)
{
    TXLSFile file(nullptr, true);
    file.Connect();
    file.NewFile(3);
    file.SetActiveSheet(1);
    const char* const words[] = {"リビング", "キッチン", "abc", "浴室", "a\"b,c", "①～－"};
    for (Integer r = 1; r <= 300; r++) {
        file.SetCellValue(r, 1, words[r % 6] + std::to_string(r % 7));
        file.SetCellValue(r, 2, r * 0.25);           // fits an RK
        file.SetCellValue(r, 3, r * 1.0 / 3.0);      // needs a NUMBER
        file.SetCellValue(r, 4, r * 100000007.0);    // an integer past the RK range at some rows
        if (r % 5 == 0) file.SetCellValue(r, 6, r % 2 == 0);
        if (r % 7 == 0) file.SetCellFormat(r, 8, 16);  // formatted, no value
    }
    file.SetCellValue(2, 2, Variant());  // a value removed again
    file.SetCellValue(400, 250, 1.5);
    file.SetColumnWidth(2, 4000);
    file.SetRowHeight(3, 600);
    file.MergeCells(10, 10, 12, 12);
    file.SetActiveSheet(2);
    for (Integer c = 256; c >= 1; c -= 15) file.SetCellValue(5, c, c);  // written right to left
    file.SetActiveSheet(1);
    file.Save(true, Out, nullptr, nullptr, nullptr);
    return TempFolder::Read(Out);
}

}  // namespace

TEST(ResaveIdentity, SavedBytesMatchTheRecordedDigests)
{
    TempFolder dir;
    std::map<std::string, TDigest> actual;
    const fs::path data = WENDOLAX_TEST_DATA;
    for (const char* folder : {"workbook", "ole"})
        for (const auto& e : fs::directory_iterator(data / folder))
            if (e.path().extension() == ".xls") {
                const std::string bytes = Resave(e.path().string(), dir.File("out.xls"));
                ASSERT_FALSE(bytes.empty()) << e.path() << " did not load";
                actual[std::string(folder) + "/" + e.path().filename().string()] = DigestOf(bytes);
            }
    const fs::path corpus = WENDOLAX_CORPUS_DIR;
    const bool haveCorpus = fs::exists(corpus);
    if (haveCorpus)
        for (const auto& e : fs::directory_iterator(corpus))
            if (e.path().extension() == ".xls") {
                const std::string bytes = Resave(e.path().string(), dir.File("out.xls"));
                if (!bytes.empty()) actual["corpus/" + e.path().filename().string()] = DigestOf(bytes);
            }
    actual["scratch"] = DigestOf(WriteFromScratch(dir.File("scratch.xls")));

    if (const char* update = std::getenv("WENDOLAX_UPDATE_DIGESTS"); update && *update == '1') {
        std::ofstream out(DigestFile);
        out << "# case size fnv1a64 of the file saved by ResaveIdentityTest\n";
        for (const auto& [name, d] : actual) out << name << ' ' << Format(d) << '\n';
        GTEST_SKIP() << "digests rewritten to " << DigestFile;
    }

    const auto expected = ReadTable();
    ASSERT_FALSE(expected.empty()) << "no digests in " << DigestFile;
    for (const auto& [name, d] : actual) {
        const auto it = expected.find(name);
        if (it == expected.end()) {
            ADD_FAILURE() << name << " has no recorded digest";
            continue;
        }
        EXPECT_EQ(Format(d), it->second) << name << " saves different bytes";
    }
    for (const auto& [name, line] : expected)
        if (!actual.count(name) && (haveCorpus || name.rfind("corpus/", 0) != 0))
            ADD_FAILURE() << name << " was recorded but not saved";
}

// The same book saved twice gives the same bytes, so the digests above can hold.
TEST(ResaveIdentity, SavingIsRepeatable)
{
    TempFolder dir;
    const std::string file = std::string(WENDOLAX_TEST_DATA) + "/workbook/xlwt_book.xls";
    EXPECT_EQ(DigestOf(Resave(file, dir.File("a.xls"))), DigestOf(Resave(file, dir.File("b.xls"))));
    EXPECT_EQ(DigestOf(WriteFromScratch(dir.File("c.xls"))), DigestOf(WriteFromScratch(dir.File("d.xls"))));
}

}  // namespace resave_identity_test
