/*
 * Turns lists of named game constants into lookup tables and answers the conversions between
 * index, value and text from them. Each list macro is expanded into an array of NamedConstant, and
 * the small helpers at the top search these arrays on behalf of the static functions of the
 * enumeration types. Three kinds of type occur: bit sets, whose index n stands for 2^(n-1); plain
 * numbers, whose index is the value; and numbers with gaps, whose index is checked against the
 * table. InitModuleGameConstants registers the same tables with the type system, so names, values
 * and texts there come from one source.
 */
#include "game/base/gameconstants.h"

#include <cmath>
#include <span>

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

// Shared by the whole program; the state reset registered in InitModuleGameConstants sets it back
// to 0.
int32_t debugInfoVisible = 0;

namespace {

// One constant of a list: its value, its name and its text (null when it has none).
struct NamedConstant {
  int32_t value;
  const char16_t* name;
  // While this is null, TextOf gives its fallback for the entry and ValueOf passes over it.
  const char16_t* text = nullptr;
};
using Constants = std::span<const NamedConstant>;

// Passed to a list macro, which applies it to its entries. The empty u"" in front makes the
// stringised name a UTF-16 literal, and __VA_OPT__ drops the comma when an entry has no text. The
// comma at the end separates the array elements.
#define ZVR_ENTRY(name, value, ...) NamedConstant{value, u"" #name __VA_OPT__(, __VA_ARGS__)},
// A job has two texts but a record holds one, so the job list is expanded twice, once with each of
// these macros.
#define ZVR_JOB_ENTRY(name, value, singular, plural) NamedConstant{value, u"" #name, singular},
#define ZVR_JOB_PLURAL(name, value, singular, plural) NamedConstant{value, u"" #name, plural},

// clang-format off
constexpr NamedConstant kAchievementCategory[] = {ZVR_ACHIEVEMENT_CATEGORY(ZVR_ENTRY)};
constexpr NamedConstant kMessageCategory[] = {ZVR_MESSAGE_CATEGORY(ZVR_ENTRY)};
constexpr NamedConstant kStationType[] = {ZVR_STATION_TYPE(ZVR_ENTRY)};
constexpr NamedConstant kStationFlag[] = {ZVR_STATION_FLAG(ZVR_ENTRY)};
constexpr NamedConstant kNewsType[] = {ZVR_NEWS_TYPE(ZVR_ENTRY)};
constexpr NamedConstant kNewsGenre[] = {ZVR_NEWS_GENRE(ZVR_ENTRY)};
constexpr NamedConstant kProductionFocus[] = {ZVR_PRODUCTION_FOCUS(ZVR_ENTRY)};
constexpr NamedConstant kPersonAttribute[] = {ZVR_PROGRAMME_PERSON_ATTRIBUTE(ZVR_ENTRY)};
constexpr NamedConstant kGameModifierBase[] = {ZVR_GAME_MODIFIER_BASE(ZVR_ENTRY)};
constexpr NamedConstant kSourceFlag[] = {ZVR_BROADCAST_MATERIAL_SOURCE_FLAG(ZVR_ENTRY)};
constexpr NamedConstant kMaterialType[] = {ZVR_BROADCAST_MATERIAL_TYPE(ZVR_ENTRY)};
constexpr NamedConstant kDistributionChannel[] = {ZVR_PROGRAMME_DISTRIBUTION_CHANNEL(ZVR_ENTRY)};
constexpr NamedConstant kLicenceType[] = {ZVR_PROGRAMME_LICENCE_TYPE(ZVR_ENTRY)};
constexpr NamedConstant kScriptFlag[] = {ZVR_SCRIPT_FLAG(ZVR_ENTRY)};
constexpr NamedConstant kLicenceFlag[] = {ZVR_PROGRAMME_LICENCE_FLAG(ZVR_ENTRY)};
constexpr NamedConstant kProductType[] = {ZVR_PROGRAMME_PRODUCT_TYPE(ZVR_ENTRY)};
constexpr NamedConstant kFinanceEntryType[] = {ZVR_PLAYER_FINANCE_ENTRY_TYPE(ZVR_ENTRY)};
// Kept apart from the entry types because both count in their own number range, although both are
// registered with the same type.
constexpr NamedConstant kFinanceGroup[] = {ZVR_PLAYER_FINANCE_GROUP(ZVR_ENTRY)};
constexpr NamedConstant kGenre[] = {ZVR_PROGRAMME_GENRE(ZVR_ENTRY)};
constexpr NamedConstant kDataFlag[] = {ZVR_PROGRAMME_DATA_FLAG(ZVR_ENTRY)};
constexpr NamedConstant kLifecycleStep[] = {ZVR_PROGRAMME_LIFECYCLE_STEP(ZVR_ENTRY)};
constexpr NamedConstant kRoomFlag[] = {ZVR_ROOM_FLAG(ZVR_ENTRY)};
constexpr NamedConstant kLifecycleFlag[] = {ZVR_PROGRAMME_LIFECYCLE_FLAG(ZVR_ENTRY)};
constexpr NamedConstant kProgrammeState[] = {ZVR_PROGRAMME_STATE(ZVR_ENTRY)};
constexpr NamedConstant kConceptFlag[] = {ZVR_PRODUCTION_CONCEPT_FLAG(ZVR_ENTRY)};
constexpr NamedConstant kNewsFlag[] = {ZVR_NEWS_FLAG(ZVR_ENTRY)};
constexpr NamedConstant kTargetGroup[] = {ZVR_TARGET_GROUP(ZVR_ENTRY)};
constexpr NamedConstant kPressureGroup[] = {ZVR_PRESSURE_GROUP(ZVR_ENTRY)};
constexpr NamedConstant kGender[] = {ZVR_PERSON_GENDER(ZVR_ENTRY)};
constexpr NamedConstant kJob[] = {ZVR_PROGRAMME_PERSON_JOB(ZVR_JOB_ENTRY)};
// Same names and values as kJob, in the same order; only the texts differ.
constexpr NamedConstant kJobPlural[] = {ZVR_PROGRAMME_PERSON_JOB(ZVR_JOB_PLURAL)};
constexpr NamedConstant kAwardType[] = {ZVR_AWARD_TYPE(ZVR_ENTRY)};
// clang-format on

const NamedConstant* Find(Constants constants, int32_t value) {
  // The first match wins, so if two names share a value, the one listed first supplies the text.
  for (const NamedConstant& constant : constants) {
    if (constant.value == value) return &constant;
  }
  return nullptr;
}

// An entry counts here even when it has no text.
bool IsConstant(Constants constants, int32_t value) { return Find(constants, value) != nullptr; }

// The value's own text, else the fallback.
String TextOf(Constants constants, int32_t value, StringView fallback) {
  const NamedConstant* constant = Find(constants, value);
  // An unknown value and a known one without a text both give the fallback.
  return String(constant && constant->text ? StringView(constant->text) : fallback);
}

int32_t ValueOf(Constants constants, StringView text) {
  // Only the text passed in is lowered, so a text in a list must itself be lower case to be found.
  const String lower = ToLowerText(text);
  for (const NamedConstant& constant : constants) {
    if (constant.text && lower == constant.text) return constant.value;
  }
  // The result for an unknown text is the same as for an entry whose value is 0, so callers cannot
  // tell the two apart.
  return 0;
}

// The place of a value among the entries that are not 0, counted from 1. In a list of 0, 1, 2 and
// 4 the value 4 has index 3. Unknown values give 0, and so do combined flags the list does not
// name.
int32_t IndexOf(Constants constants, int32_t value) {
  if (value == 0) return 0;
  int32_t index = 0;
  for (const NamedConstant& constant : constants) {
    // A zero entry takes no place in the count, so the first real flag has index 1 wherever the
    // zero entry stands.
    if (constant.value == 0) continue;
    ++index;
    if (constant.value == value) return index;
  }
  return 0;
}

// 2^(index - 1) in floating point, as the bit sets define it; indexes from 32 on leave the int32
// range and give its lowest value instead of undefined behaviour.
int32_t BitAtIndex(int32_t index) { return index < 1 ? 0 : TruncToInt(std::pow(2.0, index - 1.0)); }

int32_t PositiveIndex(int32_t index) { return index > 0 ? index : 0; }

// The texts of the bits 1 to count that the value has, joined by ","; empty when it has none.
String JoinedBitTexts(Constants constants, int32_t value, int32_t count) {
  String joined;
  // Goes from the lowest bit up, so the order of the texts follows the bits, not the list. The
  // value 5 with a count of 3 gives the texts of 1 and 4.
  for (int32_t index = 1; index <= count; ++index) {
    const int32_t bit = BitAtIndex(index);
    if ((value & bit) == 0) continue;
    if (!joined.empty()) joined += u',';
    // A bit without a text adds an empty one, so a value made up only of such bits leaves the
    // result empty and BitSetText falls back.
    joined += TextOf(constants, bit, u"");
  }
  return joined;
}

// Says what BitSetText does with a negative value that has no text of its own: kChecked gives the
// fallback, kUnchecked splits it into bits like any other.
enum class Sign { kChecked, kUnchecked };

// A named value's text; else, for a value that may be split, its bits' texts; else the fallback.
String BitSetText(Constants constants, int32_t value, int32_t count, StringView fallback,
                  Sign sign = Sign::kChecked) {
  const NamedConstant* constant = Find(constants, value);
  // The exact value is tried before its bits, so a named combination or a named 0 reads as its own
  // text and not as a list of parts.
  if (constant && constant->text) return constant->text;
  // In two's complement -1 has every bit set and would otherwise read as all flags at once. A
  // negative value with a text has already returned above.
  if (sign == Sign::kChecked && value < 0) return String(fallback);
  String joined = JoinedBitTexts(constants, value, count);
  // Bits above count are ignored. With a count of 3, the value 9 gives only the text of bit 1, and
  // the value 8 gives the fallback.
  return joined.empty() ? String(fallback) : joined;
}

// Decides whether a type gets the mark that exposes it to Lua. Its constants and functions are
// registered either way.
enum class Scripts { kVisible, kHidden };

// The type's record: its constants, its count, and the conversion functions of the family that it
// has, so that a type cannot declare a function its record forgets.
template <class T>
TypeBuilder<T> RegisterEnumeration(Constants constants, Scripts scripts = Scripts::kVisible) {
  TypeBuilder<T> builder = RegisterType<T>();
  if (scripts == Scripts::kVisible) builder.Meta(u"_exposeToLua");
  for (const NamedConstant& constant : constants) builder.Constant(constant.name, constant.value);
  // Each of these tests asks at compile time whether T has the member and leaves the line out if
  // not. A type that gains one of these functions is therefore registered with it without a change
  // here.
  if constexpr (requires { T::count; }) builder.Constant(u"count", T::count);
  if constexpr (requires { &T::GetAtIndex; }) builder.Function(u"GetAtIndex", &T::GetAtIndex);
  if constexpr (requires { &T::GetIndex; }) builder.Function(u"GetIndex", &T::GetIndex);
  if constexpr (requires { &T::GetAsString; }) builder.Function(u"GetAsString", &T::GetAsString);
  if constexpr (requires { &T::GetByString; }) builder.Function(u"GetByString", &T::GetByString);
  // Handed back so that the caller can add what only this type has, such as GetIndexes for the
  // target groups.
  return builder;
}

}  // namespace

