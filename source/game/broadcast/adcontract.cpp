/*
 * Holds the behaviour of one advertising contract, which takes its terms from a shared template in
 * base and keeps only its own progress, owner and stored figures. Minimum audiences come from a
 * station map's reach, prices build on the total minimum audience, and quality builds on the
 * minimum audience. Sign fixes these figures for the new owner, and Cached then returns them
 * instead of computing again. While the contract runs, the broadcast hooks fire the template's
 * effects and the spot counters track progress. Finish or Fail ends it, which sends an event,
 * books the money and sets the state.
 */
#include "game/broadcast/adcontract.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/registry.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/gamerules.h"
#include "game/base/playerdifficulty.h"
#include "game/base/playerfinance.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/broadcast/adcontractsheet.h"
#include "game/broadcast/audiencemanager.h"
#include "game/broadcast/broadcastevents.h"
#include "game/broadcast/publicimage.h"
#include "game/broadcast/stationmapcollection.h"

namespace {

// Developer factors and where they are read:
//   registry "DEV_CONFIG" when present: MINAUDIENCEPERCENTAGE_MOD, RAWQUALITY_MOD
//   registry "DEV_CONFIG" or defaults:  PRICE_MOD and the three LIMITED_..._MULTIPLIERs
//   GameRules().devConfig:              RAWMINAUDIENCE_MOD
//   GameRules().devConfig, only when the registry holds "DEV_CONFIG":
//                                       PROFIT_MOD, PENALTY_MOD, INFOMERCIAL_PROFIT_MOD
// clang-format off
constexpr StringView kMinAudiencePercentageMod = u"DEV_ADCONTRACT_MINAUDIENCEPERCENTAGE_MOD";
constexpr StringView kRawMinAudienceMod        = u"DEV_ADCONTRACT_RAWMINAUDIENCE_MOD";
constexpr StringView kPriceMod                 = u"DEV_ADCONTRACT_PRICE_MOD";
constexpr StringView kTargetGroupMultiplier    = u"DEV_ADCONTRACT_LIMITED_TARGETGROUP_MULTIPLIER";
constexpr StringView kGenreMultiplier          = u"DEV_ADCONTRACT_LIMITED_GENRE_MULTIPLIER";
constexpr StringView kFlagMultiplier           = u"DEV_ADCONTRACT_LIMITED_PROGRAMME_FLAG_MULTIPLIER";
constexpr StringView kProfitMod                = u"DEV_ADCONTRACT_PROFIT_MOD";
constexpr StringView kPenaltyMod               = u"DEV_ADCONTRACT_PENALTY_MOD";
constexpr StringView kInfomercialProfitMod     = u"DEV_ADCONTRACT_INFOMERCIAL_PROFIT_MOD";
constexpr StringView kRawQualityMod            = u"DEV_ADCONTRACT_RAWQUALITY_MOD";

// Raw quality: the additions for a minimum audience above each step (with the start of 0.05
// together 1.0).
constexpr struct { int32_t above; float add; } kQualitySteps[] = {
    {1000, 0.01f},     {5000, 0.025f},     {10000, 0.05f},      {50000, 0.075f},
    {250000, 0.1f},    {750000, 0.19f},    {1500000, 0.25f},    {5000000, 0.25f}};
// clang-format on

constexpr int32_t kAltKeys[] = {164, 165};

// The registry's developer record; null when it holds none.
std::shared_ptr<TData> RegistryDevConfig() { return GetRegistry()->Get(u"DEV_CONFIG").As<TData>(); }

// The default stands in when there is no record at all, and it is also handed to the lookup in the
// record, so callers can pass the result straight into a product.
float DevFactor(const std::shared_ptr<TData>& record, StringView key, float defaultValue = 1.0f) {
  return record ? record->GetFloat(Value(key), defaultValue) : defaultValue;
}

// The reach of the player's station map; a player without a map reaches nobody.
int32_t ReachOf(int32_t playerID) {
  const auto map = GetStationMapCollection().FindMap(playerID);
  return map ? map->GetReach() : 0;
}

// Each name of a ","-joined list localized under prefix + name, joined by ", ".
String LocalizedNames(StringView names, StringView prefix) {
  String result;
  for (const String& name : SplitText(names, u',')) {
    // The separator is added only once the result holds text, so a list of one name gets none and
    // a longer list does not start with one.
    if (!result.empty()) result += u", ";
    result += GetLocale(String(prefix) + name);
  }
  return result;
}

// The subtraction runs in 64 bits and is narrowed afterwards. Keys of 2,000,000,000 and
// -2,000,000,000 differ by more than an int holds, and a plain int subtraction could turn the sign
// and with it the order.
int32_t Difference(int64_t a, int64_t b) { return SaturateToInt(a - b); }

// The shared frame of the sort functions: both contracts, or 1 for a missing b and -1 for a missing a.
template <class Compare>
int32_t CompareContracts(const ObjectPtr& a, const ObjectPtr& b, Compare compare) {
  // The cast also gives null for an object of another type, so such an object counts as missing.
  // The second argument is tested first, which means that two missing contracts give 1.
  const auto second = std::dynamic_pointer_cast<TAdContract>(b);
  if (!second) return 1;
  const auto first = std::dynamic_pointer_cast<TAdContract>(a);
  if (!first) return -1;
  return compare(*first, *second);
}

// The sort functions on one key: a - b, equal keys by the titles.
template <class Key>
int32_t SortByKey(const ObjectPtr& a, const ObjectPtr& b, Key key) {
  // The keys are widened to 64 bits before they are compared. Keys of 5 and 3 return 2, and the
  // titles are fetched only when the keys are equal.
  return CompareContracts(a, b, [&](TAdContract& first, TAdContract& second) {
    const int64_t keyA = key(first);
    const int64_t keyB = key(second);
    if (keyA != keyB) return Difference(keyA, keyB);
    return first.GetTitle() > second.GetTitle() ? 1 : 0;
  });
}

}  // namespace

