// The fixture of the in-game interface tests (toasts, dialogues, error boxes, help windows, the
// chat): the framework's window fixture (a 1000 x 650 software device, the fake fonts as "Default",
// the fake clock, input through whole frames) with the in-game modules, the delta timer stepping
// 1/8 s, frames that run the code under test inside the GUI frame, and a recording device for the
// geometry of what is drawn.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Qelt/core/deltatimer.h"
#include "Qelt/gfx/windowfixture.h"
#include "game/base/gamebase.h"
#include "game/base/playerbase.h"
#include "game/base/worldtime.h"
#include "game/ingame/dialogue.h"
#include "game/ingame/error.h"
#include "game/ingame/gamechat.h"
#include "game/ingame/gametoastmessage.h"
#include "game/ingame/ingamehelpwindow.h"
#include "game/ingame/toastmessage.h"

class InterfaceTest : public WindowTest {
 protected:
  using Step = std::function<void()>;

  // One logic step of the delta timer.
  static constexpr float kStep = 0.125f;

  InterfaceTest() {
    InitModuleWorldTime();
    InitModulePlayerBase();
    InitModuleGameBase();
    InitModuleToastMessage();
    InitModuleGameToastMessage();
    InitModuleDialogue();
    InitModuleError();
    InitModuleIngameHelpWindow();
    InitModuleGameChat();
    GetDeltaTimer()->Init(8, -1, 60);
    GetBitmapFontManager()->baseFontItalic = GetBitmapFont(u"Default", 12, FONT_ITALIC);
  }

  // One frame: the input managers and the bus, then the step inside the GUI's frame.
  void Tick(const Step& step, int ms = 16) {
    seams.clock->Advance(ms);
    MouseManager().Update();
    KeyManager().Update();
    EventManager().update();
    GUIManager().StartUpdates();
    if (step) step();
    GUIManager().EndUpdates();
  }
  void Ticks(int count, const Step& step, int ms = 16) {
    for (int i = 0; i < count; ++i) Tick(step, ms);
  }
  // A click at the point, the step running in each of its frames (the last one sees the click).
  void ClickWith(int x, int y, const Step& step, int button = 1) {
    MoveMouse(x, y);
    input.PressMouse(button);
    Ticks(3, step);
    input.ReleaseMouse(button);
    Ticks(2, step);
  }
  // A press and release at the point that stops in the frame the mouse manager reports the click,
  // before any code has read it.
  void ClickPending(int x, int y, int button = 1) {
    MoveMouse(x, y);
    input.PressMouse(button);
    Ticks(3, nullptr);
    input.ReleaseMouse(button);
    Tick(nullptr);
  }

  // From here on draws go to a recording device of the same size.
  std::shared_ptr<RecordingRenderer> Record() {
    auto recorder = RecordingGraphicsDriver();
    Layer().SetGraphicsDriver(recorder);
    EXPECT_TRUE(Layer().OpenGraphics(1000, 650));
    SetVirtualGraphics(1000, 650, 0);
    recorder->calls.clear();
    return recorder;
  }
  // The recorded filled rectangles, as "DrawRect x y w h".
  static std::vector<DrawCall> Rects(const RecordingRenderer& recorder) {
    std::vector<DrawCall> rects;
    for (const DrawCall& call : recorder.calls) {
      if (call.name == u"DrawRect") rects.push_back(call);
    }
    return rects;
  }
  // The recorded draws of the sprite's sheet.
  static std::vector<DrawCall> DrawsOf(const RecordingRenderer& recorder, const SpritePtr& sprite) {
    std::vector<DrawCall> draws;
    for (const DrawCall& call : recorder.calls) {
      if (call.name == u"DrawSubImageRect" && sprite && call.image == sprite->Sheet()) draws.push_back(call);
    }
    return draws;
  }
};
