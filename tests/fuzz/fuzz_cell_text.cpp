// Cell texts as untrusted input: rich text read into runs, then any text
// drawn and measured by the table's text layer on a recording canvas, and
// markup hit-tested as the mouse does.
#include <memory>

#include "FuzzSupport.h"
#include "RezGrid.h"
#include "RichRuns.h"
#include "Zezedozo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const int flags = in.Byte();
    const std::string text = in.Rest();
    RtfReadRuns(text);

    static TRezUzevirOraz* grid = [] {
        auto* g = new TRezUzevirOraz(nullptr);
        g->SetColCount(3);
        g->SetRowCount(3);
        g->SetCanvas(std::make_unique<TRecordingCanvas>(300, 200));
        return g;
    }();
    grid->SetMultilinecells(flags & 1);
    grid->SetEnhTextSize(flags & 2);
    grid->SetURLShow(flags & 4);
    grid->SetWordWrap(flags & 8);
    grid->SetCellEx(1, 1, text);
    grid->GetCellTextSize(1, 1, flags & 16);
    grid->RTFPaint(1, 1, grid->Canvas(), TRect(10, 10, 100, 40));
    TCellPaintInfo info;
    info.Col = info.RealCol = info.Row = 1;
    info.WordWrap = flags & 8;
    grid->DrawCellText(grid->Canvas(), TRect(10, 10, 100, 40), info);
    // The mouse's question: what lies under a point of the markup.
    THTMLDrawArgs hit;
    hit.Canvas = grid->Canvas();
    hit.Text = text;
    hit.Bounds = TRect(10, 10, 100, 40);
    hit.HitTestOnly = true;
    hit.HitX = 10 + (flags >> 5) * 12;
    hit.HitY = 12;
    hit.ControlID = "c";
    HTMLDrawEx(hit);
    static_cast<TRecordingCanvas*>(grid->Canvas())->ClearLog();
    return 0;
}
