/*
 * Checks the shared licence collection: how licences are sorted into the full list and the lists
 * by type, how they are found and removed again, and which of them a random draw may return. The
 * tests fill the one shared collection, partly through AddedSeries, which registers a series
 * together with its episodes. Episodes have no lookup list of their own and are found among all
 * licences. Draws are tested by repeating them and comparing the set of results, so both a missing
 * and an unwanted licence show.
 */
#include "game/content/programmelicencecollection.h"

#include <gtest/gtest.h>

#include <set>

#include "Qelt/platform/sharedstate.h"
#include "game/content/contentevents.h"
#include "licencetest.h"
#include "support/eventrecorder.h"

namespace {

class LicenceCollectionTest : public LicenceTest {
 protected:
  // A fixed seed repeats the same draws on each run, so a failure can be reproduced.
  LicenceCollectionTest() { SeedRand(7); }

  static TProgrammeLicenceCollection& licences() { return GetProgrammeLicenceCollection(); }

  // The distinct results of many draws.
  template <class Draw>
  static std::set<ProgrammeLicencePtr> Draws(Draw draw) {
    std::set<ProgrammeLicencePtr> drawn;
    // With four candidates drawn evenly, the chance that one is missed in 200 draws is about 4 *
    // 0.75^200, far too small to matter. A much larger pool would need more draws.
    for (int i = 0; i < 200; ++i) drawn.insert(draw());
    return drawn;
  }
};

}  // namespace

TEST_F(LicenceCollectionTest, AddingSortsByTypeAndRaisesOneEventPerSuccessfulAdd) {
  EventRecorder events;
  // Listening has to start before AddedSeries, whose three adds are part of the count below.
  events.Listen(ProgrammeLicenceCollectionEvent::kOnAddLicence);
  auto single = Single();
  auto series = AddedSeries({1, 2});
  auto collection = Header(LicenceType::COLLECTION, {Single()});
  auto franchise = Licence(LicenceType::FRANCHISE, Data());
  auto unknown = Licence(LicenceType::UNKNOWN, Data());

  EXPECT_TRUE(licences().AddAutomatic(single, true));
  EXPECT_FALSE(licences().AddAutomatic(single, true)) << "a duplicate";
  EXPECT_TRUE(licences().AddAutomatic(collection, true));
  EXPECT_FALSE(licences().AddAutomatic(franchise, true));
  EXPECT_FALSE(licences().AddAutomatic(unknown, true));
  EXPECT_FALSE(licences().Add(nullptr, false));

  // 1 for the series, 2 for its episodes, 1 each for the single and the collection. The duplicate,
  // the franchise, the unknown type and the null raise nothing.
  EXPECT_EQ(events.Count(u"programmelicencecollection.onaddlicence"), 5)
      << "the series, its episodes and two";
  EXPECT_EQ(events.Last().sender.As<TProgrammeLicenceCollection>(), licences().GetInstance());
  // The refused adds came after the collection, so the last event still names it.
  EXPECT_EQ(events.Last().receiver.As<TProgrammeLicence>(), collection);
  // The single inside the collection licence is not among the five: adding a header does not
  // register its sub-licences.
  EXPECT_EQ(licences().licences.size(), 5u);
  EXPECT_EQ(licences().singles, (ProgrammeLicenceList{single}));
  EXPECT_EQ(licences().series, (ProgrammeLicenceList{series}));
  EXPECT_EQ(licences().collections, (ProgrammeLicenceList{collection}));
  EXPECT_TRUE(licences().ContainsEpisode(series->subLicences[0]));
  EXPECT_FALSE(licences().ContainsSingle(franchise));

  EXPECT_TRUE(licences().Add(single, false)) << "without skipDuplicates a licence is listed twice";
  EXPECT_EQ(licences().licences.size(), 6u);
}

