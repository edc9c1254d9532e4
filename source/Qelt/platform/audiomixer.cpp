/*
 * Adds the playing voices into one stereo buffer and limits the sum at the end. Render takes the
 * lock once per buffer and hands each active, unpaused voice to MixVoice, which works out the
 * gains and the step and lets MixSpan add the frames. Those frames come straight from a sound's
 * samples or from the stream buffer that RefillStream tops up. The voice's position carries its
 * fraction from one buffer to the next, so playback continues without a jump. StartLocked and
 * StopLocked take no lock themselves and rely on the caller holding it.
 */
#include "Qelt/platform/audiomixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint64_t kOne = uint64_t{1} << 32;  // one frame in 32.32 fixed point

// Adds frames of src (frames frames of channels values) to the stereo out, reading from pos in
// steps of step and scaling by the channel gains, while the frame read lies below frames. next is
// the frame that follows the last one (for interpolation); null repeats the last one. Returns the
// number of output frames written.
int MixSpan(const float* src, int channels, int64_t frames, const float* next, uint64_t& pos, uint64_t step,
            float left, float right, float* out, int count) {
  // At equal rates each output frame takes exactly one source frame, so the samples are added
  // without interpolation. A fraction in pos is kept but has no effect here.
  if (step == kOne) {
    const int64_t first = static_cast<int64_t>(pos >> 32);
    // A position beyond the end gives a negative difference, which is held at 0. With 100 frames,
    // first at 90 and count 512, n is 10.
    const int n = static_cast<int>(std::clamp<int64_t>(frames - first, 0, count));
    const float* s = src + first * channels;
    if (channels == 1) {
      for (int k = 0; k < n; ++k) {
        out[2 * k] += s[k] * left;
        out[2 * k + 1] += s[k] * right;
      }
    } else {
      for (int k = 0; k < n; ++k) {
        out[2 * k] += s[2 * k] * left;
        out[2 * k + 1] += s[2 * k + 1] * right;
      }
    }
    pos += static_cast<uint64_t>(n) << 32;
    return n;
  }
  int k = 0;
  for (; k < count; ++k) {
    // The upper 32 bits are the frame index, the lower 32 the fraction. A 22050 Hz source in a
    // 44100 Hz output has a step of half a frame, so the second output frame is the mean of source
    // frames 0 and 1.
    const int64_t i = static_cast<int64_t>(pos >> 32);
    if (i >= frames) break;
    const float f = static_cast<float>(pos & (kOne - 1)) * (1.0f / 4294967296.0f);
    const float* a = src + i * channels;
    const float* b = i + 1 < frames ? a + channels : (next ? next : a);
    const float l = a[0] + (b[0] - a[0]) * f;
    // A mono source has no a[1] of its own: that would be the next frame, so both sides share l.
    const float r = channels == 1 ? l : a[1] + (b[1] - a[1]) * f;
    out[2 * k] += l * left;
    out[2 * k + 1] += r * right;
    pos += step;
  }
  return k;
}

}  // namespace

void AudioMixer::SetSampleRate(int rate) {
  std::lock_guard<std::mutex> lock(mutex_);
  // MixVoice divides by this rate, so zero and negative values must not get in.
  sampleRate_ = rate > 0 ? rate : kDefaultSampleRate;
}

int AudioMixer::SampleRate() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sampleRate_;
}

std::shared_ptr<AudioMixer::Voice> AudioMixer::AddVoice() {
  // Allocated before the lock is taken, so Render waits only for the push_back.
  auto voice = std::make_shared<Voice>();
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.push_back(voice);
  return voice;
}

void AudioMixer::RemoveVoice(const std::shared_ptr<Voice>& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

AudioMixer::Released AudioMixer::StartLocked(Voice& voice, std::shared_ptr<const PcmSound> sound,
                                             std::unique_ptr<AudioDecoder> decoder, bool loop, bool paused) {
  // Moving the old source out first means the assignments below overwrite empty pointers and
  // destroy no sound or decoder under the lock.
  Released released = StopLocked(voice);
  voice.loop = loop;
  voice.paused = paused;
  voice.position = 0;
  // With no buffered frames and sourceEnded false, the first pass of MixVoice finds nothing
  // readable and calls RefillStream.
  voice.bufferFrames = 0;
  voice.framesSinceRewind = 0;
  voice.sourceEnded = false;
  if (decoder) {
    // Sized here, on the main thread, so that the output's thread never allocates for it.
    voice.buffer.assign(static_cast<std::size_t>(kStreamBufferFrames) * decoder->Channels(), 0.0f);
  }
  voice.sound = std::move(sound);
  voice.decoder = std::move(decoder);
  voice.active = voice.sound || voice.decoder;
  return released;
}

// Moves the source out instead of dropping it, so it is released where the caller lets go of the
// result. Position, buffer and loop keep their old values until StartLocked sets them.
AudioMixer::Released AudioMixer::StopLocked(Voice& voice) {
  Released released{std::move(voice.sound), std::move(voice.decoder)};
  voice.sound.reset();
  voice.decoder.reset();
  voice.active = false;
  voice.paused = false;
  return released;
}

void AudioMixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& voice : voices_) {
    if (voice->active && !voice->paused) MixVoice(*voice, out, frames);
  }
  // Limiting waits until all voices are summed: 0.8 + 0.7 - 0.9 gives 0.6, while limiting after
  // the second voice would give 0.1.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Keeps the unread decoded frames at the start of the buffer and decodes behind them until it is
