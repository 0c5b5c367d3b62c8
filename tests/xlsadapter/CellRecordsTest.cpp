// Cell value records: RK numbers, BOOLERR values, and MULRK / MULBLANK runs
// split on load and joined on save.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "Classes.h"
#include "Uxlsbaserecordlists.h"
#include "UXlsFormula.h"
#include "Uxlscellrecords.h"

namespace cell_records_test {

namespace {

using Bytes = std::vector<Byte>;

// Writes the part of the list inside Range and checks on the way that TotalRangeSize promised
// exactly the bytes written. Tests that call it thus also check the size calculation, including
// the effect of joined runs.
Bytes Saved(TCellRecordList& List, const TXlsCellRange& Range = WholeSheetRange)
{
    TMemoryStream s;
    List.SaveRangeToStream(s, Range, false);
    EXPECT_EQ(List.TotalRangeSize(Range), s.Size());
    const auto* p = static_cast<const Byte*>(s.Memory());
    return Bytes(p, p + s.Size());
}

// Record ids and data sizes of a written stream, in order.
std::vector<std::pair<Word, Word>> Headers(const Bytes& B)
{
    std::vector<std::pair<Word, Word>> out;
    // Each step skips the 4 header bytes plus the data size held in the header's second word. The
    // condition stops before a tail too short to be a header.
    for (size_t pos = 0; pos + 4 <= B.size(); pos += 4 + GetWord(B, pos + 2))
        out.emplace_back(GetWord(B, pos), GetWord(B, pos + 2));
    return out;
}

// V must be a number RK can hold exactly, because SetValue throws for others.
std::unique_ptr<TRKRecord> RK(Word Row, Word Col, double V, Word XF = 15)
{
    auto r = std::make_unique<TRKRecord>(Row, Col, XF);
    r->SetValue(Variant(V));
    return r;
}

}  // namespace

TEST(RKValues, DecodeAndEncodeTable)
{
    struct Case {
        std::uint32_t RK;
        double Value;
    };
    // Bit 0 of an RK divides by 100 and bit 1 marks a signed 30-bit integer in the upper bits;
    // otherwise those bits are the top of a double. So 0x16 is 22, bit 1 is set, and 22 >> 2 gives
    // 5. 0x3FF00001 is the double 1.0 divided by 100.
    const Case decoded[] = {
        {0x3FF00000, 1.0}, {0x16, 5.0}, {0x3FF00001, 0.01}, {0xFFFFFFFE, -1.0},
    };
    for (const Case& c : decoded) EXPECT_EQ(RKToDouble(c.RK), c.Value) << std::hex << c.RK;

    // Expected choices of form: 1.23 is stored as the double 123.0 (0x405EC000) plus the divide
    // bit. 123456789 needs too many mantissa bits for the double form, so it becomes 123456789 * 4
    // + 2. 536870912 is 2^29, one more than a signed 30-bit integer holds, but fits the double
    // form. 1.0 fits both forms and takes the double one.
    const Case encoded[] = {
        {0x405EC001, 1.23},  {0x40240001, 0.1},      {0xBFF00000, -1.0},
        {0x1D6F3456, 123456789.0}, {0x3FF00000, 1.0}, {0x41C00000, 536870912.0},
    };
    for (const Case& c : encoded) {
        std::uint32_t rk = 0;
        ASSERT_TRUE(EncodeRK(rk, c.Value)) << c.Value;
        EXPECT_EQ(rk, c.RK) << c.Value;
        // Comparing bit patterns demands an exact round trip, down to the last mantissa bit.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(RKToDouble(rk)), std::bit_cast<std::uint64_t>(c.Value));
    }
}

TEST(RKValues, NumbersRKCannotHoldExactlyAreRefused)
{
    // 1.1 * 3 is 3.3000000000000003; times 100 it rounds to 330, which would come back as 3.3.
    for (double v : {0.123, 12.3456, 536870911.5, 1.1 * 3, 1e300}) {
        // Starting from 7 shows whether a refused value still wrote to the output.
        std::uint32_t rk = 7;
        EXPECT_FALSE(EncodeRK(rk, v)) << v;
        EXPECT_EQ(rk, 7u);
        EXPECT_FALSE(IsRK(v));
    }
    TRKRecord cell(0, 0, 15);
    cell.SetValue(Variant(2.5));
    try {
        cell.SetValue(Variant(1.1 * 3));
        FAIL();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), ErrInvalidCellValue);
    }
    EXPECT_EQ(cell.GetValue().AsDouble(), 2.5);  // the old value stays
}

