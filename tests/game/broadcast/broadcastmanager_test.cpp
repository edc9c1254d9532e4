/*
 * Checks the whole way of a broadcast hour: players' materials and antennas go into the manager,
 * which finds the markets, computes attractions and audiences, stores the results and changes the
 * public images. Most tests place antennas on the loaded map, set the current materials and then
 * call BroadcastProgramme; the markets depend on the antennas, so these must be placed and updated
 * before. Further tests take single parts alone, such as the sequence of past broadcasts, the
 * material slots, the prediction without materials, the audience modifiers and the saving of a
 * broadcast. The manager, the maps, the images and the clock are shared objects that the tests
 * reach through global accessors.
 */
#include "game/broadcast/broadcastmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Qelt/core/persist.h"
#include "broadcasthourtest.h"
#include "game/base/player.h"
#include "game/base/worldlinks.h"

namespace {

using G = ZVRTargetGroup;
using Type = ZVRBroadcastMaterialType;

constexpr int32_t kCircle = 1009 * 182;  // the people an antenna's coverage holds on the toolmap

class BroadcastManagerTest : public BroadcastHourTest {
 protected:
  // Fatal assertions cannot be used in a constructor, so a map that fails to load is recorded here
  // as a failure and the test body still runs.
  BroadcastManagerTest() { EXPECT_EQ(Load(u"toolmap.xml"), 1); }

  static TBroadcastManager& Manager() { return GetBroadcastManager(); }

  // Antennas of the players at one point, active.
  static void AntennasAtOnePoint(std::initializer_list<int32_t> players) {
    for (const int32_t player : players) AddAntenna(player, 310, 260);
    Maps().Update();
  }

  // A programme of quality 0.5 (a genre with hour factor 1) as every player's current material.
  static void GiveEveryoneAProgramme() {
    const auto genre = Genre(1.0f, 0.5f);
    for (int32_t player = 1; player <= 4; ++player) {
      Manager().SetCurrentProgrammeBroadcastMaterial(player, Clip(player, 0.5f, genre));
    }
  }

  static std::vector<String> MarketIds(const TBroadcast& bc) {
    std::vector<String> ids;
    for (const auto& market : bc.AudienceMarkets) ids.push_back(market->GetId());
    return ids;
  }

  // One group of one gender stands for the whole audience, which fits only where all values are
  // the same. A missing audience gives NaN, which fails the comparisons of the callers instead of
  // passing as 0.
  static float Uniform(const std::shared_ptr<TAudience>& audience) {
    return audience ? audience->GetGenderValue(G::EMPLOYEES, 1) : NAN;
  }

  // A broadcast whose players have the children audiences (both genders together) given.
  static std::shared_ptr<TBroadcast> BroadcastWithChildren(std::vector<float> children) {
    auto bc = std::make_shared<TBroadcast>();
    bc->Time = GetWorldTime().MakeTime(1985, 2, 20, 0, 0);
    for (std::size_t i = 0; i < children.size(); ++i) {
      auto result = std::make_shared<TAudienceResult>();
      result->Audience->InitValue(0, 0);
      // The value is the total of both genders, so 1001 means 1001 children, not 1001 per gender.
      // The other groups stay at 0 for each player and therefore tie.
      result->Audience->SetTotalValue(G::CHILDREN, children[i]);
      bc->SetAudienceResult(static_cast<int32_t>(i + 1), result);
    }
    return bc;
  }
};

}  // namespace

