/*
 * Produces the game's news: it draws or collects news events, lets them happen, and hands every
 * existing player a news item either at once or through a waiting list. Update drives it: provider
 * events and scheduled events come first, then waiting news, then a fresh draw for each genre
 * whose due time has passed. All these sources meet in announceNewsEvent, which passes each event
 * to AddNewsEventToPlayer, and ProcessDelayedNews later empties the lists according to each
 * player's subscription level. One shared agency holds the due times, lists and providers, and the
 * static listeners reach it through GetNewsAgency. Initialize must run for a new game, while
 * module set-ups run whenever an agency is made.
 */
#include "game/news/newsagency.h"

#include <algorithm>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/reflection.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gamebase.h"
#include "game/base/gameconstants.h"
#include "game/base/gamemodifier.h"
#include "game/base/listenerlinks.h"
#include "game/base/moduleregistry.h"
#include "game/base/player.h"
#include "game/base/playerbase.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"
#include "game/building/buildingevents.h"
#include "game/building/figuredelivery.h"
#include "game/building/roombase.h"
#include "game/content/newseventtemplate.h"
#include "game/content/programmelicencecollection.h"
#include "game/news/newseventsportcollection.h"
#include "game/news/newseventsporticehockey.h"
#include "game/news/newseventsportsoccer.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programmingevents.h"

namespace {

constexpr StringView kReporter = u"NewsAgency";
// A held-back news is dropped this long after its publish time plus the longest delay.
constexpr double kOutdatedAfter = 3600;

// Two separate sets, because Initialize replaces everything in links; the load listener of the
// module set-up would be lost with it if both shared one set.
struct AgencyState {
  // The listeners Initialize registered, removed before it registers them again.
  ListenerLinks links;
  // The links of the module's listener for loaded games.
  ListenerLinks moduleLinks;
};

AgencyState& State() { return SharedState<AgencyState>::Get(); }

// Set-ups the modules registered while they initialised; run on every new agency.
ModuleList<std::function<void(TNewsAgency&)>>& ModuleSetUps() {
  // Built on first use, so a module can add its set-up without depending on the order in which
  // static objects are constructed.
  static ModuleList<std::function<void(TNewsAgency&)>> setUps;
  return setUps;
}

const TWorldTime& Clock() { return GetWorldTime(); }
double Now() { return GetWorldTime().GetTimeGone(); }

void Log(StringView message) { TLogger::Log(kReporter, message, LOG_DEBUG); }

String Quoted(const String& text) { return u"\"" + text + u"\""; }

}  // namespace

// ---- instance and set-up ----

std::shared_ptr<TNewsAgency> TNewsAgency::GetInstance() {
  // The new agency goes into the slot before the set-ups run, so a set-up that calls GetNewsAgency
  // finds this agency instead of starting to make another one.
  if (!InstanceSlot<TNewsAgency>::Exists()) {
    InstanceSlot<TNewsAgency>::Set(std::make_shared<TNewsAgency>());
    TNewsAgency& agency = *InstanceSlot<TNewsAgency>::Get();
    for (const auto& setUp : ModuleSetUps().Entries()) setUp(agency);
  }
  return InstanceSlot<TNewsAgency>::Get();
}

TNewsAgency& GetNewsAgency() { return *TNewsAgency::GetInstance(); }

void AddNewsAgencySetUp(std::function<void(TNewsAgency&)> setUp) {
  // Run first, keep afterwards. GetNewsAgency may make the agency here and run every kept set-up;
  // if this one were already kept, it would run twice on that agency.
  setUp(GetNewsAgency());
  ModuleSetUps().Keep(std::move(setUp));
}

