// The table's own text file: a count line, one width line per saved column
// and one line per non-empty saved cell ("col,row,text"), CP932 with CR LF.
// Indices are the table's own, fixed rows and columns included. A text with
// a line break is written with tabs for CRs and backspaces for LFs, so that
// no break ever reaches the file.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "Forms.h"
#include "GridStore.h"
#include "Reveduz.h"
#include "RezGrid.h"
#include "SafeSave.h"
#include "TextFiles.h"

namespace {

const std::string CorruptFile = "File contains no data or corrupt file ";

// A count of the header: plain decimal digits, at most Limit; false for
// anything else (empty, a sign, a blank, letters, too large).
bool ParseCount(std::string_view S, long long Limit, int& Value) {
    if (S.empty() || S.size() > 12) return false;
    long long V = 0;
    for (const char Ch : S) {
        if (Ch < '0' || Ch > '9') return false;
        V = V * 10 + (Ch - '0');
    }
    if (V > Limit) return false;
    Value = static_cast<int>(V);
    return true;
}

// A coordinate or width field: empty reads as 0, a number as itself (a
// number past the int range stays at its end, so the grid skips it), and
// anything that is not a whole number as 0.
int Coordinate(std::string_view S) {
    if (S.empty()) return 0;
    std::size_t i = 0;
    const bool Negative = S[0] == '-';
    if (Negative || S[0] == '+') ++i;
    if (i == S.size()) return 0;
    long long V = 0;
    for (; i < S.size(); ++i) {
        const char Ch = S[i];
        if (Ch < '0' || Ch > '9') return 0;
        if (V <= std::numeric_limits<int>::max()) V = V * 10 + (Ch - '0');
    }
    V = std::min<long long>(V, std::numeric_limits<int>::max());
    return static_cast<int>(Negative ? -V : V);
}

// The text before the first comma, which S then loses with the comma; an
// empty field when S has no comma.
std::string_view TakeField(std::string_view& S) {
    const std::size_t At = S.find(',');
    if (At == std::string_view::npos) return {};
    const std::string_view Field = S.substr(0, At);
    S.remove_prefix(At + 1);
    return Field;
}

// 0..100 for Done of the steps 0..Steps-1, halves to the even neighbour.
int StepPercent(long long Done, long long Steps) {
    const long double P = static_cast<long double>(Done) * 100 / std::max<long long>(1, Steps - 1);
    return Round(std::clamp<long double>(P, 0, 100));
}

}  // namespace

// ---- Guard of a load that lets messages run ----------------------------------------------------

void TRezUzevirOraz::CheckNoFileLoad(const char* What) const {
    if (FFileLoading) throw EZozUruvIrado(std::string("Cannot ") + What + " while the table is loading a file");
}

// ---- Saving ------------------------------------------------------------------------------------

void TRezUzevirOraz::SaveToFile(const std::string& FileName) {
    CheckNoFileLoad("save the table");
    const int Extra = FSaveHiddenCells ? FNumHidden : 0;
    const std::vector<int> Cols = SavedColumns();
    const int FirstCol = GetSaveStartCol();
    const int FirstRow = GetSaveStartRow(), LastRow = GetSaveEndRow();
    const int SavedRows = GetSaveRowCount();

    // The lines are converted to CP932 as a whole once they are all there.
    std::string Out;
    const auto Line = [&](const std::string& S) {
        Out += S;
        Out += "\r\n";
    };

    Line(IntToStr(GetSaveColCount() + Extra) + "," + IntToStr(SavedRows));
    for (std::size_t i = 0; i < Cols.size(); ++i) {
        const int c = FirstCol + static_cast<int>(i);
        const int Width = FSaveHiddenCells ? GetAllColWidths(Cols[i]) : ColWidths(c);
        Line("cw " + IntToStr(c) + "," + IntToStr(Width));
    }

    ExportNotification(esExportStart, -1);
    int LastProgress = -1;
    for (int r = FirstRow; r <= LastRow; ++r) {
        ExportNotification(esExportNewRow, r);
        for (std::size_t i = 0; i < Cols.size(); ++i) {
            std::string S = SaveCell(Cols[i], r);
            if (S.empty()) continue;
            Line(IntToStr(FirstCol + static_cast<int>(i)) + "," + IntToStr(r) + "," + CellToFileForm(S));
        }
        if (OnFileProgress) {
            const int P = StepPercent(r - FirstRow, SavedRows);
            if (P != LastProgress) OnFileProgress(this, static_cast<short>(P));
            LastProgress = P;
        }
    }
    ExportNotification(esExportDone, -1);
    std::string Bytes;
    try {
        Bytes = Utf8ToCp932(Out);
    } catch (const ECodePageError&) {
        // A text CP932 cannot hold: the error names its line.
        int LineNo = 1;
        for (std::size_t From = 0, End; (End = Out.find("\r\n", From)) != std::string::npos; From = End + 2, ++LineNo) {
            try {
                Utf8ToCp932(std::string_view(Out).substr(From, End - From));
            } catch (const ECodePageError& e) {
                throw ECodePageError(FileName + ": line " + std::to_string(LineNo) + ": " + e.Message());
            }
        }
        throw;
    }
    SafeSaveBytes(FileName, Bytes);
}

