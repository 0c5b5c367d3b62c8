// Helpers of the compound-file tests: temporary folders, file bytes, and the
// elements of a compound file as we and as olefile see them.
#pragma once

#include "CompoundFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace oletest {

using Bytes = std::vector<std::uint8_t>;

// Owns a fresh directory for as long as the object lives; the destructor deletes it with its
// contents, so paths obtained from File must not be used afterwards.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path& Parent = std::filesystem::temp_directory_path())
    {
        // mkdtemp replaces the six X's in place with a unique ending, so it needs a writable
        // buffer, and the final path is known only after the call.
        std::string Pattern = (Parent / "oletest.XXXXXX").string();
        if (!::mkdtemp(Pattern.data())) throw std::runtime_error("mkdtemp failed");
        FPath = Pattern;
    }
    ~TempDir() { std::filesystem::remove_all(FPath); }
    // Only joins the path; nothing is created on disk.
    std::string File(const std::string& Name) const { return (FPath / Name).string(); }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// A file that cannot be opened gives an empty result, the same as an empty file.
inline Bytes ReadFile(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(In), {});
}

inline void WriteFile(const std::string& Path, const Bytes& Data)
{
    std::ofstream Out(Path, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

// Reads little-endian: the bytes 78 56 34 12 give 0x12345678. The caller must make sure that At +
// 3 is inside B. The cast on the top byte keeps its shift out of the sign bit of int.
inline std::uint32_t Get32(const Bytes& B, std::size_t At)
{
    return B[At] | B[At + 1] << 8 | B[At + 2] << 16 | std::uint32_t(B[At + 3]) << 24;
}
// Inverse of Get32, with the same precondition on At; it overwrites four bytes and never grows B.
inline void Put32(Bytes& B, std::size_t At, std::uint32_t V)
{
    for (int I = 0; I < 4; ++I) B[At + I] = static_cast<std::uint8_t>(V >> (8 * I));
}

// Bytes that tell their position apart from any other position's.
inline Bytes Pattern(std::size_t Size, unsigned Seed)
{
    Bytes Data(Size);
    // The arithmetic wraps at 32 bits, so the same Size and Seed give the same bytes on each run.
    std::uint32_t X = Seed * 2654435761u + 1;
    for (auto& B : Data) {
        X = X * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very few
        // steps.
        B = static_cast<std::uint8_t>(X >> 16);
    }
    return Data;
}

// Data stays empty for a storage, so comparing two storages comes down to their Type.
struct TElement {
    std::uint32_t Type = 0;
    Bytes Data;
    bool operator==(const TElement&) const = default;
};
// Path (names joined by '/') -> element.
using TView = std::map<std::u16string, TElement>;

// Walks depth first and files each element under its full path: a stream B in a top-level storage
// A appears as "A" and "A/B". An empty Prefix marks the root, which gets no entry itself.
inline void Collect(TCfStorage Storage, const std::u16string& Prefix, TView& View)
{
    for (const TCfElementInfo& Info : Storage.Elements()) {
        std::u16string Path = Prefix.empty() ? Info.Name : Prefix + u"/" + Info.Name;
        TElement& E = View[Path];
        E.Type = Info.Type;
        if (Info.Type == cfStorage) {
            Collect(Storage.OpenStorage(Info.Name), Path, View);
        } else if (Info.Type == cfStream) {
            auto Stream = Storage.OpenStream(Info.Name);
            E.Data.resize(Info.Size);
            // The buffer was sized from the directory entry, so a stream shorter than its entry
            // claims is reported here as a test failure.
            EXPECT_EQ(Stream->Read(E.Data.data(), E.Data.size()), E.Data.size());
        }
    }
}

inline TView OurView(TCompoundFile& File)
{
    TView View;
    Collect(File.Root(), u"", View);
    return View;
}

// What olefile reads from the file at Path.
inline TView OlefileView(const std::string& Path)
{
    std::string Script = std::string(WENDOLAX_TEST_DATA) + "/../ole/olefile_dump.py";
    // A dump of its own: test programs running at the same time read the same fixtures.
    static int Dumps = 0;
    // The process id separates programs running at once, the counter separates calls within one.
    std::string Dump = (std::filesystem::temp_directory_path() /
                        ("olefile_" + std::to_string(::getpid()) + "_" + std::to_string(++Dumps) + ".dump"))
                           .string();
    std::string Command = "/usr/bin/python3 '" + Script + "' '" + Path + "' '" + Dump + "'";
    TView View;
    if (std::system(Command.c_str()) != 0) {
        ADD_FAILURE() << "olefile could not read " << Path;
        return View;
    }
    Bytes D = ReadFile(Dump);
    // The bytes are already in D, so the dump can go before parsing, which may throw.
    std::filesystem::remove(Dump);
    std::size_t P = 0;
    // Moves the shared position P and returns a pointer into D, which stays valid because D is not
    // changed again. A dump that is cut short throws before any byte beyond its end is read.
    auto Take = [&](std::size_t N) {
        if (P + N > D.size()) throw std::runtime_error("short olefile dump");
        const std::uint8_t* Q = D.data() + P;
        P += N;
        return Q;
    };
    // Little-endian, like Get32 but for 1 to 8 bytes: 02 01 gives 258.
    auto Number = [&](std::size_t N) {
        const std::uint8_t* Q = Take(N);
        std::uint64_t V = 0;
        for (std::size_t I = 0; I < N; ++I) V |= std::uint64_t{Q[I]} << (8 * I);
        return V;
    };
    // One record per turn: a type byte, a 4-byte name length counted in bytes, the name in UTF-16,
    // and for streams alone an 8-byte size with the data. The fields must be taken in this order,
    // since each read moves P.
    while (P < D.size()) {
        TElement E;
        E.Type = static_cast<std::uint32_t>(Number(1));
        std::size_t NameBytes = Number(4);
        const std::uint8_t* Q = Take(NameBytes);
        std::u16string Name;
        for (std::size_t I = 0; I + 1 < NameBytes; I += 2) Name += static_cast<char16_t>(Q[I] | Q[I + 1] << 8);
        if (E.Type == cfStream) {
            std::size_t Size = Number(8);
            const std::uint8_t* S = Take(Size);
            E.Data.assign(S, S + Size);
        }
        View[Name] = std::move(E);
    }
    return View;
}

// Makes names printable for failure messages: units outside 0x20 to 0x7F become '?', so a name
// starting with the control character 5 shows as "?" and its remaining letters.
inline std::string Show(const std::u16string& S)
{
    std::string Out;
    for (char16_t C : S) Out += C < 0x80 && C >= 0x20 ? static_cast<char>(C) : '?';
    return Out;
}

// Equal views, with the first difference named.
inline void ExpectSameView(const TView& Expected, const TView& Actual, const std::string& What)
{
    // The loop visits only Expected, so elements found in Actual alone show up through this count.
    EXPECT_EQ(Expected.size(), Actual.size()) << What;
    for (const auto& [Path, E] : Expected) {
        auto It = Actual.find(Path);
        if (It == Actual.end()) {
            ADD_FAILURE() << What << ": missing " << Show(Path);
            continue;
        }
        EXPECT_EQ(E.Type, It->second.Type) << What << ": " << Show(Path);
        // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not every byte
        // of both streams.
        EXPECT_TRUE(E.Data == It->second.Data) << What << ": bytes of " << Show(Path) << " differ (sizes "
                                               << E.Data.size() << " and " << It->second.Data.size() << ")";
    }
}

}  // namespace oletest
