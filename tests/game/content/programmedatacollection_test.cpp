/*
 * Checks the collection of programmes: the updates that move programmes through their release
 * states, the cached lists it hands out and the lifetime of what it holds. Most helpers add a
 * programme to the global collection; a test then sets the clock and calls UpdateAll,
 * UpdateUnreleased or UpdateLive, or Update on one programme. The lists are sorted by release time
 * and built again on the next read after a programme was added, removed, released or turned into a
 * recording. Times are in seconds on a game clock whose year has 12 days.
 */
#include "game/content/programmedatacollection.h"

#include <gtest/gtest.h>

#include "programmetest.h"
#include "support/fieldcopy.h"

namespace {

using Flag = ZVRProgrammeDataFlag;
using State = ZVRProgrammeState;
using JobKind = ZVRProgrammePersonJob;

// Counts the release-state updates it is given.
class TCountedProgramme : public TProgrammeData {
  ZEVRA_TYPE(TCountedProgramme, TProgrammeData)

  int updates = 0;
  // Counting and then handing on keeps the real state machine running, so a test can check the
  // state as well as the number of calls.
  void Update() override {
    ++updates;
    TProgrammeData::Update();
  }
};

class ProgrammeDataCollectionTest : public ProgrammeTest {
 protected:
  static TProgrammeDataCollection& collection() { return GetProgrammeDataCollection(); }

  static std::shared_ptr<TCountedProgramme> Counted(double releaseTime) {
    auto data = std::make_shared<TCountedProgramme>();
    data->releaseTime = static_cast<int64_t>(releaseTime);
    collection().Add(data);
    return data;
  }

  // The flag is set after the programme was added. That is early enough, because Add drops the
  // cached lists and they are not built before the next read.
  static ProgrammeDataPtr Live(double releaseTime) {
    auto data = Added(releaseTime);
    data->setFlag(Flag::LIVE, true);
    return data;
  }

  // Copies the list, so that it can be compared with a plain vector of programmes. The list must
  // not be null.
  static std::vector<ProgrammeDataPtr> Listed(const ProgrammeDataListPtr& list) { return *list; }
};

}  // namespace

TEST_F(ProgrammeDataCollectionTest, UpdateAllTakesAProgrammeReleasedYesterdayThroughEveryStateOnce) {
  const double now = clock().GetTimeGone();
  auto ada = Person(u"Ada", u"Lovelace");
  auto dan = Person(u"Dan", u"Ritchie");
  // Production began 12 days before the release and the cinema date lay 6 days before it, that is
  // 13 and 7 days ago, so a single update finds each step already due.
  auto data = Added(now - kDay);
  data->AddCast(Job(ada, JobKind::ACTOR));
  data->AddCast(Job(dan, JobKind::DIRECTOR));
  data->AddCast(Job(nullptr, JobKind::HOST));  // nobody to tell
  Record(data, u"productionStart");

  collection().UpdateAll();
  EXPECT_EQ(data->state, State::RELEASED);
  EXPECT_EQ(*effectLog, std::vector<String>{u"productionStart source=" + data->GetGUID() + u" player=0"});
  EXPECT_EQ(ada->jobsDone, 1);
  EXPECT_EQ(ada->GetJobsDone(JobKind::ACTOR), 1);
  EXPECT_EQ(dan->GetJobsDone(JobKind::DIRECTOR), 1);
  EXPECT_EQ(data->finishedProductionForCast, 1);

  collection().UpdateAll();
  // A direct call that goes past the state machine; finishedProductionForCast is 1 by now and
  // keeps the cast from being told again.
  data->onFinishProductionForCast(0);
  EXPECT_EQ(effectLog->size(), 1u) << "the state machine moves forward only";
  EXPECT_EQ(ada->jobsDone, 1) << "the cast is told once";
}

