// Celebrities: programme persons with a career. A TProgrammePerson has seven attributes, a price
// modifier, experience per job, days of birth and death, a popularity, a sympathy towards each
// channel and a generated face. Celebrities come from the database or arise during the game: an
// insignificant, fictional person who may level up and finishes a production after two others is
// upgraded at once by the production listener this module registers.
//
//   auto person = CreateRandomPersonBase(u"de", ZVRPersonGender::FEMALE);   // insignificant
//   ...                                                  // three productions finish with the person
//   auto celebrity = GetProgrammePerson(person->GetGUID());                // same GUID, now a celebrity
//   celebrity->GetBaseFee(ZVRProgrammePersonJob::ACTOR, 2, 1);             // fee for two blocks
//
// The upgrade makes a new object that takes over every field of the old one (names, counters,
// flags, country, face code, producing GUIDs, the GUID itself), draws attributes, gains the
// experience of the produced programmes and a birthday 10 to 40 years before the first of them,
// replaces the old object in the person collection and triggers "programmeperson.newCelebrity"
// (sender: the celebrity). It only happens with at least three produced programmes (a series
// counts once, paid programmes not at all) of which one still exists to give a year; otherwise the
// person stays as it is and is tried again after its next production.
//
// Produced programmes are the finished productions of the programme data collection whose cast
// names the person; the list is cached until the person finishes another production.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/image.h"
#include "game/content/figuregenerator.h"
#include "game/content/programmepersonbase.h"

class TEventBase;
class TPopularity;
class TProgrammeData;

class TProgrammePerson : public TProgrammePersonBase {
  ZEVRA_TYPE(TProgrammePerson, TProgrammePersonBase)

  static constexpr int32_t MAX_XP = 10000;
  // "0000-00-00" means not set.
  static constexpr const char16_t* NO_DATE = u"0000-00-00";

  // Dates as year, month and day joined by "-"; the day of death is stored only.
  String dayOfBirth = NO_DATE;
  String dayOfDeath = NO_DATE;
  int32_t debut = 0;
  // Attributes 0 to 1.
  float skill = 0;
  float power = 0;
  float humor = 0;
  float charisma = 0;
  float appearance = 0;
  float fame = 0;
  float scandalizing = 0;
  // Personal factor of the variable part of the fee.
  float priceModifier = 1.0f;
  // The database's genres; the first, when above 0, is the top genre.
  int32_t topGenre1 = 0;
  int32_t topGenre2 = 0;
  // Caches, rebuilt on demand and not saved: the computed top genre (0 or less: to be computed),
  // the popularity, the face's image (and whether making it failed), the produced programmes.
  int32_t calculatedTopGenreCache = 0;
  std::shared_ptr<TPopularity> _popularity;
  GeneratorFigurePtr figure;
  ImagePtr figureImage;
  int32_t figureImageCreationFailed = 0;
  std::vector<String> producedProgrammes;
  int32_t producedProgrammesCached = 0;
  // Entry k - 1 for channel k.
  std::array<float, 4> channelSympathy{};
  // Element 0 the overall experience, element k that of the job with index k; grows on demand.
  std::vector<int32_t> xp = {0};

  // "programmeperson-" + id.
  String GenerateGUID() const override;

