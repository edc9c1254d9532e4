/*
 * Keeps the board of room signs: one sign per usable door, laid out in four columns and one row
 * per floor, which players pick up with the mouse and swap. A sign's StartPos is its current
 * place, OrigPos its home, and rect where it is drawn, which leaves StartPos only while the sign
 * is dragged. UpdateSigns turns mouse input into drags and swaps and counts the dragged signs;
 * Draw then reads that count, so an update should come before DrawSigns in a frame. Moves are also
 * noted on the room behind the door. Each sign caches images with the owner's name painted in, and
 * the listeners at the end drop them when names or owners may have changed.
 */
#include "game/building/roomboard.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Qelt/core/data.h"
#include "Qelt/core/logger.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/color.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/graphicsdriver.h"
#include "Qelt/platform/imagefont.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/text.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/listenerlinks.h"
#include "game/base/playerbase.h"
#include "game/building/buildingevents.h"
#include "game/building/roombase.h"

namespace {

// clang-format off
constexpr std::array<int32_t, 4> kSlotX = {26, 208, 417, 599};
// The y of floor 0; each floor above lies one row height higher, so floor 13 is at 340 - 13 x 23 =
// 41, the base that GetFloor counts from.
constexpr int32_t kBottomRowY = 340;
constexpr int32_t kRowHeight  = 23;
// Pixels by which each further dragged sign is shifted up and left, so that a stack of them stays
// visible.
constexpr int32_t kFanOut     = 5;
// clang-format on

int32_t Trunc(float value) { return static_cast<int32_t>(value); }

int32_t ActivePlayerID() { return GetPlayerBaseCollection().playerID; }

// Null for a sign without a door, so callers test only the room.
RoomBasePtr RoomOf(const std::shared_ptr<TRoomDoorBase>& door) {
  return door ? GetRoomBase(door->roomID) : nullptr;
}

// The board's column of x, or 0 for none.
int32_t SlotOrZero(float x) {
  // The match is exact after truncation: 208.7 is column 2, but 209 is none. A sign that is being
  // dragged therefore usually has no column.
  const auto found = std::find(kSlotX.begin(), kSlotX.end(), Trunc(x));
  return found == kSlotX.end() ? 0 : static_cast<int32_t>(found - kSlotX.begin()) + 1;
}

// Puts dragged signs behind the others, thus last in the list. Stability matters: signs that
// compare equal keep their order, so overlapping signs do not change places from frame to frame.
void StableSort(std::vector<RoomBoardSignPtr>& list) {
  std::stable_sort(list.begin(), list.end(), [](const RoomBoardSignPtr& a, const RoomBoardSignPtr& b) {
    return a->Compare(Value(b)) < 0;
  });
}

}  // namespace

// ---- TRoomBoardSign --------------------------------------------------------------------------

String TRoomBoardSign::GenerateGUID() const { return u"roomboardsign-" + IntToText(id); }

// Needs a door in slot 1 to 4, since GetSlotX throws for any other; a null door gives null, which
// AddSign ignores. Without the base sprite the sign gets an area of 0 x 0.
std::shared_ptr<TRoomBoardSign> TRoomBoardSign::Init(const std::shared_ptr<TRoomDoorBase>& newDoor) {
  if (!newDoor) return nullptr;
  door = newDoor;
  dragable = 1;
  const auto x = static_cast<float>(TRoomBoardBase::GetSlotX(door->doorSlot));
  const auto y = static_cast<float>(TRoomBoardBase::GetFloorY(door->onFloor));
  OrigPos->SetXY(x, y);
  StartPos->SetXY(x, y);
  const SpritePtr base = GetSpriteFromRegistry(u"gfx_roomboard_sign_base");
  const float w = base ? static_cast<float>(base->GetWidth()) : 0.0f;
  // One pixel less than the sprite is high.
  const float h = base ? static_cast<float>(base->GetHeight() - 1) : 0.0f;
  rect->Init(x, y, w, h);
  return Self<TRoomBoardSign>();
}

