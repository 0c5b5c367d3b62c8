// The application's start-up cost of the floating footer: 40 tables made on
// a shown form of the offscreen Qt host (each with its hidden footer panel),
// against the 40 hidden panels alone made for the same tables, and the unit's
// start that precedes the first table.
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Forms.h"
#include "QtHost.h"
#include "QtPeer.h"
#include "RezGrid.h"

namespace {

constexpr int Tables = 40;

std::unique_ptr<TForm> ShownForm() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    StartQtHost();
    auto Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 1280, 1024);
    Form->Show();
    QCoreApplication::processEvents();
    return Form;
}

TRezUzevirOraz* NewTable(TForm* Form, int i) {
    auto* G = new TRezUzevirOraz(Form);
    G->SetParent(Form);
    G->SetBounds((i % 8) * 160, (i / 8) * 200, 150, 190);
    return G;
}

// 40 tables, each with its panel, as the application's forms make them.
void BM_FortyTablesWithTheirPanels(benchmark::State& State) {
    auto Form = ShownForm();
    for (auto _ : State) {
        std::vector<TRezUzevirOraz*> Made;
        for (int i = 0; i < Tables; ++i) Made.push_back(NewTable(Form.get(), i));
        QCoreApplication::processEvents();
        State.PauseTiming();
        for (TRezUzevirOraz* G : Made) delete G;
        QCoreApplication::processEvents();
        State.ResumeTiming();
    }
    State.counters["tables"] = Tables;
}
BENCHMARK(BM_FortyTablesWithTheirPanels)->Unit(benchmark::kMillisecond);

// The share of the panels: 40 more hidden panels for 40 shown tables, made
// and freed as the tables make and free theirs.
void BM_FortyHiddenPanels(benchmark::State& State) {
    auto Form = ShownForm();
    std::vector<TRezUzevirOraz*> Grids;
    for (int i = 0; i < Tables; ++i) Grids.push_back(NewTable(Form.get(), i));
    QCoreApplication::processEvents();
    for (auto _ : State) {
        std::vector<TFooterPanel*> Made;
        for (TRezUzevirOraz* G : Grids) {
            auto* P = new TFooterPanel(G);
            P->SetParent(G);
            Made.push_back(P);
        }
        QCoreApplication::processEvents();
        for (TFooterPanel* P : Made) delete P;
        QCoreApplication::processEvents();
    }
    State.counters["panels"] = Tables;
}
BENCHMARK(BM_FortyHiddenPanels)->Unit(benchmark::kMillisecond);

// The unit's start and end: OLE start, common-controls test, five registrations.
void BM_UnitStartAndEnd(benchmark::State& State) {
    while (RezGridInitCount() > 0) RezGridFinalization();
    for (auto _ : State) {
        RezGridInitialization();
        RezGridFinalization();
    }
}
BENCHMARK(BM_UnitStartAndEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
