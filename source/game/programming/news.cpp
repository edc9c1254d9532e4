/*
 * Wraps a news event as broadcast material that one player can buy and air. Title, genre, quality
 * and similar answers come from the event, with a fixed substitute when there is none; delay,
 * surcharges and payment belong to the news itself. Create supplies the event and its date, and
 * the owner has to be set before paying or broadcasting, since both use it. Finishing a broadcast
 * changes the event, so other news holding the same event see its lower topicality and higher
 * count.
 */
#include "game/programming/news.h"

#include <algorithm>
#include <cmath>

#include "Qelt/gfx/functions.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/playerfinance.h"
#include "game/base/worldtime.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/stationmapcollection.h"

namespace {

using MaterialType = ZVRBroadcastMaterialType;

// The people one multiple of the news price reaches.
constexpr int64_t kReachPerPriceStep = 5000000;

}  // namespace

std::shared_ptr<TNews> TNews::Create(StringView, int32_t delay, const NewsEventPtr& event) {
  NewsEventPtr source = event;
  if (!source) {
    source = GetNewsEventCollection().CreateRandomAvailable(-1);
    if (source) source->doHappen(0);
  }
  if (!source) return nullptr;
  // A time of 0 or less counts as not happened. The date is needed because the publish time is
  // built on it: with 0 and a delay of 3600, the news would be due from game second 3600 on,
  // however late it was created. The date is written to the event itself, so all its holders share
  // it.
  if (source->happenedTime <= 0) source->happenedTime = static_cast<int64_t>(GetWorldTime().GetTimeGone());
  auto news = std::make_shared<TNews>();
  news->publishDelay = delay;
  news->newsEvent = source;
  news->setMaterialType(MaterialType::NEWS);
  news->setUsedAsType(MaterialType::NEWS);
  return news;
}

String TNews::GenerateGUID() const { return u"broadcastmaterial-news-" + IntToText(id); }

std::shared_ptr<TBroadcastMaterialSource> TNews::GetSource() { return newsEvent; }
NewsEventPtr TNews::GetNewsEvent() { return newsEvent; }

bool TNews::SourceHasBroadcastFlag(int32_t flag) { return newsEvent && newsEvent->hasBroadcastFlag(flag); }

double TNews::GetHappenedTime() {
  // The event's time is read at the first call and then kept, so a later change of the event's
  // date does not move this news. Without an event the result stays -1.
  if (happenedTime == -1.0 && newsEvent) happenedTime = static_cast<double>(newsEvent->happenedTime);
  return happenedTime;
}

double TNews::GetPublishTime() { return GetHappenedTime() + publishDelay; }

// The publish moment itself already counts as ready. An event at 7200 with a delay of 3600 and an
// extra delay of 600 is ready from 11400 on.
bool TNews::IsReadyToPublish(int32_t extraDelay) {
  return GetWorldTime().GetTimeGone() >= GetPublishTime() + extraDelay;
}

float TNews::GetQuality() {
  if (!newsEvent) return 0.01f;
  float quality = newsEvent->GetQuality();
  if (newsEvent->GetTimesBroadcasted(-1) == 0) quality *= 1.1f;
  // The limit is applied after the bonus, so a fresh event of quality 0.95 gives 1.045 and is held
  // at 0.99. The lower limit is also the value used without an event.
  return std::clamp(quality, 0.01f, 0.99f);
}

int32_t TNews::GetPrice(int32_t playerID) {
  if (!newsEvent) return 0;
  const double base = newsEvent->GetPrice();
  // Only the relative part is cut to a whole number, before the absolute surcharge is added: a
  // base of 10,001 with 0.25 gives 12,501.25, cut to 12,501, and a surcharge of 500 makes it
  // 13,001.
  double price = std::trunc(base + base * priceModRelativeNewsAgency) + priceModAbsoluteNewsAgency;
  // A player without a station map pays the price once, without a reach factor.
  if (const auto map = GetStationMapCollection().FindMap(playerID)) {
    const int64_t reach = map->GetReach();
    // Integer division rounded up: a reach of 1 or 5,000,000 gives 1, and 5,000,001 gives 2, which
    // turns 13,001 into 26,002 before the final rounding.
    price *= static_cast<double>((reach + kReachPerPriceStep - 1) / kReachPerPriceStep);
  }
  return static_cast<int32_t>(TFunctions::RoundToBeautifulValue(price));
}

bool TNews::IsPaid() const { return paid != 0; }

bool TNews::Pay() {
  // A news already paid skips the block, so calling again costs nothing and returns true. If there
  // is no finance or it refuses the payment, paid stays 0 and a later call can try again.
  if (!paid) {
    const auto finance = GetPlayerFinance(owner, -1);
    paid = finance && finance->PayNews(GetPrice(owner), Self()) ? 1 : 0;
    // Records what the owner was asked at this moment, since GetPrice can give another value once
    // the reach or the surcharges change. An amount already stored is kept.
    if (paid && paidPrice == 0) paidPrice = GetPrice(owner);
  }
  return paid != 0;
}

int32_t TNews::GetReferenceID() { return newsEvent ? newsEvent->id : 0; }
String TNews::GetTitle() { return newsEvent ? newsEvent->GetTitle() : String(); }
String TNews::GetDescription() { return newsEvent ? newsEvent->GetDescription() : String(); }
int32_t TNews::GetGenre() { return newsEvent ? newsEvent->GetGenre() : -1; }
String TNews::GetGenreString() { return ZVRNewsGenre::GetAsString(GetGenre()); }
float TNews::GetAttractiveness() { return newsEvent ? newsEvent->GetAttractiveness() : 0.0f; }

