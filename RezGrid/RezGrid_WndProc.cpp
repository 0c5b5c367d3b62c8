// TRezUzevirOraz: the window procedure in front of the message handlers, the
// mouse wheel (row steps, scrolling, Ctrl zoom), middle-button panning, the
// scroll notification and the key release.
#include "RezGrid.h"

#include <algorithm>
#include <cmath>

#include "Graphics.h"
#include "Windows.h"

namespace {

// The pan timer's id and period.
constexpr std::uintptr_t PanTimer = 999;
constexpr UINT PanPeriod = 10;
// The pan cursors: at rest, then by direction.
constexpr TCursor crPanRest = 8000;
constexpr TCursor crPanDown = 8001, crPanLeft = 8002, crPanRight = 8003, crPanUp = 8004;
constexpr TCursor crPanUpRight = 8005, crPanUpLeft = 8006, crPanDownRight = 8007, crPanDownLeft = 8008;
// The mouse stays this many pixels around the origin without moving anything.
constexpr int PanDeadZone = 5;
// The markers are 26 x 26; what is erased is the square they may take.
constexpr int PanMarkerArea = 32;

TCursor PanCursorOf(int DX, int DY) {
    if (DY > 0) return DX < 0 ? crPanDownLeft : DX > 0 ? crPanDownRight : crPanDown;
    if (DY < 0) return DX < 0 ? crPanUpLeft : DX > 0 ? crPanUpRight : crPanUp;
    return DX < 0 ? crPanLeft : DX > 0 ? crPanRight : crPanRest;
}

// Sets a flag for a scope and puts the old value back, also on an exception.
struct TWheelFlagScope {
    bool& Flag;
    bool Old;
    TWheelFlagScope(bool& F, bool Value) : Flag(F), Old(F) { Flag = Value; }
    ~TWheelFlagScope() { Flag = Old; }
};

}  // namespace

// ---- Window procedure ----------------------------------------------------------------------

void TRezUzevirOraz::WndProc(TMessage& Message) {
    const UINT Msg = Message.Msg;
    if (Msg == WM_DESTROY) WMDestroy();
    if (ComponentState().Contains(csDestroying)) {
        TBaseGrid::WndProc(Message);
        return;
    }
    FWndProcSelection = Selection();
    const bool Designing = ComponentState().Contains(csDesigning);

    if (WM_GRIDEDITDONE != 0 && Msg == WM_GRIDEDITDONE) EditDoneMessage(Message);
    if (Msg == WM_CANCELMODE && Screen->Cursor() == crDrag &&
        (FGridState == gsRowMoving || FGridState == gsColMoving) && FEnhRowColMove) {
        Screen->SetCursor(crDefault);
        if (FPopupButton) FPopupButton->SetVisible(false);
        if (HandleAllocated()) ::KillTimer(WindowHandle(), 1);
        FGridState = gsNormal;
    }
    if ((Msg == WM_SIZE || Msg == CM_UIACTIVATE || Msg == WM_LBUTTONUP) && !Designing) {
        UpdateVScroller();
        UpdateHScroller();
    }
    if (Msg == WM_THEMECHANGED && FAutoThemeAdapt) ThemeAdapt();
    if (Msg == WM_COMMAND) {
        // Forwarded text changes, the notification back to its control, the
        // combo events, and the class library: all in there.
        EditCommand(Message);
        return;
    }
    // Every window has a wheel here; a registered legacy message works too.
    const bool Wheel = Msg == WM_MOUSEWHEEL || (FWheelMsg != 0 && Msg == FWheelMsg);
    const bool CanPan = FIntelliPan != ipNone;
    if (Msg == WM_TIMER && FPanning && CanPan && Message.WParam == FPanTimerID) PanTick();
    bool Started = false;
    if (Msg == WM_MBUTTONDOWN && !FPanning && CanPan && RowCount() > FixedRows()) {
        StartPanning(Message);
        Started = true;
    }
    if (!Started && FPanning &&
        (Msg == WM_MBUTTONDOWN || Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_KEYDOWN))
        StopPanning();
    if (Wheel && !FPanning) {
        if (MouseWheelStep(Message)) return;
    }
    if (FPanning && Msg == WM_SETCURSOR) {
        Message.Result = 1;   // the pan cursor stays while the mouse moves
        return;
    }
    TBaseGrid::WndProc(Message);
    // The button that started the pan may come up: the pan and its capture go on.
    if (FPanning && Msg == WM_MBUTTONUP && HandleAllocated()) SetCapture(WindowHandle());
}

