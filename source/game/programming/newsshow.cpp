/*
 * Combines the news in the slots into what the broadcast asks of one material: a quality, an
 * attraction, a target group factor, flags and a description. The weight belongs to the slot, so
 * the share of an empty slot is lost and not spread over the others. Begin and finish hand the
 * call on to each news between a "before" event and a closing event, and finish also feeds the
 * popularity of each news' genre. Weights count slots from 0, while popularity and the broadcast
 * link count them from 1. The module function registers the type and installs the lookups by which
 * other code reads a show.
 */
#include "game/programming/newsshow.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/data.h"
#include "Qelt/core/logger.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "game/base/worldlinks.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcast.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/popularity.h"
#include "game/programming/news.h"
#include "game/programming/programmingevents.h"

namespace {

using MaterialType = ZVRBroadcastMaterialType;

// Makes a new object on each call, with the same value passed for both parts, so that callers can
// change the result without touching another factor.
std::shared_ptr<TAudience> Filled(float value) {
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(value, value);
  return audience;
}

}  // namespace

// The list is replaced by exactly three entries, null ones included: a missing second news must
// keep its place or the third would move up to the heavier slot.
std::shared_ptr<TNewsShow> TNewsShow::Create(StringView title, int32_t owner, const MaterialPtr& news1,
                                             const MaterialPtr& news2, const MaterialPtr& news3) {
  auto show = std::make_shared<TNewsShow>();
  show->news = {news1, news2, news3};
  show->SetOwner(owner);
  show->title = String(title);
  show->setMaterialType(MaterialType::NEWSSHOW);
  show->setUsedAsType(MaterialType::ADVERTISEMENT);
  return show;
}

// The three regular weights add up to 1.0, so three news of quality 1 give a show of quality 1.
// Slots count from 0 here; passing a slot counted from 1 would pick the next lower weight.
float TNewsShow::GetNewsSlotWeight(int32_t slot) {
  static constexpr float kWeights[] = {0.45f, 0.35f, 0.20f};
  return slot >= 0 && slot < 3 ? kWeights[slot] : 0.1f;
}

String TNewsShow::GenerateGUID() const { return u"broadcastmaterial-newsshow-" + IntToText(id); }

String TNewsShow::GetTitle() { return title; }

int32_t TNewsShow::GetReferenceID() { return id; }

// Empty slots leave no blank line; a show without news gives just the heading.
String TNewsShow::GetDescription() {
  String text = u"Inhalt:\n";
  for (const auto& item : news) {
    if (item) text += item->GetTitle() + u"\n";
  }
  return text;
}

// Sums without dividing by the filled slots. With 0.8 in slot 0, nothing in slot 1 and 0.5 in slot
// 2 it gives 0.36 + 0.10 = 0.46. The cast skips empty slots and material that is not a TNews.
float TNewsShow::GetQuality() {
  float quality = 0;
  for (int32_t slot = 0; slot < static_cast<int32_t>(news.size()); ++slot) {
    if (const auto item = std::dynamic_pointer_cast<TNews>(news[slot])) {
      quality += item->GetQuality() * GetNewsSlotWeight(slot);
    }
  }
  return std::max(0.0f, quality);
}

// One news with the flag is enough; a show without news has no flag.
bool TNewsShow::SourceHasBroadcastFlag(int32_t flag) {
  return std::any_of(news.begin(), news.end(),
                     [flag](const auto& item) { return item && item->SourceHasBroadcastFlag(flag); });
}

// A single news that is not controllable locks the whole show; empty slots do not count, so an
// empty show is controllable.
bool TNewsShow::IsControllable() {
  return std::none_of(news.begin(), news.end(),
                      [](const auto& item) { return item && !item->IsControllable(); });
}

// The genre passed in is ignored, as each news is asked with its own. Factors of 1.2 in slot 0 and
// 0.8 in slot 1 give 1 + 0.54 + 0.28 = 1.82, halved to 0.91. A news without a factor still counts
// in the divisor.
std::shared_ptr<TAudience> TNewsShow::GetGenreTargetGroupMod(const std::shared_ptr<TGenreDefinitionBase>&) {
  auto mod = Filled(1);
  int32_t count = 0;
  for (int32_t slot = 0; slot < static_cast<int32_t>(news.size()); ++slot) {
    const auto item = std::dynamic_pointer_cast<TNews>(news[slot]);
    if (!item) continue;
    ++count;
    if (auto factor = item->GetGenreTargetGroupMod(item->GetGenreDefinition())) {
      // The scaling works in place, so it is done on a copy; otherwise the slot weight would be
      // written into the object the news handed out.
      factor = factor->Copy();
      factor->MultiplyFloat(GetNewsSlotWeight(slot));
      mod->Add(factor);
    }
  }
  if (count > 1) mod->DivideFloat(static_cast<float>(count));
  return mod;
}

