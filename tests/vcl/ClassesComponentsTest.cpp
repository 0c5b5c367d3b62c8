/*
 * Checks component ownership and notification, state flags, persistent assignment, object and
 * pointer lists, and collections. Small subclasses note what happens to them in a log, counter or
 * vector, and the test compares that record with an expected sequence. Logs and counters are
 * declared before the objects that write to them, because destructors still use them. Objects made
 * with bare new normally belong to an owner or list, and the test frees those that have none.
 */
#include "Classes.h"

#include <gtest/gtest.h>

#include <memory>

namespace classes_components_test {

namespace {

// Records what a component hears and when it goes.
class Recorder : public TComponent {
public:
    // The base constructor joins the owner before SetName runs, so a notice sent during that step
    // carries no name yet; the tests clear the log once their components are built.
    Recorder(TComponent* AOwner, std::string AName, std::vector<std::string>& Log)
        : TComponent(AOwner), FLog(Log) {
        SetName(AName);
    }
    ~Recorder() override {
        // Reads the state before Destroying() below can set the flag, so the suffix shows that an
        // owner had already marked this component.
        FLog.push_back("free " + Name() +
                       (ComponentState().Contains(csDestroying) ? " destroying" : ""));
        // Both calls belong in this body: once it ends, virtual calls reach TComponent's
        // Notification instead of the logging one.
        Destroying();
        DestroyComponents();  // while this class still hears notifications
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        if (AComponent != this)
            FLog.push_back(Name() + (Operation == opRemove ? " hears remove " : " hears insert ") +
                           AComponent->Name());
        TComponent::Notification(AComponent, Operation);
    }

private:
    std::vector<std::string>& FLog;
};

using Log = std::vector<std::string>;

TEST(Component, OwnerFreesChildrenLastFirst) {
    Log log;
    auto form = std::make_unique<Recorder>(nullptr, "Form", log);
    auto* panel = new Recorder(form.get(), "Panel", log);
    new Recorder(panel, "Button", log);
    new Recorder(form.get(), "Label", log);
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(panel->Owner(), form.get());
    EXPECT_EQ(form->FindComponent("label")->Name(), "Label");
    EXPECT_EQ(form->FindComponent("Button"), nullptr);  // owned by the panel
    log.clear();
    // Children go from the end of the list: Label, then Panel, which frees Button in its own
    // destructor. The siblings hear no remove notices during this teardown.
    form.reset();
    // The top one's own destructor runs before the base marks it.
    EXPECT_EQ(log, (Log{"free Form", "free Label destroying", "free Panel destroying",
                        "free Button destroying"}));
}

TEST(Component, FreeingAChildTellsItsSiblings) {
    Log log;
    Recorder form(nullptr, "Form", log);
    auto* a = new Recorder(&form, "A", log);
    new Recorder(&form, "B", log);
    log.clear();
    delete a;
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(log, (Log{"free A", "Form hears remove A", "B hears remove A"}));
    auto* c = new Recorder(nullptr, "C", log);
    log.clear();
    form.InsertComponent(c);
    EXPECT_EQ(log, (Log{"Form hears insert C", "B hears insert C"}));
}

TEST(Component, FreeNotificationAcrossOwners) {
    Log log;
    Recorder formA(nullptr, "FormA", log);
    auto* source = new Recorder(nullptr, "Source", log);
    auto* user = new Recorder(&formA, "User", log);
    // Source and User share no owner, so this explicit link is what lets User hear of the removal.
    user->FreeNotification(source);
    EXPECT_TRUE(user->ComponentState().Contains(csFreeNotification));
    log.clear();
    delete source;
    EXPECT_EQ(log, (Log{"free Source", "User hears remove Source"}));
    // The link is gone both ways: freeing User now must not reach Source.
    log.clear();
    delete user;
    EXPECT_EQ(log, (Log{"free User", "FormA hears remove User"}));

    auto* a = new Recorder(nullptr, "A", log);
    auto* b = new Recorder(nullptr, "B", log);
    a->FreeNotification(b);
    // Cancels the link made one line above, so freeing b logs b's own line alone.
    a->RemoveFreeNotification(b);
    log.clear();
    delete b;
    EXPECT_EQ(log, (Log{"free B"}));
    delete a;
}

TEST(Component, InsertRemoveAndNames) {
    Log log;
    Recorder one(nullptr, "One", log);
    Recorder two(nullptr, "Two", log);
    auto* child = new Recorder(&one, "Child", log);
    auto* twin = new Recorder(&two, "child", log);
    // The name check ignores case, so "child" clashes with "Child". The refused call leaves twin
    // with its old owner.
    EXPECT_THROW(one.InsertComponent(twin), EComponentError);  // names are unique per owner
    EXPECT_EQ(twin->Owner(), &two);
    twin->SetName("Twin");
    // Inserting an owned component also takes it from its former owner, so one drops to 0 and
    // child lands behind twin at index 1.
    two.InsertComponent(child);
    EXPECT_EQ(child->Owner(), &two);
    EXPECT_EQ(one.ComponentCount(), 0);
    EXPECT_EQ(child->ComponentIndex(), 1);
    EXPECT_THROW(child->SetName("TWIN"), EComponentError);
    child->SetName("CHILD");  // its own name in another case is no clash
    child->SetName("Other");
    two.RemoveComponent(child);
    EXPECT_EQ(child->Owner(), nullptr);
    std::unique_ptr<Recorder> held(child);  // unowned now: its holder frees it
    EXPECT_THROW(two.Components(5), EListError);
    EXPECT_EQ(two.Components(0), twin);
}

TEST(Component, StateFlags) {
    TComponent owner(nullptr);
    auto* child = new TComponent(&owner);
    child->Loading();
    EXPECT_TRUE(child->ComponentState().Contains(csLoading));
    child->Loaded();
    EXPECT_FALSE(child->ComponentState().Contains(csLoading));
    child->SetTag(7);
    EXPECT_EQ(child->Tag(), 7);
    EXPECT_EQ(ClassNameOf(child), "TComponent");
    EXPECT_EQ(ClassNameOf(nullptr), "nil");
}

// Holds a borrowed sibling, as a grid holds the pop-up menu of its form.
class Holder : public TComponent {
public:
    Holder(TComponent* AOwner, Log& ALog) : TComponent(AOwner), FLog(ALog) {}
    // Had the held component gone first without a notice, Held would still be set here; the logged
    // text shows which happened.
    ~Holder() override { FLog.push_back(Held ? "freed holding a dangling pointer" : "freed clean"); }
    void Hold(TComponent* AComponent) {
        Held = AComponent;
        // Asks the held component to report its removal to this holder; Notification relies on
        // that to reset Held.
        AComponent->FreeNotification(this);
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        if (Operation == opRemove && AComponent == Held) Held = nullptr;
        TComponent::Notification(AComponent, Operation);
    }
    TComponent* Held = nullptr;

private:
    Log& FLog;
};

TEST(Component, OwnerTellsSiblingsOfEachOneThatWasWatched) {
    Log log;
    auto form = std::make_unique<TComponent>(nullptr);
    auto* grid = new Holder(form.get(), log);
    auto* menu = new TComponent(form.get());  // freed first: last in the list
    grid->Hold(menu);
    EXPECT_TRUE(menu->ComponentState().Contains(csFreeNotification));
    // The menu goes first and its removal notice clears Held; the grid then logs "freed clean".
    // Without the link made by Hold no notice would come, since siblings are not told during an
    // owner's teardown.
    form.reset();
    EXPECT_EQ(log, (Log{"freed clean"}));
}

class Designed : public TComponent {
public:
    using TComponent::TComponent;
    using TComponent::SetDesigning;
};

TEST(Component, DesigningReachesOwnedAndLaterInsertedComponents) {
    Designed form(nullptr);
    auto* panel = new Designed(&form);
    auto* button = new TComponent(panel);
    form.SetDesigning(true);
    EXPECT_TRUE(button->ComponentState().Contains(csDesigning));
    auto* late = new TComponent(&form);
    EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
    // The second argument turns off the passing down, so button keeps the flag while panel loses
    // it.
    panel->SetDesigning(false, false);
    EXPECT_FALSE(panel->ComponentState().Contains(csDesigning));
    EXPECT_TRUE(button->ComponentState().Contains(csDesigning));
}

// A source that knows how to fill a destination class that does not know it.
class Pen : public TPersistent {
public:
    int Width = 1;
};
class Brush : public TPersistent {
public:
    int Style = 0;

protected:
    // Assign calls this on the source when the destination has no rule of its own. Destinations
    // other than a Pen go to the base, which raises EConvertError.
    void AssignTo(TPersistent* Dest) override {
        if (auto* pen = dynamic_cast<Pen*>(Dest)) {
            pen->Width = Style + 10;
            return;
        }
        TPersistent::AssignTo(Dest);
    }
};

TEST(Persistent, AssignGoesThroughTheSourcesAssignToOrRefuses) {
    Pen pen;
    Brush brush;
    brush.Style = 3;
    // Pen does not override Assign, so the request ends in Brush::AssignTo: 3 + 10 gives the width
    // 13.
    pen.Assign(&brush);
    EXPECT_EQ(pen.Width, 13);

    struct Case {
        TPersistent* dest;
        TPersistent* source;
        const char* message;
    };
    Pen other;
    const Case cases[] = {
        {&brush, &pen, "Cannot assign a Pen to a Brush"},
        {&pen, &other, "Cannot assign a Pen to a Pen"},  // same class, yet no override
        {&pen, nullptr, "Cannot assign a nil to a Pen"},
    };
    for (const Case& c : cases) {
        try {
            c.dest->Assign(c.source);
            ADD_FAILURE() << c.message;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

class Counted : public TObject {
public:
    explicit Counted(int& Freed) : FFreed(Freed) {}
    ~Counted() override { ++FFreed; }

private:
    int& FFreed;
};

TEST(ObjectList, FreesWhatItOwns) {
    int freed = 0;
    {
        TObjectList list;
        for (int i = 0; i < 4; ++i) list.Add(new Counted(freed));
        // An owning list frees on Delete, replacement and Remove, but Extract hands the object
        // over. The count runs 1 after Delete, 2 after deleting kept, 3 after SetItems, 4 after
        // Remove, and 5 once the list itself goes.
        list.Delete(0);
        EXPECT_EQ(freed, 1);
        TObject* kept = list.Extract(list.Items(0));
        EXPECT_EQ(freed, 1);
        delete kept;
        list.SetItems(0, new Counted(freed));
        EXPECT_EQ(freed, 3);
        list.Remove(list.Items(1));
        EXPECT_EQ(freed, 4);
        EXPECT_EQ(list.Count(), 1);
    }
    EXPECT_EQ(freed, 5);

    freed = 0;
    // These live on the stack, so a list that freed them would destroy them twice. One is added
    // back after Clear so that the list's destructor also meets an entry.
    Counted a(freed), b(freed);
    {
        TObjectList borrowed(false);
        borrowed.Add(&a);
        borrowed.Add(&b);
        borrowed.Clear();
        borrowed.Add(&a);
    }
    EXPECT_EQ(freed, 0);
}

TEST(List, EditingAndSorting) {
    int v[5] = {3, 1, 4, 1, 5};
    TList list;
    for (int& x : v) list.Add(&x);
    list.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
    std::vector<void*> sorted = {&v[1], &v[3], &v[0], &v[2], &v[4]};  // stable: first 1 first
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.Items(i), sorted[i]);
    // Writing the cells of v as their indexes, the order goes from 1,3,0,2,4 to 3,0,2,4,1, and the
    // exchange below makes it 1,0,2,4,3.
    list.Move(0, 4);
    EXPECT_EQ(list.Last(), &v[1]);
    list.Exchange(0, 4);
    EXPECT_EQ(list.First(), &v[1]);
    list.SetItems(2, nullptr);
    // Inserting at Count appends. Pack then drops both nulls and leaves 1,0,4,3, which puts &v[4]
    // at index 2.
    list.Insert(5, nullptr);
    list.Pack();
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.IndexOf(&v[2]), -1);
    EXPECT_EQ(list.IndexOf(&v[4]), 2);
    try {
        list.Items(4);
        ADD_FAILURE();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (4)");
    }
    // Count is 4 now, so 4 is the last position Insert accepts.
    EXPECT_THROW(list.Insert(6, nullptr), EListError);
}

class Row : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    std::string Text;
    void Assign(TPersistent* Source) override {
        if (auto* r = dynamic_cast<Row*>(Source)) {
            Text = r->Text;
            return;
        }
        TCollectionItem::Assign(Source);
    }
    // Passes false to say that this item alone changed, so Update receives the item and not null.
    void Touch() { Changed(false); }
};

class Rows : public TCollection {
public:
    Rows() : TCollection(CollectionItemClassOf<Row>()) {}
    Row* At(int i) const { return static_cast<Row*>(Items(i)); }
    std::vector<TCollectionItem*> Updates;
    std::vector<TCollectionNotification> Notes;

protected:
    // A null Item stands for a change to the collection as a whole.
    void Update(TCollectionItem* Item) override { Updates.push_back(Item); }
    void Notify(TCollectionItem*, TCollectionNotification Action) override { Notes.push_back(Action); }
};

TEST(Collection, ItemsComeFromTheItemClass) {
    Rows rows;
    for (const char* t : {"a", "b", "c"}) static_cast<Row*>(rows.Add())->Text = t;
    EXPECT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.At(2)->Index(), 2);
    EXPECT_EQ(rows.At(1)->ID(), 1);
    EXPECT_EQ(rows.Updates.size(), 3u);

