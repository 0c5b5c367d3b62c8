// The appearance file: its lines against the table of keys, round trips,
// how single values read, the look that resets gradient colours, and files
// that must fail whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RezGrid.h"
#include "TableTestUtil.h"
#include "support/PeerTools.h"

namespace rez_grid_visual_props_test {

namespace {

// The Python checker sits outside the test data folder, so its path climbs one level up from
// WENDOLAX_TEST_DATA.
const std::string VisualPeer = std::string(WENDOLAX_TEST_DATA) + "/../rezgrid/visual_props_peer.py";

// The grid's appearance as the file states it.
std::string Appearance(TRezUzevirOraz& G, const peer::TempDir& Dir) {
    // The same snapshot.txt is overwritten by each call with this Dir. Keep the returned string,
    // not the file, when two states are to be compared, and don't use that name for a test's own
    // file.
    G.SaveVisualProps(Dir.File("snapshot.txt"));
    return ReadAll(Dir.File("snapshot.txt"));
}

// Every setting the file holds away from its default; the look stays.
void Unusual(TRezUzevirOraz& G) {
    // Flags such as URLShow are inverted rather than set to a constant, so they leave their
    // default whatever it is. A second call on the same grid would turn them back, so call this
    // once per fresh table.
    G.SetColor(clAqua);
    G.SetHintColor(0x123456);
    G.SetSelectionColor(clRed);
    G.SetSelectionColorTo(clGreen);
    G.SetSelectionMirrorColor(clNavy);
    G.SetSelectionMirrorColorTo(clPurple);
    G.SetSelectionTextColor(clTeal);
    G.SetURLColor(clMaroon);
    G.SetURLShow(!G.URLShow());
    G.SetScrollColor(clOlive);
    G.SetActiveRowColor(clLime);
    G.SetActiveRowShow(!G.ActiveRowShow());
    G.SetActiveCellShow(!G.ActiveCellShow());
    G.Font()->SetColor(clYellow);
    G.Font()->SetStyle({fsBold, fsStrikeOut});
    G.Font()->SetSize(17);
    G.Font()->SetName("DejaVu Serif");
    G.SetActiveCellColor(clFuchsia);
    // A value with no colour name makes the file use the hexadecimal form: this one is saved as
    // $00C08040.
    G.SetActiveCellColorTo(0x00C08040);
    G.ActiveCellFont()->SetName("IPAGothic");
    G.ActiveCellFont()->SetStyle({fsUnderline});
    G.FixedFont()->SetSize(5);
    G.FixedFont()->SetColor(clBtnShadow);
    G.Balloon()->SetBackgroundColor(clInfoText);
    G.Balloon()->SetTextColor(cl3DLight);
    G.Balloon()->SetTransparency(200);
    G.Bands()->SetPrimaryColor(clMenu);
    G.Bands()->SetSecondaryColor(clHighlight);
    G.Bands()->SetActive(!G.Bands()->Active());
    G.SortSettings()->SetIndexColor(clGrayText);
    G.FloatingFooter()->SetColor(0x00010203);
    G.SearchFooter()->SetColor(clCream);
    G.SearchFooter()->SetColorTo(clNone);
    G.ControlLook()->SetCheckSize(21);
    G.ControlLook()->SetColor(clBtnText);
    G.ControlLook()->SetCommentColor(clCaptionText);
    G.ControlLook()->SetControlStyle(csGlyph);
    G.ControlLook()->SetFixedGradientFrom(clInactiveBorder);
    G.ControlLook()->SetFixedGradientTo(clAppWorkSpace);
    G.ControlLook()->SetRadioSize(13);
    G.ControlLook()->SetFlatButton(!G.ControlLook()->FlatButton());
    G.ControlLook()->SetProgressBorderColor(clWindowFrame);
    G.ControlLook()->SetProgressXP(!G.ControlLook()->ProgressXP());
    G.Grouping()->SetHeaderColor(clScrollBar);
    G.Grouping()->SetHeaderColorTo(clBackground);
    G.Grouping()->SetHeaderTextColor(clActiveCaption);
    G.Grouping()->SetHeaderUnderline(true);
    G.Grouping()->SetHeaderLineColor(clInactiveCaption);
    G.Grouping()->SetHeaderLineWidth(-4);
    G.Grouping()->SetSummaryColor(clMenuText);
    G.Grouping()->SetSummaryColorTo(clActiveBorder);
    G.Grouping()->SetSummaryTextColor(clHighlightText);
    G.Grouping()->SetSummaryLine(true);
    G.Grouping()->SetSummaryLineColor(clBtnHighlight);
    G.Grouping()->SetSummaryLineWidth(6);
    G.SetGridLineColor(cl3DDkShadow);
    G.SetGridFixedLineColor(clInfoBk);
    G.BackGround()->SetTop(11);
    // Negative on purpose, so the sign has to survive the file: the line must read
    // BackGround.Left=-12.
    G.BackGround()->SetLeft(-12);
    G.BackGround()->SetDisplay(bdGradientVert);
    G.BackGround()->SetCells(bcAll);
    G.BackGround()->SetColor(clSilver);
    G.BackGround()->SetColorTo(clWhite);
}

std::string PeerCheck(const std::string& File) {
    // A failing exit code is recorded with the script's output but does not stop the test. The
    // caller still compares the returned text, so a script that exits with 0 and says something
    // else is caught too.
    int Code = 0;
    const std::string Out = peer::Python(VisualPeer, peer::Quote(File), Code);
    EXPECT_EQ(Code, 0) << Out;
    return Out;
}

// The default file with Lines put first (the first line of a key counts).
std::string WithFirst(const std::string& Lines, const peer::TempDir& Dir) {
    // The defaults are taken from a new table each time, so what a test did to its own grid cannot
    // leak into the file. The rest of the file stays complete, which matters because a missing
    // number makes the load fail.
    auto G = NewTable();
    return Lines + Appearance(*G, Dir);
}

}  // namespace

TEST(RezGridVisualProps, LinesMatchTheTableOfKeys) {
    peer::TempDir Dir;
    auto G = NewTable();
    G->SaveVisualProps(Dir.File("default.txt"));
    // The reply is compared whole, line end included. The unusual file below must get the same
    // reply, so changed values may not cost or add a line.
    EXPECT_EQ(PeerCheck(Dir.File("default.txt")), "ok 68\n");
    // The look goes first because setting one replaces the fixed gradient colours. After Unusual
    // it would wipe out clInactiveBorder and clAppWorkSpace.
    G->SetLook(glVista);
    Unusual(*G);
    G->SaveVisualProps(Dir.File("unusual.txt"));
    EXPECT_EQ(PeerCheck(Dir.File("unusual.txt")), "ok 68\n");
    const std::string Text = ReadAll(Dir.File("unusual.txt"));
    // Each line is searched with the line break before it, so a key cannot match as the tail of a
    // longer one. Without it, "Font.Size=17" would also be found inside "ActiveCellFont.Size=17".
    for (const char* Line : {"\r\nHintColor=$00123456\r\n", "\r\nActiveCellColorTo=$00C08040\r\n",
                             "\r\nFont.Style=fsBold,fsStrikeOut\r\n", "\r\nFont.Size=17\r\n", "\r\nLook=glVista\r\n",
                             "\r\nBalloon.Transparency=200\r\n", "\r\nBackGround.Left=-12\r\n"})
        EXPECT_NE(Text.find(Line), std::string::npos) << Line;
}

TEST(RezGridVisualProps, FileGivesEverySettingBackOnATableOfTheSameLook) {
    peer::TempDir Dir;
    // Both directions are needed. Loading defaults over unusual settings shows that old values are
    // overwritten, and loading unusual settings over defaults shows that they are really read. A
    // setting that the load skips differs in at least one direction.
    for (const bool FromDefaults : {true, false}) {
        SCOPED_TRACE(FromDefaults ? "defaults" : "unusual");
        auto From = NewTable();
        auto To = NewTable();
        (FromDefaults ? *To : *From).SetHintColor(0);
        Unusual(FromDefaults ? *To : *From);
        From->SaveVisualProps(Dir.File("props.txt"));
        // Read before the load, so the comparison is against what the first table wrote. The
        // second table is then saved to another file, and equal text means that each setting the
        // file holds came back.
        const std::string Written = ReadAll(Dir.File("props.txt"));
        To->LoadVisualProps(Dir.File("props.txt"));
        EXPECT_EQ(Appearance(*To, Dir), Written);
    }
}

TEST(RezGridVisualProps, SingleValues) {
    // Got turns a colour, flag, enumeration or set of styles into one integer type, so a single
    // comparison serves all the cases. Names are compared inside the lambda and give 1 for a
    // match.
    struct Case {
        const char* Lines;
        std::function<long long(TRezUzevirOraz&)> Got;
        long long Want;
    };
    auto Colour = [](TRezUzevirOraz& G) -> long long { return G.Color(); };
    auto Url = [](TRezUzevirOraz& G) -> long long { return G.URLShow(); };
    // The set is read as bits: fsBold is 1, fsItalic 2, fsUnderline 4 and fsStrikeOut 8.
    auto Style = [](TRezUzevirOraz& G) -> long long { return G.Font()->Style().ToBits(); };
    auto Look = [](TRezUzevirOraz& G) -> long long { return G.Look(); };
    // Some results need working out. "fsItalic,fsBold" gives 2 + 1 = 3 in either order. In
    // "fsbold;fsUnderline" the lower-case name is not recognised, which leaves 4. Transparency 300
    // wraps to a byte, 300 - 256 = 44. -16777211 is 0xFF000005 read as a signed number. Flags
    // accept "true" in any of the three spellings, but not "1" or a leading space. A name is split
    // at its first equals sign, so "a=b" survives, and an empty name keeps the old font.
    const Case cases[] = {
        {"Color=$00C08040\r\n", Colour, 0x00C08040},
        {"Color=clBtnFace\r\n", Colour, clBtnFace},
        {"color=CLBTNFACE\r\n", Colour, clBtnFace},
        {"Color=$80000005\r\n", Colour, clWindow},
        {"Color=-16777211\r\n", Colour, -16777211},
        {"Color=\r\n", Colour, clNone},
        {"Color=clRed\r\nColor=clBlue\r\n", Colour, clRed},
        {"URLShow=TRUE\r\n", Url, 1},
        {"URLShow=True\r\n", Url, 1},
        {"URLShow=true\r\n", Url, 1},
        {"URLShow=1\r\n", Url, 0},
        {"URLShow= true\r\n", Url, 0},
        {"Font.Style=fsItalic,fsBold\r\n", Style, 3},
        {"Font.Style=\r\n", Style, 0},
        {"Font.Style=fsbold;fsUnderline\r\n", Style, 4},
        {"Look=glxp\r\n", Look, glXP},
        {"Look=glNoSuchLook\r\n", Look, glSoft},
        {"Balloon.Transparency=300\r\n", [](TRezUzevirOraz& G) -> long long { return G.Balloon()->Transparency(); }, 44},
        {"Balloon.BackGroundColor=clInfoBk\r\n",
         [](TRezUzevirOraz& G) -> long long { return G.Balloon()->BackgroundColor(); }, clInfoBk},
        {"SearchFooter.ColorTo=clRed\r\n", [](TRezUzevirOraz& G) -> long long { return G.SearchFooter()->ColorTo(); }, clRed},
        {"BackGround.Cells=BCALL\r\n", [](TRezUzevirOraz& G) -> long long { return G.BackGround()->Cells(); }, bcAll},
        {"ControlLook.ControlStyle=csNone\r\n",
         [](TRezUzevirOraz& G) -> long long { return G.ControlLook()->ControlStyle(); }, csGlyph},
        {"Font.Name=\r\n", [](TRezUzevirOraz& G) -> long long { return G.Font()->Name() == "DejaVu Serif"; }, 1},
        {"Font.Name=a=b\r\n", [](TRezUzevirOraz& G) -> long long { return G.Font()->Name() == "a=b"; }, 1},
    };
    peer::TempDir Dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lines);
        // The tested lines stand before the complete default file, so they win over its own line
        // for the same key. For "clRed" followed by "clBlue" the first, clRed, is the one that
        // counts.
        WriteAll(Dir.File("one.txt"), WithFirst(c.Lines, Dir));
        auto G = NewTable();
        // The table starts away from its defaults, so a value that the loader rejects and leaves
        // alone is told apart from one it reads: "csNone" must leave the csGlyph set here.
        Unusual(*G);
        // A known look for the "glNoSuchLook" case, which must leave it as it is. The default
        // file's own Look line further down does not step in, since the first line of a key has
        // already been taken.
        G->SetLook(glSoft);
        G->LoadVisualProps(Dir.File("one.txt"));
        EXPECT_EQ(c.Got(*G), c.Want);
    }
}

