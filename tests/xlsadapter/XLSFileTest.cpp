// The workbook file: new workbooks, opening, saving, sheets, cell access and
// typed entry, checked through the interface and against python3-xlrd,
// olefile and LibreOffice.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Clipbrd.h"
#include "WOLE2Stream.h"
#include "XLSAdapter.h"
#include "TestBooks.h"
#include "support/PeerTools.h"

namespace xls_file_test {

namespace fs = std::filesystem;

namespace {

// Error output is folded into the returned text, so a failing command's own message can be shown
// by the assertion that checks Code. Code becomes -1 when the pipe can't be opened, with an empty
// result.
std::string Run(const std::string& Cmd, int& Code)
{
    std::string out;
    FILE* p = popen((Cmd + " 2>&1").c_str(), "r");
    if (!p) {
        Code = -1;
        return "";
    }
    // A line longer than 511 characters arrives in several pieces, and appending them joins it
    // again. Reading to the end before pclose also keeps the child from blocking on a full pipe.
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    // pclose returns a wait status, not the exit code itself, so it has to be unpacked. A command
    // that didn't exit normally gives -1 and can't pass for a success with code 0.
    Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Args is pasted into a shell command as it stands, so blanks separate the arguments: callers put
// the kind of check first and the file paths after it. Paths with blanks or shell characters would
// be split or interpreted.
std::string Peer(const std::string& Args, int& Code)
{
    return Run(std::string("/usr/bin/python3 ") + WENDOLAX_TEST_DATA + "/../xlsadapter/xlsfile_peer.py " + Args,
               Code);
}

// Owns a fresh directory and deletes it with all its contents on destruction. Declare it before
// the objects that work on its files, so that it is destroyed after them.
class TTempDir {
public:
    TTempDir()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable array and not a
        // string literal. It returns a pointer to that same array, which is copied into FPath
        // before the array goes away.
        char tmpl[] = "/tmp/xlsfileXXXXXX";
        FPath = mkdtemp(tmpl);
    }
    ~TTempDir() { fs::remove_all(FPath); }
    std::string operator/(const std::string& Name) const { return (fs::path(FPath) / Name).string(); }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// The fixtures are shared by several tests, so a test that changes a book saves the result into
// its own temporary directory and not here.
std::string Fixture(const std::string& Name)
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/" + Name;
}

// A file that can't be opened gives an empty vector and no error, so callers that compare sizes or
// contents notice a missing file as a mismatch.
std::vector<Byte> ReadAll(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::vector<Byte>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(XLSFile, NewFileHasTheAskedSheetsTheFirstFromTheTemplate)
{
    auto one = NewBook(1);
    EXPECT_EQ(one->SheetCount(), 1);
    EXPECT_EQ(one->GetActiveSheet(), 1);
    EXPECT_EQ(one->GetActiveSheetName(), "Sheet1");
    EXPECT_TRUE(one->IsWorksheet(1));
    // Format indices start at 0, so a list that holds index 15 has at least 16 entries.
    EXPECT_GE(one->FormatListCount(), 16);  // the default cell format 15 exists

    auto three = NewBook(3);
    ASSERT_EQ(three->SheetCount(), 3);
    EXPECT_EQ(three->GetActiveSheetName(), "Sheet1");
    for (Integer s = 1; s <= 3; s++) EXPECT_TRUE(three->IsWorksheet(s)) << s;
    // The name getter has no sheet argument: it reads whichever sheet is active, so switching to
    // sheet 2 must change its answer.
    three->SetActiveSheet(2);
    EXPECT_NE(three->GetActiveSheetName(), "Sheet1");
}

// The cells are filled in three ways, by plain value, by typed text and by value with a format
// index. Two independent readers then have to agree on what was stored.
TEST(XLSFile, NewWorkbookOfEveryCellTypeReadsBackInPeers)
{
    TTempDir dir;
    const std::string name = dir / "types.xls";
    {
        // The block ends the workbook's life before the peers open the file, so they see only what
        // Save put on disk.
        auto book = NewBook(3);
        book->SetCellValue(1, 1, 42.5);
        book->SetCellValue(1, 2, std::string("テキスト"));
        book->SetCellValue(1, 3, true);
        // Typed text is interpreted before it is stored: this becomes a date and "1,234" below
        // becomes the number 1234, which the peer checks confirm by their cell types.
        book->SetCellString(2, 1, "2024/01/15", "", "");
        book->SetCellString(2, 2, "1,234", "", "");
        // percent is a local copy of format 15. Changing it has no effect on the book until
        // AddFormat stores it and returns the index that the cell refers to.
        TWbFormat percent = book->GetFormatList(15);
        percent.Format = "0.00%";
        book->SetCellValueX(3, 1, TXlsCellValue{Variant(0.25), book->AddFormat(percent)});
        book->SetCellValue(3, 2, std::string("#N/A"));
        book->Save(true, name, nullptr, nullptr, nullptr);
    }
    int code = 0;
    const std::string out = Peer("cells " + name, code);
    // A fatal check, because after a failed run the output is an error message and searching it
    // for cells would only add confusing failures.
    ASSERT_EQ(code, 0) << out;
    // xlrd cell types: 1 text, 2 number, 3 date, 4 Boolean.
    EXPECT_EQ(out.substr(0, 2), "3\n") << out;
    // Each cell line holds row, column, type, value and number format, separated by tabs. This one
    // reads as row 1, column 1, type 2 (number), 42.5, General.
    EXPECT_NE(out.find("1\t1\t2\t42.5\tGeneral"), std::string::npos) << out;
    EXPECT_NE(out.find("1\t2\t1\t'テキスト'"), std::string::npos) << out;
    EXPECT_NE(out.find("1\t3\t4\t1\t"), std::string::npos) << out;
    // Dates are day serials: 2024/01/01 is 45292, and 14 days later gives 45306.
    EXPECT_NE(out.find("2\t1\t3\t45306.0\t"), std::string::npos) << out;
    EXPECT_NE(out.find("2\t2\t2\t1234.0\t"), std::string::npos) << out;
    EXPECT_NE(out.find("3\t1\t2\t0.25\t0.00%"), std::string::npos) << out;

    // GTEST_SKIP leaves the test at this point, so the xlrd checks above have already run. Checks
    // that don't need LibreOffice belong above this line.
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string csv = Peer("csv " + name, code);
    ASSERT_EQ(code, 0) << csv;
    EXPECT_NE(csv.find("42.5,テキスト,"), std::string::npos) << csv;
    // The CSV shows cells as displayed. 1234 without a separator means that typing "1,234" stored
    // the number but gave the cell no thousands format.
    EXPECT_NE(csv.find("2024/01/15,1234"), std::string::npos) << csv;
    // 0.25 shown through the format "0.00%" becomes 25.00%, so this checks the value and its
    // format together.
    EXPECT_NE(csv.find("25.00%,#N/A"), std::string::npos) << csv;
}

TEST(XLSFile, OpenChangeOneCellAndSaveKeepsEveryOtherStream)
{
    // The LibreOffice book carries four streams beside "Workbook"; the xlwt one none.
    for (const char* fixture : {"lo_book.xls", "xlwt_book.xls"}) {
        SCOPED_TRACE(fixture);
        TTempDir dir;
        const std::string name = dir / "changed.xls";
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(Fixture(fixture));
        // Taken before the change, to be compared with the count that the peer reads from the
        // saved file.
        const Integer sheets = file.SheetCount();
        file.SetActiveSheet(1);
        file.SetCellValue(1, 1, 7.25);
        // A changed book clears its formulas' cached results for the reader to
        // recalculate; kept, they must come back as they were.
        file.SetInvalidateFormulas(false);
        file.Save(true, name, nullptr, nullptr, nullptr);

        int code = 0;
        const std::string diff = Peer("streams " + Fixture(fixture) + " " + name, code);
        // Exit code and output are checked separately: code 0 says that the comparison ran, and
        // the empty text below says that it found no difference.
        ASSERT_EQ(code, 0) << diff;
        EXPECT_EQ(diff, "");
        const std::string cells = Peer("cells " + name, code);
        ASSERT_EQ(code, 0) << cells;
        // The first output line is the sheet count. Cutting at the line break compares the whole
        // number, so an expected 1 wouldn't match 12.
        EXPECT_EQ(cells.substr(0, cells.find('\n')), std::to_string(sheets));
        EXPECT_NE(cells.find("1\t1\t2\t7.25"), std::string::npos) << cells;
        const std::string others = Peer("others " + Fixture(fixture) + " " + name, code);
        ASSERT_EQ(code, 0) << others;
        EXPECT_EQ(others, "");
    }
}

TEST(XLSFile, OpenFindsTheNameWithXlsAppended)
{
    TTempDir dir;
    fs::copy_file(Fixture("xlwt_book.xls"), dir / "book.xls");
    TXLSFile file(nullptr);
    file.Connect();
    // Only "book.xls" exists in the directory, so the open can succeed only if the extension is
    // added to the name.
    file.OpenFile(dir / "book");
    EXPECT_GE(file.SheetCount(), 1);
    try {
        // The same object that has just opened a book is used for the failing attempts, which
        // shows that a refusal is reported also when a workbook is already loaded.
        file.OpenFile(dir / "missing");
        FAIL();
    } catch (const EExcelException& E) {
        EXPECT_EQ(E.MessageId(), ErrCantFindFile);
    }

    // A text file under a workbook's name, and a compound file cut short.
    { std::ofstream(dir / "text.xls") << "name,value\r\n"; }
    const std::vector<Byte> whole = ReadAll(Fixture("lo_book.xls"));
    {
        std::ofstream cut(dir / "cut.xls", std::ios::binary);
        // The first half keeps the start of the file, so it still begins like a compound file. The
        // refusal has to come from what is missing further on.
        cut.write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size() / 2));
    }
    for (const char* bad : {"text.xls", "cut.xls"}) {
        try {
            file.OpenFile(dir / bad);
            // ADD_FAILURE records the failure and goes on, so the second bad file is tried even if
            // the first one opened. FAIL would leave the test here.
            ADD_FAILURE() << bad;
        } catch (const EExcelException& E) {
            EXPECT_EQ(E.MessageId(), ErrFileIsNotXLS) << bad << ": " << E.what();
        }
    }
}

TEST(XLSFile, NoHandleOnTheFileIsLeftOnceOpenedOrRefused)
{
    // The file is read while the workbook loads, never later: nothing keeps it open.
    auto handles = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()); };
    TTempDir dir;
    fs::copy_file(Fixture("lo_book.xls"), dir / "book.xls");
    const std::vector<Byte> whole = ReadAll(Fixture("lo_book.xls"));
    {
        std::ofstream cut(dir / "cut.xls", std::ios::binary);
        cut.write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size() / 2));
    }
    TXLSFile file(nullptr);
    file.Connect();
    // Counted after the object is built and connected, so that only descriptors left by OpenFile
    // can make a difference. Listing the directory opens a descriptor itself, but it does so in
    // every count and cancels out.
    const auto before = handles();
    file.OpenFile(dir / "book.xls");
    EXPECT_EQ(handles(), before);
    // The load breaks off with an exception here, so the file handle must be released on the error
    // path as well as on the normal one.
    EXPECT_ANY_THROW(file.OpenFile(dir / "cut.xls"));
    EXPECT_EQ(handles(), before);
}

