/*
 * Holds a conditional format as a range list, a bounding box and a list of rules, and adjusts them
 * together when rows or columns change. Reading goes in two steps: LoadFromStream takes the ranges
 * and the number of rules announced, then AddRule accepts up to that many. Writing repeats the
 * header and the rules for each part of a split range list, and the size methods count the same
 * way. Inserting and deleting are first tried on copies of the rules' tokens, so a token that
 * can't be adjusted stops the change before ranges, box or rules are touched.
 */
#include "UXlsCondFmt.h"

#include <algorithm>

#include "UXlsTokenArray.h"

// ---- TCFRecord ------------------------------------------------------------------------------

TCFRecord::TCFRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // The length is tested first because the two sizes are read from offsets 2 and 4. Both
    // formulas must then fit behind the 6 fixed bytes, as ArrangeTokens derives its offsets from
    // these sizes without another check.
    if (DataSize() < 6 || Int64(6) + Formula1Size() + Formula2Size() > DataSize())
        throw EExcelException(ErrExcelInvalid);
}

void TCFRecord::ArrangeTokens(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                              const TSheetInfo& SheetInfo, bool CheckOnly, const TCellPos& Base, const TCellPos& NewBase)
{
    const Integer size2 = Formula2Size(), size1 = Formula1Size();
    // Counted back from the end of the data: with 30 bytes and sizes 5 and 3, the second formula
    // takes 27..29 and the first 22..26.
    const Integer end2 = DataSize(), start2 = end2 - size2, start1 = start2 - size1;
    // The work is done in a copy, so that a refused token in the second formula can't leave the
    // first one already moved.
    TRecordData copy = Data;
    try {
        if (size1 > 0)
            ArrangeRelativeTokens(copy, start1, start2, RowPos, RowCount, ColPos, ColCount, SheetInfo, Base.Row,
                                  Base.Col, NewBase.Row, NewBase.Col);
        if (size2 > 0)
            ArrangeRelativeTokens(copy, start2, end2, RowPos, RowCount, ColPos, ColCount, SheetInfo, Base.Row,
                                  Base.Col, NewBase.Row, NewBase.Col);
    } catch (const ETokenException& E) {
        throw EExcelException(ErrBadCF, {E.Token});
    }
    if (!CheckOnly) Data = std::move(copy);
}

// ---- TCondFmt -----------------------------------------------------------------------------------

namespace {

// The CONDFMT data before the range count: rule count, options, bounding box.
constexpr Integer HeaderSize = 12;

void WriteWord(TStream& Stream, Word W)
{
    const Byte b[2] = {static_cast<Byte>(W), static_cast<Byte>(W >> 8)};
    Stream.WriteBuffer(b, 2);
}

// Where the first cell of a box (First on one axis) lies before and after a
// change at Pos of Count: when the change deletes it, the rules count from the
// first cell that stays.
void Anchor(Integer First, Integer Pos, Integer Count, Integer Max, Integer& Before, Integer& After)
{
    Before = First;
    // Deleting rows 4 to 6 (Pos 4, Count -3) with First 5 gives Before 7 and After 4. Inserting 2
    // rows at 3 gives 5 and 7.
    if (Count < 0 && First >= Pos && First < Pos - Count) Before = Pos - Count;
    After = Before >= Pos ? std::clamp<Integer>(Before + Count, 0, Max) : Before;
}

}  // namespace

TCondFmt::TCondFmt()
{
    FRangeValuesList = std::make_unique<TRangeValuesList>(HeaderSize);
    // A rule on one cell is still a rule.
    FRangeValuesList->SetKeepSingleCells(true);
}

void TCondFmt::Clear()
{
    FRangeValuesList->Clear();
    FRules.Clear();
    FOptionFlags = 0;
    std::fill(std::begin(FBox), std::end(FBox), 0);
    FExpected = 0;
}