// The two arguments use different scales: minImage is a fraction and averageImage is in points,
// hence the factor of 100. A minimum of 0.3 against 29.9 leaves 0.1, which is above the margin, so
// the image is too low; against 30 only about 0.000001 is left and the image passes. A minimum of
// 0 or less excludes nobody.
bool IsImageBelowMinimum(float minImage, float averageImage) {
  // In image points, with a margin far below a point: 0.3 (as a float, a little above) must pass an
  // image of 30, and a weighted average of 30 comes out a little below.
  constexpr double kMargin = 1e-4;
  return minImage > 0 && static_cast<double>(minImage) * 100.0 - averageImage > kMargin;
}

// ---- Identity, texts, template link ----

String TAdContract::GenerateGUID() const { return u"broadcastmaterialsource-adcontract-" + IntToText(id); }

// Only the entry at the template is given up. The base pointer stays set, so texts, terms and
// figures can still be read from a contract that has ended.
int32_t TAdContract::Remove() { return base ? base->RemoveCurrentlyUsedByContract(GetGUID()) : 0; }

// A title of the contract's own wins over the one of the template. The parent class also answers
// when there is no template to ask.
String TAdContract::GetTitle() {
  if (title || !base) return TBroadcastMaterialSource::GetTitle();
  return base->GetTitle();
}

String TAdContract::GetDescription() {
  if (description || !base) return TBroadcastMaterialSource::GetDescription();
  return base->GetDescription();
}

// A contract without a template is never available, whatever the parent class says.
bool TAdContract::IsAvailable() {
  return base && base->IsAvailable() && TBroadcastMaterialSource::IsAvailable();
}

// The template is set before the contract enters the collection, so the collection never receives
// it without its terms. The contract itself is returned for further use by the caller.
std::shared_ptr<TAdContract> TAdContract::Create(const std::shared_ptr<TAdContractBase>& base) {
  SetBase(base);
  auto self = Self<TAdContract>();
  GetAdContractCollection().Add(self);
  return self;
}

// Moves the contract's GUID from the old template to the new one; null just detaches it. Removing
// comes first, so setting the same template again still ends with the GUID registered. The GUID is
// built from id, so id must not change while a template is set. Figures stored by Sign are left as
// they are.
void TAdContract::SetBase(const std::shared_ptr<TAdContractBase>& newBase) {
  if (base) base->RemoveCurrentlyUsedByContract(GetGUID());
  if (newBase) newBase->AddCurrentlyUsedByContract(GetGUID());
  base = newBase;
}

std::shared_ptr<TAdContractBase> TAdContract::GetBase() const { return base; }

// ---- Template values ----

int32_t TAdContract::GetBlocks() const { return base ? base->GetBlocks() : 1; }
// Without a template the count is 0, so methods that divide by it test for that first.
int32_t TAdContract::GetSpotCount() const { return base ? base->spotCount : 0; }
int32_t TAdContract::GetDaysToFinish() const { return base ? base->daysToFinish : 0; }
float TAdContract::GetMinImage() const { return base ? base->minImage : 0.0f; }
bool TAdContract::IsInfomercialAllowed() const { return base && base->infomercialAllowed != 0; }
// For the genre and the programme flags -1 means no limit, while the target group uses 0 for that.
int32_t TAdContract::GetLimitedToGenre() const { return base ? base->GetLimitedToProgrammeGenre() : -1; }
int32_t TAdContract::GetLimitedToProgrammeFlag() const { return base ? base->limitedToProgrammeFlag : -1; }

// A minimum audience of 0 percent makes a target group pointless, so the limit is dropped. The
// group share in the raw audience, the price multiplier and the group text all follow this result
// and not the template's own field.
int32_t TAdContract::GetLimitedToTargetGroup() const {
  if (!base || GetMinAudiencePercentage() == 0) return 0;
  return base->GetLimitedToTargetGroup();
}

// True as soon as one group is shared. A limit of 6 matches a mask of 2, because 6 & 2 is 2, but
// not a mask of 1; a mask of 0 matches nothing.
bool TAdContract::IsLimitedToTargetGroup(int32_t mask) const {
  return (GetLimitedToTargetGroup() & mask) != 0;
}

// A negative mask asks for the contract's own limit, whereas 0 is taken as given and leads to the
// text for no group.
String TAdContract::GetLimitedToTargetGroupString(int32_t mask) const {
  if (mask < 0) mask = GetLimitedToTargetGroup();
  if (mask < 1) return GetLocale(u"TARGETGROUP_NONE");
  return LocalizedNames(ZVRTargetGroup::GetAsString(mask), u"TARGETGROUP_");
}

// A negative genre asks for the contract's own limit. If that is negative too, there is no limit
// and the text is empty; genre 0 is looked up like the others.
String TAdContract::GetLimitedToGenreString(int32_t genre) const {
  if (genre < 0) genre = GetLimitedToGenre();
  if (genre < 0) return String();
  return GetLocale(u"PROGRAMME_GENRE_" + ZVRProgrammeGenre::GetAsString(genre));
}

String TAdContract::GetLimitedToProgrammeFlagString(int32_t flags) const {
  if (flags < 0) flags = GetLimitedToProgrammeFlag();
  if (flags < 0) return String();
  return LocalizedNames(ZVRProgrammeDataFlag::GetAsString(flags), u"PROGRAMME_FLAG_");
}

// ---- Minimum audiences ----

float TAdContract::GetMinAudiencePercentage(float value) const {
  // Written as a negation so that NaN, for which each comparison is false, falls back to the
  // template's value just as a negative number does.
  if (!(value >= 0)) value = base ? base->minAudienceBase : 0.0f;
  // The factor also applies to a value passed in by the caller, and it comes before the clamp:
  // 0.75 with a factor of 2 gives 1.5 and ends as 1.0.
  if (const auto dev = RegistryDevConfig()) value *= DevFactor(dev, kMinAudiencePercentageMod);
  return MathHelper::Clamp(value, 0.0f, 1.0f);
}

