// The broadcasting library's state after the shared reset of tests (sharedstate.h): what a test
// added to the collections, the popularity manager and the filter list is gone without any fixture
// resetting it.
#include <gtest/gtest.h>

#include "Qelt/platform/sharedstate.h"
#include "broadcasttest.h"

TEST_F(BroadcastTest, TheSharedResetEmptiesTheCollectionsAndTheFilterList) {
  GetAdContractBaseCollection().Add(std::make_shared<TAdContractBase>());
  GetAdContractCollection().Add(std::make_shared<TAdContractBase>());
  GetPopularityManager().AddPopularity(TGenrePopularity::Create(u"g", 1, 1));
  GetMovieGenreDefinitionCollection().Set(1, std::make_shared<TMovieGenreDefinition>());
  GetNewsGenreDefinitionCollection().Set(1, std::make_shared<TNewsGenreDefinition>());
  TAdContractBaseFilter::Add(std::make_shared<TAdContractBaseFilter>());

  ResetSharedState();

  EXPECT_EQ(GetAdContractBaseCollection().GetCount(), 0);
  EXPECT_TRUE(GetAdContractCollection().list.empty());
  EXPECT_EQ(GetPopularityManager().GetByGUID(u"g"), nullptr);
  EXPECT_EQ(GetMovieGenreDefinitionCollection().Get(1), nullptr);
  EXPECT_EQ(GetNewsGenreDefinitionCollection().Get(1), nullptr);
  EXPECT_EQ(TAdContractBaseFilter::GetCount(), 0);
}
