/*
 * Checks the board that shows a movable sign for a door, from place arithmetic to drawing.
 * BoardTest fills the room and door collections and lets Initialize() build the signs; the tests
 * then call the board directly or feed it scripted mouse frames. Results are read from a sign's
 * rect, StartPos and OrigPos and from the movement record, which the sign and its room hold in
 * parallel. The drawing tests at the end replace the mouse with a recording renderer and look at
 * the calls made from the signs' cached pictures.
 */
#include "game/building/roomboard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/fontfixture.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/softwarerenderer.h"
#include "game/base/baseevents.h"
#include "game/building/buildingevents.h"
#include "roomboardtest.h"

namespace {

// Three rooms with one door each. news and office lie on the same row in neighbouring columns, so
// swapping them changes x alone, while archive differs in both.
class BoardTest : public RoomBoardTest {
 protected:
  // The doors have to exist before Initialize(), which builds the signs from them. Player 1 is the
  // active player, whose mark the drag tests expect to find.
  BoardTest() {
    news = AddRoomWithDoor(u"news", 1, 1, 2);
    office = AddRoomWithDoor(u"office", 2, 2, 2);
    archive = AddRoomWithDoor(u"archive", 1, 3, 5);
    GetPlayerBaseCollection().playerID = 1;
    GetRoomBoard().Initialize();
  }
  // Takes a plain function pointer, so only lambdas without captures fit. A call that does not
  // throw gives an empty text, which fails the comparison with an expected message.
  static String ThrownBy(void (*call)()) {
    try {
      call();
    } catch (const Exception& error) {
      return error.Message();
    }
    return u"";
  }

  std::shared_ptr<TRoom> news, office, archive;
};

}  // namespace

TEST_F(BoardTest, RowsAndColumnsConvertBothWays) {
  // Rows are 23 pixels apart and count upwards from y 340: 340 - 13 * 23 = 41.
  EXPECT_EQ(TRoomBoardBase::GetFloorY(13), 41);
  EXPECT_EQ(TRoomBoardBase::GetFloorY(0), 340);
  EXPECT_EQ(TRoomBoardBase::GetFloor(41), 13);
  EXPECT_EQ(TRoomBoardBase::GetFloor(340), 0);
  EXPECT_EQ(TRoomBoardBase::GetFloor(295.9f), 2) << "y is truncated";
  // clang-format off
  const int32_t columns[][2] = {{1, 26}, {2, 208}, {3, 417}, {4, 599}};
  // clang-format on
  for (const auto& [slot, x] : columns) {
    EXPECT_EQ(TRoomBoardBase::GetSlotX(slot), x);
    EXPECT_EQ(TRoomBoardBase::GetSlot(static_cast<float>(x)), slot);
  }
  // A column is found by its left edge, with the fraction dropped: 208.7 counts as 208. An x of
  // 100 lies within the first sign's width (26 to 196) and is still refused below.
  EXPECT_EQ(TRoomBoardBase::GetSlot(208.7f), 2);
  EXPECT_EQ(ThrownBy([] { TRoomBoardBase::GetSlotX(0); }), u"TRoomBoard.GetSlotX(): invalid signSlot 0");
  EXPECT_EQ(ThrownBy([] { TRoomBoardBase::GetSlot(100); }),
            u"TRoomBoard.GetSlot(): invalid signX 100.000000");
}

TEST_F(BoardTest, EveryShownDoorInAColumnGetsASignAtItsPlace) {
  TRoomBoard& board = GetRoomBoard();
  ASSERT_EQ(board.GetSignCount(), 3);
  ASSERT_EQ(board.DragAndDropList.size(), 3u);
  const RoomBoardSignPtr sign = SignOf(office);
  ASSERT_TRUE(sign);
  EXPECT_EQ(sign->rect->GetX(), 208);
  EXPECT_EQ(sign->rect->GetY(), 294);
  EXPECT_EQ(sign->rect->GetW(), 170);
  // The fixture registers the base sprite 21 pixels high, unlike the 20 of the owners' sprites, so
  // that this difference can show.
  EXPECT_EQ(sign->rect->GetH(), 20) << "one pixel lower than the base sprite";
  EXPECT_EQ(sign->OrigPos->y, 294);
  EXPECT_EQ(sign->GetSlot(), 2);
  EXPECT_EQ(sign->GetFloor(), 2);
  EXPECT_EQ(sign->GetOwner(), 2);
  EXPECT_EQ(sign->GetGUID(), u"roomboardsign-" + IntToText(sign->GetID()));
  EXPECT_EQ(board.GetSignByOriginalPosition(3, 5), SignOf(archive));
  EXPECT_EQ(board.GetSignByCurrentPosition(1, 2), SignOf(news));
  // A point inside the sign is enough here: news covers x 26 to 196 and y 294 to 314.
  EXPECT_EQ(board.GetSignByXY(30, 300), SignOf(news));
  // Three signs have the indexes 0 to 2; one past the end gives null and does not throw.
  EXPECT_EQ(board.GetSignAtIndex(3), nullptr);
  EXPECT_EQ(board.GetSignById(sign->GetID()), sign);
}

