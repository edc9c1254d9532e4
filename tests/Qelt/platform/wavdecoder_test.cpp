/*
 * Feeds WAV files built in memory to DecodeWav through the Decode helper and compares samples,
 * format and error texts. WavFields describes a header, and WavFile joins it with the raw sample
 * bytes. The tests cover the accepted formats, extra chunks, refused headers and a file cut at
 * every length.
 */
#include "Qelt/platform/wavdecoder.h"

#include <gtest/gtest.h>

#include "support/audiofiles.h"

namespace {

// Every call also checks that success and an empty reason go together, so tests that ignore the
// error still notice one. The reason is kept in a local because the caller may pass no error
// pointer.
PcmSound Decode(const std::string& bytes, String* error = nullptr) {
  PcmSound sound;
  String reason;
  const bool ok = DecodeWav(bytes, sound, reason);
  if (error) *error = reason;
  EXPECT_EQ(ok, reason.empty()) << ToUtf8(reason);
  return sound;
}

}  // namespace

TEST(WavDecoder, ReadsEachSupportedKindOfPcm) {
  struct Case {
    const char* label;
    int channels, bits;
    std::string data;
    std::vector<float> samples;
  };
  // The byte strings carry explicit lengths because they contain zero bytes. 8-bit samples are
  // unsigned around 128: 0x40 gives (64 - 128) / 128 = -0.5. 16-bit samples are signed with the
  // low byte first: 00 40 is 0x4000 = 16384, and 16384 / 32768 = 0.5.
  const Case cases[] = {
      {"8-bit mono", 1, 8, std::string("\x00\x80\xFF", 3), {-1.0f, 0.0f, 127 / 128.0f}},
      {"8-bit stereo", 2, 8, std::string("\x40\xC0", 2), {-0.5f, 0.5f}},
      {"16-bit mono", 1, 16, std::string("\x00\x80\xFF\x7F\x00\x00", 6), {-1.0f, 32767 / 32768.0f, 0.0f}},
      {"16-bit stereo", 2, 16, std::string("\x00\x40\x00\xC0", 4), {0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    WavFields fields;
    fields.channels = c.channels;
    fields.bits = c.bits;
    fields.sampleRate = 11025;
    const PcmSound sound = Decode(WavFile(fields, c.data));
    EXPECT_EQ(sound.channels, c.channels) << c.label;
    EXPECT_EQ(sound.sampleRate, 11025) << c.label;
    EXPECT_EQ(sound.samples, c.samples) << c.label;
  }
}

TEST(WavDecoder, SkipsOtherChunksWithTheirPaddingAndDropsAPartialFrame) {
  WavFields fields;
  fields.channels = 2;
  fields.chunksBefore = std::string(
      "LIST\x03\x00\x00\x00"
      "abc\x00",
      12);  // odd size, one pad byte
  // A stereo 16-bit frame takes 4 bytes, so the fifth byte is an incomplete frame and is dropped.
  const PcmSound sound = Decode(WavFile(fields, std::string("\x00\x40\x00\xC0\x11", 5)));
  EXPECT_EQ(sound.samples, (std::vector<float>{0.5f, -0.5f}));
  EXPECT_EQ(sound.Frames(), 1);
}

TEST(WavDecoder, RefusesWhatItCannotPlay) {
  const std::string data(8, '\0');
  // Builds a file from default fields with one change applied, so each refusal below can be traced
  // to that change.
  auto with = [&](auto change) {
    WavFields fields;
    change(fields);
    return WavFile(fields, data);
  };
  struct Case {
    const char* label;
    std::string bytes;
    const char16_t* error;
  };
  // The last case declares 9 data bytes while the file holds 8.
  const Case cases[] = {
      {"empty", "", u"not a RIFF WAVE file"},
      {"other container", "RIFX\x10\x00\x00\x00WAVE", u"not a RIFF WAVE file"},
      {"float samples", with([](WavFields& f) { f.format = 3; }), u"WAV encoding 3 is not PCM"},
      {"24 bits", with([](WavFields& f) { f.bits = 24; }), u"WAV with 24-bit samples (8 or 16 are played)"},
      {"3 channels", with([](WavFields& f) { f.channels = 3; }), u"WAV with 3 channels (1 or 2 are played)"},
      {"no rate", with([](WavFields& f) { f.sampleRate = 0; }), u"WAV sample rate 0 is out of range"},
      {"block size", with([](WavFields& f) { f.blockAlign = 3; }),
       u"WAV block size does not match its format"},
      {"no format", with([](WavFields& f) { f.formatChunk = false; }), u"WAV data comes before its format"},
      {"no data", with([](WavFields& f) { f.dataChunk = false; }), u"WAV has no data chunk"},
      {"data too long", with([](WavFields& f) { f.declaredDataSize = 9; }),
       u"WAV chunk \"data\" is truncated"},
  };
  for (const Case& c : cases) {
    String error;
    Decode(c.bytes, &error);
    EXPECT_EQ(error, c.error) << c.label;
  }
}

TEST(WavDecoder, EveryTruncationIsAnErrorNeverACrash) {
  const std::string file = Wav16(2, 22050, std::vector<float>(64, 0.25f));
  // Starts with an empty file and stops one byte short of the full one, so cuts fall in the
  // headers as well as in the samples.
  for (std::size_t length = 0; length < file.size(); ++length) {
    String error;
    Decode(file.substr(0, length), &error);
    EXPECT_FALSE(error.empty()) << length;
  }
  // The uncut file decodes, so the errors above come from the cutting: 64 samples on 2 channels
  // are 32 frames.
  EXPECT_EQ(Decode(file).Frames(), 32);
}
