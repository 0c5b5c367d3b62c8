/*
 * Tests the compound file layer from both sides: files it writes are read back by olefile and by
 * its own reader, and files of other programs are read by both and compared. Contents travel as a
 * view, a map from slash-separated path to type and bytes, so one comparison serves memory, disk
 * and the outside reader. Further tests look at the raw directory tree, at name order, at seeking
 * and small reads, at error codes and at replacing a file on disk. Several of them compute byte
 * offsets by hand and rely on how the writer lays out its sectors.
 */
#include "OleTestUtil.h"

#include <csignal>
#include <functional>
#include <random>
#include <sys/resource.h>

namespace compound_file_test {

using namespace oletest;

namespace {

// One element to create. Path runs from the root with slashes between the levels, and the storages
// on the way must come earlier in the list, since Build opens them and does not create them.
struct TSpecItem {
    std::u16string Path;
    std::uint32_t Type;
    std::size_t Size;  // streams only
};

// Creates the elements (parents before children) and returns what they hold.
TView Build(TCompoundFile& File, const std::vector<TSpecItem>& Spec)
{
    TView View;
    // Moves on for each stream, so that streams are filled from different seeds and contents that
    // change places are noticed.
    unsigned Seed = 1;
    for (const TSpecItem& Item : Spec) {
        TCfStorage Parent = File.Root();
        std::u16string Path = Item.Path;
        std::size_t Slash;
        std::size_t From = 0;
        // Opens the storages in front of the last slash: for A/B/Workbook it opens A, then B, and
        // leaves From at 4, where the element's own name starts. A path without a slash stays at
        // the root.
        while ((Slash = Path.find(u'/', From)) != std::u16string::npos) {
            Parent = Parent.OpenStorage(Path.substr(From, Slash - From));
            From = Slash + 1;
        }
        std::u16string Name = Path.substr(From);
        TElement& E = View[Path];
        E.Type = Item.Type;
        if (Item.Type == cfStorage) {
            Parent.CreateStorage(Name);
        } else {
            E.Data = Pattern(Item.Size, Seed++);
            auto Stream = Parent.CreateStream(Name);
            // In uneven pieces, as a record writer does.
            std::size_t Done = 0, Piece = 1;
            // Pieces grow as 1, 4, 13, 40, 121 and so on, the last one cut to what is left: a
            // stream of 100 bytes is written as 1, 4, 13, 40 and 42. Small and large writes thus
            // meet sector edges at odd places.
            while (Done < E.Data.size()) {
                std::size_t N = std::min(Piece, E.Data.size() - Done);
                EXPECT_EQ(Stream->Write(E.Data.data() + Done, N), N);
                Done += N;
                Piece = Piece * 3 + 1;
            }
        }
    }
    return View;
}

struct TRoundTripCase {
    const char* What;
    std::vector<TSpecItem> Spec;
    // The number the header must give at offset 0x48. It stays 0 as long as the 109 FAT sectors
    // listed in the header itself are enough.
    std::uint32_t DifatSectors = 0;  // beyond the header's list
};

std::vector<TRoundTripCase> RoundTripCases()
{
    std::vector<TRoundTripCase> Cases;
    Cases.push_back({"no elements", {}});
    Cases.push_back({"one small stream", {{u"Workbook", cfStream, 100}}});
    // Streams below 4096 bytes go into the mini stream in pieces of 64, the others into sectors of
    // 512. The sizes sit on and next to those edges, where rounding errors would show.
    Cases.push_back({"sizes around the mini sector and the cutoff",
                     {{u"s0", cfStream, 0}, {u"s1", cfStream, 1}, {u"s63", cfStream, 63}, {u"s64", cfStream, 64},
                      {u"s65", cfStream, 65}, {u"s4095", cfStream, 4095}, {u"s4096", cfStream, 4096},
                      {u"s4097", cfStream, 4097}, {u"s512", cfStream, 512}, {u"s5000", cfStream, 5000}}});
    Cases.push_back({"nested and empty storages",
                     {{u"A", cfStorage, 0}, {u"A/B", cfStorage, 0}, {u"A/B/C", cfStorage, 0},
                      {u"A/B/C/deep", cfStream, 300}, {u"A/mid", cfStream, 9000}, {u"A/B/Workbook", cfStream, 10},
                      {u"Empty", cfStorage, 0}, {u"top", cfStream, 20}}});
    Cases.push_back({"names of every kind",
                     {{u"\x05SummaryInformation", cfStream, 200}, {u"\x01CompObj", cfStream, 70},
                      {u"風量計算", cfStream, 30}, {u"Ünïcode ñame", cfStream, 40},
                      {u"abcdefghijklmnopqrstuvwxyz01234", cfStream, 5}, {u"_VBA_PROJECT_CUR", cfStorage, 0},
                      {u"_VBA_PROJECT_CUR/VBA", cfStorage, 0}, {u"_VBA_PROJECT_CUR/VBA/dir", cfStream, 600}}});
    Cases.push_back({"multi-megabyte stream",
                     {{u"Workbook", cfStream, 3 * 1024 * 1024 + 17}, {u"\x05SummaryInformation", cfStream, 200}}});
    // The stream needs 18433 sectors of 512 bytes, and a FAT sector maps 128 of them, so at least
    // 145 FAT sectors are needed. That is over 109 and within 109 + 127 = 236, hence one DIFAT
    // sector.
    Cases.push_back({"FAT beyond the header's 109 sectors", {{u"Big", cfStream, 9 * 1024 * 1024 + 3}}, 1});
    // 109 + 127 FAT sectors hold 15.4 MB: beyond that the DIFAT is a chain.
    Cases.push_back({"two DIFAT sectors", {{u"Big", cfStream, 17 * 1024 * 1024 + 5}, {u"small", cfStream, 10}}, 2});
    TRoundTripCase Many{"many streams", {}};
    for (int I = 0; I < 1500; ++I) {
        char16_t Name[8] = u"S";
        // Writes four decimal digits from the last to the first: 1234 sets Name[4] to 4, then
        // Name[3] to 3, giving S1234. The zeros in the rest of the array end the string.
        for (int K = 0, V = I; K < 4; ++K, V /= 10) Name[4 - K] = static_cast<char16_t>(u'0' + V % 10);
        // Each fiftieth stream has 5000 bytes and lives in sectors; the others stay at 3999 or
        // less and share the mini stream, so both kinds are mixed in one directory.
        Many.Spec.push_back({Name, cfStream, I % 50 == 0 ? std::size_t(5000) : std::size_t(I * 7 % 4000)});
    }
    Many.Spec.push_back({u"Folder", cfStorage, 0});
    // The letter and its repeat count together make each name unique: 27 gives xbb, 299 gives x
    // and twelve times n. Folder has to be in the list before them.
    for (int I = 0; I < 300; ++I) Many.Spec.push_back({u"Folder/x" + std::u16string(I / 26 + 1, char16_t(u'a' + I % 26)), cfStream, std::size_t(I)});
    Cases.push_back(std::move(Many));
    return Cases;
}

}  // namespace

TEST(CompoundFileWrite, FilesWeWriteReadBackByOlefileAndByUs)
{
    TempDir Dir;
    for (const TRoundTripCase& Case : RoundTripCases()) {
        SCOPED_TRACE(Case.What);
        auto File = TCompoundFile::Create();
        TView Expected = Build(*File, Case.Spec);
        std::string Path = Dir.File("case.cfb");
        // The path is the same for each case, so overwriting must be allowed from the second one
        // on.
        File->SaveToFile(Path, true);
        const Bytes Header = ReadFile(Path);
        EXPECT_EQ(Header[0x48] | Header[0x49] << 8, static_cast<int>(Case.DifatSectors));
        // olefile comes first as the independent judge: a mistake made alike by our writer and our
        // reader would cancel out in the comparison further down.
        ExpectSameView(Expected, OlefileView(Path), std::string("olefile, ") + Case.What);
        auto Back = TCompoundFile::OpenFile(Path);
        EXPECT_EQ(Back->MajorVersion(), 3);
        TView Ours = OurView(*Back);
        ExpectSameView(Expected, Ours, std::string("our reader, ") + Case.What);
        // A file read saves again unchanged in content.
        auto Again = TCompoundFile::OpenBytes(Back->SaveToBytes());
        ExpectSameView(Expected, OurView(*Again), std::string("saved again, ") + Case.What);
    }
}

namespace {

// Checks one storage's tree in a version 3 file we wrote: search order by the
// format's comparison, a black top, no red entry under a red one, and the same
// number of black entries on every path. Returns the black height.
int CheckTree(const Bytes& File, std::uint32_t Index, const std::u16string* Low, const std::u16string* High,
              bool ParentRed, int& Count)
{
    // 0xFFFFFFFF marks a missing child. It adds no black entry, so a leaf gets height 0 from both
    // sides.
    if (Index == 0xFFFFFFFF) return 0;
    std::uint32_t FirstDir = File[0x30] | File[0x31] << 8 | File[0x32] << 16 | File[0x33] << 24;
    // The header fills the first 512 bytes, so sector N starts at (N + 1) * 512. With the
    // directory at sector 10, entry 5 is at 11 * 512 + 640 = 6272.
    const std::uint8_t* E = File.data() + (FirstDir + 1) * 512 + Index * 128;  // our directory is contiguous
    auto U32 = [](const std::uint8_t* P) { return std::uint32_t(P[0] | P[1] << 8 | P[2] << 16 | P[3] << 24); };
    std::u16string Name;
    // Byte 64 holds the name's length in bytes with the ending zero included: a name of two
    // characters has 6, and the loop takes K = 0 and 2 and leaves the terminator out.
    for (int K = 0; K + 2 < E[64]; K += 2) Name += char16_t(E[K] | E[K + 1] << 8);
    // Low and High are the nearest ancestors' names, not just the parent's, so an entry deep in
    // the wrong half is caught too. The comparison is strict, which also rules out equal names.
    // The pointers refer to locals of the calls still running above.
    if (Low) { EXPECT_LT(CfCompareNames(*Low, Name), 0); }
    if (High) { EXPECT_LT(CfCompareNames(Name, *High), 0); }
    // The colour byte is 0 for red and 1 for black.
    bool Red = E[67] == 0;
    EXPECT_FALSE(Red && ParentRed) << "red under red";
    ++Count;
    int L = CheckTree(File, U32(E + 68), Low, &Name, Red, Count);
    int R = CheckTree(File, U32(E + 72), &Name, High, Red, Count);
    EXPECT_EQ(L, R) << "black heights differ under " << Show(Name);
    // A red entry passes its children's height on unchanged, a black one adds 1. After a mismatch
    // the left height is used, so the check goes on and can report more.
    return L + (Red ? 0 : 1);
}

}  // namespace

TEST(CompoundFileWrite, DirectoryIsAValidRedBlackTreeForEveryCount)
{
    // Every count is tried because the shape and colouring of the tree change with it; a rule
    // broken only at certain sizes would slip through a few samples.
    for (int N = 1; N <= 140; ++N) {
        SCOPED_TRACE(N);
        auto File = TCompoundFile::Create();
        // Names of differing lengths and cases, created out of order.
        for (int I = N - 1; I >= 0; --I) {
            // The length and the letter tell 130 names apart and the digit separates the rest: 7
            // gives bbb0 and 137 gives bbb1. Letter case must not be what makes a name unique,
            // since the format's comparison ignores it.
            std::u16string Name(1 + I % 5, char16_t(I % 2 ? u'a' + I / 5 % 26 : u'A' + I / 5 % 26));
            Name += char16_t(u'0' + I / 130);
            File->Root().CreateStream(Name);
        }
        Bytes Data = File->SaveToBytes();
        // The low byte of the directory's start sector is enough here: the streams are empty, so
        // the file stays far below 256 sectors.
        const std::uint8_t* Root = Data.data() + (Data[0x30] + 1) * 512;
        // The root entry is not part of the tree itself; its child link at offset 76 leads to the
        // top entry.
        std::uint32_t Top = Root[76] | Root[77] << 8 | Root[78] << 16 | Root[79] << 24;
        const std::uint8_t* TopEntry = Data.data() + (Data[0x30] + 1) * 512 + Top * 128;
        EXPECT_EQ(TopEntry[67], 1) << "the top of the tree is black";
        int Count = 0;
        CheckTree(Data, Top, nullptr, nullptr, false, Count);
        // A valid tree could still have lost entries, so the number reached must be the number
        // created.
        EXPECT_EQ(Count, N);
    }
}

TEST(CompoundFileRead, FilesOfOtherProgramsMatchOlefileByteForByte)
{
    struct Case {
        const char* File;
        int Version;
        std::size_t MinElements;
    };
    const Case Cases[] = {
        {"xlwt_small.xls", 3, 1},       // Workbook of exactly 4096 bytes: the cutoff
        {"xlwt_rows.xls", 3, 1},        // a large stream over many sectors
        {"lo_calc.xls", 3, 5},          // mini streams, property sets, \001 names
        {"v4_unbalanced.cfb", 4, 4},    // 4096-byte sectors, a tree that is a chain
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.File);
        std::string Path = std::string(WENDOLAX_TEST_DATA) + "/ole/" + C.File;
        auto File = TCompoundFile::OpenFile(Path);
        EXPECT_EQ(File->MajorVersion(), C.Version);
        TView Ours = OurView(*File);
        // Guards against two empty views, which would compare as equal.
        EXPECT_GE(Ours.size(), C.MinElements);
        ExpectSameView(OlefileView(Path), Ours, C.File);
    }
}

