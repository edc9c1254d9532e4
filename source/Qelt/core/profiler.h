// The profiler: how often and how long named sections of code run, nested by call path ("a",
// "a::b"), with the results as the fixed-width text table "AppProfiler". Code marks a section with
// Enter and a Leave of the same name; times are Time::GetTimeGone milliseconds.
//
//   TProfiler::Enter(u"TBuilding.Update");
//   ... TProfiler::Enter(u"TFigure.Update"); ... TProfiler::Leave(u"TFigure.Update"); ...
//   TProfiler::Leave(u"TBuilding.Update");
//   TProfiler::DumpLog(u"log.profiler.txt");
#pragma once

#include <memory>

#include "Qelt/platform/object.h"

// One call path.
class TProfilerCall : public TObject {
  ZEVRA_TYPE(TProfilerCall, TObject)

  std::weak_ptr<TProfilerCall> parent;  // the section current when the path was first entered
  String name;
  int64_t start = 0;  // the latest Enter
  int64_t firstStart;
  int timeTotal = 0;  // ms over all runs
  int calls = 0;
  int id;  // creation number, 1 for the first

  TProfilerCall();
  int GetDepth() const;
  String GetCallPath() const;
  int GetParentTimeTotal() const;
};

class TProfiler : public TObject {
  ZEVRA_TYPE(TProfiler, TObject)

  static inline int activated = 1;  // profiling is on

  // The path the name gets below the current section (its own when it is the current one).
  static String GetCallPath(const String& name);
  static void Enter(const String& name);
  // Adds the time since Enter to the current section of that name and makes its parent current; an
  // empty name only goes up one level. 0 while profiling is off, else 1.
  static int Leave(const String& name);
  // The table, one line per call path in the order they were first entered.
  static String GetLog();
  // Writes the table to the file (through the file-system seam).
  static void DumpLog(const String& fileName);
};

void InitModuleProfiler();
