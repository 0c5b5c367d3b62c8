// The table's rich edit, the editors of form controls inside markup cells
// and the editor of fixed cells.
#pragma once

#include <functional>
#include <string>

#include "ComCtrls.h"
#include "Mask.h"
#include "Rzgcombo.h"
#include "StdCtrls.h"

class TRezUzevirOraz;

// The owner fills Values and may change Edit (typing allowed) and DropCount.
using TControlComboListEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, const std::string& CtrlID, const std::string& CtrlType,
                       const std::string& CtrlVal, TStrings* Values, bool& Edit, int& DropCount)>;
// ACol is the real column of the cell.
using TControlEditDoneEvent = std::function<void(TObject* Sender, int ARow, int ACol, const std::string& CtrlID,
                                                 const std::string& CtrlType, const std::string& CtrlVal)>;

// A rich edit that belongs to a table: the table's converter of rich-text
// cells and the editor of edRichEdit cells are both one. The editor grows
// its row while typing (SizeWhileTyping.Height) and hands Up and Down back to
// the table unless the cell wraps.
class TZazIdozIvid : public TRichEdit {
public:
    // AOwner must be a table (EInvalidCast otherwise).
    explicit TZazIdozIvid(TComponent* AOwner);

    // Raises (positive) or lowers the selected characters, in twips.
    void SelFormat(int Offset);
    void SelNormal() { SelFormat(0); }
    void SelSubscript() { SelFormat(-40); }
    void SelSuperscript() { SelFormat(40); }
    bool IsSelNormal() { return SelOffset() == 0; }
    bool IsSelSubscript() { return SelOffset() == -40; }
    bool IsSelSuperscript() { return SelOffset() == 40; }
    void ReCreate();
    // While locked, content changes do not resize the row (filling the editor).
    void Lock() { FLocked = true; }
    void Unlock() { FLocked = false; }
    bool Locked() const { return FLocked; }
    // The size the content last asked for (pixels).
    int ReqHeight() const { return FReqHeight; }
    int ReqWidth() const { return FReqWidth; }

protected:
    void Dispatch(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;

private:
    // The selection's offset; a value no Sel* call sets when it is mixed.
    int SelOffset();
    void RequestedResize(const TRect& Requested);
    TRezUzevirOraz* FGrid;   // the owner
    int FReqHeight = 0;
    int FReqWidth = 0;
    bool FLocked = false;
};

// The edit over an EDIT, PASSWORD or MASK control of a markup cell. Enter
// and Tab end the edit; Tab goes on to the next control of the cell.
class TControlEdit : public TMaskEdit {
public:
    TControlEdit(TComponent* AOwner, TRezUzevirOraz* AGrid);

protected:
    void Dispatch(TMessage& Message) override;
    void KeyPress(wchar_t& Key) override;

private:
    TRezUzevirOraz* FGrid;   // borrowed: the table owns the control
};

// The combo over a COMBO control of a markup cell; keys as TControlEdit.
class TControlCombo : public TRZGComboBox {
public:
    TControlCombo(TComponent* AOwner, TRezUzevirOraz* AGrid);

protected:
    void Dispatch(TMessage& Message) override;
    void KeyPress(wchar_t& Key) override;

private:
    TRezUzevirOraz* FGrid;   // borrowed: the table owns the control
};

// The one-line editor over a fixed cell. Its value is offered to the
// table's OnCellValidate when it loses the focus; a refused value keeps the
// editor open with the typed text.
class TGridTransEdit : public TCustomEdit {
public:
    TGridTransEdit(TComponent* AOwner, TRezUzevirOraz* AGrid);

    // Opens the editor over R on the cell (real column) with Text.
    void Start(int ACol, int ARow, const TRect& R, const std::string& Text);
    // Ends the edit; true when the value was taken (or nothing was edited).
    bool StopEdit();
    int EditCol() const { return FCol; }
    int EditRow() const { return FRow; }
    // A refused value waits for the editor to get the focus back.
    bool RefocusPending() const { return FRefocusPending; }

protected:
    void Dispatch(TMessage& Message) override;
    void DoExit() override;
    void KeyPress(wchar_t& Key) override;

private:
    void Refused();
    TRezUzevirOraz* FGrid;   // borrowed: the table owns the editor
    int FCol = -1;
    int FRow = -1;
    bool FInExit = false;
    bool FRefocusPending = false;
};
