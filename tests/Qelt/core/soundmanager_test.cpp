/*
 * Checks how the manager chooses an audio engine, files sounds into playlists, starts and
 * cross-fades music, and mutes. Most tests run against the fixture's recorded audio output and
 * clock, so time passes when a test calls Play or advances the clock; the last two use the real
 * output. The engine is tried when GetSoundManager creates the manager, so whatever should
 * influence that choice has to be set before the call. Log texts are compared word for word, and
 * many tests clear the log after the setup so that its messages do not count.
 */
#include "Qelt/core/soundmanager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Qelt/platform/exception.h"
#include "Qelt/platform/sharedstate.h"
#include "soundfixture.h"

namespace {

// The fixture gives its name to the suite; the class under test is TSoundManager, with the T.
class SoundManager : public SoundTest {
 protected:
  // The titles "first" and "second" of the given length, added to the manager and the playlist.
  std::pair<std::shared_ptr<TQeltAudioStream>, std::shared_ptr<TQeltAudioStream>> TwoTitles(
      TSoundManager& manager, int milliseconds, int loop, const char16_t* playlist) {
    // The playlist receives "first" before "second", so in a playlist of its own a drawn 0 means
    // the first title and a drawn 1 the second.
    auto first = Title(u"first.ogg", milliseconds, loop);
    auto second = Title(u"second.ogg", milliseconds, loop);
    manager.AddSound(u"first", first, playlist);
    manager.AddSound(u"second", second, playlist);
    return {first, second};
  }
};

// Draws from the list, one after the other (the last one again when it runs out).
void DrawInOrder(std::vector<int32_t> draws) {
  // The position sits behind a shared pointer because the platform may copy the function it is
  // given: the copies then go on counting together. The list must not be empty, as its last index
  // is the fallback. {0, 1} yields 0, 1, 1, 1 and so on. The requested range is ignored, so a test
  // has to list numbers that fit its playlist.
  auto next = std::make_shared<std::size_t>(0);
  SetPlatformRandom([draws, next](int32_t, int32_t) { return draws[std::min(draws.size() - 1, (*next)++)]; });
}

}  // namespace

TEST_F(SoundManager, EngineNoneTriesNothingAndDisablesSound) {
  // The engine must be named before the manager exists, as creating it starts the engine.
  TSoundManager::SetAudioEngine(u"none");
  auto manager = GetSoundManager();
  EXPECT_TRUE(seams.audio->tried.empty());
  EXPECT_EQ(TSoundManager::audioEngineEnabled, 0);
  EXPECT_EQ(LogLines(),
            std::vector<String>{u"[00:00:00] ERR      | SOUNDMANAGER.SETAUDIOENGINE(): No working "
                                u"audio engine found. Disabling sound."});
  // Disabled: music and effects return at once.
  manager->AddSound(u"title", Title(u"title.ogg", 1000, 0), u"default");
  // With sound disabled the call returns 0, whereas a playlist that starts, or one that is
  // unknown, returns 1 while sound is enabled.
  EXPECT_EQ(manager->PlayMusicPlaylist(u"default"), 0);
  EXPECT_FALSE(manager->activeMusicChannel);
  auto channel = AllocChannel();
  manager->PlaySfx(Effect(), channel);
  EXPECT_FALSE(channel->Playing());
  // Muting reports 0, meaning no change, because there is no working sound to mute.
  EXPECT_EQ(manager->MuteMusic(1), 0);
}

