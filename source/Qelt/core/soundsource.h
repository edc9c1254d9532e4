// Sound effects in the world: sources (figures, doors, the elevator) with a position and named
// effect channels, and the listener (receiver) they are heard from. A plain channel plays at a fixed
// volume; a dynamic channel takes volume, pan and depth from the positions of its source and its
// receiver every time it is adjusted. The sound manager keeps the sources that played and updates
// them every frame.
//
// Positions: x runs left to right (pan), y up and down, z is the depth off the building's plane
// (0 on the plane). A derived source answers GetCenter, IsMovable, GetClassIdentifier,
// GetIsHearable, GetChannelForSfx, GetSfxSettings and OnPlaySfx.
#pragma once

#include <memory>

#include "Qelt/core/vector.h"
#include "Qelt/platform/audio.h"
#include "Qelt/platform/containers.h"

class TSoundSourceElement;
class TSoundSourcePosition;

// How an effect's volume, pan and depth are found; a non-zero force value uses the default instead
// of computing it.
class TSfxSettings : public TObject {
  ZEVRA_TYPE(TSfxSettings, TObject)

  float forceVolume = 0;
  float forcePan = 0;
  float forceDepth = 0;
  float defaultVolume = 1.0f;
  float defaultPan = 0;
  float defaultDepth = 0;
  int nearbyDistanceRange = -1;  // distances below it are nearby
  int maxDistanceRange = 1000;   // distances above it are out of range
  float nearbyRangeVolume = 1.0f;
  float midRangeVolume = 0.8f;  // at distance 0 of the fall-off curve
  float minVolume = 0;

  static std::shared_ptr<TSfxSettings> Create();
  float GetVolume() const { return defaultVolume; }
  // The volume at the distance between the two centres; midRangeVolume without both of them.
  virtual float GetVolumeByDistance(const std::shared_ptr<TSoundSourceElement>& source,
                                    const std::shared_ptr<TSoundSourcePosition>& receiver) const;
};

class TSfxChannel : public TObject {
  ZEVRA_TYPE(TSfxChannel, TObject)

  std::shared_ptr<TAudioChannel> _Channel;  // allocated on first use
  String CurrentSfx;                        // the effect's name or playlist
  std::shared_ptr<TSfxSettings> CurrentSettings;
  int MuteAfterCurrentSfx = 0;  // when muted, the current effect plays on

  static std::shared_ptr<TSfxChannel> Create();
  std::shared_ptr<TAudioChannel> GetChannel();
  // Plays the manager's effect of that name (nothing while effects are muted).
  void PlaySfx(const String& name, const std::shared_ptr<TSfxSettings>& settings);
  // Plays a random effect of the playlist, when it has one.
  void PlayRandomSfx(const String& playlist, const std::shared_ptr<TSfxSettings>& settings);
  int IsActive() const;
  void Stop();
  void Mute(int flag);
  // Sets the volume from the current settings (nothing with skip).
  virtual void AdjustSettings(int skip);

 protected:
  // The current settings, or the manager's default ones when none were given.
  std::shared_ptr<TSfxSettings> Settings() const;

 private:
  void Play(const String& name, const String& playlist, const std::shared_ptr<TSfxSettings>& settings);
};

class TDynamicSfxChannel : public TSfxChannel {
  ZEVRA_TYPE(TDynamicSfxChannel, TSfxChannel)

  std::weak_ptr<TSoundSourceElement> Source;     // the emitter (it owns this channel)
  std::weak_ptr<TSoundSourcePosition> Receiver;  // the listener

  static std::shared_ptr<TDynamicSfxChannel> CreateDynamicSfxChannel(
      const std::shared_ptr<TSoundSourceElement>& source);
  void SetReceiver(const std::shared_ptr<TSoundSourcePosition>& receiver) { Receiver = receiver; }
  // Volume by distance, pan and depth from the positions, whatever skip says.
  void AdjustSettings(int skip) override;
};

class TSoundSourcePosition : public TObject {
  ZEVRA_TYPE(TSoundSourcePosition, TObject)

  int ID;  // from a counter of all positions, 1 for the first

  TSoundSourcePosition();
  virtual std::shared_ptr<TVec3D> GetCenter() const = 0;
  virtual int IsMovable() const = 0;
  virtual String GetClassIdentifier() const = 0;
  // The class identifier, "-" and the ID.
  virtual String GetGUID() const;
};

class TSoundSourceElement : public TSoundSourcePosition {
  ZEVRA_TYPE(TSoundSourceElement, TSoundSourcePosition)

  String GUID;
  std::shared_ptr<TMap> SfxChannels = std::make_shared<TMap>();  // name (exact) -> TSfxChannel

  virtual int GetIsHearable() const = 0;
  virtual std::shared_ptr<TSfxChannel> GetChannelForSfx(const String& name) = 0;
  virtual std::shared_ptr<TSfxSettings> GetSfxSettings(const String& name) const = 0;
  // Whether the effect may play now.
  virtual int OnPlaySfx(const String& name) = 0;
  // GUID when set, else the one made from the class identifier and the ID.
  String GetGUID() const override;
  void SetGUID(const String& guid) { GUID = guid; }
  // The sound manager's default receiver.
  std::shared_ptr<TSoundSourcePosition> GetReceiver() const;
  void PlayRandomSfx(const String& playlist, const std::shared_ptr<TSfxSettings>& settings = nullptr);
  void PlaySfx(const String& name, const std::shared_ptr<TSfxSettings>& settings = nullptr);
  // Registers the source with the manager and plays on the effect's channel (name is a playlist
  // with fromPlaylist); nothing when the source is not hearable or refuses.
  void PlaySfxOrPlaylist(const String& name, const std::shared_ptr<TSfxSettings>& settings, int fromPlaylist);
  void PlayOrContinueRandomSfx(const String& playlist,
                               const std::shared_ptr<TSfxSettings>& settings = nullptr);
  void PlayOrContinueSfx(const String& name, const std::shared_ptr<TSfxSettings>& settings = nullptr);
  // As PlaySfxOrPlaylist, but an effect still playing on the channel is left alone.
  void PlayOrContinueSfxOrPlaylist(const String& name, const std::shared_ptr<TSfxSettings>& settings,
                                   int fromPlaylist);
  void Stop(const String& name);
  void Mute(int flag);
  // Adjusts the active channels while hearable, mutes every channel otherwise.
  void Update();
  // A dynamic channel of this source under the name (replacing an earlier one). Call it once the
  // source is held by a shared pointer (not from its constructor), so the channel knows its source.
  std::shared_ptr<TSfxChannel> AddDynamicSfxChannel(const String& name, int muteAfterCurrentSfx);
  std::shared_ptr<TSfxChannel> GetSfxChannelByName(const String& name) const;

 private:
  // The channels in name order.
  std::vector<std::shared_ptr<TSfxChannel>> Channels() const;
};

void InitModuleSoundSource();
