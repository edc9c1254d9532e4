// The layout of a list: RecalculateElements of a one-column list of 1,000 entries (positions,
// extent, scroll limits, scroller state), and of a slot list of 1,000 slots of which every second
// holds an item, as the shelves use them.
#include <benchmark/benchmark.h>

#include <memory>

#include "Qelt/gfx/guilistbase.h"
#include "Qelt/gfx/guilistitem.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guislotlist.h"

namespace {

constexpr int kEntries = 1000;

std::shared_ptr<TGUIListItem> MakeItem(int i) {
  auto item =
      NewWidget<TGUIListItem>(nullptr, TVec2D::Create(180, 20.0f + static_cast<float>(i % 3)), u"entry");
  item->SetListItemOption(TGUIListItem::GUILISTITEM_AUTOSIZE_WIDTH, 0);
  return item;
}

void BM_ListRecalculateElements(benchmark::State& state) {
  InitModuleGUIList();
  auto list = NewWidget<TGUIListBase>(TVec2D::Create(10, 10), TVec2D::Create(200, 400), u"");
  list->SetAutosortItems(0);
  list->SetEntryDisplacement(0, 4, 5);
  for (int i = 0; i < kEntries; ++i) list->AddItem(MakeItem(i));
  for (auto _ : state) {
    list->RecalculateElements();
    benchmark::DoNotOptimize(list->entriesDimension->y);
  }
  list->Remove();
}
BENCHMARK(BM_ListRecalculateElements)->Unit(benchmark::kMicrosecond);

void BM_SlotListRecalculateElements(benchmark::State& state) {
  InitModuleGUISlotList();
  auto list = NewWidget<TGUISlotList>(TVec2D::Create(10, 10), TVec2D::Create(800, 160), u"");
  list->SetOrientation(1);
  list->SetSlotMinDimension(40, 54);
  list->SetEntryDisplacement(0, 10, 4);
  list->SetItemLimit(kEntries);
  for (int i = 0; i < kEntries; i += 2) list->AddItem(MakeItem(i), Value(IntToText(i)));
  for (auto _ : state) {
    list->RecalculateElements();
    benchmark::DoNotOptimize(list->entriesDimension->x);
  }
  list->Remove();
}
BENCHMARK(BM_SlotListRecalculateElements)->Unit(benchmark::kMicrosecond);

}  // namespace
