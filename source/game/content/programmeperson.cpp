/*
 * Models a celebrity: a programme person with attributes, experience per job, fees, popularity and
 * a face. A base person enters through the finish-production listener, which upgrades a fictional
 * one with enough programmes, rebuilds the experience from them and moves the result from the
 * insignificant persons to the celebrities. From then on FinishProduction adds experience and
 * drops the cached programme list and top genre, which are rebuilt on the next request. Experience
 * and attributes feed GetBaseFee, while fame also steers the draw of a new popularity. Popularity,
 * face and image are made on first use and then kept.
 */
#include "game/content/programmeperson.h"

#include <algorithm>
#include <map>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/sysrandom.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/listenerlinks.h"
#include "game/base/worldtime.h"
#include "game/content/contentevents.h"
#include "game/content/personpopularity.h"
#include "game/content/programmedatacollection.h"
#include "game/persongenerator/persongenerator.h"

namespace {

using Job = ZVRProgrammePersonJob;
using Attribute = ZVRProgrammePersonAttribute;

// The weights of one job's fee: on skill, power, humor, charisma and appearance (the attribute
// sum), on fame and scandals (the fame factor), on the channel's sympathy and on experience, and
// the fixed part and the multiplier of the variable part.
struct FeeWeights {
  float skill, power, humor, charisma, appearance;
  // The experience weight scales the share of MAX_XP: at full experience a weight of 1 doubles the
  // variable part of the fee, while 0.25 adds a quarter.
  float fame, scandalizing, sympathy, experience;
  float fixed, variable;
};

// clang-format off
constexpr FeeWeights kDirectorFee     = {2.0f,  2.0f,  0.75f, 1.25f, 0.5f, 1.1f, 0.1f, 0.25f, 1.0f,  14500, 22500};
constexpr FeeWeights kWriterFee       = {2.0f,  2.0f,  0.75f, 1.25f, 0.5f, 1.1f, 0.1f, 0.25f, 1.0f,  5000,  7500};
constexpr FeeWeights kActorFee        = {2.0f,  1.0f,  1.0f,  1.0f,  1.0f, 0.8f, 0.2f, 0.25f, 1.0f,  9000,  38000};
constexpr FeeWeights kSupportingFee   = {2.0f,  1.0f,  1.0f,  1.0f,  1.0f, 0.8f, 0.2f, 0.25f, 1.0f,  6000,  14000};
constexpr FeeWeights kHostFee         = {2.0f,  1.0f,  1.0f,  1.0f,  1.0f, 0.8f, 0.2f, 0.25f, 1.0f,  3000,  18500};
constexpr FeeWeights kMusicianFee     = {1.75f, 1.25f, 0.5f,  1.5f,  1.0f, 1.5f, 0.5f, 0.3f,  1.0f,  9000,  24500};
constexpr FeeWeights kReporterFee     = {2.5f,  1.25f, 0.25f, 1.5f,  0.5f, 0.4f, 0.1f, 0.5f,  1.0f,  3500,  6500};
// The five attribute weights add up to 1.9 here against 6 for an actor. With every attribute at
// 0.5 and no fame, the variable part is about 5225 for a guest and 114000 for an actor.
constexpr FeeWeights kGuestFee        = {1.0f,  0.0f,  0.3f,  0.3f,  0.3f, 2.0f, 0.5f, 0.5f,  0.5f,  1500,  5500};
constexpr FeeWeights kOtherFee        = {1.2f,  0.0f,  0.1f,  0.4f,  0.4f, 1.1f, 0.2f, 0.25f, 0.25f, 2500,  7000};
// clang-format on

const FeeWeights& FeeWeightsOf(int32_t job) {
  // A job without a row of its own, 0 included, is paid by the weights for other jobs, so there is
  // a fee for whatever value comes in.
  switch (job) {
    case Job::DIRECTOR:
      return kDirectorFee;
    case Job::SCRIPTWRITER:
      return kWriterFee;
    case Job::ACTOR:
      return kActorFee;
    case Job::SUPPORTINGACTOR:
      return kSupportingFee;
    case Job::HOST:
      return kHostFee;
    case Job::MUSICIAN:
      return kMusicianFee;
    case Job::REPORTER:
      return kReporterFee;
    case Job::GUEST:
      return kGuestFee;
    default:
      return kOtherFee;
  }
}

// The share of a gain that the job's experience still takes in.
float ExperienceDamping(int32_t experience) {
  // The limits belong to the upper step: 499 still takes in the full gain, 500 only 80 percent.
  // The last step stays at 0.2, so experience slows down but does not stop growing.
  if (experience < 500) return 1.0f;
  if (experience < 1000) return 0.8f;
  if (experience < 2500) return 0.6f;
  if (experience < 5000) return 0.4f;
  return 0.2f;
}

// Fills a partial date up to year, month and day: "1970" becomes "1970-01-01" and "1970-5" becomes
// "1970-5-01". Parts that are present are kept as they are, without padding or a check of their
// range.
String NormalizedDate(StringView date) {
  if (date.empty()) return TProgrammePerson::NO_DATE;
  std::vector<String> parts = SplitText(date, u'-');
  while (parts.size() < 3) parts.emplace_back(u"01");
  String joined = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) joined += u"-" + parts[i];
  return joined;
}

