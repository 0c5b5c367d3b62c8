// The evaluator's cells and token walk: values of cells, references, the
// operators, names, shared and array formulas, and the order of computing.
#include "XlsFormulaEval.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>

#include "CodePage.h"
#include "UExcelRecords.h"
#include "UXlsFormula.h"
#include "UXlsReferences.h"
#include "UXlsSheet.h"
#include "UXlsWorkbookGlobals.h"
#include "Uxlscellrecords.h"
#include "Uxlsrowcolentries.h"

namespace xlseval {

namespace {

// Deeper than this a chain of formulas is not followed by recursion; the
// ordering pass makes chains shallow, so only cycles reach it.
constexpr Integer MaxDepth = 2000;
// Bounds names nested in names when they are computed, and shared formulas nested in Precedents.
constexpr Integer MaxNameDepth = 64;
constexpr Integer MaxVolatileNames = 10000;  // volatile names computed anew in one formula
// The last zero-based indexes. Rows and columns count from 0 throughout the evaluator, one less
// than in A1 text.
constexpr Integer MaxRow = 65535;
constexpr Integer MaxCol = 255;

std::string UpperText(const std::string& S) { return WideUpperCase98(S); }

// Visit(sheet, row, column) for each formula cell of the area, rows within
// the sheets' used bounds; packed rows hold none.
template <class TVisit>
void EachFormulaCell(const TEvaluator& E, const TArea& A, TVisit&& Visit)
{
    for (Integer s = A.Sheet1; s <= A.Sheet2; s++) {
        TCellList* list = E.Cells(s);
        if (!list) continue;
        // Rows past the list hold nothing, so an area of whole columns costs only the rows in use.
        const Integer last = std::min<Integer>(A.Row2, list->Count() - 1);
        for (Integer r = std::max<Integer>(A.Row1, 0); r <= last; r++) {
            if (list->Packed().IsPacked(r)) continue;
            TCellRecordList* row = list->Items(r);
            if (!row) continue;
            for (Integer i = 0; i < row->Count(); i++) {
                const TCellRecord* cell = row->Items(i);
                const Integer col = cell->GetColumn();
                if (col >= A.Col1 && col <= A.Col2 && cell->Id == xlr::FORMULA) Visit(s, r, col);
            }
        }
    }
}

// Count is in characters, not bytes. Narrow characters are widened as they stand to U+0000 to
// U+00FF, then both forms become UTF-8.
std::string ReadChars(std::span<const Byte> Data, Integer Pos, Integer Count, bool Wide)
{
    std::u16string s;
    for (Integer i = 0; i < Count; i++)
        s += Wide ? static_cast<char16_t>(GetWord(Data, Pos + 2 * i)) : static_cast<char16_t>(Data[Pos + i]);
    return Utf16ToUtf8(s);
}

// Put together from the highest byte down, so neither alignment nor the byte order of the machine
// matters.
double ReadDouble(std::span<const Byte> Data, Integer Pos)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; i--) bits = (bits << 8) | Data[Pos + i];
    return std::bit_cast<double>(bits);
}

// An array constant at Pos of the extra data.
TValue ReadArrayConstant(std::span<const Byte> Data, Integer Pos)
{
    TValue m;
    m.Kind = TValue::Matrix;
    // Both sizes are stored less one: the bytes 02 01 00 mean 3 columns and 2 rows. Items follow
    // row by row, so row r, column c is item r * Cols + c.
    m.Cols = Data[Pos] + 1;
    m.Rows = GetWord(Data, Pos + 1) + 1;
    m.Items = std::make_shared<std::vector<TValue>>();
    Integer p = Pos + 3;
    for (Integer i = 0; i < m.Rows * m.Cols; i++) {
        const Byte type = Data[p];
        switch (type) {
        // Numbers, booleans and errors each take 9 bytes, the type and 8 more, even where one byte
        // is used. A text takes 4 plus its characters: a narrow "abc" takes 7.
        case 0x01: m.Items->push_back(TValue::Of(ReadDouble(Data, p + 1))); p += 9; break;
        case 0x04: m.Items->push_back(TValue::OfBool(Data[p + 1] != 0)); p += 9; break;
        case 0x10: m.Items->push_back(TValue::OfError(Data[p + 1])); p += 9; break;
        default: {
            const Integer n = GetWord(Data, p + 1);
            const bool wide = Data[p + 3] & 1;
            m.Items->push_back(TValue::OfText(ReadChars(Data, p + 4, n, wide)));
            p += 4 + n * (wide ? 2 : 1);
        }
        }
    }
    return m;
}

// Bit 0x8000 of the column field marks the row as relative; the field is then a signed distance.
// Adding 65536 before the remainder keeps it from going negative: from row 2, a distance of -3
// wraps to 65535.
Integer RelRow(Word Field, Word ColField, Integer Base)
{
    if (!(ColField & 0x8000)) return Field;
    return (Base + static_cast<std::int16_t>(Field) + 65536) % 65536;
}

// Bit 0x4000 marks a relative column, a signed byte that wraps at 256: from column 0, 0xFF (-1)
// gives column 255.
Integer RelCol(Word ColField, Integer Base)
{
    if (!(ColField & 0x4000)) return ColField & 0xFF;
    return (Base + static_cast<std::int8_t>(ColField & 0xFF) + 256) % 256;
}

// A cell of a Ref, Area, Ref3d or Area3d token. In a name's tokens (Offsets)
// the relative parts count from the cell that uses the name, wrapping at the
// sheet's edge; elsewhere the fields are the cell itself.
void TokenCell(Word RowField, Word ColField, bool Offsets, const TContext& C, Integer& Row, Integer& Col)
{
    Row = Offsets ? RelRow(RowField, ColField, C.Row) : RowField;
    Col = Offsets ? RelCol(ColField, C.Col) : ColField & 0xFF;
}

// Exactly one of Out and Err is meaningful: Out on true, Err on false. Empty and missing values
// count as 0, text only when all of it reads as a number. References and matrices give #VALUE!, so
// callers reduce them with Deref first.
bool NumberOf(const TValue& V, double& Out, TValue& Err)
{
    switch (V.Kind) {
    case TValue::Number:
    case TValue::Boolean: Out = V.Num; return true;
    case TValue::Empty:
    case TValue::Missing: Out = 0; return true;
    case TValue::Text:
        if (TextNumber(V.Str, Out)) return true;
        Err = TValue::OfError(errValue);
        return false;
    case TValue::Error: Err = V; return false;
    default: Err = TValue::OfError(errValue); return false;
    }
}

// An error gives an empty text here, so callers have to test for errors before.
std::string TextOf(const TValue& V)
{
    switch (V.Kind) {
    case TValue::Number: return NumberText(V.Num);
    case TValue::Boolean: return V.Num != 0 ? "TRUE" : "FALSE";
    case TValue::Text: return V.Str;
    default: return "";
    }
}

// Turns an overflow or an undefined result into #NUM!, for example 1E308 * 10.
TValue FiniteValue(double V)
{
    return std::isfinite(V) ? TValue::Of(V) : TValue::OfError(errNum);
}

TValue Arith(Byte Op, const TValue& A, const TValue& B)
{
    // When both operands are errors the left one is the result.
    if (A.IsError()) return A;
    if (B.IsError()) return B;
    double x = 0, y = 0;
    TValue err;
    if (!NumberOf(A, x, err) || !NumberOf(B, y, err)) return err;
    switch (Op) {
    case ptg::Add: return FiniteValue(x + y);
    case ptg::Sub: return FiniteValue(x - y);
    case ptg::Mul: return FiniteValue(x * y);
    case ptg::Div: return y == 0 ? TValue::OfError(errDiv0) : FiniteValue(x / y);
    default:
        // The default case is the power operator. 0^-1 is #DIV/0! and 0^0 is #NUM!; a negative
        // base with a broken exponent makes pow return NaN, which FiniteValue turns into #NUM!.
        if (x == 0 && y < 0) return TValue::OfError(errDiv0);
        if (x == 0 && y == 0) return TValue::OfError(errNum);
        return FiniteValue(std::pow(x, y));
    }
}

}  // namespace

int CompareValues(const TValue& A, const TValue& B);

// A binary operator on two single values.
TValue Binary(Byte Op, const TValue& A, const TValue& B)
{
    // Relies on the token numbers from Add to Power standing next to each other. Arith tests for
    // errors itself, so it may be called first.
    if (Op >= ptg::Add && Op <= ptg::Power) return Arith(Op, A, B);
    if (A.IsError()) return A;
    if (B.IsError()) return B;
    if (Op == ptg::Concat) return TValue::OfText(TextOf(A) + TextOf(B));
    const int c = CompareValues(A, B);
    switch (Op) {
    case ptg::LT: return TValue::OfBool(c < 0);
    case ptg::LE: return TValue::OfBool(c <= 0);
    case ptg::EQ: return TValue::OfBool(c == 0);
    case ptg::GE: return TValue::OfBool(c >= 0);
    case ptg::GT: return TValue::OfBool(c > 0);
    default: return TValue::OfBool(c != 0);
    }
}

// Numbers equal to 15 significant digits compare equal, as the spreadsheet shows them.
int CompareValues(const TValue& A, const TValue& B)
{
    // Kinds rank before contents: any number is less than any text, and any text less than any
    // boolean. An empty value takes the kind of the other side, so an empty cell equals 0, "" and
    // FALSE alike.
    auto rank = [](const TValue& V, const TValue& Other) {
        TValue::TKind k = V.Kind;
        if (k == TValue::Empty || k == TValue::Missing) k = Other.Kind;
        switch (k) {
        case TValue::Text: return 1;
        case TValue::Boolean: return 2;
        default: return 0;
        }
    };
    const int ra = rank(A, B), rb = rank(B, A);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 1) {
        // Letter case is ignored: "abc" equals "ABC".
        const std::string a = UpperText(TextOf(A)), b = UpperText(TextOf(B));
        return a < b ? -1 : a > b ? 1 : 0;
    }
    const double x = A.Kind == TValue::Number || A.Kind == TValue::Boolean ? A.Num : 0;
    const double y = B.Kind == TValue::Number || B.Kind == TValue::Boolean ? B.Num : 0;
    // 0.1+0.2 and 0.3 differ in their last bits but round to the same 15 digits, so they compare
    // equal.
    if (x == y || Round15(x) == Round15(y)) return 0;
    return x < y ? -1 : 1;
}

// "%.14e" prints one digit before the point and 14 after it, 15 in all, and strtod reads that
// back. Zero, infinities and NaN pass through unchanged.
double Round15(double V)
{
    if (V == 0 || !std::isfinite(V)) return V;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", V);
    return std::strtod(buf, nullptr);
}

