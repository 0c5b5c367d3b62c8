// Turns a cell value and a spreadsheet number format ("#,##0.00", "[Red]0;-0",
// "yyyy/mm/dd h:mm") into the text a spreadsheet shows, the colour the format
// asks for, and whether it shows a date, a time or both. Formats it cannot read
// give the value's plain text.
#pragma once

#include <string>

#include "Graphics.h"
#include "SysUtils.h"
#include "Variants.h"

// The full formatter. Color keeps its value unless the chosen section names a
// colour. HasDate / HasTime tell what the format showed.
std::string XlsFormatValue1904(const Variant& Value, const std::string& Format, bool Dates1904,
                               TColor& Color, bool& HasDate, bool& HasTime);
std::string XlsFormatValue1904(const Variant& Value, const std::string& Format, bool Dates1904,
                               TColor& Color);
// In the 1900 date system.
std::string XlsFormatValue(const Variant& Value, const std::string& Format, TColor& Color);

// Whether the format shows a date or a time, found by formatting the number 10.
bool HasXlsDateTime(const std::string& Format, bool& HasDate, bool& HasTime);
