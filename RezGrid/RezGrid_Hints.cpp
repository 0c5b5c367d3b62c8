// Cell hints, the balloon window, sizing with the owner form and the
// component's version.
#include "RezGrid.h"

#include "CommCtrl.h"
#include "HTMLHintWindow.h"
#include "Reveduz.h"
#include "SysUtils.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace {

// GetVersionNr packs these four numbers, one byte each, so each must stay within 0 to 255 or it
// spills into its neighbour. 1, 4, 0 and 2 give 0x01040002. A higher major or minor thus compares
// greater as a plain number.
constexpr int GridMajor = 1, GridMinor = 4, GridRelease = 0, GridBuild = 2;
const char* const GridReleaseDate = "Nov, 2026";

}  // namespace

// ---- Balloons --------------------------------------------------------------------------------

void TRezUzevirOraz::BalloonInit() {
    CreateToolTip();
    // Without a window there is nothing to send the delays or the transparency to.
    if (!FToolTipHandle) return;
    AddToolTip(3, "ToolTipText", "RezGrid");
    // -1 keeps the tooltip's own delay.
    const std::pair<int, int> Delays[] = {{TTDT_INITIAL, FBalloon->InitialDelay()},
                                          {TTDT_RESHOW, FBalloon->ReshowDelay()},
                                          {TTDT_AUTOPOP, FBalloon->AutoHideDelay()}};
    for (const auto& [Which, Ms] : Delays)
        if (Ms != -1) SendMessage(FToolTipHandle, TTM_SETDELAYTIME, WPARAM(Which), LPARAM(Ms));
    // Transparency runs opposite to alpha: 55 gives an alpha of 200. At 0 the window is not given
    // any layered attributes.
    if (FBalloon->Transparency() > 0) {
        DynaLink_SetLayeredWindowAttributes(FToolTipHandle, 0, Byte(255 - FBalloon->Transparency()), LWA_ALPHA);
        const TPoint Origin{0, 0};
        const TSize Size{100, 100};
        DynaLink_UpdateLayeredWindow(FToolTipHandle, nullptr, nullptr, &Size, nullptr, &Origin, 0, nullptr, 0);
    }
}

void TRezUzevirOraz::BalloonDone() { DestroyToolTip(); }

// ---- Version ---------------------------------------------------------------------------------

unsigned TRezUzevirOraz::GetVersionNr() {
    return unsigned(GridMajor) << 24 | unsigned(GridMinor) << 16 | unsigned(GridRelease) << 8 | unsigned(GridBuild);
}

std::string TRezUzevirOraz::GetVersionString() { return GetVersion() + " " + GridReleaseDate; }

// ---- Small operations ------------------------------------------------------------------------

void TRezUzevirOraz::InitOrigColSizes() {
    // Widths are stored in column order, and the grid's own width is taken in the same pass, so
    // both describe the same moment.
    OrigColSizes()->Clear();
    for (int c = 0; c < ColCount(); ++c) OrigColSizes()->Add(ColWidths(c));
    FOrigWidth = Width();
}

int TRezUzevirOraz::SelectionToForm(const TGridRect&) { return 0; }

// ---- Sizing with the form --------------------------------------------------------------------

void TRezUzevirOraz::GridResize(TObject* Sender) {
    const TComponentState S = ComponentState();
    if (S.Contains(csDesigning) || S.Contains(csDestroying)) return;
    // A sender that is not a form gives null. The sizing is then skipped, but the chained handler
    // and the stretching below still run.
    if (auto* Form = dynamic_cast<TCustomForm*>(Sender); Form && FSizeWithForm) {
        // The grid grows by the form's change since the last accepted size. With a grid of 400 and
        // a form going from 600 to 650, the new width is 450.
        const int NewWidth = Width() + Form->Width() - FFormWidth;
        const int NewHeight = Height() + Form->Height() - FFormHeight;
        // A size that would reach zero is refused in both directions, and the stored form size
        // stays too. The next resize is then measured from the last size the grid really followed.
        if (NewWidth > 0 && NewHeight > 0) {
            SetWidth(NewWidth);
            SetHeight(NewHeight);
            FFormWidth = Form->Width();
            FFormHeight = Form->Height();
        }
    }
    // The form's handler is called after the grid has its new size and before the columns are
    // stretched to it.
    if (FFormResizeHooked && FFormOnResize) {
        try {
            FFormOnResize(Sender);
        } catch (...) {
            // The form's own handler does not stop the grid's sizing.
        }
    }
    // Without stretching there is nothing to do, whatever column is named.
    if (FColumnSize->Stretch()) StretchColumn(StretchedColumn());
}

