// The workbook's picture store across sheets: picture names read back,
// entries given back when sheets go, and picture numbers in drawing records
// kept as read (chart sheets, other sheets) following their entries.
#include <gtest/gtest.h>

#include <functional>

#include <set>
#include <sstream>

#include "../support/PeerTools.h"
#include "../vcl/TempFolder.h"
#include "EscherSupport.h"
#include "UExcelRecords.h"
#include "UXlsChart.h"
#include "UXlsClientData.h"
#include "UXlsSheet.h"
#include "XLSAdapter.h"
#include "TestBooks.h"

namespace picture_store_test {

using namespace escher;

namespace {

TImageProperties Props(Integer Row1, Integer Col1, const std::string& FileName = "")
{
    TImageProperties p;
    p.Row1 = Row1;
    p.Col1 = Col1;
    p.Row2 = Row1 + 2;
    p.Col2 = Col1 + 1;
    p.FileName = FileName;
    return p;
}

TEscherBStoreRecord* Store(TXLSFile& F)
{
    return F.GetTWorkbook()->Globals().DrawingGroup().GetRecordCache()->BStore;
}

Integer EntryCount(TXLSFile& F)
{
    TEscherBStoreRecord* s = Store(F);
    return s ? s->EntryCount() : 0;
}

std::string BytesOf(const TEscherBSERecord& Entry)
{
    TMemoryStream s;
    TXlsImgTypes type;
    Entry.SaveGraphicToStream(s, type);
    return std::string(static_cast<const char*>(s.Memory()), s.Size());
}

Bytes Raw(TWorkbook& Book)
{
    TMemoryStream m;
    Book.SaveToStream(m, false);
    const auto* p = static_cast<const Byte*>(m.Memory());
    return Bytes(p, p + m.Size());
}

void LoadRaw(TWorkbook& Book, const Bytes& Stream)
{
    TMemoryStream m;
    m.WriteBuffer(Stream.data(), static_cast<Int64>(Stream.size()));
    Book.LoadFromStream(m);
}

void Put(Bytes& S, Word Id, const Bytes& Data = {})
{
    const Bytes h = {Byte(Id & 0xFF), Byte(Id >> 8), Byte(Data.size() & 0xFF), Byte(Data.size() >> 8)};
    S.insert(S.end(), h.begin(), h.end());
    S.insert(S.end(), Data.begin(), Data.end());
}

struct TRec {
    size_t Pos;
    Word Id;
    Bytes Data;
};

std::vector<TRec> Records(const Bytes& S, size_t From = 0)
{
    std::vector<TRec> r;
    for (size_t p = From; p + 4 <= S.size();) {
        const Word id = GetWord(S, p);
        const Word len = GetWord(S, p + 2);
        r.push_back({p, id, Bytes(S.begin() + p + 4, S.begin() + p + 4 + len)});
        p += 4 + len;
    }
    return r;
}

// A picture frame of a chart sheet's drawing naming store entry Number.
Bytes Frame(std::uint32_t ShapeId, std::uint32_t Number)
{
    Bytes props = {0x04, 0x41};  // picture, by store number
    const Bytes v = Longs({Number, 0x00010000});
    props.insert(props.end(), v.begin(), v.begin() + 4);
    props.insert(props.end(), {0xBF, 0x01});
    props.insert(props.end(), v.begin() + 4, v.end());
    return Container(esc::SpContainer, {Atom(0x04B2, esc::Sp, Longs({ShapeId, 0x0A00})), Atom(0x0023, esc::Opt, props)});
}

// A chart sheet whose drawing holds two pictures naming entries First and
// Second; the drawing is cut into two MSODRAWING records inside the second number.
Bytes ChartSection(std::uint32_t First, std::uint32_t Second, bool Damaged = false)
{
    Bytes dwg = Container(esc::DgContainer,
                          {Atom(0x0020, esc::Dg, Longs({3, 2050})),
                           Container(esc::SpgrContainer, {Container(esc::SpContainer, {Atom(0x0002, esc::Sp, Longs({2048, 5}))}),
                                                          Frame(2049, First), Frame(2050, Second)})});
    if (Damaged) dwg[4] = 0xFF;  // the root claims more bytes than there are
    size_t cut = dwg.size() - 8;  // inside the second number
    Bytes s;
    const Bytes bof = {0x00, 0x06, 0x20, 0x00, 0x38, 0x13, 0xcd, 0x07, 0xc1, 0xc0, 0, 0, 0x06, 0x03, 0, 0};
    Put(s, 0x0809, bof);
    Put(s, 0x00EC, Bytes(dwg.begin(), dwg.begin() + cut));
    Put(s, 0x00EC, Bytes(dwg.begin() + cut, dwg.end()));
    Put(s, 0x000A);
    return s;
}

// The workbook stream with a chart sheet appended after the other sheets.
Bytes WithChartSheet(const Bytes& Stream, const Bytes& Section)
{
    size_t after = 0;
    for (const TRec& r : Records(Stream)) {
        if (r.Id == 0x0085) after = r.Pos + 4 + r.Data.size();
        if (r.Id == 0x000A) break;
    }
    Bytes bound = {0, 0, 0, 0, 0x00, 0x02, 5, 0, 'C', 'h', 'a', 'r', 't'};
    Bytes b;
    Put(b, 0x0085, bound);
    Bytes out(Stream.begin(), Stream.begin() + after);
    out.insert(out.end(), b.begin(), b.end());
    out.insert(out.end(), Stream.begin() + after, Stream.end());
    out.insert(out.end(), Section.begin(), Section.end());
    return out;
}

// The picture numbers of the last section's drawing, in order.
std::vector<std::uint32_t> LastSectionNumbers(const Bytes& Stream)
{
    size_t lastBof = 0;
    for (const TRec& r : Records(Stream))
        if (r.Id == 0x0809) lastBof = r.Pos;
    Bytes dwg;
    for (const TRec& r : Records(Stream, lastBof))
        if (r.Id == 0x00EC) dwg.insert(dwg.end(), r.Data.begin(), r.Data.end());
    std::vector<std::uint32_t> numbers;
    for (size_t p = 0; p + 6 <= dwg.size(); p++)
        if (dwg[p] == 0x04 && dwg[p + 1] == 0x41) numbers.push_back(GetLongWord(dwg, p + 2));
    return numbers;
}

}  // namespace

TEST(PictureStore, NamesOfAddedPicturesReadBack)
{
    TempFolder dir;
    auto f = NewBook();
    const std::vector<std::string> names = {"logo.png", "\xE5\x9B\xB3\xE9\x9D\xA2 1.jpg", ""};
    f->AddImage(Graphic("halves.png"), xli_Png, Props(1, 1, names[0]), at_MoveAndResize);
    f->AddImage(Graphic("halves.jpg"), xli_Jpeg, Props(5, 1, names[1]), at_MoveAndResize);
    f->AddImage(Graphic("halves.png"), xli_Png, Props(9, 1, names[2]), at_MoveAndResize);
    f->InsertAndCopySheets(1, 2, 1);
    const std::string out = dir.File("names.xls");
    f->Save(true, out, nullptr, nullptr, nullptr);
    TXLSFile again(nullptr);
    again.Connect();
    again.OpenFile(out);
    for (TXLSFile* book : {f.get(), &again})
        for (Integer sheet : {1, 2}) {
            book->SetActiveSheet(sheet);
            for (Integer i = 0; i < 3; i++) EXPECT_EQ(book->GetPictureName(0, i), names[i]) << sheet << " " << i;
        }
}

TEST(PictureStore, DeletedSheetsGiveTheirEntriesBack)
{
    TempFolder dir;
    auto f = NewBook(3);
    f->SetActiveSheet(1);
    f->AddImage(Graphic("halves.png"), xli_Png, Props(1, 1), at_MoveAndResize);
    f->SetActiveSheet(2);
    f->AddImage(Graphic("halves.png"), xli_Png, Props(1, 1), at_MoveAndResize);
    f->AddImage(Graphic("halves.jpg"), xli_Jpeg, Props(4, 1), at_MoveAndResize);
    f->SetActiveSheet(3);
    f->AddImage(Graphic("ramp-gray.jpg"), xli_Jpeg, Props(1, 1), at_MoveAndResize);
    const std::string first = dir.File("three.xls");
    f->Save(true, first, nullptr, nullptr, nullptr);

    // A file whose counts claim more users than its shapes: deleting the
    // sheet of the only shape still frees the entry.
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(first);
    ASSERT_EQ(EntryCount(book), 3);
    for (Integer i = 1; i <= 3; i++) SetLongWord(Store(book)->Entry(i)->Data, bse::RefCount, 7);
    book.SetActiveSheet(2);
    book.DeleteSheet(1);
    ASSERT_EQ(EntryCount(book), 2);
    for (Integer i = 1; i <= 2; i++) EXPECT_EQ(Store(book)->Entry(i)->References(), 1u);
    const std::string out = dir.File("two.xls");
    book.Save(true, out, nullptr, nullptr, nullptr);

    TXLSFile again(nullptr);
    again.Connect();
    again.OpenFile(out);
    EXPECT_EQ(EntryCount(again), 2);
    TMemoryStream s;
    TXlsImgTypes type;
    TClientAnchor a;
    again.SetActiveSheet(1);
    again.GetPicture(0, 0, &s, type, a);
    EXPECT_EQ(std::string(static_cast<const char*>(s.Memory()), s.Size()), Graphic("halves.png"));
    again.SetActiveSheet(2);
    s.Clear();
    again.GetPicture(0, 0, &s, type, a);
    EXPECT_EQ(std::string(static_cast<const char*>(s.Memory()), s.Size()), Graphic("ramp-gray.jpg"));
}

TEST(PictureStore, ChartSheetPicturesFollowTheirEntries)
{
    auto made = NewBook();
    made->AddImage(Graphic("halves.png"), xli_Png, Props(1, 1), at_MoveAndResize);
    made->AddImage(Graphic("halves.jpg"), xli_Jpeg, Props(4, 1), at_MoveAndResize);
    // Stored by size (1 the JPEG, 2 the PNG); the chart shows the PNG, then the JPEG.
    const Bytes stream = WithChartSheet(Raw(*made->GetTWorkbook()), ChartSection(2, 1));

    auto f = NewBook();
    LoadRaw(*f->GetTWorkbook(), stream);
    ASSERT_EQ(f->SheetCount(), 2);
    auto* chart = dynamic_cast<TWbChart*>(f->GetTWorkbook()->Sheets().Items(1));
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->KeptPictures().Count(), 2);
    EXPECT_EQ(BytesOf(*chart->KeptPictures().Entry(0)), Graphic("halves.png"));
    EXPECT_EQ(Store(*f)->Entry(2)->Users, 2);

