/*
 * Checks the texts of the interface panel's tooltips: programme, money, Rizuz, channel images,
 * time, menu buttons and audience. The fixture sets up two players and makes player 1 the active
 * one, and each test then changes shared game state, such as the plans, the clock or the finance
 * book, before it asks a text function for its title and content. The texts are built from that
 * state at the moment of the call, so the state has to be set first. Expected strings are compared
 * with their markup, so a changed colour or line break fails a test too.
 */
#include "game/ingame/interfacetooltips.h"

#include <gtest/gtest.h>

#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/functions.h"
#include "game/base/player.h"
#include "game/base/playerfinance.h"
#include "game/broadcast/advertisement.h"
#include "game/ingame/rizuz.h"
#include "game/ingame/tooltipaudience.h"
#include "game/programming/newsshow.h"
#include "game/programming/programmeplantest.h"
#include "support/language.h"

namespace {

// Without a language every key reads as itself, so the expected texts show the keys.
class InterfaceTooltipTest : public ProgrammePlanTest {
 protected:
  InterfaceTooltipTest() {
    InitModuleInterfaceTooltips();
    InitModulePlayerFinance();
    AddPlayer(1, u"Ann TV");
    AddPlayer(2, u"Bob TV");
    GetPlayerCollection().playerID = 1;
  }

  static void AddPlayer(int32_t id, StringView channel) {
    auto player = std::make_shared<TPlayer>();
    player->playerID = id;
    player->channelname = String(channel);
    GetPlayerCollection().Set(id, player);
  }

  // Puts the material into the plan's slot of the kind at day 1 and the hour.
  static void Place(Plan& target, const std::shared_ptr<TBroadcastMaterial>& material, int32_t slotType,
                    int32_t hour) {
    // Hours count on from day 0, so hour 20 becomes 44, and hour 24 becomes 48, the first hour of
    // day 2.
    target.SetObjectArrayEntry(material, slotType, target.GetArrayIndex(24 + hour));
  }

  // A real spot of a contract of player 1, titled.
  std::shared_ptr<TAdvertisement> Spot(StringView title) {
    const auto contract = ContractOf(Advertisement(u"unused"));
    // A fresh localized string replaces the contract's own title, so the tooltip can only show the
    // given text.
    contract->title = std::make_shared<TLocalizedString>();
    contract->title->Set(String(title));
    return std::make_shared<TAdvertisement>()->Create(contract);
  }

  static String Content(const std::shared_ptr<Plan>& target) {
    return ProgrammeTooltipTexts(u"TV", target).content;
  }

  // No test here sets an audience, so programme contents start with this zero line.
  const String audience = u"AUDIENCE_NUMBER: 0 (0.00%)";
};

}  // namespace

TEST_F(InterfaceTooltipTest, WithTheTelevisionOffTheTooltipAsksToTurnItOn) {
  const TooltipTexts texts = ProgrammeTooltipTexts(u"TV_OFF", nullptr);
  EXPECT_EQ(texts.title, u"TV_OFF");
  EXPECT_EQ(texts.content, u"TV_TURN_IT_ON");
}

