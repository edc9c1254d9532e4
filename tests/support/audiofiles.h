// Sound files made in memory for the audio tests: WAV files with any header fields (also wrong ones)
// and Ogg Vorbis files encoded with libvorbisenc.
#pragma once

#include <string>
#include <vector>

struct WavFields {
  int format = 1;  // 1 is PCM
  int channels = 1;
  int sampleRate = 22050;
  int bits = 16;
  int blockAlign = -1;  // -1: channels × bits / 8
  bool formatChunk = true;
  bool dataChunk = true;
  std::string chunksBefore;   // raw chunks put before "fmt " (to be skipped)
  int declaredDataSize = -1;  // -1: the size of the data
};

// A RIFF WAVE file with the fields and the raw sample bytes.
std::string WavFile(const WavFields& fields, const std::string& data);
// A 16-bit PCM file of the interleaved samples (-1..1).
std::string Wav16(int channels, int sampleRate, const std::vector<float>& samples);
// A sine tone of the given frames (the same in every channel), Ogg Vorbis encoded.
std::string OggVorbisFile(int channels, int sampleRate, int frames, float frequency = 440);
