/*
 * Steps a random walk of wind, pressure and temperature and reads every weather property from the
 * pressure. An entry's Update draws a disturbance, turns the wind by it, moves the pressure by the
 * new wind, then warms or cools the air by the hour, the sky, the wind and the rain. TWorldWeather
 * keeps the present entry and a queue of later ones, each built from the one before, so the
 * forecast shown is the weather that arrives. GenerateUpcomingWeather has to run before Update if
 * the queue is to be used; with an empty queue the present entry itself takes the step.
 */
#include "game/building/worldweather.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"

namespace {

// What follows from a weather kind.
struct KindRow {
  const char16_t* text;
  int32_t okta;  // -1: computed from the pressure (a fine sky)
  int32_t maximumLight;
  // Read as a strength and as a flag: the temperature step only asks whether it is above 0.
  int32_t rainStrength;
  int32_t cloudBrightness;
  int32_t sunVisible;
};

// clang-format off
// Indexed by the kind, from hurricane (0) to clear (9). A hurricane counts as not raining.
constexpr KindRow kKinds[] = {
    // text            okta light rain bright sun
    {u"Hurricane",     8,   6,    0,   25,    0},
    {u"Severe Storm",  8,   7,    5,   25,    0},
    {u"Storm",         8,   8,    4,   75,    0},
    {u"Heavy Rain",    8,   10,   3,   75,    0},
    {u"Rain",          8,   11,   2,   75,    0},
    {u"Light Rain",    8,   12,   1,   75,    0},
    {u"Heavy Cloud",   8,   13,   0,   75,    0},
    {u"Cloudy",        8,   14,   0,   100,   0},
    {u"Fine",          -1,  15,   0,   100,   1},
    {u"Clear",         0,   15,   0,   100,   1},
};
// The lower pressure bound of each kind from clear downwards; below the last one it is a hurricane.
constexpr int32_t kLowerBounds[] = {
    TWorldWeather::PRESSURE_THRESHOLD_CLEAR,     TWorldWeather::PRESSURE_THRESHOLD_FINE,
    TWorldWeather::PRESSURE_THRESHOLD_CLOUDY,    TWorldWeather::PRESSURE_THRESHOLD_HEAVYCLOUD,
    TWorldWeather::PRESSURE_THRESHOLD_LIGHTRAIN, TWorldWeather::PRESSURE_THRESHOLD_RAIN,
    TWorldWeather::PRESSURE_THRESHOLD_HEAVYRAIN, TWorldWeather::PRESSURE_THRESHOLD_STORM,
    TWorldWeather::PRESSURE_THRESHOLD_SEVERESTORM};
// clang-format on

const KindRow& RowOf(int32_t kind) { return kKinds[kind]; }

// Rounded to the nearest eighth, halves away from zero, then held to the range. The divisor is a
// constant of the setters, not the configuration's steps.
float Quantised(float value, float low, float high) {
  const double sign = value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0;
  // Adding half an eighth with the value's own sign before truncating rounds both signs alike:
  // 0.1875 gives 1.5 + 0.5 = 2 eighths, so 0.25, and -0.1875 gives -0.25. Whole eighths are exact
  // in a float, so repeated steps gather no rounding error.
  const double eighths = std::trunc(sign * 0.5 + static_cast<double>(value) * 8.0);
  return std::clamp(static_cast<float>(eighths / 8.0), low, high);
}

// The temperature held to the season of the time: spring and autumn -10..25, summer at least 5,
// winter at most 20.
float SeasonBound(float t, int32_t season) {
  // Summer has no upper bound here and winter no lower one; those ends are held only by
  // SetTemperature's -25..40.
  switch (season) {
    case TWorldTime::SEASON_SPRING:
    case TWorldTime::SEASON_AUTUMN:
      return std::clamp(t, -10.0f, 25.0f);
    case TWorldTime::SEASON_SUMMER:
      return std::max(t, 5.0f);
    case TWorldTime::SEASON_WINTER:
      return std::min(t, 20.0f);
    default:
      return t;
  }
}

}  // namespace

// TWorldWeatherEntry -------------------------------------------------------------------------------

