// A workbook file from disk, the way the program opens one: the compound file
// is read sector by sector on demand instead of from memory. Then as the
// memory target: read every cell, save, open the saved file again.
#include "FuzzWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const std::string file = ScratchFile(".xls");
    WriteScratch(file, std::string(reinterpret_cast<const char*>(Data), Size));
    Refused([&] {
        TXLSFile book(nullptr, true);
        book.Connect();
        book.OpenFile(file);
        CheckOpened(book);
        ReadEverything(book);
        SaveAndReopen(book);
    });
    return 0;
}
