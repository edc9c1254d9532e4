/*
 * Puts together the titles and contents of the interface panel's tooltips from the current game
 * state. The builders keep nothing between calls, so a text is as fresh as the call that asked for
 * it. The small helpers at the top turn numbers, labels and plan slots into marked-up pieces, and
 * the public functions choose which pieces to join. The programme tooltip has the most cases,
 * since the minute of the hour and the owner of the plan decide what is named. A plan, player or
 * image that is null leads to a shorter text, zero values or false.
 */
#include "game/ingame/interfacetooltips.h"

#include <algorithm>
#include <array>

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "game/base/gameconfig.h"
#include "game/base/player.h"
#include "game/base/playerfinance.h"
#include "game/base/worldtime.h"
#include "game/broadcast/advertisement.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/publicimage.h"
#include "game/content/programmelicence.h"
#include "game/ingame/rizuz.h"
#include "game/ingame/tooltipaudience.h"
#include "game/programming/newsshow.h"
#include "game/programming/programmeplan.h"

namespace {

// Each opening colour tag needs its "|/color|" after the coloured words, or the colour would run
// on into the rest of the text.
constexpr char16_t kRed[] = u"|color=200,100,100|";
constexpr char16_t kGreen[] = u"|color=100,200,100|";

// Turns a fraction into a percentage without the sign: 0.125 gives 12.50.
String Percent(double value) { return MathHelper::NumberToString(value * 100.0, 2, 0); }
// Groups the thousands: 1250000 gives 1.250.000.
String Dotted(double value) { return MathHelper::DottedValue(value, u".", u",", -1); }
String Int(int64_t value) { return IntToText(value); }

// "|b|" + the localized key + ":|/b| ": the label of a line.
String Label(StringView key) { return u"|b|" + GetLocale(String(key)) + u":|/b| "; }

// " (BLOCK block/blocks)" of a material in the plan's programme slot of the hour.
String BlockPart(TPlayerProgrammePlan& plan, TBroadcastMaterial& material, int32_t day, int32_t hour) {
  // The second of three blocks reads 2/3. The block number comes from the plan and the count from
  // the material, so day and hour must be those of the slot in which the material was found.
  return u" (" + GetLocale(u"BLOCK") + u" " + Int(plan.GetProgrammeBlock(day, hour)) + u"/" +
         Int(material.GetBlocks()) + u")";
}

// The audience and its share on air.
String AudienceText(TPlayerProgrammePlan& plan) {
  return GetLocale(u"AUDIENCE_NUMBER") + u": " + plan.GetFormattedAudience() + u" (" +
         Percent(plan.GetAudiencePercentage()) + u"%)";
}

// "\n" and one line per slot of the hour's news show, "-/-" for an empty slot.
String NewsLines(TPlayerProgrammePlan& plan, int32_t day, int32_t hour) {
  // The cast also turns an empty slot or another kind of material into null, which gives no lines
  // and not even the leading break.
  const auto show = std::dynamic_pointer_cast<TNewsShow>(plan.GetNewsShow(day, hour));
  if (!show || show->news.empty()) return {};
  const String count = Int(static_cast<int64_t>(show->news.size()));
  String lines = u"\n";
  for (size_t i = 0; i < show->news.size(); ++i) {
    const auto& news = show->news[i];
    // Slots are counted from 1, and an empty one keeps its number: with the second of three empty
    // the lines still read 1/3, 2/3 and 3/3.
    lines +=
        u"\n" + Int(static_cast<int64_t>(i) + 1) + u"/" + count + u": " + (news ? news->GetTitle() : u"-/-");
  }
  return lines;
}

// The contract's minimum audience, coloured by its check against the owner's current result.
String MinAudienceText(TPlayerProgrammePlan& plan, TBroadcastMaterial& material, TAdContract& contract) {
  String minimum = TFunctions::convertValue(contract.GetMinAudience(), 2, 0, u",");
  if (contract.GetLimitedToTargetGroup() > 0) minimum += u" " + contract.GetLimitedToTargetGroupString();
  // The check stays empty when the material is no TAdvertisement, and an empty check ends in the
  // plain red text below.
  String check;
  if (auto* spot = dynamic_cast<TAdvertisement*>(&material)) {
    // The test uses the audience result of the moment, so the colour can change while the tooltip
    // stays open.
    check = spot->IsPassingRequirements(GetBroadcastManager().GetAudienceResult(plan.owner), nullptr);
  }
  // Only "OK" is green. A failed target group or genre is named after the number; any other answer
  // gives the red number without a reason.
  if (check == u"OK") return kGreen + minimum + u"|/color|";
  if (check == u"TARGETGROUP") {
    return kRed + minimum + u" " + contract.GetLimitedToTargetGroupString() + u"!|/color|";
  }
  if (check == u"GENRE") return kRed + minimum + u" " + contract.GetLimitedToGenreString() + u"!|/color|";
  return kRed + minimum + u"|/color|";
}

// What the hour's advertisement slot holds.
String NextAdBlock(TPlayerProgrammePlan& plan, int32_t day, int32_t hour) {
  const auto material = plan.GetAdvertisement(day, hour);
  const String heading = GetLocale(u"NEXT_ADBLOCK");
  // The slot can hold a contract's spot or, as a trailer, a programme licence. Anything else, an
  // empty slot included, falls through to the red "nothing set" text.
  if (const auto contract = AdContractOf(material)) {
    // A spot depends on a programme in the same hour. Without one it is named as invalid, and its
    // minimum audience is left out.
    if (!plan.GetProgramme(day, hour)) {
      return u"\n \n|b|" + String(kRed) + heading + u":|/color||/b|\n" + material->GetTitle() + u" (" +
             GetLocale(u"INVALID_BY_BROADCAST_OUTAGE") + u")";
    }
    return u"\n \n|b||color=100,150,100|" + heading + u":|/color||/b|\n|b|" + material->GetTitle() +
           u"|/b|\n" + GetLocale(u"MIN_AUDIENCE") + u": " + MinAudienceText(plan, *material, *contract);
  }
  if (ProgrammeLicenceOf(material)) {
    return u"\n \n|b|" + heading + u":|/b|\n" + GetLocale(u"TRAILER") + u": " + material->GetTitle();
  }
  return u"\n \n|b|" + String(kRed) + heading + u":|/color||/b|\n" + GetLocale(u"NEXT_NOTHINGSET");
}

// What the programme slot of the hour holds.
String NextProgramme(TPlayerProgrammePlan& plan, int32_t day, int32_t hour) {
  const auto material = plan.GetProgramme(day, hour);
  const String heading = GetLocale(u"NEXT_PROGRAMME");
  // The reverse of the advertisement slot: here a licence is the ordinary case and a contract
  // means an infomercial.
  if (const auto licence = ProgrammeLicenceOf(material)) {
    String title = material->GetTitle();
    if (licence->isEpisode()) {
      const auto series = licence->GetParentLicence();
      // An episode gets the title of its series in front. A licence that is its own parent is left
      // alone, or its title would appear twice.
      if (series && series != licence) title = series->GetTitle() + u": " + title;
    }
    return u"\n \n|b|" + heading + u":|/b|\n" + title + BlockPart(plan, *material, day, hour);
  }
  if (AdContractOf(material)) {
    return u"\n \n|b|" + heading + u":|/b|\n" + GetLocale(u"PROGRAMME_PRODUCT_INFOMERCIAL") + u": " +
           material->GetTitle() + BlockPart(plan, *material, day, hour);
  }
  return u"\n \n|b|" + String(kRed) + heading + u":|/color||/b|\n" + GetLocale(u"NEXT_NOTHINGSET");
}

}  // namespace

