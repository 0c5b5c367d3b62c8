// Real workbooks (written by LibreOffice and xlwt, and the corpus) load and
// save through the workbook stream so that other readers see the same book:
// xlrd reads the same values, types, formats, merges, sheet names and
// visibility, and LibreOffice converts both to the same CSV.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CodePage.h"
#include "EmptyWorkbookData.h"
#include "UExcelRecords.h"
#include "WOLE2Stream.h"
#include "support/PeerTools.h"

namespace workbook_peer_test {

namespace fs = std::filesystem;

namespace {

// The stream works through a pointer to the storage, so the storage is declared first and outlives
// it.
void LoadFile(TWorkbook& Book, const std::string& File)
{
    TOle2Storage storage(File, Ole2_Read, false, nullptr);
    TOle2Stream stream(&storage, Utf8ToUtf16(WorkbookStrS));
    Book.LoadFromStream(stream);
}

void SaveFile(TWorkbook& Book, const std::string& File)
{
    TOle2Storage storage(File, Ole2_Write, true, nullptr);
    {
        // The inner block ends the stream first, so no stream still uses the storage when Close
        // runs.
        TOle2Stream stream(&storage, Utf8ToUtf16(WorkbookStrS));
        Book.SaveToStream(stream, false);
    }
    storage.Close();
}

// Runs the peer comparison script; its output, and the exit code in Code.
std::string Peer(const std::string& Args, int& Code)
{
    const std::string cmd = std::string("/usr/bin/python3 ") + WENDOLAX_TEST_DATA +
                            "/../xlsadapter/workbook_peer_compare.py " + Args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        // Only a failed start of the shell lands here. A missing interpreter still gives a pipe,
        // and the shell's exit code 127 then arrives through the normal path.
        Code = -1;
        return "cannot run python3";
    }
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    // A script killed by a signal has no exit code; -1 keeps it from passing for success, which is
    // 0.
    Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string Quote(const std::string& S)
{
    return "'" + S + "'";
}

// Gives one test a directory of its own. The destructor also runs when an ASSERT leaves the test
// early, so the saved books are removed then too.
class TTempDir {
public:
    TTempDir()
    {
        char tmpl[] = "/tmp/wbpeerXXXXXX";
        FPath = mkdtemp(tmpl);
    }
    ~TTempDir() { fs::remove_all(FPath); }
    std::string operator/(const std::string& Name) const { return (fs::path(FPath) / Name).string(); }

private:
    std::string FPath;
};

const char* const Fixtures[] = {"lo_book.xls", "xlwt_book.xls"};

std::string Fixture(const char* Name)
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/" + Name;
}

}  // namespace

TEST(WorkbookPeers, OpenAndSaveChangesNothingReadersSee)
{
    TTempDir dir;
    std::string pairs;
    for (const char* name : Fixtures) {
        TWorkbook book;
        LoadFile(book, Fixture(name));
        const std::string out = dir / name;
        SaveFile(book, out);
        int code = 0;
        const std::string msg = Peer("xlrd " + Quote(Fixture(name)) + " " + Quote(out), code);
        EXPECT_EQ(code, 0) << name << ": " << msg;
        // Pairs collect as original then saved, each with a leading blank, so one script call can
        // take all books.
        pairs += " " + Quote(Fixture(name)) + " " + Quote(out);
    }
    if (!peer::HasLibreOffice()) return;
    int code = 0;
    const std::string msg = Peer("csv" + pairs, code);
    EXPECT_EQ(code, 0) << msg;
}

TEST(WorkbookPeers, SheetChangesShowInXlrd)
{
    TTempDir dir;
    TWorkbook book;
    LoadFile(book, Fixture("xlwt_book.xls"));
    // Data, Merged, Hidden (hidden), 空白
    book.InsertSheets(1, 0, 1);             // a copy of Merged in front
    // The first insertion left five sheets, so index 5 is one past the end and appends. A source
    // of -1 asks for an empty sheet and not for a copy.
    book.InsertSheets(-1, 5, 1);            // a new sheet at the end
    // The order is now the copy, Data, Merged, Hidden, 空白 and the new sheet. Deleting index 4
    // moves the new one from 5 to 4.
    book.DeleteSheets(4, 1);                // 空白
    book.Globals().SetSheetName(0, u"コピー");
    book.Globals().SetSheetVisible(1, sv_Hidden);
    // Data has just been hidden, so the selection goes to Merged at index 2: a save with a hidden
    // sheet selected is refused.
    book.SetActiveSheet(2);
    book.Globals().SetSheetVisible(3, sv_Visible);
    const std::string out = dir / "changed.xls";
    SaveFile(book, out);
    int code = 0;
    const std::string dump = Peer("dump " + Quote(out), code);
    ASSERT_EQ(code, 0) << dump;
    EXPECT_EQ(dump,
              "コピー|0|9|4|2\n"
              "Data|1|44|3|0\n"
              "Merged|0|9|4|2\n"
              "Hidden|0|1|1|0\n"
              "Sheet1|0|0|0|0\n");
}

