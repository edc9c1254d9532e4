/*
 * Runs a script-driven computer player against small Lua scripts and checks the table of objects
 * lent to scripts, script loading and reloading, path rules, result codes and copying by
 * registered fields. The fixture puts a test file system and clock in place and resets the log and
 * the engines. A typical test sets a script file, gives the player its id and path with Create,
 * calls Start to load and run the text, then calls hooks that reach the script's functions. The
 * saved-state text links reloading to the save and load hooks.
 */
#include "Qelt/core/aibase.h"

#include <gtest/gtest.h>

#include "Qelt/core/logger.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "support/fieldcopy.h"
#include "support/seams.h"
#include "support/silentai.h"

namespace {

// A computer player whose hooks call the script functions named like them and record the calls.
class TTestAi : public TSilentAi {
  ZEVRA_TYPE(TTestAi, TSilentAi)
  std::vector<String> hooks;

  // The name is recorded before the script is called, so `hooks` keeps the order of attempts
  // whatever the script returns.
  int Hook(const char16_t* name, const std::vector<Value>& args = {}) {
    hooks.push_back(name);
    return ValueToInt(CallLuaFunction(name, args));
  }
  int ConditionalCallOnTick() override { return Hook(u"OnTick"); }
  // Hands the script the text that CallOnSaveState stored, so a save has to come first for there
  // to be a state to restore.
  int CallOnLoadState() override { return Hook(u"OnLoadState", {Value(scriptSaveState)}); }
  // Bypasses Hook because the script's answer is a text to keep; Hook would turn it into an
  // integer. The result is 1 whatever the script returns.
  int CallOnSaveState() override {
    hooks.push_back(u"OnSaveState");
    scriptSaveState = CallLuaFunction(u"OnSaveState", {}).Text();
    return 1;
  }
  int CallOnMinute(int minute) override { return Hook(u"OnMinute", {IntegerValue(minute)}); }
  int CallOnDayBegins() override { return Hook(u"OnDayBegins"); }
  int CallOnInit() override { return Hook(u"OnInit"); }
};

// The base module goes first because TTestAi is registered as a type derived from its classes.
// SetUp calls this for each test, hence the init-once guard.
void InitModuleTestAi() {
  ZEVRA_INIT_ONCE();
  InitModuleAiBase();
  RegisterType<TTestAi>();
}

class AiBaseTest : public testing::Test {
 protected:
  // Several tests use player id 1 and engines are kept per player, so leftovers from an earlier
  // test could answer for this one.
  void SetUp() override {
    InitModuleTestAi();
    TLogger::ResetForTests();
    TLuaEngine::ResetForTests();
  }
  void TearDown() override { TLuaEngine::ResetForTests(); }

  std::vector<String> LogLines() const {
    std::vector<String> lines;
    for (const Value& line : *TLogger::AppLog()->Strings) lines.push_back(line.Text());
    return lines;
  }

  // Declared before the player so that it is destroyed after it; the player goes away while the
  // test platform is still in place.
  ScopedSeams seams;
  std::shared_ptr<TTestAi> player = std::make_shared<TTestAi>();
};

}  // namespace

TEST_F(AiBaseTest, TheObjectTableNumbersFromZeroAndStartsOverAfterAReset) {
  auto object = std::make_shared<TObject>();
  EXPECT_EQ(player->AddObjectUsedInLua(object), 0);
  // A null object takes a number as well, so the next real object gets 2.
  EXPECT_EQ(player->AddObjectUsedInLua(nullptr), 1);
  EXPECT_EQ(player->AddObjectUsedInLua(object), 2);
  EXPECT_EQ(player->GetObjectUsedInLua(2), object);
  EXPECT_EQ(player->GetObjectUsedInLua(-1), nullptr);
  EXPECT_EQ(player->GetObjectUsedInLua(9), nullptr);  // grown by ten, not yet used
  EXPECT_EQ(player->objectsUsedInLua.size(), 10u);
  // Eight more objects raise the count from 3 to 11. The eleventh needs index 10, which makes the
  // table grow from 10 to 20 slots, and index 20 is then the first one outside it.
  for (int i = 3; i < 11; ++i) player->AddObjectUsedInLua(object);
  EXPECT_EQ(player->objectsUsedInLua.size(), 20u);
  EXPECT_EQ(player->GetObjectUsedInLua(20), nullptr);

  player->ResetObjectsUsedInLua();
  EXPECT_EQ(player->GetObjectUsedInLua(1), nullptr);
  EXPECT_EQ(player->AddObjectUsedInLua(object), 0);
  EXPECT_EQ(player->objectsUsedInLuaCount, 1);
}

