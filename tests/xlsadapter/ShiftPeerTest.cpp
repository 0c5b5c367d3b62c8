// Rows and columns inserted and deleted at the first row or column, in the
// middle and at the end move conditional formats and whole-column and
// whole-row formulas as LibreOffice moves them when it makes the same change
// through UNO on the same file (shift_peer.py). Two differences are ours on
// purpose: a row of this file format ends at column IV, so 2:2 (A2:IV2) stays
// the whole row, where LibreOffice's wider rows make it an ordinary range that
// moves; and when a change deletes a format's first cell, the rule keeps
// reading for the cells that remain, as a filled-down formula does, where
// LibreOffice turns the rule's references into #REF!.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "../support/PeerTools.h"
#include "FormulaSupport.h"

namespace shift_peer_test {

namespace {

std::string Script() { return std::string(WENDOLAX_TEST_DATA) + "/../xlsadapter/shift_peer.py"; }

// The lines of a dump without those Drop picks, which go to Dropped.
std::string Without(const std::string& Dump, const std::function<bool(const std::string&)>& Drop,
                    std::vector<std::string>& Dropped)
{
    std::string kept;
    std::istringstream in(Dump);
    for (std::string line; std::getline(in, line);) {
        if (Drop(line))
            Dropped.push_back(line);
        else
            kept += line + "\n";
    }
    return kept;
}

// Splits the dump of several files at its "== name" lines.
std::vector<std::string> Parts(const std::string& Dump)
{
    std::vector<std::string> parts;
    std::istringstream in(Dump);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("== ", 0) == 0)
            parts.emplace_back();
        else if (!parts.empty())
            parts.back() += line + "\n";
    }
    return parts;
}

TEST(ShiftPeer, FormatsAndWholeColumnsMoveAsLibreOfficeMovesThem)
{
    if (!peer::HasLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    // Rule cells C3:C8 read A3 and $B$5; formulas on row 10 read A:A, $A:$B, A:B, 2:2, A3 and $B$4.
    struct Case {
        const char* Op;  // LibreOffice's change, 0-based
        std::function<void(TXLSFile&)> Change;
        std::vector<std::string> Rules = {};  // ours, where LibreOffice's rules become #REF!
    } cases[] = {
        {"rows+:0:1", [](TXLSFile& F) { F.InsertAndCopyRows(200, 200, 1, 1, false); }},
        {"rows+:5:2", [](TXLSFile& F) { F.InsertAndCopyRows(200, 200, 6, 2, false); }},
        {"rows+:12:1", [](TXLSFile& F) { F.InsertAndCopyRows(200, 200, 13, 1, false); }},
        {"rows-:0:1", [](TXLSFile& F) { F.DeleteRows(1, 1); }},
        {"rows-:3:2", [](TXLSFile& F) { F.DeleteRows(4, 2); }},
        {"rows-:2:1", [](TXLSFile& F) { F.DeleteRows(3, 1); },
         {"cf .C3:.C7|.C3|formula-is([.$B$4]=[.B3])", "cf .C3:.C7|.C3|formula-is([.A3]>30)"}},
        {"rows-:11:1", [](TXLSFile& F) { F.DeleteRows(12, 1); }},
        {"cols+:0:1", [](TXLSFile& F) { F.InsertAndCopyCols(100, 100, 1, 1, false); }},
        {"cols+:1:1", [](TXLSFile& F) { F.InsertAndCopyCols(100, 100, 2, 1, false); }},
        {"cols+:10:2", [](TXLSFile& F) { F.InsertAndCopyCols(100, 100, 11, 2, false); }},
        {"cols-:0:1", [](TXLSFile& F) { F.DeleteCols(1, 1); }},
        {"cols-:1:1", [](TXLSFile& F) { F.DeleteCols(2, 1); }},
        {"cols-:3:1", [](TXLSFile& F) { F.DeleteCols(4, 1); }},
    };
    peer::TempDir dir;
    const std::string book = dir.File("book.xls");
    int code = 0;
    std::string log = peer::Python(Script(), "make " + peer::Quote(book), code);
    ASSERT_EQ(code, 0) << log;

    std::string ops;
    std::vector<std::string> ours;
    for (size_t i = 0; i < std::size(cases); i++) {
        ops += " " + std::string(cases[i].Op);
        TXLSFile file(nullptr);
        file.Connect();
        file.OpenFile(book);
        file.SetActiveSheet(1);
        cases[i].Change(file);
        ours.push_back(dir.File(std::to_string(i) + ".xls"));
        file.Save(true, ours.back(), nullptr, nullptr, nullptr);
    }
    log = peer::Python(Script(), "change " + peer::Quote(book) + " " + peer::Quote(dir.File("lo")) + ops, code);
    ASSERT_EQ(code, 0) << log;
    log = peer::ConvertAll(ours, "fods", dir.File("ours"), code);
    ASSERT_EQ(code, 0) << log;
    std::string theirFiles, ourFiles;
    for (size_t i = 0; i < std::size(cases); i++) {
        theirFiles += " " + peer::Quote(dir.File("lo/" + std::to_string(i) + ".fods"));
        ourFiles += " " + peer::Quote(dir.File("ours/" + std::to_string(i) + ".fods"));
    }
    const auto theirs = Parts(peer::Python(Script(), "dump" + theirFiles, code));
    ASSERT_EQ(code, 0);
    const auto mine = Parts(peer::Python(Script(), "dump" + ourFiles, code));
    ASSERT_EQ(code, 0);
    ASSERT_EQ(theirs.size(), std::size(cases));
    ASSERT_EQ(mine.size(), std::size(cases));
    const std::regex rowEnd(R"(:\.I[U-Z][0-9]+\])");
    auto wholeRow = [&](const std::string& Line) { return std::regex_search(Line, rowEnd); };
    auto rule = [](const std::string& Line) { return Line.rfind("cf ", 0) == 0; };
    for (size_t i = 0; i < std::size(cases); i++) {
        SCOPED_TRACE(cases[i].Op);
        EXPECT_NE(theirs[i].find("cf "), std::string::npos);
        std::vector<std::string> ourRows, theirRows, ourRules, theirRules;
        std::string a = Without(mine[i], wholeRow, ourRows), b = Without(theirs[i], wholeRow, theirRows);
        ASSERT_EQ(ourRows.size(), 1u);
        EXPECT_TRUE(std::regex_search(ourRows[0], std::regex(R"(\[\.A([0-9]+):\.IV\1\])"))) << ourRows[0];
        EXPECT_EQ(theirRows.size(), 1u);
        if (!cases[i].Rules.empty()) {
            a = Without(a, rule, ourRules);
            b = Without(b, rule, theirRules);
            EXPECT_EQ(ourRules, cases[i].Rules);
        }
        EXPECT_EQ(a, b);
    }
}

}  // namespace

}  // namespace shift_peer_test