TEST_F(LicenceCollectionTest, RemovingASeriesLeavesItsEpisodes) {
  auto series = AddedSeries({1, 2});
  EXPECT_TRUE(licences().RemoveAutomatic(series));
  EXPECT_FALSE(licences().Contains(series));
  EXPECT_FALSE(licences().ContainsSeries(series));
  EXPECT_TRUE(licences().Contains(series->subLicences[0]));
  EXPECT_EQ(licences().licences.size(), 2u);
  // The result therefore does not tell whether the licence was there; use Contains for that.
  EXPECT_TRUE(licences().RemoveAutomatic(series)) << "nothing left to remove is still true";

  auto franchise = Licence(LicenceType::FRANCHISE, Data());
  // Add takes a type that AddAutomatic refuses, as it does not have to choose a list by type.
  // RemoveAutomatic refuses that type too and leaves the licence where it is.
  licences().Add(franchise, true);
  EXPECT_FALSE(licences().RemoveAutomatic(franchise));
  EXPECT_TRUE(licences().Contains(franchise));
  EXPECT_TRUE(licences().RemoveEpisode(series->subLicences[1]));
  // Unlike RemoveAutomatic, Remove reports false when the licence is not listed. That it does so
  // here shows that RemoveEpisode has already taken it out of the full list.
  EXPECT_FALSE(licences().Remove(series->subLicences[1]));
}

TEST_F(LicenceCollectionTest, LicencesAreFoundByIdInTheTypesListAndByGUID) {
  auto series = AddedSeries({1});
  auto episode = series->subLicences[0];
  auto single = Single();
  licences().AddAutomatic(single, true);
  // Mixed case on purpose: the full GUID must match exactly, while the partial search ignores case
  // on both sides.
  episode->SetGUID(u"Licence-Episode-One");
  single->SetGUID(u"licence-single-one");

  EXPECT_EQ(licences().Get(episode->id, LicenceType::EPISODE), episode) << "episodes are found among all";
  EXPECT_EQ(licences().Get(episode->id, LicenceType::UNKNOWN), episode);
  EXPECT_EQ(licences().Get(episode->id, LicenceType::SINGLE), nullptr);
  EXPECT_EQ(licences().Get(single->id, LicenceType::SINGLE), single);
  EXPECT_EQ(licences().Get(-5, 0), nullptr);

  EXPECT_EQ(licences().GetByGUID(u"Licence-Episode-One"), episode);
  EXPECT_EQ(licences().GetByGUID(u"licence-episode-one"), nullptr) << "exact";
  EXPECT_EQ(licences().SearchByPartialGUID(u"EPISODE-ONE"), episode);
  EXPECT_EQ(licences().SearchByPartialGUID(u"episode-one"), episode);
  // Both GUIDs end in "-one"; the episode wins because its series was added before the single.
  EXPECT_EQ(licences().SearchByPartialGUID(u"-one"), episode) << "the first in list order";
  // An empty text is part of any GUID, so without a check of its own a blank search would return
  // the first licence.
  EXPECT_EQ(licences().SearchByPartialGUID(u"  \t"), nullptr);
  EXPECT_EQ(licences().SearchByPartialGUID(u""), nullptr);
  EXPECT_EQ(licences().SearchByPartialGUID(u"nowhere"), nullptr);
}

TEST_F(LicenceCollectionTest, RandomDrawsTakeOnlyLicencesOfThePool) {
  auto free = Single(), vendors = Single(), players = Single();
  // A licence held by the vendor is no more free than one held by a player; both must stay out of
  // the draws.
  vendors->owner = TOwnedGameObject::OWNER_VENDOR;
  players->owner = 3;
  for (const auto& licence : {free, vendors, players}) licences().AddAutomatic(licence, true);
  auto series = AddedSeries({5, 7});

  EXPECT_EQ(Draws([&] { return licences().GetRandom(LicenceType::SINGLE, false); }),
            (std::set<ProgrammeLicencePtr>{free}));
  // UNKNOWN places no limit on the type. The flag then decides about episodes: without it they are
  // left out, with it the two raise the result from 2 to 4.
  EXPECT_EQ(Draws([&] { return licences().GetRandom(LicenceType::UNKNOWN, false); }),
            (std::set<ProgrammeLicencePtr>{free, series}));
  EXPECT_EQ(Draws([&] { return licences().GetRandom(LicenceType::UNKNOWN, true); }).size(), 4u)
      << "with the two episodes";
}