bool Contains(const std::vector<String>& texts, const String& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Compares exactly, so the caller has to bring the code into the lower case of the lists first.
bool OneOf(const String& code, std::initializer_list<const char16_t*> codes) {
  return std::any_of(codes.begin(), codes.end(), [&](const char16_t* c) { return code == c; });
}

// The skin tone of a face by the person's country; r is a draw of 1 to 100.
int32_t SkinToneFor(const String& countryCode, int32_t r) {
  const String code = ToLowerText(countryCode);
  // r < 5 covers the draws 1 to 4, so 4 of 100 draws give the rarer tone.
  if (OneOf(code, {u"jap", u"kor", u"vn", u"cn", u"th"})) return r < 5 ? 3 : 1;
  if (OneOf(code, {u"br", u"ar", u"gh", u"sa", u"mz", u"mex", u"ind", u"pak"})) return r < 5 ? 3 : 2;
  if (OneOf(code, {u"ca", u"swe", u"no", u"fi", u"ru", u"dk", u"d", u"de", u"fr", u"it", u"uk", u"cz", u"pl",
                   u"nl", u"sui", u"aut", u"aus"})) {
    // Draws 1 to 4 give tone 2, 5 to 9 give tone 1 and the other 91 give tone 3.
    return r < 5 ? 2 : (r < 10 ? 1 : 3);
  }
  // Draws 51 to 100 give tone 3, 11 to 50 tone 2 and 1 to 10 tone 1.
  if (OneOf(code, {u"us", u"usa"})) return r > 50 ? 3 : (r > 10 ? 2 : 1);
  // Unlisted countries and an empty code end here: 9 draws for tone 3, 40 for tone 2 and 51 for
  // tone 1.
  return r < 10 ? 3 : (r < 50 ? 2 : 1);
}

ProgrammeDataPtr ProgrammeData(StringView guid) {
  return GetProgrammeDataCollection().GetProgrammeData(guid);
}

// Kept as a function of its own because the module's initialisation runs it directly and also
// hands it over as a state reset.
void RegisterCelebrityListener() {
  RunListeners<TProgrammePerson>::RegisterOnce(
      {{ProgrammePersonBaseEvent::kOnFinishProduction, &onProgrammePersonBaseFinishesProduction}});
}

}  // namespace

String TProgrammePerson::GenerateGUID() const { return u"programmeperson-" + IntToText(id); }

// Attributes --------------------------------------------------------------------------------------

