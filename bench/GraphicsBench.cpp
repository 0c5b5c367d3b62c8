// Painting a table-sized page of cells, and the JPEG codec on a photo-sized picture.
#include <benchmark/benchmark.h>

#include "Graphics.h"
#include "Jpeg.h"

namespace {

// 20 rows of 10 cells: background, grid lines and one line of text each.
void BM_PaintCells(benchmark::State& State)
{
    // Ten columns of 80 by twenty rows of 20 fill the canvas exactly.
    TBitmapCanvas c(800, 400);
    const unsigned flags = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_VCENTER;
    for (auto _ : State) {
        for (int row = 0; row < 20; ++row)
            for (int col = 0; col < 10; ++col) {
                // Row 3, column 2 gives left 160, top 60, right 240 and bottom 80.
                TRect r = Bounds(col * 80, row * 20, 80, 20);
                c.Brush()->SetColor(row % 2 ? clWindow : clInfoBk);
                c.FillRect(r);
                // Bottom lies just outside the cell, so the grid line goes one pixel higher, at y
                // = 79 for row 3.
                c.MoveTo(r.Left, r.Bottom - 1);
                c.LineTo(r.Right, r.Bottom - 1);
                // A clear brush lets the text leave the fill visible. The next cell's SetColor
                // must make the brush solid again, as VCL brushes do, or FillRect would paint
                // nothing.
                c.Brush()->SetStyle(bsClear);
                c.DrawText("換気量 123.45 m3/h", r, flags);
            }
    }
    State.SetItemsProcessed(State.iterations() * 200);
}
BENCHMARK(BM_PaintCells)->Unit(benchmark::kMillisecond);

// Word-wrapped layout alone, measured by the font engine.
void BM_WrapText(benchmark::State& State)
{
    // The size hardly matters, since DT_CALCRECT measures without drawing.
    TBitmapCanvas c(10, 10);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "居室の換気 ventilation ";
    for (auto _ : State) {
        // DT_CALCRECT writes the measured size back into r, so each round needs a fresh 120-wide
        // rectangle.
        TRect r = Rect(0, 0, 120, 0);
        benchmark::DoNotOptimize(c.DrawText(text, r, DT_WORDBREAK | DT_CALCRECT));
    }
}
BENCHMARK(BM_WrapText)->Unit(benchmark::kMicrosecond);

// Two gradients plus an x ^ y pattern in the low byte, the same on every call. At x = 320, y = 240
// the pixel is 0x7F7FB0.
TJpegPixels Photo()
{
    TJpegPixels p;
    p.Width = 640;
    p.Height = 480;
    p.Pixels.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            p.Pixels[y * 640 + x] = ((x * 255 / 640) << 16) | ((y * 255 / 480) << 8) | ((x ^ y) & 0xFF);
    return p;
}

void BM_JpegEncode(benchmark::State& State)
{
    TJpegPixels p = Photo();
    for (auto _ : State)
        benchmark::DoNotOptimize(JpegEncode(p, 90));
}
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond);

void BM_JpegDecode(benchmark::State& State)
{
    // Encoded once before the loop, so only decoding is timed.
    std::vector<std::uint8_t> bytes = JpegEncode(Photo(), 90);
    for (auto _ : State)
        benchmark::DoNotOptimize(JpegDecode(bytes));
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void BM_TextWidth(benchmark::State& State)
{
    TBitmapCanvas c(10, 10);
    for (auto _ : State)
        benchmark::DoNotOptimize(c.TextWidth("居室の換気 ventilation"));
}
BENCHMARK(BM_TextWidth);
}  // namespace
