// Shared by the sample-data tests: where the made files and their sources are,
// a temporary folder, running a peer and reading a source back.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/PeerTools.h"

namespace sample {

namespace fs = std::filesystem;

inline std::string Made(const std::string& Rel) { return std::string(WENDOLAX_SAMPLE_STAGING) + "/" + Rel; }
inline std::string Source(const std::string& Name) { return std::string(WENDOLAX_SAMPLE_SOURCES) + "/" + Name; }

// The shared temporary folder, with "/" joining a name onto it.
class TTempDir : public peer::TempDir {
public:
    std::string operator/(const std::string& Name) const { return File(Name); }
};

// Runs a shell command; stdout and stderr together.
inline std::string Shell(const std::string& Cmd, int& Code) { return peer::Run(Cmd, Code); }

inline std::string Quoted(const std::string& S) { return "'" + S + "'"; }

inline std::string Peer(const std::string& Args, int& Code)
{
    return Shell("/usr/bin/python3 " + Quoted(std::string(WENDOLAX_SAMPLE_TESTS) + "/sample_peer.py") + " " + Args, Code);
}

inline bool HaveLibreOffice() { return peer::HasLibreOffice(); }

inline std::string ReadBytes(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> Split(const std::string& S, char Sep)
{
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = S.find(Sep, start);
        out.push_back(S.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

inline std::vector<std::string> Lines(const std::string& S)
{
    std::vector<std::string> out;
    std::istringstream in(S);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// A tab-separated source, row 0 the header.
inline std::vector<std::vector<std::string>> ReadSource(const std::string& Name)
{
    std::vector<std::vector<std::string>> rows;
    for (const auto& line : Lines(ReadBytes(Source(Name)))) rows.push_back(Split(line, '\t'));
    return rows;
}

// What xlrd reads of a workbook: sheets with their cells and merges.
struct TDump {
    struct TSheetView {
        std::string Name;
        int Visibility = 0, Selected = 0, Rows = 0, Cols = 0;
        struct TCell {
            int Type = 0;  // xlrd: 1 text, 2 number, 6 blank
            std::string Value, Format;
        };
        std::map<std::pair<int, int>, TCell> Cells;  // (row, col)
        // The value of a cell that holds one; nullptr for a blank or missing cell.
        const TCell* Valued(int Row, int Col) const
        {
            const auto it = Cells.find({Row, Col});
            return it == Cells.end() || it->second.Type == 6 ? nullptr : &it->second;
        }
        std::vector<std::array<int, 4>> Merges;                             // r1, c1, r2, c2
    };
    std::vector<TSheetView> Sheets;
};

inline TDump DumpBook(const std::string& File, std::string* Raw = nullptr)
{
    int code = 0;
    const std::string out = Peer("dump " + Quoted(File), code);
    if (Raw) *Raw = out;
    TDump d;
    if (code != 0) return d;
    for (const auto& line : Lines(out)) {
        const auto f = Split(line, '\t');
        if (f[0] == "S" && f.size() == 6)
            d.Sheets.push_back({f[1], std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), {}, {}});
        else if (f[0] == "C" && f.size() == 6 && !d.Sheets.empty())
            d.Sheets.back().Cells[{std::stoi(f[1]), std::stoi(f[2])}] = {std::stoi(f[3]), f[4], f[5]};
        else if (f[0] == "M" && f.size() == 5 && !d.Sheets.empty())
            d.Sheets.back().Merges.push_back({std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4])});
    }
    return d;
}

}  // namespace sample
