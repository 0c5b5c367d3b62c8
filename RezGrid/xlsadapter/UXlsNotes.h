// Cell comments: the NOTE records of a sheet, kept per row and sorted by
// column, each linked to the comment shape in the sheet's drawing that holds
// its text. The drawing is any class with
//   TEscherClientDataRecord* FindObjId(Word ObjId);
//   TEscherClientDataRecord* AddNewComment(const TImageProperties& Properties, TSheet* dSheet);
// (the sheet's TDrawing; tests use a small stand-in).
#pragma once

#include <memory>
#include <vector>

#include "UEscherRecords.h"
#include "UWbMessages.h"
#include "Uxlsbaserecordlists.h"

class TSheet;
class TEscherClientTextBoxRecord;

namespace xlr {
inline constexpr Word NOTE_ = 0x001C;
}  // namespace xlr

class TNoteRecord : public TRecordOf<TNoteRecord, TBaseRowColRecord> {
public:
    // From a file: refuses data shorter than row, column, options and object id.
    TNoteRecord(Word aId, TRecordData aData);
    // A new comment at (Row, Col) with its shape made by the drawing.
    template <class TDwg>
    TNoteRecord(Integer Row, Integer Col, const WideString& Text, TDwg& Drawing, const TImageProperties& Properties,
                TSheet* dSheet)
        : TRecordOf(xlr::NOTE_, NewNoteData(Row, Col, Text))
    {
        LinkNewShape(Drawing.AddNewComment(Properties, dSheet));
        SetText(Text);
    }

    // A copy shares the source's shape until ArrangeCopyRowsAndCols copies it.
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;
    // Moves the note, then its comment shape (forced: the box keeps its size).
    void ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                  const TSheetInfo& SheetInfo) override;
    // Copies the comment shape with these offsets, links the copy, then moves.
    void ArrangeCopyRowsAndCols(Integer RowOffset, Integer ColOffset) override;

    Word ObjId() const { return GetWord(Data, 6); }
    // The comment's ClientData record in the drawing; null when not linked.
    TEscherClientDataRecord* Dwg() const { return FDwg; }
    template <class TDwg>
    void FixDwgIds(TDwg& Drawing)
    {
        FDwg = Drawing.FindObjId(ObjId());
    }
    void Unlink() { FDwg = nullptr; }
    // Where the note goes among the sheet's notes on save: files keep the
    // order they were read in, new notes come last.
    std::uint64_t SaveOrder = 0;
    // Text of the client text box of the comment's shape; empty without one.
    WideString GetText() const;
    void SetText(const WideString& Text);
    // Takes the comment shape out of the drawing and frees it. A note is freed
    // this way when it goes on its own; freeing the whole sheet leaves the
    // drawing to go with it.
    void RemoveShape();

private:
    static TRecordData NewNoteData(Integer Row, Integer Col, const WideString& Text);
    void LinkNewShape(TEscherClientDataRecord* Shape);
    TEscherClientTextBoxRecord* TextBox() const;

    TEscherClientDataRecord* FDwg = nullptr;  // borrowed from the drawing
};

class TNoteRecordList : public TBaseRowColRecordList {
public:
    TNoteRecord* Items(Integer Index) const { return static_cast<TNoteRecord*>(TBaseRecordList::Items(Index)); }
    template <class TDwg>
    void FixDwgIds(TDwg& Drawing)
    {
        for (Integer i = 0; i < Count(); i++) Items(i)->FixDwgIds(Drawing);
    }
};

class TNoteList : public TObject {
public:
    TNoteList() = default;
    TNoteList(const TNoteList&) = delete;
    TNoteList& operator=(const TNoteList&) = delete;

    // Rows with notes or below one; entry Row is null for a row without notes.
    Integer Count() const { return static_cast<Integer>(FRows.size()); }
    TNoteRecordList* Items(Integer Row) const;
    // Notes of the row (0 for a row beyond the list).
    Integer NoteCount(Integer Row) const;
    // The note at (Row, Col), or null.
    TNoteRecord* FindNote(Integer Row, Integer Col) const;

    void AddRecord(std::unique_ptr<TNoteRecord> Note);
    template <class TDwg>
    TNoteRecord* AddNewComment(Integer Row, Integer Col, const WideString& Text, TDwg& Drawing,
                               const TImageProperties& Properties, TSheet* dSheet)
    {
        auto note = std::make_unique<TNoteRecord>(Row, Col, Text, Drawing, Properties, dSheet);
        TNoteRecord* result = note.get();
        AddRecord(std::move(note));
        return result;
    }
    // Removes note Index of Row with its comment shape.
    void DeleteNote(Integer Row, Integer Index);
    // Frees every note; the drawing is left alone.
    void Clear() { FRows.clear(); }
    // Copies of the notes of Source, not linked yet (FixDwgIds links them to a copied drawing).
    void CopyFrom(const TNoteList& Source);
    template <class TDwg>
    void FixDwgIds(TDwg& Drawing)
    {
        for (auto& row : FRows)
            if (row) row->FixDwgIds(Drawing);
    }

    void SaveToStream(TStream& Stream);
    // A range save writes the notes inside Range that have their comment
    // boxes: the boxes go into the range's drawing (RangeShapes), so no note
    // names an object that is not there.
    void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range);
    Int64 TotalSize() const;
    Int64 TotalRangeSize(const TXlsCellRange& Range) const;
    // The comment boxes (top-level shapes) of the notes a range save writes, in their order.
    std::vector<TEscherRecord*> RangeShapes(const TXlsCellRange& Range) const;

    // Row and column changes of the notes' own sheet (0-based). Every note is
    // checked first: a change that would push one off the sheet raises
    // "Too many entries" and moves nothing.
    // Without Copy the notes only move.
    void InsertAndCopyRows(Integer FirstRow, Integer LastRow, Integer DestRow, Integer Count,
                           const TSheetInfo& SheetInfo, bool Copy = true);
    void InsertAndCopyCols(Integer FirstCol, Integer LastCol, Integer DestCol, Integer Count,
                           const TSheetInfo& SheetInfo, bool Copy = true);
    // Notes of the deleted rows or columns go with their shapes; the others move back.
    void DeleteRows(Integer Row, Integer Count, const TSheetInfo& SheetInfo);
    void DeleteCols(Integer Col, Integer Count, const TSheetInfo& SheetInfo);
    // Raises when moving the notes at or after Pos by Shift rows (columns) would push one off the sheet.
    void CheckInsertRows(Integer DestRow, Integer Shift) const;
    void CheckInsertCols(Integer DestCol, Integer Shift) const;

private:
    TNoteRecordList& RowList(Integer Row);  // made when missing
    // Every note in save order, those outside Range (when given) left out.
    std::vector<TNoteRecord*> InSaveOrder(const TXlsCellRange* Range) const;

    std::vector<std::unique_ptr<TNoteRecordList>> FRows;
    std::uint64_t FNextOrder = 0;
};
