// One frame of the GUI on the software back end: 500 managed widgets in a 25 x 20 grid over a
// 1000 x 650 screen, each with two children, updated and drawn for the state "SYSTEM" through the
// per-frame protocol (input managers, StartUpdates, Update, EndUpdates, Draw) while the mouse
// moves across them. Each widget fills its screen rectangle, so the pixel work of the frame is
// part of the figure; the second benchmark draws into a closed context to show the GUI's own
// share.
//
// The render step of a frame of 200 unchanged widgets with text (50 buttons, labels, panels with a
// background and a text and text boxes, the data folder's GUI sprites, DejaVu Sans 12) is set
// against drawing the same pixels from one pre-rendered image per widget.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Qelt/core/lowerstring.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/guibutton.h"
#include "Qelt/gfx/guilabel.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guipanel.h"
#include "Qelt/gfx/guitextbox.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/softwarerenderer.h"

namespace {

class TBenchWidget : public TGUIobject {
  ZEVRA_TYPE(TBenchWidget, TGUIobject)

  int DrawContent() override {
    GetDrawingLayer().DrawRect(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
    return 0;
  }
};

std::shared_ptr<TBenchWidget> MakeWidget(float x, float y, float w, float h) {
  auto widget = std::make_shared<TBenchWidget>();
  widget->CreateBase(TVec2D::Create(x, y), TVec2D::Create(w, h), u"");
  return widget;
}

std::vector<GUIObjectPtr> MakeGrid() {
  std::vector<GUIObjectPtr> widgets;
  for (int row = 0; row < 20; ++row) {
    for (int column = 0; column < 25; ++column) {
      auto widget = MakeWidget(column * 40.0f, row * 32.0f, 38, 30);
      widget->SetLimitToState(row % 2 == 0 ? u"SYSTEM" : u"adagency|SYSTEM");
      widget->SetPadding(2, 2, 2, 2);
      GUIManager().Add(widget, 0);
      widget->AddChild(MakeWidget(0, 0, 16, 12));
      widget->AddChild(MakeWidget(16, 12, 16, 12));
      widgets.push_back(widget);
    }
  }
  return widgets;
}

void RunFrames(benchmark::State& state, bool open) {
  InitModuleGUIManager();
  GetDrawingLayer().SetGraphicsDriver(SoftwareGraphicsDriver());
  if (!GetDrawingLayer().OpenGraphics(1000, 650)) {
    state.SkipWithError("no context");
    return;
  }
  GetGraphicsManager().SetResolution(1000, 650);
  const std::vector<GUIObjectPtr> widgets = MakeGrid();
  if (!open) GetDrawingLayer().CloseGraphics();
  const auto system = TLowerString::Create(u"SYSTEM");
  PolledInput& input = GetPolledInput();
  int step = 0;
  for (auto _ : state) {
    step = (step + 7) % 1000;
    input.MoveMouse(step, (step * 3) % 650);
    MouseManager().Update();
    KeyManager().Update();
    TGUIManager& gui = GUIManager();
    gui.StartUpdates();
    gui.Update(system, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
    gui.EndUpdates();
    GetDrawingLayer().Cls();
    gui.Draw(system, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
  }
  for (const GUIObjectPtr& widget : widgets) widget->Remove();
  GetDrawingLayer().CloseGraphics();
}

}  // namespace

static void BM_GUIFrameOf500WidgetsWithChildren(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_GUIFrameOf500WidgetsWithChildren)->Unit(benchmark::kMillisecond);

static void BM_GUIFrameOf500WidgetsWithoutPixels(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_GUIFrameOf500WidgetsWithoutPixels)->Unit(benchmark::kMillisecond);

namespace {

const char16_t* const kWidgetTexts[] = {u"Open the archive", u"Reach: 12%", u"Sell the licence now",
                                        u"Ad agency", u"News of the day and the week"};

// 200 widgets in a grid of 10 x 20 cells of 100 x 32 pixels, every cell holding one of the four
// kinds in turn.
std::vector<GUIObjectPtr> MakeTextWidgets() {
  std::vector<GUIObjectPtr> widgets;
  for (int i = 0; i < 200; ++i) {
    const auto at = TVec2D::Create(static_cast<float>(i % 10 * 100), static_cast<float>(i / 10 * 32));
    const auto size = TVec2D::Create(96, 30);
    const String text = kWidgetTexts[i % 5];
    switch (i % 4) {
      case 0:
        widgets.push_back(NewWidget<TGUIButton>(at, size, text, u"SYSTEM"));
        break;
      case 1: {
        auto label = NewWidget<TGUILabel>(at, text, nullptr, u"SYSTEM");
        label->Resize(96, 30);
        widgets.push_back(label);
        break;
      }
      case 2: {
        auto panel = NewWidget<TGUIPanel>(at, size, u"SYSTEM");
        panel->SetBackground(NewWidget<TGUIBackgroundBox>(nullptr, nullptr));
        panel->SetValue(text);
        widgets.push_back(panel);
        break;
      }
      default:
        widgets.push_back(NewWidget<TGUITextBox>(at, size, text, u"SYSTEM"));
        break;
    }
  }
  return widgets;
}

struct TextWidgetScene {
  std::vector<GUIObjectPtr> widgets;
  std::shared_ptr<TLowerString> state = TLowerString::Create(u"SYSTEM");
};

// The device, the fonts and sprites, and the widgets drawn once (appearance settled).
bool OpenTextWidgetScene(TextWidgetScene& scene) {
  InitModuleGUIButton();
  InitModuleGUIPanel();
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetGraphicsDriver(SoftwareGraphicsDriver());
  if (!layer.OpenGraphics(1000, 650)) return false;
  GetGraphicsManager().SetResolution(1000, 650);
  static const bool loaded = [] {
    GetBitmapFontManager()->Add(u"default", u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12, 0);
    TRegistryLoader reader;
    reader.SetBaseURI(FromUtf8(ZEVRA_DATA_DIR "/"));
    return reader.LoadFromXML(u"config/gui.xml", 1) == 1;
  }();
  if (!loaded) return false;
  scene.widgets = MakeTextWidgets();
  for (int i = 0; i < 2; ++i) {
    layer.Cls();
    GUIManager().Draw(scene.state);
  }
  return true;
}

void CloseTextWidgetScene(TextWidgetScene& scene) {
  for (const GUIObjectPtr& widget : scene.widgets) widget->Remove();
  GetDrawingLayer().CloseGraphics();
}

}  // namespace

static void BM_FrameOf200TextWidgets(benchmark::State& state) {
  TextWidgetScene scene;
  if (!OpenTextWidgetScene(scene)) return state.SkipWithError("no context or no data folder");
  for (auto _ : state) {
    GetDrawingLayer().Cls();
    GUIManager().Draw(scene.state);
  }
  CloseTextWidgetScene(scene);
}
BENCHMARK(BM_FrameOf200TextWidgets)->Unit(benchmark::kMicrosecond);

// The reference: each widget's pixels grabbed after a drawn frame into an image of its own, then
// the 200 images drawn per frame.
static void BM_FrameOf200PrerenderedImages(benchmark::State& state) {
  TextWidgetScene scene;
  if (!OpenTextWidgetScene(scene)) return state.SkipWithError("no context or no data folder");
  DrawingLayer& layer = GetDrawingLayer();
  std::vector<std::pair<ImagePtr, TVec2D>> images;
  for (const GUIObjectPtr& widget : scene.widgets) {
    const int x = widget->GetX(), y = widget->GetY();
    images.emplace_back(LoadImage(*layer.GrabPixmap(x, y, 96, 30)), TVec2D());
    images.back().second.SetXY(static_cast<float>(x), static_cast<float>(y));
  }
  for (auto _ : state) {
    layer.Cls();
    for (auto& [image, at] : images) layer.DrawImage(*image, at.x, at.y);
  }
  CloseTextWidgetScene(scene);
}
BENCHMARK(BM_FrameOf200PrerenderedImages)->Unit(benchmark::kMicrosecond);