namespace {

// Hands out the streams of one workbook read beforehand, whatever name is asked.
class TFixtureStore : public TXlsBaseTemplateStore {
public:
    using TXlsBaseTemplateStore::TXlsBaseTemplateStore;
    // The list stays the store's own: callers get a pointer that is good only while the store
    // lives. Each request is recorded, so a test can tell a store that was asked from one that was
    // passed over.
    TXlsStorageList* GetStorages(const std::string& FileName) override
    {
        Asked.push_back(FileName);
        return &Streams;
    }
    // Always up to date, with an empty Refresh, so the streams stay exactly as the test loaded
    // them.
    bool IsUpToDate() override { return true; }
    void Refresh() override {}

    // Empty until a test fills it with LoadFrom, which has to happen before a workbook is opened
    // through the store.
    TXlsStorageList Streams;
    std::vector<std::string> Asked;
};

}  // namespace

TEST(XLSFile, OpensFromTheAdaptersTemplateStoreWithoutTheDisk)
{
    TTempDir dir;
    // Held by a unique_ptr so that the test can destroy the store while the adapter is still
    // alive.
    auto store = std::make_unique<TFixtureStore>(nullptr);
    store->Streams.LoadFrom(Fixture("lo_book.xls"));
    TXLSAdapter adapter(nullptr);
    adapter.SetTemplateStore(store.get());
    {
        // The workbook lives only in this block, so it is gone before the store is destroyed
        // below.
        auto file = adapter.GetWorkbook();
        file->Connect();
        // No file of this name exists, so the three sheets counted below can have come only from
        // the store.
        file->OpenFile(dir / "not-on-disk.xls");
        // The store is asked exactly once, with the full name as it was passed to OpenFile.
        EXPECT_EQ(store->Asked, std::vector<std::string>{dir / "not-on-disk.xls"});
        EXPECT_EQ(file->SheetCount(), 3);
        file->SetActiveSheet(1);
        file->SetCellValue(1, 1, 7.25);
        file->SetInvalidateFormulas(false);
        // The store's other streams go into the saved file unchanged.
        file->Save(true, dir / "out.xls", nullptr, nullptr, nullptr);
        int code = 0;
        const std::string diff = Peer("streams " + Fixture("lo_book.xls") + " " + (dir / "out.xls"), code);
        ASSERT_EQ(code, 0) << diff;
        EXPECT_EQ(diff, "");
        const std::string others = Peer("others " + Fixture("lo_book.xls") + " " + (dir / "out.xls"), code);
        ASSERT_EQ(code, 0) << others;
        EXPECT_EQ(others, "");
    }
    // A store that goes away is no longer used.
    store.reset();
    // Nobody called SetTemplateStore(nullptr), so the adapter must have dropped its pointer when
    // the store was destroyed.
    EXPECT_EQ(adapter.TemplateStore(), nullptr);
}