// Positions and area are copied as objects of their own, so moving one sign leaves the other
// alone, while the door and the cached images are shared. The dragged flag and StartPosBackup are
// not taken over.
TRoomBoardSign& TRoomBoardSign::CopyFrom(const TRoomBoardSign& other) {
  dragable = other.dragable;
  OrigPos = other.OrigPos->Copy();
  StartPos = other.StartPos->Copy();
  rect = other.rect->Copy();
  door = other.door;
  movedByPlayers = other.movedByPlayers;
  lastMoveByPlayerID = other.lastMoveByPlayerID;
  isHovered = other.isHovered;
  isClicked = other.isClicked;
  imageCache = other.imageCache;
  imageDraggedCache = other.imageDraggedCache;
  return *this;
}

std::shared_ptr<TRoomBoardSign> TRoomBoardSign::Copy() const {
  auto copy = std::make_shared<TRoomBoardSign>();
  copy->CopyFrom(*this);
  return copy;
}

// Compares the current grid place with the door's slot and floor, not with OrigPos, which a swap
// may have changed. GetSlot throws if StartPos is not on a column.
int TRoomBoardSign::IsAtOriginalPosition() const {
  return GetSlot() == GetOriginalSlot() && GetFloor() == GetOriginalFloor();
}

int32_t TRoomBoardSign::GetOwner() const { return door ? door->GetOwner() : 0; }

String TRoomBoardSign::GetOwnerName() const { return door ? door->GetOwnerName() : String(u"unknown"); }

int32_t TRoomBoardSign::GetSlot() const { return TRoomBoardBase::GetSlot(StartPos->x); }

int32_t TRoomBoardSign::GetFloor() const { return TRoomBoardBase::GetFloor(StartPos->y); }

// -1 without a door, which no valid slot or floor equals.
int32_t TRoomBoardSign::GetOriginalSlot() const { return door ? door->doorSlot : -1; }

int32_t TRoomBoardSign::GetOriginalFloor() const { return door ? door->onFloor : -1; }

int32_t TRoomBoardSign::GetRoomId() const { return door ? door->roomID : -1; }

TRoomBoardSign& TRoomBoardSign::SetDragable(bool enable) {
  dragable = enable ? 1 : 0;
  return *this;
}

// Home is OrigPos, which may differ from the door's place after SwitchSigns or SwitchSignPositions
// changed it. The room's record is cleared too, so that it agrees with the sign.
void TRoomBoardSign::ResetPosition() {
  rect->position->SetXY(OrigPos->x, OrigPos->y);
  StartPos->SetXY(OrigPos->x, OrigPos->y);
  dragged = 0;
  lastMoveByPlayerID = 0;
  movedByPlayers = 0;
  if (const RoomBasePtr room = RoomOf(door)) {
    room->roomSignMovedByPlayers = 0;
    room->roomSignLastMoveByPlayerID = 0;
  }
}

void TRoomBoardSign::MarkMoved(int32_t playerID) {
  // One bit per player, from player 1 at bit 0: moves by players 1 and 3 give 1 | 4 = 5. The bits
  // add up, while lastMoveByPlayerID keeps just the latest.
  movedByPlayers |= static_cast<int32_t>(std::pow(2.0, playerID - 1));
  lastMoveByPlayerID = playerID;
  // The record is found by room id, so signs of several doors to the same room write to the same
  // two fields and the last one moved wins.
  if (const RoomBasePtr room = RoomOf(door)) {
    room->roomSignMovedByPlayers = movedByPlayers;
    room->roomSignLastMoveByPlayerID = lastMoveByPlayerID;
  }
}

int TRoomBoardSign::Compare(const Value& other) const {
  // A dragged sign against a resting one gives 100, the reverse -100, and two alike 0. Anything
  // that is not a sign is left to the base class.
  if (auto sign = other.As<TRoomBoardSign>()) return (dragged - sign->dragged) * 100;
  return TBlockMoveable::Compare(other);
}

