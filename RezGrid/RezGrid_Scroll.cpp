// TRezUzevirOraz: the scroll bars. The class library's 0-127 position scale
// stays; on top of it come the flat bars of the common controls, thumbs
// sized by the visible share of rows and columns, the position hint while a
// thumb is dragged and scrolling along with the thumb.
#include "RezGrid.h"

#include <algorithm>
#include <cmath>

#include "CommCtrl.h"
#include "SysUtils.h"

namespace {

// The common controls' entry point of that name, or nullptr.
template <class TProc>
TProc FlatProc(const char* Name) {
    HMODULE Module = GetModuleHandle("comctl32.dll");
    return Module ? reinterpret_cast<TProc>(GetProcAddress(Module, Name)) : nullptr;
}

// The flat-bar style of a scroll type: ssNormal, ssFlat, ssEncarta.
constexpr int FlatStyle[] = {FSB_REGULAR_MODE, FSB_FLAT_MODE, FSB_ENCARTA_MODE};

// One axis of the proportional thumb: sizes of the fixed cells, of the
// scrolling ones and of those scrolled out before the first shown.
struct TAxisExtent {
    int Fixed = 0;
    int Total = 0;
    int Above = 0;
};

// Thumb of an axis that does not fit in Extent pixels: range, page and
// position on the 0-127 scale. False when everything fits (or nothing
// scrolls), which leaves the bar as the class library set it. The sums
// count a grid line per row and the control's whole extent, the layout
// neither: with the last row (column) shown the thumb is put at the end,
// which the sums may fall a step short of.
bool ProportionalThumb(const TAxisExtent& A, int Extent, SCROLLINFO& Info, bool KeepPos, bool LastShown) {
    // Without rows (or columns) and lines there is nothing to size.
    if (A.Total <= 0) return false;
    const float Ratio = std::max(0.0f, float(Extent - A.Fixed) / float(A.Total));
    if (Ratio >= 0.9999f) return false;
    Info.nMax = int((127 + Ratio) / (1 - Ratio));
    Info.nPage = UINT(Info.nMax - 126);
    if (A.Total > Extent)
        Info.nPos = LastShown ? 127 : std::clamp(int(float(A.Above) / float(A.Total - Extent) * 128), 0, 127);
    else if (!KeepPos)
        Info.nPos = 127;
    return true;
}

}  // namespace

// ---- Flat scroll bars -----------------------------------------------------------------------

void TRezUzevirOraz::FlatInit() {
    auto Init = FlatProc<TInitializeFlatSB>("InitializeFlatSB");
    if (!Init) return;
    // The bars belong to the window; without a place for one there is none.
    if (!HandleAllocated() && !Parent()) return;
    FFlatScrollInit = true;
    Init(Handle());
}

void TRezUzevirOraz::FlatDone() {
    FFlatScrollInit = false;
    auto Done = FlatProc<TUninitializeFlatSB>("UninitializeFlatSB");
    if (Done && HandleAllocated()) Done(WindowHandle());
}

void TRezUzevirOraz::FlatSetScrollInfo(int Bar, SCROLLINFO& Info, bool Redraw) {
    auto Set = FlatProc<TFlatSB_SetScrollInfo>("FlatSB_SetScrollInfo");
    if (Set && HandleAllocated()) Set(WindowHandle(), Bar, &Info, Redraw);
}

void TRezUzevirOraz::FlatSetScrollProp(int Index, int Value, bool Update) {
    if (!FFlatScrollInit) return;
    auto Set = FlatProc<TFlatSB_SetScrollProp>("FlatSB_SetScrollProp");
    if (Set && HandleAllocated()) Set(WindowHandle(), UINT(Index), Value, Update);
}

void TRezUzevirOraz::FlatShowScrollBar(int Bar, bool Show) {
    if (!FFlatScrollInit || !ScrollBarsInclude(Bar)) return;
    auto Set = FlatProc<TFlatSB_ShowScrollBar>("FlatSB_ShowScrollBar");
    if (Set && HandleAllocated()) Set(WindowHandle(), Bar, Show);
}

bool TRezUzevirOraz::ScrollBarsInclude(int Bar) const {
    if (FScrollBars == ssBoth) return true;
    return Bar == SB_VERT ? FScrollBars == ssVertical : FScrollBars == ssHorizontal;
}

void TRezUzevirOraz::UpdateVScrollBar() {
    if (!ScrollBarsInclude(SB_VERT) || !FFlatScrollInit) return;
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(SB_VERT, Info);
    FlatSetScrollInfo(SB_VERT, Info, true);
}

void TRezUzevirOraz::UpdateHScrollBar() {
    if (!ScrollBarsInclude(SB_HORZ) || !FFlatScrollInit) return;
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(SB_HORZ, Info);
    FlatSetScrollInfo(SB_HORZ, Info, true);
}

