// The framework's sprites of the data folder, read from the real files as the tool reads them.
#include <gtest/gtest.h>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/registryqueue.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/singleton.h"
#include "support/logcomplaints.h"
#include "support/seams.h"

namespace {

// Every sprite name the widgets and the tool look up.
const char16_t* const kNinePatches[] = {u"gfx_gui_button.default",
                                        u"gfx_gui_button.default.hover",
                                        u"gfx_gui_button.default.active",
                                        u"gfx_gui_button.round",
                                        u"gfx_gui_button.round.hover",
                                        u"gfx_gui_button.round.active",
                                        u"gfx_gui_button.rounded",
                                        u"gfx_gui_button.rounded.hover",
                                        u"gfx_gui_button.rounded.active",
                                        u"gfx_gui_panel",
                                        u"gfx_gui_panel.content",
                                        u"gfx_gui_window",
                                        u"gfx_gui_modalWindow",
                                        u"gfx_gui_tooltip.bg",
                                        u"gfx_gui_slider.handle",
                                        u"gfx_gui_slider.handle.active",
                                        u"gfx_gui_slider.gauge",
                                        u"gfx_gui_slider.gauge.filled",
                                        u"gfx_gui_input.default",
                                        u"gfx_gui_input.default.hover",
                                        u"gfx_gui_input.default.active",
                                        u"gfx_gui_input.default.background",
                                        u"gfx_gui_input.default.background.hover",
                                        u"gfx_gui_input.default.background.active",
                                        u"gfx_gui_input.default.iconLeft",
                                        u"gfx_gui_input.default.iconLeft.hover",
                                        u"gfx_gui_input.default.iconLeft.active",
                                        u"gfx_gui_input.default.iconLeft.background",
                                        u"gfx_gui_input.default.iconLeft.background.hover",
                                        u"gfx_gui_input.default.iconLeft.background.active",
                                        u"gfx_gui_input.default.iconRight",
                                        u"gfx_gui_input.default.iconRight.hover",
                                        u"gfx_gui_input.default.iconRight.active",
                                        u"gfx_gui_input.default.iconRight.background",
                                        u"gfx_gui_input.default.iconRight.background.hover",
                                        u"gfx_gui_input.default.iconRight.background.active"};
// These are looked up in the same way as the list above but must not be nine-patches. A picture
// that gains nine-patch data, or a widget sprite that loses it, fails the test.
const char16_t* const kPictures[] = {u"gfx_gui_icon_arrowUp",
                                     u"gfx_gui_icon_arrowDown",
                                     u"gfx_gui_icon_arrowLeft",
                                     u"gfx_gui_icon_arrowRight",
                                     u"gfx_gui_icon_check",
                                     u"gfx_gui_tooltip.arrow.up",
                                     u"gfx_gui_tooltip.arrow.down",
                                     u"gfx_gui_tooltip.arrow.left",
                                     u"gfx_gui_tooltip.arrow.right",
                                     u"gfx_gui_flag_de",
                                     u"gfx_gui_flag_aut",
                                     u"gfx_gui_flag_dk",
                                     u"gfx_gui_flag_ru",
                                     u"gfx_movie_undefined",
                                     u"gfx_mousecursor",
                                     u"gfx_building_Tueren",
                                     u"gfx_building_sign_0",
                                     u"gfx_building_sign_1",
                                     u"gfx_building_sign_2",
                                     u"gfx_building_sign_3",
                                     u"gfx_building_sign_4",
                                     u"gfx_building_explosion",
                                     u"gfx_building_blockeddoorsign"};

// Gives each test a fresh loader that reads the real data folder, while the remaining seams stay
// in place so that log output can be inspected.
class DataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleRegistrySpriteLoader();
    // Has to happen here and not earlier: the seams member is constructed before SetUp runs and
    // brings its own file system, which this call replaces.
    SetFileSystem(nullptr);  // the real files
    // Clears the logger's state so that complaints found later come from this test's loading.
    TLogger::ResetForTests();
    reader = std::make_shared<TRegistryLoader>();
    // The macro is a string literal, joined with the slash at compile time. The relative paths in
    // the tests, such as config/gui.xml, are resolved against this base.
    reader->SetBaseURI(FromUtf8(ZEVRA_DATA_DIR "/"));
  }

  // Declared before the reader, so it is constructed first and destroyed last; the loader doesn't
  // outlive the seams.
  ScopedSeams seams;
  std::shared_ptr<TRegistryLoader> reader;
};

}  // namespace

