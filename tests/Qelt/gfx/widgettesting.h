// Helpers of the scroll widget tests beside the widget fixture: the build-folder path of a picture
// written for a look by eye, and the end of a long press.
#pragma once

#include <filesystem>

#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/text.h"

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
