// The content of one programme: a film, an episode, the header of a series or collection, a show, a
// live event. Licences wrap programme data; the broadcasting side asks it for quality, topicality,
// flags and genre.
//
//   auto data = std::make_shared<TProgrammeData>();
//   data->title = std::make_shared<TLocalizedString>();
//   data->title->Set(u"%person|actor-1|Last% returns", Value(u"en"));  // person placeholders
//   data->AddCast(std::make_shared<TProgrammePersonJob>()->Init(u"actor-1", ZVRProgrammePersonJob::ACTOR,
//                                                              0, u"", u""));
//   data->releaseTime = GetWorldTime().MakeTime(1985, 3, 0, 0, 0);
//   GetProgrammeDataCollection().Add(data);
//   GetProgrammeDataCollection().UpdateAll();   // NONE -> IN_PRODUCTION -> IN_CINEMA -> RELEASED
//   data->GetQuality();                          // review, speed and outcome weighted by the genre
//   data->GetPrice(-1);
//
// Every formula reads the ratings, times, blocks and topicality through the virtual getters, so a
// derived kind (the sports programmes) changes them by overriding the getters. Persons are looked
// up by GUID on every use; the cast lists are cached until the cast changes.
//
// Release states move forward only through Update (several steps in one call when time has
// passed), each step through SetState with its hook: entering production runs the effects of
// "productionStart", reaching the cinema tells every cast person once that production finished (a
// live programme never enters the cinema: its hook refuses), and the collection is told of every
// change. A live programme turns live-on-tape five minutes before the end of its last block,
// unless a player is broadcasting it live at that moment.
//
// Caches (processed titles, cast lists, genre definition) are not persisted and not cloned; the
// genre definition is fetched again when the genre changed since it was cached.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/audience.h"
#include "game/broadcast/broadcastmaterialsource.h"
#include "game/broadcast/genredefinition.h"
#include "game/content/programmepersonbase.h"

class TProgrammeData;
using ProgrammeDataPtr = std::shared_ptr<TProgrammeData>;
using ProgrammePersonJobPtr = std::shared_ptr<TProgrammePersonJob>;

class TProgrammeData : public TBroadcastMaterialSource {
  ZEVRA_TYPE(TProgrammeData, TBroadcastMaterialSource)

  // The number of players; per-player arrays keep player n at index n - 1.
  static constexpr int32_t PLAYER_COUNT = 4;
  // The name that stands for a person a placeholder names but the collection does not hold.
  static constexpr const char16_t* FALLBACK_FIRST_NAME = u"Robin";
  static constexpr const char16_t* FALLBACK_LAST_NAME = u"Miller";

  // Type-level settings, shared by every programme and not persisted. With ignoreUnreleasedProgrammes
  // clear, every programme counts as released; the year range limits the release announcements.
  static inline int32_t ignoreUnreleasedProgrammes = 1;
  static inline int32_t releaseYearFilterStart = 1900;
  static inline int32_t releaseYearFilterEnd = 2100;

  // The title as it was first set; carried for other parts of the game.
  std::shared_ptr<TLocalizedString> originalTitle;
  // title and description with their placeholders replaced (caches).
  std::shared_ptr<TLocalizedString> titleProcessed;
  std::shared_ptr<TLocalizedString> descriptionProcessed;
  std::vector<ProgrammePersonJobPtr> cast;
  // Production country code.
  String country = u"UNK";
  // Per-target-group attraction factors; null for none.
  std::shared_ptr<TAudience> targetGroupAttractivityMod;
  // ZVRTargetGroup bits addressed, ZVRPressureGroup bits in favour and against.
  int32_t targetGroups = 0;
  int32_t proPressureGroups = 0;
  int32_t contraPressureGroups = 0;
  // Ratings 0 to 1: cinema success, success of a TV-only production (0 or below: not set), critics,
  // pace.
  float outcome = 0;
  float outcomeTV = -1.0f;
  float review = 0;
  float speed = 0;
  // ZVRProgrammeGenre values.
  int32_t genre = 0;
  std::vector<int32_t> subGenres;
  // Length in hour blocks.
  int32_t blocks = 1;
  // The header (series or collection) of an episode.
  String parentGUID;
  // ZVRProgrammeDataType: 1 single, 2 episode, 3 series, 4 collection, 5 franchise.
  int32_t dataType = 0;
  String franchiseGUID;
  // The programmes of this franchise.
  std::vector<String> franchisees;
  // Bit value 1 cinema, 2 TV (VIDEO 3 counts as both).
  int32_t distributionChannel = 0;
  // The producing player of a custom production; 0 for none.
  int32_t producedByPlayerID = 0;
  // ZVRProgrammeProductType.
  int32_t productType = 1;
  // Game time of the release in seconds.
  int64_t releaseTime = -1;
  int32_t releaseAnnounced = 0;
  // Set once the cast was told that production finished.
  int32_t finishedProductionForCast = 0;
  // ZVRProgrammeState.
  int32_t state = 0;
  // Bit player - 1 while that player broadcasts the programme (live).
  int32_t playersBroadcasting = 0;
  int32_t playersLiveBroadcasting = 0;
  float trailerTopicality = 1.0f;
  float trailerMaxTopicality = 1.0f;
  int32_t trailerAired = 0;
  // Per player: trailers since the programme's last broadcast, and the audience bonus they earned.
  std::vector<int32_t> trailerAiredSinceLastBroadcast;
  std::vector<std::shared_ptr<TAudience>> trailerMods;
  // Caches of the actors and directors.
  std::vector<ProgrammePersonPtr> cachedActors;
  std::vector<ProgrammePersonPtr> cachedDirectors;
  // Cache of the genre definition.
  std::shared_ptr<TMovieGenreDefinition> genreDefinitionCache;
  // Free-form data for other parts of the game.
  std::shared_ptr<TData> extra;

