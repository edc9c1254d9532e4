#include "tool/toolstartup.h"

#include <array>

#include "Qelt/core/data.h"
#include "Qelt/core/deltatimer.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/registry.h"
#include "Qelt/core/xmlhelper.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/registrybitmapfontloader.h"
#include "Qelt/gfx/registryimageloader.h"
#include "Qelt/gfx/registryspriteentityloader.h"
#include "Qelt/gfx/registryspriteframeanimationloader.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/screen.h"
#include "Qelt/platform/containers.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/pngcodec.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/window.h"
#include "game/base/gameconstants.h"
#include "game/base/player.h"
#include "game/base/worldtime.h"
#include "game/broadcast/broadcaststatistic.h"
#include "game/broadcast/genredefinition.h"
#include "game/broadcast/publicimage.h"
#include "game/broadcast/station.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/building/figure.h"
#include "game/building/roombase.h"
#include "game/content/databaseloader.h"
#include "game/content/programmedatacollection.h"
#include "game/ingame/gameregistryloaders.h"
#include "game/ingame/gamescreen.h"
#include "game/ingame/roomhandler.h"
#include "game/ingame/roomhandler_adagency.h"
#include "game/news/newsagency.h"
#include "game/programming/playerprogrammecollection.h"
#include "tool/devbroadcaststatistic.h"
#include "tool/devpanels.h"
#include "tool/toolloop.h"

DevToolState& DevTool() { return SharedState<DevToolState>::Get(); }

String ProbeBaseFolder() {
  static constexpr std::array<const char16_t*, 3> kMarkers = {u"Zevra", u"Zevra.app", u"Zevra.exe"};
  FileSystem& files = GetFileSystem();
  for (const char16_t* marker : kMarkers) {
    if (files.TypeOf(String(marker)) != FILETYPE_NONE) return String();
  }
  return u"../";
}

String DataFileProblem(const String& base, const String& file) {
  const String path = base + file;
  std::string bytes;
  if (GetFileSystem().TypeOf(path) != FILETYPE_FILE || !ReadFileBytes(path, bytes)) return u"is missing";
  if (EndsWith(ToLowerText(file), u".png")) {
    return IsPngData(bytes) && DecodePng(bytes) ? String() : String(u"is not a PNG image");
  }
  if (ParseXmlBytes(bytes, nullptr, path)) return {};
  // The parser's first error reads "line N: ...".
  const String error = LastXmlParseError();
  return StartsWith(error, u"line ") ? u"does not parse at " + error.substr(0, error.find(u':'))
                                     : String(u"does not parse");
}

void ThrowForDataFiles(const String& message, const String& base, const std::vector<String>& files,
                       StringView lacking) {
  for (const String& file : files) {
    const String problem = DataFileProblem(base, file);
    if (!problem.empty()) Throw(message + u" Data file \"" + file + u"\" " + problem + u".");
  }
  Throw(message + u" Data file \"" + files.front() + u"\" " + String(lacking) + u".");
}

namespace {

constexpr int kPlayerCount = 4;
constexpr char16_t kMapFile[] = u"res/maps/germany/germany.xml";

// Runs a start-up step whose fatal error the data files explain (ThrowForDataFiles).
template <class Step>
void WithDataFiles(Step&& step, const String& base, const std::vector<String>& files, StringView lacking) {
  try {
    step();
  } catch (const Exception& error) {
    ThrowForDataFiles(error.Message(), base, files, lacking);
  }
}

void LoadConfiguration(TRegistryLoader& loader) {
  loader.LoadFromXML(u"config/startup.xml", 1);
  loader.LoadFromXML(u"config/programmedatamods.xml", 1);
  // The genre definitions take the programme data modifiers just read.
  WithDataFiles([] { GetMovieGenreDefinitionCollection().Initialize(); }, loader.baseURI,
                {u"config/programmedatamods.xml"}, u"holds no <genres> or no <flags>");
  loader.LoadFromXML(u"config/screen_elements.xml", 1);
  loader.LoadFromXML(u"config/gfx.xml", 1);
  // The GUI's resources load later, one per turn, through the deferred queue.
  loader.LoadFromXML(u"config/gui.xml", 0);
  loader.LoadFromXML(u"config/rooms.xml", 1);
  loader.LoadFromXML(u"config/fonts.xml", 1);
}

}  // namespace

void CreateRoomsFromDefinitions() {
  const auto rooms = GetRegistry()->Get(u"rooms").As<TMap>();
  if (!rooms) Throw(u"ERROR: no room definition loaded!");
  GetRoomBaseCollection().Initialize();
  for (const auto& entry : *rooms) {
    const auto definition = entry.second.As<TData>();
    if (!definition) continue;
    auto room = std::make_shared<TRoomBase>();
    room->Init(definition->GetString(u"roomname"),
               {definition->GetString(u"tooltip"), definition->GetString(u"tooltip2")},
               definition->GetInt(u"owner", -1), definition->GetInt(u"size", 1));
    room->SetScreenname(definition->GetString(u"screen"));
    GetRoomBaseCollection().Add(room);
  }
}

