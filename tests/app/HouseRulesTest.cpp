// The house step's measures, volumes, "次へ" checks and totals, and the
// room-list files, on room tables made here.
#include "Main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "CodePage.h"
#include "support/PeerTools.h"

namespace house_rules_test {

namespace {

const std::string O = "\xE2\x97\x8B";   // ○

// The table has no owner, so the returned pointer alone frees it. Row 0 is the header and rows 1
// to 59 take rooms. Columns 0 to 4 hold floor, name, height, area and volume, and 5 to 7 the ○
// marks for range, habitable and DK; the cases below depend on this order.
std::unique_ptr<TRezUzevirOraz> NewRoomTable()
{
    auto t = std::make_unique<TRezUzevirOraz>(nullptr);
    t->SetFixedCols(0);
    t->SetFixedRows(1);
    t->SetColCount(8);
    t->SetRowCount(60);
    return t;
}

// Writes from column 0 rightwards and leaves the columns past the end of the list as they were:
// five texts set columns 0 to 4 and do not touch the marks in 5 to 7.
void PutRow(TRezUzevirOraz& T, int Row, std::initializer_list<std::string> Cells)
{
    int c = 0;
    for (const std::string& s : Cells)
        T.SetCellEx(c++, Row, s);
}

// Binary mode keeps each line end as two bytes, which the byte-for-byte comparison needs. A file
// that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& File, const std::string& Bytes)
{
    std::ofstream(File, std::ios::binary) << Bytes;
}

}  // namespace

TEST(HouseRules, MeasureTexts)
{
    // An empty text passes, though RoomVolumeText gives no volume for it; a lone space does not.
    // Spaces around a number are allowed, but a sign, an exponent or a comma is not, and the value
    // must be above zero. The two long texts are 1e-61, which rounds to 0 as a float, and 1e40,
    // above the float maximum of about 3.4e38.
    const struct {
        std::string Text;
        bool Ok;
    } cases[] = {
        {"", true},           {"2.4", true},         {"10", true},      {".5", true},     {"5.", true},
        {" 2.4 ", true},      {"0", false},          {"0.00", false},   {"-1", false},    {"+1", false},
        {"1e3", false},       {"abc", false},        {"2.4.1", false},  {" ", false},     {"1,5", false},
        {"\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x94", false},   // full width, not yet converted
        {"0." + std::string(60, '0') + "1", false},          // single precision makes it 0
        {"1" + std::string(40, '0'), false},                 // beyond single precision
        {".", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TForm1::IsRoomMeasureText(c.Text), c.Ok) << '"' << c.Text << '"';
    EXPECT_TRUE(TForm1::IsRoomMeasureText(TForm1::ToHalfWidth("\xEF\xBC\x92\xEF\xBC\x8E\xEF\xBC\x94")));
}

TEST(HouseRules, VolumesCarrySinglePrecision)
{
    // The product is a float printed with 15 significant digits: 2.4 x 10.5 gives the float
    // nearest 25.2, printed as 25.2000007629395, while 2.5 x 10 is exact and prints as 25. A
    // missing, unreadable or zero measure gives an empty text. In the last case each factor, 1e20,
    // fits a float but their product, 1e40, does not.
    const struct {
        std::string Height, Area, Volume;
    } cases[] = {
        {"2.4", "10.5", "25.2000007629395"},
        {"2.5", "10", "25"},
        {"2.4", "19.8", TForm1::RoomVolumeText("2.4", "19.8")},
        {"", "10", ""},
        {"2.4", "", ""},
        {"abc", "10", ""},
        {"0", "10", ""},
        {"1" + std::string(20, '0'), "1" + std::string(20, '0'), ""},   // the product overflows
    };
    for (const auto& c : cases)
        EXPECT_EQ(TForm1::RoomVolumeText(c.Height, c.Area), c.Volume) << c.Height << " x " << c.Area;
    // The 19.8 case above takes its expected text from the function itself, so this literal is
    // what fixes the digits.
    EXPECT_EQ(TForm1::RoomVolumeText("2.4", "19.8"), "47.5200004577637");
}

TEST(HouseRules, NextChecksTheRows)
{
    const std::string none = "居室が設計されていません。\n少なくとも1部屋以上は設計を行ってください。";
    const auto gap = [](int n) {
        return std::to_string(n) + "行目の居室名が空欄です。\n空欄の行を削除してから「次へ」を押してください。";
    };
    const auto volume = [](int n) {
        return std::to_string(n) + "行目の居室の容積が計算されていません。\n天井高と床面積を入力してください。";
    };
    const auto dkNameless = [](int n, const std::string& mark) {
        return std::to_string(n) + "行目の居室名が空欄ですが、" + mark +
               "に○が付いています。\n居室名と床面積を入力するか、○を外してください。";
    };
    const struct {
        const char* What;
        std::function<void(TRezUzevirOraz&)> Fill;
        std::string Message;
        int Plan = 0;
    } cases[] = {
        {"empty table", [](TRezUzevirOraz&) {}, none},
        {"row 1 without area",
         [](TRezUzevirOraz& t) { PutRow(t, 1, {"1階", "リビング", "2.4", "", ""}); }, none},
        {"three rooms", [](TRezUzevirOraz& t) {
             for (int r = 1; r <= 3; ++r) PutRow(t, r, {"1階", "R" + std::to_string(r), "2.4", "10", "24", O, O, ""});
         }, ""},
        {"name cleared in row 4 with a room below", [](TRezUzevirOraz& t) {
             for (int r = 1; r <= 5; ++r) PutRow(t, r, {"1階", "R" + std::to_string(r), "2.4", "10", "24", O, O, ""});
             // Row 5 below still has a name, which is what makes row 4 a gap rather than the end
             // of the list.
             t.SetCellEx(1, 4, "");
         }, gap(5)},
        {"row 2 without volume", [](TRezUzevirOraz& t) {
             PutRow(t, 1, {"1階", "A", "2.4", "10", "24", O, O, ""});
             PutRow(t, 2, {"1階", "B", "2.4", "", "", O, O, ""});
         }, volume(3)},
        {"row 3 volume not a number", [](TRezUzevirOraz& t) {
             for (int r = 1; r <= 3; ++r) PutRow(t, r, {"1階", "R" + std::to_string(r), "2.4", "10", "24", O, O, ""});
             t.SetCellEx(4, 3, "abc");
         }, volume(4)},
        {"nameless counted row with a bad volume", [](TRezUzevirOraz& t) {
             PutRow(t, 1, {"1階", "A", "2.4", "10", "24", O, O, ""});
             // The row has no name, yet the ○ in column 5 brings it into the required volume, so
             // the x in column 4 is refused even though the named rooms end at row 1.
             PutRow(t, 3, {"", "", "", "", "x", O, "", ""});
         }, volume(4)},
        // The DK step takes every marked row: one without a name or a volume is refused.
        {"nameless DK row with a bad volume", [](TRezUzevirOraz& t) {
             PutRow(t, 1, {"1階", "A", "2.4", "10", "24", O, O, ""});
             PutRow(t, 3, {"", "", "", "", "x", O, "", O});
         }, dkNameless(4, "同時給排【DK】")},
        {"DK mark alone on the row after the rooms", [](TRezUzevirOraz& t) {
             PutRow(t, 1, {"1階", "A", "2.4", "10", "24", O, O, ""});
             PutRow(t, 2, {"", "", "", "", "", "", "", O});
         }, dkNameless(3, "同時給排【DK】")},
        {"DK room without its area", [](TRezUzevirOraz& t) {
             PutRow(t, 1, {"1階", "A", "2.4", "10", "24", O, O, ""});
             PutRow(t, 2, {"1階", "キッチン", "2.4", "", "", O, O, O});
         }, volume(3)},
        {"habitable mark alone is no DK mark of type 0", [](TRezUzevirOraz& t) {
             PutRow(t, 1, {"1階", "A", "2.4", "10", "24", O, O, ""});
             PutRow(t, 2, {"", "", "", "", "", "", O, ""});
         }, ""},
        {"type 3 marks its DK rooms as habitable", [](TRezUzevirOraz& t) {
             PutRow(t, 1, {"1階", "A", "2.4", "10", "24", O, O, ""});
             PutRow(t, 2, {"", "", "", "", "", "", O, ""});
         }, dkNameless(3, "居室"), 3},
        {"type 3 leaves the hidden DK column alone", [](TRezUzevirOraz& t) {
             PutRow(t, 1, {"1階", "A", "2.4", "10", "24", O, O, ""});
             // With type 3 the DK marks are read from column 6, so the ○ in column 7 asks nothing
             // of this nameless row.
             PutRow(t, 2, {"", "", "", "", "", "", "", O});
         }, "", 3},
        {"volume written with an exponent", [](TRezUzevirOraz& t) {
             PutRow(t, 1, {"1階", "A", "0.001", "0.001", "1E-6", O, O, ""});
         }, ""},
        {"every row a room", [](TRezUzevirOraz& t) {
             for (int r = 1; r < 60; ++r) PutRow(t, r, {"1階", "R" + std::to_string(r), "2", "1", "2", O, O, ""});
         }, ""},
    };
    for (const auto& c : cases) {
        auto t = NewRoomTable();
        c.Fill(*t);
        EXPECT_EQ(TForm1::CheckRoomRows(*t, c.Plan), c.Message) << c.What;
    }
}

TEST(HouseRules, TotalsByPlanType)
{
    auto t = NewRoomTable();
    //            floor   name  h      a    volume range hab  DK
    PutRow(*t, 1, {"1階", "A", "2", "10", "20", O, O, ""});
    PutRow(*t, 2, {"1階", "B", "2", "5", "10", "", O, O});    // outside the range, DK
    PutRow(*t, 3, {"1階", "C", "2", "2", "4", O, "", ""});     // not habitable
    // The nameless row ends the room list, so row 5 adds nothing to Total, Excluded or Dk: Total
    // is 20 + 10 + 4 = 34. It still counts in RequiredBase, which takes the rows with a range mark
    // and no DK mark, wherever they stand: 20 + 4 + 6 = 30.
    PutRow(*t, 4, {"", "", "2", "3", "6", O, "", ""});        // name cleared: no room row
    PutRow(*t, 5, {"2階", "D", "2", "1", "2", O, O, O});
    // For types 0 and 4, Excluded is the room without a range mark and Dk the room with a DK mark,
    // both of them row 2 with 10. For type 3, Excluded is row 3, not habitable, with 4, and Dk is
    // the habitable rows 1 and 2, 20 + 10 = 30.
    const struct {
        int Plan;
        double Total, Excluded, Dk;
    } cases[] = {
        {0, 34, 10, 10},
        {4, 34, 10, 10},
        {3, 34, 4, 30},   // both from the habitable-room column
    };
    for (const auto& c : cases) {
        const TForm1::THouseTotals s = TForm1::SumRoomVolumes(*t, c.Plan);
        EXPECT_DOUBLE_EQ(s.Total, c.Total) << c.Plan;
        EXPECT_DOUBLE_EQ(s.Excluded, c.Excluded) << c.Plan;
        EXPECT_DOUBLE_EQ(s.Target, c.Total - c.Excluded) << c.Plan;
        EXPECT_DOUBLE_EQ(s.Dk, c.Dk) << c.Plan;
        // Every row, by the range and DK columns whatever the type: rows 1, 3 and 4.
        EXPECT_DOUBLE_EQ(s.RequiredBase, 30) << c.Plan;
        EXPECT_TRUE(s.HasDk);
    }
    t->SetCellEx(7, 2, "");
    // A space counts as blank, not as a mark, so with row 2 cleared no DK room remains.
    t->SetCellEx(7, 5, " ");
    EXPECT_FALSE(TForm1::SumRoomVolumes(*t, 0).HasDk);
}

TEST(RoomList, FileNames)
{
    // A name that contains .csv or .CSV stays as chosen, even when more follows, as in a.csv.bak.
    // Mixed case such as .Csv does not count and gets .csv appended.
    const struct {
        const char *Chosen, *Name;
    } cases[] = {
        {"/d/a", "/d/a.csv"},         {"/d/a.csv", "/d/a.csv"},     {"/d/a.CSV", "/d/a.CSV"},
        {"/d/a.csv.bak", "/d/a.csv.bak"}, {"/d/a.Csv", "/d/a.Csv.csv"}, {"/d/x.csvfile", "/d/x.csvfile"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TForm1::RoomListFileName(c.Chosen), c.Name) << c.Chosen;
}

namespace {

// A room table on a form whose windows record what they are asked.
class RoomListFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory has to be in place before HandleNeeded makes the table's window, or Peer()
        // finds no recording peer. The previous one is kept so that TearDown can put it back.
        FOld = SetWindowPeerFactory(
            [](TWinControl* C) -> std::unique_ptr<TWindowPeer> { return std::make_unique<TRecordingWindowPeer>(C); });
        Form = std::make_unique<TForm>(nullptr);
        Rooms = new TRezUzevirOraz(Form.get());
        Rooms->SetParent(Form.get());
        Rooms->SetFixedCols(0);
        Rooms->SetFixedRows(1);
        Rooms->SetColCount(8);
        Rooms->SetRowCount(60);
        Staging = new TRezUzevirOraz(Form.get());
        Rooms->HandleNeeded();
        Peer()->Log.clear();
    }
    void TearDown() override
    {
        Form.reset();
        SetWindowPeerFactory(FOld);
    }
    TRecordingWindowPeer* Peer() { return dynamic_cast<TRecordingWindowPeer*>(Rooms->Peer()); }
    // Painting was switched off and is on again at the end.
    void ExpectRedrawRestored()
    {
        // Only the first and last entries are compared, so repeated switching in between is
        // allowed. An empty log fails at once, because front and back need an entry.
        const std::vector<std::string> log = Peer()->LogOf("SetRedraw");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "SetRedraw 0");
        EXPECT_EQ(log.back(), "SetRedraw 1");
    }
    // Row 2 alone has a DK mark, so a column 7 that is lost or shifted on the way through a file
    // shows up.
    void FillJob(int Count)
    {
        for (int r = 1; r <= Count; ++r)
            PutRow(*Rooms, r, {"1階", "R" + std::to_string(r), "2.4", "10.5", "25.2000007629395", O, O,
                               r == 2 ? O : ""});
    }

    peer::TempDir Dir;
    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Rooms = nullptr;     // owned by the form
    TRezUzevirOraz* Staging = nullptr;   // owned by the form

private:
    TWindowPeerFactory FOld;
};

}  // namespace

