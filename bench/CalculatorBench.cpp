// One pass of the pressure-loss calculator as the duct step runs it: the
// template opened through the in-process spreadsheet server, the inputs of a
// duct row written as text, the two scans read (the first one's findings
// written back between them), the answer written, the server quit. The peer
// is LibreOffice headless opening the same filled template and computing it,
// as a spreadsheet start per duct row did before ("peer_ms", same run).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ComObj.h"
#include "SysUtils.h"
#include "Variants.h"
#include "XLSAdapter.h"
#include "XlsAutomation.h"
#include "XlsFormulaEval.h"
#include "OfficePeer.h"

namespace fs = std::filesystem;

namespace {

const std::string Template = std::string(WENDOLAX_SAMPLE_STAGING) + "/印刷用雛形ファイル/圧力損失計算表.xls";

fs::path WorkDir()
{
    static const fs::path dir = [] {
        char pattern[] = "/tmp/wendolax-calcbench-XXXXXX";
        return fs::path(mkdtemp(pattern));
    }();
    return dir;
}

// The worked example: 5 m of 100φ, λ 0.02, bends 0.99, hood ζ 1.5, a fan
// falling from 100 Pa to 0 at 160 m³/h; the answer is "123".
const std::pair<const char*, const char*> Inputs[] = {
    {"E3", "塩ビ管"}, {"F4", "3"}, {"F5", "5"}, {"E6", "1階 トイレ"}, {"K4", "丸型フード"}, {"K5", "パイプファン"},
    {"B10", "1.5"}, {"K6", "0.02"}, {"B17", "5"}, {"B18", "0.1"}, {"B19", "0.99"}, {"K65", "H001"},
    {"K66", "丸型フード"}, {"O65", "1.5"}, {"P65", "20"}, {"A27", "パイプファン"}};

std::string Fan(int I)
{
    const double q = 10.0 * (I - 2);
    return FloatToStr(std::max(0.0, 100 * (1 - (q / 160) * (q / 160))));
}

std::string Text(const Variant& V) { return VarToStr(V); }

std::string Pass(const std::string& File)
{
    Variant excel = CreateOleObject("Excel.Application");
    Variant book = excel.OlePropertyGet("Workbooks").OleFunction("Open", File);
    Variant sheets = book.OlePropertyGet("Sheets");
    Variant calc = sheets.OleFunction("item", "圧力損失計算表");
    Variant work = sheets.OleFunction("item", "圧力損失実計算");
    for (const auto& [cell, value] : Inputs) calc.OlePropertyGet("Range", cell).OlePropertySet("Value", value);
    for (int i = 2; i <= 23; i++) calc.OlePropertyGet("Cells", 27, i).OlePropertySet("Value", Fan(i));
    double phit = 0, pleft = 0;
    std::string qleft, result;
    for (int i = 2; i <= 24; i++) {
        if (Text(work.OlePropertyGet("Cells", 28, i).OlePropertyGet("Value")) != "TRUE") continue;
        phit = StrToFloat(Text(work.OlePropertyGet("Cells", 27, i).OlePropertyGet("Value")));
        pleft = StrToFloat(Text(work.OlePropertyGet("Cells", 27, i - 1).OlePropertyGet("Value")));
        qleft = Text(work.OlePropertyGet("Cells", 26, i - 1).OlePropertyGet("Value"));
        break;
    }
    work.OlePropertyGet("Range", "AA9").OlePropertySet("Value", qleft);
    work.OlePropertyGet("Range", "AA27").OlePropertySet("Value", FloatToStr(pleft));
    work.OlePropertyGet("Range", "AA29").OlePropertySet("Value", FloatToStr((pleft - phit) * 0.1));
    for (int j = 0; j <= 10; j++) {
        if (Text(work.OlePropertyGet("Cells", 28, 28 + j).OlePropertyGet("Value")) != "TRUE") continue;
        result = Text(work.OlePropertyGet("Cells", 26, 27 + j).OlePropertyGet("Value"));
        calc.OlePropertyGet("Range", "B35").OlePropertySet("Value", result);
        break;
    }
    excel.OlePropertySet("DisplayAlerts", false);
    excel.OleProcedure("Quit");
    return result;
}

// The template with the inputs written and saved: what the peer computes.
std::string FilledTemplate()
{
    const fs::path out = WorkDir() / "filled.xls";
    TXLSFile book(nullptr, true);
    book.Connect();
    book.OpenFile(Template);
    book.SetActiveSheet(1);
    for (const auto& [cell, value] : Inputs) {
        const std::string ref = cell;
        const auto digit = ref.find_first_of("0123456789");
        int col = 0;
        for (char ch : ref.substr(0, digit)) col = col * 26 + (ch - 'A' + 1);
        book.SetCellValue(std::stoi(ref.substr(digit)), col, Variant(std::string(value)));
    }
    for (int i = 2; i <= 23; i++) book.SetCellValue(27, i, Variant(Fan(i)));
    book.Save(true, out.string(), nullptr, nullptr, nullptr);
    return out.string();
}

// LibreOffice headless (the tests' office, started afresh) opens the filled
// template, computes it and writes the working sheet as text.
benchpeer::TOfficeRun PeerRun(const std::string& File)
{
    const fs::path office = WorkDir() / "office";
    const benchpeer::TOfficeRun run = benchpeer::OfficeTimed(
        office, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,2", WorkDir() / "peer",
        {File});
    benchpeer::OfficeStop(office);
    return run;
}

void BM_CalculatorPassThroughTheServer(benchmark::State& State)
{
    RegisterXlsAutomationServer();
    SetOleServersAbsent(false);
    const fs::path copy = WorkDir() / "圧力損失計算表.xls";
    fs::copy_file(Template, copy, fs::copy_options::overwrite_existing);
    std::string answer;
    Int64 passes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : State) {
        answer = Pass(copy.string());
        passes++;
    }
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / passes;
    if (answer != "123") State.SkipWithError(("wrong answer: " + answer).c_str());
    // LibreOffice once, outside the timed loop: it takes seconds. Its figure
    // holds its start-up, as a user who has no office open waits for it.
    const benchpeer::TOfficeRun lo = PeerRun(FilledTemplate());
    const double peer = lo.Ok ? lo.StartS + lo.ConvertS : -1;
    State.counters["peer_ms"] = peer * 1000;
    State.counters["peer_start_ms"] = lo.Ok ? lo.StartS * 1000 : -1;
    State.counters["peer_over_ours"] = peer > 0 ? peer / ours : 0;
}
BENCHMARK(BM_CalculatorPassThroughTheServer)->Unit(benchmark::kMicrosecond);

