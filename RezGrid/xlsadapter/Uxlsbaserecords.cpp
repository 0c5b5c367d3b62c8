/*
 * Turns a BIFF8 stream into record objects and back. LoadRecord starts behind a header its caller
 * has read, creates the object through a table of creators indexed by record id, then looks ahead
 * header by header to chain CONTINUE records and offer companions to their owner. Saving runs the
 * other way: a record writes a 4-byte header and its data, then the links of its chain. ReadMem
 * and ReadStr take the record and position by reference and move both along that chain, so one
 * read can start where the last one ended. The creator table is shared state, filled with the
 * engine's classes on the first lookup.
 */
#include "Uxlsbaserecords.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "Uxlsbaserecordlists.h"
#include "Uxlsstrings.h"

// ---- TBaseRecord -------------------------------------------------------------------

TBaseRecord::TBaseRecord(Word aId, TRecordData aData) : Id(aId), Data(std::move(aData))
{
    // DataSize narrows to a 16-bit word, so 65536 bytes would count as 0. Data is public and can
    // still grow later, which is why WriteRecord tests it again.
    if (Data.size() > 0xFFFF) throw EExcelException(ErrExcelInvalid);
}

// The move assignment takes the successor out of the old node before deleting that node, so each
// link dies with an empty FContinue and its own loop has nothing to do.
TBaseRecord::~TBaseRecord()
{
    // A string table can carry thousands of CONTINUE records: unlink them one
    // by one so freeing the chain never recurses.
    std::unique_ptr<TContinueRecord> next = std::move(FContinue);
    while (next) next = std::move(next->FContinue);
}

void TBaseRecord::AddContinue(std::unique_ptr<TContinueRecord> aContinue)
{
    // Overwriting the link would free the rest of the chain with it. A longer chain is built by
    // calling this on its last record, as LoadRecord does with its tail.
    if (FContinue) throw EExcelException(ErrInvalidContinue);
    FContinue = std::move(aContinue);
}

std::unique_ptr<TContinueRecord> TBaseRecord::DetachContinue()
{
    // The caller receives the whole rest of the chain, and TotalSize of this record drops by the
    // size of all those links.
    return std::move(FContinue);
}

std::unique_ptr<TBaseRecord> TBaseRecord::CopyTo(const TBaseRecord* Record)
{
    return Record ? Record->DoCopyTo() : nullptr;
}

std::unique_ptr<TBaseRecord> TBaseRecord::DoCopyTo() const
{
    // NewRecord is virtual and receives its own copy of the bytes, so the copy keeps the class and
    // later edits to either record do not reach the other.
    std::unique_ptr<TBaseRecord> copy = NewRecord(Id, Data);
    TBaseRecord* tail = copy.get();
    for (const TContinueRecord* c = Continue(); c; c = c->Continue()) {
        tail->FContinue = std::make_unique<TContinueRecord>(c->Id, c->Data);
        tail = tail->FContinue.get();
    }
    return copy;
}

// A class that neither overrides this nor derives from TRecordOf is copied as a plain TBaseRecord
// and loses its behaviour.
std::unique_ptr<TBaseRecord> TBaseRecord::NewRecord(Word aId, TRecordData aData) const
{
    return std::make_unique<TBaseRecord>(aId, std::move(aData));
}

void TBaseRecord::WriteRecord(TStream& Stream) const
{
    // A header cannot state more; writing it anyway would corrupt every record after it.
    if (Data.size() > 0xFFFF) throw EExcelException(ErrCantWrite);
    Byte header[4];
    SetWord(header, 0, Id);
    // The stated size covers the data only, not the 4 header bytes: a record with 10 data bytes
    // takes 14 bytes in the stream.
    SetWord(header, 2, DataSize());
    if (Stream.Write(header, 4) != 4) throw EExcelException(ErrCantWrite);
    // An empty record is complete after its header, and the data pointer of an empty buffer may be
    // null.
    if (!Data.empty() &&
        Stream.Write(Data.data(), static_cast<Integer>(Data.size())) != static_cast<Integer>(Data.size()))
        throw EExcelException(ErrCantWrite);
}

void TBaseRecord::SaveContinues(TStream& Stream, bool Flag)
{
    for (TContinueRecord* c = Continue(); c; c = c->Continue()) {
        (void)Flag;  // CONTINUE records have nothing to drop
        // WriteRecord writes this link alone. SaveToStream would also write the links behind it,
        // which this loop then writes again.
        c->WriteRecord(Stream);
    }
}

