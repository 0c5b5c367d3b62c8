// One duct row's airflow as the duct step computes it: CalcDuctAirflow on the
// calculator template through the in-process spreadsheet server (open, fill,
// compute, scan, quit). The peer, pressure_loss_peer.py beside this file, times
// a headless LibreOffice opening and recomputing the same filled template; its
// figure of the same run is reported as "peer_ms".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/app/DuctFixture.h"
#include "ComCtrls.h"
#include "ComObj.h"
#include "StdCtrls.h"
#include "Variants.h"
#include "XlsAutomation.h"

namespace fs = std::filesystem;

namespace {

fs::path WorkDir()
{
    static const fs::path dir = [] {
        char pattern[] = "/tmp/wendolax-lossbench-XXXXXX";
        return fs::path(mkdtemp(pattern));
    }();
    return dir;
}

// The duct page with its worked example in row 1: 1階 トイレ, 5 m of 塩ビ管,
// three elbows of r/D 0.75, 排気ファンA and 排気フードX; the answer is "123".
struct TDuctPage {
    jobdriver::TJobDriver Driver{ductfixture::Masters()};
    TForm1& F = Driver.Form();
    TDuctPage()
    {
        RegisterXlsAutomationServer();
        SetOleServersAbsent(false);
        fs::copy_file(ductfixture::Template(), WorkDir() / "圧力損失計算表.xls", fs::copy_options::overwrite_existing);
        F.FPrintFileDirectory = WorkDir().string();
        F.ComboBox6->Items()->Add("排気フードX");
        F.ComboBox6->SetItemIndex(0);
        F.ComboBox13->SetItemIndex(0);
        F.TakeDuctHoodCode();
        const char* const cells[] = {"1階", "トイレ", "5", "3", "排気ファンA", "0.75", "塩ビ管"};
        for (int c = 1; c <= 7; c++) F.RezUzevirOraz8->SetCellEx(c, 1, cells[c - 1]);
        F.PrepareDuctPressureLoss(1);
    }
    // The template filled by the program's own fill, saved for the peer.
    std::string SaveFilled()
    {
        const fs::path out = WorkDir() / "peer" / "filled.xls";
        fs::create_directories(out.parent_path());
        fs::remove(out);
        Variant excel = CreateOleObject("Excel.Application");
        Variant book = excel.OlePropertyGet("Workbooks").OleFunction("Open", F.CalculatorFile());
        Variant sheets = book.OlePropertyGet("Sheets");
        F.FillCalculator(sheets.OleFunction("item", "圧力損失計算表"), sheets.OleFunction("item", "圧力損失実計算"), 1,
                         false);
        book.OleProcedure("SaveAs", out.string());
        excel.OlePropertySet("DisplayAlerts", false);
        excel.OleProcedure("Quit");
        return out.string();
    }
};

// The peer's median seconds for the file, or a negative number when it failed.
double PeerSeconds(const std::string& File)
{
    const std::string cmd = "/usr/bin/python3 '" + std::string(WENDOLAX_BENCH_DIR) + "/pressure_loss_peer.py' '" +
                            File + "' 2>/dev/null";
    double seconds = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        if (std::fscanf(p, "%lf", &seconds) != 1)
            seconds = -1;
        if (pclose(p) != 0)
            seconds = -1;
    }
    return seconds;
}

void BM_CalcDuctAirflow(benchmark::State& State)
{
    TDuctPage page;
    std::string answer;
    std::int64_t passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : State) {
        answer = page.F.CalcDuctAirflow(1);
        benchmark::DoNotOptimize(answer);
        passes++;
    }
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / passes;
    if (answer != "123" || !page.Driver.Boxes.Boxes.empty())
        State.SkipWithError(("wrong answer: " + answer).c_str());
    // LibreOffice once per repetition, outside the timed loop: it takes seconds.
    const double peer = PeerSeconds(page.SaveFilled());
    State.counters["peer_ms"] = peer * 1000;
    State.counters["peer_over_ours"] = peer > 0 ? peer / ours : 0;
}
BENCHMARK(BM_CalcDuctAirflow)->Unit(benchmark::kMicrosecond);

}  // namespace
