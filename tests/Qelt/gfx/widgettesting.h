// Helpers of the widget tests: the data folder's GUI sprites read from the real files, solid test
// sprites, pixel probes, the build-folder path of a picture written for a look by eye, and the end
// of a long press.
#pragma once

#include <filesystem>
#include <memory>

#include "Qelt/core/registry.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/image.h"
#include "Qelt/platform/input.h"

// A fresh registry holding the sprites of the data folder's config/gui.xml. The file system seam
// goes back to the real files for the rest of the test.
inline void LoadDataFolderGUISprites() {
  SetFileSystem(nullptr);
  TRegistry::ResetForTests();
  auto reader = std::make_shared<TRegistryLoader>();
  reader->SetBaseURI(FromUtf8(ZEVRA_DATA_DIR "/"));
  reader->LoadFromXML(u"config/gui.xml", 1);
}

// A plain sprite of one colour (packed RGB) under the name in the registry.
inline SpritePtr RegisterSolidSprite(StringView name, int w, int h, uint32_t rgb) {
  auto image = TImage::Create(w, h, 1, 0);
  image->Lock(0, true, true)->ClearPixels(0xFF000000u | rgb);
  image->Unlock(0);
  auto sprite = std::make_shared<TSprite>();
  sprite->InitFromImage(image, name, 0);
  GetRegistry()->Set(name, Value(sprite));
  return sprite;
}

// The colour of a pixel of the back buffer as packed RGB.
inline uint32_t PixelAt(int x, int y) { return GetDrawingLayer().GrabPixmap(x, y, 1, 1)->ReadPixel(0, 0) & 0xFFFFFFu; }

// Where a test writes a picture: next to the test program in the build folder.
inline String ArtifactPath(const char* fileName) {
  return FromUtf8((std::filesystem::read_symlink("/proc/self/exe").parent_path() / fileName).string());
}

// Releases the held left button and runs frames until its click has passed; true when code
// after the GUI saw a long click in one of them.
template <class Frame>
bool ReleaseEndsInLongClick(const Frame& frame) {
  GetPolledInput().ReleaseMouse(1);
  bool longClick = false;
  for (int i = 0; i < 3; ++i) {
    frame();
    longClick = longClick || MouseManager().isLongClicked(1) != 0;
  }
  return longClick;
}
