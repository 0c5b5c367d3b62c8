/*
 * Builds small BIFF record streams in memory, loads them through LoadRecord, and checks the
 * resulting objects and the bytes they save. The helpers form a loop: AddRecord writes the input,
 * StreamOf and LoadAll turn it into records, and SaveAll gives bytes to compare with the input or
 * with a separately built expectation. The RecordFactory tests cover loading, including CONTINUE
 * chains, records left out on save and damaged input. The RecordModel tests mostly build their
 * objects directly and check chained reads, row and column shifts, strings and nested lists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Classes.h"
#include "Uxlsbaserecordlists.h"
#include "Uxlsbaserecords.h"
#include "Uxlscellrecords.h"
#include "Uxlsotherrecords.h"
#include "Uxlsstrings.h"

namespace record_model_test {

namespace {

using Bytes = std::vector<Byte>;

// Appends one record in its stream form: id and data length as little-endian words, then the data.
// Id 0x00EC with 100 bytes starts EC 00 64 00. The length field holds 16 bits, so Data must stay
// below 65536 bytes.
void AddRecord(Bytes& Out, Word Id, const Bytes& Data)
{
    Out.push_back(static_cast<Byte>(Id));
    Out.push_back(static_cast<Byte>(Id >> 8));
    Out.push_back(static_cast<Byte>(Data.size()));
    Out.push_back(static_cast<Byte>(Data.size() >> 8));
    Out.insert(Out.end(), Data.begin(), Data.end());
}

// Gives bytes that count up from Seed and wrap after 255, so a shifted or lost byte shows in a
// comparison. Filled(300, 9) reaches 0 again at index 247.
Bytes Filled(size_t Size, Byte Seed)
{
    Bytes b(Size);
    for (size_t i = 0; i < Size; i++) b[i] = static_cast<Byte>(Seed + i);
    return b;
}

// Writing leaves the position at the end, so it is set back to 0 for the reader.
std::unique_ptr<TMemoryStream> StreamOf(const Bytes& B)
{
    auto s = std::make_unique<TMemoryStream>();
    if (!B.empty()) s->WriteBuffer(B.data(), static_cast<Int64>(B.size()));
    s->SetPosition(0);
    return s;
}

// Copies the whole stream from its start, whatever its current position.
Bytes Contents(TMemoryStream& S)
{
    const auto* p = static_cast<const Byte*>(S.Memory());
    return Bytes(p, p + S.Size());
}

// Reads every record of a stream as the workbook reader does.
std::vector<std::unique_ptr<TBaseRecord>> LoadAll(TStream& S)
{
    std::vector<std::unique_ptr<TBaseRecord>> records;
    Byte raw[4];
    while (S.Size() - S.Position() >= 4) {
        S.ReadBuffer(raw, 4);
        TRecordHeader h;
        h.Id = GetWord(raw, 0);
        h.Size = GetWord(raw, 2);
        // LoadRecord takes the data and any CONTINUE records that follow, so the next turn of the
        // loop starts at the header of a new record.
        records.push_back(LoadRecord(S, h));
    }
    return records;
}

Bytes SaveAll(std::vector<std::unique_ptr<TBaseRecord>>& Records)
{
    TMemoryStream out;
    for (auto& r : Records) r->SaveToStream(out, false);
    return Contents(out);
}

}  // namespace

// The second record has an id with no special meaning here and more than 255 bytes, so both bytes
// of the length field matter. TotalSize counts the header: 4 + 2 = 6.
TEST(RecordFactory, UnknownRecordRoundTripsByteForByte)
{
    Bytes in;
    AddRecord(in, 0x0013, {0x34, 0x12});
    AddRecord(in, 0x7777, Filled(300, 9));
    auto s = StreamOf(in);
    auto records = LoadAll(*s);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->Id, 0x0013);
    EXPECT_EQ(records[0]->TotalSize(), 6);
    EXPECT_EQ(SaveAll(records), in);
}

// The listed records still load as objects, giving 2 + 8 = 10 in memory; it is saving that leaves
// them out. The kept records stand on both sides, so their order is checked as well.
TEST(RecordFactory, DropsIndexAndCacheRecordsOnSave)
{
    const Word dropped[] = {0x00D7, 0x020B, 0x00FF, 0x01C1, 0x0059, 0x005A, 0x00ED, 0x1060};
    Bytes in, expected;
    AddRecord(in, 0x0013, {1, 2});
    AddRecord(expected, 0x0013, {1, 2});
    for (Word id : dropped) AddRecord(in, id, Filled(10, static_cast<Byte>(id)));
    AddRecord(in, 0x0014, {});
    AddRecord(expected, 0x0014, {});
    auto s = StreamOf(in);
    auto records = LoadAll(*s);
    EXPECT_EQ(records.size(), 2u + std::size(dropped));
    EXPECT_EQ(SaveAll(records), expected);
}

// CONTINUE records hang off the record before them and do not appear in the list themselves, so
// five records in the stream give two objects.
TEST(RecordFactory, ContinueRecordsFormAChain)
{
    Bytes in;
    AddRecord(in, 0x00EC, Filled(100, 1));
    AddRecord(in, 0x003C, Filled(50, 2));
    AddRecord(in, 0x003C, Filled(20, 3));
    AddRecord(in, 0x003C, Filled(7, 4));
    AddRecord(in, 0x000A, {});
    auto s = StreamOf(in);
    auto records = LoadAll(*s);
    ASSERT_EQ(records.size(), 2u);
    int links = 0;
    for (const TBaseRecord* c = records[0]->Continue(); c; c = c->Continue()) links++;
    EXPECT_EQ(links, 3);
    // Four headers of 4 bytes come on top of 177 data bytes, 193 in all, because the size covers
    // the whole chain.
    EXPECT_EQ(records[0]->TotalSize(), 100 + 50 + 20 + 7 + 4 * 4);
    EXPECT_EQ(records[0]->TotalSizeNoHeaders(), 177);
    EXPECT_EQ(SaveAll(records), in);

    // The copy takes the chain along, which the equal total size shows, and copying null gives
    // null.
    auto copy = TBaseRecord::CopyTo(records[0].get());
    EXPECT_EQ(copy->TotalSize(), records[0]->TotalSize());
    EXPECT_EQ(TBaseRecord::CopyTo(nullptr), nullptr);
}

// Handling a chain by one nested call per link would go 200000 levels deep here. Loading, sizing,
// copying, saving and destroying the chain, the last at the end of the test for both original and
// copy, must all work without that.
TEST(RecordFactory, ThousandsOfContinueRecordsNeedNoDeepStack)
{
    Bytes in;
    AddRecord(in, 0x00EB, Filled(10, 0));
    for (int i = 0; i < 200000; i++) AddRecord(in, 0x003C, {static_cast<Byte>(i)});
    auto s = StreamOf(in);
    auto records = LoadAll(*s);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->TotalSize(), static_cast<Integer>(in.size()));
    auto copy = TBaseRecord::CopyTo(records[0].get());
    EXPECT_EQ(SaveAll(records), in);
}

// A STRING record carries the text result of a formula, so the same record is refused after a
// number and accepted after a formula.
TEST(RecordFactory, StringRecordOnlyAfterFormulas)
{
    Bytes number;
    AddRecord(number, 0x0203, Filled(14, 0));
    AddRecord(number, 0x0207, {1, 0, 0, 'x'});
    auto s1 = StreamOf(number);
    try {
        LoadAll(*s1);
        FAIL() << "STRING after NUMBER must be refused";
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), ErrExcelInvalid);
        EXPECT_EQ(e.Message(), "Error reading Excel records. File invalid");
    }

    Bytes formula;
    AddRecord(formula, 0x0006, Filled(26, 0));
    // The data is a 16-bit character count, a flag byte of 0 for 8-bit characters, then the text.
    AddRecord(formula, 0x0207, {2, 0, 0, 'o', 'k'});
    auto s2 = StreamOf(formula);
    auto records = LoadAll(*s2);
    ASSERT_EQ(records.size(), 2u);
    auto* str = dynamic_cast<TStringRecord*>(records[1].get());
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(str->Value(), u"ok");
    // The text result is not written back.
    EXPECT_EQ(str->TotalSize(), 0);
    Bytes expected;
    AddRecord(expected, 0x0006, Filled(26, 0));
    EXPECT_EQ(SaveAll(records), expected);
}

TEST(RecordFactory, CompanionRecordsInTheWrongPlaceAreRefused)
{
    // Each of these ids is tried right after a number cell, where no formula precedes it.
    for (Word companion : {Word(0x0236), Word(0x0221), Word(0x0800)}) {
        Bytes in;
        AddRecord(in, 0x0203, Filled(14, 0));
        AddRecord(in, companion, Filled(16, 0));
        auto s = StreamOf(in);
        EXPECT_THROW(LoadAll(*s), EExcelException) << std::hex << companion;
    }
    // After a formula a TABLE is kept in its place even without a class to own it.
    Bytes in;
    AddRecord(in, 0x0006, Filled(26, 0));
    AddRecord(in, 0x0236, Filled(16, 5));
    auto s = StreamOf(in);
    auto records = LoadAll(*s);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(SaveAll(records), in);
}

TEST(RecordFactory, DamagedStreams)
{
    struct Case {
        const char* What;
        Bytes Stream;
        TXlsMessageId Expected;
    };
    Bytes shortData;
    AddRecord(shortData, 0x0013, Filled(20, 0));
    // The header still announces 20 bytes while only 15 are left in the stream.
    shortData.resize(shortData.size() - 5);
    Bytes password;
    AddRecord(password, 0x002F, Filled(6, 0));
    Bytes oldBof;
    AddRecord(oldBof, 0x0809, {0x00, 0x05, 0x10, 0x00});
    Bytes shortCell;
    // Row and column take two bytes each, so 3 bytes cannot hold both.
    AddRecord(shortCell, 0x00FD, {1, 0, 2});
    const Case cases[] = {
        {"data runs past the end", shortData, ErrExcelInvalid},
        {"encrypted", password, ErrFileIsPasswordProtected},
        {"BIFF5 section", oldBof, ErrInvalidVersion},
        {"cell shorter than its row and column", shortCell, ErrWrongExcelRecord},
    };
    for (const Case& c : cases) {
        auto s = StreamOf(c.Stream);
        try {
            LoadAll(*s);
            ADD_FAILURE() << c.What;
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.MessageId(), c.Expected) << c.What << ": " << e.Message();
        }
    }
}

TEST(RecordFactory, LastRecordWithoutRoomForAnotherHeader)
{
    Bytes in;
    AddRecord(in, 0x0013, {9, 9});
    in.push_back(0x01);  // a stray byte, too few for a header
    auto s = StreamOf(in);
    TRecordHeader h{0x0013, 2};
    // LoadRecord expects the header to be read already, so the stream is placed just behind it, at
    // the first data byte.
    s->Seek(4, soBeginning);
    auto r = LoadRecord(*s, h);
    EXPECT_EQ(r->Data, (Bytes{9, 9}));
}

// Each record holds at most one direct CONTINUE; a longer chain is built by adding to its last
// link, as ReadMemFollowsTheChain does.
TEST(RecordModel, SecondContinueIsRefused)
{
    TBaseRecord r(0x00EC, Filled(4, 0));
    r.AddContinue(std::make_unique<TContinueRecord>(0x003C, Filled(2, 0)));
    try {
        r.AddContinue(std::make_unique<TContinueRecord>(0x003C, Filled(2, 0)));
        FAIL();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.Message(), "Trying to add more than one CONTINUE record to the same record");
    }
}

TEST(RecordModel, ReadMemFollowsTheChain)
{
    TBaseRecord r(0x00EC, {1, 2, 3});
    r.AddContinue(std::make_unique<TContinueRecord>(0x003C, Bytes{4, 5}));
    r.Continue()->AddContinue(std::make_unique<TContinueRecord>(0x003C, Bytes{6}));

    const TBaseRecord* rec = &r;
    Integer pos = 1;
    Byte out[5] = {};
    // Starting at offset 1, the read takes 2 bytes from the record, 2 from the first CONTINUE and
    // 1 from the second. Both rec and pos are updated, so they end on the last link, just behind
    // its only byte.
    ReadMem(rec, pos, 5, out);
    EXPECT_EQ(Bytes(out, out + 5), (Bytes{2, 3, 4, 5, 6}));
    EXPECT_EQ(rec, r.Continue()->Continue());
    EXPECT_EQ(pos, 1);

    // Zero bytes at the very end of a record stay in that record.
    rec = &r;
    pos = 3;
    ReadMem(rec, pos, 0, nullptr);
    EXPECT_EQ(rec, &r);

    rec = &r;
    pos = 0;
    // The chain holds 6 bytes in all, so asking for 7 runs off its end and must throw.
    EXPECT_THROW(ReadMem(rec, pos, 7, nullptr), EExcelException);
}

// A cell moves only when the insertion is on the sheet it belongs to, and then only along an axis
// where it lies at or beyond the insert position. Row 10 with 3 rows inserted at 10 becomes 13,
// while column 5 stays put for an insertion at 6.
TEST(RecordModel, RowColRecordsMoveOnInsertOnTheirOwnSheet)
{
    TCellRecord cell(0x0201, 10, 5, 15, 6);
    TSheetInfo other;
    other.InsSheet = 1;
    other.FormulaSheet = 0;
    cell.ArrangeInsertRowsAndCols(0, 3, 0, 2, other);
    EXPECT_EQ(cell.GetRow(), 10);

    TSheetInfo own;
    own.InsSheet = 0;
    own.FormulaSheet = 0;
    cell.ArrangeInsertRowsAndCols(10, 3, 6, 2, own);  // row moves, column is left of ColPos
    EXPECT_EQ(cell.GetRow(), 13);
    EXPECT_EQ(cell.GetColumn(), 5);
    EXPECT_EQ(cell.GetXF(), 15);

    // The last valid row is 65535 and the last column 255. Ten more rows would give 65540, and ten
    // more columns 260. In the second call the row alone would fit at 65531, so both limits have
    // to be checked before either value is stored.
    TCellRecord edge(0x0201, 65530, 250, 15, 6);
    EXPECT_THROW(edge.ArrangeInsertRowsAndCols(0, 10, 0, 0, own), EExcelException);
    EXPECT_EQ(edge.GetRow(), 65530);
    EXPECT_THROW(edge.ArrangeInsertRowsAndCols(0, 1, 0, 10, own), EExcelException);
    EXPECT_EQ(edge.GetRow(), 65530) << "a refused move changes nothing";
}

TEST(RecordModel, ExcelStringSwitchesToSixteenBitAcrossContinue)
{
    // "ab" as 8-bit in the record, then "жz" as 16-bit in the CONTINUE record.
    TBaseRecord r(0x00FC, {4, 0, 0x00, 'a', 'b'});
    // The CONTINUE data opens with its own flag byte, here 1 for 16-bit characters, which is not
    // part of the text. The characters follow low byte first: 36 04 is U+0436. The 8-bit part read
    // earlier has to be widened to join them.
    r.AddContinue(std::make_unique<TContinueRecord>(0x003C, Bytes{0x01, 0x36, 0x04, 'z', 0}));
    const TBaseRecord* rec = &r;
    Integer pos = 0;
    TExcelString s(2, rec, pos);
    EXPECT_EQ(s.GetValue(), u"abжz");
    EXPECT_EQ(s.GetCharSize(), 2);
    EXPECT_EQ(pos, 5);
}

TEST(RecordModel, ExcelStringKeepsRichTextAndFarEastBlocks)
{
    // 2 characters, runs and far-east data present.
    const Bytes onDisk = {2, 0, 0x0C, 1, 0, 3, 0, 0, 0, 'h', 'i', 0, 0, 5, 0, 0xAA, 0xBB, 0xCC};
    // Flags 0x0C announce one formatting run and 3 far-east bytes, whose counts stand before the
    // text. The total is 2 + 1 + 2 + 4 + 2 + 4 + 3 = 18 bytes: length, flags, run count, far-east
    // size, text, run, far-east data.
    TBaseRecord r(0x00FC, onDisk);
    const TBaseRecord* rec = &r;
    Integer pos = 0;
    TExcelString s(2, rec, pos);
    EXPECT_TRUE(s.HasRichText());
    EXPECT_TRUE(s.HasFarInfo());
    EXPECT_EQ(s.GetValue(), u"hi");
    EXPECT_EQ(s.TotalSize(), static_cast<Integer>(onDisk.size()));
    EXPECT_EQ(s.ToBytes(), onDisk);

    TMemoryStream out;
    s.SaveToStream(out, false);
    // With false the two length bytes are left out and the output starts at the flag byte.
    EXPECT_EQ(Contents(out), Bytes(onDisk.begin() + 2, onDisk.end()));
}

// The first constructor argument is the width of the length field in bytes, 1 or 2. Text that fits
// in 8-bit characters is stored that way unless the third argument forces 16-bit ones.
TEST(RecordModel, NewExcelStrings)
{
    TExcelString narrow(1, u"Sheet1");
    EXPECT_EQ(narrow.ToBytes(), (Bytes{6, 0, 'S', 'h', 'e', 'e', 't', '1'}));
    TExcelString forced(2, u"A", true);
    EXPECT_EQ(forced.ToBytes(), (Bytes{1, 0, 1, 'A', 0}));
    TExcelString japanese(2, u"風");
    EXPECT_EQ(japanese.ToBytes(), (Bytes{1, 0, 1, 0xA8, 0x98}));

    try {
        // A one-byte length ends at 255 and a two-byte length at 65535, so each of these strings
        // is one character too long; a width of 3 is refused whatever the text.
        TExcelString tooLong(1, WideString(256, u'x'));
        FAIL();
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.Message(), "Invalid String record");
    }
    EXPECT_THROW(TExcelString(2, WideString(65536, u'x')), EExcelException);
    EXPECT_THROW(TExcelString(3, u"x"), EExcelException);

    // The width of the length field is compared before the text, so "zz" sorts ahead of "aa" here.
    EXPECT_LT(TExcelString(1, u"zz").Compare(TExcelString(2, u"aa")), 0);
    EXPECT_LT(TExcelString(2, u"zz").Compare(TExcelString(2, u"風")), 0) << "8-bit before 16-bit";
    EXPECT_LT(TExcelString(2, u"a\xE9").Compare(TExcelString(2, u"b")), 0);
    EXPECT_GT(TExcelString(2, u"\xE9").Compare(TExcelString(2, u"z")), 0) << "bytes compare unsigned";
    EXPECT_EQ(TExcelString(2, u"same").Compare(TExcelString(2, u"same")), 0);
}

// A sub-list record marks the place where another list is written, which lets the fonts appear
// between the first and last global records.
TEST(RecordModel, SubListRecordWritesItsListInPlace)
{
    TBaseRecordList fonts;
    fonts.Add(std::make_unique<TBaseRecord>(0x0031, Filled(20, 1)));
    fonts.Add(std::make_unique<TBaseRecord>(0x0031, Filled(20, 2)));

    TBaseRecordList globals;
    globals.Add(std::make_unique<TBaseRecord>(0x0809, Filled(16, 0)));
    globals.Add(std::make_unique<TSubListRecord>(fonts));
    globals.Add(std::make_unique<TBaseRecord>(0x000A, Bytes{}));
    // The place-holder adds nothing: the owner counts the sub-list itself.
    EXPECT_EQ(globals.GetTotalSize(), 20 + 4);

    TMemoryStream out;
    globals.SaveToStream(out, false);
    Bytes expected;
    AddRecord(expected, 0x0809, Filled(16, 0));
    AddRecord(expected, 0x0031, Filled(20, 1));
    AddRecord(expected, 0x0031, Filled(20, 2));
    AddRecord(expected, 0x000A, {});
    EXPECT_EQ(Contents(out), expected);
    // The two totals add up to the bytes written, 24 + 48 = 72, so nothing is counted twice or
    // missed.
    EXPECT_EQ(out.Size(), globals.GetTotalSize() + fonts.GetTotalSize());
}

}  // namespace record_model_test
