// Test support: a temporary folder that cleans itself, and the peer programs
// (/usr/bin/python3 with xlrd, gnumeric, the shared headless LibreOffice).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

inline std::string Quote(const std::string& S)
{
    std::string q = "'";
    for (char c : S) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The LibreOffice the tests share (tests/support/office.py). Under ctest the
// office fixture starts it in the build folder and WENDOLAX_OFFICE_DIR names
// it; a test program run by hand gets one of its own, started on first use
// and ended when the program ends, also when it is killed.
class TOffice {
public:
    static TOffice& Get()
    {
        static TOffice office;
        return office;
    }
    static std::string Script() { return std::string(WENDOLAX_TEST_DATA) + "/../support/office.py"; }
    ~TOffice()
    {
        if (FOwner != getpid()) return;
        if (std::filesystem::exists(FDir + "/pgid") &&
            std::system(("/usr/bin/python3 " + Quote(Script()) + " stop").c_str()) != 0)
            std::fprintf(stderr, "the office in %s did not stop\n", FDir.c_str());
        std::error_code ec;
        std::filesystem::remove_all(FDir, ec);
    }
    TOffice(const TOffice&) = delete;
    TOffice& operator=(const TOffice&) = delete;

private:
    TOffice()
    {
        // An office this program starts ends with it, however it ends (office.py's watchdog).
        setenv("WENDOLAX_OFFICE_OWNER", std::to_string(getpid()).c_str(), 0);
        if (const char* dir = std::getenv("WENDOLAX_OFFICE_DIR"); dir && *dir) return;
        char pattern[] = "/tmp/wendolax-office-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        FDir = pattern;
        FOwner = getpid();
        std::ofstream(FDir + "/temporary");  // the watchdog removes the folder with the office
        setenv("WENDOLAX_OFFICE_DIR", pattern, 1);  // for the peer scripts too
    }
    std::string FDir;
    pid_t FOwner = 0;
};

// Runs a shell command; its output (stdout and stderr) and exit code.
inline std::string Run(const std::string& Command, int& Code)
{
    TOffice::Get();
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

// The peers below are the tests' own business: a test run by ctest without
// the peer label must not start them (WENDOLAX_NO_PEERS), so that the quick
// part of the suite stays quick. Its name goes into its folder's groups.txt.
inline bool PeersRefused(const std::string& Peer)
{
    if (!std::getenv("WENDOLAX_NO_PEERS")) return false;
    ADD_FAILURE() << "this test starts " << Peer
                  << " but is not labelled peer: add it to its folder's groups.txt";
    return true;
}

// LibreOffice with python3-uno is there; when not, the test fails naming the packages.
inline bool HasLibreOffice()
{
    if (PeersRefused("LibreOffice")) return false;
    static int code = -1;
    static std::string why;
    if (code < 0) why = Run("/usr/bin/python3 " + Quote(TOffice::Script()) + " check", code);
    if (code != 0) ADD_FAILURE() << why;
    return code == 0;
}

// LibreOffice converting Files (Filter as soffice --convert-to takes it: "xls", "fods",
// "csv:Text - txt - csv (StarCalc):...") into OutDir, all in one job of the shared office.
// Its messages; Code is 0 when every file was written.
inline std::string ConvertAll(const std::vector<std::string>& Files, const std::string& Filter,
                              const std::string& OutDir, int& Code)
{
    if (PeersRefused("LibreOffice")) {
        Code = -1;
        return "refused";
    }
    TOffice::Get();
    std::string cmd = "/usr/bin/python3 " + Quote(TOffice::Script()) + " convert " + Quote(Filter) + " " + Quote(OutDir);
    for (const std::string& f : Files) cmd += " " + Quote(f);
    return Run(cmd, Code);
}

inline std::string Convert(const std::string& File, const std::string& Filter, const std::string& OutDir, int& Code)
{
    return ConvertAll({File}, Filter, OutDir, Code);
}

inline bool HasGnumeric()
{
    if (PeersRefused("gnumeric")) return false;
    const bool there = std::system("command -v ssconvert >/dev/null 2>&1") == 0;
    if (!there) ADD_FAILURE() << "gnumeric (ssconvert) is missing: install gnumeric (tools/test-packages.txt)";
    return there;
}

// Path is there; when not, the test fails naming the Debian package that
// brings it and the list of tools/ that holds that package.
inline bool HasInstalled(const std::string& Path, const std::string& Package, const std::string& List)
{
    const bool there = std::filesystem::exists(Path);
    if (!there) ADD_FAILURE() << Path << " is missing: install " << Package << " (" << List << ")";
    return there;
}

// /usr/bin/python3, the peer of the tests that read our files with Python.
inline bool HasPython() { return HasInstalled("/usr/bin/python3", "python3", "tools/test-packages.txt"); }

// Each sheet's values (sheet name -> CSV, one line per row) of a workbook as
// gnumeric computes them (--recalc) and as LibreOffice does; a peer that
// failed leaves its map empty and fails the test with its message.
struct TComputed {
    std::map<std::string, std::string> Gnumeric, Office;
};

// The same for several workbooks, LibreOffice converting them all in one job.
inline std::vector<TComputed> ComputedAll(const std::vector<std::string>& Books)
{
    namespace fs = std::filesystem;
    std::vector<TComputed> all(Books.size());
    if (PeersRefused("LibreOffice and gnumeric")) return all;
    TempDir dir;
    const fs::path o = fs::path(dir.Path()) / "o";
    fs::create_directories(o);
    auto read = [](const fs::path& P) {
        std::ifstream in(P, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Each book under a name of its own: two books may share a stem.
    std::vector<std::string> copies;
    for (size_t i = 0; i < Books.size(); i++) {
        const fs::path g = fs::path(dir.Path()) / ("g" + std::to_string(i));
        fs::create_directories(g);
        int code = 0;
        const std::string log = Run("HOME=" + Quote(dir.Path()) + " ssconvert --recalc -S " + Quote(Books[i]) +
                                        " " + Quote((g / "%s.csv").string()),
                                    code);
        if (code != 0) ADD_FAILURE() << "gnumeric could not compute " << Books[i] << ": " << log;
        for (const auto& e : fs::directory_iterator(g)) all[i].Gnumeric[e.path().stem().string()] = read(e.path());
        copies.push_back((fs::path(dir.Path()) / ("b" + std::to_string(i) + fs::path(Books[i]).extension().string())).string());
        fs::copy_file(Books[i], copies.back());
    }
    // LibreOffice writes every sheet as <stem>-<sheet>.csv.
    int code = 0;
    const std::string log = ConvertAll(
        copies, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", o.string(), code);
    if (code != 0) ADD_FAILURE() << log;
    for (const auto& e : fs::directory_iterator(o)) {
        const std::string name = e.path().stem().string();
        const size_t dash = name.find('-');
        if (name.size() < 2 || name[0] != 'b' || dash == std::string::npos) continue;
        const size_t i = std::stoul(name.substr(1, dash - 1));
        if (i < all.size()) all[i].Office[name.substr(dash + 1)] = read(e.path());
    }
    return all;
}

inline TComputed Computed(const std::string& Xls) { return ComputedAll({Xls}).front(); }

}  // namespace peer
