// The BIFF8 record model: every record of a workbook stream is kept as its
// bytes in an object of the TBaseRecord family and written back unchanged
// unless an operation changed it. Also the record factory and the readers of
// data that runs on into CONTINUE records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "Classes.h"
#include "RecordData.h"
#include "XlsMessages.h"

class TBaseRecord;
class TBaseRecordList;
class TContinueRecord;

// BIFF8 record ids the record layer itself tests for.
namespace xlr {
inline constexpr Word FORMULA = 0x0006;
inline constexpr Word EOF_ = 0x000A;
inline constexpr Word FILEPASS = 0x002F;
inline constexpr Word CONTINUE = 0x003C;
inline constexpr Word STRING = 0x0207;
inline constexpr Word ARRAY = 0x0221;
inline constexpr Word TABLE = 0x0236;
inline constexpr Word SHRFMLA = 0x04BC;
inline constexpr Word HLINKTOOLTIP = 0x0800;
inline constexpr Word BOF = 0x0809;
}  // namespace xlr

// A record the loader joins to the one before it: a continuation or a companion.
inline bool IsJoinedToRecordBefore(Word Id)
{
    return Id == xlr::CONTINUE || Id == xlr::STRING || Id == xlr::ARRAY || Id == xlr::TABLE ||
           Id == xlr::HLINKTOOLTIP;
}

// Data bytes of one BIFF8 record; longer contents go on in CONTINUE records.
inline constexpr int MaxRecordDataSize = 8224;

class TBaseRecord : public TObject {
public:
    TBaseRecord(Word aId, TRecordData aData);
    ~TBaseRecord() override;
    TBaseRecord(const TBaseRecord&) = delete;
    TBaseRecord& operator=(const TBaseRecord&) = delete;

    // Records are small and a sheet holds millions of them: they come from
    // slabs of the record pool instead of one heap block each.
    static void* operator new(std::size_t Size);
    static void operator delete(void* Block, std::size_t Size) noexcept;

    Word Id;
    TRecordData Data;  // owned; never longer than a record header can say

    Word DataSize() const { return static_cast<Word>(Data.size()); }
    // The CONTINUE record that follows this one in the file, or null.
    const TContinueRecord* Continue() const { return FContinue.get(); }
    TContinueRecord* Continue() { return FContinue.get(); }
    // Attaches the CONTINUE record; a record that has one already refuses.
    void AddContinue(std::unique_ptr<TContinueRecord> aContinue);
    std::unique_ptr<TContinueRecord> DetachContinue();

    // A copy of the same class with its CONTINUE chain; null for null.
    static std::unique_ptr<TBaseRecord> CopyTo(const TBaseRecord* Record);
    virtual std::unique_ptr<TBaseRecord> DoCopyTo() const;

    // Header and data, then the CONTINUE chain. Flag asks formula records to
    // drop their cached result.
    virtual void SaveToStream(TStream& Stream, bool Flag);
    // Bytes SaveToStream writes, headers of the CONTINUE chain included.
    virtual Integer TotalSize() const;
    virtual Integer TotalSizeNoHeaders() const;

    // The record read right after this one when it is a TABLE, ARRAY or
    // hyperlink tool tip; false when this record takes no such companion.
    virtual bool AttachFollowing(std::unique_ptr<TBaseRecord>& Record);
    // Whether a STRING record may follow (the text result of a formula).
    virtual bool AcceptsStringRecord() const;

protected:
    // The virtual constructor: a record of this class from an id and data.
    virtual std::unique_ptr<TBaseRecord> NewRecord(Word aId, TRecordData aData) const;
    // Writes id, size and data of this record alone.
    void WriteRecord(TStream& Stream) const;
    // Writes the CONTINUE chain behind this record.
    void SaveContinues(TStream& Stream, bool Flag);

private:
    std::unique_ptr<TContinueRecord> FContinue;
};

// Small arrays (a row's list of cells) from the record pool; bigger ones from the heap.
template <class T>
struct TRecordPoolAllocator {
    using value_type = T;
    TRecordPoolAllocator() noexcept = default;
    template <class U>
    TRecordPoolAllocator(const TRecordPoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t Count) { return static_cast<T*>(TBaseRecord::operator new(Count * sizeof(T))); }
    void deallocate(T* Block, std::size_t Count) noexcept { TBaseRecord::operator delete(Block, Count * sizeof(T)); }
    template <class U>
    bool operator==(const TRecordPoolAllocator<U>&) const noexcept { return true; }
};

