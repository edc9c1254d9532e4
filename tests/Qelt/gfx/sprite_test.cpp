/*
 * Checks sprites and the packs that hold their sheets, from lookup and frame arithmetic through
 * pixel copies and tinting to drawing. The sheets are small and painted by the tests themselves,
 * so expected sizes and colours can be worked out by hand. Drawing is judged in two ways: a
 * recording driver yields the draw calls, which SheetDraws turns into text, and a software driver
 * yields a back buffer, which Picture turns into rows of characters. Either driver must be
 * installed through its fixture helper before the draws whose output is checked.
 */
#include "Qelt/gfx/sprite.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "Qelt/core/logger.h"
#include "Qelt/core/reflection.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/virtualgfx.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/softwarerenderer.h"
#include "support/seams.h"

namespace {

// Colours are 0xAARRGGBB, the form ReadPixel and WritePixel use; the top byte FF makes each of
// these opaque.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
// Differs from the five picture colours above, so a marker pixel is never counted as part of the
// picture when one of them is looked for.
constexpr uint32_t kMarker = 0xFF101010u;

class SpriteTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleSprite();
    InitModuleReflection();
    TLogger::ResetForTests();
  }

  static DrawingLayer& layer() { return GetDrawingLayer(); }

  // A pack whose sheet has the given size, cleared to the colour.
  static SpritePackPtr Pack(int w, int h, uint32_t argb = kWhite) {
    // The image has a single frame, so the whole sheet is frame 0 in the locks and pixel reads of
    // these tests.
    auto image = TImage::Create(w, h, 1, 0);
    image->Lock(0, true, true)->ClearPixels(argb);
    auto pack = std::make_shared<TSpritePack>();
    pack->Init(image, u"pack");
    return pack;
  }
  // Cuts a sprite out of the pack and lists it there. The pack does not keep it alive, so the
  // caller must hold the returned pointer for as long as lookups should find it. With frames at 0
  // the sprite is not animated.
  static SpritePtr Sprite(const SpritePackPtr& pack, StringView name, float x, float y, float w, float h,
                          int frames = 0, const std::shared_ptr<const TVec2D>& cell = nullptr) {
    auto sprite = std::make_shared<TSprite>();
    sprite->Init(pack, name, TRectangle::Create(x, y, w, h), nullptr, frames, cell);
    pack->AddSprite(sprite);
    return sprite;
  }
  static uint32_t SheetPixel(const SpritePackPtr& pack, int x, int y) {
    return pack->image->FramePixmap(0)->ReadPixel(x, y);
  }

  // The picture inside the markers of a 12 x 12 nine-patch cell whose top row lies at y: the corner
  // cells, the edge cells and the centre in a colour each.
  static void PaintNinePatchCell(TPixmap& pixels, int y, uint32_t corner, uint32_t edge, uint32_t centre) {
    // Both loops run from 1 to 10 and so leave the outermost ring of the cell, where the markers
    // go, untouched. The ten pixels split into 3 + 4 + 3.
    for (int cy = 1; cy < 11; ++cy) {
      for (int x = 1; x < 11; ++x) {
        // Outside 4-7 on both axes is a corner, outside on one axis an edge, inside on both the
        // centre: (2, 9) is a corner, (2, 5) an edge and (5, 5) the centre.
        const bool edgeX = x < 4 || x > 7, edgeY = cy < 4 || cy > 7;
        pixels.WritePixel(x, y + cy, edgeX && edgeY ? corner : (edgeX || edgeY ? edge : centre));
      }
    }
  }
  // A 12 x 12 nine-patch at (0, 0) of its own sheet: the top row marked at columns 4-7, the left
  // column at rows 4-7 (borders of 3, a 4 x 4 centre). The picture inside the markers: red corner
  // cells, green edge cells and a blue centre.
  static SpritePtr NinePatch(bool contentMarkers = false) {
    // The sheet starts fully transparent, so marker-ring pixels that are not painted below do not
    // count as marks.
    auto pack = Pack(12, 12, 0);
    PixmapPtr pixels = pack->image->Lock(0, true, true);
    PaintNinePatchCell(*pixels, 0, kRed, kGreen, kBlue);
    for (int i = 4; i <= 7; ++i) {
      pixels->WritePixel(i, 0, kMarker);
      pixels->WritePixel(0, i, kMarker);
    }
    // The optional second pair of runs lies on the bottom row and the right column and describes
    // the content border, apart from the stretch borders above.
    if (contentMarkers) {
      for (int i = 2; i <= 9; ++i) pixels->WritePixel(i, 11, kMarker);
      for (int i = 5; i <= 6; ++i) pixels->WritePixel(11, i, kMarker);
    }
    auto sprite = Sprite(pack, u"np", 0, 0, 12, 12);
    // Has to follow the painting, because the borders are read from the marker pixels on the
    // sheet.
    sprite->EnableNinePatch();
    return sprite;
  }

  // The sheet draws of the recorded calls as "x y w h <- sx sy sw sh @ hx hy".
  static std::vector<String> SheetDraws(const RecordingRenderer& renderer) {
    std::vector<String> draws;
    for (const DrawCall& call : renderer.calls) {
      // Other recorded calls are passed over, so the expected lists hold sheet draws alone, in
      // drawing order.
      if (call.name != u"DrawSubImageRect") continue;
      String text;
      for (std::size_t i = 0; i < call.args.size(); ++i) {
        // The arguments are the target rectangle (0-3), the source rectangle on the sheet (4-7)
        // and the handle (8-9); the separators go in before the first number of a group.
        if (i == 4) text += u"<- ";
        if (i == 8) text += u"@ ";
        text += FromUtf8(FormatGeneral(call.args[i], 9, false)) + u" ";
      }
      // Every number was followed by a space, so the last one is dropped to match the expected
      // strings.
      text.pop_back();
      draws.push_back(text);
    }
    return draws;
  }

  // Installs a recording driver and opens a 200 x 100 screen on it. The opening is checked with
  // EXPECT, not ASSERT, because GoogleTest's ASSERT macros cannot be used in a function that
  // returns a value.
  std::shared_ptr<RecordingRenderer> Recording() {
    auto renderer = RecordingGraphicsDriver();
    layer().SetGraphicsDriver(renderer);
    EXPECT_TRUE(layer().OpenGraphics(200, 100));
    return renderer;
  }
  // Installs a software driver with a cleared black buffer of the given size. Sheet pixels with
  // alpha 0 leave that background alone under alpha blending.
  std::shared_ptr<SoftwareRenderer> Software(int w, int h) {
    auto renderer = SoftwareGraphicsDriver();
    layer().SetGraphicsDriver(renderer);
    EXPECT_TRUE(layer().OpenGraphics(w, h));
    layer().SetBlend(ALPHABLEND);
    layer().SetClsColor(0, 0, 0);
    layer().Cls();
    return renderer;
  }
  // The back buffer's pixels of one colour as rows of '#' and '.'.
  static std::string Picture(const SoftwareRenderer& renderer, uint32_t argb) {
    // A pixel counts only if all four channels equal the colour. Each row ends in a newline, so a
    // 20-pixel buffer takes 21 characters per row, which is why tests cut the first row out with
    // substr(0, 21).
    std::string text;
    const TPixmap& buffer = *renderer.BackBuffer();
    for (int y = 0; y < buffer.Height(); ++y) {
      for (int x = 0; x < buffer.Width(); ++x) text += buffer.ReadPixel(x, y) == argb ? '#' : '.';
      text += '\n';
    }
    return text;
  }

  ScopedSeams seams;
};

}  // namespace

