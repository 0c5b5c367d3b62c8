/*
 * Turns formula text into the token bytes stored in a worksheet, by recursive descent. Parse
 * starts Expression, which goes down one method per precedence level to Factor; operands append
 * their tokens at once and operators after their operands, so the output is in reverse Polish
 * order. The methods share FParsePos, the 1-based reading position, FWhiteSpaceStack, with an
 * entry for each skip whose token is still to be written, and FLastRefOp, the start of the last
 * operand or operator, whose class is changed once its use is known. Parse must run before
 * TotalSize and the copy methods are of use.
 */
#include "UXlsEncodeFormula.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "CodePage.h"
#include "UXlsFormulaParser.h"
#include "Uxlsrowcolentries.h"
#include "Uxlsstrings.h"

namespace {

// NextChar raises the error when the position reaches 1025, so the longest text that can be read
// to its end, "=" included, has 1023 characters.
constexpr Integer MaxFormulaLength = 1024;  // a position past this is too long

bool IsDigit(int C)
{
    return C >= '0' && C <= '9';
}

bool IsColumnLetter(int C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

bool IsLetter(int C)
{
    return IsColumnLetter(C) || C == '\\' || C == '_';
}

// A character that may stand in an unquoted sheet name followed by "!".
bool IsWideNameChar(int C)
{
    return C >= 128;
}

int UpperAscii(int C)
{
    return C >= 'a' && C <= 'z' ? C - 32 : C;
}

WideString UpperAscii(WideString S)
{
    for (char16_t& c : S) c = static_cast<char16_t>(UpperAscii(c));
    return S;
}

std::string Narrow(const WideString& S)
{
    return Utf16ToUtf8(S);
}

void PutWord(std::vector<Byte>& Bytes, Integer Value)
{
    Bytes.push_back(static_cast<Byte>(Value));
    Bytes.push_back(static_cast<Byte>(Value >> 8));
}

}  // namespace

TParseString::TParseString(const WideString& Formula, TCellList* CellList, TFmReturnType ReturnType)
    : TParseString(Formula, CellList, false, WideString(), ReturnType)
{
}

TParseString::TParseString(const WideString& Formula, TCellList* CellList, bool Force3d,
                           const WideString& ExternSheetName, TFmReturnType ReturnType)
    : FFormulaText(Formula), FCellList(CellList), FExternSheetName(ExternSheetName), FForce3d(Force3d),
      FInitialReturnType(ReturnType)
{
    // GetError gives up once its text is longer than the longest of these.
    for (std::u16string_view e : {fmErrNull, fmErrDiv0, fmErrValue, fmErrRef, fmErrName, fmErrNum, fmErrNA})
        FMaxErrorLen = std::max<Integer>(FMaxErrorLen, static_cast<Integer>(e.size()));
}

TParseString::~TParseString() = default;

std::string TParseString::FormulaUtf8() const
{
    return Narrow(FFormulaText);
}

void TParseString::UnexpectedChar(int Char, Integer Pos) const
{
    WideString c(1, static_cast<char16_t>(Char));
    // A character beyond the basic plane shows whole.
    if (Char >= 0xD800 && Char <= 0xDBFF && Pos < static_cast<Integer>(FFormulaText.size()))
        c += FFormulaText[Pos];
    throw EExcelException(ErrUnexpectedChar, {Narrow(c), Pos, FormulaUtf8()});
}

// ---- Characters ------------------------------------------------------------------

int TParseString::PeekChar() const
{
    // Positions count from 1, so the character at FParsePos has index FParsePos - 1. At the end of
    // the text the result is -1, which passes none of the character tests above.
    return FParsePos <= static_cast<Integer>(FFormulaText.size()) ? FFormulaText[FParsePos - 1] : -1;
}

Integer TParseString::PeekCharWsPos() const
{
    // Looks past spaces without moving, so a caller can decide by the next real character and
    // leave the skipping, with its stack entry, to the method that writes the token.
    Integer p = FParsePos;
    while (p <= static_cast<Integer>(FFormulaText.size()) && FFormulaText[p - 1] == u' ') p++;
    return p;
}

int TParseString::PeekCharWs() const
{
    const Integer p = PeekCharWsPos();
    return p <= static_cast<Integer>(FFormulaText.size()) ? FFormulaText[p - 1] : -1;
}

int TParseString::Peek2Char() const
{
    return FParsePos + 1 <= static_cast<Integer>(FFormulaText.size()) ? FFormulaText[FParsePos] : -1;
}

void TParseString::NextChar()
{
    if (FParsePos <= static_cast<Integer>(FFormulaText.size())) FParsePos++;
    if (FParsePos > MaxFormulaLength) throw EExcelException(ErrFormulaTooLong, {FormulaUtf8()});
}

// Always pushes one entry, so that every token pops exactly what its own
// skip pushed.
void TParseString::SkipWhiteSpace()
{
    Integer count = 0;
    while (PeekChar() == u' ') {
        NextChar();
        // The count has to fit in one byte of the token; a longer run of spaces is shortened to
        // 255.
        if (count < 255) count++;
    }
    const int next = PeekChar();
    // The kind tells what the spaces stand before: 2 for an opening parenthesis, 4 for a closing
    // one, 0 for anything else.
    const Byte kind = next == u'(' ? 2 : next == u')' ? 4 : 0;
    FWhiteSpaceStack.Push(TWhiteSpace{static_cast<Byte>(count), kind});
}

void TParseString::PopWhiteSpace()
{
    const TWhiteSpace ws = FWhiteSpaceStack.Pop();
    // PopWs is false because the entry is already taken; popping again would take the one of an
    // enclosing token.
    if (ws.Count > 0) AddParsed({ptg::Attr, ptg::AttrSpace, ws.Kind, ws.Count}, false);
}

void TParseString::DiscardNormalWhiteSpace()
{
    const TWhiteSpace ws = FWhiteSpaceStack.Pop();
    // GetFormulaArgs uses this after an argument: plain spaces there are dropped, while those
    // before a parenthesis are kept.
    if (ws.Count > 0 && ws.Kind != 0) AddParsed({ptg::Attr, ptg::AttrSpace, ws.Kind, ws.Count}, false);
}

void TParseString::AddParsed(std::initializer_list<Byte> Bytes, bool PopWs)
{
    AddParsed(std::vector<Byte>(Bytes), PopWs);
}

void TParseString::AddParsed(const std::vector<Byte>& Bytes, bool PopWs)
{
    if (PopWs) PopWhiteSpace();
    if (Bytes.empty()) return;
    // Parentheses and space tokens are passed over, so after "(A1)" FLastRefOp still points at the
    // token of A1 and its class can be changed.
    if (Bytes[0] != ptg::Paren && Bytes[0] != ptg::Attr) FLastRefOp = static_cast<Integer>(FParsedTokens.size());
    FParsedTokens.insert(FParsedTokens.end(), Bytes.begin(), Bytes.end());
}

void TParseString::ConvertLastRefValueType(TFmReturnType Type)
{
    if (FLastRefOp < 0) throw EExcelException(ErrInternal);
    Byte& id = FParsedTokens[FLastRefOp];
    const Byte cls = TokenClass(id);
    // Tokens without class bits, such as operators, stay as they are.
    if (cls == 0) return;
    // Bits 5 and 6 hold the class: a token 0x24 becomes 0x44 as a value and 0x64 as an array. One
    // that is already an array is not turned back into a value.
    if (Type == fmValue && cls != 0x60) id = static_cast<Byte>((id & 0x9F) | 0x40);
    if (Type == fmArray) id = static_cast<Byte>((id & 0x9F) | 0x60);
}

void TParseString::ConvertLastRefValueTypeOnce(TFmReturnType Type, bool& Done)
{
    // The left operand is converted at the first operator only, before the right one is parsed and
    // FLastRefOp moves on to it. From the second operator on, the left side is the result of the
    // one before.
    if (Done) return;
    ConvertLastRefValueType(Type);
    Done = true;
}

// ---- Parse ------------------------------------------------------------------------

void TParseString::Parse()
{
    FParsePos = 1;
    FLastRefOp = -1;
    FContextStack.clear();
    FParsedTokens.clear();
    FParsedArrayData.clear();
    if (FFormulaText.empty() || FFormulaText.substr(0, 1) != fmStartFormula)
        throw EExcelException(ErrFormulaStart, {FormulaUtf8()});
    NextChar();
    Expression();
    // The last operand or operator written yields the result of the whole formula, so it gets the
    // type the caller asked for.
    ConvertLastRefValueType(FInitialReturnType);
    // Whatever Expression could not use is refused here, such as the second closing parenthesis in
    // "=(1))".
    if (PeekChar() >= 0) UnexpectedChar(PeekChar(), FParsePos);
    // Each SkipWhiteSpace must have been matched by one pop; an entry left over means that a token
    // was not written.
    if (FWhiteSpaceStack.Count() > 0) throw EExcelException(ErrInternal);

    // The tokens are turned back into text as a test. Only a failure counts; the text is not
    // compared with the formula. The buffer begins with the 2-byte length, so decoding starts at
    // 2.
    std::vector<Byte> check(TotalSize());
    CopyToPtr(check.data(), 0);
    try {
        RPNToString(check, 2, FCellList);
    } catch (const Exception&) {
        throw EExcelException(ErrFormulaInvalid, {FormulaUtf8()});
    }
}

Integer TParseString::TotalSize() const
{
    return 2 + static_cast<Integer>(FParsedTokens.size() + FParsedArrayData.size());
}

void TParseString::CopyToPtr(Byte* Dest, Integer Pos) const
{
    const Integer len = TotalSize() - 2;
    // The length leaves out its own two bytes and is stored low byte first: 300 bytes of tokens
    // give 0x2C, 0x01.
    Dest[Pos] = static_cast<Byte>(len);
    Dest[Pos + 1] = static_cast<Byte>(len >> 8);
    CopyToPtrNoLen(Dest, Pos + 2);
}

void TParseString::CopyToPtrNoLen(Byte* Dest, Integer Pos) const
{
    if (!FParsedTokens.empty()) std::memcpy(Dest + Pos, FParsedTokens.data(), FParsedTokens.size());
    if (!FParsedArrayData.empty())
        std::memcpy(Dest + Pos + FParsedTokens.size(), FParsedArrayData.data(), FParsedArrayData.size());
}

// ---- Grammar -----------------------------------------------------------------------

void TParseString::Expression()
{
    ComTerm();
}

bool TParseString::FindComTerm(Byte& Token)
{
    const int c = PeekCharWs();
    if (c != u'=' && c != u'<' && c != u'>') return false;
    // The entry is pushed only once an operator is certain. ComTerm takes it when it writes the
    // token, after the right operand.
    SkipWhiteSpace();
    NextChar();
    const int next = PeekChar();
    if (next == u'=' || next == u'>') {
        const WideString two{static_cast<char16_t>(c), static_cast<char16_t>(next)};
        Byte t = 0;
        if (two == fmGE) t = ptg::GE;
        if (two == fmLE) t = ptg::LE;
        if (two == fmNE) t = ptg::NE;
        if (t) {
            NextChar();
            Token = t;
            return true;
        }
    }
    // A second character that forms no pair is left unread. The two must also touch: "> =" is read
    // as ">" alone.
    Token = c == u'=' ? ptg::EQ : c == u'<' ? ptg::LT : ptg::GT;
    return true;
}

void TParseString::ComTerm()
{
    AndTerm();
    bool done = false;
    Byte token = 0;
    while (FindComTerm(token)) {
        ConvertLastRefValueTypeOnce(fmValue, done);
        AndTerm();
        ConvertLastRefValueType(fmValue);
        AddParsed({token});
    }
}

void TParseString::AndTerm()
{
    AddTerm();
    bool done = false;
    while (PeekCharWs() == u'&') {
        SkipWhiteSpace();
        NextChar();
        ConvertLastRefValueTypeOnce(fmValue, done);
        AddTerm();
        ConvertLastRefValueType(fmValue);
        AddParsed({ptg::Concat});
    }
}

void TParseString::AddTerm()
{
    // Operands are read one level tighter, which gives the precedence: "1+2*3" writes 1, 2, 3,
    // Mul, Add. The loop groups equal operators from the left, so "5-2-1" writes 5, 2, Sub, 1,
    // Sub.
    MulTerm();
    bool done = false;
    for (int c = PeekCharWs(); c == u'+' || c == u'-'; c = PeekCharWs()) {
        SkipWhiteSpace();
        NextChar();
        ConvertLastRefValueTypeOnce(fmValue, done);
        MulTerm();
        ConvertLastRefValueType(fmValue);
        AddParsed({c == u'+' ? ptg::Add : ptg::Sub});
    }
}

void TParseString::MulTerm()
{
    ExpTerm();
    bool done = false;
    for (int c = PeekCharWs(); c == u'*' || c == u'/'; c = PeekCharWs()) {
        SkipWhiteSpace();
        NextChar();
        ConvertLastRefValueTypeOnce(fmValue, done);
        ExpTerm();
        ConvertLastRefValueType(fmValue);
        AddParsed({c == u'*' ? ptg::Mul : ptg::Div});
    }
}

void TParseString::ExpTerm()
{
    // Powers group from the left too: "2^3^2" is (2^3)^2 = 64. Signs are read further down, in
    // NegTerm, so they bind tighter and "-2^2" is (-2)^2 = 4.
    PerTerm();
    bool done = false;
    while (PeekCharWs() == u'^') {
        SkipWhiteSpace();
        NextChar();
        ConvertLastRefValueTypeOnce(fmValue, done);
        PerTerm();
        ConvertLastRefValueType(fmValue);
        AddParsed({ptg::Power});
    }
}

void TParseString::PerTerm()
{
    NegTerm();
    bool done = false;
    // The sign stands after its operand, so there is no right side to parse, and "5%%" applies it
    // twice.
    while (PeekCharWs() == u'%') {
        SkipWhiteSpace();
        NextChar();
        ConvertLastRefValueTypeOnce(fmValue, done);
        AddParsed({ptg::Percent});
    }
}

// The signs apply from the innermost out: "-+A1" is -(+A1), so the sign
// written last is emitted first and the text reads back the same.
void TParseString::NegTerm()
{
    std::vector<Byte> signs;
    for (int c = PeekCharWs(); c == u'-' || c == u'+'; c = PeekCharWs()) {
        SkipWhiteSpace();
        NextChar();
        signs.push_back(c == u'-' ? ptg::Uminus : ptg::Uplus);
    }
    RefTerm();
    if (signs.empty()) return;
    // Done before the signs are written, while FLastRefOp still points at the operand.
    ConvertLastRefValueType(fmValue);
    for (auto it = signs.rbegin(); it != signs.rend(); ++it) AddParsed({*it});
}

void TParseString::RefTerm()
{
    Factor();
    // A comma joins references only outside an argument list. In "SUM(A1,B1)" it separates
    // arguments; in "SUM((A1,B1))" the inner parenthesis has pushed '0', so it is a union.
    for (int c = PeekCharWs(); c == u':' || (c == u',' && (FContextStack.empty() || FContextStack.back() != '1'));
         c = PeekCharWs()) {
        // GetReference reads "A1:B2" whole, as one area token. A colon gets here after other
        // operands, as in "(A1):B2", or when a space stands before it.
        SkipWhiteSpace();
        const Integer at = FParsePos;
        // A range joins references only: "1.5:2" or "A1:"x"" is no range.
        if (c == u':' && !LastOperandIsReference()) UnexpectedChar(u':', at);
        NextChar();
        Factor();
        if (c == u':' && !LastOperandIsReference()) UnexpectedChar(u':', at);
        AddParsed({c == u':' ? ptg::Range : ptg::Union});
    }
}

void TParseString::Factor()
{
    const int c = PeekCharWs();
    if (c < 0) throw EExcelException(ErrUnexpectedEof, {FormulaUtf8()});
    if (IsDigit(c)) {
        if (!GetReference()) GetNumber();  // "12:12" is a row
        return;
    }
    if (c == u'(') {
        SkipWhiteSpace();
        NextChar();
        FContextStack.push_back('0');
        Expression();
        FContextStack.pop_back();
        if (PeekCharWs() != u')') throw EExcelException(ErrMissingParen, {FormulaUtf8()});
        SkipWhiteSpace();
        NextChar();
        // The stack holds the entry of ")" above the one of "(". This takes the first, and
        // AddParsed takes the second along with the Paren token.
        PopWhiteSpace();
        AddParsed({ptg::Paren});
        return;
    }
    if (c == u'"') return GetString();
    if (c == u'{') return GetArray();
    if (c == u'#') return GetError();
    // Tried before names, because "A1" begins with a letter as well. When the text is no
    // reference, the position is restored for the branches below.
    if (GetReference()) return;
    if (IsLetter(c) || IsWideNameChar(c)) return GetAlpha();
    // Any other character, such as "," or ")", is left unread and writes nothing. GetFormulaArgs
    // recognises an empty argument by this.
    if (c == u'\'') return GetQuotedRef3d();
}

// ---- Operands ----------------------------------------------------------------------

void TParseString::GetNumber()
{
    SkipWhiteSpace();
    std::string text;
    while (IsDigit(PeekChar()) || PeekChar() == u'.') {
        text += static_cast<char>(PeekChar());
        NextChar();
    }
    if (PeekChar() == u'e' || PeekChar() == u'E') {
        text += static_cast<char>(PeekChar());
        NextChar();
        if (PeekChar() == u'+' || PeekChar() == u'-') {
            text += static_cast<char>(PeekChar());
            NextChar();
        }
        while (IsDigit(PeekChar())) {
            text += static_cast<char>(PeekChar());
            NextChar();
        }
    }
    const double value = static_cast<double>(FmStrToFloat(text));
    // Whole numbers up to 65535 take the short token with two bytes: "2E3" gives Int 2000, while
    // "1.5" and "65536" are written as 8-byte doubles. A minus sign is not part of the text here,
    // as NegTerm has already read it.
    if (value == std::round(value) && value >= 0 && value <= 65535) {
        const Integer i = static_cast<Integer>(value);
        AddParsed({ptg::Int, static_cast<Byte>(i), static_cast<Byte>(i >> 8)});
        return;
    }
    std::vector<Byte> bytes{ptg::Num};
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // Shifting writes the low byte first whatever the byte order of the machine.
    for (int i = 0; i < 8; i++) bytes.push_back(static_cast<Byte>(bits >> (8 * i)));
    AddParsed(bytes);
}

void TParseString::GetString()
{
    SkipWhiteSpace();
    if (PeekChar() != u'"') throw EExcelException(ErrNotAString);
    NextChar();
    WideString text;
    for (;;) {
        const int c = PeekChar();
        if (c < 0) throw EExcelException(ErrUnterminatedString, {FormulaUtf8()});
        NextChar();
        if (c == u'"') {
            // Two quotes in a row stand for one inside the string, so """" is a string holding a
            // single quote character.
            if (PeekChar() != u'"') break;
            NextChar();
        }
        text += static_cast<char16_t>(c);
    }
    std::vector<Byte> bytes{ptg::Str};
    const std::vector<Byte> str = TExcelString(1, text).ToBytes();
    bytes.insert(bytes.end(), str.begin(), str.end());
    AddParsed(bytes);
}

void TParseString::GetError()
{
    SkipWhiteSpace();
    WideString text;
    for (;;) {
        const int c = PeekChar();
        if (c < 0) throw EExcelException(ErrUnexpectedId, {Narrow(text), FormulaUtf8()});
        NextChar();
        text += static_cast<char16_t>(c);
        Byte code = 0;
        // Tried after each character, so reading stops right where the error text ends and what
        // follows is left for the caller. Small letters are accepted too.
        if (ErrTextToCode(UpperAscii(text), code)) return AddParsed({ptg::Err, code});
        if (static_cast<Integer>(text.size()) > FMaxErrorLen)
            throw EExcelException(ErrUnexpectedId, {Narrow(text), FormulaUtf8()});
    }
}

void TParseString::GetArray()
{
    throw EExcelException(ErrArrayFormulasUnsupported);
}

// One corner: "$"? column letters (one or two) "$"? row digits. Row and Col
// stay 0 when absent; true when both are inside the sheet.
bool TParseString::GetOneReference(bool& RowAbs, bool& ColAbs, Integer& Row, Integer& Col)
{
    RowAbs = ColAbs = false;
    Row = Col = 0;
    if (PeekChar() == u'$') {
        ColAbs = true;
        NextChar();
    }
    if (IsColumnLetter(PeekChar())) {
        Col = UpperAscii(PeekChar()) - 'A' + 1;
        NextChar();
        if (IsColumnLetter(PeekChar())) {
            // Letters count in base 26 from A = 1: "IV" gives 9 * 26 + 22 = 256, the last column.
            // A third letter is not read, so the row stays 0 and the reference is refused.
            Col = Col * 26 + UpperAscii(PeekChar()) - 'A' + 1;
            NextChar();
        }
    }
    if (PeekChar() == u'$') {
        RowAbs = true;
        NextChar();
    }
    // Stops as soon as the row is past the sheet, so a long run of digits can't overflow the
    // number; the result is then false.
    while (IsDigit(PeekChar()) && Row < 65537) {
        Row = Row * 10 + (PeekChar() - '0');
        NextChar();
    }
    return Row >= 1 && Row <= 65536 && Col >= 1 && Col <= 256;
}

bool TParseString::GetReference()
{
    const Integer start = FParsePos;
    SkipWhiteSpace();
    bool rowAbs1 = false, colAbs1 = false, rowAbs2 = false, colAbs2 = false;
    Integer row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    // This lies after the spaces and start before them. The second attempt begins at the corner,
    // while giving up goes back to where the caller stood.
    const Integer cornerStart = FParsePos;
    if (GetOneReference(rowAbs1, colAbs1, row1, col1)) {
        if (PeekChar() == u':') {
            NextChar();
            if (!GetOneReference(rowAbs2, colAbs2, row2, col2)) UnexpectedChar(u':', FParsePos);
            AddRefTokens(true, 0, FForce3d, row1, col1, rowAbs1, colAbs1, row2, col2, rowAbs2, colAbs2);
        } else {
            AddRefTokens(false, 0, FForce3d, row1, col1, rowAbs1, colAbs1, 0, 0, false, false);
        }
        return true;
    }
    FParsePos = cornerStart;
    TLineRange lines;
    if (GetLineRange(lines)) {
        AddRefTokens(true, 0, FForce3d, lines.Row1, lines.Col1, lines.RowAbs1, lines.ColAbs1, lines.Row2, lines.Col2,
                     lines.RowAbs2, lines.ColAbs2);
        return true;
    }
    // No token will be written for this skip, so its entry has to go as well; the next operand
    // method skips the same spaces again.
    FWhiteSpaceStack.Pop();
    FParsePos = start;
    return false;
}

// Whole columns ("A:D", "$A:$D") or whole rows ("3:5", "$3:$5"), both
// corners of one kind and no "!" after them (a sheet range); the position is
// kept when the text is neither.
bool TParseString::GetLineRange(TLineRange& R)
{
    const Integer start = FParsePos;
    // One corner: 1 for a column, 2 for a row, 0 for neither.
    auto corner = [&](bool& RowAbs, bool& ColAbs, Integer& Row, Integer& Col) {
        const Integer from = FParsePos;
        GetOneReference(RowAbs, ColAbs, Row, Col);
        if (FParsePos == from) return 0;
        // This looks at the last character read, as positions count from 1. It tells "A" from
        // "A0", which both leave Row at 0.
        const bool endsInDigit = IsDigit(FFormulaText[FParsePos - 2]);
        if (Col >= 1 && Col <= 256 && Row == 0 && !RowAbs && !endsInDigit) return 1;
        if (Col == 0 && Row >= 1 && Row <= 65536 && !RowAbs && endsInDigit) {
            // "$3": the mark read as a column's belongs to the row.
            RowAbs = ColAbs;
            ColAbs = false;
            return 2;
        }
        return 0;
    };
    const int kind = corner(R.RowAbs1, R.ColAbs1, R.Row1, R.Col1);
    if (kind != 0 && PeekChar() == u':') {
        NextChar();
        const int kind2 = corner(R.RowAbs2, R.ColAbs2, R.Row2, R.Col2);
        const int next = PeekChar();
        // The next character must end the range. In "A:B!C3" the letters are sheet names, so the
        // position is restored and GetAlpha reads "A:B" as a name.
        if (kind2 == kind && next != u'!' && next != u'(' && !IsLetter(next) && !IsDigit(next) && next != u'.' &&
            next != u':') {
            if (kind == 1) {
                // The missing axis is filled with the whole sheet: "A:D" becomes rows 1 to 65536
                // of columns 1 to 4, and "3:5" gets columns 1 to 256.
                R.Row1 = 1;
                R.Row2 = 65536;
            } else {
                R.Col1 = 1;
                R.Col2 = 256;
            }
            return true;
        }
    }
    FParsePos = start;
    return false;
}

bool TParseString::LastOperandIsReference() const
{
    // Nothing has been written yet, so there is no token to look at.
    if (FLastRefOp < 0) return false;
    const Byte id = FParsedTokens[FLastRefOp];
    switch (BaseTokenId(id)) {
    case ptg::Ref:
    case ptg::Area:
    case ptg::Ref3d:
    case ptg::Area3d:
    case ptg::RefErr:
    case ptg::AreaErr:
    case ptg::RefErr3d:
    case ptg::AreaErr3d:
    case ptg::Name:
    case ptg::NameX:
    case ptg::Range:
    case ptg::Union:
    case ptg::Isect: return true;
    case ptg::Func:
    case ptg::FuncVar: {
        // Functions that give references.
        const Integer at = FLastRefOp + (BaseTokenId(id) == ptg::Func ? 1 : 2);
        const Integer f = FParsedTokens[at] | ((FParsedTokens[at + 1] & 0x7F) << 8);
        return f == 1 || f == 29 || f == 78 || f == 100 || f == 148;
    }
    default: return false;
    }
}

Integer TParseString::ColField(Integer Col, bool RowAbs, bool ColAbs) const
{
    // A name's relative part would be an offset from the cell that uses the
    // name, not the cell its text names: a named range's cells are absolute.
    if (FForce3d) return Col - 1;
    // The two top bits mark relative parts, 0x8000 the row and 0x4000 the column: "$B3" gives 1 |
    // 0x8000 = 0x8001, and "B3" gives 0xC001.
    return (Col - 1) | (RowAbs ? 0 : 0x8000) | (ColAbs ? 0 : 0x4000);
}

void TParseString::AddRefTokens(bool Area, Word Ixti, bool Is3d, Integer Row1, Integer Col1, bool RowAbs1,
                                bool ColAbs1, Integer Row2, Integer Col2, bool RowAbs2, bool ColAbs2)
{
    std::vector<Byte> bytes;
    if (Is3d) {
        bytes.push_back(Area ? ptg::Area3d : ptg::Ref3d);
        // With FForce3d a reference written without a sheet gets the one named by
        // FExternSheetName, and Ixti is ignored.
        PutWord(bytes, FForce3d ? GetExternSheet(FExternSheetName) : Ixti);
    } else {
        bytes.push_back(Area ? ptg::Area : ptg::Ref);
    }
    // Both rows come before both columns, and they count from 0. Without FForce3d, "B3:D5" writes
    // 2, 4, 0xC001, 0xC003.
    PutWord(bytes, Row1 - 1);
    if (Area) PutWord(bytes, Row2 - 1);
    PutWord(bytes, ColField(Col1, RowAbs1, ColAbs1));
    if (Area) PutWord(bytes, ColField(Col2, RowAbs2, ColAbs2));
    AddParsed(bytes);
}

void TParseString::GetAlpha()
{
    // The entry pushed here is taken by the token that ends the chosen branch. For a function that
    // is the function token, written after its arguments.
    SkipWhiteSpace();
    WideString name;
    Integer firstWide = -1;
    // A colon is accepted for sheet ranges such as "Jan:Mar!A1"; GetExternSheet splits the name
    // there.
    for (int c = PeekChar(); IsLetter(c) || IsDigit(c) || c == u'.' || c == u':' || IsWideNameChar(c);
         c = PeekChar()) {
        if (IsWideNameChar(c) && firstWide < 0) firstWide = FParsePos;
        name += static_cast<char16_t>(c);
        NextChar();
    }
    name = UpperAscii(name);
    const int next = PeekChar();
    // Characters beyond ASCII stand only in a sheet name.
    if (firstWide >= 0 && next != u'!') UnexpectedChar(FFormulaText[firstWide - 1], firstWide);
    // Tested before the constants, so "TRUE()" is looked up as a function and only the bare word
    // becomes a Bool token.
    if (next == u'(') return GetFormula(name);
    if (next == u'!') return GetRef3d(name);
    if (name == fmTrue) return AddParsed({ptg::Bool, 1});
    if (name == fmFalse) return AddParsed({ptg::Bool, 0});
    throw EExcelException(ErrUnexpectedId, {Narrow(name), FormulaUtf8()});
}

void TParseString::GetQuotedRef3d()
{
    SkipWhiteSpace();
    if (PeekChar() != u'\'') UnexpectedChar(PeekChar() < 0 ? u' ' : PeekChar(), FParsePos);
    NextChar();
    WideString name;
    for (;;) {
        const int c = PeekChar();
        if (c < 0) throw EExcelException(ErrUnterminatedString, {FormulaUtf8()});
        NextChar();
        if (c == u'\'') {
            // Two apostrophes in a row stand for one in the name: "'Q1''s'!A1" refers to the sheet
            // Q1's.
            if (PeekChar() != u'\'') break;
            NextChar();
        }
        name += static_cast<char16_t>(c);
    }
    GetRef3d(name);
}

void TParseString::GetRef3d(const WideString& Name)
{
    const int c = PeekChar();
    if (c != u'!') UnexpectedChar(c < 0 ? u' ' : c, FParsePos);
    NextChar();
    GetGeneric3dRef(Name);
}

void TParseString::GetGeneric3dRef(const WideString& Name)
{
    // The sheets are passed to AddExternSheet before the reference is read, so this happens even
    // when the text after "!" is then refused.
    const Word ixti = GetExternSheet(Name);
    bool rowAbs1 = false, colAbs1 = false, rowAbs2 = false, colAbs2 = false;
    Integer row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    TLineRange lines;
    // Tried first, because GetOneReference would refuse "A:D". On failure the position is
    // restored, and a single cell or the first corner of an area can be read.
    const bool whole = GetLineRange(lines);
    if (whole) {
        row1 = lines.Row1, col1 = lines.Col1, row2 = lines.Row2, col2 = lines.Col2;
        rowAbs1 = lines.RowAbs1, colAbs1 = lines.ColAbs1, rowAbs2 = lines.RowAbs2, colAbs2 = lines.ColAbs2;
    } else if (!GetOneReference(rowAbs1, colAbs1, row1, col1))
        throw EExcelException(ErrUnexpectedId, {std::to_string(row1) + ", " + std::to_string(col1), FormulaUtf8()});
    const bool area = whole || PeekChar() == u':';
    if (area && !whole) {
        NextChar();
        if (!GetOneReference(rowAbs2, colAbs2, row2, col2)) UnexpectedChar(u':', FParsePos);
    }
    // AddRefTokens would not do here: with FForce3d it writes the sheet of FExternSheetName in
    // place of the one named in the text.
    std::vector<Byte> bytes{static_cast<Byte>(area ? ptg::Area3d : ptg::Ref3d)};
    PutWord(bytes, ixti);
    PutWord(bytes, row1 - 1);
    if (area) PutWord(bytes, row2 - 1);
    PutWord(bytes, ColField(col1, rowAbs1, colAbs1));
    if (area) PutWord(bytes, ColField(col2, rowAbs2, colAbs2));
    AddParsed(bytes);
}

Word TParseString::GetExternSheet(const WideString& Name)
{
    const size_t colon = Name.find(u':');
    // Without a colon both names are the same and the range covers one sheet.
    const WideString first = colon == WideString::npos ? Name : Name.substr(0, colon);
    const WideString last = colon == WideString::npos ? Name : Name.substr(colon + 1);
    // A missing cell list refuses any sheet name, so FCellList is known to be set in the lines
    // after the test.
    const Integer f = FCellList ? FCellList->FindSheet(first) : -1;
    if (f < 0) throw EExcelException(ErrInvalidSheet, {Narrow(first)});
    const Integer l = FCellList->FindSheet(last);
    if (l < 0) throw EExcelException(ErrInvalidSheet, {Narrow(last)});
    return static_cast<Word>(FCellList->AddExternSheet(f, l));
}

void TParseString::GetFormula(const WideString& Name)
{
    const Integer id = FindFunction(Name);
    if (id < 0) throw EExcelException(ErrFunctionNotFound, {Narrow(Name), FormulaUtf8()});
    // From here to the matching pop a comma separates arguments, unless a parenthesis inside them
    // has pushed its own mark on top.
    FContextStack.push_back('1');
    Integer count = 0;
    GetFormulaArgs(id, count);
    FContextStack.pop_back();
    const TCellFunctionData& f = FuncNameArray()[id];
    const Byte cls = ClassBits(f.ReturnType);
    // The class bits of the token come from the function's return type. With a fixed number of
    // arguments no count is written; otherwise the count stands before the function number.
    if (f.MinArgCount == f.MaxArgCount)
        AddParsed({static_cast<Byte>((ptg::Func & 0x1F) | cls), static_cast<Byte>(id), static_cast<Byte>(id >> 8)});
    else
        AddParsed({static_cast<Byte>((ptg::FuncVar & 0x1F) | cls), static_cast<Byte>(count), static_cast<Byte>(id),
                   static_cast<Byte>(id >> 8)});
}

void TParseString::GetFormulaArgs(Integer FuncId, Integer& ArgCount)
{
    const TCellFunctionData& f = FuncNameArray()[FuncId];
    ArgCount = 0;
    // GetAlpha calls GetFormula only when this character is next, so it is passed without a test.
    NextChar();  // "("
    for (;;) {
        const Integer before = FParsePos;
        Expression();
        // When nothing was read the argument is empty: "F(,1)" writes MissArg for the first one,
        // so that the function still gets two operands.
        if (FParsePos == before) {
            SkipWhiteSpace();
            if (ArgCount == 0 && PeekChar() != u',') {
                PopWhiteSpace();
                // There is no argument at all, as in "PI()"; the increment below turns -1 into 0.
                ArgCount = -1;
            } else {
                AddParsed({ptg::MissArg});
            }
        } else {
            // ArgCount is still the index of this argument, from 0. The class must be set now,
            // before the next argument writes its tokens and moves FLastRefOp.
            ConvertLastRefValueType(f.ParamClass(ArgCount));
            SkipWhiteSpace();
            DiscardNormalWhiteSpace();
        }
        const int c = PeekCharWs();
        if (c < 0) throw EExcelException(ErrUnexpectedEof, {FormulaUtf8()});
        ArgCount++;
        // The argument is counted before this test, so "F(1,)" has two, the second a MissArg.
        if (c == u')') break;
        if (c != u',') UnexpectedChar(c, PeekCharWsPos());
        while (PeekChar() == u' ') NextChar();
        NextChar();
        if (PeekChar() < 0) throw EExcelException(ErrUnexpectedEof, {FormulaUtf8()});
    }
    while (PeekChar() == u' ') NextChar();
    if (PeekChar() != u')') throw EExcelException(ErrMissingParen, {FormulaUtf8()});
    NextChar();
    // Empty arguments written as MissArg are included in the number tested here.
    if (ArgCount < f.MinArgCount || ArgCount > f.MaxArgCount)
        throw EExcelException(ErrInvalidNumberOfParams, {Narrow(f.Name), f.MinArgCount, ArgCount});
}
