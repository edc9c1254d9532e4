/*
 * Tests sound loading, channel control, cued music and the choice of an audio driver. Files come
 * from an in-memory file system, and RenderPeak pulls frames out of the shared mixer, so in the
 * tests on the silent output playback moves on by exactly the number of frames asked for. The
 * RealAudio tests put the real output in place, where playback advances on its own and the test
 * has to poll.
 */
#include "Qelt/platform/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/audiofiles.h"
#include "support/seams.h"

namespace {

class Audio : public testing::Test {
 protected:
  void SetUp() override { InitModuleAudio(); }

  // Renders frames of the mix; the peak of its left channel.
  static float RenderPeak(int frames) {
    // The mix is interleaved stereo: two floats per frame, the left one at 2 * i.
    std::vector<float> out(2 * frames);
    GetAudioMixer()->Render(out.data(), frames);
    float peak = 0;
    for (int i = 0; i < frames; ++i) peak = std::max(peak, std::abs(out[2 * i]));
    return peak;
  }

  // As a member it is built before SetUp runs, so the audio module starts on the replaced output,
  // and it goes away only after the test body's channels and sounds are gone.
  ScopedSeams seams;
};

}  // namespace

TEST_F(Audio, LoadsWavAndOggByTheirContentNotTheirName) {
  // The extensions are swapped against the contents, so a loader that went by name would fail
  // here. Both files last 500 ms: 4000 frames at 8000 Hz and 11025 frames at 22050 Hz.
  seams.files->SetFile(u"click.ogg", Wav16(1, 8000, std::vector<float>(4000, 0.5f)));
  seams.files->SetFile(u"tone.wav", OggVorbisFile(2, 22050, 11025));
  auto click = LoadSound(u"click.ogg");
  auto tone = LoadSound(u"tone.wav");
  ASSERT_TRUE(click && tone);
  EXPECT_EQ(click->Pcm()->channels, 1);
  EXPECT_EQ(click->Milliseconds(), 500);
  EXPECT_EQ(tone->Pcm()->channels, 2);
  EXPECT_EQ(tone->Milliseconds(), 500);
}

TEST_F(Audio, FilesThatCannotBePlayedGiveNoSoundAndAReason) {
  seams.files->SetFile(u"short", "RIF");
  seams.files->SetFile(u"text.wav", "hello, world");
  // Sixty bytes reach into the WAV data chunk but not to its end, while forty bytes of Ogg are too
  // few to be recognised as Vorbis, hence the two different reasons below.
  seams.files->SetFile(u"cut.wav", Wav16(1, 8000, std::vector<float>(100, 0.5f)).substr(0, 60));
  seams.files->SetFile(u"cut.ogg", OggVorbisFile(1, 8000, 100).substr(0, 40));
  struct Case {
    const char16_t* path;
    const char16_t* error;
  };
  const Case cases[] = {
      {u"missing.wav", u"cannot open \"missing.wav\""},
      {u"short", u"\"short\" is neither a WAV nor an Ogg Vorbis file"},
      {u"text.wav", u"\"text.wav\" is neither a WAV nor an Ogg Vorbis file"},
      {u"cut.wav", u"\"cut.wav\": WAV chunk \"data\" is truncated"},
      {u"cut.ogg", u"\"cut.ogg\": not an Ogg Vorbis file"},
  };
  for (const Case& c : cases) {
    // Loading a sound and cueing music must give the same reason for the same file.
    String error;
    EXPECT_FALSE(LoadSound(c.path, &error)) << ToUtf8(c.path);
    EXPECT_EQ(error, c.error);
    String cueError;
    EXPECT_FALSE(CueMusic(c.path, true, &cueError));
    EXPECT_EQ(cueError, c.error);
  }
}

