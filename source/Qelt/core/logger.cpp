#include "Qelt/core/logger.h"

#include <algorithm>
#include <array>

#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/clock.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The function and type of the last line that went to one output: a repeat shows blanks.
struct LastEntry {
  int type = 0;
  String function;
};

// A fresh state has no application log yet: the first entry makes it (emptying log.app.txt on the
// file system in use then), so a reset state starts its log on the seams a test installs later.
struct LoggingState {
  int printMask = LOG_ALL;
  int logMask = LOG_ALL;
  LastEntry logged;
  LastEntry printed;
  std::vector<std::shared_ptr<TLogFile>> logFiles;
  std::shared_ptr<TLogFile> appLog;
};

LoggingState& State() { return SharedState<LoggingState>::Get(); }

const std::shared_ptr<TLogFile>& ApplicationLog() {
  LoggingState& state = State();
  if (!state.appLog) state.appLog = TLogFile::Create(u"App Log v1.0", u"log.app.txt", 1);
  return state.appLog;
}

void StartLogging() {
  State() = LoggingState{};
  ApplicationLog();
}

String TimeStamp() { return u"[" + FormatLocalTime("%H:%M:%S") + u"] "; }

// The labels of the type bits, cut or padded to the label column, then " | ".
String Label(int type) {
  static constexpr std::array<std::pair<int, const char16_t*>, 8> kCategories = {{
      {LOG_LOADING, u"LOAD "},
      {LOG_GAME, u"GAME "},
      {LOG_AI, u"AI "},
      {LOG_XML, u"XML "},
      {LOG_NETWORK, u"NET "},
      {LOG_SAVELOAD, u"SAVE "},
      {LOG_DEV, u"DEV "},
      {LOG_DEBUG, u"DBG "},
  }};
  String label;
  for (const auto& [bit, text] : kCategories) {
    if (type & bit) label += text;
  }
  if (type & LOG_ERROR) {
    label += u"ERR ";
  } else if (type & LOG_WARNING) {
    label += u"WRN ";
  } else if (type & LOG_INFO) {
    label += u"INFO ";
  }
  label.resize(TLogger::MODE_LENGTH, u' ');
  return label + u" | ";
}

bool Reaches(int type, int mask, bool allRequired) {
  return allRequired ? (type & mask) == type : (type & mask) != 0;
}

// The function in capitals, or blanks when it repeats the last entry of this output.
String FunctionPart(LastEntry& last, StringView function, int type) {
  if (type == last.type && function == last.function) return String(last.function.size(), u' ');
  last.type = type;
  last.function = String(function);
  return ToUpperText(function);
}

std::string LineBytes(StringView line) { return ToUtf8(line) + "\n"; }

}  // namespace

TLogFile::TLogFile() = default;

TLogFile::~TLogFile() = default;

std::shared_ptr<TLogFile> TLogFile::Create(StringView title, StringView filename, int immediateWrite) {
  auto log = std::make_shared<TLogFile>();
  log->title = String(title);
  log->filename = String(filename);
  log->immediateWrite = immediateWrite;
  log->OpenEmpty();
  State().logFiles.push_back(log);
  return log;
}

void TLogFile::DumpLogs() {
  for (const auto& log : State().logFiles) {
    log->OpenEmpty();
    std::string bytes = LineBytes(log->title);
    for (const Value& line : *log->Strings) bytes += LineBytes(line.Text());
    log->Write(bytes);
    if (log->file_) log->headerWritten = 1;
  }
}

int TLogFile::AddLog(StringView text, int addTime) {
  const String line = addTime ? TimeStamp() + String(text) : String(text);
  Strings->AddLast(line);
  if (!immediateWrite || !file_) return 1;
  std::string bytes = headerWritten ? std::string() : LineBytes(title);
  headerWritten = 1;
  bytes += LineBytes(line);
  Write(bytes);
  return 1;
}

void TLogFile::OpenEmpty() {
  file_.reset();
  String reason;
  file_ = GetFileSystem().Open(filename, FileMode::Write, reason);
  if (!file_) GiveUp(u"Cannot create logfile: ", reason);
}

void TLogFile::Write(const std::string& bytes) {
  if (!file_) return;
  String reason;
  const auto size = static_cast<int64_t>(bytes.size());
  const bool written = file_->Write(bytes.data(), size) == size;
  if (file_->Flush(reason) && written) return;  // the flush also reports why a write failed
  if (reason.empty()) reason = u"write failed";
  GiveUp(u"Cannot write logfile: ", reason);
}

void TLogFile::GiveUp(StringView what, StringView reason) {
  file_.reset();
  if (reported_) return;
  reported_ = true;
  GetConsole().WriteErrorLine(String(what) + filename + u" (" + String(reason) +
                              u"); logging to the console only");
}

void TLogger::setPrintMode(int mask) { State().printMask = mask; }

void TLogger::setLogMode(int mask) { State().logMask = mask; }

void TLogger::changePrintMode(int bits, int enable) {
  int& mask = State().printMask;
  mask = enable ? (mask | bits) : (mask & ~bits);
}

void TLogger::changeLogMode(int bits, int enable) {
  int& mask = State().logMask;
  mask = enable ? (mask | bits) : (mask & ~bits);
}

int TLogger::Log(StringView function, StringView message, int type, int allRequired) {
  InitModuleLogger();
  LoggingState& state = State();
  const bool toFile = Reaches(type, state.logMask, allRequired != 0);
  const bool toConsole = Reaches(type, state.printMask, allRequired != 0);
  if (!toFile && !toConsole) return 0;
  const String head = TimeStamp() + Label(type);
  if (toFile) {
    const String line = head + FunctionPart(state.logged, function, type) + u": " + String(message);
    ApplicationLog()->AddLog(line, 0);
  }
  if (toConsole) {
    const String line =
        head + FunctionPart(state.printed, function, type) + u": " + StringHelper::RemoveUmlauts(message);
    GetConsole().WriteLine(line);
  }
  return 0;
}

bool TLogger::IsLogged(int type, int allRequired) {
  InitModuleLogger();
  const LoggingState& state = State();
  return Reaches(type, state.logMask, allRequired != 0) || Reaches(type, state.printMask, allRequired != 0);
}

std::shared_ptr<TLogFile> TLogger::AppLog() {
  InitModuleLogger();
  return ApplicationLog();
}

void TLogger::ResetForTests() {
  InitModuleLogger();
  StartLogging();
}

void InitModuleLogger() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  InitModuleStringHelper();
  RegisterType<TLogger>();
  RegisterType<TLogFile>();
  StartLogging();
}