// Narrows an audience in steps and drops the fraction after each one. A reach of 1,000,000 with a
// group share of 0.5 becomes 500,000, and a minimum of 0.25 makes that 125,000. With
// getTotalAudience the group step is left out and the result is 250,000. The developer factor
// comes last.
int32_t TAdContract::GetRawMinAudienceForPlayer(int32_t playerID, bool getTotalAudience, int32_t audience) {
  // A negative audience means that none was given. Player 0 or below stands for nobody in
  // particular and gets the average reach, so a contract without an owner can still show figures.
  // An audience of 0 from the caller is kept.
  if (audience < 0) audience = playerID > 0 ? ReachOf(playerID) : GetStationMapCollection().GetAverageReach();
  const int32_t group = GetLimitedToTargetGroup();
  if (!getTotalAudience && group > 0) {
    audience = TruncToInt(AudienceManager().GetTargetGroupPercentage(group) * static_cast<float>(audience));
  }
  const int32_t value = TruncToInt(GetMinAudiencePercentage() * static_cast<float>(audience));
  return TruncToInt(DevFactor(GameRules().devConfig, kRawMinAudienceMod) * static_cast<float>(value));
}

int32_t TAdContract::GetRawMinAudience(int32_t playerID, bool getTotalAudience) {
  return GetRawMinAudienceForPlayer(PlayerOrOwner(playerID), getTotalAudience);
}

// Decides between a stored figure and a new one. The stored one belongs to the owner, so it counts
// only when the owner asks, the owner is a real player and the field is not negative; -1 marks an
// empty field, while 0 is a valid figure. A new result is returned but not written back: Sign
// fills the fields.
template <class Compute>
int32_t TAdContract::Cached(int32_t stored, int32_t playerID, bool invalidate, Compute compute) {
  if (!invalidate && owner >= 1 && owner == playerID && stored >= 0) return stored;
  return compute();
}

// For the owner this is the number fixed at signing, so a later change of the reach does not move
// the target. Other players get a figure from their own current reach.
int32_t TAdContract::GetMinAudienceForPlayer(int32_t playerID, bool invalidate) {
  return Cached(minAudience, playerID, invalidate, [&] {
    return SaturateToInt(TFunctions::RoundToBeautifulValue(GetRawMinAudienceForPlayer(playerID, false)));
  });
}

int32_t TAdContract::GetMinAudience(int32_t playerID) {
  return GetMinAudienceForPlayer(PlayerOrOwner(playerID), false);
}

// The total counts the whole audience and not just the target group, so it can be far above the
// minimum audience for a limited contract.
int32_t TAdContract::GetTotalRawMinAudienceForPlayer(int32_t playerID) {
  return GetRawMinAudienceForPlayer(playerID, true);
}

int32_t TAdContract::GetTotalRawMinAudience(int32_t playerID) {
  return GetTotalRawMinAudienceForPlayer(PlayerOrOwner(playerID));
}

int32_t TAdContract::GetTotalMinAudienceForPlayer(int32_t playerID, bool invalidate) {
  return Cached(totalMinAudience, playerID, invalidate, [&] {
    return SaturateToInt(TFunctions::RoundToBeautifulValue(GetTotalRawMinAudienceForPlayer(playerID)));
  });
}

// An owner below 1 gets no stored figure here, and the raw calculation then uses the average
// reach.
int32_t TAdContract::GetTotalMinAudience() { return GetTotalMinAudienceForPlayer(owner, false); }

// ---- Prices ----

double TAdContract::GetCPM(double baseCPM, double maxCPM, double influence) {
  if (baseCPM == 0) return 0;
  // A base below the cap passes unchanged; only the part above the cap is damped in the lines that
  // follow.
  if (baseCPM < maxCPM) return baseCPM;
  const double damping = THelper::LogisticalInfluence_Euler(static_cast<float>(influence), 3.0f, 1);
  // With a base of 30, a cap of 20 and a damping of 0.4 the result is 20 + 10 * 0.6 = 26. The
  // outer maximum keeps the result from falling under the cap should the damping exceed 1.
  return std::max(maxCPM, maxCPM + (baseCPM - maxCPM) * (1.0 - damping));
}

// Turns a base value into a price by way of the thousand-viewer rate, the cap, the limits on the
// contract and, for profits, the difficulty. A template with fixedPrice leaves at the first line,
// so none of these steps touches its value.
int32_t TAdContract::CalculatePricesForPlayer(float baseValue, int32_t playerID, int32_t priceType) {
  if (base && base->fixedPrice) return TruncToInt(baseValue * static_cast<float>(GetSpotCount()));
  int32_t population = GetStationMapCollection().GetPopulation();
  // A population this low would make population / 1000 come to 0 or 1, and 0 could not serve as a
  // divisor further down. The console gets a message and the calculation goes on with 1000.
  if (population <= 1000) {
    GetConsole().WriteLine(u"StationMap Population too low: " + IntToText(population));
    population = 1000;
  }
  const int32_t pricePerSpotMax = GameRules().adContractPricePerSpotMax;
  // Both divisions are on integers. With a maximum of 1,000,000 per spot and a population of
  // 80,000,000 the cap is 1,000,000 / 80,000 = 12, the half being dropped.
  const int32_t maxCPM = pricePerSpotMax / std::max(1, population / 1000);
  const int32_t totalMin = GetTotalMinAudienceForPlayer(playerID, false);
  // The influence is an integer quotient: 0 while the total minimum audience is below the population.
  const double cpm = GetCPM(baseValue, maxCPM, totalMin / population);
  // The rate is paid per full thousand viewers, with at least one thousand charged. A total of
  // 250,900 counts as 250, so a rate of 12 gives 3000; a total of 600 counts as 1.
  double price = cpm * std::max(1, totalMin / 1000);
  // The maximum is applied before the factors below, so a surcharge may still lift the price above
  // it.
  price = std::min(price, static_cast<double>(pricePerSpotMax));

  const auto dev = RegistryDevConfig();
  price *= DevFactor(dev, kPriceMod);
  if (GetLimitedToTargetGroup() > 0) price *= DevFactor(dev, kTargetGroupMultiplier, 1.0f);
  // The surcharges multiply each other. Without a developer record, a contract with both a genre
  // and a flag limit costs 1.5 * 1.25 = 1.875 times the plain price.
  if (GetLimitedToGenre() > 0) price *= DevFactor(dev, kGenreMultiplier, 1.5f);
  if (GetLimitedToProgrammeFlag() > 0) price *= DevFactor(dev, kFlagMultiplier, 1.25f);
  // Only the profit depends on the player's difficulty; this factor leaves penalties and
  // infomercial income alone.
  if (priceType == PRICETYPE_PROFIT)
    price *= GetPlayerDifficulty(IntToText(playerID))->advertisementProfitMod;
  return SaturateToInt(TFunctions::RoundToBeautifulValue(price));
}

