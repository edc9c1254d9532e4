/*
 * Renders the audience tooltip into a recorder and checks its sizes, text lines, table rows and
 * Alt behaviour from the recorded draw calls. The fixture sets up one player, a station map
 * reaching a quarter of the population, a test font and square icons. A test then hands in a
 * result through SetAudienceResult or leaves it out, sets state such as showDetails or _aliveTime
 * directly, and asks for a height, the drawn lines or an Update. Expected sizes are computed from
 * the same font, so they hold for other font metrics too.
 */
#include "game/ingame/tooltipaudience.h"

#include <gtest/gtest.h>

#include "Qelt/core/registry.h"
#include "Qelt/gfx/fontfixture.h"
#include "game/base/gameconstants.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/stationmapcollection.h"
#include "roomfigure.h"

namespace {

constexpr int kIcon = 20;

class AudienceTooltipTest : public BuildingTest {
 protected:
  AudienceTooltipTest() {
    InitModuleTooltipAudience();
    InitModuleRoomTestFigure();
    SetImageFontLoader(LoadTestFont);
    GetBitmapFontManager()->Add(u"default", u"fake.ttf", 12, 0);
    // Indexes 1 to 9 match the nine rows the table test counts; each needs its icon in the
    // registry under its own name.
    for (int32_t index = 1; index <= 9; ++index) {
      const String name =
          u"gfx_targetGroup_" + ZVRTargetGroup::GetAsString(ZVRTargetGroup::GetAtIndex(index));
      GetRegistry()->Set(name, MakeSprite(name, kIcon, kIcon));
    }
    UseLanguage(
        u"POTENTIAL_AUDIENCE_NUMBER = Potential\nBROADCASTING_AREA = Area\nOF_THE_MAP = of map\n"
        u"HINT_PRESSING_ALT_WILL_SHOW_DETAILS = Alt: details\nHINT_PRESSING_ALT_WILL_FIX_TOOLTIP = Alt: fix\n"
        u"HINT_PRESSING_ALT_WILL_RELEASE_TOOLTIP = Alt: release\nTARGETGROUP_children = Kids\n");
    figure = MakeRoomFigure(1);
    AddPlayer(1, u"Ann", u"Ann TV", figure);
    GetPlayerCollection().playerID = 1;
    // Together with the reach of 250 this gives the area line its share: 250 of 1000 is 25.00%.
    GetStationMapCollection().population = 1000;
    GetStationMap(1, 1)->reach = 250;
    // The two tens are the position that must come back when the table closes.
    tooltip = TTooltipAudience::Create(u"Audience", u"", 10, 10, 300, 0, 1000);
    tooltip->enabled = 1;
  }
  // The loader is global, so it is taken back to keep the test font out of later tests.
  ~AudienceTooltipTest() override { SetImageFontLoader(nullptr); }

  // 10 watching each base group and gender of a potential 40, in a market of 80; the children's
  // potential is 0 when asked.
  static std::shared_ptr<TAudienceResult> Result(bool childrenUnreachable = false) {
    auto result = std::make_shared<TAudienceResult>();
    result->Audience->InitValue(10, 10);
    // The total is 560 from 7 base groups x 2 genders x 40, and 40 of 80 makes the 50.00% in the
    // potential line.
    result->PotentialMaxAudience->InitValue(40, 40);
    result->WholeMarket->InitValue(80, 80);
    if (childrenUnreachable) result->PotentialMaxAudience->SetTotalValue(ZVRTargetGroup::CHILDREN, 0);
    return result;
  }

  // The content's left edge on the screen.
  float Left() const { return tooltip->GetScreenX() + 1 + tooltip->padding->GetLeft(); }
  // The drawn text lines below the title (drawn twice, with its shadow).
  std::vector<String> Lines(const RecordingRenderer& recorder) const {
    auto lines = DrawnLines(recorder, *TTooltip::contentFont, Left());
    while (!lines.empty() && lines.front() == tooltip->title) lines.erase(lines.begin());
    return lines;
  }
  // The lines of the tooltip rendered at its place.
  std::vector<String> Lines() {
    // The recorder has to be open before Render, or the draw calls would not be in it.
    auto recorder = OpenRecorder();
    tooltip->Render();
    return Lines(*recorder);
  }

  static float Height(StringView text) { return TTooltip::contentFont->GetHeight(text); }

  std::shared_ptr<TRoomTestFigure> figure;
  std::shared_ptr<TTooltipAudience> tooltip;
};

}  // namespace

// The width is measured from a fixed placeholder text and not from the line that is drawn, so the
// two checks use different texts.
TEST_F(AudienceTooltipTest, WithoutAResultOnlyTheMissingLineIsShownAndTheWidthIsThePlaceholders) {
  EXPECT_EQ(tooltip->GetContentInnerWidth(),
            static_cast<int>(TTooltip::contentFont->GetWidth(u"Potential: 100 (100%)")));
  EXPECT_EQ(Lines(), std::vector<String>{u"Audience data missing"});
}

TEST_F(AudienceTooltipTest, LineAndRowHeightsComeFromTheFontAndTheMensIcon) {
  EXPECT_EQ(tooltip->lineHeight, TTooltip::contentFont->GetMaxCharHeight() + 1);
  // The taller of text line and icon decides, plus one pixel: a line height of 14 would give 1 +
  // 20 = 21.
  EXPECT_EQ(tooltip->lineIconHeight, 1 + std::max(tooltip->lineHeight, kIcon));
}

