/*
 * Keeps the cell comments of one sheet in step with their boxes in the drawing. The list holds one
 * entry per row, and each row keeps its notes by column. A note borrows a pointer into the
 * drawing, so moving, copying or deleting a note goes through that pointer to the shape first or
 * right after. Row and column edits check the sheet limits, then move the notes past the edit,
 * then copy. Row entries and the row stored in each note must agree after every edit. Saving
 * ignores cell order and follows the SaveOrder stamps.
 */
#include "UXlsNotes.h"

#include <algorithm>

#include "UEscherOtherRecords.h"
#include "UXlsClientData.h"

namespace {

// The sign test matters: two unset indexes of -1 are equal, yet must not count as the same sheet.
bool NoteOwnSheet(const TSheetInfo& SheetInfo)
{
    return SheetInfo.InsSheet >= 0 && SheetInfo.InsSheet == SheetInfo.FormulaSheet;
}

// Both limits are 0-based and inclusive, and small enough for the 16-bit fields the cell is stored
// in.
constexpr Integer MaxNoteRow = 65535;
constexpr Integer MaxNoteCol = 255;

}  // namespace

// ---- TNoteRecord -----------------------------------------------------------------------

TNoteRecord::TNoteRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // Four words are read from the data: row at 0, column at 2, options at 4 and object id at 6.
    // Eight bytes are the least that keeps ObjId inside it.
    if (Data.size() < 8) throw EExcelException(ErrExcelInvalid);
}

// Runs while the base class is being constructed, so it is static and may not touch any member of
// the note.
TRecordData TNoteRecord::NewNoteData(Integer Row, Integer Col, const WideString& Text)
{
    if (Row < 0 || Row > MaxNoteRow) throw EExcelException(ErrXlsIndexOutBounds, {Row, "Row", 0, MaxNoteRow});
    if (Col < 0 || Col > MaxNoteCol) throw EExcelException(ErrXlsIndexOutBounds, {Col, "Column", 0, MaxNoteCol});
    // Checked before the drawing gets a shape, so a refused text leaves none behind.
    if (Text.size() > 65535) throw EExcelException(ErrTooManyEntries, {Integer(Text.size()), 65535});
    TRecordData d(10, 0);
    SetWord(d, 0, static_cast<Word>(Row));
    SetWord(d, 2, static_cast<Word>(Col));
    return d;  // options 0 (not shown all the time), object id later, empty author
}

// Writes the shape's object id into the note's data, since FixDwgIds later finds the shape by that
// id alone. Without a shape the id stays 0.
void TNoteRecord::LinkNewShape(TEscherClientDataRecord* Shape)
{
    FDwg = Shape;
    if (FDwg && FDwg->ClientData()) SetWord(Data, 6, FDwg->ClientData()->GetId());
}

std::unique_ptr<TBaseRecord> TNoteRecord::DoCopyTo() const
{
    std::unique_ptr<TBaseRecord> copy = TBaseRecord::DoCopyTo();
    // Two notes now point at one shape. The copy needs ArrangeCopyRowsAndCols or Unlink before
    // either note removes the shape, or the other is left with a stale pointer.
    static_cast<TNoteRecord&>(*copy).FDwg = FDwg;
    return copy;
}

void TNoteRecord::ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                           const TSheetInfo& SheetInfo)
{
    TBaseRowColRecord::ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
    // The drawing belongs to the notes' own sheet, so an insert on another sheet must not shift
    // the boxes.
    if (!FDwg || !NoteOwnSheet(SheetInfo)) return;
    if (TEscherRecord* root = FDwg->FindRoot())
        root->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo, true, nullptr);
}

