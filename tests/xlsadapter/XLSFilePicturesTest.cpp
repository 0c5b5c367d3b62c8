// Pictures and comments through the workbook file: 1-based anchors, the row
// index of pictures, comment operations, copies refused for embedded OLE
// objects, and what LibreOffice and xlrd find in the saved books.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "../support/PeerTools.h"
#include "../vcl/TempFolder.h"
#include "EscherSupport.h"
#include "UEscherOtherRecords.h"
#include "UXlsClientData.h"
#include "UXlsSheet.h"
#include "XLSAdapter.h"
#include "TestBooks.h"

namespace xls_file_pictures_test {

using namespace escher;

namespace {

// Returns the stored bytes of one picture and, if asked, its anchor. Row 0 makes Index run over
// the whole sheet; another row makes it run over the pictures whose top lies in that row. The
// picture type is fetched because GetPicture demands it, then dropped.
std::string Picture(TXLSFile& F, Integer Row, Integer Index, TClientAnchor* Anchor = nullptr)
{
    TMemoryStream s;
    TXlsImgTypes type;
    TClientAnchor a;
    F.GetPicture(Row, Index, &s, type, a);
    if (Anchor) *Anchor = a;
    return std::string(static_cast<const char*>(s.Memory()), s.Size());
}

// Runs F and returns the message of the Exception it throws. A call that succeeds gives "no
// error", so a test expecting a refusal fails with readable text. Exceptions of other kinds pass
// through.
std::string MessageOf(const std::function<void()>& F)
{
    try {
        F();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no error";
}

// Lets Python compute the digest and strips the line end from its output. The exit code is not
// looked at here; the caller checks for 64 characters, the length of a SHA-256 digest in hex.
std::string Sha256(const std::string& File)
{
    int code = 0;
    std::string out = peer::Run(
        "/usr/bin/python3 -c \"import hashlib,sys;print(hashlib.sha256(open(sys.argv[1],'rb').read()).hexdigest())\" " +
            peer::Quote(File),
        code);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// LibreOffice writes a PNG back as it was read but encodes a JPEG again:
// other pictures are compared by kind and place only.
std::set<std::string> PeerFindings(const std::string& Book, const std::string& KeepDigest)
{
    // Collects the lines the Python script prints for a book. KeepDigest is plain text searched
    // for in each frame line: a full digest keeps that one picture exact, while "png " keeps the
    // digest of every PNG frame.
    int code = 0;
    const std::vector<std::string> out = peer::PythonLines(
        std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/drawing_cells_peer.py", peer::Quote(Book), code);
    EXPECT_EQ(code, 0) << testing::PrintToString(out);
    std::set<std::string> lines;
    for (std::string line : out) {
        // The digest is the last word of a frame line, so cutting at the last space leaves kind
        // and place: "frame 0 9 4 jpeg" plus a digest becomes "frame 0 9 4 jpeg".
        if (line.rfind("frame ", 0) == 0 && line.find(KeepDigest) == std::string::npos)
            line = line.substr(0, line.rfind(' '));
        // A set ignores the order in which the script reports things, but it also merges equal
        // lines: two JPEGs on the same cell would count as one.
        lines.insert(line);
    }
    return lines;
}

}  // namespace

TEST(XLSFilePictures, PicturesByRowAndByNumber)
{
    auto f = NewBook();
    f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(3, 2, 6, 4), at_MoveAndResize);
    f->AddImage(Graphic("halves.jpg"), xli_Jpeg, PictureBox(3, 6, 4, 7), at_MoveAndDontResize);
    f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(8, 1, 9, 2), at_DontMoveAndDontResize);
    // Row 0 asks for the whole sheet. Row 4 gives 0 although the first picture spans rows 3 to 6,
    // since a picture is listed under its top row only.
    EXPECT_EQ(f->GetPicturesCount(0), 3);
    EXPECT_EQ(f->GetPicturesCount(3), 2);
    EXPECT_EQ(f->GetPicturesCount(4), 0);
    TClientAnchor a;
    // Index 1 within row 3 is the second picture added, and its anchor comes back with the 1-based
    // rows and columns it was given: top at row 3, column 6, and bottom at row 4, column 7.
    EXPECT_EQ(Picture(*f, 3, 1, &a), Graphic("halves.jpg"));
    EXPECT_EQ((std::vector<Word>{a.Flag, a.Col1, a.Row1, a.Col2, a.Dx2, a.Row2, a.Dy2}),
              (std::vector<Word>{2, 6, 3, 7, 512, 4, 100}));
    EXPECT_EQ(Picture(*f, 0, 2), Graphic("halves.png"));

    // The index follows deletions, moves and the active sheet without BeginSheet.
    f->DeleteImage(0);
    // Two pictures remain; the JPEG has moved up from index 1 to index 0 of row 3.
    EXPECT_EQ(f->GetPicturesCount(3), 1);
    EXPECT_EQ(Picture(*f, 3, 0), Graphic("halves.jpg"));
    f->AssignPictureProperties(3, 0, PictureBox(12, 1, 13, 2), at_MoveAndResize);
    EXPECT_EQ(f->GetPicturesCount(3), 0);
    EXPECT_EQ(f->GetPicturesCount(12), 1);
    // Row 1 is copied twice in front of itself, which pushes the JPEG, now a moving picture, from
    // row 12 to row 14.
    f->InsertAndCopyRows(1, 1, 1, 2, false);  // two rows in at the top
    EXPECT_EQ(f->GetPicturesCount(12), 0);
    EXPECT_EQ(f->GetPicturesCount(14), 1);
    // Row 3 has no pictures left, and the upper bound in the message is the count less one, hence
    // "0--1" for a range from 0 to -1.
    EXPECT_EQ(MessageOf([&] { Picture(*f, 3, 1); }),
              "The index \"1\" of the property \"ImageIndex\" is not in the range 0--1");
    f->InsertAndCopySheets(-1, 2, 1);
    // The new sheet is empty, so an index still holding the first sheet's rows would show up here
    // as a picture in row 14.
    f->SetActiveSheet(2);
    EXPECT_EQ(f->GetPicturesCount(14), 0);
    f->SetActiveSheet(1);
    EXPECT_EQ(f->GetPicturesCount(14), 1);

    // Cleared: the 1x1 placeholder; replaced: the new bytes.
    f->ClearImage(1);
    // Clearing keeps the picture's place in the list, which is why index 1 is still valid for
    // AssignPicture below.
    EXPECT_EQ(Picture(*f, 0, 1).size(), 14u + 52u);
    f->AssignPicture(0, 1, Graphic("halves.jpg"), xli_Jpeg);
    EXPECT_EQ(Picture(*f, 0, 1), Graphic("halves.jpg"));

    // Two pictures are left, so 2 and -1 are the nearest indexes on either side of the valid
    // range.
    EXPECT_EQ(MessageOf([&] { f->DeleteImage(2); }),
              "The index \"2\" of the property \"ImageIndex\" is not in the range 0-1");
    EXPECT_EQ(MessageOf([&] { f->ClearImage(-1); }),
              "The index \"-1\" of the property \"ImageIndex\" is not in the range 0-1");
    // Anchors checked before they become 16-bit fields (1-based here).
    EXPECT_EQ(MessageOf([&] { f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(65537, 1, 65537, 2), at_MoveAndResize); }),
              "Invalid Row (65536)");
    // The message names the 0-based number: column 257 becomes 256, one past the last of 256
    // columns. In the same way row 65537 becomes 65536, which a 16-bit field would have wrapped
    // round to 0.
    EXPECT_EQ(MessageOf([&] { f->AssignPictureProperties(0, 0, PictureBox(1, 257, 2, 257), at_MoveAndResize); }),
              "Invalid Column (256)");
    // None of the refused calls added or removed a picture.
    EXPECT_EQ(f->GetPicturesCount(0), 2);
}

TEST(XLSFilePictures, AFailedAnchorAddsNoDrawingGroup)
{
    auto f = NewBook();
    // Row 0 is below the first 1-based row, so the anchor is refused. The group must not exist
    // afterwards, or a workbook without pictures would carry drawing data from a failed call.
    EXPECT_THROW(f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(0, 1, 2, 2), at_MoveAndResize), EExcelException);
    EXPECT_EQ(f->GetTWorkbook()->Globals().DrawingGroup().Root(), nullptr);
}

