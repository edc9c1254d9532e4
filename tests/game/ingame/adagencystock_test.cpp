// The ad agency's stock: slots, give and take, and the refill with its filters, widening and log
// lines, over a template fixture, statistics a test chooses and the seeded generator.
#include "game/ingame/adagencystock.h"

#include <gtest/gtest.h>

#include <functional>

#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "adagencytest.h"
#include "game/base/gamebasetest.h"
#include "game/ingame/ingameevents.h"
#include "support/eventrecorder.h"

namespace {

TAdAgencyStock& Stock() { return AdAgencyWorld::Stock(); }

// Each test starts from freshly initialized shelves. Both contract events go into one recorder, so
// Announced can check additions and removals in their common order.
class AdAgencyStockTest : public GameBaseTest, public AdAgencyWorld {
 protected:
  AdAgencyStockTest() {
    Stock().Initialize();
    events.Listen(AdAgencyEvent::kAddAdContract).Listen(AdAgencyEvent::kRemoveAdContract);
  }

  // The contracts the recorded events carried, as "add:<id>" / "remove:<id>".
  std::vector<String> Announced() const {
    std::vector<String> announced;
    for (const auto& event : events.Events()) {
      const auto contract = event.data->Get(u"adcontract").As<TAdContract>();
      // The recorder listens to two triggers only, so whatever is not an addition is a removal; an
      // event without a contract shows as "-" and fails the comparison instead of crashing.
      const String kind = event.trigger == u"adagency.addadcontract" ? u"add:" : u"remove:";
      announced.push_back(kind + (contract ? IntToText(contract->id) : String(u"-")));
    }
    return announced;
  }
  static String Id(const AdContractPtr& contract, StringView kind) {
    return String(kind) + IntToText(contract->id);
  }

  // The steps in refill mode 2 and then 1, each on a fresh agency (log and recorded events empty)
  // over 40 templates that any slot may use.
  template <class Steps>
  void InBothModes(Steps steps) {
    // 0 lifts the limit on uses per template, so 40 templates can fill and refill the 16 slots
    // repeatedly.
    GameRules().adContractInstancesMax = 0;
    Templates(40);
    for (const int32_t mode : {2, 1}) {
      SCOPED_TRACE(mode);
      Stock().Initialize();
      // Set after Initialize, so the mode under test holds whatever Initialize leaves there; log
      // and events are cleared last, so the steps count only their own.
      Stock().refillMode = mode;
      TLogger::ResetForTests();
      events.Clear();
      steps(mode);
    }
  }

  // Fills the first normal and cheap slots with offers of their kind.
  static void Shelve(int normal, int cheap) {
    // Works as described only on shelves with room: at most 12 normal and 4 cheap offers, as a
    // further one would spill into the other list. Shelve(3, 1) on empty shelves fills normal 0 to
    // 2 and cheap 0.
    for (int i = 0; i < normal; ++i) Stock().AddContract(Offer(0));
    for (int i = 0; i < cheap; ++i) Stock().AddContract(Offer(-1));
  }

  EventRecorder events;
};

// The slots (normal ones first) holding the contract.
std::vector<String> SlotsOf(const AdContractPtr& contract) {
  // Reads the lists directly and keeps going after a hit, so a contract standing in two slots
  // shows up twice, for example as {"normal 2", "cheap 1"}.
  std::vector<String> slots;
  for (std::size_t i = 0; i < Stock().listNormal.size(); ++i) {
    if (Stock().listNormal[i] == contract) slots.push_back(u"normal " + IntToText(static_cast<int32_t>(i)));
  }
  for (std::size_t i = 0; i < Stock().listCheap.size(); ++i) {
    if (Stock().listCheap[i] == contract) slots.push_back(u"cheap " + IntToText(static_cast<int32_t>(i)));
  }
  return slots;
}

// The game-object ids of the offers, null as 0.
std::vector<int32_t> IdsOf(const std::vector<AdContractPtr>& offers) {
  std::vector<int32_t> ids;
  for (const auto& offer : offers) ids.push_back(offer ? offer->id : 0);
  return ids;
}

}  // namespace

// ---- Stock ----

TEST_F(AdAgencyStockTest, InitializeMakesTheSlotsAndTakesTheSortModeFromTheRules) {
  EXPECT_EQ(Stock().listNormal.size(), 12u);
  EXPECT_EQ(Stock().listCheap.size(), 4u);
  EXPECT_EQ(Stock().refillMode, 2);

  // clang-format off
  const std::pair<const char16_t*, int32_t> rules[] = {
      {u"minaudience", 0}, {u"profit", 1}, {u"classification", 2}, {u"Profit", 0}, {u"", 0}};
  // clang-format on
  for (const auto& [rule, mode] : rules) {
    // Initialize reads the rule, so it is set first. The match is exact: "Profit" with a capital
    // is unknown and falls back to 0, as the empty text does.
    GameRules().adagencySortContractyBy = rule;
    Stock().Initialize();
    EXPECT_EQ(Stock().sortMode, mode) << ToUtf8(rule);
  }
}

