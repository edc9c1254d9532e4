// The fixture of the achievement and award tests: the finance fixture (the clock in 1985, the
// books, money events recorded) with the achievement, kind and award modules, and the broadcasting
// link's achievement part over small stand-ins of station maps, news shows, news and the broadcast
// manager's audience results:
//
//   auto map = FakeMap(2, 1000, 0.5f);                  // owner, reach, coverage
//   Trigger(u"StationMap.onRecalculateAudienceSum", map);
//   audiences[3] = {2501, 0.1f};                        // player 3's current audience
#pragma once

#include <array>
#include <map>
#include <vector>

#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "financetest.h"
#include "game/base/achievement.h"
#include "game/base/achievementkinds.h"
#include "game/base/award.h"
#include "game/base/worldlinks.h"

// Holds just what the map callbacks of the broadcasting link hand out. An owner of 0 stands for no
// player.
class TFakeCoverageMap : public TObject {
  ZEVRA_TYPE(TFakeCoverageMap, TObject)
  int32_t owner = 0;
  // Reach is a number of people, while coverage is a share of the map, with 1 for the whole of it.
  int32_t reach = 0;
  float coverage = 0;
};

class TFakeNews : public TObject {
  ZEVRA_TYPE(TFakeNews, TObject)
  int32_t genre = 0;
  float quality = 0;
  std::vector<String> keywords;
};

class TFakeNewsShow : public TObject {
  ZEVRA_TYPE(TFakeNewsShow, TObject)
  int32_t owner = 0;
  // Slots are numbered from 1 in the link, so slot 1 is index 0. A null entry is an empty slot.
  std::array<std::shared_ptr<TFakeNews>, 3> news;
};

// Runs for each fixture object, so the guard keeps the types from being registered again.
inline void InitModuleAchievementFakes() {
  ZEVRA_INIT_ONCE();
  RegisterType<TFakeCoverageMap>();
  RegisterType<TFakeNews>();
  RegisterType<TFakeNewsShow>();
}

// Tests set up fakes and audiences, then let the code under test read them through the
// broadcasting link.
class AchievementTest : public FinanceTest {
 protected:
  AchievementTest() {
    InitModuleAchievementKinds();
    InitModuleAward();
    InitModuleAchievementFakes();
    // The callbacks go into this fixture's own links member, which is already constructed when the
    // constructor body runs.
    InstallBroadcasting(links.Broadcast());
  }

  static std::shared_ptr<TFakeCoverageMap> FakeMap(int32_t owner, int32_t reach, float coverage) {
    auto map = std::make_shared<TFakeCoverageMap>();
    map->owner = owner, map->reach = reach, map->coverage = coverage;
    return map;
  }
  static std::shared_ptr<TFakeNews> FakeNews(int32_t genre, float quality,
                                             std::vector<String> keywords = {}) {
    auto news = std::make_shared<TFakeNews>();
    news->genre = genre, news->quality = quality, news->keywords = std::move(keywords);
    return news;
  }
  static std::shared_ptr<TFakeNewsShow> FakeShow(int32_t owner,
                                                 std::array<std::shared_ptr<TFakeNews>, 3> news) {
    auto show = std::make_shared<TFakeNewsShow>();
    show->owner = owner, show->news = std::move(news);
    return show;
  }
  // Sends the event through the event system, so it reaches just those handlers that are
  // registered for the trigger. A test that needs a handler's return value has to call the handler
  // itself.
  static void Trigger(StringView trigger, const ObjectPtr& sender,
                      const std::shared_ptr<TData>& data = nullptr) {
    TEventSimple::Create(trigger, data, Value(sender))->Trigger();
  }
  // The world time now in whole seconds.
  int64_t Now() const { return TruncToLong(clock.GetTimeGone()); }
  // Data of number entries.
  static std::shared_ptr<TData> Numbers(std::initializer_list<std::pair<const char16_t*, double>> entries) {
    // Whole-number settings such as an hour are stored as doubles too, so the reader of the record
    // has to convert them.
    auto data = TData::Create();
    for (const auto& [key, value] : entries) data->AddNumber(Value(key), value);
    return data;
  }
  std::vector<String>& ConsoleLines() { return seams.console->lines; }

  // The broadcast manager's current audience per player; a player without an entry has none.
  std::map<int32_t, AudienceFigures> audiences;
  // Declared after audiences and therefore destroyed before it, since a callback installed here
  // reads that map.
  ScopedWorldLinks links;

 private:
  // Each callback casts its object itself and answers with null, 0 or false for one of another
  // type, so tests can pass a wrong sender without a crash.
  void InstallBroadcasting(BroadcastLink& link) {
    link.IsStationMap = [](const ObjectPtr& o) { return Map(o) != nullptr; };
    link.GetStationMapOwner = [](const ObjectPtr& o) { return Map(o) ? Map(o)->owner : 0; };
    link.GetReach = [](const ObjectPtr& o) { return Map(o) ? Map(o)->reach : 0; };
    link.GetCoverage = [](const ObjectPtr& o) { return Map(o) ? Map(o)->coverage : 0.0f; };
    link.IsNewsShow = [](const ObjectPtr& o) { return Show(o) != nullptr; };
    link.GetNewsShowOwner = [](const ObjectPtr& o) { return Show(o) ? Show(o)->owner : 0; };
    link.GetNewsShowNews = [](const ObjectPtr& o, int32_t slot) -> ObjectPtr {
      const auto show = Show(o);
      // Slots 1 to 3 map to indexes 0 to 2. Slot 0 or 4 gives null, the same answer as an empty
      // slot.
      return show && slot >= 1 && slot <= 3 ? show->news[static_cast<std::size_t>(slot - 1)] : nullptr;
    };
    link.GetNewsGenre = [](const ObjectPtr& o) { return News(o) ? News(o)->genre : 0; };
    link.GetNewsQuality = [](const ObjectPtr& o) { return News(o) ? News(o)->quality : 0.0f; };
    link.NewsHasKeyword = [](const ObjectPtr& o, StringView keyword) {
      const auto news = News(o);
      // A keyword has to match a list entry as a whole.
      return news && std::find(news->keywords.begin(), news->keywords.end(), keyword) != news->keywords.end();
    };
    // Captures the fixture, so a test can change audiences between two updates and the next lookup
    // sees it. Using find keeps a lookup from inserting an entry, which would turn a player
    // without an audience into one with zero viewers.
    link.GetAudienceResult = [this](int32_t playerID) -> std::optional<AudienceFigures> {
      const auto found = audiences.find(playerID);
      if (found == audiences.end()) return std::nullopt;
      return found->second;
    };
  }
  // Casting a null pointer gives null again, so the callbacks also accept a missing object.
  static std::shared_ptr<TFakeCoverageMap> Map(const ObjectPtr& o) {
    return std::dynamic_pointer_cast<TFakeCoverageMap>(o);
  }
  static std::shared_ptr<TFakeNewsShow> Show(const ObjectPtr& o) {
    return std::dynamic_pointer_cast<TFakeNewsShow>(o);
  }
  static std::shared_ptr<TFakeNews> News(const ObjectPtr& o) {
    return std::dynamic_pointer_cast<TFakeNews>(o);
  }
};
