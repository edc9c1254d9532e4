/*
 * Fixture XML and files written in memory go through a TRegistryLoader, and the tests check what
 * reaches the registry, the deferred queue, the log and the event listeners. An element's kind
 * selects a registered loader. Its config is then loaded at once, when the read is forced or the
 * loader or group asks for direct loading, or put in the queue, which Update works off one attempt
 * at a time. A forced read also drains that queue before it returns. Registry, loader table and
 * queue are shared state, so a test registers its loaders before it reads a file.
 */
#include "Qelt/core/registry.h"

#include <gtest/gtest.h>

#include <functional>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/core/registryqueue.h"
#include "Qelt/platform/singleton.h"
#include "fixturefiles.h"

namespace {

// A loader for test kinds: the element's attributes become its config, and the config is stored
// under its "name". canLoad decides whether a load succeeds.
class TTestLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TTestLoader, TRegistryBaseLoader)

  explicit TTestLoader(String kinds = u"thing", int direct = 0) : kinds_(std::move(kinds)), direct_(direct) {}

  // The kinds and the direct flag are set before Register, so the loader enters the table with
  // them. A "|" separates kinds: "SHAPE|figure" is found under both names.
  void Init() override {
    name = u"Test";
    resourceNames = kinds_;
    directLoading = direct_;
    if (!registered) Register();
  }
  // A null config means the element is dropped: it is neither loaded nor deferred.
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader&, const XmlNode& node) override {
    if (TXmlHelper::HasAttribute(node, u"skip")) return nullptr;
    return TXmlHelper::LoadAllValuesToData(node, nullptr);
  }
  // Used when the config has no "name" of its own.
  String GetNameFromConfig(const std::shared_ptr<TData>&) override { return u"unnamed"; }
  // The attempt is recorded before canLoad is asked, so refused loads show up in loads too.
  // Returning null reports the failure, which makes the caller defer or retry the resource; with
  // no canLoad set, every config loads.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override {
    loads.push_back(config->GetString(u"name") + u":" + kind);
    if (canLoad && !canLoad(*config)) return nullptr;
    GetRegistry()->Set(config->GetString(u"name"), config);
    return config;
  }
  // Counts the calls instead of making a resource, so a test can see how often defaults were
  // requested.
  void CreateDefaultResource() override { ++defaultsMade; }

  std::vector<String> loads;  // "name:kind" per load attempt
  std::function<bool(const TData&)> canLoad;
  int defaultsMade = 0;

 private:
  String kinds_;
  int direct_;
};

// Each test gets fresh seams and its own reader. seams is declared before reader and so is
// destroyed after it, which keeps the file system in place for the reader's whole life.
class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleRegistry();
    // Cleared after the module's initialisation, because some tests count the log lines and must
    // see just their own.
    TLogger::ResetForTests();
    for (const char* file :
         {"registry/outer.xml", "registry/nested.xml", "registry/groups.xml", "registry/data.xml",
          "registry/cycle_a.xml", "registry/cycle_b.xml", "registry/self.xml"}) {
      CopyFixture(*seams.files, file);
    }
    reader = std::make_shared<TRegistryLoader>();
    // The tests pass bare file names; with this base, "outer.xml" is read from
    // "registry/outer.xml".
    reader->SetBaseURI(u"registry/");
  }

  // Init must run after construction, since it is what puts the loader into the table. A direct
  // value of 1 makes unforced reads load at once as well.
  std::shared_ptr<TTestLoader> AddLoader(String kinds = u"thing", int direct = 0) {
    auto loader = std::make_shared<TTestLoader>(std::move(kinds), direct);
    loader->Init();
    return loader;
  }
  static std::shared_ptr<TRegistryUnloadedResourceCollection> Queue() {
    return TRegistryUnloadedResourceCollection::GetInstance();
  }
  static bool Has(StringView name) { return !GetRegistry()->Get(name).IsNull(); }
  std::vector<String> LogLines() const {
    std::vector<String> lines;
    for (const Value& line : *TLogger::AppLog()->Strings) lines.push_back(line.Text());
    return lines;
  }
  // Compares only the end of a line, so a test can leave out whatever the logger writes in front
  // of the expected text.
  bool Logged(StringView ending) const {
    for (const String& line : LogLines()) {
      if (EndsWith(line, ending)) return true;
    }
    return false;
  }

  ScopedSeams seams;
  std::shared_ptr<TRegistryLoader> reader;
};

}  // namespace

