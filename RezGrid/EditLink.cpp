// The edit link: an application's own editor for edCustom cells, and the
// table's side of opening and closing it.
#include "EditLink.h"

#include "RezGrid.h"
#include "Windows.h"

namespace {

const char* const PopupFormName = "gridform";
// Posted to the pop-up form: the link's editor goes once the control's own
// message (a key, its exit) is over.
constexpr UINT WM_LINKDESTROYEDITOR = WM_USER + 0x4C1;

class TEditLinkPopupForm : public TForm {
public:
    TEditLinkPopupForm(TComponent* AOwner, TEditLink* ALink) : TForm(AOwner), FLink(ALink) {}
    TEditLink* FLink;   // the link owns the form's life

protected:
    void Dispatch(TMessage& Message) override {
        if (Message.Msg == WM_LINKDESTROYEDITOR) {
            if (FLink) FLink->DestroyPendingEditor();
            return;
        }
        TForm::Dispatch(Message);
    }
};

}  // namespace

TEditLink::TEditLink(TComponent* AOwner) : TComponent(AOwner) {}

TEditLink::~TEditLink() {
    Destroying();
    RestoreWinProc();
    // Its deactivation handler is this link: the form goes with it.
    if (TCustomForm* Form = FPopupForm) {
        FPopupForm = nullptr;
        Form->OnDeactivate = nullptr;
        static_cast<TEditLinkPopupForm*>(Form)->FLink = nullptr;
        delete Form;
    }
}

void TEditLink::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove) {
        if (AComponent == FPopupForm) {
            // Another link took the name; an editor waiting to go goes now.
            FPopupForm = nullptr;
            DestroyPendingEditor();
        }
        if (AComponent == FSubclassed) {
            FSubclassed = nullptr;
            FSavedProc = nullptr;
        }
        if (AComponent && AComponent == static_cast<TComponent*>(FGrid)) {
            RestoreWinProc();
            FGrid = nullptr;
        }
    }
    TComponent::Notification(AComponent, Operation);
}

void TEditLink::Attach(TRezUzevirOraz* AGrid, TPoint ACell) {
    if (FGrid != AGrid) {
        if (FGrid) FGrid->RemoveFreeNotification(this);
        FGrid = AGrid;
        if (FGrid) FGrid->FreeNotification(this);
    }
    FEditCell = ACell;
    ++FEdits;
    FDestroyPending = false;   // the control serves the new edit
}

void TEditLink::DestroyPendingEditor() {
    if (!FDestroyPending) return;
    FDestroyPending = false;
    DestroyEditor();
}

TCustomForm* TEditLink::PopupFormNeeded() {
    if (FPopupForm) return FPopupForm;
    // The name is the application's to hand out once: a form of another link
    // goes, and that link hears of it and makes a new one when it needs one.
    if (TComponent* Old = Application->FindComponent(PopupFormName)) delete Old;
    auto* Form = new TEditLinkPopupForm(Application, this);
    Form->SetName(PopupFormName);
    Form->SetBorderStyle(bsNone);
    Form->SetVisible(false);
    Form->OnDeactivate = [this](TObject* Sender) { FormExit(Sender); };
    Form->FreeNotification(this);
    FPopupForm = Form;
    return Form;
}

std::string TEditLink::GetCellValue() {
    if (!FGrid) return {};
    return FGrid->GetCellEx(FGrid->RemapCol(FGrid->Col()), FGrid->Row());
}

void TEditLink::SetCellValue(const std::string& Value) {
    if (FGrid) FGrid->UpdateEditingCell(FGrid->RemapCol(FGrid->Col()), FGrid->Row(), Value);
}

TWinControl* TEditLink::GetParent() {
    if (EditStyle == esPopup) return FPopupForm;
    return FGrid;
}

void TEditLink::SetRect(const TRect& R) {
    TWinControl* C = GetEditControl();
    if (!C || !FGrid) return;
    const int Line = FGrid->GridLineWidth();
    C->SetBounds(R.Left, R.Top, R.Right - R.Left - Line, R.Bottom - R.Top - Line);
}

void TEditLink::SetVisible(bool Value) {
    if (TWinControl* C = GetEditControl()) C->SetVisible(Value);
}