std::unique_ptr<TRangeEntry> TCondFmt::DoCopyTo() const
{
    auto copy = std::make_unique<TCondFmt>();
    copy->FRangeValuesList->CopyFrom(*FRangeValuesList);
    copy->FOptionFlags = FOptionFlags;
    std::copy(std::begin(FBox), std::end(FBox), copy->FBox);
    // Copied too, so that a copy made while rules are still to come accepts the remaining ones.
    copy->FExpected = FExpected;
    copy->FRules.CopyFrom(FRules);
    return copy;
}

void TCondFmt::LoadFromStream(std::unique_ptr<TBaseRecord> First)
{
    // Cleared before the checks, so a record refused as too short leaves the format empty and not
    // with its former contents.
    Clear();
    if (First->DataSize() < HeaderSize + 2) throw EExcelException(ErrExcelInvalid);
    FExpected = GetWord(First->Data, 0);
    FOptionFlags = GetWord(First->Data, 2);
    for (Integer i = 0; i < 4; i++) FBox[i] = GetWord(First->Data, 4 + 2 * i);
    try {
        FRangeValuesList->Load(*First, HeaderSize);
    } catch (const EExcelException&) {
        throw EExcelException(ErrExcelInvalid);
    }
}

void TCondFmt::AddRule(std::unique_ptr<TCFRecord> Rule)
{
    // This also refuses a rule when no CONDFMT was loaded, as FExpected is then 0.
    if (PendingRules() <= 0) throw EExcelException(ErrInvalidCF);
    FRules.Add(std::move(Rule));
}

void TCondFmt::WriteParts(TStream& Stream, Integer N, const TXlsCellRange* Range) const
{
    // N is the number of ranges to write, from the whole list or from within Range. Each part is a
    // record of its own followed by the rules, and carries the box of the whole format, not one
    // for its own ranges.
    for (Integer k = 0; k < FRangeValuesList->RepeatCountR(N); k++) {
        WriteWord(Stream, xlr::CONDFMT);
        WriteWord(Stream, static_cast<Word>(FRangeValuesList->RecordSizeR(k, N)));
        WriteWord(Stream, static_cast<Word>(FRules.Count()));
        WriteWord(Stream, FOptionFlags);
        for (Word w : FBox) WriteWord(Stream, w);
        if (Range)
            FRangeValuesList->SaveRangeToStreamR(Stream, k, *Range);
        else
            FRangeValuesList->SaveToStreamR(Stream, k);
        const_cast<TBaseRecordList&>(FRules).SaveToStream(Stream, false);
    }
}

void TCondFmt::SaveToStream(TStream& Stream)
{
    const Integer n = FRangeValuesList->Count();
    // Without ranges nothing is written, not even the rules, and TotalSize gives 0 to match.
    if (n > 0) WriteParts(Stream, n, nullptr);
}

void TCondFmt::SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range)
{
    const Integer n = FRangeValuesList->CountRangeRecords(Range);
    if (n > 0) WriteParts(Stream, n, &Range);
}

Int64 TCondFmt::TotalSize() const
{
    const Integer n = FRangeValuesList->Count();
    if (n == 0) return 0;
    // Has to mirror WriteParts, which writes the rules once per part: 2 parts with 80 bytes of
    // rules add 160.
    return FRangeValuesList->TotalSizeR(n) + FRangeValuesList->RepeatCountR(n) * FRules.GetTotalSize();
}

Int64 TCondFmt::TotalRangeSize(const TXlsCellRange& Range) const
{
    const Integer n = FRangeValuesList->CountRangeRecords(Range);
    if (n == 0) return 0;
    return FRangeValuesList->TotalSizeR(n) + FRangeValuesList->RepeatCountR(n) * FRules.GetTotalSize();
}

void TCondFmt::RuleBases(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount, TCellPos& Base,
                         TCellPos& NewBase) const
{
    Anchor(FBox[0], RowPos, RowCount, 65535, Base.Row, NewBase.Row);
    Anchor(FBox[2], ColPos, ColCount, 255, Base.Col, NewBase.Col);
}

void TCondFmt::CheckInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                      const TSheetInfo& SheetInfo) const
{
    TCellPos base, newBase;
    RuleBases(RowPos, RowCount, ColPos, ColCount, base, newBase);
    for (Integer i = 0; i < FRules.Count(); i++)
        Rule(i)->ArrangeTokens(RowPos, RowCount, ColPos, ColCount, SheetInfo, true, base, newBase);
}