TEST_F(Audio, ChannelsPlayPauseResumeAndStop) {
  seams.files->SetFile(u"beep.wav", Wav16(1, 44100, std::vector<float>(1000, 0.5f)));
  auto channel = PlaySound(LoadSound(u"beep.wav"));
  channel->SetVolume(0.5f);
  channel->SetPan(-0.25f);
  channel->SetDepth(0.75f);
  EXPECT_EQ(channel->Volume(), 0.5f);
  EXPECT_EQ(channel->Pan(), -0.25f);
  EXPECT_EQ(channel->Depth(), 0.75f);
  EXPECT_TRUE(channel->Playing());
  // Samples of 0.5 at volume 0.5 give 0.25. A pan to the left lowers only the right side, so the
  // measured left channel keeps its full level.
  EXPECT_NEAR(RenderPeak(100), 0.25f, 1e-4);

  channel->Pause();
  // Paused is a state within playing: the channel still holds its sound and its place.
  EXPECT_TRUE(channel->Playing());
  EXPECT_TRUE(channel->Paused());
  EXPECT_EQ(RenderPeak(2000), 0);  // nothing advances while paused
  channel->Resume();
  EXPECT_FALSE(channel->Paused());
  // These 900 frames and the 100 before the pause use up the 1000 of the sound, which shows that
  // the 2000 paused frames consumed nothing.
  EXPECT_NEAR(RenderPeak(900), 0.25f, 1e-4);
  EXPECT_EQ(RenderPeak(10), 0);  // 1000 frames are over
  EXPECT_FALSE(channel->Playing());

  PlaySound(LoadSound(u"beep.wav"), channel);  // again on the same channel, with its settings
  EXPECT_NEAR(RenderPeak(10), 0.25f, 1e-4);
  channel->Stop();
  EXPECT_FALSE(channel->Playing());
  channel->Pause();
  EXPECT_FALSE(channel->Paused());  // a channel without sound does not pause
  EXPECT_EQ(RenderPeak(10), 0);
}

TEST_F(Audio, ADroppedChannelLeavesTheMix) {
  seams.files->SetFile(u"beep.wav", Wav16(1, 44100, std::vector<float>(1000, 0.5f)));
  auto channel = PlaySound(LoadSound(u"beep.wav"));
  EXPECT_GT(RenderPeak(10), 0);
  // This was the test's only reference to the channel, so letting go of it must end the sound
  // without a call to Stop.
  channel.reset();
  EXPECT_EQ(RenderPeak(10), 0);
}

TEST_F(Audio, MusicIsCuedPausedAndLoopsWhenAsked) {
  seams.files->SetFile(u"title.ogg", OggVorbisFile(2, 44100, 4410));
  seams.files->SetFile(u"jingle.wav", Wav16(1, 44100, std::vector<float>(441, 0.5f)));
  struct Case {
    const char16_t* path;
    bool loop;
    int frames;  // of one pass
  };
  for (const Case& c : {Case{u"title.ogg", false, 4410}, Case{u"title.ogg", true, 4410},
                        Case{u"jingle.wav", false, 441}, Case{u"jingle.wav", true, 441}}) {
    auto music = CueMusic(c.path, c.loop);
    ASSERT_TRUE(music) << ToUtf8(c.path);
    EXPECT_TRUE(music->Paused());
    // Music is cued paused. Twice its length passes in silence, and the full pass is still there
    // after Resume.
    EXPECT_EQ(RenderPeak(c.frames * 2), 0);
    music->Resume();
    // Together the two renders cover two passes less 100 frames, for example 341 + 441 = 782 of
    // 882. A single pass is over by then, while a looping one is still inside its second.
    EXPECT_GT(RenderPeak(c.frames - 100), 0.1f);
    RenderPeak(c.frames);
    EXPECT_EQ(music->Playing(), c.loop) << ToUtf8(c.path) << " " << c.loop;
  }
}

