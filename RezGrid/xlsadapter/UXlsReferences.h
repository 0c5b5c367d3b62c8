// External references: the SUPBOOK records (one per workbook that formulas
// refer to, this one included), their EXTERNNAME records and the EXTERNSHEET
// list whose entries 3D references and external names point at.
#pragma once

#include <memory>
#include <vector>

#include "Uxlsbaserecordlists.h"

class TWorkbookGlobals;

namespace xlr {
inline constexpr Word EXTERNSHEET = 0x0017;
inline constexpr Word EXTERNNAME = 0x0023;
inline constexpr Word EXTERNNAME2 = 0x0223;
inline constexpr Word SUPBOOK = 0x01AE;
}  // namespace xlr

class TExternNameRecord : public TRecordOf<TExternNameRecord> {
public:
    using TRecordOf::TRecordOf;
    // Characters from offset 8 (8-bit ones widened as code points); a name
    // that runs past the record raises ErrExcelInvalid.
    WideString Name() const;
    Integer NameLength() const;
};

class TExternSheetRecord : public TRecordOf<TExternSheetRecord> {
public:
    using TRecordOf::TRecordOf;
};

class TSupBookRecord : public TRecordOf<TSupBookRecord> {
public:
    using TRecordOf::TRecordOf;
    // A new SUPBOOK for this workbook's own SheetCount sheets.
    explicit TSupBookRecord(Word SheetCount);

    bool IsLocal() const;
    bool IsAddIn() const;
    Word SheetCount() const;
    void SetSheetCount(Word Value);
    // The referenced workbook's path with its encoding undone; empty for this
    // workbook and for add-ins.
    WideString BookName() const;
    // Sheet Index (0-based) of the workbook: this workbook's own sheet names
    // come from Globals; empty outside the sheets.
    WideString SheetName(Integer Index, const TWorkbookGlobals* Globals) const;
    // Only for the local SUPBOOK; the count stays within 0..65000.
    void InsertSheets(Integer SheetCount);

    void AddExternName(std::unique_ptr<TExternNameRecord> Record);
    const TBaseRecordList& ExternNames() const { return FExternNames; }

    void SaveToStream(TStream& Stream, bool Flag) override;
    Integer TotalSize() const override;
    Integer TotalSizeNoHeaders() const override;
    std::unique_ptr<TBaseRecord> DoCopyTo() const override;

private:
    TBaseRecordList FExternNames;
};

// One EXTERNSHEET entry: a SUPBOOK index and a sheet range within that book.
struct TExternRef {
    Word SupBookRecord = 0;
    Word FirstSheet = 0;
    Word LastSheet = 0;
};

class TReferences : public TObject {
public:
    void Clear();

    void AddSupBook(std::unique_ptr<TSupBookRecord> Record);
    // Appends the entries of an EXTERNSHEET record (read across CONTINUE).
    void AddExternRef(const TBaseRecord& ExternSheet);
    // To the last SUPBOOK; without one the file is invalid.
    void AddExternName(std::unique_ptr<TExternNameRecord> Record);

    // The entry of this workbook's sheets FirstSheet..LastSheet, made (with
    // the local SUPBOOK when missing) when there is none.
    Integer AddSheet(Integer SheetCount, Integer FirstSheet, Integer LastSheet);
    // The one local sheet an entry stands for, or -1.
    Integer GetSheet(Integer Ixti) const;
    // Whether an entry points into this workbook (its names are NAME records).
    bool IsLocalIxti(Integer Ixti) const;
    // An entry of this workbook whose sheets were all deleted.
    bool IsDeletedSheet(Integer Ixti) const;
    // The entry of one local sheet, made when missing.
    Integer SetSheet(Integer Sheet, Integer SheetCount = 0);

    // The text of name NameIndex (0-based) of the entry's workbook; Ixti < 0
    // means this workbook.
    WideString GetName(Integer Ixti, Integer NameIndex, const TWorkbookGlobals& Globals) const;
    // The quoted sheet prefix of an entry ("'Sheet1'!"), "" for none.
    WideString GetSheetName(Integer Ixti, const TWorkbookGlobals& Globals) const;

    // Keeps the entries of this workbook on the same sheets after SheetCount
    // sheets were inserted (or, negative, deleted) at FirstSheet; NewSheetCount
    // is the workbook's count afterwards.
    void InsertSheets(Integer FirstSheet, Integer SheetCount, Integer NewSheetCount);

    Integer SupBookCount() const { return FSupBooks.Count(); }
    TSupBookRecord* SupBook(Integer Index) const;
    Integer LocalSupBook() const { return FLocalSupBook; }
    Integer ExternRefCount() const { return static_cast<Integer>(FExternRefs.size()); }
    const TExternRef& ExternRef(Integer Index) const { return FExternRefs.at(Index); }

    void SaveToStream(TStream& Stream);
    Int64 TotalSize() const;

private:
    bool WritesExternSheet() const { return FSupBooks.Count() > 0 || !FExternRefs.empty() || FExternSheetRead; }

    TBaseRecordList FSupBooks;
    std::vector<TExternRef> FExternRefs;
    Integer FLocalSupBook = -1;
    bool FExternSheetRead = false;
};

// The text of a NAME record's name (8-bit characters widened as code points).
WideString NameRecordName(const TBaseRecord& Name);