// A lookup tries the name, then the given default (an object as it is, a text as the name of
// another entry), and last the default of the kind.
TEST_F(RegistryTest, NamesIgnoreCaseAndDefaultsChain) {
  auto registry = GetRegistry();
  auto sprite = TData::Create();
  auto fallback = TData::Create();
  auto kindDefault = TData::Create();
  registry->Set(u"sprite_a", sprite);
  registry->Set(u"Fallback", fallback);
  registry->SetDefault(u"Sprite", kindDefault);
  registry->Set(u"label", Value(u"text"));

  EXPECT_EQ(registry->Get(u"SPRITE_A").Object(), sprite);
  EXPECT_EQ(registry->Get(u"missing", Value(u"FALLBACK")).Object(), fallback);  // a named default
  // No entry is called "nothing", so the lookup moves on to the default of the kind.
  EXPECT_EQ(registry->Get(u"missing", Value(u"nothing"), u"sprite").Object(), kindDefault);
  EXPECT_TRUE(registry->Get(u"missing", Value(u"nothing")).IsNull());  // the text is never the value
  EXPECT_EQ(registry->Get(u"missing", Value(sprite), u"sprite").Object(), sprite);  // a default object
  EXPECT_TRUE(registry->Get(u"missing").IsNull());
  EXPECT_EQ(registry->GetDefault(u"SPRITE").Object(), kindDefault);

  EXPECT_EQ(GetStringFromRegistry(u"LABEL"), u"text");
  EXPECT_EQ(GetStringFromRegistry(u"sprite_a"), u"");  // not a text
  EXPECT_EQ(GetDataFromRegistry(u"sprite_a"), sprite);
  EXPECT_FALSE(GetDataFromRegistry(u"label"));
  // The three are sprite_a, Fallback and label; the default set for the kind is not counted.
  EXPECT_EQ(registry->ToString(), u"TRegistry: 3 data elements.");

  // Init empties the entries but keeps the defaults of the kinds, as the next two lookups show.
  registry->Init();
  EXPECT_TRUE(registry->Get(u"sprite_a").IsNull());
  EXPECT_EQ(registry->Get(u"sprite_a", Value(), u"sprite").Object(), kindDefault);
}

TEST_F(RegistryTest, LoaderTableAndDefaults) {
  auto first = AddLoader(u"shape");
  auto second = AddLoader(u"SHAPE|figure");
  EXPECT_EQ(TRegistryLoader::GetResourceLoader(u"Shape"), second);  // the later registration wins
  EXPECT_EQ(TRegistryLoader::GetResourceLoader(u"figure"), second);
  EXPECT_FALSE(TRegistryLoader::GetResourceLoader(u"nothing"));
  EXPECT_EQ(second->ToString(), u"TRegistryTESTLoader");
  // Both loaders are named "Test", so the name cannot decide the order; the one registered later
  // compares as greater.
  EXPECT_EQ(second->Compare(Value(first)), 1);
  EXPECT_EQ(first->Compare(Value(second)), -1);
  EXPECT_EQ(first->Compare(Value(first)), 0);
  EXPECT_EQ(TRegistryLoader::GetResourceLoader(u"file")->ToString(), u"TRegistryFILELoader");
  EXPECT_EQ(TRegistryLoader::GetResourceLoader(u"data")->ToString(), u"TRegistryDATALoader");

  // The first reader after the reset makes the defaults, once per kind name the loader holds.
  TRegistry::ResetForTests();
  // The reset is needed because the fixture's reader was made before these loaders existed.
  // "second" took over "shape" and also holds "figure", which gives 2 calls for it and none for
  // "first"; were reader "two" to repeat the work, the count would be 4.
  TRegistryLoader one, two;
  EXPECT_EQ(first->defaultsMade, 0);
  EXPECT_EQ(second->defaultsMade, 2);
}

