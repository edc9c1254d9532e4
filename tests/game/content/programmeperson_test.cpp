/*
 * Tests persons of both kinds, the plain TProgrammePersonBase and the fuller TProgrammePerson:
 * their fees, dates, attributes, experience, faces and popularity, and the step from one kind to
 * the other. The helpers put programmes with a cast into the shared programme collection; Finish
 * then reports one by GUID, upon which the person counts the job, drops its cached productions and
 * may be turned into a celebrity. A programme therefore has to be in the collection before it is
 * reported. Results that depend on chance are held steady by a seed or by a substitute random
 * function.
 */
#include "game/content/programmeperson.h"

#include <gtest/gtest.h>

#include "Qelt/gfx/functions.h"
#include "Qelt/platform/sysrandom.h"
#include "game/content/contentevents.h"
#include "game/content/personpopularity.h"
#include "programmetest.h"
#include "support/eventrecorder.h"

namespace {

using JobKind = ZVRProgrammePersonJob;
using Flag = ZVRProgrammeDataFlag;

class ProgrammePersonTest : public ProgrammeTest {
 protected:
  // Drama is the genre ProducedWith uses by default. With this setup a review of 0.5 yields half
  // of the full experience gain, the figure the experience tests count on.
  ProgrammePersonTest() { Genre(ZVRProgrammeGenre::Drama, 0.0f, 1.0f, 0.0f); }

  // A released programme of the year with the person in its cast, in the collection.
  static ProgrammeDataPtr ProducedWith(const ProgrammePersonPtr& person, int32_t year, int32_t genre = 7) {
    auto data = Added(At(year, 2), genre);
    data->review = 0.5f;
    // The helpers tell programmes apart by this number: 1 for a single, 2 for an episode, 3 for a
    // series header.
    data->dataType = 1;
    data->AddCast(Job(person, JobKind::ACTOR));
    return data;
  }

  static ProgrammeDataPtr Header(StringView guid, int32_t year) {
    auto header = Programme(At(year));
    // The GUID is set before the header is added, because episodes refer to their series by
    // exactly this text.
    header->SetGUID(guid);
    header->dataType = 3;
    GetProgrammeDataCollection().Add(header);
    return header;
  }

  // Makes a normal production first and then turns it into an episode. The parent is only a GUID,
  // so it can name a series that the collection does not hold.
  static ProgrammeDataPtr Episode(const ProgrammePersonPtr& person, StringView parent, int32_t year) {
    auto episode = ProducedWith(person, year);
    episode->dataType = 2;
    episode->parentGUID = String(parent);
    return episode;
  }

  // Reports the production for this one person and always as an actor, whatever the cast says.
  static void Finish(const ProgrammePersonPtr& person, const ProgrammeDataPtr& data) {
    person->FinishProduction(data->GetGUID(), JobKind::ACTOR);
  }

  static CelebrityPtr Celebrity() {
    auto person = std::make_shared<TProgrammePerson>();
    person->SetFirstName(u"Cleo");
    person->SetLastName(u"Star");
    // The person is filed as a celebrity straight away and skips the upgrade. Each call makes a
    // new object with the same name, so tests tell them apart by GUID.
    GetProgrammePersonBaseCollection().AddCelebrity(person);
    return person;
  }

  EventRecorder events;
};

}  // namespace

