/*
 * Models a channel's broadcasting stations: what they reach, cost and earn, when they go on air
 * and how they look on the map. TStationBase holds the shared life cycle, and the antenna, cable
 * network and satellite kinds override the reach figures and the drawing. Init places a station
 * and fills the cached figures, Buy sets the start time and books the payment, and Update switches
 * the station on once that time has passed. Reach, its increase and decrease, and the price are
 * cached in fields, so changes to position, owner or sections need a refresh.
 */
#include "game/broadcast/station.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/gamerules.h"
#include "game/base/playercolor.h"
#include "game/base/playerfinance.h"
#include "game/base/worldtime.h"
#include "game/broadcast/broadcastevents.h"
#include "game/broadcast/stationmap.h"
#include "game/broadcast/stationmapcollection.h"

namespace {

// Game time in seconds, the unit of built and activationTime; the divisions by 60 and the hours
// times 3600 below depend on it.
double Now() { return GetWorldTime().GetTimeGone(); }

// Random draws of a cable network's position before the section's pixels are scanned in order.
constexpr int kCablePositionDraws = 1000;

// The drawing colour and alpha, put back when the guard ends.
class DrawStateGuard {
 public:
  DrawStateGuard() : alpha_(GetDrawingLayer().GetAlpha()) { GetDrawingLayer().GetColor(r_, g_, b_); }
  ~DrawStateGuard() {
    GetDrawingLayer().SetColor(r_, g_, b_);
    GetDrawingLayer().SetAlpha(alpha_);
  }
  // A copy would put the state back a second time, at the end of its own scope.
  DrawStateGuard(const DrawStateGuard&) = delete;
  DrawStateGuard& operator=(const DrawStateGuard&) = delete;
  // The alpha from before the guard. Drawing code scales from this value, so that a station drawn
  // on a half-faded screen fades with it.
  float Alpha() const { return alpha_; }

 private:
  float alpha_;
  int r_ = 0, g_ = 0, b_ = 0;
};

// The player's finances of today book the purchase; false when they refuse or there are none.
bool PayPurchase(int32_t playerID, int32_t amount) {
  const auto finance = GetPlayerFinance(playerID, -1);
  return finance && finance->PayStation(amount) == 1;
}

// The owner's finances of today book the sale; false when there are none.
bool CreditSale(int32_t playerID, int32_t amount) {
  const auto finance = GetPlayerFinance(playerID, -1);
  return finance && finance->SellStation(amount) == 1;
}

// The colour a player's stations are drawn in (white for other owners and players without one).
TColor OwnerColor(int32_t owner) {
  const auto color = owner >= 1 && owner <= 4 ? TPlayerColor::getByOwner(owner) : nullptr;
  return color ? TColor(color->r, color->g, color->b, 1.0f) : TColor(255, 255, 255, 1.0f);
}

void SetDrawColor(const TColor& color) { GetDrawingLayer().SetColor(color.r, color.g, color.b); }

void DrawCircle(float x, float y, float radius) {
  GetDrawingLayer().DrawOval(x - radius, y - radius, 2 * radius, 2 * radius);
}

// Height of one tooltip line: the text "Tg" in the default font.
float TooltipLineHeight(const BitmapFontPtr& font) { return font ? font->GetHeight(u"Tg") : 0; }

// Leaves white and the passed alpha set for the text that follows and restores nothing, so the
// caller must hold a DrawStateGuard.
void DrawTooltipBox(int x, int y, float width, float height, float alpha) {
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetColor(0, 0, 0);
  layer.SetAlpha(alpha * 0.5f);
  layer.DrawRect(static_cast<float>(x), static_cast<float>(y), width, height);
  layer.SetColor(255, 255, 255);
  layer.SetAlpha(alpha);
}

void DrawTooltipTitle(StringView title, int x, int y) {
  if (const BitmapFontPtr bold = GetBitmapFontManager()->baseFontBold) {
    bold->draw(title, static_cast<float>(x), static_cast<float>(y), TColor::Create(255, 255, 0));
  }
}

}  // namespace

// TStationBase -----------------------------------------------------------------------------------

String TStationBase::GenerateGUID() const { return u"stationbase-" + IntToText(id); }

