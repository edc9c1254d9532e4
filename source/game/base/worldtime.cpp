/*
 * Turns one number, the game seconds passed since year 0, into dates, seasons, sun times and
 * phases of the day, and builds such numbers from dates, texts and random ranges. Most getters
 * first pass their argument through TimeOrNow, so that -1 or 0 stands for the current time, and
 * then ask a short-lived Calendar that has copied the clock's settings. Update does the same for
 * the running clock and calls a phase setter when the phase differs from currentPhase. The
 * CalcTime operations go the other way: they draw from ranges and return an absolute time, with
 * CalcTime_Auto choosing among them by a type number and a value array. The module's
 * initialisation registers the type after the two modules it builds on.
 */
#include "game/base/worldtime.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/localization.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr double kDay = TWorldTime::DAYLENGTH;
// Dawn and dusk last 0.15 of a day, in single precision (12960.001 seconds).
constexpr float kTwilight = 0.15f * 86400.0f;
// The night is what the day leaves: 86400 - 2 * 12960.
constexpr float kNightAndDay = 60480.0f;
// An end of an exact-date range at or below this is no end; the filler of missing array values.
constexpr int32_t kNoValue = -1000000;

// Years and days count from 0, and no part has to stay within its unit: 25 hours simply run into
// the next day. With 12 days per year, year 1985 and day 0 give 23820 days, that is 2058048000
// seconds.
double CalendarTime(double daysPerYear, double year, double day, double hour, double minute, double second) {
  return (((day + year * daysPerYear) * 24.0 + hour) * 60.0 + minute) * 60.0 + second;
}

double DegreesToRadians(double degrees) { return degrees * (3.14159265358979323846 / 180.0); }

String TwoDigits(int32_t value) { return value < 10 ? u"0" + IntToText(value) : IntToText(value); }

// The calendar arithmetic on a time as given; the operations apply their "now" rules before.
class Calendar {
 public:
  // The settings are copied, so a Calendar must not be kept across a change of the clock's days
  // per year, days per week or dawn time; the operations below make a new one for each call.
  explicit Calendar(const TWorldTime& clock)
      : daysPerYear_(clock.GetDaysPerYear()),
        daysPerWeek_(clock._daysPerWeek),
        dawnTime_(clock._dawnTime),
        yearLength_(clock.GetYearLength()) {}

  // The remainder is taken in double and only then narrowed. A float near 2058048000 moves in
  // steps of 128 seconds, so narrowing first would lose the time of day.
  float DayTime(double t) const { return static_cast<float>(std::fmod(t, kDay)); }
  // Hours since time 0, wrapped at 24: 95400 seconds are 26.5 hours, floored to 26, which leaves
  // hour 2.
  int32_t DayHour(double t) const { return TruncToInt(std::fmod(std::floor(t / kDay * 24.0), 24.0)); }
  int32_t DayMinute(double t) const { return TruncToInt(std::fmod(std::floor(t / 60.0), 60.0)); }
  int32_t DaySecond(double t) const { return TruncToInt(std::fmod(t, 60.0)); }
  // Not wrapped, unlike DayHour: 95400 seconds give 26.
  int32_t Hour(double t) const { return TruncToInt(std::floor(t / 3600.0)); }
  int32_t Day(double t) const { return TruncToInt(std::floor(t / kDay)); }
  // The same day as Day, but counted from 1: 95400 seconds lie on Day 1 and OnDay 2.
  int32_t OnDay(double t) const { return TruncToInt(std::floor(t / kDay) + 1.0); }
  int32_t Year(double t) const { return TruncToInt(std::floor(t / yearLength_)); }
  // Cuts the year into twelve equal parts whatever its number of days; halfway through the year is
  // floor(6) + 1, month 7.
  int32_t Month(double t) const {
    return TruncToInt(std::fmod(std::floor(t / yearLength_ * 12.0), 12.0) + 1.0);
  }
  double YearProgress(double t) const { return t / yearLength_; }
  // Treats the year as 360 calendar days of 30 per month. In a 12-day year one game day therefore
  // runs through a whole month: at 6:00 of the first day 7.5 calendar days have passed, which
  // gives day 8.
  int32_t DayOfMonth(double t) const {
    return TruncToInt(std::fmod(std::floor(YearProgress(t) * 360.0), 30.0) + 1.0);
  }
  // Counts whole game days, not calendar days, from 1. With 12 days per year, day 23825 in year
  // 1985 is 23825 - 23820 + 1 = 6. The 64-bit product keeps large years from overflowing.
  int32_t DayOfYear(double t) const {
    return static_cast<int32_t>(int64_t{Day(t)} - int64_t{Year(t)} * daysPerYear_ + 1);
  }
  // Day 0 is weekday 0, the first entry of the day names. Negative days are raised to 0 first,
  // since a negative remainder would be no valid weekday.
  int32_t Weekday(double t) const { return std::max(0, Day(t)) % daysPerWeek_; }
  int32_t Season(double t) const {
    const int32_t month = Month(t);
    if (month >= 3 && month <= 5) return TWorldTime::SEASON_SPRING;
    if (month >= 6 && month <= 8) return TWorldTime::SEASON_SUMMER;
    if (month >= 9 && month <= 11) return TWorldTime::SEASON_AUTUMN;
    // Winter spans the turn of the year, so its months are listed singly instead of as a range.
    if (month == 12 || month == 1 || month == 2) return TWorldTime::SEASON_WINTER;
    return 0;
  }

