// Formula cells made from text: the FORMULA record and its cached result,
// formula text through the workbook file, external references saved and
// read back.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"
#include "UXlsFormula.h"
#include "UXlsWorkbookGlobals.h"

namespace formula_cell_test {

using namespace formula_test;

namespace {

// Round trip in memory: saves the book to a stream and loads it into a new TXLSFile. The position
// must go back to 0 before loading, since saving leaves it behind the last byte written. The
// caller owns the result, which is independent of Book.
std::unique_ptr<TXLSFile> SavedAndOpened(TXLSFile& Book)
{
    TMemoryStream saved;
    Book.Save(true, "", nullptr, nullptr, &saved);
    saved.SetPosition(0);
    auto again = std::make_unique<TXLSFile>(nullptr);
    again->Connect();
    again->LoadFromStream(saved);
    return again;
}

// Row and Col count from 0, unlike the cell calls of TXLSFile: what the file calls (1, 1) is (0,
// 0) here. A cell must exist there; one of another record type makes the reference cast throw
// std::bad_cast, which fails the test. The record stays with the list.
const TFormulaRecord& FormulaAt(TCellList& Cells, Integer Row, Integer Col)
{
    return dynamic_cast<const TFormulaRecord&>(*Cells.FindCell(Row, Col));
}

}  // namespace

TEST(FormulaCell, NewFormulaRecordHoldsTokensAndResult)
{
    TFormulaBook book;
    TCellList& cells = book.Cells();
    // The format is set first, so that assigning the formula has one to keep.
    cells.SetFormat(2, 1, 20);
    cells.AssignFormulaX(2, 1, "=A1*2", Variant(3));
    const TFormulaRecord& f = FormulaAt(cells, 2, 1);
    EXPECT_EQ(f.Id, 0x0006);
    EXPECT_EQ(f.GetRow(), 2);
    EXPECT_EQ(f.GetColumn(), 1);
    EXPECT_EQ(f.GetXF(), 20);  // the cell's format stays
    const Bytes tokens = Hex("44 00 00 00 C0 1E 02 00 05");
    // The fixed part takes 22 bytes and the tokens follow it: 22 + 9 = 31 here. The last word of
    // the fixed part, at 20, holds the length of the tokens.
    EXPECT_EQ(f.DataSize(), 22 + tokens.size());
    EXPECT_EQ(GetWord(f.Data, 20), tokens.size());
    EXPECT_EQ(ToHex(Bytes(f.Tokens().begin(), f.Tokens().end())), ToHex(tokens));
    EXPECT_TRUE(f.ExtraData().empty());
    // The result is an 8-byte double at offset 6, read as two 32-bit halves with the low half
    // first.
    EXPECT_EQ(std::bit_cast<double>(GetLongWord(f.Data, 6) | (std::uint64_t(GetLongWord(f.Data, 10)) << 32)), 3.0);
    EXPECT_EQ(f.GetValue().AsDouble(), 3.0);
    EXPECT_EQ(cells.GetFormula(2, 1), "=A1*2");
    EXPECT_EQ(cells.GetFormula(0, 0), "");  // no formula there
}

TEST(FormulaCell, ResultsOfEveryKindAreStoredTyped)
{
    struct Case {
        Variant Value;
        // Numbers fill all eight bytes as a double. For the other kinds the last two bytes are FF
        // FF, a pattern no finite double has; the first byte then tells the kind and the third
        // holds the boolean or error code.
        const char* ResultBytes;  // bytes 6..13
        std::string Shown;        // VarToStr of the value kept
    };
    // A text leaves no trace of its characters in these bytes, as they go into a STRING record of
    // their own. An empty text has its own kind, 03, while Empty and Null are stored like the
    // number 0 and yet read back as "".
    const Case cases[] = {
        {Variant(2.5), "00 00 00 00 00 00 04 40", "2.5"},
        {Variant(true), "01 00 01 00 00 00 FF FF", "True"},
        {Variant(std::string("機材")), "00 00 00 00 00 00 FF FF", "機材"},
        {Variant(std::string()), "03 00 00 00 00 00 FF FF", ""},
        {Variant(), "00 00 00 00 00 00 00 00", ""},
        {Null(), "00 00 00 00 00 00 00 00", ""},
    };
    TFormulaBook book;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shown);
        // Each case overwrites the same cell, so the record is looked up again after every
        // assignment.
        book.Cells().AssignFormulaX(0, 0, "=1", c.Value);
        const TFormulaRecord& f = FormulaAt(book.Cells(), 0, 0);
        EXPECT_EQ(ToHex(Bytes(f.Data.begin() + 6, f.Data.begin() + 14)), c.ResultBytes);
        EXPECT_EQ(VarToStr(f.GetValue()), c.Shown);
    }
    // Errors come as error variants with their code.
    book.Cells().AssignFormulaX(0, 0, "=1/0", VarAsError(2007));
    const TFormulaRecord& f = FormulaAt(book.Cells(), 0, 0);
    // The error variant's code less 2000 is what gets stored: 2007 gives 07.
    EXPECT_EQ(ToHex(Bytes(f.Data.begin() + 6, f.Data.begin() + 14)), "02 00 07 00 00 00 FF FF");
    EXPECT_EQ(VarToStr(f.GetValue()), "#DIV/0!");
}

