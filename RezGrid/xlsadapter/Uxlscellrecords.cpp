#include "Uxlscellrecords.h"

namespace {

TRecordData NewCellData(Word Row, Word Col, Word XF, Word DataSize)
{
    TRecordData data(std::max<Word>(DataSize, 6), 0);
    SetWord(data, 0, Row);
    SetWord(data, 2, Col);
    SetWord(data, 4, XF);
    return data;
}

}  // namespace

TCellRecord::TCellRecord(Word aId, Word Row, Word Col, Word XF, Word DataSize)
    : TBaseRowColRecord(aId, NewCellData(Row, Col, XF, DataSize))
{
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