TooltipTexts ProgrammeTooltipTexts(StringView televisionText,
                                   const std::shared_ptr<TPlayerProgrammePlan>& plan) {
  TooltipTexts texts{String(televisionText), {}};
  if (!plan) {
    texts.content = GetLocale(u"TV_TURN_IT_ON");
    return texts;
  }
  TWorldTime& clock = GetWorldTime();
  const int32_t minute = clock.GetDayMinute(), day = clock.GetDay(), hour = clock.GetDayHour();
  texts.content = AudienceText(*plan);
  // The news comes before the owner check, so the tooltip of another player's plan ends after the
  // audience and these lines.
  if (minute <= 4) texts.content += NewsLines(*plan, day, hour);
  if (plan->owner != GetPlayerBaseCollection().playerID) return texts;
  // The hour falls into three parts: minutes 0 to 4 name this hour's programme, 5 to 54 its
  // advertisement, and 55 to 59 the programme of the next hour.
  if (minute >= 5 && minute <= 54) {
    texts.content += NextAdBlock(*plan, day, hour);
  } else if (minute >= 55) {
    // From minute 55 the next hour's programme is next.
    const double nextHour = clock.GetTimeGone() + 3600;
    // Day and hour both come from the shifted time, because the next hour can belong to the next
    // day: 23:57 leads to hour 0 of the day after.
    texts.content += NextProgramme(*plan, clock.GetDay(nextHour), clock.GetDayHour(nextHour));
  } else {
    texts.content += NextProgramme(*plan, day, hour);
  }
  return texts;
}