int32_t TAdContract::ScaledPrice(float baseValue, int32_t playerID, int32_t priceType, StringView devKey) {
  // The product is formed in 64 bits because it can pass the int range: 3,000,000 times 1000 spots
  // is 3,000,000,000. It is narrowed only at the return.
  const int64_t price =
      static_cast<int64_t>(CalculatePricesForPlayer(baseValue, playerID, priceType)) * GetSpotCount();
  if (!RegistryDevConfig()) return SaturateToInt(price);
  return TruncToInt(static_cast<double>(price) * DevFactor(GameRules().devConfig, devKey));
}

// Without a template the spot count is 0, so the product in ScaledPrice and with it the profit is
// 0.
int32_t TAdContract::GetProfitForPlayer(int32_t playerID, bool invalidate) {
  return Cached(profit, playerID, invalidate, [&] {
    return ScaledPrice(base ? base->profitBase : 0.0f, playerID, PRICETYPE_PROFIT, kProfitMod);
  });
}

int32_t TAdContract::GetProfit(int32_t playerID) {
  return GetProfitForPlayer(PlayerOrOwner(playerID), false);
}

int32_t TAdContract::GetPenaltyForPlayer(int32_t playerID, bool invalidate) {
  return Cached(penalty, playerID, invalidate, [&] {
    return ScaledPrice(base ? base->penaltyBase : 0.0f, playerID, PRICETYPE_PENALTY, kPenaltyMod);
  });
}

int32_t TAdContract::GetPenalty(int32_t playerID) {
  return GetPenaltyForPlayer(PlayerOrOwner(playerID), false);
}

// Unlike profit and penalty, this figure is not multiplied by the number of spots. A fixed
// infomercial profit skips the price calculation but still gets the developer factor.
int32_t TAdContract::GetInfomercialProfitForPlayer(int32_t playerID, bool invalidate) {
  return Cached(infomercialProfit, playerID, invalidate, [&] {
    if (!base) return 0;
    double value = base->fixedInfomercialProfit
                       ? base->infomercialProfitBase
                       : CalculatePricesForPlayer(static_cast<float>(base->infomercialProfitBase), playerID,
                                                  PRICETYPE_INFOMERCIALPROFIT);
    if (RegistryDevConfig()) value *= DevFactor(GameRules().devConfig, kInfomercialProfitMod);
    return TruncToInt(value);
  });
}

int32_t TAdContract::GetInfomercialProfit(int32_t playerID) {
  return GetInfomercialProfitForPlayer(PlayerOrOwner(playerID), false);
}

float TAdContract::GetPerViewerRevenueForPlayer(int32_t playerID) {
  // A true answer also implies that base is set, which the lines below rely on.
  if (!IsInfomercialAllowed()) return 0;
  // The infomercial profit is meant per thousand viewers, so a thousandth of it is the share of
  // one viewer.
  const float revenue = static_cast<float>(GetInfomercialProfitForPlayer(playerID, false)) * 0.001f;
  // Starts as a full loss, so a template whose maximum topicality is 0 earns just the floor. With
  // a profit of 500 and half of the topicality left, the loss is 0.5 and the revenue is 0.5 * (0.1
  // + 0.45) = 0.275.
  float loss = 1.0f;
  if (base->GetMaxInfomercialTopicality() > 0) {
    loss = 1.0f - base->GetInfomercialTopicality() / base->GetMaxInfomercialTopicality();
  }
  // A worn-off infomercial still earns 10 %.
  return revenue * (0.1f + 0.9f * (1.0f - loss));
}

float TAdContract::GetPerViewerRevenue() { return GetPerViewerRevenueForPlayer(owner); }

// ---- Quality ----

float TAdContract::GetRawQualityForPlayer(int32_t playerID) {
  const int32_t audience = GetMinAudienceForPlayer(playerID, false);
  float steps = 0.05f;
  // The steps add up, and a step counts only when it is exceeded. A minimum audience of 60,000
  // passes the first four and gives 0.05 + 0.01 + 0.025 + 0.05 + 0.075 = 0.21, while exactly 1000
  // adds nothing.
  for (const auto& step : kQualitySteps) {
    if (audience > step.above) steps += step.add;
  }
  // The weights sum to 1. A template quality of 0.5, steps of 0.21 and a minimum image of 0.2 give
  // 0.35 + 0.0315 + 0.03 = 0.4115.
  float quality = 0.7f * (base ? base->GetQuality() : 0.0f) + 0.15f * steps + 0.15f * GetMinImage();
  if (const auto dev = RegistryDevConfig()) quality *= DevFactor(dev, kRawQualityMod);
  return MathHelper::Clamp(quality, 0.01f, 1.0f);
}

float TAdContract::GetRawQuality() { return GetRawQualityForPlayer(owner); }

float TAdContract::GetQualityForPlayer(int32_t playerID) {
  // Topicality enters squared and can take away at most three quarters: 0.5 leaves 0.25 + 0.75 *
  // 0.25 = 0.4375 of the raw quality. Without a template it is 0, and a quarter remains.
  const float topicality = base ? base->GetInfomercialTopicality() : 0.0f;
  return MathHelper::Clamp(GetRawQualityForPlayer(playerID) * (0.25f + 0.75f * topicality * topicality),
                           0.01f, 1.0f);
}

float TAdContract::GetQuality() { return GetQualityForPlayer(owner); }

// ---- Signing ----

bool TAdContract::IsAvailableToSign(int32_t playerID) {
  // A signed contract is closed to each player, its owner included.
  if (IsSigned()) return false;
  if (GetMinImage() <= 0) return true;
  const auto image = GetPublicImageCollection().Get(playerID);
  // A player without a public image is treated as having an image of 0 and so fails a minimum that
  // matters.
  return !IsImageBelowMinimum(GetMinImage(), image ? image->GetAverageImage() : 0.0f);
}

