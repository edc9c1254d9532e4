/*
 * Steers and paints the strip at the bottom of the in-game screen. Update takes the plan of the
 * shown channel, lets the channel buttons swap it for a hovered one, and turns it into a
 * television picture and text kept in fields, which the tooltips and Draw then read. The mouse
 * tests in the update steps and those in the draw steps use the same fixed screen coordinates, so
 * a moved control has to be moved in both. Init makes the tooltips, the chat and the noise range
 * that Update relies on, which is why the panel should be fetched through GetInstance. Texts,
 * numbers and audience figures are asked from the game's collections whenever they are needed.
 */
#include "game/ingame/ingameinterface.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/core/registry.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/clock.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gamebase.h"
#include "game/base/gameconstants.h"
#include "game/base/gamerules.h"
#include "game/base/playerbase.h"
#include "game/base/playerfinance.h"
#include "game/base/worldtime.h"
#include "game/broadcast/audience.h"
#include "game/broadcast/broadcast.h"
#include "game/broadcast/broadcastfeedback.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/broadcast/publicimage.h"
#include "game/content/programmelicence.h"
#include "game/ingame/ingamehelpwindow.h"
#include "game/ingame/interfacetooltips.h"
#include "game/ingame/rizuz.h"
#include "game/ingame/roomhandler.h"
#include "game/ingame/toastmessage.h"
#include "game/programming/news.h"
#include "game/programming/programme.h"
#include "game/programming/programmeplan.h"

