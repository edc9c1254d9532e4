/*
 * Turns a "spriteframeanimations" element into a TSpriteFrameAnimationCollection in two steps:
 * GetConfigFromXML copies the attributes into a record with one sub-record per animation, and
 * LoadFromConfig builds the collection from that record. The record is all that passes between the
 * steps, so loading can be repeated without the XML node.
 * GetSpriteFrameAnimationCollectionFromRegistry reads stored collections back, and LoadFromConfig
 * uses it too, to find the source of a copy.
 */
#include "Qelt/gfx/registryspriteframeanimationloader.h"

#include "Qelt/core/logger.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

void TRegistrySpriteFrameAnimationLoader::Init() {
  name = u"SpriteFrameAnimation";
  resourceNames = u"spriteframeanimations";
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistrySpriteFrameAnimationLoader::GetConfigFromXML(TRegistryLoader&,
                                                                             const XmlNode& node) {
  auto config = TXmlHelper::LoadValuesToData(node, nullptr, {u"currentAnimationName", u"guid", u"copyGuid"});
  std::vector<std::shared_ptr<TData>> animations;
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(node)) {
    // Tag names are compared in lower case, so "spriteFrameAnimation" counts as well; child
    // elements with other names are skipped.
    if (ToLowerText(child->Name()) != u"spriteframeanimation") continue;
    animations.push_back(
        TXmlHelper::LoadValuesToData(child, nullptr,
                                     {u"name", u"frames", u"framesTime", u"frameTimer", u"repeatTimes",
                                      u"paused", u"randomness", u"currentImageFrame", u"currentFrame"}));
  }
  // An element without animations leaves the key out altogether instead of adding an empty array.
  if (!animations.empty()) config->Add(u"animations", MakeDataArray(animations));
  return config;
}

String TRegistrySpriteFrameAnimationLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  return config->GetString(u"name", u"unknown spriteFrameAnimationCollection");
}

ObjectPtr TRegistrySpriteFrameAnimationLoader::LoadFromConfig(const std::shared_ptr<TData>& config,
                                                              const String&) {
  std::shared_ptr<TSpriteFrameAnimationCollection> collection;
  const String copyGuid = config->GetString(u"copyGuid");
  const String guid = config->GetString(u"guid");
  // "copyGuid" wins when both are given: "guid" is then not looked at, and a source that is not
  // found does not fall back to it.
  if (!copyGuid.empty()) {
    // The source may be loaded later: without it the deferred queue tries again.
    if (auto source = GetSpriteFrameAnimationCollectionFromRegistry(copyGuid)) collection = source->Copy();
  } else if (!guid.empty()) {
    collection = std::make_shared<TSpriteFrameAnimationCollection>();
    // The collection is filled before it is stored, so a lookup by guid finds it with its
    // animations.
    collection->InitFromData(config);
    GetRegistry()->Set(guid, collection);
  }
  if (!collection) {
    TLogger::Log(u"TRegistrySpriteFrameAnimationLoader.LoadFromConfig()",
                 u"Failed to load collection from data set.", LOG_ERROR);
  }
  return collection;
}

std::shared_ptr<TSpriteFrameAnimationCollection> GetSpriteFrameAnimationCollectionFromRegistry(
    StringView name, const Value& defaultObject) {
  return GetRegistry()
      ->Get(name, defaultObject, u"spriteframeanimationcollection")
      .As<TSpriteFrameAnimationCollection>();
}

void InitModuleRegistrySpriteFrameAnimationLoader() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleRegistry();
  InitModuleXmlHelper();
  InitModuleSpriteFrameAnimation();
  RegisterType<TRegistrySpriteFrameAnimationLoader>().Field(
      u"_createdDefaults", &TRegistrySpriteFrameAnimationLoader::_createdDefaults);
  std::make_shared<TRegistrySpriteFrameAnimationLoader>()->Init();
}