TEST(RezGridVisualProps, ANewLookReplacesTheGradientReadBeforeIt) {
    peer::TempDir Dir;
    // Two of these colours belong to what a look resets. GridFixedLineColor does not, and serves
    // as the control.
    const std::string Lines =
        "ControlLook.FixedGradientFrom=clRed\r\nControlLook.FixedGradientTo=clBlue\r\nGridFixedLineColor=clLime\r\n";
    for (const TGridLook Current : {glStandard, glXP}) {
        SCOPED_TRACE(Current);
        // Look stands on the very first line, yet its reset still wins over the gradient lines
        // below it. The result therefore does not follow the order of lines in the file: the look
        // takes effect after the gradient colours.
        WriteAll(Dir.File("look.txt"), "Look=glXP\r\n" + WithFirst(Lines, Dir));
        auto G = NewTable();
        G->SetLook(Current);
        G->LoadVisualProps(Dir.File("look.txt"));
        EXPECT_EQ(G->Look(), glXP);
        // With glXP already current the look does not change, so nothing is reset and the file's
        // clRed and clBlue stay. Coming from glStandard the look does change, and its own
        // clBtnFace to clWhite replaces them.
        EXPECT_EQ(G->ControlLook()->FixedGradientFrom(), Current == glXP ? clRed : clBtnFace);
        EXPECT_EQ(G->ControlLook()->FixedGradientTo(), Current == glXP ? clBlue : clWhite);
        EXPECT_EQ(G->GridFixedLineColor(), clLime);
    }
}