TEST(FormulaCell, TextFormulasThroughTheWorkbookFile)
{
    TFormulaBook book({"Sheet1", "機材選定表", "Sheet3"});
    TXLSFile& file = *book.File;
    // Sheets, rows and columns count from 1 here: this puts 5 into H64 of the second sheet, the
    // cell that the second formula refers to.
    file.SetActiveSheet(2);
    file.SetCellValue(64, 8, Variant(5.0));
    file.SetActiveSheet(1);
    const char* texts[] = {"=SUM(A2:A3)*2", "=機材選定表!H64", "=IF(A1>=1,\"大\",\"小\")&\"!\"", "=$A$1+B$2",
                           "=ROUND(PI(),2)", "=Sheet1:Sheet3!A1"};
    // Only the two formulas with a sheet prefix come back changed: a name outside ASCII and a
    // range of sheets are both put in quotes.
    const char* shown[] = {"=SUM(A2:A3)*2", "='機材選定表'!H64", "=IF(A1>=1,\"大\",\"小\")&\"!\"", "=$A$1+B$2",
                           "=ROUND(PI(),2)", "='Sheet1:Sheet3'!A1"};
    for (int i = 0; i < 6; i++) file.SetCellFormula(i + 1, 3, texts[i]);
    for (int i = 0; i < 6; i++) EXPECT_EQ(file.GetCellFormula(i + 1, 3), shown[i]);

    auto again = SavedAndOpened(file);
    for (int i = 0; i < 6; i++) EXPECT_EQ(again->GetCellFormula(i + 1, 3), shown[i]);
    // The references were read back as entries of this workbook.
    const TReferences& refs = again->GetTWorkbook()->Globals().References();
    // Both prefixed formulas point into this same workbook and share one SUPBOOK. Each needs its
    // own entry, one for the single sheet and one for Sheet1:Sheet3; the formulas without a prefix
    // add none.
    EXPECT_EQ(refs.SupBookCount(), 1);
    EXPECT_EQ(refs.ExternRefCount(), 2);

    // A text that does not parse leaves the cell as it was; "" deletes it.
    EXPECT_THROW(file.SetCellFormula(1, 3, "=SUM("), EExcelException);
    EXPECT_EQ(file.GetCellFormula(1, 3), "=SUM(A2:A3)*2");
    file.SetCellFormula(1, 3, "");
    EXPECT_EQ(file.GetCellFormula(1, 3), "");
    EXPECT_TRUE(VarIsEmpty(file.GetCellValue(1, 3)));
}

