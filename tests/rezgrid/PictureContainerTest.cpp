// Pictures of mini-HTML cells: loading by content, GIF frames and their
// timing, bad bytes, URLs and resources, the cache and the container, and
// drawing in place on a pixel canvas.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Messages.h"
#include "PictureContainer.h"
#include "SysUtils.h"
#include "support/PeerTools.h"

namespace picture_container_test {

namespace {

// Ends in a slash, so a file name can be appended directly.
const std::string Dir = std::string(WENDOLAX_TEST_DATA) + "/pictures/";

// Opened as binary so that no byte is translated. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<std::uint8_t> FileBytes(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(In), {});
}

void WriteBytes(const std::string& Path, const std::vector<std::uint8_t>& Data) {
    std::ofstream Out(Path, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
}

// The bytes are copied out because the memory belongs to the stream, which is gone when the
// function returns.
std::vector<std::uint8_t> Saved(const THTMLPicture& P) {
    TMemoryStream S;
    P.SaveToStream(&S);
    const auto* D = static_cast<const std::uint8_t*>(S.Memory());
    return std::vector<std::uint8_t>(D, D + S.Size());
}

std::unique_ptr<THTMLPicture> Loaded(const std::string& Name) {
    auto P = std::make_unique<THTMLPicture>();
    P->LoadFromFile(Dir + Name);
    return P;
}

// The loading error's text, or "" when the bytes load.
std::string LoadError(THTMLPicture& P, const std::vector<std::uint8_t>& Data) {
    // Only the library's Exception is turned into text; anything else thrown passes through and
    // fails the test.
    try {
        P.LoadFromBytes(Data);
    } catch (const Exception& E) {
        return E.Message();
    }
    return "";
}

// The picture resources folder for one test, put back afterwards.
class ResourceFolder {
public:
    ResourceFolder() : FOld(ResourceDirectory()) { SetResourceDirectory(FDir.Path()); }
    // The body of a destructor runs before the members are destroyed, so the old folder is set
    // again while FDir still exists.
    ~ResourceFolder() { SetResourceDirectory(FOld); }
    std::string File(const std::string& Name) const { return FDir.File(Name); }

private:
    peer::TempDir FDir;
    std::string FOld;
};

}  // namespace

TEST(PictureContainer, PicturesLoadByContentWithTheirSizeAt96Dpi) {
    struct Case {
        const char* File;
        bool GIF;
        int Frames;
        int Width, Height;
        int MaxWidth, MaxHeight;
    };
    // The frame count is -1 for anything but a GIF, while plain.gif is a GIF that reports 0. Both
    // are below 2 and so never step.
    const Case cases[] = {
        {"three.gif", true, 3, 20, 10, 20, 10},  {"plain.gif", true, 0, 12, 7, 12, 7},
        {"halves.jpg", false, -1, 30, 20, 30, 20}, {"halves.png", false, -1, 30, 20, 30, 20},
        {"halves.bmp", false, -1, 30, 20, 30, 20}, {"lime.ico", false, -1, 24, 16, 24, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        auto P = Loaded(c.File);
        EXPECT_FALSE(P->Empty());
        EXPECT_TRUE(P->HasPicture());
        EXPECT_EQ(P->IsGIFFile(), c.GIF);
        EXPECT_EQ(P->GetFrameCount(), c.Frames);
        EXPECT_EQ(P->Width(), c.Width);
        EXPECT_EQ(P->Height(), c.Height);
        EXPECT_EQ(P->GetMaxWidth(), c.MaxWidth);
        EXPECT_EQ(P->GetMaxHeight(), c.MaxHeight);
        EXPECT_EQ(Saved(*P), FileBytes(Dir + c.File));  // the bytes stay as loaded
        if (c.Frames < 2) {
            EXPECT_FALSE(P->Step());
            EXPECT_EQ(P->Frame(), 1);
        }
        // At another resolution the size follows it.
        P->SetLogPixels(192, 48);
        EXPECT_EQ(P->Width(), c.Width * 2);
        // Sizes scale by the new resolution over 96, and halves are cut off: plain.gif, 12 x 7,
        // becomes 24 x 3.
        EXPECT_EQ(P->Height(), c.Height / 2);
    }
    // A picture that never loaded anything answers every question without raising.
    THTMLPicture None;
    EXPECT_TRUE(None.Empty());
    EXPECT_EQ(None.Width(), 0);
    EXPECT_EQ(None.GetMaxHeight(), 0);
    EXPECT_EQ(None.GetFrameCount(), -1);
    EXPECT_FALSE(None.Step());
}

TEST(PictureContainer, GifFramesFromTheirControlBlocks) {
    auto P = Loaded("three.gif");
    EXPECT_EQ(P->ScreenWidth(), 20);
    EXPECT_EQ(P->ScreenHeight(), 10);
    EXPECT_EQ(P->FrameWidth(), 20);  // frame 1

    int Changes = 0;
    P->OnFrameChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, P.get());
        ++Changes;
    };
    // Frame 2 covers only 8 x 6 pixels at 4,2, while the size of the picture stays that of the 20
    // x 10 screen.
    P->SetFrame(2);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(P->FrameLeft(), 4);
    EXPECT_EQ(P->FrameTop(), 2);
    EXPECT_EQ(P->FrameWidth(), 8);
    EXPECT_EQ(P->FrameHeight(), 6);
    EXPECT_EQ(P->GetMaxWidth(), 20);

