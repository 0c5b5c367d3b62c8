// The sample files shipped beside the executable, made from the tab-separated
// sources under resources/sample/ on our own workbook engine, settings file and
// table. Each maker throws ESampleData when a source breaks one of the rules
// the program relies on, so a bad source fails the build instead of a job.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

struct ESampleData : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One tab-separated source: row 0 is the header row of the sheet.
struct TSampleTable {
    std::string Name;  // the sheet name, also the source's file name without ".tsv"
    std::vector<std::vector<std::string>> Rows;

    int Width() const { return Rows.empty() ? 0 : static_cast<int>(Rows[0].size()); }
    const std::string& At(int Row, int Col) const { return Rows[Row][Col]; }
    // First data row whose column Col equals Text without regard to letter
    // case, as the program's column lookups match; -1 when absent.
    int Find(int Col, const std::string& Text) const;
};

// The master sheets in workbook order, with their column counts.
struct TMasterSheetDef {
    const char* Name;
    int Columns;
    std::vector<int> NumberColumns;  // measures, stored as numbers
    std::vector<int> FlagColumns;    // "○" or empty ("◯" in the kind master)
};
const std::vector<TMasterSheetDef>& MasterSheets();

enum TMasterIndex { miFan, miKind, miSeries, miHood, miAirflow, miRoom, miDuct, miColour, miPQ50, miPQ60 };

// The airflow points (m³/h) of the fan curves: the P-Q sheets' header from
// column C and the calculator's row 26.
constexpr int PQPointCount = 22;
constexpr int PQPointStep = 10;

TSampleTable ReadTsv(const std::string& FileName, const std::string& Name);
std::vector<TSampleTable> ReadMasterSources(const std::string& SourceDir);

// Breached rules, one line each; empty when the sources are sound.
std::vector<std::string> CheckMaster(const std::vector<TSampleTable>& Master);

bool IsCanonicalNumber(const std::string& Text);

void WriteMasterWorkbook(const std::vector<TSampleTable>& Master, const std::string& FileName);
void WriteSettingsFile(const std::string& FileName);
void WriteRoomList(const TSampleTable& Rooms, const TSampleTable& RoomMaster, const std::string& FileName);
void WriteQuotationTemplate(const std::string& FileName);
void WriteCalculatorTemplate(const std::string& FileName);
