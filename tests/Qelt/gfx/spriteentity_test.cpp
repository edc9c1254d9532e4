/*
 * Checks that a sprite entity draws the right part of its sprite at the right place, moves and
 * animates by its own delta time, and builds trees of entities from configuration records. The
 * fixture sets up a four-frame strip, a fixed timer step and a recording driver; tests act on an
 * entity and then read back the recorded draws. Failures while loading a tree are read from the
 * application log, which is emptied before each test.
 */
#include "Qelt/gfx/spriteentity.h"

#include <gtest/gtest.h>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/logger.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/singleton.h"
#include "support/seams.h"

namespace {

class SpriteEntityTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleSpriteEntity();
    TLogger::ResetForTests();
    // Ten updates a second make each step 0.1 s, the figure the animation and movement test counts
    // with.
    GetDeltaTimer()->Init(10, -1, 60);
    recorder = RecordingGraphicsDriver();
    GetDrawingLayer().SetGraphicsDriver(recorder);
    ASSERT_TRUE(GetDrawingLayer().OpenGraphics(200, 200));
    // 4 frames of 8 x 6 in a row.
    sprite = std::make_shared<TSprite>();
    sprite->InitFromImage(TImage::Create(32, 6, 1, 0), u"strip", 4);
  }

  // "x y sx" of each sprite draw: where it went and which frame's texels.
  std::vector<String> Draws() {
    // The fifth argument is the left edge of the texels, so with frames 8 wide, frame 2 shows as
    // 16 and frame 3 as 24. The calls are cleared at the end, so each use returns only the draws
    // since the one before.
    std::vector<String> draws;
    for (const DrawCall& call : recorder->calls) {
      draws.push_back(IntToText(static_cast<int>(call.args[0])) + u" " +
                      IntToText(static_cast<int>(call.args[1])) + u" " +
                      IntToText(static_cast<int>(call.args[4])));
    }
    recorder->calls.clear();
    return draws;
  }
  // The error lines, from the function name on.
  static std::vector<String> LogLines() {
    std::vector<String> lines;
    for (const Value& line : *TLogger::AppLog()->Strings) {
      const String& text = line.Text();
      // Lines of other levels are passed over. What stands before the first "| " is cut off
      // together with the padding after it, so the tests compare the message alone.
      if (text.find(u"ERR") == String::npos) continue;
      const std::size_t bar = text.find(u"| ");
      String rest = text.substr(bar + 2);
      lines.push_back(rest.substr(rest.find_first_not_of(u' ')));
    }
    return lines;
  }
  static std::shared_ptr<TData> Config(StringView name, std::vector<std::shared_ptr<TData>> children = {}) {
    auto data = TData::Create();
    data->AddString(u"name", String(name));
    if (!children.empty()) data->Add(u"childrenData", MakeDataArray(children));
    return data;
  }

  // Declared before the recorder and the sprite, so it is destroyed after them.
  ScopedSeams seams;
  std::shared_ptr<RecordingRenderer> recorder;
  std::shared_ptr<TSprite> sprite;
};

}  // namespace

