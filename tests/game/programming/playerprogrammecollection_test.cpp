/*
 * Exercises a player's programme collection through the fixture's collection, which belongs to
 * player 1. Contracts, licences and scripts pass between its archive lists, a limited suitcase
 * and, for scripts, a studio, while owner, money, log and raised events are checked beside the
 * lists. The collection shares state with game-wide collections of contracts, concepts and
 * licences, so several tests look at both sides after a removal. Return values need care, since
 * some removals answer 0 although they succeed. Tests that compare events register the triggers
 * first, because the recorded list is then compared in full and in order.
 */
#include "game/programming/playerprogrammecollection.h"

#include <gtest/gtest.h>

#include "Qelt/core/reflection.h"
#include "game/base/baseevents.h"
#include "game/programming/programmingevents.h"
#include "programmecollectiontest.h"

namespace {

using Collection = TPlayerProgrammeCollection;

}  // namespace

// ---- Advertising contracts ----

TEST_F(ProgrammeCollectionTest, TheSuitcaseTakesAdContractsPerPlayerMaxUnsignedContractsWhateverIsSigned) {
  // The three signed contracts come first to show that they take no room: ten unsigned ones still
  // fit and the eleventh is refused. The last check shows the reverse, that the suitcase does not
  // add to the signed count.
  GameRules().adContractsPerPlayerMax = 10;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(collection->AddAdContract(Contract(), false), 1);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(collection->AddUnsignedAdContractToSuitcase(Contract()), 1) << i;
  EXPECT_EQ(collection->AddUnsignedAdContractToSuitcase(Contract()), 0);
  EXPECT_EQ(collection->suitcaseAdContracts.size(), 10u);
  EXPECT_EQ(collection->GetAdContractCount(), 3);
}

TEST_F(ProgrammeCollectionTest, AnAdFromTheSuitcaseIsSignedThroughAddAdContractAndLeavesTheSuitcase) {
  // Four triggers are listened to but three are expected at the end. The one for leaving the
  // suitcase is registered to prove that it does not occur.
  events.Listen(ProgrammeCollectionEvent::kAddUnsignedAdContractToSuitcase)
      .Listen(ProgrammeCollectionEvent::kRemoveUnsignedAdContractFromSuitcase)
      .Listen(ProgrammeCollectionEvent::kAddAdContract)
      .Listen(ProgrammeCollectionEvent::kRemoveAdContract);
  const auto contract = Contract();
  ASSERT_EQ(collection->AddUnsignedAdContractToSuitcase(contract), 1);
  EXPECT_TRUE(collection->HasUnsignedAdContractInSuitcase(contract));
  EXPECT_EQ(collection->GetUnsignedAdContractFromSuitcase(contract->id), contract);
  EXPECT_FALSE(contract->IsSigned());

  // Signing does three things at once: it marks the contract as signed, makes player 1 the owner
  // and takes it out of the suitcase. No separate call to remove it from the suitcase is needed.
  ASSERT_EQ(collection->AddAdContract(contract, false), 1);
  EXPECT_TRUE(contract->IsSigned());
  EXPECT_EQ(contract->owner, 1);
  EXPECT_TRUE(collection->HasAdContract(contract));
  EXPECT_FALSE(collection->HasUnsignedAdContractInSuitcase(contract));
  EXPECT_EQ(collection->AddAdContract(contract, false), 0) << "already signed here";
  EXPECT_EQ(collection->GetAdContractByBase(contract->base->id), contract);
  EXPECT_EQ(collection->GetAdContractByGUID(contract->GetGUID()), contract);

  // Removing acts although it answers 0: out of the list and of the game's contracts.
  EXPECT_EQ(collection->RemoveAdContract(contract), 0);
  EXPECT_FALSE(collection->HasAdContract(contract));
  EXPECT_EQ(GetAdContractCollection().Get(contract->id), nullptr);
  EXPECT_EQ(collection->RemoveUnsignedAdContractFromSuitcase(contract), 0) << "not in the suitcase";

  // Signing raises the add event alone, although the contract also left the suitcase. The refused
  // second signing and the refused suitcase removal leave no entry either.
  EXPECT_EQ(events.Triggers(), (std::vector<String>{u"programmecollection.addunsignedadcontracttosuitcase",
                                                    u"programmecollection.addadcontract",
                                                    u"programmecollection.removeadcontract"}));
  for (const auto& event : events.Events()) {
    EXPECT_EQ(event.sender.As<Collection>(), collection);
    EXPECT_EQ(event.data->Get(u"adcontract").As<TAdContract>(), contract);
  }
}