TEST_F(ProgrammePersonTest, FeesFollowJobAttributesBlocksSympathyAndExperience) {
  auto plain = std::make_shared<TProgrammePerson>();
  EXPECT_EQ(plain->GetBaseFee(JobKind::ACTOR, 1, -1), TFunctions::RoundToBeautifulValue(9000));
  // The fee for no, one and two blocks is 0.25, 1 and 1.75 times the base, which fits 0.25 + 0.75
  // x blocks. A production without blocks therefore still costs something.
  EXPECT_EQ(plain->GetBaseFee(JobKind::ACTOR, 2, -1), TFunctions::RoundToBeautifulValue(9000 * 1.75));
  EXPECT_EQ(plain->GetBaseFee(JobKind::GUEST, 1, 0), TFunctions::RoundToBeautifulValue(1500));
  // A job without an entry of its own falls back to 2500 and does not become free.
  EXPECT_EQ(plain->GetBaseFee(JobKind::UNKNOWN, 1, -1), TFunctions::RoundToBeautifulValue(2500));
  EXPECT_EQ(plain->GetBaseFee(JobKind::ACTOR, 0, -1), TFunctions::RoundToBeautifulValue(9000 * 0.25));

  // A director: attributes 2 x 0.5 + 2 x 0.5, fame factor 1 + 1.1 x 0.2: variable trunc(22500 x 2.44).
  auto director = std::make_shared<TProgrammePerson>();
  director->skill = 0.5f;
  director->power = 0.5f;
  director->fame = 0.2f;
  // The attribute sum of 2 times the fame factor 1.22 gives the 2.44. The fixed 14500 is kept
  // apart because the later factors apply to the variable part only.
  const double variable = 54900;
  EXPECT_EQ(director->GetBaseFee(JobKind::DIRECTOR, 1, -1),
            TFunctions::RoundToBeautifulValue(14500 + variable));
  // Sympathy lowers the fee just for the channel that asks: 0.4 takes a tenth off, 54900 to 49410,
  // so the sum before rounding is 63910. Channel -1 stands for no channel and gets no discount.
  director->SetChannelSympathy(2, 0.4f);
  EXPECT_EQ(director->GetBaseFee(JobKind::DIRECTOR, 1, 2),
            TFunctions::RoundToBeautifulValue(14500 + variable * 0.9f));
  // Experience of 5000 raises the variable part by half, to 82350.
  director->SetExperience(JobKind::DIRECTOR, 5000);
  EXPECT_EQ(director->GetBaseFee(JobKind::DIRECTOR, 1, -1),
            TFunctions::RoundToBeautifulValue(14500 + variable * 1.5f));
  // The price modifier multiplies on top of experience, 1.5 x 2 = 3, and again leaves the fixed
  // 14500 alone.
  director->priceModifier = 2;
  EXPECT_EQ(director->GetBaseFee(JobKind::DIRECTOR, 1, -1),
            TFunctions::RoundToBeautifulValue(14500 + variable * 3.0f));
}

TEST_F(ProgrammePersonTest, DatesAreCompletedAndGiveAgeAndBirth) {
  auto person = std::make_shared<TProgrammePerson>();
  struct Case {
    const char16_t *given, *stored;
  };
  // Missing parts are filled with 01, but given parts stay as written, so the month 5 gets no
  // leading zero. An empty text becomes the date of all zeros, which later reads as unknown.
  const Case cases[] = {
      {u"1970-5", u"1970-5-01"}, {u"1970", u"1970-01-01"}, {u"", u"0000-00-00"}, {u"1970-5-3", u"1970-5-3"}};
  for (const Case& c : cases) {
    person->SetDayOfBirth(c.given);
    EXPECT_EQ(person->dayOfBirth, c.stored) << ToUtf8(c.given);
    person->SetDayOfDeath(c.given);
    EXPECT_EQ(person->dayOfDeath, c.stored) << ToUtf8(c.given);
  }

  person->SetDayOfBirth(u"");
  EXPECT_EQ(person->GetAge(), -1) << "0000-00-00";
  person->SetDayOfBirth(u"1960-01-01");
  EXPECT_EQ(person->GetAge(), 25) << "the clock is in 1985";
  EXPECT_EQ(person->IsBorn(), 1);
  EXPECT_EQ(person->GetDOB(), clock().GetTimeGoneFromString(u"1960-01-01"));
  // Someone born after the present date has age 0, not a negative number, and counts as neither
  // born nor alive.
  person->SetDayOfBirth(u"1990-01-01");
  EXPECT_EQ(person->GetAge(), 0);
  EXPECT_EQ(person->IsBorn(), 0);
  EXPECT_EQ(person->IsAlive(), 0);
  // This text differs from the stored form of an empty date but still gives the time 0. The age is
  // then unknown, while IsBorn says yes.
  person->SetDayOfBirth(u"0-1-0");
  EXPECT_EQ(person->GetDOB(), 0);
  EXPECT_EQ(person->GetAge(), -1) << "a birth time of 0 is none";
  EXPECT_EQ(person->IsBorn(), 1);
}

