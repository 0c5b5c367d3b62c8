// TRezUzevirOraz: the table as fixed-width text for people to read. Widths
// count characters (a Japanese character is one), unlike SaveToFixed, whose
// byte columns other programs read back.
#include <string>
#include <vector>

#include "CodePage.h"
#include "Forms.h"
#include "RezGrid.h"
#include "SafeSave.h"
#include "TextFiles.h"

namespace {

// The lines of a text split at CR LF; the last one is empty when it ends with one.
std::vector<std::string> CellLines(const std::string& S) {
    std::vector<std::string> Out;
    std::size_t From = 0;
    for (std::size_t At; (At = S.find("\r\n", From)) != std::string::npos; From = At + 2)
        Out.push_back(S.substr(From, At - From));
    Out.push_back(S.substr(From));
    return Out;
}

// The text aligned in Width characters; Length is kept in characters.
std::string Aligned(std::string S, std::size_t& Length, std::size_t Width, TAlignment HA) {
    Length = Utf8Length(S);
    if (HA == taRightJustify && Length < Width) {
        S.insert(0, Width - Length, ' ');
        Length = Width;
    } else if (HA == taCenter) {
        // A blank on both sides at a time: an odd difference ends one past the width.
        const std::size_t Pairs = Length < Width ? (Width - Length + 1) / 2 : 0;
        S = std::string(Pairs, ' ') + S + std::string(Pairs, ' ');
        Length += 2 * Pairs;
    }
    return S;
}

}  // namespace

void TRezUzevirOraz::SaveToASCII(const std::string& FileName) { SaveToASCIIInt(FileName, false); }

void TRezUzevirOraz::AppendToASCII(const std::string& FileName) { SaveToASCIIInt(FileName, true); }

void TRezUzevirOraz::SaveToASCIIInt(const std::string& FileName, bool Append, bool) {
    TBusyCursor Busy;
    std::string Bytes;
    if (Append && FileExists(FileName)) {
        Bytes = ReadFileBytes(FileName);
        if (!Bytes.empty() && Bytes.back() != '\n' && Bytes.back() != '\r') Bytes += "\r\n";
    }

    // Hidden columns come after the shown ones at their real indexes.
    const int FirstCol = FSaveFixedCells ? 0 : FixedCols();
    const int LastCol = ColCount() - 1 + (FSaveHiddenCells ? FNumHidden : 0);
    std::vector<int> Cols;
    std::vector<std::size_t> Widths, Starts;
    std::size_t Start = 0;
    for (int c = FirstCol; c <= LastCol; ++c) {
        Cols.push_back(FSaveHiddenCells ? c : RemapCol(c));
        Widths.push_back(static_cast<std::size_t>(MaxCharsInCol(Cols.back())));
        Starts.push_back(Start);
        Start += Widths.back() + 1;
    }

    // Built whole before the file is touched: a cell that fails leaves the old file.
    std::vector<std::string> Lines;
    ExportNotification(esExportStart, -1);
    try {
        for (int r = FSaveFixedCells ? 0 : FixedRows(); r < RowCount(); ++r) {
            ExportNotification(esExportNewRow, r);
            std::string Main;
            std::vector<std::string> More;
            std::vector<std::size_t> MoreLength;   // in characters
            for (std::size_t i = 0; i < Cols.size(); ++i) {
                const std::vector<std::string> Parts = CellLines(SaveCell(Cols[i], r));
                const auto HA = static_cast<TAlignment>(GetCellAlignment(Cols[i], r) & 0xFF);
                std::size_t Length;
                Main += Aligned(Parts[0], Length, Widths[i], HA);
                if (Length < Widths[i] + 1) Main.append(Widths[i] + 1 - Length, ' ');
                if (!FMultilinecells) continue;
                for (std::size_t k = 1; k < Parts.size(); ++k) {
                    if (More.size() < k) {
                        More.emplace_back();
                        MoreLength.push_back(0);
                    }
                    if (MoreLength[k - 1] < Starts[i]) {
                        More[k - 1].append(Starts[i] - MoreLength[k - 1], ' ');
                        MoreLength[k - 1] = Starts[i];
                    }
                    More[k - 1] += Aligned(Parts[k], Length, Widths[i], HA);
                    MoreLength[k - 1] += Length;
                }
            }
            Lines.push_back(std::move(Main));
            for (std::string& L : More) Lines.push_back(std::move(L));
        }
    } catch (...) {
        ExportNotification(esExportDone, -1);
        throw;
    }
    ExportNotification(esExportDone, -1);
    SafeSaveBytes(FileName, Bytes + EncodeTextLines(Lines, FileName));
}
