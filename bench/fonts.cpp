// Bitmap fonts: measuring 1,000 texts of 40 characters (what the widgets do every frame, some with
// inline style commands) with DejaVu Sans at 12 pixels, drawing them through the software
// renderer, the one-time load of all glyphs (with the atlas rebuilt) that a character beyond the
// first 256 codes sets off, and creating a font from its file: DejaVu Sans, and a copy of it with a
// damaged units-per-em, which is refused when opened and built from the drawing layer's font.
// Wrapping a paragraph of 500 and of 5,000 characters into a block 400 pixels wide and drawing it
// (drawBlock) is set against the least the same pixels take: a word wrap over a table of glyph
// advances read once, then every glyph sprite drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/freetypefont.h"
#include "Qelt/platform/softwarerenderer.h"
#include "support/damagedfont.h"

namespace {

const String kSans = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// 1,000 texts of 40 characters: words of letters and digits, every tenth with a bold command.
std::vector<String> MakeTexts() {
  std::vector<String> texts;
  uint32_t seed = 4711;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 1000; ++i) {
    String text = i % 10 == 0 ? u"|b|Bold|/b| " : u"";
    while (text.size() < 40) {
      const uint32_t r = next() >> 24;
      text += r % 7 == 0 ? u' ' : static_cast<char16_t>(r % 3 == 0 ? u'0' + r % 10 : u'a' + r % 26);
    }
    texts.push_back(text);
  }
  return texts;
}

BitmapFontPtr DefaultFont() {
  InitModuleBitmapFont();
  static BitmapFontPtr font = GetBitmapFontManager()->Add(u"default", kSans, 12, 0);
  return font;
}

