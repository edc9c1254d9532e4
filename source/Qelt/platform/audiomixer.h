// The mixer: adds the playing voices into the interleaved stereo float buffer of the audio output.
// A voice plays a decoded sound (once or in a loop) or streams music from a decoder; it has a
// volume (0 silent, 1 as recorded), a pan (-1 left, 0 centre, 1 right; values beyond are held at the
// edge) and a depth, which is kept for the channel's users but does not change a stereo mix.
// Sources at another sample rate than the output are resampled with linear interpolation.
//
// Threading: Render runs on the output's own thread (RtAudio's callback), everything else on the
// main thread. The voice list and every Voice field are read and written only while mutex() is
// held: Render holds it for one buffer, the channels of the audio layer for each change or query.
// Render never drops the last reference to a sound or a decoder: a voice that ends keeps them, and
// the main thread releases them when it replaces or stops the voice (outside the lock). Sounds are
// immutable once decoded, so voices share them freely.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Qelt/platform/audiodata.h"

class AudioMixer {
 public:
  static constexpr int kDefaultSampleRate = 44100;
  static constexpr int kStreamBufferFrames = 4096;  // decoded ahead of a streaming voice

  struct Voice {
    std::shared_ptr<const PcmSound> sound;  // a sound in memory, or
    std::unique_ptr<AudioDecoder> decoder;  // music decoded while it plays
    bool loop = false;
    bool active = false;  // has a source that has not ended
    bool paused = false;
    float volume = 1;
    float pan = 0;
    float depth = 0;
    uint64_t position = 0;  // in source frames, 32.32 fixed point
    // Decoded frames of a streaming voice, position counting from the first of them.
    std::vector<float> buffer;
    int64_t bufferFrames = 0;
    int64_t framesSinceRewind = 0;
    bool sourceEnded = false;
  };

  std::mutex& mutex() { return mutex_; }

  // The output's frames per second (kDefaultSampleRate until an output sets it).
  void SetSampleRate(int rate);
  int SampleRate();

  // A new idle voice in the mix, and its removal.
  std::shared_ptr<Voice> AddVoice();
  void RemoveVoice(const std::shared_ptr<Voice>& voice);

  // With the lock held: starts the voice on a sound or a decoder from its first frame, handing back
  // what it played before so that the caller releases it after unlocking.
  struct Released {
    std::shared_ptr<const PcmSound> sound;
    std::unique_ptr<AudioDecoder> decoder;
  };
  static Released StartLocked(Voice& voice, std::shared_ptr<const PcmSound> sound,
                              std::unique_ptr<AudioDecoder> decoder, bool loop, bool paused);
  static Released StopLocked(Voice& voice);

  // Fills frames stereo frames of out (2 × frames floats) with the mix of the active, unpaused
  // voices, limited to -1..1.
  void Render(float* out, int frames);

 private:
  void MixVoice(Voice& voice, float* out, int frames);
  static bool RefillStream(Voice& voice);

  std::mutex mutex_;
  int sampleRate_ = kDefaultSampleRate;
  std::vector<std::shared_ptr<Voice>> voices_;
};

// The mixer of the audio layer (one for the whole run; outputs come and go around it).
const std::shared_ptr<AudioMixer>& GetAudioMixer();