TEST_F(BroadcastManagerTest, FourChannelsAtOnePointShareOneMarket) {
  CreateImages();
  AntennasAtOnePoint({1, 2, 3, 4});
  GiveEveryoneAProgramme();
  // The day of -1 stands for the current day, as the check of the broadcast's time below shows.
  // The 20 is the hour.
  const auto bc = Manager().BroadcastProgramme(-1, 20, false, nullptr);
  ASSERT_NE(bc, nullptr);
  EXPECT_EQ(Manager().GetCurrentBroadcast(), bc);
  EXPECT_EQ(bc->BroadcastType, Type::PROGRAMME);
  EXPECT_DOUBLE_EQ(bc->Time, GetWorldTime().MakeTime(0, GetWorldTime().GetDay(), 20, 0, 0));
  // A market's id is made of the numbers of the players who share it. Four antennas at one point
  // reach the same people, so there is one market and none for a smaller group of players.
  EXPECT_EQ(MarketIds(*bc), std::vector<String>{u"1234"});
  EXPECT_NEAR(bc->AudienceMarkets[0]->maxAudience->GetTotalSum(), kCircle, 1);

  const auto first = bc->GetAudienceResult(1);
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->Audience->GetTotalSum(), 0);
  for (int32_t player = 1; player <= 4; ++player) {
    const auto result = bc->GetAudienceResult(player);
    EXPECT_EQ(Manager().GetAudienceResult(player), result);
    EXPECT_EQ(result->PlayerId, player);
    EXPECT_EQ(result->AudienceAttraction->Id, player);
    EXPECT_EQ(result->broadcastMaterial, Manager().GetCurrentProgrammeBroadcastMaterial(player));
    // Same coverage, same quality and same genre must give the same audience. The values are
    // compared group by group and without tolerance, so even a small advantage by player order
    // would show.
    EXPECT_EQ(Sides(result->Audience), Sides(first->Audience)) << player;
  }
  // The top audience is a whole number: the fraction of the sum is cut off, not rounded.
  EXPECT_EQ(bc->GetTopAudience(), static_cast<int32_t>(first->Audience->GetTotalSum()));
  EXPECT_EQ(Manager().GetCurrentAudience(3), bc->GetTopAudience());
  EXPECT_FLOAT_EQ(bc->GetTopAudienceRate(), first->GetAudienceQuotePercentage(-1));
  EXPECT_FLOAT_EQ(bc->GetTopQuality(), 0.5f);
  EXPECT_FLOAT_EQ(bc->GetTopAttraction(), first->AudienceAttraction->GetWeightedAverage());
  // Equal audiences share the first place: nobody's image changes.
  EXPECT_FLOAT_EQ(GetPublicImageOfPlayer(1)->ImageValues->GetTotalSum(), 0);
  // The broadcast works with the materials the manager holds, in the same order by player.
  EXPECT_EQ(Manager().currentProgrammeBroadcastMaterial, bc->PlayersBroadcasts);

  // The achievements read a player's audience through the link.
  InitModulePlayer();
  auto player = std::make_shared<TPlayer>();
  player->playerID = 2;
  GetPlayerCollection().Set(2, player);
  // The link hands out plain figures instead of the result object. For a player without a result,
  // such as 5, it answers with no value rather than with zeros.
  const auto figures = GetBroadcastLink().GetAudienceResult(GetPlayer(2)->playerID);
  ASSERT_TRUE(figures.has_value());
  EXPECT_FLOAT_EQ(figures->total, first->Audience->GetTotalSum());
  EXPECT_FLOAT_EQ(figures->quote, first->GetAudienceQuotePercentage(-1));
  EXPECT_FALSE(GetBroadcastLink().GetAudienceResult(5).has_value());
}

TEST_F(BroadcastManagerTest, MarketsOnlyWherePeopleAreReached) {
  AddAntenna(1, 310, 260);
  AddAntenna(2, 310, 260);
  AddAntenna(2, 100, 100);
  Maps().Update();
  TBroadcast bc;
  bc.AscertainPlayerMarkets();
  // An id names exactly the players who reach the people in it. Those around the shared point
  // belong to "12", those around (100, 100) to player 2 alone. Nobody is reached by player 1
  // alone, so there is no market "1".
  EXPECT_EQ(MarketIds(bc), (std::vector<String>{u"2", u"12"}));
  EXPECT_EQ(bc.GetMarketById(u"12"), bc.AudienceMarkets[1]);
  EXPECT_EQ(bc.GetMarketById(u"1"), nullptr);
  EXPECT_EQ(bc.AudienceMarkets[1]->playerIDs, (std::vector<int32_t>{1, 2}));

  // A player alone gets no market without stations at all.
  Maps().Initialize();
  // The broadcast still holds two markets from the first call and must end with none, so the list
  // is built anew and not added to.
  bc.AscertainPlayerMarkets();
  EXPECT_TRUE(bc.AudienceMarkets.empty());
}