TEST_F(SpriteTest, AlignmentVectorsAreSharedConstants) {
  static_assert(std::is_same_v<decltype(ALIGN_CENTER), const std::shared_ptr<const TVec2D>&>,
                "neither the name nor the vector can be changed");
  // Each vector holds the share of the sprite's size that lies before the anchor: x goes 0, 0.5, 1
  // from left to right and y the same from top to bottom.
  const std::pair<const AlignPtr*, std::pair<float, float>> expected[] = {
      {&ALIGN_TOP_LEFT, {0, 0}},       {&ALIGN_TOP_CENTER, {0.5f, 0}},    {&ALIGN_TOP_RIGHT, {1, 0}},
      {&ALIGN_CENTER_LEFT, {0, 0.5f}}, {&ALIGN_CENTER, {0.5f, 0.5f}},     {&ALIGN_CENTER_RIGHT, {1, 0.5f}},
      {&ALIGN_BOTTOM_LEFT, {0, 1}},    {&ALIGN_BOTTOM_CENTER, {0.5f, 1}}, {&ALIGN_BOTTOM_RIGHT, {1, 1}}};
  for (const auto& [vector, xy] : expected) {
    ASSERT_NE(*vector, nullptr);
    EXPECT_EQ((*vector)->x, xy.first);
    EXPECT_EQ((*vector)->y, xy.second);
  }
  InitModuleSprite();  // a second initialisation keeps the same objects
  EXPECT_EQ(ALIGN_CENTER.get(), expected[4].first->get());
}

TEST_F(SpriteTest, PackLookupsIgnoreCaseAndFallBackToTheFirstSprite) {
  auto pack = Pack(64, 64);
  EXPECT_EQ(pack->GetSprite(u"x"), nullptr) << "empty pack";
  EXPECT_EQ(pack->GetSpriteByPosition(0), nullptr);
  auto first = Sprite(pack, u"first", 0, 0, 8, 8);
  auto button = Sprite(pack, u"button", 8, 0, 8, 8);
  // Assigned after the sprite was added, so the id lookup below has to read the sprite's current
  // field and not a value noted at adding.
  button->id = 7;
  EXPECT_EQ(pack->GetSprite(u"BUTTON"), button);
  EXPECT_EQ(pack->GetSprite(u"unknown"), first);
  EXPECT_EQ(pack->GetSpriteByPosition(1), button);
  EXPECT_EQ(pack->GetSpriteByPosition(2), first);
  // Positions below zero and past the end are treated alike: both give the first sprite.
  EXPECT_EQ(pack->GetSpriteByPosition(-1), first);
  EXPECT_EQ(pack->GetSpriteByID(7), button);
  EXPECT_EQ(pack->GetSpriteByID(99), first);
  EXPECT_EQ(button->parent, pack);

  // A different object whose name differs from "button" in case only. HasSprite therefore answers
  // by name and not by identity, and adding it leaves two sprites listed.
  auto again = std::make_shared<TSprite>();
  again->Init(pack, u"Button", TRectangle::Create(0, 0, 1, 1));
  EXPECT_EQ(pack->HasSprite(*again), 1);
  EXPECT_EQ(pack->AddSprite(again), 1);
  EXPECT_EQ(pack->LiveSprites().size(), 2u) << "same name in other case: unchanged";
}

TEST_F(SpriteTest, PackListsItsSpritesWeaklyAndASpriteKeepsItsPack) {
  auto image = TImage::Create(4, 4, 1, 0);
  // Declared outside the block so that it can tell, once the sprite is gone, whether anything
  // still owns the pack.
  std::weak_ptr<TSpritePack> pack;
  {
    auto sprite = std::make_shared<TSprite>();
    // Without a given pack the sprite makes its own, named after it with "_pack" appended, and is
    // the one owner that keeps it alive.
    sprite->InitFromImage(image, u"solo", 1);
    pack = sprite->parent;
    EXPECT_EQ(sprite->parent->name, u"solo_pack");
    EXPECT_EQ(sprite->parent->GetSprite(u"solo"), sprite);
  }
  EXPECT_TRUE(pack.expired()) << "no cycle between a sprite and its own pack";

  auto shared = Pack(16, 16);
  Sprite(shared, u"gone", 0, 0, 4, 4);  // nobody else holds it
  auto kept = Sprite(shared, u"kept", 4, 0, 4, 4);
  EXPECT_EQ(shared->GetSprite(u"gone"), kept);
  // Positions count live sprites only: with "gone" destroyed, "kept" moves from position 1 to 0.
  EXPECT_EQ(shared->GetSpriteByPosition(0), kept);
}