TEST_F(ProgrammeCollectionTest, AContractThatCannotBeSignedStaysInTheSuitcaseUnlessForced) {
  const auto contract = Contract();
  // The refusal below shows that a minimum of 0.5 lies above an image of 5, so the two numbers are
  // not on the same scale.
  contract->base->minImage = 0.5f;
  GetPublicImageOfPlayer(1)->ImageValues->InitValue(5, 5);
  collection->AddUnsignedAdContractToSuitcase(contract);
  EXPECT_EQ(collection->AddAdContract(contract, false), 0);
  EXPECT_TRUE(collection->HasUnsignedAdContractInSuitcase(contract));
  // The second argument forces the signing past the image requirement. The contract then leaves
  // the suitcase just as after an ordinary signing.
  EXPECT_EQ(collection->AddAdContract(contract, true), 1);
  EXPECT_FALSE(collection->HasUnsignedAdContractInSuitcase(contract));
}

// ---- Programme licences ----

TEST_F(ProgrammeCollectionTest, TheLicenceCacheHoldsTheArchiveWithEpisodesAndCountsGoByListTypes) {
  const auto single = Single(Genre::Action);
  const auto series = Series(3);
  const auto box = Header(LicenceType::COLLECTION, {Single(Genre::Action), Single(Genre::Drama)});
  for (const auto& licence : {single, series, box}) ASSERT_EQ(collection->AddProgrammeLicence(licence), 1);

  // One single, then the series header with its 3 episodes, then the collection header with its 2
  // parts: 1 + 4 + 3 = 8. A header is followed by its own parts, which puts the series at index 1
  // and its first episode at index 2.
  EXPECT_EQ(collection->GetProgrammeLicences().size(), 1u + 4u + 3u);
  EXPECT_EQ(collection->GetProgrammeLicenceAtIndex(1), series);
  EXPECT_EQ(collection->GetProgrammeLicenceAtIndex(2), series->GetSubLicenceAtIndex(0));
  EXPECT_TRUE(collection->HasProgrammeLicence(series->GetSubLicenceAtIndex(2)));
  EXPECT_EQ(collection->GetSingleLicenceCount(), 1);
  EXPECT_EQ(collection->GetSeriesLicenceCount(), 1);

  struct Case {
    int32_t types;
    int32_t count;
  };
  // The series list answers to bit 1 as well as bit 2.
  for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{4, 1}, Case{-1, 3}, Case{0, 0}}) {
    EXPECT_EQ(collection->GetFilteredLicenceCount(nullptr, c.types), c.count) << c.types;
  }
  EXPECT_EQ(collection->GetProgrammeGenresCount({Genre::Action, Genre::Action}, 1), 2);
  // The collection's genre is the one most of its parts have (ties to the lower value).
  EXPECT_EQ(collection->GetProgrammeGenresCount({Genre::Drama}, 4), box->GetGenre() == Genre::Drama ? 1 : 0);
}

TEST_F(ProgrammeCollectionTest, AddingALicenceBuysOrTakesItOverAndRefusesEpisodesAndDuplicates) {
  events.Listen(ProgrammeCollectionEvent::kAddProgrammeLicence)
      .Listen(ProgrammeCollectionEvent::kRemoveProgrammeLicence);
  const auto bought = Licence(LicenceType::SINGLE, Data(Genre::Drama, 30000));
  const auto taken = Licence(LicenceType::SINGLE, Data(Genre::Drama, 30000));
  // The second argument tells a purchase from a plain takeover. Both end with player 1 as owner,
  // and the event's buy number carries the same choice to listeners.
  ASSERT_EQ(collection->AddProgrammeLicence(bought, true), 1);
  ASSERT_EQ(collection->AddProgrammeLicence(taken, false), 1);
  EXPECT_EQ(bought->owner, 1);
  EXPECT_EQ(taken->owner, 1);
  EXPECT_LT(MoneyOf(1), 10000000) << "only the bought one was paid for";
  EXPECT_EQ(events.Events()[0].data->GetInt(u"buy"), 1);
  EXPECT_EQ(events.Events()[1].data->GetInt(u"buy"), 0);
  EXPECT_EQ(collection->justAddedProgrammeLicences.size(), 2u);

  EXPECT_EQ(collection->AddProgrammeLicence(bought, false), 0) << "already held";
  const auto series = Series(2);
  const auto episode = series->GetSubLicenceAtIndex(0);
  // The series is not held at this point, so the refusal comes from the episode having a parent
  // and not from a duplicate.
  EXPECT_EQ(collection->AddProgrammeLicence(episode, false), 0);
  const auto lines = LogLinesWith(u"Licence has parentLicenceGUID set.");
  // An ASSERT, because lines[0] is read next and must exist.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(u"Cannot add licence \"" + episode->GetTitle() + u"\" [" + episode->GetGUID() +
                          u"] to programme collection."),
            String::npos);

  ASSERT_EQ(collection->AddProgrammeLicence(series, false), 1);
  EXPECT_EQ(collection->RemoveProgrammeLicence(episode, false), 0) << "an episode leaves with its series";
  EXPECT_EQ(collection->RemoveProgrammeLicence(Single(), false), 0) << "not held";
  ASSERT_EQ(collection->RemoveProgrammeLicence(taken, false), 1);
  EXPECT_FALSE(collection->HasProgrammeLicence(taken));
  EXPECT_EQ(taken->owner, TOwnedGameObject::OWNER_NOBODY) << "back in the licence pool";
  EXPECT_EQ(events.Last().trigger, u"programmecollection.removeprogrammelicence");
  EXPECT_EQ(events.Last().data->GetInt(u"sell"), 0);
  // Three licences were added and one was removed: 3 - 1 = 2. Removing a licence therefore also
  // takes it off the list of just added ones.
  EXPECT_EQ(collection->justAddedProgrammeLicences.size(), 2u) << "bought and the series";
  collection->ClearJustAddedProgrammeLicences();
  EXPECT_TRUE(collection->justAddedProgrammeLicences.empty());
}

