/*
 * Keeps the advertising templates and the one collection that files them under their GUIDs. Create
 * fills a template and files it; searches read the map directly, while random draws, the count and
 * the topicality refresh go through a list built from the map on demand. Add, a successful Remove
 * and Initialize drop that list together with the cached count, so a change made directly to
 * entries would leave both out of date. Wear and recovery of a template's infomercial topicality
 * combine the caller's modifier, a factor of the collection and the template's own modifier.
 * InitModuleAdContractBase registers both types so that their members can be reached by name.
 */
#include "game/broadcast/adcontractbase.h"

#include <algorithm>

#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/scriptexpression.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontractbasefilter.h"

namespace {

// bit may hold several bits at once; all of them are set or cleared and the others stay. Clearing
// 4 in 5 (binary 101) leaves 1, and clearing it again changes nothing.
void SetBits(int32_t& bits, int32_t bit, bool enable) { bits = enable ? (bits | bit) : (bits & ~bit); }

// Calls visit for every template of the collection in key order until it returns true.
template <class Visit>
std::shared_ptr<TAdContractBase> FindTemplate(const TMap& entries, Visit visit) {
  for (const auto& entry : entries) {
    // An entry whose value yields no template is passed over, because visit takes a reference and
    // must not get a null one.
    auto base = entry.second.template As<TAdContractBase>();
    if (base && visit(entry.first, *base)) return base;
  }
  return nullptr;
}

}  // namespace

// ---- TAdContractBase ----

String TAdContractBase::GenerateGUID() const {
  return u"broadcastmaterialsource-adcontractbase-" + IntToText(id);
}

std::shared_ptr<TAdContractBase> TAdContractBase::Create(StringView guid,
                                                         const std::shared_ptr<TLocalizedString>& title,
                                                         const std::shared_ptr<TLocalizedString>& description,
                                                         int32_t daysToFinish, int32_t spotCount,
                                                         int32_t limitedToTargetGroup, float minAudienceBase,
                                                         float minImage, int32_t fixedPrice, float profitBase,
                                                         float penaltyBase) {
  // The GUID has to be set before Add below, which takes the map key from it. Changing the GUID of
  // a filed template would leave it under the old key, where Remove, which looks under the current
  // GUID, does not find it.
  SetGUID(guid);
  // The parameters carry the names of the fields and hide them, so each assignment needs this-> to
  // reach the field.
  this->title = title;
  this->description = description;
  this->daysToFinish = daysToFinish;
  this->spotCount = spotCount;
  this->limitedToTargetGroup = limitedToTargetGroup;
  this->minAudienceBase = minAudienceBase;
  this->minImage = minImage;
  this->fixedPrice = fixedPrice;
  this->profitBase = profitBase;
  this->penaltyBase = penaltyBase;
  auto self = Self<TAdContractBase>();
  GetAdContractBaseCollection().Add(self);
  return self;
}

int32_t TAdContractBase::SortByName(const ObjectPtr& a, const ObjectPtr& b) {
  // The cast gives null for an object of another type as well, so such an object is ordered like a
  // missing template.
  const auto first = std::dynamic_pointer_cast<TAdContractBase>(a);
  const auto second = std::dynamic_pointer_cast<TAdContractBase>(b);
  if (!second) return 1;
  if (!first) return -1;
  const String titleA = ToLowerText(first->GetTitle());
  const String titleB = ToLowerText(second->GetTitle());
  if (titleA != titleB) return titleA < titleB ? -1 : 1;
  return first->minAudienceBase > second->minAudienceBase ? 1 : 0;
}

bool TAdContractBase::IsAvailable() {
  if (!TBroadcastMaterialSource::IsAvailable()) return false;
  // Both years belong to the range, and each bound works alone. With 1990 and 1995 the template is
  // available from 1990 through 1995 and not in 1996; with 1990 and -1 it stays available from
  // 1990 on. The clock is asked only when a bound is set.
  if (availableYearRangeFrom > 0 || availableYearRangeTo > 0) {
    const int32_t year = GetWorldTime().GetYear();
    if (availableYearRangeFrom > 0 && year < availableYearRangeFrom) return false;
    if (availableYearRangeTo > 0 && year > availableYearRangeTo) return false;
  }
  // The script is evaluated last, so only for a template that has passed the other tests. Any
  // result other than 0 counts as true.
  return availableScript.empty() || GetScriptExpression().Eval(availableScript) != 0;
}

int32_t TAdContractBase::GetTimesBroadcastedAsInfomercial(int32_t playerIndex) const {
  return CountAtIndex(timesBroadcastedAsInfomercial, playerIndex);
}