void TRezUzevirOraz::FlatUpdate() {
    FlatSetScrollProp(WSB_PROP_HSTYLE, FlatStyle[FScrollType], true);
    FlatSetScrollProp(WSB_PROP_VSTYLE, FlatStyle[FScrollType], true);
    if (FScrollColor != clNone) {
        FlatSetScrollProp(WSB_PROP_HBKGCOLOR, int(FScrollColor), true);
        FlatSetScrollProp(WSB_PROP_VBKGCOLOR, int(FScrollColor), true);
    }
    FlatSetScrollProp(WSB_PROP_CXVSCROLL, FScrollWidth, true);
    FlatSetScrollProp(WSB_PROP_CYHSCROLL, FScrollWidth, true);
    FlatShowScrollBar(SB_VERT, VisibleRowCount() + FixedRows() < RowCount());
    UpdateVScrollBar();
    FlatShowScrollBar(SB_HORZ, VisibleColCount() + FixedCols() < ColCount());
    UpdateHScrollBar();
}

void TRezUzevirOraz::SetScrollType(TScrollType Value) {
    if (FScrollType != Value) {
        FScrollType = Value;
        if (Value == ssNormal) {
            FlatDone();
        } else {
            FlatInit();
            FlatUpdate();
        }
    }
    FlatSetScrollProp(WSB_PROP_HSTYLE, FlatStyle[Value], true);
    FlatSetScrollProp(WSB_PROP_VSTYLE, FlatStyle[Value], true);
}

void TRezUzevirOraz::SetScrollColor(TColor Value) {
    FScrollColor = Value;
    if (Value == clNone) return;
    FlatSetScrollProp(WSB_PROP_HBKGCOLOR, int(Value), true);
    FlatSetScrollProp(WSB_PROP_VBKGCOLOR, int(Value), true);
}

void TRezUzevirOraz::SetScrollWidth(int Value) {
    FScrollWidth = Value;
    FlatSetScrollProp(WSB_PROP_CYHSCROLL, Value, true);
    FlatSetScrollProp(WSB_PROP_CXVSCROLL, Value, true);
}

void TRezUzevirOraz::SetScrollBarsEx(TScrollStyle Value) {
    FScrollBars = Value;
    TBaseGrid::SetScrollBars(Value);
}

void TRezUzevirOraz::SetScrollProportional(bool Value) {
    FScrollProportional = Value;
    if (Value || !FFlatScrollInit || FScrollType != ssNormal) return;
    FlatDone();
    // The class library's thumb of its own size returns.
    SCROLLINFO Info;
    Info.fMask = SIF_PAGE;
    Info.nPage = 0;
    SetScrollInfo(SB_VERT, Info, true);
    SetScrollInfo(SB_HORZ, Info, true);
}

// ---- Proportional thumbs --------------------------------------------------------------------

void TRezUzevirOraz::UpdateVScroller() {
    const TComponentState S = ComponentState();
    if (S.Contains(csLoading) || S.Contains(csDesigning) || !FScrollProportional || FInZoom) return;
    // Nothing is drawn inside an update bracket: the thumbs are worked out
    // once, when it closes, from the rows as they are then.
    if (FUpdateCount > 0) {
        FScrollersPending = true;
        return;
    }
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(SB_VERT, Info);
    const int LW = GridLineWidth();
    TAxisExtent A;
    A.Fixed = LW;
    const int Fixed = FixedRows();
    for (int r = 0; r < Fixed; ++r) A.Fixed += RowHeights(r) + LW;
    A.Total = A.Above = LW;
    const int Top = TopRow();
    for (int r = Fixed; r < RowCount(); ++r) {
        const int H = RowHeights(r) + LW;
        A.Total += H;
        if (r < Top) A.Above += H;
    }
    const bool LastShown = Top > Fixed && Top + VisibleRowCount() >= RowCount();
    if (!ProportionalThumb(A, Height(), Info, false, LastShown)) return;
    Info.fMask = SIF_ALL;
    SetScrollInfo(SB_VERT, Info, true);
    UpdateVScrollBar();
}

void TRezUzevirOraz::UpdateHScroller() {
    const TComponentState S = ComponentState();
    if (S.Contains(csLoading) || S.Contains(csDesigning) || !FScrollProportional || FInZoom) return;
    if (FUpdateCount > 0) {
        FScrollersPending = true;
        return;
    }
    SCROLLINFO Info;
    Info.fMask = SIF_ALL;
    GetScrollInfo(SB_HORZ, Info);
    const int LW = GridLineWidth();
    TAxisExtent A;
    A.Fixed = LW;
    const int Fixed = FixedCols();
    for (int c = 0; c < Fixed; ++c) A.Fixed += ColWidths(c) + LW;
    A.Total = A.Above = LW;
    const int Left = LeftCol();
    int Widths = 0;
    for (int c = 0; c < ColCount(); ++c) {
        Widths += ColWidths(c);
        if (c < Fixed) continue;
        A.Total += ColWidths(c) + LW;
        if (c < Left) A.Above += ColWidths(c) + LW;
    }
    const bool LastShown = Left > Fixed && Left + VisibleColCount() >= ColCount();
    if (ProportionalThumb(A, Width(), Info, true, LastShown)) {
        Info.fMask = SIF_ALL;
        SetScrollInfo(SB_HORZ, Info, true);
        UpdateHScrollBar();
    }
    if (FScrollBarAlways != saNone && FScrollBarAlways != saVert) return;
    if ((Widths < Width() || !ScrollBarsInclude(SB_HORZ)) && HorzScrollBarVisible())
        ShowScrollBar(SB_HORZ, false);
}