  // A curve with a period of about 365 days over the month number; the 30th day of a month counts
  // one day further.
  int32_t Sunrise(double t) const {
    // The curve is in minutes of the day and the factor 60 makes seconds of it. Sunrise swings
    // around 350 by 90 minutes, so it stays between 4:20 and 7:20; early January gives about 7:19.
    return TruncToInt(60.0 * (350.0 + 90.0 * std::cos(DegreesToRadians(SunAngle(t, 8.0)))));
  }
  int32_t Sunset(double t) const {
    // Swings around 1075 by 90 minutes, between 16:25 and 19:25.
    return TruncToInt(60.0 * (1075.0 + 90.0 * std::sin(DegreesToRadians(SunAngle(t, -83.0)))));
  }
  float DayLightLength(double t) const { return static_cast<float>(int64_t{Sunset(t)} - Sunrise(t)); }
  // The rest of the day after dawn, daylight and dusk: daylight of 43200 seconds leaves a night of
  // 17280.
  float NightDuration(double t) const { return kNightAndDay - DayLightLength(t); }
  // A dawn time above 0 is fixed; otherwise dawn is placed so that it ends exactly at sunrise. A
  // sunrise at 21000 starts dawn at about 8040.
  float DawnBegin(double t) const {
    return dawnTime_ > 0 ? static_cast<float>(dawnTime_) : static_cast<float>(Sunrise(t)) - kTwilight;
  }
  float DayBegin(double t) const { return DawnBegin(t) + kTwilight; }
  // Each phase begins where the one before it ends, so a fixed dawn time shifts day, dusk and
  // night along with it, while the length of daylight still comes from the sun curve.
  float DuskBegin(double t) const { return DayBegin(t) + DayLightLength(t); }
  float NightBegin(double t) const { return DuskBegin(t) + kTwilight; }

  // Each phase includes its begin and excludes its end, so a moment on a border belongs to the
  // later phase. With dawn from 8040, day from 21000, dusk from 64500 and night from 77460, second
  // 21000 is already day.
  int32_t DayPhase(double t) const {
    const float s = DayTime(t);
    const float dawn = DawnBegin(t), day = DayBegin(t), dusk = DuskBegin(t), night = NightBegin(t);
    if (dawn <= s && s < day) return TWorldTime::DAYPHASE_DAWN;
    if (day <= s && s < dusk) return TWorldTime::DAYPHASE_DAY;
    if (dusk <= s && s < night) return TWorldTime::DAYPHASE_DUSK;
    // Night lies on both sides of midnight, so it needs either condition, not both: 80000 and 3600
    // are night with the borders above.
    if (s >= night || s < dawn) return TWorldTime::DAYPHASE_NIGHT;
    return -1;
  }
  // The share of the phase that has passed, measured from the same borders that DayPhase compares
  // with. Halfway through a dawn that begins at 8040, at 14520, it is 6480 / 12960 = 0.5.
  float DayPhaseProgress(double t) const {
    const float s = DayTime(t);
    switch (DayPhase(t)) {
      case TWorldTime::DAYPHASE_DAWN:
        return (s - DawnBegin(t)) / kTwilight;
      case TWorldTime::DAYPHASE_DAY:
        return (s - DayBegin(t)) / DayLightLength(t);
      case TWorldTime::DAYPHASE_DUSK:
        return (s - DuskBegin(t)) / kTwilight;
      case TWorldTime::DAYPHASE_NIGHT:
        return (s - NightBegin(t)) / NightDuration(t);
      default:
        return 0.0f;
    }
  }

 private:
  // 57.29577951308232 is 180/pi and 58.099998474121094 the single-precision 58.1, as the curve
  // was fitted.
  double SunAngle(double t, double offset) const {
    // Both divisions are between whole numbers: with 12 days per year the divisor is 30, so k is 0
    // up to day 29 and 1 on day 30. This needs a year of 1 to 360 days, or one of the divisors
    // becomes 0.
    const double k = DayOfMonth(t) / (360 / daysPerYear_);
    // One calendar day advances the angle by about 0.986 degrees. Month 1 with the sunrise offset
    // of 8 gives about 7.9 degrees, close to the top of the cosine and so to the latest sunrise.
    return 57.29577951308232 * ((Month(t) - 1.0) * 30.5 + k + offset) / 58.099998474121094;
  }

  int32_t daysPerYear_;
  int32_t daysPerWeek_;
  // In seconds of the day; only a value above 0 overrides the sun curve.
  int32_t dawnTime_;
  // Kept as double so that the divisions of a time by it keep their fraction, which Month and
  // DayOfMonth are read from.
  double yearLength_;
};

// Whether a range of the exact-date operations has an end: an end equal to the begin or at
// -1000000 and below is none.
bool HasEnd(int32_t begin, int32_t end) { return end != begin && end > kNoValue; }

