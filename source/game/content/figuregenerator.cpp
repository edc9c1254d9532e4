/*
 * Builds faces from layered sprite parts, at random or from a text code, and draws them or renders
 * them to an image. The loader turns registry entries into parts and adds them to shared lists,
 * one per part type; the generator picks from these lists to fill a figure's slots, after which
 * the figure takes its skin, cloth and hair colours. A figure code stores positions in those
 * lists, so it gives back the same face only while parts are registered in the same order. Parts
 * must be in place before skin is coloured, because the skin colour is kept only in the slots of
 * skin-showing parts.
 */
#include "game/content/figuregenerator.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/imagehelper.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/sysrandom.h"
#include "Qelt/platform/typebuilder.h"

namespace {

using Part = TFigureGeneratorPart;
constexpr int32_t kTypes = Part::PART_TYPES;

bool IsPartType(int32_t partType) { return partType >= 1 && partType <= kTypes; }
// Part types count from 1 and slots from 0, so type 1 is slot 0. There is no check here: type 0
// would wrap to a huge index, so callers test IsPartType, loop from 1 to kTypes, or take types
// from partOrder, whose entries must stay in that range.
std::size_t SlotOf(int32_t partType) { return static_cast<std::size_t>(partType - 1); }

// Every draw of a face, bounds included.
int32_t Roll(int32_t low, int32_t high) { return PlatformRandomInt(low, high); }

// The list must not be empty, as the draw would then run from 0 to -1 and index nothing;
// GetRandomPart tests for this before each call.
template <class T>
const T& Pick(const std::vector<T>& items) {
  return items[static_cast<std::size_t>(Roll(0, static_cast<int32_t>(items.size()) - 1))];
}

// A part's position in its list is the number written into figure codes. RegisterPart only
// appends, which keeps positions already handed out valid.
struct RegisteredParts {
  std::array<std::vector<FigurePartPtr>, kTypes> lists;  // entry k - 1 for part type k
};

std::array<std::vector<FigurePartPtr>, kTypes>& Registered() {
  return SharedState<RegisteredParts>::Get().lists;
}

struct Rgb {
  int r, g, b;
};

ColorPtr ColorOf(const Rgb& rgb) { return TColor::Create(rgb.r, rgb.g, rgb.b, 1.0f); }

// clang-format off
const std::vector<Rgb> kSkinTone1 = {{106, 65, 46}, {128, 87, 62}, {165, 57, 0}};
const std::vector<Rgb> kSkinTone2 = {{255, 220, 177}, {229, 194, 152}, {204, 132, 67}, {223, 185, 151}};
const std::vector<Rgb> kSkinToneOther = {{255, 218, 204}, {253, 192, 168}, {233, 145, 110}, {245, 210, 195}};
// PaletteClothColor draws an entry by number from 1 to 18, the size of this list. Adding or
// removing a colour means changing that bound as well.
const std::vector<Rgb> kClothPalette = {
    {255, 180, 0}, {100, 130, 0}, {215, 210, 0}, {120, 220, 0}, {50, 220, 0}, {250, 50, 120},
    {0, 180, 220}, {0, 80, 220}, {100, 80, 200}, {220, 0, 40}, {40, 190, 70}, {40, 0, 220},
    {200, 100, 90}, {40, 70, 130}, {100, 100, 100}, {230, 230, 230}, {150, 150, 150}, {35, 35, 35}};
// HairColor draws 1 or 2 for a list with more than one shade, so a third shade added here would
// not be chosen unless that draw changes too.
const std::vector<Rgb> kBlond = {{225, 200, 45}, {225, 210, 50}};
const std::vector<Rgb> kBlack = {{30, 25, 20}};
const std::vector<Rgb> kBrown = {{80, 30, 10}, {80, 40, 15}};
const std::vector<Rgb> kRed = {{255, 100, 0}, {245, 120, 15}};
// clang-format on

// A clothing colour mixed freely by gender, sometimes brightened.
ColorPtr FreeClothColor(int32_t gender) {
  ColorPtr color;
  if (gender == 1) {
    // Red stays at or below 8 * 16 = 128 while green and blue reach 248. Drawing into named
    // variables fixes the order of the rolls; as call arguments their order would be unspecified.
    const int r = Roll(1, 8) * 16, g = Roll(1, 8) * 31, b = Roll(1, 8) * 31;
    color = TColor::Create(r, g, b);
  } else if (gender == 2) {
    // Here blue is the channel held to 128, and the draws start at 0, so a channel can be missing
    // altogether.
    const int r = Roll(0, 8) * 31, g = Roll(0, 8) * 31, b = Roll(0, 8) * 16;
    color = TColor::Create(r, g, b);
  } else {
    const int r = Roll(1, 8) * 31, g = Roll(1, 8) * 31, b = Roll(1, 8) * 31;
    color = TColor::Create(r, g, b);
  }
  // Applies for rolls 1 to 74, so in 74 of 100 cases, with an amount from 0.01 to 0.30.
  if (Roll(1, 100) < 75) color->AdjustBrightness(Roll(1, 30) / 100.0f);
  return color;
}

// A palette colour, varied in brightness and then in one channel or in saturation.
ColorPtr PaletteClothColor() {
  ColorPtr color = ColorOf(kClothPalette[static_cast<std::size_t>(Roll(1, 18) - 1)]);
  // The amount runs from 0.01 - 0.2 = -0.19 to 0.30 - 0.2 = 0.10, so darkening is more likely than
  // brightening.
  color->AdjustBrightness(Roll(1, 30) / 100.0f - 0.2f);
  // The second chance is rolled only when the first fails: 24% get a channel shift of -14 to 15,
  // 49% of the remaining 76% (about 37%) lose saturation, and about 39% stay as they are.
  if (Roll(1, 100) < 25) {
    const int channel = Roll(1, 3);
    const int shift = Roll(1, 30) - 15;
    color->AdjustRGB(channel == 1 ? shift : 0, channel == 2 ? shift : 0, channel == 3 ? shift : 0, 0);
  } else if (Roll(1, 100) < 50) {
    color->AdjustSaturation(-Roll(1, 50) / 100.0f);
  }
  return color;
}

ColorPtr HairColor(int32_t skinTone, int32_t gender) {
  // Weights out of 100, with red taking what is left. As the comparisons below are strict, blond
  // gets one roll less than its weight: with these defaults 1 to 19 is blond, 20 to 57 black, 58
  // to 85 brown and 86 to 100 red. Weights that add up to more than 100 would shut red out.
  int blond = 20, black = 38, brown = 28;
  if (skinTone == 1) {
    blond = 5, black = 60, brown = 20;
  } else if (skinTone == 2) {
    blond = 2, black = gender == 2 ? 75 : 83, brown = 8;
  }
  const int r = Roll(1, 100);
  const std::vector<Rgb>& shades = r < blond                   ? kBlond
                                   : r < blond + black         ? kBlack
                                   : r < blond + black + brown ? kBrown
                                                               : kRed;
  // Each pair of shades is chosen by a draw of 1 to 2; black has one shade.
  ColorPtr color =
      ColorOf(shades.size() > 1 ? shades[static_cast<std::size_t>(Roll(1, 2) - 1)] : shades.front());
  color->AdjustBrightness(Roll(1, 30) / 100.0f - 0.2f);
  return color;
}

ColorPtr ColorFromHex(StringView hex) {
  auto color = std::make_shared<TColor>();
  color->FromHex(hex);
  return color;
}

}  // namespace

