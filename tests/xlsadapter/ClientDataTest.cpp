// The client data of drawing shapes: OBJ records with what follows them
// (chart substream, IMDATA), and TXO records with their text and runs.
#include <gtest/gtest.h>

#include <random>

#include "RecordBytes.h"
#include "UXlsChart.h"
#include "UXlsClientData.h"

namespace client_data_test {

using recordbytes::Bytes;
using recordbytes::Records;
using recordbytes::Written;

namespace {

// Writes a raw record of id, length and data, which lets a test build streams the engine would not
// write itself. The length is a 16-bit field, so the data must stay below 65,536 bytes.
void WriteRec(TMemoryStream& S, Word Id, const Bytes& Data)
{
    Byte h[4];
    SetWord(h, 0, Id);
    SetWord(h, 2, static_cast<Word>(Data.size()));
    S.WriteBuffer(h, 4);
    if (!Data.empty()) S.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
}

// The next record of S read by the record factory.
std::unique_ptr<TBaseRecord> Next(TStream& S)
{
    Byte h[4];
    // Running out of input is a different exception type from the engine's own, so the handlers
    // for refused records do not mistake a badly built test stream for a refusal.
    if (S.Read(h, 4) != 4) throw std::runtime_error("no more records");
    return LoadRecord(S, {GetWord(h, 0), GetWord(h, 2)});
}

// Builds object data as a chain of sub-records, each with a type, a length and a body. The first
// takes 22 bytes, 4 of header and 18 of body, with the object type at offset 4 and the id at 6.
// Without further sub-records the result is 26 bytes long.
Bytes ObjData(Word Type, Word Id, std::vector<std::pair<Word, Bytes>> More = {})
{
    Bytes d(22, 0);
    SetWord(d, 0, 0x15);
    SetWord(d, 2, 18);
    SetWord(d, 4, Type);
    SetWord(d, 6, Id);
    for (auto& [type, body] : More) {
        Bytes h(4);
        SetWord(h, 0, type);
        SetWord(h, 2, static_cast<Word>(body.size()));
        d.insert(d.end(), h.begin(), h.end());
        d.insert(d.end(), body.begin(), body.end());
    }
    // Four zero bytes are a sub-record of type 0 and length 0, which closes the chain.
    d.insert(d.end(), 4, 0);  // end
    return d;
}

// Only the two counts matter to the tests: characters at offset 10 and bytes of formatting runs at
// offset 12. They need not agree with the CONTINUE records that follow, which is how damaged input
// is made.
Bytes TxoData(Word Chars, Word RunBytes)
{
    Bytes d(18, 0);
    SetWord(d, 0, 0x0212);
    SetWord(d, 10, Chars);
    SetWord(d, 12, RunBytes);
    return d;
}

Bytes Text8(const std::string& S)
{
    // The leading 0 is the option byte for 8-bit characters; a 1 there means two bytes per
    // character.
    Bytes b{0};
    b.insert(b.end(), S.begin(), S.end());
    return b;
}

// Rewinds first, since the stream was just written and stands at its end. Next takes the TXO
// record itself, and LoadFromStream goes on with the records behind it.
std::unique_ptr<TTXO> LoadTxo(TMemoryStream& S)
{
    S.SetPosition(0);
    auto txo = std::make_unique<TTXO>();
    txo->LoadFromStream(S, Next(S), nullptr);
    return txo;
}

// Lists the data of the records chained behind R, in order and without R itself. An empty result
// means that there is no CONTINUE.
std::vector<Bytes> Continues(const TBaseRecord& R)
{
    std::vector<Bytes> out;
    for (const TBaseRecord* c = R.Continue(); c; c = c->Continue()) out.emplace_back(c->Data.begin(), c->Data.end());
    return out;
}

}  // namespace

// ---- Text objects ------------------------------------------------------------------------

TEST(TextObject, AbcIsOneTextAndOneRunContinue)
{
    TTXO txo(1);
    EXPECT_EQ(GetWord(txo.Record()->Data, 0), 0x0212);
    txo.SetValue(u"abc");
    const TTXORecord& r = *txo.Record();
    EXPECT_EQ(GetWord(r.Data, 10), 3);
    // Two runs of 8 bytes each, one at the start of the text and one that marks its end.
    EXPECT_EQ(GetWord(r.Data, 12), 16);
    const auto parts = Continues(r);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], (Bytes{0x00, 'a', 'b', 'c'}));
    ASSERT_EQ(parts[1].size(), 16u);
    EXPECT_EQ(GetWord(parts[1], 0), 0);
    EXPECT_EQ(GetWord(parts[1], 8), 3);  // the second run starts after the text
    EXPECT_EQ(txo.GetValue(), u"abc");
    WideString text;
    std::vector<TRTFRun> runs;
    txo.ScanRecord(text, runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].FirstChar, 3);
    // Three records with 4 header bytes each: 18 bytes of counts, 4 of text with its option byte,
    // and 16 of runs, 50 in all.
    EXPECT_EQ(txo.TotalSize(), 4 + 18 + 4 + 4 + 4 + 16);

    // Setting an empty text must drop the old text and runs along with the counts. A CONTINUE left
    // behind would be written out with nothing in the record to account for it.
    txo.SetValue(u"");
    EXPECT_EQ(GetWord(txo.Record()->Data, 10), 0);
    EXPECT_EQ(GetWord(txo.Record()->Data, 12), 0);
    EXPECT_EQ(txo.Record()->Continue(), nullptr);
}

