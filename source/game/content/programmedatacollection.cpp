/*
 * Holds the programme data by GUID on top of the general object collection and derives three lists
 * from it in release order, plus an index from persons to finished programmes. Each list is built
 * on first request and shared as an immutable vector; adding, removing or initialising drops the
 * caches, while callers keep the list they already hold. The periodic updates walk these lists and
 * stop at the first programme that is too far ahead, so they depend on the order. Small constant
 * tables supply the refresh and wearoff factors of genres and flags, and the registration at the
 * end opens the collection to reflection.
 */
#include "game/content/programmedatacollection.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"

namespace {

using Flag = ZVRProgrammeDataFlag;

// Both ends of the range belong to it, and the ranges of the table do not overlap, so at most one
// row fits a genre.
struct GenreFactors {
  int32_t first, last;  // a range of genre ids
  float refresh, wearoff;
};

// The factors stand in the opposite order to GenreFactors: wearoff first, then refresh. Rows are
// filled by position, so a swapped pair would compile unnoticed.
struct FlagFactors {
  int32_t flag;
  float wearoff, refresh;
};

// clang-format off
constexpr GenreFactors kGenreFactors[] = {
    {1, 1, 1.0f, 1.0f},     {2, 2, 1.0f, 1.05f},     {3, 3, 1.1f, 1.0f},     {4, 4, 1.0f, 1.05f},
    {5, 5, 1.25f, 0.9f},    {6, 6, 1.1f, 0.85f},     {7, 7, 1.05f, 0.95f},   {8, 8, 1.1f, 0.8f},
    {9, 9, 1.15f, 0.85f},   {10, 10, 1.1f, 1.05f},   {11, 11, 1.0f, 1.0f},   {12, 12, 1.0f, 1.0f},
    {13, 13, 0.95f, 1.1f},  {14, 14, 0.95f, 1.05f},  {15, 15, 1.1f, 1.0f},   {16, 16, 0.95f, 1.1f},
    {17, 17, 1.0f, 1.05f},  {18, 18, 0.95f, 1.1f},
    {100, 102, 0.9f, 1.1f},     // shows, political and music shows
    {200, 204, 0.9f, 1.15f},    // events and their four kinds
    {300, 301, 0.95f, 1.05f},   // features and yellow press
};

// A flag without a row here leaves both products unchanged.
constexpr FlagFactors kFlagFactors[] = {
    {Flag::LIVE, 1.25f, 0.75f},  {Flag::CULTURE, 0.95f, 1.1f}, {Flag::CULT, 0.85f, 1.2f},
    {Flag::TRASH, 1.1f, 1.05f},  {Flag::BMOVIE, 1.15f, 1.05f}, {Flag::PAID, 1.3f, 0.85f},
    {Flag::SCRIPTED, 1.15f, 0.9f},
};
// clang-format on

const GenreFactors* FactorsOfGenre(int32_t genre) {
  // Genre 203 lies in 200 to 204 and gets that row; genre 19 fits none and yields null, which the
  // callers turn into the neutral 1.0.
  for (const GenreFactors& factors : kGenreFactors) {
    if (genre >= factors.first && genre <= factors.last) return &factors;
  }
  return nullptr;
}

// The product of the factors of the flags present.
float FlagsProduct(int32_t flags, float FlagFactors::*factor) {
  // LIVE and PAID together give a wearoff of 1.25 * 1.3 = 1.625 and a refresh of 0.75 * 0.85 =
  // 0.6375. Without a listed flag the product stays 1.
  float product = 1.0f;
  for (const FlagFactors& factors : kFlagFactors) {
    if (flags & factors.flag) product *= factors.*factor;
  }
  return product;
}

// Release times in ascending order, by comparison rather than by a difference that could overflow.
bool ReleasedEarlier(const ProgrammeDataPtr& a, const ProgrammeDataPtr& b) {
  return a->releaseTime < b->releaseTime;
}

bool IsUnreleased(const TProgrammeData& data) { return !data.isReleased(); }
bool IsLiveProgramme(const TProgrammeData& data) { return !data.IsHeader() && data.IsLive(); }
bool IsFinishedProduction(const TProgrammeData& data) {
  return !data.IsHeader() && (data.isReleased() || data.isInCinema());
}

// An empty list is still a non-null pointer, so a result without programmes is cached too and not
// built again on each call. The returned pointer shares ownership: the list survives for the
// caller when the cache is dropped.
ProgrammeDataListPtr CachedList(ProgrammeDataListPtr& cache,
                                const std::function<ProgrammeDataListPtr()>& build) {
  if (!cache) cache = build();
  return cache;
}

}  // namespace

