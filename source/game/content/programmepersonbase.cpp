/*
 * Implements the person without a career, the collection that files persons in two maps by GUID,
 * and the record that binds a person to a job. A production runs through StartProduction, which
 * notes the programme in the person, and FinishProduction, which counts it and drops the note;
 * both change the person first and trigger their event last, so a listener meets the updated
 * state. The collection's lookups, lists and draws share the helpers at the top, which take a map
 * and, for counting and changing, the cached count that belongs to that map. Persons and jobs are
 * also written to and read from positional "::" texts, where writer and reader must agree field by
 * field.
 */
#include "game/content/programmepersonbase.h"

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/content/contentevents.h"
#include "game/content/programmerole.h"

namespace {

using Job = ZVRProgrammePersonJob;

// The escaping of the stored string forms.
String Escape(StringView text) { return StringHelper::EscapeString(text, u":"); }
// Has to name the same character as Escape, or texts written by one are not restored by the other.
String Unescape(StringView text) { return StringHelper::UnEscapeString(text, u":"); }

// The glue goes before every part but the first: {"a", "b"} with "," gives "a,b", a single part
// comes back without glue and an empty list gives "".
String JoinTexts(const std::vector<String>& parts, StringView glue) {
  String joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) joined += glue;
    joined += parts[i];
  }
  return joined;
}

// The stored form's parts; an empty text has none.
std::vector<String> StoredParts(StringView text) {
  // Decides the empty case here instead of leaving it to SplitEscaped: a single empty part would
  // pass the readers' size tests and overwrite their first field.
  if (text.empty()) return {};
  // The split comes before any unescaping, which the readers do part by part; unescaping the whole
  // text first would let colons inside a name pass for separators.
  return SplitEscaped(text, u"::");
}

// Reduces a comparison result of any magnitude to -1, 0 or 1.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Names that differ only in case give 0, so a caller that needs a strict order must break the tie
// itself, as Compare does.
int CompareLowerNames(const String& a, const String& b) {
  return Sign(ToLowerText(a).compare(ToLowerText(b)));
}

// Filled by position from the collection's list methods; as all four fields have the same type, a
// changed order here would still compile there and filter by the wrong values.
struct PersonFilter {
  int32_t onlyFictional, onlyBookable, job, gender;

  bool Passes(const TProgrammePersonBase& person) const {
    if (onlyFictional && !person.fictional) return false;
    if (onlyBookable && !person.bookable) return false;
    // One shared bit is enough: a filter of 3 lets a person with job 2 pass, since 2 & 3 is 2. A
    // filter of 0 or -1 skips the test.
    if (job > 0 && (person.job & job) == 0) return false;
    return gender < 0 || person.gender == gender;
  }
};

// Entries that are no persons are skipped. The result follows the order of the map and holds its
// own shared pointers, so it stays usable when the map changes afterwards.
std::vector<ProgrammePersonPtr> PersonsOf(const TMap& map, const PersonFilter& filter) {
  std::vector<ProgrammePersonPtr> persons;
  for (const auto& [guid, value] : map) {
    auto person = value.As<TProgrammePersonBase>();
    if (person && filter.Passes(*person)) persons.push_back(std::move(person));
  }
  return persons;
}

ProgrammePersonPtr RandomOf(const std::vector<ProgrammePersonPtr>& persons) {
  // Without this test an empty list would ask for an index between 0 and -1.
  if (persons.empty()) return nullptr;
  // The upper bound is the last valid index: three persons ask for 0 to 2.
  return persons[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(persons.size()) - 1))];
}

ProgrammePersonPtr PersonIn(const TMap& map, StringView guid) {
  return map.ValueForKey(Value(guid)).As<TProgrammePersonBase>();
}

