/*
 * Plays sound effects for objects that have a position and keeps volume, pan and depth in step
 * with a listener. A play call on a source first asks whether the source may sound, registers it
 * with the sound manager, and picks a channel and settings. The channel then sets its volume
 * before the manager starts the effect. Update later goes over the same channels, readjusting the
 * active ones, or muting them when the source can't be heard. The manager also supplies the
 * overall effect volume, the fallback settings and the default receiver.
 */
#include "Qelt/core/soundsource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Qelt/core/soundmanager.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Pan and depth spread over this many units left or right of the listener.
constexpr float kPanRange = 170;

struct PositionTypeState {
  int lastId = 0;
};

// All positions count on this one reference, sound sources included, since they derive from
// TSoundSourcePosition.
int& PositionCounter() { return SharedState<PositionTypeState>::Get().lastId; }

// Both callers pass a ratio of zero or more, so the angle lies between 0 and 90 degrees; a ratio
// of 1 gives 45.
float AtanDegrees(float value) { return static_cast<float>(std::atan(value) * 180 / std::numbers::pi); }

}  // namespace

std::shared_ptr<TSfxSettings> TSfxSettings::Create() { return std::make_shared<TSfxSettings>(); }

// The volume falls with the square of the distance, from midRangeVolume at 0 to silence at
// maxDistanceRange. With the default settings a distance of 500 gives 0.8 * (1 - 0.25) = 0.6, 1000
// gives 0, and 1001 gives minVolume. The nearby test can't succeed with its default of -1, since a
// measured distance is not negative.
float TSfxSettings::GetVolumeByDistance(const std::shared_ptr<TSoundSourceElement>& source,
                                        const std::shared_ptr<TSoundSourcePosition>& receiver) const {
  // -1 marks a distance that could not be measured because the source, the receiver or one of the
  // centres is null.
  int distance = -1;
  auto from = source ? source->GetCenter() : nullptr;
  auto to = receiver ? receiver->GetCenter() : nullptr;
  if (from && to) distance = TruncToInt(from->DistanceTo(*to, 1));
  if (distance == -1) return midRangeVolume;
  if (distance > maxDistanceRange) return minVolume;
  if (distance < nearbyDistanceRange) return nearbyRangeVolume;
  // Both sides are converted first, as an integer division would give 0 all the way up to the
  // maximum.
  const float share = static_cast<float>(distance) / static_cast<float>(maxDistanceRange);
  return midRangeVolume * (1 - share * share);
}

std::shared_ptr<TSfxChannel> TSfxChannel::Create() { return std::make_shared<TSfxChannel>(); }

// Allocates the audio channel on demand and hands out the same one afterwards. IsActive, Stop and
// Mute look at _Channel directly instead, so using them on an unused channel does not allocate
// one.
std::shared_ptr<TAudioChannel> TSfxChannel::GetChannel() {
  if (!_Channel) _Channel = AllocChannel();
  return _Channel;
}

// Tries the settings of the last play, then the manager's defaults, then one object that is made
// once and shared by all channels. The result is therefore never null, which both versions of
// AdjustSettings rely on.
std::shared_ptr<TSfxSettings> TSfxChannel::Settings() const {
  if (CurrentSettings) return CurrentSettings;
  if (auto defaults = GetSoundManager()->defaulTSfxDynamicSettings) return defaults;
  static const auto initial = TSfxSettings::Create();
  return initial;
}

// While effects are muted this returns before touching any state, so CurrentSfx and
// CurrentSettings still describe the earlier play. Null settings are stored as they are and
// resolved by Settings().
void TSfxChannel::Play(const String& name, const String& playlist,
                       const std::shared_ptr<TSfxSettings>& settings) {
  auto manager = GetSoundManager();
  if (manager->HasMutedSfx()) return;
  CurrentSfx = playlist.empty() ? name : playlist;
  CurrentSettings = settings;
  GetChannel();  // so that the first effect of a plain channel gets its volume too
  // Must come after CurrentSettings is assigned, which it reads, and before PlaySfx, so that the
  // effect does not start at the previous one's volume. The call is virtual: a dynamic channel
  // sets pan and depth here too.
  AdjustSettings(0);
  if (auto sound = manager->GetSfx(name, playlist)) manager->PlaySfx(sound, GetChannel());
}

