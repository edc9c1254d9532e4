// One news as a player holds it: a news event bought from the news agency, with the delay after
// which the player receives it, the price the agency asks from that player and whether it is paid.
// It is broadcast in a slot of the player's news show (newsshow.h).
//
//   auto news = TNews::Create(u"", 3600, newsEvent);  // reaches the player an hour after it happened
//   news->owner = 1;
//   news->GetPrice(1);                                // grows with the player's reach
//   news->Pay();                                      // through the player's finance of today
//   news->IsReadyToPublish(0);                        // from the publish time on
//
// The price: the event's price with the agency's relative and absolute surcharges, times the
// started multiples of 5,000,000 people the player's station map reaches (a player reaching nobody
// pays nothing), rounded to a readable value. The genre factor reads the game configuration
// modifiers "Attractivity.NewsGenre.<genre>" and "Attractivity.NewsGenre.player<owner>.<genre>".
#pragma once

#include <cstdint>
#include <memory>

#include "game/broadcast/broadcastmaterialdefaultimpl.h"
#include "game/content/newsevent.h"

class TNews : public TBroadcastMaterialDefaultImpl {
  ZEVRA_TYPE(TNews, TBroadcastMaterialDefaultImpl)

  NewsEventPtr newsEvent;
  // Game seconds after the event happened before the player receives it.
  int32_t publishDelay = 0;
  // Cache of the event's happened time; -1 until read.
  double happenedTime = -1.0;
  float priceModRelativeNewsAgency = 0;
  int32_t priceModAbsoluteNewsAgency = 0;
  int32_t paidPrice = 0;
  int32_t paid = 0;

  // A news of the event (the text is not used); without an event a random available one is made
  // to happen now. An event that has not happened yet is dated now. None when there is no event.
  static std::shared_ptr<TNews> Create(StringView text, int32_t publishDelay, const NewsEventPtr& newsEvent);
  virtual double GetHappenedTime();
  virtual int32_t GetPrice(int32_t playerID);
  virtual bool IsPaid() const;
  // Pays the price through the owner's finance of today unless paid; whether it is paid now.
  virtual bool Pay();
  virtual double GetPublishTime();
  virtual bool IsReadyToPublish(int32_t extraDelay = 0);
  virtual int32_t GetGenre();
  virtual String GetGenreString();
  virtual NewsEventPtr GetNewsEvent();
  virtual float GetAttractiveness();

  // "broadcastmaterial-news-" + id.
  String GenerateGUID() const override;
  std::shared_ptr<TBroadcastMaterialSource> GetSource() override;
  bool SourceHasBroadcastFlag(int32_t flag) override;
  // STATE_RUNNING and the event's begin hook.
  bool BeginBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) override;
  // The event's end hook, its topicality cut by the whole-market quote and its count.
  bool FinishBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) override;
  // Rise and shrink shares 0.4, whatever the flag.
  void SetSequenceCalculationPredecessorShare(const std::shared_ptr<TSequenceCalculation>& calculation,
                                              bool firstBlockAfterMovie) override;
  // The event's quality, x 1.1 while never broadcast, held in 0.01 .. 0.99.
  float GetQuality() override;
  int32_t GetReferenceID() override;
  String GetTitle() override;
  String GetDescription() override;
  std::shared_ptr<TGenreDefinitionBase> GetGenreDefinition() override;
  AudiencePtr GetTargetGroupAttractivityMod() override;
  float GetGenreMod() override;
};

using NewsPtr = std::shared_ptr<TNews>;

void InitModuleNews();
