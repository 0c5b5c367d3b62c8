// Pictures of mini-HTML cells: THTMLPicture loading the input's bytes, which
// it keeps unchanged, then every frame of an animated GIF decoded and the
// picture drawn on a recording canvas; the same bytes also as a FILE:// URL.
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "PictureContainer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static TRecordingCanvas* canvas = new TRecordingCanvas(300, 200);
    THTMLPicture picture;
    picture.SetStretch(Size & 1);
    Refused([&] {
        TMemoryStream in;
        FillStream(in, Data, Size);
        picture.LoadFromStream(&in);
    });
    const bool decoded = picture.HasPicture();
    TMemoryStream out;
    picture.SaveToStream(&out);
    if (static_cast<std::size_t>(out.Size()) != Size ||
        (Size && std::memcmp(out.Memory(), Data, Size) != 0))
        Finding("a picture's bytes come back otherwise");
    (void)picture.Width();
    (void)picture.Height();
    (void)picture.GetMaxWidth();
    (void)picture.GetMaxHeight();
    // A few frames are enough: each one is decoded from the start.
    const int frames = std::min(picture.GetFrameCount(), 4);
    for (int f = 1; f <= frames; f++) {
        Refused([&] { picture.SetFrame(f); });
        (void)picture.GetFrameTime(f);
        picture.Draw(canvas, TRect(0, 0, 64, 48));
    }
    picture.Draw(canvas, TRect(0, 0, 64, 48));
    for (int i = 0; i < 3; i++) picture.Step();

    const std::string file = ScratchFile(".pic");
    WriteScratch(file, std::string(reinterpret_cast<const char*>(Data), Size));
    THTMLPicture byName;
    Refused([&] { byName.LoadFromURL("FILE://" + file); });
    if (byName.HasPicture() != decoded) Finding("a picture loads otherwise from its file");
    std::remove(file.c_str());
    canvas->ClearLog();
    return 0;
}
