/*
 * Starts the audio engine, files sounds and streams under names and playlists, and runs the music
 * as a small state machine driven by Update. PlayMusicOrPlaylist puts the chosen title in
 * nextMusicTitleStream; it either starts at once or waits for Update, which calls
 * FadeOverToNextTitle frame by frame until the two channels change roles. The flags
 * forceNextMusicTitle and fadeProcess carry that state between frames. The engine name and its
 * enabled flag are static, so they exist before the instance and outlive it.
 */
#include "Qelt/core/soundmanager.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/platform/audiooutput.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/sysrandom.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr const char16_t* kEngineLog = u"SoundManager.SetAudioEngine()";
constexpr const char16_t* kPlayLog = u"PlayMusicOrPlaylist";

String Quoted(StringView text) { return u"\"" + String(text) + u"\""; }

// Does not return, so callers can treat the sound as present after their check.
[[noreturn]] void NullSound(StringView function, StringView name) {
  const String message = u"sound object is null. Cannot add sound " + Quoted(name) + u".";
  TLogger::Log(String(function) + u"()", message, LOG_ERROR);
  Throw(String(function) + u": " + message);
}

}  // namespace

std::shared_ptr<TSoundManager> TSoundManager::Create() {
  auto manager = std::make_shared<TSoundManager>();
  // The engine has to be chosen before channels are allocated from it.
  InitAudioEngine();
  manager->musicChannel1 = AllocChannel();
  manager->musicChannel2 = AllocChannel();
  manager->sfxChannel_Elevator = AllocChannel();
  manager->sfxChannel_Elevator2 = AllocChannel();
  manager->defaulTSfxDynamicSettings = TSfxSettings::Create();
  return manager;
}

// Only stores the name; an engine that is already running is not changed. An unknown name gives 1
// even when "AUTOMATIC" was configured before, because the comparison uses the name as given and
// not its replacement.
int TSoundManager::SetAudioEngine(const String& name) {
  const String upper = ToUpperText(name);
  if (upper == audioEngine) return 0;
  const bool known =
      std::find(std::begin(kEngineNames), std::end(kEngineNames), upper) != std::end(kEngineNames);
  audioEngine = known ? upper : String(u"AUTOMATIC");
  return 1;
}

// The comparison with audioEngine only marks the log line, to tell a failure of the configured
// engine from one of a fallback.
int TSoundManager::InitSpecificAudioEngine(const String& name) {
  if (SetAudioDriver(name)) return 1;
  const String configured = name == audioEngine ? u" (configured)" : u"";
  TLogger::Log(kEngineLog, u"audio engine " + Quoted(name) + configured + u" failed.", LOG_ERROR);
  return 0;
}

int TSoundManager::InitAudioEngine() {
  // Failures are expected while engines are tried, so warnings stay off until one has started.
  SetAudioWarnings(false);
  std::vector<String> candidates{audioEngine};
  // Avoids a second try of the same engine: "LINUX_PULSE" gives four candidates, "AUTOMATIC"
  // three.
  if (audioEngine != u"AUTOMATIC") candidates.push_back(u"AUTOMATIC");
  candidates.push_back(u"WINDOWS_ASIO");
  candidates.push_back(u"WINDOWS_DS");
  String started;
  // With "NONE" no candidate is tried, started stays empty and the branch below disables sound.
  if (audioEngine != u"NONE") {
    for (const String& candidate : candidates) {
      if (InitSpecificAudioEngine(candidate)) {
        started = candidate;
        break;
      }
    }
  }
  if (started.empty()) {
    TLogger::Log(kEngineLog, u"No working audio engine found. Disabling sound.", LOG_ERROR);
    DisableAudioEngine();
    return 0;
  }
  SetAudioWarnings(true);
  TLogger::Log(kEngineLog, u"initialized with engine " + Quoted(started) + u".", LOG_DEBUG);
  return 1;
}

std::shared_ptr<TSoundManager> TSoundManager::GetInstance() {
  // The slot is filled only after Create returns, so nothing that Create calls may ask for the
  // instance.
  if (!InstanceSlot<TSoundManager>::Exists()) InstanceSlot<TSoundManager>::Set(Create());
  return InstanceSlot<TSoundManager>::Get();
}