TEST(RezGridVisualProps, MissingKeysClearColoursFlagsAndStyles) {
    peer::TempDir Dir;
    // Just the numbers are given. A number that is missing reads as an empty string and fails the
    // load, as the "no font size" case below shows, so without these lines nothing here could be
    // tested.
    WriteAll(Dir.File("few.txt"),
             "Font.Size=9\r\nActiveCellFont.Size=9\r\nFixedFont.Size=9\r\nBalloon.Transparency=0\r\n"
             "ControlLook.CheckSize=1\r\nControlLook.RadioSize=1\r\nGrouping.HeaderLineWidth=1\r\n"
             "Grouping.SummaryLineWidth=1\r\nBackGround.Top=0\r\nBackGround.Left=0\r\n");
    auto G = NewTable();
    // Gives the table colours and styles to lose, such as clAqua and the underline of the active
    // cell's font, and enumerations and a font name to keep.
    Unusual(*G);
    G->LoadVisualProps(Dir.File("few.txt"));
    EXPECT_EQ(G->Color(), clNone);
    EXPECT_EQ(G->GridLineColor(), clNone);
    EXPECT_EQ(G->SearchFooter()->Color(), clNone);
    EXPECT_FALSE(G->ActiveCellShow());
    EXPECT_TRUE(G->FixedFont()->Style().Empty());
    EXPECT_TRUE(G->ActiveCellFont()->Style().Empty());
    // Enumerations and font names stay.
    EXPECT_EQ(G->ControlLook()->ControlStyle(), csGlyph);
    EXPECT_EQ(G->BackGround()->Display(), bdGradientVert);
    EXPECT_EQ(G->Font()->Name(), "DejaVu Serif");
    // Unusual set 17, so 9 proves that the file was really applied.
    EXPECT_EQ(G->Font()->Size(), 9);
}

