// Owner events of the table. The argument orders differ from event to event
// and are part of the contract: (ARow, ACol) for colours, borders, alignment,
// hints, fixed, password and edit permission; (ACol, ARow) for the others.
#pragma once

#include <functional>
#include <string>

#include "BaseGrid.h"
#include "Graphics.h"
#include "Grids.h"
#include "SysSet.h"
#include "SysUtils.h"

// cbTop is 0 and cbBottom is 3, and TCellBorders takes these two as the ends of its range, so a
// new side placed before cbTop or after cbBottom lies outside the set until the alias names the
// new end. The order Top, Left, Right, Bottom differs from TGridBorderPropEvent, whose pens come
// as Left, Top, Right, Bottom; a pen cannot be picked by the enum's number. TGridBorderEvent has a
// single pen for the whole set, and its handler chooses the sides by changing the set through the
// reference.
enum TCellBorder { cbTop, cbLeft, cbRight, cbBottom };
using TCellBorders = Set<TCellBorder, cbTop, cbBottom>;
// Goes by value into TSearchFooterActionEvent, together with the text and a cell position. That
// event has no reference parameter, so a handler can act on the step but cannot hand back a result
// or refuse it. Where an event below does have a non-const reference, such as bool& Allow or
// std::string& Value, what the handler leaves in it is its answer, and a handler that does not
// touch it leaves the caller's starting value standing. Callers therefore have to set such a
// variable before they fire the event.
enum TSearchAction { saFindFirst, saFindPrevious, saFindNext };
// What a writer or reader tells the table before and after its rows; a
// find ends with esExportFail when it found a cell; a copy of part of the
// rows reports them with esExportSelRow.
enum TGridExportState { esExportStart, esExportNewRow, esExportDone, esExportFail, esExportSelRow };
// The numbers do not run parallel to TGridExportState: isImportSelRow is 2 and isImportDone is 3,
// while esExportDone is 2, esExportFail is 3 and esExportSelRow is 4. Casting one enum to the
// other would turn a finished export into a selected-row report, so shared code has to map the
// states by name. There is also no import state that answers to esExportFail.
enum TGridImportState { isImportStart, isImportNewRow, isImportSelRow, isImportDone };
// ssAutomatic is 0, so a zero-initialised style means automatic. The pairs with and without case
// do not share one order: ssAlphaNoCase (4) stands before ssAlphaCase (5), but ssAnsiAlphaCase
// (10) before ssAnsiAlphaNoCase (11), so the partner of a style cannot be reached by a fixed
// offset. TGridFormatEvent passes the style by reference along with a prefix and a suffix. Of the
// compare events, TCustomCompareEvent receives the two texts, while TRawCompareEvent receives a
// column and two rows and leaves reading the cells to its handler; both answer through Res.
enum TSortStyle {
    ssAutomatic, ssAlphabetic, ssNumeric, ssDate, ssAlphaNoCase, ssAlphaCase, ssShortDateEU, ssShortDateUS,
    ssCustom, ssFinancial, ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssRaw, ssHTML, ssImages, ssCheckBox, ssUnicode,
    ssAlphaNumeric, ssAlphaNumericNoCase
};

// ---- Events of the per-cell queries
using TCellSaveLoadEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TSelectionChangedEvent =
    std::function<void(TObject* Sender, int ALeft, int ATop, int ARight, int ABottom)>;
using TAutoInsertRowEvent = std::function<void(TObject* Sender, int ARow)>;
using TAutoDeleteRowEvent = std::function<void(TObject* Sender, int ARow)>;
using TCanEditCellEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& CanEdit)>;
using TSearchFooterActionEvent =
    std::function<void(TObject* Sender, const std::string& Value, int ACol, int ARow, TSearchAction SearchAction)>;
using TGridHintEvent = std::function<void(TObject* Sender, int ARow, int ACol, std::string& hintstr)>;
using TAnchorHintEvent = std::function<void(TObject* Sender, int ARow, int ACol, std::string& Anchor)>;
using TGridWideHintEvent = std::function<void(TObject* Sender, int ARow, int ACol, std::u16string& hintstr)>;
using TGridColorEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TGridDrawState AState, TBrush* ABrush, TFont* AFont)>;
using TGridBorderEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TPen* APen, TCellBorders& Borders)>;
using TGridBorderPropEvent = std::function<void(TObject* Sender, int ARow, int ACol, TPen* LeftPen, TPen* TopPen,
                                                TPen* RightPen, TPen* BottomPen)>;
using TGridAlignEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign)>;
using TGridFormatEvent = std::function<void(TObject* Sender, int ACol, TSortStyle& AStyle, std::string& aPrefix,
                                            std::string& aSuffix)>;
using TCustomCompareEvent =
    std::function<void(TObject* Sender, const std::string& Str1, const std::string& Str2, int& Res)>;
using TRawCompareEvent = std::function<void(TObject* Sender, int ACol, int Row1, int Row2, int& Res)>;
using TGetEditorTypeEvent = std::function<void(TObject* Sender, int ACol, int ARow, TEditorType& AEditor)>;
using TIsFixedCellEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& IsFixed)>;
using TIsPasswordCellEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& IsPassword)>;
using TWordWrapEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& WordWrap)>;
using THasComboBoxEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& HasComboBox)>;
using THasSpinEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& HasSpinEdit)>;
using TGetCheckEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TCanAddRowEvent = std::function<void(TObject* Sender, bool& CanAdd)>;
using TCanInsertRowEvent = std::function<void(TObject* Sender, int ARow, bool& CanInsert)>;
using TCanDeleteRowEvent = std::function<void(TObject* Sender, int ARow, bool& CanDelete)>;
using TDateTimeChangeEvent = std::function<void(TObject* Sender, int ACol, int ARow, TDateTime ADateTime)>;