TEST_F(LicenceCollectionTest, AGenreDrawLooksAtTheDirectSubLicencesOfAHeader) {
  auto series = AddedSeries({Genre::Drama, Genre::Drama});
  series->data->genre = Genre::Comedy;  // the header's own genre is not looked at
  auto comedy = Single(Genre::Comedy);
  licences().AddAutomatic(comedy, true);

  // The series stays out although its data says Comedy, because its episodes are both Drama.
  EXPECT_EQ(Draws([&] { return licences().GetRandomWithGenre(Genre::Comedy, 0, false); }),
            (std::set<ProgrammeLicencePtr>{comedy}));
  EXPECT_EQ(Draws([&] { return licences().GetRandomWithGenre(Genre::Drama, LicenceType::SERIES, false); }),
            (std::set<ProgrammeLicencePtr>{series}));
  // The series and its two episodes; the flag lets the episodes be drawn on their own.
  EXPECT_EQ(Draws([&] { return licences().GetRandomWithGenre(Genre::Drama, 0, true); }).size(), 3u);
}

TEST_F(LicenceCollectionTest, AFilterDrawSkipsEpisodesAndOwnedLicences) {
  auto series = AddedSeries({Genre::Comedy});
  auto comedy = Single(Genre::Comedy), owned = Single(Genre::Comedy);
  owned->owner = 1;
  licences().AddAutomatic(comedy, true);
  licences().AddAutomatic(owned, true);
  auto filter = std::make_shared<TProgrammeLicenceFilter>();
  filter->AddGenres({Genre::Comedy});

  // The episode is a free comedy as well, yet what can be drawn is its series.
  EXPECT_EQ(Draws([&] { return licences().GetRandomByFilter(filter); }),
            (std::set<ProgrammeLicencePtr>{series, comedy}));
  // A missing filter gives null, not a draw from all licences.
  EXPECT_EQ(licences().GetRandomByFilter(nullptr), nullptr);
}

TEST_F(LicenceCollectionTest, EmptyDrawsGiveNullAndWarnOncePerRun) {
  EXPECT_EQ(licences().GetRandom(LicenceType::SERIES, false), nullptr);
  // A second empty draw by another way in; together the two must leave a single line on the
  // console.
  EXPECT_EQ(licences().GetRandomFromList({}), nullptr);
  const auto warnings =
      ConsoleLinesWith(u"list is empty (incorrect filter or not enough available licences?)");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(u"TPROGRAMMELICENCE.GETRANDOMFROMLIST()"), String::npos);
}

TEST_F(LicenceCollectionTest, TheEmptyDrawWarningNeedsEveryOneOfItsTypesEnabled) {
  // Switching off this one type silences the warning, even if its other types stay enabled. The
  // draw still returns null.
  TLogger::changePrintMode(LOG_DEV, 0);
  EXPECT_EQ(licences().GetRandom(0, false), nullptr);
  EXPECT_TRUE(ConsoleLinesWith(u"list is empty").empty());
}

TEST_F(LicenceCollectionTest, PrintLicencesListsTheTypesWithTheirSubLicences) {
  auto single = Single();
  single->title = Text(u"Lone");
  single->owner = 2;
  licences().AddAutomatic(single, true);
  auto series = AddedSeries({1, 2});
  series->title = Text(u"Show");
  series->subLicences[0]->title = Text(u"Pilot");
  series->subLicences[1]->title = Text(u"Finale");
  // An empty position between the two episodes: the listing must step over it without printing a
  // line.
  series->subLicences.insert(series->subLicences.begin() + 1, nullptr);
  // Drops what was printed so far, as the check below compares the whole console.
  seams.console->lines.clear();

  licences().PrintLicences();
  // The number in each heading counts the licences in that list, not their sub-licences, so the
  // series with two episodes shows 1. A list without licences still gets its heading and closing
  // line.
  EXPECT_EQ(seams.console->lines,
            (std::vector<String>{u"--------- singles: 1", u"Lone   [owner: 2]", u"---------",
                                 u"--------- series: 1", u"Show   [owner: -1]", u"'-- Pilot   [owner: -1]",
                                 u"'-- Finale   [owner: -1]", u"---------", u"--------- collections: 0",
                                 u"---------"}));
}

TEST_F(LicenceCollectionTest, TheSharedResetEmptiesTheCollection) {
  AddedSeries({1});
  ResetSharedState();
  // The collection is fetched again after the reset, so the check holds whether the object was
  // emptied or replaced.
  EXPECT_TRUE(GetProgrammeLicenceCollection().licences.empty());
  EXPECT_TRUE(GetProgrammeLicenceCollection().series.empty());
}
