/*
 * Converts colours between channels, HSL, HSV, hex text and packed 32-bit numbers, adjusts them,
 * and exchanges them with the drawing layer. Methods that change their own object call
 * CheckChangeable before writing, so a shared named colour raises an error and callers change a
 * Copy instead. The HSL adjustments go through ToHSL and back through FromHSL, which leaves alpha
 * alone. InitModuleColor has to run before names or the colour list are used, as it sets up both.
 */
#include "Qelt/gfx/color.h"

#include <algorithm>
#include <cmath>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

int ClampChannel(int value) { return std::clamp(value, 0, 255); }

// Truncates toward zero, then clamps to 0-255.
int TruncChannel(double value) { return ClampChannel(TruncToInt(value)); }

// Clamps first, then truncates (the order Mix and the saturation change use).
int ClampThenTrunc(double value) { return TruncToInt(std::clamp(value, 0.0, 255.0)); }

// Gives one channel for a hue t in turns, between the lowest value p and the highest q: rising for
// a sixth, q up to a half, falling until two thirds, then p. With p = 0, q = 1 and t = 1/12 the
// result is 0.5.
float HueToRGB(float p, float q, float t) {
  if (t < 0) {
    // One wrap is enough for a hue from 0 to 1, since FromHSL shifts it by a third at most.
    t += 1;
  } else if (t > 1) {
    t -= 1;
  }
  if (t < 1.0f / 6) return p + (q - p) * 6 * t;
  if (t < 1.0f / 2) return q;
  if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
  return p;
}

// The alpha on the byte scale, as ToInt and ToHex write it.
int AlphaByte(float a) { return TruncToInt(std::ceil(a * 255.0f)); }

char16_t HexDigit(int value) { return u"0123456789ABCDEF"[value & 15]; }

// High digit first: 200 is 12 * 16 + 8 and becomes "C8".
String HexByte(int value) { return {HexDigit(value >> 4), HexDigit(value)}; }