TStationBase& TStationBase::Init(const std::shared_ptr<TVec2D>& position, int32_t stationPrice,
                                 int32_t stationOwner) {
  // Owner and position have to be set before refreshData, because the reach increase depends on
  // both. The position is copied, so later moves of the caller's vector do not shift the station.
  owner = stationOwner;
  if (position) pos = position->Copy();
  price = stationPrice;
  built = Now();
  activationTime = -1;
  // A price of -1 asks for a calculated one. Any other value is marked as fixed, and refreshData
  // then leaves it alone.
  if (stationPrice != -1) SetFlag(ZVRStationFlag::FIXED_PRICE, true);
  SetFlag(ZVRStationFlag::SELLABLE, true);
  refreshData();
  // The loss on removal starts out equal to the gain just calculated, without asking the map for
  // it; a later GetReachDecrease(true) replaces it.
  reachDecrease = reachIncrease;
  // KindStationType is virtual, which is why the type is set here and not in the base constructor,
  // where the call would not reach the derived kind.
  stationType = KindStationType();
  return *this;
}

void TStationBase::refreshData() {
  // The reach must be renewed first: GetPrice reads it with refresh off and would otherwise price
  // the station by the old figure.
  GetReach(true);
  GetReachIncrease(true);
  if (!HasFlag(ZVRStationFlag::FIXED_PRICE)) GetPrice(true);
}

void TStationBase::SetFlag(int32_t flag, bool enable) {
  _flags = enable ? (_flags | flag) : (_flags & ~flag);
}

int32_t TStationBase::GetAge() const {
  const TWorldTime& clock = GetWorldTime();
  // Counts changes of the calendar day, not spans of 24 hours: a station built at 23:00 is one day
  // old an hour after midnight.
  return clock.GetDay(-1) - clock.GetDay(built);
}

int32_t TStationBase::GetAgeInMinutes() const { return TruncToInt((Now() - built) / 60); }

// The plain base reaches nobody; the kinds override this, and the price and construction time
// follow from their result.
int32_t TStationBase::GetReach(bool) { return 0; }

int32_t TStationBase::GetRelativeReachIncrease(bool refresh) {
  const int32_t stationReach = GetReach(refresh);
  // Guards the division below, as a station may reach nobody.
  if (stationReach == 0) return 0;
  return TruncToInt(static_cast<double>(GetReachIncrease(refresh)) / stationReach);
}

String TStationBase::GetSectionName(bool refresh) {
  if (!sectionName.empty() && !refresh) return sectionName;
  // If no section lies at the position, the previous name is kept, even on a refresh, so the
  // result can be empty or stem from an earlier place.
  if (const auto section = GetStationMapCollection().GetSection(TruncToInt(pos->x), TruncToInt(pos->y))) {
    sectionName = section->name;
  }
  return sectionName;
}

int32_t TStationBase::GetSellPrice(bool refresh) {
  const float factor = std::max(0.75f, 0.95f - static_cast<float>(GetAge()));
  // A known price, including 0, is used as it stands; an unknown one (negative) or a refresh goes
  // through GetPrice.
  const int64_t base = price >= 0 && !refresh ? price : GetPrice(refresh);
  // Rounded down to full 10000s: a price of 100000 with the factor 0.75 gives 75000 and so 70000.
  return SaturateToInt(TruncToLong(static_cast<double>(base) * factor / 10000) * 10000);
}

// FIXED_PRICE is not checked here but in refreshData, so passing true recalculates a fixed price
// as well.
int32_t TStationBase::GetPrice(bool refresh) {
  return Cached(price, refresh, [this] {
    // The division drops the remainder before multiplying: a reach of 25000 counts as 2 and costs
    // 60000, and anything below 20000 costs the minimum of 30000. The product is taken in 64 bits
    // because a very large reach would overflow an int32_t.
    return SaturateToInt(std::max<int64_t>(30000, int64_t{GetReach(false) / 10000} * 30000));
  });
}

String TStationBase::GetTypeName() const { return u"stationbase"; }

String TStationBase::GetLongName() const {
  return name.empty() ? GetTypeName() : GetTypeName() + u" " + name;
}

bool TStationBase::IsActive() const { return HasFlag(ZVRStationFlag::ACTIVE); }

void TStationBase::SetActivationTime(double time) {
  const double now = Now();
  // A negative time means now. As the test below is strict, such a station is not switched on here
  // but by the first Update after the clock has moved on.
  if (time < 0) time = now;
  activationTime = time;
  // For a time in the past SetActive replaces activationTime with the current time, unless the
  // station is already active.
  if (time < now) SetActive();
}

