// TRezUzevirOraz: the look of a cell before anything is drawn (font, brush,
// gradient, alignment, wrapping), its graphic's size and the text it shows.
#include "RezGrid.h"

#include "Reveduz.h"

namespace {

// The text is trimmed before it is classified, so blanks around a number do not matter; three
// kinds of number pass and everything else fails.
bool IsNumber(const std::string& Text) {
    const TAutoType T = IsType(Trim(Text));
    return T == atNumeric || T == atFloat || T == atScientific;
}

// The conversion letter of the first directive of a Format string ("%-8.2f"
// gives 'f'), or 0 when there is none. "%%" is no directive.
char FirstConversion(const std::string& Fmt) {
    size_t i = 0;
    // The search resumes at i after an escaped percent sign. In "100%% %d" the first hit is at 3,
    // the pair is passed to 5, the next hit is at 6, and the letter returned is 'd'.
    while ((i = Fmt.find('%', i)) != std::string::npos) {
        ++i;
        if (i < Fmt.size() && Fmt[i] == '%') {
            ++i;
            continue;
        }
        // Moves the shared index over a run of digits, with '*' counted as one. The cast matters
        // because isdigit is undefined for a negative char.
        const auto Digits = [&] {
            while (i < Fmt.size() && (std::isdigit(static_cast<unsigned char>(Fmt[i])) || Fmt[i] == '*')) ++i;
        };
        Digits();   // an argument index or the width
        // A colon shows that the digits just read were an argument index. In "%1:-8.2f" the 1 and
        // the colon are passed here, then come the flag, the width 8 and the precision 2, and 'f'
        // remains.
        if (i < Fmt.size() && Fmt[i] == ':') {
            ++i;
            Digits();
        }
        while (i < Fmt.size() && (Fmt[i] == '-' || Fmt[i] == '+' || Fmt[i] == ' ' || Fmt[i] == '#' || Fmt[i] == '0'))
            ++i;
        Digits();
        if (i < Fmt.size() && Fmt[i] == '.') {
            ++i;
            Digits();
        }
        // A format that ends inside its directive, such as "%5", also gives 0, and
        // GetFormattedCell then takes its float path.
        return i < Fmt.size() ? Fmt[i] : 0;
    }
    return 0;
}

}  // namespace

