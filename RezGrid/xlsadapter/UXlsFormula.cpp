#include "UXlsFormula.h"

#include <bit>

#include "CodePage.h"
#include "Uxlsstrings.h"

std::unique_ptr<TBaseRecord> TShrFmlaRecord::DoCopyTo() const
{
    auto copy = TRecordOf::DoCopyTo();
    static_cast<TShrFmlaRecord&>(*copy).Key = Key;
    return copy;
}

TFormulaRecord::TFormulaRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    RequireSize(20);
    if (Data[12] == 0xFF && Data[13] == 0xFF) {
        switch (Data[6]) {
        case 0: FFormulaValue = Variant(std::string()); break;
        case 1: FFormulaValue = Variant(Data[8] == 1); break;
        case 2:
            for (Byte code : {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A})
                if (Data[8] == code) FFormulaValue = Variant(TBoolErrRecord::ErrcodeToString(code));
            break;
        default: break;
        }
    } else {
        const std::uint64_t bits = GetLongWord(Data, 6) | (std::uint64_t(GetLongWord(Data, 10)) << 32);
        FFormulaValue = Variant(std::bit_cast<double>(bits));
    }
    SetWord(Data, 14, GetWord(Data, 14) | 0x0002);
}

Variant TFormulaRecord::GetValue() const
{
    return FFormulaValue;
}

void TFormulaRecord::SetFormulaValue(const Variant& Value)
{
    FFormulaValue = Value;
}

void TFormulaRecord::ClearResult()
{
    for (int i = 6; i < 14; i++) Data[i] = 0;
    Data[6] = 2;
    SetWord(Data, 12, 0xFFFF);
    SetLongWord(Data, 16, 0);
    FFormulaValue = Variant();
}

bool TFormulaRecord::AttachFollowing(std::unique_ptr<TBaseRecord>& Record)
{
    if (auto* table = dynamic_cast<TTableRecord*>(Record.get())) {
        Record.release();
        SetTableRecord(std::unique_ptr<TTableRecord>(table));
        return true;
    }
    if (auto* array = dynamic_cast<TArrayRecord*>(Record.get())) {
        Record.release();
        SetArrayRecord(std::unique_ptr<TArrayRecord>(array));
        return true;
    }
    return false;
}

bool TFormulaRecord::HasTextResult() const
{
    return Data[6] == 0 && Data[12] == 0xFF && Data[13] == 0xFF && VarIsStr(FFormulaValue);
}

std::vector<Byte> TFormulaRecord::StringRecordData() const
{
    return TExcelString(2, Utf8ToUtf16(FFormulaValue.AsString())).ToBytes();
}

void TFormulaRecord::SaveToStream(TStream& Stream, bool ClearCache)
{
    if (ClearCache) ClearResult();
    TRecordOf::SaveToStream(Stream, ClearCache);
    if (FArrayRecord) FArrayRecord->SaveToStream(Stream, ClearCache);
    if (FTableRecord) FTableRecord->SaveToStream(Stream, ClearCache);
    if (HasTextResult()) {
        TBaseRecord text(xlr::STRING, StringRecordData());
        text.SaveToStream(Stream, false);
    }
}

Integer TFormulaRecord::TotalSize() const
{
    Integer size = TRecordOf::TotalSize();
    if (FArrayRecord) size += FArrayRecord->TotalSize();
    if (FTableRecord) size += FTableRecord->TotalSize();
    if (HasTextResult()) size += 4 + static_cast<Integer>(StringRecordData().size());
    return size;
}

Integer TFormulaRecord::TotalSizeNoHeaders() const
{
    Integer size = TRecordOf::TotalSizeNoHeaders();
    if (FArrayRecord) size += FArrayRecord->TotalSizeNoHeaders();
    if (FTableRecord) size += FTableRecord->TotalSizeNoHeaders();
    if (HasTextResult()) size += static_cast<Integer>(StringRecordData().size());
    return size;
}

std::unique_ptr<TBaseRecord> TFormulaRecord::DoCopyTo() const
{
    auto copy = TRecordOf::DoCopyTo();
    auto& f = static_cast<TFormulaRecord&>(*copy);
    f.FFormulaValue = FFormulaValue;
    if (FTableRecord) f.FTableRecord.reset(static_cast<TTableRecord*>(FTableRecord->DoCopyTo().release()));
    if (FArrayRecord) f.FArrayRecord.reset(static_cast<TArrayRecord*>(FArrayRecord->DoCopyTo().release()));
    f.ClearResult();
    return copy;
}
