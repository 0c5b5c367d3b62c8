// The abstract face of one open workbook. Readers and writers above the engine
// (delimited text, picture placement, the table's import and export) work on a
// TExcelFile and never on the records beneath it.
//
// Sheets, rows and columns are numbered from 1 (rows 1..65536, columns 1..256);
// cell operations act on the active sheet. The operations are declared in
// their interface order as the units that use them arrive.
#pragma once

#include <string>

#include "Graphics.h"
#include "SysUtils.h"
#include "UWbMessages.h"
#include "Uwbformats.h"
#include "Variants.h"

class TExcelFile : public TObject {
public:
    // ---- cell values
    virtual Variant GetCellValue(Integer Row, Integer Col) const = 0;
    virtual void SetCellValue(Integer Row, Integer Col, const Variant& Value) = 0;

    // ---- row and column sizes
    // Width in 1/256 of a character; 0 for a hidden column.
    virtual Integer GetColumnWidthHiddenIsZero(Integer Col) const = 0;
    virtual Integer GetRowHeight(Integer Row) const = 0;  // twips
    virtual Integer GetDefaultRowHeight() const = 0;      // twips

    // ---- formats and palette
    virtual Integer GetCellFormat(Integer Row, Integer Col) const = 0;  // XF index from 0
    virtual TColor GetColorPalette(Integer Index) const = 0;            // entries 1..56
    virtual TWbFormat GetFormatList(Integer Index) const = 0;

    // ---- workbook options
    virtual bool GetOptions1904Dates() const = 0;

    // ---- cell data
    // Typed entry: numbers, Booleans, dates and times (with the given formats,
    // or the locale's when empty) become such values; anything else text.
    virtual void SetCellString(Integer Row, Integer Col, const std::string& Text,
                               const std::string& DateFormat, const std::string& TimeFormat) = 0;
    virtual Integer MaxRow() const = 0;
    virtual Integer MaxCol() const = 0;

    // ---- row scanning
    virtual bool IsEmptyRow(Integer Row) const = 0;
};