namespace {

// Kept apart from the panel, so the request flag can be read or cleared without making the panel
// first.
struct InterfaceState {
  bool menuRequested = false;
};

constexpr int kLeftButton = 1;

// The television's picture area.
constexpr float kTvX = 45, kTvY = 405, kTvW = 220, kTvH = 170;

// Gives null when no sprite of that name is found, so callers test the result or pass it to
// DrawSprite, which skips null.
SpritePtr Sprite(StringView name) { return GetRegistry()->Get(String(name)).As<TSprite>(); }

// The sprite of the name, else the fallback's.
SpritePtr SpriteOr(StringView name, StringView fallback) {
  if (auto sprite = Sprite(name)) return sprite;
  return Sprite(fallback);
}

void DrawSprite(const SpritePtr& sprite, float x, float y, const AlignPtr& alignment = nullptr,
                float scale = 1.0f) {
  if (sprite) sprite->Draw(x, y, -1, alignment, scale);
}

void DrawSprite(StringView name, float x, float y, const AlignPtr& alignment = nullptr) {
  DrawSprite(Sprite(name), x, y, alignment);
}

bool MouseIn(int x, int y, int w, int h) { return THelper::MouseIn(x, y, w, h) != 0; }

bool LeftClicked() { return MouseManager().isClicked(kLeftButton) != 0; }

// Uses up the click, so that a later step of the same update does not react to it as well.
void ResetLeftClick() { MouseManager().ResetClicked(kLeftButton); }

// A shown tooltip: its texts, enabled, its life renewed.
void ShowTooltip(const TooltipPtr& tooltip, const TooltipTexts& texts) {
  if (!tooltip) return;
  tooltip->SetTitle(texts.title);
  tooltip->SetContent(texts.content);
  tooltip->enabled = 1;
  tooltip->Hover();
}

// Channel 0 has no plan, and the rest of the code takes a null plan to mean that the television is
// off.
std::shared_ptr<TPlayerProgrammePlan> PlanOfChannel(int channel) {
  return channel > 0 ? GetPlayerProgrammePlan(channel) : nullptr;
}

ColorPtr Rgb(int r, int g, int b) { return TColor::Create(r, g, b, 1.0f); }

// Takes a fraction, not a percentage: 0.25 is formatted as 25 with the percent sign behind it.
String Percent(double fraction) { return MathHelper::NumberToString(fraction * 100.0, 2, 0) + u"%"; }

// The channel button's click area.
bool MouseOnChannelButton(int button) { return MouseIn(75 + 33 * button, 570 - 4 * button, 33, 25); }

// " (BLOCK block/blocks)"
String BlockPart(int block, int blocks) {
  return u" (" + GetLocale(u"BLOCK") + u" " + IntToText(block) + u"/" + IntToText(blocks) + u")";
}

// The menu buttons: hover area x and width (all 23 high at y 577), the tooltip's x and the
// highlight sprite.
struct MenuButton {
  int x, w, tooltipX;
  const char16_t* sprite;
};
// clang-format off
constexpr std::array<MenuButton, 5> kMenuButtons = {{
    {309, 45, 364, u"gfx_interface_button_settings"},
    {357, 43, 410, u"gfx_interface_button_help"},
    {400, 29, 439, u"gfx_interface_button_speed1"},
    {429, 30, 469, u"gfx_interface_button_speed2"},
    {457, 30, 497, u"gfx_interface_button_speed3"},
}};
// clang-format on

TelevisionPicture AdvertisementSlotPicture(const PlanMaterialPtr& material) {
  // Three outcomes: nothing planned is an outage with the red strip, an advertising contract is a
  // normal spot, and whatever else stands in this slot is announced as a trailer.
  TelevisionPicture tv;
  if (!material) {
    tv.picture = Sprite(u"gfx_interface_tv_programme_ads_none");
    tv.text = GetLocale(u"BROADCASTING_OUTAGE");
    tv.titleBGtype = 2;
    return tv;
  }
  tv.titleBGtype = 1;
  tv.picture = Sprite(u"gfx_interface_tv_programme_ads");
  if (AdContractOf(material)) {
    tv.text = GetLocale(u"ADVERTISMENT") + u": " + material->GetTitle();
    return tv;
  }
  // Trailer material without a programme licence keeps the advertisement picture set above.
  if (const auto licence = ProgrammeLicenceOf(material)) {
    tv.picture = SpriteOr(u"gfx_interface_tv_programme_" + IntToText(licence->GetGenre()),
                          u"gfx_interface_tv_programme_none");
  }
  tv.overlay = Sprite(u"gfx_interface_tv_programme_traileroverlay");
  tv.text = GetLocale(u"TRAILER") + u": " + material->GetTitle();
  return tv;
}

// The title strip keeps its default kind 0 except for an outage, which sets 2.
TelevisionPicture ProgrammeSlotPicture(TPlayerProgrammePlan& plan, const PlanMaterialPtr& material) {
  TelevisionPicture tv;
  tv.picture = Sprite(u"gfx_interface_tv_programme_none");
  if (!material) {
    tv.text = GetLocale(u"BROADCASTING_OUTAGE");
    tv.titleBGtype = 2;
    return tv;
  }
  // Has to come after the null test, as the number of blocks is read from the material itself.
  const String blockPart = BlockPart(plan.GetProgrammeBlock(-1, -1), material->GetBlocks());
  if (const auto licence = ProgrammeLicenceOf(material)) {
    tv.picture =
        SpriteOr(u"gfx_interface_tv_programme_genre_" + ZVRProgrammeGenre::GetAsString(licence->GetGenre()),
                 u"gfx_interface_tv_programme_none");
    // The episode form needs both a programme that is a series and a parent licence to supply the
    // series title. Episode 3 of 10 then reads "Series (3/10): Episode" plus the block part; if
    // either is missing, the plain title is used.
    const auto programme = std::dynamic_pointer_cast<TProgramme>(material);
    const auto series = licence->GetParentLicence();
    if (programme && programme->IsSeries() && series) {
      tv.text = series->GetTitle() + u" (" + IntToText(programme->GetEpisodeNumber()) + u"/" +
                IntToText(programme->GetEpisodeCount()) + u"): " + material->GetTitle() + blockPart;
    } else {
      tv.text = material->GetTitle() + blockPart;
    }
  } else if (AdContractOf(material)) {
    // A contract in the programme slot runs as an infomercial: it shares the picture of the
    // advertisement slot but gets an overlay and a label of its own.
    tv.picture = Sprite(u"gfx_interface_tv_programme_ads");
    tv.overlay = Sprite(u"gfx_interface_tv_programme_infomercialoverlay");
    tv.text = GetLocale(u"PROGRAMME_PRODUCT_INFOMERCIAL") + u": " + material->GetTitle() + blockPart;
  } else if (std::dynamic_pointer_cast<TNews>(material)) {
    // News has no picture of its own here, so the "none" picture chosen at the start stays.
    tv.text = GetLocale(u"SPECIAL_NEWS_BROADCAST") + u": " + material->GetTitle() + blockPart;
  }
  return tv;
}

// A text block of the panel: "Default" at the size, bold, with the shadow.
void DrawPanelText(StringView text, int size, float x, float y, float w, float h, const AlignPtr& alignment,
                   const ColorPtr& color) {
  const auto font = GetBitmapFont(u"Default", size, FONT_BOLD);
  if (font) font->drawBlock(text, x, y, w, h, alignment, color, TBitmapFont::STYLE_SHADOW, 1, 0.5f);
}

// A bar of the value (0 to 1) with its percentage over it.
void DrawBar(float value, float y, float shownFactor, const ColorPtr& barColor, const ColorPtr& textColor,
             float alpha) {
  auto& layer = GetDrawingLayer();
  // Leaves out bars too short to see. With a factor of 116 the bar starts at one pixel of width, a
  // value of about 0.0086; the percentage below is written even for 0.
  if (value * shownFactor >= 1) {
    layer.SetColor(barColor->r, barColor->g, barColor->b);
    layer.SetAlpha(0.65f * alpha);
    // A full bar is 116 pixels wide, so a value of 0.5 fills 58. Values above 1 would run past the
    // frame, which is why DrawBars clamps them first.
    layer.DrawRect(364, y, value * 116, 12);
    // Puts white and the caller's alpha back, or the percentage would be drawn with the bar's tint
    // and transparency.
    layer.SetColor(255, 255, 255);
    layer.SetAlpha(alpha);
  }
  DrawPanelText(Percent(value), 12, 363, y, 118, 14, ALIGN_CENTER, textColor);
}

}  // namespace

// Instance ---------------------------------------------------------------------------------------

std::shared_ptr<TInGameInterface> TInGameInterface::GetInstance() {
  // Existence is asked before Get, because Get itself makes the panel; afterwards it could no
  // longer be told whether Init still has to run.
  if (InstanceSlot<TInGameInterface>::Exists()) return InstanceSlot<TInGameInterface>::Get();
  auto panel = InstanceSlot<TInGameInterface>::Get();
  panel->Init();
  return panel;
}

std::shared_ptr<TInGameInterface> GetInGameInterface() { return TInGameInterface::GetInstance(); }

bool& InGameMenuRequested() { return SharedState<InterfaceState>::Get().menuRequested; }

// Init -------------------------------------------------------------------------------------------