// Person GUID -> programmes, made from one finished list at one cast revision.
struct TProgrammeDataCollection::PersonIndex {
  // Kept to compare by pointer: a rebuilt finished list is a different object. Owning it also
  // prevents a new list from reusing the old address and passing for the same one.
  ProgrammeDataListPtr list;
  uint64_t castRevision = 0;
  std::unordered_map<String, ProgrammeDataList> programmes;
};

std::shared_ptr<TProgrammeDataCollection> TProgrammeDataCollection::GetInstance() {
  return InstanceSlot<TProgrammeDataCollection>::Get();
}

TProgrammeDataCollection& GetProgrammeDataCollection() { return *TProgrammeDataCollection::GetInstance(); }

// The body runs before the members and the base are destroyed, so the entries can still be walked
// here.
TProgrammeDataCollection::~TProgrammeDataCollection() { ReleaseEffectSources(); }

void TProgrammeDataCollection::ReleaseEffectSources() const {
  for (const auto& data : AllProgrammeData()) {
    if (data->effects) data->effects->ForgetSource(data.get());
  }
}

TProgrammeDataCollection& TProgrammeDataCollection::Initialize() {
  // Must come before the base call, while the previous entries are still reachable. The caches go
  // last, so no list made earlier survives the reset.
  ReleaseEffectSources();
  TGameObjectCollection::Initialize();
  _InvalidateCaches();
  return *this;
}

std::shared_ptr<TGameObject> TProgrammeDataCollection::GetByGUID(StringView guid) const {
  return GetProgrammeData(guid);
}

// The typed lookup behind GetByGUID, which has to return the base pointer because shared pointers
// cannot be covariant return types. An object of another type gives null.
ProgrammeDataPtr TProgrammeDataCollection::GetProgrammeData(StringView guid) const {
  return std::dynamic_pointer_cast<TProgrammeData>(TGameObjectCollection::GetByGUID(guid));
}

std::shared_ptr<TGameObject> TProgrammeDataCollection::SearchByPartialGUID(StringView text) const {
  return std::dynamic_pointer_cast<TProgrammeData>(TGameObjectCollection::SearchByPartialGUID(text));
}

bool TProgrammeDataCollection::Add(const std::shared_ptr<TGameObject>& obj) {
  // Dropped whatever the base call answers; a refused change costs no more than building the lists
  // again.
  _InvalidateCaches();
  return TGameObjectCollection::Add(obj);
}

bool TProgrammeDataCollection::Remove(const std::shared_ptr<TGameObject>& obj) {
  _InvalidateCaches();
  return TGameObjectCollection::Remove(obj);
}

bool TProgrammeDataCollection::RemoveByGuid(StringView guid) {
  _InvalidateCaches();
  return TGameObjectCollection::RemoveByGuid(guid);
}

void TProgrammeDataCollection::_InvalidateCaches() {
  _unreleasedProgrammeData = nullptr;
  _liveProgrammeData = nullptr;
  _finishedProductionProgrammeData = nullptr;
  // The index would notice a new finished list by itself; resetting it here also lets go of the
  // programmes it holds.
  finishedByPerson_ = nullptr;
}

// Makes a new vector of owning pointers on each call, so the programmes in it stay alive even if
// the collection loses them during the caller's loop. Entries that are not programme data are
// skipped.
ProgrammeDataList TProgrammeDataCollection::AllProgrammeData() const {
  ProgrammeDataList all;
  for (const auto& [guid, value] : *entries) {
    if (auto data = value.As<TProgrammeData>()) all.push_back(std::move(data));
  }
  return all;
}

ProgrammeDataListPtr TProgrammeDataCollection::SortedList(bool (*passes)(const TProgrammeData&)) const {
  ProgrammeDataList list;
  for (const auto& [guid, value] : *entries) {
    auto data = value.As<TProgrammeData>();
    if (data && passes(*data)) list.push_back(std::move(data));
  }
  // Stable, so programmes with the same release time keep the order in which the entries were
  // walked.
  std::stable_sort(list.begin(), list.end(), ReleasedEarlier);
  return std::make_shared<const ProgrammeDataList>(std::move(list));
}

ProgrammeDataListPtr TProgrammeDataCollection::GetUnreleasedProgrammeDataList() {
  return CachedList(_unreleasedProgrammeData, [this] { return SortedList(IsUnreleased); });
}

ProgrammeDataListPtr TProgrammeDataCollection::GetLiveProgrammeDataList() {
  return CachedList(_liveProgrammeData, [this] { return SortedList(IsLiveProgramme); });
}

ProgrammeDataListPtr TProgrammeDataCollection::GetFinishedProductionProgrammeDataList() {
  return CachedList(_finishedProductionProgrammeData, [this] { return SortedList(IsFinishedProduction); });
}