TEST(WorkbookPeers, CorpusWorkbooksLoadAndSaveOrFailClearly)
{
    const fs::path corpus = WENDOLAX_CORPUS_DIR;
    if (!fs::exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    // Files that are no BIFF8 workbook or are damaged; every other one must load.
    const std::set<std::string> refused = {"corrupted_error.xls", "biff4_no_format_no_window2.xls"};
    TTempDir dir;
    std::string pairs;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() != ".xls") continue;
        const std::string name = entry.path().filename().string();
        TWorkbook book;
        try {
            LoadFile(book, entry.path().string());
        } catch (const EExcelException& e) {
            // The list holds in both directions: an unlisted file that raises fails here, and a
            // listed one that loads fails below. Exceptions of other types are not caught and fail
            // the test.
            EXPECT_TRUE(refused.count(name)) << name << ": " << e.what();
            continue;
        }
        EXPECT_FALSE(refused.count(name)) << name << " was not refused";
        const std::string out = dir / name;
        SaveFile(book, out);
        int code = 0;
        const std::string msg = Peer("xlrd " + Quote(entry.path().string()) + " " + Quote(out), code);
        EXPECT_EQ(code, 0) << name << ": " << msg;
        pairs += " " + Quote(entry.path().string()) + " " + Quote(out);
    }
    if (peer::HasLibreOffice() && !pairs.empty()) {
        int code = 0;
        const std::string msg = Peer("csv" + pairs, code);
        EXPECT_EQ(code, 0) << msg;
    }

    // A BIFF4 stream (no compound file around it) is refused for its version.
    const std::string biff4 = (corpus / "biff4_no_format_no_window2.xls").string();
    if (fs::exists(biff4)) {
        // The raw file bytes go in as the workbook stream, without the storage that LoadFile
        // opens. The message id tells a refused version apart from a damaged stream.
        TMemoryStream m;
        m.LoadFromFile(biff4);
        TWorkbook book;
        try {
            book.LoadFromStream(m);
            ADD_FAILURE() << "BIFF4 stream loaded";
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.MessageId(), ErrInvalidVersion);
        }
    }
}

TEST(WorkbookPeers, DamagedStreamsFailCleanlyOrSaveWhatWasRead)
{
    for (const char* name : Fixtures) {
        SCOPED_TRACE(name);
        std::vector<Byte> good;
        {
            TOle2Storage storage(Fixture(name), Ole2_Read, false, nullptr);
            TOle2Stream stream(&storage, Utf8ToUtf16(WorkbookStrS));
            good.resize(static_cast<size_t>(stream.Size()));
            stream.ReadBuffer(good.data(), static_cast<Int64>(good.size()));
        }
        std::mt19937 random(7);
        Integer refused = 0;
        for (Integer round = 0; round < 2000; round++) {
            std::vector<Byte> bad = good;
            for (Integer n = 1 + random() % 4; n > 0; n--) bad[random() % bad.size()] = static_cast<Byte>(random());
            // Rounds 0, 9, 18 and so on, 223 of the 2000, also lose their tail. What remains is 0
            // bytes at least and one byte less than the full size at most.
            if (round % 9 == 0) bad.resize(random() % bad.size());
            TMemoryStream in;
            in.WriteBuffer(bad.data(), static_cast<Int64>(bad.size()));
            TWorkbook book;
            try {
                book.LoadFromStream(in);
            } catch (const EExcelException&) {
                refused++;
                continue;
            }
            // What loads saves with sizes that match: it reads back to the same bytes.
            TMemoryStream out, again;
            try {
                book.SaveToStream(out, false);
            } catch (const EExcelException&) {
                continue;  // a damaged visibility or sheet count refuses the save
            }
            // The second save is compared with the first and not with the damaged input, because
            // saving puts records into a fixed order and may change them. Reading back stands
            // outside the try blocks, so a refusal here fails the test.
            TWorkbook reread;
            reread.LoadFromStream(out);
            reread.SaveToStream(again, false);
            ASSERT_EQ(out.Size(), again.Size()) << "round " << round;
            EXPECT_EQ(std::memcmp(out.Memory(), again.Memory(), static_cast<size_t>(out.Size())), 0) << round;
        }
        EXPECT_GT(refused, 200);
    }
}

