// Workbooks with pictures, comments and charts written by LibreOffice (and the
// corpus book with a picture): the drawing group loads as a tree and saves
// byte for byte, other readers see the saved book as before, and the sheets'
// picture drawings load as trees and save byte for byte too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "../vcl/TempFolder.h"
#include "CodePage.h"
#include "EscherSupport.h"
#include "UExcelRecords.h"
#include "WOLE2Stream.h"
#include "XLSAdapter.h"
#include "support/PeerTools.h"

namespace escher_peer_test {

namespace fs = std::filesystem;
using namespace escher;
using recordbytes::Records;
using recordbytes::WorkbookStream;

namespace {

std::string Fixture(const std::string& Name)
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/" + Name;
}

std::string Corpus(const std::string& Name)
{
    return (fs::path(WENDOLAX_CORPUS_DIR) / Name).string();
}

std::vector<std::string> Books()
{
    std::vector<std::string> books = {Fixture("drawing_pictures.xls"), Fixture("drawing_mixed.xls"),
                                      Fixture("lo_book.xls"), Fixture("drawing_textbox.xls"), Fixture("lo_chart_pictures.xls")};
    // The corpus book is used where it is present, so the tests also run without that directory.
    if (fs::exists(Corpus("picture_in_cell.xls"))) books.push_back(Corpus("picture_in_cell.xls"));
    return books;
}

void LoadFile(TWorkbook& Book, const std::string& File)
{
    // The storage is declared before the stream and so outlives it, which the stream needs because
    // it works on the storage's address.
    TOle2Storage storage(File, Ole2_Read, false, nullptr);
    TOle2Stream stream(&storage, Utf8ToUtf16(WorkbookStrS));
    Book.LoadFromStream(stream);
}

void SaveFile(TWorkbook& Book, const std::string& File)
{
    TOle2Storage storage(File, Ole2_Write, true, nullptr);
    {
        // The inner block ends the stream before the storage is closed, so nothing of the stream
        // is left open when Close finishes the file.
        TOle2Stream stream(&storage, Utf8ToUtf16(WorkbookStrS));
        Book.SaveToStream(stream, false);
    }
    storage.Close();
}

// The MSODRAWINGGROUP records of a workbook stream with their CONTINUE records.
std::vector<recordbytes::TRec> GroupRecords(const Bytes& Stream)
{
    std::vector<recordbytes::TRec> out;
    for (const auto& r : Records(Stream)) {
        if (r.Id == 0x00EB || (r.Id == 0x003C && !out.empty() && out.back().Id != 0x000A)) out.push_back(r);
        else if (!out.empty()) break;
    }
    return out;
}

// The data of a run of records, CONTINUE headers left out.
Bytes Joined(const std::vector<recordbytes::TRec>& Recs)
{
    // A picture entry can run across a record boundary, so the data must be joined before
    // SplitGroup can walk it by its inner sizes.
    Bytes out;
    for (const auto& r : Recs) out.insert(out.end(), r.Data.begin(), r.Data.end());
    return out;
}

// A drawing group's bytes: its picture entries one by one, and everything else.
struct TGroupParts {
    std::vector<Bytes> Entries;
    Bytes Rest;
};

TGroupParts SplitGroup(const Bytes& G)
{
    TGroupParts parts;
    // The first eight bytes are the root's own header. They go to Rest, and the walk then goes
    // through the root's children.
    parts.Rest.assign(G.begin(), G.begin() + std::min<size_t>(8, G.size()));
    for (size_t pos = 8; pos + 8 <= G.size();) {
        const Word id = GetWord(G, pos + 2);
        const size_t size = GetLongWord(G, pos + 4);
        // Sizes come from the file, so the end is held to the buffer. An oversized child then ends
        // the walk instead of reading past it.
        const size_t end = std::min(G.size(), pos + 8 + size);
        // For the store only the header goes to Rest, and its entries are collected one by one.
        // That way the order of the entries can change without disturbing the comparison of
        // everything else.
        if (id == 0xF001) {
            parts.Rest.insert(parts.Rest.end(), G.begin() + pos, G.begin() + pos + 8);
            for (size_t e = pos + 8; e + 8 <= end;) {
                const size_t n = 8 + GetLongWord(G, e + 4);
                parts.Entries.emplace_back(G.begin() + e, G.begin() + std::min(end, e + n));
                e += n;
            }
        } else {
            parts.Rest.insert(parts.Rest.end(), G.begin() + pos, G.begin() + end);
        }
        pos = end;
    }
    return parts;
}

// Size of the picture, then its digest.
std::pair<std::uint32_t, Bytes> EntryKey(const Bytes& Bse)
{
    // Eight bytes of record header and 36 fixed bytes must be there before offsets 20 and 2 to 17
    // can be read. A shorter entry gets a zero key and sorts first.
    if (Bse.size() < 8 + 36) return {0, {}};
    return {GetLongWord(Bse, 8 + 20), Bytes(Bse.begin() + 8 + 2, Bse.begin() + 8 + 18)};
}

std::string RunPeer(const std::string& Cmd, int& Code)
{
    // Error output is merged into the text returned, so a Python traceback shows up in the test's
    // message.
    std::string out;
    FILE* p = popen((Cmd + " 2>&1").c_str(), "r");
    if (!p) {
        Code = -1;
        return "cannot run";
    }
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    // The exit status has a meaning only if the command ended by itself. A command killed by a
    // signal gives -1, the same as one that could not be started.
    Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Offsets of the first MSODRAWING record of each sheet in a workbook stream.
std::vector<size_t> SheetDrawingStarts(const Bytes& Stream)
{
    std::vector<size_t> starts;
    bool inSheet = false, found = false;
    for (size_t pos = 0; pos + 4 <= Stream.size(); pos += 4 + GetWord(Stream, pos + 2)) {
        const Word id = GetWord(Stream, pos);
        if (id == 0x0809) {
            // The BOF at offset 0 belongs to the globals. Each later BOF starts a new search, so a
            // stream nested in a sheet is treated like a sheet of its own.
            inSheet = pos > 0;
            found = false;
        }
        if (inSheet && id == 0x00EC && !found) {
            starts.push_back(pos);
            found = true;
        }
    }
    return starts;
}

}  // namespace

TEST(EscherPeers, DrawingGroupsSaveWithTheirEntriesSortedAndReadersSeeTheSameBook)
{
    TempFolder dir;
    std::string pairs;
    for (const std::string& book : Books()) {
        SCOPED_TRACE(book);
        TWorkbook wb;
        LoadFile(wb, book);
        ASSERT_NE(wb.Globals().DrawingGroup().Root(), nullptr);
        const std::string out = dir.File(fs::path(book).filename().string());
        SaveFile(wb, out);
        const Bytes before = WorkbookStream(book), after = WorkbookStream(out);
        const auto a = GroupRecords(before), b = GroupRecords(after);
        ASSERT_FALSE(a.empty());
        // Split the same way: the group keeps its size.
        ASSERT_EQ(a.size(), b.size());
        // Sorting moves entries around but keeps the total length, so the split into records has
        // to fall at the same places.
        for (size_t i = 0; i < a.size(); i++) {
            EXPECT_EQ(a[i].Id, b[i].Id) << i;
            EXPECT_EQ(a[i].Data.size(), b[i].Data.size()) << i;
        }
        // The same records, the picture entries ordered by size and digest.
        const TGroupParts pa = SplitGroup(Joined(a)), pb = SplitGroup(Joined(b));
        EXPECT_EQ(pa.Rest, pb.Rest);
        std::vector<Bytes> sorted = pa.Entries;
        // The pair compares the size first and the digest second. Being stable, the sort leaves
        // entries with equal keys in the order of the file, and the saved book must do the same.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Bytes& x, const Bytes& y) {
            return EntryKey(x) < EntryKey(y);
        });
        EXPECT_EQ(pb.Entries, sorted);
        int code = 0;
        // xlrd serves as an independent reader: the command fails if it cannot open the saved
        // book. The path stands in single quotes for the shell, so it must not contain one.
        const std::string msg = RunPeer("/usr/bin/python3 -c \"import sys, xlrd; xlrd.open_workbook(sys.argv[1])\" '" +
                                        out + "'",
                                    code);
        EXPECT_EQ(code, 0) << msg;
        // The text-box book's peer check has a test of its own (XLSFilePicturesTest).
        if (book != Fixture("drawing_textbox.xls")) pairs += " '" + book + "' '" + out + "'";
    }
    // The skip comes after the loop, so the byte comparisons and the xlrd check have run even
    // where LibreOffice is absent.
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    int code = 0;
    const std::string msg =
        RunPeer(std::string("/usr/bin/python3 ") + WENDOLAX_TEST_DATA + "/../xlsadapter/drawing_peer.py" + pairs, code);
    EXPECT_EQ(code, 0) << msg;
}