TNewsShow::AttractionPtr TNewsShow::GetAudienceAttraction(int32_t hour, int32_t block,
                                                          const AttractionPtr& lastMovieBlockAttraction,
                                                          const AttractionPtr& lastNewsBlockAttraction,
                                                          bool withSequenceEffect, bool withLuckEffect) {
  auto a = std::make_shared<TAudienceAttraction>();
  a->BroadcastType = MaterialType::NEWSSHOW;
  // Each factor gets a zero object of its own before anything is added. One shared object would
  // make a change to one factor show up in the others.
  for (auto* factor :
       {&a->FlagsTargetGroupMod, &a->PublicImageMod, &a->TrailerMod, &a->MiscMod, &a->AudienceFlowBonus,
        &a->SequenceEffect, &a->BaseAttraction, &a->FinalAttraction, &a->PublicImageAttraction,
        &a->TargetGroupAttractivity, &a->LuckMod, &a->GenreTargetGroupMod}) {
    *factor = Filled(0);
  }
  a->CastMod = 0;
  a->GenrePopularityMod = 0;
  a->FlagsPopularityMod = 0;
  bool any = false;
  for (int32_t slot = 0; slot < static_cast<int32_t>(news.size()); ++slot) {
    const auto item = std::dynamic_pointer_cast<TNews>(news[slot]);
    if (!item) continue;
    any = true;
    // A news whose use is still unset is marked as NEWS before its attraction is asked for; a use
    // already set is kept.
    if (item->usedAsType == 0) item->setUsedAsType(MaterialType::NEWS);
    const auto attraction = item->GetAudienceAttraction(
        hour, block, lastMovieBlockAttraction, lastNewsBlockAttraction, withSequenceEffect, withLuckEffect);
    if (!attraction) continue;
    // The limits come before the weight: 1.4 in slot 0 becomes 1 and then 0.45. Weighted first it
    // would be 0.63 and pass the limits uncut.
    attraction->CutBordersFloat(0, 1);
    attraction->MultiplyAttrFactor(GetNewsSlotWeight(slot));
    a->AddAttraction(attraction);
  }
  // Tells of missing news, not of missing results: a show whose news return no attraction keeps
  // its zero factors without a malfunction.
  if (!any) a->Malfunction = 1;
  return a;
}

// The first event goes out before the state changes and before a news has started, the second when
// the show runs and its news have been started.
bool TNewsShow::BeginBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) {
  const ObjectPtr self = Self();
  TriggerBroadcastEvent(BroadcastEvent::kNewsShowBeforeBeginBroadcasting, self, day, hour, minute,
                        audienceData);
  setState(STATE_RUNNING);
  for (const auto& item : news) {
    if (item) item->BeginBroadcasting(day, hour, minute, audienceData);
  }
  TriggerBroadcastEvent(BroadcastEvent::kNewsShowBeginBroadcasting, self, day, hour, minute, audienceData);
  return true;
}

