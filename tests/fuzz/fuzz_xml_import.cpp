// XML import: LoadFromXML of the input, flat or with nested rows, into a
// table of a few fixed rows and columns; every cell is read afterwards.
// The writer travels "&" as "$amp" and leaves empty cells out, so a
// document does not come back from a save byte for byte; the reader is the
// part fed with hostile input.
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
    const int flags = in.Byte();
    const std::string file = ScratchFile(".xml");
    WriteScratch(file, in.Rest());
    Refused([&] {
        auto table = std::make_unique<TRezUzevirOraz>(nullptr);
        table->SetFixedRows(flags & 1);
        table->SetFixedCols(flags >> 1 & 1);
        table->SetSaveFixedCells(flags & 4);
        table->SetQuoteEmptyCells(flags & 8);
        table->LoadFromXML(file, flags & 16);
        for (int r = 0; r < table->RowCount(); r++)
            for (int c = 0; c < table->ColCount(); c++) (void)table->Cells(c, r);
    });
    std::remove(file.c_str());
    return 0;
}