void TSfxChannel::PlaySfx(const String& name, const std::shared_ptr<TSfxSettings>& settings) {
  Play(name, String(), settings);
}

void TSfxChannel::PlayRandomSfx(const String& playlist, const std::shared_ptr<TSfxSettings>& settings) {
  Play(String(), playlist, settings);
}

int TSfxChannel::IsActive() const { return _Channel && _Channel->Playing(); }

void TSfxChannel::Stop() {
  if (_Channel) _Channel->Stop();
}

// Without an audio channel there is nothing to mute, and the flag is not remembered for later.
void TSfxChannel::Mute(int flag) {
  if (!_Channel) return;
  if (!flag) {
    // This is the manager's volume as it stands; a dynamic channel gets its distance volume back
    // at the next AdjustSettings.
    _Channel->SetVolume(GetSoundManager()->sfxVolume);
  } else if (MuteAfterCurrentSfx && IsActive()) {
    // The 1 leaves a plain channel's volume alone, while a dynamic one goes on following the
    // positions. Once the effect has ended, another Mute(1) takes the branch below.
    AdjustSettings(1);  // the effect plays on
  } else {
    _Channel->SetVolume(0);
  }
}

// Scales the settings' volume by the manager's: defaultVolume 1 with sfxVolume 0.8 gives 0.6.
// Update passes 1 for skip, so it does not change a plain channel's volume while the source is
// hearable.
void TSfxChannel::AdjustSettings(int skip) {
  if (_Channel && !skip)
    _Channel->SetVolume(Settings()->GetVolume() * (GetSoundManager()->sfxVolume * 0.75f));
}

// The channel keeps only a weak reference, because the source holds its channels in SfxChannels
// and a shared pointer back would keep both alive for ever.
std::shared_ptr<TDynamicSfxChannel> TDynamicSfxChannel::CreateDynamicSfxChannel(
    const std::shared_ptr<TSoundSourceElement>& source) {
  auto channel = std::make_shared<TDynamicSfxChannel>();
  channel->Source = source;
  return channel;
}

// Works from the positions at the time of the call, so repeated calls make the sound follow moving
// objects. An unset or expired source or receiver locks to null, which gives midRangeVolume unless
// the volume is forced, and leaves pan and depth at 0.
void TDynamicSfxChannel::AdjustSettings(int) {
  if (!GetChannel()) return;
  const auto settings = Settings();
  const auto source = Source.lock();
  const auto receiver = Receiver.lock();
  // A forced volume is used as it stands; only the computed one is scaled by the manager's
  // sfxVolume.
  const float volume = settings->forceVolume != 0
                           ? settings->defaultVolume
                           : GetSoundManager()->sfxVolume * settings->GetVolumeByDistance(source, receiver);
  float pan = 0;
  float depth = 0;
  const auto s = source ? source->GetCenter() : nullptr;
  const auto r = receiver ? receiver->GetCenter() : nullptr;
  // For a source on the plane the pan is linear and not clamped here: 85 units to the right gives
  // 0.5, 340 gives 2. The receiver's own z is not looked at, and depth stays 0.
  if (s && r && s->z == 0) {
    pan = settings->forcePan != 0 ? settings->defaultPan : (s->x - r->x) / kPanRange;
  } else if (s && r) {
    const float dz = std::fabs(s->z - r->z);
    const float dx = std::fabs(s->x - r->x);
    if (settings->forcePan != 0) {
      pan = settings->defaultPan;
    } else if (dx > 0) {  // straight in front or behind: centred (the angle would be 0 / 0)
      // The first factor grows with the sideways distance up to kPanRange; the second shrinks as
      // the source lies more in depth than to the side. With dx 85 and dz 85 this is 0.5 * (90 -
      // 45) / 90 = 0.25, and -0.25 for a source on the left.
      const float p = std::clamp(dx / kPanRange, 0.0f, 1.0f) * (90 - AtanDegrees(dz / dx)) / 90;
      pan = s->x < r->x ? -p : p;
    }
    if (settings->forceDepth != 0) {
      depth = settings->defaultDepth;
    } else if (dz > 0) {  // level with the listener: no depth (the angle would be 0 / 0 above it)
      // The smaller the ratio, the closer the depth comes to 1 in size; a ratio of 1 gives 45
      // degrees and so 0.5. The sign tells on which side of the plane the source is, not where it
      // lies relative to the receiver.
      const float a = AtanDegrees(r->DistanceTo(*s, 0) / dz);
      depth = (s->z > 0 ? 1 : -1) * (90 - a) / 90;
    }
  }
  _Channel->SetVolume(volume);
  _Channel->SetPan(pan);
  _Channel->SetDepth(depth);
}

