/*
 * Builds NAME records from named-range descriptions and keeps them in step when rows, columns or
 * sheets are inserted, copied or deleted. A record is a 14-byte header, the name's option byte and
 * characters, then the formula tokens, so each token position is worked out from the name's size.
 * The record methods edit one name. The list methods walk the names, choose which are copied or
 * dropped, and turn refused tokens into errors that carry the name. Deleting sheets yields a map
 * from old to new name indexes, and the renumbering functions then apply that map to tokens in
 * names and cell formulas.
 */
#include "UXlsFormula_Names.h"

#include <algorithm>

#include "CodePage.h"
#include "UXlsEncodeFormula.h"
#include "UXlsFormula.h"
#include "UXlsTokenArray.h"
#include "UXlsWorkbookGlobals.h"
#include "SysUtils.h"
#include "Uxlsrowcolentries.h"
#include "Uxlsstrings.h"
#include "XlsFormulaMessages.h"

namespace {

// Upper-cases by way of UTF-8, the form WideUpperCase98 is given here, so that "Tax" and "TAX"
// compare equal in Find.
WideString Folded(const WideString& S)
{
    return Utf8ToUtf16(WideUpperCase98(Utf16ToUtf8(S)));
}

// Turns a refused token into an error that carries the name's text.
[[noreturn]] void BadName(const TNameRecord& Name, Integer Token)
{
    // Reading the name can itself raise on a damaged record. The text then stays empty and the
    // token error is still the one reported.
    std::string text;
    try {
        text = Utf16ToUtf8(Name.Name());
    } catch (const EExcelException&) {
    }
    throw EExcelException(ErrBadName, {text, Token});
}

}  // namespace

// ---- TNameRecord ------------------------------------------------------------------------

TNameRecord::TNameRecord(const TXlsNamedRange& NamedRange, TCellList* CellList, const TWorkbookGlobals& Globals)
    : TRecordOf(xlr::NAME, TRecordData{})
{
    // These bytes must come out as the option byte and the characters without a length, because
    // TokenStart counts them that way; the length goes to Data[3] instead.
    const TExcelString name(1, Utf8ToUtf16(NamedRange.Name));
    const std::vector<Byte> nameBytes = name.ToBytes(false);
    // A blank formula leaves the record with no data at all, so a caller can tell it by its empty
    // size.
    if (Trim(NamedRange.RangeFormula).empty()) return;
    // A workbook-wide name (negative NameSheet) still needs a sheet for references written without
    // one, so sheet 0 is used.
    const Integer sheet = NamedRange.NameSheet >= 0 ? NamedRange.NameSheet : 0;
    TParseString parser(Utf8ToUtf16(NamedRange.RangeFormula), CellList, true, Globals.GetSheetName(sheet), fmRef);
    parser.Parse();
    const std::vector<Byte>& tokens = parser.Tokens();
    // The token count must fit its 16-bit field and the whole record the 8224-byte limit for one
    // BIFF8 record, since no CONTINUE record is written here.
    if (tokens.size() > 0xFFFF || 14 + nameBytes.size() + tokens.size() > 8224)
        throw EExcelException(ErrFormulaTooLong, {NamedRange.RangeFormula});
    // For example, "Tax" in one-byte characters takes 1 + 3 bytes and a Ref3d formula 7, so the
    // record has 14 + 4 + 7 = 25 bytes. Header fields not set below stay zero.
    Data.assign(14 + nameBytes.size() + tokens.size(), 0);
    SetWord(Data, 0, static_cast<Word>(NamedRange.OptionFlags));
    Data[3] = static_cast<Byte>(name.StrLen());
    SetWord(Data, 4, static_cast<Word>(tokens.size()));
    // Sheets are stored 1-based, so the zero left in these words for other names means
    // workbook-wide.
    if (NamedRange.NameSheet >= 0) {
        SetWord(Data, 6, static_cast<Word>(NamedRange.NameSheet + 1));
        SetWord(Data, 8, static_cast<Word>(NamedRange.NameSheet + 1));
    }
    std::copy(nameBytes.begin(), nameBytes.end(), Data.begin() + 14);
    std::copy(tokens.begin(), tokens.end(), Data.begin() + 14 + static_cast<Integer>(nameBytes.size()));
}

// Checks the counts against the data before other methods rely on them.
bool TNameRecord::FitsItsData() const
{
    if (Continue()) return true;
    // The option byte at 14 must exist before NameSize can read it.
    if (DataSize() < 15) return false;
    return Int64(14) + NameSize() + TokenCount() <= DataSize();
}

Integer TNameRecord::NameLength() const
{
    if (DataSize() < 4) throw EExcelException(ErrExcelInvalid);
    return Data[3];
}