void TNoteRecord::ArrangeCopyRowsAndCols(Integer RowOffset, Integer ColOffset)
{
    if (FDwg) {
        // FDwg still points at the source's shape here; CopyDwg gives back the matching record
        // inside the new shape. If that fails, the exception leaves row, column and object id as
        // they were.
        auto* copied = dynamic_cast<TEscherClientDataRecord*>(FDwg->CopyDwg(RowOffset, ColOffset, nullptr));
        if (!copied) throw EExcelException(ErrLoadingEscher);
        FDwg = copied;
        // The copied shape has its own ClientData, so the id taken over from the source is
        // replaced to match it.
        if (FDwg->ClientData()) SetWord(Data, 6, FDwg->ClientData()->GetId());
    }
    TBaseRowColRecord::ArrangeCopyRowsAndCols(RowOffset, ColOffset);
}

// Climbs from the linked record to the top of its shape and searches down from there. Gives null
// when the note is unlinked, the top is not a container or no text box is found.
TEscherClientTextBoxRecord* TNoteRecord::TextBox() const
{
    if (!FDwg) return nullptr;
    auto* root = dynamic_cast<TEscherContainerRecord*>(FDwg->FindRoot());
    return root ? root->FindRec<TEscherClientTextBoxRecord>() : nullptr;
}

WideString TNoteRecord::GetText() const
{
    const TEscherClientTextBoxRecord* box = TextBox();
    return box ? box->GetValue() : WideString();
}

void TNoteRecord::SetText(const WideString& Text)
{
    // Without a text box the text is dropped silently, just as GetText then returns an empty
    // string.
    if (TEscherClientTextBoxRecord* box = TextBox()) box->SetValue(Text);
}

void TNoteRecord::RemoveShape()
{
    if (!FDwg) return;
    TEscherSpgrContainerRecord* patriarch = FDwg->Patriarch();
    if (!patriarch) throw EExcelException(ErrLoadingEscher);
    // The root is looked up while the link still exists, and the link is cleared before the delete
    // frees the record it points to. A second call then does nothing. A root that is not directly
    // in the patriarch is only unlinked.
    TEscherRecord* root = FDwg->FindRoot();
    FDwg = nullptr;
    const Integer index = root ? patriarch->FContainedRecords.IndexOf(root) : -1;
    if (index >= 0) patriarch->FContainedRecords.Delete(index);
}

// ---- TNoteList -------------------------------------------------------------------------

TNoteRecordList* TNoteList::Items(Integer Row) const
{
    return Row >= 0 && Row < Count() ? FRows[Row].get() : nullptr;
}

Integer TNoteList::NoteCount(Integer Row) const
{
    const TNoteRecordList* list = Items(Row);
    return list ? list->Count() : 0;
}

TNoteRecord* TNoteList::FindNote(Integer Row, Integer Col) const
{
    TNoteRecordList* list = Items(Row);
    Integer index = 0;
    return list && list->Find(Col, index) ? list->Items(index) : nullptr;
}

// Row must not be negative. Asking for row 5 of a 3-row list grows it to 6 entries, with rows 3
// and 4 left null.
TNoteRecordList& TNoteList::RowList(Integer Row)
{
    if (Row >= Count()) FRows.resize(Row + 1);
    if (!FRows[Row]) FRows[Row] = std::make_unique<TNoteRecordList>();
    return *FRows[Row];
}

void TNoteList::AddRecord(std::unique_ptr<TNoteRecord> Note)
{
    Note->SaveOrder = FNextOrder++;
    TNoteRecordList& list = RowList(Note->GetRow());
    Integer index = 0;
    // The result is ignored because only the insertion place is wanted: a note already on this
    // cell stays beside the new one.
    list.Find(Note->GetColumn(), index);
    list.Insert(index, std::move(Note));
}

void TNoteList::DeleteNote(Integer Row, Integer Index)
{
    TNoteRecordList* list = Items(Row);
    if (!list || Index < 0 || Index >= list->Count())
        throw EExcelException(ErrXlsIndexOutBounds, {Index, "Index", 0, list ? list->Count() - 1 : -1});
    // The shape goes first, while the note that links to it still exists. If RemoveShape raises,
    // the note stays in the list.
    list->Items(Index)->RemoveShape();
    list->Delete(Index);
}

