#include "game/broadcast/publicimage.h"

#include <gtest/gtest.h>

#include "broadcasttest.h"

namespace {

using G = ZVRTargetGroup;

class PublicImageTest : public BroadcastTest {};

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
  menOnly->GetAudienceMale()->InitValue(-0.5f);
  image->ChangeImageRelative(menOnly);
  EXPECT_FLOAT_EQ(image->ImageValues->GetGenderSum(1), 7 * 25);
  EXPECT_FLOAT_EQ(image->ImageValues->GetGenderSum(2), 7 * 50);
}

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
  auto change = Audience(1, 2);
  image->ChangeImage(change);
  EXPECT_EQ(LogEntries(), (std::vector<String>{
                              u"ERR      | CHANGEPUBLICIMAGERELATIVE(): Change player1's public image failed: "
                              u"no parameter given.",
                              u"ERR      | CHANGEPUBLICIMAGE(): Change player1's public image failed: "
                              u"no parameter given.",
                              u"DBG      | CHANGEPUBLICIMAGE(): Change player1's public image: " + change->ToString(),
                          }));
  EXPECT_FLOAT_EQ(image->ImageValues->GetTotalSum(), 14 * 30 + 21);
}

TEST_F(PublicImageTest, AverageImageWeighsBothGendersByThePopulation) {
  auto image = TPublicImage::Create(1);
  image->ImageValues->InitValue(50, 50);
  EXPECT_NEAR(image->GetAverageImage(), 100, 1e-4);
  image->ImageValues->InitValue(0, 20);
  EXPECT_NEAR(image->GetAverageImage(), 20, 1e-4);

  const auto mods = image->GetAttractionMods();
  EXPECT_EQ(ValuesOf(mods->audienceMale), SideValues(7, 1.0f));
  EXPECT_EQ(ValuesOf(mods->audienceFemale), SideValues(7, 1.2f));
  EXPECT_FLOAT_EQ(image->ImageValues->GetGenderSum(2), 140);
}

TEST_F(PublicImageTest, CollectionIndexesByPlayerIdAndAveragesThePlayers) {
  TPublicImageCollection& images = GetPublicImageCollection();
  for (int32_t id = 1; id <= 4; ++id) TPublicImage::Create(id);
  EXPECT_EQ(images.Get(0), nullptr);
  EXPECT_EQ(images.Get(5), nullptr);
  EXPECT_EQ(GetPublicImageOfPlayer(3), images.entries[2]);
  EXPECT_EQ(GetPublicImageOfPlayer(3)->playerID, 3);

  auto sixth = std::make_shared<TPublicImage>();
  images.Set(6, sixth);
  images.Set(0, sixth);
  images.Set(-2, sixth);
  ASSERT_EQ(images.entries.size(), 6u);
  EXPECT_EQ(images.entries[4], nullptr);
  EXPECT_EQ(images.Get(6), sixth);

  images.Initialize();
  EXPECT_TRUE(images.entries.empty());
  EXPECT_EQ(ValuesOf(images.GetAverage()->ImageValues->audienceMale), SideValues(7, 0));
  TPublicImage::Create(1)->ImageValues->InitValue(20, 20);
  TPublicImage::Create(2)->ImageValues->InitValue(40, 40);
  const auto average = images.GetAverage();
  EXPECT_EQ(average->playerID, -1);
  EXPECT_EQ(ValuesOf(average->ImageValues->audienceFemale), SideValues(7, 30));
  EXPECT_EQ(images.entries.size(), 2u);
}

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
    audiences.push_back(nullptr);
    TPublicImage::ChangeForTargetGroup(images, audiences, G::CHILDREN, 2);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(images[i]->audienceFemale->Children, c.weights[i]) << c.what << ", player " << i + 1;
      EXPECT_FLOAT_EQ(images[i]->audienceMale->Children, c.weights[i]) << c.what << ", player " << i + 1;
      EXPECT_FLOAT_EQ(images[i]->GetTotalValue(G::TEENAGERS), 0) << c.what;
    }
  }
}

TEST_F(PublicImageTest, RankingSetsRatherThanAddsAndRejectsGroupsOutsideTheSeven) {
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
      ADD_FAILURE() << group << " did not raise";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"ChangeForTargetGroup: unknown targetgroup \"" + IntToText(group) + u"\".");
    }
  }
}