TEST_F(ProgrammePersonTest, AttributesSympathiesAndCountries) {
  auto person = std::make_shared<TProgrammePerson>();
  person->skill = 0.1f;
  person->power = 0.2f;
  person->humor = 0.3f;
  person->charisma = 0.4f;
  person->appearance = 0.5f;
  person->fame = 0.6f;
  person->scandalizing = 0.7f;
  // The fields were set to 0.1 up to 0.7 in the order of the attribute numbers, so two swapped
  // numbers would show up here.
  for (int32_t attribute = 1; attribute <= 7; ++attribute) {
    EXPECT_FLOAT_EQ(person->GetAttribute(attribute), 0.1f * static_cast<float>(attribute)) << attribute;
  }
  // An unknown number gives 0 and leaves one line in the console, so a wrong number can be noticed
  // without stopping the game.
  EXPECT_EQ(person->GetAttribute(9), 0.0f);
  EXPECT_EQ(ConsoleLinesWith(u"ProgrammePerson: unhandled attributeID 9").size(), 1u);

  // Sympathies exist for channels 1 to 4. Writes to 0 and 5 are dropped without touching a
  // neighbouring channel, and reads from them give 0.
  person->SetChannelSympathy(4, 0.5f);
  person->SetChannelSympathy(5, 0.9f);
  person->SetChannelSympathy(0, 0.9f);
  EXPECT_FLOAT_EQ(person->GetChannelSympathy(4), 0.5f);
  EXPECT_EQ(person->GetChannelSympathy(0), 0.0f);
  EXPECT_EQ(person->GetChannelSympathy(5), 0.0f);

  EXPECT_EQ(person->GetCountry(), u"");
  person->countryCode = u"UK";
  EXPECT_EQ(person->GetCountryCode(), u"UK");
  EXPECT_EQ(person->GetCountry(), GetLocale(u"COUNTRY_CODE_UK"));
  EXPECT_EQ(person->GetCountryLong(), GetLocale(u"COUNTRY_NAME_UK"));
  // A search limited to position 0 returns 0 only if the text begins with the prefix.
  EXPECT_EQ(person->GetGUID().rfind(u"programmeperson-", 0), 0u);

  // The seed makes the draws the same in each run; the bounds below must hold for any seed.
  SeedRand(7);
  person->SetRandomAttributes(0);
  EXPECT_GE(person->priceModifier, 0.85f);
  EXPECT_LE(person->priceModifier, 1.15f);
  EXPECT_LE(person->fame, 0.5f);
  EXPECT_LE(person->scandalizing, 0.25f);
  const float skill = person->skill;
  // Emptying one attribute gives the second call something to draw, while skill already has a
  // value and must keep it.
  person->power = 0;
  person->SetRandomAttributes(1);
  EXPECT_EQ(person->skill, skill) << "only empty attributes are drawn";
}

TEST_F(ProgrammePersonTest, ExperienceGrowsPerJobAndLessTheMoreThereIs) {
  auto person = Celebrity();
  auto episode = Programme();
  episode->dataType = 2;
  episode->genre = ZVRProgrammeGenre::Drama;
  episode->review = 0.5f;
  // An episode earns half as much as a single. With the review at 0.5 that is 500 here, against
  // 1000 for the single before damping.
  EXPECT_EQ(person->GetNextExperienceGain(JobKind::ACTOR, episode), 500);
  episode->dataType = 1;
  // Having 700 already damps the gain of 1000 to 0.8, that is 800. At 6000 only 200 of it remain.
  person->SetExperience(JobKind::ACTOR, 700);
  EXPECT_EQ(person->GetNextExperienceGain(JobKind::ACTOR, episode), 800) << "damped to 0.8 from 500";
  person->SetExperience(JobKind::HOST, 6000);
  EXPECT_EQ(person->GetNextExperienceGain(JobKind::HOST, episode), 200);
  EXPECT_EQ(person->GetNextExperienceGain(JobKind::HOST, nullptr), 0);
  // Job 0 asks for the highest value over all jobs, and slot 0 of the array stores it.
  // SetExperience has to keep that slot up to date.
  EXPECT_EQ(person->GetExperience(0), 6000) << "the best job";
  EXPECT_EQ(person->xp[0], 6000);
  EXPECT_EQ(person->GetExperience(JobKind::MUSICIAN), 0) << "beyond the array";
  // Full experience is 10000, so 700 is 7 %.
  EXPECT_FLOAT_EQ(person->GetExperiencePercentage(JobKind::ACTOR), 0.07f);

  auto data = ProducedWith(person, 1980);
  // The person appears twice as an actor and once as a scriptwriter. The job is rewarded, not the
  // role, so acting brings 800 once, and writing brings the undamped 1000 because there was no
  // experience in it before.
  data->AddCast(Job(person, JobKind::ACTOR, u"second role"));
  data->AddCast(Job(person, JobKind::SCRIPTWRITER));
  person->GainExperienceForProgramme(data->GetGUID());
  EXPECT_EQ(person->GetExperience(JobKind::ACTOR), 700 + 800) << "each job once";
  EXPECT_EQ(person->GetExperience(JobKind::SCRIPTWRITER), 1000);
  person->GainExperienceForProgramme(u"no-such-programme");
  EXPECT_EQ(person->GetExperience(JobKind::SCRIPTWRITER), 1000);
}

