// TRezUzevirOraz: the clipboard. Copies of a cell rectangle as text (TAB
// between cells, CR LF after every row), as the same cells in our own text
// format, as the top-left cell's rich text and as a cell stream; the whole
// table as HTML; cuts; pastes of those formats with growth of the table,
// and the smart fill of a larger selection.
//
// What comes from the clipboard was written by another process: a paste
// checks it whole before the table changes.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "Clipbrd.h"
#include "CodePage.h"
#include "ComCtrls.h"
#include "GridStore.h"
#include "Reveduz.h"
#include "RezGrid.h"

namespace {

// The clipboard held open for one operation.
struct TClipboardHold {
    TClipboardHold() { Clipboard().Open(); }
    ~TClipboardHold() { Clipboard().Close(); }
    TClipboardHold(const TClipboardHold&) = delete;
    TClipboardHold& operator=(const TClipboardHold&) = delete;
};

std::vector<Byte> ClipBytes(std::string_view S) { return std::vector<Byte>(S.begin(), S.end()); }

TRizUrizEduvUzur* ClipUndo(TComponent* C) { return dynamic_cast<TRizUrizEduvUzur*>(C); }

// Brackets changes in one undo step; the step is closed however the block is left.
class TClipUndoSequence {
public:
    explicit TClipUndoSequence(TRizUrizEduvUzur* Undo) : FUndo(Undo) {
        if (FUndo) FUndo->StartSequence();
    }
    ~TClipUndoSequence() {
        if (FUndo) FUndo->StopSequence();
    }
    TClipUndoSequence(const TClipUndoSequence&) = delete;
    TClipUndoSequence& operator=(const TClipUndoSequence&) = delete;

private:
    TRizUrizEduvUzur* FUndo;
};

// A pasted text cut into lines and fields (at TAB): each line lists its
// fields as byte ranges. Lines end at CR, a following LF belonging to the
// break; in another program's text that holds no CR, as programs here
// write, at LF. In our own format (Own, see ClipQuoted) a field that opens
// with a quote is read whole, its tabs and line breaks included.
struct TClipField {
    std::size_t Begin, End;
    bool Empty() const { return Begin == End; }
};

struct TClipLines {
    std::vector<TClipField> Fields;
    std::vector<std::size_t> LineStart;   // first field of each line; one past the last too
    std::size_t Lines() const { return LineStart.size() - 1; }
    std::size_t FieldCount(std::size_t Line) const { return LineStart[Line + 1] - LineStart[Line]; }
};

// One past the closing quote of the quoted field opening at Begin (a
// doubled quote is one of its characters); the text's end when it has none.
std::size_t ClipQuotedEnd(std::string_view Text, std::size_t Begin) {
    for (std::size_t i = Begin + 1; i < Text.size(); ++i) {
        if (Text[i] != '"') continue;
        if (i + 1 < Text.size() && Text[i + 1] == '"')
            ++i;
        else
            return i + 1;
    }
    return Text.size();
}

TClipLines ClipSplit(std::string_view Text, bool Own) {
    TClipLines L;
    L.LineStart.push_back(0);
    const bool LineFeedRows = !Own && Text.find('\r') == std::string_view::npos;
    std::size_t Begin = 0;
    for (std::size_t i = 0;; ++i) {
        if (Own && i == Begin && i < Text.size() && Text[i] == '"') i = ClipQuotedEnd(Text, i);
        if (i == Text.size()) {
            L.Fields.push_back({Begin, i});
            L.LineStart.push_back(L.Fields.size());
            break;
        }
        const char c = Text[i];
        if (c == '\t') {
            L.Fields.push_back({Begin, i});
            Begin = i + 1;
        } else if (c == '\r' || (c == '\n' && LineFeedRows)) {
            L.Fields.push_back({Begin, i});
            L.LineStart.push_back(L.Fields.size());
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
            Begin = i + 1;
        }
    }
    return L;
}

// A cell's text as one field of a copy: as it is when it holds no tab, CR
// or LF and does not open with a quote; else in quotes with its quotes
// doubled. In the text other programs get, each line break (CR LF, or a
// lone CR or LF) is the one LF they break lines at; in our own format
// every other character stays as it is, so that the paste gives it back.
std::string ClipQuoted(const std::string& S, bool Own) {
    if (S.find_first_of("\t\r\n") == std::string::npos && (S.empty() || S.front() != '"')) return S;
    std::string Out = "\"";
    Out.reserve(S.size() + S.size() / 8 + 2);
    for (std::size_t i = 0; i < S.size(); ++i) {
        const char c = S[i];
        if (c == '"') {
            Out += "\"\"";
        } else if (c == '\r' && !Own) {
            Out += '\n';
            if (i + 1 < S.size() && S[i + 1] == '\n') ++i;
        } else {
            Out += c;
        }
    }
    Out += '"';
    return Out;
}

// The text of a field of our own format: a quoted field's quotes undone.
std::string ClipOwnText(std::string_view F) {
    if (F.empty() || F.front() != '"') return std::string(F);
    std::string Out;
    Out.reserve(F.size());
    std::size_t i = 1;
    for (; i < F.size(); ++i) {
        if (F[i] != '"') {
            Out += F[i];
        } else if (i + 1 < F.size() && F[i + 1] == '"') {
            Out += '"';
            ++i;
        } else {
            ++i;
            break;
        }
    }
    // Nothing follows the closing quote in what our copy writes.
    Out.append(F.substr(i));
    return Out;
}

// The text a field of several lines from another program stands for. The
// copy puts such a cell in double quotes with its inner quotes doubled and
// its line breaks as LFs; a field quoted on both ends is read back that
// way, each LF the table's line break again, so that the cell keeps its
// lines. Other fields are plain, their opening quote and a lone closing
// one going.
std::string ClipUnquote(std::string S) {
    if (S.size() >= 2 && S.front() == '"' && S.back() == '"') {
        S = S.substr(1, S.size() - 2);
        std::string Out;
        Out.reserve(S.size() + S.size() / 8);
        for (std::size_t i = 0; i < S.size(); ++i) {
            if (S[i] == '\n') Out += '\r';
            Out += S[i];
            if (S[i] == '"' && i + 1 < S.size() && S[i + 1] == '"') ++i;
        }
        S.swap(Out);
    } else {
        if (!S.empty() && S.front() == '"') S.erase(0, 1);
        const std::size_t Quote = S.find('"');
        if (Quote != std::string::npos && Quote + 1 == S.size()) S.erase(Quote);
    }
    CSVToLineFeeds(S);
    return S;
}

bool ClipIsWide(std::string_view S) { return S.size() >= 2 && S[0] == '|' && S[1] == '\\'; }

// Whether every field is text a paste can take: UTF-8, or our wide form.
bool ClipFieldsReadable(std::string_view T, const TClipLines& L) {
    return std::all_of(L.Fields.begin(), L.Fields.end(), [&](const TClipField& Field) {
        const std::string_view F = T.substr(Field.Begin, Field.End - Field.Begin);
        return ClipIsWide(F) || IsValidUtf8(F);
    });
}

// The rows a paste of the lines writes: every line, a blank one too, but
// not the empty one a closing line break leaves (nor the empty text).
std::size_t ClipRows(const TClipLines& L) {
    const std::size_t Lines = L.Lines();
    return L.FieldCount(Lines - 1) == 1 && L.Fields.back().Empty() ? Lines - 1 : Lines;
}

}  // namespace

