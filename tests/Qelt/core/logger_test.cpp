/*
 * Checks how a logged message becomes a line and reaches the log file, the console and the list of
 * lines kept in memory. TLogger::Log tests the message type against one mask for the file and
 * another for the console, and builds a line from time, label, function and message. TLogFile
 * keeps its lines even when it does not or cannot write them, so DumpLogs can write the file anew
 * later. Most tests use a stopped clock and in-memory files; the last one writes to a real file to
 * see when the bytes arrive.
 */
#include "Qelt/core/logger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Qelt/platform/sharedstate.h"
#include "support/seams.h"

namespace {

// Sets the clock to 14:03:59 and restarts the logger for each test, so whole lines can be compared
// as text.
class Logger : public testing::Test {
 protected:
  void SetUp() override {
    std::tm local{};
    local.tm_hour = 14;
    local.tm_min = 3;
    local.tm_sec = 59;
    seams.clock->SetLocalTime(local);
    // Comes after the seams are in place, because the restart opens and empties the application
    // log in the in-memory file system.
    TLogger::ResetForTests();
  }

  // The application log as the file holds it.
  std::string AppFile() const {
    // A file that does not exist gives a null pointer; the substitute text tells it apart from an
    // empty file.
    const std::string* bytes = seams.files->File(u"log.app.txt");
    return bytes ? *bytes : "(missing)";
  }
  // The lines of the application log after its title.
  std::vector<String> FileLines() const {
    // Reads the lines kept in memory, not the file, so lines that could not be written are counted
    // too.
    std::vector<String> lines;
    for (const Value& line : *TLogger::AppLog()->Strings) lines.push_back(line.Text());
    return lines;
  }
  const std::vector<String>& ConsoleLines() const { return seams.console->lines; }

  ScopedSeams seams;
};

}  // namespace

TEST_F(Logger, WritesTheLineFormatToFileAndConsole) {
  TLogger::Log(u"TEventManager.Init()", u"OK", LOG_LOADING);
  TLogger::Log(u"TEventManager.Init()", u"again", LOG_LOADING);
  const char* first = "[14:03:59] LOAD     | TEVENTMANAGER.INIT(): OK";
  // A repeated function name is replaced by blanks of the same length, here 20, so the messages
  // stay aligned.
  const char* second = "[14:03:59] LOAD     |                     : again";
  EXPECT_EQ(AppFile(), std::string("App Log v1.0\n") + first + "\n" + second + "\n");
  EXPECT_EQ(ConsoleLines(), (std::vector<String>{FromUtf8(first), FromUtf8(second)}));
}

TEST_F(Logger, LabelsFollowTheFixedOrderAndAreCutToTheColumn) {
  struct Case {
    int type;
    const char16_t* label;
  };
  // The label column is eight characters wide. Type 68 yields "LOAD INFO" with nine, cut to "LOAD
  // INF", while "DEV INFO" just fits. Of error, warning and info only the most severe is shown: 3
  // gives ERR and 6 gives WRN.
  const Case cases[] = {
      {1, u"ERR      | "},         {68, u"LOAD INF | "},       {10, u"DBG WRN  | "},
      {3, u"ERR      | "},         {6, u"WRN      | "},        {20, u"DEV INFO | "},
      {32, u"         | "},        {4095, u"LOAD GAM | "},     {2048 + 1, u"SAVE ERR | "},
      {256 + 512, u"AI XML   | "}, {1024 + 8, u"NET DBG  | "},
  };
  for (const auto& c : cases) {
    // The type number makes each function name different, so no line is blanked as a repeat.
    TLogger::Log(u"f" + IntToText(c.type), u"m", c.type);
    EXPECT_EQ(ConsoleLines().back(), u"[14:03:59] " + String(c.label) + u"F" + IntToText(c.type) + u": m")
        << c.type;
  }
}

TEST_F(Logger, DefaultTypeIsDebug) {
  TLogger::Log(u"fn", u"message");
  EXPECT_EQ(FileLines(), std::vector<String>{u"[14:03:59] DBG      | FN: message"});
}

