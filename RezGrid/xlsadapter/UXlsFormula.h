// Formula cells: the FORMULA record with its cached result and token array,
// and the ARRAY or TABLE record that follows it.
#pragma once

#include <span>

#include "Uxlscellrecords.h"

class TTableRecord : public TRecordOf<TTableRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TArrayRecord : public TRecordOf<TArrayRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TShrFmlaRecord : public TRecordOf<TShrFmlaRecord> {
public:
    using TRecordOf::TRecordOf;
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;
    // Row + column * 65536 of the formula the record followed in the file.
    std::uint32_t Key = 0;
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
    // The typed error result with code 0; the value becomes empty.
    void ClearResult();

    // The token bytes (cce of them from offset 22) and the extra data after
    // them; empty when the record is too short to hold what it counts.
    std::span<const Byte> Tokens() const;
    std::span<const Byte> ExtraData() const;

    TTableRecord* TableRecord() const { return FTableRecord.get(); }
    TArrayRecord* ArrayRecord() const { return FArrayRecord.get(); }
    void SetTableRecord(std::unique_ptr<TTableRecord> Record) { FTableRecord = std::move(Record); }
    void SetArrayRecord(std::unique_ptr<TArrayRecord> Record) { FArrayRecord = std::move(Record); }
    bool AttachFollowing(std::unique_ptr<TBaseRecord>& Record) override;

    // ClearCache clears the cached result first. A text result is followed by
    // its STRING record so the saved file keeps the text.
    void SaveToStream(TStream& Stream, bool ClearCache) override;
    Integer TotalSize() const override;
    Integer TotalSizeNoHeaders() const override;
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;

private:
    bool HasTextResult() const;
    std::vector<Byte> StringRecordData() const;

    Variant FFormulaValue;
    std::unique_ptr<TTableRecord> FTableRecord;
    std::unique_ptr<TArrayRecord> FArrayRecord;
};