TEST_F(ProgrammePersonTest, ProducedProgrammesCountASeriesOnceAndGiveTheTopGenre) {
  auto person = Celebrity();
  Header(u"series-1", 1979);
  ProducedWith(person, 1980, ZVRProgrammeGenre::Comedy);
  ProducedWith(person, 1981, ZVRProgrammeGenre::Drama);
  auto first = Episode(person, u"series-1", 1982);
  Episode(person, u"series-1", 1983);
  auto paid = ProducedWith(person, 1984, ZVRProgrammeGenre::Comedy);
  paid->setFlag(Flag::PAID, true);
  auto comedy = ProducedWith(person, 1984, ZVRProgrammeGenre::Comedy);
  Added(At(1990))->AddCast(Job(person, JobKind::ACTOR));  // not finished yet
  ProducedWith(nullptr, 1981);                            // without the person

  const std::vector<String> produced = person->GetProducedProgrammes();
  // Two comedies, one drama and the series make four. Left out are the paid programme, the one
  // released in 1990 and the one without this person, and the two episodes count as one.
  ASSERT_EQ(produced.size(), 4u);
  EXPECT_EQ(produced[0], comedy->GetGUID()) << "newest first";
  // The series stands under its header's GUID, yet in the place of its episodes from 1982 and
  // 1983. The header's own year, 1979, would have put it last.
  EXPECT_EQ(produced[1], u"series-1");
  EXPECT_EQ(person->GetProducedGenreCount(ZVRProgrammeGenre::Comedy), 2);
  // Newest first: comedy, the series (genre 0), drama, comedy: comedy reaches 2.
  EXPECT_EQ(person->GetTopGenre(), ZVRProgrammeGenre::Comedy);
  // A top genre stored on the person takes precedence over the calculated one. It has to go back
  // to 0 before the calculation is tested again.
  person->topGenre1 = ZVRProgrammeGenre::Western;
  EXPECT_EQ(person->GetTopGenre(), ZVRProgrammeGenre::Western);
  person->topGenre1 = 0;

  auto drama = ProducedWith(person, 1985, ZVRProgrammeGenre::Drama);
  // Released yesterday, this drama becomes the newest production. It is missing from the list at
  // first because the list is cached, and Finish clears that cache.
  drama->releaseTime = static_cast<int64_t>(clock().GetTimeGone() - kDay);
  EXPECT_EQ(person->GetProducedProgrammes().size(), 4u) << "cached";
  Finish(person, drama);
  EXPECT_EQ(person->GetProducedProgrammes().size(), 5u) << "made again after a production";
  // The order is now drama, comedy, the series, drama, comedy, so drama has its second entry
  // before comedy does.
  EXPECT_EQ(person->GetTopGenre(), ZVRProgrammeGenre::Drama) << "drama reaches 2 first now";

  // A cast changed after the productions were looked up counts at the next look, also one
  // written through the registered field.
  auto joined = ProducedWith(nullptr, 1979);
  joined->AddCast(Job(person, JobKind::HOST));
  person->producedProgrammesCached = 0;
  EXPECT_EQ(person->GetProducedProgrammes().size(), 6u);
  // Writes the field by name through the type information and sets it to an empty value. The
  // lookup must notice a change made this way just as it notices AddCast.
  TTypeId::ForObject(Value(joined))->FindField(u"cast")->Set(joined, Value());
  EXPECT_TRUE(joined->cast.empty());
  person->producedProgrammesCached = 0;
  EXPECT_EQ(person->GetProducedProgrammes().size(), 5u);

  EXPECT_EQ(person->jobsDone, 1);
  Finish(person, Header(u"series-2", 1980));
  // This field marks that the cast has already been told, so reporting the same programme again
  // must not count a second job.
  drama->finishedProductionForCast = 1;
  Finish(person, drama);
  Finish(person, Programme(At(1980)));  // not in the collection
  EXPECT_EQ(person->jobsDone, 1) << "headers, told casts and unknown programmes count nothing";
  (void)first;
}