// ---- Copy ------------------------------------------------------------------------------------------

void TRezUzevirOraz::CopyToClipBoard() {
    CopyFunc(TGridRect{GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()}, false);
    FLastClipOperation = coCopy;
}

void TRezUzevirOraz::CopySelectionToClipboard() {
    CorrectSelection();
    const bool Disjunct = FMouseActions->DisjunctRowSelect() || FMouseActions->DisjunctColSelect();
    if (!Disjunct || FNavigation->AllowFmtClipboard())
        CopyFunc(GetSelectionEx(), false);
    else
        CopyFunc(TGridRect{GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()}, true);
    FLastClipOperation = coCopy;
}

void TRezUzevirOraz::ClipCellTexts(int RealCol, int ARow, std::string& Text, std::string& Own) {
    std::string S = SaveCell(RealCol, ARow);
    const bool Stripped = !FNavigation->CopyHTMLTagsToClipboard() && S.find("</") != std::string::npos;
    if (Stripped) S = GetStrippedCell(RealCol, ARow);
    const bool Rich = S.find("{\\") != std::string::npos;
    if (Rich) S = RtfToPlainText(GetCellEx(RealCol, ARow));
    Own = ClipQuoted(S, true);
    if ((Stripped || Rich) && LinesInText(S, FMultilinecells) > 1 && FQuoteMultiLineCells) {
        LineFeedsToCSV(S);
        Text = std::move(S);
    } else {
        Text = ClipQuoted(S, false);
    }
}

