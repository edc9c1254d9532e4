/*
 * Checks how a player's public image is changed, averaged, ranked and looked up, and how a game
 * modifier applies such changes. An image holds seven group values for men and seven for women, so
 * sums over a whole image are written as 14 times a value. The first tests call TPublicImage and
 * its collection directly. The later ones build a modifier from a TData record, run it with a
 * second record that names the player, and then read the image back from the shared collection.
 * TPublicImage::Create files the new image in that collection, which is why many tests ignore its
 * result. Log lines pile up during a test, so their order follows the order of the calls.
 */
#include "game/broadcast/publicimage.h"

#include <gtest/gtest.h>

#include "Qelt/platform/sharedstate.h"
#include "broadcasttest.h"
#include "game/base/player.h"
#include "game/base/worldlinks.h"

namespace {

using G = ZVRTargetGroup;

class PublicImageTest : public BroadcastTest {};

// Puts one number into all seven groups of a side, so an expected side can be written as
// SideValues(7, x). Each call returns a new object, which lets a test change it freely.
std::shared_ptr<TAudience> Audience(float men, float women) {
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(men, women);
  return audience;
}

// An audience of a player with only a children's total.
std::shared_ptr<TAudience> Ranked(int32_t id, float children) {
  auto audience = std::make_shared<TAudience>();
  audience->Id = id;
  audience->SetTotalValue(G::CHILDREN, children, 0.5f);
  return audience;
}

}  // namespace

// Both kinds of change must end within 0 to 100. A relative change adds a share of the present
// value: 40 + 40 * -0.5 = 20, and 40 + 40 * 2 = 120, which is cut to 100. An absolute change is
// added as it is: 20 - 30 = -10 becomes 0.
TEST_F(PublicImageTest, ChangesAreHeldBetweenZeroAndHundred) {
  struct Case {
    const char* what;
    float start;
    float change;
    bool relative;
    float result;
  };
  for (const Case& c : {
           Case{"relative -0.5 halves", 40, -0.5f, true, 20},
           Case{"relative +2 is cut at 100", 40, 2, true, 100},
           Case{"absolute -30 is cut at 0", 20, -30, false, 0},
           Case{"absolute +15", 20, 15, false, 35},
       }) {
    // A new image per case, so that no case starts from the result of the one before.
    auto image = TPublicImage::Create(1);
    image->ImageValues->InitValue(c.start, c.start);
    auto change = Audience(c.change, c.change);
    c.relative ? image->ChangeImageRelative(change) : image->ChangeImage(change);
    EXPECT_EQ(ValuesOf(image->ImageValues->audienceMale), SideValues(7, c.result)) << c.what;
    EXPECT_EQ(ValuesOf(image->ImageValues->audienceFemale), SideValues(7, c.result)) << c.what;
  }

  // One side of the change only: the other side keeps its values.
  auto image = TPublicImage::Create(2);
  image->ImageValues->InitValue(50, 50);
  auto menOnly = std::make_shared<TAudience>();
  // Only the male side is given a value. The men go from 50 to 50 + 50 * -0.5 = 25, while the
  // women keep 50.
  menOnly->GetAudienceMale()->InitValue(-0.5f);
  image->ChangeImageRelative(menOnly);
  EXPECT_FLOAT_EQ(image->ImageValues->GetGenderSum(1), 7 * 25);
  EXPECT_FLOAT_EQ(image->ImageValues->GetGenderSum(2), 7 * 50);
}

