// The fixture of the broadcasting model's tests: the game foundation's fixture plus the audience,
// public-image, broadcast, genre, popularity and advertising modules initialised.
#pragma once

#include <map>
#include <vector>

#include "Qelt/core/logger.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/singleton.h"
#include "game/base/gamebasetest.h"
#include "game/base/scriptexpression.h"
#include "game/broadcast/adcontractbase.h"
#include "game/broadcast/adcontractbasefilter.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/broadcast/audience.h"
#include "game/broadcast/audienceattraction.h"
#include "game/broadcast/audiencemanager.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcast.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/broadcast/broadcastmaterialsource.h"
#include "game/broadcast/broadcaststatistic.h"
#include "game/broadcast/genredefinition.h"
#include "game/broadcast/numbersortmap.h"
#include "game/broadcast/popularity.h"
#include "game/broadcast/publicimage.h"

// The game's way of resolving names in conditions and texts, in small: a table of names, each
// other name an error (as the shared instance reports it).
class NamedExpression : public TScriptExpression {
 public:
  std::map<String, String> variables;
  String HandleVariable(const String& name, int& elementType) override {
    ScriptExpressionParserState& state = ScriptExpressionState();
    const auto found = variables.find(name);
    state.lastLookupFailed = found == variables.end() ? 1 : 0;
    if (state.lastLookupFailed) {
      state.AddError(u"Cannot handle variable \"" + name + u"\".");
      return u"0";
    }
    elementType = ELEMENTTYPE_NUMERIC;
    return found->second;
  }
};

// Puts a NamedExpression with these names into the shared slot.
inline std::shared_ptr<NamedExpression> InstallNamedExpression(std::map<String, String> variables) {
  auto expression = std::make_shared<NamedExpression>();
  expression->variables = std::move(variables);
  InstanceSlot<TScriptExpression>::Set(expression);
  return expression;
}

class BroadcastTest : public GameBaseTest {
 protected:
  BroadcastTest() {
    InitModuleAudience();
    InitModuleAudienceResult();
    InitModulePublicImage();
    InitModuleBroadcast();
    InitModuleBroadcastMaterial();
    InitModuleGenreDefinition();
    InitModuleAdContractBase();
    InitModuleAdContractCollection();
    InitModuleBroadcastManager();
    TLogger::ResetForTests();
  }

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
