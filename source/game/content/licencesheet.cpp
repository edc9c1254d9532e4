/*
 * Draws the data sheets of a programme licence and of its trailer. Both public functions settle
 * whose figures to show and pass a drawing callback to DrawCard, which checks the data, loads the
 * skin, places the card and adds the frame and the X-rated overlay around the callback. Within a
 * callback the content runs from top to bottom: an area is reserved with card.Area, its content is
 * drawn at card.ty, and card.ty is then moved on by hand. Reserved heights and the steps of
 * card.ty have to agree, so a change to one needs the same change to the other.
 */
#include "game/content/licencesheet.h"

#include <cstdlib>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typerecord.h"
#include "game/base/gameconstants.h"
#include "game/base/playerbase.h"
#include "game/base/playerfinance.h"
#include "game/base/worldtime.h"
#include "game/broadcast/datasheetcard.h"
#include "game/content/programmelicence.h"

namespace {

// The two widths are those of the whole card. The heights below serve twice, for the reserved area
// and for the step of card.ty after it, which keeps both in line.
constexpr float kProgrammeWidth = 320;
constexpr float kTrailerWidth = 310;
constexpr float kLineHeight = 16;
constexpr float kDescriptionHeight = 70;
constexpr float kSpacerHeight = 6;
constexpr float kCastHeight = 50;
constexpr float kSpacing = 4;
constexpr StringView kFunction = u"TProgrammeLicence.ShowSheet()";

String Dotted(int64_t value) { return MathHelper::DottedValue(static_cast<double>(value), u".", u",", -1); }
String Four(double value) { return MathHelper::NumberToString(value, 4, 0); }

// The text is owned, but icon and style are only views. They must point to text that outlives the
// notice, as the string literals used here do.
struct Notice {
  String text;
  StringView icon;
  StringView style;
};

// The day of a live date relative to today and its hour: "TOMORROW, 20:05".
String LiveTimeText(TProgrammeLicence& licence) {
  const TWorldTime& clock = GetWorldTime();
  // The next release time comes first; -1 means there is none, and the release time of the
  // programme data takes its place.
  int64_t release = licence.GetNextReleaseTime();
  if (release == -1) release = licence.data->GetReleaseTime();
  const double r = static_cast<double>(release);
  // The signed difference picks the wording, and the count for the text has its sign removed: 2
  // days ahead uses IN_X_DAYS with 2, 3 days back uses X_DAYS_AGO with 3.
  const int32_t days = clock.GetDay(r) - clock.GetDay();
  const String count = IntToText(std::abs(clock.GetDaysRun(r) - clock.GetDaysRun()));
  String day;
  if (days == 0) {
    day = GetLocale(u"TODAY");
  } else if (days == 1) {
    day = GetLocale(u"TOMORROW");
  } else if (days == -1) {
    day = GetLocale(u"YESTERDAY");
  } else {
    day = ReplaceAll(GetLocale(days > 1 ? u"IN_X_DAYS" : u"X_DAYS_AGO"), u"%DAYS%", count);
  }
  // Only the hour is read from the release time; the minutes are a fixed text.
  return day + u", " + IntToText(clock.GetDayHour(r)) + u":05";
}

// Decides whether the live notice is shown. Without extraData only a licence that is itself live
// can qualify; a live-on-tape programme needs extraData to get past the first test.
bool IsUpcomingLive(TProgrammeLicence& licence, const std::shared_ptr<TData>& extraData) {
  const TProgrammeData& data = *licence.data;
  if (!licence.isLive() && !data.IsLiveOnTape()) return false;
  const TWorldTime& clock = GetWorldTime();
  const double now = clock.GetTimeGone();
  const double release = static_cast<double>(data.GetReleaseTime());
  bool upcoming = false;
  if (extraData) {
    const int32_t day = extraData->GetInt(u"programmedDay", -1);
    const int32_t hour = extraData->GetInt(u"programmedHour", -1);
    // With a programmed slot, the release must fall on exactly that day and hour. If either value
    // is missing, the release counts as upcoming until 300 has passed since it: a release at 10000
    // still counts at 10299 but no longer at 10300.
    upcoming = day == -1 || hour == -1 ? release + 300 > now
                                       : clock.GetDay(release) == day && clock.GetDayHour(release) == hour;
  } else if (licence.isLive()) {
    upcoming = release + 300 > now;
  }
  // Runs after the slot test and can only turn the answer to true, so a live licence with
  // sub-licences counts as upcoming through its next release even when the programmed slot doesn't
  // match.
  if (licence.isLive() && licence.GetSubLicenceCount() > 0 &&
      static_cast<double>(licence.GetNextReleaseTime()) + 300 > now) {
    upcoming = true;
  }
  return upcoming;
}

// Expects that the licence has a broadcast limit, which the caller checks first. The order of the
// tests matters: an exhausted limit is handled before the text for a single broadcast, and both
// before the general text.
Notice LimitNotice(const TProgrammeLicence& licence) {
  const int32_t min = licence.GetSublicenceBroadcastLimitMin();
  const int32_t max = licence.GetSublicenceBroadcastLimitMax();
  if (max <= 0) return {GetLocale(u"NO_MORE_BROADCASTS_ALLOWED"), u"spotsPlanned", u"bad"};
  if (min == 1 && max == 1) return {GetLocale(u"ONLY_1_BROADCAST_POSSIBLE"), u"spotsPlanned", u"warning"};
  // Equal bounds are written as one number and different ones as a range: 3 and 3 give "3", 2 and
  // 5 give "2-5".
  const String limit = min == max ? IntToText(max) : IntToText(min) + u"-" + IntToText(max);
  return {ReplaceAll(GetLocale(u"ONLY_X_BROADCASTS_POSSIBLE"), u"%X%", limit), u"spotsPlanned", u"warning"};
}

// Collects the messages in the order in which they appear on the sheet. DrawProgramme needs the
// whole list before it draws anything, because the number of entries decides the height of the
// bottom area.
std::vector<Notice> Notices(TProgrammeLicence& licence, int32_t playerID,
                            const std::shared_ptr<TData>& extraData) {
  TProgrammeData& data = *licence.data;
  std::vector<Notice> notices;
  if (IsUpcomingLive(licence, extraData)) {
    notices.push_back({GetLocale(u"MOVIE_LIVESHOW") + u": " + LiveTimeText(licence), u"runningTime", u"bad"});
  }
  if (licence.HasBroadcastLimit()) notices.push_back(LimitNotice(licence));
  if (licence.HasBroadcastTimeSlot()) {
    String text = ReplaceAll(GetLocale(u"BROADCAST_ONLY_ALLOWED_FROM_X_TO_Y"), u"%X%",
                             IntToText(licence.GetBroadcastTimeSlotStart()));
    notices.push_back(
        {ReplaceAll(text, u"%Y%", IntToText(licence.GetBroadcastTimeSlotEnd())), u"spotsPlanned", u"bad"});
  }
  if (data.IsPaid()) {
    // Revenue is given per viewer and shown per thousand, with the fraction of a euro cut off:
    // 0.25 per viewer reads as 250€.
    const String profit = Dotted(TruncToInt(data.GetPerViewerRevenue() * 1000)) + u"€";
    notices.push_back({ReplaceAll(GetLocale(u"MOVIE_CALLINSHOW"), u"%PROFIT%", profit), u"money", u"good"});
  }
  // Plan notices need a viewer with a positive id. The trailer wording is the last case, used when
  // the licence is planned but not as a programme.
  if (playerID > 0 && licence.isPlanned()) {
    const bool programme = licence.isProgrammePlanned(), trailer = licence.isTrailerPlanned();
    const StringView key = programme && trailer ? u"PROGRAMME_AND_TRAILER_IN_PROGRAMME_PLAN"
                           : programme          ? u"PROGRAMME_IN_PROGRAMME_PLAN"
                                                : u"TRAILER_IN_PROGRAMME_PLAN";
    notices.push_back({GetLocale(String(key)), u"spotsPlanned", u"warning"});
  }
  return notices;
}

// "|b|Director:|/b| A, |b|Actors:|/b| B, C" over the jobs in index order.
String CastLine(TProgrammeData& data) {
  String line;
  // Job indices start at 1, so the loop includes count itself.
  for (int32_t k = 1; k <= ZVRProgrammePersonJob::count; ++k) {
    const int32_t job = ZVRProgrammePersonJob::GetAtIndex(k);
    const auto group = data.GetCastGroup(job);
    if (group.empty()) continue;
    // The comma depends on the text so far and not on k, because jobs without people are skipped
    // and the first one shown may have any index.
    if (!line.empty()) line += u", ";
    // The flag passed with the job is true for a group of exactly one person, so that the label
    // can be singular or plural.
    line += u"|b|" + GetLocale(u"JOB_" + ZVRProgrammePersonJob::GetAsString(job, group.size() == 1)) +
            u":|/b| " + data.GetCastGroupString(job);
  }
  return line;
}

// Follows the chain from statistic to best result to audience; a missing link at any point yields
// 0, so callers can print the number without checks of their own.
int64_t BestAudience(TProgrammeLicence& licence, int32_t statisticOf, int32_t playerID) {
  const auto statistic = licence.GetBroadcastStatistic(statisticOf);
  const auto best = statistic ? statistic->GetBestAudienceResult(playerID, -1) : nullptr;
  return best && best->Audience ? static_cast<int64_t>(best->Audience->GetTotalSum()) : 0;
}

bool IsSportsData(const TProgrammeData& data) {
  // The type is looked up by its name at run time, so this code doesn't depend on the sports
  // class; when no such type is registered, no data counts as sports data.
  const TypeRecord* sports = TypeRecord::Find(u"TSportsProgrammeData");
  return sports && data.Type().Extends(*sports);
}

std::vector<String> ProgrammeDebugLines(TProgrammeLicence& licence, int32_t playerID) {
  TProgrammeData& data = *licence.data;
  const String limit = IntToText(licence.GetBroadcastLimit());
  // Without a positive player id there is no player to count for, so the line shows the count kept
  // under id 0 as "unbekannt" instead. Both versions add the count for -1, which covers everyone.
  const String broadcasts =
      playerID <= 0 ? u"Ausgestrahlt: " + IntToText(licence.GetTimesBroadcasted(0)) + u"x unbekannt, " +
                          IntToText(licence.GetTimesBroadcasted(-1)) + u"x alle  Limit:" + limit
                    : u"Ausgestrahlt: " + IntToText(licence.GetTimesBroadcasted(playerID)) + u"x Spieler, " +
                          IntToText(licence.GetTimesBroadcasted(-1)) + u"x alle  Limit:" + limit;
  std::vector<String> lines = {
      u"Programm: " + licence.GetTitle(),
      u"Letzte Stunde im Plan: " + IntToText(licence.latestPlannedEndHour),
      u"Letzte Trailerstunde im Plan: " + IntToText(licence.latestPlannedTrailerHour),
      u"Tempo: " + Four(data.GetSpeed()),
      u"Kritik: " + Four(data.GetReview()),
      u"Kinokasse: " + Four(data.GetOutcome()),
      u"TV-Kasse: " + Four(data.GetOutcomeTV()),
      u"Preismodifikator:  Lizenz=" + Four(licence.GetModifier(u"price")) + u"  Data=" +
          Four(data.GetModifier(u"price")),
      u"Qualitaet roh: " + Four(licence.GetQualityRaw()) + u"  (ohne Alter, Wdh.)",
      u"Qualitaet: " + Four(licence.GetQuality()),
      u"Aktualitaet: " + Four(licence.GetTopicality()) + u" von " + Four(data.GetMaxTopicality()),
      u"Bloecke: " + IntToText(licence.GetBlocks(0)),
      broadcasts,
      u"Quotenrekord: " + IntToText(BestAudience(licence, -1, playerID)) + u" (Spieler), " +
          IntToText(BestAudience(licence, -1, -1)) + u" (alle)",
      u"Preis: " + Dotted(licence.GetPriceForPlayer(playerID)) + u" (old:" +
          Dotted(licence.GetPriceForPlayerOld(playerID)) + u")",
      u"Trailer: " + IntToText(data.GetTimesTrailerAiredSinceLastBroadcast(playerID)) + u" (total: " +
          IntToText(data.GetTimesTrailerAired()) + u")",
  };
  // The trailer modifier and the sports lines exist only for some licences, so they are appended
  // after the fixed list.
  if (const auto mod = data.GetTrailerMod(playerID, false))
    lines.push_back(u"TrailerMod:" + mod->ToStringPercentage(2));
  if (IsSportsData(data)) {
    lines.push_back(
        u"IsMatchFinished: " + IntToText(data.IsMatchFinished() ? 1 : 0) + u"   Matchtime: " +
        GetWorldTime().GetFormattedDate(static_cast<double>(data.GetMatchEndTime()), u"g/h:i (d.m.y)"));
  }
  return lines;
}

// Relies on licence.data being set, which DrawCard checks before it calls. Everything that affects
// the layout, such as the title, the notices and the measured heights, is worked out before the
// first area is drawn.
void DrawProgramme(TProgrammeLicence& licence, DatasheetCard& card, int32_t playerID,
                   const std::shared_ptr<TData>& extraData) {
  TDatasheetSkinBase& kit = card.Skin();
  TProgrammeData& data = *licence.data;
  const float cx = card.cx, cw = card.cw;
  const int32_t active = GetPlayerBaseCollection().playerID;

  // An episode carries its series' title at the top and its own in the line below. Without a
  // parent it falls back to its own title and shows 0 as the episode count, as in "3/0: ...".
  const auto parent = licence.isEpisode() ? licence.GetParentLicence() : nullptr;
  const String title = parent ? parent->GetTitle() : licence.GetTitle();
  // For a viewer with a positive id, or the active player, the price is never marked as too high.
  // Otherwise the active player's finances decide, and missing finances count as not affordable.
  bool affordable = playerID == active || playerID > 0;
  if (!affordable) {
    const auto finance = GetPlayerFinance(active, -1);
    affordable = finance && finance->CanAfford(licence.GetPriceForPlayer(active));
  }
  const std::vector<Notice> notices = Notices(licence, playerID, extraData);

  // Measured once with an empty text and used for every notice, both when reserving the space and
  // when stepping from one message to the next.
  const float msgH = kit.GetMessageSize(cw - 10, -1, u"", u"money", u"good", nullptr, ALIGN_CENTER)->y;
  const float boxH = kit.GetBoxSize(89, -1, u"", u"spotsPlanned", u"neutral")->y;
  const float barH = kit.GetBarSize(100, -1, u"bar")->y;
  // The extra spacing covers the gap before the messages and the one after them. Without notices
  // the closing gap is counted in boxesH instead.
  const float messagesH = notices.empty() ? 0 : msgH * static_cast<float>(notices.size()) + 2 * kSpacing;
  const float boxesH = boxH + (notices.empty() ? kSpacing : 0);
  // The 12 is made of 4 above the bars, 1 below each of the four bars and 4 after them. With two
  // notices the whole area comes to 4 * barH + 2 * msgH + boxH + 20, exactly the distance card.ty
  // moves below.
  const float barsH = 4 * barH + 12;

  card.Title(title, DatasheetCard::TitleHeight(title, cw));
  // Reads card.ty at the time of the call, so it has to be called before card.ty is moved past the
  // line.
  const auto line = [&](StringView text, const BitmapFontPtr& font, float x, float w) {
    DatasheetCard::Text(font, text, x, card.ty, w, kLineHeight, ALIGN_CENTER_LEFT, kit.textColorNeutral);
  };
  if (licence.isSeries() || licence.isEpisode()) {
    card.Area(kLineHeight, u"1");
    const String text = licence.isSeries()
                            ? ReplaceAll(GetLocale(u"SERIES_WITH_X_EPISODES"), u"%EPISODESCOUNT%",
                                         IntToText(licence.GetEpisodeCount()))
                            : IntToText(licence.GetEpisodeNumber()) + u"/" +
                                  IntToText(parent ? parent->GetEpisodeCount() : 0) + u": " +
                                  licence.GetTitle();
    line(text, kit.fontNormal, cx + 5, cw - 10);
    card.ty += kLineHeight;
  }

  card.Area(kLineHeight, u"1");
  line(data.country + (data.IsPaid() ? String() : u" " + IntToText(data.GetYear())), kit.fontNormal, cx + 5,
       65);
  // The row is split at fixed positions: the country text fills 5 to 70, the splitter 70 to 72,
  // and the genres start at 72 and end 5 before the right edge. A missing sprite is logged and the
  // row is still drawn.
  if (const auto splitter = GetSpriteFromRegistry(u"gfx_datasheet_content_splitterV")) {
    splitter->DrawResized(*TRectangle::Create(cx + 70, card.ty, 2, kLineHeight));
  } else {
    LogDatasheetProblemOnce(kFunction, u"Sprite \"gfx_datasheet_content_splitterV\" not found.");
  }
  line(licence.GetGenresLine(), kit.fontNormal, cx + 72, cw - 77);
  card.ty += kLineHeight;

  card.Area(kDescriptionHeight, u"2");
  DatasheetCard::Text(kit.fontNormal, licence.GetDescription(), cx + 5, card.ty + 3, cw - 10,
                      kDescriptionHeight - 3, nullptr, kit.textColorNeutral);
  card.ty += kDescriptionHeight;
  card.Area(kSpacerHeight, u"1");
  card.ty += kSpacerHeight;
  card.Area(kCastHeight, u"2");
  DatasheetCard::Text(kit.fontNormal, CastLine(data), cx + 5, card.ty + 3, cw - 10, kCastHeight - 3, nullptr,
                      kit.textColorNeutral);
  card.ty += kCastHeight;

  card.Area(barsH + messagesH + boxesH, u"1_bottom");
  card.ty += kSpacing;
  static const ColorPtr unknownOutcome = TColor::Create(180, 50, 50);
  const bool tv = data.IsTVDistribution();
  struct Bar {
    float value, second;
    StringView label;
    ColorPtr color;
  };
  // Only topicality has a second value, its maximum; the others pass -1. The third bar depends on
  // how the programme is distributed, and a negative TV outcome is marked by its own label colour.
  // A fifth bar would also need the 4 in barsH raised.
  const Bar bars[] = {
      {licence.GetSpeed(), -1, u"MOVIE_SPEED", kit.textColorLabel},
      {licence.GetReview(), -1, u"MOVIE_CRITIC", kit.textColorLabel},
      tv ? Bar{licence.GetOutcomeTV(), -1, u"MOVIE_TVAUDIENCE",
               licence.GetOutcomeTV() < 0 ? unknownOutcome : kit.textColorLabel}
         : Bar{licence.GetOutcome(), -1, u"MOVIE_BOXOFFICE", kit.textColorLabel},
      {licence.GetTopicality(), licence.GetMaxTopicality(), u"MOVIE_TOPICALITY", kit.textColorLabel},
  };
  for (const Bar& bar : bars) {
    card.LabelledBar(bar.value, bar.second, bar.label, 75, bar.color);
    card.ty += barH + 1;
  }
  if (!notices.empty()) {
    card.ty += kSpacing;
    for (const Notice& notice : notices) {
      card.Message(notice.text, notice.icon, notice.style);
      card.ty += msgH;
    }
  }
  card.ty += kSpacing;

  // Viewers without a positive id see the number of broadcasts over all players, which is stored
  // under -1.
  const int32_t repetitionsOf = playerID > 0 ? playerID : -1;
  // The price is hidden by a flag on the data, or for a custom production made for TV as long as
  // part of its TV outcome is unknown. A hidden price is also never marked as too high, since the
  // mark would give something away about it.
  const bool hidePrice =
      data.hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HIDE_PRICE) ||
      (licence.IsTVDistribution() && licence.ContainsUnknownTVOutcome() && licence.IsCustomProduction());
  // The boxes stand 4 apart: 5 to 52, 56 to 108, 112 to 195, and the price from 199 to 4 before
  // the right edge. Only the price box grows with the card, so changing another width means moving
  // all boxes to its right.
  kit.RenderBox(cx + 5, card.ty, 47, -1, IntToText(licence.GetBlocks(0)), u"duration", u"neutral",
                kit.fontBold);
  kit.RenderBox(cx + 56, card.ty, 52, -1, IntToText(licence.GetTimesBroadcasted(repetitionsOf)),
                u"repetitions", u"neutral", kit.fontBold);
  kit.RenderBox(
      cx + 112, card.ty, 83, -1,
      TFunctions::convertValue(static_cast<double>(BestAudience(licence, playerID, playerID)), 2, 0),
      u"maxAudience", u"neutral", kit.fontBold);
  kit.RenderBox(cx + 199, card.ty, cw - 203, -1,
                hidePrice ? u"- ?? -" : Dotted(licence.GetPriceForPlayer(playerID)), u"money", u"neutral",
                kit.fontBold, ALIGN_CENTER_RIGHT, !hidePrice && !affordable ? u"bad" : StringView());
  card.ty += boxH + kSpacing;

