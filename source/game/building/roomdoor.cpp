/*
 * Ties each door to its room by id: the room is looked up afresh whenever it is needed, so a door
 * keeps no room pointer and a missing room reads as null. Each frame UpdateTooltips lets the doors
 * test the mouse and create, refresh, place or drop their tooltips, and DrawTooltips then renders
 * those still enabled. Open and Close add the sounds around the base class's timer, and Render
 * reads that timer's state together with the room's owner and block. The init function registers
 * the types and installs the links through which other modules ask about doors by plain object
 * pointer.
 */
#include "game/building/roomdoor.h"

#include <algorithm>
#include <array>

#include "Qelt/core/interpolation.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/playerbase.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"
#include "game/building/figurebase.h"

namespace {

constexpr int kDoorHeight = 52;
// Milliseconds the explosion shows after a bomb went off.
constexpr double kExplosionTime = 1000;

// Id 0 stands for no room. The cast also gives null for an unknown id or an entry that is no
// TRoom, so callers need just one null test.
std::shared_ptr<TRoom> RoomOfID(int32_t roomID) {
  if (roomID == 0) return nullptr;
  return std::dynamic_pointer_cast<TRoom>(GetRoomCollection().Get(roomID));
}

const String& SignName(int32_t owner) {
  static const std::array<String, 5> kNames = {u"gfx_building_sign_0", u"gfx_building_sign_1",
                                               u"gfx_building_sign_2", u"gfx_building_sign_3",
                                               u"gfx_building_sign_4"};
  // The index is not checked here: owner must be 0 to 4, a range Render tests before it calls.
  return kNames[static_cast<std::size_t>(owner)];
}

// A missing player, a missing figure or one that is no TFigureBase counts as not in the building,
// which keeps tooltips from opening.
bool ActiveFigureInBuilding() {
  const auto player = GetPlayerBase(-1);
  const auto figure = player ? std::dynamic_pointer_cast<TFigureBase>(player->GetFigure()) : nullptr;
  return figure && figure->IsInBuilding();
}

// The icon of the tooltip for a room name; -1: keep the one shown.
int TooltipIcon(const String& roomName) {
  // Names must match whole, except for studios, where the start is enough: "studio" and "studio2"
  // both give 5.
  if (roomName == u"archive") return 0;
  if (roomName == u"office") return 1;
  if (roomName == u"boss") return 2;
  if (roomName == u"news") return 4;
  if (roomName.starts_with(u"studio")) return 5;
  return -1;
}

}  // namespace

// ---- TRoomDoorTooltip ----

std::shared_ptr<TRoomDoorTooltip> TRoomDoorTooltip::Create(StringView title, StringView content, int x, int y,
                                                           int w, int h, int lifetimeMs) {
  auto tooltip = std::make_shared<TRoomDoorTooltip>();
  tooltip->Initialize(title, content, x, y, w, h, lifetimeMs);
  return tooltip;
}

std::shared_ptr<TRoom> TRoomDoorTooltip::Room() const { return RoomOfID(roomID); }

void TRoomDoorTooltip::DrawBackground(float x, float y, float width, float height) {
  const auto room = Room();
  if (!room) return;
  DrawingLayer& layer = GetDrawingLayer();
  int r, g, b;
  // The layer's colour is shared by whatever draws next, so it is read here and put back after the
  // rectangle.
  layer.GetColor(r, g, b);
  if (room->IsBlocked()) {
    layer.SetColor(255, 235, 215);
  } else {
    layer.SetColor(255, 255, 255);
  }
  layer.DrawRect(x, y, width, height);
  layer.SetColor(r, g, b);
}

// Unlike DrawBackground this leaves the colour set. Without a room, or with one that is not
// blocked, the base class chooses it.
void TRoomDoorTooltip::SetHeaderColor() {
  const auto room = Room();
  if (room && room->IsBlocked()) {
    GetDrawingLayer().SetColor(250, 230, 210);
  } else {
    TTooltip::SetHeaderColor();
  }
}

