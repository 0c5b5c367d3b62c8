// The cell list's formula entry points: formula text of a cell, new formula
// cells from text, and what the parser and the writer ask of the workbook.
#include "CodePage.h"
#include "UWbMessages.h"
#include "UXlsEncodeFormula.h"
#include "UXlsFormula.h"
#include "UXlsFormulaParser.h"
#include "UXlsWorkbookGlobals.h"
#include "Uxlsrowcolentries.h"

namespace {

// Both sides of a sheet name comparison go through this, so "Data" and "DATA" give the same key.
// The detour over UTF-8 is there because the upper-casing routine works on that form.
WideString FoldCase(const WideString& S)
{
    return Utf8ToUtf16(WideUpperCase98(Utf16ToUtf8(S)));
}

}  // namespace

std::string TCellList::GetFormula(Integer Row, Integer Col) const
{
    CheckRowCol(Row, Col);
    if (Packed().IsPacked(Row)) return "";  // packed rows hold no formulas
    const auto* formula = dynamic_cast<const TFormulaRecord*>(FindCell(Row, Col));
    if (!formula) return "";
    // The token array starts at byte 22: 20 bytes of fixed fields, then the 2-byte length that the
    // parser writes in front of the tokens.
    return Utf16ToUtf8(RPNToString(formula->Data, 22, this));
}

void TCellList::SetFormula(Integer Row, Integer Col, const std::string& Formula)
{
    AssignFormulaX(Row, Col, Formula, Null());
}

// Parsing, the size check and building the record all come before ReplaceCell, so an exception
// from them leaves the old cell in place.
void TCellList::AssignFormulaX(Integer Row, Integer Col, const std::string& Formula, const Variant& Value)
{
    CheckRowCol(Row, Col);
    if (Formula.empty()) return ReplaceCell(Row, Col, nullptr);
    TParseString parser(Utf8ToUtf16(Formula), this, fmValue);
    parser.Parse();
    // The 20 bytes are the fixed part of the record ahead of the parser's output; parser output of
    // 15 bytes makes a record of 35.
    const Integer size = parser.TotalSize() + 20;
    if (size > MaxRecordDataSize) throw EExcelException(ErrFormulaTooLong, {Formula});
    const TCellRecord* existing = FindCell(Row, Col);
    // An existing cell keeps its format; a new one takes the row's or column's default.
    const Word xf = static_cast<Word>(existing ? existing->GetXF() : DefaultXF(Row, Col));
    auto record = std::make_unique<TFormulaRecord>(xlr::FORMULA, static_cast<Word>(Row), static_cast<Word>(Col), xf,
                                                   static_cast<Word>(size), Value);
    parser.CopyToPtr(record->Data.data(), 20);
    ReplaceCell(Row, Col, std::move(record));
}

const TWorkbookGlobals& TCellList::RequireGlobals() const
{
    if (!FGlobals) throw EExcelException(ErrInternal);
    return *FGlobals;
}

// Without globals no sheet is found, whereas the lookups that go through RequireGlobals raise.
Integer TCellList::FindSheet(const WideString& Name) const
{
    if (!FGlobals) return -1;
    const WideString key = FoldCase(Name);
    for (Integer i = 0; i < FGlobals->GetSheetCount(); i++)
        if (FoldCase(FGlobals->GetSheetName(i)) == key) return i;
    return -1;
}

Integer TCellList::AddExternSheet(Integer FirstSheet, Integer LastSheet)
{
    // Called only for its null check: the reference it returns is const, and AddSheet changes the
    // globals.
    RequireGlobals();
    return FGlobals->References().AddSheet(FGlobals->GetSheetCount(), FirstSheet, LastSheet);
}

WideString TCellList::GetSheetName(Integer Ixti) const
{
    const TWorkbookGlobals& globals = RequireGlobals();
    return globals.References().GetSheetName(Ixti, globals);
}

bool TCellList::IsDeletedSheetRef(Integer Ixti) const
{
    return FGlobals && FGlobals->References().IsDeletedSheet(Ixti);
}

WideString TCellList::GetName(Integer Ixti, Integer NameIndex) const
{
    const TWorkbookGlobals& globals = RequireGlobals();
    return globals.References().GetName(Ixti, NameIndex, globals);
}
