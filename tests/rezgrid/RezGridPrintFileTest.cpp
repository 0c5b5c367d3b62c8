// The print settings file: defaults for what is missing, a save and load
// round trip, single lines as other programs and people write them, files
// Python's configparser reads and writes, and damaged files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IniFiles.h"
#include "RezGrid.h"
#include "TableTestUtil.h"
#include "support/PeerTools.h"

namespace rez_grid_print_file_test {

namespace {

// Joins name, size, style bits and colour number. The bits are 1 bold, 2 italic, 4 underline and 8
// strike-out, so bold with underline reads as 5.
std::string FontText(const TFont& F) {
    return F.Name() + "/" + std::to_string(F.Size()) + "/" + std::to_string(F.Style().ToBits()) + "/" + std::to_string(F.Color());
}

// Every field of the settings as name=value, in declaration order.
std::vector<std::string> Fields(const TPrintSettings& P) {
    // Tests compare this whole list, so a field missing here would escape them. Keeping the name
    // in each entry lets a failed comparison show which field differs.
    std::vector<std::string> V;
    auto Add = [&](const char* Name, const std::string& Value) { V.push_back(std::string(Name) + "=" + Value); };
    // Flags and enumerations pass through the integer conversion too, so true reads as 1 and a
    // position as its ordinal.
    auto Num = [](long long N) { return std::to_string(N); };
    Add("Time", Num(P.Time()));
    Add("Date", Num(P.Date()));
    Add("PageNr", Num(P.PageNr()));
    Add("PageNumSep", P.PageNumSep());
    Add("DateFormat", P.DateFormat());
    Add("Title", Num(P.Title()));
    Add("Font", FontText(*P.Font()));
    Add("HeaderFont", FontText(*P.HeaderFont()));
    Add("FooterFont", FontText(*P.FooterFont()));
    Add("Borders", Num(P.Borders()));
    Add("BorderStyle", Num(P.BorderStyle()));
    Add("TitleText", P.TitleText());
    Add("TitleLines", P.TitleLines()->Text());
    Add("Centered", Num(P.Centered()));
    Add("RepeatFixedRows", Num(P.RepeatFixedRows()));
    Add("RepeatFixedCols", Num(P.RepeatFixedCols()));
    Add("FooterSize", Num(P.FooterSize()));
    Add("HeaderSize", Num(P.HeaderSize()));
    Add("LeftSize", Num(P.LeftSize()));
    Add("RightSize", Num(P.RightSize()));
    Add("ColumnSpacing", Num(P.ColumnSpacing()));
    Add("RowSpacing", Num(P.RowSpacing()));
    Add("TitleSpacing", Num(P.TitleSpacing()));
    Add("Orientation", Num(P.Orientation()));
    Add("PagePrefix", P.PagePrefix());
    Add("PageSuffix", P.PageSuffix());
    Add("FixedHeight", Num(P.FixedHeight()));
    Add("UseFixedHeight", Num(P.UseFixedHeight()));
    Add("FixedWidth", Num(P.FixedWidth()));
    Add("UseFixedWidth", Num(P.UseFixedWidth()));
    Add("FitToPage", Num(P.FitToPage()));
    Add("NoAutoSize", Num(P.NoAutoSize()));
    Add("PrintGraphics", Num(P.PrintGraphics()));
    Add("JobName", P.JobName());
    Add("NoAutoSizeRow", Num(P.NoAutoSizeRow()));
    Add("PageNumberOffset", Num(P.PageNumberOffset()));
    Add("MaxPagesOffset", Num(P.MaxPagesOffset()));
    Add("FixedFont", FontText(*P.FixedFont()));
    Add("UseDisplayFont", Num(P.UseDisplayFont()));
    Add("UseDefaultOrientation", Num(P.UseDefaultOrientation()));
    return V;
}

// The search includes the "=", so asking for "Title" does not find "TitleText". A name that
// matches no field gives "(none)", which lets a misspelt case fail instead of passing unnoticed.
std::string FieldValue(const TPrintSettings& P, const std::string& Name) {
    for (const std::string& F : Fields(P))
        if (F.compare(0, Name.size() + 1, Name + "=") == 0) return F.substr(Name.size() + 1);
    return "(none)";
}

void SetFont(TFont& F, const char* Name, int Size, TFontStyles Style, TColor Color) {
    F.SetName(Name);
    F.SetSize(Size);
    F.SetStyle(Style);
    F.SetColor(Color);
}

// Every field away from its default and from what a missing key gives.
void Unusual(TPrintSettings& P) {
    // JobName, PrintGraphics, NoAutoSizeRow, PageNumberOffset, MaxPagesOffset and FixedFont are
    // left out here, since the file does not store them and a load leaves them alone.
    P.SetTime(ppBottomCenter);
    P.SetDate(ppTopRight);
    P.SetPageNr(ppBottomLeft);
    // The blanks at both ends matter: the file holds this text in quotes, so they must survive a
    // save and load.
    P.SetPageNumSep(" of ");
    P.SetDateFormat("yyyy/mm/dd");
    P.SetTitle(ppTopCenter);
    // A system colour has its top bit set and is therefore stored as a negative number, here
    // -2147483640.
    SetFont(*P.Font(), "IPAGothic", 9, {fsItalic}, clWindowText);
    SetFont(*P.HeaderFont(), "DejaVu Sans", 14, {fsBold, fsUnderline}, clRed);
    SetFont(*P.FooterFont(), "DejaVu Serif", 7, {fsStrikeOut}, 0x00C08040);
    P.SetBorders(pbAroundHorizontal);
    P.SetBorderStyle(psDashDotDot);
    // An "=" and quotes inside the value check that the line is split at its first "=" and that
    // inner quotes are kept.
    P.SetTitleText("換気計画 = \"案\"");
    // The file keeps one line per key, so these breaks are stored as the two characters \n and
    // turned back into CR LF on loading.
    P.TitleLines()->SetText("Line one\r\nLine two\r\n");
    P.SetCentered(false);
    P.SetRepeatFixedRows(true);
    P.SetRepeatFixedCols(true);
    P.SetFooterSize(-5);
    P.SetHeaderSize(7);
    P.SetLeftSize(8);
    P.SetRightSize(9);
    P.SetColumnSpacing(1);
    P.SetRowSpacing(2);
    P.SetTitleSpacing(3);
    P.SetOrientation(poLandscape);
    P.SetPagePrefix("Page");
    P.SetPageSuffix(" end ");
    P.SetFixedHeight(30);
    P.SetUseFixedHeight(true);
    P.SetFixedWidth(40);
    P.SetUseFixedWidth(true);
    P.SetFitToPage(fpCustom);
    P.SetNoAutoSize(true);
    P.SetUseDisplayFont(false);
    P.SetUseDefaultOrientation(true);
}

// A Python script that works on ini files through configparser; its "dump" mode lists a section
// and its "write" mode creates a file.
const std::string IniPeer = std::string(WENDOLAX_TEST_DATA) + "/../rezgrid/ini_peer.py";

}  // namespace

TEST(RezGridPrintFile, MissingSectionGivesTheReadingDefaults) {
    peer::TempDir Dir;
    auto G = NewTable();
    TPrintSettings& P = *G->PrintSettings();
    // Start from unusual values, so that a field which a load fails to reset stands out against
    // the expected list.
    Unusual(P);
    P.SetJobName("job");
    P.SetPrintGraphics(true);
    // Saved under another section name, so the first file exists without the wanted section, while
    // the second file does not exist. Both must load alike and raise nothing.
    G->SavePrintSettings(Dir.File("print.ini"), "Other");
    for (const std::string& File : {Dir.File("print.ini"), Dir.File("none.ini")}) {
        SCOPED_TRACE(File);
        G->LoadPrintSettings(File, "Print");
        // The font styles 2, 5 and 8 are the bits that Unusual set; name, size and colour of the
        // same fonts fall back to Arial, 10 and 0.
        const std::vector<std::string> Want = {
            "Time=0", "Date=0", "PageNr=0", "PageNumSep=", "DateFormat=", "Title=0",
            // The three fonts keep their styles.
            "Font=Arial/10/2/0", "HeaderFont=Arial/10/5/0", "FooterFont=Arial/10/8/0",
            "Borders=0", "BorderStyle=0", "TitleText=", "TitleLines=", "Centered=1", "RepeatFixedRows=0",
            "RepeatFixedCols=0", "FooterSize=100", "HeaderSize=100", "LeftSize=100", "RightSize=100",
            "ColumnSpacing=20", "RowSpacing=20", "TitleSpacing=20", "Orientation=0", "PagePrefix=",
            "PageSuffix=", "FixedHeight=0", "UseFixedHeight=0", "FixedWidth=0", "UseFixedWidth=0",
            "FitToPage=0", "NoAutoSize=0",
            // Not in the file: left alone.
            "PrintGraphics=1", "JobName=job", "NoAutoSizeRow=0", "PageNumberOffset=0", "MaxPagesOffset=0",
            "FixedFont=" + FontText(*NewTable()->PrintSettings()->FixedFont()),
            "UseDisplayFont=0", "UseDefaultOrientation=0"};
        EXPECT_EQ(Fields(P), Want);
    }
}

TEST(RezGridPrintFile, SaveAndLoadRestoreEveryStoredField) {
    peer::TempDir Dir;
    auto From = NewTable();
    Unusual(*From->PrintSettings());
    // Texts longer than a profile buffer of old come back whole.
    From->PrintSettings()->TitleLines()->Add(std::string(5000, 'x') + "end");
    From->SavePrintSettings(Dir.File("print.ini"), "Print");

    auto To = NewTable();
    // A loading font with styles the saved one lacks takes the saved styles.
    To->PrintSettings()->Font()->SetStyle({fsBold, fsUnderline});
    // The section was written as "Print" and is asked for as "print": section names match without
    // regard to case.
    To->LoadPrintSettings(Dir.File("print.ini"), "print");
    // Fields the file does not hold compare equal as well, because both tables come from NewTable
    // and neither test step changes them.
    EXPECT_EQ(Fields(*To->PrintSettings()), Fields(*From->PrintSettings()));
}

TEST(RezGridPrintFile, SingleLines) {
    // Each case is a file with one key, so all other keys are missing. Font cases show this:
    // "FontSize=12" gives Arial and colour 0 from the reading defaults, but style 2 from Unusual.
    struct Case {
        // Out of range numbers end differently by key: a position such as Date=9 or Time=-1
        // becomes 0, while Borders, BorderStyle, FitToPage and Orientation are held at their
        // highest value, so Borders=9 gives 7. Text that is no whole number, such as 12px, gives
        // the default 100.
        const char* Line;
        // For flags only a capital Y means true; "y" and "yes" both read as false.
        const char* Field;   // as Fields names it
        // An empty FontName keeps the name already set, IPAGothic, while a missing one gives
        // Arial. In TitleLines each \n is a line break even inside a path, so C:\new becomes the
        // two lines "C:" and "ew".
        const char* Want;
    };
    // Read into settings that are Unusual() first.
    const Case cases[] = {
        {"Centered=y", "Centered", "0"},
        {"Centered=Y", "Centered", "1"},
        {"NoAutoSize=yes", "NoAutoSize", "0"},
        {"Date=9", "Date", "0"},
        {"Date=2", "Date", "2"},   // ppTopRight
        {"Time=-1", "Time", "0"},
        {"Borders=9", "Borders", "7"},
        {"Borders=2", "Borders", "2"},
        {"BorderStyle=7", "BorderStyle", "4"},
        {"FitToPage=5", "FitToPage", "4"},
        {"Orientation=2", "Orientation", "1"},
        {"Orientation=0", "Orientation", "0"},
        {"FooterSize=0x20", "FooterSize", "32"},
        {"FooterSize=0X20", "FooterSize", "32"},
        {"FooterSize=$20", "FooterSize", "32"},
        {"FooterSize=-7", "FooterSize", "-7"},
        {"FooterSize=12px", "FooterSize", "100"},
        {"TitleLines=A\\nB\\n", "TitleLines", "A\r\nB\r\n"},
        {"TitleLines=C:\\new", "TitleLines", "C:\r\new\r\n"},
        {"FontStyle=3", "Font", "Arial/10/3/0"},
        {"FontStyle=0", "Font", "Arial/10/0/0"},
        {"FontStyle=bold", "Font", "Arial/10/2/0"},   // the style stays, as with no key
        {"FontName=", "Font", "IPAGothic/10/2/0"},
        {"FontColor=-2147483640", "Font", "Arial/10/2/-2147483640"},
        {"FontSize=12", "Font", "Arial/12/2/0"},
        // A size whose height cannot be an int is held at the largest.
        {"FontSize=-1610612736", "Font", "Arial/-16384/2/0"},
        {"FontSize=2147483647", "Font", "Arial/16384/2/0"},
    };
    peer::TempDir Dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        WriteAll(Dir.File("line.ini"), std::string("[Print]\r\n") + c.Line + "\r\n");
        // A new table for each case keeps values read by one line from reaching the next; only the
        // file name is reused.
        auto G = NewTable();
        Unusual(*G->PrintSettings());
        G->LoadPrintSettings(Dir.File("line.ini"), "Print");
        EXPECT_EQ(FieldValue(*G->PrintSettings(), c.Field), c.Want);
    }
}

