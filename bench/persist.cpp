// Persistence of a saved-game-like graph: 10,000 objects that share references, and a chain of
// 1,000 links (nested once per link), written and read, against libxml2's own parse and save of
// the same documents.
#include "Qelt/core/persist.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Measures TPersist and libxml2 on two fixed subjects, picked by the benchmark argument: 0 for the
// graph, 1 for the chain. Each benchmark first registers the types, then takes its subject or that
// subject's text from function-local statics, which are built once and shared by later runs. The
// libxml2 benchmarks work on text that TPersist wrote, so both sides handle the same content.
// Label closes each run and turns the iteration count into throughput.
class TBenchSaved : public TObject {
  ZEVRA_TYPE(TBenchSaved, TObject)
  int id = 0;
  float share = 0;
  double money = 0;
  String title;
  std::shared_ptr<TBenchSaved> partner;  // an earlier object: written by reference
  std::shared_ptr<TBenchSaved> next;     // the chain
  std::vector<int> history;
};

class TBenchGame : public TObject {
  ZEVRA_TYPE(TBenchGame, TObject)
  std::vector<std::shared_ptr<TBenchSaved>> objects;
};

// Has to run before Subject or DocumentText is first called, as serialising their objects relies
// on the types registered here.
void InitModulePersistBench() {
  ZEVRA_INIT_ONCE();
  InitModulePersist();
  RegisterType<TBenchSaved>()
      .Field(u"id", &TBenchSaved::id)
      .Field(u"share", &TBenchSaved::share)
      .Field(u"money", &TBenchSaved::money)
      .Field(u"title", &TBenchSaved::title)
      .Field(u"partner", &TBenchSaved::partner)
      .Field(u"next", &TBenchSaved::next)
      .Field(u"history", &TBenchSaved::history);
  RegisterType<TBenchGame>().Field(u"objects", &TBenchGame::objects);
  // The chain nests at least one level per link, so 1,000 links need a high limit; 10000 leaves
  // ten levels for each.
  TPersist::Settings().maxDepth = 10000;
}

// Everything derives from the id, so each run gets the same document. Id 107 gives share 7 / 7 =
// 1.0, money 132091.5 and history 107, 214, 321.
std::shared_ptr<TBenchSaved> Saved(int id) {
  auto saved = std::make_shared<TBenchSaved>();
  saved->id = id;
  saved->share = static_cast<float>(id % 100) / 7.0f;
  saved->money = id * 1234.5;
  // The angle brackets and the ampersand have to be escaped in XML, so each title puts that path
  // to work in writing and reading.
  saved->title = u"Programme <" + IntToText(id) + u"> & sequel";
  saved->history = {id, id * 2, id * 3};
  return saved;
}

// 10,000 objects; each after the first refers to one written before it.
Value Graph() {
  auto game = std::make_shared<TBenchGame>();
  for (int i = 0; i < 10000; ++i) {
    auto saved = Saved(i);
    if (i > 0) saved->partner = game->objects[static_cast<std::size_t>((i * 7919) % i)];
    game->objects.push_back(saved);
  }
  return Value(game);
}

Value Chain() {
  std::shared_ptr<TBenchSaved> head;
  // Built from the tail, so no end pointer is needed: 999 gets a null next, 998 points to 999, and
  // the head ends up as id 0. Releasing the head destroys the links nested in one another, so a
  // much longer chain would need more stack.
  for (int i = 999; i >= 0; --i) {
    auto saved = Saved(i);
    saved->next = head;
    head = saved;
  }
  return Value(head);
}

// The first call builds both subjects, whichever is asked for.
const Value& Subject(int which) {
  static const Value graph = Graph();
  static const Value chain = Chain();
  return which == 0 ? graph : chain;
}

// The first call serialises both subjects. The index is not checked and must be 0 or 1.
const std::string& DocumentText(int which) {
  static const std::string texts[] = {ToUtf8(TPersist::Serialize(Subject(0))),
                                      ToUtf8(TPersist::Serialize(Subject(1)))};
  return texts[which];
}

// Names the subject; the throughput is given in bytes of its document.
void Label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "10000 objects" : "chain of 1000");
  // Needs the final iteration count, so Label is called after the timed loop. The size is that of
  // the UTF-8 text for every benchmark, which keeps the rates comparable.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(DocumentText(static_cast<int>(state.range(0))).size()));
}

void BM_PersistWrite(benchmark::State& state) {
  InitModulePersistBench();
  // Fetched before the loop, so building the objects is not timed.
  const Value& subject = Subject(static_cast<int>(state.range(0)));
  TPersist persist;
  for (auto _ : state) benchmark::DoNotOptimize(persist.SerializeToString(subject));
  Label(state);
}

void BM_PersistRead(benchmark::State& state) {
  InitModulePersistBench();
  // The conversion from UTF-8 stays outside the timed loop.
  const String text = FromUtf8(DocumentText(static_cast<int>(state.range(0))));
  TPersist persist;
  for (auto _ : state) benchmark::DoNotOptimize(persist.DeSerializeFromString(text));
  Label(state);
}

// libxml2 alone: parsing the same document, and saving it to text.
void BM_LibXml2Parse(benchmark::State& state) {
  InitModulePersistBench();
  const std::string& text = DocumentText(static_cast<int>(state.range(0)));
  // The parser gives up on documents nested deeper than this. The setting is global and stays in
  // force for later benchmarks.
  xmlParserMaxDepth = 10000;
  for (auto _ : state) {
    xmlDocPtr doc =
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    // Freeing the tree is part of the measured time; leaving it out would leak one tree per
    // iteration.
    xmlFreeDoc(doc);
  }
  Label(state);
}

void BM_LibXml2Save(benchmark::State& state) {
  InitModulePersistBench();
  const std::string& text = DocumentText(static_cast<int>(state.range(0)));
  xmlParserMaxDepth = 10000;
  // Parsed once before the loop, so that only the saving is timed.
  xmlDocPtr doc =
      xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", XML_PARSE_NONET);
  for (auto _ : state) {
    xmlChar* saved = nullptr;
    int size = 0;
    // libxml2 allocates the buffer and the caller has to release it with xmlFree. The final 0 asks
    // for no added indentation.
    xmlDocDumpFormatMemoryEnc(doc, &saved, &size, "UTF-8", 0);
    benchmark::DoNotOptimize(saved);
    xmlFree(saved);
  }
  xmlFreeDoc(doc);
  Label(state);
}

// libxml2 building the same tree (a copy of the parsed one), saving and freeing it: what writing
// through a libxml2 tree costs before any reflection.
void BM_LibXml2CopyAndSave(benchmark::State& state) {
  InitModulePersistBench();
  const std::string& text = DocumentText(static_cast<int>(state.range(0)));
  xmlParserMaxDepth = 10000;
  xmlDocPtr doc =
      xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", XML_PARSE_NONET);
  for (auto _ : state) {
    // The 1 makes the copy recursive, taking the whole tree along.
    xmlDocPtr copy = xmlCopyDoc(doc, 1);
    xmlChar* saved = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(copy, &saved, &size, "UTF-8", 0);
    benchmark::DoNotOptimize(saved);
    xmlFree(saved);
    xmlFreeDoc(copy);
  }
  xmlFreeDoc(doc);
  Label(state);
}

}  // namespace

// Each Arg arrives as state.range(0), so every benchmark reports one row per subject.
BENCHMARK(BM_PersistWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersistRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibXml2Parse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibXml2Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibXml2CopyAndSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