// Gives the contract to newOwner and fixes the figures for that player. It returns false and
// changes nothing if that player already owns it, even with force. Otherwise force skips the whole
// check, including the one for being signed, so it can move a running contract to another player.
bool TAdContract::Sign(int32_t newOwner, int32_t day, bool force) {
  if (newOwner == owner) return false;
  if (!force && !IsAvailableToSign(newOwner)) return false;
  owner = newOwner;
  // Figures stored for an earlier owner are not the new owner's (the prices read the cached total
  // minimum audience).
  profit = penalty = infomercialProfit = minAudience = totalMinAudience = -1;
  // The total minimum audience is still -1 while the prices are worked out, so they compute it
  // from the new owner's reach. It is stored last, from the same source.
  profit = GetProfitForPlayer(owner, true);
  penalty = GetPenaltyForPlayer(owner, true);
  infomercialProfit = GetInfomercialProfitForPlayer(owner, true);
  minAudience = GetMinAudienceForPlayer(owner, true);
  totalMinAudience = GetTotalMinAudienceForPlayer(owner, true);
  // A negative day means today. IsSigned needs this field as well as the owner, so setting the
  // owner alone does not make the contract count as signed.
  daySigned = day < 0 ? GetWorldTime().GetDay() : day;
  return true;
}

bool TAdContract::IsSigned() const { return owner >= 1 && daySigned >= 0; }
// Depends on the state that End sets and not on the spots: all spots may be sent while the
// contract is not yet completed.
bool TAdContract::IsCompleted() const { return state == STATE_OK; }
bool TAdContract::IsFailed() const { return state == STATE_FAILED; }

// ---- Spots ----

bool TAdContract::SetSpotsSent(int32_t n) {
  // An unchanged count sends no event and returns false, so listeners hear only of real changes.
  if (n == spotsSent) return false;
  spotsSent = n;
  // Triggered after the field is set, so a listener that asks the contract reads the new count.
  TEventSimple::Create(AdContractEvent::kOnSetSpotsSent, nullptr, Value(Self<TAdContract>()))->Trigger();
  return true;
}

void TAdContract::SetSpotsPlanned(int32_t n) { spotsPlanned = n; }
int32_t TAdContract::GetSpotsPlanned() const { return spotsPlanned; }
int32_t TAdContract::GetSpotsSent() const { return spotsSent; }
// Goes below 0 when more spots were sent than the contract asks for.
int32_t TAdContract::GetSpotsToSend() const { return GetSpotCount() - spotsSent; }
// Looks at the spots alone and neither books nor ends anything; that is left to Finish.
bool TAdContract::isSuccessful() const { return spotsSent >= GetSpotCount(); }

// With 8 spots, 2 of them sent, the result is 6 / 8 = 0.75. No spots at all give 0 instead of a
// division by zero.
float TAdContract::GetSpotsToSendPercentage() const {
  const int32_t count = GetSpotCount();
  return count == 0 ? 0.0f : static_cast<float>(GetSpotsToSend()) / static_cast<float>(count);
}

// ---- Deadlines ----

int32_t TAdContract::GetDaysLeft(int32_t currentDay) {
  // An unsigned contract has its full term left, since its days do not run yet.
  if (!IsSigned()) return GetDaysToFinish();
  if (currentDay < 0) currentDay = GetWorldTime().GetDay();
  // Signed on day 10 with 3 days to finish, it has 1 day left on day 12, 0 on day 13 and -1 on day
  // 14. So 0 still means the last valid day.
  return GetDaysToFinish() + daySigned - currentDay;
}

// The extra day puts the end at the start of the day after the last one. Signed on day 10 with 3
// days, the contract ends when day 14 begins, and day 13 counts in full. An unsigned contract is
// treated as if signed today.
int64_t TAdContract::GetEndTime() {
  const int32_t signedOn = IsSigned() ? daySigned : GetWorldTime().GetDay();
  return TruncToLong(GetWorldTime().MakeTime(0, signedOn + GetDaysToFinish() + 1, 0, 0, 0));
}

// The start is the beginning of the day of signing, whatever the hour was; for an unsigned
// contract it is the present moment.
int64_t TAdContract::GetStartTime() {
  if (!IsSigned()) return TruncToLong(GetWorldTime().GetTimeGone());
  return TruncToLong(GetWorldTime().MakeTime(0, daySigned, 0, 0, 0));
}

// A negative time means now. The result turns negative once the deadline has passed.
int64_t TAdContract::GetTimeLeft(int64_t time) {
  if (time < 0) time = TruncToLong(GetWorldTime().GetTimeGone());
  return WrappingSubtract(GetEndTime(), time);
}

float TAdContract::GetTimeGonePercentage(int64_t time) {
  if (!IsSigned()) return 0;
  // The span covers the signing day as well as the days to finish, so 3 days make a span of 4. Two
  // days after the start, half of it is left and the result is 0.5; after the deadline it exceeds
  // 1.
  const double span = static_cast<double>(WrappingSubtract(GetEndTime(), GetStartTime()));
  return static_cast<float>(1.0 - static_cast<double>(GetTimeLeft(time)) / span);
}

// ---- Ending ----

void TAdContract::End(int64_t time, StringView trigger, bool finished) {
  auto data = TData::Create();
  data->AddNumber(u"time", static_cast<double>(time));
  // Listeners run before the money is booked and before the state changes, so they still see the
  // earlier state.
  TEventSimple::Create(trigger, data, Value(Self<TAdContract>()))->Trigger();
  // The money goes into the owner's book for the day of the given time, which need not be today.
  // If there is no such book, nothing is booked but the contract still ends.
  if (const auto book = GetPlayerFinance(owner, GetWorldTime().GetDay(static_cast<double>(time)))) {
    const ObjectPtr self = Self<TAdContract>();
    finished ? book->EarnAdProfit(GetProfit(), self) : book->PayPenalty(GetPenalty(), self);
  }
  stateTime = time;
  state = finished ? STATE_OK : STATE_FAILED;
}

