/*
 * Turns small XML texts into bitmap fonts and checks the records, the fonts and the font manager
 * they end up in. Config parses a text and lets the registered loader build a record, and Load
 * passes that record on to get the font. Groups take another path: their children go to the queue
 * of unloaded resources. The font manager is shared state, so within a test the order of loads
 * matters. The last test goes through the reader with a complete configuration file instead.
 */
#include "Qelt/gfx/registrybitmapfontloader.h"

#include <gtest/gtest.h>

#include "Qelt/core/logger.h"
#include "Qelt/core/registryqueue.h"
#include "fontfixture.h"
#include "support/seams.h"

namespace {

class BitmapFontLoaderTest : public FontTest {
 protected:
  void SetUp() override {
    // This override replaces the base SetUp, so the font environment is prepared only if it is
    // called here, ahead of the loader's registration.
    FontTest::SetUp();
    InitModuleRegistryBitmapFontLoader();
    // The loader is fetched by resource name instead of being constructed, which also proves the
    // registration. If another kind of loader answered, the cast would give null and the assertion
    // would keep the test body from running.
    loader = std::dynamic_pointer_cast<TRegistryBitmapFontLoader>(
        TRegistryLoader::GetResourceLoader(u"bitmapfont"));
    ASSERT_TRUE(loader);
    reader = std::make_shared<TRegistryLoader>();
  }

  // The record of the first element of the XML text.
  std::shared_ptr<TData> Config(const char16_t* xml) {
    // The document is kept in a member so that it outlives this call along with the record made
    // from its root node; the next call replaces it.
    document = TXmlHelper::CreateFromString(xml);
    return loader->GetConfigFromXML(*reader, document->GetRootNode());
  }
  // A null result stays null through the cast, so tests can check a refused element with
  // EXPECT_FALSE.
  BitmapFontPtr Load(const char16_t* xml) {
    return std::dynamic_pointer_cast<TBitmapFont>(loader->LoadFromConfig(Config(xml), u"bitmapfont"));
  }
  static TBitmapFontManager& Manager() { return *GetBitmapFontManager(); }

  std::shared_ptr<TRegistryBitmapFontLoader> loader;
  std::shared_ptr<TRegistryLoader> reader;
  std::shared_ptr<TXmlHelper> document;
};

}  // namespace

TEST_F(BitmapFontLoaderTest, IsRegisteredForBothKindsAndNotDirect) {
  EXPECT_EQ(loader->name, u"BitmapFont");
  EXPECT_EQ(TRegistryLoader::GetResourceLoader(u"BITMAPFONTS"), loader);
  EXPECT_EQ(loader->directLoading, 0);
}

// Three of the four children are queued: the element named other is passed over, BitmapFont
// matches in spite of its case, and the child without a name gets a placeholder name.
TEST_F(BitmapFontLoaderTest, AGroupDefersItsFontChildrenAndYieldsNothing) {
  auto queue = TRegistryUnloadedResourceCollection::GetInstance();
  EXPECT_FALSE(
      Config(u"<bitmapfonts>"
             u"<bitmapfont name='A' url='fake-a.ttf'/><other name='x' url='fake-x.ttf'/>"
             u"<BitmapFont name='b' url='fake-b.ttf'/><bitmapfont url='fake-c.ttf'/>"
             u"</bitmapfonts>"));
  ASSERT_EQ(queue->GetUnloadedCount(), 3);
  std::vector<String> names;
  for (const auto& resource : queue->unloadedResources) {
    names.push_back(resource->name);
    EXPECT_EQ(resource->resourceName, u"bitmapfont");
  }
  EXPECT_EQ(names, (std::vector<String>{u"A", u"b", u"unknown bitmapfont"}));
  EXPECT_TRUE(Manager().List.empty()) << "nothing loaded yet";
}

TEST_F(BitmapFontLoaderTest, FlagsAddUpTrimmedInAnyCase) {
  struct Case {
    const char16_t* flags;
    int style;
  };
  // The values of the known words are summed, bold as 1 and italic as 2. An unknown word adds 0,
  // so "bogus,italicFont" gives 2, and a repeated word counts twice, so "BOLDFONT,BOLDFONT" gives
  // 1 + 1 = 2.
  for (const Case c : {Case{u" boldfont , ITALICFONT", 3}, Case{u"BOLDFONT", 1}, Case{u"", 0},
                       Case{u"bogus,italicFont", 2}, Case{u"BOLDFONT,BOLDFONT", 2}}) {
    EXPECT_EQ(TRegistryBitmapFontLoader::StyleFromFlags(c.flags), c.style) << ToUtf8(c.flags);
  }
  BitmapFontPtr font = Load(
      u"<bitmapfont name='Default' url='fake.ttf' size='14' "
      u"flags=' boldfont , ITALICFONT' default='true'/>");
  ASSERT_TRUE(font);
  // Loading adds FONT_SMOOTH to the style from the flags, and the name is stored in lower case.
  EXPECT_EQ(font->FStyle, 3 | FONT_SMOOTH);
  EXPECT_EQ(font->FName, u"default");
  EXPECT_EQ(font->FSize, 14);
  EXPECT_EQ(Manager().baseFontBold, font) << "bold is tested first";
  EXPECT_FALSE(Manager().baseFontItalic);
}