// A change of zeros and a missing change are different things: the first is passed over silently,
// the second leaves an error in the log. Neither alters the image.
TEST_F(PublicImageTest, EmptyAndMissingChangesAreLogged) {
  auto image = TPublicImage::Create(1);
  image->ImageValues->InitValue(30, 30);
  auto balanced = Audience(0, 0);
  image->ChangeImage(balanced);
  image->ChangeImageRelative(balanced);
  EXPECT_TRUE(LogEntries().empty());
  EXPECT_FLOAT_EQ(image->ImageValues->GetTotalSum(), 14 * 30);

  image->ChangeImageRelative(nullptr);
  image->ChangeImage(nullptr);
  // The change adds 1 to seven male groups and 2 to seven female ones, 21 in all, on top of the
  // untouched 14 * 30.
  auto change = Audience(1, 2);
  image->ChangeImage(change);
  // The relative call came first, so its error leads. The last line ends with the change's own
  // text, which is why it is built from the object and not spelled out.
  EXPECT_EQ(LogEntries(),
            (std::vector<String>{
                u"ERR      | CHANGEPUBLICIMAGERELATIVE(): Change player1's public image failed: "
                u"no parameter given.",
                u"ERR      | CHANGEPUBLICIMAGE(): Change player1's public image failed: "
                u"no parameter given.",
                u"DBG      | CHANGEPUBLICIMAGE(): Change player1's public image: " + change->ToString(),
            }));
  EXPECT_FLOAT_EQ(image->ImageValues->GetTotalSum(), 14 * 30 + 21);
}

// Within a side all groups are equal here, so their weights cannot shift that side's average. The
// expected figures are the two sides added up: 50 + 50 = 100 and 0 + 20 = 20.
TEST_F(PublicImageTest, AverageImageWeighsBothGendersByThePopulation) {
  auto image = TPublicImage::Create(1);
  image->ImageValues->InitValue(50, 50);
  EXPECT_NEAR(image->GetAverageImage(), 100, 1e-4);
  image->ImageValues->InitValue(0, 20);
  EXPECT_NEAR(image->GetAverageImage(), 20, 1e-4);

  // A modifier is 1 plus a hundredth of the image value: 0 gives 1.0 and 20 gives 1.2. The mods
  // are a separate object, as the female sum of 7 * 20 = 140 shows afterwards.
  const auto mods = image->GetAttractionMods();
  EXPECT_EQ(ValuesOf(mods->audienceMale), SideValues(7, 1.0f));
  EXPECT_EQ(ValuesOf(mods->audienceFemale), SideValues(7, 1.2f));
  EXPECT_FLOAT_EQ(image->ImageValues->GetGenderSum(2), 140);
}

// Player ids count from 1 and the entries from 0, so player 3 sits at index 2. Ids outside the
// list, below or above, give null.
TEST_F(PublicImageTest, CollectionIndexesByPlayerIdAndAveragesThePlayers) {
  TPublicImageCollection& images = GetPublicImageCollection();
  for (int32_t id = 1; id <= 4; ++id) TPublicImage::Create(id);
  EXPECT_EQ(images.Get(0), nullptr);
  EXPECT_EQ(images.Get(5), nullptr);
  EXPECT_EQ(GetPublicImageOfPlayer(3), images.entries[2]);
  EXPECT_EQ(GetPublicImageOfPlayer(3)->playerID, 3);

  auto sixth = std::make_shared<TPublicImage>();
  // Setting id 6 stretches the list to six entries and leaves a null gap at index 4 for player 5.
  // Code that walks the entries must expect such gaps. The ids 0 and -2 are ignored and do not
  // change the size.
  images.Set(6, sixth);
  images.Set(0, sixth);
  images.Set(-2, sixth);
  ASSERT_EQ(images.entries.size(), 6u);
  EXPECT_EQ(images.entries[4], nullptr);
  EXPECT_EQ(images.Get(6), sixth);

  images.Initialize();
  EXPECT_TRUE(images.entries.empty());
  // With no images there is nothing to divide by, and the average is still an object, filled with
  // zeros.
  EXPECT_EQ(ValuesOf(images.GetAverage()->ImageValues->audienceMale), SideValues(7, 0));
  TPublicImage::Create(1)->ImageValues->InitValue(20, 20);
  TPublicImage::Create(2)->ImageValues->InitValue(40, 40);
  const auto average = images.GetAverage();
  // The average of 20 and 40 is 30. Its id of -1 belongs to no player, and the list still has two
  // entries, so building the average does not file it in the collection.
  EXPECT_EQ(average->playerID, -1);
  EXPECT_EQ(ValuesOf(average->ImageValues->audienceFemale), SideValues(7, 30));
  EXPECT_EQ(images.entries.size(), 2u);
}