void TStationBase::SetActive() {
  // Keeps the event to real changes of state. The flag is set before the event goes out, so
  // listeners already see the station as active.
  if (IsActive()) return;
  activationTime = Now();
  SetFlag(ZVRStationFlag::ACTIVE, true);
  TEventSimple::Create(StationEvent::kOnSetActive, nullptr, Value(Self<TStationBase>()))->Trigger();
}

// activationTime is left as it is, so an Update with a clock past that time switches the station
// on again.
void TStationBase::SetInactive() {
  if (!IsActive()) return;
  SetFlag(ZVRStationFlag::ACTIVE, false);
  TEventSimple::Create(StationEvent::kOnSetInactive, nullptr, Value(Self<TStationBase>()))->Trigger();
}

int32_t TStationBase::GetConstructionTime() {
  const int32_t hours = GameRules().stationConstructionTime;
  if (hours == 0) return 0;
  const int32_t stationReach = GetReach(false);
  // Each limit belongs to the slower step: a reach of 499999 has factor 1, 500000 factor 2 and
  // 1000000 factor 3. With a rule of 2 hours, a reach of 750000 takes 4 hours.
  const int32_t factor = stationReach < 500000     ? 1
                         : stationReach <= 999999  ? 2
                         : stationReach <= 2499999 ? 3
                         : stationReach <= 4999999 ? 4
                                                   : 5;
  return SaturateToInt(int64_t{hours} * factor);
}

int32_t TStationBase::GetRunningCosts() {
  if (HasFlag(ZVRStationFlag::NO_RUNNING_COSTS)) return 0;
  // -1 marks costs not yet worked out; after that they stay, even if the price changes. Every
  // started 50000 of the price costs 1500: 120000 / 50000 = 2.4 is rounded up to 3 and gives 4500.
  if (runningCosts == -1) runningCosts = TruncToInt(1500 * std::ceil(price / 50000.0));
  const TGameRules& rules = GameRules();
  if (rules.stationIncreaseDailyMaintenanceCosts == 0) return runningCosts;
  // The increase is a whole number: the percentage times the age with the fraction dropped.
  double increase = TruncToInt(rules.stationDailyMaintenanceCostsPercentage * static_cast<float>(GetAge()));
  // A negative maximum means no upper limit.
  if (rules.stationDailyMaintenanceCostsPercentageTotalMax >= 0) {
    increase = TruncToInt(std::min<double>(increase, rules.stationDailyMaintenanceCostsPercentageTotalMax));
  }
  // Rounded down to full 1000s: 4500 with an increase of 2 is 4500 * 3 = 13500 and so 13000. This
  // also applies at an increase of 0, where 4500 becomes 4000, whereas the early return above
  // gives the unrounded 4500.
  return SaturateToInt(TruncToLong(runningCosts * (1 + increase) / 1000) * 1000);
}

int32_t TStationBase::Sell() {
  // The money is booked first; if that fails, the station keeps its owner.
  if (!CreditSale(owner, GetSellPrice(false))) return 0;
  owner = 0;
  return 1;
}

int32_t TStationBase::Buy(int32_t playerID) {
  const TWorldTime& clock = GetWorldTime();
  built = Now();
  // The extra hour lets the start fall on a full hour without shortening the construction time by
  // more than the minutes already gone. With no construction time, a purchase at 10:30 has its
  // target at 11:30 and starts at 11:00; one at 10:02 has its target at 11:02 and starts at 10:05.
  const int32_t hours = std::max(0, GetConstructionTime()) + 1;
  const double target = built + hours * 3600.0;
  // Ready at the start of the target's hour, or at minute 5 of the hour before for a purchase in
  // the first minutes of an hour.
  const double activation = clock.GetDayMinute(target) >= 5
                                ? clock.MakeTime(0, 0, clock.GetHour(target), 0, 0)
                                : clock.MakeTime(0, 0, int64_t{clock.GetHour(built)} + hours - 1, 5, 0);
  SetActivationTime(activation);
  // An already paid station needs no booking and keeps the owner it has, whatever playerID is.
  if (HasFlag(ZVRStationFlag::PAID)) return 1;
  // On a refusal owner and PAID stay unchanged, but built and the activation time have already
  // been set above.
  if (!PayPurchase(playerID, GetPrice(false))) return 0;
  owner = playerID;
  SetFlag(ZVRStationFlag::PAID, true);
  return 1;
}