// AddContract tries the list of the offer's kind, then the other, and returns 1 or 0. A
// classification of -1 means cheap, 0 and above normal. The owner tells the outcome too: 0 for an
// offer on the shelves, -1 for one refused by 16 full slots.
TEST_F(AdAgencyStockTest, AnOfferTakesAFreeSlotOfItsKindElseOfTheOtherAndFullShelvesRefuseIt) {
  struct Case {
    const char* label;
    int normal, cheap;  // offers in stock before
    int32_t classification;
    int32_t added, owner;
    std::vector<String> slots;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"normal offer, room on the shelves",  3, 0,  2, 1,  0, {u"normal 3"}},
      {"cheap offer, room on the rack",      0, 1, -1, 1,  0, {u"cheap 1"}},
      {"cheap offer, rack full",             0, 4, -1, 1,  0, {u"normal 0"}},
      {"normal offer, twelve in stock",     12, 0,  0, 1,  0, {u"cheap 0"}},
      {"everything full",                   12, 4,  0, 0, -1, {}},
  };
  // clang-format on
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    Stock().Initialize();
    Shelve(test.normal, test.cheap);
    events.Clear();
    const auto offer = Offer(test.classification);
    EXPECT_EQ(Stock().AddContract(offer), test.added);
    EXPECT_EQ(offer->owner, test.owner);
    EXPECT_EQ(SlotsOf(offer), test.slots);
    EXPECT_EQ(events.Count(u"adagency.addadcontract"), test.added);
    const int32_t count = test.normal + test.cheap + test.added;
    EXPECT_EQ(Stock().GetContractsInStockCount(), count);
    // Positions run from 0 to count - 1, so count itself is past the end and gives null.
    EXPECT_EQ(Stock().GetContractByPosition(count), nullptr);
    if (test.added) {
      // Positions are not slot numbers: with the rack full, the cheap offer lands in normal 0 yet
      // comes last, at position 4, after the four cheap ones added before it.
      EXPECT_EQ(Stock().GetContractByPosition(count - 1), offer);
    }
    EXPECT_EQ(Stock().HasContract(offer), test.added == 1);
    EXPECT_EQ(Stock().GetContractByID(offer->id), test.added ? offer : nullptr);
    EXPECT_EQ(Stock().AddContract(offer), 0);  // never twice
  }
}

TEST_F(AdAgencyStockTest, RemovingAnOfferOnTwoSlotsAnnouncesTwoRemovals) {
  const auto offer = Offer();
  // Written straight into the slots, because AddContract refuses an offer that is already there.
  // RemoveContract clears both slots in one call: it returns 1 for success, not 2 for the slots,
  // but sends one event for each slot.
  Stock().listNormal[2] = offer;
  Stock().listCheap[1] = offer;
  EXPECT_EQ(Stock().RemoveContract(Offer()), 0);
  events.Clear();
  ASSERT_EQ(Stock().RemoveContract(offer), 1);
  EXPECT_EQ(Announced(), (std::vector<String>{Id(offer, u"remove:"), Id(offer, u"remove:")}));
  EXPECT_EQ(Stock().GetContractsInStockCount(), 0);
  EXPECT_EQ(Stock().RemoveContract(offer), 0);  // an empty stock: nothing happens
}

TEST_F(AdAgencyStockTest, ResetContractOrderPutsTheTemplatedOffersBackSortedWithOneAdditionEach) {
  GameRules().adagencySortContractyBy = u"classification";
  Stock().Initialize();
  const auto high = Offer(5), low = Offer(1), cheap = Offer(-1);
  Stock().listNormal[0] = high;
  Stock().listNormal[7] = low;
  Stock().listCheap[3] = cheap;
  auto orphan = std::make_shared<TAdContract>();  // no template: not put back
  Stock().listNormal[4] = orphan;
  events.Clear();
  // Sorting by classification gives -1, 1, 5, so the cheap offer returns first and the gaps close:
  // low moves from normal 7 to 0, high from 0 to 1. Taking the offers off sends no removal event.
  Stock().ResetContractOrder();
  EXPECT_EQ(Announced(), (std::vector<String>{Id(cheap, u"add:"), Id(low, u"add:"), Id(high, u"add:")}));
  EXPECT_EQ(SlotsOf(cheap), std::vector<String>{u"cheap 0"});
  EXPECT_EQ(SlotsOf(low), std::vector<String>{u"normal 0"});
  EXPECT_EQ(SlotsOf(high), std::vector<String>{u"normal 1"});
  EXPECT_EQ(SlotsOf(orphan), std::vector<String>{});
}

// The expected removals are worked out by replaying the generator: one draw of 0 to 100 for each
// offer in stock order, with removal when it is below chance x 100. At 0.5 draws of 0 to 49 remove
// an offer and 50 keeps it.
TEST_F(AdAgencyStockTest, RandomRemovalTakesAnOfferWhenItsDrawLiesBelowTheChance) {
  for (const float chance : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(chance);
    Stock().Initialize();
    Shelve(12, 4);
    const std::vector<AdContractPtr> stock = Stock().GetContractsInStock();
    SeedRand(7);
    std::vector<AdContractPtr> expected;
    for (const auto& offer : stock) {
      if (RandRange(0, 100) < chance * 100) expected.push_back(offer);
    }
    // The same seed again, so RemoveRandomContracts sees the draws just replayed.
    SeedRand(7);
    events.Clear();
    EXPECT_EQ(Stock().RemoveRandomContracts(chance), static_cast<int32_t>(expected.size()));
    std::vector<String> removals;
    for (const auto& offer : expected) {
      removals.push_back(Id(offer, u"remove:"));
      EXPECT_FALSE(Stock().HasContract(offer));
      EXPECT_FALSE(InUse(offer->base));  // out of the game: the template is free again
    }
    EXPECT_EQ(Announced(), removals);
    if (chance == 0.0f) {
      EXPECT_TRUE(expected.empty());
    }
    if (chance == 1.0f) {
      EXPECT_GE(expected.size(), 14u);  // all but draws of exactly 100
    }
  }
}

// ---- Give and take ----

