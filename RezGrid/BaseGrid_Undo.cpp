// TRizUrizEduvUzur: the undo history of a grid's cell changes.
//
// The position counts the items, from the first, that are applied: undo
// steps it back, redo forward. It never leaves 0 .. item count, whatever
// trimming to MaxLevel did to the markers of a sequence.
#include "BaseGrid.h"

#include <algorithm>

void TUndoRedoItem::Assign(TPersistent* Source) {
    const auto* S = dynamic_cast<const TUndoRedoItem*>(Source);
    if (!S) {
        TCollectionItem::Assign(Source);
        return;
    }
    FRow = S->FRow;
    FCol = S->FCol;
    FValue = S->FValue;
    FOrigValue = S->FOrigValue;
    FSequenceStart = S->FSequenceStart;
    FSequenceStop = S->FSequenceStop;
}

void TRizUrizEduvUzur::RegisterChange(int ACol, int ARow, const std::string& OldValue,
                                      const std::string& NewValue) {
    if (FMaxLevel > 0) {
        while (FItems.Count() >= FMaxLevel) FItems.Delete(0);
    }
    // Changes undone since stay in the list, before this one: undoing past
    // this change writes their old texts again.
    TUndoRedoItem* I = FItems.Add();
    I->SetCol(ACol);
    I->SetRow(ARow);
    I->SetValue(NewValue);
    I->SetOrigValue(OldValue);
    FLevel = FItems.Count();
}

void TRizUrizEduvUzur::AddMarker(bool Start) {
    TUndoRedoItem* I = FItems.Add();
    I->SetCol(-1);
    I->SetRow(-1);
    I->SetSequenceStart(Start);
    I->SetSequenceStop(!Start);
    FLevel = FItems.Count();
}

void TRizUrizEduvUzur::StartSequence() { AddMarker(true); }

void TRizUrizEduvUzur::StopSequence() { AddMarker(false); }

void TRizUrizEduvUzur::Reset() {
    FItems.Clear();
    FLevel = 0;
}

void TRizUrizEduvUzur::UndoChange(const TUndoRedoItem* I) {
    if (I->IsMarker()) return;
    const std::string Current = FGrid->GetCellEx(I->Col(), I->Row());
    if (OnUndo) OnUndo(this, FGrid, I->Col(), I->Row(), Current, I->OrigValue());
    FGrid->SetCellEx(I->Col(), I->Row(), I->OrigValue());
    // A moved column is found at its displayed place.
    const int C = FGrid->DisplColIndex(I->Col());
    if (C >= 0 && C < FGrid->ColCount() && I->Row() >= 0 && I->Row() < FGrid->RowCount()) {
        FGrid->SetCol(C);
        FGrid->SetRow(I->Row());
    }
}

void TRizUrizEduvUzur::RedoChange(const TUndoRedoItem* I) {
    if (I->IsMarker()) return;
    const std::string Current = FGrid->GetCellEx(I->Col(), I->Row());
    if (OnRedo) OnRedo(this, FGrid, I->Col(), I->Row(), Current, I->Value());
    FGrid->SetCellEx(I->Col(), I->Row(), I->Value());
    if (I->Col() >= 0 && I->Col() < FGrid->ColCount() && I->Row() >= 0 && I->Row() < FGrid->RowCount()) {
        FGrid->SetCol(I->Col());
        FGrid->SetRow(I->Row());
    }
}

void TRizUrizEduvUzur::Undo() {
    if (!FGrid || FLevel < 1 || FItems.Count() < FLevel) return;
    const TUndoRedoItem* Last = Item(FLevel);
    if (Last->SequenceStop()) {
        --FLevel;
        while (FLevel >= 1 && !Item(FLevel)->SequenceStart()) {
            UndoChange(Item(FLevel));
            --FLevel;
        }
        // Past the start marker; trimming may have taken it, and then the
        // sequence ends at the first item.
        FLevel = std::max(FLevel - 1, 0);
        FGrid->Invalidate();
        return;
    }
    UndoChange(Last);
    if (!Last->IsMarker()) FGrid->RepaintCell(FGrid->DisplColIndex(Last->Col()), Last->Row());
    --FLevel;
}

void TRizUrizEduvUzur::Redo() {
    if (!FGrid || FItems.Count() <= FLevel) return;
    ++FLevel;
    const TUndoRedoItem* First = Item(FLevel);
    if (!First->SequenceStart()) {
        RedoChange(First);
        return;
    }
    // Up to the stop marker, which counts as applied; an open sequence
    // ends with the list.
    ++FLevel;
    while (FLevel <= FItems.Count() && !Item(FLevel)->SequenceStop()) {
        RedoChange(Item(FLevel));
        ++FLevel;
    }
    FLevel = std::min(FLevel, FItems.Count());
    FGrid->Invalidate();
}
