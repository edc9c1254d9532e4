/*
 * Tests what TProgrammeLicenceFilter and its group accept, and how the registered filters are
 * built, looked up and captioned. A licence goes into DoesFilter and the answer is checked, often
 * after one criterion or one field of the licence was changed, so that a refusal has a single
 * cause. GenreFilter and FlagFilter make filters outside the registry, while Filter::Get,
 * GetVisible and GetAtIndex read the shared one. The tests that count entries or expect fixed ids
 * rely on twenty registered filters at the start and on ids handed out from a running counter.
 */
#include "game/content/programmelicencefilter.h"

#include <gtest/gtest.h>

#include "Qelt/platform/sharedstate.h"
#include "licencetest.h"
#include "support/language.h"

namespace {

using Filter = TProgrammeLicenceFilter;
using Group = TProgrammeLicenceFilterGroup;

ProgrammeLicenceFilterPtr GenreFilter(int32_t genre) {
  auto filter = std::make_shared<Filter>();
  filter->AddGenres({genre});
  return filter;
}

// The argument is a mask, so several flags can be demanded in one call.
ProgrammeLicenceFilterPtr FlagFilter(int32_t flags) {
  auto filter = std::make_shared<Filter>();
  filter->SetDataFlag(flags, true);
  return filter;
}

}  // namespace

// The comedy filter comes from the registry, where it was also set up to refuse children and
// certain flags; a bare Filter accepts the same episode. A change to that setup breaks this test
// even if DoesFilter stays as it is.
TEST_F(LicenceTest, TheDefaultFilterAcceptsEpisodesAndAVisibleGenreFilterRefusesThem) {
  auto series = AddedSeries({Genre::Comedy});
  auto episode = series->subLicences[0];
  auto comedies = Filter::Get({Genre::Comedy}, 0);
  ASSERT_NE(comedies, nullptr);

  EXPECT_TRUE(std::make_shared<Filter>()->DoesFilter(episode));
  EXPECT_FALSE(comedies->DoesFilter(episode)) << "it has a parent";
  EXPECT_TRUE(comedies->DoesFilter(series));
  // The genre matches each time and one flag is set at a time, so each of the three has to cause a
  // refusal on its own.
  for (int32_t flag : {DataFlag::LIVE, DataFlag::TRASH, DataFlag::PAID}) {
    auto single = Single(Genre::Comedy);
    single->data->flags = flag;
    EXPECT_FALSE(comedies->DoesFilter(single)) << flag;
  }
  EXPECT_FALSE(comedies->DoesFilter(nullptr));
  EXPECT_FALSE(std::make_shared<Filter>()->DoesFilter(nullptr));
}

TEST_F(LicenceTest, DemandedDataFlagsNeedOnlyOneOfThem) {
  auto filter = FlagFilter(DataFlag::LIVE | DataFlag::CULTURE);
  for (int32_t flags : {DataFlag::LIVE, DataFlag::CULTURE, DataFlag::LIVE | DataFlag::CULTURE}) {
    auto licence = Single();
    licence->data->flags = flags;
    EXPECT_TRUE(filter->DoesFilter(licence)) << flags;
  }
  // TRASH makes the flags non-zero without sharing a bit with the mask, so merely having some flag
  // is not enough.
  auto neither = Single();
  neither->data->flags = DataFlag::TRASH;
  EXPECT_FALSE(filter->DoesFilter(neither));
}