// Reads up to two hex digits; stops at the first other character; nothing read gives 0.
int ReadHexPiece(StringView piece) {
  int value = 0;
  for (char16_t c : piece) {
    int digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else {
      break;
    }
    // "1F" gives 1, then 1 * 16 + 15 = 31. A lone "A" is 10, not a doubled "AA".
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

std::shared_ptr<TColor> TColor::Create(int r, int g, int b, float a) {
  return std::make_shared<TColor>(r, g, b, a);
}

std::shared_ptr<TColor> TColor::CreateGrey(int grey, float a) { return Create(grey, grey, grey, a); }

std::shared_ptr<TColor> TColor::CreateFromMix(const TColor& colorA, const TColor& colorB, float t) {
  auto color = colorA.Copy();
  color->Mix(colorB, t);
  return color;
}

std::shared_ptr<TColor> TColor::FromName(StringView name, float a) {
  const String lower = ToLowerText(name);
  const std::shared_ptr<const TColor>* shared = nullptr;
  if (lower == u"red") shared = &red;
  if (lower == u"green") shared = &green;
  if (lower == u"blue") shared = &blue;
  if (lower == u"black") shared = &black;
  if (lower == u"white") shared = &white;
  // An unknown name gives opaque white; the alpha argument applies to the known names only.
  if (!shared) return white->Copy();
  auto color = (*shared)->Copy();
  color->a = a;
  return color;
}

std::shared_ptr<TColor> TColor::getFromList(const TColor& color) {
  return getFromListByRGBA(color.r, color.g, color.b, color.a);
}

std::shared_ptr<TColor> TColor::getFromListByRGBA(int r, int g, int b, float a) {
  for (const Value& entry : *colorList) {
    auto color = entry.As<TColor>();
    // Alpha is compared exactly, so values that differ only by float rounding do not match.
    if (color && color->r == r && color->g == g && color->b == b && color->a == a) return color;
  }
  return nullptr;
}

std::shared_ptr<const TColor> TColor::MakeShared(int r, int g, int b) {
  auto color = Create(r, g, b, 1.0f);
  color->shared_ = true;
  return color;
}

void TColor::CheckChangeable() const {
  if (shared_) Throw(u"TColor: a shared colour (" + ToString() + u") cannot be changed; change a Copy");
}

String TColor::ToString() const {
  return IntToText(r) + u", " + IntToText(g) + u", " + IntToText(b) + u", " + FloatToText(a);
}

std::shared_ptr<TColor> TColor::Copy() const { return Create(r, g, b, a); }

TColor& TColor::CopyFrom(const TColor* other) {
  // A null source returns before the check, so it raises no error even on a shared colour.
  if (!other) return *this;
  CheckChangeable();
  r = other->r;
  g = other->g;
  b = other->b;
  a = other->a;
  return *this;
}

const TColor& TColor::AddToList() const {
  // The list holds values of mutable objects; shared colours stay guarded by CheckChangeable.
  auto self = std::const_pointer_cast<TColor>(Self<TColor>());
  // Removing first moves an already listed colour to the end instead of listing it twice.
  colorList->Remove(self);
  colorList->AddLast(self);
  return *this;
}

float TColor::GetBrightness() const {
  // The weights add up to 1, so a grey's brightness is its own value; pure red gives about 139.
  return static_cast<float>(std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b));
}

TColor& TColor::Mix(const TColor& other, float t) {
  CheckChangeable();
  t = std::clamp(t, 0.0f, 1.0f);
  // t = 0 keeps this colour and t = 1 gives the other. Halfway between 0 and 255 is 127.5, stored
  // as 127.
  r = ClampThenTrunc(r * (1 - t) + other.r * t);
  g = ClampThenTrunc(g * (1 - t) + other.g * t);
  b = ClampThenTrunc(b * (1 - t) + other.b * t);
  a = std::clamp(a * (1 - t) + other.a * t, 0.0f, 1.0f);
  return *this;
}

TColor& TColor::AdjustRelative(float f) {
  CheckChangeable();
  // Scaling leaves a channel of 0 at 0. With f = 0.5, 100 becomes 150 and 200 is cut from 300 to
  // 255.
  r = TruncChannel(r * (1 + f));
  g = TruncChannel(g * (1 + f));
  b = TruncChannel(b * (1 + f));
  return *this;
}

TColor& TColor::AdjustFactor(int delta) {
  CheckChangeable();
  // Adding, unlike the scaling in AdjustRelative, can lighten black too.
  r = ClampChannel(r + delta);
  g = ClampChannel(g + delta);
  b = ClampChannel(b + delta);
  return *this;
}

TColor& TColor::AdjustSaturationRGB(float f) {
  CheckChangeable();
  // The grey level is taken before any channel changes, as all three move toward or away from it.
  // With p = 100 and f = 0.5, a red of 200 becomes 100 + 100 * 1.5 = 250; f = -1 turns every
  // channel into p.
  const auto p = static_cast<float>(std::sqrt(0.299f * r * r + 0.587f * g * g + 0.114f * b * b));
  const float k = 1 + f;
  r = ClampThenTrunc(p + (r - p) * k);
  g = ClampThenTrunc(p + (g - p) * k);
  b = ClampThenTrunc(p + (b - p) * k);
  return *this;
}

TColor& TColor::AdjustSaturation(float f) {
  CheckChangeable();
  float h, s, l;
  ToHSL(h, s, l);
  // A grey has saturation 0, so no factor gives it a tint.
  FromHSL(h, s * (1 + f), l);
  return *this;
}

TColor& TColor::AdjustBrightness(float f) {
  CheckChangeable();
  float h, s, l;
  ToHSL(h, s, l);
  // Black has lightness 0 and stays black whatever the factor.
  FromHSL(h, s, l * (1 + f));
  return *this;
}

TColor& TColor::AdjustAlpha(float value, int absolute) {
  CheckChangeable();
  a = absolute ? value : a + value;
  return *this;
}

TColor& TColor::AdjustRGB(int red, int green, int blue, int absolute) {
  CheckChangeable();
  r = ClampChannel(absolute ? red : r + red);
  g = ClampChannel(absolute ? green : g + green);
  b = ClampChannel(absolute ? blue : b + blue);
  return *this;
}

int TColor::ToHSL(float& h, float& s, float& l) const {
  const float rf = r / 255.0f, gf = g / 255.0f, bf = b / 255.0f;
  const float max = std::max({rf, gf, bf}), min = std::min({rf, gf, bf});
  l = (max + min) / 2;
  // Equal channels have no hue, and leaving here avoids dividing by a zero d below.
  if (max == min) {
    h = 0;
    s = 0;
    return 0;
  }
  const float d = max - min;
  // The divisor depends on the half of the lightness range, which keeps saturation between 0 and
  // 1.
  s = l > 0.5f ? d / (2 - max - min) : d / (max + min);
  if (max == rf) {
    // The hue is counted in sixths of a turn from the largest channel. Adding 6 when blue exceeds
    // green avoids a negative hue: magenta gives -1 + 6 = 5, and 5/6 after the division.
    h = (gf - bf) / d + (g < b ? 6 : 0);
  } else if (max == gf) {
    h = (bf - rf) / d + 2;
  } else {
    h = (rf - gf) / d + 4;
  }
  h /= 6;
  return 0;
}

int TColor::FromHSL(float h, float s, float l) {
  CheckChangeable();
  if (std::abs(s) < 0.0001f) {
    r = g = b = TruncChannel(l * 255);
    return 0;
  }
  // q is the highest channel level and p the lowest, with l as their mean. For l = 0.5 and s = 1
  // they are 1 and 0, so hue 0 gives pure red.
  const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
  const float p = 2 * l - q;
  r = ClampThenTrunc(255 * HueToRGB(p, q, h + 1.0f / 3));
  g = ClampThenTrunc(255 * HueToRGB(p, q, h));
  b = ClampThenTrunc(255 * HueToRGB(p, q, h - 1.0f / 3));
  return 0;
}

int TColor::ToHSV(float& h, float& s, float& v) const {
  float min, max, term, base;
  if (r < g && r < b) {
    min = r / 255.0f;
  } else if (g < b) {
    min = g / 255.0f;
  } else {
    min = b / 255.0f;
  }
  // When red ties with another channel for the largest, a later branch takes over and still gets
  // the right hue: yellow is 120 - 60 = 60 degrees.
  if (r > g && r > b) {
    max = r / 255.0f, term = (g - b) / 255.0f, base = 0;
  } else if (g > b) {
    max = g / 255.0f, term = (b - r) / 255.0f, base = 120;
  } else {
    max = b / 255.0f, term = (r - g) / 255.0f, base = 240;
  }
  // Black is caught here too, so the division by max below never meets a zero.
  if (max == min) {
    h = 0;
    s = 0;
  } else {
    h = base + 60 * term / (max - min);
    // Only the red branch, with base 0, can go negative: -30 becomes 330.
    if (h < 0) h += 360;
    s = (max - min) / max;
  }
  v = max;
  return 0;
}

TColor& TColor::FromHSV(float h, float s, float v, float alpha) {
  CheckChangeable();
  // The sector and its fraction come from the hue taken modulo 360, so that hues of 360 and more
  // or below 0 name the same colours as their equivalents in 0-360.
  const float hh = h / 60.0f;
  const float whole = std::floor(hh);
  // The remainder of a negative number is negative in C++, hence the added 6 and the second
  // modulo. A hue of -30 has whole = -1 and lands in sector 5 with f = 0.5, just as 330 does.
  const int i = ((TruncToInt(whole) % 6) + 6) % 6;
  const float f = hh - whole;
  const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  // One row per sector of 60 degrees, with v on the 0-255 scale. For h = 60, s = 1, v = 255 the
  // sector is 1 and f is 0, so the row {q, v, p} gives 255, 255, 0.
  const float channels[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  r = TruncToInt(channels[i][0]);
  g = TruncToInt(channels[i][1]);
  b = TruncToInt(channels[i][2]);
  a = alpha;
  return *this;
}

TColor& TColor::FromInt(int32_t argb) {
  CheckChangeable();
  r = GetARGBRed(argb);
  g = GetARGBGreen(argb);
  b = GetARGBBlue(argb);
  a = GetARGBAlpha(argb) / 255.0f;
  return *this;
}

int32_t TColor::ToInt() const { return MakeARGB(AlphaByte(a), r, g, b); }

String TColor::ToHex() const {
  String hex = HexByte(r) + HexByte(g) + HexByte(b);
  // Alpha is written last, and only when not opaque: 255, 128, 0 with alpha 0.5 becomes
  // "FF800080".
  if (a < 1.0f) hex += HexByte(AlphaByte(a));
  return hex;
}

TColor& TColor::FromHex(StringView text) {
  CheckChangeable();
  std::size_t position = !text.empty() && text[0] == u'#' ? 1 : 0;
  // Channels without digits keep their values: "#FF80" sets red to 255 and green to 128 and leaves
  // blue and alpha. Three-digit text is not expanded; "F80" reads as F8 and 0.
  for (int piece = 0; piece < 4 && position < text.size(); ++piece, position += 2) {
    const int value = ReadHexPiece(text.substr(position, 2));
    if (piece == 0) r = value;
    if (piece == 1) g = value;
    if (piece == 2) b = value;
    if (piece == 3) a = value / 255.0f;
  }
  return *this;
}

const TColor& TColor::setRGB() const {
  // The layer's alpha stays as it was; setRGBA sets both.
  GetDrawingLayer().SetColor(r, g, b);
  return *this;
}

const TColor& TColor::setCls() const {
  GetDrawingLayer().SetClsColor(r, g, b);
  return *this;
}

const TColor& TColor::setRGBA() const {
  GetDrawingLayer().SetColor(r, g, b);
  GetDrawingLayer().SetAlpha(a);
  return *this;
}

TColor& TColor::get() {
  CheckChangeable();
  GetDrawingLayer().GetColor(r, g, b);
  a = GetDrawingLayer().GetAlpha();
  return *this;
}

TColor& TColor::getFromClsColor() {
  CheckChangeable();
  GetDrawingLayer().GetClsColor(r, g, b);
  // The alpha comes from the drawing state, as the clear colour is read as three channels only.
  a = GetDrawingLayer().GetAlpha();
  return *this;
}

SavedDrawingColor::SavedDrawingColor() {
  GetDrawingLayer().GetColor(r_, g_, b_);
  alpha_ = GetDrawingLayer().GetAlpha();
}

void SavedDrawingColor::Restore() const {
  GetDrawingLayer().SetColor(r_, g_, b_);
  GetDrawingLayer().SetAlpha(alpha_);
}

// The unsigned cast keeps the shift from copying the sign bit, so an opaque colour gives 255 and
// not -1.
int GetARGBAlpha(int32_t argb) { return static_cast<int>(static_cast<uint32_t>(argb) >> 24); }
int GetARGBRed(int32_t argb) { return static_cast<int>((static_cast<uint32_t>(argb) >> 16) & 0xFF); }
int GetARGBGreen(int32_t argb) { return static_cast<int>((static_cast<uint32_t>(argb) >> 8) & 0xFF); }
int GetARGBBlue(int32_t argb) { return static_cast<int>(static_cast<uint32_t>(argb) & 0xFF); }

int32_t MakeARGB(int a, int r, int g, int b) {
  // The parts are added unmasked, so each must be within 0-255: a green of 256 would raise red by
  // 1.
  const uint32_t sum = (static_cast<uint32_t>(a) << 24) + (static_cast<uint32_t>(r) << 16) +
                       (static_cast<uint32_t>(g) << 8) + static_cast<uint32_t>(b);
  return static_cast<int32_t>(sum);
}

int32_t MakeABGR(int a, int r, int g, int b) {
  // Red takes the lowest byte here. The masks drop excess bits instead of carrying them into the
  // next channel.
  const uint32_t packed = ((static_cast<uint32_t>(a) & 0xFF) << 24) |
                          ((static_cast<uint32_t>(b) & 0xFF) << 16) |
                          ((static_cast<uint32_t>(g) & 0xFF) << 8) | (static_cast<uint32_t>(r) & 0xFF);
  return static_cast<int32_t>(packed);
}

int GetARGBGreyValue(int32_t argb, int tolerant, int withTransparent) {
  if (GetARGBAlpha(argb) == 0 && !withTransparent) return -1;
  const int r = GetARGBRed(argb), g = GetARGBGreen(argb), b = GetARGBBlue(argb);
  // The tolerant test measures from red only, so 100, 99, 101 passes and gives 100 although green
  // and blue differ by 2.
  const bool grey = tolerant ? std::abs(r - g) <= 1 && std::abs(r - b) <= 1 : r == g && r == b;
  return grey ? r : -1;
}

void InitModuleColor() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  InitModuleDrawingLayer();
  RegisterType<TColor>();
  TColor::colorList = std::make_shared<TList>();
  // A state reset swaps in an empty list, while the shared named colours stay as they are.
  RegisterStateReset([] { TColor::colorList = std::make_shared<TList>(); });
  TColor::black = TColor::MakeShared(0, 0, 0);
  TColor::white = TColor::MakeShared(255, 255, 255);
  TColor::red = TColor::MakeShared(255, 0, 0);
  TColor::green = TColor::MakeShared(0, 255, 0);
  TColor::blue = TColor::MakeShared(0, 0, 255);
}