TEST_F(AdAgencyStockTest, AnOfferGoesIntoTheSuitcaseOrIsSignedAndComesBackToTheFirstFreeSlot) {
  const auto collection = Collection(1);
  Shelve(3, 0);
  // Taken from the middle of normal 0 to 2, so the slot it leaves is the first free one and the
  // offer returns to it.
  const auto offer = Stock().GetContractByPosition(1);
  EXPECT_EQ(Stock().GiveContractToPlayer(offer, 1, false), 1);
  EXPECT_EQ(collection->suitcaseAdContracts, std::vector<AdContractPtr>{offer});
  EXPECT_FALSE(Stock().HasContract(offer));
  EXPECT_EQ(Stock().GiveContractToPlayer(offer, 2, false), 0);  // player 2 has no collection

  EXPECT_EQ(Stock().TakeContractFromPlayer(offer, 1), 1);
  EXPECT_EQ(SlotsOf(offer), std::vector<String>{u"normal 1"});
  EXPECT_TRUE(collection->suitcaseAdContracts.empty());
  EXPECT_EQ(Stock().TakeContractFromPlayer(offer, 1), 0);  // not in the suitcase

  const auto signedOne = Stock().GetContractByPosition(0);
  // With the last argument true the offer skips the suitcase and is signed at once, which also
  // moves its owner from 0 to the player.
  EXPECT_EQ(Stock().GiveContractToPlayer(signedOne, 1, true), 1);
  EXPECT_EQ(collection->adContracts, std::vector<AdContractPtr>{signedOne});
  EXPECT_EQ(signedOne->owner, 1);
  EXPECT_EQ(Stock().GiveContractToPlayer(signedOne, 1, true), 0);  // owned already
}