TEST(TextObject, LongAndWideTextsSplitAndReadBack)
{
    // partChars lists the characters expected in each text part, and option is the width byte each
    // part must carry.
    struct TCase {
        const char* name;
        WideString text;
        std::vector<size_t> partChars;
        Byte option;
    };
    // One narrow letter among wide ones shows that the width is chosen for the whole text and not
    // for each part.
    WideString wide(10000, u'\u6F22');
    wide[5] = u'a';
    const std::vector<TCase> cases = {
        {"one wide character makes all UTF-16", u"a\u00E9\u6F22", {3}, 1},
        {"8-bit fills 8,223 per part", WideString(20000, u'x'), {8223, 8223, 3554}, 0},
        {"UTF-16 fills 4,111 per part", wide, {4111, 4111, 1778}, 1},
        {"exactly one part", WideString(8223, u'y'), {8223}, 0},
        {"the longest text", WideString(65535, u'z'), {8223, 8223, 8223, 8223, 8223, 8223, 8223, 7974}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTXO txo(1);
        txo.SetValue(c.text);
        const auto parts = Continues(*txo.Record());
        // The extra part is the CONTINUE with the runs, which comes after the text parts.
        ASSERT_EQ(parts.size(), c.partChars.size() + 1);
        for (size_t i = 0; i < c.partChars.size(); i++) {
            EXPECT_EQ(parts[i][0], c.option);  // every part starts with its option byte
            // One option byte plus the characters at their width. A full 8-bit part has 1 + 8,223
            // = 8,224 bytes and a full UTF-16 part 1 + 2 * 4,111 = 8,223, so no character is cut
            // in two.
            EXPECT_EQ(parts[i].size(), 1 + c.partChars[i] * (c.option ? 2 : 1));
            EXPECT_LE(parts[i].size(), size_t(MaxRecordDataSize));
        }
        TMemoryStream s;
        txo.SaveToStream(s);
        EXPECT_EQ(s.Size(), txo.TotalSize());
        auto back = LoadTxo(s);
        EXPECT_EQ(back->GetValue(), c.text);
        // Nothing may be left over: if the reader stopped a part too early, the rest would be
        // passed on as drawing data.
        EXPECT_EQ(back->RemainingData, nullptr);
    }
}

TEST(TextObject, TooLongTextIsRefusedAndChangesNothing)
{
    TTXO txo(1);
    txo.SetValue(u"kept");
    try {
        // One character more than the 16-bit count can hold. Cut down to that field it would read
        // as 0, so the length has to be checked before anything is stored.
        txo.SetValue(WideString(65536, u'a'));
        FAIL() << "accepted 65,536 characters";
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), ErrTooManyEntries);
        EXPECT_EQ(e.Message(), "Too many entries for this kind of record (65536 out of a maximum of 65535)");
    }
    // The earlier text must survive, so the refusal has to come before the old records are
    // replaced.
    EXPECT_EQ(txo.GetValue(), u"kept");
}

