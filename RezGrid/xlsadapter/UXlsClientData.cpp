#include "UXlsClientData.h"

#include <algorithm>

#include "UXlsChart.h"

namespace {

constexpr Integer MaxTxoChars = 65535;

Byte* At(TRecordData& D, Integer Pos)
{
    return D.data() + Pos;
}

void PutWord(TRecordData& D, Integer Pos, Word V)
{
    SetWord(D, Pos, V);
}

// The common-object sub-record: type 0x15, length 18.
void PutCommonObject(TRecordData& D, Word ObjType, Word Id, Word Options)
{
    PutWord(D, 0, 0x15);
    PutWord(D, 2, 18);
    PutWord(D, 4, ObjType);
    PutWord(D, 6, Id);
    PutWord(D, 8, Options);
}

std::unique_ptr<TObjRecord> NewPictureObjRecord(Word Id)
{
    TRecordData d(38, 0);
    PutCommonObject(d, ObjTypePicture, Id, 0x6011);
    PutWord(d, 22, 0x07);  // clipboard format
    PutWord(d, 24, 2);
    PutWord(d, 26, 0xFFFF);
    PutWord(d, 28, 0x08);  // picture options
    PutWord(d, 30, 2);
    PutWord(d, 32, 0x0001);
    return std::make_unique<TObjRecord>(xlr::OBJ_, std::move(d));
}

std::unique_ptr<TObjRecord> NewCommentObjRecord(Word Id)
{
    static constexpr Byte NoteGuid[16] = {0x00, 0x12, 0x23, 0x8C, 0x6C, 0x50, 0x8B, 0x4D,
                                          0xA8, 0xC5, 0x7B, 0x64, 0xFF, 0xA8, 0xC5, 0xA3};
    TRecordData d(52, 0);
    PutCommonObject(d, ObjTypeComment, Id, 0x4011);
    PutWord(d, 22, 0x0D);  // note structure
    PutWord(d, 24, 22);
    std::copy(std::begin(NoteGuid), std::end(NoteGuid), At(d, 26));
    PutWord(d, 44, 0x0010);
    return std::make_unique<TObjRecord>(xlr::OBJ_, std::move(d));
}

// The factory makes OBJ and TXO records of their classes; a record read some
// other way is given the class here.
template <class T>
std::unique_ptr<T> AsClass(std::unique_ptr<TBaseRecord> R)
{
    if (!R) throw EExcelException(ErrExcelInvalid);
    if (auto* typed = dynamic_cast<T*>(R.get())) {
        R.release();
        return std::unique_ptr<T>(typed);
    }
    auto typed = std::make_unique<T>(R->Id, std::move(R->Data));
    if (R->Continue()) typed->AddContinue(R->DetachContinue());
    return typed;
}

bool ReadHeader(TStream& Stream, TRecordHeader& Header)
{
    Byte raw[4];
    if (Stream.Size() - Stream.Position() < 4 || Stream.Read(raw, 4) != 4) return false;
    Header.Id = GetWord(raw, 0);
    Header.Size = GetWord(raw, 2);
    return true;
}

// A CONTINUE that starts with a drawing record header (type 0xF000 and up
// where a sub-record has its length) carries the drawing, not the object.
bool StartsLikeDrawing(const TBaseRecord* Part)
{
    if (Part->DataSize() < 8) return false;
    const Word type = GetWord(Part->Data, 2);
    return type >= 0xF000 && type < 0xF200;
}

// Walks the sub-records of an OBJ record and of as many of its CONTINUE
// records as the object fills; returns the last record the object uses.
// The object goes on in the next CONTINUE when a sub-record is cut at the end
// of a part, or a part ends without the end sub-record.
TBaseRecord* WalkSubRecords(TBaseRecord& Obj, bool& EmbeddedOle)
{
    TBaseRecord* part = &Obj;
    Integer pos = 0;  // inside part
    Byte head[4];
    for (;;) {
        // The 4-byte header may itself be split between two parts.
        Integer got = 0;
        TBaseRecord* headPart = part;
        Integer headPos = pos;
        while (got < 4) {
            if (headPos < headPart->DataSize()) {
                head[got++] = headPart->Data[headPos++];
                continue;
            }
            TBaseRecord* next = headPart->Continue();
            if (!next || (got == 0 && StartsLikeDrawing(next))) return part;
            headPart = next;
            headPos = 0;
        }
        const Word type = GetWord(head, 0);
        Integer len = GetWord(head, 2);
        part = headPart;
        pos = headPos;
        if (type == 0x09) EmbeddedOle = true;
        if (type == 0) return part;
        // The body, over as many parts as it takes.
        while (len > part->DataSize() - pos) {
            len -= part->DataSize() - pos;
            TBaseRecord* next = part->Continue();
            // Cut short, or a length past the object's end: what was read stays with it.
            if (!next || StartsLikeDrawing(next)) return part;
            part = next;
            pos = 0;
        }
        pos += len;
    }
}

}  // namespace

// ---- DUzObj ------------------------------------------------------------------------

DUzObj::DUzObj() = default;