TEST_F(AdAgencyStockTest, AGiveTakesAnOfferOfASlotOrSignsWhatThePlayerCarriesAndRefusesEveryOther) {
  Collection(1);
  Collection(2);
  // Every place the contract is in, and its owner.
  const auto placesOf = [](const AdContractPtr& contract) {
    // Gathers every place instead of stopping at the first, so an offer left on a shelf as well as
    // in a suitcase would show in the comparison. The owner comes last and is listed even when the
    // contract is nowhere.
    std::vector<String> places = SlotsOf(contract);
    for (const int32_t player : {1, 2}) {
      const auto collection = GetPlayerProgrammeCollection(player);
      for (const auto& carried : collection->suitcaseAdContracts)
        if (carried == contract) places.push_back(u"suitcase " + IntToText(player));
      for (const auto& signedOne : collection->adContracts)
        if (signedOne == contract) places.push_back(u"signed " + IntToText(player));
    }
    places.push_back(u"owner " + IntToText(contract->owner));
    return places;
  };
  const auto carry = [](int32_t player) {
    // player is captured by value, since the returned step runs long after carry has returned.
    return [player](const AdContractPtr& offer) {
      ASSERT_EQ(Stock().GiveContractToPlayer(offer, player, false), 1);
    };
  };
  struct Case {
    const char* label;
    std::function<void(const AdContractPtr&)> before;
    int32_t player;
    bool sign;
    int32_t given;
    std::vector<String> places;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"on offer, unsigned",                 [](const AdContractPtr&) {}, 1, false, 1, {u"suitcase 1", u"owner 0"}},
      {"on offer, signed",                   [](const AdContractPtr&) {}, 1, true,  1, {u"signed 1", u"owner 1"}},
      {"in another suitcase, unsigned",      carry(1),                    2, false, 0, {u"suitcase 1", u"owner 0"}},
      {"in another suitcase, signed",        carry(1),                    2, true,  0, {u"suitcase 1", u"owner 0"}},
      {"twice to one player unsigned",       carry(1),                    1, false, 0, {u"suitcase 1", u"owner 0"}},
      {"signing what the player carries",    carry(1),                    1, true,  1, {u"signed 1", u"owner 1"}},
      {"signed by another player",
       [](const AdContractPtr& offer) { ASSERT_EQ(Stock().GiveContractToPlayer(offer, 2, true), 1); },
                                                                          1, false, 0, {u"signed 2", u"owner 2"}},
      {"taken off the shelves",
       [](const AdContractPtr& offer) { ASSERT_EQ(Stock().RemoveContract(offer), 1); },
                                                                          1, false, 0, {u"owner 0"}},
      {"left the game from full shelves",
       [](const AdContractPtr& offer) {
         // The give frees the offer's slot, then Shelve fills all 16, so the take succeeds but
         // finds no slot: the offer leaves the game with owner -1.
         ASSERT_EQ(Stock().GiveContractToPlayer(offer, 1, false), 1);
         Shelve(12, 4);
         ASSERT_EQ(Stock().TakeContractFromPlayer(offer, 1), 1);
       },                                                                 1, true,  0, {u"owner -1"}},
      {"left the game, unsigned",
       [](const AdContractPtr& offer) { Stock().RemoveContractFromGame(offer); },
                                                                          1, false, 0, {u"owner 0"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Stock().Initialize();
    // The collections outlive a case, so they are reset along with the stock; offers left in them
    // would count against the suitcase limit.
    for (const int32_t player : {1, 2}) GetPlayerProgrammeCollection(player)->Initialize();
    Shelve(1, 0);
    const auto offer = Stock().GetContractByPosition(0);
    c.before(offer);
    EXPECT_EQ(Stock().GiveContractToPlayer(offer, c.player, c.sign), c.given);
    // An owner of 0 alone does not make an offer available: in a suitcase, off the shelves or out
    // of the game it may still read 0, and the give depends on where the offer is.
    EXPECT_EQ(placesOf(offer), c.places);
  }

  // The offer given twice takes one place of the suitcase: with two places a second offer fits.
  GameRules().adContractsPerPlayerMax = 2;
  Stock().Initialize();
  GetPlayerProgrammeCollection(1)->Initialize();
  Shelve(2, 0);
  const auto first = Stock().GetContractByPosition(0), second = Stock().GetContractByPosition(1);
  ASSERT_EQ(Stock().GiveContractToPlayer(first, 1, false), 1);
  EXPECT_EQ(Stock().GiveContractToPlayer(first, 1, false), 0);
  EXPECT_EQ(Stock().GiveContractToPlayer(second, 1, false), 1);
  EXPECT_EQ(GetPlayerProgrammeCollection(1)->suitcaseAdContracts,
            (std::vector<AdContractPtr>{first, second}));
}

TEST_F(AdAgencyStockTest, ARefusedGiveLeavesTheOfferOnTheShelf) {
  const auto collection = Collection(1);
  GameRules().adContractsPerPlayerMax = 1;
  Shelve(2, 0);
  const auto first = Stock().GetContractByPosition(0), second = Stock().GetContractByPosition(1);
  ASSERT_EQ(Stock().GiveContractToPlayer(first, 1, false), 1);
  EXPECT_EQ(Stock().GiveContractToPlayer(second, 1, false), 0);  // suitcase full
  EXPECT_TRUE(Stock().HasContract(second));
  // The limit is raised again along with this change, so only the image can refuse the second try.
  second->base->minImage = 0.5f;  // the player's image (none) is too low
  GameRules().adContractsPerPlayerMax = 10;
  EXPECT_EQ(Stock().GiveContractToPlayer(second, 1, false), 0);
  EXPECT_TRUE(Stock().HasContract(second));
}

TEST_F(AdAgencyStockTest, ATemplateWhoseContractLeftTheGameByAnyPathIsDrawnAgain) {
  // With one use per template the refill draws only templates no contract uses.
  const auto collection = Collection(1);
  GameRules().adContractInstancesMax = 1;
  const auto base = Template(u"only", 0.01f);
  struct Path {
    const char* label;
    std::function<void(const AdContractPtr&)> leave;
  };
  const std::vector<Path> paths = {
      {"random removal", [](const AdContractPtr&) { Stock().RemoveRandomContracts(1.0f); }},
      {"given back to full shelves",
       [&](const AdContractPtr& offer) {
         EXPECT_EQ(Stock().GiveContractToPlayer(offer, 1, false), 1);
         Stock().AddContract(Offer());  // the one slot
         EXPECT_EQ(Stock().TakeContractFromPlayer(offer, 1), 1);
         EXPECT_EQ(offer->owner, -1);
         Stock().Initialize();
       }},
      {"dropped from a suitcase",
       [&](const AdContractPtr& offer) {
         Stock().GiveContractToPlayer(offer, 1, false);
         EXPECT_TRUE(Stock().DropSuitcase(1));
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.label);
    // Also fixes the random removal: chance 1 still spares an offer on a draw of 100.
    SeedRand(3);
    Stock().Initialize();
    Stock().listCheap.clear();  // only the one normal slot draws
    Stock().listNormal.resize(1);
    Stock().ReFillBlocks(false, 1.0f);
    const auto offer = Stock().listNormal[0];
    ASSERT_TRUE(offer && offer->base == base);
    path.leave(offer);
    EXPECT_FALSE(InUse(base));
    Stock().listCheap.clear();
    // An empty slot is put in by hand, so the second refill has one to fill whatever the path left
    // behind.
    Stock().listNormal.assign(1, nullptr);
    TLogger::ResetForTests();
    Stock().ReFillBlocks(false, 1.0f);
    ASSERT_TRUE(Stock().listNormal[0]);
    EXPECT_EQ(Stock().listNormal[0]->base, base);
    // The fallback could also come up with this template, so only the absent error shows that the
    // filter itself found it again.
    EXPECT_TRUE(LogMessages(u"ERR").empty());  // found by the filter, no fallback
    // Out of the game before the next path, as a limit of one use would otherwise keep the
    // template out of the next refill's filter.
    Stock().RemoveContractFromGame(Stock().listNormal[0]);
  }
}

// ---- Refill ----

TEST_F(AdAgencyStockTest, ModeOneDrawsEachPositionThroughTheFilterOfItsLevelAndDayTime) {
  GameRules().adContractInstancesMax = 0;  // no usage limit: every template can serve every slot
  Templates(200);                          // 0.1 % apart: every filter finds some without widening
  Stock().refillMode = 1;
  Stock().ReFillBlocks(false, 1.0f);
  ASSERT_TRUE(LogMessagesStartingWith(u"Adjusting").empty()) << "the filters keep their first bounds";
  std::vector<int32_t> classes;
  for (const auto& offer : Stock().listNormal) classes.push_back(offer->adAgencyClassification);
  // Two neighbouring slots share a level: normal 0 and 1 get class 0, normal 10 and 11 class 5, so
  // the class is the slot number divided by 2, rounded down.
  EXPECT_EQ(classes, (std::vector<int32_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
  // Each offer's template lies within the audience bounds of the filter of its position.
  for (std::size_t p = 0; p < Stock().listNormal.size(); ++p) {
    // The class doubles as the index of the filter that drew the offer. Widening would move these
    // bounds during the refill, hence the check for "Adjusting" lines above.
    const auto& filter = *Stock().levelFilters[static_cast<std::size_t>(classes[p])];
    const float audience = Stock().listNormal[p]->base->minAudienceBase;
    EXPECT_GE(audience, filter.minAudienceMin) << "position " << p;
    EXPECT_LE(audience, filter.minAudienceMax) << "position " << p;
  }
  for (const auto& offer : Stock().listCheap) {
    EXPECT_EQ(offer->adAgencyClassification, -1);
    EXPECT_LE(offer->base->minAudienceBase, 0.005f) << "the cheap filter's bound";
  }
  // Every new offer was announced, in slot order, owned by the vendor.
  std::vector<String> additions;
  for (const auto* slots : {&Stock().listNormal, &Stock().listCheap}) {
    for (const auto& offer : *slots) {
      additions.push_back(Id(offer, u"add:"));
      EXPECT_EQ(offer->owner, 0);
    }
  }
  EXPECT_EQ(Announced(), additions);
}

TEST_F(AdAgencyStockTest, TheFirstDaysPresetsAndTheExactWideningLines) {
  // One template at 2 %, which the image bound 0 excludes: every filter widens to 0 .. 100 %.
  Template(u"proud", 0.02f, -1, 0.5f);
  Stock().refillMode = 1;
  // With a single normal slot only filter 0 draws, so the log holds the lines of one search.
  Stock().listNormal.resize(1);
  Stock().listCheap.clear();
  Stock().ReFillBlocks(false, 1.0f);
  const auto adjusting = LogMessagesStartingWith(u"Adjusting LevelFilter #0");
  ASSERT_FALSE(adjusting.empty());
  // On the first day level 0 spans 0.8 to 1.2 times a preset of 0.5 %, which is 0.40 % to 0.60 %.
  // The line shows the bounds before a step of 0.5 points on both sides, with the raw minimum in
  // brackets.
  EXPECT_EQ(adjusting.front(), u"Adjusting LevelFilter #0  Min: 0.40% (" + FloatToText(0.8f * 0.005f) +
                                   u" - 0.5%   Max: 0.60% + 0.5%");
  // From 0.60 % the upper bound needs (100 - 0.6) / 0.5, that is 199 steps, to reach 100 %.
  EXPECT_LE(adjusting.size(), 200u);
  EXPECT_EQ(
      LogMessagesStartingWith(u"FAILED"),
      std::vector<String>{u"FAILED to find new contract for LevelFilter #0  Min: 0.00%   Max: 100.00%."});
  EXPECT_EQ(LogMessages(u"ERR"), std::vector<String>{u"Not enough contracts to fill ad agency in list 0. "
                                                     u"Using absolutely random one without limitations."});
  ASSERT_TRUE(Stock().listNormal[0]);  // the fallback: any template
  // The fallback ignores the image bound that kept the filter from finding this template.
  EXPECT_EQ(Stock().listNormal[0]->base->GetGUID(), u"proud");
  const auto messages = LogMessages();
  EXPECT_EQ(messages.front(), u"RefillBlocksMode1.");
  EXPECT_EQ(messages[1], u"Refilling 10:00. Filter details");

  // The cheap filter's line has no raw value.
  TLogger::ResetForTests();
  Stock().listNormal.clear();
  Stock().listCheap.assign(1, nullptr);
  Stock().ReFillBlocks(false, 1.0f);
  EXPECT_EQ(LogMessagesStartingWith(u"Adjusting").front(),
            u"Adjusting CheapListFilter  Min: 0.01% - 0.5%   Max: 0.50% + 0.5%");
  EXPECT_EQ(
      LogMessagesStartingWith(u"FAILED"),
      std::vector<String>{u"FAILED to find new contract for CheapListFilter  Min: 0.00%   Max: 100.00%."});
}

TEST_F(AdAgencyStockTest, WithoutStatisticsEveryLevelFilterStartsAtTheLeastBoundAndWidens) {
  SetDay(3);
  GameRules().adContractInstancesMax = 0;
  // Far above the start: the upper bound grows from 0.01 % in steps of 0.5 points and passes 30 %
  // after 60 of them, at 30.01 %.
  Template(u"wide", 0.3f);
  Stock().refillMode = 1;
  Stock().ReFillBlocks(false, 1.0f);
  // Min and max begin equal at 0.01 %, so this template cannot match before the filter has
  // widened.
  const String least = FloatToText(0.0001f);
  for (int index = 0; index < 6; ++index) {
    const auto lines = LogMessagesStartingWith(u"Adjusting LevelFilter #" + IntToText(index) + u" ");
    ASSERT_FALSE(lines.empty()) << index;
    EXPECT_EQ(lines.front(), u"Adjusting LevelFilter #" + IntToText(index) + u"  Min: 0.01% (" + least +
                                 u" - 0.5%   Max: 0.01% + 0.5%");
  }
  for (const auto& offer : Stock().listNormal) EXPECT_EQ(offer->base->GetGUID(), u"wide");
  // Each offer came through a widened filter; the fallback, which logs an error, was not used.
  EXPECT_TRUE(LogMessages(u"ERR").empty());
}

TEST_F(AdAgencyStockTest, LevelFiltersFollowYesterdaysQuotesAndImages) {
  SetDay(2);
  // A quote is an audience divided by the reach: with 1000 for each player, 10 viewers are 0.01.
  // Key -1 holds the average, used as given and not computed from the four players: prime time has
  // 50 there, though their mean is 56.25.
  for (int32_t player = 1; player <= 4; ++player) SetReach(player, 1000);
  const auto yesterday = Yesterday();
  // Four different quotes each, the worst of them neither the first player's nor zero.
  yesterday->day = {{-1, 25}, {1, 20}, {2, 40}, {3, 10}, {4, 30}};
  yesterday->prime = {{-1, 50}, {1, 60}, {2, 90}, {3, 30}, {4, 45}};
  Stock().refillMode = 1;
  // Without slots nothing is drawn and nothing widens, so the filters keep the bounds calculated
  // from the quotes.
  Stock().listNormal.clear();
  Stock().listCheap.clear();
  Stock().ReFillBlocks(false, 1.0f);
  struct Range {
    float min, max;
  };
  // Day: worst 0.01, average 0.025, best 0.04; prime: worst 0.03, average 0.05, best 0.09.
  const Range expected[] = {{0.008f, 0.012f}, {0.024f, 0.036f}, {0.0145f, 0.0355f},
                            {0.036f, 0.078f}, {0.028f, 0.048f}, {0.063f, 0.108f}};
  // Even levels use the day, odd ones prime time. Levels 0 and 1 span 0.8 to 1.2 times the worst
  // quote: 0.01 gives 0.008 to 0.012. Levels 2 and 3 go from the average 70 % of the way to the
  // worst and to the best: 0.025 - 0.7 x 0.015 = 0.0145 and 0.025 + 0.7 x 0.015 = 0.0355. Levels 4
  // and 5 span 0.7 to 1.2 times the best: 0.04 gives 0.028 to 0.048.
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(Stock().levelFilters[i]->minAudienceMin, expected[i].min, 1e-6) << i;
    EXPECT_NEAR(Stock().levelFilters[i]->minAudienceMax, expected[i].max, 1e-6) << i;
  }
  EXPECT_EQ(Stock().levelFilters[0]->skipLimitedTargetGroup, 1);
  EXPECT_EQ(Stock().levelFilters[2]->skipLimitedTargetGroup, 0);
  const auto messages = LogMessages();
  // Mode line, refill line, cheap filter and six levels make nine.
  ASSERT_EQ(messages.size(), 9u);  // nothing to fill: the filter lines only
  EXPECT_EQ(messages[2], u"    Cheap filter: " +
                             TAdContractBaseFilter().SetAudience(0.0001f, 0.005f).SetImage(0, 0).ToString());
  EXPECT_EQ(messages[3], u"  Level 0 filter: " + Stock().levelFilters[0]->ToString() + u" [DAYTIME]");
  EXPECT_EQ(messages[4], u"  Level 1 filter: " + Stock().levelFilters[1]->ToString() + u" [PRIMETIME]");
}

TEST_F(AdAgencyStockTest, ModeTwoReachesUpToTheBestHoursQuoteAndAtLeastToTwentyOnePercent) {
  SetDay(1);
  SetReach(1, 1000);
  const auto yesterday = Yesterday();
  struct Case {
    const char* label;
    std::map<int32_t, float> best;
    float max;
  };
  const std::vector<Case> cases = {
      {"a tiny best quote", {{1, 1.9f}}, 0.21f},  // 1 / 1000, raised to 0.175
      {"no best audience", {}, 0.21f},
      {"half the reach", {{1, 500.7f}}, 0.6f},  // 500 / 1000 x 1.2: a real division
  };
  GameRules().adContractInstancesMax = 0;
  // 1 % lies between 0.51 % and 21 %, so every case finds it at once and no widening moves the
  // bounds under test.
  Template(u"fits", 0.01f);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    // 500.7 is cut to 500 before the division, which gives 0.5 and times 1.2 the 0.6 expected;
    // uncut it would be 0.60084. A quote below 0.175 is raised to it, hence 0.175 x 1.2 = 0.21.
    yesterday->best = test.best;
    Stock().listNormal.assign(1, nullptr);
    Stock().listCheap.clear();
    Stock().ReFillBlocks(false, 1.0f);
    EXPECT_FLOAT_EQ(Stock().levelFilters[0]->minAudienceMin, 0.0051f);
    EXPECT_FLOAT_EQ(Stock().levelFilters[0]->minAudienceMax, test.max);
  }
  // On the first day the best quote is 0.175 whatever yesterday was.
  SetDay(0);
  // Yesterday still holds 500.7 from the last case, which would give 0.6 on a later day. The slot
  // is full by now, but the filters are calculated all the same.
  Stock().ReFillBlocks(false, 1.0f);
  EXPECT_FLOAT_EQ(Stock().levelFilters[0]->minAudienceMax, 0.21f);
}

TEST_F(AdAgencyStockTest, ModeTwoFallsBackWithTheListNumberAndLogsItsFilters) {
  // Needs an image the filters do not allow, so both lists run through all the widening and end in
  // the fallback.
  Template(u"proud", 0.02f, -1, 0.5f);
  Stock().listNormal.assign(1, nullptr);
  Stock().listCheap.assign(1, nullptr);
  Stock().ReFillBlocks(false, 1.0f);
  // Unlike in mode 1 the cheap filter starts at 0.05 %, and its line carries the raw minimum.
  EXPECT_EQ(
      LogMessagesStartingWith(u"Adjusting CheapListFilter").front(),
      u"Adjusting CheapListFilter  Min: 0.05% (" + FloatToText(0.0005f) + u" - 0.5%   Max: 0.50% + 0.5%");
  EXPECT_EQ(LogMessages(u"ERR"), (std::vector<String>{u"Not enough contracts to fill ad agency in list 0. "
                                                      u"Using absolutely random one without limitations.",
                                                      u"Not enough contracts to fill ad agency in list 1. "
                                                      u"Using absolutely random one without limitations."}));
  const auto messages = LogMessages();
  EXPECT_EQ(messages.front(), u"RefillBlocksMode2.");
  EXPECT_EQ(messages[messages.size() - 1], u"  Level 0 filter: " + Stock().levelFilters[0]->ToString());
  EXPECT_EQ(Stock().listNormal[0]->adAgencyClassification, 0);
  EXPECT_EQ(Stock().listCheap[0]->adAgencyClassification, -1);
}

TEST_F(AdAgencyStockTest, FullShelvesOfTemplatedOffersGetNothingNewAndOnlyTheFilterLines) {
  Shelve(12, 4);
  events.Clear();
  Stock().ReFillBlocks(false, 1.0f);
  EXPECT_TRUE(events.Events().empty());
  const auto messages = LogMessages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], u"RefillBlocksMode2.");
  // rfind from position 0 matches only at the start of the line, so the bounds after the prefix
  // stay open.
  EXPECT_EQ(messages[1].rfind(u"    Cheap filter: ", 0), 0u);
  EXPECT_EQ(messages[2].rfind(u"  Level 0 filter: ", 0), 0u);
}