void TStationBase::Update() {
  // The initial activationTime of -1 lies in the past too, so a station that never got a time is
  // switched on by its first Update.
  if (!IsActive() && activationTime < Now()) SetActive();
}

void TStationBase::SetSectionName(StringView sectionNameValue) { sectionName = String(sectionNameValue); }

void TStationBase::TooltipPosition(float height, float left, float maxLeft, int& x, int& y) const {
  // The inner max keeps the upper bound at 20 or more, since std::clamp is undefined when the
  // upper bound is below the lower one.
  x = std::clamp(TruncToInt(left), 20, std::max(20, TruncToInt(maxLeft)));
  y = TruncToInt(pos->y - GetOverlayOffsetY() - height);
  // Too close to the upper edge, the box moves below the station. With y 50, an offset of 10 and a
  // height of 80, the box would start at -40, so it starts at 50 + 10 + 20 = 80.
  if (y < 20) y = TruncToInt(pos->y + GetOverlayOffsetY() + 20);
}

void TStationBase::DrawInfoTooltip() {
  const BitmapFontPtr font = GetBitmapFontManager()->baseFont;
  const float lineHeight = TooltipLineHeight(font);
  const int32_t constructionTime = GetConstructionTime();
  // Four lines are the title, reach, increase and price; the construction time adds a fifth when
  // there is one. A new row drawn below must be counted here.
  const float width = 180, height = 4 * lineHeight + 15 + (constructionTime > 0 ? lineHeight : 0);
  int left = 0, top = 0;
  TooltipPosition(height, pos->x + 20 - 90, 405, left, top);
  const DrawStateGuard state;
  DrawTooltipBox(left, top, width, height, state.Alpha());
  DrawTooltipTitle(GetLocale(u"MAP_COUNTRY_" + GetSectionName(false)), left + 5, top + 5);
  if (!font) return;
  float lineY = top + lineHeight + 10;
  // Draws the label at the left and the value at the right of the same row, then moves lineY on,
  // so the order of the calls is the order on screen.
  auto line = [&](StringView key, const String& value) {
    font->draw(GetLocale(String(key)) + u": ", static_cast<float>(left + 5), lineY);
    font->drawBlock(value, static_cast<float>(left + 5), lineY, 170, 20, ALIGN_TOP_RIGHT);
    lineY += lineHeight;
  };
  line(u"REACH", TFunctions::convertValue(GetReach(false), 2, 0));
  line(u"INCREASE", TFunctions::convertValue(GetReachIncrease(false), 2, 0));
  if (constructionTime > 0) line(u"CONSTRUCTION_TIME", IntToText(constructionTime) + u"h");
  line(u"PRICE", TFunctions::convertValue(GetPrice(false), 2, 0));
}

void TStationBase::DrawActivationTooltip() {
  const TWorldTime& clock = GetWorldTime();
  const String title = GetLocale(u"STATION_UNDER_CONSTRUCTION");
  const String time = clock.GetFormattedTime(activationTime, u"h:i");
  String text = ReplaceAll(GetLocale(u"READY_AT_TIME_X"), u"%TIME%", time);
  // The day is named only when the start lies beyond today; otherwise the time alone replaces the
  // text's placeholder.
  if (clock.GetDay(activationTime) > clock.GetDay(-1)) {
    text = ReplaceAll(GetLocale(u"READY_AT_DAY_X"), u"%TIME%",
                      clock.GetFormattedDay(clock.GetDaysRun(activationTime) + 1) + u" " + time);
  }
  const BitmapFontPtr font = GetBitmapFontManager()->baseFont;
  const BitmapFontPtr bold = GetBitmapFontManager()->baseFontBold;
  const float lineHeight = TooltipLineHeight(font);
  // The box is as wide as the longer of the two texts plus a margin of 5 on each side, so longer
  // translations still fit.
  const float textWidth = std::max(bold ? bold->GetWidth(title) : 0, font ? font->GetWidth(text) : 0);
  const float width = textWidth + 10, height = 2 * lineHeight + 15;
  int left = 0, top = 0;
  TooltipPosition(height, pos->x - width / 2, 575 - textWidth, left, top);
  const DrawStateGuard state;
  DrawTooltipBox(left, top, width, height, state.Alpha());
  DrawTooltipTitle(title, left + 5, top + 5);
  if (font) font->draw(text, static_cast<float>(left + 5), top + lineHeight + 10);
}