bool TNewsShow::FinishBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) {
  const ObjectPtr self = Self();
  TriggerBroadcastEvent(BroadcastEvent::kNewsShowBeforeFinishBroadcasting, self, day, hour, minute,
                        audienceData);
  // Audience figures are read once before the loop, so that each genre is judged by the same
  // numbers. Without a broadcast, result or attraction the figure concerned is 0.
  const auto broadcast = GetBroadcastManager().GetCurrentBroadcast();
  const int32_t top = broadcast ? broadcast->GetTopAudience() : 0;
  const auto result = std::dynamic_pointer_cast<TAudienceResult>(audienceData);
  const double sum = result && result->Audience ? std::trunc(result->Audience->GetTotalSum()) : 0.0;
  const float quality = result && result->AudienceAttraction ? result->AudienceAttraction->Quality : 0.0f;
  // Runs from 1 because the popularity is given the slot in that form; the list itself is read at
  // slot - 1.
  for (int32_t slot = 1; slot <= static_cast<int32_t>(news.size()); ++slot) {
    const auto& item = news[slot - 1];
    if (!item) continue;
    // The news finishes before its genre is looked at, so a missing popularity costs the
    // popularity change but not the end of the news.
    item->FinishBroadcasting(day, hour, minute, audienceData);
    const auto itemNews = std::dynamic_pointer_cast<TNews>(item);
    if (!itemNews) continue;
    const auto genre = itemNews->GetGenreDefinition();
    const auto popularity =
        genre ? std::dynamic_pointer_cast<TGenrePopularity>(genre->GetPopularity()) : nullptr;
    if (!popularity) {
      TLogger::Log(u"FinishBroadcastingNews", u"Popularity inexistent.", LOG_ERROR);
      continue;
    }
    auto data = TData::Create();
    data->AddNumber(u"attractionQuality", quality)
        .AddNumber(u"audienceSum", sum)
        .AddNumber(u"broadcastTopAudience", top);
    popularity->FinishBroadcastingNews(data, slot);
  }
  TriggerBroadcastEvent(BroadcastEvent::kNewsShowFinishBroadcasting, self, day, hour, minute, audienceData);
  return true;
}

// Runs its body once; the modules this type builds on are set up before the type is registered.
void InitModuleNewsShow() {
  ZEVRA_INIT_ONCE();
  InitModuleBroadcastMaterial();
  InitModuleAudienceAttraction();
  InitModuleNews();
  InitModuleBroadcastManager();
  InitModulePopularity();
  constexpr StringView kScript = u"_exposeToLua";
  using S = TNewsShow;
  RegisterType<S>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"news", &S::news)
      .Field(u"title", &S::title)
      .Function(u"Create", &S::Create)
      .Method(u"GetGenreTargetGroupMod", &S::GetGenreTargetGroupMod)
      .Function(u"GetNewsSlotWeight", &S::GetNewsSlotWeight, kScript)
      .Method(u"GenerateGUID", &S::GenerateGUID)
      .Method(u"SourceHasBroadcastFlag", &S::SourceHasBroadcastFlag, kScript)
      .Method(u"IsControllable", &S::IsControllable, kScript)
      .Method(u"BeginBroadcasting", &S::BeginBroadcasting)
      .Method(u"FinishBroadcasting", &S::FinishBroadcasting)
      .Method(u"GetAudienceAttraction", &S::GetAudienceAttraction)
      .Method(u"GetReferenceID", &S::GetReferenceID, kScript)
      .Method(u"GetTitle", &S::GetTitle, kScript)
      .Method(u"GetDescription", &S::GetDescription, kScript)
      .Method(u"GetQuality", &S::GetQuality, kScript);
  // What the achievements read of a news show that raised an event.
  InstallLink<BroadcastLink>([](BroadcastLink& link) {
    // These lookups take plain objects and test the type themselves, so callers need not know
    // TNewsShow or TNews. A wrong type gives false, 0 or null.
    link.IsNewsShow = [](const ObjectPtr& object) {
      return std::dynamic_pointer_cast<TNewsShow>(object) != nullptr;
    };
    link.GetNewsShowOwner = [](const ObjectPtr& object) {
      const auto show = std::dynamic_pointer_cast<TNewsShow>(object);
      return show ? show->owner : 0;
    };
    // Slots run from 1 to 3 here: slot 1 reads entry 0, and 0 or 4 gives null, as does an empty
    // slot.
    link.GetNewsShowNews = [](const ObjectPtr& object, int32_t slot) -> ObjectPtr {
      const auto show = std::dynamic_pointer_cast<TNewsShow>(object);
      if (!show || slot < 1 || slot > static_cast<int32_t>(show->news.size())) return nullptr;
      return show->news[static_cast<size_t>(slot - 1)];
    };
    link.GetNewsGenre = [](const ObjectPtr& object) {
      const auto news = std::dynamic_pointer_cast<TNews>(object);
      return news ? news->GetGenre() : 0;
    };
    link.GetNewsQuality = [](const ObjectPtr& object) {
      const auto news = std::dynamic_pointer_cast<TNews>(object);
      return news ? news->GetQuality() : 0.0f;
    };
    // A news without an event has no keywords, hence the check before the event is asked.
    link.NewsHasKeyword = [](const ObjectPtr& object, StringView keyword) {
      const auto news = std::dynamic_pointer_cast<TNews>(object);
      return news && news->newsEvent && news->newsEvent->HasKeyword(keyword);
    };
  });
}
