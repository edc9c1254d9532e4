// A simulated game week of the news agency from a fixed seed: four players with different
// subscriptions, a few templates per genre (released daily for reuse), three films in production,
// a changing weather, the terrorists and one soccer match per evening. The agency steps once a game
// minute; news_week_printout.txt (beside the test program) lists every announced news with its
// genre, the time it happened and who received it when, for a reader to check the timing and the
// delivery rules.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "Qelt/core/eventmanager.h"
#include "game/building/world.h"
#include "game/building/worldweather.h"
#include "game/content/programmedata.h"
#include "game/content/programmelicencecollection.h"
#include "game/news/newsevents.h"
#include "game/news/newseventsportcollection.h"
#include "game/news/newseventsportleague.h"
#include "game/news/newseventsportmatch.h"
#include "game/news/newseventsportseason.h"
#include "game/programming/programmingevents.h"
#include "newsagencytest.h"

namespace {

// Indexed by genre number, in the same order as the columns of the subscription levels and of the
// printed header.
const char16_t* kGenreNames[] = {u"POLITICS", u"SHOWBIZ", u"SPORT", u"TECHNICS", u"AFFAIRS", u"CULTURE"};

// A text longer than the width is returned whole, so a long title shifts the rest of its line
// instead of being cut.
String Padded(String text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), u' ');
  return text;
}

class NewsWeekPrintoutTest : public NewsAgencyTest {
 protected:
  // One announced event with the players who got it, as pairs of player number and time of arrival
  // in seconds.
  struct Delivery {
    NewsEventPtr event;
    std::vector<std::pair<int32_t, double>> receivers;
  };

  NewsWeekPrintoutTest() {
    Texts(
        u"WEATHER_FORECAST_FOR_X_TILL_Y = Weather %BEGINHOUR%-%ENDHOUR% h\n"
        u"NEWS_TERROR_GROUP1_LEVEL1_TITLE = Group 1 grows restless\n"
        u"NEWS_TERROR_GROUP2_LEVEL1_TITLE = Group 2 grows restless\n"
        u"NEWS_TERROR_GROUP1_LEVEL2_TITLE = Group 1 threatens\n"
        u"NEWS_TERROR_GROUP1_LEVEL3_TITLE = Group 1 makes demands\n"
        u"NEWS_TERROR_GROUP1_LEVEL4_TITLE = Group 1 strikes\n"
        u"NEWS_TERROR_GROUP2_LEVEL2_TITLE = Group 2 threatens\n"
        u"NEWS_TERROR_GROUP2_LEVEL3_TITLE = Group 2 makes demands\n"
        u"NEWS_TERROR_GROUP2_LEVEL4_TITLE = Group 2 strikes\n"
        u"NEWS_ANNOUNCE_MOVIE_NO_CAST_TITLE = %MOVIETITLE% in production\n"
        u"SPORT_SOCCER = Soccer\n");
    // The players receive separate news objects that share one event, so the listener groups them
    // by the event's address. An event that reaches three players gives one delivery with three
    // receivers.
    EventManager().registerListenerFunction(ProgrammeCollectionEvent::kAddNews, [this](TEventBase& event) {
      const NewsPtr news = event.GetData()->Get(u"news").As<TNews>();
      // A reference into the map: an unknown event yields a null pointer here, and the assignment
      // below fills the map's own slot.
      Delivery*& entry = byEvent[news->newsEvent.get()];
      if (!entry) {
        // The delivery holds a shared pointer to the event, so its address cannot be given to
        // another event while the map uses it as a key.
        deliveries.push_back({news->newsEvent, {}});
        entry = &deliveries.back();
      }
      entry->receivers.emplace_back(news->GetOwner(), GetWorldTime().GetTimeGone());
      return 1;
    });
  }

  static String Time(double t) {
    // The count of days run starts at 0, so the first simulated day prints as d1.
    return u"d" + IntToText(GetWorldTime().GetDaysRun(t) + 1) + u" " +
           GetWorldTime().GetFormattedTime(t, u"h:i");
  }

  // A deque keeps its elements in place when more are appended. A vector could move them and leave
  // the pointers in the map dangling.
  std::deque<Delivery> deliveries;
  std::map<const TNewsEvent*, Delivery*> byEvent;
};