void TStationBase::ApplyDrawAlpha(bool selected) const {
  DrawingLayer& layer = GetDrawingLayer();
  const float alpha = layer.GetAlpha();
  if (selected) {
    constexpr double kDegree = 3.14159265358979323846 / 180;
    // The app time divided by 3 is read as degrees, so one cycle takes 1080 time units. The
    // negative half of the sine is cut to 0, which holds the alpha at 0.5; the rising half is
    // capped at 0.9.
    const double pulse = std::sin(static_cast<double>(Time::GetAppTimeGone() / 3) * kDegree);
    layer.SetAlpha(alpha * std::min(0.9f, 0.5f + static_cast<float>(std::max(0.0, pulse))));
  } else {
    // Scales the alpha in force, as the selected case does, so a second call without a reset would
    // fade the drawing further.
    layer.SetAlpha(alpha * 0.4f);
  }
}

void TStationBase::DrawIcon() const {
  // Owners outside 1 .. 4 get the icon numbered 0. The colour is left white, so callers need a
  // DrawStateGuard around this.
  const String icon = u"stationmap_antenna" + IntToText(owner >= 1 && owner <= 4 ? owner : 0);
  GetDrawingLayer().SetColor(255, 255, 255);
  if (const SpritePtr sprite = GetSpriteFromRegistry(icon))
    sprite->Draw(pos->x, pos->y + 1, -1, ALIGN_CENTER);
}

void TStationBase::DrawBackground(bool) {}

void TStationBase::Draw(bool) {}

// TStationAntenna ------------------------------------------------------------------------------

TStationAntenna::TStationAntenna() : radius(GetStationMapCollection().antennaStationRadius) {}

String TStationAntenna::GenerateGUID() const { return u"station-antenna-" + IntToText(id); }

int32_t TStationAntenna::KindStationType() const { return ZVRStationType::ANTENNA; }

std::shared_ptr<TRectangle> TStationAntenna::GetRect() const {
  // The square around the circle: radius 20 at (100, 100) gives a corner at (80, 80) and sides of
  // 40.
  return TRectangle::Create(pos->x - radius, pos->y - radius, 2.0f * radius, 2.0f * radius);
}

int32_t TStationAntenna::GetReach(bool refresh) {
  return Cached(reach, refresh, [this] {
    return GetStationMapCollection().CalculateTotalAntennaStationReach(TruncToInt(pos->x), TruncToInt(pos->y),
                                                                       radius);
  });
}

int32_t TStationAntenna::GetReachIncrease(bool refresh) {
  // The cached value comes before the owner check, so a station without an owner can still report
  // an earlier figure.
  if (reachIncrease >= 0 && !refresh) return reachIncrease;
  if (owner < 1) {
    GetConsole().WriteLine(u"getReachIncrease: owner is not a player.");
    // This 0 is not stored, so the increase is worked out properly once the station has an owner.
    return 0;
  }
  // Passes true because the cached case has already returned above. An owner without a map counts
  // as an increase of 0.
  return Cached(reachIncrease, true, [this] {
    const auto map = GetStationMapCollection().FindMap(owner);
    return map ? map->CalculateAntennaAudienceIncrease(TruncToInt(pos->x), TruncToInt(pos->y), radius) : 0;
  });
}

int32_t TStationAntenna::GetReachDecrease(bool refresh) {
  if (reachDecrease >= 0 && !refresh) return reachDecrease;
  if (owner < 1) {
    GetConsole().WriteLine(u"getReachDecrease: owner is not a player.");
    return 0;
  }
  return Cached(reachDecrease, true, [this] {
    const auto map = GetStationMapCollection().FindMap(owner);
    // The map gets the station itself here, not just a place and radius as for the increase, since
    // the loss concerns an existing station.
    return map ? map->CalculateAntennaAudienceDecrease(Self<TStationBase>()) : 0;
  });
}

String TStationAntenna::GetTypeName() const { return GetLocale(u"STATION"); }

