/*
 * Draws one data sheet card piece by piece through the datasheet skin. The constructor fixes the
 * content column from the skin's padding, and the pieces are then drawn at the running top ty.
 * Area adds each background's height to contentHeight_, from which Height derives the card's size;
 * Frame and DebugPanel use that size, so they come after all areas. Title advances ty itself,
 * while after Area, LabelledBar and Message the caller does it. Missing skins, fonts and sprites
 * end in LogDatasheetProblemOnce, whose set of seen messages is shared by all cards.
 */
#include "game/broadcast/datasheetcard.h"

#include <algorithm>
#include <set>

#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"

namespace {

constexpr float kTitleMinHeight = 18;
constexpr float kTitleMaxHeight = 100;

struct LoggedProblems {
  std::set<String> messages;
};

}  // namespace

// The body reads skin_ and not the parameter, which is null once it has been moved from. The skin
// must not be null, since it is dereferenced here and in most pieces.
DatasheetCard::DatasheetCard(DatasheetSkinPtr skin, float left, float top, float width)
    : skin_(std::move(skin)), left_(left), top_(top), width_(width) {
  cx = left + static_cast<float>(skin_->GetContentY(0));
  ty = top + static_cast<float>(skin_->GetContentY(0));
  cw = static_cast<float>(skin_->GetContentW(width));
}

void DatasheetCard::Area(float height, StringView kind) {
  skin_->RenderContent(cx, ty, cw, height, kind);
  contentHeight_ += height;
}

void DatasheetCard::Text(const BitmapFontPtr& font, StringView text, float x, float y, float w, float h,
                         const AlignPtr& alignment, const ColorPtr& color) {
  if (!font) {
    LogDatasheetProblemOnce(u"DatasheetCard.Text()", u"A text without a font is not drawn.");
    return;
  }
  font->drawBlock(text, x, y, w, h, alignment, color);
}

void DatasheetCard::LabelledBar(float progress, float progressOld, StringView labelKey, float labelWidth,
                                const ColorPtr& labelColor) {
  // The bar ends at cx + 205, so the label at cx + 210 leaves a gap of 5.
  skin_->RenderBar(cx + 5, ty, 200, 12, progress, progressOld, u"bar");
  Text(skin_->fontSemiBold, GetLocale(String(labelKey)), cx + 210, ty, labelWidth, 15, nullptr,
       labelColor ? labelColor : skin_->textColorLabel);
}

void DatasheetCard::Message(StringView text, StringView iconName, StringView messageKind) {
  skin_->RenderMessage(cx + 5, ty, cw - 9, -1, text, iconName, messageKind, skin_->fontSemiBold,
                       ALIGN_CENTER);
}

BitmapFontPtr DatasheetCard::TitleFont() {
  try {
    return GetBitmapFont(u"default", 13, FONT_BOLD);
  } catch (const Exception&) {
    // No font at all (no fonts were loaded): the card is drawn without its title.
    LogDatasheetProblemOnce(u"DatasheetCard.TitleFont()",
                            u"No font \"default\" (13, bold): titles are not drawn.");
    return nullptr;
  }
}

// The 10 taken off the width are the insets of 5 on each side that Title uses, so pass the card's
// cw to measure the same wrapping. A text 12 high gives 15, raised to 18; one 26 high gives 29.
// Without a font the height is 18.
float DatasheetCard::TitleHeight(StringView title, float columnWidth) {
  const auto font = TitleFont();
  const float text = font ? font->GetBlockHeight(title, columnWidth - 10, kTitleMaxHeight) : 0;
  return std::max(kTitleMinHeight, 3 + text);
}

void DatasheetCard::Title(StringView title, float height) {
  Area(height, u"1_top");
  const float offset = height > kTitleMinHeight ? 1 : -1;
  Text(TitleFont(), title, cx + 5, ty + offset, cw - 10, height, ALIGN_CENTER_LEFT, skin_->textColorNeutral);
  ty += height;
}

void DatasheetCard::DebugPanel(const std::vector<String>& lines, float firstGap, const ColorPtr& color) {
  if (lines.empty()) return;
  DrawingLayer& layer = GetDrawingLayer();
  const auto padding = skin_->GetContentPadding();
  const float top = top_ + padding->GetTop();
  int r = 0, g = 0, b = 0;
  layer.GetColor(r, g, b);
  const float alpha = layer.GetAlpha();
  // Colour and alpha belong to the shared drawing layer, so both are put back before the lines are
  // drawn; otherwise later drawing would stay black and faint.
  layer.SetAlpha(alpha * 0.75f);
  layer.SetColor(0, 0, 0);
  layer.DrawRect(cx, top, cw, Height() - padding->GetTop() - padding->GetBottom());
  layer.SetColor(r, g, b);
  layer.SetAlpha(alpha);
  float lineY = top;
  if (skin_->fontBold) skin_->fontBold->draw(lines.front(), cx + 5, lineY, color);
  lineY += firstGap;
  // With a firstGap of 20 the lines stand at top, top + 20, top + 32 and so on.
  for (std::size_t i = 1; i < lines.size(); ++i, lineY += 12) {
    if (skin_->fontNormal) skin_->fontNormal->draw(lines[i], cx + 5, lineY, color);
  }
}

void DatasheetCard::Frame() { skin_->RenderBorder(left_, top_, width_, Height()); }

// Counts only the areas added so far: areas of 18 and 70 with paddings of 5 and 7 give 100.
float DatasheetCard::Height() const {
  const auto padding = skin_->GetContentPadding();
  return contentHeight_ + padding->GetTop() + padding->GetBottom();
}

void LogDatasheetProblemOnce(StringView function, StringView message) {
  // The insert fails for a pair of function and message already seen, which ends the call before
  // logging.
  if (!SharedState<LoggedProblems>::Get().messages.insert(String(function) + u"|" + String(message)).second)
    return;
  TLogger::Log(function, message, LOG_ERROR);
}

void DrawXRatedOverlay(float right, float top, StringView function) {
  if (const auto sprite = GetSpriteFromRegistry(u"gfx_datasheet_overlay_xrated")) {
    sprite->Draw(right, top, -1, ALIGN_TOP_RIGHT);
  } else {
    LogDatasheetProblemOnce(function, u"Sprite \"gfx_datasheet_overlay_xrated\" not found.");
  }
}

DatasheetSkinPtr GetDatasheetSkinOrLog(StringView name, StringView function) {
  auto skin = GetDatasheetSkin(name);
  if (!skin)
    LogDatasheetProblemOnce(function, u"No datasheet skin \"" + String(name) + u"\": nothing drawn.");
  return skin;
}

void InitModuleDatasheetCard() {
  ZEVRA_INIT_ONCE();
  InitModuleDrawingLayer();
  InitModuleBitmapFont();
  InitModuleRegistrySpriteLoader();
  InitModuleDatasheetSkinBase();
}
