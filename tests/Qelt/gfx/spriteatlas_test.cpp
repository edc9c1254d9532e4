/*
 * Checks how a sprite atlas places named rectangles on one sheet, how the sheet grows when a new
 * one finds no room, and how the packer beneath it cuts free space. Elements are added by name and
 * read back from the element map, since growth may move those placed earlier. The packer is also
 * driven directly, through a root node that splits as it fills. Drawing is checked by comparing
 * the calls a recording driver receives.
 */
#include "Qelt/gfx/spriteatlas.h"

#include <gtest/gtest.h>

#include "Qelt/core/logger.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/singleton.h"
#include "support/seams.h"

namespace {

class SpriteAtlasTest : public testing::Test {
 protected:
  void SetUp() override { InitModuleSpriteAtlas(); }

  static void ExpectAt(const TSpriteAtlas& atlas, const String& name, int x, int y) {
    const auto& rect = atlas.elements.at(name);
    EXPECT_EQ(rect->GetX(), x) << ToUtf8(name);
    EXPECT_EQ(rect->GetY(), y) << ToUtf8(name);
  }
  // True when no two elements overlap and all lie inside the sheet.
  static bool Disjoint(const TSpriteAtlas& atlas) {
    // The name test keeps an element from being compared with itself. An edge equal to the sheet's
    // width or height still counts as inside.
    for (const auto& [a, ra] : atlas.elements) {
      if (ra->GetX() < 0 || ra->GetY() < 0 || ra->GetX2() > atlas.w || ra->GetY2() > atlas.h) return false;
      for (const auto& [b, rb] : atlas.elements) {
        if (a != b && ra->Intersects(*rb)) return false;
      }
    }
    return true;
  }
};

}  // namespace

TEST_F(SpriteAtlasTest, FourQuadrantsThenGrowthRepacksInKeyOrder) {
  auto atlas = TSpriteAtlas::Create(64, 64);
  for (const char16_t* name : {u"a", u"b", u"c", u"d"}) atlas->AddElement(name, 32, 32);
  ExpectAt(*atlas, u"a", 0, 0);
  ExpectAt(*atlas, u"b", 32, 0);
  ExpectAt(*atlas, u"c", 0, 32);
  ExpectAt(*atlas, u"d", 32, 32);

  // With 64 x 64 full and both sides equal, the width doubles and the elements are placed anew. On
  // 128 x 64 the first cut leaves 96 in width against 32 in height, so it is vertical, and b now
  // goes below a instead of beside it.
  atlas->AddElement(u"e", 32, 32);
  EXPECT_EQ(atlas->w, 128);
  EXPECT_EQ(atlas->h, 64);
  ExpectAt(*atlas, u"a", 0, 0);
  ExpectAt(*atlas, u"b", 0, 32);
  ExpectAt(*atlas, u"c", 32, 0);
  ExpectAt(*atlas, u"d", 32, 32);
  ExpectAt(*atlas, u"e", 64, 0);
  EXPECT_EQ(atlas->elements.at(u"e")->GetW(), 32);
}

TEST_F(SpriteAtlasTest, AnElementLargerThanTheSheetGrowsItStepByStep) {
  auto atlas = TSpriteAtlas::Create(16, 16);
  atlas->AddElement(u"small", 10, 10);
  atlas->AddElement(u"big", 100, 70);
  // 16 x 16 -> 32 x 16 -> 32 x 32 -> 64 x 32 -> 64 x 64 -> 128 x 64 -> 128 x 128.
  EXPECT_EQ(atlas->w, 128);
  EXPECT_EQ(atlas->h, 128);
  EXPECT_EQ(atlas->elements.size(), 2u);
  EXPECT_TRUE(Disjoint(*atlas));
}