// A file that cannot be read whole and converted changes nothing, and its
// error says which key or file is at fault.
TEST(RezGridVisualProps, BadFilesChangeNothing) {
    peer::TempDir Dir;
    auto Default = NewTable();
    const std::string Good = Appearance(*Default, Dir);
    // Cuts one whole line out of the good file. At is the first character of the key, past the
    // line break that was searched with it. For "A=1\r\nB=2\r\nC=3\r\n" and key B the break is at
    // 3, At is 5, the line's end is at 8, and the rest is taken from 10. The key must exist and
    // must not be on the first line, because the search needs a break before it.
    auto Without = [&](const std::string& Key) {
        const std::size_t At = Good.find("\r\n" + Key + "=") + 2;
        return Good.substr(0, At) + Good.substr(Good.find("\r\n", At) + 2);
    };
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Message;   // a part of the error's message
    };
    const Case cases[] = {
        {"no font size", Without("Font.Size"), "Font.Size: '' is not a valid integer value"},
        {"a word for a number", "BackGround.Top=ten\r\n" + Good, "BackGround.Top: 'ten' is not a valid integer value"},
        {"a colour name the file does not know", "Bands.PrimaryColor=clMoneyGreen\r\n" + Good,
         "Bands.PrimaryColor: 'clMoneyGreen'"},
        {"cut in the middle", Good.substr(0, Good.find("ControlLook.RadioSize") + 14), "ControlLook.RadioSize"},
        {"bytes no code page holds", "HintColor=clRed\r\nFont.Name=\x81\x20\r\n" + Good, "line 2"},
        {"a 1 MB line", "Unknown=" + std::string(1 << 20, 'x') + "\r\nGrouping.HeaderLineWidth=\r\n" + Good,
         "Grouping.HeaderLineWidth"},
        // Sizes no font or box can have: their pixels would not fit an int.
        {"a font size past the int", "Font.Size=-1610612736\r\n" + Good, "Font.Size: -1610612736 is outside"},
        {"a huge check box", "ControlLook.CheckSize=2147483647\r\n" + Good, "ControlLook.CheckSize: 2147483647"},
        {"a line wider than any screen", "Grouping.SummaryLineWidth=-2147483648\r\n" + Good,
         "Grouping.SummaryLineWidth: -2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteAll(Dir.File("bad.txt"), c.Bytes);
        auto G = NewTable();
        // Settings away from the defaults make a partial load visible, since most of the file
        // holds default values.
        Unusual(*G);
        const std::string Before = Appearance(*G, Dir);
        try {
            G->LoadVisualProps(Dir.File("bad.txt"));
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const Exception& E) {
            EXPECT_NE(E.Message().find(c.Message), std::string::npos) << E.Message();
        }
        // The whole appearance is compared, not just the key at fault, so settings that come
        // before the bad one in the file are covered as well.
        EXPECT_EQ(Appearance(*G, Dir), Before);
    }
}

TEST(RezGridVisualProps, FilesThatCannotBeOpenedOrMade) {
    peer::TempDir Dir;
    auto G = NewTable();
    // The folder "none" is never made, so both opening and creating a file in it must fail.
    const std::string Missing = Dir.File("none/props.txt");
    try {
        G->LoadVisualProps(Missing);
        ADD_FAILURE() << "loaded";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Cannot open file " + Missing);
    }
    try {
        G->SaveVisualProps(Missing);
        ADD_FAILURE() << "saved";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Cannot Create " + Missing);
    }
    // A font name the code page cannot hold leaves the old file whole.
    G->SaveVisualProps(Dir.File("kept.txt"));
    // Kept from before the font name changes, as the measure for the failed save.
    const std::string Old = ReadAll(Dir.File("kept.txt"));
    G->Font()->SetName("\u20AC");
    EXPECT_THROW(G->SaveVisualProps(Dir.File("kept.txt")), Exception);
    // The bytes must be the old ones, so the text has to be converted before the existing file is
    // opened for writing. Truncating first would lose it.
    EXPECT_EQ(ReadAll(Dir.File("kept.txt")), Old);
}

}  // namespace rez_grid_visual_props_test
