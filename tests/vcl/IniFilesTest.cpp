/*
 * Runs the ini-file classes against a real file in a temporary folder, checking both what they
 * read and the exact bytes they leave behind. A typical test writes raw CP932 bytes, opens an
 * object on the path, reads or changes settings, then compares the file with the expected text.
 * The TIniFile tests expect a change to reach the disk at once and a read to follow changes made
 * elsewhere, while the TMemIniFile tests expect nothing on disk before UpdateFile. The failure
 * tests provoke real write errors through folder permissions and a process-wide size limit, which
 * have to be undone before other tests run.
 */
#include "IniFiles.h"

#include "Classes.h"
#include "CodePage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace ini_files_test {

namespace {

namespace fs = std::filesystem;

// Gives each test its own empty folder, so tests cannot see each other's files. The path only
// names a file: nothing exists there until a test writes it, and the missing-file test depends on
// that.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/inifile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/Wendolax.ini";
    }
    void TearDown() override
    {
        // The read-only-folder test takes write permission away, and without it the entries in the
        // folder could not be deleted. So permissions come back before remove_all.
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // bytes are on disk before the caller's next line; binary mode keeps CR and LF as given.
    void WriteBytes(const std::string& Bytes) const { std::ofstream(path, std::ios::binary) << Bytes; }
    // Returns "" for a missing file as well as for an empty one, so a test that cares about the
    // difference also has to ask fs::exists.
    std::string Bytes() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The file as UTF-8 with "\n" for each CR LF (a lone LF would show as "<LF>").
    std::string Text() const
    {
        std::string utf8 = Cp932ToUtf8(Bytes()), out;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            // The compare is cut short at the end of the string, so a final CR is not read past.
            // For example "a\r\nb\n" becomes "a\nb<LF>"; the extra increment steps over the LF of
            // a pair.
            if (utf8.compare(i, 2, "\r\n") == 0) {
                out += '\n';
                ++i;
            } else {
                out += utf8[i] == '\n' ? std::string("<LF>") : std::string(1, utf8[i]);
            }
        }
        return out;
    }

    std::string dir;
    std::string path;
};

// Lines of a hand-written file, with each kind of line the profile format knows.
const char* const HandWritten =
    "; settings\r\n"
    "orphan=before any section\r\n"
    "\r\n"
    "[Customer]\r\n"
    "FrequencyFlag = 1\r\n"
    "  Ventilation=  0.5  \r\n"
    "; comment inside\r\n"
    "Name=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Mixed=\"x'\r\n"
    "Lone=\"\r\n"
    "not a key\r\n"
    ";Hidden=1\r\n"
    "frequencyflag=2\r\n"
    "\r\n"
    "[ SetUp ]\n"
    "MasterPassword=mox\r"
    "ＡＢＣ=全角\r\n"
    "Empty=\r\n"
    "[customer]\r\n"
    "Late=3\r\n";

TEST_F(IniFileTest, ReadsTheProfileFormat)
{
    // The literal is UTF-8 but the file format is CP932, so the text is converted before it goes
    // to disk.
    WriteBytes(Utf8ToCp932(HandWritten));
    TIniFile ini(path);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Unquoted values lose their outer blanks, and one matching pair of quotes is removed while
    // the blanks inside it stay. Mismatched or single quotes are ordinary text. Names match
    // without regard to case, full-width letters included, and "[ SetUp ]" is found without its
    // inner blanks. "Empty=" gives "", which is different from a key that is absent.
    const Case cases[] = {
        {"Customer", "FrequencyFlag", "1"},
        {"CUSTOMER", "frequencyFLAG", "1"},  // first of two same keys
        {"Customer", "Ventilation", "0.5"},
        {"Customer", "Name", "  padded  "},
        {"Customer", "Single", "x"},
        {"Customer", "Mixed", "\"x'"},
        {"Customer", "Lone", "\""},
        {"Customer", "not a key", "<default>"},
        {"Customer", ";Hidden", "<default>"},
        {"Customer", "Late", "<default>"},  // a repeated section is not merged
        {"Customer", "orphan", "<default>"},
        {"SetUp", "MasterPassword", "mox"},
        {"setup", "ａｂｃ", "全角"},
        {"SetUp", "Empty", ""},
        {"SetUp", "Missing", "<default>"},
        {"Missing", "Empty", "<default>"},
        {"", "orphan", "<default>"},
    };
    // The marker "<default>" occurs nowhere in the file, so getting it back proves that the key
    // was not found.
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(ini.FileName(), path);
}

