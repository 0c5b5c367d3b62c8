/*
 * Exercises a canvas that writes each drawing call to a text log, with the pen, brush and font
 * state the call used, while its clip box and pen position change as calls are made. The remaining
 * tests copy fonts, bitmaps and pictures through their common base class and send images through a
 * stream and a file. Text measurements are deterministic here, so exact coordinates can be
 * compared.
 */
#include <gtest/gtest.h>

#include "Classes.h"
#include "Graphics.h"
#include "Jpeg.h"

namespace graphics_recording_test {

TEST(RecordingCanvas, LogsEachCallWithItsArguments)
{
    TRecordingCanvas c(200, 100);
    c.Font()->SetName("Tahoma");
    c.Font()->SetSize(9);
    c.Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
    c.Brush()->SetColor(clBtnFace);
    c.FillRect(Rect(0, 0, 10, 5));
    c.Pen()->SetColor(clRed);
    c.Pen()->SetMode(pmXor);
    c.Pen()->SetStyle(psDot);
    c.MoveTo(1, 2);
    c.LineTo(30, 2);
    c.Brush()->SetStyle(bsClear);
    c.TextOut(3, 4, "換気");
    TRect r = Rect(0, 0, 100, 20);
    // The 9-point font is 12 pixels high with ASCII letters 6 wide, so right alignment starts the
    // line at 100 - 2 * 6 = 88. The flags $20 and $2 combine to the logged $22.
    int h = c.DrawText("ab", r, DT_SINGLELINE | DT_RIGHT);
    TRect e = Rect(0, 0, 10, 10);
    c.DrawEdge(e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    c.DrawFrameControl(Rect(0, 0, 13, 13), DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    c.SelectClipRect(Rect(5, 5, 50, 50));
    TBitmap bmp(16, 8);
    c.Draw(7, 8, &bmp);
    c.StretchDraw(Rect(0, 0, 32, 16), &bmp);
    c.ResetClip();

    // Setting a font, pen or brush property adds no entry of its own. TextOut therefore shows
    // bsClear, set just before it, beside the brush colour left from the FillRect.
    const std::vector<std::string> expected = {
        "FillRect(0,0,10,5) brush=clBtnFace,bsSolid",
        "MoveTo(1,2)",
        "LineTo(30,2) pen=clRed,1,psDot,pmXor",
        "TextOut(3,4,\"換気\") font=Tahoma,9,clWindowText,[fsBold+fsUnderline] brush=clBtnFace,bsClear",
        "DrawText(\"ab\",(0,0,100,20),$22) font=Tahoma,9,clWindowText,[fsBold+fsUnderline] brush=clBtnFace,bsClear",
        "  line(88,0,\"ab\")",
        "DrawEdge((0,0,10,10),$A,$200F)",
        "DrawFrameControl((0,0,13,13),4,$400)",
        "SelectClipRect(5,5,50,50)",
        "Draw(7,8,TBitmap 16x8)",
        "StretchDraw((0,0,32,16),TBitmap 16x8)",
        "ResetClip()",
    };
    EXPECT_EQ(c.Log(), expected);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(e, Rect(2, 2, 8, 8));  // the edge adjusts its rectangle as it would on screen
    // TextOut leaves the pen after its text: two wide characters of 12 pixels each, starting at x
    // = 3. The DrawText that follows doesn't move it.
    EXPECT_EQ(c.PenPos(), Point(3 + 24, 4));
    EXPECT_EQ(c.LogOf("LineTo").size(), 1u);
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 200, 100));
    c.ClearLog();
    EXPECT_TRUE(c.Log().empty());
}

TEST(RecordingCanvas, ClipBoundingBox)
{
    TRecordingCanvas c(100, 100);
    c.SelectClipRect(Rect(10, 10, 20, 20));
    c.UnionClipRect(Rect(50, 50, 60, 60));
    // The union is one box, so it also covers the gap between the two rectangles.
    EXPECT_EQ(c.ClipRect(), Rect(10, 10, 60, 60));
    c.IntersectClipRect(Rect(0, 0, 30, 30));
    EXPECT_EQ(c.ClipRect(), Rect(10, 10, 30, 30));
    c.ExcludeClipRect(Rect(0, 0, 15, 100));
    // The excluded strip spans the full height of the box, so the left edge can move from 10 to
    // 15.
    EXPECT_EQ(c.ClipRect(), Rect(15, 10, 30, 30));
}

TEST(Graphics, AssignThroughThePersistentInterface)
{
    TFont a, b;
    a.SetName("ＭＳ ゴシック");
    a.SetStyle(TFontStyles{fsItalic});
    a.SetColor(clRed);
    TPersistent* source = &a;
    b.Assign(source);
    EXPECT_EQ(b.Name(), "ＭＳ ゴシック");
    EXPECT_TRUE(b.Style().Contains(fsItalic));
    EXPECT_EQ(b.Color(), clRed);
    TPen pen;
    // A pen can't take its state from a font; the mismatch raises an exception instead of being
    // ignored.
    EXPECT_THROW(pen.Assign(source), EConvertError);

    TBitmap bmp(3, 2);
    bmp.SetPixel(2, 1, clBlue);
    TPicture pic;
    pic.Assign(&bmp);
    ASSERT_NE(pic.Graphic(), nullptr);
    EXPECT_EQ(pic.Width(), 3);
    TJPEGImage jpg;
    jpg.Assign(&bmp);
    EXPECT_EQ(jpg.Width(), 3);
    pic.Assign(nullptr);
    EXPECT_EQ(pic.Graphic(), nullptr);
}

TEST(Graphics, StreamsAndFiles)
{
    TBitmap bmp(5, 4);
    bmp.SetPixel(4, 3, clRed);
    TMemoryStream s;
    s.WriteBuffer("xy", 2);  // pictures are read from the stream's position on
    bmp.SaveToStream(&s);
    // Saving left the position at the end. Going back to 2 skips the "xy" bytes and puts the
    // reader at the start of the bitmap.
    s.SetPosition(2);
    TPicture p;
    p.LoadFromStream(&s);
    ASSERT_NE(dynamic_cast<TBitmap*>(p.Graphic()), nullptr);
    EXPECT_EQ(static_cast<TBitmap*>(p.Graphic())->Pixel(4, 3), clRed);

    const std::string file = ::testing::TempDir() + "graphics-test.jpg";
    TJPEGImage jpg;
    jpg.Assign(&bmp);
    jpg.SaveToFile(file);
    TPicture back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Graphic()->ClassName(), "TJPEGImage");
    // JPEG compression is lossy, so the size is compared and not the pixel colours.
    EXPECT_EQ(back.Width(), 5);
    DeleteFile(file);
}

}  // namespace graphics_recording_test
