// The display rules behind the real window's tables: the events each table
// raises reach the rules with row and column the right way round, painting
// shows the tints and changes no cell.
#include "MainWindowSupport.h"

#include "Graphics.h"

namespace main_display_window_test {

using namespace mainwindow;

namespace {

using DisplayWindowTest = MainWindowTest;

// Calls the table's colour handler as a paint would, row before column. The brush starts as
// clWindow, so getting clWindow back means that the rules gave the cell no tint.
TColor Tint(TRezUzevirOraz* T, int Row, int Col)
{
    TBrush brush;
    brush.SetColor(clWindow);
    TFont font;
    // Records a missing handler under the table's name, and the check below then skips the call so
    // that the test can go on.
    EXPECT_TRUE(bool(T->OnGetCellColor)) << T->Name();
    if (T->OnGetCellColor)
        T->OnGetCellColor(T, Row, Col, TGridDrawState{}, &brush, &font);
    return brush.Color();
}

// Starts from left and top, so a centred result can only come from the handler. Both directions
// must agree: a cell centred in one direction only fails here, whatever the caller expects.
bool Centred(TRezUzevirOraz* T, int Row, int Col)
{
    TAlignment h = taLeftJustify;
    TVAlignment v = vtaTop;
    EXPECT_TRUE(bool(T->OnGetAlignment)) << T->Name();
    if (T->OnGetAlignment)
        T->OnGetAlignment(T, Row, Col, h, v);
    EXPECT_EQ(h == taCenter, v == vtaCenter);
    return h == taCenter;
}

TEST_F(DisplayWindowTest, TheTablesEventsReachTheRules)
{
    TForm1* f = Create();
    // Row and column are not symmetric here: (1, 4) is tinted, (4, 1) not.
    EXPECT_EQ(Tint(f->RezUzevirOraz12, 1, 4), TColor(0xFEFFE8));
    EXPECT_EQ(Tint(f->RezUzevirOraz11, 4, 1), clWindow);
    EXPECT_EQ(Tint(f->RezUzevirOraz3, 1, 2), TColor(0xF0FFF0));
    EXPECT_EQ(Tint(f->RezUzevirOraz3, 1, 4), clWindow);

    // The exhaust table follows FFanUpType at each paint.
    TRezUzevirOraz* exhaust = f->RezUzevirOraz10;
    // With at least five rows, row 3 is never the last one, which the rules leave without a tint.
    ASSERT_GT(exhaust->RowCount(), 4);
    f->FFanUpType = 0;
    // Type 0 tints column 3 and type 1 tints column 6. Checking both columns for both types shows
    // that the handler reads the member at each call instead of keeping an earlier value.
    EXPECT_EQ(Tint(exhaust, 3, 3), TColor(0xFEFFE8));
    EXPECT_EQ(Tint(exhaust, 3, 6), clWindow);
    f->FFanUpType = 1;
    EXPECT_EQ(Tint(exhaust, 3, 3), clWindow);
    EXPECT_EQ(Tint(exhaust, 3, 6), TColor(0xFEFFE8));
    // The last row and row 2 stay plain even in column 6, which this type tints in row 3.
    EXPECT_EQ(Tint(exhaust, exhaust->RowCount() - 1, 6), clWindow);
    EXPECT_EQ(Tint(exhaust, 2, 6), clWindow);
    f->FFanUpType = 2;
    EXPECT_EQ(Tint(exhaust, 3, 0), clWindow);

    // The DK colour column is centred by its text.
    TRezUzevirOraz* dk = f->RezUzevirOraz12;
    // SetCellEx takes the column first while Centred takes the row first, so this cell is the one
    // checked as (1, 4) below.
    dk->SetCellEx(4, 1, "-");
    dk->SetCellEx(4, 2, "ホワイト");
    EXPECT_TRUE(Centred(dk, 1, 4));
    EXPECT_FALSE(Centred(dk, 2, 4));
    EXPECT_FALSE(Centred(dk, 1, 3));
    EXPECT_EQ(dk->GetCellEx(4, 1), "-");

    EXPECT_TRUE(Centred(f->RezUzevirOraz1, 2, 0));
    EXPECT_TRUE(Centred(f->RezUzevirOraz21, 2, 0));
    // Row 0, column 2 is the mirror of the cell above; it would come out centred if the handler
    // swapped its arguments.
    EXPECT_FALSE(Centred(f->RezUzevirOraz21, 0, 2));
    EXPECT_TRUE(Centred(f->RezUzevirOraz8, 5, 0));
    EXPECT_FALSE(Centred(f->RezUzevirOraz8, 0 + 1, 5));

    // The duct table's wrap event comes column first.
    bool wrap = false;
    ASSERT_TRUE(bool(f->RezUzevirOraz8->OnGetWordWrap));
    f->RezUzevirOraz8->OnGetWordWrap(f->RezUzevirOraz8, 6, 0, wrap);
    EXPECT_TRUE(wrap);
    // Still true from the call before, so the handler has to write false itself and not merely
    // leave the flag alone.
    f->RezUzevirOraz8->OnGetWordWrap(f->RezUzevirOraz8, 0, 6, wrap);
    EXPECT_FALSE(wrap);
}

TEST_F(DisplayWindowTest, PaintingTheRoomTableChangesNoCell)
{
    TForm1* f = Create();
    TRezUzevirOraz* rooms = f->RezUzevirOraz3;
    const std::vector<std::vector<std::string>> data = {
        {"1階", "居間", "2.4", "10.5", "25.2000007629395", "○", "○", ""},
        {"1階", "台所", "2.4", "8", "19.2000007629395", "○", "", "○"},
    };
    // Row 0 is the header, so the data starts one row lower.
    for (size_t r = 0; r < data.size(); ++r)
        for (size_t c = 0; c < data[r].size(); ++c)
            rooms->SetCellEx(int(c), int(r) + 1, data[r][c]);
    // Takes a copy of the texts, header included, so that the comparison after painting covers the
    // whole table. The volumes carry the digits of a single-precision product, such as
    // 25.2000007629395 for 2.4 by 10.5, so painting that rounded a cell would show up.
    auto cells = [&] {
        std::vector<std::string> out;
        for (int r = 0; r < rooms->RowCount(); ++r)
            for (int c = 0; c < rooms->GetAllColCount(); ++c)
                out.push_back(rooms->GetCellEx(c, r));
        return out;
    };
    const std::vector<std::string> before = cells();
    // Gives the table a bitmap of its own size to draw on. It is set once and used for both
    // passes.
    rooms->SetCanvas(std::make_unique<TBitmapCanvas>(rooms->Width(), rooms->Height()));
    for (int upType : {0, 1})
        for (TRezUzevirOraz* t : {rooms, f->RezUzevirOraz10, f->RezUzevirOraz12}) {
            f->FFanUpType = upType;
            // The other two tables get a fresh canvas on each pass, at least one pixel each way in
            // case a table has no width or height. They are only painted; the comparison at the
            // end covers the room table.
            if (t != rooms)
                t->SetCanvas(std::make_unique<TBitmapCanvas>(std::max(t->Width(), 1), std::max(t->Height(), 1)));
            t->Perform(WM_PAINT);
        }
    EXPECT_EQ(cells(), before);
}

} // namespace

}  // namespace main_display_window_test