TEST_F(IniFileTest, WrittenSettingsReadBackInAnotherLetterCase)
{
    {
        TIniFile ini(path);
        ini.WriteInteger("Customer", "FrequencyFlag", 1);
        ini.WriteFloat("Customer", "Ventilation", 0.5);
        ini.WriteBool("Customer", "FanSwitch", false);
        ini.WriteBool("SetUp", "AutoInputFlag", true);
        ini.WriteString("SetUp", "PrintFileDirectory", "/opt/wendolax/印刷用雛形ファイル");
        ini.WriteString("SetUp", "MasterMemo0", "①換気～－○");
    }
    // Sections and keys appear in the order in which they were first written, and booleans are
    // stored as 1 and 0.
    EXPECT_EQ(Text(),
              "[Customer]\nFrequencyFlag=1\nVentilation=0.5\nFanSwitch=0\n"
              "[SetUp]\nAutoInputFlag=1\nPrintFileDirectory=/opt/wendolax/印刷用雛形ファイル\n"
              "MasterMemo0=①換気～－○\n");
    // Text() compares decoded characters; this looks for the CP932 byte sequence itself in the
    // file.
    EXPECT_NE(Bytes().find(Utf8ToCp932("印刷用雛形ファイル")), std::string::npos);

    // A fresh object has to take its values from the file, so nothing remembered by the writing
    // object can hide a loss.
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("CUSTOMER", "frequencyflag", 0), 1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("customer", "VENTILATION", 0), 0.5);
    EXPECT_TRUE(ini.ReadBool("setup", "autoinputflag", false));
    EXPECT_FALSE(ini.ReadBool("Customer", "FanSwitch", true));
    EXPECT_EQ(ini.ReadString("SETUP", "printfiledirectory", ""), "/opt/wendolax/印刷用雛形ファイル");
    EXPECT_EQ(ini.ReadString("SetUp", "mastermemo0", ""), "①換気～－○");
}

TEST_F(IniFileTest, RewritingKeepsCommentsBlankLinesAndOrder)
{
    WriteBytes(Utf8ToCp932(HandWritten));
    TIniFile ini(path);
    ini.WriteString("customer", "FREQUENCYFLAG", "0");  // replaced in place, spelling kept
    ini.WriteString("Customer", "FanUpType", "1");      // after the section's last key
    ini.WriteString("Report", "Title", "見積");          // a new section at the end
    ini.WriteString("SetUp", "Empty", "filled");
    // Only the changed lines differ: "FrequencyFlag = 1" becomes "FrequencyFlag=0" without its
    // blanks, while the Ventilation line keeps its own and the second frequencyflag is left alone.
    // FanUpType lands before the blank line that closes the section. The lone LF and lone CR in
    // the input come out as CR LF, or Text() would show "<LF>".
    EXPECT_EQ(Text(),
              "; settings\norphan=before any section\n\n[Customer]\nFrequencyFlag=0\n"
              "  Ventilation=  0.5  \n; comment inside\nName=\"  padded  \"\nSingle='x'\n"
              "Mixed=\"x'\nLone=\"\nnot a key\n;Hidden=1\nfrequencyflag=2\nFanUpType=1\n\n"
              "[ SetUp ]\nMasterPassword=mox\nＡＢＣ=全角\nEmpty=filled\n[customer]\nLate=3\n"
              "[Report]\nTitle=見積\n");
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefault)
{
    WriteBytes("[S]\r\nDec=12\r\nNeg= -7 \r\nHex=$1F\r\nCHex=0x1F\r\nText=abc\r\nEmpty=\r\n"
               "Two=2\r\nZero=0\r\nHalf=0.5\r\nBig=1E20\r\nDate=2024/01/05\r\n"
               "Stamp=2024/01/05 13:05:09\r\nBadDate=2024/02/30\r\n");
    TIniFile ini(path);
    struct IntCase {
        const char* key;
        int expected;
    };
    // No key holds 99, so that result means the default was used. Both hexadecimal spellings give
    // 1 * 16 + 15 = 31. "0.5" is not cut down to 0: text that is not a whole integer counts as
    // unreadable.
    const IntCase ints[] = {{"Dec", 12}, {"Neg", -7}, {"Hex", 31}, {"CHex", 31},
                            {"Text", 99}, {"Empty", 99}, {"Missing", 99}, {"Half", 99}};
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger("S", c.key, 99), c.expected) << c.key;

    EXPECT_TRUE(ini.ReadBool("S", "Two", false));  // any non-zero integer
    EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
    // "abc" is not an integer, so the caller's default decides, just as for a missing key.
    EXPECT_TRUE(ini.ReadBool("S", "Text", true));
    EXPECT_FALSE(ini.ReadBool("S", "Missing", false));

    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Half", 7), 0.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Big", 7), 1e20);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Text", 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Empty", 7), 7);

    // "2024/02/30" has the right shape but names no real day, so it gives the default and does not
    // roll over into March.
    EXPECT_DOUBLE_EQ(ini.ReadDate("S", "Date", 0), EncodeDate(2024, 1, 5));
    EXPECT_DOUBLE_EQ(ini.ReadDate("S", "BadDate", -1), -1);
    // A date-time is a count of days with the time as a fraction, so the two parts add up:
    // 13:05:09 is 47109 of 86400 seconds, about 0.545.
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("S", "Stamp", 0), EncodeDate(2024, 1, 5) + EncodeTime(13, 5, 9, 0));
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("S", "Text", -1), -1);
}