TEST_F(BroadcastManagerTest, TheAttractionUsesTheClocksHourAndTheSurfersTheBroadcastsHour) {
  CreateImages();
  AntennasAtOnePoint({1});
  auto genre = Genre(0.5f, 0.5f);
  genre->TimeMods[10] = 1.0f;  // the fixture's clock stands at 10:00
  Manager().SetCurrentProgrammeBroadcastMaterial(1, Clip(1, 0.5f, genre));
  // The broadcast is set for 20:00 while the clock stays at 10:00. The genre has factor 1.0 at
  // hour 10 and 0.5 at the others, so the factor found tells which hour was read: the broadcast's
  // own hour would give 0.5.
  const auto bc = Manager().BroadcastProgramme(-1, 20, false, nullptr);
  const auto attraction = bc->GetAudienceResult(1)->AudienceAttraction;
  EXPECT_FLOAT_EQ(attraction->GenreTimeMod, 1.0f);
  EXPECT_EQ(Sides(bc->GetAudienceResult(1)->PotentialMaxAudience),
            Sides(bc->AudienceMarkets[0]->GetPotentialChannelSurfer(bc->Time)));
}

TEST_F(BroadcastManagerTest, ImagesChangeAfterMoreThanAThousandViewers) {
  CreateImages();
  for (int32_t player = 1; player <= 2; ++player)
    GetPublicImageOfPlayer(player)->ImageValues->InitValue(50, 50);
  // Read for 20:00, the hour of BroadcastWithChildren, because the image change of a group is
  // scaled by the share of it that may watch then.
  const float children = TBroadcast::GetPotentialAudienceModifier(GetWorldTime().MakeTime(1985, 2, 20, 0, 0))
                             ->GetGenderValue(G::CHILDREN, 1);
  struct Case {
    const char* what;
    float top;
    int32_t type;
    float first, second;  // the children's image change per gender
  };
  // Exactly 1000 viewers are not yet enough. Above that the leader gains and the player behind
  // loses: with a children's share of 0.16, images of 50 would move to 50.06 and 49.984. A news
  // show halves both steps, to 50.03 and 49.992.
  for (const Case& c : {
           Case{"1000 viewers", 1000, Type::PROGRAMME, 0, 0},
           Case{"1001 viewers", 1001, Type::PROGRAMME, 0.375f * children, -0.1f * children},
           Case{"a news show counts half", 1001, Type::NEWSSHOW, 0.1875f * children, -0.05f * children},
       }) {
    // The images are shared and each case changes them, so they go back to 50 before the next one.
    for (int32_t player = 1; player <= 2; ++player)
      GetPublicImageOfPlayer(player)->ImageValues->InitValue(50, 50);
    TBroadcastManager::ChangeImageCauseOfBroadcast(BroadcastWithChildren({c.top, 400}), c.type);
    EXPECT_NEAR(GetPublicImageOfPlayer(1)->ImageValues->GetGenderValue(G::CHILDREN, 2), 50 + c.first, 1e-4)
        << c.what;
    EXPECT_NEAR(GetPublicImageOfPlayer(2)->ImageValues->GetGenderValue(G::CHILDREN, 1), 50 + c.second, 1e-4)
        << c.what;
    // The other groups: equal audiences, one place, no change.
    EXPECT_FLOAT_EQ(GetPublicImageOfPlayer(1)->ImageValues->GetGenderValue(G::PENSIONERS, 1), 50) << c.what;
  }
}

