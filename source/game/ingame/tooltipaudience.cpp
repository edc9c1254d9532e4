/*
 * Shows audience figures in a tooltip: two summary lines, hints about the Alt key and, once
 * details are on, a table with a row for each target group. Update decides whether details are
 * shown and marks the image as dirty when that changes. GetContentInnerWidth and GetContentHeight
 * measure the text that DrawContent later draws, so a change to the layout has to be made in both
 * places. Initialize must run before measuring or drawing, as it derives the line heights from the
 * font and an icon.
 */
#include "game/ingame/tooltipaudience.h"

#include <cmath>

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/color.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/playerbase.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/ingame/roomhandler.h"

namespace {

// Compared with _aliveTime; the tooltip must also have faded in completely before the details open
// by themselves.
constexpr float kDetailsAfterSeconds = 1.5f;
// Used for the height and for the drawing loop, so the room reserved and the rows drawn change
// together.
constexpr int32_t kTableRows = 9;

String Count(double value) { return TFunctions::convertValue(value, 0, 0, u","); }
String Share(double value) { return MathHelper::NumberToString(value, 2, 0); }

SpritePtr GroupIcon(StringView groupName) {
  // The key uses the lower-case group name, so "Men" looks up "gfx_targetGroup_men". Callers check
  // the result for null before using it.
  return GetSpriteFromRegistry(u"gfx_targetGroup_" + ToLowerText(groupName));
}

// The rooms in which the tooltip shows the Alt hint (the panel opens the table there).
bool InAltHintRoom() {
  // Either room is enough. Height and drawing both ask here, so they judge the room by the same
  // rule.
  return TRoomHandler::CheckObservedFigureInRoom(u"adagency", true) ||
         TRoomHandler::CheckObservedFigureInRoom(u"office", true);
}

float TextHeight(StringView text) {
  // Without a font the height is 0, matching DrawText, which then draws nothing.
  return TTooltip::contentFont ? TTooltip::contentFont->GetHeight(text) : 0.0f;
}

void DrawText(StringView text, float x, float y, int grey) {
  if (TTooltip::contentFont) TTooltip::contentFont->drawStyled(text, x, y, TColor::CreateGrey(grey));
}

}  // namespace

std::shared_ptr<TTooltipAudience> TTooltipAudience::Create(StringView title, StringView content, int x, int y,
                                                           int w, int h, int lifetimeMs) {
  // Initialize is called as a separate step on the finished object. The audience result is not set
  // here; until SetAudienceResult is called, a notice is drawn in its place.
  auto tooltip = std::make_shared<TTooltipAudience>();
  tooltip->Initialize(title, content, x, y, w, h, lifetimeMs);
  return tooltip;
}

TTooltip& TTooltipAudience::Initialize(StringView newTitle, StringView newContent, int x, int y, int w, int h,
                                       int lifetimeMs) {
  TTooltip::Initialize(newTitle, newContent, x, y, w, h, lifetimeMs);
  // The extra pixel separates lines of text. Without a font lineHeight keeps the value it had.
  if (contentFont) lineHeight = contentFont->GetMaxCharHeight() + 1;
  const auto icon = GroupIcon(u"men");
  const float iconHeight = icon ? icon->area->GetH() : 0.0f;
  // The icon for men stands for all groups when measuring a row. With a lineHeight of 14 and an
  // icon 16 high, a row is 1 + 16 = 17; without the icon it is 15.
  lineIconHeight = 1 + TruncToInt(std::max(static_cast<float>(lineHeight), iconHeight));
  return *this;
}

void TTooltipAudience::SetAudienceResult(const std::shared_ptr<TAudienceResult>& result) {
  // Compares pointers, not figures: setting the same object again does not mark the image as
  // dirty, even if its values have changed.
  if (audienceResult == result) return;
  audienceResult = result;
  dirtyImage = 1;
}