TEST(BoolErrValues, BooleansErrorsAndRefusals)
{
    // Byte 6 of the data holds the value or error code, and byte 7 tells an error from a Boolean.
    TBoolErrRecord cell(1, 2, 15);
    cell.SetValue(Variant(true));
    EXPECT_EQ(VarType(cell.GetValue()), varBoolean);
    EXPECT_TRUE(cell.GetValue().AsBoolean());

    for (const char* text : {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}) {
        cell.SetValue(Variant(text));
        EXPECT_EQ(cell.GetValue().AsString(), text);
    }
    cell.SetValue(VarAsError(2007));  // the spreadsheet's number for #DIV/0!
    EXPECT_EQ(cell.GetValue().AsString(), "#DIV/0!");
    EXPECT_EQ(cell.Data[6], 7);

    // Reading is lenient where writing is strict: an unknown code in the data shows as #NULL!,
    // while an unknown error text is refused below.
    cell.Data[6] = 99;
    EXPECT_EQ(cell.GetValue().AsString(), "#NULL!");

    struct Case {
        Variant Value;
        TXlsMessageId Error;
    };
    const Case refused[] = {
        {Variant("#WHAT"), ErrInvalidErrStr},
        {Null(), ErrInvalidCellValue},
        {Variant(3.0), ErrInvalidCellValue},
        {VarAsError(5), ErrInvalidCellValue},
    };
    // With false stored first, a refusal that had already written its code or its error flag would
    // show in the two checks after the catch.
    cell.SetValue(Variant(false));
    for (const Case& c : refused) {
        try {
            cell.SetValue(c.Value);
            ADD_FAILURE() << CellValueText(c.Value);
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.MessageId(), c.Error);
        }
        EXPECT_FALSE(cell.GetValue().AsBoolean());
        EXPECT_EQ(cell.Data[7], 0);
    }
}

TEST(CellRecords, ShortRecordsFromAFileAreRefused)
{
    struct Case {
        Word Id;
        size_t Size;
    };
    // Each size is one byte short of the record's fixed part, such as 5 for a BLANK, which needs
    // row, column and XF at two bytes each. For 0x00BD the fixed part is the row and the first and
    // last column.
    const Case cases[] = {{0x0201, 5}, {0x0203, 13}, {0x027E, 9}, {0x0205, 7}, {0x00BD, 5}, {0x0208, 15}};
    for (const Case& c : cases) {
        TMemoryStream s;
        Bytes data(c.Size, 0);
        s.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
        s.SetPosition(0);
        try {
            // The header states the same size as the data present, so the refusal has to come from
            // the record's minimum length and not from a stream that ends early.
            LoadRecord(s, TRecordHeader{c.Id, static_cast<Word>(c.Size)});
            ADD_FAILURE() << std::hex << c.Id;
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.MessageId(), ErrWrongExcelRecord) << std::hex << c.Id;
        }
    }
}