// A random value between the bounds when the range has an end.
int32_t FromRange(int32_t begin, int32_t end) { return HasEnd(begin, end) ? RandRange(begin, end) : begin; }

// A begin of -1 draws from lo to hi, then the range applies. Whether there is a range is read from
// the begin as given, not from the value drawn: the data's (-1, -1) is "any", never a range from the
// drawn value down to -1.
int32_t DrawnFromRange(int32_t begin, int32_t end, int32_t lo, int32_t hi) {
  // A given begin needs no first draw: (5, 9) goes straight to a value from 5 to 9.
  if (begin != -1) return FromRange(begin, end);
  const int32_t drawn = RandRange(lo, hi);
  // HasEnd is asked with the begin of -1, not with the drawn value. For a month of (-1, 6), a
  // first draw of 4 leads to a second one between 4 and 6; for (-1, -1) the 4 stays.
  return HasEnd(begin, end) ? RandRange(drawn, end) : drawn;
}

// The seconds of an hour, or of a random whole minute of the hour range.
int64_t HourPart(int32_t hour, int32_t hourEnd) {
  // An end of -1 means the exact hour. Otherwise the draw is made in minutes, so the result lies
  // on a whole minute: hours 8 to 10 give 480 to 600 minutes, that is 28800 to 36000 seconds.
  if (hourEnd == -1) return int64_t{hour} * 3600;
  const auto from = static_cast<int32_t>(int64_t{hour} * 60),
             to = static_cast<int32_t>(int64_t{hourEnd} * 60);
  return int64_t{RandRange(from, to)} * 60;
}

}  // namespace

// The test uses the truncated value, so -1, 0 and 0.5 all mean the current time. Code that needs
// time 0 itself has to go to Calendar directly, as the start getters do.
double TWorldTime::TimeOrNow(double t) const { return TruncToLong(t) <= 0 ? _timeGone : t; }

// Returns the clock as its own type, so that a chained call still reaches the members of this
// class.
TWorldTime& TWorldTime::Init(double timeGone) {
  TWorldTimeBase::Init(timeGone);
  return *this;
}

// The base sets its defaults first, then this class sets its own. A dawn time of -1 lets dawn
// follow the sunrise.
void TWorldTime::Initialize() {
  TWorldTimeBase::Initialize();
  _timeStart = 0;
  _daysPerSeason = 3;
  _daysPerWeek = 7;
  currentPhase = DAYPHASE_DAWN;
  _dawnTime = -1;
}

// Only the phase reached now is set: if the clock jumps from dawn to night, the setters for day
// and dusk are not called. The phase is judged before the base update runs.
void TWorldTime::Update() {
  const int32_t phase = Calendar(*this).DayPhase(_timeGone);
  if (phase != currentPhase) {
    switch (phase) {
      case DAYPHASE_NIGHT:
        SetNight();
        break;
      case DAYPHASE_DUSK:
        SetDusk();
        break;
      case DAYPHASE_DAY:
        SetDay();
        break;
      case DAYPHASE_DAWN:
        SetDawn();
        break;
      default:
        break;
    }
  }
  TWorldTimeBase::Update();
}

std::shared_ptr<TWorldTime> TWorldTime::GetInstance() { return InstanceSlot<TWorldTime>::Get(); }

TWorldTime& GetWorldTime() { return *TWorldTime::GetInstance(); }

// The day counts from 0 within the year, and larger values carry on: with 12 days per year, day 12
// is day 0 of the next year.
double TWorldTime::MakeTime(int32_t year, int32_t day, int64_t hour, int64_t minute, int64_t second) const {
  return CalendarTime(GetDaysPerYear(), year, day, static_cast<double>(hour), static_cast<double>(minute),
                      static_cast<double>(second));
}

double TWorldTime::MakeRealTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                int32_t second) const {
  const int64_t daysPerYear = GetDaysPerYear();
  // Squeezes 360 calendar days into the game year: with 12 days per year, month 6 and day 15 make
  // 195 * 12 / 360 = 6.5 game days.
  const float gameDay = static_cast<float>((int64_t{month} * 30 + day) * daysPerYear) / 360.0f;
  // The sum stays in single precision. Around 23826 days a float resolves 1/512 of a day, about
  // 169 seconds, so a switch to double would shift the resulting times.
  const float days = static_cast<float>(int64_t{year} * daysPerYear) + gameDay;
  // The clock time is added in double and unscaled: hours and minutes are those of the game day,
  // not of the calendar day.
  return ((static_cast<double>(days) * 24.0 + hour) * 60.0 + minute) * 60.0 + second;
}

void TWorldTime::AddTimeGone(int32_t years, int32_t days, double hours, double minutes, double seconds) {
  const double added = CalendarTime(GetDaysPerYear(), years, days, hours, minutes, seconds);
  _timeGone += added;
  // The mark of the last update moves by the same amount, so the distance between the two stays as
  // it was and the jump does not count as time that ran.
  _timeGoneLastUpdate += added;
}