TEST_F(BoardTest, ADoorOutsideTheColumnsGetsNoSignAndDoesNotStopTheBoard) {
  AddDoor(AddRoom(u"lobby", 0), 0, 0);
  AddDoor(AddRoom(u"hidden", 0), 2, 7, -1);
  // The board already holds three signs from the constructor. The count stays at 3, so a second
  // Initialize() rebuilds the signs and does not append to them.
  GetRoomBoard().Initialize();
  EXPECT_EQ(GetRoomBoard().GetSignCount(), 3) << "the slot-0 door and the never shown door have none";
  EXPECT_TRUE(Logged(u"in slot 0 gets no board sign."));
}

TEST_F(BoardTest, SwitchedSignsAreMarkedInSignsAndRooms) {
  TRoomBoard& board = GetRoomBoard();
  const RoomBoardSignPtr a = SignOf(news), b = SignOf(office);
  board.SwitchSigns(a, b, 2, false);
  EXPECT_EQ(a->rect->GetX(), 208);
  EXPECT_EQ(b->StartPos->x, 26);
  EXPECT_EQ(a->OrigPos->x, 26) << "home places stay without switchOriginals";
  for (const auto& sign : {a, b}) {
    // movedByPlayers is a bit mask with bit (player - 1): player 1 sets 1, player 2 sets 2, player
    // 3 sets 4. lastMoveByPlayerID holds the plain player number, so the two agree here only
    // because the player is 2.
    EXPECT_EQ(sign->movedByPlayers, 2);
    EXPECT_EQ(sign->lastMoveByPlayerID, 2);
  }
  EXPECT_EQ(news->roomSignMovedByPlayers, 2);
  EXPECT_EQ(office->roomSignLastMoveByPlayerID, 2);
  EXPECT_FALSE(a->IsAtOriginalPosition());
  EXPECT_EQ(board.GetSignByCurrentPosition(2, 2), a);
  board.SwitchSigns(a, nullptr, 3, false);
  // Had player 3 been recorded, the mask would be 2 + 4 = 6.
  EXPECT_EQ(a->movedByPlayers, 2) << "nothing happens with a null sign";

  // Signs return to OrigPos, and the movement record is cleared in the signs and in their rooms
  // alike.
  board.ResetPositions();
  EXPECT_EQ(a->rect->GetX(), 26);
  EXPECT_EQ(a->movedByPlayers, 0);
  EXPECT_EQ(news->roomSignMovedByPlayers, 0);
  EXPECT_EQ(office->roomSignLastMoveByPlayerID, 0);
  EXPECT_TRUE(a->IsAtOriginalPosition());
}

TEST_F(BoardTest, SwitchSignPositionsMovesTheSignsFoundAtBothPlaces) {
  TRoomBoard& board = GetRoomBoard();
  // The arguments are slot and floor of both places, then the player. Only the first place holds a
  // sign, so news moves alone. The final true takes its home along, which is why OrigPos changes
  // too.
  EXPECT_TRUE(board.SwitchSignPositions(1, 2, 4, 9, 3, true)) << "one sign is enough";
  const RoomBoardSignPtr sign = SignOf(news);
  EXPECT_EQ(sign->StartPos->x, 599);
  EXPECT_EQ(sign->OrigPos->y, TRoomBoardBase::GetFloorY(9));
  EXPECT_EQ(sign->movedByPlayers, 4);
  // Neither place holds a sign, so there is nothing to move.
  EXPECT_FALSE(board.SwitchSignPositions(1, 0, 1, 1, 3, false));
}