String TRoomDoorTooltip::BlockText(TRoomBase& room) {
  // Without this flag the end of the block stays hidden and the player reads only that the room is
  // blocked.
  if (!room.blockedUntilShownInTooltip) return GetLocale(u"ROOM_IS_BLOCKED");
  const TWorldTime& clock = GetWorldTime();
  const double end = room.blockedUntil;
  // The time is written as briefly as the day allows. With today as day 5, an end on day 5 shows
  // the hour alone, on day 6 "tomorrow" and the hour, and on any other day the hour with the full
  // date.
  const int32_t endDay = clock.GetDay(end), today = clock.GetDay();
  String time;
  if (endDay == today) {
    time = clock.GetFormattedTime(end, u"h:i");
  } else if (endDay == today + 1) {
    time = GetLocale(u"TOMORROW") + u" " + clock.GetFormattedTime(end, u"h:i");
  } else {
    time = clock.GetFormattedDate(end, u"h:i d.m.y");
  }
  String text;
  // blockedState is a set of bits, so shooting is tested by mask and may be combined with other
  // reasons. Its lines go before the end time, with blockedText in bold marks if there is one.
  if (room.blockedState & TRoomBase::BLOCKEDSTATE_SHOOTING) {
    text += GetLocale(u"SHOOTING_IN_PROGRESS") + u"\n";
    if (!room.blockedText.empty()) text += u"|b|" + room.blockedText + u"|/b|\n";
  }
  return text + ReplaceAll(GetLocale(u"BLOCKED_UNTIL_TIME"), u"%TIME%", time);
}

void TRoomDoorTooltip::Update() {
  const auto room = Room();
  if (!room) return;
  if (const int icon = TooltipIcon(room->GetName()); icon >= 0) tooltipImage = icon;
  // Owners from 1 up get their own title background, owner 1 type 11 and owner 4 type 14; lower
  // values share type 0.
  titleBGtype = room->owner >= 1 ? room->owner + 10 : 0;
  SetTitle(room->GetDescription(1, false));
  String text = room->GetDescription(2, false);
  if (room->IsBlocked()) {
    // The line break is added only after existing text, so a room without a second description
    // line does not start with a blank one.
    if (!text.empty()) text += u"\n";
    text += BlockText(*room);
  }
  SetContent(text);
  // The base update comes last so that it already works with this frame's title and content.
  TTooltip::Update();
}

// ---- TRoomDoor ----

TRoomDoor& TRoomDoor::Init(int32_t room, int32_t slot, int32_t floor, int32_t kind) {
  roomID = room;
  doorSlot = slot;
  onFloor = floor;
  doorType = kind;
  // Replaces the interval of 1 from the base constructor. With no randomness each opening lasts
  // equally long.
  DoorTimer->SetInterval(600);
  DoorTimer->SetRandomness(0, 0);
  const auto sheet = GetSprite();
  // The area starts at x 0, and the base IsVisible wants x above 0, so the door stays hidden until
  // the building places it. Without the sheet the width is 0.
  area->Init(0, 0, static_cast<float>(sheet ? sheet->frameW : 0), kDoorHeight);
  GUID.clear();  // made again from the new fields
  return *this;
}

std::shared_ptr<TDoorSoundSource> TRoomDoor::GetSoundSource() {
  if (!_soundSource) _soundSource = TDoorSoundSource::Create(Self<TRoomDoor>());
  return _soundSource;
}

std::shared_ptr<TRoom> TRoomDoor::GetRoom() const { return RoomOfID(roomID); }

// Anything but a figure is turned away before the timer is touched, so the door stays as it was.
// When game time runs too fast for sounds the door still opens, only silently.
int32_t TRoomDoor::Open(const std::shared_ptr<TEntity>& entity) {
  const auto figure = std::dynamic_pointer_cast<TFigureBase>(entity);
  if (!figure) return 0;
  if (!GetBuildingTime().TooFastForSound()) GetSoundSource()->PlayOpenDoorSfx(figure);
  return TRoomDoorBase::Open(entity);
}