TEST_F(LicenceTest, OnlyTheMainGenreCountsForAHeader) {
  auto comedy = AddedSeries({Genre::Comedy, Genre::Comedy, Genre::Drama});
  auto dramaWithComedyHeader = AddedSeries({Genre::Drama, Genre::Drama, Genre::Drama});
  // Only the header's own genre is overwritten; the genres given to AddedSeries were all drama.
  // The answers turn to comedy, so the filter reads the header's data and does not look into the
  // episodes.
  dramaWithComedyHeader->data->genre = Genre::Comedy;
  auto comedies = GenreFilter(Genre::Comedy);
  auto dramas = GenreFilter(Genre::Drama);
  EXPECT_TRUE(comedies->DoesFilter(comedy));
  EXPECT_FALSE(dramas->DoesFilter(comedy));
  EXPECT_TRUE(comedies->DoesFilter(dramaWithComedyHeader));
  EXPECT_FALSE(dramas->DoesFilter(dramaWithComedyHeader));
}

TEST_F(LicenceTest, EachCriterionRefusesALicenceOutsideIt) {
  // The licence: a drama single of quality 0.5, price 40000, released in 1980, owned by player 2.
  const auto make = [] {
    auto licence = Single(Genre::Drama, 40000, 0.5f);
    licence->owner = 2;
    licence->data->topicality = 0.5f;
    return licence;
  };
  // Each row breaks one criterion, from the filter's side or from the licence's. The rows with
  // demandsNothing show rules that hold without any setting: an unavailable or invisible licence
  // is refused by a bare filter too.
  struct Case {
    const char* what;
    void (*filter)(TProgrammeLicenceFilter&);
    void (*licence)(TProgrammeLicence&);
  };
  const auto same = [](TProgrammeLicence&) {};
  const auto demandsNothing = [](Filter&) {};
  const Case cases[] = {
      {"availability", demandsNothing,
       [](TProgrammeLicence& l) { l.broadcastFlags = SourceFlag::NOT_AVAILABLE; }},
      {"tradeability", [](Filter& f) { f.checkTradeability = 1; },
       [](TProgrammeLicence& l) { l.licenceFlags = LicenceFlag::NONE; }},
      {"visibility", demandsNothing, [](TProgrammeLicence& l) { l.data->flags = DataFlag::INVISIBLE; }},
      {"children", [](Filter& f) { f.ForbidChildren(1); },
       [](TProgrammeLicence& l) { l.parentLicenceGUID = u"series"; }},
      {"refused flags", [](Filter& f) { f.SetNotDataFlag(DataFlag::CULT, true); },
       [](TProgrammeLicence& l) { l.data->flags = DataFlag::CULT; }},
      {"genre", [](Filter& f) { f.AddGenres({Genre::Comedy}); }, same},
      {"quality minimum", [](Filter& f) { f.qualityMin = 0.6f; }, same},
      {"quality maximum", [](Filter& f) { f.qualityMax = 0.4f; }, same},
      {"relative topicality", [](Filter& f) { f.relativeTopicalityMax = 0.1f; }, same},
      {"maximum topicality", [](Filter& f) { f.maxTopicalityMin = 1.5f; }, same},
      {"price minimum", [](Filter& f) { f.priceMin = 50000; }, same},
      {"price maximum", [](Filter& f) { f.priceMax = 30000; }, same},
      {"release minimum", [](Filter& f) { f.releaseTimeMin = static_cast<int64_t>(At(1981)); }, same},
      {"release maximum", [](Filter& f) { f.releaseTimeMax = static_cast<int64_t>(At(1979)); }, same},
      {"age minimum",
       [](Filter& f) {
         // The minimum is the span from 1980 to 1990, so a licence released in 1980 reaches it
         // only once the clock stands in 1990.
         f.checkAgeMin = 1;
         f.ageMin = static_cast<int64_t>(At(1990) - At(1980));
       },
       same},
      {"age maximum",
       [](Filter& f) {
         f.checkAgeMax = 1;
         f.ageMax = static_cast<int64_t>(kDay);
       },
       same},
      {"time to release",
       [](Filter& f) {
         // A programme already released has a time to release below zero, so a minimum of 0 shuts
         // it out.
         f.checkTimeToReleaseMin = 1;
         f.timeToReleaseMin = 0;
       },
       same},
      {"licence types", [](Filter& f) { f.SetLicenceTypes({LicenceType::SERIES}); }, same},
      {"forbidden types", [](Filter& f) { f.SetForbiddenLicenceTypes({LicenceType::SINGLE}); }, same},
      {"owners",
       [](Filter& f) {
         // The owner has to be one of the listed players, and 2 is neither 1 nor 3.
         f.SetRequiredOwners({1, 3});
       },
       same},
      {"forbidden owners", [](Filter& f) { f.SetForbiddenOwners({2}); }, same},
      {"demanded flags", [](Filter& f) { f.SetDataFlag(DataFlag::LIVE, true); }, same},
  };
  for (const Case& c : cases) {
    auto filter = std::make_shared<Filter>();
    c.filter(*filter);
    auto licence = make();
    // A bare filter is asked before the row changes the licence. If it refused already here, the
    // refusal below would prove nothing about the row's criterion.
    EXPECT_TRUE(std::make_shared<Filter>()->DoesFilter(licence)) << c.what;
    c.licence(*licence);
    EXPECT_FALSE(filter->DoesFilter(licence)) << c.what;
  }

  auto within = std::make_shared<Filter>();
  // Minimum and maximum both equal the licence's value, so a strict comparison on either side
  // would refuse it.
  within->qualityMin = within->qualityMax = 0.5f;
  within->priceMin = within->priceMax = 40000;
  const auto licence = make();
  // The bound is read from the licence itself, which makes it equal to the last unit.
  within->releaseTimeMin = within->releaseTimeMax = licence->data->releaseTime;
  within->SetLicenceTypes({LicenceType::SINGLE}).SetRequiredOwners({2});
  within->checkAgeMin = 1;
  within->ageMin = static_cast<int64_t>(kDay);
  EXPECT_TRUE(within->DoesFilter(licence)) << "bounds are inclusive";
}