// The state is tested so that a contract which has already ended earns no second profit. Remove
// runs in either case and comes last, so the GUID is still registered at the template while the
// listeners of End run.
void TAdContract::Finish(int64_t time) {
  if (state == 0) End(time, AdContractEvent::kOnFinish, true);
  Remove();
}

void TAdContract::Fail(int64_t time) {
  End(time, AdContractEvent::kOnFail, false);
  Remove();
}

// ---- Broadcast hooks ----

void TAdContract::RunEffects(const std::shared_ptr<TData>& data, bool firstTime, int32_t flag,
                             StringView firstTrigger, StringView trigger) {
  // Both callers return early without a template, so base is set here.
  const auto effects = base->effects;
  // The first-time trigger needs both a template that was not broadcast before and a flag that is
  // not yet set. The flag sits on the template, so contracts that share a template also share the
  // one first time.
  if (firstTime && !base->hasBroadcastFlag(flag)) {
    if (effects) effects->Update(firstTrigger, data);
    // Set even when there are no effects, so effects added later do not get a belated first time.
    base->SetBroadcastFlag(flag, true);
  }
  // The ordinary trigger also runs on the first broadcast, after the first-time one.
  if (effects) effects->Update(trigger, data);
}

int32_t TAdContract::doBeginBroadcast(int32_t playerID, int32_t broadcastType) {
  if (!base) return 0;
  auto data = TData::Create();
  data->Add(u"contract", Value(Self<TAdContract>())).AddNumber(u"playerID", playerID);
  using Flag = ZVRBroadcastMaterialSourceFlag;
  // Spots and infomercials have separate counters, flags and triggers, so each kind has a first
  // time of its own. Other broadcast types run no effects and return 0.
  if (broadcastType == ZVRBroadcastMaterialType::ADVERTISEMENT) {
    RunEffects(data, base->GetTimesBroadcasted(-1) == 0, Flag::BROADCAST_FIRST_TIME, u"broadcastFirstTime",
               u"broadcast");
  } else if (broadcastType == ZVRBroadcastMaterialType::PROGRAMME) {
    RunEffects(data, base->GetTimesBroadcastedAsInfomercial(-1) == 0, Flag::BROADCAST_FIRST_TIME_SPECIAL,
               u"broadcastFirstTimeInfomercial", u"broadcastInfomercial");
  } else {
    return 0;
  }
  return 1;
}

int32_t TAdContract::doFinishBroadcast(int32_t playerID, int32_t broadcastType) {
  if (!base) return 0;
  auto data = TData::Create();
  // Effects find the contract under "source" here, but under "contract" when a broadcast begins.
  data->Add(u"source", Value(Self<TAdContract>())).AddNumber(u"playerID", playerID);
  using Flag = ZVRBroadcastMaterialSourceFlag;
  if (broadcastType == ZVRBroadcastMaterialType::ADVERTISEMENT) {
    // The counter must still be 0 at this point for the first-time trigger to run, so it may be
    // raised only after this call.
    RunEffects(data, base->GetTimesBroadcasted(-1) == 0, Flag::BROADCAST_FIRST_TIME_DONE,
               u"broadcastFirstTimeDone", u"broadcastDone");
  } else if (broadcastType == ZVRBroadcastMaterialType::PROGRAMME) {
    RunEffects(data, base->GetTimesBroadcastedAsInfomercial(-1) == 0, Flag::BROADCAST_FIRST_TIME_SPECIAL_DONE,
               u"broadcastFirstTimeInfomercialDone", u"broadcastInfomercialDone");
  } else {
    return 0;
  }
  return 1;
}

// ---- Values for the computer player ----

float TAdContract::GetAttractiveness() const { return attractiveness; }
void TAdContract::SetAttractiveness(float value) { attractiveness = value; }

// What is at stake per spot: winning the profit and avoiding the penalty count alike. The sum is
// formed in 64 bits and the division drops the fraction, so 1000 and 501 over 4 spots give 375.
float TAdContract::GetFinanceWeight() {
  const int64_t spots = GetSpotCount();
  if (spots == 0) return 0;
  return static_cast<float>((static_cast<int64_t>(GetProfit()) + GetPenalty()) / spots);
}

// Time left for each spot of the whole contract, so a smaller number means less room. Spots
// already sent do not ease it.
float TAdContract::GetPressure() {
  const int64_t spots = GetSpotCount();
  return spots == 0 ? 0.0f : static_cast<float>(GetTimeLeft() / spots);
}

// Counts only the spots still to send. Once none is left the result is 0, which here means that
// nothing remains to be done and not that time is up.
float TAdContract::GetCurrentPressure() {
  const int64_t spots = GetSpotsToSend();
  return spots == 0 ? 0.0f : static_cast<float>(GetTimeLeft() / spots);
}

float TAdContract::GetAcuteness() {
  if (GetDaysLeft() < 0) return 0;
  const float gone = GetTimeGonePercentage();
  // The cube keeps the value low early on and lets it climb towards the deadline. With half of the
  // time gone and 6 of 8 spots open it is 0.125 * 0.75 * 6 = 0.5625. An unsigned contract has a
  // time share of 0 and so gives 0.
  return gone * gone * gone * GetSpotsToSendPercentage() * static_cast<float>(GetSpotsToSend());
}

int32_t TAdContract::SendMinimalBlocksToday() {
  // Today can still be used, so it is added to the days left.
  const int32_t days = GetDaysLeft() + 1;
  const int32_t spots = GetSpotsToSend();
  if (days <= 0 || spots <= 0) return 0;
  if (days >= 3) return 1;
  // Division rounded up, so that the last day is not left with more than its share: 5 spots over 2
  // days need 3 today, and on the final day all open spots are due.
  return (spots + days - 1) / days;
}

// ---- Sorting ----

int32_t TAdContract::SortByName(const ObjectPtr& a, const ObjectPtr& b) {
  return CompareContracts(a, b, [](TAdContract& first, TAdContract& second) {
    // Titles are compared in lower case, so capitals do not affect the order. The template's
    // minimum audience decides only between equal titles.
    const String titleA = ToLowerText(first.GetTitle());
    const String titleB = ToLowerText(second.GetTitle());
    if (titleA != titleB) return titleA < titleB ? -1 : 1;
    const float baseA = first.base ? first.base->minAudienceBase : 0.0f;
    const float baseB = second.base ? second.base->minAudienceBase : 0.0f;
    return baseA > baseB ? 1 : 0;
  });
}