TInGameInterface& TInGameInterface::Init() {
  if (!chat) CreateChat();
  CurrentProgramme = Sprite(u"gfx_interface_tv_programme_none");
  CreateTooltips();
  noiseSprite = Sprite(u"gfx_interface_tv_noise");
  tvOverlaySprite = Sprite(u"gfx_interface_tv_overlay");
  // A missing sprite counts as size 0, so the noise range below becomes 0 or stays within the
  // noise sprite's own size.
  const float noiseW = noiseSprite ? static_cast<float>(noiseSprite->GetWidth()) : 0;
  const float noiseH = noiseSprite ? static_cast<float>(noiseSprite->GetHeight()) : 0;
  const float overlayW = tvOverlaySprite ? static_cast<float>(tvOverlaySprite->GetWidth()) : 0;
  const float overlayH = tvOverlaySprite ? static_cast<float>(tvOverlaySprite->GetHeight()) : 0;
  // The largest offset at which the visible cut-out still lies inside the noise sprite: noise 300
  // wide under an overlay 220 wide leaves 80. The lower limit of 0 keeps the random range in
  // UpdateNoise from turning negative when the noise sprite is the smaller one.
  noiseDisplace->dimension->x = std::max(0.0f, noiseW - overlayW);
  noiseDisplace->dimension->y = std::max(0.0f, noiseH - overlayH);

  auto& toasts = *GetToastMessageCollection();
  // The second vector names the corner on a scale of 0 to 1, from 0, 0 for top left to 1, 1 for
  // bottom right, in step with the anchor's name.
  toasts.AddNewSpawnPoint(TRectangle::Create(5, 5, 395, 300), TVec2D::Create(0, 0), u"TOPLEFT");
  toasts.AddNewSpawnPoint(TRectangle::Create(400, 5, 395, 300), TVec2D::Create(1, 0), u"TOPRIGHT");
  toasts.AddNewSpawnPoint(TRectangle::Create(5, 230, 395, 50), TVec2D::Create(0, 1), u"BOTTOMLEFT");
  toasts.AddNewSpawnPoint(TRectangle::Create(400, 230, 395, 50), TVec2D::Create(1, 1), u"BOTTOMRIGHT");

  // Init may run again: the listener is replaced, not added twice.
  chatListener_.Replace({{ChatEvent::kOnAddEntry, &TInGameInterface::onIngameChatAddEntry}});
  return *this;
}

void TInGameInterface::CreateChat() {
  chat = std::make_shared<TGUIGameChat>();
  chat->Create(TVec2D::Create(515, 404), TVec2D::Create(278, 180), u"InGame");
  chat->setOption(TGUIobject::FLAG_CLICKABLE, 0);
  chat->SetDefaultTextColor(TColor::Create(255, 255, 255, 1.0f));
  chat->SetBackground(nullptr);
  if (const auto& input = chat->guiInput) {
    // Without this flag the position below would be taken relative to the chat window. With it,
    // 515, 354 is a place on the screen, 50 pixels above the top of the chat at 404.
    input->setOption(TGUIobject::FLAG_IGNORE_PARENT_POSITION, 1);
    input->SetPosition(515, 354);
    input->Resize(280, 30);
    input->SetMaxLength(200);
    input->SetMaxTextWidth(255);
    input->spriteName = u"gfx_interface_ingamechat_input";
    input->color->AdjustRGB(30, 30, 30, 0);
    input->SetValueDisplacement(3, 5);
  }
}

void TInGameInterface::CreateTooltips() {
  // Tooltips start with empty texts; ShowTooltip or FillAudienceTooltip supplies them at the
  // moment of hovering.
  const auto make = [](int x, int y) { return TTooltip::Create(u"", u"", x, y, -1, -1, 300); };
  CurrentProgrammeToolTip = make(40, 395);
  CurrentProgrammeToolTip->SetMinTitleAndContentWidth(240);
  CurrentAudienceToolTip = TTooltipAudience::Create(u"", u"", 490, 440, -1, -1, 300);
  CurrentAudienceToolTip->SetMinTitleAndContentWidth(200);
  CurrentTimeToolTip = make(490, 535);
  // Passes the present title width back in, so that only the minimum width of the content changes.
  CurrentTimeToolTip->SetMinTitleAndContentWidth(CurrentTimeToolTip->_minTitleWidth, 190);
  MoneyToolTip = make(490, 408);
  MoneyToolTip->SetMinTitleAndContentWidth(190);
  RizuzToolTip = make(490, 485);
  ChannelImageTooltip = make(490, 510);
  MenuToolTip = make(470, 560);
  // Assigned as a whole, so a second Init leaves no old tooltips in the list. The order given here
  // is only the starting order, since UpdateTooltips sorts the list again.
  tooltips = {CurrentProgrammeToolTip,
              CurrentAudienceToolTip,
              CurrentTimeToolTip,
              MoneyToolTip,
              RizuzToolTip,
              MenuToolTip,
              ChannelImageTooltip};
}

// Static because it is called as an event listener; it therefore fetches the panel itself.
// Messages that arrive while no game is played change nothing and return 0.
int TInGameInterface::onIngameChatAddEntry(TEventBase&) {
  if (!GetGameBase().PlayingAGame()) return 0;
  auto& panel = *GetInGameInterface();
  panel.ChatContainsUnread = 1;
  // Sets the flag only. The chat window itself is opened by the next UpdateChatToggles, which
  // brings the window in line with the flag while it is unlocked.
  if (!panel.ChatShowHideLocked) panel.ChatShow = 1;
  return 1;
}

bool TInGameInterface::IsObservedFigureInRoom(StringView roomName, bool whileChanging) {
  return TRoomHandler::CheckObservedFigureInRoom(roomName, whileChanging);
}

// Update -----------------------------------------------------------------------------------------

