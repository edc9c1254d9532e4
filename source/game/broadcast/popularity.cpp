/*
 * Moves popularities in rounds: a round adds the trend to the value, may shift the long-term value
 * by chance and then works out the trend for the next round. Broadcasts and modifiers push the
 * trend between rounds, so most of their effect shows when the manager's countdown next runs out.
 * A value that stays too high starts a surfeit, which draws a low long-term value and drags the
 * trend down until the value has fallen to it. The long-term setter clamps to the object's own
 * bounds, so these must be set before any values.
 */
#include "game/broadcast/popularity.h"

#include <algorithm>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The share of the top audience that a broadcast reached (0.1 .. 1) times the attraction quality
// of its data. Nobody watching at all (a top audience of 0) counts as no share instead of dividing
// by 0, which would leave NaN in the trend for good.
float ShareTimesQuality(const std::shared_ptr<TData>& data) {
  if (!data) return 0;
  const int32_t sum = data->GetInt(u"audienceSum", 0);
  // A missing top audience counts as 1, so any positive sum then gives the full share.
  const int32_t top = data->GetInt(u"broadcastTopAudience", 1);
  // Three quarters of the top audience already make a full share: 300 of 1000 gives 300 / 750 =
  // 0.4, and 750 or more is cut to 1 below.
  const float share = top > 0 ? static_cast<float>(sum) / (static_cast<float>(top) * 0.75f) : 0.0f;
  return std::min(std::max(share, 0.1f), 1.0f) * data->GetFloat(u"attractionQuality", 0);
}

// The lower limit means that a broadcast without data, whose product is 0, still pushes by 0.25.
float BroadcastTrendChange(float value) { return std::min(std::max(value, 0.25f), 1.5f); }

}  // namespace

// ---- TPopularity ----

std::shared_ptr<TPopularity> TPopularity::Create(StringView guid, float popularity,
                                                 float longTermPopularity) {
  auto created = std::make_shared<TPopularity>();
  created->InitValues(guid, popularity, longTermPopularity);
  return created;
}

void TPopularity::InitValues(StringView guid, float popularity, float longTermPopularity) {
  referenceGUID = String(guid);
  SetPopularity(popularity);
  SetLongTermPopularity(longTermPopularity);
}

void TPopularity::SetSharedBounds() {
  LongTermPopularityLowerBound = -50;
  LongTermPopularityUpperBound = 50;
  SurfeitLowerBoundAdd = -30;
  SurfeitUpperBoundAdd = 35;
  SurfeitTrendMalus = 5;
  SurfeitCounterUpperBoundAdd = 3;
  TrendLowerBound = -10;
  TrendUpperBound = 10;
  TrendAdjustDivider = 5;
  TrendRandRangLower = -15;
  TrendRandRangUpper = 15;
  ChanceToChangeCompletely = 2;
  ChanceToChange = 15;
  ChanceToAdjustLongTermPopularity = 25;
  ChangeLowerBound = -35;
  ChangeUpperBound = 35;
}