ProgrammeDataList TProgrammeDataCollection::GetFinishedProductionsOfPerson(StringView personGUID) {
  const ProgrammeDataListPtr finished = GetFinishedProductionProgrammeDataList();
  const uint64_t revision = ProgrammeCastRevision();
  // Two things make the index outdated: another finished list, and a cast change, which leaves
  // that list in place and shows only in the revision. The revision is global, so a change to one
  // cast rebuilds the whole index.
  if (!finishedByPerson_ || finishedByPerson_->list != finished ||
      finishedByPerson_->castRevision != revision) {
    auto index = std::make_shared<PersonIndex>();
    index->list = finished;
    index->castRevision = revision;
    for (const auto& data : *finished) {
      for (const auto& entry : data->cast) {
        if (!entry) continue;
        ProgrammeDataList& programmes = index->programmes[entry->personGUID];
        // A person may appear several times in one cast, for example as actor and as director. The
        // entries of one programme are handled in a row, so comparing with the last programme is
        // enough to list it once.
        if (programmes.empty() || programmes.back() != data) programmes.push_back(data);
      }
    }
    finishedByPerson_ = std::move(index);
  }
  // Uses find rather than the index operator, so asking for an unknown person does not add an
  // empty entry. The result is a copy, in release order.
  const auto found = finishedByPerson_->programmes.find(String(personGUID));
  return found == finishedByPerson_->programmes.end() ? ProgrammeDataList() : found->second;
}

float TProgrammeDataCollection::GetGenreRefreshModifier(int32_t genre) const {
  const GenreFactors* factors = FactorsOfGenre(genre);
  return factors ? factors->refresh : 1.0f;
}

float TProgrammeDataCollection::GetGenreWearoffModifier(int32_t genre) const {
  const GenreFactors* factors = FactorsOfGenre(genre);
  return factors ? factors->wearoff : 1.0f;
}

float TProgrammeDataCollection::GetFlagsWearoffModifier(int32_t flags) const {
  return FlagsProduct(flags, &FlagFactors::wearoff);
}

float TProgrammeDataCollection::GetFlagsRefreshModifier(int32_t flags) const {
  return FlagsProduct(flags, &FlagFactors::refresh);
}

void TProgrammeDataCollection::RefreshTopicalities() {
  for (const auto& data : AllProgrammeData()) {
    data->RefreshTopicality(1.0f);
    data->RefreshTrailerTopicality(1.0f);
  }
}

void TProgrammeDataCollection::RefreshUnreleased() {
  // The list reflects the clock at the time it was built, and passing time alone does not drop it.
  // It is built again at once instead of at the next request.
  _unreleasedProgrammeData = nullptr;
  GetUnreleasedProgrammeDataList();
}

void TProgrammeDataCollection::SetProgrammeDataState(TProgrammeData&, int32_t state) {
  // Only the pointer is reset. UpdateUnreleased holds its own reference to the list, so a
  // programme that reaches RELEASED during that loop does not pull the list from under it.
  if (state == ZVRProgrammeState::RELEASED) _unreleasedProgrammeData = nullptr;
}

void TProgrammeDataCollection::UpdateUnreleased() {
  const ProgrammeDataListPtr list = GetUnreleasedProgrammeDataList();
  const double now = GetWorldTime().GetTimeGone();
  for (const auto& data : *list) {
    // The update precedes the test, so the first programme whose production still lies ahead is
    // updated as well, and the loop ends after it.
    data->Update();
    // The list is in release order, so every later entry starts its production later still.
    if (static_cast<double>(data->GetProductionStartTime()) > now) break;
  }
}

void TProgrammeDataCollection::UpdateLive() {
  const ProgrammeDataListPtr list = GetLiveProgrammeDataList();
  const double now = GetWorldTime().GetTimeGone();
  bool changed = false;
  for (const auto& data : *list) {
    if (static_cast<double>(data->GetReleaseTime()) > now) break;
    // The cached list may still hold a programme that stopped being live after the list was built.
    if (!data->IsLive()) continue;
    // Called while the programme still counts as live; UpdateLiveStates may end that, so the order
    // matters.
    data->UpdateLive();
    if (data->UpdateLiveStates()) changed = true;
  }
  // Dropped after the loop, so several changes cost one rebuild, at the next request.
  if (changed) _liveProgrammeData = nullptr;
}

void TProgrammeDataCollection::UpdateAll() {
  // A snapshot: effects and listeners that run during the updates may change the collection.
  for (const auto& data : AllProgrammeData()) data->Update();
}

