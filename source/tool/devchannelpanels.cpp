/*
 * Three panels draw rows of spinners and turn presses on them into changes of live data: a
 * player's public image, the reach of a station map, or the shared hourly quotes. Image and reach
 * share one pair of helpers, one reading the spinners and one drawing them, and pass in what a
 * step does and what text a row shows. The quotes panel has its own rows for 24 hours of one
 * selected channel. Updating and drawing compute the same boxes separately, so a change of layout
 * has to reach both. Reach and quotes feed the synthetic statistics, whose hour audiences the
 * quotes panel shows.
 */
#include "tool/devchannelpanels.h"

#include <algorithm>

#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/broadcast/publicimage.h"
#include "game/broadcast/stationmap.h"
#include "game/broadcast/stationmapcollection.h"
#include "tool/devbroadcaststatistic.h"

namespace {

// The quotes panel wraps its channel index at this number and indexes the quote table with it, so
// it must not exceed DevStatisticTablesState::kPlayers.
constexpr int32_t kPlayers = 4;
constexpr float kRowHeight = 14;
constexpr float kFirstRow = 15;

// Index 0 is the first row below the title: player 4 (index 3) lies at y0 + 15 + 3 x 14 = y0 + 57,
// hour 23 at y0 + 337.
float Row(float y0, int32_t index) { return y0 + kFirstRow + kRowHeight * static_cast<float>(index); }

String Decimals(double value) { return MathHelper::NumberToString(value, 2, 0); }

// Takes a double so that both 32-bit reaches and 64-bit audience sums fit; whole numbers stay
// exact up to 2^53.
String Dotted(double value) { return MathHelper::DottedValue(value, u".", u",", -1); }

String ChannelLabel(int32_t playerID) { return u"Sender #" + IntToText(playerID); }

// Pads to two digits: 7 gives "07:", 20 gives "20:".
String HourLabel(int32_t hour) { return (hour < 10 ? u"0" : u"") + IntToText(hour) + u":"; }

// The boxes of a row, from the row's left (x0). The spinners keep their "+" buttons where the
// panels have always had them; the value columns are as wide as their widest value in the panels'
// font (DejaVu Sans Condensed 12) with a gap between neighbours: labels "Sender #4:" and "23:", an
// image "200.00%", a reach or hour audience "9.999.999", a quote "100.00%", "Sender #4" in the
// channel spinner.
struct Box {
  // x counts from the panel's origin, not from the screen's edge.
  float x, w;
};
constexpr float kGap = 2;
// Image and reach: the label, then the spinner with the value.
constexpr Box kPlayerSpinner = {65, 90};
// Derived from the spinner, so moving that resizes the label: 65 - 2 = 63 wide.
constexpr Box kPlayerLabel = {0, kPlayerSpinner.x - kGap};
// Quotes: the title, then the channel spinner; per hour the label, the audience and the spinner
// with the quote.
constexpr Box kChannelSpinner = {96, 89};
constexpr Box kQuotesTitle = {0, kChannelSpinner.x - kGap};
constexpr Box kHourSpinner = {79, 76};
constexpr Box kHourLabel = {0, 19};
// Fills what lies between label and spinner: it starts at 19 + 2 = 21 and is 79 - 2 - 21 = 56
// wide, so it ends at 77, one gap before the spinner.
constexpr Box kHourAudience = {kHourLabel.w + kGap, kHourSpinner.x - kGap - (kHourLabel.w + kGap)};
// Must stay below kRowHeight, or the boxes of neighbouring rows would overlap; 12 of 14 leaves 2
// pixels between them.
constexpr float kRowBoxHeight = 12;

// Runs apply(player, step) for each player whose spinner moved; true when any did.
template <class Apply>
bool UpdatePlayerSpinners(TDevPanel& panel, Apply apply) {
  // Position and size must match those in DrawPlayerRows, or presses would miss the spinners on
  // screen.
  const float x0 = panel.OriginX(), y0 = panel.OriginY();
  bool changed = false;
  for (int32_t player = 1; player <= kPlayers; ++player) {
    const int32_t step =
        panel.UpdateSpinner(x0 + kPlayerSpinner.x, Row(y0, player - 1), kPlayerSpinner.w, kRowBoxHeight);
    // The loop goes on after a change, so each player's spinner is updated on every call.
    if (step == 0) continue;
    changed = true;
    apply(player, step);
  }
  return changed;
}

// The title across the panel's inside, then per player "Sender #<id>:" and the spinner with
// text(player).
template <class Text>
void DrawPlayerRows(TDevPanel& panel, float x, float y, StringView title, Text text) {
  // text runs again for each row at every draw, so a value changed by UpdatePanel shows at the
  // next Render without any copy kept here.
  const float x0 = panel.OriginX(x), y0 = panel.OriginY(y);
  panel.DrawText(title, x0, y0, panel.InnerWidth(), kRowBoxHeight);
  for (int32_t player = 1; player <= kPlayers; ++player) {
    const float row = Row(y0, player - 1);
    panel.DrawText(ChannelLabel(player) + u":", x0 + kPlayerLabel.x, row, kPlayerLabel.w, kRowBoxHeight);
    panel.DrawSpinner(x0 + kPlayerSpinner.x, row, kPlayerSpinner.w, kRowBoxHeight, text(player));
  }
}

// A missing image reads as 0, so its row is still drawn.
float AverageImageOf(const std::shared_ptr<TPublicImage>& image) {
  return image ? image->GetAverageImage() : 0.0f;
}

}  // namespace

