// The players reach their programme collections, and the achievements the news shows, through the
// broadcast link.
#include <gtest/gtest.h>

#include "game/base/player.h"
#include "game/base/worldlinks.h"
#include "game/broadcast/broadcasttest.h"
#include "game/content/programmelicencecollection.h"
#include "game/programming/news.h"
#include "game/programming/newsshow.h"
#include "game/programming/playerprogrammecollection.h"

namespace {

// Sets up the collection and player modules on top of the broadcast fixture, so that calls through
// the broadcast link find something that answers them.
class ProgrammeCollectionLinkTest : public BroadcastTest {
 protected:
  ProgrammeCollectionLinkTest() {
    InitModulePlayerProgrammeCollection();
    InitModulePlayer();
  }
};

}  // namespace

TEST_F(ProgrammeCollectionLinkTest, APlayerFindsItsCollectionAndEmptiesItsSuitcaseThroughTheLink) {
  // Create(1) also files the collection under player 1, which is how the player finds it below.
  // Player 2 has none and gets null.
  const auto collection = std::make_shared<TPlayerProgrammeCollection>()->Create(1);
  auto player = std::make_shared<TPlayer>();
  player->playerID = 1;
  GetPlayerCollection().Set(1, player);
  EXPECT_EQ(GetPlayer(1)->GetProgrammeCollection(), collection);
  EXPECT_EQ(GetBroadcastLink().GetProgrammeCollection(2), nullptr);

  auto licence = std::make_shared<TProgrammeLicence>();
  licence->licenceType = ZVRProgrammeLicenceType::SINGLE;
  licence->SetData(std::make_shared<TProgrammeData>());
  licence->owner = 1;
  ASSERT_EQ(collection->AddProgrammeLicenceToSuitcase(licence), 1);
  // The flag only requests the emptying; the call after it does the work. The licence must move
  // back into the collection and not be lost with the suitcase.
  player->emptyProgrammeSuitcase = 1;
  player->EmptyProgrammeSuitcaseIfNeeded();
  EXPECT_TRUE(collection->HasProgrammeLicence(licence));
  EXPECT_EQ(collection->GetSuitcaseProgrammeLicenceCount(), 0);
}

TEST_F(ProgrammeCollectionLinkTest, TheAchievementsReadANewsShowsOwnerSlotsGenreQualityAndKeywords) {
  auto event = std::make_shared<TNewsEvent>();
  event->genre = ZVRNewsGenre::SPORT;
  event->qualityRaw = 0.5f;
  event->AddKeyword(u"soccer");
  const auto news = TNews::Create(u"", 0, event);
  // Only the middle place is filled. Slots count from 1, so the news is found at 2, while the
  // empty slots 1 and 3 and the numbers 0 and 4 outside the show all give null.
  const auto show = TNewsShow::Create(u"News", 3, nullptr, news, nullptr);
  const BroadcastLink& link = GetBroadcastLink();
  EXPECT_TRUE(link.IsNewsShow(show));
  EXPECT_FALSE(link.IsNewsShow(news));
  EXPECT_EQ(link.GetNewsShowOwner(show), 3);
  struct Case {
    int32_t slot;
    ObjectPtr news;
  };
  for (const Case& c :
       {Case{1, nullptr}, Case{2, news}, Case{3, nullptr}, Case{0, nullptr}, Case{4, nullptr}}) {
    EXPECT_EQ(link.GetNewsShowNews(show, c.slot), c.news) << c.slot;
  }
  EXPECT_EQ(link.GetNewsGenre(news), ZVRNewsGenre::SPORT);
  EXPECT_FLOAT_EQ(link.GetNewsQuality(news), news->GetQuality());
  EXPECT_TRUE(link.NewsHasKeyword(news, u"soccer"));
  EXPECT_FALSE(link.NewsHasKeyword(news, u"chess"));
  // The show contains news with this keyword, but the query is answered for a news item only and
  // does not look inside a show.
  EXPECT_FALSE(link.NewsHasKeyword(show, u"soccer"));
}
