/*
 * Turns the bytes of a WAV file held in memory into float samples. DecodeWav checks the container
 * header, then walks the chunks in file order: the format chunk goes through ReadFormat into a
 * Format, and the first data chunk after it is converted by ConvertSamples and ends the walk. The
 * format must come first, since the sample width and block size decide how the data is read.
 */
#include "Qelt/platform/wavdecoder.h"

#include <cstdint>

namespace {

constexpr int kMaxSampleRate = 384000;

uint32_t Le32(std::string_view bytes, std::size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

uint16_t Le16(std::string_view bytes, std::size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

struct Format {
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  int blockAlign = 0;
};

// Checks the "fmt " chunk; an empty text when it describes PCM this reader plays.
String ReadFormat(std::string_view chunk, Format& format) {
  if (chunk.size() < 16) return u"WAV format chunk is too short";
  const int tag = Le16(chunk, 0);
  format.channels = Le16(chunk, 2);
  const uint32_t rate = Le32(chunk, 4);
  format.blockAlign = Le16(chunk, 12);
  format.bits = Le16(chunk, 14);
  if (tag != 1) return u"WAV encoding " + IntToText(tag) + u" is not PCM";
  if (format.channels != 1 && format.channels != 2)
    return u"WAV with " + IntToText(format.channels) + u" channels (1 or 2 are played)";
  if (format.bits != 8 && format.bits != 16)
    return u"WAV with " + IntToText(format.bits) + u"-bit samples (8 or 16 are played)";
  if (rate == 0 || rate > kMaxSampleRate) return u"WAV sample rate " + UIntToText(rate) + u" is out of range";
  // The block size must be one sample per channel, so 16-bit stereo needs 2 * 16 / 8 = 4 bytes.
  // After the checks above it cannot be 0, which ConvertSamples relies on when it divides by it.
  if (format.blockAlign != format.channels * format.bits / 8)
    return u"WAV block size does not match its format";
  format.sampleRate = static_cast<int>(rate);
  return String();
}

void ConvertSamples(std::string_view data, const Format& format, std::vector<float>& samples) {
  // Whole blocks only: 10 bytes of 16-bit stereo give 10 / 4 = 2 blocks and so 4 samples; the last
  // 2 bytes are dropped.
  const std::size_t count = data.size() / format.blockAlign * format.channels;
  samples.resize(count);
  if (format.bits == 8) {
    // Unsigned 8-bit samples are centred on 128: 0 becomes -1.0, 128 becomes 0.0 and 255 about
    // 0.992.
    for (std::size_t i = 0; i < count; ++i) samples[i] = (static_cast<unsigned char>(data[i]) - 128) / 128.0f;
  } else {
    for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(Le16(data, 2 * i)) / 32768.0f;
  }
}

}  // namespace

bool DecodeWav(std::string_view bytes, PcmSound& sound, String& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = u"not a RIFF WAVE file";
    return false;
  }
  Format format;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t size = Le32(bytes, at + 4);
    at += 8;
    // Comparing with the bytes left, rather than adding size to at, cannot overflow.
    if (size > bytes.size() - at) {
      error = u"WAV chunk \"" + FromLatin1(id) + u"\" is truncated";
      return false;
    }
    const std::string_view chunk = bytes.substr(at, size);
    if (id == "fmt ") {
      error = ReadFormat(chunk, format);
      if (!error.empty()) return false;
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        error = u"WAV data comes before its format";
        return false;
      }
      sound.channels = format.channels;
      sound.sampleRate = format.sampleRate;
      ConvertSamples(chunk, format, sound.samples);
      return true;
    }
    at += size + (size & 1);  // chunks are padded to an even size
  }
  error = haveFormat ? u"WAV has no data chunk" : u"WAV has no format chunk";
  return false;
}
