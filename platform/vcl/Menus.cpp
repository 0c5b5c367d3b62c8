/*
 * Builds the item tree behind main and popup menus, turns shortcuts into values and text, and runs
 * popup menus. The setters and list edits here call Changed, which climbs to the root item, finds
 * the TMenu there and fires OnMenuChanged for the window host. A shortcut travels the other way,
 * from TMenu::IsShortCut down the tree to the matching item's Click. A process-wide list of live
 * menus lets Holds test a pointer whose menu may be gone. Popup and TrackPopup both fire OnPopup
 * before they hand over to a replaceable hook.
 */
#include "Menus.h"

#include <algorithm>
#include <cctype>

// The modifier bits sit above the key byte, so Ctrl+S is 0x53 | 0x4000 = 0x4053; masking Key keeps
// its high bits out of them.
TShortCut ShortCut(Word Key, TShiftState Shift)
{
    TShortCut result = TShortCut(Key & 0xFF);
    if (Shift.Contains(ssShift))
        result |= scShift;
    if (Shift.Contains(ssCtrl))
        result |= scCtrl;
    if (Shift.Contains(ssAlt))
        result |= scAlt;
    return result;
}

// A key that has no name here gives an empty string even when modifiers are set. 0x2074 becomes
// "Shift+F5": 0x74 - VK_F1 (0x70) + 1 = 5.
std::string ShortCutToText(TShortCut Value)
{
    const unsigned key = Value & 0xFF;
    if (key == 0)
        return {};
    std::string name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name = std::string(1, char(key));
    else if (key >= VK_F1 && key <= VK_F1 + 23)
        name = "F" + std::to_string(key - VK_F1 + 1);
    else if (key == VK_DELETE)
        name = "Del";
    else if (key == VK_INSERT)
        name = "Ins";
    else if (key == VK_RETURN)
        name = "Enter";
    else if (key == VK_ESCAPE)
        name = "Esc";
    else
        return {};
    std::string text;
    if (Value & scShift)
        text += "Shift+";
    if (Value & scCtrl)
        text += "Ctrl+";
    if (Value & scAlt)
        text += "Alt+";
    return text + name;
}

// ---- TMenuItem -------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    if (FParent)
        FParent->Remove(this);
    // Emptying FItems and clearing each FParent first keeps a child's destructor from calling
    // Remove on the list being walked.
    std::vector<TMenuItem*> items;
    items.swap(FItems);
    for (TMenuItem* item : items) {
        item->FParent = nullptr;
        delete item;
    }
}

void TMenuItem::Changed()
{
    if (TMenu* menu = GetParentMenu())
        menu->MenuChanged();
}

void TMenuItem::SetCaption(const std::string& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    Changed();
}

wchar_t TMenuItem::Accelerator() const
{
    // A doubled & is a literal ampersand and is skipped as a pair, so "A && &b" gives 'B'. A
    // marked byte of 0x80 or above gives 0.
    for (std::size_t i = 0; i + 1 < FCaption.size(); ++i)
        if (FCaption[i] == '&') {
            if (FCaption[i + 1] == '&') {
                ++i;
                continue;
            }
            const unsigned char c = static_cast<unsigned char>(FCaption[i + 1]);
            return c < 0x80 ? wchar_t(std::toupper(c)) : 0;
        }
    return 0;
}

void TMenuItem::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Changed();
}

void TMenuItem::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

void TMenuItem::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    FChecked = Value;
    // The siblings are changed through FChecked directly, so the host gets one notification, after
    // the whole group is consistent.
    if (Value && FRadioItem && FParent)
        for (TMenuItem* sibling : FParent->FItems)
            if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
                sibling->FChecked = false;
    Changed();
}

void TMenuItem::SetRadioItem(bool Value)
{
    FRadioItem = Value;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut Value)
{
    if (FShortCut == Value)
        return;
    FShortCut = Value;
    Changed();
}

TMenuItem* TMenuItem::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError("Menu index out of bounds (" + std::to_string(Index) + ")");
    return FItems[std::size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item)
{
    Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (!Item)
        return;
    if (Item->FParent)
        throw EInvalidOperation("Menu inserted twice");
    if (Index < 0 || Index > Count())
        throw EListError("Menu index out of bounds (" + std::to_string(Index) + ")");
    // Starting at this also catches Item == this. A cycle would make GetParentMenu loop forever.
    // The checks come before the insertion, so a throw leaves the tree as it was.
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == Item)
            throw EInvalidOperation("A menu item cannot hold itself");
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* Item)
{
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    Item->FParent = nullptr;
    Changed();
}