void TNewsAgency::Initialize() {
  // -1 marks a genre as not yet drawn; Update replaces it with a real due time on its next pass.
  std::fill(NextEventTimes.begin(), NextEventTimes.end(), -1.0);
  InitializeNextEventTimeIntervals();
  terroristUpdateTime = {0, 0};
  terroristUpdateTimeInterval = {80, 100};
  // Restores the staggered start, with group 1 one level below group 0. The values set here repeat
  // the defaults of the fields, so a second game does not inherit the state of the first.
  terroristAggressionLevel = {0, -1};
  terroristAggressionLevelMax = 4;
  terroristAggressionLevelProgress = {0, 0};
  terroristAggressionLevelProgressRate = {{{0.06f, 0.08f}, {0.06f, 0.08f}}};
  // The providers stay registered across games; only their own state is started anew.
  for (const NewsProviderPtr& provider : newsProviders) {
    if (provider) provider->Initialize();
  }
  // Registered under a text name, so a game modifier that names this function has to use exactly
  // the same spelling.
  TGameModifierManager::RegisterRunFunction(u"TFigureTerrorist.SendFigureToRoom",
                                            &TFigureDeliveryBoy::SendFigureToRoom);
  // Replace removes the links of an earlier Initialize first. Without that, a second new game
  // would have each listener called twice per event.
  State().links.Replace({
      {PublicAuthoritiesEvent::kOnConfiscateProgrammeLicence, &onPublicAuthoritiesConfiscateProgrammeLicence},
      {RoomEvent::kOnBombExplosion, &onRoomBombExplosion},
      {ProgrammeCollectionEvent::kAddNews, &onPlayerProgrammeCollectionAddNews},
      {SaveGameEvent::kOnLoad, &onSavegameLoad},
  });
  // Drops news still waiting from an earlier game. The entries stay null until DelayedList fills
  // them, so code that reads them directly has to check for null.
  delayedLists.assign(PLAYERS, nullptr);
}

// The rows are indexed by genre number, so their order must follow the genre constants. A row left
// out would still compile and give its genre the interval 0 to 0. Assigning the whole table also
// restores the size of a vector that had become too short.
void TNewsAgency::InitializeNextEventTimeIntervals() {
  // clang-format off
  static constexpr std::array<std::array<int32_t, 2>, GENRES> kIntervals{{
      {210, 330},   // POLITICS_ECONOMY
      {180, 290},   // SHOWBIZ
      {200, 300},   // SPORT
      {220, 350},   // TECHNICS_MEDIA
      {180, 300},   // CURRENTAFFAIRS
      {240, 380},   // CULTURE
  }};
  // clang-format on
  NextEventTimeIntervals.assign(kIntervals.begin(), kIntervals.end());
}

void TNewsAgency::AddNewsProvider(const NewsProviderPtr& provider) {
  // The comparison is by pointer, so two separate objects of the same provider class both count as
  // new. Callers wanting one provider per kind must check the type themselves, as the load
  // listener below does.
  if (provider && !HasNewsProvider(provider)) newsProviders.push_back(provider);
}

bool TNewsAgency::HasNewsProvider(const NewsProviderPtr& provider) const {
  return std::find(newsProviders.begin(), newsProviders.end(), provider) != newsProviders.end();
}

// ---- timing ----

void TNewsAgency::Update() {
  // The order matters. Providers may invalidate the upcoming list that the second step reads, and
  // both steps can fill the delayed lists that the third step serves, so a level 3 subscriber need
  // not wait for another update. News drawn in the genre loop below reaches the delayed lists
  // after that step and is looked at in the next update.
  ProcessNewsProviders();
  ProcessUpcomingNewsEvents();
  ProcessDelayedNews();
  for (int32_t genre = 0; genre < GENRES && genre < static_cast<int32_t>(NextEventTimes.size()); ++genre) {
    // The negative extra brings the first news forward by up to 120 minutes. Even the shortest
    // case stays in the future: 180 minutes of interval, minus 120, minus 30 for the morning hours
    // leaves 30 minutes, so a genre set here is not announced in the same pass.
    if (NextEventTimes[genre] == -1) {
      Log(u"Initialize NextEventTime for genre " + IntToText(genre));
      ResetNextEventTime(genre, RandRange(-120, 0));
    }
    // When the draw yields no event the due time stays in the past, so the genre tries again on
    // the next update.
    if (Now() > NextEventTimes[genre]) AnnounceNewNewsEvent(genre, 0, 0, 0, 1);
  }
  UpdateTerrorists();
}

