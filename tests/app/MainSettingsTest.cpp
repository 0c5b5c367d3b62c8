/*
 * Loads and saves a form's settings through an ini file in a temporary folder, comparing both the
 * members and the bytes on disk. LoadSettings puts the defaults in place before it reads, so a
 * file it refuses raises an exception but leaves the form with usable values. SaveSettings updates
 * the keys it knows and keeps the rest of a readable file; an unreadable one is first kept as
 * .bak. A save that fails leaves the old file as it was. One test lowers a limit of the whole
 * process and has to restore it before going on.
 */
#include "CodePage.h"
#include "IniFiles.h"
#include "Main.h"
#include "vcl/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/resource.h>

namespace main_settings_test {

namespace {

class SettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>(nullptr);
    TempFolder folder;
    // Must stay declared after folder: members are initialised in declaration order, and this one
    // calls into it.
    std::string path = folder.File("Wendolax.ini");

    // The members of the expected file tests/data/app/Wendolax.ini.
    void FillSample(TForm1& f)
    {
        // Apart from FAutoPrintSaveFlag and the empty memo line, each value differs from its
        // default. A key that is not written or not read back therefore shows up as a default in
        // the round trip.
        f.FFrequencyFlag = 1;
        f.FVentilation = 0.5;
        f.FPlanTypeFlag = 4;
        f.FFanSwitch = false;
        f.FFanUpType = 1;
        f.FAutoInputFlag = false;
        f.FAutoPrintSaveFlag = true;
        f.FMasterDirectory = "/srv/wendolax/MasterData/Wendolax_Master.xls";
        f.FPrintFileDirectory = "/srv/wendolax/印刷用雛形ファイル";
        f.FAirPocketFlag = 2;
        f.FMasterPassword = "abc ";
        f.FElectricPrice = 31;
        f.FNeedAirCount = {0.5, 0.7, 1, 2.25};
        // The lines cover leading blanks, quotes, an empty line and symbols beyond ASCII, which
        // the ini text has to carry unchanged.
        f.FMasterMemo = {"ウェンドラ株式会社", "  TEL 03-1234-5678", "\"見積\"", "", "～－①"};
    }
};

TEST_F(SettingsTest, FirstStartWithoutAFileGivesEveryDefault)
{
    // The path names no file yet; that counts as a first start and must not raise.
    form->LoadSettings(path);
    const TForm1& f = *form;
    EXPECT_EQ(f.FFrequencyFlag, 0);
    EXPECT_EQ(f.FVentilation, 0);
    EXPECT_EQ(f.FPlanTypeFlag, 0);
    EXPECT_TRUE(f.FFanSwitch);
    EXPECT_EQ(f.FFanUpType, 0);
    EXPECT_TRUE(f.FAutoInputFlag);
    EXPECT_TRUE(f.FAutoPrintSaveFlag);
    EXPECT_EQ(f.FMasterDirectory, ExecutableDir() + "MasterData/Wendolax_Master.xls");
    EXPECT_EQ(f.FPrintFileDirectory, ExecutableDir() + "印刷用雛形ファイル");
    EXPECT_EQ(f.FAirPocketFlag, 1);
    EXPECT_EQ(f.FMasterPassword, "mox");
    EXPECT_EQ(f.FElectricPrice, 27);
    for (double rate : f.FNeedAirCount)
        EXPECT_EQ(rate, 0);
    for (const std::string& line : f.FMasterMemo)
        EXPECT_EQ(line, "");
    EXPECT_FALSE(FileExists(path)) << "reading creates no file";

    // The exit then writes every key, derived paths as explicit paths.
    form->SaveSettings(path);
    TIniFile ini(path);
    TStringList keys;
    ini.ReadSection("Customer", &keys);
    // One joined string checks the names and their order in the file at once, and also that no
    // extra key was written.
    EXPECT_EQ(keys.CommaText(), "FrequencyFlag,Ventilation,PlanTypeFlag,FanSwitch,FanUpType");
    // ReadSection replaces what the list held, so the Customer keys do not turn up in the next
    // comparison.
    ini.ReadSection("SetUp", &keys);
    EXPECT_EQ(keys.CommaText(),
              "AutoInputFlag,AutoPrintSaveFlag,MasterDirectory,PrintFileDirectory,AirPocketFlag,"
              "MasterPassword,ElectricPrice,NeedAirCount0,NeedAirCount1,NeedAirCount2,NeedAirCount3,"
              "MasterMemo0,MasterMemo1,MasterMemo2,MasterMemo3,MasterMemo4");
    EXPECT_EQ(ini.ReadString("SetUp", "MasterDirectory", ""), ExecutableDir() + "MasterData/Wendolax_Master.xls");
    EXPECT_EQ(ini.ReadString("SetUp", "MasterPassword", ""), "mox");
    // Flags are stored as 1 or 0, not as words.
    EXPECT_EQ(ini.ReadString("Customer", "FanSwitch", ""), "1");
}

TEST_F(SettingsTest, SaveWritesTheExpectedFileByteForByte)
{
    FillSample(*form);
    form->SaveSettings(path);
    // Comparing raw bytes also covers the encoding, the line ends and the order of the keys, which
    // reading through TIniFile would hide.
    EXPECT_EQ(TempFolder::Read(path), TempFolder::Read(WENDOLAX_TEST_DATA "/app/Wendolax.ini"));
    EXPECT_EQ(folder.EntryCount(), 1) << "no temporary file left behind";

    form->SaveSettings(path);  // saving again changes nothing
    EXPECT_EQ(TempFolder::Read(path), TempFolder::Read(WENDOLAX_TEST_DATA "/app/Wendolax.ini"));
}

TEST_F(SettingsTest, EveryKeyRoundTrips)
{
    FillSample(*form);
    form->SaveSettings(path);
    // A second form, so the values checked can only have come from the file.
    TForm1 again(nullptr);
    again.LoadSettings(path);
    EXPECT_EQ(again.FFrequencyFlag, 1);
    EXPECT_EQ(again.FVentilation, 0.5);
    EXPECT_EQ(again.FPlanTypeFlag, 4);
    EXPECT_FALSE(again.FFanSwitch);
    EXPECT_EQ(again.FFanUpType, 1);
    EXPECT_FALSE(again.FAutoInputFlag);
    EXPECT_TRUE(again.FAutoPrintSaveFlag);
    EXPECT_EQ(again.FMasterDirectory, form->FMasterDirectory);
    EXPECT_EQ(again.FPrintFileDirectory, form->FPrintFileDirectory);
    EXPECT_EQ(again.FAirPocketFlag, 2);
    EXPECT_EQ(again.FMasterPassword, "abc ") << "the trailing blank of a password survives";
    EXPECT_EQ(again.FElectricPrice, 31);
    EXPECT_EQ(again.FNeedAirCount, form->FNeedAirCount);
    EXPECT_EQ(again.FMasterMemo, form->FMasterMemo);

    // Values that begin or end with blanks or quotes, and the other way round for the flags.
    const std::string awkward[] = {" a", "a ", " ", "\"", "\"\"", "\"x\"", "'y'", "\" z", "a\"", "＝=;[x]"};
    // Each value goes through the password and the last memo line, saved over the file of the
    // round before, so a leftover of the previous value would also be noticed.
    for (const std::string& value : awkward) {
        form->FMasterPassword = value;
        form->FMasterMemo[4] = value;
        form->FFanSwitch = true;
        form->FAutoInputFlag = true;
        form->FAutoPrintSaveFlag = false;
        // One third has no finite decimal form, so the stored text has to cut it.
        form->FVentilation = 1.0 / 3;
        form->SaveSettings(path);
        TForm1 back(nullptr);
        back.LoadSettings(path);
        EXPECT_EQ(back.FMasterPassword, value);
        EXPECT_EQ(back.FMasterMemo[4], value);
        EXPECT_TRUE(back.FFanSwitch);
        EXPECT_TRUE(back.FAutoInputFlag);
        EXPECT_FALSE(back.FAutoPrintSaveFlag);
        // The file holds fifteen threes, which read back as a slightly smaller number than 1.0 /
        // 3; comparing with the value that was saved would fail.
        EXPECT_EQ(back.FVentilation, 0.333333333333333) << "15 significant digits";
    }
}

TEST_F(SettingsTest, ValuesAsOtherProgramsMayWriteThem)
{
    // Section and key names come in other letter cases, one value has blanks around it, some are
    // empty or no numbers, and keys such as PrintFileDirectory are absent altogether.
    TempFolder::Write(path,
                      "[customer]\r\n"
                      "frequencyflag=5\r\n"
                      "Ventilation=abc\r\n"
                      "PLANTYPEFLAG = 9 \r\n"
                      "FanSwitch=5\r\n"
                      "FanUpType=x\r\n"
                      "[SETUP]\r\n"
                      "AutoInputFlag=0\r\n"
                      "AutoPrintSaveFlag=-1\r\n"
                      "MasterDirectory=\r\n"
                      "AirPocketFlag=abc\r\n"
                      "ElectricPrice=12.5\r\n"
                      "NeedAirCount0=0.5\r\n"
                      "NeedAirCount1=1E1\r\n"
                      "NeedAirCount2=\r\n"
                      "masterpassword=secret\r\n");
    // Unlike an undecodable file, bad values do not raise: each one falls back to its own default
    // and the others are still read.
    form->LoadSettings(path);
    const TForm1& f = *form;
    EXPECT_EQ(f.FFrequencyFlag, 5) << "kept out of range";
    EXPECT_EQ(f.FVentilation, 0) << "unparsable gives the default";
    EXPECT_EQ(f.FPlanTypeFlag, 9);
    EXPECT_TRUE(f.FFanSwitch) << "any non-zero value is true";
    EXPECT_EQ(f.FFanUpType, 0);
    EXPECT_FALSE(f.FAutoInputFlag);
    EXPECT_TRUE(f.FAutoPrintSaveFlag);
    EXPECT_EQ(f.FMasterDirectory, ExecutableDir() + "MasterData/Wendolax_Master.xls") << "empty is derived again";
    EXPECT_EQ(f.FPrintFileDirectory, ExecutableDir() + "印刷用雛形ファイル");
    EXPECT_EQ(f.FAirPocketFlag, 1);
    // 12.5 is no whole number, so the default 27 applies; it is not cut to 12.
    EXPECT_EQ(f.FElectricPrice, 27);
    EXPECT_EQ(f.FNeedAirCount[0], 0.5);
    // Exponent notation is accepted for the rates: 1E1 is 10.
    EXPECT_EQ(f.FNeedAirCount[1], 10);
    EXPECT_EQ(f.FNeedAirCount[2], 0);
    EXPECT_EQ(f.FMasterPassword, "secret");
}

TEST_F(SettingsTest, AFileThatCannotBeReadRaisesWithTheDefaultsInPlace)
{
    TempFolder::Write(path, "[SetUp]\r\nMasterPassword=\x81\r\n");  // a lead byte without its trail byte
    // Neither a default nor in the file: finding "mox" afterwards proves that LoadSettings itself
    // sets the defaults before the read fails.
    form->FMasterPassword = "stale";
    EXPECT_THROW(form->LoadSettings(path), Exception);
    EXPECT_EQ(form->FMasterPassword, "mox");
    EXPECT_EQ(form->FElectricPrice, 27);
    EXPECT_TRUE(form->FFanSwitch);
}

TEST_F(SettingsTest, SaveKeepsOtherContentOfTheFile)
{
    TempFolder::Write(path, "; written by hand\r\n[Customer]\r\nFanUpType=1\r\nNote=keep\r\n[Other]\r\nA=1\r\n");
    form->LoadSettings(path);
    form->SaveSettings(path);
    const std::string text = TempFolder::Read(path);
    // A known key keeps its place, so FanUpType stays first. Missing keys of the section follow
    // its last line, here after Note. Searching backwards from position 0 can match only at the
    // start, which makes this a test of the prefix.
    EXPECT_EQ(text.rfind("; written by hand\r\n[Customer]\r\nFanUpType=1\r\nNote=keep\r\nFrequencyFlag=0\r\n", 0), 0u)
        << text;
    // A section the file lacks is added at the end, behind the foreign one.
    EXPECT_NE(text.find("[Other]\r\nA=1\r\n[SetUp]\r\n"), std::string::npos) << text;
}

TEST_F(SettingsTest, AFailedSaveRaisesAndLeavesTheOldFileByteIdentical)
{
    FillSample(*form);
    // A complete save first, so there is an old file to lose.
    form->SaveSettings(path);
    const std::string old = TempFolder::Read(path);

    form->FFrequencyFlag = 0;
    form->FMasterMemo[0] = std::string(2000, 'x');  // the new file outgrows the size limit
    // Permissions do not bind root: a file-size limit makes the write fail midway.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit returns an error; otherwise the signal would
    // end the test program.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the soft
    // one again afterwards.
    rlimit small = saved;
    // Room for the old content and 100 bytes more: the 2000 characters of the memo line exceed
    // that, so the write can begin but not finish.
    small.rlim_cur = old.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        form->SaveSettings(path);
    } catch (const EIniFileException& e) {
        message = e.Message();
    }
    // Put back before the checks, because the limit holds for every file the process writes,
    // including those of later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(message, path + " に書き込めません");
    EXPECT_EQ(TempFolder::Read(path), old);
    EXPECT_EQ(folder.EntryCount(), 1) << "no temporary file left behind";
}

