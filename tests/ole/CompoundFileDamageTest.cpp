#include "OleTestUtil.h"

#include <functional>
#include <random>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>

namespace compound_file_damage_test {

using namespace oletest;

namespace {

// Root: "Big" (5000 bytes, sectors), "Sub" holding "Inner" (mini), "Small"
// (mini). Our writer numbers entries in name order: 1 Big, 2 Sub, 3 Small, 4 Inner.
Bytes SampleFile()
{
    auto File = TCompoundFile::Create();
    File->Root().CreateStream(u"Big")->Write(Pattern(5000, 1).data(), 5000);
    File->Root().CreateStream(u"Small")->Write(Pattern(100, 2).data(), 100);
    File->Root().CreateStorage(u"Sub").CreateStream(u"Inner")->Write(Pattern(30, 3).data(), 30);
    return File->SaveToBytes();
}

std::size_t EntryAt(const Bytes& B, std::uint32_t Index) { return (Get32(B, 0x30) + 1) * 512 + Index * 128; }
std::size_t FatAt(const Bytes& B, std::uint32_t Sector) { return (Get32(B, 0x4C) + 1) * 512 + Sector * 4; }
std::uint32_t StartOf(const Bytes& B, std::uint32_t Entry) { return Get32(B, EntryAt(B, Entry) + 116); }

// What opening and reading everything gives (what a caller of the layer does
// with a file): the elements, or the error.
struct TOutcome {
    TView View;
    HRESULT Code = 0;
    std::string Message;
    bool operator==(const TOutcome&) const = default;
};

// The same bytes read from memory and from a file on disk must give the same.
class TBothWays {
public:
    TOutcome Read(const Bytes& Data, bool FromDisk) const
    {
        TOutcome Result;
        try {
            if (FromDisk) {
                WriteFile(FDir.File("file.cfb"), Data);
                Result.View = OurView(*TCompoundFile::OpenFile(FDir.File("file.cfb")));
            } else {
                Result.View = OurView(*TCompoundFile::OpenBytes(Data));
            }
        } catch (const ECompoundFileError& E) {
            Result.Code = E.ErrorCode();
            Result.Message = E.Message();
        }
        return Result;
    }

