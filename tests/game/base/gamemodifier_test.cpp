/*
 * Pins down the life of a modifier: when it runs, undoes and expires, and how groups, the manager,
 * conditions and choices drive it. Small modifier kinds count or log their calls, so the tests
 * compare numbers and lists instead of effects on a game. An update reaches a modifier directly,
 * through a group's trigger or through the manager, which also takes over delayed modifiers. The
 * registry, the manager, the clock, the configuration and the random generator are shared state,
 * so their values are set up before the call under test.
 */
#include "game/base/gamemodifier.h"

#include "Qelt/core/logger.h"
#include "Qelt/platform/module.h"
#include "gamebasetest.h"
#include "support/fieldcopy.h"

namespace {

// Counts its runs, undos and hook calls and keeps the params of the last run.
class TCountingModifier : public TGameModifierBase {
  // The type record made here is what the registry tests compare by address, to tell this kind
  // from TGameModifierBase.
  ZEVRA_TYPE(TCountingModifier, TGameModifierBase)

  int runs = 0;
  int undos = 0;
  int modifierFuncCalls = 0;
  // Holds the record itself, so a test can check that a run received the very params that were
  // passed to Update.
  std::shared_ptr<TData> lastRunParams;

  // A copy has to be of the same kind as its source; without this override the dynamic cast in the
  // copy test could not find a TCountingModifier.
  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override {
    return std::make_shared<TCountingModifier>();
  }
  int32_t RunFunc(const std::shared_ptr<TData>& params) override {
    ++runs;
    lastRunParams = params;
    return 1;
  }
  int32_t UndoFunc(const std::shared_ptr<TData>&) override {
    ++undos;
    return 1;
  }
  int32_t ModifierFunc(const std::shared_ptr<TData>&) override {
    ++modifierFuncCalls;
    return 1;
  }
};

// A child of the test choice: answers the child indexes 1 to 3 (or every index when endless) and
// records its index in the shared run log when it runs.
class TNumberedChoice : public TGameModifierBase {
  ZEVRA_TYPE(TNumberedChoice, TGameModifierBase)

  inline static std::vector<int32_t> runLog;
  inline static bool endless = false;
  // Not kept in the data record, so Copy has to carry it over by hand.
  int32_t index = 0;

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override {
    return std::make_shared<TNumberedChoice>();
  }
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>&,
                                          const std::shared_ptr<TData>& extra) override {
    // Without an extra record the index is 0, which the next line refuses.
    index = extra ? extra->GetInt(Value(u"childIndex")) : 0;
    // Null is how a child ends the loading: indexes 1, 2 and 3 are accepted, 4 is refused, and the
    // choice stops with three children. With endless set there is no such end, and only the limit
    // of the choice stops it.
    if (index < 1 || (index > 3 && !endless)) return nullptr;
    return Self<TGameModifierBase>();
  }
  std::shared_ptr<TGameModifierBase> Copy() const override {
    // The static cast relies on the base copy being made through CreateNewInstance, which gives a
    // TNumberedChoice. Without the index line below, copied children would log 0.
    auto copy = std::static_pointer_cast<TNumberedChoice>(TGameModifierBase::Copy());
    copy->index = index;
    return copy;
  }
  int32_t RunFunc(const std::shared_ptr<TData>&) override {
    runLog.push_back(index);
    return 1;
  }
};

class TThreeChoices : public TGameModifierChoice {
  ZEVRA_TYPE(TThreeChoices, TGameModifierChoice)

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override {
    return std::make_shared<TThreeChoices>();
  }
  // Called for the children, while CreateNewInstance above gives another choice of this kind. The
  // two must stay apart, or a choice would be filled with choices instead of numbered children.
  std::shared_ptr<TGameModifierBase> CreateNewChoiceInstance() const override {
    return std::make_shared<TNumberedChoice>();
  }
};

class GameModifierTest : public GameBaseTest {
 protected:
  GameModifierTest() {
    // The logger and the static members of TNumberedChoice outlive a single test, so they are
    // cleared before each one. Otherwise a log or an endless flag left by one test would change
    // the next.
    TLogger::ResetForTests();
    TNumberedChoice::runLog.clear();
    TNumberedChoice::endless = false;
  }

  static std::shared_ptr<TData> Data(std::initializer_list<std::pair<const char16_t*, String>> entries) {
    // Values go in as texts, even numbers and truth values; the modifiers read them as "0.5" or
    // "true" and convert them themselves.
    auto data = TData::Create();
    for (const auto& [key, text] : entries) data->AddString(Value(key), text);
    return data;
  }
  // Seeds the generator so that the next RandRange(0, 100) draws the roll.
  static void SeedForRoll(int32_t roll) {
    // Tries seeds in turn until the first draw equals the roll. That trial draw moves the
    // generator on, so the seed is set a second time; without it the caller would get the second
    // number of the sequence.
    for (int32_t seed = 1; seed < 1000000; ++seed) {
      SeedRand(seed);
      if (RandRange(0, 100) == roll) {
        SeedRand(seed);
        return;
      }
    }
    // A fatal failure leaves only this function, so the calling test still goes on with whatever
    // state the generator has.
    FAIL() << "no seed draws " << roll;
  }
  // Looks for the text inside a line, so a prefix added by the logger does not matter.
  bool ConsoleContains(StringView text) const {
    for (const String& line : seams.console->lines) {
      if (line.find(text) != String::npos) return true;
    }
    return false;
  }

  // A reference to the shared world clock: setting it here moves the time that delays and time
  // limits read.
  TWorldTime& clock = GetWorldTime();
};

}  // namespace

// Protocol ------------------------------------------------------------------------------------------