// Counts only when the cache is negative, so a cached 0 for an empty map is valid too. The cache
// must be the one of this map, and whoever changes the map without AddPerson, RemovePerson or
// Initialize has to set it to -1, or the old number keeps being returned.
int32_t CountPersons(const TMap& map, int32_t& cache) {
  if (cache >= 0) return cache;
  int32_t count = 0;
  for (const auto& [guid, value] : map) {
    if (value.As<TProgrammePersonBase>()) ++count;
  }
  return cache = count;
}

int32_t AddPerson(TMap& map, int32_t& cache, const ProgrammePersonPtr& person) {
  if (!person) return 0;
  // GetGUID makes a missing GUID, so a new person has its key before it is filed; reading the
  // field directly could file it under "".
  map.Insert(Value(person->GetGUID()), person);
  // Reset rather than raised by 1, because the insertion may have replaced an entry with the same
  // GUID and left the number of persons as it was.
  cache = -1;
  return 1;
}

// Works by GUID, not by object: a different object with the same GUID removes the entry as well.
// It reads the field instead of calling GetGUID, so a person that never got a GUID is not given
// one just to be searched for. The cache is reset only after a real removal.
int32_t RemovePerson(TMap& map, int32_t& cache, const ProgrammePersonPtr& person) {
  if (!person || person->GUID.empty() || !map.Remove(Value(person->GUID))) return 0;
  cache = -1;
  return 1;
}

}  // namespace

// Person ------------------------------------------------------------------------------------------

String TProgrammePersonBase::GenerateGUID() const { return u"programmeperson-base-" + IntToText(id); }

// Goes from the cheapest answer to the last resort: same object, other type, names, age, then
// TObject's order as the tie-break.
int TProgrammePersonBase::Compare(const Value& other) const {
  if (other.Object().get() == this) return 0;
  const auto person = other.As<TProgrammePersonBase>();
  if (!person) return TObject::Compare(other);
  const String name = GetFullName(), otherName = person->GetFullName();
  // This test respects case, so age matters only for identical names; "Ada" and "ada" go on to the
  // lower-case comparison and, being equal there, to TObject's order.
  if (name == otherName) {
    // GetAge is virtual and gives -1 for a person without a career. Two such namesakes therefore
    // tie, while one of them sorts before a namesake aged 40, as -1 is less than 40.
    const int32_t age = GetAge(), otherAge = person->GetAge();
    if (age != otherAge) return age > otherAge ? 1 : -1;
    return TObject::Compare(other);
  }
  const int order = CompareLowerNames(name, otherName);
  return order != 0 ? order : TObject::Compare(other);
}

String TProgrammePersonBase::SerializeTProgrammePersonBaseToString() const {
  // Ten numbers share one field: jobsDone, then the nine counters. After one production in the job
  // with index 2 it reads "1,1,0,1,0,0,0,0,0,0".
  String counters = IntToText(jobsDone);
  for (int32_t count : jobsDoneTotal) counters += u"," + IntToText(count);
  // The reader finds fields by position alone, so a new one can only go at the end. The producing
  // GUIDs are joined first and then escaped as one text, which the reader undoes in reverse.
  return Escape(lastName) + u"::" + Escape(firstName) + u"::" + Escape(nickName) + u"::" + IntToText(job) +
         u"::" + counters + u"::" + IntToText(canLevelUp) + u"::" + IntToText(fictional) + u"::" +
         Escape(JoinTexts(producingGUIDs, u",")) + u"::" + IntToText(id) + u"::" + Escape(countryCode) +
         u"::" + IntToText(bookable);
}

