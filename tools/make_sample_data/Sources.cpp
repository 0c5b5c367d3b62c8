// Reading the tab-separated sources and the rules the master must keep.
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "SampleData.h"
#include "SysUtils.h"

namespace {

// Written as UTF-8 bytes, the same form in which the cell text is compared. CheckMaster accepts
// BigFlag on the miKind sheet and SourceFlag on the others, and reports either one on the wrong
// sheet.
const std::string SourceFlag = "\xE2\x97\x8B";      // ○
const std::string BigFlag = "\xE2\x97\xAF";   // ◯

// Keeps empty fields, so column positions hold: "a\t\tb" gives three fields and a trailing tab
// adds an empty last one. There is no quoting, so a cell can't contain a tab.
std::vector<std::string> SplitTabs(const std::string& Line)
{
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const auto tab = Line.find('\t', start);
        out.push_back(Line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

bool Contains(const std::vector<int>& List, int Value)
{
    for (int v : List)
        if (v == Value) return true;
    return false;
}

}  // namespace

// The order matters: the mi... constants index this list and the tables read from it. Column
// numbers count from 0. The list is built on the first call, and the returned reference stays
// valid afterwards.
const std::vector<TMasterSheetDef>& MasterSheets()
{
    // Columns 0 and 1 hold no airflow points, so the number columns start at 2. CheckMaster reads
    // up to column 1 + PQPointCount after checking only the sheet width, so the 24 below must not
    // be smaller than 2 + PQPointCount.
    static const std::vector<int> pqNumbers = [] {
        std::vector<int> v;
        for (int c = 2; c < 2 + PQPointCount; c++) v.push_back(c);
        return v;
    }();
    static const std::vector<TMasterSheetDef> defs = {
        {"ファンマスタ", 25, {4, 5, 6, 7, 8}, {9, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {"ファン種別マスタ", 4, {}, {2, 3}},
        {"フードシリーズマスタ", 8, {}, {2, 4, 5, 6, 7}},
        {"フードマスタ", 13, {5, 8, 9, 10, 11}, {6, 12}},
        {"風量マスタ", 10, {6, 7, 8, 9}, {}},
        {"居室マスタ", 5, {}, {1, 2, 3, 4}},
        {"ダクトマスタ", 4, {2}, {3}},
        {"色マスタ", 9, {4}, {6, 7, 8}},
        {"ダクト用風量別ファン排気量50Hz", 24, pqNumbers, {}},
        {"ダクト用風量別ファン排気量60Hz", 24, pqNumbers, {}},
    };
    return defs;
}

// Returns the first matching row, or -1. The search starts at 1 to skip the header, and
// AnsiSameText ignores case, so keys that differ only in case count as equal.
int TSampleTable::Find(int Col, const std::string& Text) const
{
    for (std::size_t r = 1; r < Rows.size(); r++)
        if (AnsiSameText(Rows[r][Col], Text)) return static_cast<int>(r);
    return -1;
}

TSampleTable ReadTsv(const std::string& FileName, const std::string& Name)
{
    // Binary mode leaves line ends untouched on every platform; the carriage return is removed by
    // hand below.
    std::ifstream in(FileName, std::ios::binary);
    if (!in) throw ESampleData("cannot read " + FileName);
    TSampleTable table{Name, {}};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        // This has to come before the empty test, otherwise a blank line ending in CR LF would
        // pass as a one-field row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) throw ESampleData(FileName + ":" + std::to_string(number) + ": empty line");
        auto fields = SplitTabs(line);
        // The first line is the header and sets the width for the rest. With 25 header fields, a
        // row of 24 throws, so a table that is returned is always rectangular.
        if (!table.Rows.empty() && fields.size() != table.Rows[0].size())
            throw ESampleData(FileName + ":" + std::to_string(number) + ": " + std::to_string(fields.size()) +
                              " fields, the header has " + std::to_string(table.Rows[0].size()));
        table.Rows.push_back(std::move(fields));
    }
    if (table.Rows.empty()) throw ESampleData(FileName + ": no header row");
    return table;
}

std::vector<TSampleTable> ReadMasterSources(const std::string& SourceDir)
{
    std::vector<TSampleTable> master;
    // Tables are stored in MasterSheets order, which CheckMaster relies on when it pairs them by
    // index. One unreadable file throws and ends the whole read.
    for (const auto& def : MasterSheets()) master.push_back(ReadTsv(SourceDir + "/" + def.Name + ".tsv", def.Name));
    return master;
}

// Plain decimal text that reads back as itself and has at most 6 significant
// digits, so the text the sheet loading gives equals the text the import gives.
bool IsCanonicalNumber(const std::string& Text)
{
    double value = 0;
    if (Text.empty() || !TryStrToFloat(Text, value)) return false;
    // The round trip refuses other spellings of the same value, such as "1.50", which comes back
    // as "1.5", or "007", which comes back as "7".
    if (FloatToStr(value) != Text) return false;
    int digits = 0;
    bool leading = true;
    for (char ch : Text) {
        if (ch < '0' || ch > '9') {
            if (ch != '.' && ch != '-') return false;
            continue;
        }
        // Zeros before the first other digit are not significant, but later ones are: "0.0125"
        // counts 3 digits, while "1000000" counts 7 and is refused.
        if (leading && ch == '0') continue;
        leading = false;
        digits++;
    }
    return digits <= 6;
}

// Works in two stages: first each sheet alone, then the references between sheets. Problems are
// collected rather than thrown, and an empty result means the master passed.
std::vector<std::string> CheckMaster(const std::vector<TSampleTable>& M)
{
    std::vector<std::string> errors;
    // Takes 0-based positions and prints them 1-based, so the header is row 1. As ReadTsv refuses
    // empty lines, the printed row is also the line number in the source file.
    auto fail = [&](const TSampleTable& t, int r, int c, const std::string& what) {
        errors.push_back(t.Name + " row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": " + what);
    };
    const auto& defs = MasterSheets();
    if (M.size() != defs.size()) return {"the master needs " + std::to_string(defs.size()) + " sheets"};

    for (std::size_t s = 0; s < defs.size(); s++) {
        const TSampleTable& t = M[s];
        const TMasterSheetDef& def = defs[s];
        if (t.Name != def.Name) errors.push_back("sheet " + std::to_string(s + 1) + " must be \"" + def.Name + "\"");
        if (t.Width() != def.Columns) {
            errors.push_back(t.Name + ": " + std::to_string(t.Width()) + " columns, needs " + std::to_string(def.Columns));
            // The cell checks below index by the expected columns, so a sheet of another width is
            // skipped; the remaining sheets are still checked.
            continue;
        }
        if (t.Rows.size() < 2) errors.push_back(t.Name + ": no data row");
        const std::string& ownFlag = s == miKind ? BigFlag : SourceFlag;
        const std::string& otherFlag = s == miKind ? SourceFlag : BigFlag;
        for (int c = 0; c < def.Columns; c++) {
            const std::string& header = t.At(0, c);
            if (header.empty()) fail(t, 0, c, "empty header");
            const bool number = Contains(def.NumberColumns, c);
            // Column 2 must read "0", column 3 one PQPointStep, and so on. The s >= miPQ50 test
            // depends on the two airflow sheets being last in MasterSheets.
            if (number && s >= miPQ50 && header != std::to_string(PQPointStep * (c - 2)))
                fail(t, 0, c, "airflow point must be " + std::to_string(PQPointStep * (c - 2)));
            for (std::size_t r = 1; r < t.Rows.size(); r++) {
                const std::string& v = t.At(static_cast<int>(r), c);
                if (!v.empty() && AnsiSameText(v, header)) fail(t, static_cast<int>(r), c, "equals the header");
                // Looks inside the text of every data cell, not just flag columns, so a wrong
                // circle in a flag column is reported twice.
                if (v.find(otherFlag) != std::string::npos) fail(t, static_cast<int>(r), c, "wrong circle");
                if (number && !v.empty() && !IsCanonicalNumber(v))
                    fail(t, static_cast<int>(r), c, "\"" + v + "\" is not a plain number of up to 6 digits");
                if (!number && !v.empty() && IsCanonicalNumber(v) && s >= miPQ50)
                    fail(t, static_cast<int>(r), c, "a number where text belongs");
                if (Contains(def.FlagColumns, c) && !v.empty() && v != ownFlag)
                    fail(t, static_cast<int>(r), c, "a flag is \"" + ownFlag + "\" or empty");
            }
        }
    }
    // The checks below use fixed column numbers and need every sheet to have its full width.
    // Reference errors therefore appear only once the sheets pass on their own.
    if (!errors.empty()) return errors;

    const TSampleTable &fan = M[miFan], &kind = M[miKind], &series = M[miSeries], &hood = M[miHood],
                       &air = M[miAirflow], &room = M[miRoom], &colour = M[miColour];
    // Find returns the first match, so a row that gets a different index back is a repeat. If rows
    // 3 and 7 share a key, only row 7 is reported.
    auto unique = [&](const TSampleTable& t, int c) {
        for (std::size_t r = 1; r < t.Rows.size(); r++) {
            if (t.At(static_cast<int>(r), c).empty()) fail(t, static_cast<int>(r), c, "empty key");
            else if (t.Find(c, t.At(static_cast<int>(r), c)) != static_cast<int>(r)) fail(t, static_cast<int>(r), c, "not unique");
        }
    };
    unique(fan, 0); unique(fan, 1); unique(fan, 2);
    unique(kind, 0); unique(kind, 1);
    unique(series, 0); unique(series, 1);
    unique(hood, 0); unique(hood, 2); unique(hood, 3);
    unique(colour, 0); unique(colour, 1);
    unique(room, 0);  // also: no gap, rows after an empty name are never read
    unique(M[miDuct], 1);

    // The error is placed at the referring cell, not in the sheet searched. The key columns passed
    // here have all been through unique, so an empty reference normally fails too.
    auto exists = [&](const TSampleTable& from, int r, int c, const TSampleTable& in, int key, const std::string& text) {
        if (in.Find(key, text) < 0) fail(from, r, c, "\"" + text + "\" is not in " + in.Name);
    };
    for (std::size_t i = 1; i < fan.Rows.size(); i++) {
        const int r = static_cast<int>(i);
        exists(fan, r, 3, kind, 0, fan.At(r, 3));
        const std::string& code = fan.At(r, 1);
        // A combined code is split at its first plus sign, and both parts must be codes in this
        // same column: "A+B" needs rows "A" and "B", while "A+B+C" needs "A" and "B+C".
        if (const auto plus = code.find('+'); plus != std::string::npos) {
            exists(fan, r, 1, fan, 1, code.substr(0, plus));
            exists(fan, r, 1, fan, 1, code.substr(plus + 1));
        }
        const std::string& sw = fan.At(r, 13);
        if (!sw.empty() && sw != "0" && sw != "1" && sw != "2") fail(fan, r, 13, "switch type is 0, 1 or 2");
        // The colour is optional, but a given one must match column 1 of the colour sheet.
        if (!fan.At(r, 12).empty()) exists(fan, r, 12, colour, 1, fan.At(r, 12));
    }
    for (std::size_t i = 1; i < hood.Rows.size(); i++) {
        const int r = static_cast<int>(i);
        exists(hood, r, 1, series, 0, hood.At(r, 1));
        const std::string& code = hood.At(r, 2);
        if (const auto plus = code.find('+'); plus != std::string::npos) {
            exists(hood, r, 2, hood, 2, code.substr(0, plus));
            exists(hood, r, 2, hood, 2, code.substr(plus + 1));
        }
        const std::string& use = hood.At(r, 4);
        // Unlike the switch type of a fan, this cell may not be empty.
        if (use != "1" && use != "2" && use != "3") fail(hood, r, 4, "use is 1, 2 or 3");
        for (int c : {8, 10})
            if (hood.At(r, c).empty()) fail(hood, r, c, "the pressure-loss input is needed");
    }
    std::set<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 1; i < air.Rows.size(); i++) {
        const int r = static_cast<int>(i);
        exists(air, r, 0, fan, 0, air.At(r, 0));
        exists(air, r, 3, hood, 0, air.At(r, 3));
        // A fan may appear with several hoods and a hood with several fans; only the same pair
        // twice is an error, reported at the later row.
        if (!pairs.insert({air.At(r, 0), air.At(r, 3)}).second) fail(air, r, 0, "fan and hood listed twice");
        // The first stage checked the number format but let empty cells through, so only emptiness
        // is left to test.
        for (int c = 6; c <= 9; c++)
            if (air.At(r, c).empty()) fail(air, r, c, "airflow missing");
    }
    for (int s : {miPQ50, miPQ60}) {
        const TSampleTable& pq = M[s];
        for (std::size_t i = 1; i < pq.Rows.size(); i++) {
            const int r = static_cast<int>(i);
            exists(pq, r, 1, fan, 0, pq.At(r, 1));
            // Each fan has at most one row per sheet. A fan without a row is not reported.
            if (pq.Find(1, pq.At(r, 1)) != r) fail(pq, r, 1, "fan listed twice");
            for (int c = 2; c < 2 + PQPointCount; c++)
                if (pq.At(r, c).empty()) fail(pq, r, c, "pressure missing");
        }
    }
    for (std::size_t i = 1; i < M[miDuct].Rows.size(); i++)
        if (M[miDuct].At(static_cast<int>(i), 2).empty()) fail(M[miDuct], static_cast<int>(i), 2, "value missing");
    return errors;
}
