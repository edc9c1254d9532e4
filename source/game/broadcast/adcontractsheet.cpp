/*
 * Draws the data sheet of an advertising contract, either as an advertisement or as an
 * infomercial. Both entry points settle which player's figures to show, then pass a drawing
 * function to DrawCard, which creates the card and adds the frame afterwards. The drawing
 * functions share sheet.ty as a vertical cursor: they draw an area's background at it, place the
 * content, and move it down by the height used. Heights are therefore measured before the area is
 * drawn, and each one must match the steps taken inside it.
 */
#include "game/broadcast/adcontractsheet.h"

#include <vector>

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "game/base/gameconstants.h"
#include "game/base/playerbase.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/datasheetcard.h"
#include "game/broadcast/publicimage.h"

namespace {

constexpr float kSheetWidth = 320;
constexpr float kDescriptionHeight = 70;
constexpr float kGenreLineHeight = 16;
constexpr float kSpacing = 4;

String Decimals(double value) { return MathHelper::NumberToString(value, 2, 0); }

// The icon is only a view, so its characters must outlive the message; the string literals used
// below do. The text is built at run time and is owned.
struct Message {
  StringView icon;
  String text;
};

// The warnings of the advertisement card, in the order they are drawn.
std::vector<Message> AdvertisementMessages(TAdContract& contract, int32_t days) {
  std::vector<Message> messages;
  // Group 0 means no target group, while genre 0 in the next test is a real genre and does produce
  // a warning.
  if (contract.GetLimitedToTargetGroup() > 0) {
    messages.push_back({u"targetGroupLimited",
                        GetLocale(u"AD_TARGETGROUP") + u": " + contract.GetLimitedToTargetGroupString()});
  }
  if (contract.GetLimitedToGenre() >= 0) {
    messages.push_back({u"warning", ReplaceAll(GetLocale(u"AD_PLEASE_GENRE_X"), u"%GENRE%",
                                               contract.GetLimitedToGenreString())});
  }
  if (contract.GetLimitedToProgrammeFlag() > 0) {
    messages.push_back({u"warning", ReplaceAll(GetLocale(u"AD_PLEASE_FLAG"), u"%FLAG%",
                                               contract.GetLimitedToProgrammeFlagString())});
  }
  // Only unsigned contracts are checked against the image. The image is that of the observed
  // player, which need not be the player whose figures the card shows.
  if (contract.owner <= 0) {
    const auto image = GetPublicImageOfPlayer(GetObservedPlayerID());
    // A player without a public image is treated as having an average of 0.
    const float average = image ? image->GetAverageImage() : 0.0f;
    if (IsImageBelowMinimum(contract.GetMinImage(), average)) {
      // The minimum is a share and is scaled for display, so 0.25 appears as 25. The average is
      // inserted as it comes, without scaling. The two placeholders are filled one after the
      // other.
      String text = ReplaceAll(GetLocale(u"AD_CHANNEL_IMAGE_TO_LOW"), u"%IMAGE%",
                               Decimals(contract.GetMinImage() * 100.0));
      messages.push_back({u"warning", ReplaceAll(text, u"%CHANNELIMAGE%", Decimals(average))});
    }
  }
  // One day left means tomorrow, 0 means midnight today, and a negative count means the deadline
  // has passed. From 2 days on there is no warning.
  if (days <= 1) {
    const StringView key = days == 1   ? u"AD_SEND_TILL_TOMORROW"
                           : days == 0 ? u"AD_SEND_TILL_MIDNIGHT"
                                       : u"AD_SEND_TILL_TOLATE";
    messages.push_back({u"warning", GetLocale(String(key))});
  }
  return messages;
}

std::vector<String> AdvertisementDebugLines(TAdContract& contract, int32_t forPlayerID) {
  // Dereferenced without a check, because DrawCard has already returned for a contract that has no
  // template.
  const auto& base = *contract.GetBase();
  // Only selects the labels for profit and penalty; the amounts come from the contract's own
  // methods either way.
  const bool fixed = base.fixedPrice != 0;
  const int32_t genre = contract.GetLimitedToGenre();
  std::vector<String> lines = {
      u"Werbung: " + contract.GetTitle(),
      (fixed ? u"Fester Profit: " : u"Dynamischer Profit: ") +
          IntToText(contract.GetProfitForPlayer(forPlayerID, false)) + u"  (profitBase: " +
          Decimals(base.profitBase) + u")",
      (fixed ? u"Feste Strafe: " : u"Dynamische Strafe: ") +
          IntToText(contract.GetPenaltyForPlayer(forPlayerID, false)) + u"  (penaltyBase: " +
          Decimals(base.penaltyBase) + u")",
      u"Spots zu senden " + IntToText(contract.GetSpotsToSend()) + u" von " +
          IntToText(contract.GetSpotCount()),
      u"Spots: " + IntToText(contract.GetSpotsSent()) + u" gesendet, " +
          IntToText(contract.GetSpotsPlanned()) + u" geplant",
      u"Zuschaueranforderung: " + IntToText(contract.GetMinAudienceForPlayer(forPlayerID, false)) + u"  (" +
          Decimals(contract.GetMinAudiencePercentage() * 100.0) + u"%)",
      u"MindestImage: " + Decimals(contract.GetMinImage() * 100.0) + u"%",
      u"Zielgruppe: " + IntToText(contract.GetLimitedToTargetGroup()) + u" (" +
          contract.GetLimitedToTargetGroupString() + u")",
      u"Genre: " + IntToText(genre) +
          (genre >= 0 ? u" (" + contract.GetLimitedToGenreString() + u")"
                      : String(u" (keine Einschraenkung)")),
      u"Vertraege mit dieser Werbung: " + IntToText(base.GetCurrentlyUsedByContractCount()),
  };
  // A signed contract has a running deadline and shows the time left; an unsigned one shows its
  // full duration and the raw owner value.
  if (contract.owner > 0) {
    lines.push_back(u"Tage bis Vertragsende: " + IntToText(contract.GetDaysLeft()) + u" (Sekunden: " +
                    IntToText(contract.GetTimeLeft()) + u")");
    lines.push_back(u"Unterschrieben: " + IntToText(contract.owner));
  } else {
    lines.push_back(u"Laufzeit: " + IntToText(contract.GetDaysToFinish()));
    lines.push_back(u"Unterschrieben: nicht unterschrieben (owner=" + IntToText(contract.owner) + u")");
  }
  return lines;
}

// The card's frame around what draw puts into it; nothing without a skin or a template.
template <class Draw>
void DrawCard(TAdContract& contract, StringView skinName, int32_t x, int32_t y, int32_t align, Draw draw) {
  auto skin = GetDatasheetSkin(skinName);
  // Must come before the skin is moved into the card and before draw runs, since the drawing
  // functions use both the skin and the template unchecked.
  if (!skin || !contract.GetBase()) return;
  // With align 1, x is the right edge: x = 800 puts the left edge at 480.
  const float left = static_cast<float>(align == 1 ? x - static_cast<int32_t>(kSheetWidth) : x);
  // The skin is moved away here, so later code reaches it through sheet.Skin().
  DatasheetCard sheet(std::move(skin), left, static_cast<float>(y), kSheetWidth);
  // The content goes first and the frame second, so the frame is drawn when sheet.ty has already
  // moved past the content.
  draw(sheet);
  sheet.Frame();
}

void DrawAdvertisement(TAdContract& contract, DatasheetCard& sheet, int32_t forPlayerID) {
  TDatasheetSkinBase& kit = sheet.Skin();
  const float cx = sheet.cx;
  const float cw = sheet.cw;

  // An offer shows how long it would run, a signed contract how many days remain. The same number
  // feeds the deadline warning and the running time box.
  const int32_t days = contract.owner <= 0 ? contract.GetDaysToFinish() : contract.GetDaysLeft();
  const float messageHeight = kit.GetMessageSize(cw - 10, -1, u"", u"targetGroupLimited", u"warning")->y;
  const float boxHeight = kit.GetBoxSize(89, -1, u"", u"spotsPlanned", u"neutral")->y;
  // Two rows of boxes with padding above and below. With a box height of 30 this is 8 + 60 = 68.
  const float boxArea = 2 * kSpacing + 2 * boxHeight;
  const std::vector<Message> messages = AdvertisementMessages(contract, days);
  float messageArea = messageHeight * static_cast<float>(messages.size());
  // The padding around the warnings exists only when there are some. Two warnings of height 20
  // take 40 + 8 = 48; none take 0.
  if (!messages.empty()) messageArea += 2 * kSpacing;

  sheet.Title(contract.GetTitle());
  sheet.Area(kDescriptionHeight, u"2");
  DatasheetCard::Text(kit.fontNormal, contract.GetDescription(), cx + 5, sheet.ty + 3, cw - 10,
                      kDescriptionHeight - 3, nullptr, kit.textColorNeutral);
  sheet.ty += kDescriptionHeight;

  // One background carries both warnings and boxes, so its full height is needed up front. With
  // the heights 48 and 68 it is 116, and the cursor steps below add up to the same: 4 + 40 + 4 for
  // the warnings, then 4 + 30 + 30 + 4 for the boxes. Change a step and the sum together.
  sheet.Area(messageArea + boxArea, u"1_bottom");
  if (!messages.empty()) {
    sheet.ty += kSpacing;
    for (const Message& message : messages) {
      sheet.Message(message.text, message.icon, u"warning");
      sheet.ty += messageHeight;
    }
    sheet.ty += kSpacing;
  }
  sheet.ty += kSpacing;

  const String spotCount = IntToText(contract.GetSpotCount());
  // Zero takes the plural, as in "0 days"; 1 takes the singular.
  const String dayText = IntToText(days) + u" " + GetLocale(days == 0 || days > 1 ? u"DAYS" : u"DAY");
  // For a contract of 5 spots, a negative owner gives "5x"; otherwise the spots sent come first,
  // as in "2/5".
  const String aired =
      contract.owner < 0 ? spotCount + u"x" : IntToText(contract.GetSpotsSent()) + u"/" + spotCount;
  // The columns start at 5, 105 and 201 with widths 96, 92 and 93, which leaves gaps of 4 between
  // them. The second row repeats these numbers, so both rows must be changed together to stay
  // aligned.
  kit.RenderBox(cx + 5, sheet.ty, 96, -1, dayText, u"runningTime", u"neutral", kit.fontBold);
  kit.RenderBox(cx + 105, sheet.ty, 92, -1, aired, u"spotsAired", u"neutral", kit.fontBold);
  // Without an owner the third column of this row stays empty, while the row below fills it with
  // the profit.
  if (contract.owner > 0) {
    kit.RenderBox(cx + 201, sheet.ty, 93, -1, IntToText(contract.GetSpotsPlanned()) + u"/" + spotCount,
                  u"spotsPlanned", u"neutral", kit.fontBold);
  }
  sheet.ty += boxHeight;

  // Formats the audience figure as well as the two money amounts.
  const auto money = [](int32_t value) { return TFunctions::convertValue(value, 2, 0, u","); };
  kit.RenderBox(cx + 5, sheet.ty, 96, -1, money(contract.GetMinAudienceForPlayer(forPlayerID, false)),
                u"minAudience", u"neutral", kit.fontBold);
  kit.RenderBox(cx + 105, sheet.ty, 92, -1, money(contract.GetPenaltyForPlayer(forPlayerID, false)), u"money",
                u"bad", kit.fontBold, ALIGN_CENTER_RIGHT);
  kit.RenderBox(cx + 201, sheet.ty, 93, -1, money(contract.GetProfitForPlayer(forPlayerID, false)), u"money",
                u"good", kit.fontBold, ALIGN_CENTER_RIGHT);
  // The extra spacing is the bottom padding counted in boxArea.
  sheet.ty += boxHeight + kSpacing;

  // Drawn after the rest of the content so that the panel lies on top of it.
  if (debugInfoVisible) sheet.DebugPanel(AdvertisementDebugLines(contract, forPlayerID), 14);
}

void DrawInfomercial(TAdContract& contract, DatasheetCard& sheet, int32_t forPlayerID) {
  TDatasheetSkinBase& kit = sheet.Skin();
  const float cx = sheet.cx;
  const float cw = sheet.cw;

  // The id has already been replaced by the owner where it was 0 or less, so this is false only
  // when there is no owner to fall back on either.
  const bool forPlayer = forPlayerID > 0;
  const float barHeight = kit.GetBarSize(100, -1, u"bar")->y;
  // Each bar takes one extra pixel below it, matching the barHeight + 1 steps further down. With a
  // bar height of 12 this is 8 + 26 = 34.
  const float barArea = 2 * kSpacing + 2 * (barHeight + 1);
  const float messageHeight = kit.GetMessageSize(cw - 10, -1, u"", u"targetGroupLimited", u"warning")->y;
  // Without a player the revenue line is left out, so no height is reserved for it. This condition
  // must stay the same as the one that draws the line.
  const float messageArea = forPlayer ? messageHeight + kSpacing : 0;

  sheet.Title(contract.GetTitle());
  sheet.Area(kGenreLineHeight, u"1");
  DatasheetCard::Text(kit.fontNormal, GetLocale(u"PROGRAMME_PRODUCT_INFOMERCIAL"), cx + 5, sheet.ty - 1,
                      cw - 10, kGenreLineHeight, ALIGN_CENTER_LEFT, kit.textColorNeutral);
  sheet.ty += kGenreLineHeight;
  sheet.Area(kDescriptionHeight, u"2");
  DatasheetCard::Text(kit.fontNormal, GetLocale(u"AD_INFOMERCIAL"), cx + 5, sheet.ty + 3, cw - 10,
                      kDescriptionHeight, nullptr, kit.textColorNeutral);
  sheet.ty += kDescriptionHeight;

  sheet.Area(messageArea + barArea, u"1_bottom");
  sheet.ty += kSpacing;
  const float rawQuality = contract.GetRawQualityForPlayer(forPlayerID);
  const float topicality = contract.GetBase()->GetInfomercialTopicality();
  sheet.LabelledBar(rawQuality, -1, u"AD_QUALITY", 85);
  sheet.ty += barHeight + 1;
  // The part lost up to 1.0 is drawn faint.
  sheet.LabelledBar(topicality, 1.0f, u"MOVIE_TOPICALITY", 85);
  sheet.ty += barHeight + 1;

  const float perViewer = contract.GetPerViewerRevenueForPlayer(forPlayerID);
  // Cuts off the fraction instead of rounding: 0.0129 per viewer gives 12 per thousand. Computed
  // even without a player, because the debug panel prints it too.
  const int32_t perThousand = TruncToInt(1000.0f * perViewer);
  if (forPlayer) {
    sheet.ty += kSpacing;
    const String profit = MathHelper::DottedValue(perThousand, u".", u",", -1) + u"€";
    sheet.Message(ReplaceAll(GetLocale(u"MOVIE_CALLINSHOW"), u"%PROFIT%", profit), u"money", u"good");
    sheet.ty += messageHeight;
  }

  if (debugInfoVisible) {
    sheet.DebugPanel(
        {
            u"Dauerwerbesendung: " + contract.GetTitle(),
            u"TKP: " + IntToText(perThousand) + u" Eur  (" + MathHelper::NumberToString(perViewer, 4, 0) +
                u" Eur/Zuschauer)",
            u"Aktualitaet: " + Decimals(topicality * 100.0) + u"%",
            u"Qualitaet roh: " + Decimals(rawQuality * 100.0) + u"%",
            u"Qualitaet wahrgenommen: " + Decimals(contract.GetQualityForPlayer(forPlayerID) * 100.0) + u"%",
        },
        14);
  }
}

}  // namespace

