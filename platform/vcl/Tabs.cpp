/*
 * Keeps a tab row's selected index and colours in step with its caption list. Clicks enter through
 * UserSelectTab, where OnChange may refuse, and go on to SetTabIndex, which code can also call
 * directly. Changes end in ViewChanged.
 */
#include "Tabs.h"

TTabSet::TTabSet(TComponent* AOwner) : TCustomControl(AOwner), FTabs(std::make_unique<TStringList>())
{
    SetBounds(0, 0, 185, TabRowHeight);
    FTabs->OnChange = [this](TObject*) { TabsChanged(); };
}

// The handler captures this, and FTabs is destroyed only after this body, so it is unhooked first.
TTabSet::~TTabSet() { FTabs->OnChange = nullptr; }

void TTabSet::TabsChanged()
{
    // When tabs are removed the selection falls back to the last one, or to -1 when none remain.
    if (FTabIndex >= FTabs->Count())
        FTabIndex = FTabs->Count() - 1;
    Invalidate();
    ViewChanged();
}

void TTabSet::SetTabIndex(int Value)
{
    if (Value < -1 || Value >= FTabs->Count() || Value == FTabIndex)
        return;
    FTabIndex = Value;
    Invalidate();
    ViewChanged();
}

void TTabSet::UserSelectTab(int Index)
{
    if (Index < 0 || Index >= FTabs->Count() || Index == FTabIndex)
        return;
    bool allow = true;
    if (OnChange)
        OnChange(this, Index, allow);
    if (allow)
        SetTabIndex(Index);
    else
        ViewChanged();   // the row shows the tab that stayed
}

void TTabSet::SetSelectedColor(TColor Value)
{
    FSelectedColor = Value;
    ViewChanged();
}

void TTabSet::SetUnselectedColor(TColor Value)
{
    FUnselectedColor = Value;
    ViewChanged();
}

void TTabSet::SetDitherBackground(bool Value)
{
    FDitherBackground = Value;
    ViewChanged();
}

void TTabSet::SetBackgroundColor(TColor Value)
{
    FBackgroundColor = Value;
    ViewChanged();
}