  // With onlyEmpty 0 the attributes and the price modifier start from 0; every attribute at 0 is
  // drawn (low values likely), a price modifier of 0 becomes 0.85 .. 1.15.
  virtual void SetRandomAttributes(int32_t onlyEmpty = 0);
  // "" stores "0000-00-00"; missing month and day parts become "01".
  virtual void SetDayOfBirth(StringView date);
  virtual void SetDayOfDeath(StringView date);
  // The GUIDs of the finished, unpaid programmes with the person (an episode's header once), the
  // newest first.
  virtual std::vector<String> GetProducedProgrammes();
  // Held, else filed with the popularity manager under the GUID, else made (drawn with the fame
  // as the power) and filed.
  virtual std::shared_ptr<TPopularity> GetPopularity();
  // Channels 1 to 4; other channels are ignored and read 0.
  virtual void SetChannelSympathy(int32_t channel, float value);
  virtual float GetChannelSympathy(int32_t channel) const;
  virtual String GetCountryCode() const;
  // The localized "COUNTRY_CODE_" / "COUNTRY_NAME_" + code; "" without a country.
  virtual String GetCountry() const;
  virtual String GetCountryLong() const;
  virtual float GetSkill() const;
  virtual float GetPower() const;
  virtual float GetHumor() const;
  virtual float GetCharisma() const;
  virtual float GetAppearance() const;
  virtual float GetFame() const;
  virtual float GetScandalizing() const;
  // Stores the job's value (no upper limit); a job other than 0 brings the overall value up to date.
  virtual void SetExperience(int32_t job, int32_t value);
  // The job's value; job 0 (or below) the overall value: the largest per-job value.
  virtual int32_t GetExperience(int32_t job) const;
  // GetExperience / MAX_XP.
  virtual float GetExperiencePercentage(int32_t job) const;
  // 2000 x raw quality, halved for an episode, less the more experience the job has.
  virtual int32_t GetNextExperienceGain(int32_t job, const std::shared_ptr<TProgrammeData>& programmeData);
  // The gain of every job of the person in that programme's cast (each job once).
  virtual void GainExperienceForProgramme(StringView programmeDataGUID);
  // The game time of the day of birth.
  virtual int64_t GetDOB() const;
  // The face: from the face code, else drawn (by age, gender and country) and its code kept.
  virtual GeneratorFigurePtr GetFigure();
  // The face's image, made once; null without a face or once making it failed.
  virtual ImagePtr GetFigureImage();

  int32_t GetTopGenre() override;
  int32_t GetProducedGenreCount(int32_t genre) override;
  // 1 skill, 2 power, 3 humor, 4 charisma, 5 appearance, 6 fame, 7 scandalizing; any other id
  // writes a line to the console and gives 0.
  float GetAttribute(int32_t attribute) const override;
  float GetPopularityValue() override;
  // The fee by job from attributes, fame, experience, channel sympathy (channel 0 or above) and
  // the price modifier, times 0.25 + 0.75 x blocks, rounded to a readable value.
  int64_t GetBaseFee(int32_t jobValue, int32_t blocks, int32_t channel) const override;
  // Nothing for a missing or header programme or one whose cast was told already; otherwise the
  // base's counting and event, then the experience; the produced programmes and top genre are
  // computed again.
  void FinishProduction(StringView programmeDataGUID, int32_t jobValue) override;
  // -1 without a birthday, 0 before it, else the whole years since.
  int32_t GetAge() const override;
  // 1 without a birthday, else whether it has passed.
  int32_t IsBorn() const override;
  int32_t IsAlive() const override;
};

using CelebrityPtr = std::shared_ptr<TProgrammePerson>;

// The person of that GUID if it is a celebrity, else null.
CelebrityPtr GetProgrammePerson(StringView guid);
// A new insignificant, fictional, bookable person that may level up, named by the person
// generator (the name protected) and added to the collection; null when the generator has none.
ProgrammePersonPtr CreateRandomPersonBase(StringView countryCode, int32_t gender);
// The celebrity made from the person, or the person itself (a celebrity already, or too few
// productions); see the header comment.
ProgrammePersonPtr UpgradePersonBaseToCelebrity(const ProgrammePersonPtr& person);
// The listener of "programmepersonbase.onFinishProduction" that upgrades persons.
int32_t onProgrammePersonBaseFinishesProduction(TEventBase& event);

// Also initialises the person base, programme data, person popularity, figure generator and
// person generator modules, and registers the production listener for the whole run.
void InitModuleProgrammePerson();
