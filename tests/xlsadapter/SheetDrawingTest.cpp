// A sheet's drawing on its own: the first picture of a book, comment boxes,
// per-picture operations, anchors moving with rows and columns, positions
// kept while row heights change, copies and the refused inputs.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "../vcl/TempFolder.h"
#include "EscherSupport.h"
#include "UEscherOtherRecords.h"
#include "UExcelRecords.h"
#include "UXlsSheet.h"
#include "XLSAdapter.h"
#include "TestBooks.h"

namespace sheet_drawing_test {

using namespace escher;

namespace {

// Rows and columns count from 0. Dy1 and Dy2 are offsets into the first and last row in 255ths of
// that row's height, so 0 means its upper edge. The column offsets are left as TImageProperties
// sets them.
TImageProperties Box(Integer Row1, Integer Col1, Integer Row2, Integer Col2, Integer Dy1 = 0, Integer Dy2 = 0)
{
    TImageProperties p;
    p.Row1 = Row1;
    p.Col1 = Col1;
    p.Row2 = Row2;
    p.Col2 = Col2;
    p.dy1 = Dy1;
    p.dy2 = Dy2;
    p.FileName = "pic";
    return p;
}

// A new one-sheet book plus a drawing made by hand on the book's drawing group. Sheet and Group
// are borrowed from File and valid only as long as it lives.
struct TBook {
    std::unique_ptr<TXLSFile> File = std::make_unique<TXLSFile>(nullptr);
    TWorkSheet* Sheet;
    TDrawingGroup* Group;
    std::unique_ptr<TDrawing> Dwg;
    // Left at its defaults, which the drawing takes as a change on its own sheet; a test sets
    // InsSheet to 1 to stand for another sheet.
    TSheetInfo OwnSheet;  // a change on this sheet

    TBook()
    {
        File->Connect();
        File->NewFile(1);
        Sheet = File->GetTWorkbook()->GetWorkSheets(0);
        Group = &File->GetTWorkbook()->Globals().DrawingGroup();
        Dwg = std::make_unique<TDrawing>(Group);
    }
    // The drawing was made on a group that belongs to File's workbook, so it goes first, while
    // that group still exists.
    ~TBook() { Dwg.reset(); }