TEST_F(SpriteEntityTest, DrawsTheWholeSpriteOrTheCurrentAnimationFrame) {
  auto entity = std::make_shared<TSpriteEntity>();
  EXPECT_EQ(entity->name, u"TSpriteEntity");
  entity->Init(sprite);
  EXPECT_EQ(entity->area->SerializeTRectangleToString(), u"0,0,32,6") << "the size of the whole area";
  entity->SetPosition(10, 20);
  entity->Render(1, 2);
  EXPECT_EQ(Draws(), std::vector<String>({u"11 22 0"}));
  EXPECT_EQ(recorder->calls.size(), 0u);

  // The first call makes the collection and later calls return the same one. From then on the
  // entity draws the current animation's frame instead of the whole sprite, and draws nothing
  // while there is none.
  auto animations = entity->GetFrameAnimations();
  EXPECT_EQ(entity->GetFrameAnimations(), animations);
  entity->Render(0, 0);
  EXPECT_TRUE(Draws().empty()) << "no current animation";
  animations->Set(TSpriteFrameAnimation::Create(u"walk", {{2, 100}, {3, 100}}, -1));
  entity->Render(0, 0);
  EXPECT_EQ(Draws(), std::vector<String>({u"10 20 16"}));
  animations->GetCurrent()->currentImageFrame = -1;
  entity->Render(0, 0);
  EXPECT_TRUE(Draws().empty()) << "a frame below 0 is not drawn";

  entity->SetSprite(nullptr);
  EXPECT_EQ(entity->HasSize(), 0);
  entity->Render(0, 0);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(SpriteEntityTest, AnimationsFollowTheEntitysDeltaTime) {
  auto entity = std::make_shared<TSpriteEntity>();
  entity->Init(sprite);
  entity->GetFrameAnimations()->Set(TSpriteFrameAnimation::CreateSimple(u"walk", 4, 100, -1));
  entity->SetVelocity(10, 0);
  entity->worldSpeedFactor = 0.5f;
  // The timer's 0.1 s times the speed factor of 0.5. Two updates make up the 100 ms of one frame,
  // and a velocity of 10 moves the area by 10 * 0.1 = 1.
  entity->Update();  // 0.05 s
  EXPECT_EQ(entity->frameAnimations->GetCurrent()->GetCurrentFrame(), 0);
  entity->Update();
  EXPECT_EQ(entity->frameAnimations->GetCurrent()->GetCurrentFrame(), 1);
  EXPECT_FLOAT_EQ(entity->area->GetX(), 1) << "moved as well";
}

TEST_F(SpriteEntityTest, RenderAnimationAtUsesTheNameAsGiven) {
  auto entity = std::make_shared<TSpriteEntity>();
  entity->Init(sprite);
  entity->SetPosition(5, 5);
  entity->RenderAnimationAt(1, 1, u"walk");
  EXPECT_EQ(Draws(), std::vector<String>({u"1 1 0"})) << "no collection: RenderAt";

  auto animations = entity->GetFrameAnimations();
  auto idle = TSpriteFrameAnimation::Create(u"idle", {{1, 100}});
  animations->Set(TSpriteFrameAnimation::Create(u"walkLeft", {{3, 100}}));
  animations->Set(idle, u"default");
  animations->SetCurrent(u"default");
  // The collection keeps the animation under the lower-case key, and the name is not converted
  // here. So "walkleft" finds frame 3 (texels from 24), while "walkLeft" misses and falls back to
  // the default, frame 1 (texels from 8). Neither call changes the current animation or the
  // entity's position.
  entity->RenderAnimationAt(2, 3, u"walkleft");
  entity->RenderAnimationAt(2, 3, u"walkLeft");
  EXPECT_EQ(Draws(), std::vector<String>({u"2 3 24", u"2 3 8"}));
  EXPECT_EQ(animations->getCurrentAnimationName(), u"default");
  EXPECT_EQ(entity->area->GetX(), 5);
}

TEST_F(SpriteEntityTest, TreesFromConfiguration) {
  EXPECT_EQ(TSpriteEntity::InitFromConfig(nullptr), nullptr);
  auto sign = Config(u"sign");
  sign->AddNumber(u"offsetLeft", 4);
  sign->AddNumber(u"offsetTop", -2);
  auto door = Config(u"door", {sign, Config(u"frame")});
  door->AddString(u"x", u"10");
  door->AddString(u"y", u"20");
  door->AddString(u"w", u"30");
  door->AddString(u"h", u"40");
  auto animations = TData::Create();
  animations->Add(u"animations", MakeDataArray({Config(u"open")}));
  door->Add(u"frameAnimations", animations);

  auto entity = TSpriteEntity::InitFromConfig(door);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->name, u"door");
  EXPECT_EQ(entity->area->SerializeTRectangleToString(), u"10,20,30,40");
  ASSERT_EQ(entity->childEntities.size(), 2u);
  EXPECT_EQ(entity->childEntities[0]->name, u"sign");
  EXPECT_EQ(entity->childOffsets[0]->ToString(), u"4, -2");
  EXPECT_EQ(entity->childOffsets[1]->ToString(), u"0, 0");
  EXPECT_EQ(entity->childEntities[1]->parent.lock(), entity);
  EXPECT_EQ(entity->frameAnimations->getCurrentAnimationName(), u"open");

  // A sprite in the record decides the size: 32 x 6 replaces the configured 30 x 40, while the
  // position stays.
  door->Add(u"sprite", sprite);
  EXPECT_EQ(TSpriteEntity::InitFromConfig(door)->area->SerializeTRectangleToString(), u"10,20,32,6");
  EXPECT_EQ(TSpriteEntity::InitFromConfig(TData::Create())->name, u"unknownSpriteEntity");
}

TEST_F(SpriteEntityTest, AFailingDescendantFailsTheTree) {
  auto list = std::make_shared<TList>();
  // Text in the place of a child record cannot be loaded as an entity. That fails "child", and
  // then "root", so the errors are logged from the innermost level outwards. The text has no name
  // to report, hence "unknownSpriteEntity".
  list->AddLast(u"not a record");
  auto child = Config(u"child");
  child->Add(u"childrenData", list);
  auto root = Config(u"root", {child});
  EXPECT_EQ(TSpriteEntity::InitFromConfig(root), nullptr);
  // One line per failing level (the logger writes a repeated function name only once).
  EXPECT_EQ(LogLines(),
            (std::vector<String>{
                u"TSPRITEENTITY.INITFROMCONFIG(): Child \"unknownSpriteEntity\" of \"child\" failed to load.",
                u": Child \"child\" of \"root\" failed to load."}));
}
