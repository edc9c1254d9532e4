// A player's news show of one hour: up to three news in three slots of falling weight (0.45,
// 0.35, 0.20 for slots 0 to 2). Its attraction is the slot-weighted sum of its news' attractions
// and their factors; when the hour is over each news finishes and moves the popularity of its
// genre.
//
//   auto show = TNewsShow::Create(u"News 20:00", 1, news1, nullptr, news3);
//   show->GetQuality();                                   // 0.45 q1 + 0.20 q3
//   show->GetAudienceAttraction(20, 1, nullptr, nullptr, true, true);
//
// Events (at once, the show as sender, data "day", "hour", "minute", "audienceData"):
// "broadcast.newsshow.BeforeBeginBroadcasting", "...BeginBroadcasting",
// "...BeforeFinishBroadcasting", "...FinishBroadcasting".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/audienceattraction.h"
#include "game/broadcast/broadcastmaterial.h"

class TNewsShow : public TBroadcastMaterial {
  ZEVRA_TYPE(TNewsShow, TBroadcastMaterial)

  using MaterialPtr = std::shared_ptr<TBroadcastMaterial>;
  using AttractionPtr = std::shared_ptr<TAudienceAttraction>;

  // Slots 0 to 2; an empty slot is null.
  std::vector<MaterialPtr> news = std::vector<MaterialPtr>(3);
  String title;

  // Material type NEWSSHOW, used as ADVERTISEMENT.
  static std::shared_ptr<TNewsShow> Create(StringView title, int32_t owner, const MaterialPtr& news1,
                                           const MaterialPtr& news2, const MaterialPtr& news3);
  // 1.0 plus each news' genre factor times its slot weight, divided by the number of news when
  // there are several.
  virtual std::shared_ptr<TAudience> GetGenreTargetGroupMod(
      const std::shared_ptr<TGenreDefinitionBase>& genre);
  // 0.45, 0.35, 0.20 for slots 0 to 2; 0.1 for any other.
  static float GetNewsSlotWeight(int32_t slot);

  // "broadcastmaterial-newsshow-" + id.
  String GenerateGUID() const override;
  bool SourceHasBroadcastFlag(int32_t flag) override;
  bool IsControllable() override;
  bool BeginBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) override;
  // Each news finishes and pushes its genre's popularity by its slot; "Popularity inexistent." is
  // logged for a genre without one and the next news goes on.
  bool FinishBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) override;
  // The slot-weighted sum of the news' attractions (each held in 0 .. 1); Malfunction 1 without news.
  AttractionPtr GetAudienceAttraction(int32_t hour, int32_t block,
                                      const AttractionPtr& lastMovieBlockAttraction,
                                      const AttractionPtr& lastNewsBlockAttraction, bool withSequenceEffect,
                                      bool withLuckEffect) override;
  int32_t GetReferenceID() override;
  String GetTitle() override;
  // "Inhalt:" and a line break, then each news' title and a line break.
  String GetDescription() override;
  // The slot-weighted quality of the news, at least 0.
  float GetQuality() override;
};

using NewsShowPtr = std::shared_ptr<TNewsShow>;

void InitModuleNewsShow();