std::string NumberText(double V)
{
    // Also turns negative zero into "0" instead of "-0".
    if (V == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", V);
    std::string s = buf;
    const size_t e = s.find('E');
    if (e == std::string::npos) return s;
    // "1E+020" styles differ by library; the spreadsheet writes "1E+20", "1.5E-07".
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    // %G puts a sign after the E, so the digits start one further on. Leading zeros go until two
    // digits are left: "+020" becomes "+20" and "-07" stays.
    const char sign = exp[0];
    exp = exp.substr(1);
    while (exp.size() > 2 && exp[0] == '0') exp.erase(0, 1);
    return mant + "E" + sign + exp;
}

// Reads a plain number with optional spaces around it and a percent sign at its end: " 12.5% "
// gives 0.125. Dates, currency signs and thousands separators are refused. V is written only on
// success.
bool TextNumber(const std::string& S, double& V)
{
    size_t a = 0, b = S.size();
    while (a < b && S[a] == ' ') a++;
    while (b > a && S[b - 1] == ' ') b--;
    if (a == b) return false;
    std::string t = S.substr(a, b - a);
    bool percent = false;
    if (t.back() == '%') {
        percent = true;
        t.pop_back();
    }
    // strtod alone would also take "inf", "nan" and hexadecimal such as "0x10"; this filter shuts
    // them out.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    // strtod must have used the whole text, which refuses "1-2" and "1e". A lone "%" leaves
    // nothing, and "1e999" gives infinity; both are refused.
    if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(d)) return false;
    V = percent ? d / 100 : d;
    return true;
}

// With KeepTrack each formula's reads are registered, so a change forgets only what it reaches.
// Without it a change forgets every computed value.
TEvaluator::TEvaluator(TWorkbook& Book, bool KeepTrack) : FBook(Book), FKeepTrack(KeepTrack) {}

// Tells whether results over an area are worth keeping for other formulas, and packs the area into
// one key. That takes a single sheet and at least 128 cells: A1:A128 qualifies, A1:A127 does not.
bool TEvaluator::Shareable(const TArea& A, std::uint64_t& Key)
{
    if (A.Sheet1 != A.Sheet2 || A.Sheet1 < 0 || A.Sheet1 >= 4096) return false;
    if (Int64(A.Row2 - A.Row1 + 1) * (A.Col2 - A.Col1 + 1) < 128) return false;
    // Sheet from bit 48, first row from 32, last row from 16, first column from 8, last column
    // from 0. The fields stay apart only while rows fit 16 bits and columns 8.
    Key = (static_cast<std::uint64_t>(A.Sheet1) << 48) | (static_cast<std::uint64_t>(A.Row1) << 32) |
          (static_cast<std::uint64_t>(A.Row2) << 16) | (static_cast<std::uint64_t>(A.Col1) << 8) |
          static_cast<std::uint64_t>(A.Col2);
    return true;
}

// Null means nothing is kept for the key. The pointer leads into the map, so it must not be held
// across a change or a Reset.
const TEvaluator::TRangeNumbers* TEvaluator::FindRangeNumbers(std::uint64_t Key) const
{
    const auto it = FRangeNumbers.find(Key);
    return it == FRangeNumbers.end() ? nullptr : &it->second.second;
}

void TEvaluator::KeepRangeNumbers(std::uint64_t Key, const TArea& A, const TRangeNumbers& N)
{
    // The area is kept beside the figures so that DropShared can test it without unpacking the
    // key.
    FRangeNumbers[Key] = {A, N};
}

const TEvaluator::TLookupIndex* TEvaluator::FindLookupIndex(std::uint64_t Key) const
{
    const auto it = FLookups.find(Key);
    return it == FLookups.end() ? nullptr : &it->second.second;
}

const TEvaluator::TLookupIndex& TEvaluator::KeepLookupIndex(std::uint64_t Key, const TArea& A, TLookupIndex Index)
{
    auto& entry = FLookups[Key];
    entry = {A, std::move(Index)};
    return entry.second;
}

// A changed cell drops the kept figures and lookup indexes whose area holds it; the others remain
// usable. Comparing Sheet1 alone is enough, because Shareable turns down areas over several
// sheets.
void TEvaluator::DropShared(Integer Sheet, Integer Row, Integer Col)
{
    auto inside = [&](const TArea& A) {
        return Sheet == A.Sheet1 && Row >= A.Row1 && Row <= A.Row2 && Col >= A.Col1 && Col <= A.Col2;
    };
    std::erase_if(FRangeNumbers, [&](const auto& E) { return inside(E.second.first); });
    std::erase_if(FLookups, [&](const auto& E) { return inside(E.second.first); });
}

namespace {

// One corner "$A$1" (or only its column or row) at P; false when the text holds none there.
bool ReadCorner(const std::string& S, size_t& P, Integer& Row, Integer& Col)
{
    // -1 marks a part the text does not have: "B" gives column 1 and row -1, "7" gives row 6 and
    // column -1. P moves past what was read. The caps of 3 letters and 6 digits keep the sums
    // small, and ReferenceOfText tests the grid's limits.
    Row = Col = -1;
    if (P < S.size() && S[P] == '$') P++;
    Integer col = 0;
    size_t letters = 0;
    while (P < S.size() && std::isalpha(static_cast<unsigned char>(S[P])) && letters < 3) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(S[P])) - 'A' + 1);
        P++;
        letters++;
    }
    if (letters > 0) Col = col - 1;
    if (P < S.size() && S[P] == '$') P++;
    Integer row = 0;
    size_t digits = 0;
    while (P < S.size() && std::isdigit(static_cast<unsigned char>(S[P])) && digits < 6) {
        row = row * 10 + (S[P] - '0');
        P++;
        digits++;
    }
    if (digits > 0) Row = row - 1;
    return letters > 0 || digits > 0;
}

// "R2C3", "R[-1]C[2]", "RC" seen from (BaseRow, BaseCol).
bool ReadR1C1(const std::string& S, size_t& P, Integer BaseRow, Integer BaseCol, Integer& Row, Integer& Col)
{
    // Reads one letter with its number into a zero-based index. "R2" is row 1 whatever the base,
    // "R[-1]" seen from row 4 is row 3, and a bare "R" is the base itself.
    auto part = [&](char Letter, Integer Base, Integer& Out) {
        if (P >= S.size() || std::toupper(static_cast<unsigned char>(S[P])) != Letter) return false;
        P++;
        if (P < S.size() && S[P] == '[') {
            const size_t close = S.find(']', P);
            if (close == std::string::npos) return false;
            char* end = nullptr;
            const long n = std::strtol(S.c_str() + P + 1, &end, 10);
            // The number must end exactly at the bracket, so "R[1x]" is refused.
            if (end != S.c_str() + close) return false;
            Out = Base + static_cast<Integer>(n);
            P = close + 1;
            return true;
        }
        size_t digits = 0;
        Integer n = 0;
        while (P < S.size() && std::isdigit(static_cast<unsigned char>(S[P])) && digits < 6) {
            n = n * 10 + (S[P++] - '0');
            digits++;
        }
        Out = digits ? n - 1 : Base;
        return true;
    };
    // The order matters: both parts move the same P, and the column is tried only after the row
    // was read.
    return part('R', BaseRow, Row) && part('C', BaseCol, Col);
}

}  // namespace

// Splits off a sheet name, reads one or two corners and puts them in order. Without a sheet name
// the text refers to the sheet of the formula. On false, Out may be partly filled and must not be
// used.
bool TEvaluator::ReferenceOfText(const std::string& Text, bool A1, const TContext& C, TArea& Out) const
{
    std::string s = Text;
    Out = TArea{};
    Out.Sheet1 = Out.Sheet2 = C.Sheet;
    // The last "!" is the divider, since a quoted sheet name may hold one itself while the cell
    // part cannot.
    const size_t bang = s.rfind('!');
    if (bang != std::string::npos) {
        std::string name = s.substr(0, bang);
        if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
            name = name.substr(1, name.size() - 2);
            // Inside quotes a doubled apostrophe stands for one: 'It''s'!A1 means the sheet It's.
            // One of the pair is erased and the step goes past the other.
            for (size_t i = 0; (i = name.find("''", i)) != std::string::npos; i++) name.erase(i, 1);
        }
        const TCellList* cells = Cells(C.Sheet);
        const Integer sheet = cells ? cells->FindSheet(Utf8ToUtf16(name)) : -1;
        if (sheet < 0) return false;
        Out.Sheet1 = Out.Sheet2 = sheet;
        s = s.substr(bang + 1);
    }
    size_t p = 0;
    Integer r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (A1) {
        if (!ReadCorner(s, p, r1, c1)) return false;
        r2 = r1, c2 = c1;
        if (p < s.size() && s[p] == ':') {
            p++;
            if (!ReadCorner(s, p, r2, c2)) return false;
        }
        // Columns alone or rows alone stand for whole ones.
        if (r1 < 0 && r2 < 0 && c1 >= 0 && c2 >= 0) r1 = 0, r2 = MaxRow;
        // "B:D" has columns 1 to 3 and no rows, so it gets rows 0 to 65535. A mixture such as
        // "A:5" keeps a -1 and fails the limits below.
        if (c1 < 0 && c2 < 0 && r1 >= 0 && r2 >= 0) c1 = 0, c2 = MaxCol;
    } else {
        if (!ReadR1C1(s, p, C.Row, C.Col, r1, c1)) return false;
        r2 = r1, c2 = c1;
        if (p < s.size() && s[p] == ':') {
            p++;
            if (!ReadR1C1(s, p, C.Row, C.Col, r2, c2)) return false;
        }
    }
    // Text left over after the corners makes the whole reference invalid.
    if (p != s.size()) return false;
    for (const Integer r : {r1, r2})
        if (r < 0 || r > MaxRow) return false;
    for (const Integer c : {c1, c2})
        if (c < 0 || c > MaxCol) return false;
    Out.Row1 = std::min(r1, r2), Out.Row2 = std::max(r1, r2);
    Out.Col1 = std::min(c1, c2), Out.Col2 = std::max(c1, c2);
    return true;
}

bool TEvaluator::ReferenceOfName(const std::string& Text, const TContext& C, TValue& Out)
{
    const TNameRecordList& names = FBook.Globals().Names();
    const WideString name = Utf8ToUtf16(Text);
    // A name defined for the formula's own sheet goes before one of the whole workbook, which is
    // looked up with -1.
    Integer index = names.Find(name, C.Sheet);
    if (index < 0) index = names.Find(name, -1);
    if (index < 0) return false;
    // Only a name that is one reference: one defined by a formula is no
    // reference to INDIRECT, whatever the formula gives.
    const TRecordData& d = names.Items(index)->Data;
    if (d.size() < 16) return false;
    // The name's characters start at byte 15, d[3] of them, two bytes each when bit 0 of d[14] is
    // set; the tokens follow. A narrow "Tax" puts them at 15 + 3 = 18.
    const size_t start = 15 + d[3] * ((d[14] & 1) ? 2 : 1);
    if (start >= d.size()) return false;
    size_t size = 0;
    switch (BaseTokenId(d[start])) {
    case ptg::Ref: case ptg::RefN: size = 5; break;
    case ptg::Area: case ptg::AreaN: size = 9; break;
    case ptg::Ref3d: size = 7; break;
    case ptg::Area3d: size = 11; break;
    default: return false;
    }
    // The token length must be that of this single token, so a name with anything after its
    // reference is turned down.
    if (GetWord(d, 4) != size || start + size > d.size()) return false;
    // Find counts from 0 and EvalName from 1. Passing FNameDepth on keeps the depth bound working
    // when the call comes from within a name.
    Out = EvalName(index + 1, C, FNameDepth);
    return Out.Kind == TValue::Ref;
}

