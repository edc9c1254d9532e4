/*
 * Pins down the arithmetic of the game clock, one shared object that keeps time as seconds since
 * year 0. A year has 12 days and each day doubles as a calendar month, so month, day of the month
 * and season all come from the same number. Tests set the clock and then ask about its own time or
 * about a time passed in, where many getters take values below one second to mean now. Expected
 * values are literal numbers or are built with MakeTime and MakeRealTime, which have literal
 * checks of their own.
 */
#include "game/base/worldtime.h"

#include <cmath>
#include <limits>
#include <set>

#include "Qelt/core/fixturefiles.h"
#include "gamebasetest.h"
#include "support/fieldcopy.h"

namespace {

constexpr int32_t X = -1000000;  // the filler of missing time-array values
constexpr double kDay = 86400;

// The fixture works on the shared clock, not on a copy. The order of the members matters: t1985 is
// computed through clock, which therefore has to be bound first.
class WorldTimeTest : public GameBaseTest {
 protected:
  TWorldTime& clock = GetWorldTime();
  // 1985-01-01 00:00, the first second of game day 23820 (a Sunday).
  const double t1985 = clock.MakeTime(1985, 0, 0, 0, 0);
};

}  // namespace

TEST_F(WorldTimeTest, StartsAtTimeZeroWithTheCompressedCalendar) {
  EXPECT_EQ(clock.GetTimeGone(), 0.0);
  EXPECT_EQ(clock.GetTimeStart(), 0.0);
  EXPECT_EQ(clock.GetDaysPerYear(), 12);
  EXPECT_EQ(clock.GetDaysPerSeason(), 3);
  EXPECT_EQ(clock.GetDaysPerWeek(), 7);
  EXPECT_EQ(clock.GetYearLength(), 1036800.0);
  EXPECT_EQ(&GetWorldTime(), TWorldTime::GetInstance().get());
}

TEST_F(WorldTimeTest, CalendarOfTimes) {
  EXPECT_EQ(t1985, 2058048000.0);
  // Each case spells out one instant in several units. The day of the month comes from the time of
  // day: 86400 / 30 gives slices of 2880 seconds, 10:05 is second 36300, and 36300 / 2880 = 12.6
  // makes it the 13th. The weekday is the day number modulo 7 with Monday as 0, so 23820 % 7 = 6
  // is a Sunday.
  struct Case {
    const char* what;
    double t;
    int32_t year, month, dayOfMonth, dayOfYear, season, dayHour, dayMinute, day, weekday;
  };
  // clang-format off
  const Case cases[] = {
      // what              t                                      year  mon dom doy sea hr  min day    wd
      {"new year",         t1985,                                 1985, 1,  1,  1,  4,  0,  0,  23820, 6},
      {"a day later",      t1985 + kDay,                          1985, 2,  1,  2,  4,  0,  0,  23821, 0},
      {"three days later", t1985 + 3 * kDay,                      1985, 4,  1,  4,  1,  0,  0,  23823, 2},
      {"10:05",            clock.MakeTime(1985, 0, 10, 5, 0),     1985, 1,  13, 1,  4,  10, 5,  23820, 6},
      {"summer",           clock.MakeTime(1985, 5, 12, 0, 0),     1985, 6,  16, 6,  2,  12, 0,  23825, 4},
      {"autumn",           clock.MakeTime(1985, 8, 0, 0, 0),      1985, 9,  1,  9,  3,  0,  0,  23828, 0},
      {"last second",      clock.MakeTime(1985, 11, 23, 59, 59),  1985, 12, 30, 12, 4,  23, 59, 23831, 3},
      {"day 12 overflows", clock.MakeTime(1985, 12, 0, 0, 0),     1986, 1,  1,  1,  4,  0,  0,  23832, 4},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(clock.GetYear(c.t), c.year);
    EXPECT_EQ(clock.GetMonth(c.t), c.month);
    EXPECT_EQ(clock.GetDayOfMonth(c.t), c.dayOfMonth);
    EXPECT_EQ(clock.GetDayOfYear(c.t), c.dayOfYear);
    EXPECT_EQ(clock.GetSeason(c.t), c.season);
    EXPECT_EQ(clock.GetDayHour(c.t), c.dayHour);
    EXPECT_EQ(clock.GetDayMinute(c.t), c.dayMinute);
    EXPECT_EQ(clock.GetDay(c.t), c.day);
    EXPECT_EQ(clock.GetOnDay(c.t), c.day + 1);
    EXPECT_EQ(clock.GetWeekday(c.t), c.weekday);
    // Hours count from year 0, not from midnight: 10:05 on day 23820 gives 23820 * 24 + 10 =
    // 571690.
    EXPECT_EQ(clock.GetHour(c.t), c.day * 24 + c.dayHour);
  }
  EXPECT_EQ(clock.GetYearProgress(t1985 + 3 * kDay), 1985.25);
  EXPECT_EQ(clock.GetDaySecond(t1985 + 59.9), 59);
  EXPECT_FLOAT_EQ(clock.GetDayProgress(t1985 + kDay / 4), 0.25f);
  EXPECT_EQ(clock.GetSeasonName(clock.GetSeason(t1985)), u"WINTER");
  EXPECT_EQ(clock.GetSeasonName(1), u"SPRING");
  EXPECT_EQ(clock.GetSeasonName(0), u"UNKNOWN");
}

