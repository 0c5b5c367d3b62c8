/*
 * Keeps the sheet names in a vector sorted by their folded full name, so that lookups ignore
 * letter case and can use binary search. A lookup yields either the matching entry or the place
 * where the name belongs, and the adding methods hand that place straight to Insert. Indexes
 * therefore hold only until the next insertion or erasure.
 */
#include "USheetNameList.h"

#include <algorithm>

#include "CodePage.h"
#include "UWbMessages.h"

WideString TSheetNameList::Fold(const WideString& S)
{
    return Utf8ToUtf16(WideUpperCase98(Utf16ToUtf8(S)));
}

// Length decides first, so "SHEET9" sorts before "SHEET10". The search and the insertion place
// both depend on this order.
bool TSheetNameList::KeyLess(const WideString& A, const WideString& B)
{
    if (A.size() != B.size()) return A.size() < B.size();
    return A < B;
}

WideString TSheetNameList::GetFullName(const WideString& Name, Integer Number)
{
    if (Number == 0) return Name;
    const std::string digits = std::to_string(Number);
    return Name + WideString(digits.begin(), digits.end());
}

bool TSheetNameList::FindFullString(const WideString& Name, Integer& Index) const
{
    const WideString key = Fold(Name);
    auto it = std::lower_bound(FList.begin(), FList.end(), key,
                               [](const TEntry& e, const WideString& k) { return KeyLess(e.Key, k); });
    // After a miss this is the insertion place, which may equal the list size and is then no valid
    // entry.
    Index = static_cast<Integer>(it - FList.begin());
    return it != FList.end() && it->Key == key;
}

bool TSheetNameList::FindRootString(const WideString& Name, Integer& Index) const
{
    // The entry of this root with the highest number, so that new numbers
    // go on from there.
    const WideString key = Fold(Name);
    Index = -1;
    for (size_t i = 0; i < FList.size(); i++)
        if (FList[i].RootKey == key && (Index < 0 || FList[i].Number > FList[Index].Number))
            Index = static_cast<Integer>(i);
    if (Index >= 0) return true;
    FindFullString(Name, Index);
    return false;
}

void TSheetNameList::Insert(const WideString& Root, Integer Number, Integer Index)
{
    const WideString full = GetFullName(Root, Number);
    // Index must come from a FindFullString miss for this same full name, or the list loses its
    // sort order.
    FList.insert(FList.begin() + Index, TEntry{Root, Number, Fold(full), Fold(Root)});
}

void TSheetNameList::Add(const WideString& Name)
{
    Integer index;
    if (FindFullString(Name, index))
        throw EExcelException(ErrDuplicatedSheetName, {Utf16ToUtf8(Name)});
    Insert(Name, 0, index);
}

WideString TSheetNameList::AddUniqueName(const WideString& Name)
{
    Integer index;
    if (!FindRootString(Name, index)) {
        Integer at;
        if (!FindFullString(Name, at)) {
            Insert(Name, 0, at);
            return Name;
        }
    }
    // Numbering goes on from the highest one and leaves gaps unfilled: with "Sheet" and "Sheet2"
    // of one root, the next is "Sheet3". If a separately added "Sheet3" exists, the loop moves on
    // to 4.
    Integer number = index >= 0 ? FList[index].Number + 1 : 1;
    Integer at;
    while (FindFullString(GetFullName(Name, number), at)) number++;
    Insert(Name, number, at);
    return GetFullName(Name, number);
}

void TSheetNameList::DeleteSheet(const WideString& Name)
{
    Integer index;
    if (!FindFullString(Name, index))
        throw Exception("The sheet name index does not hold the sheet \"" + Utf16ToUtf8(Name) + "\"");
    FList.erase(FList.begin() + index);
}

void TSheetNameList::Rename(const WideString& OldName, const WideString& NewName)
{
    Integer index;
    if (!FindFullString(OldName, index))
        throw Exception("The sheet name index does not hold the sheet \"" + Utf16ToUtf8(OldName) + "\"");
    if (OldName == NewName) return;
    Integer other;
    // A change of letter case alone renames the same entry.
    if (FindFullString(NewName, other) && other != index)
        throw EExcelException(ErrDuplicatedSheetName, {Utf16ToUtf8(NewName)});
    // The old entry goes first, since Add would otherwise refuse a change of case alone. Add then
    // searches again because positions have shifted, and stores the new name as a root with number
    // 0.
    FList.erase(FList.begin() + index);
    Add(NewName);
}

WideString TSheetNameList::MakeValidSheetName(const WideString& Name)
{
    WideString result = Name.substr(0, 31);
    // Never end on the first half of a surrogate pair.
    if (result.size() == 31 && result.back() >= 0xD800 && result.back() <= 0xDBFF) result.pop_back();
    // Each character is replaced by exactly one other, so the length limit still holds afterwards.
    for (char16_t& c : result) {
        switch (c) {
        case u'/':
        case u'\\':
        case u'?':
        case u'[':
        case u']':
        case u'*':
            c = u'_';
            break;
        case u':':
            c = u'.';
            break;
        default:
            break;
        }
    }
    return result;
}
