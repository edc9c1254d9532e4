/*
 * Feeds single XML elements to the image loader and checks the record, the resulting image or
 * pixmap, the registry entry and the log. Element extracts a node, GetConfigFromXML makes a record
 * of it, and LoadFromConfig turns that into a resource, with Load chaining the three. Every test
 * starts with a small grey picture saved under the reader's base folder, so a url of gfx/a.png
 * resolves to it. Registry and log are shared state, which is why they are reset before results
 * that an earlier load could fake.
 */
#include "Qelt/gfx/registryimageloader.h"

#include <gtest/gtest.h>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/singleton.h"
#include "support/seams.h"

namespace {

// Opaque mid grey, with alpha in the top byte followed by red, green and blue. Tinting it with
// 255, 0, 0 keeps red at 0x80 and clears the other two, giving 0xFF800000.
constexpr uint32_t kGrey = 0xFF808080u;

// The image loader is called directly: once the sprite loader is registered too (in the same test
// program), the reader hands "image" elements to that one.
class RegistryImageLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleRegistryImageLoader();
    TLogger::ResetForTests();
    loader = std::dynamic_pointer_cast<TRegistryImageLoader>(TRegistryLoader::GetResourceLoader(u"pixmap"));
    ASSERT_NE(loader, nullptr);
    reader = std::make_shared<TRegistryLoader>();  // the first reader makes the defaults
    // The trailing slash matters, as the base is put in front of the url: "base/" and "gfx/a.png"
    // give the path the picture is saved under below.
    reader->SetBaseURI(u"base/");
    auto grey = TPixmap::Create(4, 2, PF_RGBA8888);
    grey->ClearPixels(kGrey);
    ASSERT_TRUE(SavePixmapPNG(*grey, u"base/gfx/a.png"));
  }

  // The first element of the resource text.
  static XmlNode Element(StringView xml) {
    // The wrapper makes the element a child of the root, and at(0) throws if the text holds no
    // element.
    auto helper = TXmlHelper::CreateFromString(u"<resources>" + String(xml) + u"</resources>");
    return TXmlHelper::GetNodeChildElements(helper->GetRootNode()).at(0);
  }
  ObjectPtr Load(StringView xml) {
    const XmlNode node = Element(xml);
    auto config = loader->GetConfigFromXML(*reader, node);
    // The element name goes along as the resource name and decides between image and pixmap. An
    // element without a record ends here with null.
    return config ? loader->LoadFromConfig(config, node->Name()) : nullptr;
  }
  // Comparing just the end of the lines keeps the tests independent of what the log writes in
  // front of the message.
  bool Logged(StringView ending) const {
    for (const Value& line : *TLogger::AppLog()->Strings) {
      if (EndsWith(line.Text(), ending)) return true;
    }
    return false;
  }

  // Declared ahead of the loader and reader, so the seams are in place before SetUp runs and are
  // destroyed after those two.
  ScopedSeams seams;
  std::shared_ptr<TRegistryImageLoader> loader;
  std::shared_ptr<TRegistryLoader> reader;
};

}  // namespace

TEST_F(RegistryImageLoaderTest, NamesComeFromTheElementOrTheResolvedUrl) {
  // A name that is empty or merely repeats the element name image, in whatever case, gives way to
  // the resolved url. Other names are expected in lower case, and a pixmap without a name is
  // registered as pixmap.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"<image url=\"gfx/a.png\" />", u"base/gfx/a.png"},
      {u"<image url=\"gfx/a.png\" name=\"iMaGe\" />", u"base/gfx/a.png"},
      {u"<image url=\"gfx/a.png\" name=\"\" />", u"base/gfx/a.png"},
      {u"<image url=\"gfx/a.png\" name=\"logo\" />", u"logo"},
      {u"<image><url>gfx/a.png</url><data name=\"fromData\" /></image>", u"fromdata"},
      {u"<pixmap url=\"gfx/a.png\" />", u"pixmap"}};
  for (const auto& [xml, expected] : cases) {
    // The first three cases share one key, so without the reset an entry from the previous case
    // could stand in for a missing one.
    TRegistry::ResetForTests();
    ObjectPtr resource = Load(xml);
    ASSERT_NE(resource, nullptr) << ToUtf8(xml);
    EXPECT_EQ(GetRegistry()->Get(expected).Object(), resource) << ToUtf8(xml);
  }
  EXPECT_NE(std::dynamic_pointer_cast<TPixmap>(Load(u"<pixmap url=\"gfx/a.png\" />")), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TImage>(Load(u"<image url=\"gfx/a.png\" />")), nullptr);
}