TEST_F(SoundManager, EnginesAreTriedInTheirOrderUntilOneStarts) {
  // The engines that the output refuses, the order of attempts expected from that, and the
  // messages that remain in the log.
  struct Case {
    const char16_t* configured;
    std::vector<String> refused;
    std::vector<String> tried;
    std::vector<String> messages;
  };
  // The first case refuses the configured engine and both fallbacks, which leaves sound disabled.
  // The second falls back from LINUX_PULSE to AUTOMATIC, which starts. The third starts with the
  // configured engine, so there is one attempt and no failure message.
  const Case cases[] = {
      {u"AUTOMATIC",
       {u"AUTOMATIC", u"WINDOWS_ASIO", u"WINDOWS_DS"},
       {u"AUTOMATIC", u"WINDOWS_ASIO", u"WINDOWS_DS"},
       {u"audio engine \"AUTOMATIC\" (configured) failed.", u"audio engine \"WINDOWS_ASIO\" failed.",
        u"audio engine \"WINDOWS_DS\" failed.", u"No working audio engine found. Disabling sound."}},
      {u"linux_pulse",
       {u"LINUX_PULSE"},
       {u"LINUX_PULSE", u"AUTOMATIC"},
       {u"audio engine \"LINUX_PULSE\" (configured) failed.", u"initialized with engine \"AUTOMATIC\"."}},
      {u"LINUX_ALSA", {}, {u"LINUX_ALSA"}, {u"initialized with engine \"LINUX_ALSA\"."}},
  };
  for (const Case& c : cases) {
    ResetSharedState();  // a new manager, engine state and log for each case
    // The list of attempts belongs to the fixture's output, so it is emptied by hand before each
    // case.
    seams.audio->tried.clear();
    seams.audio->refused = {c.refused.begin(), c.refused.end()};
    // ResetSharedState has put the engine setting back, so the configured name has to be set after
    // it and before the manager is created.
    TSoundManager::SetAudioEngine(c.configured);
    GetSoundManager();
    EXPECT_EQ(seams.audio->tried, c.tried) << ToUtf8(c.configured);
    EXPECT_EQ(Messages(), c.messages) << ToUtf8(c.configured);
    // Three refusals stand for total failure here, since just the first case has that many. A new
    // case that refuses three engines and then succeeds would need another test than this size.
    EXPECT_EQ(TSoundManager::audioEngineEnabled, c.refused.size() < 3 ? 1 : 0);
    EXPECT_FALSE(seams.audio->warningsAtOpen);  // the driver's warnings are off while trying
    // After the attempts the driver's warnings are on again if an engine started and stay off if
    // none did.
    EXPECT_EQ(AudioWarnings(), c.refused.size() < 3);
    GetSoundManager();  // the engine is chosen once
    EXPECT_EQ(seams.audio->tried.size(), c.tried.size());
  }
}

TEST_F(SoundManager, TheConfiguredEngineIsUpperCaseAndFromTheList) {
  // The result is 1 when the stored name changes and 0 when it stays the same.
  struct Case {
    const char16_t* name;
    int result;
    const char16_t* stored;
  };
  // The order matters, because each result depends on the name stored by the case before.
  // "WINDOWS_DS" returns 0 after "windows_ds" because both are stored in upper case. "jack" is not
  // in the list and becomes AUTOMATIC, so "Automatic" right after it changes nothing.
  const Case cases[] = {{u"windows_ds", 1, u"WINDOWS_DS"},
                        {u"WINDOWS_DS", 0, u"WINDOWS_DS"},
                        {u"jack", 1, u"AUTOMATIC"},
                        {u"Automatic", 0, u"AUTOMATIC"},
                        {u"None", 1, u"NONE"},
                        {u"", 1, u"AUTOMATIC"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TSoundManager::SetAudioEngine(c.name), c.result) << ToUtf8(c.name);
    EXPECT_EQ(TSoundManager::audioEngine, c.stored) << ToUtf8(c.name);
  }
}

TEST_F(SoundManager, CreateMakesItsChannelsAndDefaultSettings) {
  auto manager = GetSoundManager();
  // GetSoundManager and GetInstance must hand out the same object, or settings made through one
  // would be missing in the other.
  EXPECT_EQ(TSoundManager::GetInstance(), manager);
  for (const auto& channel : {manager->musicChannel1, manager->musicChannel2, manager->sfxChannel_Elevator,
                              manager->sfxChannel_Elevator2}) {
    ASSERT_TRUE(channel);
    EXPECT_FALSE(channel->Playing());
  }
  // A cross-fade plays the old and the new title at the same time, so the two music channels may
  // not be one object.
  EXPECT_NE(manager->musicChannel1, manager->musicChannel2);
  ASSERT_TRUE(manager->defaulTSfxDynamicSettings);
  EXPECT_EQ(manager->defaulTSfxDynamicSettings->maxDistanceRange, 1000);
  EXPECT_FALSE(manager->activeMusicChannel);
  EXPECT_EQ(manager->GetCurrentPlaylist(), u"default");
}