TEST(XLSFile, AFileOpenedFromAStoreKeepsItsStreamsWhenTheStoreGoesAway)
{
    auto store = std::make_unique<TFixtureStore>(nullptr);
    store->Streams.LoadFrom(Fixture("lo_book.xls"));
    const int kept = store->Streams.Count() - 1;  // all but "Workbook"
    // Without at least one extra stream the final comparison would be 0 against 0 and prove
    // nothing.
    ASSERT_GT(kept, 0);
    TXLSAdapter adapter(nullptr);
    adapter.SetTemplateStore(store.get());
    auto file = adapter.GetWorkbook();
    file->Connect();
    file->OpenFile("book.xls");
    // Clearing the list and then destroying the store removes the streams in both ways. The save
    // below can succeed only from what the workbook itself holds.
    store->Streams.Clear();  // as a refresh would
    store.reset();

    TMemoryStream saved;
    // With a stream given as the last argument the output goes there, and the file name can stay
    // empty.
    file->Save(true, "", nullptr, nullptr, &saved);
    // Writing has moved the stream's position, so it is set back to the start before the storage
    // reads it.
    saved.SetPosition(0);
    TOle2Storage storage("", Ole2_Read, false, &saved);
    TXlsStorageList others;
    // The expected count leaves out "Workbook", so the list is loaded with false to hold only the
    // other streams.
    others.LoadStorage(&storage, false);
    EXPECT_EQ(others.Count(), kept);
}

