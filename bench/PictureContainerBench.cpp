// Cell pictures: loading and drawing a 640 x 480 PNG, decoding and drawing
// one frame of a 50-frame GIF, and one tick of the renderer's animation timer
// over a cache of 100 pictures (each an animated GIF due for its next frame,
// the worst case; and the same cache of still pictures).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "PictureContainer.h"

namespace {

const std::string Pictures = std::string(WENDOLAX_BENCH_DIR) + "/../tests/data/pictures/";

std::vector<std::uint8_t> Bytes(const std::string& Name) {
    std::ifstream In(Pictures + Name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(In), {});
}

void BM_LoadPng640x480(benchmark::State& State) {
    const auto Data = Bytes("big.png");
    THTMLPicture P;
    for (auto _ : State) P.LoadFromBytes(Data);
    State.counters["width"] = P.Width();
}
BENCHMARK(BM_LoadPng640x480)->Unit(benchmark::kMicrosecond);

void BM_DrawPng640x480(benchmark::State& State) {
    THTMLPicture P;
    P.LoadFromBytes(Bytes("big.png"));
    TBitmapCanvas Canvas(640, 480);
    for (auto _ : State) P.Draw(&Canvas, TRect(0, 0, 640, 480));
}
BENCHMARK(BM_DrawPng640x480)->Unit(benchmark::kMicrosecond);

void BM_GifFrameOf50(benchmark::State& State) {
    THTMLPicture P;
    P.LoadFromBytes(Bytes("fifty.gif"));
    TBitmapCanvas Canvas(16, 12);
    int Frame = 0;
    for (auto _ : State) {
        P.SetFrame(1 + Frame++ % 50);
        P.Draw(&Canvas, TRect(0, 0, 16, 12));
    }
    State.counters["frames"] = P.GetFrameCount();
}
BENCHMARK(BM_GifFrameOf50)->Unit(benchmark::kMicrosecond);

void Animate100(benchmark::State& State, const char* Name) {
    const auto Data = Bytes(Name);
    THTMLPictureCache Cache;
    for (int i = 0; i < 100; ++i) Cache.AddPicture()->LoadFromBytes(Data);
    Cache.Animate();  // schedules; every later tick moves each GIF on
    int Moved = 0;
    for (auto _ : State) Moved += Cache.Animate() ? 1 : 0;
    State.counters["ticks_moved"] = Moved;
}

void BM_Animate100Gifs(benchmark::State& State) { Animate100(State, "fifty.gif"); }
BENCHMARK(BM_Animate100Gifs)->Unit(benchmark::kMicrosecond);

void BM_Animate100Stills(benchmark::State& State) { Animate100(State, "halves.png"); }
BENCHMARK(BM_Animate100Stills)->Unit(benchmark::kMicrosecond);

}  // namespace
