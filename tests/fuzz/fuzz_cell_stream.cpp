// The table's cell stream, as the clipboard and the sheet host hand it over:
// LoadFromBinStream of the input. A refused stream leaves the table as it
// was; a loaded one saves, loads into a second table and saves again to the
// very same bytes.
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "FuzzTable.h"
#include "RezGrid.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

namespace {


std::string Saved(TRezUzevirOraz& T)
{
    TMemoryStream S;
    T.SaveToBinStream(&S);
    return std::string(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    auto table = std::make_unique<TRezUzevirOraz>(nullptr);
    table->SetColCount(3);
    table->SetRowCount(3);
    table->SetCells(1, 1, "before");
    const std::string before = TableTexts(*table);
    TMemoryStream in;
    FillStream(in, Data, Size);
    if (Refused([&] { table->LoadFromBinStream(&in); })) {
        if (TableTexts(*table) != before) Finding("a refused cell stream changed the table");
        return 0;
    }
    // Saving walks every cell: a few bytes cannot make a huge table, as every
    // cell needs its record, but keep the runs short all the same.
    if (static_cast<long long>(table->RowCount()) * table->ColCount() > (1 << 16)) return 0;
    const std::string first = Saved(*table);
    auto again = std::make_unique<TRezUzevirOraz>(nullptr);
    std::string second;
    try {
        TMemoryStream s;
        FillStream(s, first.data(), first.size());
        again->LoadFromBinStream(&s);
        second = Saved(*again);
    } catch (const Exception& E) {
        Finding(std::string("saved cell stream does not load again: ") + E.what());
    }
    // The header's id names the table that wrote it.
    const auto body = [](const std::string& S) { return S.substr(std::min(S.size(), S.find("RZC1", 4))); };
    if (body(first) != body(second)) Finding("cell stream saved, loaded and saved again differs");
    return 0;
}
