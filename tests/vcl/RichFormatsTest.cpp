// The rich edit's formats: rich text written and read back, character
// formats of the selection, layout on a canvas and the size it asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes.h"
#include "CodePage.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "RichText.h"

namespace rich_formats_test {

namespace {

TRtfRun Piece(const std::string& Text, void (*Set)(TRtfRun&) = nullptr, bool LineEnd = false)
{
    TRtfRun r;
    r.Text = Text;
    r.LineEnd = LineEnd;
    if (Set)
        Set(r);
    return r;
}

// One line per run: its text and format, line ends as "|".
std::vector<std::string> Describe(const std::vector<TRtfRun>& Runs)
{
    std::vector<std::string> out;
    for (const TRtfRun& r : Runs) {
        if (r.Text.empty() && r.LineEnd) {
            out.push_back("|");
            continue;
        }
        std::string d = r.Text;
        if (r.Bold)
            d += " b";
        if (r.Italic)
            d += " i";
        if (r.Underline)
            d += " u";
        if (r.Color != clNone)
            d += " c" + std::to_string(r.Color);
        if (r.HalfPoints)
            d += " fs" + std::to_string(r.HalfPoints);
        if (r.Rise)
            d += " rise" + std::to_string(r.Rise);
        out.push_back(d);
        if (r.LineEnd)
            out.push_back("|");
    }
    return out;
}

// A parent that keeps the sizes its rich edit asks for.
class TResizeProbe : public TForm {
public:
    using TForm::TForm;
    std::vector<int> Heights;
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(Message.LParam);
            if (header->code == EN_REQUESTRESIZE)
                Heights.push_back(reinterpret_cast<const REQRESIZE*>(Message.LParam)->rc.Height());
        }
        TForm::Dispatch(Message);
    }
};

void Load(TRichEdit& Edit, const std::string& Rtf)
{
    TStringStream s(Rtf);
    Edit.LoadFromStream(&s);
}

}  // namespace

TEST(RichText, WrittenRunsReadBackTheSame)
{
    const std::vector<std::vector<TRtfRun>> documents = {
        {Piece("plain "), Piece("bold", [](TRtfRun& r) { r.Bold = true; })},
        {Piece("red", [](TRtfRun& r) { r.Color = clRed; }), Piece(" and "), Piece("blue", [](TRtfRun& r) { r.Color = clBlue; }),
         Piece(" again red", [](TRtfRun& r) { r.Color = clRed; })},
        {Piece("m"), Piece("3", [](TRtfRun& r) { r.Rise = 4; }), Piece("/h "), Piece("2", [](TRtfRun& r) { r.Rise = -4; })},
        {Piece("first line", nullptr, true), Piece("", nullptr, true), Piece("third 換気", [](TRtfRun& r) {
             r.Italic = true;
             r.Underline = true;
             r.HalfPoints = 24;
         })},
        {Piece("braces {} and \\ back\tslash")},
    };
    for (const auto& runs : documents) {
        const std::string rtf = RtfWriteRuns(runs, "ＭＳ Ｐゴシック");
        EXPECT_EQ(Describe(RtfReadRuns(rtf)), Describe(runs)) << rtf;
    }
    // The font table names the font; colours come in a table.
    const std::string rtf = RtfWriteRuns(documents[1], "Tahoma");
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset128 Tahoma;}}"), std::string::npos);
    EXPECT_NE(rtf.find("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"), std::string::npos);
}

