// Lists: the layout (RecalculateElements of a one-column list of 1,000 entries: positions, extent,
// scroll limits, scroller state; and of a slot list of 1,000 slots of which every second holds an
// item, as the shelves use them), building lists of 1,000 and 10,000 entries, and one frame of a
// list of 100 and of 10,000 entries of which 20 are in view, drawn on the software back end.
#include <benchmark/benchmark.h>

#include <memory>

#include "Qelt/core/lowerstring.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/guilistbase.h"
#include "Qelt/gfx/guilistitem.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guislotlist.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/softwarerenderer.h"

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

// Building a list entry by entry: each made, added as a child of the entries panel, announced and,
// with the list's automatic sorting (on by default), sorted in by the entries' own comparison,
// which checks the whole list on every add; with AddItem the whole list is laid out after every
// entry, otherwise once at the end.
enum class Build { kAddItem, kSortedThenLayout, kUnsortedThenLayout };

void BuildList(benchmark::State& state, Build build) {
  InitModuleGUIList();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto list = NewWidget<TGUIListBase>(TVec2D::Create(10, 10), TVec2D::Create(200, 400), u"");
    if (build == Build::kUnsortedThenLayout) list->SetAutosortItems(0);
    for (int i = 0; i < count; ++i) {
      if (build == Build::kAddItem) {
        list->AddItem(MakeItem(i));
      } else {
        list->_AddItem(MakeItem(i), Value());
      }
    }
    if (build != Build::kAddItem) list->RecalculateElements();
    benchmark::DoNotOptimize(list->entriesDimension->y);
    state.PauseTiming();
    list->entries.clear();  // the entries go with the panel, without a layout per removal
    list->Remove();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_ListBuildWithAddItem(benchmark::State& state) { BuildList(state, Build::kAddItem); }
BENCHMARK(BM_ListBuildWithAddItem)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ListBuildSortedThenLayout(benchmark::State& state) { BuildList(state, Build::kSortedThenLayout); }
BENCHMARK(BM_ListBuildSortedThenLayout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ListBuildThenLayout(benchmark::State& state) { BuildList(state, Build::kUnsortedThenLayout); }
BENCHMARK(BM_ListBuildThenLayout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A list 200 x 400 whose entries are 20 high, scrolled to the middle: 20 entries are in view
// however many the list holds. Draw: the render step of a frame (clear, the GUI's draw pass);
// Update: the GUI's update pass, which runs every entry (lifetimes, hover) in view or not.
void ListPass(benchmark::State& state, bool draw) {
  InitModuleGUIList();
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetGraphicsDriver(SoftwareGraphicsDriver());
  if (!layer.OpenGraphics(1000, 650)) {
    state.SkipWithError("no context");
    return;
  }
  static const BitmapFontPtr font =
      GetBitmapFontManager()->Add(u"default", u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, 0);
  const auto system = TLowerString::Create(u"SYSTEM");
  auto list = NewWidget<TGUIListBase>(TVec2D::Create(10, 10), TVec2D::Create(200, 400), u"SYSTEM");
  list->SetAutosortItems(0);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto item = NewWidget<TGUIListItem>(nullptr, TVec2D::Create(180, 20), u"entry number");
    item->SetListItemOption(TGUIListItem::GUILISTITEM_AUTOSIZE_WIDTH, 0);
    list->_AddItem(item, Value());
  }
  list->RecalculateElements();
  list->SetScrollPercentageY(0.5f);
  GUIManager().Draw(system);  // fonts resolved, appearance settled
  for (auto _ : state) {
    if (draw) {
      layer.Cls();
      GUIManager().Draw(system);
    } else {
      GUIManager().StartUpdates();
      GUIManager().Update(system);
      GUIManager().EndUpdates();
    }
  }
  list->entries.clear();  // the entries go with the panel, without a layout per removal
  list->Remove();
  layer.CloseGraphics();
}

void BM_ListFrameDraw(benchmark::State& state) { ListPass(state, true); }
BENCHMARK(BM_ListFrameDraw)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ListFrameUpdate(benchmark::State& state) { ListPass(state, false); }
BENCHMARK(BM_ListFrameUpdate)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
