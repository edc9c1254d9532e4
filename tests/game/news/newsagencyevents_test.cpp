/*
 * Checks how terror levels, bomb explosions and films in production become news. For the groups, a
 * test sets the progress just below a full step and calls UpdateTerrorist, which raises the level,
 * makes the news and at the top level leaves an attack waiting in the modifier manager. An
 * explosion goes through the event that Initialize registered a listener for, and yields a
 * scheduled news and a follow-up. The film tests add licences and cast and ask GetMovieNewsEvent
 * for the next announcement. Global collections are shared along the way, so several tests clear
 * them between steps.
 */
#include <gtest/gtest.h>

#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "game/base/gamebase.h"
#include "game/building/buildingevents.h"
#include "game/building/figuredelivery.h"
#include "game/building/room.h"
#include "game/content/programmedata.h"
#include "game/content/programmelicencecollection.h"
#include "game/content/programmepersonbase.h"
#include "newsagencytest.h"

namespace {

using Genre = ZVRNewsGenre;

class TerroristNewsTest : public NewsAgencyTest {
 protected:
  TerroristNewsTest() {
    InitModuleRoom();
    SetTime(3, 12, 0);
    GetNewsAgency().Initialize();
    // Just some levels have a text. Group one has none for level 2, which a later test uses to get
    // an empty title.
    Texts(
        u"NEWS_TERROR_GROUP1_LEVEL1_TITLE = Group one: level one\n"
        u"NEWS_TERROR_GROUP1_LEVEL4_TITLE = Group one attacks\n"
        u"NEWS_TERROR_GROUP2_LEVEL1_TITLE = Group two: level one\n"
        u"ROOM_FRDUBAN = the Free Duban embassy\n"
        u"BOMB_DETONATION_IN_ZEVRA = Bomb!\n"
        u"BOMB_DETONATION_IN_ZEVRA_TEXT = A bomb in %ROOM%.\n"
        u"BOMB_DETONATION_IN_ZEVRA_NO_CLUES_TEXT = No clues in %ROOM% [%CHANNELS%].\n"
        u"BOMB_DETONATION_IN_ZEVRA_FOUND_CLUES_TEXT = Caught: %CHANNELS%.\n");
    // The room takes its name from a text key, so %ROOM% in the news becomes "the Free Duban
    // embassy". It is registered in the collection because the attack of group 0 looks its target
    // up there.
    room->Init(u"frduban", {u"ROOM_FRDUBAN", u""}, 0, 1);
    GetRoomCollection().Add(room);
  }

  // The titles of the news player 1 received.
  static std::vector<String> Titles() {
    std::vector<String> titles;
    for (const auto& news : Received(1)) titles.push_back(news->GetTitle());
    return titles;
  }

  // Triggers the explosion in the room with the sign moved by the players of the bits; the
  // follow-up news it made.
  NewsEventPtr Explode(int32_t movedBy) {
    // Emptied first, so that the search below cannot find the explosion of an earlier call; one
    // test calls this in a loop.
    GetNewsEventCollection().Initialize();
    auto data = TData::Create();
    data->AddString(u"roomGUID", room->GetGUID());
    // One bit per player, the lowest for player 1: 0b0101 stands for players 1 and 3.
    data->AddNumber(u"roomSignMovedByPlayers", movedBy);
    TEventSimple::Create(RoomEvent::kOnBombExplosion, data, Value(room))->Trigger();
    const auto upcoming = GetNewsEventCollection().GetUpcomingNewsList(-1);
    for (const auto& event : upcoming) {
      // The follow-up has the GUID of its explosion with "-1" added. It is found by that name, as
      // it is not in the upcoming list itself.
      if (const auto followUp = GetNewsEventCollection().GetByGUID(event->GetGUID() + u"-1")) return followUp;
    }
    return nullptr;
  }