TEST_F(GameModifierTest, UpdateRunsUndoesAndExpiresByFlagsAndConditions) {
  constexpr int kNone = -1;  // no condition at all
  struct Step {
    // As a step of "waits, runs, ends": 0 keeps the modifier waiting, 1 runs it, a second 1 leaves
    // it active, and the final 0 undoes and expires it.
    int condition;  // kNone, or whether the one condition holds during this update
    int32_t result;
  };
  struct Case {
    const char* what;
    int32_t flags;
    std::vector<Step> steps;
    int runs, undos;
    bool expired, activated;
  };
  using M = TGameModifierBase;
  // clang-format off
  const Case cases[] = {
      {"one shot",             0,                           {{kNone, 0}},                      1, 1, true,  false},
      {"permanent",            M::FLAG_PERMANENT,           {{kNone, 0}},                      1, 0, true,  true},
      {"expiration disabled",  M::FLAG_EXPIRATION_DISABLED, {{kNone, 1}, {kNone, 1}, {kNone, 1}}, 1, 0, false, true},
      {"waits, runs, ends",    0,                           {{0, 1}, {1, 1}, {1, 1}, {0, 0}},  1, 1, true,  false},
      {"permanent condition",  M::FLAG_PERMANENT,           {{1, 1}, {0, 0}},                  1, 0, true,  true},
      {"never fulfilled",      0,                           {{0, 1}, {0, 1}},                  0, 0, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto modifier = std::make_shared<TCountingModifier>();
    modifier->SetFlag(c.flags, true);
    auto condition = std::make_shared<TGameModifierCondition>();
    // The first step decides for the whole case. Where it is kNone the condition stays unattached,
    // so setting its enabled field in the loop has no effect on the modifier.
    if (c.steps.front().condition != kNone) modifier->AddCondition(condition);
    auto params = TData::Create();
    for (const Step& step : c.steps) {
      // Switching the condition on and off stands for its being fulfilled or not, since a plain
      // condition has nothing else to test.
      condition->enabled = step.condition == 1 ? 1 : 0;
      // Update gives 1 while the modifier is waiting or active and 0 when it ends. A one shot
      // runs, undoes and ends within a single update, hence 0 at once.
      EXPECT_EQ(modifier->Update(params), step.result);
    }
    EXPECT_EQ(modifier->runs, c.runs);
    EXPECT_EQ(modifier->undos, c.undos);
    EXPECT_EQ(modifier->HasExpired(), c.expired);
    // A permanent modifier expires without an undo and so keeps its activated flag; an ordinary
    // one loses the flag when it is undone.
    EXPECT_EQ(modifier->HasFlag(M::FLAG_ACTIVATED), c.activated);
    // Params are kept from the first update on, even by a modifier that has not run yet, as in
    // "never fulfilled".
    EXPECT_EQ(modifier->passedParams == nullptr, c.expired);  // expiry lets go of the params
    EXPECT_EQ(modifier->modifierFuncCalls, 0);
    if (c.runs) {
      // Compared only for cases that ran, because lastRunParams stays null otherwise.
      EXPECT_EQ(modifier->lastRunParams, params);
    }
  }
}

TEST_F(GameModifierTest, ADelayedModifierJoinsTheManagerOnceAndRunsFromItsUpdateWithTheKeptParams) {
  std::vector<std::pair<std::shared_ptr<TGameModifierBase>, std::shared_ptr<TData>>> sent;
  TGameModifierManager::RegisterRunFunction(
      u"TFigureTerrorist.SendFigureToRoom",
      [&](const std::shared_ptr<TGameModifierBase>& modifier, const std::shared_ptr<TData>& params) {
        sent.emplace_back(modifier, params);
        return 1;
      });
  clock.SetTimeGone(1000);
  auto attack = TGameModifierManager::Create(u"Modifier.Base");
  attack->GetData()->AddString(Value(u"customRunFuncKey"), u"TFigureTerrorist.SendFigureToRoom");
  // Due at 4600, while the clock stands at 1000, so the updates in the loop may only hand the
  // modifier over and must not run it.
  attack->SetDelayedExecutionTime(1000 + 3600);
  TGameModifierGroup effects;
  effects.AddEntry(u"happen", attack);
  auto params = Data({{u"room", u"frduban"}});

  // Six updates reach the modifier here, three through the group and three directly, yet the
  // manager must hold it once. The flag checked below marks that the handover has been made.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(effects.Update(u"happen", params), 1);
    EXPECT_EQ(attack->Update(nullptr), 0);  // the kept params survive an update without any
  }
  EXPECT_EQ(GetGameModifierManager().GetCount(), 1);
  EXPECT_TRUE(attack->HasFlag(TGameModifierBase::FLAG_DELAY_MANAGED_BY_MANAGER));
  // The time is still 1000, before 4600, so the manager's pass neither sends anything nor drops
  // the entry.
  GetGameModifierManager().Update();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(GetGameModifierManager().GetCount(), 1);

  clock.SetTimeGone(1000 + 3600);  // the bound itself is due
  GetGameModifierManager().Update();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, attack);
  // The record from the group's update arrives, although later updates passed null and the
  // manager's own call passed no params at all.
  EXPECT_EQ(sent[0].second, params);
  EXPECT_TRUE(attack->HasExpired());
  // The modifier has no condition, so it runs and expires in one pass, and the manager removes it
  // afterwards.
  EXPECT_EQ(GetGameModifierManager().GetCount(), 0);
}

TEST_F(GameModifierTest, RunAndUndoCallOnlyAcrossTheActivatedFlag) {
  auto modifier = std::make_shared<TCountingModifier>();
  EXPECT_EQ(modifier->Undo(nullptr), 0);  // not active: nothing to undo
  EXPECT_EQ(modifier->undos, 0);
  // Run sets the activated flag, and that flag alone makes the second Run return 0 without
  // reaching RunFunc.
  EXPECT_EQ(modifier->Run(nullptr), 1);
  EXPECT_EQ(modifier->Run(nullptr), 0);  // already active: calls nothing
  EXPECT_EQ(modifier->runs, 1);
  EXPECT_EQ(modifier->Undo(nullptr), 1);
  EXPECT_EQ(modifier->undos, 1);
  EXPECT_FALSE(modifier->HasExpired());  // direct calls never expire it
  EXPECT_FALSE(modifier->HasFlag(TGameModifierBase::FLAG_ACTIVATED));
}