void TRezUzevirOraz::WMDestroy() {
    if (!ComponentState().Contains(csDesigning) && FGridUniCombo) FGridUniCombo->Items()->Clear();
    RevokeDropTarget();
    if (FTimerID && HandleAllocated()) ::KillTimer(WindowHandle(), FTimerID);
    FTimerID = 0;
    // A pan's timer must not tick at a window that is gone.
    if (FPanning) StopPanning();
}

// ---- Wheel ---------------------------------------------------------------------------------

bool TRezUzevirOraz::MouseWheelStep(TMessage& Message) {
    // Messages sent meanwhile (a handler of the row change) remember theirs.
    const TGridRect Entry = FWndProcSelection;
    if (Parent() && Parent()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0) {
        // The parent took the notch: the class library must not step as well.
        Message.Result = 1;
        return true;
    }
    // WM_MOUSEWHEEL's delta sits in the high word, the legacy message's is the whole parameter.
    const int Turn = Message.Msg == WM_MOUSEWHEEL
                         ? static_cast<short>(HIWORD(Message.WParam))
                         : static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(Message.WParam)));
    if (Turn == 0) return false;   // no turn at all
    // Fine-grained wheels and touch pads send parts of a notch: they add up
    // to whole notches, as a mouse's notch is one.
    FWheelRest += Turn;
    const int Notches = FWheelRest / WHEEL_DELTA;
    FWheelRest %= WHEEL_DELTA;
    const bool TowardsUser = Notches < 0;
    const int Increment = FMouseActions->WheelIncrement();
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0 || (Message.Msg == WM_MOUSEWHEEL && (Message.WParam & MK_CONTROL));
    bool Taken = false;
    if (Notches == 0) {
        Taken = true;
    } else if (Ctrl && FIntelliZoom) {
        for (int n = std::abs(Notches); n > 0; --n) Zoom(TowardsUser ? FWheelScrollLines : -FWheelScrollLines);
        Taken = true;
    } else if (FEnableWheel) {
        if (FFixedRowAlways && RowCount() == 1) return true;
        int Step = (Increment > 0 ? Increment : FWheelScrollLines) * std::abs(Notches);
        int Target = Row();
        if (FMouseActions->WheelAction() == waMoveSelection) {
            Target = TowardsUser ? Row() + Step : Row() - Step;
        } else if (TowardsUser) {
            if (RowCount() - VisibleRowCount() > TopRow() && FixedRows() <= TopRow() + Step)
                SetTopRow(std::min(TopRow() + Step, std::max(FixedRows(), RowCount() - VisibleRowCount())));
        } else {
            if (FixedRows() > TopRow() - Step) Step = TopRow() - FixedRows();
            if (FixedRows() < TopRow() && FixedRows() <= TopRow() - Step) SetTopRow(TopRow() - Step);
        }
        const int LastRow = RowCount() - FFixedFooters - 1;
        Target = std::max(FixedRows(), std::min(Target, LastRow));
        const int NewCol = std::max(FixedCols(), std::min(Col(), ColCount() - 1));
        if (NewCol != Col()) SetCol(NewCol);

        const int KeptLeft = LeftCol();
        if (Target >= 0 && Target < RowCount()) {
            const int Lock = FUpdateCount;
            StartUpdate();
            const int Delta = Target - Row();
            SetRow(Target);
            if (Row() != Target) {
                // Refused (a cell that cannot be selected): half the way.
                const int Half = static_cast<int>(std::lround((Target - Row()) / 2.0));
                const int Half2 = std::max(FixedRows(), std::min(Row() + Half, LastRow));
                if (Half2 != Row()) SetRow(Half2);
                if (!TowardsUser && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
            }
            if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) SetLeftCol(KeptLeft);
            // An outer update lock stays as it was.
            FUpdateCount = Lock;
            if (Increment != 0) {
                Message.Result = 1;
                DirectWheelChange(Delta);
            }
            const TGridRect S = Selection();
            if (!(S == Entry)) SelectionChanged(S.Left, S.Top, S.Right, S.Bottom);
        }
        Taken = true;
    }
    if (Increment != 0) return true;
    TWheelFlagScope Scope(FWheelNotchTaken, Taken);
    TBaseGrid::WndProc(Message);
    return true;
}