TEST_F(ProgrammeCollectionTest, TheSuitcaseTakesLicencesOutOfTheArchiveUpToItsLimitAndGivesThemBack) {
  GameRules().maxProgrammeLicencesInSuitcase = 1;
  events.Listen(ProgrammeCollectionEvent::kAddProgrammeLicenceToSuitcase)
      .Listen(ProgrammeCollectionEvent::kRemoveProgrammeLicenceFromSuitcase)
      .Listen(ProgrammeCollectionEvent::kAddProgrammeLicence);
  const auto archived = Single();
  ASSERT_EQ(collection->AddProgrammeLicence(archived), 1);
  // The licence moves instead of being copied: it is gone from the archive as soon as it is in the
  // suitcase.
  ASSERT_EQ(collection->AddProgrammeLicenceToSuitcase(archived), 1);
  EXPECT_FALSE(collection->HasProgrammeLicence(archived));
  EXPECT_EQ(collection->GetSuitcaseProgrammeLicenceCount(), 1);
  EXPECT_EQ(collection->GetSuitcaseProgrammeLicenceAtIndex(0), archived);

  const auto vendors = Licence(LicenceType::SINGLE, Data(Genre::Drama, 20000));
  vendors->owner = TOwnedGameObject::OWNER_VENDOR;
  // The archived licence fills the one place, so the vendor's licence is refused with a log line.
  // The same call succeeds further down, once the suitcase has been emptied.
  EXPECT_EQ(collection->AddProgrammeLicenceToSuitcase(vendors), 0);
  EXPECT_EQ(LogLinesWith(u"Not enough space to add licence to suitcase").size(), 1u);

  // Putting licences back raises the add event of the archive before the remove event of the
  // suitcase, as the expected order below shows. A listener to the first cannot assume that the
  // second has already been raised.
  ASSERT_EQ(collection->ReaddProgrammeLicencesFromSuitcase(), 1);
  EXPECT_EQ(collection->GetSuitcaseProgrammeLicenceCount(), 0);
  EXPECT_TRUE(collection->HasProgrammeLicence(archived));

  // A licence of the vendor is bought into the suitcase.
  ASSERT_EQ(collection->AddProgrammeLicenceToSuitcase(vendors), 1);
  EXPECT_EQ(vendors->owner, 1);
  EXPECT_EQ(events.Triggers(), (std::vector<String>{u"programmecollection.addprogrammelicence",
                                                    u"programmecollection.addprogrammelicencetosuitcase",
                                                    u"programmecollection.addprogrammelicence",
                                                    u"programmecollection.removeprogrammelicencefromsuitcase",
                                                    u"programmecollection.addprogrammelicencetosuitcase"}));
}

