// The rich edit's formats: character formats of the selection, the
// content laid out on a canvas, and the size it asks for.
#include <algorithm>

#include "CodePage.h"
#include "ComCtrls.h"

namespace {

// Integer division drops the fraction of a pixel at each edge.
TRect PixelsOf(const TRect& Twips)
{
    return TRect(Twips.Left / TwipsPerPixel, Twips.Top / TwipsPerPixel, Twips.Right / TwipsPerPixel,
                 Twips.Bottom / TwipsPerPixel);
}

// The format fields of a run as a character format with every field valid.
CHARFORMATA FormatOf(const TRtfRun& Run)
{
    CHARFORMATA f;
    f.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_OFFSET | CFM_COLOR | CFM_SIZE;
    f.dwEffects = (Run.Bold ? CFE_BOLD : 0) | (Run.Italic ? CFE_ITALIC : 0) | (Run.Underline ? CFE_UNDERLINE : 0) |
                  (Run.Color == clNone ? CFE_AUTOCOLOR : 0);
    // Sizes and rises are in half points in a run and in twips in the message structure. A half
    // point is 10 twips, so 12 points are 24 in the run and 240 here.
    f.yHeight = Run.HalfPoints * 10;
    f.yOffset = Run.Rise * 10;
    // Automatic colour is reported as 0, the same value as black; CFE_AUTOCOLOR in dwEffects tells
    // the two apart.
    f.crTextColor = Run.Color == clNone ? 0 : Run.Color;
    return f;
}

}  // namespace

std::vector<TRtfRun> TRichEdit::Runs() const
{
    return FRtf.empty() ? RtfRunsOfText(FText) : RtfReadRuns(FRtf);
}

void TRichEdit::SetRuns(const std::vector<TRtfRun>& Runs)
{
    // FRtf is written first and FText derived from it, so that both describe the same content.
    // TextChanged then refills the lines without clearing FRtf, because the line list's reports
    // are ignored meanwhile.
    FRtf = RtfWriteRuns(Runs, Font()->Name());
    FText = RtfToPlainText(FRtf);
    TextChanged();
}

void TRichEdit::ContentChanged()
{
    // Selection positions count characters, not bytes. The start is cut before the length, which
    // depends on it: with 5 characters left, start 3 and length 4 become 3 and 2.
    const int n = int(Utf8Length(FText));
    FSelStart = std::min(FSelStart, n);
    FSelLength = std::min(FSelLength, n - FSelStart);
    ViewChanged();
    RequestResize();
}

void TRichEdit::SetSelStart(int Value)
{
    FSelStart = std::clamp(Value, 0, int(Utf8Length(FText)));
    // Moving the start drops the selection, so a caller sets the start first and the length after
    // it.
    FSelLength = 0;
    ViewChanged();
}

void TRichEdit::SetSelLength(int Value)
{
    FSelLength = std::clamp(Value, 0, int(Utf8Length(FText)) - FSelStart);
    ViewChanged();
}

void TRichEdit::UserEditedRuns(const std::vector<TRtfRun>& NewRuns, int CaretPos)
{
    // The caret is taken over before the comparison, so it moves even when the content is
    // unchanged. When the content did change, SetRuns cuts it to the new length by way of
    // ContentChanged.
    FSelStart = std::max(0, CaretPos);
    FSelLength = 0;
    // The widget reports what it was given too: no change then.
    const std::string rtf = RtfWriteRuns(NewRuns, Font()->Name());
    // Contents are compared in their written form; plain content has no FRtf and is written the
    // same way for the comparison.
    if (rtf == (FRtf.empty() ? RtfWriteRuns(Runs(), Font()->Name()) : FRtf))
        return;
    SetRuns(NewRuns);
    if (OnChange)
        OnChange(this);
}