void TProgrammePersonBase::DeSerializeTProgrammePersonBaseFromString(StringView text) {
  const std::vector<String> parts = StoredParts(text);
  // Each test guards the index one below its number. A text of eight parts passes has(8) and reads
  // parts[7], but leaves id, country code and bookable as they were.
  const auto has = [&](std::size_t field) { return parts.size() >= field; };  // fields count from 1
  if (has(1)) lastName = Unescape(parts[0]);
  if (has(2)) firstName = Unescape(parts[1]);
  if (has(3)) nickName = Unescape(parts[2]);
  if (has(4)) job = TextToInt(parts[3]);
  if (has(5)) {
    const std::vector<String> counters = SplitText(parts[4], u',');
    jobsDone = TextToInt(counters[0]);
    // Bounded on both sides: missing counters keep their values and surplus ones are ignored. The
    // shift by one is there because counters[0] is jobsDone, so counters[1] belongs to
    // jobsDoneTotal[0].
    for (std::size_t i = 1; i < counters.size() && i <= jobsDoneTotal.size(); ++i) {
      jobsDoneTotal[i - 1] = TextToInt(counters[i]);
    }
  }
  if (has(6)) canLevelUp = TextToInt(parts[5]);
  if (has(7)) fictional = TextToInt(parts[6]);
  if (has(8)) {
    // Unescaped before the split at ",", since the writer escaped the joined list as a whole.
    const String guids = Unescape(parts[7]);
    // An empty text means no running production and must give an empty list, not a list with one
    // empty GUID.
    producingGUIDs = guids.empty() ? std::vector<String>() : SplitText(guids, u',');
  }
  if (has(9)) id = TextToInt(parts[8]);
  if (has(10)) countryCode = Unescape(parts[9]);
  if (has(11)) bookable = TextToInt(parts[10]);
}

int32_t TProgrammePersonBase::GetTopGenre() { return 0; }
int32_t TProgrammePersonBase::GetProducedGenreCount(int32_t) { return 0; }
float TProgrammePersonBase::GetPopularityValue() { return 0.0f; }
float TProgrammePersonBase::GetAttribute(int32_t) const { return 0.0f; }

// Changes only the bits given and accepts several at once: job 5 with bits 3 enabled becomes 7,
// and disabling 3 again leaves 4, not the former 5.
void TProgrammePersonBase::SetJob(int32_t jobs, int32_t enable) {
  if (enable) {
    job |= jobs;
  } else {
    job &= ~jobs;
  }
}

// Asks for any of the bits, not for all: a person with job 4 answers 1 for 6. A query of 0 gives
// 0.
int32_t TProgrammePersonBase::HasJob(int32_t jobs) const { return (job & jobs) > 0 ? 1 : 0; }

int32_t TProgrammePersonBase::GetJobsDone(int32_t jobValue) const {
  // Index 0 is both the slot of the total and the answer for a value that is no single job. The
  // element read below is thus valid in either case, and only a value other than 0 is worth a log
  // entry.
  const int32_t index = Job::GetIndex(jobValue);
  if (jobValue != 0 && index == 0) TLogger::Log(u"GetJobsDone()", u"unsupported job-param.", LOG_ERROR);
  return jobsDoneTotal[static_cast<std::size_t>(index)];
}

void TProgrammePersonBase::SetFirstName(StringView value) { firstName = String(value); }
void TProgrammePersonBase::SetLastName(StringView value) { lastName = String(value); }
void TProgrammePersonBase::SetNickName(StringView value) { nickName = String(value); }
String TProgrammePersonBase::GetNickName() const { return nickName.empty() ? firstName : nickName; }
String TProgrammePersonBase::GetFirstName() const { return firstName; }
String TProgrammePersonBase::GetLastName() const { return lastName; }

String TProgrammePersonBase::GetFullName() const {
  return lastName.empty() ? firstName : firstName + u" " + lastName;
}

int32_t TProgrammePersonBase::GetAge() const { return -1; }
int32_t TProgrammePersonBase::IsAlive() const { return 1; }
int32_t TProgrammePersonBase::IsBorn() const { return 1; }

