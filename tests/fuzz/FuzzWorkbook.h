// The workbook targets' common steps: open from memory, read every cell of
// every sheet as the table's import does, save to memory and open that again.
#pragma once

#include <string>
#include <vector>

#include "CompoundFile.h"
#include "FuzzSupport.h"
#include "UWbNumberFormat.h"
#include "XLSAdapter.h"

// Reads what a caller can read: names, sizes, merges, and every stored cell
// with its value, runs, formula, format and shown text.
inline void ReadEverything(TXLSFile& Book)
{
    const Integer sheets = Book.SheetCount();
    for (Integer s = 1; s <= sheets; s++) {
        Book.SetActiveSheet(s);
        (void)Book.GetActiveSheetName();
        (void)Book.GetActiveSheetVisible();
        if (!Book.IsWorksheet(s)) continue;
        (void)Book.GetPageHeader();
        (void)Book.GetPageFooter();
        Integer frozenRow = 0, frozenCol = 0;
        Book.GetFrozenPanes(frozenRow, frozenCol);
        for (Integer m = 0; m < Book.CellMergedListCount(); m++) (void)Book.GetCellMergedList(m);
        const Integer maxCol = Book.MaxCol();
        for (Integer c = 1; c <= std::min<Integer>(maxCol, 256); c++) {
            (void)Book.GetColumnWidth(c);
            (void)Book.GetColumnFormat(c);
            (void)Book.GetColOutlineLevel(c);
        }
        const Integer maxRow = Book.MaxRow();
        for (Integer r = 1; r <= maxRow; r++) {
            (void)Book.GetRowHeight(r);
            (void)Book.GetRowHidden(r);
            (void)Book.IsEmptyRow(r);
            const Integer count = Book.ColIndexCount(r);
            for (Integer i = 1; i <= count; i++) {
                const Integer c = Book.ColByIndex(r, i);
                TXlsCellValue value;
                std::vector<TRTFRun> runs;
                Book.GetCellValueX2(r, c, value, runs);
                (void)Book.GetCellFormula(r, c);
                (void)Book.GetCellMergedBounds(r, c);
                const Integer xf = Book.GetCellFormat(r, c);
                if (xf >= 0 && xf < Book.FormatListCount()) {
                    const TWbFormat format = Book.GetFormatList(xf);
                    TColor color = 0;
                    (void)XlsFormatValue1904(value.Value, format.Format, Book.GetOptions1904Dates(), color);
                }
            }
        }
    }
}

// A book that opened has a sheet: one without could only fail at its save.
inline void CheckOpened(TXLSFile& Book)
{
    if (Book.SheetCount() < 1) Finding("the workbook opened without a sheet");
}

inline std::string SaveToBytes(TXLSFile& Book)
{
    TMemoryStream out;
    try {
        Book.Save(false, "", nullptr, nullptr, &out);
    } catch (const ECompoundFileError& E) {
        // The names written back are the names the reader took.
        if (E.ErrorCode() == STG_E_INVALIDNAME) Finding(std::string("a kept element's name is refused: ") + E.what());
        throw;
    }
    return std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
}

inline void OpenBytes(TXLSFile& Book, const void* Data, std::size_t Size)
{
    TMemoryStream in;
    FillStream(in, Data, Size);
    Book.Connect();
    Book.LoadFromStream(in);
    CheckOpened(Book);
}

// What we saved must open and read again: a refusal here is a finding.
inline void SaveAndReopen(TXLSFile& Book)
{
    const std::string saved = SaveToBytes(Book);
    try {
        TXLSFile again(nullptr, true);
        OpenBytes(again, saved.data(), saved.size());
        ReadEverything(again);
    } catch (const Exception& E) {
        Finding(std::string("the saved workbook does not open again: ") + E.what());
    }
}
