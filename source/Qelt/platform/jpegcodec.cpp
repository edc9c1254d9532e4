#include "Qelt/platform/jpegcodec.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// Everything libjpeg touches, in one plain struct owned by the caller: the decoding frame below
// holds no object with a destructor, so the long jump of an error skips nothing.
struct JpegJob {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  jpeg_source_mgr source;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  const char* failure;  // our own reason, when not libjpeg's
};

JpegJob& JobOf(j_common_ptr info) { return *reinterpret_cast<JpegJob*>(info->client_data); }

void OnError(j_common_ptr info) {
  JpegJob& job = JobOf(info);
  (*info->err->format_message)(info, job.message);
  std::longjmp(job.jump, 1);
}

// Warnings (level -1) report corrupt data: treated as errors. Trace messages are dropped.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0) OnError(info);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// All data is in memory from the start: asking for more means the file is truncated.
boolean FillInput(j_decompress_ptr info) {
  JpegJob& job = JobOf(reinterpret_cast<j_common_ptr>(info));
  job.failure = "Premature end of JPEG file";
  std::longjmp(job.jump, 1);
}

void SkipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& source = *info->src;
  if (static_cast<std::size_t>(count) > source.bytes_in_buffer) FillInput(info);
  source.next_input_byte += count;
  source.bytes_in_buffer -= static_cast<std::size_t>(count);
}

// Expands greyscale bytes in place to RGB (the row has room for three bytes per pixel).
void ExpandGrey(uint8_t* row, int width) {
  for (int x = width - 1; x >= 0; --x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = row[x];
}

bool Decode(JpegJob& job, PixmapPtr& result) {
  if (setjmp(job.jump)) {
    jpeg_destroy_decompress(&job.info);
    return false;
  }
  jpeg_create_decompress(&job.info);
  job.info.client_data = &job;
  job.info.src = &job.source;
  jpeg_read_header(&job.info, TRUE);
  const bool grey = job.info.num_components == 1;
  if (!grey && job.info.num_components != 3) {
    job.failure = "unsupported JPEG colour space";
    std::longjmp(job.jump, 1);
  }
  job.info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&job.info);
  // The caller owns the pixmap; the temporary pointer is gone before any further libjpeg call.
  result = TPixmap::Create(static_cast<int>(job.info.output_width), static_cast<int>(job.info.output_height),
                           PF_RGB888);
  if (!result) {
    job.failure = "JPEG image too large";
    std::longjmp(job.jump, 1);
  }
  while (job.info.output_scanline < job.info.output_height) {
    JSAMPROW row = result->Row(static_cast<int>(job.info.output_scanline));
    jpeg_read_scanlines(&job.info, &row, 1);
    if (grey) ExpandGrey(row, result->Width());
  }
  jpeg_finish_decompress(&job.info);
  jpeg_destroy_decompress(&job.info);
  return true;
}

}  // namespace

bool IsJpegData(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
         static_cast<uint8_t>(bytes[1]) == 0xD8 && static_cast<uint8_t>(bytes[2]) == 0xFF;
}

PixmapPtr DecodeJpeg(std::string_view bytes, String* error) {
  JpegJob job;
  std::memset(&job, 0, sizeof job);
  job.info.err = jpeg_std_error(&job.errors);
  job.errors.error_exit = OnError;
  job.errors.emit_message = OnMessage;
  job.source.init_source = InitSource;
  job.source.fill_input_buffer = FillInput;
  job.source.skip_input_data = SkipInput;
  job.source.resync_to_restart = jpeg_resync_to_restart;
  job.source.term_source = TermSource;
  job.source.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.data());
  job.source.bytes_in_buffer = bytes.size();
  PixmapPtr result;
  if (Decode(job, result)) return result;
  if (error) *error = FromUtf8(std::string("JPEG: ") + (job.failure ? job.failure : job.message));
  return nullptr;
}