Byte TNameRecord::NameOptionFlags() const
{
    if (DataSize() < 15) throw EExcelException(ErrExcelInvalid);
    return Data[14];
}

Integer TNameRecord::NameSize() const
{
    // Bit 0 of the option byte selects two-byte characters: a name of three characters takes 4
    // bytes without it and 7 with it.
    return 1 + NameLength() * ((NameOptionFlags() & 1) ? 2 : 1);
}

WideString TNameRecord::Name() const
{
    return NameRecordName(*this);
}

Integer TNameRecord::TokenCount() const
{
    return GetWord(Data, 4);
}

Integer TNameRecord::RangeSheet() const
{
    // The stored sheet is 1-based: 0 gives -1 for a workbook-wide name and 3 gives sheet 2.
    return Integer(GetWord(Data, 8)) - 1;
}

void TNameRecord::SetRangeSheet(Integer Sheet)
{
    if (Sheet + 1 > 0xFFFF) throw EExcelException(ErrTooManyEntries, {Sheet + 1, 65001});
    SetWord(Data, 8, static_cast<Word>(Sheet + 1));
}

// The bound getters and setters go through here. Area is written only once a token has been read,
// so callers start it at false.
Integer TNameRecord::RangeToken(bool& Area) const
{
    if (DataSize() < 15 || TokenCount() == 0) return -1;
    const Integer t = TokenStart();
    if (t >= DataSize()) return -1;
    // The base id drops the token's class, so reference, value and array forms of a token are
    // treated alike.
    const Byte base = BaseTokenId(Data[t]);
    Area = base == ptg::Area3d;
    if (base != ptg::Ref3d && !Area) return -1;
    // Both fit in the counted tokens and in the data.
    const Integer size = Area ? 11 : 7;
    if (TokenCount() < size || t + size > DataSize()) return -1;
    return t;
}

Integer TNameRecord::GetR1() const
{
    bool area = false;
    const Integer t = RangeToken(area);
    // A Ref3d holds the sheet index at +1, the row at +3 and the column at +5. An Area3d holds its
    // rows at +3 and +5 and its columns at +7 and +9.
    return t < 0 ? -1 : GetWord(Data, t + 3);
}

Integer TNameRecord::GetR2() const
{
    bool area = false;
    const Integer t = RangeToken(area);
    // A single cell has one row and one column, so its last bound is read from the same place as
    // its first.
    return t < 0 ? -1 : GetWord(Data, t + (area ? 5 : 3));
}

Integer TNameRecord::GetC1() const
{
    bool area = false;
    const Integer t = RangeToken(area);
    // Only the low byte is read, because the high byte of the column field holds the relative
    // bits.
    return t < 0 ? -1 : Data[t + (area ? 7 : 5)];
}

Integer TNameRecord::GetC2() const
{
    bool area = false;
    const Integer t = RangeToken(area);
    return t < 0 ? -1 : Data[t + (area ? 9 : 5)];
}

void TNameRecord::ChangeRefToArea()
{
    bool area = false;
    const Integer t = RangeToken(area);
    if (t < 0 || area) return;
    if (TokenCount() + 4 > 0xFFFF || DataSize() + 4 > 8224) throw EExcelException(ErrExcelInvalid);
    // Row and column are read before the fields are laid out anew, since the second row lands on
    // the old column field at +5.
    const Word row = GetWord(Data, t + 3);
    const Word col = GetWord(Data, t + 5);
    // The four bytes go in right after the 7-byte Ref3d, making the 11 bytes of an Area3d. The
    // name lies before the tokens, so t stays valid.
    Data.insert(Data.begin() + t + 7, 4, 0);
    SetWord(Data, 4, static_cast<Word>(TokenCount() + 4));
    // Area3d is the id after Ref3d, so adding one changes the token and keeps its class bits. A
    // cell with row 2 and column 1 becomes rows 2, 2 and columns 1, 1.
    Data[t]++;
    SetWord(Data, t + 3, row);
    SetWord(Data, t + 5, row);
    SetWord(Data, t + 7, col);
    SetWord(Data, t + 9, col);
}

// Offset is a position within an Area3d. The value is checked first, so a bad one raises even for
// a name that has no range.
void TNameRecord::SetBound(Integer Offset, Integer Value, bool Column)
{
    if (Column && (Value < 0 || Value > 255)) throw EExcelException(ErrInvalidCol, {Value});
    if (!Column && (Value < 0 || Value > 65535)) throw EExcelException(ErrInvalidRow, {Value});
    bool area = false;
    if (RangeToken(area) < 0) return;
    // The offsets fit only the Area3d layout, so a single cell must be widened before the write.
    ChangeRefToArea();
    const Integer t = RangeToken(area);
    SetWord(Data, t + Offset, static_cast<Word>(Value));  // a column loses its relative bits
}

