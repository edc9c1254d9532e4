/*
 * Draws the data sheet of one production script and builds the cast text shown on it.
 * DrawScriptSheet fetches the skin, sets up a DatasheetCard and passes it to DrawSheet, which
 * works from top to bottom. card.ty is the pen position shared by all steps: a section paints its
 * background, writes its text there and then moves ty on by its own height. The lower part has one
 * common background, so its height is summed before anything in it is drawn, and the sums must
 * match the later steps of ty.
 */
#include "game/content/scriptsheet.h"

#include <algorithm>
#include <vector>

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/module.h"
#include "game/base/gameconstants.h"
#include "game/base/playerbase.h"
#include "game/base/playerfinance.h"
#include "game/broadcast/datasheetcard.h"
#include "game/content/script.h"

namespace {

constexpr float kWidth = 310;
// The section heights serve both as the height of the background and as the step of card.ty after
// it, so a change here moves both together.
constexpr float kLineHeight = 16;
constexpr float kDescriptionHeight = 70;
constexpr float kSplitterHeight = 6;
constexpr float kCastHeight = 50;
constexpr float kSpacing = 4;
constexpr StringView kFunction = u"TScript.ShowSheet()";

using Job = ZVRProgrammePersonJob;

String Four(double value) { return MathHelper::NumberToString(value, 4, 0); }

// "Male", "2x Male", ... of the gender note.
String GenderPart(int32_t count, int32_t total, StringView key) {
  // A gender that covers the whole job needs no number: 3 of 3 gives "Male", 2 of 3 gives "2x
  // Male".
  return count == total ? GetLocale(String(key)) : IntToText(count) + u"x " + GetLocale(String(key));
}

String GenreLine(TScript& script) {
  using Type = ZVRProgrammeProductType;
  String line = script.GetMainGenreString();
  const int32_t type = script.scriptProductType;
  const String typeText = Type::GetAsString(type);
  const String genreText = ZVRProgrammeGenre::GetAsString(script.mainGenre);
  // When the genre text already contains "feature", adding the type "feature" would say the same
  // thing twice.
  const bool featureTwice = typeText == u"feature" && genreText.find(u"feature") != String::npos;
  // The type is left out when it is 0, when it reads the same as the genre, and for a series,
  // which gets its own part with the episode count below.
  if (type != 0 && type != Type::SERIES && typeText != genreText && !featureTwice) {
    line += u" / " + script.GetProductionTypeString();
  }
  if (script.isSeries()) {
    line += u" / " + ReplaceAll(GetLocale(u"SERIES_WITH_X_EPISODES"), u"%EPISODESCOUNT%",
                                IntToText(script.GetEpisodes()));
  }
  return line;
}

// icon and style are views that own nothing, so they must point to literals or other text that
// outlives the note.
struct Note {
  String text;
  StringView icon;
  StringView style;
};

// The order of the entries is their order on the sheet. DrawSheet also takes the number of entries
// to reserve the height of the message area.
std::vector<Note> Notes(const TScript& script) {
  std::vector<Note> notes;
  if (script.IsLive()) notes.push_back({u"TODO: " + GetLocale(u"LIVE_BROADCAST"), u"runningTime", u"bad"});
  if (script.HasProductionBroadcastLimit()) {
    notes.push_back({u"TODO: " + GetLocale(u"BROASCAST_LIMIT"), u"spotsPlanned", u"warning"});
  }
  if (script.IsPaid()) {
    notes.push_back({ReplaceAll(GetLocale(u"MOVIE_CALLINSHOW"), u"%PROFIT%", u"***"), u"money", u"good"});
  }
  return notes;
}

// Only a script with no owner is checked against the active player's money; one owned by any
// player counts as affordable, so its price is not marked. Without a finance record the answer is
// false.
bool IsAffordable(const TScript& script) {
  const int32_t active = GetPlayerBaseCollection().playerID;
  if (script.owner == active || script.owner > 0) return true;
  const auto finance = GetPlayerFinance(active, -1);
  return finance && finance->CanAfford(script.GetPrice());
}

void DrawCast(TScript& script, DatasheetCard& card) {
  TDatasheetSkinBase& kit = card.Skin();
  const String summary = ScriptCastSummary(script);
  if (summary.empty()) {
    // An empty cast takes up the same height as a filled one, so everything below stays in place.
    card.ty += kCastHeight;
    return;
  }
  card.ty += 3;
  const String label = GetLocale(u"MOVIE_CAST") + u":";
  // The summary starts to the right of the label, so the label has to be measured first; without
  // the semi-bold font it counts as 0 wide. With cw 280 and a label of 40 the summary starts at 50
  // and is 225 wide, which leaves 5 free at the right.
  const float labelWidth = kit.fontSemiBold ? kit.fontSemiBold->GetWidth(label) : 0;
  DatasheetCard::Text(kit.fontSemiBold, label, card.cx + 5, card.ty, labelWidth + 1, kCastHeight, nullptr,
                      kit.textColorNeutral);
  DatasheetCard::Text(kit.fontNormal, summary, card.cx + labelWidth + 10, card.ty, card.cw - labelWidth - 15,
                      kCastHeight, nullptr, kit.textColorNeutral);
  // The 3 added above is taken off again, so the section moves ty by exactly kCastHeight.
  card.ty += kCastHeight - 3;
}

void DrawSheet(TScript& script, DatasheetCard& card) {
  TDatasheetSkinBase& kit = card.Skin();
  const float cx = card.cx, cw = card.cw;
  const auto parent = std::dynamic_pointer_cast<TScript>(script.GetParentScript());
  // The sheet is laid out as an episode only when the parent is another script. Otherwise the
  // script shows its own title and gets no episode line.
  const bool episode = script.isEpisode() && parent && parent.get() != &script;
  const String title = episode ? parent->GetTitle() : script.GetTitle();
  const std::vector<Note> notes = Notes(script);

  // The sizes are asked for with empty text because only the heights are used.
  const float msgH = kit.GetMessageSize(cw - 10, -1, u"", u"money", u"good")->y;
  const float boxH = kit.GetBoxSize(89, -1, u"", u"spotsPlanned", u"neutral")->y;
  const float barH = kit.GetBarSize(100, -1, u"bar")->y;
  // These sums mirror the steps of ty below. With msgH 20, barH 10, boxH 30 and two notes they are
  // 44 + 48 + 30 = 122, and drawing moves ty by 40 + 48 + 4 + 30 = 122. Without notes they are 44
  // + 0 + 34 = 78 while drawing uses 74, so 4 stay free under the boxes.
  const float messageArea = notes.empty() ? 0 : msgH * static_cast<float>(notes.size()) + 2 * kSpacing;
  const float barsArea = 2 * kSpacing + 3 * (barH + 2);
  const float boxArea = boxH + (notes.empty() ? kSpacing : 0);

  card.Title(title, DatasheetCard::TitleHeight(title, cw));
  const auto line = [&](StringView text) {
    DatasheetCard::Text(kit.fontNormal, text, cx + 5, card.ty, cw - 10, kLineHeight, ALIGN_CENTER_LEFT,
                        kit.textColorNeutral);
  };
  if (episode) {
    card.Area(kLineHeight, u"1");
    // The third of ten episodes reads "3/10: " and its own title; the series' title already stands
    // at the top.
    line(IntToText(script.GetEpisodeNumber()) + u"/" + IntToText(parent->GetEpisodes()) + u": " +
         script.GetTitle());
    card.ty += kLineHeight;
  }
  card.Area(kLineHeight, u"1");
  line(GenreLine(script));
  card.ty += kLineHeight;
  card.Area(kDescriptionHeight, u"2");
  DatasheetCard::Text(kit.fontNormal, script.GetDescription(), cx + 5, card.ty + 3, cw - 10,
                      kDescriptionHeight - 3, nullptr, kit.textColorNeutral);
  card.ty += kDescriptionHeight;
  card.Area(kSplitterHeight, u"1");
  card.ty += kSplitterHeight;
  card.Area(kCastHeight, u"2");
  DrawCast(script, card);

  // Bars, notes and boxes lie on this one background, which has to be painted before them.
  card.Area(barsArea + messageArea + boxArea, u"1_bottom");
  card.ty += kSpacing;
  const std::pair<float, StringView> bars[] = {{script.GetSpeed(), u"MOVIE_SPEED"},
                                               {script.GetReview(), u"MOVIE_CRITIC"},
                                               {script.GetPotential(), u"SCRIPT_POTENTIAL"}};
  for (const auto& [value, label] : bars) {
    card.LabelledBar(value, -1, label, 75);
    card.ty += barH + 2;
  }
  if (!notes.empty()) {
    card.ty += kSpacing;
    for (const Note& note : notes) {
      card.Message(note.text, note.icon, note.style);
      card.ty += msgH;
    }
    card.ty += kSpacing;
  }
  card.ty += kSpacing;

  // Both boxes stand on the same row, so ty moves only once, after the second. The price box runs
  // from cx + 199 to 4 before the right edge of the content.
  kit.RenderBox(cx + 5, card.ty, 47, -1, IntToText(script.GetBlocks()), u"duration", u"neutral",
                kit.fontBold);
  kit.RenderBox(cx + 199, card.ty, cw - 203, -1, MathHelper::DottedValue(script.GetPrice(), u".", u",", -1),
                u"money", u"neutral", kit.fontBold, ALIGN_CENTER_RIGHT,
                IsAffordable(script) ? StringView() : u"bad");
  card.ty += boxH;

  // Comes after all sections so that the panel covers them.
  if (debugInfoVisible) {
    static const ColorPtr white = TColor::Create(255, 255, 255);
    card.DebugPanel(
        {u"Drehbuch: " + script.GetTitle(), u"Tempo: " + Four(script.GetSpeed()),
         u"Kritik: " + Four(script.GetReview()), u"Potential: " + Four(script.GetPotential()),
         u"Preis: " + IntToText(script.GetPrice()), u"IsProduced: " + IntToText(script.IsProduced() ? 1 : 0)},
        28, white);
  }
}

}  // namespace