void TInGameInterface::Update(float deltaTime) {
  // May be replaced by UpdateChannelButtons, so from there on it is the plan being looked at and
  // not necessarily that of ShowChannel.
  auto plan = PlanOfChannel(ShowChannel);
  // Cleared before the pause test, so no menu button stays highlighted while the world time is
  // paused.
  hoveredMenuButton = 0;
  if (!GetWorldTime().IsPaused()) {
    // Must run before the picture is chosen, because hovering a channel button swaps the plan and
    // so gives a preview of that channel.
    UpdateChannelButtons(plan);
    const TelevisionPicture tv = ChooseTelevisionPicture(plan);
    CurrentProgramme = tv.picture;
    CurrentProgrammeOverlay = tv.overlay;
    // Stored before UpdatePanelTooltips, which uses this text for the programme tooltip.
    CurrentProgrammeText = tv.text;
    if (CurrentProgrammeToolTip) CurrentProgrammeToolTip->titleBGtype = tv.titleBGtype;
    UpdatePanelTooltips(plan);
    UpdateMenuButtons();
  }
  // Runs after the panel tooltips, so a change of forceShow made here is first acted on in the
  // next update that is not paused.
  UpdateAudienceTooltipModes();
  UpdateChatToggles();
  UpdateTooltips();
  // A television that is off has no plan, so its noise timer stands still.
  if (plan) UpdateNoise(deltaTime);
}

void TInGameInterface::UpdateChannelButtons(std::shared_ptr<TPlayerProgrammePlan>& plan) {
  // Starts at 1, as hovering the off button previews nothing. The preview area is taller than the
  // click area: for channel 2 both begin at x 141, but the preview spans y 554 to 595 and the
  // click area y 562 to 587.
  for (int channel = 1; channel <= 4; ++channel) {
    if (channel != ShowChannel && MouseIn(75 + 33 * channel, 554, 33, 41)) plan = PlanOfChannel(channel);
  }
  for (int button = 0; button <= 4; ++button) {
    if (!MouseOnChannelButton(button)) continue;
    GetGameBase().cursorstate = 1;
    if (LeftClicked()) {
      // Takes effect from the next update on; the plan for the current one has already been
      // settled above.
      ShowChannel = static_cast<uint8_t>(button);
      BottomImgDirty = 1;
      break;
    }
  }
}

TelevisionPicture TInGameInterface::ChooseTelevisionPicture(
    const std::shared_ptr<TPlayerProgrammePlan>& plan) {
  // A null plan gives no picture and no overlay, so only the noise-free screen and its frame are
  // drawn.
  if (!plan) return {nullptr, nullptr, GetLocale(u"TV_OFF"), 3};
  const int minute = GetWorldTime().GetDayMinute();
  if (minute >= 55) return AdvertisementSlotPicture(plan->GetAdvertisement(-1, -1));
  // The news picture is fixed and does not ask the plan, so it appears even when the channel has
  // no news planned.
  if (minute < 5) return {Sprite(u"gfx_interface_tv_programme_news"), nullptr, GetLocale(u"NEWS"), 3};
  return ProgrammeSlotPicture(*plan, plan->GetProgramme(-1, -1));
}

void TInGameInterface::UpdatePanelTooltips(const std::shared_ptr<TPlayerProgrammePlan>& plan) {
  // This area takes in most of the channel buttons too, so hovering another channel's button also
  // shows the tooltip for the previewed plan.
  if (MouseIn(20, 382, 280, 200))
    ShowTooltip(CurrentProgrammeToolTip, ProgrammeTooltipTexts(CurrentProgrammeText, plan));
  if (MouseIn(309, 412, 178, 32)) ShowTooltip(MoneyToolTip, MoneyTooltipTexts());
  // With forceShow set the tooltip is refilled and renewed in each unpaused update, wherever the
  // mouse is.
  if (CurrentAudienceToolTip && (MouseIn(309, 447, 178, 32) || CurrentAudienceToolTip->forceShow)) {
    // Always filled from the active player's plan, not from the channel on the television. If
    // there is nothing to fill in, the tooltip is not renewed.
    if (FillAudienceTooltip(*CurrentAudienceToolTip,
                            GetPlayerProgrammePlan(GetPlayerBaseCollection().playerID))) {
      CurrentAudienceToolTip->enabled = 1;
      CurrentAudienceToolTip->Hover();
    }
  }
  if (MouseIn(309, 482, 178, 25)) ShowTooltip(RizuzToolTip, RizuzTooltipTexts());
  if (MouseIn(309, 510, 178, 25)) ShowTooltip(ChannelImageTooltip, ChannelImageTooltipTexts());
  if (MouseIn(309, 538, 178, 32)) ShowTooltip(CurrentTimeToolTip, TimeTooltipTexts());
}

void TInGameInterface::UpdateMenuButtons() {
  for (size_t i = 0; i < kMenuButtons.size(); ++i) {
    const MenuButton& button = kMenuButtons[i];
    if (!MouseIn(button.x, 577, button.w, 23)) continue;
    // Position in the table plus 1, so that 0 can mean no button. Draw subtracts the 1 again,
    // which ties the order of kMenuButtons to these numbers.
    hoveredMenuButton = static_cast<int32_t>(i) + 1;
    hoveredMenuButtonPos->x = static_cast<float>(button.x);
    hoveredMenuButtonPos->y = 578;
    // One tooltip serves all five buttons and is moved beside the hovered one before it is shown.
    MenuToolTip->area->position->x = static_cast<float>(button.tooltipX);
    ShowTooltip(MenuToolTip, MenuButtonTooltipTexts(hoveredMenuButton));
    if (LeftClicked()) {
      if (i == 0) {
        InGameMenuRequested() = true;
      } else if (i == 1) {
        IngameHelpWindowCollection()->ShowByHelpGUID(u"GameManual", 1);
      } else {
        // The speed buttons are entries 2 to 4 of the table and select presets 0 to 2.
        GetGameBase().SetGameSpeedPreset(static_cast<int32_t>(i) - 2);
      }
      // UpdateChatToggles asks for the same click later in this update, so it is used up here.
      ResetLeftClick();
    }
    // Neighbouring areas may overlap: the fourth button covers x 429 to 459 and the fifth begins
    // at 457. Stopping at the first hit gives the shared strip to the fourth.
    break;
  }
}

