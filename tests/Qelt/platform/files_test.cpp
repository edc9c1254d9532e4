/*
 * Tests text decoding, the file system in its in-memory and real forms, and the replaceable clock,
 * console and random source. The same functions, such as GetFileSystem and WriteFileBytes, serve
 * both forms: while a ScopedSeams object lives they work on memory, and otherwise on the disk. The
 * in-memory file system is held to the same error reasons as the real one, so that tests built on
 * it see realistic failures.
 */
#include "Qelt/platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "Qelt/platform/clock.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/sysrandom.h"
#include "support/seams.h"

TEST(DecodeText, DetectsByteOrderMarks) {
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF\xC3\xA4"), u"\u00E4");
  // The length is given because the text contains zero bytes that would end a C string. The
  // literal is split so that the a is not read as another digit of the hexadecimal escape before
  // it.
  EXPECT_EQ(DecodeText(std::string("\xFF\xFE\xE4\x00"
                                   "a\x00",
                                   6)),
            u"\u00E4a");
  EXPECT_EQ(DecodeText(std::string("\xFE\xFF\x00\xE4\x00", 5)), u"\u00E4");  // odd tail ignored
  EXPECT_EQ(DecodeText("\xC3\xA4"), u"\u00C3\u00A4");                        // no mark: Latin-1
}

TEST(MemoryFileSystem, ReadsWritesListsAndSeeks) {
  ScopedSeams seams;
  // The folders are not created first; in memory they exist through the path of the file.
  EXPECT_TRUE(WriteFileBytes(u"data/config/a.xml", "<a/>"));
  seams.files->SetFile(u"data/res/b.png", "PNG");
  EXPECT_EQ(GetFileSystem().TypeOf(u"data"), FILETYPE_DIR);
  EXPECT_EQ(GetFileSystem().TypeOf(u"./data/config/a.xml"), FILETYPE_FILE);
  EXPECT_EQ(GetFileSystem().TypeOf(u"data/missing"), FILETYPE_NONE);
  EXPECT_EQ(GetFileSystem().SizeOf(u"data/config/a.xml"), 4);
  EXPECT_EQ(GetFileSystem().SizeOf(u"nothing"), -1);
  std::vector<String> names;
  ASSERT_TRUE(GetFileSystem().List(u"data", names));
  // Sorted first, so the check does not depend on the order in which names are listed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<String>{u"config", u"res"}));
  EXPECT_FALSE(GetFileSystem().List(u"data/config/a.xml", names));

  auto stream = GetFileSystem().Open(u"data/config/a.xml", FileMode::ReadWrite);
  ASSERT_TRUE(stream);
  // Opening for ReadWrite keeps the old content and begins at its start, so appending needs this
  // seek to the end.
  EXPECT_TRUE(stream->Seek(stream->Size()));
  stream->Write("\n", 1);
  // Closes the stream before the file is read back.
  stream.reset();
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(u"data/config/a.xml", bytes));
  EXPECT_EQ(bytes, "<a/>\n");
  EXPECT_FALSE(ReadFileBytes(u"data/none", bytes));
  EXPECT_FALSE(GetFileSystem().Open(u"data", FileMode::Write));
  seams.files->readOnly.insert(u"locked.txt");
  EXPECT_FALSE(WriteFileBytes(u"locked.txt", "x"));
}

TEST(RealFileSystem, WorksOnATemporaryFolder) {
  const auto folder = std::filesystem::temp_directory_path() / "zevra_files_test";
  // Clears what an interrupted earlier run may have left behind.
  std::filesystem::remove_all(folder);
  const String base = FromUtf8(folder.string());
  ASSERT_TRUE(GetFileSystem().CreateFolder(base + u"/sub"));
  const String file = base + u"/sub/t\u00E4st.txt";
  ASSERT_TRUE(WriteFileBytes(file, "\xEF\xBB\xBFhi"));
  String text;
  ASSERT_TRUE(LoadText(file, text));
  EXPECT_EQ(text, u"hi");
  // Size counts bytes: three for the byte order mark, which LoadText removes, and two for the
  // text.
  EXPECT_EQ(GetFileSystem().SizeOf(file), 5);
  EXPECT_EQ(GetFileSystem().TypeOf(base + u"/sub"), FILETYPE_DIR);
  EXPECT_FALSE(GetFileSystem().CanonicalPath(base + u"/sub/../sub").empty());
  // A path that does not exist has no canonical form and gives an empty string.
  EXPECT_TRUE(GetFileSystem().CanonicalPath(base + u"/none").empty());
  EXPECT_TRUE(GetFileSystem().Delete(file));
  EXPECT_EQ(GetFileSystem().TypeOf(file), FILETYPE_NONE);
  std::filesystem::remove_all(folder);
}

