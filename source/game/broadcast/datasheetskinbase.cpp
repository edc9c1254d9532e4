/*
 * Passes the skin lookup on to the link that the in-game layer fills, and registers the abstract
 * skin type with its fields and methods by name.
 */
#include "game/broadcast/datasheetskinbase.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

// The link is read anew on every call, so a skin installed later is found by the next lookup and
// nothing is cached here.
DatasheetSkinPtr GetDatasheetSkin(StringView name) { return GetDatasheetSkinLink().GetDatasheetSkin(name); }

void InitModuleDatasheetSkinBase() {
  ZEVRA_INIT_ONCE();
  InitModuleColor();
  InitModuleRectangle();
  InitModuleBitmapFont();
  InitModuleSprite();
  using S = TDatasheetSkinBase;
  // The texts are the names under which the members are registered, so renaming a C++ member does
  // not change them. The methods are pure virtual; a call through these member pointers reaches
  // the override of the installed skin.
  RegisterType<S>()
      .Field(u"textColorGood", &S::textColorGood)
      .Field(u"textColorNeutral", &S::textColorNeutral)
      .Field(u"textColorBad", &S::textColorBad)
      .Field(u"textColorWarning", &S::textColorWarning)
      .Field(u"textColorLabel", &S::textColorLabel)
      .Field(u"spriteBaseKey", &S::spriteBaseKey)
      .Field(u"fontSmall", &S::fontSmall)
      .Field(u"fontNormal", &S::fontNormal)
      .Field(u"fontBold", &S::fontBold)
      .Field(u"fontSemiBold", &S::fontSemiBold)
      .Field(u"fontCaption", &S::fontCaption)
      .Field(u"defaultFont", &S::defaultFont)
      .Field(u"contentPadding", &S::contentPadding)
      .Method(u"GetContentPadding", &S::GetContentPadding)
      .Method(u"GetContentX", &S::GetContentX)
      .Method(u"GetContentY", &S::GetContentY)
      .Method(u"GetContentW", &S::GetContentW)
      .Method(u"GetContentH", &S::GetContentH)
      .Method(u"GetTextColor", &S::GetTextColor)
      .Method(u"GetDefaultFont", &S::GetDefaultFont)
      .Method(u"RenderContent", &S::RenderContent)
      .Method(u"RenderBorder", &S::RenderBorder)
      .Method(u"RenderBox", &S::RenderBox)
      .Method(u"GetBoxSize", &S::GetBoxSize)
      .Method(u"RenderMessage", &S::RenderMessage)
      .Method(u"GetMessageSize", &S::GetMessageSize)
      .Method(u"RenderBar", &S::RenderBar)
      .Method(u"GetBarSize", &S::GetBarSize);
}