TEST_F(PublicImageTest, PlayersReachTheirImageThroughTheBroadcastLink) {
  InitModulePlayer();
  ResetSharedState();  // what the module installed while initialising stays
  auto player = std::make_shared<TPlayer>();
  player->playerID = 2;
  GetPlayerCollection().Set(2, player);
  const auto image = TPublicImage::Create(2);
  EXPECT_EQ(GetPlayer(2)->GetPublicImage(), image);
  {
    // The links are put back when this block ends, which the lookup after it relies on. With the
    // hook set to null a player gets no image instead of a call through an empty function.
    ScopedWorldLinks links;
    links.Broadcast().GetPublicImage = nullptr;
    EXPECT_EQ(GetPlayer(2)->GetPublicImage(), nullptr);
  }
  EXPECT_EQ(GetPlayer(2)->GetPublicImage(), image);
}

// Players with equal totals share a place, and the number of different places picks the set of
// weights. With totals of 300, 100, 300 and 200 there are three places: players 1 and 3 get 0.7,
// player 4 gets 0.3 and player 2 gets -0.2. If all tie, nobody gains or loses. Totals are compared
// without their fraction, so 500.9 equals 500.2 but beats 499.9.
TEST_F(PublicImageTest, RankingGivesPlacesWithTiesAndWeightsByTheirNumber) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, float>> audiences;  // player id, children
    std::vector<float> weights;                        // per player 1 to 4
  };
  for (const Case& c : {
           Case{"four places", {{1, 400}, {2, 300}, {3, 200}, {4, 100}}, {0.7f, 0.4f, 0.1f, -0.2f}},
           Case{"three places", {{1, 300}, {2, 100}, {3, 300}, {4, 200}}, {0.7f, -0.2f, 0.7f, 0.3f}},
           Case{"two places", {{1, 500}, {2, 500}, {3, 300}}, {0.75f, 0.75f, -0.2f, 0}},
           Case{"one place", {{1, 100}, {2, 100}, {3, 100}, {4, 100}}, {0, 0, 0, 0}},
           Case{"truncated totals tie", {{1, 500.9f}, {2, 500.2f}, {3, 499.9f}}, {0.75f, 0.75f, -0.2f, 0}},
           Case{"ids without an image", {{7, 600}, {1, 500}, {0, 400}, {2, 300}}, {0.4f, -0.2f, 0, 0}},
       }) {
    std::vector<std::shared_ptr<TAudience>> images;
    for (int i = 0; i < 4; ++i) images.push_back(Audience(0, 0));
    std::vector<std::shared_ptr<TAudience>> audiences;
    for (const auto& [id, children] : c.audiences) audiences.push_back(Ranked(id, children));
    // A null audience in the list must be skipped and must not count as a place.
    audiences.push_back(nullptr);
    // The image at index i belongs to player i + 1. They start at zero, so what is read afterwards
    // is the weight itself. The last argument scales it: the winner of two places gets 0.75 with 2
    // here and 0.375 with 1 in the next test.
    TPublicImage::ChangeForTargetGroup(images, audiences, G::CHILDREN, 2);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(images[i]->audienceFemale->Children, c.weights[i]) << c.what << ", player " << i + 1;
      EXPECT_FLOAT_EQ(images[i]->audienceMale->Children, c.weights[i]) << c.what << ", player " << i + 1;
      // A ranking touches its own target group and leaves the others alone.
      EXPECT_FLOAT_EQ(images[i]->GetTotalValue(G::TEENAGERS), 0) << c.what;
    }
  }
}

