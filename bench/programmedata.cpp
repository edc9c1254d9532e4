// The start-up's one UpdateAll over 5,000 released programmes with casts of 5, the celebrity
// listener active: every programme goes through its release states, tells its cast that
// production finished, and every fictional person who finishes a third production is tried for
// the upgrade, which walks the finished programmes for the person's produced programmes.
//
// BM_UpdateAllSinglesAndSeries: 2,500 persons in 10 programmes each (a tenth of them episodes),
// so most persons become celebrities at their third production. BM_UpdateAllSeriesOnly: every
// person works in one series only, so the upgrade fails at every production from the third on
// (a series counts once) and is tried again each time: the worst case of the walks.
#include <benchmark/benchmark.h>

#include "Qelt/core/logger.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/worldtime.h"
#include "game/broadcast/genredefinition.h"
#include "game/content/programmedatacollection.h"
#include "game/content/programmeperson.h"

namespace {

constexpr int kProgrammes = 5000;
constexpr int kPersons = 2500;
constexpr int kCast = 5;

void StartGame() {
  SetFileSystem(std::make_shared<MemoryFileSystem>());  // the log file stays out of the caller's folder
  ResetSharedState();
  InitModuleProgrammePerson();
  TLogger::ResetForTests();
  TLogger::setLogMode(0);
  TLogger::setPrintMode(0);
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(1985, 5, 12, 0, 0));
  for (int32_t genre = 1; genre <= 18; ++genre) {
    auto definition = std::make_shared<TMovieGenreDefinition>();
    definition->InitBasic(genre, nullptr);
    definition->OutcomeMod = 0.5f;
    definition->ReviewMod = 0.3f;
    definition->SpeedMod = 0.2f;
    GetMovieGenreDefinitionCollection().Set(genre, definition);
  }
}

std::vector<ProgrammePersonPtr> MakePersons() {
  std::vector<ProgrammePersonPtr> persons;
  for (int i = 0; i < kPersons; ++i) {
    auto person = std::make_shared<TProgrammePersonBase>();
    person->SetFirstName(u"First" + IntToText(i));
    person->SetLastName(u"Last" + IntToText(i));
    person->fictional = 1;
    GetProgrammePersonBaseCollection().AddInsignificant(person);
    persons.push_back(person);
  }
  return persons;
}

// A released programme (1950 to 1984) of a genre, with its cast.
ProgrammeDataPtr AddProgramme(int i, const std::vector<ProgrammePersonPtr>& cast) {
  auto data = std::make_shared<TProgrammeData>();
  data->releaseTime = static_cast<int64_t>(GetWorldTime().MakeTime(1950 + i % 35, i % 12, 20, 0, 0));
  data->genre = 1 + i % 18;
  data->dataType = 1;
  data->review = 0.1f * static_cast<float>(i % 10);
  data->speed = 0.5f;
  data->distributionChannel = 1 + i % 2;
  for (int k = 0; k < kCast; ++k) {
    auto job = std::make_shared<TProgrammePersonJob>();
    job->Init(cast[static_cast<std::size_t>(k)]->GetGUID(), ZVRProgrammePersonJob::GetAtIndex(1 + k % 3), 0,
              u"", u"");
    data->AddCast(job);
  }
  GetProgrammeDataCollection().Add(data);
  return data;
}

void AddSeriesHeader(const String& guid) {
  auto header = std::make_shared<TProgrammeData>();
  header->SetGUID(guid);
  header->dataType = 3;
  header->releaseTime = static_cast<int64_t>(GetWorldTime().MakeTime(1950, 0, 0, 0, 0));
  GetProgrammeDataCollection().Add(header);
}

// Singles with persons spread over the programmes; every tenth programme an episode of a series
// of ten.
void MakeSinglesAndSeries() {
  const auto persons = MakePersons();
  for (int i = 0; i < kProgrammes; ++i) {
    std::vector<ProgrammePersonPtr> cast;
    for (int k = 0; k < kCast; ++k)
      cast.push_back(persons[static_cast<std::size_t>((i * 7 + k * 509) % kPersons)]);
    auto data = AddProgramme(i, cast);
    if (i % 10 == 0) {
      const String series = u"series-" + IntToText(i / 100);
      if (i % 100 == 0) AddSeriesHeader(series);
      data->dataType = 2;
      data->parentGUID = series;
    }
  }
}

// 500 series of ten episodes, each with its own cast of five.
void MakeSeriesOnly() {
  const auto persons = MakePersons();
  for (int i = 0; i < kProgrammes; ++i) {
    const int series = i / 10;
    std::vector<ProgrammePersonPtr> cast;
    for (int k = 0; k < kCast; ++k) cast.push_back(persons[static_cast<std::size_t>(series * kCast + k)]);
    auto data = AddProgramme(i, cast);
    const String guid = u"series-" + IntToText(series);
    if (i % 10 == 0) AddSeriesHeader(guid);
    data->dataType = 2;
    data->parentGUID = guid;
  }
}

void RunUpdateAll(benchmark::State& state, void (*make)()) {
  int32_t celebrities = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StartGame();
    make();
    state.ResumeTiming();
    GetProgrammeDataCollection().UpdateAll();
    state.PauseTiming();
    celebrities = GetProgrammePersonBaseCollection().GetCelebrityCount();
    ResetSharedState();
    state.ResumeTiming();
  }
  state.counters["celebrities"] = celebrities;
}

}  // namespace

static void BM_UpdateAllSinglesAndSeries(benchmark::State& state) {
  RunUpdateAll(state, MakeSinglesAndSeries);
}
BENCHMARK(BM_UpdateAllSinglesAndSeries)->Unit(benchmark::kMillisecond);

static void BM_UpdateAllSeriesOnly(benchmark::State& state) { RunUpdateAll(state, MakeSeriesOnly); }
BENCHMARK(BM_UpdateAllSeriesOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
