// Stand-ins for what the players reach through the links (worldlinks.h): walking figures, rooms,
// doors and figure targets of the building, station maps and programme collections, bosses and
// the news agency's prices, and a computer player that records its hooks. FakeWorld installs link
// calls over them for the lifetime of the object (a fixture member or a local):
//
//   FakeWorld world;
//   auto room = world.AddRoom(u"news");                       // a room in the fake room collection
//   auto figure = FakeFigure(2);                              // a walking figure of player 2
//   figure->inRoom = room;
//   world.creditMaximum[2] = 400000;
//   world.price = [](int32_t, int32_t genre, int32_t level) { return genre * 10 + level; };
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Qelt/core/aibase.h"
#include "Qelt/gfx/spriteentity.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameobject.h"
#include "game/base/worldlinks.h"
#include "support/silentai.h"

// A walking figure (the building's TFigure).
class TFakeFigure : public TSpriteEntity {
  ZEVRA_TYPE(TFakeFigure, TSpriteEntity)

  int32_t playerID = 0;
  bool hasMasterKey = false;
  RoomPtr inRoom;
  RoomPtr fromRoom;
  int onLoadCount = 0;
  // The rooms it was sent to, as "name@owner".
  std::vector<String> sentTo;
};

inline std::shared_ptr<TFakeFigure> FakeFigure(int32_t playerID) {
  auto figure = std::make_shared<TFakeFigure>();
  figure->playerID = playerID;
  return figure;
}

class TFakeRoom : public TGameObject {
  ZEVRA_TYPE(TFakeRoom, TGameObject)
  String name;
};

class TFakeDoor : public TObject {
  ZEVRA_TYPE(TFakeDoor, TObject)
  int32_t roomID = 0;
};

class TFakeTarget : public TObject {
  ZEVRA_TYPE(TFakeTarget, TObject)
  ObjectPtr targetObj;
};

class TFakeStationMap : public TObject {
  ZEVRA_TYPE(TFakeStationMap, TObject)
  int32_t owner = 0;
  int32_t reach = 0;
};

class TFakeProgrammeCollection : public TObject {
  ZEVRA_TYPE(TFakeProgrammeCollection, TObject)
  int readdCount = 0;
};

// A computer player recording its hooks as "Hook(arguments)"; Start records "Start".
class TFakeAi : public TSilentAi {
  ZEVRA_TYPE(TFakeAi, TSilentAi)

  std::vector<String> calls;
  // The last target CallOnReachTarget was given.
  ObjectPtr reachedTarget;

  int Record(StringView call) {
    calls.emplace_back(call);
    return 0;
  }
  static String Args(std::initializer_list<int> values) {
    String text;
    for (int value : values) {
      if (!text.empty()) text += u",";
      text += IntToText(value);
    }
    return u"(" + text + u")";
  }
  void Start() override { Record(u"Start"); }
  int CallOnLoad() override { return Record(u"OnLoad"); }
  int CallOnLeaveRoom(int room) override { return Record(u"OnLeaveRoom" + Args({room})); }
  int CallOnReachTarget(const ObjectPtr& target) override {
    reachedTarget = target;
    return Record(u"OnReachTarget");
  }
  int CallOnReachRoom(int room) override { return Record(u"OnReachRoom" + Args({room})); }
  int CallOnBeginEnterRoom(int room, int result) override {
    return Record(u"OnBeginEnterRoom" + Args({room, result}));
  }
  int CallOnEnterRoom(int room) override { return Record(u"OnEnterRoom" + Args({room})); }
};