void BM_GetWidth1000Texts(benchmark::State& state) {
  BitmapFontPtr font = DefaultFont();
  const std::vector<String> texts = MakeTexts();
  for (const String& text : texts) font->GetWidth(text);  // the bold variant is made once
  for (auto _ : state) {
    float total = 0;
    for (const String& text : texts) total += font->GetWidth(text);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GetWidth1000Texts)->Unit(benchmark::kMicrosecond);

// The fixed cost of one measurement.
void BM_GetWidthEmptyText(benchmark::State& state) {
  BitmapFontPtr font = DefaultFont();
  for (auto _ : state) benchmark::DoNotOptimize(font->GetWidth(u""));
}
BENCHMARK(BM_GetWidthEmptyText);

void BM_Draw1000TextsSoftware(benchmark::State& state) {
  BitmapFontPtr font = DefaultFont();
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetGraphicsDriver(SoftwareGraphicsDriver());
  layer.OpenGraphics(1000, 650);
  layer.SetBlend(ALPHABLEND);
  const std::vector<String> texts = MakeTexts();
  for (auto _ : state) {
    int i = 0;
    for (const String& text : texts) {
      font->draw(text, static_cast<float>(i % 4 * 250), static_cast<float>(i / 4 % 40 * 16));
      ++i;
    }
  }
  layer.CloseGraphics();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Draw1000TextsSoftware)->Unit(benchmark::kMillisecond);

void BM_LoadExtendedCharacters(benchmark::State& state) {
  InitModuleBitmapFont();
  for (auto _ : state) {
    state.PauseTiming();
    BitmapFontPtr font = TBitmapFont::Create(u"sans", kSans, 12, FONT_SMOOTH);
    state.ResumeTiming();
    font->LoadExtendedCharacters();
    benchmark::DoNotOptimize(font->chars.size());
  }
}
BENCHMARK(BM_LoadExtendedCharacters)->Unit(benchmark::kMillisecond);

// A paragraph of words of 2 to 9 letters, one space apart, of the length.
String Paragraph(int length) {
  String text;
  uint32_t seed = 17;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  while (static_cast<int>(text.size()) < length) {
    const int letters = 2 + static_cast<int>(next() >> 24) % 8;
    for (int i = 0; i < letters; ++i) text += static_cast<char16_t>(u'a' + (next() >> 24) % 26);
    text += u' ';
  }
  text.resize(static_cast<std::size_t>(length));
  return text;
}

constexpr float kBlockWidth = 400;

// The software device cleared, with alpha blending.
bool OpenSoftwareDevice() {
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetGraphicsDriver(SoftwareGraphicsDriver());
  if (!layer.OpenGraphics(1000, 650)) return false;
  layer.SetBlend(ALPHABLEND);
  return true;
}

void BM_WrapAndDrawParagraph(benchmark::State& state) {
  BitmapFontPtr font = DefaultFont();
  if (!OpenSoftwareDevice()) return state.SkipWithError("no context");
  const String text = Paragraph(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(font->drawBlock(text, 10, 10, kBlockWidth, -1));
  GetDrawingLayer().CloseGraphics();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WrapAndDrawParagraph)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The reference: the advances of the first 256 codes read into a table once, a greedy wrap at the
// spaces, every glyph drawn from the font's sprites.
void BM_WrapAndDrawParagraphReference(benchmark::State& state) {
  BitmapFontPtr font = DefaultFont();
  if (!OpenSoftwareDevice()) return state.SkipWithError("no context");
  const String text = Paragraph(static_cast<int>(state.range(0)));
  float advance[256] = {};
  float offsetX[256] = {}, offsetY[256] = {};
  for (std::size_t c = 0; c < 256; ++c) {
    if (!font->chars[c]) continue;
    advance[c] = font->chars[c]->charWidth;
    offsetX[c] = font->chars[c]->area->GetX();
    offsetY[c] = font->chars[c]->area->GetY() - font->displaceY;
  }
  const float lineHeight = static_cast<float>(font->GetMaxCharHeight(1)) * font->lineHeightModifier;
  for (auto _ : state) {
    float y = 10;
    std::size_t start = 0;
    while (start < text.size()) {
      // The longest run of whole words that fits.
      std::size_t end = start, fit = start;
      float width = 0;
      while (end < text.size()) {
        width += advance[text[end] & 0xFF];
        if (width > kBlockWidth) break;
        if (text[end] == u' ') fit = end + 1;
        ++end;
      }
      if (end == text.size()) fit = end;
      if (fit == start) fit = std::max(end, start + 1);
      float x = 10;
      for (std::size_t i = start; i < fit; ++i) {
        const std::size_t c = text[i] & 0xFF;
        if (c > 32 && font->charsSprites[c]) {
          font->charsSprites[c]->Draw(std::trunc(x + offsetX[c]), std::trunc(y + offsetY[c]), -1, nullptr,
                                      1.0f, 0);
        }
        x += advance[c];
      }
      y += lineHeight;
      start = fit;
    }
    benchmark::DoNotOptimize(y);
  }
  GetDrawingLayer().CloseGraphics();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WrapAndDrawParagraphReference)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// DejaVu Sans with a units-per-em of 16 instead of 2048, in the temporary folder.
String DamagedFontPath() {
  static const String path = [] {
    std::string bytes;
    ReadFileBytes(kSans, bytes);
    const auto file = std::filesystem::temp_directory_path() / "zevra_bench_damaged.ttf";
    std::ofstream(file, std::ios::binary) << WithUnitsPerEm(bytes, 16);
    return FromUtf8(file.string());
  }();
  return path;
}

// Arguments: the pixel size, and 1 for the damaged copy.
void BM_CreateFont(benchmark::State& state) {
  InitModuleBitmapFont();
  TLogger::setPrintMode(0);  // the damaged font's warning, once per iteration
  TLogger::setLogMode(0);
  const String file = state.range(1) ? DamagedFontPath() : kSans;
  const int size = static_cast<int>(state.range(0));
  for (auto _ : state) {
    BitmapFontPtr font = TBitmapFont::Create(u"font", file, size, FONT_SMOOTH);
    benchmark::DoNotOptimize(font->chars.size());
  }
}
BENCHMARK(BM_CreateFont)
    ->ArgNames({"size", "damaged"})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