TEST(FormulaCell, ResultsSurviveSaveAndLoad)
{
    TFormulaBook book;
    TXLSFile& file = *book.File;
    // Making the book's sheets marked its results stale; these are given.
    file.SetInvalidateFormulas(false);
    file.SetCellFormulaX(1, 1, "=1+1", Variant(2.0));
    file.SetCellFormulaX(2, 1, "=\"a\"&\"b\"", Variant(std::string("ab")));
    file.SetCellFormulaX(3, 1, "=1=1", Variant(true));
    file.SetCellFormulaX(4, 1, "=NA()", VarAsError(2042));
    file.SetCellFormulaX(5, 1, "=\"\"", Variant(std::string()));
    auto again = SavedAndOpened(file);
    EXPECT_EQ(again->GetCellValue(1, 1).AsDouble(), 2.0);
    EXPECT_EQ(VarToStr(again->GetCellValue(2, 1)), "ab");
    EXPECT_EQ(again->GetCellValue(3, 1).AsBoolean(), true);
    EXPECT_EQ(VarToStr(again->GetCellValue(4, 1)), "#N/A");
    EXPECT_EQ(again->GetCellFormula(4, 1), "=NA()");

    // A result set later on an existing formula is written too.
    TFormulaRecord& f = const_cast<TFormulaRecord&>(FormulaAt(book.Cells(), 0, 0));
    // The formula is still =1+1, so reading "later" after the reload shows that the stored result
    // was written and read, not one worked out from the tokens.
    f.SetFormulaValue(Variant(std::string("later")));
    auto third = SavedAndOpened(file);
    EXPECT_EQ(VarToStr(third->GetCellValue(1, 1)), "later");
}

TEST(FormulaCell, ArrayAnchorsShowTheirArrayFormula)
{
    TFormulaBook book;
    TCellList& cells = book.Cells();
    cells.SetFormula(0, 0, "=1");
    auto& f = const_cast<TFormulaRecord&>(FormulaAt(cells, 0, 0));
    // Tokens: Exp to (0, 0); the ARRAY record holds A1:B1*2.
    f.Data = Hex("00 00 00 00 0F 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05 00 01 00 00 00 00");
    // Layout of the ARRAY data: 12 leading bytes, the token length as a word at 12, then the
    // tokens from 14 on. With 13 bytes of tokens that makes 27.
    Bytes array = Hex("00 00 00 00 00 00 00 00 00 00 00 00");
    const Bytes arrayTokens = Hex("65 00 00 00 00 00 C0 01 C0 1E 02 00 05");
    array.push_back(static_cast<Byte>(arrayTokens.size()));
    array.push_back(0);
    array.insert(array.end(), arrayTokens.begin(), arrayTokens.end());
    // The formula record takes ownership of the ARRAY record; the test reaches it again through
    // ArrayRecord().
    f.SetArrayRecord(std::make_unique<TArrayRecord>(0x0221, array));
    EXPECT_EQ(cells.GetFormula(0, 0), "{=A1:B1*2}");
    // An anchor inside the array formula's own tokens is refused, not followed.
    TRecordData& own = f.ArrayRecord()->Data;
    // Cuts the data back to the head and the length word, then sets the length to 5 to match the
    // five bytes added below. They are the same bytes as the cell's own tokens, so following them
    // would lead back to this very array formula.
    own.resize(14);
    own[12] = 5;
    for (Byte b : Hex("01 00 00 00 00")) own.push_back(b);
    EXPECT_EQ(Raised([&] { cells.GetFormula(0, 0); }), "Error reading formula, Token Id: 0x 1 is not supported");
}

// Text results longer than one record holds: at the lengths where the text
// stops fitting, one-byte and wide, and with the wide part before or after
// the record's end. Each CONTINUE record starts with the option byte of its
// part.
struct TLongText {
    const char* What;
    std::string Formula;
    // Kept as UTF-16, because the record limits depend on the number of code units and on whether
    // each fits in one byte.
    WideString Text;
    std::vector<Integer> Records;  // data sizes: STRING, then each CONTINUE
};

