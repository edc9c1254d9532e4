/*
 * Checks how sound sources and their channels turn positions into volume, pan and depth, and how
 * playing, muting and updating pass through the manager. A source that plays registers itself with
 * the manager under its GUID, and the manager's Update and MuteSfx then reach its channels. The
 * tests place a source and a listener at chosen points and read the resulting values from the
 * audio channel. The two tests at the end belong together and need one process and their given
 * order, because the second looks for traces left by the first.
 */
#include "Qelt/core/soundsource.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Qelt/core/profiler.h"
#include "Qelt/platform/singleton.h"
#include "soundfixture.h"
#include "support/fieldcopy.h"

namespace {

// A listener at a point.
class Listener : public TSoundSourcePosition {
  ZEVRA_TYPE(Listener, TSoundSourcePosition)
  std::shared_ptr<TVec3D> at = TVec3D::Create(0, 0, 0);
  // Hands out the member itself, so a test moves the listener by changing "at".
  std::shared_ptr<TVec3D> GetCenter() const override { return at; }
  int IsMovable() const override { return 1; }
  String GetClassIdentifier() const override { return u"listener"; }
};

// A source at a point whose effects play on the channel of their name (playlists on "step").
class Source : public TSoundSourceElement {
  ZEVRA_TYPE(Source, TSoundSourceElement)
  std::shared_ptr<TVec3D> at = TVec3D::Create(0, 0, 0);
  // Switches for the tests: "hearable" answers whether the source can be heard, "allowed" is what
  // OnPlaySfx returns. A 0 in either keeps an effect from playing.
  int hearable = 1;
  int allowed = 1;
  std::shared_ptr<TSfxSettings> settings = TSfxSettings::Create();
  std::shared_ptr<TVec3D> GetCenter() const override { return at; }
  int IsMovable() const override { return 0; }
  String GetClassIdentifier() const override { return u"testsource"; }
  int GetIsHearable() const override { return hearable; }
  std::shared_ptr<TSfxChannel> GetChannelForSfx(const String& name) override {
    // A playlist such as "steps" has no channel of its own name and so lands on "step". The result
    // is null if the source has no "step" channel either.
    auto channel = GetSfxChannelByName(name);
    return channel ? channel : GetSfxChannelByName(u"step");
  }
  // The same object for every effect, so a test can recognise it in the channel.
  std::shared_ptr<TSfxSettings> GetSfxSettings(const String&) const override { return settings; }
  int OnPlaySfx(const String&) override { return allowed; }
};

class SoundSources : public SoundTest {
 protected:
  void SetUp() override {
    // The base class must go first: it prepares the audio output and clock that creating the
    // manager relies on.
    SoundTest::SetUp();
    manager = GetSoundManager();
    // Sources are given no receiver of their own in these tests, so they are heard by this
    // listener.
    manager->SetDefaultReceiver(listener);
    // 800 frames last 100 ms here, as Play advances 8 frames per millisecond.
    manager->AddSound(u"step", Effect(800), u"steps");
  }
  std::shared_ptr<Source> MakeSource(float x, float y, float z) {
    auto source = std::make_shared<Source>();
    source->at->SetXYZ(x, y, z);
    return source;
  }
  // Volume, pan and depth of a dynamic channel of a source at (x, y, z) heard by the listener.
  std::shared_ptr<TAudioChannel> Adjusted(float x, float y, float z,
                                          std::shared_ptr<TSfxSettings> settings = nullptr) {
    auto source = MakeSource(x, y, z);
    auto channel = std::dynamic_pointer_cast<TDynamicSfxChannel>(source->AddDynamicSfxChannel(u"walk", 0));
    channel->SetReceiver(listener);
    // Without settings the channel uses default ones, with 0.8 as the volume close by and silence
    // from a distance of 1000.
    channel->CurrentSettings = settings;
    channel->AdjustSettings(1);
    return channel->_Channel;
  }

  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  std::shared_ptr<TSoundManager> manager;
};

}  // namespace

