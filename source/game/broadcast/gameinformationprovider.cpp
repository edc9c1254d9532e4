/*
 * Answers questions about the game that are asked with text keys, through three providers. The
 * programme plan provider holds its own state: first and last airing times, counts per index and
 * two maps per index, which it can write to one text and read back. The world time and station map
 * providers keep nothing and compute each answer from the clock or the station map collection,
 * refusing Set with a console line. Each GetInstance goes through RegisteredInstance, which adds a
 * newly made provider to the game information collection.
 */
#include "game/broadcast/gameinformationprovider.h"

#include <algorithm>

#include "Qelt/core/localization.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "Qelt/platform/valueform.h"
#include "game/base/worldtime.h"
#include "game/broadcast/stationmapcollection.h"

namespace {

// The world time and station map providers answer an unknown key with this text; the programme
// plan provider returns an empty Value instead.
constexpr StringView kUnhandledKey = u"UNHANDLED_KEY";

// The slot's instance; a new one is made and registered under the name when the slot is empty.
template <class Provider>
std::shared_ptr<Provider> RegisteredInstance(StringView name) {
  // Exists must be asked before Get, because Get fills an empty slot and the two cases could not
  // be told apart afterwards. An instance already in the slot is returned without being registered
  // here.
  if (InstanceSlot<Provider>::Exists()) return InstanceSlot<Provider>::Get();
  auto provider = InstanceSlot<Provider>::Get();
  GetGameInformationCollection().AddProvider(name, provider);
  return provider;
}

String JoinInts(const std::vector<int32_t>& values) {
  std::vector<String> parts;
  for (int32_t value : values) parts.push_back(IntToText(value));
  return JoinText(parts, u",");
}

// At least kIndices entries, so that every player index reads.
std::vector<int32_t> ReadInts(StringView text) {
  // A short list is filled up with zeros: "4,2" gives 4, 2 and then 0 for the remaining indices. A
  // list longer than kIndices keeps its length.
  std::vector<int32_t> values;
  for (const String& part : SplitText(text, u',')) values.push_back(TextToInt(part));
  if (values.size() < TProgrammePlanInformationProviderBase::kIndices) {
    values.resize(TProgrammePlanInformationProviderBase::kIndices);
  }
  return values;
}

// Appends exactly two parts per map, also for an empty one, so that the part numbers used by the
// reader stay fixed. Keys and values are gathered in one pass and therefore match by position.
// Nothing is escaped, so neither may contain the separators "," and ":".
void WriteMap(const TMap& map, std::vector<String>& parts) {
  std::vector<String> keys;
  std::vector<String> values;
  for (const auto& [key, value] : map) {
    keys.push_back(key.Text());
    values.push_back(value.Text());
  }
  parts.push_back(JoinText(keys, u","));
  parts.push_back(JoinText(values, u","));
}

// Keys and values pair up to the shorter list; an empty value list is an empty map (the empty
// text is a valid key, but a count or a record is never empty).
void ReadMap(StringView keysText, StringView valuesText, TMap& map) {
  map.Clear();
  if (valuesText.empty()) return;
  const std::vector<String> keys = SplitText(keysText, u',');
  const std::vector<String> values = SplitText(valuesText, u',');
  const std::size_t pairs = std::min(keys.size(), values.size());
  // Keys "a,b,c" with values "4,7" give a = 4 and b = 7, and c is dropped. The values come back as
  // texts, whatever kind they had when written.
  for (std::size_t i = 0; i < pairs; ++i) map.Insert(Value(keys[i]), Value(values[i]));
}

// The pointer leads into the array and holds only until the array is resized or replaced.
int32_t* EntryOf(std::vector<int32_t>& array, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return nullptr;
  return &array[index];
}

// An index out of range reads as 0, the same answer as for an index with nothing aired.
int32_t ReadEntry(const std::vector<int32_t>& array, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return 0;
  return array[index];
}

// The count replaces the stored one and is not added to it, so callers pass the new total. first
// and last span the airings of all indices together, with -1 meaning none yet. From 100 and 200, a
// time of 50 gives 50 and 200, and a time of 150 changes neither; the first airing sets both.
void SetAired(std::vector<int32_t>& counts, int64_t& first, int64_t& last, int32_t index, int32_t count,
              int64_t time) {
  if (int32_t* entry = EntryOf(counts, index)) *entry = count;
  if (first == -1 || first > time) first = time;
  if (last == -1 || last < time) last = time;
}

}  // namespace