TEST_F(ProgrammeDataCollectionTest, OneUpdateMovesAsFarAsTheClockAllows) {
  struct Case {
    const char* what;
    double releaseInDays;
    float outcome;
    bool live;
    int32_t state;
  };
  // Production starts 12 days before the release and the cinema date is 6 days before it. With 8
  // days to go the start was 4 days ago and the cinema is 2 days off, hence in production. With 3
  // days to go the cinema date has passed, which moves a programme that has an outcome and is not
  // live. With 20 days to go even the start is 8 days off.
  const Case cases[] = {
      {"released yesterday", -1, 0, false, State::RELEASED},
      {"in cinema (release in 3 days, an outcome)", 3, 0.5f, false, State::IN_CINEMA},
      {"past its cinema date without an outcome", 3, 0, false, State::NONE},
      {"in production (release in 8 days)", 8, 0, false, State::IN_PRODUCTION},
      {"production starts in 8 days", 20, 0.5f, false, State::NONE},
      {"live, released yesterday: never in cinema", -1, 0.5f, true, State::RELEASED},
      {"live in 3 days", 3, 0.5f, true, State::NONE},
  };
  for (const Case& c : cases) {
    auto data = Programme(clock().GetTimeGone() + c.releaseInDays * kDay);
    data->outcome = c.outcome;
    data->setFlag(Flag::LIVE, c.live);
    auto actor = Person(u"Ada", u"Lovelace");
    data->AddCast(Job(actor, JobKind::ACTOR));
    data->Update();
    EXPECT_EQ(data->state, c.state) << c.what;
    // Relies on the order of the state values, with IN_CINEMA before RELEASED and after
    // IN_PRODUCTION. Live programmes are left out, since their cast is told by UpdateLive when the
    // live date ends.
    const bool told = !c.live && c.state >= State::IN_CINEMA;
    EXPECT_EQ(actor->jobsDone, told ? 1 : 0) << c.what;
  }

  auto cinema = Added(clock().GetTimeGone() + 3 * kDay);
  cinema->outcome = 0.5f;
  cinema->Update();
  ASSERT_EQ(cinema->state, State::IN_CINEMA);
  // The clock now stands exactly at the release time, which already counts as released.
  clock().SetTimeGone(clock().GetTimeGone() + 3 * kDay);
  cinema->Update();
  EXPECT_EQ(cinema->state, State::RELEASED) << "at the first update after the release";
}

TEST_F(ProgrammeDataCollectionTest, TheCastIsToldOnceOnLeavingProductionWhicheverUpdatesRan) {
  struct Case {
    const char* what;
    float outcome;
    bool live;
    std::vector<double> updateDays;  // days from now at which Update runs; the release is in 8
    int jobsDone;
  };
  // The updates may miss the cinema time or the production altogether. The cast still has to be
  // told by whichever update first finds the programme past its production, and the later ones
  // must not tell it again.
  const Case cases[] = {
      {"TV only, updated in production and after its release", 0, false, {0, 9}, 1},
      {"TV only, first updated after its release", 0, false, {9}, 1},
      {"TV only, updated in production, then twice after", 0, false, {0, 9, 10}, 1},
      {"cinema outcome, in production, then after the cinema time", 0.5f, false, {0, 9}, 1},
      {"live: told when its live date ends, not here", 0.5f, true, {0, 9}, 0},
  };
  const double start = clock().GetTimeGone();
  for (const Case& c : cases) {
    // The case before left the clock up to 10 days ahead.
    clock().SetTimeGone(start);
    auto data = Programme(start + 8 * kDay);
    data->outcome = c.outcome;
    data->setFlag(Flag::LIVE, c.live);
    auto actor = Person(u"Ada", u"Lovelace");
    data->AddCast(Job(actor, JobKind::ACTOR));
    for (double day : c.updateDays) {
      // Days count from the common start and not from the update before.
      clock().SetTimeGone(start + day * kDay);
      data->Update();
    }
    EXPECT_EQ(data->state, State::RELEASED) << c.what;
    EXPECT_EQ(actor->jobsDone, c.jobsDone) << c.what;
  }
}