void TProgrammePerson::SetRandomAttributes(int32_t onlyEmpty) {
  // Zero stands for "not set" in these fields. Clearing them first makes the draws below replace
  // everything; with onlyEmpty set, values other than 0 survive. An attribute that was drawn as 0
  // is therefore drawn again by a later call with onlyEmpty.
  if (!onlyEmpty) {
    skill = power = humor = charisma = appearance = fame = scandalizing = 0;
    priceModifier = 0;
  }
  // Draws whole hundredths, so a maximum of 100 means 1.0, while the 50 for fame and the 25 for
  // scandals cap these at 0.5 and 0.25.
  const auto draw = [](float& attribute, int32_t maximum, float powerValue) {
    if (attribute == 0) attribute = static_cast<float>(RandRangePower(0, maximum, powerValue)) / 100.0f;
  };
  draw(skill, 100, 0.1f);
  draw(power, 100, 0.1f);
  draw(humor, 100, 0.1f);
  draw(charisma, 100, 0.1f);
  draw(appearance, 100, 0.2f);
  draw(fame, 50, 0.1f);
  draw(scandalizing, 25, 0.2f);
  // Spreads the price around 1: a draw of 0 gives 0.85, 50 gives 1.0 and 100 gives 1.15.
  if (priceModifier == 0) priceModifier = 0.85f + 0.3f * static_cast<float>(RandRange(0, 100)) / 100.0f;
}

float TProgrammePerson::GetSkill() const { return skill; }
float TProgrammePerson::GetPower() const { return power; }
float TProgrammePerson::GetHumor() const { return humor; }
float TProgrammePerson::GetCharisma() const { return charisma; }
float TProgrammePerson::GetAppearance() const { return appearance; }
float TProgrammePerson::GetFame() const { return fame; }
float TProgrammePerson::GetScandalizing() const { return scandalizing; }

float TProgrammePerson::GetAttribute(int32_t attribute) const {
  switch (attribute) {
    case Attribute::SKILL:
      return GetSkill();
    case Attribute::POWER:
      return GetPower();
    case Attribute::HUMOR:
      return GetHumor();
    case Attribute::CHARISMA:
      return GetCharisma();
    case Attribute::APPEARANCE:
      return GetAppearance();
    case Attribute::FAME:
      return GetFame();
    case Attribute::SCANDALIZING:
      return GetScandalizing();
    default:
      // An unknown id is reported and then counts as 0, which the caller cannot tell from an
      // attribute that really is 0.
      GetConsole().WriteLine(u"ProgrammePerson: unhandled attributeID " + IntToText(attribute));
      return 0;
  }
}

void TProgrammePerson::SetChannelSympathy(int32_t channel, float value) {
  // Channels 1 to 4 use the slots 0 to 3; other channel numbers are ignored.
  if (channel >= 1 && channel <= 4) channelSympathy[static_cast<std::size_t>(channel - 1)] = value;
}

float TProgrammePerson::GetChannelSympathy(int32_t channel) const {
  // The neutral 0 for other channels lets GetBaseFee pass channel 0 without changing the fee.
  if (channel < 1 || channel > 4) return 0;
  return channelSympathy[static_cast<std::size_t>(channel - 1)];
}

String TProgrammePerson::GetCountryCode() const { return countryCode; }

String TProgrammePerson::GetCountry() const {
  // Without a code there is no lookup, as the key would consist of the bare prefix.
  return countryCode.empty() ? String() : GetLocale(u"COUNTRY_CODE_" + countryCode);
}

String TProgrammePerson::GetCountryLong() const {
  return countryCode.empty() ? String() : GetLocale(u"COUNTRY_NAME_" + countryCode);
}

// Dates -------------------------------------------------------------------------------------------

void TProgrammePerson::SetDayOfBirth(StringView date) { dayOfBirth = NormalizedDate(date); }
void TProgrammePerson::SetDayOfDeath(StringView date) { dayOfDeath = NormalizedDate(date); }

// Parsed from the text on each call, so a changed dayOfBirth takes effect at once. IsBorn and
// GetAge read a result of 0 as an unknown birth.
int64_t TProgrammePerson::GetDOB() const { return GetWorldTime().GetTimeGoneFromString(dayOfBirth); }

int32_t TProgrammePerson::GetAge() const {
  // -1 means that the age is unknown, either from the placeholder date or from a date that the
  // clock turns into 0. Callers comparing ages must expect it; GetFigure treats such a person as
  // young.
  if (dayOfBirth == NO_DATE) return -1;
  const int64_t birth = GetDOB();
  if (birth == 0) return -1;
  const double span = GetWorldTime().GetTimeGone() - static_cast<double>(birth);
  // The clock reads a time below one second as "now", so a span that short is no year at all.
  if (span < 1) return 0;
  return GetWorldTime().GetYear(span);
}

