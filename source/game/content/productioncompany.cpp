/*
 * Turns a company's experience points into its level, focus points, fee and quality, and gives
 * access to the collection in which companies are looked up. The points are the shared state:
 * SetLevel and FinishProduction both write them through SetExperience, where the cap applies, and
 * the level, fee and quality are derived afresh through GetExperiencePercentage, so nothing has to
 * be refreshed after a change. The init function at the end registers both types and their members
 * under text names.
 */
#include "game/content/productioncompany.h"

#include <algorithm>
#include <cmath>

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Experience points per level.
constexpr int32_t kLevelBand = 500;

// Guards the four-element sympathy array, which is indexed with channel - 1.
bool IsChannel(int32_t channel) { return channel >= 1 && channel <= 4; }

}  // namespace

String TProductionCompanyBase::GenerateGUID() const { return u"productioncompanybase-" + IntToText(id); }

int32_t TProductionCompanyBase::GetExperience() const { return xp; }

// A maxXP of 0 or more holds the value down; there is no lower bound, so a negative value is
// stored as given.
void TProductionCompanyBase::SetExperience(int32_t value) {
  xp = maxXP >= 0 ? std::min(maxXP, value) : value;
}

void TProductionCompanyBase::SetMaxExperience(int32_t value) { maxXP = value; }

// Not clamped: without a cap, 12000 points give 1.2, so a caller that needs 0 to 1 must clamp its
// result, as GetQuality does.
float TProductionCompanyBase::GetExperiencePercentage() const {
  return static_cast<float>(xp) / static_cast<float>(MAX_XP);
}

// Spreads 19 steps over MAX_XP and drops the fraction: 5000 points give 1 + 9.5, so level 10.
int32_t TProductionCompanyBase::GetLevel() const {
  return TruncToInt(1.0f + static_cast<float>(MAX_LEVEL - 1) * GetExperiencePercentage());
}

void TProductionCompanyBase::SetLevel(int32_t level) {
  // Clamped to the levels the tables know first, so that no level overflows the experience.
  SetExperience((std::clamp(level, 1, int32_t{MAX_LEVEL}) - 1) * kLevelBand);
}

// MAX_XP holds 20 bands, and the whole bands are taken off: 1250 points are 2.5 bands, so the
// result is 0.5.
float TProductionCompanyBase::GetLevelExperiencePercentage() const {
  const float bands = static_cast<float>(MAX_XP / kLevelBand) * GetExperiencePercentage();
  return bands - std::floor(bands);
}

// The four steps add up to at most 40 + 30 + 20 + 10 = 100, so base is a percentage of the span of
// 58 points. Level 7 gives 40 + 12 = 52; 52 * 58 / 100 truncates to 30, and the minimum of 2 makes
// it 32.
int32_t TProductionCompanyBase::GetFocusPointsAtLevel(int32_t level) {
  int32_t base = 0;
  if (level >= 1) base += 8 * std::min(5, level);
  if (level > 5) base += 6 * std::min(5, level - 5);
  if (level > 10) base += 4 * std::min(5, level - 10);
  if (level > 15) base += 2 * std::min(5, level - 15);
  return base * (MAX_FOCUSPOINTS - MIN_FOCUSPOINTS) / 100 + MIN_FOCUSPOINTS;
}

int32_t TProductionCompanyBase::GetFocusPoints() const { return GetFocusPointsAtLevel(GetLevel()); }

int32_t TProductionCompanyBase::GetNextExperienceGain(StringView) const { return 0; }

void TProductionCompanyBase::SetChannelSympathy(int32_t channel, float value) {
  if (IsChannel(channel)) channelSympathy[static_cast<std::size_t>(channel - 1)] = value;
}

float TProductionCompanyBase::GetChannelSympathy(int32_t channel) const {
  return IsChannel(channel) ? channelSympathy[static_cast<std::size_t>(channel - 1)] : 0.0f;
}

int32_t TProductionCompanyBase::FinishProduction(StringView programmeGUID) {
  const String lower = ToLowerText(programmeGUID);
  for (const String& produced : producedProgrammes) {
    if (ToLowerText(produced) == lower) return 0;
  }
  // Noted before the gain is asked for, so an override of GetNextExperienceGain finds this
  // programme already in the list.
  producedProgrammes.emplace_back(programmeGUID);
  SetExperience(xp + GetNextExperienceGain(programmeGUID));
  return 1;
}