// The sizes follow from 8224 data bytes at most per record. STRING spends 3 on the length and the
// option byte, leaving 8221 one-byte or 4110 wide characters; the latter give 3 + 8220 = 8223, as
// half a character can't fill the last byte. A CONTINUE spends 1, leaving 8223 one-byte
// characters. So 32767 of them split into 8221 + 8223 + 8223 + 8100, and the last record holds
// 8101 bytes.
std::vector<TLongText> LongTexts()
{
    const WideString a(1, u'a'), wa(1, u'あ');
    // Builds the expected text without the engine, so REPT in the formula is checked against an
    // independent result.
    auto rep = [](const WideString& S, Integer N) {
        WideString r;
        for (Integer i = 0; i < N; i++) r += S;
        return r;
    };
    // The width is chosen for each part, not for the whole text. In the last case the first record
    // is wide because of its first character and takes 4110 characters, 4109 of them "a"; the
    // other 4191 go on in 8 bits, one byte each plus the option byte.
    return {
        {"one-byte, fills the record", "=REPT(\"a\",8221)", rep(a, 8221), {8224}},
        {"one-byte, one more", "=REPT(\"a\",8222)", rep(a, 8222), {8224, 2}},
        {"one-byte, 8300", "=REPT(\"a\",8300)", rep(a, 8300), {8224, 80}},
        {"one-byte, fills a CONTINUE too", "=REPT(\"a\",16444)", rep(a, 16444), {8224, 8224}},
        {"one-byte, the longest", "=REPT(\"a\",32767)", rep(a, 32767), {8224, 8224, 8224, 8101}},
        {"wide, fills the record", "=REPT(\"あ\",4110)", rep(wa, 4110), {8223}},
        {"wide, one more", "=REPT(\"あ\",4111)", rep(wa, 4111), {8223, 3}},
        {"wide, 4200", "=REPT(\"あ\",4200)", rep(wa, 4200), {8223, 181}},
        // The one-byte part goes 8-bit, the wide character on in its own part.
        {"one-byte then wide", "=REPT(\"a\",8221)&\"あ\"", rep(a, 8221) + wa, {8224, 3}},
        // The part after the cut holds only one-byte characters: written 8-bit.
        {"wide then one-byte", "=\"あ\"&REPT(\"a\",8300)", wa + rep(a, 8300), {8223, 1 + 8300 - 4109}},
    };
}

TEST(FormulaCell, LongTextResultsRunOnIntoContinueRecords)
{
    for (const TLongText& t : LongTexts()) {
        SCOPED_TRACE(t.What);
        const std::string text = Utf16ToUtf8(t.Text);
        // A bare record: 22 bytes of data, the fixed part with no tokens, so everything written
        // after it belongs to the text result.
        TFormulaRecord f(xlr::FORMULA, 0, 0, 15, 22, Variant(text));
        TMemoryStream s;
        f.SaveToStream(s, false);
        // The size announced must equal the bytes written, with the 4-byte header of every record
        // counted, those of the CONTINUE records too.
        ASSERT_EQ(s.Size(), f.TotalSize());
        Bytes b(static_cast<size_t>(s.Size()));
        s.SetPosition(0);
        s.ReadBuffer(b.data(), s.Size());

        // FORMULA, then STRING and its CONTINUE records.
        size_t pos = 4 + GetWord(b, 2);
        std::vector<Integer> sizes;
        Integer dataBytes = 0;
        while (pos < b.size()) {
            EXPECT_EQ(GetWord(b, pos), sizes.empty() ? xlr::STRING : xlr::CONTINUE);
            sizes.push_back(GetWord(b, pos + 2));
            dataBytes += sizes.back();
            pos += 4 + sizes.back();
        }
        EXPECT_EQ(sizes, t.Records);
        // The same total without the headers: the FORMULA data plus all data of STRING and its
        // CONTINUE records.
        EXPECT_EQ(f.TotalSizeNoHeaders(), 22 + dataBytes);

        // Read back as the loader reads it.
        pos = 4 + GetWord(b, 2);
        auto read = [&](size_t At) { return Bytes(b.begin() + At + 4, b.begin() + At + 4 + GetWord(b, At + 2)); };
        TStringRecord string(xlr::STRING, read(pos));
        // The CONTINUE records form a chain: each is attached to the one before it, not all to
        // STRING. The plain pointer is taken before the move and stays valid, since moving a
        // unique_ptr leaves its object in place.
        TBaseRecord* tail = &string;
        for (pos += 4 + GetWord(b, pos + 2); pos < b.size(); pos += 4 + GetWord(b, pos + 2)) {
            auto c = std::make_unique<TContinueRecord>(xlr::CONTINUE, read(pos));
            TBaseRecord* next = c.get();
            tail->AddContinue(std::move(c));
            tail = next;
        }
        // Compared inside EXPECT_TRUE, so a failure doesn't print texts of up to 32767 characters.
        EXPECT_TRUE(string.Value() == t.Text);
    }
}