TWorldWeatherEntry& TWorldWeatherEntry::Init(float pressure, float temperature, float windVelocity,
                                             double time,
                                             const std::shared_ptr<TWorldWeatherConfiguration>& config) {
  SetPressure(pressure);
  SetTemperature(temperature);
  SetWindVelocity(windVelocity);
  _time = time;
  // May be null: the first Update then makes a default configuration.
  _config = config;
  return *this;
}

// Copies the previous values and then takes one step, leaving previous untouched. The new time is
// set before Update runs, because the temperature step reads the hour and the season from it. The
// configuration is passed on as the same object, so changing it affects the later steps of the
// whole chain.
std::shared_ptr<TWorldWeatherEntry> TWorldWeatherEntry::Create(
    const std::shared_ptr<TWorldWeatherEntry>& previous, double time) {
  auto entry = std::make_shared<TWorldWeatherEntry>();
  if (!previous) {
    entry->Init(0, 18, 0, time, std::make_shared<TWorldWeatherConfiguration>());
  } else {
    entry->Init(previous->_pressure, previous->_temperature, previous->_windVelocity, time,
                previous->_config);
  }
  entry->Update();
  return entry;
}

// The order matters: the pressure uses the wind just set, and the temperature uses the sky, wind
// and rain that follow from both. High pressure mostly lowers the velocity and low pressure mostly
// raises it, which keeps pulling the pressure back towards the middle.
void TWorldWeatherEntry::Update() {
  if (!_config) _config = std::make_shared<TWorldWeatherConfiguration>();
  const TWorldWeatherConfiguration& c = *_config;

  // The disturbance: with the defaults an integer from -32 to 31, each with the same chance.
  const int32_t r = RandRange(0, static_cast<int32_t>(int64_t{c.multiplier} * c.steps - 1));
  // Eight neighbouring draws share one result: r 0..7 gives -32 and r 504..511 gives 31. The 8
  // pairs with the default steps, and half the multiplier centres the range.
  const int32_t d = r / 8 - c.multiplier / 2;
  // Truncates towards zero. With the defaults at pressure 20, 49 of the 64 disturbances lie above
  // the threshold and lower the velocity, 14 raise it and 1 calms it. From 35 upwards it is
  // lowered every time, from -30 downwards raised every time.
  const int64_t v = TruncToLong(static_cast<double>(_pressure) + d);

  // The wind turns against the disturbed pressure; at the threshold it calms towards zero.
  if (v > c.threshold) {
    // The default increment is exactly one stored eighth. An increment below 1/16 would be rounded
    // away by the setter and the wind would never change.
    SetWindVelocity(_windVelocity - c.increment);
  } else if (v < c.threshold) {
    SetWindVelocity(_windVelocity + c.increment);
  } else if (_windVelocity > 0) {
    SetWindVelocity(_windVelocity - c.increment);
  } else if (_windVelocity < 0) {
    SetWindVelocity(_windVelocity + c.increment);
  }
  // The velocity acts as momentum: the pressure keeps rising while the velocity falls but is still
  // positive. From velocity 1, eight lowering steps in a row add 0.875 + 0.75 + ... + 0.125 + 0 =
  // 3.5 before the pressure turns.
  SetPressure(_pressure + _windVelocity);

  // Warmest around sunset: f runs from 1 at the sunset hour down through 0 nine hours away.
  TWorldTime& clock = GetWorldTime();
  const int32_t sunsetHour = clock.GetDayHour(clock.GetSunrise(_time) + 1.0 * clock.GetDayLightLength(_time));
  const int32_t hour = clock.GetDayHour(_time);
  // The distance is taken between plain hour numbers of the day. With sunset at 20, hour 20 gives
  // 1, hour 11 gives 0 and hour 5 gives (9 - 15) / 9 = -0.67.
  const double f = (9 - std::abs(int64_t{hour} - sunsetHour)) / 9.0;
  // Follows from the new pressure alone, not from the hour, so at night it stands for a fine or
  // clear sky.
  const bool sun = IsSunVisible() != 0;
  double change = 0;
  if (f > 0) {
    change = f;
    if (sun) change += 0.25 * f;
  } else {
    // Squaring keeps the cooling mild near f = 0 and drops the sign, hence the negative factor. At
    // f = -0.67 this is about -0.53, and an open sky takes off another 0.9, so clear nights cool
    // the most.
    change = -1.2 * f * f;
    if (sun) change -= 1.35 * std::fabs(f);
  }
  const double s = GetWindSpeed();
  // Wind only ever cools, and more per unit above 0.25: speed 0.25 costs 0.0625 degrees, speed 1
  // costs 0.35.
  change -= s <= 0.25 ? 0.25 * s : 0.35 * s;
  // Rain cools on top of the wind's share: at speed 1 it takes 0.65 more, 1.0 degree together.
  if (IsRaining() > 0) change -= 0.4 + 0.25 * s;

  const float unbound = static_cast<float>(_temperature + change);
  float t = SeasonBound(unbound, clock.GetSeason(_time));
  // The exact comparison works because SeasonBound returns its argument unchanged when it is
  // within the bounds. The scatter keeps a bounded temperature from sticking to the limit, but its
  // ends are truncated: with the default increment 0.375 becomes 0 and nothing is added, while 0.5
  // would give -1..1.
  if (t != unbound) {
    t += static_cast<float>(RandRange(TruncToInt(-3.0 * c.increment), TruncToInt(3.0 * c.increment)));
  }
  // A change of less than 1/16 degree is lost in the setter's rounding: 18 + 0.05 is stored as 18
  // again.
  if (change != 0) SetTemperature(t);
}