// Gives a record class its virtual constructor: class TFoo : public TRecordOf<TFoo>.
template <class T, class Base = TBaseRecord>
class TRecordOf : public Base {
public:
    using Base::Base;

protected:
    std::unique_ptr<TBaseRecord> NewRecord(Word aId, TRecordData aData) const override
    {
        return std::make_unique<T>(aId, std::move(aData));
    }
};

class TContinueRecord : public TRecordOf<TContinueRecord> {
public:
    using TRecordOf::TRecordOf;
};

// Read and dropped on save.
class TIgnoreRecord : public TRecordOf<TIgnoreRecord> {
public:
    using TRecordOf::TRecordOf;
    void SaveToStream(TStream& Stream, bool Flag) override;
    Integer TotalSize() const override;
};

// Stands in a record list for a whole other list (the globals' fonts, formats
// and XFs): saving writes that list in its place. Its own size is 0, since the
// owner counts the list itself.
class TSubListRecord : public TBaseRecord {
public:
    explicit TSubListRecord(TBaseRecordList& SubList);  // borrowed; must outlive the record
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;  // stands for the same list
    void SaveToStream(TStream& Stream, bool Flag) override;
    Integer TotalSize() const override;
    Integer TotalSizeNoHeaders() const override;
    TBaseRecordList& SubList() const { return *FSubList; }

private:
    TBaseRecordList* FSubList;
};

// Records that start with a row and a column word.
class TBaseRowColRecord : public TBaseRecord {
public:
    // Refuses data shorter than 4 bytes.
    TBaseRowColRecord(Word aId, TRecordData aData);

    // Inline: sorting, finding and saving a row's cells ask for them per cell.
    Word GetRow() const { return GetWord(Data, 0); }
    void SetRow(Word Value) { SetWord(Data, 0, Value); }
    Word GetColumn() const { return GetWord(Data, 2); }
    void SetColumn(Word Value) { SetWord(Data, 2, Value); }

    // Moves the record down/right when rows/columns are inserted at or before
    // it on its own sheet; beyond 65535 rows or 255 columns it raises.
    virtual void ArrangeInsertRowsAndCols(Integer aRowPos, Integer aRowCount, Integer aColPos,
                                          Integer aColCount, const TSheetInfo& SheetInfo);
    virtual void ArrangeCopyRowsAndCols(Integer RowOffset, Integer ColOffset);

private:
    void CheckSize() const;
};

struct TDimensionsRec {
    std::uint32_t FirstRow = 0;
    std::uint32_t LastRow = 0;  // one past the last row
    Word FirstCol = 0;
    Word LastCol = 0;           // one past the last column
    Word Extra = 0;
};

class TDimensionsRecord : public TRecordOf<TDimensionsRecord> {
public:
    using TRecordOf::TRecordOf;
    TDimensionsRec Dim() const;
};

// A formula's text result; never written back (formulas are recalculated).
class TStringRecord : public TRecordOf<TStringRecord> {
public:
    using TRecordOf::TRecordOf;
    WideString Value() const;
    void SaveToStream(TStream& Stream, bool Flag) override;
    Integer TotalSize() const override;
};

// ---- Record kinds ------------------------------------------------------------------

// What a loop over records needs to know about a record's class, worked out
// once per class by Compute (the casts the loop would otherwise try on every
// record) and then found by the record's type. A loop keeps its own table,
// one per thread; a class nobody knew of when the table was made is simply
// worked out on first sight.
class TRecordClassFacts {
public:
    using TCompute = std::uint32_t (*)(const TBaseRecord& Record);
    explicit TRecordClassFacts(TCompute Compute) : FCompute(Compute) {}

    std::uint32_t Of(const TBaseRecord& Record)
    {
        // Open addressing: every class seen keeps its slot, so classes that
        // alternate record by record never push each other out.
        const std::type_info* type = &typeid(Record);
        size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 3) % FSlots.size();
        for (size_t probes = 0; probes < FSlots.size(); probes++, i = (i + 1) % FSlots.size()) {
            TSlot& slot = FSlots[i];
            if (slot.Type == type) return slot.Facts;
            if (!slot.Type) {
                slot.Facts = FCompute(Record);
                slot.Type = type;
                return slot.Facts;
            }
        }
        return FCompute(Record);  // more classes than slots: work it out each time
    }

