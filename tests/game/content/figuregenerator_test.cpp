/*
 * Checks the generator that registers face parts, draws figures from them, and turns figures into
 * codes and images. The helpers build one-row sprites and wrap them in parts; the tests register
 * these in lists shared by all figures and then generate, encode, read back, compose or load
 * against those lists. A code stores a part as its index in the list of its type, so the order in
 * which a test registers parts decides the code it expects. Random draws come from a seeded
 * engine, which makes the sampled results repeatable.
 */
#include "game/content/figuregenerator.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "Qelt/core/registryqueue.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "contenttest.h"
#include "support/fieldcopy.h"

namespace {

using Part = TFigureGeneratorPart;
using Generator = TFigureGenerator;

// A sprite of one row of pixels, filed in the registry under its name.
SpritePtr MakeSprite(StringView name, std::vector<uint32_t> pixels = {0xFFFFFFFFu}) {
  // The pixmap is as wide as the pixel list and one row high, so a test can name each pixel by its
  // x alone.
  auto pixmap = TPixmap::Create(static_cast<int>(pixels.size()), 1, PF_RGBA8888);
  for (std::size_t x = 0; x < pixels.size(); ++x) pixmap->WritePixel(static_cast<int>(x), 0, pixels[x]);
  auto sprite = std::make_shared<TSprite>();
  sprite->InitFromImage(TImage::FromPixmap(*pixmap, 0, 0), name, 0);
  GetRegistry()->Set(name, sprite);
  return sprite;
}

// Each call makes a new sprite name from the counter. The name is part of the GUID, so two parts
// of the same type, gender and age still differ. The counter runs on from test to test, so no test
// may expect a certain number.
FigurePartPtr MakePart(int32_t type, int32_t gender = 0, int32_t age = 0, int32_t skin = 0,
                       std::vector<uint32_t> pixels = {0xFFFFFFFFu}) {
  static int counter = 0;
  auto part = std::make_shared<Part>();
  part->Init(MakeSprite(u"gfx_part_" + IntToText(++counter), std::move(pixels)), type, gender, age, skin);
  return part;
}

ColorPtr Hex(StringView hex) {
  auto color = std::make_shared<TColor>();
  color->FromHex(hex);
  return color;
}

class FigureGeneratorTest : public GameContentTest {
 protected:
  FigureGeneratorTest() {
    // Faces draw from the platform source: a seeded one makes every draw of a test repeatable.
    SetPlatformRandom([this](int32_t low, int32_t high) {
      // This distribution includes both ends, so low and high can themselves be drawn.
      return std::uniform_int_distribution<int32_t>(low, high)(engine);
    });
  }
  // Two parts of every type; body, neck, face and ears show skin.
  void RegisterFullSet() {
    // Every type gets the indexes 0 and 1, so any index from 2 up is out of range after this call.
    for (int32_t type = 1; type <= Part::PART_TYPES; ++type) {
      const int32_t skin = type == 3 || type == 4 || type == 6 || type == 10;
      for (int i = 0; i < 2; ++i) Generator::RegisterPart(MakePart(type, 0, 0, skin));
    }
  }

  // A member is built before the constructor body runs, so the engine exists when the lambda that
  // uses it is installed. Each test gets a fresh fixture and therefore starts again from this
  // seed.
  std::mt19937 engine{12345};
};

}  // namespace

