// The workbook file's count of edits, by which a workbook written once is
// written again only when it changed: every kind of change that reaches the
// written bytes counts; reads, moving the current sheet and saves do not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "XLSAdapter.h"
#include "XlsFormulaEval.h"
#include "TestBooks.h"

namespace xls_file_edits_test {

namespace {

// Saves the workbook into a memory stream instead of a named file and returns the bytes as a
// string, copied before the stream goes out of scope, so two states of a book can be compared byte
// for byte.
std::string Written(TXLSFile& File)
{
    TMemoryStream out;
    File.Save(true, "", nullptr, nullptr, &out);
    return std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
}

// Starts from a copy of the book's format 15 and replaces its whole set of font styles with the
// one given. The book itself is untouched until the caller hands the result to AddFormat or
// SetFormatList.
TWbFormat Styled(TXLSFile& F, TWbFontStyle Style)
{
    TWbFormat format = F.GetFormatList(15);
    format.Font.Style = TWbFontStyles{Style};
    return format;
}

// Three sheets; the first holds a bit of everything a change can reach.
std::unique_ptr<TXLSFile> Book()
{
    // Most cases in the table below aim at a cell, index or row set up here, so moving an item in
    // this function can turn a case into one that changes nothing.
    auto f = NewBook(3);
    f->SetCellValue(1, 1, "ウェンドラ簡易設計見積システム 山田様邸 見積シート");
    f->SetCellValue(2, 1, 42);
    f->SetCellFormula(2, 2, "=A2*2");
    // This puts the bold variant of format 15 into the book, which is what lets the case "a format
    // that is there" add the same format again and find it present.
    f->SetCellFormat(2, 2, f->AddFormat(Styled(*f, flsBold)));
    // The mark that DeleteMarkedRows and MakePageBreaks are told to look for; without it those two
    // cases would have no row to act on.
    f->SetCellValue(7, 1, "×");
    // The unmerge case passes the same four bounds.
    f->MergeCells(1, 3, 1, 4);
    TXlsNamedRange name;
    name.Name = "Total";
    name.RangeFormula = "=Sheet1!$A$2";
    // Becomes name number 1, the index used by SetRangeR2 and GetRangeR1 below.
    f->AddRange(name);
    THyperLink link;
    link.Target = "http://example.com/";
    // Becomes link number 1; links are counted from 1, while pictures and a row's comments are
    // counted from 0.
    f->AddHyperLink(TXlsCellRange{2, 3, 2, 3}, link);
    f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(10, 2, 12, 4), at_MoveAndResize);
    // The only comment in row 5, so the table reaches it both by its cell (5, 5) and as index 0 of
    // that row.
    f->SetCellComment(5, 5, "note", PictureBox(5, 7, 8, 9));
    // Rows 20 and column 5 are the breaks that the two "gone" cases delete; the cases that add
    // breaks use 30 and 8 so that they do not meet these.
    f->InsertHPageBreak(20);
    f->InsertVPageBreak(5);
    return f;
}

// Gives the saved bytes of a small one-sheet book. The same bytes serve as cells to paste and as a
// whole workbook to load.
std::string OtherBook()
{
    auto other = NewBook(1);
    other->SetCellValue(1, 1, "pasted");
    other->SetCellValue(2, 2, 7.5);
    return Written(*other);
}


}  // namespace

