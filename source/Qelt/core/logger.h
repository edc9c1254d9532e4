// The one logging entry of the system. TLogger::Log writes an entry, labelled by its type bits and
// the reporting function, to the console and to the application log "log.app.txt"; each output
// has its own mask of enabled type bits. TLogFile is a log file that keeps its lines in memory and
// writes each one to its file at once: the file is opened once (by Create, through the file-system
// seam) and kept open until the log ends, and every line is flushed as it is written, so the file
// is complete at every moment, also after a crash.
//
// Logging never raises. A log file that cannot be opened, or a write to it that fails (a full
// disk), is reported once on standard error with the file's name and the reason
// ("Cannot create logfile: log.app.txt (Is a directory); logging to the console only"); the log
// then keeps its lines in memory only, and TLogger goes on writing to the console.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"

class FileStream;

// Type bits of a log entry; an entry may combine several.
enum LogType : int {
  LOG_ERROR = 1,
  LOG_WARNING = 2,
  LOG_INFO = 4,
  LOG_DEBUG = 8,
  LOG_DEV = 16,
  LOG_LOADING = 64,
  LOG_GAME = 128,
  LOG_AI = 256,
  LOG_XML = 512,
  LOG_NETWORK = 1024,
  LOG_SAVELOAD = 2048,
  LOG_ALL = 4095,
};

class TLogFile : public TObject {
  ZEVRA_TYPE(TLogFile, TObject)

  std::shared_ptr<TList> Strings = std::make_shared<TList>();  // every line added, in order
  String title;                                                // the file's first line
  String filename;                                             // relative to the working folder
  int headerWritten = 0;
  int immediateWrite = 1;

  TLogFile();
  ~TLogFile() override;  // closes the file

  // A new log file, its file created or emptied and kept open, appended to the list of all log
  // files.
  static std::shared_ptr<TLogFile> Create(StringView title, StringView filename, int immediateWrite);
  // Writes every log file anew from its title and stored lines, and keeps it open for more.
  static void DumpLogs();
  // Stores the line (with "[HH:MM:SS] " in front when addTime) and, when writing immediately,
  // writes it to the file (the title line first, with the first line). Returns 1.
  int AddLog(StringView text, int addTime);

 private:
  // Opens the file anew, emptied; reports a failure.
  void OpenEmpty();
  // Hands the line and its line feed to the file's buffer.
  void Put(StringView line);
  // Writes the buffer to the file; reports a failure and gives the file up.
  void Flush();
  void GiveUp(StringView what, StringView reason);

  std::unique_ptr<FileStream> file_;  // null before Create and once given up
  bool reported_ = false;             // a failure was reported: no second message
};

class TLogger : public TObject {
  ZEVRA_TYPE(TLogger, TObject)

  static constexpr int MODE_LENGTH = 8;  // width of the label column

  static void setPrintMode(int mask);
  static void setLogMode(int mask);
  static void changePrintMode(int bits, int enable);
  static void changeLogMode(int bits, int enable);
  // Writes one entry: "[HH:MM:SS] LABEL    | FUNCTION: message". With allRequired every bit of
  // type must be enabled in an output's mask, otherwise one common bit is enough. Returns 0.
  static int Log(StringView function, StringView message, int type = LOG_DEBUG, int allRequired = 0);
  // Whether an entry of the type would reach the file or the console, so that a caller can skip
  // composing a message nobody takes (a diagnostic inside a hot loop).
  static bool IsLogged(int type, int allRequired = 0);

  // The application log file.
  static std::shared_ptr<TLogFile> AppLog();
  // Starts logging over: masks, the last functions, the list of log files and a new application
  // log on the file system in use. For tests.
  static void ResetForTests();
};

void InitModuleLogger();
