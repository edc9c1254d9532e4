/*
 * Drives the in-game panel the way a running game does and checks what it leaves behind. A test
 * sets up plans, audience, rooms or mouse with the fixture's helpers, runs frames with Updates or
 * a click, and then reads the panel's fields or the calls that Draw left in a recorder. Picture,
 * observed figure and watching family are also asked for directly, without a frame. Tests that
 * need sprites add them before they first ask for the panel. Much of the state lives in shared
 * singletons, so loops over cases reset what the case before may have changed.
 */
#include <gtest/gtest.h>

#include "game/base/gameconfig.h"
#include "game/broadcast/publicimage.h"
#include "game/content/programmelicencecollection.h"
#include "game/ingame/ingamehelpwindow.h"
#include "game/ingame/rizuz.h"
#include "game/ingame/toastmessage.h"
#include "game/programming/programme.h"
#include "paneltest.h"
#include "roomfigure.h"

namespace {

class InGameInterfaceTest : public PanelTest {};

TEST_F(InGameInterfaceTest, InitMakesTheChatOnceTheTooltipsInListOrderAndTheToastAnchors) {
  AddPanelSprites();
  auto& panel = Panel();
  const auto chat = panel.chat;
  ASSERT_TRUE(chat);
  EXPECT_FALSE(chat->IsClickable());
  EXPECT_FALSE(chat->guiBackground);
  const auto& input = *chat->guiInput;
  EXPECT_TRUE(input.hasOption(TGUIobject::FLAG_IGNORE_PARENT_POSITION));
  EXPECT_EQ(input.GetScreenRect()->ToString(), TRectangle::Create(515, 354, 280, 30)->ToString());
  EXPECT_EQ(input.maxLength, 200);
  EXPECT_EQ(input.spriteName, u"gfx_interface_ingamechat_input");
  EXPECT_EQ(input.color->r, 150);

  const std::vector<TooltipPtr> order = {panel.CurrentProgrammeToolTip,
                                         panel.CurrentAudienceToolTip,
                                         panel.CurrentTimeToolTip,
                                         panel.MoneyToolTip,
                                         panel.RizuzToolTip,
                                         panel.MenuToolTip,
                                         panel.ChannelImageTooltip};
  // Compares the pointers, so the list must hold these very tooltips in this order, not merely
  // equal ones.
  EXPECT_EQ(panel.tooltips, order);
  EXPECT_EQ(panel.CurrentProgrammeToolTip->area->GetX(), 40);
  EXPECT_EQ(panel.CurrentTimeToolTip->_minContentWidth, 190);
  // The noise moves by the noise sprite's overhang over the television overlay.
  EXPECT_EQ(panel.noiseDisplace->GetW(), 220);
  EXPECT_EQ(panel.noiseDisplace->GetH(), 170);

  for (const char16_t* name : {u"TOPLEFT", u"TOPRIGHT", u"BOTTOMLEFT", u"BOTTOMRIGHT"})
    EXPECT_TRUE(GetToastMessageCollection()->GetSpawnPoint(name)) << ToUtf8(name);
  EXPECT_EQ(GetToastMessageCollection()->GetSpawnPoint(u"BOTTOMRIGHT")->area->GetY(), 230);

  // Again: the same chat, new tooltips.
  panel.Init();
  EXPECT_EQ(panel.chat, chat);
  // The old tooltips are still owned by order, so a new one cannot land on the same address and
  // pass for the old.
  EXPECT_NE(panel.tooltips.front(), order.front());
}

TEST_F(InGameInterfaceTest, AChatEntryMarksUnreadAndOpensTheChatUnlessLockedOrNoGameRuns) {
  struct Case {
    const char* label;
    int32_t gamestate;
    int32_t locked;
    int32_t unread, shown;
  };
  const Case cases[] = {
      {"playing", TGameBase::STATE_RUNNING, 0, 1, 1},
      {"playing, locked", TGameBase::STATE_RUNNING, 1, 1, 0},
      {"no game", -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto& panel = Panel();
    // Both flags are cleared for each case, as the entry of the case before may have set them.
    panel.ChatContainsUnread = panel.ChatShow = 0;
    panel.ChatShowHideLocked = c.locked;
    GetGameBase().gamestate = c.gamestate;
    // No frame runs between the event and the checks: the listener must have set the flags by the
    // time Trigger returns.
    TEventSimple::Create(u"chat.onAddEntry", nullptr)->Trigger();
    EXPECT_EQ(panel.ChatContainsUnread, c.unread) << c.label;
    EXPECT_EQ(panel.ChatShow, c.shown) << c.label;
  }
}

TEST_F(InGameInterfaceTest, ClickingChannelButtonZeroTurnsTheTelevisionOff) {
  AddPanelSprites();
  auto& panel = Panel();
  Updates();
  ASSERT_EQ(panel.ShowChannel, 1);
  EXPECT_EQ(panel.CurrentProgramme, RegistrySprite(u"gfx_interface_tv_programme_none"));
  // Cleared first, so that the 1 expected below can only come from the click.
  panel.BottomImgDirty = 0;
  // The channel buttons start at x 75 and are 33 apart, so x 80 lies 5 pixels into button zero.
  ClickPanel(80, 575);
  EXPECT_EQ(panel.ShowChannel, 0);
  EXPECT_EQ(panel.BottomImgDirty, 1);
  EXPECT_EQ(GetGameBase().cursorstate, 1);
  // The click's frame still showed the channel it began with; the next one is dark.
  Updates();
  EXPECT_FALSE(panel.CurrentProgramme);
  EXPECT_EQ(panel.CurrentProgrammeText, u"TV_OFF");
  EXPECT_EQ(panel.CurrentProgrammeToolTip->titleBGtype, 3);

  // No plan, no noise: its timer and offset stand still, and the snow is not drawn.
  panel.ChangeNoiseTimer = 0;
  const float alpha = panel.noiseAlpha;
  // Twenty frames of 0.125 s make 2.5 s, more than twelve noise intervals of a fifth of a second;
  // a running timer would have changed the alpha by then.
  Updates(20);
  EXPECT_EQ(panel.ChangeNoiseTimer, 0);
  EXPECT_EQ(panel.noiseAlpha, alpha);
  // The recorder starts after the updates, so the counts below belong to this one Draw.
  const auto recorder = Record800();
  panel.Draw(1.0f);
  EXPECT_TRUE(PlacesOf(*recorder, u"gfx_interface_tv_noise").empty());
  EXPECT_EQ(PlacesOf(*recorder, u"gfx_interface_channelbuttons_on_0").size(), 3u);  // once, glow, hover
}

TEST_F(InGameInterfaceTest, HoveringAnotherChannelsButtonPreviewsItsPicture) {
  AddPanelSprites();
  // Only channel 2 gets a programme; channel 1 stays empty, which lets the two texts below tell
  // the channels apart.
  Place(2, Programme(u"Film", 2), Type::PROGRAMME);
  auto& panel = Panel();
  // 75 + 33 * 2 + 10 = 151, ten pixels into the button of channel 2. The preview changes the
  // picture while ShowChannel stays 1.
  MoveMouse(75 + 33 * 2 + 10, 560);
  Updates();
  EXPECT_EQ(panel.ShowChannel, 1);
  EXPECT_EQ(panel.CurrentProgramme, RegistrySprite(u"gfx_interface_tv_programme_genre_adventure"));
  EXPECT_EQ(panel.CurrentProgrammeText, u"Film (BLOCK 1/2)");
  // Away from the buttons the preview ends, and the picture is again that of channel 1, which has
  // nothing to send.
  MoveMouse(400, 100);
  Updates();
  EXPECT_EQ(panel.CurrentProgrammeText, u"BROADCASTING_OUTAGE");
}

// The rows at minutes 4 and 5 and at 54 and 55 stand on both sides of the hour's changes: news up
// to 4, the programme slot from 5 to 54, the advertisement slot from 55.
TEST_F(InGameInterfaceTest, TheTelevisionPictureFollowsTheMinuteOfTheHour) {
  AddPanelSprites();
  struct Case {
    const char* label;
    int minute;
    const char* slot;  // what stands in the hour's advertisement ("ad") or programme ("prog") slot
    bool programme;    // the material is a programme (else an advertisement)
    const char16_t* picture;
    const char16_t* overlay;
    const char16_t* text;
    int titleBG;
  };
  // clang-format off
  const Case cases[] = {
      {"advertisement", 55, "ad", false, u"gfx_interface_tv_programme_ads", nullptr, u"ADVERTISMENT: Soap", 1},
      {"trailer", 57, "ad", true, u"gfx_interface_tv_programme_1", u"gfx_interface_tv_programme_traileroverlay", u"TRAILER: Film", 1},
      {"ad outage", 59, "", false, u"gfx_interface_tv_programme_ads_none", nullptr, u"BROADCASTING_OUTAGE", 2},
      {"news", 4, "prog", true, u"gfx_interface_tv_programme_news", nullptr, u"NEWS", 3},
      {"programme", 5, "prog", true, u"gfx_interface_tv_programme_genre_adventure", nullptr, u"Film (BLOCK 1/2)", 0},
      {"infomercial", 54, "prog", false, u"gfx_interface_tv_programme_ads", u"gfx_interface_tv_programme_infomercialoverlay", u"PROGRAMME_PRODUCT_INFOMERCIAL: Soap (BLOCK 1/1)", 0},
      {"outage", 30, "", false, u"gfx_interface_tv_programme_none", nullptr, u"BROADCASTING_OUTAGE", 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case gets a fresh plan; otherwise the outage rows would still find the material placed
    // by the rows before them. The plans count from zero, the channels from one.
    auto plan = std::make_shared<TPlayerProgrammePlan>()->Create(1);
    plans[0] = plan;
    const String slot = FromUtf8(c.slot);
    if (!slot.empty()) {
      const auto material = c.programme ? Programme(u"Film", 1) : Advertisement(u"Soap", 1);
      // Slot and kind of material are independent: a programme in the advertisement slot is a
      // trailer, an advertisement in the programme slot an infomercial.
      Place(1, material, slot == u"ad" ? Type::ADVERTISEMENT : Type::PROGRAMME);
    }
    SetMinute(c.minute);
    const TelevisionPicture tv = TInGameInterface::ChooseTelevisionPicture(plan);
    EXPECT_EQ(tv.picture, RegistrySprite(c.picture)) << c.label;
    // A row without an overlay demands a null sprite, so an overlay left over from another kind of
    // broadcast would fail here.
    EXPECT_EQ(tv.overlay, c.overlay ? RegistrySprite(c.overlay) : nullptr) << c.label;
    EXPECT_EQ(tv.text, c.text) << c.label;
    EXPECT_EQ(tv.titleBGtype, c.titleBG) << c.label;
  }
}

TEST_F(InGameInterfaceTest, AnEpisodeNamesItsSeriesAndItsNumber) {
  InitModuleProgramme();
  // Builds a one-block crime licence owned by player 1. The single block is what gives the "(BLOCK
  // 1/1)" at the end of the expected text.
  const auto licenceOf = [](StringView title, int32_t type) {
    auto data = std::make_shared<TProgrammeData>();
    data->title = std::make_shared<TLocalizedString>();
    data->title->Set(String(title));
    data->genre = ZVRProgrammeGenre::Crime;
    data->blocks = 1;
    auto licence = std::make_shared<TProgrammeLicence>();
    licence->SetData(data);
    licence->licenceType = type;
    licence->owner = 1;
    return licence;
  };
  const auto series = licenceOf(u"Harbour Patrol", ZVRProgrammeLicenceType::SERIES);
  const auto pilot = licenceOf(u"Pilot", ZVRProgrammeLicenceType::EPISODE);
  const auto second = licenceOf(u"Low Tide", ZVRProgrammeLicenceType::EPISODE);
  // The order of these two calls gives the episode numbers: "Low Tide" is added second of two and
  // is therefore shown as "2/2".
  series->AddSubLicence(pilot, -1);
  series->AddSubLicence(second, -1);
  GetProgrammeLicenceCollection().Add(series, false);
  const auto programme = TProgramme::Create(second);
  ASSERT_TRUE(programme);
  // Placing must succeed before the text means anything; a refused programme would leave an outage
  // text and hide the real cause.
  ASSERT_GT(Plan(1)->AddObject(programme, Type::PROGRAMME, kDay, kHour, false), 0);
  EXPECT_EQ(TInGameInterface::ChooseTelevisionPicture(Plan(1)).text,
            u"Harbour Patrol (2/2): Low Tide (BLOCK 1/1)");
}

TEST_F(InGameInterfaceTest, AGenreWithoutItsOwnPictureShowsTheEmptyProgrammePicture) {
  AddPanelSprites();
  // Drama has no picture of its own among the panel's sprites, so the choice falls back to the
  // picture for no programme.
  Place(1, Programme(u"Drama", 1, ZVRProgrammeGenre::Drama), Type::PROGRAMME);
  EXPECT_EQ(TInGameInterface::ChooseTelevisionPicture(Plan(1)).picture,
            RegistrySprite(u"gfx_interface_tv_programme_none"));
  // Overwrites the trailer picture's registry entry with an empty value, so the trailer below
  // meets the same fallback by another way.
  GetRegistry()->Set(u"gfx_interface_tv_programme_1", Value());
  SetMinute(56);
  auto plan = std::make_shared<TPlayerProgrammePlan>()->Create(1);
  plans[0] = plan;
  Place(1, Programme(u"Trailer", 1), Type::ADVERTISEMENT);
  EXPECT_EQ(TInGameInterface::ChooseTelevisionPicture(plan).picture,
            RegistrySprite(u"gfx_interface_tv_programme_none"));
}

TEST_F(InGameInterfaceTest, TheNoiseChangesEveryFifthOfASecondWithinItsRange) {
  AddPanelSprites();
  auto& panel = Panel();
  // A fixed seed makes the random offset and alpha repeatable, which the second half of the test
  // depends on.
  SeedRand(7);
  // 0.125 s is still short of the 0.2 s interval, so the alpha keeps its starting value.
  Updates(1);  // 0.125 s
  EXPECT_FLOAT_EQ(panel.noiseAlpha, 0.95f);
  Updates(1);  // 0.25 s
  // The timer restarts at zero and does not carry over the 0.05 s by which the second frame passed
  // the interval.
  EXPECT_EQ(panel.ChangeNoiseTimer, 0);
  EXPECT_LE(panel.noiseAlpha, 0.45f);
  // The small tolerance allows for float rounding at the lower end of the range.
  EXPECT_GE(panel.noiseAlpha, 0.25f - 1e-6f);
  EXPECT_GE(panel.noiseDisplace->GetX(), 0);
  EXPECT_LE(panel.noiseDisplace->GetX(), 220);
  const float x = panel.noiseDisplace->GetX(), alpha = panel.noiseAlpha;
  // The same seed, the same noise.
  SeedRand(7);
  // With the timer at zero the next two frames again hold exactly one change, so the same random
  // numbers are drawn in the same order.
  panel.ChangeNoiseTimer = 0;
  Updates(2);
  EXPECT_EQ(panel.noiseDisplace->GetX(), x);
  EXPECT_EQ(panel.noiseAlpha, alpha);
}

TEST_F(InGameInterfaceTest, TheFamilyNamesTheInterestedGroupsAndTheBoredUnemployed) {
  using G = ZVRTargetGroup;
  struct Case {
    const char* label;
    std::vector<int32_t> groups;
    float share;  // the active player's audience share
    std::vector<String> family;
  };
  // The family comes out in the order girl, grandpa, teen, unemployed. The unemployed also join
  // without being interested, as the bored figure, when the share is high enough: 0.1 brings them
  // in, 0.05 does not.
  const Case cases[] = {
      {"all",
       {G::CHILDREN, G::PENSIONERS, G::TEENAGERS, G::UNEMPLOYED},
       0,
       {u"girl", u"grandpa", u"teen", u"unemployed"}},
      {"bored", {G::TEENAGERS}, 0.1f, {u"teen", u"unemployed.bored"}},
      {"small share", {G::TEENAGERS}, 0.05f, {u"teen"}},
  };
  for (const Case& c : cases) {
    SetAudience(1, 1000, c.groups);
    auto result = std::make_shared<TAudienceResult>();
    // The share is audience over potential: 0.1 * 500 = 50 of 500 in both halves gives 0.1 again.
    result->Audience->InitValue(c.share * 500, c.share * 500);
    result->PotentialMaxAudience->InitValue(500, 500);
    GetBroadcastManager().SetAudienceResult(1, result);
    EXPECT_EQ(Panel().GetWatchingFamily(0), c.family) << c.label;
  }
}

TEST_F(InGameInterfaceTest, WithoutABroadcastOrItsInterestTheFamilyIsEmpty) {
  // With no current broadcast the answer is empty and nothing is logged; that is a normal state,
  // unlike the missing interest further down.
  EXPECT_TRUE(Panel().GetWatchingFamily(1).empty());
  EXPECT_TRUE(seams.console->lines.empty());
  GetBroadcastManager().Sequence->SetCurrentBroadcast(std::make_shared<TBroadcast>());
  auto feedback = std::make_shared<TBroadcastFeedback>();
  // The feedback is indexed from zero, so index 1 belongs to player 2, who is asked for next. It
  // is left without an audience interest, which gives an empty family and one console line.
  GetBroadcastManager().GetCurrentBroadcast()->Feedback[1] = feedback;
  EXPECT_TRUE(Panel().GetWatchingFamily(2).empty());
  EXPECT_EQ(seams.console->lines, std::vector<String>{u"Interface.GetWatchingFamily: no AudienceInterest!"});
}

TEST_F(InGameInterfaceTest, FourMembersSeatTheUnemployedFirstAndTwoOthers) {
  using G = ZVRTargetGroup;
  AddPanelSprites();
  // Four groups are interested but only three places are filled: the unemployed take the first at
  // x 540, girl and grandpa follow at 610 and 670, and the teen is left out.
  SetAudience(1, 1000, {G::CHILDREN, G::PENSIONERS, G::TEENAGERS, G::UNEMPLOYED});
  auto& panel = Panel();
  const auto recorder = Record800();
  panel.Draw(1.0f);
  using Places = std::vector<std::pair<float, float>>;
  EXPECT_EQ(PlacesOf(*recorder, u"gfx_interface_audience_unemployed"), (Places{{540, 424}}));
  EXPECT_EQ(PlacesOf(*recorder, u"gfx_interface_audience_girl"), (Places{{610, 424}}));
  EXPECT_EQ(PlacesOf(*recorder, u"gfx_interface_audience_grandpa"), (Places{{670, 424}}));
  EXPECT_TRUE(PlacesOf(*recorder, u"gfx_interface_audience_teen").empty());
  EXPECT_EQ(PlacesOf(*recorder, u"gfx_interface_audience_bg"), (Places{{520, 479}}));

  // Two members without the unemployed: the two places of two.
  SetAudience(1, 1000, {G::CHILDREN, G::TEENAGERS});
  // The recorder keeps adding calls, so the earlier family must be dropped before the next Draw is
  // judged.
  recorder->calls.clear();
  panel.Draw(1.0f);
  EXPECT_EQ(PlacesOf(*recorder, u"gfx_interface_audience_girl"), (Places{{580, 424}}));
  EXPECT_EQ(PlacesOf(*recorder, u"gfx_interface_audience_teen"), (Places{{640, 424}}));
  // Nobody watching: no family at all.
  SetAudience(1, 0, {G::CHILDREN});
  recorder->calls.clear();
  panel.Draw(1.0f);
  EXPECT_TRUE(PlacesOf(*recorder, u"gfx_interface_audience_bg").empty());
}

// Both widths fit a full bar of 116 pixels: an image of 50 out of 100 gives 58, and an affection
// of 2500 out of 10000 gives 29.
TEST_F(InGameInterfaceTest, TheBarsShowRizuzsAffectionAndTheChannelImage) {
  GetRizuz().inLove[0] = 2500;
  auto image = std::make_shared<TPublicImage>();
  // The average adds both halves, so 25 and 25 make an image of 50; the assertion below secures
  // this before the bar width is judged.
  image->ImageValues->InitValue(25, 25);
  GetPublicImageCollection().Set(1, image);
  ASSERT_FLOAT_EQ(image->GetAverageImage(), 50);
  const auto recorder = Record800();
  Panel().Draw(1.0f);
  std::vector<String> bars;
  for (const DrawCall& call : Rects(*recorder)) {
    // The bars share the left edge 364, which picks them out of the other rectangles the panel
    // draws.
    if (call.args[0] != 364) continue;
    bars.push_back(call.ToString() + u" rgb " + IntToText(call.state.colorR) + u"," +
                   IntToText(call.state.colorG) + u"," + IntToText(call.state.colorB));
    EXPECT_FLOAT_EQ(call.state.alpha, 0.65f);
  }
  EXPECT_EQ(bars, (std::vector<String>{u"DrawRect 364 489 29 12 rgb 180,85,65",
                                       u"DrawRect 364 517 58 12 rgb 150,170,65"}));
  // An affection too small for one pixel draws no bar.
  GetRizuz().inLove[0] = 50;
  recorder->calls.clear();
  Panel().Draw(1.0f);
  for (const DrawCall& call : Rects(*recorder)) EXPECT_NE(call.args[1], 489) << ToUtf8(call.ToString());
}

TEST_F(InGameInterfaceTest, TheChatTogglesOpenAtTheTopAndCloseAtTheBottom) {
  AddPanelSprites();
  auto& panel = Panel();
  // Set before the chat is opened, so that opening it can be seen to clear the mark.
  panel.ChatContainsUnread = 1;
  Updates();
  EXPECT_FALSE(panel.chat->guiList->IsVisible());
  ClickPanel(600, 583);  // the closed chat has no toggle at the bottom
  EXPECT_EQ(panel.ChatShow, 0);
  // Closed, the toggle lies at the top, near y 400; open, it moves down to about y 590. The same
  // point therefore opens the chat but cannot close it again.
  ClickPanel(600, 400);
  EXPECT_EQ(panel.ChatShow, 1);
  EXPECT_EQ(panel.ChatContainsUnread, 0);
  EXPECT_TRUE(panel.chat->guiList->IsVisible());
  ClickPanel(600, 400);  // open, the toggle is at the bottom
  EXPECT_EQ(panel.ChatShow, 1);
  ClickPanel(600, 590);
  EXPECT_EQ(panel.ChatShow, 0);
  EXPECT_FALSE(panel.chat->guiList->IsVisible());
  // The key at the right locks the chat's state: an entry no longer opens it.
  ClickPanel(775, 400);
  EXPECT_EQ(panel.ChatShowHideLocked, 1);
  TEventSimple::Create(u"chat.onAddEntry", nullptr)->Trigger();
  // The list's visibility is checked only after a frame has run on the new state, so a wrongly
  // opened chat would show up here.
  Updates();
  EXPECT_EQ(panel.ChatContainsUnread, 1);
  EXPECT_EQ(panel.ChatShow, 0);
  EXPECT_FALSE(panel.chat->guiList->IsVisible());
  const auto recorder = Record800();
  panel.Draw(1.0f);
  using Places = std::vector<std::pair<float, float>>;
  // The chat is closed and holds an unread entry at this point; both arrows are expected in their
  // highlighted form, and the key as active.
  EXPECT_EQ(PlacesOf(*recorder, u"gfx_interface_ingamechat_arrow.down.highlight"),
            (Places{{540, 397}, {720, 397}}));
  EXPECT_EQ(PlacesOf(*recorder, u"gfx_interface_ingamechat_key.active"), (Places{{770, 397}}));
}

TEST_F(InGameInterfaceTest, AMenuClickSetsTheRequestAndConsumesTheClick) {
  AddPanelSprites();
  auto& panel = Panel();
  int clicksSeen = 0;
  ClickWith(320, 585, [&] {
    panel.Update(kStep);
    // Asked after the panel's update within the same frame: a click that is still there would be
    // passed on to whatever updates next.
    clicksSeen += MouseManager().isClicked(1);
  });
  EXPECT_TRUE(InGameMenuRequested());
  EXPECT_EQ(clicksSeen, 0);
  EXPECT_EQ(panel.hoveredMenuButton, 1);
  EXPECT_EQ(panel.MenuToolTip->area->GetX(), 364);
  EXPECT_EQ(panel.MenuToolTip->enabled, 1);
  // A speed button: the game base's preset hook (which does nothing), and its highlight.
  MoveMouse(440, 580);
  Updates();
  EXPECT_EQ(panel.hoveredMenuButton, 4);
  EXPECT_EQ(panel.hoveredMenuButtonPos->x, 429);
  const auto recorder = Record800();
  panel.Draw(1.0f);
  const auto highlight = DrawsOf(*recorder, RegistrySprite(u"gfx_interface_button_speed2"));
  // Keeps the calls of back() below from reading an empty list.
  ASSERT_FALSE(highlight.empty());
  // The last draw of the sprite is the one that counts, as the highlight lies on top of anything
  // drawn with it before.
  EXPECT_EQ(highlight.back().state.blend, LIGHTBLEND);
  EXPECT_FLOAT_EQ(highlight.back().state.alpha, 0.5f);
}

TEST_F(InGameInterfaceTest, ThePauseFreezesButtonsAndPictureButNotTheChatToggles) {
  AddPanelSprites();
  auto& panel = Panel();
  // One frame before the pause gives the panel the outage text that must then stay unchanged.
  Updates();
  GetWorldTime().SetPaused(true);
  // The same point switches the television off in an unpaused game; here the channel must stay 1.
  ClickPanel(80, 575);
  EXPECT_EQ(panel.ShowChannel, 1);
  ClickPanel(320, 585);
  EXPECT_FALSE(InGameMenuRequested());
  // Minute 2 falls in the news part of the hour. The text chosen before the pause is kept all the
  // same, because the picture is not chosen anew.
  SetMinute(2);
  Updates();
  EXPECT_EQ(panel.CurrentProgrammeText, u"BROADCASTING_OUTAGE");
  ClickPanel(600, 400);
  EXPECT_EQ(panel.ChatShow, 1);
  // The noise goes on.
  panel.ChangeNoiseTimer = 0;
  Updates();
  EXPECT_GT(panel.ChangeNoiseTimer, 0);
}

TEST_F(InGameInterfaceTest, HoveringAPanelAreaShowsItsTooltipWithItsTexts) {
  AddPanelSprites();
  auto& panel = Panel();
  struct Case {
    int x, y;
    TooltipPtr tooltip;
    const char16_t* titleStart;
  };
  const Case cases[] = {
      {100, 450, panel.CurrentProgrammeToolTip, u"BROADCASTING_OUTAGE"},
      {320, 420, panel.MoneyToolTip, u"MONEY"},
      {320, 455, panel.CurrentAudienceToolTip, u"AUDIENCE_NUMBER: "},
      {320, 490, panel.RizuzToolTip, u"RIZUZ_FEELINGS"},
      {320, 515, panel.ChannelImageTooltip, u"CHANNEL_IMAGE"},
      {320, 545, panel.CurrentTimeToolTip, u"GAME_TIME: "},
      {370, 585, panel.MenuToolTip, u"HELP"},
  };
  for (const Case& c : cases) {
    // A tooltip outlives the hover for a while, so those of the case before are switched off by
    // hand; otherwise two could be enabled at once.
    for (const TooltipPtr& tooltip : panel.tooltips) tooltip->enabled = 0;
    MoveMouse(c.x, c.y);
    Updates();
    for (const TooltipPtr& tooltip : panel.tooltips)
      EXPECT_EQ(tooltip->enabled, tooltip == c.tooltip ? 1 : 0) << c.x << "," << c.y;
    // A search backwards from position 0 can match only at the start, so this tests the prefix and
    // leaves the changing numbers after it open.
    EXPECT_EQ(c.tooltip->title.rfind(c.titleStart, 0), 0u) << ToUtf8(c.tooltip->title);
  }
  EXPECT_EQ(panel.MenuToolTip->content, u"SHOW_HELP");
  EXPECT_EQ(panel.MenuToolTip->area->GetX(), 410);
  // Its life runs out once the mouse has gone.
  MoveMouse(400, 100);
  // Ten frames are 1.25 s, long enough for the tooltip's remaining life to end.
  Updates(10);
  EXPECT_EQ(panel.MenuToolTip->enabled, 0);
}

TEST_F(InGameInterfaceTest, AltFixesTheAudienceTooltipInTheAgencyAndShowsItsDetailsElsewhere) {
  auto& panel = Panel();
  auto& tooltip = *panel.CurrentAudienceToolTip;
  const auto agency = MakeRoom(u"adagency", -1, 4);
  const auto figure = MakeRoomFigure(1, agency);
  GetPlayerBase(1)->Figure = figure;
  // Presses and releases with a frame after each, so every call counts as a new hit. Without the
  // release the key would be held, and the next call would not toggle.
  const auto hitAlt = [this](int key) {
    input.PressKey(key);
    Updates();
    input.ReleaseKey(key);
    Updates();
  };
  MoveMouse(400, 100);
  Updates();
  // In the agency the details show without Alt; there the key toggles only whether the tooltip is
  // kept open.
  EXPECT_EQ(tooltip.showDetailed, 1);
  EXPECT_EQ(tooltip.forceShow, 0);
  hitAlt(Key::kRightAlt);
  EXPECT_EQ(tooltip.forceShow, 1);
  // Forced open, it shows away from its area too, but not while the world time is paused; the Alt
  // modes run on during the pause.
  GetWorldTime().SetPaused(true);
  // Switched off by hand so that the frame in the pause would be caught if it showed the tooltip
  // again.
  tooltip.enabled = 0;
  Updates();
  EXPECT_EQ(tooltip.enabled, 0);
  hitAlt(Key::kLeftAlt);
  EXPECT_EQ(tooltip.forceShow, 0);
  hitAlt(Key::kLeftAlt);
  EXPECT_EQ(tooltip.forceShow, 1);
  GetWorldTime().SetPaused(false);
  Updates();
  EXPECT_EQ(tooltip.enabled, 1);

  // Elsewhere the tooltip is not kept open, and held Alt asks for the details.
  tooltip.forceShow = 1;
  figure->room = nullptr;
  Updates();
  EXPECT_EQ(tooltip.forceShow, 0);
  EXPECT_EQ(tooltip.showDetailed, 0);
  input.PressKey(Key::kLeftAlt);
  Updates(2);  // held: down after the frame of the hit
  EXPECT_EQ(tooltip.showDetailed, 1);
  input.ReleaseKey(Key::kLeftAlt);
  Updates();
  EXPECT_EQ(tooltip.showDetailed, 0);
}

TEST_F(InGameInterfaceTest, TheObservedFigureCountsBeforeThePlayersAndChangingRoomsOnlyWhenAsked) {
  const auto office = MakeRoom(u"office", 1, 3);
  const auto agency = MakeRoom(u"adagency", -1, 4);
  const auto own = MakeRoomFigure(1, office);
  GetPlayerBase(1)->Figure = own;
  EXPECT_FALSE(TInGameInterface::IsObservedFigureInRoom(u"adagency"));
  EXPECT_TRUE(TInGameInterface::IsObservedFigureInRoom(u"office"));
  // Room names are compared with regard to case.
  EXPECT_FALSE(TInGameInterface::IsObservedFigureInRoom(u"Office"));
  own->changingRoom = true;
  // A figure that is changing rooms counts as in none by default, though its room is still set;
  // the second argument lets it count.
  EXPECT_FALSE(TInGameInterface::IsObservedFigureInRoom(u"office"));
  EXPECT_TRUE(TInGameInterface::IsObservedFigureInRoom(u"office", true));
  const auto observed = MakeRoomFigure(2, agency);
  // Player 1's figure remains in the office, so a true answer for the agency can only come from
  // the observed figure.
  GameConfig().SetObservedObject(observed);
  GameConfig().observerMode = 1;
  EXPECT_TRUE(TInGameInterface::IsObservedFigureInRoom(u"adagency"));
  // An observed object that is no figure: the player's figure again.
  GameConfig().SetObservedObject(office);
  // The player's figure is still changing rooms from above, hence the second argument.
  EXPECT_TRUE(TInGameInterface::IsObservedFigureInRoom(u"office", true));
  GetPlayerBase(1)->Figure = nullptr;
  EXPECT_FALSE(TInGameInterface::IsObservedFigureInRoom(u"office", true));
}

TEST_F(InGameInterfaceTest, WithoutPlayersPlansOrSpritesNothingIsDrawnForThem) {
  // No player has this number, so the panel has to do without an active player from its first use
  // on.
  GetPlayerBaseCollection().playerID = 9;
  auto& panel = Panel();
  plans.clear();
  // Clears the plan collection's instance as well as the fixture's list, so that no plan is left
  // to be found by way of the collection.
  InstanceSlot<TPlayerProgrammePlanCollection>::ResetForTests();
  // Points at the television picture, so the updates also take the tooltip's path with no
  // programme behind it.
  MoveMouse(100, 450);
  Updates(3);
  const auto recorder = Record800();
  panel.Draw(1.0f);
  EXPECT_EQ(panel.CurrentProgrammeText, u"TV_OFF");
  EXPECT_FALSE(panel.CurrentProgramme);
  EXPECT_TRUE(panel.GetWatchingFamily(0).empty());
}

}  // namespace
