// Operations that later parts of the table supply, with the least behaviour
// the data model can rely on until then. A part that lands moves its
// operations out of this file into its own.
#include "RezGrid.h"

#include "Windows.h"

// ---- Display ---------------------------------------------------------------------------------

void TRezUzevirOraz::UpdateColHeaders() {}

// ---- Drag source, markup controls, fixed-cell editor -----------------------------

int TRezUzevirOraz::StartColDoDragDrop(int, int, int& Effect) {
    Effect = 0;
    return DragCancelled;
}

int TRezUzevirOraz::StartTextDoDragDrop(const std::string&, const std::string&, int, int& Effect) {
    Effect = 0;
    return DragCancelled;
}

void TRezUzevirOraz::ControlEnter(const std::string&, const std::string&, const std::string&, const std::string&,
                                  const TRect&, int, int, int) {}
void TRezUzevirOraz::ControlExit(TObject*) {}
bool TRezUzevirOraz::StopFixedEdit() { return true; }
void TRezUzevirOraz::ShowFixedEdit(int, int, const TRect&, const std::string&) {}