// Part --------------------------------------------------------------------------------------------

TFigureGeneratorPart& TFigureGeneratorPart::Init(const SpritePtr& partSprite, int32_t type,
                                                 int32_t genderValue, int32_t ageValue,
                                                 int32_t skinVisibleValue) {
  sprite = partSprite;
  // The name is kept beside the sprite because the sprite field is registered as "nosave";
  // GetSprite uses the name to fetch the sprite again.
  spriteName = partSprite ? partSprite->GetName() : String();
  partType = type;
  gender = genderValue;
  age = ageValue;
  skinVisible = skinVisibleValue;
  return *this;
}

// Uses the sprite as currently held and does not fetch it by name: type 3 with no sprite, gender 0
// and age 1 gives "3_nosprite_0_1".
String TFigureGeneratorPart::GetGUID() const {
  return IntToText(partType) + u"_" + (sprite ? sprite->GetName() : String(u"nosprite")) + u"_" +
         IntToText(gender) + u"_" + IntToText(age);
}

SpritePtr TFigureGeneratorPart::GetSprite() {
  if (!sprite && !spriteName.empty()) sprite = GetSpriteFromRegistry(spriteName);
  return sprite;
}

void TFigureGeneratorPart::Draw(float x, float y, const std::shared_ptr<TColor>& tint) {
  const SpritePtr drawn = GetSprite();
  if (!drawn) return;
  if (!tint) {
    drawn->Draw(x, y);
    return;
  }
  // The tint is not used at full strength: it is mixed at 0.5 with the colour held by previous,
  // which has to stay in scope until the sprite is drawn.
  const SavedDrawingColor previous;
  previous.Color()->Mix(*tint, 0.5f).setRGB();
  drawn->Draw(x, y);
}