void TRezUzevirOraz::CopyFunc(const TGridRect& Rect, bool SelectedOnly) {
    FClipOrigin = TPoint(Rect.Left, Rect.Top);
    ExportNotification(esExportStart, -1);
    const TGridExportState State =
        Rect.Top <= FixedRows() && Rect.Bottom >= RowCount() - 1 - FFixedFooters ? esExportNewRow : esExportSelRow;
    const bool OnlyRows =
        FMouseActions->DisjunctRowSelect() && SelectedOnly && !FMouseActions->DisjunctColSelect();
    const bool OnlyCols = FMouseActions->DisjunctColSelect() && SelectedOnly;

    // The text for every program, and the same cells in our own format.
    std::string Text, Own, CellText, CellOwn;
    for (int r = Rect.Top; r <= Rect.Bottom; ++r) {
        ExportNotification(State, r);
        if (OnlyRows && !GetRowSelect(FMouseActions->RowSelectPersistent() ? RemapRowInv(r) : r)) continue;
        bool Produced = false;
        for (int c = Rect.Left; c <= Rect.Right; ++c) {
            if (OnlyCols && !GetColSelect(c)) continue;
            ClipCellTexts(RemapCol(c), r, CellText, CellOwn);
            Text += CellText + '\t';
            Own += CellOwn + '\t';
            Produced = true;
        }
        if (!Produced) continue;
        Text.pop_back();
        Own.pop_back();
        // Every row ends with its line break, a copy's only row too: a text
        // without CR is read as LF rows, which would split a cell of two lines.
        Text += "\r\n", Own += "\r\n";
    }

    {
        TClipboardHold Hold;
        Clipboard().Clear();
        Clipboard().SetAsBytes(CF_TEXT, ClipBytes(Text));
        Clipboard().SetAsBytes(CF_GRIDTEXT, ClipBytes(Own));
        if (FNavigation->AllowRTFClipboard()) CopyRTFFunc(Rect.Left, Rect.Top);
        if (FNavigation->AllowFmtClipboard()) CopyBinFunc(Rect);
    }
    ExportNotification(esExportDone, -1);
}

void TRezUzevirOraz::CopyRTFFunc(int ACol, int ARow) {
    const std::string S = GetCellEx(RemapCol(ACol), ARow);
    if (S.find("{\\") == std::string::npos) return;
    TClipboardHold Hold;
    Clipboard().SetAsBytes(RegisterClipboardFormat("Rich Text Format"), ClipBytes(S));
}

void TRezUzevirOraz::CopyBinFunc(const TGridRect& Rect) {
    TMemoryStream Stream;
    SaveRectToBinStream(TRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom), &Stream);
    const Byte* Data = static_cast<const Byte*>(Stream.Memory());
    TClipboardHold Hold;
    Clipboard().SetAsBytes(CF_GRIDCELLS, std::vector<Byte>(Data, Data + Stream.Size()));
}

void TRezUzevirOraz::CopyToClipBoardAsHTML() {
    const Word HTMLFormat = RegisterClipboardFormat("HTML Format");
    const std::string HTML = SaveToHTMLString();
    std::string Fragment = HTML;
    MakeFragment(Fragment);
    TClipboardHold Hold;
    Clipboard().Clear();
    Clipboard().SetAsBytes(HTMLFormat, ClipBytes(Fragment));
    Clipboard().SetAsBytes(CF_TEXT, ClipBytes(HTML));
}

// ---- Cut -------------------------------------------------------------------------------------------

void TRezUzevirOraz::CutToClipboard() {
    const TGridRect R{GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()};
    CopyFunc(R, false);
    const bool Always = FNavigation->AllowClipboardAlways();
    for (int r = R.Top; r <= R.Bottom; ++r)
        for (int c = R.Left; c <= R.Right; ++c) {
            const int RC = RemapCol(c);
            if (Always || IsEditable(RC, r)) SetCellEx(RC, r, "");
        }
    FLastClipOperation = coCut;
}