// ---- Scroll messages ------------------------------------------------------------------------

namespace {

// The row or column a thumb position stands for.
int MapThumb(int Pos, int Count, int Visible, int Fixed) {
    return MulDiv(Pos, Count - Visible - Fixed, 127) + Fixed;
}

// A fixed wallpaper stays put while the cells move under it: where it
// covered other cells than before, both places are painted again.
void RepaintWallpaper(TRezUzevirOraz* G, const TGridRect& Before, const TGridRect& After, int Code) {
    if (Before.Left < 0 || Code == SB_THUMBTRACK) return;
    if (After == Before) return;
    G->RepaintRect(Before);
    G->RepaintRect(After);
}

}  // namespace

void TRezUzevirOraz::WMVScroll(TMessage& Message) {
    const TWMScroll Scroll(Message);
    const int Code = Scroll.ScrollCode;
    const int Mapped = MapThumb(Scroll.Pos, RowCount(), VisibleRowCount(), FixedRows());
    if (FScrollHints == shVertical || FScrollHints == shBoth) ScrollHint(Code, "Row : ", Mapped);
    if (Code == SB_THUMBTRACK && FScrollSynch) SetTopRow(Mapped);
    const TGridRect Before = WallpaperCells();
    TBaseGrid::Dispatch(Message);
    // The search footer covers the last row.
    if (Code == SB_LINEUP && SearchFooterVisible() && TopRow() == RowCount() - VisibleRowCount())
        SetTopRow(TopRow() - 1);
    if (Code == SB_ENDSCROLL && SearchFooterVisible() && TopRow() == RowCount() - VisibleRowCount())
        SetTopRow(TopRow() + 1);
    RepaintWallpaper(this, Before, WallpaperCells(), Code);
    UpdateVScrollBar();
    UpdateHScrollBar();
    if (HasCheckBox(RemapCol(Col()), Row())) HideInplaceEdit();
}

void TRezUzevirOraz::WMHScroll(TMessage& Message) {
    const TWMScroll Scroll(Message);
    const int Code = Scroll.ScrollCode;
    const int Mapped = MapThumb(Scroll.Pos, ColCount(), VisibleColCount(), FixedCols());
    if (FScrollHints == shHorizontal || FScrollHints == shBoth) ScrollHint(Code, "Col : ", Mapped);
    if (Code == SB_THUMBTRACK && FScrollSynch) SetLeftCol(Mapped);
    const TGridRect Before = WallpaperCells();
    if (Code == SB_THUMBPOSITION && FFlatScrollInit && ColCount() > 0) {
        // The flat bar reports its thumb on the scale left beside the visible
        // share; with every column visible there is nothing to rescale.
        const int K = int(std::lround(VisibleColCount() * 128.0 / ColCount()));
        if (K < 128) {
            const int Pos = int(std::lround(Scroll.Pos * 127.0 / (128 - K)));
            Message.WParam = MAKEWPARAM(unsigned(Code), unsigned(Pos));
        }
    }
    TBaseGrid::Dispatch(Message);
    RepaintWallpaper(this, Before, WallpaperCells(), Code);
    UpdateHScrollBar();
    UpdateVScrollBar();
    if (HasCheckBox(RemapCol(Col()), Row())) HideInplaceEdit();
    UpdateFooter();
}

void TRezUzevirOraz::ScrollHint(int Code, const std::string& Prefix, int Mapped) {
    if (Code == SB_ENDSCROLL) {
        if (FScrollHintWindow) FScrollHintWindow->ReleaseHandle();
        FScrollHintShown = false;
        return;
    }
    if (Code != SB_THUMBTRACK) return;
    std::string Text = Prefix + IntToStr(Mapped);
    if (OnScrollHint) OnScrollHint(this, Mapped, Text);
    if (!FScrollHintWindow) FScrollHintWindow = std::make_unique<THintWindow>(nullptr);
    TRect R = FScrollHintWindow->CalcHintRect(100, Text, nullptr);
    FScrollHintWindow->SetCaption(Text);
    FScrollHintWindow->SetColor(FHintColor);
    TPoint Mouse;
    GetCursorPos(Mouse);
    OffsetRect(R, Mouse.X + 10, Mouse.Y);
    FScrollHintWindow->ActivateHint(R, Text);
    FScrollHintShown = true;
}