int32_t TProgrammePerson::IsBorn() const {
  const int64_t birth = GetDOB();
  // A person without a known birth counts as born, so a missing date does not keep anyone out.
  if (birth == 0) return 1;
  return static_cast<double>(birth) < GetWorldTime().GetTimeGone() ? 1 : 0;
}

int32_t TProgrammePerson::IsAlive() const { return IsBorn(); }

// Experience and fee ------------------------------------------------------------------------------

int32_t TProgrammePerson::GetExperience(int32_t job) const {
  // Slot 0 of xp belongs to the overall value, so a job of 0 or below, or one whose index is 0,
  // asks for the overall experience. A job beyond the end of the list has not been practised yet
  // and gives 0.
  const int32_t index = Job::GetIndex(job);
  if (job > 0 && index > 0) {
    return static_cast<std::size_t>(index) < xp.size() ? xp[static_cast<std::size_t>(index)] : 0;
  }
  // The overall experience is that of the person's best job: it grows with every job's experience
  // and stays on the scale of MAX_XP.
  int32_t overall = 0;
  // Starts at 1 because slot 0 holds the stored overall value. Reading it too would keep an old
  // maximum alive after a job's experience was lowered.
  for (std::size_t k = 1; k < xp.size(); ++k) overall = std::max(overall, xp[k]);
  return overall;
}

void TProgrammePerson::SetExperience(int32_t job, int32_t value) {
  const auto index = static_cast<std::size_t>(Job::GetIndex(job));
  // The list grows on demand and the new slots start at 0, so jobs skipped on the way read as no
  // experience.
  if (xp.size() <= index) xp.resize(index + 1, 0);
  xp[index] = value;
  // Keeps slot 0 in step with the best job: with jobs at 300 and 1200 it holds 1200. It has to
  // follow the write above, or it would miss the new value.
  if (job != 0) xp[0] = GetExperience(0);
}

float TProgrammePerson::GetExperiencePercentage(int32_t job) const {
  return static_cast<float>(GetExperience(job)) / static_cast<float>(MAX_XP);
}

int32_t TProgrammePerson::GetNextExperienceGain(int32_t job,
                                                const std::shared_ptr<TProgrammeData>& programmeData) {
  if (!programmeData) return 0;
  const float episode = programmeData->IsEpisode() ? 0.5f : 1.0f;
  // For an episode of quality 0.5 and 1200 experience in the job this gives 2000 * 0.5 * 0.5 * 0.6
  // = 300; a single programme of that quality gives a beginner 1000. Fractions are cut off, so a
  // very poor programme can yield 0.
  return TruncToInt(2000.0f * programmeData->GetQualityRaw() * episode *
                    ExperienceDamping(GetExperience(job)));
}

void TProgrammePerson::GainExperienceForProgramme(StringView programmeDataGUID) {
  const auto data = ProgrammeData(programmeDataGUID);
  if (!data) return;
  const String guid = GetGUID();
  // A cast may list the person several times. Each job gains once per programme, however many
  // roles it has there, while two different jobs both gain.
  std::vector<int32_t> handled;
  for (const auto& entry : data->GetCast()) {
    if (!entry || entry->personGUID != guid) continue;
    if (std::find(handled.begin(), handled.end(), entry->job) != handled.end()) continue;
    handled.push_back(entry->job);
    // Added in 64 bits because the sum of two 32-bit values may overflow; SetExperience then gets
    // the value limited to the 32-bit range.
    const int64_t gained = int64_t{GetExperience(entry->job)} + GetNextExperienceGain(entry->job, data);
    SetExperience(entry->job, SaturateToInt(gained));
  }
}

