// The game's one world clock with its compressed calendar: 3 days a season, 4 seasons, a 12-day year,
// a 7-day week; every game day stands for one month of a 360-day year of 12 months of 30 days. Adds
// a day phase (dawn, day, dusk, night) driven by a yearly sunrise and sunset curve, date texts, and
// constructors of absolute times from calendar parts, date strings and the compact time arrays that
// database entries schedule events with.
//
// Times are game seconds (double) from year 0, day 0, 00:00:00. A query taking a time t reads the
// current time instead when t truncates to 0 or less (-1 by convention, also 0 and 0.7); the few
// operations with a rule of their own say so. Every conversion of a time to an integer goes through
// TruncToInt / TruncToLong, so NaN and huge times give defined (if meaningless) answers.
//
//   TWorldTime& clock = GetWorldTime();
//   clock.SetTimeGone(clock.MakeTime(1985, 0, 10, 5, 0));   // year 1985, first day, 10:05
//   clock.GetFormattedDate(-1, u"d.m.y");                    // "13.01.1985"
//   clock.Update();                                          // once per logic update
#pragma once

#include <vector>

#include "game/base/worldtimebase.h"

class TWorldTime : public TWorldTimeBase {
  ZEVRA_TYPE(TWorldTime, TWorldTimeBase)

  static constexpr int32_t DAYLENGTH = 86400;
  static constexpr int32_t HOURLENGTH = 3600;
  static constexpr int32_t DAYPHASE_DAWN = 0;
  static constexpr int32_t DAYPHASE_DAY = 1;
  static constexpr int32_t DAYPHASE_DUSK = 2;
  static constexpr int32_t DAYPHASE_NIGHT = 3;
  static constexpr int32_t SEASON_SPRING = 1;
  static constexpr int32_t SEASON_SUMMER = 2;
  static constexpr int32_t SEASON_AUTUMN = 3;
  static constexpr int32_t SEASON_WINTER = 4;

  // When the game started (set with the start year).
  double _timeStart = 0;
  // Days per season; a year has 4 seasons.
  int32_t _daysPerSeason = 3;
  int32_t _daysPerWeek = 7;
  // The day phase last entered by Update.
  int32_t currentPhase = DAYPHASE_DAWN;
  // Fixed start of dawn in seconds after midnight; -1 (or 0): dawn follows the sunrise.
  int32_t _dawnTime = -1;

  TWorldTime& Init(double timeGone) override;
  // The base's reset and the calendar's defaults.
  void Initialize() override;
  // Enters the day phase of the time before it advances (no event), then advances the clock.
  void Update() override;

  // The one clock, made on first use.
  static std::shared_ptr<TWorldTime> GetInstance();

