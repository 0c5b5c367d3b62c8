// Rewrites the references of a stored token array in place when rows, columns
// or sheets move, or when a shared formula is expanded into one cell.
#pragma once

#include <span>

#include "XlsMessages.h"

// A token the walk cannot rewrite; Token is its id.
class ETokenException : public EExcelException {
public:
    explicit ETokenException(Integer aToken);
    Integer Token;
};

// Shifts the references of the tokens in Data[Start, End) for rows inserted at
// InsRowPos (InsRowCount < 0 deletes) and columns at InsColPos, then moves them
// by the copy offsets. Refused tokens raise ETokenException; the data is then
// left exactly as it was.
void ArrangeInsertRowsAndCols(std::span<Byte> Data, Integer Start, Integer End, Integer InsRowPos,
                              Integer InsRowCount, Integer CopyRowOffset, Integer InsColPos,
                              Integer InsColCount, Integer CopyColOffset, const TSheetInfo& SheetInfo,
                              bool RelativeOnly);

// The same for a defined name's tokens, whose relative parts are offsets from
// the cell that uses the name: those stay, the absolute parts move.
void ArrangeNameRowsAndCols(std::span<Byte> Data, Integer Start, Integer End, Integer InsRowPos,
                            Integer InsRowCount, Integer InsColPos, Integer InsColCount, const TSheetInfo& SheetInfo);

// The same for the formulas of a conditional-format rule, whose RefN and
// AreaN tokens are offsets from the cell (BaseRow, BaseCol); after the change
// that cell is (NewBaseRow, NewBaseCol), and the offsets are rewritten so that
// they still reach the cells they reached, which may have moved themselves.
void ArrangeRelativeTokens(std::span<Byte> Data, Integer Start, Integer End, Integer InsRowPos, Integer InsRowCount,
                           Integer InsColPos, Integer InsColCount, const TSheetInfo& SheetInfo, Integer BaseRow,
                           Integer BaseCol, Integer NewBaseRow, Integer NewBaseCol);

// After a sheet copy: references of the copied sheet to itself point at the copy.
void ArrangeInsertSheets(std::span<Byte> Data, Integer Start, Integer End, const TSheetInfo& SheetInfo);

// Rebases the relative references of a shared formula to the cell (Row, Col):
// RefN and AreaN become Ref and Area.
void ArrangeSharedFormulas(std::span<Byte> Data, Integer Start, Integer End, Integer Row, Integer Col);