TEST(XLSFile, NewFileAndStreamsAreReadEvenWithATemplateStore)
{
    // Declared before the adapter and the workbook, so it outlives both. It is still detached
    // explicitly at the end of the test.
    TFixtureStore store(nullptr);
    store.Streams.LoadFrom(Fixture("lo_book.xls"));
    TXLSAdapter adapter(nullptr);
    adapter.SetTemplateStore(&store);
    auto file = adapter.GetWorkbook();
    file->Connect();
    file->NewFile(2);
    // The store's book has three sheets, so a count of two shows that the new file wasn't built
    // from it.
    EXPECT_EQ(file->SheetCount(), 2);
    EXPECT_EQ(file->GetActiveSheetName(), "Sheet1");

    TMemoryStream saved;
    file->SetCellValue(1, 1, 42.0);
    file->Save(true, "", nullptr, nullptr, &saved);
    saved.SetPosition(0);
    file->LoadFromStream(saved);
    EXPECT_EQ(file->SheetCount(), 2);
    EXPECT_EQ(VarToStr(file->GetCellValue(1, 1)), "42");
    // An empty record proves that neither NewFile nor LoadFromStream consulted the store.
    EXPECT_TRUE(store.Asked.empty());
    adapter.SetTemplateStore(nullptr);
}

TEST(XLSFile, WorkbooksOfOlderFormatsAreRefusedForTheirVersion)
{
    TTempDir dir;
    // A bare BIFF4 stream, and a compound file holding the older stream "Book".
    { std::ofstream(dir / "biff4.xls", std::ios::binary).write("\x09\x04\x06\x00\x00\x00\x10\x00\x00\x00", 10); }
    {
        TOle2Storage storage(dir / "biff5.xls", Ole2_Write, false, nullptr);
        {
            // The inner block destroys the stream object before the storage that contains it is
            // closed.
            TOle2Stream book(&storage, u"Book");
            const Byte bof[] = {0x09, 0x08, 0x08, 0x00, 0x00, 0x05, 0x05, 0x00, 0, 0, 0, 0};
            book.WriteBuffer(bof, sizeof bof);
        }
        storage.Close();
    }
    // A bare BIFF8 stream is no older format: it is just not a workbook file.
    {
        const std::vector<Byte> bof = {0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00};
        std::ofstream(dir / "bare8.xls", std::ios::binary).write(reinterpret_cast<const char*>(bof.data()), 8);
    }
    // Name is either a file in the temporary directory or an absolute path into the corpus. Error
    // tells a recognised older version apart from a file that is no workbook at all.
    struct Case {
        std::string Name;
        TXlsMessageId Error;
    };
    std::vector<Case> cases = {{"biff4.xls", ErrInvalidVersion}, {"biff5.xls", ErrInvalidVersion},
                               {"bare8.xls", ErrFileIsNotXLS}};
    const fs::path corpus = WENDOLAX_CORPUS_DIR;
    // The corpus files are optional: each is added only if present, so the test also runs without
    // them on the three files made above.
    if (fs::exists(corpus / "biff4_no_format_no_window2.xls"))
        cases.push_back({(corpus / "biff4_no_format_no_window2.xls").string(), ErrInvalidVersion});
    if (fs::exists(corpus / "corrupted_error.xls"))
        cases.push_back({(corpus / "corrupted_error.xls").string(), ErrFileIsNotXLS});
    for (const Case& c : cases) {
        // A new object for each case, so that no result depends on the refusal before it.
        TXLSFile file(nullptr);
        file.Connect();
        try {
            // Absolute corpus paths are used as they are, and bare names are looked up in the
            // temporary directory.
            file.OpenFile(c.Name[0] == '/' ? c.Name : dir / c.Name);
            ADD_FAILURE() << c.Name << " opened";
        } catch (const EExcelException& E) {
            EXPECT_EQ(E.MessageId(), c.Error) << c.Name << ": " << E.what();
        }
    }
    // The same bytes in memory.
    TMemoryStream m;
    m.LoadFromFile(dir / "biff4.xls");
    TXLSFile file(nullptr);
    file.Connect();
    try {
        // Loading from memory has to report the same error as opening by name, so callers can
        // handle both alike.
        file.LoadFromStream(m);
        ADD_FAILURE() << "a BIFF4 stream loaded";
    } catch (const EExcelException& E) {
        EXPECT_EQ(E.MessageId(), ErrInvalidVersion);
    }
}