namespace {

// The drawing group of a stream as read, its entries in the file's order.
void LoadRawGroup(TDrawingGroup& Group, const Bytes& Stream)
{
    TMemoryStream ms;
    ms.Write(Stream.data(), static_cast<Int64>(Stream.size()));
    // The step is the 4-byte record header plus the size it holds. The group is loaded from the
    // raw stream because a save through TWorkbook would sort the entries.
    for (size_t pos = 0; pos + 4 <= Stream.size(); pos += 4 + GetWord(Stream, pos + 2))
        if (GetWord(Stream, pos) == 0x00EB) {
            ms.SetPosition(static_cast<Int64>(pos));
            // Next hands back a base pointer, released and wrapped again as the group record its
            // id says it is. The stream now stands behind it, where LoadFromStream looks for the
            // CONTINUE records.
            std::unique_ptr<TBaseRecord> first = TSheetTree::Next(ms);
            Group.LoadFromStream(ms, std::unique_ptr<TDrawingGroupRecord>(
                                         static_cast<TDrawingGroupRecord*>(first.release())));
            return;
        }
}

// Each sheet drawing of a stream as a tree, and the bytes it spans.
struct TSheetDrawings {
    // The trees are held by pointer because their records refer to the cache inside the tree.
    // Growing the vector must not move that cache.
    std::vector<std::unique_ptr<TSheetTree>> Trees;
    std::vector<Bytes> Spans;
};

TSheetDrawings LoadSheetDrawings(TDrawingGroup& Group, const Bytes& Stream)
{
    TSheetDrawings d;
    TMemoryStream ms;
    ms.Write(Stream.data(), static_cast<Int64>(Stream.size()));
    for (size_t start : SheetDrawingStarts(Stream)) {
        ms.SetPosition(static_cast<Int64>(start));
        auto tree = std::make_unique<TSheetTree>();
        tree->Load(Group.GetRecordCache(), ms, TSheetTree::Next(ms));
        // After Load the stream stands just behind the drawing, so its position gives the end of
        // the span. Objects between the drawing records are part of it.
        d.Spans.emplace_back(Stream.begin() + start, Stream.begin() + ms.Position());
        d.Trees.push_back(std::move(tree));
    }
    return d;
}

}  // namespace

