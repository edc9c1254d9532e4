// The building the game is played in, seen from the front: 14 floors before a city skyline and the
// sky, with the elevator shaft, the doors, the walking figures, plants and lamps, a soft-drink
// machine, an entrance with a fence at street level, Christmas trees in season and a UFO that
// crosses the night sky once. TBuilding takes the one TBuildingBase slot: it adds the pictures, the
// drawing order, the vertical scroll that keeps the active figure in view (y from -637 to 88), the
// hotspots of the building's own room "building" and the door tooltips of a refused entry.
//
//   TBuilding& building = GetBuilding();
//   building.Initialize();        // geometry, pictures, elevator, listeners (again on every call)
//   building.Init();              // hotspots and figures into the interior, decorations painted
//   building.Update();            // once a frame
//   building.Render();
//
// The decorations are painted into the sheet of "gfx_building" once per program, in sheet
// coordinates (the building picture lies at (0, 0) of its sheet). Events: "SaveGame.OnLoad",
// "hotspot.onClick" and "figure.onEnterTarget" are listened to.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Qelt/gfx/catmullromspline.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/gfx/spriteentity.h"
#include "Qelt/gfx/tooltip.h"
#include "game/building/buildingbase.h"
#include "game/building/roombase.h"

class TEventBase;
class TRoomDoorBase;

class TBuilding : public TBuildingBase {
  ZEVRA_TYPE(TBuilding, TBuildingBase)

  // The scroll range of the building's y.
  static constexpr float kMinY = -637;
  static constexpr float kMaxY = 88;
  // Below this y the street level shows.
  static constexpr float kStreetLevelY = -500;
  static constexpr int32_t kTooltipLifetimeMs = 2000;

  std::shared_ptr<TSpriteEntity> ufo_normal;
  std::shared_ptr<TSpriteEntity> ufo_beaming;
  std::shared_ptr<TCatmullRomSpline> UFO_Path = std::make_shared<TCatmullRomSpline>();
  // Path positions (0 to 1 of its length) at the previous update and now.
  float UFO_PathCurrentDistanceOld = 0;
  float UFO_PathCurrentDistance = 0;
  int32_t UFO_MovementStarted = 0;
  // Path share per virtual minute while the UFO flies.
  float UFO_MovementBaseSpeed = 0;
  int32_t UFO_DoBeamAnimation = 0;
  int32_t UFO_BeamAnimationDone = 0;
  std::shared_ptr<TSpriteEntity> christmasTree1;
  std::shared_ptr<TSpriteEntity> christmasTree2;
  // Skyline: far left, far right, middle left, middle right, near left, near right.
  std::array<std::shared_ptr<TSprite>, 6> gfx_bgBuildings;
  std::shared_ptr<TSprite> gfx_building;
  std::shared_ptr<TSprite> gfx_buildingEntrance;
  std::shared_ptr<TSprite> gfx_buildingEntranceWall;
  std::shared_ptr<TSprite> gfx_buildingFence;
  std::shared_ptr<TSprite> gfx_buildingRoof;
  // The building's own room, whose hotspots it shows.
  RoomBasePtr room;
  // The one door tooltip at a time.
  std::shared_ptr<TTooltip> roomUsedTooltip;

  // The building; a missing or plain TBuildingBase instance gives way to a new TBuilding (nothing
  // taken over).
  static std::shared_ptr<TBuilding> GetInstance();

  // The area (800 x 1072), the interior at (167, 0), the pictures, the elevator on floor 9 with
  // the smart logic, and the three listeners (those of an earlier call removed first).
  virtual int32_t Initialize();
  static int onSaveGameLoad(TEventBase& event);
  // Paints the credits, the room board, the elevator frames, the doors and the decorations into
  // the sheet of the building picture; once per program.
  virtual int32_t PrepareBuildingSprite();
  virtual int32_t InitGraphics();
  // The building room's hotspots and every figure into the interior; the elevator plan enterable
  // at the elevator; then PrepareBuildingSprite.
  virtual int32_t Init();
  // The door into the interior at its slot and floor; 0 for null.
  virtual int32_t AddDoor(const std::shared_ptr<TRoomDoorBase>& door);
  // A figure reaching the elevator plan enters the room "elevatorplan".
  static int onEnterTarget(TEventBase& event);
  // The active figure walks to a clicked hotspot of the building room (and enters it unless it is
  // the elevator plan of another floor).
  static int onClickHotspot(TEventBase& event);
  virtual int32_t ActivateSoftdrinkMachine();
  // Follows the observed entity in observer mode, else the active figure.
  virtual int32_t CenterToPlayer();
  virtual int32_t UpdateBackground(float deltaTime);
  // The UFO and the six skyline layers; the argument is not used.
  virtual int32_t DrawBackground(float tweenValue);
  // The tooltip above the door (or the room's main door): occupied, blocked, locked. 0 without
  // door and room, the previous tooltip kept.
  virtual int32_t CreateRoomUsedTooltip(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room);
  virtual int32_t CreateRoomBlockedTooltip(const std::shared_ptr<TRoomDoorBase>& door,
                                           const RoomBasePtr& room);
  virtual int32_t CreateRoomLockedTooltip(const std::shared_ptr<TRoomDoorBase>& door,
                                          const RoomBasePtr& room);
  // A figure on the floor: its speed times the building clock's time factor, truncated; else 0.
  int32_t GetTravelDuration(const std::shared_ptr<TEntity>& entity, float x, int32_t floor) override;
  // Even day and hour above 18 or below 7.
  static bool IsUFOTime();
  void Update() override;
  // The arguments are not used.
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;

  // The soft-drink machine (module state).
  static std::shared_ptr<TSpriteEntity> GetSoftdrinkMachine();
  static int32_t IsSoftdrinkMachineActive();
  static int32_t IsBuildingSpritePrepared();

 private:
  int32_t CreateDoorTooltip(std::shared_ptr<TRoomDoorBase> door, const RoomBasePtr& forRoom,
                            StringView titleKey, StringView contentKey);
  // The colour of a skyline layer: the sky brightness's grey with (1 - k) white.
  void SetLayerColor(float k) const;
};

TBuilding& GetBuilding();

void InitModuleBuilding();