  // Making and changing times.
  // (((day + year * days per year) * 24 + hour) * 60 + minute) * 60 + second; the day counts from 0
  // and may run into later years, negative parts are allowed.
  virtual double MakeTime(int32_t year, int32_t day, int64_t hour, int64_t minute, int64_t second) const;
  // A date of the 360-day real calendar. The day count is single precision, so results fall on steps
  // of a few minutes; month 1, day 1 lands just after the start of the year's second game day.
  virtual double MakeRealTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                              int32_t second) const;
  virtual void AddTimeGone(int32_t years, int32_t days, double hours, double minutes, double seconds);
  // time (-1: the current time) plus the truncated MakeTime of the parts.
  virtual int64_t ModifyTime(int64_t time, int32_t year, int32_t day, int64_t hour, int64_t minute,
                             int64_t second) const;
  // "year-month-day hour:minute:second", every part optional from the right; a day adds 12/365 of
  // a game day. Parts that are no number count as 0.
  virtual int64_t GetTimeGoneFromString(StringView text) const;
  // Dawn from that hour on every day; -1: dawn follows the sunrise again.
  virtual void SetDawnTimeBegin(int32_t hour);
  // Sets time and start to the year's beginning; years below 1930 change nothing.
  virtual void SetStartYear(int32_t year);
  // The year of the start time (0 means year 0, not now; so for the start hour and day).
  virtual int32_t GetStartYear() const;
  virtual void SetTimeStart(double time) { _timeStart = time; }
  virtual double GetTimeStart() const { return _timeStart; }
  // Whole minutes of the current time, since the start or since year 0.
  virtual double GetTimeGoneAsMinute(bool sinceStart) const;

  // Reading the calendar.
  virtual double GetYearLength() const { return GetDaysPerYear() * static_cast<double>(DAYLENGTH); }
  virtual int32_t GetDaysRun(double t = -1) const;
  virtual int32_t GetStartHour() const;
  virtual int32_t GetStartDay() const;
  // Seconds since midnight.
  virtual float GetDayTime(double t = -1) const;
  virtual int32_t GetDayHour(double t = -1) const;
  virtual int32_t GetDayMinute(double t = -1) const;
  virtual int32_t GetDaySecond(double t = -1) const;
  virtual float GetDayProgress(double t = -1) const;
  // 1 spring, 2 summer, 3 autumn, 4 winter (from the month).
  virtual int32_t GetSeason(double t = -1) const;
  // The name of a season number ("SPRING" ... "WINTER", else "UNKNOWN").
  virtual String GetSeasonName(int32_t season) const;
  // Hours since year 0 (not the hour of the day).
  virtual int32_t GetHour(double t = -1) const;
  // Days since year 0, from 0.
  virtual int32_t GetDay(double t = -1) const;
  // GetDay + 1.
  virtual int32_t GetOnDay(double t = -1) const;
  // 1 to 12: the game day of the year plus 1.
  virtual int32_t GetMonth(double t = -1) const;
  virtual int32_t GetYear(double t = -1) const;
  // Years elapsed; the fraction is the part of the current year.
  virtual double GetYearProgress(double t = -1) const;
  // The hour of the day now plus 1 (24 in the last hour; no wrap).
  virtual int32_t GetNextHour() const;
  // The next midnight strictly after t.
  virtual int64_t GetNextMidnight(double t = -1) const;
  // 0 is Monday.
  virtual int32_t GetWeekday(double t = -1) const;
  // day < 0 reads the 1-based day number of now (one more than GetDay).
  virtual int32_t GetWeekdayByDay(int32_t day) const;
  virtual int32_t GetDaysPerYear() const { return _daysPerSeason * 4; }
  virtual int32_t GetDaysPerSeason() const { return _daysPerSeason; }
  virtual int32_t GetDaysPerWeek() const { return _daysPerWeek; }
  // 1 to 30 within each game day (a month), advancing every 2880 game seconds.
  virtual int32_t GetDayOfMonth(double t = -1) const;
  // 1 to 12.
  virtual int32_t GetDayOfYear(double t = -1) const;
  virtual String GetDayName(int32_t weekday) const;
  // 0 to 6 for a day name in any case; 0 for anything else.
  virtual int32_t GetDayFromName(StringView name) const;

  // Texts.
  // Day number + "." + DAY + " (" + WEEK_SHORT_<weekday> + ")", localised; day -1: days run now.
  virtual String GetFormattedDay(int32_t day) const;
  // The localised WEEK_LONG_<weekday>.
  virtual String GetFormattedDayLong(int32_t day) const;
  // Every "h", then "i", then "s" of the format replaced by the two-digit hour, minute, second.
  virtual String GetFormattedTime(double t, StringView format) const;
  virtual String GetFormattedGameDate(double t, StringView format) const {
    return GetFormattedDate(t, format);
  }
  // The time's placeholders, then "d" (day of month), "m" (month), both two-digit, "y" (year) and
  // "g" (the game day counted from 1 since the start day).
  virtual String GetFormattedDate(double t, StringView format) const;

  // Sun and day phases: seconds after midnight.
  virtual int32_t GetSunrise(double t = -1) const;
  virtual int32_t GetSunset(double t = -1) const;
  virtual float GetDayLightLength(double t = -1) const;
  virtual float GetDawnDuration(double t = -1) const;
  virtual float GetDayDuration(double t = -1) const;
  virtual float GetDuskDuration(double t = -1) const;
  virtual float GetNightDuration(double t = -1) const;
  virtual float GetDawnPhaseBegin(double t = -1) const;
  virtual float GetDayPhaseBegin(double t = -1) const;
  virtual float GetDuskPhaseBegin(double t = -1) const;
  virtual float GetNightPhaseBegin(double t = -1) const;
  virtual bool IsNight(double t = -1) const { return GetDayPhase(t) == DAYPHASE_NIGHT; }
  virtual bool IsDawn(double t = -1) const { return GetDayPhase(t) == DAYPHASE_DAWN; }
  virtual bool IsDay(double t = -1) const { return GetDayPhase(t) == DAYPHASE_DAY; }
  virtual bool IsDusk(double t = -1) const { return GetDayPhase(t) == DAYPHASE_DUSK; }
  // Set currentPhase only.
  virtual void SetDawn() { currentPhase = DAYPHASE_DAWN; }
  virtual void SetDay() { currentPhase = DAYPHASE_DAY; }
  virtual void SetDusk() { currentPhase = DAYPHASE_DUSK; }
  virtual void SetNight() { currentPhase = DAYPHASE_NIGHT; }
  // DAYPHASE_DAWN to DAYPHASE_NIGHT, -1 when the time fits no phase (NaN).
  virtual int32_t GetDayPhase(double t = -1) const;
  // "DAWN", "DAY", "DUSK", "NIGHT", else "UKNOWN".
  virtual String GetDayPhaseText(double t = -1) const;
  // The part of the phase gone; only a t truncating to exactly -1 reads now (0 is midnight of year
  // 0). Negative shortly after midnight: the night began the day before.
  virtual float GetDayPhaseProgress(double t = -1) const;

  // Times for scheduled events, in whole game seconds; -1 for an unusable request. Random parts
  // come from RandRange with both bounds included; an end of -1 means no range.
  virtual int64_t CalcTime_HoursFromNow(int32_t hours, int32_t hoursEnd) const;
  // Midnight days (or a random day of the range) from today, plus the hour (or a random minute of
  // the hour range).
  virtual int64_t CalcTime_DaysFromNowAtHour(int32_t days, int32_t daysEnd, int32_t hour,
                                             int32_t hourEnd) const;
  // The next such weekday (a week ahead when today is one) at the hour.
  virtual int64_t CalcTime_WeekdayAtHour(int32_t weekday, int32_t hour, int32_t hourEnd) const;
  // A date of the real calendar. An end is absent when it equals its begin or is -1000000 or less;
  // a begin of -1 (month, day, hour, minute) is drawn from the part's whole range (months 1 to 12,
  // days 1 to 30, hours 0 to 23, minutes 0 to 59); a year below 1000 counts from this year.
  virtual int64_t CalcTime_ExactDate(int32_t year, int32_t yearEnd, int32_t month, int32_t monthEnd,
                                     int32_t day, int32_t dayEnd, int32_t hour, int32_t hourEnd,
                                     int32_t minute, int32_t minuteEnd) const;
  // A game date: absolute year, day from 0 (a day of 12 is the first of the next year). A begin of
  // -1 is drawn as above; a drawn day is one of the year's (0 to 11), so the date stays in its year.
  virtual int64_t CalcTime_ExactGameDate(int32_t year, int32_t yearEnd, int32_t day, int32_t dayEnd,
                                         int32_t hour, int32_t hourEnd, int32_t minute,
                                         int32_t minuteEnd) const;
  // The database's time arrays: type 1 hours from now, 2 days from now at an hour, 3 weekday at an
  // hour, 4 and 5 an exact date (begins only, or begin-end pairs), 6 and 7 an exact game date.
  virtual int64_t CalcTime_Auto(int32_t timeType, const std::vector<int32_t>& values) const;

 private:
  // The time a query reads: now when t truncates to 0 or less.
  double TimeOrNow(double t) const;
};

// The world clock.
TWorldTime& GetWorldTime();

void InitModuleWorldTime();