TEST_F(SpriteTest, InitComputesTheFrameSize) {
  auto pack = Pack(200, 100);
  auto sprite = Sprite(pack, u"a", 0, 0, 100, 20, 3);
  // The width is rounded up: 100 / 3 = 33.3 gives 34. An explicit cell size, as for the next
  // sprite, takes precedence over this division.
  EXPECT_EQ(sprite->frameW, 34);
  EXPECT_EQ(sprite->frameH, 20);
  auto sized = Sprite(pack, u"b", 0, 0, 100, 20, 3, TVec2D::Create(40, 20));
  EXPECT_EQ(sized->frameW, 40);
  EXPECT_EQ(sized->frameH, 20);
  auto plain = Sprite(pack, u"c", 0, 0, 50.7f, 20, 0, TVec2D::Create(40, 0));
  // With no frames the frame is the whole area, its 50.7 cut down to 50.
  EXPECT_EQ(plain->frameW, 50) << "a frame size with a zero side is ignored";
  EXPECT_EQ(plain->frames, 0);

  auto offset = std::make_shared<TRectangle>();
  // The order is top, left, bottom, right, so 4 is the right side read back below, after the
  // caller's rectangle was zeroed.
  offset->setTLBR(1, 2, 3, 4);
  auto withOffset = std::make_shared<TSprite>();
  withOffset->Init(pack, u"d", sprite->area, offset);
  offset->setTLBR(0, 0, 0, 0);
  EXPECT_EQ(withOffset->offset->GetRight(), 4) << "area and offset are copies";
  // Compares the pointers: the second sprite must own a rectangle of its own even though it was
  // initialised from the first one's area.
  EXPECT_NE(withOffset->area, sprite->area);
}

TEST_F(SpriteTest, InitFromImageOfNothingLogsAndRaises) {
  auto sprite = std::make_shared<TSprite>();
  try {
    sprite->InitFromImage(nullptr, u"logo", 1);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TSprite.InitFromImage: Image is null. Cannot create \"logo\".");
  }
  // Stops the test if nothing was logged, since back() on an empty list is undefined.
  ASSERT_FALSE(seams.console->lines.empty());
  // The log line spells the method in capitals with parentheses, unlike the exception text. Only
  // its end is compared, so whatever comes before the level does not matter.
  EXPECT_TRUE(EndsWith(seams.console->lines.back(),
                       u"ERR      | TSPRITE.INITFROMIMAGE(): Image is null. Cannot create \"logo\"."));
}

TEST_F(SpriteTest, InitFromConfigLoadsTheSheetAndAppliesTheRecord) {
  auto png = TPixmap::Create(128, 32, PF_RGBA8888);
  png->ClearPixels(0xFF808080u);
  // The strip goes to disk first because the record names it by url and InitFromConfig loads it
  // from there.
  ASSERT_TRUE(SavePixmapPNG(*png, u"gfx/strip.png"));
  auto data = TData::Create();
  data->AddString(u"url", u"gfx/strip.png").AddNumber(u"frames", 4).AddString(u"name", u"strip");
  // A frame width of 0 counts as not given, so it is worked out from the sheet: 128 / 4 = 32.
  data->AddNumber(u"frameW", 0).AddNumber(u"offsetLeft", 2).AddNumber(u"paddingRight", 5);
  data->AddNumber(u"id", 9).AddNumber(u"rotated", 90).AddNumber(u"r", 255).AddNumber(u"g", 0);
  data->AddNumber(u"b", 0);
  auto sprite = TSprite::InitFromConfig(data);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->frameW, 32);
  EXPECT_EQ(sprite->frameH, 32);
  EXPECT_EQ(sprite->frames, 4);
  EXPECT_EQ(sprite->area->SerializeTRectangleToString(), u"0,0,128,32") << "w and h: the sheet's";
  EXPECT_EQ(sprite->offset->GetLeft(), 2);
  EXPECT_EQ(sprite->padding->GetRight(), 5);
  EXPECT_EQ(sprite->id, 9);
  EXPECT_EQ(sprite->rotated, 90);
  EXPECT_EQ(sprite->parent->name, u"strip_pack");
  EXPECT_EQ(sprite->parent->GetSprite(u"strip"), sprite);
  // Each channel is multiplied by the tint and divided by 255: red 0x80 x 255 / 255 stays 0x80,
  // while green and blue become 0.
  EXPECT_EQ(SheetPixel(sprite->parent, 5, 5), 0xFF800000u) << "tinted red (multiply)";

  EXPECT_EQ(TSprite::InitFromConfig(nullptr), nullptr);
}

TEST_F(SpriteTest, InitFromConfigCutsFromAGivenPackAndReadsNinePatches) {
  auto pack = Pack(40, 40, 0);
  PixmapPtr pixels = pack->image->Lock(0, true, true);
  for (int x = 13; x < 15; ++x) pixels->WritePixel(x, 10, kMarker);  // top row of the area below
  auto data = TData::Create();
  data->Add(u"parent", pack).AddString(u"name", u"panel").AddNumber(u"x", 10);
  data->AddNumber(u"y", 10).AddNumber(u"w", 10).AddNumber(u"h", 10).AddString(u"ninepatch", u"1");
  auto sprite = TSprite::InitFromConfig(data);
  EXPECT_EQ(sprite->parent, pack);
  // A marked run on the top row alone is enough to switch the nine-patch on; the left column of
  // this area has no marks.
  EXPECT_EQ(sprite->IsNinePatchEnabled(), 1);
  // Relative to the area the marks are at columns 3 and 4. Leaving out the marker columns 0 and 9,
  // columns 1-2 give a left border of 2 and columns 5-8 a right border of 4.
  EXPECT_EQ(sprite->GetNinePatchBorderDimension()->GetLeft(), 2);
  EXPECT_EQ(sprite->GetNinePatchBorderDimension()->GetRight(), 4);
  EXPECT_EQ(pack->GetSprite(u"panel"), sprite);
  auto whole = TData::Create();
  whole->Add(u"parent", pack);
  EXPECT_EQ(TSprite::InitFromConfig(whole)->area->GetW(), 40) << "the area defaults to the pack's sheet";
}