TEST_F(AdAgencyStockTest, ReplacingWithChanceOneRemovesAndAddsOncePerSlotInSlotOrder) {
  GameRules().adContractInstancesMax = 0;
  Templates(30);
  Stock().ReFillBlocks(false, 1.0f);
  std::vector<AdContractPtr> before(Stock().GetContractsInStock());
  ASSERT_EQ(before.size(), 16u);
  // A seed whose sixteen draws all lie below 100.
  int32_t seed = 1;
  for (;; ++seed) {
    SeedRand(seed);
    bool all = true;
    // The && stops drawing at the first 100; that seed is dropped anyway, and an accepted one has
    // made all 16 draws.
    for (int i = 0; i < 16; ++i) all = all && RandRange(0, 100) < 100;
    if (all) break;
  }
  // The refill removes before it draws templates, so the 16 draws just tested are the ones that
  // decide the removals.
  SeedRand(seed);
  events.Clear();
  Stock().ReFillBlocks(true, 1.0f);
  std::vector<String> expected;
  // All 16 removals come before the first of the 16 additions: the refill does not swap slot by
  // slot.
  for (const auto& offer : before) expected.push_back(Id(offer, u"remove:"));
  for (const auto* slots : {&Stock().listNormal, &Stock().listCheap}) {
    for (const auto& offer : *slots) expected.push_back(Id(offer, u"add:"));
  }
  EXPECT_EQ(Announced(), expected);
}

