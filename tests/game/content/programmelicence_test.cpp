/*
 * Checks how a licence that holds sub-licences derives its counts, averages, genres, flags and
 * release from them, and how owner and parent links travel through such a tree. Positions may be
 * empty, so the tests keep three numbers apart: the slots, the filled positions and the leaves
 * below them. Trees are built with AddSubLicence where gaps or order matter, and with Header where
 * a plain list will do. Questions that go down work on unregistered licences, while an episode
 * asking for its parent or siblings needs the series in the shared collection, as the link up is a
 * GUID.
 */
#include "game/content/programmelicence.h"

#include <gtest/gtest.h>

#include "licencetest.h"

namespace {

// The sub-licences' positions as GUIDs, "-" for an empty one.
std::vector<String> Positions(const TProgrammeLicence& header) {
  std::vector<String> guids;
  // One entry per slot, gaps included, so a single comparison checks the order, the gaps and the
  // length of the list.
  for (const auto& sub : header.subLicences) guids.push_back(sub ? sub->GetGUID() : String(u"-"));
  return guids;
}

}  // namespace

TEST_F(LicenceTest, APartlyFilledSeriesCountsItsSlotsPositionsAndLeaves) {
  auto series = Licence(LicenceType::SERIES, Data(-1));
  const std::vector<float> qualities = {0.2f, 0.4f, 0.9f};
  // Positions 2 and 3 stay empty: the highest position makes 5 slots, of which 3 are filled.
  const std::vector<int32_t> positions = {0, 1, 4};
  for (std::size_t i = 0; i < positions.size(); ++i) {
    series->AddSubLicence(Episode(Genre::Drama, 0, qualities[i]), positions[i]);
  }

  EXPECT_EQ(series->GetSubLicenceSlots(), 5);
  EXPECT_EQ(series->GetSubLicenceCount(), 3);
  EXPECT_EQ(series->GetSubLicenceCountTotal(), 3);
  EXPECT_EQ(series->GetSubLicences().size(), 3u) << "empty positions are left out";
  // 1.5 / 5 gives 0.3; dividing by the three filled positions would give 0.5, so gaps pull the
  // quality of a series down.
  EXPECT_FLOAT_EQ(series->GetQuality(), (0.2f + 0.4f + 0.9f) / 5) << "divided by the slots";
  EXPECT_EQ(series->GetSubLicenceAtIndex(2), nullptr) << "empty";
  EXPECT_EQ(series->GetSubLicenceAtIndex(5), nullptr) << "beyond the slots";
  EXPECT_EQ(series->GetSubLicenceAtIndex(-1), nullptr);
  EXPECT_EQ(series->GetSubLicenceAtIndex(4), series->subLicences[4]);
}

TEST_F(LicenceTest, AddSubLicenceFillsAnEmptyPositionAndInsertsAtAnOccupiedOne) {
  auto series = Licence(LicenceType::SERIES, Data(-1));
  auto a = Episode(), b = Episode(), c = Episode(), d = Episode(), e = Episode();
  // The GUIDs are kept as strings because the expected lists below compare GUIDs, not pointers.
  const String A = a->GetGUID(), B = b->GetGUID(), C = c->GetGUID(), D = d->GetGUID(), E = e->GetGUID();

  series->AddSubLicence(a, 2);  // beyond the end: empty positions up to it
  EXPECT_EQ(Positions(*series), (std::vector<String>{u"-", u"-", A}));
  series->AddSubLicence(b, 1);  // an empty position: filled, nothing moves
  EXPECT_EQ(Positions(*series), (std::vector<String>{u"-", B, A}));
  series->AddSubLicence(c, 1);  // occupied: inserted, the rest moves back
  EXPECT_EQ(Positions(*series), (std::vector<String>{u"-", C, B, A}));
  // An index of -1 appends behind the last slot.
  series->AddSubLicence(d, -1);
  EXPECT_EQ(Positions(*series), (std::vector<String>{u"-", C, B, A, D}));
  series->AddSubLicence(e, 0);  // empty at 0: filled
  EXPECT_EQ(Positions(*series), (std::vector<String>{E, C, B, A, D}));
  auto f = Episode();
  series->AddSubLicence(f, 0);  // occupied at 0: in front of all
  EXPECT_EQ(series->GetSubLicencePosition(f), 0);
  EXPECT_EQ(series->GetSubLicencePosition(e), 1);

  EXPECT_EQ(a->parentLicenceGUID, series->GetGUID());
  EXPECT_EQ(a->data->parentGUID, series->data->GetGUID()) << "a series links the data too";
  // The same call on a collection sets the parent GUID of the licence but leaves the data alone,
  // so code that reads data->parentGUID learns nothing about membership in a collection.
  auto collection = Licence(LicenceType::COLLECTION, Data(-1));
  auto member = Single();
  collection->AddSubLicence(member, -1);
  EXPECT_EQ(member->parentLicenceGUID, collection->GetGUID());
  EXPECT_TRUE(member->data->parentGUID.empty()) << "only series link their data";

  EXPECT_FALSE(series->AddSubLicence(nullptr, -1));
  EXPECT_EQ(series->GetSubLicencePosition(nullptr), -1) << "an empty position is no licence";
  EXPECT_EQ(series->GetSubLicencePosition(member), -1);
}