TEST_F(AudienceTooltipTest, TheContentHeightGrowsByNineRowsWithTheTableAndOneMoreInTheAdAgency) {
  tooltip->SetAudienceResult(Result());
  const int lines =
      static_cast<int>(Height(u"Potential: 560 (50.00%)") + Height(u"Area: 250 (25.00% of map)"));
  const int padding = 3 + 4;
  // Closed, the tooltip has two extra text lines. With the table open one of them goes and nine
  // icon rows come in, which fits the hint missing from the open table.
  EXPECT_EQ(tooltip->GetContentHeight(0), lines + 2 * tooltip->lineHeight + padding);
  tooltip->showDetails = 1;
  EXPECT_EQ(tooltip->GetContentHeight(0),
            lines + tooltip->lineHeight + 9 * tooltip->lineIconHeight + padding);
  for (const char16_t* room : {u"adagency", u"office"}) {
    figure->room = MakeRoom(room, 1, room[0]);
    // The flag stays set for the boss room below, so the missing tenth row there comes from the
    // room and not from the flag.
    figure->changingRoom = true;
    EXPECT_EQ(tooltip->GetContentHeight(0),
              lines + tooltip->lineHeight + 10 * tooltip->lineIconHeight + padding)
        << ToUtf8(room);
  }
  figure->room = MakeRoom(u"boss", 1, 3);
  EXPECT_EQ(tooltip->GetContentHeight(0),
            lines + tooltip->lineHeight + 9 * tooltip->lineIconHeight + padding);
}

TEST_F(AudienceTooltipTest, TheLinesAndTheAltHints) {
  tooltip->SetAudienceResult(Result());
  EXPECT_EQ(tooltip->GetContentInnerWidth(),
            static_cast<int>(TTooltip::contentFont->GetWidth(u"Potential: 560 (50.00%)")));
  EXPECT_EQ(Lines(),
            (std::vector<String>{u"Potential: 560 (50.00%)", u"Area: 250 (25.00% of map)", u"Alt: details"}));
  // The hint is the third line, after potential and area. It depends on the room first and, inside
  // the agency, on forceShow.
  figure->room = MakeRoom(u"adagency", 1, 1);
  EXPECT_EQ(Lines()[2], u"Alt: fix");
  tooltip->forceShow = 1;
  EXPECT_EQ(Lines()[2], u"Alt: release");
}

TEST_F(AudienceTooltipTest, TheTableHasNineRowsOfAlternatingGreysAndAZeroPotentialShowsNoShare) {
  tooltip->SetAudienceResult(Result(true));
  tooltip->showDetails = 1;
  auto recorder = OpenRecorder();
  tooltip->Render();
  const float left = Left();
  std::vector<DrawCall> rows;
  for (const DrawCall& call : CallsNamed(*recorder, u"DrawRect")) {
    // Row backgrounds are told apart from other rectangles by starting at the content's left edge
    // and being exactly one icon row high.
    if (call.args[0] == left && call.args[3] == tooltip->lineIconHeight) rows.push_back(call);
  }
  ASSERT_EQ(rows.size(), 9u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].state.colorR, i % 2 == 0 ? 230 : 240) << i;
    if (i > 0) {
      EXPECT_EQ(rows[i].args[1] - rows[i - 1].args[1], tooltip->lineIconHeight) << i;
    }
  }
  const auto lines = Lines(*recorder);
  ASSERT_EQ(lines.size(), 11u) << "two lines and nine rows, no hint";
  EXPECT_EQ(lines[2].substr(0, 9), u"   Kids: ") << "after the icon";
  // The children still have 20 viewers here, 10 of each gender, against a potential of 0, so the
  // share must not come from a division.
  EXPECT_EQ(lines[2].substr(lines[2].size() - 6), u" 0.00%") << ToUtf8(lines[2]);
  EXPECT_EQ(lines[3].substr(lines[3].size() - 6), u"25.00%") << ToUtf8(lines[3]);
  // The last row sums one gender over the base groups: 7 x 10 = 70.
  EXPECT_NE(lines[10].find(u" 70 "), String::npos) << "men: " << ToUtf8(lines[10]);
}

TEST_F(AudienceTooltipTest, TheTableOpensAfterFullVisibilityAndTheTooltipReturnsWhenItCloses) {
  tooltip->SetAudienceResult(Result());
  tooltip->dirtyImage = 0;
  // At 1.0 the table is still closed and at 1.6 it is open, so the switch lies between these two
  // ages.
  tooltip->_aliveTime = 1.0f;
  tooltip->Update();
  EXPECT_EQ(tooltip->showDetails, 0);
  tooltip->_aliveTime = 1.6f;
  tooltip->Update();
  EXPECT_EQ(tooltip->showDetails, 1);
  EXPECT_EQ(tooltip->dirtyImage, 1);
  ASSERT_NE(tooltip->originalPos, nullptr);
  EXPECT_EQ(tooltip->originalPos->x, 10);

  // Stands for a tooltip that was moved while open. Closing must use the saved originalPos, drop
  // it afterwards and so leave room for the next opening to save a new one.
  tooltip->area->SetXY(50, 60);
  tooltip->showDetailed = 0;
  tooltip->_aliveTime = 0;
  tooltip->Update();
  EXPECT_EQ(tooltip->showDetails, 0);
  EXPECT_EQ(tooltip->area->GetX(), 10);
  EXPECT_EQ(tooltip->area->GetY(), 10);
  EXPECT_EQ(tooltip->originalPos, nullptr);

  tooltip->dirtyImage = 0;
  // Handing in the same pointer must not cost a redraw, while changing to null counts as a new
  // result.
  tooltip->SetAudienceResult(tooltip->audienceResult);
  EXPECT_EQ(tooltip->dirtyImage, 0) << "the same result";
  tooltip->SetAudienceResult(nullptr);
  EXPECT_EQ(tooltip->dirtyImage, 1);
}