TEST_F(Logger, IsLoggedTellsWhetherAnyOutputTakesTheType) {
  TLogger::setLogMode(LOG_LOADING);
  TLogger::setPrintMode(LOG_INFO);
  EXPECT_TRUE(TLogger::IsLogged(LOG_LOADING));
  // One bit shared with either mask is enough: the print mask takes INFO.
  EXPECT_TRUE(TLogger::IsLogged(LOG_INFO | LOG_DEBUG));
  // With the last argument set, a single mask must hold all the bits, and neither holds both INFO
  // and DEBUG.
  EXPECT_FALSE(TLogger::IsLogged(LOG_INFO | LOG_DEBUG, 1));
  EXPECT_FALSE(TLogger::IsLogged(LOG_DEBUG));
  TLogger::setPrintMode(0);
  EXPECT_FALSE(TLogger::IsLogged(LOG_INFO));
}

TEST_F(Logger, MasksRouteEachOutputOnItsOwn) {
  TLogger::setLogMode(LOG_LOADING);
  TLogger::Log(u"a", u"info", LOG_INFO);                     // console only
  TLogger::Log(u"a", u"load+info", LOG_LOADING | LOG_INFO);  // one common bit: both
  TLogger::Log(u"a", u"all", LOG_LOADING | LOG_INFO, 1);     // not every bit in the log mask
  TLogger::setPrintMode(0);
  TLogger::Log(u"b", u"file", LOG_LOADING);  // file only
  // The file has "load+info" and "file"; the console has the first three messages.
  EXPECT_EQ(FileLines().size(), 2u);
  EXPECT_EQ(ConsoleLines().size(), 3u);

  TLogger::setLogMode(LOG_ALL);
  TLogger::setPrintMode(LOG_ALL);
  // Type 0 shares no bit with a mask and is dropped by the normal test. The exact test on the next
  // line asks whether a bit is missing, which is not the case, so that message is written.
  TLogger::Log(u"c", u"zero", 0);      // no common bit
  TLogger::Log(u"c", u"zero!", 0, 1);  // no bit missing
  EXPECT_EQ(FileLines().back(), u"[14:03:59]          | C: zero!");
  EXPECT_EQ(ConsoleLines().back(), u"[14:03:59]          | C: zero!");
  EXPECT_EQ(FileLines().size(), 3u);

  // A second argument of 0 takes the bits out of the mask and 1 puts them back; the other bits
  // stay as they are.
  TLogger::changeLogMode(LOG_ERROR | LOG_WARNING, 0);
  TLogger::Log(u"d", u"err", LOG_ERROR);
  EXPECT_EQ(FileLines().size(), 3u);
  TLogger::changeLogMode(LOG_ERROR, 1);
  TLogger::Log(u"d", u"err", LOG_ERROR);
  TLogger::changePrintMode(LOG_ALL, 0);
  TLogger::Log(u"d", u"warn", LOG_WARNING);
  EXPECT_EQ(FileLines().size(), 4u);
  TLogger::changePrintMode(LOG_WARNING, 1);
  // The exact test fails on both sides: the file mask lacks WARNING and the console mask lacks
  // ERROR.
  TLogger::Log(u"d", u"warn", LOG_WARNING | LOG_ERROR, 1);
  EXPECT_EQ(FileLines().size(), 4u);     // WRN is off in the log mask
  EXPECT_EQ(ConsoleLines().size(), 6u);  // ERR is off in the print mask
  // The last console line is the second "err". Its one-letter function name is blanked because the
  // same function and type came just before.
  EXPECT_EQ(ConsoleLines().back(), u"[14:03:59] ERR      |  : err");
}

TEST_F(Logger, RepeatsAreBlankedPerOutput) {
  // With the console off, the first line reaches only the file, so the two outputs now remember
  // different previous lines.
  TLogger::setPrintMode(0);
  TLogger::Log(u"Same.Fn()", u"1", LOG_INFO);
  TLogger::setPrintMode(LOG_ALL);
  TLogger::Log(u"Same.Fn()", u"2", LOG_INFO);     // blank in the file, first on the console
  TLogger::Log(u"Same.Fn()", u"3", LOG_WARNING);  // another type shows the function again
  // The spelling as passed is compared, not the upper-case form shown, so the name is printed
  // again.
  TLogger::Log(u"same.fn()", u"4", LOG_WARNING);  // the comparison is case-sensitive
  EXPECT_EQ(FileLines(), (std::vector<String>{
                             u"[14:03:59] INFO     | SAME.FN(): 1",
                             u"[14:03:59] INFO     |          : 2",
                             u"[14:03:59] WRN      | SAME.FN(): 3",
                             u"[14:03:59] WRN      | SAME.FN(): 4",
                         }));
  EXPECT_EQ(ConsoleLines().front(), u"[14:03:59] INFO     | SAME.FN(): 2");
}