int32_t TAdContract::SortByClassification(const ObjectPtr& a, const ObjectPtr& b) {
  return SortByKey(a, b, [](TAdContract& contract) { return contract.adAgencyClassification; });
}

int32_t TAdContract::SortByProfit(const ObjectPtr& a, const ObjectPtr& b) {
  // A contract without an owner has no stored figure to use, so its profit is worked out again for
  // each comparison.
  return SortByKey(a, b, [](TAdContract& contract) { return contract.GetProfit(); });
}

int32_t TAdContract::SortByMinAudience(const ObjectPtr& a, const ObjectPtr& b) {
  return SortByKey(a, b, [](TAdContract& contract) { return contract.GetMinAudience(); });
}

int32_t TAdContract::SortByMinAudienceRelative(const ObjectPtr& a, const ObjectPtr& b) {
  return SortByKey(a, b, [](TAdContract& contract) {
    // Dividing by the group's share of the population makes limits to different groups comparable:
    // 50,000 viewers out of a group with a share of 0.5 weigh as much as 100,000 out of everybody.
    const float share = AudienceManager().GetTargetGroupPercentage(contract.GetLimitedToTargetGroup());
    return TruncToInt(static_cast<float>(contract.GetMinAudience()) / share);
  });
}

int32_t TAdContract::SortByDaysLeft(const ObjectPtr& a, const ObjectPtr& b) {
  return SortByKey(a, b, [](TAdContract& contract) { return contract.GetDaysLeft(); });
}

int32_t TAdContract::SortBySpotsToSend(const ObjectPtr& a, const ObjectPtr& b) {
  return SortByKey(a, b, [](TAdContract& contract) { return contract.GetSpotsToSend(); });
}

// ---- The data sheet ----

void TAdContract::ShowSheet(int32_t x, int32_t y, int32_t align, int32_t showMode, int32_t forPlayerID) {
  // Mode 2 is the infomercial sheet and mode 4 the advertisement sheet, which is also the default
  // for 0. Other modes draw nothing unless a key below changes them.
  if (showMode == 0) showMode = 4;
  const bool alt = std::any_of(std::begin(kAltKeys), std::end(kAltKeys),
                               [](int32_t key) { return KeyManager().isDown(key) != 0; });
  // Holding one of the keys swaps the two sheets. Each mode other than 2 turns into 2.
  if (alt) showMode = showMode == 2 ? 4 : 2;
  if (showMode == 2) ShowInfomercialSheet(x, y, align, forPlayerID);
  if (showMode == 4) ShowAdvertisementSheet(x, y, align, forPlayerID);
}

void TAdContract::ShowInfomercialSheet(int32_t x, int32_t y, int32_t align, int32_t forPlayerID) {
  DrawInfomercialSheet(*this, x, y, align, forPlayerID);
}

void TAdContract::ShowAdvertisementSheet(int32_t x, int32_t y, int32_t align, int32_t forPlayerID) {
  DrawAdvertisementSheet(*this, x, y, align, forPlayerID);
}

