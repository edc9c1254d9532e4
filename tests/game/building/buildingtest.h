// The fixture of the building folder's tests: the game foundation's fixture, the building's modules
// initialised, a fresh drawing layer, the real-time clock at 0 ms on the manual clock and logic
// steps of exactly 10 ms. TTestFigure is a figure of the figure
// base that a test steers by hand.
#pragma once

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gamebasetest.h"
#include "game/base/player.h"
#include "game/building/blockmoveable.h"
#include "game/building/building.h"
#include "game/building/buildingbase.h"
#include "game/building/buildingsound.h"
#include "game/building/buildingtime.h"
#include "game/building/elevator.h"
#include "game/building/figure.h"
#include "game/building/figurebase.h"
#include "game/building/hotspot.h"
#include "game/building/roombase.h"
#include "game/building/roomboard.h"
#include "game/building/roomdoor.h"
#include "game/building/roomdoorbase.h"
#include "game/building/world.h"
#include "support/language.h"

// A figure outside the building's geometry: its floor is fixed, its movement sets the velocity a
// test chose (counting the calls), its drawing counts the calls.
class TTestFigure : public TFigureBase {
  ZEVRA_TYPE(TTestFigure, TFigureBase)

  int32_t floor = 0;
  // The horizontal velocity FigureMovement sets; NaN: leaves it as it is.
  float nextVelocityX = std::numeric_limits<float>::quiet_NaN();
  int movements = 0;
  int draws = 0;
  int gameStarts = 0;

  int32_t GetFloor(const std::shared_ptr<TVec2D>& = nullptr) override { return floor; }
  int32_t Draw(StringView = {}) override { return ++draws, 0; }
  int32_t onGameStart() override { return ++gameStarts, 0; }
  int32_t FigureMovement() override {
    ++movements;
    if (!std::isnan(nextVelocityX)) velocity->SetX(nextVelocityX);
    return 0;
  }
};

inline void InitModuleBuildingTestTypes() {
  ZEVRA_INIT_ONCE();
  InitModuleFigureBase();
  RegisterType<TTestFigure>().Field(u"floor", &TTestFigure::floor);
}

// A test figure of the player (0: none) at (x, y).
inline std::shared_ptr<TTestFigure> MakeFigure(int32_t playerID = 0, float x = 0, float y = 0) {
  auto figure = std::make_shared<TTestFigure>();
  figure->playerID = playerID;
  figure->area->SetXY(x, y);
  return figure;
}

class BuildingTest : public GameBaseTest {
 protected:
  BuildingTest() {
    InitModuleWorld();
    InitModuleBuildingBase();
    InitModuleRoomDoor();
    InitModuleFigure();
    InitModuleBuildingTestTypes();
    InstanceSlot<DrawingLayer>::ResetForTests();
    Time::ResetForTests();
    Time::GetTimeGone();  // the real clock counts from now: 0 ms
    GetDeltaTimer()->Init(100, -1, 100);
  }
  ~BuildingTest() override { InstanceSlot<DrawingLayer>::ResetForTests(); }

  // A player in the collection, with a figure when given.
  static std::shared_ptr<TPlayer> AddPlayer(int32_t id, StringView name, StringView channel,
                                            const std::shared_ptr<TFigureBase>& figure = nullptr) {
    auto player = std::make_shared<TPlayer>();
    player->playerID = id;
    player->Name = String(name);
    player->channelname = String(channel);
    player->Figure = figure;
    GetPlayerCollection().Set(id, player);
    return player;
  }

  // The current language: English with the entries of the text (one "KEY = text" a line).
  static void UseLanguage(StringView entries) { UseEnglishForTests(entries); }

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

  // The lines a font drew, read back from its glyph draws, top line first: glyphs grouped by line
  // and placed by the pen position (the fake font of fontfixture.h advances 7 pixels a character,
  // so gaps are spaces).
  static std::vector<String> DrawnLines(const RecordingRenderer& recorder, const TBitmapFont& font,
                                        float left) {
    std::map<double, String> lines;
    for (const DrawCall& call : recorder.calls) {
      if (call.name != u"DrawSubImageRect" || call.image != font.spriteSet->image.get()) continue;
      char16_t code = u'?';
      for (int c = 33; c < 127; ++c) {
        const auto& sprite = font.charsSprites.at(static_cast<std::size_t>(c));
        if (sprite && sprite->area->GetX() == call.args[4] && sprite->area->GetY() == call.args[5]) {
          code = static_cast<char16_t>(c);
          break;
        }
      }
      String& line = lines[call.args[1]];
      line.resize(static_cast<std::size_t>(std::lround((call.args[0] - left) / 7)), u' ');
      line.push_back(code);
    }
    std::vector<String> result;
    for (const auto& [y, line] : lines) result.push_back(line);
    return result;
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
