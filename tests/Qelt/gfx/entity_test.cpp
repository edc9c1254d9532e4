/*
 * Checks how entities behave alone, in a tree, in a collection keyed by GUID and when copied
 * through reflection. A parent owns its children and keeps one offset per child, while a child
 * only refers back weakly. Screen position and visible size are worked out through the parent, and
 * Render and Update pass from a parent to its children. Movement depends on the shared delta
 * timer, so the fixture sets that up before each test and the expected distances follow from its
 * step.
 */
#include "Qelt/gfx/entity.h"

#include <gtest/gtest.h>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/reflection.h"
#include "Qelt/gfx/entitycollection.h"
#include "Qelt/platform/singleton.h"
#include "support/fieldcopy.h"

namespace {

class EntityTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleReflection();
    InitModuleEntityCollection();
    // The 30 gives a step of 1/30 s, on which the movement tests base their numbers: 30 px/s moves
    // an entity by 1 px per Update.
    GetDeltaTimer()->Init(30, -1, 60);
  }

  static std::shared_ptr<TRenderableEntity> At(float x, float y, float w, float h) {
    auto entity = std::make_shared<TRenderableEntity>();
    entity->area->Init(x, y, w, h);
    return entity;
  }
};

// Logs its renders and updates.
class LoggingEntity : public TEntity {
 public:
  std::vector<String>* log = nullptr;
  void Render(float x, float y, const std::shared_ptr<const TVec2D>& alignment) override {
    log->push_back(name + u" " + FloatToText(x) + u" " + FloatToText(y));
    TEntity::Render(x, y, alignment);
  }
  void Update() override {
    log->push_back(name + u".Update");
    TEntity::Update();
  }
};

}  // namespace

TEST_F(EntityTest, IdsAndGuids) {
  auto first = std::make_shared<TEntity>();
  auto second = std::make_shared<TRenderableEntity>();
  // Ids come from one counter shared by all entity types, so no other entity may be created
  // between these two.
  EXPECT_EQ(second->GetID(), first->GetID() + 1);
  EXPECT_EQ(first->GetGUID(), u"entitybase-" + IntToText(first->id));
  EXPECT_EQ(second->GetGUID(), u"entitybase-" + IntToText(second->id));
  // An emptied GUID is built anew on the next read, now with a prefix that depends on the type:
  // "entity-" here and "renderableentity-" below, in place of the "entitybase-" given at
  // construction.
  first->SetGUID(u"");
  EXPECT_EQ(first->GetGUID(), u"entity-" + IntToText(first->id));
  second->GUID.clear();
  EXPECT_EQ(second->GetGUID(), u"renderableentity-" + IntToText(second->id));
  first->SetGUID(u"custom");
  EXPECT_EQ(first->GetGUID(), u"custom");
  EXPECT_EQ(first->ToString(), u"TEntity");
  EXPECT_EQ(second->ToString(), u"TRenderableEntity");
  EXPECT_EQ(first->Remove(), 1);
}

TEST_F(EntityTest, ChildrenByIndexWithWeakParents) {
  auto parent = std::make_shared<TRenderableEntity>();
  auto a = std::make_shared<TRenderableEntity>(), b = std::make_shared<TRenderableEntity>();
  auto c = std::make_shared<TRenderableEntity>(), d = std::make_shared<TRenderableEntity>();
  EXPECT_EQ(parent->AddChild(nullptr), 0);
  EXPECT_TRUE(parent->childEntities.empty());
  parent->AddChild(a);
  parent->AddChild(b, TVec2D::Create(1, 2));
  // Index 0 inserts at the front and an index past the end appends, so the list grows from a, b to
  // c, a, b and then c, a, b, d. The offsets must shift along with it: b's 1, 2 moves from index 1
  // to 2.
  parent->AddChild(c, nullptr, 0);
  parent->AddChild(d, nullptr, 5);
  EXPECT_EQ(parent->childEntities, (std::vector<std::shared_ptr<TRenderableEntity>>{c, a, b, d}));
  ASSERT_EQ(parent->childOffsets.size(), 4u);
  EXPECT_EQ(parent->childOffsets[2]->ToString(), u"1, 2");
  EXPECT_EQ(parent->childOffsets[0]->ToString(), u"0, 0");
  EXPECT_EQ(d->parent.lock(), parent);

  // Adding a child a second time must not leave a duplicate: a single RemoveChild is enough to
  // take it out of the list and clear its parent.
  parent->AddChild(a);
  EXPECT_EQ(parent->RemoveChild(a), 0);
  EXPECT_EQ(parent->childEntities, (std::vector<std::shared_ptr<TRenderableEntity>>{c, b, d}));
  EXPECT_EQ(a->parent.lock(), nullptr);
  // Index -1 means the last child, here d. Its offset has to go too, which is why b's offset is
  // then the last one.
  EXPECT_EQ(parent->RemoveChildAtIndex(-1), 1);
  EXPECT_EQ(parent->childEntities.back(), b);
  EXPECT_EQ(parent->childOffsets.back()->ToString(), u"1, 2");
  EXPECT_EQ(parent->RemoveChildAtIndex(7), 0) << "no child there";

  // The tree frees itself: the child holds its parent weakly.
  std::weak_ptr<TRenderableEntity> watched = parent;
  parent.reset();
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(b->parent.lock(), nullptr);
  auto empty = std::make_shared<TRenderableEntity>();
  EXPECT_EQ(empty->RemoveChildAtIndex(-1), 0);
}

