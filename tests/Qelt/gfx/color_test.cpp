/*
 * Pins down the arithmetic of TColor: which operations clamp, where fractions are cut or rounded,
 * and how colours convert to and from hex text, packed integers, HSL and HSV. It also covers the
 * shared constants, which refuse changes, the static list of colours, and the exchange of colours
 * with the drawing layer. Expected values are mostly exact, so a change from cutting to rounding
 * in one method shows up as a difference of one. The list and the drawing layer are global state,
 * so the order of calls within their tests matters.
 */
#include "Qelt/gfx/color.h"

#include <gtest/gtest.h>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/singleton.h"

namespace {

class ColorTest : public testing::Test {
 protected:
  // Runs before each test, so InitModuleColor has to stand being called repeatedly in one process.
  void SetUp() override { InitModuleColor(); }
};

// Puts the channels and alpha into one vector for exact comparison. Expected alphas must therefore
// be exact in binary, such as 0.5, or come from the same float on both sides.
std::vector<double> Values(const TColor& color) {
  return {double(color.r), double(color.g), double(color.b), color.a};
}

}  // namespace

TEST_F(ColorTest, ConstructorsStoreWithoutClamping) {
  EXPECT_EQ(Values(TColor()), (std::vector<double>{0, 0, 0, 1}));
  EXPECT_EQ(Values(*TColor::Create(300, -5, 7, 2.0f)), (std::vector<double>{300, -5, 7, 2}));
  EXPECT_EQ(Values(*TColor::CreateGrey(128, 0.5f)), (std::vector<double>{128, 128, 128, 0.5}));
  EXPECT_EQ(TColor::Create(255, 0, 0, 0.5f)->ToString(), u"255, 0, 0, 0.500000000");
  EXPECT_TRUE(TColor::StaticType().IsRegistered());
}

TEST_F(ColorTest, SharedColoursAreReadOnlyAndCopiesAreFree) {
  EXPECT_EQ(Values(*TColor::black), (std::vector<double>{0, 0, 0, 1}));
  EXPECT_EQ(Values(*TColor::white), (std::vector<double>{255, 255, 255, 1}));
  EXPECT_EQ(Values(*TColor::red), (std::vector<double>{255, 0, 0, 1}));
  EXPECT_EQ(Values(*TColor::green), (std::vector<double>{0, 255, 0, 1}));
  EXPECT_EQ(Values(*TColor::blue), (std::vector<double>{0, 0, 255, 1}));
  EXPECT_TRUE(TColor::white->IsShared());
  // Changing one through a cast (as reflection or a script could) raises instead of changing it.
  auto& white = const_cast<TColor&>(*TColor::white);
  EXPECT_THROW(white.AdjustFactor(-10), Exception);
  EXPECT_THROW(white.FromHex(u"000000"), Exception);
  // get() overwrites the colour with the layer's current one, so it counts as a change and must
  // raise like the others.
  EXPECT_THROW(white.get(), Exception);
  EXPECT_EQ(TColor::white->r, 255);
  auto copy = TColor::white->Copy();
  EXPECT_FALSE(copy->IsShared());
  // The copy is writable: 255 - 10 gives 245, while the shared white stays at 255.
  copy->AdjustFactor(-10);
  EXPECT_EQ(copy->r, 245);
}

TEST_F(ColorTest, FromName) {
  EXPECT_EQ(Values(*TColor::FromName(u"Red", 0.5f)), (std::vector<double>{255, 0, 0, 0.5}));
  EXPECT_EQ(Values(*TColor::FromName(u"BLUE", 0.25f)), (std::vector<double>{0, 0, 255, 0.25}));
  // An unknown name gives white with alpha 1; the 0.5 passed in is dropped.
  EXPECT_EQ(Values(*TColor::FromName(u"purple", 0.5f)), (std::vector<double>{255, 255, 255, 1}));
  EXPECT_FALSE(TColor::FromName(u"black", 1)->IsShared());
}