TEST_F(ProgrammeDataCollectionTest, ALiveProgrammeIsAvailableFromTenDaysAhead) {
  const double now = clock().GetTimeGone();
  EXPECT_FALSE(Live(now + 11 * kDay)->IsAvailable());
  // The limit is inclusive: exactly ten days ahead is enough.
  EXPECT_TRUE(Live(now + 10 * kDay)->IsAvailable());
  EXPECT_FALSE(Added(now + kDay)->IsAvailable()) << "not live and not released";
  EXPECT_TRUE(Added(now - kDay)->IsAvailable());
  auto flagged = Added(now - kDay);
  flagged->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE, true);
  EXPECT_FALSE(flagged->IsAvailable());
  // A static setting shared by the programmes, so it comes after the checks that need an
  // unreleased one to be unavailable.
  TProgrammeData::setIgnoreUnreleasedProgrammes(0);
  EXPECT_TRUE(Added(now + kDay)->IsAvailable()) << "every programme counts as released";
}

TEST_F(ProgrammeDataCollectionTest, ALiveProgrammeTurnsLiveOnTapeFiveMinutesBeforeItsEnd) {
  // Two blocks from 20:00 end at 22:00, so the switch is due at 21:55, one minute from here.
  clock().SetTimeGone(At(1985, 5, 21, 54));
  auto ada = Person(u"Ada", u"Lovelace");
  const auto liveAtEight = [&] {
    auto data = Live(At(1985, 5, 20));
    data->blocks = 2;  // until 22:00
    data->AddCast(Job(ada, JobKind::HOST));
    return data;
  };
  auto plain = liveAtEight();
  auto onAir = liveAtEight();
  onAir->SetPlayerIsLiveBroadcasting(1, true);
  auto repeated = liveAtEight();
  repeated->SetTimesBroadcasted(2, 1);
  auto alwaysLive = liveAtEight();
  alwaysLive->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::ALWAYS_LIVE, true);
  auto later = Live(At(1985, 6, 20));
  // This read also fills the cache, so the shorter list expected at the end shows that a switch to
  // tape drops it.
  ASSERT_EQ(collection().GetLiveProgrammeDataList()->size(), 5u);

  collection().UpdateLive();
  EXPECT_TRUE(plain->IsLive()) << "21:54 is before the end";
  EXPECT_EQ(ada->jobsDone, 0);

  clock().SetTimeGone(At(1985, 5, 21, 55));
  collection().UpdateLive();
  EXPECT_FALSE(plain->IsLive());
  EXPECT_TRUE(plain->IsLiveOnTape());
  EXPECT_EQ(plain->finishedProductionForCast, 1);
  EXPECT_TRUE(onAir->IsLive()) << "a player is broadcasting it live";
  EXPECT_TRUE(alwaysLive->IsLive());
  EXPECT_TRUE(repeated->IsLiveOnTape());
  EXPECT_EQ(repeated->finishedProductionForCast, 0) << "broadcast twice: the cast is not told";
  EXPECT_TRUE(later->IsLive());
  // The same host is in the four programmes of day 5. onAir and alwaysLive stay live, yet their
  // cast is told at this point, while repeated changes to tape without telling anyone.
  EXPECT_EQ(ada->jobsDone, 3) << "plain, onAir and alwaysLive told their host";
  // onAir and alwaysLive begin at the same time and stay in the order in which they were added.
  EXPECT_EQ(Listed(collection().GetLiveProgrammeDataList()),
            (std::vector<ProgrammeDataPtr>{onAir, alwaysLive, later}))
      << "the list is made again without the recordings";
}

TEST_F(ProgrammeDataCollectionTest, UpdateUnreleasedStopsAtTheFirstProductionStartInTheFuture) {
  const double now = clock().GetTimeGone();
  // Added first but expected last, so the list has to be sorted. From 1987 to 4100 there are 2113
  // years of 12 x 86400 s, about 2.19 billion seconds, which is more than a signed 32-bit number
  // holds.
  auto farFuture = Counted(At(4100));  // 2^31 s and more after the others
  auto tomorrow = Counted(now + kDay);
  auto nextYear = Counted(At(1987, 6));  // production starts next year
  auto yearAfter = Counted(At(1988, 6));
  ASSERT_EQ(Listed(collection().GetUnreleasedProgrammeDataList()),
            (std::vector<ProgrammeDataPtr>{tomorrow, nextYear, yearAfter, farFuture}));

  clock().SetTimeGone(now + 2 * kDay);  // the cached list still holds tomorrow's programme
  // The walk updates a programme first and looks at its production start afterwards. For nextYear
  // that start lies in 1986 and is still ahead, so it gets one update, and the programmes sorted
  // behind it are not reached.
  collection().UpdateUnreleased();
  EXPECT_EQ(tomorrow->state, State::RELEASED);
  EXPECT_EQ(tomorrow->updates, 1);
  EXPECT_EQ(nextYear->updates, 1) << "updated, and its production start ends the walk";
  EXPECT_EQ(yearAfter->updates, 0);
  EXPECT_EQ(farFuture->updates, 0);
  EXPECT_EQ(Listed(collection().GetUnreleasedProgrammeDataList()),
            (std::vector<ProgrammeDataPtr>{nextYear, yearAfter, farFuture}))
      << "a release drops the cached list";
}