TEST_F(AdAgencyStockTest, NoTemplatesAtAllLeaveTheSlotsEmptyAndATemplatelessContractIsReplaced) {
  SetDay(4);  // no statistics, no reach: every filter widens all the way
  Stock().refillMode = 1;
  Stock().ReFillBlocks(false, 1.0f);
  for (const auto& slot : Stock().listNormal) EXPECT_EQ(slot, nullptr);
  for (const auto& slot : Stock().listCheap) EXPECT_EQ(slot, nullptr);
  // One error for each slot, since the fallback has no template to offer either.
  EXPECT_EQ(LogMessages(u"ERR").size(), 16u);
  // An upper bound starting at 0.01 % reaches 100 % after 200 steps of 0.5 points, so 201 lines
  // for each slot is a ceiling, not the exact count.
  EXPECT_LE(LogMessagesStartingWith(u"Adjusting").size(), 16u * 201u);
  EXPECT_TRUE(GetAdContractCollection().list.empty());
  EXPECT_TRUE(events.Events().empty());

  // A contract without template that stands in a slot leaves the contract collection when a
  // template replaces it (without a removal event).
  auto orphan = std::make_shared<TAdContract>()->Create(nullptr);
  // Placed directly; the refill treats a slot whose contract has no template like an empty one,
  // even without replacing.
  Stock().listNormal[0] = orphan;
  Stock().refillMode = 2;
  Template(u"any", 0.3f);
  Stock().listNormal.resize(1);
  Stock().listCheap.clear();
  Stock().ReFillBlocks(false, 1.0f);
  ASSERT_NE(Stock().listNormal[0], orphan);
  EXPECT_EQ(Stock().listNormal[0]->base->GetGUID(), u"any");
  EXPECT_EQ(GetAdContractCollection().GetByGUID(orphan->GetGUID()), nullptr);
  EXPECT_EQ(events.Count(u"adagency.removeadcontract"), 0);
}

