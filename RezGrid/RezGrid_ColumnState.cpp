// The column layout (count, widths, order, hidden columns) as one line of
// text, and column widths and order kept in an INI file or the registry's
// stand-in under ColumnSize's Key and Section.
#include <functional>
#include <memory>
#include <vector>

#include "IniFiles.h"
#include "RezGrid.h"

namespace {

constexpr int ColStateHideable = MaxVisibleCols - 1;

// Part Index (0 to 3) of a line "count#widths#order#shown"; a part the line
// lacks is empty.
std::string ColStatePart(const std::string& States, int Index) {
    std::size_t Start = 0;
    for (int i = 0; i < Index; ++i) {
        const std::size_t Hash = States.find('#', Start);
        if (Hash == std::string::npos) return {};
        Start = Hash + 1;
    }
    const std::size_t End = Index == 3 ? std::string::npos : States.find('#', Start);
    return States.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
}

// As the cell stream takes them.
constexpr int MaxColumnStateWidth = 1 << 20;

std::unique_ptr<TStringList> ColStateItems(const std::string& Part) {
    auto Items = std::make_unique<TStringList>();
    Items->SetCommaText(Part);
    return Items;
}

// Entries other than -1 must name distinct columns below Count: anything else
// would send the reordering round in circles.
bool IsColumnPermutation(const std::vector<int>& Entries, int Count) {
    std::vector<bool> Seen(static_cast<std::size_t>(std::max(Count, 0)), false);
    for (const int V : Entries) {
        if (V < 0 || V >= Count || Seen[static_cast<std::size_t>(V)]) return false;
        Seen[static_cast<std::size_t>(V)] = true;
    }
    return true;
}

// For each column c in turn, the positions whose entry is c: with this list
// in place, ResetColumnOrder carries each column to its saved position.
std::vector<int> InverseColumnOrder(const std::vector<int>& Entries, int Count) {
    // Entries name distinct columns: one position each at most.
    std::vector<int> PositionOf(static_cast<std::size_t>(std::max(Count, 0)), -1);
    for (int j = 0; j < static_cast<int>(Entries.size()); ++j)
        if (const int c = Entries[static_cast<std::size_t>(j)]; c >= 0 && c < Count) PositionOf[static_cast<std::size_t>(c)] = j;
    std::vector<int> Inverse;
    for (const int j : PositionOf)
        if (j >= 0) Inverse.push_back(j);
    return Inverse;
}

void FillColumnOrder(TIntList& List, const std::vector<int>& Entries) {
    List.Clear();
    for (const int V : Entries) List.Add(V);
}

// The store that ColumnSize names: nothing while designing, without a key or
// section, or when the registry's stand-in has no place.
struct TColumnStore {
    std::string FileName;
    bool OwnPlace = false;   // a folder of ours, made when first written
};

bool ColumnStoreOf(TRezUzevirOraz& Grid, TColumnStore& Store) {
    const TColumnSize& S = *Grid.ColumnSize();
    if (S.Key().empty() || S.Section().empty() || Grid.ComponentState().Contains(csDesigning)) return false;
    if (S.Location() == clIniFile) {
        Store.FileName = ProfileFileName(S.Key());
        Store.OwnPlace = Store.FileName != S.Key();
    } else {
        Store.FileName = RegistryKeyFileName(S.Key());
        Store.OwnPlace = true;
    }
    return !Store.FileName.empty();
}

void SaveColumnStore(const TColumnStore& Store, TMemIniFile& Ini) {
    if (Store.OwnPlace) ForceDirectories(ExtractFileDir(Store.FileName));
    Ini.UpdateFile();
}

}  // namespace

std::string TRezUzevirOraz::ColumnStatesToString() {
    const int Total = ColCount() + NumHiddenColumns();
    auto List = [Total](const std::function<std::string(int)>& Item) {
        std::string S;
        for (int i = 0; i < Total; ++i) S += (i > 0 ? "," : "") + Item(i);
        return S;
    };
    // A complete arrangement of the columns, which the reader takes back: the
    // list's entries still naming a column, then the columns it lacks (added
    // since it was filled, or read as -1) in their own order.
    std::vector<int> Entries;
    std::vector<bool> Listed(static_cast<std::size_t>(std::max(Total, 0)), false);
    for (int p = 0; p < FColumnOrder->Count(); ++p)
        if (const int V = FColumnOrder->GetInteger(p); V >= 0 && V < Total && !Listed[static_cast<std::size_t>(V)]) {
            Listed[static_cast<std::size_t>(V)] = true;
            Entries.push_back(V);
        }
    for (int c = 0; c < Total; ++c)
        if (!Listed[static_cast<std::size_t>(c)]) Entries.push_back(c);
    const std::string Order = List([&Entries](int i) { return IntToStr(Entries[static_cast<std::size_t>(i)]); });
    return IntToStr(Total) + "#" + List([this](int i) { return IntToStr(ColWidths(i)); }) + "#" + Order + "#" +
           List([this](int i) { return IsHiddenColumn(i) ? std::string("0") : std::string("1"); });
}

