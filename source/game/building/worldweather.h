// The weather outside the building: a random walk of wind, air pressure and temperature that moves
// on once per weather interval (one world hour by default). Each state is a TWorldWeatherEntry; the
// pressure alone decides the weather kind (hurricane to clear), and the kind gives the cloud cover,
// the light, the rain strength and the cloud brightness. TWorldWeather holds the current entry and
// a queue of generated future entries, a chain in which every entry is one interval and one random
// step after its predecessor, so that forecasts read what will come.
//
//   TWorldWeather& weather = *GetWorld().weather;
//   weather.GetUpcomingWeather(6)->GetWorldWeatherText();  // the forecast six changes ahead
//   if (weather.NeedsUpdate()) {                          // once per frame (the world does this)
//     weather.GenerateUpcomingWeather(24);
//     weather.Update();
//   }
//
// Values are stored in eighths: every setter rounds to the nearest 1/8 (halves away from zero),
// then clamps (pressure -50..50, temperature -25..40 degrees, wind velocity -4..4). The random draws
// come from the shared seeded generator (RandRange), so a seed reproduces the weather.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/platform/containers.h"

// The parameters of the walk, shared by every entry of one chain (never copied).
class TWorldWeatherConfiguration : public TObject {
  ZEVRA_TYPE(TWorldWeatherConfiguration, TObject)

  // Width of the random draw around the pressure.
  int32_t multiplier = 64;
  // Resolution of the draw.
  int32_t steps = 8;
  // Change of the wind velocity per step.
  float increment = 1.0f / 8;
  // What the disturbed pressure is compared with.
  int32_t threshold = 2;
};

class TWorldWeatherEntry : public TObject {
  ZEVRA_TYPE(TWorldWeatherEntry, TObject)

  float _pressure = 0;
  // Degrees Celsius.
  float _temperature = 0;
  // Signed: the sign is the direction.
  float _windVelocity = 0;
  // The world time (seconds) the entry stands for; -1 unknown.
  double _time = -1;
  std::shared_ptr<TWorldWeatherConfiguration> _config;

  // The values through the setters, the time and the configuration; returns the entry.
  virtual TWorldWeatherEntry& Init(float pressure, float temperature, float windVelocity, double time,
                                   const std::shared_ptr<TWorldWeatherConfiguration>& config);
  // An entry one step on from previous (its values, the given time, its configuration object); a
  // null previous starts from pressure 0, 18 degrees, no wind and a new configuration.
  static std::shared_ptr<TWorldWeatherEntry> Create(const std::shared_ptr<TWorldWeatherEntry>& previous,
                                                    double time);
  // One step of the random walk: wind, then pressure, then temperature.
  virtual void Update();
  virtual double GetTime() const { return _time; }
  // The hour and minute of the day of the entry's time.
  virtual int32_t GetDayHour() const;
  virtual int32_t GetDayMinute() const;
  virtual float GetPressure() const { return _pressure; }
  virtual void SetPressure(float value);
  virtual float GetTemperature() const { return _temperature; }
  virtual void SetTemperature(float value);
  virtual float GetWindVelocity() const { return _windVelocity; }
  virtual void SetWindVelocity(float value);
  virtual float GetWindSpeed() const;
  // The kind (TWorldWeather::WEATHER_...) of the pressure.
  virtual int32_t GetWorldWeather() const;
  // "Clear", "Fine", ... "Hurricane".
  virtual String GetWorldWeatherText() const;
  // Eighths of the sky covered: 0 clear, 8 down to 1 for a fine sky, else 8.
  virtual int32_t GetCloudOkta() const;
  virtual int32_t GetMaximumLight() const;
  // The rain strength 0 to 5 (a hurricane counts 0).
  virtual int32_t IsRaining() const;
  // 100, 75 or 25.
  virtual int32_t GetCloudBrightness() const;
  // 1 for fine and clear skies.
  virtual int32_t IsSunVisible() const;
  // "Weather=<kind> pressure=<p> windVelocity=<v>".
  String ToString() const override;
};

