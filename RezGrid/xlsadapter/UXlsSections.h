// The common base of the workbook globals and of every sheet section of a
// workbook stream: a section runs from its BOF record to its EOF record.
#pragma once

#include <memory>

#include "UWbMessages.h"
#include "Uxlsotherrecords.h"

class TSST;

class TBaseSection : public TObject {
public:
    TBaseSection() = default;
    ~TBaseSection() override = default;
    TBaseSection(const TBaseSection&) = delete;
    TBaseSection& operator=(const TBaseSection&) = delete;

    // Frees the BOF and EOF records.
    virtual void Clear();
    // Bytes SaveToStream writes; here the BOF and the EOF with their headers.
    virtual Int64 TotalSize();
    virtual Int64 TotalRangeSize(Integer SheetIndex, const TXlsCellRange& Range);
    // Reads the records after First (the section's BOF) up to its EOF. SST is
    // the workbook's shared-string table (borrowed).
    virtual void LoadFromStream(TStream& Stream, std::unique_ptr<TBOFRecord> First, TSST* SST) = 0;
    virtual void SaveToStream(TStream& Stream, bool Flag) = 0;
    virtual void SaveRangeToStream(TStream& Stream, Integer SheetIndex, bool Flag, const TXlsCellRange& Range) = 0;

    TBOFRecord* BOF() const { return FBOF.get(); }
    TEOFRecord* EOF_() const { return FEOF.get(); }

protected:
    // The next record of a section; a stream that ends inside the section is damaged.
    static std::unique_ptr<TBaseRecord> ReadSectionRecord(TStream& Stream);
    // "A section of the workbook is not loaded" unless BOF and EOF are there.
    void CheckLoaded() const;

    std::unique_ptr<TBOFRecord> FBOF;
    std::unique_ptr<TEOFRecord> FEOF;
};

// Takes ownership of Record as T when it is one; null otherwise (Record is kept).
template <class T>
std::unique_ptr<T> TakeAs(std::unique_ptr<TBaseRecord>& Record)
{
    if (!dynamic_cast<T*>(Record.get())) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(Record.release()));
}
