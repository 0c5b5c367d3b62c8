// The loader's buffered reader of cell records must read, seek and hand the
// stream back exactly as reading the stream itself would.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "UXlsRecordReader.h"

namespace record_reader_test {

TEST(RecordReader, ReadsSeeksAndHandsBackAsTheStreamItself)
{
    std::vector<Byte> bytes(100000);
    for (std::size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<Byte>(i * 7 + (i >> 8));
    TMemoryStream plain, behind;
    plain.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    behind.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
    plain.SetPosition(0);
    behind.SetPosition(0);
    TRecordReader reader(behind);
    reader.Resume();
    std::mt19937 random(7);
    // Around the reader's own buffer size, and past the end.
    const Int64 sizes[] = {0, 1, 2, 4, 100, 8224, 16383, 16384, 16385, 40000};
    bool active = true;
    for (int step = 0; step < 20000; step++) {
        const unsigned what = random() % 8;
        if (what == 0) {
            const Int64 to = random() % (bytes.size() + 10);
            plain.Seek(to, soBeginning);
            if (active) reader.Seek(to, soBeginning);
            else behind.Seek(to, soBeginning);
        } else if (what == 1 && plain.Position() >= 4) {
            plain.Seek(-4, soCurrent);
            if (active) reader.Seek(-4, soCurrent);
            else behind.Seek(-4, soCurrent);
        } else if (what == 2) {
            // Others read the stream between the reader's turns.
            if (active) reader.Suspend();
            else reader.Resume();
            active = !active;
        } else {
            const Int64 want = sizes[random() % std::size(sizes)];
            std::vector<Byte> a(want + 1, 0xEE), b(want + 1, 0xEE);
            const Int64 got = active ? reader.Read(b.data(), want) : behind.Read(b.data(), want);
            ASSERT_EQ(got, plain.Read(a.data(), want)) << step;
            ASSERT_EQ(a, b) << step;
        }
        ASSERT_EQ(active ? reader.Position() : behind.Position(), plain.Position()) << step;
    }
    reader.Suspend();
    EXPECT_EQ(behind.Position(), plain.Position());
}

}  // namespace record_reader_test
