/*
 * Checks menus without a real window system, by building item trees in code and calling what a
 * host or the user would trigger. Items join a tree through Add, and clicks, shortcuts and radio
 * groups then work on that tree. Callbacks such as OnMenuChanged and OnShow take the place of the
 * host, so the tests can count rebuilds or choose an item while a popup is being shown. Several
 * tests also free objects early, to see that the remaining ones let go of their pointers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms.h"
#include "Menus.h"

namespace menus_test {

TEST(Menus, ItemsFormATreeOwnedByTheirParentItem)
{
    TForm form(nullptr);
    auto* menu = new TMainMenu(&form);
    // The form passed here is the item's owner; its place in the menu comes only from Add. The
    // component count further down depends on this difference.
    auto* file = new TMenuItem(&form);
    file->SetName("File1");
    file->SetCaption("ファイル(&F)");
    auto* exit = new TMenuItem(&form);
    exit->SetCaption("終了(&Q)");
    menu->Items()->Add(file);
    file->Add(exit);
    form.SetMenu(menu);

    EXPECT_EQ(form.Menu(), menu);
    EXPECT_EQ(menu->Items()->Count(), 1);
    EXPECT_EQ(file->Count(), 1);
    EXPECT_EQ(file->Items(0), exit);
    EXPECT_EQ(exit->Parent(), file);
    EXPECT_EQ(exit->GetParentMenu(), menu);
    // The accelerator is the letter after "&" in the caption, here inside "(&F)".
    EXPECT_EQ(file->Accelerator(), L'F');
    EXPECT_EQ(exit->Accelerator(), L'Q');
    EXPECT_THROW(exit->Add(file), EInvalidOperation);   // a loop
    EXPECT_THROW(menu->Items()->Add(exit), EInvalidOperation);   // already placed
    // The file item has one child, so 0 is the only valid index.
    EXPECT_THROW(file->Items(1), EListError);

    // Freeing an item takes it out of its parent; freeing a parent frees its items.
    const int components = form.ComponentCount();
    delete file;
    EXPECT_EQ(menu->Items()->Count(), 0);
    // Both file and its child exit were owned by the form, so deleting file takes two components
    // away.
    EXPECT_EQ(form.ComponentCount(), components - 2);
    delete menu;
    // The form held a pointer to the menu, which has to be cleared when the menu is freed first.
    EXPECT_EQ(form.Menu(), nullptr);
}

TEST(Menus, ClickFiresOnClickOnlyWhenEnabledAndChangesReachTheHost)
{
    TMainMenu menu(nullptr);
    int rebuilt = 0;
    menu.OnMenuChanged = [&](TMenu*) { ++rebuilt; };
    auto* item = new TMenuItem(nullptr);
    menu.Items()->Add(item);
    EXPECT_EQ(rebuilt, 1);
    int clicks = 0;
    item->OnClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, item);
        ++clicks;
    };
    item->Click();
    item->SetEnabled(false);
    item->Click();
    // The second click came while the item was disabled and was ignored.
    EXPECT_EQ(clicks, 1);
    item->SetCaption("x");
    item->SetVisible(false);
    // One call each for Add, SetEnabled, SetCaption and SetVisible makes four; clicks do not count
    // as changes.
    EXPECT_EQ(rebuilt, 4);
    item->SetVisible(false);   // unchanged: no rebuild
    EXPECT_EQ(rebuilt, 4);
}

TEST(Menus, ShortCutsFindEnabledVisibleItemsAnywhereInTheTree)
{
    TMainMenu menu(nullptr);
    auto* top = new TMenuItem(nullptr);
    auto* save = new TMenuItem(nullptr);
    auto* hidden = new TMenuItem(nullptr);
    menu.Items()->Add(top);
    top->Add(save);
    top->Add(hidden);
    save->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
    hidden->SetShortCut(ShortCut(VK_F5, TShiftState{}));
    hidden->SetVisible(false);
    int saves = 0, hiddens = 0;
    save->OnClick = [&](TObject*) { ++saves; };
    hidden->OnClick = [&](TObject*) { ++hiddens; };

    // IsShortCut does more than look: it clicks the item it finds, which is why saves is 1
    // afterwards. The item sits one level below top, so the search has to go down the tree.
    EXPECT_TRUE(menu.IsShortCut(TShortCut('S') | scCtrl));
    EXPECT_FALSE(menu.IsShortCut(TShortCut('S')));
    // F5 belongs to a hidden item, so the key is reported as unused and its OnClick does not run.
    EXPECT_FALSE(menu.IsShortCut(TShortCut(VK_F5)));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(hiddens, 0);
    EXPECT_EQ(ShortCutToText(save->ShortCut()), "Ctrl+S");
    EXPECT_EQ(ShortCutToText(TShortCut(VK_F5) | scShift), "Shift+F5");
    EXPECT_EQ(ShortCutToText(0), "");
}

TEST(Menus, RadioItemsOfAGroupExcludeEachOther)
{
    TMenuItem parent(nullptr);
    auto* a = new TMenuItem(nullptr);
    auto* b = new TMenuItem(nullptr);
    auto* other = new TMenuItem(nullptr);
    for (TMenuItem* i : {a, b, other}) {
        i->SetRadioItem(true);
        parent.Add(i);
    }
    // The other two keep the default group, so this item shares their parent but not their group.
    other->SetGroupIndex(1);
    a->SetChecked(true);
    other->SetChecked(true);
    // Checking b clears a, which is in the same group, and leaves the item of group 1 checked.
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(other->Checked());
}

TEST(Menus, ARightClickShowsTheControlsPopupMenuAtTheScreenPoint)
{
    TForm form(nullptr);
    form.SetBounds(100, 50, 300, 200);
    TWinControl control(&form);
    control.SetParent(&form);
    control.SetBounds(10, 20, 100, 100);
    auto* popup = new TPopupMenu(&form);
    auto* del = new TMenuItem(&form);
    del->SetCaption("行を削除する(&D)");
    popup->Items()->Add(del);
    std::vector<std::string> events;
    TPoint shownAt{};
    popup->OnPopup = [&](TObject*) { events.push_back("OnPopup"); };
    // Shows nothing: it records the point and clicks the first item from inside the callback, so
    // D1Click follows OnShow.
    popup->OnShow = [&](TPopupMenu* Menu, TPoint P) {
        events.push_back("OnShow");
        shownAt = P;
        Menu->Items()->Items(0)->Click();   // the user chooses the item
    };
    del->OnClick = [&](TObject*) { events.push_back("D1Click"); };
    control.SetPopupMenu(popup);
    control.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("OnMouseUp"); };

    // The position is packed in client coordinates, x in the low word and y in the high word.
    control.Perform(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 6));
    control.Perform(WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
    // The control's own mouse handler runs before the menu, and OnPopup runs before the menu is
    // shown, so a handler can still adjust the items.
    EXPECT_EQ(events, (std::vector<std::string>{"OnMouseUp", "OnPopup", "OnShow", "D1Click"}));
    // The message carries client coordinates but the menu needs a screen point, so the offsets of
    // the control and the form have to be added.
    EXPECT_EQ(shownAt, control.ClientToScreen(Point(5, 6)));
    EXPECT_EQ(popup->PopupComponent(), &control);

    // No menu once it is freed.
    delete popup;
    // The form owned the popup and the control only pointed to it, so freeing it has to clear that
    // pointer.
    EXPECT_EQ(control.PopupMenu(), nullptr);
    events.clear();
    control.Perform(WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
    EXPECT_EQ(events, (std::vector<std::string>{"OnMouseUp"}));
}

}  // namespace menus_test