TEST(CompoundFileRead, ElementsComeWithTypeAndSize)
{
    auto File = TCompoundFile::OpenFile(std::string(WENDOLAX_TEST_DATA) + "/ole/v4_unbalanced.cfb");
    std::vector<TCfElementInfo> Elements = File->Root().Elements();
    // Elements() gives the direct children only: the same file has at least four elements when the
    // nested ones are counted.
    ASSERT_EQ(Elements.size(), 3u);
    // Tree order is the format's name order: length first.
    EXPECT_EQ(Elements[0].Name, u"Big");
    EXPECT_EQ(Elements[0].Type, cfStream);
    EXPECT_EQ(Elements[0].Size, 5000u);
    EXPECT_EQ(Elements[1].Name, u"Sub");
    EXPECT_EQ(Elements[1].Type, cfStorage);
    EXPECT_EQ(Elements[2].Name, u"Alpha");
    EXPECT_EQ(Elements[2].Size, 100u);
}

TEST(CompoundFileNames, CompareCaseInsensitivelyInTheFormatsOrder)
{
    struct Case {
        std::u16string A, B;
        int Sign;
    };
    const Case Cases[] = {
        {u"Workbook", u"WORKBOOK", 0},
        {u"ä", u"Ä", 0},
        {u"ｗｂ", u"ＷＢ", 0},
        {u"Zz", u"aaa", -1},        // shorter first, whatever the letters
        {u"abc", u"ABD", -1},
        {u"_", u"a", 1},            // '_' (0x5F) sorts after 'A' (0x41) once upper-cased
        {u"風", u"風", 0},
    };
    for (const Case& C : Cases) {
        int R = CfCompareNames(C.A, C.B);
        // Only the sign of the comparison is promised, so the result is reduced to -1, 0 or 1
        // first.
        EXPECT_EQ((R > 0) - (R < 0), C.Sign) << Show(C.A) << " vs " << Show(C.B);
    }

    auto File = TCompoundFile::Create();
    File->Root().CreateStream(u"Workbook");
    EXPECT_TRUE(File->Root().Exists(u"WORKBOOK"));
    EXPECT_NO_THROW(File->Root().OpenStream(u"workbook"));
    try {
        // Streams and storages share one set of names within their parent, so a storage cannot
        // take a stream's name, not even in other letter case.
        File->Root().CreateStorage(u"WorkBook");
        ADD_FAILURE() << "a second element of the same name was created";
    } catch (const ECompoundFileError& E) {
        EXPECT_EQ(E.ErrorCode(), STG_E_FILEALREADYEXISTS);
    }
}