TEST(MultipleValueRecords, SplitIntoSingleCells)
{
    // MULRK row 3, columns 2..4, XFs 20, 21, 22 and values 1, 5, 0.01.
    Bytes mulrk = {3, 0, 2, 0};
    const std::uint32_t rks[] = {0x3FF00000, 0x16, 0x3FF00001};
    for (Word i = 0; i < 3; i++) {
        mulrk.push_back(static_cast<Byte>(20 + i));
        mulrk.push_back(0);
        // The RK goes in lowest byte first, so 0x16 becomes the bytes 0x16, 0, 0, 0.
        for (int b = 0; b < 4; b++) mulrk.push_back(static_cast<Byte>(rks[i] >> (8 * b)));
    }
    // The last column closes the record, after the six bytes of XF and RK for each cell.
    mulrk.insert(mulrk.end(), {4, 0});
    TMulRKRecord rec(0x00BD, mulrk);
    const double values[] = {1.0, 5.0, 0.01};
    for (Word i = 0; i < 3; i++) {
        ASSERT_FALSE(rec.Eof());
        // Each call hands out the next cell and moves on by one column, so the order of calls
        // gives columns 2, 3 and 4.
        auto cell = rec.ExtractOneRecord();
        EXPECT_EQ(cell->Id, 0x027E);
        EXPECT_EQ(cell->GetRow(), 3);
        EXPECT_EQ(cell->GetColumn(), 2 + i);
        EXPECT_EQ(cell->GetXF(), 20 + i);
        EXPECT_EQ(cell->GetValue().AsDouble(), values[i]);
    }
    EXPECT_TRUE(rec.Eof());

    // First column 254 with three XFs: the third cell would land in column 256, while the last
    // valid column is 255. The final two bytes, 0 and 1, are that 256.
    TMulBlankRecord blanks(0x00BE, Bytes{0, 0, 254, 0, 15, 0, 16, 0, 17, 0, 0, 1});
    EXPECT_EQ(blanks.ExtractOneRecord()->GetColumn(), 254);
    EXPECT_EQ(blanks.ExtractOneRecord()->GetColumn(), 255);
    // A damaged run that reaches past the last column is refused, not wrapped.
    EXPECT_THROW(blanks.ExtractOneRecord(), EExcelException);
}

TEST(MultipleValueRecords, RunsAreJoinedOnSave)
{
    {
        TCellRecordList row;
        for (Word c : {4, 2, 3}) row.Add(RK(0, c, c));  // added out of order
        const Bytes out = Saved(row);
        // The data is row and first column (4), three XF and RK pairs (6 each) and the last column
        // (2), 24 bytes in all. Offsets into the output below are 4 higher than offsets into the
        // data, because of the header.
        ASSERT_EQ(Headers(out), (std::vector<std::pair<Word, Word>>{{0x00BD, 4 + 3 * 6 + 2}}));
        EXPECT_EQ(GetWord(out, 6), 2);                  // first column
        EXPECT_EQ(GetWord(out, out.size() - 2), 4);     // last column
        EXPECT_EQ(RKToDouble(GetLongWord(out, 16)), 3.0);  // the middle member's value
    }
    struct Case {
        const char* Name;
        std::vector<std::pair<char, Word>> Cells;  // 'r' RK or 'b' BLANK, column
        std::vector<std::pair<Word, Word>> Written;
    };
    // A joined record needs at least two neighbouring cells of the same kind; a gap or a change of
    // kind ends the run. Two blanks take 4 + 2 * 2 + 2 = 10 bytes.
    const Case cases[] = {
        {"gap", {{'r', 2}, {'r', 4}}, {{0x027E, 10}, {0x027E, 10}}},
        {"rk then blank", {{'r', 2}, {'b', 3}}, {{0x027E, 10}, {0x0201, 6}}},
        {"two blanks", {{'b', 0}, {'b', 1}}, {{0x00BE, 10}}},
        {"mixed runs", {{'b', 0}, {'b', 1}, {'r', 2}, {'r', 3}, {'r', 4}, {'b', 5}},
         {{0x00BE, 10}, {0x00BD, 24}, {0x0201, 6}}},
    };
    for (const Case& c : cases) {
        TCellRecordList row;
        for (auto [kind, col] : c.Cells) {
            if (kind == 'r')
                row.Add(RK(0, col, 1.0));
            else
                row.Add(std::make_unique<TBlankRecord>(0, col, 15));
        }
        EXPECT_EQ(Headers(Saved(row)), c.Written) << c.Name;
    }
}