TEST_F(RegistryImageLoaderTest, RecordOfAnElement) {
  // The short attributes f and cw land under the keys frames and frameW. Of the three scripts, y
  // lacks blue and z has a negative green, so just x is kept; likewise the element's own g stays
  // absent instead of becoming 0.
  auto config = loader->GetConfigFromXML(
      *reader,
      Element(u"<image url=\"gfx/a.png\" f=\"3\" cw=\"10\" frameH=\"5\" r=\"1\" flags=\"DYNAMICIMAGE\">"
              u"<scripts><script do=\"colorizecopy\" dest=\"x\" r=\"1\" g=\"2\" b=\"3\" />"
              u"<script do=\"colorizecopy\" dest=\"y\" r=\"1\" g=\"2\" />"
              u"<script do=\"colorizecopy\" dest=\"z\" r=\"1\" g=\"-2\" b=\"3\" /></scripts></image>"));
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->GetString(u"url"), u"base/gfx/a.png");
  EXPECT_EQ(config->GetInt(u"flags"), 8);
  EXPECT_EQ(config->GetInt(u"frames"), 3);
  EXPECT_EQ(config->GetInt(u"frameW"), 10);
  EXPECT_EQ(config->GetInt(u"frameH"), 5);
  EXPECT_EQ(config->GetInt(u"r"), 1);
  EXPECT_FALSE(config->Has(u"g"));
  const auto scripts = TRegistryImageLoader::RecordsOf(config->Get(u"scriptsData"));
  ASSERT_EQ(scripts.size(), 1u) << "only scripts with a full colour";
  EXPECT_EQ(scripts[0]->GetString(u"dest"), u"x");
  EXPECT_FALSE(
      loader->GetConfigFromXML(*reader, Element(u"<image url=\"gfx/a.png\" />"))->Has(u"scriptsData"));
}

TEST_F(RegistryImageLoaderTest, FlagsAreWordsSeparatedByCommas) {
  // Known words add up, for example 1 + 2 = 3 in the first case. In the fourth case shiny and
  // MIPMAPPEDIMAGE contribute nothing, which leaves 8. The flags may also come from a child
  // element.
  const std::pair<const char16_t*, int> cases[] = {
      {u"<image flags=\"maskedimage, FilteredImage\" />", 3},
      {u"<image flags=\"\" />", 0},
      {u"<image />", 0},
      {u"<image flags=\" DYNAMICIMAGE ,shiny,MIPMAPPEDIMAGE\" />", 8},
      {u"<image><flags>filteredimage</flags></image>", 2}};
  for (const auto& [xml, flags] : cases) {
    EXPECT_EQ(TRegistryImageLoader::GetImageFlags(Element(xml)), flags) << ToUtf8(xml);
  }
}

TEST_F(RegistryImageLoaderTest, ElementsWithoutUrlAreSkippedWithAWarning) {
  EXPECT_EQ(loader->GetConfigFromXML(*reader, Element(u"<image name=\"x\" url=\"\" />")), nullptr);
  EXPECT_TRUE(
      Logged(u"WRN      | TREGISTRYIMAGELOADER.LOADFROMXML: Node \"<image>\" contained no or empty url "
             u"field. Skipped."));
}

TEST_F(RegistryImageLoaderTest, MissingFilesAreLoggedAndGiveNothing) {
  EXPECT_EQ(Load(u"<image url=\"gfx/none.png\" name=\"none\" />"), nullptr);
  EXPECT_TRUE(
      Logged(u"TREGISTRYIMAGELOADER.LOADFROMCONFIG(): File \"base/gfx/none.png\" is missing or corrupt."));
  // The registry is asked directly because GetImageFromRegistry would answer a missing name with
  // the default image.
  EXPECT_EQ(GetRegistry()->Get(u"none").Object(), nullptr);
}

