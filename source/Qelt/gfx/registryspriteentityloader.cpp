/*
 * Builds sprite entities with their child entities from configuration elements and keeps them in
 * the registry. GetConfigFromXML makes a nested record that holds sprite names only; at load time
 * _LoadSprite replaces these names with sprites throughout the tree, and only when that succeeds
 * does LoadFromConfig create the entity and register it. The sprites therefore have to be in the
 * registry before an entity that uses them is loaded. Two lookup functions fetch one entity or a
 * numbered series.
 */
#include "Qelt/gfx/registryspriteentityloader.h"

#include "Qelt/gfx/registryspriteframeanimationloader.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

void TRegistrySpriteEntityLoader::Init() {
  name = u"SpriteEntity";
  resourceNames = u"spriteEntity";
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistrySpriteEntityLoader::GetConfigFromXML(TRegistryLoader& reader,
                                                                     const XmlNode& node) {
  auto config = TXmlHelper::LoadValuesToData(node, nullptr,
                                             {u"name", u"id", u"guid", u"sprite", u"x", u"y", u"w", u"h",
                                              u"offsetLeft", u"offsetTop", u"offsetRight", u"offsetBottom"});
  // The sprite's name moves to "spriteGUID" because "sprite" is where _LoadSprite later puts the
  // sprite object.
  const String spriteName = config->GetString(u"sprite");
  if (!spriteName.empty()) {
    config->AddString(u"spriteGUID", spriteName);
    config->Remove(u"sprite");
  }
  if (XmlNode children = TXmlHelper::FindChild(node, u"children")) {
    std::vector<std::shared_ptr<TData>> childrenData;
    for (const XmlNode& child : TXmlHelper::GetNodeChildElements(children)) {
      // Child elements are read by the same method whatever their element name, so children can
      // have children of their own.
      childrenData.push_back(GetConfigFromXML(reader, child));
    }
    if (!childrenData.empty()) config->Add(u"childrenData", MakeDataArray(childrenData));
  }
  XmlNode animations = TXmlHelper::FindChild(node, u"spriteframeanimations");
  auto animationLoader = TRegistryLoader::GetResourceLoader(u"spriteframeanimations");
  // Without a registered animation loader the entity's record simply has no "frameAnimations".
  if (animations && animationLoader) {
    if (auto animationConfig = animationLoader->GetConfigFromXML(reader, animations)) {
      config->Add(u"frameAnimations", animationConfig);
    }
  }
  return config;
}

String TRegistrySpriteEntityLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  return config->GetString(u"name", u"unknown spriteentity");
}

// Returns 0 as soon as one named sprite in the tree is not available, which makes LoadFromConfig
// give null. A record without a sprite name passes, and records handled before the failure keep
// the sprite they were given.
int TRegistrySpriteEntityLoader::_LoadSprite(const std::shared_ptr<TData>& config) {
  if (!config) return 1;
  const String spriteName = config->GetString(u"spriteGUID");
  if (!spriteName.empty()) {
    auto found = GetSpriteFromRegistry(spriteName);
    // A lookup of a missing name can give the registry's default sprite, so getting that one
    // counts as not found.
    if (!found || Value(found).Same(GetRegistry()->GetDefault(u"sprite"))) return 0;
    config->Add(u"sprite", found);
  }
  for (const auto& child : DataRecordsOf(config->Get(u"childrenData"))) {
    if (!_LoadSprite(child)) return 0;
  }
  return 1;
}

ObjectPtr TRegistrySpriteEntityLoader::LoadFromConfig(const std::shared_ptr<TData>& config, const String&) {
  if (!_LoadSprite(config)) return nullptr;
  auto entity = TSpriteEntity::InitFromConfig(config);
  if (!entity) return nullptr;
  GetRegistry()->Set(entity->name, entity);
  // The direct children get registry entries under their own names; this loop does not go deeper.
  for (const auto& child : entity->childEntities) {
    auto spriteChild = std::dynamic_pointer_cast<TSpriteEntity>(child);
    if (spriteChild) GetRegistry()->Set(spriteChild->name, spriteChild);
  }
  return entity;
}

void TRegistrySpriteEntityLoader::CreateDefaultResource() {
  auto defaultSprite = GetRegistry()->GetDefault(u"sprite").As<TSprite>();
  // The default entity is built on the default sprite, so that must be set earlier. Without it
  // nothing is registered and _createdDefaults is left alone.
  if (!defaultSprite) return;
  auto entity = std::make_shared<TSpriteEntity>();
  entity->Init(defaultSprite);
  GetRegistry()->SetDefault(u"spriteentity", entity);
  _createdDefaults = 1;
}

std::shared_ptr<TSpriteEntity> GetSpriteEntityFromRegistry(StringView name, const Value& defaultObject) {
  return GetRegistry()->Get(name, defaultObject, u"spriteentity").As<TSpriteEntity>();
}

std::vector<std::shared_ptr<TSpriteEntity>> GetSpriteEntitiesFromRegistry(StringView baseName,
                                                                          const Value& defaultObject) {
  std::vector<std::shared_ptr<TSpriteEntity>> entities;
  // Numbers start at 1 and the first gap ends the series: with "hero1", "hero2" and "hero4" the
  // base name "hero" gives two entities.
  for (int i = 1; i <= 999; ++i) {
    // No kind is passed, because the default entity of the kind would stand in for missing numbers
    // and keep the loop from ending at the gap.
    auto entity = GetRegistry()->Get(String(baseName) + IntToText(i)).As<TSpriteEntity>();
    if (!entity) break;
    entities.push_back(entity);
  }
  // The default counts only when the series is empty. It adds at most one entity, given either
  // directly or as the full registry name of one.
  if (!entities.empty() || defaultObject.IsNull()) return entities;
  if (auto entity = defaultObject.As<TSpriteEntity>()) {
    entities.push_back(entity);
  } else if (defaultObject.IsText() && !defaultObject.Text().empty()) {
    if (auto named = GetRegistry()->Get(defaultObject.Text()).As<TSpriteEntity>()) entities.push_back(named);
  }
  return entities;
}

void InitModuleRegistrySpriteEntityLoader() {
  ZEVRA_INIT_ONCE();
  InitModuleRegistry();
  InitModuleXmlHelper();
  InitModuleRegistrySpriteLoader();
  InitModuleRegistrySpriteFrameAnimationLoader();
  InitModuleSpriteEntity();
  RegisterType<TRegistrySpriteEntityLoader>().Field(u"_createdDefaults",
                                                    &TRegistrySpriteEntityLoader::_createdDefaults);
  std::make_shared<TRegistrySpriteEntityLoader>()->Init();
}
