/*
 * Keeps an ordered array of raw pointers and reports items that arrive or leave through the Notify
 * hook. Bulk operations rest on the single-item ones: Clear goes through SetCount and Delete, and
 * Assign through Add, so the hook fires item by item. The object list overrides the hook to free
 * deleted items, which keeps ownership out of the base code. Null slots are allowed and are added
 * and deleted without a notification.
 */
#include "Classes.h"

#include <algorithm>

// ---- TList --------------------------------------------------------------------

TList::~TList() {
    // Notify is no longer virtual here: a descendant that frees its items
    // clears the list in its own destructor.
    FList.clear();
}

void TList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int TList::Add(void* Item) {
    FList.push_back(Item);
    if (Item) Notify(Item, lnAdded);
    return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
    // Index equal to Count is let through and appends; CheckIndex alone would refuse it.
    if (Index != Count()) CheckIndex(Index);
    FList.insert(FList.begin() + Index, Item);
    if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
    CheckIndex(Index);
    void* item = FList[static_cast<std::size_t>(Index)];
    // The slot is gone before Notify runs, so the hook sees the shortened list.
    FList.erase(FList.begin() + Index);
    if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
    const int i = IndexOf(Item);
    if (i >= 0) Delete(i);
    return i;
}

void* TList::Extract(void* Item) {
    const int i = IndexOf(Item);
    if (i < 0) return nullptr;
    FList.erase(FList.begin() + i);
    // Reported as extracted rather than deleted, so an owning list does not free the item.
    Notify(Item, lnExtracted);
    return Item;
}

void TList::Clear() {
    SetCount(0);
    FList.shrink_to_fit();
}

void TList::SetCount(int NewCount) {
    if (NewCount < 0) throw EListError("List count out of bounds (" + std::to_string(NewCount) + ")");
    // Items dropped from the end are deleted last first.
    while (Count() > NewCount) Delete(Count() - 1);
    FList.resize(static_cast<std::size_t>(NewCount), nullptr);
}

void TList::SetCapacity(int NewCapacity) {
    if (NewCapacity < Count())
        throw EListError("List capacity out of bounds (" + std::to_string(NewCapacity) + ")");
    FList.reserve(static_cast<std::size_t>(NewCapacity));
}

void* TList::Items(int Index) const {
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)];
}

void TList::SetItems(int Index, void* Item) {
    CheckIndex(Index);
    void* old = FList[static_cast<std::size_t>(Index)];
    // Storing the same pointer again must stop here, or an owning list would free the item it
    // still holds.
    if (old == Item) return;
    FList[static_cast<std::size_t>(Index)] = Item;
    if (old) Notify(old, lnDeleted);
    if (Item) Notify(Item, lnAdded);
}

int TList::IndexOf(const void* Item) const {
    const auto it = std::find(FList.begin(), FList.end(), Item);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    const auto from = FList.begin() + CurIndex;
    const auto to = FList.begin() + NewIndex;
    // Moving 0 to 2 in A B C D rotates the first three slots by one and gives B C A D.
    if (CurIndex < NewIndex) std::rotate(from, from + 1, to + 1);
    else std::rotate(to, from, from + 1);
}

void TList::Pack() {
    std::erase(FList, nullptr);
}

void TList::Sort(const TListSortCompare& Compare) {
    std::stable_sort(FList.begin(), FList.end(),
                     [&](void* a, void* b) { return Compare(a, b) < 0; });
}

void TList::Assign(const TList& Source) {
    if (&Source == this) return;
    Clear();
    FList.reserve(Source.FList.size());
    for (void* item : Source.FList) Add(item);
}

void TList::Notify(void*, TListNotification) {}

// ---- TObjectList --------------------------------------------------------------

TObjectList::~TObjectList() {
    // Must run here, while Notify still dispatches to the override below; in ~TList the owned
    // items would be dropped without being freed.
    Clear();
}

void TObjectList::Notify(void* Ptr, TListNotification Action) {
    if (FOwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
}
