// The readers that several sections of the database share (texts, effects, modifiers, audience
// factors, creator metadata), the release-time builder and the fix-ups after a folder load.

#include <algorithm>
#include <limits>
#include <map>

#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "game/base/gameconstants.h"
#include "game/base/gamemodifier.h"
#include "game/base/worldtime.h"
#include "game/content/databaseloader.h"
#include "game/content/databaseloaderrecord.h"
#include "game/content/newseventtemplate.h"
#include "game/content/programmedatacollection.h"
#include "game/content/programmelicencecollection.h"
#include "game/content/programmeperson.h"
#include "game/content/scripttemplatecollection.h"

namespace {

// Only the node's name is lower-cased, so `lowerName` has to be passed in lower case already or it
// can't match.
bool NamedAs(const XmlNode& node, StringView lowerName) { return ToLowerText(node->Name()) == lowerName; }

// A record without one of the keys raises "DB: <element> is missing "key".".
void RequireKeys(TDatabaseLoader& loader, const TData& data, std::initializer_list<StringView> keys,
                 StringView element, const XmlNode& node) {
  // Keys are tested in list order, and the first one missing is the one reported.
  for (StringView key : keys) {
    if (!data.Has(Value(String(key)))) {
      loader.ThrowNodeError(u"DB: <" + String(element) + u"> is missing " + QuotedText(key) + u".", node);
    }
  }
}

// The metadata record: empty for an id that is known already (the element extends an object).
std::shared_ptr<TData> MetaData(TDatabaseLoader& loader, bool known, StringView id, const XmlNode& node,
                                const std::shared_ptr<TXmlHelper>& xml) {
  // For a known id, `creator` and `created_by` of the extending element aren't read at all, so the
  // empty record carries nothing that could replace the first definition's values.
  return known ? TData::Create() : loader.LoadV3CreatorMetaDataFromNode(id, TData::Create(), node, xml);
}

}  // namespace

// Null means the element is absent. An element that is there yields an object even if
// `AddLocalizedTexts` finds nothing to add, so callers can tell the two cases apart.
std::shared_ptr<TLocalizedString> TDatabaseLoader::GetLocalizedStringFromNode(const XmlNode& node) {
  if (!node) return nullptr;
  auto text = std::make_shared<TLocalizedString>();
  AddLocalizedTexts(*text, node);
  return text;
}

// Two kinds of problem are treated differently: a missing `trigger` or `type` raises a node error,
// while an effect that can't be built costs only a warning and the loop goes on with its siblings.
void TDatabaseLoader::LoadV3EffectsFromNode(const std::shared_ptr<TBroadcastMaterialSourceBase>& source,
                                            const XmlNode& node, const std::shared_ptr<TXmlHelper>&) {
  const XmlNode effects = TXmlHelper::FindChild(node, u"effects");
  if (!effects || !source) return;
  for (const XmlNode& effect : TXmlHelper::GetNodeChildElements(effects)) {
    // Children with another element name are passed over without a warning.
    if (!NamedAs(effect, u"effect")) continue;
    const auto data = TXmlHelper::LoadAllValuesToData(effect, nullptr);
    RequireKeys(*this, *data, {u"trigger", u"type"}, u"effects", effect);
    const String type = data->GetString(Value(u"type"));
    // The object made here is only a probe and is dropped at once; the source builds the real
    // effect from `data`. Probing first lets the log tell an unregistered type from a registered
    // one whose creation failed.
    if (!TGameModifierManager::Create(type)) {
      Warn(effect,
           u"Effect type " + QuotedText(type) + u" has no registered creator; the effect is left out.");
    } else if (!source->AddEffectByData(data)) {
      Warn(effect, u"Effect of type " + QuotedText(type) + u" could not be created; the effect is left out.");
    }
  }
}