// Processed texts keep the person names they were built with. Without them the next GetTitle or
// GetDescription replaces the placeholders anew.
void TProgrammeDataCollection::RemoveReplacedPlaceholderCaches() {
  for (const auto& data : AllProgrammeData()) {
    data->titleProcessed = nullptr;
    data->descriptionProcessed = nullptr;
  }
}

// A three-way comparison: release times 100 and 300 give 0 - 1 = -1, equal times give 0. A value
// that is not programme data sorts before one that is.
int32_t TProgrammeDataCollection::_SortByReleaseTime(const Value& a, const Value& b) {
  const auto second = b.As<TProgrammeData>();
  if (!second) return 1;
  const auto first = a.As<TProgrammeData>();
  if (!first) return -1;
  // The sign of the difference, taken by comparison: a difference of 2^31 s or more (about 68
  // game years) would not fit the result.
  return (first->releaseTime > second->releaseTime) - (first->releaseTime < second->releaseTime);
}

void InitModuleProgrammeDataCollection() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModuleProgrammeData();
  using C = TProgrammeDataCollection;
  // Makes a getter that copies the cache as it stands. A cache not built yet reads as an empty
  // list, and reading it does not build it.
  const auto cacheField = [](ProgrammeDataListPtr C::*cache) {
    return [cache](const C& collection) {
      const ProgrammeDataListPtr& list = collection.*cache;
      return list ? *list : ProgrammeDataList();
    };
  };
  // A list written through reflection becomes the cache as it is.
  const auto setCache = [](ProgrammeDataListPtr C::*cache) {
    // The list is neither filtered nor sorted here, so the writer must supply ascending release
    // times: UpdateUnreleased and UpdateLive stop at the first later programme and would miss
    // earlier ones behind it.
    return [cache](C& collection, const ProgrammeDataList& list) {
      collection.*cache = std::make_shared<const ProgrammeDataList>(list);
    };
  };
  constexpr StringView kCache = u"nosave NoClone";
  // The list methods are wrapped to return a copy, so a caller through reflection can change its
  // result without touching the shared cache. Unlike the cache fields, they build a missing list
  // first.
  RegisterType<C>()
      .Field(u"wearoffFactor", &C::wearoffFactor)
      .Field(u"refreshFactor", &C::refreshFactor)
      .Field(u"trailerWearoffFactor", &C::trailerWearoffFactor)
      .Field(u"trailerRefreshFactor", &C::trailerRefreshFactor)
      .Field(u"_unreleasedProgrammeData", cacheField(&C::_unreleasedProgrammeData),
             setCache(&C::_unreleasedProgrammeData), kCache)
      .Field(u"_liveProgrammeData", cacheField(&C::_liveProgrammeData), setCache(&C::_liveProgrammeData),
             kCache)
      .Field(u"_finishedProductionProgrammeData", cacheField(&C::_finishedProductionProgrammeData),
             setCache(&C::_finishedProductionProgrammeData), kCache)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"SearchByPartialGUID", &C::SearchByPartialGUID)
      .Method(u"Add", &C::Add)
      .Method(u"Remove", &C::Remove)
      .Method(u"RemoveByGuid", &C::RemoveByGuid)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"_InvalidateCaches", &C::_InvalidateCaches)
      .Method(u"GetUnreleasedProgrammeDataList",
              [](C& collection) { return ProgrammeDataList(*collection.GetUnreleasedProgrammeDataList()); })
      .Method(u"GetLiveProgrammeDataList",
              [](C& collection) { return ProgrammeDataList(*collection.GetLiveProgrammeDataList()); })
      .Method(u"GetFinishedProductionProgrammeDataList",
              [](C& collection) {
                return ProgrammeDataList(*collection.GetFinishedProductionProgrammeDataList());
              })
      .Method(u"GetGenreRefreshModifier", &C::GetGenreRefreshModifier)
      .Method(u"GetGenreWearoffModifier", &C::GetGenreWearoffModifier)
      .Method(u"GetFlagsWearoffModifier", &C::GetFlagsWearoffModifier)
      .Method(u"GetFlagsRefreshModifier", &C::GetFlagsRefreshModifier)
      .Method(u"RefreshTopicalities", &C::RefreshTopicalities)
      .Method(u"RefreshUnreleased", &C::RefreshUnreleased)
      .Method(u"SetProgrammeDataState", &C::SetProgrammeDataState)
      .Method(u"UpdateUnreleased", &C::UpdateUnreleased)
      .Method(u"UpdateLive", &C::UpdateLive)
      .Method(u"UpdateAll", &C::UpdateAll)
      .Method(u"RemoveReplacedPlaceholderCaches", &C::RemoveReplacedPlaceholderCaches)
      .Function(u"_SortByReleaseTime", &C::_SortByReleaseTime);
}