String ScriptCastSummary(const TScript& script) {
  String summary;
  // Job indexes start at 1, so the last one is count itself.
  for (int32_t k = 1; k <= Job::count; ++k) {
    const int32_t job = Job::GetAtIndex(k);
    int32_t total = script.GetSpecificCastCount(job, -1, -1, 0);
    if (total == 0) continue;
    const int32_t male = script.GetSpecificCastCount(job, ZVRPersonGender::MALE, -1, 0);
    const int32_t female = script.GetSpecificCastCount(job, ZVRPersonGender::FEMALE, -1, 0);
    // Keeps the undefined rest from going below zero: a total of 2 with 2 male and 1 female
    // becomes 3, with a rest of 0. The raised total also decides between the singular and the
    // plural job name.
    total = std::max(total, male + female);
    if (!summary.empty()) summary += u", ";
    summary += u"|b|" + IntToText(total) + u"x|/b| " + GetLocale(u"JOB_" + Job::GetAsString(job, total == 1));
    std::vector<String> parts;
    if (male > 0) parts.push_back(GenderPart(male, total, u"MALE"));
    if (female > 0) parts.push_back(GenderPart(female, total, u"FEMALE"));
    const int32_t undefined = total - male - female;
    // The undefined rest is named only next to a known gender. 3 with 1 male and 1 female gives
    // "1x" for each of the three parts, while 2 without any gender get no brackets at all.
    if (undefined > 0 && (male > 0 || female > 0)) {
      parts.push_back(IntToText(undefined) + u"x " + GetLocale(u"UNDEFINED"));
    }
    String note;
    for (const String& part : parts) note += (note.empty() ? u"" : u", ") + part;
    if (!note.empty()) summary += u" (" + note + u")";
  }
  return summary;
}

void DrawScriptSheet(TScript& script, int32_t x, int32_t y, int32_t align) {
  auto skin = GetDatasheetSkinOrLog(u"script", kFunction);
  if (!skin) return;
  // With align 1, x is the right edge: x 500 puts the left edge at 190.
  const float left = static_cast<float>(x) - (align == 1 ? kWidth : 0);
  DatasheetCard card(skin, left, static_cast<float>(y), kWidth);
  card.cx = left + static_cast<float>(skin->GetContentX(0));
  DrawSheet(script, card);
  // The frame follows the content, and the X-rated overlay comes last so that it lies on top of
  // both.
  card.Frame();
  if (script.IsXRated()) DrawXRatedOverlay(card.cx + kWidth, card.Top(), kFunction);
}

void InitModuleScriptSheet() {
  // The guard makes repeated calls harmless, so other modules can call this as a dependency in any
  // order.
  ZEVRA_INIT_ONCE();
  InitModuleLocalization();
  InitModuleMathHelper();
  InitModuleGameConstants();
  InitModulePlayerBase();
  InitModulePlayerFinance();
  InitModuleDatasheetCard();
}
