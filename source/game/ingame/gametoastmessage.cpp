/*
 * Lays out a toast and draws it in two steps, background and foreground. Setters store a value
 * and, where it affects the size, call RecalculateHeight, which measures with the width that
 * RenderForeground later uses for caption and text; a change to one of the two usually needs a
 * matching change in the other. A toast can be closed by the world time, which Update checks, or
 * by an event registered through AddCloseOnEvent. Remove gives up those event links before the
 * base class finishes the removal.
 */
#include "game/ingame/gametoastmessage.h"

#include "Qelt/core/localization.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/color.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"

namespace {

// The background sprites of the message types 0 to 3.
constexpr const char16_t* kTypeSprites[] = {u"gfx_toastmessage.info", u"gfx_toastmessage.attention",
                                            u"gfx_toastmessage.positive", u"gfx_toastmessage.negative"};
// A background of this name counts as not loaded yet, and RenderBackground asks the registry
// again.
constexpr char16_t kPlaceholderSprite[] = u"defaultsprite";
// Room the life bar takes below the content.
constexpr float kLifeBarRoom = 5;
// Less than kLifeBarRoom, which leaves 2 of the 5 units free above the bar.
constexpr float kLifeBarHeight = 3;

// The three fonts are fetched from the manager at each use and may be null, so every user tests
// them.
BitmapFontPtr CaptionFont() { return GetBitmapFontManager()->baseFontBold; }
BitmapFontPtr TextFont() { return GetBitmapFontManager()->baseFont; }
BitmapFontPtr ClosingLineFont() { return GetBitmapFontManager()->baseFontItalic; }

// The whole height of the text as a block of the width; 0 without a font.
int BlockHeight(const BitmapFontPtr& font, StringView text, float width) {
  // The fraction is dropped: a block 31.7 high counts as 31.
  return font ? TruncToInt(font->GetBlockDimension(text, width, -1)->y) : 0;
}

int MaxCharHeight(const BitmapFontPtr& font) { return font ? font->GetMaxCharHeight() : 0; }

// The life bar's colour by priority, its alpha from the current one.
ColorPtr LifeBarColor(int32_t priority, float alpha) {
  // Three steps, grey up to 2, orange up to 5 and red above. At a current alpha of 1, priority 0
  // gives 0.2, priority 2 gives 0.3, priority 3 gives 0.6, and priorities 5 and 6 both give 0.8.
  const float p = static_cast<float>(priority);
  if (priority <= 2) return TColor::Create(120, 120, 120, alpha * 0.2f + 0.05f * p);
  if (priority <= 5) return TColor::Create(200, 150, 50, alpha * 0.3f + 0.1f * p);
  return TColor::Create(255, 80, 80, alpha * 0.5f + 0.05f * p);
}

}  // namespace

TGameToastMessage::TGameToastMessage() {
  name = u"TGameToastMessage";
  // The height of 50 is only a start and gives way to the first layout. The width of 250 stays,
  // because RecalculateHeight passes the present width back.
  SetDimension(250, 50);
}

// The category takes no space in the toast, so no new layout follows.
int TGameToastMessage::SetMessageCategory(int32_t category) {
  messageCategory = category;
  return 0;
}

int TGameToastMessage::SetMessageType(int32_t type) {
  messageType = type;
  // The type is stored even when it is outside the table; 4 or -1 merely leave the sprite as it
  // is.
  if (type >= 0 && type < static_cast<int32_t>(std::size(kTypeSprites))) {
    backgroundSprite = GetSpriteFromRegistry(kTypeSprites[type]);
  }
  // Another sprite can have another content border, which changes the width for the text as well
  // as the height.
  return RecalculateHeight();
}

int TGameToastMessage::SetCloseAtWorldTimeText(StringView textKey) {
  _closeAtWorldTimeText = String(textKey);
  return 0;
}