TEST_F(SoundManager, SoundsGoIntoEachNamedPlaylistByKind) {
  auto manager = GetSoundManager();
  auto effect = Effect();
  auto title = Title(u"title.ogg", 1000, 1);
  // Settings are neither an effect nor a music stream, so they take the path for other objects.
  auto other = TSfxSettings::Create();
  // The list is split at the commas, blanks around a name are dropped and case is ignored. This
  // one therefore adds the effect twice to "a" and once to "b".
  manager->AddSound(u"Click", effect, u"a, b ,,A");
  manager->AddSound(u"Title", title, u"Menu");
  manager->AddSound(u"Odd", other, u"Mixed");
  // Sounds are stored under the lower-case form of their name, which is why "CLICK" finds the same
  // effect below.
  EXPECT_EQ(manager->soundFiles->ValueForKey(u"click").Object(), effect);
  EXPECT_EQ(manager->GetSfx(u"CLICK", u""), effect);
  EXPECT_EQ(manager->GetQeltAudioStream(u"title", u""), title);
  EXPECT_FALSE(manager->GetQeltAudioStream(u"click", u""));  // not a stream
  EXPECT_TRUE(manager->HasMusicStream(u"TITLE", u""));
  EXPECT_TRUE(manager->HasMusicStream(u"", u"menu"));
  EXPECT_FALSE(manager->HasMusicStream(u"click", u""));
  // Returns -1 for a playlist that does not exist, to tell it from a list with no entries. The
  // keys are the stored ones: a prefix for the kind followed by the playlist name in lower case.
  auto count = [&](const char16_t* key) {
    auto list = manager->playlists->ValueForKey(key).As<TList>();
    return list ? list->Count() : -1;
  };
  EXPECT_EQ(count(u"SFX_a"), 2);  // "a" and "A"
  EXPECT_EQ(count(u"SFX_b"), 1);
  EXPECT_EQ(count(u"SFX_"), -1);  // an empty entry names no playlist
  EXPECT_EQ(count(u"MUSIC_menu"), 1);
  EXPECT_EQ(count(u"Mixed"), 1);  // other objects keep the playlist name as it is
}

TEST_F(SoundManager, ANullSoundIsLoggedAndRaised) {
  auto manager = GetSoundManager();
  // Creating the manager logs the start of the engine; clearing the log here leaves just the two
  // errors for the comparison at the end.
  TLogger::ResetForTests();
  try {
    manager->AddSound(u"gone", Value(), u"a");
    // ADD_FAILURE records the failure without leaving the test, so the second call is still
    // checked when the first one raises nothing.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"TSoundManager.AddSound: sound object is null. Cannot add sound \"gone\".");
  }
  try {
    manager->AddSoundToPlaylist(u"a", u"gone", Value());
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(),
              u"TSoundManager.AddSoundToPlaylist: sound object is null. Cannot add sound \"gone\".");
  }
  // Each failed call both logs and raises. The log writes the class and method in upper case, the
  // exception keeps their spelling.
  EXPECT_EQ(LogLines(),
            (std::vector<String>{
                u"[00:00:00] ERR      | TSOUNDMANAGER.ADDSOUND(): sound object is null. Cannot add "
                u"sound \"gone\".",
                u"[00:00:00] ERR      | TSOUNDMANAGER.ADDSOUNDTOPLAYLIST(): sound object is null. "
                u"Cannot add sound \"gone\".",
            }));
}

