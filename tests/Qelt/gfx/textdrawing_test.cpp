/*
 * Checks how bitmap fonts draw, measure, wrap and align text that carries markup between bars.
 * Tests with the fake font draw through a recording driver, so each glyph's position, colour and
 * font can be compared with sums of the fixed advances. Measuring takes the same path as drawing,
 * with the output switched off, and wrapping relies on those measured widths. The wrapping is also
 * compared with a plain reference version over many generated texts. The last test draws with real
 * fonts in software and saves the picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Qelt/gfx/bitmapfontstyle.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/softwarerenderer.h"
#include "fontfixture.h"

namespace {

// The fake font: every glyph 6 x 10, advance 7 (bold 9, italic 8), line spacing 3 (1.2 x 10).
class TextDrawingTest : public FontTest {
 protected:
  // The base fixture has to be set up first, as the font is added to the manager afterwards. Only
  // the regular style is added here; Bold() looks its variant up when a test needs it.
  void SetUp() override {
    FontTest::SetUp();
    font = GetBitmapFontManager()->Add(u"default", u"fake.ttf", 10, 0);
  }
  BitmapFontPtr Bold() const { return GetBitmapFont(u"default", 10, FONT_BOLD); }

  BitmapFontPtr font;
};

struct DrawnColor {
  int r, g, b;
  float a;
};

// The state is the one recorded with the call, so it shows the colour at the moment of that draw,
// whatever the layer holds by now.
DrawnColor ColorOf(const DrawCall& call) {
  return {call.state.colorR, call.state.colorG, call.state.colorB, call.state.alpha};
}

void ExpectColor(const DrawCall& call, DrawnColor expected) {
  const DrawnColor got = ColorOf(call);
  EXPECT_EQ(got.r, expected.r);
  EXPECT_EQ(got.g, expected.g);
  EXPECT_EQ(got.b, expected.b);
  EXPECT_FLOAT_EQ(got.a, expected.a);
}

}  // namespace

TEST_F(TextDrawingTest, BoldCommandSwitchesToTheBoldVariantAndCommandsAreNotDrawn) {
  // The "b" between the first bars is a command and takes no room. The glyphs start at 0, 7 and
  // 16, the last after the regular advance of 7 and the bold one of 9.
  auto size = font->draw(u"a|b|c|/b|d", 0, 0);
  EXPECT_EQ(size->x, 7 + 9 + 7);
  EXPECT_EQ(size->y, 10);
  const auto draws = GlyphDraws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_TRUE(Shows(draws[0], *font, 'a'));
  EXPECT_TRUE(Shows(draws[1], *Bold(), 'c'));
  EXPECT_TRUE(Shows(draws[2], *font, 'd'));
  EXPECT_EQ(draws[1].args[0], 7);
  EXPECT_EQ(draws[2].args[0], 16);
  EXPECT_EQ(draws[0].args[1], 0) << "the glyph's y offset less displaceY";
  EXPECT_EQ(GetBitmapFontManager()->List.size(), 2u) << "the bold variant is made once";
  font->draw(u"|b|x|/b|", 0, 0);
  EXPECT_EQ(GetBitmapFontManager()->List.size(), 2u);
}

TEST_F(TextDrawingTest, BackslashBarDrawsABarAndOtherBackslashesAreDrawn) {
  // The backslash is dropped when a bar follows it: four characters give three glyphs and a width
  // of 3 x 7. Before any other character it is drawn like the rest.
  font->draw(u"a\\|b", 0, 0);
  auto draws = GlyphDraws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_TRUE(Shows(draws[1], *font, '|'));
  EXPECT_EQ(font->GetWidth(u"a\\|b"), 21);
  recorder->calls.clear();
  font->draw(u"a\\b", 0, 0);
  draws = GlyphDraws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_TRUE(Shows(draws[1], *font, '\\'));
}

TEST_F(TextDrawingTest, ColourCommandsSetColourAndAlphaThenTheTextGoesOnInItsOwn) {
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetColor(10, 20, 30);
  layer.SetAlpha(0.5f);
  // The alpha in a command replaces the layer's instead of being multiplied with it: y is drawn at
  // 1.0 although the layer is at 0.5, and w at 128 / 255. The last command is never closed, and
  // the layer still gets its colour back.
  font->draw(u"x|color=200,100,100|y|/color|z|color=1,2,3,128|w", 0, 0);
  const auto draws = GlyphDraws();
  ASSERT_EQ(draws.size(), 4u);
  ExpectColor(draws[0], {10, 20, 30, 0.5f});
  ExpectColor(draws[1], {200, 100, 100, 1.0f});
  ExpectColor(draws[2], {10, 20, 30, 0.5f});
  ExpectColor(draws[3], {1, 2, 3, static_cast<float>(128 / 255.0)});
  int r, g, b;
  layer.GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 60) << "the layer's colour is put back";
  EXPECT_EQ(layer.GetAlpha(), 0.5f);

  // A given colour: its alpha times the layer's.
  recorder->calls.clear();
  const auto green = TColor::Create(0, 255, 0, 0.5f);
  // Unlike a colour command, a colour passed in is multiplied with the layer: 0.5 * 0.5 = 0.25.
  font->draw(u"q", 0, 0, green);
  ExpectColor(GlyphDraws().at(0), {0, 255, 0, 0.25f});
}

TEST_F(TextDrawingTest, MalformedMarkupDrawsWhatThePartsSayWithoutReadingPastTheText) {
  struct Case {
    const char16_t* text;
    std::size_t glyphs;
    DrawnColor last;  // colour of the last glyph
  };
  const DrawnColor white{255, 255, 255, 1.0f};
  const Case cases[] = {
      {u"|color=|x", 1, white},  // no numbers: a copy of the current colour
      {u"|color=1,2|x", 1, white},
      {u"|color=a,b,c|x", 1, {0, 0, 0, 1.0f}},      // text that is no number reads as 0
      {u"|color=5,6,7=8,9|x", 1, {5, 6, 7, 1.0f}},  // the value ends at the second "="
      {u"|/color||/color|x", 1, white},             // an empty stack gives the layer's colour
      {u"|/b||/i|x", 1, white},
      {u"|unknown|x", 1, white},
      {u"ab|color=", 2, white},  // unclosed: the rest is swallowed
      {u"ab|", 2, white},
      {u"|", 0, white},
      {u"a|b\nc|d", 2, white},  // an open command runs across the line break
  };
  for (const Case& c : cases) {
    // Clearing before each draw, not after it, leaves the calls of the last case for the check
    // below the loop.
    recorder->calls.clear();
    font->draw(c.text, 0, 0);
    const auto draws = GlyphDraws();
    ASSERT_EQ(draws.size(), c.glyphs) << ToUtf8(c.text);
    if (!draws.empty()) ExpectColor(draws.back(), c.last);
  }
  // The last case must stay last for this. Its command is "b", a line break and "c", which is not
  // the bold command, so d is drawn with the regular font.
  EXPECT_TRUE(Shows(GlyphDraws().back(), *font, 'd'));
}

TEST_F(TextDrawingTest, LinesAddTheirSpacingTwiceAndTabsJumpToStops) {
  // The first line is 10 high, its spacing of 3 is counted twice, and the last line adds 10
  // without any: 26.
  EXPECT_EQ(font->GetHeight(u"ab\ncd"), 10 + 3 + 3 + 10);
  EXPECT_EQ(font->GetHeight(u"ab\rcd"), 26);
  // "\r\n" is two breaks: the empty line between takes the running line height.
  EXPECT_EQ(font->GetHeight(u"a\r\nb"), 10 + 3 + 3 + 10 + 3 + 3 + 10);
  EXPECT_EQ(font->GetHeight(u""), 0);
  // The widest line counts, here 4 x 7.
  EXPECT_EQ(font->GetWidth(u"ab\nabcd"), 28);
  EXPECT_EQ(font->GetWidth(u"\tx"), 15 + 7) << "a tab without a glyph still moves to the stop";
  // Tab stops are 15 apart. The three letters end at 21, so the tab moves on to 30.
  EXPECT_EQ(font->GetWidth(u"abc\tx"), 30 + 7);
  // Doubles the advance of the space from 7 to 14. Set after the tab checks, and still in force
  // for the rest of the test.
  font->spaceWidthModifier = 2.0f;
  EXPECT_EQ(font->GetWidth(u"a b"), 7 + 14 + 7);
  EXPECT_EQ(font->GetWidth(u"\u00E9"), 7) << "a character without a glyph measures as \"?\"";
  GetDrawingLayer().SetRotation(90);
  const auto turned = font->draw(u"ab", 0, 0, nullptr, 0);
  EXPECT_EQ(turned->y, 6 + 6 + 10) << "turned by 90 degrees the pen goes down";
}

TEST_F(TextDrawingTest, TextToMultiLineWrapsCutsAndEndsWithTheEllipsis) {
  using Lines = std::vector<String>;
  struct Case {
    const char16_t* text;
    float w, h;
    int nicely;
    Lines expected;
  };
  // The arguments are the width, the height and whether to break at spaces and hyphens; 0 for a
  // size means no limit. "abcdefgh" is 56 wide with no place to break, so two characters go at a
  // time: 42 is still over 30, 28 fits. In "aaaa bbbb cccc" the second line "bbbb " is 35 wide and
  // the ellipsis would make it 42, over 40, so three characters go first and "bb" remains. "abc"
  // before a line break gets no ellipsis, since its own paragraph is complete.
  const Case cases[] = {
      {u"abcd efgh", 40, 0, 1, {u"abcd ", u"efgh"}},  // 35 < w < 63
      {u"abcdefgh", 30, 0, 1, {u"abcd", u"efgh"}},    // two characters per try
      {u"ab cdefg", 40, 0, 1, {u"ab ", u"cdefg"}},
      {u"ab cdefg", 40, 0, 0, {u"ab c", u"defg"}},  // the last paragraph, not nicely
      {u"ab  cd", 25, 0, 1, {u"ab ", u" cd"}},      // later spaces start the next line
      {u"cd-ef", 30, 0, 1, {u"cd-", u"ef"}},
      {u"abc def", 0, 0, 1, {u"abc def"}},  // no width: nothing wrapped
      {u"ab\n\ncd", 0, 0, 1, {u"ab", u"", u"cd"}},
      {u"aaaa bbbb cccc", 40, 20, 1, {u"aaaa ", u"bb\u2026"}},  // 42 > 40: three off first
      {u"aaaa bbbb cccc dd", 80, 10, 1, {u"aaaa bbbb \u2026"}},
      {u"abc", 30, 5, 1, {}},                 // not even one line fits
      {u"abc", 3, 0, 1, {u"a", u"b", u"c"}},  // narrower than a glyph: one per line
      {u"ab cdef", 5, 10, 1, {u"\u2026"}},    // the cut stops at the empty line
      {u"abc\nde", 0, 10, 1, {u"abc"}},       // later paragraphs are left out
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font->TextToMultiLine(c.text, c.w, c.h, 10, c.nicely), c.expected) << ToUtf8(c.text);
  }
}

// A character beyond U+FFFF is two code units (the fake font draws each as "?", 7 wide): lines
// break only between whole characters, and a line holds at least one of them.
TEST_F(TextDrawingTest, TextToMultiLineKeepsCharactersBeyondTheBasicPlaneWhole) {
  using Lines = std::vector<String>;
  const String smile = u"\U0001F600";  // 14 wide
  const struct {
    const char* label;
    String text;
    float w, h;
    int nicely;
    // In the two-unit cut, a, the smile and b are 28 wide, over 22. Taking off two more units
    // would leave half of the smile, so the line ends after a. In the trim, the line of 35 has no
    // room for the ellipsis, and dropping three units would again split the smile, so it goes as a
    // whole.
    Lines expected;
  } cases[] = {
      {"narrower than one character", smile + smile, 10, 0, 1, {smile, smile}},
      {"after a letter", u"a" + smile, 10, 0, 1, {u"a", smile}},
      {"the two-unit cut", u"a" + smile + u"bcd", 22, 0, 1, {u"a", smile + u"b", u"cd"}},
      {"measured cuts (a backslash bar)", smile + u"\\|", 10, 0, 1, {smile, u"\\|"}},
      {"the trim before the ellipsis", u"a" + smile + u"bcde", 35, 10, 0, {u"a\u2026"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(font->TextToMultiLine(c.text, c.w, c.h, 10, c.nicely), c.expected) << c.label;
  }
}

namespace {

// The wrapping measured the plain way: the candidate measured again after every cut.
std::vector<String> WrapByMeasuring(TBitmapFont& font, StringView text, float w, float h, float lineHeight,
                                    int nicely) {
  // Each break character ends a paragraph, so "\r\n" leaves an empty one between its two halves,
  // and a break at the end of the text leaves an empty last one. The parts are views into the
  // caller's text.
  std::vector<StringView> paragraphs;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(text.find_first_of(u"\r\n", start), text.size());
    paragraphs.push_back(text.substr(start, end - start));
    if (end == text.size()) break;
    start = end + 1;
  }
  std::vector<String> lines;
  float left = h;
  // Full when the height left is less than one more line needs. A height of 0 never fills up.
  const auto full = [&] { return h > 0 && left < lineHeight; };
  for (std::size_t i = 0; i < paragraphs.size() && !full(); ++i) {
    StringView rest = paragraphs[i];
    // The body runs at least once, so an empty paragraph still gives an empty line.
    do {
      StringView candidate = rest;
      while (w > 0 && !candidate.empty() && font.GetWidth(candidate) > w) {
        std::size_t point = 0;
        // The last paragraph is broken at spaces and hyphens only if nicely is set, the earlier
        // ones in either case. The final character is not tried as a break: a candidate ending in
        // a space would otherwise be cut to its own length again and the loop would never end.
        for (std::size_t k = 0; (i + 1 < paragraphs.size() || nicely) && k + 1 < candidate.size(); ++k) {
          const bool runStart = candidate[k] == u' ' && (k == 0 || candidate[k - 1] != u' ');
          if (runStart || candidate[k] == u'-') point = k + 1;
        }
        candidate =
            candidate.substr(0, point > 0 ? point : (candidate.size() > 2 ? candidate.size() - 2 : 0));
      }
      // Takes one character even if it is too wide, or the rest would never get shorter. One code
      // unit is enough here because the generated texts are plain ASCII.
      if (candidate.empty() && !rest.empty()) candidate = rest.substr(0, 1);
      lines.emplace_back(candidate);
      left -= lineHeight;
      rest.remove_prefix(candidate.size());
    } while (!rest.empty() && !full());
    // Text is left over only when the height ran out. The loop above has added at least one line,
    // so there is a last one to shorten.
    if (!rest.empty()) {
      String& last = lines.back();
      if (w > 0 && font.GetWidth(last + font.GetEllipsis()) > w)
        last.resize(last.size() > 3 ? last.size() - 3 : 0);
      last += font.GetEllipsis();
    }
  }
  return lines;
}

}  // namespace

TEST_F(TextDrawingTest, TextToMultiLineKeepsTheLinesOfMeasuringEveryCut) {
  // Texts of words, runs of spaces, hyphens, bold commands (wider glyphs), tabs, backslash bars
  // and long words, in several paragraphs, wrapped into many widths and heights, also mirrored
  // and turned upside down.
  const char16_t* const pieces[] = {u"ab",   u"cdefg", u" ",  u"  ", u"-",  u"|b|",
                                    u"|/b|", u"\t",    u"\n", u"x",  u"--", u"longwordwithoutanybreak"};
  // A fixed seed gives the same texts in every run, so a failure can be repeated.
  uint32_t seed = 7;
  const auto next = [&seed](std::size_t bound) {
    // The unsigned product wraps around by definition. The low eight bits are dropped because they
    // repeat after short periods in this kind of generator. The bound must not be 0.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % static_cast<uint32_t>(bound);
  };
  struct Transform {
    float degrees, scaleX;
  };
  // The transform takes part in measuring, so the wrapping has to cope with turned and mirrored
  // widths as well. The generator runs on across the transforms, so each one gets other texts.
  for (const Transform t : {Transform{0, 1}, Transform{0, 2}, Transform{0, -1}, Transform{180, 1}}) {
    GetDrawingLayer().SetTransform(t.degrees, t.scaleX, 1);
    for (int round = 0; round < 150; ++round) {
      String text;
      const uint32_t count = 1 + next(24);
      for (uint32_t k = 0; k < count; ++k) text += pieces[next(std::size(pieces))];
      // Every fifth text gets a backslash bar at a random place, the end included. It may land
      // inside a command, which both versions must treat alike.
      if (round % 5 == 0) text.insert(next(text.size() + 1), u"\\|");
      const float w = static_cast<float>(next(130));
      // About a third of the texts have no height limit. The others get 5, 15 and so on up to 55,
      // which with lines of 10 means room for none to five lines.
      const float h = next(3) == 0 ? 0.0f : static_cast<float>(10 * next(6) + 5);
      const int nicely = static_cast<int>(next(2));
      EXPECT_EQ(font->TextToMultiLine(text, w, h, 10, nicely), WrapByMeasuring(*font, text, w, h, 10, nicely))
          << ToUtf8(text) << " in " << w << " x " << h << ", turned " << t.degrees << ", scaled " << t.scaleX;
    }
  }
  // The drawing layer is shared, so the transform is put back for whatever draws next.
  GetDrawingLayer().SetTransform(0, 1, 1);
}

TEST_F(TextDrawingTest, BlocksAlignEachLineByItsOwnWidth) {
  auto size = font->drawBlock(u"ab\nabcd", 0, 0, 200, 100, ALIGN_CENTER);
  const auto draws = GlyphDraws();
  ASSERT_EQ(draws.size(), 6u);
  // The gap stands once between the two lines and not after the last, unlike the doubled spacing
  // of plain draw.
  const float blockHeight = 10 * 2 + 10 * (font->lineHeightModifier - 1);
  // The free height is halved and cut to a whole pixel, so the expected positions are cut in the
  // same way.
  const float top = std::trunc(0.5f * (100 - blockHeight));
  EXPECT_EQ(draws[0].args[0], 93) << "(200 - 14) / 2";
  EXPECT_EQ(draws[0].args[1], top);
  EXPECT_EQ(draws[2].args[0], 86) << "(200 - 28) / 2";
  EXPECT_EQ(draws[2].args[1], std::trunc(top + 10 + 10 * (font->lineHeightModifier - 1)));
  // The returned width is that of the widest line, not the 200 of the box.
  EXPECT_EQ(size->x, 28);
  EXPECT_FLOAT_EQ(size->y, blockHeight);

  // A fixed line height replaces the measured one; a single line may centre on the baseline.
  EXPECT_EQ(font->GetBlockHeight(u"ab\ncd", 200, 100, 15), 30);
  auto single = font->drawLinesBlock({u"ab"}, 0, 0, 200, 100, nullptr, nullptr, TBitmapFont::STYLE_NONE, 0, 1,
                                     1, 1, -1);
  EXPECT_EQ(single->y, 10);
}

TEST_F(TextDrawingTest, MeasuringEqualsDrawingWithDrawingOff) {
  const char16_t* texts[] = {u"plain", u"a|b|bold|/b| and |i|italic|/i|", u"two\nlines\tand tab",
                             u"|color=1,2,3|c|/color|", u"wrap this rather long text please"};
  for (const char16_t* text : texts) {
    // The last argument switches the output on or off; the returned size must not depend on it.
    EXPECT_EQ(font->draw(text, 5, 5, nullptr, 1)->ToString(), font->draw(text, 5, 5, nullptr, 0)->ToString());
    const auto block =
        font->drawBlock(text, 3, 4, 60, 40, ALIGN_BOTTOM_RIGHT, nullptr, TBitmapFont::STYLE_SHADOW);
    EXPECT_EQ(block->ToString(), font->GetBlockDimension(text, 60, 40)->ToString()) << ToUtf8(text);
    EXPECT_EQ(font->GetBlockWidth(text, 60, 40), block->x);
    // The extra passes of an effect and their offsets do not count towards the size, so glow and
    // no effect return the same.
    EXPECT_EQ(font->drawStyled(text, 0, 0, nullptr, TBitmapFont::STYLE_GLOW, 1)->ToString(),
              font->drawStyled(text, 0, 0, nullptr, TBitmapFont::STYLE_NONE, 0)->ToString());
  }
}

TEST_F(TextDrawingTest, EffectsDrawPassesBeforeTheTextInTheCallersColour) {
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetColor(100, 110, 120);
  layer.SetAlpha(0.8f);
  // The position is cut to whole pixels, 10 and 20, before the shadow moves by one. Its alpha is
  // 0.5, times the 0.5 passed in, times the layer's 0.8, which makes 0.2.
  font->drawStyled(u"a", 10.7f, 20.2f, nullptr, TBitmapFont::STYLE_SHADOW, 1, 0.5f);
  auto draws = GlyphDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].args[0], 11) << "fixed points: 10 + 1";
  EXPECT_EQ(draws[0].args[1], 21);
  ExpectColor(draws[0], {0, 0, 0, 0.5f * 0.5f * 0.8f});
  ExpectColor(draws[1], {100, 110, 120, 0.8f});

  recorder->calls.clear();
  font->drawStyled(u"a|color=9,9,9|b", 0, 0, nullptr, TBitmapFont::STYLE_GLOW, 1);
  draws = GlyphDraws();
  // Two glyphs in six glow passes and one pass for the text: 2 * 7 = 14. The text itself is
  // therefore at 12 and 13.
  ASSERT_EQ(draws.size(), 14u);
  ExpectColor(draws[1], {0, 0, 0, 0.25f * 0.8f});  // colour commands are ignored
  ExpectColor(draws[12], {100, 110, 120, 0.8f});   // the text after the glow, not black
  ExpectColor(draws[13], {9, 9, 9, 1.0f});

  recorder->calls.clear();
  font->drawStyled(u"a", 0, 0, nullptr, TBitmapFont::STYLE_EMBOSS, 1);
  draws = GlyphDraws();
  ASSERT_EQ(draws.size(), 2u);
  // The emboss pass is white and lies one pixel below the text.
  EXPECT_EQ(draws[0].args[1], 1);
  ExpectColor(draws[0], {255, 255, 255, 0.5f * 0.8f});
  int r, g, b;
  layer.GetColor(r, g, b);
  EXPECT_EQ(r, 100);
  EXPECT_FLOAT_EQ(layer.GetAlpha(), 0.8f);
}

TEST_F(TextDrawingTest, DrawWithBackgroundFillsTheMeasuredSizeFirst) {
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetColor(200, 0, 0);
  // The rectangle has to come before the glyphs or it would cover them. It has its own grey and
  // alpha, and the text after it must be back in the layer's colour.
  auto size = font->drawWithBG(u"ab", 4, 6, 0.3f, 40);
  ASSERT_GE(recorder->calls.size(), 3u);
  const DrawCall& rect = recorder->calls[0];
  EXPECT_EQ(rect.ToString(), u"DrawRect 4 6 14 10");
  ExpectColor(rect, {40, 40, 40, 0.3f});
  ExpectColor(recorder->calls[1], {200, 0, 0, 1.0f});
  EXPECT_EQ(size->x, 14);
  int r, g, b;
  layer.GetColor(r, g, b);
  EXPECT_EQ(r, 200);
}

TEST_F(TextDrawingTest, WithARenderTargetGlyphsGoOntoThePixmap) {
  auto target = TPixmap::Create(40, 20, PF_RGBA8888);
  // The target belongs to the class and not to one font, so it stays in force until it is set back
  // to null below; until then no glyph reaches the driver.
  TBitmapFont::SetRenderTarget(target);
  const auto red = TColor::Create(255, 0, 0, 1.0f);
  font->draw(u"ab", 2, 3, red);
  EXPECT_TRUE(GlyphDraws().empty());
  // The first glyph covers x 2 to 7 and y 3 to 12, so these two pixels are its opposite corners.
  // Column 8 is the gap, and the second glyph starts at 2 + 7 = 9. A pixel holds alpha in its top
  // byte, followed by red, green and blue.
  EXPECT_EQ(target->ReadPixel(2, 3), 0xFFFF0000u);
  EXPECT_EQ(target->ReadPixel(7, 12), 0xFFFF0000u);
  EXPECT_EQ(target->ReadPixel(8, 3) >> 24, 0u) << "between the glyphs";
  EXPECT_EQ(target->ReadPixel(9, 3), 0xFFFF0000u);
  TBitmapFont::SetRenderTarget(nullptr);
  font->draw(u"ab", 2, 3, red);
  EXPECT_EQ(GlyphDraws().size(), 2u);
}

TEST_F(TextDrawingTest, StyleStackKeepsDepthsAtZeroAndFallsBackToTheLayer) {
  TBitmapFontStyle styles;
  EXPECT_FALSE(styles.PopColor());
  EXPECT_EQ(styles.PopFontSize(), 0);
  EXPECT_EQ(styles.PopFontname(), u"");
  GetDrawingLayer().SetColor(1, 2, 3);
  GetDrawingLayer().SetAlpha(0.25f);
  EXPECT_EQ(styles.GetColor()->ToString(), TColor(1, 2, 3, 0.25f).ToString());
  // Bold counts 1 and italic 2, so the style is 3; the smooth flag is not part of it.
  styles.Push(u"default", 10, FONT_BOLD | FONT_ITALIC | FONT_SMOOTH, nullptr);
  EXPECT_EQ(styles.GetFontStyle(), 3);
  EXPECT_EQ(styles.PopFontStyle(FONT_BOLD | FONT_ITALIC), 0);
  // Bold is already off. Its depth must stay at 0, or a later push would only make up for the
  // surplus pop and not turn bold on.
  EXPECT_EQ(styles.PopFontStyle(FONT_BOLD), 0);
  styles.PushFontStyle(FONT_ITALIC);
  EXPECT_EQ(styles.GetFontStyle(), 2);
  // A size of 0 repeats the current one, so that a later pop still has its own entry to take off.
  styles.PushFontSize(0);
  EXPECT_EQ(styles.fontSizes, (std::vector<String>{u"10", u"10"}));
  EXPECT_EQ(styles.GetFont(), GetBitmapFont(u"default", 10, FONT_ITALIC));
  styles.Reset();
  EXPECT_TRUE(styles.fontNames.empty() && styles.colors.empty());
  EXPECT_EQ(styles.GetFontStyle(), 0);
}

// A sample of text drawn by the software renderer with the DejaVu fonts, kept as a PNG next to
// the test program (text_sample.png) for a look by eye.
TEST(TextRendering, SampleTextOnTheSoftwareRenderer) {
  // There is no fixture here, so the font module, the driver and the graphics are set up in the
  // test itself.
  InitModuleBitmapFont();
  auto software = SoftwareGraphicsDriver();
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetGraphicsDriver(software);
  ASSERT_TRUE(layer.OpenGraphics(420, 230));
  layer.SetClsColor(50, 50, 50);
  layer.Cls();
  // The shadow, the glow and the grey background have an alpha below 1 and need blending to let
  // the picture beneath show through.
  layer.SetBlend(ALPHABLEND);
  const String folder = u"/usr/share/fonts/truetype/dejavu/";
  TBitmapFontManager& manager = *GetBitmapFontManager();
  BitmapFontPtr font = manager.Add(u"default", folder + u"DejaVuSans.ttf", 14, 0);
  // Bold and italic are added under the same name and size as the regular font, so the markup
  // below switches to these files.
  manager.Add(u"default", folder + u"DejaVuSans-Bold.ttf", 14, FONT_BOLD);
  manager.Add(u"default", folder + u"DejaVuSans-Oblique.ttf", 14, FONT_ITALIC);
  BitmapFontPtr small = manager.Add(u"smalldefault", folder + u"DejaVuSans.ttf", 10, 0);

  font->draw(u"Regular, |b|bold|/b|, |i|italic|/i| and |color=230,90,90|red|/color| \\| bar", 10, 10);
  const auto yellow = TColor::Create(255, 220, 80, 1.0f);
  font->drawStyled(u"Shadow effect", 10, 36, yellow, TBitmapFont::STYLE_SHADOW, 1);
  layer.SetColor(190, 190, 190);
  // The glow is black and would hardly show on the dark background, so a light panel is drawn
  // under it first.
  layer.DrawRect(145, 32, 110, 24);
  layer.SetColor(255, 255, 255);
  font->drawStyled(u"Glow effect", 150, 36, nullptr, TBitmapFont::STYLE_GLOW, 1);
  font->drawWithBG(u"On a grey background", 10, 62, 0.5f, 120);
  font->draw(u"Extended: \u0416\u0436 \u20AC 10 \u2026 \u25B6 \u00C4\u00D6\u00DC\u00DF", 10, 88);
  layer.SetColor(90, 90, 90);
  // The same box as the block below, so the picture shows whether the text is centred in it and
  // stays inside.
  layer.DrawRect(10, 116, 400, 34);
  layer.SetColor(255, 255, 255);
  font->drawBlock(
      u"A block of text wrapped into four hundred pixels, centred in its box and cut "
      u"with an ellipsis when the third line would not fit into it any more at all.",
      10, 116, 400, 34, ALIGN_CENTER);
  small->draw(u"Small default font, 10 pixels: the quick brown fox jumps over the lazy dog.", 10, 180);
  font->draw(u"Tab\tstops\tat\t15", 10, 200);

  const TPixmap& frame = *software->BackBuffer();
  int lit = 0;
  // Row 15 runs through the first line, which starts at y 10. The lowest byte is blue: the
  // background has 50 there and white text 255, so values over 150 count only lit glyph pixels.
  for (int x = 10; x < 200; ++x) lit += (frame.ReadPixel(x, 15) & 0xFF) > 150;
  EXPECT_GT(lit, 10) << "white glyph pixels on the first line";
  // Placed beside the running program through Linux's link to it, whatever the working directory
  // is. The picture is not compared with anything; the test only requires that it can be saved.
  const String path =
      FromUtf8((std::filesystem::read_symlink("/proc/self/exe").parent_path() / "text_sample.png").string());
  String error;
  EXPECT_TRUE(SavePixmapPNG(frame, path, &error)) << ToUtf8(error);
}