TEST_F(WorldTimeTest, TimesBelowOneSecondReadNow) {
  clock.SetTimeGone(clock.MakeTime(1985, 0, 10, 0, 0));
  // Whatever is not at least 1 selects the current time, including the fraction 0.7 and NaN. A
  // plain test for t < 1 would let NaN through, since every ordered comparison with it is false.
  for (double now : {-1.0, 0.0, 0.7, -1e300, std::nan("")}) {
    SCOPED_TRACE(now);
    EXPECT_EQ(clock.GetYear(now), 1985);
    EXPECT_EQ(clock.GetDayHour(now), 10);
  }
  EXPECT_EQ(clock.GetYear(1), 0);
  EXPECT_EQ(clock.GetDayHour(1), 0);
  EXPECT_EQ(clock.GetNextHour(), 11);
  clock.SetTimeGone(clock.MakeTime(1985, 0, 23, 30, 0));
  EXPECT_EQ(clock.GetNextHour(), 24);  // no wrap
}

TEST_F(WorldTimeTest, StartYear) {
  // Years before 1930 are turned down and leave the current time and the start at zero; 1929 and
  // 1930 are the two sides of the limit.
  clock.SetStartYear(1900);
  clock.SetStartYear(0);
  clock.SetStartYear(1929);
  EXPECT_EQ(clock.GetTimeGone(), 0.0);
  EXPECT_EQ(clock.GetStartYear(), 0);  // year 0, not now
  clock.SetStartYear(1930);
  EXPECT_EQ(clock.GetTimeGone(), clock.MakeTime(1930, 0, 0, 0, 0));
  EXPECT_EQ(clock.GetTimeStart(), clock.GetTimeGone());
  EXPECT_EQ(clock.GetStartYear(), 1930);
  EXPECT_EQ(clock.GetStartDay(), 1930 * 12);
  EXPECT_EQ(clock.GetStartHour(), 1930 * 12 * 24);
}

// The order of calls counts. SetStartYear moves the current time as well as the start, so the time
// set first is lost and has to be set again afterwards; SetTimeGone leaves the start alone. From
// 1984 to 1985 the game has thus run one year of 12 days.
TEST_F(WorldTimeTest, StartUpSequenceOfTheTool) {
  clock.SetTimeGone(clock.MakeTime(1985, 3, 20, 0, 0));
  clock.SetTimeFactor(120);
  clock.SetStartYear(1984);
  clock.SetTimeGone(clock.MakeTime(1985, 0, 0, 0, 0));
  EXPECT_EQ(clock.GetTimeGone(), t1985);
  EXPECT_EQ(clock.GetStartYear(), 1984);
  EXPECT_EQ(clock.GetDaysRun(), 12);
  EXPECT_EQ(clock.GetRawTimeFactor(), 120.0f);
}