TEST_F(SoundManager, RandomEffectsComeFromTheirPlaylist) {
  auto manager = GetSoundManager();
  auto first = Effect(10);
  auto second = Effect(20);
  manager->AddSound(u"one", first, u"steps");
  manager->AddSound(u"two", second, u"steps");
  // AddSound puts at least one sound into a list, so an empty playlist has to be inserted
  // directly, under its stored key.
  manager->playlists->Insert(u"SFX_empty", std::make_shared<TList>());
  // The first draw, 1, picks the second effect and the next draw, 0, picks the first one. Had
  // either call drawn twice, the results would be off.
  DrawInOrder({1, 0});
  EXPECT_EQ(manager->GetSfx(u"", u"STEPS"), second);
  EXPECT_EQ(manager->GetRandomSfxFromPlaylist(u"steps"), first);
  TLogger::ResetForTests();
  // Both failures return null and log a warning. The message repeats the playlist name as the
  // caller wrote it, with its capital N, although the lookup ignores case.
  EXPECT_FALSE(manager->GetRandomSfxFromPlaylist(u"Nowhere"));
  EXPECT_FALSE(manager->GetRandomSfxFromPlaylist(u"empty"));
  EXPECT_EQ(
      LogLines().front(),
      u"[00:00:00] WRN      | SOUNDMANAGER.GETRANDOMSFXFROMPLAYLIST(): Playlist \"Nowhere\" not found.");
  EXPECT_EQ(Messages().back(), u"Playlist \"empty\" is empty.");
}

TEST_F(SoundManager, RandomMusicAvoidsATitleAndEndsWhenItIsTheOnlyOne) {
  auto manager = GetSoundManager();
  auto [a, b] = TwoTitles(*manager, 100, 0, u"two");
  // Three entries of one and the same title: the list has a length above one but offers no
  // alternative to it.
  manager->AddSound(u"first", a, u"same, same, same");
  // The first draw hits title a, which is to be avoided, so a second draw is made and gives b.
  DrawInOrder({0, 1});
  EXPECT_EQ(manager->GetRandomMusicFromPlaylist(u"two", a), b);  // drawn until it differs
  // From here on each draw is 0. A loop that simply drew again until the title differed would
  // never end on "same".
  DrawInOrder({0});
  // With null there is nothing to avoid, so the first draw counts.
  EXPECT_EQ(manager->GetRandomMusicFromPlaylist(u"two", nullptr), a);
  // The title to avoid is returned after all, since repeating it is better than falling silent.
  EXPECT_EQ(manager->GetRandomMusicFromPlaylist(u"same", a), a);  // ends after one pass
  EXPECT_FALSE(manager->GetRandomMusicFromPlaylist(u"none", a));
}

TEST_F(SoundManager, MusicStartsAtOnceWhenNothingPlays) {
  auto manager = GetSoundManager();
  auto title = Title(u"title.ogg", 1000, 0);
  manager->AddSound(u"Title", title, u"Menu");
  // The default volume has to be set before the start, because the channel takes it over when its
  // title begins.
  manager->defaultMusicVolume = 0.5f;
  TLogger::ResetForTests();
  // The result 1 does not mean that a title was found or started: an unknown name returns it too,
  // and no channel becomes active.
  EXPECT_EQ(manager->PlayMusic(u"unknown"), 1);
  EXPECT_FALSE(manager->activeMusicChannel);
  EXPECT_EQ(manager->PlayMusicPlaylist(u"Menu"), 1);
  ASSERT_TRUE(manager->activeMusicChannel);
  EXPECT_TRUE(manager->IsPlaying());
  EXPECT_FALSE(manager->activeMusicChannel->Paused());
  EXPECT_EQ(manager->activeMusicChannel->Volume(), 0.5f);
  EXPECT_EQ(manager->currentMusicStream, title);
  // Nothing was playing, so the title started directly and no change of title is left waiting.
  EXPECT_EQ(manager->forceNextMusicTitle, 0);
  EXPECT_EQ(manager->GetCurrentPlaylist(), u"Menu");
  EXPECT_EQ(title->IsPlaying(), 1);
  // The whole log in its order: the first two lines come from the unknown title, the other two
  // from the playlist that started.
  EXPECT_EQ(Messages(), (std::vector<String>{
                            u"Play music: unknown",
                            u"GetQeltAudioStream by name \"unknown\" not possible. Not found.",
                            u"GetQeltAudioStream from Playlist \"Menu\". Also set current playlist to it.",
                            u"start activeMusicChannel",
                        }));
  // An unknown playlist must not become the current one, because Update picks the next title from
  // there when the music ends.
  EXPECT_EQ(manager->PlayMusicPlaylist(u"nothing"), 1);
  EXPECT_TRUE(Logged(u"GetQeltAudioStream from Playlist \"nothing\" not possible. No Playlist."));
  EXPECT_EQ(manager->GetCurrentPlaylist(), u"Menu");
}