DUzObj::DUzObj(Word& MaxObjId)
{
    FObj = NewPictureObjRecord(0);
    ArrangeId(MaxObjId);
}

DUzObj::DUzObj(Word& MaxObjId, Integer)
{
    FObj = NewCommentObjRecord(0);
    ArrangeId(MaxObjId);
}

DUzObj::~DUzObj() = default;

Word DUzObj::GetId() const
{
    if (!FObj || FObj->DataSize() < 8) return 0;
    return GetWord(FObj->Data, 6);
}

void DUzObj::SetId(Word Value)
{
    if (!FObj || FObj->DataSize() < 8) return;
    SetWord(FObj->Data, 6, Value);
}

void DUzObj::ArrangeId(Word& MaxId)
{
    if (MaxId == 0xFFFF) throw EExcelException(ErrTooManyEntries, {Integer(MaxId) + 1, Integer(0xFFFF)});
    MaxId++;
    SetId(MaxId);
}

void DUzObj::Clear()
{
    FObj.reset();
    FChart.reset();
    FImData.reset();
    FEmbeddedOle = false;
    RemainingData.reset();
}

std::unique_ptr<TBaseClientData> DUzObj::CopyTo() const
{
    if (FEmbeddedOle) throw EExcelException(ErrCantCopyPictFmla);
    auto copy = std::make_unique<DUzObj>();
    if (FObj) copy->FObj = AsClass<TObjRecord>(TBaseRecord::CopyTo(FObj.get()));
    if (FChart) {
        std::unique_ptr<TSheet> chart = TSheet::CopyTo(FChart.get());
        copy->FChart.reset(static_cast<TWbChart*>(chart.release()));
    }
    copy->FImData = TBaseRecord::CopyTo(FImData.get());
    return copy;
}

void DUzObj::LoadFromStream(TStream& DataStream, std::unique_ptr<TBaseRecord> First, TSST* SST)
{
    Clear();
    std::unique_ptr<TObjRecord> obj = AsClass<TObjRecord>(std::move(First));

    if (obj->FirstSubRecord() == 0x15 && obj->ObjType() == ObjTypeChart) {
        TRecordHeader h;
        if (!ReadHeader(DataStream, h)) throw EExcelException(ErrExcelInvalid);
        std::unique_ptr<TBaseRecord> r = LoadRecord(DataStream, h);
        std::unique_ptr<TBOFRecord> bof;
        if (auto* b = dynamic_cast<TBOFRecord*>(r.get())) {
            r.release();
            bof.reset(b);
        } else {
            throw EExcelException(ErrExcelInvalid);
        }
        FChart = std::make_unique<TWbChart>(nullptr);
        FChart->LoadFromStream(DataStream, std::move(bof), SST);
    } else if (obj->FirstSubRecord() == 0x15 && obj->ObjType() == ObjTypePicture) {
        // An older writer puts the picture itself behind the object.
        const Int64 at = DataStream.Position();
        TRecordHeader h;
        if (ReadHeader(DataStream, h)) {
            if (h.Id == xlr::IMDATA_)
                FImData = LoadRecord(DataStream, h);
            else
                DataStream.Seek(at, soFromBeginning);
        }
    }

    // Walk the sub-records: a picture formula means an embedded OLE object.
    // An object longer than one record goes on in the CONTINUE records behind
    // it; once its end is found, a CONTINUE that follows holds the drawing's
    // next bytes, which are handed on.
    TBaseRecord* last = WalkSubRecords(*obj, FEmbeddedOle);
    if (last->Continue()) RemainingData = last->DetachContinue();
    if (FChart && !RemainingData) RemainingData = FChart->DetachEOFContinue();
    FObj = std::move(obj);
}

void DUzObj::SaveToStream(TStream& DataStream)
{
    if (!FObj) throw EExcelException(ErrExcelInvalid);
    FObj->SaveToStream(DataStream, false);
    if (FImData) FImData->SaveToStream(DataStream, false);
    if (FChart) FChart->SaveToStream(DataStream, false);
}

Integer DUzObj::TotalSize() const
{
    if (!FObj) throw EExcelException(ErrExcelInvalid);
    Int64 size = FObj->TotalSize();
    if (FImData) size += FImData->TotalSize();
    if (FChart) size += FChart->TotalSize();
    return static_cast<Integer>(size);
}

void DUzObj::ArrangeCopyRowsAndCols(Integer RowOfs, Integer ColOfs)
{
    // A copied chart shows the copied cells.
    if (FChart) FChart->ArrangeCopyRowsAndCols(RowOfs, ColOfs);
}

void DUzObj::ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos, Integer aColCount,
                                      const TSheetInfo& SheetInfo)
{
    if (FChart) FChart->ArrangeInsertRowsAndCols(aRowPos, aRowCount, aColPos, aColCount, SheetInfo);
}

void DUzObj::ArrangeCopySheet(const TSheetInfo& SheetInfo)
{
    if (FChart) FChart->ArrangeCopySheet(SheetInfo);
}

// ---- TTXO ----------------------------------------------------------------------------

TTXO::TTXO() = default;

TTXO::TTXO(Integer) : FTXO(std::make_unique<TTXORecord>()) {}

TTXO::~TTXO() = default;

