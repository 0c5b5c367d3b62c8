// Conditional formats of a LibreOffice workbook (lo_condfmt.xls, made by
// lo_condfmt.py): loaded as entries with their rules, written back unchanged,
// moved with rows and columns, split when their range list is long, and read
// back by LibreOffice on the cells they moved to.
#include <gtest/gtest.h>

#include <regex>

#include "../support/PeerTools.h"
#include "../vcl/TempFolder.h"
#include "FormulaSupport.h"
#include "UExcelRecords.h"
#include "UXlsCondFmt.h"

namespace cond_fmt_test {

using namespace formula_test;

namespace {

std::string Fixture()
{
    return std::string(WENDOLAX_TEST_DATA) + "/workbook/lo_condfmt.xls";
}

// Each instance opens the fixture afresh, so a change made in one case cannot reach the next.
// SetActiveSheet counts sheets from 1 and Items from 0; both mean the first sheet here.
struct TCondBook {
    TXLSFile File{nullptr};
    TCondBook()
    {
        File.Connect();
        File.OpenFile(Fixture());
        File.SetActiveSheet(1);
    }
    // Picks the conditional formats out of the sheet's range list, in list order. The pointers are
    // borrowed from File, so the TCondBook has to outlive them.
    std::vector<TCondFmt*> Formats()
    {
        std::vector<TCondFmt*> out;
        auto& ws = dynamic_cast<TWorkSheet&>(*File.GetTWorkbook()->Sheets().Items(0));
        for (Integer i = 0; i < ws.RangeList().Count(); i++)
            if (auto* cf = dynamic_cast<TCondFmt*>(ws.RangeList().Items(i))) out.push_back(cf);
        return out;
    }
};

// "r1-r2 c1-c2: ranges" of one format, 1-based rows.
std::string Where(const TCondFmt& F)
{
    // Box holds first row, last row, first column and last column, all 0-based. Rows get 1 added
    // and columns do not, so A5:A9 gives "5-9 c0-0: 5-9/0-0".
    std::string s = std::to_string(F.Box()[0] + 1) + "-" + std::to_string(F.Box()[1] + 1) + " c" +
                    std::to_string(F.Box()[2]) + "-" + std::to_string(F.Box()[3]) + ":";
    // Ranges are listed in stored order, so an expected string also fixes where a copied range is
    // added, as in "2-2/3-3 11-11/3-3".
    for (Integer i = 0; i < F.RangeValuesList().Count(); i++) {
        const TExcelRange& r = F.RangeValuesList().Items(i);
        s += " " + std::to_string(r.R1 + 1) + "-" + std::to_string(r.R2 + 1) + "/" + std::to_string(r.C1) + "-" +
             std::to_string(r.C2);
    }
    return s;
}

// Gives the bare record stream, with no compound file around it, so a caller can walk the records
// from byte 0. The length is passed because the bytes contain zeros.
std::string SavedWorkbook(TXLSFile& File)
{
    TMemoryStream out;
    File.GetTWorkbook()->SaveToStream(out, false);
    return std::string(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size()));
}

TEST(CondFmt, RulesLoadWithTheirFormatAndSaveUnchanged)
{
    TCondBook b;
    const auto formats = b.Formats();
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0]->RuleCount(), 2);
    EXPECT_EQ(formats[1]->RuleCount(), 1);
    EXPECT_EQ(Where(*formats[0]), "5-9 c0-0: 5-9/0-0");
    EXPECT_EQ(Where(*formats[1]), "2-2 c3-3: 2-2/3-3");
    EXPECT_EQ(formats[0]->Rule(1)->ConditionType(), 2);  // a formula rule

    // Written back as read: the same bytes as the file's workbook stream.
    TMemoryStream again;
    // This first save is the reference: it is loaded into a second workbook, whose own save must
    // give the same bytes.
    const std::string saved = SavedWorkbook(b.File);
    again.WriteBuffer(saved.data(), static_cast<Int64>(saved.size()));
    // Writing leaves the position at the end, where the load would find nothing to read.
    again.SetPosition(0);
    TWorkbook reread;
    reread.LoadFromStream(again);
    TMemoryStream second;
    reread.SaveToStream(second, false);
    EXPECT_EQ(std::string(static_cast<const char*>(second.Memory()), static_cast<size_t>(second.Size())), saved);
}

