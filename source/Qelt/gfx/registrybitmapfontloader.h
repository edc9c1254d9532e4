// The resource loader of font definitions: an element "bitmapfont" defines one font of the font
// manager, "bitmapfonts" groups several (each child deferred on its own). Fonts do not enter the
// registry; they are found by name, size and style through GetBitmapFont.
//
//   <bitmapfonts>
//     <bitmapfont name="default" url="res/fonts/DejaVuSans.ttf" size="12" default="true" />
//     <bitmapfont name="default" url="res/fonts/DejaVuSans-Bold.ttf" size="12" flags="BOLDFONT"
//                 default="true" />
//   </bitmapfonts>
//
// Values: "name", "url" (the reader's base folder is put in front), "size" (10 when absent),
// "default" (a base font of the manager: bold, italic, "smalldefault" or the base font itself),
// "flags" (comma-separated "BOLDFONT", "ITALICFONT"), "lineHeightModifier", "spaceWidthModifier".
#pragma once

#include "Qelt/core/registryloader.h"

class TRegistryBitmapFontLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistryBitmapFontLoader, TRegistryBaseLoader)

  void Init() override;
  // The font's record; a group defers its "bitmapfont" children and gives null.
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  // The record's "name", else "unknown bitmapfont".
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  // Adds the font to the manager; null (with an error logged) without name or url.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;

  // The style bits of a "flags" value: 1 per "BOLDFONT", 2 per "ITALICFONT" (trimmed, any case).
  static int StyleFromFlags(StringView flags);
};

void InitModuleRegistryBitmapFontLoader();
