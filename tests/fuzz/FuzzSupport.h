// What the fuzz targets share. Our own exceptions (everything derived from
// Exception) are how the code refuses bad input, so they end an input quietly;
// anything else escaping, a sanitizer report, a hang or runaway memory is a
// finding that libFuzzer keeps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Classes.h"
#include "SysUtils.h"

// Runs Body; a refusal by one of our exceptions is the expected end.
template <class F>
bool Refused(F Body)
{
    try {
        Body();
        return false;
    } catch (const Exception&) {
        return true;
    }
}

// A promise the code broke without crashing (a file we wrote that we cannot
// read back, a round trip that changed the text): abort, so it counts.
[[noreturn]] inline void Finding(const std::string& What)
{
    std::fprintf(stderr, "FINDING: %s\n", What.c_str());
    std::abort();
}

// Decisions taken from the front of the input; past its end every read gives 0.
class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}

    std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    // Lo..Hi inclusive.
    int Range(int Lo, int Hi)
    {
        const unsigned span = static_cast<unsigned>(Hi - Lo) + 1;
        return Lo + static_cast<int>(Word() % span);
    }
    bool Flag() { return Byte() & 1; }
    // The next Count bytes (fewer at the end).
    std::string Take(std::size_t Count)
    {
        Count = std::min(Count, FSize - FPos);
        std::string out(reinterpret_cast<const char*>(FData + FPos), Count);
        FPos += Count;
        return out;
    }
    std::string Rest() { return Take(FSize - FPos); }
    std::size_t Left() const { return FSize - FPos; }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

inline void FillStream(TMemoryStream& Stream, const void* Data, std::size_t Size)
{
    Stream.Clear();
    if (Size) Stream.WriteBuffer(Data, static_cast<Int64>(Size));
    Stream.SetPosition(0);
}

// A file of this process for the readers that only take a file name; on
// /dev/shm when there is one, so that the disk is not worn.
inline std::string ScratchFile(const char* Suffix)
{
    static const std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir + "/wendolax-fuzz-" + std::to_string(getpid()) + Suffix;
}

inline void WriteScratch(const std::string& FileName, const std::string& Bytes)
{
    FILE* f = std::fopen(FileName.c_str(), "wb");
    if (!f) Finding("cannot write " + FileName);
    if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), f) != Bytes.size()) Finding("short write");
    std::fclose(f);
}

// What a save wrote; empty when there is no such file.
inline std::string ReadScratch(const std::string& FileName)
{
    std::string S;
    if (FILE* f = std::fopen(FileName.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) S.append(buffer, n);
        std::fclose(f);
    }
    return S;
}
