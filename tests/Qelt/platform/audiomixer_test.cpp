/*
 * Tests the mixing of voices into interleaved stereo: gains, sums, looping, resampling and changes
 * made while another thread renders. A voice plays either a sound held in memory or a decoder read
 * piece by piece, and both are fed the same numbered ramp, so a lost, repeated or misplaced frame
 * shows up as a wrong value. Voices are added to the mixer first and then started under its mutex.
 * Each Render call continues where the previous one stopped.
 */
#include "Qelt/platform/audiomixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

// The ramp 0.001, 0.002, ... 1.000, then again from 0.001: frame i of the test sources.
float RampValue(int64_t i) { return static_cast<float>(i % 1000 + 1) / 1000; }

// A decoder of count frames of the ramp, mono, handing out at most piece frames per read.
class RampDecoder : public AudioDecoder {
 public:
  RampDecoder(int64_t count, int rate, int64_t piece = 1000) : count_(count), rate_(rate), piece_(piece) {}
  int Channels() const override { return 1; }
  int SampleRate() const override { return rate_; }
  int64_t Read(float* out, int64_t frames) override {
    // The smallest of what is asked for, what is left and the piece size. A read may thus come
    // back short in mid-stream, and only 0 marks the end.
    const int64_t n = std::min({frames, count_ - next_, piece_});
    for (int64_t i = 0; i < n; ++i) out[i] = RampValue(next_ + i);
    next_ += n;
    return n;
  }
  bool Rewind() override {
    next_ = 0;
    ++rewinds;
    return true;
  }
  // Public so that a test can still read it through a raw pointer once the voice owns the decoder.
  int rewinds = 0;

 private:
  int64_t count_, rate_, piece_, next_ = 0;
};

std::shared_ptr<const PcmSound> Sound(int channels, int rate, std::vector<float> samples) {
  auto sound = std::make_shared<PcmSound>();
  sound->channels = channels;
  sound->sampleRate = rate;
  sound->samples = std::move(samples);
  return sound;
}

// frames of the ramp as a mono sound.
std::shared_ptr<const PcmSound> Ramp(int frames, int rate = 44100) {
  std::vector<float> samples;
  for (int i = 0; i < frames; ++i) samples.push_back(RampValue(i));
  return Sound(1, rate, samples);
}

class Mixer : public testing::Test {
 protected:
  std::shared_ptr<AudioMixer::Voice> Start(std::shared_ptr<const PcmSound> sound, bool loop = false,
                                           std::unique_ptr<AudioDecoder> decoder = nullptr) {
    auto voice = mixer.AddVoice();
    // StartLocked expects the caller to hold the mixer's mutex; AddVoice is called before the lock
    // is taken, here as in the threaded test.
    std::lock_guard<std::mutex> lock(mixer.mutex());
    AudioMixer::StartLocked(*voice, std::move(sound), std::move(decoder), loop, false);
    return voice;
  }
  // The left channel of the next frames frames.
  std::vector<float> Left(int frames) {
    std::vector<float> out(2 * frames), left;
    mixer.Render(out.data(), frames);
    for (int i = 0; i < frames; ++i) left.push_back(out[2 * i]);
    return left;
  }
  // Frames from to to (counting from 1) of the ramp.
  static std::vector<float> Ramp1000(int from, int to) {
    std::vector<float> values;
    for (int i = from; i <= to; ++i) values.push_back(RampValue(i - 1));
    return values;
  }

  AudioMixer mixer;
};

}  // namespace