TEST_F(RegistryTest, ForcedReadDrainsNestedFilesBeforeReturning) {
  auto loader = AddLoader();
  // The second argument forces the read: resources of this file load directly although the loader
  // asks for deferral.
  EXPECT_EQ(reader->LoadFromXML(u"outer.xml", 1), 1);
  for (const char16_t* name : {u"outer_first", u"nested_a", u"nested_b", u"outer_last"}) {
    EXPECT_TRUE(Has(name)) << ToUtf8(name);
  }
  // The outer file loads at once; the nested read is not forced, so its resources were deferred
  // (kind in lower case) and drained at the end of the outer read.
  EXPECT_EQ(loader->loads, (std::vector<String>{u"outer_first:thing", u"outer_last:thing", u"nested_a:thing",
                                                u"nested_b:thing"}));
  EXPECT_EQ(Queue()->GetUnloadedCount(), 0);
  // loadedLog covers only what went through the queue, so the two outer resources are absent.
  EXPECT_EQ(Queue()->loadedLog, (std::vector<String>{u"nested_a", u"nested_b"}));
}

// Without force, and with a loader that does not ask for direct loading, reading just fills the
// queue: two resources from the outer file and two from the nested one.
TEST_F(RegistryTest, UnforcedReadDefersAndUpdateLoadsOnePerStep) {
  auto loader = AddLoader();
  EXPECT_EQ(reader->LoadFromXML(u"outer.xml"), 1);
  EXPECT_FALSE(Has(u"outer_first"));
  EXPECT_EQ(Queue()->GetUnloadedCount(), 4);
  EXPECT_EQ(Queue()->toLoadCount, 4);
  // A result of 0 means the queue is not finished. The resource queued first is loaded first.
  EXPECT_EQ(Queue()->Update(), 0);
  EXPECT_TRUE(Has(u"outer_first"));
  EXPECT_FALSE(Has(u"nested_a"));
  while (!Queue()->Update()) {
  }
  EXPECT_EQ(Queue()->loadedCount, 4);
  EXPECT_EQ(Queue()->Update(), 1);  // empty and finished: loads nothing
  EXPECT_EQ(loader->loads.size(), 4u);
}

// A group's own setting overrides the loader's, which is 0 here, so some resources load during an
// unforced read while others wait.
TEST_F(RegistryTest, GroupsSetDirectLoadingAndUnhandledElementsAreSkipped) {
  auto loader = AddLoader();
  EXPECT_EQ(reader->LoadFromXML(u"groups.xml"), 1);
  EXPECT_TRUE(Has(u"direct_in_group"));
  EXPECT_TRUE(Has(u"direct_inherited"));
  EXPECT_FALSE(Has(u"deferred_in_group"));
  EXPECT_FALSE(Has(u"outside"));
  // The two that wait are deferred_in_group and outside; both load in the forced read below.
  EXPECT_EQ(Queue()->GetUnloadedCount(), 2);  // no loader, refused config and empty kind: nothing

  // The loader's registration outlives this reset, since the second read still loads through it.
  TRegistry::ResetForTests();
  EXPECT_EQ(reader->LoadFromXML(u"groups.xml", 1), 1);  // "false" groups are drained by the force
  EXPECT_TRUE(Has(u"deferred_in_group"));
  EXPECT_TRUE(Has(u"outside"));
  EXPECT_FALSE(Has(u"nobody"));
  EXPECT_FALSE(Has(u"refused"));
  EXPECT_FALSE(Has(u"empty_kind"));
}

// No test loader is needed, because "data" has a loader of its own. A block either merges into the
// entry of that name or puts a new object in its place.
TEST_F(RegistryTest, DataBlocksMergeOrReplace) {
  auto settings = TData::Create();
  // This key tells the two cases apart: a merge would keep it, a replacement drops it.
  settings->Add(u"old", u"1");
  GetRegistry()->Set(u"settings", settings);
  EXPECT_EQ(reader->LoadFromXML(u"data.xml", 1), 1);

  auto colours = GetDataFromRegistry(u"COLOURS");
  ASSERT_TRUE(colours);
  EXPECT_EQ(colours->Count(), 4);  // the second block merged in and overwrote "red"
  EXPECT_EQ(colours->GetString(u"red"), u"9");
  EXPECT_EQ(colours->GetString(u"blue"), u"3");
  EXPECT_EQ(colours->GetString(u"green"), u"2");
  EXPECT_EQ(colours->GetString(u"yellow"), u"4");

  auto replaced = GetDataFromRegistry(u"settings");
  ASSERT_TRUE(replaced);
  // The entry is a different object, so code that still holds the old TData does not see the new
  // values.
  EXPECT_NE(replaced, settings);
  EXPECT_FALSE(replaced->Has(u"old"));
  EXPECT_EQ(replaced->GetString(u"only"), u"1");
  EXPECT_EQ(GetDataFromRegistry(u"block")->GetString(u"value"), u"from the element name");

  // A block without a usable name costs a warning, but the read as a whole still returned 1.
  EXPECT_TRUE(
      Logged(u"WRN      | TREGISTRYDATALOADER.LOADFROMXML: Node \"<data>\" contained no or invalid name "
             u"field. Skipped."));
}

