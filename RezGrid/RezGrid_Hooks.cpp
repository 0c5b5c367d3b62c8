// Operations that later parts of the table supply, with the least behaviour
// the data model can rely on until then. A part that lands moves its
// operations out of this file into its own.
#include "RezGrid.h"

#include "Windows.h"

// ---- Display ---------------------------------------------------------------------------------

void TRezUzevirOraz::UpdateColHeaders() {}