// The branches are tested in order and one at most applies, so the value is first checked against
// the fixed bounds and only then against the distance from the long-term value. With the shared
// bounds, a value above 85 starts a surfeit at once, and one above 50 up to 85 is counted.
void TPopularity::UpdatePopularity() {
  // Any count other than 1, 2 or 3 takes 1.8. A share of 0.4 with quality 0.5 over two blocks
  // gives 0.4 * 0.5 * 1.4 = 0.28.
  Popularity += Trend;
  const auto upper = static_cast<float>(LongTermPopularityUpperBound);
  const auto lower = static_cast<float>(LongTermPopularityLowerBound);
  if (Popularity > upper) {
    if (Popularity > upper + SurfeitUpperBoundAdd) {
      StartSurfeit();
    } else if (Surfeit == 0) {
      ++SurfeitCounter;
    }
  } else if (Popularity < lower) {
    // A value that fell below the lower bound is put back near it, at -55 .. -45 with the shared
    // bounds, and the long-term value is raised by up to 15 to help it recover.
    Popularity =
        static_cast<float>(RandRange(LongTermPopularityLowerBound - 5, LongTermPopularityLowerBound + 5));
    SetLongTermPopularity(LongTermPopularity + RandRange(0, 15));
  } else if (Popularity > LongTermPopularity + SurfeitUpperBoundAdd) {
    // Only values within the bounds get here: with a long-term value of 0, those above 35 up to 50
    // count as too high.
    if (Surfeit == 0) ++SurfeitCounter;
  } else if (Popularity <= LongTermPopularity + SurfeitLowerBoundAdd) {
    Popularity += RandRange(0, 5);
  } else if (Popularity < static_cast<float>(LongTermPopularityUpperBound / 4)) {
    // The division is in whole numbers, so an upper bound of 50 gives 12. Values from 12 up to the
    // counting limit leave the counter as it is, so the counted updates need not follow each other
    // directly.
    SurfeitCounter = 0;
  }

  // This runs after the branches so that the update that brings the counter to its limit, the
  // third with the shared bounds, starts the surfeit itself.
  if (SurfeitCounter >= SurfeitCounterUpperBoundAdd) {
    StartSurfeit();
  } else if (Surfeit == 1 && Popularity <= LongTermPopularity) {
    EndSurfeit();
  }
}

void TPopularity::StartSurfeit() {
  Surfeit = 1;
  SurfeitCounter = 0;
  // The new long-term value is 0 or lower, which sets how far the value must fall before
  // UpdatePopularity ends the surfeit.
  SetLongTermPopularity(RandRange(LongTermPopularityLowerBound, 0));
}

void TPopularity::EndSurfeit() {
  Surfeit = 0;
  SurfeitCounter = 0;
  // The long-term value lands 0 to 15 above the current value, within the bounds, so the pull
  // turns upwards. The trend is still negative here; UpdateTrend clears it if the value is below
  // the long-term value.
  SetLongTermPopularity(Popularity + RandRange(0, 15));
}

void TPopularity::AdjustTrendDirectionRandomly() {
  // Each test draws its own number and is reached only when the one before failed. With 2, 15 and
  // 25 percent, the real chances are 2, 14.7 and about 20.8 percent, and about 62.5 percent of the
  // calls change nothing.
  if (RandRange(1, 100) <= ChanceToChangeCompletely) {
    SetLongTermPopularity(RandRange(LongTermPopularityLowerBound, LongTermPopularityUpperBound));
  } else if (RandRange(1, 100) <= ChanceToChange) {
    SetLongTermPopularity(LongTermPopularity + RandRange(ChangeLowerBound, ChangeUpperBound));
  } else if (RandRange(1, 100) <= ChanceToAdjustLongTermPopularity) {
    // With a long-term value of 20, a value of 40 and a trend of 3 the result is 20 + 10 + 3 = 33.
    SetLongTermPopularity(LongTermPopularity + (Popularity - LongTermPopularity) / 2 + Trend);
  }
}

void TPopularity::UpdateTrend() {
  if (Surfeit == 1) {
    // This returns before the clamp, so the trend may pass its lower bound: from 0 a malus of 5
    // gives -5, -10, -15, and the value falls faster with each round.
    Trend -= SurfeitTrendMalus;
    return;
  }
  const bool awayFromLongTerm =
      (Popularity < LongTermPopularity && Trend < 0) || (Popularity > LongTermPopularity && Trend > 0);
  // A trend that leads away from the long-term value is dropped, any other is halved. For value
  // 10, long-term 20, trend 4, noise 5 and divider 5 the sum is 2 + 1 + 2 = 5.
  Trend = awayFromLongTerm ? 0.0f : Trend / 2;
  // The noise is drawn in any case, so that the draws do not depend on the divider.
  const int32_t noise = RandRange(TrendRandRangLower, TrendRandRangUpper);
  float trend = Trend;
  if (TrendAdjustDivider != 0) {
    const auto divider = static_cast<float>(TrendAdjustDivider);
    trend += static_cast<float>(noise) / divider + (LongTermPopularity - Popularity) / divider;
  }
  Trend = std::max(static_cast<float>(TrendLowerBound), std::min(static_cast<float>(TrendUpperBound), trend));
}