// Index 3 gives the flag 4; an index below 1 gives 0.
int32_t ZVRAchievementCategory::GetAtIndex(int32_t index) { return BitAtIndex(index); }
// The reverse of GetAtIndex for a single flag, as long as the list holds the flags in ascending
// order without gaps.
int32_t ZVRAchievementCategory::GetIndex(int32_t value) { return IndexOf(kAchievementCategory, value); }
String ZVRAchievementCategory::GetAsString(int32_t value) {
  return BitSetText(kAchievementCategory, value, count, u"none");
}

int32_t ZVRMessageCategory::GetAtIndex(int32_t index) { return BitAtIndex(index); }
int32_t ZVRMessageCategory::GetIndex(int32_t value) { return IndexOf(kMessageCategory, value); }
String ZVRMessageCategory::GetAsString(int32_t value) {
  return BitSetText(kMessageCategory, value, count, u"none");
}

// Station types are plain numbers, not bits, so the index is itself the value. Negative indexes
// become 0, but there is no upper limit.
int32_t ZVRStationType::GetAtIndex(int32_t index) { return PositiveIndex(index); }
int32_t ZVRStationType::GetIndex(int32_t value) { return IndexOf(kStationType, value); }
String ZVRStationType::GetAsString(int32_t value) {
  // Needed before the next test, which checks only the upper end.
  if (value <= 0) return u"unknown";
  if (value <= count) return TextOf(kStationType, value, u"unknown");
  // A value above the types reads as a set of them; SATELLITE (3) shares its bits with the others.
  String joined;
  for (int32_t type = 1; type <= count; ++type) {
    // The type number itself serves as the mask, not a power of two. A value with bit 1 but not
    // bit 2 set therefore matches type 1 and type 3, but not type 2.
    if ((value & type) == 0) continue;
    if (!joined.empty()) joined += u',';
    joined += TextOf(kStationType, type, u"unknown");
  }
  return joined.empty() ? u"unknown" : joined;
}