TEST_F(GameModifierTest, CustomRunAndUndoKeysCallTheRegisteredFunctionsOrNothing) {
  int calls = 0;
  // The comma expression counts the call and then returns 7. The unusual results 7 and 8 show that
  // Run and Undo hand back what the registered function returned, not a result of their own.
  TGameModifierManager::RegisterRunFunction(u"Test.Run", [&](auto&, auto&) { return ++calls, 7; });
  TGameModifierManager::RegisterUndoFunction(u"TEST.UNDO", [&](auto&, auto&) { return ++calls, 8; });
  auto modifier = std::make_shared<TCountingModifier>();
  // Spelled in other case than the registration, so this also checks that the lookup ignores case.
  modifier->GetData()->AddString(Value(u"customRunFuncKey"), u"test.run");
  modifier->GetData()->AddString(Value(u"customUndoFuncKey"), u"test.undo");
  EXPECT_EQ(modifier->Run(nullptr), 7);
  EXPECT_EQ(modifier->Undo(nullptr), 8);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(modifier->runs + modifier->undos, 0);  // the key replaces the kind's own functions

  // Undo has cleared the activated flag, so Run gets as far as looking up the new key.
  modifier->GetData()->AddString(Value(u"customRunFuncKey"), u"Test.Unregistered");
  EXPECT_EQ(modifier->Run(nullptr), 0);
  // The flag is set even though no function was found and the result was 0. The result of Run
  // therefore does not tell whether the modifier is active.
  EXPECT_TRUE(modifier->HasFlag(TGameModifierBase::FLAG_ACTIVATED));
  EXPECT_EQ(calls, 2);
}

TEST_F(GameModifierTest, TheBaseRunFunctionWritesItselfItsDataAndItsParams) {
  auto modifier = TGameModifierManager::CreateAndInit(u"Modifier.Base", nullptr);
  modifier->GetData()->AddString(Value(u"_name"), u"attack");
  auto params = Data({{u"playerID", u"2"}});
  // RunFunc is called directly, past the activated flag, so it can be called a second time below
  // without an undo.
  EXPECT_EQ(modifier->RunFunc(params), 1);
  EXPECT_EQ(seams.console->lines, (std::vector<String>{u"RunFunc: TGameModifierBase (attack)",
                                                       u"   data: " + modifier->GetData()->ToString(),
                                                       u" params: " + params->ToString()}));
  seams.console->lines.clear();
  modifier->RunFunc(nullptr);
  // With null params the third line is left out, which leaves the name line and the data line.
  EXPECT_EQ(seams.console->lines.size(), 2u);
}

TEST_F(GameModifierTest, DataNameAndDelayTimeLiveInTheData) {
  auto modifier = std::make_shared<TGameModifierBase>();
  EXPECT_EQ(modifier->GetName(), u"default");
  // Checked after GetName on purpose: asking for the name must not create the record. The first
  // GetData call below does.
  EXPECT_EQ(modifier->data, nullptr);
  modifier->GetData()->AddString(Value(u"_name"), u"bonus");
  auto replacement = Data({{u"value", u"3"}});
  modifier->SetData(replacement);
  EXPECT_EQ(modifier->data, replacement);
  EXPECT_EQ(modifier->GetName(), u"bonus");  // the name moves into the new record

  clock.SetTimeGone(500.75);
  EXPECT_EQ(modifier->GetDelayedExecutionTime(), 500);  // not delayed: now in whole seconds
  modifier->SetDelayedExecutionTime(900);
  EXPECT_TRUE(modifier->HasDelayedExecution());
  EXPECT_EQ(modifier->GetDelayedExecutionTime(), 900);
  // Zero removes the key from the data instead of storing a due time of 0, so the modifier counts
  // as not delayed again.
  modifier->SetDelayedExecutionTime(0);
  EXPECT_FALSE(modifier->HasDelayedExecution());
  EXPECT_FALSE(modifier->GetData()->Has(Value(u"delayExecutionUntilTime")));
}

TEST_F(GameModifierTest, ACopyTakesDataTypesAndConditionCopiesButNeitherFlagsNorParams) {
  auto source = std::make_shared<TCountingModifier>();
  source->GetData()->AddString(Value(u"_name"), u"original");
  source->SetModifierType(ZVRGameModifierBase::TERRORIST_ATTACK, true);
  auto limit = std::make_shared<TGameModifierCondition_TimeLimit>();
  limit->SetTimeBegin(10);
  source->AddCondition(limit);
  source->AddCondition(nullptr);  // skipped when the conditions are evaluated
  // Flags and params are set only on the source, so that the zero flags and the null params of the
  // copy prove that they were left out. A copied ACTIVATED flag would stop the copy's first Run
  // from doing anything.
  source->SetFlag(TGameModifierBase::FLAG_PERMANENT | TGameModifierBase::FLAG_ACTIVATED, true);
  source->passedParams = TData::Create();

  auto copy = source->Copy();
  ASSERT_NE(std::dynamic_pointer_cast<TCountingModifier>(copy), nullptr);
  EXPECT_NE(copy->data, source->data);
  EXPECT_EQ(copy->GetName(), u"original");
  EXPECT_TRUE(copy->HasModifierType(ZVRGameModifierBase::TERRORIST_ATTACK));
  // The null condition is copied as null and keeps its place, so the positions in both lists
  // match.
  ASSERT_EQ(copy->conditions.size(), 2u);
  EXPECT_NE(copy->conditions[0], limit);
  EXPECT_EQ(std::dynamic_pointer_cast<TGameModifierCondition_TimeLimit>(copy->conditions[0])->timeBegin, 10);
  EXPECT_EQ(copy->conditions[1], nullptr);
  EXPECT_EQ(copy->_flags, 0);
  EXPECT_EQ(copy->passedParams, nullptr);

  clock.SetTimeGone(10);
  // The clock stands exactly on the begin of 10, which is inside the limit, and the null entry
  // does not count as unfulfilled.
  EXPECT_EQ(copy->ConditionsFulfilled(), 1);
  EXPECT_EQ(copy->AddCondition(copy->conditions[0]), 0);  // by identity, once
}