TEST(XLSFilePictures, Comments)
{
    auto f = NewBook();
    f->SetCellComment(2, 3, "first", PictureBox(1, 4, 4, 6));
    f->SetCellComment(2, 1, "second", PictureBox(1, 2, 4, 4));
    f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(2, 2, 3, 3), at_MoveAndResize);
    // The picture on the same row is not counted as a comment.
    EXPECT_EQ(f->GetCommentsCount(2), 2);
    EXPECT_EQ(f->GetCommentsCount(3), 0);
    // A row beyond the sheet's last one, 65536, is answered with 0, not an error.
    EXPECT_EQ(f->GetCommentsCount(70000), 0);
    // Comments in a row are numbered by column, not by age: "second" in column 1 has index 0,
    // while "first" in column 3 has index 1.
    EXPECT_EQ(f->GetCommentColumn(2, 0), 1);
    EXPECT_EQ(f->GetCommentText(2, 1), "first");
    // Row 5 has no comment, and the column reported for it is 1, so this result alone does not
    // show that a comment exists.
    EXPECT_EQ(f->GetCommentColumn(5, 0), 1);
    EXPECT_EQ(f->GetCellComment(2, 3), "first");
    EXPECT_EQ(f->GetCellComment(2, 2), "");

    // The cell already has a note, so its text is replaced; the count checked further down is
    // still 2.
    f->SetCellComment(2, 3, "changed", PictureBox(1, 4, 4, 6));
    EXPECT_EQ(f->GetCellComment(2, 3), "changed");
    f->AssignComment(2, 0, "second, changed");
    EXPECT_EQ(f->GetCellComment(2, 1), "second, changed");
    // An index past the row's notes touches none of them.
    EXPECT_EQ(MessageOf([&] { f->AssignComment(2, 2, "x"); }),
              "The index \"2\" of the property \"CommentIndex\" is not in the range 0-1");
    EXPECT_EQ(MessageOf([&] { f->AssignComment(3, 0, ""); }),
              "The index \"0\" of the property \"CommentIndex\" is not in the range 0--1");
    EXPECT_EQ(f->GetCommentsCount(2), 2);

    TDrawing& dwg = f->GetTWorkbook()->GetWorkSheets(0)->Drawing();
    // Taken before the removal so that the next checks can tell that a note's shape leaves the
    // drawing together with the note, one shape for one note.
    const Integer shapes = dwg.RecordCache().Shape->Count();
    f->AssignComment(2, 0, "");
    EXPECT_EQ(f->GetCommentsCount(2), 1);
    EXPECT_EQ(dwg.RecordCache().Shape->Count(), shapes - 1);
    f->SetCellComment(2, 3, "", PictureBox(1, 4, 4, 6));
    EXPECT_EQ(f->GetCommentsCount(2), 0);
    // Both notes are gone by now, and the one drawing left is the picture.
    EXPECT_EQ(dwg.DrawingCount(), 1);
}