TEST_F(Mixer, VolumeAndPanGiveTheChannelGains) {
  // Pan lowers the opposite side only: 0.5 halves the left, 0.5 * 0.5 = 0.25, and leaves the right
  // alone. Pan is held to -1..1, so 2 acts like 1 and -7 like -1. A negative or NAN volume is
  // silence, and a NAN pan counts as the centre.
  struct Case {
    float volume, pan, left, right;
  };
  // clang-format off
  const Case cases[] = {
      {1, 0, 0.5f, 0.5f},     {0.5f, 0, 0.25f, 0.25f},  {1, 1, 0, 0.5f},    {1, -1, 0.5f, 0},
      {1, 0.5f, 0.25f, 0.5f}, {1, 2, 0, 0.5f},          {1, -7, 0.5f, 0},   {-1, 0, 0, 0},
      {NAN, 0, 0, 0},         {1, NAN, 0.5f, 0.5f},     {4, 0, 1, 1},  // the sum is held at 1
  };
  // clang-format on
  for (const Case& c : cases) {
    auto voice = Start(Sound(1, 44100, {0.5f, 0.5f}));
    voice->volume = c.volume;
    voice->pan = c.pan;
    float out[4];
    mixer.Render(out, 2);
    EXPECT_FLOAT_EQ(out[0], c.left) << c.volume << " " << c.pan;
    EXPECT_FLOAT_EQ(out[1], c.right) << c.volume << " " << c.pan;
    // Without this the voices of earlier cases would remain in the mixer during the next one.
    mixer.RemoveVoice(voice);
  }
}

TEST_F(Mixer, VoicesAddUpAndStereoKeepsItsSides) {
  auto mono = Start(Sound(1, 44100, {0.1f, 0.2f}));
  auto stereo = Start(Sound(2, 44100, {0.3f, -0.3f, 0.4f, -0.4f}));
  float out[4];
  mixer.Render(out, 2);
  // The mono voice goes to both sides: 0.1 + 0.3 on the left and 0.1 - 0.3 on the right, then 0.2
  // + 0.4 and 0.2 - 0.4.
  EXPECT_FLOAT_EQ(out[0], 0.4f);
  EXPECT_FLOAT_EQ(out[1], -0.2f);
  EXPECT_FLOAT_EQ(out[2], 0.6f);
  EXPECT_FLOAT_EQ(out[3], -0.2f);
}

TEST_F(Mixer, ASoundEndsOnceOrLoopsAndAPausedVoiceHoldsItsPlace) {
  auto once = Start(Ramp(3));
  EXPECT_EQ(Left(5), (std::vector<float>{0.001f, 0.002f, 0.003f, 0, 0}));
  EXPECT_FALSE(once->active);
  mixer.RemoveVoice(once);

  auto looped = Start(Ramp(3), true);
  EXPECT_EQ(Left(2), Ramp1000(1, 2));
  looped->paused = true;
  EXPECT_EQ(Left(2), (std::vector<float>{0, 0}));
  looped->paused = false;
  // Two frames were played before the pause, so the third comes next and the loop starts over
  // behind it. The silent frames did not move the position.
  EXPECT_EQ(Left(5), (std::vector<float>{0.003f, 0.001f, 0.002f, 0.003f, 0.001f}));
  EXPECT_TRUE(looped->active);
}

TEST_F(Mixer, OtherSampleRatesAreResampledOverTheSameLength) {
  mixer.SetSampleRate(44100);
  auto voice = Start(Ramp(100, 22050));  // half the output rate: two output frames per frame
  const std::vector<float> left = Left(200);
  EXPECT_FLOAT_EQ(left[0], 0.001f);
  EXPECT_FLOAT_EQ(left[1], 0.0015f);  // halfway to the next frame
  EXPECT_FLOAT_EQ(left[2], 0.002f);
  EXPECT_FLOAT_EQ(left[199], 0.1f);  // the last frame is held, not blended with silence
  // Output frame 199 stands at source position 99.5, and the next step reaches 100, the length of
  // the sound, which ends the voice.
  EXPECT_FALSE(voice->active);

  auto faster = Start(Ramp(100, 88200));  // twice the rate: every other frame
  EXPECT_EQ(Left(3), (std::vector<float>{0.001f, 0.003f, 0.005f}));
  // The three frames above moved the position to 6. Another 47 steps of two end on index 98, whose
  // ramp value is 99 / 1000, and then reach 100, the end.
  EXPECT_EQ(Left(47).back(), 0.099f);  // frames 6 to 98
  EXPECT_FALSE(faster->active);
}