// ---- TProgrammePlanInformationProviderBase ----

std::vector<std::shared_ptr<TMap>> TProgrammePlanInformationProviderBase::NewMaps() {
  // Every index needs a map object of its own; filling the vector with copies of one pointer would
  // make all indices share a single map.
  std::vector<std::shared_ptr<TMap>> maps;
  for (int32_t i = 0; i < kIndices; ++i) maps.push_back(std::make_shared<TMap>());
  return maps;
}

// The key is the decimal text of one of the class constants. Only the four time keys are handled;
// any other is ignored without a message, and the result is 0 in either case. The counts are
// changed through SetTrailerAired and SetInfomercialsAired, which also take an index.
int TProgrammePlanInformationProviderBase::Set(StringView key, const Value& value) {
  const int64_t time = TextToLong(value.Text());
  switch (TextToInt(key)) {
    case FIRST_TRAILER_AIRED:
      SetFirstTrailerAired(time);
      break;
    case LAST_TRAILER_AIRED:
      SetLastTrailerAired(time);
      break;
    case FIRST_INFOMERCIAL_AIRED:
      SetFirstInfomercialAired(time);
      break;
    case LAST_INFOMERCIAL_AIRED:
      SetLastInfomercialAired(time);
      break;
    default:
      break;
  }
  return 0;
}

// Times are returned as decimal text, so a caller has to convert them, and "-1" means that nothing
// has aired. The second parameter is not used.
Value TProgrammePlanInformationProviderBase::Get(StringView key, const std::shared_ptr<TData>&) {
  switch (TextToInt(key)) {
    case FIRST_TRAILER_AIRED:
      return Value(IntToText(GetFirstTrailerAired()));
    case LAST_TRAILER_AIRED:
      return Value(IntToText(GetLastTrailerAired()));
    case FIRST_INFOMERCIAL_AIRED:
      return Value(IntToText(GetFirstInfomercialAired()));
    case LAST_INFOMERCIAL_AIRED:
      return Value(IntToText(GetLastInfomercialAired()));
    default:
      return Value();
  }
}

std::shared_ptr<TProgrammePlanInformationProviderBase> TProgrammePlanInformationProviderBase::GetInstance() {
  return RegisteredInstance<TProgrammePlanInformationProviderBase>(u"programmeplan");
}

// Builds new vectors and maps instead of clearing the old ones, so a map pointer taken before the
// reset no longer belongs to the provider.
void TProgrammePlanInformationProviderBase::Reset() {
  firstTrailerAired = -1;
  lastTrailerAired = -1;
  trailerAired = std::vector<int32_t>(kIndices);
  firstInfomercialAired = -1;
  lastInfomercialAired = -1;
  infomercialsAired = std::vector<int32_t>(kIndices);
  adspotsAired = std::vector<int32_t>(kIndices);
  programmeGenreAired = NewMaps();
  audienceRecord = NewMaps();
}