TEST_F(WorldTimeTest, MakingAndChangingTimes) {
  EXPECT_EQ(clock.MakeTime(0, 0, 0, 0, -1), -1.0);  // negative parts are allowed
  EXPECT_EQ(clock.MakeTime(1, -12, 1, 1, 1), 3661.0);
  // A real date counts the month as a whole game day and the day of the month as 12 / 365 of one,
  // so 1 January lies 1.0328767 days into the year. Near day 23821 a float moves in steps of 1/512
  // day (168.75 seconds), and the fraction rounds to 17 steps: 2058048000 + 86400 + 2868.75.
  // Computing in double would change the result.
  const double realNewYear = clock.MakeRealTime(1985, 1, 1, 0, 0, 0);
  EXPECT_EQ(clock.GetDay(realNewYear), 1985 * 12 + 1);  // just after the start of the second day
  EXPECT_LT(clock.GetDayTime(realNewYear), 3600.0f);
  EXPECT_EQ(realNewYear, 2058137268.75);  // the single-precision day count

  clock.SetTimeGone(t1985);
  clock.AddTimeGone(1, 2, 3, 4, 5);
  const double added = t1985 + clock.MakeTime(1, 2, 3, 4, 5);
  EXPECT_EQ(clock.GetTimeGone(), added);
  // The last-update time moves along with the time itself, so the jump opens no gap between them.
  EXPECT_EQ(clock._timeGoneLastUpdate, added);
  EXPECT_EQ(clock.ModifyTime(-1, 0, 1, 0, 0, 0), static_cast<int64_t>(added) + 86400);
  EXPECT_EQ(clock.ModifyTime(100, 0, 0, 1, 0, 0), 3700);

  clock.SetTimeStart(t1985 - 60);
  clock.SetTimeGone(t1985 + 90);
  // From the start, 60 + 90 = 150 seconds are 2.5 minutes, cut to 2; from year 0, 2058048090 / 60
  // = 34300801.5 is cut the same way.
  EXPECT_EQ(clock.GetTimeGoneAsMinute(true), 2.0);
  EXPECT_EQ(clock.GetTimeGoneAsMinute(false), 34300801.0);

  EXPECT_EQ(clock.GetNextMidnight(t1985), static_cast<int64_t>(t1985 + kDay));  // strictly after
  EXPECT_EQ(clock.GetNextMidnight(t1985 + 3600), static_cast<int64_t>(t1985 + kDay));

  // Week length, fixed dawn and phase are moved off their initial values, as both times already
  // are, so that Initialize has something to restore.
  clock._daysPerWeek = 5;
  clock.SetDawnTimeBegin(3);
  clock.SetNight();
  clock.Initialize();
  EXPECT_EQ(clock.GetTimeGone(), 0.0);
  EXPECT_EQ(clock._daysPerWeek, 7);
  EXPECT_EQ(clock._dawnTime, -1);
  EXPECT_EQ(clock.currentPhase, TWorldTime::DAYPHASE_DAWN);
  EXPECT_EQ(clock.GetTimeStart(), 0.0);
}

TEST_F(WorldTimeTest, Weekdays) {
  EXPECT_EQ(clock.GetWeekday(1), 0);  // day 0 is a Monday
  EXPECT_EQ(clock.GetDayName(clock.GetWeekday(1)), u"MONDAY");
  clock.SetTimeGone(t1985);
  EXPECT_EQ(clock.GetWeekday(), 6);
  // The day number counted from 1 is 23821 here, and 23821 % 7 = 0, while GetWeekday() above takes
  // 23820 and gives 6.
  EXPECT_EQ(clock.GetWeekdayByDay(-1), 0);  // one ahead: from the 1-based day number
  EXPECT_EQ(clock.GetWeekdayByDay(8), 1);
  EXPECT_EQ(clock.GetDayName(6), u"SUNDAY");
  EXPECT_EQ(clock.GetDayName(7), u"UNKNOWN");
  EXPECT_EQ(clock.GetDayFromName(u"Sunday"), 6);
  EXPECT_EQ(clock.GetDayFromName(u"someday"), 0);
}

TEST_F(WorldTimeTest, FormattedDatesAndTimes) {
  // The start year anchors the placeholder g, which counts the days of the game from 1: day 0 of
  // 1985 gives 1 and day 2 gives 3.
  clock.SetStartYear(1985);
  const double at1005 = clock.MakeTime(1985, 0, 10, 5, 0);
  EXPECT_EQ(clock.GetFormattedDate(at1005, u"d.m.y"), u"13.01.1985");  // the 13th 2880-second slice
  EXPECT_EQ(clock.GetFormattedDate(t1985 + 1, u"d.m.y"), u"01.01.1985");
  EXPECT_EQ(clock.GetFormattedTime(at1005, u"h:i"), u"10:05");
  EXPECT_EQ(clock.GetFormattedTime(at1005 + 7, u"h:i:s"), u"10:05:07");
  // Known letters are replaced even inside a word: h becomes 10 and s becomes 00, while o, u and r
  // pass through.
  EXPECT_EQ(clock.GetFormattedTime(at1005, u"hours"), u"10our00");  // every letter is a placeholder
  EXPECT_EQ(clock.GetFormattedDate(at1005, u"g"), u"1");
  EXPECT_EQ(clock.GetFormattedGameDate(clock.MakeTime(1985, 2, 10, 5, 0), u"g/h:i (d.m.y)"),
            u"3/10:05 (13.03.1985)");
  EXPECT_EQ(clock.GetFormattedTime(clock.GetSunrise(t1985 + 1), u"h:i"), u"07:19");
}