TEST_F(ColorTest, MixClampsItsFactor) {
  const auto other = TColor::Create(100, 200, 50, 0.2f);
  auto a = TColor::Create(10, 20, 30, 1.0f);
  // A factor of 2 counts as 1 and gives the other colour, alpha included. Unclamped, red would
  // become 10 + 2 * 90 = 190.
  a->Mix(*other, 2);
  EXPECT_EQ(Values(*a), Values(*other));
  auto b = TColor::Create(10, 20, 30, 1.0f);
  b->Mix(*other, -1);
  EXPECT_EQ(Values(*b), (std::vector<double>{10, 20, 30, 1}));
  auto half = TColor::CreateFromMix(*TColor::black, *TColor::white, 0.5f);
  // Halfway between 0 and 255 is 127.5, which is cut to 127, not rounded.
  EXPECT_EQ(half->r, 127);
  EXPECT_EQ(TColor::black->r, 0);
}

TEST_F(ColorTest, Adjustments) {
  EXPECT_EQ(Values(TColor::Create(10, 200, 255, 0.5f)->AdjustFactor(-300)),
            (std::vector<double>{0, 0, 0, 0.5}));
  EXPECT_EQ(Values(TColor::Create(10, 200, 255, 0.5f)->AdjustFactor(100)),
            (std::vector<double>{110, 255, 255, 0.5}));
  // Each channel grows by half of itself: 100 to 150, 200 to 300 and then clamped to 255, 10 to
  // 15.
  EXPECT_EQ(Values(TColor::Create(100, 200, 10, 1)->AdjustRelative(0.5f)),
            (std::vector<double>{150, 255, 15, 1}));
  // With a last argument of 1 the values replace the channels, with 0 they are added as in the
  // next check. Both results are clamped to 0..255.
  EXPECT_EQ(Values(TColor::Create(100, 200, 10, 1)->AdjustRGB(300, -5, 7, 1)),
            (std::vector<double>{255, 0, 7, 1}));
  EXPECT_EQ(Values(TColor::Create(100, 200, 10, 1)->AdjustRGB(10, 100, -20, 0)),
            (std::vector<double>{110, 255, 0, 1}));
  // Alpha isn't clamped in either mode: 0.5 + 0.75 stays 1.25, and -2 is stored as it is.
  EXPECT_FLOAT_EQ(TColor::Create(1, 1, 1, 0.5f)->AdjustAlpha(0.75f, 0).a, 1.25f);
  EXPECT_FLOAT_EQ(TColor::Create(1, 1, 1, 0.5f)->AdjustAlpha(-2, 1).a, -2);
  // Saturation -1 around the perceived brightness turns a colour grey.
  auto grey = TColor::Create(255, 0, 0, 1);
  grey->AdjustSaturationRGB(-1);
  // Full red turns into 139 here but into 127 with AdjustSaturation below. The two methods use
  // different measures of brightness and can't be exchanged.
  EXPECT_EQ(Values(*grey), (std::vector<double>{139, 139, 139, 1}));
  EXPECT_FLOAT_EQ(TColor::white->GetBrightness(), 255);
  auto brighter = TColor::Create(128, 0, 0, 1);
  brighter->AdjustBrightness(0.5f);
  // Half as much again: 128 becomes 192, and the zero channels stay zero.
  EXPECT_EQ(Values(*brighter), (std::vector<double>{192, 0, 0, 1}));
  auto desaturated = TColor::Create(255, 0, 0, 1);
  desaturated->AdjustSaturation(-1);
  // Pure red has an HSL lightness of 0.5, and 127.5 is cut to 127.
  EXPECT_EQ(Values(*desaturated), (std::vector<double>{127, 127, 127, 1}));
}

TEST_F(ColorTest, Hex) {
  EXPECT_EQ(TColor::Create(255, 128, 0, 1)->ToHex(), u"FF8000");
  // Alpha is appended only when it isn't 1. Half of 255 is 127.5, which is rounded up to 128, or
  // 80 in hex.
  EXPECT_EQ(TColor::Create(255, 128, 0, 0.5f)->ToHex(), u"FF800080");
  // 300 is 12C in hex and only its low byte is written, so an unclamped channel wraps instead of
  // spilling into the next digits.
  EXPECT_EQ(TColor::Create(300, 0, 0, 1)->ToHex(), u"2C0000");
  for (StringView text : {u"#FF8000", u"FF8000"}) {
    TColor color(1, 2, 3, 0.25f);
    color.FromHex(text);
    // Six digits carry no alpha, so the 0.25 from before must survive.
    EXPECT_EQ(Values(color), (std::vector<double>{255, 128, 0, 0.25})) << ToUtf8(text);
  }
  TColor withAlpha;
  withAlpha.FromHex(u"FF800080");
  EXPECT_FLOAT_EQ(withAlpha.a, 128 / 255.0f);
  EXPECT_EQ(withAlpha.ToHex(), u"FF800080");
  TColor partial(9, 9, 9, 1);
  partial.FromHex(u"#1g2");  // "1g" reads 1 (stops at g), "2" reads 2
  // Channels for which the text has no digits keep their old values: blue stays 9 and alpha 1.
  EXPECT_EQ(Values(partial), (std::vector<double>{1, 2, 9, 1}));
}