TSize TRichEdit::ContentSize(int Width) const
{
    // The one-pixel bitmap only lends a canvas to measure with. Nothing is drawn, and the height
    // of 1 << 20 pixels leaves the layout practically unbounded.
    TBitmapCanvas measure(1, 1);
    measure.SetFont(Font());
    return RtfLayRuns(&measure, Runs(), TRect(0, 0, std::max(1, Width), 1 << 20), false, clNone);
}

void TRichEdit::RequestResize()
{
    // The parent is told only if it asked for it through EM_SETEVENTMASK. The rectangle it gets
    // has the present client width and the height the content needs at that width.
    if (!(FEventMask & ENM_REQUESTRESIZE))
        return;
    REQRESIZE request;
    const TSize size = ContentSize(ClientWidth());
    request.rc = TRect(0, 0, ClientWidth(), size.cy);
    NotifyParent(request.nmhdr, EN_REQUESTRESIZE);
}

void TRichEdit::CharFormatMessage(TMessage& Message)
{
    auto* format = reinterpret_cast<CHARFORMATA*>(Message.LParam);
    if (!format) {
        Message.Result = 0;
        return;
    }
    std::vector<TRtfRun> runs = Runs();
    const int n = RtfRunsLength(runs);
    // Any WParam other than SCF_SELECTION means the whole content, for reading as well as for
    // setting.
    const bool all = Message.WParam != SCF_SELECTION;
    const int from = all ? 0 : FSelStart;
    const int to = all ? n : FSelStart + FSelLength;
    if (Message.Msg == EM_SETCHARFORMAT) {
        const CHARFORMATA f = *format;
        // Fields whose mask bit is not set keep their value in each run, so one attribute can
        // change across mixed text.
        RtfRunsFormat(runs, from, to, [&f](TRtfRun& R) {
            if (f.dwMask & CFM_BOLD)
                R.Bold = f.dwEffects & CFE_BOLD;
            if (f.dwMask & CFM_ITALIC)
                R.Italic = f.dwEffects & CFE_ITALIC;
            if (f.dwMask & CFM_UNDERLINE)
                R.Underline = f.dwEffects & CFE_UNDERLINE;
            if (f.dwMask & CFM_OFFSET)
                R.Rise = std::clamp(f.yOffset / 10, -400, 400);
            // Twips become half points, held between 1 and 200 points: 240 gives 24. A height of
            // zero or less stores 0, not the lower limit.
            if (f.dwMask & CFM_SIZE)
                R.HalfPoints = f.yHeight > 0 ? std::clamp(f.yHeight / 10, 2, 400) : 0;
            if (f.dwMask & CFM_COLOR)
                R.Color = (f.dwEffects & CFE_AUTOCOLOR) ? clNone : f.crTextColor;
        });
        // With nothing selected the content is left alone, yet the message still answers 1.
        if (from < to)
            SetRuns(runs);
        Message.Result = 1;
        return;
    }
    // The format of the selection, or of the character before the caret:
    // fields that differ within it are left out of the mask.
    const int a = from < to ? from : std::max(0, from - 1);
    const int b = from < to ? to : std::min(n, a + 1);
    const DWORD wanted = format->dwMask;
    CHARFORMATA got;
    bool first = true;
    for (const TRtfRun& r : RtfRunsSlice(runs, a, b)) {
        if (r.Text.empty())
            continue;
        const CHARFORMATA f = FormatOf(r);
        if (first) {
            got = f;
            first = false;
            continue;
        }
        // Each later run is compared with the first one, and a cleared mask bit is never set
        // again. Using the differing effects as mask bits relies on CFE_BOLD, CFE_ITALIC and
        // CFE_UNDERLINE having the values of their CFM_ counterparts.
        const DWORD effectsDiffer = got.dwEffects ^ f.dwEffects;
        got.dwMask &= ~(effectsDiffer & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE));
        if (got.yOffset != f.yOffset)
            got.dwMask &= ~CFM_OFFSET;
        if (got.yHeight != f.yHeight)
            got.dwMask &= ~CFM_SIZE;
        if (got.crTextColor != f.crTextColor || (effectsDiffer & CFE_AUTOCOLOR))
            got.dwMask &= ~CFM_COLOR;
    }
    got.cbSize = format->cbSize;
    // The caller's mask limits the answer to the fields it asked for; a mask of 0 asks for all.
    got.dwMask &= wanted ? wanted : ~DWORD(0);
    *format = got;
    Message.Result = LRESULT(got.dwMask);
}