TEST_F(RoomListFile, SavedBytesAreSixtyCp932Lines)
{
    PutRow(*Rooms, 1, {"1階", "リビング", "2.4", "10.5", "25.2000007629395", O, O, ""});
    PutRow(*Rooms, 2, {"2階", "洋室1", "2.4", "9.9", "23.7600002288818", O, O, O});
    const std::string file = Dir.File("a.csv");
    TForm1::SaveRoomTable(*Rooms, *Staging, file);

    // The first line is header row 0, blank here, and the last 57 lines are the unused rows 3 to
    // 59. An empty cell is written as a pair of quotes, the filled ones here without any.
    const std::string empty = "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    std::string expected = empty;
    expected += "1階,リビング,2.4,10.5,25.2000007629395," + O + "," + O + ",\"\"\r\n";
    expected += "2階,洋室1,2.4,9.9,23.7600002288818," + O + "," + O + "," + O + "\r\n";
    for (int r = 3; r < 60; ++r)
        expected += empty;
    EXPECT_EQ(ReadBytes(file), Utf8ToCp932(expected));
    ExpectRedrawRestored();
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 1);
}

TEST_F(RoomListFile, HiddenColumnsTravelAndStayHidden)
{
    FillJob(4);
    // Hiding two of the eight columns brings ColCount down to 6, while GetCellEx goes on using the
    // full numbering, so 5 and 7 still name the hidden columns below.
    Rooms->HideColumn(5);
    Rooms->HideColumn(7);
    const std::string file = Dir.File("type3.csv");
    TForm1::SaveRoomTable(*Rooms, *Staging, file);
    EXPECT_TRUE(Rooms->IsHiddenColumn(5));
    EXPECT_TRUE(Rooms->IsHiddenColumn(7));
    EXPECT_EQ(Rooms->ColCount(), 6);

    Rooms->ClearRect(0, 1, 7, 59);
    TForm1::LoadRoomTable(*Rooms, *Staging, file);
    EXPECT_TRUE(Rooms->IsHiddenColumn(5));
    EXPECT_TRUE(Rooms->IsHiddenColumn(7));
    EXPECT_EQ(Rooms->ColCount(), 6);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(Rooms->GetCellEx(1, r), "R" + std::to_string(r));
        EXPECT_EQ(Rooms->GetCellEx(4, r), "25.2000007629395");
        EXPECT_EQ(Rooms->GetCellEx(5, r), O);
        EXPECT_EQ(Rooms->GetCellEx(7, r), r == 2 ? O : "");
    }
    ExpectRedrawRestored();
}