void TCondFmt::ArrangeInsertRowsAndCols(Integer RowPos, Integer RowCount, Integer ColPos, Integer ColCount,
                                        const TSheetInfo& SheetInfo)
{
    // Every rule is checked before the ranges or any rule change.
    CheckInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount, SheetInfo);
    TCellPos base, newBase;
    // Taken before the box moves below, because the rules' relative references count from where
    // its first cell stood.
    RuleBases(RowPos, RowCount, ColPos, ColCount, base, newBase);
    Word& r1 = FBox[0];
    Word& r2 = FBox[1];
    Word& c1 = FBox[2];
    Word& c2 = FBox[3];
    if (RowPos <= r2 || ColPos <= c2) FRangeValuesList->ArrangeInsertRowsAndCols(RowPos, RowCount, ColPos, ColCount);
    auto move = [](Word& First, Word& Last, Integer Pos, Integer Count, Integer Max) {
        if (Pos > Last) return;
        // The lower limit Pos serves deletions that start above the box: with First 5 and 3 rows
        // deleted at 4, 5 - 3 = 2 is raised to 4, the row where the first remaining cell lands.
        if (Pos <= First) First = static_cast<Word>(std::clamp<Integer>(First + Count, Pos, Max));
        Last = static_cast<Word>(std::clamp<Integer>(Last + Count, First, Max));
    };
    if (RowCount != 0) move(r1, r2, RowPos, RowCount, 65535);
    if (ColCount != 0) move(c1, c2, ColPos, ColCount, 255);
    for (Integer i = 0; i < FRules.Count(); i++)
        Rule(i)->ArrangeTokens(RowPos, RowCount, ColPos, ColCount, SheetInfo, false, base, newBase);
}

void TCondFmt::DeleteRowsOrCols(Integer Start, Integer Count, bool IsColumns, const TSheetInfo& SheetInfo)
{
    // A deletion is tested as an insertion of a negative count, ahead of the first change to the
    // ranges.
    if (IsColumns)
        CheckInsertRowsAndCols(0, 0, Start, -Count, SheetInfo);
    else
        CheckInsertRowsAndCols(Start, -Count, 0, 0, SheetInfo);
    FRangeValuesList->DeleteRows(Start, Count, IsColumns, true);
    TRangeEntry::DeleteRowsOrCols(Start, Count, IsColumns, SheetInfo);
}

void TCondFmt::InsertAndCopyRowsOrCols(Integer First, Integer Last, Integer Dest, Integer Count, bool IsColumns,
                                       const TSheetInfo& SheetInfo)
{
    // Read before the base call, so that the overlap is judged by the box as it stood when the
    // method was entered.
    const Word boxFirst = FBox[IsColumns ? 2 : 0], boxLast = FBox[IsColumns ? 3 : 1];
    const bool overlaps = Last >= boxFirst && First <= boxLast;
    TRangeEntry::InsertAndCopyRowsOrCols(First, Last, Dest, Count, IsColumns, SheetInfo);
    if (!overlaps) return;
    FRangeValuesList->CopyRowsInclusive(First, Last, Dest, Count, IsColumns);
    // The box grows over the copies.
    Integer lo = 65535, hi = 0;
    for (Integer i = 0; i < FRangeValuesList->Count(); i++) {
        const TExcelRange& r = FRangeValuesList->Items(i);
        lo = std::min<Integer>(lo, IsColumns ? r.C1 : r.R1);
        hi = std::max<Integer>(hi, IsColumns ? r.C2 : r.R2);
    }
    // Only the axis of the copy is recalculated. With no ranges the box stays as it is, since lo
    // and hi would still hold their start values 65535 and 0.
    if (FRangeValuesList->Count() > 0) {
        FBox[IsColumns ? 2 : 0] = static_cast<Word>(lo);
        FBox[IsColumns ? 3 : 1] = static_cast<Word>(hi);
    }
}
