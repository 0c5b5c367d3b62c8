// The evaluator against LibreOffice: a workbook LibreOffice wrote from
// tools/formula_corpus.fods carries its results with every formula; ours
// must equal them, apart from the listed differences, where gnumeric
// computing the same file gives ours.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "../support/PeerTools.h"

#include "CodePage.h"
#include "UXlsFormula.h"
#include "UXlsSheet.h"
#include "XLSAdapter.h"
#include "XlsFormulaEval.h"
#include "vcl/TempFolder.h"

namespace formula_corpus_test {

using xlseval::TValue;

namespace {

// A result that depends on the machine: gnumeric's, computed on the same one.
const char* const Machine = "(this machine's)";

// The result stored with a formula, read from its bytes.
TValue Stored(const TFormulaRecord& F)
{
    const TRecordData& d = F.Data;
    if (d[12] == 0xFF && d[13] == 0xFF) {
        switch (d[6]) {
        case 1: return TValue::OfBool(d[8] != 0);
        case 2: return TValue::OfError(d[8]);
        case 3: return TValue::OfText("");
        default: return TValue::OfText(F.GetValue().AsString());
        }
    }
    return TValue::Of(F.GetValue().AsDouble());
}

std::string Show(const TValue& V)
{
    switch (V.Kind) {
    case TValue::Number: return xlseval::NumberText(V.Num);
    case TValue::Text: return "\"" + V.Str + "\"";
    case TValue::Boolean: return V.Num != 0 ? "TRUE" : "FALSE";
    case TValue::Error: return Utf16ToUtf8(std::u16string(ErrCodeToText(V.Err)));
    default: return "(empty)";
    }
}

// The first field of each record of a CSV text (quoted fields may hold
// commas, quotes and line breaks).
std::vector<std::string> FirstFields(const std::string& Csv)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < Csv.size()) {
        std::string field;
        if (Csv[i] == '"') {
            for (i++; i < Csv.size(); i++) {
                if (Csv[i] != '"') field += Csv[i];
                else if (i + 1 < Csv.size() && Csv[i + 1] == '"') field += Csv[i++];
                else break;
            }
            i++;
        }
        while (i < Csv.size() && Csv[i] != ',' && Csv[i] != '\n') field += Csv[i++];
        while (i < Csv.size() && Csv[i] != '\n') {  // the other fields, quoted ones whole
            if (Csv[i] == '"') i = Csv.find('"', i + 1);
            i = i == std::string::npos ? Csv.size() : i + 1;
        }
        i++;
        out.push_back(field);
    }
    return out;
}

bool Same(const TValue& A, const TValue& B)
{
    if (A.Kind != B.Kind) return false;
    if (A.Kind == TValue::Number)
        return A.Num == B.Num || std::fabs(A.Num - B.Num) <= 1e-12 * std::max(std::fabs(A.Num), std::fabs(B.Num));
    return Show(A) == Show(B);
}

