// The part of a player (a TV channel run by a person or by the computer) that the lower layers of
// the game model see: identity and channel name, colour, walking figure and its graphics,
// difficulty level, control type, news subscriptions, the start day of the books and the
// bankruptcies. TPlayer (player.h) is the full player. TPlayerBaseCollection holds the players by id
// (entry n - 1 is player n) and knows the active player, the one whose view the local user has;
// wherever an operation takes a player id, -1 stands for the active one.
//
//   GetPlayerBaseCollection().Set(2, player);           // the array grows for ids beyond it
//   GetPlayerBaseCollection().playerID = 2;             // the active player
//   GetPlayerBase(-1)->GetNewsAbonnement(ZVRNewsGenre::SPORT);
//
// The collection's slot is shared with TPlayerCollection's accessor, which replaces a plain
// collection made here by a TPlayerCollection holding the same players (player.h): fetch the
// collection for each use and keep no reference to it.
//
// The figure and everything it reaches (rooms, the master key) go through the building's link
// (worldlinks.h); without one a player has no figure and is in no room.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/aibase.h"
#include "Qelt/gfx/spriteentity.h"
#include "game/base/playercolor.h"
#include "game/base/playerdifficulty.h"
#include "game/base/playerfinance.h"

class TPlayerBase : public TObject {
  ZEVRA_TYPE(TPlayerBase, TObject)

  static constexpr int32_t PLAYERTYPE_LOCAL_HUMAN = 0;
  static constexpr int32_t PLAYERTYPE_LOCAL_AI = 1;
  static constexpr int32_t PLAYERTYPE_REMOTE_HUMAN = 2;
  static constexpr int32_t PLAYERTYPE_REMOTE_AI = 3;
  static constexpr int32_t PLAYERTYPE_INACTIVE = 4;
  // The subscription slots, one per ZVRNewsGenre value (0 to 5).
  static constexpr int32_t NEWS_GENRES = 6;
  // Seconds of world time a raised subscription level holds before today's fee counts it.
  static constexpr double ABONNEMENT_RAISE_DELAY = 1800;

  String Name;
  String channelname;
  // 1 to 4 once placed in the collection.
  int32_t playerID = 0;
  int32_t channelID = 0;
  std::shared_ptr<TPlayerColor> color;
  // Index of the figure model in the configured list of player figures.
  int32_t figurebase = 0;
  // The player's walking figure (a TFigure of the building).
  std::shared_ptr<TSpriteEntity> Figure;
  // The level of difficultyGUID, found on first use (not saved).
  std::shared_ptr<TPlayerDifficulty> difficulty;
  String difficultyGUID = u"normal";
  // The computer player's script host while the computer controls the channel.
  std::shared_ptr<TAiBase> playerAI;
  int32_t playerType = PLAYERTYPE_LOCAL_HUMAN;
  // 1: the programme suitcase is to be emptied, from emptyProgrammeSuitcaseTime (real time, ms) on;
  // a visit of emptyProgrammeSuitcaseFromRoom and then of another room arms it.
  int32_t emptyProgrammeSuitcase = 0;
  int64_t emptyProgrammeSuitcaseTime = 0;
  String emptyProgrammeSuitcaseFromRoom;
  // World times of the player's bankruptcies.
  std::vector<int64_t> bankruptcyTimes;
  int32_t networkstate = 0;
  // The game day on which the player's books start.
  int32_t startDay = 0;
  // Per news genre: the level, the highest level that counts for today's fee (-1: not set yet) and
  // the world time of the last change.
  std::array<int32_t, NEWS_GENRES> newsabonnements{};
  std::array<int32_t, NEWS_GENRES> newsabonnementsDayMax{-1, -1, -1, -1, -1, -1};
  std::array<double, NEWS_GENRES> newsabonnementsSetTime{};

  // 0 for the object itself; against another player 1 when its id is greater, -1 when smaller;
  // equal ids and other objects order by identity.
  int Compare(const Value& other) const override;

