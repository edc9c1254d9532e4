// The building's sound sources: the steps of a figure, the elevator's doors and engine, the room
// doors. Each is a sound source of the sound layer that knows where it is (in building-interior
// coordinates, so that the floor damping reads the right floors whatever the scroll), whether the
// active player can hear it now, which channel a sound goes to and with which settings. A source
// keeps only a weak link to what it sounds for (that object owns the source).
//
// Floors muffle sound: TSfxFloorSoundBarrierSettings multiplies the distance volume by 0.5 to the
// power of the floor difference, where the same and the neighbouring floor both give 0.5.
//
//   door.GetSoundSource()->PlayOpenDoorSfx(figure);       // a room door, for the figure passing
//   figure.GetSoundSource()->PlayOrContinueRandomSfx(u"steps");
//   TElevatorSoundSource::GetInstance()->PlaySfx(u"elevator_door_open");
//
// The listener is the sound manager's default receiver; the building sets none.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/core/soundsource.h"

class TFigureBase;
class TRoomDoor;

class TSfxFloorSoundBarrierSettings : public TSfxSettings {
  ZEVRA_TYPE(TSfxFloorSoundBarrierSettings, TSfxSettings)

  static std::shared_ptr<TSfxFloorSoundBarrierSettings> Create();
  // The distance volume damped by the floors between the two centres.
  float GetVolumeByDistance(const std::shared_ptr<TSoundSourceElement>& source,
                            const std::shared_ptr<TSoundSourcePosition>& receiver) const override;
  // base below n = 2, else base to the power truncate(n - 1) + 1.
  static float Exponential(float base, float n);
};

class TFigureBaseSoundSource : public TSoundSourceElement {
  ZEVRA_TYPE(TFigureBaseSoundSource, TSoundSourceElement)

  std::weak_ptr<TFigureBase> Figure;
  // 1 once the steps channel exists.
  int32_t ChannelInitialized = 0;

  static std::shared_ptr<TFigureBaseSoundSource> Create(const std::shared_ptr<TFigureBase>& figure);
  // The centre of the figure's area.
  std::shared_ptr<TVec3D> GetCenter() const override;
  int IsMovable() const override { return 1; }
  String GetClassIdentifier() const override { return u"Figure"; }
  // Only while the active player is in no room.
  int GetIsHearable() const override;
  // "steps" only: the channel "Steps" + GUID, made on first use.
  std::shared_ptr<TSfxChannel> GetChannelForSfx(const String& sfx) override;
  std::shared_ptr<TSfxSettings> GetSfxSettings(const String& sfx) const override;
  int OnPlaySfx(const String& /*sfx*/) override { return 1; }
  static std::shared_ptr<TSfxSettings> GetStepsSettings();
};

class TElevatorSoundSource : public TSoundSourceElement {
  ZEVRA_TYPE(TElevatorSoundSource, TSoundSourceElement)

  int32_t Movable = 1;

  // With the channels "Main" (the engine) and "Door", GUID "elevatorsoundsource".
  static std::shared_ptr<TElevatorSoundSource> Create(int32_t movable);
  // The one elevator source, made with Create(1) on first use.
  static std::shared_ptr<TElevatorSoundSource> GetInstance();
  // The elevator's centre, taken in the building's interior (without its parent's position).
  std::shared_ptr<TVec3D> GetCenter() const override;
  int IsMovable() const override { return Movable; }
  String GetClassIdentifier() const override { return u"Elevator"; }
  // While the active player's figure is in the building.
  int GetIsHearable() const override;
  std::shared_ptr<TSfxChannel> GetChannelForSfx(const String& sfx) override;
  std::shared_ptr<TSfxSettings> GetSfxSettings(const String& sfx) const override;
  // The doors opening stop the engine.
  int OnPlaySfx(const String& sfx) override;
  static std::shared_ptr<TSfxSettings> GetDoorOptions();
  // Plain settings: the engine is not damped by floors.
  static std::shared_ptr<TSfxSettings> GetEngineOptions();
};

class TDoorSoundSource : public TSoundSourceElement {
  ZEVRA_TYPE(TDoorSoundSource, TSoundSourceElement)

  std::weak_ptr<TRoomDoor> door;
  // 1 only while a sound of the active player's own figure plays.
  int32_t IsGamePlayerAction = 0;

  static std::shared_ptr<TDoorSoundSource> Create(const std::shared_ptr<TRoomDoor>& door);
  // The middle of the door's area, 15 in front of the building.
  std::shared_ptr<TVec3D> GetCenter() const override;
  int IsMovable() const override { return 0; }
  String GetClassIdentifier() const override { return u"Door"; }
  // Never for an invisible door; from inside a room only the player's own door sounds.
  int GetIsHearable() const override;
  // The channel named after the sound, made on first use.
  std::shared_ptr<TSfxChannel> GetChannelForSfx(const String& sfx) override;
  std::shared_ptr<TSfxSettings> GetSfxSettings(const String& /*sfx*/) const override {
    return GetDoorOptions();
  }
  int OnPlaySfx(const String& /*sfx*/) override { return 1; }
  static std::shared_ptr<TSfxSettings> GetDoorOptions();
  // Fixed volume, pan and depth for the player's own figure in front of or behind the door.
  static std::shared_ptr<TSfxSettings> GetPlayerBeforeDoorSettings();
  static std::shared_ptr<TSfxSettings> GetPlayerBehindDoorSettings();
  // The door's sounds for a figure passing it: the active player's figure with the fixed
  // settings, any other with distance and floor damping.
  virtual void PlayOpenDoorSfx(const std::shared_ptr<TFigureBase>& figure);
  virtual void PlayCloseDoorSfx(const std::shared_ptr<TFigureBase>& figure);

 private:
  void PlayDoorSfx(const String& sfx, const std::shared_ptr<TFigureBase>& figure, bool opening);
};

void InitModuleBuildingSound();
