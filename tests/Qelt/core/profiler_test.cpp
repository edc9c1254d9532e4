/*
 * Drives the section profiler through nested, repeated and unfinished sections and checks the call
 * paths and the text table that come out. The fixture swaps in a clock that the tests move by
 * hand, so expected times are exact numbers. Sections are entered and left first, then GetLog is
 * split into lines and single rows are compared. Row 4 is the first record, after four head lines.
 */
#include "Qelt/core/profiler.h"

#include <gtest/gtest.h>

#include "Qelt/core/time.h"
#include "support/seams.h"

namespace {

class Profiler : public testing::Test {
 protected:
  // Resets the profiler, then asks for the time gone once so that its zero point falls on the
  // start of this test.
  void SetUp() override {
    InitModuleProfiler();
    Time::GetTimeGone();  // time gone counts from here
  }
  // Takes an absolute time and advances the clock by the difference: At(400) after At(100) moves
  // it 300 ms. Times must therefore not go backwards within a test.
  void At(int64_t ms) { seams.clock->Advance(ms - Time::GetTimeGone()); }
  // The lines of the table.
  static std::vector<String> Lines() { return SplitText(TProfiler::GetLog(), u'\n'); }

  // Being a member, it is in place before SetUp runs, so the first reading of the time already
  // uses the test clock.
  ScopedSeams seams;
};

}  // namespace

TEST_F(Profiler, NestedSectionsGetTheirCallPaths) {
  TProfiler::Enter(u"a");
  EXPECT_EQ(TProfiler::GetCallPath(u"a"), u"a");  // the current one keeps its path
  EXPECT_EQ(TProfiler::GetCallPath(u"b"), u"a::b");
  TProfiler::Enter(u"b");
  TProfiler::Enter(u"c");
  EXPECT_EQ(TProfiler::GetCallPath(u"d"), u"a::b::c::d");
  EXPECT_EQ(TProfiler::Leave(u"c"), 1);
  EXPECT_EQ(TProfiler::Leave(u"b"), 1);
  EXPECT_EQ(TProfiler::Leave(u"a"), 1);
  EXPECT_EQ(TProfiler::GetCallPath(u"b"), u"b");  // nothing is current
  const std::vector<String> lines = Lines();
  ASSERT_EQ(lines.size(), 9u);  // four head lines, three records, the closing line and the end
  EXPECT_EQ(lines[4].substr(0, 8), u"| a     ");
  EXPECT_EQ(lines[5].substr(0, 8), u"| '-b   ");
  EXPECT_EQ(lines[6].substr(0, 8), u"|   '-c ");
}

TEST_F(Profiler, TheTableShowsCallsTimesAndShares) {
  At(0);
  TProfiler::Enter(u"update");
  At(100);
  TProfiler::Enter(u"figures");
  At(400);
  // The two visits last 300 ms and 100 ms. They add up to 0.400s in one row, 200.0ms per call and
  // 40 % of the 1.000s of update.
  TProfiler::Leave(u"figures");
  TProfiler::Enter(u"figures");
  At(500);
  TProfiler::Leave(u"figures");
  At(1000);
  TProfiler::Leave(u"update");
  TProfiler::Enter(u"update");  // entered again, never left
  TProfiler::Enter(u"a section whose name is longer than its column");
  // The empty names pop the long section and the second update without timing them. Update thus
  // shows 2 calls but still 1.000s, which halves its average to 500.0ms.
  TProfiler::Leave(u"");
  TProfiler::Leave(u"");
  EXPECT_EQ(Lines(), (std::vector<String>{
                         u".------------------------------------------------------------------------------.",
                         u"| AppProfiler |                                                                |",
                         u"|------------------------------------------------------------------------------|",
                         u"| FUNCTION                            |   CALLS |  TOTAL | AVERAGE | OF PARENT |",
                         u"| update                              |       2 | 1.000s | 500.0ms |      100% |",
                         u"| '-figures                           |       2 | 0.400s | 200.0ms |     40  % |",
                         u"| '-a section whose name is longer th |       1 | 0.000s | 0.000ms |     0   % |",
                         u"'------------------------------------------------------------------------------'",
                         u"",
                     }));
  // Long names are cut to the column, so rows keep a width of 80.
  for (const String& line : Lines()) {
    if (!line.empty()) {
      EXPECT_EQ(line.size(), 80u) << ToUtf8(line);
    }
  }
}

TEST_F(Profiler, EnteringTheCurrentSectionAgainCountsOneRecordTwice) {
  TProfiler::Enter(u"a");
  TProfiler::Enter(u"a");
  At(30);
  // One Leave undoes both Enters, because entering the current section again raises its call count
  // without nesting it.
  TProfiler::Leave(u"a");
  EXPECT_EQ(Lines().size(), 7u);                                                // one record
  EXPECT_NE(Lines()[4].find(u"|       2 | 0.029s | 15.00ms |"), String::npos);  // 0.03 is 0.0299999993
  TProfiler::Leave(u"");  // nothing is current any more: nothing happens
  TProfiler::Enter(u"b");
  EXPECT_EQ(TProfiler::GetCallPath(u"c"), u"b::c");
}

TEST_F(Profiler, LeaveWithAnEmptyNamePopsWithoutTiming) {
  TProfiler::Enter(u"outer");
  TProfiler::Enter(u"inner");
  At(50);
  EXPECT_EQ(TProfiler::Leave(u""), 1);
  EXPECT_EQ(TProfiler::GetCallPath(u"x"), u"outer::x");
  EXPECT_NE(Lines()[5].find(u"| 0.000s |"), String::npos);  // inner was not timed
  // Outer ran from 0 to 50 ms and is left by name, so its time is recorded although inner's was
  // dropped.
  TProfiler::Leave(u"outer");
  EXPECT_NE(Lines()[4].find(u"| 0.050s |"), String::npos);
}

TEST_F(Profiler, TheTableGoesToAFileAndNothingIsCountedWhileOff) {
  for (int i = 0; i < 10; ++i) {
    TProfiler::Enter(u"tick");
    TProfiler::Leave(u"tick");
  }
  EXPECT_NE(Lines()[4].find(u"|      10 |"), String::npos);
  TProfiler::DumpLog(u"profile.txt");
  const std::string* file = seams.files->File(u"profile.txt");
  ASSERT_TRUE(file);
  EXPECT_EQ(FromUtf8(*file), TProfiler::GetLog());
  TProfiler::activated = 0;
  TProfiler::Enter(u"off");
  EXPECT_EQ(TProfiler::Leave(u"off"), 0);
  // Switched on again before the table is read: seven lines mean one record, so "off" left none.
  TProfiler::activated = 1;
  EXPECT_EQ(Lines().size(), 7u);
}