namespace {

// Id and length go out as little-endian words before the data: a NUMBER (0x0203) with 14 bytes
// starts 03 02 0E 00.
void PutRecord(std::vector<Byte>& S, Word Id, const std::vector<Byte>& Data)
{
    const Byte head[] = {Byte(Id & 0xFF), Byte(Id >> 8), Byte(Data.size() & 0xFF), Byte(Data.size() >> 8)};
    S.insert(S.end(), head, head + 4);
    S.insert(S.end(), Data.begin(), Data.end());
}

std::vector<Byte> DoubleBytes(double Value)
{
    const auto* p = reinterpret_cast<const Byte*>(&Value);
    return std::vector<Byte>(p, p + 8);
}

// A book as a spreadsheet program writes filled-down formulas: A1:A3 hold
// 1, 2, 3 and B1:B3 one shared formula, the cell to the left times 2.
void WriteSharedFormulaBook(const std::string& File)
{
    const auto globals = EmptyWorkbookGlobals();
    std::vector<Byte> s(globals.begin(), globals.end());
    const auto sheet = EmptyWorksheetTemplate();
    // Walks the template record by record, 4 bytes of header plus n of data at a time, and copies
    // each one. DIMENSIONS gets new data, and the cells are slipped in on the way.
    for (size_t p = 0; p + 4 <= sheet.size();) {
        const Word id = GetWord(sheet, static_cast<Int64>(p));
        const Word n = GetWord(sheet, static_cast<Int64>(p + 2));
        std::vector<Byte> data(sheet.begin() + p + 4, sheet.begin() + p + 4 + n);
        if (id == 0x0200) data = {0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 2, 0, 0, 0};  // DIMENSIONS A1:B3
        // WINDOW2 follows the cell table in a sheet, so rows and cells are written just before it.
        // The ROW records come first, then the cells of each row from left to right.
        if (id == 0x023E)
            for (Byte r = 0; r < 3; r++) PutRecord(s, 0x0208, {r, 0, 0, 0, 2, 0, 0xFF, 0, 0, 0, 0, 0, 0, 1, 15, 0});
        if (id == 0x023E)
            for (Byte r = 0; r < 3; r++) {
                std::vector<Byte> number = {r, 0, 0, 0, 15, 0};
                const auto v = DoubleBytes(r + 1.0);
                number.insert(number.end(), v.begin(), v.end());
                PutRecord(s, 0x0203, number);
                std::vector<Byte> formula = {r, 0, 1, 0, 15, 0};
                const auto result = DoubleBytes((r + 1.0) * 2);
                formula.insert(formula.end(), result.begin(), result.end());
                const Byte tail[] = {0x08, 0, 0, 0, 0, 0, 5, 0, 0x01, 0, 0, 1, 0};  // shared; tExp (0, 1)
                formula.insert(formula.end(), tail, tail + sizeof tail);
                PutRecord(s, 0x0006, formula);
                // The definition follows the first cell that uses it. It covers rows 0 to 2 of
                // column 1 and has 9 token bytes: a relative reference (5 bytes) with row offset 0
                // and column offset -1, the integer 2 (3 bytes) and the multiplication (1 byte).
                if (r == 0) PutRecord(s, 0x04BC, {0, 0, 2, 0, 1, 1, 0, 3, 9, 0, 0x2C, 0, 0, 0xFF, 0xC0, 0x1E, 2, 0, 0x05});
            }
        PutRecord(s, id, data);
        p += 4 + n;
    }
    TOle2Storage storage(File, Ole2_Write, true, nullptr);
    {
        TOle2Stream stream(&storage, Utf8ToUtf16(WorkbookStrS));
        stream.WriteBuffer(s.data(), static_cast<Int64>(s.size()));
    }
    storage.Close();
}

}  // namespace

// The book written by hand is the yardstick: the peers read its shared formula themselves and
// compare that with the book after a load and save.
TEST(WorkbookPeers, SharedFormulasReadTheSameAfterASave)
{
    TTempDir dir;
    const std::string before = dir / "shared.xls";
    WriteSharedFormulaBook(before);
    TWorkbook book;
    LoadFile(book, before);
    const std::string after = dir / "saved.xls";
    SaveFile(book, after);
    int code = 0;
    const std::string msg = Peer("xlrd " + Quote(before) + " " + Quote(after), code);
    EXPECT_EQ(code, 0) << msg;
    if (!peer::HasLibreOffice()) return;
    const std::string csv = Peer("csv " + Quote(before) + " " + Quote(after), code);
    EXPECT_EQ(code, 0) << csv;
}

}  // namespace workbook_peer_test