TEST_F(GameModifierTest, AnExpiredModifierLetsGoOfTheSourceWhoseGroupHoldsIt) {
  struct TSource : TObject {
    std::shared_ptr<TGameModifierGroup> effects = std::make_shared<TGameModifierGroup>();
  };
  auto source = std::make_shared<TSource>();
  // Watches the source without keeping it alive, so it shows when the last owner has let go.
  std::weak_ptr<TSource> watch = source;
  auto modifier = std::make_shared<TGameModifierBase>();
  // Keeps the modifier active after its run. An ordinary modifier without conditions would expire
  // in the same update, and the ring of references would not last long enough to be seen.
  modifier->SetFlag(TGameModifierBase::FLAG_EXPIRATION_DISABLED, true);
  source->effects->AddEntry(u"broadcast", modifier);
  auto params = TData::Create();
  params->Add(Value(u"source"), Value(source));
  source->effects->Update(u"broadcast", params);
  // The test drops its own references here; from now on only the ring itself holds the source.
  params.reset();
  source.reset();
  EXPECT_FALSE(watch.expired());  // active: modifier -> params -> source -> group -> modifier

  modifier->SetFlag(TGameModifierBase::FLAG_EXPIRATION_DISABLED, false);
  // Expiring releases the params, and with them the link from the modifier back to the source.
  // After the next line nothing owns the modifier but the group, and that goes with the source.
  modifier->Update(nullptr);  // no conditions: it ends
  modifier.reset();
  EXPECT_TRUE(watch.expired());
}

// Registry -------------------------------------------------------------------------------------------

TEST_F(GameModifierTest, NamesAreFoundInAnyCaseAndUnknownNamesGiveNothing) {
  auto config = TGameModifierManager::CreateAndInit(u"modifier.GAMECONFIG", Data({{u"modifierKey", u"a"}}));
  ASSERT_NE(config, nullptr);
  // Compares the addresses of the type records, which demands this exact kind; a cast would also
  // accept a derived one.
  EXPECT_EQ(&config->Type(), &TGameModifier_GameConfig::StaticType());
  EXPECT_EQ(&TGameModifierManager::Create(u"MODIFIER.base")->Type(), &TGameModifierBase::StaticType());
  EXPECT_EQ(TGameModifierManager::Create(u"ModifyChannelPublicImage"), nullptr);
  EXPECT_EQ(TGameModifierManager::CreateAndInit(u"ModifyAudience", nullptr), nullptr);
  EXPECT_EQ(TGameModifierManager::GetRunFunction(u"nothing"), nullptr);
  // A missing function gives 0 and no failure, so the caller cannot tell it from a function that
  // returned 0.
  EXPECT_EQ(TGameModifierManager::RunFunction(u"nothing", config, nullptr), 0);
  // A refused child index gives null.
  EXPECT_EQ(TGameModifierManager::CreateAndInit(u"Modifier.Base", nullptr, Data({{u"childIndex", u"1"}})),
            nullptr);
}

TEST_F(GameModifierTest, LaterSubsystemsRegisterTheirNamesAndTheResetKeepsOnlyTheModulesOwn) {
  // Stand-ins of the creators and the run function that the broadcasting and news subsystems add.
  TGameModifierManager::RegisterCreateFunction(u"ModifyChannelPublicImage",
                                               [] { return std::make_shared<TCountingModifier>(); });
  TGameModifierManager::RegisterCreateFunction(u"ModifyAudience",
                                               [] { return std::make_shared<TGameModifierBase>(); });
  TGameModifierManager::RegisterRunFunction(u"TFigureTerrorist.SendFigureToRoom",
                                            [](auto&, auto&) { return 1; });
  TGameModifierManager::RegisterFunction(u"Helper", [](auto&, auto&) { return 5; });
  EXPECT_EQ(&TGameModifierManager::Create(u"modifychannelpublicimage")->Type(),
            &TCountingModifier::StaticType());
  EXPECT_EQ(TGameModifierManager::RunFunction(u"HELPER", nullptr, nullptr), 5);
  // Run functions share the map of the general functions under their lower-cased name with "run_"
  // in front, so a general function registered with that prefix would meet them.
  EXPECT_EQ(TGameModifierManager::GetFunction(u"run_tfigureterrorist.sendfiguretoroom"),
            TGameModifierManager::GetRunFunction(u"TFigureTerrorist.SendFigureToRoom"));  // one map
  // Registering again replaces.
  TGameModifierManager::RegisterCreateFunction(u"MODIFYAUDIENCE",
                                               [] { return std::make_shared<TCountingModifier>(); });
  EXPECT_EQ(&TGameModifierManager::Create(u"ModifyAudience")->Type(), &TCountingModifier::StaticType());

  // Added only so that the count at the end shows that the reset empties the manager as well as
  // the registry.
  GetGameModifierManager().Add(std::make_shared<TGameModifierBase>());
  TGameModifierManager::ResetForTests();
  EXPECT_EQ(TGameModifierManager::Create(u"ModifyAudience"), nullptr);
  EXPECT_EQ(TGameModifierManager::GetRunFunction(u"TFigureTerrorist.SendFigureToRoom"), nullptr);
  EXPECT_NE(TGameModifierManager::Create(u"Modifier.Base"), nullptr);
  EXPECT_NE(TGameModifierManager::Create(u"Modifier.GameConfig"), nullptr);
  EXPECT_EQ(GetGameModifierManager().GetCount(), 0);
}

