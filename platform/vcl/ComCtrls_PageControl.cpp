/*
 * Manages the pages of a page control and which one is visible. SetPageControl on a sheet is the
 * way in and out: it updates the link, the parent and the control's page list together.
 * SetActivePage swaps the visible page, and the resulting messages reach the sheet's Dispatch,
 * where ShowingChanged turns them into OnShow and OnHide. Changes to tabs go through TabsChanged,
 * which realigns the pages because DisplayRect depends on whether a tab is shown.
 */
#include <algorithm>

#include "ComCtrls.h"

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner)
{
    SetVisible(false);
    SetAlign(alClient);
    SetColor(clBtnFace);
}

TTabSheet::~TTabSheet()
{
    SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    if (FPageControl == Value)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    // Link and parent must be in place before InsertPage: it may activate the page, and
    // SetActivePage refuses a page whose FPageControl is another control.
    FPageControl = Value;
    SetParent(Value);
    if (Value)
        Value->InsertPage(this);
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    auto& pages = FPageControl->FPages;
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetTabVisible(bool Value)
{
    if (FTabVisible == Value)
        return;
    FTabVisible = Value;
    if (FPageControl)
        FPageControl->TabsChanged();
}

void TTabSheet::ShowingChanged()
{
    const bool showing = Showing() && FPageControl;
    // Several messages can report one change; comparing with the last state gives one event per
    // transition.
    if (showing == FWasShowing)
        return;
    FWasShowing = showing;
    // A form going away removes its pages one by one, which makes the next
    // one current; its handlers would meet controls already destroyed.
    if (ComponentState().Contains(csDestroying))
        return;
    if (showing && OnShow)
        OnShow(this);
    else if (!showing && OnHide)
        OnHide(this);
}

void TTabSheet::Dispatch(TMessage& Message)
{
    // Inherited handling first, so that Showing() is read after it.
    TWinControl::Dispatch(Message);
    if (Message.Msg == CM_SHOWINGCHANGED || Message.Msg == CM_VISIBLECHANGED)
        ShowingChanged();
    if (Message.Msg == CM_TEXTCHANGED && FPageControl)
        FPageControl->TabsChanged();
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
    SetColor(clBtnFace);
}

TPageControl::~TPageControl()
{
    // Sheets destroyed later then find no page control and do not call RemovePage on a destroyed
    // one.
    for (TTabSheet* p : FPages)
        p->FPageControl = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= PageCount())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FPages[Index];
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    // The first page becomes the active one.
    if (!FActivePage)
        SetActivePage(Page);
    TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    const int index = int(it - FPages.begin());
    FPages.erase(it);
    if (FActivePage == Page) {
        // Cleared first, so SetActivePage below has no old page to hide; this page is hidden here
        // instead.
        FActivePage = nullptr;
        Page->SetVisible(false);
        if (!FPages.empty())
            SetActivePage(FPages[std::min(index, PageCount() - 1)]);
    }
    TabsChanged();
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    if (Page && Page->FPageControl != this)
        return;
    if (Page == FActivePage)
        return;
    TTabSheet* old = FActivePage;
    FActivePage = Page;
    // The new page is shown before the old one is hidden, and FActivePage already names the new
    // one when handlers run.
    if (Page)
        Page->SetVisible(true);
    if (old)
        old->SetVisible(false);
    Invalidate();
    ViewChanged();
}

void TPageControl::SetActivePageIndex(int Index)
{
    // An index out of range leaves no page active, unlike Pages, which raises EListError.
    SetActivePage(Index >= 0 && Index < PageCount() ? FPages[Index] : nullptr);
}

int TPageControl::VisibleTabCount() const
{
    return int(std::count_if(FPages.begin(), FPages.end(), [](const TTabSheet* p) { return p->TabVisible(); }));
}

void TPageControl::UserSelectPage(TTabSheet* Page)
{
    // A page with a hidden tab is refused here, though SetActivePage accepts it from code.
    if (!Page || Page == FActivePage || Page->FPageControl != this || !Page->TabVisible())
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow)
        return;
    SetActivePage(Page);
    if (OnChange)
        OnChange(this);
}

void TPageControl::TabsChanged()
{
    Realign();
    Invalidate();
    ViewChanged();
}

TRect TPageControl::DisplayRect() const
{
    const TRect client = ClientRect();
    // A client area of 289 x 193 gives (4, 22, 285, 189) with tabs and a top of 4 without. The max
    // calls keep the size from going negative in a tiny control.
    const int top = VisibleTabCount() > 0 ? TabRowHeight + 2 : 4;
    return TRect(client.Left + 4, client.Top + top, std::max(client.Left + 4, client.Right - 4),
                 std::max(client.Top + top, client.Bottom - 4));
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect)
{
    // Replaces the caller's rectangle, so alClient pages fill the area inside the frame and not
    // the whole client area.
    Rect = DisplayRect();
    TWinControl::AlignControls(AControl, Rect);
}

void TPageControl::Dispatch(TMessage& Message)
{
    TWinControl::Dispatch(Message);
    if (Message.Msg == WM_PAINT) {
        // The frame around the pages.
        if (TWindowPeer* peer = Peer(); peer && peer->Canvas()) {
            TCanvas* c = peer->Canvas();
            const TRect d = DisplayRect();
            // Two pixels outside the pages, within the margin DisplayRect leaves, so the edge does
            // not cover them.
            TRect frame(d.Left - 2, d.Top - 2, d.Right + 2, d.Bottom + 2);
            c->DrawEdge(frame, EDGE_RAISED, BF_RECT);
        }
    }
}
