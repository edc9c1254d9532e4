// The fixture of the content tests: the game foundation's fixture plus the content modules
// initialised and their shared state reset around each test.
#pragma once

#include <map>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/registry.h"
#include "Qelt/platform/drawinglayer.h"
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

// The one place that knows the content library's shared state (the foundation's included).
inline void ResetGameContentState() {
  ResetGameBaseState();
  InstanceSlot<TEventManager>::ResetForTests();
  InstanceSlot<DrawingLayer>::ResetForTests();
  TLogger::ResetForTests();
  TRegistry::ResetForTests();
  ResetPersonGeneratorForTests();
  // The foundation's reset leaves the base engine's slot empty: the game instance goes back in, with
  // the built-in names only.
  TGameScriptExpression::ResetForTests();
  RegisterGameScriptExpressionVariables();
  InstanceSlot<TProgrammePersonBaseCollection>::ResetForTests();
  InstanceSlot<TProgrammeRoleCollection>::ResetForTests();
  TProgrammeRoleFilter::ResetForTests();
  TFigureGenerator::ResetForTests();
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
  ~GameContentTest() override { ResetGameContentState(); }

  // The console lines that hold the text.
  std::vector<String> ConsoleLinesWith(StringView text) const {
    std::vector<String> lines;
    for (const String& line : seams.console->lines) {
      if (line.find(text) != String::npos) lines.push_back(line);
    }
    return lines;
  }
};
