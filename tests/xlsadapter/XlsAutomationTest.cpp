// The in-process spreadsheet server driven as the application drives it,
// checked through the server itself and against xlrd and LibreOffice.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ComObj.h"
#include "Dialogs.h"
#include "ShellAPI.h"
#include "XLSAdapter.h"
#include "XlsAutomation.h"
#include "support/PeerTools.h"

namespace xls_automation_test {

namespace {

const std::string PeerScript = std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/automation_peer.py";

// The file is read in binary so that two results can be compared byte for byte. A file that can't
// be opened gives an empty string, because the failed stream yields no characters.
std::string ReadAll(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A template of two sheets, "計算" with a few values and "作業".
std::string MakeTemplate(const peer::TempDir& Dir)
{
    TXLSFile file(nullptr);
    file.Connect();
    file.NewFile(2);
    // Sheets, rows and columns are numbered from 1, the row before the column, so (3, 4) is D3,
    // the text that the session later clears.
    file.SetActiveSheet(1);
    file.SetActiveSheetName("計算");
    file.SetCellValue(1, 1, 1.0);
    file.SetCellValue(3, 4, std::string("テンプレート"));
    file.SetActiveSheet(2);
    file.SetActiveSheetName("作業");
    file.SetCellValue(1, 1, 2.0);
    const std::string path = Dir.File("template.xls");
    file.Save(true, path, nullptr, nullptr, nullptr);
    return path;
}

// Runs F and returns the code of the EOleSysError it raises, or 0 when it raises none, so a result
// other than 0 means the server refused the call. Exceptions of other types pass through and fail
// the test.
HRESULT CodeOf(const std::function<void()>& F)
{
    try {
        F();
    } catch (const EOleSysError& e) {
        return e.ErrorCode();
    }
    return 0;
}

class XlsAutomation : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        SetXlsAutomationDocumentsFolder(FDir.File("Documents/Wendolax"));
        // Each setter hands back the service it replaces; TearDown needs that pointer to restore
        // it.
        FOldLauncher = SetDesktopLauncher(&FLauncher);
        FOldDialogs = SetFileDialogService(&FDialogs);
    }
    void TearDown() override
    {
        // The launcher and the dialogs are members of this fixture, so the global pointers to them
        // must be put back before the fixture is destroyed.
        SetDesktopLauncher(FOldLauncher);
        SetFileDialogService(FOldDialogs);
        SetXlsAutomationDocumentsFolder("");
    }

    peer::TempDir FDir;
    TRecordingLauncher FLauncher;
    TScriptedFileDialogs FDialogs;
    TDesktopLauncher* FOldLauncher = nullptr;
    TFileDialogService* FOldDialogs = nullptr;
};

}  // namespace