int64_t TWorldTime::ModifyTime(int64_t time, int32_t year, int32_t day, int64_t hour, int64_t minute,
                               int64_t second) const {
  // Only -1 stands for the current time here; unlike with TimeOrNow, a time of 0 is taken as it
  // is.
  const int64_t base = time == -1 ? TruncToLong(_timeGone) : time;
  return WrappingAdd(base, TruncToLong(MakeTime(year, day, hour, minute, second)));
}

// Reads "year-month-day hour:minute:second", where everything after the year may be left out. The
// first parts are used without a check, so SplitText has to give at least one part for an empty
// text too.
int64_t TWorldTime::GetTimeGoneFromString(StringView text) const {
  const std::vector<String> parts = SplitText(text, u' ');
  const std::vector<String> date = SplitText(parts[0], u'-');
  const int32_t year = TextToInt(date[0]);
  // In f a month is one game day, counted from 0, and a missing month counts as the first.
  float f = date.size() > 1 ? static_cast<float>(TextToInt(date[1])) - 1.0f : 0.0f;
  // A calendar day of a 365-day year is 12/365 of a game day.
  if (date.size() > 2) {
    f += static_cast<float>(GetDaysPerYear()) / 365.0f * static_cast<float>(TextToInt(date[2]));
  }
  int64_t clock[3] = {0, 0, 0};
  if (parts.size() > 1) {
    const std::vector<String> units = SplitText(parts[1], u':');
    // Missing units stay 0 and those after the third are ignored.
    for (std::size_t i = 0; i < units.size() && i < 3; ++i) clock[i] = TextToInt(units[i]);
  }
  // The fraction of the game day, which comes from the calendar day, is turned into hours and
  // minutes and added to the clock time. With 12 days per year, "1985-2-10 20:15" gives f =
  // 1.3288, so 7 hours and 53 minutes are added; 27 hours and 68 minutes then carry over to day 2
  // at 4:08.
  const float fraction = f - std::floor(f);
  const float h = 24.0f * fraction;
  const float n = 60.0f * (h - std::floor(h));
  return TruncToLong(CalendarTime(GetDaysPerYear(), year, std::floor(f), clock[0] + std::floor(h),
                                  clock[1] + std::floor(n), static_cast<double>(clock[2])));
}

// Takes an hour of the day and stores seconds; -1 is stored unchanged and hands dawn back to the
// sun curve.
void TWorldTime::SetDawnTimeBegin(int32_t hour) {
  _dawnTime = hour == -1 ? -1 : static_cast<int32_t>(int64_t{hour} * HOURLENGTH);
}

void TWorldTime::SetStartYear(int32_t year) {
  // Years before 1930 are ignored without a message and leave the clock as it was.
  if (year == 0 || year < 1930) return;
  const double start = MakeTime(year, 0, 0, 0, 0);
  SetTimeGone(start);
  // Clock and start get the same time, so the days run begin again at 0.
  SetTimeStart(start);
}

// Asks Calendar without TimeOrNow, because a start time of 0 is a real value and must not turn
// into the current time. The start hour and start day do the same.
int32_t TWorldTime::GetStartYear() const { return Calendar(*this).Year(_timeStart); }

double TWorldTime::GetTimeGoneAsMinute(bool sinceStart) const {
  return std::floor((_timeGone - (sinceStart ? _timeStart : 0.0)) / 60.0);
}

// Counts midnights passed, not full 24 hours: after a start at 20:00 the result is 1 as soon as
// the next day begins.
int32_t TWorldTime::GetDaysRun(double t) const {
  return static_cast<int32_t>(int64_t{GetDay(t)} - GetStartDay());
}

// Hours since time 0, not the hour of the day.
int32_t TWorldTime::GetStartHour() const { return Calendar(*this).Hour(_timeStart); }
int32_t TWorldTime::GetStartDay() const { return Calendar(*this).Day(_timeStart); }
float TWorldTime::GetDayTime(double t) const { return Calendar(*this).DayTime(TimeOrNow(t)); }
int32_t TWorldTime::GetDayHour(double t) const { return Calendar(*this).DayHour(TimeOrNow(t)); }
int32_t TWorldTime::GetDayMinute(double t) const { return Calendar(*this).DayMinute(TimeOrNow(t)); }
int32_t TWorldTime::GetDaySecond(double t) const { return Calendar(*this).DaySecond(TimeOrNow(t)); }
float TWorldTime::GetDayProgress(double t) const { return GetDayTime(t) / 86400.0f; }
int32_t TWorldTime::GetSeason(double t) const { return Calendar(*this).Season(TimeOrNow(t)); }

String TWorldTime::GetSeasonName(int32_t season) const {
  switch (season) {
    case SEASON_SPRING:
      return u"SPRING";
    case SEASON_SUMMER:
      return u"SUMMER";
    case SEASON_AUTUMN:
      return u"AUTUMN";
    case SEASON_WINTER:
      return u"WINTER";
    default:
      return u"UNKNOWN";
  }
}

