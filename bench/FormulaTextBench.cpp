// Formula text at volume: 100,000 formulas of mixed shapes (arithmetic with
// references, functions over ranges, comparisons, text, references into
// another sheet) parsed into tokens, and their tokens written back to text.
// "us_per_formula" is ours; beside the parse, in the same run, python3-xlwt
// compiles the same texts ("peer_us_per_formula"; "peer_per_ours" above 1
// means we are faster). xlwt has no token-to-text writer, so the write runs
// alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CodePage.h"
#include "UXlsEncodeFormula.h"
#include "UXlsFormulaParser.h"
#include "UXlsSheet.h"
#include "XLSAdapter.h"

namespace {

// Generates a fixed mix of formula texts and times two directions over them, each against a
// two-sheet workbook built by the benchmark itself. The parse benchmark converts the texts to
// UTF-16 beforehand and times the parser alone; the write benchmark parses beforehand, keeps the
// token bytes and times only turning them back into text. Both sum their own clock and divide by
// iterations times this count, so their counters stay per formula whatever number of rounds the
// library picks.
constexpr int Count = 100000;

// The texts depend on i alone, so both benchmarks work on the same list. For i = 9, r is 10 and s
// is 11, and 9 % 8 = 1 gives =SUM(A1:A10)/COUNT(B1:B11). r runs from 1 to 500 and s from 2 to 38.
std::vector<std::string> MakeFormulas()
{
    std::vector<std::string> out;
    out.reserve(Count);
    for (int i = 0; i < Count; i++) {
        const std::string r = std::to_string(i % 500 + 1);
        const std::string s = std::to_string(i % 37 + 2);
        switch (i % 8) {
        case 0: out.push_back("=A" + r + "*B" + r + "+C" + s); break;
        case 1: out.push_back("=SUM(A1:A" + r + ")/COUNT(B1:B" + s + ")"); break;
        case 2: out.push_back("=IF(A" + r + ">=100,\"大\",\"小\")"); break;
        case 3: out.push_back("=ROUND(A" + r + "*1.08," + std::to_string(i % 3) + ")"); break;
        case 4: out.push_back("=VLOOKUP(A" + r + ",Data!$A$1:$D$" + s + ",3,FALSE)"); break;
        case 5: out.push_back("=(A" + r + "+" + s + ")^2-B" + r + "/4"); break;
        case 6: out.push_back("=\"No.\"&A" + r + "&\" \"&B" + s); break;
        default: out.push_back("=MAX(Data!B" + r + ",Data!C" + s + ",0)+MIN(D1:E" + r + ")"); break;
        }
    }
    return out;
}

struct TBook {
    TXLSFile File{nullptr};
    TBook()
    {
        File.Connect();
        File.NewFile(2);
        File.SetActiveSheet(2);
        // The VLOOKUP and MAX shapes refer to Data!, so the second sheet needs this name before
        // they are parsed.
        File.SetActiveSheetName("Data");
        File.SetActiveSheet(1);
    }
    // Items counts from 0 while SetActiveSheet counts from 1, so this is the first sheet. The
    // reference points into File, so the book must outlive its use.
    TCellList& Cells() { return dynamic_cast<TWorkSheet&>(*File.GetTWorkbook()->Sheets().Items(0)).Cells().CellList(); }
};

// Seconds python3-xlwt takes to compile the texts; 0 when it cannot run.
double PeerSeconds(const std::vector<std::string>& Formulas)
{
    const auto file = std::filesystem::temp_directory_path() / "formula_bench_texts.txt";
    {
        // The inner block closes the stream, so the whole text is written before Python opens the
        // file. Each line holds one formula without its leading equals sign.
        std::ofstream out(file);
        for (const std::string& f : Formulas) out << f.substr(1) << '\n';
    }
    const std::string cmd = "/usr/bin/python3 " + std::string(WENDOLAX_BENCH_DIR) + "/formula_text_peers.py " +
                            file.string() + " 2>/dev/null";
    double seconds = 0;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        if (fscanf(p, "%lf", &seconds) != 1) seconds = 0;
        pclose(p);
    }
    std::filesystem::remove(file);
    return seconds;
}

void BM_ParseFormulas(benchmark::State& State)
{
    TBook book;
    std::vector<std::u16string> texts;
    const auto formulas = MakeFormulas();
    for (const std::string& f : formulas) texts.push_back(Utf8ToUtf16(f));
    double seconds = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::u16string& t : texts) {
            TParseString parser(t, &book.Cells(), fmValue);
            parser.Parse();
            benchmark::DoNotOptimize(parser.TotalSize());
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // One round of 0.2 s gives 0.2 * 1e6 / 100000 = 2 microseconds.
    const double ours = seconds * 1e6 / (static_cast<double>(State.iterations()) * Count);
    // Called after the loop, so Python's run stays out of our time. A failed run yields 0, and the
    // ratio is then reported as 0.
    const double peer = PeerSeconds(formulas) * 1e6 / Count;
    State.counters["us_per_formula"] = ours;
    State.counters["peer_us_per_formula"] = peer;
    State.counters["peer_per_ours"] = peer > 0 ? peer / ours : 0;
}

void BM_WriteFormulas(benchmark::State& State)
{
    TBook book;
    std::vector<std::vector<Byte>> parsed;
    for (const std::string& f : MakeFormulas()) {
        TParseString parser(Utf8ToUtf16(f), &book.Cells(), fmValue);
        parser.Parse();
        // TotalSize is known only after Parse, and CopyToPtr needs a buffer of that size.
        std::vector<Byte> data(parser.TotalSize());
        parser.CopyToPtr(data.data(), 0);
        parsed.push_back(std::move(data));
    }
    double seconds = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& data : parsed) benchmark::DoNotOptimize(RPNToString(data, 2, &book.Cells()));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    State.counters["us_per_formula"] = seconds * 1e6 / (static_cast<double>(State.iterations()) * Count);
}

}  // namespace

BENCHMARK(BM_ParseFormulas)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteFormulas)->Unit(benchmark::kMillisecond)->MinTime(2.0);