private:
    struct TSlot {
        const std::type_info* Type = nullptr;
        std::uint32_t Facts = 0;
    };
    TCompute FCompute;
    std::array<TSlot, 256> FSlots{};
};

// ---- Factory ---------------------------------------------------------------------

using TRecordCreator = std::unique_ptr<TBaseRecord> (*)(Word Id, TRecordData Data);

// Which class a record id becomes; an id without one stays a plain TBaseRecord.
void RegisterRecordClass(Word Id, TRecordCreator Creator);
template <class T>
void RegisterRecordClass(Word Id)
{
    RegisterRecordClass(Id, [](Word aId, TRecordData aData) -> std::unique_ptr<TBaseRecord> {
        return std::make_unique<T>(aId, std::move(aData));
    });
}
// Fills the table with the engine's record classes; defined where they are all known.
void RegisterEngineRecordClasses();

// Reads the data of the record whose header the caller has read, with the
// records that must follow it (CONTINUE chain, TABLE, ARRAY, tool tip).
std::unique_ptr<TBaseRecord> LoadRecord(TStream& Stream, const TRecordHeader& RecordHeader);

// ---- Reading across CONTINUE records ----------------------------------------

// Copies Size bytes from Pos of Record, following the CONTINUE chain, into Dest
// (or skips them when Dest is null); Record and Pos end after them.
void ReadMem(const TBaseRecord*& Record, Integer& Pos, Integer Size, Byte* Dest);

// Reads the characters of one string from Pos of Record (its header has been
// read): DestPos characters are read already, StrLen in all. ShortData and
// WideData hold StrLen units. A CONTINUE record starts with the option byte of
// its part; a 16-bit part after 8-bit ones widens the whole string.
void ReadStr(const TBaseRecord*& Record, Integer& Pos, std::string& ShortData, WideString& WideData,
             Byte& OptionFlags, Byte& ActualOptionFlags, Integer& DestPos, Integer StrLen);

// ---- Option records of this unit: window, view, calculation, page setup ---------

class TWindow1Record : public TRecordOf<TWindow1Record> {
public:
    using TRecordOf::TRecordOf;
    Word GetActiveSheet() const;
    void SetActiveSheet(Word Value);  // also first tab 0, one selected sheet
    Word GetFirstSheetVisible() const;
};

class TWindow2Record : public TRecordOf<TWindow2Record> {
public:
    using TRecordOf::TRecordOf;
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;  // a copy is never selected
    bool GetSelected() const;
    void SetSelected(bool Value);
    bool GetShowGridLines() const;
    void SetShowGridLines(bool Value);
    bool GetShowGridHeaders() const;
    void SetShowGridHeaders(bool Value);
    bool GetIsFrozen() const;
    void SetIsFrozen(bool Value);
    bool GetIsFrozenButNoSplit() const;
    void SetIsFrozenButNoSplit(bool Value);
    Word GetSheetZoom() const;
    void SetSheetZoom(Integer Value);  // bounded to 10..400

private:
    bool Bit(int N) const;
    void SetBit(int N, bool Value);
};

class TSCLRecord : public TRecordOf<TSCLRecord> {
public:
    using TRecordOf::TRecordOf;
    explicit TSCLRecord(Integer Zoom);
    Integer GetZoom() const;
    void SetZoom(Integer Value);  // bounded to 10..400, over 100
};

class TDefColWidthRecord : public TRecordOf<TDefColWidthRecord> {
public:
    using TRecordOf::TRecordOf;
    Word Width() const;
};

class TStandardWidthRecord : public TRecordOf<TStandardWidthRecord> {
public:
    using TRecordOf::TRecordOf;
    Word Width() const;
};

class TDefRowHeightRecord : public TRecordOf<TDefRowHeightRecord> {
public:
    using TRecordOf::TRecordOf;
    Word Height() const;
};

class T1904Record : public TRecordOf<T1904Record> {
public:
    using TRecordOf::TRecordOf;
    bool GetIs1904() const;
    void SetIs1904(bool Value);
};

class TRefModeRecord : public TRecordOf<TRefModeRecord> {
public:
    using TRecordOf::TRecordOf;
    bool GetIsR1C1() const;
    void SetIsR1C1(bool Value);
};