int32_t ZVRStationFlag::GetAtIndex(int32_t index) { return BitAtIndex(index); }
int32_t ZVRStationFlag::GetIndex(int32_t value) { return IndexOf(kStationFlag, value); }
String ZVRStationFlag::GetAsString(int32_t value) { return BitSetText(kStationFlag, value, count, u"none"); }

// Returns the index unchecked; a number that is no genre only shows when GetAsString answers
// "unknown".
int32_t ZVRNewsGenre::GetAtIndex(int32_t index) { return index; }
String ZVRNewsGenre::GetAsString(int32_t value) { return TextOf(kNewsGenre, value, u"unknown"); }

int32_t ZVRProductionFocus::GetAtIndex(int32_t index) { return index; }
String ZVRProductionFocus::GetAsString(int32_t value) { return TextOf(kProductionFocus, value, u"unknown"); }
// Accepts any letter case and gives 0 for a text that is not in the list.
int32_t ZVRProductionFocus::GetByString(StringView text) { return ValueOf(kProductionFocus, text); }

int32_t ZVRProgrammePersonAttribute::GetAtIndex(int32_t index) { return index; }
String ZVRProgrammePersonAttribute::GetAsString(int32_t value) {
  return TextOf(kPersonAttribute, value, u"unknown");
}
int32_t ZVRProgrammePersonAttribute::GetByString(StringView text) { return ValueOf(kPersonAttribute, text); }

