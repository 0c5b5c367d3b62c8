// Drag and drop through Qt: registered drop targets see Qt's drag events on
// their window, and a drag runs as a QDrag.
#pragma once

#include <QMimeData>

#include "DragDrop.h"

// The MIME type a dragged column travels under between tables.
inline constexpr const char* GridColumnMimeType = "application/x-wendolax-grid-column";
// Dragged cells in the tables' own text format travel under the private
// type the clipboard gives this format (QtServices.h).
inline constexpr const char* GridTextFormatName = "TRezUzevirOraz Text";

// Installs the adapter as the drag-and-drop host (false: removes it).
void InstallQtDragDrop(bool Install);
// What Mime offers, as a data object: text, rich text, file URLs as a
// DROPFILES block, other URLs as "UniformResourceLocator", a dragged column,
// dragged cells in the tables' own text format.
TComPtr<IDataObject> DataObjectOfMime(const QMimeData* Mime);
// The formats of an outgoing drag's data object, as MIME data.
QMimeData* MimeOfDataObject(IDataObject* DataObj);