// Matches whole values, not bits: a combination such as DIRECTOR | ACTOR fits no case and costs
// 1000.
int64_t TProgrammePersonBase::GetBaseFee(int32_t jobValue, int32_t, int32_t) const {
  switch (jobValue) {
    case Job::DIRECTOR:
      return 6000;
    case Job::ACTOR:
      return 5000;
    case Job::SCRIPTWRITER:
      return 3000;
    case Job::HOST:
      return 2000;
    case Job::REPORTER:
      return 2000;
    case Job::MUSICIAN:
      return 3500;
    case Job::SUPPORTINGACTOR:
      return 2500;
    default:
      return 1000;
  }
}

int32_t TProgrammePersonBase::IsProducing(StringView programmeDataGUID) const {
  for (const String& guid : producingGUIDs) {
    if (guid == programmeDataGUID) return 1;
  }
  return 0;
}

void TProgrammePersonBase::StartProduction(StringView programmeDataGUID) {
  // The guard keeps a programme started twice from being listed twice; the event below is not
  // covered by it.
  if (!IsProducing(programmeDataGUID)) producingGUIDs.emplace_back(programmeDataGUID);
  TriggerProductionEvent(ProgrammePersonBaseEvent::kOnStartProduction, programmeDataGUID);
}

// The counters and the list must be finished before the event, because a listener may replace this
// person with a celebrity that takes over its fields.
void TProgrammePersonBase::FinishProduction(StringView programmeDataGUID, int32_t jobValue) {
  ++jobsDone;
  ++jobsDoneTotal[0];
  // One production can raise several counters: a jobValue of 5 raises those with index 1 and 3,
  // but the total only once, so the total need not equal the sum of the others. Job::count must
  // stay below JOBS_DONE_COUNTERS, or the index would leave the array.
  for (int32_t k = 1; k <= Job::count; ++k) {
    if (jobValue & Job::GetAtIndex(k)) ++jobsDoneTotal[static_cast<std::size_t>(k)];
  }
  // Does nothing when the programme is not listed, so a production finished without a start is
  // counted all the same.
  std::erase(producingGUIDs, String(programmeDataGUID));
  TriggerProductionEvent(ProgrammePersonBaseEvent::kOnFinishProduction, programmeDataGUID);
}

// Locking the weak pointer gives null for a person not held by a shared pointer, for instance one
// on the stack, where shared_from_this would throw.
void TProgrammePersonBase::TriggerProductionEvent(StringView trigger, StringView programmeDataGUID) {
  auto data = TData::Create();
  data->AddString(u"programmeDataGUID", String(programmeDataGUID));
  // A person that no shared pointer holds is sent as null.
  EventManager().triggerEvent(TEventSimple::Create(trigger, data, Value(weak_from_this().lock())));
}

// Collection --------------------------------------------------------------------------------------

std::shared_ptr<TProgrammePersonBaseCollection> TProgrammePersonBaseCollection::GetInstance() {
  return InstanceSlot<TProgrammePersonBaseCollection>::Get();
}

TProgrammePersonBaseCollection& GetProgrammePersonBaseCollection() {
  // The shared pointer returned here is a temporary; the reference outlives it because the slot
  // goes on holding the collection.
  return *TProgrammePersonBaseCollection::GetInstance();
}

ProgrammePersonPtr GetProgrammePersonBase(StringView guid) {
  return GetProgrammePersonBaseCollection().GetByGUID(guid);
}

// Empties the existing maps instead of making new ones, so whoever holds a map sees it emptied
// too. The counts have to be reset along with them, or the old numbers would still be reported.
// Persons held elsewhere live on.
TProgrammePersonBaseCollection& TProgrammePersonBaseCollection::Initialize() {
  insignificant->Clear();
  celebrities->Clear();
  insignificantCount = -1;
  celebritiesCount = -1;
  return *this;
}

// For a GUID in both maps the insignificant person wins, so an upgraded person must leave that map
// before its celebrity can be found here.
ProgrammePersonPtr TProgrammePersonBaseCollection::GetByGUID(StringView guid) const {
  if (auto person = GetInsignificantByGUID(guid)) return person;
  return GetCelebrityByGUID(guid);
}