TEST(CompoundFileStreams, ReadWriteAndSeekLikeAFile)
{
    auto File = TCompoundFile::Create();
    auto S = File->Root().CreateStream(u"data");
    EXPECT_EQ(S->Write("abcdef", 6), 6u);
    // Seeking past the end is allowed and changes nothing by itself; the write at offset 10 then
    // makes the size 11 and leaves bytes 6 to 9 as the gap.
    EXPECT_EQ(S->Seek(10, TCfStream::soBeginning), 10u);
    EXPECT_EQ(S->Write("X", 1), 1u);  // the gap reads as zeros
    EXPECT_EQ(S->Size(), 11u);
    EXPECT_EQ(S->Seek(-3, TCfStream::soEnd), 8u);
    char Buf[8] = {};
    EXPECT_EQ(S->Read(Buf, 8), 3u);
    // Position 8 leaves the bytes 8, 9 and 10: two zeros of the gap and the X. The length is given
    // to the string because the text starts with zeros.
    EXPECT_EQ(std::string(Buf, 3), std::string("\0\0X", 3));
    EXPECT_EQ(S->Read(Buf, 8), 0u);
    EXPECT_EQ(S->Seek(2, TCfStream::soBeginning), 2u);
    EXPECT_EQ(S->Seek(1, TCfStream::soCurrent), 3u);
    // A read of no bytes must not move the position, or the next one would not start at the d in
    // offset 3.
    EXPECT_EQ(S->Read(Buf, 0), 0u);
    EXPECT_EQ(S->Read(Buf, 2), 2u);
    EXPECT_EQ(std::string(Buf, 2), "de");
    EXPECT_THROW(S->Seek(-1, TCfStream::soBeginning), ECompoundFileError);
    EXPECT_THROW(S->Seek(0, 7), ECompoundFileError);
    S->SetSize(4);
    EXPECT_EQ(S->Size(), 4u);

    // Reading a file: reads across sector boundaries from any position.
    auto Read = TCompoundFile::OpenFile(std::string(WENDOLAX_TEST_DATA) + "/ole/xlwt_rows.xls");
    auto W = Read->Root().OpenStream(u"Workbook");
    Bytes All(W->Size());
    ASSERT_EQ(W->Read(All.data(), All.size()), All.size());
    // The positions lie on both sides of a sector edge and far into the stream. Each read is 1500
    // bytes long, so it crosses at least two edges, and the stream must reach beyond 71501 bytes.
    for (std::uint64_t Pos : {0ull, 511ull, 512ull, 4095ull, 70001ull}) {
        Bytes Part(1500);
        W->Seek(static_cast<std::int64_t>(Pos), TCfStream::soBeginning);
        ASSERT_EQ(W->Read(Part.data(), Part.size()), Part.size());
        EXPECT_TRUE(std::equal(Part.begin(), Part.end(), All.begin() + static_cast<std::ptrdiff_t>(Pos))) << Pos;
    }
}