TEST_F(AiBaseTest, StartLoadsTheScriptAndRunsIt) {
  // The two scripts add different amounts, so for minute 5 the answer 6 or 7 tells which script
  // ran. The player is given the shorter path without the subfolder and must end up with this one.
  seams.files->SetFile(u"res/ai/DefaultAIPlayer/DefaultAIPlayer.lua",
                       "function OnMinute(m) return m + 1 end");
  seams.files->SetFile(u"res/ai/Other.lua", "function OnMinute(m) return m + 2 end");
  player->Create(1, u"res/ai/DefaultAIPlayer.lua").Start();
  EXPECT_EQ(player->scriptFileName, u"res/ai/DefaultAIPlayer/DefaultAIPlayer.lua");
  EXPECT_EQ(player->CallOnMinute(5), 6);

  auto other = std::make_shared<TTestAi>();
  other->Create(2, u"res/ai/Other.lua").Start();
  EXPECT_EQ(other->scriptFileName, u"res/ai/Other.lua");
  EXPECT_EQ(other->CallOnMinute(5), 7);
  EXPECT_EQ(other->GetLuaEngine()->id, 2);  // one engine per player
}

TEST_F(AiBaseTest, LoadingLogsUnderItsFunctionWithLoadAndDebugBits) {
  seams.files->SetFile(u"res/ai/full.lua", "x = 1");
  seams.files->SetFile(u"res/ai/empty.lua", "");
  // No script path is given and Start is not called, so the two log lines come from the direct
  // LoadScript calls alone.
  player->Create(3, u"");
  player->LoadScript(u"res/ai/full.lua");
  player->LoadScript(u"res/ai/empty.lua");
  const std::vector<String> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  // The non-empty file is expected to log "ReLoaded" although it is loaded first, and the empty
  // one "Loaded". The time is 0ms because the test clock stands still during loading.
  EXPECT_TRUE(
      EndsWith(lines[0], u"LOAD DBG | KI.LOADSCRIPT: ReLoaded LUA AI for player 3. Loading Time: 0ms"))
      << ToUtf8(lines[0]);
  EXPECT_TRUE(EndsWith(lines[1], u": Loaded LUA AI for player 3. Loading Time: 0ms")) << ToUtf8(lines[1]);
  EXPECT_EQ(player->scriptFileName, u"res/ai/empty.lua");
}

TEST_F(AiBaseTest, ReloadSavesLoadsAndRestoresWithoutRunningTheNewText) {
  player->ReloadScript();  // no script file: nothing happens
  EXPECT_TRUE(player->hooks.empty());

  seams.files->SetFile(u"res/ai/a.lua",
                       "function OnSaveState() return 'old' end function OnLoadState(s) return 9 end");
  player->Create(1, u"res/ai/a.lua").Start();
  // Changes the file after the old text has run, so the engine still has the old functions when
  // the reload asks for the state.
  seams.files->SetFile(u"res/ai/a.lua", "function OnSaveState() return 'new' end");
  player->ReloadScript();
  EXPECT_EQ(player->hooks, (std::vector<String>{u"OnSaveState", u"OnLoadState"}));
  EXPECT_EQ(player->scriptSaveState, u"old");
  // The engine already holds the new source here, but its functions change only when RegisterToLua
  // runs that text; the call after it therefore answers "new".
  EXPECT_EQ(player->GetLuaEngine()->GetSource(), u"function OnSaveState() return 'new' end");
  player->GetLuaEngine()->RegisterToLua();
  EXPECT_EQ(player->CallLuaFunction(u"OnSaveState", {}).Text(), u"new");
}

TEST_F(AiBaseTest, ScriptsComeOnlyFromReadableFilesBelowResAi) {
  seams.files->SetFile(u"res/other.lua", "x = 1");
  seams.files->SetFile(u"secret.lua", "x = 1");
  // The first path obeys the folder rule and fails on opening. The others are the folder itself, a
  // neighbour, a climb out with ".." and an absolute path; they are refused for their place, even
  // where the file exists.
  const struct {
    const char16_t* path;
    const char16_t* message;
  } cases[] = {
      {u"res/ai/missing.lua", u"Could not open script file \"res/ai/missing.lua\"."},
      {u"res/ai", u"Script file \"res/ai\" lies outside res/ai."},
      {u"res/other.lua", u"Script file \"res/other.lua\" lies outside res/ai."},
      {u"res/ai/../../secret.lua", u"Script file \"res/ai/../../secret.lua\" lies outside res/ai."},
      {u"/res/ai/x.lua", u"Script file \"/res/ai/x.lua\" lies outside res/ai."},
  };
  for (const auto& c : cases) {
    // Stays empty if nothing is thrown, which then fails the comparison with the message.
    String raised;
    try {
      player->LoadScript(c.path);
    } catch (const Exception& e) {
      raised = e.Message();
    }
    EXPECT_EQ(raised, c.message) << ToUtf8(c.path);
  }
  // The refused loads must leave the engine without any source.
  EXPECT_TRUE(player->GetLuaEngine()->GetSource().empty());
  seams.files->SetFile(u"res/ai/sub/ok.lua", "x = 1");
  // A leading "./" and a doubled slash do not take a path out of res/ai.
  player->LoadScript(u"./res//ai/sub/ok.lua");
  EXPECT_EQ(player->GetLuaEngine()->GetSource(), u"x = 1");
}