void TNoteList::CopyFrom(const TNoteList& Source)
{
    Clear();
    // Walking in save order lets AddRecord hand out new stamps in the same sequence, so the copy
    // is written in the order of its source.
    for (const TNoteRecord* n : Source.InSaveOrder(nullptr)) {
        std::unique_ptr<TBaseRecord> copy = TBaseRecord::CopyTo(n);
        auto* note = static_cast<TNoteRecord*>(copy.release());
        note->Unlink();  // until the copied drawing links it
        AddRecord(std::unique_ptr<TNoteRecord>(note));
    }
}

namespace {

// The comment box of a note as a shape of the patriarch group; null when the
// note has none (or it sits inside another group).
TEscherRecord* TopShapeOf(const TNoteRecord* Note)
{
    if (!Note->Dwg()) return nullptr;
    TEscherRecord* root = Note->Dwg()->FindRoot();
    return root && root != Note->Dwg()->Patriarch() ? root : nullptr;
}

}  // namespace

std::vector<TNoteRecord*> TNoteList::InSaveOrder(const TXlsCellRange* Range) const
{
    std::vector<TNoteRecord*> notes;
    for (auto& row : FRows)
        if (row)
            for (Integer i = 0; i < row->Count(); i++) {
                TNoteRecord* n = row->Items(i);
                // A range save carries only notes whose comment boxes go with them.
                if (Range && !(n->GetRow() >= Range->Top && n->GetRow() <= Range->Bottom &&
                               n->GetColumn() >= Range->Left && n->GetColumn() <= Range->Right && TopShapeOf(n)))
                    continue;
                notes.push_back(n);
            }
    // Each note gets its own stamp from FNextOrder, so there are no ties and the sort need not be
    // stable.
    const auto before = [](auto* A, auto* B) { return A->SaveOrder < B->SaveOrder; };
    // Notes made row by row are in order already.
    if (!std::is_sorted(notes.begin(), notes.end(), before)) std::sort(notes.begin(), notes.end(), before);
    return notes;
}

void TNoteList::SaveToStream(TStream& Stream)
{
    for (TNoteRecord* n : InSaveOrder(nullptr)) n->SaveToStream(Stream, false);
}

void TNoteList::SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range)
{
    for (TNoteRecord* n : InSaveOrder(&Range)) n->SaveToStream(Stream, false);
}

Int64 TNoteList::TotalSize() const
{
    // Every note is written; the order does not change the sum.
    Int64 size = 0;
    for (auto& row : FRows)
        if (row)
            for (Integer i = 0; i < row->Count(); i++) size += row->Items(i)->TotalSize();
    return size;
}

Int64 TNoteList::TotalRangeSize(const TXlsCellRange& Range) const
{
    Int64 size = 0;
    // Uses the same selection as SaveRangeToStream and RangeShapes, so the size, the records and
    // the boxes agree.
    for (const TNoteRecord* n : InSaveOrder(&Range)) size += n->TotalSize();
    return size;
}

std::vector<TEscherRecord*> TNoteList::RangeShapes(const TXlsCellRange& Range) const
{
    std::vector<TEscherRecord*> shapes;
    // TopShapeOf cannot give null here, because a ranged InSaveOrder has already left out notes
    // without a top-level shape.
    for (TNoteRecord* n : InSaveOrder(&Range)) shapes.push_back(TopShapeOf(n));
    return shapes;
}

void TNoteList::CheckInsertRows(Integer DestRow, Integer Shift) const
{
    if (Shift <= 0) return;
    // Searches upwards from the end and stops at DestRow, as rows above it do not move. With the
    // last note on row 65530, a shift of 5 reaches 65535 and passes; a shift of 6 raises.
    for (Integer r = Count() - 1; r >= std::max(DestRow, 0); r--)
        if (FRows[r] && FRows[r]->Count() > 0) {
            if (r + Shift > MaxNoteRow) throw EExcelException(ErrTooManyEntries, {r + Shift, MaxNoteRow});
            return;  // the last row with notes decides
        }
}

