// A fresh folder under /tmp for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vcltest-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    ~TempFolder() {
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& Name) const { return FPath + "/" + Name; }
    const std::string& Path() const { return FPath; }
    // Counts direct entries; a subfolder is one, whatever it holds.
    int EntryCount() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(FPath)) ++n;
        return n;
    }

    static void Write(const std::string& FileName, const std::string& Bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are written
        // before Write returns.
        std::ofstream(FileName, std::ios::binary) << Bytes;
    }
    // A file that cannot be opened reads as an empty string.
    static std::string Read(const std::string& FileName) {
        std::ifstream in(FileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string FPath;
};