int32_t TWorldTime::GetHour(double t) const { return Calendar(*this).Hour(TimeOrNow(t)); }
int32_t TWorldTime::GetDay(double t) const { return Calendar(*this).Day(TimeOrNow(t)); }
int32_t TWorldTime::GetOnDay(double t) const { return Calendar(*this).OnDay(TimeOrNow(t)); }
int32_t TWorldTime::GetMonth(double t) const { return Calendar(*this).Month(TimeOrNow(t)); }
int32_t TWorldTime::GetYear(double t) const { return Calendar(*this).Year(TimeOrNow(t)); }
double TWorldTime::GetYearProgress(double t) const { return Calendar(*this).YearProgress(TimeOrNow(t)); }
// Runs from 1 to 24 and does not wrap: during hour 23 it is 24.
int32_t TWorldTime::GetNextHour() const { return GetDayHour(-1) + 1; }

int64_t TWorldTime::GetNextMidnight(double t) const {
  t = TimeOrNow(t);
  // Lies strictly ahead: a time exactly at midnight gives the midnight one day later. 95400 gives
  // 95400 + 86400 - 9000 = 172800.
  return TruncToLong(t + kDay - std::fmod(t, kDay));
}

int32_t TWorldTime::GetWeekday(double t) const { return Calendar(*this).Weekday(TimeOrNow(t)); }

int32_t TWorldTime::GetWeekdayByDay(int32_t day) const {
  if (day < 0) day = GetOnDay(-1);
  return std::max(0, day) % _daysPerWeek;
}

int32_t TWorldTime::GetDayOfMonth(double t) const { return Calendar(*this).DayOfMonth(TimeOrNow(t)); }
int32_t TWorldTime::GetDayOfYear(double t) const { return Calendar(*this).DayOfYear(TimeOrNow(t)); }

namespace {

// clang-format off
constexpr const char16_t* kDayNames[] = {u"MONDAY", u"TUESDAY", u"WEDNESDAY", u"THURSDAY", u"FRIDAY",
                                         u"SATURDAY", u"SUNDAY"};
// clang-format on

}  // namespace

String TWorldTime::GetDayName(int32_t weekday) const {
  // Only seven names exist, so a weekday of 7 or more, possible with a longer week, is answered
  // with the fallback instead of a read past the table.
  return weekday >= 0 && weekday < 7 ? kDayNames[weekday] : u"UNKNOWN";
}

// Upper and lower case do not matter. An unknown name gives 0, which a caller cannot tell from
// Monday.
int32_t TWorldTime::GetDayFromName(StringView name) const {
  const String upper = ToUpperText(name);
  for (int32_t weekday = 0; weekday < 7; ++weekday) {
    if (upper == kDayNames[weekday]) return weekday;
  }
  return 0;
}

String TWorldTime::GetFormattedDay(int32_t day) const {
  // The days run since the start replace -1. The same number is printed and picks the weekday, so
  // day 0 carries the short name of Monday.
  if (day == -1) day = GetDaysRun(-1);
  return IntToText(day) + u"." + GetLocale(u"DAY") + u" (" +
         GetLocale(u"WEEK_SHORT_" + GetDayName(GetWeekdayByDay(day))) + u")";
}

String TWorldTime::GetFormattedDayLong(int32_t day) const {
  return GetLocale(u"WEEK_LONG_" + GetDayName(GetWeekdayByDay(day)));
}

// Every h, i and s in the format is replaced, also inside words, so the format should hold no
// other text with these letters. The inserted digits contain no letters, so a later replacement
// cannot hit them. At five past eight "h:i" becomes "08:05".
String TWorldTime::GetFormattedTime(double t, StringView format) const {
  t = TimeOrNow(t);
  const Calendar calendar(*this);
  String text = ReplaceAll(format, u"h", TwoDigits(calendar.DayHour(t)));
  text = ReplaceAll(text, u"i", TwoDigits(calendar.DayMinute(t)));
  return ReplaceAll(text, u"s", TwoDigits(calendar.DaySecond(t)));
}

String TWorldTime::GetFormattedDate(double t, StringView format) const {
  t = TimeOrNow(t);
  const Calendar calendar(*this);
  // The time letters go first, then d, m, y and g, so all seven letters are reserved in a date
  // format.
  String text = ReplaceAll(GetFormattedTime(t, format), u"d", TwoDigits(calendar.DayOfMonth(t)));
  text = ReplaceAll(text, u"m", TwoDigits(calendar.Month(t)));
  text = ReplaceAll(text, u"y", IntToText(calendar.Year(t)));
  // The g is the day of play counted from 1, one more than the days run.
  return ReplaceAll(text, u"g", IntToText(int64_t{GetDaysRun(t)} + 1));
}