int32_t ZVRBroadcastMaterialSourceFlag::GetAtIndex(int32_t index) { return BitAtIndex(index); }
int32_t ZVRBroadcastMaterialSourceFlag::GetIndex(int32_t value) { return IndexOf(kSourceFlag, value); }

int32_t ZVRProgrammeDistributionChannel::GetAtIndex(int32_t index) { return index; }
String ZVRProgrammeDistributionChannel::GetAsString(int32_t value) {
  return TextOf(kDistributionChannel, value, u"unknown");
}

int32_t ZVRProgrammeLicenceType::GetAtIndex(int32_t index) { return index; }
String ZVRProgrammeLicenceType::GetAsString(int32_t value) { return TextOf(kLicenceType, value, u"unknown"); }

int32_t ZVRScriptFlag::GetAtIndex(int32_t index) { return BitAtIndex(index); }
int32_t ZVRScriptFlag::GetIndex(int32_t value) { return IndexOf(kScriptFlag, value); }
String ZVRScriptFlag::GetAsString(int32_t value) { return BitSetText(kScriptFlag, value, count, u"none"); }

int32_t ZVRProgrammeLicenceFlag::GetAtIndex(int32_t index) { return BitAtIndex(index); }
int32_t ZVRProgrammeLicenceFlag::GetIndex(int32_t value) { return IndexOf(kLicenceFlag, value); }
String ZVRProgrammeLicenceFlag::GetAsString(int32_t value) {
  return BitSetText(kLicenceFlag, value, count, u"none");
}

int32_t ZVRProgrammeProductType::GetAtIndex(int32_t index) { return index; }
String ZVRProgrammeProductType::GetAsString(int32_t value) {
  return TextOf(kProductType, value, u"undefined");
}