// Drops all values, reads and kept figures. With FAllStored false, the next Recalc walks the whole
// workbook again.
void TEvaluator::Reset()
{
    FRangeNumbers.clear();
    FLookups.clear();
    FAreasDone.clear();
    FStates.clear();
    FCellReaders.clear();
    FWatched.clear();
    FWatchedIndex.clear();
    FBlocks.clear();
    FBigAreas.clear();
    FVolatile.clear();
    FReads.clear();
    FAllStored = false;
    FUnstored.clear();
    ForgetUpstream();
}

// Collects the functions that cannot be computed. The flag lets the running formula fall back on
// the result in the file.
void TEvaluator::NoteMissing(const std::string& Name)
{
    FMissing.insert(Name);
    FUncomputable = true;
}

Integer TEvaluator::SheetCount() const { return FBook.Sheets().Count(); }

// Null for an index outside the workbook and for a sheet that is not a worksheet; callers must
// test for it.
TCellList* TEvaluator::Cells(Integer Sheet) const
{
    if (Sheet < 0 || Sheet >= FBook.Sheets().Count()) return nullptr;
    auto* ws = dynamic_cast<TWorkSheet*>(FBook.Sheets().Items(Sheet));
    return ws ? &ws->Cells().CellList() : nullptr;
}

Integer TEvaluator::RowLimit(Integer Sheet) const
{
    const TCellList* cells = Cells(Sheet);
    return cells ? cells->Count() : 0;
}

// Errors leave as 2000 plus their code, so #DIV/0!, code 7, becomes 2007. Empty values, references
// and matrices become an empty variant.
Variant TEvaluator::ToVariant(const TValue& V)
{
    switch (V.Kind) {
    case TValue::Number: return Variant(V.Num);
    case TValue::Text: return Variant(V.Str);
    case TValue::Boolean: return Variant(V.Num != 0);
    case TValue::Error: return VarAsError(2000 + V.Err);
    default: return Variant();
    }
}

// Takes error codes with or without the 2000 that ToVariant adds. A type with no case of its own
// is asked for a number, and #VALUE! stands for one that has none.
TValue TEvaluator::FromVariant(const Variant& V)
{
    int code = 0;
    if (VarIsError(V, code)) return TValue::OfError(static_cast<Byte>(code >= 2000 ? code - 2000 : code));
    switch (VarType(V) & varTypeMask) {
    case varEmpty:
    case varNull: return TValue();
    case varBoolean: return TValue::OfBool(V.AsBoolean());
    case varOleStr:
    case varString: {
        const std::string s = V.AsString();
        return TValue::OfText(s);
    }
    default:
        try {
            return TValue::Of(V.AsDouble());
        } catch (const Exception&) {
            return TValue::OfError(errValue);
        }
    }
}

// A place outside the grid is #REF!, while a place on it with no cell is an empty value. Formula
// cells are computed on demand, so reading a cell may compute others.
TValue TEvaluator::CellValue(Integer Sheet, Integer Row, Integer Col)
{
    TCellList* cells = Cells(Sheet);
    if (!cells || Row < 0 || Row > MaxRow || Col < 0 || Col > MaxCol) return TValue::OfError(errRef);
    if (Row >= cells->Count()) return TValue();
    // A packed row is read as it stands: no records made for a formula's reads.
    if (const TPackedCells& packed = cells->Packed(); packed.IsPacked(Row)) {
        const TPackedCell* p = packed.Find(Row, Col);
        if (!p) return TValue();
        if (p->Kind == TPackedKind::BoolErr)
            return p->IsError() ? TValue::OfError(p->BoolErrValue()) : TValue::OfBool(p->BoolErrValue() != 0);
        return FromVariant(packed.Value(*p));
    }
    const TCellRecord* cell = cells->FindCell(Row, Col);
    if (!cell) return TValue();
    if (const auto* f = dynamic_cast<const TFormulaRecord*>(cell)) {
        // Only the outermost read orders the work: Order computes the formulas below this one
        // first, so the evaluation finds them done and recursion stays shallow. Reads made during
        // an evaluation have FDepth above 0 and skip this.
        if (FDepth == 0) Order(Sheet, Row, Col);
        return EvalFormulaCell(Sheet, Row, Col, *f);
    }
    const TRecordData& d = cell->Data;
    // Byte 7 tells whether byte 6 is an error code or a boolean.
    if (cell->Id == xlr::BOOLERR && d.size() >= 8)
        return d[7] ? TValue::OfError(d[6]) : TValue::OfBool(d[6] != 0);
    return FromVariant(cell->GetValue());
}

Variant TEvaluator::CellVariant(Integer Sheet, Integer Row, Integer Col)
{
    return ToVariant(CellValue(Sheet, Row, Col));
}

// Computes a formula once and keeps the answer in FStates. FUncomputable, FStale and FVolatileHit
// belong to the whole evaluator, so they are saved, set afresh for this formula and settled at the
// end. A reader thereby inherits that something below it could not be computed or is out of date.
TValue TEvaluator::EvalFormulaCell(Integer Sheet, Integer Row, Integer Col, const TFormulaRecord& F)
{
    TState& state = FStates[Key(Sheet, Row, Col)];
    if (state.Done) {
        // A value taken from the cache must raise its flags for the new reader just as a fresh
        // computation would.
        if (state.Uncomputable) FUncomputable = true;
        if (state.Stale) FStale = true;
        return state.Value;
    }
    // A formula that needs its own value: a cycle.
    if (state.Busy || FDepth >= MaxDepth) return TValue::OfError(errValue);
    // Stays set until the value is stored below, so a read of the same cell in between returns
    // #VALUE! instead of recursing.
    state.Busy = true;
    const bool outerUncomputable = FUncomputable, outerVolatile = FVolatileHit, outerStale = FStale;
    FUncomputable = false;
    FVolatileHit = false;
    // Once every result was stored, a formula is computed again only because
    // something it reads changed.
    FStale = FAllStored;
    std::vector<TArea> reads;
    TComputing computing;
    computing.Reads = FKeepTrack ? &reads : nullptr;
    // Pops on every way out, exceptions too; otherwise FComputing would keep a pointer to a local
    // object that is gone.
    struct TEnter {
        std::vector<TComputing*>& Stack;
        TEnter(std::vector<TComputing*>& S, TComputing* F) : Stack(S) { Stack.push_back(F); }
        ~TEnter() { Stack.pop_back(); }
    } enter(FComputing, &computing);
    FDepth++;
    FComputed++;
    const TContext c{Sheet, Row, Col};
    TValue v;
    const std::span<const Byte> data(F.Data);
    // In a FORMULA record the token length is the word at byte 20 and the tokens begin at byte 22.
    const Integer cce = data.size() >= 22 ? GetWord(data, 20) : 0;
    try {
        if (data.size() < 22 || 22 + static_cast<size_t>(cce) > data.size()) throw EExcelException(ErrExcelInvalid);
        v = Evaluate(data, 22, cce, c, 0);
        // A cell shows one single value: a reference gives the cell it stands for, a matrix its
        // first item, and an empty result becomes 0, so =A1 with A1 blank gives 0.
        if (v.Kind == TValue::Ref) v = Deref(v, c);
        if (v.Kind == TValue::Matrix) v = v.Items->empty() ? TValue::OfError(errValue) : (*v.Items)[0];
        if (v.Kind == TValue::Empty || v.Kind == TValue::Missing) v = TValue::Of(0);
    } catch (const Exception&) {
        v = TValue::OfError(errValue);
        // Marked stale as well, so the file's result is not kept for a formula that cannot be
        // read.
        FUncomputable = true;
        FStale = true;
    }
    FDepth--;
    // What cannot be computed here keeps the file's result while nothing it
    // depends on has changed since: it stands for the formula's value. The
    // cells it reads may be the same while a formula among them, or one
    // further up, was reached by a change: the whole way up is looked at.
    bool kept = FUncomputable && !FStale && !FVolatileHit && F.ResultAsRead();
    // The walk upwards is the costly test, so it runs only when the flags alone would keep the
    // result.
    if (kept && UpstreamChanged(Sheet, Row, Col)) {
        kept = false;
        FStale = true;
    }
    // With the file's result in place the formula counts as computed, and its readers can be
    // computed from it.
    if (kept) {
        v = StoredResult(F);
        FUncomputable = false;
    }
    // The map may have grown meanwhile: find the entry again.
    TState& done = FStates[Key(Sheet, Row, Col)];
    done.Busy = false;
    done.Done = true;
    done.Value = v;
    done.Uncomputable = FUncomputable;
    done.Stale = FStale;
    // Tells Recalc to leave the record's result untouched.
    done.Kept = kept;
    done.Stored = false;
    // Passed on to the formula that asked for this one: what it reads from here is no better than
    // this value.
    FUncomputable = outerUncomputable || FUncomputable;
    FStale = outerStale || FStale;
    const std::uint64_t key = Key(Sheet, Row, Col);
    if (FVolatileHit) FVolatile.insert(key);
    // Unlike the other two flags this one is put back and not merged. Only the formula that met a
    // volatile call goes into FVolatile; its readers are reached through their registered reads.
    FVolatileHit = outerVolatile;
    if (FKeepTrack) Register(key, reads);
    return v;
}

// The result is 8 bytes from byte 6. FF FF in the last two means it is not a number, and byte 6
// then tells the kind: 0 text, 1 boolean, 2 error, 3 empty text.
TValue TEvaluator::StoredResult(const TFormulaRecord& F)
{
    const TRecordData& d = F.Data;
    if (d.size() < 14) return TValue::OfError(errValue);
    if (d[12] != 0xFF || d[13] != 0xFF) return FromVariant(F.GetValue());
    switch (d[6]) {
    case 0: return TValue::OfText(VarToStr(F.GetValue()));
    case 1: return TValue::OfBool(d[8] != 0);
    case 2: return TValue::OfError(d[8]);
    case 3: return TValue::OfText("");
    default: return TValue::OfError(errValue);
    }
}

// Reduces a value to a single one. An area of one column gives the cell in the formula's own row,
// and an area of one row the cell in its own column: A1:A10 used in B5 gives A5, but in B12 it
// gives #VALUE!. Several areas or several sheets have no single value.
TValue TEvaluator::Deref(const TValue& V, const TContext& C)
{
    if (V.Kind == TValue::Matrix) return V.Items->empty() ? TValue::OfError(errValue) : (*V.Items)[0];
    if (V.Kind == TValue::Missing) return TValue();
    if (V.Kind != TValue::Ref) return V;
    if (V.Areas.size() != 1) return TValue::OfError(errValue);
    const TArea& a = V.Areas[0];
    if (a.Sheet1 != a.Sheet2) return TValue::OfError(errValue);
    if (a.Row1 == a.Row2 && a.Col1 == a.Col2) return CellValue(a.Sheet1, a.Row1, a.Col1);
    if (a.Col1 == a.Col2 && C.Row >= a.Row1 && C.Row <= a.Row2) return CellValue(a.Sheet1, C.Row, a.Col1);
    if (a.Row1 == a.Row2 && C.Col >= a.Col1 && C.Col <= a.Col2) return CellValue(a.Sheet1, a.Row1, C.Col);
    return TValue::OfError(errValue);
}

