// The list of controls placed in cells.
#include <memory>

#include "Controls.h"
#include "RezObj.h"

// ---- TControlList -------------------------------------------------------------------

TControlList::~TControlList()
{
    // The slots hold bare pointers, so the items must be freed here, before the base class lets go
    // of the slots.
    while (Count() > 0)
        RemoveControl(Count() - 1);
}

void TControlList::AddControl(int Col, int Row, TControl* Control)
{
    // The unique_ptr frees the item if Add raises; release comes after Add, once the list holds
    // the pointer and owns the item.
    auto item = std::make_unique<TControlItem>(Col, Row, Control);
    Add(item.get());
    item.release();
}

int TControlList::ControlIndex(int Col, int Row) const
{
    for (int i = 0; i < Count(); ++i) {
        const TControlItem* item = GetControl(i);
        if (item->X == Col && item->Y == Row)
            return i;
    }
    return -1;
}

TControlItem* TControlList::GetControl(int Index) const
{
    return static_cast<TControlItem*>(Items(Index));
}

bool TControlList::HasHandle(HWND Handle) const
{
    for (int i = 0; i < Count(); ++i) {
        // Compared without creating a window for a control that has none.
        auto* win = dynamic_cast<TWinControl*>(GetControl(i)->Control);
        if (win && win->HandleAllocated() && win->WindowHandle() == Handle)
            return true;
    }
    return false;
}

void TControlList::RemoveControl(int Index)
{
    // Ownership is taken before the slot goes. The item is freed on leaving the method, when the
    // list no longer refers to it.
    std::unique_ptr<TControlItem> item(GetControl(Index));
    Delete(Index);
}