TEST_F(FigureGeneratorTest, PartsAreListedOncePerTypeAndDrawnByGenderAndAge) {
  auto any = MakePart(9), female = MakePart(9, 2), male = MakePart(9, 1), femaleOld = MakePart(9, 2, 2);
  // Five entries are registered, but the second "any" is a duplicate, which leaves four. The index
  // follows the order of registration: any 0, female 1, male 2, femaleOld 3.
  for (const auto& part : {any, female, male, femaleOld, any}) Generator::RegisterPart(part);
  // Types run from 1 to 14, so 0 and 15 lie just outside. These two and the null part must be
  // ignored without disturbing the lists.
  Generator::RegisterPart(MakePart(0));
  Generator::RegisterPart(MakePart(15));
  Generator::RegisterPart(nullptr);
  EXPECT_EQ(Generator::RegisteredParts(9).size(), 4u);
  EXPECT_EQ(Generator::GetPartIndex(9, male), 2);
  // This part matches "any" in type, gender and age but was not registered: the index is found by
  // identity, not by likeness.
  EXPECT_EQ(Generator::GetPartIndex(9, MakePart(9)), -1);
  EXPECT_EQ(Generator::GetPartIndex(15, any), -1);
  EXPECT_EQ(Generator::GetPartAtIndex(9, 3), femaleOld);
  EXPECT_EQ(Generator::GetPartAtIndex(9, 4), nullptr);
  EXPECT_EQ(Generator::GetPartAtIndex(9, -1), nullptr);
  EXPECT_EQ(Generator::GetPartAtIndex(10, 0), nullptr);
  EXPECT_EQ(Generator::GetPartAtIndex(0, 0), nullptr);

  struct Case {
    int32_t gender, age;
    std::set<FigurePartPtr> possible;
  };
  // A part marked 0 for gender or age fits any request, and a marked part needs the same value. A
  // request of gender 2 with age 0 therefore leaves out femaleOld, while 2 with age 2 takes it in.
  // Only when both are 0 is every part possible.
  const Case cases[] = {
      {0, 0, {any, female, male, femaleOld}},
      {2, 0, {any, female}},
      {2, 2, {any, female, femaleOld}},
      {0, 2, {any}},  // gender 0 with an age: only parts marked 0 for gender
      {1, 1, {any, male}},
  };
  for (const Case& c : cases) {
    std::set<FigurePartPtr> drawn;
    // If four parts are equally likely, one given part is missed in 60 draws with a chance of 0.75
    // to the power of 60, about 3 in 100 million.
    for (int i = 0; i < 60; ++i) {
      if (auto part = Generator::GetRandomPart(9, c.gender, c.age)) drawn.insert(part);
    }
    // Equal size together with the membership check below means that the two sets are the same.
    EXPECT_EQ(drawn.size(), c.possible.size()) << c.gender << " " << c.age;
    for (const auto& part : drawn) EXPECT_TRUE(c.possible.count(part)) << c.gender << " " << c.age;
  }
  EXPECT_EQ(Generator::GetRandomPart(10, 0, 0), nullptr);
  EXPECT_EQ(Generator::GetRandomPart(99, 0, 0), nullptr);
}

TEST_F(FigureGeneratorTest, NewFiguresHaveEveryPartButTheBeardEveryTimeAndColours) {
  RegisterFullSet();
  int beards = 0;
  for (int i = 0; i < 400; ++i) {
    const GeneratorFigurePtr figure = Generator::GenerateFigure(0, 0, 0);
    // Zero asks the generator to draw the gender and the skin tone, so the figure must come out
    // with real values: 1 or 2, and 1 to 3.
    ASSERT_TRUE(figure->gender == 1 || figure->gender == 2);
    ASSERT_TRUE(figure->skinTone >= 1 && figure->skinTone <= 3);
    // The beard is type 14 and may be absent, so the loop stops at 13.
    for (int32_t type = 1; type <= 13; ++type) ASSERT_NE(figure->PartOf(type), nullptr) << type;
    beards += figure->PartOf(Part::PART_BEARD) ? 1 : 0;
    const ColorPtr skin = figure->GetSkinColor();
    ASSERT_NE(skin, nullptr);
    // The pointers are compared: the parts that show skin hand out the figure's one skin colour
    // object.
    EXPECT_EQ(figure->TintOf(Part::PART_FACE), skin);
    EXPECT_EQ(figure->TintOf(Part::PART_EARS), skin);
    EXPECT_NE(figure->TintOf(Part::PART_CLOTH), nullptr);
    const ColorPtr hair = figure->TintOf(Part::PART_HAIR_BACK);
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(figure->TintOf(Part::PART_HAIR_FRONT), hair);
    EXPECT_EQ(figure->TintOf(Part::PART_EYEBROWS), hair);
    // This holds for each of the 400 figures, also for those without a beard, because a tint is
    // kept apart from its part.
    EXPECT_EQ(figure->TintOf(Part::PART_BEARD), hair);
    EXPECT_EQ(figure->TintOf(Part::PART_NOSE), nullptr);
  }
  // The spread of such a count is the root of 400 * 0.25 * 0.75, about 8.7, so the limits lie more
  // than three spreads from 100.
  EXPECT_GT(beards, 70);  // one in four: about 100
  EXPECT_LT(beards, 130);

  // Parts of the other gender are left out; given values are kept.
  TFigureGenerator::ResetForTests();
  // After the reset this is the only part, and it is marked for gender 2. The second argument
  // below is the gender, so 2 gets the part and 1 gets none.
  Generator::RegisterPart(MakePart(Part::PART_BG, 2));
  const GeneratorFigurePtr female = Generator::GenerateFigure(1, 2, 1);
  EXPECT_NE(female->PartOf(Part::PART_BG), nullptr);
  EXPECT_EQ(female->age, 1);
  EXPECT_EQ(female->skinTone, 1);
  EXPECT_EQ(Generator::GenerateFigure(1, 1, 0)->PartOf(Part::PART_BG), nullptr);
}