// The counter is raised before it is read, and an ID is not given back when its position is
// destroyed.
TSoundSourcePosition::TSoundSourcePosition() : ID(++PositionCounter()) {}

// A class identifier of Door with ID 7 gives Door-7.
String TSoundSourcePosition::GetGUID() const { return GetClassIdentifier() + u"-" + IntToText(ID); }

// The base version is named explicitly, because an unqualified call would come back to this
// override.
String TSoundSourceElement::GetGUID() const { return GUID.empty() ? TSoundSourcePosition::GetGUID() : GUID; }

// Read at play time only: a new default receiver reaches a dynamic channel with its next play,
// since Update does not set it.
std::shared_ptr<TSoundSourcePosition> TSoundSourceElement::GetReceiver() const {
  return GetSoundManager()->GetDefaultReceiver();
}

void TSoundSourceElement::PlayRandomSfx(const String& playlist,
                                        const std::shared_ptr<TSfxSettings>& settings) {
  PlaySfxOrPlaylist(playlist, settings, 1);
}

void TSoundSourceElement::PlaySfx(const String& name, const std::shared_ptr<TSfxSettings>& settings) {
  PlaySfxOrPlaylist(name, settings, 0);
}

// OnPlaySfx is asked only when the source is hearable. Registration comes before the channel
// lookup, so a source without a channel for this name is registered all the same.
void TSoundSourceElement::PlaySfxOrPlaylist(const String& name, const std::shared_ptr<TSfxSettings>& settings,
                                            int fromPlaylist) {
  if (!GetIsHearable() || !OnPlaySfx(name)) return;
  GetSoundManager()->RegisterSoundSource(Self<TSoundSourceElement>());
  auto channel = GetChannelForSfx(name);
  if (!channel) return;
  // The caller's settings win; otherwise the source chooses by name. If that gives null too, the
  // channel falls back in Settings().
  const auto used = settings ? settings : GetSfxSettings(name);
  // The receiver has to be in place before the play call, which computes volume, pan and depth at
  // once.
  if (auto dynamic = std::dynamic_pointer_cast<TDynamicSfxChannel>(channel))
    dynamic->SetReceiver(GetReceiver());
  if (fromPlaylist) {
    channel->PlayRandomSfx(name, used);
  } else {
    channel->PlaySfx(name, used);
  }
}

void TSoundSourceElement::PlayOrContinueRandomSfx(const String& playlist,
                                                  const std::shared_ptr<TSfxSettings>& settings) {
  PlayOrContinueSfxOrPlaylist(playlist, settings, 1);
}

void TSoundSourceElement::PlayOrContinueSfx(const String& name,
                                            const std::shared_ptr<TSfxSettings>& settings) {
  PlayOrContinueSfxOrPlaylist(name, settings, 0);
}

