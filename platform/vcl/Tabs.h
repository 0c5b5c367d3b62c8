// Tabs unit of the class library: a row of tabs, one per caption, without
// pages of its own; the owner switches whatever the tabs stand for.
#pragma once

#include <functional>
#include <memory>

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "StdCtrls.h"

// NewTab is the tab about to be selected; clearing AllowChange keeps the current one.
using TTabChangeEvent = std::function<void(TObject* Sender, int NewTab, bool& AllowChange)>;

class TTabSet : public TCustomControl, public TNativeViewHolder {
public:
    // Height of the row of tabs.
    static constexpr int TabRowHeight = 21;
    explicit TTabSet(TComponent* AOwner);
    ~TTabSet() override;

    // The tabs' captions, owned; the row follows every change.
    TStringList* Tabs() const { return FTabs.get(); }
    // -1 for none. Set in code: no OnChange; an index outside the tabs is ignored.
    int TabIndex() const { return FTabIndex; }
    void SetTabIndex(int Value);
    // The user clicked tab Index: OnChange may refuse, else it becomes the tab.
    void UserSelectTab(int Index);

    TColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TColor Value);
    TColor UnselectedColor() const { return FUnselectedColor; }
    void SetUnselectedColor(TColor Value);
    bool DitherBackground() const { return FDitherBackground; }
    void SetDitherBackground(bool Value);
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value);

    TTabChangeEvent OnChange;

private:
    void TabsChanged();
    std::unique_ptr<TStringList> FTabs;
    int FTabIndex = -1;
    TColor FSelectedColor = clBtnFace;
    TColor FUnselectedColor = clWindow;
    bool FDitherBackground = true;
    TColor FBackgroundColor = clBtnFace;
};