// A parent is looked up by GUID in the shared collection, and these licences are not in it. The
// refusal therefore has to work on the tree as it stands: climbing with GetParentLicence would
// find nothing and let the cycle in.
TEST_F(LicenceTest, AddSubLicenceRefusesTheLicenceItselfAndEveryLicenceAboveIt) {
  // A collection holding a series holding an episode, none of them in the licence collection (as
  // the database reader has them while it reads an element).
  enum Member { kBox, kSeries, kEpisode };
  // clang-format off
  const struct { const char* label; Member into; Member added; } cases[] = {
      {"an episode into itself",         kEpisode, kEpisode},
      {"a header into itself",           kSeries,  kSeries},
      {"the parent into its episode",    kEpisode, kSeries},
      {"the grandparent into its leaf",  kEpisode, kBox},
      {"the parent into its sub-header", kSeries,  kBox},
  };
  // clang-format on
  for (const auto& c : cases) {
    // The tree is built anew for each case, so a wrongly accepted licence cannot spoil the cases
    // after it.
    SCOPED_TRACE(c.label);
    const auto episode = Episode();
    const auto series = Header(LicenceType::SERIES, {episode});
    const auto box = Header(LicenceType::COLLECTION, {series});
    // The order must match the enum Member, whose values index this array.
    const ProgrammeLicencePtr tree[] = {box, series, episode};
    // Flattens the whole tree into strings: for each licence its positions, then its two parent
    // GUIDs. Two equal results mean that neither the lists nor the links up have changed.
    const auto state = [&] {
      std::vector<String> seen;
      for (const auto& licence : tree) {
        for (const String& position : Positions(*licence)) seen.push_back(position);
        seen.push_back(licence->parentLicenceGUID + u"|" + licence->data->parentGUID);
      }
      return seen;
    };
    const auto before = state();
    // The three ways in: append, the first position, and one beyond the end. Index 3 also shows
    // that the check comes before the list is filled up with empty positions, as those would
    // appear in the state.
    for (const int32_t index : {-1, 0, 3}) {
      EXPECT_FALSE(tree[c.into]->AddSubLicence(tree[c.added], index)) << index;
    }
    EXPECT_EQ(state(), before) << "nothing changed";
    box->SetOwner(2);
    EXPECT_EQ(episode->owner, 2) << "the tree has no cycle to walk around";
  }
}

