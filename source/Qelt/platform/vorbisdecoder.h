// Ogg Vorbis through libvorbisfile, read through the file-system seam (read, seek and tell
// callbacks over a FileStream). Mono and stereo files are played; a chained file plays until a link
// changes the channel count or the sample rate.
#pragma once

#include <memory>

#include "Qelt/platform/audiodata.h"
#include "Qelt/platform/text.h"

class VorbisDecoder : public AudioDecoder {
 public:
  ~VorbisDecoder() override;
  // Opens the file; null, with the reason in error, when it cannot be opened or is no Ogg Vorbis
  // file this decoder plays.
  static std::unique_ptr<VorbisDecoder> Open(const String& path, String& error);

  int Channels() const override { return channels_; }
  int SampleRate() const override { return sampleRate_; }
  int64_t Read(float* out, int64_t frames) override;
  bool Rewind() override;

 private:
  struct State;
  VorbisDecoder() = default;
  std::unique_ptr<State> state_;
  int channels_ = 0;
  int sampleRate_ = 0;
};

// Decodes a whole Ogg Vorbis file into sound. False, with the reason in error, when it cannot be
// opened or decoding fails before its end.
bool DecodeVorbisFile(const String& path, PcmSound& sound, String& error);