// Figure ------------------------------------------------------------------------------------------

FigurePartPtr TFigureGeneratorFigure::PartOf(int32_t partType) const {
  return IsPartType(partType) ? parts[SlotOf(partType)] : nullptr;
}

ColorPtr TFigureGeneratorFigure::TintOf(int32_t partType) const {
  return IsPartType(partType) ? partsColor[SlotOf(partType)] : nullptr;
}

// Writes gender, age, skin tone and skin colour, then one field per part type in type order, not
// drawing order. A figure with gender 1, age 0, tone 2 and no parts gives "1:0:2:-1" followed by
// one ":-1" per type. GenerateFigureFromCode reads the fields by position, so both must change
// together.
String TFigureGeneratorFigure::GetFigureCode() const {
  const ColorPtr skin = GetSkinColor();
  String code = IntToText(gender) + u":" + IntToText(age) + u":" + IntToText(skinTone) + u":" +
                (skin ? skin->ToHex() : String(u"-1"));
  for (int32_t type = 1; type <= kTypes; ++type) {
    const FigurePartPtr& part = parts[SlotOf(type)];
    // An unregistered part also gets -1 from GetPartIndex and is written like an absent one,
    // without its tint.
    const int32_t index = part ? TFigureGenerator::GetPartIndex(type, part) : -1;
    code += u":" + IntToText(index);
    const ColorPtr& tint = partsColor[SlotOf(type)];
    // Skin-showing parts take the stored skin colour.
    if (index >= 0 && tint && (!skin || !part->skinVisible)) code += u"#" + tint->ToHex();
  }
  return code;
}

void TFigureGeneratorFigure::SetPart(int32_t partType, const FigurePartPtr& part) {
  if (IsPartType(partType)) parts[SlotOf(partType)] = part;
}

void TFigureGeneratorFigure::SetPartColor(int32_t partType, const ColorPtr& tint) {
  if (IsPartType(partType)) partsColor[SlotOf(partType)] = tint;
}

// Call this after the parts are set: SetSkinColor below writes only to slots whose part shows
// skin, so on an empty figure the drawn colour is lost and only the tone number remains. A tone
// other than 1 or 2 uses the third list.
void TFigureGeneratorFigure::SetSkinTone(int32_t tone) {
  skinTone = tone;
  const std::vector<Rgb>& colors = tone == 1 ? kSkinTone1 : tone == 2 ? kSkinTone2 : kSkinToneOther;
  ColorPtr color = ColorOf(Pick(colors));
  // Varies the shade by -0.04 to 0.05.
  color->AdjustBrightness(Roll(1, 10) / 100.0f - 0.05f);
  SetSkinColor(color);
}

// The figure has no skin field of its own, so the colour is read back from the first skin-showing
// part in drawing order. If that slot has no tint the result is null, even when a later
// skin-showing part has one.
ColorPtr TFigureGeneratorFigure::GetSkinColor() const {
  for (int32_t type : TFigureGenerator::partOrder) {
    const FigurePartPtr& part = parts[SlotOf(type)];
    if (part && part->skinVisible) return partsColor[SlotOf(type)];
  }
  return nullptr;
}

// The slots share one colour object, so adjusting it in place through one slot would change the
// others too.
void TFigureGeneratorFigure::SetSkinColor(const ColorPtr& color) {
  for (int32_t type = 1; type <= kTypes; ++type) {
    const FigurePartPtr& part = parts[SlotOf(type)];
    if (part && part->skinVisible) partsColor[SlotOf(type)] = color;
  }
}

// Needs gender and skinTone to be set, as both steer the draws. It comes after the skin colour, so
// a cloth or hair part that shows skin ends up with the cloth or hair tint.
void TFigureGeneratorFigure::ColorizeElements() {
  SetPartColor(Part::PART_CLOTH, Roll(1, 100) < 20 ? FreeClothColor(gender) : PaletteClothColor());
  // Drawn once, so that back hair, front hair, beard and eyebrows match. The tint is also set on
  // slots without a part, where drawing and the figure code ignore it.
  const ColorPtr hair = HairColor(skinTone, gender);
  for (int32_t type : {Part::PART_HAIR_BACK, Part::PART_HAIR_FRONT, Part::PART_BEARD, Part::PART_EYEBROWS}) {
    SetPartColor(type, hair);
  }
}

