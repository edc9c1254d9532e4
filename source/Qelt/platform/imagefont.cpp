/*
 * Keeps one loader function for the whole program and sends each font load through it, failing
 * with a message while none is set.
 */
#include "Qelt/platform/imagefont.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Built on first use, so it is ready even for calls made during static initialisation.
ImageFontLoader& Loader() {
  static ImageFontLoader loader;
  return loader;
}

}  // namespace

void SetImageFontLoader(ImageFontLoader loader) { Loader() = std::move(loader); }

ImageFontPtr LoadImageFont(const String& path, int size, int style, String* error) {
  if (Loader()) return Loader()(path, size, style, error);
  if (error) *error = u"no font rasteriser installed";
  return nullptr;
}

void InitModuleImageFont() {
  ZEVRA_INIT_ONCE();
  InitModuleImage();
  RegisterType<TImageFont>();
}