TEST_F(LicenceTest, ACollectionOfASingleAndASeriesCountsItsLeavesAndRoundsItsBlocks) {
  std::vector<ProgrammeLicencePtr> episodes;
  for (int i = 0; i < 10; ++i) episodes.push_back(Episode());
  auto series = Header(LicenceType::SERIES, episodes);
  auto single = Single();
  // These 7 blocks and the ten episodes with one block each make the 17 below.
  single->data->blocks = 7;
  auto collection = Header(LicenceType::COLLECTION, {single, series});

  EXPECT_EQ(collection->GetSubLicenceCount(), 2);
  EXPECT_EQ(collection->GetSubLicenceCountTotal(), 11);
  EXPECT_EQ(collection->GetBlocksTotal(ZVRBroadcastMaterialType::PROGRAMME), 17);
  // Cutting off the fraction would give 1, so this value tells rounding from truncation. The
  // divisor is the 11 leaves, not the 2 direct sub-licences.
  EXPECT_EQ(collection->GetBlocks(ZVRBroadcastMaterialType::PROGRAMME), 2) << "17 / 11 = 1.55 rounds to 2";
  EXPECT_EQ(series->GetBlocks(ZVRBroadcastMaterialType::PROGRAMME), 1);
  // As an advertisement the same tree counts as one block, both on average and in total; the
  // leaves are not summed.
  EXPECT_EQ(collection->GetBlocks(ZVRBroadcastMaterialType::ADVERTISEMENT), 1);
  EXPECT_EQ(collection->GetBlocksTotal(ZVRBroadcastMaterialType::ADVERTISEMENT), 1);
  EXPECT_EQ(single->GetBlocks(ZVRBroadcastMaterialType::PROGRAMME), 7);
}

TEST_F(LicenceTest, AHeaderAnswersFromItsFilledSubLicences) {
  auto a = Episode(), b = Episode(), c = Episode();
  // The count comes first, then the owner: one broadcast for owner 2, which is why owner 1 still
  // has none below.
  a->data->SetTimesBroadcasted(1, 2);
  a->data->outcome = 0.6f;
  b->data->outcome = 0.3f;
  a->data->speed = 0.9f;
  a->data->flags = DataFlag::LIVE;
  c->data->flags = DataFlag::CULTURE;
  c->broadcastFlags = SourceFlag::NOT_AVAILABLE;
  a->flags = 4;
  auto series = Licence(LicenceType::SERIES, Data(-1));
  series->AddSubLicence(a, 0);
  series->AddSubLicence(b, 1);
  series->AddSubLicence(c, 3);  // position 2 stays empty

  // Only the three filled positions divide here, unlike quality and speed, which divide by all
  // four slots.
  EXPECT_EQ(series->GetTimesBroadcasted(-1), 1) << "(1 + 0 + 0) / 3 rounded up";
  EXPECT_EQ(series->GetTimesBroadcasted(1), 0);
  // 0.6 + 0.3 over 4 slots less 1: c has no outcome and is taken out of the divisor, while the
  // empty position 2 still counts in it.
  EXPECT_FLOAT_EQ(series->GetOutcome(), 0.9f / 3) << "the slots less the one without an outcome";
  // The divisor is all four slots, so b, c and the empty position pull 0.9 down to 0.225.
  EXPECT_FLOAT_EQ(series->GetSpeed(), 0.9f / 4);
  EXPECT_EQ(series->GetDataFlags(), DataFlag::LIVE | DataFlag::CULTURE);
  EXPECT_TRUE(series->HasDataFlag(DataFlag::CULTURE));
  EXPECT_TRUE(series->isLive()) << "any episode";
  EXPECT_EQ(series->GetFlags(), 4);
  EXPECT_TRUE(series->hasBroadcastFlag(SourceFlag::NOT_AVAILABLE)) << "any episode's broadcast flags";
  EXPECT_TRUE(series->isReleased());
  // One late episode makes the whole series unreleased, whereas one live episode was enough to
  // make it live.
  c->data->releaseTime = static_cast<int64_t>(At(1990));
  EXPECT_FALSE(series->isReleased()) << "every episode";

  // A bare licence has neither data nor sub-licences. The averages must give a plain value here
  // instead of dividing by zero or reading the missing data.
  auto empty = std::make_shared<TProgrammeLicence>();
  EXPECT_FLOAT_EQ(empty->GetQuality(), 0.0f);
  EXPECT_FLOAT_EQ(empty->GetOutcome(), 0.0f);
  EXPECT_EQ(empty->GetTimesBroadcasted(-1), 0);
  EXPECT_EQ(empty->GetQualityLevel(), 1);
  // "Every sub-licence" would hold trivially for an empty list, hence the extra demand for at
  // least one.
  EXPECT_FALSE(empty->IsTVDistribution()) << "every sub-licence, and at least one";
}

