// The mixer's cost for one output buffer (512 stereo frames) with 8 playing voices, against a
// plain sum of the same samples: the price of gains, pan, the lock, the clearing and the limiting.
#include "Qelt/platform/audiomixer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kVoices = 8;
constexpr int kFrames = 512;
constexpr int kRate = 44100;

// One second of a stereo tone, different for each voice.
std::shared_ptr<const PcmSound> Tone(int voice, int rate) {
  auto sound = std::make_shared<PcmSound>();
  sound->channels = 2;
  sound->sampleRate = rate;
  sound->samples.resize(2 * static_cast<std::size_t>(rate));
  for (std::size_t i = 0; i < sound->samples.size(); ++i) {
    sound->samples[i] = 0.1f * std::sin(0.01f * static_cast<float>(i) * static_cast<float>(voice + 1));
  }
  return sound;
}

void RenderVoices(benchmark::State& state, int sourceRate) {
  AudioMixer mixer;
  mixer.SetSampleRate(kRate);
  std::vector<std::shared_ptr<AudioMixer::Voice>> voices;
  for (int v = 0; v < kVoices; ++v) {
    auto voice = mixer.AddVoice();
    std::lock_guard<std::mutex> lock(mixer.mutex());
    AudioMixer::StartLocked(*voice, Tone(v, sourceRate), nullptr, true, false);
    voice->volume = 0.5f + 0.05f * static_cast<float>(v);
    voice->pan = -0.8f + 0.2f * static_cast<float>(v);
    voices.push_back(voice);
  }
  std::vector<float> out(2 * kFrames);
  for (auto _ : state) {
    mixer.Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames * kVoices);
}

}  // namespace

static void BM_MixerRender8Voices(benchmark::State& state) { RenderVoices(state, kRate); }
BENCHMARK(BM_MixerRender8Voices);

// The same voices at half the output rate: every frame interpolated.
static void BM_MixerRender8VoicesResampled(benchmark::State& state) { RenderVoices(state, kRate / 2); }
BENCHMARK(BM_MixerRender8VoicesResampled);

// The floor: the 8 voices' samples of one buffer added up, nothing else.
static void BM_PlainSum8Voices(benchmark::State& state) {
  std::vector<std::shared_ptr<const PcmSound>> tones;
  for (int v = 0; v < kVoices; ++v) tones.push_back(Tone(v, kRate));
  std::vector<float> out(2 * kFrames);
  std::size_t position = 0;
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (const auto& tone : tones) {
      const float* s = tone->samples.data() + position;
      for (int i = 0; i < 2 * kFrames; ++i) out[i] += s[i];
    }
    position = (position + 2 * kFrames) % (tones[0]->samples.size() - 2 * kFrames);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames * kVoices);
}
BENCHMARK(BM_PlainSum8Voices);