TEST_F(ProgrammeDataCollectionTest, ListsAreSortedByReleaseTimeEvenAcrossHugeDifferences) {
  auto late = Live(At(2072));
  auto early = Live(-1);
  auto middle = Live(At(1986));
  EXPECT_EQ(Listed(collection().GetLiveProgrammeDataList()),
            (std::vector<ProgrammeDataPtr>{early, middle, late}));
  // The comparison answers -1, 0 or 1 and not the difference, whose sign could be lost if it were
  // narrowed to 32 bits. A value that is not a programme sorts before one: the text on the right
  // gives 1, the empty value on the left gives -1.
  EXPECT_EQ(TProgrammeDataCollection::_SortByReleaseTime(Value(early), Value(late)), -1);
  EXPECT_EQ(TProgrammeDataCollection::_SortByReleaseTime(Value(late), Value(early)), 1);
  EXPECT_EQ(TProgrammeDataCollection::_SortByReleaseTime(Value(late), Value(late)), 0);
  EXPECT_EQ(TProgrammeDataCollection::_SortByReleaseTime(Value(late), Value(u"text")), 1);
  EXPECT_EQ(TProgrammeDataCollection::_SortByReleaseTime(Value(), Value(late)), -1);
}

TEST_F(ProgrammeDataCollectionTest, ListsSelectTheirProgrammesAndAreMadeAgainAfterAChange) {
  EXPECT_TRUE(collection().GetUnreleasedProgrammeDataList()->empty());
  EXPECT_TRUE(collection().GetLiveProgrammeDataList()->empty());
  EXPECT_TRUE(collection().GetFinishedProductionProgrammeDataList()->empty());
  // With an empty collection the updates have nothing to walk and simply have to return.
  collection().UpdateAll();
  collection().UpdateUnreleased();
  collection().UpdateLive();

  const double now = clock().GetTimeGone();
  auto released = Added(now - kDay);
  auto header = Added(now - kDay);
  header->dataType = 3;
  header->setFlag(Flag::LIVE, true);
  auto inCinema = Added(now + 3 * kDay);
  inCinema->outcome = 0.5f;
  auto unreleased = Added(now + 20 * kDay);
  // No update has run since these programmes were added, so the lists choose by dates and outcome
  // and not by the stored state. inCinema is in both lists, because its production is over while
  // its release is still to come.
  EXPECT_EQ(Listed(collection().GetFinishedProductionProgrammeDataList()),
            (std::vector<ProgrammeDataPtr>{released, inCinema}));
  EXPECT_EQ(Listed(collection().GetUnreleasedProgrammeDataList()),
            (std::vector<ProgrammeDataPtr>{inCinema, unreleased}));
  EXPECT_TRUE(collection().GetLiveProgrammeDataList()->empty()) << "headers are left out";

  // A change makes the collection build a new list and leaves the old one as it is, so a caller
  // can go on using the list it holds.
  const ProgrammeDataListPtr held = collection().GetLiveProgrammeDataList();
  auto live = Live(now);
  EXPECT_EQ(Listed(collection().GetLiveProgrammeDataList()), std::vector<ProgrammeDataPtr>{live})
      << "after Add";
  EXPECT_TRUE(held->empty()) << "a list handed out stays as it was";
  collection().Remove(live);
  EXPECT_TRUE(collection().GetLiveProgrammeDataList()->empty()) << "after Remove";
  collection().Add(live);
  collection().RemoveByGuid(live->GetGUID());
  EXPECT_TRUE(collection().GetLiveProgrammeDataList()->empty()) << "after RemoveByGuid";

  auto other = std::make_shared<TGameObject>();
  // The GUID has the form of a programme's, so it is the type of the object that keeps it out of
  // the answers.
  other->SetGUID(u"broadcastmaterialsource-programmedata-other");
  collection().Add(other);
  EXPECT_EQ(collection().GetByGUID(u"broadcastmaterialsource-programmedata-other"), nullptr);
  EXPECT_EQ(collection().SearchByPartialGUID(u"-other"), nullptr);
  EXPECT_EQ(collection().GetByGUID(released->GetGUID()), released);
  EXPECT_EQ(collection().GetByGUID(released->GetGUID().substr(1)), nullptr) << "exact GUIDs";
  collection().Initialize();
  EXPECT_EQ(collection().GetCount(), 0);
  EXPECT_TRUE(collection().GetFinishedProductionProgrammeDataList()->empty());
}