  // "broadcastmaterialsource-programmedata-" + id.
  String GenerateGUID() const override;
  // The text in the current language with its placeholders replaced (built once); "" without one.
  String GetTitle() override;
  String GetDescription() override;

  static void setIgnoreUnreleasedProgrammes(int32_t ignore, int32_t releaseYearStart = 1900,
                                            int32_t releaseYearEnd = 2100);

  // Money a paid (call-in) programme earns per viewer; 0 for others and while the maximum
  // topicality is 0.
  virtual float GetPerViewerRevenue();

  // Cast. Entries name persons by GUID; persons the collection does not hold are left out. Code
  // that writes cast directly calls CastChanged afterwards (the registered field does).
  virtual void ClearCast();
  // Refused (false) when an entry has the same person, job and role.
  virtual bool AddCast(const ProgrammePersonJobPtr& job);
  // Removes every entry with the person and job (any role); false unless one has the role too.
  virtual bool RemoveCast(const ProgrammePersonJobPtr& job);
  // The average popularity of the cast persons / 100, in -2 .. 2; 0 without persons.
  virtual float GetCastPopularity();
  // The average fame of the cast persons in 0 .. 1; 0 without persons.
  virtual float GetCastFame();
  // An entry with the person whose job shares a bit with job (any job for a negative one).
  virtual bool HasCastPerson(StringView personGUID, int32_t job = -1) const;
  // An entry with the same person and exactly the same job (and role with checkRole).
  virtual bool HasCast(const ProgrammePersonJobPtr& job, bool checkRole = true) const;
  virtual std::vector<ProgrammePersonJobPtr> GetCast() const;
  // 0-based; null outside the cast.
  virtual ProgrammePersonJobPtr GetCastAtIndex(int32_t index) const;
  // The persons of the entries with exactly this job, in cast order.
  virtual std::vector<ProgrammePersonPtr> GetCastGroup(int32_t job) const;
  // Full names joined by ", ".
  virtual String GetCastGroupString(int32_t job) const;
  // Actors and directors, cached while the cache is not empty.
  virtual std::vector<ProgrammePersonPtr> GetActors();
  virtual std::vector<ProgrammePersonPtr> GetDirectors();
  // 1-based, clamped to 1 .. count; null without any.
  virtual ProgrammePersonPtr GetActor(int32_t number = 1);
  virtual String GetActorsString();
  virtual ProgrammePersonPtr GetDirector(int32_t number = 1);
  virtual String GetDirectorsString();

  // Franchise.
  virtual bool HasFranchisee(const ProgrammeDataPtr& data) const;
  // Appends data's GUID and makes this programme its franchise, unless it is listed already.
  virtual void AddFranchisee(const ProgrammeDataPtr& data);
  virtual void RemoveFranchisee(const ProgrammeDataPtr& data);
  virtual std::vector<String> GetFranchisees() const;
  // Leaves the old franchise (when it exists) and joins the one of guid (when it exists).
  virtual void SetFranchiseByGUID(StringView guid);