// ---- TDevPanel_ChannelImage ----

bool TDevPanel_ChannelImage::UpdatePanel() {
  return UpdatePlayerSpinners(*this, [](int32_t player, int32_t step) {
    // A player without a public image is skipped, though the moved spinner still makes UpdatePanel
    // return true.
    const auto image = GetPublicImageOfPlayer(player);
    if (!image) return;
    // The audience object carries differences here, not viewers: a step of -2 passes -0.1 as both
    // values to ChangeImage.
    const float change = static_cast<float>(step) * 0.05f;
    auto audience = std::make_shared<TAudience>();
    audience->InitValue(change, change);
    image->ChangeImage(audience);
  });
}

void TDevPanel_ChannelImage::Render(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  // The base draws first, so that the rows land on top of it.
  TDevPanel::Render(x, y, alignment);
  const float average = AverageImageOf(GetPublicImageCollection().GetAverage());
  DrawPlayerRows(
      *this, x, y, u"|b|Senderimage:|/b| (\u00D8 " + Decimals(average) + u"%)",
      [](int32_t player) { return Decimals(AverageImageOf(GetPublicImageOfPlayer(player))) + u"%"; });
}

// ---- TDevPanel_ChannelReach ----

bool TDevPanel_ChannelReach::UpdatePanel() {
  return UpdatePlayerSpinners(*this, [](int32_t player, int32_t step) {
    // From a reach of 12,000 a step of -3 gives max(0, -3,000) = 0. The hour audiences are
    // computed from the reach on demand and follow at their next query.
    if (const auto map = GetStationMapCollection().FindMap(player))
      map->reach = std::max(0, map->reach + step * 5000);
  });
}

void TDevPanel_ChannelReach::Render(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  TDevPanel::Render(x, y, alignment);
  auto& maps = GetStationMapCollection();
  DrawPlayerRows(*this, x, y, u"|b|Senderreichweite:|/b| (\u00D8 " + Dotted(maps.GetAverageReach()) + u")",
                 [&maps](int32_t player) {
                   // Looked up at each draw; a player without a map shows 0.
                   const auto map = maps.FindMap(player);
                   return Dotted(map ? map->GetReach() : 0);
                 });
}

// ---- TDevPanel_BroadcastQuotes ----