void TRezUzevirOraz::CutSelectionToClipboard() {
    CopySelectionToClipboard();
    if (FMouseActions->DisjunctRowSelect()) {
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (GetRowSelect(FMouseActions->RowSelectPersistent() ? RemapRowInv(r) : r)) ClearRows(r, 1);
    } else if (FMouseActions->DisjunctColSelect()) {
        for (int c = FixedCols(); c < ColCount(); ++c)
            if (GetColSelect(c)) ClearCols(c, 1);
    } else {
        const TGridRect S = GetSelectionEx();
        const bool Always = FNavigation->AllowClipboardAlways();
        {
            TRizUrizEduvUzur* Undo = ClipUndo(UndoRedo());
            TClipUndoSequence Sequence(Undo);
            for (int c = S.Left; c <= S.Right; ++c) {
                const int RC = RealColIndex(c);
                for (int r = S.Top; r <= S.Bottom; ++r) {
                    if (!Always && !IsEditable(RC, r)) continue;
                    if (Undo) Undo->RegisterChange(RC, r, GetCellEx(RC, r), "");
                    SetCellEx(RC, r, "");
                }
            }
        }
        if (FNavigation->AllowFmtClipboard()) ClearPropRect(S.Left, S.Top, S.Right, S.Bottom);
    }
    FLastClipOperation = coCut;
    if (NumHiddenColumns() > 0) Invalidate();
}

// ---- Paste -----------------------------------------------------------------------------------------

bool TRezUzevirOraz::DoAllowFmtPaste() { return FNavigation->AllowFmtClipboard(); }

void TRezUzevirOraz::CorrectSelection() {
    TGridRect S = GetSelectionEx();
    const int TL = RemapCol(S.Left), BR = RemapCol(S.Right);
    const bool TopLeftMerged = IsMergedCell(TL, S.Top);
    const bool BottomRightMerged = IsMergedCell(BR, S.Bottom);
    if (TopLeftMerged) {
        const TRect Block = FullCell(TL, S.Top);
        S.Left = std::min(S.Left, RemapColInv(Block.Left));
        S.Top = std::min(S.Top, Block.Top);
    }
    if (BottomRightMerged) {
        const TRect Block = FullCell(BR, S.Bottom);
        S.Right = std::max(S.Right, RemapColInv(Block.Right));
        S.Bottom = std::max(S.Bottom, Block.Bottom);
    }
    if (TopLeftMerged || BottomRightMerged) SetSelectionEx(S);
}

TPoint TRezUzevirOraz::PasteSize(const std::string& Text, bool Own) {
    const std::string_view T(Text.data(), std::min(Text.size(), Text.find('\0')));
    const TClipLines L = ClipSplit(T, Own);
    int X = 1;
    for (std::size_t i = 0; i < L.Lines(); ++i)
        X = std::max(X, static_cast<int>(std::min<std::size_t>(L.FieldCount(i), std::numeric_limits<int>::max())));
    // The rows PasteText writes, blank lines included: a drop inserts as many.
    const std::size_t Rows = std::min<std::size_t>(ClipRows(L), std::numeric_limits<int>::max());
    return TPoint(X, static_cast<int>(Rows) - 1);
}

void TRezUzevirOraz::PasteInCell(int ACol, int ARow, const std::string& Value) {
    const int RC = RemapCol(ACol);
    if (TRizUrizEduvUzur* Undo = ClipUndo(UndoRedo())) Undo->RegisterChange(RC, ARow, GetCellEx(RC, ARow), Value);
    if (HasCheckBox(RC, ARow))
        SetCheckBoxState(RC, ARow, Value == FCheckTrue);
    else
        SetCellEx(RC, ARow, Value);
    if (RC != ACol) RepaintCell(ACol, ARow);
}

int TRezUzevirOraz::PasteText(int ACol, int ARow, const std::string& Text) {
    bool Whole;
    return PasteText(ACol, ARow, Text, Whole);
}