  // Created before the constructor body runs, which already calls Init on it.
  std::shared_ptr<TRoom> room = std::make_shared<TRoom>();
};

TEST_F(TerroristNewsTest, GroupOneStartsALevelLowerAndItsFirstNewsComesOneLevelUpLater) {
  TNewsAgency& agency = GetNewsAgency();
  for (int32_t group = 0; group < 2; ++group) {
    // The smallest gain of a group that is not halved is 0.05 x 1.05 = 0.0525, so 0.99 ends above
    // 1 and the level rises in this one call.
    agency.terroristAggressionLevelProgress[group] = 0.99f;
    agency.UpdateTerrorist(group, group);
  }
  // Both groups went up one step. Group 1 stands at 0, so it began at -1, and reaching level 0
  // makes no news.
  EXPECT_EQ(agency.terroristAggressionLevel, (std::array<int32_t, 2>{1, 0}));
  EXPECT_EQ(Titles(), std::vector<String>{u"Group one: level one"});
  agency.terroristAggressionLevelProgress[1] = 0.99f;
  // The second step takes group 1 from 0 to 1, the first level with a news.
  agency.UpdateTerrorist(1, 1);
  EXPECT_EQ(Titles().back(), u"Group two: level one");
  EXPECT_EQ(Received(1).back()->newsEvent->GetGenre(), Genre::POLITICS_ECONOMY);
  EXPECT_GE(agency.terroristUpdateTime[1] - GetWorldTime().GetTimeGone(), 80 * 60);
}

TEST_F(TerroristNewsTest, ATieCountsGroupZeroAsTheMostAggressiveAndHalvesGroupOne) {
  TNewsAgency& agency = GetNewsAgency();
  agency.terroristAggressionLevel = {1, 1};
  // The gain is drawn from three values, so one run would not be enough to meet them.
  for (int run = 0; run < 20; ++run) {
    agency.terroristAggressionLevelProgress = {0.5f, 0.5f};
    // A time of 0 makes both groups due in each run, and the progress is set back above so that no
    // level is ever reached.
    agency.terroristUpdateTime = {0, 0};
    agency.UpdateTerrorists();
    // Undoes the calculation to get the drawn value: a progress of 0.5525 gives 0.0525 / 1.05 =
    // 0.05.
    const float group0 = (agency.terroristAggressionLevelProgress[0] - 0.5f) / 1.05f;
    const float group1 = (agency.terroristAggressionLevelProgress[1] - 0.5f) / 1.05f;
    EXPECT_TRUE(std::abs(group0 - 0.05f) < 1e-4 || std::abs(group0 - 0.06f) < 1e-4 ||
                std::abs(group0 - 0.07f) < 1e-4)
        << group0;
    // The same three draws halved, though both groups have the same level: the tie goes to group
    // 0.
    EXPECT_TRUE(std::abs(group1 - 0.025f) < 1e-4 || std::abs(group1 - 0.03f) < 1e-4 ||
                std::abs(group1 - 0.035f) < 1e-4)
        << group1;
  }
}

TEST_F(TerroristNewsTest, TheStepToTheHighestLevelAnnouncesTheAttackAndResetsTheGroup) {
  TNewsAgency& agency = GetNewsAgency();
  auto terrorist = std::make_shared<TFigureTerrorist>();
  GetGameBase().terrorists[0] = terrorist;
  // One step below the highest level, 4. Reaching it starts the attack and sends the group back to
  // 0.
  agency.terroristAggressionLevel[0] = 3;
  agency.terroristAggressionLevelProgress[0] = 0.99f;
  const double now = GetWorldTime().GetTimeGone();
  agency.UpdateTerrorist(0, 0);
  EXPECT_EQ(agency.terroristAggressionLevel[0], 0);
  // The usual rest is at least 80 minutes. With eight more it is 9 x 80 x 60 = 43200 seconds, or
  // twelve hours.
  EXPECT_GE(agency.terroristUpdateTime[0] - now, 9 * 80 * 60) << "eight more intervals of rest";
  ASSERT_EQ(Titles(), std::vector<String>{u"Group one attacks"});
  const NewsEventPtr event = Received(1).back()->newsEvent;
  EXPECT_EQ(event->GetGenre(), Genre::CURRENTAFFAIRS);
  EXPECT_TRUE(event->HasKeyword(u"TERRORIST"));
  // The attack waits in the modifier manager for 45 to 120 minutes.
  ASSERT_EQ(GetGameModifierManager().GetCount(), 1);
  const auto attack = GetGameModifierManager().modifiers->First().As<TGameModifierBase>();
  EXPECT_TRUE(attack->HasModifierType(ZVRGameModifierBase::TERRORIST_ATTACK));
  // The attack names its function by a key, not by a pointer, so that key has to be registered;
  // the last check of this test looks it up.
  EXPECT_EQ(attack->GetData()->GetString(u"customRunFuncKey"), u"TFigureTerrorist.SendFigureToRoom");
  EXPECT_EQ(attack->GetData()->Get(u"room").As<TRoom>(), room);
  EXPECT_EQ(attack->GetData()->Get(u"figure").As<TFigureTerrorist>(), terrorist);
  const double delay = static_cast<double>(attack->GetDelayedExecutionTime()) - now;
  EXPECT_GE(delay, 45 * 60);
  EXPECT_LE(delay, 120 * 60);
  ASSERT_TRUE(TGameModifierManager::GetRunFunction(u"TFigureTerrorist.SendFigureToRoom"));
}

TEST_F(TerroristNewsTest, AnAttackStillRunsWhenItsNewsIsDroppedBeforeItsTime) {
  auto terrorist = std::make_shared<TFigureTerrorist>();
  GetGameBase().terrorists[0] = terrorist;
  TNewsAgency& agency = GetNewsAgency();
  agency.terroristAggressionLevel[0] = 3;
  agency.terroristAggressionLevelProgress[0] = 0.99f;
  agency.UpdateTerrorist(0, 0);
  // Drops the news while the attack is still waiting in the modifier manager, which must hold on
  // to the attack by itself.
  GetNewsEventCollection().Initialize();
  // One minute more than the longest possible delay of 120 minutes, so the attack is due whatever
  // was drawn.
  AdvanceSeconds(121 * 60);
  GetGameModifierManager().Update();
  ASSERT_EQ(terrorist->scheduledDeliverRooms.size(), 1u) << "sent to the room";
  // The figure keeps a weak pointer to the room, so it has to be locked before the comparison.
  EXPECT_EQ(terrorist->scheduledDeliverRooms[0].lock(), room);
  EXPECT_EQ(GetGameModifierManager().GetCount(), 0) << "run and expired";
}

TEST_F(TerroristNewsTest, APendingAttackAndItsNewsAreFreedWhenTheGameStateIsReplaced) {
  // clang-format off
  const struct { const char* label; void (*replace)(); } cases[] = {
      {"a new game",       [] { GetNewsEventCollection().Initialize(); }},
      {"a loaded game",    [] { InstanceSlot<TNewsEventCollection>::Set(std::make_shared<TNewsEventCollection>()); }},
      {"the shared reset", [] {}},
  };
  // clang-format on
  // Each case ends with the shared reset, so the next one starts from the modules' state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Weak pointers watch the two objects without keeping them alive.
    std::weak_ptr<TGameModifierBase> attack;
    std::weak_ptr<TNewsEvent> event;
    {
      // The block ends before the check, because the local pointers to attack and news would
      // otherwise keep both alive.
      TNewsAgency& agency = GetNewsAgency();
      agency.Initialize();
      agency.terroristAggressionLevel[0] = 3;
      agency.terroristAggressionLevelProgress[0] = 0.99f;
      agency.UpdateTerrorist(0, 0);
      ASSERT_EQ(GetGameModifierManager().GetCount(), 1);
      const auto pending = GetGameModifierManager().modifiers->First().As<TGameModifierBase>();
      ASSERT_TRUE(pending && pending->passedParams);
      // Attack and news hold each other: the attack has the news as its source, the news has the
      // attack in its effects. Such a ring of shared pointers is not freed by itself, so replacing
      // the state must break it.
      const auto news = pending->passedParams->Get(u"source").As<TNewsEvent>();
      ASSERT_NE(news, nullptr) << "the attack keeps its news";
      ASSERT_EQ(news->effects->GetList(u"happen")->First().Object(), pending) << "and the news its attack";
      attack = pending;
      event = news;
    }
    c.replace();
    ResetSharedState();
    EXPECT_TRUE(attack.expired());
    EXPECT_TRUE(event.expired());
  }
}