// ---- Listeners inside the refill ----

TEST_F(AdAgencyStockTest, ARefillAskedForByAListenerRunsAfterTheRunningOneInBothModes) {
  InBothModes([&](int32_t mode) {
    // Refills once, with replacing, from inside the first announcement.
    int asked = 0;
    std::vector<int32_t> stockSeenByTheListener;
    const auto link =
        EventManager().registerListenerFunction(AdAgencyEvent::kAddAdContract, [&](TEventBase&) {
          // Counts every announcement but asks once; the asked refill announces offers too, and
          // without this guard each would ask for another.
          if (asked++ > 0) return 1;
          // The ids are taken right before and after the nested call, so a refill run at once
          // would show as a different list.
          const auto before = IdsOf(Stock().GetContractsInStock());
          Stock().ReFillBlocks(true, 1.0f);
          stockSeenByTheListener = IdsOf(Stock().GetContractsInStock());
          EXPECT_EQ(stockSeenByTheListener, before)
              << "the refill waits: nothing changed inside the listener";
          return 1;
        });
    Stock().ReFillBlocks(false, 1.0f);
    // Must go before the lambda's captured locals do, as the second mode runs the steps again with
    // new ones.
    EventManager().unregisterListenerByLink(link);

    // One offer only: the first is announced as soon as it is in its slot, before the next slot is
    // filled.
    ASSERT_EQ(stockSeenByTheListener.size(), 1u);
    // The running refill ended (its filter lines logged) before the asked one began.
    const String start = u"RefillBlocksMode" + IntToText(mode) + u".";
    const auto messages = LogMessages();
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < messages.size(); ++i) {
      if (messages[i] == start) starts.push_back(i);
    }
    ASSERT_EQ(starts.size(), 2u);
    const String lastFilter = mode == 1 ? u"  Level 5 filter: " : u"  Level 0 filter: ";
    EXPECT_EQ(messages[starts[1] - 1].rfind(lastFilter, 0), 0u) << "the first refill's last line";
    // Mode 1 keeps six level filters and marks the last as prime time, mode 2 logs only number 0
    // without a mark.
    EXPECT_EQ(messages.back(), lastFilter + Stock().levelFilters[mode == 1 ? 5 : 0]->ToString() +
                                   (mode == 1 ? u" [PRIMETIME]" : u""))
        << "the filters kept are those of the last refill";
    // Sixteen additions, then the removals and additions of the asked refill: every slot full, each
    // offer in stock announced once and never removed.
    EXPECT_EQ(Stock().GetContractsInStockCount(), 16);
    const auto announced = Announced();
    ASSERT_GE(announced.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(announced[i].rfind(u"add:", 0), 0u) << i;
    for (const auto& offer : Stock().GetContractsInStock()) {
      // Holds for survivors too: an offer spared on a draw of 100 keeps its one addition from the
      // first refill, a new one has it from the second.
      EXPECT_EQ(std::count(announced.begin(), announced.end(), Id(offer, u"add:")), 1);
      EXPECT_EQ(std::count(announced.begin(), announced.end(), Id(offer, u"remove:")), 0);
      EXPECT_EQ(offer->owner, 0);
    }
  });
}