// The test is on the channel, not the name: a different effect that shares the channel also holds
// this one back. In that case OnPlaySfx is not asked and the source is not registered.
void TSoundSourceElement::PlayOrContinueSfxOrPlaylist(const String& name,
                                                      const std::shared_ptr<TSfxSettings>& settings,
                                                      int fromPlaylist) {
  auto channel = GetChannelForSfx(name);
  if (channel && !channel->IsActive()) PlaySfxOrPlaylist(name, settings, fromPlaylist);
}

// Stops whatever plays on the channel chosen for this name, even when another effect was started
// on it last.
void TSoundSourceElement::Stop(const String& name) {
  if (auto channel = GetChannelForSfx(name)) channel->Stop();
}

// The shared pointers go into a separate vector, so the loops in Mute and Update don't run over
// the map itself and the channels stay alive meanwhile. Entries that are not channels are left
// out.
std::vector<std::shared_ptr<TSfxChannel>> TSoundSourceElement::Channels() const {
  std::vector<std::shared_ptr<TSfxChannel>> channels;
  for (const auto& [name, value] : *SfxChannels) {
    if (auto channel = value.As<TSfxChannel>()) channels.push_back(channel);
  }
  return channels;
}

void TSoundSourceElement::Mute(int flag) {
  for (const auto& channel : Channels()) channel->Mute(flag);
}

// Muting only lowers the volume and does not stop the effect, so a dynamic channel that is still
// active when the source becomes hearable again gets its volume back here.
void TSoundSourceElement::Update() {
  const bool hearable = GetIsHearable();
  for (const auto& channel : Channels()) {
    if (!hearable) {
      channel->Mute(1);
    } else if (channel->IsActive()) {
      channel->AdjustSettings(1);
    }
  }
}

// The new channel has no receiver until PlaySfxOrPlaylist sets one. An earlier channel under the
// name is not stopped here.
std::shared_ptr<TSfxChannel> TSoundSourceElement::AddDynamicSfxChannel(const String& name,
                                                                       int muteAfterCurrentSfx) {
  auto channel = TDynamicSfxChannel::CreateDynamicSfxChannel(
      std::dynamic_pointer_cast<TSoundSourceElement>(weak_from_this().lock()));
  channel->MuteAfterCurrentSfx = muteAfterCurrentSfx;
  SfxChannels->Insert(name, channel);
  return channel;
}

std::shared_ptr<TSfxChannel> TSoundSourceElement::GetSfxChannelByName(const String& name) const {
  return SfxChannels->ValueForKey(name).As<TSfxChannel>();
}