TEST_F(InterfaceTooltipTest, TheOwnChannelNamesWhatComesNextByTheMinute) {
  // Kept in a variable because it is placed twice and its contract supplies the expected minimum
  // audience below.
  const auto spot = Spot(u"Soap ad");
  // Two blocks long, so it also fills 21:00; that is why 21:02 expects block 2/2.
  Place(*plan, Programme(u"Movie", 2), Type::PROGRAMME, 20);
  Place(*plan, Programme(u"Late"), Type::PROGRAMME, 22);
  Place(*plan, spot, Type::ADVERTISEMENT, 20);
  // A programme in an advertisement slot is announced as a trailer; the spot placed as a programme
  // below is the reverse and reads as an infomercial.
  Place(*plan, Programme(u"Teaser"), Type::ADVERTISEMENT, 21);
  Place(*plan, spot, Type::ADVERTISEMENT, 23);
  Place(*plan, Spot(u"Shop"), Type::PROGRAMME, 24);  // day 2, 0:00
  // The news list of an hour without a news show: three numbered lines, each with a dash pair.
  const String empty = u"\n\n1/3: -/-\n2/3: -/-\n3/3: -/-";
  const String minimum = TFunctions::convertValue(spot->contract->GetMinAudience(), 2, 0, u",");
  struct Case {
    int32_t hour, minute;
    String next;
  };
  // The minute picks the block: at 21:02 the programme of the running hour, at half past the
  // hour's advertisement, from 22:55 on the next hour's programme. So 21:57 names Late at 22:00,
  // and 23:58 crosses midnight to the infomercial of day 2. At 23:30 a spot is planned but no
  // programme runs at 23:00, which makes it invalid and its heading red.
  const Case cases[] = {
      {21, 57, u"\n \n|b|NEXT_PROGRAMME:|/b|\nLate (BLOCK 1/1)"},
      {21, 2, empty + u"\n \n|b|NEXT_PROGRAMME:|/b|\nMovie (BLOCK 2/2)"},
      {20, 30,
       u"\n \n|b||color=100,150,100|NEXT_ADBLOCK:|/color||/b|\n|b|Soap ad|/b|\nMIN_AUDIENCE: "
       u"|color=100,200,100|" +
           minimum + u"|/color|"},
      {21, 30, u"\n \n|b|NEXT_ADBLOCK:|/b|\nTRAILER: Teaser"},
      {22, 30, u"\n \n|b||color=200,100,100|NEXT_ADBLOCK:|/color||/b|\nNEXT_NOTHINGSET"},
      {23, 30,
       u"\n \n|b||color=200,100,100|NEXT_ADBLOCK:|/color||/b|\nSoap ad (INVALID_BY_BROADCAST_OUTAGE)"},
      {22, 55, u"\n \n|b||color=200,100,100|NEXT_PROGRAMME:|/color||/b|\nNEXT_NOTHINGSET"},
      {23, 58, u"\n \n|b|NEXT_PROGRAMME:|/b|\nPROGRAMME_PRODUCT_INFOMERCIAL: Shop (BLOCK 1/1)"},
  };
  for (const Case& c : cases) {
    SetTime(1, c.hour, c.minute);
    EXPECT_EQ(Content(plan), audience + c.next) << c.hour << ":" << c.minute;
  }
  // At this same time the own plan names its soap ad, so the difference comes from the channel.
  SetTime(1, 20, 30);
  EXPECT_EQ(Content(plan2), audience) << "another channel shows no next block";
}

TEST_F(InterfaceTooltipTest, TheNewsOfTheFirstMinutesAreListedAfterAnEmptyLine) {
  // The other channel's plan adds no next block, so the content ends with the news; the null
  // second slot must read as a dash pair.
  Place(*plan2, TNewsShow::Create(u"show", 2, Programme(u"First"), nullptr, Programme(u"Third")),
        Type::NEWSSHOW, 20);
  SetTime(1, 20, 2);
  EXPECT_EQ(Content(plan2), audience + u"\n\n1/3: First\n2/3: -/-\n3/3: Third");
  // Minute 5 is the first without the news list.
  SetTime(1, 20, 5);
  EXPECT_EQ(Content(plan2), audience);
}

TEST_F(InterfaceTooltipTest, MoneyDebtAndTodaysProfit) {
  const auto book = GetPlayerFinance(1, -1);
  book->money = 1234567;
  const String money = u"|b|MONEY:|/b| 1.234.567CURRENCY\n";
  struct Case {
    const char* what;
    int32_t credit;
    int64_t profit;
    String rest;
  };
  const Case cases[] = {
      {"no debt, no profit", 0, 0,
       u"|b|DEBT:|/b| |color=0,200,100|0CURRENCY|/color|\n"
       u"|b|FINANCES_TODAYS_INCOME:|/b| |color=100,100,100|0CURRENCY|/color|"},
      {"debt and a loss", 5000, -2500,
       u"|b|DEBT:|/b| |color=200,100,100|5.000CURRENCY|/color|\n"
       u"|b|FINANCES_TODAYS_INCOME:|/b| |color=200,100,100|-2.500CURRENCY|/color|"},
      {"a profit", 0, 12000,
       u"|b|DEBT:|/b| |color=0,200,100|0CURRENCY|/color|\n"
       u"|b|FINANCES_TODAYS_INCOME:|/b| |color=100,200,100|+12.000CURRENCY|/color|"},
  };
  for (const Case& c : cases) {
    book->credit = c.credit;
    book->revenue_before = 100000;
    // The day's profit is the difference of the two revenues: a profit of -2500 gives 97500
    // against 100000 and shows as -2.500.
    book->revenue_after = 100000 + c.profit;
    const TooltipTexts texts = MoneyTooltipTexts();
    EXPECT_EQ(texts.title, u"MONEY");
    EXPECT_EQ(texts.content, money + c.rest) << c.what;
  }
}