TEST_F(SpriteTest, InitFromConfigWithAMissingSheetLogsAndRaises) {
  auto data = TData::Create();
  data->AddString(u"url", u"gfx/none.png").AddString(u"name", u"ghost").AddNumber(u"flags", 1);
  try {
    TSprite::InitFromConfig(data);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"TSprite.InitFromConfig: Image is null. Cannot create \"ghost\" out of "
              u"\"gfx/none.png\".");
  }
  // The failure path must put the mask colour back as well. With no negative channels, a sum of 0
  // means all three are 0.
  int r, g, b;
  layer().GetMaskColor(r, g, b);
  EXPECT_EQ(r + g + b, 0) << "the mask colour is black again";
}

TEST_F(SpriteTest, SizeRules) {
  auto pack = Pack(100, 100);
  auto plain = Sprite(pack, u"plain", 0, 0, 50, 20);
  auto padding = std::make_shared<TRectangle>();
  // Top 1, left 2, bottom 4, right 3: the width is 50 - 2 - 3 = 45. The offset two lines down has
  // top 5, left 6, bottom 7, right 8.
  padding->setTLBR(1, 2, 4, 3);
  plain->SetPadding(padding);
  plain->offset->setTLBR(5, 6, 7, 8);
  EXPECT_EQ(plain->GetWidth(0), 45);
  // The argument 1 includes the offset, which takes 6 + 8 away from the width but adds 5 + 7 to
  // the height.
  EXPECT_EQ(plain->GetWidth(1), 45 - 6 - 8);
  EXPECT_EQ(plain->GetHeight(0), 20) << "padding does not enter the height";
  EXPECT_EQ(plain->GetHeight(1), 20 + 5 + 7) << "the offset adds to the height";
  EXPECT_EQ(plain->GetMinWidth(0), 45);
  // A quarter turn swaps the axes: the width now comes from the area's height and the top and
  // bottom values, the height from the area's width and the left and right ones. So the width is
  // 20 - 1 - 4 = 15, and 3 with the offset.
  plain->rotated = -90;
  EXPECT_EQ(plain->GetWidth(0), 20 - 1 - 4);
  EXPECT_EQ(plain->GetWidth(1), 20 - 1 - 4 - 5 - 7);
  EXPECT_EQ(plain->GetHeight(1), 50 + 6 + 8);

  auto nine = NinePatch();
  nine->area->SetWH(50, 20);
  // The marker ring takes one pixel off each side, hence 50 - 2 and 20 - 2. The minimum is the two
  // borders together, 3 + 3, whatever the area's size.
  EXPECT_EQ(nine->GetWidth(0), 48);
  EXPECT_EQ(nine->GetHeight(0), 18);
  EXPECT_EQ(nine->GetMinWidth(0), 6);
  EXPECT_EQ(nine->GetMinHeight(0), 6);
}

TEST_F(SpriteTest, FramePositionsWrapIntoRows) {
  auto pack = Pack(100, 100);
  auto sprite = Sprite(pack, u"anim", 0, 0, 100, 40, 8, TVec2D::Create(30, 20));
  // The count per row is rounded up, 100 / 30 to 4, so frame 5 is column 1 of row 1: x = 1 x 30, y
  // = 1 x 20. DrawResized rounds down instead and may place the same frame elsewhere.
  EXPECT_EQ(sprite->GetFramePos(5)->ToString(), u"30, 20") << "four frames per row";
  EXPECT_EQ(sprite->GetFramePos(-1)->ToString(), u"0, 0");
  // Frames wider than the area, and no frame width at all, still give one frame per row.
  auto wide = Sprite(pack, u"wide", 0, 0, 10, 10, 2, TVec2D::Create(30, 5));
  EXPECT_EQ(wide->GetFramePos(1)->ToString(), u"0, 5");
  auto empty = Sprite(pack, u"empty", 0, 0, 0, 0, 2);
  EXPECT_EQ(empty->frameW, 0);
  EXPECT_EQ(empty->GetFramePos(3)->ToString(), u"0, 0");
}

TEST_F(SpriteTest, PixelIsOpaqueReadsAlphaInsideTheFrame) {
  auto pack = Pack(10, 10, 0x40FFFFFFu);
  auto sprite = Sprite(pack, u"s", 2, 2, 4, 4);
  EXPECT_EQ(sprite->PixelIsOpaque(-1, 0), 0);
  ASSERT_FALSE(seams.console->lines.empty());
  EXPECT_EQ(seams.console->lines.back(), u"out of bounds: -1, 0");
  EXPECT_EQ(sprite->PixelIsOpaque(4, 0), 0);
  EXPECT_EQ(seams.console->lines.back(), u"out of bounds: 4, 0");
  // The return value is the alpha itself and not a 0 or 1. Coordinates are relative to the sprite,
  // so (3, 3) is the last pixel of the 4 x 4 frame and x = 4 already lies outside.
  EXPECT_EQ(sprite->PixelIsOpaque(3, 3), 0x40);
}

TEST_F(SpriteTest, NinePatchMarkers) {
  auto sprite = NinePatch();
  EXPECT_EQ(sprite->IsNinePatchEnabled(), 1);
  // With 4-7 marked out of 12, columns 1-3 lie before the run and 8-10 after it; the marker
  // columns 0 and 11 do not count.
  EXPECT_EQ(sprite->GetNinePatchBorderDimension()->SerializeTRectangleToString(), u"3,3,3,3");
  EXPECT_EQ(sprite->GetNinePatchContentBorder()->SerializeTRectangleToString(), u"0,0,0,0");
  EXPECT_EQ(sprite->ninePatch_centerDimension->ToString(), u"4, 4");

  auto content = NinePatch(true);
  // Bottom row marked at 2-9: left 1, right 1; right column at 5-6: top 4, bottom 4.
  EXPECT_EQ(content->GetNinePatchContentBorder()->SerializeTRectangleToString(), u"4,1,4,1");

  auto plain = Sprite(Pack(12, 12, 0), u"plain", 0, 0, 12, 12);
  EXPECT_EQ(plain->EnableNinePatch(), 0);
  EXPECT_EQ(plain->IsNinePatchEnabled(), 0);

  // A run reaching the corner leaves its far side 0.
  auto pack = Pack(8, 8, 0);
  for (int x = 3; x < 8; ++x) pack->image->Lock(0, true, true)->WritePixel(x, 0, kMarker);
  auto corner = Sprite(pack, u"corner", 0, 0, 8, 8);
  // The run starts at column 3, so left is 3 - 1 = 2. It runs through the last column, leaving
  // nothing to measure on the right.
  EXPECT_EQ(corner->ReadNinePatchMarker(0)->SerializeTRectangleToString(), u"0,2,0,0");
}