TEST(CompoundFileStreams, SmallReadsAnywhereGiveTheStoredBytesFromMemoryAndFromDisk)
{
    // "Big" spans several read-aheads; "Small" lives in the mini stream.
    const Bytes Big = Pattern(700000, 11), Small = Pattern(3000, 12);
    auto Made = TCompoundFile::Create();
    Made->Root().CreateStream(u"Big")->Write(Big.data(), Big.size());
    Made->Root().CreateStream(u"Small")->Write(Small.data(), Small.size());
    Bytes Data = Made->SaveToBytes();
    // Our writer lays each chain out in order: swap pairs of sectors (those
    // around the first read-ahead's end among them) so that reads cross
    // chain jumps too.
    const std::size_t Fat = (Get32(Data, 0x4C) + 1) * 512;
    // Entry 1 is Big, as the shorter name sorts first; offset 116 within an entry holds the start
    // sector. The FAT is indexed as one block, which holds because our writer keeps its sectors
    // together.
    std::uint32_t Prev = 0xFFFFFFFF, S = Get32(Data, (Get32(Data, 0x30) + 1) * 512 + 128 + 116);
    for (std::uint32_t Index = 0; Index < 400; ++Index) {
        const std::uint32_t Next = Get32(Data, Fat + 4 * S);
        // The first swap comes at index 5, so Prev is a real sector by then and its FAT entry can
        // be rewritten. The walk ends long before the chain does: 700000 bytes take 1368 sectors.
        if (Index % 37 == 5 || Index == 255) {
            const std::uint32_t After = Get32(Data, Fat + 4 * Next);
            // Contents and links are swapped together, so the stream still reads the same. A chain
            // 9, 10, 11, 12 with S = 10 becomes 9, 11, 10, 12, with the bytes of 10 and 11
            // exchanged.
            std::swap_ranges(Data.begin() + (S + 1) * 512, Data.begin() + (S + 2) * 512, Data.begin() + (Next + 1) * 512);
            Put32(Data, Fat + 4 * Prev, Next);
            Put32(Data, Fat + 4 * Next, S);
            Put32(Data, Fat + 4 * S, After);
            // S is now the second sector of the pair, so it is the one before After. The extra
            // step of Index counts the other sector of the pair.
            Prev = S;
            S = After;
            ++Index;
            continue;
        }
        Prev = S;
        S = Next;
    }
    TempDir Dir;
    WriteFile(Dir.File("swapped.cfb"), Data);
    std::mt19937 Random(5);
    const std::size_t Sizes[] = {1, 2, 4, 8, 100, 511, 512, 513, 4096, 65535, 65536, 131072, 200000};
    for (bool FromDisk : {false, true}) {
        auto File = FromDisk ? TCompoundFile::OpenFile(Dir.File("swapped.cfb")) : TCompoundFile::OpenBytes(Data);
        for (const auto& [Name, Content] : {std::pair{u"Big", &Big}, std::pair{u"Small", &Small}}) {
            auto Stream = File->Root().OpenStream(Name);
            for (int Step = 0; Step < 3000; ++Step) {
                // Mostly on from where the last read ended, as records are read; sometimes anywhere.
                if (Step % 10 == 0)
                    Stream->Seek(static_cast<std::int64_t>(Random() % Content->size()), TCfStream::soBeginning);
                else if (Step % 10 == 1 && Stream->Position() >= 4)
                    Stream->Seek(-4, TCfStream::soCurrent);
                const std::uint64_t At = Stream->Position();
                const std::size_t Want = Sizes[Random() % std::size(Sizes)];
                // Reads stop at the end of the stream: in Small, 512 bytes wanted at 2900 give
                // 100. The subtraction cannot wrap, since the seeks stay inside the content and
                // reads end at its size.
                const std::size_t Expect = static_cast<std::size_t>(std::min<std::uint64_t>(Want, Content->size() - At));
                Bytes Part(Want);
                ASSERT_EQ(Stream->Read(Part.data(), Want), Expect) << FromDisk << " at " << At;
                ASSERT_TRUE(std::equal(Part.begin(), Part.begin() + Expect, Content->begin() + At)) << FromDisk << " at " << At;
            }
        }
    }
}

