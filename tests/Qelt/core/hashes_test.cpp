#include "Qelt/core/hashes.h"

#include <gtest/gtest.h>

TEST(Hashes, MD5MatchesTheStandardDigests) {
  struct Case {
    const char16_t* text;
    const char16_t* digest;
  };
  const Case cases[] = {
      {u"", u"d41d8cd98f00b204e9800998ecf8427e"},
      {u"abc", u"900150983cd24fb0d6963f7d28e17f72"},
      {u"message digest", u"f96b697d7cb7938d525a2f31aaf161d0"},
      // 80 bytes: the padding spills into a second block
      {u"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       u"57edf4a22be3c955ac49da2e2107b67a"},
      // 56 bytes: the length no longer fits the first block
      {u"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", u"8215ef0796a20bcaaae116d3876c664a"},
      // one byte per code unit: U+0161 keeps its low byte 0x61 ("a")
      {u"\u0161", u"0cc175b9c0f1b6a831c399e269772661"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hashes::MD5(c.text), c.digest) << ToUtf8(c.text);
}

TEST(Hashes, RotationsAndLittleEndianHex) {
  EXPECT_EQ(Hashes::Rol(0x80000001u, 1), 0x00000003u);
  EXPECT_EQ(Hashes::Ror(0x00000003u, 1), 0x80000001u);
  EXPECT_EQ(Hashes::Rol(0x12345678u, 32), 0x12345678u);
  EXPECT_EQ(Hashes::Ror(0x12345678u, 0), 0x12345678u);
  EXPECT_EQ(Hashes::LEHex(0x12AB56CDu), u"CD56AB12");
  EXPECT_EQ(Hashes::LEHex(0), u"00000000");
}
