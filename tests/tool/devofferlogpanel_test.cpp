// The offer log: what the agency's announcements log, the reset by the replace button, the
// listeners handed from one log to the next, the rows a column shows, the clean-up of old entries
// and the row flash.
#include <gtest/gtest.h>

#include "devpanelfixture.h"
#include "game/ingame/ingameevents.h"
#include "tool/toolevents.h"

namespace {

class DevOfferLogPanelTest : public DevPanelTest {
 protected:
  // Created before a test announces anything, because the log learns of offers through its
  // listeners and sees no earlier events.
  DevOfferLogPanelTest() { log = TDevPanel_AdAgencyOfferLog::Create(); }

  // The time comes from the fixture's manual clock and moves only when a test advances it, so
  // entry times can be compared exactly.
  static int64_t Now() { return Time::GetAppTimeGone(); }

  std::shared_ptr<TDevPanel_AdAgencyOfferLog> log;
};

TEST_F(DevOfferLogPanelTest, RemovedThenAddedShowsInBothColumnsWithTheAddedTimeAsChangedTime) {
  const auto offer = Offer(u"Soap");
  const String guid = offer->GetGUID();
  Announce(AdAgencyEvent::kRemoveAdContract, offer);
  const int64_t removedAt = Now();
  seams.clock->Advance(700);
  Announce(u"ADAGENCY.addadcontract", offer);  // triggers match in any case
  EXPECT_EQ(log->GetRemovedTime(guid), removedAt);
  EXPECT_EQ(log->GetAddedTime(guid), removedAt + 700);
  EXPECT_EQ(log->GetChangedTime(guid), removedAt + 700);
  // A GUID that was never logged has the changed time 0.
  EXPECT_EQ(log->GetChangedTime(u"broadcastmaterialsource-adcontract-0"), 0);

  // The sorted lists are caches that rendering fills, so they are checked after a Render.
  log->Render();
  ASSERT_TRUE(log->addedAdContractsList && log->removedAdContractsList);
  EXPECT_EQ(log->addedAdContractsList->Count(), 1);
  EXPECT_EQ(log->removedAdContractsList->Count(), 1);
  seams.clock->Advance(100);
  Announce(AdAgencyEvent::kAddAdContract, offer);
  EXPECT_EQ(log->addedAdContractsList, nullptr) << "a change makes both caches stale";
  EXPECT_EQ(log->addedAdContracts->Count(), 1) << "one entry per GUID, the latest";
  // The second announcement overwrites the first one's time: 700 + 100 = 800 after the removal.
  EXPECT_EQ(log->GetAddedTime(guid), removedAt + 800);
}

TEST_F(DevOfferLogPanelTest, TheCachesAreSortedByTheRelativeMinimumAudience) {
  // Announced neither in rising nor in falling order, so the expected order can come only from
  // sorting.
  Announce(AdAgencyEvent::kAddAdContract, Offer(u"Large", 0.09f));
  Announce(AdAgencyEvent::kAddAdContract, Offer(u"Small", 0.01f));
  Announce(AdAgencyEvent::kAddAdContract, Offer(u"Middle", 0.05f));
  log->Render();
  std::vector<String> titles;
  for (const Value& value : *log->addedAdContractsList) titles.push_back(value.As<TAdContract>()->GetTitle());
  EXPECT_EQ(titles, (std::vector<String>{u"Small", u"Middle", u"Large"}));
}

TEST_F(DevOfferLogPanelTest, AColumnShowsTheRowsThatFitLeavingOutTheOldest) {
  log->SetPosition(270, 390);
  log->SetSize(525, 208);
  log->autoRemoveOutdated = false;
  // Sixteen offers with the same time and rising audiences from 0.01 to 0.025. Rows are 13 pixels
  // high, so a panel of 208 holds 208 / 13 = 16 of them, and the later offer makes one too many.
  for (int i = 0; i < 16; ++i) {
    Announce(AdAgencyEvent::kRemoveAdContract, Offer(u"Offer " + IntToText(100 + i), 0.01f + 0.001f * i));
  }
  // The later offer sorts last by its audience of 0.05 but is the newest. It has to stay while
  // "Offer 115" goes, which shows that age decides before the sort order does.
  seams.clock->Advance(1000);
  Announce(AdAgencyEvent::kRemoveAdContract, Offer(u"Later", 0.05f));  // last in the order
  Announce(AdAgencyEvent::kAddAdContract, Offer(u"Added"));
  // With a list set here, rendering also records the boxes it draws, and the test reads the rows
  // from them.
  log->drawnBoxes = std::make_shared<std::vector<DevPanelBox>>();
  log->Render();

  // Each row's title is its first text; the removed column starts 265 pixels right of the added one.
  std::vector<String> added, removed;
  float lastRowTop = 0;
  // Stops one box early because the body reads the box after the current one.
  for (std::size_t i = 0; i + 1 < log->drawnBoxes->size(); ++i) {
    const DevPanelBox& row = (*log->drawnBoxes)[i];
    // A box without text is a row's background and the box after it holds the title. The x limit
    // of 400 separates the columns, which start near 271 and 536.
    if (!row.text.empty()) continue;
    (row.x < 400 ? added : removed).push_back((*log->drawnBoxes)[i + 1].text);
    lastRowTop = std::max(lastRowTop, row.y);
  }
  EXPECT_EQ(added, (std::vector<String>{u"Added"}));
  std::vector<String> expected;
  for (int i = 0; i < 15; ++i) expected.push_back(u"Offer " + IntToText(100 + i));
  expected.push_back(u"Later");
  EXPECT_EQ(removed, expected) << "16 rows fit; of the older entries, the last in the order is left out";
  // The first row starts one pixel below the panel's top of 390, so the sixteenth starts at 391 +
  // 195 = 586.
  EXPECT_EQ(lastRowTop, 391 + 15 * 13);
  EXPECT_EQ(log->removedAdContracts->Count(), 17) << "the log keeps every entry";
}

TEST_F(DevOfferLogPanelTest, IgnoredChangesAndEventsWithoutAContractLogNothing) {
  log->ignoreAdAgencyChanges = true;
  Announce(AdAgencyEvent::kAddAdContract, Offer(u"Soap"));
  log->ignoreAdAgencyChanges = false;
  Announce(AdAgencyEvent::kAddAdContract, nullptr);
  // This event carries no data at all, while the one before it carries data with a null contract;
  // both have to be ignored.
  TEventSimple::Create(AdAgencyEvent::kRemoveAdContract)->Trigger();
  EXPECT_EQ(log->addedAdContracts->Count() + log->removedAdContracts->Count(), 0);
}

TEST_F(DevOfferLogPanelTest, TheReplaceButtonsEventResetsTheLog) {
  Announce(AdAgencyEvent::kAddAdContract, Offer(u"Soap"));
  // Any value but 0 would do: it makes the reset of this field visible.
  log->oldestEntryTime = 5;
  TEventSimple::Create(DevPanelAdAgencyOfferEvent::kReplaceContracts)->Trigger();
  EXPECT_EQ(log->addedAdContracts->Count(), 0);
  EXPECT_EQ(log->addedAdContractsList, nullptr);
  EXPECT_EQ(log->oldestEntryTime, 0);
}

TEST_F(DevOfferLogPanelTest, ANewLogTakesOverTheListenersOfThePreviousOne) {
  // The fixture has already created a log, so this is the second. Only the newest log listens,
  // otherwise one announcement would be recorded twice.
  const auto next = TDevPanel_AdAgencyOfferLog::Create();
  Announce(AdAgencyEvent::kAddAdContract, Offer(u"Soap"));
  EXPECT_EQ(next->addedAdContracts->Count(), 1);
  EXPECT_EQ(log->addedAdContracts->Count(), 0);
}

TEST_F(DevOfferLogPanelTest, RemoveOutdatedDropsOldEntriesAndKeepsTheOldestTimeOfTheRest) {
  const auto old = Offer(u"Old"), fresh = Offer(u"Fresh");
  Announce(AdAgencyEvent::kRemoveAdContract, old);
  seams.clock->Advance(2500);
  Announce(AdAgencyEvent::kAddAdContract, fresh);
  const int64_t freshAt = Now();
  // The clean-up now sees ages of 3500 for the old entry and 1000 for the fresh one, on either
  // side of the limit of 3000.
  seams.clock->Advance(1000);
  // Fills the caches first; without this the null check after the clean-up would pass even if
  // nothing had been dropped.
  log->Render();
  log->RemoveOutdated(3000);
  EXPECT_EQ(log->removedAdContracts->Count(), 0);
  EXPECT_EQ(log->addedAdContracts->Count(), 1);
  EXPECT_EQ(log->oldestEntryTime, freshAt);
  EXPECT_EQ(log->removedAdContractsList, nullptr) << "stale after a drop";
  seams.clock->Advance(5000);
  log->RemoveOutdated(3000);
  // -1 means that a clean-up ran and kept nothing, whereas 0 is the value after a reset.
  EXPECT_EQ(log->oldestEntryTime, -1) << "nothing kept";
}

TEST_F(DevOfferLogPanelTest, RenderingDropsOldEntriesOnlyOnceACleanUpHasStartedAndWhenAllowed) {
  Announce(AdAgencyEvent::kAddAdContract, Offer(u"Soap"));
  seams.clock->Advance(10000);
  log->Render();
  EXPECT_EQ(log->addedAdContracts->Count(), 1) << "oldestEntryTime 0: the clean-up never starts by itself";
  // Stands for a clean-up that has already run, so that from here autoRemoveOutdated alone
  // decides.
  log->oldestEntryTime = 1;
  log->autoRemoveOutdated = false;
  log->Render();
  EXPECT_EQ(log->addedAdContracts->Count(), 1) << "kept until the next reset";
  log->autoRemoveOutdated = true;
  log->Render();
  EXPECT_EQ(log->addedAdContracts->Count(), 0);
}

TEST_F(DevOfferLogPanelTest, ARowFlashFadesToAFaintRest) {
  // clang-format off
  struct Case { int64_t age; float alpha; };
  // The flash holds 0.4 up to an age of 1000 and rests at 0.2 from 2000 on. Halfway it is 0.2744,
  // below the 0.3 of a straight line, so it fades faster at first.
  const Case cases[] = {{0, 0.4f}, {1000, 0.4f}, {1500, 0.2744f}, {2000, 0.2f}, {5000, 0.2f}, {60000, 0.2f}};
  // clang-format on
  for (const Case& c : cases)
    EXPECT_NEAR(TDevPanel_AdAgencyOfferLog::FlashAlpha(c.age), c.alpha, 1e-5f) << c.age;
}

TEST_F(DevOfferLogPanelTest, AnOldRowKeepsAFaintGreenFlash) {
  log->SetPosition(270, 390);
  log->SetSize(525, 208);
  log->SetPanelColor(20, 20, 20, 0.75f, true);
  Announce(AdAgencyEvent::kAddAdContract, Offer(u"Soap"));
  // Well past the fade, so the flash is at its resting alpha of 0.2. The entry is still drawn
  // because oldestEntryTime is 0 and no clean-up starts.
  seams.clock->Advance(6000);
  SetBackground(0, 0, 0);
  log->Render();
  // Panel (20, 20, 20) at 0.75 over black = 15, the row's black at 0.85 = 2, green added at 0.2.
  const uint32_t pixel = PixelAt(271 + 257, 391 + 11);  // the row's right margin, 258 wide
  // The mask takes red and blue together: 15 x 0.15 is about 2 in both. Green has the same 2 plus
  // 255 x 0.2 = 51.
  EXPECT_EQ(pixel & 0xFF00FFu, 0x020002u);
  EXPECT_EQ((pixel >> 8) & 0xFFu, 2u + 51u);
}

}  // namespace