// Registers the fakes, so that they take part in copies and saved games.
inline void InitModuleWorldFakes() {
  ZEVRA_INIT_ONCE();
  InitModuleSpriteEntity();
  InitModuleGameObject();
  InitModuleAiBase();
  RegisterType<TFakeFigure>()
      .Field(u"playerID", &TFakeFigure::playerID)
      .Field(u"hasMasterKey", &TFakeFigure::hasMasterKey);
  RegisterType<TFakeRoom>().Field(u"name", &TFakeRoom::name);
  RegisterType<TFakeDoor>().Field(u"roomID", &TFakeDoor::roomID);
  RegisterType<TFakeTarget>().Field(u"targetObj", &TFakeTarget::targetObj);
  RegisterType<TFakeStationMap>()
      .Field(u"owner", &TFakeStationMap::owner)
      .Field(u"reach", &TFakeStationMap::reach);
  RegisterType<TFakeProgrammeCollection>();
  RegisterType<TFakeAi>();
}

// The four links over the fakes above, for the object's lifetime.
class FakeWorld {
 public:
  FakeWorld() {
    InitModuleWorldFakes();
    InstallBuilding(links_.Building());
    InstallBroadcast(links_.Broadcast());
    InstallBoss(links_.Boss());
    links_.NewsAgency().GetNewsAbonnementPrice = [this](int32_t playerID, int32_t genre, int32_t level) {
      return price ? price(playerID, genre, level) : 0;
    };
  }
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;

  // A room of the fake room collection.
  std::shared_ptr<TFakeRoom> AddRoom(StringView name) {
    auto room = std::make_shared<TFakeRoom>();
    room->name = String(name);
    rooms[room->id] = room;
    return room;
  }
  static std::shared_ptr<TFakeDoor> DoorTo(int32_t roomID) {
    auto door = std::make_shared<TFakeDoor>();
    door->roomID = roomID;
    return door;
  }

  // The building's state.
  std::map<int32_t, RoomPtr> rooms;
  std::vector<FigurePtr> figures;  // the figure collection
  // The tooltips shown, as "used:<room name>", "blocked:..." or "locked:...", the door's room id
  // appended as "@id" when a door came with them.
  std::vector<String> tooltips;
  // Broadcasting: the station maps made (per player) and the programme collections.
  std::map<int32_t, std::shared_ptr<TFakeStationMap>> stationMaps;
  std::map<int32_t, std::shared_ptr<TFakeProgrammeCollection>> programmeCollections;
  // Bosses: credit maximum per player, the calls accepted and the bosses created (player ids).
  std::map<int32_t, int32_t> creditMaximum;
  std::vector<int32_t> acceptedCalls;
  std::vector<int32_t> bossesCreated;
  // The news agency's price of a subscription; none: 0.
  std::function<int32_t(int32_t playerID, int32_t genre, int32_t level)> price;

  ScopedWorldLinks& Links() { return links_; }

 private:
  static std::shared_ptr<TFakeFigure> Figure(const FigurePtr& figure) {
    return std::dynamic_pointer_cast<TFakeFigure>(figure);
  }
  static String RoomName(const RoomPtr& room) {
    const auto fake = std::dynamic_pointer_cast<TFakeRoom>(room);
    return fake ? fake->name : String();
  }