int32_t TWorldTime::GetSunrise(double t) const { return Calendar(*this).Sunrise(TimeOrNow(t)); }
int32_t TWorldTime::GetSunset(double t) const { return Calendar(*this).Sunset(TimeOrNow(t)); }
float TWorldTime::GetDayLightLength(double t) const { return Calendar(*this).DayLightLength(TimeOrNow(t)); }
// Dawn and dusk have the same length all year, so the time is not used.
float TWorldTime::GetDawnDuration(double) const { return kTwilight; }
float TWorldTime::GetDayDuration(double t) const { return GetDayLightLength(t); }
float TWorldTime::GetDuskDuration(double) const { return kTwilight; }
float TWorldTime::GetNightDuration(double t) const { return Calendar(*this).NightDuration(TimeOrNow(t)); }
float TWorldTime::GetDawnPhaseBegin(double t) const { return Calendar(*this).DawnBegin(TimeOrNow(t)); }
float TWorldTime::GetDayPhaseBegin(double t) const { return Calendar(*this).DayBegin(TimeOrNow(t)); }
float TWorldTime::GetDuskPhaseBegin(double t) const { return Calendar(*this).DuskBegin(TimeOrNow(t)); }
float TWorldTime::GetNightPhaseBegin(double t) const { return Calendar(*this).NightBegin(TimeOrNow(t)); }
int32_t TWorldTime::GetDayPhase(double t) const { return Calendar(*this).DayPhase(TimeOrNow(t)); }

String TWorldTime::GetDayPhaseText(double t) const {
  switch (GetDayPhase(t)) {
    case DAYPHASE_DAWN:
      return u"DAWN";
    case DAYPHASE_DAY:
      return u"DAY";
    case DAYPHASE_DUSK:
      return u"DUSK";
    case DAYPHASE_NIGHT:
      return u"NIGHT";
    default:
      return u"UKNOWN";
  }
}

float TWorldTime::GetDayPhaseProgress(double t) const {
  // Unlike its neighbours, only a time that truncates to -1 means now; 0 is taken as time 0.
  return Calendar(*this).DayPhaseProgress(TruncToLong(t) == -1 ? _timeGone : t);
}

int64_t TWorldTime::CalcTime_HoursFromNow(int32_t hours, int32_t hoursEnd) const {
  // An end of -1 means no range. Whole hours are drawn, so the result keeps the minutes and
  // seconds of the current time.
  const int32_t drawn = hoursEnd == -1 ? hours : RandRange(hours, hoursEnd);
  return TruncToLong(_timeGone + drawn * 3600.0);
}

namespace {

// Midnight of the day that many days after the clock's current day.
int64_t MidnightAfterDays(const TWorldTime& clock, int64_t days) {
  // The day number is absolute, so year 0 is passed and the days per year have no influence. With
  // 0 days the result is the midnight that began the current day.
  const double day = static_cast<double>(clock.GetDay(-1)) + static_cast<double>(days);
  return TruncToLong(CalendarTime(clock.GetDaysPerYear(), 0, day, 0, 0, 0));
}

}  // namespace

// Day and hour are drawn independently: (1, 3, 8, 10) gives a time between 8:00 and 10:00 on one
// of the next three days. With 0 days the result may already have passed.
int64_t TWorldTime::CalcTime_DaysFromNowAtHour(int32_t days, int32_t daysEnd, int32_t hour,
                                               int32_t hourEnd) const {
  const int32_t drawn = daysEnd == -1 ? days : RandRange(days, daysEnd);
  const int64_t midnight = MidnightAfterDays(*this, drawn);
  return WrappingAdd(midnight, HourPart(hour, hourEnd));
}

int64_t TWorldTime::CalcTime_WeekdayAtHour(int32_t weekday, int32_t hour, int32_t hourEnd) const {
  const int32_t today = GetWeekday(-1);
  // Today's weekday means the one in a week, never today. The added 7 keeps the remainder from
  // going negative: from weekday 5 to weekday 1 it is (1 - 5 + 7) % 7 = 3 days.
  const int64_t ahead = weekday == today ? 7 : (int64_t{weekday} - today + 7) % 7;
  const int64_t midnight = MidnightAfterDays(*this, ahead);
  return WrappingAdd(midnight, HourPart(hour, hourEnd));
}

int64_t TWorldTime::CalcTime_ExactDate(int32_t year, int32_t yearEnd, int32_t month, int32_t monthEnd,
                                       int32_t day, int32_t dayEnd, int32_t hour, int32_t hourEnd,
                                       int32_t minute, int32_t minuteEnd) const {
  // The year has no "any" value: -1 is not drawn here but used as a number.
  year = FromRange(year, yearEnd);
  month = DrawnFromRange(month, monthEnd, 1, 12);
  day = DrawnFromRange(day, dayEnd, 1, 30);
  hour = DrawnFromRange(hour, hourEnd, 0, 23);
  minute = DrawnFromRange(minute, minuteEnd, 0, 59);
  // A year below 1000 is relative to the current one, and it is converted after the draw: a range
  // of 0 to 2 in 1985 gives 1985 to 1987.
  if (year < 1000) year = static_cast<int32_t>(int64_t{year} + GetYear(-1));
  return TruncToLong(MakeRealTime(year, month, day, hour, minute, 0));
}

int64_t TWorldTime::CalcTime_ExactGameDate(int32_t year, int32_t yearEnd, int32_t day, int32_t dayEnd,
                                           int32_t hour, int32_t hourEnd, int32_t minute,
                                           int32_t minuteEnd) const {
  // The end of the year counts only from 0 upwards, so -1 and the filler both mean no range. Years
  // are absolute here, without the relative form of the calendar date.
  if (yearEnd != year && yearEnd >= 0) year = RandRange(year, yearEnd);
  // The day counts from 0: "any" day is one of the year's own, the last being D - 1.
  day = DrawnFromRange(day, dayEnd, 0, GetDaysPerYear() - 1);
  hour = DrawnFromRange(hour, hourEnd, 0, 23);
  minute = DrawnFromRange(minute, minuteEnd, 0, 59);
  return TruncToLong(MakeTime(year, day, hour, minute, 0));
}