TEST(EscherPeers, SheetDrawingsSaveAsReadWithTheirPictureNumbersFollowingTheStore)
{
    std::vector<std::string> books = {Fixture("drawing_pictures.xls"), Fixture("drawing_mixed.xls"),
                                      Fixture("drawing_textbox.xls")};
    if (fs::exists(Corpus("picture_in_cell.xls"))) books.push_back(Corpus("picture_in_cell.xls"));
    const std::string jpeg = TempFolder::Read(std::string(WENDOLAX_TEST_DATA) + "/graphics/halves.jpg");
    TempFolder dir;
    for (const std::string& book : books) {
        SCOPED_TRACE(book);
        const std::string out = dir.File("out.xls");
        {
            // The workbook lives in its own block and is gone before the saved file is read back.
            TWorkbook wb;
            LoadFile(wb, book);
            SaveFile(wb, out);
        }
        const Bytes before = WorkbookStream(book), after = WorkbookStream(out);
        // The groups are declared before the trees and therefore destroyed after them, since the
        // tables in the trees point at entries in the groups' stores.
        TDrawingGroup groupBefore, groupAfter;
        LoadRawGroup(groupBefore, before);
        LoadRawGroup(groupAfter, after);
        TSheetDrawings a = LoadSheetDrawings(groupBefore, before), b = LoadSheetDrawings(groupAfter, after);
        ASSERT_FALSE(a.Trees.empty());
        ASSERT_EQ(a.Trees.size(), b.Trees.size());
        TEscherBStoreRecord* storeAfter = groupAfter.GetRecordCache()->BStore;
        for (size_t t = 0; t < a.Trees.size(); t++) {
            // The drawing as read, its picture numbers changed to the sorted store's.
            const TEscherOPTCache& opts = *a.Trees[t]->Cache.Blip;
            for (Integer i = 0; i < opts.Count(); i++) {
                TEscherOPTRecord* opt = opts[i];
                for (size_t k = 0; k < opt->BlipList().size(); k++) {
                    const TEscherBSERecord* entry = opt->BlipList()[k];
                    // Store numbers start at 1, so 0 can mean not found yet, and it also ends the
                    // search at the first match.
                    Integer moved = 0;
                    for (Integer j = 1; j <= storeAfter->EntryCount() && !moved; j++)
                        if (storeAfter->Entry(j)->Data == entry->Data ||
                            std::equal(entry->Data.begin() + 2, entry->Data.begin() + 18,
                                       storeAfter->Entry(j)->Data.begin() + 2))
                            moved = j;
                    ASSERT_GT(moved, 0);
                    // The number is written straight into the table's bytes, at the place the
                    // table recorded for its k-th picture. If a picture moved from entry 3 to
                    // entry 1, the four bytes there change from 3 to 1.
                    SetLongWord(opt->Data, opt->BlipPositions()[k], static_cast<std::uint32_t>(moved));
                }
            }
            EXPECT_EQ(SaveTree(*a.Trees[t]->Root, 0x00EC), b.Spans[t]) << "sheet drawing " << t;
            // Every picture keeps its bytes; the JPEG of the fixture byte for byte.
            const TEscherOPTCache& after = *b.Trees[t]->Cache.Blip;
            // Tables are compared by position in the two caches below, so the counts have to agree
            // first.
            ASSERT_EQ(after.Count(), opts.Count());
            for (Integer i = 0; i < after.Count(); i++) {
                TMemoryStream p1, p2;
                TXlsImgTypes t1, t2;
                opts[i]->GetImageFromStream(p1, t1);
                after[i]->GetImageFromStream(p2, t2);
                EXPECT_EQ(t1, t2);
                EXPECT_EQ(recordbytes::Written(p1), recordbytes::Written(p2));
                if (t2 == xli_Jpeg && book == Fixture("drawing_pictures.xls")) {
                    EXPECT_EQ(std::string(static_cast<const char*>(p2.Memory()), p2.Size()), jpeg);
                }
            }
        }
    }
}

