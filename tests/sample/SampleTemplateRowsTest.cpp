// The templates' rows are tall enough for their texts: by our own reader,
// every text's rows are at least as high as its lines at LibreOffice's line
// height, and on LibreOffice's PDF of the templates every text lies inside
// the band of its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "SampleSupport.h"
#include "XLSAdapter.h"

namespace sample_template_rows_test {

using namespace sample;

namespace {

// A line of the Japanese text LibreOffice draws is 1.3 times the font's size
// high (what pdftotext gives as the words' boxes).
constexpr double LineFactor = 1.3;

const char* const Templates[] = {"印刷用雛形ファイル/ウェンドラ見積シート.xls", "印刷用雛形ファイル/圧力損失計算表.xls"};

struct TText {
    std::string Sheet, Text;
    int Row = 0, LastRow = 0;  // the rows it stands in, 1-based
    double SizePt = 0;
    double TopPt = 0, BandPt = 0;  // its rows from the sheet's top
};

// Every text of every sheet of a workbook, with its rows as our reader has them.
std::vector<TText> ReadTexts(const std::string& File)
{
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(File);
    std::vector<TText> out;
    for (int s = 1; s <= book.SheetCount(); ++s) {
        book.SetActiveSheet(s);
        const int rows = book.MaxRow(), cols = book.MaxCol();
        std::vector<double> top(rows + 2, 0);
        for (int r = 1; r <= rows; ++r) top[r + 1] = top[r] + book.GetRowHeight(r) / 20.0;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                const TXlsCellValue v = book.GetCellValueX(r, c);
                const std::string text = VarToStr(v.Value);
                if (text.empty()) continue;
                TXlsCellRange m = book.GetCellMergedBounds(r, c);
                const int last = m.Bottom >= r && m.Top == r ? m.Bottom : r;
                TText t;
                t.Sheet = book.GetActiveSheetName();
                t.Text = text;
                t.Row = r;
                t.LastRow = last;
                t.SizePt = book.GetFormatList(v.XF).Font.Size20 / 20.0;
                t.TopPt = top[r];
                t.BandPt = top[last + 1] - top[r];
                out.push_back(t);
            }
    }
    return out;
}

int LineCount(const std::string& Text) { return 1 + static_cast<int>(std::count(Text.begin(), Text.end(), '\n')); }

std::string Where(const TText& T) { return T.Sheet + " row " + std::to_string(T.Row) + " \"" + T.Text + "\""; }

}  // namespace

TEST(SampleTemplateRows, EveryTextsRowsHoldItsLines)
{
    for (const char* name : Templates) {
        SCOPED_TRACE(name);
        const std::vector<TText> texts = ReadTexts(Made(name));
        ASSERT_GT(texts.size(), 10u);
        for (const TText& t : texts)
            EXPECT_GE(t.BandPt, LineCount(t.Text) * t.SizePt * LineFactor) << Where(t) << " of " << t.SizePt << " pt";
    }
}

// LibreOffice lays out each page from our rows (each page's own offset and
// scale, fitted to the words) and centres every one-line text in its rows:
// each word that is a whole text of the workbook, once, lies in its band.
TEST(SampleTemplateRows, LibreOfficeDrawsEveryTextInsideItsRows)
{
    ASSERT_TRUE(HaveLibreOffice()) << "LibreOffice (libreoffice-calc, python3-uno) is needed";
    ASSERT_EQ(std::system("command -v pdftotext >/dev/null 2>&1"), 0) << "pdftotext (poppler-utils) is needed";
    for (const char* name : Templates) {
        SCOPED_TRACE(name);
        const std::vector<TText> texts = ReadTexts(Made(name));
        std::map<std::string, int> seen;
        for (const TText& t : texts) ++seen[t.Text];
        std::map<std::string, const TText*> unique;
        for (const TText& t : texts)
            if (seen[t.Text] == 1 && LineCount(t.Text) == 1 && t.Text.find(' ') == std::string::npos)
                unique[t.Text] = &t;

        TTempDir dir;
        const std::string book = dir / "template.xls", pdf = dir / "template.pdf";
        fs::copy_file(Made(name), book);
        int code = 0;
        const std::string log = peer::Convert(book, "pdf", dir.Path(), code);
        ASSERT_TRUE(code == 0 && fs::exists(pdf)) << log;
        const std::string boxes = Shell("pdftotext -q -bbox " + Quoted(pdf) + " -", code);
        ASSERT_EQ(code, 0) << boxes;

        struct TWord {
            const TText* Text;
            double Centre, Height;
        };
        std::vector<std::vector<TWord>> pages;
        std::map<std::string, int> inPdf;
        const std::regex page("<page "), word("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>");
        std::istringstream in(boxes);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (std::regex_search(line, page)) pages.emplace_back();
            else if (std::regex_search(line, m, word) && !pages.empty()) {
                const std::string text = m[3];
                ++inPdf[text];
                const auto it = unique.find(text);
                if (it == unique.end()) continue;
                const double y0 = std::stod(m[1]), y1 = std::stod(m[2]);
                pages.back().push_back({it->second, (y0 + y1) / 2, y1 - y0});
            }
        }
        ASSERT_FALSE(pages.empty()) << boxes;
        int checked = 0, titles = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            std::vector<TWord> words;
            for (const TWord& w : pages[p])
                if (inPdf[w.Text->Text] == 1) words.push_back(w);
            if (words.size() < 3) continue;
            // pdf centre = a + s · (the band's centre from the sheet's top), by least squares.
            double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
            for (const TWord& w : words) {
                const double x = w.Text->TopPt + w.Text->BandPt / 2;
                n += 1, sx += x, sy += w.Centre, sxx += x * x, sxy += x * w.Centre;
            }
            if (n * sxx - sx * sx < n * n * 4) continue;  // one row, or rows too close to fit
            const double s = (n * sxy - sx * sy) / (n * sxx - sx * sx), a = (sy - s * sx) / n;
            ASSERT_GT(s, 0.3) << "page " << p + 1;
            ASSERT_LT(s, 1.01) << "page " << p + 1;
            for (const TWord& w : words) {
                const TText& t = *w.Text;
                SCOPED_TRACE("page " + std::to_string(p + 1) + ", " + Where(t));
                EXPECT_NEAR(w.Centre, a + s * (t.TopPt + t.BandPt / 2), 1.0) << "not laid out in its rows";
                EXPECT_LE(w.Height, s * t.BandPt + 0.3) << "taller than its rows (" << s * t.BandPt << " pt)";
                ++checked;
                if (t.Row == 1) ++titles;
            }
        }
        EXPECT_GT(checked, 10);
        EXPECT_GT(titles, 0) << "no title of row 1 checked";
    }
}

}  // namespace sample_template_rows_test