// A row knows it is sorted while cells come in column order; one that comes
// earlier later on must still be found where it belongs.
TEST(CellRows, CellsAreFoundWhateverOrderTheyCameIn)
{
    // Ascending, descending, one early column after a sorted start, a duplicate and a single cell.
    // With 3, 7, 7 a search for 7 must give index 1, the first of the equals.
    const std::vector<std::vector<Word>> orders = {
        {1, 2, 5, 9}, {9, 5, 2, 1}, {1, 2, 5, 9, 0}, {3, 7, 7}, {4}};
    for (const auto& order : orders) {
        TCellRecordList row;
        for (Word c : order) row.Add(RK(0, c, c));
        std::vector<Word> sorted = order;
        std::stable_sort(sorted.begin(), sorted.end());
        // Columns run past the highest stored one, 9, so the search also has to report an index
        // equal to the count. For an absent column the index is the place where it would be
        // inserted.
        for (Word c = 0; c < 11; c++) {
            Integer index = -1;
            const auto at = std::lower_bound(sorted.begin(), sorted.end(), c) - sorted.begin();
            const bool there = std::binary_search(sorted.begin(), sorted.end(), c);
            ASSERT_EQ(row.Find(c, index), there) << "column " << c << " of " << order.size() << " cells";
            EXPECT_EQ(index, at) << "column " << c;
            if (there) {
                EXPECT_EQ(row.Items(index)->GetColumn(), c);
            }
        }
        for (Integer i = 0; i < row.Count(); i++) EXPECT_EQ(row.Items(i)->GetColumn(), sorted[i]);
    }
}

TEST(MultipleValueRecords, FullRowAndRangeEdge)
{
    TCellRecordList row;
    for (Word c = 0; c < 256; c++) row.Add(RK(7, c, c));
    const Bytes all = Saved(row);
    ASSERT_EQ(Headers(all).size(), 1u);
    // Here 14 is the header, row, first column and first cell, 8 is the last cell and the last
    // column, and 254 cells of 6 bytes lie between: 1546 bytes.
    EXPECT_EQ(all.size(), 14u + 254 * 6 + 8);

    // Cut at the right edge of the range: the member at column 9 ends the run.
    const Bytes part = Saved(row, TXlsCellRange{5, 0, 9, 100});
    ASSERT_EQ(Headers(part), (std::vector<std::pair<Word, Word>>{{0x00BD, 4 + 5 * 6 + 2}}));
    EXPECT_EQ(GetWord(part, 6), 5);
    EXPECT_EQ(GetWord(part, part.size() - 2), 9);

    // Loaded again through the factory, the run gives back the same cells.
    TMemoryStream s;
    s.WriteBuffer(all.data(), static_cast<Int64>(all.size()));
    // LoadRecord receives the header separately, so the stream must stand on the first data byte.
    s.SetPosition(4);
    auto rec = LoadRecord(s, TRecordHeader{GetWord(all, 0), GetWord(all, 2)});
    auto* mul = dynamic_cast<TMulRKRecord*>(rec.get());
    ASSERT_NE(mul, nullptr);
    for (Word c = 0; c < 256; c++) EXPECT_EQ(mul->ExtractOneRecord()->GetValue().AsDouble(), c);
    EXPECT_TRUE(mul->Eof());
}