TEST(CompoundFileErrors, RefusalsCarryTheirCodes)
{
    TempDir Dir;
    auto ReadOnly = TCompoundFile::OpenFile(std::string(WENDOLAX_TEST_DATA) + "/ole/lo_calc.xls");
    // A name may have 31 characters, as one of the round-trip cases does; the 32 used below is the
    // first length refused.
    auto Writable = TCompoundFile::Create();
    struct Case {
        const char* What;
        std::function<void()> Act;
        HRESULT Code;
    };
    const Case Cases[] = {
        {"missing file", [&] { TCompoundFile::OpenFile(Dir.File("none.xls")); }, STG_E_FILENOTFOUND},
        {"a folder", [&] { TCompoundFile::OpenFile(Dir.Path().string()); }, STG_E_READFAULT},
        {"text file", [&] { TCompoundFile::OpenBytes(Bytes(600, 'x')); }, STG_E_INVALIDHEADER},
        // Refused by its first bytes: read whole, it would never end.
        {"an endless device", [&] { TCompoundFile::OpenFile("/dev/zero"); }, STG_E_INVALIDHEADER},
        {"missing stream", [&] { ReadOnly->Root().OpenStream(u"Nothing"); }, STG_E_FILENOTFOUND},
        {"stream opened as storage", [&] { ReadOnly->Root().OpenStorage(u"Workbook"); }, STG_E_FILENOTFOUND},
        {"create in a file read", [&] { ReadOnly->Root().CreateStream(u"New"); }, STG_E_ACCESSDENIED},
        {"write to a file read", [&] { ReadOnly->Root().OpenStream(u"Workbook")->Write("x", 1); }, STG_E_ACCESSDENIED},
        {"empty name", [&] { Writable->Root().CreateStream(u""); }, STG_E_INVALIDNAME},
        {"32 characters", [&] { Writable->Root().CreateStream(std::u16string(32, u'n')); }, STG_E_INVALIDNAME},
        {"slash in a name", [&] { Writable->Root().CreateStorage(u"a/b"); }, STG_E_INVALIDNAME},
        {"exclamation mark", [&] { Writable->Root().CreateStorage(u"a!"); }, STG_E_INVALIDNAME},
    };
    for (const Case& C : Cases) {
        try {
            C.Act();
            ADD_FAILURE() << C.What << ": no error";
        } catch (const ECompoundFileError& E) {
            EXPECT_EQ(E.ErrorCode(), C.Code) << C.What << ": " << E.Message();
            // The message is checked as well as the code, so a refusal without any text fails the
            // test.
            EXPECT_FALSE(E.Message().empty());
        }
    }
}

