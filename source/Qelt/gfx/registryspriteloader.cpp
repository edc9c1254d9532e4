/*
 * Builds sprites and sprite packs from XML elements, stores them in the registry and derives
 * tinted copies from them by script. GetConfigFromXML turns a node into a record with its
 * children's records under "childrenData", and LoadFromConfig takes the sprite or the pack path by
 * kind. Both paths store the resource first and call LoadScriptResults after it; RunScriptData
 * carries out one script action on such a resource. The lookup functions at the end read the same
 * registry by name.
 */
#include "Qelt/gfx/registryspriteloader.h"

#include "Qelt/core/logger.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

String Quoted(StringView text) { return u"\"" + String(text) + u"\""; }

// One list serves the element itself and its children, so a sprite inside a pack takes the same
// attributes as one standing alone.
const NameList& SpriteKeys() {
  static const NameList keys = {u"name",
                                u"id",
                                u"x",
                                u"y",
                                u"w",
                                u"h",
                                u"offsetLeft",
                                u"offsetTop",
                                u"offsetRight",
                                u"offsetBottom",
                                u"paddingLeft",
                                u"paddingTop",
                                u"paddingRight",
                                u"paddingBottom",
                                u"r",
                                u"g",
                                u"b",
                                u"frames|f",
                                u"ninepatch",
                                u"rotated"};
  return keys;
}

// Falls back when the key is missing, not when it is zero: a script's x="0" is kept as 0.
// AddCopySprite can so override single values of the source: with a source area of 0, 0, 26, 26
// and a script giving x="0" y="40", the new area is 0, 40, 26, 26.
float ScriptValue(const TData& script, StringView key, float fallback) {
  return script.Has(Value(key)) ? script.GetFloat(Value(key)) : fallback;
}

// The picture a COLORIZECOPY script tints: an image itself, a pack's sheet, a sprite's pixels.
ImagePtr PictureOf(const ObjectPtr& resource) {
  if (auto image = std::dynamic_pointer_cast<TImage>(resource)) return image;
  if (auto pack = std::dynamic_pointer_cast<TSpritePack>(resource)) return pack->image;
  if (auto sprite = std::dynamic_pointer_cast<TSprite>(resource)) return sprite->GetImage(-1, 0);
  return nullptr;
}

void ColorizeCopy(ObjectPtr resource, const String& src, const String& dest, const TColor& color) {
  // With "src" the pack is swapped for one of its sprites, and that decides the kind of the result
  // too: a pack gives a new pack, a sprite a new sprite, a plain image stays an image.
  if (auto pack = std::dynamic_pointer_cast<TSpritePack>(resource); pack && !src.empty()) {
    resource = pack->GetSprite(src);
  }
  const ImagePtr picture = PictureOf(resource);
  if (dest.empty() || !picture) return;
  ImagePtr tinted = ColorizeImage(picture, color, 0, 0, 0, 0, 0, 0);
  if (!tinted) return;
  Value copy = tinted;
  if (std::dynamic_pointer_cast<TSpritePack>(resource)) {
    auto pack = std::make_shared<TSpritePack>();
    pack->Init(tinted, dest);
    copy = pack;
  } else if (std::dynamic_pointer_cast<TSprite>(resource)) {
    auto sprite = std::make_shared<TSprite>();
    sprite->InitFromImage(tinted, dest, 1);
    copy = sprite;
  }
  GetRegistry()->Set(dest, copy);
}

// A new sprite "dest" on the pack's sheet (by default on the source's area), painted with the
// tinted source; registered, not added to the pack.
void AddCopySprite(const SpritePackPtr& pack, const SpritePtr& source, const TData& script,
                   const String& dest, const ConstColorPtr& color) {
  // source must not be null here; RunScriptData tests it before the call.
  const TRectangle& from = *source->area;
  auto area =
      TRectangle::Create(ScriptValue(script, u"x", from.GetX()), ScriptValue(script, u"y", from.GetY()),
                         ScriptValue(script, u"w", from.GetW()), ScriptValue(script, u"h", from.GetH()));
  const TRectangle& shift = *source->offset;
  auto offset = std::make_shared<TRectangle>();
  offset->setTLBR(ScriptValue(script, u"offsetTop", shift.GetTop()),
                  ScriptValue(script, u"offsetLeft", shift.GetLeft()),
                  ScriptValue(script, u"offsetBottom", shift.GetBottom()),
                  ScriptValue(script, u"offsetRight", shift.GetRight()));
  const int frames = script.Has(u"frames") ? script.GetInt(u"frames") : source->frames;
  auto sprite = std::make_shared<TSprite>();
  // Init ties the sprite to the pack and its area first, since SetImageContent then paints onto
  // the sheet there.
  sprite->Init(pack, dest, area, offset, frames);
  sprite->SetImageContent(source->GetImage(-1, 0), color);
  GetRegistry()->Set(dest, sprite);
}

}  // namespace

