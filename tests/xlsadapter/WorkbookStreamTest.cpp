// The workbook stream: splitting into sections, the fixed save orders, sheet
// offsets, visibility rules, sheet insertion and deletion, code names, and the
// worksheet, chart and unsupported sections built from record sequences.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "CodePage.h"
#include "UExcelRecords.h"

namespace workbook_stream_test {

namespace {

using Bytes = std::vector<Byte>;

// Appends one record: id and length as little-endian words, then the data. Without data only the
// header is written, so Put(s, 0x000A) gives 0A 00 00 00, an EOF.
void Put(Bytes& S, Word Id, const Bytes& Data = {})
{
    S.push_back(Id & 0xFF);
    S.push_back(Id >> 8);
    S.push_back(Data.size() & 0xFF);
    S.push_back(Data.size() >> 8);
    S.insert(S.end(), Data.begin(), Data.end());
}

// Sixteen bytes, with the version first and the section type second. The tests use type 5 for the
// globals, 0x0020 for a chart and 0x0040 for a macro sheet.
Bytes BofData(Word Type, Word Version = 0x0600)
{
    return {Byte(Version & 0xFF), Byte(Version >> 8), Byte(Type & 0xFF), Byte(Type >> 8), 0x38, 0x13, 0xcd, 0x07,
            0xc1, 0xc0, 0, 0, 0x06, 0x03, 0, 0};
}

// The first four bytes, the sheet's stream position, stay 0: the books load without it, and saving
// fills in the real offsets. The low bits of Flags hold the visibility (1 hidden, 2 very hidden)
// and its high byte the sheet kind. The name takes one byte per character, so it has to be plain
// ASCII.
Bytes BoundSheetData(const std::string& Name, Word Flags)
{
    Bytes d = {0, 0, 0, 0, Byte(Flags & 0xFF), Byte(Flags >> 8), Byte(Name.size()), 0};
    d.insert(d.end(), Name.begin(), Name.end());
    return d;
}

// Offset 12, the first visible tab, is left at 0, so a test can see that the save works it out
// anew.
Bytes Window1Data()
{
    Bytes d(18, 0);
    d[14] = 1;  // one selected sheet
    return d;
}

struct TSheetSpec {
    std::string Name;
    Word Flags = 0;
};

// Extra records go between WINDOW1 and the BOUNDSHEET list, which is where tests put the OBPROJ or
// COUNTRY record. The result has no sheet sections, so loading it alone is refused when Sheets is
// not empty.
Bytes Globals(const std::vector<TSheetSpec>& Sheets, const std::vector<std::pair<Word, Bytes>>& Extra = {})
{
    Bytes s;
    Put(s, 0x0809, BofData(0x0005));
    Put(s, 0x003D, Window1Data());
    for (auto& [id, data] : Extra) Put(s, id, data);
    for (auto& sheet : Sheets) Put(s, 0x0085, BoundSheetData(sheet.Name, sheet.Flags));
    Put(s, 0x000A);
    return s;
}

Bytes TemplateSheet()
{
    auto t = EmptyWorksheetTemplate();
    return Bytes(t.begin(), t.end());
}

// The template sheet with WINDOW2 marked as selected (or not).
Bytes Sheet(bool Selected)
{
    Bytes t = TemplateSheet();
    // WINDOW2 option word: bits 9 and 10 are selected and shown.
    for (size_t p = 0; p + 4 <= t.size();) {
        const Word id = t[p] | (t[p + 1] << 8);
        const Word n = t[p + 2] | (t[p + 3] << 8);
        // The data starts at p + 4 with the low byte of the option word, so bits 9 and 10 fall
        // into p + 5: 0x0600 shifted down by 8 is 0x06. The whole high byte is replaced, and the
        // record keeps its length.
        if (id == 0x023E) t[p + 5] = Selected ? 0x06 : 0x00;
        p += 4 + n;
    }
    return t;
}

Bytes Workbook(const std::vector<TSheetSpec>& Sheets)
{
    Bytes s = Globals(Sheets);
    for (size_t i = 0; i < Sheets.size(); i++) {
        const Bytes sh = Sheet(i == 0);
        s.insert(s.end(), sh.begin(), sh.end());
    }
    return s;
}

void Load(TWorkbook& Book, const Bytes& Stream)
{
    TMemoryStream m;
    m.WriteBuffer(Stream.data(), static_cast<Int64>(Stream.size()));
    Book.LoadFromStream(m);
}

Bytes Save(TWorkbook& Book)
{
    TMemoryStream m;
    Book.SaveToStream(m, false);
    const auto* p = static_cast<const Byte*>(m.Memory());
    return Bytes(p, p + m.Size());
}

struct TRec {
    Word Id;
    Bytes Data;
};

// Splits a stream at its record headers; each step is 4 bytes of header plus the length. The
// lengths are taken as given, so it is meant for saved or well-built streams. Fewer than four
// bytes at the end are left out.
std::vector<TRec> Records(const Bytes& S)
{
    std::vector<TRec> out;
    for (size_t p = 0; p + 4 <= S.size();) {
        const Word id = S[p] | (S[p + 1] << 8);
        const Word n = S[p + 2] | (S[p + 3] << 8);
        out.push_back({id, Bytes(S.begin() + p + 4, S.begin() + p + 4 + n)});
        p += 4 + n;
    }
    return out;
}

std::vector<Word> Ids(const Bytes& S)
{
    std::vector<Word> ids;
    for (auto& r : Records(S)) ids.push_back(r.Id);
    return ids;
}

// Stream positions of the BOF records.
std::vector<std::uint32_t> BofPositions(const Bytes& S)
{
    std::vector<std::uint32_t> out;
    for (size_t p = 0; p + 4 <= S.size();) {
        const Word id = S[p] | (S[p + 1] << 8);
        const Word n = S[p + 2] | (S[p + 3] << 8);
        if (id == 0x0809) out.push_back(static_cast<std::uint32_t>(p));
        p += 4 + n;
    }
    return out;
}

std::vector<std::uint32_t> BoundSheetOffsets(const Bytes& S)
{
    std::vector<std::uint32_t> out;
    for (auto& r : Records(S))
        if (r.Id == 0x0085) out.push_back(GetLongWord(r.Data, 0));
    return out;
}

// Returns the message id of the EExcelException that F raises. XlsMessageCount stands for no
// exception, so an expected error that fails to come shows as a mismatch. Other exception types
// pass through and fail the test.
TXlsMessageId RaisedBy(const std::function<void()>& F)
{
    try {
        F();
    } catch (const EExcelException& e) {
        return e.MessageId();
    }
    return XlsMessageCount;
}

}  // namespace

TEST(WorkbookStream, SaveWritesTotalSizeAndSheetOffsetsPointAtEachBof)
{
    TWorkbook book;
    Load(book, Workbook({{"A"}, {"B"}, {"C"}}));
    ASSERT_EQ(book.Sheets().Count(), 3);
    // The sizes are summed before the save, so the announced size is checked against the bytes
    // really written afterwards.
    const Int64 expected = book.Globals().TotalSize() + book.Sheets().Items(0)->TotalSize() +
                           book.Sheets().Items(1)->TotalSize() + book.Sheets().Items(2)->TotalSize();
    const Bytes out = Save(book);
    EXPECT_EQ(static_cast<Int64>(out.size()), expected);
    const auto bofs = BofPositions(out);
    ASSERT_EQ(bofs.size(), 4u);
    EXPECT_EQ(BoundSheetOffsets(out), std::vector<std::uint32_t>(bofs.begin() + 1, bofs.end()));
    // The first sheet starts right after the globals as written.
    EXPECT_EQ(bofs[1], book.Globals().TotalSize());

    // And the saved stream loads again into the same sheets.
    TWorkbook again;
    Load(again, out);
    EXPECT_EQ(again.Globals().GetSheetName(2), u"C");
    EXPECT_EQ(Save(again), out);
}

TEST(WorkbookStream, StopsAfterTheListedSheets)
{
    Bytes s = Workbook({{"A"}, {"B"}, {"C"}});
    const Bytes junk = {0x13, 0x00, 0x02, 0x00, 0x01, 0x02, 0xFF, 0xFF};  // anything after the last sheet
    // The junk is one whole record and then half a header. A loader that read on after the third
    // section would meet a record outside a section and then a cut header, and both are refused
    // elsewhere.
    s.insert(s.end(), junk.begin(), junk.end());
    TWorkbook book;
    Load(book, s);
    EXPECT_EQ(book.Sheets().Count(), 3);
}

TEST(WorkbookStream, DamagedStreamsAreRefused)
{
    const Bytes good = Workbook({{"A"}, {"B"}});
    const Bytes oneSheet = Globals({{"A"}});
    Bytes strayRecord = Globals({{"A"}});
    Put(strayRecord, 0x0013, {1, 2});
    Bytes secondBofInGlobals;
    Put(secondBofInGlobals, 0x0809, BofData(5));
    Put(secondBofInGlobals, 0x0809, BofData(5));
    Bytes biff5;
    Put(biff5, 0x0809, BofData(5, 0x0500));
    Bytes sheetFirst = TemplateSheet();
    const Bytes g = Globals({{"A"}});
    sheetFirst.insert(sheetFirst.end(), g.begin(), g.end());

    struct Case {
        const char* What;
        Bytes Stream;
        TXlsMessageId Error;
    };
    // The last sheet ends with a four-byte EOF, so dropping 2 bytes halves that header, while
    // dropping 30 ends the stream among the sheet's records. Sheet changes a byte of the template
    // but not its length, so subtracting the template size removes sheet B exactly.
    const Case cases[] = {
        {"cut inside the second sheet", Bytes(good.begin(), good.end() - 30), ErrExcelInvalid},
        {"cut inside a record header", Bytes(good.begin(), good.end() - 2), ErrExcelInvalid},
        {"cut between sheets", Bytes(good.begin(), good.begin() + good.size() - TemplateSheet().size()),
         ErrExcelInvalid},
        {"globals only", oneSheet, ErrExcelInvalid},
        {"record between sections", strayRecord, ErrExcelInvalid},
        {"BOF inside the globals", secondBofInGlobals, ErrExcelInvalid},
        {"sheet before the globals", sheetFirst, ErrExcelInvalid},
        {"older version", biff5, ErrInvalidVersion},
        {"empty", Bytes(), ErrExcelInvalid},
    };
    for (const Case& c : cases) {
        TWorkbook book;
        EXPECT_EQ(RaisedBy([&] { Load(book, c.Stream); }), c.Error) << c.What;
    }
}

TEST(WorkbookStream, StrayEofBetweenSectionsIsDropped)
{
    Bytes s = Globals({{"A"}});
    Put(s, 0x000A);
    const Bytes sh = Sheet(true);
    s.insert(s.end(), sh.begin(), sh.end());
    TWorkbook withEof, plain;
    Load(withEof, s);
    Load(plain, Workbook({{"A"}}));
    EXPECT_EQ(Save(withEof), Save(plain));
}

namespace {

// Sheets with the given visibility flags; Selected marks whose WINDOW2 is selected.
Bytes VisibilityBook(const std::vector<TSheetSpec>& Sheets, size_t Selected)
{
    // An index past the last sheet selects none; the case of a book without visible sheets uses
    // that with 5.
    Bytes s = Globals(Sheets);
    for (size_t i = 0; i < Sheets.size(); i++) {
        const Bytes sh = Sheet(i == Selected);
        s.insert(s.end(), sh.begin(), sh.end());
    }
    return s;
}

Word FirstVisibleTab(const Bytes& S)
{
    for (auto& r : Records(S))
        if (r.Id == 0x003D) return GetWord(r.Data, 12);
    return 0xFFFF;
}

}  // namespace

TEST(WorkbookStream, VisibilityRulesOnSave)
{
    {
        TWorkbook book;
        // The loaded WINDOW1 names tab 0, the hidden H; the save replaces it with 1, the first
        // sheet that can be seen.
        Load(book, VisibilityBook({{"H", 1}, {"V"}}, 1));
        EXPECT_EQ(FirstVisibleTab(Save(book)), 1);
    }
    {
        TWorkbook book;
        Load(book, VisibilityBook({{"H", 1}, {"V"}}, 0));
        EXPECT_EQ(RaisedBy([&] { Save(book); }), ErrHiddenSheetSelected);
    }
    {
        TWorkbook book;
        // One sheet is hidden and one very hidden, and neither is selected, so the error comes
        // from the missing visible sheet and not from a hidden selection.
        Load(book, VisibilityBook({{"H", 1}, {"V", 2}}, 5));
        EXPECT_EQ(RaisedBy([&] { Save(book); }), ErrNoSheetVisible);
    }
    {
        // Hiding through the globals shows in the saved BOUNDSHEET.
        TWorkbook book;
        Load(book, VisibilityBook({{"A"}, {"B"}}, 0));
        book.Globals().SetSheetVisible(1, sv_VeryHidden);
        TWorkbook again;
        Load(again, Save(book));
        EXPECT_EQ(again.Globals().GetSheetVisible(1), sv_VeryHidden);
        EXPECT_EQ(again.Globals().GetSheetVisible(0), sv_Visible);
    }
}

TEST(WorkbookStream, InsertCopiesAndNewSheets)
{
    TWorkbook book;
    Load(book, Workbook({{"Src"}, {"Other"}}));
    book.GetWorkSheets(0)->Cells().CellList().SetValue(2, 3, TXlsCellValue{Variant(7.5), -1});
    // Both copies go in at index 0. The first gets the name Sheet; the second gets Sheet1 and
    // pushes it to index 1, which gives Sheet1, Sheet, Src, Other.
    book.InsertSheets(0, 0, 2);
    ASSERT_EQ(book.Sheets().Count(), 4);
    EXPECT_EQ(book.Globals().GetSheetName(2), u"Src");
    // Each new entry goes in at BeforeSheet, in front of the one made before it.
    EXPECT_EQ(book.Globals().GetSheetName(0), u"Sheet1");
    EXPECT_EQ(book.Globals().GetSheetName(1), u"Sheet");
    // Copies hold the source's cells and are not selected.
    EXPECT_EQ(book.GetWorkSheets(0)->Cells().CellList().GetValue(2, 3).AsDouble(), 7.5);
    // The selection stays with Src, which moved from 0 to 2; the active sheet has to follow it
    // there.
    EXPECT_FALSE(book.Sheets().Items(0)->GetSelected());
    EXPECT_TRUE(book.Sheets().Items(2)->GetSelected());
    EXPECT_EQ(book.GetActiveSheet(), 2);

    // Index 4 equals the count, so the sheet is appended, and a source of -1 leaves it empty.
    // Sheet and Sheet1 are taken, hence Sheet2.
    book.InsertSheets(-1, 4, 1);
    EXPECT_EQ(book.Globals().GetSheetName(4), u"Sheet2");
    EXPECT_TRUE(book.GetWorkSheets(4)->Cells().CellList().GetValue(2, 3).VType() == varEmpty);

    struct Case {
        Integer CopyFrom, Before;
    };
    // With five sheets the sources run from 0 to 4 and the positions from 0 to 5, so 5 and 6 are
    // each one too far. The last case has the legal source -1 and fails for its position.
    const Case bad[] = {{5, 0}, {0, 6}, {-1, -1}};
    for (const Case& c : bad)
        EXPECT_EQ(RaisedBy([&] { book.InsertSheets(c.CopyFrom, c.Before, 1); }), ErrInvalidSheetNo);

    TWorkbook again;
    Load(again, Save(book));
    EXPECT_EQ(again.Sheets().Count(), 5);
    EXPECT_EQ(again.Globals().GetSheetName(3), u"Other");
    EXPECT_EQ(again.GetWorkSheets(1)->Cells().CellList().GetValue(2, 3).AsDouble(), 7.5);
}

TEST(WorkbookStream, DeleteSheets)
{
    TWorkbook book;
    Load(book, Workbook({{"A"}, {"B"}, {"C"}}));
    // An index equal to the count is refused before anything changes.
    EXPECT_EQ(RaisedBy([&] { book.DeleteSheets(3, 1); }), ErrInvalidSheetNo);
    EXPECT_EQ(book.Sheets().Count(), 3);

    book.DeleteSheets(1, 5);  // stops at the end of the list
    EXPECT_EQ(book.Sheets().Count(), 1);
    EXPECT_EQ(book.Globals().GetSheetCount(), 1);
    // A name of a deleted sheet can be used again.
    book.InsertSheets(-1, 1, 1);
    book.Globals().SetSheetName(1, u"B");
    TWorkbook again;
    Load(again, Save(book));
    EXPECT_EQ(again.Globals().GetSheetName(1), u"B");

    TWorkbook macros;
    Load(macros, [] {
        // Record 0x00D3 (OBPROJ) marks a book with macros. Deletion is then refused as a whole,
        // and the count of 2 afterwards shows that no sheet was taken out first.
        Bytes s = Globals({{"A"}, {"B"}}, {{0x00D3, {}}});
        for (int i = 0; i < 2; i++) {
            const Bytes sh = Sheet(i == 0);
            s.insert(s.end(), sh.begin(), sh.end());
        }
        return s;
    }());
    EXPECT_EQ(RaisedBy([&] { macros.DeleteSheets(0, 1); }), ErrCantDeleteSheetWithMacros);
    EXPECT_EQ(macros.Sheets().Count(), 2);
}

TEST(WorkbookStream, DeletingTheActiveSheetSelectsAVisibleOne)
{
    // A, hidden B, C: deleting the active A must not leave hidden B selected.
    TWorkbook book;
    Load(book, VisibilityBook({{"A"}, {"B", 1}, {"C"}}, 0));
    // B and C move down to 0 and 1. The sheet that takes the deleted one's place is hidden, so the
    // choice falls on C at index 1.
    book.DeleteSheets(0, 1);
    EXPECT_EQ(book.GetActiveSheet(), 1);
    EXPECT_TRUE(book.Sheets().Items(1)->GetSelected());
    EXPECT_FALSE(book.Sheets().Items(0)->GetSelected());
    TWorkbook again;
    Load(again, Save(book));
    EXPECT_EQ(again.GetActiveSheet(), 1);

    // Only hidden sheets after it: the visible one before it is taken.
    TWorkbook tail;
    Load(tail, VisibilityBook({{"A"}, {"B"}, {"C", 1}}, 1));
    tail.SetActiveSheet(1);
    // A and the hidden C remain. No visible sheet follows the gap, so the selection falls back to
    // A at 0.
    tail.DeleteSheets(1, 1);
    EXPECT_EQ(tail.GetActiveSheet(), 0);
    // No expectation is needed: the save itself raises when the selected sheet is hidden.
    Save(tail);
}

TEST(WorkbookStream, OutOfRangeRequestsAreRefusedBeforeAnythingChanges)
{
    TWorkbook book;
    Load(book, Workbook({{"A"}, {"B"}}));
    // The saved bytes serve as a snapshot; comparing with them at the end shows that none of the
    // refused calls left a trace in what is written.
    const Bytes before = Save(book);
    for (Integer bad : {-1, 2}) EXPECT_EQ(RaisedBy([&] { book.SetActiveSheet(bad); }), ErrInvalidSheetNo) << bad;
    EXPECT_EQ(RaisedBy([&] { book.InsertSheets(-1, 0, TWorkbook::MaxSheets); }), ErrTooManyEntries);
    // The fourth and fifth arguments are the destination row and the number of copies, and -1
    // copies is refused. The next call does the same for columns and reports the same id.
    EXPECT_EQ(RaisedBy([&] { book.InsertAndCopyRowsAndCols(0, 0, 0, 3, -1, 0, 0, 0, 0, false); }), ErrBadCopyRows);
    EXPECT_EQ(RaisedBy([&] { book.InsertAndCopyRowsAndCols(0, 0, 0, 0, 0, 0, 0, 3, -2, false); }), ErrBadCopyRows);
    EXPECT_EQ(RaisedBy([&] { book.Globals().SetSheetName(0, u""); }), ErrInvalidSheetName);
    EXPECT_EQ(Save(book), before);
}

TEST(WorkbookStream, RenameMakesValidUniqueNames)
{
    TWorkbook book;
    Load(book, Workbook({{"A"}, {"B"}}));
    book.Globals().SetSheetName(0, u"a:b/c");
    EXPECT_EQ(book.Globals().GetSheetName(0), u"a.b_c");
    // Names are compared without regard to case: b collides with the sheet B.
    EXPECT_EQ(RaisedBy([&] { book.Globals().SetSheetName(0, u"b"); }), ErrDuplicatedSheetName);
    // These characters do not fit one byte each, so the name needs the 16-bit form and its record
    // grows. The reload shows that the sizes written still agree.
    book.Globals().SetSheetName(1, u"換気計算書");
    TWorkbook again;
    Load(again, Save(book));
    EXPECT_EQ(again.Globals().GetSheetName(1), u"換気計算書");
    // Two sheets of one name in a file refuse it.
    EXPECT_EQ(RaisedBy([] {
                  TWorkbook dup;
                  Load(dup, Workbook({{"Same"}, {"Same"}}));
              }),
              ErrDuplicatedSheetName);
}

TEST(WorkbookStream, CodeNamesOfMacroWorkbooks)
{
    // Obproj serves as a flag: nonzero adds the record that makes this a macro workbook. The plain
    // book at the end shows that a save gives out no code name without it.
    auto book = [](const std::vector<TSheetSpec>& Sheets, Word Obproj) {
        std::vector<std::pair<Word, Bytes>> extra;
        if (Obproj) extra.push_back({0x00D3, {}});
        Bytes s = Globals(Sheets, extra);
        for (size_t i = 0; i < Sheets.size(); i++) {
            const Bytes sh = Sheet(i == 0);
            s.insert(s.end(), sh.begin(), sh.end());
        }
        return s;
    };
    TWorkbook b;
    Load(b, book({{"Sheet12"}, {"Sheet12x"}, {"Data"}}, true));
    // The sheet named Sheet12 would take its own name as code name, but the third sheet now holds
    // sheet12, which counts as equal. Its number is raised to 13. Sheet12x collides with neither
    // and is used as it is.
    b.Sheets().Items(2)->SetCodeName(u"sheet12");
    Save(b);
    EXPECT_EQ(b.Sheets().Items(0)->GetCodeName(), u"Sheet13");
    EXPECT_EQ(b.Sheets().Items(1)->GetCodeName(), u"Sheet12x");
    TWorkbook again;
    Load(again, Save(b));
    EXPECT_EQ(again.Sheets().Items(0)->GetCodeName(), u"Sheet13");

    TWorkbook plain;
    Load(plain, book({{"Sheet1"}}, false));
    Save(plain);
    EXPECT_EQ(plain.Sheets().Items(0)->GetCodeName(), u"");
}

TEST(WorkbookGlobals, RecordsAreWrittenInTheFixedOrder)
{
    Bytes s;
    Put(s, 0x0809, BofData(5));
    Put(s, 0x003D, Window1Data());
    Put(s, 0x0031, Bytes(20, 0));                    // FONT
    Put(s, 0x00E0, Bytes(20, 0));                    // XF
    Put(s, 0x0293, {0x00, 0x80, 0x00, 0xFF});        // STYLE
    Put(s, 0x0085, BoundSheetData("A", 0));
    Put(s, 0x008C, {0x51, 0x00, 0x51, 0x00});        // COUNTRY
    Put(s, 0x01AE, {0x01, 0x00, 0x01, 0x04});        // SUPBOOK
    Put(s, 0x0017, {0x01, 0x00, 0, 0, 0, 0, 0, 0});  // EXTERNSHEET
    Put(s, 0x0018, {0x20, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x00, 0x06});  // NAME (built-in 6)
    Put(s, 0x00FC, {0, 0, 0, 0, 0, 0, 0, 0});        // SST
    Put(s, 0x00FF, {8, 0});                          // EXTSST
    Put(s, 0x000A);
    const Bytes sh = Sheet(true);
    s.insert(s.end(), sh.begin(), sh.end());

    TWorkbook book;
    Load(book, s);
    const Bytes out = Save(book);
    std::vector<Word> globals;
    // Collects ids up to the first EOF, which closes the globals; the sheet's records stay out of
    // the comparison.
    for (Word id : Ids(out)) {
        globals.push_back(id);
        if (id == 0x000A) break;
    }
    // COUNTRY came in after BOUNDSHEET and goes out before it; the other records keep their order.
    const std::vector<Word> expected = {0x0809, 0x003D, 0x0031, 0x00E0, 0x0293, 0x008C, 0x0085, 0x01AE,
                                        0x0017, 0x0018, 0x00FC, 0x00FF, 0x000A};
    EXPECT_EQ(globals, expected);
    EXPECT_EQ(book.Globals().Fonts().Count(), 1);
    EXPECT_EQ(book.Globals().XF().Count(), 1);

    // A new palette stands after the last STYLE record, not before it.
    EXPECT_EQ(book.Globals().GetColorPalette(8), StandardPalette(8));
    // The book came without a PALETTE record, so the first change makes one. Its other entries
    // start from the standard colours, which is why entry 9 still reads as before.
    book.Globals().SetColorPalette(8, 0x123456);
    EXPECT_EQ(book.Globals().GetColorPalette(8), 0x123456u);
    EXPECT_EQ(book.Globals().GetColorPalette(9), StandardPalette(9));
    const auto ids = Ids(Save(book));
    const std::vector<Word> head(ids.begin(), ids.begin() + 7);
    EXPECT_EQ(head, (std::vector<Word>{0x0809, 0x003D, 0x0031, 0x00E0, 0x0293, 0x0092, 0x008C}));
    TWorkbook again;
    Load(again, Save(book));
    EXPECT_EQ(again.Globals().GetColorPalette(8), 0x123456u);
}

TEST(WorkbookGlobals, SheetInsertionAndDeletionKeepNameAndReferenceSheetsConsistent)
{
    Bytes s;
    Put(s, 0x0809, BofData(5));
    Put(s, 0x003D, Window1Data());
    for (const char* n : {"A", "B", "C"}) Put(s, 0x0085, BoundSheetData(n, 0));
    Put(s, 0x01AE, {0x03, 0x00, 0x01, 0x04});
    // References to sheet 1 and to sheets 1..2.
    Put(s, 0x0017, {0x02, 0x00, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 2, 0});
    // A name local to sheet C (itab 3) and one local to sheet B (itab 2).
    Put(s, 0x0018, {0, 0, 0, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 'x'});
    // The sheet number at offset 8 of a NAME is one-based: 3 is C at index 2, and 2 is B at index
    // 1.
    Put(s, 0x0018, {0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 'y'});
    Put(s, 0x000A);
    for (int i = 0; i < 3; i++) {
        const Bytes sh = Sheet(i == 0);
        s.insert(s.end(), sh.begin(), sh.end());
    }
    TWorkbook book;
    Load(book, s);
    auto& g = book.Globals();

    // The old sheets move up by 2. The reference to sheet 1 becomes 3, the range 1..2 becomes
    // 3..4, and the name local to C goes from 3 to 5. SUPBOOK counts the book's sheets and has to
    // rise from 3 to 5 as well.
    book.InsertSheets(-1, 0, 2);
    const TReferences& refs = g.References();
    EXPECT_EQ(refs.SupBook(0)->SheetCount(), 5);
    EXPECT_EQ(refs.ExternRef(0).FirstSheet, 3);
    EXPECT_EQ(refs.ExternRef(0).LastSheet, 3);
    EXPECT_EQ(refs.ExternRef(1).LastSheet, 4);
    EXPECT_EQ(GetWord(g.Names().Items(0)->Data, 8), 5);

    // B stands at index 3 after the insertion. The name y was local to it and goes with it, and x
    // drops from 5 to 4.
    book.DeleteSheets(3, 1);  // sheet B
    EXPECT_EQ(g.Names().Count(), 1);
    EXPECT_EQ(GetWord(g.Names().Items(0)->Data, 8), 4);
    EXPECT_EQ(refs.ExternRef(0).FirstSheet, 0xFFFF);  // only B: a broken reference
    EXPECT_EQ(refs.ExternRef(1).FirstSheet, 3);       // B..C shrinks to C
    EXPECT_EQ(refs.ExternRef(1).LastSheet, 3);
}

TEST(WorkbookGlobals, RangeNames)
{
    struct Case {
        std::u16string Name;
        bool Valid;
    };
    // Names that read as a cell are refused, such as A1 and IV65536, the last cell of a sheet. AB
    // has no row and ABC1 lies past column IV, so both can be used. R is refused in either case,
    // as it means a row in R1C1 notation. The longest name accepted has 254 characters.
    const Case cases[] = {
        {u"A1", false},   {u"IV65536", false}, {u"AB", true},   {u"ABC1", true}, {u"A_1", true},
        {u"_x", true},    {u"A.B", false},     {u"", false},    {u"R", false},   {u"r", false},
        {u"1A", false},   {u"A B", false},     {u"名前", true}, {u"A", true},    {u"\\x", true},
        {std::u16string(255, u'a'), false},    {std::u16string(254, u'a'), true},
    };
    for (const Case& c : cases) {
        Integer flags = 0;
        EXPECT_EQ(TWorkbookGlobals::IsValidRangeName(c.Name, flags), c.Valid) << Utf16ToUtf8(c.Name);
        EXPECT_EQ(flags, 0);
    }
    Integer flags = 0;
    // A single character with code 6 is a built-in name: it is valid although it is no letter, and
    // it sets flag 0x20, which ordinary names leave at 0.
    EXPECT_TRUE(TWorkbookGlobals::IsValidRangeName(std::u16string(1, char16_t(6)), flags));
    EXPECT_EQ(flags, 0x20);

    // A built-in name drops the COUNTRY record.
    TWorkbook book;
    Load(book, [] {
        Bytes s = Globals({{"A"}}, {{0x008C, {0x51, 0, 0x51, 0}}});
        const Bytes sh = Sheet(true);
        s.insert(s.end(), sh.begin(), sh.end());
        return s;
    }());
    book.Globals().CheckInternalNames(0x20);
    for (Word id : Ids(Save(book))) EXPECT_NE(id, 0x008C);
}

// ---- Worksheets ----------------------------------------------------------------------------

namespace {

// Each sheet saved through this helper is also checked for its announced size, so the edits in the
// tests below are covered without asking for it.
Bytes SaveSheet(TSheet& Sheet)
{
    TMemoryStream m;
    Sheet.SaveToStream(m, false);
    EXPECT_EQ(m.Size(), Sheet.TotalSize());
    const auto* p = static_cast<const Byte*>(m.Memory());
    return Bytes(p, p + m.Size());
}

// A worksheet section: the template's records with Extra inserted before WINDOW2.
Bytes SheetWith(const std::vector<std::pair<Word, Bytes>>& Extra, Word Before = 0x023E)
{
    Bytes out;
    // Extra goes in, in the order given, before each record whose id is Before. With the default,
    // WINDOW2, that is where the cell table ends.
    for (auto& r : Records(TemplateSheet())) {
        if (r.Id == Before)
            for (auto& [id, data] : Extra) Put(out, id, data);
        Put(out, r.Id, r.Data);
    }
    return out;
}

std::unique_ptr<TWorkSheet> LoadSheet(TWorkbookGlobals& G, const Bytes& S)
{
    TMemoryStream m;
    // The sheet expects its BOF to be read already and gets it as a separate record. S holds it in
    // bytes 0 to 19, 4 of header and 16 of data. The stream starts at byte 4 of S, so position 16
    // in it is byte 20, the first record after the BOF.
    m.WriteBuffer(S.data() + 4, static_cast<Int64>(S.size() - 4));
    m.SetPosition(16);
    auto sheet = std::make_unique<TWorkSheet>(&G);
    sheet->LoadFromStream(m, std::make_unique<TBOFRecord>(0x0809, Bytes(S.begin() + 4, S.begin() + 20)), &G.SST());
    return sheet;
}

}  // namespace

TEST(WorkSheet, NewSheetWritesTheTemplateBack)
{
    TWorkbookGlobals g;
    TWorkSheet sheet(&g, &g.SST());
    EXPECT_EQ(SaveSheet(sheet), TemplateSheet());
    EXPECT_EQ(sheet.DefColWidth(), 8 * DefColWidthAdapt);  // the template's DEFCOLWIDTH
    EXPECT_EQ(sheet.DefRowHeight(), 255);

    // ClearValues reloads the template and keeps the code name.
    sheet.Cells().CellList().SetValue(0, 0, TXlsCellValue{Variant(1.0), -1});
    sheet.SetCodeName(u"Blatt");
    sheet.ClearValues();
    EXPECT_EQ(sheet.GetCodeName(), u"Blatt");
    EXPECT_TRUE(sheet.Cells().CellList().GetValue(0, 0).VType() == varEmpty);
}

TEST(WorkSheet, DefaultColumnWidth)
{
    struct Case {
        std::vector<std::pair<Word, Bytes>> Records;
        Integer Width;
    };
    auto without = [](Word Id) {
        Bytes s;
        for (auto& r : Records(TemplateSheet()))
            if (r.Id != Id) Put(s, r.Id, r.Data);
        return s;
    };
    TWorkbookGlobals g;
    // Without DEFCOLWIDTH the width falls back to 2930 and not to the template's 8 characters.
    EXPECT_EQ(LoadSheet(g, without(0x0055))->GetColWidth(4), 2930);
    // The bytes 0x24, 0x09 are 0x0924, or 2340. When both records are there, this exact width wins
    // over the 8 characters.
    const Case cases[] = {
        {{{0x0099, {0x24, 0x09}}}, 2340},  // DEFCOLWIDTH 8, then STANDARDWIDTH 2340
        {{}, 8 * DefColWidthAdapt},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadSheet(g, SheetWith(c.Records))->GetColWidth(4), c.Width);
    Bytes wide;
    for (auto& r : Records(TemplateSheet())) {
        if (r.Id == 0x0055) r.Data = {12, 0};
        Put(wide, r.Id, r.Data);
    }
    EXPECT_EQ(LoadSheet(g, wide)->GetColWidth(4), 12 * DefColWidthAdapt);
}

TEST(WorkSheet, FormulaCompanionsNeedAFormula)
{
    TWorkbookGlobals g;
    // A shared formula, an array formula and a text result each belong to the FORMULA record
    // before them. None is put in here, so there is no cell to attach them to.
    for (Word id : {Word(0x04BC), Word(0x0221), Word(0x0207)}) {
        const Bytes s = SheetWith({{id, Bytes(16, 0)}});
        EXPECT_EQ(RaisedBy([&] { LoadSheet(g, s); }), ErrExcelInvalid) << id;
    }
    // Formulas keep their text results.
    Bytes formula(22, 0);
    // Bytes 6 to 13 are the cached result. 0xFF 0xFF in the last two says that it is no number,
    // and 0 in the first that the text comes in a STRING record.
    formula[6] = 0;  // string result follows
    formula[12] = 0xFF;
    formula[13] = 0xFF;
    const Bytes s = SheetWith({{0x0208, {0, 0, 0, 0, 1, 0, 0xFF, 0, 0, 0, 0, 0, 0, 1, 0x0F, 0}},
                               {0x0006, formula},
                               {0x0207, {2, 0, 0, 'o', 'k'}}});
    auto sheet = LoadSheet(g, s);
    const Bytes out = SaveSheet(*sheet);
    const auto ids = Ids(out);
    const auto f = std::find(ids.begin(), ids.end(), 0x0006);
    ASSERT_NE(f, ids.end());
    EXPECT_EQ(*(f + 1), 0x0207);
}

namespace {

// A FORMULA cell that uses the shared formula anchored at (0, 1), with a cached number.
Bytes SharedUse(Byte Row, double Result)
{
    // Row, column 1 and format 15 take 6 bytes and the result 8, so the flags word starts at
    // offset 14, where the expansion test looks for the shared bit.
    Bytes d = {Row, 0, 1, 0, 15, 0};
    const auto* r = reinterpret_cast<const Byte*>(&Result);
    d.insert(d.end(), r, r + 8);
    const Bytes tail = {0x08, 0, 0, 0, 0, 0, 5, 0, 0x01, 0, 0, 1, 0};  // shared; tExp (0, 1)
    d.insert(d.end(), tail.begin(), tail.end());
    return d;
}

// Rows 0..2 of column 1: the cell to the left times 2 (RefN -1 column, Int 2, Mul).
const Bytes SharedFormula = {0, 0, 2, 0, 1, 1, 0, 3, 9, 0, 0x2C, 0, 0, 0xFF, 0xC0, 0x1E, 2, 0, 0x05};

}  // namespace

TEST(WorkSheet, SharedFormulasAreExpandedIntoTheirCells)
{
    TWorkbookGlobals g;
    // The shared formula comes right after the first cell that uses it, and two more uses follow.
    // So cells read before and after the definition are both covered.
    const Bytes s = SheetWith({{0x0006, SharedUse(0, 2)},
                               {0x04BC, SharedFormula},
                               {0x0006, SharedUse(1, 4)},
                               {0x0006, SharedUse(2, 6)}});
    auto sheet = LoadSheet(g, s);
    TCellList& cells = sheet->Cells().CellList();
    for (Integer r = 0; r < 3; r++) {
        // Row offset 0 and column offset -1 are applied to each cell in turn: (0, 1) gives A1 and
        // (2, 1) gives A3.
        EXPECT_EQ(cells.GetFormula(r, 1), "=A" + std::to_string(r + 1) + "*2");
        // No longer part of a shared formula.
        EXPECT_EQ(cells.FindCell(r, 1)->Data[14] & 0x08, 0);
    }
    const auto ids = Ids(SaveSheet(*sheet));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x04BC), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x0006), 3);

    // A copy carries the cells' own tokens.
    auto copy = sheet->DoCopyTo();
    EXPECT_EQ(dynamic_cast<TWorkSheet&>(*copy).Cells().CellList().GetFormula(2, 1), "=A3*2");
}

