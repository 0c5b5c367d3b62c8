// The range save of a sheet (a clipboard copy): the notes inside the range go
// with their comment boxes, every NOTE names an object that is in the stream,
// other shapes stay out, and the result reads as a workbook here, in xlrd and
// in LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "../support/PeerTools.h"
#include "RecordBytes.h"
#include "UXlsSheet.h"
#include "WOLE2Stream.h"
#include "XLSAdapter.h"
#include "TestBooks.h"

namespace range_save_test {

using recordbytes::Bytes;
using recordbytes::Records;
using recordbytes::Written;

namespace {

std::string Fixture(const std::string& Name)
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/" + Name;
}

// Rows and columns from 0, inclusive.
TXlsCellRange Block(Integer Top, Integer Left, Integer Bottom, Integer Right)
{
    return TXlsCellRange{Left, Top, Right, Bottom};
}

Bytes RangeStream(TXLSFile& File, Integer Sheet, const TXlsCellRange& Range)
{
    TMemoryStream s;
    File.GetTWorkbook()->SaveRangeToStream(s, Sheet, false, Range);
    return Written(s);
}

// The stream as the "Workbook" stream of a compound file.
void WriteBook(const Bytes& Stream, const std::string& Name)
{
    TOle2Storage storage(Name, Ole2_Write, true, nullptr);
    {
        TOle2Stream workbook(&storage, u"Workbook");
        workbook.WriteBuffer(Stream.data(), static_cast<Int64>(Stream.size()));
    }
    storage.Close();
}

struct TShapes {
    std::vector<std::pair<Integer, Integer>> Notes;  // row, column
    std::multiset<Word> NoteObjects;                 // object ids the notes name
    std::multiset<Word> CommentObjects, OtherObjects;
    Integer Texts = 0, Drawings = 0, DrawingGroups = 0;
};

// What the range stream holds; also checks that the sheet's BOUNDSHEET
// offset points at the sheet's BOF.
TShapes Read(const Bytes& Stream)
{
    TShapes out;
    size_t pos = 0, boundSheetOffset = 0, secondBof = 0;
    int bofs = 0;
    for (const auto& r : Records(Stream)) {
        if (r.Id == 0x0809 && ++bofs == 2) secondBof = pos;
        if (r.Id == 0x0085) boundSheetOffset = GetLongWord(r.Data, 0);
        if (r.Id == 0x001C) {
            out.Notes.emplace_back(GetWord(r.Data, 0), GetWord(r.Data, 2));
            out.NoteObjects.insert(GetWord(r.Data, 6));
        }
        if (r.Id == 0x005D) (GetWord(r.Data, 4) == 0x19 ? out.CommentObjects : out.OtherObjects).insert(GetWord(r.Data, 6));
        if (r.Id == 0x01B6) out.Texts++;
        if (r.Id == 0x00EC) out.Drawings++;
        if (r.Id == 0x00EB) out.DrawingGroups++;
        pos += 4 + r.Data.size();
    }
    EXPECT_EQ(pos, Stream.size());
    EXPECT_EQ(boundSheetOffset, secondBof);
    return out;
}

// The peer's lines that start with Prefix ("note " or "link ").
std::vector<std::string> Peer(const std::string& Kind, const std::string& File, const std::string& Prefix = "note ")
{
    int code = 0;
    const std::vector<std::string> out = peer::PythonLines(
        std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/notes_links_peer.py", Kind + " " + peer::Quote(File), code);
    EXPECT_EQ(code, 0) << testing::PrintToString(out);
    std::vector<std::string> lines;
    for (const std::string& line : out)
        if (line.rfind(Prefix, 0) == 0) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(RangeSave, NotesGoWithTheirCommentBoxes)
{
    TXLSFile file(nullptr);
    file.Connect();
    file.NewFile(1);
    for (Integer r = 1; r <= 10; r++)
        for (Integer c = 1; c <= 8; c++) file.SetCellValue(r, c, Variant(static_cast<double>(r * 100 + c)));
    file.SetCellComment(2, 2, "inside one", PictureBox(1, 3, 4, 5));
    file.AddImage(std::string("\x89PNG\r\n\x1a\nnot much", 16), xli_Png, PictureBox(2, 2, 3, 3), at_MoveAndResize);
    file.SetCellComment(4, 3, "inside two", PictureBox(3, 4, 6, 6));
    file.SetCellComment(8, 2, "below", PictureBox(7, 3, 9, 5));
    file.SetCellComment(2, 7, "right", PictureBox(1, 8, 4, 10));

    struct TCase {
        const char* name;
        TXlsCellRange range;
        std::vector<std::pair<Integer, Integer>> notes;  // 0-based
    };
    const TCase cases[] = {
        {"two of four notes", Block(0, 0, 4, 4), {{1, 1}, {3, 2}}},
        {"the note below only", Block(5, 0, 9, 3), {{7, 1}}},
        {"cells without notes", Block(4, 4, 6, 5), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = RangeStream(file, 0, c.range);
        const TShapes got = Read(stream);
        EXPECT_EQ(got.Notes, c.notes);
        // Every note names a comment object of the stream, and no other shape came.
        EXPECT_EQ(got.NoteObjects, got.CommentObjects);
        EXPECT_TRUE(got.OtherObjects.empty());
        EXPECT_EQ(got.Texts, static_cast<Integer>(c.notes.size()));
        EXPECT_EQ(got.Drawings > 0, !c.notes.empty());
        EXPECT_EQ(got.DrawingGroups > 0, !c.notes.empty());
    }
    // The book itself is untouched by the range saves.
    EXPECT_EQ(file.GetCellComment(2, 7), "right");
    TDrawing& dwg = file.GetTWorkbook()->GetWorkSheets(0)->Drawing();
    EXPECT_EQ(dwg.RecordCache().Shape->Count(), 5 + 1);
    EXPECT_EQ(dwg.DrawingCount(), 1);

    peer::TempDir dir;
    const std::string name = dir.File("range.xls");
    WriteBook(RangeStream(file, 0, Block(0, 0, 4, 4)), name);
    {
        TXLSFile back(nullptr);
        back.Connect();
        back.OpenFile(name);
        EXPECT_EQ(back.GetCellComment(2, 2), "inside one");
        EXPECT_EQ(back.GetCellComment(4, 3), "inside two");
        EXPECT_EQ(back.GetCellComment(8, 2), "");
        EXPECT_EQ(back.GetCellComment(2, 7), "");
        EXPECT_EQ(back.GetPicturesCount(2), 0);
        EXPECT_EQ(back.GetCellValue(5, 5).AsDouble(), 505.0);
        EXPECT_TRUE(VarIsEmpty(back.GetCellValue(6, 1)));
        // A comment added to the pasted book gets a shape id of the drawing's own cluster.
        back.SetCellComment(5, 1, "added", PictureBox(4, 2, 6, 4));
        TMemoryStream again;
        back.Save(true, "", nullptr, nullptr, &again);
    }
    const std::vector<std::string> x = Peer("xlrd", name);
    EXPECT_EQ(x, (std::vector<std::string>{"note Sheet1 1 1||inside one", "note Sheet1 3 2||inside two"}));
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "no LibreOffice";
    const std::vector<std::string> lo = Peer("ods", name);
    EXPECT_EQ(lo, (std::vector<std::string>{"note Sheet1 1 1|inside one", "note Sheet1 3 2|inside two"}));
}

// A LibreOffice book's notes (author, boxes written by another program) and
// its links come with a range of its first sheet.
TEST(RangeSave, ABooksOwnNotesAndLinks)
{
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(Fixture("drawing_links.xls"));
    const Bytes stream = RangeStream(file, 0, Block(0, 0, 3, 3));
    const TShapes got = Read(stream);
    EXPECT_EQ(got.Notes, (std::vector<std::pair<Integer, Integer>>{{0, 1}, {0, 2}, {3, 2}}));
    EXPECT_EQ(got.NoteObjects, got.CommentObjects);
    peer::TempDir dir;
    const std::string name = dir.File("range.xls");
    WriteBook(stream, name);
    const std::vector<std::string> x = Peer("xlrd", name);
    ASSERT_EQ(x.size(), 3u);
    EXPECT_EQ(x[0].substr(0, 15), "note Links 0 1|");
    EXPECT_NE(x[0].find("最初のコメント"), std::string::npos);
    EXPECT_EQ(x[2].substr(0, 15), "note Links 3 2|");
    // The links overlapping the range come too; the mail link below it does not.
    const std::vector<std::string> links = Peer("xlrd", name, "link ");
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0], "link Links 1 1 0 0|url|http://example.com/wendolax|web||");
    EXPECT_EQ(links[2].substr(0, 27), "link Links 3 3 0 0|workbook");
}

}  // namespace range_save_test