TEST_F(EntityTest, ScreenCoordinatesAndClipping) {
  auto parent = At(100, 50, 100, 60);
  auto child = At(10, 5, 50, 40);
  parent->AddChild(child);
  EXPECT_FLOAT_EQ(child->GetScreenX(), 110);
  EXPECT_FLOAT_EQ(child->GetScreenY(), 55);
  // With this option the child's own position counts as its screen position: 10 instead of 100 +
  // 10.
  child->setEntityOption(TRenderableEntity::OPTION_IGNORE_PARENT_SCREENCOORDS, 1);
  EXPECT_EQ(child->hasEntityOption(TRenderableEntity::OPTION_IGNORE_PARENT_SCREENCOORDS), 1);
  EXPECT_FLOAT_EQ(child->GetScreenX(), 10);
  child->setEntityOption(TRenderableEntity::OPTION_IGNORE_PARENT_SCREENCOORDS, 0);
  EXPECT_EQ(child->_entityOptions, 0);

  parent->area->Init(0, 0, 100, 60);
  // The child reaches past the parent's right and bottom edges, so only 100 - 80 = 20 by 60 - 50 =
  // 10 remains visible.
  child->area->Init(80, 50, 50, 40);
  EXPECT_FLOAT_EQ(child->GetScreenWidth(), 20);
  EXPECT_FLOAT_EQ(child->GetScreenHeight(), 10);
  EXPECT_EQ(child->GetScreenArea()->SerializeTRectangleToString(), u"80,50,20,10");
  child->setEntityOption(TRenderableEntity::OPTION_IGNORE_PARENT_SCREENLIMIT, 1);
  EXPECT_FLOAT_EQ(child->GetScreenWidth(), 50);
  child->setEntityOption(TRenderableEntity::OPTION_IGNORE_PARENT_SCREENLIMIT, 0);

  child->area->Init(120, 0, -5, 10);
  EXPECT_FLOAT_EQ(child->GetScreenWidth(), 0) << "negative own width";
  child->area->SetW(10);
  EXPECT_FLOAT_EQ(child->GetScreenWidth(), 0) << "entirely beyond the parent";
  parent->area->SetW(-1);
  EXPECT_FLOAT_EQ(child->GetScreenWidth(), 10) << "a parent of negative width does not clip";
  // The child starts at 0.5 + 10.7 = 11.2 and the parent ends at 0.5 + 25 = 25.5. Both edges are
  // truncated before subtracting, giving 25 - 11 = 14 rather than 14.3.
  child->area->Init(10.7f, 0, 20, 10);
  parent->area->Init(0.5f, 0, 25, 60);
  EXPECT_FLOAT_EQ(child->GetScreenWidth(), 14) << "truncated 25.5 - truncated 11.2";

  auto other = At(0, 0, 15, 15);
  EXPECT_EQ(child->Overlaps(other), 1);
  EXPECT_EQ(child->Overlaps(nullptr), 0);
  // One fractional coordinate makes both print with decimals, unlike the whole pairs such as "1,
  // 2" above.
  EXPECT_EQ(child->GetScreenPos()->ToString(), u"11.1999998, 0.00000000");
}

TEST_F(EntityTest, RenderingAndUpdatingWalkTheTree) {
  std::vector<String> log;
  auto root = std::make_shared<LoggingEntity>();
  root->name = u"root";
  root->log = &log;
  auto child = std::make_shared<LoggingEntity>();
  child->name = u"child";
  child->log = &log;
  child->SetVelocity(30, 0);
  root->AddChild(child, TVec2D::Create(5, 6));
  root->SetPosition(40, 50);
  root->SetVelocity(0, -60);

  // The child is drawn at the given position plus its offset: 1 + 5 and 2 + 6.
  root->Render(1, 2, nullptr);
  // RenderAt moves the entity for the duration of the call and renders with 0, 0, so the log shows
  // zeros for the root and the bare offset 5, 6 for the child.
  root->RenderAt(7, 8);
  EXPECT_EQ(root->area->GetX(), 40) << "RenderAt puts the position back";
  root->Update();
  EXPECT_EQ(log, (std::vector<String>{u"root 1.00000000 2.00000000", u"child 6.00000000 8.00000000",
                                      u"root 0.00000000 0.00000000", u"child 5.00000000 6.00000000",
                                      u"root.Update", u"child.Update"}));
  EXPECT_FLOAT_EQ(child->area->GetX(), 1) << "30 px/s for one step of 1/30 s";
  // 50 - 60 / 30 = 48; oldPosition keeps where the root stood before the step.
  EXPECT_FLOAT_EQ(root->area->GetY(), 48);
  EXPECT_EQ(root->oldPosition->ToString(), u"40, 50");
}