TEST_F(SpriteTest, PixelAccessStaysOnTheSheet) {
  auto pack = Pack(20, 10, kGreen);
  auto sprite = Sprite(pack, u"edge", 12, 2, 10, 12, 2);  // reaches past the sheet
  EXPECT_EQ(sprite->frameW, 5);
  // Frame 1 covers x 17-21, of which 17-19 are on the 20-wide sheet, and y from 2 down to the
  // sheet's last row 9: a 3 x 8 cut.
  auto frame = sprite->GetFrameImage(1);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Width(), 3);
  EXPECT_EQ(frame->Height(), 8);
  // With two frames per row, frame 5 is in row 2 and starts at y = 2 + 2 x 12 = 26, below the
  // sheet.
  EXPECT_EQ(sprite->GetFrameImage(5), nullptr) << "wholly off the sheet";
  EXPECT_EQ(sprite->GetPixmap(-1)->Width(), 8);
  sprite->ClearImageData();
  // Clearing writes transparent pixels into the shared sheet itself, clipped to it; x = 11, one
  // column left of the area, keeps its colour.
  EXPECT_EQ(SheetPixel(pack, 19, 9), 0u);
  EXPECT_EQ(SheetPixel(pack, 11, 9), kGreen);

  // Without a pack there is no sheet: reading pixels raises, asking for an image gives null, and
  // both draw calls simply return.
  auto orphan = std::make_shared<TSprite>();
  orphan->Init(nullptr, u"orphan", TRectangle::Create(0, 0, 4, 4));
  EXPECT_THROW(orphan->GetPixmap(-1), Exception);
  try {
    orphan->GetPixmap(0);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TSprite.GetPixmap() failed: invalid parent.image");
  }
  EXPECT_EQ(orphan->GetImage(-1, 1), nullptr);
  orphan->Draw(0, 0);
  orphan->DrawArea(0, 0, 10, 10);
}

TEST_F(SpriteTest, ImagesOfTheSpriteCopyItsPixels) {
  auto pack = Pack(16, 8, kBlack);
  auto sprite = Sprite(pack, u"s", 4, 0, 8, 8, 2);
  // Sheet pixel (9, 1) is (5, 1) within the sprite at x = 4, and (1, 1) within frame 1, since
  // frames are 4 wide.
  pack->image->Lock(0, true, true)->WritePixel(9, 1, kRed);
  auto whole = sprite->GetImage(-1, 1);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->Width(), 8);
  EXPECT_EQ(whole->FramePixmap(0)->ReadPixel(5, 1), kRed);
  EXPECT_EQ(whole->FramePixmap(0)->ReadPixel(0, 0), kBlack) << "black is not masked again";
  EXPECT_EQ(sprite->GetImage(1)->FramePixmap(0)->ReadPixel(1, 1), kRed);

  // The argument 1 keeps the frames apart, two of 4 pixels each, where 0 gives one picture.
  auto animated = sprite->GetImageCopy(1);
  ASSERT_NE(animated, nullptr);
  EXPECT_EQ(animated->FrameCount(), 2);
  EXPECT_EQ(animated->Width(), 4);
  EXPECT_EQ(sprite->GetImageCopy(0)->FrameCount(), 1);
  int r, g, b;
  layer().GetMaskColor(r, g, b);
  // Packs the three channels into one number so that a single comparison covers them.
  EXPECT_EQ(r * 65536 + g * 256 + b, 0xFF00FF) << "left at magenta";

  auto tinted = sprite->GetColorizedImage(TColor::Create(0, 255, 0), -1, 0);
  ASSERT_NE(tinted, nullptr);
  EXPECT_EQ(tinted->FramePixmap(0)->ReadPixel(5, 1), kRed) << "only greys are tinted";
}

TEST_F(SpriteTest, ColorizeAndSetImageContentWriteTheSheetInPlace) {
  auto pack = Pack(10, 10, 0xFF808080u);
  auto sprite = Sprite(pack, u"s", 2, 2, 4, 4);
  // Noted before tinting: the version has to grow when the sheet is written, or a renderer would
  // go on using the pixels it uploaded earlier.
  const uint64_t version = pack->image->FrameVersion(0);
  sprite->Colorize(TColor::Create(0, 0, 255));
  // Grey 0x80 times pure blue keeps 0x80 in blue and loses red and green.
  EXPECT_EQ(SheetPixel(pack, 3, 3), 0xFF000080u);
  EXPECT_EQ(SheetPixel(pack, 1, 1), 0xFF808080u) << "outside the area unchanged";
  EXPECT_GT(pack->image->FrameVersion(0), version) << "the sheet is uploaded again";

  auto big = TImage::Create(8, 8, 1, 0);
  big->Lock(0, true, true)->ClearPixels(0xFFFFFFFFu);
  // White tinted red gives pure red. The picture is 8 x 8 but the area only covers 2-5 on each
  // axis, so (5, 5) is the last pixel painted.
  sprite->SetImageContent(big, TColor::Create(255, 0, 0));
  EXPECT_EQ(SheetPixel(pack, 5, 5), kRed);
  EXPECT_EQ(SheetPixel(pack, 6, 6), 0xFF808080u) << "painted into the area only";

  // A nine-patch keeps its borders when tinted: the inner part is put back where it was.
  auto nine = NinePatch();
  // Multiplying by white changes no colour (x * 255 / 255 = x), so marker and centre must read
  // exactly as before.
  nine->Colorize(TColor::Create(255, 255, 255));
  EXPECT_EQ(SheetPixel(nine->parent, 5, 0), kMarker);
  EXPECT_EQ(SheetPixel(nine->parent, 5, 5), kBlue);
}