TEST_F(PublicImageTest, RankingSetsRatherThanAddsAndRejectsGroupsOutsideTheSeven) {
  // The first image starts at 9 so that adding would show: 9.375 instead of 0.375. The second is
  // null, so player 2 takes a place in the ranking but nothing can be written for that player.
  std::vector<std::shared_ptr<TAudience>> images = {Audience(9, 9), nullptr};
  auto first = std::make_shared<TAudience>();
  first->Id = 1;
  first->SetTotalValue(G::PENSIONERS, 10);
  auto second = std::make_shared<TAudience>();
  second->Id = 2;
  TPublicImage::ChangeForTargetGroup(images, {second, first}, G::PENSIONERS, 1);
  EXPECT_FLOAT_EQ(images[0]->audienceMale->Pensioners, 0.375f);
  EXPECT_FLOAT_EQ(images[0]->audienceFemale->Manager, 9);

  for (int32_t group : {3, 0, 128}) {
    try {
      TPublicImage::ChangeForTargetGroup(images, {first}, group, 1);
      // Without this line a call that raises nothing would let the test pass.
      ADD_FAILURE() << group << " did not raise";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"ChangeForTargetGroup: unknown targetgroup \"" + IntToText(group) + u"\".");
    }
  }
}

namespace {

// Players 1 to 3 start with 10 in all 14 values, a total of 140. The tests compare against that,
// and an id above 3 stands for a channel without an image.
class PublicImageModifierTest : public PublicImageTest {
 protected:
  PublicImageModifierTest() {
    for (int32_t id = 1; id <= 3; ++id) TPublicImage::Create(id)->ImageValues->InitValue(10, 10);
  }
  // Creation goes through the manager by the modifier's name, so a null result means that the data
  // was turned down. Tests that need the fields cast the result to the concrete type.
  static std::shared_ptr<TGameModifierBase> Make(const std::shared_ptr<TData>& data) {
    return TGameModifierManager::CreateAndInit(u"modifyChannelPublicImage", data);
  }
  // The record of TData's chained calls (they return the record itself).
  static std::shared_ptr<TData> Keep(TData& record) { return record.Self<TData>(); }
  static std::shared_ptr<TData> Player(int32_t id) {
    return Keep(TData::Create()->AddNumber(u"playerID", id));
  }
};

}  // namespace

// The change is read in a fixed order of rank: a set or an audience under "value" comes first,
// then the gender values, then a plain number.
TEST_F(PublicImageModifierTest, TheChangeComesFromValueOrTheGenderValues) {
  auto perGroup = std::make_shared<TAudienceBase>();
  perGroup->Init(1, 2, 3, 4, 5, 6, 7);
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(-1, 3);
  struct Case {
    const char* what;
    std::shared_ptr<TData> data;
    SideValues men, women;
  };
  // A plain number is shared between the genders, so 10 means 5 for each side: 10 + 5 = 15 as an
  // absolute change, 10 + 10 * 5 = 60 as a relative one. A gender value counts in full, so a
  // "valueMale" of 4 gives 14. A set applies to both genders as it is.
  for (const Case& c : {
           Case{"a number, absolute", Keep(TData::Create()->AddNumber(u"value", 10)), SideValues(7, 15),
                SideValues(7, 15)},
           Case{"a number, relative",
                Keep(TData::Create()->AddNumber(u"value", 10).AddBoolString(u"valueIsRelative", u"true")),
                SideValues(7, 60), SideValues(7, 60)},
           Case{"men only", Keep(TData::Create()->AddNumber(u"valueMale", 4)), SideValues(7, 14),
                SideValues(7, 10)},
           Case{"gender values before the number",
                Keep(TData::Create()->AddNumber(u"valueFemale", 2).AddNumber(u"value", 10)),
                SideValues(7, 10), SideValues(7, 12)},
           Case{"a set for both genders",
                Keep(TData::Create()->Add(u"value", perGroup)),
                {11, 12, 13, 14, 15, 16, 17},
                {11, 12, 13, 14, 15, 16, 17}},
           Case{"a set wins over the gender values",
                Keep(TData::Create()->Add(u"value", perGroup).AddNumber(u"valueMale", 50)),
                {11, 12, 13, 14, 15, 16, 17},
                {11, 12, 13, 14, 15, 16, 17}},
           Case{"an audience", Keep(TData::Create()->Add(u"value", audience)), SideValues(7, 9),
                SideValues(7, 13)},
       }) {
    // The cases share player 2, whose image has to go back to 10 before each of them.
    GetPublicImageOfPlayer(2)->ImageValues->InitValue(10, 10);
    auto modifier = Make(c.data);
    ASSERT_NE(modifier, nullptr) << c.what;
    audience->AddFloat(100);  // the modifier holds a copy of an audience
    EXPECT_EQ(modifier->Run(Player(2)), 1) << c.what;
    // Takes the shared audience back to -1 and 3, because the modifier of a later case is made
    // from it.
    audience->SubtractFloat(100);
    const auto image = GetPublicImageOfPlayer(2)->ImageValues;
    EXPECT_EQ(ValuesOf(image->audienceMale), c.men) << c.what;
    EXPECT_EQ(ValuesOf(image->audienceFemale), c.women) << c.what;
  }
  EXPECT_FLOAT_EQ(GetPublicImageOfPlayer(1)->ImageValues->GetTotalSum(), 140);
}