// Each case gets its own book, which is saved, changed by one action and saved again. The two
// saves show whether the written bytes differ, and the count of edits must agree with that.
TEST(XLSFileEdits, EveryChangeThatReachesTheFileCountsAndNothingElseDoes)
{
    // What labels a failure, Do acts on a fresh book, and Changes says whether both the bytes and
    // the count are expected to move.
    struct Case {
        const char* What;
        std::function<void(TXLSFile&)> Do;
        bool Changes;
    };
    const std::string other = OtherBook();
    // Makes a new stream on every call, since reading moves a stream's position. The rewind is
    // needed because writing leaves the position at the end. In a call such as
    // LoadFromStream(*stream()) the temporary pointer keeps the stream alive until the call
    // returns.
    auto stream = [&] {
        auto s = std::make_shared<TMemoryStream>();
        s->WriteBuffer(other.data(), static_cast<Int64>(other.size()));
        s->SetPosition(0);
        return s;
    };
    const Case cases[] = {
        // cells
        {"a value", [](TXLSFile& f) { f.SetCellValue(3, 3, "x"); }, true},
        {"a value and format", [](TXLSFile& f) { f.SetCellValueX(3, 3, TXlsCellValue{1.5, 0}); }, true},
        {"a formula", [](TXLSFile& f) { f.SetCellFormula(3, 1, "=A2+1"); }, true},
        {"a formula with its result", [](TXLSFile& f) { f.SetCellFormulaX(3, 2, "=A2*3", 126); }, true},
        {"a typed date", [](TXLSFile& f) { f.SetCellString(4, 1, "2026/12/15", "yyyy/mm/dd", "hh:mm"); }, true},
        {"a cell's format", [](TXLSFile& f) { f.SetCellFormat(2, 1, f.AddFormat(Styled(f, flsItalic))); }, true},
        {"a cell's format to one there", [](TXLSFile& f) { f.SetCellFormat(2, 1, 0); }, true},
        {"a format added", [](TXLSFile& f) { f.AddFormat(Styled(f, flsItalic)); }, true},
        {"a format replaced", [](TXLSFile& f) { f.SetFormatList(15, Styled(f, flsItalic)); }, true},
        {"a font replaced", [](TXLSFile& f) {
             // Font 0 serves as the pattern and the altered copy goes over font 1, so the list
             // keeps its length and one entry differs.
             TWbFont font = f.GetFontList(0);
             font.Size20 = 400;
             f.SetFontList(1, font);
         }, true},
        {"a font added", [](TXLSFile& f) {
             // The changed name makes this a font the book lacks; the case "a font that is there"
             // covers the opposite, where AddFont must leave the count alone.
             TWbFont font = f.GetFontList(0);
             font.Name = "IPAGothic";
             f.AddFont(font);
         }, true},
        {"a palette colour", [](TXLSFile& f) { f.SetColorPalette(9, 0x123456); }, true},
        {"pasted cells", [&](TXLSFile& f) { f.PasteFromStream(20, 2, *stream()); }, true},
        // rows and columns
        {"a column's width", [](TXLSFile& f) { f.SetColumnWidth(2, 5000); }, true},
        {"a row's height", [](TXLSFile& f) { f.SetRowHeight(3, 600); }, true},
        {"a hidden row", [](TXLSFile& f) { f.SetRowHidden(4, true); }, true},
        {"a hidden column", [](TXLSFile& f) { f.SetColumnHidden(6, true); }, true},
        {"a row's height kept", [](TXLSFile& f) { f.SetAutoRowHeight(2, false); }, true},
        {"a column's format", [](TXLSFile& f) { f.SetColumnFormat(6, f.AddFormat(Styled(f, flsItalic))); }, true},
        {"a row's format", [](TXLSFile& f) { f.SetRowFormat(6, f.AddFormat(Styled(f, flsItalic))); }, true},
        {"a row outline", [](TXLSFile& f) { f.SetRowOutlineLevel(2, 3, 1); }, true},
        {"a column outline", [](TXLSFile& f) { f.SetColOutlineLevel(2, 3, 1); }, true},
        {"a row fitted", [](TXLSFile& f) { f.AutofitRow(2, 2, true, false, 3); }, true},
        {"every row fitted", [](TXLSFile& f) { f.AutofitRowsOnWorkbook(true, false, 3); }, true},
        {"cells merged", [](TXLSFile& f) { f.MergeCells(8, 1, 8, 3); }, true},
        {"cells unmerged", [](TXLSFile& f) { f.UnMergeCells(1, 3, 1, 4); }, true},
        {"rows inserted", [](TXLSFile& f) { f.InsertAndCopyRows(1, 1, 3, 1, false); }, true},
        {"columns inserted", [](TXLSFile& f) { f.InsertAndCopyCols(1, 1, 3, 1, false); }, true},
        {"rows deleted", [](TXLSFile& f) { f.DeleteRows(3, 2); }, true},
        {"columns deleted", [](TXLSFile& f) { f.DeleteCols(6, 1); }, true},
        {"marked rows deleted", [](TXLSFile& f) { f.DeleteMarkedRows("×"); }, true},
        {"page breaks at marks", [](TXLSFile& f) { f.MakePageBreaks("×"); }, true},
        {"a sheet cleared", [](TXLSFile& f) { f.ClearSheet(); }, true},
        // sheets
        {"a sheet's name", [](TXLSFile& f) { f.SetActiveSheetName("明細"); }, true},
        {"a sheet's code name", [](TXLSFile& f) { f.SetActiveSheetCodeName("Quote"); }, true},
        {"a hidden sheet", [](TXLSFile& f) {
             // Moving to sheet 2 does not count by itself, as "another current sheet" shows, so
             // the edit measured here is the change of visibility.
             f.SetActiveSheet(2);
             f.SetActiveSheetVisible(sv_Hidden);
         }, true},
        {"the selected sheet", [](TXLSFile& f) { f.SelectSheet(2); }, true},
        {"a sheet added", [](TXLSFile& f) { f.InsertAndCopySheets(-1, 2, 1); }, true},
        {"a sheet copied", [](TXLSFile& f) { f.InsertAndCopySheets(1, 2, 1); }, true},
        {"a sheet deleted", [](TXLSFile& f) {
             // As with the hidden sheet, the move to sheet 3 adds nothing to the count; the
             // deletion does.
             f.SetActiveSheet(3);
             f.DeleteSheet(1);
         }, true},
        // page setup and view
        {"a page break", [](TXLSFile& f) { f.InsertHPageBreak(30); }, true},
        {"a column break", [](TXLSFile& f) { f.InsertVPageBreak(8); }, true},
        {"a page break gone", [](TXLSFile& f) { f.DeleteHPageBreak(20); }, true},
        {"a column break gone", [](TXLSFile& f) { f.DeleteVPageBreak(5); }, true},
        {"the header", [](TXLSFile& f) { f.SetPageHeader("&P"); }, true},
        {"the footer", [](TXLSFile& f) { f.SetPageFooter("&N"); }, true},
        {"the margins", [](TXLSFile& f) { f.SetMargins(TXlsMargins{1, 1, 1, 1, 0.5, 0.5}); }, true},
        {"grid lines", [](TXLSFile& f) { f.SetShowGridLines(false); }, true},
        {"the zoom", [](TXLSFile& f) { f.SetSheetZoom(150); }, true},
        {"the paper", [](TXLSFile& f) { f.SetPrintPaperSize(8); }, true},
        {"frozen panes", [](TXLSFile& f) { f.FreezePanes(3, 2); }, true},
        {"a split window", [](TXLSFile& f) { f.SplitWindow(2000, 1000); }, true},
        // workbook options
        {"1904 dates", [](TXLSFile& f) { f.SetOptions1904Dates(true); }, true},
        {"R1C1", [](TXLSFile& f) { f.SetOptionsR1C1(true); }, true},
        {"precision as shown", [](TXLSFile& f) { f.SetOptionsPrecisionAsDisplayed(true); }, true},
        {"no external values", [](TXLSFile& f) { f.SetOptionsSaveExternalLinkValues(false); }, true},
        // names, links, pictures and comments
        {"a name added", [](TXLSFile& f) {
             TXlsNamedRange name;
             name.Name = "Rate";
             name.RangeFormula = "=Sheet1!$B$2";
             f.AddRange(name);
         }, true},
        {"a name's bounds", [](TXLSFile& f) { f.SetRangeR2(1, 5); }, true},
        {"a link added", [](TXLSFile& f) {
             THyperLink link;
             link.Target = "http://example.com/more";
             f.AddHyperLink(TXlsCellRange{4, 6, 4, 6}, link);
         }, true},
        {"a link changed", [](TXLSFile& f) {
             // The link is a local copy, so changing its target reaches the book only through
             // SetHyperLink.
             THyperLink link = f.GetHyperLink(1);
             link.Target = "http://example.org/";
             f.SetHyperLink(1, link);
         }, true},
        {"a link moved", [](TXLSFile& f) { f.SetHyperLinkCellRange(1, TXlsCellRange{3, 9, 3, 9}); }, true},
        {"a link deleted", [](TXLSFile& f) { f.DeleteHyperLink(1); }, true},
        {"a picture added", [](TXLSFile& f) {
             f.AddImage(Graphic("halves.jpg"), xli_Jpeg, PictureBox(14, 2, 16, 4), at_MoveAndResize);
         }, true},
        {"a picture replaced", [](TXLSFile& f) { f.AssignPicture(0, 0, Graphic("halves.jpg"), xli_Jpeg); }, true},
        {"a picture moved", [](TXLSFile& f) {
             // With row 0 the index runs over the whole sheet, so this is the picture set at row
             // 10, now moved to row 30.
             f.AssignPictureProperties(0, 0, PictureBox(30, 2, 32, 4), at_MoveAndResize);
         }, true},
        {"a picture deleted", [](TXLSFile& f) { f.DeleteImage(0); }, true},
        {"a picture cleared", [](TXLSFile& f) { f.ClearImage(0); }, true},
        {"a comment added", [](TXLSFile& f) { f.SetCellComment(9, 9, "more", PictureBox(9, 11, 12, 13)); }, true},
        {"a comment's text", [](TXLSFile& f) { f.AssignComment(5, 0, "changed"); }, true},
        // another workbook in its place
        {"another workbook read", [&](TXLSFile& f) { f.LoadFromStream(*stream()); }, true},
        {"a new workbook", [](TXLSFile& f) { f.NewFile(3); }, true},
        // no change
        {"nothing", [](TXLSFile&) {}, false},
        {"reads", [](TXLSFile& f) {
             // The arguments point at things Book() made, such as the formula in (2, 2), the
             // comment in (5, 5) and the picture at row 10, so the getters have something to find.
             f.GetCellValue(1, 1);
             f.GetCellFormula(2, 2);
             f.GetCellFormat(2, 1);
             f.GetActiveSheetName();
             f.GetFormatList(15);
             f.GetUsedPaletteColors();
             f.GetHyperLink(1);
             f.GetCellComment(5, 5);
             f.GetPicturesCount(10);
             f.GetColumnWidth(1);
             f.GetRangeR1(1);
             f.ColByIndex(2, 2);
             f.MaxCol();
         }, false},
        {"a computed value read", [](TXLSFile& f) { f.Evaluator().CellVariant(0, 1, 1); }, false},
        {"another current sheet", [](TXLSFile& f) {
             // Contrast with "the selected sheet": SelectSheet(2) changes the written bytes, while
             // making sheet 2 current here must not.
             f.SetActiveSheet(2);
             f.BeginSheet();
         }, false},
        {"a format that is there", [](TXLSFile& f) { f.AddFormat(Styled(f, flsBold)); }, false},
        {"a font that is there", [](TXLSFile& f) { f.AddFont(Styled(f, flsBold).Font); }, false},
        {"a format of a new number format", [](TXLSFile& f) {
             // Differs from the bold format already in the book by its number format alone, so a
             // lookup that compared only fonts would wrongly report it as present.
             TWbFormat format = Styled(f, flsBold);
             format.Format = "0.000";
             f.AddFormat(format);
         }, true},
        {"a format of a new font", [](TXLSFile& f) {
             // Here only the font size is new, so adding the format has to bring in a font that
             // the book does not have yet.
             TWbFormat format = f.GetFormatList(15);
             format.Font.Size20 = 500;
             f.AddFormat(format);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh book for each case keeps one action from hiding or causing the effect of the
        // next, so the order of the table does not matter.
        auto f = Book();
        const std::string before = Written(*f);
        // Read after the first save, so the count is measured from a book that has just been
        // written, and nothing done by Book() is mistaken for the case's own edit.
        const std::uint64_t edits = f->Edits();
        c.Do(*f);
        // This second save comes before the count is compared, so in the unchanged cases the
        // equality below also proves that saving is not an edit.
        const std::string after = Written(*f);
        if (c.Changes) {
            // This checks the table itself: a case marked as a change that wrote the same bytes
            // would prove nothing about the count. Comparing inside EXPECT_TRUE also keeps a
            // failure from printing two whole binary files.
            EXPECT_TRUE(after != before) << "the case changes nothing written";
            // Only growth is required, not a step of one, because a case may make several edits;
            // "a cell's format", for instance, adds a format and then assigns it.
            EXPECT_GT(f->Edits(), edits);
        } else {
            // The bytes are checked here too, so an action that does alter the file cannot be
            // listed as harmless just because the count missed it.
            EXPECT_TRUE(after == before) << "written otherwise";
            EXPECT_EQ(f->Edits(), edits);
        }
    }
}

}  // namespace xls_file_edits_test
