// TColor, the colour value of the system: integer red, green and blue (0-255 by convention) and a
// float alpha (0 transparent to 1 opaque), with mixing, adjusting, HSL/HSV, hex and packed-ARGB
// conversions and the link to the drawing layer's colour, alpha and clear colour. Packed colours
// are 32-bit ARGB integers: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
//
// The five shared colours (black, white, red, green, blue) are read by everyone and never change:
// they are held as const, and every changing operation on them raises an error. Take a Copy first.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/platform/containers.h"

class TColor : public TObject {
  ZEVRA_TYPE(TColor, TObject)

  int r = 0;
  int g = 0;
  int b = 0;
  float a = 1.0f;

  TColor() = default;
  TColor(int red, int green, int blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

  // Colours registered with AddToList, in registration order (values; non-colours are skipped).
  static inline std::shared_ptr<TList> colorList;
  static inline std::shared_ptr<const TColor> black, white, red, green, blue;

  static std::shared_ptr<TColor> Create(int r, int g, int b, float a = 1.0f);
  static std::shared_ptr<TColor> CreateGrey(int grey, float a = 1.0f);
  // A copy of colorA mixed towards colorB by t.
  static std::shared_ptr<TColor> CreateFromMix(const TColor& colorA, const TColor& colorB, float t);
  // A copy of the shared colour named (case-insensitively) "red", "green", "blue", "black" or
  // "white" with alpha a; any other name gives white with alpha 1.0.
  static std::shared_ptr<TColor> FromName(StringView name, float a = 1.0f);
  static std::shared_ptr<TColor> getFromList(const TColor& color);
  // The first listed colour with these channels and exactly this alpha; null when none.
  static std::shared_ptr<TColor> getFromListByRGBA(int r, int g, int b, float a);

  // "r, g, b, a" with the alpha as a float text.
  String ToString() const override;
  std::shared_ptr<TColor> Copy() const;
  // Takes the four values of other; null changes nothing.
  TColor& CopyFrom(const TColor* other);
  // Lists the colour once, at the end of colorList.
  const TColor& AddToList() const;
  // Perceived brightness on the 0-255 scale.
  float GetBrightness() const;
  // Blends towards other by t (clamped to 0-1).
  TColor& Mix(const TColor& other, float t);
  TColor& AdjustRelative(float f);
  // Adds delta to each of r, g, b, clamped to 0-255.
  TColor& AdjustFactor(int delta);
  TColor& AdjustSaturationRGB(float f);
  TColor& AdjustSaturation(float f);
  TColor& AdjustBrightness(float f);
  TColor& AdjustAlpha(float value, int absolute);
  TColor& AdjustRGB(int red, int green, int blue, int absolute);
  // Hue, saturation and lightness, each 0 to 1.
  int ToHSL(float& h, float& s, float& l) const;
  int FromHSL(float h, float s, float l);
  // Hue in degrees, saturation and value 0 to 1.
  int ToHSV(float& h, float& s, float& v) const;
  // Value on the channel scale (0-255); the hue is taken modulo 360.
  TColor& FromHSV(float h, float s, float v, float alpha);
  TColor& FromInt(int32_t argb);
  int32_t ToInt() const;
  // "RRGGBB", plus "AA" when the alpha is below 1.0; upper case, no "#".
  String ToHex() const;
  // Reads pairs of hex digits (after an optional "#") into r, g, b and, with a fourth pair, a.
  TColor& FromHex(StringView text);

  // The drawing layer: current colour (setRGB), colour and alpha (setRGBA), clear colour (setCls);
  // get reads the current colour and alpha, getFromClsColor the clear colour and current alpha.
  const TColor& setRGB() const;
  const TColor& setCls() const;
  const TColor& setRGBA() const;
  TColor& get();
  TColor& getFromClsColor();

  // True for the five shared colours.
  bool IsShared() const { return shared_; }

 private:
  friend void InitModuleColor();
  static std::shared_ptr<const TColor> MakeShared(int r, int g, int b);
  // Raises an error when the colour is a shared one.
  void CheckChangeable() const;

  bool shared_ = false;
};

using ColorPtr = std::shared_ptr<TColor>;

// The drawing layer's colour and alpha as they were when the guard was made, put back when it
// ends (or on Restore): drawing code changes them freely in between.
class SavedDrawingColor {
 public:
  SavedDrawingColor();
  ~SavedDrawingColor() { Restore(); }
  SavedDrawingColor(const SavedDrawingColor&) = delete;
  SavedDrawingColor& operator=(const SavedDrawingColor&) = delete;

  void Restore() const;
  float Alpha() const { return alpha_; }
  // A new colour of the saved values.
  std::shared_ptr<TColor> Color() const { return TColor::Create(r_, g_, b_, alpha_); }

 private:
  int r_ = 0, g_ = 0, b_ = 0;
  float alpha_ = 1;
};

// Packed-colour functions.
int GetARGBAlpha(int32_t argb);
int GetARGBRed(int32_t argb);
int GetARGBGreen(int32_t argb);
int GetARGBBlue(int32_t argb);
// a << 24 + r << 16 + g << 8 + b in 32-bit wrap-around arithmetic, unmasked (callers pass bytes).
int32_t MakeARGB(int a, int r, int g, int b);
// Bytes masked and placed as alpha 24-31, blue 16-23, green 8-15, red 0-7.
int32_t MakeABGR(int a, int r, int g, int b);
// The red byte when the pixel is grey (tolerant: red-green and red-blue differ by at most 1) and
// counts (alpha not 0, or withTransparent set); else -1.
int GetARGBGreyValue(int32_t argb, int tolerant, int withTransparent);

void InitModuleColor();