bool TDevPanel_BroadcastQuotes::UpdatePanel() {
  const float x0 = OriginX(), y0 = OriginY();
  // Steps of 0 for a held button: only single presses move the channel.
  const int32_t channelStep =
      UpdateSpinner(x0 + kChannelSpinner.x, y0, kChannelSpinner.w, kRowBoxHeight, {0, 0, 0, 0, 0});
  // Only the sign of the step counts, so the channel moves by one. Adding kPlayers before the
  // second % is needed because -1 % 4 is -1 in C++: from 0 a step down gives (-1 + 4) % 4 = 3, and
  // from 3 a step up gives 0.
  if (channelStep != 0)
    channelIndex = ((channelIndex + (channelStep < 0 ? -1 : 1)) % kPlayers + kPlayers) % kPlayers;

  // Taken after the channel step, so the hour spinners below already edit the newly selected
  // channel.
  auto& quotes = DevStatisticTables().channelHourQuotes[static_cast<std::size_t>(channelIndex)];
  // Stays false when only the channel moved: that changes what is shown, not the quotes the
  // statistics use.
  bool changed = false;
  for (int32_t hour = 0; hour < DevStatisticTablesState::kHours; ++hour) {
    const int32_t step = UpdateSpinner(x0 + kHourSpinner.x, Row(y0, hour), kHourSpinner.w, kRowBoxHeight);
    if (step == 0) continue;
    float& quote = quotes[static_cast<std::size_t>(hour)];
    // Kept to tell a real change from a press at a limit: a quote of 1.0 stepped up is clamped
    // back to 1.0 and reports nothing. Elsewhere one step is a tenth of a percentage point, as
    // from 0.2 to 0.201.
    const float before = quote;
    quote = std::clamp(quote + static_cast<float>(step) * 0.001f, 0.0f, 1.0f);
    if (quote != before) changed = true;
  }
  return changed;
}

void TDevPanel_BroadcastQuotes::Render(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  TDevPanel::Render(x, y, alignment);
  const float x0 = OriginX(x), y0 = OriginY(y);
  DrawText(u"|b|Quotenschnitt:|/b|", x0 + kQuotesTitle.x, y0, kQuotesTitle.w, kRowBoxHeight);
  DrawSpinner(x0 + kChannelSpinner.x, y0, kChannelSpinner.w, kRowBoxHeight, ChannelLabel(channelIndex + 1));
  const auto& quotes = DevStatisticTables().channelHourQuotes[static_cast<std::size_t>(channelIndex)];
  for (int32_t hour = 0; hour < DevStatisticTablesState::kHours; ++hour) {
    const float row = Row(y0, hour);
    // Asks the statistic itself, whose player ids start at 1 while channelIndex starts at 0. The
    // number shown is therefore the one the average and best queries work with, including edits of
    // reach and quote.
    const auto audience = TDevDailyBroadcastStatistic::GetHourAudience(channelIndex + 1, hour);
    DrawText(HourLabel(hour), x0 + kHourLabel.x, row, kHourLabel.w, kRowBoxHeight);
    // The cast drops the fraction, so 1234.9 viewers show as 1234.
    DrawText(Dotted(static_cast<int64_t>(audience->GetTotalSum())), x0 + kHourAudience.x, row,
             kHourAudience.w, kRowBoxHeight, ALIGN_TOP_RIGHT);
    DrawSpinner(x0 + kHourSpinner.x, row, kHourSpinner.w, kRowBoxHeight,
                Decimals(quotes[static_cast<std::size_t>(hour)] * 100.0) + u"%");
  }
}

void InitModuleDevChannelPanels() {
  ZEVRA_INIT_ONCE();
  // The base panel's module and those of the data the panels use are initialised before the panel
  // types are registered.
  InitModuleDevPanel();
  InitModuleDevBroadcastStatistic();
  InitModulePublicImage();
  InitModuleStationMapCollection();
  RegisterType<TDevPanel_ChannelImage>()
      .Method(u"UpdatePanel", &TDevPanel_ChannelImage::UpdatePanel)
      .Method(u"Render", &TDevPanel_ChannelImage::Render);
  RegisterType<TDevPanel_ChannelReach>()
      .Method(u"UpdatePanel", &TDevPanel_ChannelReach::UpdatePanel)
      .Method(u"Render", &TDevPanel_ChannelReach::Render);
  using Q = TDevPanel_BroadcastQuotes;
  // The only one of the three panels with state of its own, hence the registered field.
  RegisterType<Q>()
      .Field(u"channelIndex", &Q::channelIndex)
      .Method(u"UpdatePanel", &Q::UpdatePanel)
      .Method(u"Render", &Q::Render);
}
