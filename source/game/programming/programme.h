// A programme licence placed into a programme plan. In a programme slot it runs for the licence's
// blocks and earns per-viewer revenue each hour; in an advertisement slot it is a trailer for
// itself that raises the programme's trailer bonus. Its attraction comes from the programme data:
// quality, genre and flags with their game configuration modifiers, target groups, cast, trailers
// and, for the first block after a news show, the audience that stayed through the news.
//
//   auto programme = TProgramme::Create(licence);     // none for a series or collection header
//   programme->BeginBroadcasting(day, hour, 5, result);   // "broadcast.programme.BeginBroadcasting"
//   programme->BreakBroadcasting(day, hour, 55, result);  // the hour's revenue
//   programme->FinishBroadcasting(day, hour, 55, result); // counts, topicality, popularity, image
//
// Configuration modifiers (GameConfig, default 1.0) multiply the genre and flag factors:
// "Attractivity.ProgrammeGenre.<genre>", "Attractivity.ProgrammeGenre.player<owner>.<genre>",
// "Attractivity.ProgrammeDataFlag.<flag>", "Attractivity.ProgrammeDataFlag.player<owner>.<flag>".
//
// Events (at once, the programme as sender, data "day", "hour", "minute", "audienceData"):
// "broadcast.programme.BeginBroadcasting", "...BeginBroadcastingAsAdvertisement",
// "...FinishBroadcasting", "...FinishBroadcastingAsAdvertisement".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcastmaterialdefaultimpl.h"
#include "game/content/programmelicence.h"

class TProgramme : public TBroadcastMaterialDefaultImpl {
  ZEVRA_TYPE(TProgramme, TBroadcastMaterialDefaultImpl)

  ProgrammeLicencePtr licence;
  ProgrammeDataPtr data;
  // The highest whole-market quote of the current run.
  float maxWholeMarketAudiencePercentage = 0;

  // A programme of the licence; a licence no player owns is logged and still used, a header
  // licence is logged and gives none, as does a licence without data.
  static std::shared_ptr<TProgramme> Create(const ProgrammeLicencePtr& licence);
  // Per-viewer revenue of the hour: caller revenue for a paid programme, else sponsorship.
  virtual void CheckHourlyBroadcastingRevenue(const std::shared_ptr<TAudience>& audience);
  // A trailer's end: its topicality wears off and the programme's trailer bonus grows.
  virtual bool FinishBroadcastingAsAdvertisement(int32_t day, int32_t hour, int32_t minute,
                                                 const ObjectPtr& audienceData);
  // A broadcast's end: revenue, popularity of genre and cast, image, topicality and counts.
  virtual bool FinishBroadcastingAsProgramme(int32_t day, int32_t hour, int32_t minute,
                                             const ObjectPtr& audienceData);
  // The movie flag definitions of the data's flags (live, animation, culture, cult, trash,
  // B-movie, X-rated, scripted, paid); flags without a definition are left out.
  virtual std::vector<std::shared_ptr<TGenreDefinitionBase>> _GetFlagDefinitions();
  // The flow bonus of a programme following a news show: the audience that stayed through the
  // news, capped and scaled by the genres' flow factor.
  static AudiencePtr GetAudienceFlowBonusIntern(const AttractionPtr& lastMovieBlockAttraction,
                                                const AttractionPtr& currentAttraction,
                                                const AttractionPtr& lastNewsBlockAttraction);
  virtual float GetTrailerTopicalityCutModifier(float value);
  virtual int32_t GetEpisodeNumber();
  virtual int32_t GetEpisodeCount();
  // An episode of a series.
  virtual bool IsSeries();

  // "broadcastmaterial-programme-" + id.
  String GenerateGUID() const override;
  bool SourceHasBroadcastFlag(int32_t flag) override;
  bool IsControllable() override;
  bool FinishBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) override;
  bool AbortBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) override;
  bool BeginBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) override;
  bool ContinueBroadcasting(int32_t day, int32_t hour, int32_t minute,
                            const ObjectPtr& audienceData) override;
  bool BreakBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) override;
  int32_t GetProgrammeFlags() override;
  float GetQuality() override;
  // 1 + 0.75 x the cast's popularity + 0.25 x its fame.
  float GetCastMod() override;
  // 1.25 in each group the data addresses, times the licence's own factor.
  AudiencePtr GetTargetGroupAttractivityMod() override;
  // A copy of the owner's trailer bonus of the data; 0 everywhere without one.
  AudiencePtr GetTrailerMod() override;
  // The flag definitions' factors multiplied and divided by their number, held in 0 .. 2.
  AudiencePtr GetFlagsTargetGroupMod() override;
  float GetFlagsPopularityMod() override;
  float GetFlagsMod() override;
  float GetGenreMod() override;
  // Block 1 after a movie and a news block: GetAudienceFlowBonusIntern; else the default.
  AudiencePtr GetAudienceFlowBonus(int32_t block, const AttractionPtr& attraction,
                                   const AttractionPtr& lastMovieBlockAttraction,
                                   const AttractionPtr& lastNewsBlockAttraction) override;
  // 0 means usedAsType; one block for a trailer.
  int32_t GetBlocks(int32_t broadcastType = 0) override;
  String GetDescription() override;
  String GetTitle() override;
  int32_t GetReferenceID() override;
  // For a programme licence: whether it is this programme's; otherwise the base rule.
  bool HasSource(const ObjectPtr& object) override;
  std::shared_ptr<TBroadcastMaterialSource> GetSource() override;
  // The licence's sheet as what the programme is used as, with "programmedDay" and
  // "programmedHour".
  int32_t ShowSheet(int32_t x, int32_t y, int32_t align) override;
  std::shared_ptr<TGenreDefinitionBase> GetGenreDefinition() override;

 private:
  // The whole-market quote of the result (0 without one).
  static float WholeMarketQuote(const std::shared_ptr<TAudienceResult>& result);
  // Logs the three-line frame around a message for materials not owned by a player.
  static void LogFrame(StringView function, StringView message);
};

void InitModuleProgramme();