// Turns a sheet index of a 3-D token into a range of sheets. On false, Gone tells the two causes
// apart: true for a sheet no longer in this workbook, false for a bad index or an outside
// workbook.
bool TEvaluator::SheetRange(Integer Ixti, Integer& First, Integer& Last, bool& Gone)
{
    Gone = false;
    const TReferences& refs = FBook.Globals().References();
    if (Ixti < 0 || Ixti >= refs.ExternRefCount()) return false;
    const TExternRef& r = refs.ExternRef(Ixti);
    const TSupBookRecord* book = refs.SupBook(r.SupBookRecord);
    if (!book || !book->IsLocal()) {
        // An outside workbook: its values are not here.
        FUncomputable = true;
        return false;
    }
    First = std::min(r.FirstSheet, r.LastSheet);
    Last = std::max(r.FirstSheet, r.LastSheet);
    // Values from 0xFFFE up are marks for a missing sheet, not sheet numbers.
    Gone = r.FirstSheet >= 0xFFFE || r.LastSheet >= 0xFFFE || Last >= SheetCount();
    return !Gone;
}

// NameIndex counts from 1. The value is kept for the running formula under name and cell together,
// because relative parts of a name depend on the cell that uses it.
TValue TEvaluator::EvalName(Integer NameIndex, const TContext& C, Integer Depth)
{
    const TBaseRecordList& names = FBook.Globals().Names();
    if (NameIndex < 1 || NameIndex > names.Count()) return TValue::OfError(errName);
    const TRecordData& d = names.Items(NameIndex - 1)->Data;
    if (d.size() < 15) return TValue::OfError(errName);
    const Integer cch = d[3];
    const Integer cce = GetWord(d, 4);
    const Integer start = 15 + cch * ((d[14] & 1) ? 2 : 1);
    if (cce == 0 || static_cast<size_t>(start + cce) > d.size()) return TValue::OfError(errName);
    // Once for the formula: names that reach one name by two ways at every
    // level would otherwise double the work with each level.
    TNameValue* known = nullptr;
    bool cycle = false;
    if (!FComputing.empty()) {
        // An entry found here and not Busy is finished. One found Busy is being computed further
        // up the stack, so the name needs itself.
        const auto [at, added] = FComputing.back()->Names.try_emplace(TNameKey{NameIndex, C.Sheet, C.Row, C.Col});
        if (!added && !at->second.Busy) return at->second.Value;
        // known points into the map while names nested in this one add their entries, so Names
        // must be a map whose elements do not move.
        known = &at->second;
        cycle = !added;  // met again while it is computed: it needs itself
    }
    TValue v;
    if (cycle || Depth > MaxNameDepth) {
        // A cycle, or too deep to compute here: the file's result stands
        // while nothing the names read changed. Their walk has no depth; what
        // it finds counts as read, so that a change there reaches the formula.
        FUncomputable = true;
        // Walking once per entry is enough; a name met in several cycles would otherwise be walked
        // at each meeting.
        if (!known || !known->Walked) {
            std::vector<TArea> areas;
            bool unsure = false;
            Precedents(std::span<const Byte>(d), start, cce, C, areas, 0, &unsure, true);
            if (unsure) FStale = true;
            for (const TArea& a : areas) Record(a);
        }
        if (known) known->Walked = true;
        if (cycle) return TValue::OfError(errName);  // its own computation goes on above
        v = TValue::OfError(errName);
    } else {
        FNamesComputed++;
        // The counter is compared before and after, which shows whether a volatile function was
        // called anywhere below this name.
        const std::uint64_t volatileCalls = FVolatileCalls;
        v = Evaluate(std::span<const Byte>(d), start, cce, C, Depth + 1);
        // A volatile name gives a value of its own at each use (RND-RND is
        // not 0), up to a budget per formula: past it, names that double at
        // every level would cost 2^depth computations.
        if (FVolatileCalls != volatileCalls && known && FComputing.back()->VolatileNames++ < MaxVolatileNames) {
            // Without its entry the name is computed anew at its next use. The pointer led to that
            // entry, so it is cleared too.
            FComputing.back()->Names.erase(TNameKey{NameIndex, C.Sheet, C.Row, C.Col});
            known = nullptr;
        }
    }
    // Clearing Busy is what lets later uses in the same formula take the value instead of seeing a
    // cycle.
    if (known) {
        known->Busy = false;
        known->Value = v;
    }
    return v;
}

// Finds the tokens a ptg::Exp token points to. False means there is no such record; true with
// Short set means the record is there but its tokens are cut off, and Data is not to be used.
bool TEvaluator::SharedTokens(Integer AnchorRow, Integer AnchorCol, const TContext& C, TSharedTokens& Out)
{
    Out = TSharedTokens{};
    Out.At = C;
    // An array formula: the ARRAY record that came with the anchor.
    if (TCellList* cells = Cells(C.Sheet)) {
        if (AnchorRow < cells->Count())
            if (const auto* anchor = dynamic_cast<const TFormulaRecord*>(cells->FindCell(AnchorRow, AnchorCol)))
                if (const TArrayRecord* array = anchor->ArrayRecord()) {
                    const std::span<const Byte> d(array->Data);
                    Out.Array = true;
                    // In the ARRAY record the token length is the word at byte 12 and the tokens
                    // begin at 14.
                    Out.Short = d.size() < 14 || static_cast<size_t>(14 + GetWord(d, 12)) > d.size();
                    if (Out.Short) return true;
                    Out.Data = d;
                    Out.Start = 14;
                    Out.Cce = GetWord(d, 12);
                    // An array formula is computed as seen from the first cell of its range, not
                    // from the cell that asks.
                    Out.At = TContext{C.Sheet, GetWord(d, 0), d[4]};
                    return true;
                }
    }
    // A shared formula: the SHRFMLA record whose range holds the cell.
    auto* ws = dynamic_cast<TWorkSheet*>(FBook.Sheets().Items(C.Sheet));
    if (!ws) return false;
    const TBaseRecordList& shared = ws->SharedFormulas();
    for (Integer i = 0; i < shared.Count(); i++) {
        const std::span<const Byte> d(shared.Items(i)->Data);
        // 0x04BC is the shared formula record: rows in the words at 0 and 2, columns in the bytes
        // at 4 and 5, token length at 8, tokens from 10.
        if (shared.Items(i)->Id != 0x04BC || d.size() < 10) continue;
        if (C.Row < GetWord(d, 0) || C.Row > GetWord(d, 2) || C.Col < d[4] || C.Col > d[5]) continue;
        // The range must also start at the anchor named in the token; holding the cell is not
        // enough.
        if (GetWord(d, 0) != AnchorRow || d[4] != AnchorCol) continue;
        Out.Short = static_cast<size_t>(10 + GetWord(d, 8)) > d.size();
        if (Out.Short) return true;
        Out.Data = d;
        Out.Start = 10;
        Out.Cce = GetWord(d, 8);
        return true;
    }
    return false;
}

TValue TEvaluator::EvalShared(const TFormulaRecord& F, Integer AnchorRow, Integer AnchorCol, const TContext& C)
{
    (void)F;
    TSharedTokens t;
    if (!SharedTokens(AnchorRow, AnchorCol, C, t)) {
        FUncomputable = true;
        FStale = true;
        return TValue::OfError(errValue);
    }
    if (t.Short) return TValue::OfError(errValue);
    // A shared formula is evaluated anew for each cell, as its relative tokens count from the cell
    // in C.
    if (!t.Array) return Evaluate(t.Data, t.Start, t.Cce, C, 0);
    const TContext& at = t.At;
    // Holds for one call only: Evaluate takes the flag and clears it at once, so formulas read on
    // the way are not treated as array formulas.
    FArrayFormula = true;
    TValue v = Evaluate(t.Data, t.Start, t.Cce, at, 0);
    if (v.Kind == TValue::Ref && v.Areas.size() == 1) {
        const TArea& a = v.Areas[0];
        // The cell's distance from the anchor picks the cell of the area: two rows below the
        // anchor gives the area's third row. A single cell serves the whole range, and places past
        // the area give #N/A.
        const Integer r = a.Row1 + C.Row - at.Row, c = a.Col1 + C.Col - at.Col;
        if (a.Row1 == a.Row2 && a.Col1 == a.Col2) return CellValue(a.Sheet1, a.Row1, a.Col1);
        if (r > a.Row2 || c > a.Col2) return TValue::OfError(errNA);
        return CellValue(a.Sheet1, r, c);
    }
    if (v.Kind == TValue::Matrix) {
        Integer r = C.Row - at.Row, c = C.Col - at.Col;
        // A matrix of one row repeats downwards and one of one column sideways: a 3 by 1 result in
        // a range 2 columns wide shows the same values in both.
        if (v.Rows == 1) r = 0;
        if (v.Cols == 1) c = 0;
        if (r >= v.Rows || c >= v.Cols) return TValue::OfError(errNA);
        return (*v.Items)[r * v.Cols + c];
    }
    return v;
}

// Gives the upper-case name behind a Name or NameX token, or an empty text when it cannot be
// resolved. A leading "_XLFN." is cut off, so "_xlfn.IFERROR" is found as "IFERROR".
std::string TEvaluator::AddInNameAt(std::span<const Byte> Data, Integer Pos)
{
    std::string name;
    try {
        const Byte base = BaseTokenId(Data[Pos]);
        if (base == ptg::NameX) {
            const TReferences& refs = FBook.Globals().References();
            name = Utf16ToUtf8(refs.GetName(static_cast<Integer>(GetWord(Data, Pos + 1)), GetWord(Data, Pos + 3) - 1,
                                            FBook.Globals()));
        } else if (base == ptg::Name) {
            const TBaseRecordList& names = FBook.Globals().Names();
            const Integer index = GetWord(Data, Pos + 1);
            if (index >= 1 && index <= names.Count()) {
                const TRecordData& d = names.Items(index - 1)->Data;
                if (d.size() >= 15 && 15u + d[3] * ((d[14] & 1) ? 2u : 1u) <= d.size())
                    name = ReadChars(std::span<const Byte>(d), 15, d[3], d[14] & 1);
            }
        }
    } catch (const Exception&) {
        return "";
    }
    name = UpperText(name);
    if (name.rfind("_XLFN.", 0) == 0) name = name.substr(6);
    return name;
}