void TAdContractBase::SetTimesBroadcastedAsInfomercial(int32_t times, int32_t playerIndex) {
  SetCountAtIndex(timesBroadcastedAsInfomercial, times, playerIndex,
                  u"TAdContractBase.SetTimesBroadcastedAsInfomercial()");
}

int32_t TAdContractBase::GetBlocks() const { return blocks; }

float TAdContractBase::GetQuality() const { return quality; }

float TAdContractBase::GetProgrammeTopicality() { return GetInfomercialTopicality(); }

float TAdContractBase::GetInfomercialTopicality() const { return infomercialTopicality; }

float TAdContractBase::GetMaxInfomercialTopicality() const { return infomercialMaxTopicality; }

float TAdContractBase::GetInfomercialRefreshModifier() const {
  return GetModifier(u"topicality::infomercialRefresh", 1.0f);
}

float TAdContractBase::GetInfomercialWearoffModifier() const {
  return GetModifier(u"topicality::infomercialWearoff", 1.0f);
}

int32_t TAdContractBase::CutInfomercialTopicality(float cutModifier) {
  // With the default factor 1.25 and a template modifier of 1, a cut modifier of 0.8 gives a wear
  // of 0.25, so a topicality of 1.0 falls to 0.75. A cut modifier of 1 gives a wear of 0, which
  // the floor below raises to 0.1, leaving 0.9.
  float wear = (1.0f - cutModifier) * GetAdContractBaseCollection().infomercialWearoffFactor *
               GetInfomercialWearoffModifier();
  wear = std::max(wear, 0.1f);
  // The upper limit keeps the remaining share from going negative: a cut modifier of 0 gives a
  // wear of 1.25, held at 1, and the topicality drops to 0.
  const float keep = 1.0f - MathHelper::Clamp(wear, 0.1f, 1.0f);
  infomercialTopicality =
      MathHelper::Clamp(infomercialTopicality * keep, 0.0f, GetMaxInfomercialTopicality());
  return TruncToInt(infomercialTopicality);
}

int32_t TAdContractBase::RefreshInfomercialTopicality(float refreshModifier) {
  // With the default factor 1.3 and both modifiers at 1, a topicality of 0.5 gains 0.15 and
  // becomes 0.65.
  float refresh = refreshModifier * GetAdContractBaseCollection().infomercialRefreshFactor *
                  GetInfomercialRefreshModifier();
  // A factor below 1.1 is raised to it, so small modifiers slow the recovery but cannot stop it or
  // turn it into wear.
  refresh = std::max(refresh, 1.1f);
  // The fixed minimum step matters for low values, since multiplying can never lift a topicality
  // of 0. At 0.2 the factor 1.3 would add only 0.06, so 0.1 is added and the result is 0.3.
  infomercialTopicality += std::max(infomercialTopicality * (refresh - 1.0f), 0.1f);
  infomercialTopicality = MathHelper::Clamp(infomercialTopicality, 0.0f, GetMaxInfomercialTopicality());
  return TruncToInt(infomercialTopicality);
}

int32_t TAdContractBase::GetLimitedToProgrammeGenre() const { return limitedToProgrammeGenre; }

bool TAdContractBase::IsLimitedToTargetGroup(int32_t mask) const {
  // Goes through the getter and not the field, because a raw -1 has all bits set and would match
  // every mask except 0.
  return (GetLimitedToTargetGroup() & mask) != 0;
}

// Turns the "none" value -1 into an empty mask, so callers can test bits without checking for a
// negative value first.
int32_t TAdContractBase::GetLimitedToTargetGroup() const { return std::max(limitedToTargetGroup, 0); }

int32_t TAdContractBase::GetProPressureGroups() const { return std::max(proPressureGroups, 0); }

int32_t TAdContractBase::GetContraPressureGroups() const { return std::max(contraPressureGroups, 0); }

bool TAdContractBase::HasProPressureGroup(int32_t group) const {
  // For a mask of several groups one shared bit is enough; it does not ask for all of them.
  return (GetProPressureGroups() & group) != 0;
}

bool TAdContractBase::HasContraPressureGroup(int32_t group) const {
  return (GetContraPressureGroups() & group) != 0;
}

void TAdContractBase::SetProPressureGroup(int32_t group, bool enable) {
  SetBits(proPressureGroups, group, enable);
}

void TAdContractBase::SetContraPressureGroup(int32_t group, bool enable) {
  SetBits(contraPressureGroups, group, enable);
}

bool TAdContractBase::IsCurrentlyUsedByContract(StringView guid) const {
  return std::find(currentlyUsedByContracts.begin(), currentlyUsedByContracts.end(), guid) !=
         currentlyUsedByContracts.end();
}