bool TRezUzevirOraz::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) { return WheelNotch(true, Shift, MousePos); }

bool TRezUzevirOraz::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) { return WheelNotch(false, Shift, MousePos); }

bool TRezUzevirOraz::WheelNotch(bool Down, TShiftState Shift, TPoint MousePos) {
    auto BaseStep = [&] {
        return Down ? TBaseGrid::DoMouseWheelDown(Shift, MousePos) : TBaseGrid::DoMouseWheelUp(Shift, MousePos);
    };
    if (FWheelNotchTaken) {
        // The grid's own steps have moved for this notch already: only the event.
        if (Down)
            TControl::DoMouseWheelDown(Shift, MousePos);
        else
            TControl::DoMouseWheelUp(Shift, MousePos);
        return true;
    }
    if (FMouseActions->WheelAction() == waScroll) return false;
    if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll()) {
        const int Lock = FUpdateCount;
        StartUpdate();
        const int Left = LeftCol();
        const bool Result = BaseStep();
        SetLeftCol(Left);
        FUpdateCount = Lock;
        return Result;
    }
    const bool WasEditing = FEditControlShown;
    bool Result = true;
    if (Down || (Row() < RowCount() && Col() < ColCount())) Result = BaseStep();
    if (WasEditing && CanFocus()) SetFocus();
    return Result;
}

// ---- Zoom ----------------------------------------------------------------------------------

void TRezUzevirOraz::Zoom(int Step) {
    if (FZoomStep + Step < -10 || FZoomStep + Step > 10) return;
    {
        TWheelFlagScope Scope(FInZoom, true);
        FZoomStep += Step;
        for (int c = 0; c < ColCount(); ++c) {
            const int W = ColWidths(c);
            if (W > 0 && W + Step > 0) SetColWidths(c, W + Step);
        }
        // Each row's height changes; the table hears of it once.
        StepRowHeights(Step);
    }
    if (FScrollProportional) {
        UpdateVScroller();
        UpdateHScroller();
    }
}

// ---- Panning -------------------------------------------------------------------------------

void TRezUzevirOraz::StartPanning(const TMessage& Message) {
    FPanSavedCursor = SetMouseCursor(crPanRest);
    FPanning = true;
    FPanTimerID = ::SetTimer(WindowHandle(), PanTimer, PanPeriod);
    FPanOrigin = TPoint(static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam)));
    SetCapture(WindowHandle());
    FPanSavedShowHint = ShowHint();
    SetShowHint(false);
    DrawIntelliFocusPoint();
}

void TRezUzevirOraz::StopPanning() {
    ReleaseCapture();
    if (FPanTimerID && HandleAllocated()) ::KillTimer(WindowHandle(), FPanTimerID);
    FPanTimerID = 0;
    SetMouseCursor(FPanSavedCursor);
    // The hint setting the pan switched off comes back as it was.
    SetShowHint(FPanSavedShowHint);
    FPanning = false;
    EraseIntelliFocusPoint();
}