// full or the source has ended (a looping voice starts its source again). True when frames came in.
bool AudioMixer::RefillStream(Voice& voice) {
  const int channels = voice.decoder->Channels();
  const int64_t capacity = static_cast<int64_t>(voice.buffer.size()) / channels;
  // With a step above one frame the position can pass the buffered frames. At 4096 frames and
  // position 4097.5, 4096 are consumed and position becomes 1.5, so the overshoot still counts
  // against the next frames.
  const int64_t consumed = std::min(static_cast<int64_t>(voice.position >> 32), voice.bufferFrames);
  if (consumed > 0) {
    std::memmove(voice.buffer.data(), voice.buffer.data() + consumed * channels,
                 static_cast<std::size_t>((voice.bufferFrames - consumed) * channels) * sizeof(float));
    voice.bufferFrames -= consumed;
    voice.position -= static_cast<uint64_t>(consumed) << 32;
  }
  int64_t added = 0;
  while (!voice.sourceEnded && voice.bufferFrames < capacity) {
    const int64_t got = voice.decoder->Read(voice.buffer.data() + voice.bufferFrames * channels,
                                            capacity - voice.bufferFrames);
    if (got > 0) {
      voice.bufferFrames += got;
      voice.framesSinceRewind += got;
      // A read of 0 right after a rewind means the source is empty. Requiring frames since the
      // rewind ends the voice then, where it would otherwise rewind forever.
      added += got;
    } else if (got == 0 && voice.loop && voice.framesSinceRewind > 0 && voice.decoder->Rewind()) {
      voice.framesSinceRewind = 0;
    } else {
      voice.sourceEnded = true;
    }
  }
  return added > 0;
}

void AudioMixer::MixVoice(Voice& voice, float* out, int frames) {
  // NaN or infinite values would spread into the whole mix, so they count as silence here and as
  // centre for the pan.
  const float volume = std::isfinite(voice.volume) ? std::max(voice.volume, 0.0f) : 0.0f;
  const float pan = std::isfinite(voice.pan) ? std::clamp(voice.pan, -1.0f, 1.0f) : 0.0f;
  // Pan only lowers the opposite side: 0.25 gives left 0.75 and right 1, and the centre leaves
  // both at full volume.
  const float left = volume * (pan > 0 ? 1 - pan : 1);
  const float right = volume * (pan < 0 ? 1 + pan : 1);
  const int rate = voice.sound ? voice.sound->sampleRate : voice.decoder->SampleRate();
  // Equal rates give exactly kOne, which selects MixSpan's direct path.
  const uint64_t step = (static_cast<uint64_t>(rate) << 32) / static_cast<uint64_t>(sampleRate_);
  int done = 0;
  // One pass may not fill the output: a short loop can wrap several times, and a stream can use up
  // its buffer.
  while (done < frames && voice.active) {
    if (voice.sound) {
      const PcmSound& sound = *voice.sound;
      const int64_t length = sound.Frames();
      // An empty sound would never advance the loop and would make the modulo below divide by
      // zero.
      if (length == 0) {
        voice.active = false;
        break;
      }
      const float* data = sound.samples.data();
      done += MixSpan(data, sound.channels, length, voice.loop ? data : nullptr, voice.position, step, left,
                      right, out + 2 * done, frames - done);
      if ((voice.position >> 32) >= static_cast<uint64_t>(length)) {
        if (voice.loop) {
          // The modulo keeps the fraction and any overshoot: at length 100, position 100.25
          // becomes 0.25.
          voice.position %= static_cast<uint64_t>(length) << 32;
        } else {
          voice.active = false;
        }
      }
    } else {
      // The last decoded frame is held back as the interpolation partner until the source ends.
      const int channels = voice.decoder->Channels();
      const int64_t readable = voice.sourceEnded ? voice.bufferFrames : voice.bufferFrames - 1;
      const float* next = voice.sourceEnded ? nullptr : voice.buffer.data() + readable * channels;
      const int written = readable > 0
                              ? MixSpan(voice.buffer.data(), channels, readable, next, voice.position, step,
                                        left, right, out + 2 * done, frames - done)
                              : 0;
      done += written;
      // The voice ends only when a pass wrote nothing, nothing new was decoded and the position is
      // past the buffer. When the refill merely discovers the end, the next pass still plays the
      // frame held back.
      if (done < frames && !RefillStream(voice) && written == 0 && voice.sourceEnded &&
          (voice.position >> 32) >= static_cast<uint64_t>(voice.bufferFrames)) {
        voice.active = false;
      }
    }
  }
}

const std::shared_ptr<AudioMixer>& GetAudioMixer() {
  static const std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();
  return mixer;
}
