/*
 * Supplies class names for messages, the fallback for assignment, and the ownership tree of
 * components. An owner deletes what it owns, and FComponents and FOwner change together in Insert
 * and Remove. News of insertions and removals goes down the tree through Notification, while
 * components without a common owner hear of each other's end through mutual FFreeNotifies links. A
 * dying component marks its subtree, tells the linked ones, deletes what it owns and leaves its
 * owner last.
 */
#include "Classes.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

std::string ClassNameOf(const TObject* Obj) {
    if (!Obj) return "nil";
    // Dereferencing gives the dynamic type; inside a constructor or destructor that is the class
    // whose body is running.
    const char* mangled = typeid(*Obj).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const std::size_t scope = name.rfind("::");
    // Cuts everything up to the last scope mark, so A::B is reported as B.
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

// ---- TPersistent --------------------------------------------------------------

void TPersistent::Assign(TPersistent* Source) {
    if (!Source) AssignError(nullptr);
    // The source is asked to copy itself into the target. The default AssignTo calls the target's
    // AssignError, so a pair that neither side handles ends in EConvertError.
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) {
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source) {
    throw EConvertError("Cannot assign a " + ClassNameOf(Source) + " to a " + ClassNameOf(this));
}

// ---- TComponent ----------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    // Each one that asked hears of the end once; the link is gone before the
    // call so that a reply cannot loop.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // The back link must go too, or other would later notify a component that no longer
        // exists.
        std::erase(other->FFreeNotifies, this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    // FOwner is already null when the owner is the one deleting this component, so the removal is
    // not repeated.
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& NewName) {
    if (NewName == FName) return;
    if (FOwner && !NewName.empty()) {
        TComponent* same = FOwner->FindComponent(NewName);
        // Finding itself is no clash: a component may take a new spelling that SameText counts as
        // equal to its old name.
        if (same && same != this)
            throw EComponentError("A component named " + NewName + " already exists");
    }
    FName = NewName;
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FComponents[static_cast<std::size_t>(Index)];
}

int TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    const auto& list = FOwner->FComponents;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this) return;
    // Checked before leaving the old owner, so a name clash throws with the component still where
    // it was.
    if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
        throw EComponentError("A component named " + AComponent->FName + " already exists");
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    // Sent before Remove, so the component is still in the list and gets the message as well.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::DestroyComponents() {
    // The owned components go together, so they are not told of each other,
    // except of one that a sibling asked to hear about: the sibling drops its
    // pointer before the component goes.
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        if (last->FComponentState.Contains(csFreeNotification))
            RemoveComponent(last);
        else
            Remove(last);
        delete last;
    }
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    std::erase(FComponents, AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    // Components of one owner hear of each other through the owner anyway.
    if (!FOwner || AComponent->FOwner != FOwner) {
        // This test ends the mutual recursion: A adds B and calls B, B adds A and calls A, and A
        // finds B already listed.
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
            FFreeNotifies.push_back(AComponent);
            AComponent->FreeNotification(this);
        }
    }
    // Siblings get the flag without a link; it makes DestroyComponents choose RemoveComponent,
    // which notifies, over the silent Remove.
    FComponentState << csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    std::erase(FFreeNotifies, AComponent);
    std::erase(AComponent->FFreeNotifies, this);
}

void TComponent::Destroying() {
    // A subtree that is already marked is not walked again when its own destructors call this.
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState << csDestroying;
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::Loading() { FComponentState << csLoading; }

void TComponent::Loaded() { FComponentState >> csLoading; }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // Links in both directions are dropped, so the removed component's destructor will not call
    // this one again.
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // A receiver may free components in reply: walk by index and re-check.
    int i = ComponentCount() - 1;
    while (i >= 0) {
        FComponents[static_cast<std::size_t>(i)]->Notification(AComponent, Operation);
        --i;
        // With five children and i at 4, a reply that frees three leaves two; i drops to 3 and is
        // then pulled back to 1.
        if (i >= ComponentCount()) i = ComponentCount() - 1;
    }
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
    if (Value) FComponentState << csDesigning;
    else FComponentState >> csDesigning;
    if (SetChildren)
        for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}
