// The links from the game foundation to the subsystems built after it: the players reach their
// figures, rooms and doors (the building), station maps, public images, programme collections and
// plans (broadcasting), their boss (the in-game layer) and the news agency's prices, but those
// libraries come later in the library order and may include this one, never the reverse. So each
// higher subsystem has one link here: a table of the calls the foundation makes of it, held in an
// instance slot. A call nobody installed answers "absent": null, 0, false, an empty text, or does
// nothing. Figures are std::shared_ptr<TSpriteEntity> (the framework base of the building's
// figures), rooms TGameObject (the base of its rooms); every other object is an ObjectPtr that only
// the installed call interprets.
//
// Filling a link (a higher subsystem, in its module's initialisation; each call on its own, so that
// the modules of one subsystem install their parts independently):
//
//   void InitModuleStationMap() {
//     ZEVRA_INIT_ONCE();
//     InitModulePlayer();                                  // the foundation's modules first
//     InstallLink<BroadcastLink>([](BroadcastLink& link) {
//       link.GetStationMap = [](int32_t playerID) -> ObjectPtr {
//         return GetStationMapCollection().GetMap(playerID, 1);
//       };
//       link.GetReach = [](const ObjectPtr& map) {
//         auto stationMap = std::dynamic_pointer_cast<TStationMap>(map);
//         return stationMap ? stationMap->GetReach() : 0;
//       };
//     });
//   }
//
// Calling one (the foundation): GetBroadcastLink().GetReach(map) - fetch the link for each use.
//
// Faking one (a test, for its own duration):
//
//   ScopedWorldLinks links;                                // the links as modules installed them
//   links.Boss().GetCreditMaximum = [](int32_t) { return 800000; };
//
// What a module installs while it initialises (InModuleInitialisation) stays for the whole run: the
// shared reset of tests (sharedstate.h) empties the slots, and the next use makes each link again
// from those installations, so every call no module installed is "absent" again and no fake
// outlives its test. An installation at any other time changes the current link only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Qelt/platform/module.h"
#include "Qelt/platform/object.h"
#include "Qelt/platform/singleton.h"
#include "game/base/moduleregistry.h"

class TGameObject;
class TSprite;
class TSpriteEntity;

// One call of a link: absent (answers R(), that is null, 0, false, "" or nothing) until a function
// is assigned; assigning nullptr makes it absent again.
template <class Signature>
class LinkCall;

template <class R, class... Args>
class LinkCall<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  LinkCall& operator=(Function function) {
    function_ = std::move(function);
    return *this;
  }
  bool Installed() const { return static_cast<bool>(function_); }
  R operator()(Args... args) const {
    if (!function_) return R();
    return function_(std::forward<Args>(args)...);
  }

 private:
  Function function_;
};

using FigurePtr = std::shared_ptr<TSpriteEntity>;
using RoomPtr = std::shared_ptr<TGameObject>;

// A broadcast's audience: its total over all target groups and its quote (0 to 1).
struct AudienceFigures {
  float total = 0;
  float quote = 0;
};

// The building (figures, rooms, doors, figure targets, the building's tooltips).
struct BuildingLink {
  // Kinds: a walking figure (TFigure), a room (TRoomBase), a figure target (TFigureTargetBase), a
  // door (TRoomDoorBase).
  LinkCall<bool(const ObjectPtr& object)> IsFigure;
  LinkCall<bool(const ObjectPtr& object)> IsRoom;
  LinkCall<bool(const ObjectPtr& object)> IsFigureTarget;
  LinkCall<bool(const ObjectPtr& object)> IsDoor;

  // Figures: the owning player (0 = none), the master key, the room the figure is in ("" = any
  // room), the room it was in before, reloading its graphics after a load.
  LinkCall<int32_t(const FigurePtr& figure)> GetFigurePlayerID;
  LinkCall<void(const FigurePtr& figure, int32_t playerID)> SetFigurePlayerID;
  LinkCall<bool(const FigurePtr& figure)> HasMasterKey;
  LinkCall<bool(const FigurePtr& figure, StringView roomName)> IsInRoom;
  LinkCall<RoomPtr(const FigurePtr& figure)> GetFromRoom;
  LinkCall<void(const FigurePtr& figure)> FigureOnLoad;
  // A new walking figure placed on the floor at x, added to the figure collection.
  LinkCall<FigurePtr(StringView name, const std::shared_ptr<TSprite>& sprite, float x, int32_t floor,
                     float dx)>
      CreateFigure;
  // Takes the figure out of the figure collection.
  LinkCall<void(const FigurePtr& figure)> RemoveFigure;
  // Sends the figure (forced) to the door of the named room that the owner holds, on any floor.
  LinkCall<void(const FigurePtr& figure, StringView roomName, int32_t owner)> SendToRoomDoor;

  // Rooms, targets and doors: a room's name, the object a target leads to, the room a door's
  // roomID names.
  LinkCall<String(const RoomPtr& room)> GetRoomName;
  LinkCall<ObjectPtr(const ObjectPtr& target)> GetTargetObject;
  LinkCall<RoomPtr(const ObjectPtr& door)> GetDoorRoom;

  // The building's tooltips at a door that its room is in use, blocked or locked.
  LinkCall<void(const ObjectPtr& door, const RoomPtr& room)> ShowRoomUsedTooltip;
  LinkCall<void(const ObjectPtr& door, const RoomPtr& room)> ShowRoomBlockedTooltip;
  LinkCall<void(const ObjectPtr& door, const RoomPtr& room)> ShowRoomLockedTooltip;
};

