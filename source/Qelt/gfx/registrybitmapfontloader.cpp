/*
 * Turns font definitions into fonts of the bitmap font manager in two steps. GetConfigFromXML
 * reads an element into a record, or hands the records of a group's children to the registry
 * loader for later. LoadFromConfig then adds the recorded font to the manager and, if it is marked
 * as default, also puts it in one of the manager's base slots. The module start creates one loader
 * and calls Init, which registers it under its resource names.
 */
#include "Qelt/gfx/registrybitmapfontloader.h"

#include "Qelt/core/logger.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

void TRegistryBitmapFontLoader::Init() {
  name = u"BitmapFont";
  resourceNames = u"bitmapfont|bitmapfonts";
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistryBitmapFontLoader::GetConfigFromXML(TRegistryLoader& reader,
                                                                   const XmlNode& node) {
  // A given name value takes the place of the element's own name here, so a group is recognised by
  // its element name only when it carries no name value.
  const String kind = ToLowerText(TXmlHelper::FindValue(node, u"name", node->Name()));
  if (kind == u"bitmapfonts") {
    for (const XmlNode& child : TXmlHelper::GetNodeChildElements(node)) {
      if (ToLowerText(child->Name()) != u"bitmapfont") continue;
      if (auto config = GetConfigFromXML(reader, child)) {
        TRegistryLoader::AddLazyLoadedResource(GetNameFromConfig(config), u"bitmapfont", config);
      }
    }
    return nullptr;
  }
  auto config = TXmlHelper::LoadValuesToData(
      node, TData::Create(),
      {u"name", u"url", u"size", u"default", u"flags", u"lineHeightModifier", u"spaceWidthModifier"});
  // Only a given url gets the base folder, so that a missing one is still reported as missing.
  const String url = config->GetString(u"url");
  if (!url.empty()) config->Add(u"url", reader.GetUri(url));
  return config;
}

String TRegistryBitmapFontLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  return config->GetString(u"name", u"unknown bitmapfont");
}

int TRegistryBitmapFontLoader::StyleFromFlags(StringView flags) {
  int style = 0;
  for (const String& item : SplitText(flags, u',')) {
    const String flag = ToUpperText(TrimText(item));
    if (flag == u"BOLDFONT") style += FONT_BOLD;
    if (flag == u"ITALICFONT") style += FONT_ITALIC;
  }
  return style;
}

ObjectPtr TRegistryBitmapFontLoader::LoadFromConfig(const std::shared_ptr<TData>& config, const String&) {
  const String fontName = ToLowerText(GetNameFromConfig(config));
  const String url = config->GetString(u"url");
  const int size = config->GetInt(u"size", 10);
  const int isDefault = config->GetBool(u"default", 0);
  const int style = StyleFromFlags(config->GetString(u"flags"));
  if (fontName.empty() || url.empty()) {
    TLogger::Log(u"TRegistryBitmapFontLoader.LoadFromConfig()",
                 url.empty() ? u"Url is missing." : u"Name is missing.", LOG_ERROR);
    return nullptr;
  }
  TBitmapFontManager& manager = *GetBitmapFontManager();
  // FONT_SMOOTH goes to the manager only; style itself stays without it for the slot choice below.
  BitmapFontPtr font = manager.Add(fontName, url, size, style + FONT_SMOOTH);
  if (isDefault) {
    // Bold is tested first, so a default font with both flags fills the bold slot, and a bold or
    // italic one never reaches the "smalldefault" test. Only the plain base font also becomes the
    // drawing layer's image font.
    if (style & FONT_BOLD) {
      manager.baseFontBold = font;
    } else if (style & FONT_ITALIC) {
      manager.baseFontItalic = font;
    } else if (fontName == u"smalldefault") {
      manager.baseFontSmall = font;
    } else {
      manager.baseFont = font;
      GetDrawingLayer().SetImageFont(font->FImageFont);
    }
  }
  // An absent modifier keeps the value the font already has.
  font->lineHeightModifier = config->GetFloat(u"lineHeightModifier", font->lineHeightModifier);
  font->spaceWidthModifier = config->GetFloat(u"spaceWidthModifier", font->spaceWidthModifier);
  return font;
}

void InitModuleRegistryBitmapFontLoader() {
  ZEVRA_INIT_ONCE();
  InitModuleRegistry();
  InitModuleBitmapFont();
  RegisterType<TRegistryBitmapFontLoader>();
  std::make_shared<TRegistryBitmapFontLoader>()->Init();
}