// Where the spreadsheet this system was written for and LibreOffice differ,
// we follow the former: text compares without letter case; Booleans are no
// numbers (they sort after text and join text as TRUE and FALSE; the
// corpus cannot show it, LibreOffice writes TRUE there as 1); text
// arguments given directly to SUM count; criteria and MATCH take wildcards;
// a negative number has no fractional power; invalid arguments give #NUM!,
// a zero divisor #DIV/0! and positions outside a range #REF!, where
// LibreOffice gives #VALUE!. Where the two differ on the further functions,
// we give gnumeric's values: ATAN2(0,0) is #DIV/0!; FIND of "" finds the
// start; SEARCH's "?" is one character, not a regular expression; MINUTE
// rounds to the nearest second first; ADDRESS writes "Sheet!A1"; a cell of
// empty text is blank to COUNTBLANK; PERCENTRANK cuts its digits off rather
// than rounding; TTEST pairs arrays as well as ranges. RANK of a number that
// is not in the list is #N/A (gnumeric counts it in), and DGET finding more
// than one record #NUM! (gnumeric gives the first). MOD of 10^20 by 3 is 1,
// exactly, where LibreOffice gives 0. CELL reads a column's width without
// the cell margins and General as "G", a number has no prefix; INFO names
// the system as gnumeric does.
const std::map<std::string, std::string> Differences = {
    {"=\"A\"=\"a\"", "TRUE"},
    {"=SUM('Data'!A1:A3,\"4\",1)", "11"},
    {"=SUMIF('Data'!B1:B10,\"t*\",'Data'!A1:A10)", "15"},
    {"=COUNTIF('Data'!B1:B10,\"*e*\")", "7"},
    {"=COUNTIF('Data'!B1:B10,\"?????\")", "3"},
    {"=MATCH(\"F*\",'Data'!B1:B10,0)", "4"},
    {"=POWER(-8,1/3)", "#NUM!"},
    {"=SQRT(-1)", "#NUM!"},
    {"=LN(0)", "#NUM!"},
    {"=LOG(-1)", "#NUM!"},
    {"=CEILING(2.5,-1)", "#NUM!"},
    {"=FLOOR(2.5,0)", "#DIV/0!"},
    {"=INDEX('Data'!A1:E10,11,1)", "#REF!"},
    {"=VLOOKUP(3,'Data'!A1:B10,3,0)", "#REF!"},
    {"=ATAN2(0,0)", "#DIV/0!"},
    {"=ACOSH(0.5)", "#NUM!"},
    {"=FACT(-1)", "#NUM!"},
    {"=COMBIN(3,5)", "#NUM!"},
    {"=FIND(\"\",\"hello\",2)", "2"},
    {"=SEARCH(\"l?o\",\"hello\")", "3"},
    {"=MINUTE(0.7604166)", "15"},
    {"=WEEKDAY(45351,4)", "#NUM!"},
    {"=OFFSET('Data'!A1,-1,0)", "#REF!"},
    {"=ADDRESS(2,3,2,1,\"Data\")", "\"Data!C$2\""},
    {"=COUNTBLANK('Data'!E1:E10)", "1"},
    {"=GEOMEAN('Data'!D1:D3)", "#NUM!"},
    {"=LARGE('Data'!A1:A10,11)", "#NUM!"},
    {"=MODE(1,2,3)", "#N/A"},
    {"=RANK(99,'Data'!A1:A10)", "#N/A"},
    {"=DGET('Db'!A1:C5,\"Price\",'Db'!F1:F2)", "#NUM!"},
    {"=DATEDIF(DATE(2024,1,1),DATE(2020,1,1),\"D\")", "#NUM!"},
    {"=PERCENTRANK('Data'!A1:A10,4.5)", "0.388"},
    {"=PERCENTRANK('Data'!A1:A10,11)", "#N/A"},
    {"=TTEST('Data'!A1:A5,{2,3,5,4,7},2,1)", "0.032677923336803"},
    {"=MOD(1E20,3)", "1"},
    {"=VDB(2400,300,10,4,3)", "#NUM!"},
    {"=VDB(2400,300,10,0,11)", "#NUM!"},
    {"=VDB(-1,0,10,0,1)", "#NUM!"},
    {"=VDB(100,200,10,0,1)", "#NUM!"},
    {"=VDB(2400,300,10,0,1,0)", "#NUM!"},
    {"=CELL(\"width\",'Data'!A1)", "9"},
    {"=CELL(\"format\",'Data'!A1)", "\"G\""},
    {"=CELL(\"prefix\",'Data'!A1)", "\"\""},
    {"=CELL(\"address\",'Data'!B3)", "\"Data!$B$3\""},
    {"=CELL(\"Address\",'Data'!B3:C4)", "\"Data!$B$3\""},
    {"=CELL(\"filename\",'Data'!A1)", "\"\""},
    {"=INFO(\"system\")", Machine},
    {"=INFO(\"osversion\")", Machine},
    {"=INFO(\"release\")", "\"8.0\""},
};

// Where gnumeric differs from us as well, and why.
const std::set<std::string> NeitherPeer = {
    // Text given to SUM directly counts; both peers leave it out.
    "=SUM('Data'!A1:A3,\"4\",1)",
    // A number not in the list has no rank; DGET finding two records is no answer.
    "=RANK(99,'Data'!A1:A10)",
    "=DGET('Db'!A1:C5,\"Price\",'Db'!F1:F2)",
    // Another sheet's cell is named with its sheet, as ADDRESS names it:
    // gnumeric leaves the sheet out, LibreOffice writes its own notation.
    "=CELL(\"address\",'Data'!B3)",
    "=CELL(\"Address\",'Data'!B3:C4)",
    // The path of the file is for its reader to fill in: the result is cleared.
    "=CELL(\"filename\",'Data'!A1)",
    // The version of the spreadsheet whose files these are; each peer gives its own.
    "=INFO(\"release\")",
};

}  // namespace