TEST_F(SpriteTest, DrawOnImagePaintsAlignedPixels) {
  auto pack = Pack(8, 4, kRed);
  auto sprite = Sprite(pack, u"s", 0, 0, 4, 4);
  auto target = TPixmap::Create(10, 10, PF_RGBA8888);
  // The anchor (5, 5) is the end of the 4 x 4 picture, which therefore covers 1-4 on each axis.
  sprite->DrawOnImage(target, 5, 5, -1, ALIGN_BOTTOM_RIGHT);
  EXPECT_EQ(target->ReadPixel(0, 0), 0u);
  EXPECT_EQ(target->ReadPixel(1, 1), kRed);
  EXPECT_EQ(target->ReadPixel(4, 4), kRed);
  EXPECT_EQ(target->ReadPixel(5, 5), 0u);
  sprite->offset->setTLBR(1, 1, 0, 0);
  // Top and left offsets of 1 shift the start from (5, 5) to (6, 6), so the picture ends at (9,
  // 9), clear of the pixels painted before.
  sprite->DrawOnImage(target, 5, 5, -1, nullptr, TColor::Create(0, 0, 255));
  EXPECT_EQ(target->ReadPixel(5, 5), 0u) << "the offset moves the picture right and down";
  EXPECT_EQ(target->ReadPixel(6, 6), kBlack) << "a red pixel tinted blue is black";
  EXPECT_EQ(target->ReadPixel(9, 9), kBlack);
}

TEST_F(SpriteTest, DrawWithCentreAlignmentAndScaleTwo) {
  auto renderer = Software(100, 60);
  auto pack = Pack(60, 30, kBlue);
  auto sprite = Sprite(pack, u"s", 10, 5, 40, 20);
  sprite->Draw(50, 30, -1, ALIGN_CENTER, 2);
  std::string expected;
  for (int y = 0; y < 60; ++y) {
    // At scale 2 the sprite is 80 x 40; centred on (50, 30) it covers x 10-89 and y 10-49.
    for (int x = 0; x < 100; ++x) expected += x >= 10 && x < 90 && y >= 10 && y < 50 ? '#' : '.';
    expected += '\n';
  }
  EXPECT_EQ(Picture(*renderer, kBlue), expected);
  float sx, sy;
  layer().GetScale(sx, sy);
  EXPECT_EQ(sx, 1) << "the scale is set back";
}

TEST_F(SpriteTest, DrawPlacesFramesRotationsAndNinePatches) {
  auto renderer = Recording();
  auto pack = Pack(200, 100);
  auto anim = Sprite(pack, u"anim", 10, 0, 100, 40, 8, TVec2D::Create(30, 20));
  anim->Draw(5, 6, 5, ALIGN_BOTTOM_RIGHT);
  anim->Draw(5, 6, 5, nullptr, 1, 1);  // ignoreFrames: the whole area
  auto turned = Sprite(pack, u"turned", 0, 50, 20, 40);
  turned->rotated = 90;
  turned->offset->setTLBR(2, 3, 0, 0);
  turned->Draw(50, 50, -1, ALIGN_CENTER);
  // Read at once, while the turned sprite's draw is still the last call recorded.
  const float rotation = renderer->calls.back().state.rotation;
  auto nine = NinePatch();
  nine->Draw(0, 0);
  // Frame 5 sits at (30, 20) in an area starting at x = 10, hence source 40 20. The turned
  // sprite's left 3 and top 2 are subtracted from its position: 50 - 3 and 50 - 2. The nine-patch
  // is drawn without its marker ring, and its handle works out as alignment x 12 - 2, so -2 when
  // no alignment is given.
  EXPECT_EQ(SheetDraws(*renderer),
            (std::vector<String>{u"5 6 30 20 <- 40 20 30 20 @ 30 20", u"5 6 100 40 <- 10 0 100 40 @ 0 0",
                                 u"47 48 20 40 <- 0 50 20 40 @ 10 20", u"0 0 10 10 <- 1 1 10 10 @ -2 -2"}));
  EXPECT_EQ(rotation, -90);
  EXPECT_EQ(layer().GetRotation(), 0);
}

TEST_F(SpriteTest, DrawAreaStretchesANinePatch) {
  auto renderer = Recording();
  auto sprite = NinePatch();
  // Corners keep their 3 x 3 size, and the middle takes the rest: 30 - 6 = 24 wide and 16 - 6 = 10
  // high. The parts are drawn row by row, their sources starting at 1 to pass the marker ring.
  sprite->DrawArea(10, 20, 30, 16);
  EXPECT_EQ(
      SheetDraws(*renderer),
      (std::vector<String>{
          u"10 20 3 3 <- 1 1 3 3 @ 0 0", u"13 20 24 3 <- 4 1 4 3 @ 0 0", u"37 20 3 3 <- 8 1 3 3 @ 0 0",
          u"10 23 3 10 <- 1 4 3 4 @ 0 0", u"13 23 24 10 <- 4 4 4 4 @ 0 0", u"37 23 3 10 <- 8 4 3 4 @ 0 0",
          u"10 33 3 3 <- 1 8 3 3 @ 0 0", u"13 33 24 3 <- 4 8 4 3 @ 0 0", u"37 33 3 3 <- 8 8 3 3 @ 0 0"}));
}

