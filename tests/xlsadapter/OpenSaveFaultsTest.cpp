// Workbooks that opened in a state no save could keep: no sheet after a
// record too long, a text result that changed kind, kept element names the
// writer refused. Each is made from a sound file by a few changed bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "CompoundFile.h"
#include "RecordBytes.h"
#include "TestBooks.h"
#include "Uxlsbaserecords.h"
#include "ole/OleTestUtil.h"

namespace open_save_faults_test {

namespace {

using recordbytes::Records;
using recordbytes::TRec;
using Bytes = std::vector<Byte>;

Bytes Join(const std::vector<TRec>& Recs)
{
    Bytes out;
    for (const TRec& r : Recs) {
        const std::size_t at = out.size();
        out.resize(at + 4);
        SetWord(out, at, r.Id);
        SetWord(out, at + 2, static_cast<Word>(r.Data.size()));
        out.insert(out.end(), r.Data.begin(), r.Data.end());
    }
    return out;
}

// A compound file of the workbook stream and, beside it, the elements Add makes.
Bytes FileOf(const Bytes& Workbook, const std::function<void(TCfStorage&)>& Add = nullptr)
{
    auto file = TCompoundFile::Create();
    TCfStorage root = file->Root();
    root.CreateStream(u"Workbook")->Write(Workbook.data(), Workbook.size());
    if (Add) Add(root);
    return file->SaveToBytes();
}

// The workbook stream of a one-sheet book made by the engine with Fill.
Bytes EngineStream(const std::function<void(TXLSFile&)>& Fill)
{
    auto book = NewBook();
    Fill(*book);
    TMemoryStream out;
    book->Save(false, "", nullptr, nullptr, &out);
    const Bytes file = recordbytes::Written(out);
    auto cf = TCompoundFile::OpenBytes(file);
    auto s = cf->Root().OpenStream(u"Workbook");
    Bytes b(s->Size());
    s->Read(b.data(), b.size());
    return b;
}

std::unique_ptr<TXLSFile> OpenBytes(const Bytes& File)
{
    TMemoryStream in;
    in.WriteBuffer(File.data(), static_cast<Int64>(File.size()));
    in.SetPosition(0);
    auto book = std::make_unique<TXLSFile>(nullptr);
    book->Connect();
    book->LoadFromStream(in);
    return book;
}

Bytes SaveBytes(TXLSFile& Book)
{
    TMemoryStream out;
    Book.Save(false, "", nullptr, nullptr, &out);
    return recordbytes::Written(out);
}

TXlsMessageId RefusalOf(const std::function<void()>& Act, std::string* Message = nullptr)
{
    try {
        Act();
    } catch (const EExcelException& e) {
        if (Message) *Message = e.Message();
        return e.MessageId();
    }
    ADD_FAILURE() << "not refused";
    return ErrInternal;
}

}  // namespace

// A record over 8,224 bytes swallowed the sheet list, so the book opened with
// no sheet; it is refused where it is read, and a stream without a sheet at all
// is refused at open, naming the file.
TEST(OpenSaveFaults, ARecordTooLongOrAStreamWithoutASheetIsRefusedAtOpen)
{
    const Bytes good = EngineStream([](TXLSFile& B) { B.SetCellValue(1, 1, Variant(1.5)); });
    const std::vector<TRec> recs = Records(good);
    auto firstOf = [&](Word Id) {
        for (std::size_t i = 0; i < recs.size(); ++i)
            if (recs[i].Id == Id) return i;
        ADD_FAILURE() << "no record " << Id;
        return std::size_t{0};
    };
    // The length word of the first XF raised by one past the limit (the
    // stream goes on unchanged, so the record takes bytes of what follows).
    Bytes longXf = good;
    {
        std::size_t pos = 0;
        for (std::size_t i = 0; i < firstOf(0x00E0); ++i) pos += 4 + recs[i].Data.size();
        SetWord(longXf, pos + 2, 8225);
    }
    // An unknown record of 8,224 bytes is fine; one of 8,225 is not, in the
    // globals or in a sheet.
    auto withRecord = [&](Word Before, std::size_t Size) {
        std::vector<TRec> r = recs;
        r.insert(r.begin() + static_cast<std::ptrdiff_t>(firstOf(Before)), TRec{0x0099, Bytes(Size, 7)});
        return Join(r);
    };
    // The globals alone: their BOF and EOF, no sheet listed and none following.
    const Bytes globalsOnly = Join({recs[0], TRec{0x000A, {}}});

    EXPECT_EQ(RefusalOf([&] { OpenBytes(FileOf(longXf)); }), ErrExcelInvalid);
    EXPECT_EQ(RefusalOf([&] { OpenBytes(FileOf(withRecord(0x0085, 8225))); }), ErrExcelInvalid);
    EXPECT_EQ(RefusalOf([&] { OpenBytes(FileOf(withRecord(0x0200, 8225))); }), ErrExcelInvalid);
    EXPECT_EQ(RefusalOf([&] { OpenBytes(FileOf(globalsOnly)); }), ErrExcelInvalid);

    auto fine = OpenBytes(FileOf(withRecord(0x0200, 8224)));
    EXPECT_EQ(fine->SheetCount(), 1);
    const auto saved = Records(recordbytes::WorkbookStreamOf(SaveBytes(*fine)));
    EXPECT_EQ(std::count_if(saved.begin(), saved.end(), [](const TRec& R) { return R.Id == 0x0099 && R.Data.size() == 8224; }), 1);

    // From disk the refusal names the file.
    TempFolder dir;
    const std::string path = dir.File("globals only.xls");
    oletest::WriteFile(path, FileOf(globalsOnly));
    std::string message;
    EXPECT_EQ(RefusalOf([&] { OpenBook(path); }, &message), ErrFileIsNotXLS);
    EXPECT_EQ(message, "The file \"" + path + "\" is invalid");
}

// A formula whose cached result is text, the empty text included, keeps its
// kind through a save: type 0 and a STRING record after it.
TEST(OpenSaveFaults, ATextResultKeepsItsKindThroughASaveEmptyOrNot)
{
    const Bytes made = EngineStream([](TXLSFile& B) { B.SetCellFormula(1, 1, "=\"a\"&\"\""); });
    for (const std::string& text : {std::string(), std::string("ab")}) {
        SCOPED_TRACE("\"" + text + "\"");
        std::vector<TRec> recs = Records(made);
        std::size_t at = 0;
        while (recs[at].Id != xlr::FORMULA) ++at;
        Bytes& f = recs[at].Data;
        for (int i = 6; i < 14; ++i) f[i] = 0;
        SetWord(f, 12, 0xFFFF);
        Bytes str = {static_cast<Byte>(text.size()), 0, 0};
        str.insert(str.end(), text.begin(), text.end());
        // The engine wrote the text it computed: that STRING gives way to this one.
        if (recs[at + 1].Id == xlr::STRING) recs.erase(recs.begin() + static_cast<std::ptrdiff_t>(at) + 1);
        recs.insert(recs.begin() + static_cast<std::ptrdiff_t>(at) + 1, TRec{xlr::STRING, str});

        auto book = OpenBytes(FileOf(Join(recs)));
        const Variant before = book->GetCellValue(1, 1);
        EXPECT_TRUE(VarIsStr(before));
        EXPECT_EQ(VarToStr(before), text);

        const Bytes saved = SaveBytes(*book);
        auto again = OpenBytes(saved);
        const Variant after = again->GetCellValue(1, 1);
        EXPECT_TRUE(VarIsStr(after));
        EXPECT_EQ(VarToStr(after), text);
        const auto out = Records(recordbytes::WorkbookStreamOf(saved));
        std::size_t g = 0;
        while (g < out.size() && out[g].Id != xlr::FORMULA) ++g;
        ASSERT_LT(g + 1, out.size());
        EXPECT_EQ(out[g].Data[6], 0);
        EXPECT_EQ(GetWord(out[g].Data, 12), 0xFFFF);
        EXPECT_EQ(out[g + 1].Id, xlr::STRING);
        EXPECT_EQ(out[g + 1].Data, str);
    }
}

// Elements of another program's file keep their names, characters a new name
// could not hold included; the second of two equal names is left out, as no
// one can reach it by its name.
TEST(OpenSaveFaults, KeptElementsAreWrittenBackUnderTheNamesTheyHad)
{
    const Bytes workbook = EngineStream([](TXLSFile& B) { B.SetCellValue(1, 1, Variant(2.0)); });
    constexpr auto AsRead = TCfStorage::TNameSource::AsRead;
    const std::u16string names[] = {u"a\\b", u"x/y", u"c:d", u"!e", std::u16string(u"nul\0in", 6),
                                    std::u16string(31, u'w')};
    const Bytes file = FileOf(workbook, [&](TCfStorage& Root) {
        for (std::size_t i = 0; i < std::size(names); ++i)
            Root.CreateStream(names[i], AsRead)->Write(oletest::Pattern(100 + i, unsigned(i)).data(), 100 + i);
        TCfStorage sub = Root.CreateStorage(u"s\\t", AsRead);
        sub.CreateStream(u"k!", AsRead)->Write("kept", 4);
        Root.CreateStream(u"Twin", AsRead)->Write("first", 5);
        Root.CreateStream(u"Twim", AsRead)->Write("second", 6);
    });
    // The second twin renamed in place to the first's name in other letters.
    Bytes twins = file;
    const std::u16string from = u"Twim";
    const auto* raw = reinterpret_cast<const Byte*>(from.data());
    auto hit = std::search(twins.begin(), twins.end(), raw, raw + 8);
    ASSERT_NE(hit, twins.end());
    hit[6] = 'N';   // "TwiN"

    TempFolder dir;
    const std::string path = dir.File("kept.xls");
    oletest::WriteFile(path, twins);
    auto book = OpenBook(path);
    book->SetCellValue(2, 1, Variant(3.0));
    const std::string saved = dir.File("saved.xls");
    book->Save(true, saved, nullptr, nullptr, nullptr);

    oletest::TView expected = oletest::OurView(*TCompoundFile::OpenBytes(file));
    oletest::TView actual = oletest::OurView(*TCompoundFile::OpenFile(saved));
    for (auto* view : {&expected, &actual})
        for (const std::u16string n : {u"Workbook", u"Twin", u"Twim", u"TwiN"}) view->erase(n);
    oletest::ExpectSameView(expected, actual, "saved");
    // Of the twins, the one their name reaches, once.
    auto twinsFile = TCompoundFile::OpenBytes(twins);
    auto reached = twinsFile->Root().OpenStream(u"Twin");
    Bytes want(reached->Size());
    reached->Read(want.data(), want.size());
    auto back = TCompoundFile::OpenFile(saved);
    int twinsSaved = 0;
    for (const TCfElementInfo& e : back->Root().Elements()) twinsSaved += CfSameName(e.Name, u"Twin");
    EXPECT_EQ(twinsSaved, 1);
    auto kept = back->Root().OpenStream(u"Twin");
    Bytes got(kept->Size());
    kept->Read(got.data(), got.size());
    EXPECT_EQ(got, want);

    // A name of our own making is still checked.
    auto cf = TCompoundFile::Create();
    EXPECT_THROW(cf->Root().CreateStream(u"a\\b"), ECompoundFileError);
    EXPECT_THROW(cf->Root().CreateStream(std::u16string(32, u'w'), AsRead), ECompoundFileError);
}

namespace {

// Bytes of data the process has mapped now (VmData).
long long DataBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmData:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
    return -1;
}

// Runs Act in a child allowed Budget bytes of data more than it has; the
// child's exit code: 0 done, 1 refused by our exception, 2 anything else
// (out of memory).
int InChildWithin(long long Budget, const std::function<void()>& Act)
{
    const pid_t child = fork();
    if (child == 0) {
        const long long now = DataBytes();
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(now + Budget);
        if (now < 0 || setrlimit(RLIMIT_DATA, &limit) != 0) _exit(3);
        int code = 0;
        try {
            Act();
        } catch (const Exception&) {
            code = 1;
        } catch (...) {
            code = 2;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace

// A workbook file made 1 TB long (sparse, so nothing of it is stored) opens
// within a few megabytes; a FAT declared far beyond what the file can hold is
// refused as damage.
TEST(OpenSaveFaults, MemoryAtOpenFollowsWhatIsReadNotTheFileSize)
{
    const Bytes small = FileOf(EngineStream([](TXLSFile& B) { B.SetCellValue(3, 2, Variant("kept")); }));
    TempFolder dir;
    const std::string path = dir.File("huge.xls");
    oletest::WriteFile(path, small);
    if (truncate(path.c_str(), 1LL << 40) != 0) GTEST_SKIP() << "no sparse 1 TB file here";

    constexpr long long Budget = 64LL << 20;
    EXPECT_EQ(InChildWithin(Budget, [&] {
                  auto book = OpenBook(path);
                  if (VarToStr(book->GetCellValue(3, 2)) != "kept") _exit(4);
              }),
              0);

    // The header's FAT count (at 0x2C) raised to what would cover 64 TB.
    Bytes absurd = small;
    oletest::Put32(absurd, 0x2C, 1u << 27);
    oletest::WriteFile(path, absurd);
    ASSERT_EQ(truncate(path.c_str(), 1LL << 40), 0);
    EXPECT_EQ(InChildWithin(Budget, [&] { OpenBook(path); }), 1);
    std::string message;
    EXPECT_EQ(RefusalOf([&] { OpenBook(path); }, &message), ErrFileIsNotXLS);
    EXPECT_EQ(message, "The file \"" + path + "\" is invalid");
}

}  // namespace open_save_faults_test