void TRoomBoardSign::Draw() {
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  layer.SetColor(255, 255, 255);
  dragable = 1;
  // Negative owners share the sprite of owner 0.
  const int32_t spriteOwner = std::max(0, GetOwner());
  if (dragged) {
    const int32_t count = GetRoomBoard().AdditionallyDragged;
    // A single dragged sign is drawn at 0.75, each of two at 0.875: the more are held, the more
    // solid they are. The test for a count above 0 also avoids a division by zero.
    if (count > 0) layer.SetAlpha(1.0f - 0.25f / static_cast<float>(count));
    if (!imageDraggedCache)
      imageDraggedCache =
          GenerateCacheImage(GetSpriteFromRegistry(u"gfx_roomboard_sign_dragged_" + IntToText(spriteOwner)));
    if (imageDraggedCache) imageDraggedCache->Draw(rect->GetX(), rect->GetY());
    layer.SetAlpha(1.0f);
  } else {
    // Built on the first draw after a reset. When no image could be made the cache stays null, and
    // the next draw tries again.
    if (!imageCache)
      imageCache = GenerateCacheImage(GetSpriteFromRegistry(u"gfx_roomboard_sign_" + IntToText(spriteOwner)));
    if (imageCache) {
      // Compared by exact pixel position. A resting sign away from home gets a slightly warm tint,
      // so players can see that it was moved.
      const bool home = OrigPos->x == rect->GetX() && OrigPos->y == rect->GetY();
      if (!home) layer.SetColor(255, 245, 230);
      imageCache->Draw(rect->GetX(), rect->GetY());
      layer.SetColor(255, 255, 255);
      if (isHovered) {
        // The hover glow is the same image drawn a second time, additively and faint, over the
        // normal one.
        layer.SetBlend(LIGHTBLEND);
        layer.SetAlpha(0.2f * saved.Alpha());
        layer.SetColor(255, 240, 180);
        imageCache->Draw(rect->GetX(), rect->GetY());
        layer.SetBlend(ALPHABLEND);
        layer.SetColor(255, 255, 255);
      }
    }
  }
}

// Paints the owner's name onto the sprite's image once, so that Draw needs no text drawing per
// frame. Hence the result goes stale with the name or owner and has to be dropped through
// ResetImageCaches. Without the font the image is still cached, just without a name.
SpritePtr TRoomBoardSign::GenerateCacheImage(const SpritePtr& sprite) const {
  if (!sprite) return nullptr;
  const ImagePtr image = sprite->GetImage();
  if (!image) return nullptr;
  if (const BitmapFontPtr font = GetBitmapFont(u"Default", 10, FONT_BOLD)) {
    // Owned rooms get darker text than those with owner 0 or below.
    const int grey = GetOwner() > 0 ? 50 : 100;
    const SavedDrawingColor savedColor;
    // Draw may already have lowered the alpha for a dragged sign; without this the name would be
    // painted half transparent and stay so in the cache.
    GetDrawingLayer().SetAlpha(1.0f);
    image->Lock(0, true, true);
    TBitmapFont::SetRenderTarget(image);
    font->drawBlock(GetOwnerName(), 22, 4, 150, 15, nullptr, TColor::CreateGrey(grey),
                    TBitmapFont::STYLE_SHADOW, 1, 0.2f);
    // Text output must go back to the screen before the image is unlocked, or later text would
    // still be aimed at this image.
    TBitmapFont::SetRenderTarget(nullptr);
    image->Unlock(0);
  }
  auto cache = std::make_shared<TSprite>();
  cache->InitFromImage(image, u"tempCacheImage", 0);
  return cache;
}

// ---- TRoomBoardBase --------------------------------------------------------------------------

