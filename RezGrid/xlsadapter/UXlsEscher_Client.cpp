#include "UXlsEscher_Client.h"

#include "Uxlsbaserecordlists.h"
#include "Uxlsotherrecords.h"

namespace {

std::unique_ptr<TBaseRecord> ReadNext(TStream& Stream)
{
    Byte raw[4];
    if (Stream.Read(raw, 4) != 4) throw EExcelException(ErrExcelInvalid);
    return LoadRecord(Stream, TRecordHeader{GetWord(raw, 0), GetWord(raw, 2)});
}

constexpr Word ObjCommon = 0x0015;
constexpr Word ObjChart = 5;
constexpr Word ObjPicture = 8;
constexpr Word ObjComment = 0x19;

// Keeps the records of one shape as read: the OBJ or TXO with its own
// CONTINUE records, and what follows an object (IMDATA, a chart substream).
class TKeptClientData : public TBaseClientData {
public:
    std::unique_ptr<TBaseRecord> Record;
    TBaseRecordList Extra;
    bool Ole = false;

    Word GetId() const override
    {
        return IsObj() && ObjCommonOk() ? GetWord(Record->Data, 6) : 0;
    }
    void SetId(Word Id) override
    {
        if (IsObj() && ObjCommonOk()) SetWord(Record->Data, 6, Id);
    }
    void ArrangeId(Word& MaxId) override
    {
        MaxId++;
        SetId(MaxId);
    }
    void Clear() override
    {
        Record.reset();
        Extra.Clear();
        Ole = false;
    }
    std::unique_ptr<TBaseClientData> CopyTo() const override
    {
        if (Ole) throw EExcelException(ErrCantCopyPictFmla);
        auto c = std::make_unique<TKeptClientData>();
        c->Record = TBaseRecord::CopyTo(Record.get());
        c->Extra.CopyFrom(Extra);
        return c;
    }
    void LoadFromStream(TStream& DataStream, std::unique_ptr<TBaseRecord> First, TSST*) override
    {
        Clear();
        Record = std::move(First);
        if (IsObj()) {
            const Word type = ObjType();
            if (type == ObjChart) {
                for (Integer depth = 0;;) {
                    auto r = ReadNext(DataStream);
                    if (r->Id == xlr::BOF) depth++;
                    const bool end = r->Id == xlr::EOF_ && --depth == 0;
                    if (depth == 0 && !end) throw EExcelException(ErrExcelInvalid);
                    Extra.Add(std::move(r));
                    if (end) break;
                }
            } else if (type == ObjPicture) {
                Byte h[4];
                const Int64 n = DataStream.Read(h, 4);
                if (n == 4 && GetWord(h, 0) == 0x007F)
                    Extra.Add(LoadRecord(DataStream, {GetWord(h, 0), GetWord(h, 2)}));
                else
                    DataStream.Seek(-n, soFromCurrent);
            }
            for (size_t p = 0; p + 4 <= Record->Data.size();) {
                const Word t = GetWord(Record->Data, p), len = GetWord(Record->Data, p + 2);
                if (t == 9) Ole = true;
                if (t == 0) break;
                p += 4 + len;
            }
            if (Record->Continue()) RemainingData = Record->DetachContinue();
            return;
        }
        // TXO: text and runs in the first two CONTINUE records; what follows is drawing bytes.
        const bool hasText = Record->Data.size() >= 12 && GetWord(Record->Data, 10) > 0;
        if (!hasText) {
            if (Record->Continue()) RemainingData = Record->DetachContinue();
            return;
        }
        TBaseRecord* text = Record->Continue();
        TBaseRecord* runs = text ? text->Continue() : nullptr;
        if (runs && runs->Continue()) RemainingData = runs->DetachContinue();
    }
    void SaveToStream(TStream& DataStream) override
    {
        if (!Record) throw EExcelException(ErrExcelInvalid);
        Record->SaveToStream(DataStream, false);
        Extra.SaveToStream(DataStream, false);
    }
    Integer TotalSize() const override
    {
        if (!Record) throw EExcelException(ErrExcelInvalid);
        return Record->TotalSize() + static_cast<Integer>(Extra.GetTotalSize());
    }
    void ArrangeInsertRowsAndCols(Integer, Integer, Integer, Integer, const TSheetInfo&) override {}
    void ArrangeCopySheet(const TSheetInfo&) override {}
    const std::type_info* ObjRecord() const override
    {
        return IsObj() ? &typeid(TObjRecord) : &typeid(TTXORecord);
    }

    bool IsObj() const { return Record && Record->Id == 0x005D; }
    bool ObjCommonOk() const { return Record->Data.size() >= 8 && GetWord(Record->Data, 0) == ObjCommon; }
    Word ObjType() const { return IsObj() && ObjCommonOk() ? GetWord(Record->Data, 4) : 0; }
};

std::unique_ptr<TBaseClientData> Kept(std::unique_ptr<TBaseRecord> R)
{
    auto c = std::make_unique<TKeptClientData>();
    c->Record = std::move(R);
    return c;
}

TRecordData ObjCommonData(Word Type, Word Id, Word Options)
{
    TRecordData d(22, 0);
    SetWord(d, 0, ObjCommon);
    SetWord(d, 2, 18);
    SetWord(d, 4, Type);
    SetWord(d, 6, Id);
    SetWord(d, 8, Options);
    return d;
}

}  // namespace

std::unique_ptr<TBaseClientData> NewClientData(TClientKind)
{
    return std::make_unique<TKeptClientData>();
}

bool IsClientRecord(TClientKind Kind, const TBaseRecord& R)
{
    if (Kind == TClientKind::Obj) return typeid(R) == typeid(TObjRecord);
    if (Kind == TClientKind::TXO) return typeid(R) == typeid(TTXORecord);
    return false;
}

std::unique_ptr<TBaseClientData> NewPictureObj(Word& MaxObjId)
{
    MaxObjId++;
    TRecordData d = ObjCommonData(ObjPicture, MaxObjId, 0x6011);
    const Byte tail[] = {0x07, 0, 2, 0, 0xFF, 0xFF, 0x08, 0, 2, 0, 1, 0, 0, 0, 0, 0};
    d.insert(d.end(), std::begin(tail), std::end(tail));
    return Kept(std::make_unique<TObjRecord>(Word(0x005D), std::move(d)));
}

std::unique_ptr<TBaseClientData> NewCommentObj(Word& MaxObjId)
{
    MaxObjId++;
    TRecordData d = ObjCommonData(ObjComment, MaxObjId, 0x4011);
    const Byte tail[] = {0x0D, 0,    22,   0,    0x00, 0x12, 0x23, 0x8C, 0x6C, 0x50, 0x8B, 0x4D, 0xA8, 0xC5,
                         0x7B, 0x64, 0xFF, 0xA8, 0xC5, 0xA3, 0,    0,    0x10, 0,    0,    0,    0,    0,    0, 0};
    d.insert(d.end(), std::begin(tail), std::end(tail));
    return Kept(std::make_unique<TObjRecord>(Word(0x005D), std::move(d)));
}

std::unique_ptr<TBaseClientData> NewTextObj()
{
    return Kept(std::make_unique<TTXORecord>());
}

bool IsCommentObj(const TBaseClientData* Data)
{
    const auto* k = dynamic_cast<const TKeptClientData*>(Data);
    return k && k->ObjType() == ObjComment;
}

bool HasEmbeddedOle(const TBaseClientData* Data)
{
    const auto* k = dynamic_cast<const TKeptClientData*>(Data);
    return k && k->Ole;
}
