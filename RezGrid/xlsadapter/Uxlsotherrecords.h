// Section and sheet records: BOF/EOF, sheet list entries, code names, the
// shared-string record, object records, outline gutters and panes.
#pragma once

#include "Uxlsbaserecords.h"

// Section types of a BOF record.
inline constexpr Word xlb_Globals = 0x0005;
inline constexpr Word xlb_Worksheet = 0x0010;
inline constexpr Word xlb_Chart = 0x0020;

class TBOFRecord : public TRecordOf<TBOFRecord> {
public:
    // Refuses a version other than BIFF8 (0x0600).
    TBOFRecord(Word aId, TRecordData aData);
    Word GetBOFType() const;
};

class TEOFRecord : public TRecordOf<TEOFRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TBoundSheetRecord : public TRecordOf<TBoundSheetRecord> {
public:
    using TRecordOf::TRecordOf;
    // A new entry at stream position 0.
    TBoundSheetRecord(Word aOptionFlags, const WideString& aName);

    void SetOffset(std::uint32_t Offset);
    std::uint32_t GetOffset() const;
    Word GetOptionFlags() const;      // bits 0-1: visibility
    void SetOptionFlags(Word Value);
    WideString GetSheetName() const;
    void SetSheetName(const WideString& Name);  // resizes the record
};

class TCodeNameRecord : public TRecordOf<TCodeNameRecord> {
public:
    using TRecordOf::TRecordOf;
    explicit TCodeNameRecord(const WideString& Name);
    WideString GetSheetName() const;
    void SetSheetName(const WideString& Name);
};

class TObProjRecord : public TRecordOf<TObProjRecord> {
public:
    using TRecordOf::TRecordOf;
};

// Records that hold a list of cell ranges; their contents are read by the
// range lists of the sheet.
class TRangeRecord : public TRecordOf<TRangeRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TCellMergingRecord : public TRecordOf<TCellMergingRecord, TRangeRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TDValRecord : public TRecordOf<TDValRecord, TRangeRecord> {
public:
    using TRecordOf::TRecordOf;
};

// The properties of a drawing object.
class TObjRecord : public TRecordOf<TObjRecord> {
public:
    TObjRecord(Word aId, TRecordData aData);
    Word ObjType() const { return FObjType; }     // 0 unless the first sub-record is common data
    Word FirstSubRecord() const { return FFirstSubRecord; }

private:
    Word FFirstSubRecord = 0;
    Word FObjType = 0;
};

// The text object in front of a text box's or comment's text.
class TTXORecord : public TRecordOf<TTXORecord> {
public:
    using TRecordOf::TRecordOf;
    TTXORecord();  // 18 bytes, option word 0x0212
};

// The shared-string table as read; the strings go on in CONTINUE records.
class TSSTRecord : public TRecordOf<TSSTRecord> {
public:
    TSSTRecord(Word aId, TRecordData aData);
    std::uint32_t Count() const { return FCount; }  // unique strings

private:
    std::uint32_t FCount = 0;
};

class TGutsRecord : public TRecordOf<TGutsRecord> {
public:
    using TRecordOf::TRecordOf;
    Word GetRowLevel() const;
    void SetRowLevel(Integer Value);
    Word GetColLevel() const;
    void SetColLevel(Integer Value);

private:
    void SetLevel(Integer WidthPos, Integer LevelPos, Integer Value);
};

class TPaneRecord : public TRecordOf<TPaneRecord> {
public:
    using TRecordOf::TRecordOf;
    Word Get_ColSplit() const;
    void Set_ColSplit(Word Value);
    Word Get_RowSplit() const;
    void Set_RowSplit(Word Value);
    Word Get_FirstVisibleRow() const;
    void Set_FirstVisibleRow(Word Value);
    Word Get_FirstVisibleCol() const;
    void Set_FirstVisibleCol(Word Value);
    Word Get_ActivePane() const;  // 0 bottom right, 1 top right, 2 bottom left, 3 top left
    void Set_ActivePane(Word Value);
    // Moves the active pane to one that exists with the current splits.
    void EnsureSelectedVisible();
};
