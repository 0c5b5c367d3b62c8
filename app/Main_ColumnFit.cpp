// Columns of the step tables as wide as the longest text their master data
// and headers can put there, in the table's own fonts; tables whose widths
// are fixed show a cut text whole in the cell's hint instead.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "Main.h"
#include "RezGrid.h"

namespace {

using TTexts = std::vector<std::string>;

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

// The height a header's lines take: one line as the table measures it,
// and a line's height more for every line break.
int HeaderHeight(TRezUzevirOraz* T, int Col, int Row)
{
    const std::string text = T->GetCellEx(Col, Row);
    const int breaks = int(std::count(text.begin(), text.end(), '\n'));
    const int one = T->GetCellTextSize(Col, Row, false).cy;
    return one + breaks * (one - 2 * T->XYOffset().Y);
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
            need[d] = std::max(need[d], T->GetCellTextSize(real, r, false).cx + T->XYOffset().X + lines);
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
            const int text = T->GetCellTextSize(T->RealColIndex(d), r, false).cx + T->XYOffset().X + lines;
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
            tallest = std::max(tallest, HeaderHeight(T, T->RealColIndex(d), r) + lines);
        }
        if (tallest > T->RowHeights(r))
            T->SetRowHeights(r, tallest);
    }
    T->Canvas()->SetFont(&kept);
}

// T as wide as its columns, up to Right on its page; beyond that it scrolls.
void Widen(TRezUzevirOraz* T, int Right)
{
    int width = 4;   // the frame
    for (int d = 0; d < T->ColCount(); ++d)
        width += T->ColWidths(d);
    if (T->VisibleRowCount() + T->FixedRows() < T->RowCount())
        width += 18;   // the vertical bar
    width = std::min(width, Right - T->Left());
    if (width > T->Width())
        T->SetWidth(width);
}

}  // namespace

void TForm1::FitStepColumns()
{
    // What the masters can put into the step tables.
    const TTexts floors = {"1階", "2階", "3階"};
    const TTexts rooms = MasterColumn(RezUzevirOraz20, 0);
    const TTexts fans = MasterColumn(RezUzevirOraz15, 2);
    const TTexts hoods = Joined({MasterColumn(RezUzevirOraz18, 3), {" - "}});
    const TTexts colours = Joined({MasterColumn(RezUzevirOraz23, 1), {"ホワイト", "-", "－", " - "}});
    const TTexts walls = MasterColumn(RezUzevirOraz22, 1);
    TTexts placedRooms;   // the exhaust table names a room with its floor
    for (const std::string& f : floors)
        for (const std::string& r : rooms)
            placedRooms.push_back(f + r);
    // Hood product codes with a colour mark and the made-to-order note.
    TTexts codes = Joined({MasterColumn(RezUzevirOraz15, 1), MasterColumn(RezUzevirOraz18, 2)});
    {
        const TTexts marks = MasterColumn(RezUzevirOraz23, 2);
        std::size_t longest = 0;
        for (const std::string& m : marks)
            longest = std::max(longest, m.size());
        const std::string mark = longest ? std::string(longest, 'W') : std::string();
        for (const std::string& h : MasterColumn(RezUzevirOraz18, 2))
            codes.push_back(h + "-" + mark + " [受20]");
    }

    // Computed figures: the widest an airflow band can be.
    const TTexts band = {"9999.99 m3/h ～ 9999.99 m3/h"};
    const int right = TabSheet3->ClientWidth() - 8;
    struct TStep {
        TRezUzevirOraz* Table;
        std::map<int, TTexts> Texts;
        int Right;   // how far the table may grow on its page
    };
    const TStep steps[] = {
        {RezUzevirOraz1, {}, RezUzevirOraz21->Left() - 16},
        {RezUzevirOraz21, {}, right},
        {RezUzevirOraz2, {}, right},
        {RezUzevirOraz4, {{1, band}}, right},
        {RezUzevirOraz5, {{0, floors}, {1, rooms}, {3, fans}, {4, hoods}}, right},
        {RezUzevirOraz7, {{1, band}}, right},
        {RezUzevirOraz6, {{0, floors}, {1, rooms}, {3, hoods}, {4, fans}}, right},
        {RezUzevirOraz8, {{1, floors}, {2, rooms}, {5, fans}, {7, walls}}, right},
        {RezUzevirOraz9, {{1, band}}, right},
        {RezUzevirOraz10,
         {{0, placedRooms}, {1, fans}, {2, placedRooms}, {4, fans}, {5, placedRooms}, {7, fans},
          {8, placedRooms}, {10, fans}},
         right},
        {RezUzevirOraz11, {{0, floors}, {1, rooms}, {3, fans}, {4, hoods}}, right},
        {RezUzevirOraz13, {{3, Joined({hoods, fans})}, {4, colours}, {5, codes}}, RezUzevirOraz14->Left() - 16},
        {RezUzevirOraz14, {{3, Joined({hoods, fans})}, {4, colours}, {5, codes}}, right},
    };
    for (const TStep& s : steps) {
        Fit(s.Table, s.Texts);
        Widen(s.Table, s.Right);
    }
}

void TForm1::SetTableLooks()
{
    for (TRezUzevirOraz* t : {RezUzevirOraz1, RezUzevirOraz21, RezUzevirOraz2, RezUzevirOraz3, RezUzevirOraz4,
                              RezUzevirOraz5, RezUzevirOraz6, RezUzevirOraz7, RezUzevirOraz8, RezUzevirOraz9,
                              RezUzevirOraz10, RezUzevirOraz11, RezUzevirOraz12, RezUzevirOraz13, RezUzevirOraz14})
        t->SetLook(glSoft);
    // The room name fills what the other columns leave.
    RezUzevirOraz3->ColumnSize()->SetStretchColumn(1);
    RezUzevirOraz3->ColumnSize()->SetStretch(true);
    // Widths the house and DK tables are given stay; a text cut there shows
    // whole in the cell's hint.
    for (TRezUzevirOraz* t : {RezUzevirOraz3, RezUzevirOraz12}) {
        t->SetShowHint(true);
        t->SetHintShowLargeText(true);
    }
}
