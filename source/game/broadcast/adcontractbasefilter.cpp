/*
 * Tests advertising contract templates against the bounds, flags and lists held in a filter
 * object. The setters overwrite those settings and return the filter itself, so calls can be
 * chained, and DoesFilter reads them without changing anything. Forbidden GUIDs are lower-cased
 * both when stored and when looked up, which makes the comparison independent of case. Separately,
 * the static methods work on one shared list of filters, which DoesFilter does not consult.
 */
#include "game/broadcast/adcontractbasefilter.h"

#include <algorithm>

#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/broadcast/adcontractbase.h"

namespace {

// The module's list of registered filters.
struct FilterList {
  // Shared ownership: a registered filter stays alive while it is in this list, even after its
  // creator lets go of it.
  std::vector<std::shared_ptr<TAdContractBaseFilter>> filters;
};

// Returns a reference, so what Add appends stays in the shared state for later calls.
FilterList& Filters() { return SharedState<FilterList>::Get(); }

// Inclusive bounds, each open when negative.
template <class N>
bool InBounds(N value, N minimum, N maximum) {
  // Zero is a real bound, not an open one. With minimum 0.1 and maximum -1, the value 0.05 is
  // rejected while 0.1 and 5 pass; with a usage maximum of 0, only templates that no contract uses
  // pass.
  if (minimum >= 0 && value < minimum) return false;
  return !(maximum >= 0 && value > maximum);
}

// An empty list contains nothing and gives false, so DoesFilter checks for emptiness before it
// lets a list decide.
bool Lists(const std::vector<int32_t>& values, int32_t value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

String TwoDecimals(double value) { return MathHelper::NumberToString(value, 2, 0); }

}  // namespace

// Both bounds are replaced together; pass a negative value to open one side. Values are shares, so
// a minimum of 2 percent is 0.02.
TAdContractBaseFilter& TAdContractBaseFilter::SetAudience(float minimum, float maximum) {
  minAudienceMin = minimum;
  minAudienceMax = maximum;
  return *this;
}

TAdContractBaseFilter& TAdContractBaseFilter::SetImage(float minimum, float maximum) {
  minImageMin = minimum;
  minImageMax = maximum;
  return *this;
}

// Counts contracts rather than shares, but follows the same rule that a negative side is open.
TAdContractBaseFilter& TAdContractBaseFilter::SetCurrentlyUsedByContractsLimit(int32_t minimum,
                                                                               int32_t maximum) {
  currentlyUsedByContractsLimitMin = minimum;
  currentlyUsedByContractsLimitMax = maximum;
  return *this;
}

// Replaces the earlier list instead of extending it. An empty list switches this test off and
// hands the decision to the genre list or the forbidden GUIDs.
TAdContractBaseFilter& TAdContractBaseFilter::SetLimitedToTargetGroup(const std::vector<int32_t>& groups) {
  limitedToTargetGroups = groups;
  return *this;
}

TAdContractBaseFilter& TAdContractBaseFilter::SetLimitedToProgrammeGenre(const std::vector<int32_t>& genres) {
  limitedToProgrammeGenres = genres;
  return *this;
}

// Nonzero switches the test on, 0 switches it off.
TAdContractBaseFilter& TAdContractBaseFilter::SetSkipLimitedToProgrammeGenre(int32_t flag) {
  skipLimitedProgrammeGenre = flag;
  return *this;
}

TAdContractBaseFilter& TAdContractBaseFilter::SetSkipLimitedToTargetGroup(int32_t flag) {
  skipLimitedTargetGroup = flag;
  return *this;
}

bool TAdContractBaseFilter::IsForbiddenContractGUID(StringView guid) const {
  // Only the argument is lowered here; the stored entries are compared as they are. Code that
  // fills forbiddenContractGUIDs directly must therefore store lower-case text, or its entries
  // will not match.
  const String lower = ToLowerText(guid);
  return std::find(forbiddenContractGUIDs.begin(), forbiddenContractGUIDs.end(), lower) !=
         forbiddenContractGUIDs.end();
}

bool TAdContractBaseFilter::AddForbiddenContractGUID(StringView guid) {
  // The check ignores case, so adding "Ad-One" after "ad-one" returns false and leaves the list
  // unchanged.
  if (IsForbiddenContractGUID(guid)) return false;
  forbiddenContractGUIDs.push_back(ToLowerText(guid));
  return true;
}

bool TAdContractBaseFilter::DoesFilter(const std::shared_ptr<TAdContractBase>& base) const {
  if (!base) return false;
  if (checkAvailability && !base->IsAvailable()) return false;
  if (!InBounds(base->minAudienceBase, minAudienceMin, minAudienceMax)) return false;
  if (!InBounds(base->minImage, minImageMin, minImageMax)) return false;
  // Asked once, after the cheaper field comparisons have had their chance to reject.
  const int32_t used = base->GetCurrentlyUsedByContractCount();
  if (!InBounds(used, currentlyUsedByContractsLimitMin, currentlyUsedByContractsLimitMax)) return false;
  // The two limits differ at zero: genre 0 counts as a limit, whereas target group 0 counts as no
  // limit.
  if (skipLimitedProgrammeGenre && base->limitedToProgrammeGenre >= 0) return false;
  if (skipLimitedTargetGroup && base->limitedToTargetGroup > 0) return false;
  // Returns at once, so a match here is final. With the list {1, 3}, a template for group 3 passes
  // and one for group 2 fails. The skip flag has already run, so with skipLimitedTargetGroup set,
  // a listed group above 0 cannot pass.
  if (!limitedToTargetGroups.empty()) return Lists(limitedToTargetGroups, base->limitedToTargetGroup);
  if (!limitedToProgrammeGenres.empty())
    return Lists(limitedToProgrammeGenres, base->limitedToProgrammeGenre);
  return forbiddenContractGUIDs.empty() || !IsForbiddenContractGUID(base->GetGUID());
}

String TAdContractBaseFilter::ToString() const {
  // Only the audience shares are scaled to percent; the image bounds are printed as stored. A
  // default open bound of -1 therefore shows as -100 for the audience and as -1 for the image.
  return u"Audience: " + TwoDecimals(static_cast<double>(minAudienceMin) * 100) + u" - " +
         TwoDecimals(static_cast<double>(minAudienceMax) * 100) + u"%  Image: " + TwoDecimals(minImageMin) +
         u" - " + TwoDecimals(minImageMax);
}

std::shared_ptr<TAdContractBaseFilter> TAdContractBaseFilter::Add(
    const std::shared_ptr<TAdContractBaseFilter>& filter) {
  // Appended as given, without a search for an equal entry, so a filter added twice takes two
  // indices and counts twice in GetCount.
  Filters().filters.push_back(filter);
  return filter;
}

int32_t TAdContractBaseFilter::GetCount() { return static_cast<int32_t>(Filters().filters.size()); }

std::shared_ptr<TAdContractBaseFilter> TAdContractBaseFilter::GetAtIndex(int32_t index) {
  const auto& filters = Filters().filters;
  // The sign is tested before the cast to an unsigned type. With three filters, indices 0 to 2 are
  // valid and 3 gives null.
  if (index < 0 || static_cast<std::size_t>(index) >= filters.size()) return nullptr;
  return filters[index];
}

void InitModuleAdContractBaseFilter() {
  ZEVRA_INIT_ONCE();
  InitModuleMathHelper();
  using F = TAdContractBaseFilter;
  // The registered names are separate strings, so renaming a C++ member does not rename its entry.
  // The static members go through Function, the others through Method.
  RegisterType<F>()
      .Field(u"minAudienceMin", &F::minAudienceMin)
      .Field(u"minAudienceMax", &F::minAudienceMax)
      .Field(u"minImageMin", &F::minImageMin)
      .Field(u"minImageMax", &F::minImageMax)
      .Field(u"currentlyUsedByContractsLimitMin", &F::currentlyUsedByContractsLimitMin)
      .Field(u"currentlyUsedByContractsLimitMax", &F::currentlyUsedByContractsLimitMax)
      .Field(u"limitedToProgrammeGenres", &F::limitedToProgrammeGenres)
      .Field(u"limitedToTargetGroups", &F::limitedToTargetGroups)
      .Field(u"checkAvailability", &F::checkAvailability)
      .Field(u"skipLimitedProgrammeGenre", &F::skipLimitedProgrammeGenre)
      .Field(u"skipLimitedTargetGroup", &F::skipLimitedTargetGroup)
      .Field(u"forbiddenContractGUIDs", &F::forbiddenContractGUIDs)
      .Method(u"SetAudience", &F::SetAudience)
      .Method(u"SetImage", &F::SetImage)
      .Method(u"SetCurrentlyUsedByContractsLimit", &F::SetCurrentlyUsedByContractsLimit)
      .Method(u"SetLimitedToTargetGroup", &F::SetLimitedToTargetGroup)
      .Method(u"SetLimitedToProgrammeGenre", &F::SetLimitedToProgrammeGenre)
      .Method(u"SetSkipLimitedToProgrammeGenre", &F::SetSkipLimitedToProgrammeGenre)
      .Method(u"SetSkipLimitedToTargetGroup", &F::SetSkipLimitedToTargetGroup)
      .Method(u"IsForbiddenContractGUID", &F::IsForbiddenContractGUID)
      .Method(u"AddForbiddenContractGUID", &F::AddForbiddenContractGUID)
      .Method(u"DoesFilter", &F::DoesFilter)
      .Method(u"ToString", &F::ToString)
      .Function(u"Add", &F::Add)
      .Function(u"GetCount", &F::GetCount)
      .Function(u"GetAtIndex", &F::GetAtIndex);
}