int32_t TWorldWeatherEntry::GetDayHour() const { return GetWorldTime().GetDayHour(_time); }

int32_t TWorldWeatherEntry::GetDayMinute() const { return GetWorldTime().GetDayMinute(_time); }

void TWorldWeatherEntry::SetPressure(float value) { _pressure = Quantised(value, -50, 50); }

void TWorldWeatherEntry::SetTemperature(float value) { _temperature = Quantised(value, -25, 40); }

void TWorldWeatherEntry::SetWindVelocity(float value) { _windVelocity = Quantised(value, -4, 4); }

float TWorldWeatherEntry::GetWindSpeed() const { return std::fabs(_windVelocity); }

// Tries the bounds from the highest down, lowering the kind with each miss, so kLowerBounds has to
// stay in descending order and in step with the WEATHER_ numbers. Bounds are inclusive: -9 misses
// 10, -6 and -8, then meets -10 and gives 6, heavy cloud. The result stays within 0..9, which
// RowOf needs for its unchecked index.
int32_t TWorldWeatherEntry::GetWorldWeather() const {
  int32_t kind = TWorldWeather::WEATHER_CLEAR;
  for (int32_t bound : kLowerBounds) {
    if (_pressure >= static_cast<float>(bound)) return kind;
    --kind;
  }
  return TWorldWeather::WEATHER_HURRICANE;
}

String TWorldWeatherEntry::GetWorldWeatherText() const { return RowOf(GetWorldWeather()).text; }

int32_t TWorldWeatherEntry::GetCloudOkta() const {
  const int32_t okta = RowOf(GetWorldWeather()).okta;
  if (okta >= 0) return okta;
  // Only a fine sky gets here, with a pressure from -6 up to just below 10; the 6 and the 16 are
  // that range's offset and width. -6 gives 8, 0 gives 5, 2 gives 4, and 9.875 gives 0.0625, which
  // rounding up turns into 1, so a fine sky never counts as cloudless.
  return TruncToInt(std::ceil(8.0 * (1.0 - (_pressure + 6.0) / 16.0)));
}

int32_t TWorldWeatherEntry::GetMaximumLight() const { return RowOf(GetWorldWeather()).maximumLight; }

int32_t TWorldWeatherEntry::IsRaining() const { return RowOf(GetWorldWeather()).rainStrength; }

int32_t TWorldWeatherEntry::GetCloudBrightness() const { return RowOf(GetWorldWeather()).cloudBrightness; }

int32_t TWorldWeatherEntry::IsSunVisible() const { return RowOf(GetWorldWeather()).sunVisible; }