void TNewsAgency::SetNextEventTime(int32_t genre, int64_t time) {
  // A time of -1 is accepted and makes Update draw the due time afresh, as after Initialize.
  if (!IsGenre(genre)) return;
  if (static_cast<int32_t>(NextEventTimes.size()) <= genre) NextEventTimes.resize(GENRES, 0.0);
  NextEventTimes[genre] = static_cast<double>(time);
}

void TNewsAgency::ResetNextEventTime(int32_t genre, int32_t addMinutes) {
  if (!IsGenre(genre)) return;
  if (static_cast<int32_t>(NextEventTimes.size()) < GENRES) NextEventTimes.resize(GENRES, 0.0);
  if (static_cast<int32_t>(NextEventTimeIntervals.size()) < GENRES) InitializeNextEventTimeIntervals();
  // The correction depends on the hour at which the draw is made, not on the hour the news will
  // fall due. From 04:00 to 08:59 and from 14:00 to 21:59 there is none.
  const int32_t hour = Clock().GetDayHour(Now());
  if (hour < 4) {
    addMinutes += RandRange(15, 45);
  } else if (hour >= 22) {
    addMinutes += RandRange(15, 30);
  } else if (hour >= 9 && hour <= 13) {
    addMinutes -= RandRange(15, 30);
  }
  const auto& [minimum, maximum] = NextEventTimeIntervals[genre];
  // Minutes become seconds here. At 10:00, an interval draw of 240 and a correction of -20 give
  // 220 minutes, so the news is due 13200 seconds from now.
  double due = Now() + 60.0 * (RandRange(minimum, maximum) + addMinutes);
  // The second interval is a separate draw without any correction for the hour. In the example
  // above, a second draw of 300 minutes adds 18000 seconds, 31200 in total.
  const bool doubleTime = RandRange(0, 100) < 25;
  if (doubleTime) due += 60.0 * RandRange(minimum, maximum);
  NextEventTimes[genre] = due;
  Log(u"Reset NextEventTime for genre " + IntToText(genre) + u" to " +
      Clock().GetFormattedDate(due, u"h:i d.m.y") + u" (" + IntToText(static_cast<int64_t>(due)) +
      (doubleTime ? u"). DOUBLE TIME." : u")"));
}

NewsEventPtr TNewsAgency::GenerateNewNewsEvent(int32_t genre) {
  NewsEventPtr event;
  // The draw passes for 1 to 24. If no film can be announced the event stays null and the line
  // below falls back to the collection, so a failed film draw does not cost the genre its news.
  if ((genre == -1 || genre == ZVRNewsGenre::SHOWBIZ) && RandRange(1, 100) < 25) event = GetMovieNewsEvent();
  if (!event) event = GetNewsEventCollection().CreateRandomAvailable(genre);
  return event;
}