String TProgrammePlanInformationProviderBase::SerializeTProgrammePlanInformationProviderBaseToString() {
  // Parts 0 to 2 are the trailers' first time, last time and counts, 3 to 5 the same for
  // infomercials, and 6 the ad spots. From part 7 on each index takes four parts: genre keys,
  // genre values, record keys, record values; index 2 thus starts at part 15. The reader relies on
  // these positions, so both must change together.
  std::vector<String> parts = {IntToText(firstTrailerAired),    IntToText(lastTrailerAired),
                               JoinInts(trailerAired),          IntToText(firstInfomercialAired),
                               IntToText(lastInfomercialAired), JoinInts(infomercialsAired),
                               JoinInts(adspotsAired)};
  for (int32_t i = 0; i < kIndices; ++i) {
    WriteMap(*programmeGenreAired[i], parts);
    WriteMap(*audienceRecord[i], parts);
  }
  return JoinText(parts, u":");
}

void TProgrammePlanInformationProviderBase::DeSerializeTProgrammePlanInformationProviderBaseFromString(
    StringView text) {
  // A shorter text is accepted and restores only the groups it holds completely. Number groups
  // that are absent keep their present values, whereas the maps are always replaced and stay empty
  // when their parts are absent.
  const std::vector<String> parts = SplitText(text, u':');
  const std::size_t count = parts.size();
  if (count > 2) {
    firstTrailerAired = TextToLong(parts[0]);
    lastTrailerAired = TextToLong(parts[1]);
    trailerAired = ReadInts(parts[2]);
  }
  if (count > 5) {
    firstInfomercialAired = TextToLong(parts[3]);
    lastInfomercialAired = TextToLong(parts[4]);
    infomercialsAired = ReadInts(parts[5]);
  }
  if (count > 6) adspotsAired = ReadInts(parts[6]);
  programmeGenreAired = NewMaps();
  audienceRecord = NewMaps();
  for (std::size_t i = 0; i < kIndices; ++i) {
    // Index i reads up to part 10 + 4 * i, so index 0 needs 11 parts and index 1 needs 15.
    if (count < 11 + 4 * i) continue;
    ReadMap(parts[7 + 4 * i], parts[8 + 4 * i], *programmeGenreAired[i]);
    ReadMap(parts[9 + 4 * i], parts[10 + 4 * i], *audienceRecord[i]);
  }
}

// This setter and the three like it overwrite the time as given, without comparing it with the
// other end of the span; SetTrailerAired and SetInfomercialsAired are the ones that only widen the
// span.
void TProgrammePlanInformationProviderBase::SetFirstTrailerAired(int64_t time) { firstTrailerAired = time; }
void TProgrammePlanInformationProviderBase::SetLastTrailerAired(int64_t time) { lastTrailerAired = time; }

// The caller supplies the index's new total along with the airing time; SetAired stores the one
// and widens the trailers' span by the other.
void TProgrammePlanInformationProviderBase::SetTrailerAired(int32_t index, int32_t count, int64_t time) {
  SetAired(trailerAired, firstTrailerAired, lastTrailerAired, index, count, time);
}

void TProgrammePlanInformationProviderBase::SetFirstInfomercialAired(int64_t time) {
  firstInfomercialAired = time;
}
void TProgrammePlanInformationProviderBase::SetLastInfomercialAired(int64_t time) {
  lastInfomercialAired = time;
}

void TProgrammePlanInformationProviderBase::SetInfomercialsAired(int32_t index, int32_t count, int64_t time) {
  SetAired(infomercialsAired, firstInfomercialAired, lastInfomercialAired, index, count, time);
}

int64_t TProgrammePlanInformationProviderBase::GetFirstTrailerAired() const { return firstTrailerAired; }
int64_t TProgrammePlanInformationProviderBase::GetLastTrailerAired() const { return lastTrailerAired; }
int32_t TProgrammePlanInformationProviderBase::GetTrailerAired(int32_t index) const {
  return ReadEntry(trailerAired, index);
}
int64_t TProgrammePlanInformationProviderBase::GetFirstInfomercialAired() const {
  return firstInfomercialAired;
}
int64_t TProgrammePlanInformationProviderBase::GetLastInfomercialAired() const {
  return lastInfomercialAired;
}
int32_t TProgrammePlanInformationProviderBase::GetInfomercialsAired(int32_t index) const {
  return ReadEntry(infomercialsAired, index);
}