TEST_F(ProgrammePersonTest, AFictionalPersonBecomesACelebrityAtItsThirdProduction) {
  events.Listen(ProgrammePersonEvent::kNewCelebrity);
  auto eve = Person(u"Eve", u"Adams");
  eve->SetNickName(u"Evie");
  eve->countryCode = u"uk";
  eve->faceCode = u"2:1:1";
  const String guid = eve->GetGUID();
  // All three programmes are in the collection before the first Finish. What holds back the
  // upgrade after two is therefore the number of finished jobs, not the number of programmes to be
  // found.
  auto first = ProducedWith(eve, 1980);
  auto second = ProducedWith(eve, 1982);
  auto third = ProducedWith(eve, 1984);

  Finish(eve, first);
  Finish(eve, second);
  EXPECT_EQ(GetProgrammePerson(guid), nullptr) << "two productions are not enough";
  EXPECT_EQ(events.Count(u"programmeperson.newcelebrity"), 0);
  SeedRand(3);
  Finish(eve, third);

  const auto celebrity = GetProgrammePerson(guid);
  ASSERT_NE(celebrity, nullptr);
  // The GUID must survive the upgrade, because casts and later lookups refer to the person by it.
  // The checks that follow make sure that names, jobs, country and face code come along as well.
  EXPECT_EQ(celebrity->GetGUID(), guid);
  EXPECT_EQ(celebrity->GetFullName(), u"Eve Adams");
  EXPECT_EQ(celebrity->GetNickName(), u"Evie");
  EXPECT_EQ(celebrity->jobsDone, 3);
  EXPECT_EQ(celebrity->GetJobsDone(JobKind::ACTOR), 3);
  EXPECT_EQ(celebrity->countryCode, u"uk");
  EXPECT_EQ(celebrity->faceCode, u"2:1:1");
  EXPECT_EQ(celebrity->fictional, 1);
  EXPECT_GE(celebrity->priceModifier, 0.85f) << "attributes were drawn";
  // Three gains of 2000 x 0.5, the later two damped to 0.6 once 1000 are reached.
  EXPECT_EQ(celebrity->GetExperience(JobKind::ACTOR), 1000 + 600 + 600) << "from its three productions";
  const int32_t birthYear = TextToInt(SplitText(celebrity->dayOfBirth, u'-')[0]);
  // No birthday was known, so one is drawn to fit the first production in 1980: the person was
  // then between 10 and 40 years old, which gives a birth year from 1940 to 1970.
  EXPECT_GE(birthYear, 1980 - 40);
  EXPECT_LE(birthYear, 1980 - 10);
  EXPECT_EQ(SplitText(celebrity->dayOfBirth, u'-').size(), 3u);

  TProgrammePersonBaseCollection& persons = GetProgrammePersonBaseCollection();
  EXPECT_EQ(persons.GetCelebrityByGUID(guid), celebrity);
  // The person has to leave the other list, or one GUID would lead to two objects.
  EXPECT_EQ(persons.GetInsignificantByGUID(guid), nullptr);
  ASSERT_EQ(events.Count(u"programmeperson.newcelebrity"), 1);
  EXPECT_EQ(events.Last().sender.Object(), celebrity);

  Finish(celebrity, ProducedWith(celebrity, 1985));
  EXPECT_EQ(GetProgrammePerson(guid), celebrity) << "a celebrity stays itself";
  EXPECT_EQ(events.Count(u"programmeperson.newcelebrity"), 1);
}

