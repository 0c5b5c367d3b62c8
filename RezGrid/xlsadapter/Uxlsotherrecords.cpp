/*
 * Gives typed access to small section and sheet records by reading and writing fixed byte offsets
 * in each record's Data. Constructors that pick values out of file data check its size first,
 * while the plain accessors assume the bytes they name exist. Names go through two helpers that
 * treat the string as the tail of its record, so the fixed fields must be in place before a name
 * is set.
 */
#include "Uxlsotherrecords.h"

#include "Uxlsstrings.h"

namespace {

WideString ReadStringAt(const TBaseRecord& Record, Byte StrLenLength, Integer Pos)
{
    const TBaseRecord* rec = &Record;
    return TExcelString(StrLenLength, rec, Pos).GetValue();
}

// Replaces everything from Pos with the string's on-disk form; a string that
// would not fit in one record is refused and the record stays as it was.
void WriteStringAt(TBaseRecord& Record, Byte StrLenLength, Integer Pos, const WideString& Value)
{
    // The bytes are built and measured before Data is touched, which is what lets a refusal leave
    // the record unchanged.
    const std::vector<Byte> bytes = TExcelString(StrLenLength, Value).ToBytes();
    if (Pos + bytes.size() > static_cast<size_t>(MaxRecordDataSize)) throw EExcelException(ErrInvalidStringRecord);
    Record.Data.resize(Pos);
    Record.Data.insert(Record.Data.end(), bytes.begin(), bytes.end());
}

}  // namespace

TBOFRecord::TBOFRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    // The size test comes first so that neither the version at 0 nor the type at 2, read later by
    // GetBOFType, lies past the end.
    if (Data.size() < 4 || GetWord(Data, 0) != 0x0600) throw EExcelException(ErrInvalidVersion);
}

Word TBOFRecord::GetBOFType() const
{
    return GetWord(Data, 2);
}

// The six zero bytes hold the offset (0-3) and the option flags (4-5). They must exist before the
// setters run, since the name is appended at byte 6.
TBoundSheetRecord::TBoundSheetRecord(Word aOptionFlags, const WideString& aName)
    : TRecordOf(0x0085, TRecordData(6, 0))
{
    SetOptionFlags(aOptionFlags);
    SetSheetName(aName);
}

void TBoundSheetRecord::SetOffset(std::uint32_t Offset)
{
    SetLongWord(Data, 0, Offset);
}

std::uint32_t TBoundSheetRecord::GetOffset() const
{
    return GetLongWord(Data, 0);
}

Word TBoundSheetRecord::GetOptionFlags() const
{
    return GetWord(Data, 4);
}

void TBoundSheetRecord::SetOptionFlags(Word Value)
{
    SetWord(Data, 4, Value);
}

WideString TBoundSheetRecord::GetSheetName() const
{
    return ReadStringAt(*this, 1, 6);
}

void TBoundSheetRecord::SetSheetName(const WideString& Name)
{
    WriteStringAt(*this, 1, 6, Name);
}

TCodeNameRecord::TCodeNameRecord(const WideString& Name) : TRecordOf(0x01BA, TRecordData())
{
    SetSheetName(Name);
}

WideString TCodeNameRecord::GetSheetName() const
{
    return ReadStringAt(*this, 2, 0);
}

void TCodeNameRecord::SetSheetName(const WideString& Name)
{
    WriteStringAt(*this, 2, 0, Name);
}

TObjRecord::TObjRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    if (Data.size() >= 2) FFirstSubRecord = GetWord(Data, 0);
    // The type follows the sub-record's id and length, hence offset 4. Both fields are taken once
    // here and do not follow later changes to Data.
    if (FFirstSubRecord == 0x0015 && Data.size() >= 6) FObjType = GetWord(Data, 4);
}

TTXORecord::TTXORecord() : TRecordOf(0x01B6, TRecordData(18, 0))
{
    SetWord(Data, 0, 0x0212);
}

TSSTRecord::TSSTRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    if (Data.size() < 8) throw EExcelException(ErrExcelInvalid);
    FCount = GetLongWord(Data, 4);
}

// Gives the stored word, not the value passed to SetRowLevel: after SetRowLevel(2) this returns 3,
// and after SetRowLevel(0) it returns 0.
Word TGutsRecord::GetRowLevel() const
{
    return GetWord(Data, 4);
}

Word TGutsRecord::GetColLevel() const
{
    return GetWord(Data, 6);
}

void TGutsRecord::SetRowLevel(Integer Value)
{
    SetLevel(0, 4, Value);
}

void TGutsRecord::SetColLevel(Integer Value)
{
    SetLevel(2, 6, Value);
}

// Keeps gutter width and level count in step. Value 1 stores width 12 * 2 + 17 = 41 and 2 levels;
// value 7 stores 113 and 8, the same as the cap for 8 and above. Anything below 1 clears both
// words.
void TGutsRecord::SetLevel(Integer WidthPos, Integer LevelPos, Integer Value)
{
    Word width, levels;
    if (Value < 1) {
        width = 0;
        levels = 0;
    } else if (Value >= 8) {
        width = 113;
        levels = 8;
    } else {
        width = static_cast<Word>(12 * (Value + 1) + 17);
        levels = static_cast<Word>(Value + 1);
    }
    SetWord(Data, WidthPos, width);
    SetWord(Data, LevelPos, levels);
}

Word TPaneRecord::Get_ColSplit() const { return GetWord(Data, 0); }
void TPaneRecord::Set_ColSplit(Word Value) { SetWord(Data, 0, Value); }
Word TPaneRecord::Get_RowSplit() const { return GetWord(Data, 2); }
void TPaneRecord::Set_RowSplit(Word Value) { SetWord(Data, 2, Value); }
Word TPaneRecord::Get_FirstVisibleRow() const { return GetWord(Data, 4); }
void TPaneRecord::Set_FirstVisibleRow(Word Value) { SetWord(Data, 4, Value); }
Word TPaneRecord::Get_FirstVisibleCol() const { return GetWord(Data, 6); }
void TPaneRecord::Set_FirstVisibleCol(Word Value) { SetWord(Data, 6, Value); }
Word TPaneRecord::Get_ActivePane() const { return GetWord(Data, 8); }
void TPaneRecord::Set_ActivePane(Word Value) { SetWord(Data, 8, Value); }

// Pane 3 exists whatever the splits are, so it is the last resort. Pane 1 needs a column split,
// pane 2 a row split and pane 0 both: with only a row split, pane 0 becomes 2, and with only a
// column split it becomes 1.
void TPaneRecord::EnsureSelectedVisible()
{
    const bool colSplit = Get_ColSplit() > 0;
    const bool rowSplit = Get_RowSplit() > 0;
    switch (Get_ActivePane()) {
    case 0:
        if (!colSplit) Set_ActivePane(rowSplit ? 2 : 3);
        else if (!rowSplit) Set_ActivePane(1);
        break;
    case 1:
        if (!colSplit) Set_ActivePane(3);
        break;
    case 2:
        if (!rowSplit) Set_ActivePane(3);
        break;
    default:
        break;
    }
}
