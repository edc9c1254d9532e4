/*
 * Encodes pictures, loads them back and compares the pixels, then damages the data to see that
 * loading fails cleanly. PNG files come from the code under test, while JPEG files are made by the
 * helper below, as saving is tested for PNG alone. LoadPixmap reads a named file and
 * LoadPixmapFromMemory takes the bytes directly; both return null on failure and put the reason
 * into the error string. ScopedSeams supplies the file system for tests that write or fake files.
 */
#include "Qelt/platform/pixmapfile.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Qelt/platform/pngcodec.h"
#include "support/seams.h"

namespace {

// A small JPEG made with libjpeg's compressor: one colour, or grey when components is 1; with
// noise set every byte is varied, so that the scan data is long.
std::string EncodeJpeg(int width, int height, int components, const uint8_t colour[3], bool noise = false) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error handler must be in place before jpeg_create_compress, which may already report
  // through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer itself and may replace it as the data grows, so the pointer and
  // size are final only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so that has to be set first.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<std::size_t>(width * components));
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width * components; ++x) {
      // The cast wraps the sum at 256. With noise, x = 1 in row 2 adds 37 + 182 = 219 to its
      // colour byte. With one component just colour[0] is read, so a one-element array is enough.
      row[x] = static_cast<uint8_t>(colour[x % components] + (noise ? x * 37 + info.next_scanline * 91 : 0));
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  // The buffer was allocated with malloc and belongs to the caller; the string above already holds
  // a copy.
  std::free(buffer);
  return bytes;
}

// Gives the 15 pixels different values and varies each channel on its own, so swapped channels or
// axes show up. Pixel (4, 2) has alpha 170, red 200, green 200 and blue 8, which is 0xAAC8C808. In
// RGB888 the alpha is lost on writing.
PixmapPtr Gradient(int format) {
  auto pixmap = TPixmap::Create(5, 3, format);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      pixmap->WritePixel(x, y,
                         (uint32_t(40 * x + 10) << 24) | (uint32_t(50 * x) << 16) | (uint32_t(100 * y) << 8) |
                             uint32_t(x * y));
    }
  }
  return pixmap;
}

void ExpectSamePixels(const TPixmap& a, const TPixmap& b) {
  // The sizes are asserted first, because a mismatch would make the pixel comparison meaningless.
  // ASSERT leaves just this helper, not the calling test.
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) EXPECT_EQ(a.ReadPixel(x, y), b.ReadPixel(x, y)) << x << "," << y;
  }
}

// JPEG is lossy, so each channel may differ by up to 4. Alpha is not compared.
bool Near(uint32_t argb, int r, int g, int b) {
  return std::abs(int((argb >> 16) & 255) - r) <= 4 && std::abs(int((argb >> 8) & 255) - g) <= 4 &&
         std::abs(int(argb & 255) - b) <= 4;
}

}  // namespace

TEST(PixmapFile, PngRoundTripKeepsPixelsAndFormat) {
  ScopedSeams seams;
  for (int format : {PF_RGBA8888, PF_RGB888}) {
    auto pixmap = Gradient(format);
    String error;
    ASSERT_TRUE(SavePixmapPNG(*pixmap, u"out.png", &error)) << ToUtf8(error);
    auto loaded = LoadPixmap(u"out.png", &error);
    ASSERT_NE(loaded, nullptr) << ToUtf8(error);
    // An opaque picture must not gain an alpha channel on the way, nor the other lose it.
    EXPECT_EQ(loaded->Format(), format);
    ExpectSamePixels(*pixmap, *loaded);
  }
}

TEST(PixmapFile, A8AndWindowsSaveAsWhatTheyShow) {
  auto a8 = TPixmap::Create(3, 2, PF_A8);
  a8->WritePixel(1, 1, 0x80000000u);
  std::string bytes;
  ASSERT_TRUE(EncodePng(*a8, bytes));
  auto back = LoadPixmapFromMemory(bytes);
  EXPECT_EQ(back->ReadPixel(1, 1), 0x80FFFFFFu);
  // A pixel never written has alpha 0 but still reads as white, since A8 stores no colour.
  EXPECT_EQ(back->ReadPixel(0, 0), 0x00FFFFFFu);
  auto gradient = Gradient(PF_RGBA8888);
  // The window's rows lie a full parent row apart, so the encoder has to step by the pitch;
  // packing rows by width would pick up neighbouring pixels.
  auto window = gradient->Window(1, 1, 3, 2);
  // The string still holds the first PNG, so encoding must replace its contents and not append to
  // them.
  ASSERT_TRUE(EncodePng(*window, bytes));
  ExpectSamePixels(*window, *LoadPixmapFromMemory(bytes));
}

