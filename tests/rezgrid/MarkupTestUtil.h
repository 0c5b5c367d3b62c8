// Arguments of HTMLDrawEx as a cell painter passes them: draw Text in
// Bounds with the hit point on its corner (no hit).
#pragma once

#include <string>

#include "Zezedozo.h"

inline THTMLDrawArgs MarkupArgs(TCanvas* C, const std::string& Text, TRect Bounds = TRect(0, 0, 200, 100)) {
    THTMLDrawArgs A;
    A.Canvas = C;
    A.Text = Text;
    A.Bounds = Bounds;
    A.HitX = Bounds.Left;
    A.HitY = Bounds.Top;
    return A;
}