// Returns -1 when no time can be made: for an empty array, an unknown type, or a single value with
// type 2 or 3, which need an hour as well.
int64_t TWorldTime::CalcTime_Auto(int32_t timeType, const std::vector<int32_t>& values) const {
  const std::size_t n = values.size();
  if (n == 0) return -1;
  // The i-th value (from 0), or the filler past the end.
  auto at = [&](std::size_t i) { return i < n ? values[i] : kNoValue; };
  // The end of the pair that begins at i: the next value, the begin again when the array ends
  // after the begin, or the filler.
  auto endOf = [&](std::size_t i) { return i + 1 < n ? values[i + 1] : at(i); };
  // Passed as an end it means no range, which makes the types 4 and 6 the single-value forms of 5
  // and 7.
  const int32_t X = kNoValue;
  switch (timeType) {
    case 1:
      return CalcTime_HoursFromNow(at(0), n == 1 ? -1 : at(1));
    case 2:
      if (n == 1) return -1;
      // The meaning of the second value depends on the count: (2, 8) is in two days at 8, (2, 4,
      // 8) in two to four days at 8, and a fourth value ends the hour range.
      return CalcTime_DaysFromNowAtHour(at(0), n == 2 ? -1 : at(1), n == 2 ? at(1) : at(2),
                                        n >= 4 ? at(3) : -1);
    case 3:
      if (n == 1) return -1;
      return CalcTime_WeekdayAtHour(at(0), at(1), n == 2 ? -1 : at(2));
    case 4:
      return CalcTime_ExactDate(at(0), X, at(1), X, at(2), X, at(3), X, at(4), X);
    case 5:
      // Begin and end alternate, so the parts begin at even places. If the array stops after a
      // begin, endOf repeats it, and an equal end is no range.
      return CalcTime_ExactDate(at(0), endOf(0), at(2), endOf(2), at(4), endOf(4), at(6), endOf(6), at(8),
                                endOf(8));
    case 6:
      return CalcTime_ExactGameDate(at(0), X, at(1), X, at(2), X, at(3), X);
    case 7:
      return CalcTime_ExactGameDate(at(0), endOf(0), at(2), endOf(2), at(4), endOf(4), at(6), endOf(6));
    default:
      return -1;
  }
}