void TRoomBoardBase::Initialize() {
  // Clearing first lets a repeated call rebuild the board from the doors instead of adding every
  // sign twice.
  Reset();
  AddBoardSigns();
}

void TRoomBoardBase::Reset() {
  List.clear();
  DragAndDropList.clear();
  AdditionallyDragged = 0;
  hoveredSign = nullptr;
  clickedSign = nullptr;
}

void TRoomBoardBase::AddBoardSigns() {
  for (const Value& entry : *GetRoomDoorBaseCollection().List) {
    auto door = entry.As<TRoomDoorBase>();
    // A negative door type gets no sign.
    if (!door || door->doorType < 0) continue;
    // A door outside the four columns (such as one in slot 0) has no place on the board.
    if (door->doorSlot < 1 || door->doorSlot > static_cast<int32_t>(kSlotX.size())) {
      TLogger::Log(
          u"TRoomBoard.AddBoardSigns()",
          u"Door " + door->GetGUID() + u" in slot " + IntToText(door->doorSlot) + u" gets no board sign.",
          LOG_WARNING);
      continue;
    }
    // The slot test above has to come first, because Init throws for a slot without a column.
    AddSign(std::make_shared<TRoomBoardSign>()->Init(door));
  }
}

// Adds the sign together with a drop area at its starting place. Areas are numbered from 0 in the
// order of adding: the third sign gets slot 2.
void TRoomBoardBase::AddSign(const RoomBoardSignPtr& sign) {
  if (!sign) return;
  List.push_back(sign);
  StableSort(List);
  auto area = std::make_shared<TDragAndDrop>();
  area->slot = static_cast<int32_t>(List.size()) - 1;
  area->pos->SetXY(sign->StartPos->x, sign->StartPos->y);
  area->w = Trunc(sign->rect->GetW());
  area->h = Trunc(sign->rect->GetH());
  DragAndDropList.push_back(area);
  SortByIdentity(DragAndDropList);
}

// Owner -2 means all signs; any other value is compared with the door's owner at the time of the
// call, so 0 covers the signs of unowned rooms. The images come back with the next Draw.
void TRoomBoardBase::ResetImageCaches(int32_t owner) {
  for (const auto& sign : List) {
    if (owner != -2 && sign->GetOwner() != owner) continue;
    sign->imageCache = nullptr;
    sign->imageDraggedCache = nullptr;
  }
}

void TRoomBoardBase::ResetPositions() {
  for (const auto& sign : List) sign->ResetPosition();
  AdditionallyDragged = 0;
}

int32_t TRoomBoardBase::GetFloorY(int32_t floor) { return kBottomRowY - kRowHeight * floor; }

// The inverse of GetFloorY for floors 0 to 13, accepting any y within a row: 110 and 120 both give
// 13 - 3 = 10. Values off the board are not rejected.
int32_t TRoomBoardBase::GetFloor(float y) { return 13 - (Trunc(y) - 41) / kRowHeight; }

int32_t TRoomBoardBase::GetSlotX(int32_t slot) {
  // Tested before the array access, which has no check of its own.
  if (slot < 1 || slot > 4) Throw(u"TRoomBoard.GetSlotX(): invalid signSlot " + IntToText(slot));
  return kSlotX[static_cast<std::size_t>(slot - 1)];
}

// For positions that must lie on a column, such as StartPos. Code that may meet a dragged sign
// uses SlotOrZero, which does not throw.
int32_t TRoomBoardBase::GetSlot(float x) {
  const int32_t slot = SlotOrZero(x);
  if (slot == 0) Throw(u"TRoomBoard.GetSlot(): invalid signX " + FloatToText(x));
  return slot;
}

// The index follows the list's present order, which sorting changes once a sign is dragged, so it
// does not identify a sign for long.
RoomBoardSignPtr TRoomBoardBase::GetSignAtIndex(int32_t index) const {
  if (index < 0 || index >= GetSignCount()) return nullptr;
  return List[static_cast<std::size_t>(index)];
}