std::shared_ptr<TSoundManager> GetSoundManager() { return TSoundManager::GetInstance(); }

// The engine name and the enabled flag are static and survive the instance, so they are put back
// separately.
void TSoundManager::ResetForTests() {
  InstanceSlot<TSoundManager>::ResetForTests();
  audioEngine = u"AUTOMATIC";
  audioEngineEnabled = 1;
}

// The null check comes first, so a refused sound changes neither the map nor a playlist. Blanks
// around playlist names are trimmed and empty parts skipped: "default, ui," adds to "default" and
// "ui".
void TSoundManager::AddSound(const String& name, const Value& sound, const String& playlistNames) {
  if (!sound) NullSound(u"TSoundManager.AddSound", name);
  soundFiles->Insert(ToLowerText(name), sound);
  for (const String& entry : SplitText(playlistNames, u',')) {
    const String playlist = TrimText(entry);
    if (!playlist.empty()) AddSoundToPlaylist(playlist, name, sound);
  }
}

// The kind of the object selects the prefix, so one playlist name can hold effects and music side
// by side: "Menu" becomes "SFX_menu" for a TSound and "MUSIC_menu" for a stream. An object of
// another kind is kept under the plain name, where the two random getters do not look. Entries are
// not checked for duplicates; adding a title twice gives it two places in the draw.
void TSoundManager::AddSoundToPlaylist(const String& playlist, const String& name, const Value& sound) {
  if (!sound) NullSound(u"TSoundManager.AddSoundToPlaylist", name);
  String key = playlist;
  if (sound.As<TSound>()) key = u"SFX_" + ToLowerText(playlist);
  if (sound.As<TQeltAudioStream>()) key = u"MUSIC_" + ToLowerText(playlist);
  auto list = playlists->ValueForKey(key).As<TList>();
  if (!list) {
    list = std::make_shared<TList>();
    playlists->Insert(key, list);
  }
  list->AddLast(sound);
}

std::shared_ptr<TSound> TSoundManager::GetRandomSfxFromPlaylist(const String& playlist) {
  auto list = playlists->ValueForKey(u"SFX_" + ToLowerText(playlist)).As<TList>();
  if (!list || list->IsEmpty()) {
    TLogger::Log(u"SoundManager.GetRandomSfxFromPlaylist()",
                 u"Playlist " + Quoted(playlist) + (list ? u" is empty." : u" not found."), LOG_WARNING);
    return nullptr;
  }
  // The list is not empty here, so the range 0 to Count - 1 is valid; for three entries it is 0 to
  // 2.
  return list->ValueAtIndex(PlatformRandomInt(0, list->Count() - 1)).As<TSound>();
}

std::shared_ptr<TQeltAudioStream> TSoundManager::GetRandomMusicFromPlaylist(
    const String& playlist, const std::shared_ptr<TQeltAudioStream>& avoid) {
  auto list = playlists->ValueForKey(u"MUSIC_" + ToLowerText(playlist)).As<TList>();
  if (!list || list->IsEmpty()) return nullptr;
  const int count = list->Count();
  auto draw = [&] { return list->ValueAtIndex(PlatformRandomInt(0, count - 1)).As<TQeltAudioStream>(); };
  // A single entry is returned even when it is the title to avoid, so a playlist of one title can
  // repeat.
  if (!avoid || count == 1) return draw();
  // The number of draws is bounded by the list length, because a list holding only the title to
  // avoid would otherwise never end the loop. With two entries both draws may hit that title, and
  // the scan below then finds the other.
  for (int i = 0; i < count; ++i) {
    if (auto title = draw(); title != avoid) return title;
  }
  // A full pass of draws found only the title to avoid: the first other entry, or that title when
  // the list holds nothing else (it may hold one title several times).
  for (const Value& entry : *list) {
    if (entry.Object() != avoid) return entry.As<TQeltAudioStream>();
  }
  return avoid;
}