TEST_F(LicenceTest, APriceBoundAsksForThePriceOfTheFiltersPlayer) {
  GetPlayerDifficultyCollection().AddToPlayer(1, GetPlayerDifficulty(u"hard"));
  auto licence = Single(Genre::Drama, 50000);
  // The bound is compared with the price for the filter's playerID, not with the bare price in the
  // data. Hard difficulty adds 10 %: 50000 becomes 55000 for player 1, above the bound of 50000,
  // while player 0 still pays exactly 50000 and passes.
  auto filter = std::make_shared<Filter>();
  filter->priceMax = 50000;
  EXPECT_TRUE(filter->DoesFilter(licence)) << "player 0: the difficulty normal";
  filter->playerID = 1;
  EXPECT_FALSE(filter->DoesFilter(licence)) << "player 1 pays 55000";
}

TEST_F(LicenceTest, AndAndOrGroupsCombineTheirMembers) {
  auto liveComedy = Single(Genre::Comedy), comedy = Single(Genre::Comedy), live = Single(Genre::Drama);
  liveComedy->data->flags = live->data->flags = DataFlag::LIVE;
  auto both = std::make_shared<Group>();
  both->AddFilter(GenreFilter(Genre::Comedy)).AddFilter(FlagFilter(DataFlag::LIVE));
  both->SetConnectionType(Group::CONNECTION_TYPE_AND);
  // Copy returns the base pointer type, so the cast is needed to reach the group's own members. It
  // is valid because copying a group yields a group.
  auto either = std::static_pointer_cast<Group>(both->Copy());
  either->SetConnectionType(Group::CONNECTION_TYPE_OR);
  ASSERT_EQ(either->filters.size(), 2u);
  EXPECT_NE(either->filters[0], both->filters[0]) << "a copy copies the members";

  struct Case {
    ProgrammeLicencePtr licence;
    bool and_, or_;
  };
  // The four licences cover all combinations of the two criteria: both met, only the genre, only
  // the flag, neither.
  for (const Case& c : {Case{liveComedy, true, true}, Case{comedy, false, true}, Case{live, false, true},
                        Case{Single(Genre::Drama), false, false}}) {
    EXPECT_EQ(both->DoesFilter(c.licence), c.and_) << ToUtf8(c.licence->GetGUID());
    EXPECT_EQ(either->DoesFilter(c.licence), c.or_) << ToUtf8(c.licence->GetGUID());
  }

  // liveComedy satisfies both real members, so the refusal comes from the empty entry alone. The
  // other group is a separate copy and does not see this entry, which is why it gets its own
  // below.
  both->AddFilter(nullptr);
  EXPECT_FALSE(both->DoesFilter(liveComedy)) << "an AND group ending in an empty entry refuses";
  either->AddFilter(nullptr);
  EXPECT_TRUE(either->DoesFilter(comedy)) << "OR skips it";
  // With an empty member list the group falls back on its own genres: live is a drama and passes,
  // comedy does not.
  auto empty = std::make_shared<Group>();
  empty->AddGenres({Genre::Drama});
  EXPECT_TRUE(empty->DoesFilter(live)) << "without members, its own criteria";
  EXPECT_FALSE(empty->DoesFilter(comedy));
}