TEST_F(IniFileTest, ValuesComeBackExactlyAsWritten)
{
    // Values that a plain "key=value" line would damage: reading trims " lead" and strips the
    // quotes of "\"quoted\"" unless the writer protects them. "a=b" needs the split to happen at
    // the first equals sign, and the last two look like a comment and a header but stand after a
    // key.
    const std::string values[] = {"", " lead", "trail ", "\"quoted\"", "'single'", "a=b", "\"",
                                  "  ", "; not a comment", "[x]"};
    {
        TIniFile ini(path);
        for (std::size_t i = 0; i < std::size(values); ++i)
            ini.WriteString("V", "K" + std::to_string(i), values[i]);
        ini.WriteFloat("V", "F", -2.25);
        ini.WriteFloat("V", "G", 1e20);
        for (std::size_t i = 0; i < std::size(values); ++i)  // the object agrees with the file
            EXPECT_EQ(ini.ReadString("V", "K" + std::to_string(i), "?"), values[i]);
    }
    TIniFile ini(path);
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ini.ReadString("V", "K" + std::to_string(i), "?"), values[i]) << "[" << values[i] << "]";
    EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "F", 0), -2.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "G", 0), 1e20);
}

TEST_F(IniFileTest, RefusesWhatTheFileCannotHold)
{
    WriteBytes("[S]\r\nK=old\r\n");
    TIniFile ini(path);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each row would change the meaning of the file if written as it stands. A line break in a
    // value starts a new line, the key "a=b" would read back as "a" with the value "b=v", and ";K"
    // would turn into a comment. Empty section and key names are refused too.
    const Case cases[] = {
        {"S", "K", "two\nlines"}, {"S", "K", "cr\r"},   {"S", "", "v"},     {"S", "a=b", "v"},
        {"S", "[K]", "v"},        {"S", ";K", "v"},     {"", "K", "v"},     {"a]b", "K", "v"},
        {"S\nT", "K", "v"},       {"S", "K\nJ", "v"},
    };
    for (const Case& c : cases)
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileException) << c.key << c.value;
    EXPECT_THROW(ini.WriteString("S", "K", "café"), ECodePageError);  // é has no CP932 code
    // The same object took all the refused writes, so neither the file nor its own view may hold a
    // trace of them.
    EXPECT_EQ(Bytes(), "[S]\r\nK=old\r\n");
    EXPECT_EQ(ini.ReadString("S", "K", ""), "old");
}