    // A smaller picture goes in front of both: the chart's numbers follow.
    f->SetActiveSheet(1);
    f->AddImage(Graphic("ramp-gray.jpg"), xli_Jpeg, Props(8, 1), at_MoveAndResize);
    Bytes saved = Raw(*f->GetTWorkbook());
    EXPECT_EQ(LastSectionNumbers(saved), (std::vector<std::uint32_t>{3, 2}));

    // The worksheet's pictures go; the chart's stay in the store.
    for (Integer i = 2; i >= 0; i--) f->DeleteImage(i);
    EXPECT_EQ(EntryCount(*f), 2);
    saved = Raw(*f->GetTWorkbook());
    EXPECT_EQ(LastSectionNumbers(saved), (std::vector<std::uint32_t>{2, 1}));
    auto again = NewBook();
    LoadRaw(*again->GetTWorkbook(), saved);
    EXPECT_EQ(BytesOf(*Store(*again)->Entry(2)), Graphic("halves.png"));
    EXPECT_EQ(BytesOf(*Store(*again)->Entry(1)), Graphic("halves.jpg"));

    // A copy of the chart sheet holds its own references; deleting both
    // chart sheets empties the store.
    again->InsertAndCopySheets(2, 3, 1);
    EXPECT_EQ(Store(*again)->Entry(1)->References(), 2u);
    again->SetActiveSheet(2);
    again->DeleteSheet(1);
    EXPECT_EQ(EntryCount(*again), 2);
    again->SetActiveSheet(2);
    again->DeleteSheet(1);
    EXPECT_EQ(EntryCount(*again), 0);
    TWorkbook last;
    LoadRaw(last, Raw(*again->GetTWorkbook()));
    EXPECT_EQ(last.Sheets().Count(), 1);
}

