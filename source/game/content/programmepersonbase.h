// Programme persons: everyone who works on a programme (director, actor, host, ...). A
// TProgrammePersonBase is an insignificant person; celebrities are a subclass. All persons live in
// one collection with two maps keyed by exact GUID, and a TProgrammePersonJob binds a person (by
// GUID) to one job, and possibly a role, in a cast or a production.
//
// Refer to persons by GUID: a person may be replaced by a new object under the same GUID (an
// insignificant person who becomes a celebrity), so pointers to persons are not kept beyond a call.
//
//   auto person = std::make_shared<TProgrammePersonBase>();
//   person->SetFirstName(u"Ada");
//   person->SetJob(ZVRProgrammePersonJob::ACTOR | ZVRProgrammePersonJob::HOST, 1);
//   GetProgrammePersonBaseCollection().AddInsignificant(person);
//   person->StartProduction(programme->GetGUID());              // "programmepersonbase.onStartProduction"
//   person->FinishProduction(programme->GetGUID(), ZVRProgrammePersonJob::ACTOR);
//
// Both production events carry "programmeDataGUID" and have the person as sender. The string forms
// (SerializeTProgrammePersonBaseToString, SerializeTProgrammePersonJobToString) are what saved
// games store: their fields, order and escaping must not change.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/base/gameobject.h"

class TProgrammePersonBase : public TGameObject {
  ZEVRA_TYPE(TProgrammePersonBase, TGameObject)

  // Elements of jobsDoneTotal: 0 counts every production, k (1 to 8) those in the job of bit 2^(k-1).
  static constexpr int JOBS_DONE_COUNTERS = 9;

  String lastName;
  String firstName;
  String nickName;
  // ZVRProgrammePersonJob bits the person can do.
  int32_t job = 0;
  // Finished productions.
  int32_t jobsDone = 0;
  std::array<int32_t, JOBS_DONE_COUNTERS> jobsDoneTotal{};
  int32_t canLevelUp = 1;
  String countryCode;
  // 0 undefined, 1 male, 2 female.
  int32_t gender = 0;
  // The figure code of the face.
  String faceCode;
  int32_t bookable = 1;
  int32_t fictional = 0;
  // Programme data now in production with this person.
  std::vector<String> producingGUIDs;

  // "programmeperson-base-" + id.
  String GenerateGUID() const override;
  // Default order: equal full names by age (younger first), else by lower-cased full name; ties
  // and objects that are no persons by identity.
  int Compare(const Value& other) const override;

  // Eleven "::"-joined fields: last, first and nick name, job, jobsDone and the nine counters
  // (","-joined), canLevelUp, fictional, the producing GUIDs (","-joined), id, country code and
  // bookable; texts escaped with StringHelper::EscapeString(value, ":"). Gender and face code are
  // not part of it.
  virtual String SerializeTProgrammePersonBaseToString() const;
  // Sets the fields whose parts are present; a shorter text leaves the later fields unchanged.
  virtual void DeSerializeTProgrammePersonBaseFromString(StringView text);
  // 0 / 0.0 / -1 / 1 here; celebrities answer from their career.
  virtual int32_t GetTopGenre();
  virtual int32_t GetProducedGenreCount(int32_t genre);
  virtual float GetPopularityValue();
  virtual float GetAttribute(int32_t attribute) const;
  // enable != 0 sets the bits, else clears them.
  virtual void SetJob(int32_t jobs, int32_t enable = 1);
  virtual int32_t HasJob(int32_t jobs) const;
  // The productions done in one job; job 0 gives the total. Any other value than a single job bit
  // logs "unsupported job-param." and gives the total as well.
  virtual int32_t GetJobsDone(int32_t jobValue) const;
  virtual void SetFirstName(StringView value);
  virtual void SetLastName(StringView value);
  virtual void SetNickName(StringView value);
  // The nick name, else the first name.
  virtual String GetNickName() const;
  virtual String GetFirstName() const;
  virtual String GetLastName() const;
  // The first name, followed by " " and the last name when there is one.
  virtual String GetFullName() const;
  virtual int32_t GetAge() const;
  virtual int32_t IsAlive() const;
  virtual int32_t IsBorn() const;
  // By job (director 6000, actor 5000, musician 3500, scriptwriter 3000, supporting actor 2500, host
  // and reporter 2000, anything else 1000); blocks and channel count for celebrities only.
  virtual int64_t GetBaseFee(int32_t jobValue, int32_t blocks, int32_t channel) const;
  virtual int32_t IsProducing(StringView programmeDataGUID) const;
  // Notes the programme once and triggers "programmepersonbase.onStartProduction" every time.
  virtual void StartProduction(StringView programmeDataGUID);
  // Counts the production (jobsDone and the total once, each job bit of jobValue once), forgets
  // the programme and triggers "programmepersonbase.onFinishProduction".
  virtual void FinishProduction(StringView programmeDataGUID, int32_t jobValue);

