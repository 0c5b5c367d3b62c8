// The duct step's arithmetic and the reading of the calculator workbook's
// answer, apart from the window and the spreadsheet server.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ductcalc {

// Bend coefficient of an r/D text ("0.5", "0.75", "1.0", "1.5", "2.1");
// nothing for any other text.
std::optional<double> BendCoefficient(const std::string& Ratio);

// Elbow count (0 when it is not an integer) × the r/D coefficient (0 for an
// r/D without one; the validation refuses those first).
double BendLoss(const std::string& Elbows, const std::string& Ratio);

// The longest duct (m) and the most elbows the calculation takes: beyond
// them its loss figures leave a house's fans no airflow to speak of.
inline constexpr double MaxLength = 1000;
inline constexpr int MaxElbows = 99;

// Why a length (column 3) or elbow count (column 4) cannot go into the
// calculation, as the words the page shows after the row's name; empty when
// it can (an empty text too: it clears the cell). Half-width text, trimmed.
std::string LengthProblem(const std::string& Text);
std::string ElbowsProblem(const std::string& Text);

// Columns 1 to 7 of a duct row all hold text. Cells is indexed by column.
bool RowComplete(const std::vector<std::string>& Cells);

// Why the shown workbook cannot be made: no ticked row, or the inputs the
// first incomplete ticked row lacks; empty text when every ticked row is
// complete.
// TickedRows holds the ticked rows' cells (indexed by column) in table order.
std::string NothingToShow(const std::vector<std::vector<std::string>>& TickedRows);

// The pressure-loss inputs of a row.
struct TDuctInputs {
    double HoodLoss = 0;
    double WallFactor = 0;
    double Length = 0;
    double Diameter = 0.1;
    double BendLoss = 0;
};

// From the row's texts and the master texts found for it (nullptr: none
// found, giving 0). A length or a master text that is not a decimal number
// raises EConvertError.
TDuctInputs MakeDuctInputs(const std::string& Length, const std::string& Elbows, const std::string& Ratio,
                           const std::string* HoodLossText, const std::string* WallText, int DiameterIndex);

// Hood product code as the airflow calculation writes it: without a last "-".
std::string TrimCodeForCalc(const std::string& Code);
// As the shown workbook writes it at last: without the last two characters
// when the second-to-last is "-".
std::string TrimCodeForSheet(const std::string& Code);

// Reads one working-sheet cell (row, column) as text; the scans call it in
// the order the server is to be asked.
using TCellText = std::function<std::string(int Row, int Col)>;

struct TCoarseHit {
    int Col = 0;         // column of the first "TRUE" in row 28 (B..X)
    double Phit = 0;     // row 27 there
    double Pleft = 0;    // row 27 in the column to its left
    std::string Qleft;   // row 26 in the column to its left
};
// Row 28, columns B to X; nothing when no cell reads "TRUE".
std::optional<TCoarseHit> CoarseScan(const TCellText& Read);
// Row 28, columns AB to AL; the row-26 text left of the first "TRUE", or
// nothing.
std::optional<std::string> FineScan(const TCellText& Read);

// The copy sheet's name: floor + room with the characters a sheet name
// refuses made "_", shortened so the name stays within 31 characters, and
// " (2)", " (3)"... before the suffix when a name of Existing (any letter
// case) is taken.
std::string CopySheetName(const std::string& Floor, const std::string& Room, const std::vector<std::string>& Existing);

inline constexpr const char* CopySheetSuffix = "_圧力損失計算表";

}  // namespace ductcalc