// The same texts computed, saved and opened again by this engine and by xlrd.
TEST(FormulaCell, LongTextResultsReadBackHereAndInXlrd)
{
    peer::TempDir dir;
    const std::vector<TLongText> texts = LongTexts();
    TFormulaBook book;
    // Text i goes into row i + 1 of column 1. No result is given here, so the engine has to
    // compute the long texts itself, unlike the test above, which hands the text to the record.
    for (size_t i = 0; i < texts.size(); i++) book.File->SetCellFormula(static_cast<Integer>(i) + 1, 1, texts[i].Formula);
    const std::string path = dir.File("long.xls");
    book.File->Save(true, path, nullptr, nullptr, nullptr);

    TXLSFile again(nullptr);
    again.Connect();
    ASSERT_NO_THROW(again.OpenFile(path));
    for (size_t i = 0; i < texts.size(); i++) {
        SCOPED_TRACE(texts[i].What);
        EXPECT_EQ(VarToStr(again.GetCellValue(static_cast<Integer>(i) + 1, 1)), Utf16ToUtf8(texts[i].Text));
        EXPECT_EQ(again.GetCellFormula(static_cast<Integer>(i) + 1, 1), texts[i].Formula);
    }

    int code = 0;
    // The script's output is compared line by line, one line per cell in the form row|column|text.
    // This checks the file with a reader that shares no code with the engine.
    const std::vector<std::string> lines = peer::PythonLines(
        std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/formula_peer.py", "xlrd " + peer::Quote(path), code);
    ASSERT_EQ(code, 0) << (lines.empty() ? "" : lines.back());
    ASSERT_EQ(lines.size(), texts.size());
    for (size_t i = 0; i < texts.size(); i++) {
        SCOPED_TRACE(texts[i].What);
        EXPECT_EQ(lines[i], std::to_string(i + 1) + "|1|" + Utf16ToUtf8(texts[i].Text));
    }
}

// LibreOffice opens the saved book and shows every long text.
TEST(FormulaLongTextPeer, LibreOfficeShowsLongTextResults)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    peer::TempDir dir;
    const std::vector<TLongText> texts = LongTexts();
    TFormulaBook book;
    for (size_t i = 0; i < texts.size(); i++) book.File->SetCellFormula(static_cast<Integer>(i) + 1, 1, texts[i].Formula);
    const std::string path = dir.File("long.xls");
    book.File->Save(true, path, nullptr, nullptr, nullptr);

    int code = 0;
    // The final -1 asks for every sheet in a file of its own, which is why the output read below
    // carries the sheet's name: long-Sheet1.csv.
    const std::string log = peer::Convert(path, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                                          dir.Path(), code);
    ASSERT_EQ(code, 0) << log;
    std::ifstream in(dir.File("long-Sheet1.csv"), std::ios::binary);
    std::vector<std::string> lines;
    // One line per row is enough to split on: only column 1 is filled, and the texts hold no
    // comma, quote or line break that CSV would have to quote.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), texts.size());
    for (size_t i = 0; i < texts.size(); i++) {
        SCOPED_TRACE(texts[i].What);
        EXPECT_TRUE(lines[i] == Utf16ToUtf8(texts[i].Text)) << lines[i].size() << " bytes";
    }
}

TEST(ExternSheet, LongListsRunOnIntoContinueRecords)
{
    TReferences refs;
    // The last sheet differs each time, so no two entries are equal and each call returns the next
    // index.
    for (Integer i = 0; i < 1371; i++) EXPECT_EQ(refs.AddSheet(3, i % 3, i), i);
    EXPECT_EQ(refs.AddSheet(3, 0, 0), 0);  // found, not added
    TMemoryStream s;
    refs.SaveToStream(s);
    EXPECT_EQ(s.Size(), refs.TotalSize());
    Bytes b(static_cast<size_t>(s.Size()));
    s.SetPosition(0);
    s.ReadBuffer(b.data(), s.Size());
    // SUPBOOK (4 + 4), then EXTERNSHEET of 8222 bytes, then CONTINUE of 6.
    EXPECT_EQ(GetWord(b, 0), 0x01AE);
    EXPECT_EQ(GetWord(b, 8), 0x0017);
    // The count takes 2 bytes and each entry 6. 1370 entries make 2 + 8220 = 8222; one more would
    // give 8228, over the 8224 a record holds. Entries aren't split, so number 1371 moves whole
    // into the CONTINUE, which has no option byte here.
    EXPECT_EQ(GetWord(b, 10), 8222);
    // The count covers the whole list, including the entry in the CONTINUE record.
    EXPECT_EQ(GetWord(b, 12), 1371);
    EXPECT_EQ(GetWord(b, 12 + 8222), 0x003C);
    EXPECT_EQ(GetWord(b, 14 + 8222), 6);
    EXPECT_EQ(b.size(), 8u + 4 + 8222 + 4 + 6);

    // Read back across the CONTINUE record.
    TBaseRecord externSheet(0x0017, Bytes(b.begin() + 12, b.begin() + 12 + 8222));
    externSheet.AddContinue(std::make_unique<TContinueRecord>(0x003C, Bytes(b.end() - 6, b.end())));
    TReferences read;
    read.AddExternRef(externSheet);
    ASSERT_EQ(read.ExternRefCount(), 1371);
    // The last entry is the one that came from the CONTINUE record.
    EXPECT_EQ(read.ExternRef(1370).LastSheet, 1370);
    // A count beyond the data is refused.
    TBaseRecord cut(0x0017, Hex("05 00 00 00 00 00 00 00"));
    // The count says 5, but the 6 bytes after it hold just one entry.
    EXPECT_THROW(TReferences().AddExternRef(cut), EExcelException);
}