void TStationAntenna::Draw(bool selected) {
  const DrawStateGuard state;
  DrawingLayer& layer = GetDrawingLayer();
  if (selected) {
    layer.SetAlpha(state.Alpha() * 0.25f);
    DrawCircle(pos->x, pos->y, static_cast<float>(radius + 2));
    // Back to the caller's alpha, because ApplyDrawAlpha multiplies the current one and would
    // otherwise work on the faded halo's value.
    layer.SetAlpha(state.Alpha());
  }
  ApplyDrawAlpha(selected);
  const TColor color = OwnerColor(owner);
  SetDrawColor(color);
  DrawCircle(pos->x, pos->y, static_cast<float>(radius));
  SetDrawColor(*TColor::CreateFromMix(color, *TColor::white, 0.75f));
  // The lighter disc is 2 smaller than the one beneath it, which leaves a ring in the owner's
  // colour.
  DrawCircle(pos->x, pos->y, static_cast<float>(radius - 2));
  layer.SetAlpha(state.Alpha());
  DrawIcon();
}

// TStationCableNetwork -------------------------------------------------------------------------

String TStationCableNetwork::GenerateGUID() const { return u"station-cablenetwork-" + IntToText(id); }

int32_t TStationCableNetwork::KindStationType() const { return ZVRStationType::CABLE_NETWORK; }

int32_t TStationCableNetwork::SectionPopulation() const {
  const auto section = GetStationMapCollection().GetSectionByName(sectionName);
  return section ? section->GetPopulation() : 0;
}

int32_t TStationCableNetwork::GetReach(bool refresh) {
  // The section must be named before Init for the first figures to count; until then this returns
  // 0 and leaves the cache untouched.
  if (sectionName.empty()) return 0;
  return Cached(reach, refresh, [this] { return SectionPopulation(); });
}

int32_t TStationCableNetwork::GetReachIncrease(bool refresh) {
  if (owner <= 0 || sectionName.empty()) return 0;
  const auto map = GetStationMapCollection().FindMap(owner);
  // A second cable network of the same owner in a section wins nobody. The check runs on every
  // call and before the cache, so a cached increase is not returned once the map lists such a
  // network.
  if (map && map->GetCableNetworkBySectionName(sectionName)) return 0;
  return Cached(reachIncrease, refresh, [this] { return SectionPopulation(); });
}

int32_t TStationCableNetwork::GetReachDecrease(bool refresh) {
  if (owner <= 0 || sectionName.empty()) return 0;
  // The whole section counts as lost; other stations of the owner in the same area are not
  // considered.
  return Cached(reachDecrease, refresh, [this] { return SectionPopulation(); });
}

String TStationCableNetwork::GetTypeName() const { return GetLocale(u"CABLE_NETWORK"); }

// Places the station on an opaque pixel of the section's shape, trying the centre, then random
// points, then every pixel. x and y are relative to the section's rectangle: for one at (100, 50)
// of size 40 by 30, the centre (20, 15) becomes the position (120, 65). With an unknown name the
// position stays, but the name is still stored.
void TStationCableNetwork::SetSectionName(StringView sectionNameValue) {
  if (const auto section = GetStationMapCollection().GetSectionByName(sectionNameValue)) {
    const TRectangle& area = *section->rect;
    const int width = area.GetIntW(), height = area.GetIntH();
    int x = TruncToInt(area.GetXCenter() - area.GetX()), y = TruncToInt(area.GetYCenter() - area.GetY());
    bool found = section->IsShapePixel(x, y);
    // A shape with few opaque pixels may not be hit at random: then its pixels are scanned.
    for (int draw = 0; !found && draw < kCablePositionDraws && width > 0 && height > 0; ++draw) {
      x = RandRange(0, width - 1);
      y = RandRange(0, height - 1);
      found = section->IsShapePixel(x, y);
    }
    // Goes column by column from the left and takes the first opaque pixel, so this step gives the
    // same place each time.
    for (int column = 0; !found && column < width; ++column) {
      for (int row = 0; !found && row < height; ++row) {
        if (section->IsShapePixel(column, row)) {
          x = column;
          y = row;
          found = true;
        }
      }
    }
    if (!found) {
      // The random draws have overwritten x and y, so the centre is worked out again.
      x = TruncToInt(area.GetXCenter() - area.GetX());
      y = TruncToInt(area.GetYCenter() - area.GetY());
      TLogger::Log(
          u"TStationCableNetwork.SetSectionName()",
          u"section \"" + section->name + u"\" has no opaque pixel; the station stays at its centre.",
          LOG_WARNING);
    }
    pos->SetXY(area.GetX() + static_cast<float>(x), area.GetY() + static_cast<float>(y));
  }
  TStationBase::SetSectionName(sectionNameValue);
}