void TInGameInterface::UpdateAudienceTooltipModes() {
  if (!CurrentAudienceToolTip) return;
  auto& tooltip = *CurrentAudienceToolTip;
  const auto& keys = KeyManager();
  if (IsObservedFigureInRoom(u"adagency", true) || IsObservedFigureInRoom(u"office", true)) {
    // In these two rooms the details are always shown, and pressing Alt pins the tooltip or
    // releases it again.
    tooltip.showDetailed = 1;
    if (keys.isHit(Key::kLeftAlt) || keys.isHit(Key::kRightAlt))
      tooltip.forceShow = tooltip.forceShow ? 0 : 1;
  } else {
    // Leaving the rooms releases a pinned tooltip. Elsewhere Alt only adds details for as long as
    // it is held.
    tooltip.forceShow = 0;
    tooltip.showDetailed = keys.isDown(Key::kLeftAlt) || keys.isDown(Key::kRightAlt) ? 1 : 0;
  }
}

void TInGameInterface::UpdateChatToggles() {
  // The bar sits at the bottom edge while the chat is open and above the panel while it is closed.
  // DrawChatControls works out the same value, and both have to agree for clicks to land on what
  // is drawn.
  const int y = ChatShow ? 583 : 397;
  if (LeftClicked()) {
    // An open chat's bar begins at 583, so a height of 17 ends exactly at 600, the bottom of the
    // picture.
    if (MouseIn(540, y, 200, ChatShow ? 17 : 20)) {
      // Closing the chat marks it as read just as opening it does.
      ChatContainsUnread = 0;
      if (ChatShow) {
        ChatShow = 0;
        // Called directly because the matching step below is skipped while the chat is locked; the
        // lock stops automatic opening, not the player's own click.
        if (chat) chat->HideChat();
      } else {
        ChatShow = 1;
        if (chat) chat->ShowChat();
      }
      ResetLeftClick();
    } else if (MouseIn(770, y, 20, 20)) {
      ChatShowHideLocked = ChatShowHideLocked ? 0 : 1;
    }
  }
  // Repeated in each update, so a flag changed elsewhere, as by onIngameChatAddEntry, reaches the
  // window without a click.
  if (chat && !ChatShowHideLocked) {
    if (ChatShow) {
      chat->ShowChat();
    } else {
      chat->HideChat();
    }
  }
}

void TInGameInterface::UpdateTooltips() {
  for (const TooltipPtr& tooltip : tooltips) {
    if (tooltip && tooltip->enabled) tooltip->Update();
  }
  // Draw goes through the list from front to back, so whatever sorts last is painted on top. The
  // stable sort keeps equal tooltips in their order, so they do not swap places from frame to
  // frame.
  std::stable_sort(tooltips.begin(), tooltips.end(),
                   [](const TooltipPtr& a, const TooltipPtr& b) { return a->Compare(Value(b)) < 0; });
}

void TInGameInterface::UpdateNoise(float deltaTime) {
  ChangeNoiseTimer += deltaTime;
  // Between two changes the picture keeps its noise offset and strength; a new pair is drawn once
  // 0.2 has built up in the timer.
  if (ChangeNoiseTimer < 0.2f) return;
  noiseDisplace->position->x = static_cast<float>(RandRange(0, TruncToInt(noiseDisplace->GetW())));
  noiseDisplace->position->y = static_cast<float>(RandRange(0, TruncToInt(noiseDisplace->GetH())));
  // Starts again at zero and drops any surplus, so one long frame causes a single change and not
  // several in a row.
  ChangeNoiseTimer = 0;
  // A draw of 0 gives 0.45, a draw of 10 gives 0.35: the larger the number, the fainter the noise.
  noiseAlpha = 0.45f - static_cast<float>(RandRange(0, 20)) * 0.01f;
}

// Family -----------------------------------------------------------------------------------------

std::vector<String> TInGameInterface::GetWatchingFamily(int32_t channel) {
  // Must be settled first, as the feedback below is looked up by channel.
  if (channel == 0) channel = GetPlayerBaseCollection().playerID;
  std::vector<String> members;
  const auto broadcast = GetBroadcastManager().GetCurrentBroadcast();
  if (!broadcast) return members;
  const auto feedback = broadcast->GetFeedback(channel);
  const auto interest = feedback ? feedback->AudienceInterest : nullptr;
  // Covers both missing feedback and feedback without interest data. It is logged, while a missing
  // broadcast above returns an empty list silently.
  if (!interest) {
    GetConsole().WriteLine(u"Interface.GetWatchingFamily: no AudienceInterest!");
    return members;
  }
  // The order of these additions decides who gets a seat, as DrawFamily has only three places.
  if (interest->GetTotalValue(ZVRTargetGroup::CHILDREN) > 0) members.push_back(u"girl");
  if (interest->GetTotalValue(ZVRTargetGroup::PENSIONERS) > 0) members.push_back(u"grandpa");
  if (interest->GetTotalValue(ZVRTargetGroup::TEENAGERS) > 0) members.push_back(u"teen");
  if (interest->GetTotalValue(ZVRTargetGroup::UNEMPLOYED) > 0) {
    members.push_back(u"unemployed");
  } else {
    const auto ownPlan = GetPlayerProgrammePlan(GetPlayerBaseCollection().playerID);
    // Without interest from the unemployed, a bored one still appears once the active player's
    // audience share is above 5 percent.
    if (ownPlan && ownPlan->GetAudiencePercentage() > 0.05f) members.push_back(u"unemployed.bored");
  }
  return members;
}

