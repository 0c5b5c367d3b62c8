// Formula cells as read from a file: the FORMULA record with its cached
// result and the ARRAY or TABLE record that follows it, kept and written back
// as they are. Formula text and reference shifting come with the formula
// layer; until then the tokens are carried unchanged.
#pragma once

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

    // The cached result: number, Boolean, text, error text, or empty.
    Variant GetValue() const override;
    void SetFormulaValue(const Variant& Value);  // the text of a following STRING record
    // The typed error result with code 0; the value becomes empty.
    void ClearResult();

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