int32_t TAdContractBase::AddCurrentlyUsedByContract(StringView guid) {
  // Refusing a GUID already listed keeps the entries unique, so one removal is enough to forget a
  // contract and the count gives the number of different contracts.
  if (IsCurrentlyUsedByContract(guid)) return 0;
  currentlyUsedByContracts.emplace_back(guid);
  return 1;
}

int32_t TAdContractBase::RemoveCurrentlyUsedByContract(StringView guid) {
  const auto it = std::find(currentlyUsedByContracts.begin(), currentlyUsedByContracts.end(), guid);
  if (it == currentlyUsedByContracts.end()) return 0;
  currentlyUsedByContracts.erase(it);
  return 1;
}

int32_t TAdContractBase::GetCurrentlyUsedByContractCount() const {
  return static_cast<int32_t>(currentlyUsedByContracts.size());
}

// ---- TAdContractBaseCollection ----

std::shared_ptr<TAdContractBaseCollection> TAdContractBaseCollection::GetInstance() {
  return InstanceSlot<TAdContractBaseCollection>::Get();
}

TAdContractBaseCollection& GetAdContractBaseCollection() { return *TAdContractBaseCollection::GetInstance(); }

void TAdContractBaseCollection::Initialize() {
  // Empties the existing map without replacing it, so holders of entries see it emptied too. The
  // wear-off and refresh factors keep their values.
  entries->Clear();
  Changed();
}

void TAdContractBaseCollection::Changed() {
  // The mark is -1 and not 0 because 0 is a valid count: an empty collection can be cached as
  // well.
  entriesCount = -1;
  ordered_ = nullptr;
}

std::shared_ptr<const TAdContractBaseCollection::Templates> TAdContractBaseCollection::Ordered() const {
  // Built on the first call after a change and kept in the mutable ordered_, which lets the const
  // draws fill it. The list is completed locally and stored as const, so later callers share it
  // and none of them can alter it.
  if (!ordered_) {
    auto templates = std::make_shared<Templates>();
    templates->reserve(entries->Count());
    for (const auto& [guid, value] : *entries) {
      // Values that are not templates are left out, so the list, and with it GetCount, can be
      // shorter than entries.
      if (auto base = value.As<TAdContractBase>()) templates->push_back(std::move(base));
    }
    ordered_ = std::move(templates);
  }
  return ordered_;
}

std::shared_ptr<TAdContractBase> TAdContractBaseCollection::GetByGUID(StringView guid) const {
  return entries->ValueForKey(Value(guid)).As<TAdContractBase>();
}

std::shared_ptr<TAdContractBase> TAdContractBaseCollection::SearchByPartialGUID(StringView text) const {
  // An empty text is contained in every GUID, so without this test it would return the first
  // template. Trimming serves the test only: blanks around other text stay part of what is
  // searched for.
  if (TrimText(text).empty()) return nullptr;
  const String wanted = ToLowerText(text);
  return FindTemplate(*entries, [&](const Value& guid, const TAdContractBase&) {
    return ToLowerText(guid.Text()).find(wanted) != String::npos;
  });
}

std::shared_ptr<TAdContractBase> TAdContractBaseCollection::GetByTitle(StringView title,
                                                                       StringView language) const {
  const Value code = language.empty() ? Value() : Value(language);
  return FindTemplate(*entries, [&](const Value&, const TAdContractBase& base) {
    // A template without a title is skipped. Unlike the GUID search, this comparison respects
    // upper and lower case.
    return base.title && base.title->Get(code, 1) == title;
  });
}

std::shared_ptr<TAdContractBase> TAdContractBaseCollection::Get(int32_t id) const {
  // The map is keyed by GUID, so finding an id means walking the templates, where GetByGUID can
  // look up its key.
  return FindTemplate(*entries, [id](const Value&, const TAdContractBase& base) { return base.id == id; });
}

int32_t TAdContractBaseCollection::GetCount() {
  // Counts through the shared list, so asking for the count also prepares the list for the next
  // draw.
  if (entriesCount < 0) entriesCount = static_cast<int32_t>(Ordered()->size());
  return entriesCount;
}

std::shared_ptr<TAdContractBase> TAdContractBaseCollection::GetRandom(const Templates& candidates) const {
  // The indices run from 0 to the size minus 1, so five candidates are drawn with 0 to 4. An empty
  // vector must not get here, as its upper bound would be -1.
  if (!candidates.empty()) return candidates[RandRange(0, static_cast<int32_t>(candidates.size()) - 1)];
  const auto all = Ordered();
  // The call to itself goes one level deep at most, because the list it passes on is not empty and
  // is drawn from at once.
  return all->empty() ? nullptr : GetRandom(*all);
}