TEST(RichText, CharactersOfEveryRangeReadBack)
{
    // Below and above the surrogates, half-width katakana, full-width signs, and beyond 16 bits.
    // Control characters other than tab and line breaks are kept by the reader as well.
    const std::vector<std::string> texts = {"換気 ｱｲｳ ！～￥ \xEF\xBF\xBD end", "𠮷野家 😀", "\xEE\x80\x80 private",
                                            "bell\x07 esc\x1B \x01start"};
    for (const std::string& text : texts) {
        const std::vector<TRtfRun> runs = {Piece(text)};
        const std::string rtf = RtfWriteRuns(runs, "Tahoma");
        EXPECT_EQ(Describe(RtfReadRuns(rtf)), Describe(runs)) << rtf;
    }
    struct Case {
        const char* Rtf;
        const char* Text;
    };
    const Case cases[] = {
        {"{\\rtf1\\uc1 \\u-248?}", "\xEF\xBC\x88"},                  // signed 16-bit: U+FF08
        {"{\\rtf1\\uc1 \\u-10174?\\u-8265?}", "𠮷"},                  // a surrogate pair
        {"{\\rtf1\\uc1 a\\u-10174?b}", "a\xEF\xBF\xBD" "b"},         // a first half alone
        {"{\\rtf1\\uc1 a\\u-8265?b}", "a\xEF\xBF\xBD" "b"},          // a second half alone
        {"{\\rtf1\\uc1 a\\u-10174?}", "a\xEF\xBF\xBD"},              // a first half at the end
        {"{\\rtf1\\uc1 a\\'00b\\u0?c}", "abc"},                    // no NUL, however written
        {"{\\rtf1\\uc1 a\\u13?b\\'0ac\\u10?d}", "abcd"},          // lines end by \par and \line alone
    };
    const std::vector<TRtfRun> withNul = RtfReadRuns(std::string("{\\rtf1 a\0b}", 11));
    ASSERT_EQ(withNul.size(), 1u);
    EXPECT_EQ(withNul[0].Text, "ab");
    for (const Case& c : cases) {
        const std::vector<TRtfRun> runs = RtfReadRuns(c.Rtf);
        ASSERT_EQ(runs.size(), 1u) << c.Rtf;
        EXPECT_EQ(runs[0].Text, c.Text) << c.Rtf;
    }
}

TEST(RichEditFormats, WideCharactersSurviveFormatChanges)
{
    TRichEdit edit(nullptr);
    const std::string text = "ｶﾀｶﾅ！～￥𠮷";
    edit.SetText(text);
    CHARFORMATA bold;
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    for (int start : {0, 2}) {
        edit.Perform(EM_SETSEL, start, start + 2);
        edit.Perform(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&bold));
        EXPECT_EQ(edit.Text(), text);
    }
    TRichEdit other(nullptr);
    Load(other, edit.RichText());
    EXPECT_EQ(other.Text(), text);
}

TEST(RichText, AFileWithUnknownControlWordsLoads)
{
    TRichEdit edit(nullptr);
    Load(edit, "{\\rtf1\\ansi\\ansicpg932{\\*\\generator Other 1.0;}\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1"
               "\\lang17\\f0\\fs22 hello \\b world\\b0\\par\\pntext\\frobnicate42 next\\par}");
    EXPECT_EQ(edit.Text(), "hello world\r\nnext");
    EXPECT_EQ(Describe(edit.Runs()), (std::vector<std::string>{"hello  fs22", "world b fs22", "|", "next fs22"}));
}

TEST(RichEditFormats, TheSelectionTakesAndTellsItsFormat)
{
    TRichEdit edit(nullptr);
    edit.SetText("m3 in\r\nair");
    // A superscript of 40 twips on "3".
    edit.Perform(EM_SETSEL, 1, 2);
    CHARFORMATA up;
    up.dwMask = CFM_OFFSET;
    up.yOffset = 40;
    EXPECT_EQ(edit.Perform(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&up)), 1);
    CHARFORMATA got;
    got.dwMask = CFM_OFFSET | CFM_BOLD;
    edit.Perform(EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&got));
    EXPECT_EQ(got.dwMask, CFM_OFFSET | CFM_BOLD);
    EXPECT_EQ(got.yOffset, 40);
    // A selection of mixed offsets has none.
    edit.Perform(EM_SETSEL, 0, 2);
    got.dwMask = CFM_OFFSET;
    edit.Perform(EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&got));
    EXPECT_EQ(got.dwMask & CFM_OFFSET, 0u);
    // Bold and a colour across the line end; the text stays.
    edit.Perform(EM_SETSEL, 3, 9);
    CHARFORMATA bold;
    bold.dwMask = CFM_BOLD | CFM_COLOR;
    bold.dwEffects = CFE_BOLD;
    bold.crTextColor = clGreen;
    edit.Perform(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&bold));
    EXPECT_EQ(edit.Text(), "m3 in\r\nair");
    EXPECT_EQ(Describe(edit.Runs()), (std::vector<std::string>{"m", "3 rise4", " ", "in b c32768", "|", "ai b c32768",
                                                                "r"}));
    // The rich text carries it all to another rich edit.
    TRichEdit other(nullptr);
    Load(other, edit.RichText());
    EXPECT_EQ(Describe(other.Runs()), Describe(edit.Runs()));
    EXPECT_NE(edit.RichText().find("\\up4"), std::string::npos);
    // Nothing selected: nothing changes; the format is that of the character before the caret.
    edit.Perform(EM_SETSEL, 2, 2);
    const std::string before = edit.RichText();
    edit.Perform(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&bold));
    EXPECT_EQ(edit.RichText(), before);
    got.dwMask = CFM_OFFSET;
    edit.Perform(EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&got));
    EXPECT_EQ(got.yOffset, 40);
    // Positions past the text clamp; no pointer, no answer.
    edit.Perform(EM_SETSEL, 50, 90);
    EXPECT_EQ(edit.SelStart(), 10);
    EXPECT_EQ(edit.Perform(EM_GETCHARFORMAT, SCF_SELECTION, 0), 0);
}