TEST_F(LicenceTest, AHeaderTakesTheMostFrequentGenreOfItsEpisodesUnlessItsDataHasOne) {
  // Genres 7 and 5 come twice each, and 7 comes first, so the result cannot be explained by the
  // order of the episodes.
  auto series = Header(LicenceType::SERIES, {Episode(7), Episode(5), Episode(7), Episode(5)});
  // The empty position is pushed in directly, to check that the genre count steps over null
  // entries.
  series->subLicences.push_back(nullptr);
  series->subLicences[1]->data->subGenres = {9, 3};

  EXPECT_EQ(series->GetGenre(), 5) << "a tie goes to the lower genre";
  EXPECT_EQ(series->GetGenres(), (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(series->GetSubGenres(), (std::vector<int32_t>{3, 9}));
  // Once the data has a genre, the episodes no longer take part: GetGenres gives that one genre
  // instead of 5 and 7.
  series->data->genre = Genre::Romance;
  EXPECT_EQ(series->GetGenre(), Genre::Romance) << "the header's own genre";
  EXPECT_EQ(series->GetGenres(), (std::vector<int32_t>{Genre::Romance}));
  EXPECT_EQ(std::make_shared<TProgrammeLicence>()->GetGenre(), 0) << "neither data nor sub-licences";
}

TEST_F(LicenceTest, EpisodeNumbersAndSiblingsComeFromTheParentInTheCollection) {
  auto series = AddedSeries({1, 2, 3});
  auto first = series->subLicences[0], second = series->subLicences[1], last = series->subLicences[2];
  // An explicit number wins over the position, which would have given 2.
  second->episodeNumber = 7;

  EXPECT_EQ(series->GetEpisodeNumber(), 1) << "no parent";
  EXPECT_EQ(first->GetEpisodeNumber(), 1) << "position + 1";
  EXPECT_EQ(second->GetEpisodeNumber(), 7) << "explicit";
  EXPECT_EQ(last->GetEpisodeNumber(), 3);
  EXPECT_EQ(first->GetEpisodeCount(), 3);
  EXPECT_EQ(first->GetParentLicence(), series);
  EXPECT_EQ(series->GetParentLicence(), series) << "a licence without parent is its own";

  EXPECT_EQ(first->GetNextSubLicence(), second);
  EXPECT_EQ(last->GetNextSubLicence(), first) << "wraps";
  EXPECT_EQ(series->GetNextSubLicence(), nullptr);
  second->broadcastFlags = SourceFlag::NOT_AVAILABLE;
  EXPECT_EQ(first->GetNextAvailableSubLicence(), last);
  last->broadcastFlags = SourceFlag::NOT_AVAILABLE;
  // With positions 1 and 2 unavailable the walk wraps around and hands back the asking episode
  // itself, not null. A caller must not take the result for a different episode.
  EXPECT_EQ(first->GetNextAvailableSubLicence(), first) << "the walk ends with position 0";

  series->data->targetGroupAttractivityMod = std::make_shared<TAudience>();
  // Compares pointers: the episode hands out the parent's own object, so a change to it would show
  // in the series as well.
  EXPECT_EQ(first->GetTargetGroupAttractivityMod(), series->data->targetGroupAttractivityMod)
      << "an episode without a modifier of its own asks its parent";
  first->data->targetGroupAttractivityMod = std::make_shared<TAudience>();
  EXPECT_EQ(first->GetTargetGroupAttractivityMod(), first->data->targetGroupAttractivityMod);

  auto orphan = Episode();
  // A parent GUID that leads nowhere is not the same as having none: the first gives null, the
  // second the licence itself. Callers that use the parent have to expect the null.
  orphan->parentLicenceGUID = u"no-such-series";
  EXPECT_EQ(orphan->GetParentLicence(), nullptr);
  EXPECT_EQ(orphan->GetNextSubLicence(), nullptr);
  EXPECT_EQ(orphan->GetEpisodeCount(), 0);
  EXPECT_EQ(orphan->GetTargetGroupAttractivityMod(), nullptr);
}

TEST_F(LicenceTest, TheNextSiblingIsCountedAgainstTheFilledPositionsNotTheSlots) {
  auto series = Licence(LicenceType::SERIES, Data(-1));
  // The series has to be in the collection, or the episodes could not reach it through their
  // parent GUID and would have no siblings.
  GetProgrammeLicenceCollection().AddSeries(series, true);
  auto a = Episode(), b = Episode(), c = Episode();
  series->AddSubLicence(a, 0);
  series->AddSubLicence(b, 1);
  // The gap makes 5 slots but a count of 3. The step after a goes to position 1, which is below 3
  // and holds b.
  series->AddSubLicence(c, 4);

  EXPECT_EQ(a->GetNextSubLicence(), b);
  EXPECT_EQ(b->GetNextSubLicence(), nullptr) << "position 2 is below the count of 3, and empty";
  EXPECT_EQ(c->GetNextSubLicence(), a) << "position 5 is not below 3";
}

TEST_F(LicenceTest, AnOwnerSetOnAHeaderReachesEveryFilledSubLicence) {
  auto inner = Header(LicenceType::SERIES, {Episode(), Episode()});
  // The empty position in front moves the two episodes to positions 1 and 2, which is why the loop
  // below reads those. It also makes the owner change step over a null.
  inner->subLicences.insert(inner->subLicences.begin(), nullptr);
  auto collection = Header(LicenceType::COLLECTION, {Single(), inner});
  // Makes a trailer bonus for owner 3, so that there is something to drop later. Passing false, as
  // further down, asks without making one.
  inner->data->GetTrailerMod(3);

  collection->SetOwner(3);
  for (const auto& licence :
       {collection, collection->subLicences[0], inner, inner->subLicences[1], inner->subLicences[2]}) {
    EXPECT_EQ(licence->owner, 3);
  }
  // The change from 3 to 2 starts at the top, yet it clears the bonus in the data of the inner
  // series, one level down.
  collection->SetOwner(2);
  EXPECT_EQ(inner->data->GetTrailerMod(3, false), nullptr) << "the old owner's trailer bonus is dropped";
  EXPECT_EQ(inner->subLicences[2]->owner, 2);
}

TEST_F(LicenceTest, TheNextReleaseIsTheEarliestSubLicenceReleaseAheadOfTheClock) {
  auto series = Header(LicenceType::SERIES, {Episode(), Episode(), Episode()});
  // 1984 lies behind the clock and 1987 stands before 1986 in the list, so neither the smallest
  // time nor the first one ahead would pass.
  series->subLicences[0]->data->releaseTime = static_cast<int64_t>(At(1984));
  series->subLicences[1]->data->releaseTime = static_cast<int64_t>(At(1987));
  series->subLicences[2]->data->releaseTime = static_cast<int64_t>(At(1986));

  EXPECT_EQ(series->GetNextReleaseTime(), static_cast<int64_t>(At(1986)));
  EXPECT_EQ(series->subLicences[0]->GetNextReleaseTime(), static_cast<int64_t>(At(1984)))
      << "a licence without positions gives its data's release, past or not";
  clock().SetTimeGone(At(1988));
  // With every release in the past there is no next one, which is reported as -1.
  EXPECT_EQ(series->GetNextReleaseTime(), -1);
}

TEST_F(LicenceTest, TextsComeFromTheLicenceWhenItHasItsOwn) {
  auto licence = Single();
  licence->data->title = Text(u"Data title");
  licence->data->description = Text(u"Data text");
  EXPECT_EQ(licence->GetTitle(), u"Data title");
  // Title and description fall back separately: an own title does not hide the description of the
  // data.
  licence->title = Text(u"Licence title");
  EXPECT_EQ(licence->GetTitle(), u"Licence title");
  EXPECT_EQ(licence->GetDescription(), u"Data text");
  EXPECT_EQ(std::make_shared<TProgrammeLicence>()->GetTitle(), u"");
}

TEST_F(LicenceTest, TheGenreLineNamesCultureAndTheOtherSubGenres) {
  auto licence = Single(Genre::Comedy);
  // With no sub-genres and no flag the line is the bare genre name, without the bold marks it gets
  // below.
  EXPECT_EQ(licence->GetGenresLine(), TProgrammeData::_GetGenreString(Genre::Comedy));
  // Comedy is the main genre too and must not be named twice, so only Drama is left for the end of
  // the line, behind the culture flag.
  licence->data->subGenres = {Genre::Comedy, Genre::Drama};
  licence->data->flags = DataFlag::CULTURE;
  EXPECT_EQ(licence->GetGenresLine(), u"|b|" + TProgrammeData::_GetGenreString(Genre::Comedy) + u"|/b|, |i|" +
                                          GetLocale(u"PROGRAMME_FLAG_CULTURE") + u"|/i|, " +
                                          TProgrammeData::_GetGenreString(Genre::Drama));
  EXPECT_EQ(std::make_shared<TProgrammeLicence>()->GetGenreString(-1), u"");
}

TEST_F(LicenceTest, QualityLevelsFollowTheDataQuality) {
  struct Case {
    float quality;
    int32_t level;
  };
  // The samples lie between the steps rather than on them, so the exact limits are not pinned
  // down. 5 is the highest level: 0.25 and 0.9 both reach it.
  for (const Case& c : {Case{0.0f, 1}, Case{0.03f, 1}, Case{0.08f, 2}, Case{0.13f, 3}, Case{0.18f, 4},
                        Case{0.25f, 5}, Case{0.9f, 5}}) {
    EXPECT_EQ(Single(0, 0, c.quality)->GetQualityLevel(), c.level) << c.quality;
  }
  auto series = Header(LicenceType::SERIES, {Episode(0, 0, 0.9f), Episode(0, 0, 0.9f), Episode(0, 0, 0.01f)});
  // The levels are averaged, not the qualities: 11 / 3 = 3.67 is cut to 3. The mean quality of
  // about 0.6 would have given level 5.
  EXPECT_EQ(series->GetQualityLevel(), 3) << "(5 + 5 + 1) / 3";
}

TEST_F(LicenceTest, SortByNameComparesLowerCasedTitlesThenGUIDs) {
  auto alpha = Single(), beta = Single(), alphaToo = Single();
  alpha->title = Text(u"alpha");
  // The capital matters: compared by character code, "Beta" would come before "alpha".
  beta->title = Text(u"Beta");
  alphaToo->title = Text(u"alpha");
  // Fixed GUIDs make the order of the two equal titles predictable.
  alpha->SetGUID(u"licence-a");
  alphaToo->SetGUID(u"licence-b");
  struct Case {
    Value a, b;
    int32_t expected;
  };
  // An empty Value sorts in front of a licence, so the comparison has to cope with a side that
  // holds nothing.
  const Case cases[] = {
      {Value(alpha), Value(beta), -1},    {Value(beta), Value(alpha), 1},
      {Value(alphaToo), Value(alpha), 1},  // equal titles: the greater GUID sorts after
      {Value(alpha), Value(alphaToo), 0}, {Value(alpha), Value(), 1},
      {Value(), Value(alpha), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(TProgrammeLicence::SortByName(c.a, c.b), c.expected);

  alpha->data->blocks = 3;
  beta->data->blocks = 1;
  // The result is the difference, 3 - 1 = 2, so callers may rely on its sign but not on its being
  // -1, 0 or 1.
  EXPECT_EQ(TProgrammeLicence::SortByBlocks(Value(alpha), Value(beta)), 2);
  alpha->data->topicality = 0.2f;
  EXPECT_EQ(TProgrammeLicence::SortByTopicality(Value(alpha), Value(beta)), -1);
}

TEST_F(LicenceTest, AThreeLevelTreeFreesItselfWhenDropped) {
  // Weak pointers watch the three levels without keeping them alive.
  std::weak_ptr<TProgrammeLicence> collectionLeft, seriesLeft, episodeLeft;
  {
    auto series = AddedSeries({1, 2});
    auto collection = Header(LicenceType::COLLECTION, {series, Single()});
    GetProgrammeLicenceCollection().AddAutomatic(collection, true);
    episodeLeft = series->subLicences[0];
    seriesLeft = series;
    collectionLeft = collection;
    EXPECT_EQ(series->subLicences[0]->GetParentLicence(), series);
    EXPECT_EQ(series->GetParentLicence(), collection);
    // Drops the references held by the shared collection; the local ones go at the closing brace.
    // If a licence held its parent by a strong pointer instead of a GUID, parent and child would
    // keep each other alive and the checks below would fail.
    GetProgrammeLicenceCollection().Initialize();
  }
  EXPECT_TRUE(collectionLeft.expired());
  EXPECT_TRUE(seriesLeft.expired());
  EXPECT_TRUE(episodeLeft.expired());
}

TEST_F(LicenceTest, BroadcastStatisticsAreKeptPerOwnerAndMadeOnDemand) {
  auto licence = Single();
  // -1 stands for the current owner of the licence, and a licence that nobody owns uses index 0,
  // the same as asking for 0.
  const auto pool = licence->GetBroadcastStatistic(-1);
  ASSERT_NE(pool, nullptr) << "nobody's: index 0";
  EXPECT_EQ(licence->GetBroadcastStatistic(0), pool);
  licence->owner = 3;
  const auto third = licence->GetBroadcastStatistic(-1);
  EXPECT_NE(third, pool);
  // Owner 3 needs index 3, so the list grows to 4 entries and the ones between stay null. Code
  // that walks the list has to expect those.
  EXPECT_EQ(licence->broadcastStatistics.size(), 4u);
  EXPECT_EQ(licence->broadcastStatistics[1], nullptr) << "only what was asked for is made";

  auto replacement = std::make_shared<TBroadcastStatistic>();
  // Without an owner argument the statistic goes to the licence's owner, here index 3, and takes
  // the place of the one made above.
  EXPECT_TRUE(licence->SetBroadcastStatistic(replacement));
  EXPECT_EQ(licence->GetBroadcastStatistic(3), replacement);
  // Setting grows the list as well: index 6 needs 7 entries.
  licence->owner = 6;
  licence->SetBroadcastStatistic(replacement);
  EXPECT_EQ(licence->broadcastStatistics.size(), 7u);
}

// The fields get values of their own before cloning, because a field that the clone leaves at its
// default would otherwise go unnoticed. A newly registered field should be given a value here too.
TEST_F(LicenceTest, ACloneCarriesEveryRegisteredField) {
  auto licence = Licence(LicenceType::SINGLE, Programme(At(1980)));
  licence->SetGUID(u"licence-original");
  licence->title = Text(u"Own title");
  licence->description = Text(u"Own text");
  licence->modifiers->AddNumber(u"price", 2);
  auto effect = TGameModifierManager::CreateAndInit(u"Modifier.Base", TData::Create(), nullptr);
  ASSERT_NE(effect, nullptr);
  licence->effects->AddEntry(u"broadcastDone", effect);
  licence->topicality = 0.5f;
  licence->flags = 2;
  licence->broadcastFlags = SourceFlag::IGNORE_PLAYERDIFFICULTY;
  licence->SetTimesBroadcasted(2, 1);
  licence->SetBroadcastLimit(5);
  licence->broadcastLimit = 4;
  licence->broadcastTimeSlotStart = 20;
  licence->broadcastTimeSlotEnd = 23;
  licence->owner = 2;
  licence->attractiveness = 0.5f;
  licence->latestPlannedEndHour = 30;
  licence->latestPlannedTrailerHour = 20;
  // The type is set before the episode is added, since a series also links the data of its
  // sub-licences.
  licence->licenceType = LicenceType::SERIES;
  licence->parentLicenceGUID = u"parent";
  // Position 1 leaves position 0 empty, so the clone has to carry a null entry along with the
  // episode.
  licence->AddSubLicence(Licence(LicenceType::EPISODE, Programme(At(1981))), 1);
  licence->episodeNumber = 4;
  // Called for its effect: it makes the statistic for owner 1, which gives the clone one to carry.
  licence->GetBroadcastStatistic(1);
  licence->licenceFlags = LicenceFlag::LICENCEPOOL_REFILLS_TOPICALITY;
  licence->extra = TData::Create();
  licence->extra->AddString(u"key", u"value");
  ExpectClonedWithoutCaches(licence);
}