TEST_F(BoardTest, ASignDroppedOnItsOwnPlaceRestsAtHomeWithItsRecordCleared) {
  const RoomBoardSignPtr sign = SignOf(news);
  // A mark set by hand, as if player 3 had moved the sign; without it the cleared record at the
  // end would prove nothing.
  sign->movedByPlayers = 4;
  ClickAt(PlaceX(1), PlaceY(2));
  ASSERT_EQ(sign->dragged, 1);
  MoveTo(500, 500);
  // Half the sign's width (85) centres it on the mouse, and the first dragged sign is shifted by 5
  // more: x 410.
  EXPECT_EQ(sign->rect->GetX(), 500 - 85 - 5) << "it follows the mouse";
  // x 410 is no column edge, which GetSlot() would answer with an exception; the search by place
  // has to get past such a sign.
  EXPECT_EQ(GetRoomBoard().GetSignByCurrentPosition(1, 2), nullptr)
      << "a sign between columns is passed over";
  ClickAt(PlaceX(1), PlaceY(2));
  EXPECT_EQ(sign->dragged, 0);
  EXPECT_EQ(sign->rect->GetX(), 26);
  EXPECT_EQ(sign->movedByPlayers, 0);
  EXPECT_EQ(sign->lastMoveByPlayerID, 0);
}

TEST_F(BoardTest, ASignDroppedOnAnotherSwapsAndTheOtherIsPickedUp) {
  const RoomBoardSignPtr a = SignOf(news), b = SignOf(office);
  ClickAt(PlaceX(1), PlaceY(2));
  // The drop gives a the place of b and puts b on the mouse, so one click ends one drag and starts
  // the next.
  ClickAt(PlaceX(2), PlaceY(2));
  EXPECT_EQ(a->dragged, 0);
  EXPECT_EQ(a->rect->GetX(), 208);
  EXPECT_EQ(a->movedByPlayers, 1) << "the active player moved it";
  EXPECT_EQ(news->roomSignMovedByPlayers, 1);
  EXPECT_EQ(b->dragged, 1);
  // The place news left is free now, so this drop ends the chain without picking up another sign.
  ClickAt(PlaceX(1), PlaceY(2));
  EXPECT_EQ(b->dragged, 0);
  EXPECT_EQ(b->StartPos->x, 26);
  EXPECT_EQ(office->roomSignLastMoveByPlayerID, 1);
}

TEST_F(BoardTest, RightClickAndLongClickPutADraggedSignBack) {
  const RoomBoardSignPtr a = SignOf(news), b = SignOf(office);
  GetRoomBoard().SwitchSigns(a, b, 2, false);  // a rests at office's place
  ClickAt(PlaceX(2), PlaceY(2));
  ASSERT_EQ(a->dragged, 1);
  MoveTo(600, 100);
  ClickAt(600, 100, 2);
  EXPECT_EQ(a->dragged, 0);
  EXPECT_EQ(a->rect->GetX(), 208) << "back where the drag started";
  // Player 2's bit from the switch and the active player 1's bit together: 2 | 1 = 3.
  EXPECT_EQ(a->movedByPlayers, 3) << "away from home: the active player is added";

  ClickAt(PlaceX(2), PlaceY(2));
  ASSERT_EQ(a->dragged, 1);
  input.MoveMouse(600, 100);
  input.PressMouse(1);
  // 40 frames of 16 ms hold the button for 640 ms.
  for (int i = 0; i < 40; ++i) BoardFrame();  // held well beyond the long-click time
  input.ReleaseMouse(1);
  BoardFrame();
  BoardFrame();
  EXPECT_EQ(a->dragged, 0);
  EXPECT_EQ(a->rect->GetX(), 208);
}

TEST_F(BoardTest, SeveralDraggedSignsFanOutByFivePixels) {
  TRoomBoard& board = GetRoomBoard();
  // The flags are set directly because a drop by mouse leaves at most the swapped sign dragged.
  for (const auto& room : {news, office, archive}) SignOf(room)->dragged = 1;
  MoveTo(400, 300);
  EXPECT_EQ(board.AdditionallyDragged, 3);
  // Sorted before the comparison, so the test does not depend on which sign gets which offset: x
  // is 300, 305 and 310.
  std::vector<float> xs;
  for (const auto& sign : board.List) xs.push_back(sign->rect->GetX());
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{400 - 85 - 15, 400 - 85 - 10, 400 - 85 - 5}));
  EXPECT_EQ(SignOf(news)->StartPosBackup->y, 294) << "the drag's start place is kept";
  // Returns whether a sign was put back, hence false on the second call, when none is dragged any
  // more.
  EXPECT_TRUE(board.DropBackDraggedSigns());
  EXPECT_EQ(SignOf(office)->rect->GetX(), 208);
  EXPECT_FALSE(board.DropBackDraggedSigns());
}

