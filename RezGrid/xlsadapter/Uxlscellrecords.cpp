/*
 * Turns the fixed byte layouts of cell records into typed values and back, and splits packed runs
 * of cells into single ones. A cell starts with six bytes of row, column and XF, and its value, if
 * it has one, follows at offset 6. The value records check the length of file data on
 * construction, so that their accessors can rely on the fields being there. RK cells accept a
 * double only if it survives the round trip through EncodeRK. The packed records keep a cursor
 * that ExtractOneRecord moves on, so a caller loops until Eof and gets the members from left to
 * right.
 */
#include "Uxlscellrecords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <typeinfo>

namespace {

TRecordData NewCellData(Word Row, Word Col, Word XF, Word DataSize)
{
    // Never below six bytes, because the three words that follow are written whatever size was
    // asked for.
    TRecordData data(std::max<Word>(DataSize, 6), 0);
    SetWord(data, 0, Row);
    SetWord(data, 2, Col);
    SetWord(data, 4, XF);
    return data;
}

struct TErrorCode {
    Byte Code;
    const char* Text;
};

// Both directions and the check of error Variants search this one table, so a code added here is
// known to all of them.
const TErrorCode ErrorCodes[] = {
    {0, xlerr_Null}, {7, xlerr_Div0}, {15, xlerr_Value}, {23, xlerr_Ref},
    {29, xlerr_Name}, {36, xlerr_Num}, {42, xlerr_NA},
};

// Comparing bits instead of values tells -0.0 from 0.0, which == would treat as equal.
std::uint64_t Bits(double D)
{
    return std::bit_cast<std::uint64_t>(D);
}

}  // namespace

void WriteMulBytes(TStream& Stream, const void* Buffer, Integer Count)
{
    if (Count > 0 && Stream.Write(Buffer, Count) != Count) throw EExcelException(ErrCantWrite);
}

// Used while building error messages, so a failed conversion must not escape and hide the error
// being reported.
std::string CellValueText(const Variant& Value)
{
    try {
        return VarToStr(Value);
    } catch (const Exception&) {
        return VarTypeAsText(VarType(Value));
    }
}

// ---- TCellRecord -----------------------------------------------------------------

TCellRecord::TCellRecord(Word aId, Word Row, Word Col, Word XF, Word DataSize)
    : TBaseRowColRecord(aId, NewCellData(Row, Col, XF, DataSize))
{
}

void TCellRecord::RequireSize(Integer Size) const
{
    if (static_cast<Integer>(Data.size()) < Size) throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
}

Word TCellRecord::GetXF() const
{
    return GetWord(Data, 4);
}

void TCellRecord::SetXF(Word Value)
{
    SetWord(Data, 4, Value);
}

Variant TCellRecord::GetValue() const
{
    return Variant();
}

void TCellRecord::SetValue(const Variant&) {}

bool TCellRecord::CanJoinNext(const TCellRecord*, Integer) const
{
    return false;
}

void TCellRecord::SaveFirstMul(TStream& Stream, Integer)
{
    SaveToStream(Stream, false);
}

// Nothing to write: a run takes members of one class only, and a plain cell refuses to join, so it
// is never in the middle or at the end of one.
void TCellRecord::SaveMidMul(TStream&) {}

void TCellRecord::SaveLastMul(TStream&) {}

Integer TCellRecord::TotalSizeFirst() const
{
    return TotalSize();
}

Integer TCellRecord::TotalSizeMid() const
{
    return TotalSize();
}

Integer TCellRecord::TotalSizeLast() const
{
    return TotalSize();
}

// ---- BLANK -------------------------------------------------------------------------

TBlankRecord::TBlankRecord(Word aId, TRecordData aData) : TJoinableCellOf(aId, std::move(aData))
{
    RequireSize(6);
}

TBlankRecord::TBlankRecord(Word Row, Word Col, Word XF) : TJoinableCellOf(xlr::BLANK, Row, Col, XF, 6) {}

// ---- BOOLERR -----------------------------------------------------------------------

TBoolErrRecord::TBoolErrRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    RequireSize(8);
}

TBoolErrRecord::TBoolErrRecord(Word Row, Word Col, Word XF) : TRecordOf(xlr::BOOLERR, Row, Col, XF, 8) {}