    void AddPicture(const TImageProperties& P, TWbAnchorType Anchor = at_MoveAndResize,
                    const std::string& Data = Graphic("halves.png"))
    {
        // A new book has no drawing group, so one must be there before the image is added.
        // Repeating the call for further pictures keeps what the group already holds.
        Group->EnsureDwgGroup();
        Dwg->AddImage(Data, xli_Png, P, Anchor, Sheet);
    }
    // The store is asked for anew each time, because adding or removing pictures changes it. Its
    // entries count from 1, whereas pictures in a drawing count from 0.
    TEscherBStoreRecord* Store() const { return Group->GetRecordCache()->BStore; }
    // The list starts with the patriarch, the parent shape of the drawing, so its length is one
    // more than the number of pictures and comment boxes.
    std::vector<std::uint32_t> ShapeIds() const
    {
        std::vector<std::uint32_t> ids;
        const TEscherShapeCache& shapes = *Dwg->RecordCache().Shape;
        for (Integer i = 0; i < shapes.Count(); i++) ids.push_back(shapes[i]->ShapeId());
        return ids;
    }
};

// Type may be null when the caller compares only the bytes.
std::string PictureBytes(const TDrawing& Dwg, Integer Index, TXlsImgTypes* Type = nullptr)
{
    TMemoryStream s;
    TXlsImgTypes t;
    Dwg.GetDrawingFromStream(Index, s, t);
    if (Type) *Type = t;
    return std::string(static_cast<const char*>(s.Memory()), s.Size());
}

// Flattens an anchor into one comparable list. Each column stands before its row, unlike the
// arguments of Box: Box(2, 1, 6, 3) gives 0, 1, 0, 2, 0, 3, 0, 6, 0.
std::vector<Word> Corners(const TClientAnchor& a)
{
    return {a.Flag, a.Col1, a.Dx1, a.Row1, a.Dy1, a.Col2, a.Dx2, a.Row2, a.Dy2};
}

// Saves the drawing and loads the bytes back into a new one.
std::unique_ptr<TDrawing> Reload(TBook& B, Bytes* Saved = nullptr)
{
    TMemoryStream s;
    B.Dwg->SaveToStream(s);
    EXPECT_EQ(s.Size(), B.Dwg->TotalSize());
    const Bytes bytes = recordbytes::Written(s);
    if (Saved) *Saved = bytes;
    s.SetPosition(0);
    // LoadFromStream expects the first record already read and the stream placed behind it. The
    // cast relies on a saved drawing starting with a drawing record; release hands the ownership
    // on to the new pointer.
    std::unique_ptr<TBaseRecord> first = TSheetTree::Next(s);
    auto copy = std::make_unique<TDrawing>(B.Group);
    copy->LoadFromStream(s, std::unique_ptr<TDrawingRecord>(static_cast<TDrawingRecord*>(first.release())), nullptr);
    // A remainder would mean that loading stopped before the end of what saving wrote.
    EXPECT_EQ(s.Position(), s.Size());
    return copy;
}

}  // namespace

TEST(SheetDrawing, FirstPictureOfABookBuildsTheGroupAndTheDrawing)
{
    TBook b;
    // Confirms the starting point: the group checked below comes from adding the picture, not from
    // the new book.
    ASSERT_EQ(b.Group->Root(), nullptr);
    b.AddPicture(Box(2, 1, 6, 3));
    TEscherContainerRecord* group = b.Group->Root();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->FContainedRecords.Count(), 4);
    EXPECT_NE(group->FindRec<TEscherDggRecord>(), nullptr);
    EXPECT_NE(group->FindRec<TEscherSplitMenuRecord>(), nullptr);
    EXPECT_EQ(b.Store()->EntryCount(), 1);
    EXPECT_EQ(b.Store()->Entry(1)->References(), 1u);
    // 1024 is the patriarch and 1025 the picture. The shape count on the next line includes the
    // patriarch too, hence 2 for one picture.
    EXPECT_EQ(b.ShapeIds(), (std::vector<std::uint32_t>{1024, 1025}));
    EXPECT_EQ(b.Dwg->RecordCache().Dg->ShapeCount(), 2u);
    EXPECT_EQ(b.Dwg->DrawingCount(), 1);
    EXPECT_EQ(PictureBytes(*b.Dwg, 0), Graphic("halves.png"));
    EXPECT_EQ(Corners(b.Dwg->GetAnchor(0)), (std::vector<Word>{0, 1, 0, 2, 0, 3, 0, 6, 0}));
    EXPECT_EQ(b.Dwg->GetDrawingRow(0), 2);

    // A comment box joins the same patriarch with the next shape id.
    TEscherClientDataRecord* note = b.Dwg->AddNewComment(Box(1, 4, 5, 6), b.Sheet);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(b.ShapeIds().back(), 1026u);
    EXPECT_EQ(b.Dwg->FindObjId(note->ClientData()->GetId()), note);
    EXPECT_EQ(note->ClientData()->GetId(), 2);  // the picture's object is 1
    EXPECT_EQ(b.Dwg->DrawingCount(), 1);        // comments are not pictures

    // Saved and loaded again: the same bytes, the same pictures.
    Bytes saved, again;
    std::unique_ptr<TDrawing> copy = Reload(b, &saved);
    EXPECT_EQ(copy->DrawingCount(), 1);
    EXPECT_EQ(PictureBytes(*copy, 0), Graphic("halves.png"));
    EXPECT_NE(copy->FindObjId(2), nullptr);
    TMemoryStream s;
    copy->SaveToStream(s);
    EXPECT_EQ(recordbytes::Written(s), saved);
}

