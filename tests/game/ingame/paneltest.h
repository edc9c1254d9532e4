// The fixture of the interface panel's and the in-game screens' tests: the interface fixture on an
// 800 x 600 device, four players with programme plans (player 1 active, a game running), the world
// clock set by day, hour and minute, the plan tests' materials (the source makes a programme or an
// advertisement), the panel's sprites in one colour each, and frames that run the panel's update.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/registry.h"
#include "Qelt/platform/recordingrenderer.h"
#include "game/base/player.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/audience.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcast.h"
#include "game/broadcast/broadcastfeedback.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/content/programmedata.h"
#include "game/content/programmelicence.h"
#include "game/ingame/ingameinterface.h"
#include "game/programming/programmeplan.h"
#include "game/programming/programmeplantest.h"
#include "interfacetest.h"

class PanelTest : public InterfaceTest {
 protected:
  using Type = ZVRBroadcastMaterialType;
  using MaterialPtr = std::shared_ptr<TPlanTestMaterial>;

  // Today in the game and the hour the tests broadcast in.
  static constexpr int32_t kDay = 1, kHour = 20;

  PanelTest() {
    InitModuleInGameInterface();
    Layer().CloseGraphics();
    GetGraphicsManager().SetResolution(800, 600);
    driver = OpenDevice(800, 600, 800, 600);
    for (int32_t id = 1; id <= 4; ++id) {
      auto player = std::make_shared<TPlayer>();
      player->playerID = id;
      player->Name = u"Player " + IntToText(id);
      GetPlayerCollection().Set(id, player);
      plans.push_back(std::make_shared<TPlayerProgrammePlan>()->Create(id));
    }
    GetPlayerBaseCollection().playerID = 1;
    GetGameBase().gamestate = TGameBase::STATE_RUNNING;
    SetMinute(30);
  }

  // The world clock at today's broadcast hour and the minute.
  static void SetMinute(int32_t minute) {
    GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(0, kDay, kHour, minute, 0));
  }

  TInGameInterface& Panel() { return *GetInGameInterface(); }
  std::shared_ptr<TPlayerProgrammePlan> Plan(int32_t channel) { return plans.at(channel - 1); }

  // Frames of the panel's update.
  void Updates(int count = 1) {
    Ticks(count, [this] { Panel().Update(kStep); });
  }
  void ClickPanel(int x, int y, int button = 1) {
    ClickWith(
        x, y, [this] { Panel().Update(kStep); }, button);
  }

  // A programme of the genre running for the blocks, or an advertisement, of the channel's owner.
  static MaterialPtr Programme(StringView title, int32_t owner, int32_t genre = 1, int32_t blocks = 2) {
    return MakePlanTestProgramme(title, blocks, owner, genre);
  }
  static MaterialPtr Advertisement(StringView title, int32_t owner) {
    return MakePlanTestAdvertisement(title, 3, owner);
  }
  // Placed into the channel's slot of the kind at the broadcast hour.
  void Place(int32_t channel, const MaterialPtr& material, int32_t slotType) {
    material->owner = channel;
    ASSERT_GT(Plan(channel)->AddObject(material, slotType, kDay, kHour, false), 0);
  }

  // The channel's current broadcast audience and its interest per target group.
  static void SetAudience(int32_t channel, int32_t people, const std::vector<int32_t>& interestedGroups) {
    auto result = std::make_shared<TAudienceResult>();
    result->Audience->InitValue(static_cast<float>(people) / 2, static_cast<float>(people) / 2);
    GetBroadcastManager().SetAudienceResult(channel, result);
    auto& manager = GetBroadcastManager();
    auto broadcast = manager.GetCurrentBroadcast();
    if (!broadcast) {
      broadcast = std::make_shared<TBroadcast>();
      manager.Sequence->SetCurrentBroadcast(broadcast);
    }
    auto feedback = std::make_shared<TBroadcastFeedback>();
    feedback->PlayerId = channel;
    feedback->AudienceInterest = std::make_shared<TAudience>();
    feedback->AudienceInterest->InitValue(0, 0);
    for (int32_t group : interestedGroups) feedback->AudienceInterest->SetTotalValue(group, 2);
    broadcast->Feedback.at(static_cast<std::size_t>(channel - 1)) = feedback;
  }

  // Every sprite the panel draws, each of its own size and colour.
  static void AddPanelSprites() {
    uint32_t rgb = 0x102030;
    const auto add = [&rgb](StringView name, int w, int h) {
      AddSprite(name, w, h, rgb);
      rgb += 0x030507;
    };
    add(u"gfx_interface_bottom", 800, 215);
    for (const char16_t* name :
         {u"gfx_interface_tv_programme_none", u"gfx_interface_tv_programme_ads",
          u"gfx_interface_tv_programme_news", u"gfx_interface_tv_programme_ads_none",
          u"gfx_interface_tv_programme_genre_adventure", u"gfx_interface_tv_programme_1",
          u"gfx_interface_tv_programme_traileroverlay", u"gfx_interface_tv_programme_infomercialoverlay"}) {
      add(name, 220, 170);
    }
    add(u"gfx_interface_tv_overlay", 220, 170);
    add(u"gfx_interface_tv_noise", 440, 340);
    for (int i = 0; i <= 4; ++i) {
      add(u"gfx_interface_channelbuttons_on_" + IntToText(i), 33, 41);
      add(u"gfx_interface_channelbuttons_off_" + IntToText(i), 33, 41);
    }
    add(u"gfx_interface_audience_bg", 260, 90);
    add(u"gfx_interface_audience_overlay", 260, 90);
    for (const char16_t* member : {u"girl", u"grandpa", u"teen", u"unemployed", u"unemployed.bored"})
      add(u"gfx_interface_audience_" + String(member), 50, 60);
    for (const char16_t* button : {u"settings", u"help", u"speed1", u"speed2", u"speed3"})
      add(u"gfx_interface_button_" + String(button), 30, 23);
    add(u"gfx_interface_ingamechat_bg", 285, 250);
    for (const char16_t* arrow : {u"up", u"down"}) {
      for (const char16_t* state : {u"default", u"highlight", u"active"})
        add(u"gfx_interface_ingamechat_arrow." + String(arrow) + u"." + String(state), 20, 20);
    }
    for (const char16_t* state : {u"locked", u"unlocked", u"active"})
      add(u"gfx_interface_ingamechat_key." + String(state), 20, 20);
    add(u"gfx_interface_ingamechat_input", 280, 30);
  }

  static SpritePtr RegistrySprite(StringView name) { return GetRegistry()->Get(String(name)).As<TSprite>(); }

  // From here on draws go to a recording device of 800 x 600.
  std::shared_ptr<RecordingRenderer> Record800() {
    auto recorder = RecordingGraphicsDriver();
    Layer().SetGraphicsDriver(recorder);
    EXPECT_TRUE(Layer().OpenGraphics(800, 600));
    SetVirtualGraphics(800, 600, 0);
    recorder->calls.clear();
    return recorder;
  }
  // The top left corners where the sprite's sheet was drawn (the position less the handle).
  static std::vector<std::pair<float, float>> PlacesOf(const RecordingRenderer& recorder, StringView name) {
    std::vector<std::pair<float, float>> places;
    for (const DrawCall& call : DrawsOf(recorder, RegistrySprite(name))) {
      places.emplace_back(static_cast<float>(call.args[0] - call.args[8]),
                          static_cast<float>(call.args[1] - call.args[9]));
    }
    return places;
  }

  std::vector<std::shared_ptr<TPlayerProgrammePlan>> plans;
};