// Direct loading puts the attempts in reading order with no queue involved, so a file read twice
// would show as a repeated entry. Skipping a file that is still open does not make the outer read
// fail.
TEST_F(RegistryTest, FilesIncludingThemselvesAreReadOnce) {
  auto loader = AddLoader(u"thing", 1);
  EXPECT_EQ(reader->LoadFromXML(u"cycle_a.xml", 1), 1);
  EXPECT_EQ(loader->loads, (std::vector<String>{u"in_a:thing", u"in_b:thing", u"in_self:thing"}));
  EXPECT_TRUE(Logged(u"file 'registry/cycle_a.xml' is already being read (it includes itself), skipped."));
  EXPECT_TRUE(Logged(u"file 'registry/self.xml' is already being read (it includes itself), skipped."));
  EXPECT_EQ(reader->LoadFromXML(u"self.xml", 1), 1);  // once the read is over, the file can be read again
}

TEST_F(RegistryTest, AChainOfIncludedFilesEndsAtSixtyFourNestedFiles) {
  auto loader = AddLoader(u"thing", 1);
  // 2,000 distinct files, each holding one resource and including the next: no cycle.
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::to_string(i), next = std::to_string(i + 1);
    // The resource stands before the include, so t0, t1 and so on load in order of depth.
    seams.files->SetFile(u"registry/chain" + FromUtf8(n) + u".xml",
                         "<r><thing name=\"t" + n + "\"/><file url=\"chain" + next + ".xml\"/></r>");
  }
  EXPECT_EQ(reader->LoadFromXML(u"chain0.xml", 1), 1);
  // chain0 to chain63 are the 64 files open at once, so t63 is the last resource loaded and
  // chain64 is refused.
  ASSERT_EQ(loader->loads.size(), 64u);
  EXPECT_EQ(loader->loads.back(), u"t63:thing");
  // One warning is enough, because the files after chain64 are reachable only through it.
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find(u"LOAD WRN "), String::npos) << ToUtf8(LogLines()[0]);
  EXPECT_TRUE(
      Logged(u"| TREGISTRYLOADER.LOADFROMXML: file 'registry/chain64.xml' is nested more than 64 files "
             u"deep, skipped."));
  EXPECT_FALSE(Has(u"t64"));
  // Just ten files, chain1990 to chain1999, are nested here. The last one includes chain2000.xml,
  // which does not exist, and the read still returns 1.
  EXPECT_EQ(reader->LoadFromXML(u"chain1990.xml", 1), 1);  // the limit counts the files open at once
  EXPECT_TRUE(Has(u"t1999"));
}

