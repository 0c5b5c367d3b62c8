// Names that reach one name by two paths at every level, in a book LibreOffice
// wrote: NM_1 = S1!$A$2, NM_k = (NM_(k-1)+NM_(k-1))/2 up to NM_K, and one
// formula =MULTINOMIAL(NM_K;1) (a function the engine lacks: the file's result
// is kept). Each run opens the book, sets a cell nothing reads and saves it,
// in a child process of its own: its wall time is the benchmark's time,
// "peak_MB" its peak resident memory and "names" the names computed. K is 20,
// 26, 28 and 32. The books are written by the tests' office on first use; a
// run under a memory limit (ulimit -v) reports a child that ran out as an error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "ChildRun.h"
#include "OfficePeer.h"
#include "XLSAdapter.h"
#include "XlsFormulaEval.h"

namespace fs = std::filesystem;

namespace {

fs::path WorkDir()
{
    const fs::path dir = fs::temp_directory_path() / "wendolax-namepaths";
    fs::create_directories(dir);
    return dir;
}

// The flat document of the book with names up to NM_K.
std::string Document(int K)
{
    std::string names = "<table:named-range table:name=\"NM_1\" table:base-cell-address=\"$S1.$A$1\" "
                        "table:cell-range-address=\"$S1.$A$2\"/>\n";
    for (int k = 2; k <= K; k++)
        names += "<table:named-expression table:name=\"NM_" + std::to_string(k) +
                 "\" table:base-cell-address=\"$S1.$A$1\" table:expression=\"of:=(NM_" + std::to_string(k - 1) +
                 "+NM_" + std::to_string(k - 1) + ")/2\"/>\n";
    const std::string n = std::to_string(K);
    return R"x(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="S1">
<table:table-row><table:table-cell table:formula="of:=MULTINOMIAL(NM_)x" +
           n + R"x(;1)"/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="3"/></table:table-row>
</table:table><table:named-expressions>
)x" + names + "</table:named-expressions></office:spreadsheet></office:body></office:document>\n";
}

// LibreOffice's save of the book with names up to NM_K; empty when it failed.
std::string Book(int K)
{
    const fs::path xls = WorkDir() / ("nm" + std::to_string(K) + ".xls");
    if (fs::exists(xls)) return xls.string();
    const fs::path fods = WorkDir() / ("nm" + std::to_string(K) + ".fods");
    std::ofstream(fods) << Document(K);
    if (benchpeer::OfficeConvert(WorkDir() / "office", "xls", WorkDir(), {fods.string()}) < 0) return "";
    return fs::exists(xls) ? xls.string() : "";
}

struct TEdit {
    benchchild::TRun Run;
    long long Names = -1;
};

// Opens Book, sets a cell nothing reads and saves it, in a child process.
TEdit EditAndSave(const std::string& Book)
{
    TEdit edit;
    edit.Run = benchchild::InChildFigure(
        [&]() -> long long {
            try {
                TXLSFile file(nullptr);
                file.Connect();
                file.OpenFile(Book);
                file.SetActiveSheet(1);
                file.SetCellValue(10, 8, Variant(std::string("note")));
                const fs::path saved = WorkDir() / "saved.xls";
                fs::remove(saved);
                file.Save(true, saved.string(), nullptr, nullptr, nullptr);
                return file.Evaluator().NamesComputed();
            } catch (const Exception& E) {
                std::fprintf(stderr, "%s: %s\n", Book.c_str(), E.Message().c_str());
                throw;
            } catch (const std::exception& E) {
                std::fprintf(stderr, "%s: %s\n", Book.c_str(), E.what());
                throw;
            }
        },
        edit.Names);
    return edit;
}

void BM_EditAndSaveNamesOfTwoPaths(benchmark::State& State)
{
    const int k = static_cast<int>(State.range(0));
    const std::string book = Book(k);
    if (book.empty()) {
        State.SkipWithError("LibreOffice did not write the book");
        for (auto _ : State) {
        }
        return;
    }
    TEdit edit;
    for (auto _ : State) {
        edit = EditAndSave(book);
        State.SetIterationTime(edit.Run.Seconds);
    }
    benchchild::ReportRun(State, edit.Run, "the edit and save");
    State.counters["names"] = static_cast<double>(edit.Names);
}
BENCHMARK(BM_EditAndSaveNamesOfTwoPaths)
    ->Arg(20)
    ->Arg(26)
    ->Arg(28)
    ->Arg(32)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
