/*
 * Tests licences against sets of criteria and keeps the ordered registry of filters that menus and
 * lookups use. A plain filter passes a licence when every criterion set on it holds; a group with
 * members asks those members instead, joined by OR or AND. Init rebuilds the standard set from a
 * table, a group for trash and yellow press, and a filter for paid programmes. Filters enter the
 * registry through Add, which also discards the cached count of visible ones. Members of groups
 * and copies stay outside the registry unless they are added.
 */
#include "game/content/programmelicencefilter.h"

#include <algorithm>

#include "Qelt/core/localization.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/content/programmelicence.h"

namespace {

using Genre = ZVRProgrammeGenre;
using DataFlag = ZVRProgrammeDataFlag;

// One registry serves plain filters and groups alike. GetAtIndex hands out positions in this
// vector, so the order of registration matters. Entries can be null, because Add takes what it is
// given.
struct FilterRegistry {
  std::vector<ProgrammeLicenceFilterPtr> filters;
  // Negative: to be counted again.
  int32_t visibleCount = -1;
  // The number of the last filter made.
  int32_t lastId = 0;
};

FilterRegistry& Registry() { return SharedState<FilterRegistry>::Get(); }

bool Contains(const std::vector<int32_t>& values, int32_t value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// With bits 5, enabling flag 2 gives 7 and disabling flag 4 gives 1. A flag of 0 changes nothing
// either way, which lets the table rows pass 0 for "no flag".
void SetBits(int32_t& bits, int32_t flag, bool enable) { bits = enable ? (bits | flag) : (bits & ~flag); }

// Whether value lies outside the bounds, each below 0 meaning none.
template <class T, class Bound>
bool OutsideBounds(T value, Bound minimum, Bound maximum) {
  // Both bounds are inclusive: with 10 and 20, the values 10 and 20 are inside and 21 is outside;
  // with -1 and 20, a 5 is inside. A bound of 0 is a real bound.
  return (minimum >= 0 && value < minimum) || (maximum >= 0 && value > maximum);
}

// The data flags a standard genre filter refuses: live, trash and paid programmes.
constexpr int32_t kNotInGenreFilters = DataFlag::LIVE | DataFlag::TRASH | DataFlag::PAID;

// One row of the standard set. The genres are alternatives, one of them suffices; an empty list
// accepts every genre.
struct StandardFilter {
  std::vector<int32_t> genres;
  int32_t dataFlags;
  int32_t notDataFlags;
  // A key for GetLocale, not the text that is shown.
  const char16_t* caption;
};

// The visible filters of the standard set, in menu order, up to the group of trash and yellow press
// and the filter of paid programmes that follow them.
// clang-format off
const std::vector<StandardFilter>& StandardFilters() {
  // Built on the first call and kept, so every Init reads the same rows. A row's place here
  // becomes its index in the registry: the comedy row is GetAtIndex(3) after Init. The live row
  // names no genre and refuses only paid programmes, so a live trash programme passes it.
  static const std::vector<StandardFilter> filters = {
      {{Genre::Adventure},                   0, kNotInGenreFilters, u""},
      {{Genre::Action},                      0, kNotInGenreFilters, u""},
      {{Genre::Crime, Genre::Thriller},      0, kNotInGenreFilters, u""},
      {{Genre::Comedy},                      0, kNotInGenreFilters, u""},
      {{Genre::Documentary, Genre::Feature}, 0, kNotInGenreFilters, u"PROGRAMME_GENRE_DOCUMENTARIES_AND_FEATURES"},
      {{Genre::Drama},                       0, kNotInGenreFilters, u""},
      {{Genre::Erotic},                      0, kNotInGenreFilters, u""},
      {{Genre::Family, Genre::Animation},    0, kNotInGenreFilters, u""},
      {{Genre::Fantasy, Genre::Mystery},     0, kNotInGenreFilters, u""},
      {{Genre::History},                     0, kNotInGenreFilters, u""},
      {{Genre::Horror},                      0, kNotInGenreFilters, u""},
      {{Genre::Monumental},                  0, kNotInGenreFilters, u""},
      {{Genre::Romance},                     0, kNotInGenreFilters, u""},
      {{Genre::SciFi},                       0, kNotInGenreFilters, u""},
      {{Genre::Western},                     0, kNotInGenreFilters, u""},
      {{Genre::Undefined},                   0, kNotInGenreFilters, u""},
      {{Genre::Show, Genre::Show_Politics, Genre::Show_Music, Genre::Show_Talk, Genre::Show_Game,
        Genre::Event, Genre::Event_Politics, Genre::Event_Music, Genre::Event_Sport, Genre::Event_Showbiz},
                                             0, kNotInGenreFilters, u"PROGRAMME_GENRE_SHOW_AND_EVENTS"},
      {{},                                   DataFlag::LIVE, DataFlag::PAID, u""},
  };
  return filters;
}
// clang-format on

// A plain member filter of a standard group: not registered, children forbidden.
ProgrammeLicenceFilterPtr MemberFilter(const std::vector<int32_t>& genres, int32_t dataFlags) {
  // Made directly and not through CreateVisible, which would register it and give it a menu entry
  // of its own.
  auto filter = std::make_shared<TProgrammeLicenceFilter>();
  // The refusal of paid programmes and of children is set on each member, because a group with
  // members does not test its own criteria.
  filter->AddGenres(genres)
      .SetDataFlag(dataFlags, true)
      .SetNotDataFlag(DataFlag::PAID, true)
      .ForbidChildren(1);
  return filter;
}

// Accepts trash programmes and yellow-press features that are not paid programmes; its caption
// comes from its own trash flag and genre.
void AddTrashAndYellowPressGroup() {
  const auto group = TProgrammeLicenceFilterGroup::CreateVisible();
  // With members added below, these values no longer decide what passes. They still serve
  // GetCaption and the lookup in Get, where asking for the trash flag finds this group.
  group->AddGenres({Genre::Feature_YellowPress}).SetDataFlag(DataFlag::TRASH, true);
  group->SetNotDataFlag(DataFlag::PAID, true);
  // With AND, a licence would need both the trash flag and the yellow-press genre to pass.
  group->SetConnectionType(TProgrammeLicenceFilterGroup::CONNECTION_TYPE_OR);
  // The first member demands the trash flag in any genre, the second the genre with any flags
  // except the paid one.
  group->AddFilter(MemberFilter({}, DataFlag::TRASH))
      .AddFilter(MemberFilter({Genre::Feature_YellowPress}, 0));
}

}  // namespace

// Counts up for every filter made, including members and copies that are never registered, so an
// id is not an index. If no filter was made before Init, the paid filter gets id 22 but stands at
// index 19.
TProgrammeLicenceFilter::TProgrammeLicenceFilter() : id(++Registry().lastId) {}

// Can be run again: it drops every registered filter, including those added from elsewhere, and
// builds new objects. The id counter is not set back here, so the new filters continue the
// numbering.
void TProgrammeLicenceFilter::Init() {
  Registry().filters.clear();
  Registry().visibleCount = -1;
  for (const StandardFilter& standard : StandardFilters()) {
    const auto filter = CreateVisible();
    filter->AddGenres(standard.genres).SetDataFlag(standard.dataFlags, true);
    // SetCaption stands last because it returns nothing and so ends the chain.
    filter->SetNotDataFlag(standard.notDataFlags, true).SetCaption(standard.caption);
  }
  AddTrashAndYellowPressGroup();
  // Refuses no flag and demands the paid one. As every table row and both group members refuse
  // paid programmes, this is the one standard filter that lets them through.
  CreateVisible()->SetDataFlag(DataFlag::PAID, true);
}

// Takes over the criteria and menu settings, while id and playerID stay as this filter has them. A
// null source changes nothing.
TProgrammeLicenceFilter& TProgrammeLicenceFilter::InitFrom(const ProgrammeLicenceFilterPtr& source) {
  if (!source) return *this;
  caption = source->caption;
  checkAvailability = source->checkAvailability;
  checkTradeability = source->checkTradeability;
  checkVisibility = source->checkVisibility;
  dataFlags = source->dataFlags;
  notDataFlags = source->notDataFlags;
  // Genres are appended, whereas the other lists are replaced. A filter for comedy that is
  // initialised from one for drama accepts both; in a newly made filter the result equals the
  // source.
  genres.insert(genres.end(), source->genres.begin(), source->genres.end());
  licenceTypes = source->licenceTypes;
  forbiddenLicenceTypes = source->forbiddenLicenceTypes;
  requiredOwners = source->requiredOwners;
  forbiddenOwners = source->forbiddenOwners;
  qualityMin = source->qualityMin;
  qualityMax = source->qualityMax;
  relativeTopicalityMin = source->relativeTopicalityMin;
  relativeTopicalityMax = source->relativeTopicalityMax;
  maxTopicalityMin = source->maxTopicalityMin;
  maxTopicalityMax = source->maxTopicalityMax;
  priceMin = source->priceMin;
  priceMax = source->priceMax;
  releaseTimeMin = source->releaseTimeMin;
  releaseTimeMax = source->releaseTimeMax;
  checkAgeMin = source->checkAgeMin;
  checkAgeMax = source->checkAgeMax;
  ageMin = source->ageMin;
  ageMax = source->ageMax;
  checkTimeToReleaseMin = source->checkTimeToReleaseMin;
  checkTimeToReleaseMax = source->checkTimeToReleaseMax;
  timeToReleaseMin = source->timeToReleaseMin;
  timeToReleaseMax = source->timeToReleaseMax;
  childrenForbidden = source->childrenForbidden;
  displayInMenu = source->displayInMenu;
  return *this;
}

// The copy has a new id and is not registered. Even with displayInMenu taken over, it does not
// appear in GetVisible until it is passed to Add.
ProgrammeLicenceFilterPtr TProgrammeLicenceFilter::Copy() {
  auto copy = std::make_shared<TProgrammeLicenceFilter>();
  copy->InitFrom(Self<TProgrammeLicenceFilter>());
  return copy;
}

// Refuses licences that have a parent, so sub-licences such as episodes are not offered beside
// their series.
ProgrammeLicenceFilterPtr TProgrammeLicenceFilter::CreateVisible() {
  auto filter = std::make_shared<TProgrammeLicenceFilter>();
  filter->displayInMenu = 1;
  filter->childrenForbidden = 1;
  return Add(filter);
}

ProgrammeLicenceFilterPtr TProgrammeLicenceFilter::Add(const ProgrammeLicenceFilterPtr& filter) {
  auto& registry = Registry();
  registry.filters.push_back(filter);
  // The new filter may be visible, so the cached count is dropped and the next GetVisibleCount
  // counts again. Changing displayInMenu on a registered filter does not do this by itself.
  registry.visibleCount = -1;
  return filter;
}

void TProgrammeLicenceFilter::SetCaption(StringView text) { caption = String(text); }

// A caption that was set wins. Otherwise the name is put together from the flags first and then
// the genres, so the trash and yellow-press group shows the trash flag's text, " & ", and the
// genre's text.
String TProgrammeLicenceFilter::GetCaption() const {
  if (!caption.empty()) return GetLocale(caption);
  std::vector<String> parts;
  // Doubling moves from one flag bit to the next, from LIVE up to and including PAID. Bits outside
  // that range get no part in the caption.
  for (int32_t flag = DataFlag::LIVE; flag <= DataFlag::PAID; flag <<= 1) {
    if (dataFlags & flag) parts.push_back(GetLocale(u"PROGRAMME_FLAG_" + DataFlag::GetAsString(flag)));
  }
  for (int32_t genre : genres) parts.push_back(GetLocale(u"PROGRAMME_GENRE_" + Genre::GetAsString(genre)));
  return JoinText(parts, u" & ");
}

int32_t TProgrammeLicenceFilter::GetCount() { return static_cast<int32_t>(Registry().filters.size()); }

int32_t TProgrammeLicenceFilter::GetVisibleCount() {
  auto& registry = Registry();
  // Counts only after Add or Init has marked the value as stale. A group counts as one filter, its
  // members not at all.
  if (registry.visibleCount < 0) {
    registry.visibleCount = static_cast<int32_t>(std::count_if(
        registry.filters.begin(), registry.filters.end(),
        [](const ProgrammeLicenceFilterPtr& filter) { return filter && filter->displayInMenu; }));
  }
  return registry.visibleCount;
}

// Builds a new list in registry order on each call. With hidden filters in between, a position in
// it differs from the index GetAtIndex expects.
std::vector<ProgrammeLicenceFilterPtr> TProgrammeLicenceFilter::GetVisible() {
  std::vector<ProgrammeLicenceFilterPtr> visible;
  for (const auto& filter : Registry().filters) {
    if (filter && filter->displayInMenu) visible.push_back(filter);
  }
  return visible;
}

// Finds the first filter that covers the request; it may have further genres and flags. After
// Init, asking for Thriller with flags 0 gives the filter for crime and thriller, and asking for
// nothing at all gives the first filter.
ProgrammeLicenceFilterPtr TProgrammeLicenceFilter::Get(const std::vector<int32_t>& genres, int32_t flags) {
  for (const auto& filter : Registry().filters) {
    // Every requested flag must be present here, unlike the test of a licence, where one of the
    // demanded flags is enough.
    if (!filter || (filter->dataFlags & flags) != flags) continue;
    if (std::all_of(genres.begin(), genres.end(),
                    [&](int32_t genre) { return Contains(filter->genres, genre); })) {
      return filter;
    }
  }
  return nullptr;
}

// The index counts hidden filters as well. Null can mean an index out of range or a null entry.
ProgrammeLicenceFilterPtr TProgrammeLicenceFilter::GetAtIndex(int32_t index) {
  const auto& filters = Registry().filters;
  if (index < 0 || static_cast<std::size_t>(index) >= filters.size()) return nullptr;
  return filters[static_cast<std::size_t>(index)];
}

TProgrammeLicenceFilter& TProgrammeLicenceFilter::ForbidChildren(int32_t value) {
  childrenForbidden = value;
  return *this;
}

TProgrammeLicenceFilter& TProgrammeLicenceFilter::AddGenres(const std::vector<int32_t>& values) {
  for (int32_t genre : values) {
    // Skipping known genres keeps the list free of repeats, which would show twice in a caption
    // built from it.
    if (!Contains(genres, genre)) genres.push_back(genre);
  }
  return *this;
}

// Takes several flags at once, joined bitwise. Demanding more flags widens the filter, since a
// licence needs only one of them.
TProgrammeLicenceFilter& TProgrammeLicenceFilter::SetDataFlag(int32_t flag, bool enable) {
  SetBits(dataFlags, flag, enable);
  return *this;
}

// Each flag added here narrows the filter: a licence with any one of them is refused, even if it
// also has a demanded flag.
TProgrammeLicenceFilter& TProgrammeLicenceFilter::SetNotDataFlag(int32_t flag, bool enable) {
  SetBits(notDataFlags, flag, enable);
  return *this;
}

// Gives a copy; changes to it do not reach the filter.
std::vector<int32_t> TProgrammeLicenceFilter::GetGenres() const { return genres; }

// Replaces the whole list, as the three setters below do, whereas AddGenres extends. An empty list
// lifts the restriction.
TProgrammeLicenceFilter& TProgrammeLicenceFilter::SetForbiddenOwners(const std::vector<int32_t>& owners) {
  forbiddenOwners = owners;
  return *this;
}

TProgrammeLicenceFilter& TProgrammeLicenceFilter::SetRequiredOwners(const std::vector<int32_t>& owners) {
  requiredOwners = owners;
  return *this;
}

TProgrammeLicenceFilter& TProgrammeLicenceFilter::SetForbiddenLicenceTypes(
    const std::vector<int32_t>& types) {
  forbiddenLicenceTypes = types;
  return *this;
}

TProgrammeLicenceFilter& TProgrammeLicenceFilter::SetLicenceTypes(const std::vector<int32_t>& types) {
  licenceTypes = types;
  return *this;
}

bool TProgrammeLicenceFilter::DoesFilter(const std::shared_ptr<TProgrammeLicence>& licence) const {
  return licence && PassesCriteria(*licence);
}

// Every active criterion must hold, and the first that fails ends the test. Criteria in their
// "none" state, such as an empty list, a negative bound or a check that is off, let everything
// pass.
bool TProgrammeLicenceFilter::PassesCriteria(TProgrammeLicence& licence) const {
  if (checkAvailability && !licence.IsAvailable()) return false;
  if (checkTradeability && !licence.IsTradeable()) return false;
  if (checkVisibility && !licence.IsVisible()) return false;
  // Goes by the parent's GUID and not by type, so any licence with a parent is refused, for
  // example a series that belongs to a collection.
  if (childrenForbidden && !licence.parentLicenceGUID.empty()) return false;
  if (notDataFlags > 0 && (licence.GetDataFlags() & notDataFlags) > 0) return false;
  if (!genres.empty() && !Contains(genres, licence.GetGenre())) return false;
  if (OutsideBounds(licence.GetQuality(), qualityMin, qualityMax)) return false;
  if (OutsideBounds(licence.GetRelativeTopicality(), relativeTopicalityMin, relativeTopicalityMax))
    return false;
  if (OutsideBounds(licence.GetMaxTopicality(), maxTopicalityMin, maxTopicalityMax)) return false;
  // The price is asked for only when a bound is set, and it is the price for the player in
  // playerID, so the same licence can pass for one player and fail for another.
  if ((priceMin >= 0 || priceMax >= 0) &&
      OutsideBounds(licence.GetPriceForPlayer(playerID), priceMin, priceMax)) {
    return false;
  }
  // A licence without data has no release time (-1), like data whose release was never set.
  const int64_t release = licence.data ? licence.data->GetReleaseTime() : -1;
  // A release of -1 lies below every active minimum and is refused by it; with only a maximum set,
  // it passes.
  if (OutsideBounds(release, releaseTimeMin, releaseTimeMax)) return false;
  // These bounds have switches of their own because negative values are meaningful: an ageMin of
  // -10 lets through licences due within the next 10 units of world time.
  if (checkAgeMin || checkAgeMax || checkTimeToReleaseMin || checkTimeToReleaseMax) {
    const double now = GetWorldTime().GetTimeGone();
    // The two are each other's negative: with now at 130 and a release at 100, the age is 30 and
    // the time to release is -30. A release of -1 gives an age of 131.
    const double age = now - static_cast<double>(release), timeToRelease = static_cast<double>(release) - now;
    if (checkAgeMin && age < static_cast<double>(ageMin)) return false;
    if (checkAgeMax && age > static_cast<double>(ageMax)) return false;
    if (checkTimeToReleaseMin && timeToRelease < static_cast<double>(timeToReleaseMin)) return false;
    if (checkTimeToReleaseMax && timeToRelease > static_cast<double>(timeToReleaseMax)) return false;
  }
  if (!licenceTypes.empty() && !Contains(licenceTypes, licence.licenceType)) return false;
  // The forbidden list is tested in addition to the allowed one, so a type in both is refused. The
  // owners below follow the same rule.
  if (Contains(forbiddenLicenceTypes, licence.licenceType)) return false;
  if (!requiredOwners.empty() && !Contains(requiredOwners, licence.owner)) return false;
  if (Contains(forbiddenOwners, licence.owner)) return false;
  // One of the demanded flags suffices.
  return !(dataFlags > 0 && (licence.GetDataFlags() & dataFlags) == 0);
}

String TProgrammeLicenceFilter::ToString() const {
  return u"filter[" + IntToText(id) + u"]  genres=\"" + StringHelper::IntArrayToString(genres, u", ") +
         u"\"  dataflags=" + IntToText(dataFlags);
}

// Group ---------------------------------------------------------------------------------------------

TProgrammeLicenceFilter& TProgrammeLicenceFilterGroup::InitFrom(const ProgrammeLicenceFilterPtr& source) {
  const auto group = std::dynamic_pointer_cast<TProgrammeLicenceFilterGroup>(source);
  // Reached for a plain filter as source and for null, which leaves the group unchanged.
  if (!group) return TProgrammeLicenceFilter::InitFrom(source);
  connectionType = group->connectionType;
  // Members are copied, not shared, so changing a member of one group does not affect the other.
  // They are appended to those already here, and a null member keeps its place as null.
  for (const auto& member : group->filters) filters.push_back(member ? member->Copy() : nullptr);
  return *this;
}

ProgrammeLicenceFilterPtr TProgrammeLicenceFilterGroup::Copy() {
  auto copy = std::make_shared<TProgrammeLicenceFilterGroup>();
  copy->InitFrom(Self<TProgrammeLicenceFilter>());
  return copy;
}

// Returns the group's own type, so the caller can go on to add members and set the connection.
// Unlike the plain filter's method, it does not set childrenForbidden.
std::shared_ptr<TProgrammeLicenceFilterGroup> TProgrammeLicenceFilterGroup::CreateVisible() {
  auto group = std::make_shared<TProgrammeLicenceFilterGroup>();
  group->displayInMenu = 1;
  Add(group);
  return group;
}

bool TProgrammeLicenceFilterGroup::DoesFilter(const std::shared_ptr<TProgrammeLicence>& licence) const {
  // A group without members works like a plain filter on its own criteria, which stop counting as
  // soon as the first member is added.
  if (filters.empty()) return TProgrammeLicenceFilter::DoesFilter(licence);
  if (connectionType == CONNECTION_TYPE_OR) {
    // One accepting member is enough, and those after it are not asked. Null members accept
    // nothing.
    return std::any_of(filters.begin(), filters.end(), [&](const ProgrammeLicenceFilterPtr& member) {
      return member && member->DoesFilter(licence);
    });
  }
  bool last = false;
  for (const auto& member : filters) {
    last = member && member->DoesFilter(licence);
    // With AND, the first member that refuses the licence settles the answer.
    if (member && !last) return false;
  }
  return last;
}

// The member is shared, not copied: a later change to that filter also changes what the group
// accepts.
TProgrammeLicenceFilterGroup& TProgrammeLicenceFilterGroup::AddFilter(
    const ProgrammeLicenceFilterPtr& filter) {
  filters.push_back(filter);
  return *this;
}

// The value is not checked; DoesFilter treats anything other than CONNECTION_TYPE_OR as AND.
TProgrammeLicenceFilterGroup& TProgrammeLicenceFilterGroup::SetConnectionType(int32_t type) {
  connectionType = type;
  return *this;
}

// Module --------------------------------------------------------------------------------------------

void InitModuleProgrammeLicenceFilter() {
  ZEVRA_INIT_ONCE();
  InitModuleLocalization();
  InitModuleStringHelper();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModuleProgrammeLicence();
  Registry();  // the empty list of registered filters, before the reset below
  using F = TProgrammeLicenceFilter;
  // The names given here are how the type registry addresses the members. Static ones are
  // registered with Function, those that need an object with Method.
  RegisterType<F>()
      .Field(u"caption", &F::caption)
      .Field(u"genres", &F::genres)
      .Field(u"dataFlags", &F::dataFlags)
      .Field(u"notDataFlags", &F::notDataFlags)
      .Field(u"checkAvailability", &F::checkAvailability)
      .Field(u"checkTradeability", &F::checkTradeability)
      .Field(u"checkVisibility", &F::checkVisibility)
      .Field(u"qualityMin", &F::qualityMin)
      .Field(u"qualityMax", &F::qualityMax)
      .Field(u"relativeTopicalityMin", &F::relativeTopicalityMin)
      .Field(u"relativeTopicalityMax", &F::relativeTopicalityMax)
      .Field(u"maxTopicalityMin", &F::maxTopicalityMin)
      .Field(u"maxTopicalityMax", &F::maxTopicalityMax)
      .Field(u"licenceTypes", &F::licenceTypes)
      .Field(u"forbiddenLicenceTypes", &F::forbiddenLicenceTypes)
      .Field(u"childrenForbidden", &F::childrenForbidden)
      .Field(u"requiredOwners", &F::requiredOwners)
      .Field(u"forbiddenOwners", &F::forbiddenOwners)
      .Field(u"priceMin", &F::priceMin)
      .Field(u"priceMax", &F::priceMax)
      .Field(u"releaseTimeMin", &F::releaseTimeMin)
      .Field(u"releaseTimeMax", &F::releaseTimeMax)
      .Field(u"checkAgeMin", &F::checkAgeMin)
      .Field(u"checkAgeMax", &F::checkAgeMax)
      .Field(u"ageMin", &F::ageMin)
      .Field(u"ageMax", &F::ageMax)
      .Field(u"checkTimeToReleaseMin", &F::checkTimeToReleaseMin)
      .Field(u"checkTimeToReleaseMax", &F::checkTimeToReleaseMax)
      .Field(u"timeToReleaseMin", &F::timeToReleaseMin)
      .Field(u"timeToReleaseMax", &F::timeToReleaseMax)
      .Field(u"playerID", &F::playerID)
      .Field(u"displayInMenu", &F::displayInMenu)
      .Field(u"id", &F::id)
      .Function(u"Init", &F::Init)
      .Method(u"InitFrom", &F::InitFrom)
      .Method(u"Copy", &F::Copy)
      .Function(u"CreateVisible", &F::CreateVisible)
      .Function(u"Add", &F::Add)
      .Method(u"SetCaption", &F::SetCaption)
      .Method(u"GetCaption", &F::GetCaption)
      .Function(u"GetCount", &F::GetCount)
      .Function(u"GetVisibleCount", &F::GetVisibleCount)
      .Function(u"GetVisible", &F::GetVisible)
      .Function(u"Get", &F::Get)
      .Function(u"GetAtIndex", &F::GetAtIndex)
      .Method(u"ForbidChildren", &F::ForbidChildren)
      .Method(u"AddGenres", &F::AddGenres)
      .Method(u"SetDataFlag", &F::SetDataFlag)
      .Method(u"SetNotDataFlag", &F::SetNotDataFlag)
      .Method(u"GetGenres", &F::GetGenres)
      .Method(u"SetForbiddenOwners", &F::SetForbiddenOwners)
      .Method(u"SetRequiredOwners", &F::SetRequiredOwners)
      .Method(u"SetForbiddenLicenceTypes", &F::SetForbiddenLicenceTypes)
      .Method(u"SetLicenceTypes", &F::SetLicenceTypes)
      .Method(u"DoesFilter", &F::DoesFilter)
      .Method(u"ToString", &F::ToString);
  using G = TProgrammeLicenceFilterGroup;
  RegisterType<G>()
      .Constant(u"CONNECTION_TYPE_OR", G::CONNECTION_TYPE_OR)
      .Constant(u"CONNECTION_TYPE_AND", G::CONNECTION_TYPE_AND)
      .Field(u"filters", &G::filters)
      .Field(u"connectionType", &G::connectionType)
      .Method(u"InitFrom", &G::InitFrom)
      .Method(u"Copy", &G::Copy)
      .Function(u"CreateVisible", &G::CreateVisible)
      .Method(u"DoesFilter", &G::DoesFilter)
      .Method(u"AddFilter", &G::AddFilter)
      .Method(u"SetConnectionType", &G::SetConnectionType);
  // Fills the registry for the first time with 20 filters: 18 table rows, the group and the paid
  // filter. All are visible, so GetCount and GetVisibleCount agree until others are added.
  TProgrammeLicenceFilter::Init();
  // The shared reset of tests empties the registry; the standard set is built again after it.
  RegisterStateReset(&TProgrammeLicenceFilter::Init);
}