// The entry types leave gaps between their blocks of numbers, so an index is accepted only when
// the table has it.
int32_t ZVRPlayerFinanceEntryType::GetAtIndex(int32_t index) {
  return IsConstant(kFinanceEntryType, index) ? index : UNDEFINED;
}
String ZVRPlayerFinanceEntryType::GetAsString(int32_t value) {
  return TextOf(kFinanceEntryType, value, u"undefined");
}
// Sorts entry types into groups by number range: 44 belongs to the programme group, 45 falls
// through to the default one and 72 is news. A new entry type outside these ranges lands in
// GROUP_DEFAULT until its range is added here.
int32_t ZVRPlayerFinanceEntryType::GetGroup(int32_t entryType) {
  if (entryType >= 21 && entryType <= 23) return GROUP_STATION;
  // Two separate blocks of numbers share this group, and those between them, 45 to 50, do not
  // belong to it.
  if ((entryType >= 41 && entryType <= 44) || (entryType >= 51 && entryType <= 55)) return GROUP_PROGRAMME;
  if (entryType >= 61 && entryType <= 64) return GROUP_PRODUCTION;
  if (entryType == 71 || entryType == 72) return GROUP_NEWS;
  return GROUP_DEFAULT;
}
// Relies on the groups being numbered from 1 to groupCount without gaps. An index of 0 or
// groupCount + 1 gives GROUP_DEFAULT.
int32_t ZVRPlayerFinanceEntryType::GetGroupAtIndex(int32_t index) {
  return index >= 1 && index <= groupCount ? index : GROUP_DEFAULT;
}
String ZVRPlayerFinanceEntryType::GetGroupAsString(int32_t group) {
  return TextOf(kFinanceGroup, group, u"group_default");
}

// Answers -1 for a number that is no genre, whereas GetByString answers 0 for a text that is none.
int32_t ZVRProgrammeGenre::GetAtIndex(int32_t index) { return IsConstant(kGenre, index) ? index : -1; }
String ZVRProgrammeGenre::GetAsString(int32_t value) { return TextOf(kGenre, value, u"undefined"); }
int32_t ZVRProgrammeGenre::GetByString(StringView text) { return ValueOf(kGenre, text); }

int32_t ZVRProgrammeDataFlag::GetAtIndex(int32_t index) { return BitAtIndex(index); }
String ZVRProgrammeDataFlag::GetAsString(int32_t value) {
  return BitSetText(kDataFlag, value, count, u"none");
}

String ZVRProgrammeLifecycleStep::GetAsString(int32_t value) {
  return TextOf(kLifecycleStep, value, u"none");
}

// Only numbers the table holds come back unchanged; all others become NONE.
int32_t ZVRProgrammeState::GetAtIndex(int32_t index) {
  return IsConstant(kProgrammeState, index) ? index : NONE;
}
String ZVRProgrammeState::GetAsString(int32_t value) { return TextOf(kProgrammeState, value, u"none"); }
int32_t ZVRProgrammeState::GetByString(StringView text) { return ValueOf(kProgrammeState, text); }

int32_t ZVRProductionConceptFlag::GetAtIndex(int32_t index) { return BitAtIndex(index); }
String ZVRProductionConceptFlag::GetAsString(int32_t value) {
  // Unlike the other bit sets here, a negative value is split too, so -1 lists the texts of all
  // bits up to count.
  return BitSetText(kConceptFlag, value, count, u"none", Sign::kUnchecked);
}

int32_t ZVRNewsFlag::GetAtIndex(int32_t index) { return BitAtIndex(index); }
String ZVRNewsFlag::GetAsString(int32_t value) { return BitSetText(kNewsFlag, value, count, u"none"); }

int32_t ZVRTargetGroup::GetAtIndex(int32_t index) { return BitAtIndex(index); }
// A value without any known group bit, 0 included unless the list names it, reads as "all" and not
// as "none".
String ZVRTargetGroup::GetAsString(int32_t value) { return BitSetText(kTargetGroup, value, count, u"all"); }
// Looks for the whole text as one entry, so a comma-joined text from GetAsString is not taken
// apart.
int32_t ZVRTargetGroup::GetByString(StringView text) { return ValueOf(kTargetGroup, text); }
// Splits a set of groups into the indexes of its bits, in ascending order: 5 gives 1 and 3.
// GetAtIndex turns each of them back into its flag.
std::vector<int32_t> ZVRTargetGroup::GetIndexes(int32_t value) {
  std::vector<int32_t> indexes;
  // Without this test a negative value would match bits it was never meant to name, as -1 has them
  // all set.
  if (value >= 0) {
    for (int32_t index = 1; index <= count; ++index) {
      if (value & BitAtIndex(index)) indexes.push_back(index);
    }
  }
  // The result is never empty: index 0 stands for a value without any known group, negative values
  // included.
  if (indexes.empty()) indexes.push_back(0);
  return indexes;
}

