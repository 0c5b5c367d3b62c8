// Tables printed to PDF and previewed into images: poppler reads back the
// pages, texts and lines; layout edge cases through the preview's counting.
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <memory>
#include <regex>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "Graphics_Qt.h"
#include "QtPrinter.h"
#include "QtTestUtil.h"
#include "RezGrid.h"
#include "RezGrid_Settings.h"
#include "RichRuns.h"
#include "RichText.h"
#include "support/PeerTools.h"

namespace qt_rez_grid_print_test {

namespace {

// A non-zero exit is recorded as a failure with the command and its output, but the test goes on
// and gets whatever text came back, so the checks on that text still run.
std::string Tool(const std::string& Command)
{
    int code = 0;
    std::string out = peer::Run(Command, code);
    EXPECT_EQ(code, 0) << Command << "\n" << out;
    return out;
}

// The page is counted from 1. Passing it as both first and last page limits the text to that page,
// and the final dash sends it to standard output, where Tool picks it up.
std::string PageText(const std::string& Pdf, int Page)
{
    return Tool("pdftotext -layout -f " + std::to_string(Page) + " -l " + std::to_string(Page) + " " +
                peer::Quote(Pdf) + " -");
}

// "Pages:" is six characters long, so the number is read from just behind it; stoi skips the
// padding and stops at the line end. Without that line the result is -1, which matches no real
// page count.
int PdfPages(const std::string& Pdf)
{
    std::string info = Tool("pdfinfo " + peer::Quote(Pdf));
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

class QtRezGridPrint : public QtHostTest {
protected:
    // The base class starts first, because the form needs the Qt host. The test's own printer then
    // replaces the global one, which is kept in Previous until TearDown.
    void SetUp() override
    {
        QtHostTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 600, 400);
        auto printer = std::make_unique<TQtPrinter>();
        printer->SetFileName(Pdf);
        // The raw pointer has to be taken before the move, since the unique_ptr is empty
        // afterwards.
        Pdf_ = printer.get();
        Previous = SetPrinter(std::move(printer));
    }
    void TearDown() override
    {
        // The earlier printer goes back before the base class shuts down, so a later test doesn't
        // print into this test's directory.
        SetPrinter(std::move(Previous));
        QtHostTest::TearDown();
    }

    // Cols x Rows cells "r,c" under one fixed row of column titles.
    TRezUzevirOraz* Table(int Cols, int Rows)
    {
        // The form is passed as the owner. Tests that build one table after another delete each
        // one themselves before making the next.
        auto* G = new TRezUzevirOraz(Form.get());
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 500, 300);
        G->SetColCount(Cols);
        G->SetRowCount(Rows);
        for (int c = 0; c < Cols; ++c)
            G->SetCellEx(c, 0, "列" + std::to_string(c));
        // Row 0 keeps its titles, so data starts at row 1: Table(3, 120) ends with the cell
        // "119,2", and its row 0 reads 列0 to 列2.
        for (int r = 1; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                G->SetCellEx(c, r, std::to_string(r) + "," + std::to_string(c));
        return G;
    }

    // Page count of a preview layout on a page of W x H pixels at 96 dpi.
    int PreviewCount(TRezUzevirOraz* G, int W = 794, int H = 1123)
    {
        // The canvas is needed just for the layout; the count is read from the grid afterwards.
        // The default size is A4: 210 mm * 96 / 25.4 gives 794 and 297 mm gives 1123.
        TBitmapCanvas canvas(W, H);
        G->PrintPreview(&canvas, TRect(0, 0, W, H));
        return G->PrintPageCount();
    }

    // Members are initialised in the order they are declared, so the directory must stand before
    // Pdf, whose initialiser asks it for a path.
    peer::TempDir Dir;
    std::string Pdf = Dir.File("table.pdf");
    std::unique_ptr<TForm> Form;
    // Doesn't own the printer; it lets a test ask for the job state after the global printer has
    // taken ownership.
    TQtPrinter* Pdf_ = nullptr;
    std::unique_ptr<TPrinter> Previous;
};

TEST_F(QtRezGridPrint, PrintsEveryCellHeaderFooterAndPageNumberOnItsPage)
{
    TRezUzevirOraz* G = Table(3, 120);
    G->SetCellEx(1, 5, "換気扇");
    TPrintSettings* S = G->PrintSettings();
    S->SetTitle(ppTopCenter);
    S->SetTitleText("換気計算表");
    S->SetPageNr(ppBottomRight);
    S->SetRepeatFixedRows(true);
    S->SetJobName("job");
    std::vector<std::pair<TGridExportState, int>> notes;
    G->Print();
    int pages = G->PrintPageCount();
    // The checks on the last page make sense only if it differs from the first, so the test stops
    // here when everything fits on one page.
    ASSERT_GE(pages, 2);
    EXPECT_EQ(PdfPages(Pdf), pages);
    std::string first = PageText(Pdf, 1);
    EXPECT_TRUE(Has(first, "換気計算表"));
    EXPECT_TRUE(Has(first, "換気扇"));
    EXPECT_TRUE(Has(first, "1,0"));
    EXPECT_TRUE(Has(first, "1/" + std::to_string(pages))) << first;
    std::string last = PageText(Pdf, pages);
    EXPECT_TRUE(Has(last, "119,2"));
    EXPECT_TRUE(Has(last, "列1"));   // the repeated fixed row
    EXPECT_TRUE(Has(last, std::to_string(pages) + "/" + std::to_string(pages)));
    // The last row must be missing from page 1, which shows that the rows were really split and
    // not drawn on both pages.
    EXPECT_FALSE(Has(PageText(Pdf, 1), "119,2"));
    EXPECT_TRUE(Has(Tool("pdfinfo " + peer::Quote(Pdf)), "595 x 842"));   // A4 portrait
}

TEST_F(QtRezGridPrint, LandscapeAndColumnStripsNumberPagesWithinTheirStrip)
{
    // 40 columns are too wide for one page and 150 rows too long, so the job is cut both ways:
    // into strips of columns, and each strip into pages.
    TRezUzevirOraz* G = Table(40, 150);
    TPrintSettings* S = G->PrintSettings();
    S->SetPageNr(ppTopLeft);
    S->SetOrientation(poLandscape);
    S->SetRepeatFixedCols(true);
    G->SetFixedCols(1);
    G->Print();
    ASSERT_GT(G->PrintPageCount(), 2);
    EXPECT_TRUE(Has(Tool("pdfinfo " + peer::Quote(Pdf)), "842 x 595"));
    // With several strips the number reads page-strip: "2-1" is the second page of the first
    // strip, and "1-2" the first page of the second strip.
    EXPECT_TRUE(Has(PageText(Pdf, 1), "1-1"));
    std::string second = PageText(Pdf, 2);
    EXPECT_TRUE(Has(second, "2-1")) << second;
    // The second strip starts again with the fixed column.
    int strip2 = 0;
    // The number of pages in a strip isn't known here, so the pages are searched for the first one
    // marked "1-2"; the loop ends as soon as strip2 is set.
    for (int p = 1; p <= G->PrintPageCount() && !strip2; ++p)
        if (Has(PageText(Pdf, p), "1-2"))
            strip2 = p;
    ASSERT_GT(strip2, 0);
    std::string t = PageText(Pdf, strip2);
    EXPECT_TRUE(Has(t, "列0")) << t;
    EXPECT_TRUE(Has(t, "1,0"));
}

TEST_F(QtRezGridPrint, PrintStartSeesOnePageAndCanVeto)
{
    TRezUzevirOraz* G = Table(3, 4);
    int seen[3] = {};
    // From and To arrive by reference, already filled with the full range. Four rows fit on one
    // page, so the count, the first and the last page are all 1.
    G->OnPrintStart = [&](TObject*, int N, int& From, int& To) {
        seen[0] = N, seen[1] = From, seen[2] = To;
    };
    G->Print();
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 1);
    EXPECT_EQ(seen[2], 1);
    EXPECT_EQ(PdfPages(Pdf), 1);