// The value is not clamped here; UpdatePopularity deals with one outside the bounds.
void TPopularity::SetPopularity(float value) { Popularity = value; }

void TPopularity::ModifyPopularity(float factor, float add) {
  // The factor is relative: 0.1 turns 50 into 55 and -1 turns it into 0. The addend comes
  // afterwards and is not scaled.
  if (factor != 0) Popularity *= 1 + factor;
  Popularity += add;
}

void TPopularity::SetLongTermPopularity(float value) {
  LongTermPopularity = std::max(static_cast<float>(LongTermPopularityLowerBound),
                                std::min(static_cast<float>(LongTermPopularityUpperBound), value));
}

void TPopularity::ChangeTrend(float change, float longTermAdd) {
  if (Surfeit == 1) {
    // During a surfeit more exposure does harm: a push of 1.5 lowers the trend by 1.5, and a
    // negative push is ignored.
    Trend -= std::max(0.0f, change);
  } else {
    // The sum is not clamped here. UpdatePopularity adds it in full before UpdateTrend brings it
    // back into the trend bounds.
    Trend += change;
  }
  if (longTermAdd != 0) SetLongTermPopularity(LongTermPopularity + longTermAdd);
}

// ---- TGenrePopularity ----

std::shared_ptr<TGenrePopularity> TGenrePopularity::Create(StringView guid, float popularity,
                                                           float longTermPopularity) {
  auto created = std::make_shared<TGenrePopularity>();
  // The bounds must come first: while they are still 0, InitValues would clamp a long-term value
  // of 20 to 0.
  created->SetSharedBounds();
  created->InitValues(guid, popularity, longTermPopularity);
  return created;
}

void TGenrePopularity::FinishBroadcastingProgramme(const std::shared_ptr<TData>& data, int32_t blocks) {
  const float factor = blocks == 1 ? 1.0f : blocks == 2 ? 1.4f : blocks == 3 ? 1.6f : 1.8f;
  ChangeTrend(BroadcastTrendChange(ShareTimesQuality(data) * factor), 0);
}

void TGenrePopularity::FinishBroadcastingNews(const std::shared_ptr<TData>& data, int32_t slot) {
  // In slot 3 a full share with quality 1 gives only 0.2, which the lower limit then lifts to
  // 0.25.
  const float factor = slot == 1 ? 0.6f : slot == 2 ? 0.4f : slot == 3 ? 0.2f : 1.0f;
  ChangeTrend(BroadcastTrendChange(ShareTimesQuality(data) * factor), 0);
}

// ---- TPopularityManager ----

std::shared_ptr<TPopularityManager> TPopularityManager::GetInstance() {
  return InstanceSlot<TPopularityManager>::Get();
}

TPopularityManager& GetPopularityManager() { return *TPopularityManager::GetInstance(); }

void TPopularityManager::Initialize() {
  // A popularity that someone still holds stays alive, but Update no longer reaches it until it is
  // added again.
  Popularities->Clear();
  updateInterval = 720;
  updateTimeLeft = 720;
}

std::shared_ptr<TPopularity> TPopularityManager::GetByGUID(StringView guid) const {
  return Popularities->ValueForKey(Value(ToLowerText(guid))).As<TPopularity>();
}

void TPopularityManager::AddPopularity(const std::shared_ptr<TPopularity>& popularity) {
  if (popularity) Popularities->Insert(Value(ToLowerText(popularity->referenceGUID)), popularity);
}

void TPopularityManager::RemovePopularity(const std::shared_ptr<TPopularity>& popularity) {
  // Removal goes by the current referenceGUID, not by the object: if that text changed after
  // filing, the old entry stays, and another popularity filed under the same GUID would be
  // removed.
  if (popularity) Popularities->Remove(Value(ToLowerText(popularity->referenceGUID)));
}

