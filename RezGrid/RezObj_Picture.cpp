// Pictures kept as a file name.
#include "Graphics.h"
#include "RezObj.h"

// ---- TFilePicture -------------------------------------------------------------------

void TFilePicture::SetFileName(const std::string& Value)
{
    // The size waits in locals until loading has succeeded, so a raised error cannot leave a new
    // name with an old size. An empty name skips loading and stores 0 by 0.
    int width = 0, height = 0;
    if (!Value.empty()) {
        TPicture picture;
        picture.LoadFromFile(Value);
        width = picture.Width();
        height = picture.Height();
    }
    FFileName = Value;
    FWidth = width;
    FHeight = height;
}

void TFilePicture::DrawPicture(TCanvas* Canvas, const TRect& Rect) const
{
    if (FFileName.empty())
        return;
    // The stored width and height play no part in drawing. A file that vanished after SetFileName
    // raises here, in the middle of painting.
    TPicture picture;
    picture.LoadFromFile(FFileName);
    Canvas->StretchDraw(Rect, picture.Graphic());
}

void TFilePicture::SetStored(const std::string& FileName, int Width, int Height)
{
    FFileName = FileName;
    FWidth = Width;
    FHeight = Height;
}

void TFilePicture::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TFilePicture*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FFileName = source->FFileName;
    FWidth = source->FWidth;
    FHeight = source->FHeight;
}