// Example: an actor with the five attributes at 0.5, no fame, no experience and a price modifier
// of 1 has 6 * 0.5 = 3, so a variable part of 114000. With the fixed 9000 that is 123000 for one
// block and 215250 for two, before rounding.
int64_t TProgrammePerson::GetBaseFee(int32_t jobValue, int32_t blocks, int32_t channel) const {
  const FeeWeights& w = FeeWeightsOf(jobValue);
  // One block gives 1.0, two give 1.75 and four 3.25, so longer bookings are cheaper per block.
  const float blocksFactor = 0.25f + 0.75f * static_cast<float>(blocks);
  const float attributes = w.skill * GetSkill() + w.power * GetPower() + w.humor * GetHumor() +
                           w.charisma * GetCharisma() + w.appearance * GetAppearance();
  const float fameFactor = 1.0f + w.fame * GetFame() + w.scandalizing * GetScandalizing();
  const float value = attributes * fameFactor;
  // Sympathy lowers the fee and a negative value raises it. A channel below 0 asks for the fee
  // without sympathy. In the example for one block a sympathy of 1 takes a quarter off the
  // variable part, which leaves 94500.
  const float sympathyFactor = channel >= 0 ? 1.0f - w.sympathy * GetChannelSympathy(channel) : 1.0f;
  const float xpFactor = 1.0f + w.experience * GetExperiencePercentage(jobValue);
  const auto variable = static_cast<float>(TruncToInt(w.variable * value));
  // Experience, sympathy and the price modifier act on the variable part alone; the fixed part
  // grows only with the blocks.
  const float fee = (w.fixed + variable * xpFactor * sympathyFactor * priceModifier) * blocksFactor;
  return TFunctions::RoundToBeautifulValue(fee);
}

// Productions -------------------------------------------------------------------------------------

void TProgrammePerson::FinishProduction(StringView programmeDataGUID, int32_t jobValue) {
  const auto data = ProgrammeData(programmeDataGUID);
  // Headers are skipped, as are productions already finished for their cast, so that a repeated
  // call does not add the same experience twice. The flag is only read here.
  if (!data || data->IsHeader() || data->finishedProductionForCast) return;
  TProgrammePersonBase::FinishProduction(programmeDataGUID, jobValue);
  GainExperienceForProgramme(programmeDataGUID);
  // The new production may change both the programme list and the most frequent genre, so both
  // caches have to go together; GetTopGenre builds its count on the list.
  producedProgrammesCached = 0;
  calculatedTopGenreCache = -1;
}

std::vector<String> TProgrammePerson::GetProducedProgrammes() {
  if (producedProgrammesCached) return producedProgrammes;
  producedProgrammes.clear();
  const String guid = GetGUID();
  // The finished productions with the person, newest first.
  const ProgrammeDataList finished = GetProgrammeDataCollection().GetFinishedProductionsOfPerson(guid);
  for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
    const TProgrammeData& data = **it;
    // Paid programmes are left out, so they count neither for the top genre nor for the programmes
    // an upgrade needs.
    if (data.IsPaid() || !data.HasCastPerson(guid, -1)) continue;
    if (data.parentGUID.empty()) {
      producedProgrammes.push_back((*it)->GetGUID());
    } else if (!Contains(producedProgrammes, data.parentGUID)) {
      // Episodes are replaced by their parent, entered once at the place of the newest episode:
      // three episodes of one series and a film make two entries.
      producedProgrammes.push_back(data.parentGUID);
    }
  }
  producedProgrammesCached = 1;
  return producedProgrammes;
}

int32_t TProgrammePerson::GetTopGenre() {
  if (topGenre1 > 0) return topGenre1;
  // A result of 0, for a person without a counted genre, does not pass this test and is worked out
  // again on the next call.
  if (calculatedTopGenreCache > 0) return calculatedTopGenreCache;
  std::map<int32_t, int32_t> counts;
  // Example: with the genres 2, 5, 5, 2 from newest to oldest, 2 leads with one, 5 takes over with
  // its second entry, and the second 2 only draws level, so the result is 5.
  int32_t best = 0, bestCount = 0;
  for (const String& guid : GetProducedProgrammes()) {
    const auto data = ProgrammeData(guid);
    if (!data) continue;
    const int32_t count = ++counts[data->GetGenre()];
    // Strictly more: among equal counts the genre that got there first stays.
    if (count > bestCount) {
      best = data->GetGenre();
      bestCount = count;
    }
  }
  calculatedTopGenreCache = best;
  return best;
}