TEST_F(Logger, ConsoleCopyHasNoUmlautsAndTheFileIsUtf8) {
  TLogger::Log(u"Screen", u"\u00DCbersicht \u201Ehier\u201C", LOG_INFO);
  // The console text has the umlaut spelled out and plain quotation marks, while the file keeps
  // the original characters.
  EXPECT_EQ(ConsoleLines().back(), u"[14:03:59] INFO     | SCREEN: Uebersicht \"hier\"");
  EXPECT_EQ(AppFile(),
            "App Log v1.0\n[14:03:59] INFO     | SCREEN: \xC3\x9C"
            "bersicht \xE2\x80\x9Ehier\xE2\x80\x9C\n");
}

TEST_F(Logger, StartingEmptiesTheAppLogAndWritesTheTitleWithTheFirstLine) {
  seams.files->SetFile(u"log.app.txt", "old run\n");
  TLogger::ResetForTests();
  // The restart has emptied the old file but written no title yet; that waits for the first line.
  EXPECT_EQ(AppFile(), "");
  TLogger::Log(u"f", u"x", LOG_INFO);
  // A result of 0 means that the file begins with this text.
  EXPECT_EQ(AppFile().rfind("App Log v1.0\n[14:03:59]", 0), 0u);
}

TEST(LogFile, AddsLinesKeepsThemAndDumpsThemAgain) {
  ScopedSeams seams;
  TLogger::ResetForTests();
  seams.files->SetFile(u"other.txt", "stale");
  // The last argument of 1 writes each line to the file at once; with 0, as for the quiet log
  // below, lines are only kept in memory until a dump.
  auto log = TLogFile::Create(u"Title", u"other.txt", 1);
  EXPECT_EQ(*seams.files->File(u"other.txt"), "");
  EXPECT_EQ(log->AddLog(u"one", 0), 1);
  std::tm local{};
  local.tm_hour = 9;
  seams.clock->SetLocalTime(local);
  // The second argument of AddLog puts the time in front of the line.
  log->AddLog(u"two", 1);
  EXPECT_EQ(*seams.files->File(u"other.txt"), "Title\none\n[09:00:00] two\n");
  EXPECT_EQ(log->headerWritten, 1);

  auto quiet = TLogFile::Create(u"Quiet", u"quiet.txt", 0);
  quiet->AddLog(u"kept", 0);
  EXPECT_EQ(*seams.files->File(u"quiet.txt"), "");
  EXPECT_EQ(quiet->Strings->Count(), 1);

  // The dump has to replace the damaged content, not append to it, and it also writes the quiet
  // log. The application log has no lines here and gets its title alone.
  seams.files->SetFile(u"other.txt", "damaged");
  TLogFile::DumpLogs();
  EXPECT_EQ(*seams.files->File(u"other.txt"), "Title\none\n[09:00:00] two\n");
  EXPECT_EQ(*seams.files->File(u"quiet.txt"), "Quiet\nkept\n");
  EXPECT_EQ(*seams.files->File(u"log.app.txt"), "App Log v1.0\n");
}

TEST(LogFile, ALogFileThatCannotBeOpenedIsReportedOnceAndLoggingGoesOnToTheConsole) {
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*spoil)(MemoryFileSystem&);
    const char16_t* reason;
  };
  const Case cases[] = {
      {"a folder of that name",
       [](MemoryFileSystem& files) {
         files.Delete(u"log.app.txt");
         files.CreateFolder(u"log.app.txt");
       },
       u"Is a directory"},
      {"read-only", [](MemoryFileSystem& files) { files.readOnly.insert(u"log.app.txt"); },
       u"Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedSeams seams;
    InitModuleLogger();  // its first start is not what is tested
    // The path is spoiled before the restart, so it is the opening of the file that fails.
    c.spoil(*seams.files);
    TLogger::ResetForTests();
    EXPECT_NO_THROW({
      for (int i = 0; i < 3; ++i) TLogger::Log(u"f", IntToText(i), LOG_INFO);
    });
    // Three messages are logged but just one error line may appear, or a full log would be doubled
    // by complaints.
    EXPECT_EQ(seams.console->errorLines,
              std::vector<String>{u"Cannot create logfile: log.app.txt (" + String(c.reason) +
                                  u"); logging to the console only"});
    EXPECT_EQ(seams.console->lines.size(), 3u);
    EXPECT_EQ(TLogger::AppLog()->Strings->Count(), 3);  // still kept for a later dump
    EXPECT_LE(seams.files->SizeOf(u"log.app.txt"), 0);  // nothing written
  }
}

