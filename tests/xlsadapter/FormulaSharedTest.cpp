// A shared formula as spreadsheet programs write one: B1:B5 each hold only a
// pointer to the SHRFMLA record after B1, whose tokens (A of the same row
// times 10) are relative to the cell. The fixture is made here from a book
// our engine writes, its FORMULA records rewritten and the SHRFMLA record
// put in, with no results stored, so every reader must compute.
#include <gtest/gtest.h>

#include <fstream>

#include "FormulaSupport.h"
#include "WOLE2Stream.h"
#include "XlsFormulaEval.h"
#include "support/PeerTools.h"

namespace formula_shared_test {

using namespace formula_test;

namespace {

// The book: A1:A5 = 1..5, B1:B5 shared "=A<row>*10".
Bytes SharedFormulaBook(int& Rewritten)
{
    Rewritten = 0;
    TFormulaBook book({"Sheet1"});
    for (int r = 1; r <= 5; r++) {
        book.File->SetCellValue(r, 1, static_cast<double>(r));
        book.File->SetCellFormula(r, 2, "=A" + std::to_string(r) + "*10");
    }
    TMemoryStream saved;
    book.File->Save(true, "", nullptr, nullptr, &saved);
    saved.SetPosition(0);
    Bytes in;
    {
        TOle2Storage storage("", Ole2_Read, false, &saved);
        TOle2Stream stream(&storage, u"Workbook");
        in.resize(static_cast<size_t>(stream.Size()));
        stream.ReadBuffer(in.data(), static_cast<Int64>(in.size()));
    }
    // The record stream again, the formulas of column B pointing at B1.
    Bytes out;
    int bofs = 0;
    for (size_t p = 0; p + 4 <= in.size();) {
        const Word id = GetWord(in, p), size = GetWord(in, p + 2);
        Bytes body(in.begin() + p + 4, in.begin() + p + 4 + size);
        p += 4 + size;
        if (id == 0x0809) bofs++;
        const bool shared = id == 0x0006 && bofs == 2 && GetWord(body, 2) == 1;
        if (shared) {
            Rewritten++;
            body.resize(20);
            for (int i = 6; i < 14; i++) body[i] = 0;
            body[6] = 2;  // no result: an error placeholder every reader computes over
            body[12] = body[13] = 0xFF;
            SetWord(body, 14, 0x0008 | 0x0002);
            const Bytes exp = Hex("05 00 01 00 00 01 00");  // cce 5, tExp B1
            body.insert(body.end(), exp.begin(), exp.end());
        }
        const Bytes header = {static_cast<Byte>(id), static_cast<Byte>(id >> 8), static_cast<Byte>(body.size()),
                              static_cast<Byte>(body.size() >> 8)};
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), body.begin(), body.end());
        if (shared && GetWord(body, 0) == 0) {
            // B1:B5, used by 5, A of the row (tRefN, column -1) * 10.
            const Bytes rec = Hex("BC 04 13 00 00 00 04 00 01 01 00 05 09 00 4C 00 00 FF C0 1E 0A 00 05");
            out.insert(out.end(), rec.begin(), rec.end());
        }
    }
    TMemoryStream file;
    {
        TOle2Storage storage("", Ole2_Write, true, &file);
        {
            TOle2Stream stream(&storage, u"Workbook");
            stream.WriteBuffer(out.data(), static_cast<Int64>(out.size()));
        }
        storage.Close();
    }
    const Byte* bytes = static_cast<const Byte*>(file.Memory());
    return Bytes(bytes, bytes + file.Size());
}

}  // namespace

TEST(FormulaShared, ASharedFormulaIsComputedForEveryCellItCovers)
{
    int rewritten = 0;
    const Bytes fixture = SharedFormulaBook(rewritten);
    ASSERT_EQ(rewritten, 5);
    TMemoryStream stream;
    stream.WriteBuffer(fixture.data(), static_cast<Int64>(fixture.size()));
    stream.SetPosition(0);
    TXLSFile file(nullptr);
    file.Connect();
    file.LoadFromStream(stream);
    xlseval::TEvaluator e(*file.GetTWorkbook());
    for (int r = 1; r <= 5; r++) {
        SCOPED_TRACE(r);
        EXPECT_EQ(file.GetCellFormula(r, 2), "=A" + std::to_string(r) + "*10");
        EXPECT_EQ(e.CellVariant(0, r - 1, 1).AsDouble(), r * 10.0);
    }
    // A change reaches the shared cells as any other formula.
    file.SetCellValue(3, 1, 7.0);
    EXPECT_EQ(file.Evaluator().CellVariant(0, 2, 1).AsDouble(), 70.0);

    // LibreOffice reads the fixture as the same shared formula and computes it.
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    peer::TempDir dir;
    {
        std::ofstream out(dir.File("shared.xls"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(fixture.data()), static_cast<std::streamsize>(fixture.size()));
    }
    int code = 0;
    const std::string log = peer::Convert(dir.File("shared.xls"), "csv", dir.Path(), code);
    ASSERT_EQ(code, 0) << log;
    std::ifstream csv(dir.File("shared.csv"));
    const std::string text((std::istreambuf_iterator<char>(csv)), {});
    EXPECT_EQ(text, "1,10\n2,20\n3,30\n4,40\n5,50\n");
}

}  // namespace formula_shared_test