void TPopularityManager::Update(TEventBase*) {
  // The count drops before the test, so a time left of 720 makes the 720th call do the work. An
  // interval of 1 or less updates on every call.
  if (--updateTimeLeft > 0) return;
  for (const auto& [guid, value] : *Popularities) {
    const auto popularity = value.As<TPopularity>();
    if (!popularity) continue;
    // The order matters: the value moves by the trend that includes the pushes since the last
    // round, and UpdateTrend runs last so that it aims at a long-term value just changed.
    popularity->UpdatePopularity();
    popularity->AdjustTrendDirectionRandomly();
    popularity->UpdateTrend();
  }
  updateTimeLeft = updateInterval;
}

// ---- TGameModifierPopularity_ModifyPopularity ----

std::shared_ptr<TGameModifierBase> TGameModifierPopularity_ModifyPopularity::CreateNewInstance() const {
  return std::make_shared<TGameModifierPopularity_ModifyPopularity>();
}

std::shared_ptr<TGameModifierBase> TGameModifierPopularity_ModifyPopularity::Init(
    const std::shared_ptr<TData>& data, const std::shared_ptr<TData>& extra) {
  if (!data) return nullptr;
  const int32_t index = extra ? extra->GetInt(u"childIndex", 0) : 0;
  const String suffix = index > 0 ? IntToText(index) : String();
  // Only the GUID falls back to the key without a number. For child 2, a missing "valueMin2" gives
  // 0 even when "valueMin" is set.
  const String guid = data->GetString(u"guid" + suffix, data->GetString(u"guid", u""));
  if (guid.empty()) return nullptr;
  // The parameter hides the member of the same name, so the reads below still use the caller's
  // data. Nothing is written before the GUID check, so a failed Init leaves the modifier
  // unchanged.
  this->data = data->Copy();
  popularityGUID = guid;
  valueMin = data->GetInt(u"valueMin" + suffix, 0);
  valueMax = data->GetInt(u"valueMax" + suffix, 0);
  modifyProbability = data->GetInt(u"probability" + suffix, 100);
  return Self<TGameModifierBase>();
}

std::shared_ptr<TGameModifierBase> TGameModifierPopularity_ModifyPopularity::Copy() const {
  auto copy = std::static_pointer_cast<TGameModifierPopularity_ModifyPopularity>(CreateNewInstance());
  // The base part is copied by the base; the fields of this class follow one by one, so a new
  // field needs its own line here.
  copy->CopyBaseFrom(*this);
  copy->popularityGUID = popularityGUID;
  copy->valueMin = valueMin;
  copy->valueMax = valueMax;
  copy->modifyProbability = modifyProbability;
  return copy;
}

String TGameModifierPopularity_ModifyPopularity::ToString() const {
  const String name = data ? data->GetString(u"name", u"default") : String(u"default");
  return u"TGameModifierPopularity_ModifyPopularity (" + name + u")";
}

int32_t TGameModifierPopularity_ModifyPopularity::RunFunc(const std::shared_ptr<TData>&) {
  // A probability of 100 skips the draw and so uses up no random number.
  if (modifyProbability != 100 && modifyProbability < RandRange(0, 100)) return 0;
  const auto popularity = GetPopularityManager().GetByGUID(popularityGUID);
  if (!popularity) {
    TLogger::Log(u"TGameModifierPopularity_ModifyPopularity",
                 u"cannot find popularity to trigger: " + popularityGUID, LOG_ERROR);
    return 0;
  }
  // One draw serves both changes: 20 adds 20 to the trend and 2 to the value. During a surfeit the
  // same 20 lowers the trend, while the value still rises by 2.
  const int32_t change = RandRange(valueMin, valueMax);
  popularity->ChangeTrend(static_cast<float>(change), 0);
  popularity->SetPopularity(popularity->Popularity + static_cast<float>(change) * 0.1f);
  GetConsole().WriteLine(u"changed trend: " + IntToText(change));
  return 1;
}