TEST_F(SoundManager, AMissingMusicFileIsLoggedAndMusicKeepsItsState) {
  auto manager = GetSoundManager();
  // The stream can be created and added although its file does not exist. The file is opened when
  // the music is to start, and that is where the failure shows.
  auto missing = TQeltAudioStream::Create(Value(u"gone.ogg"), 1);
  manager->AddSound(u"gone", missing, u"");
  TLogger::ResetForTests();
  EXPECT_EQ(manager->PlayMusic(u"gone"), 0);
  EXPECT_FALSE(manager->activeMusicChannel);
  // The waiting title is cleared as well; if it stayed, the next Update would try the same missing
  // file again.
  EXPECT_FALSE(manager->nextMusicTitleStream);
  EXPECT_TRUE(Logged(u"cannot open \"gone.ogg\""));
  EXPECT_TRUE(Logged(u"TQeltAudioStream.GetChannel() failed to CueMusic"));
  EXPECT_EQ(manager->Update(), 1);  // nothing plays, nothing fails again
}

TEST_F(SoundManager, ACrossFadeTakesSixtySevenSteps) {
  auto manager = GetSoundManager();
  // Both titles loop, so neither can end by itself during the test.
  auto [first, second] = TwoTitles(*manager, 5000, 1, u"");
  manager->PlayMusic(u"first");
  auto oldChannel = manager->activeMusicChannel;
  // Changed after the first title began: the old channel fades out from the full volume it started
  // with, while the new one rises towards 0.8.
  manager->defaultMusicVolume = 0.8f;
  manager->PlayMusic(u"second");  // something plays: the next title waits for the fade
  EXPECT_EQ(manager->forceNextMusicTitle, 1);
  EXPECT_EQ(manager->nextMusicTitleStream, second);
  EXPECT_EQ(manager->activeMusicChannel, oldChannel);

  // The steps are called directly rather than through Update, so that they can be counted exactly.
  manager->FadeOverToNextTitle();
  // Until the fade is over, the new title plays on the inactive channel and the old one stays
  // active.
  auto newChannel = manager->inactiveMusicChannel;
  ASSERT_TRUE(newChannel);
  EXPECT_EQ(manager->fadeProcess, 1);
  EXPECT_EQ(manager->currentMusicStream, second);
  EXPECT_FALSE(manager->nextMusicTitleStream);
  // A step moves the fade by 15 thousandths. After the first one the old channel is at 985/1000
  // and the new one at 15/1000 of its target of 0.8.
  EXPECT_FLOAT_EQ(oldChannel->Volume(), 0.985f);
  EXPECT_FLOAT_EQ(newChannel->Volume(), 0.015f * 0.8f);
  EXPECT_FALSE(newChannel->Paused());
  // These 65 calls and the one above make 66 steps.
  for (int step = 2; step <= 66; ++step) manager->FadeOverToNextTitle();
  EXPECT_EQ(manager->fadeProcess, 1);
  // 1000 - 66 * 15 = 10, which is still above zero, so one more step is needed.
  EXPECT_EQ(manager->fadeOutVolume, 10);
  manager->FadeOverToNextTitle();  // the 67th
  EXPECT_EQ(manager->fadeProcess, 0);
  // The two channels swap their roles at the end, and the old one is stopped and free for the next
  // fade.
  EXPECT_EQ(manager->activeMusicChannel, newChannel);
  EXPECT_EQ(manager->inactiveMusicChannel, oldChannel);
  EXPECT_FALSE(oldChannel->Playing());
  EXPECT_FLOAT_EQ(manager->musicVolume, 0.8f);
  // The last step takes the counter to 10 - 15 = -5, so the new channel gets (1000 + 5) / 1000 of
  // its target, slightly more than 0.8.
  EXPECT_FLOAT_EQ(newChannel->Volume(), 1.005f * 0.8f);
}

