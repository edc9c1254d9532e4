/*
 * Adds to the base room what needs figures, players and screens: checks on who may share a room,
 * descriptions with the owner's names filled in, and events on drawing and updating. The
 * collection wraps the base lookups and narrows their results to TRoom. A room of another type
 * therefore comes back as null, or is left out of a list.
 */
#include "game/building/room.h"

#include "Qelt/core/data.h"
#include "Qelt/gfx/screen.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/player.h"
#include "game/building/buildingevents.h"
#include "game/building/figurebase.h"

namespace {

// Gives null for a null room as well as for one that is no TRoom, so callers need no check before
// the cast.
std::shared_ptr<TRoom> AsRoom(const RoomBasePtr& room) { return std::dynamic_pointer_cast<TRoom>(room); }

}  // namespace

// ---- TRoom ----

void TRoom::KickOccupants(const std::shared_ptr<TEntity>& kicker) {
  // Null when the kicker is no figure; the occupants are kicked all the same, with a null kicker
  // passed on.
  const auto kickingFigure = std::dynamic_pointer_cast<TFigureBase>(kicker);
  // A copy: a figure leaving the room takes itself off the list.
  for (const Value& occupant : occupants->ToVector()) {
    if (auto figure = occupant.As<TFigureBase>()) figure->KickOutOfRoom(kickingFigure);
  }
}

// Asks the figures inside about the newcomer; HasEnteringEntityDisallowingOccupants asks the
// newcomer about them. Figures answer through IsAcceptingEntityInSameRoom, which the terrorist and
// the marshal override. An empty room gives false, and occupants that are no figures have no say.
bool TRoom::HasOccupantDisallowingEnteringEntity(const std::shared_ptr<TEntity>& entity) {
  const auto room = Self<TRoom>();
  for (const Value& occupant : occupants->ToVector()) {
    const auto figure = occupant.As<TFigureBase>();
    if (figure && !figure->IsAcceptingEntityInSameRoom(entity, room)) return true;
  }
  return false;
}

bool TRoom::HasEnteringEntityDisallowingOccupants(const std::shared_ptr<TEntity>& entity) {
  const auto figure = std::dynamic_pointer_cast<TFigureBase>(entity);
  // An entity that is no figure cannot be asked and counts as refusing, even when the room is
  // empty.
  if (!figure) return true;
  const auto room = Self<TRoom>();
  for (const Value& occupant : occupants->ToVector()) {
    // One refused occupant is enough. Unlike in the check above, occupants that are no figures are
    // asked about too.
    if (!figure->IsAcceptingEntityInSameRoom(occupant.As<TEntity>(), room)) return true;
  }
  return false;
}

void TRoom::Draw() {
  // Raised before the base class draws; Update keeps the same order.
  AnnounceToScreen(RoomEvent::kOnScreenDraw);
  TRoomBase::Draw();
}

void TRoom::Update() {
  AnnounceToScreen(RoomEvent::kOnScreenUpdate);
  TRoomBase::Update();
}

std::shared_ptr<TLocalizedString> TRoom::GetDescriptionLocalized() {
  auto texts = TRoomBase::GetDescriptionLocalized();
  if (!texts) return nullptr;
  texts->Replace(u"%PLAYERNAME%", GetOwnerPlayerName());
  texts->Replace(u"%CHANNELNAME%", GetOwnerChannelName());
  return texts;
}

String TRoom::GetDescription(int32_t line, bool raw) {
  String text = TRoomBase::GetDescription(line, raw);
  // Saves the player lookups for texts without a placeholder. A text such as "50%" goes on but
  // comes out unchanged.
  if (text.find(u'%') == String::npos) return text;
  text = ReplaceAll(text, u"%PLAYERNAME%", GetOwnerPlayerName());
  return ReplaceAll(text, u"%CHANNELNAME%", GetOwnerChannelName());
}

String TRoom::GetOwnerPlayerName() const {
  TPlayerCollection& players = GetPlayerCollection();
  // IsPlayer is tested first because the result of GetPlayer is dereferenced unchecked; a room
  // owned by 0 or by any other non-player gets the fixed text.
  return players.IsPlayer(owner) ? players.GetPlayer(owner)->Name : String(u"UNKNOWN PLAYER");
}