TEST_F(TerroristNewsTest, AGroupWhoseTerroristStillCarriesABombReportsTheHighestLevel) {
  TNewsAgency& agency = GetNewsAgency();
  agency.SetTerroristAggressionLevel(0, 2);
  agency.SetTerroristAggressionLevel(1, 1);
  // There is no group 5. The call must change nothing, which the highest level of 2 below
  // confirms.
  agency.SetTerroristAggressionLevel(5, 3);
  EXPECT_EQ(agency.GetTerroristAggressionLevel(2), 2) << "the higher of both";
  auto terrorist = std::make_shared<TFigureTerrorist>();
  // An unfinished delivery outweighs the stored level: group 1 is at 1 but reports 4, and so does
  // the query for both groups with -1.
  terrorist->deliveryDone = 0;
  GetGameBase().terrorists[1] = terrorist;
  EXPECT_EQ(agency.GetTerroristAggressionLevel(1), 4);
  EXPECT_EQ(agency.GetTerroristAggressionLevel(-1), 4);
  EXPECT_EQ(agency.GetTerroristNewsEvent(0)->GetTitle(), u"");  // level 2 has no text here
  // At level 0 a group has nothing to report and gives null, as does a group that does not exist.
  // A level without a text still gives an event.
  agency.SetTerroristAggressionLevel(0, 0);
  EXPECT_EQ(agency.GetTerroristNewsEvent(0), nullptr);
  EXPECT_EQ(agency.GetTerroristNewsEvent(3), nullptr);
}