void TDatabaseLoader::LoadV3ModifiersFromNode(const std::shared_ptr<TBroadcastMaterialSourceBase>& source,
                                              const XmlNode& node, const std::shared_ptr<TXmlHelper>&) {
  const XmlNode modifiers = TXmlHelper::FindChild(node, u"modifiers");
  if (!modifiers || !source) return;
  for (const XmlNode& modifier : TXmlHelper::GetNodeChildElements(modifiers)) {
    if (!NamedAs(modifier, u"modifier")) continue;
    const auto data = TXmlHelper::LoadAllValuesToData(modifier, nullptr);
    RequireKeys(*this, *data, {u"name", u"value"}, u"modifier", modifier);
    // The check needs the raw text, because the converted float on the next line no longer shows
    // what was written in the element.
    CheckNumberText(*this, modifier, u"<modifier> value", data->GetString(Value(u"value")), false);
    source->SetModifier(data->GetString(Value(u"name")), data->GetFloat(Value(u"value"), 0));
  }
}

// A given audience is changed in place and returned, so every other holder of that pointer sees
// the new values. Without the element the argument comes back untouched, which means null stays
// null.
std::shared_ptr<TAudience> TDatabaseLoader::GetV3TargetgroupAttractivityModFromNode(
    const std::shared_ptr<TAudience>& audience, const XmlNode& node, const std::shared_ptr<TXmlHelper>&) {
  const XmlNode mod = TXmlHelper::FindChild(node, u"targetgroupattractivity");
  if (!mod) return audience;
  // clang-format off
  static const std::pair<const char16_t*, int32_t> kGroups[] = {
      {u"children", ZVRTargetGroup::CHILDREN},     {u"teenagers", ZVRTargetGroup::TEENAGERS},
      {u"housewives", ZVRTargetGroup::HOUSEWIVES}, {u"employees", ZVRTargetGroup::EMPLOYEES},
      {u"unemployed", ZVRTargetGroup::UNEMPLOYED}, {u"manager", ZVRTargetGroup::MANAGER},
      {u"pensioners", ZVRTargetGroup::PENSIONERS}};
  // clang-format on
  static const NameList kNames = [] {
    // Seven groups with three suffixes give 21 names, such as `children`, `children_male` and
    // `children_female`. The list is built once. The passes below join the same parts again for
    // their lookups, so a new suffix has to be added in both places.
    NameList names;
    for (const auto& [group, id] : kGroups) {
      for (StringView suffix : {u"", u"_male", u"_female"}) names.push_back(String(group) + String(suffix));
    }
    return names;
  }();
  const DatabaseRecord record(*this, mod, kNames);
  std::shared_ptr<TAudience> result = audience;
  // A new audience starts at 1.0 for both genders, so groups the element doesn't mention keep that
  // value.
  if (!result) {
    result = std::make_shared<TAudience>();
    result->InitValue(1.0f, 1.0f);
  }
  // Both genders first, so that a gender's own value wins.
  const std::pair<const char16_t*, int32_t> kPasses[] = {{u"", 0}, {u"_male", 1}, {u"_female", 2}};
  // With `children` at 1.5 and `children_female` at 0.8, the first pass writes 1.5 for both
  // genders and the last replaces the female value with 0.8, leaving male at 1.5.
  for (const auto& [suffix, gender] : kPasses) {
    for (const auto& [group, id] : kGroups) {
      const String name = String(group) + suffix;
      // Testing for the name first keeps absent entries from writing the 1.0 default over values
      // an existing audience already holds.
      if (record.Has(name)) result->SetGenderValue(id, record.Float(name, 1.0f), gender);
    }
  }
  return result;
}

// Creator metadata -------------------------------------------------------------------------------

std::shared_ptr<TData> TDatabaseLoader::LoadV3CreatorMetaDataFromNode(StringView, std::shared_ptr<TData> data,
                                                                      const XmlNode& node,
                                                                      const std::shared_ptr<TXmlHelper>&) {
  // A record passed in is filled and handed back, so callers can go on adding to the same object;
  // null gets a fresh one.
  if (!data) data = TData::Create();
  data->AddNumber(Value(u"creator"), ReadIntValue(*this, node, u"creator", 0));
  data->AddString(Value(u"createdBy"), TXmlHelper::FindValue(node, u"created_by"));
  return data;
}

// Whether the id is known is decided by a lookup at the time of the call. This has to run before
// the new role is put into the collection, or its metadata would come back empty. The sibling
// readers below depend on the same order.
std::shared_ptr<TData> TDatabaseLoader::LoadV3ProgrammeRoleMetaDataFromNode(
    StringView id, const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml) {
  return MetaData(*this, GetProgrammeRoleCollection().GetRole(id) != nullptr, id, node, xml);
}

