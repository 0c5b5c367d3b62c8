// Markup cells: a full repaint of a 1280 x 1024 window of the Qt host whose
// cells all hold short markup (bold, a colour, an anchor), in frames per
// second, and the hit test the mouse runs over a 40-character markup cell on
// every move, in microseconds (the time per iteration).
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

#include "Forms.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "RezGrid.h"
#include "Zezedozo.h"

namespace {

constexpr int Cols = 12;
constexpr int Rows = 10000;

struct TShown {
    std::unique_ptr<TForm> Form;
    TRezUzevirOraz* Grid = nullptr;

    TShown() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        StartQtHost();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 1280, 1024);
        Grid = new TRezUzevirOraz(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 1280, 1024);
        Grid->SetColCount(Cols);
        Grid->SetRowCount(Rows);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                Grid->SetCellEx(c, r,
                                "<B>" + std::to_string(r) + "</B> <FONT COLOR=\"clred\">換気</FONT> <A HREF=\"x" +
                                    std::to_string(c) + "\">link</A>");
        Form->Show();
        QWidget* window = WindowWidgetOf(Form.get());
        for (int i = 0; i < 200 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!ClientWidgetOf(Grid)->isVisible()) std::abort();
    }
};

TShown& Shown() {
    static TShown* S = new TShown;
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
