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

#include <QImage>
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
using realinput::LongWait;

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

// The person at the running program: clicks and keys into its window, each
// followed by the program catching up, waits for what the program shows
// (its dropped lists, its pages) before going on, and a screenshot per step.
class TPerson {
public:
    // Boxes: the log of the boxes the program shows.
    TPerson(const main_window_layout::TMainWindowLayout& Layout, realinput::TChild& Program, std::string Boxes)
        : L(Layout), FProgram(Program), FBoxes(std::move(Boxes))
    {
        Window = realinput::WaitForWindow(MainTitle, LongWait, Program.Pid());
        FShots = std::string(WENDOLAX_APP_QT_OUTPUT) + "/whole_job";
        fs::remove_all(FShots);
        fs::create_directories(FShots);
    }

    // The main window active and where the window manager put it: the same
    // place on either side of a round trip to the program.
    bool Ready()
    {
        if (Window == 0 || !realinput::Activate(Window)) return false;
        return realinput::WaitFor([&] {
            const realinput::TArea before = realinput::Geometry(Window);
            if (!Sync()) return false;
            FOrigin = realinput::Geometry(Window);
            return FOrigin.Width > 0 && FOrigin.X == before.X && FOrigin.Y == before.Y;
        }, LongWait);
    }
    bool Sync() { return realinput::Sync(Window, LongWait); }

    // A point of the main window, a control's area and a cell's, on the screen.
    TPoint OnScreen(const TPoint& P) const { return Point(FOrigin.X + P.X, FOrigin.Y + P.Y); }
    realinput::TArea Area(const TControl* Control) const
    {
        const TPoint at = OnScreen(L.At(Control, 0, 0));
        return {at.X, at.Y, Control->ClientWidth(), Control->ClientHeight()};
    }
    realinput::TArea CellArea(TRezUzevirOraz* Table, int Col, int Row) const
    {
        const TRect r = Table->CellRect(Col, Row);
        const TPoint at = OnScreen(L.At(Table, r.Left, r.Top));
        return {at.X, at.Y, r.Width(), r.Height()};
    }

