// The way an application puts an editor of its own into the table: a cell
// of kind edCustom is edited by the control that the table's edit link
// creates, over the cell or on a small pop-up form beside it.
#pragma once

#include <string>

#include "Classes.h"
#include "Controls.h"
#include "Forms.h"
#include "Graphics.h"

class TRezUzevirOraz;

enum TEditStyle : unsigned char { esInplace, esPopup };

class TEditLink : public TComponent {
public:
    explicit TEditLink(TComponent* AOwner);
    ~TEditLink() override;

    // The table calls these, in this order, for every edit; a descendant
    // overrides what its control needs. The base edits nothing.
    // A descendant wires its control's OnKeyDown here.
    virtual void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    virtual TWinControl* GetEditControl() { return nullptr; }
    virtual void CreateEditor(TWinControl* AParent) { (void)AParent; }
    virtual void DestroyEditor() {}
    virtual void SetFocus(bool Value);
    virtual void SetRect(const TRect& R);
    virtual void SetVisible(bool Value);
    virtual void SetProperties() {}
    virtual void SetCellProps(TColor AColor, TFont* AFont) { (void)AColor; (void)AFont; }
    virtual std::string GetEditorValue() { return {}; }
    virtual void SetEditorValue(const std::string& Value) { (void)Value; }

    std::string GetCellValue();
    void SetCellValue(const std::string& Value);
    // The pop-up form for esPopup, else the table.
    TWinControl* GetParent();
    void HideEditor();
    void RestoreWinProc();
    // A descendant wires its control's OnExit here.
    void EditExit(TObject* Sender);
    // The pop-up form's deactivation.
    void FormExit(TObject* Sender);

    TRezUzevirOraz* Grid() const { return FGrid; }
    TPoint EditCell() const { return FEditCell; }
    TCustomForm* PopupForm() const { return FPopupForm; }
    bool InKeyHandling() const { return FInKeyHandling; }
    // The pop-up edit's control, left by EditExit, goes now.
    void DestroyPendingEditor();

    bool WantKeyLeftRight = false;
    bool WantKeyUpDown = false;
    // End stays with the control (Home always does).
    bool WantKeyHomeEnd = false;
    bool WantKeyPriorNext = false;
    bool WantKeyReturn = false;
    bool WantKeyEscape = false;
    TEditStyle EditStyle = esInplace;
    int PopupWidth = 0;
    int PopupHeight = 0;
    int Tag = 0;
    bool AutoPopupWidth = false;
    // Screen position of the pop-up; both must be set, else it opens at the cell.
    int PopupLeft = -1;
    int PopupTop = -1;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TRezUzevirOraz;
    // The table's set-up of one edit.
    void Attach(TRezUzevirOraz* AGrid, TPoint ACell);
    // The first pop-up edit makes the form; a form named "gridform" left by
    // another link goes first, and that link forgets it.
    TCustomForm* PopupFormNeeded();

    TRezUzevirOraz* FGrid = nullptr;   // borrowed; set for each edit
    TCustomForm* FPopupForm = nullptr;   // owned by the application object
    bool FInKeyHandling = false;
    bool FExiting = false;
    bool FDestroyPending = false;
    unsigned FEdits = 0;   // edits opened so far
    TPoint FEditCell{-1, -1};
    TWinControl* FSubclassed = nullptr;   // the control whose window procedure the table filters
    TWndMethod FSavedProc;
};