TEST(CompoundFileSave, ReplacesTheTargetOnlyWhenWrittenWhole)
{
    TempDir Dir;
    std::string Target = Dir.File("book.xls");
    auto First = TCompoundFile::Create();
    Build(*First, {{u"Workbook", cfStream, 100}});
    First->SaveToFile(Target, false);
    const Bytes Old = ReadFile(Target);

    auto Second = TCompoundFile::Create();
    TView Expected = Build(*Second, {{u"Workbook", cfStream, 300000}});

    // Without overwrite: refused, nothing touched.
    try {
        Second->SaveToFile(Target, false);
        ADD_FAILURE() << "an existing file was replaced without overwrite";
    } catch (const ECompoundFileError& E) {
        EXPECT_EQ(E.ErrorCode(), STG_E_FILEALREADYEXISTS);
    }
    EXPECT_EQ(ReadFile(Target), Old);

    // The disk refuses the bytes half way (a file size limit): the old file stays.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Saved;
    ::getrlimit(RLIMIT_FSIZE, &Saved);
    rlimit Small = Saved;
    // 64 KiB is less than the 300000 bytes of the stream, so the write fails part way. Only the
    // soft limit is lowered, which lets the process raise it again. SIGXFSZ is ignored because by
    // default it would end the process.
    Small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &Small);
    // An EXPECT and not an ASSERT: leaving the test here would keep the file size limit on for the
    // tests that follow.
    EXPECT_THROW(Second->SaveToFile(Target, true), EWriteError);
    ::setrlimit(RLIMIT_FSIZE, &Saved);
    EXPECT_EQ(ReadFile(Target), Old);

    // A target that is a folder: refused, and no temporary file is left behind.
    std::filesystem::create_directory(Dir.File("folder.xls"));
    EXPECT_THROW(Second->SaveToFile(Dir.File("folder.xls"), true), Exception);

    Second->SaveToFile(Target, true);
    ExpectSameView(Expected, OurView(*TCompoundFile::OpenFile(Target)), "replaced");
    int Entries = 0;
    for ([[maybe_unused]] auto& E : std::filesystem::directory_iterator(Dir.Path())) ++Entries;
    // Counts what the failed attempts left as well: a temporary file from the size limit or from
    // the folder target would make it more than 2.
    EXPECT_EQ(Entries, 2) << "only book.xls and folder.xls remain";
}