Variant TBoolErrRecord::GetValue() const
{
    // Byte 7 tells what byte 6 means: an error code when it is nonzero, a Boolean otherwise.
    if (Data[7] != 0) return Variant(ErrcodeToString(Data[6]));
    return Variant(Data[6] != 0);
}

void TBoolErrRecord::SetValue(const Variant& Value)
{
    const TVarType type = VarType(Value) & varTypeMask;
    Byte value = 0;
    Byte isError = 0;
    int code = 0;
    if (type == varBoolean) {
        value = Value.AsBoolean() ? 1 : 0;
    } else if (type == varOleStr || type == varString) {
        // The text must match a table entry exactly, case included; anything else raises.
        value = StringToErrcode(Value.AsString());
        isError = 1;
    } else if (VarIsError(Value, code)) {
        // Both forms lead to the same entry: 2042 and 42 each give 42, "#N/A".
        const int biff = code >= 2000 ? code - 2000 : code;
        const auto* e = std::find_if(std::begin(ErrorCodes), std::end(ErrorCodes),
                                     [&](const TErrorCode& c) { return c.Code == biff; });
        if (e == std::end(ErrorCodes)) throw EExcelException(ErrInvalidCellValue, {CellValueText(Value)});
        value = e->Code;
        isError = 1;
    } else {
        throw EExcelException(ErrInvalidCellValue, {type == varNull ? std::string() : CellValueText(Value)});
    }
    // Both bytes are written together after the last possible throw, so flag and value cannot
    // disagree.
    Data[6] = value;
    Data[7] = isError;
}

std::string TBoolErrRecord::ErrcodeToString(Integer Code)
{
    for (const TErrorCode& e : ErrorCodes)
        if (e.Code == Code) return e.Text;
    return xlerr_Null;
}

Byte TBoolErrRecord::StringToErrcode(const std::string& Text)
{
    for (const TErrorCode& e : ErrorCodes)
        if (Text == e.Text) return e.Code;
    throw EExcelException(ErrInvalidErrStr, {Text});
}

// ---- NUMBER ------------------------------------------------------------------------

TNumberRecord::TNumberRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    RequireSize(14);
}

TNumberRecord::TNumberRecord(Word Row, Word Col, Word XF) : TRecordOf(xlr::NUMBER, Row, Col, XF, 14) {}

double TNumberRecord::GetNumber() const
{
    // The low half of the double comes first: 1.0 is stored as 0 at offset 6 and 0x3FF00000 at
    // offset 10.
    std::uint64_t bits = GetLongWord(Data, 6) | (std::uint64_t(GetLongWord(Data, 10)) << 32);
    return std::bit_cast<double>(bits);
}

void TNumberRecord::SetNumber(double Value)
{
    const std::uint64_t bits = Bits(Value);
    SetLongWord(Data, 6, static_cast<std::uint32_t>(bits));
    SetLongWord(Data, 10, static_cast<std::uint32_t>(bits >> 32));
}

Variant TNumberRecord::GetValue() const
{
    return Variant(GetNumber());
}

void TNumberRecord::SetValue(const Variant& Value)
{
    SetNumber(Value.AsDouble());
}

// ---- RK ----------------------------------------------------------------------------

double RKToDouble(std::uint32_t RK)
{
    double d;
    // Bit 1 selects a signed 30-bit integer, otherwise the upper 30 bits are the top of a double
    // whose other bits are zero. Bit 0 asks for a division by 100. So 495 is 123 with both flags
    // set and gives 1.23.
    if (RK & 2)
        d = static_cast<double>(static_cast<std::int32_t>(RK) >> 2);
    else
        d = std::bit_cast<double>(std::uint64_t(RK & 0xFFFFFFFCu) << 32);
    if (RK & 1) d /= 100;
    return d;
}