// Builds the look in layers where a later one overrides an earlier one: table font, the cell's own
// record, default or band colour, fixed look, owner's colour, selection. WW and GD need a value
// before the call, because a cell without a record may leave them as they came in.
void TRezUzevirOraz::GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select,
                                         bool Remap, TBrush* ABrush, TColor& ColorTo, TColor& MirrorColor,
                                         TColor& MirrorColorTo, TFont* AFont, TAlignment& HA, TVAlignment& VA,
                                         bool& WW, TCellGradientDirection& GD) {
    const bool Normal = ACol >= FixedCols() && ARow >= FixedRows();
    // With Remap set, ACol is a displayed column. RC is the real one used for the cell's record
    // and the owner's hooks, while selection tests keep using ACol.
    const int RC = Remap ? RemapCol(ACol) : ACol;
    const int RR = FMouseActions->DisjunctRowSelect() && FMouseActions->RowSelectPersistent() ? RemapRowInv(ARow)
                                                                                              : ARow;
    const bool PrintFonts = Print && !FPrintSettings->UseDisplayFont();
    if (Normal) AFont->Assign(PrintFonts ? *FPrintSettings->Font() : *Font());
    else AFont->Assign(PrintFonts ? *FPrintSettings->FixedFont() : *FFixedFont);

    // From here on clNone means that no colour has been decided; the default colours below depend
    // on that mark.
    ABrush->SetColor(clNone);
    ColorTo = clNone;
    MirrorColor = clNone;
    MirrorColorTo = clNone;
    if (const TCellProperties* P = Props(RC, ARow)) {
        const TCellType T = GetCellType(RC, ARow);
        if ((T != ctNone && T != ctEmpty) || P->BrushColor() != clNone) ABrush->SetColor(P->BrushColor());
        // A clNone colour, an empty style, a size of 0 and an empty name mean that the cell has no
        // wish of its own, so the table font's value stays.
        if (P->FontColor() != clNone) AFont->SetColor(P->FontColor());
        if (!P->FontStyle().Empty()) AFont->SetStyle(P->FontStyle());
        if (P->FontSize() != 0) AFont->SetSize(P->FontSize());
        if (!P->FontName().empty()) AFont->SetName(P->FontName());
        WW = P->WordWrap();
        ColorTo = P->BrushColorTo();
        GD = P->GradientDirection();
    }
    // This tests the state as the caller passed it in, before the selection steps below change it.
    if (AState.Contains(gdSelected)) GD = GradientVertical;

    const bool InFooter = ARow >= RowCount() - FFixedFooters;
    if (ABrush->Color() == clNone) {
        ABrush->SetColor(Color());
        const int BandLength = FBands->PrimaryLength() + FBands->SecondaryLength();
        // Bands cover normal cells only, outside the footers and the fixed right columns. A band
        // length of at least 1 is needed because it is the divisor below.
        if (FBands->Active() && (!Print || FBands->Print()) && Normal &&
            ACol < ColCount() - FFixedRightCols + NumHiddenColumns() && !InFooter && BandLength >= 1) {
            // With one fixed row, a primary length of 2 and a secondary length of 1, rows 1 and 2
            // give 0 and 1 and are primary, row 3 gives 2 and is secondary, and row 4 starts again
            // at 0.
            const int k = (ARow - FixedRows()) % BandLength;
            ABrush->SetColor(k < FBands->PrimaryLength() ? FBands->PrimaryColor() : FBands->SecondaryColor());
        }
        // The fixed right columns are displayed ones: a real column is mapped.
        const int DC = Remap ? ACol : DisplColIndex(ACol);
        const bool InRightCols = FFixedRightCols > 0 && DC >= ColCount() - FFixedRightCols;
        if (!Normal || InRightCols || InFooter) ABrush->SetColor(FixedColor());
    }

    const bool Fixed = IsFixed(ACol, ARow) || !Normal;
    // On screen a fixed cell loses the brush colour and font its record set above; in print it
    // keeps them.
    if (Fixed && !Print) {
        ABrush->SetColor(FixedColor());
        AFont->Assign(*FFixedFont);
        AState << gdFixed;
    }

    // The owner's colour has the last word on the cell's normal look.
    if (Print) GetCellPrintColor(RC, ARow, AState, ABrush, AFont);
    else GetCellColor(RC, ARow, AState, ABrush, AFont);

    const auto Selected = [&] {
        ABrush->SetColor(FSelectionColor);
        ColorTo = FSelectionColorTo;
        MirrorColor = FSelectionMirrorColor;
        MirrorColorTo = FSelectionMirrorColorTo;
        // Without a selection text colour the cell's own font colour shows through.
        if (FSelectionTextColor != clNone) AFont->SetColor(FSelectionTextColor);
    };
    const bool DisjunctRows = FMouseActions->DisjunctRowSelect();
    const bool DisjunctCols = FMouseActions->DisjunctColSelect();
    const bool Screen = !Print && Select && FShowSelection && !Fixed;
    // A row (column) selection store decides, except for the cell a mouse
    // selection is being pressed in.
    const auto Disjunct = [&](bool InStore, bool AtPress) {
        if (InStore && !(FMouseSelect && AtPress)) {
            // The state is replaced and not extended, so flags set earlier are dropped.
            AState = TGridDrawState{gdSelected};
            Selected();
        } else if (FMouseSelect && !InStore && AState.Contains(gdSelected)) {
            AState = TGridDrawState{gdSelected};
            Selected();
        }
    };
    if (Screen && DisjunctRows) Disjunct(GetRowSelect(RR), ARow == Row());
    if (Screen && DisjunctCols) Disjunct(GetColSelect(ACol), ACol == Col());
    // The ordinary range test counts only when neither rows nor columns are selected disjunctly.
    if (Screen && !DisjunctRows && !DisjunctCols && IsSelected(ACol, ARow)) {
        Selected();
        AState << gdSelected;
    } else if (AState.Contains(gdSelected) && FMouseSelect && FShowSelection) {
        Selected();
        AState << gdSelected;
    }

    // Individually picked cells come last. The current cell, when it is not among them, is put
    // back to the plain colours even if a step above painted it as selected.
    if (!Print && FMouseActions->DisjunctCellSelect() && FShowSelection) {
        if (FSelectedCells->Contains(ACol, ARow)) {
            Selected();
            AState << gdSelected;
        } else if (ACol == Col() && ARow == Row()) {
            AState >> gdSelected;
            ABrush->SetColor(Color());
            AFont->SetColor(Font()->Color());
        }
    }

    GetCellWordWrap(RC, ARow, WW);
    // Alignment arrives packed in one integer, horizontal in the low byte and vertical above it.
    const int Align = GetCellAlignment(RC, ARow);
    HA = static_cast<TAlignment>(Align & 0xFF);
    VA = static_cast<TVAlignment>(Align >> 8);
}

