// Cell records: every record that stands for one cell of a sheet starts with
// its row, column and XF index. Also the value records (BLANK, NUMBER, RK,
// BOOLERR), the RK number encoding and the MULRK / MULBLANK records that pack
// a run of cells of one row.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "Uxlsbaserecords.h"
#include "Variants.h"

namespace xlr {
inline constexpr Word MULRK = 0x00BD;
inline constexpr Word MULBLANK = 0x00BE;
inline constexpr Word LABELSST = 0x00FD;
inline constexpr Word BLANK = 0x0201;
inline constexpr Word NUMBER = 0x0203;
inline constexpr Word BOOLERR = 0x0205;
inline constexpr Word RK = 0x027E;
}  // namespace xlr

class TCellRecord : public TBaseRowColRecord {
public:
    using TBaseRowColRecord::TBaseRowColRecord;
    // A new cell: a zeroed block of DataSize bytes with row, column and XF filled in.
    TCellRecord(Word aId, Word Row, Word Col, Word XF, Word DataSize);

    Word GetXF() const;
    void SetXF(Word Value);

    // The cell's value; the base cell holds none and ignores a new one.
    virtual Variant GetValue() const;
    virtual void SetValue(const Variant& Value);

    // Joining runs of cells into one multiple-value record on save. A record
    // that cannot join is written alone by SaveFirstMul. Sizes include what
    // this record adds to the run in that position.
    virtual bool CanJoinNext(const TCellRecord* Next, Integer MaxCol) const;
    virtual void SaveFirstMul(TStream& Stream, Integer JoinedSize);
    virtual void SaveMidMul(TStream& Stream);
    virtual void SaveLastMul(TStream& Stream);
    virtual Integer TotalSizeFirst() const;
    virtual Integer TotalSizeMid() const;
    virtual Integer TotalSizeLast() const;

protected:
    // Refuses file data shorter than the record's fixed layout.
    void RequireSize(Integer Size) const;
};

// Writes Count bytes or raises "Error writing output file".
void WriteMulBytes(TStream& Stream, const void* Buffer, Integer Count);

// A cell that joins its right neighbour of the same class into one
// multiple-value record (MulId) when written; each member carries its XF and
// ValueSize bytes of value after it.
template <class T, Word MulId, Integer ValueSize>
class TJoinableCellOf : public TRecordOf<T, TCellRecord> {
public:
    using TRecordOf<T, TCellRecord>::TRecordOf;

    bool CanJoinNext(const TCellRecord* Next, Integer MaxCol) const override
    {
        return Next && typeid(*Next) == typeid(*this) && Next->GetRow() == this->GetRow() &&
               Next->GetColumn() == this->GetColumn() + 1 && Next->GetColumn() <= MaxCol;
    }
    // Header, row and first column, then the member.
    void SaveFirstMul(TStream& Stream, Integer JoinedSize) override
    {
        Byte header[4];
        SetWord(header, 0, MulId);
        SetWord(header, 2, static_cast<Word>(JoinedSize - 4));
        WriteMulBytes(Stream, header, 4);
        WriteMulBytes(Stream, this->Data.data(), 4);
        SaveMidMul(Stream);
    }
    void SaveMidMul(TStream& Stream) override { WriteMulBytes(Stream, this->Data.data() + 4, 2 + ValueSize); }
    // The member, then its own column as the run's last.
    void SaveLastMul(TStream& Stream) override
    {
        SaveMidMul(Stream);
        WriteMulBytes(Stream, this->Data.data() + 2, 2);
    }
    Integer TotalSizeFirst() const override { return 8 + TotalSizeMid(); }
    Integer TotalSizeMid() const override { return 2 + ValueSize; }
    Integer TotalSizeLast() const override { return TotalSizeMid() + 2; }
};

// A cell that only carries a format.
class TBlankRecord : public TJoinableCellOf<TBlankRecord, xlr::MULBLANK, 0> {
public:
    TBlankRecord(Word aId, TRecordData aData);
    TBlankRecord(Word Row, Word Col, Word XF);
};

// A Boolean or an error code.
class TBoolErrRecord : public TRecordOf<TBoolErrRecord, TCellRecord> {
public:
    TBoolErrRecord(Word aId, TRecordData aData);
    TBoolErrRecord(Word Row, Word Col, Word XF);

    // A Boolean, or the error's text ("#N/A") as a string.
    Variant GetValue() const override;
    // A Boolean; an error text of the table; or an error Variant holding a
    // BIFF error code or the spreadsheet's error number (2000 + code). Anything
    // else raises and keeps the old value.
    void SetValue(const Variant& Value) override;

    static std::string ErrcodeToString(Integer Code);  // unknown codes read "#NULL!"
    static Byte StringToErrcode(const std::string& Text);
};

class TNumberRecord : public TRecordOf<TNumberRecord, TCellRecord> {
public:
    TNumberRecord(Word aId, TRecordData aData);
    TNumberRecord(Word Row, Word Col, Word XF);

    Variant GetValue() const override;
    void SetValue(const Variant& Value) override;
    double GetNumber() const;
    void SetNumber(double Value);
};

// A number packed into 30 bits.
class TRKRecord : public TJoinableCellOf<TRKRecord, xlr::MULRK, 4> {
public:
    TRKRecord(Word aId, TRecordData aData);
    TRKRecord(Word Row, Word Col, Word XF);

    Variant GetValue() const override;
    // Raises "Invalid cell value" for a number RK cannot hold exactly.
    void SetValue(const Variant& Value) override;
    std::uint32_t GetRK() const;
    void SetRK(std::uint32_t Value);
};

// A value's text for messages; values without one give their type's name.
std::string CellValueText(const Variant& Value);

// The number an RK value stands for.
double RKToDouble(std::uint32_t RK);
// The RK form of Value when decoding it gives back the very same double;
// false (and RK unchanged) otherwise.
bool EncodeRK(std::uint32_t& RK, double Value);
bool IsRK(double Value);

// MULRK and MULBLANK: a run of cells of one row, split into single cells on load.
class TMultipleValueRecord : public TBaseRecord {
public:
    // Refuses data that cannot hold a row, a first column and a last column.
    TMultipleValueRecord(Word aId, TRecordData aData);

    Word GetRow() const;
    Word GetFirstCol() const;
    virtual bool Eof() const = 0;
    // The next member as a cell record of its own; a member beyond column 255
    // is a damaged file.
    virtual std::unique_ptr<TCellRecord> ExtractOneRecord() = 0;

protected:
    Integer FPos = 0;  // index of the next member
    Word MemberColumn() const;
};

class TMulRKRecord : public TRecordOf<TMulRKRecord, TMultipleValueRecord> {
public:
    using TRecordOf::TRecordOf;
    bool Eof() const override;
    std::unique_ptr<TCellRecord> ExtractOneRecord() override;
};

class TMulBlankRecord : public TRecordOf<TMulBlankRecord, TMultipleValueRecord> {
public:
    using TRecordOf::TRecordOf;
    bool Eof() const override;
    std::unique_ptr<TCellRecord> ExtractOneRecord() override;
};