  if (debugInfoVisible) card.DebugPanel(ProgrammeDebugLines(licence, playerID), 28);
}

// Like DrawProgramme, expects licence.data to be set. The player id is used only for the debug
// lines.
void DrawTrailer(TProgrammeLicence& licence, DatasheetCard& card, int32_t playerID) {
  TDatasheetSkinBase& kit = card.Skin();
  TProgrammeData& data = *licence.data;
  const float cx = card.cx, cw = card.cw;
  const float barH = kit.GetBarSize(100, -1, u"bar")->y;

  card.Title(licence.GetTitle());
  card.Area(kLineHeight, u"1");
  DatasheetCard::Text(kit.fontNormal, GetLocale(u"TRAILER"), cx + 5, card.ty, cw - 10, kLineHeight,
                      ALIGN_CENTER_LEFT, kit.textColorNeutral);
  card.ty += kLineHeight;
  card.Area(kDescriptionHeight, u"2");
  DatasheetCard::Text(kit.fontNormal, GetLocale(u"MOVIE_TRAILER"), cx + 5, card.ty + 3, cw - 10,
                      kDescriptionHeight - 3, nullptr, kit.textColorNeutral);
  card.ty += kDescriptionHeight;
  // The 8 covers the spacing above the bar and the one below it, matching the two steps of card.ty
  // that follow.
  card.Area(barH + 8, u"1_bottom");
  card.ty += kSpacing;
  const float topicality = data.GetTrailerTopicality();
  card.LabelledBar(topicality, -1, u"MOVIE_TOPICALITY", 75);
  card.ty += barH + kSpacing;

  if (debugInfoVisible) {
    card.DebugPanel(
        {u"Trailer: " + licence.GetTitle(),
         u"Traileraktualitaet: " + Four(topicality) + u" von " + Four(data.GetMaxTrailerTopicality()),
         u"Ausstrahlungen: " + IntToText(data.trailerAired),
         u"Ausstrahlungen seit letzter Sendung: " +
             IntToText(data.GetTimesTrailerAiredSinceLastBroadcast(playerID))},
        28);
  }
}