// Writes a text as the server does: plain decimal text becomes a number.
void Put(TXLSFile& Book, int Row, int Col, const std::string& Text)
{
    char* end = nullptr;
    const double v = std::strtod(Text.c_str(), &end);
    if (!Text.empty() && end == Text.c_str() + Text.size()) Book.SetCellValue(Row, Col, v);
    else Book.SetCellValue(Row, Col, Variant(Text));
}

// The same pass on a workbook already open: the inputs put, the flags read,
// the evaluator computing only what the puts reached.
void BM_CalculatorPassOnAnOpenWorkbook(benchmark::State& State)
{
    TXLSFile book(nullptr);
    book.Connect();
    book.OpenFile(Template);
    xlseval::TEvaluator& e = book.Evaluator();
    auto text = [&](int Row, int Col) { return VarToStr(e.CellVariant(1, Row - 1, Col - 1)); };
    std::string answer;
    for (auto _ : State) {
        book.SetActiveSheet(1);
        for (const auto& [cell, value] : Inputs) {
            const std::string ref = cell;
            const auto digit = ref.find_first_of("0123456789");
            int col = 0;
            for (char ch : ref.substr(0, digit)) col = col * 26 + (ch - 'A' + 1);
            Put(book, std::stoi(ref.substr(digit)), col, value);
        }
        for (int i = 2; i <= 23; i++) Put(book, 27, i, Fan(i));
        int hit = 0;
        for (int i = 2; i <= 24 && !hit; i++)
            if (text(28, i) == "TRUE") hit = i;
        const double phit = StrToFloat(text(27, hit)), pleft = StrToFloat(text(27, hit - 1));
        const std::string qleft = text(26, hit - 1);
        book.SetActiveSheet(2);
        Put(book, 9, 27, qleft);
        Put(book, 27, 27, FloatToStr(pleft));
        Put(book, 29, 27, FloatToStr((pleft - phit) * 0.1));
        answer.clear();
        for (int j = 0; j <= 10 && answer.empty(); j++)
            if (text(28, 28 + j) == "TRUE") answer = text(26, 27 + j);
        book.SetActiveSheet(1);
        Put(book, 35, 2, answer);
    }
    if (answer != "123") State.SkipWithError(("wrong answer: " + answer).c_str());
}
BENCHMARK(BM_CalculatorPassOnAnOpenWorkbook)->Unit(benchmark::kMicrosecond);

}  // namespace