ProgrammePersonPtr TProgrammePersonBaseCollection::GetInsignificantByGUID(StringView guid) const {
  return PersonIn(*insignificant, guid);
}

ProgrammePersonPtr TProgrammePersonBaseCollection::GetCelebrityByGUID(StringView guid) const {
  return PersonIn(*celebrities, guid);
}

// Scans all celebrities, as the map is keyed by GUID only. First and last name must both match;
// the nick name plays no part.
ProgrammePersonPtr TProgrammePersonBaseCollection::GetCelebrityByName(StringView firstName,
                                                                      StringView lastName) const {
  const String first = ToLowerText(firstName), last = ToLowerText(lastName);
  for (const auto& [guid, value] : *celebrities) {
    auto person = value.As<TProgrammePersonBase>();
    if (person && ToLowerText(person->firstName) == first && ToLowerText(person->lastName) == last)
      return person;
  }
  return nullptr;
}

ProgrammePersonPtr TProgrammePersonBaseCollection::GetRandomInsignificant(
    const std::vector<ProgrammePersonPtr>& list, int32_t onlyFictional, int32_t onlyBookable,
    int32_t jobValue, int32_t genderValue) const {
  // The filters are not applied to a list that is passed in: a person in it can be drawn even if
  // onlyBookable is set and the person is not bookable.
  if (!list.empty()) return RandomOf(list);
  return RandomOf(GetAllInsignificantAsArray(onlyFictional, onlyBookable, jobValue, genderValue));
}

ProgrammePersonPtr TProgrammePersonBaseCollection::GetRandomCelebrity(
    const std::vector<ProgrammePersonPtr>& list, int32_t onlyFictional, int32_t onlyBookable,
    int32_t jobValue, int32_t genderValue) const {
  // As for insignificant persons, a list passed in is drawn from unfiltered, and nothing checks
  // that its persons are celebrities.
  if (!list.empty()) return RandomOf(list);
  return RandomOf(GetAllCelebritiesAsArray(onlyFictional, onlyBookable, jobValue, genderValue));
}

std::vector<ProgrammePersonPtr> TProgrammePersonBaseCollection::GetAllInsignificantAsArray(
    int32_t onlyFictional, int32_t onlyBookable, int32_t jobValue, int32_t genderValue) const {
  return PersonsOf(*insignificant, {onlyFictional, onlyBookable, jobValue, genderValue});
}

std::vector<ProgrammePersonPtr> TProgrammePersonBaseCollection::GetAllCelebritiesAsArray(
    int32_t onlyFictional, int32_t onlyBookable, int32_t jobValue, int32_t genderValue) const {
  return PersonsOf(*celebrities, {onlyFictional, onlyBookable, jobValue, genderValue});
}

int32_t TProgrammePersonBaseCollection::GetInsignificantCount() {
  return CountPersons(*insignificant, insignificantCount);
}

int32_t TProgrammePersonBaseCollection::GetCelebrityCount() {
  return CountPersons(*celebrities, celebritiesCount);
}

int32_t TProgrammePersonBaseCollection::RemoveInsignificant(const ProgrammePersonPtr& person) {
  return RemovePerson(*insignificant, insignificantCount, person);
}

int32_t TProgrammePersonBaseCollection::RemoveCelebrity(const ProgrammePersonPtr& person) {
  return RemovePerson(*celebrities, celebritiesCount, person);
}

int32_t TProgrammePersonBaseCollection::AddInsignificant(const ProgrammePersonPtr& person) {
  return AddPerson(*insignificant, insignificantCount, person);
}

// Touches the celebrity map alone; an insignificant entry with the same GUID has to be taken out
// with RemoveInsignificant.
int32_t TProgrammePersonBaseCollection::AddCelebrity(const ProgrammePersonPtr& person) {
  return AddPerson(*celebrities, celebritiesCount, person);
}

