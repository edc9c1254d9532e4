// Advertising contract templates: what an advertiser wants (spots, days, minimum audience as a
// share of the reach, minimum image, target-group and genre limits) and what it pays (profit and
// penalty bases, infomercial terms). The database fills the templates' fields through the type
// record and adds them to the one template collection; the ad agency draws from it through filters
// (TAdContractBaseFilter) and makes contracts from the templates drawn. A template remembers the
// contracts made from it and, for use as an infomercial, a topicality that wears off with each
// broadcast and recovers over time.
//
//   auto base = std::make_shared<TAdContractBase>();
//   base->Create(u"ad-1", title, description, 5, 3, ZVRTargetGroup::HOUSEWIVES, 0.02f, 0.1f, 0,
//                120, 80);                                    // filed in the collection
//   auto filter = std::make_shared<TAdContractBaseFilter>();
//   filter->SetAudience(0.01f, 0.03f).SetSkipLimitedToTargetGroup(1);
//   auto drawn = GetAdContractBaseCollection().GetRandomByFilter(filter, true);
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/broadcastmaterialsource.h"

class TAdContractBaseFilter;

class TAdContractBase : public TBroadcastMaterialSource {
  ZEVRA_TYPE(TAdContractBase, TBroadcastMaterialSource)

  // Days the advertiser allows, counted from the signing day.
  int32_t daysToFinish = 0;
  int32_t spotCount = 1;
  // Length of one spot in blocks.
  int32_t blocks = 1;
  // Target-group mask the audience must belong to; -1 or 0 none.
  int32_t limitedToTargetGroup = -1;
  // Not evaluated by the templates.
  int32_t limitedToProgrammeType = -1;
  // Genre the spot must run in; -1 none.
  int32_t limitedToProgrammeGenre = -1;
  // Flags the spot must run in; -1 or 0 none.
  int32_t limitedToProgrammeFlag = -1;
  int32_t forbiddenProgrammeGenre = -1;
  int32_t forbiddenProgrammeType = -1;
  int32_t forbiddenProgrammeFlag = -1;
  // Bit sets of pressure groups in favour and against.
  int32_t proPressureGroups = 0;
  int32_t contraPressureGroups = 0;
  // Minimum audience as a share (0 .. 1) of the channel's reach, minimum image as a share.
  float minAudienceBase = 0;
  float minImage = 0;
  // Prices are fixed, not computed from the audience.
  int32_t fixedPrice = 0;
  // A price per thousand viewers, or per spot when fixed.
  float profitBase = 0;
  float penaltyBase = 0;
  // The advertiser's quality, 0 .. 1.
  float quality = 0.1f;
  int32_t infomercialAllowed = 1;
  float infomercialTopicality = 1.0f;
  float infomercialMaxTopicality = 1.0f;
  int32_t infomercialProfitBase = 0;
  // The infomercial revenue is infomercialProfitBase itself.
  int32_t fixedInfomercialProfit = 1;
  // First and last game year of availability; 0 or less no limit.
  int32_t availableYearRangeFrom = -1;
  int32_t availableYearRangeTo = -1;
  // A condition expression that must hold for availability; empty: none.
  String availableScript;
  // GUIDs of the contracts made from this template.
  std::vector<String> currentlyUsedByContracts;
  // Infomercial broadcasts per player index.
  std::vector<int32_t> timesBroadcastedAsInfomercial = {0};
  // Reserved; no operation uses them.
  int32_t _handledFirstTimeBroadcast = 0;
  int32_t _handledFirstTimeBroadcastAsInfomercial = 0;

