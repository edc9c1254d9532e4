/*
 * Checks the timing of frame animations, their loading from text records, and the collection that
 * picks one of them by name. An animation counts a timer down and moves to the next frame when it
 * runs out, until its repeats are used up and it pauses. A collection passes updates on to its
 * current animation and falls back to the one stored as "default" when a name is not found. Random
 * timing is made predictable by replacing the platform's random function.
 */
#include "Qelt/gfx/spriteframeanimation.h"

#include <gtest/gtest.h>

#include "Qelt/core/deltatimer.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/sysrandom.h"
#include "support/seams.h"

namespace {

class FrameAnimationTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleSpriteFrameAnimation();
    GetDeltaTimer()->Init(30, -1, 60);
  }

  // The image frames shown after each of the updates.
  static std::vector<int> Play(TSpriteFrameAnimation& animation, int updates, float delta) {
    // Each frame is noted after its update, so the starting frame does not appear unless the first
    // step is too short to leave it.
    std::vector<int> shown;
    for (int i = 0; i < updates; ++i) {
      animation.Update(delta);
      shown.push_back(animation.GetCurrentImageFrame());
    }
    return shown;
  }

  static std::shared_ptr<TData> Record(
      std::initializer_list<std::pair<const char16_t*, const char16_t*>> values) {
    auto data = TData::Create();
    for (auto [key, value] : values) data->AddString(Value(key), value);
    return data;
  }

  ScopedSeams seams;
};

}  // namespace

TEST_F(FrameAnimationTest, SimpleAnimationCyclesForever) {
  auto walk = TSpriteFrameAnimation::CreateSimple(u"walk", 4, 100, -1, 0, 0);
  EXPECT_EQ(walk->GetFrameCount(), 4);
  EXPECT_FLOAT_EQ(walk->framesTime[3], 0.1f);
  // Frames last 100 ms, kept as 0.1 s, so every second step of 0.05 s changes the frame. The wrap
  // at 0.4 s takes the repeat counter from -1 to -2, and a negative counter does not stop the
  // animation.
  EXPECT_EQ(Play(*walk, 10, 0.05f), (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0, 0, 1}));
  EXPECT_EQ(walk->isPaused(), 0);
  EXPECT_LT(walk->repeatTimes, -1) << "the counter only decreases";
}

TEST_F(FrameAnimationTest, RepeatsThenPausesOnTheLastFrame) {
  auto animation = TSpriteFrameAnimation::Create(u"once", {{5, 100}, {6, 100}, {7, 100}}, 1);
  // The third update wraps to image 5 and uses up the one repeat. The sixth finds none left, so
  // the animation stays on image 7 and pauses.
  EXPECT_EQ(Play(*animation, 7, 0.1f), (std::vector<int>{6, 7, 5, 6, 7, 7, 7}));
  EXPECT_EQ(animation->isPaused(), 1);
  EXPECT_EQ(animation->isFinished(), 1);
  animation->Playback();
  EXPECT_EQ(animation->isFinished(), 0);
  animation->Reset();
  EXPECT_EQ(animation->GetCurrentImageFrame(), 5);
}

TEST_F(FrameAnimationTest, LargeStepsSkipFramesAndCarryTheOvershoot) {
  auto animation = TSpriteFrameAnimation::CreateSimple(u"run", 5, 100, -1, 0, 0);
  // The timer goes from 0.1 to -0.25, and three further frames of 0.1 s bring it back to 0.05. A
  // negative delta then stands for the timer's own step.
  animation->Update(0.35f);
  EXPECT_EQ(animation->GetCurrentFrame(), 3);
  EXPECT_NEAR(animation->frameTimer, 0.05f, 1e-6f);
  animation->Update(-1);  // the delta timer's step of 1/30 s
  EXPECT_NEAR(animation->frameTimer, 0.05f - 1.0f / 30, 1e-6f);
}

TEST_F(FrameAnimationTest, FramesWithoutTimeAdvanceOncePerUpdate) {
  auto animation = std::make_shared<TSpriteFrameAnimation>();
  animation->InitFromData(Record({{u"frames", u"0::1::2"}}));
  EXPECT_EQ(animation->framesTime, std::vector<float>({0, 0, 0}));
  EXPECT_EQ(animation->repeatTimes, -1);
  EXPECT_EQ(Play(*animation, 4, 0.1f), (std::vector<int>{1, 2, 0, 1}));
  // With a frame time of 0 a step of any length moves on by one frame; otherwise 1000 s would have
  // to be divided into frames of no length.
  EXPECT_EQ(Play(*animation, 1, 1000), (std::vector<int>{2}));

  TSpriteFrameAnimation empty;
  // Without frames the index stays at 0, and an update neither advances nor finishes the
  // animation.
  empty.SetCurrentFrame(3);
  EXPECT_EQ(empty.GetCurrentFrame(), 0);
  empty.Update(1);
  EXPECT_EQ(empty.isFinished(), 0);
}