TEST(ExternSheet, EntriesFollowInsertedAndDeletedSheets)
{
    // FirstSheet counts from 0 while the descriptions count from 1. A negative SheetCount deletes
    // that many sheets from FirstSheet on, a positive one inserts them before it. A range shrinks
    // or grows with the sheets inside it and turns into 65535-65535 only when all its sheets are
    // gone: with sheet 2 deleted, 1-2 becomes 1-1, with 2-3 deleted it is lost.
    struct Case {
        const char* What;
        Integer FirstSheet, SheetCount;
        const char* Entries;  // after the change, of 0-0 1-1 2-2 4-4 0-4 1-2 in a five-sheet book
    } cases[] = {
        {"sheet 2 of 5 deleted", 1, -1, "0-0 65535-65535 1-1 3-3 0-3 1-1"},
        {"sheets 2-3 deleted", 1, -2, "0-0 65535-65535 65535-65535 2-2 0-2 65535-65535"},
        {"the first sheet deleted", 0, -1, "65535-65535 0-0 1-1 3-3 0-3 0-1"},
        {"the last sheet deleted", 4, -1, "0-0 1-1 2-2 65535-65535 0-3 1-2"},
        {"2 sheets inserted before sheet 2", 1, 2, "0-0 3-3 4-4 6-6 0-6 3-4"},
    };
    for (const Case& c : cases) {
        TReferences refs;
        for (auto [f, l] : {std::pair{0, 0}, {1, 1}, {2, 2}, {4, 4}, {0, 4}, {1, 2}}) refs.AddSheet(5, f, l);
        // The last argument is the number of sheets after the change.
        refs.InsertSheets(c.FirstSheet, c.SheetCount, 5 + c.SheetCount);
        std::string entries;
        // All six entries must remain at their index, even when gone or when two become equal, as
        // 2-2 and 1-2 do in the first case. Dropping or merging them would shift the indexes by
        // which formulas refer to them.
        for (Integer i = 0; i < refs.ExternRefCount(); i++) {
            const TExternRef& e = refs.ExternRef(i);
            entries += (i ? " " : "") + std::to_string(e.FirstSheet) + "-" + std::to_string(e.LastSheet);
        }
        EXPECT_EQ(entries, c.Entries) << c.What;
    }
    // A gone sheet is no sheet, and stays gone through the next deletion.
    TReferences refs;
    refs.AddSheet(5, 1, 1);
    refs.AddSheet(5, 3, 3);
    refs.InsertSheets(1, -1, 4);
    // The second deletion lies before every remaining sheet, so 2-2 moves on to 1-1. The mark
    // 65535 must not be moved down with it, or it would pass for a sheet number.
    refs.InsertSheets(0, -1, 3);
    EXPECT_EQ(refs.GetSheet(0), -1);
    EXPECT_EQ(refs.ExternRef(0).FirstSheet, 65535);
    EXPECT_EQ(refs.GetSheet(1), 1);
}