std::shared_ptr<TData> TDatabaseLoader::LoadV3ScriptTemplateMetaDataFromNode(
    StringView id, const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml, const ScriptTemplatePtr&) {
  return MetaData(*this, GetScriptTemplateCollection().GetScriptTemplate(id) != nullptr, id, node, xml);
}

std::shared_ptr<TData> TDatabaseLoader::LoadV3ProgrammeLicenceMetaDataFromNode(
    StringView id, const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml, const ProgrammeLicencePtr&) {
  return MetaData(*this, FindLicence(id) != nullptr, id, node, xml);
}

std::shared_ptr<TData> TDatabaseLoader::LoadV3ProgrammePersonBaseMetaDataFromNode(
    StringView id, const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml, int32_t) {
  // The test stands here instead of going through `MetaData`, because a known person must skip the
  // original names below as well as the creator fields.
  if (FindPerson(id)) return TData::Create();
  static const NameList kOriginalNames = {u"first_name_original", u"last_name_original",
                                          u"nick_name_original", u"imdb", u"tmdb"};
  // The creator fields are read first, and the resulting record is then passed on to take the five
  // listed values too.
  return TXmlHelper::LoadValuesToData(node, LoadV3CreatorMetaDataFromNode(id, TData::Create(), node, xml),
                                      kOriginalNames);
}

std::shared_ptr<TData> TDatabaseLoader::LoadV3NewsEventMetaDataFromNode(
    StringView id, const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml) {
  return MetaData(*this, GetNewsEventTemplateCollection().GetByGUID(id) != nullptr, id, node, xml);
}

std::shared_ptr<TData> TDatabaseLoader::LoadV3AchievementElementsMetaDataFromNode(
    StringView id, const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml) {
  const auto& achievements = GetAchievementCollection();
  // The three kinds of element share this reader, so a hit in any one of the collections makes the
  // id known.
  const bool known =
      achievements.GetAchievement(id) || achievements.GetTask(id) || achievements.GetReward(id);
  return MetaData(*this, known, id, node, xml);
}

std::shared_ptr<TData> TDatabaseLoader::LoadV3AdContractBaseMetaDataFromNode(
    StringView id, const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml) {
  return MetaData(*this, GetAdContractBaseCollection().GetByGUID(id) != nullptr, id, node, xml);
}

// Release time ------------------------------------------------------------------------------------