TEST_F(BroadcastManagerTest, OutagesCarryTwoPercentOfTheLastAttraction) {
  CreateImages();
  AntennasAtOnePoint({1, 2, 3, 4});
  GiveEveryoneAProgramme();
  // The value of the regular broadcast is the starting point for the outages that follow, so it
  // has to be taken before the material is removed.
  const auto regular = Manager().BroadcastProgramme(-1, 20, false, nullptr)->Attractions[0];
  const float value = Uniform(regular);
  ASSERT_GT(value, 0);

  Manager().SetCurrentProgrammeBroadcastMaterial(1, nullptr);
  float expected = value;
  for (int32_t outage = 1; outage <= 3; ++outage) {
    // Each outage logs the same message. Without clearing the log, the entry of an earlier round
    // would satisfy the search in a later one.
    TLogger::ResetForTests();
    const auto bc = Manager().BroadcastProgramme(-1, 20 + outage, false, nullptr);
    // Each outage takes two percent of the previous attraction, not of the regular one. A value of
    // 0.5 would become 0.01, then 0.0002, then 0.000004. The tolerance below is therefore relative
    // to the expected value; a fixed one would soon be larger than the value itself.
    expected *= 0.02f;
    const auto result = bc->GetAudienceResult(1);
    EXPECT_EQ(result->Title, u"Malfunction!");
    EXPECT_EQ(result->broadcastOutage, 1);
    EXPECT_EQ(result->broadcastMaterial, nullptr);
    // The attraction counts the outages in a row, so it reads 1, 2 and 3 over the rounds.
    EXPECT_EQ(bc->Attractions[0]->Malfunction, outage);
    EXPECT_NEAR(Uniform(bc->Attractions[0]), expected, expected * 1e-3) << outage;
    EXPECT_EQ(bc->GetAudienceResult(2)->broadcastOutage, 0);
    const auto entries = LogEntries();
    EXPECT_NE(
        std::find(
            entries.begin(), entries.end(),
            u"DBG      | TBROADCAST.COMPUTEANDSETPLAYERSPROGRAMMEATTRACTION(): Player '1': Malfunction!"),
        entries.end());
  }
  // Without any history an outage is worth nothing.
  EXPECT_FLOAT_EQ(TBroadcast::CalculateMalfunction(nullptr)->GetTotalSum(), 0);
  EXPECT_FLOAT_EQ(TBroadcast::CalculateMalfunction(nullptr)->QualityOverTimeEffectMod, -0.9f);
}

TEST_F(BroadcastManagerTest, AFailingBroadcastIsComputedAgainAgainstTheOthers) {
  CreateImages();
  AntennasAtOnePoint({1, 2, 3, 4});
  GiveEveryoneAProgramme();
  const auto bc = Manager().BroadcastProgramme(-1, 20, false, nullptr);
  const auto before = Sides(bc->GetAudienceResult(1)->Audience);

  // Computed again with its material, a player's audience stays: the others still compete.
  bc->ReComputeAudienceOnlyForPlayer(1, nullptr, nullptr);
  EXPECT_EQ(Sides(bc->GetAudienceResult(1)->Audience), before);

  // Removes the material from the manager's programme slot and from the running broadcast, then
  // replaces the result of this player in both. The other players keep their figures: player 1
  // gains nothing from the viewers player 2 loses.
  Manager().SetBroadcastMalfunction(2, -1);
  EXPECT_EQ(Manager().GetCurrentProgrammeBroadcastMaterial(2), nullptr);
  EXPECT_EQ(bc->PlayersBroadcasts[1], nullptr);
  const auto failed = Manager().GetAudienceResult(2);
  EXPECT_EQ(failed, bc->GetAudienceResult(2));
  EXPECT_EQ(failed->broadcastOutage, 1);
  EXPECT_EQ(failed->Title, u"Malfunction!");
  EXPECT_FLOAT_EQ(failed->Audience->GetTotalSum(), 0);
  EXPECT_EQ(Sides(bc->GetAudienceResult(1)->Audience), before);
}

