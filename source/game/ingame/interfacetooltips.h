// The texts of the interface panel's tooltips: what the programme, money, audience, Rizuz, channel
// image, time and menu button tooltips say. The panel calls a builder in each frame in which the
// mouse lies over the tooltip's area, then sets the texts, enables the tooltip and renews its life:
//
//   const TooltipTexts texts = MoneyTooltipTexts();          // for the active player
//   tooltip->SetTitle(texts.title);
//   tooltip->SetContent(texts.content);
//   tooltip->enabled = 1;
//   tooltip->Hover();
//
// The texts use the bitmap fonts' markup ("|b|", "|/b|", "|color=r,g,b|", "|/color|") and "\n";
// words in capitals are localization keys, looked up with GetLocale. Percentages have two decimals
// with trailing zeros kept, money is written with "." between thousands.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/platform/object.h"

class TPlayerProgrammePlan;
class TTooltipAudience;

struct TooltipTexts {
  String title;
  String content;
};

// The television's tooltip for the plan shown (null: the television is off). The title is the
// television picture's text, which the panel chooses; the content names the audience, the news of
// the first minutes, and for the active player's own plan the next advertisement or programme.
TooltipTexts ProgrammeTooltipTexts(StringView televisionText,
                                   const std::shared_ptr<TPlayerProgrammePlan>& plan);
// The active player's money, debt and today's profit.
TooltipTexts MoneyTooltipTexts();
// The title of the audience tooltip for the active player's plan; the tooltip gets the broadcast
// manager's result of the plan's owner. Nothing changes without a plan (false).
bool FillAudienceTooltip(TTooltipAudience& tooltip, const std::shared_ptr<TPlayerProgrammePlan>& plan);
// Rizuz's feelings for the active player.
TooltipTexts RizuzTooltipTexts();
// The image of the channels 1 to 4, the active player's line in bold.
TooltipTexts ChannelImageTooltipTexts();
// The game time, day, day of the year and date.
TooltipTexts TimeTooltipTexts();
// The menu buttons: 1 menu, 2 help, 3 to 5 the speeds 1 to 3; empty texts for any other.
TooltipTexts MenuButtonTooltipTexts(int32_t button);

void InitModuleInterfaceTooltips();