TEST_F(FrameAnimationTest, ReadsFramesAndTimesFromData) {
  auto animation = std::make_shared<TSpriteFrameAnimation>();
  animation->InitFromData(Record({{u"name", u"Door"},
                                  {u"frames", u"0::1::2"},
                                  {u"framesTime", u"0.2"},
                                  {u"repeatTimes", u"2"},
                                  {u"paused", u"1"},
                                  {u"randomness", u"0.05"}}));
  EXPECT_EQ(animation->name, u"Door");
  EXPECT_EQ(animation->frames, std::vector<int>({0, 1, 2}));
  EXPECT_EQ(animation->framesTime, std::vector<float>({0.2f, 0.2f, 0.2f}));
  EXPECT_EQ(animation->repeatTimes, 2);
  EXPECT_EQ(animation->isPaused(), 1);

  std::vector<std::pair<int, int>> bounds;
  SetPlatformRandom([&](int low, int high) {
    bounds.emplace_back(low, high);
    return high;
  });
  // The randomness of 0.05 s is asked for as whole milliseconds, -50 to 50. The replaced function
  // returns the upper bound, so the timer becomes 0.2 + 0.05. The single time in the record had
  // been applied to all three frames.
  animation->ResetFrameTimer();
  EXPECT_EQ(bounds, (std::vector<std::pair<int, int>>{{-50, 50}}));
  EXPECT_FLOAT_EQ(animation->frameTimer, 0.25f);

  // The copy has its own list of frames but takes over the running timer.
  auto copy = animation->Copy();
  copy->frames.push_back(9);
  EXPECT_EQ(animation->GetFrameCount(), 3);
  EXPECT_EQ(copy->name, u"Door");
  EXPECT_FLOAT_EQ(copy->frameTimer, 0.25f);

  auto surplus = std::make_shared<TSpriteFrameAnimation>();
  surplus->InitFromData(Record({{u"frames", u"4"}, {u"framesTime", u"0.1::0.3"}}));
  EXPECT_EQ(surplus->framesTime.size(), 2u) << "surplus times stay";
  auto none = std::make_shared<TSpriteFrameAnimation>();
  none->InitFromData(TData::Create());
  EXPECT_EQ(none->frames, std::vector<int>({0}));
}

TEST_F(FrameAnimationTest, CollectionCurrentAndDefault) {
  TSpriteFrameAnimationCollection collection;
  auto walk = TSpriteFrameAnimation::CreateSimple(u"walk", 2, 100, -1);
  auto stand = TSpriteFrameAnimation::CreateSimple(u"Stand", 2, 100);
  // Until a default exists, each Set also makes the new animation the current one. Names are
  // stored in lower case, so "Stand" becomes "stand", and Get ignores case as well.
  collection.Set(walk);
  collection.Set(stand);
  EXPECT_EQ(collection.getCurrentAnimationName(), u"stand");
  EXPECT_EQ(collection.GetCurrent(), stand);
  EXPECT_EQ(collection.Get(u"WALK"), walk);
  EXPECT_EQ(collection.Get(u"jump"), nullptr);

  auto idle = TSpriteFrameAnimation::CreateSimple(u"idle", 2, 100);
  collection.Set(idle, u"default");
  collection.Set(TSpriteFrameAnimation::CreateSimple(u"jump", 2, 100));
  EXPECT_EQ(collection.getCurrentAnimationName(), u"stand") << "no longer changed once a default exists";
  EXPECT_EQ(collection.Get(u"missing"), idle);
  // A current name without an animation is not an error: GetCurrent returns the default instead.
  collection.currentAnimationName = u"gone";
  EXPECT_EQ(collection.GetCurrent(), idle);

  walk->Pause();
  walk->SetCurrentFrame(1);
  // Changing to another animation rewinds it to its first frame and starts it, although walk was
  // paused on frame 1.
  collection.SetCurrent(u"Walk", 1, 1);
  EXPECT_EQ(collection.GetCurrent(), walk);
  EXPECT_EQ(walk->GetCurrentFrame(), 0) << "reset when changed";
  EXPECT_EQ(walk->isPaused(), 0);
  collection.Update(0.1f);
  EXPECT_EQ(walk->GetCurrentFrame(), 1);

  // Copies share their animations.
  auto copy = collection.Copy();
  // The update through the copy moves walk from frame 1 back to 0, seen through the original too.
  // The current name belongs to each collection, so the change below leaves the original on walk.
  copy->Update(0.1f);
  EXPECT_EQ(walk->GetCurrentFrame(), 0);
  copy->currentAnimationName = u"walkLeft";
  EXPECT_EQ(copy->GetCurrent(), idle);
  EXPECT_EQ(collection.getCurrentAnimationName(), u"walk");
}

TEST_F(FrameAnimationTest, CollectionFromData) {
  auto data = TData::Create();
  data->Add(u"animations", MakeDataArray({Record({{u"name", u"open"}, {u"frames", u"0::1"}}),
                                          Record({{u"name", u"close"}, {u"frames", u"1::0"}})}));
  TSpriteFrameAnimationCollection collection;
  collection.InitFromData(data);
  EXPECT_EQ(collection.animations->Count(), 2);
  EXPECT_EQ(collection.getCurrentAnimationName(), u"close");

  // Without this key the animation added last was current. The name given here may be in any case.
  data->AddString(u"currentAnimationName", u"Open");
  TSpriteFrameAnimationCollection named;
  named.InitFromData(data);
  EXPECT_EQ(named.getCurrentAnimationName(), u"open");
  EXPECT_EQ(named.GetCurrent()->isPaused(), 0);

  auto list = std::make_shared<TList>();
  list->AddLast(Record({{u"name", u"x"}}));
  list->AddLast(u"not a record");
  // An element that is no record keeps its place as a null pointer, so positions still match the
  // list and the caller decides what to do with it. A value that is no list gives no records.
  const auto records = DataRecordsOf(Value(list));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0], nullptr);
  EXPECT_EQ(records[1], nullptr);
  EXPECT_TRUE(DataRecordsOf(Value(u"text")).empty());
  auto fromList = TData::Create();
  fromList->Add(u"animations", list);
  TSpriteFrameAnimationCollection listed;
  listed.InitFromData(fromList);
  EXPECT_EQ(listed.animations->Count(), 1) << "elements that are no records are passed over";
}