std::shared_ptr<TAdContractBase> TAdContractBaseCollection::GetRandomByFilter(
    const std::shared_ptr<TAdContractBaseFilter>& filter, bool returnUnfilteredOnError) const {
  const auto all = Ordered();
  if (!filter) return GetRandom(*all);
  Templates candidates;
  for (const auto& base : *all) {
    // A true result from DoesFilter means that the template passes and is kept, not that it is
    // filtered out.
    if (filter->DoesFilter(base)) candidates.push_back(base);
  }
  // After the message the empty list still goes to GetRandom, which then draws from all templates;
  // that is how the unfiltered fallback happens. For an empty collection the message appears too
  // and the result is null.
  if (candidates.empty()) {
    if (!returnUnfilteredOnError) return nullptr;
    GetConsole().WriteLine(
        u"AdContractBaseCollection: GetRandomByFilter without results! Returning Random without filter.");
  }
  return GetRandom(candidates);
}

std::vector<std::shared_ptr<TAdContractBase>> TAdContractBaseCollection::GetAllAsArray() const {
  // Hands out a copy of the list, so the caller may sort or shorten it without disturbing the
  // cached order. The templates in it are the shared ones, and changes to them show everywhere.
  return *Ordered();
}

int32_t TAdContractBaseCollection::Remove(const std::shared_ptr<TAdContractBase>& base) {
  // Removal goes by GUID and not by object: whatever is filed under this GUID goes, even if it is
  // another template. The caches are dropped only when an entry was really removed.
  if (!base || base->GUID.empty() || !entries->Remove(Value(base->GUID))) return 0;
  Changed();
  return 1;
}

int32_t TAdContractBaseCollection::Add(const std::shared_ptr<TAdContractBase>& base) {
  if (!base) return 0;
  entries->Insert(Value(base->GetGUID()), base);
  // Needed even when the insertion replaces a template under the same GUID: the count would stay
  // right, but the cached list would go on offering the replaced one.
  Changed();
  return 1;
}

void TAdContractBaseCollection::RefreshInfomercialTopicalities() {
  // The modifier 1.0 leaves the pace to the collection's factor and each template's own modifier.
  // With the defaults a template worn down to 0 is back at 1 after eight calls: four steps of 0.1,
  // then 0.52, 0.676, about 0.88, and 1.
  for (const auto& base : *Ordered()) base->RefreshInfomercialTopicality(1.0f);
}

