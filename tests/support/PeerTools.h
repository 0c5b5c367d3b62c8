// Test support: a temporary folder that cleans itself, and the peer programs
// (/usr/bin/python3 with xlrd, LibreOffice headless with its own HOME).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace peer {

class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/wendolax-test-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& Name) const { return FPath + "/" + Name; }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// Runs a shell command; its output (stdout and stderr) and exit code.
inline std::string Run(const std::string& Command, int& Code)
{
    std::string out;
    FILE* p = popen((Command + " 2>&1").c_str(), "r");
    if (!p) {
        Code = -1;
        return out;
    }
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

inline std::string Quote(const std::string& S)
{
    std::string q = "'";
    for (char c : S) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// /usr/bin/python3 running Script (a file) with Args.
inline std::string Python(const std::string& Script, const std::string& Args, int& Code)
{
    return Run("/usr/bin/python3 " + Quote(Script) + " " + Args, Code);
}

// The same, its output as lines.
inline std::vector<std::string> PythonLines(const std::string& Script, const std::string& Args, int& Code)
{
    std::vector<std::string> lines;
    std::istringstream in(Python(Script, Args, Code));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline bool HasLibreOffice()
{
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

// LibreOffice headless converting File into OutDir with Filter ("csv:...", "xls").
inline std::string Convert(const std::string& File, const std::string& Filter, const std::string& OutDir, int& Code)
{
    TempDir home;
    return Run("HOME=" + Quote(home.Path()) + " soffice --headless --norestore --convert-to " + Quote(Filter) +
                   " --outdir " + Quote(OutDir) + " " + Quote(File),
               Code);
}

inline bool HasGnumeric()
{
    return std::system("command -v ssconvert >/dev/null 2>&1") == 0;
}

// Each sheet's values (sheet name -> CSV, one line per row) of the workbook
// Xls as gnumeric computes them (--recalc) and as LibreOffice does; a peer
// that failed leaves its map empty.
struct TComputed {
    std::map<std::string, std::string> Gnumeric, Office;
};

inline TComputed Computed(const std::string& Xls)
{
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path g = fs::path(dir.Path()) / "g", o = fs::path(dir.Path()) / "o";
    fs::create_directories(g);
    fs::create_directories(o);
    int code = 0;
    Run("HOME=" + Quote(dir.Path()) + " ssconvert --recalc -S " + Quote(Xls) + " " + Quote((g / "%s.csv").string()),
        code);
    // LibreOffice writes every sheet as <stem>-<sheet>.csv.
    Convert(Xls, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", o.string(), code);
    TComputed c;
    const std::string stem = fs::path(Xls).stem().string() + "-";
    auto read = [](const fs::path& P) {
        std::ifstream in(P, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    for (const auto& e : fs::directory_iterator(g)) c.Gnumeric[e.path().stem().string()] = read(e.path());
    for (const auto& e : fs::directory_iterator(o)) {
        const std::string name = e.path().stem().string();
        if (name.rfind(stem, 0) == 0) c.Office[name.substr(stem.size())] = read(e.path());
    }
    return c;
}

}  // namespace peer
