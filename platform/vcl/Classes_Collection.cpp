/*
 * Keeps an ordered list of items that the collection owns and deletes, with each side pointing at
 * the other. Items enter through InsertItem and leave through RemoveItem, whether the item or the
 * collection starts the change, so the list and the back pointer stay in step. Changes end in
 * Update, which is held back while the update count is above zero, so each BeginUpdate needs its
 * EndUpdate.
 */
#include "Classes.h"

#include <algorithm>
#include <iterator>

// ---- TCollectionItem --------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection) {
    SetCollection(Collection);
}

TCollectionItem::~TCollectionItem() {
    if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
    if (Value == FCollection) return;
    // The old collection lets go first; InsertItem just overwrites FCollection and would leave a
    // stale pointer in the old list.
    if (FCollection) FCollection->RemoveItem(this);
    if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (!FCollection) return -1;
    const auto& items = FCollection->FItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
    // A value out of range is ignored without an error, so Insert with a bad index leaves the new
    // item at the end.
    if (!FCollection || Value < 0 || Value >= FCollection->Count() || Value == Index()) return;
    FCollection->MoveItem(this, Value);
    Changed(true);
}

std::string TCollectionItem::DisplayName() const { return ClassNameOf(this); }

void TCollectionItem::Changed(bool AllItems) {
    if (FCollection && FCollection->UpdateCount() == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---- TCollection ------------------------------------------------------------------

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(std::move(ItemClass)) {}

TCollection::~TCollection() {
    FUpdateCount = 1;  // no change reports while going away
    while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Add() {
    if (!FItemClass) throw EInvalidOperation(ClassNameOf(this) + " has no item class");
    // The item's constructor joins the list through SetCollection, so the result is checked for
    // membership here, not appended.
    TCollectionItem* item = FItemClass(this);
    if (!item || item->FCollection != this)
        throw EInvalidOperation(ClassNameOf(this) + ": the item class did not add its item");
    return item;
}

TCollectionItem* TCollection::Insert(int Index) {
    BeginUpdate();
    try {
        TCollectionItem* item = Add();
        item->SetIndex(Index);
        EndUpdate();
        return item;
    } catch (...) {
        EndUpdate();
        throw;
    }
}

void TCollection::Delete(int Index) {
    TCollectionItem* item = Items(Index);
    // Sent while the item is still whole and listed; cnExtracting follows from its destructor.
    Notify(item, cnDeleting);
    delete item;  // its destructor takes it out of the list
}

void TCollection::Clear() {
    if (FItems.empty()) return;
    BeginUpdate();
    while (!FItems.empty()) {
        TCollectionItem* item = FItems.back();
        Notify(item, cnDeleting);
        delete item;
    }
    EndUpdate();
}

TCollectionItem* TCollection::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FItems[static_cast<std::size_t>(Index)];
}

TCollectionItem* TCollection::FindItemID(int ID) const {
    for (TCollectionItem* item : FItems)
        if (item->FID == ID) return item;
    return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TCollection*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this) return;
    BeginUpdate();
    try {
        Clear();
        // Each copy is a new item made by this collection's own item class, with a new FID.
        for (TCollectionItem* item : src->FItems) Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
    // After two nested BeginUpdate calls the count goes 2, 1, 0 and Changed runs once, at 0.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
    if (FUpdateCount == 0) Update(nullptr);
}

// Called from the item's constructor: Notify sees the base part of a new item.
void TCollection::InsertItem(TCollectionItem* Item) {
    FItems.push_back(Item);
    Item->FCollection = this;
    // The counter is not wound back when items leave, so a removed item's number is not handed to
    // the next one.
    Item->FID = FNextID++;
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
    Notify(Item, cnExtracting);
    // From the back: Clear and the destructor free the last item first, so
    // emptying a long collection stays linear.
    const auto It = std::find(FItems.rbegin(), FItems.rend(), Item);
    // A reverse iterator's base() lies one past its element, hence the std::next: for index 1 it
    // gives begin() + 1, not begin() + 2.
    if (It != FItems.rend()) FItems.erase(std::next(It).base());
    Item->FCollection = nullptr;
    Changed();
}

void TCollection::MoveItem(TCollectionItem* Item, int NewIndex) {
    std::erase(FItems, Item);
    // NewIndex is the final position, counted after the erase: moving A to 2 in A B C D gives B C
    // D, then B C A D.
    FItems.insert(FItems.begin() + NewIndex, Item);
}