TooltipTexts MoneyTooltipTexts() {
  const auto player = GetPlayerBase(-1);
  // Without an active player money, debt and profit are all 0, so the text still has its three
  // lines.
  const int32_t money = player ? player->GetMoney() : 0;
  const int32_t credit = player ? player->GetCredit() : 0;
  const auto finance = player ? GetPlayerFinance(player->playerID, -1) : nullptr;
  // The profit is cut to a whole number before its colour is chosen: 0.7 and -0.7 both become 0
  // and are shown in grey.
  const int64_t profit = finance ? TruncToLong(finance->GetCurrentProfit()) : 0;
  const String currency = GetLocale(u"CURRENCY");
  String content = Label(u"MONEY") + Dotted(money) + currency + u"\n";
  if (credit > 0) {
    content += Label(u"DEBT") + kRed + Dotted(credit) + currency + u"|/color|";
  } else {
    content += Label(u"DEBT") + u"|color=0,200,100|0" + currency + u"|/color|";
  }
  content += u"\n" + Label(u"FINANCES_TODAYS_INCOME");
  if (profit > 0) {
    // The parentheses are needed: kGreen and the plus sign are both character arrays, which cannot
    // be added until one side is a String. A loss gets no sign below, as its number brings the
    // minus.
    content += kGreen + (u"+" + Dotted(static_cast<double>(profit))) + currency + u"|/color|";
  } else if (profit == 0) {
    content += u"|color=100,100,100|0" + currency + u"|/color|";
  } else {
    content += kRed + Dotted(static_cast<double>(profit)) + currency + u"|/color|";
  }
  return {GetLocale(u"MONEY"), content};
}

bool FillAudienceTooltip(TTooltipAudience& tooltip, const std::shared_ptr<TPlayerProgrammePlan>& plan) {
  if (!plan) return false;
  // The programme tooltip's content opens with the same text, so both tooltips name the same
  // audience for a plan.
  tooltip.SetTitle(AudienceText(*plan));
  tooltip.SetAudienceResult(GetBroadcastManager().GetAudienceResult(plan->owner));
  return true;
}