TEST(RichEditFormats, TheSizeAskedForGrowsWithASecondLine)
{
    TResizeProbe form(nullptr);
    form.HandleNeeded();
    auto* edit = new TRichEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 0, 200, 40);
    edit->HandleNeeded();
    edit->SetText("one line");   // no event mask yet: no request
    EXPECT_TRUE(form.Heights.empty());
    edit->Perform(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    EXPECT_EQ(edit->Perform(EM_GETEVENTMASK), LRESULT(ENM_REQUESTRESIZE));
    edit->Perform(EM_REQUESTRESIZE);
    edit->UserEditedRuns({Piece("one line", nullptr, true), Piece("two")}, 12);
    ASSERT_EQ(form.Heights.size(), 2u);
    EXPECT_GT(form.Heights[1], form.Heights[0]);
    EXPECT_GE(form.Heights[1], 2 * FontTextMeasurer().LineHeight(*edit->Font()) - 2);
    // Made again, the window keeps the content.
    const std::string rtf = edit->RichText();
    edit->RecreateWnd();
    EXPECT_EQ(edit->RichText(), rtf);
    EXPECT_EQ(edit->Text(), "one line\r\ntwo");
}

TEST(RichEditFormats, FormatRangeDrawsIntoACanvasAndMeasures)
{
    TRichEdit edit(nullptr);
    Load(edit, "{\\rtf1 {\\b big} words to wrap\\par second\\par third}");
    TBitmapCanvas canvas(200, 200, clWhite);
    canvas.SetFont(edit.Font());
    FORMATRANGE range;
    range.hdc = &canvas;
    range.rc = TRect(0, 0, 200 * TwipsPerPixel, 200 * TwipsPerPixel);
    const LRESULT all = edit.Perform(EM_FORMATRANGE, 1, LPARAM(&range));
    EXPECT_EQ(all, LRESULT(Utf8Length(edit.Text())));
    const int lineHeight = FontTextMeasurer().LineHeight(*edit.Font());
    EXPECT_GE(range.rc.Bottom, 3 * lineHeight * TwipsPerPixel - 3 * TwipsPerPixel);
    bool inked = false;
    for (int y = 0; y < lineHeight && !inked; ++y)
        for (int x = 0; x < 40 && !inked; ++x)
            inked = canvas.Pixels(x, y) != clWhite;
    EXPECT_TRUE(inked);
    // A rectangle one line high takes only the first line's characters.
    range.rc = TRect(0, 0, 200 * TwipsPerPixel, lineHeight * TwipsPerPixel);
    const LRESULT first = edit.Perform(EM_FORMATRANGE, 0, LPARAM(&range));
    EXPECT_EQ(first, LRESULT(std::string("big words to wrap\r\n").size()));   // the line with its end
    EXPECT_EQ(edit.Perform(EM_FORMATRANGE, 0, 0), 0);
}

}  // namespace rich_formats_test