int32_t ZVRPressureGroup::GetAtIndex(int32_t index) { return BitAtIndex(index); }
// The values are bits, but the text is looked up for the exact value only, so a combination the
// list does not name reads as "none".
String ZVRPressureGroup::GetAsString(int32_t value) { return TextOf(kPressureGroup, value, u"none"); }

int32_t ZVRPersonGender::GetAtIndex(int32_t index) { return index; }
String ZVRPersonGender::GetAsString(int32_t value) { return TextOf(kGender, value, u"undefined"); }

// Shifts an unsigned 1 instead of using BitAtIndex. The mask of 31 keeps the shift defined for
// every index, so index 32 gives the lowest int32 and index 33 starts again at 1, where BitAtIndex
// would stay at the lowest value.
int32_t ZVRProgrammePersonJob::GetAtIndex(int32_t index) {
  if (index < 1) return 0;
  return static_cast<int32_t>(1u << ((static_cast<uint32_t>(index) - 1u) & 31u));
}
int32_t ZVRProgrammePersonJob::GetIndex(int32_t value) { return IndexOf(kJob, value); }
// Splits a set of jobs into its flags, not into their indexes as ZVRTargetGroup::GetIndexes does:
// 6 gives 2 and 4. A set without known jobs gives an empty list.
std::vector<int32_t> ZVRProgrammePersonJob::GetAll(int32_t jobs) {
  std::vector<int32_t> all;
  if (jobs < 0) return all;
  for (int32_t index = 1; index <= count; ++index) {
    const int32_t job = GetAtIndex(index);
    if (jobs & job) all.push_back(job);
  }
  return all;
}
String ZVRProgrammePersonJob::GetAsString(int32_t job, bool singular) {
  // Expects a single job; a set of several that the list does not name gives "invalidjob". GetAll
  // splits such a set first.
  return TextOf(singular ? Constants(kJob) : Constants(kJobPlural), job, u"invalidjob");
}
// Searches the singular texts only, so a plural text is not found unless it is the same word.
int32_t ZVRProgrammePersonJob::GetByString(StringView text) { return ValueOf(kJob, text); }

int32_t ZVRAwardType::GetAtIndex(int32_t index) { return index; }
String ZVRAwardType::GetAsString(int32_t value) { return TextOf(kAwardType, value, u"undefined"); }

std::shared_ptr<ZVRGameConstants> GetGameConstants() { return InstanceSlot<ZVRGameConstants>::Get(); }

namespace {

void RegisterEnumerationTypes() {
  RegisterEnumeration<ZVRAchievementCategory>(kAchievementCategory);
  RegisterEnumeration<ZVRMessageCategory>(kMessageCategory);
  RegisterEnumeration<ZVRStationType>(kStationType);
  RegisterEnumeration<ZVRStationFlag>(kStationFlag);
  RegisterEnumeration<ZVRNewsType>(kNewsType);
  RegisterEnumeration<ZVRNewsGenre>(kNewsGenre);
  RegisterEnumeration<ZVRProductionFocus>(kProductionFocus);
  RegisterEnumeration<ZVRProgrammePersonAttribute>(kPersonAttribute);
  RegisterEnumeration<ZVRGameModifierBase>(kGameModifierBase);
  RegisterEnumeration<ZVRBroadcastMaterialSourceFlag>(kSourceFlag);
  RegisterEnumeration<ZVRBroadcastMaterialType>(kMaterialType);
  RegisterEnumeration<ZVRProgrammeDistributionChannel>(kDistributionChannel);
  RegisterEnumeration<ZVRProgrammeLicenceType>(kLicenceType);
  RegisterType<ZVRProgrammeDataType>().Meta(u"_exposeToLua");  // all of it inherited
  RegisterEnumeration<ZVRScriptFlag>(kScriptFlag);
  RegisterEnumeration<ZVRProgrammeLicenceFlag>(kLicenceFlag);
  RegisterEnumeration<ZVRProgrammeProductType>(kProductType);
  using FE = ZVRPlayerFinanceEntryType;
  // The builder is kept because the group constants and functions go into the same type as the
  // entry types.
  TypeBuilder<FE> finance = RegisterEnumeration<FE>(kFinanceEntryType);
  for (const NamedConstant& group : kFinanceGroup) finance.Constant(group.name, group.value);
  finance.Constant(u"groupCount", FE::groupCount)
      .Function(u"GetGroup", &FE::GetGroup)
      .Function(u"GetGroupAtIndex", &FE::GetGroupAtIndex)
      .Function(u"GetGroupAsString", &FE::GetGroupAsString);
  RegisterEnumeration<ZVRProgrammeGenre>(kGenre).Constant(u"genreMaximum", ZVRProgrammeGenre::genreMaximum);
  RegisterEnumeration<ZVRProgrammeDataFlag>(kDataFlag);
  // This type, the room flags and the lifecycle flags are registered without the Lua mark.
  RegisterEnumeration<ZVRProgrammeLifecycleStep>(kLifecycleStep, Scripts::kHidden);
  RegisterEnumeration<ZVRRoomFlag>(kRoomFlag, Scripts::kHidden);
  RegisterEnumeration<ZVRProgrammeLifecycleFlag>(kLifecycleFlag, Scripts::kHidden);
  RegisterEnumeration<ZVRProgrammeState>(kProgrammeState);
  RegisterEnumeration<ZVRProductionConceptFlag>(kConceptFlag);
  RegisterEnumeration<ZVRNewsFlag>(kNewsFlag);
  RegisterEnumeration<ZVRTargetGroup>(kTargetGroup)
      .Constant(u"baseGroupCount", ZVRTargetGroup::baseGroupCount)
      .Function(u"GetIndexes", &ZVRTargetGroup::GetIndexes);
  RegisterEnumeration<ZVRPressureGroup>(kPressureGroup);
  RegisterEnumeration<ZVRPersonGender>(kGender);
  RegisterEnumeration<ZVRProgrammePersonJob>(kJob).Function(u"GetAll", &ZVRProgrammePersonJob::GetAll);
  RegisterEnumeration<ZVRAwardType>(kAwardType);
}

}  // namespace

