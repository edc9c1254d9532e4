// The fixture of the content tests: the game foundation's fixture plus the content modules
// initialised and their state as initialisation left it.
#pragma once

#include <map>
#include <vector>

#include "game/base/gamebasetest.h"
#include "game/base/gameinformation.h"
#include "game/content/figuregenerator.h"
#include "game/content/gamescriptexpression.h"
#include "game/content/gamescriptexpressionvariables.h"
#include "game/content/programmepersonbase.h"
#include "game/content/programmerole.h"
#include "game/content/templatevariables.h"
#include "game/persongenerator/persongenerator.h"

// An information provider answering from a table; other keys give "UNHANDLED_KEY".
class TableProvider : public TGameInformationProvider {
 public:
  std::map<String, Value> answers;

  int Set(StringView key, const Value& value) override {
    answers[String(key)] = value;
    return 1;
  }
  Value Get(StringView key, const std::shared_ptr<TData>&) override {
    const auto found = answers.find(String(key));
    return found == answers.end() ? Value(u"UNHANDLED_KEY") : found->second;
  }
};

// The one place that knows what the content library's tests reset beyond the shared reset of
// tests (sharedstate.h), which drops the collections, the registered filters and face parts and
// the handlers tests added: the foundation's fixture empties the expression slot after the shared
// reset ran, so the game instance goes back in; the person generator comes back with its countries.
inline void ResetGameContentState() {
  TGameScriptExpression::ResetForTests();
  ResetPersonGeneratorForTests();
}

class GameContentTest : public GameBaseTest {
 protected:
  GameContentTest() {
    InitModuleGameScriptExpressionVariables();
    InitModuleTemplateVariables();
    InitModuleProgrammePersonBase();
    InitModuleProgrammeRole();
    InitModuleFigureGenerator();
    ResetGameContentState();
  }

  // The console lines that hold the text.
  std::vector<String> ConsoleLinesWith(StringView text) const {
    std::vector<String> lines;
    for (const String& line : seams.console->lines) {
      if (line.find(text) != String::npos) lines.push_back(line);
    }
    return lines;
  }
};