TEST_F(AdAgencyStockTest, AListenerMayTakeAwayTheOfferJustAddedInBothModes) {
  InBothModes([&](int32_t) {
    // Takes every third offer off the shelves as soon as it is announced.
    int added = 0;
    std::vector<AdContractPtr> taken;
    const auto link =
        EventManager().registerListenerFunction(AdAgencyEvent::kAddAdContract, [&](TEventBase& event) {
          // Hits additions 0, 3, 6, 9, 12 and 15, so 6 of 16 offers go and 10 stay.
          if (added++ % 3 != 0) return 1;
          const auto offer = event.GetData()->Get(u"adcontract").As<TAdContract>();
          taken.push_back(offer);
          // Removes from the stock while the refill is still filling it; the refill must cope with
          // the slot it has just filled being empty again.
          EXPECT_EQ(Stock().RemoveContract(offer), 1);
          return 1;
        });
    Stock().ReFillBlocks(false, 1.0f);
    EventManager().unregisterListenerByLink(link);

    EXPECT_EQ(added, 16) << "every slot was filled once; an emptied slot waits for the next refill";
    ASSERT_EQ(taken.size(), 6u);
    std::vector<AdContractPtr> inSlots;
    for (const auto* slots : {&Stock().listNormal, &Stock().listCheap}) {
      for (const auto& offer : *slots) {
        if (offer) inSlots.push_back(offer);
      }
    }
    // Compared in order as well, so a removed offer still counted in the stock would show here.
    EXPECT_EQ(IdsOf(Stock().GetContractsInStock()), IdsOf(inSlots)) << "the stock is the slots";
    EXPECT_EQ(inSlots.size(), 10u);
    for (const auto& offer : taken) {
      EXPECT_FALSE(Stock().HasContract(offer));
      EXPECT_EQ(SlotsOf(offer), std::vector<String>{});
    }
    // The next refill fills exactly the emptied slots.
    events.Clear();
    // The listener is gone by now, so all 6 additions stay.
    Stock().ReFillBlocks(false, 1.0f);
    EXPECT_EQ(Stock().GetContractsInStockCount(), 16);
    EXPECT_EQ(events.Count(AdAgencyEvent::kAddAdContract), 6);
  });
}

TEST_F(AdAgencyStockTest, ARefillAskedForDuringAReorderWaitsUntilEveryOfferIsBack) {
  GameRules().adContractInstancesMax = 0;
  Templates(40);
  Shelve(12, 4);
  const std::vector<AdContractPtr> offers(Stock().GetContractsInStock());
  // Without it 15 offers remain for 16 slots, so the refill has exactly one to add.
  const AdContractPtr left = offers[5];
  Stock().RemoveContract(left);  // one empty slot for the refill
  int asked = 0;
  const auto link = EventManager().registerListenerFunction(AdAgencyEvent::kAddAdContract, [&](TEventBase&) {
    // Asked at the first addition, when 14 offers are still off the shelves. Run at once, the
    // refill would fill their slots with new offers and leave no room for the old ones.
    if (asked++ == 0) Stock().ReFillBlocks(false, 1.0f);
    return 1;
  });
  Stock().ResetContractOrder();
  EventManager().unregisterListenerByLink(link);
  for (const auto& offer : offers) {
    if (offer == left) continue;
    EXPECT_TRUE(Stock().HasContract(offer)) << "every offer is back on the shelves";
    EXPECT_EQ(offer->owner, 0);
  }
  EXPECT_EQ(Stock().GetContractsInStockCount(), 16) << "and the refill filled the one free slot";
}