TEST(WorkSheet, SharedFormulaRunningPastItsDataIsRefused)
{
    TWorkbookGlobals g;
    Bytes bad = SharedFormula;
    // Offset 8 holds the token length. Nine token bytes follow that word, so a length of 40 would
    // reach 31 bytes past the record.
    bad[8] = 40;  // more token bytes than the record holds
    const Bytes s = SheetWith({{0x0006, SharedUse(0, 2)}, {0x04BC, bad}});
    EXPECT_EQ(RaisedBy([&] { LoadSheet(g, s); }), ErrExcelInvalid);
}

TEST(WorkSheet, MarginsGoAfterTheLastMarginLikeRecord)
{
    TWorkbookGlobals g;
    TWorkSheet sheet(&g, &g.SST());
    EXPECT_EQ(sheet.GetMargins().Left, 0.7480314960629921);
    EXPECT_EQ(sheet.GetMargins().Header, 0.5);
    TXlsMargins m{1, 2, 3, 4, 0.25, 0.75};
    sheet.SetMargins(m);
    const TXlsMargins r = sheet.GetMargins();
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Top, 2);
    EXPECT_EQ(r.Right, 3);
    EXPECT_EQ(r.Bottom, 4);
    EXPECT_EQ(r.Footer, 0.75);
    auto ids = Ids(SaveSheet(sheet));
    const auto v = std::find(ids.begin(), ids.end(), 0x0084);
    ASSERT_NE(v, ids.end());
    // The file order is left, right, top, bottom, unlike the order of the values in TXlsMargins.
    // The four records stand between VCENTER and SETUP.
    EXPECT_EQ(std::vector<Word>(v, v + 6), (std::vector<Word>{0x0084, 0x0026, 0x0027, 0x0028, 0x0029, 0x00A1}));
}