TEST_F(WorldTimeTest, FormattedDaysAreLocalised) {
  CopyFixture(*seams.files, "game/lang_de.txt");
  TLocalization::LoadLanguageFile(u"game/lang_de.txt");
  TLocalization::SetCurrentLanguage(u"de");
  clock.SetStartYear(1985);
  clock.SetTimeGone(clock.MakeTime(1985, 3, 12, 0, 0));  // day 3 of the game, a Wednesday
  EXPECT_EQ(clock.GetFormattedDay(-1), u"3.Tag (Do)");   // weekday of day number 3
  EXPECT_EQ(clock.GetFormattedDay(2), u"2.Tag (Mi)");
  // The clock stands on day 23823, a Wednesday (23823 % 7 = 2); counted from 1 it is 23824, which
  // gives 3 and so Thursday.
  EXPECT_EQ(clock.GetFormattedDayLong(-1), u"Donnerstag");  // from the 1-based day number
  EXPECT_EQ(clock.GetFormattedDayLong(5), u"WEEK_LONG_SATURDAY");
}

TEST_F(WorldTimeTest, SunriseAndSunset) {
  // The time of day matters for the sun, because it sets the day of the month: 23:30 is second
  // 84600, and 84600 / 2880 = 29.4 makes it the 30th, with sunrise 13 seconds earlier than at noon
  // of the same game day.
  struct Case {
    const char* what;
    double t;
    int32_t sunrise, sunset;
    const char16_t *sunriseAt, *sunsetAt;
  };
  // clang-format off
  const Case cases[] = {
      {"month 1",        clock.MakeTime(1985, 0, 12, 0, 0),  26348, 59154, u"07:19", u"16:25"},
      {"month 7",        clock.MakeTime(1985, 6, 12, 0, 0),  15657, 69839, u"04:20", u"19:23"},
      {"30th of month 1", clock.MakeTime(1985, 0, 23, 30, 0), 26335, 59168, u"07:18", u"16:26"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(clock.GetSunrise(c.t), c.sunrise);
    EXPECT_EQ(clock.GetSunset(c.t), c.sunset);
    EXPECT_EQ(clock.GetFormattedTime(c.sunrise, u"h:i"), c.sunriseAt);
    EXPECT_EQ(clock.GetFormattedTime(c.sunset, u"h:i"), c.sunsetAt);
    EXPECT_EQ(clock.GetDayLightLength(c.t), static_cast<float>(c.sunset - c.sunrise));
    EXPECT_EQ(clock.GetDayDuration(c.t), clock.GetDayLightLength(c.t));
    // Dawn and dusk take 0.15 of a day each, 25920 seconds together. Daylight and night share the
    // other 60480, so 32806 seconds of light leave a night of 27674.
    EXPECT_EQ(clock.GetNightDuration(c.t), 60480.0f - clock.GetDayLightLength(c.t));
  }
  // In single precision 0.15 * 86400 comes out just above 12960, so this exact comparison needs
  // the odd literal.
  EXPECT_EQ(clock.GetDawnDuration(), 12960.001f);
  EXPECT_EQ(clock.GetDuskDuration(1e9), 12960.001f);
}

// The cases sit on both sides of each border, and a phase owns its first second. Dawn starts at
// 26348 - 12960.001, so second 13387 is still night and 13388 is dawn. Night starts at 59154 +
// 12960.001, which a float of that size rounds to 72114, so that second is already night.
TEST_F(WorldTimeTest, DayPhases) {
  // Month 1: sunrise 26348, sunset 59154; dawn from 13387.999, night from 72114.
  struct Case {
    int32_t second, phase;
    const char16_t* text;
  };
  // clang-format off
  const Case cases[] = {
      {3600,  3, u"NIGHT"}, {13387, 3, u"NIGHT"}, {13388, 0, u"DAWN"}, {26347, 0, u"DAWN"},
      {26348, 1, u"DAY"},   {59153, 1, u"DAY"},   {59154, 2, u"DUSK"}, {72113, 2, u"DUSK"},
      {72114, 3, u"NIGHT"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    const double t = t1985 + c.second;
    EXPECT_EQ(clock.GetDayPhase(t), c.phase);
    EXPECT_EQ(clock.GetDayPhaseText(t), c.text);
    EXPECT_EQ(clock.IsNight(t), c.phase == 3);
    EXPECT_EQ(clock.IsDawn(t), c.phase == 0);
    EXPECT_EQ(clock.IsDay(t), c.phase == 1);
    EXPECT_EQ(clock.IsDusk(t), c.phase == 2);
  }
  // Progress is the time since the phase began divided by its length: 16403 is half of the 32806
  // seconds of daylight.
  EXPECT_FLOAT_EQ(clock.GetDayPhaseProgress(t1985 + 26348 + 16403), 0.5f);
  EXPECT_FLOAT_EQ(clock.GetDayPhaseProgress(t1985 + 3600),
                  (3600.0f - 72114.0f) / 27674.0f);  // the night began yesterday

  // Only -1 reads now here: 0 is midnight of year 0.
  clock.SetTimeGone(t1985 + 43200);
  EXPECT_FLOAT_EQ(clock.GetDayPhaseProgress(-1), (43200.0f - 26348.0f) / 32806.0f);
  EXPECT_FLOAT_EQ(clock.GetDayPhaseProgress(-1.5), clock.GetDayPhaseProgress(-1));
  EXPECT_FLOAT_EQ(clock.GetDayPhaseProgress(0), -72114.0f / 27674.0f);

  // A fixed dawn moves the whole chain: each phase starts where the one before it ends, beginning
  // at 5 * 3600 = 18000. From the sun only the length of the daylight, 32806, is still used.
  clock.SetDawnTimeBegin(5);
  EXPECT_EQ(clock.GetDawnPhaseBegin(t1985 + 1), 18000.0f);
  EXPECT_FLOAT_EQ(clock.GetDayPhaseBegin(t1985 + 1), 18000.0f + 12960.001f);
  EXPECT_FLOAT_EQ(clock.GetDuskPhaseBegin(t1985 + 1), 18000.0f + 12960.001f + 32806.0f);
  EXPECT_FLOAT_EQ(clock.GetNightPhaseBegin(t1985 + 1), 18000.0f + 2 * 12960.001f + 32806.0f);
  EXPECT_EQ(clock.GetDayPhase(t1985 + 18000), 0);
  // 0 does not put the dawn at midnight but switches the fixed dawn off, so dawn is reckoned back
  // from sunrise again.
  clock.SetDawnTimeBegin(0);
  EXPECT_EQ(clock.GetDawnPhaseBegin(t1985 + 1), 26348.0f - 12960.001f);
  EXPECT_EQ(clock.GetDayPhaseBegin(t1985 + 1), 26348.0f);  // without a fixed dawn the day begins at sunrise
  EXPECT_EQ(clock.GetDuskPhaseBegin(t1985 + 1), 59154.0f);

  clock.SetTimeGone(std::nan(""));  // no phase fits
  EXPECT_EQ(clock.GetDayPhase(), -1);
  EXPECT_EQ(clock.GetDayPhaseText(), u"UKNOWN");
  EXPECT_EQ(clock.GetDayPhaseProgress(), 0.0f);
}

TEST_F(WorldTimeTest, UpdateEntersThePhaseOfTheTimeBeforeItAdvances) {
  GetDeltaTimer()->Init(60, -1, 60);  // factor 60: one game second per update
  clock.SetTimeGone(t1985 + 13387);   // the last second of the night
  // Second 13387 lies before the dawn at 13387.999, so this update enters the night and only then
  // moves on to 13388. Dawn follows one update later; advancing the time first would bring each
  // phase one call earlier.
  clock.Update();
  EXPECT_EQ(clock.currentPhase, TWorldTime::DAYPHASE_NIGHT);
  EXPECT_EQ(clock.GetTimeGone(), t1985 + 13388);
  clock.Update();
  EXPECT_EQ(clock.currentPhase, TWorldTime::DAYPHASE_DAWN);
  clock.SetTimeGone(std::nan(""));
  clock.Update();  // no phase: nothing changes
  EXPECT_EQ(clock.currentPhase, TWorldTime::DAYPHASE_DAWN);
}

TEST_F(WorldTimeTest, DateStrings) {
  // The month counts from 1, so month 3 is game day 2. The day of the month is scaled by 12 / 365
  // and cut to whole minutes: day 10 gives 0.3287671 of a game day, or 7:53 hours, and adding
  // 12:30:15 makes 19 hours, 83 minutes and 15 seconds. An hour may follow the year directly.
  struct Case {
    const char16_t* text;
    double expected;
  };
  // clang-format off
  const Case cases[] = {
      {u"1985",               clock.MakeTime(1985, 0, 0, 0, 0)},
      {u"1985-3",             clock.MakeTime(1985, 2, 0, 0, 0)},
      {u"1985-1-1",           clock.MakeTime(1985, 0, 0, 47, 0)},    // a calendar day is 12/365 of a game day
      {u"1985-3-10 12:30:15", clock.MakeTime(1985, 2, 19, 83, 15)},  // 2.3287671 game days in
      {u"1985 7",             clock.MakeTime(1985, 0, 7, 0, 0)},
      {u"",                   0},
      {u"abc",                0},
      {u" ",                  0},
      {u"1985--",             clock.MakeTime(1985, -1, 0, 0, 0)},  // empty parts read as 0: month 0
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(clock.GetTimeGoneFromString(c.text), static_cast<int64_t>(c.expected));
  }
}

TEST_F(WorldTimeTest, ScheduledTimesFromTimeArrays) {
  clock.SetTimeGone(clock.MakeTime(1985, 2, 10, 30, 0));  // day 23822, a Tuesday
  const auto now = static_cast<int64_t>(clock.GetTimeGone());
  auto at = [&](int32_t day, int32_t hour) {
    return static_cast<int64_t>(clock.MakeTime(0, day, hour, 0, 0));
  };
  // Built with MakeRealTime, so that its single-precision steps are in the expected values too.
  auto realDate = [&](int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi) {
    return static_cast<int64_t>(clock.MakeRealTime(y, mo, d, h, mi, 0));
  };
  // The type decides how the values are read: 1 is hours from now, 2 days from now at an hour, 3 a
  // weekday at an hour, 4 and 6 a real and a game date with one value per part, 5 and 7 the same
  // dates with a start and an end per part. Ranges with equal ends keep the result fixed despite
  // the random draw. Missing date parts go into the calculation as X, while a missing hour for
  // types 2 and 3 gives -1.
  struct Case {
    const char* what;
    int32_t type;
    std::vector<int32_t> values;
    // Today's weekday means next week even if the hour is still to come: on Tuesday at 10:30,
    // Tuesday 20:00 falls on day 23822 + 7 = 23829, one day after the coming Monday.
    int64_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {"hours",                 1, {5},                     now + 5 * 3600},
      {"hours range",           1, {5, 5},                  now + 5 * 3600},
      {"days, no hour",         2, {1},                     -1},
      {"days at hour",          2, {1, 20},                 at(23823, 20)},
      {"day range at hour",     2, {1, 1, 20},              at(23823, 20)},
      {"day and hour ranges",   2, {1, 1, 20, 20},          at(23823, 20)},
      {"weekday, no hour",      3, {1},                     -1},
      {"weekday today",         3, {1, 20},                 at(23822 + 7, 20)},
      {"weekday Thursday",      3, {3, 20},                 at(23824, 20)},
      {"weekday Monday",        3, {0, 20, 20},             at(23828, 20)},
      {"exact date",            4, {1990, 3, 5, 10, 30},    realDate(1990, 3, 5, 10, 30)},
      {"exact date, year only", 4, {1990},                  realDate(1990, X, X, X, X)},
      {"exact date pairs",      5, {1990, 1990, 3, 3, 5, 5, 10, 10, 30, 30}, realDate(1990, 3, 5, 10, 30)},
      {"pair end repeats",      5, {1990, 1990, 3},         realDate(1990, 3, X, X, X)},
      {"exact game date",       6, {1990, 2, 10, 30},       static_cast<int64_t>(clock.MakeTime(1990, 2, 10, 30, 0))},
      {"game date, day only",   6, {1990, 2},               static_cast<int64_t>(clock.MakeTime(1990, 2, X, X, 0))},
      {"game date pairs",       7, {1990, 1990, 2, 2, 10, 10, 30, 30},
                                                            static_cast<int64_t>(clock.MakeTime(1990, 2, 10, 30, 0))},
      {"unknown type 8",        8, {1},                     -1},
      {"unknown type 0",        0, {1},                     -1},
      {"empty array",           1, {},                      -1},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(clock.CalcTime_Auto(c.type, c.values), c.expected) << c.what;
  EXPECT_LT(clock.CalcTime_Auto(4, {1990}), 0);  // an incomplete date lies far before year 0

  // Years below 1000 count from this year.
  EXPECT_EQ(clock.CalcTime_ExactDate(0, X, 3, X, 5, X, 10, X, 30, X), realDate(1985, 3, 5, 10, 30));
  // 999 is the largest offset, 1985 + 999 = 2984; 1000 is already the year itself.
  EXPECT_EQ(clock.CalcTime_ExactDate(999, X, 3, X, 5, X, 10, X, 30, X), realDate(2984, 3, 5, 10, 30));
  EXPECT_EQ(clock.CalcTime_ExactDate(1000, X, 3, X, 5, X, 10, X, 30, X), realDate(1000, 3, 5, 10, 30));
  // An end below the filler also counts as no end, so the day stays 5 instead of being drawn from
  // a reversed range.
  EXPECT_EQ(clock.CalcTime_ExactDate(1990, 1990, 3, 3, 5, X - 1, 10, 10, 30, 30),
            realDate(1990, 3, 5, 10, 30));
}

TEST_F(WorldTimeTest, RandomPartsStayInTheirRanges) {
  clock.SetTimeGone(clock.MakeTime(1985, 2, 10, 30, 0));
  const auto now = static_cast<int64_t>(clock.GetTimeGone());
  const auto midnight = static_cast<int64_t>(clock.MakeTime(0, clock.GetDay(), 0, 0, 0));
  std::set<int64_t> hours;
  // The fixed seed makes the draws repeatable, and the checks for minutes 0 and 59 lean on it: 300
  // even draws miss a given minute out of 60 with a chance of (59/60)^300, about 0.6 percent.
  // Another seed, number or order of draws can make them fail although the clock is unchanged.
  SeedRand(3);
  for (int i = 0; i < 300; ++i) {
    hours.insert((clock.CalcTime_HoursFromNow(1, 3) - now) / 3600);
    // No days ahead and no end (-1) keep the date on today. When hour 12 is drawn the result has
    // to be 12:00 exactly, or the upper limit below would not hold.
    const int64_t atHour = clock.CalcTime_DaysFromNowAtHour(0, -1, 10, 12);
    ASSERT_GE(atHour - midnight, 10 * 3600);
    ASSERT_LE(atHour - midnight, 12 * 3600);
    ASSERT_EQ((atHour - midnight) % 60, 0);  // a whole minute
  }
  EXPECT_EQ(hours, (std::set<int64_t>{1, 2, 3}));

  // "Any" parts without an end, as the code writes them (X) and as the database does (-1, -1):
  // each is drawn over its whole range; a game date stays in its year, a real date between the
  // first and the last date of its calendar.
  const auto firstRealDate = static_cast<int64_t>(clock.MakeRealTime(1990, 1, 1, 0, 0, 0));
  const auto lastRealDate = static_cast<int64_t>(clock.MakeRealTime(1990, 12, 30, 23, 59, 0));
  for (const int32_t none : {X, -1}) {
    SCOPED_TRACE(none);
    // The year stays 1990 in both passes: X leaves it without an end, and next to the -1 pairs it
    // gets itself as its end.
    const int32_t yearEnd = none == X ? X : 1990;
    std::set<int32_t> gameDays, gameHours, gameMinutes;
    std::set<int64_t> months;
    for (int i = 0; i < 300; ++i) {
      const auto gameDate =
          static_cast<double>(clock.CalcTime_ExactGameDate(1990, yearEnd, -1, none, -1, none, -1, none));
      ASSERT_EQ(clock.GetYear(gameDate), 1990);
      gameDays.insert(clock.GetDayOfYear(gameDate));
      gameHours.insert(clock.GetDayHour(gameDate));
      gameMinutes.insert(clock.GetDayMinute(gameDate));
      const int64_t realDate =
          clock.CalcTime_ExactDate(1990, yearEnd, -1, none, -1, none, -1, none, -1, none);
      // Real dates are held to these two limits and not to GetYear, because 1 January already lies
      // one game day into the year and the two calendars do not line up.
      ASSERT_GE(realDate, firstRealDate);
      ASSERT_LE(realDate, lastRealDate);
      // Day, hour and minute are fixed, so 12 different results mean that all 12 months were
      // drawn.
      months.insert(clock.CalcTime_ExactDate(1990, yearEnd, -1, none, 15, X, 12, X, 0, X));
    }
    EXPECT_EQ(gameDays, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(*gameHours.begin(), 0);
    EXPECT_EQ(*gameHours.rbegin(), 23);
    EXPECT_EQ(*gameMinutes.begin(), 0);
    EXPECT_EQ(*gameMinutes.rbegin(), 59);
    EXPECT_EQ(months.size(), 12u);
  }
}

TEST_F(WorldTimeTest, ExtremeTimesGiveDefinedAnswers) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  // The results in this loop are thrown away; the point is that the calls return at all. The times
  // go past what integer conversions can hold: 9.3e18 is just above the int64_t maximum of about
  // 9.22e18, and 2.2e9 just above the int32_t maximum of 2147483647.
  for (double time : {std::nan(""), 1e300, -1e300, inf, -inf, 9.3e18, -9.3e18, 2.2e9, -2.2e9}) {
    SCOPED_TRACE(time);
    clock.Initialize();
    clock.SetTimeGone(time);
    clock.SetTimeStart(-time);
    // -1 reads now, so the extreme value also reaches the getters through the clock's own time.
    for (double t : {-1.0, time, -time}) {
      clock.GetDaysRun(t), clock.GetDayTime(t), clock.GetDayHour(t), clock.GetDayMinute(t);
      clock.GetDaySecond(t), clock.GetDayProgress(t), clock.GetSeason(t), clock.GetHour(t), clock.GetDay(t);
      clock.GetOnDay(t), clock.GetMonth(t), clock.GetYear(t), clock.GetYearProgress(t),
          clock.GetNextMidnight(t);
      clock.GetWeekday(t), clock.GetDayOfMonth(t), clock.GetDayOfYear(t), clock.GetSunrise(t),
          clock.GetSunset(t);
      clock.GetDayLightLength(t), clock.GetNightDuration(t), clock.GetDawnPhaseBegin(t),
          clock.GetDayPhaseBegin(t);
      clock.GetDuskPhaseBegin(t), clock.GetNightPhaseBegin(t), clock.GetDayPhase(t), clock.GetDayPhaseText(t);
      clock.GetDayPhaseProgress(t), clock.GetFormattedTime(t, u"h:i:s"),
          clock.GetFormattedDate(t, u"g d.m.y");
    }
    clock.GetStartYear(), clock.GetStartHour(), clock.GetStartDay(), clock.GetNextHour();
    clock.GetTimeGoneAsMinute(true), clock.GetWeekdayByDay(-1), clock.GetWeekdayByDay(kMax);
    clock.GetFormattedDay(-1), clock.GetFormattedDay(kMin), clock.GetFormattedDayLong(-1);
    clock.ModifyTime(-1, kMax, kMax, std::numeric_limits<int64_t>::max(), 1, 1);
    clock.ModifyTime(std::numeric_limits<int64_t>::min(), kMin, kMin, -1, -1, -1);
    clock.CalcTime_HoursFromNow(kMax, -1), clock.CalcTime_HoursFromNow(kMin, kMax);
    clock.CalcTime_DaysFromNowAtHour(kMax, -1, kMax, -1),
        clock.CalcTime_DaysFromNowAtHour(kMin, kMax, kMin, kMax);
    clock.CalcTime_WeekdayAtHour(kMin, kMax, kMin), clock.CalcTime_WeekdayAtHour(kMax, kMin, -1);
    clock.CalcTime_ExactDate(kMin, kMax, kMin, kMax, kMin, kMax, kMin, kMax, kMin, kMax);
    clock.CalcTime_ExactDate(-1, X, -1, X, -1, X, -1, X, -1, X);
    clock.CalcTime_ExactGameDate(kMax, kMin, kMax, kMin, kMax, kMin, kMax, kMin);
    clock.CalcTime_Auto(5, {kMin, kMax, kMin});
    clock.MakeRealTime(kMin, kMax, kMin, kMax, kMin, kMax);
    // In seconds this hour is 2147483647 * 3600, far beyond int32_t. The phase is asked for while
    // it is set, and -1 then removes the fixed dawn again.
    clock.SetDawnTimeBegin(kMax);
    clock.GetDayPhase(), clock.SetDawnTimeBegin(-1);
    clock.AddTimeGone(kMax, kMax, 1e300, -1e300, inf);
    clock.Update();
  }
  clock.GetTimeGoneFromString(u"2147483647-2147483647-2147483647 2147483647:2147483647:2147483647");
  clock.GetTimeGoneFromString(u"-2147483648--2147483648--2147483648 -2147483648:-2147483648:-2147483648");
  EXPECT_EQ(clock.GetYear(std::nan("")), clock.GetYear());  // NaN reads now
}

TEST_F(WorldTimeTest, EveryFieldIsRegistered) {
  // The week, season, phase and dawn values set here differ from the initial ones, so a field left
  // out of the registration would show up in the copy. The start year comes first because it
  // resets the time; the span added after it keeps time and start apart.
  clock.SetStartYear(1985);
  clock.AddTimeGone(0, 1, 2, 3, 4);
  clock.SetTimeFactor(120);
  clock.SetTimeFactorMod(0.5f);
  clock.SetPaused(true);
  clock._daysPerSeason = 2;
  clock._daysPerWeek = 5;
  clock.SetDusk();
  clock.SetDawnTimeBegin(4);
  auto copy = CopyByFields(TWorldTime::GetInstance());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->_timeGone, clock._timeGone);
  EXPECT_EQ(copy->_timeGoneLastUpdate, clock._timeGoneLastUpdate);
  EXPECT_EQ(copy->_timeFactor, 120.0f);
  EXPECT_EQ(copy->_timeFactorMod, 0.5f);
  EXPECT_EQ(copy->_paused, 1);
  EXPECT_EQ(copy->_timeStart, clock._timeStart);
  EXPECT_EQ(copy->_daysPerSeason, 2);
  EXPECT_EQ(copy->_daysPerWeek, 5);
  EXPECT_EQ(copy->currentPhase, TWorldTime::DAYPHASE_DUSK);
  EXPECT_EQ(copy->_dawnTime, 4 * 3600);
  EXPECT_EQ(TTypeId::ForName(u"TWorldTime")->FindMethod(u"MakeTime")->MetaData(u"_exposeToLua"), u"1");
  // SetDawn is found by name, so it is registered; without the mark its value reads as empty text.
  EXPECT_EQ(TTypeId::ForName(u"TWorldTime")->FindMethod(u"SetDawn")->MetaData(u"_exposeToLua"), u"");
  EXPECT_EQ(TTypeId::ForName(u"TWorldTime")->FindMethod(u"GetTimeGone")->MetaData(u"_exposeToLua"), u"1");
}