void TStationCableNetwork::DrawBackground(bool) {
  // GetSectionName finds an empty name again from the position, which reading the field directly
  // would not do.
  const auto section = GetStationMapCollection().GetSectionByName(GetSectionName(false));
  if (!section || !section->GetSprite()) return;
  const DrawStateGuard state;
  SetDrawColor(OwnerColor(owner));
  GetDrawingLayer().SetAlpha(state.Alpha() * 0.3f);
  section->GetSprite()->Draw(section->rect->GetX(), section->rect->GetY());
}

void TStationCableNetwork::Draw(bool selected) { DrawMarker(selected); }

// TStationSatellite ----------------------------------------------------------------------------

String TStationSatellite::GenerateGUID() const { return u"station-satellite-" + IntToText(id); }

int32_t TStationSatellite::KindStationType() const { return ZVRStationType::SATELLITE; }

int32_t TStationSatellite::GetReach(bool refresh) {
  // Returns before the cache is touched, so an empty list does not leave a stored 0. Once a figure
  // is cached, changes to sectionsCovered need a refresh to show.
  if (sectionsCovered.empty()) return 0;
  return Cached(reach, refresh, [this] { return CoveredPopulation(); });
}

int32_t TStationSatellite::GetReachIncrease(bool refresh) {
  if (owner <= 0 || sectionsCovered.empty()) return 0;
  // Counts everybody in the covered sections, including people the owner already reaches with
  // other stations; the decrease below does the same.
  return Cached(reachIncrease, refresh, [this] { return CoveredPopulation(); });
}

int32_t TStationSatellite::GetReachDecrease(bool refresh) {
  if (owner <= 0 || sectionsCovered.empty()) return 0;
  return Cached(reachDecrease, refresh, [this] { return CoveredPopulation(); });
}

int32_t TStationSatellite::CoveredPopulation() const {
  // Summed in 64 bits and limited at the end, so many large sections cannot overflow. Unknown
  // names add nothing, and a name listed twice is counted twice.
  int64_t sum = 0;
  for (const String& covered : sectionsCovered) {
    if (const auto section = GetStationMapCollection().GetSectionByName(covered))
      sum += section->GetPopulation();
  }
  return SaturateToInt(sum);
}

String TStationSatellite::GetTypeName() const { return GetLocale(u"SATELLITE"); }

void TStationSatellite::Draw(bool selected) { DrawMarker(selected); }

// Shared by the kinds without a circle: the alpha rules, the selection text and the icon.
void TStationBase::DrawMarker(bool selected) const {
  const DrawStateGuard state;
  ApplyDrawAlpha(selected);
  if (selected) {
    if (const BitmapFontPtr font = GetBitmapFontManager()->baseFont)
      font->draw(u"TODO SELECTED", pos->x, pos->y);
  }
  GetDrawingLayer().SetAlpha(state.Alpha());
  DrawIcon();
}