// Closing works for any entity, also null; just the sound needs a figure. CloseAllDoors passes
// null and is therefore silent.
void TRoomDoor::Close(const std::shared_ptr<TEntity>& entity) {
  TRoomDoorBase::Close(entity);
  const auto figure = std::dynamic_pointer_cast<TFigureBase>(entity);
  if (figure && !GetBuildingTime().TooFastForSound()) GetSoundSource()->PlayCloseDoorSfx(figure);
}

// DrawAllDoors asks this before Render, so a door whose room id is 0 or unknown is not drawn
// there.
int TRoomDoor::IsVisible() const {
  if (!TRoomDoorBase::IsVisible()) return 0;
  const auto room = GetRoom();
  return room && !room->IsFake() ? 1 : 0;
}

void TRoomDoor::DrawTooltip() {
  if (tooltip && tooltip->enabled) tooltip->Render();
}

void TRoomDoor::UpdateTooltip() {
  const auto room = GetRoom();
  if (!room) return;
  // The door's y is its lower edge, so the mouse test starts at screenY - h: with y 300 and height
  // 52 the top is 248.
  const float screenX = GetScreenX(), screenY = GetScreenY();
  const float w = area->GetW(), h = area->GetH();
  // The cheap tests first: most doors are not under the mouse.
  const bool hovered =
      THelper::MouseIn(TruncToInt(screenX), TruncToInt(screenY - h), TruncToInt(w), TruncToInt(h)) &&
      ActiveFigureInBuilding() && !room->GetDescription(1, false).empty();
  if (hovered) {
    if (!tooltip) {
      // The position 100, 140 is only a start value; the end of this method moves the tooltip
      // above the door before it is drawn. It lives for 300 ms unless hovering renews it.
      tooltip = TRoomDoorTooltip::Create(u"", u"", 100, 140, -1, -1, 300);
      tooltip->SetMinTitleAndContentWidth(100, 160);
      tooltip->AssignRoom(room->GetID());
    }
    // Repeated in every hovered frame, which also revives a tooltip that is already fading.
    tooltip->Hover();
    tooltip->enabled = 1;
  }
  // Reached without hovering too: a tooltip the mouse has left goes on being updated until it
  // disables itself, and is then dropped so that the next hover makes a new one.
  if (!tooltip || !tooltip->enabled) return;
  tooltip->Update();
  if (!tooltip->enabled) {
    tooltip = nullptr;
    return;
  }
  // Measured after Update because the size depends on the texts set there. For a door at x 200, y
  // 300, 40 wide and 52 high, a tooltip of 160 by 60 lands at x 200 + 20 - 80 = 140, y 300 - 52 -
  // 60 = 188.
  const float tooltipY = screenY - h - static_cast<float>(tooltip->GetHeight());
  const float tooltipX = screenX + w / 2 - static_cast<float>(tooltip->GetWidth() / 2);
  tooltip->area->SetXY(tooltipX, tooltipY);
}

void TRoomDoor::Render(float x, float y, const std::shared_ptr<const TVec2D>&) {
  const float doorX = GetScreenX() + x, doorY = GetScreenY() + y;
  const auto sheet = GetSprite();
  // Only the open door is drawn here; a closed one adds no picture of its own.
  if (IsOpen() && sheet) sheet->Draw(doorX, doorY, GetDoorType(), ALIGN_BOTTOM_LEFT);
  const auto room = GetRoom();
  if (!room) return;
  // This range guards the array in SignName; rooms with another owner value get no sign.
  if (room->owner >= 0 && room->owner <= 4) {
    const float signX = doorX + 2 + static_cast<float>(sheet ? sheet->frameW : 0);
    GetSpriteFromRegistry(SignName(room->owner))->Draw(signX, doorY - area->GetH());
  }
  // Both tests are needed: a block for another reason, such as shooting, draws nothing at the
  // door.
  if (room->IsBlocked() && (room->blockedState & TRoomBase::BLOCKEDSTATE_BOMB))
    RenderBlock(*room, doorX, doorY, sheet.get());
  if (debugInfoVisible) RenderDebug(*room, doorX, doorY);
}