    // IDs follow creation, not position: the first three items took 0 to 2, so this one gets 3
    // although it sits at index 0.
    auto* first = static_cast<Row*>(rows.Insert(0));
    first->Text = "z";
    EXPECT_EQ(first->Index(), 0);
    EXPECT_EQ(first->ID(), 3);
    EXPECT_EQ(rows.FindItemID(3), first);

    rows.Updates.clear();
    rows.At(1)->Touch();
    EXPECT_EQ(rows.Updates, (std::vector<TCollectionItem*>{rows.At(1)}));

    rows.Notes.clear();
    // The rows go from z,a,b,c to z,b,c, and cnDeleting is reported before cnExtracting.
    rows.Delete(1);  // "a"
    EXPECT_EQ(rows.Notes, (std::vector<TCollectionNotification>{cnDeleting, cnExtracting}));
    delete rows.At(0);  // an item freed directly leaves its collection
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.At(0)->Text, "b");
    rows.At(1)->SetIndex(0);
    EXPECT_EQ(rows.At(0)->Text, "c");
    EXPECT_THROW(rows.Items(2), EListError);
    EXPECT_EQ(rows.FindItemID(99), nullptr);

    Rows copy;
    copy.Assign(&rows);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.At(0)->Text, "c");
    EXPECT_EQ(copy.At(1)->Text, "b");

    // Updates inside the bracket are held back, and EndUpdate sends a single one with null.
    rows.BeginUpdate();
    rows.Updates.clear();
    rows.Clear();
    EXPECT_TRUE(rows.Updates.empty());
    rows.EndUpdate();
    EXPECT_EQ(rows.Updates, (std::vector<TCollectionItem*>{nullptr}));
}

TEST(Collection, ItemMovesBetweenCollections) {
    Rows a, b;
    TCollectionItem* item = a.Add();
    // One call takes the item out of a and puts it into b; passing null later takes it out without
    // freeing it.
    item->SetCollection(&b);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(b.Count(), 1);
    item->SetCollection(nullptr);
    std::unique_ptr<TCollectionItem> held(item);  // loose items belong to their holder
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(held->Index(), -1);

    TStringList list;
    EXPECT_THROW(a.Assign(&list), EConvertError);
}

}  // namespace

}  // namespace classes_components_test