TEST_F(InterfaceTooltipTest, RizuzFeelingsByAffection) {
  struct Case {
    int32_t love;
    const char16_t* key;
  };
  // The values sit on both sides of the steps, such as 999 and 1000 or 7499 and 7500; 0 has a text
  // of its own that 1 already leaves.
  const Case cases[] = {{0, u"THERE_IS_NO_LOVE_IN_THE_AIR_YET"},
                        {1, u"RIZUZ_KNOWS_WHO_YOU_ARE"},
                        {999, u"RIZUZ_KNOWS_WHO_YOU_ARE"},
                        {1000, u"RIZUZ_SEEMS_TO_LIKE_YOU"},
                        {2000, u"RIZUZ_SEEMS_TO_LIKE_YOU_A_BIT_MORE"},
                        {4000, u"RIZUZ_LOVES_YOU"},
                        {7499, u"RIZUZ_LOVES_YOU"},
                        {7500, u"RIZUZ_REALLY_LOVES_YOU"},
                        {10000, u"RIZUZ_REALLY_LOVES_YOU"}};
  for (const Case& c : cases) {
    // The list starts at 0, so this is the affection for player 1, the active one.
    GetRizuz().inLove[0] = c.love;
    const TooltipTexts texts = RizuzTooltipTexts();
    EXPECT_EQ(texts.title, u"RIZUZ_FEELINGS");
    EXPECT_EQ(texts.content, c.key) << c.love;
  }
}

TEST_F(InterfaceTooltipTest, ChannelImagesWithTheActivePlayersLineInBold) {
  TPublicImage::Create(1);
  TPublicImage::Create(2)->ImageValues->InitValue(30, 30);
  // Moves the bold markup to the second line; with the fixture's player 1 it would be on Ann's.
  GetPlayerCollection().playerID = 2;
  const TooltipTexts texts = ChannelImageTooltipTexts();
  EXPECT_EQ(texts.title, u"CHANNEL_IMAGE");
  const String second = MathHelper::NumberToString(GetPublicImageOfPlayer(2)->GetAverageImage(), 2, 0);
  EXPECT_EQ(texts.content, u"Ann TV: 0.00%\n|b|Bob TV: " + second + u"%|/b|");
}

TEST_F(InterfaceTooltipTest, TheTimeTooltip) {
  SetTime(1, 9, 5);
  const TooltipTexts texts = TimeTooltipTexts();
  EXPECT_EQ(texts.title, u"GAME_TIME: " + GetWorldTime().GetFormattedTime(-1, u"h:i"));
  // The first 22 characters end inside the weekday key, which leaves the weekday open. Days count
  // from 0, so day 1 is shown as 2.
  EXPECT_EQ(texts.content.substr(0, 22), u"|b|GAMEDAY:|/b| 2 (WEE");
  EXPECT_NE(texts.content.find(u"\n|b|DAY_OF_YEAR:|/b| "), String::npos);
  EXPECT_NE(texts.content.find(u"\n|b|DATE:|/b| "), String::npos);
  EXPECT_NE(texts.content.find(u" (SEASON_"), String::npos);
}

TEST_F(InterfaceTooltipTest, MenuButtons) {
  EXPECT_EQ(MenuButtonTooltipTexts(1).title, u"MENU");
  EXPECT_EQ(MenuButtonTooltipTexts(1).content, u"OPEN_MENU");
  EXPECT_EQ(MenuButtonTooltipTexts(2).title, u"HELP");
  EXPECT_EQ(MenuButtonTooltipTexts(2).content, u"SHOW_HELP");
  // Set only after the checks above, which need keys that read as themselves. The speed text needs
  // a real entry to show that the placeholder is filled; buttons 3 to 5 give speeds 1 to 3.
  UseEnglishForTests(u"SET_SPEED_TO_X = Speed %SPEED%, please");
  for (int32_t button = 3; button <= 5; ++button) {
    EXPECT_EQ(MenuButtonTooltipTexts(button).title, u"GAMESPEED");
    EXPECT_EQ(MenuButtonTooltipTexts(button).content, u"Speed " + IntToText(button - 2) + u", please");
  }
  // A number without a button gives an empty title.
  EXPECT_EQ(MenuButtonTooltipTexts(0).title, u"");
}

TEST_F(InterfaceTooltipTest, TheAudienceTooltipGetsItsTitleOnlyWithAPlan) {
  TTooltip::titleFont = TTooltip::contentFont = std::make_shared<TBitmapFont>();  // no font files needed
  auto tooltip = std::make_shared<TTooltipAudience>();
  // Without a plan the call reports false and leaves the title untouched.
  EXPECT_FALSE(FillAudienceTooltip(*tooltip, nullptr));
  EXPECT_EQ(tooltip->title, u"");
  EXPECT_TRUE(FillAudienceTooltip(*tooltip, plan));
  EXPECT_EQ(tooltip->title, audience);
  EXPECT_EQ(tooltip->audienceResult, GetBroadcastManager().GetAudienceResult(1));
}
