/*
 * Keeps a formula cell's cached result both as bytes 6 to 13 of its record and as a Variant for
 * callers. A record read from a file has its bytes decoded once; later changes go through
 * SetFormulaValue or ClearResult, which update both forms and drop the mark that the result is as
 * read. Saving writes the formula, then its ARRAY or TABLE record, then a STRING record for a text
 * result, and the size methods count the same sequence. The token bytes are only exposed here as
 * spans.
 */
#include "UXlsFormula.h"

#include <bit>

#include "CodePage.h"
#include "Uxlsstrings.h"

TFormulaRecord::TFormulaRecord(Word aId, TRecordData aData) : TRecordOf(aId, std::move(aData))
{
    RequireSize(20);
    // 0xFFFF in bytes 12 and 13 marks a typed result, with the kind in byte 6 and a Boolean or
    // error code in byte 8. Otherwise the eight bytes from offset 6 are a double.
    if (Data[12] == 0xFF && Data[13] == 0xFF) {
        switch (Data[6]) {
        // The text itself is not in this record; it stays empty until TakeStringRecord supplies
        // it.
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
    // Only this one bit is set; the other option flags from the file stay.
    SetWord(Data, 14, GetWord(Data, 14) | 0x0002);
    FResultAsRead = true;
}

TFormulaRecord::TFormulaRecord(Word aId, Word Row, Word Col, Word XF, Word DataSize, const Variant& Value)
    : TRecordOf(aId, Row, Col, XF, std::max<Word>(DataSize, 22))
{
    SetWord(Data, 14, 0x0002);  // no result computed yet: calculate on open
    SetFormulaValue(Value);
}

Variant TFormulaRecord::GetValue() const
{
    return FFormulaValue;
}

void TFormulaRecord::TakeStringRecord(const std::string& Text)
{
    // SetFormulaValue drops the as-read mark, but this text is part of what the file held, so the
    // mark is put back.
    const bool asRead = FResultAsRead;
    SetFormulaValue(Variant(Text));
    FResultAsRead = asRead;
}

void TFormulaRecord::SetFormulaValue(const Variant& Value)
{
    FResultAsRead = false;
    auto typed = [&](Byte Type, Byte Code) {
        Data[6] = Type;
        Data[8] = Code;
        SetWord(Data, 12, 0xFFFF);
    };
    // A text result read with its STRING record keeps its bytes as read.
    const bool typedText = Data[6] == 0 && Data[12] == 0xFF && Data[13] == 0xFF;
    if (typedText && VarIsStr(Value)) {
        FFormulaValue = Variant(VarToStr(Value));
        return;
    }
    // Starting from zeros means a kind that stores nothing leaves no trace of the old result.
    for (int i = 6; i < 14; i++) Data[i] = 0;
    FFormulaValue = Variant();
    int code = 0;
    switch (VarType(Value) & varTypeMask) {
    case varEmpty:
    case varNull: return;
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varByte:
    case varInt64: {
        const double d = Value.AsDouble();
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
        SetLongWord(Data, 6, static_cast<std::uint32_t>(bits));
        SetLongWord(Data, 10, static_cast<std::uint32_t>(bits >> 32));
        FFormulaValue = Variant(d);
        return;
    }
    case varBoolean:
        typed(1, Value.AsBoolean() ? 1 : 0);
        FFormulaValue = Variant(Value.AsBoolean());
        return;
    case varOleStr:
    case varString: {
        const std::string text = Value.AsString();
        // Empty text gets kind 3, which needs no STRING record; kind 0 promises one.
        typed(text.empty() ? 3 : 0, 0);
        FFormulaValue = Variant(text);
        return;
    }
    default:
        if (VarIsError(Value, code)) {
            // An error variant may carry its code raised by 2000: 2042 gives 42, which is 0x2A in
            // the list. A code not in the list leaves zero bytes and an empty value.
            const int biff = code >= 2000 ? code - 2000 : code;
            for (Byte known : {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A})
                if (biff == known) {
                    typed(2, known);
                    FFormulaValue = Variant(TBoolErrRecord::ErrcodeToString(known));
                }
        }
        return;
    }
}

std::span<const Byte> TFormulaRecord::Tokens() const
{
    if (Data.size() < 22) return {};
    const size_t cce = GetWord(Data, 20);
    // The count comes from the data and may be too large. With a count of 5 the tokens are bytes
    // 22 to 26, so the record needs at least 27.
    if (22 + cce > Data.size()) return {};
    return std::span<const Byte>(Data).subspan(22, cce);
}

std::span<const Byte> TFormulaRecord::ExtraData() const
{
    if (Data.size() < 22) return {};
    const size_t cce = GetWord(Data, 20);
    if (22 + cce > Data.size()) return {};
    return std::span<const Byte>(Data).subspan(22 + cce);
}

void TFormulaRecord::ClearResult()
{
    for (int i = 6; i < 14; i++) Data[i] = 0;
    Data[6] = 2;
    SetWord(Data, 12, 0xFFFF);
    SetLongWord(Data, 16, 0);
    FFormulaValue = Variant();
    FResultAsRead = false;
}

// Takes ownership only when it returns true; otherwise Record still belongs to the caller.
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
    // A text result, empty or not, goes with its STRING record; the empty text
    // of kind 3 needs none.
    return Data[6] == 0 && Data[12] == 0xFF && Data[13] == 0xFF && VarIsStr(FFormulaValue);
}

std::vector<Byte> TFormulaRecord::StringRecordData() const
{
    return TExcelString(2, Utf8ToUtf16(FFormulaValue.AsString())).ToBytes();
}

void TFormulaRecord::SaveToStream(TStream& Stream, bool ClearCache)
{
    // Clearing comes first so that a text result no longer counts as text and no STRING record
    // follows. It changes this object, not just the output.
    if (ClearCache) ClearResult();
    TRecordOf::SaveToStream(Stream, ClearCache);
    if (FArrayRecord) FArrayRecord->SaveToStream(Stream, ClearCache);
    if (FTableRecord) FTableRecord->SaveToStream(Stream, ClearCache);
    if (HasTextResult()) WriteStringRecord(&Stream);
}

Integer TFormulaRecord::WriteStringRecord(TStream* Stream, Integer* Records) const
{
    // A long text runs on in CONTINUE records, as a shared string does.
    TContinuedRecordWriter w(Stream, xlr::STRING);
    w.PutString(StringRecordData());
    w.Finish();
    if (Records) *Records = w.Records();
    return w.Written();
}

// Has to count the same records that SaveToStream writes, so a change to one needs the same change
// in the other.
Integer TFormulaRecord::TotalSize() const
{
    Integer size = TRecordOf::TotalSize();
    if (FArrayRecord) size += FArrayRecord->TotalSize();
    if (FTableRecord) size += FTableRecord->TotalSize();
    if (HasTextResult()) size += WriteStringRecord(nullptr);
    return size;
}

Integer TFormulaRecord::TotalSizeNoHeaders() const
{
    Integer size = TRecordOf::TotalSizeNoHeaders();
    if (FArrayRecord) size += FArrayRecord->TotalSizeNoHeaders();
    if (FTableRecord) size += FTableRecord->TotalSizeNoHeaders();
    if (HasTextResult()) {
        Integer records = 0;
        // WriteStringRecord counts headers too, 4 bytes for each record, so a text that needs two
        // records has 8 taken off.
        size += WriteStringRecord(nullptr, &records) - 4 * records;
    }
    return size;
}

// The copy owns its own ARRAY and TABLE records and leaves with its result cleared, so it never
// passes for one read from a file.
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