TEST_F(ColorTest, PackedArgb) {
  const int32_t packed = TColor::Create(1, 2, 3, 1)->ToInt();
  EXPECT_EQ(static_cast<uint32_t>(packed), 0xFF010203u);
  EXPECT_EQ(GetARGBAlpha(packed), 255);
  EXPECT_EQ(GetARGBRed(packed), 1);
  EXPECT_EQ(GetARGBBlue(packed), 3);
  TColor back;
  back.FromInt(packed);
  EXPECT_EQ(Values(back), (std::vector<double>{1, 2, 3, 1}));
  // Every alpha byte survives FromInt and ToInt.
  for (int alpha = 0; alpha < 256; ++alpha) {
    // Alpha is held as a fraction of 255. Multiplying back can land just below a whole number,
    // where cutting would lose a step, so all 256 values are tried.
    TColor color;
    color.FromInt(MakeARGB(alpha, 0, 0, 0));
    EXPECT_EQ(GetARGBAlpha(color.ToInt()), alpha);
  }
  EXPECT_EQ(static_cast<uint32_t>(MakeARGB(255, 255, 255, 255)), 0xFFFFFFFFu);
  // Blue 256 carries into the green byte, which already holds 1, so 256 + 256 gives 512.
  EXPECT_EQ(MakeARGB(0, 0, 1, 256), 512) << "unmasked sum";
  // MakeABGR does mask its arguments: 0x1FF is reduced to FF. Red ends up in the lowest byte.
  EXPECT_EQ(static_cast<uint32_t>(MakeABGR(0x1FF, 1, 2, 3)), 0xFF030201u);
}

TEST_F(ColorTest, GreyValues) {
  EXPECT_EQ(GetARGBGreyValue(MakeARGB(0, 128, 128, 128), 0, 0), -1);
  // With the last argument set, a fully transparent pixel still yields its grey value instead of
  // -1.
  EXPECT_EQ(GetARGBGreyValue(MakeARGB(0, 128, 128, 128), 0, 1), 128);
  // The second argument is the difference allowed between channels: 127 against 128 passes with 1,
  // while 126 below is two away and gives -1.
  EXPECT_EQ(GetARGBGreyValue(MakeARGB(255, 128, 127, 128), 1, 0), 128);
  EXPECT_EQ(GetARGBGreyValue(MakeARGB(255, 128, 127, 128), 0, 0), -1);
  EXPECT_EQ(GetARGBGreyValue(MakeARGB(255, 128, 126, 128), 1, 0), -1);
}

TEST_F(ColorTest, HslRoundTrips) {
  float h, s, l;
  TColor::white->ToHSL(h, s, l);
  EXPECT_EQ((std::vector<float>{h, s, l}), (std::vector<float>{0, 0, 1}));
  TColor color;
  color.FromHSL(0, 0, 1);
  EXPECT_EQ(Values(color), (std::vector<double>{255, 255, 255, 1}));
  color.FromHSL(0, 1, 0.5f);
  EXPECT_EQ(Values(color), (std::vector<double>{255, 0, 0, 1}));
  TColor::Create(0, 0, 255, 1)->ToHSL(h, s, l);
  // Hue is a fraction of a full turn in HSL, so blue's 240 degrees read as 2/3. HSV below uses
  // degrees.
  EXPECT_NEAR(h, 2 / 3.0, 1e-6);
  for (const auto& start : {TColor(200, 100, 50, 1), TColor(10, 240, 130, 1), TColor(90, 30, 200, 1)}) {
    start.ToHSL(h, s, l);
    TColor back;
    back.FromHSL(h, s, l);
    EXPECT_NEAR(back.r, start.r, 1);
    EXPECT_NEAR(back.g, start.g, 1);
    EXPECT_NEAR(back.b, start.b, 1);
  }
}