void TRezUzevirOraz::PanTick() {
    const TGridRect Entry = FWndProcSelection;
    TPoint P;
    GetCursorPos(P);
    P = ScreenToClient(P);
    int DX = P.X < FPanOrigin.X - PanDeadZone ? -1 : P.X > FPanOrigin.X + PanDeadZone ? 1 : 0;
    int DY = P.Y < FPanOrigin.Y - PanDeadZone ? -1 : P.Y > FPanOrigin.Y + PanDeadZone ? 1 : 0;
    if (FIntelliPan == ipHorizontal) DY = 0;
    if (FIntelliPan == ipVertical) DX = 0;
    const TCursor Cursor = PanCursorOf(DX, DY);

    const int FirstRow = FixedRows(), LastRow = RowCount() - 1 - FFixedFooters;
    const int FirstCol = FixedCols(), LastCol = ColCount() - 1 - FFixedRightCols;
    if (LastRow >= FirstRow && (Row() < FirstRow || Row() > LastRow))
        SetRow(std::max(FirstRow, std::min(Row(), LastRow)));
    if (LastCol >= FirstCol && (Col() < FirstCol || Col() > LastCol))
        SetCol(std::max(FirstCol, std::min(Col(), LastCol)));

    if (FMouseActions->WheelAction() == waMoveSelection) {
        const int NewCol = Col() + DX;
        if (DX != 0 && NewCol >= FirstCol && NewCol <= LastCol) {
            if (NewCol < LeftCol() || NewCol >= LeftCol() + VisibleColCount()) EraseIntelliFocusPoint();
            SetCol(NewCol);
        }
        const int NewRow = Row() + DY;
        if (DY != 0 && NewRow >= FirstRow && NewRow <= LastRow) {
            if (NewRow < TopRow() || NewRow >= TopRow() + VisibleRowCount()) EraseIntelliFocusPoint();
            SetRow(NewRow);
        }
    } else {
        const int NewLeft = LeftCol() + DX;
        if (DX != 0 && NewLeft >= FixedCols() && NewLeft <= ColCount() - VisibleColCount()) {
            EraseIntelliFocusPoint();
            SetLeftCol(NewLeft);
        }
        const int NewTop = TopRow() + DY;
        if (DY != 0 && NewTop >= FixedRows() && NewTop <= RowCount() - VisibleRowCount()) {
            EraseIntelliFocusPoint();
            SetTopRow(NewTop);
        }
    }
    SetMouseCursor(Cursor);
    DrawIntelliFocusPoint();
    const TGridRect S = Selection();
    if (!(S == Entry)) SelectionChanged(S.Left, S.Top, S.Right, S.Bottom);
}

void TRezUzevirOraz::DrawIntelliFocusPoint() {
    const char* Name = FIntelliPan == ipVertical     ? "INTLI3"
                       : FIntelliPan == ipHorizontal ? "INTLI2"
                       : FIntelliPan == ipBoth       ? "INTLI1"
                                                     : nullptr;
    if (!Name || !HandleAllocated()) return;
    TBitmap Marker;
    try {
        Marker.LoadFromResourceName(0, Name);
    } catch (const Exception&) {
        return;   // a program without its markers pans without them
    }
    if (Marker.Empty()) return;
    // The key colour of the top-left pixel shows white.
    TBitmap Shown;
    Shown.SetWidth(Marker.Width());
    Shown.SetHeight(Marker.Height());
    const TRect R = Rect(0, 0, Marker.Width(), Marker.Height());
    Shown.Canvas()->Brush()->SetColor(clWhite);
    Shown.Canvas()->BrushCopy(R, &Marker, R, Marker.Canvas()->Pixels(0, 0));
    Canvas()->Draw(FPanOrigin.X, FPanOrigin.Y, &Shown);
}

void TRezUzevirOraz::EraseIntelliFocusPoint() {
    if (!HandleAllocated()) return;
    InvalidateRect(Rect(FPanOrigin.X, FPanOrigin.Y, FPanOrigin.X + PanMarkerArea, FPanOrigin.Y + PanMarkerArea), false);
}

// ---- Scroll notification -------------------------------------------------------------------