// The first source registered under a GUID stays; registering it again changes nothing.
void TSoundManager::RegisterSoundSource(const std::shared_ptr<TSoundSourceElement>& source) {
  if (!source) return;
  const String guid = source->GetGUID();
  if (!soundSources->Contains(guid)) soundSources->Insert(guid, source);
}

std::shared_ptr<TSoundSourceElement> TSoundManager::GetSoundSource(const String& guid) const {
  return soundSources->ValueForKey(guid).As<TSoundSourceElement>();
}

// Returns a separate list that shares ownership of the sources, so a loop over it goes on
// undisturbed when a source's Update or Mute leads to a change of the map.
std::vector<std::shared_ptr<TSoundSourceElement>> TSoundManager::Sources() const {
  std::vector<std::shared_ptr<TSoundSourceElement>> sources;
  for (const auto& [guid, value] : *soundSources) {
    if (auto source = value.As<TSoundSourceElement>()) sources.push_back(source);
  }
  return sources;
}

int TSoundManager::IsPlaying() const { return activeMusicChannel && activeMusicChannel->Playing(); }

// Gives 1 even when both parts were already in the wanted state, unlike MuteSfx and MuteMusic,
// which report whether they changed something.
int TSoundManager::Mute(int flag) {
  TLogger::Log(u"TSoundManager.Mute()", flag ? u"Muting all sounds" : u"Unmuting all sounds", LOG_DEBUG);
  MuteSfx(flag);
  MuteMusic(flag);
  return 1;
}

int TSoundManager::MuteSfx(int flag) {
  // Compares wanted with present state, both as truth values: flag 1 with sfxOn 1 goes on, flag 5
  // with sfxOn 0 returns 0.
  if ((flag != 0) == (sfxOn == 0)) return 0;
  TLogger::Log(u"TSoundManager.MuteSfx()", flag ? u"Muting all sound effects" : u"Unmuting all sound effects",
               LOG_DEBUG);
  for (const auto& source : Sources()) source->Mute(flag);
  // The negation keeps sfxOn at 0 or 1 whatever non-zero flag was given.
  sfxOn = !flag;
  return 1;
}

int TSoundManager::MuteMusic(int flag) {
  // With sound disabled musicOn keeps its value, so Mute then changes only the effects.
  if ((flag != 0) == (musicOn == 0) || !audioEngineEnabled) return 0;
  TLogger::Log(u"TSoundManager.MuteMusic()", flag ? u"Muting music" : u"Unmuting music", LOG_DEBUG);
  // The active title is paused and not stopped, so that unmuting can resume it.
  if (flag) {
    if (activeMusicChannel) activeMusicChannel->Pause();
    if (inactiveMusicChannel) inactiveMusicChannel->Stop();
  } else if (activeMusicChannel) {
    activeMusicChannel->Resume();
  }
  musicOn = !flag;
  return 1;
}

// Gives 0 when music is muted or a stopped title led to a new choice, otherwise 1. Sound sources
// are updated before these exits, so effects do not depend on the state of the music.
int TSoundManager::Update() {
  if (IsMuted()) return 1;
  if (sfxOn) {
    for (const auto& source : Sources()) source->Update();
  }
  if (!musicOn) return 0;
  // No title has been started yet. Update does not start the first one; that takes a call of
  // PlayMusic or PlayMusicPlaylist.
  if (!activeMusicChannel) return 1;
  // The title has ended, so a new one is drawn. As the active channel is silent,
  // PlayMusicOrPlaylist starts it directly without a fade.
  if (!activeMusicChannel->Playing()) {
    TLogger::Log(u"TSoundManager.Update()", u"PlayMusicPlaylist", LOG_DEBUG);
    PlayMusicPlaylist(GetCurrentPlaylist());
    return 0;
  }
  // Only looped titles cross-fade by themselves. With playtime 60000 and a limit of 1500 the
  // change begins once more than 58500 ms have passed. The owner must have set playtime: with 0
  // the remaining time is below the limit at the first check.
  if (currentMusicStream && currentMusicStream->IsPlaying() && autoCrossFadeTime > 0 &&
      autoCrossFadeNextSong && currentMusicStream->loop &&
      currentMusicStream->GetLoopedPlaytimeLeft() < autoCrossFadeTime) {
    // Clearing the flag makes the condition hold once per start of a title; GetChannel sets it
    // again when a title is cued.
    currentMusicStream->SetPlaying(0);
    forceNextMusicTitle = 1;
    PlayMusicPlaylist(GetCurrentPlaylist());
  }
  // The second condition carries a running fade on after nextMusicTitleStream has been cleared by
  // its first step.
  if ((forceNextMusicTitle && nextMusicTitleStream) || fadeProcess > 0) FadeOverToNextTitle();
  return 1;
}

