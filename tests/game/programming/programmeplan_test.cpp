/*
 * Exercises TPlayerProgrammePlan, which keeps a player's programmes and advertisements in arrays
 * indexed by the hour they start. AddObject is the centre: it checks the slot, takes out whatever
 * stands in the way, stores the material and updates the material's own place, the licence's
 * planned marks and the contract's planned spots, and then announces it. Array, material, marks
 * and events have to agree after every placement, move and removal, so the tests check them
 * together. The clock and the slot locks decide what a checked call may touch, which is why tests
 * set the time before placing and again before the step they examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Qelt/core/reflection.h"
#include "Qelt/platform/exception.h"
#include "game/base/baseevents.h"
#include "game/base/player.h"
#include "game/base/worldlinks.h"
#include "game/programming/programmingevents.h"
#include "programmeplantest.h"

namespace {

// A negative day or hour is replaced by the current one, each on its own, and only then are 24 or
// more hours turned into days. For -5/26 the day becomes 7, and 26 hours make it day 8, 2:00.
TEST_F(ProgrammePlanTest, FixDayHourTakesNowForMissingPartsAndFoldsHoursIntoDays) {
  SetTime(7, 13, 20);
  struct Case {
    int32_t day, hour, wantDay, wantHour;
  };
  // clang-format off
  const Case cases[] = {
      {-5, 26, 8, 2},    // today, 26 hours in: tomorrow 2:00
      {3, -1, 3, 13},    // the current hour, the day as given
      {-1, -1, 7, 13},   // now
      {4, 25, 5, 1},
      {4, 23, 4, 23},
      {2, 48, 4, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // FixDayHour changes its arguments in place, so it works on copies and the case's own values
    // remain for the failure text.
    int32_t day = c.day, hour = c.hour;
    Plan::FixDayHour(day, hour);
    EXPECT_EQ(day, c.wantDay) << c.day << "/" << c.hour;
    EXPECT_EQ(hour, c.wantHour) << c.day << "/" << c.hour;
  }
}

// Runs the queries at the ends of the int32_t range, where day x 24 + hour no longer fits 32 bits.
// Each case also says whether the hour belongs to the one programme planned.
TEST_F(ProgrammePlanTest, AnyDayAndHourIsAnsweredWithoutOverflow) {
  constexpr int32_t kMax = INT32_MAX;
  constexpr int32_t kMin = INT32_MIN;
  SetTime(7, 13, 20);
  const auto now = Programme(u"Now", 2);  // 7, 13:00 and 14:00
  // Placed without the check, because at 13:20 the programme slot of 13:00 has already begun.
  ASSERT_EQ(plan->AddObject(now, Type::PROGRAMME, 7, 13, false), 1);
  const auto spot = Advertisement(u"Spot");
  ASSERT_EQ(plan->AddObject(spot, Type::ADVERTISEMENT, 7, 13, false), 1);
  // Hours divide towards zero and a result past the last day is held at its hour 23. The largest
  // hour is 89478485 days and 7 hours, the smallest the same number of days and 8 hours back. Only
  // an hour of exactly -1 means now; other negative hours count back without being folded, so day
  // 8, hour -10 is 192 - 10 = 182, the second block of "Now".
  struct Case {
    const char* label;
    int32_t day, hour, fixedDay, fixedHour;
    int32_t block;  // of "Now" at that hour, 0 for none
  };
  // clang-format off
  const Case cases[] = {
      {"the first day",                 0,         0,    0,         0,   0},
      {"now",                           -1,        -1,   7,         13,  1},
      {"a negative day is today",       kMin,      14,   7,         14,  2},
      {"hours fold into days",          6,         37,   7,         13,  1},
      {"a negative hour counts back",   8,         -10,  8,         -10, 2},
      {"day 200000000",                 200000000, 0,    200000000, 0,   0},
      {"the last day",                  kMax,      0,    kMax,      0,   0},
      {"the last day's last hour",      kMax,      23,   kMax,      23,  0},
      {"past the last day",             kMax,      24,   kMax,      23,  0},
      {"the largest hour",              0,         kMax, 89478485,  7,   0},
      {"the largest day and hour",      kMax,      kMax, kMax,      23,  0},
      {"the smallest hour",             0,         kMin, -89478485, -8,  0},
      {"the smallest day and hour",     kMin,      kMin, -89478478, -8,  0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int32_t day = c.day, hour = c.hour;
    Plan::FixDayHour(day, hour);
    EXPECT_EQ(day, c.fixedDay);
    EXPECT_EQ(hour, c.fixedHour);
    EXPECT_EQ(plan->GetProgramme(c.day, c.hour), c.block ? now : nullptr);
    // Both blocks lead back to the same start, plan hour 181, while GetProgrammeBlock tells them
    // apart.
    EXPECT_EQ(plan->GetProgrammeStartHour(c.day, c.hour), c.block ? 7 * 24 + 13 : -1);
    EXPECT_EQ(plan->GetProgrammeBlock(c.day, c.hour), c.block ? c.block : -1);
    EXPECT_EQ(plan->GetProgrammesInTimeSpan(c.day, c.hour, c.day, c.hour, true).size(), c.block ? 1u : 0u);
    // The slot list has an entry for each hour and holds null where nothing runs, unlike
    // GetProgrammesInTimeSpan, which leaves empty hours out.
    EXPECT_EQ(plan->GetProgrammeSlotsInTimeSpan(c.day, c.hour, c.day, c.hour),
              (PlanMaterialList{c.block ? now : nullptr}));
    EXPECT_EQ(plan->ProgrammePlannedInTimeSpan(now, c.day, c.hour, c.day, c.hour), c.block ? 1 : 0);
    EXPECT_FALSE(plan->IsLockedSlot(Type::PROGRAMME, c.day, c.hour, 0));
    // Only hours after "Now" are still open.
    EXPECT_EQ(plan->BelongsToModifiyableSlot(Type::PROGRAMME, c.day, c.hour, 0),
              int64_t{c.fixedDay} * 24 + c.fixedHour > 7 * 24 + 14);
  }

  // Spans reaching the extremes, and the counts whose ends are plan hours or days.
  const auto contract = ContractOf(spot);
  // The programme covers two hours of the span but is listed once.
  EXPECT_EQ(plan->GetProgrammesInTimeSpan(0, kMin, kMax, kMax, false), (PlanMaterialList{now}));
  EXPECT_EQ(plan->GetObjectLatestStartHour(now, Type::PROGRAMME, kMin, kMin, kMax, kMax), 7 * 24 + 13);
  EXPECT_EQ(plan->GetAdContractLatestStartHour(contract, kMin, kMin, kMax, kMax), 7 * 24 + 13);
  EXPECT_EQ(plan->GetAdvertisementsSent(contract, kMax, kMax, false), 0);
  EXPECT_EQ(plan->GetAdvertisementsCount(contract, -1, kMax, true, true), 1);
  EXPECT_EQ(plan->GetAdvertisementsCount(contract, kMin, kMin, true, true), 0);
  EXPECT_EQ(plan->GetAdvertisementsPlanned(contract, kMin, kMax, true), 1);
  EXPECT_EQ(plan->GetBroadcastMaterialInPlanCount(now->GetReferenceID(), kMax, true, true, Type::PROGRAMME),
            0);
  EXPECT_EQ(plan->GetBroadcastMaterialInPlanCount(now->GetReferenceID(), kMin, true, true, Type::PROGRAMME),
            0);
  // The index stays within int32_t: the largest hour is its own index and the smallest is held at
  // 0, so neither end wraps round.
  EXPECT_EQ(plan->GetArrayIndex(kMax), kMax);
  EXPECT_EQ(plan->GetArrayIndex(kMin), 0);
  // The end hour is cut to 23 and both ends belong to the span, hence 24 slots.
  EXPECT_EQ(plan->GetObjectSlotsInTimeSpan(Type::PROGRAMME, kMax, 0, kMax, kMax).size(), 24u);
  // A span of more hours than a list can sensibly hold is refused with an error.
  TLogger::AppLog()->Strings->Clear();
  // From day 0 to the last day there would be over 51 billion entries, one for each hour, so the
  // call returns an empty list instead of trying to allocate them.
  EXPECT_TRUE(plan->GetProgrammeSlotsInTimeSpan(0, 0, kMax, 23).empty());
  ASSERT_EQ(LogEntries().size(), 1u);
  EXPECT_NE(LogEntries()[0].find(u"too long"), String::npos);

  // Locks of the extremes have keys of their own; a placement on the last day does not fit the plan.
  plan->LockSlot(Type::PROGRAMME, kMax, 23, 0);
  // A key is made of the plan hour, the slot type and the lock type. The hour here is 2147483647 x
  // 24 + 23 = 51539607551, which needs 64 bits; a wrapped value could collide with the lock of an
  // ordinary hour.
  EXPECT_TRUE(plan->lockedSlots->Contains(Value(u"51539607551_2_0")));
  // An hour past the last day is held at 23, so this question reaches the lock just set.
  EXPECT_TRUE(plan->IsLockedSlot(Type::PROGRAMME, kMax, kMax, 0));
  plan->LockSlot(Type::PROGRAMME, 0, kMin, 0);
  EXPECT_TRUE(plan->lockedSlots->Contains(Value(u"-2147483648_2_0")));
  // The length is noted to show that a refused placement does not grow the array before it fails.
  const std::size_t length = plan->programmes.size();
  const auto far = Programme(u"Far");
  EXPECT_EQ(plan->AddObject(far, Type::PROGRAMME, kMax, 0, false), 0);
  EXPECT_EQ(plan->AddObject(far, Type::PROGRAMME, 0, kMax, false), 0);
  EXPECT_EQ(plan->programmes.size(), length);
  EXPECT_EQ(far->programmedDay, -1);
  EXPECT_EQ(plan->SetProgrammeSlot(far, kMax, kMax), 0);
  EXPECT_EQ(plan->RemoveObject(nullptr, Type::PROGRAMME, kMax, kMax, true), nullptr);
}

TEST_F(ProgrammePlanTest, AMaterialStandsAtItsFirstHourAndCoversItsBlocks) {
  const auto programme = Programme(u"Night", 3);
  ASSERT_EQ(plan->AddObject(programme, Type::PROGRAMME, 10, 22, true), 1);

  // Only the first hour's index holds it; the array grew to that index + its blocks.
  const int32_t index = plan->GetArrayIndex(10 * 24 + 22);
  EXPECT_EQ(plan->GetObjectAtIndex(Type::PROGRAMME, index), programme);
  EXPECT_EQ(plan->GetObjectAtIndex(Type::PROGRAMME, index + 1), nullptr);
  // Room is made for all three blocks although the later two entries stay null.
  EXPECT_EQ(plan->programmes.size(), static_cast<std::size_t>(index + 3));
  EXPECT_EQ(plan->GetHourFromArrayIndex(index), 10 * 24 + 22);

  // Asking for a covered hour finds the start entry before it; one hour further on, at 1:00, the
  // programme is over.
  EXPECT_EQ(plan->GetObject(Type::PROGRAMME, 11, 0), programme);
  EXPECT_EQ(plan->GetObjectStartHour(Type::PROGRAMME, 11, 0), 10 * 24 + 22);
  EXPECT_EQ(plan->GetObject(Type::PROGRAMME, 11, 1), nullptr);
  EXPECT_EQ(plan->GetObject(Type::PROGRAMME, 10, 21), nullptr);
  EXPECT_EQ(plan->GetObject(Type::ADVERTISEMENT, 10, 22), nullptr);

  // The material knows its place; the licence is planned up to the hour after the last block.
  EXPECT_EQ(programme->programmedDay, 10);
  EXPECT_EQ(programme->programmedHour, 22);
  EXPECT_EQ(programme->usedAsType, Type::PROGRAMME);
  EXPECT_EQ(LicenceOf(programme)->latestPlannedEndHour, 11 * 24 + 1);
  // The last planned day is the day of the last block, not the day on which the programme starts.
  EXPECT_EQ(plan->GetDaysPlanned(), 11);
}

TEST_F(ProgrammePlanTest, PlacingOverTwoProgrammesRemovesBothAndListsThem) {
  const auto first = Programme(u"First");
  const auto second = Programme(u"Second");
  plan->AddObject(first, Type::PROGRAMME, 2, 10, true);
  plan->AddObject(second, Type::PROGRAMME, 2, 11, true);
  // The recorder is made after the first two placements, so that only the events of the third are
  // seen.
  EventRecorder events;
  events.Listen(ProgrammePlanEvent::kAddObject).Listen(ProgrammePlanEvent::kRemoveObject);

  const auto film = Programme(u"Film", 2);
  ASSERT_EQ(plan->AddObject(film, Type::PROGRAMME, 2, 10, true), 1);

  // What is displaced leaves, with an event for each, before the new programme is announced. A
  // listener to the add event therefore finds the slots already cleared.
  EXPECT_EQ(events.Triggers(),
            (std::vector<String>{u"programmeplan.removeobject", u"programmeplan.removeobject",
                                 u"programmeplan.addobject"}));
  const auto& added = events.Last();
  EXPECT_EQ(added.sender.Object(), plan);
  EXPECT_EQ(added.data->Get(Value(u"object")).Object(), film);
  EXPECT_EQ(added.data->GetInt(Value(u"slotType")), Type::PROGRAMME);
  EXPECT_EQ(added.data->GetInt(Value(u"day")), 2);
  EXPECT_EQ(added.data->GetInt(Value(u"hour")), 10);
  const auto removed = added.data->Get(Value(u"removedObjects")).As<TList>();
  ASSERT_NE(removed, nullptr);
  ASSERT_EQ(removed->Count(), 2);
  EXPECT_EQ(removed->ValueAtIndex(0).Object(), first);
  EXPECT_EQ(removed->ValueAtIndex(1).Object(), second);
  // The event keeps the hour the programme was removed from, even though the programme's own
  // fields are back at -1 by then.
  EXPECT_EQ(events.Events()[1].data->GetInt(Value(u"hour")), 11);

  EXPECT_EQ(first->programmedDay, -1);
  EXPECT_EQ(second->programmedHour, -1);
  EXPECT_EQ(plan->GetProgramme(2, 11), film);
  // Placing it at the same place again changes nothing.
  events.Clear();
  // It still reports success, but it must not remove and add the film again, as listeners would
  // then see a change that never happened.
  EXPECT_EQ(plan->AddObject(film, Type::PROGRAMME, 2, 10, true), 1);
  EXPECT_TRUE(events.Events().empty());
}

// How often the material stands in the plan's programme and advertisement arrays.
int EntriesOf(const TPlayerProgrammePlan& plan, const PlanMaterialPtr& material) {
  int entries = 0;
  // Both arrays are searched, so an entry left behind when a material changes its slot type would
  // show as a count of 2.
  for (const PlanMaterialList* array : {&plan.programmes, &plan.advertisements}) {
    entries += static_cast<int>(std::count(array->begin(), array->end(), material));
  }
  return entries;
}

// Placing a material that already stands in the plan has to act as a move, within a slot type or
// across the two. Otherwise one object would have two entries but could remember only one place.
TEST_F(ProgrammePlanTest, PlacingAPlacedMaterialElsewhereMovesIt) {
  // The last case moves a two-block programme from 10:00 to 11:00, so its new hours overlap its
  // old ones and it must not count as its own obstacle.
  struct Case {
    const char* label;
    bool advertisement;  // else a programme
    int32_t blocks, fromType, fromHour, toType, toHour;
  };
  // clang-format off
  const Case cases[] = {
      {"programme",                          false, 1, Type::PROGRAMME,     10, Type::PROGRAMME,     16},
      {"advertisement",                      true,  1, Type::ADVERTISEMENT, 10, Type::ADVERTISEMENT, 16},
      {"programme to a trailer",             false, 1, Type::PROGRAMME,     10, Type::ADVERTISEMENT, 16},
      {"advertisement to an infomercial",    true,  1, Type::ADVERTISEMENT, 10, Type::PROGRAMME,     16},
      {"two blocks an hour on, over itself", false, 2, Type::PROGRAMME,     10, Type::PROGRAMME,     11},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto p = std::make_shared<Plan>()->Create(1);
    const MaterialPtr material = c.advertisement ? Advertisement(u"Spot") : Programme(u"Film", c.blocks);
    ASSERT_EQ(p->AddObject(material, c.fromType, 2, c.fromHour, true), 1);
    EventRecorder events;
    events.Listen(ProgrammePlanEvent::kAddObject).Listen(ProgrammePlanEvent::kRemoveObject);

    ASSERT_EQ(p->AddObject(material, c.toType, 2, c.toHour, true), 1);
    // One place: the old entry left with its removal's event, and nothing was displaced.
    EXPECT_EQ(EntriesOf(*p, material), 1);
    EXPECT_EQ(p->GetObject(c.toType, 2, c.toHour), material);
    // The overlapping move must leave 10:00 empty as well, which the programme no longer covers.
    EXPECT_EQ(p->GetObject(c.fromType, 2, c.fromHour), nullptr);
    EXPECT_EQ(p->GetObjectsInTimeSpan(c.toType, 2, 0, 2, 23, false, false).size(), 1u);
    EXPECT_EQ(material->programmedDay, 2);
    EXPECT_EQ(material->programmedHour, c.toHour);
    EXPECT_EQ(material->usedAsType, c.toType);
    ASSERT_EQ(events.Triggers(),
              (std::vector<String>{u"programmeplan.removeobject", u"programmeplan.addobject"}));
    EXPECT_EQ(events.Events()[0].data->GetInt(Value(u"slotType")), c.fromType);
    EXPECT_EQ(events.Events()[0].data->GetInt(Value(u"hour")), c.fromHour);
    // The material's own old entry is not reported among the displaced objects.
    EXPECT_EQ(events.Last().data->Get(Value(u"removedObjects")).As<TList>()->Count(), 0);
    // The marks and the planned spots follow it.
    if (const auto licence = LicenceOf(material)) {
      // This is the hour after the last block: 48 + 16 + 1 = 65 for one block at 16:00, 48 + 11 +
      // 2 = 61 for the two-block film. The blocks are asked for the new slot type, since a
      // trailer's length differs from the programme's.
      const int32_t end = 2 * 24 + c.toHour + material->GetBlocks(c.toType);
      // A licence has separate marks for programme and trailer use, and the one no longer in use
      // has to fall back to -1.
      EXPECT_EQ(licence->latestPlannedEndHour, c.toType == Type::PROGRAMME ? end : -1);
      EXPECT_EQ(licence->latestPlannedTrailerHour, c.toType == Type::ADVERTISEMENT ? end : -1);
    } else {
      // In a programme slot the advertisement is an infomercial, which takes no planned spot, so
      // the count drops to 0.
      EXPECT_EQ(ContractOf(material)->GetSpotsPlanned(), c.toType == Type::ADVERTISEMENT ? 1 : 0);
    }
    // The repair finds nothing broken and leaves it where it is.
    EXPECT_EQ(p->RemoveBrokenObjects(), 0);
    EXPECT_EQ(p->GetObject(c.toType, 2, c.toHour), material);
  }
}

TEST_F(ProgrammePlanTest, AMoveFromAPlaceThatCannotBeModifiedIsRefused) {
  // The target at 16:00 is free, unlocked and still to come in every case, so only the old place
  // at 10:00 can cause a refusal. Programmes there are closed from 10:05 and advertisements from
  // 10:55, which is why 10:54 passes and 10:56 does not.
  struct Case {
    const char* label;
    int32_t slotType, nowHour, nowMinute;
    bool locked, check;
    int32_t result;
  };
  // The material stands at day 2, 10:00 and is placed again at 16:00.
  // clang-format off
  const Case cases[] = {
      {"programme in the past", Type::PROGRAMME, 12, 0, false, true, 0},
      {"programme running", Type::PROGRAMME, 10, 30, false, true, 0},
      {"programme locked", Type::PROGRAMME, 8, 0, true, true, 0},
      {"advertisement running", Type::ADVERTISEMENT, 10, 56, false, true, 0},
      {"advertisement locked", Type::ADVERTISEMENT, 8, 0, true, true, 0},
      {"advertisement still open", Type::ADVERTISEMENT, 10, 54, false, true, 1},
      {"programme in the past, unchecked", Type::PROGRAMME, 12, 0, false, false, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The case before has moved the clock on, so it goes back to 8:00; otherwise the first,
    // checked placement at 10:00 would itself be refused.
    SetTime(2, 8, 0);
    const auto p = std::make_shared<Plan>()->Create(1);
    const MaterialPtr material = c.slotType == Type::PROGRAMME ? Programme(u"Film") : Advertisement(u"Spot");
    ASSERT_EQ(p->AddObject(material, c.slotType, 2, 10, true), 1);
    // The lock comes after the placement because a checked placement into a locked slot would
    // fail.
    if (c.locked) p->LockSlot(c.slotType, 2, 10, Plan::LOCK_TYPE_COMMON);
    SetTime(2, c.nowHour, c.nowMinute);
    EventRecorder events;
    events.Listen(ProgrammePlanEvent::kAddObject).Listen(ProgrammePlanEvent::kRemoveObject);

    EXPECT_EQ(p->AddObject(material, c.slotType, 2, 16, c.check), c.result);
    // A refused move has to leave all as it was: the entry, the material's hour, the licence's
    // mark and the contract's spots still belong to 10:00, and no event is sent.
    const int32_t hour = c.result == 1 ? 16 : 10;
    EXPECT_EQ(p->GetObject(c.slotType, 2, hour), material);
    EXPECT_EQ(EntriesOf(*p, material), 1);
    EXPECT_EQ(material->programmedHour, hour);
    // A move sends two events, one for the removal and one for the placement.
    EXPECT_EQ(events.Events().size(), c.result == 1 ? 2u : 0u);
    if (const auto licence = LicenceOf(material)) {
      EXPECT_EQ(licence->latestPlannedEndHour, 2 * 24 + hour + 1);
    } else {
      EXPECT_EQ(ContractOf(material)->GetSpotsPlanned(), 1);
    }
  }
}

// Reading the last planned day must not fix it for later placements. If a day read earlier still
// limited the search for marks, a programme planned after that day would not be found and its
// licence would look unplanned.
TEST_F(ProgrammePlanTest, PlannedMarksSeeAPlacementAfterTheLastPlannedDayWasRead) {
  struct Case {
    const char* label;
    bool byRecalculation;  // else by the query
  };
  const Case cases[] = {{"read by GetDaysPlanned", false}, {"read by a block's recalculation", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto p = std::make_shared<Plan>()->Create(1);
    const auto first = Programme(u"A");
    ASSERT_EQ(p->AddObject(first, Type::PROGRAMME, 1, 10, true), 1);
    // The cycle recalculates a programme's marks after its last block, reading the last planned day.
    const auto readDaysPlanned = [&] {
      if (c.byRecalculation) {
        // Hour 11 is the one after the only block of "A".
        p->RecalculatePlannedProgramme(first, -1, 11);
      } else {
        p->GetDaysPlanned();
      }
    };
    readDaysPlanned();
    const auto later = Programme(u"B", 2);
    ASSERT_EQ(p->AddObject(later, Type::PROGRAMME, 3, 10, true), 1);
    // The day read before was 1, the new programme stands on day 3: 72 + 10 + 2 blocks = 84.
    EXPECT_EQ(LicenceOf(later)->latestPlannedEndHour, 3 * 24 + 12);
    EXPECT_TRUE(LicenceOf(later)->isProgrammePlanned());

    // The day is read again, so that the trailer on day 5 meets a value that ends at day 3. It
    // gives 120 + 9 + 1 = 130 in the trailer mark.
    readDaysPlanned();
    const auto trailer = Programme(u"C");
    ASSERT_EQ(p->AddObject(trailer, Type::ADVERTISEMENT, 5, 9, true), 1);
    EXPECT_EQ(LicenceOf(trailer)->latestPlannedTrailerHour, 5 * 24 + 10);
    EXPECT_TRUE(LicenceOf(trailer)->isTrailerPlanned());
    EXPECT_EQ(p->GetDaysPlanned(), 5);
  }
}

TEST_F(ProgrammePlanTest, ASlotIsModifiableUntilItsPhaseBegins) {
  SetTime(5, 20, 0);
  // Within the current hour each slot type closes at its own minute: the news show at 1, the
  // programme at 5 and the advertisement at 55. Past hours are closed and later ones open whatever
  // the minute.
  struct Case {
    int32_t slotType, day, hour, minute;
    bool modifiable;
  };
  // clang-format off
  const Case cases[] = {
      {Type::PROGRAMME, 5, 20, 4, true},
      {Type::PROGRAMME, 5, 20, 5, false},
      {Type::ADVERTISEMENT, 5, 20, 54, true},
      {Type::ADVERTISEMENT, 5, 20, 55, false},
      {Type::NEWSSHOW, 5, 20, 0, true},
      {Type::NEWSSHOW, 5, 20, 1, false},
      {Type::PROGRAMME, 5, 19, 0, false},    // a past hour
      {Type::PROGRAMME, 5, 21, 59, true},    // a later hour
      {Type::PROGRAMME, 4, 23, 0, false},
      {Type::PROGRAMME, 6, 0, 0, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The last three arguments are the moment to judge by, so the cases need not move the clock.
    EXPECT_EQ(plan->IsModifyableSlot(c.slotType, c.day, c.hour, 0, 5, 20, c.minute), c.modifiable)
        << c.slotType << " " << c.day << " " << c.hour << ":" << c.minute;
  }
  // Placing follows the clock: at 20:05 the programme slot of 20:00 is closed, the spot slot open.
  SetTime(5, 20, 5);
  EXPECT_EQ(plan->AddObject(Programme(u"Late"), Type::PROGRAMME, 5, 20, true), 0);
  EXPECT_EQ(plan->AddObject(Advertisement(u"Spot"), Type::ADVERTISEMENT, 5, 20, true), 1);
  // Without the check neither the clock nor the missing start matters.
  EXPECT_EQ(plan->AddObject(Programme(u"Unchecked"), Type::PROGRAMME, 5, 20, false), 1);
}

TEST_F(ProgrammePlanTest, ACommonLockBlocksACheckedPlacementUntilUnlocked) {
  plan->LockSlot(Type::PROGRAMME, 3, 20, Plan::LOCK_TYPE_COMMON);
  // The key begins with the plan hour 3 x 24 + 20 = 92.
  EXPECT_TRUE(plan->lockedSlots->Contains(Value(u"92_2_0")));
  const auto programme = Programme(u"Show");
  EXPECT_EQ(plan->AddObject(programme, Type::PROGRAMME, 3, 20, true), 0);
  EXPECT_EQ(programme->programmedDay, -1);
  // A two-block programme starting an hour earlier covers the locked hour too.
  EXPECT_EQ(plan->AddObject(Programme(u"Long", 2), Type::PROGRAMME, 3, 19, true), 0);
  // The lock covers its own hour only, so the one right after it is open.
  EXPECT_EQ(plan->AddObject(programme, Type::PROGRAMME, 3, 21, true), 1);

  plan->UnlockSlot(Type::PROGRAMME, 3, 20, Plan::LOCK_TYPE_COMMON);
  EXPECT_TRUE(plan->lockedSlots->IsEmpty());
  EXPECT_EQ(plan->AddObject(Programme(u"Now free"), Type::PROGRAMME, 3, 20, true), 1);

  // A placed material in a locked slot cannot be removed with the check either.
  plan->LockSlot(Type::PROGRAMME, 3, 21, Plan::LOCK_TYPE_COMMON);
  EXPECT_TRUE(plan->IsLockedBroadcastMaterial(programme, 0));
  EXPECT_FALSE(plan->RemoveProgramme(programme, 3, 21));
  // The forced removal skips the lock check that has just refused the plain one.
  EXPECT_TRUE(plan->ForceRemoveProgramme(programme, 3, 21));
}

TEST_F(ProgrammePlanTest, LocksOfSeveralBitsAreFoundThroughTheirComponents) {
  plan->LockSlot(Type::PROGRAMME, 1, 5, Plan::LOCK_TYPE_BOSS);
  // One of the two bits is locked, and that is enough for a question about both.
  EXPECT_TRUE(plan->IsLockedSlot(Type::PROGRAMME, 1, 5, Plan::LOCK_TYPE_BOSS | Plan::LOCK_TYPE_THIRDPARTY));
  // A single-bit type has no components, so only a type 0 key would lock it for that type.
  EXPECT_FALSE(plan->IsLockedSlot(Type::PROGRAMME, 1, 5, Plan::LOCK_TYPE_BOSS));
  // Locking type 0 after that drops nothing; locking a type drops the type 0 key and components.
  plan->LockSlot(Type::PROGRAMME, 1, 5, Plan::LOCK_TYPE_COMMON);
  plan->LockSlot(Type::PROGRAMME, 1, 5, Plan::LOCK_TYPE_BOSS | Plan::LOCK_TYPE_THIRDPARTY);
  // All three keys are for plan hour 24 + 5 = 29. After the combined lock a single key is left,
  // ending in the combined type 6.
  EXPECT_FALSE(plan->lockedSlots->Contains(Value(u"29_2_0")));
  EXPECT_FALSE(plan->lockedSlots->Contains(Value(u"29_2_4")));
  EXPECT_TRUE(plan->lockedSlots->Contains(Value(u"29_2_6")));
}

TEST_F(ProgrammePlanTest, ObsoleteLocksGoOnANewDay) {
  // The keys are inserted directly because LockSlot could not produce the one without an hour.
  plan->lockedSlots->Insert(Value(u"48_2_0"), Value());
  plan->lockedSlots->Insert(Value(u"100_2_0"), Value());
  plan->lockedSlots->Insert(Value(u"nokey"), Value());
  SetTime(2, 0, 0);
  // The hour at the front of the key is compared with the current one. Now is 48, so the lock of
  // hour 48 is not past yet and stays; a key from which no hour can be read is dropped.
  plan->RemoveObsoleteSlotLocks();
  EXPECT_TRUE(plan->lockedSlots->Contains(Value(u"48_2_0")));
  EXPECT_FALSE(plan->lockedSlots->Contains(Value(u"nokey")));

  // The day event reaches every plan.
  plan2->lockedSlots->Insert(Value(u"48_2_0"), Value());
  SetTime(3, 0, 0);
  // At hour 72 the lock of 48 is over, while hour 100 lies on day 4 and keeps its lock.
  TEventSimple::Create(GameEvent::kOnDay)->Trigger();
  EXPECT_FALSE(plan->lockedSlots->Contains(Value(u"48_2_0")));
  EXPECT_TRUE(plan->lockedSlots->Contains(Value(u"100_2_0")));
  EXPECT_FALSE(plan2->lockedSlots->Contains(Value(u"48_2_0")));
}

TEST_F(ProgrammePlanTest, RefusedPlacementsLeaveEverythingAsItWas) {
  // The three materials fail for different reasons: another player's licence, a material that may
  // not be controlled, and a licence that is not available. They are placed without the check, so
  // these refusals hold whatever the clock and the locks say.
  const auto foreign = Programme(u"Foreign", 1, 2);
  const auto uncontrollable = Programme(u"Fixed");
  uncontrollable->controllable = false;
  const auto unavailable = Programme(u"Gone");
  LicenceOf(unavailable)->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE, true);
  EventRecorder events;
  events.Listen(ProgrammePlanEvent::kAddObject);
  for (const auto& material : {foreign, uncontrollable, unavailable}) {
    EXPECT_EQ(plan->AddObject(material, Type::PROGRAMME, 1, 10, false), 0) << ToUtf8(material->title);
    EXPECT_EQ(material->programmedDay, -1);
  }
  EXPECT_EQ(plan->AddObject(nullptr, Type::PROGRAMME, 1, 10, false), 0);
  // The array must not even have grown, as the refusal comes before room is made.
  EXPECT_TRUE(plan->programmes.empty());
  EXPECT_TRUE(events.Events().empty());
  EXPECT_EQ(LicenceOf(foreign)->latestPlannedEndHour, -1);
}

TEST_F(ProgrammePlanTest, PlaceabilityNamesTheReason) {
  const auto placed = Programme(u"Placed", 2);
  plan->AddObject(placed, Type::PROGRAMME, 1, 10, true);
  const auto timed = Programme(u"Timed");
  LicenceOf(timed)->broadcastTimeSlotStart = 20;
  LicenceOf(timed)->broadcastTimeSlotEnd = 23;
  // The answers are 1 for placeable, 0 for no programme or another player's, -1 for an hour
  // outside the licence's time slot and -2 for an occupied hour.
  EXPECT_EQ(plan->ProgrammePlaceable(nullptr, 1, 12), 0);
  EXPECT_EQ(plan->ProgrammePlaceable(Programme(u"Foreign", 1, 2), 1, 12), 0);
  EXPECT_EQ(plan->ProgrammePlaceable(timed, 1, 12), -1);
  EXPECT_EQ(plan->ProgrammePlaceable(timed, 1, 21), 1);
  EXPECT_EQ(plan->ProgrammePlaceable(Programme(u"Free"), 1, 11), -2);
  // The start at 9:00 is free, but the second block would fall on the first hour of "Placed".
  EXPECT_EQ(plan->ProgrammePlaceable(Programme(u"Two", 2), 1, 9), -2);
  EXPECT_EQ(plan->ProgrammePlaceable(Programme(u"Free"), 1, 12), 1);
  // SetProgrammeSlot places over an occupied slot but not outside the time slot.
  EXPECT_EQ(plan->SetProgrammeSlot(timed, 1, 12), 0);
  EXPECT_EQ(plan->SetProgrammeSlot(Programme(u"Over"), 1, 11), 1);
  // Only its second hour was covered, yet the whole two-block programme leaves the plan.
  EXPECT_EQ(placed->programmedDay, -1);
  // A null programme clears the slot. The answer is 1 when something was taken out and 0 when the
  // slot was already empty, as in the second call.
  EXPECT_EQ(plan->SetProgrammeSlot(nullptr, 1, 11), 1);
  EXPECT_EQ(plan->SetProgrammeSlot(nullptr, 1, 11), 0);
}

TEST_F(ProgrammePlanTest, FailedRemovalsAreLoggedAndReturnNothing) {
  TLogger::AppLog()->Strings->Clear();
  const auto loose = Programme(u"Loose");
  // A material that was never planned is handed back as it is, since there is nothing to undo; the
  // removals that fail below return null.
  EXPECT_EQ(plan->RemoveObject(loose, Type::PROGRAMME, 1, 1, false), loose);

  const auto moved = Programme(u"Moved");
  plan->AddObject(moved, Type::PROGRAMME, 1, 10, true);
  // The programme's own hour no longer matches the slot it stands in, so the removal is refused
  // even without the check.
  moved->programmedHour = 11;
  EXPECT_EQ(plan->RemoveObject(moved, Type::PROGRAMME, 1, 10, false), nullptr);
  // The hour is put right, so that the next refusal has the running broadcast as its only cause.
  moved->programmedHour = 10;

  SetTime(1, 10, 30);
  EXPECT_EQ(plan->RemoveObject(nullptr, Type::PROGRAMME, 1, 10, true), nullptr);
  EXPECT_EQ(plan->GetProgramme(1, 10), moved);

  const std::vector<String> entries = LogEntries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_NE(entries[0].find(
                u"Plan #1 SKIPPED removal of object \"Loose\" (owner=1) from PROGRAMMES - not programmed."),
            String::npos);
  EXPECT_NE(entries[1].find(u"Failed with programmedDay and programmedHour being invalid."), String::npos);
  EXPECT_NE(entries[2].find(
                u"Failed: slot (type=2, day=1, hour=10, block=0, blockHour=10) cannot get modified - is "
                u"in the past or locked"),
            String::npos);
  // Without the check the running programme goes, and the event names its former place.
  EventRecorder events;
  events.Listen(ProgrammePlanEvent::kRemoveObject);
  EXPECT_EQ(plan->RemoveObject(nullptr, Type::PROGRAMME, 1, 10, false), moved);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"hour")), 10);
  EXPECT_EQ(moved->programmedDay, -1);
}

TEST_F(ProgrammePlanTest, APlacementWithoutCheckStaysBesideAnUncontrollableMaterial) {
  const auto fixed = Programme(u"Fixed");
  // The programme is placed first and made uncontrollable afterwards, because a placement of an
  // uncontrollable material is refused.
  plan->AddObject(fixed, Type::PROGRAMME, 1, 10, false);
  fixed->controllable = false;
  EXPECT_TRUE(plan->BelongsToOccupiedSlotWithUncontrollableBroadcast(Type::PROGRAMME, 1, 10));
  EXPECT_EQ(plan->AddObject(Programme(u"Checked"), Type::PROGRAMME, 1, 9, true), 1);
  // The fixed programme may not be displaced, so a checked placement over its hour fails as a
  // whole.
  EXPECT_EQ(plan->AddObject(Programme(u"Over", 2), Type::PROGRAMME, 1, 10, true), 0);

  // Unchecked, the new programme is stored at the next hour while the fixed one stays.
  const auto over = Programme(u"Over", 2);
  EXPECT_EQ(plan->AddObject(over, Type::PROGRAMME, 1, 11, false), 1);
  const auto fixedTwo = Programme(u"FixedTwo", 3);
  plan->AddObject(fixedTwo, Type::PROGRAMME, 2, 0, false);
  fixedTwo->controllable = false;
  const auto onTop = Programme(u"OnTop");
  // "FixedTwo" covers hours 48 to 50 and cannot be taken out, so the new programme gets its own
  // entry at 49 inside that span. Both start entries stand in the array.
  EXPECT_EQ(plan->AddObject(onTop, Type::PROGRAMME, 2, 1, false), 1);
  EXPECT_EQ(plan->GetObjectAtIndex(Type::PROGRAMME, plan->GetArrayIndex(48)), fixedTwo);
  EXPECT_EQ(plan->GetObjectAtIndex(Type::PROGRAMME, plan->GetArrayIndex(49)), onTop);
  EXPECT_EQ(fixedTwo->programmedDay, 2);
}

TEST_F(ProgrammePlanTest, ANegativeSlotIndexRaises) {
  try {
    plan->SetObjectArrayEntry(Programme(u"X"), Type::PROGRAMME, -1);
    // FAIL ends the test if no exception comes, so the message is only compared in the handler.
    FAIL() << "no error raised";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"[ERROR] SetObjectArrayEntry: arrayIndex is negative");
  }
  // News has no array that could be resized by hour: the call reports 0 and the array asked for is
  // an empty one.
  EXPECT_EQ(plan->ResizeObjectArray(Type::NEWS, 5), 0);
  EXPECT_TRUE(plan->GetObjectArray(Type::NEWS).empty());
}

// Instances are matched by the licence they come from and not by the object, so a repeat and a
// trailer of the same film both count. Entries that are running or over stay unless the running
// one is asked for too.
TEST_F(ProgrammePlanTest, RemovingInstancesTakesOnlyTheFutureOfThatReference) {
  SetTime(1, 10, 30);
  const auto film = Programme(u"Film", 2);
  const auto trailer = Programme(u"Film trailer");
  trailer->source = film->source;  // the same licence, in the advertisement slots
  const auto other = Advertisement(u"Other");
  // Its two blocks cover 9:00 and 10:00, so at 10:30 it is in its second block; the check has to
  // be left out because its start is past.
  plan->AddObject(film, Type::PROGRAMME, 1, 9, false);  // running now
  const auto later = Programme(u"Film again", 2);
  later->source = film->source;
  plan->AddObject(later, Type::PROGRAMME, 1, 14, true);
  plan->AddObject(trailer, Type::ADVERTISEMENT, 1, 12, true);
  plan->AddObject(other, Type::ADVERTISEMENT, 1, 13, true);
  EventRecorder events;
  events.Listen(ProgrammePlanEvent::kRemoveObjectInstances);

  EXPECT_EQ(plan->RemoveProgrammeInstances(film, false), 1);
  // The running placement stays and runs on.
  EXPECT_EQ(plan->GetProgramme(1, 9), film);
  EXPECT_TRUE(calls->empty());
  EXPECT_EQ(plan->GetProgramme(1, 14), nullptr);
  EXPECT_EQ(plan->GetAdvertisement(1, 12), nullptr);
  // The one-hour trailer took only its own hour, not the next advertisement.
  EXPECT_EQ(plan->GetAdvertisement(1, 13), other);
  // There is one event for each slot type that lost something, not one for each removed object.
  ASSERT_EQ(events.Events().size(), 2u);
  EXPECT_EQ(events.Events()[0].data->GetInt(Value(u"slotType")), Type::PROGRAMME);
  EXPECT_EQ(events.Events()[1].data->GetInt(Value(u"slotType")), Type::ADVERTISEMENT);

  // With removeCurrentRunning the running placement goes too, and the broadcast is aborted.
  GetBroadcastManager().SetCurrentProgrammeBroadcastMaterial(1, film);
  // The flag lets the placement that began at 9:00 go as well, and as it is the material on air
  // its broadcast has to be stopped.
  EXPECT_EQ(plan->RemoveProgrammeInstances(film, true), 1);
  EXPECT_EQ(plan->GetProgramme(1, 9), nullptr);
  EXPECT_EQ(*calls, (std::vector<String>{u"Film Abort 10:30"}));
  // Nothing of this licence is left in the plan, so the answer is 0.
  EXPECT_EQ(plan->RemoveProgrammeInstances(film, true), 0);
}

// An hour's programme ends at minute 55, when its advertisement begins. At 18:55 the programme of
// 18:00 is therefore over and the spot of 18:00 runs, while the programme slot of 19:00 has not
// begun and can still be cleared.
TEST_F(ProgrammePlanTest, AtMinute55TheNextHoursProgrammeSlotCountsAsNotBegun) {
  // A contract's spots and infomercials around 18:55, when its spot of 18:00 is on air.
  struct Case {
    const char* label;
    int32_t slotType, hour;
    bool leaves, leavesWithRunning;  // removeCurrentRunning 0, 1
  };
  // clang-format off
  const Case cases[] = {
      {"spot of the hour before, over",     Type::ADVERTISEMENT, 17, false, false},
      {"spot of the hour, running",         Type::ADVERTISEMENT, 18, false, true},
      {"spot of the next hour",             Type::ADVERTISEMENT, 19, true,  true},
      {"infomercial of the hour, over",     Type::PROGRAMME,     18, false, false},
      {"infomercial of the next hour",      Type::PROGRAMME,     19, true,  true},
      {"infomercial two hours on",          Type::PROGRAMME,     20, true,  true},
  };
  // clang-format on
  for (const bool removeCurrentRunning : {false, true}) {
    SCOPED_TRACE(removeCurrentRunning ? "removeCurrentRunning 1" : "removeCurrentRunning 0");
    // Each round starts again at 8:00, so that all six placements from 17:00 on pass the check.
    SetTime(3, 8, 0);
    const auto p = std::make_shared<Plan>()->Create(1);
    const auto contract = ContractOf(Advertisement(u"Soap", 10));
    std::vector<MaterialPtr> placed;
    for (const Case& c : cases) {
      placed.push_back(AdvertisementOf(u"Soap", contract));
      ASSERT_EQ(p->AddObject(placed.back(), c.slotType, 3, c.hour, true), 1) << c.label;
    }
    SetTime(3, 18, 55);
    // Any of the six would do as the argument, since they share one contract. With the flag set
    // only the running spot goes in addition; what is already over stays in both rounds.
    EXPECT_EQ(p->RemoveAdvertisementInstances(placed[1], removeCurrentRunning), 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      const bool leaves = removeCurrentRunning ? c.leavesWithRunning : c.leaves;
      // The materials were added in the order of the cases, so placed[i] belongs to cases[i].
      // Comparing the object itself also shows that nothing else took its slot.
      EXPECT_EQ(p->GetObject(c.slotType, 3, c.hour), leaves ? nullptr : placed[i]) << c.label;
    }
  }
}

TEST_F(ProgrammePlanTest, PlacementsKeepTheContractsPlannedSpots) {
  const auto first = Advertisement(u"Spot", 5);
  const auto contract = ContractOf(first);
  const auto second = AdvertisementOf(u"Spot 2", contract);
  const auto failed = AdvertisementOf(u"Spot 3", contract);
  plan->AddObject(first, Type::ADVERTISEMENT, 1, 10, true);
  EXPECT_EQ(contract->GetSpotsPlanned(), 1);
  plan->AddObject(second, Type::ADVERTISEMENT, 1, 11, true);
  // The state is set before the placement, as a failed spot must not be counted when the planned
  // spots are worked out: three are placed and two count.
  failed->setState(TBroadcastMaterial::STATE_FAILED);
  plan->AddObject(failed, Type::ADVERTISEMENT, 1, 12, true);
  EXPECT_EQ(contract->GetSpotsPlanned(), 2);
  // An infomercial is no spot.
  plan->AddObject(AdvertisementOf(u"Infomercial", contract), Type::PROGRAMME, 1, 13, true);
  EXPECT_EQ(contract->GetSpotsPlanned(), 2);
  // Without a material given, whatever stands in the slot is removed, and the contract's count
  // follows.
  plan->RemoveAdvertisement(nullptr, 1, 10);
  EXPECT_EQ(contract->GetSpotsPlanned(), 1);
}

// An entry is broken when the material's own day and hour do not lead to the slot it stands in.
// Such an entry could not be removed the ordinary way, since RemoveObject refuses a place that
// does not match.
TEST_F(ProgrammePlanTest, BrokenEntriesAreRepairedAndRemoved) {
  SetTime(1, 8, 0);
  const auto drifted = Programme(u"Drifted");
  plan->AddObject(drifted, Type::PROGRAMME, 1, 10, true);
  drifted->programmedHour = 3;  // its own place no longer matches the slot
  const auto lost = Advertisement(u"Lost");
  plan->AddObject(lost, Type::ADVERTISEMENT, 1, 12, true);
  lost->programmedDay = -1;
  const auto past = Programme(u"Past");
  plan->AddObject(past, Type::PROGRAMME, 1, 5, false);
  past->programmedDay = -1;  // before the current hour: left alone
  TLogger::AppLog()->Strings->Clear();

  // The broken programme and the broken advertisement go; the one at 5:00 is just as broken but
  // lies before the current hour of 8:00.
  EXPECT_EQ(plan->RemoveBrokenObjects(), 2);
  EXPECT_EQ(plan->GetProgramme(1, 10), nullptr);
  EXPECT_EQ(plan->GetAdvertisement(1, 12), nullptr);
  EXPECT_EQ(plan->GetProgramme(1, 5), past);
  const std::vector<String> entries = LogEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_NE(entries[0].find(
                u"RemoveBrokenObjects() had to remove BROKEN programme \"Drifted\" from day=1 hour=10:00."),
            String::npos);
  // The message gives the minute at which the slot type starts, so an advertisement at hour 12 is
  // reported as 12:55 and a programme at 10 as 10:00.
  EXPECT_NE(entries[1].find(u"RemoveBrokenObjects() had to remove BROKEN ad \"Lost\" from day=1 hour=12:55."),
            String::npos);
}

TEST_F(ProgrammePlanTest, PlayersReachTheirPlansThroughTheLink) {
  InitModulePlayer();
  auto player = std::make_shared<TPlayer>();
  player->playerID = 2;
  GetPlayerCollection().Set(2, player);
  EXPECT_EQ(GetPlayer(2)->GetProgrammePlan(), plan2);
  EXPECT_EQ(GetBroadcastLink().GetProgrammePlan(3), nullptr);
  EXPECT_EQ(GetPlayerProgrammePlanCollection().Get(0), nullptr);
  // The plan belongs to player 1, and filing it under 0 must not disturb what player 1 gets.
  GetPlayerProgrammePlanCollection().Set(0, plan);
  EXPECT_EQ(GetPlayerProgrammePlan(1), plan);
}

TEST_F(ProgrammePlanTest, InitializeEmptiesTheSlotsButKeepsTheLocks) {
  plan->AddObject(Programme(u"A"), Type::PROGRAMME, 1, 1, true);
  plan->LockSlot(Type::PROGRAMME, 1, 2, 0);
  GetPlayerProgrammePlanCollection().InitializeAll();
  EXPECT_TRUE(plan->programmes.empty());
  // The news keeps its three places when the other arrays are emptied.
  EXPECT_EQ(plan->news.size(), 3u);
  EXPECT_EQ(plan->lockedSlots->Count(), 1);
  // The last planned day goes back to -1, so that it does not speak of programmes that are gone.
  EXPECT_EQ(plan->_daysPlanned, -1);
}

}  // namespace

namespace {

// Reads the names from the type's reflection data, in the order in which the fields were
// registered.
std::vector<String> FieldNames(const ObjectPtr& object) {
  std::vector<String> names;
  for (const auto& field : TTypeId::ForObject(Value(object))->Fields()) names.push_back(field->Name());
  return names;
}

TEST_F(ProgrammePlanTest, ThePlanAndTheProviderRegisterEveryField) {
  // The whole list is compared, so a field that is added, renamed or registered in another order
  // has to be changed here as well.
  EXPECT_EQ(FieldNames(plan), (std::vector<String>{u"programmes", u"news", u"newsShow", u"advertisements",
                                                   u"lockedSlots", u"owner", u"_daysPlanned"}));
  EXPECT_EQ(FieldNames(std::make_shared<TProgrammePlanInformationProviderBase>()),
            (std::vector<String>{u"firstTrailerAired", u"lastTrailerAired", u"trailerAired",
                                 u"firstInfomercialAired", u"lastInfomercialAired", u"infomercialsAired",
                                 u"adspotsAired", u"programmeGenreAired", u"audienceRecord"}));
}

}  // namespace
