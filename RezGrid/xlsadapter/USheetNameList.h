// The names of a workbook's sheets, kept sorted so that new names are unique
// and sheet insertion can make names such as "Sheet1", "Sheet2".
#pragma once

#include <vector>

#include "XlsMessages.h"

class TSheetNameList : public TObject {
public:
    // Adds a name used unchanged; a name that exists already (in any letter
    // case, as spreadsheet programs compare sheet names) is refused.
    void Add(const WideString& Name);
    // Adds Name, or Name followed by the first free number; returns what was added.
    WideString AddUniqueName(const WideString& Name);
    void DeleteSheet(const WideString& Name);
    void Rename(const WideString& OldName, const WideString& NewName);
    Integer Count() const { return static_cast<Integer>(FList.size()); }

    bool FindFullString(const WideString& Name, Integer& Index) const;
    bool FindRootString(const WideString& Name, Integer& Index) const;

    // Root followed by the number in decimal; the root alone for number 0.
    static WideString GetFullName(const WideString& Name, Integer Number);
    // At most 31 UTF-16 units (never half a surrogate pair); "/ \ ? [ ] *" become
    // "_" and ":" becomes ".".
    static WideString MakeValidSheetName(const WideString& Name);

private:
    struct TEntry {
        WideString Root;
        Integer Number;
        WideString Key;      // the full name folded to upper case: the sort key
        WideString RootKey;  // the root folded the same way
    };
    static bool KeyLess(const WideString& A, const WideString& B);
    static WideString Fold(const WideString& S);
    void Insert(const WideString& Root, Integer Number, Integer Index);

    std::vector<TEntry> FList;  // sorted by Key: shorter first, then by code unit
};