// xlwt writes a bitmap as an object with its picture data behind it, outside
// any drawing: the records go back unchanged.
TEST(EscherPeers, AnXlwtBitmapIsWrittenBackUnchanged)
{
    const std::string book = Fixture("xlwt_bitmap.xls");
    TempFolder dir;
    const std::string out = dir.File("out.xls");
    {
        TWorkbook wb;
        LoadFile(wb, book);
        SaveFile(wb, out);
    }
    auto objects = [](const Bytes& Stream) {
        std::vector<recordbytes::TRec> recs;
        // CONTINUE records are taken once an object or picture record has been seen. Those before
        // it belong to other records, such as long strings.
        for (const auto& r : Records(Stream))
            if (r.Id == 0x005D || r.Id == 0x007F || (r.Id == 0x003C && !recs.empty())) recs.push_back(r);
        return recs;
    };
    const auto a = objects(WorkbookStream(book)), b = objects(WorkbookStream(out));
    // An object record and its picture data make at least two. Without this check two empty lists
    // would compare as equal.
    ASSERT_GE(a.size(), 2u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].Id, b[i].Id);
        EXPECT_EQ(a[i].Data, b[i].Data);
    }

    // A copy of the sheet carries them too.
    const std::string copied = dir.File("copied.xls");
    {
        TXLSFile f(nullptr);
        f.Connect();
        f.OpenFile(book);
        f.InsertAndCopySheets(1, 2, 1);
        f.Save(true, copied, nullptr, nullptr, nullptr);
    }
    const auto c = objects(WorkbookStream(copied));
    ASSERT_EQ(c.size(), 2 * a.size());
    for (size_t i = 0; i < c.size(); i++) {
        // The copy is expected right behind the original in the same order. With two records in a,
        // c[2] is compared with a[0] and c[3] with a[1].
        EXPECT_EQ(c[i].Id, a[i % a.size()].Id);
        EXPECT_EQ(c[i].Data, a[i % a.size()].Data);
    }
}

}  // namespace escher_peer_test