TEST_F(TerroristNewsTest, ABombWhoseSignNobodyMovedGivesTheNoCluesFollowUp) {
  const NewsEventPtr followUp = Explode(0);
  ASSERT_TRUE(followUp);
  // No bit was set, so the list of channels between the brackets is empty.
  EXPECT_EQ(followUp->GetDescription(), u"No clues in the Free Duban embassy [].");
  EXPECT_EQ(followUp->newsType, ZVRNewsType::FollowingNews);
  // Just the explosion is scheduled at this point. The follow-up exists but is not among the
  // upcoming news.
  const auto explosion = GetNewsEventCollection().GetUpcomingNewsList(-1);
  ASSERT_EQ(explosion.size(), 1u);
  EXPECT_EQ(explosion[0]->GetDescription(), u"A bomb in the Free Duban embassy.");
  EXPECT_TRUE(explosion[0]->hasFlag(ZVRNewsFlag::SEND_TO_ALL));
  // The explosion is reported 300 to 1200 seconds after the event, not at once.
  const double ahead = static_cast<double>(explosion[0]->happenedTime) - GetWorldTime().GetTimeGone();
  EXPECT_GE(ahead, 5 * 60);
  EXPECT_LE(ahead, 20 * 60);
  EXPECT_TRUE(ConsoleLinesWith(u"Failed to create news").empty());
}

TEST_F(TerroristNewsTest, CaughtCulpritsAreNamedByChannelAndByIdInTheImageEffects) {
  NewsEventPtr followUp;
  // Finding clues is a matter of chance, so seeds are tried until one does. At one in 91, nearly
  // 5000 tries make a miss practically impossible, and a fixed order of seeds keeps the result the
  // same.
  for (int32_t seed = 1; seed < 5000 && !followUp; ++seed) {
    SeedRand(seed);
    const NewsEventPtr candidate = Explode(0b0101);
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the text begins with "Caught".
    if (candidate && candidate->GetDescription().rfind(u"Caught", 0) == 0) followUp = candidate;
  }
  ASSERT_TRUE(followUp) << "one draw in 91 finds clues";
  EXPECT_EQ(followUp->GetDescription(), u"Caught: Channel 1, Channel 3.");
  const auto effects = followUp->effects->GetList(u"broadcastFirstTime");
  ASSERT_TRUE(effects);
  ASSERT_EQ(effects->Count(), 4) << "one per culprit, then the two for the others";
  // Entries 0 and 1 belong to the two culprits, so index 2 is the first effect for the others. Its
  // condition lists the culprits' ids to leave them out.
  const auto notCaught = effects->ValueAtIndex(2).As<TGameModifierBase>()->GetData();
  EXPECT_EQ(notCaught->GetData(u"conditions")->GetString(u"broadcaster_notInPlayerIDs"), u"1,3");
}

