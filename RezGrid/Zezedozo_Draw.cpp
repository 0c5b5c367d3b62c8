// Markup on a canvas: the plain-text renderer behind HTMLDrawEx.
#include "Windows.h"
#include "Zezedozo.h"

#include <algorithm>

namespace {

std::function<bool(THTMLDrawArgs&)>& Hook() {
    static std::function<bool(THTMLDrawArgs&)> H;
    return H;
}

bool DrawPlain(THTMLDrawArgs& A) {
    TCanvas* C = A.Canvas;
    A.PlainText = HTMLStrip(A.Text);
    A.TextWidth = 0;
    A.TextHeight = 0;
    A.AnchorCount = 0;
    A.AnchorIndexUnderPoint = -1;
    A.ControlRect = TRect(0, 0, 0, 0);
    if (!C) return false;
    const int OldMode = C->SetBkMode(TRANSPARENT);
    // Bottom-aligned single-line runs, one per line, one pixel in from the left.
    unsigned Flags = 0x0A68 | (A.WordWrap ? 0u : DT_END_ELLIPSIS);
    std::string Rest = A.PlainText;
    int Y = A.Bounds.Top;
    const int LineH = C->TextHeight("gh");
    while (true) {
        const std::size_t Br = Rest.find('\r');
        std::string Line = Rest.substr(0, Br);
        const TSize E = C->TextExtent(Line);
        A.TextWidth = std::max(A.TextWidth, E.cx);
        if (!A.MeasureOnly && !A.HitTestOnly && Y < A.Bounds.Bottom) {
            TRect R(A.Bounds.Left + 1, Y, A.Bounds.Right, Y + LineH);
            C->DrawTextEx(Line, R, Flags, nullptr);
        }
        Y += LineH;
        if (Br == std::string::npos) break;
        Rest.erase(0, Br + 1);
        if (!Rest.empty() && Rest[0] == '\n') Rest.erase(0, 1);
    }
    A.TextHeight = std::max(Y - A.Bounds.Top, LineH);
    C->SetBkMode(OldMode);
    return false;
}

}  // namespace

bool HTMLDrawEx(THTMLDrawArgs& A) { return Hook() ? Hook()(A) : DrawPlain(A); }

void SetHTMLDrawExHook(std::function<bool(THTMLDrawArgs&)> H) { Hook() = std::move(H); }
