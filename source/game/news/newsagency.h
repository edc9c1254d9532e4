// The news agency: the one producer of news in the game model. For each of the six news genres it
// keeps the time at which the next news of that genre is due; when that time has passed it draws a
// news event (now and then a film announcement for show business, else a random event of the
// database's templates), announces it to the four players and draws the genre's next due time.
// Each step also announces the events other parts scheduled for later (follow-up and bomb news),
// the news of its providers (newsprovider.h) and the news held back for players whose
// subscription makes them wait; it runs the two terrorist groups.
//
//   TNewsAgency& agency = GetNewsAgency();   // made on first use, with the module's providers
//   agency.Initialize();                     // a new game: every due time -1
//   agency.Update();                         // the periodic step (nothing in the tool calls it)
//
// Delivery: every player gets a TNews of their own per announced event. A news with
// SEND_IMMEDIATELY reaches everybody at once (surcharge 0); otherwise it waits in the player's
// delayed list for the subscription delay of the event's genre (level 3: 0 s and a surcharge of
// 20 %, level 2: 3600 s and 10 %, level 1: 9000 s and 0 %). A player receives it only with a level
// above the event's minimum subscription level, or when the event has SEND_TO_ALL; a news nobody
// takes leaves the list 12600 s after its publish time.
//
// The timing: a genre's next news comes its interval (minutes, per genre) after the last one, plus
// 15 to 45 minutes before 04:00, plus 15 to 30 from 22:00, minus 15 to 30 from 09:00 to 13:59; one
// draw in four adds a second interval ("DOUBLE TIME"). The first due time of each genre comes up
// to two hours earlier. A genre whose draw gives no event stays due; a skippable news of a genre
// nobody subscribes to is dropped, and its genre's clock restarts either way.
//
// Terrorists: two groups grow more aggressive (group 1 starts one level lower); each level-up is a
// news, the fourth carries an attack (a delayed game modifier sending the group's terrorist to the
// room "frduban" or "vrduban") and the group rests at level 0. A bomb explosion in a room
// ("room.onBombExplosion") gives an explosion news and its follow-up, which names the channels
// that had moved the room's sign when they are caught.
//
// The module set-up (InitModuleNewsAgency) registers both providers with every agency made, so it
// outlives the test reset; tests reach the agency through GetNewsAgency like the game does.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/news/newsprovider.h"
#include "game/programming/news.h"

class TProgrammeLicence;
class TProgrammeData;
class TLocalizedString;

class TNewsAgency : public TObject {
  ZEVRA_TYPE(TNewsAgency, TObject)

  static constexpr int32_t GENRES = 6;
  static constexpr int32_t PLAYERS = 4;
  static constexpr int32_t TERRORIST_GROUPS = 2;

  // Per genre: the world time (seconds) the next news is due; -1 = not yet set.
  std::vector<double> NextEventTimes = std::vector<double>(GENRES, 0.0);
  // Per genre: minimum and maximum minutes between two news.
  std::vector<std::array<int32_t, 2>> NextEventTimeIntervals =
      std::vector<std::array<int32_t, 2>>(GENRES, std::array<int32_t, 2>{180, 300});
  // Per player (index = id - 1): TNews waiting for the subscription delay; null until needed.
  std::vector<std::shared_ptr<TList>> delayedLists;
  std::vector<NewsProviderPtr> newsProviders;
  // Per terrorist group.
  std::array<double, TERRORIST_GROUPS> terroristUpdateTime{0, 0};
  std::array<int32_t, 2> terroristUpdateTimeInterval{80, 100};
  std::array<int32_t, TERRORIST_GROUPS> terroristAggressionLevel{0, -1};
  int32_t terroristAggressionLevelMax = 4;
  std::array<float, TERRORIST_GROUPS> terroristAggressionLevelProgress{0, 0};
  std::array<std::array<float, 2>, TERRORIST_GROUPS> terroristAggressionLevelProgressRate{
      {{0.06f, 0.08f}, {0.06f, 0.08f}}};

  // The one agency (an instance slot); a new one starts with the module's providers.
  static std::shared_ptr<TNewsAgency> GetInstance();