void TMenuItem::Delete(int Index)
{
    delete Items(Index);
}

void TMenuItem::Clear()
{
    // Each item's destructor takes it out of FItems through Remove, which is what ends this loop.
    while (!FItems.empty())
        delete FItems.back();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

TMenuItem* TMenuItem::FindShortCut(TShortCut Value)
{
    // Items without a shortcut hold 0, so a search for 0 would match one of them.
    if (Value == 0)
        return nullptr;
    for (TMenuItem* item : FItems) {
        // Skipping an item skips its sub-items too: a disabled or hidden submenu silences the
        // shortcuts below it.
        if (!item->FEnabled || !item->FVisible)
            continue;
        if (item->FShortCut == Value)
            return item;
        if (TMenuItem* found = item->FindShortCut(Value))
            return found;
    }
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* root = this;
    while (root->FParent)
        root = root->FParent;
    return root->FMenu;
}

void TMenuItem::Click()
{
    if (FEnabled && OnClick)
        OnClick(this);
}

// ---- TMenu ----------------------------------------------------------------------------------

namespace {
std::vector<const TMenu*>& LiveMenus()
{
    static std::vector<const TMenu*> menus;
    return menus;
}
}  // namespace

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr))
{
    FItems->FMenu = this;
    LiveMenus().push_back(this);
}

TMenu::~TMenu()
{
    LiveMenus().erase(std::remove(LiveMenus().begin(), LiveMenus().end(), this), LiveMenus().end());
    // Cuts the tree off before it is freed, so GetParentMenu no longer leads to a menu under
    // destruction.
    FItems->FMenu = nullptr;
    delete FItems;
}

bool TMenu::Holds(const TMenu* Menu, const TMenuItem* Item)
{
    // Menu is only compared as a pointer until the list shows it is alive; Item is never
    // dereferenced.
    if (std::find(LiveMenus().begin(), LiveMenus().end(), Menu) == LiveMenus().end())
        return false;
    std::vector<const TMenuItem*> stack{Menu->FItems};
    while (!stack.empty()) {
        const TMenuItem* i = stack.back();
        stack.pop_back();
        if (i == Item)
            return true;
        for (const TMenuItem* child : i->FItems)
            stack.push_back(child);
    }
    return false;
}

void TMenu::MenuChanged()
{
    if (OnMenuChanged)
        OnMenuChanged(this);
}

bool TMenu::IsShortCut(TShortCut Value)
{
    TMenuItem* item = FItems->FindShortCut(Value);
    if (!item)
        return false;
    item->Click();
    return true;
}

// ---- TPopupMenu -----------------------------------------------------------------------------

std::function<void(TPopupMenu*, TPoint)>& TPopupMenu::DefaultShow()
{
    static std::function<void(TPopupMenu*, TPoint)> show;
    return show;
}

TPopupMenu::TModalPopup& TPopupMenu::ModalPopup()
{
    static TModalPopup modal;
    return modal;
}

int TPopupMenu::TrackPopup(int X, int Y, TWinControl* Owner)
{
    FPopupPoint = Point(X, Y);
    if (OnPopup)
        OnPopup(this);
    int id = ModalPopup() ? ModalPopup()(this, FPopupPoint) : 0;
    // An id the menu does not have is a dismissal.
    if (id < 0 || id > Items()->Count())
        id = 0;
    // SendMessage returns once Owner has handled the command, so the caller gets the id after
    // that. The second item sends WPARAM 2, which TWMCommand reads as ItemID 2, NotifyCode 0.
    if (id > 0 && Owner && Owner->HandleAllocated())
        SendMessage(Owner->WindowHandle(), WM_COMMAND, MAKEWPARAM(unsigned(id), 0), 0);
    return id;
}

void TPopupMenu::Popup(int X, int Y)
{
    FPopupPoint = Point(X, Y);
    if (OnPopup)
        OnPopup(this);
    // This menu's own OnShow wins over the shared DefaultShow. With neither set, only the point is
    // stored and OnPopup fired.
    if (OnShow)
        OnShow(this, FPopupPoint);
    else if (DefaultShow())
        DefaultShow()(this, FPopupPoint);
}