TEST_F(ProgrammeCollectionTest, ALicenceStaysInOnePlaceWhenItIsCarriedOrAddedAgain) {
  // Two places, so the refusal of the carried licence cannot be put down to a full suitcase.
  GameRules().maxProgrammeLicencesInSuitcase = 2;
  const auto carried = Single();
  ASSERT_EQ(collection->AddProgrammeLicence(carried), 1);
  ASSERT_EQ(collection->AddProgrammeLicenceToSuitcase(carried), 1);
  // The list is cleared and the listeners are registered after the setup, so whatever shows up in
  // either later comes from the refused calls.
  collection->ClearJustAddedProgrammeLicences();
  events.Listen(ProgrammeCollectionEvent::kAddProgrammeLicenceToSuitcase)
      .Listen(ProgrammeCollectionEvent::kAddProgrammeLicence);

  EXPECT_EQ(collection->AddProgrammeLicenceToSuitcase(carried), 0) << "carried already";
  EXPECT_EQ(collection->AddProgrammeLicence(carried, false), 0) << "in the suitcase";
  EXPECT_EQ(collection->GetSuitcaseProgrammeLicencesArray(), ProgrammeLicenceList{carried});
  EXPECT_FALSE(collection->HasProgrammeLicence(carried));
  EXPECT_TRUE(collection->justAddedProgrammeLicences.empty());
  EXPECT_TRUE(events.Triggers().empty()) << "refusals raise nothing";
  const auto other = Single();
  EXPECT_EQ(collection->AddProgrammeLicenceToSuitcase(other), 1) << "the second place is still free";

  ASSERT_EQ(collection->ReaddProgrammeLicencesFromSuitcase(), 1);
  EXPECT_TRUE(LogLinesWith(u"Failed to Remove licence").empty());
  EXPECT_EQ(collection->GetSuitcaseProgrammeLicenceCount(), 0);
  // The comparison covers order as well as number: both licences return in the order in which they
  // were put into the suitcase, with no second entry for the carried one.
  EXPECT_EQ(collection->GetSingleLicences(), (ProgrammeLicenceList{carried, other})) << "each once";
}

TEST_F(ProgrammeCollectionTest, TheReachOfTheOwnerGrowingScalesItsTrailerBonusesDown) {
  const auto licence = Single();
  collection->AddProgrammeLicence(licence);
  const auto untouched = Single();  // no bonus for player 1: none is made
  collection->AddProgrammeLicence(untouched);
  // The true argument creates the modifier when there is none. Halves of 0.5 and 0.5 give the
  // total of 1.0 that the checks start from.
  licence->GetData()->GetTrailerMod(1, true)->InitValue(0.5f, 0.5f);
  const auto map = GetStationMap(1, 1);
  // Raises the station map's recalculation event by hand, with the map as sender, so no stations
  // have to be built to change the reach.
  const auto raise = [&](int32_t reach, int32_t before) {
    auto data = TData::Create();
    data->AddNumber(u"reach", reach).AddNumber(u"reachBefore", before);
    TEventSimple::Create(StationMapEvent::kOnRecalculateAudienceSum, data, Value(map))->Trigger();
  };
  // Reach falling from 3000000 to 1000000 leaves the bonus at 1.0; a shrinking reach does not
  // scale it up.
  raise(1000000, 3000000);
  EXPECT_FLOAT_EQ(licence->GetData()->GetTrailerMod(1, false)->GetTotalValue(ZVRTargetGroup::CHILDREN), 1.0f);
  // Reach growing from 1000000 to 3000000 multiplies the bonus by before / now, so 1.0 becomes
  // about 0.333.
  raise(3000000, 1000000);
  EXPECT_FLOAT_EQ(licence->GetData()->GetTrailerMod(1, false)->GetTotalValue(ZVRTargetGroup::CHILDREN),
                  1.0f * (1000000.0f / 3000000.0f));
  // Asked with false, the getter does not create a modifier. Null here proves that the event
  // handling did not create one for a licence without a bonus.
  EXPECT_EQ(untouched->GetData()->GetTrailerMod(1, false), nullptr);
}

TEST_F(ProgrammeCollectionTest, OnlyTheCollectionInitialisedLastHearsFinishedProductions) {
  const auto other = std::make_shared<Collection>()->Create(2);
  collection->Initialize();
  // Taken after the first collection has registered. The two calls on the other collection leave
  // the number as it is, so a new registration replaces the old one instead of adding to it.
  const int listeners = EventManager().GetRegisteredListenersCount();
  other->Initialize();
  other->Initialize();
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), listeners);
  collection->AddProgrammeLicence(Single());
  other->AddProgrammeLicence(Single());
  // These two reads fill both caches. Without them an empty cache after the event would prove
  // nothing.
  collection->GetProgrammeLicences();
  other->GetProgrammeLicences();
  TEventSimple::Create(ProgrammeProductionEvent::kOnFinish)->Trigger();
  // The cache fields are read directly, because going through a getter would rebuild a dropped
  // cache and hide the difference between the two collections.
  EXPECT_EQ(collection->_programmeLicences.size(), 1u);
  EXPECT_TRUE(other->_programmeLicences.empty()) << "dropped; rebuilt on the next read";
  EXPECT_EQ(other->GetProgrammeLicenceCount(), 1);
}

TEST_F(ProgrammeCollectionTest, InitializeEmptiesEveryListButTheCollectionLicences) {
  collection->AddProgrammeLicence(Single());
  collection->AddProgrammeLicence(Header(LicenceType::COLLECTION, {Single()}));
  collection->AddAdContract(Contract(), false);
  collection->AddScript(Script(), false);
  collection->Initialize();
  EXPECT_EQ(collection->GetSingleLicenceCount(), 0);
  EXPECT_EQ(collection->GetAdContractCount(), 0);
  EXPECT_EQ(collection->GetScriptCount(), 0);
  // The collection licence added above outlasts the reset, unlike the single. Code that expects an
  // empty archive after Initialize has to allow for that.
  EXPECT_EQ(collection->GetCollectionLicences().size(), 1u);
}

