// The input is the workbook stream alone, put into a sound compound file of
// our own, so that every mutation reaches the records instead of the file system.
#include "CodePage.h"
#include "FuzzWorkbook.h"
#include "WOLE2Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TMemoryStream file;
    {
        TOle2Storage storage("", Ole2_Write, true, &file);
        {
            TOle2Stream stream(&storage, Utf8ToUtf16(WorkbookStrS));
            if (Size) stream.WriteBuffer(Data, static_cast<Int64>(Size));
        }
        storage.Close();
    }
    Refused([&] {
        TXLSFile book(nullptr, true);
        OpenBytes(book, file.Memory(), static_cast<std::size_t>(file.Size()));
        ReadEverything(book);
        SaveAndReopen(book);
    });
    return 0;
}