TEST_F(BroadcastManagerTest, TheSequenceKeepsThreeBroadcastsOfEachType) {
  TBroadcastSequence sequence;
  std::vector<std::shared_ptr<TBroadcast>> programmes;
  std::shared_ptr<TBroadcast> news;
  for (int32_t i = 0; i < 4; ++i) {
    auto bc = std::make_shared<TBroadcast>();
    bc->BroadcastType = Type::PROGRAMME;
    // The broadcast and its result share this attraction. Both references have to be cleared when
    // the broadcast is dropped, or the object would stay in memory.
    bc->SetAttraction(1, Attraction(0.3f));
    auto result = std::make_shared<TAudienceResult>();
    result->Audience->InitValue(10, 10);
    result->AudienceAttraction = bc->Attractions[0];
    result->competitionAttractionModifier = Filled(1);
    bc->SetAudienceResult(1, result);
    programmes.push_back(bc);
    sequence.SetCurrentBroadcast(bc);
    if (i == 1) {
      news = std::make_shared<TBroadcast>();
      news->BroadcastType = Type::NEWSSHOW;
      sequence.SetCurrentBroadcast(news);
    }
    if (i == 2) {
      // The order is now third programme, news, second programme, first programme. The question
      // for the programme before skips the current one, while the news show found is the latest,
      // since the current broadcast is not a news show.
      EXPECT_EQ(sequence.GetBeforeProgrammeBroadcast(), programmes[1]);
      EXPECT_EQ(sequence.GetFirst(Type::PROGRAMME, true), programmes[2]);
      EXPECT_EQ(sequence.GetBeforeNewsShowBroadcast(), news);
      EXPECT_EQ(sequence.GetBeforeBroadcast(), news);
    }
  }
  // The newest comes first. The limit of three counts per type: the fourth programme pushes out
  // the oldest programme, while the news show between them stays and takes no programme's place.
  EXPECT_EQ(sequence.sequence,
            (std::vector<std::shared_ptr<TBroadcast>>{programmes[3], programmes[2], news, programmes[1]}));
  EXPECT_EQ(sequence.GetCurrentBroadcast(), programmes[3]);
  const auto& dropped = *programmes[0];
  // A dropped broadcast gives up its attractions and modifiers but keeps its viewer figures. The
  // 140 are 10 viewers in each of 7 groups for 2 genders.
  EXPECT_EQ(dropped.Attractions, std::vector<std::shared_ptr<TAudienceAttraction>>(4));
  EXPECT_EQ(dropped.AudienceResults[0]->AudienceAttraction, nullptr);
  EXPECT_EQ(dropped.AudienceResults[0]->competitionAttractionModifier, nullptr);
  EXPECT_FLOAT_EQ(dropped.AudienceResults[0]->Audience->GetTotalSum(), 140);
  EXPECT_NE(programmes[1]->Attractions[0], nullptr);

  // A broadcast set again moves to the front; a negative amount keeps everything.
  sequence.SetCurrentBroadcast(programmes[1]);
  EXPECT_EQ(sequence.sequence.front(), programmes[1]);
  // Still four entries: the broadcast was moved, not entered twice.
  EXPECT_EQ(sequence.sequence.size(), 4u);
  sequence.amountOfEntriesToKeep = -1;
  // Nothing is dropped any more, so five new broadcasts on top of the four make nine.
  for (int32_t i = 0; i < 5; ++i) sequence.SetCurrentBroadcast(std::make_shared<TBroadcast>());
  EXPECT_EQ(sequence.sequence.size(), 9u);
}