TEST_F(SoundManager, ALoopedTitleFadesIntoTheNextShortlyBeforeItsEnd) {
  auto manager = GetSoundManager();
  auto [first, second] = TwoTitles(*manager, 500, 1, u"default");
  // The looped playtime decides when a looping title gives way, not the 500 ms of its audio. It is
  // measured on the clock that the test advances.
  first->SetLoopedPlaytime(60000);
  second->SetLoopedPlaytime(60000);
  // 0 starts the first title, 1 picks the second when the fade is due.
  DrawInOrder({0, 1});
  manager->PlayMusicPlaylist(u"default");
  ASSERT_EQ(manager->currentMusicStream, first);
  seams.clock->Advance(58500);
  EXPECT_EQ(first->GetLoopedPlaytimeLeft(), 1500);
  // Exactly 1500 ms left is not yet late enough; one millisecond later, with 1499 left, the title
  // counts as finished and the fade begins.
  manager->Update();
  EXPECT_EQ(manager->fadeProcess, 0);
  seams.clock->Advance(1);
  manager->Update();
  EXPECT_EQ(first->IsPlaying(), 0);
  EXPECT_EQ(manager->fadeProcess, 1);
  EXPECT_EQ(manager->currentMusicStream, second);
  ASSERT_TRUE(manager->inactiveMusicChannel);
  EXPECT_TRUE(manager->inactiveMusicChannel->Playing());
  // The Update that began the fade has already made its first step, so 66 more complete the 67.
  for (int step = 0; step < 66; ++step) manager->Update();
  EXPECT_EQ(manager->fadeProcess, 0);
  EXPECT_TRUE(manager->IsPlaying());
}

TEST_F(SoundManager, MusicThatEndedIsFollowedFromTheCurrentPlaylist) {
  auto manager = GetSoundManager();
  auto [first, second] = TwoTitles(*manager, 100, 0, u"default");
  DrawInOrder({0, 1});
  manager->PlayMusicPlaylist(u"default");
  // Twice the length of the title, which does not loop, so its channel has surely run out.
  Play(200);
  EXPECT_FALSE(manager->IsPlaying());
  TLogger::ResetForTests();
  // Update finds no music playing and starts the current playlist again. The second draw is 1, so
  // "second" follows.
  EXPECT_EQ(manager->Update(), 0);
  EXPECT_EQ(Messages().front(), u"PlayMusicPlaylist");
  EXPECT_EQ(manager->currentMusicStream, second);
  EXPECT_TRUE(manager->IsPlaying());
}

TEST_F(SoundManager, MutingEffectsAndMusicApartLogsEachChangeOnce) {
  auto manager = GetSoundManager();
  manager->AddSound(u"title", Title(u"title.ogg", 1000, 1), u"");
  manager->PlayMusic(u"title");
  auto music = manager->activeMusicChannel;
  TLogger::ResetForTests();
  // 1 reports a change and 0 that the state was already as asked; a call without a change logs
  // nothing.
  EXPECT_EQ(manager->MuteSfx(1), 1);
  EXPECT_EQ(manager->MuteSfx(1), 0);
  EXPECT_TRUE(manager->HasMutedSfx());
  // IsMuted asks for effects and music together, so it stays false until the music is muted too.
  EXPECT_FALSE(manager->IsMuted());
  EXPECT_EQ(manager->MuteMusic(1), 1);
  EXPECT_TRUE(music->Paused());
  EXPECT_TRUE(manager->IsMuted());
  EXPECT_EQ(manager->Update(), 1);
  EXPECT_EQ(manager->PlayMusic(u"title"), 1);  // muted music starts nothing
  // Mute acts on both kinds and logs its own line before those of the effects and the music.
  EXPECT_EQ(manager->Mute(0), 1);
  EXPECT_FALSE(music->Paused());
  EXPECT_FALSE(manager->HasMutedMusic());
  EXPECT_EQ(manager->MuteMusic(0), 0);
  // Five lines for the whole sequence: the repeated calls and the start refused while muted leave
  // no trace.
  EXPECT_EQ(Messages(),
            (std::vector<String>{u"Muting all sound effects", u"Muting music", u"Unmuting all sounds",
                                 u"Unmuting all sound effects", u"Unmuting music"}));
  manager->MuteMusic(1);
  EXPECT_EQ(manager->Update(), 0);  // music muted, effects on
}

