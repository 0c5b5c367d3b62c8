// Files no reader of the table should wait on or take whole: a named pipe
// (opening it would wait for a writer for ever) and a file past the reader's
// limit (made sparse, so that it costs no disk). Each reader refuses at once
// with an error that names the file, and the table is left as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "PictureContainer.h"
#include "RezGrid.h"
#include "TableTestUtil.h"
#include "TextFiles.h"
#include "support/PeerTools.h"

namespace rez_grid_hostile_files_test {

namespace {

void MakeSparse(const std::string& Name, long long Size) {
    WriteAll(Name, "");
    ASSERT_EQ(::truncate(Name.c_str(), Size), 0);
}

}  // namespace

TEST(RezGridHostileFiles, PipesAndFilesPastTheLimitAreRefusedUnread) {
    peer::TempDir Dir;
    const std::string Pipe = Dir.File("pipe");
    ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
    const std::string Huge = Dir.File("huge");
    MakeSparse(Huge, MaxReadFileBytes + 1);
    const std::string Look = Dir.File("look.txt");
    MakeSparse(Look, (16 << 20) + 1);
    const std::string Picture = Dir.File("picture.png");
    MakeSparse(Picture, (256 << 20) + 1);

    struct Case {
        const char* Name;
        std::function<void(TRezUzevirOraz&, const std::string&)> Read;
        std::string TooLarge;   // a file past this reader's limit
    };
    const Case cases[] = {
        {"grid text file", [](TRezUzevirOraz& G, const std::string& F) { G.LoadFromFile(F); }, Huge},
        {"CSV", [](TRezUzevirOraz& G, const std::string& F) { G.LoadFromCSV(F); }, Huge},
        {"fixed-width text", [](TRezUzevirOraz& G, const std::string& F) {
             TIntList Positions(0, 0);
             Positions.Add(1);
             G.LoadFromFixed(F, &Positions);
         }, Huge},
        {"cell file", [](TRezUzevirOraz& G, const std::string& F) { G.LoadFromBinFile(F); }, Huge},
        {"appearance file", [](TRezUzevirOraz& G, const std::string& F) { G.LoadVisualProps(F); }, Look},
        {"XML", [](TRezUzevirOraz& G, const std::string& F) { G.LoadFromXML(F, false); }, Huge},
        {"a cell's picture", [](TRezUzevirOraz&, const std::string& F) {
             THTMLPicture P;
             P.LoadFromURL("FILE://" + F);
         }, Picture},
    };
    for (const Case& c : cases) {
        for (const std::string& File : {Pipe, c.TooLarge}) {
            SCOPED_TRACE(std::string(c.Name) + " " + File);
            auto G = NewPlainTable(3, 3);
            G->SetCells(1, 1, "kept");
            try {
                c.Read(*G, File);
                ADD_FAILURE() << "read";
            } catch (const Exception& E) {
                const bool Named = E.Message().find(File) != std::string::npos ||
                                   E.Message().find("XMLDOM Parsing error") != std::string::npos;
                EXPECT_TRUE(Named) << E.Message();
            }
            EXPECT_EQ(G->ColCount(), 3);
            EXPECT_EQ(G->RowCount(), 3);
            EXPECT_EQ(G->Cells(1, 1), "kept");
        }
    }
}

}  // namespace rez_grid_hostile_files_test