TEST_F(BroadcastManagerTest, MaterialSlotsPerPlayer) {
  TBroadcastManager& manager = Manager();
  const auto clip = Clip(2, 0.5f);
  // Players count from 1, so player 0 is refused with false. The owner of the clip plays no part:
  // it belongs to player 2 and is still accepted in the slot of player 3.
  EXPECT_FALSE(manager.SetCurrentNewsShowBroadcastMaterial(0, clip));
  EXPECT_TRUE(manager.SetCurrentNewsShowBroadcastMaterial(3, clip));
  // The list grows just as far as the player number asks, with empty slots before it. Reading
  // beyond the end or with a negative number answers null.
  EXPECT_EQ(manager.currentNewsShowBroadcastMaterial.size(), 3u);
  EXPECT_EQ(manager.GetCurrentNewsShowBroadcastMaterial(3), clip);
  EXPECT_EQ(manager.GetCurrentNewsShowBroadcastMaterial(4), nullptr);
  EXPECT_EQ(manager.GetCurrentNewsShowBroadcastMaterial(-1), nullptr);
  manager.SetCurrentBroadcastMaterial(1, clip, Type::ADVERTISEMENT);
  manager.SetCurrentBroadcastMaterial(2, clip, Type::NEWS);  // anything else: programmes
  manager.SetCurrentBroadcastMaterial(0, clip, Type::PROGRAMME);
  EXPECT_EQ(manager.GetCurrentBroadcastMaterial(Type::ADVERTISEMENT),
            std::vector<TBroadcastManager::MaterialPtr>{clip});
  // Player 2's entry leaves an empty slot for player 1. The call for player 0 has changed nothing,
  // so the list still has two slots.
  EXPECT_EQ(manager.GetCurrentBroadcastMaterial(Type::PROGRAMME),
            (std::vector<TBroadcastManager::MaterialPtr>{nullptr, clip}));
  EXPECT_EQ(manager.GetCurrentBroadcastMaterial(Type::NEWSSHOW).size(), 3u);

  auto result = std::make_shared<TAudienceResult>();
  result->AudienceAttraction = Attraction(0.1f);
  manager.SetAudienceResult(0, result);
  EXPECT_TRUE(manager.audienceResults.empty());
  // Storing a result stamps the player number on it and on its attraction, so a result must not be
  // shared between players.
  manager.SetAudienceResult(2, result);
  EXPECT_EQ(result->PlayerId, 2);
  EXPECT_EQ(result->AudienceAttraction->Id, 2);
  EXPECT_EQ(manager.GetCurrentAudience(1), 0);
  // A player without a result gets an empty audience and not null, so callers can sum it without a
  // check.
  EXPECT_FLOAT_EQ(manager.GetCurrentAudienceObject(1)->GetTotalSum(), 0);
  EXPECT_EQ(manager.GetNewsGenreDefinition(0), nullptr);
  EXPECT_EQ(manager.GetCurrentBroadcast(), nullptr);
  manager.SetBroadcastMalfunction(1, -1);  // nothing broadcast yet: only the material goes
  EXPECT_EQ(manager.GetCurrentProgrammeBroadcastMaterial(1), nullptr);
}

TEST_F(BroadcastManagerTest, PredictionsRunWithoutMaterials) {
  AntennasAtOnePoint({1, 2, 3, 4});
  auto prediction = std::make_shared<TBroadcastAudiencePrediction>();
  // Before the first run the prediction already answers with empty audiences and results instead
  // of null.
  EXPECT_EQ(prediction->GetAudienceTotalSum(1), 0);
  EXPECT_FLOAT_EQ(prediction->GetAudience(1)->GetTotalSum(), 0);
  EXPECT_NE(prediction->GetAudienceResult(1), nullptr);

  prediction->SetAverageValueAttraction(1, 0.3f);
  prediction->SetAttraction(0, Attraction(1));  // ignored
  prediction->RunPrediction(-1, 20);
  ASSERT_NE(prediction->bc, nullptr);
  EXPECT_EQ(MarketIds(*prediction->bc), std::vector<String>{u"1234"});
  // Players without a set attraction are filled up to four for the run; they end with an audience
  // of 0.
  EXPECT_EQ(prediction->attractions.size(), 4u);
  const auto surfers = prediction->bc->AudienceMarkets[0]->GetPotentialChannelSurfer(prediction->bc->Time);
  // An attraction of 0.3 wins about 30 percent of the people who may tune in at that hour. The
  // check allows a difference of 8 people.
  EXPECT_NEAR(prediction->GetAudience(1)->GetTotalSum(), surfers->GetTotalSum() * 0.3f, 8);
  EXPECT_EQ(prediction->GetAudienceTotalSum(2), 0);
  EXPECT_EQ(prediction->GetAudienceTotalSum(1),
            static_cast<int32_t>(prediction->GetAudience(1)->GetTotalSum()));
}