TEST(WorkSheet, HorizontalCentringIsTheHCenterRecordAndComesBackWhereTheFileOrderPutsIt)
{
    TWorkbookGlobals g;
    TWorkSheet sheet(&g, &g.SST());
    EXPECT_FALSE(sheet.GetPrintHCentered());
    sheet.SetPrintHCentered(true);
    EXPECT_TRUE(sheet.GetPrintHCentered());
    const Bytes saved = SaveSheet(sheet);
    EXPECT_EQ(saved.size(), TemplateSheet().size()) << "the template's record is changed, none added";
    auto loaded = LoadSheet(g, saved);
    EXPECT_TRUE(loaded->GetPrintHCentered());
    loaded->SetPrintHCentered(false);
    // Switching off sets the record's value back and leaves the record in place, so the bytes
    // equal the template again.
    EXPECT_EQ(SaveSheet(*loaded), TemplateSheet());

    // A sheet written without the record gets one before VCENTER.
    Bytes without;
    for (auto& r : Records(TemplateSheet()))
        if (r.Id != 0x0083) Put(without, r.Id, r.Data);
    auto bare = LoadSheet(g, without);
    EXPECT_FALSE(bare->GetPrintHCentered());
    bare->SetPrintHCentered(true);
    EXPECT_TRUE(bare->GetPrintHCentered());
    const auto recs = Records(SaveSheet(*bare));
    const auto h = std::find_if(recs.begin(), recs.end(), [](const TRec& r) { return r.Id == 0x0083; });
    ASSERT_NE(h, recs.end());
    EXPECT_EQ(h->Data, (Bytes{1, 0}));
    ASSERT_NE(h + 1, recs.end());
    EXPECT_EQ((h + 1)->Id, 0x0084);
}

