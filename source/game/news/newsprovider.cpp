/*
 * Turns weather forecasts and played matches into news events and writes sport events to the
 * console as traces. The weather provider works by polling: its Update compares a due time with
 * the world clock and issues a forecast when it has passed. The sport provider is driven by
 * events: its static handlers take match, season, league and sport from the event and build the
 * news. Both paths register the news in the shared news event collection and queue it in the
 * provider's own list until that list is cleared. Since the sport handlers have no object, they
 * reach the provider through GetInstance, which Update sets.
 */
#include "game/news/newsprovider.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/core/reflection.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/listenerlinks.h"
#include "game/base/worldtime.h"
#include "game/building/world.h"
#include "game/news/newsevents.h"
#include "game/news/newseventsport.h"
#include "game/news/newseventsportcollection.h"
#include "game/news/newseventsportleague.h"
#include "game/news/newseventsportmatch.h"
#include "game/news/newseventsportseason.h"
#include "game/news/newseventsportteam.h"

namespace {

// Used for the hours sampled, for the share of sunny hours and for the end hour in the title, so
// the three stay in step.
constexpr int32_t kForecastHours = 6;

// The listeners of the latest sport provider.
struct SportListeners {
  ListenerLinks links;
};

double Now() { return GetWorldTime().GetTimeGone(); }

// A localized text holding the value in the current language.
std::shared_ptr<TLocalizedString> CurrentLanguageText(const String& value) {
  auto text = std::make_shared<TLocalizedString>();
  text->Set(value, Value(TLocalizedString::GetCurrentLanguage()));
  return text;
}

// What the six forecast hours add up to.
struct ForecastSummary {
  // dayNow and nightComes follow the latest sampled hour that is clearly day or night, while
  // dayComes stays set once a day hour has followed a dark one.
  bool dayNow = false;
  bool dayComes = false;
  bool nightComes = false;
  bool clear = false;
  bool cloudy = false;
  bool rain = false;
  bool snow = false;
  int32_t sunHours = 0;
  // The extremes start beyond the expected readings, so the first sampled hour replaces both ends.
  int32_t lowestTemperature = 1000;
  int32_t highestTemperature = -1000;
  float lowestWind = 1000;
  float highestWind = -1000;
};

ForecastSummary SummariseForecast() {
  ForecastSummary summary;
  const auto& weather = GetWorld().weather;
  if (!weather) return summary;
  const TWorldTime& clock = GetWorldTime();
  bool wasDark = false;
  for (int32_t step = 1; step <= kForecastHours; ++step) {
    const auto entry = weather->GetUpcomingWeather(step);
    if (!entry) continue;
    const double time = entry->GetTime();
    // An hour that is neither day nor night, such as dawn, also counts as dark here. Two night
    // hours followed by four day hours thus end with dayNow and dayComes set and nightComes
    // cleared.
    if (!clock.IsDay(time)) wasDark = true;
    if (clock.IsNight(time)) {
      summary.nightComes = true;
      summary.dayNow = false;
    } else if (clock.IsDay(time)) {
      if (wasDark) summary.dayComes = true;
      summary.dayNow = true;
      wasDark = false;
      summary.nightComes = false;
    }
    // The cast cuts toward zero, so 12.2 and 12.9 degrees count as the same temperature and later
    // choose the "constant" sentence.
    const auto temperature = static_cast<int32_t>(entry->GetTemperature());
    summary.lowestTemperature = std::min(summary.lowestTemperature, temperature);
    summary.highestTemperature = std::max(summary.highestTemperature, temperature);
    // The sign is dropped, as only the strength is reported: velocities of -0.5 and 0.5 both read
    // 10.
    const float wind = std::fabs(entry->GetWindVelocity() * 20);
    summary.lowestWind = std::min(summary.lowestWind, wind);
    summary.highestWind = std::max(summary.highestWind, wind);
    // Decided per hour on the uncut temperature: -0.5 means snow although the text shows 0. Both
    // flags can be set over the six hours, which leads to the sentence about alternating rain and
    // snow.
    if (entry->IsRaining()) (entry->GetTemperature() >= 0 ? summary.rain : summary.snow) = true;
    (entry->GetWorldWeather() == TWorldWeather::WEATHER_CLEAR ? summary.clear : summary.cloudy) = true;
    if (entry->IsSunVisible()) ++summary.sunHours;
  }
  return summary;
}

// The forecast's sentences, each a random variant of its key followed by one blank.
String ForecastDescription(const ForecastSummary& summary) {
  String text;
  const auto add = [&text](const String& key, StringView separator = u" ") {
    text += GetRandomLocale(key);
    text += separator;
  };
  // Each sampled hour sets either clear or cloudy, and everything but clear weather counts as
  // cloudy. Both flags together therefore mean that the sky changes within the forecast.
  const bool partially = summary.clear && summary.cloudy;
  const bool overcast = !partially && summary.cloudy;
  if (partially) {
    add(u"SKY_IS_PARTIALLY_CLOUDY");
  } else if (overcast) {
    add(u"SKY_IS_OVERCAST");
  } else if (summary.clear) {
    add(u"SKY_IS_WITHOUT_CLOUDS");
  }

  if (summary.dayNow || summary.dayComes) {
    // Ends in a colon, because it introduces the sentence about the sun that follows it.
    if (summary.dayComes) add(u"IN_THE_LATER_HOURS", u": ");
    // The division is exact where it matters: six hours give 1 and three give 0.5, which is not
    // above one half and so reads "sometimes"; four hours give 0.67 and the sun "wins". Six sunny
    // hours under an overcast sky fall through to "wins" as well.
    const float sunRatio = static_cast<float>(summary.sunHours) / kForecastHours;
    if (sunRatio == 1.0f && !overcast && !summary.dayComes) {
      if (!summary.nightComes) add(u"SUN_SHINES_WHOLE_TIME");
    } else if (sunRatio > 0.5f) {
      add(u"SUN_WINS_AGAINST_CLOUDS");
    } else if (sunRatio > 0) {
      add(u"SUN_IS_SHINING_SOMETIMES");
    } else {
      add(u"SUN_IS_NOT_SHINING");
    }
  }

  if (summary.rain && summary.snow) {
    add(u"RAIN_AND_SNOW_ALTERNATE");
  } else if (summary.rain) {
    add(u"RAIN_IS_POSSIBLE");
  } else if (summary.snow) {
    add(u"SNOW_IS_FALLING");
  }

  add(summary.lowestTemperature != summary.highestTemperature ? u"TEMPERATURES_ARE_BETWEEN_X_AND_Y"
                                                              : u"TEMPERATURE_IS_CONSTANT_AT_X");

  const float low = summary.lowestWind, high = summary.highestWind;
  // The order decides: a steady wind is named constant however strong it is, before gusts and
  // storms are looked at. Winds of 25 to 40 read as a storm, 12 to 30 as slow wind with gusts, and
  // 0 to 30 as a plain range, since the gust sentences need a lowest wind above 0.
  if (low < 2 && high < 2) {
    add(u"NEARLY_NO_WIND");
  } else if (low == high) {
    add(u"WIND_VELOCITY_IS_CONSTANT_AT_X");
  } else if (low > 0 && high > 10) {
    add(low > 20 && high > 35 ? u"STORMY_WINDS_OF_UP_TO_X" : u"SLOW_WIND_WITH_X_AND_GUST_OF_WIND_WITH_Y");
  } else {
    add(u"WIND_VELOCITIES_ARE_BETWEEN_X_AND_Y");
  }

  // Filled in last and over the whole text, so any random variant may use any of these
  // placeholders. The leading percent sign keeps "%TEMPERATURE%" from matching inside
  // "%MINTEMPERATURE%".
  text = ReplaceAll(text, u"%TEMPERATURE%", IntToText(summary.lowestTemperature));
  text = ReplaceAll(text, u"%MINTEMPERATURE%", IntToText(summary.lowestTemperature));
  text = ReplaceAll(text, u"%MAXTEMPERATURE%", IntToText(summary.highestTemperature));
  text = ReplaceAll(text, u"%MINWINDVELOCITY%", MathHelper::NumberToString(low, 2, 0));
  return ReplaceAll(text, u"%MAXWINDVELOCITY%", MathHelper::NumberToString(high, 2, 0));
}

// Quality 0.5 to 0.6 and price factor 0.95 to 1.1, each scaled by its factor.
float DrawQuality(float scale) { return 0.01f * static_cast<float>(RandRange(50, 60)) * scale; }
float DrawPriceFactor(float scale) { return 1.0f + 0.01f * static_cast<float>(RandRange(-5, 10)) * scale; }

}  // namespace