// Draw -------------------------------------------------------------------------------------------

void TInGameInterface::Draw(float) {
  auto& layer = GetDrawingLayer();
  // Read once at the start, because the steps below change the layer's alpha and need this value
  // to scale their own and to restore it.
  const float alpha = layer.GetAlpha();
  if (BottomImgDirty) {
    // The background comes first, as the television, buttons, texts and bars are all painted over
    // it.
    DrawSprite(u"gfx_interface_bottom", 0, static_cast<float>(GetGraphicsManager().GetHeight()),
               ALIGN_BOTTOM_LEFT);
    DrawTelevision(alpha);
    DrawChannelButtons(alpha);
    DrawFamily();
    DrawTexts(alpha);
    DrawBars(alpha);
  }
  DrawClockAndButtons(alpha);
  DrawChatControls();
  // Draws the widgets of the "InGame" state, over the panel and still under the tooltips.
  GUIManager().Draw(ingameState, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN,
                    TGUIManager::PASS_DRAGGED | TGUIManager::PASS_UNDRAGGED);
  // Tooltips come last, so nothing of the panel or the chat covers them.
  for (const TooltipPtr& tooltip : tooltips) {
    if (tooltip && tooltip->enabled) tooltip->Render(0, 0);
  }
}

void TInGameInterface::DrawTelevision(float) {
  auto& layer = GetDrawingLayer();
  // The order matters: the overlay, such as the trailer mark, lies on top of the picture.
  for (const SpritePtr& sprite : {CurrentProgramme, CurrentProgrammeOverlay}) {
    if (!sprite) continue;
    const float width = static_cast<float>(sprite->GetWidth());
    // Sprites narrower than 200 are enlarged to the full 220 of the screen, so one 110 wide is
    // doubled; wider ones keep their size. The test for a width above 0 prevents a division by
    // zero.
    DrawSprite(sprite, kTvX, kTvY, nullptr, width < 200 && width > 0 ? kTvW / width : 1.0f);
  }
  if (ShowChannel != 0) {
    // Clock milliseconds become degrees: 360 / 0.15 gives one full wave in 2400 milliseconds.
    const double degrees = static_cast<double>(GetPlatformClock().MilliSecs()) * 0.15;
    // The sine is shifted to run from 0 to 2, so the grey veil pulses between an alpha of 0 and
    // 0.2 and never gets a negative one.
    layer.SetAlpha(static_cast<float>(0.1 * (1.0 + std::sin(degrees * 3.14159265358979323846 / 180.0))));
    layer.SetColor(125, 125, 125);
    layer.DrawRect(kTvX, kTvY, kTvW, kTvH);
    layer.SetColor(255, 255, 255);
    layer.SetAlpha(noiseAlpha);
    if (noiseSprite) {
      noiseSprite->DrawClipped(*TRectangle::Create(kTvX, kTvY, kTvW, kTvH),
                               TVec2D::Create(noiseDisplace->GetX(), noiseDisplace->GetY()));
    }
    layer.SetAlpha(1.0f);
  }
  // Drawn after picture, veil and noise so that it lies over them, and also when the television is
  // off.
  DrawSprite(tvOverlaySprite, kTvX, kTvY);
}

void TInGameInterface::DrawChannelButtons(float alpha) {
  auto& layer = GetDrawingLayer();
  for (int button = 0; button <= 4; ++button) {
    const float x = static_cast<float>(75 + 33 * button);
    const bool shown = button == ShowChannel;
    const auto sprite =
        Sprite((shown ? u"gfx_interface_channelbuttons_on_" : u"gfx_interface_channelbuttons_off_") +
               IntToText(button));
    DrawSprite(sprite, x, 559);
    if (shown) {
      // Drawing the same sprite again with light blending brightens it. The shown button gets this
      // once and a hovered one once more, so a button that is both glows strongest.
      layer.SetBlend(LIGHTBLEND);
      layer.SetAlpha(0.25f * alpha);
      DrawSprite(sprite, x, 559);
    }
    if (MouseOnChannelButton(button)) {
      layer.SetBlend(LIGHTBLEND);
      layer.SetAlpha(0.35f * alpha);
      DrawSprite(sprite, x, 559);
    }
    // Restored inside the loop, since the next button's plain sprite would otherwise be drawn with
    // this one's glow settings.
    layer.SetAlpha(alpha);
    layer.SetBlend(ALPHABLEND);
  }
}

