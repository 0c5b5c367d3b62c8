// The PDF printer: documents appear only at EndDoc, aborts leave nothing, and
// poppler reads back pages, size and text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Dialogs.h"
#include "QtPrinter.h"
#include "QtTestUtil.h"
#include "SysUtils.h"
#include "support/PeerTools.h"

namespace qt_printer_test {

namespace {

// The host first: it owns the application object the printer needs.
using QtPrinter = QtHostTest;

// "Pages:   2" -> "2": one field of pdfinfo's answer.
std::string InfoField(const std::string& Info, const std::string& Name)
{
    // The colon is part of the search, so "Pages" can't match the "Page size" line. A field that
    // is absent gives "", which fails the caller's comparison instead of throwing.
    size_t at = Info.find(Name + ":");
    if (at == std::string::npos)
        return "";
    size_t start = Info.find_first_not_of(' ', at + Name.size() + 1);
    // On a last line without a newline, find gives npos and substr clamps the huge length to the
    // end of the text.
    return Info.substr(start, Info.find('\n', start) - start);
}

// Args goes into the command line as it stands, so callers quote paths themselves. A non-zero exit
// is recorded with the tool's output, yet the text is still returned and the test goes on.
std::string Poppler(const std::string& Tool, const std::string& Args)
{
    int code = 0;
    std::string out = peer::Run(Tool + " " + Args, code);
    EXPECT_EQ(code, 0) << out;
    return out;
}

TEST_F(QtPrinter, WritesPagesAndTextAtEndDocOnly)
{
    peer::TempDir dir;
    std::string pdf = dir.File("out.pdf");
    TQtPrinter printer;
    printer.SetFileName(pdf);
    printer.SetTitle("ジョブ");
    printer.SetOrientation(poLandscape);
    printer.BeginDoc();
    EXPECT_GT(printer.LogPixelsX(), 300);
    EXPECT_GT(printer.PageWidth(), printer.PageHeight());
    printer.Canvas()->TextOut(100, 100, "first page 換気");
    printer.NewPage();
    printer.Canvas()->TextOut(100, 100, "second page");
    // Two pages are drawn by now, but the target name must stay free until EndDoc.
    EXPECT_FALSE(std::filesystem::exists(pdf));
    printer.EndDoc();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // A default-constructed iterator is the end, so this counts directory entries: the PDF alone,
    // with no temporary file left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    std::string info = Poppler("pdfinfo", peer::Quote(pdf));
    EXPECT_EQ(InfoField(info, "Pages"), "2");
    // Upright A4 is 595 x 842 points; landscape swaps the two.
    EXPECT_EQ(InfoField(info, "Page size"), "842 x 595 pts (A4)");   // landscape
    EXPECT_EQ(InfoField(info, "Title"), "ジョブ");
    // -f and -l limit the output to one page, which proves each text is on its own page; the final
    // "-" sends it to stdout.
    EXPECT_NE(Poppler("pdftotext", "-f 1 -l 1 " + peer::Quote(pdf) + " -").find("first page 換気"), std::string::npos);
    EXPECT_NE(Poppler("pdftotext", "-f 2 -l 2 " + peer::Quote(pdf) + " -").find("second page"), std::string::npos);
}

TEST_F(QtPrinter, AbortKeepsThePreviousFileAndAllowsANewDocument)
{
    peer::TempDir dir;
    std::string pdf = dir.File("out.pdf");
    { std::ofstream(pdf) << "old"; }
    TQtPrinter printer;
    printer.SetFileName(pdf);
    printer.BeginDoc();
    printer.Canvas()->TextOut(0, 0, "discarded");
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(printer.Printing());
    std::ifstream in(pdf);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "old");
    // Still one entry: the aborted job left no partial file next to the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // The file name isn't set again; the printer keeps it across the abort.
    printer.BeginDoc();
    printer.Canvas()->TextOut(0, 0, "again");
    printer.EndDoc();
    EXPECT_NE(Poppler("pdftotext", peer::Quote(pdf) + " -").find("again"), std::string::npos);
}

TEST_F(QtPrinter, UnwritableFolderAndNoChoiceAreErrors)
{
    TQtPrinter printer;
    printer.SetFileName("/nonexistent-folder/out.pdf");
    try {
        // The bad path must be reported here, before anything is drawn, and the message must name
        // the file.
        printer.BeginDoc();
        FAIL() << "no error";
    } catch (const EPrinter& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/out.pdf"), std::string::npos);
    }
    EXPECT_FALSE(printer.Printing());

    TQtPrinter chooser;
    // An empty answer means no choice was made, which ends in EAbort, not EPrinter.
    chooser.Chooser = [] { return std::string(); };   // Save-As dialog cancelled
    EXPECT_THROW(chooser.BeginDoc(), EAbort);
}

TEST(MapMode, LometricIsTenthsOfMillimetresUpward)
{
    // At 600 pixels per inch, 254 tenths of a millimetre are 25.4 mm, one inch, so 600 pixels.
    // Logical y grows upward and device y downward, hence -254 becomes +600.
    TMapMode m{MM_LOMETRIC, 600};
    EXPECT_EQ(m.LPtoDP(TPoint(254, -254)), TPoint(600, 600));
    EXPECT_EQ(m.DPtoLP(TPoint(600, 600)), TPoint(254, -254));
    // MM_TEXT maps one to one, whatever the resolution.
    TMapMode text{MM_TEXT, 600};
    EXPECT_EQ(text.LPtoDP(TPoint(5, 7)), TPoint(5, 7));
}

}

namespace {

using QtHostPrinter = QtHostTest;

TEST_F(QtHostPrinter, APersonNamesTheDocumentInASaveAsDialog)
{
    peer::TempDir dir;
    TScriptedFileDialogs dialogs;
    TFileDialogService* previous = SetFileDialogService(&dialogs);
    auto* printer = dynamic_cast<TQtPrinter*>(Printer());
    ASSERT_NE(printer, nullptr);
    // With no name set, BeginDoc has to ask the dialog service.
    printer->SetFileName("");
    printer->SetTitle("見積");
    dialogs.Script(dir.File("chosen.pdf"));
    dialogs.Script(dir.File("second.pdf"));   // every job asks again
    for (int i = 0; i < 2; ++i) {
        printer->BeginDoc();
        printer->EndDoc();
    }
    // Aborted and begun again: the same document, asked for once.
    dialogs.Script(dir.File("third.pdf"));
    printer->BeginDoc();
    printer->Abort();
    printer->BeginDoc();
    printer->EndDoc();
    // Four BeginDoc calls but three requests: one for each loop job, and one shared by the aborted
    // job and its repeat.
    EXPECT_EQ(dialogs.Requests.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(dir.File("third.pdf")));
    // The service was set by the address of a local, so the previous one goes back while that
    // local still exists.
    SetFileDialogService(previous);
    EXPECT_TRUE(std::filesystem::exists(dir.File("chosen.pdf")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("second.pdf")));
    ASSERT_EQ(dialogs.Requests.size(), 3u);
    EXPECT_EQ(dialogs.Requests[0].Kind, fdSave);
    // The suggested name is the job's title with .pdf added.
    EXPECT_EQ(dialogs.Requests[0].FileName, "見積.pdf");
}

}

}  // namespace qt_printer_test