TEST_F(TerroristNewsTest, AnExplosionOutsideARoomIsLoggedAndMakesNoNews) {
  auto data = TData::Create();
  data->AddString(u"roomGUID", u"room-x");
  // The receiver is a text and not a room. The GUID in the log comes from the event data, which is
  // all that is left to identify the place.
  TEventSimple::Create(RoomEvent::kOnBombExplosion, data, Value(u"not a room"))->Trigger();
  EXPECT_EQ(ConsoleLinesWith(u"invalid room passed for roomGUID \"room-x\"").size(), 1u);
  EXPECT_TRUE(GetNewsEventCollection().GetUpcomingNewsList(-1).empty());
}

class MovieNewsTest : public NewsAgencyTest {
 protected:
  MovieNewsTest() {
    Texts(
        u"NEWS_ANNOUNCE_MOVIE_TITLE = %MOVIETITLE% with %ACTORNAME1%\n"
        u"NEWS_ANNOUNCE_MOVIE_DESCRIPTION = %ACTORNAME1% and %ACTORNAME2%, by %DIRECTORNAME1%\n"
        u"NEWS_ANNOUNCE_MOVIE_ACTOR_IS_DIRECTOR_TITLE = %ACTORNAME1% directs himself\n"
        u"NEWS_ANNOUNCE_MOVIE_NO_ACTOR_TITLE = %DIRECTORNAME1% without actors\n"
        u"NEWS_ANNOUNCE_MOVIE_NO_CAST_TITLE = Nobody in %MOVIETITLE%\n");
    SetTime(3, 12, 0);
  }
  // The filter is static and outlives the test, so it is set back to on with 1900 to 2100 for
  // whatever runs next.
  ~MovieNewsTest() override { TProgrammeData::setIgnoreUnreleasedProgrammes(1, 1900, 2100); }

  static ProgrammePersonPtr Person(StringView first, StringView last) {
    auto person = std::make_shared<TProgrammePersonBase>();
    person->SetFirstName(first);
    person->SetLastName(last);
    // Cast stores a person by GUID, so the person must be in a collection where that GUID can be
    // looked up.
    GetProgrammePersonBaseCollection().AddInsignificant(person);
    return person;
  }
  static void Cast(const ProgrammeDataPtr& data, const ProgrammePersonPtr& person, int32_t job) {
    auto entry = std::make_shared<TProgrammePersonJob>();
    entry->Init(person->GetGUID(), job, 0, u"", u"");
    data->AddCast(entry);
  }
  // An unowned single film released in the year, else 9 days after now (so in production).
  static ProgrammeDataPtr AddFilm(StringView title, int32_t year = 0) {
    // A year of 0 means no year was given, and the film then comes out nine days from now.
    const double now = GetWorldTime().GetTimeGone();
    return NewsAgencyTest::AddFilm(
        title, year ? GetWorldTime().MakeTime(year, 0, 0, 0, 0) : now + 9 * TWorldTime::DAYLENGTH);
  }
};