void TInGameInterface::DrawFamily() {
  // The family stays away when the television is off or nobody watches the channel.
  if (!PlanOfChannel(ShowChannel) || GetBroadcastManager().GetCurrentAudience(ShowChannel) <= 0) return;
  const std::vector<String> members = GetWatchingFamily(ShowChannel);
  std::vector<float> places;
  // Seats are 60 apart and centred on 610, so one member sits at 610 and two sit at 580 and 640.
  if (members.size() >= 3) {
    places = {550, 610, 670};
  } else if (members.size() == 2) {
    places = {580, 640};
  } else if (members.size() == 1) {
    places = {610};
  }
  const float screenHeight = static_cast<float>(GetGraphicsManager().GetHeight());
  DrawSprite(u"gfx_interface_audience_bg", 520, screenHeight - 31, ALIGN_BOTTOM_LEFT);
  // The unemployed member sits first, a little to the left; the others follow in order.
  std::vector<String> seated;
  for (const String& member : members) {
    if (member == u"unemployed" || member == u"unemployed.bored") seated.push_back(member);
  }
  // Remembered before the others are added; afterwards the list no longer shows whether its first
  // entry is an unemployed member.
  const bool unemployedFirst = !seated.empty();
  for (const String& member : members) {
    if (member != u"unemployed" && member != u"unemployed.bored") seated.push_back(member);
  }
  if (unemployedFirst && !places.empty()) places[0] = 540;
  // Ends at the shorter of the two lists. With all four groups present the unemployed member sits
  // at 540, the girl at 610 and the grandpa at 670, and the teen is left out.
  for (size_t i = 0; i < seated.size() && i < places.size(); ++i) {
    DrawSprite(u"gfx_interface_audience_" + seated[i], places[i], screenHeight - 176);
  }
  // Painted after the members, so it lies in front of them.
  DrawSprite(u"gfx_interface_audience_overlay", 520, screenHeight - 31, ALIGN_BOTTOM_LEFT);
}

void TInGameInterface::DrawTexts(float alpha) {
  const auto player = GetPlayerBase(-1);
  const auto ownPlan = GetPlayerProgrammePlan(GetPlayerBaseCollection().playerID);
  auto& layer = GetDrawingLayer();
  if (player)
    DrawPanelText(player->GetMoneyFormatted(-1), 16, 357, 416, 130, 27, ALIGN_TOP_CENTER, Rgb(200, 230, 200));
  if (ownPlan)
    DrawPanelText(ownPlan->GetFormattedAudience(), 16, 357, 451, 130, 27, ALIGN_TOP_CENTER,
                  Rgb(200, 200, 230));
  // The second line of each box is drawn fainter than its main figure.
  layer.SetAlpha(0.75f * alpha);
  const auto finance = player ? player->GetFinance(-1) : nullptr;
  if (finance) {
    const int64_t profit = static_cast<int64_t>(finance->GetCurrentProfit());
    const String dotted = MathHelper::DottedValue(static_cast<double>(profit), u".", u",", 0);
    // Only a profit gets its sign added here. A loss is written as formatted, and zero has a
    // neutral grey of its own.
    if (profit > 0) {
      DrawPanelText(u"+" + dotted, 12, 357, 412, 130, 30, ALIGN_BOTTOM_CENTER, Rgb(170, 200, 170));
    } else if (profit == 0) {
      DrawPanelText(u"0", 12, 357, 412, 130, 30, ALIGN_BOTTOM_CENTER, Rgb(170, 170, 170));
    } else {
      DrawPanelText(dotted, 12, 357, 412, 130, 30, ALIGN_BOTTOM_CENTER, Rgb(200, 170, 170));
    }
  }
  if (ownPlan) {
    DrawPanelText(Percent(ownPlan->GetAudiencePercentage()), 12, 357, 447, 130, 30, ALIGN_BOTTOM_CENTER,
                  Rgb(170, 170, 200));
  }
  // The count of days run is raised by one, so a game with no full day behind it reads as day 1.
  DrawPanelText(IntToText(GetWorldTime().GetDaysRun() + 1) + u". " + GetLocale(u"DAY"), 12, 357, 538, 130, 30,
                ALIGN_BOTTOM_CENTER, Rgb(180, 180, 180));
  layer.SetAlpha(alpha);
}

void TInGameInterface::DrawBars(float alpha) {
  const auto player = GetPlayerBase(-1);
  if (!player) return;
  // Clamped so that the bar cannot be wider than its 116 pixels or have a negative width.
  const float love = std::clamp(GetRizuz().GetInLovePercentage(player->playerID), 0.0f, 1.0f);
  DrawBar(love, 489, 116, Rgb(180, 85, 65), Rgb(220, 200, 180), alpha);
  const auto image = GetPublicImageOfPlayer(player->playerID);
  // The average image is divided by 100 to get the fraction DrawBar expects, so 45 becomes 0.45. A
  // player without an image gets an empty bar reading 0.
  const float imageValue = image ? std::clamp(image->GetAverageImage() / 100.0f, 0.0f, 1.0f) : 0.0f;
  DrawBar(imageValue, 517, 120, Rgb(150, 170, 65), Rgb(200, 220, 180), alpha);
}

void TInGameInterface::DrawClockAndButtons(float alpha) {
  auto& layer = GetDrawingLayer();
  // Set anew here because this step also runs when the panel drawing before it is skipped.
  layer.SetBlend(ALPHABLEND);
  TWorldTime& clock = GetWorldTime();
  DrawPanelText(clock.GetFormattedTime(-1, u"h:i") + u" " + GetLocale(u"OCLOCK"), 16, 357, 542, 130, 27,
                ALIGN_TOP_CENTER, Rgb(220, 220, 220));
  const int factor = TruncToInt(clock.GetRawTimeFactor());
  const auto& presets = GameRules().worldTimeSpeedPresets;
  // Entries 0 to 2 of the presets belong to entries 2 to 4 of the button table, the same pairing
  // as in UpdateMenuButtons. The second limit guards against a shorter preset list, and a speed
  // that matches no preset marks no button.
  for (size_t i = 0; i < 3 && i < presets.size(); ++i) {
    if (factor == presets[i])
      DrawSprite(kMenuButtons[i + 2].sprite, static_cast<float>(kMenuButtons[i + 2].x), 577);
  }
  // Guards the table access below, where the number is used less 1 as an index.
  if (hoveredMenuButton >= 1 && hoveredMenuButton <= 5) {
    layer.SetBlend(LIGHTBLEND);
    layer.SetAlpha(0.5f);
    DrawSprite(kMenuButtons[hoveredMenuButton - 1].sprite, hoveredMenuButtonPos->x, hoveredMenuButtonPos->y);
    layer.SetBlend(ALPHABLEND);
    layer.SetAlpha(alpha);
  }
}