// Sets up the modules used here before the type itself is registered.
void InitModuleAdContract() {
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleLocalization();
  InitModuleMathHelper();
  InitModuleRegistry();
  InitModuleGameFunctions();
  InitModuleHelper();
  InitModuleInput();
  InitModuleGameConstants();
  InitModuleGameRules();
  InitModulePlayerDifficulty();
  InitModulePlayerFinance();
  InitModuleWorldTime();
  InitModuleAdContractBase();
  InitModuleAdContractCollection();
  InitModuleAudienceManager();
  InitModulePublicImage();
  InitModuleStationMapCollection();
  InitModuleAdContractSheet();
  constexpr StringView kScript = u"_exposeToLua";
  using A = TAdContract;
  // The strings are the names under which members are looked up, so they must stay in step with
  // their users when a member is renamed. Members with kScript carry the "_exposeToLua" mark:
  // GetProfit has it, while Sign, Finish and Fail do not. Functions called without an object, such
  // as the sort functions and GetCPM, are added with Function instead of Method.
  RegisterType<A>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"PRICETYPE_PROFIT", A::PRICETYPE_PROFIT)
      .Constant(u"PRICETYPE_PENALTY", A::PRICETYPE_PENALTY)
      .Constant(u"PRICETYPE_INFOMERCIALPROFIT", A::PRICETYPE_INFOMERCIALPROFIT)
      .Constant(u"STATE_OK", A::STATE_OK)
      .Constant(u"STATE_FAILED", A::STATE_FAILED)
      .Field(u"base", &A::base)
      .Field(u"spotsSent", &A::spotsSent)
      .Field(u"spotsPlanned", &A::spotsPlanned)
      .Field(u"daySigned", &A::daySigned, kScript)
      .Field(u"profit", &A::profit)
      .Field(u"penalty", &A::penalty)
      .Field(u"infomercialProfit", &A::infomercialProfit)
      .Field(u"minAudience", &A::minAudience)
      .Field(u"totalMinAudience", &A::totalMinAudience)
      .Field(u"attractiveness", &A::attractiveness)
      .Field(u"adAgencyClassification", &A::adAgencyClassification)
      .Field(u"stateTime", &A::stateTime)
      .Field(u"state", &A::state)
      .Method(u"GenerateGUID", &A::GenerateGUID)
      .Method(u"Remove", &A::Remove)
      .Method(u"GetTitle", &A::GetTitle, kScript)
      .Method(u"GetDescription", &A::GetDescription, kScript)
      .Method(u"IsAvailable", &A::IsAvailable)
      .Method(u"doBeginBroadcast", &A::doBeginBroadcast)
      .Method(u"doFinishBroadcast", &A::doFinishBroadcast)
      .Method(u"Create", &A::Create)
      .Method(u"SetBase", &A::SetBase)
      .Function(u"SortByName", &A::SortByName)
      .Function(u"SortByClassification", &A::SortByClassification)
      .Function(u"SortByProfit", &A::SortByProfit)
      .Function(u"SortByMinAudience", &A::SortByMinAudience)
      .Function(u"SortByMinAudienceRelative", &A::SortByMinAudienceRelative)
      .Function(u"SortByDaysLeft", &A::SortByDaysLeft)
      .Function(u"SortBySpotsToSend", &A::SortBySpotsToSend)
      .Method(u"SetSpotsSent", &A::SetSpotsSent)
      .Method(u"GetPerViewerRevenueForPlayer", &A::GetPerViewerRevenueForPlayer, kScript)
      .Method(u"GetPerViewerRevenue", &A::GetPerViewerRevenue, kScript)
      .Method(u"GetBlocks", &A::GetBlocks, kScript)
      .Method(u"Sign", &A::Sign)
      .Method(u"IsAvailableToSign", &A::IsAvailableToSign, kScript)
      .Method(u"IsSigned", &A::IsSigned, kScript)
      .Method(u"IsCompleted", &A::IsCompleted, kScript)
      .Method(u"IsFailed", &A::IsFailed, kScript)
      .Method(u"GetMinAudiencePercentage", &A::GetMinAudiencePercentage, kScript)
      .Method(u"GetRawQualityForPlayer", &A::GetRawQualityForPlayer, kScript)
      .Method(u"GetRawQuality", &A::GetRawQuality, kScript)
      .Method(u"GetQualityForPlayer", &A::GetQualityForPlayer, kScript)
      .Method(u"GetQuality", &A::GetQuality, kScript)
      .Method(u"IsInfomercialAllowed", &A::IsInfomercialAllowed, kScript)
      .Method(u"Fail", &A::Fail)
      .Method(u"Finish", &A::Finish)
      .Method(u"GetProfitForPlayer", &A::GetProfitForPlayer, kScript)
      .Method(u"GetProfit", &A::GetProfit, kScript)
      .Method(u"GetInfomercialProfitForPlayer", &A::GetInfomercialProfitForPlayer, kScript)
      .Method(u"GetInfomercialProfit", &A::GetInfomercialProfit, kScript)
      .Method(u"GetPenaltyForPlayer", &A::GetPenaltyForPlayer, kScript)
      .Method(u"GetPenalty", &A::GetPenalty, kScript)
      .Function(u"GetCPM", &A::GetCPM)
      .Method(u"CalculatePricesForPlayer", &A::CalculatePricesForPlayer)
      .Method(u"GetRawMinAudienceForPlayer", &A::GetRawMinAudienceForPlayer, kScript)
      .Method(u"GetRawMinAudience", &A::GetRawMinAudience, kScript)
      .Method(u"GetMinAudienceForPlayer", &A::GetMinAudienceForPlayer, kScript)
      .Method(u"GetMinAudience", &A::GetMinAudience, kScript)
      .Method(u"GetTotalRawMinAudienceForPlayer", &A::GetTotalRawMinAudienceForPlayer, kScript)
      .Method(u"GetTotalRawMinAudience", &A::GetTotalRawMinAudience, kScript)
      .Method(u"GetTotalMinAudienceForPlayer", &A::GetTotalMinAudienceForPlayer, kScript)
      .Method(u"GetTotalMinAudience", &A::GetTotalMinAudience, kScript)
      .Method(u"GetDaysLeft", &A::GetDaysLeft, kScript)
      .Method(u"GetEndTime", &A::GetEndTime, kScript)
      .Method(u"GetStartTime", &A::GetStartTime, kScript)
      .Method(u"GetTimeLeft", &A::GetTimeLeft, kScript)
      .Method(u"GetTimeGonePercentage", &A::GetTimeGonePercentage, kScript)
      .Method(u"GetBase", &A::GetBase)
      .Method(u"isSuccessful", &A::isSuccessful, kScript)
      .Method(u"GetSpotsToSendPercentage", &A::GetSpotsToSendPercentage, kScript)
      .Method(u"GetSpotsToSend", &A::GetSpotsToSend, kScript)
      .Method(u"SetSpotsPlanned", &A::SetSpotsPlanned)
      .Method(u"GetSpotsPlanned", &A::GetSpotsPlanned, kScript)
      .Method(u"GetSpotsSent", &A::GetSpotsSent, kScript)
      .Method(u"GetSpotCount", &A::GetSpotCount, kScript)
      .Method(u"GetDaysToFinish", &A::GetDaysToFinish, kScript)
      .Method(u"GetMinImage", &A::GetMinImage, kScript)
      .Method(u"IsLimitedToTargetGroup", &A::IsLimitedToTargetGroup, kScript)
      .Method(u"GetLimitedToTargetGroup", &A::GetLimitedToTargetGroup, kScript)
      .Method(u"GetLimitedToTargetGroupString", &A::GetLimitedToTargetGroupString, kScript)
      .Method(u"GetLimitedToGenre", &A::GetLimitedToGenre, kScript)
      .Method(u"GetLimitedToGenreString", &A::GetLimitedToGenreString, kScript)
      .Method(u"GetLimitedToProgrammeFlag", &A::GetLimitedToProgrammeFlag, kScript)
      .Method(u"GetLimitedToProgrammeFlagString", &A::GetLimitedToProgrammeFlagString, kScript)
      .Method(u"ShowSheet", &A::ShowSheet)
      .Method(u"ShowInfomercialSheet", &A::ShowInfomercialSheet)
      .Method(u"ShowAdvertisementSheet", &A::ShowAdvertisementSheet)
      .Method(u"GetAttractiveness", &A::GetAttractiveness, kScript)
      .Method(u"SetAttractiveness", &A::SetAttractiveness, kScript)
      .Method(u"GetFinanceWeight", &A::GetFinanceWeight, kScript)
      .Method(u"GetPressure", &A::GetPressure, kScript)
      .Method(u"GetCurrentPressure", &A::GetCurrentPressure, kScript)
      .Method(u"GetAcuteness", &A::GetAcuteness, kScript)
      .Method(u"SendMinimalBlocksToday", &A::SendMinimalBlocksToday, kScript);
}