TEST_F(ProgrammePersonTest, TheUpgradeWaitsForThreeProgrammesWithAYear) {
  auto eve = Person(u"Eve", u"Adams");
  const String guid = eve->GetGUID();
  Header(u"series-1", 1979);
  auto paid = ProducedWith(eve, 1981);
  // Paid programmes add to the finished jobs but not to the produced programmes the upgrade asks
  // for.
  paid->setFlag(Flag::PAID, true);
  Finish(eve, Episode(eve, u"series-1", 1980));
  Finish(eve, Episode(eve, u"series-1", 1981));
  Finish(eve, paid);
  EXPECT_EQ(GetProgrammePerson(guid), nullptr) << "one series and a paid programme";
  // The finished jobs are now four, but the series and this single are only two programmes. The
  // next single makes three and brings the upgrade.
  Finish(eve, ProducedWith(eve, 1982));
  EXPECT_EQ(GetProgrammePerson(guid), nullptr) << "two programmes";
  Finish(eve, ProducedWith(eve, 1983));
  EXPECT_NE(GetProgrammePerson(guid), nullptr) << "tried again after each production";

  // Three produced programmes, but only episodes of series the collection does not hold: no year.
  auto ida = Person(u"Ida", u"Noyear");
  // Three different parents give three produced programmes and three finished jobs, so the missing
  // year is the only thing left to stop the upgrade.
  for (const char16_t* series : {u"lost-1", u"lost-2", u"lost-3"}) Finish(ida, Episode(ida, series, 1980));
  EXPECT_EQ(ida->jobsDone, 3);
  EXPECT_EQ(GetProgrammePerson(ida->GetGUID()), nullptr);

  // Neither a person that may not level up nor one that is not fictional.
  for (const auto& [canLevelUp, fictional] : {std::pair{0, 1}, std::pair{1, 0}}) {
    auto person = Person(u"Kim", u"Stays");
    person->canLevelUp = canLevelUp;
    person->fictional = fictional;
    for (int32_t year : {1980, 1981, 1982}) Finish(person, ProducedWith(person, year));
    EXPECT_EQ(GetProgrammePerson(person->GetGUID()), nullptr) << canLevelUp << fictional;
  }
}

TEST_F(ProgrammePersonTest, APersonMissingFromTheCollectionIsLogged) {
  // This person is created directly and put into no collection, so the upgrade after the third
  // production cannot find it. The first two productions do not try and log nothing, hence exactly
  // one line.
  auto stray = std::make_shared<TProgrammePersonBase>();
  stray->SetFirstName(u"Sam");
  stray->SetLastName(u"Stray");
  stray->fictional = 1;
  for (int32_t year : {1980, 1981, 1982}) stray->FinishProduction(ProducedWith(stray, year)->GetGUID(), 2);
  EXPECT_EQ(ConsoleLinesWith(u"Person Sam Stray  " + stray->GetGUID() + u" not found.").size(), 1u);
  EXPECT_EQ(UpgradePersonBaseToCelebrity(nullptr), nullptr);
  auto celebrity = Celebrity();
  // A person that is a celebrity already comes back as the same object, so the function may be
  // called without checking first.
  EXPECT_EQ(UpgradePersonBaseToCelebrity(celebrity), celebrity);
}