// Runs the tokens on a stack: operands are pushed, operators and functions take theirs off and
// push a result, and one value must remain. For IF, CHOOSE and IFERROR a plan made beforehand says
// where arguments can be passed over. Depth above 0 means the tokens belong to a name.
TValue TEvaluator::Evaluate(std::span<const Byte> Data, Integer Start, Integer Cce, const TContext& C, Integer Depth)
{
    const Integer end = Start + Cce;
    // Array constants and memory areas keep their data behind the tokens, in token order. extra
    // has to move on for each such token, computed or skipped, or later constants would be read
    // from the wrong place.
    Integer extra = end;
    const bool offsets = Depth > 0;  // a name's tokens
    // Makes the depth visible to ReferenceOfName, which is not handed it, and restores the outer
    // one even when an exception is thrown.
    struct TNameLevel {
        Integer& Level;
        const Integer Outer;
        TNameLevel(Integer& L, Integer Depth) : Level(L), Outer(L) { Level = Depth; }
        ~TNameLevel() { Level = Outer; }
    } nameLevel(FNameDepth, Depth);
    std::vector<TValue> st;
    auto pop = [&]() {
        if (st.empty()) throw EExcelException(ErrExcelInvalid);
        TValue v = std::move(st.back());
        st.pop_back();
        return v;
    };
    auto scalar = [&](TValue v) { return Deref(v, C); };
    // IF, CHOOSE and IFERROR: only the argument given back is computed.
    const bool arrayFormula = FArrayFormula;
    FArrayFormula = false;
    // The plan is made once, ahead of the walk; AddInNameAt lets it recognise functions that are
    // called by name.
    const TTokenPlan tokenPlan =
        PlanTokens(Data, Start, end, arrayFormula, [&](Integer Pos) { return AddInNameAt(Data, Pos); });
    const std::vector<TLazyStep>& plan = tokenPlan.Steps;
    // ArrayContext is indexed from the first token's position, and an empty one means no token is
    // in array context.
    auto inArray = [&](Integer P) { return !tokenPlan.ArrayContext.empty() && tokenPlan.ArrayContext[P - Start]; };
    struct TDecision {
        Integer Arg = 0;  // the argument taken; -1: the decision itself failed with Error
        bool All = false;  // an array condition: every argument is computed
        TValue Error;
    };
    // One entry for each lazy function now open. Decide pushes it and the function's own token
    // takes it off, so nested IFs pair up.
    std::vector<TDecision> decisions;
    size_t next = 0;
    // Forward to a later token; the extra data of the tokens passed is passed too.
    auto skip = [&](Integer From, Integer To) {
        if (To <= From) throw EExcelException(ErrExcelInvalid);  // never back: no formula may loop
        for (Integer q = From; q < To;) {
            const Byte b = BaseTokenId(Data[q]);
            // Skipped tokens are stepped through one by one, not jumped over, because their extra
            // data has to be counted.
            if (b == ptg::Array) extra += ArrayConstantSize(Data, extra, Data[q]);
            else if (b == ptg::MemArea || b == ptg::MemAreaN) extra += MemAreaDataSize(Data, extra, Data[q]);
            q += FormulaTokenSize(Data, q, end);
        }
        return To;
    };
    for (Integer p = Start; p < end;) {
        const Integer size = FormulaTokenSize(Data, p, end);
        const Byte id = Data[p];
        const Byte base = BaseTokenId(id);
        while (next < plan.size() && plan[next].Pos < p) next++;
        // next was first moved past the steps of any functions that were skipped, so the plan
        // stays in line with p.
        if (next < plan.size() && plan[next].Pos == p) {
            const TLazyStep& step = plan[next];
            if (step.Kind == TLazyStep::Decide) {
                if (st.empty()) throw EExcelException(ErrExcelInvalid);
                TDecision d;
                // An array as condition may choose differently for each item, so every argument is
                // computed and the function itself sorts it out.
                if (st.back().Kind == TValue::Matrix || (inArray(step.Func) && IsArrayValue(st.back()))) {
                    d.All = true;
                } else if (step.Which == TLazyStep::IfError) {
                    // When the first value of IFERROR is fine it stays on the stack as the result.
                    // An error is taken off to make room for the second argument's value.
                    d.Arg = Deref(st.back(), C).IsError() ? 2 : 1;
                    if (d.Arg == 2) pop();
                } else {
                    const TValue v = Deref(pop(), C);
                    bool b = false;
                    double x = 0;
                    TValue err;
                    if (step.Which == TLazyStep::If) {
                        // Argument 1 is the value for TRUE and 2 the value for FALSE; argument 0
                        // is the condition.
                        if (ConditionOf(v, b, err)) d.Arg = b ? 1 : 2;
                        else d = {-1, false, err};
                    } else if (NumberOf(v, x, err)) {
                        // CHOOSE cuts its index to a whole number, so 2.9 takes argument 2. Argc
                        // includes the index itself: CHOOSE(3,"a","b") has 3 arguments, and 3 is
                        // already out of range.
                        d.Arg = static_cast<Integer>(std::trunc(x));
                        if (d.Arg < 1 || d.Arg >= step.Argc) d = {-1, false, TValue::OfError(errValue)};
                    } else {
                        d = {-1, false, err};
                    }
                }
                decisions.push_back(d);
                // When the argument taken is the one that comes next, the walk simply goes on into
                // it. Otherwise p jumps to its start, or to the function when the argument does
                // not exist, as in IF(FALSE,1).
                if (!d.All && d.Arg != step.Arg) {
                    // Forward only: to the argument taken, or past every argument.
                    p = skip(p, d.Arg > step.Arg && d.Arg < step.Argc ? step.Starts[d.Arg] : step.Func);
                    continue;
                }
            } else if (step.Kind == TLazyStep::Branch) {
                if (decisions.empty()) throw EExcelException(ErrExcelInvalid);
                const TDecision& d = decisions.back();
                // Once the argument taken has been computed, the remaining ones are passed over up
                // to the function's token.
                if (!d.All && d.Arg != step.Arg) {
                    p = skip(p, step.Func);
                    continue;
                }
            } else {
                if (decisions.empty()) throw EExcelException(ErrExcelInvalid);
                const TDecision d = decisions.back();
                decisions.pop_back();
                // The function is not called here: the argument computed is already its result.
                // Only an array condition goes on to the ordinary call below.
                if (!d.All) {
                    TValue r;
                    if (d.Arg < 0) {
                        r = d.Error;
                    } else if (d.Arg < step.Argc) {
                        r = pop();
                        // An argument left blank counts as 0, as in IF(TRUE,,5).
                        if (r.Kind == TValue::Missing) r = TValue::Of(0);
                    } else {
                        r = TValue::OfBool(false);  // IF without a value for FALSE
                    }
                    // IFERROR is called by name, so its name was pushed before the arguments and
                    // still lies beneath the result.
                    if (step.Which == TLazyStep::IfError) pop();  // the function's name
                    st.push_back(std::move(r));
                    p += size;
                    continue;
                }
            }
        }
        switch (base) {
        case ptg::Exp: {
            const auto* f = dynamic_cast<const TFormulaRecord*>(Cells(C.Sheet) ? Cells(C.Sheet)->FindCell(C.Row, C.Col) : nullptr);
            if (!f) throw EExcelException(ErrExcelInvalid);
            // The anchor holds the shared or array formula's own record.
            TArea anchor;
            anchor.Sheet1 = anchor.Sheet2 = C.Sheet;
            anchor.Row1 = anchor.Row2 = GetWord(Data, p + 1);
            anchor.Col1 = anchor.Col2 = GetWord(Data, p + 3);
            // The anchor counts as read by this cell, so a change to it reaches every cell that
            // points there.
            Record(anchor);
            st.push_back(EvalShared(*f, GetWord(Data, p + 1), GetWord(Data, p + 3), C));
            break;
        }
        case ptg::Tbl:
            // A data table's cells are not followed: its results may be out of date.
            FUncomputable = true;
            FStale = true;
            st.push_back(TValue::OfError(errRef));
            break;
        case ptg::Add: case ptg::Sub: case ptg::Mul: case ptg::Div: case ptg::Power:
        case ptg::Concat:
        case ptg::LT: case ptg::LE: case ptg::EQ: case ptg::GE: case ptg::GT: case ptg::NE: {
            // The right operand was pushed last and comes off first.
            TValue b = pop(), a = pop();
            auto op = [base](const TValue& x, const TValue& y) { return Binary(base, x, y); };
            // Item by item only in array context and with an array on at least one side; elsewhere
            // an area shrinks to the one cell in line with the formula.
            if (inArray(p) && (IsArrayValue(a) || IsArrayValue(b))) st.push_back(Elementwise(a, b, op));
            else st.push_back(op(scalar(a), scalar(b)));
            break;
        }
        case ptg::Isect: case ptg::Union: case ptg::Range: {
            TValue b = pop(), a = pop();
            if (a.IsError()) { st.push_back(a); break; }
            if (b.IsError()) { st.push_back(b); break; }
            if (a.Kind != TValue::Ref || b.Kind != TValue::Ref) { st.push_back(TValue::OfError(errValue)); break; }
            if (base == ptg::Union) {
                // A union only joins the two lists: areas that overlap stay separate and their
                // common cells appear twice.
                a.Areas.insert(a.Areas.end(), b.Areas.begin(), b.Areas.end());
                st.push_back(a);
                break;
            }
            // Range and intersection are defined here for one area on each side, both on the same
            // sheets.
            if (a.Areas.size() != 1 || b.Areas.size() != 1 || a.Areas[0].Sheet1 != b.Areas[0].Sheet1 ||
                a.Areas[0].Sheet2 != b.Areas[0].Sheet2) {
                st.push_back(TValue::OfError(errValue));
                break;
            }
            TArea x = a.Areas[0];
            const TArea& y = b.Areas[0];
            if (base == ptg::Range) {
                // The range operator takes the box around both sides: A1 and C3 give A1:C3.
                x.Row1 = std::min(x.Row1, y.Row1); x.Col1 = std::min(x.Col1, y.Col1);
                x.Row2 = std::max(x.Row2, y.Row2); x.Col2 = std::max(x.Col2, y.Col2);
            } else {
                // The intersection keeps the common part: A1:C3 and B2:D4 give B2:C3. Without
                // common cells the result is #NULL!.
                x.Row1 = std::max(x.Row1, y.Row1); x.Col1 = std::max(x.Col1, y.Col1);
                x.Row2 = std::min(x.Row2, y.Row2); x.Col2 = std::min(x.Col2, y.Col2);
                if (x.Row1 > x.Row2 || x.Col1 > x.Col2) { st.push_back(TValue::OfError(errNull)); break; }
            }
            st.push_back(TValue::OfArea(x));
            break;
        }
        case ptg::Uplus: case ptg::Uminus: case ptg::Percent: {
            TValue a = pop();
            auto op = [base](const TValue& x, const TValue&) {
                if (base == ptg::Uplus) return x;
                // Minus is 0 - x and percent x / 100, so errors and numbers given as text follow
                // Arith's rules. A plus sign returns its operand unchanged, even a text.
                return base == ptg::Uminus ? Arith(ptg::Sub, TValue::Of(0), x) : Arith(ptg::Div, x, TValue::Of(100));
            };
            if (inArray(p) && IsArrayValue(a)) st.push_back(Elementwise(a, TValue(), op));
            else st.push_back(op(scalar(a), TValue()));
            break;
        }
        case ptg::Paren: break;
        case ptg::MissArg: { TValue m; m.Kind = TValue::Missing; st.push_back(m); break; }
        case ptg::Str: st.push_back(TValue::OfText(ReadChars(Data, p + 3, Data[p + 1], Data[p + 2] & 1))); break;
        case ptg::Attr:
            // A SUM of one argument may be stored as an attribute instead of a function call; 4 is
            // the number of SUM.
            if (Data[p + 1] & ptg::AttrSum) {
                std::vector<TValue> args{pop()};
                bool known = true;
                st.push_back(CallFunction(*this, C, 4, args, known));
            }
            break;
        case ptg::Err:
            // A #REF! stands where a cell was deleted: if that was since the
            // file was read, what the file computed is gone.
            if (Data[p + 1] == errRef && RefErrorMayBeNew()) FStale = true;
            st.push_back(TValue::OfError(Data[p + 1]));
            break;
        case ptg::Bool: st.push_back(TValue::OfBool(Data[p + 1] != 0)); break;
        case ptg::Int: st.push_back(TValue::Of(GetWord(Data, p + 1))); break;
        case ptg::Num: st.push_back(TValue::Of(ReadDouble(Data, p + 1))); break;
        case ptg::Array:
            // The token itself is only a placeholder: the items are read at extra, which then
            // moves past them.
            st.push_back(ReadArrayConstant(Data, extra));
            extra += ArrayConstantSize(Data, extra, id);
            break;
        case ptg::Func: case ptg::FuncVar: {
            Integer fid = 0, argc = 0;
            if (base == ptg::Func) {
                fid = GetWord(Data, p + 1);
                // This token has no argument count of its own, so it comes from the function
                // table. A number beyond the table takes none and ends as an unknown function.
                argc = fid < FuncNameCount ? FuncNameArray()[fid].MinArgCount : 0;
            } else {
                argc = Data[p + 1] & 0x7F;
                // The top bit of the count and of the function number are flags and are masked
                // off.
                fid = GetWord(Data, p + 2) & 0x7FFF;
            }
            if (static_cast<Integer>(st.size()) < argc) throw EExcelException(ErrExcelInvalid);
            // The top argc values are already in argument order, so they move over as one block.
            std::vector<TValue> args(std::make_move_iterator(st.end() - argc), std::make_move_iterator(st.end()));
            st.resize(st.size() - argc);
            if (fid < FuncNameCount && fid != 255 && inArray(p)) {
                TValue lifted;
                // In array context a function may be applied item by item. When Lift declines, the
                // ordinary call below is made.
                if (Lift(C, fid, args, lifted)) {
                    st.push_back(std::move(lifted));
                    break;
                }
            }
            if (fid == 255) {
                // An add-in or newer function: its name comes first.
                const std::string name = !args.empty() && !args[0].Str.empty() ? args[0].Str : "?";
                std::vector<TValue> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
                bool known = false;
                TValue r = CallAddIn(*this, C, name, rest, known);
                // A function unknown here makes the formula uncomputable, so the file's result may
                // stand for it.
                if (!known) NoteMissing(name);
                st.push_back(std::move(r));
                break;
            }
            bool known = fid < FuncNameCount;
            TValue r = known ? CallFunction(*this, C, fid, args, known) : TValue();
            if (!known) {
                NoteMissing(fid < FuncNameCount ? Utf16ToUtf8(FuncNameArray()[fid].Name) : std::to_string(fid));
                r = TValue::OfError(errName);
            }
            st.push_back(std::move(r));
            break;
        }
        case ptg::Name: {
            TValue v = EvalName(GetWord(Data, p + 1), C, Depth);
            // A name that is no value may be an add-in function's, called next.
            if (v.IsError() && v.Str.empty()) v.Str = AddInNameAt(Data, p);
            st.push_back(std::move(v));
            break;
        }
        case ptg::NameX: {
            const Integer ixti = GetWord(Data, p + 1), index = GetWord(Data, p + 3);
            const TReferences& refs = FBook.Globals().References();
            if (ixti < refs.ExternRefCount()) {
                const TSupBookRecord* book = refs.SupBook(refs.ExternRef(ixti).SupBookRecord);
                // A name of this same workbook is computed like a plain Name token, and its index
                // counts from 1.
                if (book && book->IsLocal()) { st.push_back(EvalName(index, C, Depth)); break; }
            }
            TValue v = TValue::OfError(errName);
            try {
                v.Str = Utf16ToUtf8(refs.GetName(static_cast<Integer>(ixti), index - 1, FBook.Globals()));
            } catch (const Exception&) {
            }
            // An add-in function's name: the call that follows says whether it is known.
            bool addIn = false;
            if (ixti < refs.ExternRefCount())
                if (const TSupBookRecord* book = refs.SupBook(refs.ExternRef(ixti).SupBookRecord)) addIn = book->IsAddIn();
            // A name of an outside workbook has no value here, so the formula is uncomputable at
            // once. For an add-in's name that is left to the call that follows.
            if (!addIn || v.Str.empty()) FUncomputable = true;
            st.push_back(v);
            break;
        }
        case ptg::Ref: case ptg::RefN: {
            TArea a;
            a.Sheet1 = a.Sheet2 = C.Sheet;
            // RefN tokens hold distances from the formula's cell; so do plain Ref tokens when they
            // belong to a name.
            TokenCell(GetWord(Data, p + 1), GetWord(Data, p + 3), offsets || base == ptg::RefN, C, a.Row1, a.Col1);
            a.Row2 = a.Row1; a.Col2 = a.Col1;
            // Recorded when the reference is met, whether or not a function goes on to read its
            // cells, so that a change there is noticed.
            Record(a);
            st.push_back(TValue::OfArea(a));
            break;
        }
        case ptg::Area: case ptg::AreaN: {
            const Word r1 = GetWord(Data, p + 1), r2 = GetWord(Data, p + 3);
            const Word c1 = GetWord(Data, p + 5), c2 = GetWord(Data, p + 7);
            TArea a;
            a.Sheet1 = a.Sheet2 = C.Sheet;
            TokenCell(r1, c1, offsets || base == ptg::AreaN, C, a.Row1, a.Col1);
            TokenCell(r2, c2, offsets || base == ptg::AreaN, C, a.Row2, a.Col2);
            // Relative corners can wrap at the sheet's edge and change places; later code needs
            // Row1 <= Row2 and Col1 <= Col2.
            if (a.Row1 > a.Row2) std::swap(a.Row1, a.Row2);
            if (a.Col1 > a.Col2) std::swap(a.Col1, a.Col2);
            Record(a);
            st.push_back(TValue::OfArea(a));
            break;
        }
        case ptg::Ref3d: case ptg::Area3d: {
            TArea a;
            bool gone = false;
            if (!SheetRange(GetWord(Data, p + 1), a.Sheet1, a.Sheet2, gone)) {
                if (gone && RefErrorMayBeNew()) FStale = true;
                st.push_back(TValue::OfError(errRef));
                break;
            }
            if (base == ptg::Ref3d) {
                TokenCell(GetWord(Data, p + 3), GetWord(Data, p + 5), offsets, C, a.Row1, a.Col1);
                a.Row2 = a.Row1; a.Col2 = a.Col1;
            } else {
                // After the sheet index both rows come first, at 3 and 5, then both columns, at 7
                // and 9.
                TokenCell(GetWord(Data, p + 3), GetWord(Data, p + 7), offsets, C, a.Row1, a.Col1);
                TokenCell(GetWord(Data, p + 5), GetWord(Data, p + 9), offsets, C, a.Row2, a.Col2);
                if (a.Row1 > a.Row2) std::swap(a.Row1, a.Row2);
                if (a.Col1 > a.Col2) std::swap(a.Col1, a.Col2);
            }
            Record(a);
            st.push_back(TValue::OfArea(a));
            break;
        }
        case ptg::RefErr: case ptg::AreaErr: case ptg::RefErr3d: case ptg::AreaErr3d:
            if (RefErrorMayBeNew()) FStale = true;
            st.push_back(TValue::OfError(errRef));
            break;
        case ptg::MemArea: case ptg::MemAreaN:
            // Pushes nothing; only the token's extra data is passed over.
            extra += MemAreaDataSize(Data, extra, id);
            break;
        default: break;  // the other memory tokens only wrap what follows them
        }
        p += size;
    }
    // No value or more than one left means the tokens do not form a formula.
    if (st.size() != 1) throw EExcelException(ErrExcelInvalid);
    return std::move(st.back());
}

