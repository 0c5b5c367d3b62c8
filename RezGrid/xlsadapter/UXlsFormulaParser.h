// Formula text from BIFF8 tokens: a stack machine over the tokens in reverse
// Polish order.
#pragma once

#include <span>

#include "XlsFormulaMessages.h"

class TCellList;

// "=" and the formula whose tokens start at Offset of Data; the 16-bit count
// of token bytes lies at Offset - 2 and the extra data (array constants,
// MemArea lists) follows the counted bytes. CellList (borrowed, may be null
// when the tokens name no sheet, name or anchor) gives sheet prefixes, names
// and the formulas of array and table anchors. Tokens that are unknown, run
// past their bytes or leave the stack unbalanced raise; nothing is read out
// of range.
WideString RPNToString(std::span<const Byte> Data, Integer Offset, const TCellList* CellList);

// Cell text of a row and a column field as stored: "$" for an absolute part
// (bit 14 of the column field clear for the column, bit 15 for the row).
WideString CellRefText(Word Row, Word ColField);