// The audio and vector modules come first, because the types registered below use theirs. Base
// types are registered ahead of the types derived from them.
void InitModuleSoundSource() {
  ZEVRA_INIT_ONCE();
  InitModuleAudio();
  InitModuleVector();
  RegisterType<TSfxSettings>()
      .Field(u"forceVolume", &TSfxSettings::forceVolume)
      .Field(u"forcePan", &TSfxSettings::forcePan)
      .Field(u"forceDepth", &TSfxSettings::forceDepth)
      .Field(u"defaultVolume", &TSfxSettings::defaultVolume)
      .Field(u"defaultPan", &TSfxSettings::defaultPan)
      .Field(u"defaultDepth", &TSfxSettings::defaultDepth)
      .Field(u"nearbyDistanceRange", &TSfxSettings::nearbyDistanceRange)
      .Field(u"maxDistanceRange", &TSfxSettings::maxDistanceRange)
      .Field(u"nearbyRangeVolume", &TSfxSettings::nearbyRangeVolume)
      .Field(u"midRangeVolume", &TSfxSettings::midRangeVolume)
      .Field(u"minVolume", &TSfxSettings::minVolume)
      .Function(u"Create", &TSfxSettings::Create)
      .Method(u"GetVolume", &TSfxSettings::GetVolume)
      .Method(u"GetVolumeByDistance", &TSfxSettings::GetVolumeByDistance);
  RegisterType<TSfxChannel>()
      .Field(u"_Channel", &TSfxChannel::_Channel)
      .Field(u"CurrentSfx", &TSfxChannel::CurrentSfx)
      .Field(u"CurrentSettings", &TSfxChannel::CurrentSettings)
      .Field(u"MuteAfterCurrentSfx", &TSfxChannel::MuteAfterCurrentSfx)
      .Function(u"Create", &TSfxChannel::Create)
      .Method(u"GetChannel", &TSfxChannel::GetChannel)
      .Method(u"PlaySfx", &TSfxChannel::PlaySfx)
      .Method(u"PlayRandomSfx", &TSfxChannel::PlayRandomSfx)
      .Method(u"IsActive", &TSfxChannel::IsActive)
      .Method(u"Stop", &TSfxChannel::Stop)
      .Method(u"Mute", &TSfxChannel::Mute)
      .Method(u"AdjustSettings", &TSfxChannel::AdjustSettings);
  // AdjustSettings is virtual, so a call through the pointer registered for TSfxChannel also runs
  // this version on a dynamic channel.
  RegisterType<TDynamicSfxChannel>()
      .Field(u"Source", &TDynamicSfxChannel::Source)
      .Field(u"Receiver", &TDynamicSfxChannel::Receiver)
      .Function(u"CreateDynamicSfxChannel", &TDynamicSfxChannel::CreateDynamicSfxChannel)
      .Method(u"SetReceiver", &TDynamicSfxChannel::SetReceiver)
      .Method(u"AdjustSettings", &TDynamicSfxChannel::AdjustSettings);
  RegisterType<TSoundSourcePosition>()
      .Field(u"ID", &TSoundSourcePosition::ID)
      .Method(u"GetCenter", &TSoundSourcePosition::GetCenter)
      .Method(u"IsMovable", &TSoundSourcePosition::IsMovable)
      .Method(u"GetClassIdentifier", &TSoundSourcePosition::GetClassIdentifier)
      .Method(u"GetGUID", &TSoundSourcePosition::GetGUID);
  // A member pointer carries no default arguments, so the settings parameter that C++ callers may
  // leave out is a full part of these signatures.
  RegisterType<TSoundSourceElement>()
      .Field(u"GUID", &TSoundSourceElement::GUID)
      .Field(u"SfxChannels", &TSoundSourceElement::SfxChannels)
      .Method(u"GetIsHearable", &TSoundSourceElement::GetIsHearable)
      .Method(u"GetChannelForSfx", &TSoundSourceElement::GetChannelForSfx)
      .Method(u"GetSfxSettings", &TSoundSourceElement::GetSfxSettings)
      .Method(u"OnPlaySfx", &TSoundSourceElement::OnPlaySfx)
      .Method(u"GetGUID", &TSoundSourceElement::GetGUID)
      .Method(u"SetGUID", &TSoundSourceElement::SetGUID)
      .Method(u"GetReceiver", &TSoundSourceElement::GetReceiver)
      .Method(u"PlayRandomSfx", &TSoundSourceElement::PlayRandomSfx)
      .Method(u"PlaySfx", &TSoundSourceElement::PlaySfx)
      .Method(u"PlaySfxOrPlaylist", &TSoundSourceElement::PlaySfxOrPlaylist)
      .Method(u"PlayOrContinueRandomSfx", &TSoundSourceElement::PlayOrContinueRandomSfx)
      .Method(u"PlayOrContinueSfx", &TSoundSourceElement::PlayOrContinueSfx)
      .Method(u"PlayOrContinueSfxOrPlaylist", &TSoundSourceElement::PlayOrContinueSfxOrPlaylist)
      .Method(u"Stop", &TSoundSourceElement::Stop)
      .Method(u"Mute", &TSoundSourceElement::Mute)
      .Method(u"Update", &TSoundSourceElement::Update)
      .Method(u"AddDynamicSfxChannel", &TSoundSourceElement::AddDynamicSfxChannel)
      .Method(u"GetSfxChannelByName", &TSoundSourceElement::GetSfxChannelByName);
}