// Turns the exceptions of GetChannel into a null result. It may release nextMusicTitleStream, so a
// caller must hold its own reference to the title it passes.
std::shared_ptr<TAudioChannel> TSoundManager::ChannelOf(TQeltAudioStream& title, float volume,
                                                        StringView function) {
  try {
    return title.GetChannel(volume);
  } catch (const Exception& error) {
    // A title that cannot play is dropped, so that music keeps its state instead of failing again
    // on every frame.
    TLogger::Log(function, error.Message(), LOG_ERROR);
    nextMusicTitleStream.reset();
    forceNextMusicTitle = 0;
    return nullptr;
  }
}

void TSoundManager::FadeOverToNextTitle() {
  if (!audioEngineEnabled) return;
  // A fade begins only when none is running; a title chosen during a fade waits in
  // nextMusicTitleStream until that fade is over.
  if (fadeProcess == 0 && nextMusicTitleStream) {
    auto next = nextMusicTitleStream;
    // Cued at volume 0, so the new title is silent until the steps below raise it.
    auto channel = ChannelOf(*next, 0, u"TSoundManager.FadeOverToNextTitle()");
    if (!channel) return;
    fadeProcess = 1;
    inactiveMusicChannel = channel;
    inactiveMusicChannel->Resume();
    // Set at the start of the fade, so the remaining time checked in Update is already that of the
    // incoming title.
    currentMusicStream = next;
    nextMusicTitleStream.reset();
    forceNextMusicTitle = 0;
    fadeOutVolume = 1000;
    fadeInVolume = 0;
  }
  // The volumes move in opposite directions, each scaled by its own title's level: after 20 steps
  // the old title is at 0.7 of musicVolume and the new one at 0.3 of nextMusicVolume.
  if (fadeProcess == 1) {
    fadeOutVolume -= 15;
    if (activeMusicChannel)
      activeMusicChannel->SetVolume(static_cast<float>(fadeOutVolume) / 1000 * musicVolume);
    fadeInVolume += 15;
    if (inactiveMusicChannel) {
      inactiveMusicChannel->SetVolume(static_cast<float>(fadeInVolume) / 1000 * nextMusicVolume);
    }
  }
  // After 66 steps the values are 10 and 990, after 67 they are -5 and 1005, which ends the fade.
  if (fadeOutVolume < 1 && fadeInVolume > 999) {
    fadeProcess = 0;
    // The incoming level becomes the current one, so the next fade-out starts from the volume
    // really playing.
    musicVolume = nextMusicVolume;
    SwitchMusicChannels();
  }
}

// The swap has to come first: afterwards the inactive channel is the old title, and that is the
// one to stop.
void TSoundManager::SwitchMusicChannels() {
  std::swap(activeMusicChannel, inactiveMusicChannel);
  if (inactiveMusicChannel) inactiveMusicChannel->Stop();
}

void TSoundManager::PlaySfx(const std::shared_ptr<TSound>& sound,
                            const std::shared_ptr<TAudioChannel>& channel) {
  if (audioEngineEnabled && sfxOn && sound) PlaySound(sound, channel);
}