    // Reads both ways, expects the same, and gives the outcome.
    TOutcome Same(const Bytes& Data, const char* What) const
    {
        TOutcome Memory = Read(Data, false);
        TOutcome Disk = Read(Data, true);
        EXPECT_EQ(Disk.Code, Memory.Code) << What << ": " << Disk.Message << " / " << Memory.Message;
        EXPECT_EQ(Disk.Message, Memory.Message) << What;
        EXPECT_TRUE(Disk.View == Memory.View) << What;
        return Memory;
    }

private:
    // Thousands of rewrites of one file: in memory where the system has a memory file system, since
    // a disk that discards freed blocks on every truncation makes this wait on the device.
    TempDir FDir{std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                            : std::filesystem::temp_directory_path()};
};

}  // namespace

TEST(CompoundFileDamage, EachFaultIsNamedNeverFollowed)
{
    const Bytes Good = SampleFile();
    const TBothWays Both;
    ASSERT_EQ(Both.Same(Good, "good").Code, 0);
    struct Case {
        const char* What;
        std::function<void(Bytes&)> Damage;
        HRESULT Code;
        const char* MessagePart;
    };
    const Case Cases[] = {
        {"too small", [](Bytes& B) { B.resize(100); }, STG_E_INVALIDHEADER, "too small"},
        {"signature", [](Bytes& B) { B[3] ^= 1; }, STG_E_INVALIDHEADER, "signature"},
        {"version 5", [](Bytes& B) { B[0x1A] = 5; }, STG_E_INVALIDHEADER, "version"},
        {"byte order", [](Bytes& B) { B[0x1C] = 0xFF; }, STG_E_INVALIDHEADER, "byte order"},
        {"shift of version 4 in version 3", [](Bytes& B) { B[0x1E] = 12; }, STG_E_INVALIDHEADER, "sector shift"},
        {"version 4 cut short", [](Bytes& B) { B[0x1A] = 4; B[0x1E] = 12; B.resize(4100); }, STG_E_INVALIDHEADER, "too small"},
        {"cutoff", [](Bytes& B) { Put32(B, 0x38, 512); }, STG_E_INVALIDHEADER, "cutoff"},
        {"FAT count beyond the file", [](Bytes& B) { Put32(B, 0x2C, 0x7FFFFFFF); }, STG_E_DOCFILECORRUPT, "FAT sectors"},
        {"FAT sector past the end", [](Bytes& B) { Put32(B, 0x4C, 9999); }, STG_E_DOCFILECORRUPT, "past the end"},
        {"FAT list naming a free sector", [](Bytes& B) { Put32(B, 0x2C, 2); }, STG_E_DOCFILECORRUPT, "free sector where"},
        {"directory past the end", [](Bytes& B) { Put32(B, 0x30, 5000); }, STG_E_DOCFILECORRUPT, "directory"},
        {"loop in a chain",
         [](Bytes& B) { std::uint32_t S = StartOf(B, 1); Put32(B, FatAt(B, S + 3), S); }, STG_E_DOCFILECORRUPT, "already in use"},
        {"chain into the FAT", [](Bytes& B) { Put32(B, EntryAt(B, 1) + 116, Get32(B, 0x4C)); }, STG_E_DOCFILECORRUPT, "already in use"},
        {"chain leaves the file",
         [](Bytes& B) { Put32(B, FatAt(B, StartOf(B, 1)), 100000); }, STG_E_DOCFILECORRUPT, "outside"},
        {"free sector inside a chain",
         [](Bytes& B) { Put32(B, FatAt(B, StartOf(B, 1) + 1), 0xFFFFFFFF); }, STG_E_DOCFILECORRUPT, "free sector"},
        {"size beyond the chain", [](Bytes& B) { Put32(B, EntryAt(B, 1) + 120, 100000); }, STG_E_DOCFILECORRUPT, "claims"},
        {"size of 4 GB", [](Bytes& B) { Put32(B, EntryAt(B, 1) + 120, 0xFFFFFFF0); }, STG_E_DOCFILECORRUPT, "claims"},
        {"mini size beyond the mini chain", [](Bytes& B) { Put32(B, EntryAt(B, 3) + 120, 3000); }, STG_E_DOCFILECORRUPT, "claims"},
        {"mini streams sharing sectors",
         [](Bytes& B) { Put32(B, EntryAt(B, 4) + 116, StartOf(B, 3)); }, STG_E_DOCFILECORRUPT, "already in use"},
        {"mini stream beyond its chain", [](Bytes& B) { Put32(B, EntryAt(B, 0) + 120, 1000000); }, STG_E_DOCFILECORRUPT, "mini stream"},
        {"tree loop on itself", [](Bytes& B) { Put32(B, EntryAt(B, 1) + 68, 1); }, STG_E_DOCFILECORRUPT, "reached twice"},
        {"storage holding its parent", [](Bytes& B) { Put32(B, EntryAt(B, 2) + 76, 2); }, STG_E_DOCFILECORRUPT, "reached twice"},
        {"link to the root", [](Bytes& B) { Put32(B, EntryAt(B, 4) + 72, 0); }, STG_E_DOCFILECORRUPT, "reached twice"},
        {"link out of range", [](Bytes& B) { Put32(B, EntryAt(B, 0) + 76, 5000); }, STG_E_DOCFILECORRUPT, "points to entry"},
        {"name length", [](Bytes& B) { B[EntryAt(B, 3) + 64] = 66; }, STG_E_DOCFILECORRUPT, "name length"},
        {"unused entry in the tree", [](Bytes& B) { B[EntryAt(B, 3) + 66] = 0; }, STG_E_DOCFILECORRUPT, "type"},
        {"first entry not the root", [](Bytes& B) { B[EntryAt(B, 0) + 66] = 1; }, STG_E_DOCFILECORRUPT, "root"},
    };
    for (const Case& C : Cases) {
        Bytes Bad = Good;
        C.Damage(Bad);
        const TOutcome Got = Both.Same(Bad, C.What);
        EXPECT_EQ(Got.Code, C.Code) << C.What << ": " << Got.Message;
        EXPECT_NE(Got.Message.find(C.MessagePart), std::string::npos) << C.What << ": " << Got.Message;
    }
}

TEST(CompoundFileDamage, DifatLoopIsCaught)
{
    // 9 MB need more FAT sectors than the header lists: a DIFAT sector follows.
    auto File = TCompoundFile::Create();
    File->Root().CreateStream(u"Big")->Write(Pattern(9 << 20, 5).data(), 9 << 20);
    Bytes Data = File->SaveToBytes();
    ASSERT_NE(Get32(Data, 0x44), 0xFFFFFFFEu);
    std::uint32_t Difat = Get32(Data, 0x44);
    Put32(Data, 0x2C, Get32(Data, 0x2C) + 127);            // more FAT sectors than listed
    Put32(Data, (Difat + 1) * 512 + 127 * 4, Difat);     // the DIFAT points back at itself
    const TOutcome Got = TBothWays().Same(Data, "DIFAT loop");
    EXPECT_EQ(Got.Code, STG_E_DOCFILECORRUPT) << Got.Message;
}

TEST(CompoundFileDamage, LastSectorCutShortStillReads)
{
    // Some writers do not pad the last sector: the bytes that exist still count.
    Bytes Data = ReadFile(std::string(WENDOLAX_TEST_DATA) + "/ole/xlwt_small.xls");
    auto Whole = TCompoundFile::OpenBytes(Data);
    TView Expected = OurView(*Whole);
    Bytes Cut = Data;
    while (!Cut.empty() && Cut.back() == 0) Cut.pop_back();
    ASSERT_LT(Cut.size(), Data.size());
    const TOutcome Got = TBothWays().Same(Cut, "cut short");
    EXPECT_EQ(Got.Code, 0) << Got.Message;
    ExpectSameView(Expected, Got.View, "cut short");
}

TEST(CompoundFileDamage, RandomMutationsOnlyEverGiveACleanError)
{
    std::vector<Bytes> Seeds = {SampleFile()};
    for (const char* Name : {"xlwt_small.xls", "xlwt_rows.xls", "lo_calc.xls", "v4_unbalanced.cfb"})
        Seeds.push_back(ReadFile(std::string(WENDOLAX_TEST_DATA) + "/ole/" + Name));
    std::mt19937 Random(20261212);
    const std::uint32_t Interesting[] = {0, 1, 2, 0x7F, 0x1000, 0xFFF, 0x7FFFFFFF, 0xFFFFFFFA,
                                         0xFFFFFFFC, 0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFF};
    int Rejected = 0, Accepted = 0;
    const TBothWays Both;
    // Each round frees megabytes of copies; letting the heap shrink and grow again every round costs
    // more on a busy machine (a processor-wide flush each time) than all the reading.
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    for (int Round = 0; Round < 3000; ++Round) {
        Bytes Data = Seeds[Round % Seeds.size()];
        auto Pick = [&](std::size_t Limit) { return std::uniform_int_distribution<std::size_t>(0, Limit - 1)(Random); };
        // Half the damage goes to the header and the first sectors, where the structure is.
        auto Where = [&] { return Pick(2) ? Pick(std::min<std::size_t>(Data.size(), 8192)) : Pick(Data.size()); };
        int Kind = static_cast<int>(Pick(4));
        if (Kind == 0) {
            for (std::size_t N = 1 + Pick(8); N > 0; --N) Data[Where()] = static_cast<std::uint8_t>(Random());
        } else if (Kind == 1) {
            for (std::size_t N = 1 + Pick(3); N > 0; --N) {
                std::size_t At = Where() & ~std::size_t{3};
                if (At + 4 <= Data.size()) Put32(Data, At, Interesting[Pick(std::size(Interesting))]);
            }
        } else if (Kind == 2) {
            Data.resize(Pick(Data.size()));
        } else {
            Data[Where()] ^= static_cast<std::uint8_t>(1u << Pick(8));
        }
        try {
            auto File = TCompoundFile::OpenBytes(Data);
            TView Read = OurView(*File);
            ++Accepted;
            // What was accepted saves again into a file that reads the same.
            ExpectSameView(Read, OurView(*TCompoundFile::OpenBytes(File->SaveToBytes())), "saved again");
        } catch (const ECompoundFileError&) {
            ++Rejected;
        }
        // From disk, every damage gives the same elements or the same error.
        Both.Same(Data, "random damage");
    }
    // Both outcomes happen: the damage reaches the checks and harmless bytes stay harmless.
    EXPECT_GT(Rejected, 300);
    EXPECT_GT(Accepted, 300);
}

TEST(CompoundFileDamage, FileChangedAfterOpeningGivesAReadFaultNeverOtherBytes)
{
    // "Big" spans several read-aheads, so reading it on after the change reaches the disk.
    const Bytes Content = Pattern(600000, 7);
    auto Made = TCompoundFile::Create();
    Made->Root().CreateStream(u"Big")->Write(Content.data(), Content.size());
    Made->Root().CreateStream(u"Small")->Write(Pattern(100, 8).data(), 100);
    const Bytes Data = Made->SaveToBytes();
    Bytes Other = Data;
    for (std::size_t I = 4096; I < Other.size(); ++I) Other[I] ^= 0x5A;
    TempDir Dir;
    const std::string Path = Dir.File("changed.cfb");

    struct Case {
        const char* What;
        std::function<void()> Change;
        bool Fault;  // else every byte read is the file's as opened
    };
    const Case Cases[] = {
        {"cut short", [&] { ASSERT_EQ(::truncate(Path.c_str(), 100000), 0); }, true},
        {"emptied", [&] { ASSERT_EQ(::truncate(Path.c_str(), 0), 0); }, true},
        {"grown", [&] { Bytes Longer = Data; Longer.resize(Data.size() + 512); WriteFile(Path, Longer); }, true},
        {"written over in place, later",
         [&] {
             struct stat Before;
             ASSERT_EQ(::stat(Path.c_str(), &Before), 0);
             WriteFile(Path, Other);
             // Same size; a write a second later than the last shows in the time.
             const timespec Times[2] = {{0, UTIME_OMIT}, {Before.st_mtim.tv_sec + 1, Before.st_mtim.tv_nsec}};
             ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
         },
         true},
        {"replaced by another file", [&] { WriteFile(Path + ".new", Other); std::filesystem::rename(Path + ".new", Path); }, false},
        {"removed", [&] { std::filesystem::remove(Path); }, false},
    };
    for (const Case& C : Cases) {
        WriteFile(Path, Data);
        auto File = TCompoundFile::OpenFile(Path);
        auto Big = File->Root().OpenStream(u"Big");
        Bytes Read(Content.size());
        ASSERT_EQ(Big->Read(Read.data(), 1000), 1000u) << C.What;
        C.Change();
        try {
            for (std::size_t At = 1000; At < Read.size(); At += 1000) Big->Read(Read.data() + At, 1000);
            EXPECT_FALSE(C.Fault) << C.What << ": read on without an error";
            EXPECT_TRUE(Read == Content) << C.What;
        } catch (const ECompoundFileError& E) {
            EXPECT_TRUE(C.Fault) << C.What << ": " << E.Message();
            EXPECT_EQ(E.ErrorCode(), STG_E_READFAULT) << C.What;
            EXPECT_NE(E.Message().find(Path), std::string::npos) << C.What << ": " << E.Message();
        }
        // The mini stream was read with the structure: it reads as it was.
        Bytes Small(100);
        EXPECT_EQ(File->Root().OpenStream(u"Small")->Read(Small.data(), 100), 100u) << C.What;
        EXPECT_TRUE(Small == Pattern(100, 8)) << C.What;
    }
}

}  // namespace compound_file_damage_test