TEST_F(BroadcastManagerTest, TheAudienceModifierScalesAnAudience) {
  seams.console->lines.clear();
  const auto modifier = TGameModifierManager::CreateAndInit(u"ModifyAudience", nullptr);
  ASSERT_NE(modifier, nullptr);
  EXPECT_EQ(modifier->ToString(), u"ModifierAudience");
  auto audience = Filled(10);
  auto params = TData::Create();
  params->Add(u"audience", Value(audience));
  // The modifier changes the very audience handed over in the parameters. Ten viewers in 14 places
  // make 140, and the default factor halves them to 70.
  EXPECT_EQ(modifier->ModifierFunc(params), 1);
  EXPECT_FLOAT_EQ(audience->GetTotalSum(), 70);
  EXPECT_EQ(modifier->Run(params), 1);  // running changes nothing
  EXPECT_FLOAT_EQ(audience->GetTotalSum(), 70);
  EXPECT_EQ(seams.console->lines, std::vector<String>{});

  // A factor other than the default shows that the copy takes over the value and is not just
  // created anew.
  std::dynamic_pointer_cast<TGameModifierAudience>(modifier)->audienceMod = 2;
  const auto copy = std::dynamic_pointer_cast<TGameModifierAudience>(modifier->Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->audienceMod, 2);

  const auto weather = std::make_shared<TGameModifierAudience_Weather>();
  EXPECT_EQ(weather->ToString(), u"ModifierAudience");
  // The weather kind reports success with 1 but leaves the audience at 70.
  EXPECT_EQ(weather->ModifierFunc(params), 1);
  EXPECT_FLOAT_EQ(audience->GetTotalSum(), 70);
  for (const auto& [kind, message] :
       {std::pair<std::shared_ptr<TGameModifierBase>, String>{
            modifier, u"ModifierAudience failed. Param misses 'audience'."},
        {weather, u"ModifierAudience:Weather failed. Param misses 'audience'."}}) {
    try {
      // Both kinds treat missing parameters as an error and throw, each with its own text, instead
      // of answering 0.
      kind->ModifierFunc(TData::Create());
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  EXPECT_EQ(TGameModifierManager::Create(u"modifyaudience")->Type().Name(), u"TGameModifierAudience");
}

TEST_F(BroadcastManagerTest, SavedBroadcastsKeepMarketsResultsAndFeedback) {
  InitModulePersist();
  AntennasAtOnePoint({1, 2});
  auto prediction = std::make_shared<TBroadcastAudiencePrediction>();
  prediction->SetAverageValueAttraction(1, 0.3f);
  prediction->SetAverageValueAttraction(2, 0.2f);
  prediction->RunPrediction(-1, 20);
  const auto bc = prediction->bc;
  // The added statement goes to the end of the list, so it can be found again after loading
  // whatever other statements the feedback holds.
  bc->GetFeedback(1)->AddFeedbackStatement(3, TBroadcastFeedback::QUALITY, 1);
  // Fills the top values before saving. Only then does the -1 after loading prove that they are
  // left out of the saved data.
  bc->FindTopValues();

  const auto read =
      TPersist::DeSerialize(Value(TPersist::Serialize(Value(prediction)))).As<TBroadcastAudiencePrediction>();
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->bc, nullptr);
  EXPECT_DOUBLE_EQ(read->bc->Time, bc->Time);
  EXPECT_EQ(MarketIds(*read->bc), MarketIds(*bc));
  EXPECT_EQ(read->bc->AudienceMarkets[0]->playerIDs, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Sides(read->bc->AudienceMarkets[0]->maxAudience), Sides(bc->AudienceMarkets[0]->maxAudience));
  for (int32_t player = 1; player <= 2; ++player) {
    const auto result = read->bc->GetAudienceResult(player);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Sides(result->Audience), Sides(bc->GetAudienceResult(player)->Audience));
    ASSERT_NE(result->AudienceAttraction, nullptr);
    // Compares the attraction held by the loaded result with the one held by the original
    // broadcast, so both places must agree after the round trip.
    EXPECT_EQ(Sides(result->AudienceAttraction), Sides(bc->Attractions[player - 1]));
    EXPECT_EQ(Sides(result->competitionAttractionModifier),
              Sides(bc->GetAudienceResult(player)->competitionAttractionModifier));
  }
  EXPECT_EQ(read->bc->Feedback[0]->FeedbackStatements.back()->ToString(), u"Statement: 3 / QUALITY = 1");
  EXPECT_EQ(read->bc->_TopAudience, -1);  // not saved: found again on request
  EXPECT_EQ(read->bc->GetTopAudience(), bc->GetTopAudience());
  EXPECT_EQ(read->attractions.size(), 4u);
}
