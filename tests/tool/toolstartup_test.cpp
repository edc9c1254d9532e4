/*
 * Checks the way from a working folder to a running world: first the choice of the base folder,
 * then the whole start with its players, rooms, station maps and screen. The probe is tested alone
 * on fake files, while the other tests call StartDevTool on data files on disk and read the
 * outcome from shared collections and singletons. The working folder and the files must therefore
 * be prepared before the start. The test that starts the tool more than once has to clear the
 * shared state between its runs.
 */
#include "tool/toolstartup.h"

#include <gtest/gtest.h>

#include "Qelt/core/data.h"
#include "Qelt/core/registry.h"
#include "Qelt/gfx/screen.h"
#include "Qelt/platform/containers.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/window.h"
#include "game/base/player.h"
#include "game/base/worldtime.h"
#include "game/broadcast/station.h"
#include "game/broadcast/stationmap.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/building/figure.h"
#include "game/building/roombase.h"
#include "game/ingame/adagencystock.h"
#include "game/programming/playerprogrammecollection.h"
#include "support/seams.h"
#include "tool/devbroadcaststatistic.h"
#include "tool/devpanels.h"
#include "tool/toolstartupfixture.h"

TEST(ToolBaseFolder, IsTheWorkingFolderWhenAMarkerFileOrFolderIsThere) {
  // A null file or folder creates nothing of that kind. The row with zevra and Zevra.exe2 pins
  // that a marker's name must match in letter case and as a whole.
  struct Case {
    const char* label;
    const char16_t* file;
    const char16_t* folder;
    const char16_t* base;
  };
  // clang-format off
  const Case cases[] = {
      {"a file Zevra",        u"Zevra", nullptr,        u""},
      {"a folder Zevra.app",  nullptr,  u"Zevra.app",   u""},
      {"a folder Zevra.exe",  nullptr,  u"Zevra.exe",   u""},
      {"another name only",   u"zevra", u"Zevra.exe2",  u"../"},
      {"nothing",             nullptr,  nullptr,        u"../"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Fresh fakes for each case, or a marker made for an earlier row would still be found in the
    // later ones.
    ScopedSeams seams;
    if (c.file) seams.files->SetFile(c.file, "");
    if (c.folder) seams.files->CreateFolder(c.folder);
    EXPECT_EQ(ProbeBaseFolder(), String(c.base)) << c.label;
  }
}

TEST_F(ToolTest, StartUpBuildsTheWorldOfFourPlayersWithThePlayerInTheAdAgency) {
  StartDevTool();

  EXPECT_EQ(DevTool().registryLoader->baseURI, String());
  EXPECT_EQ(AppTitle(), String(u"ZVR: Vantor"));
  EXPECT_EQ(GetDrawingLayer().DeviceWidth(), 1000);
  EXPECT_EQ(GetDrawingLayer().DeviceHeight(), 650);

  const TWorldTime& clock = GetWorldTime();
  EXPECT_EQ(clock.GetTimeGone(), clock.MakeTime(1985, 0, 0, 0, 0));
  EXPECT_EQ(clock.GetYear(), 1985);
  // The clock was set with day 0 of 1985, and the day of the year counts from 1.
  EXPECT_EQ(clock.GetDayOfYear(), 1);
  EXPECT_EQ(clock.GetFormattedTime(-1, u"h:i:s"), String(u"00:00:00"));
  EXPECT_EQ(clock.GetStartYear(), 1984);

  for (int32_t id = 1; id <= 4; ++id) {
    const auto player = GetPlayerCollection().Get(id);
    ASSERT_TRUE(player) << id;
    EXPECT_EQ(player->playerID, id);
    const auto figure = std::dynamic_pointer_cast<TFigure>(player->Figure);
    ASSERT_TRUE(figure) << id;
    EXPECT_EQ(figure->playerID, id);
    const auto map = GetStationMap(id);
    ASSERT_TRUE(map) << id;
    // Has to stop the test on failure, since the lines below index the first station and an empty
    // list has none.
    ASSERT_EQ(map->stations.size(), 1u) << id;
    EXPECT_TRUE(std::dynamic_pointer_cast<TStationAntenna>(map->stations[0])) << id;
    EXPECT_EQ(map->stations[0]->pos->x, 310) << id;
    EXPECT_EQ(map->stations[0]->pos->y, 260) << id;
    EXPECT_EQ(map->stations[0]->owner, id) << id;
    EXPECT_GT(map->GetReach(), 0) << "the maps were updated, player " << id;
    EXPECT_TRUE(GetPlayerProgrammeCollection(id)) << id;
  }
  EXPECT_EQ(GetPlayerBaseCollection().playerID, 1);

  const auto agency = TRoomBaseCollection::GetFirstByDetails(u"adagency", -1000);
  ASSERT_TRUE(agency);
  const auto figure = std::dynamic_pointer_cast<TFigure>(GetPlayerCollection().Get(1)->Figure);
  EXPECT_EQ(figure->GetInRoomField(), agency);
  EXPECT_GT(GetAdAgencyStock().GetContractsInStockCount(), 0) << "the shelves were filled";

  ASSERT_TRUE(ScreenCollection().GetCurrentScreen());
  EXPECT_EQ(ScreenCollection().GetCurrentScreen()->name, String(u"screen_adagency"));
  EXPECT_EQ(DevTool().systemGuiState->orig, String(u"SYSTEM"));
  EXPECT_EQ(LogCount("RefillBlocksMode2."), 1) << "the start-up fill";
  // The slot is typed by the base collection, so the cast yields null unless the tool's own
  // subclass was put into it.
  EXPECT_TRUE(std::dynamic_pointer_cast<TDevDailyBroadcastStatisticCollection>(
      InstanceSlot<TDailyBroadcastStatisticCollection>::Get()));
  EXPECT_TRUE(DevPanels().devPanelAdAgencyOfferLog);
  EXPECT_FALSE(DevPanels().devPanelAdAgencyOfferLog->autoRemoveOutdated);
}

TEST_F(ToolTest, ReadsFromTheParentFolderWithoutTheMarker) {
  std::filesystem::rename(data / "Zevra", data.Root() / "Zevra");
  // Must come before the start, which resolves its relative paths against the working folder. A
  // current screen at the end shows that the data was found through the parent folder.
  std::filesystem::current_path(data.Data() / "config");
  // Run from a folder below the data: no marker here, so "../" is the data folder.
  StartDevTool();
  EXPECT_EQ(DevTool().registryLoader->baseURI, String(u"../"));
  EXPECT_TRUE(ScreenCollection().GetCurrentScreen());
}

TEST_F(ToolTest, MakesOneRoomPerDataEntryOfTheRoomDefinitions) {
  StartDevTool();
  const auto rooms = GetRegistry()->Get(u"rooms").As<TMap>();
  ASSERT_TRUE(rooms);
  int definitions = 0;
  for (const auto& entry : *rooms) definitions += entry.second.As<TData>() ? 1 : 0;
  EXPECT_EQ(GetRoomBaseCollection().list->Count(), definitions);

  // A text entry among them makes no room.
  rooms->Insert(Value(u"zz-not-a-room"), Value(u"text"));
  auto extra = TData::Create();
  extra->AddString(u"roomname", u"archive");
  rooms->Insert(Value(u"zz-archive"), Value(extra));
  // The second run may not add to the first: with 40 definitions the count has to be 41
  // afterwards, not 81.
  CreateRoomsFromDefinitions();
  EXPECT_EQ(GetRoomBaseCollection().list->Count(), definitions + 1);
  // The room is looked up by its roomname, not by the key zz-archive of the definitions map. The
  // -1000 is no owner to match exactly, as the room found has owner -1.
  const auto archive = TRoomBaseCollection::GetFirstByDetails(u"archive", -1000);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->owner, -1);
  EXPECT_EQ(archive->size, 1);
}