TEST(XLSFile, SaveRefusesAnExistingFileAndLeavesIt)
{
    TTempDir dir;
    const std::string name = dir / "old.xls";
    { std::ofstream(name) << "old"; }
    auto book = NewBook(1);
    try {
        book->Save(true, name, nullptr, nullptr, nullptr);
        FAIL();
    } catch (const EExcelException& E) {
        EXPECT_EQ(E.MessageId(), ErrCantWriteToFile);
    }
    // "old" is three bytes, so the size shows that the refused save neither truncated nor replaced
    // the file.
    EXPECT_EQ(ReadAll(name).size(), 3u);

    // The second constructor argument allows replacing an existing file. The book above was
    // refused without it.
    TXLSFile overwriting(nullptr, true);
    overwriting.Connect();
    overwriting.NewFile(1);
    overwriting.Save(true, name, nullptr, nullptr, nullptr);
    // A compound file's header alone takes 512 bytes, so a larger size means that a real workbook
    // replaced the three bytes.
    EXPECT_GT(ReadAll(name).size(), 512u);
    EXPECT_EQ(fs::directory_iterator(dir.Path()) == fs::directory_iterator(), false);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);  // no temporary left

    // A save that fails half-way through the workbook leaves the old file whole.
    const std::vector<Byte> before = ReadAll(name);
    // The book now differs from the file on disk, so a save that got through to the file would
    // show in the byte comparison below.
    overwriting.SetCellValue(1, 1, 5.0);
    overwriting.SelectSheet(1);
    // Hiding the only, selected sheet is accepted here; the rule is enforced when the book is
    // saved, which provides a failure in the middle of Save.
    overwriting.SetActiveSheetVisible(sv_Hidden);
    try {
        overwriting.Save(true, name, nullptr, nullptr, nullptr);
        FAIL();
    } catch (const EExcelException& E) {
        EXPECT_EQ(E.MessageId(), ErrHiddenSheetSelected);
    }
    EXPECT_EQ(ReadAll(name), before);
    // Still a single entry: the failed save also cleaned up whatever it had been writing to.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(XLSFile, SaveWritesOneOutputPerFormatInTheSet)
{
    TXLSAdapter adapter(nullptr);
    // Two formats in the set make one Save call produce two outputs, so each needs a destination
    // of its own.
    adapter.SetSaveFormat(TSetOfExcelSaveFormatNative{snXLS, snCSVComma});
    auto file = adapter.GetWorkbook();
    file->Connect();
    file->NewFile(1);
    file->SetCellValue(1, 1, std::string("a,b"));
    file->SetCellValue(1, 2, 3.0);

    std::vector<Integer> seen;
    std::vector<std::unique_ptr<TMemoryStream>> outs;
    file->Save(true, "", nullptr,
               [&](TExcelFile&, Integer Format, TStream*& Out) {
                   seen.push_back(Format);
                   // The callback runs once per format and must provide the stream. The vector
                   // keeps the streams alive after Save returns, and when it grows only the
                   // pointers move, so Out stays valid.
                   outs.push_back(std::make_unique<TMemoryStream>());
                   Out = outs.back().get();
               },
               nullptr);
    // Formats arrive as their position in the enumeration: 0 for the workbook and 1 for the comma
    // CSV, in that order.
    ASSERT_EQ(seen, (std::vector<Integer>{0, 1}));
    const auto* xls = static_cast<const Byte*>(outs[0]->Memory());
    EXPECT_EQ(xls[0], 0xD0);
    // "a,b" contains the separator and is therefore quoted, while 3.0 is written as plain 3. The
    // text is built with an explicit size because the stream's memory has no terminating zero.
    EXPECT_EQ(std::string(static_cast<const char*>(outs[1]->Memory()), outs[1]->Size()), "\"a,b\",3\r\n");

    // Without callbacks both formats would land on one name.
    TTempDir dir;
    EXPECT_THROW(file->Save(true, dir / "both", nullptr, nullptr, nullptr), Exception);
    EXPECT_FALSE(fs::exists(dir / "both"));
    // Nor into one given stream, callbacks or not: it comes before them.
    TMemoryStream one;
    EXPECT_THROW(file->Save(true, "", [](TExcelFile&, Integer, std::string&) {}, nullptr, &one), Exception);
    // Nothing was written, so the conflict is detected before the first format is output.
    EXPECT_EQ(one.Size(), 0);

    // A stream callback that gives no stream leaves the file name, and an
    // existing file of that name is not replaced unasked.
    const std::string old = dir / "old.csv";
    { std::ofstream(old) << "keep"; }
    try {
        file->Save(true, old, nullptr, [](TExcelFile&, Integer, TStream*&) {}, nullptr);
        FAIL();
    } catch (const EExcelException& E) {
        EXPECT_EQ(E.MessageId(), ErrCantWriteToFile);
    }
    EXPECT_EQ(ReadAll(old).size(), 4u);
}