void TEvaluator::Precedents(std::span<const Byte> Data, Integer Start, Integer Cce, const TContext& C,
                            std::vector<TArea>& Out, Integer Depth, bool* Unsure, bool NameTokens)
{
    // The names met are followed from a list, each once: however deep they
    // nest, the walk neither recurses nor stops short.
    std::vector<Integer> names;
    // Shared by all the token runs of this walk, so names that refer to each other end it instead
    // of looping.
    std::unordered_set<Integer> seen;
    TokenPrecedents(Data, Start, Cce, C, Out, Depth, Unsure, names, seen, NameTokens);
    const TBaseRecordList& list = FBook.Globals().Names();
    while (!names.empty()) {
        // The index needs no test here: TokenPrecedents puts only valid ones on the list.
        const std::span<const Byte> d(list.Items(names.back() - 1)->Data);
        names.pop_back();
        if (d.size() < 15) continue;
        const Integer start = 15 + d[3] * ((d[14] & 1) ? 2 : 1), cce = GetWord(d, 4);
        if (static_cast<size_t>(start + cce) <= d.size())
            TokenPrecedents(d, start, cce, C, Out, Depth, Unsure, names, seen, true);
    }
}

void TEvaluator::TokenPrecedents(std::span<const Byte> Data, Integer Start, Integer Cce, const TContext& C,
                                 std::vector<TArea>& Out, Integer Depth, bool* Unsure, std::vector<Integer>& Names,
                                 std::unordered_set<Integer>& Seen, bool NameTokens)
{
    // Collects the areas from the tokens without computing anything, so both branches of an IF
    // count. Reference tokens must be decoded by the same rules as in Evaluate, or ordering and
    // change tests would look at other cells than the computation reads.
    const Integer end = Start + Cce;
    const auto unsure = [Unsure]() {
        if (Unsure) *Unsure = true;
    };
    const auto name = [&](Integer Index) {
        // A name goes on the list only if its index exists and it was not met before.
        if (Index >= 1 && Index <= FBook.Globals().Names().Count() && Seen.insert(Index).second) Names.push_back(Index);
    };
    for (Integer p = Start; p < end;) {
        const Integer size = FormulaTokenSize(Data, p, end);
        const Byte base = BaseTokenId(Data[p]);
        TArea a;
        a.Sheet1 = a.Sheet2 = C.Sheet;
        switch (base) {
        case ptg::Ref: case ptg::RefN: {
            TokenCell(GetWord(Data, p + 1), GetWord(Data, p + 3), NameTokens || base == ptg::RefN, C, a.Row1, a.Col1);
            a.Row2 = a.Row1; a.Col2 = a.Col1;
            Out.push_back(a);
            break;
        }
        case ptg::Area: case ptg::AreaN: {
            const Word r1 = GetWord(Data, p + 1), r2 = GetWord(Data, p + 3);
            const Word c1 = GetWord(Data, p + 5), c2 = GetWord(Data, p + 7);
            const bool n = NameTokens || base == ptg::AreaN;
            TokenCell(r1, c1, n, C, a.Row1, a.Col1);
            TokenCell(r2, c2, n, C, a.Row2, a.Col2);
            if (a.Row1 > a.Row2) std::swap(a.Row1, a.Row2);
            if (a.Col1 > a.Col2) std::swap(a.Col1, a.Col2);
            Out.push_back(a);
            break;
        }
        case ptg::Ref3d: case ptg::Area3d: {
            // SheetRange marks the formula uncomputable for an outside workbook. This walk only
            // looks, so the flag is put back afterwards.
            const bool keep = FUncomputable;
            bool gone = false;
            if (SheetRange(GetWord(Data, p + 1), a.Sheet1, a.Sheet2, gone)) {
                const bool area = base == ptg::Area3d;
                TokenCell(GetWord(Data, p + 3), GetWord(Data, p + (area ? 7 : 5)), NameTokens, C, a.Row1, a.Col1);
                if (area) TokenCell(GetWord(Data, p + 5), GetWord(Data, p + 9), NameTokens, C, a.Row2, a.Col2);
                else a.Row2 = a.Row1, a.Col2 = a.Col1;
                if (a.Row1 > a.Row2) std::swap(a.Row1, a.Row2);
                if (a.Col1 > a.Col2) std::swap(a.Col1, a.Col2);
                Out.push_back(a);
            } else if (gone && RefErrorMayBeNew()) {
                unsure();
            }
            FUncomputable = keep;
            break;
        }
        case ptg::Name: name(GetWord(Data, p + 1)); break;
        case ptg::NameX: {
            // A name of this workbook, as the computation reads it.
            const Integer ixti = GetWord(Data, p + 1);
            const TReferences& refs = FBook.Globals().References();
            if (ixti >= refs.ExternRefCount()) break;
            const TSupBookRecord* book = refs.SupBook(refs.ExternRef(ixti).SupBookRecord);
            if (book && book->IsLocal()) name(GetWord(Data, p + 3));
            break;
        }
        case ptg::Exp: {
            TSharedTokens t;
            // Shared formulas are followed by recursion, and the depth bound ends one that leads
            // back to itself. Whatever cannot be followed is reported as unsure, not left out in
            // silence.
            if (Depth >= MaxNameDepth || !SharedTokens(GetWord(Data, p + 1), GetWord(Data, p + 3), C, t) || t.Short)
                unsure();
            else
                Precedents(t.Data, t.Start, t.Cce, t.At, Out, Depth + 1, Unsure);
            break;
        }
        case ptg::RefErr: case ptg::AreaErr: case ptg::RefErr3d: case ptg::AreaErr3d:
            if (RefErrorMayBeNew()) unsure();
            break;
        case ptg::Tbl:
            unsure();
            break;
        case ptg::Err:
            if (Data[p + 1] == errRef && RefErrorMayBeNew()) unsure();
            break;
        case ptg::Func: case ptg::FuncVar: {
            const Integer fid = base == ptg::Func ? GetWord(Data, p + 1) : GetWord(Data, p + 2) & 0x7FFF;
            // A volatile function may give another value at any time, so tokens alone cannot vouch
            // that nothing changed.
            if (fid < FuncNameCount && FuncNameArray()[fid].Volatile) unsure();
            break;
        }
        default: break;
        }
        p += size;
    }
}