ImagePtr TFigureGeneratorFigure::GenerateImage() {
  ImagePtr canvas;
  const TColor opaqueWhite(255, 255, 255, 1.0f);
  for (int32_t type : TFigureGenerator::partOrder) {
    const FigurePartPtr& part = parts[SlotOf(type)];
    const SpritePtr sprite = part ? part->GetSprite() : nullptr;
    if (!sprite) continue;
    const ImagePtr image = sprite->GetImage();
    if (!image) continue;
    // The first part with an image decides the canvas: its copy supplies the dimensions, and its
    // pixels are then cleared so that every part, this one included, is drawn onto an empty image.
    // With no usable image the result stays null.
    if (!canvas) {
      canvas = image->Copy();
      if (const PixmapPtr pixels = canvas->Lock(0, false, true)) pixels->ClearPixels(0);
      canvas->Unlock(0);
    }
    const ColorPtr& tint = partsColor[SlotOf(type)];
    DrawImageOnImage(image, canvas, 0, 0, tint ? tint.get() : &opaqueWhite);
  }
  return canvas;
}

void TFigureGeneratorFigure::Draw(float x, float y) {
  for (int32_t type : TFigureGenerator::partOrder) {
    if (const FigurePartPtr& part = parts[SlotOf(type)]) part->Draw(x, y, partsColor[SlotOf(type)]);
  }
}

// Generator ---------------------------------------------------------------------------------------

const std::vector<FigurePartPtr>& TFigureGenerator::RegisteredParts(int32_t partType) {
  // Gives an invalid part type a list that outlives the call, since the function returns a
  // reference.
  static const std::vector<FigurePartPtr> none;
  return IsPartType(partType) ? Registered()[SlotOf(partType)] : none;
}

void TFigureGenerator::ResetForTests() {
  for (auto& list : Registered()) list.clear();
}

void TFigureGenerator::RegisterPart(const FigurePartPtr& part) {
  if (!part || !IsPartType(part->partType)) return;
  std::vector<FigurePartPtr>& list = Registered()[SlotOf(part->partType)];
  // Duplicates are found by pointer, so two separate parts with equal values are both kept, each
  // with its own index.
  if (std::find(list.begin(), list.end(), part) == list.end()) list.push_back(part);
}

FigurePartPtr TFigureGenerator::GetRandomPart(int32_t partType, int32_t gender, int32_t age) {
  const std::vector<FigurePartPtr>& list = RegisteredParts(partType);
  if (list.empty()) return nullptr;
  // Both filters at 0 accept every part. With only one of them 0 that value is matched literally:
  // gender 0 with age 2 finds parts whose gender is 0 and whose age is 0 or 2, but none made for
  // gender 1.
  if (gender == 0 && age == 0) return Pick(list);
  std::vector<FigurePartPtr> candidates;
  for (const FigurePartPtr& part : list) {
    if ((part->gender == 0 || part->gender == gender) && (part->age == 0 || part->age == age)) {
      candidates.push_back(part);
    }
  }
  return candidates.empty() ? nullptr : Pick(candidates);
}