TEST(WorkSheet, PanesZoomAndPrintSettings)
{
    TWorkbookGlobals g;
    TWorkSheet sheet(&g, &g.SST());
    sheet.FreezePanes(3, 0);
    Integer row = -1, col = -1;
    sheet.GetFrozenPanes(row, col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 0);
    sheet.FreezePanes(0, 0);
    sheet.GetFrozenPanes(row, col);
    EXPECT_EQ(row, 0);

    sheet.SetSheetZoom(80);
    EXPECT_EQ(sheet.GetSheetZoom(), 80);
    const auto ids = Ids(SaveSheet(sheet));
    const auto w2 = std::find(ids.begin(), ids.end(), 0x023E);
    ASSERT_NE(w2, ids.end());
    EXPECT_EQ(*(w2 + 1), 0x00A0);

    EXPECT_EQ(sheet.GetPrintYResolution(), 100);  // the template's SETUP has no printer values
    sheet.SetPrintYResolution(300);
    EXPECT_EQ(sheet.GetPrintYResolution(), 300);
    // The scale goes into a 16-bit field, and 70000 is over 65535; it is refused and not cut down
    // to 4464. A negative number of copies is refused in the same way.
    EXPECT_EQ(RaisedBy([&] { sheet.SetPrintScale(70000); }), ErrXlsIndexOutBounds);
    EXPECT_EQ(RaisedBy([&] { sheet.SetPrintCopies(-1); }), ErrXlsIndexOutBounds);

    sheet.SetPageHeader(u"&Cヘッダー");
    EXPECT_EQ(sheet.GetPageHeader(), u"&Cヘッダー");
    SaveSheet(sheet);  // sizes still match after the header grew

    TPrinterDriverSettings pls;
    // Three bytes of driver settings make a PLS record (0x004D) directly before SETUP. Empty
    // settings take the record away again, as the last search shows.
    pls.Data = {1, 2, 3};
    sheet.SetPrinterDriverSettings(pls);
    EXPECT_EQ(sheet.GetPrinterDriverSettings().Data, pls.Data);
    auto ids2 = Ids(SaveSheet(sheet));
    const auto p = std::find(ids2.begin(), ids2.end(), 0x004D);
    ASSERT_NE(p, ids2.end());
    EXPECT_EQ(*(p + 1), 0x00A1);
    sheet.SetPrinterDriverSettings(TPrinterDriverSettings());
    ids2 = Ids(SaveSheet(sheet));
    EXPECT_EQ(std::find(ids2.begin(), ids2.end(), 0x004D), ids2.end());

    // Built without the string table argument, the sheet does not start from the template, so the
    // getters answer with their own defaults: a resolution of 600 against the 100 seen above.
    TWorkSheet bare(&g);
    EXPECT_EQ(bare.GetPrintYResolution(), 600);
    EXPECT_EQ(bare.GetSheetZoom(), 100);
    EXPECT_TRUE(bare.GetShowGridLines());
}