TEST_F(Mixer, StreamsPlayTheirDecoderThroughAndLoopWithoutAGap) {
  // Pieces of 333 frames do not line up with blocks of 1024, so a block has to be filled from
  // several reads. Six blocks are 6144 frames, enough to pass the end at 5000.
  auto stream = Start(nullptr, false, std::make_unique<RampDecoder>(5000, 44100, 333));
  std::vector<float> heard;
  for (int i = 0; i < 6; ++i) {
    const std::vector<float> part = Left(1024);
    heard.insert(heard.end(), part.begin(), part.end());
  }
  EXPECT_EQ(std::vector<float>(heard.begin(), heard.begin() + 5000), Ramp1000(1, 5000));
  EXPECT_EQ(heard[5000], 0);
  EXPECT_FALSE(stream->active);

  auto decoder = std::make_unique<RampDecoder>(10, 44100);
  RampDecoder* ramp = decoder.get();
  auto looped = Start(nullptr, true, std::move(decoder));
  std::vector<float> expected = Ramp1000(1, 10);
  expected.insert(expected.end(), expected.begin(), expected.end());
  expected.insert(expected.end(), expected.begin(), expected.begin() + 5);
  EXPECT_EQ(Left(25), expected);
  EXPECT_TRUE(looped->active);
  // The 25 frames heard are two passes of ten and half of a third, which takes at least two
  // rewinds.
  EXPECT_GE(ramp->rewinds, 2);
}

TEST_F(Mixer, ResampledStreamsMatchTheSameSoundResampled) {
  // The same ramp plays twice, from memory on the left and from a decoder on the right, so each
  // output frame can be compared with itself. Interpolation must carry across the 77-frame reads
  // without a seam.
  mixer.SetSampleRate(48000);
  auto sound = Start(Ramp(3000, 44100));
  sound->pan = -1;  // left only
  auto stream = Start(nullptr, false, std::make_unique<RampDecoder>(3000, 44100, 77));
  stream->pan = 1;  // right only
  for (int block = 0; block < 8; ++block) {
    float out[2 * 512];
    mixer.Render(out, 512);
    for (int i = 0; i < 512; ++i) ASSERT_FLOAT_EQ(out[2 * i], out[2 * i + 1]) << block << " " << i;
  }
  // 3000 frames at 44100 Hz become about 3265 at 48000 Hz, and the eight blocks render 4096.
  EXPECT_FALSE(sound->active);
  EXPECT_FALSE(stream->active);
}

TEST_F(Mixer, EmptySourcesEndAtOnce) {
  // Both sources are set to loop. Going back to the start of nothing never yields a frame, so the
  // mixer has to end the voice instead of trying forever.
  auto sound = Start(Sound(1, 44100, {}), true);
  auto stream = Start(nullptr, true, std::make_unique<RampDecoder>(0, 44100));
  EXPECT_EQ(Left(4), (std::vector<float>(4, 0.0f)));
  EXPECT_FALSE(sound->active);
  EXPECT_FALSE(stream->active);
}

TEST_F(Mixer, ChangesFromAnotherThreadWhileItRenders) {
  // The output's thread renders while this one starts, changes, stops and drops voices.
  std::atomic<bool> running{true};
  std::thread output([&] {
    float out[2 * 256];
    while (running) mixer.Render(out, 256);
  });
  for (int i = 0; i < 500; ++i) {
    auto voice = mixer.AddVoice();
    {
      std::lock_guard<std::mutex> lock(mixer.mutex());
      // Odd rounds start a sound and even ones a stream, whose decoder is empty when i is a
      // multiple of four. Every third round loops.
      if (i % 2) {
        AudioMixer::StartLocked(*voice, Ramp(64), nullptr, i % 3 == 0, false);
      } else {
        AudioMixer::StartLocked(*voice, nullptr, std::make_unique<RampDecoder>(i % 4 ? 100 : 0, 22050),
                                i % 3 == 0, false);
      }
    }
    {
      std::lock_guard<std::mutex> lock(mixer.mutex());
      voice->volume = 0.5f;
      // Runs through -1, -0.5, 0, 0.5 and 1.
      voice->pan = static_cast<float>(i % 5) / 2 - 1;
    }
    // Declared outside the locked block so that whatever StopLocked hands back is destroyed after
    // the mutex is free again, without holding up the rendering thread.
    AudioMixer::Released released;
    {
      std::lock_guard<std::mutex> lock(mixer.mutex());
      released = AudioMixer::StopLocked(*voice);
    }
    mixer.RemoveVoice(voice);
  }
  running = false;
  // The thread uses the fixture's mixer and a local flag by reference, so it must have ended
  // before either goes away.
  output.join();
}
