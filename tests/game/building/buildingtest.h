// The fixture of the building folder's tests: the game foundation's fixture, the building state
// reset around each test, a fresh drawing layer, the real-time clock at 0 ms on the manual clock and
// logic steps of exactly 10 ms.
#pragma once

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "buildingreset.h"
#include "game/base/gamebasetest.h"

class BuildingTest : public GameBaseTest {
 protected:
  BuildingTest() {
    InitModuleWorld();
    ResetBuildingStateForTests();
    InstanceSlot<DrawingLayer>::ResetForTests();
    Time::ResetForTests();
    Time::GetTimeGone();  // the real clock counts from now: 0 ms
    GetDeltaTimer()->Init(100, -1, 100);
  }
  ~BuildingTest() override {
    ResetBuildingStateForTests();
    InstanceSlot<DrawingLayer>::ResetForTests();
  }

  // Moves the real millisecond clock on.
  void AdvanceMs(int64_t ms) { seams.clock->Advance(ms); }

  // A sprite over a blank image of its own (its draws name that image), with frames when given.
  static SpritePtr MakeSprite(StringView name, int width, int height, int frames = 0) {
    auto sprite = std::make_shared<TSprite>();
    sprite->InitFromImage(TImage::Create(width, height, 1, 0), name, frames);
    return sprite;
  }

  // Draws from here on are recorded on an 800 x 600 device.
  std::shared_ptr<RecordingRenderer> OpenRecorder() {
    auto recorder = RecordingGraphicsDriver();
    GetDrawingLayer().SetGraphicsDriver(recorder);
    EXPECT_TRUE(GetDrawingLayer().OpenGraphics(800, 600));
    return recorder;
  }

  // The recorded calls of one name.
  static std::vector<DrawCall> CallsNamed(const RecordingRenderer& recorder, StringView name) {
    std::vector<DrawCall> calls;
    for (const DrawCall& call : recorder.calls) {
      if (call.name == name) calls.push_back(call);
    }
    return calls;
  }
};