// The base update runs last, so it finds the dirty mark and the position already set.
void TTooltipAudience::Update() {
  if (_aliveTime > kDetailsAfterSeconds && getFadeAmount() >= 1.0f) showDetailed = 1;
  if (showDetailed) {
    // Marked only on the switch to details, not on each update while they are shown.
    if (!showDetails) dirtyImage = 1;
    showDetails = 1;
    // Remembers the position from before the details, once, as a copy that does not follow the
    // area's later moves. It is put back and cleared when the details go, so the next time starts
    // afresh.
    if (!originalPos) originalPos = area->position->Copy();
  } else {
    if (showDetails) dirtyImage = 1;
    showDetails = 0;
    if (originalPos) {
      area->SetPosition(*originalPos);
      originalPos = nullptr;
    }
  }
  TTooltip::Update();
}

String TTooltipAudience::PotentialAudienceLine() const {
  const auto potential = audienceResult->GetPotentialMaxAudience();
  return GetLocale(u"POTENTIAL_AUDIENCE_NUMBER") + u": " + Count(potential->GetTotalSum()) + u" (" +
         Share(audienceResult->GetPotentialMaxAudienceQuotePercentage(-1) * 100.0) + u"%)";
}

String TTooltipAudience::BroadcastingAreaLine() const {
  // The map belongs to the player in playerID of the player base collection, not to the audience
  // result. Without a map the reach counts as 0.
  const auto map = GetStationMapCollection().FindMap(GetPlayerBaseCollection().playerID);
  const double reach = map ? map->GetReach() : 0;
  const double population = GetStationMapCollection().population;
  // A map without people covers nothing.
  const double share = population > 0 ? reach * 100.0 / population : 0.0;
  return GetLocale(u"BROADCASTING_AREA") + u": " + Count(reach) + u" (" + Share(share) + u"% " +
         GetLocale(u"OF_THE_MAP") + u")";
}

// The potential audience line alone sets the width. Before a result is there, a sample text of
// similar form stands in, so the width is not 0.
int TTooltipAudience::GetContentInnerWidth() {
  if (!contentFont) return 0;
  const String line =
      audienceResult ? PotentialAudienceLine() : GetLocale(u"POTENTIAL_AUDIENCE_NUMBER") + u": 100 (100%)";
  return TruncToInt(contentFont->GetWidth(line));
}

// Adds the gap below the summary lines, the lines themselves, then either the table or one hint
// line, and the padding. With rows of 17 the table takes 9 * 17 = 153. The int argument is not
// used.
int TTooltipAudience::GetContentHeight(int) {
  float height = static_cast<float>(lineHeight);
  if (audienceResult) height += TextHeight(PotentialAudienceLine()) + TextHeight(BroadcastingAreaLine());
  if (showDetails) {
    height += static_cast<float>(kTableRows * lineIconHeight);
    if (InAltHintRoom()) height += static_cast<float>(lineIconHeight);
  } else {
    height += static_cast<float>(lineHeight);
  }
  return TruncToInt(height + padding->GetTop() + padding->GetBottom());
}