// Between the nearby range and the maximum the volume is 0.8 * (1 - (d / 1000)²). At 500 this
// gives 0.8 * 0.75 = 0.6.
TEST_F(SoundSources, VolumeFallsOffWithDistance) {
  auto settings = TSfxSettings::Create();
  struct Case {
    float distance;
    float volume;
  };
  // 999.9 is expected to sound like 999, because the distance is cut to whole units before it is
  // divided. From 1000 on the minimum volume applies, which is 0 by default.
  for (const Case& c : {Case{0, 0.8f}, Case{500, 0.6f}, Case{999.9f, 0.8f * (1 - 0.999f * 0.999f)},
                        Case{1000, 0}, Case{1001, 0}, Case{50000, 0}}) {
    EXPECT_FLOAT_EQ(settings->GetVolumeByDistance(MakeSource(0, 0, c.distance), listener), c.volume)
        << c.distance;
  }
  settings->nearbyDistanceRange = 100;
  settings->minVolume = 0.1f;
  // The distance is taken in all three dimensions: 60 and 80 make 100. The nearby range ends just
  // before that, so the fall-off applies with 1 - 0.1² = 0.99.
  EXPECT_FLOAT_EQ(settings->GetVolumeByDistance(MakeSource(60, 0, 80), listener),
                  0.8f * 0.99f);  // 100 is not below
  // Inside the nearby range the volume is constant at 1.0, with no fall-off.
  EXPECT_FLOAT_EQ(settings->GetVolumeByDistance(MakeSource(0, 99.5f, 0), listener), 1.0f);
  EXPECT_FLOAT_EQ(settings->GetVolumeByDistance(MakeSource(2000, 0, 0), listener), 0.1f);
  EXPECT_FLOAT_EQ(settings->GetVolumeByDistance(nullptr, listener), 0.8f);  // no distance without a source

  manager->sfxVolume = 0.5f;
  EXPECT_FLOAT_EQ(Adjusted(0, 500, 0)->Volume(), 0.3f);  // 0.6 of the effects volume
  EXPECT_FLOAT_EQ(Adjusted(1001, 0, 0)->Volume(), 0);
  // A forced volume replaces the calculation entirely: neither the distance of 5000 nor the
  // effects volume of 0.5 changes the 0.25.
  auto forced = TSfxSettings::Create();
  forced->forceVolume = 1;
  forced->defaultVolume = 0.25f;
  EXPECT_FLOAT_EQ(Adjusted(5000, 0, 0, forced)->Volume(), 0.25f);
}

// On the listener's plane the pan is dx / 170 and may exceed 1. Off the plane, dx / 170 is limited
// to 1 and multiplied by an angle share, atan(planar distance / dz) / 90 degrees; the depth is
// what remains of that share up to 1, with the sign of dz. For 85 to the left and 85 deep, the
// angle is 45 degrees: pan -0.5 * 0.5 = -0.25, depth 0.5.
TEST_F(SoundSources, PanAndDepthFollowTheSourceAroundTheListener) {
  listener->at->SetXYZ(100, 50, 0);
  struct Case {
    const char* label;
    float x, y, z, listenerZ;
    float pan, depth;
  };
  // 57.29578 converts radians to degrees. atan(200 / 40) is about 78.7 degrees, which leaves a
  // depth of about 0.126.
  const float above = (90 - std::atan(200.0f / 40) * 57.29578f) / 90;  // a planar distance of 200, 40 deep
  const Case cases[] = {
      {"on the plane, 340 to the right", 440, 50, 0, 0, 2.0f, 0},
      {"on the plane, 85 to the left", 15, 0, 0, 0, -0.5f, 0},
      {"85 to the left, 85 deep", 15, 50, 85, 0, -0.25f, 0.5f},
      {"85 to the right, 85 in front", 185, 50, -85, 0, 0.25f, -0.5f},
      {"far to the right, barely off the plane", 1000, 50, 1, 0, 1.0f, 0.0f},
      {"straight above, 40 deep", 100, 250, 40, 0, 0, above},
      {"straight below, level with it", 100, -250, 30, 30, 0, 0},
  };
  for (const Case& c : cases) {
    // The depth depends on the difference in z, which the last case shows: source and listener are
    // both at 30, so the depth is 0.
    listener->at->z = c.listenerZ;
    auto channel = Adjusted(c.x, c.y, c.z);
    // The tolerance is needed for the source barely off the plane: its angle is about 89.94
    // degrees, so pan and depth miss 1 and 0 by roughly 0.0007.
    EXPECT_NEAR(channel->Pan(), c.pan, 2e-3) << c.label;
    EXPECT_NEAR(channel->Depth(), c.depth, 2e-3) << c.label;
  }
}