class TPrecisionRecord : public TRecordOf<TPrecisionRecord> {
public:
    using TRecordOf::TRecordOf;
    bool GetPrecisionAsDisplayed() const;
    void SetPrecisionAsDisplayed(bool Value);
};

class TBookBoolRecord : public TRecordOf<TBookBoolRecord> {
public:
    using TRecordOf::TRecordOf;
    bool GetSaveExternalLinkValues() const;
    void SetSaveExternalLinkValues(bool Value);
};

class TWsBoolRecord : public TRecordOf<TWsBoolRecord> {
public:
    using TRecordOf::TRecordOf;
    Word GetValue() const;
    void SetValue(Word Value);
    bool GetFitToPage() const;
    void SetFitToPage(bool Value);
    bool GetOutlineSummaryColsRightOfDetail() const;
    void SetOutlineRightOfDetail(bool Value);
    bool GetOutlineSummaryRowsBelowDetail() const;
    void SetOutlineSummaryRowsBelowDetail(bool Value);
    bool GetOutlineAutomaticStyles() const;
    void SetOutlineAutomaticStyles(bool Value);

private:
    bool Bit(int ByteIndex, int BitIndex) const;
    void SetBit(int ByteIndex, int BitIndex, bool Value);
};

class TPageHeaderFooterRecord : public TBaseRecord {
public:
    using TBaseRecord::TBaseRecord;
    WideString GetText() const;              // empty for a record without data
    void SetText(const WideString& Text);  // resizes the record
};

class TPageHeaderRecord : public TRecordOf<TPageHeaderRecord, TPageHeaderFooterRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TPageFooterRecord : public TRecordOf<TPageFooterRecord, TPageHeaderFooterRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TPrintGridLinesRecord : public TRecordOf<TPrintGridLinesRecord> {
public:
    using TRecordOf::TRecordOf;
    bool GetValue() const;
    void SetValue(bool Value);
};

// Left, right, top or bottom margin in inches.
class TMarginRecord : public TRecordOf<TMarginRecord> {
public:
    using TRecordOf::TRecordOf;
    double GetValue() const;
    void SetValue(double Value);
};

// The 34 bytes of a SETUP record.
struct TSetupRec {
    Word PaperSize = 0;
    Word Scale = 0;
    Word PageStart = 0;
    Word FitWidth = 0;
    Word FitHeight = 0;
    Word GrBit = 0;  // options; bit 2: the printer values are not set
    Word Resolution = 0;
    Word VResolution = 0;
    double HeaderMargin = 0;
    double FooterMargin = 0;
    Word Copies = 0;
};

class TSetupRecord : public TRecordOf<TSetupRecord> {
public:
    using TRecordOf::TRecordOf;
    TSetupRec GetValue() const;
    void SetValue(const TSetupRec& Rec);
    Word GetPrintPaperSize() const;
    void SetPrintPaperSize(Word Value);
    Word GetScale() const;
    void SetScale(Word Value);
    Word GetPrintXResolution() const;
    void SetPrintXResolution(Word Value);
    Word GetPrintYResolution() const;
    void SetPrintYResolution(Word Value);
    Word GetPrintCopies() const;
    void SetPrintCopies(Word Value);
    Word GetFitWidth() const;
    void SetFitWidth(Word Value);
    Word GetFitHeight() const;
    void SetFitHeight(Word Value);
    double GetHeaderMargin() const;
    void SetHeaderMargin(double Value);
    double GetFooterMargin() const;
    void SetFooterMargin(double Value);
    Word GetPrintOptions() const;
    // Sets the low byte of the options (the page-order, orientation and
    // colour bits); the high byte is kept.
    void SetPrintOptions(Word Value);

private:
    bool PrinterValuesUnset() const;
    void SetPrinterWord(Integer Pos, Word Value);
};

// Printer driver data of a PLS record.
struct TPrinterDriverSettings {
    Word OperatingEnviroment = 0;
    std::vector<Byte> Data;
};

// Driver data longer than one record goes on in CONTINUE records.
class TPlsRecord : public TRecordOf<TPlsRecord> {
public:
    using TRecordOf::TRecordOf;
    explicit TPlsRecord(const TPrinterDriverSettings& Settings);
    TPrinterDriverSettings GetPrinterDriverSettings() const;
    void SetPrinterDriverSettings(const TPrinterDriverSettings& Settings);
};
