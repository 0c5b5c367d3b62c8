// Row, column, sheet, merge and copy operations decoded from the front of the
// input, applied to the workbook in the rest of it (or to a new one when the
// rest does not open), then read, saved and opened again.
#include "FuzzWorkbook.h"

namespace {

// The flag picks between the whole sheet of 65536 rows by 256 columns and a small corner, where
// steps are far likelier to hit cells that earlier steps touched.
Integer Row(TFuzzInput& In) { return In.Flag() ? In.Range(1, 65536) : In.Range(1, 24); }
Integer Col(TFuzzInput& In) { return In.Flag() ? In.Range(1, 256) : In.Range(1, 12); }
Integer Count(TFuzzInput& In) { return In.Flag() ? In.Range(0, 300) : In.Range(1, 4); }

Variant Value(TFuzzInput& In)
{
    switch (In.Byte() % 5) {
    case 0: return Variant();
    // The word is taken as signed before the division: 0xFFFF is -1 and gives -0.125, and the
    // range is -4096 to 4095.875 in steps of an eighth.
    case 1: return Variant(static_cast<double>(static_cast<std::int16_t>(In.Word())) / 8);
    case 2: return Variant(In.Flag());
    case 3: return Variant(In.Take(In.Byte() % 40));
    default: return Variant(std::string("=A1"));
    }
}

void Apply(TXLSFile& Book, TFuzzInput& In)
{
    const int op = In.Byte() % 19;
    switch (op) {
    case 0: Book.SetCellValue(Row(In), Col(In), Value(In)); break;
    case 1: {
        // last is drawn as an offset from first, so the range is never reversed and holds one to
        // four rows.
        const Integer first = Row(In), last = first + In.Range(0, 3);
        Book.InsertAndCopyRows(first, last, Row(In), Count(In), In.Flag());
        break;
    }
    case 2: Book.DeleteRows(Row(In), Count(In)); break;
    case 3: {
        const Integer first = Col(In), last = first + In.Range(0, 3);
        Book.InsertAndCopyCols(first, last, Col(In), Count(In), In.Flag());
        break;
    }
    case 4: Book.DeleteCols(Col(In), Count(In)); break;
    // The bounds follow the sheet count at this moment, which earlier steps may have changed; they
    // reach below the first sheet and one past the last.
    case 5: Book.InsertAndCopySheets(In.Range(-1, Book.SheetCount()), In.Range(1, Book.SheetCount() + 1), In.Range(1, 3)); break;
    case 6: Book.DeleteSheet(In.Range(1, 2)); break;
    case 7: Book.SetActiveSheet(In.Range(1, Book.SheetCount())); break;
    case 8: {
        const Integer r = Row(In), c = Col(In);
        Book.MergeCells(r, c, r + In.Range(0, 4), c + In.Range(0, 4));
        break;
    }
    case 9: Book.UnMergeCells(Row(In), Col(In), Row(In), Col(In)); break;
    case 10: Book.ClearSheet(); break;
    case 11: Book.SetRowHidden(Row(In), In.Flag()); break;
    case 12: Book.SetColumnWidth(Col(In), In.Range(0, 65535)); break;
    case 13: Book.SetRowHeight(Row(In), In.Range(0, 8191)); break;
    case 14:
        if (In.Flag()) In.Flag() ? Book.InsertHPageBreak(Row(In)) : Book.DeleteHPageBreak(Row(In));
        else In.Flag() ? Book.InsertVPageBreak(Col(In)) : Book.DeleteVPageBreak(Col(In));
        break;
    case 15: Book.FreezePanes(In.Range(0, 30), In.Range(0, 12)); break;
    case 16: Book.SetRowOutlineLevel(Row(In), Row(In), In.Range(0, 8)); break;
    case 17: Book.DeleteMarkedRows(In.Take(In.Byte() % 4)); break;
    default: Book.SetCellFormat(Row(In), Col(In), In.Range(0, Book.FormatListCount())); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const int ops = in.Byte() % 24;
    // Eight bytes are set aside for each step and the workbook starts right behind them: ops = 3
    // takes 24 bytes. Changing the factor shifts the workbook in existing inputs.
    std::string program = in.Take(static_cast<std::size_t>(ops) * 8);
    const std::string file = in.Rest();
    Refused([&] {
        TXLSFile book(nullptr, true);
        // The inner guard turns a refused open into a fallback, a two-sheet book with a number, a
        // text and a merged range, so that the steps still have something to work on.
        if (Refused([&] { OpenBytes(book, file.data(), file.size()); })) {
            book.Connect();
            book.NewFile(2);
            book.SetCellValue(2, 2, Variant(1.5));
            book.SetCellValue(3, 2, Variant(std::string("text")));
            book.MergeCells(4, 1, 5, 3);
        }
        // Steps use differing numbers of bytes, so the program can run out before ops is reached;
        // Left() ends the loop then.
        TFuzzInput steps(reinterpret_cast<const std::uint8_t*>(program.data()), program.size());
        // A refused step is an answer too: the next one goes on from there.
        for (int i = 0; i < ops && steps.Left(); i++) Refused([&] { Apply(book, steps); });
        ReadEverything(book);
        SaveAndReopen(book);
    });
    return 0;
}