// Chooses by the time since the explosion: up to and including 1000 ms the explosion, later the
// blocked sign for as long as Render still finds the bomb block.
void TRoomDoor::RenderBlock(const TRoomBase& room, float x, float y, const TSprite* sheet) {
  const double sinceExplosion = static_cast<double>(Time::GetTimeGone()) - room.bombExplosionTime;
  if (sinceExplosion > kExplosionTime) {
    GetSpriteFromRegistry(u"gfx_building_blockeddoorsign")->Draw(x, y, -1, ALIGN_BOTTOM_LEFT);
    return;
  }
  const double t = std::min(kExplosionTime, sinceExplosion);
  // The product of two eased curves is the picture's scale, so it grows from the middle of the
  // door with a bounce.
  const double scale = TInterpolation::BackOut(0, 1, t, kExplosionTime, -1) *
                       TInterpolation::BounceOut(0, 1, t, kExplosionTime);
  const float sheetHeight = static_cast<float>(sheet ? sheet->GetHeight() : 0);
  GetSpriteFromRegistry(u"gfx_building_explosion")
      ->Draw(x + area->GetW() / 2, y - sheetHeight / 2, -1, ALIGN_CENTER, static_cast<float>(scale));
}

void TRoomDoor::RenderDebug(const TRoomBase& room, float x, float y) {
  const auto font = GetBitmapFont(u"default", 10);
  if (!font) return;
  // Lines stack upwards in steps of 8. With y 300 and height 52 the first is at 238 and the next
  // at 230; the room line is written last and so stands on top.
  float lineY = y - area->GetH() - 10;
  const auto line = [&](StringView text) {
    font->draw(text, x, lineY);
    lineY -= 8;
  };
  bool anyFigure = false;
  for (const Value& occupant : *room.occupants) {
    if (auto figure = occupant.As<TFigureBase>()) {
      line(figure->name);
      anyFigure = true;
    }
  }
  if (!anyFigure) line(u"empty");
  line(u"room: " + IntToText(roomID));
}

// A door without a room gives 0, the same value as a room of owner 0; use GetRoom to tell them
// apart.
int32_t TRoomDoor::GetOwner() {
  const auto room = GetRoom();
  return room ? room->owner : 0;
}

String TRoomDoor::GetOwnerName() {
  const auto room = GetRoom();
  return room ? room->GetDescription(1, false) : String(u"unknown");
}

std::shared_ptr<TRoomDoor> TRoomDoor::GetByDetails(StringView roomName, int32_t roomOwner, int32_t floor) {
  for (const Value& entry : *GetRoomDoorBaseCollection().List) {
    auto door = entry.As<TRoomDoor>();
    // The floor is compared first, which spares the room lookup for doors elsewhere.
    if (!door || (floor >= 0 && door->onFloor != floor)) continue;
    const auto room = door->GetRoom();
    if (room && room->owner == roomOwner && room->GetName() == roomName) return door;
  }
  return nullptr;
}

std::shared_ptr<TRoomDoorBase> TRoomDoor::GetByCoord(float x, float y) {
  const int px = TruncToInt(x), py = TruncToInt(y);
  for (const Value& entry : *GetRoomDoorBaseCollection().List) {
    auto door = entry.As<TRoomDoorBase>();
    if (!door) continue;
    const TRectangle& a = *door->area;
    const int h = TruncToInt(a.GetH());
    // With the lower edge at y 300 and height 52 the rectangle starts at 249, so its 52 rows end
    // at 300 itself. Where doors overlap, the earlier one in the list wins.
    if (THelper::IsIn(px, py, TruncToInt(a.GetX()), TruncToInt(a.GetY()) - h + 1, TruncToInt(a.GetW()), h))
      return door;
  }
  return nullptr;
}

// ---- TRoomDoorCollection ----

