// Columns of the step tables as wide as the longest text their master data
// and headers can put there, in the table's own fonts; a text the table
// still shows cut (a given width, the table's edge) shows whole in the
// cell's hint.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ExhaustCalc.h"
#include "LocalParts.h"
#include "Main.h"
#include "Main_GuardedEvent.h"
#include "RezGrid.h"
#include "SysUtils.h"
#include "Windows.h"

namespace {

using TTexts = std::vector<std::string>;

constexpr int TableGap = 16;      // between two tables side by side
constexpr int PageMargin = 8;     // between a table and its page's right edge
constexpr int TableFrame = 4;     // the table's border, both sides
// A house's airflows stay below this; a wider figure shows in the hint.
constexpr double WidestAirflow = 9999.99;

// The master columns the step tables show.
constexpr int RoomNameCol = 0;     // 居室マスタ
constexpr int FanNameCol = 2;      // ファンマスタ
constexpr int HoodNameCol = 3;     // フードマスタ
constexpr int WallNameCol = 1;     // ダクトマスタ
constexpr int ColourNameCol = 1;   // 色マスタ

// Column Col of Master, every row.
TTexts MasterColumn(TRezUzevirOraz* Master, int Col)
{
    TTexts out;
    if (!Master || Col >= Master->GetAllColCount())
        return out;
    for (int r = 0; r < Master->GetRowCountEx(); ++r)
        out.push_back(Master->GetCellEx(Col, r));
    return out;
}

TTexts Joined(std::initializer_list<TTexts> Parts)
{
    TTexts out;
    for (const TTexts& p : Parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The width Text needs in a data cell of T: its widest line, the text
// margins and the grid lines, as the table sizes a column to its texts.
int DataTextWidth(TRezUzevirOraz* T, const std::string& Text)
{
    TCanvas* c = T->Canvas();
    c->SetFont(T->Font());
    int widest = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = Text.find('\n', from);
        widest = std::max(widest, c->TextWidth(Text.substr(from, end == std::string::npos ? end : end - from)));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return widest + 3 * T->XYOffset().X + 2 * (T->GridLineWidth() + 1);
}

// What cell (RealCol, Row) of T needs to show its text whole, in the cell's
// own font: its widest line and its lines, with the text margins. The table
// measures a text as one line; a header breaks its lines.
TSize TextNeed(TRezUzevirOraz* T, int RealCol, int Row)
{
    const TSize one = T->GetCellTextSize(RealCol, Row, false);   // leaves the cell's font on the canvas
    const std::string text = T->GetCellEx(RealCol, Row);
    if (text.find('\n') == std::string::npos)
        return one;
    const TPoint margin = T->XYOffset();
    int widest = 0, lines = 0;
    for (std::size_t from = 0; from != std::string::npos; ++lines) {
        const std::size_t end = text.find('\n', from);
        widest = std::max(widest, T->Canvas()->TextWidth(text.substr(from, end == std::string::npos ? end : end - from)));
        from = end == std::string::npos ? end : end + 1;
    }
    return TSize(widest + 2 * margin.X, one.cy + (lines - 1) * (one.cy - 2 * margin.Y));
}

bool IsFixed(TRezUzevirOraz* T, int DisplayCol, int Row)
{
    return Row < T->FixedRows() || DisplayCol < T->FixedCols();
}

// Widens display columns of T so that the texts of its fixed cells (the
// headers), and the given texts in the data cells of their column, fit. What
// the data cells hold now counts for nothing: the widths follow the masters
// alone, whatever the job has entered so far.
void Fit(TRezUzevirOraz* T, const std::map<int, TTexts>& Candidates)
{
    // Measuring sets the canvas's font cell by cell; it goes back as it was.
    TFont kept;
    kept.Assign(*T->Canvas()->Font());
    const int lines = 2 * (T->GridLineWidth() + 1);
    std::vector<int> need(T->ColCount(), 0);
    for (int d = 0; d < T->ColCount(); ++d) {
        const int real = T->RealColIndex(d);
        for (int r = 0; r < T->RowCount(); ++r) {
            if (!IsFixed(T, d, r) || T->IsMergedNonBaseCell(d, r) || T->GetCellEx(real, r).empty())
                continue;
            const int span = std::max(0, T->CellSpan(d, r).X);
            if (span > 0)
                continue;   // blocks are widened below, once their columns stand
            need[d] = std::max(need[d], TextNeed(T, real, r).cx + T->XYOffset().X + lines);
        }
        if (auto it = Candidates.find(real); it != Candidates.end())
            for (const std::string& text : it->second)
                need[d] = std::max(need[d], DataTextWidth(T, text));
    }
    for (int d = 0; d < T->ColCount(); ++d)
        if (need[d] > T->ColWidths(d))
            T->SetColWidths(d, need[d]);
    // A merged block's text: the block's last column takes what it lacks.
    for (int d = 0; d < T->ColCount(); ++d)
        for (int r = 0; r < T->RowCount(); ++r) {
            const int span = T->CellSpan(d, r).X;
            if (span <= 0 || !IsFixed(T, d, r) || !T->IsBaseCell(d, r) || T->GetCellEx(T->RealColIndex(d), r).empty())
                continue;
            const int last = std::min(T->ColCount() - 1, d + span);
            int width = 0;
            for (int c = d; c <= last; ++c)
                width += T->ColWidths(c);
            const int text = TextNeed(T, T->RealColIndex(d), r).cx + T->XYOffset().X + lines;
            if (text > width)
                T->SetColWidths(last, T->ColWidths(last) + text - width);
        }
    // A header of several lines: its row as high as its lines.
    for (int r = 0; r < T->FixedRows(); ++r) {
        int tallest = 0;
        for (int d = 0; d < T->ColCount(); ++d) {
            const std::string text = T->GetCellEx(T->RealColIndex(d), r);
            if (T->IsMergedNonBaseCell(d, r) || T->CellSpan(d, r).Y > 0 || text.empty())
                continue;
            tallest = std::max(tallest, TextNeed(T, T->RealColIndex(d), r).cy + lines);
        }
        if (tallest > T->RowHeights(r))
            T->SetRowHeights(r, tallest);
    }
    T->Canvas()->SetFont(&kept);
}

// T as wide as its columns, up to Right on its page; beyond that it scrolls.
void Widen(TRezUzevirOraz* T, int Right)
{
    int width = TableFrame;
    for (int d = 0; d < T->ColCount(); ++d)
        width += T->ColWidths(d);
    if (T->VisibleRowCount() + T->FixedRows() < T->RowCount())
        width += GetSystemMetrics(SM_CXVSCROLL);
    width = std::min(width, Right - T->Left());
    if (width > T->Width())
        T->SetWidth(width);
}

// The part of cell (DisplayCol, Row) of T, with the block it belongs to,
// that the table shows.
TRect ShownPart(TRezUzevirOraz* T, int DisplayCol, int Row)
{
    const TRect cell = T->CellRect(DisplayCol, Row);
    const TRect client = T->ClientRect();
    return TRect(std::max(cell.Left, client.Left), std::max(cell.Top, client.Top), std::min(cell.Right, client.Right),
                 std::min(cell.Bottom, client.Bottom));
}

}  // namespace

void TForm1::FitStepColumns()
{
    // What the masters can put into the step tables.
    const TTexts floors = {"1階", "2階", "3階"};
    const TTexts rooms = MasterColumn(RezUzevirOraz20, RoomNameCol);
    const TTexts fans = MasterColumn(RezUzevirOraz15, FanNameCol);
    const TTexts hoods = Joined({MasterColumn(RezUzevirOraz18, HoodNameCol), {" - "}});
    const TTexts colours = Joined({MasterColumn(RezUzevirOraz23, ColourNameCol), {"ホワイト", "-", "－", " - "}});
    const TTexts walls = MasterColumn(RezUzevirOraz22, WallNameCol);
    TTexts placedRooms;   // the exhaust table names a room with its floor
    for (const std::string& f : floors)
        for (const std::string& r : rooms)
            placedRooms.push_back(f + r);
    const TTexts codes = LocalParts::AllCodes({RezUzevirOraz15, RezUzevirOraz18, RezUzevirOraz23});
    const TTexts parts = Joined({hoods, fans});
    // Computed figures at their widest.
    const TTexts band = {ExhaustCalc::BandText(WidestAirflow, WidestAirflow)};
    const TTexts airflows = {FloatToStr(WidestAirflow)};

    // The columns of each table that show those texts.
    enum { BandCol = 1 };
    enum { SupplyFloor = 0, SupplyRoom = 1, SupplyFan = 3, SupplyHood = 4 };   // supply fans, removal
    enum { InletFloor = 0, InletRoom = 1, InletHood = 3, InletFan = 4 };
    enum { DuctFloor = 1, DuctRoom = 2, DuctFan = 5, DuctWall = 7 };
    enum { CopyFloor = 0, CopyRoom = 1, CopyAirflow = 2, CopyFan = 3, CopyHood = 4 };
    enum { PartName = 3, PartColour = 4, PartCode = 5 };
    using namespace ExhaustCalc;   // each group's room one left of its select column, the model one right
    const std::map<int, TTexts> exhaust = {
        {SensorModel - 1, placedRooms}, {SensorModel, fans},
        {LargeSelect - 1, placedRooms}, {LargeSelect + 1, fans},
        {MediumSelect - 1, placedRooms}, {MediumSelect + 1, fans},
        {SmallSelect - 1, placedRooms}, {SmallSelect + 1, fans}};
    const std::map<int, TTexts> supply = {{SupplyFloor, floors}, {SupplyRoom, rooms}, {SupplyFan, fans}, {SupplyHood, hoods}};
    const std::map<int, TTexts> localParts = {{PartName, parts}, {PartColour, colours}, {PartCode, codes}};

    const int right = TabSheet3->ClientWidth() - PageMargin;
    struct TStep {
        TRezUzevirOraz* Table;
        std::map<int, TTexts> Texts;
        int Right;   // how far the table may grow on its page
    };
    const TStep steps[] = {
        {RezUzevirOraz1, {}, RezUzevirOraz21->Left() - TableGap},
        {RezUzevirOraz21, {}, right},
        {RezUzevirOraz2, {}, right},
        {RezUzevirOraz4, {{BandCol, band}}, right},
        {RezUzevirOraz5, supply, right},
        {RezUzevirOraz7, {{BandCol, band}}, right},
        {RezUzevirOraz6, {{InletFloor, floors}, {InletRoom, rooms}, {InletHood, hoods}, {InletFan, fans}}, right},
        {RezUzevirOraz8, {{DuctFloor, floors}, {DuctRoom, rooms}, {DuctFan, fans}, {DuctWall, walls}}, right},
        {RezUzevirOraz9, {{BandCol, band}}, right},
        {RezUzevirOraz10, exhaust, right},
        {RezUzevirOraz34,
         {{CopyFloor, floors}, {CopyRoom, rooms}, {CopyAirflow, airflows}, {CopyFan, fans}, {CopyHood, hoods}},
         right},
        {RezUzevirOraz11, supply, right},
        {RezUzevirOraz13, localParts, RezUzevirOraz14->Left() - TableGap},
        {RezUzevirOraz14, localParts, right},
    };
    for (const TStep& s : steps) {
        Fit(s.Table, s.Texts);
        Widen(s.Table, s.Right);
    }
    // The house table keeps its width: its headers fit, and the room name
    // gives up what they take (a name cut there shows in the hint).
    Fit(RezUzevirOraz3, {});
    RezUzevirOraz3->StretchColumn(RezUzevirOraz3->StretchedColumn());
}

void TForm1::SetTableLooks()
{
    for (TRezUzevirOraz* t : {RezUzevirOraz1, RezUzevirOraz21, RezUzevirOraz2, RezUzevirOraz3, RezUzevirOraz4,
                              RezUzevirOraz5, RezUzevirOraz6, RezUzevirOraz7, RezUzevirOraz8, RezUzevirOraz9,
                              RezUzevirOraz10, RezUzevirOraz34, RezUzevirOraz11, RezUzevirOraz12, RezUzevirOraz13,
                              RezUzevirOraz14}) {
        if (t != RezUzevirOraz34)
            t->SetLook(glSoft);
        t->SetShowHint(true);
        t->OnGridHint = GuardedEvent(this, &TForm1::StepTableHint);
    }
    // The room name fills what the other columns leave.
    RezUzevirOraz3->ColumnSize()->SetStretchColumn(1);
    RezUzevirOraz3->ColumnSize()->SetStretch(true);
}

void TForm1::StepTableHint(TObject* Sender, int ARow, int ACol, std::string& HintStr)
{
    auto* table = dynamic_cast<TRezUzevirOraz*>(Sender);
    if (!table || ACol < 0 || ARow < 0 || ACol >= table->ColCount() || ARow >= table->RowCount())
        return;
    const TPoint base = table->BaseCell(ACol, ARow);
    const int real = table->RealColIndex(base.X);
    const std::string text = table->GetCellEx(real, base.Y);
    if (text.empty())
        return;
    const TRect shown = ShownPart(table, base.X, base.Y);
    const TSize need = TextNeed(table, real, base.Y);
    const bool cut = need.cx > shown.Width() || need.cy > shown.Height();
    if (cut)
        HintStr = table->GetStrippedCell(real, base.Y);
}