TEST_F(BoardTest, HoverAndClicksWaitWhileDraggingIsNotAllowed) {
  TRoomBoard& board = GetRoomBoard();
  input.MoveMouse(PlaceX(2), PlaceY(2));
  input.PressMouse(1);
  // With dragging off the press picks nothing up, but the hover state is still kept up to date.
  BoardFrame(false);
  EXPECT_EQ(SignOf(office)->dragged, 0);
  EXPECT_EQ(board.hoveredSign, SignOf(office));
  EXPECT_EQ(SignOf(office)->isHovered, 1);
  EXPECT_EQ(SignOf(news)->isHovered, 0);
}

TEST_F(BoardTest, RentalsForgetTheOwnersPicturesAndALanguageChangeAll) {
  TRoomBoard& board = GetRoomBoard();
  // The picture is only a marker here: a pointer that is not null shows which caches an event has
  // cleared.
  for (const auto& sign : board.List) sign->imageCache = signs[0];
  auto data = TData::Create();
  data->AddNumber(u"owner", 1);
  // The event carries owner 1, who has news and archive; office belongs to owner 2.
  TEventSimple::Create(RoomEvent::kOnBeginRental, data)->Trigger();
  EXPECT_EQ(SignOf(news)->imageCache, nullptr);
  EXPECT_EQ(SignOf(archive)->imageCache, nullptr);
  EXPECT_EQ(SignOf(office)->imageCache, signs[0]) << "another owner's sign keeps its picture";
  TEventSimple::Create(LanguageEvent::kOnSetLanguage)->Trigger();
  EXPECT_EQ(SignOf(office)->imageCache, nullptr);
}

TEST_F(BoardTest, ASignCopyTakesEverythingButTheDraggedFlag) {
  const RoomBoardSignPtr sign = SignOf(office);
  sign->MarkMoved(3);
  sign->dragged = 1;
  sign->imageCache = signs[2];
  const RoomBoardSignPtr copy = sign->Copy();
  EXPECT_EQ(copy->dragged, 0);
  EXPECT_EQ(copy->door, sign->door);
  // Player 3's bit is 1 << 2 = 4.
  EXPECT_EQ(copy->movedByPlayers, 4);
  EXPECT_EQ(copy->imageCache, signs[2]);
  // The door is shared between both signs, but the rectangle is not, so moving the copy leaves the
  // original where it is.
  EXPECT_NE(copy->rect, sign->rect) << "its own rectangle";
  EXPECT_EQ(copy->rect->GetX(), 208);
}

// ---- drawing ---------------------------------------------------------------------------------

namespace {

class BoardDrawTest : public BoardTest {
 protected:
  // The loader is set and the manager replaced before Add(); a reset afterwards would lose the
  // font again.
  BoardDrawTest() {
    SetImageFontLoader(LoadTestFont);
    InstanceSlot<TBitmapFontManager>::ResetForTests();
    GetBitmapFontManager()->Add(u"default", u"fake-bold.ttf", 10, FONT_BOLD);
  }
  // The drawn images of the board's cached sign pictures, in drawing order.
  std::vector<DrawCall> SignDraws(const RecordingRenderer& recorder) const {
    std::vector<DrawCall> draws;
    for (const DrawCall& call : CallsNamed(recorder, u"DrawSubImageRect")) {
      for (const auto& sign : GetRoomBoard().List) {
        // A sign has one cached picture for resting and one for dragging, and which of them was
        // drawn depends on its state. Comparing the image leaves out backgrounds and other draws.
        for (const SpritePtr& cache : {sign->imageCache, sign->imageDraggedCache}) {
          if (cache && call.image == cache->Sheet()) draws.push_back(call);
        }
      }
    }
    return draws;
  }
};

}  // namespace