TEST(RezGridPrintFile, ConfigParserReadsTheKeysInTheWritersOrder) {
    peer::TempDir Dir;
    auto G = NewTable();
    Unusual(*G->PrintSettings());
    // Replaces the Japanese title, so that the dumped section holds plain ASCII and the comparison
    // does not depend on how the script decodes the file.
    G->PrintSettings()->SetTitleText("Title");
    G->SavePrintSettings(Dir.File("print.ini"), "Print");
    int Code = 0;
    const auto Lines = peer::PythonLines(IniPeer, "dump " + peer::Quote(Dir.File("print.ini")) + " Print", Code);
    // Stop when the script failed, since its output would then say nothing about the file.
    ASSERT_EQ(Code, 0);
    // Comparing the whole list fixes the order of the keys and also rules out extra ones. Names in
    // the file can differ from the settings, as in UseDisplFont and UseDefOrientation. Flags are
    // written as Y or N, enumerations as numbers, and the quotes around " of " are part of what
    // configparser returns.
    const std::vector<std::string> Want = {
        "ColumnSpacing=1", "RowSpacing=2", "TitleSpacing=3", "FixedHeight=30", "FixedWidth=40", "Centered=N",
        "NoAutoSize=Y", "UseFixedHeight=Y", "UseFixedWidth=Y", "RepeatFixedRows=Y", "RepeatFixedCols=Y",
        "UseDisplFont=N", "UseDefOrientation=Y", "Borders=7", "BorderStyle=4", "Date=2", "PageNr=4", "Title=3",
        "Time=6", "DateFormat=yyyy/mm/dd", "TitleText=Title", "FooterSize=-5", "HeaderSize=7", "LeftSize=8",
        "RightSize=9", "FitToPage=4", "FontName=IPAGothic", "FontSize=9", "FontStyle=2",
        "FontColor=-2147483640", "HeaderFontName=DejaVu Sans", "HeaderFontSize=14", "HeaderFontStyle=5",
        "HeaderFontColor=255", "FooterFontName=DejaVu Serif", "FooterFontSize=7", "FooterFontStyle=8",
        "FooterFontColor=12615744", "PageNumSep=\" of \"", "PageSuffix=\" end \"", "PagePrefix=Page",
        "Orientation=1", "TitleLines=Line one\\nLine two\\n"};
    EXPECT_EQ(Lines, Want);
}