// Both refresh calls leave the stored counts, times and maps as they are.
void TProgrammePlanInformationProviderBase::RefreshProgrammeData(int32_t, int64_t) {}
void TProgrammePlanInformationProviderBase::RefreshAudienceData(int32_t, int64_t, const ObjectPtr&) {}

// ---- TWorldTimeInformationProviderBase ----

int TWorldTimeInformationProviderBase::Set(StringView, const Value&) {
  // The clock cannot be set through this interface. The result is 0, as with the programme plan
  // provider's Set, so the return value does not reveal the refusal.
  GetConsole().WriteLine(u"Set is not allowed for TWorldTimeInformationProviderBase");
  return 0;
}

Value TWorldTimeInformationProviderBase::Get(StringView key, const std::shared_ptr<TData>&) {
  // Keys match in any case here, so "WeekDay" works like "weekday".
  const String lower = ToLowerText(key);
  TWorldTime& clock = GetWorldTime();
  if (lower == u"year" || lower == u"gameyear") return Value(IntToText(clock.GetYear()));
  if (lower == u"day") return Value(IntToText(clock.GetOnDay()));
  if (lower == u"weekday") return Value(IntToText(clock.GetWeekday()));
  if (lower == u"hour") return Value(IntToText(clock.GetDayHour()));
  if (lower == u"season") return Value(IntToText(clock.GetSeason()));
  return Value(String(kUnhandledKey));
}

std::shared_ptr<TWorldTimeInformationProviderBase> TWorldTimeInformationProviderBase::GetInstance() {
  return RegisteredInstance<TWorldTimeInformationProviderBase>(u"worldtime");
}

// Nothing to reset, since every Get reads the clock directly.
void TWorldTimeInformationProviderBase::Reset() {}

// ---- TStationMapInformationProviderBase ----

int TStationMapInformationProviderBase::Set(StringView, const Value&) {
  GetConsole().WriteLine(u"Set is not allowed for TStationMapInformationProviderBase");
  return 0;
}

Value TStationMapInformationProviderBase::Get(StringView key, const std::shared_ptr<TData>&) {
  // Unlike the world time keys, these are compared exactly: "MapName" is answered as unhandled.
  // The collection's config must exist, because it is dereferenced before any key is looked at.
  TStationMapCollection& maps = GetStationMapCollection();
  const TData& config = *maps.config;
  // The country name is localised: a map named "X" asks for the text "COUNTRYNAME_X", while
  // "mapname" returns the plain "X". Without a configured name both fall back to "Unknownia".
  if (key == u"countryname")
    return Value(GetLocale(u"COUNTRYNAME_" + config.GetString(Value(u"name"), u"Unknownia")));
  if (key == u"mapname") return Value(config.GetString(Value(u"name"), u"Unknownia"));
  if (key == u"mapnameshort" || key == u"countrycode")
    return Value(config.GetString(Value(u"nameShort"), u"Unk"));
  if (key == u"population") return Value(IntToText(maps.GetPopulation()));
  // The city is not kept here, so asking twice calls GenerateCity twice.
  if (key == u"randomcity") return Value(maps.GenerateCity(u""));
  return Value(String(kUnhandledKey));
}

std::shared_ptr<TStationMapInformationProviderBase> TStationMapInformationProviderBase::GetInstance() {
  return RegisteredInstance<TStationMapInformationProviderBase>(u"stationmap");
}

void TStationMapInformationProviderBase::Reset() {}