// A module of a later subsystem that registers a modifier kind while it initialises.
void InitModuleTestModifierKind() {
  // Marks this as a module initialiser, and a registration made in here becomes part of what
  // ResetForTests restores.
  ZEVRA_INIT_ONCE();
  TGameModifierManager::RegisterCreateFunction(u"Modifier.TestKind",
                                               [] { return std::make_shared<TCountingModifier>(); });
}

TEST_F(GameModifierTest, WhatAModuleRegistersWhileItInitialisesOutlivesTheReset) {
  InitModuleTestModifierKind();
  // Replaces the creator after the initialisation has ended. The reset must bring back the one
  // registered inside it, so the test expects a TCountingModifier and not a TGameModifierBase.
  TGameModifierManager::RegisterCreateFunction(u"Modifier.TestKind",
                                               [] { return std::make_shared<TGameModifierBase>(); });
  TGameModifierManager::ResetForTests();
  ASSERT_NE(TGameModifierManager::Create(u"Modifier.TestKind"), nullptr);
  EXPECT_EQ(&TGameModifierManager::Create(u"Modifier.TestKind")->Type(), &TCountingModifier::StaticType());
}

// Game-configuration modifier -------------------------------------------------------------------------

TEST_F(GameModifierTest, TheConfigModifierChangesAFactorAndUndoSubtractsTheChange) {
  auto relative = TGameModifierManager::CreateAndInit(
      u"Modifier.GameConfig",
      Data({{u"modifierKey", u"Price.Ads"}, {u"value", u"0.5"}, {u"relative", u"true"}}));
  EXPECT_EQ(relative->ToString(), u"TGameModifier_GameConfig (default)");
  EXPECT_EQ(relative->Run(nullptr), 1);
  // An unset factor counts as 1.0 for the change, so the result is 1.5. The second argument is the
  // fallback for an unset key; 0 would show up here if the run had stored nothing.
  EXPECT_EQ(GameConfig().GetModifier(u"price.ads", 0), 1.5f);
  EXPECT_EQ(relative->GetData()->GetFloat(Value(u"value.change")), 0.5f);
  EXPECT_EQ(relative->GetData()->GetFloat(Value(u"value.backup")), 1.0f);
  EXPECT_EQ(relative->Undo(nullptr), 1);
  EXPECT_EQ(GameConfig().GetModifier(u"price.ads", 0), 1.0f);

  relative->Run(nullptr);                     // 1.0 -> 1.5, change 0.5
  // Undo takes the recorded change off the current factor, 3 - 0.5 = 2.5. Restoring the backup of
  // 1.0 would wipe out what was changed in the meantime.
  GameConfig().SetModifier(u"Price.Ads", 3);  // changed meanwhile
  relative->Undo(nullptr);
  EXPECT_EQ(GameConfig().GetModifier(u"price.ads", 0), 2.5f);  // not the backup

  // Without "relative" the value is added as it stands: 2 + 0.25 = 2.25.
  auto absolute = TGameModifierManager::CreateAndInit(
      u"Modifier.GameConfig", Data({{u"modifierKey", u"Speed"}, {u"value", u"0.25"}}));
  GameConfig().SetModifier(u"Speed", 2);
  absolute->Run(nullptr);
  EXPECT_EQ(GameConfig().GetModifier(u"speed", 0), 2.25f);
  EXPECT_EQ(absolute->GetData()->GetFloat(Value(u"value.change")), 0.25f);
}

