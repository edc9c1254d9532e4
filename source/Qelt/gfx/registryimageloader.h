// The resource loader of the configuration elements "image" and "pixmap": an element becomes a
// record ("url" resolved against the reader's base, "name", "flags", "frames", "frameW",
// "frameH", "r", "g", "b", "scriptsData"), the record a picture file loaded, optionally tinted, and
// stored in the registry under its name. Scripts in a "scripts" child register tinted copies:
//
//   <image name="logo" url="res/gfx/logo.png" flags="FILTEREDIMAGE">
//     <scripts><script do="COLORIZECOPY" dest="logo_red" r="255" g="0" b="0" /></scripts>
//   </image>
//
// The loader also makes the registry's default image and pixmap: a 32 x 32 red and white
// nine-patch that stands in for every missing name. The sprite loader derives from it.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/registryloader.h"
#include "Qelt/platform/image.h"

using DataPtr = std::shared_ptr<TData>;

class TRegistryImageLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistryImageLoader, TRegistryBaseLoader)

  int _createdDefaults = 0;  // 1 once the default image and pixmap are registered

  void Init() override;
  // The record, or null (with a warning) when the element has no or an empty "url".
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  // The record's "name", default "unknown image".
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  // Kind "image" registers an image and runs its scripts; any other kind registers the pixmap.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
  void CreateDefaultResource() override;

  // The "flags" value: comma-separated words MASKEDIMAGE (1), FILTEREDIMAGE (2), DYNAMICIMAGE (8),
  // in any case; others ignored, none 0.
  static int GetImageFlags(const XmlNode& node);
  // One record per child of the element's "scripts" child that has a full colour (r, g, b present
  // and not negative).
  static std::vector<DataPtr> LoadScriptsDataFromXML(const XmlNode& node);
  // Runs every script of the record's "scriptsData" on the resource; 1 when there was one.
  int LoadScriptResults(const std::shared_ptr<TData>& data, const ObjectPtr& resource);
  // Only "COLORIZECOPY": a tinted copy of an image resource under the script's "dest" in lower
  // case. Returns 0.
  static int RunScriptData(const std::shared_ptr<TData>& script, const ObjectPtr& resource);

  // The records of an array value (the "scriptsData" or "childrenData" of a record).
  static std::vector<DataPtr> RecordsOf(const Value& value);
  static Value RecordArray(const std::vector<DataPtr>& records);
  // The pixmap of the defaults: the red and white nine-patch.
  static PixmapPtr CreateDefaultPixmap();

 protected:
  // The script runner of this loader (the sprite loader knows more actions).
  virtual int RunScript(const std::shared_ptr<TData>& script, const ObjectPtr& resource);
};

// The registry entry when it is an image (pixmap), else null; a missing name gives the default
// (the entry a text default names, or the kind's default).
ImagePtr GetImageFromRegistry(StringView name, const Value& defaultValue = Value());
PixmapPtr GetPixmapFromRegistry(StringView name, const Value& defaultValue = Value());

void InitModuleRegistryImageLoader();