NewsEventPtr TNewsAgency::AnnounceNewNewsEvent(int32_t genre, int32_t adjustHappenedTime, int32_t forceAdd,
                                               int32_t sendNow, int32_t skipIfUnsubscribed) {
  // Works on the genre passed in, and that genre's clock is the one restarted at the end, not the
  // event's. With -1 any genre may be drawn, and ResetNextEventTime then returns without changing
  // a due time.
  const NewsEventPtr event = GenerateNewNewsEvent(genre);
  if (!event) return nullptr;
  // Starts as permission to skip and is withdrawn by the first player with any subscription to the
  // event's own genre. An event that is not skippable never enters the search.
  bool skip = skipIfUnsubscribed && event->IsSkippable();
  if (skip) {
    const int32_t eventGenre = event->GetGenre();
    for (const auto& player : GetPlayerBaseCollection().players) {
      if (player && player->GetNewsAbonnement(eventGenre) > 0) {
        skip = false;
        break;
      }
    }
  }
  NewsEventPtr announced;
  if (skip && !forceAdd) {
    Log(u"Nobody listens to genre " + IntToText(genre) + u". Skip news: " + Quoted(event->GetTitle()) + u".");
  } else {
    if (skip)
      Log(u"Nobody listens to genre " + IntToText(genre) + u". Would skip news, but am forced to add: " +
          Quoted(event->GetTitle()) + u".");
    // The adjustment is in seconds, like the world time. A sum of exactly 0 would be read by
    // announceNewsEvent as a request for the event's own time.
    const double happened = Now() + adjustHappenedTime;
    announceNewsEvent(event, happened, sendNow);
    Log(u"Added news: " + Quoted(event->GetTitle()) + u" for day " + IntToText(Clock().GetDay(happened)) +
        u" at " + Clock().GetFormattedTime(happened, u"h:i") + u".");
    announced = event;
  }
  // The genre's clock restarts whether the news went out or not.
  if (!event->hasFlag(ZVRNewsFlag::KEEP_TICKER_TIME)) ResetNextEventTime(genre, 0);
  return announced;
}

int32_t TNewsAgency::CreateTimedNewsEvents() {
  for (const NewsEventTemplatePtr& newsTemplate :
       GetNewsEventTemplateCollection().GetUnusedInitialTemplateList(-1)) {
    // Only templates with a fixed happen time are scheduled here. Their events are put into the
    // collection and not announced; ProcessUpcomingNewsEvents does that once their time has come.
    if (!newsTemplate || !newsTemplate->IsAvailable() || newsTemplate->happenTime == -1) continue;
    auto event = std::make_shared<TNewsEvent>();
    event->InitFromTemplate(newsTemplate);
    GetNewsEventCollection().Add(event);
  }
  return 0;
}

void TNewsAgency::RestartTicker(const NewsEventPtr& newsEvent) {
  // Uses the event's genre, since a provider's event does not come from a particular genre's draw.
  if (!newsEvent->hasFlag(ZVRNewsFlag::KEEP_TICKER_TIME)) ResetNextEventTime(newsEvent->GetGenre(), 0);
}

int32_t TNewsAgency::ProcessUpcomingNewsEvents() {
  int32_t announced = 0;
  for (const NewsEventPtr& event : GetNewsEventCollection().GetUpcomingNewsList(-1)) {
    if (!event || !event->HasHappened()) continue;
    // The 0 keeps the time the event was scheduled for, even if this step runs somewhat later.
    announceNewsEvent(event, 0, 0);
    // Scheduled events leave the genre's clock alone unless they carry this flag. Provider events
    // work the other way round: they restart it unless flagged to keep it.
    if (event->hasFlag(ZVRNewsFlag::RESET_TICKER_TIME)) ResetNextEventTime(event->GetGenre(), 0);
    ++announced;
  }
  // Done after the loop, so the upcoming list is not invalidated while it is still being walked.
  if (announced > 0) GetNewsEventCollection()._InvalidateUpcomingNewsEvents();
  return announced;
}

int32_t TNewsAgency::ProcessNewsProviders() {
  int32_t announced = 0;
  bool scheduled = false;
  // A copy: a provider's update may register another provider.
  const std::vector<NewsProviderPtr> providers = newsProviders;
  for (const NewsProviderPtr& provider : providers) {
    if (!provider) continue;
    provider->Update();
    for (const NewsEventPtr& event : provider->GetNewNewsEvents()) {
      if (!event) continue;
      // An event that lies in the future is not announced here but left to
      // ProcessUpcomingNewsEvents; the flag makes sure the upcoming list is invalidated once all
      // providers are done.
      if (!event->HasHappened()) {
        scheduled = true;
        continue;
      }
      announceNewsEvent(event, 0, 0);
      RestartTicker(event);
      ++announced;
    }
    // Without this the provider would offer the same events again in the next update and they
    // would be announced twice.
    provider->ClearNewNewsEvents();
  }
  if (scheduled) GetNewsEventCollection()._InvalidateUpcomingNewsEvents();
  return announced;
}