TEST(RezGridPrintFile, FilePythonWritesInAnyCaseAndOrderLoads) {
    peer::TempDir Dir;
    int Code = 0;
    // Section and key names are given in mixed case on purpose, and the keys follow no order of
    // the writer. The backslash before $A stops the shell from expanding it as a variable.
    const std::string Out = peer::Python(
        IniPeer,
        "write " + peer::Quote(Dir.File("py.ini")) +
            " PRINT titlelines='A\\nB\\n' ORIENTATION=1 fontname=Tahoma FONTSTYLE=1 date=3 centered=N "
            "rowspacing=0x10 HeaderSize=\\$A DateFormat=dd.mm.yy 'TitleText=換気 計画'",
        Code);
    ASSERT_EQ(Code, 0) << Out;
    auto G = NewTable();
    G->LoadPrintSettings(Dir.File("py.ini"), "Print");
    const TPrintSettings& P = *G->PrintSettings();
    EXPECT_EQ(P.TitleLines()->Text(), "A\r\nB\r\n");
    EXPECT_EQ(P.Orientation(), poLandscape);
    // Only name and style were given, so size 10 and colour 0 come from the defaults for missing
    // keys.
    EXPECT_EQ(FontText(*P.Font()), "Tahoma/10/1/0");
    EXPECT_EQ(P.Date(), ppTopCenter);
    EXPECT_FALSE(P.Centered());
    // Both hexadecimal spellings are read: 0x10 is 16 here, and $A below is 10.
    EXPECT_EQ(P.RowSpacing(), 16);
    EXPECT_EQ(P.HeaderSize(), 10);
    EXPECT_EQ(P.DateFormat(), "dd.mm.yy");
    EXPECT_EQ(P.TitleText(), "換気 計画");
}

