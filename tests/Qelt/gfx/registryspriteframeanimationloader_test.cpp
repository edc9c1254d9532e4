/*
 * Reads animation XML through a registry loader and checks that the resulting sprite frame
 * animation collections can be fetched from the registry by guid. SetUp initialises the module,
 * clears the log and copies the XML fixtures into the faked file system before the reader is made.
 * Failures are observed in two shared places, the application log and the singleton that tracks
 * unloaded resources.
 */
#include "Qelt/gfx/registryspriteframeanimationloader.h"

#include <gtest/gtest.h>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/registryqueue.h"
#include "Qelt/platform/singleton.h"
#include "entityfixtures.h"

namespace {

class FrameAnimationLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleRegistrySpriteFrameAnimationLoader();
    TLogger::ResetForTests();
    CopyEntityFixture(*seams.files, "animations.xml");
    CopyEntityFixture(*seams.files, "badanimations.xml");
    reader = std::make_shared<TRegistryLoader>();
    reader->SetBaseURI(u"entities/");
  }
  // Matches by suffix, so whatever the logger writes before the message does not matter.
  int ErrorLines() const {
    int count = 0;
    for (const Value& line : *TLogger::AppLog()->Strings) {
      if (EndsWith(line.Text(),
                   u"TREGISTRYSPRITEFRAMEANIMATIONLOADER.LOADFROMCONFIG(): Failed to load collection from "
                   u"data set.")) {
        ++count;
      }
    }
    return count;
  }

  // Declared before the reader, so it is destroyed after it.
  ScopedSeams seams;
  std::shared_ptr<TRegistryLoader> reader;
};

}  // namespace

TEST_F(FrameAnimationLoaderTest, CollectionsByGuidAndCopies) {
  auto loader = TRegistryLoader::GetResourceLoader(u"SpriteFrameAnimations");
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->name, u"SpriteFrameAnimation");
  EXPECT_EQ(loader->directLoading, 0);
  EXPECT_EQ(std::dynamic_pointer_cast<TRegistrySpriteFrameAnimationLoader>(loader)->_createdDefaults, 1)
      << "the first reader made the defaults";

  ASSERT_EQ(reader->LoadFromXML(u"animations.xml", 1), 1);
  // The guid is spelled differently here and in the copy's config below; both must find the same
  // collection.
  auto doors = GetSpriteFrameAnimationCollectionFromRegistry(u"DOORANIMS");
  ASSERT_NE(doors, nullptr);
  EXPECT_EQ(doors->animations->Count(), 2);
  EXPECT_EQ(doors->getCurrentAnimationName(), u"closed") << "the last one set, with no default";
  EXPECT_EQ(doors->Get(u"open")->repeatTimes, 0);

  auto figure = GetSpriteFrameAnimationCollectionFromRegistry(u"figureAnims");
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->getCurrentAnimationName(), u"walkleft");
  EXPECT_EQ(figure->animations->Count(), 2) << "only spriteframeanimation elements";
  auto walk = figure->Get(u"walkLeft");
  EXPECT_EQ(walk->frames, std::vector<int>({0, 1, 2, 3}));
  // One time per frame: the first frame lasts 0.12, the other three 0.1.
  EXPECT_EQ(walk->framesTime, std::vector<float>({0.12f, 0.1f, 0.1f, 0.1f}));
  EXPECT_FLOAT_EQ(figure->Get(u"standFront")->randomness, 0.5f);

  // The copy loaded once its source existed; it is not stored, and nothing failed for good.
  EXPECT_EQ(ErrorLines(), 1) << "the copy's first attempt";
  EXPECT_EQ(TRegistryUnloadedResourceCollection::GetInstance()->GetFailedCount(), 0);

  // Calls the loader directly, with a config that holds nothing but the guid of the source.
  auto copy = std::dynamic_pointer_cast<TSpriteFrameAnimationCollection>(loader->LoadFromConfig(
      [] {
        auto config = TData::Create();
        config->AddString(u"copyGuid", u"doorAnims");
        return config;
      }(),
      u"spriteframeanimations"));
  ASSERT_NE(copy, nullptr);
  // Compares pointers, so a change to an animation through the copy would also show in the source.
  EXPECT_EQ(copy->Get(u"open"), doors->Get(u"open")) << "copies share the animations";
  // The second argument is returned when the guid is unknown; without it the result is null.
  EXPECT_EQ(GetSpriteFrameAnimationCollectionFromRegistry(u"unknown", Value(copy)), copy);
  EXPECT_EQ(GetSpriteFrameAnimationCollectionFromRegistry(u"unknown"), nullptr);
}

TEST_F(FrameAnimationLoaderTest, ACollectionWithoutGuidFails) {
  ASSERT_EQ(reader->LoadFromXML(u"badanimations.xml", 1), 1);
  // A lower bound, because only the failed count below has to be exact.
  EXPECT_GE(ErrorLines(), 1);
  EXPECT_EQ(TRegistryUnloadedResourceCollection::GetInstance()->GetFailedCount(), 1);
  EXPECT_EQ(TRegistryUnloadedResourceCollection::GetInstance()->failedLog.front(),
            u"unknown spriteFrameAnimationCollection");
}
