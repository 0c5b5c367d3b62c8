// The table's database import of 1,000,000 rows x 4 columns from SQLite
// through the database servers, beside Python's sqlite3 fetching the same
// rows (timed inside Python); and the export of 10,000 x 20 cells into a new
// workbook through the spreadsheet server.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AdoAutomation.h"
#include "OfficePeer.h"
#include "RezGrid.h"
#include "XlsAutomation.h"

namespace {

namespace fs = std::filesystem;

constexpr int DatabaseRows = 1000000;

// The static's initialiser runs once per process, on the first call, so the folder, the
// environment and the rows are ready before a caller gets the path. A database left by an earlier
// run is reused as it is: after a change to DatabaseRows the old file must be deleted by hand.
const std::string& Database()
{
    static const std::string path = [] {
        const fs::path dir = fs::temp_directory_path() / "wendolax_db_bench";
        fs::create_directories(dir);
        // A driver registry of our own, empty: the driver is found by its library.
        std::ofstream(dir / "odbcinst.ini").flush();
        std::ofstream(dir / "odbc.ini").flush();
        // Overrides the caller's own settings for the whole process, and is done before the path
        // is returned so that an import of it already runs under them.
        setenv("ODBCSYSINI", dir.c_str(), 1);
        setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
        const fs::path db = dir / "rows.db";
        if (!fs::exists(db)) {
            // The macro is joined to its neighbours as adjacent literals, so it must be defined as
            // a quoted string.
            const std::string cmd = "/usr/bin/python3 '" WENDOLAX_BENCH_DIR "/../tests/rezgrid/db_peer.py' rows '" +
                                    db.string() + "' " + std::to_string(DatabaseRows);
            // A failed script may leave part of the rows; removing the file makes the import skip
            // and lets the next run try again.
            if (std::system(cmd.c_str()) != 0) fs::remove(db);
        }
        return db.string();
    }();
    return path;
}

void BM_LoadFromMDBTable(benchmark::State& State)
{
    RegisterAdoAutomationServers();
    const std::string& db = Database();
    if (!fs::exists(db)) {
        State.SkipWithError("the database was not made (python3)");
        return;
    }
    for (auto _ : State) {
        // Made inside the loop, so each import starts from a 2 x 2 table; its construction and
        // destruction are timed too.
        TRezUzevirOraz table(nullptr);
        table.SetColCount(2);
        table.SetRowCount(2);
        table.LoadFromMDBTable(db, "big");
        benchmark::DoNotOptimize(table.Cells(2, DatabaseRows));
        // Row 0 is not counted: 1,000,001 table rows give 1,000,000.
        State.counters["rows"] = table.RowCount() - 1;
    }
}
BENCHMARK(BM_LoadFromMDBTable)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeerSqlite3Fetch(benchmark::State& State)
{
    const std::string& db = Database();
    // The clock starts after the imports and covers connecting, fetching and turning each value
    // into a string, all rows being held in one list.
    const std::string cmd = "/usr/bin/python3 -c \"import sys,time,sqlite3\n"
                            "t=time.perf_counter()\n"
                            "d=sqlite3.connect(sys.argv[1])\n"
                            "v=[[str(x) for x in r] for r in d.execute('SELECT * FROM big')]\n"
                            "print(time.perf_counter()-t)\" '" +
                            db + "' 2>/dev/null";
    for (auto _ : State) {
        const double seconds = benchpeer::PeerSeconds(cmd);
        if (seconds < 0) {
            State.SkipWithError("python3 did not run");
            break;
        }
        State.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_PeerSqlite3Fetch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SaveToXLS(benchmark::State& State)
{
    RegisterXlsAutomationServer();
    TRezUzevirOraz table(nullptr);
    table.SetColCount(20);
    table.SetRowCount(10000);
    // Filled before the timed loop. Columns 0, 3, 6 and so on get text, the others a decimal: row
    // 2 starts with "部屋2", "41.5", "42.5".
    for (int r = 0; r < 10000; r++)
        for (int c = 0; c < 20; c++)
            table.SetCells(c, r, c % 3 == 0 ? "部屋" + std::to_string(r) : std::to_string(r * 20 + c) + ".5");
    const fs::path file = fs::temp_directory_path() / "wendolax_savexls_bench.xls";
    for (auto _ : State) {
        // Without this, the second and third iterations would meet the workbook of the one before;
        // the removal is part of the measured time.
        fs::remove(file);
        table.SaveToXLS(file.string(), true);
    }
    State.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(BM_SaveToXLS)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