// ---- Scripts ----

TEST_F(ProgrammeCollectionTest, ScriptsMoveBetweenArchiveSuitcaseAndStudioWithTheirEvents) {
  GameRules().maxScriptsInSuitcase = 1;
  // Three specific triggers and the general one for any move. Each successful move raises its own
  // trigger first and the general one second, so three moves give six entries and the refusals
  // none.
  events.Listen(ProgrammeCollectionEvent::kMoveScriptFromArchiveToSuitcase)
      .Listen(ProgrammeCollectionEvent::kMoveScriptFromSuitcaseToStudio)
      .Listen(ProgrammeCollectionEvent::kMoveScriptFromStudioToArchive)
      .Listen(ProgrammeCollectionEvent::kMoveScript);
  const auto script = Script();
  const auto second = Script();
  ASSERT_EQ(collection->AddScript(script, false), 1);
  ASSERT_EQ(collection->AddScript(second, false), 1);
  EXPECT_EQ(script->owner, 1);
  ASSERT_EQ(collection->MoveScriptFromArchiveToSuitcase(script), 1);
  EXPECT_EQ(collection->MoveScriptFromArchiveToSuitcase(script), 0) << "not in the archive any more";
  EXPECT_FALSE(collection->CanMoveScriptToSuitcase());
  // The second script is still in the archive, and the first one occupies the single place, so the
  // limit refuses it.
  EXPECT_EQ(collection->AddScriptToSuitcase(second), 0) << "the suitcase is full";
  // Moving on to the studio frees the place in the suitcase again.
  ASSERT_EQ(collection->MoveScriptFromSuitcaseToStudio(script), 1);
  EXPECT_TRUE(collection->HasScriptInStudio(script));
  ASSERT_EQ(collection->MoveScriptFromStudioToArchive(script), 1);
  EXPECT_TRUE(collection->HasScript(script));
  EXPECT_EQ(events.Triggers(),
            (std::vector<String>{
                u"programmecollection.movescriptfromarchivetosuitcase", u"programmecollection.movescript",
                u"programmecollection.movescriptfromsuitcasetostudio", u"programmecollection.movescript",
                u"programmecollection.movescriptfromstudiotoarchive", u"programmecollection.movescript"}));
  EXPECT_EQ(events.Last().data->Get(u"script").As<TScript>(), script);
}

TEST_F(ProgrammeCollectionTest, ABoughtScriptGoesIntoTheSuitcaseAndBackToTheArchive) {
  const auto script = Script();
  ASSERT_EQ(collection->AddScriptToSuitcase(script), 1);
  EXPECT_EQ(script->owner, 1);
  // A script without an owner is paid for when it enters the suitcase: 10000000 - 1000 leaves
  // 9999000.
  EXPECT_EQ(MoneyOf(1), 10000000 - 1000);
  // Also in the archive: the archive keeps one entry and the warning says so.
  collection->scripts.push_back(script);
  ASSERT_EQ(collection->RemoveScriptFromSuitcase(script), 1);
  // The script was put straight into the archive list to have it in two places at once. Taking it
  // from the suitcase finds that entry and adds no second one, so the count stays 1.
  EXPECT_EQ(collection->GetScriptCount(), 1);
  EXPECT_EQ(
      LogLinesWith(u"Trying to remove script from suitcase while it is still in the list of scripts.").size(),
      1u);
  EXPECT_EQ(collection->RemoveScriptFromSuitcase(script), 0);
}

TEST_F(ProgrammeCollectionTest, RemoveScriptAnswersZeroButGivesTheScriptBackToThePool) {
  events.Listen(ProgrammeCollectionEvent::kRemoveScript);
  const auto script = Script();
  collection->AddScript(script, true);
  // The 0 is no sign of failure here, so the effect is checked through the list, the owner and the
  // event.
  EXPECT_EQ(collection->RemoveScript(script, false), 0);
  EXPECT_FALSE(collection->HasScript(script));
  EXPECT_EQ(script->owner, TOwnedGameObject::OWNER_NOBODY);
  ASSERT_EQ(events.Count(ProgrammeCollectionEvent::kRemoveScript), 1);
  // The default of -1 tells a missing sell number from a real 0.
  EXPECT_EQ(events.Last().data->GetInt(u"sell", -1), 0);
}

// ---- Production concepts ----

