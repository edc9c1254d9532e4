// The panel base (colours, background, buttons with their hold steps, spinners) and the three
// channel panels: image and reach steps per player, the quotes panel's channel spinner and quote
// limits, and the panel colours on the software device.
#include <gtest/gtest.h>

#include "devpanelfixture.h"

namespace {

using Tables = DevStatisticTablesState;

TEST_F(DevPanelTest, APanelStartsGreyAndSetPanelColorDarkensTheBorder) {
  TDevPanel panel;
  EXPECT_EQ(panel.panelColor->ToString(), TColor(75, 75, 75, 0.4f).ToString());
  EXPECT_EQ(panel.panelBorderColor->ToString(), TColor(75, 75, 75, 0.75f).ToString());
  EXPECT_EQ(panel.updateSteps, (std::vector<int32_t>{1, 1, 10, 25, 250}));

  panel.SetPanelColor(70, 10, 0, 0.5f, false);
  EXPECT_EQ(panel.panelColor->ToString(), TColor(70, 10, 0, 0.5f).ToString());
  EXPECT_EQ(panel.panelBorderColor->ToString(), TColor(75, 75, 75, 0.75f).ToString()) << "border kept";
  panel.SetPanelColor(70, 11, 0, 0.75f, true);
  // The border takes half of each colour channel with the fraction dropped, 70 to 35 and 11 to 5,
  // and 1.5 times the alpha, 0.75 to 1.125. The alpha is kept above 1 here, not clamped.
  EXPECT_EQ(panel.panelBorderColor->ToString(), TColor(35, 5, 0, 1.125f).ToString());
  EXPECT_EQ(DefaultButtonColor()->ToString(), TColor(50, 50, 50, 1.0f).ToString());
}

TEST_F(DevPanelTest, AHeldButtonStepsUpAtTheHoldMarks) {
  TDevPanel panel;
  const auto button = [&] { return panel.UpdateButton(100, 100, 12, 12); };
  PressAt(105, 105);
  EXPECT_EQ(button(), 1) << "the press";
  Release();
  // clang-format off
  struct Case { int heldMs; int32_t step; int32_t ownStep; };
  // The own steps 2 to 6 show which entry of the list was taken: the default list starts with 1,
  // 1, so 300 ms and 600 ms look the same there. At 50 ms the press is over and the first mark not
  // yet reached, so nothing is reported.
  const Case cases[] = {{50, 0, 0}, {300, 1, 2}, {600, 1, 3}, {1500, 10, 4}, {3000, 25, 5}, {6000, 250, 6}};
  // clang-format on
  for (const Case& c : cases) {
    PressAt(105, 105);
    // PressAt has already run the frame of the press, so this frame finds the button held for the
    // given time, not newly hit.
    Frame(c.heldMs);
    EXPECT_EQ(button(), c.step) << c.heldMs << " ms";
    EXPECT_EQ(panel.UpdateButton(100, 100, 12, 12, {2, 3, 4, 5, 6}), c.ownStep)
        << c.heldMs << " ms, own steps";
    EXPECT_EQ(panel.UpdateButton(200, 100, 12, 12), 0) << "mouse outside";
    Release();
  }
}

TEST_F(DevPanelTest, AClickButtonReportsOnlyTheCompletedClick) {
  TDevPanel panel;
  const auto button = [&] {
    return panel.UpdateButton(100, 100, 50, 16, {}, TDevPanel::OPTIONS_BUTTONCLICK);
  };
  PressAt(110, 105);
  EXPECT_EQ(button(), 0) << "the press";
  Frame(3000);
  EXPECT_EQ(button(), 0) << "held";
  // Releases on the input directly, since Release() would run two frames without asking the button
  // and could let the click pass unseen. The sum over three frames demands exactly one report
  // without fixing its frame.
  input.ReleaseMouse(1);
  int clicks = 0;
  for (int i = 0; i < 3; ++i) {
    Frame();
    clicks += button();
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(panel.UpdateButton(100, 100, 50, 16, {}, 3), 0) << "an unknown option";
}

TEST_F(DevPanelTest, ASpinnerReportsMinusOnTheLeftAndPlusOnTheRight) {
  TDevPanel panel;
  PressAt(102, 105);
  EXPECT_EQ(panel.UpdateSpinner(100, 100, 90, 12), -1);
  Release();
  // The spinner spans x 100 to 190, so 185 is 5 from its right edge; 140 below falls between the
  // two buttons.
  PressAt(185, 105);
  EXPECT_EQ(panel.UpdateSpinner(100, 100, 90, 12), 1);
  Release();
  PressAt(140, 105);
  EXPECT_EQ(panel.UpdateSpinner(100, 100, 90, 12), 0) << "on the text";
}

TEST_F(DevPanelTest, TheImagePanelStepsAPlayersImageByFiveHundredthsOfTheStep) {
  auto panel = MakePanel<TDevPanel_ChannelImage>(805, 5, 190, 75);
  // One pixel of border and 65 of label precede a spinner 90 wide; 6 steps back into its right
  // button, x 955. Down, the title takes 15 and each player's row 14, which puts the second row's
  // button at y 41.
  const int plusX = 806 + 65 + 90 - 6, rowY = 6 + 15 + 14 + 6;  // player 2's "+"
  EXPECT_FALSE(panel->UpdatePanel());
  PressAt(plusX, rowY);
  EXPECT_TRUE(panel->UpdatePanel());
  EXPECT_NEAR(GetPublicImageOfPlayer(2)->ImageValues->GetTotalValue(1) / 2, 0.05f, 1e-5f);
  Frame(6000);
  EXPECT_TRUE(panel->UpdatePanel());
  const auto values = GetPublicImageOfPlayer(2)->ImageValues;
  // The press added 0.05 and the held step of 250 adds 250 * 0.05 = 12.5, hence 12.55.
  EXPECT_NEAR(values->GetAudienceMale()->GetValue(1), 12.55f, 1e-4f) << "12.5 per frame after 5 s";
  EXPECT_NEAR(values->GetAudienceFemale()->GetValue(64), 12.55f, 1e-4f);
  EXPECT_EQ(GetPublicImageOfPlayer(1)->ImageValues->GetTotalSum(), 0) << "other players untouched";
}

TEST_F(DevPanelTest, TheReachPanelStepsByFiveThousandAndStopsAtZero) {
  auto panel = MakePanel<TDevPanel_ChannelReach>(805, 85, 190, 75);
  const int minusX = 806 + 65 + 6, rowY = 86 + 15 + 6;  // player 1's "-"
  GetStationMap(1, 0)->reach = 7000;
  PressAt(minusX, rowY);
  EXPECT_TRUE(panel->UpdatePanel());
  EXPECT_EQ(GetStationMap(1, 0)->reach, 2000);
  Frame(300);
  EXPECT_TRUE(panel->UpdatePanel()) << "a step that ends at the limit still counts";
  // Only 2000 was left for a step of 5000, so the value is cut to 0 instead of going to -3000.
  EXPECT_EQ(GetStationMap(1, 0)->reach, 0);
  Release();
  PressAt(806 + 65 + 90 - 6, rowY + 14 * 3);  // player 4's "+"
  EXPECT_TRUE(panel->UpdatePanel());
  EXPECT_EQ(GetStationMap(4, 0)->reach, 405000);
}

TEST_F(DevPanelTest, TheQuotesChannelSpinnerWrapsAndIgnoresHolding) {
  auto panel = MakePanel<TDevPanel_BroadcastQuotes>(805, 160, 190, 350);
  const int minusX = 806 + 96 + 6, plusX = 806 + 96 + 89 - 6, y = 161 + 6;
  PressAt(minusX, y);
  EXPECT_FALSE(panel->UpdatePanel()) << "no quote changed";
  EXPECT_EQ(panel->channelIndex, 3) << "back from player 1 is player 4";
  Frame(6000);
  panel->UpdatePanel();
  // A held step of 250 let through would have wrapped from index 3 to 1, as 3 - 250 is 1 modulo 4.
  EXPECT_EQ(panel->channelIndex, 3) << "holding changes nothing";
  Release();
  PressAt(plusX, y);
  panel->UpdatePanel();
  EXPECT_EQ(panel->channelIndex, 0) << "forward from player 4 is player 1";
}

TEST_F(DevPanelTest, AQuoteStepsWithinZeroAndOneAndReportsOnlyRealChanges) {
  auto panel = MakePanel<TDevPanel_BroadcastQuotes>(805, 160, 190, 350);
  panel->channelIndex = 2;
  auto& quotes = DevStatisticTables().channelHourQuotes[2];
  const int minusX = 806 + 79 + 6, plusX = 806 + 79 + 76 - 6;
  const auto rowOf = [](int hour) { return 161 + 15 + 14 * hour + 6; };

  quotes[3] = 0;
  PressAt(minusX, rowOf(3));
  EXPECT_FALSE(panel->UpdatePanel()) << "already at 0";
  EXPECT_EQ(quotes[3], 0);
  Release();

  PressAt(plusX, rowOf(20));
  EXPECT_TRUE(panel->UpdatePanel());
  EXPECT_FLOAT_EQ(quotes[20], 0.201f);
  EXPECT_FLOAT_EQ(DevStatisticTables().channelHourQuotes[0][20], 0.2f) << "only the shown channel";
  for (int i = 0; i < 5; ++i) {
    Frame(6000);
    panel->UpdatePanel();
  }
  // From 0.201 the steps of 0.25 lead to 0.451, 0.701, 0.951 and then 1, so the fifth frame
  // already meets the limit. The exact comparison needs the limit itself to be stored, not a
  // rounded sum.
  EXPECT_EQ(quotes[20], 1.0f) << "250 steps of 0.001 five times, held at 1";
  Frame();
  EXPECT_FALSE(panel->UpdatePanel()) << "at 1 a further step changes nothing";
}

TEST_F(DevPanelTest, TheBackgroundDrawsTheBorderAndTheTintedInside) {
  auto panel = MakePanel<TDevPanel_ChannelImage>(805, 5, 190, 75);
  panel->SetPanelColor(70, 10, 0, 0.75f, true);
  panel->Render();
  EXPECT_EQ(PixelAt(805, 5), 0x230500u) << "border corner: (35, 5, 0) at alpha 1";
  EXPECT_EQ(PixelAt(994, 79), 0x230500u) << "the opposite corner";
  EXPECT_EQ(PixelAt(900, 79), 0x230500u) << "bottom edge";
  // Red is 70 * 0.75 + 40 * 0.25 = 62.5, green 17.5 and blue 10, drawn as 62, 18 and 10. The pixel
  // is one in from the corner (994, 79), so the border is one pixel wide.
  EXPECT_EQ(PixelAt(993, 78), 0x3E120Au) << "inside: (70, 10, 0) at 0.75 over the grey (40, 40, 40)";
  EXPECT_EQ(PixelAt(995, 40), 0x282828u) << "outside";
}

}  // namespace