// Computes the formulas a formula needs before it, deepest first, without
// recursion, so that long chains do not nest.
void TEvaluator::Order(Integer Sheet, Integer Row, Integer Col)
{
    // A walk with its own stack: a formula is expanded once into the formulas it still needs,
    // these are finished first, and it is computed when its frame comes off. With A1 reading B1
    // and B1 reading C1, C1 is computed, then B1, and A1 is left to the caller.
    struct TFrame {
        Integer Sheet, Row, Col;
        std::vector<std::uint64_t> Deps;
        size_t Next = 0;
        bool Expanded = false;
    };
    // Each formula gets one frame in a pass, so a cycle ends here; the Busy mark in
    // EvalFormulaCell deals with it when it is computed.
    std::unordered_map<std::uint64_t, bool> seen;
    // An area looked through once in this pass put every formula of it not
    // computed yet among the formulas to compute.
    std::unordered_set<TArea, TAreaHash, TAreaSame> areasSeen;
    std::vector<TFrame> stack;
    stack.push_back({Sheet, Row, Col, {}, 0, false});
    seen[Key(Sheet, Row, Col)] = true;
    while (!stack.empty()) {
        TFrame& f = stack.back();
        if (!f.Expanded) {
            f.Expanded = true;
            TCellList* cells = Cells(f.Sheet);
            const auto* formula = cells ? dynamic_cast<const TFormulaRecord*>(cells->FindCell(f.Row, f.Col)) : nullptr;
            std::vector<TArea> areas;
            if (formula) {
                const std::span<const Byte> d(formula->Data);
                try {
                    // A formula that is cut short or cannot be read may add few needs or none.
                    // Computing it later gives the error.
                    if (d.size() >= 22 && 22u + GetWord(d, 20) <= d.size()) {
                        const TContext c{f.Sheet, f.Row, f.Col};
                        Precedents(d, 22, GetWord(d, 20), c, areas, 0);
                    }
                } catch (const Exception&) {
                }
            }
            for (const TArea& a : areas) {
                // An area found with every formula computed is not looked
                // through again, nor kept among this pass's areas.
                std::uint64_t areaKey = 0;
                const bool keyed = Shareable(a, areaKey);
                if (keyed && FAreasDone.count(areaKey)) continue;
                // Single cells are not kept in areasSeen: seen already covers them.
                if (!a.Single() && !areasSeen.insert(a).second) continue;
                bool pending = false;
                EachFormulaCell(*this, a, [&](Integer s, Integer r, Integer col) {
                    FAreaCellsVisited++;
                    const std::uint64_t k = Key(s, r, col);
                    auto st = FStates.find(k);
                    if (st != FStates.end() && st->second.Done) return;
                    // Set even for a formula already on the stack, since the area is finished only
                    // when every formula in it is done.
                    pending = true;
                    if (seen.count(k)) return;
                    seen[k] = true;
                    f.Deps.push_back(k);
                });
                // Later passes skip this area without visiting its cells, until CellChanged or
                // Reset clears the set.
                if (keyed && !pending) FAreasDone.insert(areaKey);
            }
        }
        TFrame& top = stack.back();
        if (top.Next < top.Deps.size()) {
            // The key is copied and Next moved on before push_back, which may move the frames and
            // leave top dangling.
            const std::uint64_t k = top.Deps[top.Next++];
            // Takes the key apart: the sheet above bit 32, the row in bits 16 to 31, the column in
            // the low 16.
            stack.push_back({static_cast<Integer>(k >> 32), static_cast<Integer>((k >> 16) & 0xFFFF),
                             static_cast<Integer>(k & 0xFFFF), {}, 0, false});
            continue;
        }
        const TFrame done = std::move(stack.back());
        stack.pop_back();
        if (stack.empty()) break;  // the cell asked for is computed by the caller
        TCellList* cells = Cells(done.Sheet);
        if (const auto* formula = dynamic_cast<const TFormulaRecord*>(cells->FindCell(done.Row, done.Col))) {
            // Raised so that reads made from here do not start an ordering pass of their own.
            FDepth++;
            EvalFormulaCell(done.Sheet, done.Row, done.Col, *formula);
            FDepth--;
        }
    }
}

// Tells whether anything this formula depends on, however far up, has changed since the file was
// read. Answers stay in FUpstream and FAreaUpstream until ForgetUpstream, so formulas sharing
// their sources are walked once.
bool TEvaluator::UpstreamChanged(Integer Sheet, Integer Row, Integer Col)
{
    const std::uint64_t top = Key(Sheet, Row, Col);
    if (const auto it = FUpstream.find(top); it != FUpstream.end()) return it->second == TUpstream::Changed;
    // Formulas that read each other have one answer: a change anywhere in a
    // cycle reaches all of it, a cycle alone changes nothing. They are found
    // as Tarjan's components: each settled when the first of it looked at is
    // left, its members waiting in Open until then. An area of more than one
    // cell is a member of its own between the formulas that read it and those
    // it holds, so that its cells are looked through once, however many read it.
    struct TOpen {
        std::uint64_t Key = 0;  // a formula cell's
        TArea Area;
        bool IsArea = false;
    };
    struct TFrame {
        size_t Index = 0, Low = 0;         // its place in Open; the lowest place it reaches
        std::vector<std::uint64_t> Cells;  // formula cells read, or held by the area
        std::vector<TArea> Areas;          // areas of more than one cell read
        size_t NextCell = 0, NextArea = 0;
        bool Changed = false;
    };
    std::vector<TOpen> open;
    std::unordered_map<std::uint64_t, size_t> placeOf;
    TAreaMap<size_t> areaPlace;
    std::vector<TFrame> stack;
    // The reference returned is good only until the next frame is pushed.
    const auto enter = [&](TOpen Node) -> TFrame& {
        TFrame f;
        f.Index = f.Low = open.size();
        open.push_back(std::move(Node));
        stack.push_back(std::move(f));
        return stack.back();
    };
    const auto formulasIn = [&](const TArea& A, TFrame& F) {
        // A changed area settles the answer, so its cells need not be listed. Without a
        // ChangedSinceRead handler no area counts as changed.
        if (ChangedSinceRead && ChangedSinceRead(A)) {
            F.Changed = true;
            return;
        }
        EachFormulaCell(*this, A, [&](Integer Sh, Integer R, Integer C) {
            FAreaCellsVisited++;
            F.Cells.push_back(Key(Sh, R, C));
        });
    };
    // Looks at a formula's own tokens; what it reads comes after.
    const auto look = [&](std::uint64_t K) {
        // Looking marks a node still on the way; meeting one again means a cycle. placeOf
        // remembers where it waits in open.
        FUpstream[K] = TUpstream::Looking;
        placeOf[K] = open.size();
        TFrame& f = enter({K, {}, false});
        const Integer s = static_cast<Integer>(K >> 32), r = static_cast<Integer>((K >> 16) & 0xFFFF),
                      c = static_cast<Integer>(K & 0xFFFF);
        TCellList* cells = Cells(s);
        const TFormulaRecord* formula = nullptr;
        // Packed rows hold no formulas, so nothing is looked up in them.
        if (cells && r < cells->Count() && !cells->Packed().IsPacked(r))
            formula = dynamic_cast<const TFormulaRecord*>(cells->FindCell(r, c));
        std::vector<TArea> areas;
        if (formula) {
            const std::span<const Byte> d(formula->Data);
            // Precedents runs here while another formula may be in computation, whose flag must
            // come out unchanged.
            const bool uncomputable = FUncomputable;
            try {
                if (d.size() < 22 || 22u + GetWord(d, 20) > d.size()) throw EExcelException(ErrExcelInvalid);
                // f.Changed is passed as Unsure: whatever the walk cannot vouch for counts as a
                // change.
                Precedents(d, 22, GetWord(d, 20), TContext{s, r, c}, areas, 0, &f.Changed);
            } catch (const Exception&) {
                f.Changed = true;
            }
            FUncomputable = uncomputable;
        }
        for (const TArea& a : areas) {
            if (f.Changed) break;
            // A single cell's formula is listed directly; a larger area becomes a node of its own,
            // shared by its readers.
            if (a.Single()) formulasIn(a, f);
            else f.Areas.push_back(a);
        }
    };
    const auto lookArea = [&](const TArea& A) {
        FAreaUpstream[A] = TUpstream::Looking;
        areaPlace[A] = open.size();
        formulasIn(A, enter({0, A, true}));
    };
    look(top);
    while (!stack.empty()) {
        TFrame& f = stack.back();
        // After a change has been found the remaining reads are not looked at, as the answer
        // cannot turn back.
        if (!f.Changed && f.NextCell < f.Cells.size()) {
            const std::uint64_t k = f.Cells[f.NextCell++];
            const auto it = FUpstream.find(k);
            if (it == FUpstream.end()) look(k);  // f is not used after this
            else if (it->second == TUpstream::Looking) f.Low = std::min(f.Low, placeOf[k]);  // back into a cycle
            else if (it->second == TUpstream::Changed) f.Changed = true;
            continue;
        }
        if (!f.Changed && f.NextArea < f.Areas.size()) {
            const TArea a = f.Areas[f.NextArea++];
            const auto it = FAreaUpstream.find(a);
            if (it == FAreaUpstream.end()) lookArea(a);  // f is not used after this
            else if (it->second == TUpstream::Looking) f.Low = std::min(f.Low, areaPlace[a]);
            else if (it->second == TUpstream::Changed) f.Changed = true;
            continue;
        }
        const TFrame done = std::move(stack.back());
        stack.pop_back();
        if (!stack.empty()) {
            // The reader takes over how far back this node reaches. If A1 reads B1 and B1 reads
            // A1, A1 has place 0 and B1 place 1 with Low 0: B1 is not settled alone, and A1 then
            // settles both.
            stack.back().Low = std::min(stack.back().Low, done.Low);
            if (done.Changed) stack.back().Changed = true;
        }
        if (done.Low != done.Index) continue;  // part of a cycle that goes on above it
        // Whatever the component reached, it reached through its first member.
        const TUpstream found = done.Changed ? TUpstream::Changed : TUpstream::Unchanged;
        // Everything in open from this place on belongs to the same component and gets the same
        // answer.
        for (size_t i = done.Index; i < open.size(); i++) {
            if (!open[i].IsArea) {
                FUpstream[open[i].Key] = found;
                placeOf.erase(open[i].Key);
            } else {
                FAreaUpstream[open[i].Area] = found;
                areaPlace.erase(open[i].Area);
            }
        }
        open.resize(done.Index);
    }
    return FUpstream[top] == TUpstream::Changed;
}

