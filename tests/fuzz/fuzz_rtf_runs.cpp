// Rich text read into runs: RtfReadRuns of the input, then the runs written
// by RtfWriteRuns must read back as the same runs (neighbours of one format
// taken as one run), and be laid out on a recording canvas.
#include <memory>

#include "FuzzSupport.h"
#include "RichText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return 0;
}

namespace {

// One line per run of text or line end; a line end without text has no format.
std::string Describe(const std::vector<TRtfRun>& Runs)
{
    std::vector<const TRtfRun*> kept;
    std::vector<std::string> texts;
    for (const TRtfRun& r : Runs) {
        if (r.Text.empty() && !r.LineEnd) continue;
        if (!kept.empty() && !kept.back()->LineEnd && RtfSameFormat(*kept.back(), r) &&
            !(r.Text.empty() && r.LineEnd)) {
            texts.back() += r.Text;
            kept.back() = &r;
            continue;
        }
        kept.push_back(&r);
        texts.push_back(r.Text);
    }
    std::string out;
    for (std::size_t i = 0; i < kept.size(); i++) {
        const TRtfRun& r = *kept[i];
        // Control characters shown, so that a NUL does not cut the report.
        for (const char c : texts[i])
            if (static_cast<unsigned char>(c) < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned>(c));
                out += code;
            } else {
                out += c;
            }
        if (!texts[i].empty())
            out += "\x01" + std::to_string(r.Bold) + std::to_string(r.Italic) + std::to_string(r.Underline) + " c" +
                   std::to_string(r.Color) + " fs" + std::to_string(r.HalfPoints) + " up" + std::to_string(r.Rise);
        out += r.LineEnd ? "|\n" : "\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view rtf(reinterpret_cast<const char*>(Data), Size);
    const std::vector<TRtfRun> runs = RtfReadRuns(rtf);
    const std::string written = RtfWriteRuns(runs, "IPAGothic");
    const std::vector<TRtfRun> again = RtfReadRuns(written);
    if (Describe(again) != Describe(runs))
        Finding("rich text written from runs reads back as other runs:\n" + Describe(runs) + "--- read back:\n" +
                Describe(again) + "--- written:\n" + written);
    (void)RtfRunsLength(runs);

    static TRecordingCanvas* canvas = new TRecordingCanvas(300, 200);
    RtfLayRuns(canvas, runs, TRect(0, 0, 120 + static_cast<int>(Size % 160), 200), true, clNone);
    canvas->ClearLog();
    return 0;
}
