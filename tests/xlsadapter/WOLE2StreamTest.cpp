/*
 * Checks how the parts of a compound file other than the main workbook stream survive a load and a
 * save. A list reads the elements of an opened storage into memory, then writes them to a new
 * storage beside a fresh "Workbook" stream; the target, a file or a memory stream, receives the
 * result when the storage is closed. The list also has a flat byte form, which is checked for its
 * layout, its round trip and its handling of damage. Results are mostly compared as views mapping
 * element paths to contents, and the random tests use fixed seeds so that a failure can be
 * repeated.
 */
#include "UExcelRecords.h"
#include "WOLE2Stream.h"
#include "XlsBaseTemplateStore.h"

#include "ole/OleTestUtil.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

namespace wole2_stream_test {

using namespace oletest;

namespace {

// Root: Workbook, Extra, "\005SummaryInformation", an empty stream "Nothing",
// an empty storage "Hollow", and storage "Sub" holding "One", "Two" and its own
// "Workbook".
Bytes KeptFile(const std::u16string& WorkbookName = u"Workbook")
{
    // The sizes fall on both sides of the format's 4096-byte limit: streams of 300, 10 and 20
    // bytes go to the mini stream, while exactly 4096 bytes and more take regular sectors. Both
    // ways of storage are thus read back.
    auto File = TCompoundFile::Create();
    TCfStorage Root = File->Root();
    Root.CreateStream(WorkbookName)->Write(Pattern(5000, 1).data(), 5000);
    Root.CreateStream(u"Extra")->Write(Pattern(300, 2).data(), 300);
    Root.CreateStream(u"\x05SummaryInformation")->Write(Pattern(4096, 3).data(), 4096);
    Root.CreateStream(u"Nothing");
    Root.CreateStorage(u"Hollow");
    TCfStorage Sub = Root.CreateStorage(u"Sub");
    Sub.CreateStream(u"One")->Write(Pattern(10, 4).data(), 10);
    Sub.CreateStream(u"Two")->Write(Pattern(70000, 5).data(), 70000);
    Sub.CreateStream(u"Workbook")->Write(Pattern(20, 6).data(), 20);
    return File->SaveToBytes();
}

// A save as the workbook file does it: kept elements, then a new "Workbook".
void SaveWithKept(TOle2Storage& Storage, const TXlsStorageList& Kept, const Bytes& NewWorkbook)
{
    // The storage must still be open here. The caller closes it after this function returns, when
    // the local stream object has already been destroyed.
    for (int I = 0; I < Kept.Count(); ++I) Kept.GetItems(I)->SaveToDoc(&Storage);
    TOle2Stream Stream(&Storage, u"Workbook");
    Stream.WriteBuffer(NewWorkbook.data(), static_cast<Int64>(NewWorkbook.size()));
}

std::unique_ptr<TXlsStorageList> LoadKept(const Bytes& File)
{
    TMemoryStream Source;
    Source.WriteBuffer(File.data(), static_cast<Int64>(File.size()));
    // The source and the storage end with this function while the list lives on, so the list must
    // have read the contents into its own memory by then.
    TOle2Storage Storage("", Ole2_Read, false, &Source);
    auto List = std::make_unique<TXlsStorageList>();
    // With false the top-level "Workbook" is left out, which makes room for the new one in
    // SaveWithKept.
    List->LoadStorage(&Storage, false);
    return List;
}

// Returns the message of the expected exception type, or a fixed text if nothing was thrown, so
// that a missing error shows up as a plain text difference. An exception of another type passes
// through and fails the test.
template <class E>
std::string MessageOf(const std::function<void()>& Act)
{
    try {
        Act();
    } catch (const E& Error) {
        return Error.Message();
    }
    return "(no error)";
}

}  // namespace

TEST(Ole2Storage, KeptElementsSurviveASaveBesideTheNewWorkbook)
{
    TempDir Dir;
    auto Kept = LoadKept(KeptFile());
    const Bytes NewWorkbook = Pattern(9000, 99);
    std::string Path = Dir.File("saved.xls");
    {
        TOle2Storage Storage(Path, Ole2_Write, false, nullptr);
        SaveWithKept(Storage, *Kept, NewWorkbook);
        Storage.Close();
    }
    // The expected view starts from the original file and takes in just the changes a save may
    // make, so an element lost or altered on the way shows up as a difference.
    TView Expected = OurView(*TCompoundFile::OpenBytes(KeptFile()));
    Expected[u"Workbook"].Data = NewWorkbook;  // the old one is never copied
    Expected.erase(u"Nothing");                // empty elements are not written back
    Expected.erase(u"Hollow");
    ExpectSameView(Expected, OlefileView(Path), "olefile");
    // Guards the expectation itself: if the helper file lost its nested "Workbook", the comparison
    // above would no longer cover that case.
    EXPECT_EQ(Expected.count(u"Sub/Workbook"), 1u) << "a sub-storage keeps its own Workbook";
}

TEST(Ole2Storage, WorkbookIsLeftOutInAnyLetterCaseAtTheTopOnly)
{
    for (const std::u16string Name : {u"Workbook", u"WORKBOOK", u"workBook"}) {
        auto Kept = LoadKept(KeptFile(Name));
        std::vector<std::u16string> Names;
        for (int I = 0; I < Kept->Count(); ++I) Names.push_back(Kept->GetItems(I)->Name());
        // Compares without letter case, since an element named "WORKBOOK" would clash with the new
        // "Workbook" on saving.
        EXPECT_EQ(std::count_if(Names.begin(), Names.end(), [](auto& N) { return CfSameName(N, u"Workbook"); }), 0)
            << Show(Name);
        EXPECT_NO_THROW(Kept->GetStream(u"Sub"));
    }
    // With IncludeWorkbook (the template store's load) it is kept.
    TMemoryStream Source;
    Bytes File = KeptFile();
    Source.WriteBuffer(File.data(), static_cast<Int64>(File.size()));
    TOle2Storage Storage("", Ole2_Read, false, &Source);
    TXlsStorageList All;
    All.LoadStorage(&Storage, true);
    // 5000 is the size of the top-level stream in KeptFile; the one inside "Sub" has 20 bytes.
    EXPECT_EQ(All.GetStream(u"Workbook")->Size(), 5000);
}

// Names must pass through load and save unchanged, including those that begin with a control
// character. The literals of such names are split because a hex escape takes in the hex digits
// that follow it: "\x01CompObj" would begin with the character 0x1C.
TEST(Ole2Storage, NamesStayUtf16)
{
    // Characters that no 8-bit code page holds together.
    const std::u16string Names[] = {u"風量計算✓", u"Ωmega∮", u"\x05" u"Ünïcode", u"\x01" u"CompObj"};
    auto File = TCompoundFile::Create();
    // The three bytes matter: an empty stream would not be written back, and its name would be
    // missing for that reason.
    for (const auto& Name : Names) File->Root().CreateStream(Name)->Write("abc", 3);
    auto Kept = LoadKept(File->SaveToBytes());
    TMemoryStream Target;
    {
        TOle2Storage Storage("", Ole2_Write, false, &Target);
        SaveWithKept(Storage, *Kept, Bytes(10, 1));
        Storage.Close();
    }
    Bytes Saved(static_cast<const std::uint8_t*>(Target.Memory()),
                static_cast<const std::uint8_t*>(Target.Memory()) + Target.Size());
    auto Back = TCompoundFile::OpenBytes(Saved);
    for (const auto& Name : Names) EXPECT_TRUE(Back->Root().Exists(Name)) << Show(Name);
}

TEST(Ole2Storage, MemoryTargetGetsExactlyTheFileBytes)
{
    TempDir Dir;
    auto Kept = LoadKept(KeptFile());
    const Bytes NewWorkbook = Pattern(100, 7);
    TMemoryStream Target;
    Target.WriteBuffer("head", 4);  // written at the target's position, after what it holds
    {
        TOle2Storage Storage("", Ole2_Write, false, &Target);
        SaveWithKept(Storage, *Kept, NewWorkbook);
        Storage.Close();
    }
    {
        TOle2Storage Storage(Dir.File("same.xls"), Ole2_Write, false, nullptr);
        SaveWithKept(Storage, *Kept, NewWorkbook);
        Storage.Close();
    }
    Bytes OnDisk = ReadFile(Dir.File("same.xls"));
    // The four bytes of "head" stay in front, so the target is that much longer than the same save
    // made to disk.
    ASSERT_EQ(Target.Size(), static_cast<Int64>(OnDisk.size() + 4));
    EXPECT_EQ(0, std::memcmp(static_cast<const char*>(Target.Memory()) + 4, OnDisk.data(), OnDisk.size()));
}

// The file goes at the target's position over what is there, whether the
// target ends before the file would, or goes on past it.
TEST(Ole2Storage, MemoryTargetIsWrittenFromItsPosition)
{
    auto Kept = LoadKept(KeptFile());
    const Bytes NewWorkbook = Pattern(5000, 3);
    TMemoryStream Alone;
    {
        TOle2Storage Storage("", Ole2_Write, false, &Alone);
        SaveWithKept(Storage, *Kept, NewWorkbook);
        Storage.Close();
    }
    const Bytes File(static_cast<const Byte*>(Alone.Memory()), static_cast<const Byte*>(Alone.Memory()) + Alone.Size());
    // The file is written from offset 6. Held at 10 bytes or half the file, the target ends inside
    // the new data and must grow; held at 700 bytes more than the file, it reaches 694 bytes past
    // the end of the new data, and that tail must stay.
    for (const Int64 Held : {Int64{10}, static_cast<Int64>(File.size()) / 2, static_cast<Int64>(File.size()) + 700}) {
        SCOPED_TRACE(Held);
        // The filler 0xEE marks bytes the save must not touch: the first 6 and, in the longest
        // case, the tail.
        Bytes Expected(static_cast<size_t>(Held), 0xEE);
        TMemoryStream Target;
        Target.WriteBuffer(Expected.data(), Held);
        Target.SetPosition(6);
        {
            TOle2Storage Storage("", Ole2_Write, false, &Target);
            SaveWithKept(Storage, *Kept, NewWorkbook);
            Storage.Close();
        }
        if (Expected.size() < File.size() + 6) Expected.resize(File.size() + 6);
        std::copy(File.begin(), File.end(), Expected.begin() + 6);
        // The position ends directly behind the new file, even where older bytes follow.
        EXPECT_EQ(Target.Position(), 6 + static_cast<Int64>(File.size()));
        ASSERT_EQ(Target.Size(), static_cast<Int64>(Expected.size()));
        EXPECT_EQ(0, std::memcmp(Target.Memory(), Expected.data(), Expected.size()));
    }
}

TEST(Ole2Storage, AFailedSaveLeavesThePreviousFileUntouched)
{
    TempDir Dir;
    std::string Path = Dir.File("book.xls");
    WriteFile(Path, KeptFile());
    const Bytes Old = ReadFile(Path);
    auto Kept = LoadKept(Old);

    // Overwrite off: refused before anything is written.
    EXPECT_THROW(TOle2Storage(Path, Ole2_Write, false, nullptr), EOleSysError);
    // A save that fails half way (here: a name the format cannot hold) writes nothing.
    try {
        // Overwriting is allowed here, so the old file is protected just by the rule that nothing
        // reaches the path before Close. The exception skips Close, and destroying the storage
        // during unwinding must not write either.
        TOle2Storage Storage(Path, Ole2_Write, true, nullptr);
        for (int I = 0; I < Kept->Count(); ++I) Kept->GetItems(I)->SaveToDoc(&Storage);
        // The compound file format forbids the slash in element names.
        TOle2Stream Bad(&Storage, u"a/b");
        Storage.Close();
        // Records a failure without throwing, so the comparison of the file below still runs.
        ADD_FAILURE() << "the bad name was accepted";
    } catch (const EOleSysError&) {
    }
    EXPECT_EQ(ReadFile(Path), Old);
    // The template store's SaveAs never replaces a file either.
    EXPECT_THROW(Kept->SaveAs(Path), EOleSysError);
    EXPECT_EQ(ReadFile(Path), Old);
}

TEST(Ole2Storage, CommitsAfterEachMebibyteKeepingTheExcess)
{
    // Declared before the storage, so it is destroyed after it and remains valid while the storage
    // refers to it.
    auto Target = std::make_unique<TMemoryStream>();
    TOle2Storage Storage("", Ole2_Write, false, Target.get());
    TOle2Stream Stream(&Storage, u"Workbook");
    const Bytes Block = Pattern(0x100000, 1);
    Stream.WriteBuffer(Block.data(), 0x100000);
    EXPECT_EQ(Storage.BytesSinceCommit(), 0x100000) << "exactly 1 MiB does not commit";
    // A commit happens when the count goes above 0x100000, and that amount is then subtracted:
    // 0x100001 leaves 1. The next full block brings the count to 0x100001 again, which again
    // leaves 1.
    Stream.WriteBuffer("x", 1);
    EXPECT_EQ(Storage.BytesSinceCommit(), 1) << "one byte more commits and keeps the excess";
    Stream.WriteBuffer(Block.data(), 0x100000);
    EXPECT_EQ(Storage.BytesSinceCommit(), 1);
    char Buf[4];
    // Asking for zero bytes is harmless even on a stream opened for writing and gives 0.
    EXPECT_EQ(Stream.Read(Buf, 0), 0);
    Storage.Close();
    // Two blocks and one byte were written, so the finished file must exceed 2 MiB; a commit that
    // dropped data would show here.
    EXPECT_GT(Target->Size(), 2 * 0x100000);
}

TEST(Ole2Storage, WalksStoragesAndListsTheirElements)
{
    TMemoryStream Source;
    Bytes File = KeptFile();
    Source.WriteBuffer(File.data(), static_cast<Int64>(File.size()));
    TOle2Storage Storage("", Ole2_Read, false, &Source);
    // Moves the storage's current place into "Sub"; listing and opening streams then refer to that
    // storage until CdUp.
    Storage.CdDown(u"SUB");  // names without letter case
    DUzOleDirInfoArray Dir;
    Storage.GetDirectories(Dir);
    ASSERT_EQ(Dir.size(), 3u);
    // A directory orders names by length first and then by letters, which gives One, Two,
    // Workbook.
    EXPECT_EQ(Dir[0].Name, u"One");
    // Type 2 marks a stream, as in the platform's structured storage.
    EXPECT_EQ(Dir[0].DirType, 2u);
    EXPECT_EQ(Dir[1].Size, 70000u);
    TOle2Stream Two(&Storage, u"Two");
    EXPECT_EQ(Two.Size(), 70000);
    // The offset counts from the end: 70000 - 10 = 69990.
    EXPECT_EQ(Two.Seek(-10, soEnd), 69990);
    Storage.CdUp();
    Storage.GetDirectories(Dir);
    // The array is replaced and not appended to: 6 elements of the root, not 9.
    EXPECT_EQ(Dir.size(), 6u);
    // The storage is back at the root, which has no parent to go up to.
    EXPECT_THROW(Storage.CdUp(), Exception);
}

TEST(Ole2Storage, FilesThatAreNotWorkbooksGiveTheEngineMessages)
{
    TempDir Dir;
    WriteFile(Dir.File("text.xls"), Bytes(2000, 'x'));
    Bytes Damaged = KeptFile();
    // Byte 0x30 of the header is the low byte of the first directory sector's number. The header
    // takes 512 bytes, so sector n begins at (n + 1) * 512. Directory entries have 128 bytes, so
    // adding 128 passes over the root entry, and 68 is the place of the left link within an entry.
    Damaged[(Damaged[0x30] + 1) * 512 + 128 + 68] = 1;  // the first element's left link points at itself
    WriteFile(Dir.File("damaged.xls"), Damaged);
    TMemoryStream Memory;
    Memory.WriteBuffer(Damaged.data(), static_cast<Int64>(Damaged.size()));
    auto NoWorkbook = TCompoundFile::Create();
    // A valid compound file whose stream has another name: opening the storage succeeds, and the
    // error comes when "Workbook" is opened.
    NoWorkbook->Root().CreateStream(u"Book")->Write("x", 1);
    NoWorkbook->SaveToFile(Dir.File("book.xls"), true);

    struct Case {
        const char* What;
        std::function<void()> Act;
        std::string Message;
    };
    // A damaged file on disk is reported with its path. A memory source has no path, so it gives
    // the general message, as does a missing "Workbook" stream.
    const Case Cases[] = {
        {"not a compound file", [&] { TOle2Storage S(Dir.File("text.xls"), Ole2_Read, false, nullptr); },
         "The file \"" + Dir.File("text.xls") + "\" is invalid"},
        {"damaged", [&] { TOle2Storage S(Dir.File("damaged.xls"), Ole2_Read, false, nullptr); },
         "The file \"" + Dir.File("damaged.xls") + "\" is invalid"},
        {"damaged in memory", [&] { TOle2Storage S("", Ole2_Read, false, &Memory); },
         "Error reading Excel records. File invalid"},
        {"no Workbook stream",
         [&] {
             TOle2Storage S(Dir.File("book.xls"), Ole2_Read, false, nullptr);
             TOle2Stream W(&S, u"Workbook");
         },
         "Error reading Excel records. File invalid"},
        {"kept list without the name", [&] { TXlsStorageList L; L.GetStream(u"Workbook"); },
         "Can't open Stream \"Workbook\""},
    };
    for (const Case& C : Cases) EXPECT_EQ(MessageOf<EExcelException>(C.Act), C.Message) << C.What;
}

TEST(XlsStorageList, FlatFormOfOneStream)
{
    TXlsStorageList List;
    auto Item = std::make_unique<TXlsStorage>();
    Item->SetName(u"A");
    Item->Data()->WriteBuffer("\x01\x02\x03", 3);
    // The list takes over the item, so the unique pointer has to let go of it.
    List.Add(Item.release());
    TMemoryStream Flat;
    List.GetItems(0)->WriteData(&Flat);
    // Name length 1 as four bytes, low byte first, then the name "A" (0x41), data size 3, the
    // three data bytes, and a count of 0 children.
    const Bytes Expected = {1, 0, 0, 0, 0x41, 3, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0};
    ASSERT_EQ(Flat.Size(), static_cast<Int64>(Expected.size()));
    EXPECT_EQ(0, std::memcmp(Flat.Memory(), Expected.data(), Expected.size()));
}

TEST(XlsStorageList, FlatFormRoundTripsAWholeFileAndRefusesDamage)
{
    TempDir Dir;
    WriteFile(Dir.File("source.xls"), KeptFile());
    TXlsStorageList List;
    List.LoadFrom(Dir.File("source.xls"));
    TMemoryStream Flat;
    List.WriteData(&Flat);

    TXlsStorageList Back;
    Flat.SetPosition(0);
    Back.ReadData(&Flat);
    Back.SaveAs(Dir.File("copy.xls"));
    TView Expected = OurView(*TCompoundFile::OpenBytes(KeptFile()));
    Expected.erase(u"Nothing");
    Expected.erase(u"Hollow");
    ExpectSameView(Expected, OlefileView(Dir.File("copy.xls")), "through the flat form");

    const Bytes Good(static_cast<const std::uint8_t*>(Flat.Memory()),
                     static_cast<const std::uint8_t*>(Flat.Memory()) + Flat.Size());
    struct Case {
        const char* What;
        std::function<void(Bytes&)> Damage;
    };
    // A whole list begins with its element count in bytes 0 to 3, followed by the length of the
    // first name in bytes 4 to 7. Setting byte 3 to 0x7F gives a count above two thousand million,
    // setting byte 7 to 0x80 makes the length negative, and setting byte 6 to 0x10 makes it at
    // least 1 MiB, more than the data holds.
    const Case Cases[] = {
        {"cut short", [](Bytes& B) { B.resize(B.size() - 5); }},
        {"empty", [](Bytes& B) { B.clear(); }},
        {"huge count", [](Bytes& B) { B[3] = 0x7F; }},
        {"negative name length", [](Bytes& B) { B[7] = 0x80; }},
        {"name longer than the data", [](Bytes& B) { B[6] = 0x10; }},
    };
    for (const Case& C : Cases) {
        // Damage is done to a fresh copy, so the cases do not add up.
        Bytes Bad = Good;
        C.Damage(Bad);
        TMemoryStream Source;
        Source.WriteBuffer(Bad.data(), static_cast<Int64>(Bad.size()));
        Source.SetPosition(0);
        TXlsStorageList L;
        EXPECT_EQ(MessageOf<EExcelException>([&] { L.ReadData(&Source); }), "Error reading Excel records. File invalid")
            << C.What;
    }
}

TEST(Ole2Storage, StreamsOfOtherProgramsFilesAreKept)
{
    TempDir Dir;
    for (const char* Name : {"lo_calc.xls", "v4_unbalanced.cfb"}) {
        SCOPED_TRACE(Name);
        std::string Source = std::string(WENDOLAX_TEST_DATA) + "/ole/" + Name;
        TXlsStorageList Kept;
        {
            TOle2Storage Storage(Source, Ole2_Read, false, nullptr);
            Kept.LoadStorage(&Storage, false);
        }
        std::string Target = Dir.File(std::string("saved_") + Name);
        {
            TOle2Storage Storage(Target, Ole2_Write, false, nullptr);
            SaveWithKept(Storage, Kept, Bytes(5000, 7));
            Storage.Close();
        }
        // The expectation comes from the source file itself, with just the workbook stream
        // replaced, so the remaining elements must come through unchanged.
        TView Expected = OlefileView(Source);
        Expected[u"Workbook"] = {cfStream, Bytes(5000, 7)};
        ExpectSameView(Expected, OlefileView(Target), Name);
    }
}

TEST(XlsStorageList, RandomDamageToTheFlatFormGivesTheEngineError)
{
    auto Kept = LoadKept(KeptFile());
    TMemoryStream Flat;
    Kept->WriteData(&Flat);
    const Bytes Good(static_cast<const std::uint8_t*>(Flat.Memory()),
                     static_cast<const std::uint8_t*>(Flat.Memory()) + Flat.Size());
    std::mt19937 Random(77);
    int Refused = 0;
    for (int Round = 0; Round < 2000; ++Round) {
        Bytes Bad = Good;
        // The counts live in the first bytes of each element: aim there half the time.
        for (int N = 1 + Random() % 4; N > 0; --N) {
            // Half of the changes hit the first 64 bytes, the rest fall anywhere, where they often
            // alter stream contents and leave a form that still loads.
            std::size_t At = Random() % 2 ? Random() % 64 : Random() % Bad.size();
            Bad[At] = static_cast<std::uint8_t>(Random());
        }
        if (Round % 5 == 0) Bad.resize(Random() % Bad.size());
        TMemoryStream Source;
        Source.WriteBuffer(Bad.data(), static_cast<Int64>(Bad.size()));
        Source.SetPosition(0);
        TXlsStorageList L;
        // Loading may succeed or throw EExcelException; an exception of another type leaves the
        // loop and fails the test.
        try {
            L.ReadData(&Source);
        } catch (const EExcelException&) {
            ++Refused;
        }
    }
    // One round in five, 400 of the 2000, is cut short. More than 400 refusals therefore require
    // that changed bytes are detected too.
    EXPECT_GT(Refused, 400);
}

namespace {

// Path -> bytes of every stream that holds any: what a save writes back.
std::map<std::u16string, Bytes> StreamsWithData(const TXlsStorageList& List, const std::u16string& Prefix = u"")
{
    std::map<std::u16string, Bytes> Result;
    for (int I = 0; I < List.Count(); ++I) {
        const TXlsStorage* Item = List.GetItems(I);
        const std::u16string Path = Prefix + u"/" + Item->Name();
        // An element with data counts as a stream; one without is searched for children. Empty
        // streams and empty storages thus add nothing, in line with a save, which drops them.
        if (Item->Data()->Size() > 0) {
            const auto* P = static_cast<const std::uint8_t*>(Item->Data()->Memory());
            Result[Path] = Bytes(P, P + Item->Data()->Size());
        } else {
            Result.merge(StreamsWithData(*Item->Children(), Path));
        }
    }
    return Result;
}

}  // namespace

TEST(Ole2Storage, RandomDamageGivesTheEngineErrorOrKeepsWhatWasRead)
{
    const Bytes Good = KeptFile();
    std::mt19937 Random(4242);
    int Refused = 0, Kept = 0, Unsaved = 0;
    for (int Round = 0; Round < 1500; ++Round) {
        Bytes Bad = Good;
        // Most of the structure sits in the header, the FAT and the directory.
        for (int N = 1 + Random() % 6; N > 0; --N) {
            // Half of the changes fall within the first 2048 bytes, or within the whole file if it
            // is shorter.
            std::size_t At = Random() % 2 ? Random() % std::min<std::size_t>(Bad.size(), 2048) : Random() % Bad.size();
            Bad[At] = static_cast<std::uint8_t>(Random());
        }
        if (Round % 7 == 0) Bad.resize(Random() % Bad.size());
        std::unique_ptr<TXlsStorageList> List;
        try {
            List = LoadKept(Bad);
        } catch (const EExcelException& E) {
            // Whatever the damage was, the caller must see the one message for invalid files.
            EXPECT_EQ(E.MessageId(), ErrExcelInvalid) << E.Message();
            ++Refused;
            continue;
        }
        // Whatever was read is written back whole, or, when the damage left a
        // name the format forbids (such as one holding a zero), the save is
        // refused before anything reaches the target.
        TMemoryStream Target;
        try {
            TOle2Storage Storage("", Ole2_Write, false, &Target);
            SaveWithKept(Storage, *List, Bytes(10, 1));
            Storage.Close();
        } catch (const EOleSysError& E) {
            // Damage to the directory can leave a name that is not allowed, or give two elements
            // of one storage the same name.
            EXPECT_TRUE(E.ErrorCode() == STG_E_INVALIDNAME || E.ErrorCode() == STG_E_FILEALREADYEXISTS) << E.Message();
            // The target is written on Close, which a refused element prevents, so it must still
            // be empty.
            EXPECT_EQ(Target.Size(), 0);
            ++Unsaved;
            continue;
        }
        auto Back = LoadKept(Bytes(static_cast<const std::uint8_t*>(Target.Memory()),
                                   static_cast<const std::uint8_t*>(Target.Memory()) + Target.Size()));
        // Loading leaves out the new top-level "Workbook", so both sides hold kept elements alone.
        EXPECT_EQ(StreamsWithData(*List), StreamsWithData(*Back));
        ++Kept;
    }
    EXPECT_GT(Refused, 200);
    EXPECT_GT(Kept, 200);
    // Keeps the test meaningful: rounds that were saved and compared must outnumber those whose
    // save was refused.
    EXPECT_LT(Unsaved, Kept);
}

TEST(Ole2Storage, AWorkbookCutShortOnDiskWhileReadGivesAReadFaultNamingIt)
{
    TempDir Dir;
    const std::string Path = Dir.File("rows.xls");
    // Works on a copy, since the file is cut below and the shared test data must stay whole.
    WriteFile(Path, ReadFile(std::string(WENDOLAX_TEST_DATA) + "/ole/xlwt_rows.xls"));
    TOle2Storage Storage(Path, Ole2_Read, false, nullptr);
    TOle2Stream Workbook(&Storage, u"Workbook");
    // The storage and the stream are already open when the file shrinks to 1024 bytes, so the
    // fault has to come up while the records are read and not on opening.
    ASSERT_EQ(::truncate(Path.c_str(), 1024), 0);
    TWorkbook Book;
    try {
        Book.LoadFromStream(Workbook);
        ADD_FAILURE() << "read on";
    } catch (const ECompoundFileError& E) {
        // The error keeps its own type and code on its way out through the workbook loader and is
        // not turned into the message for invalid files.
        EXPECT_EQ(E.ErrorCode(), STG_E_READFAULT);
        EXPECT_EQ(E.Message(), "Can't read file \"" + Path + "\": it has become shorter since it was opened");
    }
}

}  // namespace wole2_stream_test