TEST(ExternSheet, OtherWorkbooksShowTheirPathInThePrefix)
{
    TFormulaBook book;
    TReferences& refs = book.Book().Globals().References();
    // SUPBOOK of 2 sheets in C:\data\book.xls (encoded), sheets "S1" and "S'2".
    Bytes data = Hex("02 00");
    // Writes one string as the record holds it: the length as a word, an option byte of 0, then
    // one byte per character. Good for fewer than 256 characters, as the high byte of the length
    // is always 0.
    auto addString = [&](const std::u16string& S) {
        data.push_back(static_cast<Byte>(S.size()));
        data.push_back(0);
        data.push_back(0);
        for (char16_t c : S) data.push_back(static_cast<Byte>(c));
    };
    // The literals are split on purpose: a hex escape takes in every hex digit that follows, so
    // the "C" and the "b" of "book" would otherwise become part of the escape before them.
    addString(u"\x01\x01" u"C" u"data\x03" u"book.xls");
    addString(u"S1");
    addString(u"S'2");
    refs.AddSupBook(std::make_unique<TSupBookRecord>(0x01AE, data));
    EXPECT_EQ(Utf16ToUtf8(refs.SupBook(0)->BookName()), "C:\\data\\book.xls");
    // A count of 2, then three words per entry: the SUPBOOK index, the first and the last sheet.
    // The entries are sheets 0 to 1 and sheet 1 alone, both in SUPBOOK 0.
    Bytes entries = Hex("02 00 00 00 00 00 01 00 00 00 01 00 01 00");
    refs.AddExternRef(TBaseRecord(0x0017, entries));
    // The whole prefix stands in one pair of quotes, so the quote inside S'2 is doubled. An entry
    // with equal first and last sheet shows the name once.
    EXPECT_EQ(Utf16ToUtf8(book.Cells().GetSheetName(0)), "'C:\\data\\[book.xls]S1:S''2'!");
    EXPECT_EQ(Utf16ToUtf8(book.Cells().GetSheetName(1)), "'C:\\data\\[book.xls]S''2'!");
    // A sheet of another workbook has no number in this one, so the answer is -1, the same as for
    // a deleted sheet.
    EXPECT_EQ(refs.GetSheet(0), -1);
}

TEST(FormulaCell, EveryFormulaOfTheFixturesAndCorpusRendersOrRaisesAnEngineError)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const char* folder : {"workbook", "ole"})
        for (const auto& e : fs::directory_iterator(fs::path(WENDOLAX_TEST_DATA) / folder))
            if (e.path().extension() == ".xls") files.push_back(e.path());
    // The corpus is optional and passed over when its folder is absent. The fixture folders above
    // are required: iterating over a missing one throws.
    if (fs::exists(WENDOLAX_CORPUS_DIR))
        for (const auto& e : fs::directory_iterator(WENDOLAX_CORPUS_DIR))
            if (e.path().extension() == ".xls") files.push_back(e.path());
    Integer rendered = 0;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        TXLSFile file(nullptr);
        file.Connect();
        // Just EExcelException is accepted, here and around GetFormula below. Any other exception
        // leaves the test body and fails it.
        try {
            file.OpenFile(path.string());
        } catch (const EExcelException&) {
            continue;  // damaged and older files are refused on open
        }
        for (Integer s = 0; s < file.GetTWorkbook()->Sheets().Count(); s++) {
            auto* sheet = dynamic_cast<TWorkSheet*>(file.GetTWorkbook()->Sheets().Items(s));
            // Sheets that aren't worksheets give null from the cast and have no cell list to walk.
            if (!sheet) continue;
            TCellList& cells = sheet->Cells().CellList();
            for (Integer r = 0; r < cells.Count(); r++)
                for (Integer i = 0; cells.Items(r) && i < cells.Items(r)->Count(); i++) {
                    const TCellRecord* cell = cells.Items(r)->Items(i);
                    if (cell->Id != 0x0006) continue;
                    try {
                        // The column comes from the cell itself: i is merely its place among the
                        // cells stored in the row, and a row can have gaps.
                        const std::string text = cells.GetFormula(r, cell->GetColumn());
                        EXPECT_FALSE(text.empty());
                        rendered++;
                    } catch (const EExcelException&) {
                    }
                }
        }
    }
    // Guards against passing on nothing, for instance when every file is refused or every formula
    // raises an error.
    EXPECT_GT(rendered, 0);
}

}  // namespace formula_cell_test
