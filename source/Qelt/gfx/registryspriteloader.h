// The resource loader of the configuration elements "sprite", "spritepack" and "image": sprites and
// sprite packs in the registry, looked up by the whole system through GetSpriteFromRegistry.
//
//   <spritepack name="gfx_gui_pack" url="res/gfx/gui.png" flags="FILTEREDIMAGE">
//     <children>
//       <sprite name="gfx_gui_button.default" x="0" y="0" w="26" h="26" ninepatch="1" />
//     </children>
//     <scripts>
//       <script do="ADDCOPYSPRITE" src="gfx_gui_button.default" dest="gfx_gui_button.red"
//               x="0" y="40" r="255" g="80" b="80" />
//     </scripts>
//   </spritepack>
//
// Registered after the image loader, it serves "image" elements too (each becomes a sprite in a pack
// of its own); "pixmap" stays with the image loader. Script actions: COLORIZECOPY (a tinted copy of
// the resource, or of the pack's sprite named by "src", under "dest"), COPYSPRITE (the pack's sprite
// "dest" painted over with the tinted sprite "src"), ADDCOPYSPRITE (a new sprite "dest" on the
// pack's sheet at x, y, w, h, painted with the tinted sprite "src"); any other action raises.
//
// A sprite element whose sheet file is missing raises the exception of TSprite.InitFromConfig
// (Exception, after an ERR log line): the program's main catches it, and a tool ends with exit code 1.
#pragma once

#include <vector>

#include "Qelt/gfx/registryimageloader.h"
#include "Qelt/gfx/sprite.h"

class TRegistrySpriteLoader : public TRegistryImageLoader {
  ZEVRA_TYPE(TRegistrySpriteLoader, TRegistryImageLoader)

  void Init() override;
  // The image loader's record plus the sprite keys, and "childrenData" for a "children" child.
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  // Kinds "sprite" and "image" give sprites, "spritepack" packs; others null.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
  // The default sprite "defaultsprite" (a nine-patch over the default image) and its pack, once the
  // registry has a default image.
  void CreateDefaultResource() override;

  SpritePtr LoadSpriteFromConfig(const std::shared_ptr<TData>& data);
  SpritePackPtr LoadSpritePackFromConfig(const std::shared_ptr<TData>& data);
  static int RunScriptData(const std::shared_ptr<TData>& script, const ObjectPtr& resource);

 protected:
  int RunScript(const std::shared_ptr<TData>& script, const ObjectPtr& resource) override;
};

// The registry entry when it is a sprite pack (sprite), else null. A missing name gives the given
// default object, the entry a text default names, else the kind's default ("defaultsprite").
SpritePackPtr GetSpritePackFromRegistry(StringView name, const Value& defaultValue = Value());
SpritePtr GetSpriteFromRegistry(StringView name, const Value& defaultValue = Value());
// The sprites named baseName1, baseName2, ... up to the first missing number (999 at most). None
// found: the default sprite given, or the sprite a text default names (the default sprite when it
// names nothing), or nothing.
std::vector<SpritePtr> GetSpriteGroupFromRegistry(StringView baseName, const Value& defaultValue = Value());

void InitModuleRegistrySpriteLoader();
