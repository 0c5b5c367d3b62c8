// Hyperlinks of a sheet: HLINK records over a cell range, each with the
// HLINKTOOLTIP record of its screen tip, kept as their bytes and read or
// rebuilt on demand; moved with inserted, copied and deleted rows and columns.
#pragma once

#include <memory>
#include <vector>

#include "UWbMessages.h"
#include "Uxlsbaserecords.h"

namespace xlr {
inline constexpr Word HLINK_ = 0x01B8;
}  // namespace xlr

class TScreenTipRecord : public TRecordOf<TScreenTipRecord> {
public:
    using TRecordOf::TRecordOf;
    explicit TScreenTipRecord(const WideString& Text);
    // The characters up to the first zero; empty for a record too short for its range.
    WideString GetText() const;
    void SetText(const WideString& Text);
    // The range words; nothing for a record too short for them.
    void SetRange(Word FirstRow, Word LastRow, Word FirstCol, Word LastCol);
};

class THLinkRecord : public TRecordOf<THLinkRecord> {
public:
    // From a file: refuses data too short for the range.
    THLinkRecord(Word aId, TRecordData aData);
    // A new link over Range (0-based) with these properties.
    THLinkRecord(const TXlsCellRange& Range, const THyperLink& HyperLink);
    ~THLinkRecord() override;

    std::unique_ptr<TBaseRecord> DoCopyTo() const override;
    // The link, then its tool tip with the link's range.
    void SaveToStream(TStream& Stream, bool Flag) override;
    Integer TotalSize() const override;
    Integer TotalSizeNoHeaders() const override;
    // Takes the HLINKTOOLTIP record read right behind the link.
    bool AttachFollowing(std::unique_ptr<TBaseRecord>& Record) override;

    // Reads the parts; a link whose counts do not fit its bytes raises
    // "Error reading Excel records. File invalid" (and stays as it is).
    THyperLink GetProperties() const;
    // Rebuilds the parts after the first 32 bytes; the screen tip makes,
    // changes or drops the tool tip.
    void SetProperties(const THyperLink& HyperLink);
    TXlsCellRange GetCellRange() const;
    void SetCellRange(const TXlsCellRange& Range);  // 0-based; refuses a range off the sheet
    // Moves the range; a bound that would leave the sheet raises and nothing moves.
    void Offset(Integer RowOfs, Integer ColOfs);
    // Replaces (and frees) the tool tip.
    void AddHint(std::unique_ptr<TScreenTipRecord> ScreenTip);
    TScreenTipRecord* Hint() const { return FHint.get(); }

    Word FirstRow() const { return GetWord(Data, 0); }
    Word LastRow() const { return GetWord(Data, 2); }
    Word FirstCol() const { return GetWord(Data, 4); }
    Word LastCol() const { return GetWord(Data, 6); }
    Word OptionFlags() const;
    void SetOptionFlags(Word Value);
    bool IsUrl() const;
    bool IsFile() const;
    bool IsUNC() const;

    // The range this link gets when InsRange's rows (columns) are inserted
    // aRowCount (aColCount) times, or removed for negative counts; raises
    // when a bound leaves the sheet. Changes nothing.
    TXlsCellRange InsertedRange(const TXlsCellRange& InsRange, Integer aRowCount, Integer aColCount) const;
    void ArrangeInsertRange(const TXlsCellRange& InsRange, Integer aRowCount, Integer aColCount,
                            const TSheetInfo& SheetInfo);

private:
    std::unique_ptr<TScreenTipRecord> FHint;
};

class THLinkList : public TObject {
public:
    THLinkList() = default;
    THLinkList(const THLinkList&) = delete;
    THLinkList& operator=(const THLinkList&) = delete;

    Integer Count() const { return static_cast<Integer>(FList.size()); }
    THLinkRecord* Items(Integer Index) const { return FList.at(Index).get(); }
    void Add(std::unique_ptr<THLinkRecord> Link);
    void Delete(Integer Index);
    void Clear() { FList.clear(); }
    // By first row, then first column; links that tie keep their order.
    void Sort();
    void CopyFrom(const THLinkList& List);
    // Adds copies of List's links lying wholly inside Range, moved by the offsets.
    void CopyObjectsFrom(const THLinkList& List, const TXlsCellRange& Range, Integer RowOfs, Integer ColOfs);

    void SaveToStream(TStream& Stream);  // sorted first
    void SaveRangeToStream(TStream& Stream, const TXlsCellRange& Range);  // links that overlap Range
    Int64 TotalSize() const;
    Int64 TotalRangeSize(const TXlsCellRange& Range) const;

    // Every link is checked before any moves: a change that would push one off
    // the sheet raises "Too many entries" and leaves them all as they were.
    // Without Copy the links only move.
    void InsertAndCopyRange(const TXlsCellRange& SourceRange, Integer DestRow, Integer DestCol, Integer aRowCount,
                            Integer aColCount, const TSheetInfo& SheetInfo, bool Copy = true);
    // Raises as InsertAndCopyRange would, changing nothing.
    void CheckInsertAndCopyRange(const TXlsCellRange& SourceRange, Integer DestRow, Integer DestCol,
                                 Integer aRowCount, Integer aColCount, const TSheetInfo& SheetInfo) const;
    // Deletes the links inside the block of aRowCount (aColCount) copies of
    // CellRange from its corner and moves the others back.
    void DeleteRange(const TXlsCellRange& CellRange, Integer aRowCount, Integer aColCount,
                     const TSheetInfo& SheetInfo);

private:
    struct TPlan {
        std::vector<TXlsCellRange> Moved;                       // per link
        std::vector<std::pair<size_t, TXlsCellRange>> Copies;  // source link, range
    };
    TPlan PlanInsert(const TXlsCellRange& SourceRange, Integer DestRow, Integer DestCol, Integer aRowCount,
                     Integer aColCount, bool Copy) const;

    std::vector<std::unique_ptr<THLinkRecord>> FList;
};