  void InstallBuilding(BuildingLink& link) {
    link.IsFigure = [](const ObjectPtr& o) { return std::dynamic_pointer_cast<TFakeFigure>(o) != nullptr; };
    link.IsRoom = [](const ObjectPtr& o) { return std::dynamic_pointer_cast<TFakeRoom>(o) != nullptr; };
    link.IsFigureTarget = [](const ObjectPtr& o) {
      return std::dynamic_pointer_cast<TFakeTarget>(o) != nullptr;
    };
    link.IsDoor = [](const ObjectPtr& o) { return std::dynamic_pointer_cast<TFakeDoor>(o) != nullptr; };
    link.GetFigurePlayerID = [](const FigurePtr& f) { return Figure(f) ? Figure(f)->playerID : 0; };
    link.SetFigurePlayerID = [](const FigurePtr& f, int32_t id) {
      if (Figure(f)) Figure(f)->playerID = id;
    };
    link.HasMasterKey = [](const FigurePtr& f) { return Figure(f) && Figure(f)->hasMasterKey; };
    link.IsInRoom = [](const FigurePtr& f, StringView name) {
      const auto figure = Figure(f);
      if (!figure || !figure->inRoom) return false;
      return name.empty() || ToLowerText(RoomName(figure->inRoom)) == ToLowerText(name);
    };
    link.GetFromRoom = [](const FigurePtr& f) { return Figure(f) ? Figure(f)->fromRoom : nullptr; };
    link.FigureOnLoad = [](const FigurePtr& f) {
      if (Figure(f)) ++Figure(f)->onLoadCount;
    };
    link.CreateFigure = [this](StringView name, const std::shared_ptr<TSprite>& sprite, float, int32_t,
                               float) -> FigurePtr {
      auto figure = std::make_shared<TFakeFigure>();
      figure->name = String(name);
      figure->sprite = sprite;
      figures.push_back(figure);
      return figure;
    };
    link.RemoveFigure = [this](const FigurePtr& figure) { std::erase(figures, figure); };
    link.SendToRoomDoor = [](const FigurePtr& f, StringView room, int32_t owner) {
      if (Figure(f)) Figure(f)->sentTo.push_back(String(room) + u"@" + IntToText(owner));
    };
    link.GetRoomName = [](const RoomPtr& room) { return RoomName(room); };
    link.GetTargetObject = [](const ObjectPtr& target) -> ObjectPtr {
      const auto fake = std::dynamic_pointer_cast<TFakeTarget>(target);
      return fake ? fake->targetObj : nullptr;
    };
    link.GetDoorRoom = [this](const ObjectPtr& door) -> RoomPtr {
      const auto fake = std::dynamic_pointer_cast<TFakeDoor>(door);
      const auto found = fake ? rooms.find(fake->roomID) : rooms.end();
      return found == rooms.end() ? nullptr : found->second;
    };
    link.ShowRoomUsedTooltip = Tooltip(u"used:");
    link.ShowRoomBlockedTooltip = Tooltip(u"blocked:");
    link.ShowRoomLockedTooltip = Tooltip(u"locked:");
  }

  std::function<void(const ObjectPtr&, const RoomPtr&)> Tooltip(const char16_t* kind) {
    return [this, kind](const ObjectPtr& door, const RoomPtr& room) {
      const auto fake = std::dynamic_pointer_cast<TFakeDoor>(door);
      tooltips.push_back(kind + RoomName(room) + (fake ? u"@" + IntToText(fake->roomID) : String()));
    };
  }

  void InstallBroadcast(BroadcastLink& link) {
    link.GetStationMap = [this](int32_t playerID) -> ObjectPtr {
      auto& map = stationMaps[playerID];
      if (!map) {
        map = std::make_shared<TFakeStationMap>();
        map->owner = playerID;
      }
      return map;
    };
    link.GetReach = [](const ObjectPtr& map) {
      const auto fake = std::dynamic_pointer_cast<TFakeStationMap>(map);
      return fake ? fake->reach : 0;
    };
    link.GetProgrammeCollection = [this](int32_t playerID) -> ObjectPtr {
      auto& collection = programmeCollections[playerID];
      if (!collection) collection = std::make_shared<TFakeProgrammeCollection>();
      return collection;
    };
    link.ReaddProgrammeLicencesFromSuitcase = [](const ObjectPtr& collection) {
      if (auto fake = std::dynamic_pointer_cast<TFakeProgrammeCollection>(collection)) ++fake->readdCount;
    };
  }

  void InstallBoss(BossLink& link) {
    link.GetCreditMaximum = [this](int32_t playerID) { return creditMaximum[playerID]; };
    link.InformPlayerAcceptedCall = [this](int32_t playerID) { acceptedCalls.push_back(playerID); };
    link.CreateBoss = [this](int32_t playerID) { bossesCreated.push_back(playerID); };
  }

  ScopedWorldLinks links_;
};