// ---- Clipboard
enum TClipOperation { coCut, coCopy };
// Allow comes in true; false refuses the key's copy, cut or paste.
using TClipboardEvent = std::function<void(TObject* Sender, bool& Allow)>;
// A cell about to be pasted: the handler may change the text or refuse it.
using TBeforeCellPasteEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Allow)>;
using TBeforeCellPasteWideEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, std::u16string& Value, bool& Allow)>;

// ---- Events that painting and editing fire
using TClickCellEvent = std::function<void(TObject* Sender, int ARow, int ACol)>;
using TCellValidateEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value, bool& Valid)>;
using TFloatFormatEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, bool& IsFloat, std::string& FloatFormat)>;
using TCustomCellDrawEvent = std::function<void(TObject* Sender, TCanvas* Canvas, int ACol, int ARow,
                                                 TGridDrawState AState, const TRect& ARect, bool Printing)>;
// ---- Printing
enum TPrintMethod { prPreview, prPrint, prCalcPrint, prCalcPreview };
using TDoFitToPageEvent = std::function<void(TObject* Sender, double& ScaleFactor, bool& Allow)>;
using TGridPrintColumnWidthEvent = std::function<void(TObject* Sender, int ACol, int& Width)>;
using TGridPrintRowHeightEvent = std::function<void(TObject* Sender, int ARow, int& Height)>;
using TGridPrintPageEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, int PageNr, int PageXSize, int PageYSize)>;
using TGridPrintNewPageEvent = std::function<void(TObject* Sender, int ARow, bool& NewPage)>;
using TGridPrintPageDoneEvent = std::function<void(TObject* Sender, TCanvas* Canvas, int LastRow, int LastRowOffset,
                                                    int LastPage, int PageXSize, int PageYSize)>;
using TGridPrintCancelEvent = std::function<void(TObject* Sender, int PageNr, bool& Cancel)>;
using TGridPrintStartEvent = std::function<void(TObject* Sender, int NrOfPages, int& FromPage, int& ToPage)>;
using TCustomCellSizeEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, int ACol, int ARow, TPoint& ASize, bool Printing)>;
using TCheckBoxClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool State)>;
using TComboChangeEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, int AItemIndex, const std::string& ASelection)>;
using TEditChangeEvent = std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;
// Declared ahead because TGetEditorPropEvent needs no more than a pointer to it; a handler that
// uses the link must include the full class. The aliases are not distinct types: TRowChangingEvent
// and TColChangingEvent are the same std::function, as are TCanEditCellEvent and
// TIsFixedCellEvent. The compiler therefore accepts a handler on the wrong event, or one with row
// and column swapped. The row also comes first in TClickCellEvent, TCellChangingEvent and the drag
// and drop events with a cell position. Calling an empty std::function throws
// std::bad_function_call, so test an event before firing it.
class TEditLink;
using TGetEditorPropEvent = std::function<void(TObject* Sender, int ACol, int ARow, TEditLink* AEditLink)>;
using TEditWideTextEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::u16string& Value)>;
using TComboObjectChangeEvent = std::function<void(TObject* Sender, int ACol, int ARow, int AItemIndex,
                                                   const std::string& ASelection, TObject* AObject)>;
using TCustomStrToDateEvent = std::function<void(TObject* Sender, const std::string& Value, TDateTime& ADate)>;
using TCellBalloonEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& ATitle,
                                             std::string& AText, int& AIcon)>;
using TRowChangingEvent = std::function<void(TObject* Sender, int OldRow, int NewRow, bool& Allow)>;
using TColChangingEvent = std::function<void(TObject* Sender, int OldCol, int NewCol, bool& Allow)>;
using TEllipsClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& S)>;
// A step of a spin editor, up or down, with the value after it.
using TSpinClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, int AValue, bool UpDown)>;
using TFloatSpinClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, double AValue, bool UpDown)>;
using TDateTimeSpinClickEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, TDateTime AValue, bool UpDown)>;
using TEditCellDoneEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;
using TRowDisjunctSelectEvent = std::function<void(TObject* Sender, int ARow, bool AState, bool& Allow)>;
using TRowDisjunctSelectedEvent = std::function<void(TObject* Sender, int ARow)>;
using TWideEllipsClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::u16string& S)>;
using TCellChangingEvent =
    std::function<void(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow)>;
// Drag and drop onto the table (RezGrid_DragDrop.cpp).
using TOleDragDropEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, const std::string& Data, bool& Allow)>;
using TOleDragOverEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& Allow)>;
using TOleDropColEvent = std::function<void(TObject* Sender, int ARow, int ACol, int DropCol)>;
using TOleDropFileEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, const std::string& FileName, bool& Allow)>;
using TOleDropURLEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, const std::string& URL, bool& Allow)>;
using TOleDroppedEvent = std::function<void(TObject* Sender, const TGridRect& ARect)>;
