/*
 * Decodes Ogg Vorbis files built in memory, either whole through DecodeVorbisFile or piecewise
 * through VorbisDecoder. Each test places its bytes under a name with seams.files, then opens that
 * name. Later tests cover files that are missing, cut short or overwritten.
 */
#include "Qelt/platform/vorbisdecoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/audiofiles.h"
#include "support/seams.h"

namespace {

class VorbisDecoding : public testing::Test {
 protected:
  ScopedSeams seams;
};

// The largest absolute sample, or 0 when there are none.
float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

}  // namespace

TEST_F(VorbisDecoding, DecodesTheWholeFileWithItsFormat) {
  struct Case {
    int channels, rate, frames;
  };
  for (const Case& c : {Case{1, 22050, 5000}, Case{2, 44100, 12345}}) {
    seams.files->SetFile(u"tone.ogg", OggVorbisFile(c.channels, c.rate, c.frames));
    PcmSound sound;
    String error;
    ASSERT_TRUE(DecodeVorbisFile(u"tone.ogg", sound, error)) << ToUtf8(error);
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.sampleRate, c.rate);
    EXPECT_EQ(sound.Frames(), c.frames);
    EXPECT_NEAR(Peak(sound.samples), 0.5f, 0.1f);  // the encoded tone's amplitude
  }
}

TEST_F(VorbisDecoding, StreamsInPiecesAndRewindsToTheSameFrames) {
  seams.files->SetFile(u"tone.ogg", OggVorbisFile(2, 44100, 3000));
  String error;
  auto decoder = VorbisDecoder::Open(u"tone.ogg", error);
  ASSERT_TRUE(decoder) << ToUtf8(error);
  auto readAll = [&] {
    std::vector<float> all;
    float piece[2 * 700];
    // Read counts in frames, while the buffer holds two interleaved samples per frame: got frames
    // add 2 * got floats. A read may return fewer than the 700 asked for; the loop ends at the
    // first result that is not positive.
    for (int64_t got; (got = decoder->Read(piece, 700)) > 0;) all.insert(all.end(), piece, piece + 2 * got);
    return all;
  };
  const std::vector<float> first = readAll();
  EXPECT_EQ(first.size(), 2u * 3000);
  float rest[20];
  EXPECT_EQ(decoder->Read(rest, 10), 0);  // at the end
  ASSERT_TRUE(decoder->Rewind());
  EXPECT_EQ(readAll(), first);
}

TEST_F(VorbisDecoding, MissingGarbageAndDamagedFilesFailWithAReason) {
  // The text begins with the mark of an Ogg page, so four matching bytes alone must not be enough.
  seams.files->SetFile(u"text.ogg", "OggS but then nothing of the sort");
  struct Case {
    const char16_t* path;
    const char16_t* error;
  };
  for (const Case& c : {Case{u"missing.ogg", u"cannot open \"missing.ogg\""},
                        Case{u"text.ogg", u"\"text.ogg\": not an Ogg Vorbis file"}}) {
    String error;
    EXPECT_FALSE(VorbisDecoder::Open(c.path, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(VorbisDecoding, CutOrOverwrittenFilesNeverCrash) {
  const std::string file = OggVorbisFile(1, 22050, 20000);
  // Gives about 40 cuts instead of one per byte. The file must have at least 40 bytes, or the step
  // would be 0 and the loops below would not end.
  const std::size_t step = file.size() / 40;
  for (std::size_t length = 0; length < file.size(); length += step) {
    seams.files->SetFile(u"cut.ogg", file.substr(0, length));
    PcmSound sound;
    String error;
    // A cut inside the headers is an error; a cut later leaves the frames before it.
    if (DecodeVorbisFile(u"cut.ogg", sound, error)) {
      // Every cut drops at least the last byte, and the frames that end there must be missing from
      // the count.
      EXPECT_LT(sound.Frames(), 20000) << length;
    } else {
      EXPECT_FALSE(error.empty()) << length;
    }
  }
  for (std::size_t at = 0; at < file.size(); at += step) {
    std::string damaged = file;
    // Overwrites up to 16 bytes with a fixed pattern, so a failure can be repeated; the minimum
    // keeps the last window inside the file.
    for (std::size_t i = at; i < std::min(at + 16, damaged.size()); ++i)
      damaged[i] = static_cast<char>(i * 37);
    seams.files->SetFile(u"damaged.ogg", damaged);
    PcmSound sound;
    String error;
    // Damage may still decode, but it must not yield more frames than were encoded.
    if (DecodeVorbisFile(u"damaged.ogg", sound, error)) {
      EXPECT_LE(sound.Frames(), 20000) << at;
    }
  }
}