class TWorldWeather : public TObject {
  ZEVRA_TYPE(TWorldWeather, TObject)

  static constexpr int32_t PRESSURE_THRESHOLD_CLEAR = 10;
  static constexpr int32_t PRESSURE_THRESHOLD_FINE = -6;
  static constexpr int32_t PRESSURE_THRESHOLD_CLOUDY = -8;
  static constexpr int32_t PRESSURE_THRESHOLD_HEAVYCLOUD = -10;
  static constexpr int32_t PRESSURE_THRESHOLD_LIGHTRAIN = -12;
  static constexpr int32_t PRESSURE_THRESHOLD_RAIN = -16;
  static constexpr int32_t PRESSURE_THRESHOLD_HEAVYRAIN = -20;
  static constexpr int32_t PRESSURE_THRESHOLD_STORM = -24;
  static constexpr int32_t PRESSURE_THRESHOLD_SEVERESTORM = -28;
  static constexpr int32_t WEATHER_HURRICANE = 0;
  static constexpr int32_t WEATHER_SEVERESTORM = 1;
  static constexpr int32_t WEATHER_STORM = 2;
  static constexpr int32_t WEATHER_HEAVYRAIN = 3;
  static constexpr int32_t WEATHER_RAIN = 4;
  static constexpr int32_t WEATHER_LIGHTRAIN = 5;
  static constexpr int32_t WEATHER_HEAVYCLOUD = 6;
  static constexpr int32_t WEATHER_CLOUDY = 7;
  static constexpr int32_t WEATHER_FINE = 8;
  static constexpr int32_t WEATHER_CLEAR = 9;

  std::shared_ptr<TWorldWeatherEntry> currentWeather;
  // TWorldWeatherEntry objects, the next one first.
  std::shared_ptr<TList> upcomingWeather = std::make_shared<TList>();
  // World seconds between two changes.
  int32_t weatherInterval = 3600;
  // When the next change is due; -1 at once.
  double nextUpdateTime = -1;
  // When the last change was due; -1 before the second change.
  double lastUpdateTime = -1;

  // Starts over: a new current entry at the world's time with a new configuration, no future.
  virtual TWorldWeather& Init(float pressure, float temperature, float windVelocity, int32_t interval);
  virtual void SetWeatherInterval(int32_t seconds) { weatherInterval = seconds; }
  // World seconds since the last change was due; 0 until the second change.
  virtual double GetTimeSinceUpdate() const;
  // Queries of the current entry (made first when there is none).
  virtual float GetPressure();
  virtual float GetTemperature();
  virtual float GetWindSpeed();
  virtual float GetWindVelocity();
  virtual int32_t GetWeather();
  virtual String GetWeatherText();
  virtual int32_t GetCloudOkta();
  virtual int32_t GetMaximumLight();
  virtual int32_t IsSunVisible();
  virtual int32_t IsRaining();
  virtual int32_t GetCloudBrightness();
  // Change the present; the future is generated anew from it.
  virtual void SetPressure(float value);
  virtual void SetTemperature(float value);
  // The current entry; Init(0, 0, 0, 3600) first when there is none.
  virtual std::shared_ptr<TWorldWeatherEntry> GetCurrentWeather();
  // The entry step changes ahead (a step below 1 counts as 1), generated when missing.
  virtual std::shared_ptr<TWorldWeatherEntry> GetUpcomingWeather(int32_t step);
  // Generates as many entries as the queue held, from the current entry on.
  virtual void ResetUpcomingWeather();
  // Fills the queue up to count entries.
  virtual void GenerateUpcomingWeather(int32_t count);
  // The next change is due (at once before the first).
  virtual bool NeedsUpdate() const;
  // Moves on by one interval: the next queued entry becomes current, or the current entry takes one
  // step in place when the queue is empty.
  virtual void Update();
  // The current entry's text form.
  String ToString() const override;
};

void InitModuleWorldWeather();