TEST_F(SoundSources, ASourceAtTheListenersSpotIsCentredNotNaN) {
  // dx = 0 and dz = 0 would divide 0 by 0 in both angles.
  listener->at->SetXYZ(100, 50, 20);
  // 50 is the listener's very spot, while 300 differs in y alone, which leaves dx and dz at zero
  // just the same.
  for (float y : {50.0f, 300.0f}) {
    auto channel = Adjusted(100, y, 20);
    EXPECT_EQ(channel->Pan(), 0) << y;
    EXPECT_EQ(channel->Depth(), 0) << y;
    EXPECT_FALSE(std::isnan(channel->Volume()));
  }
}

TEST_F(SoundSources, ForcedPanAndDepthUseTheDefaults) {
  auto settings = TSfxSettings::Create();
  settings->forcePan = 1;
  settings->defaultPan = -0.75f;
  settings->forceDepth = 1;
  settings->defaultDepth = 0.5f;
  auto offPlane = Adjusted(300, 0, 50, settings);
  EXPECT_FLOAT_EQ(offPlane->Pan(), -0.75f);
  EXPECT_FLOAT_EQ(offPlane->Depth(), 0.5f);
  // A forced pan holds on the plane as well, unlike the forced depth.
  auto onPlane = Adjusted(300, 0, 0, settings);
  EXPECT_FLOAT_EQ(onPlane->Pan(), -0.75f);
  EXPECT_FLOAT_EQ(onPlane->Depth(), 0);  // on the plane there is no depth
}

TEST_F(SoundSources, PlayingRegistersTheSourceOnceAndPlaysOnItsChannel) {
  auto source = MakeSource(0, 0, 0);
  auto walk = std::dynamic_pointer_cast<TDynamicSfxChannel>(source->AddDynamicSfxChannel(u"step", 0));
  source->PlaySfx(u"step");
  EXPECT_EQ(manager->GetSoundSource(source->GetGUID()), source);
  EXPECT_TRUE(walk->IsActive());
  EXPECT_EQ(walk->CurrentSfx, u"step");
  EXPECT_EQ(walk->CurrentSettings, source->settings);  // the source's settings for the effect
  // The channel refers to its receiver weakly, so it does not keep the listener alive and the
  // pointer has to be locked to compare it.
  EXPECT_EQ(walk->Receiver.lock(), listener);
  EXPECT_FLOAT_EQ(walk->_Channel->Volume(), 0.8f);

  // A second source with the same GUID competes for the same entry in the manager.
  auto twin = MakeSource(0, 0, 0);
  twin->SetGUID(source->GetGUID());
  twin->AddDynamicSfxChannel(u"step", 0);
  twin->PlaySfx(u"step");
  EXPECT_EQ(manager->GetSoundSource(source->GetGUID()), source);  // the first of a GUID stays
  EXPECT_EQ(manager->soundSources->Count(), 1);

  source->Stop(u"step");
  EXPECT_FALSE(walk->IsActive());
  // The channel remembers the name it was asked for, here that of the playlist and not of the
  // effect drawn from it.
  source->PlayRandomSfx(u"steps");
  EXPECT_TRUE(walk->IsActive());
  EXPECT_EQ(walk->CurrentSfx, u"steps");
}

TEST_F(SoundSources, NothingPlaysWhereTheSourceCannotBeHeardOrRefuses) {
  struct Case {
    int hearable, allowed;
    bool channel;
  };
  // In turn: not hearable, refused by OnPlaySfx, and without a channel. The last source is
  // registered all the same, because hearing and permission are enough for that.
  for (const Case& c : {Case{0, 1, true}, Case{1, 0, true}, Case{1, 1, false}}) {
    auto source = MakeSource(0, 0, 0);
    if (c.channel) source->AddDynamicSfxChannel(u"step", 0);
    source->hearable = c.hearable;
    source->allowed = c.allowed;
    source->PlaySfx(u"step");
    auto channel = source->GetSfxChannelByName(u"step");
    // In the third case there is no channel, so the pointer is tested first.
    EXPECT_FALSE(channel && channel->IsActive());
    EXPECT_EQ(manager->GetSoundSource(source->GetGUID()) != nullptr, c.hearable && c.allowed);
  }
}