TEST(WorkSheet, ColumnsRowsAndMergedCells)
{
    TWorkbookGlobals g;
    TWorkSheet sheet(&g, &g.SST());
    sheet.SetColWidth(3, 5000);
    EXPECT_EQ(sheet.GetColWidth(3), 5000);
    // Hiding keeps the stored width. With true as the second argument the getter gives the width
    // as shown, 0; without it, still 5000. GetRowHeight takes the same argument.
    sheet.SetColHidden(3, true);
    EXPECT_EQ(sheet.GetColWidth(3, true), 0);
    EXPECT_EQ(sheet.GetColWidth(3), 5000);
    sheet.SetRowHeight(4, 600);
    EXPECT_EQ(sheet.GetRowHeight(4), 600);
    EXPECT_EQ(sheet.GetRowHeight(5), 255);
    sheet.SetRowHidden(5, true);
    EXPECT_EQ(sheet.GetRowHeight(5, true), 0);
    sheet.SetRowOulineLevel(6, 2);
    sheet.SetColOulineLevel(1, 3);
    EXPECT_EQ(sheet.GetRowOutlineLevel(6), 2);
    EXPECT_EQ(sheet.GetColOutlineLevel(1), 3);

    sheet.MergeCells(0, 0, 1, 1);
    // The corners come in reverse and are put in order as 1..2. That range shares cell (1, 1) with
    // the first one, and the two become a single range 0..2.
    sheet.MergeCells(2, 2, 1, 1);
    EXPECT_EQ(sheet.CellMergedListCount(), 1);
    const TXlsCellRange r = sheet.CellMergedBounds(1, 2);
    EXPECT_EQ((std::vector<Integer>{r.Left, r.Top, r.Right, r.Bottom}), (std::vector<Integer>{0, 0, 2, 2}));
    sheet.MergeCells(5, 5, 5, 5);  // one cell is never stored
    EXPECT_EQ(sheet.CellMergedListCount(), 1);

    TWorkbook book;
    Load(book, Workbook({{"A"}}));
    TWorkSheet* ws = book.GetWorkSheets(0);
    ws->MergeCells(0, 0, 1, 1);
    ws->SetRowOulineLevel(2, 1);
    TWorkbook again;
    Load(again, Save(book));
    EXPECT_EQ(again.GetWorkSheets(0)->CellMergedListCount(), 1);
    EXPECT_EQ(again.GetWorkSheets(0)->GetRowOutlineLevel(2), 1);
    ws->UnMergeCells(1, 1, 0, 0);
    EXPECT_EQ(ws->CellMergedListCount(), 0);
}