// Gives 0 when sound is disabled or the title fails to start. Muted music and a name that is not
// found both give 1, so 1 does not prove that a title plays.
int TSoundManager::PlayMusicOrPlaylist(const String& name, int fromPlaylist) {
  if (!audioEngineEnabled) return 0;
  if (!musicOn) return 1;
  nextMusicVolume = GetMusicVolume(name);
  if (fromPlaylist) {
    nextMusicTitleStream = GetQeltAudioStream(String(), name);
    if (!nextMusicTitleStream) {
      TLogger::Log(kPlayLog,
                   u"GetQeltAudioStream from Playlist " + Quoted(name) + u" not possible. No Playlist.");
    } else {
      // The current playlist changes only when the new one yielded a title, so a wrong name does
      // not take away the list from which Update draws.
      SetCurrentPlaylist(name);
      TLogger::Log(kPlayLog, u"GetQeltAudioStream from Playlist " + Quoted(name) +
                                 u". Also set current playlist to it.");
    }
  } else {
    nextMusicTitleStream = GetQeltAudioStream(name, String());
    if (!nextMusicTitleStream) {
      TLogger::Log(kPlayLog, u"GetQeltAudioStream by name " + Quoted(name) + u" not possible. Not found.");
    } else {
      TLogger::Log(kPlayLog, u"GetQeltAudioStream by name " + Quoted(name));
    }
  }
  // Has no effect without a title, because Update starts a fade only when this flag and
  // nextMusicTitleStream are both set.
  forceNextMusicTitle = 1;
  // While a title plays, nothing is started here and Update fades to the new one.
  if ((!activeMusicChannel || !activeMusicChannel->Playing()) && nextMusicTitleStream) {
    TLogger::Log(kPlayLog, u"start activeMusicChannel");
    auto next = nextMusicTitleStream;
    auto channel = ChannelOf(*next, nextMusicVolume, kPlayLog);
    if (!channel) return 0;
    activeMusicChannel = channel;
    activeMusicChannel->Resume();
    currentMusicStream = next;
    // Keeps Update from fading to the title just started. nextMusicTitleStream stays set, so the
    // next draw from a playlist avoids this title.
    forceNextMusicTitle = 0;
  }
  return 1;
}

// A playlist that is not empty takes precedence and name is then ignored. The test draws a random
// title but keeps nothing, so a later call may pick another.
int TSoundManager::HasMusicStream(const String& name, const String& playlist) {
  if (!playlist.empty()) return GetRandomMusicFromPlaylist(playlist, nextMusicTitleStream) != nullptr;
  return soundFiles->ValueForKey(ToLowerText(name)).As<TQeltAudioStream>() != nullptr;
}

std::shared_ptr<TQeltAudioStream> TSoundManager::GetQeltAudioStream(const String& name,
                                                                    const String& playlist) {
  if (!playlist.empty()) return GetRandomMusicFromPlaylist(playlist, nextMusicTitleStream);
  TLogger::Log(u"TSoundManager.GetQeltAudioStream()", u"Play music: " + name);
  // Effects and streams share one map; a name that belongs to an effect gives null here, as a
  // stream's name does in GetSfx.
  return soundFiles->ValueForKey(ToLowerText(name)).As<TQeltAudioStream>();
}

std::shared_ptr<TSound> TSoundManager::GetSfx(const String& name, const String& playlist) {
  if (!playlist.empty()) return GetRandomSfxFromPlaylist(playlist);
  return soundFiles->ValueForKey(ToLowerText(name)).As<TSound>();
}

// The same for each name; being virtual, it can be replaced by a subclass with volumes per sound.
float TSoundManager::GetSfxVolume(const String&) const { return 0.2f; }

float TSoundManager::GetMusicVolume(const String&) const { return defaultMusicVolume; }