// ---- Cell hints ------------------------------------------------------------------------------

std::string TRezUzevirOraz::HintCellText(int RealCol, int ARow) {
    // RealCol must already be remapped. Encoded wide text is decoded to UTF-8 whatever FHTMLHint
    // says; other text keeps its markup only when FHTMLHint is set.
    const std::string Text = GetCellEx(RealCol, ARow);
    if (TextType(Text, FEnableHTML) == ttUnicode) return Utf16ToUtf8(DecodeWideStr(Text));
    if (FHTMLHint) return Text;
    return GetStrippedCell(RealCol, ARow);
}

// The hint text comes from several sources in turn, and a later one replaces an earlier one:
// comment, anchor, cell text, text too large for its cell, then GetCellHint. Off the cells only
// the font name and the colour are set.
void TRezUzevirOraz::ShowHintProc(std::string& HintStr, bool&, THintInfo& HintInfo) {
    int ACol = -1, ARow = -1;
    MouseToCell(HintInfo.CursorPos.X, HintInfo.CursorPos.Y, ACol, ARow);
    HTMLHintFontName() = Font()->Name();
    if (ACol >= 0 && ARow >= 0) {
        FHintCell = TPoint{ACol, ARow};
        const TRect R = CellRect(ACol, ARow);
        // ACol is the column on screen and serves for rectangles and sizes; RealCol serves for the
        // cell's content.
        const int RealCol = RemapCol(ACol);
        TPoint Pos;
        if (IsComment(RealCol, ARow, HintStr))
            Pos = TPoint{R.Right, R.Top};
        else
            Pos = TPoint{R.Left, R.Bottom + 6};

        const std::string Text = GetCellEx(RealCol, ARow);
        if (FAnchorHint && TextType(Text, FEnableHTML) == ttHTML) {
            THTMLDrawArgs A;
            A.Canvas = Canvas();
            A.Text = Text;
            A.Bounds = R;
            A.HitX = HintInfo.CursorPos.X;
            A.HitY = HintInfo.CursorPos.Y;
            A.HitTestOnly = true;
            A.Images = FGridImages;
            // The drawing routine runs as a hit test here, to find the anchor under the pointer.
            // The anchor's title is preferred to its target, and the hint opens beside the
            // pointer, not at the cell.
            if (HTMLDrawEx(A) && !A.AnchorUnderPoint.empty() && A.AnchorUnderPoint != "ctrl") {
                std::string Anchor = A.AnchorTitle.empty() ? A.AnchorUnderPoint : A.AnchorTitle;
                if (OnAnchorHint) OnAnchorHint(this, ARow, RealCol, Anchor);
                HintStr = Anchor;
                Pos = TPoint{HintInfo.CursorPos.X + 8, HintInfo.CursorPos.Y - 16};
            }
        }

        // Counted in screen columns: with 10 columns and one fixed on the right, column 9 is
        // fixed.
        const bool Fixed = ACol < FixedCols() || ARow < FixedRows() || ACol >= ColCount() - FFixedRightCols ||
                           ARow >= RowCount() - FFixedFooters;
        if (FHintShowCells && !Fixed) {
            // Only the height changes, so the hint covers the cell's row while X stays as chosen
            // above.
            Pos.Y = R.Top;
            HintStr = HintCellText(RealCol, ARow);
        }
        // Fixed cells are included here, so a header that is cut off still shows its whole text.
        if (FHintShowLargeText) {
            const TSize Size = GetCellTextSize(RealCol, ARow, false);
            if (ColWidths(ACol) < Size.cx || RowHeights(ARow) < Size.cy) {
                Pos.Y = R.Top;
                HintStr = HintCellText(RealCol, ARow);
            }
        }

        if (!(FFloatingFooter->Visible() && ARow == RowCount() - 1)) {
            std::u16string Wide;
            GetCellHint(ACol, ARow, HintStr, Wide);
        }
        // Passing true instead of FEnableHTML lets markup in a hint choose the HTML window even
        // when cells do not use it.
        const TTextType Kind = TextType(HintStr, true);
        if (Kind == ttHTML || Kind == ttUnicode)
            HintInfo.HintWindowClass = [](TComponent* AOwner) -> THintWindow* { return new THTMLHintWindow(AOwner); };
        // Pos is in client coordinates up to here; the hint window needs screen coordinates.
        HintInfo.HintPos = ClientToScreen(Pos);
    }
    HintInfo.HintColor = FHintColor;
}
