// The base of a computer player whose decisions are written in a Lua script, and the base of the
// function sets such scripts call.
//
// TAiBase owns the player's script engine, loads and reloads the script file, keeps a table of host
// objects handed to the script by index, and declares the hooks through which the game tells the
// script what happened. A concrete player derives from it, implements the hooks (typically each one
// calls CallLuaFunction with a script function's name) and registers its host objects with the
// engine (GetLuaEngine()->RegisterHostObject):
//
//   class TScriptedPlayer : public TAiBase {
//     ZEVRA_TYPE(TScriptedPlayer, TAiBase)
//     int CallOnMinute(int minute) override {
//       return ValueToInt(CallLuaFunction(u"OnMinute", {IntegerValue(minute)}));
//     }
//     ...
//   };
//   player->Create(1, u"res/ai/DefaultAIPlayer.lua").Start();   // loads and runs the script
//
// Script files lie below the data folder's res/ai (paths relative to the working folder, as the
// data set spells them); a file elsewhere or one that cannot be read raises to the caller of
// LoadScript. Compile and run errors are the engine's to log: the player then has no script
// functions, and CallLuaFunction returns null for every name.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/luaengine.h"

class TAiBase : public TObject {
  ZEVRA_TYPE(TAiBase, TObject)

  int playerID = 0;
  String scriptFileName;
  String scriptSaveState;  // the script's saved state, kept by derived classes
  int64_t LastTickTime = 0;
  int LastTickMinute = 0;
  int64_t Ticks = 0;
  std::vector<ObjectPtr> objectsUsedInLua;  // grows by 10 entries when full
  int objectsUsedInLuaCount = 0;
  std::shared_ptr<TLuaEngine> _luaEngine;  // not persisted: made again on first use

  virtual TAiBase& Create(int playerID, StringView scriptFileName);
  // The engine, made with an empty source on first call.
  virtual std::shared_ptr<TLuaEngine> GetLuaEngine();
  // Loads the script file ("res/ai/DefaultAIPlayer.lua" stands for
  // "res/ai/DefaultAIPlayer/DefaultAIPlayer.lua") and runs it in a fresh environment.
  virtual void Start();
  virtual int Stop();
  // A non-empty name replaces scriptFileName; the file's text becomes the engine's source (it runs
  // at the next RegisterToLua) and the load is logged under "KI.LoadScript". Raises when the file
  // lies outside res/ai or cannot be read.
  virtual void LoadScript(StringView fileName);
  virtual void AddLog(StringView functionName, StringView message, int type);
  // The index (from 0) under which the script finds the object.
  virtual int AddObjectUsedInLua(const ObjectPtr& object);
  // Null outside the table.
  virtual ObjectPtr GetObjectUsedInLua(int index) const;
  virtual void ResetObjectsUsedInLua();
  // With a script file: CallOnSaveState, LoadScript, CallOnLoadState. The new text runs at the next
  // RegisterToLua.
  virtual void ReloadScript();
  virtual Value CallLuaFunction(StringView name, const std::vector<Value>& args);

  // The hooks, in slot order. What they do and what their arguments mean is the concrete player's.
  virtual int ConditionalCallOnTick() = 0;
  virtual int CallOnLoadState() = 0;
  virtual int CallOnSaveState() = 0;
  virtual int CallOnLoad() = 0;
  virtual int CallOnSave() = 0;
  virtual int CallOnRealtimeSecond(int) = 0;
  virtual int CallOnMinute(int) = 0;
  virtual int CallOnChat(int, const String&) = 0;
  virtual int CallOnProgrammeLicenceAuctionGetOutbid(const ObjectPtr&, int, int) = 0;
  virtual int CallOnProgrammeLicenceAuctionWin(const ObjectPtr&, int) = 0;
  virtual int CallOnBossCalls(double) = 0;
  virtual int CallOnBossCallsForced() = 0;
  virtual int CallOnPublicAuthoritiesStopXRatedBroadcast() = 0;
  virtual int CallOnPublicAuthoritiesConfiscateProgrammeLicence(const ObjectPtr&, const ObjectPtr&) = 0;
  virtual int CallOnAchievementCompleted(const ObjectPtr&) = 0;
  virtual int CallOnWonAward(const ObjectPtr&) = 0;
  virtual int CallOnLeaveRoom(int) = 0;
  virtual int CallOnReachTarget(const ObjectPtr&) = 0;
  virtual int CallOnReachRoom(int) = 0;
  virtual int CallOnBeginEnterRoom(int, int) = 0;
  virtual int CallOnEnterRoom(int) = 0;
  virtual int CallOnDayBegins() = 0;
  virtual int CallOnGameBegins() = 0;
  virtual int CallOnInit() = 0;
  virtual int CallOnMoneyChanged(int, int, const ObjectPtr&) = 0;
  virtual int CallOnMalfunction() = 0;
  virtual int CallOnPlayerGoesBankrupt(int) = 0;
};

// The base of the function sets scripts call: visible to scripts with all its members, with the
// result codes such functions return.
class TLuaFunctionsBase : public TObject {
  ZEVRA_TYPE(TLuaFunctionsBase, TObject)

  static constexpr int RESULT_OK = 1;
  static constexpr int RESULT_FAILED = 0;
  static constexpr int RESULT_WRONGROOM = -2;
  static constexpr int RESULT_NOKEY = -4;
  static constexpr int RESULT_NOTFOUND = -8;
  static constexpr int RESULT_NOTALLOWED = -16;
  static constexpr int RESULT_INUSE = -32;
  static constexpr int RESULT_SKIPPED = -64;
};

void InitModuleAiBase();