TEST_F(NewsWeekPrintoutTest, AWeekOfNewsFromAFixedSeed) {
  // The seed fixes the printout, while the checks at the end test rules and not titles. A changed
  // order of random draws therefore alters the file without having to fail the test.
  SeedRand(61);
  GetWorldTime().SetStartYear(1985);
  const double start = GetWorldTime().GetTimeGone();
  for (int32_t genre = 0; genre < 6; ++genre) {
    for (int32_t n = 1; n <= 5; ++n) AddTemplate(String(kGenreNames[genre]) + u"-" + IntToText(n), genre);
  }
  // The date given is eight days ahead, past the end of the seven simulated days, so it is not
  // reached during the run.
  for (const char16_t* title : {u"Night Train", u"Blue Harbour", u"The Last Reel"})
    AddFilm(title, start + 8 * TWorldTime::DAYLENGTH);
  const auto sport = AddSoccer(3);
  auto weather = std::make_shared<TWorldWeather>();
  weather->Init(0, 18, 0, 3600);
  GetWorld().weather = weather;
  // clang-format off
  const int32_t levels[4][6] = {{3, 3, 3, 0, 3, 3}, {2, 0, 1, 0, 2, 0}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}};
  // clang-format on
  for (int32_t id = 1; id <= 4; ++id) {
    // Rows belong to players 1 to 4, hence id - 1. The fourth column is 0 for all of them, which
    // the technics check at the end relies on.
    for (int32_t genre = 0; genre < 6; ++genre) Subscribe(id, genre, levels[id - 1][genre]);
  }

  TNewsAgency& agency = GetNewsAgency();
  agency.Initialize();
  const int32_t minutes = 7 * 24 * 60;
  for (int32_t minute = 0; minute < minutes; ++minute) {
    AdvanceSeconds(60);
    // The weather moves on before the agency's update, so a forecast made in this minute uses the
    // new state.
    if (weather->NeedsUpdate()) weather->Update();
    // True at minutes 0, 1440, 2880 and so on. With five templates per genre, the daily release
    // keeps the supply from running out within the week.
    if (minute % (24 * 60) == 0) GetNewsEventTemplateCollection().ResetUsedTemplates(1);
    // True at minute 1200 and then once a day, seven times in total. Each league sends a match of
    // its own, and the agency update below follows in the same minute.
    if (minute % (24 * 60) == 20 * 60) {
      for (const auto& league : sport->leagues) {
        auto match = std::make_shared<ReportMatch>();
        match->matchTime = static_cast<int64_t>(GetWorldTime().GetTimeGone());
        auto season = std::make_shared<TNewsEventSportSeason>();
        auto data = TData::Create();
        data->Add(u"match", Value(match));
        data->Add(u"season", Value(season));
        TEventSimple::Create(SportLeagueEvent::kRunMatch, data, Value(league))->Trigger();
      }
    }
    agency.Update();
    GetGameModifierManager().Update();  // the delayed terrorist attacks
  }

  String out =
      u"News of a simulated week (seed 61). Subscriptions (POLITICS SHOWBIZ SPORT TECHNICS AFFAIRS "
      u"CULTURE): player 1: 3 3 3 0 3 3, player 2: 2 0 1 0 2 0, player 3: 0 0 0 0 0 1, player 4: none\n"
      u"happened   genre     title                                 receivers (player at time)\n";
  // Counts events and not receivers: a news that reaches two players adds one.
  std::array<int32_t, 6> perGenre{};
  for (const Delivery& delivery : deliveries) {
    const int32_t genre = delivery.event->GetGenre();
    ++perGenre[genre];
    // The widths 11, 10 and 38 match the columns of the header line above and must change together
    // with it.
    String line = Padded(Time(static_cast<double>(delivery.event->happenedTime)), 11) +
                  Padded(kGenreNames[genre], 10) + Padded(u"\"" + delivery.event->GetTitle() + u"\"", 38);
    for (const auto& [player, time] : delivery.receivers)
      line += u" " + IntToText(player) + u"@" + Time(time);
    out += line + u"\n";
  }
  const size_t skipped = ConsoleLinesWith(u"Skip news: ").size();
  out += IntToText(static_cast<int64_t>(skipped)) + u" news skipped (nobody subscribed to their genre)\n";
  // The link to the running program gives its folder, so the file lands there whatever the working
  // directory is. It exists on Linux.
  std::ofstream(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "news_week_printout.txt")
      << ToUtf8(out);

  for (int32_t genre = 0; genre < 6; ++genre) {
    if (genre != ZVRNewsGenre::TECHNICS_MEDIA) {
      EXPECT_GT(perGenre[genre], 0) << genre;
    }
  }
  EXPECT_EQ(perGenre[ZVRNewsGenre::TECHNICS_MEDIA], 0) << "nobody subscribes to it";
  EXPECT_GT(skipped, 0u);
  for (const Delivery& delivery : deliveries) {
    const auto& event = delivery.event;
    for (const auto& [player, time] : delivery.receivers) {
      const int32_t level = levels[player - 1][event->GetGenre()];
      // News with either flag ignores subscription levels and delays, so it is exempt from both
      // checks.
      const bool forAll =
          event->hasFlag(ZVRNewsFlag::SEND_IMMEDIATELY) || event->hasFlag(ZVRNewsFlag::SEND_TO_ALL);
      // The level must be higher than the minimum: a minimum of 0 needs level 1, and a minimum of
      // 2 needs level 3.
      EXPECT_TRUE(forAll || level > event->GetMinSubscriptionLevel()) << ToUtf8(event->GetTitle());
      if (!forAll) {
        // The delay is a lower bound, since deliveries are handled in steps of a minute and may
        // come later than the exact second.
        EXPECT_GE(time - static_cast<double>(event->happenedTime),
                  TNewsAgency::GetNewsAbonnementDelay(0, level));
      }
    }
  }
}

}  // namespace
