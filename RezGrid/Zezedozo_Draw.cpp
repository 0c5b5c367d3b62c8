// Markup on a canvas: HTMLDrawEx lays each line out twice, first measuring
// (and taking the line off the text), then drawing or hit-testing it at its
// aligned place.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "PictureContainer.h"
#include "RezObj.h"
#include "ShellAPI.h"
#include "SysUtils.h"
#include "VozIDOZ.h"
#include "Windows.h"
#include "Zezedozo.h"

namespace {

// Holds the replacement that SetHTMLDrawExHook stores. It stays empty until then, and HTMLDrawEx
// takes an empty one to mean that TRenderer does the work.
std::function<bool(THTMLDrawArgs&)>& Hook() {
    static std::function<bool(THTMLDrawArgs&)> H;
    return H;
}

// Changes ASCII letters alone, whatever the locale, so the bytes of a UTF-8 character pass
// untouched and an upper-case copy keeps the length of its source. Attr needs that, because it
// finds a name in the copy and cuts the value out of the original at the same offsets.
char Up(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

std::string Upper(std::string S) {
    for (char& C : S) C = Up(C);
    return S;
}

bool StartsWith(const std::string& S, const std::string& Prefix) { return S.compare(0, Prefix.size(), Prefix) == 0; }

// Value between the first two double quotes after NAME= in a tag; Found
// tells whether the name is there. Nothing past the tag is read.
std::string Attr(const std::string& Tag, const std::string& UpperTag, const std::string& Name, bool* Found = nullptr) {
    std::size_t At = std::string::npos;
    for (std::size_t i = UpperTag.find(Name); i != std::string::npos; i = UpperTag.find(Name, i + 1)) {
        const char Before = i ? UpperTag[i - 1] : ' ';
        // A name that ends a longer one does not count. Looking for COLOR in BGCOLOR="red"
        // COLOR="blue", the first match follows a G, so the search goes on to the second.
        const bool Boundary = !((Before >= 'A' && Before <= 'Z') || (Before >= '0' && Before <= '9') || Before == '_');
        std::size_t j = i + Name.size();
        while (j < UpperTag.size() && UpperTag[j] == ' ') ++j;
        if (Boundary && j < UpperTag.size() && UpperTag[j] == '=') {
            At = j + 1;
            break;
        }
    }
    if (Found) *Found = At != std::string::npos;
    if (At == std::string::npos) return {};
    const std::size_t Q1 = Tag.find('"', At);
    if (Q1 == std::string::npos) return {};
    std::size_t Q2 = Tag.find('"', Q1 + 1);
    // Without a closing quote the value runs to the end of the tag, less its bracket. In a tag of
    // 11 characters with the quote at offset 8, Q2 becomes 10 and the character at offset 9 is the
    // value.
    if (Q2 == std::string::npos) Q2 = Tag.size() - (Tag.back() == '>' ? 1 : 0);
    return Q2 > Q1 ? Tag.substr(Q1 + 1, Q2 - Q1 - 1) : std::string();
}

bool ToInt(const std::string& S, int& V) { return TryStrToInt(Trim(S), V); }

// Sizes and offsets from markup are kept to a million pixels, so that no sum
// of them overflows.
constexpr int MaxPixels = 1 << 20;
int Pixels(int V) { return std::clamp(V, -MaxPixels, MaxPixels); }

// A number after "=" (and an opening quote): sign and digits up to the first
// other character; false when no digit comes.
bool LeadingNumber(const std::string& UpperTag, const std::string& Name, int& V) {
    std::size_t i = UpperTag.find(Name);
    if (i == std::string::npos) return false;
    i = UpperTag.find('=', i + Name.size());
    if (i == std::string::npos) return false;
    ++i;
    while (i < UpperTag.size() && (UpperTag[i] == ' ' || UpperTag[i] == '"')) ++i;
    bool Neg = false;
    if (i < UpperTag.size() && (UpperTag[i] == '-' || UpperTag[i] == '+')) Neg = UpperTag[i++] == '-';
    long long N = 0;
    bool Any = false;
    for (; i < UpperTag.size() && UpperTag[i] >= '0' && UpperTag[i] <= '9'; ++i) {
        Any = true;
        // Capped at every digit, so that a long row of digits cannot overflow N. The cap is one
        // more than the largest int: negated it is exactly INT32_MIN, and without a minus the
        // clamp below brings it to INT32_MAX.
        N = std::min<long long>(N * 10 + (UpperTag[i] - '0'), 1LL << 31);
    }
    if (!Any) return false;
    V = static_cast<int>(std::clamp<long long>(Neg ? -N : N, INT32_MIN, INT32_MAX));
    return true;
}

// A clear brush reads as clNone, and clNone makes the brush clear.
TColor BrushColorOf(TCanvas* C) { return C->Brush()->Style() == bsClear ? clNone : C->Brush()->Color(); }

// Puts back what BrushColorOf returned, so a brush saved while clear comes back clear instead of
// filling.
void SetBrushColor(TCanvas* C, TColor Color) {
    if (Color == clNone)
        C->Brush()->SetStyle(bsClear);
    else
        C->Brush()->SetColor(Color);
}

// Counts characters by leaving out UTF-8 continuation bytes, which have the form 10xxxxxx. A
// password with one two-byte letter thus shows one star for it, not two.
std::size_t Utf8Count(const std::string& S) {
    std::size_t N = 0;
    for (char Ch : S)
        if ((static_cast<unsigned char>(Ch) & 0xC0) != 0x80) ++N;
    return N;
}

enum TAlign { alLeftText, alRightText, alCenterText };

// What tags change and what a line hands on to the next, kept apart for the
// measuring and the drawing pass: both run over the same markup, so each
// line starts both with the styles in force at its start.
struct TPassState {
    // The font at the start of the next line. Run copies it to the canvas before the pass and
    // takes the changed font back after it.
    TFont Font;
    bool InAnchor = false;
    std::string Href;
    // Numbers run from 1 in the order of the tags. Both passes have to count alike, since focus,
    // hover and hit results are matched by these numbers.
    int AnchorNo = 0, PictureNo = 0, ListLevel = 0;
    bool Shadow = false, Sub = false, Sup = false, Hidden = false, Error = false;
    TAlign Align = alLeftText;
    int Indent = 0;
    // A paragraph background is still open. Pass then fills the band of each further line, because
    // the tag that set the colour stands on an earlier one.
    bool ParaBack = false;
    TColor ParaColor = clNone;
    // Brush and text colours put back by closing tags.
    TColor FontBrush = clNone, ParaBrush = clNone, HiBrush = clNone, HiText = clBlack;
    TColor AnchorBrush = clNone, AnchorText = clBlack;
    std::vector<int> Orientations;   // before each open <R>
    // Set when the open anchor got its underline and hover colours, so that the closing tag undoes
    // no more than the opening tag did.
    bool AnchorStyled = false;
};

class TRenderer {
public:
    // Args is kept by reference, as the results are written into the caller's structure. C may be
    // null here; Run tests it before its first use.
    explicit TRenderer(THTMLDrawArgs& Args) : A(Args), C(Args.Canvas) {}
    // Meant for one call per renderer: the counters and flags in MState and DState start from
    // their initial values and are not reset here.
    bool Run();

private:
    // One pass over Line from Pos; the measuring pass stops where the line
    // ends and leaves Pos there.
    void Pass(const std::string& Line, std::size_t& Pos, bool Measure);
    void Tag(const std::string& Tag, bool Measure);
    void OpenTag(const std::string& Tag, const std::string& U, bool Measure);
    void CloseTag(const std::string& U, bool Measure);
    void Picture(const std::string& Tag, const std::string& U, bool Measure);
    void Control(const std::string& Tag, bool Measure);
    void DrawControl(const std::string& Type, const std::string& Value, int W, int H);
    void DrawBody(const std::string& Tag, const std::string& U);
    void PlaceObject(int W, int H, bool Measure);
    void DrawRun(const std::string& Run, int W);
    int RunWidth(const std::string& Run);
    // Room for text on a line, after one pixel of margin on the left and the paragraph indent.
    // Bounds from 0 to 100 with an indent of 10 leave 89.
    int LayoutWidth() const { return A.Bounds.Right - (A.Bounds.Left + 1) - S->Indent; }
    // False in the second pass of a hit test too: that pass moves X and compares the point as
    // usual but paints nothing.
    bool Drawing(bool Measure) const { return !Measure && !A.HitTestOnly; }
    int TextBottom() const;
    bool Themed() const;
    THTMLPicture* FindPicture(const std::string& Src);

    THTMLDrawArgs& A;
    TCanvas* C;
    // The canvas font as the caller left it. Closing tags return to it, not to the font of an
    // enclosing tag, so one closing FONT tag ends nested ones together.
    TFont BaseFont;
    TColor StartBrush = clNone;
    unsigned RunFormat = 0;
    std::string FindID;   // the control ControlID names in hit-test mode
    TPassState MState, DState;
    // State of the pass now running. Pass sets it first, and the tag methods reach their state
    // through it.
    TPassState* S = &MState;

    // The line.
    int LineTop = 0, LineBottom = 0, LineHeight = 0, SubDepth = 0, SupHeight = 0, BaseShift = 0, Gh = 0;
    int LineNo = 0;
    // The pass.
    int X = 0, LineLeft = 0, LineWidth = 0, TrailingSpace = 0, LastObjectWidth = 0;
    // Undecoded text taken so far by the measuring pass. Its last character tells whether the line
    // may break before the next run.
    std::string LineText;
    // EndAfter ends the line once the current tag is taken. EndBefore ends it with the current tag
    // or word left over, to be read again as the start of the next line.
    bool EndAfter = false, EndBefore = false, ListItemSeen = false, LineEmpty = true;
    bool PointOnAnchor = false, PointOnControl = false;
    int HotPicture = 0;
    // Anchor under the point and focus rectangle under construction.
    int AnchorLeft = 0, AnchorLine = -1;
    // The point was found on the open anchor but AnchorRect is not yet written, since its right
    // edge is known only at the closing tag or the end of the line.
    bool AnchorHit = false;
    bool FocusOpen = false;
    TRect Focus;
};

bool TRenderer::Themed() const {
    // The pointers are tested ahead of any call through them. When this returns false, DrawControl
    // falls back on the classic frame controls.
    const TThemeFunctions& F = ThemeFunctions();
    return IsWinXP() && F.IsThemeActive && F.IsThemeActive() && F.OpenThemeData && F.DrawThemeBackground &&
           F.CloseThemeData;
}

int TRenderer::RunWidth(const std::string& Run) {
    if (Run.find('\t') == std::string::npos) return C->TextWidth(Run);
    // A run with a tab is measured with the flags that DrawRun passes, so that the width agrees
    // with what is drawn. The rectangle starts at 0, which makes its right edge the width.
    TRect R(0, 0, 1 << 20, 1 << 20);
    C->DrawTextEx(Run, R, RunFormat | DT_CALCRECT, nullptr);
    return R.Right;
}

int TRenderer::TextBottom() const {
    int B = LineBottom;
    // Superscript ends higher than the rest of the line. With LineBottom at 40 and a run 16 high,
    // SupHeight is 4 and the raised text ends at 36.
    if (S->Sup) B -= SupHeight;
    if (S->Sub) B += SubDepth;
    return B - BaseShift;
}

void TRenderer::DrawRun(const std::string& Run, int W) {
    TRect R(X, LineTop, A.Bounds.Right, TextBottom());
    // The shadow goes first, so that the text lies over it where the two overlap.
    if (S->Shadow) {
        TRect Sh = R;
        OffsetRect(Sh, A.ShadowOffset, A.ShadowOffset);
        const TColor Old = C->Font()->Color();
        C->Font()->SetColor(A.ShadowColor);
        C->DrawTextEx(Run, Sh, RunFormat, nullptr);
        C->Font()->SetColor(Old);
    }
    C->DrawTextEx(Run, R, RunFormat, nullptr);
    if (S->Error) {
        // A red zig-zag under the run, two pixels a step.
        const int X0 = (X / 2) * 2, Right = X + W, B = R.Bottom;
        std::vector<TPoint> Points;
        // The direction comes from the position on the canvas, not from the start of the run, so
        // the wave runs on evenly from one run to the next. At X = 7 it starts at 6, where 6 % 4
        // is 2, hence with an upper point.
        bool Down = X0 % 4 == 0;
        for (int x = X0; x <= Right; x += 2, Down = !Down) Points.push_back(TPoint(x, Down ? B + 1 : B - 1));
        // A very narrow run may yield a single point, which makes no line.
        if (Points.size() > 1) {
            const TColor OldColor = C->Pen()->Color();
            const int OldWidth = C->Pen()->Width();
            C->Pen()->SetColor(clRed);
            C->Pen()->SetWidth(1);
            C->Polyline(Points);
            C->Pen()->SetColor(OldColor);
            C->Pen()->SetWidth(OldWidth);
        }
    }
}

// A source without a colon is a name in PictureContainer. One with "://" comes from PictureCache
// and is loaded there on first use. Any other source with a colon gives null, as does a missing
// container or cache.
THTMLPicture* TRenderer::FindPicture(const std::string& Src) {
    if (Src.find(':') == std::string::npos) return A.PictureContainer ? A.PictureContainer->FindPicture(Src) : nullptr;
    if (Src.find("://") == std::string::npos || !A.PictureCache) return nullptr;
    if (THTMLPicture* P = A.PictureCache->FindPicture(Src)) return P;
    THTMLPicture* P = A.PictureCache->AddPicture();
    // Set before the load, because Picture reads the size as soon as this method returns and the
    // measuring pass needs it.
    P->SetAsynch(false);
    try {
        P->LoadFromURL(Src);
    } catch (const std::exception&) {
        // An unreadable picture stays in the cache, empty, and is skipped.
    }
    return A.PictureCache->FindPicture(Src);
}

// A picture or control of W x H at X: hit-tested, wrapped, placed.
void TRenderer::PlaceObject(int W, int H, bool Measure) {
    if (Measure) {
        // An object that does not fit goes to the next line, unless the line is still empty or no
        // line could hold it. With a layout of 100 and 80 taken, a width of 30 wraps, while a
        // width of 120 stays where it is.
        if (LineWidth + W > LayoutWidth() && W < LayoutWidth() && !LineEmpty) {
            EndBefore = true;
            return;
        }
        // Grows in the measuring pass; the drawing pass starts with the finished height, as Run
        // does not reset it between the two.
        LineHeight = std::max(LineHeight, H);
    }
    // Objects wider than the layout stay on their line: keep a line of many within range.
    LineWidth = std::min(LineWidth + W, 1 << 28);
    X = std::min(X + W, 1 << 28);
    LastObjectWidth = W;
}

void TRenderer::Picture(const std::string& Tag, const std::string& U, bool Measure) {
    ++S->PictureNo;
    // Sources keep their case: file names and URLs are case-sensitive here.
    bool HasAlt = false;
    std::string Src = Attr(Tag, U, "SRC");
    const std::string Alt = Attr(Tag, U, "ALT", &HasAlt);
    if (HasAlt && S->PictureNo == HotPicture) Src = Alt;
    int W = 0, H = 0;
    ToInt(Attr(Tag, U, "WIDTH"), W);
    ToInt(Attr(Tag, U, "HEIGHT"), H);
    W = std::clamp(W, 0, MaxPixels);
    H = std::clamp(H, 0, MaxPixels);
    // Sizes are given for 96 dots per inch and scaled to the font's resolution: at 144, an image
    // 16 wide takes 24 pixels.
    const int DpiX = C->Font()->PixelsPerInch() > 0 ? C->Font()->PixelsPerInch() : 96, DpiY = DpiX;
    const std::string USrc = Upper(Src);

    int PW = 0, PH = 0;
    auto* Images = dynamic_cast<TImageList*>(A.Images);
    int Index = -1;
    std::unique_ptr<TBitmap> Icon;
    THTMLPicture* Pic = nullptr;
    if (StartsWith(USrc, "IDX:")) {
        if (Images && ToInt(Src.substr(4), Index) && Index >= 0 && Index < Images->Count()) {
            PW = MulDiv(Images->Width(), DpiX, 96);
            PH = MulDiv(Images->Height(), DpiY, 96);
        } else {
            // A bad index is marked by -1, so the drawing part below skips it, and with PW and PH
            // still 0 the tag takes no room.
            Index = -1;
        }
    } else if (StartsWith(USrc, "SSYS:") || StartsWith(USrc, "LSYS:")) {
        const bool Large = USrc[0] == 'L';
        const std::string Name = Src.substr(5);
        int SysIndex = 0;
        // An index into the shell's own image list names nothing here.
        if (!Name.empty() && !ToInt(Name, SysIndex)) {
            Icon = std::make_unique<TBitmap>();
            if (FileIconService().FileIcon(Name, Large, *Icon) && !Icon->Empty()) {
                const TSize Size = FileIconService().IconSize(Large);
                PW = MulDiv(Size.cx, DpiX, 96);
                PH = MulDiv(Size.cy, DpiY, 96);
            } else {
                Icon.reset();
            }
        }
    } else if ((Pic = FindPicture(Src)) && !Pic->Empty()) {
        if (W > 0 && H > 0) {
            PW = MulDiv(W, DpiX, 96);
            PH = MulDiv(H, DpiY, 96);
        } else {
            PW = MulDiv(Pic->GetMaxWidth(), DpiX, 96);
            PH = MulDiv(Pic->GetMaxHeight(), DpiY, 96);
        }
    } else {
        Pic = nullptr;
    }
    // Nothing to show, so the line is left as it was. The picture keeps its number, in both passes
    // alike, and later pictures are numbered as if it were there.
    if (PW <= 0 && PH <= 0) return;

    if (!Measure) {
        // Pictures stand on the bottom of the line and reach up from it.
        const int Top = LineBottom - PH;
        // A picture answers to the point only inside an anchor, and the edges themselves do not
        // count. This runs while drawing as well as in a hit test.
        if (A.HitX > X && A.HitX < X + PW && A.HitY > Top && A.HitY < Top + PH && S->InAnchor) {
            PointOnControl = true;
            A.AnchorUnderPoint = S->Href;
            HotPicture = S->PictureNo;
        }
        if (Drawing(Measure)) {
            if (Index >= 0) {
                if (!A.Printing) {
                    Images->Draw(C, X, Top, Index, true);
                } else {
                    TBitmap B;
                    Images->GetBitmap(Index, &B);
                    // On a printer the bitmap is stretched by PrintScale instead of being drawn at
                    // its own size.
                    const TRect R(X, Top, X + static_cast<int>(std::lround(Images->Width() * A.PrintScale)),
                                  Top + static_cast<int>(std::lround(Images->Height() * A.PrintScale)));
                    PrintBitmap(C, R, &B);
                }
            } else if (Icon) {
                if (!A.Printing) {
                    Icon->SetTransparent(true);
                    C->Draw(X, Top, Icon.get());
                } else {
                    const TRect R(X, Top, X + static_cast<int>(std::lround(Icon->Width() * A.PrintScale)),
                                  Top + static_cast<int>(std::lround(Icon->Height() * A.PrintScale)));
                    PrintBitmap(C, R, Icon.get());
                }
            } else if (Pic) {
                if (W > 0 && H > 0) {
                    Pic->SetStretch(true);
                    Pic->Draw(C, TRect(X, Top, X + W, Top + H));
                } else {
                    if (Pic->GetFrameCount() > 1) {
                        // The frame may cover only part of the picture: clear its whole area first.
                        const TColor OldPen = C->Pen()->Color();
                        const TColor OldBrush = BrushColorOf(C);
                        C->Brush()->SetColor(StartBrush == clNone ? clWhite : StartBrush);
                        C->Pen()->SetColor(C->Brush()->Color());
                        C->FillRect(TRect(X, Top, X + Pic->GetMaxWidth(), Top + Pic->GetMaxHeight()));
                        C->Pen()->SetColor(OldPen);
                        SetBrushColor(C, OldBrush);
                    }
                    // A frame is placed by its own offset within the picture, since it need not
                    // start at the top left corner.
                    const int FX = X + Pic->FrameLeft(), FY = Top + Pic->FrameTop();
                    Pic->Draw(C, TRect(FX, FY, FX + Pic->Width(), FY + Pic->Height()));
                }
            }
        }
    }
    PlaceObject(PW, PH, Measure);
    // PlaceObject sets this in the measuring pass alone, when the picture has to move to the next
    // line.
    if (EndBefore) {
        --S->PictureNo;   // the tag is read again on the next line
        return;
    }
    if (U.find("ALIGN") != std::string::npos) {
        if (U.find("\"TOP") != std::string::npos)
            BaseShift = LineHeight - Gh;
        else if (U.find("\"MIDDLE") != std::string::npos)
            BaseShift = (LineHeight - Gh) / 2;
    }
}

void TRenderer::DrawControl(const std::string& Type, const std::string& Value, int W, int H) {
    const int Top = LineBottom - H;
    const bool Hot = A.HitX > X - 2 && A.HitX < X + W - 2 && A.HitY > Top - 2 && A.HitY < Top + H - 2;
    const bool Themes = Themed();
    const TThemeFunctions& F = ThemeFunctions();
    const HWND Wnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(A.WindowHandle));
    const int LB = LineBottom, LH = LineHeight;
    // Draws one themed part and returns false when the theme class cannot be opened, so that the
    // caller draws the classic control instead. The handle is closed again after each part.
    auto ThemedPart = [&](const char* Class, int Part, int State, const TRect& R) {
        HTHEME T = F.OpenThemeData(Wnd, Class);
        if (!T) return false;
        F.DrawThemeBackground(T, C, Part, State, R, nullptr);
        F.CloseThemeData(T);
        return true;
    };
    const TColor OldPen = C->Pen()->Color();
    const TColor OldBrush = BrushColorOf(C);
    if (Type == "EDIT" || Type == "PASSWORD" || Type == "MASK" || Type == "COMBO") {
        C->Pen()->SetColor(Themes ? TColor(0xB99D7F) : clGray);
        C->Brush()->SetStyle(bsClear);
        C->Rectangle(X, LB - LH + 3, X + W, LB + 1);
        if (Type == "COMBO") {
            // Room is left on the right for the button. With a width of 100 the text ends at X +
            // 83 and the button covers X + 81 to X + 97, drawn afterwards and so on top.
            TRect R(X + 2, LB - LH + 6, X + W - 17, LB);
            C->DrawText(Value, R, DT_NOPREFIX);
            const TRect B(X + W - 19, LB - LH + 6, X + W - 3, LB - 2);
            if (!Themes || !ThemedPart("combobox", CP_DROPDOWNBUTTON, Hot ? CBXS_HOT : CBXS_NORMAL, B))
                C->DrawFrameControl(B, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
        } else {
            TRect R(X + 2, LB - LH + 4, X + W, LB);
            C->DrawText(Type == "PASSWORD" ? std::string(Utf8Count(Value), '*') : Value, R, DT_NOPREFIX);
        }
    } else if (Type == "CHECK" || Type == "RADIO") {
        const bool Checked = Upper(Value) == "TRUE";
        const bool Radio = Type == "RADIO";
        const TRect R = Radio ? TRect(X + 2, LB - 14, X + 14, LB) : TRect(X + 2, LB - 15, X + 15, LB);
        const int Part = Radio ? BP_RADIOBUTTON : BP_CHECKBOX;
        if (!Themes || !ThemedPart("button", Part, Checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, R))
            C->DrawFrameControl(R, DFC_BUTTON,
                                (Radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | DFCS_FLAT | (Checked ? DFCS_CHECKED : 0));
    } else if (Type == "BUTTON") {
        TRect R(X + 2, LB - 20, X + W - 2, LB);
        // Only the button under the pressed mouse looks pressed.
        const bool Pressed = Hot && A.ControlDown;
        if (!Themes || !ThemedPart("button", BP_PUSHBUTTON, Pressed ? PBS_PRESSED : Hot ? PBS_HOT : PBS_NORMAL, R))
            C->DrawFrameControl(R, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed ? DFCS_PUSHED : 0));
        // Keeps the label inside the button's border. The clear brush on the next line stops the
        // text from painting a background over the button's face.
        InflateRect(R, -2, -2);
        C->Brush()->SetStyle(bsClear);
        C->DrawText(Value, R, DT_CENTER | DT_NOPREFIX);
    }
    C->Pen()->SetColor(OldPen);
    SetBrushColor(C, OldBrush);
}

void TRenderer::Control(const std::string& Tag, bool Measure) {
    std::string Type, ID, Value, Width, Prop, MaxLen;
    ParseControlTag(Tag.substr(1), Type, ID, Value, Width, Prop, MaxLen);
    // A control without a width is neither shown nor given room. Other tags that begin with C end
    // here too, since OpenTag sends all of them to this method.
    if (Width.empty()) return;
    int W = LastObjectWidth;
    if (ToInt(Width, W)) W = std::clamp(W, 0, MaxPixels);
    int H = C->TextHeight("gh") + 6;
    // Buttons and combo boxes have fixed heights whatever the font, and check boxes and radio
    // buttons are 16 by 16 whatever width the tag gives.
    if (Type == "BUTTON") H = 18;
    if (Type == "COMBO") H = 25;
    if (Type == "CHECK" || Type == "RADIO") W = H = 16;

    if (!Measure) {
        const int Top = LineBottom - H;
        const bool Under = A.HitX > X && A.HitX < X + W && A.HitY > Top && A.HitY < Top + H;
        // In a hit test a control is also found by its ID, wherever the point is, so a caller can
        // ask for the rectangle and value of a control it can name.
        if (Under || (A.HitTestOnly && !FindID.empty() && FindID == ID)) {
            PointOnControl = true;
            A.AnchorUnderPoint = "ctrl";
            A.ControlRect = TRect(X, Top, X + W, Top + H);
            A.ControlValue = Value;
            A.ControlID = ID;
            A.ControlType = Type;
            HotPicture = S->PictureNo;
        }
        // Drawn before PlaceObject, while X is still the control's left edge.
        if (Drawing(Measure)) DrawControl(Type, Value, W, H);
    }
    PlaceObject(W, H, Measure);
}

void TRenderer::DrawBody(const std::string& Tag, const std::string& U) {
    bool Has = false;
    const std::string Back = Attr(Tag, U, "BACKGROUND", &Has);
    if (Has && !Back.empty()) {
        THTMLPicture* P = FindPicture(Back);
        if (P && !P->Empty() && P->Width() > 0 && P->Height() > 0) {
            // Tiles from one copy, each cut at the edges of Bounds.
            TBitmap Tile(P->Width(), P->Height());
            P->Draw(Tile.Canvas(), TRect(0, 0, P->Width(), P->Height()));
            const TRect& B = A.Bounds;
            for (int y = B.Top; y < B.Bottom; y += P->Height())
                for (int x = B.Left; x < B.Right; x += P->Width()) {
                    const int w = std::min(P->Width(), B.Right - x), h = std::min(P->Height(), B.Bottom - y);
                    C->CopyRect(TRect(x, y, x + w, y + h), Tile.Canvas(), TRect(0, 0, w, h));
                }
        }
    }
    TColor Color = clBlack;
    if (BodyColorValue(Attr(Tag, U, "BGCOLOR"), Color)) {
        SetBrushColor(C, Color);
        // A closing FONT tag sets the brush to FontBrush even if its opening tag had no
        // background. Without this line it would clear the body colour from the brush.
        S->FontBrush = Color;
        const TColor OldPen = C->Pen()->Color();
        C->Pen()->SetColor(Color);
        C->FillRect(A.Bounds);
        C->Pen()->SetColor(OldPen);
    }
}

// Tells tags apart by their first one or two letters and passes over those it does not know. Font
// name, size and style change in both passes, because the measured widths depend on them; most
// colours matter only when drawing. U must have at least two characters, which Pass ensures.
void TRenderer::OpenTag(const std::string& Tag, const std::string& U, bool Measure) {
    const bool Draw = Drawing(Measure);
    const char C1 = U[1], C2 = U.size() > 2 ? U[2] : '\0';
    TFont& F = *C->Font();
    auto Style = [&](TFontStyle St, bool On) {
        TFontStyles Set = F.Style();
        if (On)
            Set << St;
        else
            Set >> St;
        F.SetStyle(Set);
    };
    switch (C1) {
        case 'A': {
            // Anchors are numbered from 1, and HoverAnchorIndex counts the same way, but
            // FocusAnchorIndex starts at 0; hence No - 1 in the comparisons with it.
            const int No = ++S->AnchorNo;
            bool HasHref = false, HasTitle = false;
            const std::string Href = DecodeRunEntities(ReplaceEntities(Attr(Tag, U, "HREF", &HasHref)));
            const std::string Title = Attr(Tag, U, "TITLE", &HasTitle);
            if (HasHref) {
                S->Href = Href;
                S->InAnchor = true;
            }
            if (HasTitle && Measure) A.AnchorTitle = DecodeRunEntities(ReplaceEntities(Title));
            if (Measure && No - 1 == A.FocusAnchorIndex) A.FocusAnchorHref = S->Href;
            // The start is kept for AnchorRect: the point may be met in a later run, or on a later
            // line, where X has moved on.
            if (!Measure) {
                AnchorLeft = X;
                AnchorLine = LineNo;
                AnchorHit = false;
            }
            S->AnchorStyled = !A.UnderlineOnHoverOnly || No == A.HoverAnchorIndex;
            if (Draw) {
                if (S->AnchorStyled) {
                    Style(fsUnderline, true);
                    if (A.HoverBackColor != clNone) {
                        S->AnchorBrush = BrushColorOf(C);
                        SetBrushColor(C, A.HoverBackColor);
                    }
                    if (A.HoverTextColor != clNone) {
                        S->AnchorText = F.Color();
                        F.SetColor(A.HoverTextColor);
                    }
                }
                // The hover colour set above must survive the next line, which gives anchors their
                // ordinary colour. Selected text keeps the selection's colour in either case.
                const bool HoverColored =
                    A.UnderlineOnHoverOnly && No == A.HoverAnchorIndex && A.HoverTextColor != clNone;
                if (!A.Selected && !HoverColored) F.SetColor(A.AnchorColor);
                if (No - 1 == A.FocusAnchorIndex) {
                    FocusOpen = true;
                    Focus = TRect(X, LineTop, X, LineBottom);
                }
            }
            break;
        }
        case 'B':
            if (C2 == '>') {
                Style(fsBold, true);
            } else if (C2 == 'R') {
                EndAfter = true;
                // Added while measuring only, or the break would stand twice in the plain text.
                if (Measure) A.PlainText += '\r';
            } else if (C2 == 'L') {
                // In the dark phase the text takes the background colour. It is still laid out, so
                // the line does not jump as it blinks.
                if (!A.BlinkOn) F.SetColor(StartBrush == clNone ? clWhite : StartBrush);
            } else if (C2 == 'O') {
                if (Draw) DrawBody(Tag, U);
            }
            break;
        case 'C':
            Control(Tag, Measure);
            break;
        case 'E':
            if (Draw) S->Error = true;
            break;
        case 'F': {
            bool Has = false;
            const std::string Face = Attr(Tag, U, "FACE", &Has);
            if (Has && !Face.empty()) F.SetName(Face);
            const std::string Color = Attr(Tag, U, "COLOR", &Has);
            if (Has && !A.Selected) F.SetColor(HTMLColorValue(Upper(Color)));
            const std::string Back = Attr(Tag, U, "BGCOLOR", &Has);
            if (Has && Draw && !A.Selected) {
                S->FontBrush = BrushColorOf(C);
                SetBrushColor(C, HTMLColorValue(Upper(Back)));
            }
            int Size = 0;
            if (LeadingNumber(U, "SIZE", Size) && Size >= 1) {
                static const int Sizes[] = {8, 10, 12, 14, 16};
                // Sizes 1 to 5 pick from the table and larger ones are taken as they are, up to
                // 512: SIZE="3" gives 12 and SIZE="20" gives 20. Zero and negative sizes leave the
                // font alone.
                F.SetSize(Size <= 5 ? Sizes[Size - 1] : std::min(Size, 512));
            }
            break;
        }
        case 'H':
            if (C2 == 'I') {
                if (Draw) {
                    S->HiText = F.Color();
                    S->HiBrush = BrushColorOf(C);
                    SetBrushColor(C, clHighlight);
                    F.SetColor(clHighlightText);
                }
            } else if (C2 == 'R') {
                EndAfter = true;
                if (Draw) {
                    const TColor Old = C->Pen()->Color();
                    C->Pen()->SetColor(clBlack);
                    const int Y = LineBottom - BaseShift;
                    C->MoveTo(LineLeft, Y);
                    C->LineTo(A.Bounds.Right, Y);
                    C->Pen()->SetColor(Old);
                }
            }
            break;
        case 'I':
            if (C2 == '>') {
                Style(fsItalic, true);
            } else if (C2 == 'M') {
                Picture(Tag, U, Measure);
            } else if (C2 == 'N') {
                int N = 0;
                // Moves forward to a column counted from the left of Bounds, never back. With 40
                // pixels taken, X="60" moves on to column 60, while X="30" changes nothing.
                if (ToInt(Attr(Tag, U, "X"), N) && LineWidth < (N = Pixels(N))) {
                    LineWidth = N;
                    X = A.Bounds.Left + N;
                }
            }
            break;
        case 'L': {
            // A second item on a line starts a new one even if the first was not closed.
            if (ListItemSeen && !LineEmpty) {
                EndBefore = true;
                break;
            }
            ListItemSeen = true;
            const int L = S->ListLevel;
            // Each level takes 12 pixels, the last 12 of them for the bullet. At level 2 the
            // bullet stands 12 pixels in and the text 24. Odd levels have a filled bullet, even
            // ones a hollow one.
            LineWidth += 12 * L;
            X += 12 * (L - 1);
            if (Draw) {
                TRect R(X, LineTop, A.Bounds.Right, TextBottom());
                C->DrawTextEx(L % 2 ? "\u2022" : "\u25E6", R, RunFormat, nullptr);
            }
            X += 12;
            break;
        }
        case 'P': {
            bool Has = false;
            const std::string Align = Attr(Tag, U, "ALIGN", &Has);
            if (Has) {
                if (Align.find("RIGHT") != std::string::npos) S->Align = alRightText;
                if (Align.find("LEFT") != std::string::npos) S->Align = alLeftText;
                if (Align.find("CENTER") != std::string::npos) S->Align = alCenterText;
            }
            int Indent = 0;
            // Indent and alignment stay in force until another P tag changes them; the closing tag
            // leaves them alone.
            if (ToInt(Attr(Tag, U, "INDENT"), Indent)) S->Indent = Pixels(Indent);
            const std::string Back = Attr(Tag, U, "BGCOLOR", &Has);
            if (Has && Draw) {
                S->ParaBrush = BrushColorOf(C);
                S->ParaColor = HTMLColorValue(Upper(Back));
                S->ParaBack = true;
                SetBrushColor(C, S->ParaColor);
                const TColor Old = C->Pen()->Color();
                C->Pen()->SetColor(S->ParaColor);
                // Filled before the text of the line, over the height that the measuring pass
                // found.
                C->FillRect(TRect(A.Bounds.Left, LineTop, A.Bounds.Right, LineTop + LineHeight));
                C->Pen()->SetColor(Old);
            }
            break;
        }
        case 'R': {
            int N = 0;
            if (ToInt(Attr(Tag, U, "A"), N)) {
                S->Orientations.push_back(F.Orientation());
                // Orientation counts in tenths of a degree, so A="45" becomes 450. The product is
                // formed in long long, as N may be any int, and is then held to one full turn
                // either way.
                F.SetOrientation(static_cast<int>(std::clamp<long long>(10LL * N, -3600, 3600)));
            }
            break;
        }
        case 'S':
            if (C2 == '>')
                Style(fsStrikeOut, true);
            else if (C2 == 'H')
                S->Shadow = true;
            else if (U == "<SUB>")
                S->Sub = true;
            else if (U == "<SUP>")
                S->Sup = true;
            break;
        case 'U':
            if (C2 == '>') {
                Style(fsUnderline, true);
            } else {
                // Counted in both passes, so that items get the same indent when measured and when
                // drawn.
                ++S->ListLevel;
                EndAfter = true;
            }
            break;
        case 'Z':
            // Hidden text still goes into PlainText but takes no room and is not drawn.
            S->Hidden = true;
            break;
        default:
            break;
    }
}

// Undoes what OpenTag did, through the state of the same pass. U must be at least four characters
// long, a slash and a letter between the brackets, which Pass checks.
void TRenderer::CloseTag(const std::string& U, bool Measure) {
    const bool Draw = Drawing(Measure);
    const char C2 = U[2], C3 = U.size() > 3 ? U[3] : '\0';
    TFont& F = *C->Font();
    auto Style = [&](TFontStyle St) {
        TFontStyles Set = F.Style();
        Set >> St;
        F.SetStyle(Set);
    };
    switch (C2) {
        case 'A':
            if (Draw && S->AnchorStyled) {
                Style(fsUnderline);
                if (A.HoverBackColor != clNone) SetBrushColor(C, S->AnchorBrush);
                if (A.HoverTextColor != clNone) F.SetColor(S->AnchorText);
            }
            if (Draw && !A.Selected) F.SetColor(BaseFont.Color());
            if (!Measure && AnchorHit) {
                // An anchor that began on an earlier line is bounded by the left edge of this one,
                // so the rectangle covers just the part on the line that was hit.
                const int Left = AnchorLine == LineNo ? AnchorLeft : LineLeft;
                A.AnchorRect = TRect(Left, LineTop, X, LineBottom);
                AnchorHit = false;
            }
            // Closes the focus rectangle here, where the right edge is known. Its height is that
            // of the text, not of a line made taller by a picture.
            if (Draw && FocusOpen && S->AnchorNo - 1 == A.FocusAnchorIndex) {
                const int Bottom = LineBottom - BaseShift;
                TRect R(Focus.Left - 1, Bottom - C->TextHeight("gh"), X + 1, Bottom);
                C->DrawFocusRect(R);
                FocusOpen = false;
            }
            S->InAnchor = false;
            S->AnchorStyled = false;
            break;
        case 'B':
            if (C3 == '>')
                Style(fsBold);
            else
                F.SetColor(BaseFont.Color());
            break;
        case 'E':
            if (Draw) S->Error = false;
            break;
        case 'F':
            F.SetName(BaseFont.Name());
            F.SetHeight(BaseFont.Height());
            if (Draw && !A.Selected) {
                F.SetColor(BaseFont.Color());
                SetBrushColor(C, S->FontBrush);
            }
            break;
        case 'H':
            if (Draw) {
                F.SetColor(S->HiText);
                SetBrushColor(C, S->HiBrush);
            }
            break;
        case 'I':
            Style(fsItalic);
            break;
        case 'L':
            EndAfter = true;
            break;
        case 'P':
            EndAfter = true;
            if (Draw) {
                SetBrushColor(C, S->ParaBrush);
                S->ParaBack = false;
            }
            break;
        case 'R':
            // A closing tag without an open one is ignored, as there is nothing to take off the
            // stack.
            if (!S->Orientations.empty()) {
                F.SetOrientation(S->Orientations.back());
                S->Orientations.pop_back();
            }
            break;
        case 'S':
            if (C3 == 'H') {
                S->Shadow = false;
            } else if (C3 == 'U') {
                // Either closing tag ends both, whichever of the two was open.
                S->Sub = S->Sup = false;
            } else {
                Style(fsStrikeOut);
            }
            break;
        case 'U':
            if (C3 != '>' && S->ListLevel > 0)
                --S->ListLevel;
            else
                Style(fsUnderline);
            break;
        case 'Z':
            S->Hidden = false;
            break;
        default:
            break;
    }
}

void TRenderer::Tag(const std::string& T, bool Measure) {
    const std::string U = Upper(T);
    if (U[1] == '/')
        CloseTag(U, Measure);
    else
        OpenTag(T, U, Measure);
}

void TRenderer::Pass(const std::string& Line, std::size_t& Pos, bool Measure) {
    S = Measure ? &MState : &DState;
    const bool Draw = Drawing(Measure);
    LineWidth = 0;
    TrailingSpace = 0;
    LineText.clear();
    EndAfter = EndBefore = ListItemSeen = false;
    LineEmpty = true;
    PointOnAnchor = PointOnControl = false;
    if (Draw && S->ParaBack) {
        const TColor Old = C->Pen()->Color();
        C->Pen()->SetColor(C->Brush()->Color());
        const TColor Brush = BrushColorOf(C);
        SetBrushColor(C, S->ParaColor);
        C->FillRect(TRect(A.Bounds.Left, LineTop, A.Bounds.Right, LineTop + LineHeight));
        SetBrushColor(C, Brush);
        C->Pen()->SetColor(Old);
    }
    // A focused anchor that runs over from the previous line gets a new rectangle for this one.
    if (!Measure && FocusOpen) Focus = TRect(X, LineTop, X, LineBottom);

    while (Pos < Line.size() && !EndAfter && !EndBefore) {
        const std::size_t Lt = Line.find('<', Pos);
        const std::size_t Sp = A.WordWrap ? Line.find(' ', Pos) : std::string::npos;
        std::size_t End;
        // Takes the text up to the next tag, or with word wrap one word and its space at a time.
        // "ab cd" followed by a tag is read as "ab ", then "cd", then the tag. When a tag stands
        // at Pos, End equals Pos and the tag branch below runs.
        if (Lt != std::string::npos && (Sp == std::string::npos || Sp > Lt))
            End = Lt;
        else if (Sp != std::string::npos)
            End = Sp + 1;
        else
            End = Line.size();

        if (End > Pos) {
            const std::string Raw = Line.substr(Pos, End - Pos);
            const std::string Run = DecodeRunEntities(Raw);
            if (S->Hidden) {
                if (Measure) A.PlainText += Run;
                Pos = End;
                LineEmpty = false;
                continue;
            }
            const int H = C->TextHeight(Run);
            if (S->Sub) SubDepth = std::max(SubDepth, H / 4);
            if (S->Sup) SupHeight = std::max(SupHeight, H / 4);
            LineHeight = std::max(LineHeight, H);
            const int W = RunWidth(Run);
            const bool EndsInSpace = Raw.back() == ' ';
            if (Measure) {
                LineWidth += W;
                // A run is accepted if there is room, if it is too wide for any line, or if the
                // text before it does not end in a space. The second case keeps Run from stopping
                // with nothing taken. The third keeps a word together when a tag stands in its
                // middle.
                const bool Fits = LineWidth < LayoutWidth() || LayoutWidth() <= W ||
                                  (!LineText.empty() && LineText.back() != ' ');
                if (!Fits && A.WordWrap) {
                    // The word is left for the next line, so its width is taken back out before
                    // the line is aligned.
                    LineWidth -= W;
                    EndBefore = true;
                    break;
                }
                const bool Overflow = !Fits && !LineText.empty();
                A.PlainText += Run;
                LineText += Raw;
                Pos = End;
                LineEmpty = false;
                TrailingSpace = EndsInSpace ? C->TextWidth(" ") : 0;
                // Without word wrap nothing follows a run that overflows the line.
                if (Overflow) Pos = Line.size();
                continue;
            }
            if (Draw) DrawRun(Run, W);
            if (S->InAnchor && A.HitTestOnly && A.HitX >= X && A.HitX <= X + W) {
                // Records the horizontal match alone. Run compares the height itself once the pass
                // is over, against the band that the text takes.
                PointOnAnchor = true;
                if (A.HitY >= LineTop && A.HitY < LineBottom) {
                    A.AnchorUnderPoint = S->Href;
                    A.AnchorIndexUnderPoint = S->AnchorNo;
                    AnchorHit = true;
                }
            }
            X += W;
            LineWidth += W;
            TrailingSpace = EndsInSpace ? C->TextWidth(" ") : 0;
            Pos = End;
            LineEmpty = false;
            continue;
        }

        // A tag.
        if (Line.size() - Pos <= 2) {
            Pos = Line.size();
            break;
        }
        const std::size_t Gt = Line.find('>', Pos);
        if (Gt == std::string::npos) {
            Pos = Line.size();
            break;
        }
        const std::string T = Line.substr(Pos, Gt + 1 - Pos);
        // The tag methods read U[1], and U[2] after a slash, without checking. Empty tags are
        // therefore skipped here.
        if (T.size() >= 3 && !(T[1] == '/' && T.size() < 4)) Tag(T, Measure);
        // Pos still points at the tag, so the next line reads it again. On an empty line the
        // request is ignored and the tag is taken, which keeps the layout moving forward.
        if (EndBefore && !LineEmpty) break;
        EndBefore = false;
        Pos = Gt + 1;
        LineEmpty = false;
    }

    // The space that ends a line does not count, or lines aligned right or centred would sit too
    // far left.
    LineWidth -= TrailingSpace;
    if (Measure) A.TextWidth = std::max(A.TextWidth, LineWidth);
    if (!Measure && AnchorHit && S->InAnchor) {
        // The point is on the part of an open anchor that this line holds.
        A.AnchorRect = TRect(AnchorLine == LineNo ? AnchorLeft : LineLeft, LineTop, LineLeft + LineWidth, LineBottom);
        AnchorHit = false;
    }
    // The anchor goes on past this line, so the part on it gets a rectangle of its own. FocusOpen
    // stays set for the next line.
    if (Draw && FocusOpen) {
        TRect R(Focus.Left - 1, Focus.Top, X + 1, LineBottom);
        C->DrawFocusRect(R);
    }
}

bool TRenderer::Run() {
    // Outputs, all of them: a value from an earlier call must not answer for this one.
    FindID = A.HitTestOnly ? A.ControlID : std::string();
    A.ControlRect = TRect(0, 0, 0, 0);
    A.ControlValue.clear();
    A.ControlType.clear();
    // FindID already holds the ID that the caller asked for, so the field is free to take the
    // result.
    A.ControlID.clear();
    A.AnchorUnderPoint.clear();
    A.TextWidth = A.TextHeight = A.AnchorCount = 0;
    A.PlainText.clear();
    A.FocusAnchorHref.clear();
    A.AnchorTitle.clear();
    A.AnchorIndexUnderPoint = -1;
    A.AnchorRect = TRect(0, 0, 0, 0);
    // Tested after the outputs are cleared, so a call without a canvas returns false with empty
    // results.
    if (!C) return false;

    const TColor OldPenColor = C->Pen()->Color();
    const int OldPenWidth = C->Pen()->Width();
    const TColor OldBrushColor = C->Brush()->Color();
    const TBrushStyle OldBrushStyle = C->Brush()->Style();
    BaseFont.Assign(*C->Font());
    MState.Font.Assign(BaseFont);
    DState.Font.Assign(BaseFont);
    StartBrush = BrushColorOf(C);
    // Text gets no background of its own until a tag sets one.
    C->Brush()->SetStyle(bsClear);
    const int OldBkMode = C->SetBkMode(TRANSPARENT);
    // Without word wrap, a run that passes the right edge is cut short with an ellipsis.
    RunFormat = 0x0A68 | (A.WordWrap ? 0u : DT_END_ELLIPSIS);

    // "<#...>" shows as "#...", line breaks become <BR>, entities are decoded.
    std::string T;
    T.reserve(A.Text.size());
    for (std::size_t i = 0; i < A.Text.size(); ++i) {
        const char Ch = A.Text[i];
        if (Ch == '<' && i + 1 < A.Text.size() && A.Text[i + 1] == '#') {
            const std::size_t Gt = A.Text.find('>', i);
            T.append(A.Text, i + 1, (Gt == std::string::npos ? A.Text.size() : Gt) - i - 1);
            i = Gt == std::string::npos ? A.Text.size() : Gt;
        } else if (Ch == '\r') {
            // The line feed is dropped below, so a carriage return with a line feed makes one
            // break, and a line feed alone makes none.
            T += "<BR>";
        } else if (Ch != '\n') {
            T += Ch;
        }
    }
    T = ReplaceEntities(T);

    bool Result = false;
    int Top = A.Bounds.Top;
    std::size_t Pos = 0;
    // Each turn lays out one line: measured with MState, aligned from the width found, then drawn
    // or hit-tested with DState over the same piece of markup.
    for (LineNo = 0; Pos < T.size(); ++LineNo) {
        // The font has to be in place before Gh is taken, as Gh is the least height of the line,
        // even of an empty one.
        C->Font()->Assign(MState.Font);
        Gh = C->TextHeight("gh");
        LineHeight = Gh;
        SubDepth = SupHeight = BaseShift = 0;
        // Raised and lowered text does not carry over to the next line.
        MState.Sub = MState.Sup = DState.Sub = DState.Sup = false;
        LineTop = Top;
        LineBottom = Top + LineHeight;
        X = LineLeft = A.Bounds.Left + 1;

        const std::size_t Start = Pos;
        Pass(T, Pos, true);
        MState.Font.Assign(*C->Font());
        if (Pos == Start) break;   // nothing taken: nothing more can be
        // Kept aside because the drawing pass counts LineWidth anew.
        const int Width = LineWidth;

        int LX = A.Bounds.Left + 1;
        if (MState.Align == alRightText && A.Bounds.Right - Width > LX)
            LX = A.Bounds.Right - Width;
        else if (MState.Align == alCenterText && A.Bounds.Right - LX - Width > 0)
            LX += (A.Bounds.Right - LX - Width) / 2;
        LX += MState.Indent;
        LineBottom = Top + LineHeight + SubDepth + SupHeight;

        if (!A.MeasureOnly) {
            C->Font()->Assign(DState.Font);
            X = LineLeft = LX;
            // The drawing pass gets just what the measuring pass took, so it need not decide again
            // where the line breaks.
            const std::string Line = T.substr(Start, Pos - Start);
            std::size_t LinePos = 0;
            Pass(Line, LinePos, false);
            DState.Font.Assign(*C->Font());
            const int TextBottom = LineBottom - BaseShift;
            // On a line made tall by a picture, the point counts as on an anchor's text only
            // within the height of the text. A picture or control has already checked its own
            // rectangle.
            if ((PointOnAnchor && A.HitY > TextBottom - Gh && A.HitY < TextBottom) || PointOnControl)
                Result = true;
        }
        Top += LineHeight + SubDepth + SupHeight;
        A.TextHeight += LineHeight + SubDepth + SupHeight;
        // Stops when another line of this height would pass the bottom. When only measuring it
        // goes on to the end, so that TextHeight covers the whole text; otherwise the outputs
        // cover just the lines laid out.
        if (Top + Gh > A.Bounds.Bottom && !A.MeasureOnly) break;
    }
    A.AnchorCount = MState.AnchorNo;

    C->Font()->Assign(BaseFont);
    // Text without any line still reports the height of one.
    if (A.TextHeight == 0) A.TextHeight = C->TextHeight("gh");
    C->Pen()->SetColor(OldPenColor);
    C->Pen()->SetWidth(OldPenWidth);
    // Colour first, then style: giving a clear VCL brush a colour makes it solid, so the other
    // order would lose a clear style.
    C->Brush()->SetColor(OldBrushColor);
    C->Brush()->SetStyle(OldBrushStyle);
    C->SetBkMode(OldBkMode);
    return Result && !A.MeasureOnly;
}

}  // namespace

bool HTMLDrawEx(THTMLDrawArgs& A) {
    // A hook replaces the whole call, so filling the output fields of A is then its task.
    if (Hook()) return Hook()(A);
    TRenderer R(A);
    return R.Run();
}

// Passing an empty function brings the built-in drawing back.
void SetHTMLDrawExHook(std::function<bool(THTMLDrawArgs&)> H) { Hook() = std::move(H); }

void PrintBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
    if (!Canvas || !Bitmap || Bitmap->Empty()) return;
    // The copy mode belongs to the caller's canvas, so it is put back after the stretch.
    const TCopyMode Old = Canvas->CopyMode();
    Canvas->SetCopyMode(cmSrcCopy);
    Canvas->StretchDraw(Rect, Bitmap);
    Canvas->SetCopyMode(Old);
}