int32_t TProgrammePersonBaseCollection::SortByName(const Value& a, const Value& b) {
  const auto first = a.As<TProgrammePersonBase>();
  const auto second = b.As<TProgrammePersonBase>();
  if (!second) return 1;
  if (!first) return -1;
  const String name = first->GetFullName(), otherName = second->GetFullName();
  // Reached only by names identical including case; "Ada" and "ada" go to the line below and give
  // 0 whatever their GUIDs.
  if (name == otherName) return first->GetGUID() > second->GetGUID() ? 1 : 0;
  return CompareLowerNames(name, otherName);
}

// Job ---------------------------------------------------------------------------------------------

TProgrammePersonJob& TProgrammePersonJob::Init(StringView personGUIDValue, int32_t jobValue,
                                               int32_t genderValue, StringView countryValue,
                                               StringView roleGUIDValue) {
  // Person and role are kept as GUID texts and not looked up here, so the record still fits after
  // the person's object has been replaced under the same GUID.
  personGUID = String(personGUIDValue);
  job = jobValue;
  gender = genderValue;
  country = String(countryValue);
  roleGUID = String(roleGUIDValue);
  return *this;
}

// The gender and country asked for count as well: two entries for the same person, job and role
// differ if only one of them asks for a country. A null gives 0.
int32_t TProgrammePersonJob::IsSimilar(const std::shared_ptr<TProgrammePersonJob>& other) const {
  if (!other) return 0;
  return personGUID == other->personGUID && job == other->job && gender == other->gender &&
                 country == other->country && roleGUID == other->roleGUID
             ? 1
             : 0;
}

// Empty texts keep their separator, so positions never shift: person "p1", job 2, gender 1,
// country "de" and no role give "p1::2::1::de::".
String TProgrammePersonJob::SerializeTProgrammePersonJobToString() const {
  return Escape(personGUID) + u"::" + IntToText(job) + u"::" + IntToText(gender) + u"::" + Escape(country) +
         u"::" + Escape(roleGUID);
}

// Reads by position and stops where the text ends: "p1::2" sets the person and the job and leaves
// gender, country and role unchanged.
void TProgrammePersonJob::DeSerializeTProgrammePersonJobFromString(StringView text) {
  const std::vector<String> parts = StoredParts(text);
  if (parts.size() >= 1) personGUID = Unescape(parts[0]);
  if (parts.size() >= 2) job = TextToInt(parts[1]);
  if (parts.size() >= 3) gender = TextToInt(parts[2]);
  if (parts.size() >= 4) country = Unescape(parts[3]);
  if (parts.size() >= 5) roleGUID = Unescape(parts[4]);
}

// Module ------------------------------------------------------------------------------------------