int TGameToastMessage::AddCloseOnEvent(StringView trigger) {
  const ObjectPtr self = Self();
  // The toast is passed twice: as the object whose onReceiveCloseEvent is called by name, and as
  // the sender the event must come from, so the same trigger from another toast leaves this one
  // open. The link is kept for Remove.
  _registeredEventListener.push_back(
      EventManager().registerListenerMethod(trigger, self, u"onReceiveCloseEvent", Value(self)));
  return 0;
}

int TGameToastMessage::onReceiveCloseEvent(TEventBase&) { return Close(); }

// To change several texts with one layout, pass a nonzero skipRecalculation for each and call
// RecalculateHeight at the end. Relying on the last setter is not enough, since an unchanged value
// returns before the layout.
int TGameToastMessage::SetTextField(String& field, StringView value, int skipRecalculation) {
  if (field == value) return 0;
  field = String(value);
  if (skipRecalculation == 0) RecalculateHeight();
  return 1;
}

int TGameToastMessage::SetCaption(StringView value, int skipRecalculation) {
  return SetTextField(caption, value, skipRecalculation);
}

int TGameToastMessage::SetText(StringView value, int skipRecalculation) {
  return SetTextField(text, value, skipRecalculation);
}

int TGameToastMessage::SetClickText(StringView value, int skipRecalculation) {
  return SetTextField(clickText, value, skipRecalculation);
}

int TGameToastMessage::SetCloseAtWorldTime(double worldTime) {
  _closeAtWorldTime = worldTime;
  if (ShowsClosingLine()) RecalculateHeight();
  return 0;
}

int TGameToastMessage::SetPriority(int32_t value) {
  priority = value;
  return 0;
}

int TGameToastMessage::SetLifeTime(float seconds) {
  // The base call comes first because RecalculateHeight reads _lifeTime to decide whether the bar
  // needs room.
  TToastMessage::SetLifeTime(seconds);
  if (seconds > 0) RecalculateHeight();
  return 0;
}

// Layout, text and drawing all ask this one test, so room is reserved under the same condition
// under which the line is drawn.
bool TGameToastMessage::ShowsClosingLine() const {
  return _closeAtWorldTime > 0 && !_closeAtWorldTimeText.empty();
}

std::shared_ptr<TRectangle> TGameToastMessage::ContentBorder() {
  // An empty rectangle instead of null lets the callers subtract its sides without a check.
  if (showBackgroundSprite == 0 || !backgroundSprite) return std::make_shared<TRectangle>();
  return backgroundSprite->GetNinePatchContentBorder();
}

int32_t TGameToastMessage::GetContentWidth() {
  const auto border = ContentBorder();
  // With a screen width of 250 and borders of 12 and 13 the content is 225 wide.
  return TruncToInt(GetScreenWidth() - border->GetLeft() - border->GetRight());
}

// Adds up the parts that are present. For example, a caption of 16, a text of 30, borders of 8 and
// 8, the life bar's 5 and a closing line of 14 make 81.
int TGameToastMessage::RecalculateHeight() {
  const auto width = static_cast<float>(GetContentWidth());
  int height = BlockHeight(CaptionFont(), caption, width) + BlockHeight(TextFont(), text, width);
  if (!clickText.empty()) height += BlockHeight(TextFont(), clickText, width);
  const auto border = ContentBorder();
  height += TruncToInt(border->GetTop() + border->GetBottom());
  if (_lifeTime > 0) height += static_cast<int>(kLifeBarRoom);
  // The closing line counts with the height of the caption font although it is drawn in italics;
  // RenderForeground places it by the same measure.
  if (ShowsClosingLine()) height += MaxCharHeight(CaptionFont());
  SetDimension(area->GetW(), static_cast<float>(height));
  return 0;
}