  // "broadcastmaterialsource-adcontractbase-" + id, for templates made at run time.
  String GenerateGUID() const override;
  // Sets the GUID and the given fields and files the template in the collection; returns it.
  virtual std::shared_ptr<TAdContractBase> Create(StringView guid,
                                                  const std::shared_ptr<TLocalizedString>& title,
                                                  const std::shared_ptr<TLocalizedString>& description,
                                                  int32_t daysToFinish, int32_t spotCount,
                                                  int32_t limitedToTargetGroup, float minAudienceBase,
                                                  float minImage, int32_t fixedPrice, float profitBase,
                                                  float penaltyBase);
  // By the titles in lower case (-1 when a sorts first, 1 when b does), equal titles by
  // minAudienceBase (1 when a's is larger, else 0). A missing template sorts first.
  static int32_t SortByName(const ObjectPtr& a, const ObjectPtr& b);
  // The source's availability, then the year range (on the world clock), then availableScript
  // (the shared expression engine, no handler): the first failing test makes it unavailable.
  bool IsAvailable() override;
  // Counts per player index as the source's broadcast counts.
  virtual int32_t GetTimesBroadcastedAsInfomercial(int32_t playerIndex = -1) const;
  virtual void SetTimesBroadcastedAsInfomercial(int32_t times, int32_t playerIndex);
  virtual int32_t GetBlocks() const;
  virtual float GetQuality() const;
  // A template broadcast as a programme is an infomercial: its infomercial topicality.
  float GetProgrammeTopicality() override;
  virtual float GetInfomercialTopicality() const;
  virtual float GetMaxInfomercialTopicality() const;
  // The modifiers "topicality::infomercialRefresh" and "topicality::infomercialWearoff" (1.0).
  virtual float GetInfomercialRefreshModifier() const;
  virtual float GetInfomercialWearoffModifier() const;
  // The wear of one infomercial broadcast: at least 10 % of the topicality goes, more the lower the
  // cut modifier. Returns the new topicality truncated to an integer.
  virtual int32_t CutInfomercialTopicality(float cutModifier);
  // The recovery: at least 10 % (and at least 0.1) more, up to the maximum. Returns the new
  // topicality truncated to an integer.
  virtual int32_t RefreshInfomercialTopicality(float refreshModifier);
  // The field (-1 when none).
  virtual int32_t GetLimitedToProgrammeGenre() const;
  // Whether GetLimitedToTargetGroup and mask share a bit.
  virtual bool IsLimitedToTargetGroup(int32_t mask) const;
  // The field, never below 0.
  virtual int32_t GetLimitedToTargetGroup() const;
  virtual int32_t GetProPressureGroups() const;
  virtual int32_t GetContraPressureGroups() const;
  virtual bool HasProPressureGroup(int32_t group) const;
  virtual bool HasContraPressureGroup(int32_t group) const;
  virtual void SetProPressureGroup(int32_t group, bool enable);
  virtual void SetContraPressureGroup(int32_t group, bool enable);
  // Exact match.
  virtual bool IsCurrentlyUsedByContract(StringView guid) const;
  // 1 when appended, 0 when already listed.
  virtual int32_t AddCurrentlyUsedByContract(StringView guid);
  // 1 when removed, 0 when not listed.
  virtual int32_t RemoveCurrentlyUsedByContract(StringView guid);
  virtual int32_t GetCurrentlyUsedByContractCount() const;
};

class TAdContractBaseCollection : public TObject {
  ZEVRA_TYPE(TAdContractBaseCollection, TObject)

  // GUID -> template, in code-unit order of the GUIDs (draws and searches depend on it). Changed
  // through Add, Remove and Initialize only: the count and the draws' list are cached.
  std::shared_ptr<TMap> entries = std::make_shared<TMap>();
  // -1: to be counted again.
  int32_t entriesCount = -1;
  float infomercialWearoffFactor = 1.25f;
  float infomercialRefreshFactor = 1.3f;

  static std::shared_ptr<TAdContractBaseCollection> GetInstance();

  virtual void Initialize();
  // The template under exactly that GUID, or null.
  virtual std::shared_ptr<TAdContractBase> GetByGUID(StringView guid) const;
  // The first template in key order whose lower-cased GUID contains the lower-cased text; null for
  // a text of blanks only.
  virtual std::shared_ptr<TAdContractBase> SearchByPartialGUID(StringView text) const;
  // The first template whose title in that language (empty: the current one; with the fallback)
  // equals the title exactly.
  virtual std::shared_ptr<TAdContractBase> GetByTitle(StringView title, StringView language) const;
  // The first template with that game-object id.
  virtual std::shared_ptr<TAdContractBase> Get(int32_t id) const;
  // Cached until the next Add, Remove or Initialize.
  virtual int32_t GetCount();
  // One of the candidates drawn uniformly (all templates when there are none); null when there is
  // nothing to draw from.
  virtual std::shared_ptr<TAdContractBase> GetRandom(
      const std::vector<std::shared_ptr<TAdContractBase>>& candidates = {}) const;
  // One of the templates the filter passes (a null filter passes all). When none passes: null, or
  // with returnUnfilteredOnError any template, after the line "AdContractBaseCollection:
  // GetRandomByFilter without results! Returning Random without filter." on standard output.
  virtual std::shared_ptr<TAdContractBase> GetRandomByFilter(
      const std::shared_ptr<TAdContractBaseFilter>& filter, bool returnUnfilteredOnError = true) const;
  // All templates in key order.
  virtual std::vector<std::shared_ptr<TAdContractBase>> GetAllAsArray() const;
  // 0 for a template without GUID; 1 when something was removed.
  virtual int32_t Remove(const std::shared_ptr<TAdContractBase>& base);
  // Files the template under its GUID (replacing one there); 1, or 0 for null.
  virtual int32_t Add(const std::shared_ptr<TAdContractBase>& base);
  // Refreshes every template's infomercial topicality once.
  virtual void RefreshInfomercialTopicalities();

 private:
  using Templates = std::vector<std::shared_ptr<TAdContractBase>>;
  // The templates of entries in key order, made again after Add, Remove and Initialize (like the
  // count), so that draws walk neither the map nor casts. A walk holds its own reference, so a
  // template's condition that changes the collection cannot pull the list from under it.
  std::shared_ptr<const Templates> Ordered() const;
  void Changed();

  mutable std::shared_ptr<const Templates> ordered_;
};

TAdContractBaseCollection& GetAdContractBaseCollection();

void InitModuleAdContractBase();
