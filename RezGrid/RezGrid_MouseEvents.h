// Events of the table's mouse handling.
#pragma once

#include <functional>
#include <string>

#include "Grids.h"

// Declares the callable types through which the table reports mouse actions and asks about them,
// from cell clicks and links to sorting, sizing and drags. A handler answers through the non-const
// reference parameters: the table sets a default, calls the handler and reads the value back.
// Calling an empty std::function throws, so a call needs a test first. The order of row and column
// differs between the types, and as both are int the compiler does not notice a swap:
// TCanClickCellEvent takes the row first, TButtonClickEvent the column.
class TPopupMenu;

using TCanClickCellEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& Allow)>;
using TAnchorClickEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, const std::string& Anchor, bool& AutoHandle)>;
using TAnchorEvent = std::function<void(TObject* Sender, int ARow, int ACol, const std::string& Anchor)>;
using TControlClickEvent = std::function<void(TObject* Sender, int ARow, int ACol, const std::string& CtrlID,
                                              const std::string& CtrlType, const std::string& CtrlVal)>;
using TNodeAllowEvent = std::function<void(TObject* Sender, int ARow, int ARowReal, bool& Allow)>;
using TNodeEvent = std::function<void(TObject* Sender, int ARow, int ARowReal)>;
using TFixedDropDownEvent = std::function<void(TObject* Sender, int ACol, int ARow, TPopupMenu*& AMenu,
                                               bool& KeepFixedCellHighlighted)>;
using TButtonClickEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;
using TRadioClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, int AIdx)>;
using TCanSortEvent = std::function<void(TObject* Sender, int ACol, bool& DoSort)>;
using TClickSortEvent = std::function<void(TObject* Sender, int ACol)>;
using TSelectionResizeEvent =
    std::function<void(TObject* Sender, const TGridRect& Source, const TGridRect& Selection)>;
// A column or row may be (is being) moved.
using TMoveAllowEvent = std::function<void(TObject* Sender, int AIndex, bool& Allow)>;
using TSizingEvent = std::function<void(TObject* Sender, int AIndex, int ASize)>;
using TOleDragEvent = std::function<void(TObject* Sender, int ARow, int ACol, std::string& Data, bool& Allow)>;
using TOleDragStartEvent = std::function<void(TObject* Sender, int ARow, int ACol)>;
using TOleDragStopEvent = std::function<void(TObject* Sender, int OLEEffect)>;

// Result of a drag that the user cancelled.
constexpr int DragCancelled = 0x40101;
