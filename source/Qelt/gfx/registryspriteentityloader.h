// The registry loader of "spriteEntity" elements: trees of sprite entities with sprites named in
// the registry, offsets inside their parents and frame animations. An entity whose sprite (or a
// descendant's) is not loaded yet is not built: the deferred queue tries it again later.
//
//   <spriteEntity name="door" sprite="gfx_door" x="10" y="20">
//     <children>
//       <spriteEntity name="doorSign" sprite="gfx_sign" offsetLeft="4" offsetTop="2" />
//     </children>
//     <spriteframeanimations guid="doorAnims">
//       <spriteframeanimation name="open" frames="0::1::2" framesTime="0.1" repeatTimes="0" />
//     </spriteframeanimations>
//   </spriteEntity>
#pragma once

#include <vector>

#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/spriteentity.h"

class TRegistrySpriteEntityLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistrySpriteEntityLoader, TRegistryBaseLoader)

  // 1 once CreateDefaultResource made the default entity.
  int _createdDefaults = 0;

  void Init() override;
  // The entity's values ("sprite" becomes "spriteGUID"), its children's records under
  // "childrenData" and its animations' record under "frameAnimations".
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  // The entity tree, stored under its name and each direct child under the child's; null while a
  // sprite is missing.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
  // A sprite entity of the registry's default sprite as the default "spriteentity".
  void CreateDefaultResource() override;
  // Puts the sprites named by "spriteGUID" into the records under "sprite"; 0 when one is not
  // loaded yet (missing, or only the default sprite stands in).
  virtual int _LoadSprite(const std::shared_ptr<TData>& config);
};

// The registry's entry (or the default "spriteentity") as a sprite entity.
std::shared_ptr<TSpriteEntity> GetSpriteEntityFromRegistry(StringView name,
                                                           const Value& defaultObject = Value());
// The entries baseName + "1", "2", ... up to the first missing one (at most "999"); when there are
// none, the default: a sprite entity, or a text naming one.
std::vector<std::shared_ptr<TSpriteEntity>> GetSpriteEntitiesFromRegistry(
    StringView baseName, const Value& defaultObject = Value());

void InitModuleRegistrySpriteEntityLoader();