TEST(XLSFile, SheetOperationsAndTheirRefusals)
{
    auto book = NewBook(3);
    book->SetActiveSheet(3);
    // The argument is a number of sheets, not a sheet's position. With sheet 3 active, removing
    // one leaves two, and the active number becomes 2.
    book->DeleteSheet(1);
    EXPECT_EQ(book->SheetCount(), 2);
    EXPECT_EQ(book->GetActiveSheet(), 2);
    EXPECT_TRUE(book->GetInvalidateFormulas());

    try {
        // Two sheets of two would go, leaving nothing to show, so the call is refused and the
        // count stays as it was.
        book->DeleteSheet(2);
        FAIL();
    } catch (const EExcelException& E) {
        EXPECT_EQ(E.MessageId(), ErrNoSheetVisible);
    }
    EXPECT_EQ(book->SheetCount(), 2);

    // Sheet numbers run from 1 to SheetCount, now 2, so the values test just below, just above and
    // a negative number.
    for (Integer bad : {0, 3, -1}) {
        try {
            book->SetActiveSheet(bad);
            FAIL() << bad;
        } catch (const EExcelException& E) {
            EXPECT_EQ(E.MessageId(), ErrIndexOutBounds) << bad;
        }
    }
    EXPECT_EQ(book->GetActiveSheet(), 2);
    // The sheet a spreadsheet program opens on must exist.
    for (Integer bad : {0, 3}) {
        try {
            book->SelectSheet(bad);
            FAIL() << bad;
        } catch (const EExcelException& E) {
            EXPECT_EQ(E.MessageId(), ErrIndexOutBounds) << bad;
        }
    }

    book->SetActiveSheet(1);
    book->SetActiveSheetCodeName("Main");
    EXPECT_EQ(book->GetActiveSheetCodeName(), "Main");
    // Once a sheet has a code name, setting it again is refused, even with the same text.
    EXPECT_THROW(book->SetActiveSheetCodeName("Main"), EExcelException);

    book->SetActiveSheetName("Rooms");
    // Sheet 2 remains visible, so hiding sheet 1 doesn't conflict with the need for one visible
    // sheet.
    book->SetActiveSheetVisible(sv_Hidden);
    EXPECT_EQ(book->GetActiveSheetName(), "Rooms");
    EXPECT_EQ(book->GetActiveSheetVisible(), sv_Hidden);

    book->SetCellValue(5, 5, 1.0);
    book->ClearSheet();
    // Clearing removes the cells, which brings MaxRow back to 0, but the sheet keeps its name and
    // its code name.
    EXPECT_EQ(book->MaxRow(), 0);
    EXPECT_EQ(book->GetActiveSheetName(), "Rooms");
    EXPECT_EQ(book->GetActiveSheetCodeName(), "Main");
}

TEST(XLSFile, TypedEntry)
{
    struct Case {
        const char* Text;
        TVarType Type;
        const char* Value;
    };
    // A comma counts as a thousands separator only before groups of three digits, so "12,34" stays
    // text. "1e400" looks like a number but is beyond the range of a double, so it stays text too.
    const Case cases[] = {
        {"1,234", varDouble, "1234"},
        {"12,34", varString, "12,34"},
        {"-3.5", varDouble, "-3.5"},
        {"true", varBoolean, "True"},
        {"FALSE", varBoolean, "False"},
        {"1e400", varString, "1e400"},
        {"abc", varString, "abc"},
    };
    auto book = NewBook(1);
    Integer row = 1;
    // A Variant made from std::string may report a type other than varString, so the expected text
    // type is taken from a sample and not from the table.
    const TVarType text = VarType(Variant(std::string("x")));
    for (const Case& c : cases) {
        book->SetCellString(row, 1, c.Text, "", "");
        const Variant v = book->GetCellValue(row, 1);
        EXPECT_EQ(VarType(v), c.Type == varString ? text : c.Type) << c.Text;
        EXPECT_EQ(VarToStr(v), c.Value) << c.Text;
        row++;
    }

    // A date on a currency cell takes a date format and keeps the font.
    TWbFormat currency = book->GetFormatList(15);
    currency.Format = "\"¥\"#,##0";
    currency.Font.Style = TWbFontStyles{flsBold};
    book->SetCellValueX(20, 1, TXlsCellValue{Variant(5.0), book->AddFormat(currency)});
    book->SetCellString(20, 1, "2024/03/01", "", "");
    const TXlsCellValue v = book->GetCellValueX(20, 1);
    // Serial 45292 is 2024/01/01; adding 31 days of January and 29 of February gives 45352. Adding
    // 0.0 turns the date into a plain double for the comparison.
    EXPECT_DOUBLE_EQ(VarToDateTime(v.Value) + 0.0, 45352.0);
    const TWbFormat f = book->GetFormatList(v.XF);
    // The currency format contains no year, so "yy" shows that the date entry replaced the number
    // format while the bold font was kept.
    EXPECT_NE(f.Format.find("yy"), std::string::npos) << f.Format;
    EXPECT_TRUE(f.Font.Style.Contains(flsBold));
}

