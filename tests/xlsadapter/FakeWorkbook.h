// An in-memory sheet behind the workbook interface, for the units that only
// talk to TExcelFile.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "UExcelAdapter.h"

// Keeps a sheet in maps keyed by row and column, which tests fill directly or through the setters,
// and answers the workbook queries from them. A lookup that finds nothing falls back to a default:
// an empty Variant, XF 0, or the default width or height. Values, formats and sizes are
// independent, so setting one leaves the others as they were.
class TFakeWorkbook : public TExcelFile {
public:
    using TCell = std::pair<Integer, Integer>;  // row, col

    std::map<TCell, Variant> Values;
    std::map<TCell, Integer> CellXF;
    std::vector<TWbFormat> Formats{TWbFormat{}};  // XF 0: no number format
    std::set<TCell> Typed;                        // cells written by SetCellString
    std::map<Integer, Integer> ColWidths;          // 1/256 of a character
    std::map<Integer, Integer> RowHeights;         // twips; rows listed here are not empty
    Integer DefaultColWidth = 2560;                // 70 pixels
    Integer DefaultRowHeight = 300;                // 20 pixels
    std::vector<TColor> Palette = std::vector<TColor>(56, 0);
    bool Dates1904 = false;

    // Adds a number format and returns its XF.
    Integer AddNumberFormat(const std::string& Fmt) {
        TWbFormat F;
        F.Format = Fmt;
        Formats.push_back(F);
        // XF 0 is there from the start, so the first format added gets 1.
        return static_cast<Integer>(Formats.size()) - 1;
    }

    Variant GetCellValue(Integer Row, Integer Col) const override {
        const auto It = Values.find({Row, Col});
        return It == Values.end() ? Variant() : It->second;
    }
    void SetCellValue(Integer Row, Integer Col, const Variant& Value) override {
        Values[{Row, Col}] = Value;
        // Typed holds only cells whose latest write was SetCellString, so a plain write takes the
        // mark away.
        Typed.erase({Row, Col});
    }
    Integer GetColumnWidthHiddenIsZero(Integer Col) const override {
        const auto It = ColWidths.find(Col);
        // A test hides a column by storing width 0 for it; only a column without an entry gets the
        // default.
        return It == ColWidths.end() ? DefaultColWidth : It->second;
    }
    Integer GetRowHeight(Integer Row) const override {
        const auto It = RowHeights.find(Row);
        return It == RowHeights.end() ? DefaultRowHeight : It->second;
    }
    Integer GetDefaultRowHeight() const override { return DefaultRowHeight; }
    Integer GetCellFormat(Integer Row, Integer Col) const override {
        const auto It = CellXF.find({Row, Col});
        return It == CellXF.end() ? 0 : It->second;
    }
    // Palette indexes count from 1 to 56; at() throws for others, 0 included.
    TColor GetColorPalette(Integer Index) const override { return Palette.at(Index - 1); }
    TWbFormat GetFormatList(Integer Index) const override { return Formats.at(Index); }
    bool GetOptions1904Dates() const override { return Dates1904; }
    void SetCellString(Integer Row, Integer Col, const std::string& Text, const std::string&,
                       const std::string&) override {
        Values[{Row, Col}] = Variant(Text);
        Typed.insert({Row, Col});
    }
    // The highest row with an entry in Values, even an empty one, or 0 without entries; formats
    // and row heights do not count.
    Integer MaxRow() const override {
        Integer M = 0;
        for (const auto& [Cell, V] : Values) M = std::max(M, Cell.first);
        return M;
    }
    Integer MaxCol() const override {
        Integer M = 0;
        for (const auto& [Cell, V] : Values) M = std::max(M, Cell.second);
        return M;
    }
    // Only RowHeights decides: a row that has cells but no height entry is still reported as
    // empty.
    bool IsEmptyRow(Integer Row) const override { return !RowHeights.count(Row); }

    std::string Text(Integer Row, Integer Col) const { return VarToStr(GetCellValue(Row, Col)); }
};