  // Per-programme modifiers (default 1.0).
  virtual float GetRefreshModifier() const;
  virtual float GetWearoffModifier() const;
  virtual float GetTrailerRefreshModifier() const;
  virtual float GetTrailerWearoffModifier() const;
  virtual float GetPerViewerRevenueModifier() const;
  // The collection's tables; -1 for the programme's own genre or flags.
  virtual float GetGenreWearoffModifier(int32_t genreValue = -1) const;
  virtual float GetFlagsWearoffModifier(int32_t flagsValue = -1) const;
  virtual float GetFlagsRefreshModifier(int32_t flagsValue = -1) const;
  virtual int32_t GetGenre() const;
  virtual bool HasSubGenre(int32_t genreValue) const;
  virtual float GetGenreRefreshModifier(int32_t genreValue = -1) const;
  // The localized "PROGRAMME_GENRE_" + the genre's text.
  static String _GetGenreString(int32_t genreValue);
  // A negative genre means the programme's own.
  virtual String GetGenreString(int32_t genreValue = -1) const;
  // The localized texts of LIVE and PAID, in that order, for those set.
  virtual String GetFlagsString(StringView delimiter = u", ") const;

  // Placeholders: "%person|<guid>|Full%" (First, Nick, Last) and "[<cast index 0-5>|Full]" (...)
  // become the person's names, or the fallback name when there is no such person.
  virtual std::shared_ptr<TLocalizedString> _ReplacePlaceholdersInLocalizedString(
      const std::shared_ptr<TLocalizedString>& text);
  virtual String _ReplacePlaceholdersInString(StringView text);

  // Classification.
  virtual bool IsHeader() const;
  virtual bool IsEpisode() const;
  virtual bool IsSingle() const;
  virtual bool IsTVDistribution() const;
  virtual bool IsCinemaDistribution() const;
  virtual bool IsLive() const;

  // Players 1 to 4; others are ignored (and read false).
  virtual void SetPlayerIsBroadcasting(int32_t player, bool enable);
  virtual bool IsPlayerIsBroadcasting(int32_t player) const;
  virtual void SetPlayerIsLiveBroadcasting(int32_t player, bool enable);
  virtual bool IsPlayerIsLiveBroadcasting(int32_t player) const;
  // At the end of the live date of a programme broadcast at most once: the cast finishes.
  virtual void UpdateLive();
  // At the end of the live date (no player broadcasting live, not ALWAYS_LIVE): LIVE becomes
  // LIVEONTAPE; true then.
  virtual bool UpdateLiveStates();

  virtual bool IsLiveOnTape() const;
  virtual bool IsAnimation() const;
  virtual bool IsCulture() const;
  virtual bool IsCult() const;
  virtual bool IsTrash() const;
  virtual bool IsBMovie() const;
  virtual bool IsXRated() const;
  virtual bool IsPaid() const;
  virtual bool IsScripted() const;
  virtual bool IsVisible() const;
  // The current year for a paid programme, else the year of the release.
  virtual int32_t GetYear() const;
  virtual int32_t GetBlocks() const;
  virtual float GetOutcome() const;
  virtual float GetOutcomeTV() const;
  virtual float GetSpeed() const;
  virtual float GetReview() const;
  virtual int64_t GetReleaseTime() const;
  // Half a year (at least a day) before the release.
  virtual int64_t GetCinemaReleaseTime() const;
  // A year before the release.
  virtual int64_t GetProductionStartTime() const;
  // The release at 0:00 of that day (modulo the days of a year) of the programme's year.
  virtual void SetReleaseTime(int32_t dayOfYear);
  // The licence price; the player is not used.
  virtual int32_t GetPrice(int32_t playerID = -1);
  virtual int32_t GetPriceOld(int32_t playerID = -1);
  virtual float GetMaxTrailerTopicality() const;
  // A negative value becomes the maximum; then limited to the maximum, stored and returned.
  virtual float GetTrailerTopicality();
  // The cached definition of the genre; a genre without one logs an error and gets a basic one.
  virtual std::shared_ptr<TMovieGenreDefinition> GetGenreDefinition();
  virtual float GetCastQualityMod() const;
  // Review, speed and outcome weighted by the genre definition; a missing outcome is fixed up.
  virtual float GetQualityRaw();
  // The raw quality faded by age and topicality, in 0.01 .. 1.
  virtual float GetQuality();
  virtual float CutTrailerTopicality(float cutModifier);
  virtual float RefreshTrailerTopicality(float refreshModifier);
  virtual std::shared_ptr<TAudience> GetTargetGroupAttractivityMod() const;
  virtual int32_t GetTargetGroups() const;
  virtual bool HasTargetGroup(int32_t bits) const;
  virtual void SetTargetGroup(int32_t bits, bool enable = true);
  virtual int32_t GetProPressureGroups() const;
  virtual bool HasProPressureGroup(int32_t bits) const;
  virtual void SetProPressureGroup(int32_t bits, bool enable = true);
  virtual int32_t GetContraPressureGroups() const;
  virtual bool HasContraPressureGroup(int32_t bits) const;
  virtual void SetContraPressureGroup(int32_t bits, bool enable = true);
  virtual int32_t GetTimesTrailerAired() const;
  // Player -1 is the owner; players outside 1 .. 4 are refused (false).
  virtual bool SetTimesTrailerAiredSinceLastBroadcast(int32_t value, int32_t player = -1);
  // Player -1 is the owner; 0 outside the stored players.
  virtual int32_t GetTimesTrailerAiredSinceLastBroadcast(int32_t player = -1) const;
  // The player's trailer bonus; with createIfMissing an empty audience is made. Null outside 1 .. 4.
  virtual std::shared_ptr<TAudience> GetTrailerMod(int32_t player, bool createIfMissing = true);
  virtual void RemoveTrailerMod(int32_t player);