RoomBoardSignPtr TRoomBoardBase::GetSignById(int32_t signId) const {
  for (const auto& sign : List)
    if (sign->GetID() == signId) return sign;
  return nullptr;
}

// Goes by the door, so it finds the same sign wherever that has been moved and whatever its
// OrigPos is.
RoomBoardSignPtr TRoomBoardBase::GetSignByOriginalPosition(int32_t slot, int32_t floor) const {
  for (const auto& sign : List)
    if (sign->door && sign->door->doorSlot == slot && sign->door->onFloor == floor) return sign;
  return nullptr;
}

RoomBoardSignPtr TRoomBoardBase::GetSignByCurrentPosition(int32_t slot, int32_t floor) const {
  for (const auto& sign : List) {
    // Looks at where the sign is drawn. One dragged off the columns is skipped, and its place
    // counts as empty.
    const int32_t signSlot = SlotOrZero(sign->rect->GetX());
    if (signSlot == 0) continue;
    if (signSlot == slot && GetFloor(sign->rect->GetY()) == floor) return sign;
  }
  return nullptr;
}

RoomBoardSignPtr TRoomBoardBase::GetSignByXY(int32_t x, int32_t y) const {
  // With overlapping signs the first in the list wins, which is the one drawn lowest.
  for (const auto& sign : List)
    if (sign->rect->GetX() >= 0 && sign->rect->ContainsXY(static_cast<float>(x), static_cast<float>(y)))
      return sign;
  return nullptr;
}

RoomBoardSignPtr TRoomBoardBase::GetSignByOriginalXY(int32_t x, int32_t y) const {
  for (const auto& sign : List) {
    if (sign->StartPos->x < 0) continue;
    // A copy keeps the sign's size while the test area is moved home; the sign itself stays where
    // it is.
    const auto home = sign->rect->Copy();
    home->SetXY(sign->OrigPos->x, sign->OrigPos->y);
    if (home->ContainsXY(static_cast<float>(x), static_cast<float>(y))) return sign;
  }
  return nullptr;
}

// A room with several doors has several signs; which is first depends on the list's order.
RoomBoardSignPtr TRoomBoardBase::GetFirstSignByRoom(int32_t roomID) const {
  for (const auto& sign : List)
    if (sign->door && sign->door->roomID == roomID) return sign;
  return nullptr;
}

void TRoomBoardBase::SwitchSigns(const RoomBoardSignPtr& a, const RoomBoardSignPtr& b, int32_t playerID,
                                 bool switchOriginals) {
  if (!a || !b) return;
  a->SwitchCoords(b);
  // With switchOriginals the new places also become the homes, so a later ResetPosition does not
  // undo the swap.
  if (switchOriginals) std::swap(a->OrigPos, b->OrigPos);
  a->MarkMoved(playerID);
  b->MarkMoved(playerID);
}

// Works on places rather than signs. If just one place holds a sign, that sign moves to the empty
// one; the result is 0 only when both are empty. Once there is a sign to place, a target slot
// outside 1 to 4 throws.
int TRoomBoardBase::SwitchSignPositions(int32_t slotA, int32_t floorA, int32_t slotB, int32_t floorB,
                                        int32_t playerID, bool setOriginal) {
  const RoomBoardSignPtr signA = GetSignByCurrentPosition(slotA, floorA);
  // Both signs are looked up before either moves. Otherwise the first, already put on the second's
  // place, could be found there again.
  const RoomBoardSignPtr signB = GetSignByCurrentPosition(slotB, floorB);
  const auto place = [&](const RoomBoardSignPtr& sign, int32_t slot, int32_t floor) {
    if (!sign) return;
    sign->MarkMoved(playerID);
    const auto x = static_cast<float>(GetSlotX(slot));
    const auto y = static_cast<float>(GetFloorY(floor));
    sign->rect->SetXY(x, y);
    sign->StartPos->SetXY(x, y);
    // UpdateSigns takes the backup as the place a drag began, so it has to follow the move.
    sign->StartPosBackup->SetXY(x, y);
    if (setOriginal) sign->OrigPos->SetXY(x, y);
  };
  place(signA, slotB, floorB);
  place(signB, slotA, floorA);
  return signA || signB;
}