TEST(PixmapFile, CommittedFixturesLoadFromTheRealFileSystem) {
  String error;
  auto png = LoadPixmap(FixturePath("images/quad.png"), &error);
  ASSERT_NE(png, nullptr) << ToUtf8(error);
  EXPECT_EQ(png->Width(), 4);
  EXPECT_EQ(png->ReadPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(png->ReadPixel(3, 0), 0xFF00FF00u);
  EXPECT_EQ(png->ReadPixel(0, 3), 0xFF0000FFu);
  // The four corners differ, so a picture loaded mirrored or upside down would fail here.
  EXPECT_EQ(png->ReadPixel(3, 3), 0x00000000u);
  auto jpeg = LoadPixmap(FixturePath("images/orange.jpg"), &error);
  ASSERT_NE(jpeg, nullptr) << ToUtf8(error);
  EXPECT_EQ(jpeg->Format(), PF_RGB888);
  EXPECT_EQ(jpeg->Width(), 16);
  EXPECT_TRUE(Near(jpeg->ReadPixel(7, 9), 200, 100, 50));
}

TEST(PixmapFile, JpegDecodesColourAndGrey) {
  const uint8_t colour[3] = {30, 160, 220};
  // Neither side is a multiple of JPEG's 8-pixel blocks, so the last pixel checked comes from a
  // partly used block.
  auto rgb = LoadPixmapFromMemory(EncodeJpeg(13, 7, 3, colour));
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->Width(), 13);
  EXPECT_EQ(rgb->Height(), 7);
  EXPECT_TRUE(Near(rgb->ReadPixel(12, 6), 30, 160, 220));
  const uint8_t grey[1] = {90};
  auto expanded = LoadPixmapFromMemory(EncodeJpeg(9, 9, 1, grey));
  ASSERT_NE(expanded, nullptr);
  // There is no grey pixmap format, so one component is spread to all three channels.
  EXPECT_EQ(expanded->Format(), PF_RGB888);
  EXPECT_TRUE(Near(expanded->ReadPixel(8, 8), 90, 90, 90));
}

// Every cut of a valid file gives null with a reason, never a crash or a half image.
TEST(PixmapFile, TruncatedFilesGiveNullWithAReason) {
  std::string png;
  ASSERT_TRUE(EncodePng(*Gradient(PF_RGBA8888), png));
  const uint8_t colour[3] = {1, 2, 3};
  // Noise makes the scan data long, so that many of the cuts fall inside it.
  const std::string jpeg = EncodeJpeg(24, 24, 3, colour, true);
  // A PNG whose pixel data is complete loads without its closing chunk (12 bytes).
  const std::size_t pngEnd = png.size() - 12;
  // as_const gives both pointers the same type, which the braced list needs.
  for (const std::string* file : {&std::as_const(png), &jpeg}) {
    const std::size_t end = file == &png ? pngEnd : file->size();
    // The limit itself is excluded, so the longest JPEG tried lacks just its last byte.
    for (std::size_t length = 0; length < end; ++length) {
      // A new string for each cut, so a reason left from the previous one cannot satisfy the
      // check.
      String error;
      EXPECT_EQ(LoadPixmapFromMemory(std::string_view(*file).substr(0, length), &error), nullptr) << length;
      EXPECT_FALSE(error.empty());
    }
  }
  ExpectSamePixels(*Gradient(PF_RGBA8888), *LoadPixmapFromMemory(png.substr(0, pngEnd)));
}

TEST(PixmapFile, CorruptFilesGiveNullWithAReason) {
  std::string png;
  ASSERT_TRUE(EncodePng(*Gradient(PF_RGB888), png));
  png[png.size() / 2] ^= 0x55;  // inside the compressed data: checksum and inflate fail
  String error;
  EXPECT_EQ(LoadPixmapFromMemory(png, &error), nullptr);
  EXPECT_EQ(error.substr(0, 4), u"PNG:");

  // An end-of-image marker in the middle of the scan data: the picture would be incomplete.
  const uint8_t colour[3] = {200, 10, 10};
  std::string jpeg = EncodeJpeg(32, 32, 3, colour, true);
  // FF DA is the start-of-scan marker; the compressed picture data follows its header.
  const std::size_t scan = jpeg.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  // Halfway between that marker and the end of the file, well clear of the headers. Replacing two
  // bytes with two keeps the length.
  const std::size_t middle = scan + (jpeg.size() - scan) / 2;
  jpeg.replace(middle, 2, "\xFF\xD9");
  EXPECT_EQ(LoadPixmapFromMemory(jpeg, &error), nullptr);
  EXPECT_EQ(error.substr(0, 5), u"JPEG:");

  // Keeps the start-of-image marker and follows it with FF bytes, which JPEG allows as fill before
  // a marker. The marker itself never comes, so the reader has to stop at the end of the data.
  std::string header = EncodeJpeg(8, 8, 3, colour).substr(0, 2) + std::string(40, '\xFF');
  EXPECT_EQ(LoadPixmapFromMemory(header, &error), nullptr);
}

TEST(PixmapFile, OtherDataAndMissingFilesGiveNull) {
  ScopedSeams seams;
  // The content decides the type, not the name's ending.
  seams.files->SetFile(u"text.png", "hello, not a picture");
  String error;
  EXPECT_EQ(LoadPixmap(u"text.png", &error), nullptr);
  EXPECT_EQ(error, u"\"text.png\": not a PNG or JPEG image");
  EXPECT_EQ(LoadPixmap(u"missing.png", &error), nullptr);
  EXPECT_EQ(error, u"cannot read \"missing.png\"");
  // Empty input is too short for either signature and must be refused without reading from it.
  EXPECT_EQ(LoadPixmapFromMemory("", &error), nullptr);
  // Makes the write fail after a valid picture was given, so the error has to come from the file
  // and not from the encoder.
  seams.files->readOnly.insert(u"locked.png");
  EXPECT_FALSE(SavePixmapPNG(*Gradient(PF_RGB888), u"locked.png", &error));
  EXPECT_EQ(error, u"cannot write \"locked.png\"");
}
