// The cell stream: every kind of cell content travels and comes back; the
// record layout of the smallest streams; rectangles placed at a point and
// whole tables; 32-bit coordinates; and untrusted streams (truncated,
// bit-flipped, trailing bytes) that either load cleanly or raise a clear
// error leaving the table as it was.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RezGrid.h"
#include "TableTestUtil.h"
#include "vcl/TempFolder.h"

namespace rez_grid_bin_stream_test {

namespace {

// Copies the whole buffer from its start, whatever the stream's position, so it can be called
// right after a save or a load. The explicit length keeps the zero bytes that the binary records
// are full of.
std::string Bytes(const TMemoryStream& S) {
    return std::string(static_cast<const char*>(S.Memory()), static_cast<std::size_t>(S.Size()));
}

// Replaces the content and rewinds, because writing leaves the position at the end and the loaders
// read from the current position. An empty string skips the write and leaves a stream of size
// zero.
void Put(TMemoryStream& S, const std::string& B) {
    S.Clear();
    if (!B.empty()) S.WriteBuffer(B.data(), static_cast<Int64>(B.size()));
    S.SetPosition(0);
}

// Everything a reader may change, as text: counts, sizes, texts, records
// and graphics.
std::string Snapshot(TRezUzevirOraz& G) {
    // The counts and sizes come first, so tables of different shape differ even when all their
    // cells are empty.
    std::string S = std::to_string(G.ColCount()) + "x" + std::to_string(G.RowCount()) + ";";
    for (int c = 0; c < G.ColCount(); ++c) S += std::to_string(G.ColWidths(c)) + ",";
    for (int r = 0; r < G.RowCount(); ++r) S += std::to_string(G.RowHeights(r)) + ",";
    for (int r = 0; r < G.RowCount(); ++r)
        for (int c = 0; c < G.ColCount(); ++c) {
            S += "|" + G.GetGridCell(c, r);
            // A cell without properties adds only its text, so gaining or losing a property record
            // shows up as a difference in the "#" part.
            if (!G.HasCellProperties(c, r)) continue;
            TCellProperties* P = G.GetCellProperties(c, r);
            S += "#" + std::to_string(P->BrushColor()) + "/" + std::to_string(P->CellSpanX()) + "/" +
                 std::to_string(P->NodeLevel()) + "/" + P->FontName();
            // Only the graphic's type enters the text. Equal snapshots therefore say nothing about
            // pixels, captions or alignment, which the first test compares one by one.
            if (TCellGraphic* Gr = G.GetCellGraphic(c, r)) S += "@" + std::to_string(Gr->CellType);
        }
    return S;
}

// A small bitmap with distinct pixels.
void Paint(TBitmap* B) {
    B->SetSize(3, 2);
    // Pixel (2, 1) becomes 0x102030 * 3 + 7 = 0x306097. No two of the six pixels share a value, so
    // swapped rows or columns would be noticed.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) B->SetPixel(x, y, static_cast<TColor>(0x102030 * (x + 1) + y * 7));
}

// A table with a cell of every kind the stream carries.
std::unique_ptr<TRezUzevirOraz> RichTable(TImageList* Images) {
    auto G = NewPlainTable(5, 6, 1, 1);
    G->SetGridImages(Images);
    G->SetCells(1, 0, "見出し");
    G->SetCells(1, 1, "text, with comma\r\nand a line");
    G->SetColors(2, 1, clRed);
    G->SetFontNames(2, 1, "IPAGothic");
    G->SetFontStyles(2, 1, TFontStyles{fsBold, fsItalic});
    G->SetAlignments(2, 1, taRightJustify);
    G->GetCellProperties(2, 1)->SetBrushColorTo(clBlue);
    G->GetCellProperties(2, 1)->SetGradientDirection(GradientHorizontal);
    // Covers columns 3 to 4 and rows 1 to 2. The base cell (3, 1) later reports a span of (1, 1),
    // the number of extra cells each way, and (4, 2) counts as a non-base cell. The graphics that
    // follow keep out of this block.
    G->MergeCells(3, 1, 2, 2);
    G->SetCells(3, 1, "merged");
    G->AddCheckBox(1, 2, true, false);
    Paint(G->CreateBitmap(2, 2, true, haRight, vaCenter));
    // The last argument, 2, is the index read back later. It counts from zero, so it picks the
    // third of these items. The quoted item contains a space, which tests the comma text's quoting
    // on the way through.
    G->CreateRadio(1, 3, 1, 2)->SetCommaText("一,two,\"th ree\"");
    G->AddMultiImage(2, 3, true, haLeft, vaTop);
    G->GetCellImages(2, 3)->Add(3);
    G->GetCellImages(2, 3)->Add(1);
    Paint(G->CreatePicture(3, 3, false, StretchWithAspectRatio, 2, haCenter, vaBottom)->Bitmap());
    G->CreateFilePicture(4, 3, false, Stretch, 0, haLeft, vaTop);
    // Name and size are set directly, so the test can expect this name and a height of 480 after
    // loading without supplying a picture.
    G->GetFilePicture(4, 3)->SetStored("/nowhere/photo.jpg", 640, 480);
    G->AddProgressEx(1, 4, clGreen, clBlack, clLime, clWhite);
    G->SetCells(1, 4, "42");
    G->AddComment(2, 4, "a note");
    G->AddButton(3, 4, 40, 18, "押す", haLeft, vaTop);
    G->SetColWidths(2, 77);
    G->SetRowHeights(4, 33);
    G->AddNode(1, 2);
    return G;
}

}  // namespace

TEST(BinStream, EveryKindOfCellContentComesBack) {
    // Declared before the table so that it is destroyed after it; the table is handed its address.
    TImageList Images(nullptr);
    auto G = RichTable(&Images);
    TMemoryStream S;
    G->SaveToBinStream(&S);

    auto H = NewPlainTable(2, 2);
    // This text and the 2 x 2 shape must both disappear, since loading a whole table replaces what
    // the target held.
    H->SetCells(0, 0, "gone");
    S.SetPosition(0);
    H->LoadFromBinStream(&S);
    // The reader has to stop exactly at the end; unread bytes would mean that reader and writer
    // disagree about a record's length.
    EXPECT_EQ(S.Position(), S.Size());
    EXPECT_EQ(Snapshot(*H), Snapshot(*G));
    EXPECT_EQ(H->Cells(1, 1), "text, with comma\r\nand a line");
    EXPECT_EQ(H->Colors(2, 1), clRed);
    EXPECT_EQ(H->FontNames(2, 1), "IPAGothic");
    EXPECT_EQ(H->FontStyles(2, 1), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(H->Alignments(2, 1), taRightJustify);
    EXPECT_EQ(H->ColorsTo(2, 1), clBlue);
    EXPECT_EQ(H->GradientDir(2, 1), GradientHorizontal);
    EXPECT_EQ(H->CellSpan(3, 1), TPoint(1, 1));
    EXPECT_TRUE(H->IsMergedNonBaseCell(4, 2));
    EXPECT_TRUE(H->IsChecked(1, 2));

    TBitmap* B = H->GetBitmap(2, 2);
    ASSERT_NE(B, nullptr);
    // The loaded table must own a bitmap of its own with equal pixels, not point at the one in the
    // source table.
    EXPECT_NE(B, G->GetBitmap(2, 2));
    EXPECT_EQ(B->Pixel(2, 1), G->GetBitmap(2, 2)->Pixel(2, 1));
    EXPECT_TRUE(H->GetCellGraphic(2, 2)->CellTransparent);
    EXPECT_EQ(H->GetCellGraphic(2, 2)->CellHAlign, haRight);

    // ASSERT stops the test here on null, because the next line dereferences the result. The same
    // pattern guards the images and pictures below.
    ASSERT_NE(H->GetRadioStrings(1, 3), nullptr);
    EXPECT_EQ(H->GetRadioStrings(1, 3)->CommaText(), "一,two,\"th ree\"");
    // Starts at a value that is no valid index, so the 2 expected below can only come from the
    // call.
    int Idx = -1;
    EXPECT_TRUE(H->GetRadioIdx(1, 3, Idx));
    EXPECT_EQ(Idx, 2);
    ASSERT_NE(H->GetCellImages(2, 3), nullptr);
    EXPECT_EQ(H->GetCellImages(2, 3)->GetStrValue(), "3,1");
    ASSERT_NE(H->GetPicture(3, 3), nullptr);
    EXPECT_EQ(H->GetPicture(3, 3)->Width(), 3);
    EXPECT_EQ(H->GetCellGraphic(3, 3)->CellIndex, 2);
    ASSERT_NE(H->GetFilePicture(4, 3), nullptr);
    EXPECT_EQ(H->GetFilePicture(4, 3)->FileName(), "/nowhere/photo.jpg");
    EXPECT_EQ(H->GetFilePicture(4, 3)->Height(), 480);
    EXPECT_EQ(H->GetCellGraphic(1, 4)->CellColorTo, clLime);
    EXPECT_EQ(H->GetComment(2, 4), "a note");
    EXPECT_EQ(H->GetButtonText(3, 4), "押す");
    EXPECT_EQ(H->ColWidths(2), 77);
    EXPECT_EQ(H->RowHeights(4), 33);
    // The node row is counted again, with its span.
    EXPECT_EQ(H->NodeCount(), 1);
    EXPECT_TRUE(H->IsNode(1));
    EXPECT_EQ(H->GetNodeSpan(1), 2);

    // The file forms carry the same stream, saved through a temporary file.
    TempFolder Dir;
    const std::string File = Dir.File("cells.bin");
    G->SaveToBinFile(File);
    // A second save of the same table must give identical bytes, so nothing that varies between
    // saves may enter the stream.
    EXPECT_EQ(TempFolder::Read(File), Bytes(S));
    auto K = NewPlainTable(1, 1);
    K->LoadFromBinFile(File);
    EXPECT_EQ(Snapshot(*K), Snapshot(*G));
    EXPECT_THROW(K->LoadFromBinFile(Dir.File("none.bin")), EFOpenError);
}

// Rich text pasted from another program keeps its code page's bytes; its cell
// travels like any other.
TEST(BinStream, CellTextsThatAreNoUtf8ComeBack) {
    auto G = NewPlainTable(2, 1);
    // The byte 0x82 can only continue a UTF-8 sequence, and here it follows a space, so the text
    // is invalid as UTF-8. A reader or writer that validated or converted texts would change or
    // reject it.
    G->SetCells(0, 0, "{\\rtf1\\ansicpg932 \x82\xa0\x8a\xb7}");
    G->SetCells(1, 0, "\xff\xfe x");
    TMemoryStream S;
    G->SaveToBinStream(&S);
    auto H = NewPlainTable(1, 1);
    S.SetPosition(0);
    H->LoadFromBinStream(&S);
    EXPECT_EQ(Snapshot(*H), Snapshot(*G));
    EXPECT_EQ(H->Cells(0, 0), G->Cells(0, 0));
}

// The smallest streams, byte for byte: one empty cell is a header record and
// a cell record without its text; a check box writes its graphic and nothing
// after it; a bitmap the table did not create does not travel.
TEST(BinStream, RecordsOfTheSmallestStreams) {
    auto G = NewPlainTable(1, 1);
    G->SetColWidths(0, 10);
    G->SetRowHeights(0, 20);
    TMemoryStream S;
    G->SaveToBinStream(&S);
    std::string Expected = std::string("RZC1\x0BTGridPropIO") + "\x08" "ColCount" "I" + std::string("\1\0\0\0", 4) +
                           "\x08" "RowCount" "I" + std::string("\1\0\0\0", 4) + "\x09" "ColWidths" "S" +
                           std::string("\2\0\0\0", 4) + "10" + "\x0A" "RowHeights" "S" + std::string("\2\0\0\0", 4) +
                           "20" + "\x08" "FullGrid" "B\x01";
    const std::string Out = Bytes(S);
    // Also protects the subtraction below: the header is 90 bytes and the cell record 45, so a
    // longer stream cannot make the start offset wrap around.
    ASSERT_GT(Out.size(), Expected.size());
    EXPECT_EQ(Out.substr(0, Expected.size()), Expected);
    // The cell record is compared with the tail of the stream and the header with its front, so
    // fields between the two are left open. The last two zero bytes are the false value of HasProp
    // and the stream's closing byte.
    const std::string Cell = std::string("RZC1\x0BTGridCellIO") + "\x03" "ColI" + std::string("\0\0\0\0", 4) +
                             "\x03" "RowI" + std::string("\0\0\0\0", 4) + "\x07" "HasPropB" + std::string("\0\0", 2);
    EXPECT_EQ(Out.substr(Out.size() - Cell.size()), Cell);
    auto H = NewPlainTable(1, 1);
    H->SetCells(0, 0, "old");
    S.SetPosition(0);
    H->LoadFromBinStream(&S);
    // The record carries no text, yet the old text must go: a missing text means an empty cell,
    // not an unchanged one.
    EXPECT_EQ(H->Cells(0, 0), "");

    struct Case {
        const char* Name;
        std::function<void(TRezUzevirOraz&)> Make;
        std::vector<std::string> Records;
    };
    // Lives outside the loop because a table only refers to a bitmap passed to AddBitmap; it has
    // to outlast every table that uses it.
    TBitmap Borrowed(2, 2);
    const Case cases[] = {
        {"check box", [](TRezUzevirOraz& T) { T.AddCheckBox(0, 0, true, false); },
         {"TGridPropIO", "TGridCellIO", "TGridCellPropIO", "TGridGraphicIO"}},
        {"borrowed bitmap", [&](TRezUzevirOraz& T) { T.AddBitmap(0, 0, &Borrowed, false, haLeft, vaTop); },
         {"TGridPropIO", "TGridCellIO", "TGridCellPropIO"}},
        {"created bitmap", [](TRezUzevirOraz& T) { T.CreateBitmap(0, 0, false, haLeft, vaTop); },
         {"TGridPropIO", "TGridCellIO", "TGridCellPropIO", "TGridGraphicIO", "TGridBMPIO"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        auto T = NewPlainTable(1, 1);
        k.Make(*T);
        TMemoryStream Rec;
        T->SaveToBinStream(&Rec);
        std::vector<std::string> Classes;
        const std::string B = Bytes(Rec);
        // Finds each record by its mark and takes the name from the length byte at p + 4, for
        // example 11 characters from p + 5 for TGridPropIO. The unsigned cast keeps a length above
        // 127 from turning negative.
        for (std::size_t p = B.find("RZC1"); p != std::string::npos; p = B.find("RZC1", p + 1))
            Classes.push_back(B.substr(p + 5, static_cast<unsigned char>(B[p + 4])));
        EXPECT_EQ(Classes, k.Records);
        auto U = NewPlainTable(1, 1);
        Rec.SetPosition(0);
        U->LoadFromBinStream(&Rec);
        // More than three records means that a graphic record was written, so the cell type must
        // return. The borrowed bitmap has exactly three, and its cell loads as empty.
        EXPECT_EQ(U->GetCellType(0, 0), k.Records.size() > 3 ? T->GetCellType(0, 0) : ctEmpty);
    }
}

// A rectangle lands with its first cell at the point; a whole table clears
// and sizes the target and keeps its places, shifted by the point.
TEST(BinStream, RectanglesAtAPointAndWholeTables) {
    auto G = NewPlainTable(6, 6);
    // Each text names its own column and row, so a cell that lands in the wrong place identifies
    // where it came from.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) G->SetCells(c, r, std::to_string(c) + "." + std::to_string(r));
    G->SetColors(3, 4, clYellow);
    TMemoryStream S;
    // The right and bottom edges are included: columns 2 to 3 and rows 3 to 4, four cells in all.
    G->SaveRectToBinStream(TRect(2, 3, 3, 4), &S);

    auto H = NewPlainTable(7, 3);
    H->SetCells(0, 0, "kept");
    S.SetPosition(0);
    // The shift is the point minus the rectangle's corner, here +3 columns and -2 rows. Cell (3,
    // 4) with its colour therefore lands at (6, 2), the last cell of this table.
    H->LoadAtPointFromBinStream(TPoint(5, 1), &S);
    EXPECT_EQ(H->ColCount(), 7);
    EXPECT_EQ(H->Cells(5, 1), "2.3");
    EXPECT_EQ(H->Cells(6, 1), "3.3");
    EXPECT_EQ(H->Cells(5, 2), "2.4");
    EXPECT_EQ(H->Cells(6, 2), "3.4");
    EXPECT_EQ(H->Colors(6, 2), clYellow);
    EXPECT_EQ(H->Cells(0, 0), "kept");
    // Cells that fall outside the table are skipped.
    auto Small = NewPlainTable(6, 2);
    S.SetPosition(0);
    Small->LoadAtPointFromBinStream(TPoint(5, 1), &S);
    EXPECT_EQ(Small->ColCount(), 6);
    EXPECT_EQ(Small->RowCount(), 2);
    EXPECT_EQ(Small->Cells(5, 1), "2.3");

    // A whole table at (0, 0) and shifted.
    G->SetColWidths(5, 99);
    TMemoryStream Whole;
    G->SaveToBinStream(&Whole);
    // One stream serves both passes, hence the rewind inside the loop. The point moves the cells
    // only: the size stays 6 x 6 and the width 99 stays with column 5 in both passes.
    for (const TPoint& At : {TPoint(0, 0), TPoint(1, 2)}) {
        SCOPED_TRACE(At.X);
        auto W = NewPlainTable(2, 9);
        W->SetCells(1, 8, "cleared");
        Whole.SetPosition(0);
        W->LoadAtPointFromBinStream(At, &Whole);
        EXPECT_EQ(W->ColCount(), 6);
        EXPECT_EQ(W->RowCount(), 6);
        EXPECT_EQ(W->ColWidths(5), 99);
        EXPECT_EQ(W->Cells(At.X, At.Y), "0.0");
        EXPECT_EQ(W->Cells(3 + At.X, 2 + At.Y), "3.2");
        // Shifted by (1, 2), place (5, 5) receives source cell (4, 3).
        EXPECT_EQ(W->Cells(5, 5), At.X == 0 ? "5.5" : "4.3");   // the others fall outside
    }

    // Without the fixed cells a whole table keeps its first saved column and
    // row, its sizes starting there.
    auto F = NewPlainTable(4, 4, 1, 1);
    F->SetSaveFixedCells(false);
    F->SetCells(0, 0, "fixed");
    F->SetCells(1, 1, "first");
    F->SetCells(3, 3, "last");
    // Different widths on the first and last saved columns reveal sizes applied from column 0
    // instead of column 1.
    F->SetColWidths(1, 41);
    F->SetColWidths(3, 43);
    TMemoryStream Normal;
    F->SaveToBinStream(&Normal);
    auto R = NewPlainTable(2, 2);
    Normal.SetPosition(0);
    R->LoadFromBinStream(&Normal);
    EXPECT_EQ(R->ColCount(), 4);
    EXPECT_EQ(R->RowCount(), 4);
    EXPECT_EQ(R->Cells(1, 1), "first");
    EXPECT_EQ(R->Cells(3, 3), "last");
    EXPECT_EQ(R->Cells(0, 0), "");
    EXPECT_EQ(R->ColWidths(1), 41);
    EXPECT_EQ(R->ColWidths(3), 43);

    // Both rectangles are refused: the first has its right edge before its left, the second
    // reaches column 6 where the last is 5.
    EXPECT_THROW(G->SaveRectToBinStream(TRect(3, 0, 2, 0), &S), EZozUruvIrado);
    EXPECT_THROW(G->SaveRectToBinStream(TRect(0, 0, 6, 0), &S), EZozUruvIrado);
}

// Rows past 65,535 keep their numbers.
TEST(BinStream, CoordinatesAreThirtyTwoBits) {
    auto G = NewPlainTable(1, 70002);
    G->SetCells(0, 70000, "far");
    G->SetCells(0, 70001, "further");
    TMemoryStream S;
    G->SaveRectToBinStream(TRect(0, 70000, 0, 70001), &S);
    auto H = NewPlainTable(1, 70002);
    S.SetPosition(0);
    H->LoadAtPointFromBinStream(TPoint(0, 69999), &S);
    EXPECT_EQ(H->Cells(0, 69999), "far");
    EXPECT_EQ(H->Cells(0, 70000), "further");
    // Row 69999 cut to 16 bits would be 69999 - 65536 = 4463, so a truncated row number would
    // leave "far" here.
    EXPECT_EQ(H->Cells(0, 4463), "");
}

TEST(BinStream, WriterNotifiesAndReportsProgress) {
    auto G = NewPlainTable(2, 12);
    std::vector<int> Progress;
    G->OnFileProgress = [&](TObject*, short P) { Progress.push_back(P); };
    TMemoryStream S;
    G->SaveRectToBinStream(TRect(0, 3, 1, 11), &S);
    // One call for each of the nine rows, with row i of 0 to 8 giving i * 100 / 8. Halves go to
    // the even neighbour: 12.5 gives 12 and 37.5 gives 38.
    EXPECT_EQ(Progress, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88, 100}));

    auto A = NewPlainTable(1, 1), B = NewPlainTable(1, 1);
    EXPECT_NE(A->GridID(), B->GridID());
    // An ID must be the same at every call, not a fresh number each time.
    EXPECT_EQ(A->GridID(), A->GridID());
    EXPECT_GT(A->GridID(), 0);
}

// Streams that are not whole: a clear error and the table as it was, or a clean load.
TEST(BinStream, DamagedStreamsLeaveTheTableAsItWas) {
    TImageList Images(nullptr);
    auto G = RichTable(&Images);
    TMemoryStream S;
    G->SaveToBinStream(&S);
    const std::string Good = Bytes(S);

    auto T = NewPlainTable(3, 3);
    T->SetCells(1, 1, "mine");
    T->SetColors(2, 2, clAqua);
    const std::string Before = Snapshot(*T);
    TMemoryStream In;
    // Returns whether the bytes loaded. A refusal must carry the common message prefix and leave
    // the table equal to Before; any other exception type escapes and fails the test. After a
    // successful load the table no longer matches Before, so the caller has to rebuild it.
    const auto Try = [&](const std::string& B) {
        Put(In, B);
        try {
            T->LoadFromBinStream(&In);
            return true;
        } catch (const EZozUruvIrado& e) {
            EXPECT_EQ(e.Message().rfind("Corrupt cell stream: ", 0), 0u) << e.Message();
            EXPECT_EQ(Snapshot(*T), Before);
            return false;
        }
    };

    // Searching from byte 4 skips the header's own mark at 0, so the result is the start of the
    // second record, which is also the header's length.
    const std::size_t HeaderSize = Good.find("RZC1", 4);
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Error;   // empty: loads
    };
    // One stray byte at the end is tolerated, while two are taken for a further cell. The
    // positions in the messages are part of the expectation: the end of the good data for surplus
    // cells, the header's end when no cell follows.
    const Case cases[] = {
        {"empty", "", "Corrupt cell stream: no header record at byte 0"},
        {"one byte", "R", "Corrupt cell stream: no header record at byte 0"},
        {"trailing byte", Good + "x", ""},
        {"two trailing bytes", Good + "xy",
         "Corrupt cell stream: more cells than the header counts at byte " + std::to_string(Good.size())},
        {"header only", Good.substr(0, HeaderSize),
         "Corrupt cell stream: 0 cells for a header of 5 x 6 at byte " + std::to_string(HeaderSize)},
        {"other record first", Good.substr(HeaderSize),
         "Corrupt cell stream: a TGridPropIO record was expected, not TGridCellIO at byte 0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Put(In, k.Bytes);
        if (k.Error.empty()) {
            // Loads into a table of its own, so T still matches Before for the remaining cases.
            auto U = NewPlainTable(1, 1);
            U->LoadFromBinStream(&In);
            EXPECT_EQ(Snapshot(*U), Snapshot(*G));
            continue;
        }
        try {
            T->LoadFromBinStream(&In);
            FAIL() << "loaded";
        } catch (const EZozUruvIrado& e) {
            EXPECT_EQ(e.Message(), k.Error);
        }
        EXPECT_EQ(Snapshot(*T), Before);
    }

    // Every truncation fails: the header counts the cells.
    for (std::size_t n = 0; n < Good.size() - 1; n += 7) EXPECT_FALSE(Try(Good.substr(0, n))) << n;
    // Bit flips load cleanly or fail cleanly.
    std::mt19937 Random(1234);
    int Loaded = 0, Refused = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string B = Good;
        // Flips one to three bits, depending on i. Two flips may hit the same bit and cancel out,
        // which gives back the good stream.
        for (int f = 0; f < 1 + i % 3; ++f) B[Random() % B.size()] ^= static_cast<char>(1 << (Random() % 8));
        if (Try(B)) {
            ++Loaded;
            // The load replaced the table's content, so it is built again exactly as at the start;
            // otherwise the next refusal would be compared with the wrong state. Try holds T by
            // reference and sees the new table.
            T = NewPlainTable(3, 3);
            T->SetCells(1, 1, "mine");
            T->SetColors(2, 2, clAqua);
        } else {
            ++Refused;
        }
    }
    // Both outcomes must occur, or the loop would have exercised only one side of the reader.
    EXPECT_GT(Refused, 0);
    EXPECT_GT(Loaded, 0);
}

// Streams written by another program from the documented layout (the fuzz
// seeds, made by tests/fuzz/make_seeds.py) read as that program meant.
TEST(BinStream, StreamsWrittenByAnotherProgramLoad) {
    const std::string Seeds = std::string(WENDOLAX_TEST_DATA) + "/../fuzz/seeds/fuzz_cell_stream/";
    TMemoryStream S;
    S.LoadFromFile(Seeds + "whole_table");
    auto G = NewPlainTable(5, 5);
    G->LoadFromBinStream(&S);
    EXPECT_EQ(G->ColCount(), 2);
    EXPECT_EQ(G->Cells(0, 0), "階");
    EXPECT_EQ(G->Cells(1, 0), "a,b");
    EXPECT_EQ(G->Cells(1, 1), "two\r\nlines");
    EXPECT_TRUE(G->HasCheckBox(1, 0));
    EXPECT_TRUE(G->IsChecked(1, 0));
    EXPECT_EQ(G->Colors(1, 0), clRed);
    EXPECT_EQ(G->FontNames(1, 0), "IPAGothic");
    ASSERT_NE(G->GetRadioStrings(0, 1), nullptr);
    EXPECT_EQ(G->GetRadioStrings(0, 1)->Count(), 3);

    // Replaces the stream's earlier content, so the table above has to be loaded before this
    // point.
    S.LoadFromFile(Seeds + "rectangle");
    auto R = NewPlainTable(4, 2);
    R->LoadAtPointFromBinStream(TPoint(1, 1), &S);
    EXPECT_EQ(R->Cells(1, 1), "merged");
    // The merge moves with its cells: the base lands on the point (1, 1), and its right neighbour
    // arrives empty but still marked as covered.
    EXPECT_EQ(R->GetGridCell(2, 1), "");
    EXPECT_TRUE(R->IsMergedNonBaseCell(2, 1));
}

}  // namespace rez_grid_bin_stream_test
