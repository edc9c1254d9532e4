// One frame of the in-game interface panel on the recording back end at 800 x 600: its update and
// drawing with the data folder's interface sprites and DejaVu Sans, four players with plans,
// channel 1 showing a two-block programme with its audience and a family of four, all seven
// tooltips open with texts, and the chat open with a full history of 50 entries. The panel runs in
// every frame of the game: the aim is well under 1 ms of CPU per frame.
#include "game/ingame/ingameinterface.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/guichat.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/recordingrenderer.h"
#include "game/base/player.h"
#include "game/base/worldtime.h"
#include "game/broadcast/audience.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcast.h"
#include "game/broadcast/broadcastfeedback.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/content/programmedata.h"
#include "game/content/programmelicence.h"
#include "game/programming/programme.h"
#include "game/programming/programmeplan.h"

namespace {

// Times one update and draw of the panel after putting a full game scene into the process-wide
// managers. The benchmark first initialises the modules and opens the recording driver, then adds
// the fonts and loads the sprites, and only after that fills in players, audience, chat and
// tooltips through the helpers. Those helpers return nothing: what they build reaches the panel
// through shared collections, managers and events. Each timed frame ends by emptying the recorder,
// so that every iteration starts alike.
constexpr const char16_t* kFont = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char16_t* kBoldFont = u"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int32_t kDay = 1, kHour = 20;

void AddFonts() {
  auto& fonts = *GetBitmapFontManager();
  fonts.Add(u"default", kFont, 12, 0);
  fonts.Add(u"default", kBoldFont, 12, FONT_BOLD);
  fonts.Add(u"Default", kBoldFont, 16, FONT_BOLD);
  // The tooltip fonts are shared static members, fetched only after a face with the same name,
  // size and style has been added above.
  TTooltip::titleFont = GetBitmapFont(u"default", 12, FONT_BOLD);
  TTooltip::contentFont = GetBitmapFont(u"default", 12, 0);
}

void AddPlayersAndProgramme() {
  for (int32_t id = 1; id <= 4; ++id) {
    auto player = std::make_shared<TPlayer>();
    player->playerID = id;
    player->Name = u"Player " + IntToText(id);
    GetPlayerCollection().Set(id, player);
    // The pointer made here is dropped at the end of the statement. The plan is fetched again
    // below by its player id, so Create has to run for player 1 before that.
    std::make_shared<TPlayerProgrammePlan>()->Create(id);
  }
  GetPlayerBaseCollection().playerID = 1;
  // The clock uses the same kDay and kHour at which the programme is placed below, so it stands
  // within the first of the two blocks. Move them together.
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(0, kDay, kHour, 30, 0));
  auto data = std::make_shared<TProgrammeData>();
  data->blocks = 2;
  data->genre = 7;
  auto licence = std::make_shared<TProgrammeLicence>();
  licence->SetData(data);
  licence->owner = 1;
  // When Create returns null the plan stays without a programme and the benchmark still runs.
  if (auto programme = TProgramme::Create(licence)) {
    GetPlayerProgrammePlan(1)->AddObject(programme, ZVRBroadcastMaterialType::PROGRAMME, kDay, kHour, false);
  }
}

void AddAudience() {
  auto result = std::make_shared<TAudienceResult>();
  // Both values are 70000 out of a potential 500000, a share of 14 percent.
  result->Audience->InitValue(70000, 70000);
  result->PotentialMaxAudience->InitValue(500000, 500000);
  auto& manager = GetBroadcastManager();
  manager.SetAudienceResult(1, result);
  auto broadcast = std::make_shared<TBroadcast>();
  auto feedback = std::make_shared<TBroadcastFeedback>();
  feedback->AudienceInterest = std::make_shared<TAudience>();
  // Starts from zero, so groups missing from the list below show no interest.
  feedback->AudienceInterest->InitValue(0, 0);
  for (int32_t group : {ZVRTargetGroup::CHILDREN, ZVRTargetGroup::PENSIONERS, ZVRTargetGroup::TEENAGERS,
                        ZVRTargetGroup::UNEMPLOYED})
    feedback->AudienceInterest->SetTotalValue(group, 2);
  broadcast->Feedback[0] = feedback;
  manager.Sequence->SetCurrentBroadcast(broadcast);
}

void FillChat() {
  for (int i = 0; i < TGUIChat::HISTORY_LIMIT; ++i) {
    auto entry = std::make_shared<TData>();
    // The sender cycles through the four player ids: entry 0 comes from player 1, entry 3 from
    // player 4, entry 4 from player 1 again.
    entry->AddNumber(u"senderID", 1 + i % 4)
        .AddNumber(u"channels", CHAT_CHANNEL_GLOBAL)
        .AddString(u"text", u"Entry number " + IntToText(i) + u" of the evening's chat.");
    // Entries travel as events, so whatever should collect them has to be listening before this
    // function runs.
    TEventSimple::Create(u"chat.onAddEntry", entry)->Trigger();
  }
}

// The library may call this function several times while it settles on an iteration count, so the
// setup can run again on managers that still hold the earlier state.
void BM_InGameInterfaceFrame(benchmark::State& state) {
  InitModuleInGameInterface();
  InitModuleProgramme();
  InitModuleGraphicsManager();
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  if (!GetDrawingLayer().OpenGraphics(800, 600)) {
    state.SkipWithError("no context");
    // SkipWithError only marks the run as failed; the return is what leaves the function.
    return;
  }
  GetGraphicsManager().SetResolution(800, 600);
  AddFonts();
  auto reader = std::make_shared<TRegistryLoader>();
  // The data folder macro has to be a string literal, as the slash is joined to it at compile
  // time.
  reader->SetBaseURI(FromUtf8(ZEVRA_DATA_DIR "/"));
  if (!reader->LoadFromXML(u"config/interface.xml", 1)) {
    state.SkipWithError("no interface sprites");
    return;
  }
  AddPlayersAndProgramme();
  AddAudience();
  auto& panel = *GetInGameInterface();
  panel.ChatShow = 1;
  FillChat();
  for (const TooltipPtr& tooltip : panel.tooltips) {
    tooltip->SetTitle(u"A tooltip's title");
    tooltip->SetContent(u"Its content, a line long enough to wrap once\nand a second line.");
  }
  GetPolledInput().MoveMouse(150, 470);  // over the television
  for (auto _ : state) {
    MouseManager().Update();
    for (const TooltipPtr& tooltip : panel.tooltips) {
      // Repeated before each update, and therefore timed, so that the tooltips stay open however
      // many frames have passed.
      tooltip->enabled = 1;
      tooltip->Hover();
    }
    // A fixed step of a sixtieth of a second keeps the simulated time per frame independent of the
    // machine's speed.
    panel.Update(1.0f / 60);
    panel.Draw(1.0f);
    benchmark::DoNotOptimize(recorder->calls.size());
    // Without this the recorded calls would pile up over the iterations and their memory would
    // burden later frames.
    recorder->calls.clear();
  }
}
BENCHMARK(BM_InGameInterfaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
