/*
 * Checks a single programme: the numbers it computes for quality, topicality, price and revenue,
 * the texts it builds, its cast, its release times, its cloning and the effects run by its
 * broadcast hooks. The tests set genre weights through the fixture, write fields directly and
 * compare a getter with an expected number or text. Some getters keep what they computed, such as
 * the outcome fix-up or the finished texts, so the order of reads matters within a test. Programme
 * makes one on its own, while Added also puts it into the collection.
 */
#include "game/content/programmedata.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "programmetest.h"

namespace {

using Flag = ZVRProgrammeDataFlag;
using SourceFlag = ZVRBroadcastMaterialSourceFlag;
using JobKind = ZVRProgrammePersonJob;
using MaterialType = ZVRBroadcastMaterialType;

class ProgrammeDataTest : public ProgrammeTest {};

// 1 - atan(0.02 s) / atan(2).
double MaxTopicalityAt(double s) { return 1.0 - std::atan(0.02 * s) / std::atan(2.0); }

}  // namespace

TEST_F(ProgrammeDataTest, QualityTopicalityAndPriceGiveTheNumbersOfTheirFormulas) {
  // The three weights are for outcome, review and speed, in this order. With a review of 1 the raw
  // quality is 1, so GetQuality shows the age factor alone.
  Genre(ZVRProgrammeGenre::Drama, 0.0f, 1.0f, 0.0f);  // the raw quality is the review
  // Ages count back from 1985, the year in which the fixture's clock stands.
  const auto aged = [](int32_t years) {
    auto data = Programme(At(1985 - years), ZVRProgrammeGenre::Drama);
    data->review = 1.0f;
    data->SetModifier(u"topicality::age", 0.0f);  // keeps the maximum topicality at 1
    return data;
  };
  const auto priced = [](int32_t productType, int32_t blocks) {
    auto data = Programme(At(1985));
    data->productType = productType;
    data->blocks = blocks;
    return data;
  };
  // The start value is written straight to the field. Refreshing 0.5 adds 40 % and gives 0.7,
  // while 0 would stay 0 without the minimum gain of 0.1.
  const auto atTopicality = [](float topicality) {
    auto data = Programme(At(1985));
    data->topicality = topicality;
    return data;
  };
  // Review and speed give 0.3 x 0.4 + 0.2 x 0.6 = 0.24. The outcome, which carries the other half
  // of the weight, is missing, and that is what calls for the fix-up on the first read.
  Genre(ZVRProgrammeGenre::Erotic, 0.5f, 0.3f, 0.2f);
  auto tvWithoutOutcome = Programme(At(1985), ZVRProgrammeGenre::Erotic);
  tvWithoutOutcome->distributionChannel = ZVRProgrammeDistributionChannel::TV;
  tvWithoutOutcome->review = 0.4f;
  tvWithoutOutcome->speed = 0.6f;

  struct Case {
    const char* what;
    double expected;
    // A function rather than a value, because some rows read state that an earlier row left
    // behind; it runs when the loop reaches its row.
    std::function<double()> measure;
  };
  // The three raw quality rows belong together in this order: the first read gives 0.24 and stores
  // 0.5 as outcomeTV, so the second gives 0.24 + 0.5 x 0.5 = 0.49. In the topicality rows s = 24
  // gives 1 - atan(0.48) / atan(2), about 0.596, and the smaller s = 18 of the cult flag about
  // 0.688.
  const Case cases[] = {
      {"maximum topicality of a new programme", 1.0, [] { return Programme(At(1985))->GetMaxTopicality(); }},
      {"maximum topicality at 20 years (s = 24)", MaxTopicalityAt(24),
       [] { return Programme(At(1965))->GetMaxTopicality(); }},
      {"cult at 20 years (s = 18)", MaxTopicalityAt(18),
       [] {
         auto data = Programme(At(1965));
         data->setFlag(Flag::CULT, true);
         return data->GetMaxTopicality();
       }},
      {"age factor at 100 years", 0.2, [&] { return aged(100)->GetQuality(); }},
      {"age factor at 40 years", 0.9, [&] { return aged(40)->GetQuality(); }},
      {"quality below 0.01", 0.01, [] { return Programme(At(1985))->GetQuality(); }},
      {"single-block movie with nothing to add", 25000, [&] { return priced(1, 1)->GetPrice(-1); }},
      {"three-block show with nothing to add", 38088, [&] { return priced(3, 3)->GetPrice(-1); }},
      {"CutTopicality(1.0) keeps 72 %", 0.72, [&] { return atTopicality(1.0f)->CutTopicality(1.0f); }},
      {"CutTopicality(0) keeps nothing", 0.0, [&] { return atTopicality(1.0f)->CutTopicality(0.0f); }},
      {"RefreshTopicality(1.0) from 0", 0.1, [&] { return atTopicality(0.0f)->RefreshTopicality(1.0f); }},
      {"RefreshTopicality(1.0) from 0.5: 40 %", 0.7,
       [&] { return atTopicality(0.5f)->RefreshTopicality(1.0f); }},
      {"first raw quality: the fix-up adds its integer part", 0.24,
       [&] { return tvWithoutOutcome->GetQualityRaw(); }},
      {"the fix-up is stored as outcomeTV", 0.5, [&] { return tvWithoutOutcome->outcomeTV; }},
      {"second raw quality adds 0.5 x 0.5", 0.49, [&] { return tvWithoutOutcome->GetQualityRaw(); }},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.measure(), c.expected, 1e-5) << c.what;
}

