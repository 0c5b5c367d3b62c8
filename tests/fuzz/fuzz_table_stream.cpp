// The table's stream text: LoadFromStream of the input, then saved as stream
// text and loaded into a second table, which must save the very same text.
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "RezGrid.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    auto table = std::make_unique<TRezUzevirOraz>(nullptr);
    table->SetMultilinecells(Size & 1);
    TMemoryStream saved;
    if (Refused([&] {
            TMemoryStream in;
            FillStream(in, Data, Size);
            table->LoadFromStream(&in);
        }))
        return 0;
    // Saving walks every cell: a table that a few bytes made huge ("65536,16777216")
    // is only loaded, or the run would time out on the save it asked for.
    if (static_cast<long long>(table->RowCount()) * table->ColCount() > (1 << 20)) return 0;
    if (Refused([&] { table->SaveToStream(&saved); })) return 0;
    // A single-line table cuts a cell at its CR, and a tab before a line break
    // is written as a CR: the second table reads every line whole.
    auto again = std::make_unique<TRezUzevirOraz>(nullptr);
    again->SetMultilinecells(true);
    TMemoryStream second;
    try {
        saved.SetPosition(0);
        again->LoadFromStream(&saved);
        again->SaveToStream(&second);
    } catch (const Exception& E) {
        Finding(std::string("saved stream text does not load and save again: ") + E.what());
    }
    if (second.Size() != saved.Size() ||
        std::memcmp(second.Memory(), saved.Memory(), static_cast<std::size_t>(saved.Size())) != 0)
        Finding("stream text saved, loaded and saved again differs");
    return 0;
}