String TWorldWeatherEntry::ToString() const {
  return u"Weather=" + GetWorldWeatherText() + u" pressure=" + FloatToText(_pressure) + u" windVelocity=" +
         FloatToText(_windVelocity);
}

// TWorldWeather ----------------------------------------------------------------------------------

TWorldWeather& TWorldWeather::Init(float pressure, float temperature, float windVelocity, int32_t interval) {
  currentWeather.reset();
  upcomingWeather->Clear();
  // Lies before any world time from 0 on, so NeedsUpdate answers true straight away.
  nextUpdateTime = -1;
  lastUpdateTime = -1;
  currentWeather = std::make_shared<TWorldWeatherEntry>();
  // No Update follows, so the starting values hold as given, apart from the setters' rounding and
  // clamping.
  currentWeather->Init(pressure, temperature, windVelocity, GetWorldTime().GetTimeGone(),
                       std::make_shared<TWorldWeatherConfiguration>());
  SetWeatherInterval(interval);
  return *this;
}

double TWorldWeather::GetTimeSinceUpdate() const {
  if (lastUpdateTime == -1) return 0;
  return GetWorldTime().GetTimeGone() - lastUpdateTime;
}

// These queries are not const because a missing entry is made on the way, and that Init also
// empties the queue and resets the interval and both update times.
float TWorldWeather::GetPressure() { return GetCurrentWeather()->GetPressure(); }
float TWorldWeather::GetTemperature() { return GetCurrentWeather()->GetTemperature(); }
float TWorldWeather::GetWindSpeed() { return GetCurrentWeather()->GetWindSpeed(); }
float TWorldWeather::GetWindVelocity() { return GetCurrentWeather()->GetWindVelocity(); }
int32_t TWorldWeather::GetWeather() { return GetCurrentWeather()->GetWorldWeather(); }
String TWorldWeather::GetWeatherText() { return GetCurrentWeather()->GetWorldWeatherText(); }
int32_t TWorldWeather::GetCloudOkta() { return GetCurrentWeather()->GetCloudOkta(); }
int32_t TWorldWeather::GetMaximumLight() { return GetCurrentWeather()->GetMaximumLight(); }
int32_t TWorldWeather::IsSunVisible() { return GetCurrentWeather()->IsSunVisible(); }
int32_t TWorldWeather::IsRaining() { return GetCurrentWeather()->IsRaining(); }
int32_t TWorldWeather::GetCloudBrightness() { return GetCurrentWeather()->GetCloudBrightness(); }

// The queued entries grew out of the old value, so they are replaced. Calling the entry's own
// setter instead would leave the old forecast standing. Regenerating takes new random draws, which
// also shifts what later draws from the shared generator return.
void TWorldWeather::SetPressure(float value) {
  GetCurrentWeather()->SetPressure(value);
  ResetUpcomingWeather();
}

void TWorldWeather::SetTemperature(float value) {
  GetCurrentWeather()->SetTemperature(value);
  ResetUpcomingWeather();
}

std::shared_ptr<TWorldWeatherEntry> TWorldWeather::GetCurrentWeather() {
  if (!currentWeather) Init(0, 0, 0, 3600);
  return currentWeather;
}

// Step 1 is the front of the queue. Entries already queued are kept, so asking again gives the
// same forecast until the weather moves on or is reset.
std::shared_ptr<TWorldWeatherEntry> TWorldWeather::GetUpcomingWeather(int32_t step) {
  step = std::max(step, 1);
  if (upcomingWeather->Count() < step) GenerateUpcomingWeather(step);
  return upcomingWeather->ValueAtIndex(step - 1).As<TWorldWeatherEntry>();
}

void TWorldWeather::ResetUpcomingWeather() {
  if (upcomingWeather->IsEmpty()) return;
  // Read before Clear, so that the forecast keeps its length.
  const int32_t count = upcomingWeather->Count();
  upcomingWeather->Clear();
  GenerateUpcomingWeather(count);
}