// Row 20 and column 20 hold no format, so copying them is a plain insert. Copying formatted rows
// extends the format instead: row 2 copied to row 11 adds D11 to D2 and stretches the box to rows
// 2-11.
TEST(CondFmt, FormatsMoveWithRowsAndColumns)
{
    struct Case {
        const char* What;
        std::function<void(TXLSFile&)> Change;
        const char* First;
        const char* Second;
    } cases[] = {
        {"2 rows above", [](TXLSFile& F) { F.InsertAndCopyRows(20, 20, 3, 2, false); }, "7-11 c0-0: 7-11/0-0",
         "2-2 c3-3: 2-2/3-3"},
        {"rows below", [](TXLSFile& F) { F.InsertAndCopyRows(20, 20, 12, 2, false); }, "5-9 c0-0: 5-9/0-0",
         "2-2 c3-3: 2-2/3-3"},
        {"rows 6-7 deleted", [](TXLSFile& F) { F.DeleteRows(6, 2); }, "5-7 c0-0: 5-7/0-0", "2-2 c3-3: 2-2/3-3"},
        {"a column before A", [](TXLSFile& F) { F.InsertAndCopyCols(20, 20, 1, 1, false); }, "5-9 c1-1: 5-9/1-1",
         "2-2 c4-4: 2-2/4-4"},
        {"row 2 copied below", [](TXLSFile& F) { F.InsertAndCopyRows(2, 2, 11, 1, false); }, "5-9 c0-0: 5-9/0-0",
         "2-11 c3-3: 2-2/3-3 11-11/3-3"},
        {"rows 8-9 copied at 12", [](TXLSFile& F) { F.InsertAndCopyRows(8, 9, 12, 1, false); },
         "5-13 c0-0: 5-9/0-0 12-13/0-0", "2-2 c3-3: 2-2/3-3"},
    };
    for (const Case& c : cases) {
        TCondBook b;
        c.Change(b.File);
        const auto formats = b.Formats();
        // An assertion that stops the test, because the next lines index both formats.
        ASSERT_EQ(formats.size(), 2u) << c.What;
        EXPECT_EQ(Where(*formats[0]), c.First) << c.What;
        EXPECT_EQ(Where(*formats[1]), c.Second) << c.What;
    }
}

TEST(CondFmt, RuleFormulasFollowTheRowsAndARefusedRuleChangesNothing)
{
    TCondBook b;
    TCFRecord& rule = *b.Formats()[0]->Rule(1);
    // Turn the rule's relative RefN into a plain Ref to B5 (row 4), which moves.
    const Integer at = rule.DataSize() - rule.Formula2Size() - rule.Formula1Size();
    // Guards the patch below: only a formula that starts with this token has its row in the two
    // bytes after it. 0x4C and 0x44 differ in the token kind but keep the same class bits.
    ASSERT_EQ(rule.Data[at], 0x4C);
    rule.Data[at] = 0x44;
    // Rows are stored 0-based, so 4 is row 5. Two rows inserted at row 3 push it to 6, which is
    // row 7.
    SetWord(rule.Data, at + 1, 4);
    b.File.InsertAndCopyRows(20, 20, 3, 2, false);
    EXPECT_EQ(GetWord(rule.Data, at + 1), 6);

    rule.Data[at] = 0x26;  // MemArea: refused
    // Taken after the token is patched, so the comparison shows only what the refused delete did.
    // Equal bytes mean the refusal came before any row, cell or range was changed.
    const std::string before = SavedWorkbook(b.File);
    EXPECT_EQ(Raised([&] { b.File.DeleteRows(1, 1); }), "Bad Conditional format. Token Id: 0x26");
    EXPECT_EQ(SavedWorkbook(b.File), before);
}