// Starts at left, moves to right for a number when automatic alignment is on, then takes the
// record's alignment, and lets the GetCellAlign hook decide last.
int TRezUzevirOraz::GetCellAlignment(int ACol, int ARow) {
    TAlignment HA = taLeftJustify;
    TVAlignment VA = FVAlignment;
    bool Formula = false;
    if (FAutoNumAlign) {
        std::string Text = GetCellEx(ACol, ARow);
        Formula = !Text.empty() && Text[0] == '=';
        // A text that starts with a bar and a backslash and has '=' as its fourth character is
        // calculated too, but Formula stays false, so its record's alignment still applies.
        if (Formula || (Text.size() > 3 && Text.compare(0, 2, "|\\") == 0 && Text[3] == '='))
            Text = CalcCell(ACol, ARow);
        if (IsNumber(Text)) HA = taRightJustify;
    }
    if (const TCellProperties* P = Props(ACol, ARow); P && !(FAutoNumAlign && Formula)) HA = P->Alignment();
    GetCellAlign(ACol, ARow, HA, VA);
    // A horizontal value of 1 and a vertical value of 2 give 1 + 512 = 513.
    return (static_cast<int>(HA) & 0xFF) | (static_cast<int>(VA) & 0xFF) << 8;
}

// Reports the graphic's size, its alignment and whether the text is drawn with it. Without a
// graphic it returns null with neutral outputs; a size of 0 by 0 can also come with a valid
// graphic.
TCellGraphic* TRezUzevirOraz::GetGraphicDetails(int ACol, int ARow, int& W, int& H, bool& DrawText,
                                                TCellHAlign& HA, TCellVAlign& VA) {
    W = 0;
    H = 0;
    DrawText = true;
    HA = haLeft;
    VA = vaTop;
    TCellGraphic* G = GetCellGraphic(ACol, ARow);
    if (!G) return nullptr;
    const auto* Images = dynamic_cast<const TImageList*>(FGridImages);
    const auto Size = [&](const TGraphic* Pic) {
        if (Pic && !Pic->Empty()) {
            W = Pic->Width();
            H = Pic->Height();
        }
    };
    switch (G->CellType) {
    case ctBitmap: Size(dynamic_cast<const TGraphic*>(G->CellObject())); break;
    case ctIcon: Size(G->CellIcon()); break;
    case ctImageList:
    case ctDataImage:
        if (Images) {
            W = Images->Width();
            H = Images->Height();
        }
        DrawText = G->CellType == ctImageList;
        break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
        W = H = FControlLook->CheckSize();
        DrawText = G->CellType == ctCheckBox;
        break;
    case ctRotated:
    case ctRadio:
    case ctProgress:
    case ctRangeIndicator:
    case ctXPProgress: DrawText = false; break;
    case ctImages: {
        const auto* L = dynamic_cast<const TIntList*>(G->CellObject());
        const int N = L ? L->Count() : 0;
        if (Images && N > 0) {
            // Three images of 16 by 16 take 48 by 16 side by side, or 16 by 48 when stacked.
            W = G->CellBoolean ? N * Images->Width() : Images->Width();
            H = G->CellBoolean ? Images->Height() : N * Images->Height();
        }
        break;
    }
    case ctPicture:
    case ctFilePicture: {
        const auto* Pic = dynamic_cast<const TPicture*>(G->CellObject());
        const auto* FilePic = dynamic_cast<const TFilePicture*>(G->CellObject());
        const bool Empty = Pic ? Pic->Width() == 0 || Pic->Height() == 0
                               : !FilePic || FilePic->Width() == 0 || FilePic->Height() == 0;
        if (Empty) break;
        // CellSize counts displayed columns while ACol is a real one, hence the mapping.
        const TPoint Cell = CellSize(RemapColInv(ACol), ARow);
        const TPoint S = G->GetPictureSize(Cell.X, Cell.Y);
        W = S.X;
        H = S.Y;
        break;
    }
    case ctButton:
    case ctBitButton:
        // Width is in the low 16 bits and height in the next 16: a button of 75 by 25 is stored as
        // 25 * 65536 + 75 = 1638475.
        W = G->CellIndex & 0xFFFF;
        H = (G->CellIndex >> 16) & 0xFFFF;
        break;
    case ctProgressPie: W = H = 20; break;
    default: break;
    }
    HA = G->CellHAlign;
    VA = G->CellVAlign;
    return G;
}

// The handler receives the table's float format, may rewrite it, and can clear IsFloat to get the
// stored text back unchanged. Without a handler, or for text that is no number, no formatting
// takes place.
std::string TRezUzevirOraz::GetFormattedCell(int ACol, int ARow) {
    const std::string Text = GetCellEx(ACol, ARow);
    if (!OnGetFloatFormat || !IsNumber(Text)) return Text;
    bool IsFloat = true;
    std::string Fmt = FFloatFormat;
    OnGetFloatFormat(this, ACol, ARow, IsFloat, Fmt);
    if (!IsFloat) return Text;
    // Only a "d" directive takes the integer: "%.2f dB" is a float format.
    // A value or format that does not fit leaves the stored text.
    try {
        if (FirstConversion(Fmt) == 'd') return Format(Fmt, {GetInts(ACol, ARow)});
        return Format(Fmt, {GetFloats(ACol, ARow)});
    } catch (const std::exception&) {
        return Text;
    }
}