void DrawAdvertisementSheet(TAdContract& contract, int32_t x, int32_t y, int32_t align, int32_t forPlayerID) {
  // Capturing by reference is fine because DrawCard calls the function before it returns and does
  // not keep it.
  DrawCard(contract, u"advertisement", x, y, align, [&](DatasheetCard& sheet) {
    DrawAdvertisement(contract, sheet, forPlayerID <= 0 ? contract.owner : forPlayerID);
  });
}

void DrawInfomercialSheet(TAdContract& contract, int32_t x, int32_t y, int32_t align, int32_t forPlayerID) {
  DrawCard(contract, u"infomercial", x, y, align, [&](DatasheetCard& sheet) {
    // An unsigned contract can have an owner of 0 or less, so the resulting id may still name no
    // player; the infomercial card then omits its revenue line.
    DrawInfomercial(contract, sheet, forPlayerID <= 0 ? contract.owner : forPlayerID);
  });
}

void InitModuleAdContractSheet() {
  // Registers no type, since the sheet consists of free functions; it only initialises the modules
  // that the drawing code relies on.
  ZEVRA_INIT_ONCE();
  InitModuleLocalization();
  InitModuleMathHelper();
  InitModuleGameFunctions();
  InitModuleDrawingLayer();
  InitModuleGameConstants();
  InitModulePlayerBase();
  InitModulePublicImage();
  InitModuleDatasheetCard();
}