void TNoteList::CheckInsertCols(Integer DestCol, Integer Shift) const
{
    if (Shift <= 0) return;
    // Each row has its own last column, so all rows are looked at, unlike the row check, which can
    // stop at the first hit.
    for (auto& row : FRows)
        if (row)
            for (Integer i = 0; i < row->Count(); i++) {
                const Integer c = row->Items(i)->GetColumn();
                if (c >= DestCol && c + Shift > MaxNoteCol)
                    throw EExcelException(ErrTooManyEntries, {c + Shift, MaxNoteCol});
            }
}

void TNoteList::InsertAndCopyRows(Integer FirstRow, Integer LastRow, Integer DestRow, Integer Count_,
                                  const TSheetInfo& SheetInfo, bool Copy)
{
    // The source rows are inclusive: rows 4 to 5 make a block of 2, and three copies open a gap of
    // 6 rows.
    const Integer block = LastRow - FirstRow + 1;
    if (Count_ <= 0 || block <= 0 || DestRow < 0) return;
    const Integer shift = block * Count_;
    CheckInsertRows(DestRow, shift);

    // Move the rows at and below DestRow down, notes and shapes alike.
    if (DestRow < Count()) {
        // Adds empty entries at the end and rotates them into the gap. With 5 rows, DestRow 2 and
        // shift 2, the list grows to 7 and old row 2 ends at entry 4.
        FRows.resize(FRows.size() + shift);
        std::rotate(FRows.begin() + DestRow, FRows.end() - shift, FRows.end());
        // The entries have moved but their notes still store the old rows, so DestRow is the right
        // position to pass.
        for (Integer r = DestRow + shift; r < Count(); r++)
            if (FRows[r])
                for (Integer i = 0; i < FRows[r]->Count(); i++)
                    FRows[r]->Items(i)->ArrangeInsertRowsAndCols(DestRow, shift, 0, 0, SheetInfo);
    }
    // Then copy the source rows, from where they lie now, into the gap.
    for (Integer k = 0; k < (Copy ? Count_ : 0); k++)
        for (Integer i = 0; i < block; i++) {
            const Integer source = FirstRow + i;
            // Decided row by row, since DestRow may lie inside the source block. With source row
            // 4, DestRow 2 and shift 3, the source now lies at 7 and its first copy moves by -5.
            const Integer from = source >= DestRow ? source + shift : source;
            const Integer to = DestRow + k * block + i;
            const TNoteRecordList* list = Items(from);
            if (!list) continue;
            std::vector<std::unique_ptr<TNoteRecord>> copies;
            for (Integer j = 0; j < list->Count(); j++) {
                const TNoteRecord* note = list->Items(j);
                if (!note->Dwg()) continue;  // a note whose shape is missing cannot be copied
                std::unique_ptr<TBaseRecord> copy = TBaseRecord::CopyTo(note);
                auto* copied = static_cast<TNoteRecord*>(copy.release());
                // Owned by the vector before the next call, which can raise, so a failure there
                // frees the copy.
                copies.emplace_back(copied);
                // Sets the new row as well as the new shape, and must come before AddRecord, which
                // files the note by its row.
                copied->ArrangeCopyRowsAndCols(to - from, 0);
            }
            for (auto& c : copies) AddRecord(std::move(c));
        }
}