TEST_F(DataFolderTest, TheMarkerFileNamesTheFolder) {
  // Checks the base folder itself: with a wrong ZEVRA_DATA_DIR this fails by itself, which tells a
  // bad path from a broken sprite definition.
  EXPECT_EQ(GetFileSystem().TypeOf(reader->GetUri(u"Zevra")), FILETYPE_FILE);
}

TEST_F(DataFolderTest, EveryFrameworkSpriteLoadsWithoutComplaintAndResolvesByName) {
  // Both loads are asserted, since without the definitions each lookup below would fail and bury
  // the real cause.
  ASSERT_EQ(reader->LoadFromXML(u"config/gfx.xml", 1), 1);
  ASSERT_EQ(reader->LoadFromXML(u"config/gui.xml", 0), 1);
  // Resources that couldn't be loaded when their definition was read wait in this shared
  // collection, for example until something they need exists.
  auto queue = TRegistryUnloadedResourceCollection::GetInstance();
  // The work happens in the condition: Update is called until it reports that nothing is left. The
  // limit of 100 rounds keeps an entry that can't be resolved from hanging the test.
  for (int step = 0; step < 100 && !queue->Update(); ++step) {
  }
  EXPECT_EQ(queue->GetFailedCount(), 0);
  // Comparing with an empty vector, rather than checking a count, prints the complaints themselves
  // when the test fails.
  EXPECT_EQ(LogComplaints(), std::vector<String>());
  for (const char16_t* name : kNinePatches) {
    auto sprite = GetSpriteFromRegistry(name);
    // Asserted rather than expected, because the lines below dereference the sprite.
    ASSERT_NE(sprite, nullptr);
    // A sprite being returned doesn't prove it is the right one. Comparing its name catches a
    // lookup that answers with some other sprite.
    EXPECT_EQ(sprite->name, name);
    EXPECT_EQ(sprite->IsNinePatchEnabled(), 1) << ToUtf8(name);
    // The borders must leave a middle part to stretch. If they took up the full width or height,
    // the centre would be 0 and the widget couldn't grow.
    EXPECT_GT(sprite->ninePatch_centerDimension->x, 0) << ToUtf8(name);
    EXPECT_GT(sprite->ninePatch_centerDimension->y, 0) << ToUtf8(name);
  }
  for (const char16_t* name : kPictures) {
    auto sprite = GetSpriteFromRegistry(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, name);
    EXPECT_EQ(sprite->IsNinePatchEnabled(), 0) << ToUtf8(name);
  }
}

TEST_F(DataFolderTest, NinePatchBordersFitTheirWidgets) {
  // Only gui.xml is read and the waiting collection isn't updated, so the sprites checked here
  // must be ready as soon as this call returns.
  reader->LoadFromXML(u"config/gui.xml", 1);
  // A button's sprite gives a button its height; the caption line of a window is as high as the
  // window sprite's top content inset.
  auto button = GetSpriteFromRegistry(u"gfx_gui_button.default");
  EXPECT_EQ(button->GetHeight(1), 28);
  // With 7 above and 7 below, a button 28 high keeps 14 for its middle part.
  EXPECT_EQ(button->GetNinePatchBorderDimension()->SerializeTRectangleToString(), u"7,7,7,7");
  // The content inset is separate from the border and smaller on each side, so a caption may reach
  // into the border area.
  EXPECT_EQ(button->GetNinePatchContentBorder()->SerializeTRectangleToString(), u"4,6,4,6");
  EXPECT_EQ(GetSpriteFromRegistry(u"gfx_gui_window")->GetNinePatchContentBorder()->GetTop(), 32);
  // Arrow buttons of 22 x 22 and check boxes of 20 x 20 hold the round buttons' borders.
  auto round = GetSpriteFromRegistry(u"gfx_gui_button.round")->GetNinePatchBorderDimension();
  // 20 is the width of the smaller widget, so the check covers the 22 wide arrow buttons too. A
  // larger sum would make the left and right borders overlap.
  EXPECT_LE(round->GetLeft() + round->GetRight(), 20);
  EXPECT_EQ(GetSpriteFromRegistry(u"gfx_gui_panel")->GetNinePatchContentBorder()->GetLeft(), 10);
  // The result is compared with 255, not with 1, so a half-transparent pixel at the tip would
  // fail.
  EXPECT_EQ(GetSpriteFromRegistry(u"gfx_mousecursor")->PixelIsOpaque(9, 2), 255) << "the pointer's tip";
}