// ---- delivery ----

void TNewsAgency::announceNewsEvent(const NewsEventPtr& newsEvent, double happenedTime, int32_t sendNow) {
  if (!newsEvent) return;
  // 0 stands for "no time given" and selects the event's own time; any other value replaces it,
  // with fractions of a second cut off.
  const int64_t time = happenedTime == 0 ? newsEvent->happenedTime : static_cast<int64_t>(happenedTime);
  // The event happens once, before the news items are made, and not once per player.
  newsEvent->doHappen(time);
  for (int32_t playerID = 1; playerID <= PLAYERS; ++playerID)
    AddNewsEventToPlayer(newsEvent, playerID, sendNow);
}

int32_t TNewsAgency::AddNewsEventToPlayer(const NewsEventPtr& newsEvent, int32_t playerID, int32_t sendNow) {
  const auto player = GetPlayerBase(playerID);
  if (!player || !newsEvent) return 0;
  // A separate item per player, because ProcessDelayedNews writes the surcharge of that player's
  // level into it. The event behind the items is shared.
  const NewsPtr news = TNews::Create(u"", 0, newsEvent);
  if (!news) return 0;
  // The event's flag can turn immediate delivery on, but it cannot turn off a sendNow the caller
  // asked for.
  if (!sendNow) sendNow = newsEvent->hasFlag(ZVRNewsFlag::SEND_IMMEDIATELY);
  if (sendNow) {
    // This path goes past the delayed list, so neither the minimum subscription level nor the
    // waiting time is checked here.
    announceNews(news, player->GetPlayerID());
  } else {
    DelayedList(player->GetPlayerID()).AddLast(Value(news));
  }
  return 0;
}

int32_t TNewsAgency::announceNews(const NewsPtr& news, int32_t playerID) {
  const auto collection = GetPlayerProgrammeCollection(playerID);
  if (!collection) return 0;
  return collection->AddNews(news);
}

TList& TNewsAgency::DelayedList(int32_t playerID) {
  // Ids start at 1 and index the vector with id - 1, so the caller must pass at least 1. Growing
  // the vector adds null entries, and only the requested list is created.
  if (static_cast<int32_t>(delayedLists.size()) < playerID) delayedLists.resize(playerID);
  auto& list = delayedLists[playerID - 1];
  if (!list) list = std::make_shared<TList>();
  return *list;
}

int32_t TNewsAgency::ProcessDelayedNews() {
  int32_t delivered = 0;
  const double now = Now();
  for (int32_t playerID = 1; playerID <= static_cast<int32_t>(delayedLists.size()); ++playerID) {
    // Holds its own reference to the list, so the list lives on through the loop even if the
    // agency's entry is replaced during a delivery.
    const std::shared_ptr<TList> list = delayedLists[playerID - 1];
    const auto player = GetPlayerBase(playerID);
    if (!list || list->IsEmpty() || !player) continue;
    // Finished entries are collected and removed after the loop. The loop walks the vector from
    // ToVector, so a listener that takes news out of the list during a delivery does not disturb
    // it.
    std::vector<Value> done;
    for (const Value& entry : list->ToVector()) {
      const NewsPtr news = entry.As<TNews>();
      if (!news || !news->newsEvent) continue;
      const NewsEventPtr& event = news->newsEvent;
      const int32_t genre = event->GetGenre();
      // The level is read now, not when the news was announced, so a player who changes the
      // subscription in the meantime waits and pays by the new level.
      const int32_t level = player->GetNewsAbonnement(genre);
      const int32_t delay = GetNewsAbonnementDelay(genre, level);
      const int32_t longestDelay = GetNewsAbonnementDelay(genre, 1);
      // The limit uses the level 1 delay whatever the player's level is: 9000 + 3600 = 12600
      // seconds. A news published at 100000 is dropped once the time exceeds 112600. This check
      // stands before the level check, so that news the player may not receive also leaves the
      // list.
      if (news->GetPublishTime() + longestDelay + kOutdatedAfter < now) {
        done.push_back(entry);
        continue;
      }
      // The entry stays in the list, so a player who raises the subscription before the news is
      // outdated can still get it. With a minimum level of 0, level 0 is held back and level 1
      // passes.
      if (level <= event->GetMinSubscriptionLevel() && !event->hasFlag(ZVRNewsFlag::SEND_TO_ALL)) continue;
      if (!news->IsReadyToPublish(delay)) continue;
      // Set before the news is handed over, so the collection receives it with its surcharge. A
      // level 2 subscriber gets 0.1, that is 10 percent.
      news->priceModRelativeNewsAgency =
          event->hasFlag(ZVRNewsFlag::SEND_IMMEDIATELY) ? 0.0f : GetNewsRelativeExtraCharge(genre, level);
      announceNews(news, playerID);
      done.push_back(entry);
      ++delivered;
    }
    for (const Value& entry : done) list->Remove(entry);
  }
  return delivered;
}

