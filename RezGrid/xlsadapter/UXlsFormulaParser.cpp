/*
 * Turns the token bytes of a BIFF8 formula back into the text a user would type. RPNToString
 * creates a writer that walks the tokens in order: operands push their text on a stack, while
 * operators and functions pop what they need and push the joined text, so a well-formed formula
 * ends with one text. Blanks recorded by attribute tokens wait on the stack object until a later
 * token places them. Array constants and memory areas keep their data behind the tokens, and a
 * second position moves through it in step with the walk. Names, sheets and array or table
 * formulas are looked up in the cell list.
 */
#include "UXlsFormulaParser.h"

#include <bit>

#include "CodePage.h"
#include "UWbMessages.h"
#include "UWbStack.h"
#include "Uxlsrowcolentries.h"

namespace {

// Each byte becomes one character, which is right only for ASCII input.
WideString Widen(std::string_view Ascii)
{
    return WideString(Ascii.begin(), Ascii.end());
}

// The low byte is the column counted from zero, and a set 0x4000 bit means relative. 0x4002 gives
// C; 0x0002 gives the absolute mark and C.
WideString ColumnText(Word ColField)
{
    WideString s;
    if (!(ColField & 0x4000)) s += fmAbsoluteRef;
    s += Widen(EncodeColumn((ColField & 0xFF) + 1));
    return s;
}

// The row's relative flag is bit 0x8000 of the column field, not of the row, so both words are
// needed. Row 9 is written as 10.
WideString RowText(Word Row, Word ColField)
{
    WideString s;
    if (!(ColField & 0x8000)) s += fmAbsoluteRef;
    s += Widen(std::to_string(Row + 1));
    return s;
}

WideString NumberText(double Value)
{
    return Widen(FmFloatToStr(Value));
}

// A quote inside the text is doubled, so that it does not end the string when the formula is read
// again.
WideString QuotedText(const WideString& Text)
{
    WideString s(fmStr);
    for (char16_t c : Text) {
        s += c;
        if (c == u'"') s += c;
    }
    s += fmStr;
    return s;
}

double ReadDouble(std::span<const Byte> Data, Integer Pos)
{
    const std::uint64_t bits = GetLongWord(Data, Pos) | (std::uint64_t(GetLongWord(Data, Pos + 4)) << 32);
    return std::bit_cast<double>(bits);
}

// The characters of a BIFF8 string without its count, 8-bit ones widened as
// code points.
WideString ReadChars(std::span<const Byte> Data, Integer Pos, Integer Length, bool Wide)
{
    WideString s(Length, u'\0');
    for (Integer i = 0; i < Length; i++)
        s[i] = Wide ? static_cast<char16_t>(GetWord(Data, Pos + 2 * i)) : Data[Pos + i];
    return s;
}

// The layout is first row, last row, first column, last column. Rows 0 to 65535 with columns
// 0xC001 and 0xC002 give B:C, and rows 4 to 6 with columns 0xC000 and 0xC0FF give 5:7.
WideString AreaText(std::span<const Byte> Data, Integer P)
{
    const Word r1 = GetWord(Data, P), r2 = GetWord(Data, P + 2);
    const Word c1 = GetWord(Data, P + 4), c2 = GetWord(Data, P + 6);
    // The column form hides the rows' absolute marks, so it stands only for
    // relative rows: the text must read back as the same bytes.
    if (r1 == 0 && r2 == 0xFFFF && (c1 & 0x8000) && (c2 & 0x8000))
        return ColumnText(c1) + WideString(fmRangeSep) + ColumnText(c2);
    // Whole rows the same, for relative columns.
    if ((c1 & 0xFF) == 0 && (c2 & 0xFF) == 0xFF && (c1 & 0x4000) && (c2 & 0x4000))
        return RowText(r1, c1) + WideString(fmRangeSep) + RowText(r2, c2);
    return CellRefText(r1, c1) + WideString(fmRangeSep) + CellRefText(r2, c2);
}

// Use one writer for one formula: the stack, the start text and the position in the extra data all
// carry state from token to token.
class TFormulaWriter {
public:
    TFormulaWriter(std::span<const Byte> Data, const TCellList* CellList, bool InsideAnchor)
        : FData(Data), FCellList(CellList), FInsideAnchor(InsideAnchor)
    {
    }

    WideString Run(Integer Offset);

private:
    void Token(Byte Id, Byte Base, Integer P, Integer Size);
    void Binary(std::u16string_view Op);
    void Function(Integer FuncId, Integer ArgCount, bool AddIn);
    void Attr(Integer P);
    WideString ArrayConstant(Byte Id);
    WideString Anchor(Byte Id, Integer P);
    WideString SheetPrefix(Integer P) const;
    const TCellList& CellList(Byte Id) const;
    void PushPending(const WideString& Text) { FStack.Push(FStack.PendingSpaces + Text); }