void InitModuleSoundManager() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleSound();
  InitModuleSoundSource();
  // Lets the shared reset drop the instance together with the static engine state.
  RegisterStateReset(&TSoundManager::ResetForTests);
  using M = TSoundManager;
  // Static members are registered with Function and instance members with Method. ResetForTests
  // and the private helpers ChannelOf and Sources are not registered.
  RegisterType<TSoundManager>()
      .Field(u"soundFiles", &M::soundFiles)
      .Field(u"musicChannel1", &M::musicChannel1)
      .Field(u"musicChannel2", &M::musicChannel2)
      .Field(u"activeMusicChannel", &M::activeMusicChannel)
      .Field(u"inactiveMusicChannel", &M::inactiveMusicChannel)
      .Field(u"sfxChannel_Elevator", &M::sfxChannel_Elevator)
      .Field(u"sfxChannel_Elevator2", &M::sfxChannel_Elevator2)
      .Field(u"sfxVolume", &M::sfxVolume)
      .Field(u"defaulTSfxDynamicSettings", &M::defaulTSfxDynamicSettings)
      .Field(u"sfxOn", &M::sfxOn)
      .Field(u"musicOn", &M::musicOn)
      .Field(u"musicVolume", &M::musicVolume)
      .Field(u"nextMusicVolume", &M::nextMusicVolume)
      .Field(u"lastTitleNumber", &M::lastTitleNumber)
      .Field(u"nextMusicTitleStream", &M::nextMusicTitleStream)
      .Field(u"currentMusicStream", &M::currentMusicStream)
      .Field(u"autoCrossFadeTime", &M::autoCrossFadeTime)
      .Field(u"autoCrossFadeNextSong", &M::autoCrossFadeNextSong)
      .Field(u"defaultMusicVolume", &M::defaultMusicVolume)
      .Field(u"nextMusicTitle", &M::nextMusicTitle)
      .Field(u"forceNextMusicTitle", &M::forceNextMusicTitle)
      .Field(u"fadeProcess", &M::fadeProcess)
      .Field(u"fadeOutVolume", &M::fadeOutVolume)
      .Field(u"fadeInVolume", &M::fadeInVolume)
      .Field(u"soundSources", &M::soundSources)
      .Field(u"receiver", &M::receiver)
      .Field(u"_currentPlaylistName", &M::_currentPlaylistName)
      .Field(u"playlists", &M::playlists)
      .Function(u"Create", &M::Create)
      .Function(u"SetAudioEngine", &M::SetAudioEngine)
      .Function(u"InitSpecificAudioEngine", &M::InitSpecificAudioEngine)
      .Function(u"InitAudioEngine", &M::InitAudioEngine)
      .Function(u"GetInstance", &M::GetInstance)
      .Function(u"DisableAudioEngine", &M::DisableAudioEngine)
      .Method(u"GetDefaultReceiver", &M::GetDefaultReceiver)
      .Method(u"SetDefaultReceiver", &M::SetDefaultReceiver)
      .Method(u"AddSound", &M::AddSound)
      .Method(u"AddSoundToPlaylist", &M::AddSoundToPlaylist)
      .Method(u"GetCurrentPlaylist", &M::GetCurrentPlaylist)
      .Method(u"SetCurrentPlaylist", &M::SetCurrentPlaylist)
      .Method(u"GetRandomSfxFromPlaylist", &M::GetRandomSfxFromPlaylist)
      .Method(u"GetRandomMusicFromPlaylist", &M::GetRandomMusicFromPlaylist)
      .Method(u"RegisterSoundSource", &M::RegisterSoundSource)
      .Method(u"GetSoundSource", &M::GetSoundSource)
      .Method(u"IsPlaying", &M::IsPlaying)
      .Method(u"Mute", &M::Mute)
      .Method(u"MuteSfx", &M::MuteSfx)
      .Method(u"MuteMusic", &M::MuteMusic)
      .Method(u"IsMuted", &M::IsMuted)
      .Method(u"HasMutedMusic", &M::HasMutedMusic)
      .Method(u"HasMutedSfx", &M::HasMutedSfx)
      .Method(u"Update", &M::Update)
      .Method(u"FadeOverToNextTitle", &M::FadeOverToNextTitle)
      .Method(u"SwitchMusicChannels", &M::SwitchMusicChannels)
      .Method(u"PlaySfx", &M::PlaySfx)
      .Method(u"PlayMusicPlaylist", &M::PlayMusicPlaylist)
      .Method(u"PlayMusic", &M::PlayMusic)
      .Method(u"PlayMusicOrPlaylist", &M::PlayMusicOrPlaylist)
      .Method(u"HasMusicStream", &M::HasMusicStream)
      .Method(u"GetQeltAudioStream", &M::GetQeltAudioStream)
      .Method(u"GetSfx", &M::GetSfx)
      .Method(u"GetSfxVolume", &M::GetSfxVolume)
      .Method(u"GetMusicVolume", &M::GetMusicVolume);
}