TEST_F(FigureGeneratorTest, TheFigureCodeHasEighteenFieldsInPartTypeOrder) {
  auto face = MakePart(Part::PART_FACE, 0, 0, 1), cloth = MakePart(Part::PART_CLOTH),
       hair = MakePart(Part::PART_HAIR_BACK);
  // Another cloth part goes in first, so that "cloth" has index 1 and the code must show a real
  // index and not just that a part is there.
  for (const auto& part : {MakePart(Part::PART_CLOTH), cloth, face, hair}) Generator::RegisterPart(part);
  auto figure = std::make_shared<TFigureGeneratorFigure>();
  figure->gender = 1;
  figure->skinTone = 2;
  figure->SetPart(Part::PART_FACE, face);
  figure->SetPart(Part::PART_CLOTH, cloth);
  figure->SetPart(Part::PART_HAIR_BACK, hair);
  figure->SetPart(Part::PART_NOSE, MakePart(Part::PART_NOSE));  // not registered
  figure->SetPartColor(Part::PART_CLOTH, Hex(u"FF0000"));
  figure->SetPartColor(Part::PART_HAIR_BACK, Hex(u"102030"));
  figure->SetPartColor(Part::PART_BEARD, Hex(u"102030"));  // a tint without a part
  // The fields are gender 1, age 0, skin tone 2, no skin colour, then one field for each of the 14
  // types. Hair back is type 2 with index 0 and its tint, cloth is type 5 with index 1, and the
  // face is type 6 with index 0. The unregistered nose and the beard that has only a tint both
  // write -1.
  EXPECT_EQ(figure->GetFigureCode(), u"1:0:2:-1:-1:0#102030:-1:-1:1#FF0000:0:-1:-1:-1:-1:-1:-1:-1:-1");
  figure->SetSkinColor(Hex(u"FFDCB1"));
  const String code = figure->GetFigureCode();
  // The skin colour goes into the fourth field. The face field stays a bare 0, since a part that
  // shows skin takes its colour from there.
  EXPECT_EQ(code, u"1:0:2:FFDCB1:-1:0#102030:-1:-1:1#FF0000:0:-1:-1:-1:-1:-1:-1:-1:-1")
      << "skin takes no tint";

  const GeneratorFigurePtr read = Generator::GenerateFigureFromCode(code);
  EXPECT_EQ(read->GetFigureCode(), code);
  EXPECT_EQ(read->PartOf(Part::PART_FACE), face);
  EXPECT_EQ(read->TintOf(Part::PART_FACE)->ToHex(), u"FFDCB1");
  EXPECT_EQ(read->TintOf(Part::PART_CLOTH)->ToHex(), u"FF0000");
  EXPECT_EQ(read->PartOf(Part::PART_NOSE), nullptr);
  // Without a skin colour field the first skin-showing part's tint becomes the skin colour.
  EXPECT_EQ(Generator::GenerateFigureFromCode(u"1:0:2:-1:-1:-1:-1:-1:-1:0#00FF00:-1:-1:-1:-1:-1:-1:-1:-1")
                ->GetSkinColor()
                ->ToHex(),
            u"00FF00");
  EXPECT_TRUE(seams.console->lines.empty());
}