  // Release tests against the world clock.
  virtual bool isReleased() const;
  virtual bool isInCinema() const;
  virtual bool isInProduction() const;
  virtual bool isCustomProduction() const;
  // Whether productType is type.
  virtual bool isType(int32_t type) const;
  // Runs the state's hook (a refusing hook keeps the state), tells the collection, stores it.
  virtual void SetState(int32_t newState);
  // Fills in a missing outcome (outcomeTV for TV distribution) from the genre weights; returns the
  // fix-up value truncated. Null means the programme's own definition.
  virtual int32_t FixOutcome(const std::shared_ptr<TMovieGenreDefinition>& definition = nullptr);
  // Hooks of the states; the time is not used.
  virtual bool onProductionStart(int64_t time = 0);
  virtual bool onCinemaRelease(int64_t time = 0);
  virtual bool onRelease(int64_t time = 0);
  // Tells every cast person once that production finished; false.
  virtual bool onFinishProductionForCast(int64_t time = 0);
  // The release-state machine: NONE, IN_PRODUCTION, IN_CINEMA, RELEASED, as far as the clock has
  // come. A release passes IN_CINEMA (its hook tells the cast once, a live programme refuses it)
  // from NONE and from IN_PRODUCTION alike, so the cast does not depend on when updates ran.
  virtual void Update();
  virtual int32_t doAbortBroadcast(int32_t player, int32_t broadcastType);

  // The end of the match a sports programme shows (game time) and whether it is over (1); the
  // sports programme data override them, other programmes answer -1 and 0.
  virtual int64_t GetMatchEndTime() { return -1; }
  virtual int32_t IsMatchFinished() { return 0; }

  // Empties the cast caches and counts the change (ProgrammeCastRevision).
  void CastChanged();

  // Maximum topicality falls with age and broadcasts: 1 - atan(0.02 s) / atan(2).
  float GetMaxTopicality() override;
  // Every broadcast takes at least 28 % of the topicality.
  float CutTopicality(float cutModifier) override;
  // A day gives back at least 0.1, never beyond the maximum.
  float RefreshTopicality(float refreshModifier) override;
  // A live programme from 10 days before its date; others once released; then not NOT_AVAILABLE.
  bool IsAvailable() override;
  // Marks the player, runs the effects of the broadcast (or trailer) begin or end; 1.
  int32_t doBeginBroadcast(int32_t player, int32_t broadcastType) override;
  int32_t doFinishBroadcast(int32_t player, int32_t broadcastType) override;

 private:
  // The game time that ends a live date: five minutes before the end of the last block.
  double LiveEndTime() const;
  // The effects of the trigger with "source" (and "playerID" when player is not 0).
  void RunEffects(StringView trigger, int32_t player);
  // Sets or clears the player's bit; players outside 1 .. 4 change nothing.
  void SetPlayerBit(int32_t& bits, int32_t player, bool enable);
};

// The number of cast changes of all programme data so far: indexes of casts compare it to know
// when to make themselves again.
uint64_t ProgrammeCastRevision();

// Registers TProgrammeData; InitModuleProgrammeDataCollection runs it too.
void InitModuleProgrammeData();