// Registers the enumerations first, then the object that gathers them as fields, and creates that
// object last.
void InitModuleGameConstants() {
  ZEVRA_INIT_ONCE();
  RegisterStateReset([] { debugInfoVisible = 0; });
  RegisterEnumerationTypes();
  using GC = ZVRGameConstants;
  // Gives access to the enumerations through the fields of one object. The types registered as
  // hidden have no field here.
  RegisterType<GC>()
      .Meta(u"_exposeToLua")
      .Field(u"AchievementCategory", &GC::AchievementCategory)
      .Field(u"MessageCategory", &GC::MessageCategory)
      .Field(u"NewsType", &GC::NewsType)
      .Field(u"NewsGenre", &GC::NewsGenre)
      .Field(u"GameObjectEffect", &GC::GameObjectEffect)
      .Field(u"BroadcastMaterialType", &GC::BroadcastMaterialType)
      .Field(u"BroadcastMaterialSourceFlag", &GC::BroadcastMaterialSourceFlag)
      .Field(u"PlayerFinanceEntryType", &GC::PlayerFinanceEntryType)
      .Field(u"ProgrammeProductType", &GC::ProgrammeProductType)
      .Field(u"ProgrammeState", &GC::ProgrammeState)
      .Field(u"ProgrammeGenre", &GC::ProgrammeGenre)
      .Field(u"ProgrammeDataFlag", &GC::ProgrammeDataFlag)
      .Field(u"ProgrammeLicenceFlag", &GC::ProgrammeLicenceFlag)
      .Field(u"ProgrammeLicenceType", &GC::ProgrammeLicenceType)
      .Field(u"ProgrammeDistributionChannel", &GC::ProgrammeDistributionChannel)
      .Field(u"ProductionConceptFlag", &GC::ProductionConceptFlag)
      .Field(u"StationFlag", &GC::StationFlag)
      .Field(u"NewsFlag", &GC::NewsFlag)
      .Field(u"TargetGroup", &GC::TargetGroup)
      .Field(u"PressureGroup", &GC::PressureGroup)
      .Field(u"PersonGender", &GC::PersonGender)
      .Field(u"ProgrammePersonJob", &GC::ProgrammePersonJob)
      .Field(u"ProgrammePersonAttribute", &GC::ProgrammePersonAttribute)
      .Field(u"ProductionFocus", &GC::ProductionFocus)
      .Field(u"AwardType", &GC::AwardType)
      .Field(u"StationType", &GC::StationType);
  GetGameConstants();
}