void TTXO::Clear()
{
    FTXO.reset();
    RemainingData.reset();
}

std::unique_ptr<TBaseClientData> TTXO::CopyTo() const
{
    auto copy = std::make_unique<TTXO>();
    if (FTXO) copy->FTXO = AsClass<TTXORecord>(TBaseRecord::CopyTo(FTXO.get()));
    return copy;
}

void TTXO::LoadFromStream(TStream&, std::unique_ptr<TBaseRecord> First, TSST*)
{
    Clear();
    FTXO = AsClass<TTXORecord>(std::move(First));
    WideString text;
    std::vector<TRTFRun> runs;
    Scan(text, runs, true);
}

void TTXO::SaveToStream(TStream& DataStream)
{
    if (!FTXO) throw EExcelException(ErrExcelInvalid);
    FTXO->SaveToStream(DataStream, false);
}

Integer TTXO::TotalSize() const
{
    if (!FTXO) throw EExcelException(ErrExcelInvalid);
    return static_cast<Integer>(FTXO->TotalSize());
}

WideString TTXO::GetValue() const
{
    WideString text;
    std::vector<TRTFRun> runs;
    ScanRecord(text, runs);
    return text;
}

void TTXO::ScanRecord(WideString& Text, std::vector<TRTFRun>& Runs) const
{
    const_cast<TTXO*>(this)->Scan(Text, Runs, false);
}

void TTXO::Scan(WideString& Text, std::vector<TRTFRun>& Runs, bool Settle)
{
    Text.clear();
    Runs.clear();
    if (!FTXO || !FTXO->Continue()) return;
    if (FTXO->DataSize() < 14) throw EExcelException(ErrExcelInvalid);
    const Integer n = GetWord(FTXO->Data, 10);
    const Integer runBytes = GetWord(FTXO->Data, 12);
    if (n == 0) {
        if (Settle) RemainingData = FTXO->DetachContinue();
        return;
    }

    // The text, over as many CONTINUE records as it takes, each with its option byte.
    const TBaseRecord* part = FTXO->Continue();
    if (part->DataSize() < 1) throw EExcelException(ErrExcelInvalid);
    Byte options = part->Data[0];
    Byte actual = options;
    Integer pos = 1;
    Integer done = 0;
    std::string narrow;
    WideString wide;
    try {
        ReadStr(part, pos, narrow, wide, options, actual, done, n);
    } catch (const EExcelException&) {
        throw EExcelException(ErrExcelInvalid);  // more characters claimed than present
    }
    if (options & 1)
        Text.assign(wide.begin(), wide.begin() + n);
    else
        Text = StringToWideStringNoCodePage(narrow.substr(0, n));

    // The runs follow in the next CONTINUE; without one there are none.
    TBaseRecord* last = const_cast<TBaseRecord*>(part);
    TBaseRecord* runPart = runBytes > 0 ? last->Continue() : nullptr;
    if (runPart) {
        const Integer count = std::min<Integer>(runBytes, runPart->DataSize()) / 8;
        for (Integer i = 0; i < count; i++)
            Runs.push_back(TRTFRun{GetWord(runPart->Data, 8 * i), GetWord(runPart->Data, 8 * i + 2)});
        last = runPart;
    }
    if (Settle && last->Continue()) RemainingData = last->DetachContinue();
}

void TTXO::SetValue(const WideString& Text)
{
    const Integer n = static_cast<Integer>(Text.size());
    if (n > MaxTxoChars) throw EExcelException(ErrTooManyEntries, {n, MaxTxoChars});
    if (!FTXO) FTXO = std::make_unique<TTXORecord>();
    if (FTXO->DataSize() < 14) throw EExcelException(ErrExcelInvalid);
    FTXO->DetachContinue();
    SetWord(FTXO->Data, 10, static_cast<Word>(n));
    SetWord(FTXO->Data, 12, n > 0 ? 16 : 0);
    if (n == 0) return;

    const bool wide = IsWide(Text);
    const Integer perPart = wide ? (MaxRecordDataSize - 1) / 2 : MaxRecordDataSize - 1;
    TBaseRecord* tail = FTXO.get();
    for (Integer at = 0; at < n; at += perPart) {
        const Integer chars = std::min(perPart, n - at);
        TRecordData d(1 + chars * (wide ? 2 : 1));
        d[0] = wide ? 1 : 0;
        for (Integer i = 0; i < chars; i++) {
            const char16_t c = Text[at + i];
            if (wide) {
                d[1 + 2 * i] = static_cast<Byte>(c & 0xFF);
                d[2 + 2 * i] = static_cast<Byte>(c >> 8);
            } else {
                d[1 + i] = static_cast<Byte>(c);
            }
        }
        auto cont = std::make_unique<TContinueRecord>(xlr::CONTINUE, std::move(d));
        TBaseRecord* next = cont.get();
        tail->AddContinue(std::move(cont));
        tail = next;
    }
    TRecordData runs(16, 0);
    SetWord(runs, 8, static_cast<Word>(n));
    tail->AddContinue(std::make_unique<TContinueRecord>(xlr::CONTINUE, std::move(runs)));
}
