/*
 * Keeps the BOF and EOF records that bracket a section, counts their bytes, reads each further
 * record behind its four-byte id and length header, and throws when either bracket is absent.
 */
#include "UXlsSections.h"

void TBaseSection::Clear()
{
    FBOF.reset();
    FEOF.reset();
}

Int64 TBaseSection::TotalSize()
{
    return (FBOF ? FBOF->TotalSize() : 0) + (FEOF ? FEOF->TotalSize() : 0);
}

Int64 TBaseSection::TotalRangeSize(Integer, const TXlsCellRange&)
{
    return TBaseSection::TotalSize();
}

std::unique_ptr<TBaseRecord> TBaseSection::ReadSectionRecord(TStream& Stream)
{
    Byte raw[4];
    if (Stream.Read(raw, 4) != 4) throw EExcelException(ErrExcelInvalid);
    return LoadRecord(Stream, TRecordHeader{GetWord(raw, 0), GetWord(raw, 2)});
}

void TBaseSection::CheckLoaded() const
{
    if (!FBOF || !FEOF) throw EExcelException(ErrSectionNotLoaded);
}
