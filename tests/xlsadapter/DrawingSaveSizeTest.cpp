// A save measures a sheet's drawing once, for the sheet offsets, and writes
// with that measure. After every kind of change to pictures, comments, notes
// and links the sizes must still be the bytes written, and a measure kept
// from one save must never serve a later one.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include "UExcelRecords.h"
#include "UXlsSheet.h"
#include "XLSAdapter.h"
#include "TestBooks.h"

namespace drawing_save_size_test {

namespace {

std::string Bytes(const TMemoryStream& S, Int64 From, Int64 Count)
{
    return std::string(static_cast<const char*>(S.Memory()) + From, static_cast<size_t>(Count));
}

std::string SheetWritten(TSheet& Sheet)
{
    TMemoryStream s;
    Sheet.SaveToStream(s, false);
    return Bytes(s, 0, s.Size());
}

// The whole workbook saved once: every BOUNDSHEET offset names its sheet's
// BOF, and each sheet's bytes there are the bytes it writes on its own
// (measured afresh, outside a save).
void ExpectSavedAsMeasured(TXLSFile& File)
{
    TWorkbook& book = *File.GetTWorkbook();
    TMemoryStream whole;
    book.SaveToStream(whole, false);
    Int64 sum = book.Globals().TotalSize();
    for (Integer i = 0; i < book.Sheets().Count(); i++) sum += book.Sheets().Items(i)->TotalSize();
    EXPECT_EQ(sum, whole.Size());

    std::vector<Int64> offsets;
    const std::span<const Byte> p(static_cast<const Byte*>(whole.Memory()), static_cast<size_t>(whole.Size()));
    for (size_t pos = 0; pos + 4 <= p.size();) {
        const Word id = GetWord(p, pos), size = GetWord(p, pos + 2);
        if (id == 0x0085) offsets.push_back(GetLongWord(p, pos + 4));
        if (id == 0x000A) break;  // the globals end
        pos += 4 + size;
    }
    ASSERT_EQ(offsets.size(), static_cast<size_t>(book.Sheets().Count()));
    for (size_t i = 0; i < offsets.size(); i++) {
        SCOPED_TRACE("sheet " + std::to_string(i));
        TSheet& sheet = *book.Sheets().Items(static_cast<Integer>(i));
        const std::string alone = SheetWritten(sheet);
        EXPECT_EQ(static_cast<Int64>(alone.size()), sheet.TotalSize());
        ASSERT_LE(offsets[i] + static_cast<Int64>(alone.size()), whole.Size());
        EXPECT_EQ(GetWord(p, offsets[i]), 0x0809);
        EXPECT_TRUE(Bytes(whole, offsets[i], static_cast<Int64>(alone.size())) == alone);
    }
}

// Counts what a reader of the saved file finds.
struct TSeen {
    Integer Pictures = 0, Comments = 0, Links = 0;
    std::string LongestComment;
    bool operator==(const TSeen&) const = default;
};

TSeen Seen(TXLSFile& File)
{
    TSeen seen;
    for (Integer row = 1; row <= 200; row++) {
        seen.Pictures += File.GetPicturesCount(row);
        for (Integer i = 0; i < File.GetCommentsCount(row); i++) {
            seen.Comments++;
            const std::string text = File.GetCommentText(row, i);
            if (text.size() > seen.LongestComment.size()) seen.LongestComment = text;
        }
    }
    seen.Links = File.HyperLinkCount();
    return seen;
}

TSeen SeenAfterReopen(TXLSFile& File)
{
    TMemoryStream s;
    File.Save(false, "", nullptr, nullptr, &s);
    s.SetPosition(0);
    TXLSFile again(nullptr);
    again.Connect();
    again.LoadFromStream(s);
    again.SetActiveSheet(File.GetActiveSheet());
    return Seen(again);
}

std::string Png(int Seed, size_t Size)
{
    std::string s = Graphic("halves.png");
    s.resize(Size, static_cast<char>(Seed));
    return s;
}

// Two sheets: the second one's offset depends on every byte of the first.
// One picture's name makes its property table longer than a BIFF record.
std::unique_ptr<TXLSFile> Book()
{
    auto file = NewBook(2);
    for (Integer sheet : {2, 1}) {
        file->SetActiveSheet(sheet);
        for (int i = 0; i < 30; i++)
            file->SetCellComment(5 + 3 * i, 2 + i % 5, "note " + std::to_string(i), PictureBox(5 + 3 * i, 4, 7 + 3 * i, 6));
        for (int i = 0; i < 4; i++) {
            TImageProperties p = PictureBox(10 + 20 * i, 8, 14 + 20 * i, 10);
            if (i == 2) p.FileName = std::string(6000, 'n');
            file->AddImage(Png(i, 300 + 50 * i), xli_Png, p, i % 2 ? at_MoveAndResize : at_DontMoveAndDontResize);
        }
        THyperLink link;
        link.Target = "http://example.com/" + std::to_string(sheet);
        link.Description = "site";
        file->AddHyperLink(TXlsCellRange{2, 3, 2, 3}, link);
    }
    return file;
}

}  // namespace

TEST(DrawingSaveSize, EveryChangeKeepsSizesAndOffsetsRight)
{
    struct Case {
        const char* Name;
        std::function<void(TXLSFile&)> Change;
    };
    const std::string longText(9000, 'w');  // more than one CONTINUE of text
    const Case cases[] = {
        {"picture added", [](TXLSFile& f) { f.AddImage(Png(9, 700), xli_Png, PictureBox(3, 12, 5, 14), at_MoveAndResize); }},
        {"note added", [](TXLSFile& f) { f.SetCellComment(120, 3, "a new note", PictureBox(120, 5, 123, 7)); }},
        {"comment text longer than a record", [&](TXLSFile& f) { f.AssignComment(5, 0, longText); }},
        {"comment text shorter", [](TXLSFile& f) { f.AssignComment(8, 0, "x"); }},
        {"picture replaced by a larger one", [](TXLSFile& f) { f.AssignPicture(10, 0, Png(7, 5000), xli_Png); }},
        {"picture deleted", [](TXLSFile& f) { f.DeleteImage(0); }},
        {"picture cleared", [](TXLSFile& f) { f.ClearImage(1); }},
        {"row inserted at the top", [](TXLSFile& f) { f.InsertAndCopyRows(1, 1, 1, 1, false); }},
        {"rows copied three times", [](TXLSFile& f) { f.InsertAndCopyRows(9, 16, 150, 3, false); }},
        {"rows deleted with shapes", [](TXLSFile& f) { f.DeleteRows(30, 12); }},
        {"row height changed", [](TXLSFile& f) { f.SetRowHeight(2, 900); }},
        {"columns inserted", [](TXLSFile& f) { f.InsertAndCopyCols(1, 1, 1, 2, false); }},
        {"link added", [](TXLSFile& f) {
             THyperLink l;
             l.Target = "http://example.com/more";
             f.AddHyperLink(TXlsCellRange{4, 6, 5, 7}, l);
         }},
    };
    auto file = Book();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        file->SetActiveSheet(1);
        c.Change(*file);
        ExpectSavedAsMeasured(*file);
        const TSeen before = Seen(*file);
        EXPECT_EQ(SeenAfterReopen(*file), before);
        file->SetActiveSheet(2);
        EXPECT_EQ(Seen(*file).Comments, 30);
    }
    file->SetActiveSheet(1);
    EXPECT_EQ(Seen(*file).LongestComment, longText);
}