TEST_F(LicenceTest, InitBuildsTwentyVisibleFiltersAndTheRegistryComesBackAfterTheReset) {
  EXPECT_EQ(Filter::GetCount(), 20);
  EXPECT_EQ(Filter::GetVisibleCount(), 20);
  const auto visible = Filter::GetVisible();
  ASSERT_EQ(visible.size(), 20u);
  EXPECT_EQ(visible[0]->genres, (std::vector<int32_t>{Genre::Adventure}));
  EXPECT_EQ(visible[0]->notDataFlags, 145);
  EXPECT_EQ(visible[0]->childrenForbidden, 1);
  EXPECT_EQ(visible[0]->id, 1) << "the first filter of the run";
  EXPECT_EQ(visible[16]->genres.size(), 10u) << "shows and events";
  EXPECT_EQ(visible[17]->dataFlags, DataFlag::LIVE);
  EXPECT_EQ(visible[17]->notDataFlags, DataFlag::PAID);
  // The registry hands out base pointers; the dynamic cast proves that this entry really is a
  // group.
  const auto group = std::dynamic_pointer_cast<Group>(visible[18]);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->childrenForbidden, 0);
  EXPECT_EQ(group->filters.size(), 2u);
  EXPECT_EQ(visible[19]->dataFlags, DataFlag::PAID);
  // Valid indices run from 0 to 19; one past the end gives null.
  EXPECT_EQ(Filter::GetAtIndex(20), nullptr);
  EXPECT_EQ(Filter::Get({Genre::Crime}, 0), visible[2]);
  // The group is found by the genre and flag set on itself, not by those of its members.
  EXPECT_EQ(Filter::Get({Genre::Feature_YellowPress}, DataFlag::TRASH), group);
  EXPECT_EQ(Filter::Get({}, DataFlag::LIVE), visible[17]);
  // Comedy and live each have a visible filter, but none carries both, and the lookup does not
  // settle for half a match.
  EXPECT_EQ(Filter::Get({Genre::Comedy}, DataFlag::LIVE), nullptr);

  // The drama passes by its flag alone and the yellow press single by its genre alone, so either
  // member is enough. The PAID flag shuts out a licence whose genre would match.
  auto trash = Single(Genre::Drama);
  trash->data->flags = DataFlag::TRASH;
  auto yellow = Single(Genre::Feature_YellowPress), paidYellow = Single(Genre::Feature_YellowPress);
  paidYellow->data->flags = DataFlag::PAID;
  EXPECT_TRUE(group->DoesFilter(trash));
  EXPECT_TRUE(group->DoesFilter(yellow));
  EXPECT_FALSE(group->DoesFilter(paidYellow));

  // Each CreateVisible call adds one entry, 20 + 2 = 22, whereas the plain filter made after them
  // leaves both counts alone.
  Filter::CreateVisible();
  Group::CreateVisible();
  std::make_shared<Filter>();
  EXPECT_EQ(Filter::GetVisibleCount(), 22);
  EXPECT_EQ(Filter::GetCount(), 22) << "plain filters are not registered";

  // The reset drops the two extra filters, builds the twenty again and restarts the id counter, so
  // the first one has id 1 once more.
  ResetSharedState();
  EXPECT_EQ(Filter::GetVisibleCount(), 20);
  EXPECT_EQ(Filter::GetVisible()[0]->id, 1);
}

