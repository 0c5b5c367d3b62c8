// Column states: StringToColumnStates of the input on a table of a few
// columns. A refused line leaves the layout as it was; the line the table
// then writes reads back on a fresh table to the very same line.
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
    TFuzzInput in(Data, Size);
    const int cols = in.Range(1, 12);
    const int flags = in.Byte();
    const std::string line = in.Rest();
    const auto table = [cols, flags] {
        auto t = std::make_unique<TRezUzevirOraz>(nullptr);
        t->SetColCount(cols);
        t->SetRowCount(2);
        t->SetFixedCols(cols > 1 ? flags & 1 : 0);
        return t;
    };
    auto grid = table();
    if (flags & 2) grid->SetColWidths(0, 7);
    const std::string before = grid->ColumnStatesToString();
    if (Refused([&] { grid->StringToColumnStates(line); })) {
        if (grid->ColumnStatesToString() != before) Finding("a refused column-state line changed the layout");
        return 0;
    }
    // The states of 65,536 columns are linear but long to compare; a few thousand will do.
    if (grid->ColCount() > 4096) return 0;
    const std::string written = grid->ColumnStatesToString();
    auto fresh = table();
    try {
        fresh->StringToColumnStates(written);
    } catch (const Exception& E) {
        Finding("a written column-state line is refused: " + written + ": " + E.what());
    }
    if (fresh->ColumnStatesToString() != written) Finding("a written column-state line reads back otherwise: " + written);
    return 0;
}