// Shared frame for both sheets. Draw is a template parameter and is called before this function
// returns, so the callers' lambdas may capture their arguments by reference.
template <class Draw>
void DrawCard(TProgrammeLicence& licence, StringView skinName, float width, int32_t x, int32_t y,
              int32_t align, Draw draw) {
  // Has to come first, as the callbacks and the X-rated test below use the data without checking
  // it.
  if (!licence.data) return;
  auto skin = GetDatasheetSkinOrLog(skinName, kFunction);
  if (!skin) return;
  // With align 1, x is the right edge of the card: x 400 and width 320 put the left edge at 80.
  // Any other value takes x as the left edge.
  const float left = static_cast<float>(x) - (align == 1 ? width : 0);
  DatasheetCard card(std::move(skin), left, static_cast<float>(y), width);
  draw(card);
  // The frame follows the content, and the overlay comes last so that it lies on top of both.
  card.Frame();
  if (licence.data->IsXRated()) DrawXRatedOverlay(card.cx + width, card.Top(), kFunction);
}

}  // namespace

void DrawProgrammeLicenceSheet(TProgrammeLicence& licence, int32_t x, int32_t y, int32_t align,
                               int32_t playerID, const std::shared_ptr<TData>& extraData) {
  // -1 stands for "whoever owns the licence"; any other id, including 0, is used as given.
  const int32_t viewer = playerID == -1 ? licence.owner : playerID;
  DrawCard(licence, u"programme", kProgrammeWidth, x, y, align,
           [&](DatasheetCard& card) { DrawProgramme(licence, card, viewer, extraData); });
}

// Takes the same arguments as the programme sheet, but leaves the extra data unused, since the
// trailer card shows no notices.
void DrawTrailerLicenceSheet(TProgrammeLicence& licence, int32_t x, int32_t y, int32_t align,
                             int32_t playerID, const std::shared_ptr<TData>&) {
  const int32_t viewer = playerID == -1 ? licence.owner : playerID;
  DrawCard(licence, u"trailer", kTrailerWidth, x, y, align,
           [&](DatasheetCard& card) { DrawTrailer(licence, card, viewer); });
}

void InitModuleLicenceSheet() {
  // The modules initialised below provide the texts, sprites, players, finances, clock and card
  // that the drawing code uses, so this has to run before the first sheet is drawn.
  ZEVRA_INIT_ONCE();
  InitModuleLocalization();
  InitModuleMathHelper();
  InitModuleGameFunctions();
  InitModuleRegistrySpriteLoader();
  InitModuleGameConstants();
  InitModulePlayerBase();
  InitModulePlayerFinance();
  InitModuleWorldTime();
  InitModuleDatasheetCard();
}