TEST_F(SoundSources, PlayOrContinueLeavesARunningEffectAlone) {
  auto source = MakeSource(0, 0, 0);
  auto walk = source->AddDynamicSfxChannel(u"step", 0);
  source->PlayOrContinueSfx(u"step");
  EXPECT_TRUE(walk->IsActive());
  Play(90);  // 720 of the effect's 800 frames
  source->PlayOrContinueSfx(u"step");
  // 720 + 160 = 880 frames exceed the 800 of the effect. Had the second call restarted it, just
  // 160 frames would have been played and the channel would still be active.
  Play(20);
  EXPECT_FALSE(walk->IsActive());  // it was not started again
  source->PlayOrContinueSfx(u"step");
  EXPECT_TRUE(walk->IsActive());
}

TEST_F(SoundSources, MutingSilencesAChannelUnlessItsEffectMayPlayOn) {
  auto source = MakeSource(0, 0, 0);
  auto plain = source->AddDynamicSfxChannel(u"step", 0);
  // The 1 lets an effect that has already begun play to its end when effects are muted.
  auto onward = source->AddDynamicSfxChannel(u"door", 1);
  manager->AddSound(u"door", Effect(800), u"");
  source->PlaySfx(u"step");
  source->PlaySfx(u"door");
  EXPECT_EQ(manager->MuteSfx(1), 1);  // mutes the registered source
  EXPECT_EQ(plain->_Channel->Volume(), 0);
  EXPECT_FLOAT_EQ(onward->_Channel->Volume(), 0.8f);  // still heard to its end
  EXPECT_TRUE(onward->IsActive());
  // Muting turned the volume down but did not stop the effect, so it is stopped here before
  // testing that none starts.
  plain->Stop();
  source->PlaySfx(u"step");  // effects are muted: nothing starts
  EXPECT_FALSE(plain->IsActive());
  manager->sfxVolume = 0.7f;
  manager->MuteSfx(0);
  // Unmuting sets the channel straight to the effects volume, without the 0.8 from the distance;
  // that factor returns with the next adjustment.
  EXPECT_FLOAT_EQ(plain->_Channel->Volume(), 0.7f);
}

TEST_F(SoundSources, UpdateFollowsMovingSourcesAndMutesUnhearableOnes) {
  auto source = MakeSource(170, 0, 0);
  auto walk = source->AddDynamicSfxChannel(u"step", 0);
  source->PlaySfx(u"step");
  EXPECT_FLOAT_EQ(walk->_Channel->Pan(), 1);
  // Moving the source does nothing by itself: the channel follows at the next Update. The pan then
  // changes from 170 / 170 to -85 / 170.
  source->at->x = -85;
  manager->Update();
  EXPECT_FLOAT_EQ(walk->_Channel->Pan(), -0.5f);
  source->hearable = 0;
  manager->Update();
  EXPECT_EQ(walk->_Channel->Volume(), 0);
}

TEST_F(SoundSources, PlainChannelsPlayAtTheirSettingsVolume) {
  auto channel = TSfxChannel::Create();
  auto settings = TSfxSettings::Create();
  settings->defaultVolume = 0.5f;
  manager->sfxVolume = 0.8f;
  channel->PlaySfx(u"step", settings);  // the first effect too, though its channel is new
  EXPECT_TRUE(channel->IsActive());
  // A plain channel has no position, so its volume is the product of the settings, the effects
  // volume and a fixed 0.75, here 0.3.
  EXPECT_FLOAT_EQ(channel->_Channel->Volume(), 0.5f * 0.8f * 0.75f);
  channel->AdjustSettings(1);  // skipped
  channel->Mute(1);
  EXPECT_EQ(channel->_Channel->Volume(), 0);
  channel->Mute(0);
  // As with dynamic channels, unmuting restores the bare effects volume, not the 0.3 from before.
  EXPECT_FLOAT_EQ(channel->_Channel->Volume(), 0.8f);
  channel->PlayRandomSfx(u"nothing", settings);  // no sound in that playlist: nothing new plays
  // The name is recorded although no effect was found for it.
  EXPECT_EQ(channel->CurrentSfx, u"nothing");
  channel->Stop();
  EXPECT_FALSE(channel->IsActive());
}