void TEditLink::SetFocus(bool Value) {
    TWinControl* C = GetEditControl();
    if (!C) return;
    if (Value) {
        if (!C->Visible()) C->SetVisible(true);
        if (!C->Enabled()) C->SetEnabled(true);
        if (EditStyle == esInplace && FGrid && !FSubclassed) {
            // The table's filter sits in front of the control's own handling.
            FSubclassed = C;
            FSavedProc = C->WindowProc;
            C->FreeNotification(this);
            TRezUzevirOraz* G = FGrid;
            TWndMethod Saved = FSavedProc;
            C->WindowProc = [G, Saved](TMessage& Message) { G->SubclassProc(Saved, Message); };
        }
    }
    if (Value) {
        if (C->CanFocus()) C->SetFocus();
    } else if (FGrid && FGrid->CanFocus()) {
        FGrid->SetFocus();
    }
}

void TEditLink::RestoreWinProc() {
    if (EditStyle != esInplace || !FSubclassed) return;
    TWinControl* C = FSubclassed;
    FSubclassed = nullptr;
    C->WindowProc = FSavedProc;
    FSavedProc = nullptr;
    C->RemoveFreeNotification(this);
    if (C->HandleAllocated()) C->SetVisible(false);
}

void TEditLink::HideEditor() {
    const unsigned Edit = FEdits;
    SetCellValue(GetEditorValue());
    if (FGrid) FGrid->HideInplaceEdit();
    // A refused value has opened the next edit meanwhile: that one stays.
    if (FEdits == Edit) RestoreWinProc();
}

void TEditLink::EditExit(TObject*) {
    // Hiding the pop-up deactivates it, which comes back here.
    if (FExiting) return;
    TRestoreFlag Exiting(FExiting, true);
    const unsigned Edit = FEdits;
    HideEditor();
    if (FEdits == Edit && EditStyle == esPopup && FPopupForm) {
        // Mostly called from the control's own exit or key: it is freed
        // after that message, not under it.
        FDestroyPending = true;
        PostMessage(FPopupForm->Handle(), WM_LINKDESTROYEDITOR, 0, 0);
        FPopupForm->SetVisible(false);
    }
}

void TEditLink::FormExit(TObject* Sender) {
    if (FExiting || !FGrid) return;
    TInplaceEdit* Editor = FGrid->InplaceEditor();
    if (Editor) Editor->SetText(GetEditorValue());
    if (FInKeyHandling) {
        SetCellValue(GetEditorValue());
        return;
    }
    // The focus comes back from the editor: the table opens no new one for it.
    TRezUzevirOraz* G = FGrid;
    TRestoreFlag Skip(G->FSkipEnter, true);
    EditExit(Sender);
}

void TEditLink::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
    bool Take = false;
    switch (Key) {
    case VK_TAB: Take = true; break;
    case VK_RETURN: Take = !WantKeyReturn; break;
    case VK_ESCAPE: Take = !WantKeyEscape; break;
    case VK_PRIOR: case VK_NEXT: Take = !WantKeyPriorNext; break;
    case VK_END: Take = !WantKeyHomeEnd; break;
    case VK_LEFT: case VK_RIGHT: Take = !WantKeyLeftRight; break;
    case VK_UP: case VK_DOWN: Take = !WantKeyUpDown; break;
    default: break;
    }
    if (!Take || !FGrid) return;
    TRezUzevirOraz* G = FGrid;
    if (Key == VK_ESCAPE) SetEditorValue(G->FRestoreText);

    // The focus change may end the edit through the control's exit, and a
    // refused value may open a new one: each opening counts.
    const unsigned Edit = FEdits;
    {
        // Validation follows below, not in the table's focus handling.
        TRestoreFlag InKeys(FInKeyHandling, true);
        TRestoreFlag Skip(G->FSkipEnter, true);
        if (G->CanFocus()) G->SetFocus();
    }
    if (FEdits == Edit) {
        if (G->FEditControlShown) G->HideEditControl(G->Col(), G->Row());
        G->FEditControlShown = false;
    }
    const bool Selected = FEdits == Edit && G->SelectCell(G->Col(), G->Row());
    const bool Reopened = FEdits != Edit;
    if (Key == VK_RETURN && !Reopened && Selected) {
        // Always: the link's Enter moves on whatever AdvanceOnEnter says.
        G->AdvanceEdit(G->Col(), G->Row(), true, true, !Shift.Contains(ssShift), false, true);
        Key = 0;
    } else if (Reopened || !Selected) {
        if (!Reopened) {
            G->FEditCached = true;
            G->FEditControlShown = true;
            G->ShowEditControl(G->Col(), G->Row());
        }
        Key = 0;
    } else if (Key == VK_ESCAPE) {
        Key = 0;
    } else if (Key == VK_TAB || (Key >= VK_LEFT && Key <= VK_DOWN)) {
        G->KeyDown(Key, Shift);
        if (TWinControl* C = GetEditControl()) C->SetEnabled(false);
        TRestoreFlag InKeys(FInKeyHandling, true);
        if (G->CanFocus()) G->SetFocus();
    }
}

