// What a drawing's ClientData or ClientTextbox record holds: the BIFF records
// of one shape (its OBJ, or its TXO with the text) that sit between the
// MSODRAWING records in the file.
#pragma once

#include <memory>
#include <typeinfo>

#include "Uxlsbaserecords.h"

class TSST;

class TBaseClientData : public TObject {
public:
    TBaseClientData() = default;
    ~TBaseClientData() override = default;
    TBaseClientData(const TBaseClientData&) = delete;
    TBaseClientData& operator=(const TBaseClientData&) = delete;

    virtual Word GetId() const { return 0; }
    virtual void SetId(Word) {}
    virtual void ArrangeId(Word&) {}
    virtual void Clear() = 0;
    virtual std::unique_ptr<TBaseClientData> CopyTo() const = 0;
    // First is the record that starts this client data; more may be read.
    virtual void LoadFromStream(TStream& DataStream, std::unique_ptr<TBaseRecord> First, TSST* SST) = 0;
    // Complete BIFF records, headers included.
    virtual void SaveToStream(TStream& DataStream) = 0;
    virtual Integer TotalSize() const = 0;
    virtual void ArrangeCopyRowsAndCols(Integer, Integer) {}
    virtual void ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                          const TSheetInfo& SheetInfo) = 0;
    virtual void ArrangeCopySheet(const TSheetInfo& SheetInfo) = 0;
    // The record class that starts this client data; null in the base.
    virtual const std::type_info* ObjRecord() const { return nullptr; }

    // Drawing bytes found attached behind this client data's own records;
    // the drawing load goes on with them.
    std::unique_ptr<TBaseRecord> RemainingData;
};
