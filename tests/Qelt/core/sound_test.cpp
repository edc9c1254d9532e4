/*
 * Streams are created from file names, cloned, checked for validity and asked for channels, with
 * the results compared by value, by error text and by logged message. The fixture supplies memory
 * files and a manual clock, so playing times are exact. A stream has no time played until
 * GetChannel has cued its music.
 */
#include "Qelt/core/sound.h"

#include <gtest/gtest.h>

#include "Qelt/platform/exception.h"
#include "soundfixture.h"
#include "support/fieldcopy.h"

namespace {

using MusicStreams = SoundTest;

// Returns the message of a raised Exception, or a fixed text if the call raises nothing, so that a
// missing error shows up as a failed comparison.
String ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& error) {
    return error.Message();
  }
  return u"(no exception)";
}

}  // namespace

TEST_F(MusicStreams, CreateTakesANonEmptyTextAsUrl) {
  EXPECT_EQ(TQeltAudioStream::Create(Value(u"music/a.ogg"), 1)->url, u"music/a.ogg");
  // An empty text and a value that is not a text both leave the url at "unknown".
  EXPECT_EQ(TQeltAudioStream::Create(Value(u""), 0)->url, u"unknown");
  EXPECT_EQ(TQeltAudioStream::Create(Value(TSfxSettings::Create()), 0)->url, u"unknown");
  auto ogg = std::make_shared<TQeltAudioStreamOgg>();
  EXPECT_EQ(&ogg->CreateWithFile(Value(u"b.ogg"), 1, 0), ogg.get());
  EXPECT_EQ(ogg->url, u"b.ogg");
  EXPECT_EQ(ogg->loop, 1);
}

TEST_F(MusicStreams, ClonesKeepTheirClassUrlAndLoopButNotThePlaytime) {
  auto ogg = std::make_shared<TQeltAudioStreamOgg>();
  ogg->CreateWithFile(Value(u"b.ogg"), 1, 0);
  ogg->SetLoopedPlaytime(5000);
  auto clone = ogg->Clone(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<TQeltAudioStreamOgg>(clone));
  EXPECT_EQ(clone->url, u"b.ogg");
  EXPECT_EQ(clone->loop, 1);
  EXPECT_EQ(clone->GetLoopedPlaytime(), 0);
  // Cloning keeps the class both ways: a plain stream does not become an Ogg stream.
  EXPECT_FALSE(
      std::dynamic_pointer_cast<TQeltAudioStreamOgg>(TQeltAudioStream::Create(Value(u"a"), 0)->Clone(0)));
  EXPECT_EQ(CopyByFields(ogg)->GetLoopedPlaytime(), 5000);  // every field is registered
}

TEST_F(MusicStreams, ValidStreamsNameAnExistingFile) {
  seams.files->SetFile(u"music/title.ogg", "x");
  seams.files->CreateFolder(u"music/sub");
  EXPECT_EQ(TQeltAudioStream::Create(Value(u"music/title.ogg"), 0)->isValid(), 1);
  EXPECT_EQ(TQeltAudioStream::Create(Value(u"music/none.ogg"), 0)->isValid(), 0);
  EXPECT_EQ(TQeltAudioStream::Create(Value(u"music/sub"), 0)->isValid(), 0);
}

TEST_F(MusicStreams, AChannelIsCuedPausedAndStartsTheTimePlayed) {
  auto title = Title(u"title.ogg", 500, 1);
  title->SetLoopedPlaytime(500);
  EXPECT_EQ(title->GetLoopedTimePlayed(), 0);  // no channel yet
  auto channel = title->GetChannel(0.25f);
  ASSERT_TRUE(channel);
  EXPECT_TRUE(channel->Paused());
  EXPECT_EQ(channel->Volume(), 0.25f);
  EXPECT_EQ(title->IsPlaying(), 1);
  seams.clock->Advance(200);
  // Time counts from GetChannel even though the channel is still paused: 200 of the 500
  // milliseconds are gone and 300 are left.
  EXPECT_EQ(title->GetLoopedTimePlayed(), 200);
  EXPECT_EQ(title->GetLoopedPlaytimeLeft(), 300);
}

TEST_F(MusicStreams, ChannelsOfMissingOrUnplayableMusicRaise) {
  seams.files->SetFile(u"broken.ogg", "OggS and nothing after it");
  auto empty = TQeltAudioStream::Create(Value(u"x"), 0);
  // Cleared by hand, since Create would turn an empty text into "unknown".
  empty->url.clear();
  EXPECT_EQ(ErrorOf([&] { empty->GetChannel(1); }), u"no url to play");
  for (const char16_t* url : {u"missing.ogg", u"broken.ogg"}) {
    auto stream = TQeltAudioStream::Create(Value(url), 0);
    EXPECT_EQ(ErrorOf([&] { stream->GetChannel(1); }), u"TQeltAudioStream.GetChannel() failed to CueMusic");
    EXPECT_EQ(stream->IsPlaying(), 0);
  }
  // Each unplayable file logs one message, while the empty url raises without logging.
  EXPECT_EQ(Messages(),
            (std::vector<String>{u"cannot open \"missing.ogg\"", u"\"broken.ogg\": not an Ogg Vorbis file"}));
}