TEST_F(Logger, TheFileHoldsEveryLineAfterManyLines) {
  std::string expected = "App Log v1.0\n";
  std::string previous;  // function and label of the line before
  for (int i = 0; i < 2000; ++i) {
    const bool other = i % 3 == 0, warning = i % 7 == 0;
    TLogger::Log(other ? u"Other()" : u"Same()", u"line " + IntToText(i), warning ? LOG_WARNING : LOG_INFO);
    const std::string function = other ? "OTHER()" : "SAME()", label = warning ? "WRN     " : "INFO    ";
    const bool repeat = function + label == previous;
    expected += "[14:03:59] " + label + " | " + (repeat ? std::string(function.size(), ' ') : function) +
                ": line " + std::to_string(i) + "\n";
    previous = function + label;
    // Looks at the file during the run as well, so lines held back until the end would be noticed.
    if (i == 0 || i == 999) {
      EXPECT_EQ(AppFile(), expected) << "after line " << i;
    }
  }
  EXPECT_EQ(AppFile(), expected);
  EXPECT_TRUE(seams.console->errorLines.empty());
}

TEST_F(Logger, AFailedWriteIsReportedOnceAndTheFileKeepsWhatWasWritten) {
  TLogger::Log(u"f", u"one", LOG_INFO);
  const std::string before = AppFile();  // the title and the first line
  // Leaves room for ten more bytes, which is exactly the "[14:03:59]" of the second line.
  seams.files->LimitSize(u"log.app.txt", static_cast<int64_t>(before.size()) + 10);
  TLogger::Log(u"f", u"two", LOG_INFO);  // fits only in part: the disk is full
  TLogger::Log(u"f", u"three", LOG_INFO);
  const std::string second = "[14:03:59] INFO     |  : two\n";
  // The part that fitted stays in the file, and the third line adds nothing after the failure.
  EXPECT_EQ(AppFile(), before + second.substr(0, 10));
  EXPECT_EQ(seams.console->errorLines,
            std::vector<String>{u"Cannot write logfile: log.app.txt (No space left on device); logging to "
                                u"the console only"});
  EXPECT_EQ(ConsoleLines().size(), 3u);
  EXPECT_EQ(FileLines().size(), 3u);

  seams.files->LimitSize(u"log.app.txt", -1);  // room again: a dump writes every line kept
  // The dump writes the file from the kept lines, which completes the cut one, and later messages
  // reach the file again.
  TLogFile::DumpLogs();
  TLogger::Log(u"f", u"four", LOG_INFO);
  EXPECT_EQ(AppFile(), before + second + "[14:03:59] INFO     |  : three\n[14:03:59] INFO     |  : four\n");
  EXPECT_EQ(seams.console->errorLines.size(), 1u);
}

TEST(LogFile, ALineIsInTheFileAsSoonAsItIsLoggedWhileTheFileStaysOpen) {
  // This test uses the real disk, so the process id in the folder name keeps parallel runs apart.
  const auto folder =
      std::filesystem::temp_directory_path() / ("zevra_logger_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "real.txt";
  // Opens the file anew for each look, so it sees only what the log has handed to the system, not
  // what is still in a buffer.
  auto read = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  {
    auto log = TLogFile::Create(u"Title", FromUtf8(path.string()), 1);
    log->AddLog(u"one", 0);
    EXPECT_EQ(read(), "Title\none\n");
    log->AddLog(u"two", 0);
    EXPECT_EQ(read(), "Title\none\ntwo\n");
    // Closing must add nothing: the check after this block expects the same content.
    ResetSharedState();  // the end of the run closes the file
  }
  EXPECT_EQ(read(), "Title\none\ntwo\n");
  std::filesystem::remove_all(folder);
}