int TRezUzevirOraz::PasteText(int ACol, int ARow, const std::string& Text, bool& Whole, bool Own) {
    Whole = false;
    if (ACol < 0 || ARow < 0) return 0;
    if (!Options().Contains(goEditing) && !FNavigation->AllowClipboardAlways() &&
        !FMouseActions->RangeSelectAndEdit())
        return 0;

    // The whole text is read and checked before the table changes.
    const std::string_view T(Text.data(), std::min(Text.size(), Text.find('\0')));
    const TClipLines L = ClipSplit(T, Own);
    const std::size_t Lines = L.Lines();
    // Text that ends with a line break leaves an empty last line: counted, never written.
    const bool EmptyLast = L.FieldCount(Lines - 1) == 1 && L.Fields.back().Empty();
    std::size_t Fields = L.Fields.size(), Widest = 0;
    for (std::size_t i = 0; i < Lines; ++i) {
        std::size_t N = L.FieldCount(i);
        if (i + 1 == Lines && L.Fields.back().Empty()) --N;
        Widest = std::max(Widest, N);
    }
    if (!ClipFieldsReadable(T, L)) throw EZozUruvIrado("Clipboard text is not valid UTF-8");
    // Our copy ends every row with a line break: the empty field it leaves
    // after a copy of one row is not counted, so that the smart fill sees
    // that row's cells as a text without it gives them.
    const bool OwnOneRow = Own && EmptyLast && Lines == 2;

    const bool ColGrow = FNavigation->AllowClipboardColGrow(), RowGrow = FNavigation->AllowClipboardRowGrow();
    const bool FooterLast = FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow;
    // The rows the lines reach and the rows the table gains on the way: a
    // line that lands on the row limit adds a row when growth is on.
    const auto MoreAfter = [&](std::size_t Line) { return Line + 1 < Lines && !(EmptyLast && Line + 2 == Lines); };
    std::int64_t Limit = RowCount() - (FooterLast ? 1 : 0), Gained = 0, R = ARow;
    for (std::size_t i = 0; i < Lines; ++i)
        if (MoreAfter(i) && ++R == Limit && RowGrow) ++Limit, ++Gained;
    const std::int64_t NewCols = ColGrow ? std::max<std::int64_t>(ColCount(), ACol + static_cast<std::int64_t>(Widest))
                                         : ColCount();
    if (NewCols > MaxGridCols) throw EZozUruvIrado("Clipboard text has more columns than a table holds");
    if (RowCount() + Gained > MaxGridRows) throw EZozUruvIrado("Clipboard text has more rows than a table holds");
    if (NewCols > ColCount()) SetColCount(static_cast<int>(NewCols));
    if (Gained > 0) SetRowCount(RowCount() + static_cast<int>(Gained));

    const bool Always = FNavigation->AllowClipboardAlways();
    int Count = 0, Right = ACol, Bottom = ARow;
    bool Missed = false;
    {
        TClipUndoSequence Sequence(ClipUndo(UndoRedo()));
        int Row = ARow;
        for (std::size_t i = 0; i < Lines; ++i) {
            const bool Trailing = EmptyLast && i + 1 == Lines && Lines > 1;
            if (!Trailing) ImportNotification(FPasteAll ? isImportNewRow : isImportSelRow, Row);
            int Col = ACol;
            for (std::size_t k = L.LineStart[i]; k < L.LineStart[i + 1]; ++k, ++Col) {
                const TClipField& Field = L.Fields[k];
                const bool Closing = k + 1 == Fields && Field.Empty();
                if (!(Closing && OwnOneRow)) ++Count;
                if (Closing) continue;
                if (Col >= ColCount() || Row >= RowCount()) {
                    Missed = true;
                    continue;
                }
                const std::string_view Raw = T.substr(Field.Begin, Field.End - Field.Begin);
                std::string F = Own ? ClipOwnText(Raw) : std::string(Raw);
                if (!Own && F.find('\n') != std::string::npos) F = ClipUnquote(std::move(F));
                Right = std::max(Right, Col);
                Bottom = std::max(Bottom, Row);
                if (!Always && !IsEditable(RemapCol(Col), Row)) {
                    Missed = true;
                    continue;
                }
                bool Allow = true;
                if (ClipIsWide(F)) {
                    std::u16string W = DecodeWideStr(F);
                    if (OnClipboardBeforePasteWideCell) OnClipboardBeforePasteWideCell(this, Col, Row, W, Allow);
                    F = EncodeWideStr(W);
                } else if (OnClipboardBeforePasteCell) {
                    OnClipboardBeforePasteCell(this, Col, Row, F, Allow);
                }
                if (Allow)
                    PasteInCell(Col, Row, F);
                else
                    Missed = true;
            }
            if (MoreAfter(i)) ++Row;
        }
    }

    TGridRect Pasted{ACol, ARow, Right, Bottom};
    PasteNotify(FClipOrigin, Pasted, FLastClipOperation);
    CellsChanged(TRect(RemapCol(Pasted.Left), Pasted.Top, RemapCol(Pasted.Right), Pasted.Bottom));
    Whole = !Missed;
    return Count;
}

