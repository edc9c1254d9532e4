// The real audio output over RtAudio: a stereo 32-bit float stream on the default output device of
// the chosen host API (or the first device with two output channels), at the device's preferred
// sample rate, whose callback renders the mixer. RtAudio's errors never leave this module: a host
// API that fails is reported as not opened.
#pragma once

#include <memory>

#include "Qelt/platform/audiooutput.h"

class RtAudio;

class RtAudioOutput : public AudioOutput {
 public:
  RtAudioOutput();
  ~RtAudioOutput() override;
  bool Open(const String& engine, const std::shared_ptr<AudioMixer>& mixer, bool warnings) override;
  void Close() override;

 private:
  bool OpenApi(int api, bool warnings);

  std::unique_ptr<RtAudio> audio_;
  std::shared_ptr<AudioMixer> mixer_;  // held while the stream may call it
};
