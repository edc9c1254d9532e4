// A small window program for checks under a virtual display (Xvfb): it opens a 1000 x 650 window
// through the graphics manager with the title given, draws a test picture every frame and prints
// one line per input it sees, until Esc, a close request or the time runs out.
//
//   windowprobe [title] [seconds]
//
// Output lines: "open <renderer> <width>x<height>", "key <virtual-key code>",
// "click <button> <x> <y>" (designed coordinates), "char <code unit>", then "frames <n> in <ms> ms"
// and "end esc|close|time". Built with the tests (build-test/tests/Qelt/gl/windowprobe).
#include <chrono>
#include <iostream>
#include <string>

#include "Qelt/core/time.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/window.h"

namespace {

void ReportInput() {
  for (int k = 1; k < TKeyManager::KEY_COUNT; ++k) {
    if (KeyManager().isHit(k)) std::cout << "key " << k << std::endl;
  }
  for (int b = 1; b < TMouseManager::BUTTON_COUNT; ++b) {
    if (MouseManager().isClicked(b)) {
      std::cout << "click " << b << " " << int(MouseManager().x) << " " << int(MouseManager().y) << std::endl;
    }
  }
  while (const int unit = GetPolledInput().GetChar()) std::cout << "char " << unit << std::endl;
}

void DrawPicture(int frame) {
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetClsColor(50, 50, 50);
  GetGraphicsManager().Cls();
  layer.SetColor(200, 60, 60);
  layer.DrawRect(float(frame % 900), 100, 100, 100);
  layer.SetColor(60, 200, 60);
  layer.DrawOval(400, 300, 200, 120);
  layer.SetColor(255, 255, 255);
  layer.DrawRect(MouseManager().x - 2, MouseManager().y - 2, 5, 5);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string title = argc > 1 ? argv[1] : "Qelt window probe";
  const int64_t seconds = argc > 2 ? std::stoll(argv[2]) : 10;
  InitModuleGraphicsManager();
  InitModuleInput();
  SetAppTitle(FromUtf8(title));
  TGraphicsManager& graphics = GetGraphicsManager();
  graphics.SetResolution(1000, 650);
  graphics.InitGraphics();
  std::cout << "open " << ToUtf8(graphics.GetRendererName(-1)) << " " << GetDrawingLayer().DeviceWidth()
            << "x" << GetDrawingLayer().DeviceHeight() << std::endl;

  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
  };
  int frames = 0;
  const char* reason = "time";
  while (elapsed() < seconds * 1000) {
    MouseManager().Update();
    KeyManager().Update();
    ReportInput();
    DrawPicture(frames);
    graphics.Flip();
    ++frames;
    if (GetPolledInput().KeyHit(Key::kEscape)) {
      reason = "esc";
      break;
    }
    if (GetPolledInput().AppTerminate()) {
      reason = "close";
      break;
    }
  }
  std::cout << "frames " << frames << " in " << elapsed() << " ms" << std::endl;
  std::cout << "end " << reason << std::endl;
  GetDrawingLayer().CloseGraphics();
  return 0;
}