int TRezUzevirOraz::PasteFunc(int ACol, int ARow) {
    if (DoAllowFmtPaste() && Clipboard().HasFormat(CF_GRIDCELLS)) {
        TClipboardHold Hold;
        const std::vector<Byte> Data = Clipboard().GetAsBytes(CF_GRIDCELLS);
        if (Data.empty()) return 0;
        PasteStart();
        struct TDone {
            TRezUzevirOraz* G;
            ~TDone() { G->PasteDone(); }
        } Done{this};
        TMemoryStream Stream;
        Stream.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
        Stream.SetPosition(0);
        int Cols = 0, Rows = 0, ID = 0;
        const bool ColGrow = FNavigation->AllowClipboardColGrow(), RowGrow = FNavigation->AllowClipboardRowGrow();
        // The counts come from another process: growth stops at the table's limits.
        LoadAtPointFromBinStreamSized(TPoint(ACol, ARow), &Stream, [&](int C, int R, int Id) {
            Cols = C, Rows = R, ID = Id;
            if (ColGrow && ColCount() <= ACol + static_cast<std::int64_t>(C))
                SetColCount(static_cast<int>(std::min<std::int64_t>(ACol + static_cast<std::int64_t>(C), MaxGridCols)));
            if (RowGrow && RowCount() <= ARow + static_cast<std::int64_t>(R))
                SetRowCount(static_cast<int>(std::min<std::int64_t>(ARow + static_cast<std::int64_t>(R), MaxGridRows)));
        });
        const TGridRect Pasted{ACol, ARow, ACol + Cols - 1, ARow + Rows - 1};
        PasteNotify(ID == GridID() ? FClipOrigin : TPoint(-1, -1), Pasted, FLastClipOperation);
        return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(Cols) * Rows, std::numeric_limits<int>::max()));
    }
    const Word RTF = RegisterClipboardFormat("Rich Text Format");
    if (FNavigation->AllowRTFClipboard() && Clipboard().HasFormat(RTF)) {
        std::string S;
        {
            TClipboardHold Hold;
            const std::vector<Byte> Data = Clipboard().GetAsBytes(RTF);
            S.assign(Data.begin(), std::find(Data.begin(), Data.end(), Byte(0)));
        }
        if (IsEditable(RemapCol(ACol), ARow)) PasteInCell(ACol, ARow, S);
        return 0;
    }
    // Cells a table of ours copied, in its own format: every character as it left.
    // An entry that is empty or cannot be read gives way to the plain text.
    if (Clipboard().HasFormat(CF_GRIDTEXT)) {
        const std::vector<Byte> Data = Clipboard().GetAsBytes(CF_GRIDTEXT);
        const std::string Own(Data.begin(), std::find(Data.begin(), Data.end(), Byte(0)));
        if (!Own.empty() && ClipFieldsReadable(Own, ClipSplit(Own, true))) {
            bool Whole;
            return PasteText(ACol, ARow, Own, Whole, true);
        }
    }
    if (Clipboard().HasFormat(CF_TEXT)) return PasteText(ACol, ARow, Clipboard().AsText());
    return 0;
}

void TRezUzevirOraz::PasteFromClipboard() {
    ImportNotification(isImportStart, -1);
    FPasteAll = true;
    PasteFunc(GetSaveStartCol(), GetSaveStartRow());
    ImportNotification(isImportDone, -1);
    CellsLoaded();
}