void TBaseRecord::SaveToStream(TStream& Stream, bool Flag)
{
    WriteRecord(Stream);
    SaveContinues(Stream, Flag);
}

Integer TBaseRecord::TotalSize() const
{
    // 8224 data bytes with one CONTINUE of 100 give 8228 + 104 = 8332. A class that changes what
    // SaveToStream writes has to override this too, or the totals kept by record lists go wrong.
    Integer size = DataSize() + 4;
    for (const TContinueRecord* c = Continue(); c; c = c->Continue()) size += c->DataSize() + 4;
    return size;
}

Integer TBaseRecord::TotalSizeNoHeaders() const
{
    Integer size = DataSize();
    for (const TContinueRecord* c = Continue(); c; c = c->Continue()) size += c->DataSize();
    return size;
}

bool TBaseRecord::AttachFollowing(std::unique_ptr<TBaseRecord>&)
{
    // Refusing leaves the companion with the caller; LoadRecord then discards it and rewinds the
    // stream.
    return false;
}

bool TBaseRecord::AcceptsStringRecord() const
{
    // Formula-like records take a STRING; the test is by id so that files
    // load the same whether or not a class models the record.
    return Id == xlr::FORMULA || Id == xlr::SHRFMLA || Id == xlr::ARRAY || Id == xlr::TABLE;
}

// ---- Small record classes ------------------------------------------------------------

void TIgnoreRecord::SaveToStream(TStream&, bool) {}

Integer TIgnoreRecord::TotalSize() const
{
    // Agrees with the empty SaveToStream above, since a list adds this value to its running total.
    return 0;
}

TSubListRecord::TSubListRecord(TBaseRecordList& SubList) : TBaseRecord(0, TRecordData()), FSubList(&SubList) {}

std::unique_ptr<TBaseRecord> TSubListRecord::DoCopyTo() const
{
    return std::make_unique<TSubListRecord>(*FSubList);
}

void TSubListRecord::SaveToStream(TStream& Stream, bool Flag)
{
    FSubList->SaveToStream(Stream, Flag);
}

Integer TSubListRecord::TotalSize() const
{
    return 0;
}

Integer TSubListRecord::TotalSizeNoHeaders() const
{
    return 0;
}

TBaseRowColRecord::TBaseRowColRecord(Word aId, TRecordData aData) : TBaseRecord(aId, std::move(aData))
{
    // GetRow and GetColumn read bytes 0 to 3 without a size test of their own.
    CheckSize();
}

void TBaseRowColRecord::CheckSize() const
{
    if (Data.size() < 4) throw EExcelException(ErrWrongExcelRecord, {static_cast<int>(Id)});
}

void TBaseRowColRecord::ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos,
                                                 Integer aColCount, const TSheetInfo& SheetInfo)
{
    CheckSize();
    // Only an insertion on the sheet this record belongs to moves it; a negative InsSheet moves
    // nothing.
    if (SheetInfo.InsSheet < 0 || SheetInfo.InsSheet != SheetInfo.FormulaSheet) return;
    // Check both moves before changing anything, so a refusal leaves the record whole.
    Word row = GetRow();
    Word col = GetColumn();
    // A record at the insertion point moves as well: with three rows inserted at row 10, row 10
    // becomes 13 and row 9 stays.
    if (row >= aRowPos) IncMax(row, aRowCount, 65535);
    if (col >= aColPos) IncMax(col, aColCount, 255);
    SetRow(row);
    SetColumn(col);
}

void TBaseRowColRecord::ArrangeCopyRowsAndCols(Integer RowOffset, Integer ColOffset)
{
    CheckSize();
    // Offsets are relative to the record's present place and may be negative: row 12 with offset
    // -2 becomes row 10.
    SetRow(static_cast<Word>(GetRow() + RowOffset));
    SetColumn(static_cast<Word>(GetColumn() + ColOffset));
}

TDimensionsRec TDimensionsRecord::Dim() const
{
    TDimensionsRec d;
    d.FirstRow = GetLongWord(Data, 0);
    d.LastRow = GetLongWord(Data, 4);
    d.FirstCol = GetWord(Data, 8);
    d.LastCol = GetWord(Data, 10);
    // The last word is optional; a 12-byte record leaves Extra at 0.
    if (Data.size() >= 14) d.Extra = GetWord(Data, 12);
    return d;
}

WideString TStringRecord::Value() const
{
    const TBaseRecord* rec = this;
    Integer pos = 0;
    TExcelString s(2, rec, pos);
    return s.GetValue();
}