void TNameRecord::SetR1(Integer Value) { SetBound(3, Value, false); }
void TNameRecord::SetR2(Integer Value) { SetBound(5, Value, false); }
void TNameRecord::SetC1(Integer Value) { SetBound(7, Value, true); }
void TNameRecord::SetC2(Integer Value) { SetBound(9, Value, true); }

Integer TNameRecord::RefersToSheet(const std::function<Integer(Integer)>& GetSheet) const
{
    bool area = false;
    const Integer t = RangeToken(area);
    if (t < 0 || !GetSheet) return -1;
    // The word after the token id is a sheet reference index, which GetSheet turns into a sheet
    // number.
    return GetSheet(GetWord(Data, t + 1));
}

void TNameRecord::ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                           const TSheetInfo& SheetInfo, bool CheckOnly)
{
    if (DataSize() < 15 || TokenCount() == 0) return;
    const Integer t = TokenStart();
    TRecordData copy;
    // The tokens are rewritten through a span, so their size cannot change here. For a check the
    // span is pointed at a copy that lives until the end of the call.
    std::span<Byte> data(Data);
    if (CheckOnly) {
        copy = Data;
        data = copy;
    }
    try {
        ArrangeNameRowsAndCols(data, t, t + TokenCount(), RowPos, RowCount, ColPos, ColCount, SheetInfo);
    } catch (const ETokenException& e) {
        BadName(*this, e.Token);
    }
}

void TNameRecord::ArrangeInsertSheets(Integer FirstSheet, Integer SheetCount)
{
    if (DataSize() < 10) return;
    const Word itab = GetWord(Data, 8);
    // With two sheets inserted at 1, a stored 3 (sheet 2) becomes 5, while a stored 1 (sheet 0)
    // and a workbook-wide 0 stay. A negative count moves names back after a deletion.
    if (itab == 0 || itab - 1 < FirstSheet) return;
    IncWord(Data, 8, SheetCount, 65001);
}

void TNameRecord::ArrangeCopySheet(const TSheetInfo& SheetInfo, bool CheckOnly)
{
    if (DataSize() >= 15 && TokenCount() > 0) {
        const Integer t = TokenStart();
        TRecordData copy;
        std::span<Byte> data(Data);
        if (CheckOnly) {
            copy = Data;
            data = copy;
        }
        try {
            ::ArrangeInsertSheets(data, t, t + TokenCount(), SheetInfo);
        } catch (const ETokenException& e) {
            BadName(*this, e.Token);
        }
    }
    // The scope is set after the tokens have passed. It makes even a copy of a workbook-wide name
    // local to the new sheet.
    if (!CheckOnly) SetRangeSheet(SheetInfo.InsSheet);
}

// ---- TNameRecordList ----------------------------------------------------------------------

Int64 TNameRecordList::GetTotalSize() const
{
    Int64 size = 0;
    for (Integer i = 0; i < Count(); i++) size += Items(i)->TotalSize();
    return size;
}

// Scope is part of the match, so the same text may stand once for the workbook and again for a
// sheet.
Integer TNameRecordList::Find(const WideString& Name, Integer RangeSheet) const
{
    const WideString key = Folded(Name);
    for (Integer i = 0; i < Count(); i++)
        if (Items(i)->RangeSheet() == RangeSheet && Folded(Items(i)->Name()) == key) return i;
    return -1;
}

void TNameRecordList::ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                               const TSheetInfo& SheetInfo, bool CheckOnly)
{
    // Names are few: each is checked on a copy before any is written.
    if (!CheckOnly) ArrangeInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, SheetInfo, true);
    for (Integer i = 0; i < Count(); i++)
        Items(i)->ArrangeInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, SheetInfo, CheckOnly);
}

void TNameRecordList::InsertSheets(Integer FirstSheet, Integer SheetCount)
{
    for (Integer i = 0; i < Count(); i++) Items(i)->ArrangeInsertSheets(FirstSheet, SheetCount);
}

// A local name goes with its own sheet wherever its formula points; a workbook-wide one goes only
// if its reference stands for the source sheet.
bool TNameRecordList::CopiedForSheet(const TNameRecord& Name, const TSheetInfo& SheetInfo) const
{
    const Integer scope = Name.RangeSheet();
    if (scope >= 0) return scope == SheetInfo.FormulaSheet;
    return SheetInfo.GetSheet && Name.RefersToSheet(SheetInfo.GetSheet) == SheetInfo.FormulaSheet;
}