// Computes everything from scratch, while Recalc alone reuses the values still held.
Integer TEvaluator::RecalcAll()
{
    Reset();
    return Recalc();
}

// Computes what is out of date, writes the results into the formula records and returns how many
// it treated so. The first run walks all sheets; with KeepTrack later runs visit only the cells
// noted in FUnstored.
Integer TEvaluator::Recalc()
{
    Integer count = 0;
    const bool full = !FAllStored;
    auto store = [&](Integer Sheet, Integer Row, TFormulaRecord& F) {
        CellValue(Sheet, Row, F.GetColumn());
        // Fetched after CellValue, which may add entries to FStates.
        TState& state = FStates[Key(Sheet, Row, F.GetColumn())];
        // The record keeps its result when the handler asks for it, on a full run only, or when
        // the evaluation fell back on that result. Such cells are not counted.
        if ((full && KeepStoredResult && KeepStoredResult(Sheet, F)) || state.Kept) {
            state.Stored = true;
            return;
        }
        // A value that cannot be computed is cleared, so no outdated one is left in the record.
        if (state.Uncomputable) F.ClearResult();
        else F.SetFormulaValue(ToVariant(state.Value));
        state.Stored = true;
        count++;
    };
    if (FAllStored) {
        // Only the cells a change reached since: not every formula of the book.
        std::vector<std::uint64_t> cells(FUnstored.begin(), FUnstored.end());
        FUnstored.clear();
        // Keys sort by sheet, then row, then column, which gives the work a fixed order.
        std::sort(cells.begin(), cells.end());
        for (const std::uint64_t k : cells) {
            const Integer s = static_cast<Integer>(k >> 32), r = static_cast<Integer>((k >> 16) & 0xFFFF);
            TCellList* list = Cells(s);
            if (!list || r >= list->Count()) continue;
            auto* f = dynamic_cast<TFormulaRecord*>(list->FindCell(r, static_cast<Integer>(k & 0xFFFF)));
            // A noted cell may be empty or hold a plain value by now: CellChanged notes it without
            // looking.
            if (!f) continue;
            if (auto it = FStates.find(k); it != FStates.end() && it->second.Done && it->second.Stored) continue;
            store(s, r, *f);
        }
        return count;
    }
    for (Integer s = 0; s < SheetCount(); s++) {
        TCellList* cells = Cells(s);
        if (!cells) continue;
        for (Integer r = 0; r < cells->Count(); r++) {
            if (cells->Packed().IsPacked(r)) continue;  // no formulas there
            TCellRecordList* row = cells->Items(r);
            if (!row) continue;
            for (Integer i = 0; i < row->Count(); i++) {
                if (row->Items(i)->Id != xlr::FORMULA) continue;
                auto* f = dynamic_cast<TFormulaRecord*>(row->Items(i));
                if (!f) continue;
                const std::uint64_t key = Key(s, r, f->GetColumn());
                // A formula computed and stored before, and not forgotten since, is passed over.
                if (auto it = FStates.find(key); it != FStates.end() && it->second.Done && it->second.Stored) continue;
                store(s, r, *f);
            }
        }
    }
    // From here a change notes the cells it reaches (KeepTrack only).
    FAllStored = FKeepTrack;
    FUnstored.clear();
    return count;
}

// ---- what formulas read, and forgetting what a change reaches ----------------------------

void TEvaluator::Record(const TArea& A)
{
    // The read belongs to the innermost formula in computation, the last one on FComputing.
    if (FKeepTrack && !FComputing.empty() && FComputing.back()->Reads) FComputing.back()->Reads->push_back(A);
    // A change in what is read makes the running formula stale, which rules out keeping the file's
    // result.
    if (!FStale && ChangedSinceRead && ChangedSinceRead(A)) FStale = true;
}

namespace {

bool SameArea(const TArea& A, const TArea& B)
{
    return A.Sheet1 == B.Sheet1 && A.Sheet2 == B.Sheet2 && A.Row1 == B.Row1 && A.Row2 == B.Row2 &&
           A.Col1 == B.Col1 && A.Col2 == B.Col2;
}

bool Holds(const TArea& A, Integer Sheet, Integer Row, Integer Col)
{
    return Sheet >= A.Sheet1 && Sheet <= A.Sheet2 && Row >= A.Row1 && Row <= A.Row2 && Col >= A.Col1 && Col <= A.Col2;
}

// Areas larger than this many 64-row blocks are checked one by one on every change.
constexpr Integer MaxAreaBlocks = 4096;

}  // namespace

// Builds the way back from cells to the formulas that read them, which ForgetReaders follows.
// Single cells go to FCellReaders. Each larger area is held once in FWatched with all its readers
// and is found through blocks of 64 rows in one column.
void TEvaluator::Register(std::uint64_t Formula, const std::vector<TArea>& Read)
{
    std::vector<TArea>& known = FReads[Formula];
    for (TArea a : Read) {
        a.Row1 = std::clamp<Integer>(a.Row1, 0, MaxRow);
        a.Row2 = std::clamp<Integer>(a.Row2, 0, MaxRow);
        a.Col1 = std::clamp<Integer>(a.Col1, 0, MaxCol);
        a.Col2 = std::clamp<Integer>(a.Col2, 0, MaxCol);
        // A formula computed again must not be listed twice. Reads of earlier computations stay
        // registered, which can cost a needless recomputation but misses none.
        if (std::any_of(known.begin(), known.end(), [&](const TArea& k) { return SameArea(k, a); })) continue;
        known.push_back(a);
        if (a.Row1 == a.Row2 && a.Col1 == a.Col2) {
            for (Integer s = a.Sheet1; s <= a.Sheet2; s++) FCellReaders[Key(s, a.Row1, a.Col1)].push_back(Formula);
            continue;
        }
        auto [it, added] = FWatchedIndex.try_emplace(a, static_cast<Integer>(FWatched.size()));
        if (added) {
            FWatched.push_back({a, {}});
            // Rows 0 to 99 of two columns take 2 * 2 = 4 blocks. A whole column takes 1024, so
            // four of them just fit the limit of 4096 and five go to FBigAreas.
            const Integer blocks = (a.Sheet2 - a.Sheet1 + 1) * (a.Col2 - a.Col1 + 1) * ((a.Row2 >> 6) - (a.Row1 >> 6) + 1);
            if (blocks > MaxAreaBlocks) {
                FBigAreas.push_back(it->second);
            } else {
                for (Integer s = a.Sheet1; s <= a.Sheet2; s++)
                    for (Integer c = a.Col1; c <= a.Col2; c++)
                        for (Integer b = a.Row1 >> 6; b <= a.Row2 >> 6; b++)
                            FBlocks[BlockKey(s, b << 6, c)].push_back(it->second);
            }
        }
        FWatched[it->second].Formulas.push_back(Formula);
    }
}

// Drops one computed value and puts its cell in line, so that its own readers are forgotten next.
// Erasing before queuing also ends cycles: a second visit finds nothing.
void TEvaluator::Forget(std::uint64_t K, std::vector<std::uint64_t>& Work)
{
    auto it = FStates.find(K);
    // What was not computed has nothing computed from it either.
    if (it == FStates.end() || !it->second.Done) return;
    FStates.erase(it);
    if (FAllStored) FUnstored.insert(K);
    Work.push_back(K);
}

void TEvaluator::CellChanged(Integer Sheet, Integer Row, Integer Col)
{
    FAreasDone.clear();  // the cell may be a new formula
    std::vector<std::uint64_t> work{Key(Sheet, Row, Col)};
    if (FKeepTrack) {
        // Erased directly and not through Forget, which would stop at a cell without a computed
        // value, while its readers must be looked at in any case.
        FStates.erase(work.back());
        if (FAllStored) FUnstored.insert(work.back());  // it may be a new formula
    }
    ForgetReaders(work);
}

void TEvaluator::VolatileChanged()
{
    // Starts with no cell at all: ForgetReaders adds the volatile formulas itself.
    std::vector<std::uint64_t> work;
    ForgetReaders(work);
}

void TEvaluator::ForgetReaders(std::vector<std::uint64_t>& Work)
{
    // The answers about sources rest on what had changed so far, so any change makes them void.
    ForgetUpstream();
    // Without registered reads nobody knows what the change reaches, so all values go and the next
    // Recalc is a full one.
    if (!FKeepTrack) {
        FRangeNumbers.clear();
        FLookups.clear();
        FStates.clear();
        FAllStored = false;
        return;
    }
    // Volatile formulas are forgotten on every change, wherever it was; each enters the set again
    // when it is computed.
    for (const std::uint64_t v : FVolatile) Forget(v, Work);
    FVolatile.clear();
    // Follows a change through all its readers. With B1 reading A1 and C1 summing B1:B9, a change
    // of A1 forgets B1 through FCellReaders, and B1 in turn forgets C1 through the watched area.
    while (!Work.empty()) {
        const std::uint64_t k = Work.back();
        Work.pop_back();
        const Integer s = static_cast<Integer>(k >> 32), r = static_cast<Integer>((k >> 16) & 0xFFFF),
                      c = static_cast<Integer>(k & 0xFFFF);
        if (!FRangeNumbers.empty() || !FLookups.empty()) DropShared(s, r, c);
        if (auto it = FCellReaders.find(k); it != FCellReaders.end())
            for (const std::uint64_t f : it->second) Forget(f, Work);
        auto watched = [&](Integer Index) {
            // A block is coarser than an area: A40 shares a block with A1:A10 without being in it,
            // so the exact bounds are tested here.
            if (!Holds(FWatched[Index].Area, s, r, c)) return;
            for (const std::uint64_t f : FWatched[Index].Formulas) Forget(f, Work);
        };
        if (auto it = FBlocks.find(BlockKey(s, r, c)); it != FBlocks.end())
            for (const Integer i : it->second) watched(i);
        // Areas too large for blocks are tested one by one for each cell taken from the list.
        for (const Integer i : FBigAreas) watched(i);
    }
}

}  // namespace xlseval