TEST(SheetDrawing, PerPictureOperations)
{
    TBook b;
    b.AddPicture(Box(0, 0, 2, 2));
    b.AddPicture(Box(4, 0, 6, 2), at_MoveAndResize, Graphic("halves.jpg"));
    b.AddPicture(Box(8, 0, 9, 2));  // the PNG again: shared
    EXPECT_EQ(b.Store()->EntryCount(), 2);
    EXPECT_EQ(b.Store()->Entry(2)->References(), 2u);  // by size: the JPEG first

    TXlsImgTypes type;
    EXPECT_EQ(PictureBytes(*b.Dwg, 1, &type), Graphic("halves.jpg"));
    // The replaced picture gives up its reference to the JPEG and takes one on the PNG, which goes
    // from two users to three.
    b.Dwg->AssignDrawing(1, Graphic("halves.png"), xli_Png);
    EXPECT_EQ(b.Store()->EntryCount(), 1);  // the JPEG lost its last user
    EXPECT_EQ(b.Store()->Entry(1)->References(), 3u);

    // Clearing puts the 1x1 placeholder in: a valid bitmap once extracted.
    b.Dwg->ClearImage(0);
    const std::string bmp = PictureBytes(*b.Dwg, 0, &type);
    EXPECT_EQ(type, xli_Bmp);
    // 14 bytes of file header are put before the stored 52: a 40-byte info header, 8 bytes of
    // palette and one pixel row padded to 4 bytes. So the pixels start at 14 + 40 + 8 = 62 and the
    // file ends at 66.
    ASSERT_EQ(bmp.size(), 14u + 52u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    const Bytes raw(bmp.begin(), bmp.end());
    EXPECT_EQ(GetLongWord(raw, 2), 66u);   // file size
    EXPECT_EQ(GetLongWord(raw, 10), 62u);  // pixels after the palette
    EXPECT_EQ(GetLongWord(raw, 18), 1u);   // width
    EXPECT_EQ(GetLongWord(raw, 22), 1u);   // height
    EXPECT_EQ(EmptyBmp().size(), 52u);

    // Later pictures move down one index: the one in row 4 was number 1 and is now number 0. Three
    // shapes remain, the patriarch and two pictures.
    b.Dwg->DeleteImage(0);
    EXPECT_EQ(b.Dwg->DrawingCount(), 2);
    EXPECT_EQ(b.Dwg->GetDrawingRow(0), 4);
    EXPECT_EQ(b.ShapeIds().size(), 3u);

    // This is a copy, so changing it has no effect on the drawing until SetAnchor stores it. Index
    // 1 is now the picture that was added third.
    TClientAnchor a = b.Dwg->GetAnchor(1);
    a.Row1 = 20;
    a.Row2 = 22;
    b.Dwg->SetAnchor(1, a, b.Sheet);
    EXPECT_EQ(b.Dwg->GetDrawingRow(1), 20);

    // Two pictures are left, so 2 is the first index out of range. The reading calls fail with an
    // assertion and the changing calls with an Excel exception; callers have to expect different
    // types.
    EXPECT_THROW(b.Dwg->GetAnchor(2), EAssertionFailed);
    EXPECT_THROW(b.Dwg->GetDrawingRow(-1), EAssertionFailed);
    EXPECT_THROW(b.Dwg->DeleteImage(2), EExcelException);
    EXPECT_THROW(b.Dwg->ClearImage(-1), EExcelException);
    EXPECT_EQ(b.Dwg->DrawingCount(), 2);
}

TEST(SheetDrawing, AnchorsThatDoNotFitTheirFieldsAreRefused)
{
    struct TCase {
        TImageProperties P;
        const char* Message;
    };
    // Each value lies just outside its range: rows run from 0 to 65535, columns from 0 to 255, dx
    // from 0 to 1024 and dy from 0 to 255.
    TImageProperties rowTooFar = Box(65536, 0, 65536, 1);
    TImageProperties negRow = Box(-1, 0, 2, 1);
    TImageProperties colTooFar = Box(0, 0, 1, 256);
    TImageProperties dx = Box(0, 0, 1, 1);
    dx.dx2 = 1025;
    TImageProperties dy = Box(0, 0, 1, 1);
    dy.dy1 = 256;
    const TCase cases[] = {
        {rowTooFar, "Invalid Row (65536)"},
        {negRow, "Invalid Row (-1)"},
        {colTooFar, "Invalid Column (256)"},
        {dx, "The index \"1025\" of the property \"dx2\" is not in the range 0-1024"},
        {dy, "The index \"256\" of the property \"dy1\" is not in the range 0-255"},
    };
    TBook b;
    // One good picture first, so that the checks at the end can show that refused additions leave
    // its shape and its reference count alone.
    b.AddPicture(Box(0, 0, 1, 1));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        try {
            b.AddPicture(c.P);
            ADD_FAILURE() << "accepted";
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // A comment box must refuse the same anchor with the same message as a picture.
        try {
            b.Dwg->AddNewComment(c.P, b.Sheet);
            ADD_FAILURE() << "accepted";
        } catch (const EExcelException& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    // Nothing half-made stays behind.
    EXPECT_EQ(b.Dwg->DrawingCount(), 1);
    // The patriarch and the one accepted picture; a refused shape must not stay in the cache.
    EXPECT_EQ(b.ShapeIds().size(), 2u);
    EXPECT_EQ(b.Store()->Entry(1)->References(), 1u);
}

// Each case starts from rows 4 to 8 and columns 1 to 3, with dy1 100 and dy2 50, and makes one
// change to it.
TEST(SheetDrawing, AnchorsMoveWithRowsAndColumns)
{
    struct TCase {
        const char* Name;
        TWbAnchorType Anchor;
        std::function<void(TBook&)> Change;
        std::vector<Word> Expected;  // flag, col1, dx1, row1, dy1, col2, dx2, row2, dy2; empty: deleted
    };
    // Inserting 2 rows at row 1 moves rows 4 and 8 to 6 and 10. Deleting 3 rows from row 3 takes
    // the top edge with it: it snaps to row 3 with offset 0, and row 8 becomes 5. With flag 2 the
    // height of 4 rows less 50/255 is kept, so from row 4 the bottom lies 3 rows and 205/255
    // further down. Inserting 65530 rows would put the bottom at 65538; it is held at 65535.
    const TCase cases[] = {
        {"two rows above", at_MoveAndResize,
         [](TBook& b) { b.Dwg->ArrangeInsertRowsAndCols(1, 2, 0, 0, b.OwnSheet, b.Sheet); },
         {0, 1, 0, 6, 100, 3, 0, 10, 50}},
        {"rows below", at_MoveAndResize,
         [](TBook& b) { b.Dwg->ArrangeInsertRowsAndCols(20, 2, 0, 0, b.OwnSheet, b.Sheet); },
         {0, 1, 0, 4, 100, 3, 0, 8, 50}},
        {"a column before", at_MoveAndResize,
         [](TBook& b) { b.Dwg->ArrangeInsertRowsAndCols(0, 0, 0, 1, b.OwnSheet, b.Sheet); },
         {0, 2, 0, 4, 100, 4, 0, 8, 50}},
        {"rows of the top-left corner deleted", at_MoveAndResize,
         [](TBook& b) { b.Dwg->DeleteRows(3, 3, b.OwnSheet, b.Sheet); },
         {0, 1, 0, 3, 0, 3, 0, 5, 50}},
        {"exactly its rows deleted", at_MoveAndResize, [](TBook& b) { b.Dwg->DeleteRows(4, 5, b.OwnSheet, b.Sheet); },
         {}},
        {"flag 2 only moves", at_MoveAndDontResize,
         [](TBook& b) { b.Dwg->DeleteRows(4, 5, b.OwnSheet, b.Sheet); },
         {2, 1, 0, 4, 0, 3, 0, 7, 205}},  // same height from the new top
        {"another sheet's change", at_MoveAndResize,
         [](TBook& b) {
             // A change on a different sheet must leave the anchor untouched, although the
             // inserted rows would lie above the picture.
             TSheetInfo other;
             other.InsSheet = 1;
             b.Dwg->ArrangeInsertRowsAndCols(0, 5, 0, 0, other, b.Sheet);
         },
         {0, 1, 0, 4, 100, 3, 0, 8, 50}},
        {"pushed past the last row", at_MoveAndResize,
         [](TBook& b) { b.Dwg->ArrangeInsertRowsAndCols(0, 65530, 0, 0, b.OwnSheet, b.Sheet); },
         {0, 1, 0, 65534, 100, 3, 0, 65535, 50}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh book for each case, so that no change carries over into the next.
        TBook b;
        b.AddPicture(Box(4, 1, 8, 3, 100, 50), c.Anchor);
        c.Change(b);
        if (c.Expected.empty()) {
            // A picture whose rows all vanish goes completely: only the patriarch is left, and the
            // stored image is dropped with its last reference.
            EXPECT_EQ(b.Dwg->DrawingCount(), 0);
            EXPECT_EQ(b.ShapeIds().size(), 1u);
            EXPECT_EQ(b.Store()->EntryCount(), 0);
            continue;
        }
        ASSERT_EQ(b.Dwg->DrawingCount(), 1);
        EXPECT_EQ(Corners(b.Dwg->GetAnchor(0)), c.Expected);
    }
}

TEST(SheetDrawing, PositionsKeptWhileRowHeightsChange)
{
    // The three pictures start at the same place and differ only in how they are anchored, so any
    // difference afterwards comes from the flag.
    TBook b;
    b.AddPicture(Box(4, 1, 8, 3, 100, 50), at_DontMoveAndDontResize);
    b.AddPicture(Box(4, 1, 8, 3, 100, 50), at_MoveAndDontResize);
    b.AddPicture(Box(4, 1, 8, 3, 100, 50), at_MoveAndResize);
    // Row 0 and row 5 get taller: the flag-3 picture stays put on the sheet,
    // the flag-2 one keeps its size, the flag-0 one follows its cells.
    b.Sheet->SetRowHeight(0, 255 * 3);
    // Rows start at 255 units, so row 0 grows by 510 and row 5 by 255. The new heights must be set
    // before RestoreObjectCoords, which fits the anchors to them.
    b.Sheet->SetRowHeight(5, 255 * 2);
    b.Dwg->RestoreObjectCoords(b.Sheet);
    // Made after the heights have changed, so that it measures with the new ones.
    TAnchorCoords c(b.Sheet);
    auto y = [&c](const TClientAnchor& a, bool Second) {
        return Second ? c.RowPos(a.Row2, a.Dy2) : c.RowPos(a.Row1, a.Dy1);
    };
    const TClientAnchor fixed = b.Dwg->GetAnchor(0), sized = b.Dwg->GetAnchor(1), cells = b.Dwg->GetAnchor(2);
    // The top stays at 4 * 255 + 100 = 1120 units. Row 0 now takes 765 and row 1 another 255, so
    // that place is now in row 2 at offset 100. The tolerance of 2 is for offsets, which are whole
    // 255ths of a row: in the taller row 5 one step is 2 units.
    EXPECT_NEAR(y(fixed, false), 4 * 255 + 100, 2);
    EXPECT_NEAR(y(fixed, true), 8 * 255 + 50, 2);
    EXPECT_EQ(sized.Row1, 4);
    // The flag-2 picture stays in row 4 but keeps its old height of 970 units, although row 5
    // below its top has become taller.
    EXPECT_NEAR(y(sized, true) - y(sized, false), 4 * 255 - 50, 2);
    EXPECT_EQ(Corners(cells), (std::vector<Word>{0, 1, 0, 4, 100, 3, 0, 8, 50}));
    // The flag-3 picture also stays put when rows are inserted above it.
    b.Dwg->ArrangeInsertRowsAndCols(0, 3, 0, 0, b.OwnSheet, b.Sheet);
    EXPECT_EQ(Corners(b.Dwg->GetAnchor(0)), Corners(fixed));
}

TEST(SheetDrawing, RunningSumsAgreeWithAWalkOverTheRows)
{
    TBook b;
    // The fixed seed makes each run use the same rows, so a failure can be repeated.
    std::mt19937 rnd(7);
    // Heights from 0 to 899 on rows below 2000. The rows probed later go up to 2999, so stretches
    // of unchanged rows are measured too.
    for (int i = 0; i < 300; i++) b.Sheet->SetRowHeight(static_cast<Integer>(rnd() % 2000), static_cast<Integer>(rnd() % 900));
    for (int i = 0; i < 40; i++) b.Sheet->SetColWidth(static_cast<Integer>(rnd() % 256), static_cast<Word>(rnd() % 6000));
    b.Sheet->SetRowHidden(7, true);
    TAnchorCoords c(b.Sheet);
    for (int i = 0; i < 500; i++) {
        const Integer row = static_cast<Integer>(rnd() % 3000), dy = static_cast<Integer>(rnd() % 256);
        // The slow sum over single rows is the reference that the running sums behind RowPos must
        // match.
        Int64 walk = 0;
        for (Integer r = 0; r < row; r++) walk += b.Sheet->GetRowHeight(r, true);
        const Int64 y = c.RowPos(row, dy);
        // RowPos gives whole units, so it may differ from the exact value by half a unit; the
        // small extra allows for floating-point error.
        EXPECT_NEAR(y, walk + b.Sheet->GetRowHeight(row, true) * dy / 255.0, 0.5001);
        Word r2, dy2;
        c.YToRow(y, r2, dy2);
        // Back to the same place (a zero-height row may give way to the next).
        EXPECT_NEAR(c.RowPos(r2, dy2), y, b.Sheet->GetRowHeight(r2, true) / 255.0 + 1);
    }
    // The same two variables later receive a row and its offset. Places outside the sheet are
    // clamped: a negative x gives the start of column 0, and a y far below the end gives the last
    // row at its full offset.
    Word col, dx;
    c.XToCol(-5, col, dx);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(dx, 0);
    c.YToRow(Int64(1) << 40, col, dx);
    EXPECT_EQ(col, 65535);
    EXPECT_EQ(dx, 255);
}

TEST(SheetDrawing, RowCopiesCopyThePicturesInside)
{
    TBook b;
    b.AddPicture(Box(2, 0, 3, 1));                          // inside rows 2..3, flag 0
    b.AddPicture(Box(2, 2, 3, 3), at_MoveAndDontResize);    // inside, flag 2
    b.AddPicture(Box(2, 4, 3, 5), at_DontMoveAndDontResize);  // flag 3: not copied
    b.AddPicture(Box(1, 6, 3, 7));                          // sticks out: not copied
    b.Dwg->InsertAndCopyRowsAndCols(2, 3, 10, 3, 0, 0, 0, 0, b.OwnSheet, b.Sheet);
    // Two of the four pictures qualify and are copied three times, making ten. ASSERT, because the
    // loop below relies on the copies starting at index 4.
    ASSERT_EQ(b.Dwg->DrawingCount(), 4 + 2 * 3);
    std::vector<Integer> rows;
    for (Integer i = 4; i < b.Dwg->DrawingCount(); i++) rows.push_back(b.Dwg->GetDrawingRow(i));
    // The source block is two rows high, so the three copies start at rows 10, 12 and 14, each
    // with both pictures.
    EXPECT_EQ(rows, (std::vector<Integer>{10, 10, 12, 12, 14, 14}));
    const std::vector<std::uint32_t> ids = b.ShapeIds();
    // A set drops duplicates, so equal sizes mean that no copy kept the shape id of its source.
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());
    // The copies share the stored image and add only references: ten pictures, one entry.
    EXPECT_EQ(b.Store()->Entry(1)->References(), 10u);
    // Copying rows above the source moves it first.
    b.Dwg->InsertAndCopyRowsAndCols(2, 3, 0, 1, 0, 0, 0, 0, b.OwnSheet, b.Sheet);
    // Two rows inserted at row 0 push the first picture from row 2 to 4. The copy, appended to the
    // end of the list, lands in row 0.
    EXPECT_EQ(b.Dwg->GetDrawingRow(0), 4);
    EXPECT_EQ(b.Dwg->GetDrawingRow(b.Dwg->DrawingCount() - 1), 0);
}

TEST(SheetDrawing, CopyOfAWholeDrawingGetsItsOwnIds)
{
    TBook b;
    b.AddPicture(Box(2, 0, 3, 1));
    b.Dwg->AddNewComment(Box(1, 2, 4, 4), b.Sheet);
    // Declared after b and therefore destroyed before it, while the shared group still exists.
    TDrawing copy(b.Group);
    copy.CopyFrom(*b.Dwg, b.Sheet);
    EXPECT_EQ(copy.DrawingCount(), 1);
    EXPECT_EQ(PictureBytes(copy, 0), Graphic("halves.png"));
    // Both drawings belong to one group, so each needs its own drawing number there.
    EXPECT_NE(copy.RecordCache().Dg->Instance(), b.Dwg->RecordCache().Dg->Instance());
    EXPECT_EQ(copy.RecordCache().Shape->Count(), 3);
    // Shape ids are handed out in blocks of 1024 to a drawing: the source began at 1024, so the
    // copy begins at 2048. Object ids are kept instead, which is why the comment is still found as
    // 2.
    EXPECT_EQ((*copy.RecordCache().Shape)[0]->ShapeId(), 2048u);
    EXPECT_EQ(b.Store()->Entry(1)->References(), 2u);
    EXPECT_NE(copy.FindObjId(2), nullptr);
    EXPECT_EQ(b.Group->GetRecordCache()->Dgg->SavedDrawings(), 2u);
    // The copy goes on numbering objects after the source's.
    EXPECT_EQ(copy.AddNewComment(Box(1, 2, 4, 4), b.Sheet)->ClientData()->GetId(), 3);
}

}  // namespace sheet_drawing_test