TEST(RealFileSystem, GivesTheReasonOfAFailedOpenOrWrite) {
  // Takes the wording from the system's own message for the code, so the test does not depend on
  // how a C library phrases it.
  const auto reason = [](int code) { return FromUtf8(std::generic_category().message(code)); };
  String error;
  EXPECT_FALSE(GetFileSystem().Open(FromUtf8(std::filesystem::temp_directory_path().string()),
                                    FileMode::Write, error));
  EXPECT_EQ(error, reason(EISDIR));
  // The parent folder is missing, so there is nothing the open could work on.
  EXPECT_FALSE(GetFileSystem().Open(u"/nonexistent-zevra/a.txt", FileMode::ReadWrite, error));
  EXPECT_EQ(error, reason(ENOENT));
  // A Linux device that opens normally but refuses written data with ENOSPC.
  auto full = GetFileSystem().Open(u"/dev/full", FileMode::Write, error);
  ASSERT_TRUE(full);
  full->Write("line\n", 5);  // waits in the buffer: the flush finds the disk full
  EXPECT_FALSE(full->Flush(error));
  EXPECT_EQ(error, reason(ENOSPC));
}

TEST(MemoryFileSystem, ReportsReasonsAndAFullDisk) {
  ScopedSeams seams;
  seams.files->CreateFolder(u"folder");
  seams.files->readOnly.insert(u"locked.txt");
  String error;
  EXPECT_FALSE(GetFileSystem().Open(u"folder", FileMode::Write, error));
  EXPECT_EQ(error, u"Is a directory");
  EXPECT_FALSE(GetFileSystem().Open(u"locked.txt", FileMode::Write, error));
  EXPECT_EQ(error, u"Permission denied");
  EXPECT_FALSE(GetFileSystem().Open(u"none.txt", FileMode::Read, error));
  EXPECT_EQ(error, u"No such file or directory");
  auto stream = GetFileSystem().Open(u"small.txt", FileMode::Write, error);
  ASSERT_TRUE(stream);
  EXPECT_TRUE(stream->Flush(error));
  // The limit is set while the stream is open. Write then reports 3 of 4 bytes, Flush tells the
  // reason, and the bytes that fitted stay in the file.
  seams.files->LimitSize(u"small.txt", 3);
  EXPECT_EQ(stream->Write("abcd", 4), 3);
  EXPECT_FALSE(stream->Flush(error));
  EXPECT_EQ(error, u"No space left on device");
  EXPECT_EQ(*seams.files->File(u"small.txt"), "abc");
}

TEST(Seams, ClockConsoleAndRandomCanBeReplaced) {
  {
    ScopedSeams seams;
    seams.clock->SetMilliSecs(2147483647);
    // One step past the largest int wraps to the smallest, as a 32-bit millisecond counter does.
    // That value is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    seams.clock->Advance(1);
    EXPECT_EQ(GetPlatformClock().MilliSecs(), -2147483647 - 1);
    // The replaced clock moves on by the delay: -2147483648 + 5 equals -2147483647 + 4.
    GetPlatformClock().Delay(5);
    EXPECT_EQ(GetPlatformClock().MilliSecs(), -2147483647 + 4);
    std::tm local{};
    local.tm_hour = 14, local.tm_min = 3, local.tm_sec = 59;
    seams.clock->SetLocalTime(local);
    EXPECT_EQ(FormatLocalTime("%H:%M:%S"), u"14:03:59");
    GetConsole().WriteLine(u"hello");
    EXPECT_EQ(seams.console->lines, std::vector<String>{u"hello"});
    SetPlatformRandom([](int32_t low, int32_t) { return low; });
    // The source returns its lower bound, so getting 3 shows that swapped bounds are put in order
    // before it is called.
    EXPECT_EQ(PlatformRandomInt(9, 3), 3);
  }
  // The seams went out of scope above, so this number comes from the restored source, and only its
  // range can be checked.
  const int32_t drawn = PlatformRandomInt(1, 2);
  EXPECT_TRUE(drawn == 1 || drawn == 2);
}