int64_t TDatabaseLoader::CreateReleaseTime(const std::shared_ptr<TData>& data, int64_t oldReleaseTime) {
  const auto record = data ? data : TData::Create();
  const auto get = [&](const char16_t* name, int32_t defaultValue) {
    return record->GetInt(Value(name), defaultValue);
  };
  // Zero stands for "not given" in the year values, while day and hour use -1 for it.
  int32_t year = get(u"year", 0);
  const int32_t yearRelative = get(u"year_relative", 0);
  int32_t yearMin = get(u"year_relative_min", 0);
  int32_t yearMax = get(u"year_relative_max", 0);
  int32_t day = get(u"day", -1);
  int32_t hour = get(u"hour", -1);
  // The -1 mark has to bypass the clamp, which would turn it into hour 0 and so into an explicit
  // value.
  if (hour != -1) hour = std::clamp(hour, 0, 23);
  int32_t dayMin = std::max(0, get(u"day_random_min", 0));
  int32_t dayMax = std::max(0, get(u"day_random_max", 0));
  const float daySlope = std::clamp(record->GetFloat(Value(u"day_random_slope"), 0.5f), 0.0f, 1.0f);
  int32_t hourMin = std::clamp(get(u"hour_random_min", 0), 0, 23);
  int32_t hourMax = std::clamp(get(u"hour_random_max", 0), 0, 23);
  const float hourSlope = std::clamp(record->GetFloat(Value(u"hour_random_slope"), 0.5f), 0.0f, 1.0f);
  // The pairs hold pointers, so the swap changes the variables themselves: random days 20 and 10
  // become 10 and 20. The draws below can then rely on the lower bound coming first.
  for (auto [lower, upper] :
       {std::pair{&yearMin, &yearMax}, std::pair{&dayMin, &dayMax}, std::pair{&hourMin, &hourMax}}) {
    if (*lower > *upper) std::swap(*lower, *upper);
  }
  // The model marks "no release time" with -1, so only a positive old time counts as set.
  if (year == 0 && yearRelative == 0 && oldReleaseTime > 0) return oldReleaseTime;
  const TWorldTime& clock = GetWorldTime();
  // In 64 bits: a relative year near the int32 end passes the reader's number check. A year the
  // bounds do not bring back into int32 is no release time.
  int64_t wanted = year != 0 ? year : int64_t{clock.GetYear()} + yearRelative;
  // Despite their names, the bounds are compared as absolute years. In 1985 a relative year of 10
  // gives 1995, and an upper bound of 1990 brings it back to 1990. An upper bound of 0 means no
  // limit.
  wanted = std::max<int64_t>(yearMin, std::min<int64_t>(wanted, yearMax != 0 ? yearMax : wanted));
  if (wanted < std::numeric_limits<int32_t>::min() || wanted > std::numeric_limits<int32_t>::max()) return 0;
  year = static_cast<int32_t>(wanted);
  // An explicit day wins over the random range, and a draw needs both bounds to be nonzero;
  // otherwise day 1 is used. The hour follows the same pattern.
  if (day == -1) day = dayMin != 0 && dayMax != 0 ? RandRangePower(dayMin, dayMax, daySlope) : 1;
  if (hour == -1) hour = hourMin != 0 && hourMax != 0 ? RandRangePower(hourMin, hourMax, hourSlope) : 1;
  // A time beyond the int64 seconds (an absurd year on a long calendar) is no release time: 0, which
  // the programme reader reports.
  const double time = clock.MakeTime(year, day, hour, 0, 0);
  // The range test must come before the cast, since converting a double that doesn't fit is
  // undefined behaviour. The upper limit is exclusive because 2^63 itself is already one too
  // large, while -2^63 still fits. NaN fails the comparisons and gives 0 as well.
  return time >= -0x1p63 && time < 0x1p63 ? static_cast<int64_t>(time) : 0;
}

// Fix-ups -----------------------------------------------------------------------------------------

void TDatabaseLoader::FixLoadedData() { FixPersonsDayOfBirth(); }