TooltipTexts RizuzTooltipTexts() {
  const float affection = GetRizuz().GetInLovePercentage(GetPlayerBaseCollection().playerID);
  // A key holds for values strictly below its limit. The steps must stay in rising order, because
  // the first match is taken.
  struct Step {
    float below;
    const char16_t* key;
  };
  // clang-format off
  static constexpr std::array<Step, 4> kSteps = {{
      {0.1f, u"RIZUZ_KNOWS_WHO_YOU_ARE"},
      {0.2f, u"RIZUZ_SEEMS_TO_LIKE_YOU"},
      {0.4f, u"RIZUZ_SEEMS_TO_LIKE_YOU_A_BIT_MORE"},
      {0.75f, u"RIZUZ_LOVES_YOU"}}};
  // clang-format on
  const char16_t* key = u"RIZUZ_REALLY_LOVES_YOU";
  // Exactly 0 has a text of its own and must be caught first, since it lies below the first limit
  // as well.
  if (affection == 0) {
    key = u"THERE_IS_NO_LOVE_IN_THE_AIR_YET";
  } else {
    // A value of 0.05 stops at the first step, 0.1 already belongs to the second and 0.3 to the
    // third. From 0.75 on no step matches, and the key set at the start remains.
    for (const Step& step : kSteps) {
      if (affection < step.below) {
        key = step.key;
        break;
      }
    }
  }
  return {GetLocale(u"RIZUZ_FEELINGS"), GetLocale(key)};
}

TooltipTexts ChannelImageTooltipTexts() {
  const int32_t active = GetPlayerBaseCollection().playerID;
  String content;
  for (int32_t id = 1; id <= 4; ++id) {
    const auto player = GetPlayerBase(id);
    if (!player) continue;
    const auto image = GetPublicImageOfPlayer(id);
    // An average of 45 gives 0.45 and the text 45.00%. The clamp keeps the percentage between 0
    // and 100, and a channel without an image shows 0.
    const float value = image ? std::clamp(image->GetAverageImage() / 100.0f, 0.0f, 1.0f) : 0.0f;
    String line = player->channelname + u": " + Percent(value) + u"%";
    if (id == active) line = u"|b|" + line + u"|/b|";
    // The break goes before a line and not after it, so a skipped player leaves no empty line at
    // the start or the end.
    if (!content.empty()) content += u"\n";
    content += line;
  }
  return {GetLocale(u"CHANNEL_IMAGE"), content};
}

TooltipTexts TimeTooltipTexts() {
  TWorldTime& clock = GetWorldTime();
  // The keys for weekday and season are joined from a prefix and the clock's own name, so each
  // name the clock can return needs a matching locale entry.
  const String weekday = GetLocale(u"WEEK_LONG_" + clock.GetDayName(clock.GetWeekday()));
  const String season = GetLocale(u"SEASON_" + clock.GetSeasonName(clock.GetSeason()));
  // With 0 days run the game day is shown as 1.
  const String content = Label(u"GAMEDAY") + Int(clock.GetDaysRun() + 1) + u" (" + weekday + u")\n" +
                         Label(u"DAY_OF_YEAR") + Int(clock.GetDayOfYear()) + u"/" +
                         Int(clock.GetDaysPerYear()) + u"\n" + Label(u"DATE") +
                         clock.GetFormattedDate(-1, GameConfig().dateFormat) + u" (" + season + u")";
  return {GetLocale(u"GAME_TIME") + u": " + clock.GetFormattedTime(-1, u"h:i"), content};
}

TooltipTexts MenuButtonTooltipTexts(int32_t button) {
  switch (button) {
    case 1:
      return {GetLocale(u"MENU"), GetLocale(u"OPEN_MENU")};
    case 2:
      return {GetLocale(u"HELP"), GetLocale(u"SHOW_HELP")};
    case 3:
    case 4:
    case 5:
      return {GetLocale(u"GAMESPEED"), ReplaceAll(GetLocale(u"SET_SPEED_TO_X"), u"%SPEED%", Int(button - 2))};
    default:
      return {};
  }
}

void InitModuleInterfaceTooltips() {
  ZEVRA_INIT_ONCE();
  InitModuleLocalization();
  InitModuleMathHelper();
  InitModuleGameFunctions();
  InitModuleGameConfig();
  InitModulePlayer();
  InitModulePlayerFinance();
  InitModuleWorldTime();
  InitModuleAdvertisement();
  InitModuleBroadcastManager();
  InitModuleNewsShow();
  InitModuleProgrammePlan();
  InitModulePublicImage();
  InitModuleProgrammeLicence();
  InitModuleRizuz();
  InitModuleTooltipAudience();
}