TEST_F(IniFileTest, SectionListsAndRemoval)
{
    WriteBytes(Utf8ToCp932(HandWritten));
    TIniFile ini(path);
    TStringList list;
    ini.ReadSections(&list);
    // A repeated section is listed again with its own spelling; lookups by name still stop at the
    // first one.
    EXPECT_EQ(list.CommaText(), "Customer,SetUp,customer");
    ini.ReadSection("CUSTOMER", &list);
    // Repeated keys are listed too, but commented lines and lines without an equals sign are not
    // keys.
    EXPECT_EQ(list.CommaText(), "FrequencyFlag,Ventilation,Name,Single,Mixed,Lone,frequencyflag");
    ini.ReadSectionValues("setup", &list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(0), "MasterPassword=mox");
    EXPECT_EQ(list.Strings(1), "ＡＢＣ=全角");
    EXPECT_EQ(list.Strings(2), "Empty=");
    // The list still holds three lines from the previous call; a missing section has to empty it,
    // not leave them.
    ini.ReadSection("Missing", &list);
    EXPECT_EQ(list.Count(), 0);

    EXPECT_TRUE(ini.SectionExists("setup"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
    EXPECT_TRUE(ini.ValueExists("SETUP", "empty"));
    EXPECT_FALSE(ini.ValueExists("SetUp", "Missing"));

    ini.DeleteKey("setup", "ａｂｃ");
    // Erasing covers the lines from the header up to the next header. The comment and the orphan
    // line above the first header belong to no section and stay.
    ini.EraseSection("CUSTOMER");  // the first one, its comments with it
    EXPECT_EQ(Text(), "; settings\norphan=before any section\n\n[ SetUp ]\nMasterPassword=mox\nEmpty=\n"
                      "[customer]\nLate=3\n");
    EXPECT_EQ(ini.ReadString("Customer", "Late", ""), "3");  // the repeated one now answers

    ini.DeleteKey("SetUp", "MasterPassword");
    ini.DeleteKey("SetUp", "Empty");
    EXPECT_FALSE(ini.SectionExists("SetUp"));  // a section without keys does not count
    // The bare header is still in the file, so ReadSections lists SetUp even though SectionExists
    // says no.
    ini.ReadSections(&list);
    EXPECT_EQ(list.CommaText(), "SetUp,customer");
}

TEST_F(IniFileTest, MissingFileReadsAsDefaultsAndIsNotCreatedByReading)
{
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("SetUp", "MasterPassword", "mox"), "mox");
    EXPECT_EQ(ini.ReadInteger("SetUp", "ElectricPrice", 27), 27);
    EXPECT_FALSE(ini.SectionExists("SetUp"));
    // Removing something that is not there changes nothing, so it must not bring the file into
    // being.
    ini.DeleteKey("SetUp", "MasterPassword");
    ini.EraseSection("SetUp");
    EXPECT_FALSE(fs::exists(path));
    // An explicit UpdateFile writes even when there is nothing to store, which leaves an empty
    // file.
    ini.UpdateFile();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(Bytes(), "");
}

// Two objects on one file (a settings dialog and a grid's column store) and
// an edit by another program: no change is lost and every read is current.
TEST_F(IniFileTest, ObjectsSharingAFileSeeEachOthersWrites)
{
    TIniFile a(path);
    TIniFile b(path);
    a.WriteString("SetUp", "MasterPassword", "mox");
    // Object b was opened before a wrote. Its write has to start from the file's current content,
    // or MasterPassword would be lost.
    b.WriteInteger("Grid", "Width0", 64);
    EXPECT_EQ(b.ReadString("setup", "masterpassword", ""), "mox");
    EXPECT_EQ(a.ReadInteger("GRID", "width0", 0), 64);
    a.WriteInteger("Grid", "Width1", 80);
    b.DeleteKey("SetUp", "MasterPassword");
    // Deleting the last key leaves the "[SetUp]" header behind.
    EXPECT_EQ(Text(), "[SetUp]\n[Grid]\nWidth0=64\nWidth1=80\n");
    EXPECT_FALSE(a.ValueExists("SetUp", "MasterPassword"));

    // Same size as before, so only the file's identity and time tell the change.
    WriteBytes("[SetUp]\r\n[Grid]\r\nWidth0=65\r\nWidth1=81\r\n");
    EXPECT_EQ(a.ReadInteger("Grid", "Width0", 0), 65);
    TStringList keys;
    b.ReadSectionValues("Grid", &keys);
    EXPECT_EQ(keys.CommaText(), "Width0=65,Width1=81");

    // A deleted file counts as a change too: both objects drop what they knew and answer with
    // defaults.
    fs::remove(path);
    EXPECT_EQ(a.ReadInteger("Grid", "Width0", 0), 0);
    EXPECT_FALSE(b.SectionExists("Grid"));
    b.UpdateFile();  // writes the file as it reads now, not an old copy
    EXPECT_EQ(Bytes(), "");

    WriteBytes("[S]\r\nK=\x81\r\n");  // damaged by another program: a clear error, no rewrite
    // The write has to read the current file first, and 0x81 followed by CR is not valid CP932.
    // Stopping there keeps the other program's bytes from being replaced.
    EXPECT_THROW(a.WriteString("S", "K", "new"), ECodePageError);
    EXPECT_EQ(Bytes(), "[S]\r\nK=\x81\r\n");
}

TEST_F(IniFileTest, UnreadableTextIsAClearError)
{
    WriteBytes("[S]\r\nK=\x81\r\n");  // a lead byte without its trail byte
    try {
        // The constructor itself reads the file, so the error shows up here and not at the first
        // ReadString.
        TIniFile ini(path);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // The message has to name the file, so that a user with several settings files knows which
        // one is damaged.
        EXPECT_NE(e.Message().find("Wendolax.ini"), std::string::npos) << e.Message();
    }
}

// A write that fails leaves the old file and the object as they were.
void ExpectFailedWriteKeepsOldState(TIniFile& Ini, const std::string& Path, const std::string& OldBytes,
                                    const std::string& NewValue)
{
    // EXPECT_THROW would check only the type; catching by hand lets the message be compared as
    // well.
    try {
        Ini.WriteString("S", "K", NewValue);
        ADD_FAILURE() << "the write did not fail";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), Path + " に書き込めません");
    }
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), OldBytes);
    // The new value must not stay in the object, or a later successful write would carry it into
    // the file.
    EXPECT_EQ(Ini.ReadString("S", "K", ""), "old");
    // The settings file has to be the only entry in the folder, so a temporary file from the
    // failed write must be gone.
    for (const auto& entry : fs::directory_iterator(fs::path(Path).parent_path()))
        EXPECT_EQ(entry.path(), Path) << "left behind";
}