void TWorldWeather::GenerateUpcomingWeather(int32_t count) {
  // Continues from the last queued entry, or from the present one when the queue is empty, so that
  // the chain has no break. When count entries are already there, the loop does not run and no
  // random number is drawn.
  auto last =
      upcomingWeather->IsEmpty() ? GetCurrentWeather() : upcomingWeather->Last().As<TWorldWeatherEntry>();
  double time = last->GetTime();
  for (int32_t i = upcomingWeather->Count(); i < count; ++i) {
    // An unknown time stays unknown.
    if (time >= 0) time += weatherInterval;
    last = TWorldWeatherEntry::Create(last, time);
    upcomingWeather->AddLast(last);
  }
}

// Strictly later: at exactly the due time the change still waits.
bool TWorldWeather::NeedsUpdate() const { return GetWorldTime().GetTimeGone() > nextUpdateTime; }

void TWorldWeather::Update() {
  if (!upcomingWeather->IsEmpty()) {
    // What was the forecast for step 1 becomes the present, and every later forecast moves one
    // step closer. The queue is not refilled here.
    currentWeather = upcomingWeather->RemoveFirst().As<TWorldWeatherEntry>();
  } else {
    GetCurrentWeather()->Update();
  }
  // The time the change was due, not the time it ran.
  lastUpdateTime = nextUpdateTime;
  // Counted from now, so a late call pushes the following changes back, and a long jump in time
  // brings one change rather than several. With interval 3600, a first call at 100 sets 3700; a
  // second at 3750 records 3700 as the last change and sets 7350.
  nextUpdateTime = GetWorldTime().GetTimeGone() + weatherInterval;
}

// Being const, it does not make a missing entry as the queries do, but returns an empty text.
String TWorldWeather::ToString() const { return currentWeather ? currentWeather->ToString() : String(); }