void InitModuleAdContractBase() {
  ZEVRA_INIT_ONCE();
  InitModuleMathHelper();
  InitModuleRandom();
  InitModuleScriptExpression();
  InitModuleWorldTime();
  // This module owns the base type of the templates, so it is initialized before TAdContractBase
  // is registered below.
  InitModuleBroadcastMaterialSource();
  InitModuleAdContractBaseFilter();
  constexpr StringView kScript = u"_exposeToLua";
  using A = TAdContractBase;
  // The names in quotes are what callers use to reach members through the type record, so renaming
  // one breaks them even though the C++ still compiles. A new member has to be added here to be
  // reachable that way. Static functions are registered with Function, members with Method.
  RegisterType<A>()
      .Meta(kScript)
      .Field(u"daysToFinish", &A::daysToFinish)
      .Field(u"spotCount", &A::spotCount)
      .Field(u"blocks", &A::blocks)
      .Field(u"limitedToTargetGroup", &A::limitedToTargetGroup)
      .Field(u"limitedToProgrammeType", &A::limitedToProgrammeType)
      .Field(u"limitedToProgrammeGenre", &A::limitedToProgrammeGenre)
      .Field(u"limitedToProgrammeFlag", &A::limitedToProgrammeFlag)
      .Field(u"forbiddenProgrammeGenre", &A::forbiddenProgrammeGenre)
      .Field(u"forbiddenProgrammeType", &A::forbiddenProgrammeType)
      .Field(u"forbiddenProgrammeFlag", &A::forbiddenProgrammeFlag)
      .Field(u"proPressureGroups", &A::proPressureGroups)
      .Field(u"contraPressureGroups", &A::contraPressureGroups)
      .Field(u"minAudienceBase", &A::minAudienceBase)
      .Field(u"minImage", &A::minImage)
      .Field(u"fixedPrice", &A::fixedPrice)
      .Field(u"profitBase", &A::profitBase)
      .Field(u"penaltyBase", &A::penaltyBase)
      .Field(u"quality", &A::quality)
      .Field(u"infomercialAllowed", &A::infomercialAllowed)
      .Field(u"infomercialTopicality", &A::infomercialTopicality)
      .Field(u"infomercialMaxTopicality", &A::infomercialMaxTopicality)
      .Field(u"infomercialProfitBase", &A::infomercialProfitBase)
      .Field(u"fixedInfomercialProfit", &A::fixedInfomercialProfit)
      .Field(u"availableYearRangeFrom", &A::availableYearRangeFrom)
      .Field(u"availableYearRangeTo", &A::availableYearRangeTo)
      .Field(u"availableScript", &A::availableScript)
      .Field(u"currentlyUsedByContracts", &A::currentlyUsedByContracts)
      .Field(u"timesBroadcastedAsInfomercial", &A::timesBroadcastedAsInfomercial)
      .Field(u"_handledFirstTimeBroadcast", &A::_handledFirstTimeBroadcast)
      .Field(u"_handledFirstTimeBroadcastAsInfomercial", &A::_handledFirstTimeBroadcastAsInfomercial)
      .Method(u"GenerateGUID", &A::GenerateGUID)
      .Method(u"Create", &A::Create)
      .Function(u"SortByName", &A::SortByName)
      .Method(u"IsAvailable", &A::IsAvailable)
      .Method(u"GetTimesBroadcastedAsInfomercial", &A::GetTimesBroadcastedAsInfomercial)
      .Method(u"SetTimesBroadcastedAsInfomercial", &A::SetTimesBroadcastedAsInfomercial)
      .Method(u"GetBlocks", &A::GetBlocks)
      .Method(u"GetQuality", &A::GetQuality)
      .Method(u"GetProgrammeTopicality", &A::GetProgrammeTopicality)
      .Method(u"GetInfomercialTopicality", &A::GetInfomercialTopicality)
      .Method(u"GetMaxInfomercialTopicality", &A::GetMaxInfomercialTopicality)
      .Method(u"GetInfomercialRefreshModifier", &A::GetInfomercialRefreshModifier)
      .Method(u"GetInfomercialWearoffModifier", &A::GetInfomercialWearoffModifier)
      .Method(u"CutInfomercialTopicality", &A::CutInfomercialTopicality)
      .Method(u"RefreshInfomercialTopicality", &A::RefreshInfomercialTopicality)
      .Method(u"GetLimitedToProgrammeGenre", &A::GetLimitedToProgrammeGenre)
      .Method(u"IsLimitedToTargetGroup", &A::IsLimitedToTargetGroup)
      .Method(u"GetLimitedToTargetGroup", &A::GetLimitedToTargetGroup)
      .Method(u"GetProPressureGroups", &A::GetProPressureGroups)
      .Method(u"GetContraPressureGroups", &A::GetContraPressureGroups)
      .Method(u"HasProPressureGroup", &A::HasProPressureGroup)
      .Method(u"HasContraPressureGroup", &A::HasContraPressureGroup)
      .Method(u"SetProPressureGroup", &A::SetProPressureGroup)
      .Method(u"SetContraPressureGroup", &A::SetContraPressureGroup)
      .Method(u"IsCurrentlyUsedByContract", &A::IsCurrentlyUsedByContract)
      .Method(u"AddCurrentlyUsedByContract", &A::AddCurrentlyUsedByContract)
      .Method(u"RemoveCurrentlyUsedByContract", &A::RemoveCurrentlyUsedByContract)
      .Method(u"GetCurrentlyUsedByContractCount", &A::GetCurrentlyUsedByContractCount);
  using C = TAdContractBaseCollection;
  // Unlike the template type, the collection is registered without the kScript mark. The private
  // helpers Ordered and Changed are not registered, so by name the caches are renewed through Add,
  // Remove and Initialize.
  RegisterType<C>()
      .Field(u"entries", &C::entries)
      .Field(u"entriesCount", &C::entriesCount)
      .Field(u"infomercialWearoffFactor", &C::infomercialWearoffFactor)
      .Field(u"infomercialRefreshFactor", &C::infomercialRefreshFactor)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"SearchByPartialGUID", &C::SearchByPartialGUID)
      .Method(u"GetByTitle", &C::GetByTitle)
      .Method(u"Get", &C::Get)
      .Method(u"GetCount", &C::GetCount)
      .Method(u"GetRandom", &C::GetRandom)
      .Method(u"GetRandomByFilter", &C::GetRandomByFilter)
      .Method(u"GetAllAsArray", &C::GetAllAsArray)
      .Method(u"Remove", &C::Remove)
      .Method(u"Add", &C::Add)
      .Method(u"RefreshInfomercialTopicalities", &C::RefreshInfomercialTopicalities, u"_private");
}
