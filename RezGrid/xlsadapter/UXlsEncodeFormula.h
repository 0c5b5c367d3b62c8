// Formula text to BIFF8 tokens: a recursive-descent parser that emits the
// tokens in reverse Polish order as it reads, keeps blanks as Attr space
// tokens and checks its result by writing it back to text.
#pragma once

#include <memory>
#include <vector>

#include "UWbStack.h"
#include "XlsFormulaMessages.h"

class TCellList;

class TParseString : public TObject {
public:
    // CellList (borrowed, may be null for formulas without sheet references)
    // finds sheets and adds external-sheet entries.
    TParseString(const WideString& Formula, TCellList* CellList, TFmReturnType ReturnType);
    // The sheet-qualified form of named ranges: references become 3D
    // references, to ExternSheetName where the text names no sheet, and
    // absolute.
    TParseString(const WideString& Formula, TCellList* CellList, bool Force3d, const WideString& ExternSheetName,
                 TFmReturnType ReturnType);
    ~TParseString() override;

    // Parses the whole text; raises on any error, leaving the tokens of a
    // failed parse unusable.
    void Parse();

    // 2 + token bytes + array-data bytes.
    Integer TotalSize() const;
    // The 16-bit length, the tokens and the array data at Pos of Dest, which
    // must hold TotalSize bytes from there.
    void CopyToPtr(Byte* Dest, Integer Pos) const;
    void CopyToPtrNoLen(Byte* Dest, Integer Pos) const;
    const std::vector<Byte>& Tokens() const { return FParsedTokens; }

private:
    // Characters: -1 when the text has none left.
    int PeekChar() const;
    int PeekCharWs() const;
    Integer PeekCharWsPos() const;
    int Peek2Char() const;
    void NextChar();
    void SkipWhiteSpace();
    void PopWhiteSpace();
    void DiscardNormalWhiteSpace();
    void AddParsed(std::initializer_list<Byte> Bytes, bool PopWs = true);
    void AddParsed(const std::vector<Byte>& Bytes, bool PopWs = true);
    void ConvertLastRefValueType(TFmReturnType Type);
    void ConvertLastRefValueTypeOnce(TFmReturnType Type, bool& Done);

    void Expression();
    void ComTerm();
    bool FindComTerm(Byte& Token);
    void AndTerm();
    void AddTerm();
    void MulTerm();
    void ExpTerm();
    void PerTerm();
    void NegTerm();
    void RefTerm();
    void Factor();

    void GetNumber();
    void GetString();
    void GetError();
    void GetArray();
    bool GetOneReference(bool& RowAbs, bool& ColAbs, Integer& Row, Integer& Col);
    bool GetReference();
    // Whole columns or whole rows as an area's corners (1-based, inclusive).
    struct TLineRange {
        Integer Row1 = 0, Col1 = 0, Row2 = 0, Col2 = 0;
        bool RowAbs1 = false, ColAbs1 = false, RowAbs2 = false, ColAbs2 = false;
    };
    bool GetLineRange(TLineRange& R);
    // A ":" operand must be a reference; false for constants and the like.
    bool LastOperandIsReference() const;
    void GetAlpha();
    void GetQuotedRef3d();
    void GetRef3d(const WideString& Name);
    void GetGeneric3dRef(const WideString& Name);
    Word GetExternSheet(const WideString& Name);
    void GetFormula(const WideString& Name);
    void GetFormulaArgs(Integer FuncId, Integer& ArgCount);
    // The column word of a reference: column from 1, relative bits from the $ signs.
    Integer ColField(Integer Col, bool RowAbs, bool ColAbs) const;
    void AddRefTokens(bool Area, Word Ixti, bool Is3d, Integer Row1, Integer Col1, bool RowAbs1, bool ColAbs1,
                      Integer Row2, Integer Col2, bool RowAbs2, bool ColAbs2);

    [[noreturn]] void UnexpectedChar(int Char, Integer Pos) const;
    std::string FormulaUtf8() const;

    Integer FParsePos = 1;  // 1-based
    WideString FFormulaText;
    std::vector<Byte> FParsedTokens;
    std::vector<Byte> FParsedArrayData;
    Integer FMaxErrorLen = 0;
    std::string FContextStack;
    Integer FLastRefOp = -1;
    TCellList* FCellList;
    TWhiteSpaceStack FWhiteSpaceStack;
    WideString FExternSheetName;
    bool FForce3d = false;
    TFmReturnType FInitialReturnType;
};
