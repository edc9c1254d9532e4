/*
 * Shows the building from outside, sends the player's figure to a clicked spot and brings the
 * display back here when a watched figure leaves a room. Create stores the screen in one shared
 * state, and the two static listeners look it up there, so they act on the screen created last.
 * Leaving runs in two steps: the begin event asks for a change to this screen, the finish event
 * makes it current. World and building are drawn in that order, so the building stands in front.
 */
#include "game/ingame/ingamescreenworld.h"

#include "Qelt/core/soundmanager.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gamebase.h"
#include "game/base/listenerlinks.h"
#include "game/base/playerbase.h"
#include "game/building/building.h"
#include "game/building/buildingevents.h"
#include "game/building/figurebase.h"
#include "game/building/world.h"

namespace {

// The world screen last created and the links of its two leave listeners.
struct WorldScreenState {
  // The pointer shares ownership of the screen, which therefore lives on until another world
  // screen takes its place.
  std::shared_ptr<TInGameScreen_World> screen;
  ListenerLinks links;
};

WorldScreenState& State() { return SharedState<WorldScreenState>::Get(); }

// Other figures leave rooms too; without this test any of them would pull the player out of the
// current screen.
bool IsWatchedFigure(const TEventBase& event) {
  return TInGameScreen::IsObservedOrPlayerFigure(event.GetSender().Object());
}

// Null without an active player and also when its figure is no TFigureBase, so callers need only
// one check.
std::shared_ptr<TFigureBase> PlayerFigure() {
  const auto player = GetPlayerBase(-1);
  return player ? std::dynamic_pointer_cast<TFigureBase>(player->GetFigure()) : nullptr;
}

}  // namespace

std::shared_ptr<TInGameScreen_World> TInGameScreen_World::GetWorldScreen() { return State().screen; }

TInGameScreen_World& TInGameScreen_World::Create(StringView newName) {
  TInGameScreen::Create(newName);
  SetGroup(u"InGame");
  SetName(newName);
  // The screen is stored before Initialize links the listeners, because they fetch it through
  // GetWorldScreen as soon as a figure leaves a room.
  State().screen = Self<TInGameScreen_World>();
  Initialize();
  return *this;
}

void TInGameScreen_World::Initialize() {
  State().links.Replace({{FigureEvent::kOnBeginLeaveRoom, &TInGameScreen_World::onBeginLeaveRoom},
                         {FigureEvent::kOnFinishLeaveRoom, &TInGameScreen_World::onFinishLeaveRoom}});
}

int TInGameScreen_World::onBeginLeaveRoom(TEventBase& event) {
  if (!IsWatchedFigure(event)) return 0;
  ScreenCollection().GoToScreen(GetWorldScreen(), u"", 0);
  const auto sound = GetSoundManager();
  // The playlist is started only when another one is current, so that leaving one room after the
  // other does not start the music anew.
  if (sound->GetCurrentPlaylist() != u"default") sound->PlayMusicPlaylist(u"default");
  return 1;
}

int TInGameScreen_World::onFinishLeaveRoom(TEventBase& event) {
  if (!IsWatchedFigure(event)) return 0;
  auto& screens = ScreenCollection();
  // The target is emptied along with the direct switch, so that no screen is left as a pending
  // target.
  screens.targetScreen = nullptr;
  screens._SetCurrentScreen(GetWorldScreen());
  return 1;
}

String TInGameScreen_World::ToString() const {
  return u"TInGameScreen_World: group=" + group + u" name=" + name;
}

void TInGameScreen_World::UpdateContent(float) {
  GetWorld().Update();
  auto& building = GetBuilding();
  building.Update();
  const auto figure = PlayerFigure();
  // A return from here on leaves the click as it is; only a click that moves the figure is reset
  // below.
  if (!figure || figure->GetInRoom() || !MouseManager().isClicked(1)) return;
  if (GUIManager()._ignoreMouse || figure->IsChangingRoom() || !THelper::MouseIn(0, 0, 800, 385)) return;
  // Without its interior the building has no floors to walk on.
  if (!building.buildingInner) return;
  const auto& mouse = MouseManager();
  // Screen coordinates become interior ones: a mouse x of 300 with the interior drawn at 20 gives
  // a target of 280.
  figure->ChangeTarget(static_cast<int32_t>(mouse.x - building.buildingInner->GetScreenX()),
                       static_cast<int32_t>(mouse.y - building.buildingInner->GetScreenY()));
  // Once reset, the click cannot send the figure again in the next update.
  MouseManager().ResetClicked(1);
}

void TInGameScreen_World::DrawContent(float) {
  GetWorld().Render();
  GetBuilding().Render(0, 0, nullptr);
  if (!GetGameBase().IsGameOver()) return;
  auto& layer = GetDrawingLayer();
  const float alpha = layer.GetAlpha();
  // The text is 0.85 times as opaque as the layer: a layer at 0.5 gives 0.425. The old alpha is
  // put back below even without a font, or later drawing would be too faint.
  layer.SetAlpha(alpha * 0.85f);
  if (const auto font = GetBitmapFont(u"default", 72, FONT_BOLD)) {
    font->drawBlock(u"GAME OVER", 0, 0, static_cast<float>(GetGraphicsManager().GetWidth()), 380,
                    ALIGN_CENTER, TColor::Create(255, 155, 125, 1.0f), TBitmapFont::STYLE_SHADOW);
  }
  layer.SetAlpha(alpha);
}

void InitModuleInGameScreenWorld() {
  ZEVRA_INIT_ONCE();
  InitModuleGameScreen();
  InitModuleSoundManager();
  InitModuleGameBase();
  InitModulePlayerBase();
  InitModuleFigureBase();
  InitModuleWorld();
  InitModuleBuilding();
  using W = TInGameScreen_World;
  RegisterType<W>()
      .Method(u"Create", &W::Create)
      .Method(u"Initialize", &W::Initialize)
      .Function(u"onBeginLeaveRoom", &W::onBeginLeaveRoom)
      .Function(u"onFinishLeaveRoom", &W::onFinishLeaveRoom)
      .Method(u"ToString", &W::ToString)
      .Method(u"UpdateContent", &W::UpdateContent)
      .Method(u"DrawContent", &W::DrawContent);
}