TEST_F(RegistryTest, RetryPassesLoadWhatWaitedAndEndWithoutProgress) {
  auto loader = AddLoader();
  // "a" waits for "b", which comes after it; "never" can never load.
  loader->canLoad = [](const TData& config) {
    const String name = config.GetString(u"name");
    if (name == u"never") return false;
    // "a" is refused until "b" is in the registry; every other name except "never" loads at the
    // first attempt.
    return name != u"a" || !GetRegistry()->Get(u"b").IsNull();
  };
  seams.files->SetFile(u"registry/wait.xml",
                       "<r><thing name=\"never\"/><thing name=\"a\"/><thing name=\"b\"/></r>");
  EXPECT_EQ(reader->LoadFromXML(u"wait.xml"), 1);
  // Counts the updates that return 0, one for each load attempt. The call that returns 1 ends the
  // loop uncounted.
  int steps = 0;
  while (!Queue()->Update()) ++steps;
  EXPECT_EQ(steps, 6);  // three passes: never a b | never a | never
  EXPECT_TRUE(Has(u"a"));
  EXPECT_TRUE(Has(u"b"));
  // Pass one loads "b", which earns the failures another pass; that one loads "a", which earns a
  // third. There only "never" is left and nothing loads, so the retries stop.
  EXPECT_EQ(Queue()->loadedLog, (std::vector<String>{u"b", u"a"}));
  EXPECT_EQ(Queue()->failedLog, (std::vector<String>{u"never", u"a", u"never", u"never"}));
  EXPECT_EQ(Queue()->failedResourceLoaded, 0);  // cleared by the last pass, in which nothing loaded
  ASSERT_EQ(Queue()->GetFailedCount(), 1);
  EXPECT_EQ(Queue()->failedResources.front()->loadAttempts, 3);
  // Finished means that nothing more will be tried for now, not that everything loaded: one
  // failure remains.
  EXPECT_EQ(Queue()->FinishedLoading(), 1);
  EXPECT_EQ(Queue()->Update(), 1);

  // A forced read ends although "never" stays in the queue's failures.
  seams.files->SetFile(u"registry/never.xml", "<r><thing name=\"never\"/></r>");
  EXPECT_EQ(reader->LoadFromXML(u"never.xml", 1), 1);
  // The earlier failure and the new one both count, although they have the same name.
  EXPECT_EQ(Queue()->GetFailedCount(), 2);
}

// A failed deferred resource is tried again once what it waited for loads directly from a later file.
TEST_F(RegistryTest, FailuresAreRetriedAfterALaterDirectLoad) {
  auto loader = AddLoader();
  loader->canLoad = [](const TData& config) {
    return config.GetString(u"name") != u"entity" || !GetRegistry()->Get(u"sprite").IsNull();
  };
  seams.files->SetFile(u"registry/entity.xml", "<r><thing name=\"entity\"/></r>");
  seams.files->SetFile(u"registry/sprite.xml", "<r><thing name=\"sprite\"/></r>");
  // The direct attempt fails, the resource is deferred, and draining the queue fails too, so it
  // stays among the failures.
  reader->LoadFromXML(u"entity.xml", 1);
  EXPECT_FALSE(Has(u"entity"));
  EXPECT_EQ(Queue()->FinishedLoading(), 1);
  reader->LoadFromXML(u"sprite.xml", 1);  // loads "sprite" directly, then drains the queue
  EXPECT_TRUE(Has(u"sprite"));
  // entity.xml was not read again: the kept failure held enough to load it once "sprite" was
  // there.
  EXPECT_TRUE(Has(u"entity"));
}

TEST_F(RegistryTest, DirectLoadThatFailsIsDeferred) {
  auto loader = AddLoader(u"thing", 1);
  int attempts = 0;
  // The first call makes attempts 1 and refuses; the second makes it 2 and succeeds. The read
  // therefore leaves the resource queued and the next update loads it.
  loader->canLoad = [&attempts](const TData&) { return ++attempts > 1; };
  seams.files->SetFile(u"registry/one.xml", "<r><Thing name=\"late\"/></r>");
  EXPECT_EQ(reader->LoadFromXML(u"one.xml"), 1);
  EXPECT_FALSE(Has(u"late"));
  EXPECT_EQ(Queue()->GetUnloadedCount(), 1);
  Queue()->Update();
  EXPECT_TRUE(Has(u"late"));
  EXPECT_EQ(loader->loads, (std::vector<String>{u"late:Thing", u"late:thing"}));  // as written, then lower
}

TEST_F(RegistryTest, ExtraConfigIsAppendedAndNamesComeFromTheLoader) {
  auto loader = AddLoader();
  auto extra = TData::Create();
  extra->Add(u"origin", u"extra");
  const XmlNode node = TXmlHelper::CreateFromString(u"<thing colour=\"red\"/>")->GetRootNode();
  // The 0 leaves the resource in the queue, where its merged config can be examined. The element
  // has no name attribute, so the loader supplies "unnamed".
  reader->LoadSingleResourceFromXML(node, 0, extra);
  ASSERT_EQ(Queue()->GetUnloadedCount(), 1);
  const auto deferred = Queue()->unloadedResources.front();
  EXPECT_EQ(deferred->name, u"unnamed");
  EXPECT_EQ(deferred->config->GetString(u"origin"), u"extra");
  EXPECT_EQ(deferred->config->GetString(u"colour"), u"red");
}

