// A workbook file from memory: open, read every cell of every sheet, save,
// and open and read the saved file again.
#include "FuzzWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    Refused([&] {
        TXLSFile book(nullptr, true);
        OpenBytes(book, Data, Size);
        ReadEverything(book);
        SaveAndReopen(book);
    });
    return 0;
}