TEST_F(MovieNewsTest, TheCastChoosesTheTextsAndFillsThePlaceholders) {
  const auto actor = Person(u"Ada", u"Lux"), second = Person(u"Bo", u"Brand"),
             director = Person(u"Cy", u"Dor");
  // Who is in the cast decides the text: actors with a separate director, an actor who directs
  // himself, a director alone, or nobody.
  struct Case {
    std::vector<std::pair<ProgrammePersonPtr, int32_t>> cast;
    const char16_t* title;
  };
  using Job = ZVRProgrammePersonJob;
  const Case cases[] = {
      {{{actor, Job::ACTOR}, {second, Job::ACTOR}, {director, Job::DIRECTOR}}, u"Film with Ada Lux"},
      {{{actor, Job::ACTOR}, {actor, Job::DIRECTOR}}, u"Ada Lux directs himself"},
      {{{director, Job::DIRECTOR}}, u"Cy Dor without actors"},
      {{}, u"Nobody in Film"},
  };
  for (const Case& c : cases) {
    // Films of the earlier cases stay in the collection with releaseAnnounced set, so the event
    // can only come from the one added here.
    const auto data = AddFilm(u"Film");
    for (const auto& [person, job] : c.cast) Cast(data, person, job);
    const NewsEventPtr event = GetNewsAgency().GetMovieNewsEvent();
    ASSERT_TRUE(event) << ToUtf8(c.title);
    EXPECT_EQ(event->GetTitle(), c.title);
    EXPECT_EQ(data->releaseAnnounced, 1);
    EXPECT_EQ(event->GetGenre(), Genre::SHOWBIZ);
    EXPECT_TRUE(event->HasKeyword(u"MOVIE"));
    // The full cast is the one case with two actors and a director, so it fills each placeholder
    // of the description.
    if (c.cast.size() == 3) {
      EXPECT_EQ(event->GetDescription(), u"Ada Lux and Bo Brand, by Cy Dor");
    }
  }
  EXPECT_EQ(GetNewsAgency().GetMovieNewsEvent(), nullptr) << "each film once";
}

TEST_F(MovieNewsTest, ReviewAndOutcomeGiveQualityAndPriceFactor) {
  struct Case {
    float review, outcome, quality, price;
  };
  // The two extremes of review and outcome give the ends of the range: quality from 0.1 to 0.8 and
  // price factor from 0.9 to 1.1. The age factor is 2 in both.
  for (const Case& c : {Case{1, 1, 0.8f, 1.1f}, Case{0, 0, 0.1f, 0.9f}}) {
    const auto data = AddFilm(u"Film");
    data->review = c.review;
    data->outcome = c.outcome;
    const NewsEventPtr event = GetNewsAgency().GetMovieNewsEvent();
    ASSERT_TRUE(event);
    EXPECT_FLOAT_EQ(event->GetQualityRaw(), c.quality);
    EXPECT_FLOAT_EQ(event->GetModifier(u"price"), c.price);
    EXPECT_FLOAT_EQ(event->GetModifier(u"topicality::age"), 2.0f);
  }
}

TEST_F(MovieNewsTest, OwnedFilmsAndFilmsOutsideTheYearFilterAreNeverAnnounced) {
  // Removes licences from the setup, so that the film added next is the one candidate and a null
  // result says something about it.
  GetProgrammeLicenceCollection().singles.clear();
  const auto owned = AddFilm(u"Owned");
  // The licence AddFilm has just added is the last one in the list.
  GetProgrammeLicenceCollection().singles.back()->owner = 1;
  EXPECT_EQ(GetNewsAgency().GetMovieNewsEvent(), nullptr);
  EXPECT_EQ(owned->releaseAnnounced, 0);

  GetProgrammeLicenceCollection().singles.clear();
  // The clock moves to 2100 and the film to 2101, one year past the end of the filter range. The
  // test relies on the filter being on with 1900 to 2100 from the start.
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(2100, 3, 0, 0, 0));
  AddFilm(u"Future", 2101);
  EXPECT_EQ(GetNewsAgency().GetMovieNewsEvent(), nullptr);

  GetProgrammeLicenceCollection().singles.clear();
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(1898, 3, 0, 0, 0));
  const auto old = AddFilm(u"Old", 1899);
  // The film of 1899 lies before the range. With the switch at 0 it gives no event; with 1 the
  // same film is announced and marked.
  TProgrammeData::setIgnoreUnreleasedProgrammes(0, 1900, 2100);
  EXPECT_EQ(GetNewsAgency().GetMovieNewsEvent(), nullptr) << "filter off";
  TProgrammeData::setIgnoreUnreleasedProgrammes(1, 1900, 2100);
  EXPECT_TRUE(GetNewsAgency().GetMovieNewsEvent()) << "filter on";
  EXPECT_EQ(old->releaseAnnounced, 1);
}

}  // namespace