TEST_F(FigureGeneratorTest, GeneratedCodesReadBackToTheSameFace) {
  RegisterFullSet();
  for (int i = 0; i < 50; ++i) {
    const GeneratorFigurePtr figure = Generator::GenerateFigure(0, 0, 0);
    const String code = figure->GetFigureCode();
    const GeneratorFigurePtr read = Generator::GenerateFigureFromCode(code);
    ASSERT_EQ(read->GetFigureCode(), code);
    EXPECT_EQ(read->gender, figure->gender);
    EXPECT_EQ(read->skinTone, figure->skinTone);
    // Colours are compared by their hex text, because the code carries only that text and reading
    // it makes new colour objects.
    EXPECT_EQ(read->GetSkinColor()->ToHex(), figure->GetSkinColor()->ToHex());
    for (int32_t type = 1; type <= Part::PART_TYPES; ++type) {
      EXPECT_EQ(read->PartOf(type), figure->PartOf(type)) << type;
      // A figure without a beard still has a beard tint, but the code does not write it, so tints
      // are compared only where there is a part.
      if (!figure->PartOf(type)) continue;
      EXPECT_EQ(read->TintOf(type) ? read->TintOf(type)->ToHex() : u"none",
                figure->TintOf(type) ? figure->TintOf(type)->ToHex() : u"none")
          << type;
    }
  }
}

TEST_F(FigureGeneratorTest, ShortAndMalformedCodesFallBack) {
  RegisterFullSet();
  // Two fields are too few even for gender, age and skin tone, so everything is drawn. The five
  // fields of the next code give those three, and only the parts are drawn.
  const GeneratorFigurePtr random = Generator::GenerateFigureFromCode(u"1:2");
  EXPECT_TRUE(random->gender == 1 || random->gender == 2);
  const GeneratorFigurePtr firstThree = Generator::GenerateFigureFromCode(u"2:1:3:x:y");
  EXPECT_EQ(firstThree->gender, 2);
  EXPECT_EQ(firstThree->age, 1);
  EXPECT_EQ(firstThree->skinTone, 3);
  EXPECT_NE(firstThree->PartOf(Part::PART_FACE), nullptr);
  EXPECT_EQ(seams.console->lines,
            (std::vector<String>{
                u"GenerateFigureFromCode(): invalid code. Using absolute random params for generator.",
                u"GenerateFigureFromCode(): invalid code. Using first 3 params for default generator."}));

  // Seventeen fields: the beard has no field and is absent.
  GeneratorFigurePtr figure;
  // Only about one figure in four has a beard. Without one, cutting the last field would prove
  // nothing.
  do {
    figure = Generator::GenerateFigure(0, 0, 0);
  } while (!figure->PartOf(Part::PART_BEARD));
  String code = figure->GetFigureCode();
  // Cuts the last colon and what follows, which takes the code from 18 fields to 17.
  code.resize(code.rfind(u':'));
  const GeneratorFigurePtr withoutBeard = Generator::GenerateFigureFromCode(code);
  EXPECT_EQ(withoutBeard->PartOf(Part::PART_BEARD), nullptr);
  EXPECT_EQ(withoutBeard->PartOf(Part::PART_FACE), figure->PartOf(Part::PART_FACE));
  EXPECT_EQ(seams.console->lines.size(), 2u);

  // Nonsense in every field: numbers read as 0, indexes out of range give no part.
  const GeneratorFigurePtr nonsense =
      Generator::GenerateFigureFromCode(u"a:b:c:zz:q:#:99#xyz:-5:::::::::::::::");
  EXPECT_EQ(nonsense->gender, 0);
  // Field five, "q", reads as index 0 and so gives the first part of type 1. The index 99 for type
  // 3 and -5 for type 4 are outside the two registered parts.
  EXPECT_EQ(nonsense->PartOf(1), Generator::GetPartAtIndex(1, 0));
  EXPECT_EQ(nonsense->PartOf(3), nullptr);
  EXPECT_EQ(nonsense->PartOf(4), nullptr);
  EXPECT_NE(nonsense->GetSkinColor(), nullptr);
  EXPECT_EQ(Generator::GenerateFigureFromCode(u"")->skinTone > 0, true);
}