TEST_F(LicenceTest, CopiesKeepTheCriteriaAndTakeANewNumber) {
  auto source = std::make_shared<Filter>();
  source->qualityMin = 0.2f;
  source->qualityMax = 0.6f;
  source->caption = u"KEY";
  source->playerID = 3;
  // The second 5 is dropped when it is added, so the list holds no duplicates.
  source->AddGenres({5, 5, 7});
  EXPECT_EQ(source->GetGenres(), (std::vector<int32_t>{5, 7}));

  const auto copy = source->Copy();
  EXPECT_FLOAT_EQ(copy->qualityMin, 0.2f);
  EXPECT_FLOAT_EQ(copy->qualityMax, 0.6f);
  EXPECT_EQ(copy->caption, u"KEY");
  EXPECT_EQ(copy->genres, (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(copy->playerID, 0) << "not copied";
  // The id counter moves by one for each filter made. Nothing may create another filter between
  // source and copy, or this sum no longer holds.
  EXPECT_EQ(copy->id, source->id + 1);
  EXPECT_EQ(Filter::GetCount(), 20);

  auto target = GenreFilter(9);
  // InitFrom adds the source's genres behind those the target already has: 9, then 5 and 7. A
  // target meant to match the source has to start without genres.
  target->InitFrom(source);
  EXPECT_EQ(target->genres, (std::vector<int32_t>{9, 5, 7})) << "appended";
}

TEST_F(LicenceTest, CaptionsAreLocalizedFromTheirKeyOrTheirFlagsAndGenres) {
  // The captions are looked up by key, so the texts must be in place before the first GetCaption.
  UseEnglishForTests(
      u"PROGRAMME_FLAG_live = Live\nPROGRAMME_FLAG_trash = Trash\nPROGRAMME_GENRE_feature_yellowpress = "
      u"Yellow "
      u"press\nPROGRAMME_GENRE_comedy = Comedy\nPROGRAMME_GENRE_SHOW_AND_EVENTS = Shows and events\n");

  const auto visible = Filter::GetVisible();
  EXPECT_EQ(visible[18]->GetCaption(), u"Trash & Yellow press") << "the group's own flag and genre";
  // This filter has ten genres but a single text, so its caption comes from its own key and is not
  // put together from the genres.
  EXPECT_EQ(visible[16]->GetCaption(), u"Shows and events");
  EXPECT_EQ(visible[17]->GetCaption(), u"Live") << "refused flags take no part";
  auto mixed = GenreFilter(Genre::Comedy);
  // The order of the caption does not follow the order in which flags are named here: Live comes
  // before Trash, and flags come before genres.
  mixed->SetDataFlag(DataFlag::TRASH | DataFlag::LIVE, true);
  EXPECT_EQ(mixed->GetCaption(), u"Live & Trash & Comedy");

  mixed->AddGenres({Genre::Drama});
  // The description shows the raw numbers, 5 for comedy and 7 for drama. The id is read from the
  // filter because it depends on how many filters were made before.
  EXPECT_EQ(mixed->ToString(), u"filter[" + IntToText(mixed->id) + u"]  genres=\"5, 7\"  dataflags=" +
                                   IntToText(DataFlag::TRASH | DataFlag::LIVE));
}