TEST_F(ProgrammePersonTest, ACloneTakesEveryFieldButNoCache) {
  // The fields get values that differ from the defaults, so one that is forgotten in cloning shows
  // up as a difference. A new field needs a value here as well.
  auto person = std::make_shared<TProgrammePerson>();
  person->SetGUID(u"person-cleo");
  person->SetFirstName(u"Cleo");
  person->SetLastName(u"Star");
  person->SetNickName(u"C");
  person->job = 5;
  person->jobsDone = 3;
  person->jobsDoneTotal = {3, 1, 0, 2, 0, 0, 0, 0, 1};
  person->canLevelUp = 0;
  person->countryCode = u"uk";
  person->gender = 2;
  person->faceCode = u"2:1:1";
  person->bookable = 0;
  person->fictional = 1;
  person->producingGUIDs = {u"p"};
  person->dayOfBirth = u"1950-2-3";
  person->dayOfDeath = u"2000-2-3";
  person->debut = 1970;
  person->skill = 0.1f;
  person->power = 0.2f;
  person->humor = 0.3f;
  person->charisma = 0.4f;
  person->appearance = 0.5f;
  person->fame = 0.6f;
  person->scandalizing = 0.7f;
  person->priceModifier = 1.1f;
  person->topGenre1 = 5;
  person->topGenre2 = 7;
  person->figure = std::make_shared<TFigureGeneratorFigure>();
  person->figure->gender = 2;
  person->channelSympathy = {0.1f, 0.2f, 0.3f, 0.4f};
  person->xp = {100, 50, 100};
  // The caches, filled.
  person->calculatedTopGenreCache = 7;
  person->_popularity = TPersonPopularity::Create(u"person-cleo", 1, 2);
  person->figureImage = std::make_shared<TImage>();
  person->figureImageCreationFailed = 1;
  person->producedProgrammes = {u"x"};
  person->producedProgrammesCached = 1;

  ExpectClonedWithoutCaches(person);
}

TEST_F(ProgrammePersonTest, FacesComeFromTheCodeOrAreDrawnByCountryAndKeepTheirCode) {
  auto coded = Celebrity();
  coded->faceCode = u"2:1:1";
  const auto face = coded->GetFigure();
  ASSERT_NE(face, nullptr);
  // The second call has to return the same object and must not build the face again or rewrite the
  // code.
  EXPECT_EQ(coded->GetFigure(), face);
  EXPECT_EQ(coded->faceCode, u"2:1:1");

  // One number steers all draws of a row, and the skin tone depends on it together with the
  // country. For de, 3 gives tone 2, 7 gives 1 and 50 gives 3. An unknown or empty country has its
  // own limits, and codes work in upper or lower case.
  struct Case {
    const char16_t* country;
    int32_t draw, skinTone;
  };
  const Case cases[] = {{u"JAP", 3, 3}, {u"cn", 50, 1}, {u"br", 50, 2}, {u"de", 3, 2},
                        {u"de", 7, 1},  {u"de", 50, 3}, {u"us", 60, 3}, {u"usa", 20, 2},
                        {u"us", 5, 1},  {u"xx", 5, 3},  {u"xx", 20, 2}, {u"", 80, 1}};
  for (const Case& c : cases) {
    int32_t draw = c.draw;
    // Each draw returns the chosen number, pressed into the range that was asked for. The function
    // refers to the local variable, so it must not be used after the round ends; the next round
    // replaces it, and the line after the loop removes the last one.
    SetPlatformRandom([&draw](int32_t low, int32_t high) { return std::clamp(draw, low, high); });
    auto person = Celebrity();
    person->countryCode = c.country;
    person->gender = 2;
    const auto drawn = person->GetFigure();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->skinTone, c.skinTone) << ToUtf8(c.country) << " " << c.draw;
    EXPECT_EQ(drawn->gender, 2);
    EXPECT_EQ(drawn->age, 1);
    EXPECT_FALSE(person->faceCode.empty()) << "kept for the next time";
  }
  SetPlatformRandom(nullptr);

  auto old = Celebrity();
  // Born in 1920, the person is 65 by the clock and falls into age group 2. The persons above have
  // no birthday and get group 1.
  old->SetDayOfBirth(u"1920");
  int32_t draw = 50;
  SetPlatformRandom([&draw](int32_t low, int32_t high) { return std::clamp(draw, low, high); });
  EXPECT_EQ(old->GetFigure()->age, 2);
  SetPlatformRandom(nullptr);

  EXPECT_EQ(old->GetFigureImage(), nullptr) << "no parts to draw";
  // The failure is remembered, so that the image is not attempted anew on each request.
  EXPECT_EQ(old->figureImageCreationFailed, 1);
}