// Compares each celebrity's birth date with their earliest production. The programmes have to be
// in their collection by then, because productions are looked up by GUID.
void TDatabaseLoader::FixPersonsDayOfBirth() {
  const TWorldTime& clock = GetWorldTime();
  constexpr int32_t kLogType = LOG_WARNING | LOG_LOADING;
  for (const auto& entry : GetProgrammePersonBaseCollection().GetAllCelebritiesAsArray()) {
    const auto person = std::dynamic_pointer_cast<TProgrammePerson>(entry);
    // A birth time of zero or less is treated as no date, so there is nothing to compare.
    if (!person || person->GetDOB() <= 0) continue;
    ProgrammeDataPtr earliest;
    for (const String& guid : person->GetProducedProgrammes()) {
      const auto data =
          std::dynamic_pointer_cast<TProgrammeData>(GetProgrammeDataCollection().GetByGUID(guid));
      // An unresolved GUID is logged and skipped; the person's other productions still count.
      if (!data) {
        TLogger::Log(u"TDatabase.FixLoadedDate()",
                     u"No ProgrammeData found for GUID " + QuotedText(guid) + u".", LOG_ERROR);
      } else if (!earliest || data->GetYear() < earliest->GetYear()) {
        // Only years are compared, and strictly, so among productions of the same year the first
        // one in the list is kept.
        earliest = data;
      }
    }
    if (!earliest) continue;
    const int64_t dob = person->GetDOB();
    const int32_t birthYear = clock.GetYear(static_cast<double>(dob));
    const int64_t productionStart = earliest->GetProductionStartTime();
    const int32_t productionYear = clock.GetYear(static_cast<double>(productionStart));
    const String who =
        u"person " + QuotedText(person->GetFullName()) + u" (GUID=" + QuotedText(person->GetGUID()) + u")";
    // Built without its final full stop because the two messages below end it differently.
    const String impossible = u"Person " + QuotedText(person->GetFullName()) + u" (GUID=" +
                              QuotedText(person->GetGUID()) + u") is born in " + IntToText(birthYear) +
                              u". Impossible to have produced " + QuotedText(earliest->GetTitle()) + u" in " +
                              IntToText(productionYear);
    // This test compares full times, so it also catches a birth later in the production year. The
    // next one works on year numbers: born in 1980 and produced in 1984 gives 4 and is too young,
    // while 1985 gives 5 and passes.
    if (productionStart <= dob) {
      TLogger::Log(u"TDatabase.FixLoadedData()", impossible + u".", kLogType);
    } else if (productionYear - birthYear < 5 && earliest->HasCastPerson(person->GetGUID(), 5)) {
      TLogger::Log(u"TDatabase.FixLoadedData()",
                   impossible + u". Directors and Scriptwriters need to be at least 5 years old.", kLogType);
    } else {
      // A plausible date leaves here, so everything below deals only with persons whose date was
      // just reported.
      continue;
    }
    // Only fictional persons get a new date. For real ones the conflict is logged and the date
    // stays as loaded.
    if (person->fictional) {
      // A production year of 1984 and a draw of 20 give 1964. The smallest draw, 5, matches the
      // age limit tested above, so the new year can't fall under it again.
      const int32_t newYear = productionYear - RandRange(5, 25);
      person->SetDayOfBirth(IntToText(newYear) + u"-" + IntToText(clock.GetMonth(static_cast<double>(dob))) +
                            u"-" + IntToText(clock.GetDayOfYear(static_cast<double>(dob))));
      TLogger::Log(u"TDatabase.FixLoadedData()",
                   u"Adjusted DOB of " + who + u". Was " + IntToText(birthYear) + u" and is now " +
                       IntToText(newYear) + u".",
                   kLogType);
    } else {
      TLogger::Log(u"TDatabase.FixLoadedData()",
                   u"Cannot adjust DOB of " + who + u". Person is non-fictional, so DOB should be correct.",
                   kLogType);
    }
  }
}

// Reads `genre` as an old number and overwrites it with the new constant. Call it once per
// programme, since a second call would take the converted value for an old number.
void TDatabaseLoader::convertV2genreToV3(const ProgrammeDataPtr& data) {
  if (!data) return;
  // clang-format off
  static const std::map<int32_t, std::pair<int32_t, int32_t>> kGenres = {
      {0, {ZVRProgrammeGenre::Action, 0}},    {1, {ZVRProgrammeGenre::Thriller, 0}},
      {2, {ZVRProgrammeGenre::SciFi, 0}},     {3, {ZVRProgrammeGenre::Comedy, 0}},
      {4, {ZVRProgrammeGenre::Horror, 0}},    {5, {ZVRProgrammeGenre::Romance, 0}},
      {6, {ZVRProgrammeGenre::Erotic, 0}},    {7, {ZVRProgrammeGenre::Western, 0}},
      {8, {ZVRProgrammeGenre::Undefined, ZVRProgrammeDataFlag::LIVE}},
      {9, {ZVRProgrammeGenre::Family, 0}},    {10, {ZVRProgrammeGenre::Animation, 0}},
      {14, {ZVRProgrammeGenre::Fantasy, 0}},
      {15, {ZVRProgrammeGenre::Undefined, ZVRProgrammeDataFlag::TRASH}},
      {17, {ZVRProgrammeGenre::Show, 0}},     {18, {ZVRProgrammeGenre::Monumental, 0}},
      {20, {ZVRProgrammeGenre::Undefined, ZVRProgrammeDataFlag::PAID}}};
  // clang-format on
  const auto found = kGenres.find(data->genre);
  // Old number 3 becomes `Comedy`, while 8 becomes `Undefined` and gets the `LIVE` flag instead.
  // Numbers absent from the table, such as 11, end as `Undefined` with no flag.
  data->genre = found == kGenres.end() ? ZVRProgrammeGenre::Undefined : found->second.first;
  // A second value of 0 in the table means the genre alone carries the meaning, so no flag is set.
  if (found != kGenres.end() && found->second.second != 0) data->setFlag(found->second.second, true);
}