// ---- TNewsAgencyNewsProvider ----

void TNewsAgencyNewsProvider::Initialize() { ClearNewNewsEvents(); }

// The list holds what is new since the last clearing. Registering the event in the news event
// collection is a separate step, done where the event is made.
void TNewsAgencyNewsProvider::AddNewNewsEvent(const NewsEventPtr& newsEvent) {
  newNewsEvents.push_back(newsEvent);
}

// Empties only this provider's list; the events remain in the news event collection.
int32_t TNewsAgencyNewsProvider::ClearNewNewsEvents() {
  newNewsEvents.clear();
  return 1;
}

// ---- TNewsAgencyNewsProvider_Weather ----

void TNewsAgencyNewsProvider_Weather::Initialize() {
  TNewsAgencyNewsProvider::Initialize();
  // A due time of 0 lets the first Update after the game clock has left 0 issue a forecast at
  // once.
  weatherUpdateTime = 0;
  weatherUpdateTimeInterval = {270, 300};
  weatherType = 0;
}

void TNewsAgencyNewsProvider_Weather::Update() {
  const TWorldTime& clock = GetWorldTime();
  if (weatherUpdateTime >= clock.GetTimeGone()) return;
  // The interval is in minutes, so the next forecast is due 4.5 to 5 hours from now, before the
  // six hours covered by this one are over.
  weatherUpdateTime =
      clock.GetTimeGone() + 60.0 * RandRange(weatherUpdateTimeInterval[0], weatherUpdateTimeInterval[1]);
  // A due time late in the hour is moved back within that hour: 14:52 becomes a time from 14:10 to
  // 14:40. That takes off less than 50 minutes of at least 270, so with the default interval the
  // due time stays ahead of the clock.
  if (clock.GetDayMinute(weatherUpdateTime) > 40) {
    const double moved = clock.MakeTime(0, clock.GetDay(weatherUpdateTime),
                                        clock.GetDayHour(weatherUpdateTime), RandRange(10, 40), 0);
    // Cuts the time to whole seconds.
    weatherUpdateTime = static_cast<double>(static_cast<int64_t>(moved));
  }
  AddNewNewsEvent(GetWeatherNewsEvent());
}

