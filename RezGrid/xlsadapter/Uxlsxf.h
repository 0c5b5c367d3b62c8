// Cell formats of the workbook globals: FONT, FORMAT and XF records and their
// lists, converted to and from the interface's TWbFont and TWbFormat so that
// equal formats are stored once; the built-in number formats.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "Uwbformats.h"
#include "Uxlsbaserecordlists.h"

namespace xlr {
inline constexpr Word FONT = 0x0031;
inline constexpr Word XF = 0x00E0;
inline constexpr Word STYLE = 0x0293;
inline constexpr Word FORMAT = 0x041E;
}  // namespace xlr

// First id of the workbook's own number formats.
inline constexpr Integer FirstUserFormatId = 164;

// Number format text of a built-in id 0..49 ("" for ids without one); 14 and
// 22 follow the user's short date format and separators.
std::string BuiltInFormat(Integer Id);

// Finds a record of a list by its data bytes without walking the list, so
// that a lookup per cell does not grow with the list. Records added at the
// end are taken in as they come; a list changed any other way is forgotten
// (Forget) and read again on the next lookup.
class TRecordDataIndex {
public:
    // The first of Count records (DataOf(i), null for an empty entry) with
    // these bytes, or -1.
    template <class DataOf>
    Integer Find(const TRecordData& Data, Integer Count, DataOf Of)
    {
        for (int pass = 0; pass < 2; pass++) {
            if (FIndexed > Count) Forget();
            for (; FIndexed < Count; FIndexed++)
                if (const TRecordData* d = Of(FIndexed)) FFirst.emplace(Key(*d), FIndexed);
            const auto it = FFirst.find(Key(Data));
            if (it == FFirst.end()) return -1;
            const TRecordData* d = it->second < Count ? Of(it->second) : nullptr;
            if (d && *d == Data) return it->second;
            Forget();  // changed in place behind the index
        }
        return -1;
    }
    void Forget()
    {
        FFirst.clear();
        FIndexed = 0;
    }

private:
    static std::string Key(const TRecordData& Data) { return std::string(Data.begin(), Data.end()); }
    std::unordered_map<std::string, Integer> FFirst;
    Integer FIndexed = 0;
};

// A record list found by content (fonts, cell formats): its changes other
// than additions at the end drop the lookup index.
class TIndexedRecordList : public TBaseRecordList {
public:
    void Insert(Integer Index, std::unique_ptr<TBaseRecord> Record);
    void Delete(Integer Index);
    std::unique_ptr<TBaseRecord> Extract(Integer Index);
    void SetItem(Integer Index, std::unique_ptr<TBaseRecord> Record);
    void SetCount(Integer NewCount);
    void InsertEmpty(Integer Index, Integer Count_);
    void DeleteRange(Integer Index, Integer Count_);
    void Clear();

protected:
    // The first record with these data bytes, or -1.
    Integer FindData(const TRecordData& Data) const;

private:
    mutable TRecordDataIndex FIndex;
};

class TFontRecord : public TRecordOf<TFontRecord> {
public:
    // From the file: at least the fixed part and the name's count.
    TFontRecord(Word aId, TRecordData aData);
    explicit TFontRecord(const TWbFont& Font);

    TWbFont WbFont() const;
    std::string Name() const;
    Integer Height() const;      // twentieths of a point
    Integer ColorIndex() const;  // palette index, colour code - 7
    TWbFontStyles Style() const;
    TWbUnderline Underline() const;
    Byte Family() const;
    Byte Charset() const;
};

class TFontRecordList : public TIndexedRecordList {
public:
    TFontRecord* Items(Integer Index) const { return static_cast<TFontRecord*>(TBaseRecordList::Items(Index)); }
    // The font index XF records use for an equal FONT record, added when new.
    // Index 4 does not exist: the fifth record is font 5.
    Integer AddFont(const TWbFont& Font);
    // The list index of an XF's font index; 0 when it has none.
    Integer ListIndex(Integer FontIndex) const;
};

class TFormatRecord : public TRecordOf<TFormatRecord> {
public:
    TFormatRecord(Word aId, TRecordData aData);
    TFormatRecord(const std::string& Text, Integer FormatId);
    Integer FormatId() const;
    std::string Value() const;
};

class TFormatRecordList : public TBaseRecordList {
public:
    TFormatRecord* Items(Integer Index) const { return static_cast<TFormatRecord*>(TBaseRecordList::Items(Index)); }
    Integer Add(std::unique_ptr<TFormatRecord> Record);
    // The id of a FORMAT record or built-in format with this text (case
    // sensitive), else of a new FORMAT record (164 or above).
    Integer AddFormat(const std::string& Text);
    // The text of a format id: a FORMAT record, else a built-in format, else "".
    bool GetFormat(Integer Id, std::string& Text);
    std::string GetFormat(Integer Id);
    bool Find(Integer Id, Integer& Index);
    void Sort();

private:
    bool FSorted = true;
};

class TStyleRecord : public TRecordOf<TStyleRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TXFRecord : public TRecordOf<TXFRecord> {
public:
    // From the file: 20 data bytes.
    TXFRecord(Word aId, TRecordData aData);
    // A new XF for the format; its font and number format are added when new.
    TXFRecord(const TWbFormat& Format, TFontRecordList& Fonts, TFormatRecordList& Formats);

    TWbFormat WbFormat(const TFontRecordList& Fonts, TFormatRecordList& Formats) const;

    Integer FontIndex() const;
    Integer FormatIndex() const;
    Integer GetActualFontIndex(const TFontRecordList& Fonts) const;
    THWbAlignment HAlign() const;
    TVWbAlignment VAlign() const;
    bool WrapText() const;
    Byte Rotation() const;
    TWbPatternStyle CellPattern() const;     // BIFF pattern + 1
    Integer CellFgColorIndex() const;        // colour code - 7; not bounded
    Integer CellBgColorIndex() const;
    // Left 0, right 1, top 2, bottom 3.
    TWbBorderStyle GetBorderStyle(Integer Side) const;
    Integer GetBorderColorIndex(Integer Side) const;  // at least 1
    TWbBorderStyle DiagonalStyle() const;
    // Sets Used[i] for each palette index i (colour code - 7) this XF draws
    // with; indexes outside Used are skipped.
    void FillUsedColors(std::vector<bool>& Used, const TFontRecordList& Fonts) const;
};

class TXFRecordList : public TIndexedRecordList {
public:
    TXFRecord* Items(Integer Index) const { return static_cast<TXFRecord*>(TBaseRecordList::Items(Index)); }
    // The first XF with the same data bytes.
    bool FindFormat(const TXFRecord& XF, Integer& Index) const;
    void GetUsedColors(Integer Count_, const TFontRecordList& Fonts, std::vector<bool>& Used) const;
};