TEST_F(GameModifierTest, TheConfigModifierDoesNothingWithoutKeyValueOrRecordedChange) {
  struct Case {
    const char* what;
    const char16_t* key;
    const char16_t* value;
  };
  const Case cases[] = {
      {"no key", u"", u"0.5"}, {"value 0", u"Speed", u"0"}, {"no value", u"Speed", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = Data({{u"modifierKey", c.key}});
    // A null value leaves the key out of the record altogether, which is a different case from the
    // text "0".
    if (c.value) data->AddString(Value(u"value"), c.value);
    auto modifier = TGameModifierManager::CreateAndInit(u"Modifier.GameConfig", data);
    EXPECT_EQ(modifier->RunFunc(nullptr), 0);
    EXPECT_EQ(modifier->UndoFunc(nullptr), 0);  // nothing recorded
    // The fallback of -1 comes back, so no factor was stored under this key, not even an unchanged
    // 1.0.
    EXPECT_EQ(GameConfig().GetModifier(u"Speed", -1), -1.0f);
    // The modifier writes its backup and change into its data, so sharing the record would let
    // those entries leak into the caller's.
    EXPECT_NE(modifier->data, data);  // Init keeps a copy
  }
}

// Choice ----------------------------------------------------------------------------------------------

TEST_F(GameModifierTest, AnOrChoiceRunsTheChoiceWhoseWeightRangeHoldsTheRoll) {
  auto choice = std::make_shared<TThreeChoices>();
  ASSERT_EQ(choice->Init(Data({{u"choose", u"OR"}})), choice);
  // The choice word is stored as a text code, "0" for or and "1" for and, whatever the case it was
  // written in.
  EXPECT_EQ(choice->chooseType, u"0");
  ASSERT_EQ(choice->modifiers.size(), 3u);
  // The children name no weight of their own, so each gets 1. The weights are whole numbers and
  // need not add up to 100.
  EXPECT_EQ(choice->modifiersProbability, (std::vector<int32_t>{1, 1, 1}));
  // The ranges follow one another: with weights 1, 1, 1 the roll 0 falls to choice 1, roll 1 to
  // choice 2 and roll 2 to choice 3. Rolls from 3 on lie beyond the sum and go to the last choice.
  const std::pair<int32_t, int32_t> rollToChoice[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {50, 3}, {100, 3}};
  for (const auto& [roll, expected] : rollToChoice) {
    SCOPED_TRACE(roll);
    // Must come right before Run, because any draw in between would use up the wanted roll.
    SeedForRoll(roll);
    TNumberedChoice::runLog.clear();
    // The result is 0 although a child ran, so the run log is the proof here and not the result.
    EXPECT_EQ(choice->Run(nullptr), 0);
    EXPECT_EQ(TNumberedChoice::runLog, std::vector<int32_t>{expected});
    // While this flag is set, Run would return without drawing. The children need no such reset:
    // choice 3 runs again for rolls 2, 3, 50 and 100.
    choice->SetFlag(TGameModifierBase::FLAG_ACTIVATED, false);
  }
}

TEST_F(GameModifierTest, AnAndChoiceRunsEveryChoiceWhateverItsOwnFlags) {
  auto choice = std::make_shared<TThreeChoices>();
  choice->Init(Data({{u"choose", u"and"}}));
  EXPECT_EQ(choice->chooseType, u"1");
  // Marks the second child as already active. Its own Run would then do nothing, so finding 2 in
  // the log shows that the choice calls the child past that flag.
  choice->modifiers[1]->SetFlag(TGameModifierBase::FLAG_ACTIVATED, true);
  choice->RunFunc(nullptr);
  EXPECT_EQ(TNumberedChoice::runLog, (std::vector<int32_t>{1, 2, 3}));

  auto missing = std::make_shared<TThreeChoices>();
  missing->Init(nullptr);
  EXPECT_EQ(missing->chooseType, u"1");  // a missing "choose" means and
}

TEST_F(GameModifierTest, ChoicesLoadOnlyWithoutAChildIndexAndOnlyForKindsWithChildren) {
  // The plain choice class creates no children of its own, so the loading ends before the first
  // one and both lists stay empty.
  auto plain = std::make_shared<TGameModifierChoice>();
  plain->Init(Data({{u"choose", u"or"}}));
  EXPECT_TRUE(plain->modifiers.empty());
  EXPECT_EQ(plain->RunFunc(nullptr), 0);  // nothing to draw from

  // A child index marks this choice as somebody's child, and such a choice does not load children
  // of its own. Init still succeeds and returns the object.
  auto asChild = std::make_shared<TThreeChoices>();
  EXPECT_EQ(asChild->Init(nullptr, Data({{u"childIndex", u"2"}})), asChild);
  EXPECT_TRUE(asChild->modifiers.empty());
  auto explicitZero = std::make_shared<TThreeChoices>();
  // An index of 0 is treated like a missing one, so the three children are loaded.
  explicitZero->Init(nullptr, Data({{u"childIndex", u"0"}}));
  EXPECT_EQ(explicitZero->modifiers.size(), 3u);
}

TEST_F(GameModifierTest, ChildrenThatNeverEndAreCutAtTheLimit) {
  // Child indexes above 3 are now accepted too, so the children never give the null that normally
  // ends the loading.
  TNumberedChoice::endless = true;
  auto choice = std::make_shared<TThreeChoices>();
  choice->Init(nullptr);
  EXPECT_EQ(choice->modifiers.size(), static_cast<std::size_t>(TGameModifierChoice::MAX_CHOICES));
  // Weights and children are matched by position, so cutting the one list must cut the other.
  EXPECT_EQ(choice->modifiersProbability.size(), choice->modifiers.size());
  EXPECT_TRUE(ConsoleContains(u"More than 100 choices, the rest is ignored."));
}

TEST_F(GameModifierTest, ACopiedChoiceKeepsWeightsAndCopiesItsChoices) {
  auto choice = std::make_shared<TThreeChoices>();
  choice->Init(Data({{u"choose", u"or"}}));
  // Uneven weights replace the loaded 1, 1, 1, so that a copy which merely loaded its children
  // afresh would be noticed.
  choice->modifiersProbability = {30, 70, 0};
  choice->GetData()->AddString(Value(u"_name"), u"follow-ups");
  auto copy = std::dynamic_pointer_cast<TThreeChoices>(choice->Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->chooseType, u"0");
  EXPECT_EQ(copy->modifiersProbability, (std::vector<int32_t>{30, 70, 0}));
  EXPECT_EQ(copy->GetName(), u"follow-ups");
  ASSERT_EQ(copy->modifiers.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The children have to be new objects, or flags set by running the copy would show up in the
    // original.
    EXPECT_NE(copy->modifiers[i], choice->modifiers[i]);
    EXPECT_EQ(std::static_pointer_cast<TNumberedChoice>(copy->modifiers[i])->index,
              static_cast<int32_t>(i + 1));
  }
  SeedForRoll(100);  // beyond 30 + 70: the last choice
  copy->RunFunc(nullptr);
  EXPECT_EQ(TNumberedChoice::runLog, std::vector<int32_t>{3});
}

// Conditions ------------------------------------------------------------------------------------------

TEST_F(GameModifierTest, TheTimeLimitHoldsWithinItsInclusiveBoundsWhileEnabled) {
  struct Case {
    // A bound of -1 is open: with both at -1 the limit holds at 0 as well as at 1e12.
    int64_t begin, end;
    // Fractions count: 99.5 is still before a begin of 100, and 200.5 is already past an end of
    // 200. The time is not cut to whole seconds before it is compared.
    double now;
    bool fulfilled;
  };
  // clang-format off
  const Case cases[] = {
      {-1,  -1,  0,     true},  {-1, -1, 1e12,  true},
      {100, 200, 99.5,  false}, {100, 200, 100, true}, {100, 200, 200, true}, {100, 200, 200.5, false},
      {100, -1,  1e12,  true},  {-1,  200, 0,   true}, {-1,  200, 201, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.begin << ".." << c.end << " at " << c.now);
    TGameModifierCondition_TimeLimit limit;
    limit.SetTimeBegin(c.begin);
    limit.SetTimeEnd(c.end);
    clock.SetTimeGone(c.now);
    EXPECT_EQ(limit.IsFulfilled(), c.fulfilled);
    // Done after the range check, so that the cases in which the limit held show that disabling
    // alone makes it fail.
    limit.Disable();
    EXPECT_FALSE(limit.IsFulfilled());
    EXPECT_FALSE(limit.Copy()->IsFulfilled());  // the copy is disabled too
  }
}

TEST_F(GameModifierTest, ConditionsCopyTheirFieldsAndTheAutomaticBeginAsksTheClock) {
  auto limit = std::make_shared<TGameModifierCondition_TimeLimit>();
  limit->SetTimeBegin(5);
  limit->SetTimeEnd(50);
  limit->timeDuration = 7;
  // The copy comes back as a base pointer; the cast checks that it kept the time-limit kind.
  auto copy = std::dynamic_pointer_cast<TGameModifierCondition_TimeLimit>(limit->Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->timeBegin, 5);
  EXPECT_EQ(copy->timeEnd, 50);
  EXPECT_EQ(copy->timeDuration, 7);

  TGameModifierCondition plain;
  // A null source is accepted and changes nothing, so the condition keeps its default of being
  // enabled.
  plain.CopyBaseFrom(nullptr);
  EXPECT_EQ(plain.enabled, 1);
  limit->Disable();
  plain.CopyBaseFrom(limit);
  EXPECT_EQ(plain.enabled, 0);

  clock.SetTimeGone(clock.MakeTime(1985, 2, 10, 0, 0));
  // From day 2 at 10 o'clock, one day on and hour 20 give day 3 at 20 o'clock. The earlier begin
  // of 5 is overwritten.
  limit->SetTimeBegin_Auto(2, {1, -1, 20, -1});  // tomorrow at 20:00
  EXPECT_EQ(limit->timeBegin, clock.MakeTime(1985, 3, 20, 0, 0));
}

// Group -----------------------------------------------------------------------------------------------

TEST_F(GameModifierTest, AGroupListsEachModifierOncePerLowerCasedTrigger) {
  TGameModifierGroup group;
  auto a = std::make_shared<TCountingModifier>();
  auto b = std::make_shared<TCountingModifier>();
  b->SetModifierType(ZVRGameModifierBase::TERRORIST_ATTACK, true);
  EXPECT_EQ(group.RemoveOrphans(), 0);
  EXPECT_EQ(group.GetList(u"broadcast"), nullptr);
  EXPECT_EQ(group.AddEntry(u"Broadcast", a), 1);
  // Adding is refused because the same object is already listed under this trigger, whatever its
  // case. The same modifier may still stand under another trigger, as the next line shows.
  EXPECT_EQ(group.AddEntry(u"broadcast", a), 0);
  group.AddEntry(u"happen", a);
  group.AddEntry(u"happen", b);
  EXPECT_EQ(group.GetList(u"BROADCAST")->Count(), 1);
  EXPECT_EQ(group.HasEntry(u"happen", b), 1);
  EXPECT_EQ(group.HasEntry(u"happen", nullptr), 0);
  EXPECT_EQ(group.HasEntryWithModifierType(u"happen", ZVRGameModifierBase::TERRORIST_ATTACK), 1);
  // Only b carries the type, and b is listed under "happen" alone.
  EXPECT_EQ(group.HasEntryWithModifierType(u"broadcast", ZVRGameModifierBase::TERRORIST_ATTACK), 0);

  auto copy = group.Copy();
  EXPECT_EQ(copy->GetList(u"happen")->First().As<TCountingModifier>(), a);  // shared modifiers
  EXPECT_NE(copy->GetList(u"happen"), group.GetList(u"happen"));            // lists of its own

  group.RemoveEntry(u"", a);  // from every trigger; the emptied "broadcast" goes
  EXPECT_EQ(group.GetList(u"broadcast"), nullptr);
  // Only a is taken out, so b keeps this list alive.
  EXPECT_EQ(group.GetList(u"happen")->Count(), 1);
  // Taking out the last entry drops the list itself, unlike RemoveExpiredEntries, which leaves an
  // empty one.
  group.RemoveEntry(u"happen", b);
  EXPECT_EQ(group.GetList(u"happen"), nullptr);
  // The copy has lists of its own, so it still holds a and b after both were removed from the
  // original.
  EXPECT_EQ(copy->GetList(u"happen")->Count(), 2);
  EXPECT_EQ(copy->RemoveList(u"HAPPEN"), 1);
}

TEST_F(GameModifierTest, RemovingExpiredEntriesKeepsTheEmptiedLists) {
  TGameModifierGroup group;
  auto oneShot = std::make_shared<TCountingModifier>();
  auto lasting = std::make_shared<TCountingModifier>();
  lasting->SetFlag(TGameModifierBase::FLAG_EXPIRATION_DISABLED, true);
  group.AddEntry(u"broadcast", oneShot);
  group.AddEntry(u"broadcast", lasting);
  // The one-shot modifier stands in both lists. It expires through "broadcast" below, and "happen"
  // must then see it as expired too, since both hold the same object.
  group.AddEntry(u"happen", oneShot);
  // The result counts the modifiers that were updated, not their results: the one shot ended with
  // 0 and is still counted.
  EXPECT_EQ(group.Update(u"broadcast", nullptr), 2);
  EXPECT_EQ(group.Run(u"unknown", nullptr), 0);
  group.RemoveExpiredEntries(u"happen");
  ASSERT_NE(group.GetList(u"happen"), nullptr);
  EXPECT_EQ(group.GetList(u"happen")->Count(), 0);
  // The expired modifier is still listed here, because the call above cleaned the "happen" list
  // alone.
  EXPECT_EQ(group.GetList(u"broadcast")->Count(), 2);
  group.RemoveExpiredEntries(u"");
  EXPECT_EQ(group.GetList(u"broadcast")->Count(), 1);
  // Counts the one list that has become empty, "happen"; "broadcast" still holds the lasting
  // modifier.
  EXPECT_EQ(group.RemoveOrphans(), 1);
}

TEST_F(GameModifierTest, ModifiersAddedDuringAPassWaitForTheNextPass) {
  std::vector<std::shared_ptr<TCountingModifier>> followUps;
  TGameModifierGroup group;
  // A run function that adds a follow-up both to the manager and to the group being updated.
  TGameModifierManager::RegisterRunFunction(u"Test.FollowUp", [&](auto&, auto&) {
    auto followUp = std::make_shared<TCountingModifier>();
    // Keeps the follow-up active after its run, so that it is still in the manager when its second
    // pass ends.
    followUp->SetFlag(TGameModifierBase::FLAG_EXPIRATION_DISABLED, true);
    followUps.push_back(followUp);
    GetGameModifierManager().Add(followUp);
    group.AddEntry(u"happen", followUp);
    return 1;
  });
  auto trigger = std::make_shared<TGameModifierBase>();
  trigger->GetData()->AddString(Value(u"customRunFuncKey"), u"Test.FollowUp");

  group.AddEntry(u"happen", trigger);
  // The pass must work on the entries it started with. If it walked the growing list, the count
  // would be 2 and the follow-up would have run already.
  EXPECT_EQ(group.Update(u"happen", nullptr), 1);  // the list as it was
  ASSERT_EQ(followUps.size(), 1u);
  EXPECT_EQ(followUps[0]->runs, 0);

  // Empties the manager, which drops the follow-up added through the group, so the counts below
  // cover only the second part of the test.
  GetGameModifierManager().Initialize();
  GetGameModifierManager().Add(trigger);
  // The group's update left the trigger expired and activated. Both flags must go: the first marks
  // it as ended and the second would keep Run from calling the function again.
  trigger->SetFlag(TGameModifierBase::FLAG_EXPIRED | TGameModifierBase::FLAG_ACTIVATED, false);
  GetGameModifierManager().Update();
  ASSERT_EQ(followUps.size(), 2u);
  EXPECT_EQ(followUps[1]->runs, 0);                   // added during the pass: not yet updated
  // The trigger left and the follow-up came in, so one entry remains, and an entry added during
  // the pass is not lost when the expired ones are removed.
  EXPECT_EQ(GetGameModifierManager().GetCount(), 1);  // the expired trigger is gone after the pass
  GetGameModifierManager().Update();
  EXPECT_EQ(followUps[1]->runs, 1);
  EXPECT_EQ(GetGameModifierManager().GetCount(), 1);  // it stays active
}

// Type records ----------------------------------------------------------------------------------------

TEST_F(GameModifierTest, EveryFieldIsRegistered) {
  // The fields get values unlike those of a fresh object. A field missing from the type record
  // would keep its default in the copy and fail its comparison.
  auto choice = std::make_shared<TGameModifierChoice>();
  choice->GetData()->AddString(Value(u"_name"), u"x");
  choice->passedParams = TData::Create();
  choice->AddCondition(std::make_shared<TGameModifierCondition>());
  choice->modifierTypes = 4;
  choice->_flags = 9;
  choice->modifiers.push_back(std::make_shared<TGameModifierBase>());
  choice->modifiersProbability = {5};
  choice->chooseType = u"0";
  auto choiceCopy = CopyByFields(choice);
  ASSERT_NE(choiceCopy, nullptr);
  // The same record is expected here, not an equal one: a copy by fields shares what the fields
  // point to, whereas Copy makes new data and new conditions.
  EXPECT_EQ(choiceCopy->data, choice->data);
  EXPECT_EQ(choiceCopy->passedParams, choice->passedParams);
  EXPECT_EQ(choiceCopy->conditions, choice->conditions);
  EXPECT_EQ(choiceCopy->modifierTypes, 4);
  EXPECT_EQ(choiceCopy->_flags, 9);
  EXPECT_EQ(choiceCopy->modifiers, choice->modifiers);
  EXPECT_EQ(choiceCopy->modifiersProbability, choice->modifiersProbability);
  EXPECT_EQ(choiceCopy->chooseType, u"0");

  auto limit = std::make_shared<TGameModifierCondition_TimeLimit>();
  limit->enabled = 0;
  limit->timeBegin = 1;
  limit->timeEnd = 2;
  limit->timeDuration = 3;
  auto limitCopy = CopyByFields(limit);
  ASSERT_NE(limitCopy, nullptr);
  // Tying the fields compares them in one go; the source values 0, 1, 2 and 3 all differ, so two
  // swapped fields would be noticed.
  EXPECT_EQ(std::tie(limitCopy->enabled, limitCopy->timeBegin, limitCopy->timeEnd, limitCopy->timeDuration),
            std::tie(limit->enabled, limit->timeBegin, limit->timeEnd, limit->timeDuration));

  auto group = std::make_shared<TGameModifierGroup>();
  group->AddEntry(u"happen", choice);
  EXPECT_EQ(CopyByFields(group)->entries, group->entries);
  auto manager = TGameModifierManager::GetInstance();
  // The manager is the shared instance, so the entry also gives its copied list something to
  // compare besides two empty lists.
  manager->Add(choice);
  EXPECT_EQ(CopyByFields(manager)->modifiers, manager->modifiers);
  // Finds the method by name through the type record, so renaming it without its registration, or
  // losing the metadata entry, fails here.
  EXPECT_EQ(TTypeId::ForName(u"TGameModifierGroup")
                ->FindMethod(u"HasEntryWithModifierType")
                ->MetaData(u"_exposeToLua"),
            u"1");
}