TEST_F(SpriteTest, DrawAreaKeepsAMinimumSizeAndSkipsBorders) {
  auto renderer = Recording();
  auto sprite = NinePatch();
  sprite->DrawArea(0, 0, 1, 12);  // max(6 x 0.2, 2) + 3 + 3 = 8 wide
  const auto narrow = SheetDraws(*renderer);
  ASSERT_EQ(narrow.size(), 9u);
  EXPECT_EQ(narrow[1], u"3 0 2 3 <- 4 1 4 3 @ 0 0");
  EXPECT_EQ(narrow[2], u"5 0 3 3 <- 8 1 3 3 @ 0 0");

  renderer->calls.clear();
  // A skipped border gives its room to the middle, which then starts at 0, 0 and measures 20 - 3 =
  // 17 by 12 - 3 = 9. Four parts remain of nine.
  sprite->DrawArea(0, 0, 20, 12, -1, TSprite::BORDER_LEFT | TSprite::BORDER_TOP);
  EXPECT_EQ(SheetDraws(*renderer),
            (std::vector<String>{u"0 0 17 9 <- 4 4 4 4 @ 0 0", u"17 0 3 9 <- 8 4 3 4 @ 0 0",
                                 u"0 9 17 3 <- 4 8 4 3 @ 0 0", u"17 9 3 3 <- 8 8 3 3 @ 0 0"}));

  renderer->calls.clear();
  // The scale enlarges the borders on screen only: 3 becomes 6 while the source stays 3 x 3, and
  // the centre gets 30 - 12 = 18.
  sprite->ninePatch_borderDimensionScale = 2;
  sprite->DrawArea(0, 0, 30, 30, -1, 0);
  EXPECT_EQ(SheetDraws(*renderer)[0], u"0 0 6 6 <- 1 1 3 3 @ 0 0");
  EXPECT_EQ(SheetDraws(*renderer)[4], u"6 6 18 18 <- 4 4 4 4 @ 0 0");
}

TEST_F(SpriteTest, DrawAreaOfANinePatchPaintsItsParts) {
  auto renderer = Software(20, 12);
  auto sprite = NinePatch();
  sprite->DrawArea(0, 0, 20, 12);
  // On a 20 x 12 target the centre is what the borders of 3 leave: columns 3-16 and rows 3-8.
  EXPECT_EQ(Picture(*renderer, kBlue),
            "....................\n...................."
            "\n....................\n...##############...\n...##############...\n"
            "...##############...\n...##############...\n...##############...\n...##############...\n"
            "....................\n....................\n....................\n");
  EXPECT_EQ(Picture(*renderer, kRed).substr(0, 21), "###..............###\n");
}

TEST_F(SpriteTest, DrawAreaOfAnAnimatedNinePatchPaintsEachFramesParts) {
  // Two 12 x 12 cells, one above the other; the markers of the first one describe both.
  auto pack = Pack(12, 24, 0);
  PixmapPtr pixels = pack->image->Lock(0, true, true);
  PaintNinePatchCell(*pixels, 0, kRed, kGreen, kBlue);
  // The second cell has no markers of its own. Green is the edge of the first cell and the centre
  // of this one, so a part taken from the wrong cell shows up in the picture.
  PaintNinePatchCell(*pixels, 12, kWhite, kBlack, kGreen);
  for (int i = 4; i <= 7; ++i) {
    pixels->WritePixel(i, 0, kMarker);
    pixels->WritePixel(0, i, kMarker);
  }
  pack->image->Unlock(0);
  // The sheet is one cell wide, so frame 1 lies directly below frame 0, at y = 12.
  auto sprite = Sprite(pack, u"np", 0, 0, 12, 12, 2, TVec2D::Create(12, 12));
  ASSERT_EQ(sprite->EnableNinePatch(), 1);
  const std::string centre =
      "....................\n....................\n....................\n...##############...\n"
      "...##############...\n...##############...\n...##############...\n...##############...\n"
      "...##############...\n....................\n....................\n....................\n";
  const std::string corners =
      "###..............###\n###..............###\n###..............###\n....................\n"
      "....................\n....................\n....................\n....................\n"
      "....................\n###..............###\n###..............###\n###..............###\n";
  struct Case {
    int frame;
    uint32_t corner, edge, centre;
  };
  for (const Case& c : {Case{0, kRed, kGreen, kBlue}, Case{1, kWhite, kBlack, kGreen}}) {
    // A new driver with a cleared buffer for each frame keeps the first frame's pixels out of the
    // second picture.
    auto renderer = Software(20, 12);
    sprite->DrawArea(0, 0, 20, 12, c.frame);
    EXPECT_EQ(Picture(*renderer, c.centre), centre) << "frame " << c.frame;
    EXPECT_EQ(Picture(*renderer, c.corner), corners) << "frame " << c.frame;
    EXPECT_EQ(Picture(*renderer, c.edge).substr(0, 21), "...##############...\n") << "frame " << c.frame;
  }
}

TEST_F(SpriteTest, DrawAreaOfAPlainSpriteScalesAndClips) {
  auto renderer = Software(20, 10);
  auto pack = Pack(4, 4, kGreen);
  auto sprite = Sprite(pack, u"s", 0, 0, 4, 4);
  // The sprite is still scaled to 20 x 10; the clip only limits what appears to columns 5-9.
  sprite->DrawArea(0, 0, 20, 10, -1, 0, TRectangle::Create(5, 0, 5, 10));
  std::string row = ".....#####..........\n", expected;
  for (int y = 0; y < 10; ++y) expected += row;
  EXPECT_EQ(Picture(*renderer, kGreen), expected);
  int x, y, w, h;
  layer().GetViewport(x, y, w, h);
  EXPECT_EQ(w, 20) << "the viewport is set back";

  // Replaces the software driver, so the two draws below are judged by the calls that reach the
  // recorder.
  auto recording = Recording();
  sprite->DrawArea(0, 0, -1, 0);
  sprite->DrawArea(50, 50, 8, 8, -1, 0, TRectangle::Create(0, 0, 10, 10));  // clip misses
  EXPECT_TRUE(SheetDraws(*recording).empty());
}

