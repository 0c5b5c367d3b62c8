// Mini-HTML cell text: the markup utilities with their promises (stripping
// never grows a text, a highlight strips to the same text and comes off
// again, an escaped text decodes back and is an XML fragment, a control's
// value reads back as it was written), then the layout measured, drawn and
// hit-tested on a recording canvas.
#include <memory>

#include "FuzzSupport.h"
#include "PictureContainer.h"
#include "Zezedozo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

namespace {

// Tags compare without regard to ASCII case.
bool HoldsTag(std::string S, const std::string& Tag)
{
    for (char& c : S)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return S.find("<" + Tag + ">") != std::string::npos || S.find("</" + Tag + ">") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput in(Data, Size);
    const int flags = in.Byte();
    const std::string H = in.Take(in.Byte() % 8);
    const int width = in.Range(0, 400), height = in.Range(0, 200);
    const int hitX = in.Range(-10, 410), hitY = in.Range(-10, 210);
    const std::string S = in.Rest();

    if (HTMLStrip(S).size() > S.size()) Finding("HTMLStrip made a text longer");
    const std::string lit = HiLight(S, H, "hi", flags & 1);
    if (HTMLStrip(lit) != HTMLStrip(S)) Finding("a highlighted text strips to another text");
    if (!HoldsTag(S, "hi") && UnHiLight(lit, "hi") != S) Finding("a highlight does not come off again");
    if (DecodeRunEntities(ReplaceEntities(FixMarkup(S))) != S) Finding("an escaped text decodes to another text");
    (void)FixNonBreaking(S);
    if (XmlUnfitText(S).empty() && !IsXmlFragment(FixMarkup(S))) Finding("an escaped text is no XML fragment");
    (void)IsXmlFragment(S);
    (void)HTMLColorValue(H);
    (void)NameToColor(H);
    TColor body;
    (void)BodyColorValue(H, body);

    if (HasHTMLControl(S)) {
        std::string id = GetNextControlID(S, "");
        for (int i = 0; i < 4 && !id.empty(); i++) {
            std::string value;
            (void)GetControlValue(S, id, value);
            (void)GetControlProp(S, id);
            (void)GetControlMaxLen(S, id);
            std::string changed = S;
            if (!SetControlValue(changed, id, H)) Finding("a control found by its ID cannot be set");
            if (!GetControlValue(changed, id, value) || value != H) Finding("a control's written value reads back otherwise");
            id = GetNextControlID(S, id);
        }
    }

    static TRecordingCanvas* canvas = new TRecordingCanvas(420, 220);
    static THTMLPictureCache* pictures = new THTMLPictureCache;
    THTMLDrawArgs a;
    a.Canvas = canvas;
    a.Text = S;
    a.Bounds = TRect(2, 2, 2 + width, 2 + height);
    a.PictureCache = pictures;
    a.WordWrap = flags & 2;
    a.Selected = flags & 4;
    a.FocusAnchorIndex = (flags >> 3 & 3) - 1;
    a.HoverAnchorIndex = flags >> 5 & 3;
    a.MeasureOnly = true;
    HTMLDrawEx(a);
    THTMLDrawArgs draw = a;
    draw.MeasureOnly = false;
    HTMLDrawEx(draw);
    THTMLDrawArgs hit = a;
    hit.MeasureOnly = false;
    hit.HitTestOnly = true;
    hit.HitX = hitX;
    hit.HitY = hitY;
    HTMLDrawEx(hit);
    canvas->ClearLog();
    pictures->ClearPictures();
    return 0;
}