    // Each frame decodes on the logical screen in its own colour; around
    // frame 2 the background shows.
    struct Shown {
        int Frame;
        TColor Colour, Corner;
    };
    for (const Shown& s : {Shown{1, clRed, clRed}, Shown{2, clLime, clWhite}, Shown{3, clBlue, clBlue}}) {
        P->SetFrame(s.Frame);
        EXPECT_EQ(P->Width(), 20);
        TBitmapCanvas Canvas(40, 20, clWhite);
        // Without stretching, the picture is drawn 20 x 10 in the corner. The point 5,3 lies
        // inside frame 2 and 0,0 outside it, where the white canvas remains.
        P->Draw(&Canvas, TRect(0, 0, 40, 20));
        EXPECT_EQ(Canvas.Pixels(5, 3), s.Colour) << s.Frame;
        EXPECT_EQ(Canvas.Pixels(0, 0), s.Corner) << s.Frame;
    }

    struct Time {
        int Frame, Delay;
        bool Transparent;
        int Disposal;
    };
    for (const Time& t : {Time{1, 20, false, 1}, Time{2, 50, true, 2}, Time{3, 10, false, 1}}) {
        // This call has to come first: no SetFrame is made in the loop, so FrameTransparent and
        // FrameDisposal answer for the frame whose time was just read. Delays are in hundredths of
        // a second, 20 being 0.2 s.
        EXPECT_EQ(P->GetFrameTime(t.Frame), t.Delay) << t.Frame;
        EXPECT_EQ(P->FrameTransparent(), t.Transparent) << t.Frame;
        EXPECT_EQ(P->FrameDisposal(), t.Disposal) << t.Frame;
    }
    // Frames count from 1, so 0 is as much out of range as 4.
    EXPECT_EQ(P->GetFrameTime(4), -1);
    EXPECT_EQ(P->GetFrameTime(0), -1);

    // Next and previous go round: 3 is followed by 1, and 1 is preceded by 3.
    P->SetFrame(3);
    P->FrameNext();
    EXPECT_EQ(P->Frame(), 1);
    P->FramePrev();
    EXPECT_EQ(P->Frame(), 3);
    P->FramePrev();
    EXPECT_EQ(P->Frame(), 2);

    // Without frames the number stays.
    auto Plain = Loaded("plain.gif");
    Plain->FrameNext();
    EXPECT_EQ(Plain->Frame(), 1);
    Plain->FramePrev();
    EXPECT_EQ(Plain->Frame(), 1);
    auto Jpeg = Loaded("halves.jpg");
    Jpeg->FramePrev();
    EXPECT_EQ(Jpeg->Frame(), 1);
    EXPECT_EQ(Jpeg->GetFrameTime(1), -1);
}

