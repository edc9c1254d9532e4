// The fixture of the widget tests (labels, buttons, panels): the GUI fixture with an empty
// registry holding only the loaders' placeholders, sprites of one colour made on the spot, the data
// folder's GUI sprites read from the real files on request, and pixel helpers for the software
// device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/reflection.h"
#include "Qelt/core/registry.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/guibutton.h"
#include "Qelt/gfx/guiscrollablepanel.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "guifixture.h"

// A widget type's record as registered: its super type, its own fields in declaration order and a
// Create method.
struct ExpectedWidgetType {
  const char16_t* type;
  const char16_t* super;
  std::vector<String> fields;
};

inline void ExpectWidgetTypes(const std::vector<ExpectedWidgetType>& types) {
  for (const ExpectedWidgetType& expected : types) {
    TTypeId* type = TTypeId::ForName(expected.type);
    ASSERT_TRUE(type) << ToUtf8(expected.type);
    ASSERT_TRUE(type->SuperType());
    EXPECT_EQ(type->SuperType()->Name(), expected.super);
    std::vector<String> fields;
    for (const auto& field : type->Fields()) fields.push_back(field->Name());
    EXPECT_EQ(fields, expected.fields) << ToUtf8(expected.type);
    EXPECT_TRUE(type->FindMethod(u"Create")) << ToUtf8(expected.type);
  }
}

class WidgetTest : public GUITest {
 protected:
  WidgetTest() {
    InitModuleGUIButton();
    InitModuleGUIScrollablePanel();
    SetFileSystem(nullptr);                        // the real data folder
    reader = std::make_shared<TRegistryLoader>();  // makes the placeholders
    reader->SetBaseURI(FromUtf8(ZEVRA_DATA_DIR "/"));
    SetBackground(40, 40, 40);
  }

  // The data folder's GUI sprites ("gfx_gui_button.default" ...), loaded at once.
  void LoadGuiSprites() { ASSERT_EQ(reader->LoadFromXML(u"config/gui.xml", 1), 1); }

  // A plain sprite of the size in one colour (0xRRGGBB), stored in the registry under the name.
  static SpritePtr AddSprite(StringView name, int w, int h, uint32_t rgb) {
    auto image = TImage::Create(w, h, 1, 0);
    image->Lock(0, true, true)->ClearPixels(0xFF000000u | rgb);
    image->Unlock(0);
    auto sprite = std::make_shared<TSprite>();
    sprite->InitFromImage(image, name, 0);
    GetRegistry()->Set(name, Value(sprite));
    return sprite;
  }

  // Clears the device to the colour.
  static void SetBackground(int r, int g, int b) {
    GetDrawingLayer().SetClsColor(r, g, b);
    GetDrawingLayer().Cls();
  }

  // The device pixel as 0xRRGGBB.
  static uint32_t PixelAt(int x, int y) {
    return GetDrawingLayer().GrabPixmap(x, y, 1, 1)->ReadPixel(0, 0) & 0xFFFFFFu;
  }

  // The smallest rectangle holding every pixel of the colour (0xRRGGBB) inside the area; null when
  // there is none.
  static std::shared_ptr<TRectangle> BoundsOf(uint32_t rgb, int x0, int y0, int w, int h) {
    auto pixels = GetDrawingLayer().GrabPixmap(x0, y0, w, h);
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if ((pixels->ReadPixel(x, y) & 0xFFFFFFu) != rgb) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return nullptr;
    return TRectangle::Create(static_cast<float>(x0 + left), static_cast<float>(y0 + top),
                              static_cast<float>(right - left + 1), static_cast<float>(bottom - top + 1));
  }

  std::shared_ptr<TRegistryLoader> reader;
};