// Initialises the modules the stations draw on before registering the base and then the kinds.
void InitModuleStation() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleGameConstants();
  InitModuleGameRules();
  InitModulePlayerColor();
  InitModulePlayerFinance();
  InitModuleWorldTime();
  InitModuleRectangle();
  InitModuleLogger();
  InitModuleLocalization();
  InitModuleTime();
  InitModuleRandom();
  InitModuleColor();
  InitModuleDrawingLayer();
  InitModuleRegistrySpriteLoader();
  InitModuleGameFunctions();
  InitModuleBitmapFont();
  InitModuleEventManager();
  constexpr StringView kScript = u"_exposeToLua";
  using B = TStationBase;
  // sectionName is marked "nosave"; GetSectionName can look an empty one up again from pos.
  RegisterType<B>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"pos", &B::pos, kScript)
      .Field(u"reach", &B::reach)
      .Field(u"reachIncrease", &B::reachIncrease)
      .Field(u"reachDecrease", &B::reachDecrease)
      .Field(u"price", &B::price)
      .Field(u"runningCosts", &B::runningCosts)
      .Field(u"built", &B::built)
      .Field(u"activationTime", &B::activationTime)
      .Field(u"sectionName", &B::sectionName, u"nosave")
      .Field(u"name", &B::name)
      .Field(u"stationType", &B::stationType)
      .Field(u"_flags", &B::_flags)
      .Field(u"listSpriteNameOn", &B::listSpriteNameOn)
      .Field(u"listSpriteNameOff", &B::listSpriteNameOff)
      .Method(u"GenerateGUID", &B::GenerateGUID)
      .Method(u"Init", &B::Init)
      .Method(u"KindStationType", &B::KindStationType)
      .Method(u"refreshData", &B::refreshData, kScript)
      .Method(u"HasFlag", &B::HasFlag)
      .Method(u"SetFlag", &B::SetFlag)
      .Method(u"GetAge", &B::GetAge)
      .Method(u"GetAgeInMinutes", &B::GetAgeInMinutes)
      .Method(u"GetActivationTime", &B::GetActivationTime)
      .Method(u"GetReach", &B::GetReach, kScript)
      .Method(u"GetRelativeReachIncrease", &B::GetRelativeReachIncrease, kScript)
      .Method(u"GetReachIncrease", &B::GetReachIncrease, kScript)
      .Method(u"GetReachDecrease", &B::GetReachDecrease, kScript)
      .Method(u"GetSectionName", &B::GetSectionName, kScript)
      .Method(u"GetSellPrice", &B::GetSellPrice, kScript)
      .Method(u"GetPrice", &B::GetPrice, kScript)
      .Method(u"GetName", &B::GetName)
      .Method(u"GetTypeName", &B::GetTypeName)
      .Method(u"GetLongName", &B::GetLongName)
      .Method(u"IsActive", &B::IsActive)
      .Method(u"SetActivationTime", &B::SetActivationTime)
      .Method(u"SetActive", &B::SetActive)
      .Method(u"SetInactive", &B::SetInactive)
      .Method(u"GetConstructionTime", &B::GetConstructionTime)
      .Method(u"GetRunningCosts", &B::GetRunningCosts, kScript)
      .Method(u"Sell", &B::Sell)
      .Method(u"Buy", &B::Buy)
      .Method(u"Update", &B::Update)
      .Method(u"GetOverlayOffsetY", &B::GetOverlayOffsetY)
      .Method(u"SetSectionName", &B::SetSectionName)
      .Method(u"DrawInfoTooltip", &B::DrawInfoTooltip)
      .Method(u"DrawActivationTooltip", &B::DrawActivationTooltip)
      .Method(u"DrawBackground", &B::DrawBackground)
      .Method(u"Draw", &B::Draw);
  using A = TStationAntenna;
  RegisterType<A>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"radius", &A::radius, kScript)
      .Method(u"GenerateGUID", &A::GenerateGUID)
      .Method(u"KindStationType", &A::KindStationType)
      .Method(u"GetRect", &A::GetRect)
      .Method(u"GetReach", &A::GetReach, kScript)
      .Method(u"GetReachIncrease", &A::GetReachIncrease, kScript)
      .Method(u"GetReachDecrease", &A::GetReachDecrease, kScript)
      .Method(u"GetTypeName", &A::GetTypeName)
      .Method(u"GetOverlayOffsetY", &A::GetOverlayOffsetY)
      .Method(u"Draw", &A::Draw);
  RegisterType<TStation>().Meta(u"_exposeToLua=\"selected\"");
  using C = TStationCableNetwork;
  // Adds no fields of its own: a cable network is described by the base's position and section
  // name.
  RegisterType<C>()
      .Method(u"GenerateGUID", &C::GenerateGUID)
      .Method(u"KindStationType", &C::KindStationType)
      .Method(u"GetReach", &C::GetReach)
      .Method(u"GetReachIncrease", &C::GetReachIncrease)
      .Method(u"GetReachDecrease", &C::GetReachDecrease)
      .Method(u"GetTypeName", &C::GetTypeName)
      .Method(u"SetSectionName", &C::SetSectionName)
      .Method(u"DrawBackground", &C::DrawBackground)
      .Method(u"Draw", &C::Draw);
  using S = TStationSatellite;
  // Unlike the section name of a cable network, sectionsCovered cannot be derived from the
  // position, and it carries no "nosave" mark.
  RegisterType<S>()
      .Field(u"sectionsCovered", &S::sectionsCovered)
      .Method(u"GenerateGUID", &S::GenerateGUID)
      .Method(u"KindStationType", &S::KindStationType)
      .Method(u"GetReach", &S::GetReach)
      .Method(u"GetReachIncrease", &S::GetReachIncrease)
      .Method(u"GetReachDecrease", &S::GetReachDecrease)
      .Method(u"GetTypeName", &S::GetTypeName)
      .Method(u"Draw", &S::Draw);
}