TEST_F(SoundSources, SettingsSurviveACopyThroughTheirRegisteredFields) {
  using S = TSfxSettings;
  // Member pointers let one loop fill and compare the fields. A new float setting has to be added
  // here by hand, or the test will not notice that it is not registered.
  const std::vector<float S::*> floats = {&S::forceVolume,       &S::forcePan,       &S::forceDepth,
                                          &S::defaultVolume,     &S::defaultPan,     &S::defaultDepth,
                                          &S::nearbyRangeVolume, &S::midRangeVolume, &S::minVolume};
  auto settings = TSfxSettings::Create();
  float value = 0.5f;
  // The fields get 1.5, 2.5 and so on up to 9.5. Since no two are equal, a field that is left out
  // or copied into another one shows up.
  for (auto field : floats) (*settings).*field = value += 1;
  settings->nearbyDistanceRange = 12;
  settings->maxDistanceRange = 34;
  auto copy = CopyByFields(settings);
  for (auto field : floats) EXPECT_EQ((*copy).*field, (*settings).*field);
  EXPECT_EQ(copy->nearbyDistanceRange, 12);
  EXPECT_EQ(copy->maxDistanceRange, 34);
}

TEST_F(SoundSources, GuidsComeFromTheClassIdentifierAndTheId) {
  auto source = MakeSource(0, 0, 0);
  auto other = MakeSource(0, 0, 0);
  // IDs are handed out in the order of creation, one apart.
  EXPECT_EQ(other->ID, source->ID + 1);
  source->ID = 7;
  // The GUID is built from the current ID, so it follows the change; one that was set explicitly
  // takes precedence.
  EXPECT_EQ(source->GetGUID(), u"testsource-7");
  source->SetGUID(u"door-12");
  EXPECT_EQ(source->GetGUID(), u"door-12");
  EXPECT_EQ(listener->GetGUID(), u"listener-" + IntToText(listener->ID));
  EXPECT_EQ(source->GetReceiver(), listener);
}

// The sound state between two tests of one program run: the second finds everything the first
// changed as the modules' initialisation left it (the shared reset). CTest runs the pair in one
// process (shared_state_between_sound_tests); run alone, the second has nothing to check.
namespace {
// Lives as long as the process, and thus tells the second test whether the first one ran before
// it.
bool soundStateChanged = false;
}  // namespace

TEST(SoundStateTest, ChangesTheSoundState) {
  ScopedSeams seams;
  InitModuleSoundManager();
  InitModuleProfiler();
  TSoundManager::SetAudioEngine(u"NONE");
  GetSoundManager();
  TProfiler::Enter(u"section");
  // The source is dropped at once, but it has used up an ID. The second test expects its own first
  // source to get 1 again.
  std::make_shared<Source>();
  SetAudioWarnings(false);
  // Must differ from the default sample rate, or the check in the second test would prove nothing.
  GetAudioMixer()->SetSampleRate(8000);
  soundStateChanged = true;
}

TEST(SoundStateTest, FindsItAsInitialised) {
  if (!soundStateChanged) GTEST_SKIP() << "runs after ChangesTheSoundState in the same program";
  ScopedSeams seams;
  EXPECT_EQ(TSoundManager::audioEngine, u"AUTOMATIC");
  EXPECT_EQ(TSoundManager::audioEngineEnabled, 1);
  EXPECT_FALSE(InstanceSlot<TSoundManager>::Exists());
  // A log without records still consists of six lines, so a remaining "section" would raise the
  // count.
  EXPECT_EQ(SplitText(TProfiler::GetLog(), u'\n').size(), 6u);  // no records
  EXPECT_EQ(std::make_shared<Source>()->ID, 1);
  EXPECT_TRUE(AudioWarnings());
  EXPECT_EQ(GetAudioMixer()->SampleRate(), AudioMixer::kDefaultSampleRate);
}