// Ends all drags without marking a move: each sign returns to its StartPos. Returns 1 if there was
// anything to drop.
int TRoomBoardBase::DropBackDraggedSigns() {
  int any = 0;
  for (const auto& sign : List) {
    if (!sign->dragged) continue;
    sign->SetCoords(Trunc(sign->StartPos->x), Trunc(sign->StartPos->y), 0, 0);
    sign->dragged = 0;
    any = 1;
  }
  return any;
}

void TRoomBoardBase::SortSigns() { StableSort(List); }

void TRoomBoardBase::UpdateSigns(bool allowDragging) {
  TMouseManager& mouse = MouseManager();
  AdditionallyDragged = 0;
  SortSigns();
  // Sorting leaves the topmost sign last; reversed, the walk meets it first, so it gets the mouse
  // before those it covers. The list is turned back at the end for drawing.
  std::reverse(List.begin(), List.end());
  hoveredSign = nullptr;
  clickedSign = nullptr;
  const int32_t mx = Trunc(mouse.x);
  const int32_t my = Trunc(mouse.y);
  // The walk sees the order as it was: swaps change flags, not the list.
  const std::vector<RoomBoardSignPtr> signs = List;
  for (const auto& sign : signs) {
    // A backup y of 0 means that none is recorded yet; floors 0 to 13 lie at y 41 to 340, so no
    // real place looks like that. The copy is needed because a swap can change StartPos during the
    // drag.
    if (sign->dragged && sign->StartPosBackup->y == 0)
      sign->StartPosBackup->SetXY(sign->StartPos->x, sign->StartPos->y);
    if (allowDragging && sign->dragable) {
      // Right click or long left click cancels the drag. Clearing both buttons keeps the other
      // signs in this walk from reacting to the same press.
      if ((mouse.isClicked(2) || mouse.isLongClicked(1)) && sign->dragged) {
        sign->SetCoords(Trunc(sign->StartPos->x), Trunc(sign->StartPos->y), 0, 0);
        sign->dragged = 0;
        clickedSign = nullptr;
        mouse.ResetKey(2);
        mouse.ResetKey(1);
        // Even a cancelled sign can rest away from home after earlier swaps, and then counts as
        // moved by the active player.
        if (!(sign->StartPos->x == sign->OrigPos->x && sign->StartPos->y == sign->OrigPos->y))
          sign->MarkMoved(ActivePlayerID());
      } else if (mouse.isClicked(1)) {
        if (sign->dragged) {
          clickedSign = sign;
          const int32_t w = Trunc(sign->rect->GetW());
          const int32_t h = Trunc(sign->rect->GetH());
          // A click on the place where the drag began puts the sign down.
          if (THelper::MouseIn(Trunc(sign->StartPosBackup->x), Trunc(sign->StartPosBackup->y), w, h)) {
            sign->dragged = 0;
            clickedSign = nullptr;
          }
          if (sign->containsCoord(mx, my)) {
            sign->dragged = 0;
            clickedSign = nullptr;
            mouse.ResetKey(1);
          } else {
            for (const auto& other : signs) {
              // The partner must be a resting, draggable sign under the mouse. The break after the
              // swap limits one click to one exchange.
              if (other == sign || other->dragged || !other->dragable || !other->containsCoord(mx, my))
                continue;
              sign->SwitchBlock(other);
              mouse.ResetKey(1);
              break;
            }
          }
          // Reached with the flag cleared only if the sign was put down or the swap ended its
          // drag. Back home it counts as unmoved, elsewhere the active player is recorded.
          if (!sign->dragged) {
            if (sign->StartPos->x == sign->OrigPos->x && sign->StartPos->y == sign->OrigPos->y) {
              sign->movedByPlayers = 0;
              sign->lastMoveByPlayerID = 0;
            } else {
              sign->MarkMoved(ActivePlayerID());
            }
          }
        } else if (sign->containsCoord(mx, my)) {
          // Picks the sign up. Resetting the button stops a sign further down in the walk from
          // being picked up by the same click.
          sign->dragged = 1;
          mouse.ResetKey(1);
        }
      }
    }
    if (sign->dragged) {
      // Counts from 1 along the walk, so the top sign lies nearest the pointer: it is shifted by 5
      // pixels, the second by 10. The total is what Draw uses for the transparency.
      const int32_t n = ++AdditionallyDragged;
      const float w = sign->rect->GetW();
      const float h = sign->rect->GetH();
      sign->SetCoords(Trunc(mouse.x - w / 2 - static_cast<float>(kFanOut * n)),
                      Trunc(mouse.y + 11 - h / 2 - static_cast<float>(kFanOut * n)), 0, 0);
    } else {
      // Every resting sign is set to StartPos each time, which is why the branches above need only
      // clear the dragged flag to put one down.
      sign->SetCoords(Trunc(sign->StartPos->x), Trunc(sign->StartPos->y), 0, 0);
    }
    // The first match is the topmost sign; those beneath it are not highlighted.
    if (!hoveredSign && !sign->dragged && sign->containsCoord(mx, my)) hoveredSign = sign;
    sign->isHovered = sign == hoveredSign;
    sign->isClicked = sign == clickedSign;
  }
  std::reverse(List.begin(), List.end());
}