// The rule formula's first reference, as the cell it reads from the format's
// first cell: "B5" or "#REF!".
std::string RuleTarget(TCondFmt& F, Integer RuleIndex)
{
    TCFRecord& rule = *F.Rule(RuleIndex);
    // The two formulas end the record, the first before the second, so counting back both sizes
    // from the end finds the first token.
    const Integer at = rule.DataSize() - rule.Formula2Size() - rule.Formula1Size();
    const Byte id = rule.Data[at];
    // The low five bits name the token whatever its class, so 0x2A, 0x4A and 0x6A all count as a
    // lost reference.
    if ((id & 0x1F) == 0x0A) return "#REF!";
    EXPECT_EQ(id & 0x1F, 0x0C) << "a relative reference";
    // The column offset is the low byte of this word; the bits above it are flags and are masked
    // off.
    const Word field = GetWord(rule.Data, at + 3);
    // Both offsets are signed and count from the box's first cell. With the box at A5, row offset
    // 0 and column offset 1 give row 4 and column 1, which is "B5". A column byte of 0xFF means
    // one column to the left.
    const Integer row = F.Box()[0] + static_cast<std::int16_t>(GetWord(rule.Data, at + 1));
    const Integer col = F.Box()[2] + static_cast<std::int8_t>(field & 0xFF);
    // One letter is enough for columns A to Z, which covers the cases here.
    return std::string(1, static_cast<char>('A' + col)) + std::to_string(row + 1);
}

// The reference is stored as a distance from the format's first cell, so moving both ends alike
// leaves it as it is, while a change between them must adjust it. A column inserted at B turns the
// distance from 1 to 2 and the rule reads C5; one inserted at A moves the box and keeps the
// distance 1, again C5.
TEST(CondFmt, RuleReferencesKeepReadingTheirCellsWhenAChangeFallsBetween)
{
    // The first format covers A5:A9 and its formula rule reads B5 from A5.
    struct Case {
        const char* What;
        std::function<void(TXLSFile&)> Change;
        const char* Where;
        // The cell as RuleTarget names it after the change.
        const char* Reads;
    } cases[] = {
        {"a column at B, between the cells and the column read",
         [](TXLSFile& F) { F.InsertAndCopyCols(20, 20, 2, 1, false); }, "5-9 c0-0: 5-9/0-0", "C5"},
        {"a column at A, before both", [](TXLSFile& F) { F.InsertAndCopyCols(20, 20, 1, 1, false); },
         "5-9 c1-1: 5-9/1-1", "C5"},
        {"two rows above both", [](TXLSFile& F) { F.InsertAndCopyRows(20, 20, 3, 2, false); },
         "7-11 c0-0: 7-11/0-0", "B7"},
        {"rows 6-7 inside", [](TXLSFile& F) { F.DeleteRows(6, 2); }, "5-7 c0-0: 5-7/0-0", "B5"},
        {"the first row of the format", [](TXLSFile& F) { F.DeleteRows(5, 1); }, "5-8 c0-0: 5-8/0-0", "B5"},
        {"rows 3-6, across its start", [](TXLSFile& F) { F.DeleteRows(3, 4); }, "3-5 c0-0: 3-5/0-0", "B3"},
        {"the column read", [](TXLSFile& F) { F.DeleteCols(2, 1); }, "5-9 c0-0: 5-9/0-0", "#REF!"},
        {"a column after both", [](TXLSFile& F) { F.InsertAndCopyCols(20, 20, 4, 1, false); },
         "5-9 c0-0: 5-9/0-0", "B5"},
    };
    for (const Case& c : cases) {
        TCondBook b;
        c.Change(b.File);
        TCondFmt& f = *b.Formats()[0];
        EXPECT_EQ(Where(f), c.Where) << c.What;
        EXPECT_EQ(RuleTarget(f, 1), c.Reads) << c.What;
    }
}