// Lays out as much of the character range as fits the rectangle and returns the position after the
// last character that fitted, where a next page starts. With Render 0 it only measures.
LRESULT TRichEdit::FormatRange(WPARAM Render, FORMATRANGE* Range)
{
    if (!Range || !Range->hdc)
        return 0;
    const std::vector<TRtfRun> all = Runs();
    const int n = RtfRunsLength(all);
    const int from = std::clamp(Range->chrg.cpMin, 0, n);
    int to = Range->chrg.cpMax < 0 ? n : std::clamp(Range->chrg.cpMax, from, n);
    const TRect r = PixelsOf(Range->rc);
    TCanvas* c = Range->hdc;
    // The characters that fit the rectangle's height, found by halving.
    auto heightOf = [&](int End) { return RtfLayRuns(c, RtfRunsSlice(all, from, End), r, false, clNone).cy; };
    if (heightOf(to) > r.Height()) {
        int lo = from, hi = to;
        while (lo < hi) {
            // Rounding up makes mid greater than lo, so the loop ends: for 4 and 5 it tries 5. The
            // search relies on the height not shrinking as characters are added. If not even one
            // fits, the result is the starting position.
            const int mid = (lo + hi + 1) / 2;
            if (heightOf(mid) <= r.Height())
                lo = mid;
            else
                hi = mid - 1;
        }
        to = lo;
    }
    const TSize size = RtfLayRuns(c, RtfRunsSlice(all, from, to), r, Render != 0, clNone);
    // The rectangle's bottom reports the height really used, in twips.
    Range->rc.Bottom = Range->rc.Top + size.cy * TwipsPerPixel;
    return to;
}

void TRichEdit::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case EM_SETCHARFORMAT:
    case EM_GETCHARFORMAT:
        CharFormatMessage(Message);
        return;
    case EM_SETEVENTMASK:
        // The old mask is the answer, so it has to be read before the new one is stored.
        Message.Result = LRESULT(FEventMask);
        FEventMask = DWORD(Message.LParam);
        return;
    case EM_GETEVENTMASK:
        Message.Result = LRESULT(FEventMask);
        return;
    case EM_REQUESTRESIZE:
        RequestResize();
        return;
    case EM_FORMATRANGE:
        Message.Result = FormatRange(Message.WParam, reinterpret_cast<FORMATRANGE*>(Message.LParam));
        return;
    case EM_SETSEL: {
        const int n = int(Utf8Length(FText));
        const int start = int(Message.WParam);
        int end = int(Message.LParam);
        // A negative start only removes the selection and leaves the caret where it is. A negative
        // end means the end of the text, so 0 and -1 select everything. Reversed ends are put in
        // order: 7 and 3 give start 3 and length 4.
        if (start < 0) {
            FSelLength = 0;
        } else {
            end = end < 0 ? n : std::clamp(end, 0, n);
            FSelStart = std::min(std::clamp(start, 0, n), end);
            FSelLength = std::max(std::clamp(start, 0, n), end) - FSelStart;
        }
        ViewChanged();
        return;
    }
    case EM_GETSEL:
        // Start in the low word and end in the high word, 16 bits each: 3 and 7 give 0x00070003.
        Message.Result = LRESULT((unsigned(FSelStart) & 0xFFFF) | ((unsigned(FSelStart + FSelLength) & 0xFFFF) << 16));
        return;
    default:
        break;
    }
    TWinControl::Dispatch(Message);
}