TEST(FormulaCorpus, EveryFormulaEqualsLibreOfficesResult)
{
    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(std::string(WENDOLAX_TEST_DATA) + "/formula/lo_formulas.xls");
    TWorkbook& book = *file.GetTWorkbook();
    xlseval::TEvaluator evaluator(book);
    auto& cells = dynamic_cast<TWorkSheet&>(*book.Sheets().Items(0)).Cells().CellList();
    size_t compared = 0, differing = 0;
    for (Integer r = 0; r < cells.Count(); r++)
        for (Integer c = 0; c < 3; c++) {
            const auto* f = dynamic_cast<const TFormulaRecord*>(cells.FindCell(r, c));
            if (!f) continue;
            const std::string text = cells.GetFormula(r, c);
            const TValue ours = evaluator.CellValue(0, r, c);
            const auto difference = Differences.find(text);
            if (difference != Differences.end()) {
                if (difference->second != std::string(Machine)) EXPECT_EQ(Show(ours), difference->second) << text;
                differing++;
                continue;
            }
            const TValue theirs = Stored(*f);
            EXPECT_TRUE(Same(ours, theirs)) << "row " << r + 1 << " " << text << ": ours " << Show(ours)
                                            << ", LibreOffice " << Show(theirs);
            compared++;
        }
    EXPECT_EQ(differing, Differences.size());
    // The names of the sheet stand before the workbook's: "Rate" is Data!A2
    // on this sheet (the workbook's Data!D1 elsewhere), "Local" exists here only.
    std::map<std::string, std::string> local = {
        {"=Rate*2", "4"}, {"=SUM(Local)+Rate", "14"}, {"='機材選定表'!B1*Rate", "20"}};
    for (Integer r = 0; r < cells.Count(); r++) {
        const auto it = local.find(cells.GetFormula(r, 0));
        if (it == local.end()) continue;
        EXPECT_EQ(Show(evaluator.CellValue(0, r, 0)), it->second) << it->first;
        local.erase(it);
    }
    EXPECT_TRUE(local.empty()) << local.begin()->first;
    EXPECT_GE(compared, 220u);
    EXPECT_TRUE(evaluator.MissingFunctions().empty());
}

// gnumeric, computing the same file, gives our values where LibreOffice
// differs, apart from the formulas where neither peer does.
TEST(FormulaCorpusPeer, GnumericGivesOurValuesWhereLibreOfficeDiffers)
{
    if (!peer::HasGnumeric()) GTEST_SKIP() << "gnumeric is not installed";
    peer::TempDir dir;
    const std::string xls = std::string(WENDOLAX_TEST_DATA) + "/formula/lo_formulas.xls";
    int code = 0;
    const std::string log = peer::Run("HOME=" + peer::Quote(dir.Path()) + " ssconvert --recalc " + peer::Quote(xls) +
                                          " " + peer::Quote(dir.File("calc.csv")),
                                      code);
    ASSERT_EQ(code, 0) << log;
    const std::vector<std::string> theirs = FirstFields(TempFolder::Read(dir.File("calc.csv")));

    TXLSFile file(nullptr);
    file.Connect();
    file.OpenFile(xls);
    TWorkbook& book = *file.GetTWorkbook();
    xlseval::TEvaluator evaluator(book);
    auto& cells = dynamic_cast<TWorkSheet&>(*book.Sheets().Items(0)).Cells().CellList();
    size_t compared = 0;
    for (Integer r = 0; r < cells.Count() && r < static_cast<Integer>(theirs.size()); r++) {
        const std::string text = cells.GetFormula(r, 0);
        if (!Differences.count(text) || NeitherPeer.count(text)) continue;
        const TValue ours = evaluator.CellValue(0, r, 0);
        std::string shown = Show(ours);
        if (ours.Kind == TValue::Text) shown = ours.Str;
        bool same = shown == theirs[r];
        if (!same && ours.Kind == TValue::Number) {
            double g = 0;
            same = xlseval::TextNumber(theirs[r], g) && Same(ours, TValue::Of(g));
        }
        EXPECT_TRUE(same) << "row " << r + 1 << " " << text << ": ours " << shown << ", gnumeric " << theirs[r];
        compared++;
    }
    EXPECT_EQ(compared + NeitherPeer.size(), Differences.size());
}

