// The workbook's shared-string table and the text cells that point into it.
// Strings live once in a byte pool with a reference count each; cells keep
// the pool offset of their string.
#pragma once

#include <string_view>
#include <unordered_set>
#include <vector>

#include "UWbMessages.h"
#include "Uxlscellrecords.h"
#include "Uxlsotherrecords.h"

// A text with its rich-text runs.
struct TRichString {
    WideString Value;
    std::vector<TRTFRun> RTFRuns;
};

class TSST : public TObject {
public:
    TSST();
    ~TSST() override;
    TSST(const TSST&) = delete;
    TSST& operator=(const TSST&) = delete;

    // Layout of a pool entry; the on-disk string (2-byte count) starts at EntryString.
    // The count is 32-bit: one text may stand in far more than 65,535 cells.
    static constexpr Integer EntryRefs = 0;        // 32-bit reference count
    static constexpr Integer EntryStreamPos = 4;   // 32-bit stream position when last saved
    static constexpr Integer EntryRecordPos = 8;   // 16-bit offset in its SST/CONTINUE record
    static constexpr Integer EntryIndex = 10;      // 32-bit index in the saved table
    static constexpr Integer EntryString = 14;

    Integer Count() const { return static_cast<Integer>(FList.size()); }
    // Pool offset of the string at list position Index.
    Integer Items(Integer Index) const;
    const Byte* GetEntry(Integer Offset) const;

    // Adds one reference to the text with these runs and returns the pool
    // offset of its entry; an equal entry is shared, not stored again.
    Integer AddString(const WideString& Value, const std::vector<TRTFRun>& Runs = {});
    // The same for a UTF-8 text without runs (invalid bytes become U+FFFD).
    Integer AddUtf8(std::string_view Text);
    void AddRef(Integer Offset);
    void Release(Integer Offset);
    std::uint32_t Refs(Integer Offset) const;
    // Index of the string in the table as last saved (or as loaded).
    std::uint32_t SavedIndex(Integer Offset) const;
    WideString GetValue(Integer Offset) const;
    // The same text as UTF-8, without a UTF-16 copy of its own.
    std::string GetUtf8(Integer Offset) const;
    std::vector<TRTFRun> GetRuns(Integer Offset) const;

    // Appends the strings of an SST record (with its CONTINUE records) in file order.
    void Load(const TSSTRecord& SSTRecord);
    // Puts the strings in the table's order: shorter entries first, then bytewise.
    // Saving and sizing sort first, so new strings are written in that order too.
    void Sort();
    // Drops the strings no cell refers to any more.
    void FixRefs();

    // SST with its CONTINUE records, then EXTSST. Numbers the strings and notes
    // where each was written.
    void SaveToStream(TStream& Stream);
    void WriteExtSST(TStream& Stream) const;
    Integer SSTRecordSize() const;
    Integer ExtSSTRecordSize() const;
    Integer TotalSize() const;

private:
    struct THashEntry {
        const TSST* Owner;
        size_t operator()(Integer Offset) const;
    };
    struct TEqualEntry {
        const TSST* Owner;
        bool operator()(Integer A, Integer B) const;
    };

    Integer EntrySize(Integer Offset) const;  // bytes from the entry's start
    Byte* Entry(Integer Offset);
    Integer Write(TStream* Stream);            // the SST writer; returns the bytes it writes
    Integer AppendEntry(const std::vector<Byte>& StringBytes);
    // Room for an entry with a string of StringSize bytes at the pool's end; its offset.
    Integer GrowPool(Integer StringSize);
    Integer AddChars(std::u16string_view Value, const std::vector<TRTFRun>& Runs);
    bool Less(Integer A, Integer B) const;

    std::vector<Byte> FPool;
    std::vector<Integer> FList;  // entry offsets in table order once sorted
    bool FSorted = true;         // false once strings were appended after the last sort
    std::unordered_set<Integer, THashEntry, TEqualEntry> FLookup;
    WideString FWide;  // AddUtf8's buffer
};

// A text cell whose text is an entry of the shared-string table.
class TLabelSSTRecord : public TRecordOf<TLabelSSTRecord, TCellRecord> {
public:
    // From the file: the string is found by AttachToSST.
    TLabelSSTRecord(Word aId, TRecordData aData);
    // A new cell without text yet.
    TLabelSSTRecord(Word Row, Word Col, Word XF, TSST* aSST);
    ~TLabelSSTRecord() override;

    // Takes the table's string at the index the record holds; an index beyond
    // the table is a damaged file.
    void AttachToSST(TSST* aSST);
    // Takes over a reference to the entry at Offset that was already counted
    // for this cell (a cell kept packed until now).
    void AdoptReference(TSST* aSST, Integer Offset) noexcept;
    TSST* SST() const { return FSST; }
    Integer PoolOffset() const { return FPoolOffset; }

    // The text as a (UTF-8) string Variant; a new value is taken as text.
    Variant GetValue() const override;
    void SetValue(const Variant& Value) override;
    WideString GetAsString() const;
    void SetAsString(const WideString& Value);
    void SetAsUtf8(std::string_view Value);
    TRichString GetAsRichString() const;
    void SetAsRichString(const TRichString& Value);
    // Text cells carry no RTF: reading gives "" and writing changes nothing.
    std::string GetAsRTF() const { return std::string(); }
    void SetAsRTF(const std::string&) {}

    std::unique_ptr<TBaseRecord> DoCopyTo() const override;
    // Writes the string's index in the table as last saved.
    void SaveToStream(TStream& Stream, bool Flag) override;

private:
    void Take(Integer Offset);

    TSST* FSST = nullptr;  // borrowed; the workbook's table outlives its cells
    Integer FPoolOffset = -1;
};

// The older text cell that holds its text itself; kept as read.
class TLabelRecord : public TRecordOf<TLabelRecord, TCellRecord> {
public:
    using TRecordOf::TRecordOf;
    WideString GetAsString() const;
    // The text, as a text cell of the table gives it.
    Variant GetValue() const override;
};