void TRezUzevirOraz::PasteSelectionFromClipboard() {
    ImportNotification(isImportStart, -1);
    FPasteAll = false;
    CorrectSelection();
    const TGridRect S = GetSelectionEx();
    const int StartCol = Options().Contains(goRowSelect) ? FixedCols() : S.Left;
    const int Count = PasteFunc(StartCol, S.Top);

    const std::int64_t Cells = static_cast<std::int64_t>(S.Right - S.Left + 1) * (S.Bottom - S.Top + 1);
    if (FNavigation->AllowSmartClipboard() && Count - 1 != Cells) {
        const bool Always = FNavigation->AllowClipboardAlways();
        const auto Write = [&](int C, int R, std::string Text) {
            if (!Always && !IsEditable(RemapCol(C), R)) return;
            bool Allow = true;
            if (!(C == S.Left && R == S.Top) && OnClipboardBeforePasteCell)
                OnClipboardBeforePasteCell(this, C, R, Text, Allow);
            if (Allow) PasteInCell(C, R, Text);
        };
        const auto CellText = [&](int C, int R) {
            return C < ColCount() && R < RowCount() ? GetCellEx(RemapCol(C), R) : std::string();
        };
        // The selection column by column from the left, each from the top.
        const auto Walk = [&](const std::function<void(int, int)>& Visit) {
            for (int C = S.Left; C <= S.Right; ++C)
                for (int R = S.Top; R <= S.Bottom; ++R) Visit(C, R);
        };

        PasteStart();
        if (Count == 1 && Cells > 1) {
            std::string First = CellText(S.Left, S.Top);
            const int RC = RemapCol(S.Left);
            if (bool State = false; HasCheckBox(RC, S.Top) && GetCheckBoxState(RC, S.Top, State))
                First = State ? FCheckTrue : FCheckFalse;
            Walk([&](int C, int R) {
                Write(C, R, First);
                PasteNotify(FClipOrigin, TGridRect{C, R, C, R}, coCopy);
            });
        }
        PasteDone();

        const bool OneCol = S.Left == S.Right, OneRow = S.Top == S.Bottom;
        if (Count > 1 && (OneCol || OneRow)) {
            const TFormatSettings& FS = FormatSettings();
            const std::string First = CellText(S.Left, S.Top);
            const std::string Second = OneRow ? CellText(S.Left + 1, S.Top) : CellText(S.Left, S.Top + 1);
            const auto Has = [](const std::string& T, char C) { return T.find(C) != std::string::npos; };
            const bool Decimal = Has(First, FS.DecimalSeparator) || Has(Second, FS.DecimalSeparator);
            Int64 N1 = 0, N2 = 0;
            if ((IsDateStr(First) || Has(First, FS.TimeSeparator)) && (IsDateStr(Second) || Has(Second, FS.TimeSeparator))) {
                const TDateTime D1 = StrToDateTime(First), D2 = StrToDateTime(Second);
                Word Y1, M1, Dd1, Y2, M2, Dd2;
                DecodeDate(D1, Y1, M1, Dd1);
                DecodeDate(D2, Y2, M2, Dd2);
                const bool AsDate = Has(First, FS.DateSeparator);
                TDateTime D = D1;
                Walk([&](int C, int R) {
                    Write(C, R, AsDate ? DateToStr(D) : TimeToStr(D));
                    D = GetNextDate(D, Y2 - Y1, M2 - M1, Dd2 - Dd1, D2 - D1);
                });
            } else if (!Decimal && TryStrToInt64(First, N1) && TryStrToInt64(Second, N2)) {
                // Counted wide: a series that would leave 64 bits is refused before a cell changes.
                const __int128 Step = static_cast<__int128>(N2) - N1;
                const __int128 Last = N1 + Step * static_cast<__int128>(Cells - 1);
                if (Step > std::numeric_limits<Int64>::max() || Step < std::numeric_limits<Int64>::min() ||
                    Last > std::numeric_limits<Int64>::max() || Last < std::numeric_limits<Int64>::min())
                    throw EZozUruvIrado("Number series leaves the range of 64-bit integers");
                Int64 N = N1;
                std::int64_t Done = 0;
                Walk([&](int C, int R) {
                    Write(C, R, std::to_string(N));
                    if (++Done < Cells) N += static_cast<Int64>(Step);
                });
            } else if (!Decimal) {
                if (OneCol)
                    for (int R = S.Top + Count - 1; R <= S.Bottom; ++R) Write(S.Left, R, CellText(S.Left, R - Count + 1));
                else
                    for (int C = S.Left + Count; C <= S.Right; ++C) Write(C, S.Top, CellText(C - Count, S.Top));
            } else {
                const double F1 = StrToFloat(First), Step = StrToFloat(Second) - F1;
                double F = F1;
                Walk([&](int C, int R) {
                    Write(C, R, Format(FFloatFormat, {F}));
                    F += Step;
                });
            }
        }
    }
    ImportNotification(isImportDone, -1);
    CellsLoaded();
}