int32_t TNewsAgency::RemoveFromDelayedListsByNewsEvent(int32_t playerID, const NewsEventPtr& newsEvent) {
  // Covers players 1 to 4 by calling itself with each id, which then takes the single-player path
  // below.
  if (playerID <= 0) {
    for (int32_t id = 1; id <= PLAYERS; ++id) RemoveFromDelayedListsByNewsEvent(id, newsEvent);
    return 0;
  }
  if (playerID > static_cast<int32_t>(delayedLists.size())) return 0;
  const std::shared_ptr<TList> list = delayedLists[playerID - 1];
  if (!list) return 0;
  for (const Value& entry : list->ToVector()) {
    const NewsPtr news = entry.As<TNews>();
    // Matches by event object, since each player holds a different news item for the same event.
    if (news && news->newsEvent == newsEvent) list->Remove(entry);
  }
  return 0;
}

int32_t TNewsAgency::ResetDelayedList(int32_t playerID) {
  for (int32_t id = 1; id <= static_cast<int32_t>(delayedLists.size()); ++id) {
    // Clears the list but keeps the list object; entries that were never created are skipped.
    if ((playerID <= 0 || id == playerID) && delayedLists[id - 1]) delayedLists[id - 1]->Clear();
  }
  return 0;
}

int32_t TNewsAgency::GetNewsAbonnementDelay(int32_t, int32_t level) {
  // -1 keeps "no such subscription" apart from level 3, whose 0 means no waiting at all.
  switch (level) {
    case 1:
      return 9000;
    case 2:
      return 3600;
    case 3:
      return 0;
    default:
      return -1;
  }
}

float TNewsAgency::GetNewsRelativeExtraCharge(int32_t, int32_t level) {
  switch (level) {
    case 2:
      return 0.1f;
    case 3:
      return 0.2f;
    default:
      return 0.0f;
  }
}

int32_t TNewsAgency::GetNewsAbonnementPrice(int32_t, int32_t genre, int32_t level) {
  // Checked before the level, so CULTURE costs nothing even at level 3.
  if (genre == ZVRNewsGenre::CULTURE) return 0;
  switch (level) {
    case 1:
      return 10000;
    case 2:
      return 25000;
    case 3:
      return 50000;
    default:
      return 0;
  }
}

// ---- listeners ----

int TNewsAgency::onSavegameLoad(TEventBase&) {
  TNewsAgency& agency = GetNewsAgency();
  // Entries added here are 0 and not -1, so Update treats those genres as overdue and draws news
  // for them as soon as the world time is above 0.
  if (agency.NextEventTimes.size() < GENRES) agency.NextEventTimes.resize(GENRES, 0.0);
  if (agency.NextEventTimeIntervals.size() < GENRES) agency.NextEventTimeIntervals.resize(GENRES);
  // The loaded intervals are overwritten with the table in the code, so a loaded game follows the
  // current timing.
  agency.InitializeNextEventTimeIntervals();
  return 1;
}