TEST(WorkSheet, RowInsertionMovesCellsAndMerges)
{
    TWorkbook book;
    Load(book, Workbook({{"A"}, {"B"}}));
    TWorkSheet* ws = book.GetWorkSheets(0);
    ws->Cells().CellList().SetValue(3, 0, TXlsCellValue{Variant(2.0), -1});
    ws->MergeCells(3, 1, 4, 2);
    // Two copies of row 1 go in at row 1. What stood there or lower moves down by 2: the value
    // from 3 to 5, the merge from 3..4 to 5..6.
    book.InsertAndCopyRowsAndCols(0, 1, 1, 1, 2, 0, 0, 0, 0, false);
    EXPECT_EQ(ws->Cells().CellList().GetValue(5, 0).AsDouble(), 2.0);
    EXPECT_EQ(ws->CellMergedBounds(5, 1).Top, 5);
    // DestRow equal to FirstRow is accepted, one below it is not.
    book.InsertAndCopyRowsAndCols(0, 1, 1, 1, 1, 0, 0, 0, 0, false);
    EXPECT_EQ(RaisedBy([&] { book.InsertAndCopyRowsAndCols(0, 1, 2, 2, 1, 0, 0, 0, 0, false); }), ErrBadCopyRows);
    EXPECT_EQ(RaisedBy([&] { book.InsertAndCopyRowsAndCols(2, 1, 1, 1, 1, 0, 0, 0, 0, false); }), ErrInvalidSheetNo);
    // The second insertion moved the value on to row 6; taking out rows 0 and 1 brings it to 4.
    book.DeleteRowsAndCols(0, 0, 2, 0, 0);
    EXPECT_EQ(ws->Cells().CellList().GetValue(4, 0).AsDouble(), 2.0);
    EXPECT_EQ(RaisedBy([&] { book.DeleteRowsAndCols(2, 0, 1, 0, 0); }), ErrInvalidSheetNo);
}