TEST_F(RoomListFile, OpeningReplacesEveryRoomRow)
{
    const std::string five = Dir.File("five.csv"), full = Dir.File("full.csv"), wide = Dir.File("wide.csv");
    std::string lines = "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    for (int r = 1; r <= 4; ++r)
        lines += "2階,S" + std::to_string(r) + ",2.5,10,25," + O + ",,\r\n";
    WriteBytes(five, Utf8ToCp932(lines));
    FillJob(59);
    TForm1::SaveRoomTable(*Rooms, *Staging, full);

    // A short file after a full job: nothing of the job stays below it.
    Rooms->HideColumn(7);
    TForm1::LoadRoomTable(*Rooms, *Staging, five);
    EXPECT_EQ(Rooms->GetCellEx(1, 4), "S4");
    EXPECT_EQ(Rooms->GetCellEx(7, 2), "");   // hidden, emptied all the same
    for (int r = 5; r < 60; ++r)
        for (int c = 0; c < 8; ++c)
            ASSERT_EQ(Rooms->GetCellEx(c, r), "") << c << ", " << r;
    EXPECT_EQ(Rooms->RowCount(), 60);

    // Sixty lines after five: every line is read.
    TForm1::LoadRoomTable(*Rooms, *Staging, full);
    // The same Staging table took the five-line file just before, so finding R59 shows that its
    // earlier size does not cut a longer file short.
    EXPECT_EQ(Rooms->GetCellEx(1, 59), "R59");
    EXPECT_EQ(Rooms->GetCellEx(7, 2), O);
    EXPECT_TRUE(Rooms->IsHiddenColumn(7));

    // Nine fields and more lines than rooms: the table keeps its 8 × 60.
    std::string nine;
    // Line r carries the name Wr and belongs in row r: W0 falls on the header, W59 is the last
    // that fits, and W60 to W69 and the ninth field have no place in the table.
    for (int r = 0; r < 70; ++r)
        nine += "1階,W" + std::to_string(r) + ",2,3,6," + O + "," + O + ",,extra\r\n";
    WriteBytes(wide, Utf8ToCp932(nine));
    TForm1::LoadRoomTable(*Rooms, *Staging, wide);
    EXPECT_EQ(Rooms->GetCellEx(1, 1), "W1");
    EXPECT_EQ(Rooms->GetCellEx(1, 59), "W59");
    EXPECT_EQ(Rooms->GetAllColCount(), 8);
    EXPECT_EQ(Rooms->RowCount(), 60);
}