TEST(FormulaCells, CachedResultsAreKeptAndWrittenBack)
{
    struct Case {
        Bytes Result;  // bytes 6..13
        const char* Shown;
    };
    // When bytes 12 and 13 are 0xFF the result is no number: byte 6 is then 1 for a Boolean or 2
    // for an error, and byte 8 holds the value. The unknown error code 99 shows as empty text.
    // Otherwise the eight bytes are a double, here 0x4004000000000000, which is 2.5.
    const Case cases[] = {
        {{1, 0, 1, 0, 0, 0, 0xFF, 0xFF}, "True"},
        {{2, 0, 7, 0, 0, 0, 0xFF, 0xFF}, "#DIV/0!"},
        {{2, 0, 99, 0, 0, 0, 0xFF, 0xFF}, ""},
        {{0, 0, 0, 0, 0, 0, 0x04, 0x40}, "2.5"},
    };
    for (const Case& c : cases) {
        Bytes data(27, 0);
        std::copy(c.Result.begin(), c.Result.end(), data.begin() + 6);
        TFormulaRecord f(0x0006, data);
        EXPECT_EQ(VarToStr(f.GetValue()), c.Shown);
        // The input leaves byte 14 zero, so this bit was set while the record was built.
        EXPECT_EQ(GetWord(f.Data, 14) & 2, 2);  // calculated on open
    }

    // A text result: the STRING record that followed is written after it again.
    Bytes data(27, 0);
    // With byte 6 left at 0, the two 0xFF bytes mean a text result, whose characters are kept
    // apart from the formula's data.
    data[12] = data[13] = 0xFF;
    TFormulaRecord text(0x0006, data);
    text.SetFormulaValue(Variant("abc"));
    TMemoryStream s;
    text.SaveToStream(s, false);
    EXPECT_EQ(text.TotalSize(), s.Size());
    const auto* p = static_cast<const Byte*>(s.Memory());
    const auto headers = Headers(Bytes(p, p + s.Size()));
    ASSERT_EQ(headers.size(), 2u);
    // Six bytes are a two-byte length, one flag byte and the three characters of "abc".
    EXPECT_EQ(headers[1], (std::pair<Word, Word>{0x0207, 6}));

    // Saving with the cache cleared, and copies, keep no stale result.
    TMemoryStream cleared;
    // Passing true changes the record itself and not just the bytes written: its value is Empty
    // afterwards and the STRING record is gone.
    text.SaveToStream(cleared, true);
    EXPECT_EQ(cleared.Size(), 4 + 27);
    EXPECT_TRUE(VarIsEmpty(text.GetValue()));
    EXPECT_EQ(text.Data[6], 2);
    Bytes number(27, 0);
    // This makes the cached result the double 2.0, so an Empty value in the copy shows that the
    // result was dropped.
    number[13] = 0x40;
    auto copy = TBaseRecord::CopyTo(std::make_unique<TFormulaRecord>(0x0006, number).get());
    EXPECT_TRUE(VarIsEmpty(static_cast<TFormulaRecord&>(*copy).GetValue()));
}

TEST(FormulaCells, LiveInTheCellStoreWithTheirCompanions)
{
    // FORMULA + ARRAY as a file holds them.
    Bytes in;
    // Appends one record, header and data, to the expected bytes. They serve as a measure of
    // length: 4 + 27 for the formula and 4 + 14 for the ARRAY.
    auto add = [&](Word Id, Bytes Data) {
        Bytes h(4);
        SetWord(h, 0, Id);
        SetWord(h, 2, static_cast<Word>(Data.size()));
        in.insert(in.end(), h.begin(), h.end());
        in.insert(in.end(), Data.begin(), Data.end());
    };
    Bytes f(27, 0);
    SetWord(f, 0, 1);
    SetWord(f, 2, 2);
    SetWord(f, 4, 15);
    f[14] = 2;
    add(0x0006, f);
    add(0x0221, Bytes(14, 3));
    auto* formula = new TFormulaRecord(0x0006, f);
    std::unique_ptr<TBaseRecord> array = std::make_unique<TArrayRecord>(0x0221, Bytes(14, 3));
    // The formula takes over the record that follows it; a true result means it was accepted.
    ASSERT_TRUE(formula->AttachFollowing(array));
    ASSERT_NE(formula->ArrayRecord(), nullptr);

    TCellRecordList row;
    row.Add(std::unique_ptr<TCellRecord>(formula));
    row.Add(std::make_unique<TRKRecord>(1, 3, 15));
    EXPECT_EQ(Saved(row).size(), in.size() + 14);  // formula, its ARRAY, then the RK
    EXPECT_EQ(Headers(Saved(row))[1].first, 0x0221);
}

}  // namespace cell_records_test