TEST(PictureStore, NumbersThatCannotBeFoundKeepTheStoreAsRead)
{
    auto made = NewBook();
    made->AddImage(Graphic("halves.png"), xli_Png, Props(1, 1), at_MoveAndResize);
    made->AddImage(Graphic("halves.jpg"), xli_Jpeg, Props(4, 1), at_MoveAndResize);
    for (bool damaged : {false, true}) {
        // A number past the store, or bytes that do not parse.
        const Bytes stream = WithChartSheet(Raw(*made->GetTWorkbook()), ChartSection(damaged ? 1 : 3, 2, damaged));
        auto f = NewBook();
        LoadRaw(*f->GetTWorkbook(), stream);
        EXPECT_EQ(f->GetTWorkbook()->Sheets().Items(1)->KeptPictures().Count(), 0) << damaged;
        // Counts that hold the chart's references, as other writers save them;
        // with the worksheet's pictures gone, deleting a sheet still leaves the
        // store alone: the unknown numbers may name any entry.
        for (Integer i = 1; i <= 2; i++) SetLongWord(Store(*f)->Entry(i)->Data, bse::RefCount, 7);
        f->SetActiveSheet(1);
        f->DeleteImage(1);
        f->DeleteImage(0);
        f->InsertAndCopySheets(1, 2, 1);
        f->SetActiveSheet(2);
        f->DeleteSheet(1);
        EXPECT_EQ(EntryCount(*f), 2) << damaged;
        const Bytes saved = Raw(*f->GetTWorkbook());
        size_t lastBof = 0;
        for (const TRec& r : Records(stream))
            if (r.Id == 0x0809) lastBof = r.Pos;
        size_t savedBof = 0;
        for (const TRec& r : Records(saved))
            if (r.Id == 0x0809) savedBof = r.Pos;
        EXPECT_EQ(Bytes(saved.begin() + savedBof, saved.end()), Bytes(stream.begin() + lastBof, stream.end()))
            << damaged;
    }
}

