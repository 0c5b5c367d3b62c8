// Copying the made files beside the executable: what is missing is added,
// what is there (the user's settings, an edited room master) is never replaced.
#include <gtest/gtest.h>

#include "SampleSupport.h"

namespace sample_copy_test {

using namespace sample;

TEST(SampleCopy, AddsMissingFilesAndLeavesExistingOnesAlone)
{
    TTempDir dest;
    fs::create_directories(dest / "MasterData");
    {
        std::ofstream(dest / "Wendolax.ini", std::ios::binary) << "[SetUp]\r\nMasterPassword=mine\r\n";
        std::ofstream(dest / "MasterData/Wendolax_Master.xls", std::ios::binary) << "edited";
    }
    const std::string cmd = Quoted(WENDOLAX_CMAKE) + " -DSTAGING=" + Quoted(WENDOLAX_SAMPLE_STAGING) +
                            " -DDEST=" + Quoted(dest.Path()) + " -P " + Quoted(WENDOLAX_SAMPLE_COPY);
    for (int run = 0; run < 2; run++) {
        int code = 0;
        const std::string out = Shell(cmd, code);
        ASSERT_EQ(code, 0) << out;
        EXPECT_EQ(ReadBytes(dest / "Wendolax.ini"), "[SetUp]\r\nMasterPassword=mine\r\n");
        EXPECT_EQ(ReadBytes(dest / "MasterData/Wendolax_Master.xls"), "edited");
        for (const char* made : {"印刷用雛形ファイル/ウェンドラ見積シート.xls", "居室設計履歴/サンプル.csv"})
            EXPECT_EQ(ReadBytes(dest / made), ReadBytes(Made(made))) << made;
        EXPECT_FALSE(fs::exists(dest / ".made"));
    }
}

}  // namespace sample_copy_test
