/*
 * Loads sounds and controls their playback through voices of a shared mixer. Loading picks a
 * decoder by the first bytes of the file and yields either a fully decoded sound or, for Ogg
 * Vorbis music, a decoder that the channel streams from. Each channel owns one voice from
 * construction to destruction, and its methods read or change that voice under the mixer's mutex.
 * Play and Stream both go through Start, which swaps the voice's source.
 */
#include "Qelt/platform/audio.h"

#include "Qelt/platform/audiooutput.h"
#include "Qelt/platform/containers.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "Qelt/platform/vorbisdecoder.h"
#include "Qelt/platform/wavdecoder.h"

namespace {

// Missing and Unknown are kept apart so that LoadSound can give a different reason for each.
enum class SoundFormat { Missing, Unknown, Wav, Vorbis };

// The container, from the first bytes of the file.
SoundFormat FormatOf(const String& path) {
  auto stream = GetFileSystem().Open(path, FileMode::Read);
  if (!stream) return SoundFormat::Missing;
  char magic[4] = {};
  // A file shorter than four bytes counts as unknown, not missing.
  if (stream->Read(magic, 4) != 4) return SoundFormat::Unknown;
  const std::string_view tag(magic, 4);
  if (tag == "RIFF") return SoundFormat::Wav;
  if (tag == "OggS") return SoundFormat::Vorbis;
  return SoundFormat::Unknown;
}

// The default type serves LoadSound; CueMusic has to name TAudioChannel, as a result type cannot
// be deduced from the arguments.
template <class T = TSound>
std::shared_ptr<T> Fail(String* error, String reason) {
  if (error) *error = std::move(reason);
  return nullptr;
}

}  // namespace

int64_t TSound::Milliseconds() const {
  // Multiplying before the integer division keeps the fraction of a second: 22050 frames at 44100
  // Hz give 500, where dividing first would give 0. The rate test also prevents a division by
  // zero.
  return pcm_ && pcm_->sampleRate > 0 ? pcm_->Frames() * 1000 / pcm_->sampleRate : 0;
}

// The voice comes from mixer_, so mixer_ must stay declared before voice_ in the class.
TAudioChannel::TAudioChannel() : mixer_(GetAudioMixer()), voice_(mixer_->AddVoice()) {}

TAudioChannel::~TAudioChannel() {
  // Stopping first releases the sound or decoder on this thread, before the voice leaves the
  // mixer.
  Stop();
  mixer_->RemoveVoice(voice_);
}

void TAudioChannel::Start(std::shared_ptr<const PcmSound> sound, std::unique_ptr<AudioDecoder> decoder,
                          bool loop, bool paused) {
  // What played before is released here, after the lock, never on the output's thread.
  AudioMixer::Released released = Locked([&](AudioMixer::Voice& voice) {
    return AudioMixer::StartLocked(voice, std::move(sound), std::move(decoder), loop, paused);
  });
}

void TAudioChannel::Play(const std::shared_ptr<TSound>& sound, bool paused, bool loop) {
  // A null sound passes on neither sound nor decoder, which leaves the voice with nothing to play.
  Start(sound ? sound->Pcm() : nullptr, nullptr, loop, paused);
}

void TAudioChannel::Stream(std::unique_ptr<AudioDecoder> decoder, bool paused, bool loop) {
  Start(nullptr, std::move(decoder), loop, paused);
}

void TAudioChannel::Stop() {
  // The result leaves Locked by value, so what was playing is destroyed only after the mutex is
  // free.
  AudioMixer::Released released =
      Locked([](AudioMixer::Voice& voice) { return AudioMixer::StopLocked(voice); });
}

void TAudioChannel::Pause() {
  // An idle voice is not marked as paused, so pausing has an effect only while something is held.
  Locked([](AudioMixer::Voice& voice) { voice.paused = voice.active; });
}

void TAudioChannel::Resume() {
  Locked([](AudioMixer::Voice& voice) { voice.paused = false; });
}

