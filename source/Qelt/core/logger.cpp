/*
 * Sends a log entry through two separate type masks, one for the application log file and one for
 * the console, and keeps log files that hold their lines in memory as well as on disk.
 * TLogger::Log tests the masks, builds the time and label once, then gives each output its own
 * function part. Masks, last entries and the list of log files sit in one shared LoggingState,
 * which InitModuleLogger starts afresh, so it has to run before masks are set. In TLogFile a null
 * file_ marks a log without a usable file: AddLog then stores the line without writing it.
 */
#include "Qelt/core/logger.h"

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
  // Kept apart per output: an entry that reached the console alone must not blank the function
  // name in the file.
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

// Replacing the state lets go of the old log files before the new application log opens and
// empties its file.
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
  // One severity is shown, the gravest: LOG_ERROR | LOG_INFO gives "ERR ".
  if (type & LOG_ERROR) {
    label += u"ERR ";
  } else if (type & LOG_WARNING) {
    label += u"WRN ";
  } else if (type & LOG_INFO) {
    label += u"INFO ";
  }
  // "LOAD INFO " has ten units and is cut to "LOAD INF"; "AI ERR " has seven and gets one blank.
  label.resize(TLogger::MODE_LENGTH, u' ');
  return label + u" | ";
}

// For LOG_GAME | LOG_ERROR (129) and a mask of 1, 129 & 1 is 1: enough as a common bit, but not
// equal to 129 when all are required.
bool Reaches(int type, int mask, bool allRequired) {
  return allRequired ? (type & mask) == type : (type & mask) != 0;
}

// The function in capitals, or blanks when it repeats the last entry of this output.
String FunctionPart(LastEntry& last, StringView function, int type) {
  // As many blanks as the name has units keep the messages of a run in one column.
  if (type == last.type && function == last.function) return String(last.function.size(), u' ');
  last.type = type;
  last.function = String(function);
  return ToUpperText(function);
}

String Line(StringView head, StringView function, StringView message) {
  String line;
  line.reserve(head.size() + function.size() + 2 + message.size());
  line.append(head).append(function).append(u": ").append(message);
  return line;
}

}  // namespace

TLogFile::TLogFile() = default;

TLogFile::~TLogFile() = default;

std::shared_ptr<TLogFile> TLogFile::Create(StringView title, StringView filename, int immediateWrite) {
  auto log = std::make_shared<TLogFile>();
  log->title = String(title);
  log->filename = String(filename);
  log->immediateWrite = immediateWrite;
  log->OpenEmpty();
  // Listed even when the open failed, so that DumpLogs can try its file again.
  State().logFiles.push_back(log);
  return log;
}

void TLogFile::DumpLogs() {
  for (const auto& log : State().logFiles) {
    log->OpenEmpty();
    if (!log->file_) continue;
    log->Put(log->title);
    for (const Value& line : *log->Strings) log->Put(line.Text());
    // Keeps the next AddLog from writing the title a second time, below the dumped lines.
    log->headerWritten = 1;
    log->Flush();
  }
}

int TLogFile::AddLog(StringView text, int addTime) {
  String line = addTime ? TimeStamp() + String(text) : String(text);
  if (immediateWrite && file_) {
    if (!headerWritten) Put(title);
    headerWritten = 1;
    Put(line);
    Flush();
  }
  // Stored whether or not the write worked, as DumpLogs rebuilds the file from this list; last,
  // because the move empties line.
  Strings->AddLast(Value(std::move(line)));
  return 1;
}

void TLogFile::OpenEmpty() {
  // Closes the old handle before the same file is opened again for writing.
  file_.reset();
  String reason;
  file_ = GetFileSystem().Open(filename, FileMode::Write, reason);
  if (!file_) GiveUp(u"Cannot create logfile: ", reason);
}

void TLogFile::Put(StringView line) {
  const std::string bytes = ToUtf8(line);
  // Needs an open file_, which both callers check; a failed write surfaces in Flush.
  file_->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  file_->Write("\n", 1);
}

void TLogFile::Flush() {
  String reason;
  if (file_->Flush(reason)) return;  // the flush also reports a write that failed before it
  GiveUp(u"Cannot write logfile: ", reason.empty() ? u"write failed" : reason);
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
  // With a mask of 4095, disabling bit 8 leaves 4087; the other bits stay as they were.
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
  // The head already carries the time, hence addTime 0.
  if (toFile) ApplicationLog()->AddLog(Line(head, FunctionPart(state.logged, function, type), message), 0);
  if (toConsole) {
    GetConsole().WriteLine(
        Line(head, FunctionPart(state.printed, function, type), StringHelper::RemoveUmlauts(message)));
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
  // Run first, so that the one-time start cannot come later and replace the state made here.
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
