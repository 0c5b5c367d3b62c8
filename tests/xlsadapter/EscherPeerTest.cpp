// Workbooks with pictures, comments and charts written by LibreOffice (and the
// corpus book with a picture): the drawing group loads as a tree and saves
// byte for byte, other readers see the saved book as before, and the sheets'
// picture drawings load as trees and save byte for byte too.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "../vcl/TempFolder.h"
#include "CodePage.h"
#include "EscherSupport.h"
#include "UExcelRecords.h"
#include "WOLE2Stream.h"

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
                                      Fixture("lo_book.xls")};
    if (fs::exists(Corpus("picture_in_cell.xls"))) books.push_back(Corpus("picture_in_cell.xls"));
    return books;
}

void LoadFile(TWorkbook& Book, const std::string& File)
{
    TOle2Storage storage(File, Ole2_Read, false, nullptr);
    TOle2Stream stream(&storage, Utf8ToUtf16(WorkbookStrS));
    Book.LoadFromStream(stream);
}

void SaveFile(TWorkbook& Book, const std::string& File)
{
    TOle2Storage storage(File, Ole2_Write, true, nullptr);
    {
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

std::string RunPeer(const std::string& Cmd, int& Code)
{
    std::string out;
    FILE* p = popen((Cmd + " 2>&1").c_str(), "r");
    if (!p) {
        Code = -1;
        return "cannot run";
    }
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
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

TEST(EscherPeers, DrawingGroupsSaveByteForByteAndReadersSeeTheSameBook)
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
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); i++) {
            EXPECT_EQ(a[i].Id, b[i].Id) << i;
            ASSERT_EQ(a[i].Data.size(), b[i].Data.size()) << i;
            const auto diff = std::mismatch(a[i].Data.begin(), a[i].Data.end(), b[i].Data.begin());
            EXPECT_EQ(diff.first, a[i].Data.end()) << "record " << i << " differs at " << diff.first - a[i].Data.begin();
        }
        int code = 0;
        const std::string msg = RunPeer("/usr/bin/python3 -c \"import sys, xlrd; xlrd.open_workbook(sys.argv[1])\" '" +
                                        out + "'",
                                    code);
        EXPECT_EQ(code, 0) << msg;
        pairs += " '" + book + "' '" + out + "'";
    }
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
    int code = 0;
    const std::string msg =
        RunPeer(std::string("/usr/bin/python3 ") + WENDOLAX_TEST_DATA + "/../xlsadapter/drawing_peer.py" + pairs, code);
    EXPECT_EQ(code, 0) << msg;
}

TEST(EscherPeers, PictureDrawingsLoadAsTreesAndSaveByteForByte)
{
    std::vector<std::string> books = {Fixture("drawing_pictures.xls")};
    if (fs::exists(Corpus("picture_in_cell.xls"))) books.push_back(Corpus("picture_in_cell.xls"));
    const std::string jpeg = TempFolder::Read(std::string(WENDOLAX_TEST_DATA) + "/graphics/halves.jpg");
    for (const std::string& book : books) {
        SCOPED_TRACE(book);
        TWorkbook wb;
        LoadFile(wb, book);
        TDrawingGroup& group = wb.Globals().DrawingGroup();
        const Bytes stream = WorkbookStream(book);
        TMemoryStream ms;
        ms.Write(stream.data(), static_cast<Int64>(stream.size()));
        const std::vector<size_t> starts = SheetDrawingStarts(stream);
        ASSERT_FALSE(starts.empty());
        for (size_t start : starts) {
            ms.SetPosition(static_cast<Int64>(start));
            std::unique_ptr<TBaseRecord> first = TSheetTree::Next(ms);
            TSheetTree tree;
            tree.Load(group.GetRecordCache(), ms, std::move(first));
            const size_t end = static_cast<size_t>(ms.Position());
            std::int32_t announced = 0;
            const Bytes saved = SaveTree(*tree.Root, 0x00EC, &announced);
            EXPECT_EQ(saved, Bytes(stream.begin() + start, stream.begin() + end));
            EXPECT_EQ(static_cast<size_t>(announced), saved.size());
            ASSERT_GT(tree.Cache.Blip->Count(), 0);
            EXPECT_EQ(tree.Cache.Obj->Count(), tree.Cache.Blip->Count());
            EXPECT_EQ(tree.Cache.Anchor->Count(), tree.Cache.Blip->Count());
            // Every picture comes out; the JPEG of the fixture byte for byte.
            for (Integer i = 0; i < tree.Cache.Blip->Count(); i++) {
                TMemoryStream pic;
                TXlsImgTypes type;
                (*tree.Cache.Blip)[i]->GetImageFromStream(pic, type);
                EXPECT_GT(pic.Size(), 0);
                if (type == xli_Jpeg && book == Fixture("drawing_pictures.xls"))
                    EXPECT_EQ(std::string(static_cast<const char*>(pic.Memory()), pic.Size()), jpeg);
            }
        }
    }
}