void TRoomBoardBase::DrawSigns() {
  SortSigns();
  const SpritePtr background = GetSpriteFromRegistry(u"gfx_roomboard_sign_bg");
  // All empty-slot backgrounds are drawn before any sign, or one could cover a neighbouring sign.
  // They stay at the home places while signs move.
  for (const auto& sign : List)
    if (background) background->Draw(sign->OrigPos->x + 20, sign->OrigPos->y + 6);
  for (const auto& sign : List) sign->Draw();
}

// ---- TRoomBoard ------------------------------------------------------------------------------

TRoomBoard::TRoomBoard() {
  // The listeners are static and fetch the board anew at each event, so they hold no reference to
  // a particular instance.
  RunListeners<TRoomBoard>::RegisterOnce({{SaveGameEvent::kOnBeginLoad, &onSaveGameBeginLoad},
                                          {LanguageEvent::kOnSetLanguage, &onSetLanguage},
                                          {RoomEvent::kOnBeginRental, &onChangeRoomOwner},
                                          {RoomEvent::kOnCancelRental, &onChangeRoomOwner}});
}

std::shared_ptr<TRoomBoard> TRoomBoard::GetInstance() { return InstanceSlot<TRoomBoard>::Get(); }

int TRoomBoard::onSetLanguage(TEventBase&) {
  GetRoomBoard().ResetImageCaches(-2);
  return 0;
}

int TRoomBoard::onSaveGameBeginLoad(TEventBase&) {
  // The loaded game may bring other owners and names for the same doors.
  GetRoomBoard().ResetImageCaches(-2);
  return 0;
}

int TRoomBoard::onChangeRoomOwner(TEventBase& event) {
  const auto data = event.GetData();
  // An event without data, or without an owner in it, is treated as owner 0.
  GetRoomBoard().ResetImageCaches(data ? data->GetInt(u"owner", 0) : 0);
  return 0;
}

TRoomBoard& GetRoomBoard() { return *TRoomBoard::GetInstance(); }