TEST(CompoundFileRead, CorpusFilesMatchOlefileOrFailCleanly)
{
    std::filesystem::path Corpus(WENDOLAX_CORPUS_DIR);
    if (!std::filesystem::is_directory(Corpus)) GTEST_SKIP() << "no corpus at " << Corpus;
    // The damaged ones; every other file must read as olefile reads it.
    const std::map<std::string, HRESULT> Refused = {
        {"biff4_no_format_no_window2.xls", STG_E_INVALIDHEADER},  // a bare BIFF4 stream
        {"corrupted_error.xls", STG_E_DOCFILECORRUPT},            // the mini stream's chain runs into Workbook
    };
    int Compared = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Corpus)) {
        // The extension is compared exactly, so files ending in .XLS are passed over.
        if (Entry.path().extension() != ".xls") continue;
        std::string Path = Entry.path().string();
        SCOPED_TRACE(Path);
        auto It = Refused.find(Entry.path().filename().string());
        if (It == Refused.end()) {
            auto File = TCompoundFile::OpenFile(Path);
            ExpectSameView(OlefileView(Path), OurView(*File), Path);
            ++Compared;
            continue;
        }
        try {
            // The refusal must come from opening alone; nothing is read from the file afterwards.
            TCompoundFile::OpenFile(Path);
            ADD_FAILURE() << "accepted";
        } catch (const ECompoundFileError& E) {
            EXPECT_EQ(E.ErrorCode(), It->second) << E.Message();
        }
    }
    // A folder without a readable workbook would otherwise pass without having compared anything.
    EXPECT_GT(Compared, 0);
}

}  // namespace compound_file_test
