// The audio layer: sounds decoded from WAV or Ogg Vorbis files, and channels that play them or
// stream music, mixed by the layer's mixer (audiomixer.h) into the output chosen by engine name
// (audiooutput.h). Channels work whether or not an output is open: without one nothing is heard
// and nothing advances.
//
//   auto click = LoadSound(u"res/sfx/click.ogg", &error);      // decoded once, shared by channels
//   auto channel = PlaySound(click);                          // a new channel, playing at once
//   auto music = CueMusic(u"res/music/title.ogg", true, &error);  // a new channel, paused
//   music->SetVolume(0.5f);
//   music->Resume();
//
// All calls belong to the main thread (the mixer's threading rule is in audiomixer.h). Files are
// read through the file-system seam; music is decoded while it plays.
#pragma once

#include <memory>

#include "Qelt/platform/audiomixer.h"
#include "Qelt/platform/object.h"

// A decoded sound.
class TSound : public TObject {
  ZEVRA_TYPE(TSound, TObject)

  explicit TSound(std::shared_ptr<const PcmSound> pcm = nullptr) : pcm_(std::move(pcm)) {}
  const std::shared_ptr<const PcmSound>& Pcm() const { return pcm_; }
  // Length in milliseconds (0 for an empty sound).
  int64_t Milliseconds() const;

 private:
  std::shared_ptr<const PcmSound> pcm_;
};

// A voice of the mixer, held as long as someone refers to the channel.
class TAudioChannel : public TObject {
  ZEVRA_TYPE(TAudioChannel, TObject)

  TAudioChannel();
  ~TAudioChannel() override;

  // Plays the sound from its start on this channel (paused: ready for Resume; loop: again and again
  // until stopped); a null sound stops the channel. The channel's volume, pan and depth stay.
  void Play(const std::shared_ptr<TSound>& sound, bool paused = false, bool loop = false);
  void Pause();
  void Resume();
  // Ends what plays; the channel can play again.
  void Stop();
  void SetVolume(float volume);
  float Volume() const;
  void SetPan(float pan);
  float Pan() const;
  void SetDepth(float depth);
  float Depth() const;
  // Holds a sound or music that has not ended, paused or not.
  bool Playing() const;
  bool Paused() const;

  // Plays music from the decoder, as Play does a sound.
  void Stream(std::unique_ptr<AudioDecoder> decoder, bool paused, bool loop);

 private:
  void Start(std::shared_ptr<const PcmSound> sound, std::unique_ptr<AudioDecoder> decoder, bool loop,
             bool paused);
  template <class F>
  auto Locked(F&& f) const {
    std::lock_guard<std::mutex> lock(mixer_->mutex());
    return f(*voice_);
  }

  std::shared_ptr<AudioMixer> mixer_;
  std::shared_ptr<AudioMixer::Voice> voice_;
};

// Decodes a WAV (PCM, 8 or 16 bits, mono or stereo) or Ogg Vorbis file, told apart by their first
// bytes. Null, with the reason in error when given, for a missing, unknown or damaged file.
std::shared_ptr<TSound> LoadSound(const String& path, String* error = nullptr);
// A new idle channel.
std::shared_ptr<TAudioChannel> AllocChannel();
// Plays the sound on the channel, or on a new channel when it is null; returns the channel.
std::shared_ptr<TAudioChannel> PlaySound(const std::shared_ptr<TSound>& sound,
                                         std::shared_ptr<TAudioChannel> channel = nullptr);
// Prepares music on a new channel, paused: Ogg Vorbis is decoded while it plays, a WAV file is
// decoded at once. With loop the music starts again at its end. Null, with the reason in error when
// given, when the file cannot be played.
std::shared_ptr<TAudioChannel> CueMusic(const String& path, bool loop, String* error = nullptr);

void InitModuleAudio();
// Closes the output and puts the warnings switch and the mixer's sample rate back (registered with
// the shared reset of tests).
void ResetAudioForTests();