std::shared_ptr<TGenreDefinitionBase> TNews::GetGenreDefinition() {
  return newsEvent ? newsEvent->GetGenreDefinition() : nullptr;
}

// Starts from the neutral factor 1 in a new object and multiplies the event's factors into it. The
// caller gets an object of its own, and without an event it stays neutral.
TBroadcastMaterialDefaultImpl::AudiencePtr TNews::GetTargetGroupAttractivityMod() {
  auto mod = std::make_shared<TAudience>();
  mod->InitValue(1, 1);
  if (const auto own = newsEvent ? newsEvent->GetTargetGroupAttractivityMod() : nullptr) mod->Multiply(own);
  return mod;
}

float TNews::GetGenreMod() { return 1.0f * GetAttractivityModifier(u"NewsGenre", owner, GetGenre()); }

void TNews::SetSequenceCalculationPredecessorShare(const std::shared_ptr<TSequenceCalculation>& calculation,
                                                   bool) {
  if (!calculation) return;
  // Rise and shrink get separate objects, so changing one later leaves the other at 0.4.
  calculation->PredecessorShareOnRise = std::make_shared<TAudience>();
  calculation->PredecessorShareOnRise->InitValue(0.4f, 0.4f);
  calculation->PredecessorShareOnShrink = std::make_shared<TAudience>();
  calculation->PredecessorShareOnShrink->InitValue(0.4f, 0.4f);
}

bool TNews::BeginBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) {
  // The base class starts the broadcast before the event's hook runs. The result is true even
  // without an event.
  TBroadcastMaterialDefaultImpl::BeginBroadcasting(day, hour, minute, audienceData);
  if (newsEvent) newsEvent->doBeginBroadcast(owner, 0);
  return true;
}

bool TNews::FinishBroadcasting(int32_t, int32_t, int32_t, const ObjectPtr& audienceData) {
  if (!newsEvent) return false;
  newsEvent->doFinishBroadcast(owner, 0);
  const auto result = std::dynamic_pointer_cast<TAudienceResultBase>(audienceData);
  // If the data is missing or of another type, the quote counts as 0 and the topicality cut is
  // worked out from that.
  const float quote = result ? result->GetWholeMarketAudienceQuotePercentage(-1) : 0.0f;
  newsEvent->CutTopicality(GetTopicalityCutModifier(quote));
  // The count is kept per owner, so this raises only the number stored for the player who aired
  // the news.
  newsEvent->SetTimesBroadcasted(newsEvent->GetTimesBroadcasted(owner) + 1, owner);
  return true;
}

void InitModuleNews() {
  ZEVRA_INIT_ONCE();
  // The modules this class builds on are set up before its own type is registered.
  InitModuleBroadcastMaterialDefaultImpl();
  InitModuleNewsEvent();
  InitModuleStationMapCollection();
  InitModulePlayerFinance();
  // Passed along with the members that carry this mark; Create, Pay, paid and the surcharges,
  // among others, are registered without it.
  constexpr StringView kScript = u"_exposeToLua";
  using N = TNews;
  RegisterType<N>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"newsEvent", &N::newsEvent, kScript)
      .Field(u"publishDelay", &N::publishDelay)
      .Field(u"happenedTime", &N::happenedTime)
      .Field(u"priceModRelativeNewsAgency", &N::priceModRelativeNewsAgency)
      .Field(u"priceModAbsoluteNewsAgency", &N::priceModAbsoluteNewsAgency)
      .Field(u"paidPrice", &N::paidPrice)
      .Field(u"paid", &N::paid)
      .Function(u"Create", &N::Create)
      .Method(u"GetHappenedTime", &N::GetHappenedTime)
      .Method(u"GetPrice", &N::GetPrice, kScript)
      .Method(u"IsPaid", &N::IsPaid, kScript)
      .Method(u"Pay", &N::Pay)
      .Method(u"GetPublishTime", &N::GetPublishTime, kScript)
      .Method(u"IsReadyToPublish", &N::IsReadyToPublish, kScript)
      .Method(u"GetGenre", &N::GetGenre, kScript)
      .Method(u"GetGenreString", &N::GetGenreString, kScript)
      .Method(u"GetNewsEvent", &N::GetNewsEvent, kScript)
      .Method(u"GetAttractiveness", &N::GetAttractiveness, kScript)
      .Method(u"GenerateGUID", &N::GenerateGUID)
      .Method(u"GetSource", &N::GetSource, kScript)
      .Method(u"SourceHasBroadcastFlag", &N::SourceHasBroadcastFlag, kScript)
      .Method(u"BeginBroadcasting", &N::BeginBroadcasting)
      .Method(u"FinishBroadcasting", &N::FinishBroadcasting)
      .Method(u"SetSequenceCalculationPredecessorShare", &N::SetSequenceCalculationPredecessorShare)
      .Method(u"GetQuality", &N::GetQuality, kScript)
      .Method(u"GetReferenceID", &N::GetReferenceID, kScript)
      .Method(u"GetTitle", &N::GetTitle, kScript)
      .Method(u"GetDescription", &N::GetDescription, kScript)
      .Method(u"GetGenreDefinition", &N::GetGenreDefinition)
      .Method(u"GetTargetGroupAttractivityMod", &N::GetTargetGroupAttractivityMod)
      .Method(u"GetGenreMod", &N::GetGenreMod);
}