TEST(PictureContainer, StepShowsEachFrameForItsDelay) {
    // Delays 0.2 s, 0.5 s, 0.1 s, and a call every 100 ms.
    auto P = Loaded("three.gif");
    std::vector<int> ChangedAt, FrameAfter;
    for (int Call = 1; Call <= 18; ++Call) {
        if (P->Step()) {
            ChangedAt.push_back(Call);
            FrameAfter.push_back(P->Frame());
        }
    }
    // Frame 1 lasts 2 calls, frame 2 lasts 5 and frame 3 lasts 1, so the changes fall on calls 2,
    // 7 and 8. A round takes 8 calls, and the next changes come at 10, 15 and 16, then 18.
    EXPECT_EQ(ChangedAt, (std::vector<int>{2, 7, 8, 10, 15, 16, 18}));
    EXPECT_EQ(FrameAfter, (std::vector<int>{2, 3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(P->FrameWidth(), 8);  // frame 2 decoded

    THTMLPictureCache Cache;
    // Animate tells whether a picture changed. The GIF changes on the second call, as frame 1
    // lasts two; the PNG and the empty picture must be passed over without trouble.
    Cache.AddPicture()->LoadFromFile(Dir + "three.gif");
    Cache.AddPicture()->LoadFromFile(Dir + "halves.png");
    Cache.AddPicture();
    EXPECT_FALSE(Cache.Animate());
    EXPECT_TRUE(Cache.Animate());
    EXPECT_EQ(Cache.GetPicture(0)->Frame(), 2);
    EXPECT_EQ(Cache.GetPicture(1)->Frame(), 1);
}

TEST(PictureContainer, BadBytesRaiseAndKeepTheBytes) {
    // Takes the bytes by value, so the full PNG is not shortened itself.
    auto Cut = [](std::vector<std::uint8_t> D, std::size_t N) {
        D.resize(N);
        return D;
    };
    const std::vector<std::uint8_t> Png = FileBytes(Dir + "halves.png");
    struct Case {
        const char* What;
        std::vector<std::uint8_t> Data;
        const char* Error;
    };
    // Loading fails, yet the picture keeps the bytes: Empty() is false, HasPicture() is false, and
    // saving gives back the same data. This holds even for the case without a single byte.
    const Case cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o'}, "Could not load image. Invalid format"},
        {"metafile", {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x10, 0, 0x10, 0, 0xA0, 5}, "Could not load image. Invalid format"},
        {"enhanced metafile", {1, 0, 0, 0, 0x6C, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x45, 0x4D, 0x46}, "Could not load image. Invalid format"},
        {"GIF header only", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, "Could not load image. Invalid format"},
        {"PNG cut short", Cut(Png, 40), "Could not load image. Invalid format"},
        {"bitmap header only", {'B', 'M', 0, 0, 0, 0}, "Could not load image. Invalid format"},
        {"nothing", {}, "Empty image stream created"},
    };
    for (const Case& c : cases) {
        THTMLPicture P;
        EXPECT_EQ(LoadError(P, c.Data), c.Error) << c.What;
        EXPECT_FALSE(P.Empty()) << c.What;
        EXPECT_FALSE(P.HasPicture()) << c.What;
        EXPECT_EQ(Saved(P), c.Data) << c.What;
        EXPECT_EQ(P.Width(), 0) << c.What;
        TBitmapCanvas Canvas(8, 8, clWhite);
        // Drawing a picture that failed to load must leave the canvas alone and not raise.
        P.Draw(&Canvas, TRect(0, 0, 8, 8));
        EXPECT_EQ(Canvas.Pixels(0, 0), clWhite) << c.What;
    }
    // A frame past the last one has no image.
    auto G = Loaded("three.gif");
    try {
        G->SetFrame(4);
        ADD_FAILURE() << "frame 4 loaded";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Could not load image. Invalid format");
    }
}

TEST(PictureContainer, DamagedGifsLoadOrFailCleanly) {
    const std::vector<std::uint8_t> Gif = FileBytes(Dir + "three.gif");
    // The results are not checked here; the point is that damaged data leads to nothing worse than
    // an Exception from SetFrame. GetFrameTime, Step, FrameNext and FramePrev stand outside the
    // try, so an exception from one of them fails the test.
    auto Exercise = [](const std::vector<std::uint8_t>& D) {
        THTMLPicture P;
        LoadError(P, D);
        const int Count = P.GetFrameCount();
        // Runs from one below the first frame to one past the last. With a count of -1 it still
        // tries frame 0.
        for (int F = 0; F <= Count + 1; ++F) {
            P.GetFrameTime(F);
            try {
                P.SetFrame(F);
            } catch (const Exception&) {
            }
        }
        for (int i = 0; i < 12; ++i) P.Step();
        P.FrameNext();
        P.FramePrev();
        return Count;
    };
    int Loads = 0;
    // Cuts the file at every length, from no bytes to the whole file; at least the whole one must
    // load.
    for (std::size_t N = 0; N <= Gif.size(); ++N) {
        THTMLPicture P;
        if (LoadError(P, std::vector<std::uint8_t>(Gif.begin(), Gif.begin() + N)).empty()) ++Loads;
        Exercise(std::vector<std::uint8_t>(Gif.begin(), Gif.begin() + N));
    }
    EXPECT_GT(Loads, 0);
    // A fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 Rng(125);
    for (int Round = 0; Round < 1500; ++Round) {
        std::vector<std::uint8_t> D = Gif;
        // Flips one bit at a time, one to four times depending on the round.
        for (int k = 0; k < 1 + Round % 4; ++k) D[Rng() % D.size()] ^= static_cast<std::uint8_t>(1u << (Rng() % 8));
        Exercise(D);
    }
}

TEST(PictureContainer, UrlsAndResources) {
    peer::TempDir Tmp;
    // A space and mixed case in the name show that the path is used exactly as written.
    const std::string Path = Tmp.File("Mixed Case.PNG");
    WriteBytes(Path, FileBytes(Dir + "halves.png"));

    THTMLPictureCache Cache;
    THTMLPicture* P = Cache.AddPicture();
    P->LoadFromURL("file://" + Path);
    // The ID is the URL as given, and FindPicture compares it exactly: another case in the scheme
    // or in the path finds nothing.
    EXPECT_EQ(P->ID(), "file://" + Path);
    EXPECT_EQ(P->Width(), 30);
    EXPECT_EQ(Cache.FindPicture("file://" + Path), P);
    EXPECT_EQ(Cache.FindPicture("FILE://" + Path), nullptr);
    EXPECT_EQ(Cache.FindPicture("file://" + UpperCase(Path)), nullptr);

    // Remote pictures are not fetched and raise nothing.
    THTMLPicture* Remote = Cache.AddPicture();
    bool Fired = false;
    Remote->OnDownLoadComplete = [&](TObject*) { Fired = true; };
    Remote->OnDownLoadError = [&](TObject*, const std::string&) { Fired = true; };
    Remote->LoadFromURL("http://example.com/a.png");
    // While the first address counts as downloading, a second one is ignored, so URL() still names
    // a.png. The ID stays empty.
    Remote->LoadFromURL("http://example.com/b.png");
    EXPECT_TRUE(Remote->Empty());
    EXPECT_TRUE(Remote->Downloading());
    EXPECT_EQ(Remote->URL(), "http://example.com/a.png");
    EXPECT_EQ(Remote->ID(), "");
    EXPECT_FALSE(Fired);
    THTMLPicture Sync;
    // Without asynchronous loading the ID is set at once, although the picture stays empty here
    // too.
    Sync.SetAsynch(false);
    Sync.LoadFromURL("https://example.com/c.gif");
    EXPECT_TRUE(Sync.Empty());
    EXPECT_EQ(Sync.URL(), "https://example.com/c.gif");
    EXPECT_EQ(Sync.ID(), "https://example.com/c.gif");

    ResourceFolder Res;
    // Stored in upper case and asked for in lower case below: the letter case of a resource name
    // does not matter. A numbered resource is a file named by its number.
    WriteBytes(Res.File("LOGO.GIF"), FileBytes(Dir + "three.gif"));
    WriteBytes(Res.File("7"), FileBytes(Dir + "lime.ico"));
    THTMLPicture R;
    R.LoadFromURL("res://logo.gif");
    EXPECT_EQ(R.ID(), "res://logo.gif");
    EXPECT_EQ(R.GetFrameCount(), 3);
    THTMLPicture Missing;
    // A name that is not found leaves the picture empty without raising, whereas a missing number
    // raises EResNotFound and keeps the picture already loaded.
    Missing.LoadFromResourceName(0, "NOPE");
    Missing.LoadFromURL("RES://../pictures/halves.png");
    EXPECT_TRUE(Missing.Empty());
    THTMLPicture ByID;
    ByID.LoadFromResourceID(0, 7);
    EXPECT_EQ(ByID.Width(), 24);
    EXPECT_THROW(ByID.LoadFromResourceID(0, 8), EResNotFound);
    EXPECT_EQ(ByID.Width(), 24);  // unchanged
}

TEST(PictureContainer, CacheAndContainerLookups) {
    THTMLPictureCache Cache;
    THTMLPicture* A = Cache.AddPicture();
    // SetPicture takes ownership of the new picture and frees the old one, so A must not be used
    // from here on.
    Cache.SetPicture(0, std::make_unique<THTMLPicture>());
    EXPECT_NE(Cache.GetPicture(0), nullptr);
    EXPECT_EQ(Cache.Count(), 1);
    (void)A;  // freed by SetPicture
    EXPECT_THROW(Cache.GetPicture(1), EListError);
    Cache.ClearPictures();
    EXPECT_EQ(Cache.Count(), 0);

    TPictureContainer Container(nullptr);
    EXPECT_EQ(Container.Version(), "1.0.0.0");
    // The version is fixed: setting it is accepted and has no effect.
    Container.SetVersion("2.0.0.0");
    EXPECT_EQ(Container.Version(), "1.0.0.0");
    TPictureItem* Logo = Container.Items()->Add();
    Logo->SetName("Logo");
    Logo->Picture()->LoadFromFile(Dir + "halves.png");
    // Put in front of "Logo" on purpose. Names are compared without regard to case but full-width
    // letters stay distinct, so "logo" must pass over this item and find the second.
    TPictureItem* First = Container.Items()->Insert(0);
    First->SetName("ｌｏｇｏ");  // full-width letters
    EXPECT_EQ(Container.FindPicture("LOGO"), Logo->Picture());
    EXPECT_EQ(Container.FindPicture("logo"), Logo->Picture());
    EXPECT_EQ(Container.FindPicture("ＬＯＧＯ"), First->Picture());
    EXPECT_EQ(Container.FindPicture("Log"), nullptr);
    EXPECT_EQ(Container.Items()->Owner(), &Container);
}

TEST(PictureContainer, ContainersOwnOnlyTheirOwnCollection) {
    auto Source = std::make_unique<TPictureContainer>(nullptr);
    TPictureItem* Item = Source->Items()->Add();
    Item->SetName("gif");
    Item->SetTag(5);
    Item->Picture()->LoadFromFile(Dir + "three.gif");
    // The source is moved off its first frame so that the copy's frame 1 below can only come from
    // a restart.
    Item->Picture()->SetFrame(3);

    auto Target = std::make_unique<TPictureContainer>(nullptr);
    // SetItems copies the items instead of taking over the collection; both containers keep their
    // own.
    Target->SetItems(Source->Items());
    EXPECT_NE(Target->Items(), Source->Items());
    ASSERT_EQ(Target->Items()->Count(), 1);
    TPictureItem* Copy = Target->Items()->Items(0);
    EXPECT_EQ(Copy->Name(), "gif");
    EXPECT_EQ(Copy->Tag(), 5);
    EXPECT_NE(Copy->Picture(), Item->Picture());
    EXPECT_EQ(Saved(*Copy->Picture()), Saved(*Item->Picture()));
    EXPECT_EQ(Copy->Picture()->Frame(), 1);  // a copy starts at its first frame
    // The source goes first, so the lookup after it works only if the copy shares nothing with it.
    Source.reset();
    EXPECT_EQ(Target->FindPicture("GIF"), Copy->Picture());
    // Assigning a collection to itself must not clear it before copying.
    Target->SetItems(Target->Items());
    EXPECT_EQ(Target->Items()->Count(), 1);
    Target.reset();
}

TEST(PictureContainer, AssignCopiesTheBytesAndRestartsTheAnimation) {
    auto P = Loaded("three.gif");
    // Eight calls are one full round of the delays 0.2, 0.5 and 0.1 s, so the picture is back at
    // frame 1; two more reach frame 2.
    for (int i = 0; i < 8; ++i) P->Step();
    ASSERT_EQ(P->Frame(), 1);
    P->Step();
    P->Step();
    ASSERT_EQ(P->Frame(), 2);

    THTMLPicture Q;
    // Q holds another picture first, so Assign has to replace one and not merely fill an empty
    // object.
    Q.LoadFromFile(Dir + "halves.bmp");
    Q.Assign(P.get());
    EXPECT_EQ(Q.Frame(), 1);
    EXPECT_EQ(Q.FrameWidth(), 20);
    EXPECT_EQ(Q.GetFrameCount(), 3);
    EXPECT_EQ(Saved(Q), Saved(*P));
    EXPECT_FALSE(Q.Step());  // unscheduled again: the first call only reads the delay
    EXPECT_TRUE(Q.Step());

    // A picture holding bad bytes takes new ones.
    THTMLPicture Bad;
    LoadError(Bad, {'x', 'y', 'z', 'z', 'y'});
    Bad.Assign(P.get());
    EXPECT_TRUE(Bad.HasPicture());

    // Assigning a picture to itself keeps it, while assigning null empties it, bytes included.
    Q.Assign(&Q);
    EXPECT_EQ(Q.GetFrameCount(), 3);
    Q.Assign(nullptr);
    EXPECT_TRUE(Q.Empty());
    EXPECT_FALSE(Q.HasPicture());
    EXPECT_EQ(Q.Width(), 0);
    EXPECT_TRUE(Saved(Q).empty());
    TBitmap NotAPicture(2, 2);
    Q.Assign(&NotAPicture);  // other sources change nothing further
    EXPECT_TRUE(Q.Empty());
}

TEST(PictureContainer, DrawsNaturalSizeOrStretched) {
    auto P = Loaded("halves.png");  // 30 x 20: left half red, right half blue
    struct Probe {
        int X, Y;
        TColor Want;
    };
    {
        TBitmapCanvas Canvas(100, 60, clWhite);
        // The rectangle is larger than the picture, which keeps its 30 x 20 at the top left:
        // columns 10 to 39 and rows 5 to 24, with blue starting at 10 + 15 = 25.
        P->Draw(&Canvas, TRect(10, 5, 90, 55));
        for (const Probe& p : {Probe{10, 5, clRed}, Probe{24, 24, clRed}, Probe{25, 5, clBlue}, Probe{39, 24, clBlue},
                               Probe{40, 5, clWhite}, Probe{10, 25, clWhite}, Probe{9, 5, clWhite}})
            EXPECT_EQ(Canvas.Pixels(p.X, p.Y), p.Want) << p.X << "," << p.Y;
    }
    {
        // The natural size is the canvas device's: twice the pixels on a canvas of 192 dpi.
        TBitmapCanvas Canvas(100, 60, clWhite);
        // At 192 dpi the picture covers 60 x 40 pixels, columns 10 to 69 and rows 5 to 44, and the
        // colours meet at 40.
        Canvas.Font()->SetPixelsPerInch(192);
        P->Draw(&Canvas, TRect(10, 5, 90, 55));
        for (const Probe& p : {Probe{10, 5, clRed}, Probe{39, 44, clRed}, Probe{40, 5, clBlue}, Probe{69, 44, clBlue},
                               Probe{70, 5, clWhite}, Probe{10, 45, clWhite}})
            EXPECT_EQ(Canvas.Pixels(p.X, p.Y), p.Want) << "192 dpi " << p.X << "," << p.Y;
    }
    {
        P->SetStretch(true);
        TBitmapCanvas Canvas(100, 60, clWhite);
        // The rectangle is 60 x 40, so stretching must give the same edges as the doubled size
        // above.
        P->Draw(&Canvas, TRect(10, 5, 70, 45));
        for (const Probe& p : {Probe{10, 5, clRed}, Probe{39, 44, clRed}, Probe{40, 5, clBlue}, Probe{69, 44, clBlue},
                               Probe{70, 5, clWhite}, Probe{10, 45, clWhite}})
            EXPECT_EQ(Canvas.Pixels(p.X, p.Y), p.Want) << p.X << "," << p.Y;
    }
}

TEST(PictureContainer, ImageControlPlacesTilesAndStretches) {
    THTMLImage Image(nullptr);
    EXPECT_EQ(Image.Width(), 100);
    EXPECT_EQ(Image.Height(), 100);
    Image.SetBounds(0, 0, 100, 60);
    Image.HTMLPicture()->LoadFromFile(Dir + "halves.png");
    // The image owns the canvas it is given, so the returned pointer is good only until the next
    // call of Paint replaces it.
    auto Paint = [&](TPicturePosition Position) {
        auto Canvas = std::make_unique<TBitmapCanvas>(100, 60, clWhite);
        TBitmapCanvas* Surface = Canvas.get();
        Image.SetCanvas(std::move(Canvas));
        Image.SetPicturePosition(Position);
        Image.Perform(WM_PAINT);
        return Surface;
    };
    struct Place {
        TPicturePosition Position;
        int X, Y;
    };
    // In a control of 100 x 60 the picture's right place starts at 100 - 30 = 70 and the bottom
    // one at 60 - 20 = 40; the centre is half of each, 35,20.
    for (const Place& p : {Place{bpTopLeft, 0, 0}, Place{bpTopRight, 70, 0}, Place{bpBottomLeft, 0, 40},
                           Place{bpBottomRight, 70, 40}, Place{bpCenter, 35, 20}}) {
        TBitmapCanvas* C = Paint(p.Position);
        SCOPED_TRACE(p.Position);
        EXPECT_EQ(C->Pixels(p.X, p.Y), clRed);
        EXPECT_EQ(C->Pixels(p.X + 29, p.Y + 19), clBlue);
        // Probes one pixel to the right of the picture, or to the left where the picture touches
        // the right edge: at X 70 that is column 69. The next line does the same below and above.
        EXPECT_EQ(C->Pixels(p.X + 30 < 100 ? p.X + 30 : p.X - 1, p.Y), clWhite);
        EXPECT_EQ(C->Pixels(p.X, p.Y + 20 < 60 ? p.Y + 20 : p.Y - 1), clWhite);
    }

    TBitmapCanvas* Tiled = Paint(bpTiled);
    // These rows lie on both sides of the seams between tiles, at 20 and 40, and on the outer
    // edges. The fourth tile is cut off at column 99 and shows only red.
    for (int Y : {0, 19, 20, 39, 40, 59})
        for (int X = 0; X < 100; ++X)
            ASSERT_EQ(Tiled->Pixels(X, Y), X % 30 < 15 ? clRed : clBlue) << X << "," << Y;

    TBitmapCanvas* Stretched = Paint(bpStretched);
    EXPECT_EQ(Stretched->Pixels(0, 0), clRed);
    EXPECT_EQ(Stretched->Pixels(49, 59), clRed);
    EXPECT_EQ(Stretched->Pixels(50, 0), clBlue);
    EXPECT_EQ(Stretched->Pixels(99, 59), clBlue);
    // The control stretches by its own position setting and must not leave the picture's Stretch
    // flag changed.
    EXPECT_FALSE(Image.HTMLPicture()->Stretch());

    // A picture without size draws nothing, tiled or not.
    Image.HTMLPicture()->SetLogPixels(0, 0);
    for (TPicturePosition Position : {bpTiled, bpTopLeft, bpStretched}) {
        TBitmapCanvas* C = Paint(Position);
        EXPECT_EQ(C->Pixels(0, 0), clWhite) << Position;
        EXPECT_EQ(C->Pixels(50, 30), clWhite) << Position;
    }
}

}  // namespace picture_container_test
