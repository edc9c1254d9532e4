// The building's sound sources: the steps of a figure, the elevator's doors and engine, the room
// doors. For now they are silent: every operation the doors, the figures and the elevator call is
// here and plays nothing, so the callers are complete and the positional sound can fill these
// sources later without touching them. A source keeps only a weak link to what it sounds for
// (that object owns the source).
//
//   door.GetSoundSource()->PlayOpenDoorSfx(figure);       // a room door, for the figure passing
//   figure.GetSoundSource()->PlayOrContinueRandomSfx(u"steps");
//   TElevatorSoundSource::GetInstance()->PlaySfx(u"elevator_door_open");
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/platform/object.h"

class TFigureBase;
class TRoomDoor;

// What every building source can be asked to play.
class TBuildingSoundSource : public TObject {
  ZEVRA_TYPE(TBuildingSoundSource, TObject)

  virtual void PlaySfx(StringView /*sfx*/) {}
  virtual void PlayRandomSfx(StringView /*playlist*/) {}
  // Starts the sound unless it plays already.
  virtual void PlayOrContinueSfx(StringView /*sfx*/) {}
  virtual void PlayOrContinueRandomSfx(StringView /*playlist*/) {}
  virtual void Stop(StringView /*sfx*/) {}
};

class TFigureBaseSoundSource : public TBuildingSoundSource {
  ZEVRA_TYPE(TFigureBaseSoundSource, TBuildingSoundSource)

  std::weak_ptr<TFigureBase> Figure;
  // 1 once the steps channel exists.
  int32_t ChannelInitialized = 0;

  static std::shared_ptr<TFigureBaseSoundSource> Create(const std::shared_ptr<TFigureBase>& figure);
};

class TElevatorSoundSource : public TBuildingSoundSource {
  ZEVRA_TYPE(TElevatorSoundSource, TBuildingSoundSource)

  int32_t Movable = 1;

  static std::shared_ptr<TElevatorSoundSource> Create(int32_t movable);
  // The one elevator source, made with Create(1) on first use.
  static std::shared_ptr<TElevatorSoundSource> GetInstance();
};

class TDoorSoundSource : public TBuildingSoundSource {
  ZEVRA_TYPE(TDoorSoundSource, TBuildingSoundSource)

  std::weak_ptr<TRoomDoor> door;
  // 1 only while a sound of the active player's own figure plays.
  int32_t IsGamePlayerAction = 0;

  static std::shared_ptr<TDoorSoundSource> Create(const std::shared_ptr<TRoomDoor>& door);
  // The door's sounds for a figure passing it.
  virtual void PlayOpenDoorSfx(const std::shared_ptr<TFigureBase>& /*figure*/) {}
  virtual void PlayCloseDoorSfx(const std::shared_ptr<TFigureBase>& /*figure*/) {}
};

void InitModuleBuildingSound();