    // A click where a person points: the pointer moved there and the button
    // pressed in one call of xdotool (X takes them in that order).
    void Click(const realinput::TArea& A)
    {
        const int x = A.X + A.Width / 2, y = A.Y + A.Height / 2;
        EXPECT_EQ(realinput::Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}).Code, 0)
            << x << "," << y;
        EXPECT_TRUE(Sync());
    }
    void Click(const TControl* Control) { Click(Area(Control)); }
    // A point of the main window.
    void Click(const TPoint& P)
    {
        const TPoint at = OnScreen(P);
        Click(realinput::TArea{at.X, at.Y, 1, 1});
    }
    void Keys(const std::vector<std::string>& Keys)
    {
        std::vector<std::string> args{"xdotool", "key"};
        args.insert(args.end(), Keys.begin(), Keys.end());
        EXPECT_EQ(realinput::Run(args).Code, 0);
        EXPECT_TRUE(Sync());
    }
    void Type(const std::string& Text)
    {
        EXPECT_TRUE(realinput::Type(Text)) << Text;
        EXPECT_TRUE(Sync());
    }
    // The characters a step types get their keys at once: the keyboard has
    // too few spare keys for the whole job's, and every change of the map
    // is read again by the program before the typing.
    void WillType(const std::vector<std::string>& Texts)
    {
        std::string all;
        for (const std::string& t : Texts) all += t;
        EXPECT_TRUE(realinput::MapCharacters(all));
        EXPECT_TRUE(Sync());
    }

    // The list a combo of the program dropped from Under: a window of the
    // program's own that X places itself (a popup, no window manager's) and
    // no hint, across the middle of Under, its left edge at Under's (where
    // the program put the column) and over, below or above it. 0 when there
    // is none.
    realinput::TWindow DroppedList(const realinput::TArea& Under)
    {
        const int middle = Under.X + Under.Width / 2;
        for (realinput::TWindow w : realinput::WindowsOf(FProgram.Pid())) {
            if (w == Window) continue;
            const realinput::TArea a = realinput::Geometry(w);
            const bool across = a.X <= middle && a.X + a.Width > middle && a.X >= Under.X - Under.Width / 2;
            const bool beside = a.Y <= Under.Y + Under.Height + 4 && a.Y + a.Height >= Under.Y - 4;
            if (!across || !beside) continue;
            const std::string id = std::to_string(w);
            if (realinput::Run({"xwininfo", "-id", id}).Output.find("Override Redirect State: yes") ==
                    std::string::npos ||
                realinput::Run({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}).Output.find("TOOLTIP") !=
                    std::string::npos)
                continue;
            return w;
        }
        return 0;
    }
    realinput::TWindow WaitForList(const realinput::TArea& Under)
    {
        realinput::TWindow list = 0;
        realinput::WaitFor([&] { return (list = DroppedList(Under)) != 0; }, LongWait);
        return list;
    }

    // A click on A whose effect shows in A (a caret, a cell selected): the
    // keys that follow go where the click put the focus.
    void ClickAndSee(const realinput::TArea& A)
    {
        const realinput::TPixels before = realinput::ScreenPixels(A);
        Click(A);
        ASSERT_TRUE(realinput::WaitFor([&] { return !(realinput::ScreenPixels(A) == before); }, LongWait))
            << "the click at " << A.X << "," << A.Y << " shows nothing there";
    }

    // A text field: a click into it, the text typed.
    void Fill(const TControl* Edit, const std::string& Text)
    {
        ASSERT_NO_FATAL_FAILURE(ClickAndSee(Area(Edit)));
        Type(Text);
    }

    // A drop-down list: a click drops it, the item typed (the list's search
    // goes to it), Return takes it and closes the list.
    void Choose(const TControl* Combo, const std::string& Item)
    {
        SCOPED_TRACE(Item);
        Click(Combo);
        const realinput::TWindow list = WaitForList(Area(Combo));
        ASSERT_NE(list, 0u) << "the click drops the list";
        Type(Item);
        Keys({"Return"});
        ASSERT_TRUE(realinput::WaitUntilGone(list, LongWait)) << "Return closes the list";
    }

    // A table's text cell: a click on it selects it, the text typed, Return.
    void Enter(TRezUzevirOraz* Table, int Col, int Row, const std::string& Text)
    {
        SCOPED_TRACE(Text);
        ASSERT_NO_FATAL_FAILURE(ClickAndSee(CellArea(Table, Col, Row)));
        Type(Text);
        Keys({"Return"});
    }

    // A table's combo cell: a click on it selects it (a click on the cell
    // that is current already opens its editor with the list dropped), F2
    // opens its editor with the list dropped; the item typed into the list,
    // Return takes it and closes the list, and Return ends the edit. The
    // window manager holds a click until it has focused the window, so the
    // program may read a key sent after it first: F2 waits for the click.
    void Pick(TRezUzevirOraz* Table, int Col, int Row, const std::string& Item)
    {
        SCOPED_TRACE(Item);
        const realinput::TArea cell = CellArea(Table, Col, Row);
        ASSERT_NO_FATAL_FAILURE(ClickAndSee(cell));
        EXPECT_TRUE(Sync());
        realinput::TWindow list = DroppedList(cell);
        if (!list) {
            Keys({"F2"});
            list = WaitForList(cell);
        }
        ASSERT_NE(list, 0u) << "the list drops";
        Type(Item);
        Keys({"Return"});
        ASSERT_TRUE(realinput::WaitUntilGone(list, LongWait)) << "Return closes the list";
        EXPECT_TRUE(Sync());
        Keys({"Return"});
    }

    // The pages' tab row as the screen shows it: only the shown page has
    // its tab, so the row changes exactly when another page shows.
    realinput::TPixels TabRow() const
    {
        const TPageControl* pages = L.Form().PageControl1;
        realinput::TArea row = Area(pages);
        row.Height = pages->DisplayRect().Top;
        return realinput::ScreenPixels(row);
    }
    // Waits until another page shows than the one whose tab row was Before.
    void PageAfter(const realinput::TPixels& Before, const char* Page)
    {
        SCOPED_TRACE(Page);
        ASSERT_FALSE(Before.Rgb.empty()) << "no pixels of the tab row";
        ASSERT_TRUE(realinput::WaitFor([&] {
            const realinput::TPixels now = TabRow();
            return !now.Rgb.empty() && !(now == Before);
        }, LongWait)) << "the page did not change; boxes: " << ReadAll(FBoxes);
        ASSERT_TRUE(Sync());
    }

    // The question box in front answered No (the second button).
    void AnswerNo(const std::string& Log, const std::string& Question)
    {
        SCOPED_TRACE(Question);
        ASSERT_TRUE(realinput::WaitFor([&] {
            const auto texts = BoxTexts(Log);
            return !texts.empty() && texts.back() == Question;
        }, LongWait));
        const realinput::TWindow box = realinput::WaitForWindow(BoxCaption, LongWait, FProgram.Pid());
        ASSERT_NE(box, 0u);
        ASSERT_TRUE(realinput::Sync(box, LongWait));
        Shot(Question == DuctQuestion ? "duct_question" : "local_parts_question");
        // Space presses the button that has the focus once Tab moved it there.
        EXPECT_EQ(realinput::Run({"xdotool", "key", "Tab"}).Code, 0);
        ASSERT_TRUE(realinput::Sync(box, LongWait));
        EXPECT_EQ(realinput::Run({"xdotool", "key", "space"}).Code, 0);
        EXPECT_TRUE(realinput::WaitUntilGone(box, LongWait));
        EXPECT_TRUE(Sync());
    }

    // The screen kept as the step's shot.
    void Shot(const std::string& Name)
    {
        char number[8];
        std::snprintf(number, sizeof number, "%02d_", ++FShot);
        const std::string file = FShots + "/" + number + Name + ".png";
        const realinput::TPixels screen = realinput::ScreenPixels();
        QImage shot(screen.Width, screen.Height, QImage::Format_RGB32);
        for (int y = 0; y < screen.Height; ++y)
            for (int x = 0; x < screen.Width; ++x)
                shot.setPixel(x, y, 0xFF000000u | screen.Rgb[size_t(y) * size_t(screen.Width) + size_t(x)]);
        EXPECT_TRUE(!shot.isNull() && shot.save(QString::fromStdString(file))) << file;
    }

    const main_window_layout::TMainWindowLayout& L;
    realinput::TWindow Window = 0;

