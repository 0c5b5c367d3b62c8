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
    std::vector<int> Inverse;
    for (int c = 0; c < Count; ++c)
        for (int j = 0; j < static_cast<int>(Entries.size()); ++j)
            if (Entries[static_cast<std::size_t>(j)] == c) Inverse.push_back(j);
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
    std::string Order;
    for (int p = 0; p < FColumnOrder->Count(); ++p) Order += (p > 0 ? "," : "") + IntToStr(FColumnOrder->GetInteger(p));
    if (FColumnOrder->Count() == 0) Order = List([](int i) { return IntToStr(i); });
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
    }

    const auto Shown = ColStateItems(ColStatePart(States, 3));
    std::vector<int> ToHide;
    for (int i = Cols - 1; i >= 0; --i)
        if (Shown->Strings(i) == "0" && i < ColStateHideable) ToHide.push_back(i);
    // Hiding stops at the last displayed column.
    const int Displayed = Cols - std::min(static_cast<int>(ToHide.size()), Cols - 1);

    const auto WidthItems = ColStateItems(ColStatePart(States, 1));
    std::vector<int> Widths;
    for (int i = 0; i < Displayed; ++i) Widths.push_back(StrToInt(WidthItems->Strings(i)));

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