TEST(TextObject, ReadingDamagedOrUnusualRecords)
{
    // (records written, text expected, runs expected, remaining data expected)
    struct TCase {
        // remaining says whether a CONTINUE is handed on to the drawing, and refused whether
        // loading raises. For refused cases the other expectations are not looked at.
        const char* name;
        std::vector<std::pair<Word, Bytes>> records;
        WideString text;
        size_t runs;
        bool remaining;
        bool refused;
    };
    // Two runs of 8 bytes, the second starting at character 2, which is the end of the text "hi".
    Bytes twoRuns(16, 0);
    SetWord(twoRuns, 8, 2);
    const Bytes drawing{0x0F, 0x00, 0x04, 0xF0, 0, 0, 0, 0};
    // The counts in the TXO record decide how the CONTINUE records are used. With a count of 0
    // even the first one belongs to the drawing. A run length of 64 claims eight runs, but the 16
    // bytes present give two, and that is accepted. Too few characters are not: 40 claimed with 2
    // present is refused. In the split text the parts differ in width, 8-bit for "ab" and UTF-16
    // for "cd".
    const std::vector<TCase> cases = {
        {"no CONTINUE at all", {{0x01B6, TxoData(2, 16)}}, u"", 0, false, false},
        {"text and runs", {{0x01B6, TxoData(2, 16)}, {0x3C, Text8("hi")}, {0x3C, twoRuns}}, u"hi", 2, false, false},
        {"runs CONTINUE missing", {{0x01B6, TxoData(2, 16)}, {0x3C, Text8("hi")}}, u"hi", 0, false, false},
        {"drawing bytes after the runs",
         {{0x01B6, TxoData(2, 16)}, {0x3C, Text8("hi")}, {0x3C, twoRuns}, {0x3C, drawing}},
         u"hi", 2, true, false},
        {"empty text hands its CONTINUE to the drawing", {{0x01B6, TxoData(0, 0)}, {0x3C, drawing}}, u"", 0, true,
         false},
        {"run length beyond the runs present", {{0x01B6, TxoData(2, 64)}, {0x3C, Text8("hi")}, {0x3C, twoRuns}},
         u"hi", 2, false, false},
        {"text split over two parts",
         {{0x01B6, TxoData(4, 16)}, {0x3C, Text8("ab")}, {0x3C, Bytes{1, 'c', 0, 'd', 0}}, {0x3C, twoRuns}},
         u"abcd", 2, false, false},
        {"more characters claimed than all parts hold", {{0x01B6, TxoData(40, 16)}, {0x3C, Text8("hi")}, {0x3C, twoRuns}},
         u"", 0, false, true},
        {"a record too short for its counts", {{0x01B6, Bytes(8, 0)}, {0x3C, Text8("hi")}}, u"", 0, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream s;
        for (auto& [id, data] : c.records) WriteRec(s, id, data);
        if (c.refused) {
            try {
                // The error has to come from loading itself, because nothing is scanned afterwards
                // in this branch.
                LoadTxo(s);
                FAIL() << "read";
            } catch (const EExcelException& e) {
                EXPECT_EQ(e.MessageId(), ErrExcelInvalid);
            }
            continue;
        }
        auto txo = LoadTxo(s);
        WideString text;
        std::vector<TRTFRun> runs;
        txo->ScanRecord(text, runs);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(runs.size(), c.runs);
        // An assertion that ends the test here keeps the next lines from using a null pointer.
        ASSERT_EQ(txo->RemainingData != nullptr, c.remaining);
        if (c.remaining) {
            EXPECT_EQ(Bytes(txo->RemainingData->Data.begin(), txo->RemainingData->Data.end()), drawing);
        }
        // What stays with the text object is written back as read.
        TMemoryStream out;
        txo->SaveToStream(out);
        Bytes expected;
        for (auto& [id, data] : c.records) {
            // The drawing record was handed on, so the text object must not write it as well, or
            // it would appear twice in a saved file. It is recognised by its content, which no
            // other record of these cases shares.
            if (c.remaining && data == drawing) continue;
            Bytes h(4);
            SetWord(h, 0, id);
            SetWord(h, 2, static_cast<Word>(data.size()));
            expected.insert(expected.end(), h.begin(), h.end());
            expected.insert(expected.end(), data.begin(), data.end());
        }
        // The counts come back as they were read, even where they claim more runs than are
        // present.
        EXPECT_EQ(Written(out), expected);
    }
}

// ---- Objects -----------------------------------------------------------------------------------

TEST(ObjectData, NewPictureAndCommentObjects)
{
    // The constructor raises this counter and takes the new value as the object's id, so a row of
    // new objects sharing the counter gets distinct ids: 8 for the picture, then 9 for the
    // comment.
    Word maxId = 7;
    DUzObj pic(maxId);
    EXPECT_EQ(maxId, 8);
    EXPECT_EQ(pic.GetId(), 8);
    const Bytes picData(pic.Obj()->Data.begin(), pic.Obj()->Data.end());
    // 22 bytes for the first sub-record, two more of 4 + 2 bytes at offsets 22 and 28, and 4 bytes
    // of end at 34 make 38.
    ASSERT_EQ(picData.size(), 38u);
    EXPECT_EQ(GetWord(picData, 4), 8);       // picture
    EXPECT_EQ(GetWord(picData, 8), 0x6011);  // options
    EXPECT_EQ(GetWord(picData, 22), 0x07);
    EXPECT_EQ(GetWord(picData, 26), 0xFFFF);
    EXPECT_EQ(GetWord(picData, 28), 0x08);
    EXPECT_EQ(GetWord(picData, 32), 0x0001);
    EXPECT_EQ(GetWord(picData, 34), 0);

    DUzObj note(maxId, 0);
    EXPECT_EQ(note.GetId(), 9);
    const Bytes noteData(note.Obj()->Data.begin(), note.Obj()->Data.end());
    // 22 bytes for the first sub-record, then one of 4 + 22 bytes at offset 22, then 4 bytes of
    // end make 52.
    ASSERT_EQ(noteData.size(), 52u);
    EXPECT_EQ(note.ObjType(), 0x19);
    EXPECT_EQ(GetWord(noteData, 8), 0x4011);
    EXPECT_EQ(GetWord(noteData, 22), 0x0D);
    EXPECT_EQ(GetWord(noteData, 24), 22);
    EXPECT_EQ(noteData[26], 0x00);
    EXPECT_EQ(noteData[27], 0x12);
    EXPECT_EQ(noteData[41], 0xA3);
    EXPECT_EQ(GetWord(noteData, 44), 0x0010);
    // The object data of 38 bytes plus the 4 bytes of its record header.
    EXPECT_EQ(pic.TotalSize(), 42);

    // Ids run out at 65,535 instead of wrapping to 0.
    Word last = 0xFFFF;
    EXPECT_THROW(DUzObj full(last), EExcelException);
}

TEST(ObjectData, PictureLooksAheadForItsImageData)
{
    const Bytes obj = ObjData(8, 3);
    for (bool withImData : {true, false}) {
        SCOPED_TRACE(withImData ? "IMDATA follows" : "a drawing record follows");
        TMemoryStream s;
        WriteRec(s, 0x005D, obj);
        // The position right behind the OBJ record, where the look-ahead for a picture begins.
        const Int64 after = s.Size();
        if (withImData) {
            WriteRec(s, 0x007F, Bytes(100, 0x7F));
            WriteRec(s, 0x003C, Bytes(10, 0x3C));  // the picture goes on
        }
        // This record belongs to the drawing in both rounds and must still be unread after
        // loading.
        WriteRec(s, 0x00EC, Bytes(8, 0));
        s.SetPosition(0);
        DUzObj o;
        o.LoadFromStream(s, Next(s), nullptr);
        if (withImData) {
            ASSERT_NE(o.ImData(), nullptr);
            EXPECT_NE(o.ImData()->Continue(), nullptr);
            // The image record of 100 bytes and its CONTINUE of 10 are taken, each with a 4-byte
            // header, and reading stops before the drawing record.
            EXPECT_EQ(s.Position(), after + 4 + 100 + 4 + 10);
        } else {
            EXPECT_EQ(o.ImData(), nullptr);
            EXPECT_EQ(s.Position(), after);  // back where the look-ahead started
        }
        TMemoryStream out;
        o.SaveToStream(out);
        EXPECT_EQ(out.Size(), o.TotalSize());
        // The stream position marks what the object has taken, so the bytes written must equal the
        // input up to there, with or without an image.
        EXPECT_EQ(Written(out), Bytes(static_cast<const Byte*>(s.Memory()),
                                      static_cast<const Byte*>(s.Memory()) + s.Position()));
    }
    // At the end of the stream there is nothing to look at.
    TMemoryStream s;
    // With the OBJ record as the last one, the look-ahead must cope with finding no header to
    // read.
    WriteRec(s, 0x005D, obj);
    s.SetPosition(0);
    DUzObj o;
    o.LoadFromStream(s, Next(s), nullptr);
    EXPECT_EQ(o.ImData(), nullptr);
}

TEST(ObjectData, EmbeddedOleObjectsAreNotCopied)
{
    TMemoryStream s;
    // The sub-record of type 0x09 is what makes IsEmbeddedOle true here, as the object type 8 is
    // the same as that of a plain picture.
    WriteRec(s, 0x005D, ObjData(8, 4, {{0x09, Bytes(12, 0)}}));
    s.SetPosition(0);
    DUzObj ole;
    ole.LoadFromStream(s, Next(s), nullptr);
    EXPECT_TRUE(ole.IsEmbeddedOle());
    try {
        ole.CopyTo();
        FAIL() << "copied";
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.Message(), "Can't copy OLE objects embedded on a sheet");
    }

    // A picture without that sub-record can be copied, and the copy keeps the id of its source.
    // Giving it a new id is left to the caller.
    Word maxId = 0;
    DUzObj plain(maxId);
    auto copy = plain.CopyTo();
    EXPECT_EQ(copy->GetId(), 1);
    EXPECT_FALSE(static_cast<DUzObj&>(*copy).IsEmbeddedOle());
}