// Counts entries of the programme list, so a series counts once, under the genre of its parent and
// not of its episodes.
int32_t TProgrammePerson::GetProducedGenreCount(int32_t genreValue) {
  int32_t count = 0;
  for (const String& guid : GetProducedProgrammes()) {
    const auto data = ProgrammeData(guid);
    if (data && data->GetGenre() == genreValue) ++count;
  }
  return count;
}

// Popularity and face -----------------------------------------------------------------------------

std::shared_ptr<TPopularity> TProgrammePerson::GetPopularity() {
  // The reference is neither saved nor cloned. Asking the manager by GUID first finds a popularity
  // that already exists there, instead of drawing a second one for the same person.
  if (!_popularity) _popularity = GetPopularityManager().GetByGUID(GetGUID());
  if (!_popularity) {
    const int32_t longTerm = RandRangePower(-25, 25, GetFame());
    const int32_t popularity = RandRangePower(-10, 10, GetFame());
    _popularity =
        TPersonPopularity::Create(GetGUID(), static_cast<float>(popularity), static_cast<float>(longTerm));
    // Registered with the manager so that later lookups by GUID share this object.
    GetPopularityManager().AddPopularity(_popularity);
  }
  return _popularity;
}

float TProgrammePerson::GetPopularityValue() { return GetPopularity()->Popularity; }

GeneratorFigurePtr TProgrammePerson::GetFigure() {
  if (figure) return figure;
  if (!faceCode.empty()) {
    // An existing code decides the face. If no figure comes out of it, the result is null and the
    // code stays as it is; no other face is drawn in its place.
    figure = TFigureGenerator::GenerateFigureFromCode(faceCode);
    return figure;
  }
  int32_t ageGroup = 1;
  // Over 50, the draws 20 to 100 give age group 2, which is 81 of 100; the rest keep group 1.
  if (GetAge() > 50 && PlatformRandomInt(1, 100) >= 20) ageGroup = 2;
  const int32_t faceGender = (gender == 1 || gender == 2) ? gender : 0;
  const int32_t skinTone = SkinToneFor(countryCode, PlatformRandomInt(1, 100));
  figure = TFigureGenerator::GenerateFigure(skinTone, faceGender, ageGroup);
  // Keeping the code lets the branch above build the same face again when the figure itself is
  // gone.
  if (figure) faceCode = figure->GetFigureCode();
  return figure;
}

ImagePtr TProgrammePerson::GetFigureImage() {
  const GeneratorFigurePtr face = GetFigure();
  if (!face) return nullptr;
  // A failed attempt is remembered, so the image is not generated anew on each call. The mark is
  // not saved, so a loaded person gets another try.
  if (figureImage || figureImageCreationFailed) return figureImage;
  figureImage = face->GenerateImage();
  if (!figureImage) figureImageCreationFailed = 1;
  return figureImage;
}

// Module functions --------------------------------------------------------------------------------

CelebrityPtr GetProgrammePerson(StringView guid) {
  // Null for an unknown GUID and also for a person who exists but is no celebrity.
  return std::dynamic_pointer_cast<TProgrammePerson>(GetProgrammePersonBase(guid));
}

ProgrammePersonPtr CreateRandomPersonBase(StringView countryCode, int32_t gender) {
  TPersonGenerator& generator = *GetPersonGenerator();
  const auto dataset = generator.GetUniqueDataset(countryCode, gender);
  if (!dataset) return nullptr;
  auto person = std::make_shared<TProgrammePersonBase>();
  person->firstName = dataset->firstName;
  person->lastName = dataset->lastName;
  person->countryCode = dataset->countryCode;
  // The listener below demands both fictional and canLevelUp, so a person made here can later
  // become a celebrity.
  person->fictional = 1;
  person->bookable = 1;
  person->canLevelUp = 1;
  generator.ProtectDataset(dataset);
  GetProgrammePersonBaseCollection().AddInsignificant(person);
  return person;
}