std::shared_ptr<TRoomDoorCollection> TRoomDoorCollection::GetInstance() {
  // Uses the slot of the base collection, so GetRoomDoorBaseCollection and this function work on
  // the same doors.
  return InstanceSlot<TRoomDoorBaseCollection>::Upgrade<TRoomDoorCollection>();
}

std::shared_ptr<TRoomDoorBase> TRoomDoorCollection::Get(int32_t id) {
  return std::dynamic_pointer_cast<TRoomDoor>(TRoomDoorBaseCollection::Get(id));
}

void TRoomDoorCollection::UpdateTooltips() {
  for (const Value& entry : *List) {
    auto door = entry.As<TRoomDoor>();
    if (door && door->showTooltip) door->UpdateTooltip();
  }
}

void TRoomDoorCollection::DrawTooltips() {
  for (const Value& entry : *List) {
    auto door = entry.As<TRoomDoor>();
    if (door && door->showTooltip) door->DrawTooltip();
  }
}

TRoomDoorCollection& GetRoomDoorCollection() { return *TRoomDoorCollection::GetInstance(); }

void InitModuleRoomDoor() {
  ZEVRA_INIT_ONCE();
  InitModuleRoomDoorBase();
  InitModuleRoom();
  InitModuleFigureBase();
  InitModuleBuildingSound();
  InitModuleTooltip();
  InitModuleInterpolation();
  InitModuleHelper();
  InitModuleBitmapFont();
  InitModuleLocalization();
  InitModuleTime();
  InitModuleWorldTime();
  InitModuleGameConstants();
  InitModulePlayerBase();
  using T = TRoomDoorTooltip;
  // The base modules are initialised above, before the types that derive from theirs are
  // registered here.
  RegisterType<T>()
      .Field(u"roomID", &T::roomID)
      .Function(u"Create", &T::Create)
      .Method(u"AssignRoom", &T::AssignRoom)
      .Method(u"DrawBackground", &T::DrawBackground)
      .Method(u"SetHeaderColor", &T::SetHeaderColor)
      .Method(u"Update", &T::Update);
  // The type is exposed as "selected", and this tag marks the chosen members: queries such as
  // GetRoom and GetOwner carry it, Open and Close do not.
  constexpr StringView kScript = u"_exposeToLua";
  using D = TRoomDoor;
  RegisterType<D>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"showTooltip", &D::showTooltip)
      .Field(u"tooltip", &D::tooltip)
      .Field(u"_soundSource", &D::_soundSource, u"nosave")
      .Method(u"Init", &D::Init)
      .Method(u"GetSoundSource", &D::GetSoundSource)
      .Method(u"GetRoom", &D::GetRoom, kScript)
      .Method(u"Open", &D::Open)
      .Method(u"Close", &D::Close)
      .Method(u"IsVisible", &D::IsVisible)
      .Method(u"DrawTooltip", &D::DrawTooltip)
      .Method(u"UpdateTooltip", &D::UpdateTooltip)
      .Method(u"Render", &D::Render)
      .Method(u"GetOwner", &D::GetOwner, kScript)
      .Method(u"GetOwnerName", &D::GetOwnerName, kScript)
      .Function(u"GetByDetails", &D::GetByDetails, kScript)
      .Function(u"GetByCoord", &D::GetByCoord, kScript);
  using C = TRoomDoorCollection;
  RegisterType<C>()
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Get", &C::Get)
      .Method(u"UpdateTooltips", &C::UpdateTooltips)
      .Method(u"DrawTooltips", &C::DrawTooltips);
  // IsDoor accepts any base door, while GetDoorRoom needs a TRoomDoor, since only that knows its
  // room. A null object gives false and null.
  InstallLink<BuildingLink>([](BuildingLink& link) {
    link.IsDoor = [](const ObjectPtr& object) {
      return std::dynamic_pointer_cast<TRoomDoorBase>(object) != nullptr;
    };
    link.GetDoorRoom = [](const ObjectPtr& object) -> RoomPtr {
      const auto door = std::dynamic_pointer_cast<TRoomDoor>(object);
      return door ? door->GetRoom() : nullptr;
    };
  });
}