void InitModuleRoomBoard() {
  // Later calls end here, so other modules can call this freely to make sure that the types they
  // depend on are registered.
  ZEVRA_INIT_ONCE();
  InitModuleBlockMoveable();
  InitModuleRoomDoorBase();
  InitModuleRoomBase();
  InitModuleEventManager();
  InitModuleData();
  InitModuleSprite();
  InitModuleBitmapFont();
  InitModuleInput();
  using S = TRoomBoardSign;
  constexpr StringView kScript = u"_exposeToLua";
  // Marks the cached images, which Draw can rebuild from the sprite and owner name.
  constexpr StringView kNoSave = u"nosave";
  RegisterType<S>()
      .Field(u"door", &S::door, kScript)
      .Field(u"movedByPlayers", &S::movedByPlayers, kScript)
      .Field(u"lastMoveByPlayerID", &S::lastMoveByPlayerID, kScript)
      .Field(u"isHovered", &S::isHovered)
      .Field(u"isClicked", &S::isClicked)
      .Field(u"imageCache", &S::imageCache, kNoSave)
      .Field(u"imageDraggedCache", &S::imageDraggedCache, kNoSave)
      .Method(u"Init", &S::Init)
      .Method(u"IsAtOriginalPosition", &S::IsAtOriginalPosition, kScript)
      .Method(u"GetOwnerName", &S::GetOwnerName, kScript)
      .Method(u"GetSlot", &S::GetSlot, kScript)
      .Method(u"GetFloor", &S::GetFloor, kScript)
      .Method(u"GetOriginalSlot", &S::GetOriginalSlot, kScript)
      .Method(u"GetOriginalFloor", &S::GetOriginalFloor, kScript)
      .Method(u"GetRoomId", &S::GetRoomId, kScript)
      .Method(u"ResetPosition", &S::ResetPosition)
      .Method(u"MarkMoved", &S::MarkMoved)
      .Method(u"Draw", &S::Draw);
  using B = TRoomBoardBase;
  RegisterType<B>()
      .Field(u"AdditionallyDragged", &B::AdditionallyDragged)
      .Field(u"slotMax", &B::slotMax)
      .Field(u"floorMax", &B::floorMax)
      .Field(u"clickedSign", &B::clickedSign)
      .Field(u"hoveredSign", &B::hoveredSign)
      .Method(u"Initialize", &B::Initialize)
      .Method(u"Reset", &B::Reset)
      .Method(u"ResetImageCaches", &B::ResetImageCaches)
      .Method(u"ResetPositions", &B::ResetPositions)
      .Function(u"GetFloorY", &B::GetFloorY)
      .Function(u"GetFloor", &B::GetFloor)
      .Function(u"GetSlotX", &B::GetSlotX)
      .Function(u"GetSlot", &B::GetSlot)
      .Method(u"GetSignAtIndex", &B::GetSignAtIndex)
      .Method(u"GetSignById", &B::GetSignById)
      .Method(u"GetSignCount", &B::GetSignCount)
      .Method(u"GetSignByOriginalPosition", &B::GetSignByOriginalPosition)
      .Method(u"GetSignByCurrentPosition", &B::GetSignByCurrentPosition)
      .Method(u"GetSignByXY", &B::GetSignByXY)
      .Method(u"GetSignByOriginalXY", &B::GetSignByOriginalXY)
      .Method(u"GetFirstSignByRoom", &B::GetFirstSignByRoom)
      .Method(u"SwitchSigns", &B::SwitchSigns)
      .Method(u"SwitchSignPositions", &B::SwitchSignPositions)
      .Method(u"DropBackDraggedSigns", &B::DropBackDraggedSigns)
      .Method(u"UpdateSigns", &B::UpdateSigns)
      .Method(u"DrawSigns", &B::DrawSigns);
  using R = TRoomBoard;
  RegisterType<R>()
      .Function(u"GetInstance", &R::GetInstance)
      .Function(u"onSetLanguage", &R::onSetLanguage)
      .Function(u"onSaveGameBeginLoad", &R::onSaveGameBeginLoad)
      .Function(u"onChangeRoomOwner", &R::onChangeRoomOwner);
}