void TNameRecordList::CopySheetNames(const TSheetInfo& SheetInfo, bool CheckOnly)
{
    // The count is taken before the loop because copies are appended to this same list and must
    // not be visited in turn.
    const Integer n = Count();
    for (Integer i = 0; i < n; i++) {
        TNameRecord* name = Items(i);
        if (!CopiedForSheet(*name, SheetInfo)) continue;
        // The copy already has a name of this text: the first one wins.
        if (!CheckOnly && Find(name->Name(), SheetInfo.InsSheet) >= 0) continue;
        if (CheckOnly) {
            name->ArrangeCopySheet(SheetInfo, true);
            continue;
        }
        // The copy joins the list only after its tokens have passed. A refusal still leaves
        // earlier copies in place, so a CheckOnly call should come first.
        auto copy = TBaseRecord::CopyTo(name);
        auto* named = static_cast<TNameRecord*>(copy.get());
        named->ArrangeCopySheet(SheetInfo, false);
        // Only this engine's constructor sets the word at 6; copies keep it in step.
        if (GetWord(named->Data, 6) != 0) SetWord(named->Data, 6, static_cast<Word>(SheetInfo.InsSheet + 1));
        Add(std::move(copy));
    }
}

std::vector<Integer> TNameRecordList::IndexesAfterDeleting(Integer FirstSheet, Integer SheetCount) const
{
    std::vector<Integer> newIndex(Count());
    Integer next = 0;
    for (Integer i = 0; i < Count(); i++) {
        const Integer s = Items(i)->RangeSheet();
        // With scopes -1, 1, 2 and sheet 1 deleted, the result is 0, -1, 1: only survivors use up
        // a new index.
        newIndex[i] = s >= FirstSheet && s < FirstSheet + SheetCount ? -1 : next++;
    }
    if (next == Count()) newIndex.clear();
    return newIndex;
}

std::vector<Integer> TNameRecordList::DeleteSheets(Integer FirstSheet, Integer SheetCount)
{
    std::vector<Integer> newIndex = IndexesAfterDeleting(FirstSheet, SheetCount);
    // Deleting from the end keeps the lower indexes in step with newIndex.
    for (Integer i = static_cast<Integer>(newIndex.size()) - 1; i >= 0; i--)
        if (newIndex[i] < 0) Delete(i);
    // The names of the deleted sheets must be gone by now. With sheets 1 and 2 deleted, a name of
    // sheet 3 moves to sheet 1.
    InsertSheets(FirstSheet + SheetCount, -SheetCount);
    return newIndex;
}

void TNameRecordList::RenumberNames(const std::vector<Integer>& NewIndex,
                                    const std::function<bool(Integer)>& IsLocalIxti, bool CheckOnly)
{
    for (Integer i = 0; i < Count(); i++) {
        TNameRecord* name = Items(i);
        if (name->DataSize() < 15 || name->TokenCount() == 0) continue;
        const Integer t = name->TokenStart();
        // The tokens are rewritten in a copy in both modes, so a refused name keeps its data;
        // names before it may already be changed unless a CheckOnly call came first.
        TRecordData copy = name->Data;
        try {
            RenumberNameTokens(copy, t, t + name->TokenCount(), NewIndex, IsLocalIxti);
        } catch (const ETokenException& e) {
            BadName(*name, e.Token);
        }
        if (!CheckOnly) name->Data = std::move(copy);
    }
}

void RenumberFormulaNames(TCellList& Cells, const std::vector<Integer>& NewIndex,
                          const std::function<bool(Integer)>& IsLocalIxti, bool CheckOnly)
{
    // F serves only to give the 1-based row and column of the error; Data may be the formula's own
    // bytes or those of its ARRAY record.
    auto renumber = [&](const TFormulaRecord& F, TRecordData& Data, Integer Start, Integer End) {
        TRecordData copy = Data;
        try {
            RenumberNameTokens(copy, Start, End, NewIndex, IsLocalIxti);
        } catch (const ETokenException& E) {
            throw EExcelException(ErrBadFormula, {F.GetRow() + 1, F.GetColumn() + 1, E.Token});
        }
        if (!CheckOnly) Data = std::move(copy);
    };
    for (Integer r = 0; r < Cells.Count(); r++) {
        TCellRecordList* list = Cells.Items(r);
        if (!list) continue;
        for (Integer i = 0; i < list->Count(); i++) {
            auto* f = dynamic_cast<TFormulaRecord*>(list->Items(i));
            if (!f) continue;
            const Integer cce = static_cast<Integer>(f->Tokens().size());
            // FORMULA tokens start at 22, after their count at 20; in an ARRAY record the count is
            // at 12 and the tokens start at 14.
            if (cce > 0) renumber(*f, f->Data, 22, 22 + cce);
            if (TArrayRecord* array = f->ArrayRecord()) {
                if (array->DataSize() < 14) continue;
                const Integer n = GetWord(array->Data, 12);
                if (14 + n <= array->DataSize()) renumber(*f, array->Data, 14, 14 + n);
            }
        }
    }
}