TEST(XLSFilePictures, CopiesThatMeetAnEmbeddedOleObjectAreRefusedBeforeAnything)
{
    auto f = NewBook();
    f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(2, 1, 3, 2), at_MoveAndResize);
    TWorkSheet* sheet = f->GetTWorkbook()->GetWorkSheets(0);
    // Mark the picture's object as holding an embedded OLE picture: a picture
    // formula sub-record in front of the end.
    TDrawing& dwg = sheet->Drawing();
    auto* data = dynamic_cast<DUzObj*>((*dwg.RecordCache().Obj)[0]->ClientData());
    ASSERT_NE(data, nullptr);
    // A copy of the object's record bytes, edited here and loaded back below; the object keeps its
    // old data until then.
    TRecordData obj = data->Obj()->Data;
    obj.insert(obj.end() - 4, {0x09, 0, 0, 0});
    TMemoryStream s;
    // Built after the insertion, because the second word must hold the lengthened size, four bytes
    // more than before.
    const Word header[] = {0x005D, static_cast<Word>(obj.size())};
    s.Write(header, 4);
    s.Write(obj.data(), static_cast<Int64>(obj.size()));
    s.SetPosition(0);
    std::unique_ptr<TBaseRecord> rec = TSheetTree::Next(s);
    data->LoadFromStream(s, std::move(rec), nullptr);
    // Without this check a failed marking would make the copies below succeed for a reason
    // unrelated to the refusal being tested.
    ASSERT_TRUE(data->IsEmbeddedOle());

    f->SetCellValue(2, 1, Variant(5.0));
    const std::string message = "Can't copy OLE objects embedded on a sheet";
    // The picture covers rows 2 to 3, exactly the rows to be copied, so the copy would have to
    // duplicate the marked object.
    EXPECT_EQ(MessageOf([&] { f->InsertAndCopyRows(2, 3, 10, 1, false); }), message);
    EXPECT_EQ(MessageOf([&] { f->InsertAndCopySheets(1, 2, 1); }), message);
    // Still one sheet: the refusal comes before the new sheet is inserted.
    EXPECT_EQ(f->SheetCount(), 1);
    EXPECT_EQ(VarType(f->GetCellValue(11, 1)), varEmpty);
    EXPECT_EQ(f->GetPicturesCount(0), 1);
    // Rows elsewhere still copy.
    f->InsertAndCopyRows(5, 6, 10, 1, false);
    // Rows 5 and 6 do not touch the picture, so the copy goes through and the picture count stays
    // at 1.
    EXPECT_EQ(f->GetPicturesCount(0), 1);
}