// Builds and registers the forecast but does not queue it; Update does that with the returned
// event.
NewsEventPtr TNewsAgencyNewsProvider_Weather::GetWeatherNewsEvent() {
  const TWorldTime& clock = GetWorldTime();
  const float quality = DrawQuality(1.0f);
  const float price = DrawPriceFactor(1.0f);
  const double now = clock.GetTimeGone();
  // The forecast starts with the next full hour: at 20:15 the title runs from 21 to 3. The
  // remainder turns hour 24 into 0.
  const int32_t beginHour = (clock.GetDayHour(now) + 1) % 24;
  const int32_t endHour = (clock.GetDayHour(now + kForecastHours * 3600.0) + 1) % 24;
  String title = GetLocale(u"WEATHER_FORECAST_FOR_X_TILL_Y");
  title = ReplaceAll(title, u"%BEGINHOUR%", IntToText(beginHour));
  title = ReplaceAll(title, u"%ENDHOUR%", IntToText(endHour));
  const String description = ForecastDescription(SummariseForecast());

  auto event = std::make_shared<TNewsEvent>();
  event->Init(u"", CurrentLanguageText(title), CurrentLanguageText(description), ZVRNewsGenre::CURRENTAFFAIRS,
              quality, nullptr, ZVRNewsType::InitialNewsByInGameEvent);
  event->SetModifier(u"price", price);
  event->SetModifier(u"topicality::age", 5.0f);
  event->AddKeyword(u"WEATHERFORECAST");
  // Eight hours in seconds, longer than the gap to the next forecast with the default interval, so
  // the durations of successive forecasts overlap.
  event->eventDuration = 8 * 3600;
  for (int32_t flag : {ZVRNewsFlag::SEND_IMMEDIATELY, ZVRNewsFlag::UNIQUE_EVENT,
                       ZVRNewsFlag::KEEP_TICKER_TIME, ZVRNewsFlag::SPECIAL_EVENT})
    event->setFlag(flag, true);
  event->happenedTime = static_cast<int64_t>(now);
  GetNewsEventCollection().AddOneTimeEvent(event);
  return event;
}

