// Menus of the class library: menu items in a tree, the main menu of a form
// and popup menus. A window host shows them as native menus and reports a
// chosen item through Click.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "Types.h"

// A key with its shift state: the key code in the low byte, scShift,
// scCtrl and scAlt above it. 0: no shortcut.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(Word Key, TShiftState Shift);
// "Ctrl+S", "Shift+F5", "Alt+X"; empty for 0.
std::string ShortCutToText(TShortCut Value);

class TMenu;

// One item of a menu. Its sub-items belong to it: freeing an item frees them.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    // "&" marks the accelerator letter; "-" alone is a separator line.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool IsLine() const { return FCaption == "-"; }
    // The accelerator letter of the caption (upper case), or 0.
    wchar_t Accelerator() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    // Checking a radio item unchecks the radio items of its group among its siblings.
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    Byte GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Byte Value) { FGroupIndex = Value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value) { FHint = Value; }

    // Sub-items.
    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int Index) const;
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    // Takes Item out without freeing it.
    void Remove(TMenuItem* Item);
    // Frees sub-item Index.
    void Delete(int Index);
    void Clear();
    int IndexOf(const TMenuItem* Item) const;
    TMenuItem* Parent() const { return FParent; }
    // The item of this shortcut among the enabled, visible items below, or nullptr.
    TMenuItem* FindShortCut(TShortCut Value);
    // The menu whose tree holds the item, or nullptr.
    TMenu* GetParentMenu() const;

    // The user chose the item: OnClick when it is enabled.
    virtual void Click();

    TNotifyEvent OnClick;

private:
    void Changed();
    std::string FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    bool FRadioItem = false;
    Byte FGroupIndex = 0;
    TShortCut FShortCut = 0;
    std::string FHint;
    std::vector<TMenuItem*> FItems;   // owned
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;           // set on the root item only
    friend class TMenu;
};

// A menu: its root item holds the top-level items.
class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    TMenuItem* Items() const { return FItems; }
    // Something in the tree changed (caption, state, items added or taken out).
    void MenuChanged();
    // The shortcut's item clicked; false when no enabled item has it.
    bool IsShortCut(TShortCut Value);
    // Whether Menu still exists and Item is in its tree (a host's native
    // menu may outlive both).
    static bool Holds(const TMenu* Menu, const TMenuItem* Item);

    // A window host rebuilds its native menu here.
    std::function<void(TMenu* Menu)> OnMenuChanged;

private:
    TMenuItem* FItems;   // owned
};

// The menu bar of a form (the form's Menu).
class TMainMenu : public TMenu {
public:
    using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

    // Shows the menu with its top-left corner at the screen point (X, Y):
    // fires OnPopup, then hands the point to the host through OnShow.
    virtual void Popup(int X, int Y);
    // The point of the last Popup.
    TPoint PopupPoint() const { return FPopupPoint; }
    // A right click on a control whose PopupMenu this is shows it.
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    // The control the menu was last shown for.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }

    // Shows the menu at the screen point (X, Y) and waits for the user: the
    // chosen item's id, its 1-based place among the menu's items, goes to
    // Owner as WM_COMMAND (id, 0) and is returned; 0 when the menu was
    // dismissed. The items' OnClick does not run.
    int TrackPopup(int X, int Y, TWinControl* Owner);

    TNotifyEvent OnPopup;
    // Runs a TrackPopup: the window host's modal menu, or a test's script.
    // Returns the chosen id (0: none); unset, every menu is dismissed.
    using TModalPopup = std::function<int(TPopupMenu* Menu, TPoint ScreenPoint)>;
    static TModalPopup& ModalPopup();
    // The window host shows the menu here; headless it stays unset.
    std::function<void(TPopupMenu* Menu, TPoint ScreenPoint)> OnShow;

    // Called for every popup menu shown when it has no OnShow of its own: the window host's menu.
    static std::function<void(TPopupMenu* Menu, TPoint ScreenPoint)>& DefaultShow();

private:
    TPoint FPopupPoint{-1, -1};
    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
};
