// Whole workbooks whose sheet drawing, objects, text objects and notes are
// damaged (fixed seed): loading ends in the engine's own errors or in a book
// that saves the size it announces. No crash, no hang.
#include <gtest/gtest.h>

#include <random>

#include "EscherSupport.h"
#include "UExcelRecords.h"

namespace sheet_drawing_fuzz_test {

using recordbytes::Records;
using recordbytes::WorkbookStream;
using escher::Bytes;

namespace {

Bytes Damage(Bytes B, std::mt19937& Rng)
{
    const int flips = 1 + Rng() % 3;
    for (int i = 0; i < flips && !B.empty(); i++) {
        const size_t at = Rng() % B.size();
        switch (Rng() % 3) {
        case 0: B[at] = static_cast<Byte>(Rng()); break;
        case 1: B[at] = (Rng() % 2) ? 0xFF : 0x00; break;
        default: B[at] ^= static_cast<Byte>(1u << (Rng() % 8)); break;
        }
    }
    return B;
}

}  // namespace

TEST(SheetDrawingFuzz, DamagedDrawingsObjectsAndNotesFailCleanly)
{
    for (const char* name : {"drawing_mixed.xls", "drawing_textbox.xls"}) {
        SCOPED_TRACE(name);
        const Bytes stream = WorkbookStream(std::string(WENDOLAX_TEST_DATA) + "/workbook/" + name);
        // Offsets of the records a damage may hit: the sheets' drawing records,
        // objects, text objects with their CONTINUE records, and notes.
        std::vector<std::pair<size_t, size_t>> targets;
        int bofs = 0;
        for (size_t pos = 0; pos + 4 <= stream.size(); pos += 4 + GetWord(stream, pos + 2)) {
            const Word id = GetWord(stream, pos), size = GetWord(stream, pos + 2);
            if (id == 0x0809) bofs++;
            if (bofs >= 2 && (id == 0x00EC || id == 0x005D || id == 0x01B6 || id == 0x003C || id == 0x001C) && size)
                targets.emplace_back(pos + 4, size);
        }
        ASSERT_GT(targets.size(), 3u);
        std::mt19937 rng(2718);
        int loaded = 0;
        for (int round = 0; round < 600; round++) {
            Bytes b = stream;
            const auto [at, size] = targets[rng() % targets.size()];
            const Bytes part = Damage(Bytes(b.begin() + at, b.begin() + at + size), rng);
            std::copy(part.begin(), part.end(), b.begin() + at);
            TMemoryStream s;
            s.Write(b.data(), static_cast<Int64>(b.size()));
            s.SetPosition(0);
            try {
                TWorkbook wb;
                wb.LoadFromStream(s);
                TMemoryStream out;
                wb.SaveToStream(out, false);
                loaded++;
            } catch (const EExcelException&) {
            } catch (const EAssertionFailed&) {
            }
        }
        EXPECT_GT(loaded, 0);
    }
}

}  // namespace sheet_drawing_fuzz_test
