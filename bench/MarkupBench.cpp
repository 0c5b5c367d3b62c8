// Markup cells: a full repaint of a 1280 x 1024 window of the Qt host whose
// cells all hold short markup (bold, a colour, an anchor), in frames per
// second, and the hit test the mouse runs over a 40-character markup cell on
// every move, in microseconds (the time per iteration).
#include <QWidget>
#include <benchmark/benchmark.h>
#include <string>

#include "ShownTable.h"
#include "Zezedozo.h"

namespace {

constexpr int Cols = 12;
constexpr int Rows = 10000;

TShownTable& Shown() {
    static TShownTable* S = new TShownTable(Cols, Rows, [](TRezUzevirOraz* G) {
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                G->SetCellEx(c, r,
                             "<B>" + std::to_string(r) + "</B> <FONT COLOR=\"clred\">換気</FONT> <A HREF=\"x" +
                                 std::to_string(c) + "\">link</A>");
    });
    return *S;
}

void BM_MarkupRepaint(benchmark::State& State) {
    TRezUzevirOraz* G = Shown().Grid;
    QWidget* client = ClientWidgetOf(G);
    for (auto _ : State) {
        G->Invalidate();
        G->Update();
        client->repaint();
    }
    State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_MarkupHitTest(benchmark::State& State) {
    TCanvas* C = Shown().Grid->Canvas();
    // 40 visible characters: two anchors, bold and a colour.
    const std::string Text = "<A HREF=\"first\">Supply</A> fan <B>FY-08</B> and <FONT COLOR=\"clblue\">inlet</FONT> "
                             "<A HREF=\"second\">details</A>";
    THTMLDrawArgs A;
    A.Canvas = C;
    A.Text = Text;
    A.Bounds = TRect(0, 0, 400, 24);
    A.HitTestOnly = true;
    int X = 0;
    for (auto _ : State) {
        A.HitX = X;
        A.HitY = 8;
        X = (X + 7) % 300;
        benchmark::DoNotOptimize(HTMLDrawEx(A));
    }
}

BENCHMARK(BM_MarkupRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkupHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