// ---- TNewsAgencyNewsProvider_Sport ----

TNewsAgencyNewsProvider_Sport::TNewsAgencyNewsProvider_Sport() {
  // Replacing the shared links instead of adding to them keeps a second provider from making each
  // match into news twice.
  SharedState<SportListeners>::Get().links.Replace(
      {{SportLeagueEvent::kRunMatch, &onRunMatch}, {SportEvent::kPlayoffsRunMatch, &onRunPlayoffMatch}});
}

std::shared_ptr<TNewsAgencyNewsProvider_Sport> TNewsAgencyNewsProvider_Sport::GetInstance() {
  return InstanceSlot<TNewsAgencyNewsProvider_Sport>::Get();
}

void TNewsAgencyNewsProvider_Sport::Update() {
  // Makes the provider that is being updated the one the static handlers queue into. It has to run
  // before matches are reported, as the handlers have no other way to find their provider.
  auto self = Self<TNewsAgencyNewsProvider_Sport>();
  if (InstanceSlot<TNewsAgencyNewsProvider_Sport>::Get() != self)
    InstanceSlot<TNewsAgencyNewsProvider_Sport>::Set(self);
}

int TNewsAgencyNewsProvider_Sport::onRunMatch(TEventBase& event) {
  const auto data = event.GetData();
  if (!data) return 0;
  const auto match = data->Get(u"match").As<TNewsEventSportMatch>();
  const auto league = event.GetSender().As<TNewsEventSportLeague>();
  const auto season = data->Get(u"season").As<TNewsEventSportSeason>();
  // A league event names no sport, so it is found through the league's GUID. Without a league the
  // sport is null too, which is why the check below need not test the league.
  const auto sport = league ? GetNewsEventSportCollection().GetSport(league->sportGUID) : nullptr;
  if (!match || !season || !sport) return 0;
  CreateEventFromMatch(match, league, season, sport);
  // Reports the event as handled even if CreateEventFromMatch made no news, for instance for a low
  // league.
  return 1;
}

int TNewsAgencyNewsProvider_Sport::onRunPlayoffMatch(TEventBase& event) {
  const auto data = event.GetData();
  if (!data) return 0;
  const auto match = data->Get(u"match").As<TNewsEventSportMatch>();
  const auto sport = event.GetSender().As<TNewsEventSport>();
  const auto season = data->Get(u"season").As<TNewsEventSportSeason>();
  // Here the sport is the sender and the league arrives as an index, 0 if the event has none. Null
  // values are left to CreateEventFromMatch, whose result is passed on.
  const auto league = sport ? sport->GetLeagueAtIndex(data->GetInt(u"leagueIndex", 0)) : nullptr;
  return CreateEventFromMatch(match, league, season, sport);
}