TEST(ObjectData, DrawingBytesBehindTheObjectAreHandedOn)
{
    TMemoryStream s;
    WriteRec(s, 0x005D, ObjData(1, 2));
    WriteRec(s, 0x003C, Bytes{0x0F, 0x00, 0x04, 0xF0, 0, 0, 0, 0});
    s.SetPosition(0);
    DUzObj o;
    o.LoadFromStream(s, Next(s), nullptr);
    // An object of type 1 with its end sub-record in place is complete, so the CONTINUE behind it
    // cannot be part of it.
    ASSERT_NE(o.RemainingData, nullptr);
    EXPECT_EQ(o.RemainingData->DataSize(), 8);
    // The drawing bytes must not hang on the object record as well, or they would be counted and
    // written twice.
    EXPECT_EQ(o.Obj()->Continue(), nullptr);
    EXPECT_EQ(o.TotalSize(), 4 + 26);

    // An object that was never loaded has no record, so asking for its size or saving it raises.
    DUzObj empty;
    TMemoryStream out;
    EXPECT_THROW(empty.SaveToStream(out), EExcelException);
    EXPECT_THROW(empty.TotalSize(), EExcelException);
}

// An object longer than one record: its bytes cut into an OBJ and CONTINUE
// records at different places. The whole object is walked (the OLE flag sits
// in its last part), written back unchanged, and a CONTINUE holding drawing
// bytes behind it is handed on.
TEST(ObjectData, ObjectCutAtAContinueIsReadWhole)
{
    // The sub-records start at offsets 0, 22, 28, 34 and 78, and the end at 94, for 98 bytes in
    // all. Cut 40 thus falls into the body of the 0x13 sub-record, 30 into the header of the 0x08
    // one, 34 exactly between two, and 86 into the body of the OLE one.
    const Bytes whole = ObjData(8, 4, {{0x07, {0xFF, 0xFF}}, {0x08, {0x01, 0x00}}, {0x13, Bytes(40, 0xAB)},
                                       {0x09, Bytes(12, 0x01)}});
    const Bytes drawing{0x0F, 0x00, 0x04, 0xF0, 0, 0, 0, 0};
    struct TCase {
        const char* name;
        std::vector<size_t> cuts;  // where CONTINUE records start in whole
        bool drawingBehind;
    };
    const TCase cases[] = {
        {"inside a sub-record's body", {40}, true},
        {"inside a sub-record's header", {30}, true},
        {"between two sub-records", {34}, true},
        {"twice, the last part holding only the end", {30, 94}, true},
        {"inside the OLE sub-record, nothing behind", {86}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream s;
        size_t from = 0;
        // Runs once more than there are cuts, since the last piece goes from the last cut to the
        // end. The first piece becomes the OBJ record and the others CONTINUE records.
        for (size_t k = 0; k <= c.cuts.size(); k++) {
            const size_t to = k < c.cuts.size() ? c.cuts[k] : whole.size();
            WriteRec(s, k == 0 ? 0x005D : 0x003C, Bytes(whole.begin() + from, whole.begin() + to));
            from = to;
        }
        // Remembers where the object ends, before drawing data may follow, so that the output is
        // compared with the object's own bytes only.
        const Int64 objEnd = s.Size();
        if (c.drawingBehind) WriteRec(s, 0x003C, drawing);
        s.SetPosition(0);
        DUzObj o;
        o.LoadFromStream(s, Next(s), nullptr);
        // The OLE sub-record starts at offset 78, at or behind most of the cuts, so finding it
        // means the walk went across the record borders.
        EXPECT_TRUE(o.IsEmbeddedOle());
        // The pieces stay separate records and are not joined, which is what lets them be written
        // back with the same cuts.
        EXPECT_EQ(Continues(*o.Obj()).size(), c.cuts.size());
        ASSERT_EQ(o.RemainingData != nullptr, c.drawingBehind);
        if (c.drawingBehind) {
            EXPECT_EQ(Bytes(o.RemainingData->Data.begin(), o.RemainingData->Data.end()), drawing);
        }
        TMemoryStream out;
        o.SaveToStream(out);
        const auto* in = static_cast<const Byte*>(s.Memory());
        EXPECT_EQ(Written(out), Bytes(in, in + objEnd));
        EXPECT_EQ(out.Size(), o.TotalSize());
        EXPECT_THROW(o.CopyTo(), EExcelException);
    }

    // A plain object whose CONTINUE is drawing data keeps only its own record,
    // even when that record lacks the end sub-record.
    Bytes noEnd = ObjData(8, 4, {{0x07, {0xFF, 0xFF}}});
    // Takes the four end bytes off and leaves 28. The walk then stops exactly at the end of the
    // record without having seen an end, and must still not take the drawing bytes for further
    // sub-records.
    noEnd.resize(noEnd.size() - 4);
    TMemoryStream s;
    WriteRec(s, 0x005D, noEnd);
    WriteRec(s, 0x003C, drawing);
    s.SetPosition(0);
    DUzObj o;
    o.LoadFromStream(s, Next(s), nullptr);
    EXPECT_FALSE(o.IsEmbeddedOle());
    EXPECT_EQ(o.Obj()->Continue(), nullptr);
    ASSERT_NE(o.RemainingData, nullptr);
    EXPECT_EQ(o.TotalSize(), 4 + static_cast<Integer>(noEnd.size()));
}

TEST(ObjectData, ChartObjectReadsItsSubstream)
{
    Bytes bof(16, 0);
    // The two words of a BOF that matter here: the version, 0x0600, and the kind of substream,
    // 0x0020 for a chart.
    SetWord(bof, 0, 0x0600);
    SetWord(bof, 2, 0x0020);
    TMemoryStream s;
    WriteRec(s, 0x005D, ObjData(5, 6));
    const Int64 chartStart = s.Size();
    WriteRec(s, 0x0809, bof);
    WriteRec(s, 0x1033, {});
    WriteRec(s, 0x1034, {});
    WriteRec(s, 0x000A, {});
    WriteRec(s, 0x003C, Bytes{0x0F, 0x00, 0x04, 0xF0, 0, 0, 0, 0});
    s.SetPosition(0);
    DUzObj o;
    o.LoadFromStream(s, Next(s), nullptr);
    ASSERT_NE(o.Chart(), nullptr);
    // Reading has to go on past the chart's closing record to find this CONTINUE, which belongs to
    // the drawing and not to the chart.
    ASSERT_NE(o.RemainingData, nullptr);  // the CONTINUE behind the chart's EOF
    EXPECT_EQ(o.RemainingData->DataSize(), 8);
    TMemoryStream out;
    o.SaveToStream(out);
    const Bytes all(static_cast<const Byte*>(s.Memory()), static_cast<const Byte*>(s.Memory()) + s.Size());
    // Four chart records with 4 header bytes each, of which only the BOF has data, 16 bytes. The
    // CONTINUE behind them was handed on and is left out.
    EXPECT_EQ(Written(out), Bytes(all.begin(), all.begin() + chartStart + 4 * 4 + 16));
    EXPECT_EQ(out.Size(), o.TotalSize());
    auto copy = o.CopyTo();
    // Equal sizes mean that the copy took the chart's records along and not just the OBJ record.
    EXPECT_EQ(copy->TotalSize(), o.TotalSize());

    // A chart object must be followed by its BOF.
    TMemoryStream bad;
    WriteRec(bad, 0x005D, ObjData(5, 6));
    WriteRec(bad, 0x00EC, Bytes(8, 0));
    bad.SetPosition(0);
    DUzObj broken;
    try {
        broken.LoadFromStream(bad, Next(bad), nullptr);
        FAIL() << "read";
    } catch (const EExcelException& e) {
        EXPECT_EQ(e.MessageId(), ErrExcelInvalid);
    }
    // Here the stream ends right after the OBJ record, so there is no header at all where the BOF
    // should be.
    TMemoryStream cut;
    WriteRec(cut, 0x005D, ObjData(5, 6));
    cut.SetPosition(0);
    EXPECT_THROW(broken.LoadFromStream(cut, Next(cut), nullptr), EExcelException);
}

// Text objects whose counts and parts were changed at random (fixed seed):
// each loads and reads or raises the engine's own error.
TEST(TextObject, MutatedRecordsOnlyRaise)
{
    std::mt19937 rng(177);
    Integer read = 0, refused = 0;
    for (int round = 0; round < 3000; round++) {
        TMemoryStream s;
        // Up to 39 characters and 0, 16 or 32 bytes of runs are claimed, whatever the parts below
        // really hold.
        WriteRec(s, 0x01B6, TxoData(static_cast<Word>(rng() % 40), static_cast<Word>(rng() % 3 * 16)));
        const int parts = static_cast<int>(rng() % 4);
        for (int p = 0; p < parts; p++) {
            Bytes d(rng() % 24);
            // About one byte in four is random and the others are the letter a. Half of the parts
            // that are not empty then get a proper option byte of 0 or 1, so that enough of them
            // get past the first checks.
            for (Byte& b : d) b = static_cast<Byte>(rng() % 4 == 0 ? rng() : 'a');
            if (!d.empty() && rng() % 2) d[0] = static_cast<Byte>(rng() % 2);
            WriteRec(s, 0x003C, d);
        }
        try {
            auto txo = LoadTxo(s);
            WideString text;
            std::vector<TRTFRun> runs;
            txo->ScanRecord(text, runs);
            TMemoryStream out;
            txo->SaveToStream(out);
            // Whatever loads must also report its size correctly, since sizes are worked out apart
            // from the writing.
            EXPECT_EQ(out.Size(), txo->TotalSize());
            read++;
        } catch (const EExcelException&) {
            refused++;
        }
    }
    // Both outcomes must occur, or the random records would be testing only one of the two paths.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace client_data_test