void InitModuleProgrammePersonBase() {
  ZEVRA_INIT_ONCE();
  // The modules this code relies on, among them those for random numbers, escaping, events and
  // game objects, are initialised before its own types are registered.
  InitModuleRandom();
  InitModuleStringHelper();
  InitModuleEventManager();
  InitModuleLogger();
  InitModuleGameObject();
  InitModuleGameConstants();
  InitModuleProgrammeRole();
  using P = TProgrammePersonBase;
  // The names are plain texts that the compiler does not compare with the members, so a renamed or
  // added member has to be carried over here by hand.
  RegisterType<P>()
      .Field(u"lastName", &P::lastName)
      .Field(u"firstName", &P::firstName)
      .Field(u"nickName", &P::nickName)
      .Field(u"job", &P::job)
      .Field(u"jobsDone", &P::jobsDone)
      .Field(u"jobsDoneTotal", &P::jobsDoneTotal)
      .Field(u"canLevelUp", &P::canLevelUp)
      .Field(u"countryCode", &P::countryCode)
      .Field(u"gender", &P::gender)
      .Field(u"faceCode", &P::faceCode)
      .Field(u"bookable", &P::bookable)
      .Field(u"fictional", &P::fictional)
      .Field(u"producingGUIDs", &P::producingGUIDs)
      .Method(u"GenerateGUID", &P::GenerateGUID)
      .Method(u"Compare", &P::Compare)
      .Method(u"SerializeTProgrammePersonBaseToString", &P::SerializeTProgrammePersonBaseToString)
      .Method(u"DeSerializeTProgrammePersonBaseFromString", &P::DeSerializeTProgrammePersonBaseFromString)
      .Method(u"GetTopGenre", &P::GetTopGenre)
      .Method(u"GetProducedGenreCount", &P::GetProducedGenreCount)
      .Method(u"GetPopularityValue", &P::GetPopularityValue)
      .Method(u"GetAttribute", &P::GetAttribute)
      .Method(u"SetJob", &P::SetJob)
      .Method(u"HasJob", &P::HasJob)
      .Method(u"GetJobsDone", &P::GetJobsDone)
      .Method(u"SetFirstName", &P::SetFirstName)
      .Method(u"SetLastName", &P::SetLastName)
      .Method(u"SetNickName", &P::SetNickName)
      .Method(u"GetNickName", &P::GetNickName)
      .Method(u"GetFirstName", &P::GetFirstName)
      .Method(u"GetLastName", &P::GetLastName)
      .Method(u"GetFullName", &P::GetFullName)
      .Method(u"GetAge", &P::GetAge)
      .Method(u"IsAlive", &P::IsAlive)
      .Method(u"IsBorn", &P::IsBorn)
      .Method(u"GetBaseFee", &P::GetBaseFee)
      .Method(u"IsProducing", &P::IsProducing)
      .Method(u"StartProduction", &P::StartProduction)
      .Method(u"FinishProduction", &P::FinishProduction);
  using C = TProgrammePersonBaseCollection;
  // The maps are saved but the two counts are not, since they can be counted again from the maps
  // at any time. GetInstance and SortByName are static and therefore registered as functions, not
  // as methods.
  RegisterType<C>()
      .Field(u"insignificant", &C::insignificant)
      .Field(u"celebrities", &C::celebrities)
      .Field(u"insignificantCount", &C::insignificantCount, u"nosave")
      .Field(u"celebritiesCount", &C::celebritiesCount, u"nosave")
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"GetInsignificantByGUID", &C::GetInsignificantByGUID)
      .Method(u"GetCelebrityByGUID", &C::GetCelebrityByGUID)
      .Method(u"GetCelebrityByName", &C::GetCelebrityByName)
      .Method(u"GetRandomInsignificant", &C::GetRandomInsignificant)
      .Method(u"GetRandomCelebrity", &C::GetRandomCelebrity)
      .Method(u"GetAllInsignificantAsArray", &C::GetAllInsignificantAsArray)
      .Method(u"GetAllCelebritiesAsArray", &C::GetAllCelebritiesAsArray)
      .Method(u"GetInsignificantCount", &C::GetInsignificantCount)
      .Method(u"GetCelebrityCount", &C::GetCelebrityCount)
      .Method(u"RemoveInsignificant", &C::RemoveInsignificant)
      .Method(u"RemoveCelebrity", &C::RemoveCelebrity)
      .Method(u"AddInsignificant", &C::AddInsignificant)
      .Method(u"AddCelebrity", &C::AddCelebrity)
      .Function(u"SortByName", &C::SortByName);
  using J = TProgrammePersonJob;
  RegisterType<J>()
      .Field(u"personGUID", &J::personGUID)
      .Field(u"job", &J::job)
      .Field(u"gender", &J::gender)
      .Field(u"country", &J::country)
      .Field(u"roleGUID", &J::roleGUID)
      .Method(u"Init", &J::Init)
      .Method(u"IsSimilar", &J::IsSimilar)
      .Method(u"SerializeTProgrammePersonJobToString", &J::SerializeTProgrammePersonJobToString)
      .Method(u"DeSerializeTProgrammePersonJobFromString", &J::DeSerializeTProgrammePersonJobFromString);
}
