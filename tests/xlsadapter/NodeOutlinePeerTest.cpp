// Outlined rows of a workbook that LibreOffice wrote become row nodes of the
// table with the levels and spans of the outline, and the table's nodes
// written back are the same outline to LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/PeerTools.h"
#include "RezGrid.h"
#include "RezGridExcel.h"

namespace node_outline_peer_test {

namespace {

std::string Script() { return std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/node_outline_peer.py"; }

}  // namespace

TEST(NodeOutlinePeer, OutlinedRowsImportAsNodesAndExportAsTheSameOutline)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    peer::TempDir dir;
    int code = 0;
    const std::string out = peer::Python(Script(), "make " + peer::Quote(dir.File("outline.fods")), code);
    ASSERT_EQ(code, 0) << out;
    peer::Convert(dir.File("outline.fods"), "xls", dir.Path(), code);
    ASSERT_TRUE(std::filesystem::exists(dir.File("outline.xls")));

    TRezUzevirOraz grid(nullptr);
    grid.SetColCount(3);
    grid.SetRowCount(2);
    TRezGridExcelIO io(nullptr);
    io.Options()->ImportCellProperties = true;
    io.Options()->ExportCellProperties = true;
    io.SetRezUzevirOraz(&grid);
    io.XLSImport(dir.File("outline.xls"), "Outline");

    // Sheet row i is table row i + 1; a node heads each run from the row above it.
    ASSERT_EQ(grid.GetCellEx(1, 1), "r0");
    struct Node {
        int Row, Level, Span;
    };
    for (const Node& n : {Node{1, 1, 6}, Node{3, 2, 3}, Node{7, 1, 3}}) {
        EXPECT_EQ(grid.GetNodeLevel(n.Row), n.Level) << n.Row;
        EXPECT_EQ(grid.GetNodeSpan(n.Row), n.Span) << n.Row;
    }
    EXPECT_EQ(grid.NodeCount(), 3);
    EXPECT_EQ(grid.GetNodeLevel(2), -1);

    io.XLSExport(dir.File("back.xls"), "Outline", -1, 1, InsertInSheet_Clear);
    const std::string xlsxDir = dir.File("x");
    std::filesystem::create_directories(xlsxDir);
    peer::Convert(dir.File("back.xls"), "xlsx", xlsxDir, code);
    const std::string levels = peer::Python(Script(), "levels " + peer::Quote(xlsxDir + "/back.xlsx"), code);
    ASSERT_EQ(code, 0) << levels;
    EXPECT_EQ(levels, "r0|0\nr1|1\nr2|1\nr3|2\nr4|2\nr5|1\nr6|0\nr7|1\nr8|1\nr9|0\n");
}

}  // namespace node_outline_peer_test