// A zero, an empty record, a text that is no number and a null record all end without a modifier.
// Each writes one line, which makes four.
TEST_F(PublicImageModifierTest, WithoutAChangeNoModifierIsMade) {
  for (const auto& data : {Keep(TData::Create()->AddNumber(u"value", 0)), TData::Create(),
                           Keep(TData::Create()->AddString(u"value", u"none").AddNumber(u"playerID", 1))}) {
    EXPECT_EQ(Make(data), nullptr);
  }
  EXPECT_EQ(Make(nullptr), nullptr);
  const String text = u": No valid \"value\"-value provided. Modifier not created.";
  const String line = u"DBG      | TGAMEMODIFIERPUBLICIMAGE_MODIFY.INIT()" + text;
  // The logger blanks a function that repeats the line before.
  const String repeated = u"DBG      | " + String(38, u' ') + text;
  EXPECT_EQ(LogEntries(), (std::vector<String>{line, repeated, repeated, repeated}));
}

// A player must be on the first list, if there is one, and must not be on the second. Player 3 is
// on both and is refused, so the exclusion wins. Ids of 0 and -1 name no player and pass, as does
// a run without parameters.
TEST_F(PublicImageModifierTest, PlayerListsOfTheConditionsIgnoreBlanks) {
  auto conditions = TData::Create();
  conditions->AddString(u"broadcaster_inPlayerIDs", u" 1, 3 ,")
      .AddString(u"broadcaster_notInPlayerIDs", u"3 ");
  auto data = TData::Create();
  data->AddNumber(u"value", 2).Add(u"conditions", conditions);
  auto modifier = std::dynamic_pointer_cast<TGameModifierPublicImage_Modify>(Make(data));
  ASSERT_NE(modifier, nullptr);
  struct Case {
    int32_t player;
    bool fulfilled;
  };
  for (const Case& c : {Case{0, true}, Case{-1, true}, Case{1, true}, Case{2, false}, Case{3, false}}) {
    EXPECT_EQ(modifier->ParamConditionsFulfilled(Player(c.player)), c.fulfilled) << c.player;
  }
  EXPECT_TRUE(modifier->ParamConditionsFulfilled(nullptr));

  auto blank = TData::Create();
  // Lists that hold nothing but blanks and commas set no limit. Otherwise player 2 would be
  // refused for not being on an empty list.
  blank->AddString(u"broadcaster_inPlayerIDs", u" , ").AddString(u"broadcaster_notInPlayerIDs", u"");
  auto open = std::dynamic_pointer_cast<TGameModifierPublicImage_Modify>(
      Make(Keep(TData::Create()->AddNumber(u"value", 2).Add(u"conditions", blank))));
  EXPECT_TRUE(open->ParamConditionsFulfilled(Player(2)));

  // A run whose conditions fail changes nothing and does not count as run.
  EXPECT_EQ(modifier->Run(Player(2)), 0);
  EXPECT_FALSE(modifier->HasFlag(TGameModifierBase::FLAG_ACTIVATED));
  EXPECT_EQ(modifier->Run(Player(1)), 1);
  // The value 2 is halved between the genders, so each of the 14 values rises from 10 to 11.
  EXPECT_FLOAT_EQ(GetPublicImageOfPlayer(1)->ImageValues->GetTotalSum(), 14 * 11);
  EXPECT_FLOAT_EQ(GetPublicImageOfPlayer(2)->ImageValues->GetTotalSum(), 14 * 10);
}

