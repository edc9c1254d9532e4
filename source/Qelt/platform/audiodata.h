// Decoded audio as the mixer reads it: 32-bit float samples in -1..1, interleaved, one (mono) or two
// (stereo) channels. A sound is decoded whole into a PcmSound; streamed music is read piece by piece
// from an AudioDecoder.
#pragma once

#include <cstdint>
#include <vector>

struct PcmSound {
  int channels = 0;            // 1 or 2
  int sampleRate = 0;          // frames per second
  std::vector<float> samples;  // frames × channels values

  int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// A source of frames read in order, for music that is decoded while it plays.
class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;
  virtual int Channels() const = 0;
  virtual int SampleRate() const = 0;
  // Reads up to frames frames into out (room for frames × Channels() values): the number read, 0 at
  // the end of the source, negative on an error that ends it.
  virtual int64_t Read(float* out, int64_t frames) = 0;
  // Back to the first frame; false when that is not possible.
  virtual bool Rewind() = 0;
};