TEST(DrawingSaveSize, AMeasureServesOnlyTheSaveThatTookIt)
{
    auto file = Book();
    TSheet& sheet = *file->GetTWorkbook()->Sheets().Items(0);
    const std::string untouched = SheetWritten(sheet);
    const std::function<void()> changes[] = {
        [&] { file->SetCellComment(100, 2, std::string(20000, 'c'), PictureBox(100, 4, 104, 6)); },
        [&] { file->DeleteImage(0); },
        [&] { file->AssignComment(5, 0, "short again"); },
    };
    file->SetActiveSheet(1);
    for (const auto& change : changes) {
        {
            const TSavePass measured;
            (void)sheet.TotalSize();
        }
        change();
        const TSavePass written;
        const std::string bytes = SheetWritten(sheet);
        EXPECT_NE(bytes, untouched);
        EXPECT_EQ(static_cast<Int64>(bytes.size()), sheet.TotalSize());
        // Measured in this pass now: the write takes that measure and writes the same.
        EXPECT_TRUE(SheetWritten(sheet) == bytes);
    }
    // Outside any save nothing is kept either.
    (void)sheet.TotalSize();
    file->SetCellComment(101, 2, "one more", PictureBox(101, 4, 104, 6));
    EXPECT_EQ(static_cast<Int64>(SheetWritten(sheet).size()), sheet.TotalSize());
}

}  // namespace drawing_save_size_test