TEST_F(AiBaseTest, TheDemoScriptKeepsItsCountAcrossAReload) {
  std::string demo;
  // The test file system is taken away so that the demo script can be read from the data folder on
  // disk. It must be back before the player starts, as the script is served from there.
  SetFileSystem(nullptr);
  ASSERT_TRUE(ReadFileBytes(FromUtf8(ZEVRA_DATA_DIR "/res/ai/DefaultAIPlayer/DefaultAIPlayer.lua"), demo));
  SetFileSystem(seams.files);
  seams.files->SetFile(u"res/ai/DefaultAIPlayer/DefaultAIPlayer.lua", demo);

  player->Create(1, u"res/ai/DefaultAIPlayer.lua");
  // Registered before Start so that ZVR exists when the script text first runs.
  player->GetLuaEngine()->RegisterHostObject(u"ZVR", std::make_shared<TLuaFunctionsBase>());
  player->Start();
  EXPECT_EQ(player->CallOnInit(), 1);
  EXPECT_EQ(player->CallOnMinute(1), 1);
  EXPECT_EQ(player->CallOnMinute(2), 2);
  EXPECT_EQ(player->CallOnDayBegins(), TLuaFunctionsBase::RESULT_OK);
  player->ReloadScript();
  // Two minutes were counted, and the script saved that count as text.
  EXPECT_EQ(player->scriptSaveState, u"2");
  player->Start();  // the text runs again, counting from 0
  // Puts the count back to 2, so the next minute gives 3; without this call it would give 1.
  player->CallOnLoadState();
  EXPECT_EQ(player->CallOnMinute(3), 3);
  for (const String& line : LogLines()) EXPECT_EQ(line.find(u"ERR"), String::npos) << ToUtf8(line);
}

TEST_F(AiBaseTest, FunctionSetsShowTheirResultCodesToScripts) {
  auto engine = TLuaEngine::Create(
      u"function Codes() return table.concat({ZVR.RESULT_OK, ZVR.RESULT_FAILED, ZVR.RESULT_WRONGROOM, "
      u"ZVR.RESULT_NOKEY, ZVR.RESULT_NOTFOUND, ZVR.RESULT_NOTALLOWED, ZVR.RESULT_INUSE, ZVR.RESULT_SKIPPED}, "
      u"' ') "
      u"end");
  engine->RegisterHostObject(u"ZVR", std::make_shared<TLuaFunctionsBase>());
  EXPECT_EQ(engine->CallLuaFunction(u"Codes").Text(), u"1 0 -2 -4 -8 -16 -32 -64");
}

TEST_F(AiBaseTest, APlayerCopiesThroughItsRegisteredFields) {
  player->Create(4, u"res/ai/x.lua");
  player->scriptSaveState = u"state";
  // Needs more than 32 bits, so a copy that went through a 32-bit integer would lose it.
  player->LastTickTime = int64_t{1} << 40;
  player->LastTickMinute = 59;
  player->Ticks = 12;
  // The player now owns itself through its table, and it would not be freed until the table is
  // reset.
  player->AddObjectUsedInLua(player);
  player->GetLuaEngine();
  auto copy = CopyByFields(player);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->playerID, 4);
  EXPECT_EQ(copy->scriptFileName, u"res/ai/x.lua");
  EXPECT_EQ(copy->scriptSaveState, u"state");
  EXPECT_EQ(copy->LastTickTime, int64_t{1} << 40);
  EXPECT_EQ(copy->LastTickMinute, 59);
  EXPECT_EQ(copy->Ticks, 12);
  // The table entries are shared pointers, so the copy's table refers to the original player and
  // not to the copy.
  EXPECT_EQ(copy->objectsUsedInLua, player->objectsUsedInLua);
  EXPECT_EQ(copy->objectsUsedInLuaCount, 1);
  EXPECT_EQ(copy->_luaEngine, player->_luaEngine);
  EXPECT_EQ(TTypeId::ForName(u"TAiBase")->FindField(u"_luaEngine")->MetaData(u"nosave"), u"1");
  player->ResetObjectsUsedInLua();  // the player held itself
  copy->ResetObjectsUsedInLua();
}
