// The OpenGL back end drawing 10,000 textured 32 x 32 quads per frame from one sheet of four
// frames (sub-rectangles of one image, so one batch), alpha blended, on SDL's offscreen driver
// (Mesa's software rasteriser where there is no GPU). Each frame ends with a one-pixel grab, which
// waits until OpenGL has drawn everything, then presents without vertical sync.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/glrenderer.h"

namespace {

constexpr int kQuads = 10000;

// Four 32 x 32 frames side by side: opaque squares in a half-transparent frame of 4 pixels.
ImagePtr MakeSheet() {
  auto sheet = TPixmap::Create(128, 32, PF_RGBA8888);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 128; ++x) {
      const int edge = std::min({x % 32, 31 - x % 32, y, 31 - y});
      const uint32_t alpha = edge < 4 ? 96 : 255, red = uint32_t(x / 32) * 80;
      sheet->WritePixel(x, y, (alpha << 24) | (red << 16) | (uint32_t(y * 8) << 8) | 200);
    }
  }
  return TImage::FromPixmap(*sheet, FILTEREDIMAGE, 0);
}

}  // namespace

static void BM_GLSpriteFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  DrawingLayer layer;
  GraphicsDriverPtr driver = OpenGLGraphicsDriver();
  layer.SetGraphicsDriver(driver);
  if (!driver || !layer.OpenGraphics(1000, 650)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  layer.SetBlend(ALPHABLEND);
  const ImagePtr sheet = MakeSheet();
  std::vector<float> positions;
  uint32_t seed = 12345;
  for (int i = 0; i < kQuads; ++i) {
    seed = seed * 1664525u + 1013904223u;
    positions.push_back(float(seed % 968));
    positions.push_back(float((seed >> 12) % 618));
  }
  for (auto _ : state) {
    layer.Cls();
    for (int i = 0; i < kQuads; ++i) {
      layer.DrawSubImageRect(*sheet, positions[2 * i], positions[2 * i + 1], 32, 32, float(i % 4) * 32, 0, 32,
                             32);
    }
    benchmark::DoNotOptimize(layer.GrabPixmap(0, 0, 1, 1));
    layer.Flip(0);
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
  layer.CloseGraphics();
}
BENCHMARK(BM_GLSpriteFrame)->Unit(benchmark::kMillisecond);
