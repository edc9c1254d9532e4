// The fixture of the developer panel tests: the widget fixture (a 1000 x 650 software device, the
// fake fonts as "Default", the fake clock, input through whole frames, the data folder reachable),
// the tool's panel modules, four players with station maps and public images, and helpers that hold
// the left button over a point for a while.
#pragma once

#include <memory>

#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/widgetfixture.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/adcontractbase.h"
#include "game/broadcast/publicimage.h"
#include "game/broadcast/stationmap.h"
#include "game/broadcast/stationmapcollection.h"
#include "tool/devbroadcaststatistic.h"
#include "tool/devchannelpanels.h"
#include "tool/devofferlogpanel.h"

class DevPanelTest : public WidgetTest {
 protected:
  DevPanelTest() {
    InitModuleDevChannelPanels();
    InitModuleDevOfferLogPanel();
    GetStationMapCollection().population = 64000000;
    TDevDailyBroadcastStatistic::Initialize();
    for (int32_t player = 1; player <= 4; ++player) {
      GetStationMap(player, 1)->reach = 100000 * player;
      TPublicImage::Create(player);
    }
  }

  template <class Panel>
  static std::shared_ptr<Panel> MakePanel(float x, float y, float w, float h) {
    auto panel = std::make_shared<Panel>();
    panel->SetPosition(x, y);
    panel->SetSize(w, h);
    return panel;
  }

  // An offer made from a new template in the collection: its title and minimum audience share.
  static std::shared_ptr<TAdContract> Offer(StringView title, float minAudienceBase = 0.05f) {
    auto base = std::make_shared<TAdContractBase>();
    base->minAudienceBase = minAudienceBase;
    base->title = std::make_shared<TLocalizedString>();
    base->title->Set(String(title));
    GetAdContractBaseCollection().Add(base);
    return std::make_shared<TAdContract>()->Create(base);
  }
  // The agency's announcement of an added or removed offer.
  static void Announce(StringView trigger, const std::shared_ptr<TAdContract>& contract) {
    auto data = TData::Create();
    data->Add(Value(u"adcontract"), Value(contract));
    TEventSimple::Create(trigger, data)->Trigger();
  }

  // Presses the left button at the point: the frame of the press, in which the button is hit.
  void PressAt(int x, int y) {
    MoveMouse(x, y);
    input.PressMouse(1);
    Frame();
  }
  // Releases the button and lets the release pass.
  void Release() {
    input.ReleaseMouse(1);
    Frames(2, 300);
  }
};