TEST_F(BitmapFontLoaderTest, DefaultFontsBecomeTheirBaseFont) {
  BitmapFontPtr regular = Load(
      u"<bitmapfont name='default' url='fake.ttf' default='1' "
      u"lineHeightModifier='1.5' spaceWidthModifier='0.5'/>");
  ASSERT_TRUE(regular);
  EXPECT_EQ(regular->FSize, 10) << "no size gives 10";
  EXPECT_EQ(regular->lineHeightModifier, 1.5f);
  EXPECT_EQ(regular->spaceWidthModifier, 0.5f);
  EXPECT_EQ(Manager().baseFont, regular);
  EXPECT_EQ(Manager()._defaultFont, regular);
  EXPECT_EQ(GetDrawingLayer().GetImageFont(), regular->FImageFont);

  // The name smalldefault sends the font to the small slot and leaves the regular base font alone.
  // Without a modifier in the XML the line height factor is 1.2.
  BitmapFontPtr small = Load(u"<bitmapfont name='smalldefault' url='fake.ttf' size='8' default='true'/>");
  EXPECT_EQ(Manager().baseFontSmall, small);
  EXPECT_EQ(Manager().baseFont, regular);
  EXPECT_EQ(small->lineHeightModifier, 1.2f);
  BitmapFontPtr italic =
      Load(u"<bitmapfont name='default' url='fake.ttf' flags='ITALICFONT' default='true'/>");
  EXPECT_EQ(Manager().baseFontItalic, italic);
  // A default font with neither a special name nor a style replaces the regular base font, even
  // though it is called headline.
  BitmapFontPtr other = Load(u"<bitmapfont name='headline' url='fake.ttf' size='20' default='true'/>");
  EXPECT_EQ(Manager().baseFont, other);
  BitmapFontPtr plain = Load(u"<bitmapfont name='label' url='fake.ttf'/>");
  EXPECT_EQ(Manager().baseFont, other) << "without default nothing changes";
  // This element had no size, so it is looked up under the fallback size of 10.
  EXPECT_EQ(GetBitmapFont(u"label", 10, 0), plain);
}

TEST_F(BitmapFontLoaderTest, MissingNameOrUrlLogsAndLoadsNothing) {
  ScopedSeams seams;
  TLogger::ResetForTests();
  // The first element lacks the url and the second has an empty name, so the two messages are told
  // apart. Each check reads the newest console line and must follow its own load directly.
  EXPECT_FALSE(Load(u"<bitmapfont name='x'/>"));
  EXPECT_NE(seams.console->lines.back().find(u"TREGISTRYBITMAPFONTLOADER.LOADFROMCONFIG(): Url is missing."),
            String::npos);
  EXPECT_FALSE(Load(u"<bitmapfont name='' url='fake.ttf'/>"));
  EXPECT_NE(seams.console->lines.back().find(u"Name is missing."), String::npos);
  EXPECT_TRUE(Manager().List.empty());
}

TEST_F(BitmapFontLoaderTest, TheUrlGetsTheReadersBaseFolder) {
  reader->SetBaseURI(u"../");
  EXPECT_EQ(Config(u"<bitmapfont name='a' url='res/fonts/a.ttf'/>")->GetString(u"url"),
            u"../res/fonts/a.ttf");
  // A missing url must leave the key out of the record. Storing the bare base folder would hide
  // the omission from the later url check.
  EXPECT_FALSE(Config(u"<bitmapfont name='a'/>")->Has(u"url"));
}

TEST_F(BitmapFontLoaderTest, TheDataSetsFontsLoad) {
  // data/config/fonts.xml over the fonts the build copies into data/res/fonts.
  reader->SetBaseURI(FixturePath("../../data/"));
  // The 1 forces loading at once; the fonts are expected in the manager without any update of the
  // queue.
  ASSERT_EQ(reader->LoadFromXML(u"config/fonts.xml", 1), 1);
  TBitmapFontManager& manager = Manager();
  ASSERT_EQ(manager.List.size(), 6u);  // four base fonts and the two faces of "defaultThin"
  ASSERT_TRUE(manager.baseFont && manager.baseFontBold && manager.baseFontItalic && manager.baseFontSmall);
  EXPECT_EQ(manager._defaultFont, manager.baseFont);
  EXPECT_EQ(manager.baseFont->FName, u"default");
  EXPECT_EQ(manager.baseFont->FStyle, FONT_SMOOTH);
  EXPECT_EQ(manager.baseFontBold->FStyle, FONT_BOLD | FONT_SMOOTH);
  EXPECT_EQ(manager.baseFontItalic->FStyle, FONT_ITALIC | FONT_SMOOTH);
  EXPECT_EQ(manager.baseFontSmall->FName, u"smalldefault");
  EXPECT_TRUE(EndsWith(manager.baseFontBold->FFile, u"res/fonts/DejaVuSansCondensed-Bold.ttf"));
  EXPECT_EQ(GetBitmapFont(u"default", -1, FONT_BOLD), manager.baseFontBold);
  EXPECT_TRUE(EndsWith(GetBitmapFont(u"defaultThin", -1, FONT_BOLD)->FFile,
                       u"res/fonts/DejaVuSansCondensed-Bold.ttf"));
  EXPECT_NE(manager.baseFont->FImageFont, manager.baseFontBold->FImageFont);
  EXPECT_EQ(GetDrawingLayer().GetImageFont(), manager.baseFont->FImageFont);
  // A width above 20 for five letters shows that real glyphs were measured, beyond the mere
  // existence of the font objects.
  EXPECT_GT(manager.baseFont->GetWidth(u"Zevra"), 20.0f);
}