String TRoom::GetOwnerChannelName() const {
  TPlayerCollection& players = GetPlayerCollection();
  return players.IsPlayer(owner) ? players.GetPlayer(owner)->channelname : String(u"UNKNOWN CHANNEL");
}

// Sends the room and its owner as data, with the current screen as the sender, so a listener can
// tell from the event which room on which screen is meant.
void TRoom::AnnounceToScreen(StringView trigger) {
  auto data = TData::Create();
  data->Add(Value(u"room"), Value(Self<TRoom>())).AddNumber(Value(u"owner"), owner);
  TEventSimple::Create(trigger, data, Value(ScreenCollection().GetCurrentScreen()))->Trigger();
}

// ---- TRoomCollection ----

std::shared_ptr<TRoomCollection> TRoomCollection::GetInstance() {
  // Uses the slot of TRoomBaseCollection instead of one of its own, so that code asking for either
  // class works on the same collection.
  return InstanceSlot<TRoomBaseCollection>::Upgrade<TRoomCollection>();
}

RoomBasePtr TRoomCollection::GetByGUID(const std::shared_ptr<TLowerString>& key) {
  return AsRoom(TRoomBaseCollection::GetByGUID(key));
}

RoomBasePtr TRoomCollection::Get(int32_t id) { return AsRoom(TRoomBaseCollection::Get(id)); }

RoomBasePtr TRoomCollection::GetRandom() { return AsRoom(TRoomBaseCollection::GetRandom()); }

std::vector<std::shared_ptr<TRoom>> TRoomCollection::GetAllByDetails(StringView roomName, int32_t roomOwner,
                                                                     int32_t limit) {
  std::vector<std::shared_ptr<TRoom>> rooms;
  // The limit is applied by the base lookup, before rooms of other types are dropped, so fewer
  // rooms than the limit can come back although more would match.
  for (const RoomBasePtr& room : TRoomBaseCollection::GetAllByDetails(roomName, roomOwner, limit)) {
    if (auto gameRoom = AsRoom(room)) rooms.push_back(std::move(gameRoom));
  }
  return rooms;
}

std::shared_ptr<TRoom> TRoomCollection::GetFirstByDetails(StringView roomName, int32_t roomOwner) {
  // Only the first match of the base lookup is looked at: if that is no TRoom the result is null,
  // even if a later match is one.
  return AsRoom(TRoomBaseCollection::GetFirstByDetails(roomName, roomOwner));
}

TRoomCollection& GetRoomCollection() { return *TRoomCollection::GetInstance(); }

void InitModuleRoom() {
  ZEVRA_INIT_ONCE();
  InitModuleRoomBase();
  InitModuleFigureBase();
  InitModulePlayer();
  InitModuleScreen();
  // Marks the members meant for scripts. Among the methods of TRoom these are GetDescription and
  // the two owner name getters; kicking and the occupant checks are registered without it.
  constexpr StringView kScript = u"_exposeToLua";
  using R = TRoom;
  RegisterType<R>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Method(u"KickOccupants", &R::KickOccupants)
      .Method(u"HasOccupantDisallowingEnteringEntity", &R::HasOccupantDisallowingEnteringEntity)
      .Method(u"HasEnteringEntityDisallowingOccupants", &R::HasEnteringEntityDisallowingOccupants)
      .Method(u"Draw", &R::Draw)
      .Method(u"Update", &R::Update)
      .Method(u"GetDescriptionLocalized", &R::GetDescriptionLocalized)
      .Method(u"GetDescription", &R::GetDescription, kScript)
      .Method(u"GetOwnerPlayerName", &R::GetOwnerPlayerName, kScript)
      .Method(u"GetOwnerChannelName", &R::GetOwnerChannelName, kScript);
  using C = TRoomCollection;
  RegisterType<C>()
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"Get", &C::Get)
      .Method(u"GetRandom", &C::GetRandom)
      .Function(u"GetAllByDetails", &C::GetAllByDetails, kScript)
      .Function(u"GetFirstByDetails", &C::GetFirstByDetails, kScript);
}