String TGameToastMessage::GetCloseAtWorldTimeLine() const {
  if (!ShowsClosingLine()) return {};
  const TWorldTime& clock = GetWorldTime();
  const double t = _closeAtWorldTime;
  String time = clock.GetFormattedTime(t, u"h:i");
  // The day is put in front only when closing falls on a later day than today. The number passed
  // on is one above the days run: 3 days run give day 4.
  if (clock.GetDay(t) > clock.GetDay()) time = clock.GetFormattedDay(clock.GetDaysRun(t) + 1) + u" " + time;
  String line = GetLocale(_closeAtWorldTimeText);
  line = ReplaceAll(line, u"%H%", IntToText(clock.GetDayHour(t)));
  line = ReplaceAll(line, u"%I%", IntToText(clock.GetDayMinute(t)));
  line = ReplaceAll(line, u"%S%", IntToText(clock.GetDaySecond(t)));
  line = ReplaceAll(line, u"%D%", IntToText(clock.GetOnDay(t)));
  line = ReplaceAll(line, u"%Y%", IntToText(clock.GetYear(t)));
  line = ReplaceAll(line, u"%SEASON%", IntToText(clock.GetSeason(t)));
  // Replaced last, so the inserted day and time are not searched for the other placeholders.
  return ReplaceAll(line, u"%TIME%", time);
}

int TGameToastMessage::Remove() {
  // Detached before the base removal, so a trigger raised afterwards no longer reaches this toast.
  // Clearing the list means a second call finds no old links.
  EventManager().unregisterListenersByLinks(_registeredEventListener);
  _registeredEventListener.clear();
  return TToastMessage::Remove();
}

void TGameToastMessage::Update() {
  // The default of -1 switches this off. The comparison is strict: with a closing time of 100 the
  // toast stays open at 100 and closes at the first update past it. While the status is changing
  // no close is asked for, and the test is repeated at the next update.
  if (_closeAtWorldTime >= 0 && !HasStatus(STATUS_CHANGING) &&
      GetWorldTime().GetTimeGone() > _closeAtWorldTime) {
    Close();
  }
  TToastMessage::Update();
}

void TGameToastMessage::RenderBackground(float x, float y) {
  if (showBackgroundSprite == 0) return;
  // A sprite loaded after the toast was made replaces the placeholder.
  if (!backgroundSprite || backgroundSprite->GetName() == kPlaceholderSprite) SetMessageType(messageType);
  // Still null when the type lies outside 0 to 3 and no sprite was set before.
  if (!backgroundSprite) return;
  // This local hides the member of the same name: it is the area on the screen, not the toast's
  // own.
  const auto area = RenderArea(x, y);
  DrawingLayer& layer = GetDrawingLayer();
  const float alpha = layer.GetAlpha();
  // Scales the current alpha instead of setting a fixed one, so a fading toast keeps fading: 0.5
  // becomes 0.4 for the background. The old value is put back for whatever is drawn next.
  layer.SetAlpha(alpha * 0.8f);
  backgroundSprite->DrawArea(area->GetX(), area->GetY(), area->GetW(), area->GetH());
  layer.SetAlpha(alpha);
}

void TGameToastMessage::RenderForeground(float x, float y) {
  const auto screen = RenderArea(x, y);
  const auto border = ContentBorder();
  // Position and border are cut to whole numbers separately, so 10.7 and 4.5 give 14, not 15.
  const auto left = static_cast<float>(TruncToInt(screen->GetX()) + TruncToInt(border->GetLeft()));
  const auto top = static_cast<float>(TruncToInt(screen->GetY()) + TruncToInt(border->GetTop()));
  const auto width =
      static_cast<float>(TruncToInt(screen->GetW()) - TruncToInt(border->GetLeft() + border->GetRight()));
  const auto bottom = static_cast<float>(TruncToInt(screen->GetY()) + TruncToInt(screen->GetH()) -
                                         TruncToInt(border->GetBottom()));
  // The same width as in RecalculateHeight, so that the caption wraps here as it was measured. The
  // closing line and the life bar use the width of the render area instead.
  const auto contentWidth = static_cast<float>(GetContentWidth());
  float captionHeight = 0;
  if (const BitmapFontPtr font = CaptionFont()) {
    // The drawn height moves the text below the caption. Without a caption font it stays 0 and the
    // text starts at the top.
    captionHeight = font->drawBlock(caption, left, top, contentWidth, -1, nullptr, TColor::black)->y;
  }
  if (const BitmapFontPtr font = TextFont()) {
    font->drawBlock(text + clickText, left, top + captionHeight, contentWidth, -1, nullptr,
                    TColor::CreateGrey(50, 1.0f));
  }
  if (ShowsClosingLine()) {
    if (const BitmapFontPtr font = ClosingLineFont()) {
      font->drawBlock(GetCloseAtWorldTimeLine(), left,
                      bottom - static_cast<float>(MaxCharHeight(CaptionFont())), width, -1, nullptr,
                      TColor::CreateGrey(40, 1.0f));
    }
  }
  if (_lifeTime > 0) RenderLifeBar(left, bottom, width);
}

