// The table's CSV and fixed-width readers: LoadFromCSV, InsertFromCSV and
// LoadFromFixed with settings and positions from the front of the input and
// the file in the rest; every cell is read afterwards.
#include <memory>

#include "FuzzSupport.h"
#include "RezGrid.h"
#include "RezObj.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The last argument 0 keeps a platform already set in the environment, so one given from
    // outside wins over offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const int how = in.Byte();
    const int flags = in.Byte();
    static const char delimiters[] = {0, ',', ';', '\t', '|', ' '};
    // The array is of char, so sizeof is the number of choices: byte 7 gives 7 % 6 = 1, the comma.
    const char delimiter = delimiters[in.Byte() % sizeof delimiters];
    const int maxRows = in.Range(-1, 20);
    const int fixedRows = in.Range(0, 2), fixedCols = in.Range(0, 2);
    std::vector<int> positions;
    for (int i = in.Byte() % 6; i > 0; i--) positions.push_back(in.Range(-2, 60));
    const std::string file = ScratchFile(".txt");
    WriteScratch(file, in.Rest());

    Refused([&] {
        auto table = std::make_unique<TRezUzevirOraz>(nullptr);
        // The top three bits of flags give 1 to 8 columns (0xE0 >> 5 = 7, so 8); the lower five
        // are the switches below.
        table->SetColCount(1 + (flags >> 5));
        table->SetRowCount(3);
        table->SetFixedRows(fixedRows);
        table->SetFixedCols(fixedCols);
        table->SetDelimiter(delimiter);
        table->SetJavaCSV(flags & 1);
        table->SetLoadFirstLine(flags & 2);
        table->SetMultilinecells(flags & 4);
        table->SetOemConvert(flags & 8);
        table->FloatingFooter()->SetVisible(flags & 16);
        // Remainders 2 and 3 both reach the fixed-width reader, whose own switch is bit 2 of how:
        // 6 % 4 = 2 with how & 4 set, 2 with it clear.
        switch (how % 4) {
        case 0: table->LoadFromCSV(file, maxRows); break;
        case 1:
            table->SetCells(0, table->RowCount() - 1, "before");
            table->InsertFromCSV(file, maxRows);
            break;
        default: {
            TIntList list(0, 0);
            for (int p : positions) list.Add(p);
            table->LoadFromFixed(file, &list, how & 4, maxRows);
            break;
        }
        }
        for (int r = 0; r < table->RowCount(); r++)
            for (int c = 0; c < table->ColCount(); c++) (void)table->Cells(c, r);
    });
    // Stands outside the guarded lambda, so the scratch file goes away after a refused load too.
    std::remove(file.c_str());
    return 0;
}