TEST_F(EntityTest, SpeedFactorsScaleTheMovement) {
  auto entity = std::make_shared<TEntity>();
  EXPECT_FLOAT_EQ(entity->GetWorldSpeedFactor(), 1.0f);
  entity->worldSpeedFactor = 0.5f;
  EXPECT_FLOAT_EQ(entity->GetWorldSpeedFactor(), 0.5f);
  EXPECT_FLOAT_EQ(entity->GetDeltaTime(), 0.5f / 30);
  entity->SetPosition(3, 4);
  // Move records the old position even when the entity stands still.
  entity->Move();
  EXPECT_EQ(entity->area->GetX(), 3) << "no velocity, no movement";
  EXPECT_EQ(entity->oldPosition->ToString(), u"3, 4");
  entity->SetVelocity(3, 4);
  EXPECT_FLOAT_EQ(entity->GetSpeed(), 5);
  EXPECT_EQ(entity->GetVelocity(), entity->velocity);
  EXPECT_EQ(entity->HasSize(), 0);
  entity->SetSize(1, 2);
  EXPECT_EQ(entity->HasSize(), 1);
}

TEST_F(EntityTest, CollectionByGuid) {
  TEntityCollection collection;
  EXPECT_EQ(collection.GetCount(), 0);
  std::vector<std::shared_ptr<TEntity>> entities;
  for (int i = 0; i < 3; ++i) {
    entities.push_back(std::make_shared<TEntity>());
    EXPECT_EQ(collection.Add(entities.back()), 1);
  }
  EXPECT_EQ(collection.GetCount(), 3);
  auto twin = std::make_shared<TEntity>();
  // A second entity with the same GUID takes the place of the first, so the count stays at 3 and
  // the lookup finds the twin.
  twin->SetGUID(entities[1]->GetGUID());
  collection.Add(twin);
  EXPECT_EQ(collection.GetCount(), 3);
  EXPECT_EQ(collection.GetByGUID(entities[1]->GUID), twin);
  EXPECT_EQ(collection.GetByGUID(u"none"), nullptr);

  int seen = 0;
  for (auto& each = collection.ObjectEnumerator(); each.HasNext();) {
    EXPECT_NE(std::dynamic_pointer_cast<TEntity>(each.NextObject()), nullptr);
    ++seen;
  }
  EXPECT_EQ(seen, 3);
  // Once the loop has run to the end, asking for another object gives null.
  EXPECT_EQ(collection.NextObject(), nullptr);

  EXPECT_EQ(collection.Remove(entities[0]), 1);
  // Removing an entity that is no longer in the collection reports 0 and leaves the count alone.
  EXPECT_EQ(collection.Remove(entities[0]), 0);
  EXPECT_EQ(collection.GetCount(), 2);
  EXPECT_EQ(collection.Initialize().GetCount(), 0);
}

TEST_F(EntityTest, FieldsSurviveACopyThroughReflection) {
  auto parent = std::make_shared<TRenderableEntity>();
  auto entity = std::make_shared<TEntity>();
  // The parent has to stay in a local variable: the entity holds it weakly, and without another
  // owner the copy's parent would be null.
  parent->AddChild(entity);
  entity->area->Init(1, 2, 3, 4);
  entity->name = u"walker";
  entity->visible = 0;
  entity->AddChild(std::make_shared<TEntity>(), TVec2D::Create(7, 8));
  entity->_entityOptions = 3;
  entity->SetVelocity(5, 6);
  entity->worldSpeedFactor = 0.25f;
  entity->oldPosition->Init(9, 10);
  entity->SetGUID(u"walker-1");

  auto copy = CopyByFields(entity);
  // The copy takes over the id as well, instead of keeping one of its own.
  EXPECT_EQ(copy->id, entity->id);
  EXPECT_EQ(copy->GUID, u"walker-1");
  EXPECT_EQ(copy->area->SerializeTRectangleToString(), u"1,2,3,4");
  EXPECT_EQ(copy->name, u"walker");
  EXPECT_EQ(copy->visible, 0);
  EXPECT_EQ(copy->parent.lock(), parent);
  // This compares pointers, so the copy refers to the same child objects and not to clones of
  // them.
  EXPECT_EQ(copy->childEntities, entity->childEntities);
  EXPECT_EQ(copy->childOffsets.at(0)->ToString(), u"7, 8");
  EXPECT_EQ(copy->_entityOptions, 3);
  EXPECT_EQ(copy->velocity->ToString(), u"5, 6");
  EXPECT_EQ(copy->oldPosition->ToString(), u"9, 10");
  EXPECT_FLOAT_EQ(copy->worldSpeedFactor, 0.25f);
}
