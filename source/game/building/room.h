// The game's rooms: a TRoom knows players, figures and screens. It sends its figures out of the
// room when kicked, names its owner in its description (%PLAYERNAME%, %CHANNELNAME%; "UNKNOWN
// PLAYER" and "UNKNOWN CHANNEL" for an owner that is no player) and announces its screen's update
// and draw ("room.onScreenUpdate", "room.onScreenDraw", sender the current screen, data "room" and
// "owner") before the events of every room.
//
// TRoomCollection is the room collection of the game: GetRoomCollection() shares the slot of
// GetRoomBaseCollection(), replacing a plain collection made earlier by one that took over its
// rooms. Its lookups find only TRooms, so plain rooms (the tool's) are found through the base
// collection alone.
//
//   auto room = std::make_shared<TRoom>();
//   room->Init(u"office", {u"ROOM_OFFICE_OF", u"ROOM_SIZE_OF"}, 2, 1);
//   GetRoomCollection().Add(room);
//   TRoomCollection::GetFirstByDetails(u"office", 2);
#pragma once

#include <memory>
#include <vector>

#include "game/building/roombase.h"

class TRoom : public TRoomBase {
  ZEVRA_TYPE(TRoom, TRoomBase)

  // The figures inside leave the room (KickOutOfRoom); other occupants stay.
  void KickOccupants(const std::shared_ptr<TEntity>& kicker) override;
  // An occupying figure that does not accept the entity as company.
  bool HasOccupantDisallowingEnteringEntity(const std::shared_ptr<TEntity>& entity) override;
  // Any entity that is no figure; a figure that does not accept an occupant as company.
  bool HasEnteringEntityDisallowingOccupants(const std::shared_ptr<TEntity>& entity) override;
  // "room.onScreenDraw", then the room's draw events.
  void Draw() override;
  // "room.onScreenUpdate", then the room's update events.
  void Update() override;
  // With the owner's player and channel name in every language.
  std::shared_ptr<TLocalizedString> GetDescriptionLocalized() override;
  String GetDescription(int32_t line, bool raw) override;
  virtual String GetOwnerPlayerName() const;
  virtual String GetOwnerChannelName() const;

 private:
  // The event before the room's own ones: sender the current screen, data the room and its owner.
  void AnnounceToScreen(StringView trigger);
};

class TRoomCollection : public TRoomBaseCollection {
  ZEVRA_TYPE(TRoomCollection, TRoomBaseCollection)

  // The shared collection, a TRoomCollection from now on.
  static std::shared_ptr<TRoomCollection> GetInstance();
  // The lookups of the base that are TRooms; null (or nothing) for plain rooms.
  RoomBasePtr GetByGUID(const std::shared_ptr<TLowerString>& key) override;
  RoomBasePtr Get(int32_t id) override;
  RoomBasePtr GetRandom() override;
  static std::vector<std::shared_ptr<TRoom>> GetAllByDetails(StringView roomName, int32_t roomOwner,
                                                             int32_t limit);
  static std::shared_ptr<TRoom> GetFirstByDetails(StringView roomName, int32_t roomOwner);
};

TRoomCollection& GetRoomCollection();

void InitModuleRoom();
