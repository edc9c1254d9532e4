/*
 * Builds sound files in memory as byte strings for tests. The WAV side writes the chunks by hand
 * from a set of fields, so a test can leave out chunks or declare sizes that don't match the data.
 * The Ogg side runs a sine tone through the Vorbis encoder and collects the finished pages.
 */
#include "support/audiofiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Writes the lowest byte first, as RIFF demands on any machine: 16 becomes 10 00 00 00 in hex.
void Put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Keeps the low 16 bits, so negative samples come out in two's complement: -1 gives FF FF.
void Put16(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void WritePage(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

}  // namespace

std::string WavFile(const WavFields& fields, const std::string& data) {
  std::string body = "WAVE" + fields.chunksBefore;
  if (fields.formatChunk) {
    body += "fmt ";
    Put32(body, 16);
    Put16(body, fields.format);
    Put16(body, fields.channels);
    Put32(body, static_cast<uint32_t>(fields.sampleRate));
    // A negative field means "work it out": 2 channels of 16 bits give 4 bytes per frame. Zero or
    // more is written as given, even if it contradicts the rest.
    const int blockAlign = fields.blockAlign >= 0 ? fields.blockAlign : fields.channels * fields.bits / 8;
    Put32(body, static_cast<uint32_t>(fields.sampleRate * blockAlign));
    Put16(body, blockAlign);
    Put16(body, fields.bits);
  }
  if (fields.dataChunk) {
    body += "data";
    Put32(body, static_cast<uint32_t>(fields.declaredDataSize >= 0 ? fields.declaredDataSize : data.size()));
    body += data;
  }
  std::string file = "RIFF";
  // Counts from "WAVE" on, without the 8 bytes of "RIFF" and this size, and follows the real bytes
  // even where the data chunk declares another size.
  Put32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

std::string Wav16(int channels, int sampleRate, const std::vector<float>& samples) {
  std::string data;
  // Samples are expected interleaved and within -1 to 1: 0.5 gives 16384, while values beyond the
  // range would wrap in Put16.
  for (float sample : samples) Put16(data, static_cast<int>(std::lround(sample * 32767)));
  WavFields fields;
  fields.channels = channels;
  fields.sampleRate = sampleRate;
  return WavFile(fields, data);
}

std::string OggVorbisFile(int channels, int sampleRate, int frames, float frequency) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, channels, sampleRate, 0.1f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  std::string out;
  ogg_packet header, commentHeader, codebooks;
  // The three header packets must come before any audio; the flush below then ends their page, so
  // audio starts on a new one.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) WritePage(out, page);

  // Moves all blocks the encoder has ready into packets and full pages; it must run after each
  // write.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) WritePage(out, page);
      }
    }
  };
  constexpr int kChunk = 1024;
  for (int at = 0; at < frames; at += kChunk) {
    const int n = std::min(kChunk, frames - at);
    float** buffer = vorbis_analysis_buffer(&dsp, n);
    for (int i = 0; i < n; ++i) {
      // Uses the position in the whole file, so the wave runs on smoothly from chunk to chunk.
      const float value = 0.5f * std::sin(6.2831853f * frequency * static_cast<float>(at + i) / sampleRate);
      for (int c = 0; c < channels; ++c) buffer[c][i] = value;
    }
    vorbis_analysis_wrote(&dsp, n);
    drain();
  }
  // Writing 0 frames marks the end, which lets the encoder release its last blocks; the final
  // flush writes the page still part full.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page)) WritePage(out, page);

  // Clears in reverse of the setup, since the block refers to the dsp state and that to the info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}