void TGameToastMessage::RenderLifeBar(float x, float bottom, float w) {
  // Keeps the colour and alpha found on entry while the bar is drawn in its own; the bar's alpha
  // is derived from the kept one.
  const SavedDrawingColor saved;
  LifeBarColor(priority, saved.Alpha())->setRGBA();
  // The filled part is cut to whole units: a width of 225 at a progress of 0.5 gives 112.
  GetDrawingLayer().DrawRect(x, bottom - kLifeBarHeight,
                             static_cast<float>(TruncToInt(w * GetLifeTimeProgress())), kLifeBarHeight);
}

void InitModuleGameToastMessage() {
  ZEVRA_INIT_ONCE();
  InitModuleToastMessage();
  InitModuleLocalization();
  InitModuleRegistrySpriteLoader();
  InitModuleColor();
  InitModuleWorldTime();
  using G = TGameToastMessage;
  // AddCloseOnEvent refers to onReceiveCloseEvent by its registered name, so the two texts must
  // stay the same.
  RegisterType<G>()
      .Constant(u"TYPE_INFO", G::TYPE_INFO)
      .Constant(u"TYPE_ATTENTION", G::TYPE_ATTENTION)
      .Constant(u"TYPE_POSITIVE", G::TYPE_POSITIVE)
      .Constant(u"TYPE_NEGATIVE", G::TYPE_NEGATIVE)
      .Field(u"backgroundSprite", &G::backgroundSprite)
      .Field(u"messageType", &G::messageType)
      .Field(u"messageCategory", &G::messageCategory)
      .Field(u"caption", &G::caption)
      .Field(u"text", &G::text)
      .Field(u"clickText", &G::clickText)
      .Field(u"priority", &G::priority)
      .Field(u"showBackgroundSprite", &G::showBackgroundSprite)
      .Field(u"_registeredEventListener", &G::_registeredEventListener)
      .Field(u"_closeAtWorldTime", &G::_closeAtWorldTime)
      .Field(u"_closeAtWorldTimeText", &G::_closeAtWorldTimeText)
      .Method(u"SetMessageCategory", &G::SetMessageCategory)
      .Method(u"SetMessageType", &G::SetMessageType)
      .Method(u"SetCloseAtWorldTimeText", &G::SetCloseAtWorldTimeText)
      .Method(u"AddCloseOnEvent", &G::AddCloseOnEvent)
      .Method(u"onReceiveCloseEvent", &G::onReceiveCloseEvent)
      .Method(u"SetCaption", &G::SetCaption)
      .Method(u"SetText", &G::SetText)
      .Method(u"SetClickText", &G::SetClickText)
      .Method(u"SetCloseAtWorldTime", &G::SetCloseAtWorldTime)
      .Method(u"SetPriority", &G::SetPriority)
      .Method(u"RecalculateHeight", &G::RecalculateHeight)
      .Method(u"GetContentWidth", &G::GetContentWidth)
      .Method(u"Remove", &G::Remove)
      .Method(u"Update", &G::Update)
      .Method(u"SetLifeTime", &G::SetLifeTime)
      .Method(u"RenderBackground", &G::RenderBackground)
      .Method(u"RenderForeground", &G::RenderForeground);
}
