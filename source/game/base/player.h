// The full player of the game and its collection. TPlayer adds to TPlayerBase the channel's station
// map, public image, programme collection and plan (through the broadcasting link), its money and
// credit from the finance books, its boss (the boss link) and a computer player when the computer
// controls the channel. TPlayerCollection turns the figures' room events into player events, so
// that listeners (the boss, the interface) hear about players rather than figures, and calls the
// hooks of local computer players.
//
//   GetPlayerCollection().Set(1, player);            // as the tool places its four players
//   GetPlayer(-1)->GetMoney(-1);                       // the active player's money today
//   GetPlayerCollection().Initialize();                // empties it and starts the relays
//
// GetPlayerCollection() and GetPlayerBaseCollection() share one instance: when a plain
// TPlayerBaseCollection exists already, the first GetPlayerCollection() replaces it by a
// TPlayerCollection holding the same players and active id. Fetch the collection for each use and
// keep no reference to it across that first call.
//
// The relays, registered by Initialize (an earlier Initialize's listeners are removed first):
//   "figure.onReachTarget"      -> "player.onReachTarget"; at a door whose room exists also
//                                  "player.onReachRoom" (receiver the room)
//   "figure.onFinishLeaveRoom"  -> "player.onLeaveRoom" (receiver the room or none)
//   "figure.onBeginEnterRoom"   -> "player.onBeginEnterRoom" (receiver the room or none); arms the
//                                  suitcase after a visit of "movieagency"
//   "figure.onFinishEnterRoom"  -> "player.onEnterRoom" (receiver the data's "room", data "door")
//   "figure.onFailEnterRoom"    -> the room tooltips for the local human ("inuse", "blocked",
//                                  "locked", compared exactly)
// Player events have the player as sender. Figures without a player (playerID 0) are ignored.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "game/base/playerbase.h"

class TPlayer : public TPlayerBase {
  ZEVRA_TYPE(TPlayer, TPlayerBase)

  // The participant controlling the channel (the local one's id, or a remote one's).
  int32_t playerControlledByID = -1;
  // Free storage of the computer player's script.
  std::shared_ptr<TData> aiData = TData::Create();

  virtual void SetAIData(StringView key, const Value& value);
  virtual void SetAIStringData(StringView key, StringView text);
  // Restores the player after loading: a local computer player restarts its script and is told
  // CallOnLoad; a figure whose sprite's sheet has no image reloads its graphics.
  virtual int32_t onLoad(TEventBase& event);
  // The station map (made when missing), as an object for the broadcasting subsystem to cast.
  virtual ObjectPtr GetStationMap();
  virtual ObjectPtr GetPublicImage();
  virtual ObjectPtr GetProgrammeCollection();
  virtual ObjectPtr GetProgrammePlan();
  // The reach of the station map.
  virtual int32_t GetMaxAudience();
  // "": whether the figure came from any room; otherwise whether the room it came from has the name
  // (ignoring case).
  virtual bool isComingFromRoom(StringView roomName) const;
  virtual int32_t GetCreditInterest() const;
  // A complete player: name, id, colour (owned and moved to the end of the colour list), channel
  // name, a new walking figure of the player, a boss, and the figure painted in the colour. The
  // player is not placed in the collection.
  static std::shared_ptr<TPlayer> Create(int32_t playerID, StringView name, StringView channelName,
                                         const std::shared_ptr<TSprite>& sprite, float x, int32_t floor,
                                         float dx, const std::shared_ptr<TPlayerColor>& color,
                                         StringView figureName);
  // With a request that is due (by Time::GetTimeGone): the suitcase's licences go back into the
  // programme collection and the request is cleared; 1. Otherwise 0.
  virtual int32_t EmptyProgrammeSuitcaseIfNeeded();
  virtual void SetLocalHumanControlled();
  virtual void SetLocalAIControlled();
  virtual void SetInactive();
  virtual void SetRemoteHumanControlled(int32_t remotePlayerID);
  virtual void SetRemoteAiControlled(int32_t remotePlayerID);
  // The computer player takes over and its script starts.
  virtual void InitAI(const std::shared_ptr<TAiBase>& ai);
  virtual String GetCreditFormatted(int32_t day = -1) const;

  // The figure when it is a walking figure of the building, else null.
  std::shared_ptr<TSpriteEntity> GetFigure() const override;
  bool IsInRoom(StringView roomName) const override;
  // The news agency's fees of the six genres at their day-maximum levels.
  int32_t GetTotalNewsAbonnementFees() override;
  // The base's update, then the suitcase.
  void Update() override;
  // Writes "SendToBoss: remove figure control!", sends the figure to the door of the player's room
  // "boss" and tells the boss that the player follows its call.
  void SendToBoss() override;
  // The base's change; a change triggers "player.SetNewsAbonnement" ("genre", "level",
  // "sendToNetwork" as passed; sender the player).
  int32_t SetNewsAbonnement(int32_t genre, int32_t level, int32_t sendToNetwork = 0) override;
  // The boss's credit maximum less today's credit, at least 0.
  int32_t GetCreditAvailable() const override;
  String GetMoneyFormatted(int32_t day = -1) const override;
  // The books' money and credit of the day (-1: today), held in the int32 range.
  int32_t GetMoney(int32_t day = -1) const override;
  int32_t GetCredit(int32_t day = -1) const override;
};

class TPlayerCollection : public TPlayerBaseCollection {
  ZEVRA_TYPE(TPlayerCollection, TPlayerBaseCollection)

  // The one instance, shared with TPlayerBaseCollection::GetInstance (see above).
  static std::shared_ptr<TPlayerCollection> GetInstance();

  // The base's Initialize (4 empty entries, player 1 active), then the relays are registered anew.
  void Initialize() override;
  // The entry when it is a TPlayer, else null.
  std::shared_ptr<TPlayerBase> Get(int32_t id) const override;
  // Get as a TPlayer.
  std::shared_ptr<TPlayer> GetPlayer(int32_t id) const;
  // Whether the entry (1 to the array's length) is a TPlayer.
  bool IsPlayer(int32_t id) const override;
  // The first player in id order whose figure is that very object.
  virtual std::shared_ptr<TPlayer> GetByFigure(const ObjectPtr& figure) const;
  // False unless IsPlayer; then the player's own test.
  virtual bool IsHuman(int32_t id) const;
  // True for the active id's player unless a local or remote computer controls it (unlike the
  // player's own IsLocalHuman, which also asks for a local human player type).
  virtual bool IsLocalHuman(int32_t id) const;
  virtual bool IsRemoteHuman(int32_t id) const;
  virtual bool IsRemoteAI(int32_t id) const;
  virtual bool IsLocalAI(int32_t id) const;

  // The relays' handlers (type functions); each returns 1 when it relayed the event.
  static int OnFigureReachTarget(TEventBase& event);
  static int OnFigureFinishLeaveRoom(TEventBase& event);
  static int OnFigureFailEnterRoom(TEventBase& event);
  static int OnFigureBeginEnterRoom(TEventBase& event);
  static int OnFigureFinishEnterRoom(TEventBase& event);
};

TPlayerCollection& GetPlayerCollection();
std::shared_ptr<TPlayer> GetPlayer(int32_t id);

void InitModulePlayer();