TEST_F(ProgrammeDataTest, WearOffAndRefreshFollowTheGenreAndFlagTables) {
  auto live = Programme(At(1985), ZVRProgrammeGenre::Comedy);
  live->setFlag(Flag::LIVE | Flag::CULT, true);
  // The factors of several flags are multiplied: 1.0625 for the wear-off and 0.9 for the refresh.
  const float wearoff = 1.25f * 0.85f, refresh = 0.75f * 1.2f;
  EXPECT_FLOAT_EQ(live->GetFlagsWearoffModifier(), wearoff);
  EXPECT_FLOAT_EQ(live->GetFlagsRefreshModifier(), refresh);
  EXPECT_FLOAT_EQ(live->GetGenreWearoffModifier(), 0.9f);
  EXPECT_FLOAT_EQ(live->GetGenreRefreshModifier(), 1.25f);
  // With an argument the lookup is for that genre and not for the programme's own. A genre outside
  // the table answers 1, which leaves a product unchanged.
  EXPECT_FLOAT_EQ(live->GetGenreWearoffModifier(ZVRProgrammeGenre::Event_Sport), 1.15f);
  EXPECT_FLOAT_EQ(live->GetGenreRefreshModifier(ZVRProgrammeGenre::Show_Game), 1.0f) << "not in the table";

  // Half the topicality cut away at 0.5: loss 0.5 x 1.25 x 0.9 x wear-off, then 0.1 + 0.9 x loss.
  live->topicality = 1.0f;
  // 0.5 x 1.25 x 0.9 x 1.0625 is about 0.598 and 0.1 + 0.9 x 0.598 about 0.638, so about 0.362 of
  // the topicality stays.
  const float loss = 0.1f + 0.9f * (0.5f * 1.25f * 0.9f * wearoff);
  EXPECT_NEAR(live->CutTopicality(0.5f), 1.0f - loss, 1e-6);
  // The trailer: at least 10 % lost, at least 0.1 gained.
  live->trailerTopicality = 1.0f;
  EXPECT_NEAR(live->CutTrailerTopicality(1.0f), 0.9f, 1e-6);
  live->trailerTopicality = 0.0f;
  EXPECT_NEAR(live->RefreshTrailerTopicality(1.0f), 0.1f, 1e-6);
  live->trailerTopicality = -1.0f;
  live->trailerMaxTopicality = 0.6f;
  EXPECT_FLOAT_EQ(live->GetTrailerTopicality(), 0.6f) << "a negative value becomes the maximum";
}