void TRegistrySpriteLoader::Init() {
  name = u"Sprite";
  resourceNames = u"sprite|spritepack|image";
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistrySpriteLoader::GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) {
  // The sprite keys are added to the base loader's own record; when the base gives none, the
  // element is dropped.
  auto data = TRegistryImageLoader::GetConfigFromXML(reader, node);
  if (!data) return nullptr;
  TXmlHelper::LoadValuesToData(node, data, SpriteKeys());
  std::vector<DataPtr> children;
  // The children are read whatever their tag name is.
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(TXmlHelper::FindChild(node, u"children"))) {
    children.push_back(TXmlHelper::LoadValuesToData(child, TData::Create(), SpriteKeys()));
  }
  if (!children.empty()) data->Add(u"childrenData", RecordArray(children));
  return data;
}

ObjectPtr TRegistrySpriteLoader::LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) {
  const String lower = ToLowerText(kind);
  if (lower == u"sprite" || lower == u"image") return LoadSpriteFromConfig(config);
  if (lower == u"spritepack") return LoadSpritePackFromConfig(config);
  return nullptr;
}

SpritePtr TRegistrySpriteLoader::LoadSpriteFromConfig(const std::shared_ptr<TData>& data) {
  SpritePtr sprite = TSprite::InitFromConfig(data);
  if (!sprite) {
    const String url = data ? data->GetString(u"url") : String();
    TLogger::Log(u"TRegistrySpriteLoader.LoadSpriteFromConfig()",
                 u"File " + Quoted(url) + u" could not be loaded as sprite.", LOG_ERROR);
    return nullptr;
  }
  GetRegistry()->Set(GetNameFromConfig(data), sprite);
  LoadScriptResults(data, sprite);
  return sprite;
}

SpritePackPtr TRegistrySpriteLoader::LoadSpritePackFromConfig(const std::shared_ptr<TData>& data) {
  constexpr char16_t kFunction[] = u"TRegistrySpriteLoader.LoadSpritePackFromConfig()";
  const String url = data ? data->GetString(u"url") : String();
  // A null record gives an empty url as well and ends here, so the lines below may use data
  // without a test.
  if (url.empty()) {
    TLogger::Log(kFunction, u"Url is missing.", LOG_ERROR);
    return nullptr;
  }
  ImagePtr sheet = LoadImage(url, data->GetInt(u"flags", 0));
  if (!sheet) {
    TLogger::Log(kFunction, u"File " + Quoted(url) + u" is missing or corrupt.", LOG_ERROR);
    return nullptr;
  }
  auto pack = std::make_shared<TSpritePack>();
  pack->Init(sheet, data->GetString(u"name"));
  GetRegistry()->Set(pack->name, pack);
  for (const DataPtr& record : RecordsOf(data->Get(u"childrenData"))) {
    // A child's keys hold no url of its own: the "parent" entry hands InitFromConfig the pack the
    // sprite belongs to.
    record->Add(u"parent", pack);
    GetRegistry()->Set(record->GetString(u"name"), TSprite::InitFromConfig(record));
  }
  // Scripts come last because COPYSPRITE and ADDCOPYSPRITE look sprites up in the pack by name, so
  // the children must be there already.
  LoadScriptResults(data, pack);
  return pack;
}

void TRegistrySpriteLoader::CreateDefaultResource() {
  auto registry = GetRegistry();
  // Testing "sprite" alone is enough: both defaults are set together at the end, so a run that
  // stops for lack of an image sets neither.
  if (!registry->GetDefault(u"sprite").IsNull()) return;  // once per registry
  auto image = registry->GetDefault(u"image").As<TImage>();
  if (!image) return;  // tried again on the next call
  auto sprite = std::make_shared<TSprite>();
  sprite->InitFromImage(image, u"defaultsprite", 1);
  sprite->EnableNinePatch();
  registry->SetDefault(u"sprite", sprite);
  registry->SetDefault(u"spritepack", sprite->parent);
}

