// The fixture of the broadcasting model's tests: the game foundation's fixture plus the shared
// state of the audience, public-image and broadcast modules, reset around each test.
#pragma once

#include <vector>

#include "Qelt/core/logger.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/singleton.h"
#include "game/base/gamebasetest.h"
#include "game/broadcast/audience.h"
#include "game/broadcast/audiencemanager.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcast.h"
#include "game/broadcast/numbersortmap.h"
#include "game/broadcast/publicimage.h"

// The one place that knows the broadcasting model's shared state (the foundation's included).
inline void ResetBroadcastState() {
  ResetGameBaseState();
  InstanceSlot<TAudienceManager>::ResetForTests();
  InstanceSlot<TPublicImageCollection>::ResetForTests();
}

class BroadcastTest : public GameBaseTest {
 protected:
  BroadcastTest() {
    InitModuleAudience();
    InitModuleAudienceResult();
    InitModulePublicImage();
    InitModuleBroadcast();
    ResetBroadcastState();
    TLogger::ResetForTests();
  }
  ~BroadcastTest() override { ResetBroadcastState(); }

  // The lines of the application log so far, without the title and the time stamps
  // ("ERR      | FUNCTION(): message").
  static std::vector<String> LogEntries() {
    std::vector<String> entries;
    for (const Value& line : *TLogger::AppLog()->Strings) {
      const String& text = line.Text();
      entries.push_back(text.size() > 11 ? text.substr(11) : text);
    }
    return entries;
  }
};

// Men's and women's seven values of an audience, for whole comparisons.
using SideValues = std::vector<float>;
inline SideValues ValuesOf(const TAudienceBase& side) {
  return {side.Children,   side.Teenagers, side.HouseWives, side.Employees,
          side.Unemployed, side.Manager,   side.Pensioners};
}
// Empty for a missing side.
inline SideValues ValuesOf(const std::shared_ptr<TAudienceBase>& side) {
  return side ? ValuesOf(*side) : SideValues();
}