TEST_F(SoundManager, EffectsPlayOnlyWhileTheyAreOn) {
  auto manager = GetSoundManager();
  auto channel = AllocChannel();
  manager->PlaySfx(Effect(), channel);
  EXPECT_TRUE(channel->Playing());
  // Stopped first, so that the next check can fail if the muted effect starts.
  channel->Stop();
  manager->MuteSfx(1);
  manager->PlaySfx(Effect(), channel);
  EXPECT_FALSE(channel->Playing());
  manager->MuteSfx(0);
  manager->PlaySfx(nullptr, channel);
  EXPECT_FALSE(channel->Playing());
  // No sound was added under this name, and the volume is given all the same.
  EXPECT_FLOAT_EQ(manager->GetSfxVolume(u"any"), 0.2f);
}

// The real RtAudio output: tools/test.sh runs a JACK server with its dummy driver (named in
// ZEVRA_JACK_SERVER); "AUTOMATIC" finds it as RtAudio's first host API.
TEST_F(SoundManager, APlaylistPlaysThroughTheRealEngine) {
  // Null takes the recorded output away, so that the real one is opened. This must happen before
  // the manager is created.
  SetAudioOutput(nullptr);
  auto manager = GetSoundManager();
  // Without a device the test is skipped, but when the script has announced its server, a failed
  // start is an error and not a reason to skip.
  if (!TSoundManager::audioEngineEnabled) {
    ASSERT_EQ(std::getenv("ZEVRA_JACK_SERVER"), nullptr)
        << "the JACK server of tools/test.sh does not answer";
    GTEST_SKIP() << "no sound device and no JACK server (tools/test.sh starts one)";
  }
  EXPECT_TRUE(Logged(u"initialized with engine \"AUTOMATIC\"."));
  manager->AddSound(u"title", Title(u"title.ogg", 300, 0), u"default");
  manager->PlayMusicPlaylist(u"default");
  const auto start = std::chrono::steady_clock::now();
  // The real output plays in its own time, so the test has to wait for it. The limit of ten
  // seconds keeps a stalled device from hanging the run.
  while (manager->IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(manager->IsPlaying());
  // The 300 ms title has to take about its length in real time. A much shorter run would mean that
  // the frames were not paced by the device; 50 ms are left because the clock is read after the
  // start.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST_F(SoundManager, WithoutADeviceOrServerSoundIsDisabledCleanly) {
  const char* previous = std::getenv("JACK_DEFAULT_SERVER");
  // Copied, because the pointer returned by getenv may become invalid once setenv changes the
  // variable.
  const std::string saved = previous ? previous : "";
  setenv("JACK_DEFAULT_SERVER", "zevra-no-such-server", 1);
  // Keeps the JACK library from starting a server of its own when it finds none.
  setenv("JACK_NO_START_SERVER", "1", 1);
  SetAudioOutput(nullptr);
  GetSoundManager();
  // The flag is kept and the driver closed before the server name is put back. GTEST_SKIP leaves
  // the function, so the restoring has to come before it.
  const bool enabled = TSoundManager::audioEngineEnabled;
  CloseAudioDriver();
  // A variable that did not exist is removed again, as one with an empty value would not be the
  // same.
  if (previous) {
    setenv("JACK_DEFAULT_SERVER", saved.c_str(), 1);
  } else {
    unsetenv("JACK_DEFAULT_SERVER");
  }
  if (enabled) GTEST_SKIP() << "this machine has a sound device besides JACK";
  EXPECT_TRUE(Logged(u"audio engine \"AUTOMATIC\" (configured) failed."));
  EXPECT_TRUE(Logged(u"No working audio engine found. Disabling sound."));
}
