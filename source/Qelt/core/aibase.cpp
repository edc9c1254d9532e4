/*
 * Connects a computer player to its Lua script: it checks and reads the script file, hands the
 * text to a lazily made engine and passes function calls on to that engine. Start loads first and
 * then registers, because the engine runs the source it holds at that moment. A reload wraps the
 * load in the two state hooks, which derived classes implement. Host objects for the script sit in
 * a table whose fill count is kept apart from its size. The module initialiser publishes the
 * type's fields, methods and hooks by name.
 */
#include "Qelt/core/aibase.h"

#include "Qelt/core/logger.h"
#include "Qelt/core/time.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Start swaps this exact spelling for the longer path below; any other name is used as given.
constexpr char16_t kDefaultScript[] = u"res/ai/DefaultAIPlayer.lua";
constexpr char16_t kDefaultScriptFile[] = u"res/ai/DefaultAIPlayer/DefaultAIPlayer.lua";

// Whether the path names a file below res/ai without leaving it ("." and empty parts are skipped).
bool IsScriptPath(StringView path) {
  // An empty path would name nothing, and a leading slash would make the path absolute instead of
  // relative to the working folder.
  if (path.empty() || path[0] == u'/') return false;
  std::vector<String> parts;
  for (String& part : SplitText(path, u'/')) {
    // Refused wherever it stands, even if the path would end up inside again, as in
    // "res/ai/a/../b.lua".
    if (part == u"..") return false;
    if (!part.empty() && part != u".") parts.push_back(std::move(part));
  }
  // Three parts are the least that names something below the folder: "res/ai" alone fails, while
  // "res//ai/./a.lua" reduces to res, ai and a.lua and passes.
  return parts.size() >= 3 && parts[0] == u"res" && parts[1] == u"ai";
}

}  // namespace

// Only stores the two values; no file is read and no engine is made until later calls.
TAiBase& TAiBase::Create(int player, StringView fileName) {
  playerID = player;
  scriptFileName = String(fileName);
  return *this;
}

std::shared_ptr<TLuaEngine> TAiBase::GetLuaEngine() {
  if (!_luaEngine) _luaEngine = TLuaEngine::Create(u"");
  return _luaEngine;
}

void TAiBase::Start() {
  // The replacement is stored in the member, so a later ReloadScript reads the same file.
  if (scriptFileName == kDefaultScript) scriptFileName = kDefaultScriptFile;
  LoadScript(scriptFileName);
  GetLuaEngine()->RegisterToLua();
}

int TAiBase::Stop() { return 0; }

void TAiBase::LoadScript(StringView fileName) {
  // Start and ReloadScript pass a view of scriptFileName itself, so the text is copied into a new
  // String before the member is overwritten.
  if (!fileName.empty()) scriptFileName = String(fileName);
  if (scriptFileName.empty()) return;
  TStopWatch watch;
  watch.Init();
  // Checked before the file is opened. When this or the read below raises, the engine keeps its
  // former source, but scriptFileName already holds the new name.
  if (!IsScriptPath(scriptFileName)) Throw(u"Script file \"" + scriptFileName + u"\" lies outside res/ai.");
  String text;
  if (!LoadText(scriptFileName, text)) Throw(u"Could not open script file \"" + scriptFileName + u"\".");
  const std::shared_ptr<TLuaEngine> engine = GetLuaEngine();
  engine->SetSource(text);
  const String loaded = engine->GetSource().empty() ? u"Loaded" : u"ReLoaded";
  AddLog(u"KI.LoadScript",
         loaded + u" LUA AI for player " + IntToText(playerID) + u". Loading Time: " +
             IntToText(watch.GetTime()) + u"ms",
         LOG_LOADING | LOG_DEBUG);
}

void TAiBase::AddLog(StringView functionName, StringView message, int type) {
  TLogger::Log(functionName, message, type);
}

int TAiBase::AddObjectUsedInLua(const ObjectPtr& object) {
  // The vector's size is capacity and objectsUsedInLuaCount is the next free index. With 10 slots
  // filled, the eleventh object grows the table to 20 and gets index 10.
  if (objectsUsedInLuaCount >= static_cast<int>(objectsUsedInLua.size())) {
    objectsUsedInLua.resize(objectsUsedInLua.size() + 10);
  }
  objectsUsedInLua[objectsUsedInLuaCount] = object;
  return objectsUsedInLuaCount++;
}

ObjectPtr TAiBase::GetObjectUsedInLua(int index) const {
  // Tested against the table's size, not the fill count: after one object, index 5 is in range and
  // yields the null of an unfilled slot.
  if (index < 0 || index >= static_cast<int>(objectsUsedInLua.size())) return nullptr;
  return objectsUsedInLua[index];
}

// Releases the table's references and restarts numbering at 0, so an index handed out earlier no
// longer finds its object.
void TAiBase::ResetObjectsUsedInLua() {
  objectsUsedInLuaCount = 0;
  objectsUsedInLua.clear();
}

void TAiBase::ReloadScript() {
  if (scriptFileName.empty()) return;
  // The state hook has to come before the load replaces the engine's source. If the load raises,
  // CallOnLoadState is not reached.
  CallOnSaveState();
  LoadScript(scriptFileName);
  CallOnLoadState();
}

// Goes through GetLuaEngine, so a call before Start makes an engine with an empty source instead
// of meeting a null pointer.
Value TAiBase::CallLuaFunction(StringView name, const std::vector<Value>& args) {
  return GetLuaEngine()->CallLuaFunction(name, args);
}

