/*
 * Decodes Ogg Vorbis data from the file system's streams into interleaved float samples, either
 * piecewise or as a whole sound. The callbacks let vorbisfile read, seek and tell on a FileStream.
 * Open must succeed first, because it fixes the channel count and rate that later reads are
 * checked against. DecodeVorbisFile is built on the same decoder and reads until no frames come
 * back.
 */
#include "Qelt/platform/vorbisdecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>

#include "Qelt/platform/files.h"

namespace {

// Follows fread: the result counts whole items, not bytes, and a negative byte count becomes 0.
std::size_t ReadCallback(void* buffer, std::size_t size, std::size_t count, void* source) {
  if (size == 0 || count == 0) return 0;
  const int64_t read = static_cast<FileStream*>(source)->Read(buffer, static_cast<int64_t>(size * count));
  return read > 0 ? static_cast<std::size_t>(read) / size : 0;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  auto* stream = static_cast<FileStream*>(source);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = stream->Position();
  if (whence == SEEK_END) base = stream->Size();
  const int64_t target = base + offset;
  // Vorbisfile expects 0 for success and -1 for failure; a target before the start or past the end
  // is refused without moving the stream.
  return target >= 0 && target <= stream->Size() && stream->Seek(target) ? 0 : -1;
}

long TellCallback(void* source) { return static_cast<long>(static_cast<FileStream*>(source)->Position()); }

String VorbisError(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return u"not an Ogg Vorbis file";
    case OV_EBADHEADER:
      return u"invalid Vorbis header";
    case OV_EVERSION:
      return u"unsupported Vorbis version";
    case OV_EREAD:
      return u"read error";
    default:
      return u"Vorbis error " + IntToText(code);
  }
}

}  // namespace

struct VorbisDecoder::State {
  std::unique_ptr<FileStream> stream;
  OggVorbis_File file{};
  bool open = false;
  // The destructor body runs before the members are destroyed, so the stream still exists while
  // ov_clear works on the file.
  ~State() {
    if (open) ov_clear(&file);
  }
};

VorbisDecoder::~VorbisDecoder() = default;

std::unique_ptr<VorbisDecoder> VorbisDecoder::Open(const String& path, String& error) {
  auto state = std::make_unique<State>();
  state->stream = GetFileSystem().Open(path, FileMode::Read);
  if (!state->stream) {
    error = u"cannot open \"" + path + u"\"";
    return nullptr;
  }
  // The close callback is null because State owns the stream; ov_clear then leaves it alone and
  // the unique_ptr frees it.
  const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
  const int result = ov_open_callbacks(state->stream.get(), &state->file, nullptr, 0, callbacks);
  if (result < 0) {
    error = u"\"" + path + u"\": " + VorbisError(result);
    return nullptr;
  }
  // Set before the format check, so that the early return below still clears the opened file.
  // After a failed ov_open_callbacks it stays false and ov_clear is not called.
  state->open = true;
  const vorbis_info* info = ov_info(&state->file, -1);
  if (!info || (info->channels != 1 && info->channels != 2) || info->rate <= 0) {
    error = u"\"" + path + u"\": only mono and stereo Vorbis is played";
    return nullptr;
  }
  std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder());
  decoder->channels_ = info->channels;
  decoder->sampleRate_ = static_cast<int>(info->rate);
  decoder->state_ = std::move(state);
  return decoder;
}

int64_t VorbisDecoder::Read(float* out, int64_t frames) {
  int64_t done = 0;
  while (done < frames) {
    float** pcm = nullptr;
    int link = 0;
    const int want = static_cast<int>(std::min<int64_t>(frames - done, 4096));
    const long got = ov_read_float(&state_->file, &pcm, want, &link);
    if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
    // Frames decoded before an error are delivered first; -1 is returned only when this call has
    // none.
    if (got < 0) return done > 0 ? done : -1;
    if (got == 0) break;
    const vorbis_info* info = ov_info(&state_->file, link);
    // Chained streams can change format between sections. The caller's buffer is laid out for the
    // channels found at opening, so a differing section ends the call before its samples are
    // written.
    if (!info || info->channels != channels_ || info->rate != sampleRate_) break;
    float* to = out + done * channels_;
    // Vorbisfile gives one array per channel; this interleaves them. In stereo with 100 frames
    // done, writing starts at out + 200 as left, right, left, right.
    for (long i = 0; i < got; ++i)
      for (int c = 0; c < channels_; ++c) *to++ = pcm[c][i];
    done += got;
  }
  return done;
}

bool VorbisDecoder::Rewind() { return ov_seekable(&state_->file) && ov_raw_seek(&state_->file, 0) == 0; }

bool DecodeVorbisFile(const String& path, PcmSound& sound, String& error) {
  auto decoder = VorbisDecoder::Open(path, error);
  if (!decoder) return false;
  std::vector<float> samples;
  const int channels = decoder->Channels();
  constexpr int64_t kChunk = 4096;
  for (;;) {
    const std::size_t at = samples.size();
    // Room for a full chunk is added, then trimmed to what was read: in stereo 8192 samples are
    // added, and 1000 frames keep 2000 of them. A short read does not end the loop, only a read of
    // 0 frames does.
    samples.resize(at + kChunk * channels);
    const int64_t got = decoder->Read(samples.data() + at, kChunk);
    if (got < 0) {
      error = u"\"" + path + u"\": corrupt Vorbis data";
      return false;
    }
    samples.resize(at + static_cast<std::size_t>(got) * channels);
    if (got == 0) break;
  }
  // The sound is filled only after everything decoded, so a failure leaves the caller's object
  // untouched.
  sound.channels = channels;
  sound.sampleRate = decoder->SampleRate();
  sound.samples = std::move(samples);
  return true;
}