// Opens the template, edits it through automation calls alone and saves it under another name. The
// saved file is then read three ways: by TXLSFile for the formula texts, by the Python script for
// values and formats, and by LibreOffice for recomputed results.
TEST_F(XlsAutomation, ScriptedSessionReadsTheSameInPeers)
{
    const std::string templ = MakeTemplate(FDir);
    const std::string before = ReadAll(templ);
    const std::string out = FDir.File("out.xls");
    {
        // The class name here and "item" below are written in unusual case: names must be matched
        // without regard to case.
        Variant app = CreateOleObject("excel.APPLICATION");
        // The third argument asks for read-only, which is why Save is refused further down while
        // SaveAs to another path works.
        Variant book = app.OlePropertyGet("Workbooks").OleFunction("Open", templ, 0, true, true);
        Variant sheets = book.OlePropertyGet("Sheets");
        Variant calc = sheets.OleFunction("item", "計算");
        Variant work = sheets.OleFunction("item", "作業");

        // Text put into a cell is interpreted as if typed: "21" becomes the number 21 and "-0.5e1"
        // becomes -5. "1,234" and "12%" stay text, as the expected lines below show.
        calc.OlePropertySet("Range", "A1", "21");
        calc.OlePropertySet("Range", "B1", "テキスト");
        calc.OlePropertySet("Range", "A2", 1.5);
        calc.OlePropertySet("Range", "A3", "1,234");
        calc.OlePropertySet("Range", "B3", "12%");
        calc.OlePropertySet("Range", "C3", "-0.5e1");
        calc.OlePropertySet("Range", "A4", true);
        calc.OlePropertySet("Range", "D3", "");  // clears the template's text
        calc.OlePropertySet("Range", "C1", "=A1*2");
        work.OlePropertySet("Range", "A2", "=計算!A1+1");  // an unquoted sheet name before "!"
        // An incomplete formula is refused and C2 stays empty, which the CSV row "1.50,,"
        // confirms.
        EXPECT_NE(CodeOf([&] { calc.OlePropertySet("Range", "C2", "=A1*"); }), 0);

        calc.OlePropertyGet("Range", "A6", "C6").OlePropertySet("MergeCells", true);
        calc.OlePropertyGet("Range", "B6:D7").OlePropertySet("MergeCells", true);  // over the first: A6:D7
        // Alignments 3, 4 and 2 are stored one lower in the file, so the peer reports 2 for A6, 3
        // for B1 and 1 for A2.
        calc.OlePropertyGet("Range", "A6").OlePropertySet("HorizontalAlignment", 3);
        calc.OlePropertyGet("Range", "B1").OlePropertySet("HorizontalAlignment", 4);
        calc.OlePropertyGet("Range", "A2").OlePropertySet("HorizontalAlignment", 2);
        // Border 4 shows up as the last of the peer's four border numbers and border 1 as the
        // first, with line style 9 stored as 6. A10 lies in both ranges and must keep both
        // borders: 6,0,0,1.
        calc.OlePropertyGet("Range", "A10:C10").OlePropertyGet("Borders", 4).OlePropertySet("LineStyle", 1);
        calc.OlePropertyGet("Range", "A10", "A12").OlePropertyGet("Borders", 1).OlePropertySet("LineStyle", 9);
        Variant font = calc.OlePropertyGet("Range", "B1").OlePropertyGet("Font");
        // The size arrives as text and is stored in twentieths of a point: 8 gives 160 in the
        // dump.
        font.OlePropertySet("Size", "8");
        // Colours carry red in the lowest byte, so 255 is FF0000 in the peer's RGB notation.
        // Likewise 10092543 is hex 99FFFF, which reads FFFF99 there.
        font.OlePropertySet("Color", 255);
        font.OlePropertySet("FontStyle", "太字");
        calc.OlePropertyGet("Range", "A1:B1").OlePropertyGet("Interior").OlePropertySet("Color", 10092543);
        calc.OlePropertyGet("Range", "A2").OlePropertySet("NumberFormatLocal", "0.00");
        calc.OlePropertyGet("Range", "A2").OlePropertySet("ShrinkToFit", true);

        calc.OleProcedure("Copy", calc);
        // The copy was placed before the sheet passed to Copy, so it is now sheet 1, the original
        // is sheet 2 and "作業" is sheet 3. The variable calc still refers to the original.
        Variant copy = book.OlePropertyGet("Sheets", 1);
        EXPECT_EQ(VarToStr(copy.OlePropertyGet("Name")), "計算 (2)");
        copy.OlePropertySet("Name", "1階居間_計算");
        work.OlePropertySet("Visible", false);

        // Read-only: the template is never written.
        EXPECT_NE(CodeOf([&] { book.OleProcedure("Save"); }), 0);
        book.OleProcedure("SaveAs", out);
        app.OlePropertySet("DisplayAlerts", false);
        app.OleProcedure("Quit");
        // The variables outlive the server: after Quit, a call on the application reports an
        // unavailable server, and a sheet obtained earlier fails too.
        EXPECT_EQ(CodeOf([&] { app.OlePropertyGet("Workbooks"); }), RPC_S_SERVER_UNAVAILABLE_HR);
        EXPECT_NE(CodeOf([&] { calc.OlePropertyGet("Name"); }), 0);
    }
    EXPECT_EQ(ReadAll(templ), before);
    {
        TXLSFile saved(nullptr);
        saved.Connect();
        saved.OpenFile(out);
        saved.SetActiveSheet(2);
        EXPECT_EQ(saved.GetCellFormula(1, 3), "=A1*2");
        saved.SetActiveSheet(3);
        // The sheet name was written without quotes, but the formula reads back with them.
        EXPECT_EQ(saved.GetCellFormula(2, 1), "='計算'!A1+1");
    }

    int code = 0;
    const std::string dump = peer::Python(PeerScript,
                                          peer::Quote(out) +
                                              " 計算!A1 計算!B1 計算!A2 計算!A3 計算!B3 計算!C3 計算!A4 計算!D3 "
                                              "計算!A6 計算!A10 計算!C10 計算!A12 1階居間_計算!A1",
                                          code);
    ASSERT_EQ(code, 0) << dump;
    // Fragments searched for anywhere in the dump, so their order isn't checked. The number after
    // a cell's address is its xlrd type: 1 text, 2 number, 4 Boolean, 6 blank with a format.
    // Merged ranges count from 0 and exclude their end, so 5,7,0,4 is A6:D7.
    const char* expected[] = {
        "sheet\t1階居間_計算\t0\n",
        "sheet\t計算\t0\n",
        "sheet\t作業\t1\n",
        "cell\t計算!A1\t2\t21.0\tfont=200,0,none\tfill=1,FFFF99\t",
        "cell\t計算!B1\t1\t'テキスト'\tfont=160,1,FF0000\tfill=1,FFFF99\tborder=0,0,0,0\talign=3\t",
        "cell\t計算!A2\t2\t1.5\t",
        "align=1\tshrink=1\tfmt=0.00\n",
        "cell\t計算!A3\t1\t'1,234'\t",
        "cell\t計算!B3\t1\t'12%'\t",
        "cell\t計算!C3\t2\t-5.0\t",
        "cell\t計算!A4\t4\t1\t",
        "cell\t計算!A6\t6\t''\tfont=200,0,none\tfill=0,none\tborder=0,0,0,0\talign=2\t",
        "cell\t計算!A10\t6\t''\tfont=200,0,none\tfill=0,none\tborder=6,0,0,1\t",
        "cell\t計算!C10\t6\t''\tfont=200,0,none\tfill=0,none\tborder=0,0,0,1\t",
        "cell\t計算!A12\t6\t''\tfont=200,0,none\tfill=0,none\tborder=6,0,0,0\t",
        "cell\t1階居間_計算!A1\t2\t21.0\t",
        "merge\t計算\t5,7,0,4\n",
        "merge\t1階居間_計算\t5,7,0,4\n",
    };
    for (const char* e : expected) EXPECT_NE(dump.find(e), std::string::npos) << e << "\n" << dump;
    EXPECT_EQ(dump.find("計算!D3\t1"), std::string::npos) << dump;

    // The skip leaves the test here, so it has to come after the checks that don't need
    // LibreOffice.
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    peer::TempDir csvDir;
    // The final -1 exports every sheet to a file of its own, named after the workbook and the
    // sheet.
    const std::string log = peer::Convert(out, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1",
                                          csvDir.Path(), code);
    ASSERT_EQ(code, 0) << log;
    const std::string csv = ReadAll(csvDir.File("out-計算.csv"));
    // LibreOffice recomputes the formulas: the values equal ours.
    EXPECT_EQ(csv.substr(0, csv.find("\n1.50,,\n")), "21,テキスト,42") << csv;
    const std::string work = ReadAll(csvDir.File("out-作業.csv"));
    // 2 is the template's own A1; 22 is A1 of the other sheet plus one, 21+1.
    EXPECT_EQ(work, "2\n22\n") << work;
    // LibreOffice shows a Boolean cell of the General format as its number.
    EXPECT_NE(csv.find("\n1.50,,\n\"1,234\",12%,-5\n1,,\n"), std::string::npos) << csv;
}

}  // namespace xls_automation_test