TEST(CondFmt, ALongRangeListIsWrittenAsSeveralFormatsEachWithItsRules)
{
    TCondBook b;
    TCondFmt& f = *b.Formats()[1];
    // Every other row of D:E down to row 2100: 1050 ranges, more than one record holds.
    for (Integer r = 3; r < 2100; r += 2) f.RangeValuesList().AddNewRange(r, 3, 4, r);
    const Integer n = f.RangeValuesList().Count();
    // Without this the list would fit one record and the split would not be tested.
    ASSERT_GT(n, f.RangeValuesList().MaxRangesPerRecord());
    const std::string saved = SavedWorkbook(b.File);
    std::vector<Word> ids;
    // Each record is a 4-byte header, id then size, followed by size bytes of data.
    for (size_t p = 0; p + 4 <= saved.size();) {
        const Word id = GetWord(std::span<const Byte>(reinterpret_cast<const Byte*>(saved.data()), saved.size()),
                                static_cast<Int64>(p));
        const Word size = GetWord(std::span<const Byte>(reinterpret_cast<const Byte*>(saved.data()), saved.size()),
                                  static_cast<Int64>(p + 2));
        if (id == xlr::CONDFMT || id == xlr::CFRULE) ids.push_back(id);
        p += 4 + size;
    }
    // The first format gives one CONDFMT with its two rules. The second is split in two, and its
    // single rule is repeated after each part.
    const std::vector<Word> expected = {0x01B0, 0x01B1, 0x01B1, 0x01B0, 0x01B1, 0x01B0, 0x01B1};
    EXPECT_EQ(ids, expected);
    // The rule counts twice because it is written once for each of the two records.
    EXPECT_EQ(f.TotalSize(), Int64(f.RangeValuesList().TotalSizeR(n)) + 2 * f.Rule(0)->TotalSize());
}

// The flat ODF LibreOffice makes of the workbook File saves.
std::string OfficeFods(TXLSFile& File)
{
    TempFolder dir;
    const std::string xls = dir.File("moved.xls");
    File.Save(true, xls, nullptr, nullptr, nullptr);
    int code = 0;
    const std::string out = peer::Convert(xls, "fods", dir.Path(), code);
    EXPECT_EQ(code, 0) << out;
    // The converted file keeps the base name of the workbook, hence moved.fods.
    return TempFolder::Read(dir.File("moved.fods"));
}

// Collects the range addresses in document order. A format with several ranges has them in one
// attribute, separated by spaces, and gives one string.
std::vector<std::string> Targets(const std::string& Fods)
{
    std::vector<std::string> targets;
    const std::regex target("target-range-address=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(Fods.begin(), Fods.end(), target); it != std::sregex_iterator(); ++it)
        targets.push_back((*it)[1]);
    return targets;
}

TEST(CondFmt, LibreOfficeFindsTheFormatsWhereTheCellsWent)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    TCondBook b;
    b.File.InsertAndCopyRows(20, 20, 3, 2, false);
    const std::string fods = OfficeFods(b.File);
    EXPECT_EQ(Targets(fods), (std::vector<std::string>{"Sheet1.A7:Sheet1.A11", "Sheet1.D2:Sheet1.D2"}));
    // The formula is written relative to the format's first cell, now A7, so the rule that read B5
    // from A5 shows B7.
    EXPECT_NE(fods.find("is-true-formula([.B7]=0)"), std::string::npos);
}

TEST(CondFmt, LibreOfficeFindsTheFormatsOfCopiedColumns)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    TCondBook b;
    b.File.InsertAndCopyCols(1, 1, 3, 2, false);  // column A into two new columns C and D
    const std::string fods = OfficeFods(b.File);
    // The copies join the format of column A (its rule reads column B of each row's own cell, so the
    // copies read D and E); D2 moved two columns on.
    EXPECT_EQ(Targets(fods), (std::vector<std::string>{"Sheet1.A5:Sheet1.A9 Sheet1.C5:Sheet1.C9 Sheet1.D5:Sheet1.D9",
                                                        "Sheet1.F2:Sheet1.F2"}));
    // The first cell is still A5, so the one formula of the joined format still names B5.
    EXPECT_NE(fods.find("is-true-formula([.B5]=0)"), std::string::npos);
}

}  // namespace

}  // namespace cond_fmt_test