void TStringRecord::SaveToStream(TStream&, bool) {}

Integer TStringRecord::TotalSize() const
{
    return 0;
}

// ---- Factory ----------------------------------------------------------------------------

namespace {

using TCreatorTable = std::array<TRecordCreator, 0x10000>;

TCreatorTable& CreatorTable()
{
    // Created on first use, so a registration works at any point of start-up. A null entry means
    // that the id has no class, and 65536 entries let any Word index the table without a range
    // test.
    static TCreatorTable table{};
    return table;
}

const TCreatorTable& RegisteredCreators()
{
    static std::once_flag once;
    // Other threads wait here until the table is filled. Registration has to go through
    // CreatorTable, as RegisterRecordClass does, because calling this function from inside
    // call_once would deadlock.
    std::call_once(once, RegisterEngineRecordClasses);
    return CreatorTable();
}

std::unique_ptr<TBaseRecord> CreateRecord(Word Id, TRecordData Data)
{
    // FILEPASS announces that the records after it are encrypted, so loading stops here.
    if (Id == xlr::FILEPASS) throw EExcelException(ErrFileIsPasswordProtected);
    TRecordCreator create = RegisteredCreators()[Id];
    if (create) return create(Id, std::move(Data));
    // An id without a class keeps its bytes in a plain record, which can be written back as it was
    // read.
    return std::make_unique<TBaseRecord>(Id, std::move(Data));
}

// Reads one record's data; the header has been read.
std::unique_ptr<TBaseRecord> ReadOneRecord(TStream& Stream, const TRecordHeader& Header)
{
    // No BIFF8 record holds more than 8,224 bytes: a longer one is damage, and
    // reading it would swallow the records after it. A stream that ends early
    // is refused before the record exists.
    if (Header.Size > MaxRecordDataSize || Stream.Size() - Stream.Position() < Header.Size)
        throw EExcelException(ErrExcelInvalid);
    TRecordData data(Header.Size);
    if (Header.Size > 0 && Stream.Read(data.data(), Header.Size) != Header.Size)
        throw EExcelException(ErrExcelInvalid);
    return CreateRecord(Header.Id, std::move(data));
}

// The next header, or false when fewer than 4 bytes remain.
bool PeekHeader(TStream& Stream, TRecordHeader& Header)
{
    Byte raw[4];
    // Despite the name, success consumes the 4 header bytes, so a caller that does not want the
    // record must seek back by 4. With 1 to 3 bytes left the position does not change.
    if (Stream.Size() - Stream.Position() < 4) return false;
    if (Stream.Read(raw, 4) != 4) return false;
    Header.Id = GetWord(raw, 0);
    Header.Size = GetWord(raw, 2);
    return true;
}

}  // namespace

void RegisterRecordClass(Word Id, TRecordCreator Creator)
{
    // A later registration for the same id replaces the earlier one.
    CreatorTable()[Id] = Creator;
}

std::unique_ptr<TBaseRecord> LoadRecord(TStream& Stream, const TRecordHeader& RecordHeader)
{
    std::unique_ptr<TBaseRecord> result = ReadOneRecord(Stream, RecordHeader);

    // Companions follow directly; a run of CONTINUE records is read in a loop
    // (not by recursion) so that long chains cannot exhaust the stack.
    TBaseRecord* tail = result.get();
    TRecordHeader next;
    while (PeekHeader(Stream, next)) {
        switch (next.Id) {
        case xlr::CONTINUE: {
            std::unique_ptr<TBaseRecord> c = ReadOneRecord(Stream, next);
            // The cast is unchecked: the class registered for CONTINUE must be TContinueRecord or
            // derive from it.
            auto* cont = static_cast<TContinueRecord*>(c.release());
            tail->AddContinue(std::unique_ptr<TContinueRecord>(cont));
            tail = cont;
            continue;
        }
        case xlr::TABLE:
        case xlr::ARRAY:
        case xlr::HLINKTOOLTIP: {
            // A tool tip belongs to the record with id 0x01B8, a TABLE or ARRAY to a FORMULA. The
            // test looks at result, not tail, so the owner may have a CONTINUE chain in between.
            const Word owner = next.Id == xlr::HLINKTOOLTIP ? Word(0x01B8) : xlr::FORMULA;
            if (result->Id != owner) throw EExcelException(ErrExcelInvalid);
            const Int64 companionStart = Stream.Position() - 4;
            // This recursion goes one level deep at most: a companion is neither a FORMULA nor
            // 0x01B8, so a further companion right behind it raises in the inner call.
            std::unique_ptr<TBaseRecord> companion = LoadRecord(Stream, next);
            if (!result->AttachFollowing(companion)) {
                // No class models the owner: the companion is read again as a
                // record of its own, so it is kept in its place.
                Stream.Seek(companionStart, soFromBeginning);
            }
            // A TABLE or ARRAY may in turn be followed by a STRING; its look-ahead
            // has already checked that.
            return result;
        }
        case xlr::STRING:
            if (!result->AcceptsStringRecord()) throw EExcelException(ErrExcelInvalid);
            // Only the order is checked here; giving the header back lets the caller load the
            // STRING as the next record.
            Stream.Seek(-4, soFromCurrent);
            return result;
        default:
            Stream.Seek(-4, soFromCurrent);
            return result;
        }
    }
    return result;
}