// Works downwards with y as a cursor: each part draws at y and then moves it on, so the order of
// the blocks is the layout.
void TTooltipAudience::DrawContent(float x, float y, float width, float) {
  x += padding->GetLeft();
  y += padding->GetTop();
  width -= padding->GetLeft() + padding->GetRight();
  if (!audienceResult) {
    if (contentFont) contentFont->drawStyled(u"Audience data missing", x, y);
    return;
  }
  const auto menIcon = GroupIcon(u"men");
  const float iconWidth = menIcon ? menIcon->area->GetW() : 0.0f;
  const float textX = x + iconWidth + 2, textWidth = width - iconWidth;
  // Centres a text line in a row, rounded down to a whole pixel: for a row of 17 and a line of 14,
  // floor(1.5) = 1.
  const float iconOffset = std::floor(0.5f * static_cast<float>(lineIconHeight - lineHeight));
  const float textOffset = iconOffset + 2;

  const String potential = PotentialAudienceLine(), area = BroadcastingAreaLine();
  DrawText(potential, x, y, 90);
  y += TextHeight(potential);
  DrawText(area, x, y, 90);
  y += TextHeight(area) + static_cast<float>(lineHeight);
  if (InAltHintRoom()) {
    // forceShow chooses the wording: release the tooltip when it is already held, fix it
    // otherwise.
    DrawText(GetLocale(forceShow ? u"HINT_PRESSING_ALT_WILL_RELEASE_TOOLTIP"
                                 : u"HINT_PRESSING_ALT_WILL_FIX_TOOLTIP"),
             x, y, 150);
    y += static_cast<float>(lineHeight);
  }
  if (!showDetails) {
    DrawText(GetLocale(u"HINT_PRESSING_ALT_WILL_SHOW_DETAILS"), x, y, 150);
    return;
  }

  auto& layer = GetDrawingLayer();
  const auto potentialAudience = audienceResult->GetPotentialMaxAudience();
  const float rowHeight = static_cast<float>(lineIconHeight);
  // The row index starts at 1, as GetAtIndex is called with 1 to 9. The same index gives the
  // alternating backgrounds, 230 for odd rows and 240 for even ones.
  for (int32_t row = 1; row <= kTableRows; ++row) {
    const int32_t group = ZVRTargetGroup::GetAtIndex(row);
    const String groupName = ZVRTargetGroup::GetAsString(group);
    // A result without an Audience still gets its full table, with 0 in each row.
    const double value = audienceResult->Audience ? audienceResult->Audience->GetTotalValue(group) : 0.0;
    const double maximum = potentialAudience->GetTotalValue(group);
    // A group nobody can watch has no share.
    const double share = maximum > 0 ? value / maximum * 100.0 : 0.0;
    const bool even = row % 2 == 0;
    const int background = even ? 240 : 230;
    const auto textColor = TColor::CreateGrey(background);
    textColor->AdjustFactor(even ? -110 : -140);

    layer.SetColor(background, background, background);
    layer.DrawRect(x, y, width, rowHeight);
    // Set back to white so that the icon and later drawing do not start with the row's grey.
    layer.SetColor(255, 255, 255);
    if (const auto icon = GroupIcon(groupName)) icon->Draw(x, y + iconOffset);
    if (contentFont) {
      const float textY = y + textOffset;
      contentFont->drawBlock(GetLocale(u"TARGETGROUP_" + groupName) + u": ", textX, textY, width,
                             static_cast<float>(lineHeight), ALIGN_TOP_LEFT, textColor);
      // Both number columns are right-aligned from textX, and their widths set where they end.
      // With textWidth 184 the count ends at 129 and the share at 179, which leaves 50 pixels for
      // the percentage.
      contentFont->drawBlock(Count(value), textX, textY, textWidth - 55, rowHeight, ALIGN_TOP_RIGHT,
                             textColor);
      contentFont->drawBlock(Share(share) + u"%", textX, textY, textWidth - 5, rowHeight, ALIGN_TOP_RIGHT,
                             textColor);
    }
    y += rowHeight;
  }
}

// Initialises the modules used here, the base tooltip first, before the type is registered.
void InitModuleTooltipAudience() {
  ZEVRA_INIT_ONCE();
  InitModuleTooltip();
  InitModuleLocalization();
  InitModuleMathHelper();
  InitModuleGameFunctions();
  InitModuleRegistrySpriteLoader();
  InitModuleGameConstants();
  InitModulePlayerBase();
  InitModuleAudienceResult();
  InitModuleStationMapCollection();
  InitModuleRoomHandler();
  using T = TTooltipAudience;
  RegisterType<T>()
      .Field(u"audienceResult", &T::audienceResult)
      .Field(u"showDetails", &T::showDetails)
      .Field(u"showDetailed", &T::showDetailed)
      .Field(u"forceShow", &T::forceShow)
      .Field(u"lineHeight", &T::lineHeight)
      .Field(u"lineIconHeight", &T::lineIconHeight)
      .Field(u"originalPos", &T::originalPos)
      .Function(u"Create", &T::Create)
      .Method(u"Initialize", &T::Initialize)
      .Method(u"Update", &T::Update)
      .Method(u"GetContentInnerWidth", &T::GetContentInnerWidth)
      .Method(u"GetContentHeight", &T::GetContentHeight)
      .Method(u"DrawContent", &T::DrawContent)
      .Method(u"SetAudienceResult", &T::SetAudienceResult);
}