int32_t TProductionCompanyBase::GetFee(int32_t channel) const {
  float sympathyFactor = 1.0f;
  // Channel 0 and channels above 4 get here too, but read a sympathy of 0 and pay the whole fee. A
  // negative sympathy raises it.
  if (channel >= 0) sympathyFactor = 1.0f - 0.5f * GetChannelSympathy(channel);
  // The integer division cuts to hundreds: 123 points give 17840, cut to 17800, and so a fee of
  // 32800 with neutral modifiers.
  const int32_t base = TruncToInt(8000.0f * (1.0f + 100.0f * GetExperiencePercentage())) / 100 * 100;
  return TruncToInt(sympathyFactor * priceModifier * static_cast<float>(15000 + base));
}

// A base quality of 0.5 and 5000 points give 0.125 + 0.375 = 0.5 before the modifier; the clamp
// catches large modifiers and experience above MAX_XP.
float TProductionCompanyBase::GetQuality() const {
  return std::clamp((0.25f * baseQuality + 0.75f * GetExperiencePercentage()) * qualityModifier, 0.0f, 1.0f);
}

// Collection --------------------------------------------------------------------------------------

std::shared_ptr<TProductionCompanyBaseCollection> TProductionCompanyBaseCollection::GetInstance() {
  return InstanceSlot<TProductionCompanyBaseCollection>::Get();
}

TProductionCompanyBaseCollection& GetProductionCompanyBaseCollection() {
  return *TProductionCompanyBaseCollection::GetInstance();
}

std::shared_ptr<TGameObject> TProductionCompanyBaseCollection::GetByGUID(StringView guid) const {
  return GetProductionCompany(guid);
}

std::shared_ptr<TGameObject> TProductionCompanyBaseCollection::GetRandom() const {
  return GetRandomProductionCompany();
}

// The base class is named in the call on purpose: a plain GetByGUID would dispatch to the override
// above, which calls this method again without end. GetRandomProductionCompany needs the same.
ProductionCompanyPtr TProductionCompanyBaseCollection::GetProductionCompany(StringView guid) const {
  return std::dynamic_pointer_cast<TProductionCompanyBase>(TGameObjectCollection::GetByGUID(guid));
}

ProductionCompanyPtr TProductionCompanyBaseCollection::GetRandomProductionCompany() const {
  return std::dynamic_pointer_cast<TProductionCompanyBase>(TGameObjectCollection::GetRandom());
}

void InitModuleProductionCompany() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  using P = TProductionCompanyBase;
  RegisterType<P>()
      .Constant(u"MAX_XP", P::MAX_XP)
      .Constant(u"MAX_LEVEL", P::MAX_LEVEL)
      .Constant(u"MIN_FOCUSPOINTS", P::MIN_FOCUSPOINTS)
      .Constant(u"MAX_FOCUSPOINTS", P::MAX_FOCUSPOINTS)
      .Field(u"name", &P::name)
      .Field(u"producedProgrammes", &P::producedProgrammes)
      .Field(u"baseQuality", &P::baseQuality)
      .Field(u"priceModifier", &P::priceModifier)
      .Field(u"qualityModifier", &P::qualityModifier)
      .Field(u"channelSympathy", &P::channelSympathy)
      .Field(u"xp", &P::xp)
      .Field(u"maxXP", &P::maxXP)
      .Method(u"GenerateGUID", &P::GenerateGUID)
      .Method(u"GetLevel", &P::GetLevel)
      .Method(u"SetLevel", &P::SetLevel)
      .Method(u"GetLevelExperiencePercentage", &P::GetLevelExperiencePercentage)
      .Method(u"GetFocusPoints", &P::GetFocusPoints)
      .Function(u"GetFocusPointsAtLevel", &P::GetFocusPointsAtLevel)
      .Method(u"SetMaxExperience", &P::SetMaxExperience)
      .Method(u"SetExperience", &P::SetExperience)
      .Method(u"GetExperience", &P::GetExperience)
      .Method(u"GetExperiencePercentage", &P::GetExperiencePercentage)
      .Method(u"GetNextExperienceGain", &P::GetNextExperienceGain)
      .Method(u"SetChannelSympathy", &P::SetChannelSympathy)
      .Method(u"GetChannelSympathy", &P::GetChannelSympathy)
      .Method(u"FinishProduction", &P::FinishProduction)
      .Method(u"GetFee", &P::GetFee)
      .Method(u"GetQuality", &P::GetQuality);
  using C = TProductionCompanyBaseCollection;
  RegisterType<C>()
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"GetRandom", &C::GetRandom)
      .Method(u"GetProductionCompany", &C::GetProductionCompany)
      .Method(u"GetRandomProductionCompany", &C::GetRandomProductionCompany);
}