int32_t TNewsAgencyNewsProvider_Sport::CreateEventFromMatch(
    const std::shared_ptr<TNewsEventSportMatch>& match, const std::shared_ptr<TNewsEventSportLeague>& league,
    const std::shared_ptr<TNewsEventSportSeason>& season, const std::shared_ptr<TNewsEventSport>& sport) {
  // Without match, league or sport there is nothing to report (a playoff event may name a league
  // index the sport does not have).
  if (!match || !league || !sport) return 0;
  const TWorldTime& clock = GetWorldTime();
  // Matches dated before the first day of the game make no news, so seasons played out in advance
  // do not flood the list.
  if (clock.GetDay(static_cast<double>(match->GetMatchTime())) < clock.GetStartDay()) return 0;
  const bool playoff = season && season->seasonType == TNewsEventSportSeason::SEASONTYPE_PLAYOFF;
  const int32_t index = league->_leaguesIndex;
  // The three upper leagues are reported in any season, the fourth only in playoffs, and leagues
  // below it not at all.
  if (index < 0 || index > 3 || (index == 3 && !playoff)) return 0;

  // Each league further down takes a tenth off the quality: the third league has factor 0.81 and
  // so draws 0.405 to 0.486. The price deviation instead grows by five percent per league.
  const float quality = DrawQuality(std::pow(0.9f, static_cast<float>(index)));
  const float price = DrawPriceFactor(std::pow(1.05f, static_cast<float>(index)));
  const String sportText = GetLocale(u"SPORT_" + sport->name);
  String title = sportText + u" [" + league->nameShort + u"]: " + match->GetReportShort(u"");
  String description;
  // Playoffs are played between a league and the one below it. If there is none below, the match
  // is reported like an ordinary one.
  const auto nextLeague = playoff ? sport->GetLeagueAtIndex(index + 1) : nullptr;
  if (nextLeague) {
    title = sportText + u" [REL]: " + match->GetReportShort(u"");
    description = GetRandomLocale2({u"SPORT_PLAYOFFS_LONG", u"SPORT_" + sport->name + u"_PLAYOFFS_LONG"}) +
                  u":  " + league->nameShort + u" -> " + nextLeague->nameShort + u"\n" + match->GetReport();
  } else if (season) {
    description = match->GetReport();
  } else {
    // Only reached without a season. onRunMatch refuses such events, so this serves playoff events
    // and direct calls.
    description = u"unbekannt:\n" + match->GetReport();
  }

  auto event = std::make_shared<TNewsEvent>();
  event->Init(u"", CurrentLanguageText(title), CurrentLanguageText(description), ZVRNewsGenre::SPORT, quality,
              nullptr, ZVRNewsType::InitialNewsByInGameEvent);
  event->SetModifier(u"price", price);
  event->SetModifier(u"topicality::age", 3.0f);
  event->AddKeyword(u"SPORT");
  // Dated 900 seconds after the end of a match that starts now, so the news does not precede the
  // result: a duration of 5400 puts it 6300 seconds ahead.
  event->happenedTime = static_cast<int64_t>(Now() + match->duration + 900);
  event->eventDuration = 6 * 3600;
  event->setFlag(ZVRNewsFlag::UNIQUE_EVENT, true);
  // News of the top league asks for the highest subscription level; below the second league the
  // event keeps its default.
  if (index == 0) event->minSubscriptionLevel = 2;
  if (index == 1) event->minSubscriptionLevel = 1;
  GetNewsEventCollection().AddOneTimeEvent(event);
  // Queued through the instance because this function is static; the weather provider queues in
  // its own Update instead.
  GetInstance()->AddNewNewsEvent(event);
  return 1;
}

// Sport traces -------------------------------------------------------------------------------------

namespace {

// The event's "time" as the world clock writes it.
String TraceTime(TEventBase& event) {
  const auto data = event.GetData();
  // An event without data is written with time 0 rather than skipped.
  const double time = data ? data->GetDouble(u"time") : 0;
  return GetWorldTime().GetFormattedDate(time, u"d.m.y h:i");
}

// "SOCCER: " for a sport's event; empty when the sender is none.
String SportTraceHead(TEventBase& event) {
  const auto sport = event.GetSender().As<TNewsEventSport>();
  return sport ? sport->name + u": " : String();
}

// "SOCCER 1. Liga: " for a league's event; empty when the sender is none.
String LeagueTraceHead(TEventBase& event) {
  const auto league = event.GetSender().As<TNewsEventSportLeague>();
  if (!league) return {};
  const auto sport = league->GetSport();
  // A league without a sport still gets a head ending in ": ", so the head is empty only if the
  // sender is no league.
  return (sport ? sport->name + u" " : String()) + league->name + u": ";
}

int WriteTrace(const String& head, const String& text, const std::vector<String>& lines = {}) {
  // An empty head marks a sender of the wrong kind: nothing is written and 0 reports the event as
  // not handled.
  if (head.empty()) return 0;
  Console& console = GetConsole();
  console.WriteLine(head + text);
  for (const String& line : lines) console.WriteLine(u"  " + line);
  return 1;
}

}  // namespace

