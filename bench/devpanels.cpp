// One frame of the tool's developer panels on the recording back end at 1000 x 650: the update of
// every panel (the mouse held on a quote's "+", so a spinner steps every frame) and their layout and
// drawing, with 16 offers in the ad agency's stock (every second one selected), 16 offers added and
// 16 removed in the offer log (32 rows, four columns each) and DejaVu Sans 12 as the panels' font. The aim is
// well under 1 ms of CPU per frame.
#include "tool/devpanels.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/recordingrenderer.h"
#include "game/broadcast/adcontractbase.h"
#include "game/broadcast/publicimage.h"
#include "game/broadcast/stationmap.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/ingame/adagencystock.h"
#include "tool/devbroadcaststatistic.h"

namespace {

constexpr const char16_t* kFont = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char16_t* kBoldFont = u"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

void Announce(StringView trigger, const std::shared_ptr<TAdContract>& contract) {
  auto data = TData::Create();
  data->Add(Value(u"adcontract"), Value(contract));
  TEventSimple::Create(trigger, data)->Trigger();
}

std::shared_ptr<TAdContract> Offer(int index) {
  auto base = std::make_shared<TAdContractBase>();
  base->minAudienceBase = 0.005f * static_cast<float>(index + 1);
  base->title = std::make_shared<TLocalizedString>();
  base->title->Set(u"Werbekunde Nummer " + IntToText(index));
  GetAdContractBaseCollection().Add(base);
  return std::make_shared<TAdContract>()->Create(base);
}

void BM_DevPanelsFrame(benchmark::State& state) {
  InitModuleDevPanels();
  InitModuleGraphicsManager();
  auto recorder = RecordingGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(recorder);
  if (!GetDrawingLayer().OpenGraphics(1000, 650)) {
    state.SkipWithError("no context");
    return;
  }
  GetGraphicsManager().SetResolution(1000, 650);
  GetBitmapFontManager()->Add(u"default", kFont, 12, 0);
  GetBitmapFontManager()->Add(u"default", kBoldFont, 12, FONT_BOLD);
  GetStationMapCollection().population = 64000000;
  for (int32_t player = 1; player <= 4; ++player) {
    GetStationMap(player, 1)->reach = 250000 * player;
    TPublicImage::Create(player);
  }
  TDevDailyBroadcastStatistic::Initialize();
  GetAdAgencyStock().Initialize();
  CreateDevPanels();
  for (int index = 0; index < 16; ++index) {
    const auto offer = Offer(200 + index);
    GetAdAgencyStock().AddContract(offer);
    if (index % 2 == 0)
      DevPanels().devPanelAdAgencyOffer->selectedGUIDs->Insert(Value(offer->GetGUID()), Value(u"1"));
  }
  DevPanels().devPanelAdAgencyOfferLog->Reset();
  for (int index = 0; index < 16; ++index) {
    Announce(u"adagency.addAdContract", Offer(index));
    Announce(u"adagency.removeAdContract", Offer(100 + index));
  }
  // Held on hour 12's "+" of the quotes panel.
  GetPolledInput().MoveMouse(806 + 25 + 130 - 6, 161 + 15 + 14 * 12 + 6);
  GetPolledInput().PressMouse(1);
  for (auto _ : state) {
    MouseManager().Update();
    benchmark::DoNotOptimize(UpdateDevPanels());
    LayoutDevPanels();
    recorder->calls.clear();
  }
}
BENCHMARK(BM_DevPanelsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