TGridRect TRezUzevirOraz::WallpaperCells() {
    TGridRect R{-1, -1, -1, -1};
    TBackGround* B = FBackGround.get();
    if (!B || !B->Bitmap() || B->Bitmap()->Empty() || B->Display() != bdFixed) return R;
    MouseToCell(B->Left(), B->Top(), R.Left, R.Top);
    MouseToCell(B->Left() + B->Bitmap()->Width(), B->Top() + B->Bitmap()->Height(), R.Right, R.Bottom);
    return R;
}

void TRezUzevirOraz::TopLeftChanged() {
    TGridRect Before = WallpaperCells();
    if (Before.Left >= 0) {
        // Where the wallpaper was, in the cells of the new top-left.
        const int DC = FTopLeft.X - LeftCol(), DR = FTopLeft.Y - TopRow();
        Before = {Before.Left + DC, Before.Top + DR, Before.Right + DC, Before.Bottom + DR};
    }
    if (FSearchPanel && SearchFooterVisible() && TopRow() > FTopLeft.Y &&
        Height() - FSearchPanel->Height() < CellRect(Col(), Row()).Bottom && TopRow() < RowCount() - 1)
        SetTopRow(TopRow() + 1);   // the current row would hide behind the search bar
    TBaseGrid::TopLeftChanged();
    const TGridRect S = Selection();
    if (FSelectionRectangle && S.Bottom > S.Top) Invalidate();
    if (FBackGround) {
        const TGridRect After = WallpaperCells();
        if (After.Left >= 0) {
            RepaintRect(Before);
            RepaintRect(After);
        } else if ((FBackGround->Display() == bdGradientHorz || FBackGround->Display() == bdGradientVert) &&
                   FBackGround->ColorTo() != clNone) {
            Invalidate();
        }
    }
    if (FEditControlShown && !IsTextKind(FEditorType)) HideInplaceEdit();
    UpdateVScrollBar();
    UpdateHScrollBar();
    UpdateFooter();
    CellControlsUpdate();
    FTopLeft = TPoint(LeftCol(), TopRow());
}

// ---- Key release ---------------------------------------------------------------------------

void TRezUzevirOraz::KeyUp(Word& Key, TShiftState Shift) {
    switch (Key) {
    case VK_PRIOR: case VK_NEXT: case VK_END:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_INSERT: case VK_DELETE:
        FSearchText.clear();   // Home keeps the typed-ahead text
        break;
    default:
        break;
    }
    TBaseGrid::KeyUp(Key, Shift);
    if (FNavigation->AlwaysEdit()) {
        const bool Arrow = Key >= VK_LEFT && Key <= VK_DOWN;
        const bool Tab = Key == VK_TAB && Options().Contains(goTabs);
        if ((Arrow || Tab) && !HasStaticEdit(RemapCol(Col()), Row())) ShowInplaceEdit();
    }
    if (FMouseActions->DisjunctCellSelect() && Key == VK_SPACE && !Options().Contains(goEditing)) {
        const TPoint B0 = BaseCell(RemapCol(Col()), Row());
        const TPoint B{RemapColInv(B0.X), B0.Y};
        if (!IsFixed(B.X, B.Y)) {
            bool CanSelect = true;
            if (OnSelectCell) OnSelectCell(this, B.X, B.Y, CanSelect);
            if (CanSelect) {
                DisjunctCellPick(B.X, B.Y, Shift.Contains(ssCtrl));
            }
        }
    }
    const TGridRect S = Selection();
    if (S.Left == S.Right && S.Top == S.Bottom) {
        RepaintCell(Col(), Row());
    } else if (FUpdateCount == 0) {
        // One request for the part of the selection on screen, however many
        // cells it holds.
        TCustomGrid::InvalidateGridRect(S);
    }
}

void TRezUzevirOraz::DisjunctCellPick(int ACol, int ARow, bool Ctrl) {
    if (Ctrl) {
        if (!FSelectedCells->Remove(ACol, ARow)) FSelectedCells->Add(ACol, ARow);
        return;
    }
    for (int i = 0; i < FSelectedCells->Count(); ++i) RepaintCell(FSelectedCells->Items(i).X, FSelectedCells->Items(i).Y);
    FSelectedCells->Clear();
    FSelectedCells->Add(ACol, ARow);
}