TEST(XLSFilePictures, PeersFindPicturesAndCommentsOnTheirCells)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    TempFolder dir;
    const std::string png = std::string(WENDOLAX_TEST_DATA) + "/graphics/halves.png";
    const std::string pngSha = Sha256(png);
    // Stops here if hashing failed, since the digest is part of the lines expected below.
    ASSERT_EQ(pngSha.size(), 64u);

    auto f = NewBook();
    f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(3, 2, 6, 4), at_MoveAndResize);
    f->AddImage(Graphic("halves.jpg"), xli_Jpeg, PictureBox(10, 5, 12, 6), at_MoveAndDontResize);
    f->SetCellComment(2, 3, "コメント", PictureBox(1, 4, 4, 6));
    const std::string first = dir.File("first.xls");
    f->Save(true, first, nullptr, nullptr, nullptr);
    // The lines give sheet, row and column counted from 0: the PNG at row 3, column 2 reads "0 2
    // 1", and the note on row 2, column 3 reads "0 1 2". The note is expected once from each of
    // the two readers.
    EXPECT_EQ(PeerFindings(first, pngSha), (std::set<std::string>{
                                       "frame 0 2 1 png " + pngSha,
                                       "frame 0 9 4 jpeg",
                                       "note 0 1 2 コメント",
                                       "xlrd-note 0 1 2 コメント",
                                   }));

    // Row 1 deleted, the PNG's rows copied to row 20, the sheet copied.
    f->DeleteRows(1, 1);
    // After the deletion the PNG covers rows 2 to 5, the very rows copied, so a second one appears
    // at row 20, written as 19. The JPEG has moved from row 10 to 9 and the note from row 2 to 1,
    // both above the insertion, and they stay there.
    f->InsertAndCopyRows(2, 5, 20, 1, false);
    f->InsertAndCopySheets(1, 2, 1);
    const std::string second = dir.File("second.xls");
    f->Save(true, second, nullptr, nullptr, nullptr);
    std::set<std::string> expected;
    // The copied sheet must show the same five findings as its source, so the expected set is ten
    // lines.
    for (const char* s : {"0", "1"})
        for (const std::string& line : {"frame " + std::string(s) + " 1 1 png " + pngSha,
                                        "frame " + std::string(s) + " 19 1 png " + pngSha,
                                        "frame " + std::string(s) + " 8 4 jpeg",
                                        "note " + std::string(s) + " 0 2 コメント",
                                        "xlrd-note " + std::string(s) + " 0 2 コメント"})
            expected.insert(line);
    EXPECT_EQ(PeerFindings(second, pngSha), expected);

    // Opened and saved again: the same findings.
    TXLSFile again(nullptr, true);
    again.Connect();
    again.OpenFile(second);
    const std::string third = dir.File("third.xls");
    again.Save(true, third, nullptr, nullptr, nullptr);
    EXPECT_EQ(PeerFindings(third, pngSha), expected);
}

// One book per test: each runs LibreOffice four times.
void OpenAndSaveKeepsWhatPeersFind(const std::string& Book)
{
    // GTEST_SKIP returns from this function alone; the tests calling it do nothing afterwards, so
    // they end as skipped.
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    if (!std::filesystem::exists(Book)) GTEST_SKIP() << Book << " is not here";
    TempFolder dir;
    TXLSFile f(nullptr, true);
    f.Connect();
    f.OpenFile(Book);
    const std::string out = dir.File("out.xls");
    f.Save(true, out, nullptr, nullptr, nullptr);
    // PNG digests are kept as they are; other pictures by kind and place.
    const std::set<std::string> before = PeerFindings(Book, "png "), after = PeerFindings(out, "png ");
    // Two empty sets would be equal, so a script that found nothing in the book must not pass for
    // a book that was kept.
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before);
}

TEST(XLSFilePictures, OpenAndSaveKeepsWhatPeersFindPictures)
{
    OpenAndSaveKeepsWhatPeersFind(std::string(WENDOLAX_TEST_DATA) + "/workbook/drawing_pictures.xls");
}

TEST(XLSFilePictures, OpenAndSaveKeepsWhatPeersFindMixed)
{
    OpenAndSaveKeepsWhatPeersFind(std::string(WENDOLAX_TEST_DATA) + "/workbook/drawing_mixed.xls");
}

TEST(XLSFilePictures, OpenAndSaveKeepsWhatPeersFindTextBox)
{
    OpenAndSaveKeepsWhatPeersFind(std::string(WENDOLAX_TEST_DATA) + "/workbook/drawing_textbox.xls");
}