int TNewsAgency::onPlayerProgrammeCollectionAddNews(TEventBase& event) {
  const auto data = event.GetData();
  const NewsPtr news = data ? data->Get(u"news").As<TNews>() : nullptr;
  // Takes the event off the owner's waiting list once the news has arrived by any route, so it is
  // not delivered a second time. An owner of 0 or below removes it from the lists of all players.
  if (news) GetNewsAgency().RemoveFromDelayedListsByNewsEvent(news->GetOwner(), news->newsEvent);
  return 1;
}

int TNewsAgency::onPublicAuthoritiesConfiscateProgrammeLicence(TEventBase&) {
  // The confiscation is the marshal's work; the agency makes no news of it.
  return 1;
}

namespace {

// After a load: a provider of each kind, made anew when the loaded agency holds none.
int onSavegameLoadNewsProviders(TEventBase&) {
  TNewsAgency& agency = GetNewsAgency();
  // The argument is a null pointer used only for its type. The search goes by class and not by
  // object, because a newly made weather provider would never equal the loaded one and
  // AddNewsProvider would accept it as a second.
  const auto holds = [&agency](auto kind) {
    using Kind = typename decltype(kind)::element_type;
    return std::any_of(
        agency.newsProviders.begin(), agency.newsProviders.end(),
        [](const NewsProviderPtr& provider) { return std::dynamic_pointer_cast<Kind>(provider); });
  };
  if (!holds(std::shared_ptr<TNewsAgencyNewsProvider_Weather>())) {
    agency.AddNewsProvider(std::make_shared<TNewsAgencyNewsProvider_Weather>());
    GetConsole().WriteLine(u"Recreated NewsProvider_Weather");
  }
  if (!holds(std::shared_ptr<TNewsAgencyNewsProvider_Sport>())) {
    agency.AddNewsProvider(TNewsAgencyNewsProvider_Sport::GetInstance());
    GetConsole().WriteLine(u"Recreated NewsProvider_Sport");
  }
  return 1;
}

// The names are plain strings, separate from the C++ identifiers: renaming a member does not
// rename its entry, and whatever looks members up by name depends on the strings. The kScript tag
// is given only to the delay and surcharge functions.
void RegisterNewsAgencyType() {
  using A = TNewsAgency;
  constexpr StringView kScript = u"_exposeToLua";
  RegisterType<A>()
      .Field(u"NextEventTimes", &A::NextEventTimes)
      .Field(u"NextEventTimeIntervals", &A::NextEventTimeIntervals)
      .Field(u"delayedLists", &A::delayedLists)
      .Field(u"newsProviders", &A::newsProviders)
      .Field(u"terroristUpdateTime", &A::terroristUpdateTime)
      .Field(u"terroristUpdateTimeInterval", &A::terroristUpdateTimeInterval)
      .Field(u"terroristAggressionLevel", &A::terroristAggressionLevel)
      .Field(u"terroristAggressionLevelMax", &A::terroristAggressionLevelMax)
      .Field(u"terroristAggressionLevelProgress", &A::terroristAggressionLevelProgress)
      .Field(u"terroristAggressionLevelProgressRate", &A::terroristAggressionLevelProgressRate)
      .Function(u"GetInstance", &A::GetInstance)
      .Method(u"Initialize", &A::Initialize)
      .Method(u"InitializeNextEventTimeIntervals", &A::InitializeNextEventTimeIntervals)
      .Method(u"AddNewsProvider", &A::AddNewsProvider)
      .Method(u"HasNewsProvider", &A::HasNewsProvider)
      .Method(u"Update", &A::Update)
      .Method(u"SetNextEventTime", &A::SetNextEventTime)
      .Method(u"ResetNextEventTime", &A::ResetNextEventTime)
      .Method(u"GenerateNewNewsEvent", &A::GenerateNewNewsEvent)
      .Method(u"AnnounceNewNewsEvent", &A::AnnounceNewNewsEvent)
      .Method(u"CreateTimedNewsEvents", &A::CreateTimedNewsEvents)
      .Method(u"ProcessUpcomingNewsEvents", &A::ProcessUpcomingNewsEvents)
      .Method(u"ProcessNewsProviders", &A::ProcessNewsProviders)
      .Method(u"announceNewsEvent", &A::announceNewsEvent)
      .Method(u"AddNewsEventToPlayer", &A::AddNewsEventToPlayer)
      .Method(u"announceNews", &A::announceNews)
      .Method(u"ProcessDelayedNews", &A::ProcessDelayedNews)
      .Method(u"RemoveFromDelayedListsByNewsEvent", &A::RemoveFromDelayedListsByNewsEvent)
      .Method(u"ResetDelayedList", &A::ResetDelayedList)
      .Function(u"GetNewsAbonnementDelay", &A::GetNewsAbonnementDelay, kScript)
      .Function(u"GetNewsRelativeExtraCharge", &A::GetNewsRelativeExtraCharge, kScript)
      .Function(u"GetNewsAbonnementPrice", &A::GetNewsAbonnementPrice)
      .Method(u"UpdateTerrorists", &A::UpdateTerrorists)
      .Method(u"UpdateTerrorist", &A::UpdateTerrorist)
      .Method(u"SetTerroristAggressionLevel", &A::SetTerroristAggressionLevel)
      .Method(u"GetTerroristAggressionLevel", &A::GetTerroristAggressionLevel)
      .Method(u"GetTerroristNewsEvent", &A::GetTerroristNewsEvent)
      .Method(u"GetMovieNewsEvent", &A::GetMovieNewsEvent)
      .Method(u"_GetAnnouncableProgrammeLicence", &A::_GetAnnouncableProgrammeLicence)
      .Method(u"_ReplaceProgrammeData", &A::_ReplaceProgrammeData);
}

}  // namespace

