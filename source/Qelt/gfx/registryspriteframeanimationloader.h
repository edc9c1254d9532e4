// The registry loader of "spriteframeanimations" elements: named collections of frame animations,
// each read from its "spriteframeanimation" child elements, or copies of a collection loaded
// before ("copyGuid"; a copy shares the animation objects and is not stored).
//
//   <spriteframeanimations guid="figureAnims" currentAnimationName="standFront">
//     <spriteframeanimation name="walkLeft" frames="0::1::2::3" framesTime="0.12" />
//     <spriteframeanimation name="standFront" frames="8" framesTime="2.5" />
//   </spriteframeanimations>
#pragma once

#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/spriteframeanimation.h"

class TRegistrySpriteFrameAnimationLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistrySpriteFrameAnimationLoader, TRegistryBaseLoader)

  // 1 once CreateDefaultResource ran (there is no default collection).
  int _createdDefaults = 0;

  void Init() override;
  // "currentAnimationName", "guid", "copyGuid" and the records of the animations under "animations".
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  // The copy of the "copyGuid" collection, else a new collection stored under "guid"; null (logged)
  // when neither gives one.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
  void CreateDefaultResource() override { _createdDefaults = 1; }
};

// The registry's entry (or the default of kind "spriteframeanimationcollection") as a collection.
std::shared_ptr<TSpriteFrameAnimationCollection> GetSpriteFrameAnimationCollectionFromRegistry(
    StringView name, const Value& defaultObject = Value());

void InitModuleRegistrySpriteFrameAnimationLoader();
