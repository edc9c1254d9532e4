// The sound manager: the one owner of the system's audio. It starts an audio engine on first use
// (or disables sound when none works), keeps the named sounds and music streams with their
// playlists, plays music from the current playlist with a cross-fade between two channels (also
// automatically shortly before a looped title ends), plays effects, keeps and updates the positional
// sound sources (soundsource.h), and mutes music and effects separately.
//
//   TSoundManager::SetAudioEngine(u"LINUX_PULSE");           // before the first GetSoundManager()
//   auto manager = GetSoundManager();                        // chooses the engine once
//   manager->AddSound(u"title1", TQeltAudioStream::Create(Value(u"res/music/title1.ogg"), 1), u"default");
//   manager->AddSound(u"click", LoadSound(u"res/sfx/click.ogg"), u"ui");
//   manager->PlayMusicPlaylist(u"default");
//   ...every frame: manager->Update();
//
// Names of sounds and playlists are looked up in lower case. With sound disabled, music and effect
// calls return at once. All calls come from the main thread.
#pragma once

#include <memory>

#include "Qelt/core/sound.h"
#include "Qelt/core/soundsource.h"

class TSoundManager : public TObject {
  ZEVRA_TYPE(TSoundManager, TObject)

  std::shared_ptr<TMap> soundFiles = std::make_shared<TMap>();  // lower-case name -> sound or stream
  std::shared_ptr<TAudioChannel> musicChannel1;
  std::shared_ptr<TAudioChannel> musicChannel2;
  std::shared_ptr<TAudioChannel> activeMusicChannel;    // the title playing now
  std::shared_ptr<TAudioChannel> inactiveMusicChannel;  // the title fading in
  std::shared_ptr<TAudioChannel> sfxChannel_Elevator;
  std::shared_ptr<TAudioChannel> sfxChannel_Elevator2;
  float sfxVolume = 1.0f;
  std::shared_ptr<TSfxSettings> defaulTSfxDynamicSettings;
  int sfxOn = 1;
  int musicOn = 1;
  float musicVolume = 1.0f;
  float nextMusicVolume = 1.0f;
  int lastTitleNumber = 0;
  std::shared_ptr<TQeltAudioStream> nextMusicTitleStream;
  std::shared_ptr<TQeltAudioStream> currentMusicStream;
  int autoCrossFadeTime = 1500;  // ms before the end of a looped title at which the next one starts
  int autoCrossFadeNextSong = 1;
  float defaultMusicVolume = 1.0f;
  std::shared_ptr<TSound> nextMusicTitle;
  int forceNextMusicTitle = 0;
  int fadeProcess = 0;
  int fadeOutVolume = 1000;  // on a scale of 1000
  int fadeInVolume = 0;
  std::shared_ptr<TMap> soundSources = std::make_shared<TMap>();  // GUID -> TSoundSourceElement
  std::shared_ptr<TSoundSourcePosition> receiver;                 // the default listener
  String _currentPlaylistName = u"default";
  std::shared_ptr<TMap> playlists = std::make_shared<TMap>();  // "MUSIC_"/"SFX_" + name -> TList

  // The engine names SetAudioEngine keeps; the others become "AUTOMATIC".
  static constexpr const char16_t* kEngineNames[] = {u"NONE",       u"LINUX_ALSA",  u"LINUX_PULSE",
                                                     u"LINUX_OSS",  u"MACOSX_CORE", u"WINDOWS_ASIO",
                                                     u"WINDOWS_DS", u"AUTOMATIC"};
  static inline String audioEngine = u"AUTOMATIC";  // the configured engine
  static inline int audioEngineEnabled = 1;

  // A new manager with its engine started, its four channels and its default effect settings.
  static std::shared_ptr<TSoundManager> Create();
  // Configures the engine for the next start (upper case; unknown names become "AUTOMATIC"). 0
  // when it was configured already.
  static int SetAudioEngine(const String& name);
  static int InitSpecificAudioEngine(const String& name);
  // Tries the configured engine, then "AUTOMATIC", "WINDOWS_ASIO" and "WINDOWS_DS"; without
  // success (or with "NONE") sound is disabled. 1 when an engine started.
  static int InitAudioEngine();
  static std::shared_ptr<TSoundManager> GetInstance();
  static void DisableAudioEngine() { audioEngineEnabled = 0; }

  std::shared_ptr<TSoundSourcePosition> GetDefaultReceiver() const { return receiver; }
  void SetDefaultReceiver(const std::shared_ptr<TSoundSourcePosition>& listener) { receiver = listener; }
  // Stores the sound or stream under the lower-case name and adds it to each playlist of the
  // comma-separated list. A null sound is logged and raised.
  void AddSound(const String& name, const Value& sound, const String& playlists);
  void AddSoundToPlaylist(const String& playlist, const String& name, const Value& sound);
  String GetCurrentPlaylist() const { return _currentPlaylistName; }
  void SetCurrentPlaylist(const String& name) { _currentPlaylistName = name; }
  std::shared_ptr<TSound> GetRandomSfxFromPlaylist(const String& playlist);
  // A random title of the playlist, another than avoid where the playlist has one.
  std::shared_ptr<TQeltAudioStream> GetRandomMusicFromPlaylist(
      const String& playlist, const std::shared_ptr<TQeltAudioStream>& avoid);
  void RegisterSoundSource(const std::shared_ptr<TSoundSourceElement>& source);
  std::shared_ptr<TSoundSourceElement> GetSoundSource(const String& guid) const;
  int IsPlaying() const;
  int Mute(int flag);
  int MuteSfx(int flag);
  int MuteMusic(int flag);
  int IsMuted() const { return !sfxOn && !musicOn; }
  int HasMutedMusic() const { return !musicOn; }
  int HasMutedSfx() const { return !sfxOn; }
  // Once per frame: updates the sound sources, restarts music that stopped and runs the cross-fade.
  virtual int Update();
  // One step of the cross-fade to the next title (67 steps from start to end).
  void FadeOverToNextTitle();
  void SwitchMusicChannels();
  void PlaySfx(const std::shared_ptr<TSound>& sound, const std::shared_ptr<TAudioChannel>& channel);
  int PlayMusicPlaylist(const String& name) { return PlayMusicOrPlaylist(name, 1); }
  int PlayMusic(const String& name) { return PlayMusicOrPlaylist(name, 0); }
  // Chooses the next title by name or from the playlist; starts it at once when no title plays,
  // otherwise Update fades it in.
  int PlayMusicOrPlaylist(const String& name, int fromPlaylist);
  int HasMusicStream(const String& name, const String& playlist);
  std::shared_ptr<TQeltAudioStream> GetQeltAudioStream(const String& name, const String& playlist);
  std::shared_ptr<TSound> GetSfx(const String& name, const String& playlist);
  virtual float GetSfxVolume(const String& name) const;
  virtual float GetMusicVolume(const String& name) const;

  // Drops the instance and puts the configured engine and its state back (registered with the
  // shared reset of tests).
  static void ResetForTests();

 private:
  // The channel of the title, or null with the failure logged.
  std::shared_ptr<TAudioChannel> ChannelOf(TQeltAudioStream& title, float volume, StringView function);
  std::vector<std::shared_ptr<TSoundSourceElement>> Sources() const;
};

// The manager (TSoundManager::GetInstance).
std::shared_ptr<TSoundManager> GetSoundManager();

void InitModuleSoundManager();