bool EncodeRK(std::uint32_t& RK, double Value)
{
    // A candidate counts only when it decodes to the same bits: 3.3000000000000003
    // times 100 rounds to 330, which would come back as 3.3.
    auto exact = [&](std::uint32_t Candidate) { return Bits(RKToDouble(Candidate)) == Bits(Value); };
    // Tries the value itself first, then a hundred times it. For 1.23 the first round fails; the
    // second finds that 123.0 has only zeros in its low 34 bits and returns 0x405EC001.
    for (std::uint32_t flag = 0; flag <= 1; flag++) {
        const double x = flag ? Value * 100 : Value;
        const std::uint64_t bits = Bits(x);
        const auto high = static_cast<std::uint32_t>(bits >> 32);
        if ((bits & 0xFFFFFFFFu) == 0 && (high & 3) == 0 && exact(high | flag)) {
            RK = high | flag;
            return true;
        }
        // Catches whole numbers with too many digits for the form above: 1048577 becomes 4194310.
        // The limits are those of a signed 30-bit integer, and they are tested before the cast
        // because converting a double outside the range of the integer type is undefined.
        if (x == std::floor(x) && x >= -536870912.0 && x <= 536870911.0) {
            const std::uint32_t candidate =
                (static_cast<std::uint32_t>(static_cast<std::int32_t>(x)) << 2) | 2 | flag;
            if (exact(candidate)) {
                RK = candidate;
                return true;
            }
        }
    }
    return false;
}

bool IsRK(double Value)
{
    std::uint32_t rk = 0;
    return EncodeRK(rk, Value);
}

TRKRecord::TRKRecord(Word aId, TRecordData aData) : TJoinableCellOf(aId, std::move(aData))
{
    RequireSize(10);
}

TRKRecord::TRKRecord(Word Row, Word Col, Word XF) : TJoinableCellOf(xlr::RK, Row, Col, XF, 10) {}

std::uint32_t TRKRecord::GetRK() const
{
    return GetLongWord(Data, 6);
}

void TRKRecord::SetRK(std::uint32_t Value)
{
    SetLongWord(Data, 6, Value);
}

Variant TRKRecord::GetValue() const
{
    return Variant(RKToDouble(GetRK()));
}

void TRKRecord::SetValue(const Variant& Value)
{
    std::uint32_t rk = 0;
    if (!EncodeRK(rk, Value.AsDouble())) throw EExcelException(ErrInvalidCellValue, {CellValueText(Value)});
    SetRK(rk);
}

// ---- MULRK / MULBLANK ------------------------------------------------------------------

TMultipleValueRecord::TMultipleValueRecord(Word aId, TRecordData aData) : TBaseRecord(aId, std::move(aData))
{
    if (Data.size() < 6) throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
}

Word TMultipleValueRecord::GetRow() const
{
    return GetWord(Data, 0);
}

Word TMultipleValueRecord::GetFirstCol() const
{
    return GetWord(Data, 2);
}

Word TMultipleValueRecord::MemberColumn() const
{
    // Added as an Integer, since a Word could wrap round to a small, valid-looking column. First
    // column 254 with index 2 gives 256 and raises.
    const Integer col = GetFirstCol() + FPos;
    if (col > 255) throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
    return static_cast<Word>(col);
}

bool TMulRKRecord::Eof() const
{
    // A member needs six bytes, and the last-column word must still follow it. Two members make 18
    // bytes: index 1 ends at 16 and is read, index 2 would end at 22 and is not.
    return 4 + 6 * (FPos + 1) >= DataSize();
}

std::unique_ptr<TCellRecord> TMulRKRecord::ExtractOneRecord()
{
    if (Eof()) throw EExcelException(ErrReadingRecord);
    auto cell = std::make_unique<TRKRecord>(GetRow(), MemberColumn(), GetWord(Data, 4 + 6 * FPos));
    cell->SetRK(GetLongWord(Data, 4 + 6 * FPos + 2));
    // Moved on last, because the column and both offsets above depend on FPos; if one of them
    // throws, the cursor stays on this member.
    FPos++;
    return cell;
}

bool TMulBlankRecord::Eof() const
{
    // The same rule with two bytes per member: three members make 12 bytes, index 2 ends at 10,
    // and index 3 would take the last-column word for an XF.
    return 4 + 2 * (FPos + 1) >= DataSize();
}

std::unique_ptr<TCellRecord> TMulBlankRecord::ExtractOneRecord()
{
    if (Eof()) throw EExcelException(ErrReadingRecord);
    auto cell = std::make_unique<TBlankRecord>(GetRow(), MemberColumn(), GetWord(Data, 4 + 2 * FPos));
    FPos++;
    return cell;
}