// ---- Loading -----------------------------------------------------------------------------------

void TRezUzevirOraz::LoadFromFile(const std::string& FileName) {
    CheckNoFileLoad("load a file");
    const std::vector<std::string> Lines = DecodeTextLines(ReadFileBytes(FileName), FileName);
    const int OffsetCol = FSaveFixedCells ? 0 : FixedCols();
    const int OffsetRow = FSaveFixedCells ? 0 : FixedRows();

    std::size_t Next = 0;
    if (!Lines.empty()) {
        std::string_view Header = Lines[Next++];
        if (!Header.empty()) {
            // Every count is checked before the dimensions change: a corrupt
            // header leaves the table as it was.
            const std::size_t Comma = Header.find(',');
            int SavedCols = 0, SavedRows = 0;
            const bool Valid = Comma != std::string_view::npos &&
                               ParseCount(Header.substr(0, Comma), MaxGridCols, SavedCols) &&
                               ParseCount(Header.substr(Comma + 1), MaxGridRows, SavedRows);
            const long long NewCols = static_cast<long long>(SavedCols) + OffsetCol;
            const long long NewRows = static_cast<long long>(SavedRows) + OffsetRow;
            if (!Valid || NewCols <= 0 || NewRows <= 0 || NewCols > MaxGridCols || NewRows > MaxGridRows)
                throw EZozUruvIrado(CorruptFile + FileName);
            // A file saved without fixed cells and without body rows or columns
            // gets one of each, or the table would lose its own fixed rows and
            // columns, and the next save their cells.
            SetColCount(static_cast<int>(SavedCols == 0 ? NewCols + 1 : NewCols));
            SetRowCount(static_cast<int>(SavedRows == 0 ? NewRows + 1 : NewRows));
        }
    }
    if (ColCount() <= 0 || RowCount() <= 0) throw EZozUruvIrado(CorruptFile + FileName);

    // Messages run after every cell line: the table refuses another load, a
    // save or a clear meanwhile, and a handler that frees the table ends
    // the load without it being touched again.
    const std::shared_ptr<bool> Alive = FLifeToken;
    FFileLoading = true;
    struct TLoadingFlag {
        TRezUzevirOraz* Grid;
        std::shared_ptr<bool> Alive;
        ~TLoadingFlag() {
            if (*Alive) Grid->FFileLoading = false;
        }
    } Loading{this, Alive};

    int LastProgress = -1;
    for (; Next < Lines.size(); ++Next) {
        std::string_view L = Lines[Next];
        if (L.compare(0, 2, "cw") == 0) {
            L.remove_prefix(std::min<std::size_t>(3, L.size()));
            const std::size_t Comma = L.find(',');
            const int Col = Coordinate(L.substr(0, Comma));
            const int Width = Comma == std::string_view::npos ? 0 : Coordinate(L.substr(Comma + 1, 255));
            if (Col >= 0 && Col < ColCount() && Width >= 0) SetColWidths(Col, Width);
            continue;
        }
        const int Col = Coordinate(TakeField(L));
        const int Row = Coordinate(TakeField(L));
        if (Col >= 0 && Row >= 0 && Col < ColCount() && Row < RowCount()) {
            LoadCell(Col, Row, FileFormToCell(std::string(L), FMultilinecells));
        }
        if (OnFileProgress) {
            const int P = StepPercent(Row, RowCount());
            if (P != LastProgress) OnFileProgress(this, static_cast<short>(P));
            LastProgress = P;
        }
        Application->ProcessMessages();
        if (!*Alive) return;
    }
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    CellsLoaded();
}