void TRezUzevirOraz::StringToColumnStates(const std::string& States) {
    if (States.find('#') == std::string::npos) {
        FColumnOrder->Clear();
        return;
    }
    // Everything is read and checked before the first change, in the order
    // the parts are applied, so that the first fault found is the one raised.
    const int Count = StrToInt(ColStatePart(States, 0));
    if (Count < 0 || Count > MaxGridCols) throw EInvalidGridOperation("Grid index out of range");
    const int Cols = std::max(Count, 1);   // what the column count becomes

    const std::string OrderPart = ColStatePart(States, 2);
    std::vector<int> Order;
    if (!OrderPart.empty()) {
        const auto Items = ColStateItems(OrderPart);
        for (int i = 0; i < Cols; ++i)
            if (const int V = StrToInt(Items->Strings(i)); V != -1) Order.push_back(V);
        if (!IsColumnPermutation(Order, Cols))
            throw EInvalidGridOperation(Format("Column order \"%s\" is no arrangement of %d columns", {OrderPart, Cols}));
        // Columns the line leaves out (its -1 items) follow in their own order,
        // so that the list kept says what every position shows.
        std::vector<bool> Listed(static_cast<std::size_t>(Cols), false);
        for (const int V : Order) Listed[static_cast<std::size_t>(V)] = true;
        for (int c = 0; c < Cols; ++c)
            if (!Listed[static_cast<std::size_t>(c)]) Order.push_back(c);
    }

    const auto Shown = ColStateItems(ColStatePart(States, 3));
    std::vector<int> ToHide;
    for (int i = Cols - 1; i >= 0; --i)
        if (Shown->Strings(i) == "0" && i < ColStateHideable) ToHide.push_back(i);
    // Hiding stops at the last displayed column.
    const int Displayed = Cols - std::min(static_cast<int>(ToHide.size()), Cols - 1);

    const auto WidthItems = ColStateItems(ColStatePart(States, 1));
    std::vector<int> Widths;
    for (int i = 0; i < Displayed; ++i) {
        const int W = StrToInt(WidthItems->Strings(i));
        // The grid adds widths up in int: a width past any screen would overflow its sums.
        if (W < 0 || W > MaxColumnStateWidth)
            throw EInvalidGridOperation(Format("Column width %d out of range", {W}));
        Widths.push_back(W);
    }

    FColumnOrder->Clear();
    UnHideColumnsAll();
    SetColCount(Count);
    if (!OrderPart.empty()) {
        FillColumnOrder(*FColumnOrder, InverseColumnOrder(Order, Cols));
        if (FColumnOrder->Count() > 0) ResetColumnOrder();
        FillColumnOrder(*FColumnOrder, Order);
    }
    for (const int c : ToHide) HideColumn(c);
    for (int i = 0; i < std::min(ColCount(), static_cast<int>(Widths.size())); ++i) SetColWidths(i, Widths[static_cast<std::size_t>(i)]);
}

void TRezUzevirOraz::SaveColSizes() {
    TColumnStore Store;
    if (!ColumnStoreOf(*this, Store)) return;
    TMemIniFile Ini(Store.FileName);
    for (int i = 0; i < ColCount(); ++i) Ini.WriteInteger(FColumnSize->Section(), "Col" + IntToStr(i), ColWidths(i));
    SaveColumnStore(Store, Ini);
}

void TRezUzevirOraz::LoadColSizes() {
    TColumnStore Store;
    if (!ColumnStoreOf(*this, Store)) return;
    const TMemIniFile Ini(Store.FileName);
    for (int i = 0; i < ColCount(); ++i) {
        const int Width = Ini.ReadInteger(FColumnSize->Section(), "Col" + IntToStr(i), ColWidths(i));
        if (Width != ColWidths(i)) SetColWidths(i, Width);
    }
}

void TRezUzevirOraz::SaveColPositions() {
    TColumnStore Store;
    if (!ColumnStoreOf(*this, Store) || FColumnOrder->Count() == 0) return;
    TMemIniFile Ini(Store.FileName);
    for (int p = 0; p < FColumnOrder->Count(); ++p)
        Ini.WriteInteger(FColumnSize->Section(), "Pos" + IntToStr(p), FColumnOrder->GetInteger(p));
    SaveColumnStore(Store, Ini);
}

void TRezUzevirOraz::LoadColPositions() {
    TColumnStore Store;
    if (!ColumnStoreOf(*this, Store)) return;
    const TMemIniFile Ini(Store.FileName);
    const std::string& Section = FColumnSize->Section();
    if (Ini.ReadInteger(Section, "Pos0", -1) == -1) return;
    const int Total = ColCount() + NumHiddenColumns();
    std::vector<int> Order;
    for (int i = 0; i < Total; ++i)
        if (const int V = Ini.ReadInteger(Section, "Pos" + IntToStr(i), -1); V != -1) Order.push_back(V);
    if (!IsColumnPermutation(Order, Total)) return;

    std::vector<int> Hidden;
    for (int i = 0; i < Total; ++i)
        if (IsHiddenColumn(i)) Hidden.push_back(i);
    FillColumnOrder(*FColumnOrder, InverseColumnOrder(Order, Total));
    UnHideColumnsAll();
    if (FColumnOrder->Count() > 0) ResetColumnOrder();
    for (const int c : Hidden) HideColumn(c);
    FillColumnOrder(*FColumnOrder, Order);
}