TEST_F(ProgrammeDataCollectionTest, TheDailyRefreshRaisesEveryProgrammeAndTrailer) {
  auto first = Added(At(1985));
  auto second = Added(At(1985));
  for (const auto& data : {first, second}) {
    // A percentage of 0 would add nothing, so what shows below is the minimum gain of 0.1.
    data->topicality = 0;
    data->trailerTopicality = 0;
  }
  collection().RefreshTopicalities();
  for (const auto& data : {first, second}) {
    EXPECT_FLOAT_EQ(data->topicality, 0.1f);
    EXPECT_FLOAT_EQ(data->trailerTopicality, 0.1f);
  }
}

TEST_F(ProgrammeDataCollectionTest, TheFactorsReachACopyMadeThroughTheTypeRecord) {
  auto source = TProgrammeDataCollection::GetInstance();
  // Four different values, so that two factors mixed up in the type record would show.
  source->wearoffFactor = 2;
  source->refreshFactor = 3;
  source->trailerWearoffFactor = 4;
  source->trailerRefreshFactor = 5;
  auto data = Added(-1);
  // This read builds the list that the copy is to take along. The programme is not live, so the
  // list exists but is empty.
  source->GetLiveProgrammeDataList();
  auto copy = CopyByFields(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->entries, source->entries);
  EXPECT_EQ(copy->wearoffFactor, 2);
  EXPECT_EQ(copy->refreshFactor, 3);
  EXPECT_EQ(copy->trailerWearoffFactor, 4);
  EXPECT_EQ(copy->trailerRefreshFactor, 5);
  ASSERT_NE(copy->_liveProgrammeData, nullptr);
  EXPECT_TRUE(copy->_liveProgrammeData->empty());
}

TEST_F(ProgrammeDataCollectionTest, ProgrammesDroppedWithTheCollectionAreFreedDespiteWaitingEffects) {
  // A programme released yesterday whose production-start effect waits for a condition that never
  // holds: the effect keeps its run data, which names the programme.
  const auto waitingProgramme = [&] {
    auto data = Added(clock().GetTimeGone() - kDay);
    auto never = std::make_shared<TGameModifierCondition>();
    never->Disable();
    auto waiting = std::make_shared<TGameModifierBase>();
    waiting->AddCondition(never);
    data->effects->AddEntry(u"productionStart", waiting);
    collection().UpdateAll();
    EXPECT_NE(waiting->passedParams, nullptr) << "the effect waits with its run data";
    // Just a weak reference leaves the lambda, so once it has returned nothing in the test keeps
    // the programme alive.
    return std::weak_ptr<TProgrammeData>(data);
  };
  const auto emptied = waitingProgramme();
  // The programme owns the effect, and the run data of the effect holds the programme. Dropping
  // the entries alone would leave the two keeping each other alive, so the collection has to break
  // this ring as well.
  collection().Initialize();
  EXPECT_TRUE(emptied.expired()) << "Initialize drops the programmes for good";
  // A second programme for the other way out: here the collection object itself goes, without a
  // call of Initialize from the test, and the same ring has to be broken.
  const auto dropped = waitingProgramme();
  InstanceSlot<TProgrammeDataCollection>::ResetForTests();
  EXPECT_TRUE(dropped.expired()) << "so does the end of the collection";
}