// CELL reads a cell's number format, alignment and locking as at least one
// peer does, item by item: gnumeric names no colour or parentheses, and
// LibreOffice has codes for few dates and counts parentheses anywhere.
TEST(FormulaCorpusPeer, CellReadsFormatsAlignmentAndLockingAsAPeerDoes)
{
    if (!peer::HasLibreOffice() || !peer::HasGnumeric()) GTEST_SKIP() << "gnumeric or LibreOffice is not installed";
    const char* formats[] = {
        "General", "0", "0.000", "#,##0.00", "$#,##0_);($#,##0)", "$#,##0.00_);[Red]($#,##0.00)", "0.00%",
        "0.00E+00", "# ?/?", "m/d/yy", "d-mmm-yy", "d-mmm", "mmm-yy", "mm/dd", "h:mm AM/PM", "h:mm:ss AM/PM",
        "h:mm", "h:mm:ss", "m/d/yy h:mm", "[h]:mm:ss", "yyyy/m/d", "@", "0;[Red]0", "(#,##0)", "[$¥-411]#,##0",
        "\"¥\"#,##0", "¥#,##0", "[Blue]0.0;[Red]-0.0", "[Red]General",
    };
    const THWbAlignment aligns[] = {fha_general, fha_left, fha_center, fha_right, fha_fill, fha_justify};
    peer::TempDir dir;
    const std::string xls = dir.File("cells.xls");
    TXLSFile f(nullptr);
    f.Connect();
    f.NewFile(1);
    f.SetActiveSheet(1);
    Integer row = 1;
    auto put = [&](const TWbFormat& Format, const Variant& Value, const std::string& Items) {
        f.SetCellValue(row, 2, Value);
        f.SetCellFormat(row, 2, f.AddFormat(Format));
        f.SetCellFormula(row, 1, "=" + Items);
        row++;
    };
    for (const char* format : formats) {
        TWbFormat look = f.GetFormatList(15);
        look.Format = format;
        const std::string b = "B" + std::to_string(row);
        put(look, Variant(-1234.5),
            "CELL(\"format\"," + b + ")&\"|\"&CELL(\"color\"," + b + ")&\"|\"&CELL(\"parentheses\"," + b + ")");
    }
    for (size_t i = 0; i < std::size(aligns); i++) {
        TWbFormat look = f.GetFormatList(15);
        look.HAlignment = aligns[i];
        look.Locked = i % 2 == 0;
        const std::string b = "B" + std::to_string(row);
        put(look, Variant(std::string("ab")), "CELL(\"prefix\"," + b + ")&\"|\"&CELL(\"protect\"," + b + ")");
    }
    f.Save(true, xls, nullptr, nullptr, nullptr);

    TXLSFile saved(nullptr);
    saved.Connect();
    saved.OpenFile(xls);
    xlseval::TEvaluator evaluator(*saved.GetTWorkbook());
    peer::TComputed computed = peer::Computed(xls);
    const std::vector<std::string> gnumeric = FirstFields(computed.Gnumeric["Sheet1"]);
    const std::vector<std::string> office = FirstFields(computed.Office["Sheet1"]);
    ASSERT_GE(gnumeric.size(), static_cast<size_t>(row - 1));
    ASSERT_GE(office.size(), static_cast<size_t>(row - 1));
    auto items = [](const std::string& S) {
        std::vector<std::string> out(1);
        for (char c : S) {
            if (c == '|') out.emplace_back();
            else out.back().push_back(c);
        }
        return out;
    };
    for (Integer r = 0; r < row - 1; r++) {
        const std::vector<std::string> ours = items(evaluator.CellValue(0, r, 0).Str), g = items(gnumeric[r]),
                                        o = items(office[r]);
        ASSERT_EQ(ours.size(), g.size()) << r;
        ASSERT_EQ(ours.size(), o.size()) << r;
        for (size_t i = 0; i < ours.size(); i++)
            EXPECT_TRUE(ours[i] == g[i] || ours[i] == o[i])
                << "row " << r + 1 << " (" << (r < static_cast<Integer>(std::size(formats)) ? formats[r] : "text")
                << ") item " << i << ": ours " << ours[i] << ", gnumeric " << g[i] << ", LibreOffice " << o[i];
    }
}

}  // namespace formula_corpus_test