private:
    realinput::TChild& FProgram;
    const std::string FBoxes;
    realinput::TArea FOrigin;
    std::string FShots;
    int FShot = 0;
};

TEST(WholeJobByHand, TheSmallHouseFromTheCustomerToTheQuotationWithTheMouseAndKeys)
{
    if (std::getenv("WENDOLAX_NO_PEERS")) GTEST_SKIP() << "runs on Xvfb with openbox (ctest's WholeJobByHand.OnX)";
    const std::string missing = realinput::Missing();
    ASSERT_TRUE(missing.empty()) << missing << " (tools/test-packages.txt)";
    const auto started = std::chrono::steady_clock::now();

    TInstall install;
    main_window_layout::TMainWindowLayout layout(install.Program.Path());
    TForm1& f = layout.Form();
    realinput::TWindowManager wm;
    ASSERT_TRUE(wm.Ready()) << "openbox did not start";
    realinput::TChild program({install.Program.File("Wendolax")}, install.Environment(),
                              install.Home.File("program.log"));
    ASSERT_TRUE(program.Started());
    TPerson p(layout, program, install.Boxes());
    ASSERT_TRUE(p.Ready()) << "no window titled " << MainTitle << ": " << ReadAll(install.Home.File("program.log"));

    // The customer.
    p.WillType({"山田様邸", "東京都千代田区", "山田工務店"});
    ASSERT_NO_FATAL_FAILURE(p.Fill(f.Edit1, "山田様邸"));
    ASSERT_NO_FATAL_FAILURE(p.Fill(f.Edit2, "東京都千代田区"));
    ASSERT_NO_FATAL_FAILURE(p.Fill(f.Edit3, "山田工務店"));
    ASSERT_NO_FATAL_FAILURE(p.Choose(f.ComboBox1, "50Hz"));
    ASSERT_NO_FATAL_FAILURE(p.Choose(f.ComboBox2, "0.5"));
    ASSERT_NO_FATAL_FAILURE(p.Choose(f.ComboBox3, "第1種(圧力設定なし)"));
    // No body switch: its mark shows the click before the pointer moves on
    // (the window manager may hold a click, and its release then lands where
    // the pointer went). The medium up type is the install's own already.
    realinput::TArea noSwitch = p.Area(f.RadioButton1);
    noSwitch.Width = 16;
    ASSERT_NO_FATAL_FAILURE(p.ClickAndSee(noSwitch));
    p.Click(layout.At(f.RadioButton3, 8, f.RadioButton3->Height() / 2));
    p.Shot("customer");
    realinput::TPixels tabs = p.TabRow();
    p.Click(f.Button1);
    ASSERT_NO_FATAL_FAILURE(p.PageAfter(tabs, "house"));

    // The house: the ceiling heights, then the rooms by name from the room
    // list, floor where it is not the one above, area, the DK mark.
    const struct {
        const char* Floor;   // when it differs from the row above
        const char* Name;
        const char* Area;
        bool Dk;
    } entries[] = {
        {"", "リビング", "20", false}, {"", "キッチン", "8", true}, {"", "トイレ", "2", false},
        {"", "浴室", "4", false},     {"2階", "寝室", "16", false}, {"", "納戸", "4", false},
    };
    std::vector<std::string> names;
    for (const auto& e : entries) names.insert(names.end(), {e.Floor, e.Name, "○"});
    p.WillType(names);
    for (int floor = 1; floor <= 3; ++floor) ASSERT_NO_FATAL_FAILURE(p.Enter(f.RezUzevirOraz2, floor, 1, "2.5"));
    TRezUzevirOraz* rooms = f.RezUzevirOraz3;
    int row = 1;
    for (const auto& e : entries) {
        ASSERT_NO_FATAL_FAILURE(p.Pick(rooms, 1, row, e.Name));
        if (*e.Floor) ASSERT_NO_FATAL_FAILURE(p.Pick(rooms, 0, row, e.Floor));
        ASSERT_NO_FATAL_FAILURE(p.Enter(rooms, 3, row, e.Area));
        if (e.Dk) ASSERT_NO_FATAL_FAILURE(p.Pick(rooms, 7, row, "○"));
        ++row;
    }
    p.Shot("house");
    tabs = p.TabRow();
    p.Click(f.Button2);
    ASSERT_NO_FATAL_FAILURE(p.PageAfter(tabs, "supply fans"));

    // Supply fans: the hood series, one more unit in the living room, and No to the ducts.
    p.WillType({"標準シリーズ"});
    ASSERT_NO_FATAL_FAILURE(p.Choose(f.ComboBox4, "標準シリーズ"));
    ASSERT_NO_FATAL_FAILURE(p.Pick(f.RezUzevirOraz5, 5, 2, "1"));
    p.Shot("supply_fans");
    tabs = p.TabRow();
    p.Click(f.Button3);
    ASSERT_NO_FATAL_FAILURE(p.AnswerNo(install.Boxes(), DuctQuestion));
    ASSERT_NO_FATAL_FAILURE(p.PageAfter(tabs, "exhaust fans"));

    // Exhaust fans: hood, colour, fan; the two units' rooms.
    p.WillType({"排気フードE", "中風量ファンM1", "1階トイレ", "1階浴室"});
    ASSERT_NO_FATAL_FAILURE(p.Choose(f.ComboBox7, "排気フードE"));
    ASSERT_NO_FATAL_FAILURE(p.Choose(f.ComboBox8, "-"));
    ASSERT_NO_FATAL_FAILURE(p.Choose(f.ComboBox10, "中風量ファンM1"));
    ASSERT_NO_FATAL_FAILURE(p.Pick(f.RezUzevirOraz10, 5, 3, "1階トイレ"));
    ASSERT_NO_FATAL_FAILURE(p.Pick(f.RezUzevirOraz10, 5, 4, "1階浴室"));
    p.Shot("exhaust_fans");
    tabs = p.TabRow();
    p.Click(f.Button7);
    ASSERT_NO_FATAL_FAILURE(p.PageAfter(tabs, "DK fans"));

    // The kitchen's DK fan and hood, then No to the local parts: the quotation.
    p.WillType({"DKファン", "DKフード"});
    ASSERT_NO_FATAL_FAILURE(p.Pick(f.RezUzevirOraz12, 2, 1, "DKファン"));
    ASSERT_NO_FATAL_FAILURE(p.Pick(f.RezUzevirOraz12, 3, 1, "DKフード"));
    p.Shot("dk_fans");
    auto* next = dynamic_cast<TButton*>(f.FindComponent("Button9"));
    ASSERT_NE(next, nullptr);
    p.Click(next);
    ASSERT_NO_FATAL_FAILURE(p.AnswerNo(install.Boxes(), LocalQuestion));

    // The settings ask for the quotation to be saved: the save dialog comes
    // first, its name typed into it; then the desktop is asked to show the
    // saved file, and that file alone.
    const realinput::TWindow saveAs = realinput::WaitForWindow("名前を付けて保存", LongWait, program.Pid());
    ASSERT_NE(saveAs, 0u) << "no save dialog; boxes: " << ReadAll(install.Boxes());
    ASSERT_TRUE(realinput::Sync(saveAs, LongWait));
    p.Shot("save_as");
    const std::string saved = install.Home.File("Documents/山田様邸見積.xls");
    EXPECT_TRUE(realinput::Type(saved));
    ASSERT_TRUE(realinput::Sync(saveAs, LongWait));
    EXPECT_TRUE(realinput::Key("Return"));
    EXPECT_TRUE(realinput::WaitUntilGone(saveAs, LongWait));
    ASSERT_TRUE(realinput::WaitFor([&] { return !Lines(ReadAll(install.Shown())).empty(); }, LongWait))
        << "the desktop was not asked to show the quotation";
    p.Sync();
    p.Shot("saved");
    EXPECT_EQ(BoxTexts(install.Boxes()), (std::vector<std::string>{DuctQuestion, LocalQuestion}))
        << "no box after the questions";

    std::vector<std::string> shown;
    for (const std::string& file : Lines(ReadAll(install.Shown())))
        shown.push_back(file.rfind("file:", 0) == 0 ? QUrl(QString::fromStdString(file)).toLocalFile().toStdString()
                                                     : file);
    EXPECT_EQ(shown, std::vector<std::string>{saved});
    const TBookView xlrd = ReadWithXlrd(saved);
    EXPECT_EQ(xlrd.Visibility, (std::map<std::string, int>{{Quote, 0}, {Selection, 0}, {Local, 1}}))
        << "no local parts quoted";
    const std::string differences = Differences("xlrd", xlrd, HandComputation());
    EXPECT_TRUE(differences.empty()) << differences;

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("the whole job by hand took %.1f s\n", seconds);
}

}  // namespace

}  // namespace whole_job_by_hand_test