int TRegistrySpriteLoader::RunScript(const std::shared_ptr<TData>& script, const ObjectPtr& resource) {
  return RunScriptData(script, resource);
}

int TRegistrySpriteLoader::RunScriptData(const std::shared_ptr<TData>& script, const ObjectPtr& resource) {
  if (!script) return 0;
  const String action = script->GetString(u"do");
  const String upper = ToUpperText(action);
  // "dest" is put in lower case, while "src" goes to the pack as written.
  const String dest = ToLowerText(script->GetString(u"dest"));
  const String src = script->GetString(u"src");
  const auto color = TColor::Create(script->GetInt(u"r"), script->GetInt(u"g"), script->GetInt(u"b"), 1.0f);
  auto pack = std::dynamic_pointer_cast<TSpritePack>(resource);
  if (upper == u"COLORIZECOPY") {
    ColorizeCopy(resource, src, dest, *color);
  } else if (upper == u"COPYSPRITE" || upper == u"ADDCOPYSPRITE") {
    // An incomplete script, or a resource that is not a pack, is passed over silently and gives
    // the same 0 as a finished action; an unknown or empty action raises instead.
    if (dest.empty() || src.empty() || !pack) return 0;
    const SpritePtr source = pack->GetSprite(src);
    if (!source) return 0;
    if (upper == u"ADDCOPYSPRITE") {
      AddCopySprite(pack, source, *script, dest, color);
    } else if (const SpritePtr target = pack->GetSprite(dest)) {
      target->SetImageContent(source->GetImage(-1, 0), color);
    }
  } else {
    Throw(u"sprite script contains unknown command: " + Quoted(action));
  }
  return 0;
}

SpritePackPtr GetSpritePackFromRegistry(StringView name, const Value& defaultValue) {
  return GetRegistry()->Get(name, defaultValue, u"spritepack").As<TSpritePack>();
}

SpritePtr GetSpriteFromRegistry(StringView name, const Value& defaultValue) {
  return GetRegistry()->Get(name, defaultValue, u"sprite").As<TSprite>();
}

// With baseName "tree" and the entries tree1, tree2 and tree4 the result holds two sprites, as the
// gap at 3 ends the search. The default counts when not even number 1 is found, so the result is
// either the numbered sprites or at most one fallback.
std::vector<SpritePtr> GetSpriteGroupFromRegistry(StringView baseName, const Value& defaultValue) {
  std::vector<SpritePtr> group;
  auto registry = GetRegistry();
  for (int i = 1; i <= 999; ++i) {
    // No kind is passed, so that a missing number does not bring back the kind's default sprite,
    // which would keep the loop running to 999.
    auto sprite = registry->Get(String(baseName) + IntToText(i)).As<TSprite>();
    if (!sprite) break;
    group.push_back(std::move(sprite));
  }
  if (!group.empty()) return group;
  SpritePtr fallback = defaultValue.As<TSprite>();
  if (!fallback && defaultValue.IsText() && !defaultValue.Text().empty()) {
    fallback = registry->Get(defaultValue.Text(), Value(), u"sprite").As<TSprite>();
  }
  if (fallback) group.push_back(std::move(fallback));
  return group;
}

void InitModuleRegistrySpriteLoader() {
  ZEVRA_INIT_ONCE();
  // Keep this call ahead of the Init below: the sprite loader has to register after the image
  // loader to serve "image" elements.
  InitModuleRegistryImageLoader();
  InitModuleSprite();
  RegisterType<TRegistrySpriteLoader>()
      .Method(u"Init", &TRegistrySpriteLoader::Init)
      .Method(u"LoadFromConfig", &TRegistrySpriteLoader::LoadFromConfig)
      .Method(u"CreateDefaultResource", &TRegistrySpriteLoader::CreateDefaultResource)
      .Method(u"LoadSpriteFromConfig", &TRegistrySpriteLoader::LoadSpriteFromConfig)
      .Method(u"LoadSpritePackFromConfig", &TRegistrySpriteLoader::LoadSpritePackFromConfig)
      .Function(u"RunScriptData", &TRegistrySpriteLoader::RunScriptData);
  std::make_shared<TRegistrySpriteLoader>()->Init();
}