int TraceSportStartPlayoffs(TEventBase& event) {
  return WriteTrace(SportTraceHead(event), u"playoffs started, " + TraceTime(event));
}

int TraceSportFinishPlayoffs(TEventBase& event) {
  return WriteTrace(SportTraceHead(event), u"playoffs finished, " + TraceTime(event));
}

int TraceSportStartSeasonPart(TEventBase& event) {
  const auto data = event.GetData();
  const int32_t part = data ? data->GetInt(u"part") : 0;
  return WriteTrace(LeagueTraceHead(event),
                    u"season part " + IntToText(part) + u" started, " + TraceTime(event));
}

int TraceSportFinishSeason(TEventBase& event) {
  std::vector<String> board;
  if (const auto league = event.GetSender().As<TNewsEventSportLeague>()) {
    int32_t position = 0;
    for (const SportLeagueRankPtr& rank : league->GetLeaderboard(0)) {
      // Counted before the null check, so a missing entry leaves a gap and the clubs after it keep
      // their true places.
      ++position;
      if (rank && rank->team)
        board.push_back(IntToText(position) + u". " + rank->team->GetTeamName() + u": " +
                        IntToText(rank->score));
    }
  }
  return WriteTrace(LeagueTraceHead(event), u"season finished, " + TraceTime(event), board);
}

int TraceSportFinishMatchGroup(TEventBase& event) {
  const auto data = event.GetData();
  std::vector<String> reports;
  if (data) {
    for (const SportMatchPtr& match :
         ValueForm<std::vector<SportMatchPtr>>::FromStorage(data->Get(u"matches"))) {
      // Null matches are left out here and so also from the number in the headline, which is taken
      // from the reports.
      if (match) reports.push_back(match->GetReportShort(u""));
    }
  }
  return WriteTrace(
      LeagueTraceHead(event),
      IntToText(static_cast<int32_t>(reports.size())) + u" matches finished, " + TraceTime(event), reports);
}

// The base type is registered ahead of the providers that extend it. Function is used for static
// members and Method for those called on an object; the event handlers are not listed, as the
// sport provider's constructor links them directly.
void InitModuleNewsProvider() {
  ZEVRA_INIT_ONCE();
  InitModuleReflection();
  InitModuleEventManager();
  InitModuleWorldTime();
  InitModuleWorld();
  InitModuleNewsEvent();
  InitModuleNewsEventSportCollection();
  using P = TNewsAgencyNewsProvider;
  RegisterType<P>()
      .Field(u"newNewsEvents", &P::newNewsEvents)
      .Method(u"Initialize", &P::Initialize)
      .Method(u"Update", &P::Update)
      .Method(u"AddNewNewsEvent", &P::AddNewNewsEvent)
      .Method(u"GetNewNewsEvents", &P::GetNewNewsEvents)
      .Method(u"ClearNewNewsEvents", &P::ClearNewNewsEvents);
  using W = TNewsAgencyNewsProvider_Weather;
  RegisterType<W>()
      .Field(u"weatherUpdateTime", &W::weatherUpdateTime)
      .Field(u"weatherUpdateTimeInterval", &W::weatherUpdateTimeInterval)
      .Field(u"weatherType", &W::weatherType)
      .Method(u"Initialize", &W::Initialize)
      .Method(u"Update", &W::Update)
      .Method(u"GetWeatherNewsEvent", &W::GetWeatherNewsEvent);
  using S = TNewsAgencyNewsProvider_Sport;
  RegisterType<S>()
      .Method(u"Update", &S::Update)
      .Function(u"GetInstance", &S::GetInstance)
      .Function(u"CreateEventFromMatch", &S::CreateEventFromMatch);
}
