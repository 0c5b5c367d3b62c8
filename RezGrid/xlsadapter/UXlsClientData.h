// The client data of a drawing's shapes: the OBJ record of an object (with
// the chart or picture data that follows it) and the TXO record of a text
// box or comment with its text and formatting runs.
#pragma once

#include <memory>
#include <vector>

#include "UWbMessages.h"
#include "UXlsBaseClientData.h"
#include "Uxlsotherrecords.h"

class TWbChart;

namespace xlr {
inline constexpr Word OBJ_ = 0x005D;
inline constexpr Word IMDATA_ = 0x007F;
inline constexpr Word TXO_ = 0x01B6;
}  // namespace xlr

// Object types of the common-object sub-record.
inline constexpr Word ObjTypeChart = 5;
inline constexpr Word ObjTypePicture = 8;
inline constexpr Word ObjTypeComment = 0x19;

class DUzObj : public TBaseClientData {
public:
    DUzObj();
    // A new picture object; its id is the next one after MaxObjId.
    explicit DUzObj(Word& MaxObjId);
    // A new comment object (the integer only picks this form).
    DUzObj(Word& MaxObjId, Integer);
    ~DUzObj() override;

    Word GetId() const override;
    void SetId(Word Value) override;
    void ArrangeId(Word& MaxId) override;
    void Clear() override;
    // Refuses an object with an embedded OLE picture.
    std::unique_ptr<TBaseClientData> CopyTo() const override;
    // First is the OBJ record just read; a chart substream or an IMDATA
    // record behind it are read from DataStream.
    void LoadFromStream(TStream& DataStream, std::unique_ptr<TBaseRecord> First, TSST* SST) override;
    void SaveToStream(TStream& DataStream) override;
    Integer TotalSize() const override;
    void ArrangeCopyRowsAndCols(Integer RowOfs, Integer ColOfs) override;
    void ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                  const TSheetInfo& SheetInfo) override;
    void ArrangeCopySheet(const TSheetInfo& SheetInfo) override;
    const std::type_info* ObjRecord() const override { return &typeid(TObjRecord); }

    TObjRecord* Obj() const { return FObj.get(); }
    TWbChart* Chart() const { return FChart.get(); }
    TBaseRecord* ImData() const { return FImData.get(); }
    bool IsEmbeddedOle() const { return FEmbeddedOle; }
    // Object type of the common-object sub-record; 0 without one.
    Word ObjType() const { return FObj ? FObj->ObjType() : 0; }

private:
    std::unique_ptr<TObjRecord> FObj;
    std::unique_ptr<TWbChart> FChart;
    std::unique_ptr<TBaseRecord> FImData;
    bool FEmbeddedOle = false;
};

class TTXO : public TBaseClientData {
public:
    TTXO();
    // A new text object with a default TXO record (the integer only picks this form).
    explicit TTXO(Integer);
    ~TTXO() override;

    void Clear() override;
    std::unique_ptr<TBaseClientData> CopyTo() const override;
    void LoadFromStream(TStream& DataStream, std::unique_ptr<TBaseRecord> First, TSST* SST) override;
    void SaveToStream(TStream& DataStream) override;
    Integer TotalSize() const override;
    void ArrangeInsertRowsAndCols(Integer, Integer, Integer, Integer, const TSheetInfo&) override {}
    void ArrangeCopySheet(const TSheetInfo&) override {}
    const std::type_info* ObjRecord() const override { return &typeid(TTXORecord); }

    WideString GetValue() const;
    // Text of up to 65,535 characters, 8-bit when every character fits, in
    // CONTINUE records of at most one record's data each.
    void SetValue(const WideString& Text);
    void ScanRecord(WideString& Text, std::vector<TRTFRun>& Runs) const;

    TTXORecord* Record() const { return FTXO.get(); }

private:
    // Reads text and runs; with Settle, the CONTINUE records behind them
    // (drawing bytes) are detached into RemainingData.
    void Scan(WideString& Text, std::vector<TRTFRun>& Runs, bool Settle);

    std::unique_ptr<TTXORecord> FTXO;
};