TEST_F(SpriteAtlasTest, ManyGlyphSizedElementsStayDisjointAndAnEntryIsReplacedByName) {
  auto atlas = TSpriteAtlas::Create(64, 64);
  for (int i = 0; i < 300; ++i) atlas->AddElement(IntToText(i), 3 + i % 9, 5 + i % 13);
  EXPECT_EQ(atlas->elements.size(), 300u);
  EXPECT_TRUE(Disjoint(*atlas));
  atlas->AddElement(u"7", 20, 20);
  EXPECT_EQ(atlas->elements.size(), 300u);
  EXPECT_EQ(atlas->elements.at(u"7")->GetW(), 20);
}

TEST_F(SpriteAtlasTest, PackerSplitsLeavesAndReportsItsArea) {
  auto root = std::make_shared<TSpritePacker>();
  root->setRect(0, 0, 10, 40);
  EXPECT_EQ(root->ToString(), u"rect : 0 0 10 40");
  auto place = root->pack(10, 10);  // more left over in height: a horizontal cut
  ASSERT_TRUE(place);
  EXPECT_EQ(place->ToString(), u"rect : 0 0 10 10");
  EXPECT_EQ(place->occupied, 1);
  EXPECT_EQ(root->childNode2->ToString(), u"rect : 0 10 10 30");
  EXPECT_FALSE(root->pack(11, 1));
  EXPECT_EQ(root->pack(10, 30)->ToString(), u"rect : 0 10 10 30");
  EXPECT_FALSE(root->pack(1, 1)) << "full";
}

TEST_F(SpriteAtlasTest, NextPowerOfTwoAndExplicitSizes) {
  struct Case {
    int value, expected;
  };
  // The result is strictly greater than the value: 255 gives 256, but 256 gives 512.
  for (const Case c :
       {Case{-3, 1}, Case{0, 1}, Case{1, 2}, Case{2, 4}, Case{255, 256}, Case{256, 512}, Case{300, 512}}) {
    EXPECT_EQ(TSpriteAtlas::nextPow2(c.value), c.expected) << c.value;
  }
  auto atlas = TSpriteAtlas::Create(64, 64);
  // A given side is taken as it is, 100 and not 128, while 0 leaves that side alone. Only with
  // both at 0 does the shorter side grow to its next power of two.
  atlas->IncreaseSize(0, 100);
  EXPECT_EQ(atlas->w, 64);
  EXPECT_EQ(atlas->h, 100);
  EXPECT_EQ(atlas->packer->ToString(), u"rect : 0 0 64 100");
  atlas->IncreaseSize(0, 0);  // the shorter side
  EXPECT_EQ(atlas->w, 128);
}

TEST_F(SpriteAtlasTest, AnElementBeyondTheLargestSheetIsLoggedAndLeftOut) {
  ScopedSeams seams;
  TLogger::ResetForTests();
  auto atlas = TSpriteAtlas::Create(64, 64);
  // The sheet grows to its limit before the element is given up, so the width ends at kMaxSide
  // although nothing was placed.
  atlas->AddElement(u"huge", TSpriteAtlas::kMaxSide + 1, 4);
  EXPECT_TRUE(atlas->elements.empty());
  EXPECT_EQ(atlas->w, TSpriteAtlas::kMaxSide);
  ASSERT_FALSE(seams.console->lines.empty());
  EXPECT_NE(seams.console->lines.back().find(u"does not fit"), String::npos);
}

TEST_F(SpriteAtlasTest, DrawShowsTheSheetAndTheInsetElements) {
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(200, 200));
  auto atlas = TSpriteAtlas::Create(64, 64);
  atlas->AddElement(u"a", 32, 16);
  atlas->Draw(10, 20);
  ASSERT_EQ(recorder->calls.size(), 2u);
  EXPECT_EQ(recorder->calls[0].ToString(), u"DrawRect 10 20 64 64");
  EXPECT_EQ(recorder->calls[0].state.colorR, 255);
  // The element is drawn one pixel smaller on each side: 10 + 1, 20 + 1, 32 - 2, 16 - 2.
  EXPECT_EQ(recorder->calls[1].ToString(), u"DrawRect 11 21 30 14");
  EXPECT_EQ(recorder->calls[1].state.colorB, 200);
}