  // Clears the suitcase request and every subscription (level 0, day maximum -1, set time 0).
  virtual void Initialize();
  virtual int32_t GetPlayerID() const { return playerID; }
  virtual std::shared_ptr<TSpriteEntity> GetFigure() const { return Figure; }
  virtual bool HasMasterKey() const;
  // The money operations answer 0 ("0" formatted) here; TPlayer reads the books.
  virtual int32_t GetCreditAvailable() const { return 0; }
  virtual int32_t GetCredit(int32_t /*day*/ = -1) const { return 0; }
  virtual String GetMoneyFormatted(int32_t /*day*/ = -1) const { return u"0"; }
  virtual int32_t GetTotalNewsAbonnementFees() { return 0; }
  // The genre's level; 0 outside 0 to 5.
  virtual int32_t GetNewsAbonnement(int32_t genre) const;
  // The level today's fee is charged for: a raise counts once it has held for
  // ABONNEMENT_RAISE_DELAY, a cut from the next day (after its first minute); 0 outside 0 to 5.
  virtual int32_t GetNewsAbonnementDaysMax(int32_t genre);
  virtual void SetNewsAbonnementDaysMax(int32_t genre, int32_t level);
  // SetNewsAbonnement(genre, level + 1, 1): the highest level wraps to 0.
  virtual int32_t IncreaseNewsAbonnement(int32_t genre);
  // A level above the rules' maxAbonnementLevel becomes 0. 1 when the level changed (its set time
  // becomes now), else 0 (also outside 0 to 5).
  virtual int32_t SetNewsAbonnement(int32_t genre, int32_t level, int32_t sendToNetwork = 0);
  // Passes the day to the finance books' start day, keeps max(0, day); 1.
  virtual int32_t SetStartDay(int32_t day);
  virtual int32_t GetStartDay() const { return startDay; }
  // The bankruptcies at or before the world time (-1: now).
  virtual int32_t GetBankruptcyAmount(int64_t time = -1) const;
  // The n-th bankruptcy's time (1 = the first), -1 outside 1 to their number.
  virtual int32_t GetBankruptcyTime(int32_t n) const;
  virtual int32_t GetMoney(int32_t /*day*/ = -1) const { return 0; }
  // The player's books of the game day (-1: today).
  virtual std::shared_ptr<TPlayerFinance> GetFinance(int32_t day = -1) const;
  // Paints the configured figure model (registry "figuresConfig", "playerFigures": a comma list of
  // sprite names) at the index (clamped to the list) in the player's colour over the player's
  // sprite "Player<id>" in the sheet of "gfx_figuresPack". Without a list nothing changes; without
  // the model, the player's sprite or a colour only the index is stored.
  virtual void UpdateFigureBase(int32_t index);
  // Frees the current colour, makes the colour (null: the current one) the player's and repaints.
  virtual void RecolorFigure(const std::shared_ptr<TPlayerColor>& newColor = nullptr);
  // The level of the GUID (a level name; "normal" when unknown) becomes the player's and is
  // recorded for the player id.
  virtual void SetDifficulty(StringView guid);
  // Raises "TPlayerBase.GetDifficulty() failed: difficulty "<guid>" not found." when the level
  // cannot be found.
  virtual std::shared_ptr<TPlayerDifficulty> GetDifficulty();
  virtual void Update() {}
  virtual bool IsHuman() const { return IsLocalHuman() || IsRemoteHuman(); }
  // The active player controlled by the local person.
  virtual bool IsLocalHuman() const;
  virtual bool IsRemoteHuman() const { return playerType == PLAYERTYPE_REMOTE_HUMAN; }
  virtual bool IsRemoteAI() const { return playerType == PLAYERTYPE_REMOTE_AI; }
  virtual bool IsLocalAI() const { return playerType == PLAYERTYPE_LOCAL_AI; }
  virtual void SetPlayerType(int32_t type) { playerType = type; }
  virtual bool IsActivePlayer() const;
  // Whether the figure is in the named room ("" = any room).
  virtual bool IsInRoom(StringView roomName) const;
  virtual void SendToBoss() {}

 private:
  bool IsGenre(int32_t genre) const { return genre >= 0 && genre < NEWS_GENRES; }
};

class TPlayerBaseCollection : public TObject {
  ZEVRA_TYPE(TPlayerBaseCollection, TObject)

  // Entry n - 1 holds player n; 4 empty entries at first.
  std::vector<std::shared_ptr<TPlayerBase>> players = std::vector<std::shared_ptr<TPlayerBase>>(4);
  // The active (local) player.
  int32_t playerID = 1;

  // The one collection, made on first use.
  static std::shared_ptr<TPlayerBaseCollection> GetInstance();

  // 4 empty entries, player 1 active.
  virtual void Initialize();
  // Stores the player under the id (-1: the active id), growing the array to id + 1 entries when
  // the id lies beyond it; an id outside 1 .. PLAYER_ID_LIMIT (playerid.h) stores nothing (logged).
  virtual void Set(int32_t id, const std::shared_ptr<TPlayerBase>& player);
  // The player of the id (-1: the active player), null for an id without one.
  virtual std::shared_ptr<TPlayerBase> Get(int32_t id) const;
  // The length of the array, not the number of players stored.
  virtual int32_t GetCount() const { return static_cast<int32_t>(players.size()); }
  // The first player in id order whose figure the game configuration observes, else the active id.
  virtual int32_t GetObservedPlayerID() const;
  virtual bool IsPlayer(int32_t id) const;
  virtual bool IsLocalPlayer(int32_t id) const { return id == playerID; }
  // Update of every player stored, in id order.
  virtual void Update();

 protected:
  // The entry of an id from 1 to the array's length, null otherwise (-1 is the active id).
  const std::shared_ptr<TPlayerBase>& Entry(int32_t id) const;
};

TPlayerBaseCollection& GetPlayerBaseCollection();
std::shared_ptr<TPlayerBase> GetPlayerBase(int32_t id);
int32_t GetObservedPlayerID();

void InitModulePlayerBase();