  // ---- set-up and timing ----
  // A new game: due times -1, the interval table, the terrorists back to their start, the
  // providers initialised, the attack function and the listeners (once) registered, four empty
  // delayed lists.
  virtual void Initialize();
  virtual void InitializeNextEventTimeIntervals();
  // Appends the provider unless that very object is registered; null is ignored.
  virtual void AddNewsProvider(const NewsProviderPtr& provider);
  virtual bool HasNewsProvider(const NewsProviderPtr& provider) const;
  // Providers, upcoming events, delayed news, the due genres, the terrorists.
  virtual void Update();
  // Ignored for a genre outside 0 to 5.
  virtual void SetNextEventTime(int32_t genre, int64_t time);
  // Draws the genre's next due time from now (see the opening comment); logged.
  virtual void ResetNextEventTime(int32_t genre, int32_t addMinutes);
  // A film announcement (SHOWBIZ or any genre, 24 % of draws), else a random available event of
  // the genre (-1: any); may be null.
  virtual NewsEventPtr GenerateNewNewsEvent(int32_t genre);
  // Draws and announces; the event when announced, else null. A null draw leaves the genre due.
  virtual NewsEventPtr AnnounceNewNewsEvent(int32_t genre, int32_t adjustHappenedTime = 0,
                                            int32_t forceAdd = 0, int32_t sendNow = 0,
                                            int32_t skipIfUnsubscribed = 1);
  // Every available unused initial template with a happen time becomes a scheduled event. 0.
  virtual int32_t CreateTimedNewsEvents();
  // Announces the scheduled events that have happened; their number.
  virtual int32_t ProcessUpcomingNewsEvents();
  // Updates the providers and announces their happened events; the number announced.
  virtual int32_t ProcessNewsProviders();

  // ---- delivery ----
  // The event happens (at happenedTime; 0: its own) and goes to players 1 to 4.
  virtual void announceNewsEvent(const NewsEventPtr& newsEvent, double happenedTime, int32_t sendNow);
  // A news of the event for the player, at once (send now or SEND_IMMEDIATELY) or into the
  // player's delayed list. 0.
  virtual int32_t AddNewsEventToPlayer(const NewsEventPtr& newsEvent, int32_t playerID, int32_t sendNow);
  // The player's programme collection's AddNews; 0 without a collection.
  virtual int32_t announceNews(const NewsPtr& news, int32_t playerID);
  // Delivers or drops the waiting news; the number delivered.
  virtual int32_t ProcessDelayedNews();
  // The event's news out of the player's list (0 or below: every list). 0.
  virtual int32_t RemoveFromDelayedListsByNewsEvent(int32_t playerID, const NewsEventPtr& newsEvent);
  // Empties the player's list (0 or below: every list). 0.
  virtual int32_t ResetDelayedList(int32_t playerID);
  // Seconds a subscription level waits: 9000, 3600, 0; -1 for any other level.
  static int32_t GetNewsAbonnementDelay(int32_t genre, int32_t level);
  // The agency's relative surcharge: 0.0, 0.1, 0.2; 0.0 for any other level.
  static float GetNewsRelativeExtraCharge(int32_t genre, int32_t level);
  // The daily fee: 10000, 25000, 50000; 0 for any other level and for CULTURE.
  static int32_t GetNewsAbonnementPrice(int32_t playerID, int32_t genre, int32_t level);

  // ---- terrorists ----
  virtual void UpdateTerrorists();
  virtual void UpdateTerrorist(int32_t terroristGroup, int32_t mostAggressiveGroup);
  // Group 0 or 1; others ignored.
  virtual void SetTerroristAggressionLevel(int32_t terroristGroup, int32_t level);
  // The group's level, the maximum while its terrorist still carries a bomb; for any other group
  // the higher of both.
  virtual int32_t GetTerroristAggressionLevel(int32_t terroristGroup) const;
  // The news of the group's current level (1 to 4, the fourth with the attack), else null.
  virtual NewsEventPtr GetTerroristNewsEvent(int32_t terroristGroup);

  // ---- film announcements ----
  // An unowned single film in production, never announced before, as a SHOWBIZ news; else null.
  virtual NewsEventPtr GetMovieNewsEvent();
  virtual std::shared_ptr<TProgrammeLicence> _GetAnnouncableProgrammeLicence();
  // The first two actors' and directors' names and the title into every language of the text.
  virtual std::shared_ptr<TLocalizedString> _ReplaceProgrammeData(
      const std::shared_ptr<TLocalizedString>& text, const std::shared_ptr<TProgrammeData>& data);

  // ---- listeners ----
  static int onSavegameLoad(TEventBase& event);
  static int onPlayerProgrammeCollectionAddNews(TEventBase& event);
  static int onRoomBombExplosion(TEventBase& event);
  static int onPublicAuthoritiesConfiscateProgrammeLicence(TEventBase& event);

 private:
  bool IsGenre(int32_t genre) const { return genre >= 0 && genre < GENRES; }
  // The player's delayed list, made when missing (the array grows to hold the id).
  TList& DelayedList(int32_t playerID);
  // The genre draws a new due time unless the event keeps the ticker's time.
  void RestartTicker(const NewsEventPtr& newsEvent);
};

TNewsAgency& GetNewsAgency();

// Runs the set-up on the current agency; run while modules initialise, it is also run on every
// agency made later (after the shared reset of tests).
void AddNewsAgencySetUp(std::function<void(TNewsAgency&)> setUp);

// The news agency with its providers: registers the types, the subscription prices of the players'
// link, both providers with the agency, the re-creation of missing providers after a load, and
// the soccer and ice-hockey sports.
void InitModuleNewsAgency();