TEST_F(FigureGeneratorTest, ImagesComposeTheDrawablePartsInDrawingOrder) {
  EXPECT_EQ(Generator::GenerateFigure(0, 0, 0)->GenerateImage(), nullptr) << "no parts registered";

  auto figure = std::make_shared<TFigureGeneratorFigure>();
  auto spriteless = std::make_shared<Part>();
  spriteless->Init(nullptr, Part::PART_BG, 0, 0, 0);
  figure->SetPart(Part::PART_BG, spriteless);
  EXPECT_EQ(figure->GenerateImage(), nullptr) << "no part can be drawn";

  // An opaque blue body; eyes with a transparent and a white pixel, tinted red; a mouth drawn later.
  figure->SetPart(Part::PART_BODY,
                  MakePart(Part::PART_BODY, 0, 0, 0, {0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}));
  figure->SetPart(Part::PART_EYES,
                  MakePart(Part::PART_EYES, 0, 0, 0, {0x00000000u, 0xFFFFFFFFu, 0x00000000u}));
  figure->SetPart(Part::PART_MOUTH,
                  MakePart(Part::PART_MOUTH, 0, 0, 0, {0x00000000u, 0x00000000u, 0xFF00FF00u}));
  figure->SetPartColor(Part::PART_EYES, Hex(u"FF0000"));
  const ImagePtr image = figure->GenerateImage();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->Width(), 3);
  const TPixmap& pixels = *image->FramePixmap(0);
  // Pixel 0 shows the blue body through the transparent eyes and mouth. At pixel 1 the white of
  // the eyes, tinted red, covers the blue. At pixel 2 the green mouth lies on top.
  EXPECT_EQ(pixels.ReadPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(pixels.ReadPixel(1, 0), 0xFFFF0000u);
  EXPECT_EQ(pixels.ReadPixel(2, 0), 0xFF00FF00u);
  EXPECT_EQ(figure->PartOf(Part::PART_BODY)->GetSprite()->GetImage()->FramePixmap(0)->ReadPixel(1, 0),
            0xFF0000FFu)
      << "the sprites stay as they were";
}

TEST_F(FigureGeneratorTest, PartsDrawTintedAndFindTheirSpriteByName) {
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(100, 100));
  GetDrawingLayer().SetColor(200, 100, 0);

  auto part = MakePart(Part::PART_NOSE);
  EXPECT_EQ(part->GetGUID(), u"9_" + part->sprite->GetName() + u"_0_0");
  part->Draw(5, 6, Hex(u"0000FF"));
  part->Draw(5, 6, nullptr);
  ASSERT_EQ(recorder->calls.size(), 2u);
  // The tint is mixed half and half with the current drawing colour: (200 + 0) / 2 = 100, (100 +
  // 0) / 2 = 50, and (0 + 255) / 2 = 127 rounded down.
  EXPECT_EQ(recorder->calls[0].state.colorR, 100);
  EXPECT_EQ(recorder->calls[0].state.colorG, 50);
  EXPECT_EQ(recorder->calls[0].state.colorB, 127);
  EXPECT_EQ(recorder->calls[1].state.colorR, 200) << "the drawing colour is back";
  EXPECT_EQ(recorder->calls[1].state.colorB, 0);

  // A part that knows only its sprite's name fetches the sprite when it is first needed.
  auto named = std::make_shared<Part>();
  named->Init(nullptr, Part::PART_NOSE, 0, 0, 0);
  EXPECT_EQ(named->GetGUID(), u"9_nosprite_0_0");
  named->spriteName = u"gfx_late";
  // The failed lookup must not be remembered, or the sprite filed on the next line would not be
  // found by the second call.
  EXPECT_EQ(named->GetSprite(), nullptr);
  auto late = MakeSprite(u"gfx_late");
  EXPECT_EQ(named->GetSprite(), late);
}