// ---- The table's side ------------------------------------------------------------------------

void TRezUzevirOraz::SetEditLink(TEditLink* Value) {
    if (Value == FEditLink) return;
    if (FEditLink) FEditLink->RemoveFreeNotification(this);
    FEditLink = Value;
    if (FEditLink) FEditLink->FreeNotification(this);
}

void TRezUzevirOraz::ShowLinkEditor(int ACol, int ARow, const TRect& R, TColor CellColor, TFont* CellFont,
                                    const std::string& S) {
    TEditLink* L = FEditLink;
    if (!L) return;
    FEditControlShown = true;
    const int RC = RemapCol(ACol);
    if (OnGetEditorProp) OnGetEditorProp(this, RC, ARow, L);
    if (FEditLink != L) return;   // the handler took the link away
    L->Attach(this, TPoint{ACol, ARow});
    try {
        OpenLinkEditor(L, ARow, RC, R, CellColor, CellFont, S);
    } catch (...) {
        // The edit never opened: nothing is left half shown.
        FEditControlShown = FEditCached = FEditControlOpened = FDoneEditingPending = false;
        FEditControl = nullptr;
        TRestoreFlag Exiting(L->FExiting, true);
        L->RestoreWinProc();
        if (L->GetEditControl()) L->GetEditControl()->SetVisible(false);
        if (L->EditStyle == esPopup && L->FPopupForm) L->FPopupForm->SetVisible(false);
        if (CanFocus()) SetFocus();
        throw;
    }
}

void TRezUzevirOraz::OpenLinkEditor(TEditLink* L, int ARow, int RC, const TRect& R, TColor CellColor,
                                    TFont* CellFont, const std::string& S) {
    if (L->EditStyle == esPopup) {
        if (L->AutoPopupWidth) L->PopupWidth = R.Right - R.Left;
        TCustomForm* Form = L->PopupFormNeeded();
        TPoint At{L->PopupLeft, L->PopupTop};
        if (At.X == -1 || At.Y == -1) At = ClientToScreen(TPoint{R.Left, R.Top});
        Form->SetBounds(At.X, At.Y, 0, 0);
        Form->SetVisible(true);
        SetWindowPos(Form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Form->SetBounds(At.X, At.Y, L->PopupWidth, L->PopupHeight);
        L->CreateEditor(Form);
        L->SetRect(TRect{0, 0, L->PopupWidth, L->PopupHeight});
    } else {
        L->CreateEditor(this);
        L->SetRect(R);
    }
    L->SetVisible(true);
    L->SetCellProps(CellColor, CellFont);
    L->SetProperties();
    if (OnGetEditorProp) OnGetEditorProp(this, RC, ARow, L);
    L->SetEditorValue(S);
    L->SetFocus(true);
    if (TWinControl* C = L->GetEditControl()) {
        if (FEditStartChar) PostMessage(C->Handle(), WM_CHAR, WPARAM(FEditStartChar), 0);
        FEditControl = C;
    }
}

void TRezUzevirOraz::HideLinkEditor(int ACol, int ARow) {
    TEditLink* L = FEditLink;
    if (!L || !FEditControlShown) return;
    FEditControlShown = false;
    UpdateEditingCell(ACol, ARow, L->GetEditorValue());
    if (L->EditStyle == esInplace) {
        // A hidden control cannot keep the focus.
        bool HadFocus = false;
        if (TWinControl* C = L->GetEditControl())
            for (TWinControl* W = FindControl(GetFocus()); W && !HadFocus; W = W->Parent()) HadFocus = W == C;
        L->SetVisible(false);
        if (HadFocus && CanFocus()) SetFocus();
    }
    L->RestoreWinProc();
}