TEST_F(PublicImageModifierTest, RunsNeedAnImageAndAValueAndLogTheirText) {
  auto data = TData::Create();
  data->AddNumber(u"value", 4).AddNumber(u"playerID", 7).AddString(u"log", u"Scandal on channel 3");
  auto missing = Make(data);
  ASSERT_NE(missing, nullptr);
  // The modifier's own player id wins over that of the run. Player 3 has an image, but the run
  // looks for channel 7 and fails.
  EXPECT_EQ(missing->Run(Player(3)), 0);

  // With an id of 0 the modifier takes the player from the run's parameters instead. The data is
  // read when the modifier is made, so a new one is needed.
  data->AddNumber(u"playerID", 0);
  auto modifier = std::dynamic_pointer_cast<TGameModifierPublicImage_Modify>(Make(data));
  ASSERT_NE(modifier, nullptr);
  auto unset = std::dynamic_pointer_cast<TGameModifierPublicImage_Modify>(modifier->Copy());
  // The value is removed from a copy, which leaves the original fit for the successful run below.
  unset->value = nullptr;
  EXPECT_EQ(unset->RunFunc(Player(3)), 0);
  EXPECT_EQ(modifier->Run(Player(3)), 1);
  EXPECT_FLOAT_EQ(GetPublicImageOfPlayer(3)->ImageValues->GetTotalSum(), 14 * 12);

  const std::vector<String> entries = LogEntries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(
      entries[0],
      u"ERR      | TGAMEMODIFIERPUBLICIMAGE_MODIFY.RUN(): Failed, public image for channel \"7\" not found.");
  // Compared from the first colon on, which leaves the level and the function name out of the
  // check.
  EXPECT_EQ(entries[1].substr(entries[1].find(u':')), u": Failed, invalid value set.");
  EXPECT_EQ(entries[2], u"DBG      | TGAMEMODIFIERPUBLICIMAGE_MODIFY.RUN(): Scandal on channel 3");
  // The first 63 characters end just before the text of the change. This line follows the
  // modifier's own log text, so that text is written before the image is changed.
  EXPECT_EQ(entries[3].substr(0, 63), u"DBG      | CHANGEPUBLICIMAGE(): Change player3's public image: ");
}

// The value and the conditions are copied as objects of their own with equal content, so a later
// change to one modifier cannot reach the other. The log text stays behind.
TEST_F(PublicImageModifierTest, CopiesTakeEverythingButTheLogText) {
  auto conditions = TData::Create();
  conditions->AddString(u"broadcaster_inPlayerIDs", u"2");
  auto data = TData::Create();
  data->AddNumber(u"valueMale", 0.5f)
      .AddBoolString(u"valueIsRelative", u"TRUE")
      .AddNumber(u"playerID", 2)
      .Add(u"conditions", conditions)
      .AddString(u"log", u"text")
      .AddString(u"_name", u"image boost");
  auto modifier = std::dynamic_pointer_cast<TGameModifierPublicImage_Modify>(Make(data));
  ASSERT_NE(modifier, nullptr);
  EXPECT_EQ(modifier->GetName(), u"image boost");
  auto copy = std::dynamic_pointer_cast<TGameModifierPublicImage_Modify>(modifier->Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->playerID, 2);
  EXPECT_EQ(copy->valueIsRelative, 1);
  EXPECT_EQ(copy->logText, u"");
  EXPECT_EQ(copy->GetName(), u"image boost");
  EXPECT_NE(copy->value, modifier->value);
  EXPECT_EQ(copy->value->SerializeTAudienceToString(), modifier->value->SerializeTAudienceToString());
  EXPECT_NE(copy->paramConditions, modifier->paramConditions);
  EXPECT_EQ(copy->paramConditions->GetString(u"broadcaster_inPlayerIDs"), u"2");
  // No parameters are needed, since the copy carries player id 2 and conditions pass on null. The
  // men rise by half, from 10 to 15.
  EXPECT_EQ(copy->Run(nullptr), 1);
  EXPECT_FLOAT_EQ(GetPublicImageOfPlayer(2)->ImageValues->GetGenderSum(1), 7 * 15);
}
