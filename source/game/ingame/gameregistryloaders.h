// The game's resource loaders: player colours, room definitions, news genres and the programme
// data modifiers of genres and flags, read from the configuration files into the registry.
//
//   <colors name="playerColors">                      a TList "playerColors" (no name: "colorList")
//     <color name="red" r="255" g="0" b="0" />         and the colour under "red"
//   </colors>
//   <rooms>                                           the TMap "rooms", key name + owner + id
//     <room name="adagency" owner="-1" screen="screen_adagency">
//       <tooltip text="..." description="..." />
//       <door x="200" floor="0" doorslot="1" doortype="2" />
//       <hotspots><hotspot name="..." x="" y="" width="" height="" /></hotspots>
//     </room>
//   </rooms>
//   <newsgenres>                                      the TMap "newsgenres", key the id
//     <newsgenre id="0" name="politics">
//       <audienceAttractions><a id="children" men="0.2" women="0.3" /></audienceAttractions>
//     </newsgenre>
//   </newsgenres>
//   <programmedatamods>                               the TMaps "genres" and "flags", key the id
//     <genres>
//       <genre id="7" name="drama" outcomeMod="0.5" goodFollower="5, comedy">
//         <timeMods><m time="20" value="0.2" /></timeMods>
//         <audienceAttractions>...</audienceAttractions>
//         <castAttributes><actor attribute="skill" value="0.4" /></castAttributes>
//         <focusPointPriorities><coulisse value="1.5" /></focusPointPriorities>
//       </genre>
//     </genres>
//     <flags><flag id="1" ...>...</flag></flags>
//   </programmedatamods>
//
// A group element queues each child of its kind as a deferred resource and yields null itself; a
// single element is read into a configuration record, loaded later (or at once by a forced read).
// Nothing here raises: missing values take their defaults, and a news genre without
// "audienceAttractions", or a genre or flag without "timeMods" or "audienceAttractions", is left
// out without a word. A room whose integer values (owner, flags, size, the door's) do not fit an
// int32 is left out with one error line naming the file, the line, the room and the value. Stored values are
// texts (numbers of rooms as TDoubleData), as the genre definitions (game/broadcast/genredefinition.h) and
// the tool's start-up read them.
#pragma once

#include "Qelt/core/registryloader.h"

class TRegistryColorLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistryColorLoader, TRegistryBaseLoader)

  void Init() override;
  // "name", "r", "g", "b", "a", "list"; a "colors" group gives its list name ("name", else
  // "colorList") to every child without a "list" of its own.
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  // "name", else "unknown color".
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  // A TPlayerColor of r, g, b (0 when absent) and the whole part of "a" (1 when absent, NaN or
  // infinite) as alpha, appended to the registry's TList "list" (made when missing) and stored
  // under "name", each when not empty.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
};

class TRegistryRoomLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistryRoomLoader, TRegistryBaseLoader)

  void Init() override;
  // "owner", "name", "id", "flags", "size", "screen", the "tooltip" record ("text",
  // "description"), the TList "hotspots" and, with a "door" child, the "door" record.
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  // "name", else "unknown room".
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  // The room record as the building reads it ("name" is the room name followed by the owner),
  // put into the registry's TMap "rooms" (made when missing) under name + owner + id.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
};

class TRegistryNewsGenresLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistryNewsGenresLoader, TRegistryBaseLoader)

  void Init() override;
  // "id", "name" and the TMap "audienceAttractions" (group + "_men" / "_women"); null without an
  // "audienceAttractions" child.
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  // "name", else "unknown newsgenre".
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  // A TMap of "id", "name" and the attractions, put into the registry's TMap "newsgenres" under
  // the id.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
};

class TRegistryProgrammeDataModsLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistryProgrammeDataModsLoader, TRegistryBaseLoader)

  void Init() override;
  // "programmedatamods" hands its "genres" and "flags" to the groups, which queue their "genre"
  // and "flag" children. A single element: "id", "name", the three mods, the follower texts,
  // "nodeName", the TMaps "timeMods" and "audienceAttractions" (null without either) and, when
  // their elements have children, "castAttributes" (values held in -1 .. 1, NaN read as 0) and
  // "focusPointPriorities".
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  // "name", else "unknown programme genre mod" (a genre) or "unknown programme flag mod".
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  // The definition's TMap ("timeMod_<hour>", the attractions, follower ids as a TList of texts),
  // put into the registry's TMap "genres" (kind "genre") or "flags" (kind "flag") under the id. A
  // follower name that is no genre prints "INVALID GOODFOLLOWER GENRE: <name>" (or BADFOLLOWER)
  // and counts as genre 0.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
};

// Creates and registers the four loaders; runs before the first TRegistryLoader is made.
void InitModuleGameRegistryLoaders();