// This book comes from the corpus folder instead of the test data, and the test is skipped where
// the file is absent.
TEST(XLSFilePictures, OpenAndSaveKeepsWhatPeersFindCorpusPicture)
{
    OpenAndSaveKeepsWhatPeersFind(std::string(WENDOLAX_CORPUS_DIR) + "/picture_in_cell.xls");
}

TEST(XLSFilePictures, ClearedAndDeletedSheetsTakeTheirShapesAlong)
{
    TempFolder dir;
    auto f = NewBook(2);
    // Both sheets get the same PNG, which the workbook stores once with a count of the pictures
    // using it.
    for (Integer sheet : {1, 2}) {
        f->SetActiveSheet(sheet);
        f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(3, 2, 6, 4), at_MoveAndResize);
        f->SetCellComment(2, 2, "note", PictureBox(1, 3, 4, 5));
    }
    f->SetActiveSheet(1);
    f->ClearSheet();
    EXPECT_EQ(f->GetPicturesCount(0), 0);
    EXPECT_EQ(f->GetCommentsCount(2), 0);
    TEscherBStoreRecord* store = f->GetTWorkbook()->Globals().DrawingGroup().GetRecordCache()->BStore;
    // The count was 2 before ClearSheet; a cleared sheet that forgot to release its picture would
    // leave it there.
    EXPECT_EQ(store->Entry(1)->References(), 1u);  // only the second sheet's picture
    // A picture again on the cleared sheet, then the other sheet deleted.
    f->AddImage(Graphic("halves.jpg"), xli_Jpeg, PictureBox(1, 1, 2, 2), at_MoveAndResize);
    f->SetActiveSheet(2);
    f->DeleteSheet(1);
    const std::string out = dir.File("out.xls");
    f->Save(true, out, nullptr, nullptr, nullptr);
    TXLSFile again(nullptr);
    again.Connect();
    again.OpenFile(out);
    ASSERT_EQ(again.SheetCount(), 1);
    EXPECT_EQ(again.GetPicturesCount(0), 1);
    // The PNG lost its last user when the second sheet went, so this shows that the remaining
    // shape still leads to the JPEG's bytes after saving and reading back.
    EXPECT_EQ(Picture(again, 0, 0), Graphic("halves.jpg"));
    EXPECT_EQ(again.GetCommentsCount(2), 0);
}

TEST(XLSFilePictures, FixedPicturesStayPutWhenSizesChange)
{
    auto f = NewBook();
    f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(5, 3, 8, 4), at_DontMoveAndDontResize);
    // The same box as the first picture with another placement, so a difference between the two
    // anchors below comes from the placement alone.
    f->AddImage(Graphic("halves.png"), xli_Png, PictureBox(5, 3, 8, 4), at_MoveAndResize);
    TClientAnchor a;
    // Rows 1 and 2 three times as tall: the fixed picture's top (four rows
    // down) now lies in row 2.
    f->SetRowHeight(1, 3 * f->GetRowHeight(1));
    f->SetRowHeight(2, 3 * f->GetRowHeight(2));
    Picture(*f, 0, 0, &a);
    // With h as the old height, the picture's top lies 4h down. Row 1 now covers 0 to 3h and row 2
    // covers 3h to 6h, so the top falls in row 2.
    EXPECT_EQ(a.Row1, 2);
    Picture(*f, 0, 1, &a);
    // The picture that moves with its cells keeps its row number and slides down the sheet
    // instead.
    EXPECT_EQ(a.Row1, 5);
    // Heights back: so is the picture. A hidden column before it: it stays put on the sheet.
    f->SetRowHeight(1, f->GetDefaultRowHeight());
    f->SetRowHeight(2, f->GetDefaultRowHeight());
    Picture(*f, 0, 0, &a);
    EXPECT_EQ(a.Row1, 5);
    f->SetColumnHidden(1, true);
    Picture(*f, 0, 0, &a);
    // The left edge lies two column widths in. With column 1 hidden, columns 2 and 3 fill those
    // two widths, so the edge now falls at the start of column 4.
    EXPECT_EQ(a.Col1, 4);
    f->SetColumnHidden(1, false);
    Picture(*f, 0, 0, &a);
    EXPECT_EQ(a.Col1, 3);
    // A comment box with anchors outside the sheet is refused before a note is made.
    EXPECT_EQ(MessageOf([&] { f->SetCellComment(2, 2, "x", PictureBox(1, 1, 70000, 2)); }), "Invalid Row (69999)");
    EXPECT_EQ(f->GetCommentsCount(2), 0);
}

}  // namespace xls_file_pictures_test