// Members are registered by hand under their names, so one added to a class has to be added here
// as well to be registered.
void InitModuleWorldWeather() {
  ZEVRA_INIT_ONCE();
  InitModuleWorldTime();
  InitModuleRandom();
  InitModuleContainers();
  RegisterType<TWorldWeatherConfiguration>()
      .Field(u"multiplier", &TWorldWeatherConfiguration::multiplier)
      .Field(u"steps", &TWorldWeatherConfiguration::steps)
      .Field(u"increment", &TWorldWeatherConfiguration::increment)
      .Field(u"threshold", &TWorldWeatherConfiguration::threshold);
  using E = TWorldWeatherEntry;
  // Create is static and therefore goes through Function, while the members called on an entry go
  // through Method.
  RegisterType<E>()
      .Field(u"_pressure", &E::_pressure)
      .Field(u"_temperature", &E::_temperature)
      .Field(u"_windVelocity", &E::_windVelocity)
      .Field(u"_time", &E::_time)
      .Field(u"_config", &E::_config)
      .Method(u"Init", &E::Init)
      .Function(u"Create", &E::Create)
      .Method(u"Update", &E::Update)
      .Method(u"GetTime", &E::GetTime)
      .Method(u"GetDayHour", &E::GetDayHour)
      .Method(u"GetDayMinute", &E::GetDayMinute)
      .Method(u"GetPressure", &E::GetPressure)
      .Method(u"SetPressure", &E::SetPressure)
      .Method(u"GetTemperature", &E::GetTemperature)
      .Method(u"SetTemperature", &E::SetTemperature)
      .Method(u"GetWindVelocity", &E::GetWindVelocity)
      .Method(u"SetWindVelocity", &E::SetWindVelocity)
      .Method(u"GetWindSpeed", &E::GetWindSpeed)
      .Method(u"GetWorldWeather", &E::GetWorldWeather)
      .Method(u"GetWorldWeatherText", &E::GetWorldWeatherText)
      .Method(u"GetCloudOkta", &E::GetCloudOkta)
      .Method(u"GetMaximumLight", &E::GetMaximumLight)
      .Method(u"IsRaining", &E::IsRaining)
      .Method(u"GetCloudBrightness", &E::GetCloudBrightness)
      .Method(u"IsSunVisible", &E::IsSunVisible)
      .Method(u"ToString", &E::ToString);
  using W = TWorldWeather;
  RegisterType<W>()
      .Constant(u"PRESSURE_THRESHOLD_CLEAR", W::PRESSURE_THRESHOLD_CLEAR)
      .Constant(u"PRESSURE_THRESHOLD_FINE", W::PRESSURE_THRESHOLD_FINE)
      .Constant(u"PRESSURE_THRESHOLD_CLOUDY", W::PRESSURE_THRESHOLD_CLOUDY)
      .Constant(u"PRESSURE_THRESHOLD_HEAVYCLOUD", W::PRESSURE_THRESHOLD_HEAVYCLOUD)
      .Constant(u"PRESSURE_THRESHOLD_LIGHTRAIN", W::PRESSURE_THRESHOLD_LIGHTRAIN)
      .Constant(u"PRESSURE_THRESHOLD_RAIN", W::PRESSURE_THRESHOLD_RAIN)
      .Constant(u"PRESSURE_THRESHOLD_HEAVYRAIN", W::PRESSURE_THRESHOLD_HEAVYRAIN)
      .Constant(u"PRESSURE_THRESHOLD_STORM", W::PRESSURE_THRESHOLD_STORM)
      .Constant(u"PRESSURE_THRESHOLD_SEVERESTORM", W::PRESSURE_THRESHOLD_SEVERESTORM)
      .Constant(u"WEATHER_HURRICANE", W::WEATHER_HURRICANE)
      .Constant(u"WEATHER_SEVERESTORM", W::WEATHER_SEVERESTORM)
      .Constant(u"WEATHER_STORM", W::WEATHER_STORM)
      .Constant(u"WEATHER_HEAVYRAIN", W::WEATHER_HEAVYRAIN)
      .Constant(u"WEATHER_RAIN", W::WEATHER_RAIN)
      .Constant(u"WEATHER_LIGHTRAIN", W::WEATHER_LIGHTRAIN)
      .Constant(u"WEATHER_HEAVYCLOUD", W::WEATHER_HEAVYCLOUD)
      .Constant(u"WEATHER_CLOUDY", W::WEATHER_CLOUDY)
      .Constant(u"WEATHER_FINE", W::WEATHER_FINE)
      .Constant(u"WEATHER_CLEAR", W::WEATHER_CLEAR)
      .Field(u"currentWeather", &W::currentWeather)
      .Field(u"upcomingWeather", &W::upcomingWeather)
      .Field(u"weatherInterval", &W::weatherInterval)
      .Field(u"nextUpdateTime", &W::nextUpdateTime)
      .Field(u"lastUpdateTime", &W::lastUpdateTime)
      .Method(u"Init", &W::Init)
      .Method(u"SetWeatherInterval", &W::SetWeatherInterval)
      .Method(u"GetTimeSinceUpdate", &W::GetTimeSinceUpdate)
      .Method(u"GetPressure", &W::GetPressure)
      .Method(u"GetTemperature", &W::GetTemperature)
      .Method(u"GetWindSpeed", &W::GetWindSpeed)
      .Method(u"GetWindVelocity", &W::GetWindVelocity)
      .Method(u"GetWeather", &W::GetWeather)
      .Method(u"GetWeatherText", &W::GetWeatherText)
      .Method(u"GetCloudOkta", &W::GetCloudOkta)
      .Method(u"GetMaximumLight", &W::GetMaximumLight)
      .Method(u"IsSunVisible", &W::IsSunVisible)
      .Method(u"IsRaining", &W::IsRaining)
      .Method(u"GetCloudBrightness", &W::GetCloudBrightness)
      .Method(u"SetPressure", &W::SetPressure)
      .Method(u"SetTemperature", &W::SetTemperature)
      .Method(u"GetCurrentWeather", &W::GetCurrentWeather)
      .Method(u"GetUpcomingWeather", &W::GetUpcomingWeather)
      .Method(u"ResetUpcomingWeather", &W::ResetUpcomingWeather)
      .Method(u"GenerateUpcomingWeather", &W::GenerateUpcomingWeather)
      .Method(u"NeedsUpdate", &W::NeedsUpdate)
      .Method(u"Update", &W::Update)
      .Method(u"ToString", &W::ToString);
}
