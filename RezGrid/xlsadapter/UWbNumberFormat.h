// Turns a cell value and a spreadsheet number format ("#,##0.00", "[Red]0;-0",
// "yyyy/mm/dd h:mm") into the text a spreadsheet shows, the colour the format
// asks for, and whether it shows a date, a time or both. Formats it cannot read
// give the value's plain text.
#pragma once

#include <string>

#include "SysUtils.h"

// Colours are RGB in the class library's order: red in the low byte.
using TXlsFormatColor = Integer;

// The kind of value being shown; dates are numbers that cannot be negative.
struct TXlsFormatInput {
    enum TKind { fiEmpty, fiNumber, fiDate, fiBoolean, fiText };
    TKind Kind = fiEmpty;
    double Num = 0;
    bool BoolValue = false;
    std::string TextValue;

    static TXlsFormatInput OfNumber(double V) { return {fiNumber, V, false, {}}; }
    static TXlsFormatInput OfDate(double V) { return {fiDate, V, false, {}}; }
    static TXlsFormatInput OfBoolean(bool V) { return {fiBoolean, 0, V, {}}; }
    static TXlsFormatInput OfText(std::string V) { return {fiText, 0, false, std::move(V)}; }
};

// The full formatter. Color keeps its value unless the chosen section names a
// colour. HasDate / HasTime tell what the format showed.
std::string XlsFormatInput1904(const TXlsFormatInput& Value, const std::string& Format, bool Dates1904,
                               TXlsFormatColor& Color, bool& HasDate, bool& HasTime);

std::string XlsFormatValue1904(const TXlsFormatInput& Value, const std::string& Format, bool Dates1904,
                               TXlsFormatColor& Color);
std::string XlsFormatValue(const TXlsFormatInput& Value, const std::string& Format, TXlsFormatColor& Color);

// Whether the format shows a date or a time, found by formatting the number 10.
bool HasXlsDateTime(const std::string& Format, bool& HasDate, bool& HasTime);
