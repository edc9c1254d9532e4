/*
 * Drives the tool turn by turn, updating first and then drawing the result. The two halves share
 * the state in DevTool() and the panel set, so StartDevTool must have run before the first turn.
 * Hot keys and panel changes set refreshRequested, and RefreshOffers serves and clears it by
 * refilling the ad agency's stock.
 */
#include "tool/toolloop.h"

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/registryqueue.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/color.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/screen.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/clock.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontract.h"
#include "game/ingame/adagencystock.h"
#include "game/ingame/gamescreen.h"
#include "tool/devpanels.h"
#include "tool/toolstartup.h"

namespace {

// Both widget lists, over every z-level.
constexpr int kAllZ = -1000;
constexpr int kBothLists = 3;

// Null when there is no current screen or it is of another type; callers then leave out the room
// and the panels.
std::shared_ptr<TInGameScreen> CurrentInGameScreen() {
  return std::dynamic_pointer_cast<TInGameScreen>(ScreenCollection().GetCurrentScreen());
}

void HandleHotKeys(DevToolState& tool) {
  if (KeyManager().isHit(Key::kTab)) debugInfoVisible = debugInfoVisible ? 0 : 1;
  if (KeyManager().isHit('A')) tool.autoRefresh = !tool.autoRefresh;
  if (KeyManager().isHit('M')) {
    // With refillModeMax at 1 the index runs 0, 1, 0, which is shown and refilled as modes 1, 2,
    // 1.
    if (++tool.refillModeIndex > tool.refillModeMax) tool.refillModeIndex = 0;
    tool.refreshRequested = true;
  }
}

void DrawStatusTexts(const DevToolState& tool) {
  const auto font = GetBitmapFontManager()->baseFont ? GetBitmapFontManager()->baseFont
                                                     : GetBitmapFontManager()->GetDefaultFont();
  static const auto white = TColor::Create(255, 255, 255);
  font->draw(u"[M] Modus " + IntToText(tool.refillModeIndex + 1), 805, 550, white);
  font->draw(tool.autoRefresh ? u"[A] Auto-Refresh an" : u"[A] Auto-Refresh aus", 805, 565, white);
  font->draw(u"[Leertaste] Refresh", 805, 580, white);
  const TWorldTime& clock = GetWorldTime();
  font->draw(u"worldTime: " + clock.GetFormattedTime(-1, u"h:i:s") + u" at day " +
                 IntToText(clock.GetDayOfYear()) + u" in " + IntToText(clock.GetYear()),
             90, 0, white);
}

}  // namespace

void RefreshOffers() {
  DevToolState& tool = DevTool();
  // The log is emptied before the refill, so that entries from this refill are not wiped. The
  // panel is used without a null test: CreateDevPanels must have run.
  DevPanels().devPanelAdAgencyOfferLog->Reset();
  TAdAgencyStock& stock = GetAdAgencyStock();
  stock.refillMode = tool.refillModeIndex + 1;
  stock.ReFillBlocks(true, 1.0f);
  // The offers are the stock's cache of the shelves: sorting a copy leaves its positions alone.
  auto offers = stock.GetContractsInStock();
  stock.SortContracts(&offers, -1);
  // Cleared last: a request raised during the refill counts as served, while an error on the way
  // leaves it pending.
  tool.refreshRequested = false;
}

void AppUpdate() {
  DevToolState& tool = DevTool();
  MouseManager().Update();
  KeyManager().Update();
  EventManager().update(0);
  GUIManager().StartUpdates();
  GetWorldTime().Update();
  GUIManager().Update(tool.systemGuiState, kAllZ, kAllZ, kBothLists);

  HandleHotKeys(tool);
  // Follows the hot keys, so M takes effect in the same turn under auto-refresh. Space refreshes
  // even when nothing is pending.
  if ((tool.refreshRequested && tool.autoRefresh) || KeyManager().isHit(Key::kSpace)) RefreshOffers();

  if (const auto screen = CurrentInGameScreen()) {
    GUIManager().Update(screen->ingameState, kAllZ, kAllZ, kBothLists);
    screen->UpdateContent(GetDeltaTimer()->GetDelta());
    // The refresh test has already passed, so a value changed in turn 10 refills the offers in
    // turn 11 at the earliest.
    if (UpdateDevPanels()) tool.refreshRequested = true;
  }
  TRegistryUnloadedResourceCollection::GetInstance()->Update();
  GUIManager().EndUpdates();
}

void AppRender() {
  const DevToolState& tool = DevTool();
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetClsColor(50, 50, 50);
  GetGraphicsManager().Cls();
  // Puts the clear colour back to white, so the grey applies to this clear alone.
  layer.SetClsColor(255, 255, 255);

  if (const auto screen = CurrentInGameScreen()) {
    screen->Draw(GetDeltaTimer()->GetTween());
    // Triggered between the room and the panels, so whatever a listener draws at once lies over
    // the room and under the panels.
    TEventSimple::Create(ScreenEvent::kOnDraw, nullptr, Value(screen))->Trigger();
    LayoutDevPanels();
  }
  // Drawn after the panels so that the sheet covers them.
  if (const auto& offer = DevPanels().devPanelAdAgencyOffer->mouseOverAd) offer->ShowSheet(50, 50, 0, 4, 1);
  GUIManager().Draw(tool.systemGuiState, kAllZ, kAllZ, kBothLists);

  DrawStatusTexts(tool);
  // Drawn last to stay on top; the offset shifts the picture, so a mouse at (100, 50) draws it at
  // (91, 48).
  GetSpriteFromRegistry(u"gfx_mousecursor")->Draw(MouseManager().x - 9, MouseManager().y - 2, 0, nullptr, 1);
}

void RunDevToolTurn() {
  AppUpdate();
  GetGraphicsManager().Cls();
  AppRender();
  GetGraphicsManager().Flip();
  GetPlatformClock().Delay(2);
}

void RunDevToolLoop() {
  for (;;) {
    RunDevToolTurn();
    // Tested after the turn, so at least one full turn runs and the last one is still shown.
    if (GetPolledInput().KeyHit(Key::kEscape) > 0) break;
    if (GetPolledInput().AppTerminate()) break;
  }
}