TEST_F(Audio, DriversOpenByNameOnTheOutputInUse) {
  seams.audio->sampleRate = 22050;
  seams.audio->refused = {u"LINUX_ALSA"};
  EXPECT_TRUE(SetAudioDriver(u"AUTOMATIC"));
  EXPECT_EQ(AudioDriverName(), u"AUTOMATIC");
  EXPECT_EQ(GetAudioMixer()->SampleRate(), 22050);
  // The driver in use is closed before the next one is tried, so a refusal leaves no driver, an
  // empty name and a closed output rather than the old one.
  EXPECT_FALSE(SetAudioDriver(u"LINUX_ALSA"));
  EXPECT_EQ(AudioDriverName(), u"");
  EXPECT_FALSE(seams.audio->open);
  SetAudioWarnings(false);
  // The warnings setting is handed over when a driver is opened, so it has to be set before this
  // call. A failed attempt is still entered in the list of tried names.
  EXPECT_FALSE(SetAudioDriver(u"NONE"));
  EXPECT_FALSE(seams.audio->warningsAtOpen);
  EXPECT_EQ(seams.audio->tried, (std::vector<String>{u"AUTOMATIC", u"LINUX_ALSA", u"NONE"}));
}

// The real output. tools/test.sh starts a JACK server with its dummy driver and names it in
// ZEVRA_JACK_SERVER (and JACK_DEFAULT_SERVER); without it, a test that needs the server skips.
class RealAudio : public Audio {
 protected:
  void SetUp() override {
    Audio::SetUp();
    SetAudioOutput(nullptr);  // ScopedSeams puts the silent one back (and closes this) at the end
  }
  static bool JackPromised() { return std::getenv("ZEVRA_JACK_SERVER") != nullptr; }
};

TEST_F(RealAudio, AGeneratedOggPlaysForItsLengthOnJack) {
  if (!SetAudioDriver(u"UNIX_JACK")) {
    // When the environment promises a server, a failed open is a test failure; without that
    // promise the machine just has no JACK and the test is skipped.
    ASSERT_FALSE(JackPromised()) << "the JACK server of tools/test.sh does not answer";
    GTEST_SKIP() << "no JACK server runs (tools/test.sh starts one)";
  }
  EXPECT_EQ(AudioDriverName(), u"UNIX_JACK");
  seams.files->SetFile(u"tone.ogg", OggVorbisFile(2, 44100, 13230));  // 300 ms
  auto music = CueMusic(u"tone.ogg", false);
  ASSERT_TRUE(music);
  const auto start = std::chrono::steady_clock::now();
  music->Resume();
  // The output's own thread moves the music on, so this loop only watches. The ten seconds keep a
  // stalled output from hanging the test.
  while (music->Playing() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(music->Playing());
  // 13230 frames at 44100 Hz last 300 ms; the bound lets the end come up to 50 ms early.
  EXPECT_GE(elapsed, std::chrono::milliseconds(250));
}

TEST_F(RealAudio, JackWithoutAServerFailsCleanly) {
  const char* previous = std::getenv("JACK_DEFAULT_SERVER");
  // Copied because the pointer from getenv may no longer be valid after the setenv below.
  // Afterwards previous only tells whether the variable was set at all.
  const std::string saved = previous ? previous : "";
  setenv("JACK_DEFAULT_SERVER", "zevra-no-such-server", 1);
  // Keeps the JACK library from starting a server by itself, which could let the open succeed.
  setenv("JACK_NO_START_SERVER", "1", 1);
  EXPECT_FALSE(SetAudioDriver(u"UNIX_JACK"));
  EXPECT_FALSE(SetAudioDriver(u"UNIX_JACK"));  // and again, from a clean state
  EXPECT_EQ(AudioDriverName(), u"");
  if (previous) {
    setenv("JACK_DEFAULT_SERVER", saved.c_str(), 1);
  } else {
    unsetenv("JACK_DEFAULT_SERVER");
  }
}

TEST_F(RealAudio, HostApisThatAreNotCompiledInDoNotOpen) {
  // The list mixes host APIs of other platforms with names that stand for no API; each has to be
  // turned down without a crash.
  for (const char16_t* name : {u"WINDOWS_ASIO", u"WINDOWS_DS", u"MACOSX_CORE", u"NONE", u"SOMETHING"}) {
    EXPECT_FALSE(SetAudioDriver(name)) << ToUtf8(name);
  }
}