TEST_F(RegistryImageLoaderTest, TintNeedsAFullColour) {
  auto half = std::dynamic_pointer_cast<TImage>(Load(u"<image url=\"gfx/a.png\" r=\"255\" g=\"0\" />"));
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->FramePixmap(0)->ReadPixel(0, 0), kGrey) << "no b: no tint";
  auto red =
      std::dynamic_pointer_cast<TPixmap>(Load(u"<pixmap url=\"gfx/a.png\" r=\"255\" g=\"0\" b=\"0\" />"));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->ReadPixel(0, 0), 0xFF800000u);
}

TEST_F(RegistryImageLoaderTest, ColorizeCopyRegistersATintedImage) {
  const String script =
      u"<scripts><script do=\"colorizeCopy\" dest=\"Logo_Red\" r=\"255\" g=\"0\" b=\"0\" /></scripts>";
  auto logo = std::dynamic_pointer_cast<TImage>(
      Load(u"<image url=\"gfx/a.png\" name=\"logo\">" + script + u"</image>"));
  ASSERT_NE(logo, nullptr);
  auto copy = GetImageFromRegistry(u"logo_red");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, logo);
  EXPECT_EQ(copy->FramePixmap(0)->ReadPixel(0, 0), 0xFF800000u);
  // The original must still be grey: the tint has to work on pixels of the copy's own.
  EXPECT_EQ(logo->FramePixmap(0)->ReadPixel(0, 0), kGrey);
  EXPECT_TRUE(GetRegistry()->data.count(u"LOGO_RED")) << "under the lower-cased name";

  // Clears the logo_red entry made above, which would otherwise remain and spoil the check for
  // pixmaps.
  TRegistry::ResetForTests();
  Load(u"<pixmap url=\"gfx/a.png\" name=\"logo\">" + script + u"</pixmap>");
  EXPECT_EQ(GetRegistry()->Get(u"logo_red").Object(), nullptr) << "pixmaps run no scripts";
  EXPECT_EQ(TRegistryImageLoader::RunScriptData(nullptr, nullptr), 0);
}

TEST_F(RegistryImageLoaderTest, MissingNamesGiveTheRedAndWhiteDefaults) {
  auto image = GetImageFromRegistry(u"nothing");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 32);
  EXPECT_EQ(image->Flags(), DYNAMICIMAGE | FILTEREDIMAGE);
  const TPixmap& pixels = *image->FramePixmap(0);
  // The samples outline the default picture: a border that is black around the middle of the edges
  // and transparent elsewhere, red near two corners, and white at the top centre and the middle.
  EXPECT_EQ(pixels.ReadPixel(0, 0), 0u);
  EXPECT_EQ(pixels.ReadPixel(12, 0), 0xFF000000u);
  EXPECT_EQ(pixels.ReadPixel(18, 31), 0xFF000000u);
  EXPECT_EQ(pixels.ReadPixel(31, 15), 0xFF000000u);
  EXPECT_EQ(pixels.ReadPixel(19, 0), 0u);
  EXPECT_EQ(pixels.ReadPixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(pixels.ReadPixel(30, 30), 0xFFFF0000u);
  EXPECT_EQ(pixels.ReadPixel(15, 5), 0xFFFFFFFFu);
  EXPECT_EQ(pixels.ReadPixel(15, 15), 0xFFFFFFFFu);
  auto pixmap = GetPixmapFromRegistry(u"nothing");
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->ReadPixel(1, 1), 0xFFFF0000u);
  // When the fallback name is unknown as well, the lookup ends at the same shared default pixmap.
  EXPECT_EQ(GetPixmapFromRegistry(u"nothing", Value(u"ALSO_NOTHING")), pixmap);

  loader->CreateDefaultResource();
  EXPECT_EQ(GetImageFromRegistry(u"nothing"), image) << "made once";
  Load(u"<pixmap url=\"gfx/a.png\" name=\"p\" />");
  // The default stands in for missing names. A name that exists but holds a pixmap gives null when
  // an image is asked for.
  EXPECT_EQ(GetImageFromRegistry(u"p"), nullptr) << "an entry that is no image";
}
