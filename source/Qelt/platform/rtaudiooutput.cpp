#include "Qelt/platform/rtaudiooutput.h"

#include <RtAudio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>

namespace {

constexpr unsigned kBufferFrames = 512;

std::atomic<bool> reportErrors{true};

int RenderCallback(void* output, void*, unsigned int frames, double, RtAudioStreamStatus, void* mixer) {
  static_cast<AudioMixer*>(mixer)->Render(static_cast<float*>(output), static_cast<int>(frames));
  return 0;
}

// Errors of an open stream arrive here instead of as exceptions (which must not leave the
// callback's thread); the caller checks the stream's state after each call.
void ErrorCallback(RtAudioError::Type, const std::string& text) {
  if (reportErrors) std::fprintf(stderr, "RtAudio: %s\n", text.c_str());
}

// The host APIs an engine name stands for, in the order they are tried.
std::vector<RtAudio::Api> ApisOf(const String& engine) {
  std::vector<RtAudio::Api> compiled;
  RtAudio::getCompiledApi(compiled);
  if (engine == u"AUTOMATIC") return compiled;
  // clang-format off
  static const std::map<String, RtAudio::Api> named = {
      {u"UNIX_JACK", RtAudio::UNIX_JACK},       {u"LINUX_ALSA", RtAudio::LINUX_ALSA},
      {u"LINUX_PULSE", RtAudio::LINUX_PULSE},   {u"LINUX_OSS", RtAudio::LINUX_OSS},
      {u"MACOSX_CORE", RtAudio::MACOSX_CORE},   {u"WINDOWS_ASIO", RtAudio::WINDOWS_ASIO},
      {u"WINDOWS_DS", RtAudio::WINDOWS_DS},     {u"WINDOWS_WASAPI", RtAudio::WINDOWS_WASAPI},
  };
  // clang-format on
  auto it = named.find(engine);
  if (it == named.end() || std::find(compiled.begin(), compiled.end(), it->second) == compiled.end())
    return {};
  return {it->second};
}

// The default output device when it has two output channels, else the first device that has.
bool FindDevice(RtAudio& audio, unsigned& device, RtAudio::DeviceInfo& info) {
  const unsigned count = audio.getDeviceCount();
  if (count == 0) return false;
  const unsigned preferred = audio.getDefaultOutputDevice();
  for (unsigned i = 0; i <= count; ++i) {
    const unsigned candidate = i == 0 ? preferred : i - 1;
    if (candidate >= count || (i > 0 && candidate == preferred)) continue;
    info = audio.getDeviceInfo(candidate);
    if (info.probed && info.outputChannels >= 2) {
      device = candidate;
      return true;
    }
  }
  return false;
}

unsigned ChooseRate(const RtAudio::DeviceInfo& info) {
  if (info.preferredSampleRate > 0) return info.preferredSampleRate;
  for (unsigned rate : {44100u, 48000u}) {
    if (std::find(info.sampleRates.begin(), info.sampleRates.end(), rate) != info.sampleRates.end())
      return rate;
  }
  return info.sampleRates.empty() ? 44100u : info.sampleRates.front();
}

}  // namespace

RtAudioOutput::RtAudioOutput() = default;

RtAudioOutput::~RtAudioOutput() { Close(); }

bool RtAudioOutput::Open(const String& engine, const std::shared_ptr<AudioMixer>& mixer, bool warnings) {
  Close();
  reportErrors = warnings;
  mixer_ = mixer;
  for (RtAudio::Api api : ApisOf(engine)) {
    if (OpenApi(api, warnings)) return true;
  }
  mixer_.reset();
  return false;
}

bool RtAudioOutput::OpenApi(int apiValue, bool warnings) {
  const auto api = static_cast<RtAudio::Api>(apiValue);
  try {
    auto audio = std::make_unique<RtAudio>(api);
    audio->showWarnings(warnings);
    if (audio->getCurrentApi() != api) return false;
    unsigned device = 0;
    RtAudio::DeviceInfo info;
    if (!FindDevice(*audio, device, info)) return false;
    RtAudio::StreamParameters parameters;
    parameters.deviceId = device;
    parameters.nChannels = 2;
    RtAudio::StreamOptions options;
    options.streamName = "Zevra";
    unsigned frames = kBufferFrames;
    audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, ChooseRate(info), &frames, &RenderCallback,
                      mixer_.get(), &options, &ErrorCallback);
    if (!audio->isStreamOpen()) return false;
    mixer_->SetSampleRate(static_cast<int>(audio->getStreamSampleRate()));
    audio->startStream();
    if (!audio->isStreamRunning()) return false;
    audio_ = std::move(audio);
    return true;
  } catch (const RtAudioError&) {
    return false;
  }
}

void RtAudioOutput::Close() {
  if (audio_) {
    try {
      // Aborting drops what the device still buffers instead of waiting for it to play out: a host
      // API that stopped calling back (a JACK server that dropped the client) would never let a
      // stop that drains return.
      if (audio_->isStreamRunning()) audio_->abortStream();
      if (audio_->isStreamOpen()) audio_->closeStream();
    } catch (const RtAudioError&) {
      // Closing cannot fail in a way the caller could act on; the instance goes either way.
    }
    audio_.reset();
  }
  mixer_.reset();
}
