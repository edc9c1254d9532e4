// Audio outputs: what pumps the mixer. An output is opened by an engine name and, once open, calls
// AudioMixer::Render for every buffer the device wants, on a thread of its own. The output in use
// sits behind a seam: the real one is RtAudio's (rtaudiooutput.h); tests install the silent one,
// which opens without a device and renders only when a test calls Render itself.
//
// Engine names: "AUTOMATIC" (RtAudio tries its compiled host APIs in its own order), "UNIX_JACK",
// "LINUX_ALSA", "LINUX_PULSE", "LINUX_OSS", "MACOSX_CORE", "WINDOWS_ASIO", "WINDOWS_DS" and
// "WINDOWS_WASAPI", each the RtAudio host API of that name; a host API that is not compiled into
// RtAudio on this machine (the Windows and macOS ones on Linux) does not open. "NONE" and unknown
// names never open.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "Qelt/platform/audiomixer.h"
#include "Qelt/platform/text.h"

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts pumping the mixer through the named engine; false when it cannot. The output sets the
  // mixer's sample rate before the first buffer. Only called while closed.
  virtual bool Open(const String& engine, const std::shared_ptr<AudioMixer>& mixer, bool warnings) = 0;
  // Stops pumping; the mixer is not called again once this returns.
  virtual void Close() = 0;
};

// An output without a device: it accepts every engine name but "NONE" and those in refused (none
// with refuseAll) and records the names it was asked for; nothing renders unless the caller calls
// Render.
class SilentAudioOutput : public AudioOutput {
 public:
  bool Open(const String& engine, const std::shared_ptr<AudioMixer>& mixer, bool warnings) override;
  void Close() override { open = false; }

  std::vector<String> tried;  // every name Open was called with, in order
  std::set<String> refused;
  bool refuseAll = false;
  int sampleRate = AudioMixer::kDefaultSampleRate;
  bool open = false;
  bool warningsAtOpen = true;
};

// Replaces the output (closing the one that is open); null restores RtAudio's.
void SetAudioOutput(std::shared_ptr<AudioOutput> output);

// Closes the open output and opens the named engine on the output in use, pumping the layer's
// mixer. True when it opened; AudioDriverName() then gives the name, otherwise "".
bool SetAudioDriver(const String& engine);
const String& AudioDriverName();
// Closes the open output (sound stops; channels keep their state).
void CloseAudioDriver();
// Whether outputs opened from now on report their driver's warnings (on at start).
void SetAudioWarnings(bool enabled);
bool AudioWarnings();