TEST(WorkSheet, PageBreaksAreKeptSortedAndMoveWithRows)
{
    TWorkbook book;
    Load(book, Workbook({{"A"}}));
    TWorkSheet* ws = book.GetWorkSheets(0);
    for (Word row : {5, 3, 5}) book.InsertHPageBreak(0, row);
    book.InsertVPageBreak(0, 2);
    Bytes hpb;
    for (auto& r : Records(Save(book)))
        if (r.Id == 0x001B) hpb = r.Data;
    // A count of 2, then six bytes for each break: the row, the first column 0 and the last column
    // 255. The second 5 was not stored again.
    EXPECT_EQ(hpb, (Bytes{2, 0, 3, 0, 0, 0, 0xFF, 0, 5, 0, 0, 0, 0xFF, 0}));

    // Two rows go in at row 1, so the breaks at 3 and 5 move to 5 and 7. Row 5 still has a break,
    // but it is the former 3.
    book.InsertAndCopyRowsAndCols(0, 1, 1, 1, 2, 0, 0, 0, 0, false);
    EXPECT_TRUE(ws->HasHPageBreak(7));
    EXPECT_TRUE(ws->HasHPageBreak(5));
    EXPECT_FALSE(ws->HasHPageBreak(3));
    ws->DeleteHPageBreak(7);
    TWorkbook again;
    Load(again, Save(book));
    EXPECT_TRUE(again.GetWorkSheets(0)->HasHPageBreak(5));
    EXPECT_FALSE(again.GetWorkSheets(0)->HasHPageBreak(7));
    EXPECT_TRUE(again.GetWorkSheets(0)->HasVPageBreak(2));
}