TEST_F(ProgrammeCollectionTest, AScriptGetsConceptsUpToTheRuleAndTakesThemAlongWhenItGoes) {
  GameRules().maxProductionConceptsPerScript = 2;
  events.Listen(ProgrammeCollectionEvent::kAddProductionConcept)
      .Listen(ProgrammeCollectionEvent::kOnCreateProductionConceptFailed)
      .Listen(ProgrammeCollectionEvent::kDestroyProductionConcept);
  const auto script = Script();
  collection->AddScript(script, false);
  EXPECT_TRUE(collection->CanCreateProductionConcept(script));
  // With a limit of 2, both calls succeed and the third one below is refused. That refusal raises
  // an event instead of passing silently.
  ASSERT_EQ(collection->CreateProductionConcept(script), 1);
  ASSERT_EQ(collection->CreateProductionConcept(script), 1);
  EXPECT_FALSE(collection->CanCreateProductionConcept(script));
  EXPECT_EQ(collection->CreateProductionConcept(script), 0);
  const auto& failed = events.Last();
  EXPECT_EQ(failed.trigger, u"programmecollection.oncreateproductionconceptfailed");
  // The failure event has no sender, so a listener has to take the player from playerID in the
  // data.
  EXPECT_TRUE(failed.sender.IsNull());
  EXPECT_EQ(failed.data->GetInt(u"productionConceptCount"), 2);
  EXPECT_EQ(failed.data->GetInt(u"playerID"), 1);

  const auto first = collection->GetProductionConceptAtIndex(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->owner, 1);
  EXPECT_EQ(first->script, script);
  EXPECT_EQ(collection->GetProductionConcept(first->GetGUID()), first);
  EXPECT_EQ(collection->AddProductionConcept(first), 0) << "already held";
  auto filter = std::make_shared<TProductionConceptFilter>();
  // Both concepts belong to player 1, so forbidding that owner leaves none. With the list cleared
  // the same filter lets both through.
  filter->forbiddenOwners = {1};
  EXPECT_EQ(collection->GetFilteredProductionConceptCount(filter), 0);
  filter->forbiddenOwners.clear();
  EXPECT_EQ(collection->GetFilteredProductionConceptCount(filter), 2);

  // Removing the script also destroys its concepts, in the player's list and in the game's
  // collection, with one destroy event for each of the two.
  EXPECT_EQ(collection->RemoveScript(script, false), 0);
  EXPECT_EQ(collection->GetProductionConceptCount(), 0);
  EXPECT_TRUE(GetProductionConceptCollection().GetProductionConceptsByScript(script).empty());
  EXPECT_EQ(events.Count(ProgrammeCollectionEvent::kDestroyProductionConcept), 2);
}

TEST_F(ProgrammeCollectionTest, ASeriesDestroysItsEpisodesConceptsFirstAndRemovingKeepsThemInTheGame) {
  const auto series = Script();
  const auto episode = Script();
  series->subScripts.push_back(episode);
  collection->CreateProductionConcept(episode);
  collection->CreateProductionConcept(series);
  collection->CreateProductionConcept(episode);
  // One concept of the series and two of its episode make 3. They were created in mixed order, so
  // the episode's concepts are found through subScripts and not by their position in the list.
  EXPECT_EQ(collection->DestroyProductionConceptsByScript(series), 3);
  EXPECT_EQ(GetProductionConceptCollection().GetCount(), 0);

  collection->CreateProductionConcept(episode);
  // Answers 0 although the player's list is emptied. Unlike destroying, it leaves the concept in
  // the game-wide collection, where the count stays 1.
  EXPECT_EQ(collection->RemoveProductionConceptsByScript(episode), 0);
  EXPECT_EQ(collection->GetProductionConceptCount(), 0);
  EXPECT_EQ(GetProductionConceptCollection().GetCount(), 1) << "removed, not destroyed";
}

// ---- Lookups, bad input and the players' link ----