TEST(XLSFile, TypedEntryWithAndWithoutAGivenFormat)
{
    auto book = NewBook(1);
    TWbFormat currency = book->GetFormatList(15);
    currency.Format = "\"¥\"#,##0";
    const Integer currencyXF = book->AddFormat(currency);

    // Without a format of its own, a number or a text keeps the cell's format.
    for (const char* text : {"12", "TRUE", "abc"}) {
        // Reset for every text, so that each entry starts from a currency cell and not from what
        // the previous entry left.
        book->SetCellValueX(1, 1, TXlsCellValue{Variant(5.0), currencyXF});
        book->SetCellString(1, 1, text, "", "");
        EXPECT_EQ(book->GetCellFormat(1, 1), currencyXF) << text;
    }

    // With one, every kind of value is written with it; a date with its date format.
    TWbFormat bold = book->GetFormatList(15);
    bold.Font.Style = TWbFontStyles{flsBold};
    struct Case {
        const char* Text;
        TVarType Type;
        bool DateFormat;
    };
    const Case cases[] = {
        {"1,234", varDouble, false},
        {"false", varBoolean, false},
        {"abc", varString, false},
        {"2024/03/01", varDouble, true},
    };
    const TVarType text = VarType(Variant(std::string("x")));
    Integer row = 2;
    for (const Case& c : cases) {
        book->SetCellString(row, 2, c.Text, bold, "", "");
        const TXlsCellValue v = book->GetCellValueX(row, 2);
        const TVarType type = VarType(v.Value);
        // A date may come back as a date or as its serial number; either is accepted, because the
        // format check below decides whether it is shown as a date.
        if (c.DateFormat)
            EXPECT_TRUE(type == varDouble || type == varDate) << c.Text;
        else
            EXPECT_EQ(type, c.Type == varString ? text : c.Type) << c.Text;
        const TWbFormat f = book->GetFormatList(v.XF);
        EXPECT_TRUE(f.Font.Style.Contains(flsBold)) << c.Text;
        // Checked in both directions: a date must gain a date format, and the other entries must
        // not.
        EXPECT_EQ(f.Format.find("yy") != std::string::npos, c.DateFormat) << c.Text << ": " << f.Format;
        row++;
    }
}

TEST(XLSFile, FormatsFontsAndPalette)
{
    auto book = NewBook(1);
    EXPECT_EQ(book->GetColorPalette(1), 0x000000);  // the first entry, black
    EXPECT_EQ(book->GetColorPalette(2), 0xFFFFFF);
    // Palette entries are numbered 1 to 56, so 57 is the first one too many. Reading and writing
    // have to refuse the same numbers.
    for (Integer bad : {0, 128, 57}) {
        EXPECT_THROW(book->GetColorPalette(bad), EExcelException) << bad;
        EXPECT_THROW(book->SetColorPalette(bad, 0x123456), EExcelException) << bad;
    }
    book->SetColorPalette(3, 0x123456);
    EXPECT_EQ(book->GetColorPalette(3), 0x123456);

    EXPECT_EQ(book->FontListCount(), 6);  // five FONT records, no font 4
    // The gap still takes up a list position, which is how five records give a count of 6. Asking
    // for number 4 answers with font 0.
    EXPECT_EQ(book->GetFontList(4).Name, book->GetFontList(0).Name);
    TWbFont big = book->GetFontList(0);
    big.Size20 = 400;
    // SetFontList replaces existing entries and doesn't extend the list. The check below shows
    // that the refused call changed nothing.
    EXPECT_THROW(book->SetFontList(99, big), EExcelException);
    EXPECT_EQ(book->GetFontList(0).Size20, 200);
    book->SetFontList(5, big);
    EXPECT_EQ(book->GetFontList(5).Size20, 400);

    // Being one past the last index, the count is both an invalid position for SetFormatList and
    // the index that the next new format receives.
    const Integer count = book->FormatListCount();
    TWbFormat wrapped = book->GetFormatList(15);
    wrapped.WrapText = true;
    EXPECT_THROW(book->SetFormatList(count, wrapped), EExcelException);
    EXPECT_THROW(book->SetFormatList(-1, wrapped), EExcelException);
    EXPECT_FALSE(book->GetFormatList(0).WrapText);
    const Integer added = book->AddFormat(wrapped);
    EXPECT_EQ(added, count);
    EXPECT_EQ(book->AddFormat(wrapped), added);  // stored once
}