// Broadcasting, the per-player part.
struct BroadcastLink {
  // The player's station map, made when missing; an id below 1 raises the station map
  // collection's error.
  LinkCall<ObjectPtr(int32_t playerID)> GetStationMap;
  // The people a station map reaches.
  LinkCall<int32_t(const ObjectPtr& stationMap)> GetReach;
  // For the achievements: whether an object (an event's sender) is a station map, its owner, and
  // the share of the map's population it reaches (0 to 1).
  LinkCall<bool(const ObjectPtr& object)> IsStationMap;
  LinkCall<int32_t(const ObjectPtr& stationMap)> GetStationMapOwner;
  LinkCall<float(const ObjectPtr& stationMap)> GetCoverage;
  LinkCall<ObjectPtr(int32_t playerID)> GetPublicImage;
  LinkCall<ObjectPtr(int32_t playerID)> GetProgrammeCollection;
  LinkCall<ObjectPtr(int32_t playerID)> GetProgrammePlan;
  // Moves the licences of a programme collection's suitcase back into the collection.
  LinkCall<void(const ObjectPtr& programmeCollection)> ReaddProgrammeLicencesFromSuitcase;

  // The achievement part (with the station map calls above): what the achievement tasks read of
  // the news shows whose events they watch and of the broadcast manager.
  LinkCall<bool(const ObjectPtr& object)> IsNewsShow;
  LinkCall<int32_t(const ObjectPtr& newsShow)> GetNewsShowOwner;
  // The news in slot 1 to 3 of the show; null for an empty slot.
  LinkCall<ObjectPtr(const ObjectPtr& newsShow, int32_t slot)> GetNewsShowNews;
  LinkCall<int32_t(const ObjectPtr& news)> GetNewsGenre;
  LinkCall<float(const ObjectPtr& news)> GetNewsQuality;
  // Whether the news's news event answers the keyword.
  LinkCall<bool(const ObjectPtr& news, StringView keyword)> NewsHasKeyword;
  // The audience of the player's current broadcast over all target groups; absent without a
  // result or without its audience.
  LinkCall<std::optional<AudienceFigures>(int32_t playerID)> GetAudienceResult;
};

// The player's boss (the in-game layer).
struct BossLink {
  // The highest credit the boss grants the player.
  LinkCall<int32_t(int32_t playerID)> GetCreditMaximum;
  // The player follows the boss's call.
  LinkCall<void(int32_t playerID)> InformPlayerAcceptedCall;
  // A new boss, stored for the player in the boss collection.
  LinkCall<void(int32_t playerID)> CreateBoss;
};

// The news agency.
struct NewsAgencyLink {
  // The daily fee of a subscription to a news genre at a level.
  LinkCall<int32_t(int32_t playerID, int32_t genre, int32_t level)> GetNewsAbonnementPrice;
};

namespace world_links {

// The installers run while modules initialised, in order, per link.
template <class Link>
ModuleList<std::function<void(Link&)>>& ModuleInstallers() {
  static ModuleList<std::function<void(Link&)>> installers;
  return installers;
}

}  // namespace world_links

// The current link, made from the modules' installations when its slot is empty.
template <class Link>
Link& GetLink() {
  if (!InstanceSlot<Link>::Exists()) {
    auto link = std::make_shared<Link>();
    for (const auto& install : world_links::ModuleInstallers<Link>().Entries()) install(*link);
    InstanceSlot<Link>::Set(std::move(link));
  }
  return *InstanceSlot<Link>::Get();
}

// Runs the installer on the current link; during module initialisation it is also kept, so that
// every later link is made with it.
template <class Link>
void InstallLink(std::function<void(Link&)> installer) {
  installer(GetLink<Link>());
  world_links::ModuleInstallers<Link>().Keep(std::move(installer));
}

inline BuildingLink& GetBuildingLink() { return GetLink<BuildingLink>(); }
inline BroadcastLink& GetBroadcastLink() { return GetLink<BroadcastLink>(); }
inline BossLink& GetBossLink() { return GetLink<BossLink>(); }
inline NewsAgencyLink& GetNewsAgencyLink() { return GetLink<NewsAgencyLink>(); }

// Empties the four slots: the next use makes each link from the modules' installations.
inline void ResetWorldLinks() {
  InstanceSlot<BuildingLink>::ResetForTests();
  InstanceSlot<BroadcastLink>::ResetForTests();
  InstanceSlot<BossLink>::ResetForTests();
  InstanceSlot<NewsAgencyLink>::ResetForTests();
}

// For tests: the links as the modules installed them from construction to destruction, so that a
// test replaces calls with fakes and leaves the module state behind.
class ScopedWorldLinks {
 public:
  ScopedWorldLinks() { ResetWorldLinks(); }
  ~ScopedWorldLinks() { ResetWorldLinks(); }
  ScopedWorldLinks(const ScopedWorldLinks&) = delete;
  ScopedWorldLinks& operator=(const ScopedWorldLinks&) = delete;

  BuildingLink& Building() { return GetBuildingLink(); }
  BroadcastLink& Broadcast() { return GetBroadcastLink(); }
  BossLink& Boss() { return GetBossLink(); }
  NewsAgencyLink& NewsAgency() { return GetNewsAgencyLink(); }
};