TEST_F(ProgrammeDataTest, BadValuesGiveFiniteNumbersAndDefinedConversions) {
  // An outcome weight of 1 leaves 1 - 1 = 0 for review and speed, and 1.5 leaves less than 0.
  // Scaling up by such a remainder would divide by 0 or turn the sign, so the fix-up has to leave
  // outcomeTV at 0.
  for (float outcomeWeight : {1.0f, 1.5f}) {
    auto data = Programme(At(1985), ZVRProgrammeGenre::Horror);
    Genre(ZVRProgrammeGenre::Horror, outcomeWeight, 0.3f, 0.2f);
    data->distributionChannel = ZVRProgrammeDistributionChannel::TV;
    data->review = 1.0f;
    EXPECT_EQ(data->FixOutcome(nullptr), 0) << outcomeWeight;
    EXPECT_EQ(data->outcomeTV, 0.0f) << "nothing to scale up: " << outcomeWeight;
    EXPECT_TRUE(std::isfinite(data->GetQualityRaw())) << outcomeWeight;
    EXPECT_TRUE(std::isfinite(data->GetQuality())) << outcomeWeight;
  }

  // A paid programme broadcast so often that no topicality is left.
  auto paid = Programme(At(1985));
  paid->setFlag(Flag::PAID, true);
  paid->speed = 1.0f;
  // 40 broadcasts with a doubled modifier use up the maximum topicality, which is the divisor in
  // the revenue. The answer must then be 0 and not the result of a division by 0.
  paid->SetModifier(u"topicality::timesBroadcasted", 2.0f);
  paid->SetTimesBroadcasted(40, 1);
  ASSERT_EQ(paid->GetMaxTopicality(), 0.0f);
  EXPECT_EQ(paid->GetPerViewerRevenue(), 0.0f);
  EXPECT_EQ(Programme(At(1985))->GetPerViewerRevenue(), 0.0f) << "not paid";
  // With the modifier back at 1 some maximum topicality remains, and the revenue is 23 x 0.15 =
  // 3.45 times the share of it that is still there.
  paid->SetModifier(u"topicality::timesBroadcasted", 1.0f);
  EXPECT_NEAR(paid->GetPerViewerRevenue(), 23 * 0.15f * paid->GetTopicality() / paid->GetMaxTopicality(),
              1e-5);

  // None of these block counts may yield a price above 0. A price worked out from INT_MAX can
  // leave the range of int32_t, where a plain conversion from floating point is undefined.
  for (int32_t blocks : {0, -1, INT_MIN, INT_MAX}) {
    auto data = Programme(At(1985));
    data->blocks = blocks;
    data->review = 0.5f;
    EXPECT_LE(data->GetPrice(-1), 0) << blocks;
    EXPECT_LE(data->GetPriceOld(-1), 0) << blocks;
    if (blocks == 0) {
      EXPECT_EQ(data->GetPrice(-1), 0);
    }
  }
}

TEST_F(ProgrammeDataTest, PlaceholdersNameCastAndPersonsOrTheFallback) {
  auto ada = Person(u"Ada", u"Lovelace");
  ada->SetNickName(u"Countess");
  const String guid = ada->GetGUID();
  struct Case {
    String text, expected;
  };
  // An unknown GUID gives the name Robin Miller, with the first name standing in for the nickname.
  // A placeholder needs the word person and all three parts; otherwise the text stays as written,
  // percent signs included.
  const Case cases[] = {
      {u"%person|" + guid + u"|Last% meets %person|nobody|Last%", u"Lovelace meets Miller"},
      {u"%person|" + guid + u"|Full%/%person|" + guid + u"|First%/%person|" + guid + u"|Nick%",
       u"Ada Lovelace/Ada/Countess"},
      {u"%person|nobody|Full%/%person|nobody|First%/%person|nobody|Nick%", u"Robin Miller/Robin/Robin"},
      {u"%person|" + guid + u"% and %people|" + guid + u"|Last%",
       u"%person|" + guid + u"% and %people|" + guid + u"|Last%"},  // too short, not a person
      {u"Starring [0|Full]", u"Starring Robin Miller"},             // an empty cast
      {u"no placeholders", u"no placeholders"},
  };
  for (const Case& c : cases) EXPECT_EQ(Programme()->_ReplacePlaceholdersInString(c.text), c.expected);

  // Added and not Programme, because RemoveReplacedPlaceholderCaches is called on the collection
  // and has to find this programme.
  auto data = Added();
  EXPECT_EQ(data->GetTitle(), u"") << "no title";
  data->AddCast(Job(ada, JobKind::ACTOR));
  data->AddCast(Job(nullptr, JobKind::ACTOR));  // a person the collection does not hold
  // Index 0 is Ada, 1 is the entry without a person and 2 lies past the end of the cast; the last
  // two fall back to the same name.
  data->title = Text(u"[0|Nick] [0|Last], [1|First] [1|Last], [2|Full]");
  data->description = Text(u"With [0|Full]");
  EXPECT_EQ(data->GetTitle(), u"Countess Lovelace, Robin Miller, Robin Miller");
  EXPECT_EQ(data->GetDescription(), u"With Ada Lovelace");

  // A new name does not reach a text that is already built. Whoever renames a person has to empty
  // the caches before the change shows.
  ada->SetLastName(u"King");
  EXPECT_EQ(data->GetDescription(), u"With Ada Lovelace") << "built once";
  GetProgrammeDataCollection().RemoveReplacedPlaceholderCaches();
  EXPECT_EQ(data->GetDescription(), u"With Ada King");
}

