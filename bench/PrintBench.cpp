// A 10,000 x 10 table printed to PDF: the counting pass and the drawing pass
// timed apart, the preview of page 100 into a 96 dpi image of the printer's
// page, and pdftotext reading the document back as the peer's figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "QtPrinter.h"
#include "ShownTable.h"

namespace {

constexpr int Cols = 10;
constexpr int Rows = 10000;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point T0) { return std::chrono::duration<double>(Clock::now() - T0).count(); }

TShownTable& Shown()
{
    static TShownTable* S = new TShownTable(Cols, Rows, [](TRezUzevirOraz* G) {
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                G->SetCellEx(c, r, c % 2 ? std::to_string(r * 7 + c) + ".5" : "換気 " + std::to_string(r));
    });
    return *S;
}

std::string PdfName() { return (std::filesystem::temp_directory_path() / "wendolax-print-bench.pdf").string(); }

void BM_PrintToPdf(benchmark::State& State)
{
    TRezUzevirOraz* G = Shown().Grid;
    auto printer = std::make_unique<TQtPrinter>();
    printer->SetFileName(PdfName());
    auto previous = SetPrinter(std::move(printer));
    double Counting = 0, Drawing = 0;
    for (auto _ : State) {
        Clock::time_point T0 = Clock::now(), T1;
        G->OnPrintStart = [&](TObject*, int, int&, int&) { T1 = Clock::now(); };
        G->Print();
        Counting += std::chrono::duration<double>(T1 - T0).count();
        Drawing += Since(T1);
    }
    G->OnPrintStart = nullptr;
    SetPrinter(std::move(previous));
    State.counters["pages"] = G->PrintPageCount();
    State.counters["count_s"] = Counting / double(State.iterations());
    State.counters["draw_s"] = Drawing / double(State.iterations());
    State.counters["us_per_cell_counted"] = Counting * 1e6 / (double(State.iterations()) * Rows * Cols);

    Clock::time_point T0 = Clock::now();
    std::string Cmd = "pdftotext -layout " + PdfName() + " /dev/null";
    State.counters["pdftotext_s"] = std::system(Cmd.c_str()) == 0 ? Since(T0) : -1;
}

void BM_PreviewPage100(benchmark::State& State)
{
    TRezUzevirOraz* G = Shown().Grid;
    // The printer's printable page at 96 dpi: a preview's page is its
    // rectangle, and the whole sheet of paper would hold more rows.
    auto printer = std::make_unique<TQtPrinter>();
    const int W = static_cast<int>(std::lround(printer->PageWidth() * 96.0 / printer->LogPixelsX()));
    const int H = static_cast<int>(std::lround(printer->PageHeight() * 96.0 / printer->LogPixelsY()));
    TBitmapCanvas Canvas(W, H);
    for (auto _ : State) {
        G->SetPreviewPage(100);
        G->PrintPreview(&Canvas, TRect(0, 0, W, H));
    }
    State.counters["pages"] = G->PrintPageCount();
}

BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PreviewPage100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
