/*
 * Builds a small sprite sheet, loads XML that refers to it and checks the packs, sprites, groups
 * and script-made copies that reach the registry. SetUp puts the XML and the sheet where the
 * loader looks for them, so the areas and colours expected by the tests follow from the pixels
 * painted there. Lookups go through the registry functions, which can fall back to a given value
 * or to a default sprite. Bad input shows up as a log line, a null result or an exception,
 * depending on the case.
 */
#include "Qelt/gfx/registryspriteloader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/singleton.h"
#include "support/seams.h"

namespace {

// Pixels are 0xAARRGGBB: further down a red tint reads 0xFF800000 and a blue one 0xFF0000FF.
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class RegistrySpriteLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleRegistrySpriteLoader();
    TLogger::ResetForTests();
    for (const char* name : {"pack.xml", "elements.xml", "badscript.xml", "missing.xml"}) {
      // Opened as binary so that the bytes reach the faked file system without newline conversion.
      std::ifstream in(ToUtf8(FixturePath((std::string("sprites/") + name).c_str())), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      seams.files->SetFile(u"sprites/" + FromUtf8(name), bytes.str());
    }
    // The sheet: a grey 8 x 8 button, a white 4 x 4 icon right of it, the rest transparent.
    auto sheet = TPixmap::Create(16, 8, PF_RGBA8888);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) sheet->WritePixel(x, y, kGrey);
    }
    // Covers x 8 to 11 and y 0 to 3, which is the area 8,0,4,4 expected of the icon.
    for (int y = 0; y < 4; ++y) {
      for (int x = 8; x < 12; ++x) sheet->WritePixel(x, y, kWhite);
    }
    // A fatal failure in SetUp keeps the test body from running, so no test would go on with a
    // null reader.
    ASSERT_TRUE(SavePixmapPNG(*sheet, u"sprites/gfx/ui.png"));
    reader = std::make_shared<TRegistryLoader>();
    // Has to match the folder used for the files above: "pack.xml" is then found as
    // "sprites/pack.xml".
    reader->SetBaseURI(u"sprites/");
  }

  bool Logged(StringView ending) const {
    for (const Value& line : *TLogger::AppLog()->Strings) {
      if (EndsWith(line.Text(), ending)) return true;
    }
    return false;
  }
  // Coordinates count from the corner of the whole sheet, not of the sprite's area. A sprite at
  // 8,4 has its first pixel at (8, 4).
  static uint32_t SheetPixel(const SpritePtr& sprite, int x, int y) {
    return sprite->parent->image->FramePixmap(0)->ReadPixel(x, y);
  }

  ScopedSeams seams;
  std::shared_ptr<TRegistryLoader> reader;
};

}  // namespace

TEST_F(RegistrySpriteLoaderTest, ThePackAndItsChildrenAreRegistered) {
  ASSERT_EQ(reader->LoadFromXML(u"pack.xml", 1), 1);
  auto pack = GetSpritePackFromRegistry(u"ui");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->name, u"ui");
  EXPECT_EQ(pack->image->Width(), 16);
  auto button = GetSpriteFromRegistry(u"UI_BUTTON");
  auto icon = GetSpriteFromRegistry(u"ui_icon");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(icon, nullptr);
  // Parent and child must point at each other: the sprite names its pack, and the pack finds the
  // sprite by name.
  EXPECT_EQ(button->parent, pack);
  EXPECT_EQ(pack->GetSprite(u"ui_icon"), icon);
  EXPECT_EQ(button->area->SerializeTRectangleToString(), u"0,0,8,8");
  EXPECT_EQ(icon->area->SerializeTRectangleToString(), u"8,0,4,4");
  EXPECT_EQ(icon->offset->GetLeft(), 1);
}