void InitModuleAiBase() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleTime();
  InitModuleLuaEngine();
  // The hooks are registered as pointers to virtual members, so a call through them reaches the
  // concrete player's override. The engine is marked "nosave" because GetLuaEngine makes it again
  // on demand.
  RegisterType<TAiBase>()
      .Field(u"playerID", &TAiBase::playerID)
      .Field(u"scriptFileName", &TAiBase::scriptFileName)
      .Field(u"scriptSaveState", &TAiBase::scriptSaveState)
      .Field(u"LastTickTime", &TAiBase::LastTickTime)
      .Field(u"LastTickMinute", &TAiBase::LastTickMinute)
      .Field(u"Ticks", &TAiBase::Ticks)
      .Field(u"objectsUsedInLua", &TAiBase::objectsUsedInLua)
      .Field(u"objectsUsedInLuaCount", &TAiBase::objectsUsedInLuaCount)
      .Field(u"_luaEngine", &TAiBase::_luaEngine, u"nosave")
      .Method(u"Create", &TAiBase::Create)
      .Method(u"GetLuaEngine", &TAiBase::GetLuaEngine)
      .Method(u"Start", &TAiBase::Start)
      .Method(u"Stop", &TAiBase::Stop)
      .Method(u"LoadScript", &TAiBase::LoadScript)
      .Method(u"AddLog", &TAiBase::AddLog)
      .Method(u"AddObjectUsedInLua", &TAiBase::AddObjectUsedInLua)
      .Method(u"GetObjectUsedInLua", &TAiBase::GetObjectUsedInLua)
      .Method(u"ResetObjectsUsedInLua", &TAiBase::ResetObjectsUsedInLua)
      .Method(u"ReloadScript", &TAiBase::ReloadScript)
      .Method(u"CallLuaFunction", &TAiBase::CallLuaFunction)
      .Method(u"ConditionalCallOnTick", &TAiBase::ConditionalCallOnTick)
      .Method(u"CallOnLoadState", &TAiBase::CallOnLoadState)
      .Method(u"CallOnSaveState", &TAiBase::CallOnSaveState)
      .Method(u"CallOnLoad", &TAiBase::CallOnLoad)
      .Method(u"CallOnSave", &TAiBase::CallOnSave)
      .Method(u"CallOnRealtimeSecond", &TAiBase::CallOnRealtimeSecond)
      .Method(u"CallOnMinute", &TAiBase::CallOnMinute)
      .Method(u"CallOnChat", &TAiBase::CallOnChat)
      .Method(u"CallOnProgrammeLicenceAuctionGetOutbid", &TAiBase::CallOnProgrammeLicenceAuctionGetOutbid)
      .Method(u"CallOnProgrammeLicenceAuctionWin", &TAiBase::CallOnProgrammeLicenceAuctionWin)
      .Method(u"CallOnBossCalls", &TAiBase::CallOnBossCalls)
      .Method(u"CallOnBossCallsForced", &TAiBase::CallOnBossCallsForced)
      .Method(u"CallOnPublicAuthoritiesStopXRatedBroadcast",
              &TAiBase::CallOnPublicAuthoritiesStopXRatedBroadcast)
      .Method(u"CallOnPublicAuthoritiesConfiscateProgrammeLicence",
              &TAiBase::CallOnPublicAuthoritiesConfiscateProgrammeLicence)
      .Method(u"CallOnAchievementCompleted", &TAiBase::CallOnAchievementCompleted)
      .Method(u"CallOnWonAward", &TAiBase::CallOnWonAward)
      .Method(u"CallOnLeaveRoom", &TAiBase::CallOnLeaveRoom)
      .Method(u"CallOnReachTarget", &TAiBase::CallOnReachTarget)
      .Method(u"CallOnReachRoom", &TAiBase::CallOnReachRoom)
      .Method(u"CallOnBeginEnterRoom", &TAiBase::CallOnBeginEnterRoom)
      .Method(u"CallOnEnterRoom", &TAiBase::CallOnEnterRoom)
      .Method(u"CallOnDayBegins", &TAiBase::CallOnDayBegins)
      .Method(u"CallOnGameBegins", &TAiBase::CallOnGameBegins)
      .Method(u"CallOnInit", &TAiBase::CallOnInit)
      .Method(u"CallOnMoneyChanged", &TAiBase::CallOnMoneyChanged)
      .Method(u"CallOnMalfunction", &TAiBase::CallOnMalfunction)
      .Method(u"CallOnPlayerGoesBankrupt", &TAiBase::CallOnPlayerGoesBankrupt);
  RegisterType<TLuaFunctionsBase>()
      .Meta(u"_exposeToLua=1")
      .Constant(u"RESULT_OK", TLuaFunctionsBase::RESULT_OK)
      .Constant(u"RESULT_FAILED", TLuaFunctionsBase::RESULT_FAILED)
      .Constant(u"RESULT_WRONGROOM", TLuaFunctionsBase::RESULT_WRONGROOM)
      .Constant(u"RESULT_NOKEY", TLuaFunctionsBase::RESULT_NOKEY)
      .Constant(u"RESULT_NOTFOUND", TLuaFunctionsBase::RESULT_NOTFOUND)
      .Constant(u"RESULT_NOTALLOWED", TLuaFunctionsBase::RESULT_NOTALLOWED)
      .Constant(u"RESULT_INUSE", TLuaFunctionsBase::RESULT_INUSE)
      .Constant(u"RESULT_SKIPPED", TLuaFunctionsBase::RESULT_SKIPPED);
}