TEST_F(ProgrammeDataTest, CastEntriesAreUniquePerRoleAndListsLeaveMissingPersonsOut) {
  auto ada = Person(u"Ada", u"Lovelace");
  auto bob = Person(u"Bob", u"Kahn");
  auto dan = Person(u"Dan", u"Ritchie");
  auto data = Programme();
  EXPECT_EQ(data->GetActor(1), nullptr) << "no actors";
  // Person, job and role together make an entry, so Ada may act under two roles but not twice
  // under the same one.
  EXPECT_TRUE(data->AddCast(Job(ada, JobKind::ACTOR, u"role-1")));
  EXPECT_FALSE(data->AddCast(Job(ada, JobKind::ACTOR, u"role-1"))) << "the same entry";
  EXPECT_TRUE(data->AddCast(Job(ada, JobKind::ACTOR, u"role-2")));
  // An entry without a person is accepted and keeps its place in the cast, but the list of actors
  // skips it.
  EXPECT_TRUE(data->AddCast(Job(nullptr, JobKind::ACTOR)));
  EXPECT_TRUE(data->AddCast(Job(bob, JobKind::ACTOR)));
  EXPECT_TRUE(data->AddCast(Job(dan, JobKind::DIRECTOR)));

  EXPECT_EQ(data->GetActorsString(), u"Ada Lovelace, Ada Lovelace, Bob Kahn");
  // GetActor counts from 1 over the persons that exist, here Ada, Ada and Bob. A number out of
  // range is clamped, so null is the answer for an empty list and not for a wrong number.
  EXPECT_EQ(data->GetActor(0), ada) << "clamped up to the first";
  EXPECT_EQ(data->GetActor(99), bob) << "clamped down to the last";
  EXPECT_EQ(data->GetDirector(1), dan);
  // GetCastAtIndex counts from 0 over the raw entries, including the one without a person: Ada,
  // Ada, none, Bob, Dan puts Dan at 4. An index out of range gives null here instead of being
  // clamped.
  EXPECT_EQ(data->GetCastAtIndex(4), data->cast[4]);
  EXPECT_EQ(data->GetCastAtIndex(5), nullptr);
  EXPECT_EQ(data->GetCastAtIndex(-1), nullptr);
  // The job argument is a set of bits of which one match is enough; -1 has every bit set and so
  // matches whatever the job.
  EXPECT_TRUE(data->HasCastPerson(dan->GetGUID(), JobKind::DIRECTOR | JobKind::HOST));
  EXPECT_FALSE(data->HasCastPerson(dan->GetGUID(), JobKind::ACTOR));
  EXPECT_FALSE(data->HasCastPerson(dan->GetGUID(), 0)) << "a job of 0 matches nothing";
  EXPECT_TRUE(data->HasCastPerson(dan->GetGUID(), -1));

  // The role decides whether an entry is found at all, yet a hit removes both of Ada's acting
  // entries and not just the one named.
  EXPECT_FALSE(data->RemoveCast(Job(ada, JobKind::ACTOR, u"role-3"))) << "no entry with that role";
  EXPECT_TRUE(data->RemoveCast(Job(ada, JobKind::ACTOR, u"role-1")));
  EXPECT_EQ(data->GetActorsString(), u"Bob Kahn") << "every role of the person in the job, cache emptied";
  // The directors were read above, so their list may be cached; clearing the cast has to drop that
  // list as well.
  data->ClearCast();
  EXPECT_EQ(data->GetDirector(1), nullptr);
}