void TAudioChannel::SetVolume(float volume) {
  // The value is stored as given, without limiting it to a range; pan and depth are treated the
  // same way.
  Locked([volume](AudioMixer::Voice& voice) { voice.volume = volume; });
}

float TAudioChannel::Volume() const {
  return Locked([](AudioMixer::Voice& voice) { return voice.volume; });
}

void TAudioChannel::SetPan(float pan) {
  Locked([pan](AudioMixer::Voice& voice) { voice.pan = pan; });
}

float TAudioChannel::Pan() const {
  return Locked([](AudioMixer::Voice& voice) { return voice.pan; });
}

void TAudioChannel::SetDepth(float depth) {
  Locked([depth](AudioMixer::Voice& voice) { voice.depth = depth; });
}

float TAudioChannel::Depth() const {
  return Locked([](AudioMixer::Voice& voice) { return voice.depth; });
}

bool TAudioChannel::Playing() const {
  return Locked([](AudioMixer::Voice& voice) { return voice.active; });
}

bool TAudioChannel::Paused() const {
  // The flag alone is not enough: a voice that is no longer active does not count as paused,
  // whatever its flag says.
  return Locked([](AudioMixer::Voice& voice) { return voice.active && voice.paused; });
}

std::shared_ptr<TSound> LoadSound(const String& path, String* error) {
  auto pcm = std::make_shared<PcmSound>();
  String reason;
  switch (FormatOf(path)) {
    case SoundFormat::Missing:
      return Fail(error, u"cannot open \"" + path + u"\"");
    case SoundFormat::Unknown:
      return Fail(error, u"\"" + path + u"\" is neither a WAV nor an Ogg Vorbis file");
    case SoundFormat::Wav: {
      std::string bytes;
      // A WAV file is read whole into memory and decoded from there; the bytes are dropped when
      // this case ends.
      if (!ReadFileBytes(path, bytes)) return Fail(error, u"cannot read \"" + path + u"\"");
      if (!DecodeWav(bytes, *pcm, reason)) return Fail(error, u"\"" + path + u"\": " + reason);
      break;
    }
    case SoundFormat::Vorbis:
      // The decoder's reason is passed on unchanged, while the WAV case puts the path in front of
      // it.
      if (!DecodeVorbisFile(path, *pcm, reason)) return Fail(error, reason);
      break;
  }
  return std::make_shared<TSound>(std::move(pcm));
}

std::shared_ptr<TAudioChannel> AllocChannel() { return std::make_shared<TAudioChannel>(); }

std::shared_ptr<TAudioChannel> PlaySound(const std::shared_ptr<TSound>& sound,
                                         std::shared_ptr<TAudioChannel> channel) {
  // The returned pointer matters when the channel is new: once the last reference goes, the
  // destructor stops the sound.
  if (!channel) channel = AllocChannel();
  channel->Play(sound);
  return channel;
}

std::shared_ptr<TAudioChannel> CueMusic(const String& path, bool loop, String* error) {
  String reason;
  if (FormatOf(path) == SoundFormat::Vorbis) {
    // The decoder is opened before a channel is made, so a file that fails adds no voice to the
    // mixer.
    auto decoder = VorbisDecoder::Open(path, reason);
    if (!decoder) return Fail<TAudioChannel>(error, reason);
    auto channel = AllocChannel();
    channel->Stream(std::move(decoder), true, loop);
    return channel;
  }
  // Everything but Ogg Vorbis comes here, including missing and unknown files, for which LoadSound
  // fills in the error.
  auto sound = LoadSound(path, error);
  if (!sound) return nullptr;
  auto channel = AllocChannel();
  channel->Play(sound, true, loop);
  return channel;
}

void InitModuleAudio() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  RegisterType<TSound>();
  RegisterType<TAudioChannel>();
  RegisterStateReset(&ResetAudioForTests);
}

void ResetAudioForTests() {
  // The output is closed before the mixer's sample rate is set back.
  CloseAudioDriver();
  SetAudioWarnings(true);
  GetAudioMixer()->SetSampleRate(AudioMixer::kDefaultSampleRate);
}