FigurePartPtr TFigureGenerator::GetPartAtIndex(int32_t partType, int32_t index) {
  const std::vector<FigurePartPtr>& list = RegisteredParts(partType);
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

int32_t TFigureGenerator::GetPartIndex(int32_t partType, const FigurePartPtr& part) {
  const std::vector<FigurePartPtr>& list = RegisteredParts(partType);
  const auto found = std::find(list.begin(), list.end(), part);
  return found == list.end() || !part ? -1 : static_cast<int32_t>(found - list.begin());
}

// A gender or skin tone of 0 is rolled here, but an age of 0 stays open until a chosen part with
// its own age settles it, and may still be 0 at the end.
GeneratorFigurePtr TFigureGenerator::GenerateFigure(int32_t skinTone, int32_t gender, int32_t age) {
  if (gender == 0) gender = Roll(1, 2);
  if (skinTone == 0) skinTone = Roll(1, 3);
  auto figure = std::make_shared<TFigureGeneratorFigure>();
  for (std::size_t i = 0; i < partOrder.size(); ++i) {
    const int32_t type = partOrder[i];
    // partChance runs parallel to partOrder, so it is indexed by position and not by part type. A
    // chance of 30 keeps the part for rolls 1 to 30; 100 skips the roll.
    if (partChance[i] != 100 && Roll(1, 100) > partChance[i]) continue;
    FigurePartPtr part = GetRandomPart(type, gender, age);
    // A part made for one gender or age group decides it for the parts after it.
    if (part && part->gender != 0) gender = part->gender;
    if (part && part->age != 0) age = part->age;
    figure->SetPart(type, part);
  }
  figure->gender = gender;
  figure->age = age;
  // The order matters: SetSkinTone needs the parts in place to store its colour, and
  // ColorizeElements reads the gender and the tone just set.
  figure->SetSkinTone(skinTone);
  figure->ColorizeElements();
  return figure;
}

GeneratorFigurePtr TFigureGenerator::GenerateFigureFromCode(StringView code) {
  const std::vector<String> fields = SplitText(code, u':');
  if (fields.size() < 3) {
    GetConsole().WriteLine(
        u"GenerateFigureFromCode(): invalid code. Using absolute random params for generator.");
    return GenerateFigure(0, 0, 0);
  }
  if (fields.size() < 17) {
    GetConsole().WriteLine(
        u"GenerateFigureFromCode(): invalid code. Using first 3 params for default generator.");
    // The code lists gender, age, tone, while GenerateFigure takes tone, gender, age: "1:2:3"
    // becomes GenerateFigure(3, 1, 2).
    return GenerateFigure(TextToInt(fields[2]), TextToInt(fields[0]), TextToInt(fields[1]));
  }
  auto figure = std::make_shared<TFigureGeneratorFigure>();
  figure->gender = TextToInt(fields[0]);
  figure->age = TextToInt(fields[1]);
  figure->skinTone = TextToInt(fields[2]);
  ColorPtr skin = fields[3] == u"-1" ? nullptr : ColorFromHex(fields[3]);
  // Tints are collected first and applied after the skin colour, because SetSkinColor overwrites
  // the slots of all skin-showing parts.
  std::array<ColorPtr, kTypes> tints{};
  for (int32_t type = 1; type <= kTypes; ++type) {
    // A code of 17 fields has no field for the last part type: that part is absent.
    const std::size_t field = 3 + static_cast<std::size_t>(type);
    const std::vector<String> pieces =
        field < fields.size() ? SplitText(fields[field], u'#') : std::vector<String>{u"-1"};
    const int32_t index = TextToInt(pieces[0]);
    if (index < 0) continue;  // part and tint stay cleared
    // An index beyond the registered list gives a null part, which leaves the slot empty while a
    // tint in the field is still kept.
    const FigurePartPtr part = GetPartAtIndex(type, index);
    figure->SetPart(type, part);
    if (pieces.size() > 1) tints[SlotOf(type)] = ColorFromHex(pieces[1]);
    // A code with "-1" for skin takes the tint of the first skin-showing part that has one, in
    // type order.
    if (!skin && part && part->skinVisible) skin = tints[SlotOf(type)];
  }
  if (skin) figure->SetSkinColor(skin);
  for (int32_t type = 1; type <= kTypes; ++type) {
    // A tint written for a part wins over the shared skin colour set above.
    if (tints[SlotOf(type)]) figure->SetPartColor(type, tints[SlotOf(type)]);
  }
  return figure;
}

// Loader ------------------------------------------------------------------------------------------

void TRegistryFigureGeneratorPartLoader::Init() {
  name = u"FigureGeneratorPart";
  resourceNames = u"figuregeneratorpart|fgpart";
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistryFigureGeneratorPartLoader::GetConfigFromXML(TRegistryLoader&,
                                                                            const XmlNode& node) {
  auto config =
      TXmlHelper::LoadValuesToData(node, nullptr, {u"sprite", u"age", u"gender", u"skin", u"partType"});
  if (config->GetString(u"sprite").empty()) {
    TLogger::Log(
        u"TRegistryFigureGeneratorPartLoader.GetConfigFromXML()",
        u"Figure generator part without sprite skipped (line " + IntToText(node ? node->Line() : 0) + u").",
        LOG_ERROR | LOG_LOADING);
    return nullptr;
  }
  return config;
}

String TRegistryFigureGeneratorPartLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  return config ? config->GetString(u"name", u"unknownfiguregenetatorpart")
                : String(u"unknownfiguregenetatorpart");
}

ObjectPtr TRegistryFigureGeneratorPartLoader::LoadFromConfig(const std::shared_ptr<TData>& config,
                                                             const String&) {
  if (!config) return nullptr;
  const SpritePtr sprite = GetSpriteFromRegistry(config->GetString(u"sprite"));
  // Not loaded yet: the deferred queue tries again once something else has loaded.
  if (!sprite || Value(sprite).Same(GetRegistry()->GetDefault(u"sprite"))) return nullptr;
  auto part = std::make_shared<TFigureGeneratorPart>();
  part->Init(sprite, config->GetInt(u"partType"), config->GetInt(u"gender"), config->GetInt(u"age"),
             config->GetInt(u"skin"));
  // The order in which parts load successfully becomes their index order, which figure codes rely
  // on.
  TFigureGenerator::RegisterPart(part);
  return part;
}

// Module ------------------------------------------------------------------------------------------

void InitModuleFigureGenerator() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  InitModuleImageHelper();
  InitModuleRegistry();
  InitModuleRegistrySpriteLoader();
  InitModuleLogger();
  using P = TFigureGeneratorPart;
  RegisterType<P>()
      .Constant(u"PART_BG", P::PART_BG)
      .Constant(u"PART_HAIR_BACK", P::PART_HAIR_BACK)
      .Constant(u"PART_BODY", P::PART_BODY)
      .Constant(u"PART_NECK", P::PART_NECK)
      .Constant(u"PART_CLOTH", P::PART_CLOTH)
      .Constant(u"PART_FACE", P::PART_FACE)
      .Constant(u"PART_EYES", P::PART_EYES)
      .Constant(u"PART_EYES_IRIS", P::PART_EYES_IRIS)
      .Constant(u"PART_NOSE", P::PART_NOSE)
      .Constant(u"PART_EARS", P::PART_EARS)
      .Constant(u"PART_MOUTH", P::PART_MOUTH)
      .Constant(u"PART_HAIR_FRONT", P::PART_HAIR_FRONT)
      .Constant(u"PART_EYEBROWS", P::PART_EYEBROWS)
      .Constant(u"PART_BEARD", P::PART_BEARD)
      .Field(u"sprite", &P::sprite, u"nosave")
      .Field(u"spriteName", &P::spriteName)
      .Field(u"partType", &P::partType)
      .Field(u"gender", &P::gender)
      .Field(u"age", &P::age)
      .Field(u"skinVisible", &P::skinVisible)
      .Method(u"Init", &P::Init)
      .Method(u"GetGUID", &P::GetGUID)
      .Method(u"GetSprite", &P::GetSprite)
      .Method(u"Draw", &P::Draw);
  using F = TFigureGeneratorFigure;
  RegisterType<F>()
      .Field(u"gender", &F::gender)
      .Field(u"age", &F::age)
      .Field(u"skinTone", &F::skinTone)
      .Field(u"parts", &F::parts)
      .Field(u"partsColor", &F::partsColor)
      .Method(u"GetFigureCode", &F::GetFigureCode)
      .Method(u"SetPart", &F::SetPart)
      .Method(u"SetPartColor", &F::SetPartColor)
      .Method(u"SetSkinTone", &F::SetSkinTone)
      .Method(u"GetSkinColor", &F::GetSkinColor)
      .Method(u"SetSkinColor", &F::SetSkinColor)
      .Method(u"ColorizeElements", &F::ColorizeElements)
      .Method(u"GenerateImage", &F::GenerateImage)
      .Method(u"Draw", &F::Draw);
  using G = TFigureGenerator;
  RegisterType<G>()
      .Function(u"RegisterPart", &G::RegisterPart)
      .Function(u"GetRandomPart", &G::GetRandomPart)
      .Function(u"GetPartAtIndex", &G::GetPartAtIndex)
      .Function(u"GetPartIndex", &G::GetPartIndex)
      .Function(u"GenerateFigureFromCode", &G::GenerateFigureFromCode)
      .Function(u"GenerateFigure", &G::GenerateFigure);
  Registered();
  RegisterType<TRegistryFigureGeneratorPartLoader>();
  // The pointer made here ends with this statement, so the loader lives on only through a
  // reference taken during Init.
  std::make_shared<TRegistryFigureGeneratorPartLoader>()->Init();
}