void InitModuleWorldTime() {
  ZEVRA_INIT_ONCE();
  // The base type and the localisation used by the formatted days are set up before this type is
  // registered.
  InitModuleWorldTimeBase();
  InitModuleLocalization();
  constexpr StringView kScript = u"_exposeToLua";
  using W = TWorldTime;
  // The mark in kScript is given to single methods. Those that change the clock, such as
  // AddTimeGone and SetDawn, are registered without it, and so are the CalcTime operations; a new
  // method needs the mark added on purpose.
  RegisterType<W>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"DAYLENGTH", W::DAYLENGTH)
      .Constant(u"HOURLENGTH", W::HOURLENGTH)
      .Constant(u"DAYPHASE_DAWN", W::DAYPHASE_DAWN)
      .Constant(u"DAYPHASE_DAY", W::DAYPHASE_DAY)
      .Constant(u"DAYPHASE_DUSK", W::DAYPHASE_DUSK)
      .Constant(u"DAYPHASE_NIGHT", W::DAYPHASE_NIGHT)
      .Constant(u"SEASON_SPRING", W::SEASON_SPRING)
      .Constant(u"SEASON_SUMMER", W::SEASON_SUMMER)
      .Constant(u"SEASON_AUTUMN", W::SEASON_AUTUMN)
      .Constant(u"SEASON_WINTER", W::SEASON_WINTER)
      .Field(u"_timeStart", &W::_timeStart)
      .Field(u"_daysPerSeason", &W::_daysPerSeason)
      .Field(u"_daysPerWeek", &W::_daysPerWeek)
      .Field(u"currentPhase", &W::currentPhase)
      .Field(u"_dawnTime", &W::_dawnTime)
      .Method(u"Init", &W::Init)
      .Method(u"Initialize", &W::Initialize)
      .Method(u"Update", &W::Update)
      .Function(u"GetInstance", &W::GetInstance)
      .Method(u"MakeTime", &W::MakeTime, kScript)
      .Method(u"MakeRealTime", &W::MakeRealTime, kScript)
      .Method(u"AddTimeGone", &W::AddTimeGone)
      .Method(u"ModifyTime", &W::ModifyTime)
      .Method(u"GetTimeGoneFromString", &W::GetTimeGoneFromString)
      .Method(u"SetDawnTimeBegin", &W::SetDawnTimeBegin)
      .Method(u"SetStartYear", &W::SetStartYear)
      .Method(u"GetStartYear", &W::GetStartYear)
      .Method(u"SetTimeStart", &W::SetTimeStart)
      .Method(u"GetTimeStart", &W::GetTimeStart, kScript)
      .Method(u"GetTimeGoneAsMinute", &W::GetTimeGoneAsMinute, kScript)
      .Method(u"GetYearLength", &W::GetYearLength, kScript)
      .Method(u"GetDaysRun", &W::GetDaysRun, kScript)
      .Method(u"GetStartHour", &W::GetStartHour, kScript)
      .Method(u"GetStartDay", &W::GetStartDay, kScript)
      .Method(u"GetDayTime", &W::GetDayTime, kScript)
      .Method(u"GetDayHour", &W::GetDayHour, kScript)
      .Method(u"GetDayMinute", &W::GetDayMinute, kScript)
      .Method(u"GetDaySecond", &W::GetDaySecond, kScript)
      .Method(u"GetDayProgress", &W::GetDayProgress, kScript)
      .Method(u"GetSeason", &W::GetSeason, kScript)
      .Method(u"GetSeasonName", &W::GetSeasonName, kScript)
      .Method(u"GetHour", &W::GetHour, kScript)
      .Method(u"GetDay", &W::GetDay, kScript)
      .Method(u"GetOnDay", &W::GetOnDay, kScript)
      .Method(u"GetMonth", &W::GetMonth, kScript)
      .Method(u"GetYear", &W::GetYear, kScript)
      .Method(u"GetYearProgress", &W::GetYearProgress, kScript)
      .Method(u"GetNextHour", &W::GetNextHour, kScript)
      .Method(u"GetNextMidnight", &W::GetNextMidnight, kScript)
      .Method(u"GetWeekday", &W::GetWeekday, kScript)
      .Method(u"GetWeekdayByDay", &W::GetWeekdayByDay, kScript)
      .Method(u"GetDaysPerYear", &W::GetDaysPerYear, kScript)
      .Method(u"GetDaysPerSeason", &W::GetDaysPerSeason)
      .Method(u"GetDaysPerWeek", &W::GetDaysPerWeek, kScript)
      .Method(u"GetDayOfMonth", &W::GetDayOfMonth, kScript)
      .Method(u"GetDayOfYear", &W::GetDayOfYear, kScript)
      .Method(u"GetDayName", &W::GetDayName, kScript)
      .Method(u"GetDayFromName", &W::GetDayFromName, kScript)
      .Method(u"GetFormattedDay", &W::GetFormattedDay, kScript)
      .Method(u"GetFormattedDayLong", &W::GetFormattedDayLong, kScript)
      .Method(u"GetFormattedTime", &W::GetFormattedTime, kScript)
      .Method(u"GetFormattedGameDate", &W::GetFormattedGameDate, kScript)
      .Method(u"GetFormattedDate", &W::GetFormattedDate, kScript)
      .Method(u"GetSunrise", &W::GetSunrise, kScript)
      .Method(u"GetSunset", &W::GetSunset, kScript)
      .Method(u"GetDayLightLength", &W::GetDayLightLength, kScript)
      .Method(u"GetDawnDuration", &W::GetDawnDuration, kScript)
      .Method(u"GetDayDuration", &W::GetDayDuration, kScript)
      .Method(u"GetDuskDuration", &W::GetDuskDuration, kScript)
      .Method(u"GetNightDuration", &W::GetNightDuration, kScript)
      .Method(u"GetDawnPhaseBegin", &W::GetDawnPhaseBegin, kScript)
      .Method(u"GetDayPhaseBegin", &W::GetDayPhaseBegin, kScript)
      .Method(u"GetDuskPhaseBegin", &W::GetDuskPhaseBegin, kScript)
      .Method(u"GetNightPhaseBegin", &W::GetNightPhaseBegin, kScript)
      .Method(u"IsNight", &W::IsNight, kScript)
      .Method(u"IsDawn", &W::IsDawn, kScript)
      .Method(u"IsDay", &W::IsDay, kScript)
      .Method(u"IsDusk", &W::IsDusk, kScript)
      .Method(u"SetDawn", &W::SetDawn)
      .Method(u"SetDay", &W::SetDay)
      .Method(u"SetDusk", &W::SetDusk)
      .Method(u"SetNight", &W::SetNight)
      .Method(u"GetDayPhase", &W::GetDayPhase, kScript)
      .Method(u"GetDayPhaseText", &W::GetDayPhaseText, kScript)
      .Method(u"GetDayPhaseProgress", &W::GetDayPhaseProgress, kScript)
      .Method(u"CalcTime_HoursFromNow", &W::CalcTime_HoursFromNow)
      .Method(u"CalcTime_DaysFromNowAtHour", &W::CalcTime_DaysFromNowAtHour)
      .Method(u"CalcTime_WeekdayAtHour", &W::CalcTime_WeekdayAtHour)
      .Method(u"CalcTime_ExactDate", &W::CalcTime_ExactDate)
      .Method(u"CalcTime_ExactGameDate", &W::CalcTime_ExactGameDate)
      .Method(u"CalcTime_Auto", &W::CalcTime_Auto);
}
