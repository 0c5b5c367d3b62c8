// Operations that later parts of the table supply, with the least behaviour
// the data model can rely on until then. A part that lands moves its
// operations out of this file into its own.
#include "RezGrid.h"

#include "Windows.h"

// ---- Display ---------------------------------------------------------------------------------

void TRezUzevirOraz::UpdateColHeaders() {}

// ---- Markup controls, fixed-cell editor -----------------------------

void TRezUzevirOraz::ControlEnter(const std::string&, const std::string&, const std::string&, const std::string&,
                                  const TRect&, int, int, int) {}
void TRezUzevirOraz::ControlExit(TObject*) {}
bool TRezUzevirOraz::StopFixedEdit() { return true; }
void TRezUzevirOraz::ShowFixedEdit(int, int, const TRect&, const std::string&) {}
