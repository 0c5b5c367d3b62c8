// The search bar under the table: its settings, its panel and the table's
// handlers of the panel's controls.
#include "RezGrid.h"

// ---- Settings ------------------------------------------------------------------------------

TSearchFooter::TSearchFooter() : FFont(std::make_unique<TFont>()) {}

TSearchFooter::~TSearchFooter() = default;

void TSearchFooter::Assign(TPersistent* Source) {
    auto* S = dynamic_cast<TSearchFooter*>(Source);
    if (!S) return;
    const bool AutoSearch = FV.AutoSearch;
    FV = S->FV;
    FV.AutoSearch = AutoSearch;
    FFont->Assign(*S->FFont);
}

void TSearchFooter::SetFont(const TFont* Value) {
    if (Value) FFont->Assign(*Value);
    Changed();
}

// ---- The table's side ------------------------------------------------------------------------

bool TRezUzevirOraz::SearchFooterVisible() { return FSearchFooter->Visible(); }

void TRezUzevirOraz::SearchChanged(TObject*) {}
