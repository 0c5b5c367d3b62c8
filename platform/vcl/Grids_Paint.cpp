// The grid's paint loop: every cell shown, fixed ones included, through DrawCell.
#include "Grids.h"

#include <algorithm>

namespace {
// One column or row as it stands on screen: Index is its number in the grid, Start its left or top
// edge in client pixels.
struct TShownCell {
    int Index;
    int Start;
    bool Fixed;
};

// The cells of an axis that reach into the client area, fixed ones first.
std::vector<TShownCell> ShownCells(const TGridAxis& Axis, int Extent)
{
    // A cell is taken when it starts before Extent, even if it ends beyond it. With sizes of 64,
    // lines of 1 and an Extent of 100, cells start at 0 and 65; the next would start at 130 and is
    // left out.
    std::vector<TShownCell> cells;
    int pos = 0;
    for (int i = 0; i < Axis.Fixed && i < Axis.Count() && pos < Extent; ++i) {
        cells.push_back({i, pos, true});
        pos += Axis.Size(i) + Axis.LineWidth;
    }
    // Positions run on from the fixed cells, so the scrolled ones sit right after them; the larger
    // of First and Fixed keeps a fixed cell from being listed twice.
    for (int i = std::max(Axis.First, Axis.Fixed); i < Axis.Count() && pos < Extent; ++i) {
        cells.push_back({i, pos, false});
        pos += Axis.Size(i) + Axis.LineWidth;
    }
    return cells;
}

bool InGridRect(int ACol, int ARow, const TGridRect& R)
{
    return ACol >= R.Left && ACol <= R.Right && ARow >= R.Top && ARow <= R.Bottom;
}
}  // namespace

void TCustomGrid::Paint()
{
    TCanvas* canvas = Canvas();
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TRect clip = canvas->ClipRect();
    const TGridRect sel = Selection();
    const bool focused = IsActiveControl();
    const std::vector<TShownCell> cols = ShownCells(FHorz, info.Horz.GridExtent);
    const std::vector<TShownCell> rows = ShownCells(FVert, info.Vert.GridExtent);
    const int vLine = FHorz.LineWidth;   // after each column
    const int hLine = FVert.LineWidth;   // after each row

    for (const TShownCell& r : rows) {
        for (const TShownCell& c : cols) {
            const bool fixed = r.Fixed || c.Fixed;
            const TRect where(c.Start, r.Start, c.Start + FHorz.Size(c.Index), r.Start + FVert.Size(r.Index));
            // the grid lines after the cell
            canvas->Brush()->SetColor(fixed ? clBlack : clSilver);
            // Lines come before the clip test, so a cell outside the clip still gets them. Both
            // rectangles reach over the corner where the lines cross, which is filled even if just
            // one kind is on.
            if (vLine > 0 && FOptions.Contains(fixed ? goFixedVertLine : goVertLine))
                canvas->FillRect(Rect(where.Right, where.Top, where.Right + vLine, where.Bottom + hLine));
            if (hLine > 0 && FOptions.Contains(fixed ? goFixedHorzLine : goHorzLine))
                canvas->FillRect(Rect(where.Left, where.Bottom, where.Right + vLine, where.Bottom + hLine));
            TRect visible;
            if (IsRectEmpty(where) || !IntersectRect(visible, where, clip))
                continue;
            TGridDrawState state;
            if (fixed)
                state << gdFixed;
            if (focused && c.Index == Col() && r.Index == Row())
                state << gdFocused;
            if (InGridRect(c.Index, r.Index, sel))
                state << gdSelected;
            // The open editor covers its cell.
            if (state.Contains(gdFocused) && FOptions.Contains(goEditing) && FEditorMode)
                continue;
            if (FDefaultDrawing) {
                canvas->SetFont(Font());
                // The focused cell keeps its normal colours although selected, unless
                // goDrawFocusSelected or goRowSelect is set: the set product is empty when neither
                // is.
                if (state.Contains(gdSelected) &&
                    (!state.Contains(gdFocused) ||
                     !(FOptions * TGridOptions{goDrawFocusSelected, goRowSelect}).Empty())) {
                    canvas->Brush()->SetColor(clHighlight);
                    canvas->Font()->SetColor(clHighlightText);
                } else {
                    canvas->Brush()->SetColor(fixed ? FFixedColor : Color());
                }
                canvas->FillRect(where);
            }
            DrawCell(c.Index, r.Index, where, state);
            // Drawn after DrawCell so that the raised edge lies over the cell's content.
            if (FDefaultDrawing && fixed && Ctl3D()) {
                TRect edge = where;
                canvas->DrawEdge(edge, BDR_RAISEDINNER, BF_RECT);
            }
            // With goRowSelect the whole row gets a single frame after the loops instead.
            if (FDefaultDrawing && state.Contains(gdFocused) && !FOptions.Contains(goRowSelect) &&
                !(FOptions.Contains(goEditing) && FOptions.Contains(goAlwaysShowEditor)))
                canvas->DrawFocusRect(where);
        }
    }
    if (FDefaultDrawing && focused && FOptions.Contains(goRowSelect)) {
        const TRect row = BoxRect(FixedCols(), Row(), ColCount() - 1, Row());
        if (!IsRectEmpty(row))
            canvas->DrawFocusRect(row);
    }
    // the client area beyond the last cells
    canvas->Brush()->SetColor(Color());
    // The right strip stops where the rows end and the bottom strip takes the full width, so their
    // corner is filled once. With cells ending at 300 by 200 in an area of 400 by 250, the strips
    // start at x 300 and y 200.
    if (info.Horz.GridBoundary < info.Horz.GridExtent)
        canvas->FillRect(Rect(info.Horz.GridBoundary, 0, info.Horz.GridExtent, info.Vert.GridBoundary));
    if (info.Vert.GridBoundary < info.Vert.GridExtent)
        canvas->FillRect(Rect(0, info.Vert.GridBoundary, info.Horz.GridExtent, info.Vert.GridExtent));
}