void InitModuleGameInformationProvider() {
  ZEVRA_INIT_ONCE();
  // The collection that takes the providers, the clock and the station maps are what the code
  // above works with, so their modules are initialised before the types are registered.
  InitModuleGameInformation();
  InitModuleWorldTime();
  InitModuleStationMapCollection();
  using P = TProgrammePlanInformationProviderBase;
  // The registered constants are the numbers whose decimal text Set and Get parse as keys.
  // TRAILER_AIRED, INFOMERCIAL_AIRED and AUDIENCE_RECORD are registered too, but have no case of
  // their own in Set or Get.
  RegisterType<P>()
      .Constant(u"FIRST_TRAILER_AIRED", P::FIRST_TRAILER_AIRED)
      .Constant(u"LAST_TRAILER_AIRED", P::LAST_TRAILER_AIRED)
      .Constant(u"TRAILER_AIRED", P::TRAILER_AIRED)
      .Constant(u"FIRST_INFOMERCIAL_AIRED", P::FIRST_INFOMERCIAL_AIRED)
      .Constant(u"LAST_INFOMERCIAL_AIRED", P::LAST_INFOMERCIAL_AIRED)
      .Constant(u"INFOMERCIAL_AIRED", P::INFOMERCIAL_AIRED)
      .Constant(u"AUDIENCE_RECORD", P::AUDIENCE_RECORD)
      .Field(u"firstTrailerAired", &P::firstTrailerAired)
      .Field(u"lastTrailerAired", &P::lastTrailerAired)
      .Field(u"trailerAired", &P::trailerAired)
      .Field(u"firstInfomercialAired", &P::firstInfomercialAired)
      .Field(u"lastInfomercialAired", &P::lastInfomercialAired)
      .Field(u"infomercialsAired", &P::infomercialsAired)
      .Field(u"adspotsAired", &P::adspotsAired)
      .Field(u"programmeGenreAired", &P::programmeGenreAired)
      .Field(u"audienceRecord", &P::audienceRecord)
      .Method(u"Set", &P::Set)
      .Method(u"Get", &P::Get)
      .Function(u"GetInstance", &P::GetInstance)
      .Method(u"Reset", &P::Reset)
      .Method(u"SerializeTProgrammePlanInformationProviderBaseToString",
              &P::SerializeTProgrammePlanInformationProviderBaseToString)
      .Method(u"DeSerializeTProgrammePlanInformationProviderBaseFromString",
              &P::DeSerializeTProgrammePlanInformationProviderBaseFromString)
      .Method(u"SetFirstTrailerAired", &P::SetFirstTrailerAired)
      .Method(u"SetLastTrailerAired", &P::SetLastTrailerAired)
      .Method(u"SetTrailerAired", &P::SetTrailerAired)
      .Method(u"SetFirstInfomercialAired", &P::SetFirstInfomercialAired)
      .Method(u"SetLastInfomercialAired", &P::SetLastInfomercialAired)
      .Method(u"SetInfomercialsAired", &P::SetInfomercialsAired)
      .Method(u"GetFirstTrailerAired", &P::GetFirstTrailerAired)
      .Method(u"GetLastTrailerAired", &P::GetLastTrailerAired)
      .Method(u"GetTrailerAired", &P::GetTrailerAired)
      .Method(u"GetFirstInfomercialAired", &P::GetFirstInfomercialAired)
      .Method(u"GetLastInfomercialAired", &P::GetLastInfomercialAired)
      .Method(u"GetInfomercialsAired", &P::GetInfomercialsAired)
      .Method(u"RefreshProgrammeData", &P::RefreshProgrammeData)
      .Method(u"RefreshAudienceData", &P::RefreshAudienceData);
  using W = TWorldTimeInformationProviderBase;
  // GetInstance is registered with Function and not Method, as it is called without an object.
  RegisterType<W>()
      .Method(u"Set", &W::Set)
      .Method(u"Get", &W::Get)
      .Function(u"GetInstance", &W::GetInstance)
      .Method(u"Reset", &W::Reset);
  using S = TStationMapInformationProviderBase;
  RegisterType<S>()
      .Method(u"Set", &S::Set)
      .Method(u"Get", &S::Get)
      .Function(u"GetInstance", &S::GetInstance)
      .Method(u"Reset", &S::Reset);
}