// A file that is no CP932 text: the defaults stand, the message names the
// file and the reason, and a save keeps the file as .bak and writes a fresh one.
TEST_F(SettingsTest, AFileInAnotherEncodingIsKeptAsBakAndWrittenAfresh)
{
    const std::string utf8 = "[SetUp]\r\nNeedAirCount0=0.5\r\nMasterMemo0=ウェンドラ株式会社\r\n";
    std::string utf16 = "\xFF\xFE";
    // Each ASCII character is followed by a zero byte, which is UTF-16 in little-endian order,
    // matching the mark FF FE in front.
    for (char c : std::string("[SetUp]\r\nNeedAirCount0=0.5\r\n")) utf16 += std::string{c, '\0'};
    std::string utf16NoMark;
    // Here the zero byte comes first and there is no mark, so the encoding can be told only from
    // the pattern of zero bytes.
    for (char c : std::string("[SetUp]\r\nNeedAirCount1=2\r\n")) utf16NoMark += std::string{'\0', c};
    // Bytes is a std::string because some contents include zero bytes, where a plain character
    // pointer would end the text.
    const struct {
        const char* What;
        std::string Bytes;
        const char* Reason;
    } cases[] = {
        {"UTF-8", utf8, "UTF-8 で保存されています"},
        {"UTF-16", utf16, "UTF-16 で保存されています"},
        {"UTF-16 big-endian without a mark", utf16NoMark, "UTF-16 で保存されています"},
        {"garbage", std::string("[SetUp]\r\nNeedAirCount0=\x85\xFF\xA0\x81\r\n"), "CP932 のテキストとして読めません"},
        {"binary", std::string("\x01\x02\0\x03[SetUp]\x85", 10), "テキストではないデータが含まれています"},
        {"UTF-8 mark, then no UTF-8", "\xEF\xBB\xBF[SetUp]\r\nMasterMemo0=\xC3\x28\r\n", "UTF-8 として読めません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The backup of the previous case would otherwise satisfy the check below. On the first
        // round there is none, and the failed removal does not matter.
        std::remove((path + ".bak").c_str());
        TempFolder::Write(path, c.Bytes);
        form = std::make_unique<TForm1>(nullptr);
        // A value that is not the default, so the zeros checked later show that the refused load
        // has reset it.
        form->FNeedAirCount[0] = 9;
        std::string message;
        try {
            form->LoadSettings(path);
        } catch (const Exception& e) {
            message = e.Message();
        }
        // Compared only up to the reason, since further detail may follow it before the closing
        // sentence that is checked next.
        EXPECT_EQ(message.rfind("設定ファイル " + path + " を読み込めません（" + c.Reason, 0), 0u) << message;
        EXPECT_NE(message.find("既定の設定で起動します。"), std::string::npos) << message;
        for (double rate : form->FNeedAirCount) EXPECT_EQ(rate, 0);
        EXPECT_EQ(form->FMasterPassword, "mox");
        EXPECT_EQ(TempFolder::Read(path), c.Bytes) << "reading changes nothing";

        // Gives the new file a value other than the default 27, so reading it back later proves
        // something.
        form->FElectricPrice = 31;
        form->SaveSettings(path);
        EXPECT_EQ(TempFolder::Read(path + ".bak"), c.Bytes);
        // The same form saved where no file exists is the yardstick: equal bytes mean nothing of
        // the unreadable content was carried over.
        const std::string fresh = folder.File("fresh.ini");
        // Saving keeps existing content, so the comparison file of the previous case has to go
        // first.
        std::remove(fresh.c_str());
        form->SaveSettings(fresh);
        EXPECT_EQ(TempFolder::Read(path), TempFolder::Read(fresh));
        // The fresh file reads back, and the next save leaves the backup alone.
        auto again = std::make_unique<TForm1>(nullptr);
        again->LoadSettings(path);
        EXPECT_EQ(again->FElectricPrice, 31);
        again->FElectricPrice = 40;
        again->SaveSettings(path);
        // The file was readable this time, so the save had no reason to make a backup; replacing
        // it would have lost the user's unreadable file.
        EXPECT_EQ(TempFolder::Read(path + ".bak"), c.Bytes);
        EXPECT_EQ(folder.EntryCount(), 3) << "the file, its backup and the comparison";
    }
}

// What an editor writes as UTF-8 with its mark reads as UTF-8 and is saved
// back as CP932, with nothing to keep as .bak.
TEST_F(SettingsTest, AUtf8FileWithTheMarkReadsAndIsSavedAsCp932)
{
    // The bytes EF BB BF in front are the UTF-8 mark. The same kind of text without them is
    // refused in the test above.
    TempFolder::Write(path, "\xEF\xBB\xBF[SetUp]\r\nNeedAirCount2=1.5\r\nMasterMemo0=ウェンドラ株式会社\r\n");
    form->LoadSettings(path);
    EXPECT_EQ(form->FNeedAirCount[2], 1.5);
    EXPECT_EQ(form->FMasterMemo[0], "ウェンドラ株式会社");
    form->SaveSettings(path);
    const std::string saved = TempFolder::Read(path);
    // The text begins directly with the section, so the mark is gone. Both keys keep their place
    // and the memo is now in CP932 bytes; the keys the file lacked come after this prefix.
    EXPECT_EQ(saved.rfind("[SetUp]\r\nNeedAirCount2=1.5\r\nMasterMemo0=" + Utf8ToCp932("ウェンドラ株式会社") + "\r\n", 0),
              0u)
        << saved;
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

}  // namespace

}  // namespace main_settings_test
