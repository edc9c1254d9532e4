// The software renderer filling a 1000 x 650 frame with 2,000 sprite draws of 32 x 32 images:
// most drawn plain, one in ten scaled and one in ten scaled and rotated, all alpha blended from a
// filtered sheet of four frames, as a screen of the tool draws them headless.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/softwarerenderer.h"

namespace {

struct Draw {
  float x, y, scale, rotation;
  int frame;
};

// A sprite sheet of four 32 x 32 frames: a round, half-transparent edged shape per frame.
ImagePtr MakeSheet() {
  auto sheet = TPixmap::Create(128, 32, PF_RGBA8888);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 128; ++x) {
      const int dx = x % 32 - 16, dy = y - 16, d = dx * dx + dy * dy;
      const uint32_t alpha = d < 144 ? 255 : d < 256 ? 128 : 0;
      sheet->WritePixel(x, y, (alpha << 24) | (uint32_t(x * 2) << 16) | (uint32_t(y * 8) << 8) | 90);
    }
  }
  return TImage::FromCells(*sheet, 32, 32, 0, 4, FILTEREDIMAGE, 0);
}

std::vector<Draw> MakeDraws() {
  std::vector<Draw> draws;
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 2000; ++i) {
    Draw draw{float(next() % 1000), float(next() % 650), 1, 0, int(next() % 4)};
    if (i % 10 == 1) draw.scale = 1.5f;
    if (i % 10 == 2) draw.scale = 1.25f, draw.rotation = float(next() % 360);
    draws.push_back(draw);
  }
  return draws;
}

}  // namespace

static void BM_SoftwareRendererSpriteFrame(benchmark::State& state) {
  DrawingLayer layer;
  layer.SetGraphicsDriver(SoftwareGraphicsDriver());
  if (!layer.OpenGraphics(1000, 650)) {
    state.SkipWithError("no context");
    return;
  }
  layer.SetBlend(ALPHABLEND);
  const ImagePtr sheet = MakeSheet();
  sheet->MidHandle();
  const std::vector<Draw> draws = MakeDraws();
  for (auto _ : state) {
    layer.Cls();
    for (const Draw& draw : draws) {
      layer.SetTransform(draw.rotation, draw.scale, draw.scale);
      layer.DrawImage(*sheet, draw.x, draw.y, draw.frame);
    }
    layer.Flip(0);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(draws.size()));
}
BENCHMARK(BM_SoftwareRendererSpriteFrame)->Unit(benchmark::kMillisecond);
