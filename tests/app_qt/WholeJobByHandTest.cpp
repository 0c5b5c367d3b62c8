// The small house's whole job as a person does it: the program itself
// started on the job's own master, settings and templates, on Xvfb under
// openbox, every entry a click or a key through the X server (xdotool), from
// the customer to the quotation; then the workbook the desktop was asked to
// show read by xlrd and compared with the job computed by hand. A screenshot
// of each step goes to the output folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QString>
#include <QUrl>

#include "ComCtrls.h"
#include "Main.h"
#include "MainWindowLayout.h"
#include "RezGrid.h"
#include "StdCtrls.h"
#include "app/SmallHouseQuotation.h"
#include "support/PeerTools.h"
#include "support/RealInput.h"

namespace whole_job_by_hand_test {

namespace fs = std::filesystem;
using namespace small_house_quotation;

namespace {

const char* const MainTitle = "ウェンドラ簡易設計見積システム";
const char* const BoxCaption = "確認";

std::string ReadAll(const std::string& File)
{
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The texts of the boxes the program showed ("caption<TAB>text" lines).
std::vector<std::string> BoxTexts(const std::string& Log)
{
    std::vector<std::string> texts;
    for (const std::string& line : Lines(ReadAll(Log))) texts.push_back(line.substr(line.find('\t') + 1));
    return texts;
}

// The program copied with its resources and the small house's files into a
// folder of its own; its user a home of their own, whose desktop has a
// program for workbooks that "shows" one by writing its name into a list.
struct TInstall {
    TInstall()
    {
        fs::copy(WENDOLAX_SMALL_HOUSE, Program.Path(), fs::copy_options::recursive);
        const fs::path exe = WENDOLAX_EXE;
        fs::copy_file(exe, Program.File("Wendolax"));
        fs::copy(exe.parent_path() / "resources", Program.File("resources"), fs::copy_options::recursive);
        for (const char* d : {"config", "data", "cache", "runtime", "bin"}) fs::create_directories(Home.File(d));
        chmod(Home.File("runtime").c_str(), 0700);
        // The desktop's programs for a document: a viewer for workbooks that
        // notes what it is asked to show.
        Script("xdg-mime", "case \"$1 $2\" in\n"
                           "\"query filetype\") echo application/vnd.ms-excel ;;\n"
                           "\"query default\") echo wendolax-test-viewer.desktop ;;\n"
                           "*) exit 1 ;;\nesac\n");
        Script("xdg-open", "printf '%s\\n' \"$1\" >> " + peer::Quote(Shown()) + "\n");
    }
    void Script(const std::string& Name, const std::string& Body)
    {
        std::ofstream(Home.File("bin/" + Name)) << "#!/bin/sh\n" << Body;
        chmod(Home.File("bin/" + Name).c_str(), 0755);
    }
    std::vector<std::string> Environment() const
    {
        const char* path = std::getenv("PATH");
        return {"HOME=" + Home.Path(), "XDG_CONFIG_HOME=" + Home.File("config"), "XDG_DATA_HOME=" + Home.File("data"),
                "XDG_CACHE_HOME=" + Home.File("cache"), "XDG_RUNTIME_DIR=" + Home.File("runtime"),
                "XDG_CURRENT_DESKTOP=", "DESKTOP_SESSION=", "QT_QPA_PLATFORM=xcb",
                "PATH=" + Home.File("bin") + ":" + (path ? path : "/usr/bin:/bin"),
                "WENDOLAX_TEST_MESSAGE_LOG=" + Boxes(), "WENDOLAX_TEST_MESSAGE_SHOW=1"};
    }
    std::string Shown() const { return Home.File("shown.txt"); }
    std::string Boxes() const { return Home.File("boxes.txt"); }

    peer::TempDir Program, Home;
};

// The person at the running program: clicks and keys into its window,
// each followed by the program catching up, and a screenshot per step.
class TPerson {
public:
    TPerson(const main_window_layout::TMainWindowLayout& Layout, realinput::TChild& Program)
        : L(Layout), FProgram(Program)
    {
        Window = realinput::WaitForWindow(MainTitle, 30000, Program.Pid());
        FShots = std::string(WENDOLAX_APP_QT_OUTPUT) + "/whole_job";
        fs::remove_all(FShots);
        fs::create_directories(FShots);
    }

    bool Ready() { return Window != 0 && realinput::Activate(Window) && Sync(); }
    bool Sync() { return realinput::Sync(Window, 20000); }

    void Click(const TPoint& P)
    {
        EXPECT_TRUE(realinput::ClickIn(Window, P.X, P.Y)) << P.X << "," << P.Y;
        Sync();
    }
    void Click(const TControl* Control) { Click(L.Centre(Control)); }
    void Keys(const std::vector<std::string>& Keys)
    {
        EXPECT_TRUE(realinput::Key(Keys));
        Sync();
    }
    void Type(const std::string& Text)
    {
        EXPECT_TRUE(realinput::Type(Text)) << Text;
        Sync();
    }

    // Windows of the program beside the main window: a dropped list, a box, a dialog.
    std::vector<realinput::TWindow> Others()
    {
        std::vector<realinput::TWindow> others;
        for (realinput::TWindow w : realinput::WindowsOf(FProgram.Pid()))
            if (w != Window) others.push_back(w);
        return others;
    }
    bool ListDropped() { return !Others().empty(); }

    // A text field: a click into it, the text typed.
    void Fill(const TControl* Edit, const std::string& Text)
    {
        Click(Edit);
        Type(Text);
    }

    // A drop-down list: a click drops it, the item typed (the list's search
    // goes to it), Return takes it.
    void Choose(const TControl* Combo, const std::string& Item)
    {
        SCOPED_TRACE(Item);
        Click(Combo);
        EXPECT_TRUE(realinput::WaitFor([&] { return ListDropped(); }, 5000)) << "the click drops the list";
        Type(Item);
        Keys({"Return"});
    }

    // A table's text cell: a click on it, the text typed, Return.
    void Enter(TRezUzevirOraz* Table, int Col, int Row, const std::string& Text)
    {
        SCOPED_TRACE(Text);
        Click(L.Cell(Table, Col, Row));
        Type(Text);
        Keys({"Return"});
    }

    // A table's combo cell: a click on it selects it, F2 opens its editor
    // with the list dropped; the item typed into the list, Return takes it
    // and Return ends the edit.
    void Pick(TRezUzevirOraz* Table, int Col, int Row, const std::string& Item)
    {
        SCOPED_TRACE(Item);
        Click(L.Cell(Table, Col, Row));
        if (!ListDropped()) Keys({"F2"});
        EXPECT_TRUE(realinput::WaitFor([&] { return ListDropped(); }, 5000)) << "the list drops";
        Type(Item);
        Keys({"Return"});
        Keys({"Return"});
    }

    // The question box in front answered No (the second button).
    void AnswerNo(const std::string& Log, const std::string& Question)
    {
        SCOPED_TRACE(Question);
        ASSERT_TRUE(realinput::WaitFor([&] {
            const auto texts = BoxTexts(Log);
            return !texts.empty() && texts.back() == Question;
        }, 20000));
        const realinput::TWindow box = realinput::WaitForWindow(BoxCaption, 10000, FProgram.Pid());
        ASSERT_NE(box, 0u);
        realinput::Sync(box);
        Shot(Question == DuctQuestion ? "duct_question" : "local_parts_question");
        EXPECT_TRUE(realinput::Key({"Tab", "space"}));
        EXPECT_TRUE(realinput::WaitUntilGone(box));
        Sync();
    }

    void Shot(const std::string& Name)
    {
        char number[8];
        std::snprintf(number, sizeof number, "%02d_", ++FShot);
        const std::string file = FShots + "/" + number + Name + ".png";
        EXPECT_TRUE(realinput::Screenshot(file)) << file;
    }

    const main_window_layout::TMainWindowLayout& L;
    realinput::TWindow Window = 0;

private:
    realinput::TChild& FProgram;
    std::string FShots;
    int FShot = 0;
};

TEST(WholeJobByHand, TheSmallHouseFromTheCustomerToTheQuotationWithTheMouseAndKeys)
{
    if (std::getenv("WENDOLAX_NO_PEERS")) GTEST_SKIP() << "runs on Xvfb with openbox (ctest's WholeJobByHand.OnX)";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs an X server: run under xvfb-run -a";
    const std::string missing = realinput::Missing();
    ASSERT_TRUE(missing.empty()) << "missing:" << missing << " (tools/test-packages.txt)";
    const auto started = std::chrono::steady_clock::now();

    TInstall install;
    main_window_layout::TMainWindowLayout layout(install.Program.Path());
    TForm1& f = layout.Form();
    realinput::TWindowManager wm;
    ASSERT_TRUE(wm.Ready()) << "openbox did not start";
    realinput::TChild program({install.Program.File("Wendolax")}, install.Environment(),
                              install.Home.File("program.log"));
    ASSERT_TRUE(program.Started());
    TPerson p(layout, program);
    ASSERT_TRUE(p.Ready()) << "no window titled " << MainTitle << ": " << ReadAll(install.Home.File("program.log"));

    // The customer.
    p.Fill(f.Edit1, "山田様邸");
    p.Fill(f.Edit2, "東京都千代田区");
    p.Fill(f.Edit3, "山田工務店");
    p.Choose(f.ComboBox1, "50Hz");
    p.Choose(f.ComboBox2, "0.5");
    p.Choose(f.ComboBox3, "第1種(圧力設定なし)");
    p.Click(layout.At(f.RadioButton1, 8, f.RadioButton1->Height() / 2));
    p.Click(layout.At(f.RadioButton3, 8, f.RadioButton3->Height() / 2));
    p.Shot("customer");
    p.Click(f.Button1);

    // The house: the ceiling heights, then the rooms by name from the room
    // list, floor where it is not the one above, area, the DK mark.
    for (int floor = 1; floor <= 3; ++floor) p.Enter(f.RezUzevirOraz2, floor, 1, "2.5");
    TRezUzevirOraz* rooms = f.RezUzevirOraz3;
    const struct {
        const char* Floor;   // when it differs from the row above
        const char* Name;
        const char* Area;
        bool Dk;
    } entries[] = {
        {"", "リビング", "20", false}, {"", "キッチン", "8", true}, {"", "トイレ", "2", false},
        {"", "浴室", "4", false},     {"2階", "寝室", "16", false}, {"", "納戸", "4", false},
    };
    int row = 1;
    for (const auto& e : entries) {
        p.Pick(rooms, 1, row, e.Name);
        if (*e.Floor) p.Pick(rooms, 0, row, e.Floor);
        p.Enter(rooms, 3, row, e.Area);
        if (e.Dk) p.Pick(rooms, 7, row, "○");
        ++row;
    }
    p.Shot("house");
    p.Click(f.Button2);

    // Supply fans: the hood series, one more unit in the living room, and No to the ducts.
    p.Choose(f.ComboBox4, "標準シリーズ");
    p.Pick(f.RezUzevirOraz5, 5, 2, "1");
    p.Shot("supply_fans");
    p.Click(f.Button3);
    ASSERT_NO_FATAL_FAILURE(p.AnswerNo(install.Boxes(), DuctQuestion));

    // Exhaust fans: hood, colour, fan; the two units' rooms.
    p.Choose(f.ComboBox7, "排気フードE");
    p.Choose(f.ComboBox8, "-");
    p.Choose(f.ComboBox10, "中風量ファンM1");
    p.Pick(f.RezUzevirOraz10, 5, 3, "1階トイレ");
    p.Pick(f.RezUzevirOraz10, 5, 4, "1階浴室");
    p.Shot("exhaust_fans");
    p.Click(f.Button7);

    // The kitchen's DK fan and hood, then No to the local parts: the quotation.
    p.Pick(f.RezUzevirOraz12, 2, 1, "DKファン");
    p.Pick(f.RezUzevirOraz12, 3, 1, "DKフード");
    p.Shot("dk_fans");
    auto* next = dynamic_cast<TButton*>(f.FindComponent("Button9"));
    ASSERT_NE(next, nullptr);
    p.Click(next);
    ASSERT_NO_FATAL_FAILURE(p.AnswerNo(install.Boxes(), LocalQuestion));

    // The desktop is asked to show the quotation; the settings ask for it to
    // be saved as well: its name typed into the save dialog.
    ASSERT_TRUE(realinput::WaitFor([&] { return fs::exists(install.Shown()); }, 20000))
        << "the desktop was not asked to show the quotation; boxes: " << ReadAll(install.Boxes());
    const realinput::TWindow saveAs = realinput::WaitForWindow("名前を付けて保存", 20000, program.Pid());
    ASSERT_NE(saveAs, 0u) << "no save dialog";
    realinput::Sync(saveAs);
    p.Shot("save_as");
    const std::string saved = install.Home.File("Documents/山田様邸見積.xls");
    EXPECT_TRUE(realinput::Type(saved));
    EXPECT_TRUE(realinput::Key("Return"));
    EXPECT_TRUE(realinput::WaitUntilGone(saveAs));
    p.Sync();
    p.Shot("saved");
    EXPECT_EQ(BoxTexts(install.Boxes()), (std::vector<std::string>{DuctQuestion, LocalQuestion}))
        << "no box after the questions";

    // The desktop showed the copy in the documents folder, then the saved file.
    std::vector<std::string> shown;
    for (const std::string& file : Lines(ReadAll(install.Shown())))
        shown.push_back(file.rfind("file:", 0) == 0 ? QUrl(QString::fromStdString(file)).toLocalFile().toStdString()
                                                     : file);
    ASSERT_EQ(shown.size(), 2u) << ReadAll(install.Shown());
    EXPECT_EQ(fs::path(shown[0]).parent_path(), fs::path(install.Home.File("Documents/Wendolax")));
    EXPECT_EQ(shown[1], saved);
    for (const std::string& book : shown) {
        SCOPED_TRACE(book);
        const TBookView xlrd = ReadWithXlrd(book);
        EXPECT_EQ(xlrd.Visibility, (std::map<std::string, int>{{Quote, 0}, {Selection, 0}, {Local, 1}}))
            << "no local parts quoted";
        const std::string differences = Differences("xlrd", xlrd, HandComputation());
        EXPECT_TRUE(differences.empty()) << differences;
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("the whole job by hand took %.1f s\n", seconds);
}

}  // namespace

}  // namespace whole_job_by_hand_test