TEST_F(RoomListFile, FailuresLeaveTheTableUnfoldedNeverAndPaintingOn)
{
    FillJob(3);
    Rooms->HideColumn(5);
    Rooms->HideColumn(7);
    const std::string bad = Dir.File("bad.csv");
    WriteBytes(bad, std::string("1\x8A,\xFF\xFE\r\n", 6));   // not CP932
    EXPECT_ANY_THROW(TForm1::LoadRoomTable(*Rooms, *Staging, bad));
    EXPECT_EQ(Rooms->GetCellEx(1, 3), "R3");
    EXPECT_TRUE(Rooms->IsHiddenColumn(5));
    EXPECT_TRUE(Rooms->IsHiddenColumn(7));

    // Leaves only the failing save's entries in the log, so a closing SetRedraw 1 shows that
    // painting came back despite the exception.
    Peer()->Log.clear();
    EXPECT_ANY_THROW(TForm1::SaveRoomTable(*Rooms, *Staging, Dir.File("no/such/folder/a.csv")));
    EXPECT_TRUE(Rooms->IsHiddenColumn(5));
    EXPECT_TRUE(Rooms->IsHiddenColumn(7));
    EXPECT_EQ(Rooms->ColCount(), 6);
    ExpectRedrawRestored();
}

}  // namespace house_rules_test