TEST_F(ProgrammeDataTest, CastFameAndPopularityAverageThePersonsThatExist) {
  const auto celebrity = [](float fame, float popularity) {
    auto person = std::make_shared<TProgrammePerson>();
    person->fame = fame;
    person->_popularity = TPopularity::Create(person->GetGUID(), popularity, 0);
    GetProgrammePersonBaseCollection().AddCelebrity(person);
    return person;
  };
  auto data = Programme();
  EXPECT_EQ(data->GetCastFame(), 0.0f);
  EXPECT_EQ(data->GetCastPopularity(), 0.0f);
  data->AddCast(Job(celebrity(0.4f, 50), JobKind::ACTOR));
  data->AddCast(Job(celebrity(0.8f, 150), JobKind::DIRECTOR));
  data->AddCast(Job(nullptr, JobKind::HOST));
  // The entry without a person does not count in the divisor: fame is (0.4 + 0.8) / 2 = 0.6, and
  // popularity (50 + 150) / 2 = 100, which reads as 1.0.
  EXPECT_FLOAT_EQ(data->GetCastFame(), 0.6f);
  EXPECT_FLOAT_EQ(data->GetCastPopularity(), 1.0f);
  data->AddCast(Job(celebrity(0.0f, 1000), JobKind::GUEST));
  // (50 + 150 + 1000) / 3 = 400 would read as 4.0 without the cap.
  EXPECT_FLOAT_EQ(data->GetCastPopularity(), 2.0f) << "held at 2";
}