TEST_F(ColorTest, HsvRoundTrips) {
  float h, s, v;
  TColor::Create(0, 0, 255, 1)->ToHSV(h, s, v);
  EXPECT_EQ((std::vector<float>{h, s, v}), (std::vector<float>{240, 1, 1}));
  TColor::Create(255, 0, 128, 1)->ToHSV(h, s, v);
  // 360 - 60 * 128 / 255 is about 329.88; without the wrap the hue would come out negative, near
  // -30.
  EXPECT_NEAR(h, 329.9, 0.05);
  TColor::Create(128, 128, 128, 1)->ToHSV(h, s, v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 0);
  EXPECT_NEAR(v, 0.502, 0.001);
  TColor color;
  color.FromHSV(120, 1, 255, 1);
  EXPECT_EQ(Values(color), (std::vector<double>{0, 255, 0, 1}));
  color.FromHSV(360, 1, 255, 0.5f);  // a full turn is red again
  EXPECT_EQ(Values(color), (std::vector<double>{255, 0, 0, 0.5}));
  // -120 wraps to 240, which is blue.
  color.FromHSV(-120, 1, 255, 1);
  EXPECT_EQ(Values(color), (std::vector<double>{0, 0, 255, 1}));
  for (const auto& start : {TColor(200, 100, 50, 1), TColor(10, 240, 130, 1), TColor(90, 30, 200, 1)}) {
    start.ToHSV(h, s, v);
    TColor back;
    // ToHSV gives the value as 0..1 but FromHSV expects 0..255, hence the factor.
    back.FromHSV(h, s, v * 255, 1);
    EXPECT_NEAR(back.r, start.r, 1);
    EXPECT_NEAR(back.g, start.g, 1);
    EXPECT_NEAR(back.b, start.b, 1);
  }
}

TEST_F(ColorTest, ColourListKeepsEachColourOnceAtItsLatestPosition) {
  auto a = TColor::Create(1, 2, 3, 0.5f);
  auto b = TColor::Create(1, 2, 3, 0.5f);
  a->AddToList();
  b->AddToList();
  // Adding the first object again moves it behind the second, leaving b, a. Objects are told apart
  // by identity, so two colours with equal values both stay.
  a->AddToList();
  TColor::colorList->AddLast(Value(u"not a colour"));
  EXPECT_EQ(TColor::colorList->Count(), 3);
  // The search runs from the front and returns b; had the first object kept its old place, it
  // would be found instead. The string entry has to be skipped.
  EXPECT_EQ(TColor::getFromListByRGBA(1, 2, 3, 0.5f), b);
  // Alpha is compared exactly, with no tolerance.
  EXPECT_EQ(TColor::getFromListByRGBA(1, 2, 3, 0.50001f), nullptr);
  EXPECT_EQ(TColor::getFromList(*a), b);
  TColor::red->AddToList();
  EXPECT_EQ(TColor::getFromListByRGBA(255, 0, 0, 1), TColor::red);
}

TEST_F(ColorTest, CopyFromTakesAllFourValuesAndIgnoresNull) {
  TColor color(1, 2, 3, 0.1f);
  color.CopyFrom(nullptr);
  EXPECT_EQ(Values(color), Values(TColor(1, 2, 3, 0.1f)));
  color.CopyFrom(TColor::red.get());
  EXPECT_EQ(Values(color), Values(*TColor::red));
}

TEST_F(ColorTest, DrawingLayerColoursGoBothWays) {
  DrawingLayer& layer = GetDrawingLayer();
  TColor(10, 20, 30, 0.5f).setRGBA();
  int r, g, b;
  layer.GetColor(r, g, b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(layer.GetAlpha(), 0.5f);
  // setRGB leaves the layer's alpha alone, so the 0.5 from setRGBA must remain and the 0.9 is
  // dropped.
  TColor(40, 50, 60, 0.9f).setRGB();
  EXPECT_EQ(layer.GetAlpha(), 0.5f);
  // The clear colour is separate from the drawing colour, so the get() below still reads 40, 50,
  // 60.
  TColor(7, 8, 9, 0.1f).setCls();
  TColor read;
  read.get();
  EXPECT_EQ(Values(read), (std::vector<double>{40, 50, 60, 0.5}));
  read.getFromClsColor();
  // The 0.1 given to setCls turns up nowhere: the clear colour brings only its three channels.
  EXPECT_EQ(Values(read), (std::vector<double>{7, 8, 9, 0.5}));
}