 private:
  void TriggerProductionEvent(StringView trigger, StringView programmeDataGUID);
};

using ProgrammePersonPtr = std::shared_ptr<TProgrammePersonBase>;

class TProgrammePersonBaseCollection : public TObject {
  ZEVRA_TYPE(TProgrammePersonBaseCollection, TObject)

  // Exact GUID -> person, in code-unit order of the GUIDs.
  std::shared_ptr<TMap> insignificant = std::make_shared<TMap>();
  std::shared_ptr<TMap> celebrities = std::make_shared<TMap>();
  // Cached numbers of persons in the maps; -1: to be counted again. Not saved.
  int32_t insignificantCount = -1;
  int32_t celebritiesCount = -1;

  // The one collection (InstanceSlot<TProgrammePersonBaseCollection>), made on first call.
  static std::shared_ptr<TProgrammePersonBaseCollection> GetInstance();

  virtual TProgrammePersonBaseCollection& Initialize();
  // Insignificant first, then celebrities; null when absent.
  virtual ProgrammePersonPtr GetByGUID(StringView guid) const;
  virtual ProgrammePersonPtr GetInsignificantByGUID(StringView guid) const;
  virtual ProgrammePersonPtr GetCelebrityByGUID(StringView guid) const;
  // The first celebrity in GUID order with these names, compared in lower case.
  virtual ProgrammePersonPtr GetCelebrityByName(StringView firstName, StringView lastName) const;
  // A person of the list drawn with RandRange; an empty list is replaced by the filtered persons of
  // the map. Null when there is none.
  virtual ProgrammePersonPtr GetRandomInsignificant(const std::vector<ProgrammePersonPtr>& list,
                                                    int32_t onlyFictional = 0, int32_t onlyBookable = 0,
                                                    int32_t jobValue = -1, int32_t genderValue = -1) const;
  virtual ProgrammePersonPtr GetRandomCelebrity(const std::vector<ProgrammePersonPtr>& list,
                                                int32_t onlyFictional = 0, int32_t onlyBookable = 0,
                                                int32_t jobValue = -1, int32_t genderValue = -1) const;
  // The persons in GUID order that pass every filter: onlyFictional and onlyBookable when set, a
  // job above 0 (any of its bits), a gender of 0 or above (0: undefined).
  virtual std::vector<ProgrammePersonPtr> GetAllInsignificantAsArray(int32_t onlyFictional = 0,
                                                                     int32_t onlyBookable = 0,
                                                                     int32_t jobValue = -1,
                                                                     int32_t genderValue = -1) const;
  virtual std::vector<ProgrammePersonPtr> GetAllCelebritiesAsArray(int32_t onlyFictional = 0,
                                                                   int32_t onlyBookable = 0,
                                                                   int32_t jobValue = -1,
                                                                   int32_t genderValue = -1) const;
  virtual int32_t GetInsignificantCount();
  virtual int32_t GetCelebrityCount();
  // 0 when the person (its GUID) is not in the map; else removed, 1.
  virtual int32_t RemoveInsignificant(const ProgrammePersonPtr& person);
  virtual int32_t RemoveCelebrity(const ProgrammePersonPtr& person);
  // Files the person under its GUID (made when empty), replacing an entry there; 0 for null.
  virtual int32_t AddInsignificant(const ProgrammePersonPtr& person);
  virtual int32_t AddCelebrity(const ProgrammePersonPtr& person);

  // For sorting by name: b no person 1; equal full names 1 when a's GUID is greater, else 0;
  // otherwise the lower-cased full names (1, -1, or 0 for names equal but for case).
  static int32_t SortByName(const Value& a, const Value& b);
};

TProgrammePersonBaseCollection& GetProgrammePersonBaseCollection();
ProgrammePersonPtr GetProgrammePersonBase(StringView guid);

class TProgrammePersonJob : public TObject {
  ZEVRA_TYPE(TProgrammePersonJob, TObject)

  String personGUID;
  // One ZVRProgrammePersonJob value.
  int32_t job = 0;
  // The gender and country asked for the job: 0 / "" for any.
  int32_t gender = 0;
  String country;
  // The TProgrammeRole played; empty for jobs without a role.
  String roleGUID;

  TProgrammePersonJob& Init(StringView personGUIDValue, int32_t jobValue, int32_t genderValue,
                            StringView countryValue, StringView roleGUIDValue);
  // All five fields equal (texts exactly).
  virtual int32_t IsSimilar(const std::shared_ptr<TProgrammePersonJob>& other) const;
  // personGUID::job::gender::country::roleGUID, texts escaped as in the person's form.
  virtual String SerializeTProgrammePersonJobToString() const;
  virtual void DeSerializeTProgrammePersonJobFromString(StringView text);
};

// Also initialises the programme roles.
void InitModuleProgrammePersonBase();
