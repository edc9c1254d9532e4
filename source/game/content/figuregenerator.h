// Generated portrait faces. Sprite parts (background, hair, body, neck, clothes, face, eyes, iris,
// nose, ears, mouth, front hair, eyebrows, beard) are declared in resource files and registered
// per part type as they load:
//
//   <fgpart sprite="gfx_face_nose_1" partType="9" gender="0" age="0" skin="1" />
//   <figuregeneratorpart sprite="gfx_face_beard_1" partType="14" gender="1" />
//
// TFigureGenerator::GenerateFigure picks one part per type (the beard one time in four), a skin
// colour for the skin tone and clothing and hair colours; GetFigureCode writes the face as text and
// GenerateFigureFromCode builds the same face again, as long as the same parts were registered in
// the same order. GenerateImage composes the parts into one new image.
//
// The figure code: 18 fields joined by ":": gender, age group, skin tone, the skin colour as
// TColor::ToHex writes it ("-1" for none), then one field per part type 1 to 14: "-1" for no part,
// else the part's index in its type's registration list, with "#" and the tint's hex when the tint
// is stored (every tint without a skin colour; with one, only the tints of parts that show no
// skin). Codes of fewer fields fall back to random faces (see GenerateFigureFromCode); a code of 17
// fields has no beard.
//
// Faces draw from the platform random source (PlatformRandomInt), never from the seeded
// generator, so that the seeded sequence of a database load does not depend on faces.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/sprite.h"

class TFigureGeneratorPart : public TObject {
  ZEVRA_TYPE(TFigureGeneratorPart, TObject)

  static constexpr int32_t PART_BG = 1;
  static constexpr int32_t PART_HAIR_BACK = 2;
  static constexpr int32_t PART_BODY = 3;
  static constexpr int32_t PART_NECK = 4;
  static constexpr int32_t PART_CLOTH = 5;
  static constexpr int32_t PART_FACE = 6;
  static constexpr int32_t PART_EYES = 7;
  static constexpr int32_t PART_EYES_IRIS = 8;
  static constexpr int32_t PART_NOSE = 9;
  static constexpr int32_t PART_EARS = 10;
  static constexpr int32_t PART_MOUTH = 11;
  static constexpr int32_t PART_HAIR_FRONT = 12;
  static constexpr int32_t PART_EYEBROWS = 13;
  static constexpr int32_t PART_BEARD = 14;
  static constexpr int32_t PART_TYPES = 14;

  // Not saved: looked up again by spriteName.
  SpritePtr sprite;
  String spriteName;
  int32_t partType = 0;
  // 0 any, 1 male, 2 female.
  int32_t gender = 0;
  // 0 any, 1 younger, 2 older.
  int32_t age = 0;
  // The part shows skin and takes the skin colour.
  int32_t skinVisible = 0;

  // spriteName becomes the sprite's name ("" for none).
  virtual TFigureGeneratorPart& Init(const SpritePtr& partSprite, int32_t type, int32_t genderValue,
                                     int32_t ageValue, int32_t skinVisibleValue);
  // partType + "_" + sprite name ("nosprite") + "_" + gender + "_" + age.
  virtual String GetGUID() const;
  // The sprite, fetched from the registry by spriteName (and kept) when there is none yet.
  virtual SpritePtr GetSprite();
  // Draws the sprite at (x, y); a tint mixes half into the drawing colour for this draw.
  virtual void Draw(float x, float y, const std::shared_ptr<TColor>& tint);
};

using FigurePartPtr = std::shared_ptr<TFigureGeneratorPart>;

class TFigureGeneratorFigure : public TObject {
  ZEVRA_TYPE(TFigureGeneratorFigure, TObject)

  int32_t gender = 0;
  int32_t age = 0;
  int32_t skinTone = 0;
  // Entry k - 1 for part type k.
  std::array<FigurePartPtr, TFigureGeneratorPart::PART_TYPES> parts{};
  // The tint of each part; null draws it as it is.
  std::array<ColorPtr, TFigureGeneratorPart::PART_TYPES> partsColor{};

  virtual String GetFigureCode() const;
  // Both ignore part types outside 1 to 14.
  virtual void SetPart(int32_t partType, const FigurePartPtr& part);
  virtual void SetPartColor(int32_t partType, const ColorPtr& tint);
  // Stores the tone and sets a skin colour drawn from its set, its brightness varied a little.
  virtual void SetSkinTone(int32_t tone);
  // The tint of the first present skin-showing part in drawing order; null when there is none.
  virtual ColorPtr GetSkinColor() const;
  // The tint of every present skin-showing part.
  virtual void SetSkinColor(const ColorPtr& color);
  // Draws the clothing colour and the hair colour (hair, eyebrows and beard).
  virtual void ColorizeElements();
  // The drawable parts composed in drawing order into a new image the size of the first one; null
  // when no part can be drawn.
  virtual ImagePtr GenerateImage();
  // Draws every present part at (x, y) with its tint.
  virtual void Draw(float x, float y);

  // The part or tint of a type; null outside 1 to 14.
  FigurePartPtr PartOf(int32_t partType) const;
  ColorPtr TintOf(int32_t partType) const;
};

using GeneratorFigurePtr = std::shared_ptr<TFigureGeneratorFigure>;

class TFigureGenerator : public TObject {
  ZEVRA_TYPE(TFigureGenerator, TObject)

  // The order in which parts are chosen, drawn and composed (the beard after the ears), and the
  // chance in percent that a part of that position is used.
  static constexpr std::array<int32_t, 14> partOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 11, 12, 13};
  static constexpr std::array<int32_t, 14> partChance = {100, 100, 100, 100, 100, 100, 100,
                                                         100, 100, 100, 25,  100, 100, 100};

  // Appends the part to its type's list unless it is listed already; types outside 1 to 14 are
  // ignored.
  static void RegisterPart(const FigurePartPtr& part);
  // A part of the type for the gender and age (0: parts marked 0 for it; both 0: any part);
  // null when none fits.
  static FigurePartPtr GetRandomPart(int32_t partType, int32_t gender, int32_t age);
  // Null for an invalid type or index.
  static FigurePartPtr GetPartAtIndex(int32_t partType, int32_t index);
  // -1 when the part (the same object) is not listed under the type.
  static int32_t GetPartIndex(int32_t partType, const FigurePartPtr& part);
  static GeneratorFigurePtr GenerateFigureFromCode(StringView code);
  // A random face; 0 for the skin tone (1 to 3) or the gender (1 or 2) draws one.
  static GeneratorFigurePtr GenerateFigure(int32_t skinTone, int32_t gender, int32_t age);

  // The registered parts of a type, in registration order (empty for an invalid type).
  static const std::vector<FigurePartPtr>& RegisteredParts(int32_t partType);
  // Forgets every registered part (the shared reset of tests does it too).
  static void ResetForTests();
};

// The registry loader of "figuregeneratorpart" and "fgpart" elements. An element without a sprite
// is logged and skipped; one whose sprite is not loaded yet waits in the deferred queue.
class TRegistryFigureGeneratorPartLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistryFigureGeneratorPartLoader, TRegistryBaseLoader)

  void Init() override;
  // "sprite", "age", "gender", "skin" and "partType"; null (logged) without a sprite.
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  // "name", else "unknownfiguregenetatorpart".
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  // The registered part; null while the sprite is missing (or only the default sprite stands in).
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
};

void InitModuleFigureGenerator();