void TNoteList::InsertAndCopyCols(Integer FirstCol, Integer LastCol, Integer DestCol, Integer Count_,
                                  const TSheetInfo& SheetInfo, bool Copy)
{
    const Integer block = LastCol - FirstCol + 1;
    if (Count_ <= 0 || block <= 0 || DestCol < 0) return;
    const Integer shift = block * Count_;
    CheckInsertCols(DestCol, shift);

    for (Integer r = 0; r < Count(); r++) {
        TNoteRecordList* list = FRows[r].get();
        if (!list) continue;
        // Notes at or past DestCol all move by the same amount, so the row stays sorted.
        for (Integer i = 0; i < list->Count(); i++)
            if (list->Items(i)->GetColumn() >= DestCol)
                list->Items(i)->ArrangeInsertRowsAndCols(0, 0, DestCol, shift, SheetInfo);
        std::vector<TNoteRecord*> sources;
        for (Integer i = 0; i < list->Count(); i++) {
            TNoteRecord* note = list->Items(i);
            const Integer c = note->GetColumn();
            // The move left the gap empty, so a column at or past its end belongs to a moved note.
            // With DestCol 3 and shift 2, a note now at 6 was at 4.
            const Integer original = c >= DestCol + shift ? c - shift : c;
            if (Copy && original >= FirstCol && original <= LastCol && note->Dwg()) sources.push_back(note);
        }
        // Copies wait here until all are made, because inserting them at once would add to the row
        // the sources were picked from.
        std::vector<std::unique_ptr<TNoteRecord>> copies;
        for (Integer k = 0; k < Count_; k++)
            for (const TNoteRecord* note : sources) {
                const Integer c = note->GetColumn();
                const Integer original = c >= DestCol + shift ? c - shift : c;
                std::unique_ptr<TBaseRecord> copy = TBaseRecord::CopyTo(note);
                auto* copied = static_cast<TNoteRecord*>(copy.release());
                copies.emplace_back(copied);
                // Target column minus present column. Copying columns 2 to 3 once to DestCol 2, a
                // note from column 3 now lies at 5, so the offset is 2 + 0 + 3 - 2 - 5 = -2 and
                // the copy lands on 3.
                copied->ArrangeCopyRowsAndCols(0, DestCol + k * block + original - FirstCol - c);
            }
        for (auto& c : copies) {
            // These notes bypass AddRecord, so they take their stamps here.
            c->SaveOrder = FNextOrder++;
            // A copy lands where a note of the row already is: the older one goes.
            Integer index = 0;
            if (list->Find(c->GetColumn(), index)) DeleteNote(r, index);
            list->Find(c->GetColumn(), index);
            list->Insert(index, std::move(c));
        }
    }
}

void TNoteList::DeleteRows(Integer Row, Integer Count_, const TSheetInfo& SheetInfo)
{
    if (Count_ <= 0 || Row < 0 || Row >= Count()) return;
    const Integer last = std::min(Row + Count_, Count());
    // Going through DeleteNote takes the shapes along; erasing the entries alone would free the
    // notes and leave their boxes in the drawing.
    for (Integer r = Row; r < last; r++)
        if (FRows[r])
            while (FRows[r]->Count() > 0) DeleteNote(r, FRows[r]->Count() - 1);
    FRows.erase(FRows.begin() + Row, FRows.begin() + last);
    // Entries have closed up, but the notes still store their old rows. Deleting 2 rows at 3 puts
    // the note of row 7 in entry 5, and this call brings its stored row to 5 too.
    for (Integer r = Row; r < Count(); r++)
        if (FRows[r])
            for (Integer i = 0; i < FRows[r]->Count(); i++)
                FRows[r]->Items(i)->ArrangeInsertRowsAndCols(Row, -Count_, 0, 0, SheetInfo);
}

void TNoteList::DeleteCols(Integer Col, Integer Count_, const TSheetInfo& SheetInfo)
{
    if (Count_ <= 0 || Col < 0) return;
    for (Integer r = 0; r < Count(); r++) {
        TNoteRecordList* list = FRows[r].get();
        if (!list) continue;
        // Runs backwards so that a delete does not shift notes still to be visited. Deleting 3
        // columns at 2 moves a note from 5 to 2 before the one at 4 is gone; that passing disorder
        // does no harm, as DeleteNote goes by index and not by column.
        for (Integer i = list->Count() - 1; i >= 0; i--) {
            const Integer c = list->Items(i)->GetColumn();
            if (c >= Col + Count_)
                list->Items(i)->ArrangeInsertRowsAndCols(0, 0, Col, -Count_, SheetInfo);
            else if (c >= Col)
                DeleteNote(r, i);
        }
    }
}
