// The workbook-globals section: shared strings, sheet entries, external
// references, names, the drawing group and every other globals record, written
// back in a fixed order.
#pragma once

#include <memory>

#include "USheetNameList.h"
#include "UXlsEscher.h"
#include "UXlsFormula_Names.h"
#include "UXlsReferences.h"
#include "UXlsSections.h"
#include "Uxlsbaserecordlists.h"
#include "Uxlspalette.h"
#include "Uxlssst.h"
#include "Uxlsxf.h"

namespace xlr {
inline constexpr Word NAME = 0x0018;
inline constexpr Word COUNTRY = 0x008C;
inline constexpr Word OBPROJ = 0x00D3;
inline constexpr Word MSODRAWINGGROUP = 0x00EB;
}  // namespace xlr

// The BOUNDSHEET records in sheet order, with the index of their names that
// keeps names unique.
class TBoundSheetList : public TObject {
public:
    Integer Count() const { return FBoundSheets.Count(); }
    TBoundSheetRecordList& BoundSheets() { return FBoundSheets; }
    const TBoundSheetRecordList& BoundSheets() const { return FBoundSheets; }
    TSheetNameList& SheetNames() { return FSheetNames; }

    // A sheet entry read from a file; a name used already refuses the file.
    void Add(std::unique_ptr<TBoundSheetRecord> Record);
    // A new entry named Name, or Name followed by the first free number.
    void InsertSheet(Integer BeforeSheet, Word OptionFlags, const WideString& Name);
    void DeleteSheet(Integer Index);
    void Rename(Integer Index, const WideString& NewName);
    void Clear();

    void SaveToStream(TStream& Stream);
    void SaveRangeToStream(TStream& Stream, Integer SheetIndex);
    Int64 TotalSize() const { return FBoundSheets.GetTotalSize(); }
    Int64 TotalRangeSize(Integer SheetIndex) const;

private:
    TSheetNameList FSheetNames;
    TBoundSheetRecordList FBoundSheets;
};

class TWorkbookGlobals : public TBaseSection {
public:
    TWorkbookGlobals();
    ~TWorkbookGlobals() override;

    void Clear() override;
    void LoadFromStream(TStream& Stream, std::unique_ptr<TBOFRecord> First, TSST* SST) override;
    void SaveToStream(TStream& Stream, bool Flag) override;
    void SaveRangeToStream(TStream& Stream, Integer SheetIndex, bool Flag, const TXlsCellRange& Range) override;
    Int64 TotalSize() override;
    Int64 TotalRangeSize(Integer SheetIndex, const TXlsCellRange& Range) override;
    // The range save with the drawing group, for a sheet range that carries a drawing.
    void SaveRangeToStream(TStream& Stream, Integer SheetIndex, bool Flag, bool WithDrawingGroup);
    Int64 TotalRangeSize(Integer SheetIndex, bool WithDrawingGroup);

    TSST& SST() { return *FSST; }
    TBoundSheetList& SheetList() { return FBoundSheets; }
    TBaseRecordList& OtherRecords() { return FOtherRecords; }
    TReferences& References() { return FReferences; }
    const TReferences& References() const { return FReferences; }
    TNameRecordList& Names() { return FNames; }
    const TNameRecordList& Names() const { return FNames; }
    TDrawingGroup& DrawingGroup() { return FDrawingGroup; }
    TXFRecordList& XF() { return FXF; }
    TFontRecordList& Fonts() { return FFonts; }
    TFormatRecordList& Formats() { return FFormats; }

    // Sheets count from 0.
    Integer GetSheetCount() const { return FBoundSheets.Count(); }
    WideString GetSheetName(Integer Index) const;
    // Made valid (31 units, no / \ ? [ ] * :) and unique among the other sheets;
    // an empty name is refused.
    void SetSheetName(Integer Index, const WideString& Name);
    TXlsSheetVisible GetSheetVisible(Integer Index) const;
    void SetSheetVisible(Integer Index, TXlsSheetVisible Value);
    Word GetSheetOptionFlags(Integer Index) const;
    void SheetSetOffset(Integer Index, std::uint32_t Offset);

    Integer GetActiveSheet() const;  // 0 without WINDOW1
    void SetActiveSheet(Integer Index);
    void SetFirstSheetVisible(Integer Index);

    bool GetIs1904() const;
    void SetIs1904(bool Value);
    bool GetPrecisionAsDisplayed() const;
    void SetPrecisionAsDisplayed(bool Value);
    bool GetSaveExternalLinkValues() const;
    void SetSaveExternalLinkValues(bool Value);

    // Palette colour Index (0..55) as 0x00BBGGRR: the file's, else the standard one.
    std::uint32_t GetColorPalette(Integer Index) const;
    // A workbook without PALETTE gets one (the standard colours) right after
    // its last XF or STYLE record.
    void SetColorPalette(Integer Index, std::uint32_t Color);
    Integer PaletteInsertPos() const { return FPaletteInsertPos; }
    TPaletteRecord* Palette() const { return FPalette; }

    bool HasMacro() const { return FHasMacro; }
    const WideString& CodeName() const { return FCodeName; }

    // New entries at BeforeSheet named from Name ("Sheet", "Sheet1", ...).
    void InsertSheets(Integer CopyFrom, Integer BeforeSheet, Word OptionFlags, const WideString& Name,
                      Integer SheetCount);
    // Refused in a workbook with macros. Returns the new index of each name
    // (or -1 for the names of the deleted sheets); empty when no name went.
    std::vector<Integer> DeleteSheets(Integer SheetIndex, Integer SheetCount);

    // Whether Name can name a cell range; a built-in name (one character
    // 0x00..0x0C) sets bit 0x20 in OptionFlags.
    static bool IsValidRangeName(const WideString& Name, Integer& OptionFlags);
    // A built-in name drops the workbook's COUNTRY record.
    void CheckInternalNames(Integer OptionFlags);
    void DeleteCountry();
    // A new name, or one replacing the name of the same text and scope; the
    // formula is parsed against CellList.
    void AddName(const TXlsNamedRange& NamedRange, TCellList* CellList);

private:
    void Place(std::unique_ptr<TBaseRecord> Record);
    // Puts a FONT, FORMAT or XF record in its list; the first one leaves a
    // place-holder among the other records.
    void PlaceTyped(TBaseRecordList& List, std::unique_ptr<TBaseRecord> Record);
    void ShiftSheetReferences(Integer FromSheet, Integer Delta);

    std::unique_ptr<TSST> FSST;
    TReferences FReferences;  // SUPBOOK, EXTERNNAME, EXTERNSHEET
    TBoundSheetList FBoundSheets;
    TBaseRecordList FOtherRecords;
    TNameRecordList FNames;
    TDrawingGroup FDrawingGroup;
    TWindow1Record* FWindow1 = nullptr;  // these four live in FOtherRecords
    T1904Record* F1904 = nullptr;
    TBookBoolRecord* FBookBool = nullptr;
    TPrecisionRecord* FPrecision = nullptr;
    TXFRecordList FXF;
    TFontRecordList FFonts;
    TFormatRecordList FFormats;
    TPaletteRecord* FPalette = nullptr;
    Integer FPaletteInsertPos = 0;
    bool FHasMacro = false;
    WideString FCodeName;
};