TEST_F(ProgrammeCollectionTest, MissingArgumentsAndIndexesOutsideTheListsAnswerZeroOrNull) {
  EXPECT_EQ(collection->AddAdContract(nullptr, true), 0);
  EXPECT_EQ(collection->RemoveAdContract(nullptr), 0);
  EXPECT_EQ(collection->AddUnsignedAdContractToSuitcase(nullptr), 0);
  EXPECT_EQ(collection->AddProgrammeLicence(nullptr, true), 0);
  EXPECT_EQ(collection->AddProgrammeLicenceToSuitcase(nullptr), 0);
  EXPECT_EQ(collection->RemoveProgrammeLicence(nullptr, true), 0);
  EXPECT_EQ(collection->RemoveProgrammeLicenceFromSuitcase(nullptr), 0);
  EXPECT_EQ(collection->AddScript(nullptr, true), 0);
  EXPECT_EQ(collection->AddScriptToSuitcase(nullptr), 0);
  EXPECT_EQ(collection->MoveScriptFromArchiveToSuitcase(nullptr), 0);
  EXPECT_EQ(collection->RemoveProductionConcept(nullptr), 0);
  EXPECT_EQ(collection->CreateProductionConcept(nullptr), 0);
  EXPECT_EQ(collection->AddProductionConcept(nullptr), 0);
  EXPECT_EQ(collection->DestroyProductionConceptsByScript(nullptr), 0);
  // A null filter gives 0 for concepts, whereas GetFilteredLicenceCount takes null as no filter
  // and counts everything.
  EXPECT_EQ(collection->GetFilteredProductionConceptCount(nullptr), 0);
  EXPECT_FALSE(collection->HasProgrammeLicence(nullptr));
  EXPECT_TRUE(collection->GetLicencesByFilter(nullptr).empty());
  // Nothing has been added yet, so the random picks run on empty lists and must answer null.
  EXPECT_EQ(collection->GetRandomProgrammeLicence(), nullptr);
  EXPECT_EQ(collection->GetRandomAdContract(), nullptr);
  collection->AddProgrammeLicence(Single());
  // With one licence held, index 0 is the only valid one. -1 and 1 are its nearest neighbours
  // outside.
  for (int32_t index : {-1, 1}) EXPECT_EQ(collection->GetSingleLicenceAtIndex(index), nullptr) << index;
  EXPECT_NE(collection->GetRandomSingleLicence(), nullptr);
  EXPECT_EQ(collection->GetProgrammeLicence(-5), nullptr);
}

TEST_F(ProgrammeCollectionTest, CollectionsAreKeptByPlayerId) {
  auto& collections = GetPlayerProgrammeCollectionCollection();
  EXPECT_EQ(GetPlayerProgrammeCollection(1), collection);
  EXPECT_EQ(collection->owner, 1);
  // Id 0 is dropped. Id 4 stretches the array to four slots, as id 1 sits in slot 0, and the slots
  // between stay null.
  collections.Set(0, std::make_shared<Collection>());
  collections.Set(4, std::make_shared<Collection>());
  EXPECT_EQ(collections.plans.size(), 4u);
  // Three ways to find nothing: below the range, an unused slot inside the array, and beyond its
  // end.
  for (int32_t id : {0, 2, 5}) EXPECT_EQ(collections.Get(id), nullptr) << id;
  EXPECT_EQ(collection->GetGUID(), u"playerprogrammecollection-" + IntToText(collection->id));
}

// ---- Broadcast materials and news ----

TEST_F(ProgrammeCollectionTest, MaterialsAreMadeOnlyForTheLicencesAndContractsThePlayerHolds) {
  using Type = ZVRBroadcastMaterialType;
  const auto licence = Single();
  const auto series = Series(2);
  const auto contract = Contract();
  // Asked before anything is added, to show that holding the licence or contract is the condition
  // and not merely its existence.
  EXPECT_EQ(collection->GetBroadcastMaterial(licence), nullptr) << "not held";
  EXPECT_EQ(collection->GetBroadcastMaterial(contract), nullptr) << "not signed";
  collection->AddProgrammeLicence(licence);
  collection->AddProgrammeLicence(series);
  collection->AddAdContract(contract, true);

  const auto programme = std::dynamic_pointer_cast<TProgramme>(collection->GetBroadcastMaterial(licence));
  ASSERT_NE(programme, nullptr);
  EXPECT_EQ(programme->licence, licence);
  // A series header yields no programme itself even when it is held. Its episodes do, although
  // they were not added one by one.
  EXPECT_EQ(collection->GetBroadcastMaterial(series), nullptr) << "a header";
  EXPECT_NE(collection->GetBroadcastMaterial(series->GetSubLicenceAtIndex(1)), nullptr) << "an episode";
  const auto spot = std::dynamic_pointer_cast<TAdvertisement>(collection->GetBroadcastMaterial(contract));
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->contract, contract);
  EXPECT_EQ(collection->GetBroadcastMaterial(nullptr), nullptr);

  const auto news = TNews::Create(u"", 0, NewsEvent());
  const auto show = TNewsShow::Create(u"News", 1, news, nullptr, nullptr);
  struct Case {
    const char* label;
    ObjectPtr object;
    int32_t type;
  };
  // Licences and contracts answer with the type of material they can become, news and news shows
  // with their own. A finished programme is UNKNOWN, just like null, so the function does not
  // classify programmes already made.
  for (const Case& c :
       {Case{"licence", licence, Type::PROGRAMME}, Case{"contract", contract, Type::ADVERTISEMENT},
        Case{"news show", show, Type::NEWSSHOW}, Case{"news", news, Type::NEWS},
        Case{"programme", programme, Type::UNKNOWN}, Case{"nothing", nullptr, Type::UNKNOWN}}) {
    EXPECT_EQ(collection->GetBroadcastMaterialType(c.object), c.type) << c.label;
  }

  EXPECT_TRUE(collection->HasBroadcastMaterial(programme));
  EXPECT_TRUE(collection->HasBroadcastMaterial(spot));
  EXPECT_FALSE(collection->HasBroadcastMaterial(news));
  // A second news object is made from the same event and added in place of the first. The first
  // one is then found too, so the match goes by event and not by object.
  collection->AddNews(TNews::Create(u"", 0, news->newsEvent));
  EXPECT_TRUE(collection->HasBroadcastMaterial(news)) << "a news of the same event";
  // The show stays unknown to the collection even though the event of its news is held by now.
  EXPECT_FALSE(collection->HasBroadcastMaterial(show));
  EXPECT_FALSE(collection->HasBroadcastMaterial(nullptr));
}