TEST_F(ProgrammeDataTest, ACloneTakesEveryFieldButNoCacheAndFollowsALaterGenre) {
  // The two genres weigh different fields, so the raw quality tells which definition was used: 0.4
  // from the review under Drama, 0.9 from the speed under Action.
  Genre(ZVRProgrammeGenre::Drama, 0.0f, 1.0f, 0.0f);   // review counts fully
  Genre(ZVRProgrammeGenre::Action, 0.0f, 0.0f, 1.0f);  // speed counts fully
  auto actor = Person(u"Ada", u"Lovelace");
  auto director = Person(u"Dan", u"Ritchie");
  auto data = Programme(At(1980, 3), ZVRProgrammeGenre::Drama);
  data->SetGUID(u"programme-original");
  data->title = Text(u"[0|Last] at sea");
  data->description = Text(u"A film");
  data->originalTitle = Text(u"At sea");
  data->modifiers->AddNumber(u"price", 2);
  auto effect = TGameModifierManager::CreateAndInit(u"Modifier.Base", TData::Create(), nullptr);
  ASSERT_NE(effect, nullptr);
  data->effects->AddEntry(u"broadcastDone", effect);
  // A field that the clone loses falls back to its default. A field added to the programme
  // therefore needs a value of its own here, or its loss goes unseen.
  data->topicality = 0.5f;
  data->flags = Flag::CULT;
  data->broadcastFlags = SourceFlag::BROADCAST_FIRST_TIME;
  data->SetTimesBroadcasted(2, 1);
  data->SetBroadcastLimit(5);
  // Differs from the 5 given to the setter, so a clone that took the limit from there instead of
  // copying this field would show.
  data->broadcastLimit = 4;
  data->broadcastTimeSlotStart = 20;
  data->broadcastTimeSlotEnd = 23;
  data->owner = 2;
  data->AddCast(Job(actor, JobKind::ACTOR, u"role-1"));
  data->AddCast(Job(director, JobKind::DIRECTOR));
  data->country = u"UK";
  data->targetGroupAttractivityMod = std::make_shared<TAudience>();
  data->targetGroupAttractivityMod->InitValue(1.5f, 0.5f);
  data->targetGroups = 4;
  data->proPressureGroups = 2;
  data->contraPressureGroups = 8;
  data->outcome = 0.7f;
  data->outcomeTV = 0.6f;
  data->review = 0.4f;
  data->speed = 0.9f;
  data->subGenres = {5, 9};
  data->blocks = 2;
  data->parentGUID = u"series-1";
  data->dataType = 2;
  data->franchiseGUID = u"franchise-1";
  data->franchisees = {u"programme-x"};
  data->distributionChannel = 3;
  data->producedByPlayerID = 3;
  data->productType = 2;
  data->releaseAnnounced = 1;
  data->finishedProductionForCast = 1;
  data->state = ZVRProgrammeState::RELEASED;
  data->playersBroadcasting = 1;
  data->playersLiveBroadcasting = 1;
  data->trailerTopicality = 0.3f;
  data->trailerMaxTopicality = 0.8f;
  data->trailerAired = 6;
  data->SetTimesTrailerAiredSinceLastBroadcast(2, 3);
  // The true creates the missing entry for player 2; with false the call would return null and
  // there would be nothing to fill.
  data->GetTrailerMod(2, true)->InitValue(0.1f, 0.2f);
  data->extra = TData::Create();
  data->extra->AddString(u"note", u"kept");
  // The caches, filled.
  EXPECT_EQ(data->GetTitle(), u"Lovelace at sea");
  EXPECT_EQ(data->GetDescription(), u"A film");
  EXPECT_EQ(data->GetActors().size(), 1u);
  EXPECT_EQ(data->GetDirectors().size(), 1u);
  EXPECT_FLOAT_EQ(data->GetQualityRaw(), 0.7f * 0.0f + 0.4f);

  // This has to follow the reads above: with empty caches it could not tell whether the clone took
  // them along.
  ExpectClonedWithoutCaches(data);

  const auto clone = THelper::CloneObject(Value(data)).As<TProgrammeData>();
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone->cast[0], data->cast[0]) << "entries are copies";
  clone->genre = ZVRProgrammeGenre::Action;
  EXPECT_FLOAT_EQ(clone->GetQualityRaw(), 0.9f) << "the new genre's weights";
  // The original has already computed 0.4 under Drama, and genre is a plain field without a setter
  // that could announce the change. The getter has to notice the new genre by itself, or the old
  // weights would stay in use.
  data->genre = ZVRProgrammeGenre::Action;
  EXPECT_FLOAT_EQ(data->GetQualityRaw(), 0.9f) << "a genre written into the original counts too";
}

TEST_F(ProgrammeDataTest, AMissingGenreDefinitionIsLoggedOnceAndABasicOneStandsIn) {
  // Western has no definition in this test, so the first request has to make one.
  auto data = Programme(At(1985), ZVRProgrammeGenre::Western);
  data->title = Text(u"High Noon");
  const auto first = data->GetGenreDefinition();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->referenceId, ZVRProgrammeGenre::Western);
  EXPECT_FLOAT_EQ(first->OutcomeMod, 1.0f) << "the basic weights";
  EXPECT_EQ(data->GetGenreDefinition(), first);
  // Quality needs the genre definition too; a second log line after this call would mean that the
  // basic one was not kept.
  data->GetQuality();
  const auto lines = ConsoleLinesWith(u"misses a genreDefinition");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(u"Programme \"High Noon\": Genre #18 misses a genreDefinition. Creating BASIC "
                          u"definition-"),
            String::npos);
}