// Anchors place shapes by running sums of row heights that are kept from one
// call to the next: every change of the rows must drop them.
TEST(PictureStore, KeptRowSumsFollowEveryRowChange)
{
    auto f = NewBook();
    TWorkSheet* sheet = f->GetTWorkbook()->GetWorkSheets(0);
    auto walk = [&](Integer Row) {
        Int64 y = 0;
        for (Integer r = 0; r < Row; r++) y += sheet->GetRowHeight(r, true);
        return y;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"height", [&] { f->SetRowHeight(40, 900); }},
        {"height on the sheet only", [&] { sheet->SetRowHeight(10, 20); }},
        {"hidden", [&] { f->SetRowHidden(41, true); }},
        {"shown again", [&] { f->SetRowHidden(41, false); }},
        {"rows inserted", [&] { f->InsertAndCopyRows(5, 5, 5, 3, false); }},
        {"rows deleted", [&] { f->DeleteRows(2, 20); }},
        {"rows copied", [&] { f->InsertAndCopyRows(20, 22, 2, 2, false); }},
        {"a cell on a new row", [&] { f->SetCellValue(300, 1, Variant(1.0)); }},
        {"cleared", [&] { f->ClearSheet(); }},
    };
    f->SetRowHeight(21, 600);
    f->SetRowHeight(23, 30);
    for (const auto& [name, change] : changes) {
        TAnchorCoords(sheet).RowPos(3000, 0);  // sums kept up to row 3,000
        change();
        TAnchorCoords coords(sheet);
        for (Integer row : {0, 3, 10, 19, 22, 40, 45, 299, 2999}) {
            ASSERT_EQ(coords.RowPos(row, 0), walk(row)) << name << ", row " << row;
            Word r, dy;
            coords.YToRow(walk(row), r, dy);
            EXPECT_EQ(coords.RowPos(r, dy), walk(row)) << name << ", row " << row;
        }
    }
}

