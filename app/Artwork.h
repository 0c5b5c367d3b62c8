// Pictures of the application's windows, drawn in code: the program icon of
// the version box and the picture of the progress window.
#pragma once

#include "Graphics.h"

// 32 × 32: a house under a roof with a fan in its wall; the top-left pixel
// is the transparent colour.
void DrawProgramIcon(TBitmap& Bitmap);
// 80 × 80: a duct with air flowing through a fan and a pressure gauge over
// it; the top-left pixel is the transparent colour.
void DrawCalculationPicture(TBitmap& Bitmap);
// 160 × 110: a duct turning a quarter circle, with its bend radius r to the
// centre line and its diameter D marked; the top-left pixel is the
// transparent colour.
void DrawBendPicture(TBitmap& Bitmap);