namespace {

// A player with a figure, one antenna at (310, 260) that costs nothing, a programme collection and
// a public image.
void CreatePlayer(int32_t id) {
  auto player = std::make_shared<TPlayer>();
  auto figure = std::make_shared<TFigure>();
  player->Figure = figure;
  GetFigureCollection().Add(figure);
  figure->playerID = id;
  player->playerID = id;
  GetPlayerCollection().Set(id, player);

  const auto map = GetStationMap(id, 1);
  auto antenna = std::make_shared<TStationAntenna>();
  antenna->Init(TVec2D::Create(310, 260), -1, id);
  map->AddStation(antenna, 0);

  std::make_shared<TPlayerProgrammeCollection>()->Create(id);
  TPublicImage::Create(id);
}

// The map file and, when it names one, its population-density picture: the files a map that cannot
// be loaded is explained by.
std::vector<String> MapFiles(const String& base) {
  std::vector<String> files = {kMapFile};
  if (!DataFileProblem(base, kMapFile).empty()) return files;
  const auto xml = TXmlHelper::Create(base + kMapFile, String(), 0);
  const XmlNode density =
      TXmlHelper::FindChild(TXmlHelper::FindChild(xml->GetRootNode(), u"stationmapdata"), u"densitymap");
  const String url = density ? TXmlHelper::FindValue(density, u"url") : String();
  if (!url.empty()) files.push_back(url);
  return files;
}

// Player 1's figure stands in the ad agency without the enter protocol; the agency fills its empty
// shelves for it.
void PlacePlayerInAdAgency() {
  const auto figure = std::dynamic_pointer_cast<TFigure>(GetPlayerCollection().Get(1)->Figure);
  figure->SetInRoomField(TRoomBaseCollection::GetFirstByDetails(u"adagency", -1000));
  GetRoomHandler_AdAgency().FigureEntersRoom(figure);
}

}  // namespace

void StartDevTool() {
  DevToolState& tool = DevTool();
  TWorldTime& clock = GetWorldTime();
  clock.SetTimeGone(clock.MakeTime(1985, 3, 20, 0, 0));
  clock.SetTimeFactor(120);

  SetAppTitle(u"ZVR: Vantor");
  GetDeltaTimer()->Init(30, -1, 60);
  // The window opens before the first reader, which makes every resource kind's default.
  GetGraphicsManager().SetResolution(1000, 650);
  GetGraphicsManager().InitGraphics();

  tool.registryLoader = std::make_shared<TRegistryLoader>();
  tool.registryLoader->baseURI = ProbeBaseFolder();
  // The station map collection registers its listener for map data on first use: made here, it
  // hears a map element of the configuration as well.
  GetStationMapCollection();
  LoadConfiguration(*tool.registryLoader);
  const String& base = tool.registryLoader->baseURI;

  tool.databaseLoader = std::make_shared<TDatabaseLoader>();
  tool.databaseLoader->LoadDir(base + u"res/database/Default", 0);
  // Without its map the country has no population, and every reach, audience and offer would be
  // zero: the load's logged reason is followed by the fatal error.
  if (!GetStationMapCollection().LoadMapFromXML(kMapFile, base)) {
    ThrowForDataFiles(u"TStationMap: \"map_PopulationDensity\" missing.", base, MapFiles(base),
                      u"is not a complete map (the log names what it misses)");
  }

  clock.SetStartYear(1984);
  clock.SetTimeGone(clock.MakeTime(1985, 0, 0, 0, 0));
  GetProgrammeDataCollection().UpdateAll();

  TLocalization::LoadLanguageFiles(base + u"res/lang/lang_*.txt");
  TLocalization::SetFallbackLanguage(u"en");
  TLocalization::SetCurrentLanguage(u"de");

  WithDataFiles(CreateRoomsFromDefinitions, base, {u"config/rooms.xml"}, u"holds no <rooms>");
  GetRoomHandlerCollection().Initialize();
  GetRoomHandler_AdAgency().Initialize();

  for (int32_t id = 1; id <= kPlayerCount; ++id) CreatePlayer(id);
  GetStationMapCollection().Update();
  GetPlayerBaseCollection().playerID = 1;
  PlacePlayerInAdAgency();
  TDevDailyBroadcastStatistic::Initialize();

  tool.systemGuiState = TLowerString::Create(u"SYSTEM");
  // A missing screen raises from the look-up, before the change starts.
  WithDataFiles([] { ScreenCollection().GetScreen(u"screen_adagency"); }, base,
                {u"config/screen_elements.xml"}, u"holds no screen \"screen_adagency\"");
  ScreenCollection().GoToScreen(nullptr, u"screen_adagency", 0);
  CreateDevPanels();
  // From here on every daily statistic the game model asks for is a synthetic one; the start-up
  // fill above read the model's own.
  InstanceSlot<TDailyBroadcastStatisticCollection>::Set(
      std::make_shared<TDevDailyBroadcastStatisticCollection>());
}

void InitModuleDevToolTypes() {
  ZEVRA_INIT_ONCE();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModuleDeltaTimer();
  InitModuleLocalization();
  InitModuleGraphicsManager();
  InitModuleGraphicsManagerWin32();
  InitModuleRegistryImageLoader();
  InitModuleRegistrySpriteLoader();
  InitModuleRegistryBitmapFontLoader();
  InitModuleRegistrySpriteFrameAnimationLoader();
  InitModuleRegistrySpriteEntityLoader();
  InitModuleGameRegistryLoaders();
  InitModuleGameScreen();
  InitModuleGenreDefinition();
  InitModuleDatabaseLoader();
  InitModuleProgrammeDataCollection();
  InitModuleStation();
  InitModuleStationMapCollection();
  InitModulePlayer();
  InitModulePlayerProgrammeCollection();
  InitModulePublicImage();
  InitModuleFigure();
  InitModuleRoomBase();
  InitModuleRoomHandler();
  InitModuleRoomHandlerAdAgency();
  // The news agency and its sports exist, but nothing in the tool steps them.
  InitModuleNewsAgency();
  InitModuleDevBroadcastStatistic();
  InitModuleDevPanels();
}

int InitModuleDevTool() {
  static bool started = false;
  if (started) return 0;
  started = true;
  InitModuleDevToolTypes();
  StartDevTool();
  RunDevToolLoop();
  return 0;
}