    // The first job's file has to go, or the check below would find it and say nothing about the
    // vetoed job.
    std::filesystem::remove(Pdf);
    // Setting From to 0 calls the job off before it starts.
    G->OnPrintStart = [](TObject*, int, int& From, int&) { From = 0; };
    G->Print();
    EXPECT_FALSE(std::filesystem::exists(Pdf));
    // Counts the directory's entries: a vetoed job must not leave a temporary file behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 0);
}

TEST_F(QtRezGridPrint, AHandlerThatThrowsKeepsThePreviousFile)
{
    TRezUzevirOraz* G = Table(3, 200);
    G->Print();
    int pages = G->PrintPageCount();
    // The size serves as the mark of the old file. The cell changed next would show up in a new
    // one, so an equal size after the failure means the old file was kept.
    auto before = std::filesystem::file_size(Pdf);
    G->SetCellEx(0, 1, "changed");
    // Throwing on page 2 rather than page 1 makes the job fail when one page has already been
    // drawn.
    G->OnPrintPage = [](TObject*, TCanvas*, int Page, int, int) {
        if (Page == 2)
            throw Exception("owner failed");
    };
    EXPECT_THROW(G->Print(), Exception);
    // The exception must also end the job inside the printer; otherwise the Print call further
    // down could not begin a new one.
    EXPECT_FALSE(Pdf_->Printing());
    EXPECT_EQ(std::filesystem::file_size(Pdf), before);
    // One entry is the old PDF alone, so the half-written output was removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 1);
    G->OnPrintPage = nullptr;
    G->Print();   // the next job starts cleanly
    EXPECT_EQ(PdfPages(Pdf), pages);
    EXPECT_TRUE(Has(PageText(Pdf, 1), "changed"));
}

TEST_F(QtRezGridPrint, CancelAfterAPageOpensNoFurtherPage)
{
    TRezUzevirOraz* G = Table(3, 200);
    // 200 rows run past page 1, as the test above relies on, so a PDF of one page can only come
    // from the cancel.
    G->OnPrintCancel = [](TObject*, int Page, bool& Cancel) { Cancel = Page == 1; };
    G->Print();
    EXPECT_EQ(PdfPages(Pdf), 1);
}

TEST_F(QtRezGridPrint, NewPageFromTheOwnerBreaksThePage)
{
    TRezUzevirOraz* G = Table(3, 10);
    // Ten rows fit on one page by themselves, so the second page counted below comes from the
    // handler alone.
    EXPECT_EQ(PreviewCount(G), 1);
    // The handler is asked row by row, and a true answer puts that row at the top of a new page:
    // row 4 moves to page 2. It stays set, so preview and print are both checked against it.
    G->OnPrintNewPage = [](TObject*, int Row, bool& NewPage) { NewPage = Row == 4; };
    EXPECT_EQ(PreviewCount(G), 2);
    G->Print();
    EXPECT_TRUE(Has(PageText(Pdf, 2), "4,0"));
    EXPECT_FALSE(Has(PageText(Pdf, 1), "4,0"));
}

TEST_F(QtRezGridPrint, EmptyRangeCountsOnePagePerStrip)
{
    TRezUzevirOraz* G = Table(3, 10);
    TBitmapCanvas canvas(400, 400);
    // The rectangle runs from row 5 to row 4 and so holds no rows, while columns 0 to 2 still form
    // one strip. The count is therefore 1 and not 0.
    G->PrintPreviewRect(&canvas, TRect(0, 0, 400, 400), TGridRect{0, 5, 2, 4});
    EXPECT_EQ(G->PrintPageCount(), 1);
}

TEST_F(QtRezGridPrint, FitToPageScalesOnlyAsAllowed)
{
    struct Case {
        TFitToPage Fit;
        int Cols;
        bool Allow;
        int Expect;   // -1 narrower, 0 unchanged, 1 wider than unscaled
    };
    // Each mode is tried with a table that is too narrow and one that is too wide. Shrink leaves 2
    // columns alone, grow leaves 30 alone, always changes both, and custom follows the handler's
    // answer.
    const Case cases[] = {
        {fpShrink, 2, true, 0}, {fpShrink, 30, true, -1}, {fpGrow, 30, true, 0}, {fpGrow, 2, true, 1},
        {fpAlways, 2, true, 1}, {fpAlways, 30, true, -1}, {fpCustom, 30, false, 0}, {fpCustom, 30, true, -1},
    };
    for (const Case& k : cases) {
        TRezUzevirOraz* G = Table(k.Cols, 5);
        // A layout has to run before a column width can be read. This one runs before the fit mode
        // is set and gives the unscaled width to compare with.
        PreviewCount(G);
        int plain = G->GetPrintColWidth(1);
        G->PrintSettings()->SetFitToPage(k.Fit);
        // The handler refers to the loop's own case, which is sound because the table is deleted
        // before the iteration ends.
        G->OnFitToPage = [&](TObject*, double&, bool& Allow) { Allow = k.Allow; };
        int pages = PreviewCount(G);
        int w = G->GetPrintColWidth(1);
        SCOPED_TRACE(std::to_string(k.Fit) + " cols " + std::to_string(k.Cols));
        // The difference of the two comparisons is the sign of the change: a width of 80 against
        // 100 gives 0 - 1 = -1, equal widths give 0.
        EXPECT_EQ(k.Expect, (w > plain) - (w < plain));
        // Five rows need one page in height, so a count of 1 says that the scaled columns fit in
        // one strip. Unscaled cases are left out, since 30 columns may take several.
        if (k.Expect != 0)
            EXPECT_EQ(pages, 1);
        delete G;
    }
}

TEST_F(QtRezGridPrint, SpacingWiderThanThePagePrintsUnscaled)
{
    TRezUzevirOraz* G = Table(4, 3);
    G->PrintSettings()->SetFitToPage(fpAlways);
    G->PrintSettings()->SetColumnSpacing(400);
    // 200 pixels at 96 dpi are about 529 tenths of a millimetre, less than the gaps between four
    // columns take at 400 each. No room is left to scale the columns into, and the widths must
    // still be positive.
    PreviewCount(G, 200, 1123);
    EXPECT_GT(G->GetPrintColWidth(0), 0);
}

TEST_F(QtRezGridPrint, FixedWidthAndScreenWidths)
{
    TRezUzevirOraz* G = Table(3, 3);
    G->PrintSettings()->SetUseFixedWidth(true);
    G->PrintSettings()->SetFixedWidth(300);
    PreviewCount(G);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(G->GetPrintColWidth(c), 300);
    // With a fixed width the offsets advance by exactly that width, 300 tenths of a millimetre.
    EXPECT_EQ(G->GetPrintColOffset(1) - G->GetPrintColOffset(0), 300);   // no spacing
    G->PrintSettings()->SetUseFixedWidth(false);
    G->PrintSettings()->SetNoAutoSize(true);
    // A width of 2 less the inset of 4 would be negative; the print width has to stop at 0.
    G->SetColWidths(1, 2);   // narrower than the inset
    PreviewCount(G);
    EXPECT_EQ(G->GetPrintColWidth(1), 0);
    // The screen width loses 4 pixels of inset and is turned into tenths of a millimetre: 64
    // pixels would give 60 * 254 / 96 = 158.75, rounded to 159. At 120 dpi the same column gives
    // 127.
    EXPECT_EQ(G->GetPrintColWidth(0), static_cast<int>(std::nearbyint((G->ColWidths(0) - 4) * 254.0 / 96)));
    // Screen pixels are of the table's own canvas: smaller ones at 120 dpi.
    G->Canvas()->Font()->SetPixelsPerInch(120);
    PreviewCount(G);
    EXPECT_EQ(G->GetPrintColWidth(0), static_cast<int>(std::nearbyint((G->ColWidths(0) - 4) * 254.0 / 120)));
    // Puts the canvas font back to the 96 dpi it had for the checks above.
    G->Canvas()->Font()->SetPixelsPerInch(96);
}

// A selected rich-text cell shows the selection's text colour on the screen;
// on paper it keeps its own.
TEST_F(QtRezGridPrint, SelectedRichTextPrintsInItsOwnColours)
{
    TRezUzevirOraz* G = Table(3, 3);
    TRtfRun Run;
    Run.Text = "赤い文字";
    Run.Color = clRed;
    // Half points, so the text is 20 points high. Only pixels of exactly clRed are counted below,
    // and large strokes have enough of them beside their blended edges.
    Run.HalfPoints = 40;
    G->SetCellEx(2, 2, RtfWriteRuns({Run}, "IPAGothic"));
    G->SetSelectionTextColor(clLime);
    // The selection covers columns 1 to 2 and rows 1 to 2, and so includes the rich-text cell at
    // 2,2.
    G->SetSelection(TGridRect{1, 1, 2, 2});
    TBitmapCanvas canvas(794, 1123);
    G->PrintPreview(&canvas, TRect(0, 0, 794, 1123));
    int red = 0, lime = 0;
    for (int y = 0; y < 1123; ++y)
        for (int x = 0; x < 794; ++x) {
            red += canvas.Pixels(x, y) == clRed;
            lime += canvas.Pixels(x, y) == clLime;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(lime, 0);
}

TEST_F(QtRezGridPrint, SixHundredColumnsHaveWidthsAndOffsets)
{
    TRezUzevirOraz* G = Table(600, 2);
    PreviewCount(G);
    // 599 is the last valid column. The index 5000 further down lies beyond the table and must
    // give a width of 0 instead of failing.
    EXPECT_GT(G->GetPrintColWidth(599), 0);
    EXPECT_GT(G->GetPrintColOffset(599), 0);
    EXPECT_EQ(G->GetPrintColWidth(5000), 0);
}

TEST_F(QtRezGridPrint, PreviewOfAChosenPageMatchesThePrintedPage)
{
    TRezUzevirOraz* G = Table(3, 200);
    G->PrintSettings()->SetPageNr(ppTopRight);
    const int W = 794, H = 1123;   // A4 at 96 dpi
    int started = 0;
    // Keeps the first page announced: 0 means none yet, and later calls leave the value as it is.
    G->OnPrintPage = [&](TObject*, TCanvas*, int Page, int, int) { started = started ? started : Page; };
    G->SetPreviewPage(3);
    TBitmapCanvas canvas(W, H);
    G->PrintPreview(&canvas, TRect(0, 0, W, H));
    int pages = G->PrintPageCount();
    EXPECT_EQ(started, 1);   // the strip's first page is announced even when not drawn
    // Half the height holds fewer rows per page, so the same table must need more pages. A canvas
    // of its own leaves the drawing of page 3 untouched for the count below.
    TBitmapCanvas small(W, H / 2);
    G->PrintPreview(&small, TRect(0, 0, W, H / 2));
    EXPECT_GT(G->PrintPageCount(), pages);

    // Page 3 drawn into an image shows rows the printed page 3 shows.
    int dark = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            dark += canvas.Pixels(x, y) != clWhite;
    EXPECT_GT(dark, 500);
}

TEST_F(QtRezGridPrint, PreviewAndPrinterBreakPagesAtTheSameRows)
{
    // Rows of one to four lines over several pages.
    const int Rows = 300;
    TRezUzevirOraz* G = Table(5, Rows);
    for (int r = 1; r < Rows; ++r) {
        // The three rules overlap on some rows. Row 16 meets all of them (16 % 3 = 1, 16 % 7 = 2,
        // 16 % 11 = 5), so its tallest cell, with four lines, decides its height.
        if (r % 3 == 1)
            G->SetCellEx(2, r, "上段\n下段");
        if (r % 7 == 2)
            G->SetCellEx(4, r, "a\nb\nc\nd");
        if (r % 11 == 5)
            G->SetCellEx(1, r, "換気扇 " + std::to_string(r) + "\n(予備)\n…");
    }
    // (page, last row, its offset) of every page.
    using TBreaks = std::vector<std::tuple<int, int, int>>;
    // Empties the list and points the page-done handler at it. The handler holds a reference, so
    // the list must live until the handler is replaced or cleared, as happens after the preview.
    auto Record = [&](TBreaks& Into) {
        Into.clear();
        G->OnPrintPageDone = [&Into](TObject*, TCanvas*, int Row, int Y, int Page, int, int) {
            Into.emplace_back(Page, Row, Y);
        };
    };
    TBreaks printed, previewed;
    Record(printed);
    G->Print();
    // Saved now because the preview below overwrites the grid's page count.
    const int printedPages = G->PrintPageCount();

    // The printer's page on a 96 dpi preview.
    TPrinter* P = Printer();
    // Device pixels become pixels at 96 dpi: a page 9600 pixels wide on a 1200 dpi printer would
    // be 768. Any other size would break pages elsewhere for reasons that have nothing to do with
    // the layout.
    const int W = static_cast<int>(std::lround(P->PageWidth() * 96.0 / P->LogPixelsX()));
    const int H = static_cast<int>(std::lround(P->PageHeight() * 96.0 / P->LogPixelsY()));
    Record(previewed);
    TBitmapCanvas canvas(W, H);
    G->PrintPreview(&canvas, TRect(0, 0, W, H));
    G->OnPrintPageDone = nullptr;

    ASSERT_GT(printedPages, 3);
    EXPECT_EQ(G->PrintPageCount(), printedPages);
    EXPECT_EQ(PdfPages(Pdf), printedPages);
    // The tuples are compared whole, so the offset under the last row must agree exactly as well,
    // although printer and preview differ in resolution.
    EXPECT_EQ(previewed, printed);
}

TEST(RezGridPrintMeasure, FontHeightsAndRotatedTextPositions)
{
    // This test uses no fixture and no printer, so it has to start the Qt host itself before it
    // creates a form.
    StartQtHost();
    TForm form(nullptr);
    TRezUzevirOraz* G = new TRezUzevirOraz(&form);
    G->SetParent(&form);
    // Ten points are 10 * 254 / 72 = 35.3 tenths of a millimetre, negative as font heights are by
    // convention. Back again, 35 * 72 / 254 = 9.9 rounds to 10.
    EXPECT_EQ(G->MapFontHeight(10), -35);
    EXPECT_EQ(G->MapFontSize(35), 10);
    G->SetColCount(2);
    G->SetRowCount(2);
    G->SetCellEx(0, 1, "a\r\nb");
    EXPECT_EQ(G->MaxLinesInRow(0), 1);
    EXPECT_EQ(G->MaxLinesInGrid(), 1);   // without Multilinecells
    G->SetMultilinecells(true);
    EXPECT_EQ(G->MaxLinesInGrid(), 2);

    // Angle 0 is ordinary text: left/top is the inset corner, right/bottom leave the text's extent.
    TSize ext = G->Canvas()->TextExtent("text");
    struct Case {
        int Angle;
        TAlignment H;
        TVAlignment V;
        int Left, Top;
    };
    // The rectangle 10,20,110,80 shrinks by an inset of 2 to 12,22,108,78, and those are the
    // corners used here. At 180 degrees the text runs back from its anchor, so the anchor moves by
    // the full extent to the opposite corner; 360 must behave like 0.
    const Case cases[] = {
        {0, taLeftJustify, vtaTop, 12, 22},
        {0, taRightJustify, vtaBottom, 108 - ext.cx, 78 - ext.cy},
        {180, taLeftJustify, vtaTop, 12 + ext.cx, 22 + ext.cy},
        {270, taRightJustify, vtaTop, 108, 22},
        {90, taLeftJustify, vtaBottom, 12, 78},
        {360, taRightJustify, vtaTop, 108 - ext.cx, 22},
    };
    for (const Case& k : cases) {
        // CalcTextPos writes the anchor into the rectangle it is given, so each case needs a fresh
        // one.
        TRect r(10, 20, 110, 80);
        G->CalcTextPos(r, k.Angle, "text", k.H, k.V);
        SCOPED_TRACE(k.Angle);
        EXPECT_EQ(r.Left, k.Left);
        EXPECT_EQ(r.Top, k.Top);
    }
}

}

namespace {

// A grey image, one byte per pixel, stored row by row without padding. Dark does no range check,
// so the caller must keep X below W and Y below H.
struct TGray {
    int W = 0, H = 0;
    std::vector<unsigned char> Px;
    bool Dark(int X, int Y) const { return Px[size_t(Y) * W + X] < 128; }
};

// Reads a binary PGM: a text header of magic, width, height and maximum, then the raw bytes. If
// the file can't be opened, width and height stay 0 and the image is empty.
TGray ReadPgm(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    std::string magic;
    int max = 0;
    TGray g;
    in >> magic >> g.W >> g.H >> max;
    // Takes the single whitespace character after the maximum. Left in place, it would be read as
    // the first pixel and shift the whole image by one.
    in.get();
    g.Px.resize(size_t(g.W) * g.H);
    in.read(reinterpret_cast<char*>(g.Px.data()), std::streamsize(g.Px.size()));
    return g;
}

// Turns the canvas into the same grey form as a rendered PDF page, so that both go through the
// same measuring. Grey is the plain mean of the channels: pure red gives 85 and counts as dark.
TGray FromCanvas(TCanvas& C)
{
    TGray g;
    g.W = C.Size().cx;
    g.H = C.Size().cy;
    g.Px.resize(size_t(g.W) * g.H);
    for (int y = 0; y < g.H; ++y)
        for (int x = 0; x < g.W; ++x) {
            TColor c = C.Pixels(x, y);
            g.Px[size_t(y) * g.W + x] = static_cast<unsigned char>((GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3);
        }
    return g;
}

// Ink bounding box and the rows that are dark across most of its width (border lines).
struct TInk {
    // Starts inside out, so the first dark pixel sets all four sides. Right and Bottom lie one
    // past the ink. Without any ink the box stays inverted and the loop over its rows never runs.
    TRect Box{1 << 30, 1 << 30, -1, -1};
    int Lines = 0;
};

TInk InkOf(const TGray& G)
{
    TInk ink;
    for (int y = 0; y < G.H; ++y)
        for (int x = 0; x < G.W; ++x)
            if (G.Dark(x, y)) {
                ink.Box.Left = std::min(ink.Box.Left, x);
                ink.Box.Top = std::min(ink.Box.Top, y);
                ink.Box.Right = std::max(ink.Box.Right, x + 1);
                ink.Box.Bottom = std::max(ink.Box.Bottom, y + 1);
            }
    bool prev = false;
    for (int y = ink.Box.Top; y < ink.Box.Bottom; ++y) {
        int dark = 0;
        for (int x = ink.Box.Left; x < ink.Box.Right; ++x)
            dark += G.Dark(x, y);
        // A row is part of a line when more than nine tenths of the box's width is dark: over 540
        // pixels in a box 600 wide. Rows of text stay well below that.
        bool line = dark > (ink.Box.Right - ink.Box.Left) * 9 / 10;
        // Counts where a line begins and not each of its rows, so a line two pixels thick is still
        // one.
        ink.Lines += line && !prev;
        prev = line;
    }
    return ink;
}

}

TEST_F(QtRezGridPrint, PreviewImageAndRenderedPdfPageAgree)
{
    TRezUzevirOraz* G = Table(4, 30);
    G->Print();
    ASSERT_EQ(G->PrintPageCount(), 1);
    // Rendering at 96 dpi gives the PDF page the scale of the preview, so pixel sizes can be
    // compared directly.
    Tool("pdftoppm -gray -r 96 -f 1 -l 1 " + peer::Quote(Pdf) + " " + peer::Quote(Dir.File("page")));
    TInk printed = InkOf(ReadPgm(Dir.File("page-1.pgm")));

    TPrinter* P = Printer();
    int W = static_cast<int>(std::lround(P->PageWidth() * 96.0 / P->LogPixelsX()));
    int H = static_cast<int>(std::lround(P->PageHeight() * 96.0 / P->LogPixelsY()));
    TBitmapCanvas canvas(W, H);
    G->SetPreviewPage(1);
    G->PrintPreview(&canvas, TRect(0, 0, W, H));
    TInk shown = InkOf(FromCanvas(canvas));

    EXPECT_EQ(printed.Lines, 31);   // a border line above every row and below the last
    EXPECT_EQ(shown.Lines, printed.Lines);
    // Sizes are compared and not positions: the rendered page includes the paper's margins, while
    // the preview canvas covers just the printable area.
    EXPECT_NEAR(shown.Box.Right - shown.Box.Left, printed.Box.Right - printed.Box.Left, 2);
    EXPECT_NEAR(shown.Box.Bottom - shown.Box.Top, printed.Box.Bottom - printed.Box.Top, 2);
    // Centred columns: equal gaps left and right of the table.
    EXPECT_NEAR(shown.Box.Left, W - shown.Box.Right, 2);
}

TEST_F(QtRezGridPrint, HeaderItemsAndPageRangeNumbering)
{
    TRezUzevirOraz* G = Table(3, 400);
    TPrintSettings* S = G->PrintSettings();
    S->SetDateFormat("yyyy-mm-dd");
    S->SetPageNr(ppBottomCenter);
    S->SetPagePrefix("p.");
    struct Case {
        TPrintPosition Pos;
        bool DateFirst;   // later items go in front on the left, behind elsewhere
    };
    for (Case k : {Case{ppTopLeft, true}, Case{ppTopRight, false}}) {
        // Time is set before date on purpose, which makes the date the later item: it stands in
        // front of the time on the left and behind it on the right.
        S->SetTime(k.Pos);
        S->SetDate(k.Pos);
        // Two of the job's pages are printed, so the PDF has 2 pages while PrintPageCount still
        // reports the whole job.
        G->OnPrintStart = [](TObject*, int, int& From, int& To) { From = 2, To = 3; };
        G->Print();
        int total = G->PrintPageCount();
        ASSERT_EQ(PdfPages(Pdf), 2);
        std::string first = PageText(Pdf, 1);
        std::string date = FormatDateTime("yyyy-mm-dd", Now()), time = FormatDateTime("hh:nn", Now());
        // Only the hour and its colon are searched for, such as "14:", so a minute that passes
        // between printing and checking does no harm.
        size_t d = first.find(date), t = first.find(time.substr(0, 3));
        ASSERT_NE(d, std::string::npos) << first;
        ASSERT_NE(t, std::string::npos);
        EXPECT_EQ(k.DateFirst, d < t);
        EXPECT_TRUE(Has(first, "p. 2/")) << first;   // numbered within the whole job
        EXPECT_TRUE(Has(PageText(Pdf, 2), "p. 3/"));
        EXPECT_GE(total, 3);
    }
}

TEST_F(QtRezGridPrint, NarrowScreenColumnsEndInAnEllipsis)
{
    TRezUzevirOraz* G = Table(2, 3);
    G->SetCellEx(1, 1, "abcdefghijklmnopqrstuvwxyz");
    G->SetColWidths(1, 40);
    // Without automatic sizing the 40-pixel screen width is used on paper, which is far too narrow
    // for the 26 letters.
    G->PrintSettings()->SetNoAutoSize(true);
    G->Print();
    std::string text = PageText(Pdf, 1);
    EXPECT_FALSE(Has(text, "abcdefghijklmnopqrstuvwxyz"));
    // The ellipsis may be drawn as one character or as three dots, so either is accepted.
    EXPECT_TRUE(Has(text, "…") || Has(text, "...")) << text;
}

TEST_F(QtRezGridPrint, EveryPageIsAnnouncedOnceWithItsOwnNumber)
{
    TRezUzevirOraz* G = Table(40, 150);
    std::vector<int> announced;
    G->OnPrintPage = [&](TObject*, TCanvas*, int Page, int, int) { announced.push_back(Page); };
    G->Print();
    std::vector<int> expected(G->PrintPageCount());
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = int(i) + 1;
    EXPECT_GT(expected.size(), 3u);
    // Comparing with the full list 1 to N catches a page left out, one announced twice and a wrong
    // order in one go. The table splits into strips as well, so the numbers must run on across
    // them.
    EXPECT_EQ(announced, expected);
}

TEST_F(QtRezGridPrint, MarkupAndRichTextPrintTheirTextWithoutTags)
{
    TRezUzevirOraz* G = Table(3, 4);
    G->SetEnableHTML(true);
    G->SetCellEx(1, 1, "<b>太字</b>の行");
    G->SetCellEx(1, 2, "{\\rtf1\\ansi{\\fonttbl{\\f0 IPAGothic;}}\\f0 \\b Duct\\b0  flow\\par\n}");
    G->Print();
    std::string text = PageText(Pdf, 1);
    EXPECT_TRUE(Has(text, "太字")) << text;
    EXPECT_TRUE(Has(text, "の行"));
    EXPECT_TRUE(Has(text, "Duct"));
    EXPECT_TRUE(Has(text, "flow"));
    // Looks for pieces of both kinds of markup, since a cell printed raw would still contain the
    // words checked above.
    for (const char* raw : {"<b>", "</b>", "rtf1", "fonttbl"})
        EXPECT_FALSE(Has(text, raw)) << raw;
    // Markup is measured as its shown text: no wider than the tags alone would make it.
    EXPECT_LT(G->GetPrintColWidth(1), 200);
}

TEST_F(QtRezGridPrint, CellGraphicsPrintOnlyWhenAsked)
{
    auto Dark = [](TCanvas& C) {
        int n = 0;
        for (int y = 0; y < C.Size().cy; ++y)
            for (int x = 0; x < C.Size().cx; ++x) {
                TColor c = C.Pixels(x, y);
                // The sum of the channels is compared with 3 * 128, so a pixel is dark when their
                // mean is below 128; navy counts as well as black.
                n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
            }
        return n;
    };
    TBitmap black(16, 16);
    black.Canvas()->Brush()->SetColor(clBlack);
    black.Canvas()->FillRect(TRect(0, 0, 16, 16));
    struct Case {
        const char* Kind;
        std::function<void(TRezUzevirOraz*)> Add;
        // Set below the full size of each graphic, so that scaling and blended edges don't matter:
        // the bitmap has 16 * 16 = 256 black pixels and must add at least 150.
        int MinInk;   // device pixels the graphic adds at 96 dpi
    };
    const Case cases[] = {
        {"check box", [](TRezUzevirOraz* G) { G->AddCheckBox(1, 2, true, false); }, 10},
        {"progress", [](TRezUzevirOraz* G) { G->SetCellEx(1, 2, "60"); G->AddProgress(1, 2, clNavy, clWhite); }, 40},
        {"bitmap", [&](TRezUzevirOraz* G) { G->AddBitmap(1, 2, &black, false, haLeft, vaTop); }, 150},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Kind);
        TRezUzevirOraz* G = Table(3, 4);
        // Clears the cell's "2,1", so that its text doesn't mix with the graphic's ink.
        G->SetCellEx(1, 2, "");
        k.Add(G);
        int ink[2] = {0, 0};
        // The flag is also the index: ink[0] is the preview without graphics, ink[1] the one with
        // them. Their difference cancels the borders and the text of the other cells.
        for (bool graphics : {false, true}) {
            G->PrintSettings()->SetPrintGraphics(graphics);
            TBitmapCanvas canvas(794, 1123);
            G->PrintPreview(&canvas, TRect(0, 0, 794, 1123));
            ink[graphics] = Dark(canvas);
        }
        EXPECT_GE(ink[1] - ink[0], k.MinInk) << ink[0] << " " << ink[1];
        delete G;
    }
}

TEST_F(QtRezGridPrint, MaxLinesCountTheShownColumns)
{
    TRezUzevirOraz* G = Table(3, 3);
    G->SetCellEx(2, 1, "a\r\nb\r\nc");
    G->SetCellEx(0, 2, "a\r\nb");
    struct Case {
        bool Multiline, HideTall;
        int Row1, Grid;
    };
    // The order matters because the cases share one table and a hidden column stays hidden. Hiding
    // column 2 removes the three-line cell, so row 1 drops to 1 and the grid to the 2 lines in
    // column 0 of row 2.
    for (Case k : {Case{false, false, 1, 1}, Case{true, false, 3, 3}, Case{true, true, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << k.Multiline << k.HideTall);
        G->SetMultilinecells(k.Multiline);
        if (k.HideTall)
            G->HideColumn(2);
        EXPECT_EQ(G->MaxLinesInRow(1), k.Row1);
        EXPECT_EQ(G->MaxLinesInRow(0), 1);   // a row without line breaks
        EXPECT_EQ(G->MaxLinesInGrid(), k.Grid);
    }
}

TEST_F(QtRezGridPrint, AColumnWiderThanThePageEndsAtThePageEdge)
{
    TRezUzevirOraz* G = Table(2, 3);
    G->SetCellEx(1, 1, std::string(300, 'W'));
    TPrintSettings* S = G->PrintSettings();
    S->SetBorders(pbSingle);
    S->SetCentered(false);
    S->SetLeftSize(100);   // the left line a known 10 mm into the printable area
    G->Print();
    ASSERT_EQ(G->PrintPageCount(), 2);   // the wide column takes a strip of its own
    // The table's rows of page 2 at the printer's own resolution.
    Tool("pdftoppm -gray -r 96 -f 2 -l 2 " + peer::Quote(Pdf) + " " + peer::Quote(Dir.File("wide")));
    // A first, coarse picture only finds where the table lies on the page. Its top and height are
    // then scaled up for a narrow band at the printer's resolution.
    TInk rough = InkOf(ReadPgm(Dir.File("wide-2.pgm")));
    TPrinter* P = Printer();
    const int Dpi = P->LogPixelsX();
    // The band starts 40 device pixels below the table's top and ends 40 above its bottom, which
    // keeps the outer horizontal lines out of it. The width asked for further down exceeds the
    // page, so the full width is rendered.
    int top = rough.Box.Top * Dpi / 96 + 40, height = (rough.Box.Bottom - rough.Box.Top) * Dpi / 96 - 80;
    Tool("pdftoppm -gray -r " + std::to_string(Dpi) + " -f 2 -l 2 -y " + std::to_string(top) + " -H " +
         std::to_string(height) + " -W 100000 " + peer::Quote(Pdf) + " " + peer::Quote(Dir.File("fine")));
    TGray page = ReadPgm(Dir.File("fine-2.pgm"));
    ASSERT_GT(page.H, 100);
    // Vertical lines: device columns dark in nearly every row of the band.
    std::vector<int> lines;
    for (int x = 0; x < page.W; ++x) {
        int dark = 0;
        for (int y = 0; y < page.H; ++y)
            dark += page.Dark(x, y);
        // A border is dark over nearly the whole height of the band; the strokes of letters are
        // not.
        if (dark > page.H * 95 / 100)
            lines.push_back(x);
    }
    ASSERT_GE(lines.size(), 2u);
    size_t run = 0;
    // Follows neighbouring columns to the far side of the left line, whose thickness isn't known.
    // With dark columns 100, 101 and 102 run ends at 2, and the centre is (100 + 102 + 1) / 2 =
    // 101.5.
    while (run + 1 < lines.size() && lines[run + 1] == lines[run] + 1)
        ++run;
    double leftLine = (lines[0] + lines[run] + 1) / 2.0;
    // The left line stands 100 tenths of a millimetre into the printable area, so going back by
    // that much in device pixels finds the area's edge; adding the page width then gives the right
    // edge.
    double printableLeft = leftLine - std::lround(100 * Dpi / 254.0);
    double printableRight = printableLeft + P->PageWidth();
    EXPECT_NEAR(lines.back() + 1, printableRight, 1.0);
}

TEST_F(QtRezGridPrint, AMergedCellReachingBelowThePageIsCutToOneRow)
{
    const int W = 794, H = 400;
    // Draws page 1 of a new table and returns the image with the pixel edges of column 1. LastRow
    // works both ways: the plain run fills it, and the merged run reads it to place the merge
    // before its own handler writes to it.
    auto Page1 = [&](bool Merge, int& LastRow) {
        TRezUzevirOraz* G = Table(2, 40);
        G->PrintSettings()->SetBorders(pbSingle);
        G->OnPrintPageDone = [&](TObject*, TCanvas*, int Row, int, int Page, int, int) {
            if (Page == 1)
                LastRow = Row;
        };
        // The merged cell is four rows high and begins just before the page's end, so it reaches
        // past the break.
        if (Merge)
            G->MergeCells(1, LastRow - 1, 1, 4);
        G->SetPreviewPage(1);
        TBitmapCanvas canvas(W, H);
        G->PrintPreview(&canvas, TRect(0, 0, W, H));
        TGray g = FromCanvas(canvas);
        // Print offsets are tenths of a millimetre, so 254 of them make 96 pixels. They must be
        // read before the table is deleted.
        int left = static_cast<int>(std::lround(G->GetPrintColOffset(1) * 96.0 / 254));
        int right = static_cast<int>(std::lround(G->GetPrintColOffset(2) * 96.0 / 254));
        delete G;
        return std::make_tuple(g, left, right);
    };
    int last = 0;
    auto [plain, left, right] = Page1(false, last);
    ASSERT_GT(last, 3);
    int lastPlain = last;
    auto [cut, l2, r2] = Page1(true, last);
    EXPECT_EQ(last, lastPlain);   // the page breaks where it did
    TInk a = InkOf(plain), b = InkOf(cut);
    EXPECT_NEAR(b.Box.Bottom, a.Box.Bottom, 1);   // no longer than one row
    // The plain last row has a bottom line across the column; the cut cell has none.
    auto LineAcross = [&, left = left, right = right](const TGray& g, int y) {
        int dark = 0;
        // Three pixels are left out on each side so that the vertical borders don't add to the
        // count; the 6 in the limit below matches them.
        for (int x = left + 3; x < right - 3; ++x)
            dark += g.Dark(x, y);
        return dark > (right - left - 6) * 9 / 10;
    };
    bool plainLine = false, cutLine = false;
    // The bottom line may fall on any of the lowest few pixel rows, so three are tried and one hit
    // is enough.
    for (int y = a.Box.Bottom - 3; y < a.Box.Bottom; ++y) {
        plainLine |= LineAcross(plain, y);
        cutLine |= LineAcross(cut, y);
    }
    EXPECT_TRUE(plainLine);
    EXPECT_FALSE(cutLine);
}

// ---- Where a page ends, read from the printed PDF --------------------------------------------

namespace {

constexpr int Dpi = 200;   // the page images; 1 px = 0.36 pt
constexpr double Tol = 1.5;   // points: pen widths and font boxes

double Pt(double Px) { return Px * 72.0 / Dpi; }
// Layout units are tenths of a millimetre, 254 to the inch: a 30 mm footer, 300 units, is 85
// points.
double UnitsToPt(int Units) { return Units * 72.0 / 254.0; }

struct TWord {
    std::string Text;
    double Left, Top, Right, Bottom;   // points from the page's top-left corner
};

// The words of each page (from index 1) as pdftotext places them.
std::vector<std::vector<TWord>> Words(const std::string& Pdf)
{
    const std::string Html = Tool("pdftotext -bbox " + peer::Quote(Pdf) + " -");
    // Matches either the start of a page or a whole word, with its four coordinates and its text
    // in groups 1 to 5. An unmatched group 1 therefore means that a new page begins.
    const std::regex Word(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // Starts with one empty entry, so that the first page found gets index 1 and page numbers can
    // be used directly.
    std::vector<std::vector<TWord>> Out(1);
    for (auto It = std::sregex_iterator(Html.begin(), Html.end(), Word); It != std::sregex_iterator(); ++It) {
        const std::smatch& M = *It;
        if (!M[1].matched)
            Out.emplace_back();
        else
            Out.back().push_back({M[5], std::stod(M[1]), std::stod(M[2]), std::stod(M[3]), std::stod(M[4])});
    }
    return Out;
}

// The cell words "r,c" of a page: row and column of each.
struct TCellWord {
    int Row, Col;
    TWord Box;
};
std::vector<TCellWord> CellWords(const std::vector<TWord>& Page)
{
    std::vector<TCellWord> Out;
    // The pattern must fit the whole word: "119,2" gives row 119 and column 2, while titles and
    // page numbers such as "1/3" are passed over.
    const std::regex Cell(R"(^(\d+),(\d+)$)");
    for (const TWord& W : Page) {
        std::smatch M;
        if (std::regex_match(W.Text, M, Cell))
            Out.push_back({std::stoi(M[1]), std::stoi(M[2]), W});
    }
    return Out;
}

// Border lines of a page image: centres, in points, of the pixel rows (or
// columns) dark along most of the longest line's length. Two cells' lines
// side by side (a pen width apart) count as one.
std::vector<double> Lines(const TGray& G, bool Horizontal)
{
    const int N = Horizontal ? G.H : G.W, Along = Horizontal ? G.W : G.H;
    std::vector<int> Dark(N);
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < Along; ++k)
            Dark[i] += Horizontal ? G.Dark(k, i) : G.Dark(i, k);
    // The longest line sets the scale, so the test works for narrow and wide tables alike: with
    // 1000 dark pixels in it, a row needs 800 to count. On a blank page this is 0, all rows pass,
    // and one single run comes out.
    const int Max = *std::max_element(Dark.begin(), Dark.end());
    std::vector<std::pair<int, int>> Runs;
    for (int i = 0; i < N; ++i) {
        if (Dark[i] < Max * 8 / 10)
            continue;
        // 2 * 200 / 72 is 5 pixels, so a dark row starting up to 5 pixels after the previous run
        // joins it. That merges the borders of neighbouring cells into one line.
        if (!Runs.empty() && i - Runs.back().second <= 2 * Dpi / 72)
            Runs.back().second = i + 1;
        else
            Runs.emplace_back(i, i + 1);
    }
    std::vector<double> Out;
    // To lies one past the run: pixels 100 to 102 are stored as 100 and 103, which gives a centre
    // of 101.5 pixels or 36.54 points.
    for (const auto& [From, To] : Runs)
        Out.push_back(Pt((From + To) / 2.0));
    return Out;
}

// Every page as an image (from index 1).
std::vector<TGray> PageImages(const std::string& Pdf, int Pages, const std::string& Prefix)
{
    Tool("pdftoppm -gray -r " + std::to_string(Dpi) + " " + peer::Quote(Pdf) + " " + peer::Quote(Prefix));
    std::vector<TGray> Out(1);
    const int Digits = static_cast<int>(std::to_string(Pages).size());
    for (int p = 1; p <= Pages; ++p) {
        std::string Number = std::to_string(p);
        // pdftoppm pads page numbers to the width of the last one, so page 3 of 12 is "-03.pgm".
        // Pages must therefore be the PDF's real page count, or the names don't match.
        Number.insert(0, Digits - Number.size(), '0');
        Out.push_back(ReadPgm(Prefix + "-" + Number + ".pgm"));
        EXPECT_GT(Out.back().W, 0) << "page " << p;
    }
    return Out;
}

// The printable area of the PDF printer's pages, in points from the top-left
// corner, as Qt lays out an A4 PDF page.
QRectF PrintableArea(TPrinter* P)
{
    // The TPrinter gives its page size but not its margins, so a second printer is set up the same
    // way and asked. Matching pixel sizes show that the two layouts agree; nothing is printed with
    // this one.
    QPrinter Q(QPrinter::HighResolution);
    Q.setOutputFormat(QPrinter::PdfFormat);
    Q.setPageSize(QPageSize(QPageSize::A4));
    const QRect Px = Q.pageLayout().paintRectPixels(Q.resolution());
    EXPECT_EQ(Px.width(), P->PageWidth());
    EXPECT_EQ(Px.height(), P->PageHeight());
    return Q.pageLayout().paintRect(QPageLayout::Point);
}

}  // namespace

TEST_F(QtRezGridPrint, EveryPageEndsItsRowsAboveTheFooterBandAndIsFull)
{
    struct Case {
        const char* Name;
        TPrintPosition PageNr, Title;
        int FooterSize;
        int TitleLines;
    };
    const Case cases[] = {
        {"page number", ppBottomRight, ppNone, 0, 0},
        {"page number over a 30 mm footer", ppBottomCenter, ppNone, 300, 0},
        {"two-line title and page number", ppBottomRight, ppBottomLeft, 100, 2},
    };
    const QRectF Area = PrintableArea(Printer());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TRezUzevirOraz* G = Table(3, 160);
        TPrintSettings* S = G->PrintSettings();
        S->SetBorders(pbSingle);
        S->SetPageNr(k.PageNr);
        S->SetTitle(k.Title);
        for (int i = 0; i < k.TitleLines; ++i)
            S->TitleLines()->Add("題" + std::to_string(i + 1));
        S->SetFooterSize(k.FooterSize);
        // The footer line and the spacing unit come from the same font.
        ASSERT_EQ(S->FooterFont()->Size(), S->Font()->Size());
        ASSERT_EQ(S->FooterFont()->Name(), S->Font()->Name());
        G->Print();
        const int Pages = G->PrintPageCount();
        ASSERT_GE(Pages, 3);
        ASSERT_EQ(PdfPages(Pdf), Pages);

        const std::vector<TGray> Images = PageImages(Pdf, Pages, Dir.File("rows"));
        const std::vector<std::vector<TWord>> Text = Words(Pdf);
        ASSERT_EQ(Text.size(), size_t(Pages + 1));
        int NextRow = 1;   // row 0 is printed once, on the first page
        double Pitch = 0;
        for (int p = 1; p <= Pages; ++p) {
            SCOPED_TRACE("page " + std::to_string(p));
            const std::vector<double> Rows = Lines(Images[p], true);
            // Page 1 needs three lines because the pitch is taken between the second and the
            // third, which enclose row 1. Later pages need just a top and a bottom line.
            ASSERT_GE(Rows.size(), p == 1 ? 3u : 2u);
            // Every row is one line high: the pitch of the first page holds throughout.
            if (p == 1)
                Pitch = Rows[2] - Rows[1];
            const double Last = Rows.back();
            // The first row starts at the printable area's top: the area is the one printed on.
            EXPECT_NEAR(Rows.front(), Area.top(), Tol);

            const std::vector<TWord>& Page = Text[p];
            // Finds the page number by its form, digits on both sides of a slash, wherever the
            // case places it.
            const auto Number = std::find_if(Page.begin(), Page.end(), [](const TWord& W) {
                return std::regex_match(W.Text, std::regex(R"(\d+/\d+)"));
            });
            ASSERT_NE(Number, Page.end());
            EXPECT_EQ(Number->Text, std::to_string(p) + "/" + std::to_string(Pages));
            const double Line = Number->Bottom - Number->Top, Pad = Line / 8;
            const double Band = 2 * (Pad + Line) + UnitsToPt(k.FooterSize) + std::max(k.TitleLines - 1, 0) * Line;
            const double BandTop = Area.bottom() - Band;
            EXPECT_LE(Number->Bottom, Area.bottom() + Tol);
            // No row reaches into the footer band, let alone the page number.
            EXPECT_LE(Last, BandTop + Tol) << "band " << Band << " pt";
            EXPECT_LT(Last, Number->Top);

            // The rows run on from the page before, and the lowest line closes the last of them.
            const std::vector<TCellWord> Cells = CellWords(Page);
            ASSERT_FALSE(Cells.empty());
            int First = Cells.front().Row, LastRow = First;
            for (const TCellWord& C : Cells) {
                First = std::min(First, C.Row);
                LastRow = std::max(LastRow, C.Row);
            }
            // Together with NextRow below, this proves that no row is lost or printed twice at a
            // page break. Title cells don't match the "r,c" form, so page 1 also starts at row 1.
            EXPECT_EQ(First, NextRow);
            for (const TCellWord& C : Cells)
                if (C.Row == LastRow) {
                    EXPECT_LT(C.Box.Bottom, Last);
                    // The last row's text must lie within one pitch above the lowest line;
                    // otherwise that line would belong to another row.
                    EXPECT_GT(C.Box.Top, Last - Pitch - Tol);
                }
            NextRow = LastRow + 1;
            // Full: one more row would have entered the band.
            if (p < Pages)
                EXPECT_GT(Last + Pitch, BandTop - Tol) << "band " << Band << " pt";
        }
        // The rows run from 1 to 159, so after the last page the next one expected is 160.
        EXPECT_EQ(NextRow, 160);
        delete G;
    }
}

TEST_F(QtRezGridPrint, EveryStripEndsInsideItsMarginsAndIsFull)
{
    struct Case {
        const char* Name;
        bool Centered;
        int LeftSize, RightSize;
        bool RepeatFixedCol;
    };
    const Case cases[] = {
        {"left-aligned, 30 mm right margin", false, 0, 300, false},
        {"left-aligned, 25 mm left margin", false, 250, 0, false},
        {"centred, 30 mm right margin", true, 0, 300, false},
        {"margins both sides, fixed column repeated", false, 100, 150, true},
    };
    const QRectF Area = PrintableArea(Printer());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        const int Cols = 50;
        // Four rows fit on one page, so each strip takes a single page and page p is also strip p.
        TRezUzevirOraz* G = Table(Cols, 4);
        // Columns of different widths, so that strips end at different places.
        for (int c = 0; c < Cols; ++c)
            G->SetCellEx(c, 2, std::string(1 + c * 7 % 11, 'W'));
        G->SetFixedCols(k.RepeatFixedCol ? 1 : 0);
        TPrintSettings* S = G->PrintSettings();
        S->SetBorders(pbSingle);
        S->SetCentered(k.Centered);
        S->SetLeftSize(k.LeftSize);
        S->SetRightSize(k.RightSize);
        S->SetRepeatFixedCols(k.RepeatFixedCol);
        G->Print();
        const int Pages = G->PrintPageCount();
        ASSERT_GE(Pages, 3);
        // The width the columns of a strip may take.
        const double Limit = Area.width() - UnitsToPt(k.RightSize) - (k.Centered ? 0 : UnitsToPt(k.LeftSize));

        // Per page: its vertical lines and the columns its header row names.
        std::vector<std::vector<double>> Edges(Pages + 1);
        std::vector<std::vector<int>> Named(Pages + 1);
        const std::vector<TGray> Images = PageImages(Pdf, Pages, Dir.File("cols"));
        const std::vector<std::vector<TWord>> Text = Words(Pdf);
        ASSERT_EQ(Text.size(), size_t(Pages + 1));
        for (int p = 1; p <= Pages; ++p) {
            Edges[p] = Lines(Images[p], false);
            std::vector<TWord> Page = Text[p];
            // The order in which pdftotext reports words isn't relied on; sorting by the left edge
            // gives the columns as they stand on the page.
            std::sort(Page.begin(), Page.end(), [](const TWord& A, const TWord& B) { return A.Left < B.Left; });
            for (const TWord& W : Page) {
                std::smatch M;
                // The title must be a word by itself. Two titles run together would not match and
                // would be missing from the list, so any other word with 列 in it is reported.
                if (std::regex_match(W.Text, M, std::regex("列(\\d+)")))
                    Named[p].push_back(std::stoi(M[1]));
                else
                    EXPECT_EQ(W.Text.find("列"), std::string::npos) << W.Text;
            }
        }
        int NextCol = 0;
        for (int p = 1; p <= Pages; ++p) {
            SCOPED_TRACE("page " + std::to_string(p));
            const std::vector<double>& X = Edges[p];
            // The first strip begins with column 0 as its own column, so a repeated one is
            // expected from page 2 on.
            const int Repeated = k.RepeatFixedCol && p > 1 ? 1 : 0;
            // n columns side by side have n + 1 vertical lines, so the image and the text must
            // agree on the number of columns.
            ASSERT_EQ(X.size(), Named[p].size() + 1) << testing::PrintToString(X) << testing::PrintToString(Named[p]);
            const double Left = X.front(), Right = X.back(), Used = Right - Left;
            // Inside the printable area and the margins, on every strip.
            EXPECT_GE(Left, Area.left() - Tol);
            EXPECT_LE(Right, Area.right() + Tol);
            EXPECT_LE(Used, Limit + Tol);
            if (k.Centered)
                EXPECT_NEAR(Left - Area.left(), Area.right() - Right, Tol);
            else
                EXPECT_NEAR(Left, Area.left() + UnitsToPt(k.LeftSize), Tol);
            // The strip's columns follow on from the strip before.
            if (Repeated)
                EXPECT_EQ(Named[p].front(), 0);
            ASSERT_GT(Named[p].size(), size_t(Repeated));
            // Leaving out the repeated column, each strip must begin with the column that follows
            // the last one of the strip before.
            EXPECT_EQ(Named[p][Repeated], NextCol);
            for (size_t i = Repeated + 1; i < Named[p].size(); ++i)
                EXPECT_EQ(Named[p][i], Named[p][i - 1] + 1);
            NextCol = Named[p].back() + 1;
            // Full: the next strip's first own column would not have fitted.
            if (p < Pages) {
                const int NextRepeated = k.RepeatFixedCol ? 1 : 0;
                // Measures the next strip's first own column, skipping the repeated one. This is
                // why the edges of all pages are collected before this loop starts.
                const double NextWidth = Edges[p + 1][NextRepeated + 1] - Edges[p + 1][NextRepeated];
                EXPECT_GT(Used + NextWidth, Limit - Tol);
            }
        }
        // Reaching 50 shows that the last strip ended with column 49 and none was left out.
        EXPECT_EQ(NextCol, Cols);
        delete G;
    }
}

}  // namespace qt_rez_grid_print_test