TEST_F(ProgrammeCollectionTest, NewsBecomeThePlayersOnceAndSurviveInitialize) {
  events.Listen(ProgrammeCollectionEvent::kAddNews).Listen(ProgrammeCollectionEvent::kRemoveNews);
  const auto news = TNews::Create(u"", 0, NewsEvent());
  ASSERT_EQ(collection->AddNews(news), 1);
  EXPECT_EQ(news->owner, 1);
  // The duplicate is refused with a log line that names the news by its title, and without an
  // event.
  EXPECT_EQ(collection->AddNews(news), 0);
  const auto lines = LogLinesWith(u"Adding skipped: already containing news \"");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(u"\"" + news->GetTitle() + u"\""), String::npos);
  EXPECT_EQ(collection->GetNews(news->GetGUID()), news);
  EXPECT_EQ(collection->GetNewsByID(news->id), news);
  EXPECT_EQ(collection->GetNewsAtIndex(0), news);
  EXPECT_TRUE(collection->HasNewsEvent(news->newsEvent));

  // The news list outlasts the reset as well, so the removal below still finds its entry.
  collection->Initialize();
  EXPECT_EQ(collection->GetNewsCount(), 1);
  ASSERT_EQ(collection->RemoveNews(news), 1);
  EXPECT_EQ(collection->RemoveNews(news), 0);
  EXPECT_EQ(collection->GetNewsCount(), 0);
  // One add and one remove: the duplicate, the reset and the second removal raise neither trigger.
  EXPECT_EQ(events.Triggers(),
            (std::vector<String>{u"programmecollection.addnews", u"programmecollection.removenews"}));
  EXPECT_EQ(events.Last().data->Get(u"news").As<TNews>(), news);
}

// ---- Type records ----

TEST_F(ProgrammeCollectionTest, EveryFieldIsRegisteredInOrderAndTheCachesAreNotSaved) {
  // Takes an object pointer and asks for the type of the object behind it, so one helper serves
  // all five types below. A field with nosave metadata gets that word added to its name, which
  // puts name, order and saving into a single comparison.
  const auto names = [](const ObjectPtr& object) {
    std::vector<String> fields;
    for (const auto& field : TTypeId::ForObject(Value(object))->Fields()) {
      fields.push_back(field->Name() + (field->MetaData(u"nosave").empty() ? u"" : u" nosave"));
    }
    return fields;
  };
  using Names = std::vector<String>;
  // The comparison is exact, so adding, renaming or moving a field means changing this list too.
  // The licence cache and the just added licences carry the nosave mark. The id and the owner,
  // which the collection also has, are not among these fields.
  EXPECT_EQ(
      names(collection),
      (Names{u"_programmeLicences nosave", u"singleLicences", u"seriesLicences", u"collectionLicences",
             u"news", u"scripts", u"adContracts", u"productionConcepts", u"suitcaseScripts", u"studioScripts",
             u"suitcaseProgrammeLicences", u"suitcaseAdContracts", u"justAddedProgrammeLicences nosave"}));
  // The material types list their own fields in the same way. None of them carries the nosave
  // mark.
  EXPECT_EQ(names(std::make_shared<TAdvertisement>()), (Names{u"contract"}));
  EXPECT_EQ(names(std::make_shared<TProgramme>()),
            (Names{u"licence", u"data", u"maxWholeMarketAudiencePercentage"}));
  EXPECT_EQ(names(std::make_shared<TNews>()),
            (Names{u"newsEvent", u"publishDelay", u"happenedTime", u"priceModRelativeNewsAgency",
                   u"priceModAbsoluteNewsAgency", u"paidPrice", u"paid"}));
  EXPECT_EQ(names(std::make_shared<TNewsShow>()), (Names{u"news", u"title"}));
}