TEST_F(ProgrammeDataTest, TextsOfGenreAndFlagsAndTheClassificationTests) {
  auto data = Programme();
  data->setFlag(Flag::LIVE | Flag::PAID | Flag::CULT, true);
  data->genre = ZVRProgrammeGenre::Drama;
  // The cult flag is set as well but adds no text.
  EXPECT_EQ(data->GetFlagsString(u", "),
            GetLocale(u"PROGRAMME_FLAG_live") + u", " + GetLocale(u"PROGRAMME_FLAG_paid"));
  EXPECT_EQ(data->GetGenreString(), GetLocale(u"PROGRAMME_GENRE_drama"));
  EXPECT_EQ(Programme()->GetFlagsString(u", "), u"");

  struct Case {
    int32_t dataType, distribution;
    bool header, episode, single, tv, cinema;
  };
  // Data types 3 and 5 are both headers, 1 is a single and 2 an episode. The distribution is a set
  // of bits: 1 is cinema, 2 is TV, 3 is both and 0 neither.
  const Case cases[] = {{1, 1, false, false, true, false, true},
                        {2, 2, false, true, false, true, false},
                        {3, 3, true, false, false, true, true},
                        {5, 0, true, false, false, false, false}};
  for (const Case& c : cases) {
    data->dataType = c.dataType;
    data->distributionChannel = c.distribution;
    EXPECT_EQ(data->IsHeader(), c.header) << c.dataType;
    EXPECT_EQ(data->IsEpisode(), c.episode) << c.dataType;
    EXPECT_EQ(data->IsSingle(), c.single) << c.dataType;
    EXPECT_EQ(data->IsTVDistribution(), c.tv) << c.distribution;
    EXPECT_EQ(data->IsCinemaDistribution(), c.cinema) << c.distribution;
  }
  EXPECT_TRUE(data->IsVisible());
  data->setFlag(Flag::INVISIBLE, true);
  EXPECT_FALSE(data->IsVisible());
  EXPECT_EQ(data->GetYear(), 1985) << "a paid programme is of the current year";
  // With position 0, rfind can match at the very start and nowhere else, so this tests the prefix
  // of the generated GUID.
  EXPECT_EQ(data->GetGUID().rfind(u"broadcastmaterialsource-programmedata-", 0), 0u);
}

TEST_F(ProgrammeDataTest, TimesFollowTheReleaseAndTheCalendar) {
  auto data = Programme(At(1990, 4));
  EXPECT_EQ(data->GetYear(), 1990);
  EXPECT_EQ(data->GetCinemaReleaseTime(), data->releaseTime - 6 * 86400) << "half a 12-day year";
  EXPECT_EQ(data->GetProductionStartTime(), data->releaseTime - 12 * 86400);
  // The day is wrapped into the year, 14 - 12 = 2, while the year 1990 of the old release time
  // stays.
  data->SetReleaseTime(14);
  EXPECT_EQ(data->releaseTime, static_cast<int64_t>(At(1990, 2))) << "day 14 of a 12-day year";
  data->releaseTime = INT64_MIN;
  // The expected value is worked out on unsigned numbers, where wrapping is defined; the same
  // subtraction on int64_t would overflow in the test itself.
  const auto wrapped = static_cast<int64_t>(static_cast<uint64_t>(INT64_MIN) - 12u * 86400u);
  EXPECT_EQ(data->GetProductionStartTime(), wrapped) << "wraps instead of overflowing";
}

