/*
 * Keeps the output in use together with the name of the engine it has open. SetAudioDriver closes
 * first, creates the RtAudio output if none is installed, and stores the name only after Open
 * succeeds. That name also serves as the open flag, which CloseAudioDriver checks before calling
 * Close.
 */
#include "Qelt/platform/audiooutput.h"

#include "Qelt/platform/rtaudiooutput.h"

namespace {

struct OutputState {
  std::shared_ptr<AudioOutput> output;
  String openEngine;  // "" while closed
  bool warnings = true;
};

OutputState& State() {
  static OutputState state;
  return state;
}

AudioOutput& Output() {
  OutputState& state = State();
  if (!state.output) state.output = std::make_shared<RtAudioOutput>();
  return *state.output;
}

}  // namespace

bool SilentAudioOutput::Open(const String& engine, const std::shared_ptr<AudioMixer>& mixer, bool warnings) {
  // Recorded before the refusal check, so failed attempts appear in the list too.
  tried.push_back(engine);
  warningsAtOpen = warnings;
  if (refuseAll || refused.count(engine) || engine == u"NONE") return false;
  mixer->SetSampleRate(sampleRate);
  open = true;
  return true;
}

void SetAudioOutput(std::shared_ptr<AudioOutput> output) {
  // Closing must come first, while the state still points to the output that is open.
  CloseAudioDriver();
  State().output = std::move(output);
}

bool SetAudioDriver(const String& engine) {
  CloseAudioDriver();
  if (!Output().Open(engine, GetAudioMixer(), State().warnings)) return false;
  State().openEngine = engine;
  return true;
}

const String& AudioDriverName() { return State().openEngine; }

void CloseAudioDriver() {
  OutputState& state = State();
  if (state.output && !state.openEngine.empty()) state.output->Close();
  state.openEngine.clear();
}

void SetAudioWarnings(bool enabled) { State().warnings = enabled; }

bool AudioWarnings() { return State().warnings; }