// ---- Reading across CONTINUE records ------------------------------------------------

void ReadMem(const TBaseRecord*& Record, Integer& Pos, Integer Size, Byte* Dest)
{
    while (true) {
        const Integer remaining = Record->DataSize() - Pos;
        if (remaining < 0 || Size < 0) throw EExcelException(ErrReadingRecord);
        // Tested before stepping on, so a read that ends exactly at a record's end stays there and
        // needs no CONTINUE behind it.
        if (Size == 0) return;
        if (remaining == 0) {
            if (!Record->Continue()) throw EExcelException(ErrReadingRecord);
            Record = Record->Continue();
            Pos = 0;
            continue;
        }
        // With 10 data bytes, Pos 8 and Size 5, the first round takes 2 bytes and the next takes 3
        // from the CONTINUE record, ending at Pos 3 there.
        const Integer take = std::min(remaining, Size);
        if (Dest) {
            std::memcpy(Dest, Record->Data.data() + Pos, take);
            Dest += take;
        }
        Pos += take;
        Size -= take;
    }
}

void ReadStr(const TBaseRecord*& Record, Integer& Pos, std::string& ShortData, WideString& WideData,
             Byte& OptionFlags, Byte& ActualOptionFlags, Integer& DestPos, Integer StrLen)
{
    if (static_cast<Integer>(ShortData.size()) < StrLen) ShortData.resize(StrLen);
    if (static_cast<Integer>(WideData.size()) < StrLen) WideData.resize(StrLen);
    while (DestPos < StrLen) {
        Integer remaining = Record->DataSize() - Pos;
        if (remaining < 0) throw EExcelException(ErrReadingRecord);
        if (remaining == 0) {
            if (!Record->Continue()) throw EExcelException(ErrReadingRecord);
            Record = Record->Continue();
            if (Record->DataSize() < 1) throw EExcelException(ErrReadingRecord);
            // ActualOptionFlags describes the current part, OptionFlags the whole string so far.
            // Bit 0 of OptionFlags tells the caller whether the result is in WideData or
            // ShortData.
            ActualOptionFlags = Record->Data[0];
            Pos = 1;
            if ((ActualOptionFlags & 1) && !(OptionFlags & 1)) {
                // Going through Byte prevents sign extension: 0xE9 becomes 0x00E9, not 0xFFE9.
                for (Integer i = 0; i < DestPos; i++) WideData[i] = static_cast<Byte>(ShortData[i]);
                OptionFlags |= 1;
            }
            continue;
        }
        const bool wide = ActualOptionFlags & 1;
        const Integer wanted = StrLen - DestPos;
        // Counts whole characters only: 5 bytes left in a 16-bit part give 2 characters, and the
        // odd byte raises in the next round if more are wanted.
        const Integer chars = std::min(wanted, wide ? remaining / 2 : remaining);
        if (chars == 0) throw EExcelException(ErrReadingRecord);  // half a character left
        const Byte* src = Record->Data.data() + Pos;
        if (wide) {
            for (Integer i = 0; i < chars; i++)
                WideData[DestPos + i] = static_cast<char16_t>(src[2 * i] | (src[2 * i + 1] << 8));
            Pos += chars * 2;
        } else if (OptionFlags & 1) {
            // An 8-bit part after a 16-bit one goes to WideData with a zero high byte, since the
            // string is never narrowed again.
            for (Integer i = 0; i < chars; i++) WideData[DestPos + i] = src[i];
            Pos += chars;
        } else {
            std::memcpy(ShortData.data() + DestPos, src, chars);
            Pos += chars;
        }
        DestPos += chars;
    }
}