namespace {

// What LibreOffice finds: "frame SHEET ROW COL KIND DIGEST" lines. It encodes
// a JPEG again, so only PNG frames keep their digest.
std::set<std::string> Frames(const std::string& Book)
{
    int code = 0;
    const std::vector<std::string> out = peer::PythonLines(
        std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/drawing_cells_peer.py", peer::Quote(Book), code);
    EXPECT_EQ(code, 0) << testing::PrintToString(out);
    std::set<std::string> frames;
    for (std::string line : out) {
        if (line.rfind("frame ", 0) != 0) continue;
        if (line.find(" png ") == std::string::npos) line = line.substr(0, line.rfind(' '));
        frames.insert(line);
    }
    return frames;
}

std::string Sha256(const std::string& File)
{
    int code = 0;
    std::string out = peer::Run(
        "/usr/bin/python3 -c \"import hashlib,sys;print(hashlib.sha256(open(sys.argv[1],'rb').read()).hexdigest())\" " +
            peer::Quote(File),
        code);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

Integer PictureWith(TXLSFile& F, const std::string& Bytes)
{
    for (Integer i = 0; i < F.GetPicturesCount(0); i++) {
        TMemoryStream s;
        TXlsImgTypes type;
        TClientAnchor a;
        F.GetPicture(0, i, &s, type, a);
        if (std::string(static_cast<const char*>(s.Memory()), s.Size()) == Bytes) return i;
    }
    return -1;
}

}  // namespace

// A book LibreOffice wrote with an embedded chart and pictures on two sheets:
// after pictures are added and deleted it still shows every picture with its
// bytes, and after a sheet goes the store keeps exactly what is left.
TEST(PictureStore, LibreOfficeShowsEveryPictureOfAChartBookAfterChanges)
{
    TempFolder dir;
    const std::string book = std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_chart_pictures.xls";
    TXLSFile f(nullptr);
    f.Connect();
    f.OpenFile(book);
    ASSERT_EQ(EntryCount(f), 3);
    for (Integer i = 1; i < 3; i++) EXPECT_LT(Store(f)->Entry(i)->CompareRec(*Store(f)->Entry(i + 1)), 0);
    std::set<std::string> expected = Frames(book);

    const std::string jpeg = Graphic("halves.jpg");
    f.SetActiveSheet(2);
    const Integer jpegIndex = PictureWith(f, jpeg);
    ASSERT_GE(jpegIndex, 0);
    f.DeleteImage(jpegIndex);
    f.AddImage(Graphic("ramp-gray.jpg"), xli_Jpeg, Props(6, 2), at_MoveAndResize);
    f.SetActiveSheet(1);
    f.AddImage(Graphic("halves.png"), xli_Png, Props(10, 5), at_MoveAndResize);
    const std::string out = dir.File("changed.xls");
    f.Save(true, out, nullptr, nullptr, nullptr);

    // The deleted JPEG's frame goes; the new ones come at their cells.
    std::erase_if(expected, [](const std::string& L) { return L.find(" jpeg") != std::string::npos; });
    expected.insert("frame 1 5 1 jpeg");
    expected.insert("frame 0 9 4 png " + Sha256(std::string(WENDOLAX_TEST_DATA) + "/graphics/halves.png"));
    EXPECT_EQ(Frames(out), expected);

    // The first sheet (chart, one PNG shared with the other sheet, the PNG
    // added above) goes: the store keeps the other sheet's three pictures.
    TXLSFile again(nullptr);
    again.Connect();
    again.OpenFile(out);
    ASSERT_EQ(EntryCount(again), 4);
    again.SetActiveSheet(1);
    again.DeleteSheet(1);
    EXPECT_EQ(EntryCount(again), 3);
    const std::string last = dir.File("one sheet.xls");
    again.Save(true, last, nullptr, nullptr, nullptr);
    TXLSFile reopened(nullptr);
    reopened.Connect();
    reopened.OpenFile(last);
    EXPECT_EQ(EntryCount(reopened), 3);
    EXPECT_EQ(reopened.GetPicturesCount(0), 3);
    EXPECT_GE(PictureWith(reopened, Graphic("ramp-gray.jpg")), 0);
    int code = 0;
    const std::string xlrd = peer::Run(
        "/usr/bin/python3 -c \"import sys,xlrd;print(xlrd.open_workbook(sys.argv[1]).nsheets)\" " + peer::Quote(last),
        code);
    EXPECT_EQ(code, 0) << xlrd;
    EXPECT_EQ(xlrd, "1\n");
}

// An embedded chart whose own drawing names a picture gives it back when its
// shape goes.
TEST(PictureStore, AnEmbeddedChartGoingWithItsShapeGivesItsPicturesBack)
{
    TXLSFile f(nullptr);
    f.Connect();
    f.OpenFile(std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_chart_pictures.xls");
    TDrawing& dwg = f.GetTWorkbook()->GetWorkSheets(0)->Drawing();
    TEscherClientDataRecord* holder = nullptr;
    TWbChart* chart = nullptr;
    const TEscherObjCache& objs = *dwg.RecordCache().Obj;
    for (Integer i = 0; i < objs.Count(); i++)
        if (auto* obj = dynamic_cast<DUzObj*>(objs[i]->ClientData()); obj && obj->Chart()) {
            holder = objs[i];
            chart = obj->Chart();
        }
    ASSERT_NE(chart, nullptr);
    TEscherBSERecord* entry = Store(f)->Entry(1);
    const Integer users = entry->Users;
    const std::uint32_t references = entry->References();
    chart->Records().Add(Biff(0x00EC, Container(esc::DgContainer, {Container(esc::SpgrContainer, {Frame(1025, 1)})})));
    ASSERT_TRUE(chart->FindKeptPictures(Store(f)));
    EXPECT_EQ(entry->Users, users + 1);
    SetLongWord(entry->Data, bse::RefCount, references + 1);  // counted as writers count it
    dwg.RemoveShapeOf(holder);
    EXPECT_EQ(entry->Users, users);
    EXPECT_EQ(entry->References(), references);
}

// A new book's store takes each picture at its place by size and digest,
// whatever the order pictures come in; every shape keeps its own bytes.
TEST(PictureStore, ANewStoreKeepsItsEntriesInOrder)
{
    TempFolder dir;
    struct TAdd {
        Integer Sheet, Row;
        const char* File;
        TXlsImgTypes Type;
    };
    // halves.png and halves-cmyk.jpg have the same size: their digests decide.
    const TAdd adds[] = {{1, 1, "halves.png", xli_Png},          {1, 5, "halves-progressive.jpg", xli_Jpeg},
                         {1, 9, "ramp-gray.jpg", xli_Jpeg},      {2, 1, "halves.png", xli_Png},
                         {2, 5, "halves-cmyk.jpg", xli_Jpeg},    {2, 9, "halves.jpg", xli_Jpeg}};
    auto f = NewBook(2);
    for (const TAdd& a : adds) {
        f->SetActiveSheet(a.Sheet);
        f->AddImage(Graphic(a.File), a.Type, Props(a.Row, 2), at_MoveAndResize);
        for (Integer i = 1; i < EntryCount(*f); i++)
            EXPECT_LT(Store(*f)->Entry(i)->CompareRec(*Store(*f)->Entry(i + 1)), 0) << a.File;
    }
    const std::vector<std::string> order = {"ramp-gray.jpg", "halves.jpg", "halves.png", "halves-cmyk.jpg",
                                            "halves-progressive.jpg"};
    auto checkStore = [&](TXLSFile& Book, const std::string& Name) {
        ASSERT_EQ(EntryCount(Book), 5) << Name;
        std::vector<std::string> found;
        for (Integer i = 1; i <= 5; i++) {
            const TEscherBSERecord& e = *Store(Book)->Entry(i);
            for (const std::string& file : order)
                if (BytesOf(e) == Graphic(file)) found.push_back(file);
            EXPECT_EQ(e.References(), BytesOf(e) == Graphic("halves.png") ? 2u : 1u) << Name << " " << i;
        }
        EXPECT_EQ(found, order) << Name;
        for (const TAdd& a : adds) {
            Book.SetActiveSheet(a.Sheet);
            bool seen = false;
            for (Integer i = 0; i < Book.GetPicturesCount(0); i++) {
                TMemoryStream s;
                TXlsImgTypes type;
                TClientAnchor anchor;
                Book.GetPicture(0, i, &s, type, anchor);
                if (anchor.Row1 != a.Row) continue;
                seen = true;
                EXPECT_EQ(std::string(static_cast<const char*>(s.Memory()), s.Size()), Graphic(a.File)) << Name;
                EXPECT_EQ(type, a.Type) << Name << " " << a.File;
            }
            EXPECT_TRUE(seen) << Name << " " << a.File;
        }
    };
    checkStore(*f, "added");
    const std::string out = dir.File("new.xls");
    f->Save(true, out, nullptr, nullptr, nullptr);
    TXLSFile again(nullptr);
    again.Connect();
    again.OpenFile(out);
    checkStore(again, "reopened");

    // The peers find every picture on its cell, the PNGs with their bytes.
    std::set<std::string> expected;
    for (const TAdd& a : adds)
        expected.insert("frame " + std::to_string(a.Sheet - 1) + " " + std::to_string(a.Row - 1) + " 1 " +
                        (a.Type == xli_Png ? "png " + Sha256(std::string(WENDOLAX_TEST_DATA) + "/graphics/" + a.File)
                                           : std::string("jpeg")));
    EXPECT_EQ(Frames(out), expected);
    int code = 0;
    const std::string xlrd = peer::Run(
        "/usr/bin/python3 -c \"import sys,xlrd;print(xlrd.open_workbook(sys.argv[1],formatting_info=True).nsheets)\" " +
            peer::Quote(out),
        code);
    EXPECT_EQ(code, 0) << xlrd;
    EXPECT_EQ(xlrd, "2\n");
}

}  // namespace picture_store_test