TEST(RezGridPrintFile, DamagedFiles) {
    peer::TempDir Dir;
    const std::string Long(1 << 20, 'w');
    struct Case {
        const char* Name;
        std::string Bytes;
        // When set, the load must raise, and Field and Want are not looked at.
        bool Raises;
        const char* Field;
        std::string Want;
    };
    // A line without "=" or without a key is skipped and does not stop the reading, so a
    // FooterSize before or after it still counts. A last line without a line break is read as
    // well.
    const Case cases[] = {
        {"cut in a key", "[Print]\r\nFooterSize=7\r\nHeaderSi", false, "FooterSize", "7"},
        {"cut after a value", "[Print]\r\nFooterSize=7", false, "FooterSize", "7"},
        {"a 1 MB line", "[Print]\r\nTitleText=" + Long + "\r\n", false, "TitleText", Long},
        {"bytes no code page holds", "[Print]\r\nTitleText=\x81\x20\xFF\r\n", true, "TitleText", ""},
        {"lines without '='", "[Print]\r\nnonsense\r\n=\r\nFooterSize=9\r\n", false, "FooterSize", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteAll(Dir.File("damaged.ini"), c.Bytes);
        auto G = NewTable();
        Unusual(*G->PrintSettings());
        // Taken before the load, so that a load which raises can be shown to have changed no
        // field, not even those of keys it could have read.
        const auto Before = Fields(*G->PrintSettings());
        if (c.Raises) {
            EXPECT_THROW(G->LoadPrintSettings(Dir.File("damaged.ini"), "Print"), Exception);
            EXPECT_EQ(Fields(*G->PrintSettings()), Before);
            continue;
        }
        G->LoadPrintSettings(Dir.File("damaged.ini"), "Print");
        EXPECT_EQ(FieldValue(*G->PrintSettings(), c.Field), c.Want);
    }
}

TEST(RezGridPrintFile, FailedSaveLeavesTheOldFile) {
    peer::TempDir Dir;
    const std::string File = Dir.File("print.ini");
    auto G = NewTable();
    // The first save succeeds and leaves a good file, whose bytes are kept for the comparison at
    // the end.
    G->SavePrintSettings(File, "Print");
    const std::string Old = ReadAll(File);
    // A title the file's code page cannot hold, and one with a line break.
    G->PrintSettings()->SetTitleText("\u20AC");
    EXPECT_THROW(G->SavePrintSettings(File, "Print"), Exception);
    G->PrintSettings()->SetTitleText("two\r\nlines");
    // Unlike TitleLines, a title has no escape for a line break, and writing one raw would split
    // the entry over two lines of the file. The save refuses it.
    EXPECT_THROW(G->SavePrintSettings(File, "Print"), EIniFileException);
    // Compares the bytes after both failed saves: a save has to find out that it cannot write a
    // value before it replaces the old file.
    EXPECT_EQ(ReadAll(File), Old);
}

}  // namespace rez_grid_print_file_test
