#include "Qelt/platform/imagefont.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

ImageFontLoader& Loader() {
  static ImageFontLoader loader;
  return loader;
}

}  // namespace

void SetImageFontLoader(ImageFontLoader loader) { Loader() = std::move(loader); }

ImageFontPtr LoadImageFont(const String& path, int size, int style) {
  return Loader() ? Loader()(path, size, style) : nullptr;
}

void InitModuleImageFont() {
  ZEVRA_INIT_ONCE();
  InitModuleImage();
  RegisterType<TImageFont>();
}
