// How the step tables show their cells: alignment, background tint and header
// wrap, as fixed rules over the cell's place. Painting asks them for every
// cell, so they read nothing but their arguments and write nothing.

#include "Main.h"

namespace {

constexpr TColor TintEntry = 0xFEFFE8;  // cells the user chooses or marks
constexpr TColor TintNumber = 0xF0FFF0; // cells the user types numbers into

bool In(int Value, std::initializer_list<int> Set)
{
    for (int v : Set)
        if (v == Value)
            return true;
    return false;
}

// The number n of a table named RezUzevirOraz<n>, or -1.
int TableNumber(TObject* Sender)
{
    auto* table = dynamic_cast<TRezUzevirOraz*>(Sender);
    if (!table)
        return -1;
    static const char Prefix[] = "RezUzevirOraz";
    const std::string& name = table->Name();
    const size_t n = sizeof Prefix - 1;
    if (name.size() <= n || name.compare(0, n, Prefix) != 0)
        return -1;
    int number = 0;
    for (size_t i = n; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || number > 1000)
            return -1;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// The visible step tables that have rules.
constexpr int RuledTables[] = {1, 21, 2, 3, 5, 6, 8, 10, 11, 12, 13, 14};

} // namespace

bool TForm1::CellCentred(int Table, int Row, int Col, const std::string& Text)
{
    switch (Table) {
    case 1:
    case 21:
    case 2:
        return Col == 0;
    case 3:
    case 11:
        return Row == 0;
    case 5:
        return Row == 0 || Row == 1;
    case 8:
        return Row == 0 || Col == 0;
    case 10:
        return Row >= 0 && Row <= 2;
    case 12:
        return Row == 0 || (Col == 4 && Text == "-");
    case 13:
    case 14:
        return Row == 0 || (Col >= 0 && Col <= 4);
    default:
        return false;
    }
}

TColor TForm1::CellTint(int Table, int Row, int Col, int RowCount, int FanUpType)
{
    switch (Table) {
    case 2:
        return Row == 1 && Col >= 1 && Col <= 3 ? TintNumber : clNone;
    case 3:
        if (Row < 1)
            return clNone;
        if (In(Col, {0, 1, 5, 6, 7}))
            return TintEntry;
        return In(Col, {2, 3}) ? TintNumber : clNone;
    case 5:
        return Row >= 2 && Col >= 0 && !In(Col, {0, 1, 2, 6}) ? TintEntry : clNone;
    case 6:
        return Row >= 1 && In(Col, {3, 4}) ? TintEntry : clNone;
    case 8:
        if (Row < 1)
            return clNone;
        if (In(Col, {0, 5, 6, 7}))
            return TintEntry;
        return In(Col, {3, 4}) ? TintNumber : clNone;
    case 10: {
        if (Row < 0 || Row == 2 || Row == RowCount - 1)
            return clNone;
        if (FanUpType == 0)
            return In(Col, {0, 1, 2, 3, 5, 8, 9}) ? TintEntry : clNone;
        if (FanUpType == 1)
            return In(Col, {0, 1, 2, 5, 6, 8, 9}) ? TintEntry : clNone;
        return clNone;
    }
    case 11:
        return Row >= 1 && Col == 6 ? TintEntry : clNone;
    case 12:
        return Row >= 1 && In(Col, {2, 3, 4}) ? TintEntry : clNone;
    case 13:
    case 14:
        if (Row < 1)
            return clNone;
        if (In(Col, {1, 3}))
            return TintEntry;
        return Col == 4 && In(Row, {1, 3, 5, 7, 9}) ? TintEntry : clNone;
    default:
        return clNone;
    }
}

bool TForm1::CellWordWrap(int Table, int Row, int Col)
{
    return Table == 8 && Row == 0 && (Col == 6 || Col == 7);
}

void TForm1::BindDisplayRules()
{
    for (int number : RuledTables) {
        auto* table = dynamic_cast<TRezUzevirOraz*>(FindComponent("RezUzevirOraz" + std::to_string(number)));
        if (!table)
            continue;
        // The table raises alignment and colour with (row, column) and wrap
        // with (column, row); all three meet the rules as (row, column).
        table->OnGetAlignment = [](TObject* Sender, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign) {
            auto* t = static_cast<TRezUzevirOraz*>(Sender);
            if (CellCentred(TableNumber(Sender), ARow, ACol, t->GetCellEx(ACol, ARow))) {
                HAlign = taCenter;
                VAlign = vtaCenter;
            }
        };
        table->OnGetCellColor = [this](TObject* Sender, int ARow, int ACol, TGridDrawState, TBrush* ABrush, TFont*) {
            auto* t = static_cast<TRezUzevirOraz*>(Sender);
            const TColor tint = CellTint(TableNumber(Sender), ARow, ACol, t->RowCount(), FFanUpType);
            if (tint != clNone)
                ABrush->SetColor(tint);
        };
        if (number == 8)
            table->OnGetWordWrap = [](TObject* Sender, int ACol, int ARow, bool& WordWrap) {
                WordWrap = CellWordWrap(TableNumber(Sender), ARow, ACol);
            };
    }
}