// Hands back the person unchanged when there is nothing to upgrade or too little to show for it.
// The result therefore has to be tested for its type; a non-null return does not mean success.
ProgrammePersonPtr UpgradePersonBaseToCelebrity(const ProgrammePersonPtr& person) {
  if (!person || std::dynamic_pointer_cast<TProgrammePerson>(person)) return person;
  auto celebrity = std::make_shared<TProgrammePerson>();
  Value target(celebrity);
  // Must come before the steps below: the programmes are looked up by the person's GUID, and the
  // new attributes would be overwritten by a later takeover.
  THelper::TakeOverObjectValues(Value(person), target);
  celebrity->SetRandomAttributes(0);
  const std::vector<String> produced = celebrity->GetProducedProgrammes();
  int32_t firstYear = -1;
  for (const String& guid : produced) {
    // Replays the career from newest to oldest. The damping rises along the way, so later entries
    // in the list may add less than earlier ones.
    celebrity->GainExperienceForProgramme(guid);
    if (const auto data = ProgrammeData(guid)) {
      const int32_t year = data->GetYear();
      if (firstYear < 0 || year < firstYear) firstYear = year;
    }
  }
  // Three entries are needed after episodes have been merged into their series, so someone with
  // ten episodes of a single series stays a base person. Without a year there is nothing to derive
  // a birth from.
  if (firstYear < 0 || produced.size() < 3) return person;
  // Stopping at 28 keeps the day valid in every month.
  const int32_t day = RandRange(1, 28);
  const int32_t month = RandRange(1, 12);
  // Makes the person 10 to 40 years old in the year of the earliest programme: 1985 gives a birth
  // between 1945 and 1975.
  const int32_t year = firstYear - RandRange(10, 40);
  celebrity->dayOfBirth = IntToText(year) + u"-" + IntToText(month) + u"-" + IntToText(day);
  // Sent before the listener below exchanges the person in the collection, so receivers should use
  // the celebrity carried by the event.
  EventManager().triggerEvent(
      TEventSimple::Create(ProgrammePersonEvent::kNewCelebrity, TData::Create(), Value(celebrity)));
  return celebrity;
}

int32_t onProgrammePersonBaseFinishesProduction(TEventBase& event) {
  const auto sender = event.GetSender().As<TProgrammePersonBase>();
  // A quick test before the costly upgrade: it takes at least three jobs done. These are not
  // merged by series, so passing here does not ensure that the upgrade succeeds.
  if (!sender || !sender->fictional || !sender->canLevelUp || sender->GetJobsDone(0) <= 2) return 0;
  TProgrammePersonBaseCollection& persons = GetProgrammePersonBaseCollection();
  // Works on the collection's object instead of the sender. If the GUID already belongs to a
  // celebrity, the type test below ends the matter without a second upgrade.
  const auto person = persons.GetByGUID(sender->GetGUID());
  if (!person) {
    TLogger::Log(u"onProgrammePersonBaseFinishesProduction()",
                 u"Person " + sender->GetFullName() + u"  " + sender->GetGUID() + u" not found.", LOG_ERROR);
    return 0;
  }
  if (std::dynamic_pointer_cast<TProgrammePerson>(person)) return 0;
  const auto celebrity = UpgradePersonBaseToCelebrity(person);
  // A refused upgrade returns the base person, who then stays among the insignificant ones and is
  // tried again after a later production.
  if (!std::dynamic_pointer_cast<TProgrammePerson>(celebrity)) return 0;
  // Removed first, so that the same GUID does not stand in both lists at once.
  persons.RemoveInsignificant(person);
  persons.AddCelebrity(celebrity);
  return 1;
}

// Module ------------------------------------------------------------------------------------------