TEST_F(ToolTest, StartsOnABrokenDatabaseOrLanguageFileAndLogsIt) {
  struct Case {
    const char* label;
    const char* file;
    const char* logged;
  };
  // clang-format off
  const Case cases[] = {
      {"database truncated", "res/database/Default/database_ads.xml", "database_ads.xml"},
      {"language truncated", "res/lang/lang_de.txt",                  nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DataCopy copy;
    std::filesystem::current_path(copy.Data());
    // Keeps the first 300 bytes, so the file breaks off early. Each case damages its own copy,
    // which leaves the other case's files whole.
    copy.Write(c.file, copy.Read(c.file).substr(0, 300));
    // Reset after the change of folder and before the start, because the log is read below from
    // this copy's folder.
    TLogger::ResetForTests();
    ASSERT_NO_THROW(StartDevTool());
    EXPECT_TRUE(ScreenCollection().GetCurrentScreen());
    if (c.logged) {
      const std::string log = copy.Read("log.app.txt");
      EXPECT_NE(log.find("ERR"), std::string::npos) << log;
      EXPECT_NE(log.find(c.logged), std::string::npos);
    }
    GetDrawingLayer().CloseGraphics();
    // The next case starts the tool again in the same process and would otherwise meet the
    // players, rooms and screens of this one.
    ResetSharedState();
  }
}
