// The table's own text file: LoadFromFile of the input into a table of a
// few fixed rows and columns. A refused file leaves the table as it was; a
// loaded one saves, loads into a fresh table and saves again to the very
// same bytes.
#include <memory>

#include "FuzzSupport.h"
#include "FuzzTable.h"
#include "RezGrid.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const int flags = in.Byte();
    const std::string file = ScratchFile(".grd"), first = ScratchFile("-1.grd"), second = ScratchFile("-2.grd");
    WriteScratch(file, in.Rest());
    const auto table = [flags] {
        auto t = std::make_unique<TRezUzevirOraz>(nullptr);
        t->SetColCount(3);
        t->SetRowCount(3);
        t->SetFixedRows(flags & 1);
        t->SetFixedCols(flags >> 1 & 1);
        t->SetSaveFixedCells(flags & 4);
        t->SetMultilinecells(flags & 8);
        return t;
    };
    auto loaded = table();
    loaded->SetCells(1, 1, "before");
    const std::string before = TableTexts(*loaded);
    if (Refused([&] { loaded->LoadFromFile(file); })) {
        if (TableTexts(*loaded) != before) Finding("a refused grid file changed the table");
    } else if (static_cast<long long>(loaded->RowCount()) * loaded->ColCount() <= (1 << 16) &&
               // A text the file's code page lacks is refused by the save.
               !Refused([&] { loaded->SaveToFile(first); })) {
        // Saving walks every cell: a huge table a few bytes asked for is only loaded.
        const std::string written = ReadScratch(first);
        std::string again;
        try {
            auto fresh = table();
            fresh->LoadFromFile(first);
            fresh->SaveToFile(second);
            again = ReadScratch(second);
        } catch (const Exception& E) {
            Finding(std::string("a saved grid file does not load and save again: ") + E.what());
        }
        if (again != written) Finding("grid file saved, loaded and saved again differs");
    }
    for (const std::string& f : {file, first, second}) std::remove(f.c_str());
    return 0;
}