void InitModulePopularity() {
  ZEVRA_INIT_ONCE();
  InitModuleData();
  InitModuleLogger();
  InitModuleRandom();
  InitModuleGameModifier();
  using P = TPopularity;
  // The text names are independent of the C++ names, so renaming a member leaves its text name as
  // it is, and a new member has none until it is listed here.
  RegisterType<P>()
      .Field(u"referenceGUID", &P::referenceGUID)
      .Field(u"LongTermPopularity", &P::LongTermPopularity)
      .Field(u"Popularity", &P::Popularity)
      .Field(u"Trend", &P::Trend)
      .Field(u"Surfeit", &P::Surfeit)
      .Field(u"SurfeitCounter", &P::SurfeitCounter)
      .Field(u"LongTermPopularityLowerBound", &P::LongTermPopularityLowerBound)
      .Field(u"LongTermPopularityUpperBound", &P::LongTermPopularityUpperBound)
      .Field(u"SurfeitLowerBoundAdd", &P::SurfeitLowerBoundAdd)
      .Field(u"SurfeitUpperBoundAdd", &P::SurfeitUpperBoundAdd)
      .Field(u"SurfeitTrendMalus", &P::SurfeitTrendMalus)
      .Field(u"SurfeitCounterUpperBoundAdd", &P::SurfeitCounterUpperBoundAdd)
      .Field(u"TrendLowerBound", &P::TrendLowerBound)
      .Field(u"TrendUpperBound", &P::TrendUpperBound)
      .Field(u"TrendAdjustDivider", &P::TrendAdjustDivider)
      .Field(u"TrendRandRangLower", &P::TrendRandRangLower)
      .Field(u"TrendRandRangUpper", &P::TrendRandRangUpper)
      .Field(u"ChanceToChangeCompletely", &P::ChanceToChangeCompletely)
      .Field(u"ChanceToChange", &P::ChanceToChange)
      .Field(u"ChanceToAdjustLongTermPopularity", &P::ChanceToAdjustLongTermPopularity)
      .Field(u"ChangeLowerBound", &P::ChangeLowerBound)
      .Field(u"ChangeUpperBound", &P::ChangeUpperBound)
      .Function(u"Create", &P::Create)
      .Method(u"UpdatePopularity", &P::UpdatePopularity)
      .Method(u"StartSurfeit", &P::StartSurfeit)
      .Method(u"EndSurfeit", &P::EndSurfeit)
      .Method(u"AdjustTrendDirectionRandomly", &P::AdjustTrendDirectionRandomly)
      .Method(u"UpdateTrend", &P::UpdateTrend)
      .Method(u"SetPopularity", &P::SetPopularity)
      .Method(u"ModifyPopularity", &P::ModifyPopularity)
      .Method(u"SetLongTermPopularity", &P::SetLongTermPopularity)
      .Method(u"ChangeTrend", &P::ChangeTrend);
  using G = TGenrePopularity;
  RegisterType<G>()
      .Function(u"Create", &G::Create)
      .Method(u"FinishBroadcastingProgramme", &G::FinishBroadcastingProgramme)
      .Method(u"FinishBroadcastingNews", &G::FinishBroadcastingNews);
  using M = TPopularityManager;
  RegisterType<M>()
      .Field(u"Popularities", &M::Popularities)
      .Field(u"updateInterval", &M::updateInterval)
      .Field(u"updateTimeLeft", &M::updateTimeLeft)
      .Function(u"GetInstance", &M::GetInstance)
      .Method(u"Initialize", &M::Initialize)
      .Method(u"GetByGUID", &M::GetByGUID)
      .Method(u"AddPopularity", &M::AddPopularity)
      .Method(u"RemovePopularity", &M::RemovePopularity)
      .Method(u"Update", &M::Update);
  using Modify = TGameModifierPopularity_ModifyPopularity;
  RegisterType<Modify>()
      .Field(u"popularityGUID", &Modify::popularityGUID)
      .Field(u"valueMin", &Modify::valueMin)
      .Field(u"valueMax", &Modify::valueMax)
      .Field(u"modifyProbability", &Modify::modifyProbability)
      .Method(u"CreateNewInstance", &Modify::CreateNewInstance)
      .Method(u"Init", &Modify::Init)
      .Method(u"Copy", &Modify::Copy)
      .Method(u"ToString", &Modify::ToString)
      .Method(u"RunFunc", &Modify::RunFunc);
}
