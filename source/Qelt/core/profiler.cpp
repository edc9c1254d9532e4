/*
 * Measures named code sections and renders the totals as a text table. Enter finds or creates the
 * record of a call path and makes it current. Leave adds the elapsed time to that record and steps
 * back to its parent. The path depends on the section that is current at that moment, so Enter and
 * Leave have to be paired from the inside out. The records and the current position live in one
 * shared state, which GetLog reads without changing it.
 */
#include "Qelt/core/profiler.h"

#include <cmath>
#include <map>
#include <vector>

#include "Qelt/core/time.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Both containers hold shared ownership of the records, which keeps the weak parent links
// lockable. A null current means that no section is open.
struct ProfilerState {
  std::map<String, std::shared_ptr<TProfilerCall>> byPath;
  std::vector<std::shared_ptr<TProfilerCall>> inOrder;  // by id
  std::shared_ptr<TProfilerCall> current;
  int lastId = 0;
};

ProfilerState& State() { return SharedState<ProfilerState>::Get(); }

// The text cut to its first width characters or padded with blanks on the right.
String Left(StringView text, std::size_t width) {
  String result(text.substr(0, width));
  result.resize(width, u' ');
  return result;
}

// The text's last width characters, or the text padded with blanks on the left.
String Right(StringView text, std::size_t width) {
  if (text.size() >= width) return String(text.substr(text.size() - width));
  return String(width - text.size(), u' ') + String(text);
}

String TableLine(const TProfilerCall& call) {
  const int depth = call.GetDepth();
  String label;
  // The loop starts at 1 because the marker itself stands for the first level: depth 1 gives
  // "'-name", depth 2 gives "  '-name", and depth 0 gets no prefix.
  for (int i = 1; i < depth; ++i) label += u"  ";
  if (depth > 0) label += u"'-";
  label += call.name;
  const float seconds = static_cast<float>(call.timeTotal) / 1000;
  // Cuts the average to three decimals instead of rounding: 10 ms over 3 calls gives floor(3333.3)
  // / 1000 = 3.333. Zero calls would divide by zero, so they give 0.
  const double average = call.calls > 0 ? std::floor(1000.0 * call.timeTotal / call.calls) / 1000 : 0;
  const int parentTotal = call.GetParentTimeTotal();
  // A record without a parent, or whose parent has no time added yet, shows 100. The 64-bit
  // product matters because timeTotal * 100 leaves the int range above 21474836 ms.
  const String share =
      parentTotal < 1 ? Right(u"100", 4) : Left(IntToText(int64_t{call.timeTotal} * 100 / parentTotal), 4);
  // The fixed cell widths add up to 80 characters, the width of the frame lines in GetLog.
  // Changing a width here means changing the header there.
  return u"| " + Left(label, 35) + u" | " + Right(IntToText(call.calls), 7) + u" | " +
         Left(FloatToText(seconds), 5) + u"s | " + Left(DoubleToText(average), 5) + u"ms |     " + share +
         u"% |";
}

}  // namespace

TProfilerCall::TProfilerCall() : firstStart(Time::GetTimeGone()), id(++State().lastId) {}

int TProfilerCall::GetDepth() const {
  auto up = parent.lock();
  return up ? up->GetDepth() + 1 : 0;
}

String TProfilerCall::GetCallPath() const {
  auto up = parent.lock();
  return up ? up->GetCallPath() + u"::" + name : name;
}

int TProfilerCall::GetParentTimeTotal() const {
  auto up = parent.lock();
  return up ? up->timeTotal : 0;
}

// With "a::b" current, "b" gives "a::b" and "c" gives "a::b::c". Only the innermost name is
// compared, so "a" gives "a::b::a".
String TProfiler::GetCallPath(const String& name) {
  const auto& current = State().current;
  if (!current) return name;
  return current->name == name ? current->GetCallPath() : current->GetCallPath() + u"::" + name;
}

void TProfiler::Enter(const String& name) {
  if (!activated) return;
  ProfilerState& state = State();
  const String path = GetCallPath(name);
  // The reference stays valid while the record is built, since std::map doesn't move its elements.
  // A new path leaves a null pointer here, which marks it as not yet created.
  auto& call = state.byPath[path];
  if (!call) {
    call = std::make_shared<TProfilerCall>();
    // The parent is fixed at creation. It can stay fixed because the path, and so the chain above
    // it, is the key of the record.
    call->parent = state.current;
    call->name = name;
    state.inOrder.push_back(call);
  }
  call->start = Time::GetTimeGone();
  ++call->calls;
  state.current = call;
}

int TProfiler::Leave(const String& name) {
  if (!activated) return 0;
  ProfilerState& state = State();
  if (name.empty()) {
    if (state.current) state.current = state.current->parent.lock();
    return 1;
  }
  // The path has to be worked out before current changes. If no such path was entered, nothing is
  // timed or moved, yet the result is still 1.
  auto it = state.byPath.find(GetCallPath(name));
  if (it != state.byPath.end()) {
    TProfilerCall& call = *it->second;
    // The time includes nested sections, which is why a child's total can be shown as a share of
    // its parent's.
    call.timeTotal += static_cast<int>(Time::GetTimeGone() - call.start);
    state.current = call.parent.lock();
  }
  return 1;
}

String TProfiler::GetLog() {
  String log =
      u".------------------------------------------------------------------------------.\n"
      u"| AppProfiler |                                                                |\n"
      u"|------------------------------------------------------------------------------|\n"
      u"| FUNCTION                            |   CALLS |  TOTAL | AVERAGE | OF PARENT |\n";
  // Lines follow first entry, not the tree: after a, a::b, c, a::d the line of d comes below c.
  for (const auto& call : State().inOrder) log += TableLine(*call) + u"\n";
  log += u"'------------------------------------------------------------------------------'\n";
  return log;
}

void TProfiler::DumpLog(const String& fileName) { WriteFileBytes(fileName, ToUtf8(GetLog())); }

void InitModuleProfiler() {
  ZEVRA_INIT_ONCE();
  // The time module comes first because the records take their times from it.
  InitModuleTime();
  RegisterType<TProfilerCall>()
      .Field(u"parent", &TProfilerCall::parent)
      .Field(u"name", &TProfilerCall::name)
      .Field(u"start", &TProfilerCall::start)
      .Field(u"firstStart", &TProfilerCall::firstStart)
      .Field(u"timeTotal", &TProfilerCall::timeTotal)
      .Field(u"calls", &TProfilerCall::calls)
      .Field(u"id", &TProfilerCall::id)
      .Method(u"GetDepth", &TProfilerCall::GetDepth)
      .Method(u"GetCallPath", &TProfilerCall::GetCallPath)
      .Method(u"GetParentTimeTotal", &TProfilerCall::GetParentTimeTotal);
  RegisterType<TProfiler>()
      .Function(u"GetCallPath", &TProfiler::GetCallPath)
      .Function(u"Enter", &TProfiler::Enter)
      .Function(u"Leave", &TProfiler::Leave)
      .Function(u"GetLog", &TProfiler::GetLog)
      .Function(u"DumpLog", &TProfiler::DumpLog);
}