void InitModuleProgrammePerson() {
  ZEVRA_INIT_ONCE();
  // The modules this one builds on come first: the registration below uses their types for its
  // fields, and the listener needs the event manager.
  InitModuleEventManager();
  InitModuleLogger();
  InitModuleLocalization();
  InitModuleRandom();
  InitModuleHelper();
  InitModuleGameFunctions();
  InitModuleWorldTime();
  InitModuleProgrammePersonBase();
  InitModuleProgrammeDataCollection();
  InitModulePersonPopularity();
  InitModuleFigureGenerator();
  InitModulePersonGenerator();
  using P = TProgrammePerson;
  // Marks values that can be worked out or fetched again; they stay out of saved games and copies,
  // so a loaded or cloned person starts with empty caches.
  constexpr StringView kCache = u"nosave NoClone";
  RegisterType<P>()
      .Constant(u"MAX_XP", P::MAX_XP)
      .Field(u"dayOfBirth", &P::dayOfBirth)
      .Field(u"dayOfDeath", &P::dayOfDeath)
      .Field(u"debut", &P::debut)
      .Field(u"skill", &P::skill)
      .Field(u"power", &P::power)
      .Field(u"humor", &P::humor)
      .Field(u"charisma", &P::charisma)
      .Field(u"appearance", &P::appearance)
      .Field(u"fame", &P::fame)
      .Field(u"scandalizing", &P::scandalizing)
      .Field(u"priceModifier", &P::priceModifier)
      .Field(u"topGenre1", &P::topGenre1)
      .Field(u"topGenre2", &P::topGenre2)
      .Field(u"calculatedTopGenreCache", &P::calculatedTopGenreCache, kCache)
      .Field(u"_popularity", &P::_popularity, kCache)
      .Field(u"figure", &P::figure)
      .Field(u"figureImage", &P::figureImage, kCache)
      .Field(u"figureImageCreationFailed", &P::figureImageCreationFailed, kCache)
      .Field(u"producedProgrammes", &P::producedProgrammes, kCache)
      .Field(u"producedProgrammesCached", &P::producedProgrammesCached, kCache)
      .Field(u"channelSympathy", &P::channelSympathy)
      .Field(u"xp", &P::xp)
      .Method(u"SetRandomAttributes", &P::SetRandomAttributes)
      .Method(u"SetDayOfBirth", &P::SetDayOfBirth)
      .Method(u"SetDayOfDeath", &P::SetDayOfDeath)
      .Method(u"GetProducedProgrammes", &P::GetProducedProgrammes)
      .Method(u"GetPopularity", &P::GetPopularity)
      .Method(u"SetChannelSympathy", &P::SetChannelSympathy)
      .Method(u"GetChannelSympathy", &P::GetChannelSympathy)
      .Method(u"GetCountryCode", &P::GetCountryCode)
      .Method(u"GetCountry", &P::GetCountry)
      .Method(u"GetCountryLong", &P::GetCountryLong)
      .Method(u"GetSkill", &P::GetSkill)
      .Method(u"GetPower", &P::GetPower)
      .Method(u"GetHumor", &P::GetHumor)
      .Method(u"GetCharisma", &P::GetCharisma)
      .Method(u"GetAppearance", &P::GetAppearance)
      .Method(u"GetFame", &P::GetFame)
      .Method(u"GetScandalizing", &P::GetScandalizing)
      .Method(u"SetExperience", &P::SetExperience)
      .Method(u"GetExperience", &P::GetExperience)
      .Method(u"GetExperiencePercentage", &P::GetExperiencePercentage)
      .Method(u"GetNextExperienceGain", &P::GetNextExperienceGain)
      .Method(u"GainExperienceForProgramme", &P::GainExperienceForProgramme)
      .Method(u"GetDOB", &P::GetDOB)
      .Method(u"GetFigure", &P::GetFigure)
      .Method(u"GetFigureImage", &P::GetFigureImage)
      .Method(u"GenerateGUID", &P::GenerateGUID)
      .Method(u"GetTopGenre", &P::GetTopGenre)
      .Method(u"GetProducedGenreCount", &P::GetProducedGenreCount)
      .Method(u"GetAttribute", &P::GetAttribute)
      .Method(u"GetPopularityValue", &P::GetPopularityValue)
      .Method(u"GetBaseFee", &P::GetBaseFee)
      .Method(u"FinishProduction", &P::FinishProduction)
      .Method(u"GetAge", &P::GetAge)
      .Method(u"IsBorn", &P::IsBorn)
      .Method(u"IsAlive", &P::IsAlive);
  // The production listener stays for the whole run: the shared reset of tests makes the event
  // bus anew, and this reset (registered after the bus's own) puts the listener back.
  RegisterCelebrityListener();
  RegisterStateReset(&RegisterCelebrityListener);
}