TEST_F(ProgrammeDataTest, TrailerAndPlayerBookkeepingKeepsToPlayersOneToFour) {
  auto data = Programme();
  data->owner = 2;
  EXPECT_FALSE(data->SetTimesTrailerAiredSinceLastBroadcast(3, 5));
  EXPECT_FALSE(data->SetTimesTrailerAiredSinceLastBroadcast(3, 0));
  // -1 stands for the owner, here player 2, whose count sits at index 1; 0 is refused like 5. The
  // list grows as far as that index, so player 4 lies past its end and reads as 0.
  EXPECT_TRUE(data->SetTimesTrailerAiredSinceLastBroadcast(3, -1)) << "the owner";
  EXPECT_EQ(data->trailerAiredSinceLastBroadcast, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(data->GetTimesTrailerAiredSinceLastBroadcast(2), 3);
  EXPECT_EQ(data->GetTimesTrailerAiredSinceLastBroadcast(4), 0);

  EXPECT_EQ(data->GetTrailerMod(2, false), nullptr);
  const auto mod = data->GetTrailerMod(2, true);
  ASSERT_NE(mod, nullptr);
  EXPECT_EQ(mod->GetTotalSum(), 0.0f);
  EXPECT_EQ(data->GetTrailerMod(2, false), mod);
  // Asking for creation does not help a player outside 1 to 4.
  EXPECT_EQ(data->GetTrailerMod(5, true), nullptr);
  data->RemoveTrailerMod(2);
  EXPECT_EQ(data->GetTrailerMod(2, false), nullptr);

  data->SetPlayerIsBroadcasting(3, true);
  data->SetPlayerIsBroadcasting(9, true);
  data->SetPlayerIsLiveBroadcasting(0, true);
  // Player n has bit n - 1, so player 3 gives 1 << 2 = 4, and players 9 and 0 leave no bit behind.
  EXPECT_EQ(data->playersBroadcasting, 4);
  EXPECT_EQ(data->playersLiveBroadcasting, 0);
  EXPECT_TRUE(data->IsPlayerIsBroadcasting(3));
  EXPECT_FALSE(data->IsPlayerIsBroadcasting(9));
}

TEST_F(ProgrammeDataTest, BroadcastHooksRunTheirEffectsAndFirstTimeEffectsOnce) {
  auto data = Added(At(1985, 5, 12));  // now, so a live broadcast is within the hour
  data->setFlag(Flag::LIVE, true);
  data->SetBroadcastLimit(2);
  for (const char16_t* trigger :
       {u"broadcastFirstTime", u"broadcast", u"broadcastFirstTimeDone", u"broadcastDone", u"broadcastAborted",
        u"broadcastFirstTimeTrailer", u"broadcastTrailer", u"broadcastFirstTimeTrailerDone",
        u"broadcastTrailerDone", u"broadcastTrailerAborted"}) {
    // Each trigger gets a recording effect, so the log shows which effects ran, in what order and
    // for which player.
    Record(data, trigger);
  }
  const String source = u" source=" + data->GetGUID();

  data->doBeginBroadcast(2, MaterialType::PROGRAMME);
  EXPECT_TRUE(data->IsPlayerIsBroadcasting(2));
  EXPECT_TRUE(data->IsPlayerIsLiveBroadcasting(2)) << "live in the hour of its date";
  data->doFinishBroadcast(2, MaterialType::PROGRAMME);
  EXPECT_EQ(data->playersBroadcasting | data->playersLiveBroadcasting, 0);
  EXPECT_EQ(data->broadcastLimit, 1);
  // The number of broadcasts has not changed, so the flag set by the first run is what keeps
  // broadcastFirstTime from running again.
  data->doBeginBroadcast(2, MaterialType::PROGRAMME);  // the caller has not counted the broadcast
  data->doAbortBroadcast(2, MaterialType::PROGRAMME);
  // As an advertisement the programme runs as its own trailer. The hooks then use the trailer
  // effects and a first-time state of their own, so the trailer still has its first time after the
  // programme has had one.
  data->doBeginBroadcast(1, MaterialType::ADVERTISEMENT);
  data->doFinishBroadcast(1, MaterialType::ADVERTISEMENT);
  data->doAbortBroadcast(1, MaterialType::ADVERTISEMENT);

  const std::vector<String> expected = {
      u"broadcastFirstTime" + source + u" player=2",
      u"broadcast" + source + u" player=2",
      u"broadcastFirstTimeDone" + source + u" player=2",
      u"broadcastDone" + source + u" player=2",
      u"broadcast" + source + u" player=2",  // the first-time flag is set
      u"broadcastAborted" + source + u" player=2",
      u"broadcastFirstTimeTrailer" + source + u" player=1",
      u"broadcastTrailer" + source + u" player=1",
      u"broadcastFirstTimeTrailerDone" + source + u" player=1",
      u"broadcastTrailerDone" + source + u" player=1",
      u"broadcastTrailerAborted" + source + u" player=1",
  };
  EXPECT_EQ(*effectLog, expected);
  EXPECT_FALSE(data->IsPlayerIsBroadcasting(1)) << "a trailer marks nobody";
  // One finished programme run and one finished trailer run together leave all four flags set.
  const int32_t firstTimeFlags = SourceFlag::BROADCAST_FIRST_TIME | SourceFlag::BROADCAST_FIRST_TIME_DONE |
                                 SourceFlag::BROADCAST_FIRST_TIME_SPECIAL |
                                 SourceFlag::BROADCAST_FIRST_TIME_SPECIAL_DONE;
  EXPECT_EQ(data->broadcastFlags & firstTimeFlags, firstTimeFlags);
}
