// The table as drop target and as drop source.
#pragma once

#include "RezGrid.h"
#include "Rzgdd.h"

class TGridDropTarget : public TRZGDropTarget {
public:
    explicit TGridDropTarget(TRezUzevirOraz* Grid) : FGrid(Grid) {}
    // The table is going: later calls from a drag still running do nothing.
    void Detach() { FGrid = nullptr; }

protected:
    bool DropText(const TPoint& Pt, const std::string& Text) override;
    bool DropCells(const TPoint& Pt, const std::string& Text, const std::string& Cells) override;
    bool DropCol(const TPoint& Pt, int Col) override;
    bool DropRTF(const TPoint& Pt, const std::string& RTF) override;
    bool DropFiles(const TPoint& Pt, TStrings* Files) override;
    bool DropURL(const TPoint& Pt, const std::string& URL) override;
    void DragMouseMove(const TPoint& Pt, bool& Allow, TDropFormats Formats) override;
    void DragMouseLeave() override;

private:
    // The cell under a screen point; false outside the cells.
    bool CellAt(const TPoint& Pt, int& ACol, int& ARow) const;
    void HideArrows(bool RowArrow, bool UpperArrow, bool LowerArrow);
    bool DropInCell(const TPoint& Pt, const std::string& Value, bool URL);
    TRezUzevirOraz* FGrid;
};

class TGridDropSource : public TRZGDropSource {
public:
    explicit TGridDropSource(TRezUzevirOraz* Grid) : FGrid(Grid) {}
    int LastEffect() const { return FLastEffect; }

protected:
    void CurrentEffect(int Effect) override;
    void QueryDrag() override;

private:
    TRezUzevirOraz* FGrid;
    int FLastEffect = 0;
};
