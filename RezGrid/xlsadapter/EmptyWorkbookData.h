// The parts of a new workbook that the engine does not make itself.
#pragma once

#include <span>

#include "SysUtils.h"

// Workbook-globals records from BOF to EOF, with one sheet entry "Sheet1"
// whose offset points right behind them.
std::span<const Byte> EmptyWorkbookGlobals();
// The summary and document summary property-set streams.
std::span<const Byte> EmptyWorkbookSummaryInformation();
std::span<const Byte> EmptyWorkbookDocumentSummaryInformation();
