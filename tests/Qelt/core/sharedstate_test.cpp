// The core modules' shared state between two tests of one program run: the first changes every
// state, the second finds each as its module's initialisation left it, although no fixture resets
// anything (the test program's shared reset does). CTest runs the pair in one process
// (shared_state_between_core_tests); run alone, the second test has nothing to check.
#include <gtest/gtest.h>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/registry.h"
#include "Qelt/core/registryqueue.h"
#include "Qelt/core/time.h"
#include "support/seams.h"

namespace {

bool statesChanged = false;

class CoreStateTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleRegistry();
    InitModuleLocalization();
    InitModuleDeltaTimer();
    InitModuleRandom();
  }
  ScopedSeams seams;
};

}  // namespace

TEST_F(CoreStateTest, ChangesEveryState) {
  seams.clock->Advance(5000);
  Time::SetTimeGone(100000);
  TLogger::setPrintMode(0);
  TLogger::Log(u"f", u"before");
  SeedRand(42);
  GetRegistry()->Set(u"entry", Value(u"value"));
  auto resource = std::make_shared<TRegistryUnloadedResource>();
  resource->Init(u"later", u"sprite", TData::Create());
  TRegistryUnloadedResourceCollection::GetInstance()->Add(resource);
  EventManager().registerListenerFunction(u"any", [](TEventBase&) { return 0; });
  EventManager().update();
  auto language = std::make_shared<TLocalizationLanguage>();
  language->languageCode = u"fr";
  TLocalization::AddLanguage(language);
  TLocalization::SetCurrentLanguage(u"fr");
  TLocalizedString::SetCurrentLanguage(u"fr");
  GetDeltaTimer()->Init(10, 10, 10);
  statesChanged = true;
}

TEST_F(CoreStateTest, FindsEveryStateAsInitialised) {
  if (!statesChanged) GTEST_SKIP() << "runs after ChangesEveryState in the same program";
  // Time starts on the clock installed now: no wrap from the earlier clock, no old base.
  EXPECT_EQ(Time::MilliSecsLong(), int64_t{1} << 31);
  EXPECT_EQ(Time::GetTimeGone(), 0);
  EXPECT_EQ(Time::GetAppTimeGone(), 0);
  // Logging prints again and starts its application log on this file system.
  TLogger::Log(u"f", u"after");
  EXPECT_EQ(seams.console->lines.size(), 1u);
  ASSERT_NE(seams.files->File(u"log.app.txt"), nullptr);
  EXPECT_EQ(seams.files->File(u"log.app.txt")->rfind("App Log v1.0\n", 0), 0u);
  EXPECT_EQ(RandSeed(), 0);
  EXPECT_EQ(RandNext(), static_cast<int32_t>(3499211612u));  // the never-seeded sequence
  EXPECT_TRUE(GetRegistry()->Get(u"entry").IsNull());
  EXPECT_EQ(TRegistryUnloadedResourceCollection::GetInstance()->GetUnloadedCount(), 0);
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), 0);
  EXPECT_EQ(EventManager().isStarted(), 0);
  EXPECT_EQ(TLocalization::GetLanguage(u"fr"), nullptr);
  EXPECT_EQ(TLocalization::GetCurrentLanguageCode(), u"");
  EXPECT_EQ(TLocalizedString::GetCurrentLanguage(), u"de");
  EXPECT_FLOAT_EQ(GetDeltaTimer()->GetDelta(), 1.0f / 60);
}