TEST_F(ProgrammePersonTest, PopularityIsFoundOrMadeAndMovedByProductionsAndBroadcasts) {
  auto person = Celebrity();
  const auto popularity = person->GetPopularity();
  ASSERT_NE(std::dynamic_pointer_cast<TPersonPopularity>(popularity), nullptr);
  // Asking for the popularity also files the new record with the manager, where others can find it
  // by the person's GUID.
  EXPECT_EQ(GetPopularityManager().GetByGUID(person->GetGUID()), popularity);
  EXPECT_EQ(popularity->Popularity, -10.0f) << "no fame: the lowest draw";
  EXPECT_EQ(popularity->LongTermPopularity, -25.0f);
  EXPECT_EQ(person->GetPopularityValue(), -10.0f);
  EXPECT_EQ(popularity->LongTermPopularityUpperBound, 50);
  EXPECT_EQ(popularity->ChangeLowerBound, -35);

  auto known = Celebrity();
  // This record is filed before the person is asked, so the person has to take it over and not
  // make a second one under the same GUID.
  auto filed = TPersonPopularity::Create(known->GetGUID(), 12, 3);
  GetPopularityManager().AddPopularity(filed);
  EXPECT_EQ(known->GetPopularity(), filed);

  const double now = clock().GetTimeGone();
  // Builds a record holding only the given keys. Rows without a time show that a missing one
  // counts as now.
  const auto data = [](std::initializer_list<std::pair<const char16_t*, double>> values) {
    auto record = TData::Create();
    for (const auto& [key, value] : values) record->AddNumber(key, value);
    return record;
  };
  struct Case {
    const char* what;
    std::shared_ptr<TData> production, broadcast;
    float trend;
  };
  // A production loses effect with age: 15 days ago still counts, 45 days ago no longer. Its
  // effect is capped at 1.5. A broadcast gives attraction times market share, 2 x 0.5 = 1, with
  // the share held at 1, so 1.2 with a share of 3 stays 1.2.
  const Case cases[] = {
      {"an actor 15 days ago", data({{u"quality", 1}, {u"job", 2}, {u"time", now - 15 * kDay}}), nullptr,
       0.75f},
      {"a guest now", data({{u"quality", 1}, {u"job", 64}}), nullptr, 0.3f},
      {"45 days ago", data({{u"quality", 1}, {u"job", 2}, {u"time", now - 45 * kDay}}), nullptr, 0},
      {"held at 1.5", data({{u"quality", 3}, {u"job", 8}}), nullptr, 1.5f},
      {"a broadcast", nullptr, data({{u"attractionQuality", 2}, {u"audienceWholeMarketQuote", 0.5}}), 1.0f},
      {"a quote above 1", nullptr, data({{u"attractionQuality", 1.2}, {u"audienceWholeMarketQuote", 3}}),
       1.2f},
      {"no data", nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh record, because the trend would otherwise carry over from the row
    // before.
    auto record = TPersonPopularity::Create(u"p", 0, 0);
    // The row without any data also takes this branch, so a null production is passed in and must
    // leave the trend at 0.
    if (c.production || !c.broadcast) record->FinishProgrammeProduction(c.production);
    if (c.broadcast) record->FinishBroadcastingProgramme(c.broadcast);
    EXPECT_FLOAT_EQ(record->Trend, c.trend) << c.what;
  }
}

TEST_F(ProgrammePersonTest, ARandomPersonIsANewFictionalInsignificantWithAProtectedName) {
  const auto person = CreateRandomPersonBase(u"de", 1);
  ASSERT_NE(person, nullptr);
  EXPECT_FALSE(person->firstName.empty());
  EXPECT_FALSE(person->lastName.empty());
  EXPECT_EQ(person->countryCode, u"de");
  EXPECT_EQ(person->fictional, 1);
  EXPECT_EQ(person->bookable, 1);
  EXPECT_EQ(person->canLevelUp, 1);
  EXPECT_EQ(person->gender, 0);
  EXPECT_EQ(GetProgrammePersonBaseCollection().GetInsignificantByGUID(person->GetGUID()), person);
  // Names are protected as lower-case first and last name joined by a bar. The key has to be built
  // in exactly this form, or the lookup misses it.
  const String key = ToLowerText(person->firstName) + u"|" + ToLowerText(person->lastName);
  EXPECT_TRUE(GetPersonGenerator()->protectedNames->Contains(Value(key))) << "the name is protected";
}