TEST_F(BoardDrawTest, DraggedSignsFadeByTheirCountAndMovedSignsAreTinted) {
  auto recorder = OpenRecorder();
  TRoomBoard& board = GetRoomBoard();
  board.SwitchSigns(SignOf(news), SignOf(archive), 1, false);
  SignOf(office)->dragged = 1;
  SignOf(archive)->dragged = 1;
  // Set by hand because no UpdateSigns() has counted the dragged signs. The fade is divided by it:
  // 1 - 0.25 / 2 = 0.875.
  board.AdditionallyDragged = 2;
  board.DrawSigns();
  const auto draws = SignDraws(*recorder);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_FLOAT_EQ(draws[0].state.alpha, 1.0f) << "the resting sign first";
  EXPECT_EQ(draws[0].state.colorG, 245) << "away from home";
  EXPECT_EQ(draws[0].state.colorB, 230);
  EXPECT_FLOAT_EQ(draws[1].state.alpha, 1.0f - 0.25f / 2);
  EXPECT_FLOAT_EQ(draws[2].state.alpha, 1.0f - 0.25f / 2);
  EXPECT_EQ(draws[1].state.colorG, 255);
  // Drawing a dragged sign fills only the dragged cache and leaves the resting one empty.
  EXPECT_TRUE(SignOf(office)->imageDraggedCache);
  EXPECT_FALSE(SignOf(office)->imageCache);
  EXPECT_FLOAT_EQ(GetDrawingLayer().GetAlpha(), 1.0f) << "the alpha is restored";
  const auto backgrounds =
      std::count_if(recorder->calls.begin(), recorder->calls.end(),
                    [](const DrawCall& call) { return call.image && call.image->Width() == 150; });
  EXPECT_EQ(backgrounds, 3);
}

TEST_F(BoardDrawTest, AHoveredSignGetsAnAdditiveLightPass) {
  auto recorder = OpenRecorder();
  // A start value other than 1 tells an alpha that was restored from one that was merely reset.
  GetDrawingLayer().SetAlpha(0.5f);
  SignOf(office)->isHovered = 1;
  GetRoomBoard().DrawSigns();
  const auto draws = SignDraws(*recorder);
  // One draw for each of the three signs and a second one for the hovered sign.
  ASSERT_EQ(draws.size(), 4u);
  const DrawCall& light = draws[2];
  EXPECT_EQ(light.state.blend, LIGHTBLEND);
  EXPECT_FLOAT_EQ(light.state.alpha, 0.1f);
  EXPECT_EQ(light.state.colorR, 255);
  EXPECT_EQ(light.state.colorG, 240);
  EXPECT_EQ(light.state.colorB, 180);
  EXPECT_EQ(draws[3].state.blend, ALPHABLEND) << "alpha blending again";
  EXPECT_FLOAT_EQ(GetDrawingLayer().GetAlpha(), 0.5f);
}

TEST_F(BoardDrawTest, ACachedSignHasItsOwnersNameDrawnIn) {
  // Plain white pictures, so that the text shows on them.
  for (int owner = 0; owner < 5; ++owner)
    signs[owner]->Sheet()->Lock(0, true, true)->ClearPixels(0xFFFFFFFFu);
  // Dropping the cache forces Draw() to build the picture anew. The probe then returns the darkest
  // low byte in the text's area and one pixel outside it, which has to stay white.
  const auto probe = [](const RoomBoardSignPtr& sign) {
    sign->imageCache = nullptr;
    sign->Draw();
    const PixmapPtr pixels = sign->imageCache->GetPixmap();
    int darkest = 255;
    for (int y = 4; y < 19; ++y)
      for (int x = 22; x < 170; ++x)
        darkest = std::min(darkest, static_cast<int>(pixels->ReadPixel(x, y) & 0xFF));
    const int outside = static_cast<int>(pixels->ReadPixel(5, 2) & 0xFF);
    return std::pair{darkest, outside};
  };
  const auto [playerDarkest, playerOutside] = probe(SignOf(office));
  EXPECT_LE(playerDarkest, 60) << "dark grey for a player's room";
  EXPECT_EQ(playerOutside, 255) << "the picture itself is a copy";
  EXPECT_EQ(SignOf(office)->imageCache->GetName(), u"tempCacheImage");
  // This point lies in the area where the text is drawn, so text written to the shared sheet
  // instead of the copy could show here.
  EXPECT_EQ(signs[2]->Sheet()->Lock(0, true, false)->ReadPixel(30, 8) & 0xFF, 0xFFu)
      << "the sheet stays clean";
  signs[2]->Sheet()->Unlock(0);
  auto vendor = AddRoomWithDoor(u"shop", 0, 4, 1);
  // The new door gets its sign only when the board is built again.
  GetRoomBoard().Initialize();
  const auto [vendorDarkest, vendorOutside] = probe(SignOf(vendor));
  EXPECT_GT(vendorDarkest, playerDarkest) << "lighter grey for another room";
  EXPECT_LE(vendorDarkest, 110);
}