TEST(XLSFile, RowScanningAndBounds)
{
    auto book = NewBook(1);
    book->SetCellValue(2, 3, 1.0);
    book->SetCellValue(2, 7, 2.0);
    // Written after column 7 on purpose: the scan below must return the columns in order 3, 5, 7
    // and not in order of entry.
    book->SetCellValue(2, 5, 3.0);
    EXPECT_EQ(book->MaxRow(), 2);
    EXPECT_EQ(book->MaxCol(), 7);
    EXPECT_TRUE(book->IsEmptyRow(1));
    EXPECT_FALSE(book->IsEmptyRow(2));
    // Row 0 doesn't exist, but asking about it gives "empty" and not an error.
    EXPECT_TRUE(book->IsEmptyRow(0));
    ASSERT_EQ(book->ColIndexCount(2), 3);
    // ColIndex is the inverse of ColByIndex: position 2 gives column 5, and column 5 gives
    // position 2 again.
    for (Integer k = 1; k <= 3; k++) EXPECT_EQ(book->ColIndex(2, book->ColByIndex(2, k)), k);
    EXPECT_EQ(book->ColByIndex(2, 2), 5);
    // 0 stands for "no such column", here because the row has only three cells and below because
    // row 1 is empty.
    EXPECT_EQ(book->ColByIndex(2, 4), 0);
    EXPECT_EQ(book->ColIndex(1, 3), 0);
    // Column 257 is beyond the 256 columns of the format; this query answers false for it and
    // doesn't raise an error.
    EXPECT_FALSE(book->GetColumnHidden(257));
    EXPECT_EQ(VarToStr(book->GetCellData(2, 2)), "1");  // offset from the first column
    // -1 means that there is no cell at this position, which differs from format 0, a valid index.
    EXPECT_EQ(book->GetCellFormat(9, 9), -1);
    try {
        // The format ends at row 65536. Writing past the end raises an error, unlike the queries
        // above.
        book->SetCellValue(65537, 1, 1.0);
        FAIL();
    } catch (const EExcelException& E) {
        EXPECT_EQ(E.MessageId(), ErrInvalidRow);
    }
}

TEST(XLSFile, PastesBiff8FromTheClipboard)
{
    auto source = NewBook(1);
    source->SetCellValue(1, 1, std::string("x"));
    TWbFormat money = source->GetFormatList(15);
    money.Format = "#,##0.000";
    source->SetCellValueX(2, 2, TXlsCellValue{Variant(1.5), source->AddFormat(money)});
    TMemoryStream data;
    source->Save(true, "", nullptr, nullptr, &data);
    const auto* bytes = static_cast<const Byte*>(data.Memory());
    // The bytes are copied into a vector, so the clipboard's content doesn't depend on the source
    // stream.
    Clipboard().SetAsBytes(RegisterClipboardFormat("Biff8"), std::vector<Byte>(bytes, bytes + data.Size()));

    auto target = NewBook(1);
    target->PasteFromClipboard(5, 3);
    EXPECT_EQ(VarToStr(target->GetCellValue(5, 3)), "x");
    // The pasted block keeps its shape with its first cell at row 5, column 3, so source cell (2,
    // 2) lands at row 5 + 1 and column 3 + 1.
    const TXlsCellValue v = target->GetCellValueX(6, 4);
    EXPECT_EQ(VarToStr(v.Value), "1.5");
    // The format text is compared and not its index, because the target book has a format list of
    // its own.
    EXPECT_EQ(target->GetFormatList(v.XF).Format, "#,##0.000");
    EXPECT_TRUE(target->GetInvalidateFormulas());
    // The clipboard is shared within the process, so it is emptied to keep this workbook out of
    // later tests.
    Clipboard().Clear();
}

TEST(XLSFile, TheInterfaceAloneRaisesTheAbstractError)
{
    // The interface class can be instantiated: its members raise an error when called and are not
    // pure virtual. A derived class that lacks an override therefore compiles and fails only at
    // run time.
    TExcelFile bare;
    EXPECT_THROW(bare.GetCellValue(1, 1), EAbstractError);
    EXPECT_THROW(bare.Save(true, "x", nullptr, nullptr, nullptr), EAbstractError);
}

}  // namespace xls_file_test