TEST_F(RegistryTest, MissingAndMalformedFilesAreLoggedAndGiveZero) {
  // The thing element is not closed. A file that cannot be parsed gives the same result and
  // message as one that is absent.
  seams.files->SetFile(u"registry/broken.xml", "<r><thing name=\"x\"></r>");
  EXPECT_EQ(reader->LoadFromXML(u"absent.xml", 1), 0);
  EXPECT_EQ(reader->LoadFromXML(u"broken.xml", 1), 0);
  EXPECT_TRUE(
      Logged(u"LOAD     | TREGISTRYLOADER.LOADFROMXML: file 'registry/absent.xml' not found or invalid."));
  EXPECT_TRUE(Logged(u": file 'registry/broken.xml' not found or invalid."));
  EXPECT_EQ(reader->GetUri(u"a.xml"), u"registry/a.xml");
}

// Each listener turns its event into one line of text, so a single comparison checks order, data,
// sender and receiver together.
TEST_F(RegistryTest, LoadingRaisesTheFourEventsInOrder) {
  auto loader = AddLoader();
  loader->canLoad = [](const TData& config) { return config.GetString(u"name") != u"bad"; };
  std::vector<String> seen;
  for (const char16_t* trigger :
       {u"RegistryLoader.onLoadXmlFromFinished", u"RegistryLoader.onLoadResourceFromXML",
        u"RegistryLoader.onBeginLoadResource", u"RegistryLoader.onLoadResource"}) {
    EventManager().registerListenerFunction(trigger, [&seen, this](TEventBase& event) {
      const auto data = event.GetData();
      // Cuts off "registryloader.", which is 15 characters; the trigger arrives in lower case
      // although it was registered in mixed case.
      String line = event.getTrigger().substr(15) + u" ";
      for (const char16_t* key : {u"uri", u"name", u"resourceName"}) {
        // The events carry different data, so a key is written only where it is present.
        if (data->Has(key)) line += String(key) + u"=" + data->GetString(key) + u" ";
      }
      if (const auto node = data->Get(u"xmlNode").As<TXmlNode>()) line += u"node=" + node->Name() + u" ";
      if (event.GetSender().Object() == reader) line += u"sender=reader ";
      if (!event.GetSender().IsNull() && event.GetSender().Object() != reader) line += u"sender=other ";
      line += u"receiver=" + (event.GetReceiver().IsNull() ? String(u"null") : event.GetReceiver().Text());
      seen.push_back(line);
      return 1;
    });
  }
  seams.files->SetFile(
      u"registry/events.xml",
      "<r><group type=\"resources\"><thing name=\"a\"/></group><Unknown/><thing name=\"bad\"/></r>");
  EXPECT_EQ(reader->LoadFromXML(u"absent.xml"), 0);  // no events for a missing file
  EXPECT_EQ(reader->LoadFromXML(u"events.xml"), 1);
  while (!Queue()->Update()) {
  }
  // The element inside the group is reported before the group, and Unknown is reported although no
  // loader handles it. The read finishes before any deferred load begins, and onloadresource
  // follows only a load that succeeded, so "bad" has none.
  EXPECT_EQ(seen,
            (std::vector<String>{
                u"onloadresourcefromxml resourceName=thing node=thing sender=reader receiver=THING",
                u"onloadresourcefromxml resourceName=resources node=group sender=reader receiver=RESOURCES",
                u"onloadresourcefromxml resourceName=Unknown node=Unknown sender=reader receiver=UNKNOWN",
                u"onloadresourcefromxml resourceName=thing node=thing sender=reader receiver=THING",
                u"onloadxmlfromfinished uri=registry/events.xml receiver=null",
                u"onbeginloadresource name=a resourceName=thing receiver=null",
                u"onloadresource name=a resourceName=thing receiver=null",
                u"onbeginloadresource name=bad resourceName=thing receiver=null",
                // "a" loaded in that pass, so "bad" is tried once more
                u"onbeginloadresource name=bad resourceName=thing receiver=null",
            }));
}