TEST_F(FigureGeneratorTest, TheLoaderRegistersPartsAndSkipsThoseWithoutSprite) {
  MakeSprite(u"gfx_nose");
  MakeSprite(u"gfx_mouth");
  seams.files->SetFile(u"parts.xml", R"(<resources>
  <fgpart sprite="gfx_nose" partType="9" gender="2" age="1" skin="1" />
  <figuregeneratorpart><sprite>gfx_mouth</sprite><partType>11</partType></figuregeneratorpart>
  <fgpart partType="9" />
  <fgpart sprite="gfx_not_loaded" partType="12" />
</resources>)");
  auto reader = std::make_shared<TRegistryLoader>();
  // The load as a whole succeeds although two of its four entries register nothing.
  ASSERT_EQ(reader->LoadFromXML(u"parts.xml", 1), 1);

  ASSERT_EQ(Generator::RegisteredParts(9).size(), 1u);
  const FigurePartPtr nose = Generator::GetPartAtIndex(9, 0);
  EXPECT_EQ(nose->sprite, GetSpriteFromRegistry(u"gfx_nose"));
  EXPECT_EQ(nose->spriteName, u"gfx_nose");
  EXPECT_EQ(nose->gender, 2);
  EXPECT_EQ(nose->age, 1);
  EXPECT_EQ(nose->skinVisible, 1);
  ASSERT_EQ(Generator::RegisteredParts(11).size(), 1u);
  EXPECT_EQ(Generator::GetPartAtIndex(11, 0)->gender, 0);
  EXPECT_TRUE(Generator::RegisteredParts(12).empty()) << "waits for its sprite";
  // Only the entry that names an unknown sprite is kept for later. The one that names none at all
  // is logged and dropped.
  EXPECT_EQ(TRegistryUnloadedResourceCollection::GetInstance()->GetFailedCount(), 1);
  EXPECT_EQ(ConsoleLinesWith(u"Figure generator part without sprite skipped (line 4).").size(), 1u);
  auto loader = TRegistryLoader::GetResourceLoader(u"FGPART");
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->GetNameFromConfig(TData::Create()), u"unknownfiguregenetatorpart");
  EXPECT_EQ(loader, TRegistryLoader::GetResourceLoader(u"figuregeneratorpart"));
}

TEST_F(FigureGeneratorTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  auto part = MakePart(Part::PART_EARS, 1, 2, 1);
  auto partCopy = CopyByFields(part);
  ASSERT_NE(partCopy, nullptr);
  // The GUID joins type, sprite name, gender and age, so one comparison covers all four.
  EXPECT_EQ(partCopy->GetGUID(), part->GetGUID());
  EXPECT_EQ(partCopy->spriteName, part->spriteName);
  EXPECT_EQ(partCopy->skinVisible, 1);

  RegisterFullSet();
  const GeneratorFigurePtr figure = Generator::GenerateFigure(0, 0, 0);
  figure->age = 2;
  auto figureCopy = CopyByFields(figure);
  ASSERT_NE(figureCopy, nullptr);
  EXPECT_EQ(figureCopy->GetFigureCode(), figure->GetFigureCode());
  // The code leaves out the tints of absent parts, so parts and colours are also compared
  // directly.
  EXPECT_EQ(figureCopy->parts, figure->parts);
  EXPECT_EQ(figureCopy->partsColor, figure->partsColor);
}
