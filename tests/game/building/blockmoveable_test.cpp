/*
 * Checks which of a draggable block's places (current rectangle, start, backup, home) each
 * operation reads or writes, and how drop areas decide what they hold. Blocks begin with
 * rectangle, start and home in one spot, so a later difference comes from the call under test.
 * Created drop areas go into a shared list, which the shared-state reset empties.
 */
#include "game/building/blockmoveable.h"

#include <gtest/gtest.h>

#include "Qelt/platform/sharedstate.h"
#include "buildingtest.h"

namespace {

class BlockMoveableTest : public BuildingTest {
 protected:
  BlockMoveableTest() { InitModuleBlockMoveable(); }

  // A block of 100 x 20 resting at (x, y), its home there too.
  static std::shared_ptr<TBlockMoveable> Block(float x, float y) {
    // StartPosBackup is not set here, so a test that swaps blocks has to fill it in itself.
    auto block = std::make_shared<TBlockMoveable>();
    block->rect->Init(x, y, 100, 20);
    block->OrigPos->SetXY(x, y);
    block->StartPos->SetXY(x, y);
    return block;
  }
};

}  // namespace

TEST_F(BlockMoveableTest, SetCoordsWritesOnlyTheNonZeroArguments) {
  auto block = Block(10, 30);
  // A zero means "leave this value", so 0 cannot be set as a coordinate this way: (0, 120, 0, 0)
  // takes the rectangle from (10, 30) to (10, 120).
  block->SetCoords(0, 120, 0, 0);
  EXPECT_EQ(block->rect->GetX(), 10);
  EXPECT_EQ(block->rect->GetY(), 120);
  EXPECT_EQ(block->StartPos->x, 10);
  EXPECT_EQ(block->StartPos->y, 30) << "the start place keeps its values";
  block->SetCoords(5, 0, 0, 7);
  EXPECT_EQ(block->rect->GetX(), 5);
  EXPECT_EQ(block->rect->GetY(), 120);
  EXPECT_EQ(block->StartPos->y, 7);
}

TEST_F(BlockMoveableTest, ADraggedBlockSwappedWithARestingOneTakesItsPlacesAndRests) {
  auto dragged = Block(10, 30);
  auto resting = Block(200, 60);
  dragged->dragged = 1;
  dragged->rect->SetXY(400, 400);  // following the mouse
  dragged->StartPosBackup->SetXY(10, 30);
  // The blocks trade roles: the resting one gets the mouse place (400, 400) and the old start (10,
  // 30), the dragged one settles at (200, 60).
  dragged->SwitchBlock(resting);
  EXPECT_EQ(dragged->dragged, 0);
  EXPECT_EQ(resting->dragged, 1);
  EXPECT_EQ(dragged->rect->GetX(), 200);
  EXPECT_EQ(dragged->StartPos->x, 200);
  EXPECT_EQ(dragged->StartPos->y, 60);
  EXPECT_EQ(resting->rect->GetX(), 400);
  EXPECT_EQ(resting->StartPos->x, 10);
  EXPECT_EQ(resting->StartPosBackup->y, 30);
  EXPECT_EQ(dragged->OrigPos->x, 10) << "home places stay";
  EXPECT_EQ(resting->OrigPos->x, 200);
}

TEST_F(BlockMoveableTest, ContainsCoordTestsTheStartPlaceNotTheCurrentOne) {
  auto block = Block(10, 30);
  block->rect->SetXY(500, 500);
  EXPECT_TRUE(block->containsCoord(10, 30));
  EXPECT_FALSE(block->containsCoord(110, 30)) << "the right edge is outside";
  EXPECT_FALSE(block->containsCoord(505, 505));
  EXPECT_FALSE(block->IsAtStartPos());
  // The comparison is not exact: 0.4 off the start (10, 30) on both axes still counts as being
  // there.
  block->SetBasePos(TVec2D::Create(10.4f, 29.6f));
  EXPECT_TRUE(block->IsAtStartPos());
  block->SetBasePos(nullptr);
  EXPECT_FLOAT_EQ(block->rect->GetX(), 10.4f);
}

TEST_F(BlockMoveableTest, SortDraggedPutsDraggedBlocksLast) {
  auto a = Block(0, 0);
  auto b = Block(0, 0);
  b->dragged = 1;
  EXPECT_EQ(TBlockMoveable::SortDragged(a, b), -100);
  EXPECT_EQ(TBlockMoveable::SortDragged(b, a), 100);
  EXPECT_EQ(TBlockMoveable::SortDragged(a, std::make_shared<TVec2D>()), 1);
}

TEST_F(BlockMoveableTest, AnAreaHoldsBothEdgesAndAcceptsOnlyItsKind) {
  // Unlike a block's start place, the area includes its far edges: 10 + 100 = 110 and 20 + 50 = 70
  // are inside, 111 and 71 are not.
  auto area = TDragAndDrop::Create(10, 20, 100, 50, u"sign");
  struct Case {
    const char* label;
    int32_t x, y;
    bool in;
  };
  // clang-format off
  const Case cases[] = {
      {"top left",      10,  20, true},
      {"right edge",   110,  40, true},
      {"bottom edge",   50,  70, true},
      {"corner",       110,  70, true},
      {"right of it",  111,  40, false},
      {"below it",      50,  71, false},
      {"left of it",     9,  40, false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(area->IsIn(c.x, c.y) != 0, c.in) << c.label;
  EXPECT_TRUE(area->CanDrop(110, 70, u"sign"));
  EXPECT_FALSE(area->CanDrop(50, 40, u"card")) << "another kind";
  EXPECT_FALSE(area->CanDrop(50, 40, u"Sign")) << "kinds compare exactly";
}

TEST_F(BlockMoveableTest, CreatedAreasAreListedAndFoundByTheirExactCorner) {
  auto a = TDragAndDrop::Create(10, 20, 5, 5, u"");
  auto b = TDragAndDrop::Create(30, 40, 5, 5, u"");
  ASSERT_EQ(TDragAndDrop::List().size(), 2u);
  EXPECT_EQ(TDragAndDrop::FindDragAndDropObject(TDragAndDrop::List(), TVec2D::Create(30, 40)), b);
  EXPECT_EQ(TDragAndDrop::FindDragAndDropObject(TDragAndDrop::List(), TVec2D::Create(30.5f, 40)), nullptr);
  EXPECT_EQ(TDragAndDrop::FindDragAndDropObject(TDragAndDrop::List(), nullptr), nullptr);
  ResetSharedState();
  EXPECT_TRUE(TDragAndDrop::List().empty()) << "the reset of tests empties the list";
}