// ---- Charts and unsupported sheets -------------------------------------------------------

TEST(OtherSheets, ChartAndMacroSheetsAreKeptUnchanged)
{
    Bytes chart;
    Put(chart, 0x0809, BofData(0x0020));
    Put(chart, 0x00A1, Bytes(34, 0));
    Put(chart, 0x1033);  // BEGIN
    Put(chart, 0x1001, {1, 0});
    Put(chart, 0x1033);
    Put(chart, 0x1002, {2, 0});
    Put(chart, 0x1033);
    Put(chart, 0x1051, {1, 2, 0, 0, 0, 0, 0, 0});
    Put(chart, 0x000A);  // an EOF inside a block does not end the chart
    Put(chart, 0x1034);  // END
    Put(chart, 0x1034);
    Put(chart, 0x1034);
    Put(chart, 0x023E, Bytes(10, 0));
    Put(chart, 0x000A);
    Bytes macro;
    Put(macro, 0x0809, BofData(0x0040));
    Put(macro, 0x0013, {1, 2, 3});
    Put(macro, 0x0200, Bytes(14, 0));  // DIMENSIONS are taken, not kept
    Put(macro, 0x000A);

    // The high byte of the flags gives the kind: 0x02 for a chart, 0x01 for a macro sheet and 0
    // for a worksheet.
    Bytes s = Globals({{"Chart", 0x0200}, {"Macro", 0x0100}, {"Data"}});
    s.insert(s.end(), chart.begin(), chart.end());
    s.insert(s.end(), macro.begin(), macro.end());
    const Bytes sh = Sheet(true);
    s.insert(s.end(), sh.begin(), sh.end());
    TWorkbook book;
    // After the inner EOF the loader looks for the next BOF and meets an END record, hence the
    // refusal.
    EXPECT_EQ(RaisedBy([&] { Load(book, s); }), ErrExcelInvalid);  // the inner EOF ends the chart early

    // Without the stray inner EOF the three sections are kept.
    Bytes chart2;
    bool skipped = false;
    for (auto& r : Records(chart)) {
        if (r.Id == 0x000A && !skipped) {
            skipped = true;
            continue;
        }
        Put(chart2, r.Id, r.Data);
    }
    s = Globals({{"Chart", 0x0200}, {"Macro", 0x0100}, {"Data"}});
    s.insert(s.end(), chart2.begin(), chart2.end());
    s.insert(s.end(), macro.begin(), macro.end());
    s.insert(s.end(), sh.begin(), sh.end());
    TWorkbook kept;
    Load(kept, s);
    ASSERT_EQ(kept.Sheets().Count(), 3);
    EXPECT_TRUE(dynamic_cast<TWbChart*>(kept.Sheets().Items(0)));
    EXPECT_TRUE(dynamic_cast<TWbUnsupportedSheet*>(kept.Sheets().Items(1)));
    EXPECT_FALSE(kept.IsWorksheet(1));
    EXPECT_EQ(RaisedBy([&] { kept.GetWorkSheets(0); }), ErrInvalidSheetNo);
    const Bytes out = Save(kept);
    const auto bofs = BofPositions(out);
    ASSERT_EQ(bofs.size(), 4u);
    EXPECT_EQ(Bytes(out.begin() + bofs[1], out.begin() + bofs[2]), chart2);
    Bytes macroOut;
    for (auto& r : Records(macro))
        if (r.Id != 0x0200) Put(macroOut, r.Id, r.Data);
    EXPECT_EQ(Bytes(out.begin() + bofs[2], out.begin() + bofs[3]), macroOut);
    EXPECT_EQ(BoundSheetOffsets(out), std::vector<std::uint32_t>(bofs.begin() + 1, bofs.end()));

    // A chart without SCL gets one after its last record.
    TSheet* c = kept.Sheets().Items(0);
    c->SetSheetZoom(150);
    EXPECT_EQ(c->GetSheetZoom(), 150);
    const auto ids = Ids(Save(kept));
    // The chart is the first sheet, so the first SCL in the stream is its own, and the EOF that
    // follows closes the chart.
    EXPECT_EQ(*(std::find(ids.begin(), ids.end(), 0x00A0) + 1), 0x000A);

    // Copies of other sheet kinds are kept as well.
    kept.InsertSheets(1, 3, 1);
    TWorkbook again;
    Load(again, Save(kept));
    EXPECT_TRUE(dynamic_cast<TWbUnsupportedSheet*>(again.Sheets().Items(3)));
}

TEST(OtherSheets, DeeplyNestedChartBlocksLoad)
{
    Bytes s = Globals({{"Chart", 0x0200}});
    Put(s, 0x0809, BofData(0x0020));
    // None of these blocks is closed. A loader that went one call deeper for each BEGIN could run
    // out of stack at this depth.
    for (int i = 0; i < 300000; i++) Put(s, 0x1033);
    Put(s, 0x000A);
    TWorkbook book;
    Load(book, s);
    // The 20 bytes of BOF, 4 of EOF and 4 for each BEGIN make 1200024.
    EXPECT_EQ(book.Sheets().Items(0)->TotalSize(), 20 + 4 + 300000 * 4);
}

}  // namespace workbook_stream_test