void InitModuleNewsAgency() {
  // Lets the function be called from several modules. The modules it builds on are initialised
  // before the type is registered and before the set-up below makes the first agency.
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleEventManager();
  InitModuleWorldTime();
  InitModuleGameModifier();
  InitModulePlayer();
  InitModuleNews();
  InitModuleNewsEvent();
  InitModuleNewsEventTemplate();
  InitModulePlayerProgrammeCollection();
  InitModuleProgrammeLicenceCollection();
  InitModuleProgrammeData();
  InitModuleRoomBase();
  InitModuleFigureDelivery();
  InitModuleGameBase();
  InitModuleNewsEventSportSoccer();
  InitModuleNewsEventSportIceHockey();
  InitModuleNewsProvider();
  RegisterNewsAgencyType();
  InstallLink<NewsAgencyLink>(
      [](NewsAgencyLink& link) { link.GetNewsAbonnementPrice = &TNewsAgency::GetNewsAbonnementPrice; });
  // Runs at once on the current agency and again on every later one, so each starts with both
  // providers. Replace keeps the load listener registered just once, however many agencies are
  // made.
  AddNewsAgencySetUp([](TNewsAgency& agency) {
    agency.AddNewsProvider(std::make_shared<TNewsAgencyNewsProvider_Weather>());
    agency.AddNewsProvider(TNewsAgencyNewsProvider_Sport::GetInstance());
    State().moduleLinks.Replace({{SaveGameEvent::kOnLoad, &onSavegameLoadNewsProviders}});
  });
  GetNewsEventSportCollection().Add(std::make_shared<TNewsEventSport_Soccer>());
  GetNewsEventSportCollection().Add(std::make_shared<TNewsEventSport_IceHockey>());
}