TEST_F(RegistrySpriteLoaderTest, ColorizeCopiesOfPacksAndSprites) {
  reader->LoadFromXML(u"pack.xml", 1);
  auto redPack = GetSpritePackFromRegistry(u"ui_red");
  ASSERT_NE(redPack, nullptr);
  EXPECT_EQ(redPack->name, u"ui_red");
  // Tinting grey 0x808080 red keeps 0x80 in the red channel and clears the other two.
  EXPECT_EQ(redPack->image->FramePixmap(0)->ReadPixel(0, 0), 0xFF800000u);
  // The source pack stays grey, so the coloured pack must have pixels of its own.
  EXPECT_EQ(GetSpritePackFromRegistry(u"ui")->image->FramePixmap(0)->ReadPixel(0, 0), kGrey);
  auto blue = GetSpriteFromRegistry(u"ui_icon.blue");
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(blue->name, u"ui_icon.blue");
  EXPECT_EQ(blue->area->GetW(), 4);
  // On the original sheet (0, 0) belongs to the grey button. Blue at that position shows that this
  // copy has a separate sheet, starting with the icon.
  EXPECT_EQ(SheetPixel(blue, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(GetRegistry()->Get(u"ignored").Object(), nullptr) << "scripts without a full colour";
}

TEST_F(RegistrySpriteLoaderTest, CopySpriteScriptsPaintTheSheet) {
  reader->LoadFromXML(u"pack.xml", 1);
  auto icon = GetSpriteFromRegistry(u"t_icon");
  auto green = GetSpriteFromRegistry(u"t_icon.green");
  ASSERT_NE(green, nullptr);
  // The copy lies directly below the white icon, at x 8 to 11 and y 4 to 7, so the pixel (9, 5)
  // read further down is inside it.
  EXPECT_EQ(green->area->SerializeTRectangleToString(), u"8,4,4,4");
  EXPECT_EQ(green->offset->GetTop(), 2) << "the source's offset";
  EXPECT_EQ(green->frames, 2);
  // Unlike the colourised copy in the previous test, this one shares the sheet of its source.
  EXPECT_EQ(green->parent, icon->parent);
  // The pack answers the unknown name with t_button instead of null, so getting the same sprite
  // for both names proves that the copy is absent.
  EXPECT_EQ(icon->parent->GetSprite(u"t_icon.green"), icon->parent->GetSprite(u"t_button"))
      << "not added to the pack";
  EXPECT_EQ(SheetPixel(green, 9, 5), 0xFF00FF00u);
  // Without x, y, w, h the copy lies on the source's own area and overwrites it.
  auto button = GetSpriteFromRegistry(u"t_button");
  EXPECT_EQ(GetSpriteFromRegistry(u"t_button.red")->area->SerializeTRectangleToString(), u"0,0,8,8");
  // Reads through the source sprite: t_button itself now looks red, because its copy was painted
  // over the same pixels.
  EXPECT_EQ(SheetPixel(button, 3, 3), 0xFF800000u);
  EXPECT_EQ(SheetPixel(button, 13, 5), 0xFF0000FFu) << "COPYSPRITE painted t_spare";
  // The icon's own pixels are untouched, since its green copy went to a different area.
  EXPECT_EQ(SheetPixel(icon, 9, 1), kWhite);
}

TEST_F(RegistrySpriteLoaderTest, ElementsOfEachKind) {
  // Compares the loader objects, so both names must lead to the same instance.
  EXPECT_EQ(TRegistryLoader::GetResourceLoader(u"image"), TRegistryLoader::GetResourceLoader(u"sprite"))
      << "registered after the image loader, the sprite loader serves image elements";
  EXPECT_EQ(TRegistryLoader::GetResourceLoader(u"pixmap")->name, u"Image");
  ASSERT_EQ(reader->LoadFromXML(u"elements.xml", 1), 1);
  auto unnamed = GetSpriteFromRegistry(u"sprite");
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(unnamed->area->GetX(), 8) << "a sprite without a name: the element name";
  auto image = GetRegistry()->Get(u"sprites/gfx/ui.png").As<TSprite>();
  ASSERT_NE(image, nullptr) << "an image element becomes a sprite under its resolved url";
  // The image element gives no area to cut out, and the sprite spans the full sheet width of 16.
  EXPECT_EQ(image->area->GetW(), 16);
  EXPECT_EQ(image->parent->name, u"sprites/gfx/ui.png_pack");
  auto strip = GetSpriteFromRegistry(u"strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->frameW, 8);
  EXPECT_EQ(strip->frameH, 8);
  // Compares the whole flags value, so an additional flag would fail too.
  EXPECT_EQ(strip->parent->image->Flags(), FILTEREDIMAGE);
  EXPECT_NE(GetPixmapFromRegistry(u"raw"), nullptr) << "pixmaps stay with the image loader";
  auto red = GetSpriteFromRegistry(u"panel.red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(SheetPixel(red, 1, 1), 0xFF800000u);
  // The skipped element leaves nothing under its name, and the lookup falls back to the default
  // sprite.
  EXPECT_EQ(GetSpriteFromRegistry(u"nourl")->name, u"defaultsprite");
  EXPECT_TRUE(Logged(u"Node \"<sprite>\" contained no or empty url field. Skipped."));
}

TEST_F(RegistrySpriteLoaderTest, SpriteGroups) {
  reader->LoadFromXML(u"elements.xml", 1);
  const auto buttons = GetSpriteGroupFromRegistry(u"button");
  ASSERT_EQ(buttons.size(), 2u);
  // The group keeps number order: index 1 holds button2.
  EXPECT_EQ(buttons[1]->name, u"button2");
  // Neither the group nor the fallback name exists, so the group consists of the default sprite
  // alone.
  const auto fallback = GetSpriteGroupFromRegistry(u"absent", Value(u"also_absent"));
  ASSERT_EQ(fallback.size(), 1u);
  EXPECT_EQ(fallback[0]->name, u"defaultsprite");
  const auto strip = GetSpriteFromRegistry(u"strip");
  // A fallback may be a sprite or the name of one, in either letter case. Both give a group of
  // one.
  EXPECT_EQ(GetSpriteGroupFromRegistry(u"absent", Value(strip)).at(0), strip);
  EXPECT_EQ(GetSpriteGroupFromRegistry(u"absent", Value(u"STRIP")).at(0), strip);
  // Without a fallback there is no default sprite either, unlike in a lookup of a single sprite.
  EXPECT_TRUE(GetSpriteGroupFromRegistry(u"absent").empty());
  EXPECT_TRUE(GetSpriteGroupFromRegistry(u"absent", Value(u"")).empty());
}

TEST_F(RegistrySpriteLoaderTest, TheDefaultSpriteIsTheRedAndWhiteNinePatch) {
  auto sprite = GetSpriteFromRegistry(u"no such sprite");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name, u"defaultsprite");
  EXPECT_EQ(sprite->IsNinePatchEnabled(), 1);
  EXPECT_EQ(sprite->area->GetW(), 32);
  // The default sprite does not load an image; its pack uses the registry's default image object.
  EXPECT_EQ(sprite->parent->image, GetRegistry()->GetDefault(u"image").Object());
  EXPECT_EQ(GetSpritePackFromRegistry(u"no such pack"), sprite->parent);
  EXPECT_EQ(GetSpriteFromRegistry(u"missing", Value(sprite)), sprite);
  // A sprite passed as fallback wins over the default sprite, which the line before could not tell
  // apart.
  auto other = std::make_shared<TSprite>();
  EXPECT_EQ(GetSpriteFromRegistry(u"missing", Value(other)), other);

  // Made once; without a default image nothing is made until one exists.
  auto loader = TRegistryLoader::GetResourceLoader(u"sprite");
  loader->CreateDefaultResource();
  EXPECT_EQ(GetSpriteFromRegistry(u"x"), sprite);
  // Empties the registry while the loader object lives on, so the default image is gone when the
  // loader is asked again.
  TRegistry::ResetForTests();
  loader->CreateDefaultResource();
  EXPECT_EQ(GetSpriteFromRegistry(u"x"), nullptr);
  // Order matters: the pixmap loader has to supply the default image before the sprite loader can
  // build on it.
  TRegistryLoader::GetResourceLoader(u"pixmap")->CreateDefaultResource();
  loader->CreateDefaultResource();
  EXPECT_EQ(GetSpriteFromRegistry(u"x")->name, u"defaultsprite");
}

TEST_F(RegistrySpriteLoaderTest, AnUnknownScriptActionRaises) {
  try {
    reader->LoadFromXML(u"badscript.xml", 1);
    // Records a failure and returns from the test, so it cannot pass when nothing is thrown.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"sprite script contains unknown command: \"resize\"");
  }
}

TEST_F(RegistrySpriteLoaderTest, MissingSheets) {
  try {
    reader->LoadFromXML(u"missing.xml", 1);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"TSprite.InitFromConfig: Image is null. Cannot create \"lost\" out of "
              u"\"sprites/gfx/nothing.png\".");
  }
  EXPECT_TRUE(
      Logged(u"TREGISTRYSPRITELOADER.LOADSPRITEPACKFROMCONFIG(): File \"sprites/gfx/nothing.png\" is "
             u"missing or corrupt."));
  // The broken pack was not registered, so its name leads to the pack of the default sprite.
  EXPECT_EQ(GetSpritePackFromRegistry(u"lostpack")->name, u"defaultsprite_pack");

  auto loader =
      std::dynamic_pointer_cast<TRegistrySpriteLoader>(TRegistryLoader::GetResourceLoader(u"sprite"));
  // Calling the loader directly separates its own handling, null and a log line, from the
  // exception seen while reading the file.
  EXPECT_EQ(loader->LoadSpritePackFromConfig(TData::Create()), nullptr);
  EXPECT_TRUE(Logged(u"TREGISTRYSPRITELOADER.LOADSPRITEPACKFROMCONFIG(): Url is missing."));
  EXPECT_EQ(loader->LoadSpriteFromConfig(nullptr), nullptr);
  EXPECT_TRUE(
      Logged(u"TREGISTRYSPRITELOADER.LOADSPRITEFROMCONFIG(): File \"\" could not be loaded as sprite."));
  // Pixmap elements belong to the image loader; this loader answers null for that resource name.
  EXPECT_EQ(loader->LoadFromConfig(TData::Create(), u"pixmap"), nullptr);
}
