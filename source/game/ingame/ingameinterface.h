// The interface panel below every in-game screen (the area under y 385 of the 800 x 600 picture):
// a small television showing what the chosen channel broadcasts, the five channel buttons (0 turns
// it off), the family watching, money, audience, profit, day and clock, the bars of Rizuz's
// affection and of the channel image, the menu, help and speed buttons, the chat with its
// show/hide and lock toggles, and seven tooltips. Init also places the toast anchors "TOPLEFT",
// "TOPRIGHT", "BOTTOMLEFT" and "BOTTOMRIGHT".
//
//   TInGameInterface& panel = *GetInGameInterface();   // made and initialised on first use
//   panel.Update(deltaTime);                           // by the in-game screens' update
//   panel.Draw(1.0f);                                  // by their overlay
//
// While the world time is paused the channel buttons, the picture, the panel's tooltips and the
// menu buttons stand still; the chat toggles, the audience tooltip's modes, the tooltips' own
// updates and the noise go on. The television picture follows the minute of the hour: 55 to 59
// the advertisement slot, 0 to 4 the news, 5 to 54 the programme. Sprites are looked up by name
// when used; one the registry lacks is not drawn.
//
// A click on the menu button sets the menu request flag (InGameMenuRequested), which a game menu
// may read; nothing here does.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/lowerstring.h"
#include "Qelt/core/rectangle.h"
#include "Qelt/core/vector.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/gfx/tooltip.h"
#include "game/base/listenerlinks.h"
#include "game/ingame/gamechat.h"
#include "game/ingame/tooltipaudience.h"

class TPlayerProgrammePlan;
using TooltipPtr = std::shared_ptr<TTooltip>;

// What the television shows: its picture, an overlay, the programme tooltip's title and the kind
// of its title strip (0 grey, 1 green, 2 red, 3 blue).
struct TelevisionPicture {
  SpritePtr picture;
  SpritePtr overlay;
  String text;
  int titleBGtype = 0;
};

class TInGameInterface : public TObject {
  ZEVRA_TYPE(TInGameInterface, TObject)

  ImagePtr gfx_bottomRTT;
  SpritePtr CurrentProgramme;
  SpritePtr CurrentProgrammeOverlay;
  ImagePtr CurrentAudience;
  String CurrentProgrammeText;
  TooltipPtr CurrentProgrammeToolTip;
  std::shared_ptr<TTooltipAudience> CurrentAudienceToolTip;
  int32_t keepCurrentAudienceToolTipOpen = 0;
  TooltipPtr MoneyToolTip;
  TooltipPtr RizuzToolTip;
  TooltipPtr ChannelImageTooltip;
  TooltipPtr MenuToolTip;
  TooltipPtr CurrentTimeToolTip;
  // All seven, updated, sorted and drawn together.
  std::vector<TooltipPtr> tooltips;
  SpritePtr tvOverlaySprite;
  SpritePtr noiseSprite;
  float noiseAlpha = 0.95f;
  // Position: the offset into the noise sprite; dimension: the largest offset.
  std::shared_ptr<TRectangle> noiseDisplace = TRectangle::Create(0, 0, 0, 0);
  float ChangeNoiseTimer = 0;
  // 0 television off, 1 to 4 the players' channels.
  uint8_t ShowChannel = 1;
  int32_t ChatShow = 0;
  int32_t ChatContainsUnread = 0;
  int32_t ChatShowHideLocked = 0;
  // The panel is drawn while set; set again when the channel changes and never cleared.
  int32_t BottomImgDirty = 1;
  // 0 none, 1 menu, 2 help, 3 to 5 the speed buttons.
  int32_t hoveredMenuButton = 0;
  std::shared_ptr<TVec2D> hoveredMenuButtonPos = TVec2D::Create(0, 0);
  std::shared_ptr<TGUIGameChat> chat;
  std::shared_ptr<TLowerString> ingameState = TLowerString::Create(u"InGame");

  // The one panel; the first call makes it and runs Init.
  static std::shared_ptr<TInGameInterface> GetInstance();
  // The chat (only once), the picture, the tooltips, the noise, the toast anchors and the chat
  // listener; again on every call except the chat.
  virtual TInGameInterface& Init();
  // "chat.onAddEntry" while a game is played: unread, and open unless the player locked it.
  static int onIngameChatAddEntry(TEventBase& event);
  virtual void Update(float deltaTime);
  // Members in front of the television of the channel (0: the active player's): "girl",
  // "grandpa", "teen", then "unemployed" or "unemployed.bored".
  virtual std::vector<String> GetWatchingFamily(int32_t channel);
  virtual void Draw(float tween);

  // Whether the observed figure (else the active player's) is in the room of that name; a figure
  // changing rooms counts only with whileChanging.
  static bool IsObservedFigureInRoom(StringView roomName, bool whileChanging = false);
  // The picture of the plan's channel at the world time's minute (none for no plan).
  static TelevisionPicture ChooseTelevisionPicture(const std::shared_ptr<TPlayerProgrammePlan>& plan);

 private:
  void CreateChat();
  void CreateTooltips();
  void UpdateChannelButtons(std::shared_ptr<TPlayerProgrammePlan>& plan);
  void UpdatePanelTooltips(const std::shared_ptr<TPlayerProgrammePlan>& plan);
  void UpdateMenuButtons();
  void UpdateAudienceTooltipModes();
  void UpdateChatToggles();
  void UpdateTooltips();
  void UpdateNoise(float deltaTime);
  void DrawTelevision(float alpha);
  void DrawChannelButtons(float alpha);
  void DrawFamily();
  void DrawTexts(float alpha);
  void DrawBars(float alpha);
  void DrawClockAndButtons(float alpha);
  void DrawChatControls();

  ListenerLinks chatListener_;
};

std::shared_ptr<TInGameInterface> GetInGameInterface();
// Set by a click on the menu button; a game menu may read and clear it.
bool& InGameMenuRequested();

void InitModuleInGameInterface();
