/*
 * Loads sprite and entity definitions from XML files and checks which entities reach the registry,
 * when they do and how they are linked. A plain load puts the resources into a queue that Update
 * works off, while a load with a second argument of 1 builds them at once. Entities depend on
 * sprites, so the tests load the two files in different orders to cover both waiting and direct
 * construction. Queue, registry and log are shared between these steps.
 */
#include "Qelt/gfx/registryspriteentityloader.h"

#include <gtest/gtest.h>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/registryqueue.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/singleton.h"
#include "entityfixtures.h"

namespace {

class SpriteEntityLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleRegistrySpriteEntityLoader();
    TLogger::ResetForTests();
    // The definitions are copied into the file store of the seams, from which the reader loads
    // them by the names used in the tests.
    CopyEntityFixture(*seams.files, "entities.xml");
    CopyEntityFixture(*seams.files, "sprites.xml");
    CopyEntityFixture(*seams.files, "together.xml");
    ASSERT_TRUE(SavePixmapPNG(*TPixmap::Create(12, 4, PF_RGBA8888), u"entities/gfx/entities.png"));
    reader = std::make_shared<TRegistryLoader>();
    // With this base folder, entities.xml and the picture's relative path both resolve below
    // entities/.
    reader->SetBaseURI(u"entities/");
  }

  static std::shared_ptr<TRegistryUnloadedResourceCollection> Queue() {
    return TRegistryUnloadedResourceCollection::GetInstance();
  }
  static std::vector<String> Names(const std::vector<std::shared_ptr<TSpriteEntity>>& entities) {
    std::vector<String> names;
    for (const auto& entity : entities) names.push_back(entity->name);
    return names;
  }

  ScopedSeams seams;
  std::shared_ptr<TRegistryLoader> reader;
};

}  // namespace

TEST_F(SpriteEntityLoaderTest, AnEntityWaitsUntilItsSpriteExists) {
  ASSERT_EQ(reader->LoadFromXML(u"entities.xml"), 1);
  EXPECT_EQ(Queue()->GetUnloadedCount(), 5);
  // Update is repeated until it reports the end. It has to do so even though the door still waits
  // for its sprites, or this loop would not finish.
  while (!Queue()->Update()) {
  }
  EXPECT_EQ(GetRegistry()->Get(u"door").IsNull(), true) << "its sprites are not loaded";
  EXPECT_NE(GetRegistry()->Get(u"plain").As<TSpriteEntity>(), nullptr) << "no sprite to wait for";

  // The sprites arrive through the queue too; once they loaded, the waiting entities are tried again.
  ASSERT_EQ(reader->LoadFromXML(u"sprites.xml"), 1);
  while (!Queue()->Update()) {
  }
  auto door = GetSpriteEntityFromRegistry(u"DOOR");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->sprite, GetSpriteFromRegistry(u"gfx_door"));
  EXPECT_EQ(door->area->SerializeTRectangleToString(), u"10,20,8,4");
  // Waiting for a sprite must not be counted as a failure, even after a whole round of updates
  // without it.
  EXPECT_EQ(Queue()->GetFailedCount(), 0);
}

TEST_F(SpriteEntityLoaderTest, AForcedFileBuildsAnEntityBeforeItsSprite) {
  // A forced load leaves no later round in which to retry the lamp, so its sprite must be
  // connected within this one call.
  ASSERT_EQ(reader->LoadFromXML(u"together.xml", 1), 1);
  auto lamp = GetSpriteEntityFromRegistry(u"lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->sprite, GetSpriteFromRegistry(u"gfx_lamp"));
}

TEST_F(SpriteEntityLoaderTest, EntityAndDirectChildrenAreRegistered) {
  // The sprites are loaded first, so the entities find them during their own forced load.
  ASSERT_EQ(reader->LoadFromXML(u"sprites.xml", 1), 1);
  ASSERT_EQ(reader->LoadFromXML(u"entities.xml", 1), 1);
  auto door = GetSpriteEntityFromRegistry(u"door");
  ASSERT_NE(door, nullptr);
  ASSERT_EQ(door->childEntities.size(), 2u);
  auto sign = GetSpriteEntityFromRegistry(u"doorSign");
  // The registry entry and the child are the same object, so changing the sign through one route
  // is visible through the other.
  EXPECT_EQ(door->childEntities[0], sign);
  EXPECT_EQ(door->childOffsets[0]->ToString(), u"4, 2");
  EXPECT_EQ(door->childOffsets[1]->ToString(), u"0, -3");
  EXPECT_EQ(GetSpriteEntityFromRegistry(u"doorFrame"), door->childEntities[1]) << "any element name";
  ASSERT_EQ(sign->childEntities.size(), 1u);
  EXPECT_EQ(GetRegistry()->Get(u"signDot").IsNull(), true) << "grandchildren only through their parent";
  EXPECT_EQ(door->frameAnimations->getCurrentAnimationName(), u"open");
  EXPECT_EQ(door->frameAnimations->Get(u"open")->repeatTimes, 0);
  EXPECT_EQ(GetRegistry()->Get(u"doorAnims").IsNull(), true)
      << "an entity's own animations are not registered";
  EXPECT_EQ(GetSpriteEntityFromRegistry(u"plain")->area->SerializeTRectangleToString(), u"1,2,3,4");
}

TEST_F(SpriteEntityLoaderTest, LookupsAndTheDefaultEntity) {
  ASSERT_EQ(reader->LoadFromXML(u"sprites.xml", 1), 1);
  ASSERT_EQ(reader->LoadFromXML(u"entities.xml", 1), 1);
  // A lookup of lamp, for which the numbered names lamp1 and lamp2 exist, returns both in order.
  EXPECT_EQ(Names(GetSpriteEntitiesFromRegistry(u"lamp")), (std::vector<String>{u"lamp1", u"lamp2"}));
  EXPECT_TRUE(GetSpriteEntitiesFromRegistry(u"none").empty());
  // The fallback is used when nothing matches. It may be a name in any case or, as further down,
  // an entity object; a name that belongs to a sprite gives an empty list.
  EXPECT_EQ(Names(GetSpriteEntitiesFromRegistry(u"none", Value(u"PLAIN"))), std::vector<String>{u"plain"});
  EXPECT_TRUE(GetSpriteEntitiesFromRegistry(u"none", Value(u"gfx_door")).empty()) << "a sprite is no entity";
  auto own = std::make_shared<TSpriteEntity>();
  EXPECT_EQ(GetSpriteEntitiesFromRegistry(u"none", Value(own)).at(0), own);

  auto loader = std::dynamic_pointer_cast<TRegistrySpriteEntityLoader>(
      TRegistryLoader::GetResourceLoader(u"SPRITEENTITY"));
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->name, u"SpriteEntity");
  EXPECT_EQ(loader->_createdDefaults, 1);
  // Without a fallback an unknown name yields the default entity, which carries the default
  // sprite. A fallback that can be found takes precedence over it, as the last check shows.
  auto fallback = GetSpriteEntityFromRegistry(u"missing");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->sprite->name, u"defaultsprite");
  EXPECT_EQ(GetSpriteEntityFromRegistry(u"missing", Value(u"plain"))->name, u"plain");
}
