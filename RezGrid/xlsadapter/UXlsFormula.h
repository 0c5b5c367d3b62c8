// Formula cells: the FORMULA record with its cached result and token array,
// and the ARRAY or TABLE record that follows it.
#pragma once

#include <span>

#include "Uxlscellrecords.h"

class TTableRecord : public TRecordOf<TTableRecord> {
public:
    // At least 16 bytes (range and two input cells); marked to be calculated.
    TTableRecord(Word aId, TRecordData aData);
    // Rows and columns inserted (negative counts delete) on the table's own
    // sheet when Here, then the copy offsets. A bound pushed past the sheet
    // refuses the change; an input cell pushed out or deleted becomes
    // 0xFFFF. CheckOnly changes nothing.
    void ArrangeRowsAndCols(Integer RowPos, Integer RowCount, Integer RowOffset, Integer ColPos, Integer ColCount,
                            Integer ColOffset, bool Here, bool CheckOnly);
};

class TArrayRecord : public TRecordOf<TArrayRecord> {
public:
    using TRecordOf::TRecordOf;
};

// Read only to be expanded into the cells that use it.
class TShrFmlaRecord : public TRecordOf<TShrFmlaRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TFormulaRecord : public TRecordOf<TFormulaRecord, TCellRecord> {
public:
    // From the file: reads the cached result and marks the formula to be
    // calculated on open.
    TFormulaRecord(Word aId, TRecordData aData);
    // A new formula of DataSize bytes (at least 22) whose tokens the caller
    // writes from offset 20; Value is its cached result.
    TFormulaRecord(Word aId, Word Row, Word Col, Word XF, Word DataSize, const Variant& Value);

    // The cached result: number, Boolean, text, error text, or empty.
    Variant GetValue() const override;
    // Sets the cached result and its bytes, so the next save carries it:
    // numbers as such; Booleans and errors (an error variant) with their
    // codes; text typed, its STRING record written on save; "" as empty text;
    // empty or null as zero bytes. Other kinds store nothing.
    void SetFormulaValue(const Variant& Value);
    // The text of the STRING record that followed the formula in the file.
    void TakeStringRecord(const std::string& Text);
    // The typed error result with code 0; the value becomes empty.
    void ClearResult();
    // The result is the one the file held: nothing set or cleared it since.
    bool ResultAsRead() const { return FResultAsRead; }

    // The token bytes (cce of them from offset 22) and the extra data after
    // them; empty when the record is too short to hold what it counts.
    std::span<const Byte> Tokens() const;
    std::span<const Byte> ExtraData() const;

    TTableRecord* TableRecord() const { return FTableRecord.get(); }
    TArrayRecord* ArrayRecord() const { return FArrayRecord.get(); }
    void SetTableRecord(std::unique_ptr<TTableRecord> Record) { FTableRecord = std::move(Record); }
    void SetArrayRecord(std::unique_ptr<TArrayRecord> Record) { FArrayRecord = std::move(Record); }
    bool AttachFollowing(std::unique_ptr<TBaseRecord>& Record) override;

    // Rewrites the tokens for rows and columns inserted (negative counts
    // delete) and moved by the offsets; CheckOnly walks a copy. A refused
    // token raises "Formula at Row %d, column %d is not supported..." and
    // leaves the tokens as they were.
    void ArrangeTokens(Integer RowPos, Integer RowCount, Integer RowOffset, Integer ColPos, Integer ColCount,
                       Integer ColOffset, const TSheetInfo& SheetInfo, bool CheckOnly);
    // A copied cell: its relative references move with it.
    void ArrangeCopyRowsAndCols(Integer RowOffset, Integer ColOffset) override;

    // ClearCache clears the cached result first. A text result is followed by
    // its STRING record (and CONTINUE records for a long text) so the saved
    // file keeps the text.
    void SaveToStream(TStream& Stream, bool ClearCache) override;
    Integer TotalSize() const override;
    Integer TotalSizeNoHeaders() const override;
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;

private:
    void ArrangeArray(Integer RowPos, Integer RowCount, Integer RowOffset, Integer ColPos, Integer ColCount,
                      Integer ColOffset, const TSheetInfo& SheetInfo, bool CheckOnly);
    bool HasTextResult() const;
    std::vector<Byte> StringRecordData() const;
    // The STRING record and its CONTINUE records; only counted without a
    // stream. The bytes written, headers included, and the records.
    Integer WriteStringRecord(TStream* Stream, Integer* Records = nullptr) const;

    Variant FFormulaValue;
    bool FResultAsRead = false;
    std::unique_ptr<TTableRecord> FTableRecord;
    std::unique_ptr<TArrayRecord> FArrayRecord;
};

class TCellList;

// Replaces each formula that points at one of the shared formulas by the
// shared tokens rebased to its own cell. Records whose counts run past their
// data raise "Error reading Excel records. File invalid".
void ExpandSharedFormulas(TCellList& Cells, const std::vector<const TShrFmlaRecord*>& Shared);

// After a sheet copy: the copy's references to its source sheet point at the
// copy. CheckOnly only raises what the rewrite would refuse.
void ArrangeCopiedSheetFormulas(TCellList& Cells, const TSheetInfo& SheetInfo, bool CheckOnly);

// What formulas and their ARRAY and TABLE records held before a change, to
// put back when the change fails.
class TFormulaUndo {
public:
    void Keep(TFormulaRecord& Formula);
    void Restore() const;

private:
    struct TItem {
        TFormulaRecord* Formula;
        TRecordData Data, Array, Table;
    };
    std::vector<TItem> FItems;
};

// Rewrites the formulas of every sheet (SheetCells[i] null for sheets without
// cells) for rows or columns inserted or deleted on Base.InsSheet. All are
// checked before any changes.
TFormulaUndo ArrangeFormulasOfSheets(const std::vector<TCellList*>& SheetCells, Integer RowPos, Integer RowCount,
                                     Integer ColPos, Integer ColCount, const TSheetInfo& Base);