void TInGameInterface::DrawChatControls() {
  const int y = ChatShow ? 583 : 397;
  const String direction = ChatShow ? u"up" : u"down";
  if (ChatShow) DrawSprite(u"gfx_interface_ingamechat_bg", 800, 600, ALIGN_BOTTOM_RIGHT);
  String arrowState = ChatContainsUnread ? u"highlight" : u"default";
  // Hovering wins over the unread mark, which comes back once the mouse leaves the bar.
  if (MouseIn(540, y, 200, 20)) arrowState = u"active";
  String keyState = ChatShowHideLocked ? u"locked" : u"unlocked";
  if (MouseIn(770, y, 20, 20)) keyState = u"active";
  // Direction and state are joined into the name, for instance
  // "gfx_interface_ingamechat_arrow.up.highlight", so a new state needs a sprite for both
  // directions.
  const auto arrow = Sprite(u"gfx_interface_ingamechat_arrow." + direction + u"." + arrowState);
  // The same arrow marks both ends of the clickable bar, which runs from 540 to 740.
  DrawSprite(arrow, 540, static_cast<float>(y));
  DrawSprite(arrow, 720, static_cast<float>(y));
  DrawSprite(u"gfx_interface_ingamechat_key." + keyState, 770, static_cast<float>(y));
}

// Module -----------------------------------------------------------------------------------------

void InitModuleInGameInterface() {
  // Lets the body run once, however many modules ask for this one; the modules it builds on are
  // initialised before the type is registered.
  ZEVRA_INIT_ONCE();
  InitModuleTooltip();
  InitModuleGameChat();
  InitModuleLowerString();
  InitModuleToastMessage();
  InitModuleIngameHelpWindow();
  InitModuleGameBase();
  InitModuleGameRules();
  InitModulePlayerBase();
  InitModuleWorldTime();
  InitModuleProgrammePlan();
  InitModuleProgramme();
  InitModuleNews();
  InitModuleBroadcastManager();
  InitModulePublicImage();
  InitModuleRoomHandler();
  InitModuleRizuz();
  InitModuleTooltipAudience();
  InitModuleInterfaceTooltips();
  using I = TInGameInterface;
  // Makes the members reachable by name. A new field that should be found this way has to be added
  // here too; chatListener_ is left out.
  RegisterType<I>()
      .Field(u"gfx_bottomRTT", &I::gfx_bottomRTT)
      .Field(u"CurrentProgramme", &I::CurrentProgramme)
      .Field(u"CurrentProgrammeOverlay", &I::CurrentProgrammeOverlay)
      .Field(u"CurrentAudience", &I::CurrentAudience)
      .Field(u"CurrentProgrammeText", &I::CurrentProgrammeText)
      .Field(u"CurrentProgrammeToolTip", &I::CurrentProgrammeToolTip)
      .Field(u"CurrentAudienceToolTip", &I::CurrentAudienceToolTip)
      .Field(u"keepCurrentAudienceToolTipOpen", &I::keepCurrentAudienceToolTipOpen)
      .Field(u"MoneyToolTip", &I::MoneyToolTip)
      .Field(u"RizuzToolTip", &I::RizuzToolTip)
      .Field(u"ChannelImageTooltip", &I::ChannelImageTooltip)
      .Field(u"MenuToolTip", &I::MenuToolTip)
      .Field(u"CurrentTimeToolTip", &I::CurrentTimeToolTip)
      .Field(u"tooltips", &I::tooltips)
      .Field(u"tvOverlaySprite", &I::tvOverlaySprite)
      .Field(u"noiseSprite", &I::noiseSprite)
      .Field(u"noiseAlpha", &I::noiseAlpha)
      .Field(u"noiseDisplace", &I::noiseDisplace)
      .Field(u"ChangeNoiseTimer", &I::ChangeNoiseTimer)
      .Field(u"ShowChannel", &I::ShowChannel)
      .Field(u"ChatShow", &I::ChatShow)
      .Field(u"ChatContainsUnread", &I::ChatContainsUnread)
      .Field(u"ChatShowHideLocked", &I::ChatShowHideLocked)
      .Field(u"BottomImgDirty", &I::BottomImgDirty)
      .Field(u"hoveredMenuButton", &I::hoveredMenuButton)
      .Field(u"hoveredMenuButtonPos", &I::hoveredMenuButtonPos)
      .Field(u"chat", &I::chat)
      .Field(u"ingameState", &I::ingameState)
      .Function(u"GetInstance", &I::GetInstance)
      .Method(u"Init", &I::Init)
      .Function(u"onIngameChatAddEntry", &I::onIngameChatAddEntry)
      .Method(u"Update", &I::Update)
      .Method(u"GetWatchingFamily", &I::GetWatchingFamily)
      .Method(u"Draw", &I::Draw);
}