TEST_F(SpriteTest, DrawResizedAndDrawClipped) {
  auto renderer = Recording();
  auto pack = Pack(200, 100);
  auto sprite = Sprite(pack, u"s", 10, 10, 40, 20);
  // The target position is cut to whole numbers, 1 and 2, and its width of 0 is filled in from the
  // source's 12. The source rectangle is relative to the area, so it starts at x = 10 + 5 = 15.
  sprite->DrawResized(*TRectangle::Create(1.5f, 2.5f, 0, 10), TRectangle::Create(5, 0, 12, 8));
  sprite->DrawResized(*TRectangle::Create(0, 0, 80, 40));
  // Clipped drawing does not scale: the 6 x 7 target shows 6 x 7 sheet pixels, starting at the
  // area's corner plus (2, 1), which is (12, 11).
  sprite->DrawClipped(*TRectangle::Create(3, 4, 6, 7), TVec2D::Create(2, 1));
  auto anim = Sprite(pack, u"anim", 0, 50, 100, 40, 8, TVec2D::Create(30, 20));
  // Frame 4 is thus column 1 of row 1: x = 30 and y = 50 + 20 = 70.
  anim->DrawResized(*TRectangle::Create(0, 0, 0, 0), nullptr, 4);  // three per row (floor)
  anim->offset->setTLBR(2, 3, 1, 0);
  // The left 3 and top 2 move the target to (-3, -2), and both rectangles grow to 33 x 22, that is
  // 30 + 3 by 20 + 2.
  anim->DrawResized(*TRectangle::Create(0, 0, 0, 0), nullptr, 0);
  EXPECT_EQ(SheetDraws(*renderer),
            (std::vector<String>{u"1 2 12 10 <- 15 10 12 8 @ 0 0", u"0 0 80 40 <- 10 10 40 20 @ 0 0",
                                 u"3 4 6 7 <- 12 11 6 7 @ 0 0", u"0 0 30 20 <- 30 70 30 20 @ 0 0",
                                 u"-3 -2 33 22 <- 0 50 33 22 @ 0 0"}));
}

TEST_F(SpriteTest, Tilings) {
  auto renderer = Recording();
  auto pack = Pack(200, 100);
  auto anim = Sprite(pack, u"anim", 0, 0, 64, 20, 2);
  // A length of 70 takes two full 32-pixel tiles and a rest of 6; source and target are both cut
  // to 6, so the last tile is cropped and not squeezed. All tiles show frame 1, whose source
  // starts at x = 32.
  anim->TileDrawHorizontal(0, 0, 70, 1, 1);
  EXPECT_EQ(SheetDraws(*renderer),
            (std::vector<String>{u"0 0 32 20 <- 32 0 32 20 @ 0 0", u"32 0 32 20 <- 32 0 32 20 @ 0 0",
                                 u"64 0 6 20 <- 32 0 6 20 @ 0 0"}));
  renderer->calls.clear();
  auto tile = Sprite(pack, u"tile", 100, 0, 10, 8);
  tile->TileDrawVertical(0, 0, 20, 1);
  // Tiles go row by row and are cropped on both axes: 15 wide is 10 + 5, 10 high is 8 + 2.
  tile->TileDraw(0, 0, 15, 10, 1);
  EXPECT_EQ(SheetDraws(*renderer),
            (std::vector<String>{u"0 0 10 8 <- 100 0 10 8 @ 0 0", u"0 8 10 8 <- 100 0 10 8 @ 0 0",
                                 u"0 16 10 4 <- 100 0 10 4 @ 0 0", u"0 0 10 8 <- 100 0 10 8 @ 0 0",
                                 u"10 0 5 8 <- 100 0 5 8 @ 0 0", u"0 8 10 2 <- 100 0 10 2 @ 0 0",
                                 u"10 8 5 2 <- 100 0 5 2 @ 0 0"}));
  renderer->calls.clear();
  // Sizes and scales that could never cover the length draw nothing and end at once.
  Sprite(pack, u"flat", 0, 0, 0, 0)->TileDrawHorizontal(0, 0, 50, 1);
  tile->TileDrawVertical(0, 0, 50, 0);
  tile->TileDraw(0, 0, 50, 50, -1);
  EXPECT_TRUE(SheetDraws(*renderer).empty());
}

TEST_F(SpriteTest, RegisteredFieldsCopyASprite) {
  auto sprite = NinePatch();
  sprite->id = 3;
  sprite->rotated = 90;
  // Set directly, as are the two values above, so that the copy has values to carry over that
  // differ from the defaults used when the sprite was made.
  sprite->frames = 2;
  TTypeId* type = TTypeId::ForObject(Value(sprite));
  ASSERT_NE(type, nullptr);
  auto copy = type->NewObject().As<TSprite>();
  ASSERT_NE(copy, nullptr);
  // Copies by enumerating the registered fields, so a field missing from the registration would
  // keep its blank value in the copy.
  for (TField* field : type->EnumFields()) field->Set(copy, field->Get(sprite));
  EXPECT_EQ(copy->name, u"np");
  EXPECT_EQ(copy->id, 3);
  EXPECT_EQ(copy->rotated, 90);
  EXPECT_EQ(copy->frames, 2);
  EXPECT_EQ(copy->parent, sprite->parent);
  EXPECT_EQ(copy->ninePatchEnabled, 1);
  // Compares pointers: the field copy is shallow, so both sprites share one border rectangle, just
  // as they share the pack.
  EXPECT_EQ(copy->ninePatch_borderDimension, sprite->ninePatch_borderDimension);
  EXPECT_EQ(type->FindConstant(u"BORDER_ALL")->GetInt(), 15);
  EXPECT_EQ(TTypeId::ForName(u"TSpritePack")->FindField(u"image")->MetaData(u"nosave"), u"1");
  // Drawing by name with a shared alignment vector.
  auto renderer = Recording();
  // Numbers are passed as strings and converted for the method's parameters. The cast only removes
  // const so that the shared vector fits into a Value; the constant itself must not be written
  // through it.
  type->FindMethod(u"Draw")->Invoke(
      sprite, {Value(u"4"), Value(u"4"), Value(u"-1"), Value(std::const_pointer_cast<TVec2D>(ALIGN_CENTER)),
               Value(u"1")});
  // The centred handle is 0.5 x 12 - 2 = 4 on both axes.
  EXPECT_EQ(SheetDraws(*renderer), (std::vector<String>{u"4 4 10 10 <- 1 1 10 10 @ 4 4"}));
}