TEST_F(IniFileTest, WriteIntoAReadOnlyFolderRaisesAndKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root; the size-limit test covers the failure";
    WriteBytes("[S]\r\nK=old\r\n");
    TIniFile ini(path);
    // Read and execute still allow the folder to be listed and the file opened, but no entry can
    // be created or renamed in it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    ExpectFailedWriteKeepsOldState(ini, path, "[S]\r\nK=old\r\n", "new");
}

TEST_F(IniFileTest, WriteThatRunsOutOfSpaceRaisesAndKeepsTheOldFile)
{
    WriteBytes("[S]\r\nK=old\r\n");
    TIniFile ini(path);
    // A file-size limit makes the temporary file's write fail midway, for root too.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, going over the limit makes the write return an error; the default
    // action would end the test process.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays, so a process without privileges can
    // raise it again afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The new file would need 209 bytes (5 for the header line, 2 for "K=", 200 for the value, 2
    // for the line end), well over 64.
    ExpectFailedWriteKeepsOldState(ini, path, "[S]\r\nK=old\r\n", std::string(200, 'x'));
    // The limit is lifted before the signal action returns, so no write in between can meet both
    // the small limit and the default action.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

TEST_F(IniFileTest, MemIniFileSavesEveryChangeAtOnceOnUpdateFile)
{
    WriteBytes("; kept\r\n[S]\r\nK=old\r\n");
    TMemIniFile ini(path);
    ini.WriteString("S", "K", "new");
    ini.WriteInteger("T", "N", 5);
    ini.DeleteKey("S", "Missing");
    EXPECT_EQ(Bytes(), "; kept\r\n[S]\r\nK=old\r\n") << "nothing reaches the file before UpdateFile";
    EXPECT_EQ(ini.ReadString("S", "K", ""), "new");
    EXPECT_EQ(ini.ReadInteger("t", "n", 0), 5);

    WriteBytes("[S]\r\nK=changed elsewhere\r\n");  // the memory is not read again
    EXPECT_EQ(ini.ReadString("S", "K", ""), "new");
    // Memory wins over the edit made in the meantime: the whole file is replaced, and the comment
    // that the other edit dropped comes back.
    ini.UpdateFile();
    EXPECT_EQ(Bytes(), "; kept\r\n[S]\r\nK=new\r\n[T]\r\nN=5\r\n");
}

TEST_F(IniFileTest, MemIniFileUpdateThatFailsKeepsTheOldFileAndTheChanges)
{
    WriteBytes("[S]\r\nK=old\r\n");
    TMemIniFile ini(path);
    ini.WriteString("S", "K", std::string(200, 'x'));
    ini.WriteString("S", "L", "second");
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(ini.UpdateFile(), EIniFileException);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(Bytes(), "[S]\r\nK=old\r\n");
    // The unsaved changes survive the failure, including this short one that would have fitted by
    // itself.
    EXPECT_EQ(ini.ReadString("S", "L", ""), "second");
    // With the limit gone, calling UpdateFile again is enough; the caller does not have to repeat
    // the writes.
    ini.UpdateFile();
    EXPECT_EQ(Bytes(), "[S]\r\nK=" + std::string(200, 'x') + "\r\nL=second\r\n");
}

}  // namespace

}  // namespace ini_files_test