    std::span<const Byte> FData;
    const TCellList* FCellList;
    bool FInsideAnchor;
    TFormulaStack FStack;
    // Emptied by Exp and Tbl tokens, whose text brings its own start sign inside the array braces.
    WideString FStart = WideString(fmStartFormula);
    // Where the next unread extra data begins. Only array constants and memory areas move it, so
    // tokens have to be handled in their stored order.
    Integer FExtraPos = 0;
};

// Offset is the first token, and the two bytes before it hold the length of the token array. A
// cell formula starts at 22 with its length at 20; an array record starts at 14 with its length at
// 12.
WideString TFormulaWriter::Run(Integer Offset)
{
    if (Offset < 2 || Offset > static_cast<Integer>(FData.size())) throw EExcelException(ErrBadToken, {0});
    const Integer end = Offset + GetWord(FData, Offset - 2);
    // The extra data starts right where the tokens end.
    FExtraPos = end;
    for (Integer p = Offset; p < end;) {
        const Integer size = FormulaTokenSize(FData, p, end);
        const Byte id = FData[p];
        Token(id, BaseTokenId(id), p + 1, size);
        p += size;
    }
    WideString last = FStack.Pop();
    // More than one text left means the tokens do not form one formula.
    if (FStack.Count() > 0) throw EExcelException(ErrInternal);
    return FStart + last;
}

// Looks up the list for tokens that cannot be written without it. A writer made without a list
// still handles plain operands and operators, and raises an error naming the token here.
const TCellList& TFormulaWriter::CellList(Byte Id) const
{
    if (!FCellList) throw EExcelException(ErrBadToken, {Id});
    return *FCellList;
}

void TFormulaWriter::Binary(std::u16string_view Op)
{
    // The right operand was pushed last, so it comes off first; swapping the two pops would turn
    // A1-B1 into B1-A1.
    const WideString s2 = FStack.Pop();
    const WideString s1 = FStack.Pop();
    FStack.Push(s1 + FStack.PendingSpaces + WideString(Op) + s2);
}

// P is the position just after the token's id byte, so offsets in the cases below count from the
// token's own data.
void TFormulaWriter::Token(Byte Id, Byte Base, Integer P, Integer Size)
{
    static constexpr std::u16string_view BinaryOps[] = {fmPlus, fmMinus, fmMul, fmDiv, fmPower, fmAnd,
                                                         fmLT,   fmLE,    fmEQ,  fmGE,  fmGT,    fmNE};
    // The operator is found by its distance from ptg::Add, so the table must stay in the order of
    // the token ids.
    if (Base >= ptg::Add && Base <= ptg::NE) return Binary(BinaryOps[Base - ptg::Add]);
    switch (Base) {
    case ptg::Exp:
    case ptg::Tbl: {
        const WideString text = Anchor(Id, P);
        FStart.clear();
        return FStack.Push(text);
    }
    case ptg::Isect: return Binary(fmIntersect);
    case ptg::Union: return Binary(fmUnion);
    case ptg::Range: return Binary(fmRangeSep);
    case ptg::Uplus:
    case ptg::Uminus: {
        const WideString s = FStack.Pop();
        return PushPending(WideString(Base == ptg::Uplus ? fmPlus : fmMinus) + s);
    }
    case ptg::Percent: {
        const WideString s = FStack.Pop();
        // Waiting blanks go between the operand and the percent sign, while for a leading plus or
        // minus they go before the sign.
        return FStack.Push(s + FStack.PendingSpaces + WideString(fmPercent));
    }
    case ptg::Paren: {
        const WideString s = FStack.Pop();
        return FStack.Push(FStack.PendingBeforeOpen + WideString(fmOpenParen) + s + FStack.PendingBeforeClose +
                           WideString(fmCloseParen));
    }
    case ptg::MissArg: {
        // Blanks before the ")" that closes the list after an empty last
        // argument still wait for that ")".
        const WideString beforeClose = FStack.PendingBeforeClose;
        PushPending(WideString());
        FStack.PendingBeforeClose = beforeClose;
        return;
    }
    // The data is a count byte, a flag byte whose lowest bit means wide characters, and then the
    // characters.
    case ptg::Str: return PushPending(QuotedText(ReadChars(FData, P + 2, FData[P], FData[P + 1] & 1)));
    case ptg::Attr: return Attr(P);
    case 0x1A:
    case 0x1B: return;
    case ptg::Err: return PushPending(WideString(ErrCodeToText(FData[P])));
    case ptg::Bool: return PushPending(WideString(FData[P] == 1 ? fmTrue : fmFalse));
    case ptg::Int: return PushPending(Widen(std::to_string(GetWord(FData, P))));
    case ptg::Num: return PushPending(NumberText(ReadDouble(FData, P)));
    case ptg::Array: return PushPending(ArrayConstant(Id));
    case ptg::Func: {
        const Integer f = GetWord(FData, P);
        if (f >= FuncNameCount) throw EExcelException(ErrIndexOutBounds, {f, "Function name", 0, FuncNameCount - 1});
        // This token stores no argument count, so the count comes from the function table.
        return Function(f, FuncNameArray()[f].MaxArgCount, false);
    }
    case ptg::FuncVar: {
        const Integer f = GetWord(FData, P + 1);
        if (f >= FuncNameCount) throw EExcelException(ErrIndexOutBounds, {f, "Function name", 0, FuncNameCount - 1});
        // The argument count is the low 7 bits of the first byte. Function 255 is the add-in call,
        // whose name is an operand on the stack.
        return Function(f, FData[P] & 0x7F, f == 255);
    }
    // Names are counted from one in the token and from zero in the list.
    case ptg::Name: return PushPending(CellList(Id).GetName(-1, GetWord(FData, P) - 1));
    case ptg::Ref:
    case ptg::RefN: return PushPending(CellRefText(GetWord(FData, P), GetWord(FData, P + 2)));
    case ptg::Area:
    case ptg::AreaN: return PushPending(AreaText(FData, P));
    // Adds no text, but its extra data has to be stepped over, or the next array constant would be
    // read from the wrong place.
    case ptg::MemArea: FExtraPos += MemAreaDataSize(FData, FExtraPos, Id); return;
    case ptg::MemErr:
    case ptg::MemNoMem:
    case ptg::MemFunc:
    case ptg::MemAreaN:
    case ptg::MemNoMemN: return;
    case ptg::RefErr:
    case ptg::AreaErr:
    case ptg::RefErr3d:
    case ptg::AreaErr3d: return PushPending(WideString(fmErrRef));
    case ptg::NameX:
        return PushPending(SheetPrefix(P) + CellList(Id).GetName(GetWord(FData, P), GetWord(FData, P + 2) - 1));
    case ptg::Ref3d:
        // Never the formula's own sheet when the referenced one is gone.
        if (CellList(Id).IsDeletedSheetRef(GetWord(FData, P))) return PushPending(WideString(fmErrRef));
        return PushPending(SheetPrefix(P) + CellRefText(GetWord(FData, P + 2), GetWord(FData, P + 4)));
    case ptg::Area3d:
        if (CellList(Id).IsDeletedSheetRef(GetWord(FData, P))) return PushPending(WideString(fmErrRef));
        return PushPending(SheetPrefix(P) + AreaText(FData, P + 2));
    default: throw EExcelException(ErrBadToken, {Id});
    }
    (void)Size;
}

void TFormulaWriter::Function(Integer FuncId, Integer ArgCount, bool AddIn)
{
    // For an add-in call the count includes the function's name, which lies below the arguments. A
    // count of 3 means two arguments and then the name.
    const Integer joined = AddIn ? std::max<Integer>(ArgCount - 1, 0) : ArgCount;
    // Checked before the vector is made and before the first pop, so a count larger than the stack
    // raises here.
    if (!FStack.AtLeast(joined)) throw EExcelException(ErrStringStackEmpty);
    std::vector<WideString> args(joined);
    // Arguments come off last to first, so the array is filled from its end.
    for (Integer i = joined - 1; i >= 0; i--) args[i] = FStack.Pop();
    const WideString pending = FStack.PendingSpaces;
    const WideString beforeClose = FStack.PendingBeforeClose;
    const WideString name = AddIn ? FStack.Pop() : FuncNameArray()[FuncId].Name;
    WideString s = pending + name + WideString(fmOpenParen);
    for (Integer i = 0; i < joined; i++) {
        if (i > 0) s += fmFunctionSep;
        s += args[i];
    }
    FStack.Push(s + beforeClose + WideString(fmCloseParen));
}

void TFormulaWriter::Attr(Integer P)
{
    const Byte options = FData[P];
    if (options & ptg::AttrChoose) return;  // the jump table is part of the token's size
    if (options & ptg::AttrSum) {
        const WideString s = FStack.Pop();
        // This attribute stands for a call with a single argument and is written with the name at
        // index 4 of the function table.
        return PushPending(FuncNameArray()[4].Name + WideString(fmOpenParen) + s + WideString(fmCloseParen));
    }
    if (!(options & ptg::AttrSpace)) return;
    const Byte kind = FData[P + 1];
    const Byte count = FData[P + 2];
    if (kind > 5) return;
    // Odd kinds are line breaks and even kinds are spaces. Kind 0 with count 2 puts two spaces
    // before the next token's text; kinds 2 and 3 wait for an opening parenthesis, 4 and 5 for a
    // closing one. A new run replaces one still waiting in the same place.
    const WideString blanks(count, (kind & 1) ? u'\r' : u' ');
    if (kind <= 1)
        FStack.PendingSpaces = blanks;
    else if (kind <= 3)
        FStack.PendingBeforeOpen = blanks;
    else
        FStack.PendingBeforeClose = blanks;
}

// The values are not in the token but in the extra data, stored row by row. Both sizes are stored
// less one: a column byte of 2 and a row word of 1 mean 3 columns and 2 rows.
WideString TFormulaWriter::ArrayConstant(Byte Id)
{
    const Integer size = ArrayConstantSize(FData, FExtraPos, Id);  // checks every value first
    const Integer cols = FData[FExtraPos] + 1;
    const Integer rows = GetWord(FData, FExtraPos + 1) + 1;
    Integer p = FExtraPos + 3;
    WideString s(fmOpenArray);
    for (Integer r = 0; r < rows; r++) {
        if (r > 0) s += fmArrayRowSep;
        for (Integer c = 0; c < cols; c++) {
            if (c > 0) s += fmArrayColSep;
            switch (FData[p]) {
            case 0x01: s += NumberText(ReadDouble(FData, p + 1)); p += 9; break;
            case 0x02: {
                const Integer len = GetWord(FData, p + 1);
                const bool wide = FData[p + 3] & 1;
                s += QuotedText(ReadChars(FData, p + 4, len, wide));
                // Text takes its 4 leading bytes plus its characters, so 5 wide characters take 14
                // bytes; the other kinds take 9.
                p += 4 + len * (wide ? 2 : 1);
                break;
            }
            case 0x04: s += FData[p + 1] == 1 ? fmTrue : fmFalse; p += 9; break;
            default: s += ErrCodeToText(FData[p + 1]); p += 9; break;
            }
        }
    }
    // Moves past this constant so that the next one in the formula starts at its own data.
    FExtraPos += size;
    return s + WideString(fmCloseArray);
}

// The token holds only a row and a column; the formula is fetched from the cell list by them. An
// array formula is written by a second writer with its own stack and extra data position, which
// refuses a further anchor.
WideString TFormulaWriter::Anchor(Byte Id, Integer P)
{
    // An anchor inside an array formula's own tokens would make the writer
    // follow itself without end.
    if (FInsideAnchor) throw EExcelException(ErrBadToken, {Id});
    const Integer row = GetWord(FData, P), col = GetWord(FData, P + 2);
    const TCellList& cells = CellList(Id);
    WideString s(fmOpenArray);
    if (BaseTokenId(Id) == ptg::Exp) {
        const TRecordData array = cells.ArrayFormula(row, col);
        if (array.size() < 14) throw EExcelException(ErrBadToken, {Id});
        TFormulaWriter inner(array, FCellList, true);
        s += inner.Run(14);
    } else {
        const TRecordData table = cells.TableFormula(row, col);
        s += WideString(fmStartFormula) + WideString(fmTableText) + WideString(fmOpenParen);
        s += CellRefText(GetWord(table, 8), GetWord(table, 10)) + WideString(fmFunctionSep);
        // The second input cell is written only when its flag is set; the separator before it is
        // written either way.
        if (GetWord(table, 6) & 0x08) s += CellRefText(GetWord(table, 12), GetWord(table, 14));
        s += fmCloseParen;
    }
    return s + WideString(fmCloseArray);
}

WideString TFormulaWriter::SheetPrefix(Integer P) const
{
    // The byte before P is the token's id, needed only for the error raised without a cell list.
    return CellList(FData[P - 1]).GetSheetName(GetWord(FData, P));
}

}  // namespace

// One column field carries both relative flags. Row 4 with 0x8001 gives an absolute column B and a
// relative row 5.
WideString CellRefText(Word Row, Word ColField)
{
    WideString s = ColumnText(ColField);
    if (!(ColField & 0x8000)) s += fmAbsoluteRef;
    s += Widen(std::to_string(Row + 1));
    return s;
}

// Data must run on past the tokens to include the extra data if the formula has array constants or
// memory areas. CellList may be null for formulas without names, sheet references or array and
// table anchors.
WideString RPNToString(std::span<const Byte> Data, Integer Offset, const TCellList* CellList)
{
    TFormulaWriter writer(Data, CellList, false);
    return writer.Run(Offset);
}
