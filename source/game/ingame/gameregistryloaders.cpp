/*
 * Turns XML elements into registry objects in two steps. GetConfigFromXML reads an element into a
 * configuration record, and LoadFromConfig later builds the object from that record and puts it
 * into the registry, so the keys written in the first step are what the second relies on. For a
 * group element, QueueChildren hands each matching child back to the same loader and queues the
 * records that come out; a null record leaves the child out. The module function at the end
 * creates the loaders and has them register for their element names.
 */
#include "game/ingame/gameregistryloaders.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Qelt/core/logger.h"
#include "Qelt/core/registryqueue.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/datanumber.h"
#include "game/base/gameconstants.h"
#include "game/base/playercolor.h"

namespace {

// Element names are compared in lower case, so "Rooms" and "rooms" are the same element. A literal
// compared with the result has to be lower case too, or it will not match.
String ElementName(const XmlNode& node) { return ToLowerText(node->Name()); }

// The registry entry of that name as a T; a new one is stored when it is missing or of another kind.
template <class T>
std::shared_ptr<T> RegistryEntry(StringView name) {
  // Callers add straight to the object returned here and do not set it again, so it has to be the
  // one the registry holds. An entry of another kind under the name is replaced, so list, map and
  // colour names should not collide.
  auto entry = GetRegistry()->Get(name).As<T>();
  if (!entry) {
    entry = std::make_shared<T>();
    GetRegistry()->Set(name, Value(entry));
  }
  return entry;
}

// Queues each child element named childName (lower case) as a deferred resource of that kind, its
// configuration made by the loader and amended by adjust; children the loader skips stay out.
template <class Adjust>
void QueueChildren(TRegistryBaseLoader& loader, TRegistryLoader& reader, const XmlNode& group,
                   StringView childName, Adjust adjust) {
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(group)) {
    if (ElementName(child) != childName) continue;
    // A virtual call back into the loader that is handling the group. The recursion ends because
    // the child's name is the single element's and not the group's.
    const auto config = loader.GetConfigFromXML(reader, child);
    if (!config) continue;
    // Runs before the name is taken and the record is queued, so whatever adjust adds is already
    // there when the resource is loaded later.
    adjust(*config);
    TRegistryLoader::AddLazyLoadedResource(loader.GetNameFromConfig(config), String(childName), config);
  }
}

void QueueChildren(TRegistryBaseLoader& loader, TRegistryLoader& reader, const XmlNode& group,
                   StringView childName) {
  // For groups that have nothing to pass on to their children: the adjust step is empty.
  QueueChildren(loader, reader, group, childName, [](TData&) {});
}

// The first value among names of the record whose integer does not fit an int32, as name "text";
// empty when all fit (or are missing).
String IntegerOutOfRange(const TData& record, std::initializer_list<const char16_t*> names) {
  for (const char16_t* name : names) {
    const Value value = record.Get(Value(name));
    // The text is checked and not the result of GetInt, because a value that has already been read
    // as an integer no longer shows that it wrapped.
    if (!value.IsNull() && IntegerFit(value.Text()) == NumberFit::OutOfRange) {
      return String(name) + u" \"" + value.Text() + u"\"";
    }
  }
  return {};
}

void Put(TMap& map, StringView key, Value value) { map.Insert(Value(String(key)), std::move(value)); }

// Every entry of a map value into the target; nothing for what is no map.
void CopyEntries(const Value& source, TMap& target) {
  if (const auto map = source.As<TMap>()) {
    for (const auto& [key, value] : *map) target.Insert(key, value);
  }
}

// Group + "_men" and group + "_women" per child of the element; "value" (0.7) stands in for an
// empty or missing side.
std::shared_ptr<TMap> ReadAudienceAttractions(const XmlNode& element) {
  // With id "children", men "0.2" and neither women nor value, the map gets "children_men" = "0.2"
  // and "children_women" = "0.7". A child without an id lands under "-1_men" and "-1_women".
  auto attractions = std::make_shared<TMap>();
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(element)) {
    const String id = TXmlHelper::FindValue(child, u"id", u"-1");
    const String value = TXmlHelper::FindValue(child, u"value", u"0.7");
    String men = TXmlHelper::FindValue(child, u"men");
    String women = TXmlHelper::FindValue(child, u"women");
    Put(*attractions, id + u"_men", men.empty() ? value : men);
    Put(*attractions, id + u"_women", women.empty() ? value : women);
  }
  return attractions;
}

// The attractions child of the element added to the configuration; false without one.
bool AddAudienceAttractions(const XmlNode& node, TData& config) {
  const XmlNode element = TXmlHelper::FindChild(node, u"audienceAttractions");
  if (!element) return false;
  config.Add(u"audienceAttractions", Value(ReadAudienceAttractions(element)));
  return true;
}

// Job index + "_" + attribute index -> the value held in -1 .. 1, per child named after a job.
std::shared_ptr<TMap> ReadCastAttributes(const XmlNodes& children) {
  auto attributes = std::make_shared<TMap>();
  for (const XmlNode& child : children) {
    const int32_t job = ZVRProgrammePersonJob::GetByString(ElementName(child));
    const int32_t attribute =
        ZVRProgrammePersonAttribute::GetByString(TXmlHelper::FindValue(child, u"attribute"));
    // Index 0 on either side drops the child, so a misspelt job or attribute leaves no entry under
    // a key such as "0_3".
    if (job == 0 || attribute == 0) continue;
    float value = TextToFloat(TXmlHelper::FindValue(child, u"value", u"0.0"));
    // std::clamp passes NaN through: "nan" reads as 0 like any text that is no number.
    if (std::isnan(value)) value = 0.0f;
    // A value of 1.7 is held at 1 and one of -3 at -1, so a reader of the map can count on the
    // range without checking it again.
    value = std::clamp(value, -1.0f, 1.0f);
    Put(*attributes, IntToText(job) + u"_" + IntToText(attribute), FloatToText(value));
  }
  return attributes;
}

// Focus point id -> value text, per child named after a focus point.
std::shared_ptr<TMap> ReadFocusPointPriorities(const XmlNodes& children) {
  auto priorities = std::make_shared<TMap>();
  for (const XmlNode& child : children) {
    const int32_t focusPoint = ZVRProductionFocus::GetByString(ElementName(child));
    if (focusPoint == 0) continue;
    // Unlike the cast attributes, the value is neither parsed nor clamped: "1.5" is stored as that
    // text, and a child without a value gets "1.0".
    Put(*priorities, IntToText(focusPoint), TXmlHelper::FindValue(child, u"value", u"1.0"));
  }
  return priorities;
}

// A follower text as a list of genre ids: numbers stay as written (blanks included), names become
// their genre's id, 0 (printed with the label) when no genre has the name.
std::shared_ptr<TList> FollowerIds(StringView text, StringView invalidLabel) {
  auto ids = std::make_shared<TList>();
  for (const String& element : SplitText(text, u',')) {
    const String trimmed = TrimText(element);
    // A text counts as a number only if it comes back unchanged from the conversion. "5" gives 5
    // and then "5", so it is kept; "07" gives 7 and then "7", so it is looked up as a genre name
    // instead.
    if (trimmed == IntToText(TextToInt(trimmed))) {
      ids->AddLast(Value(element));
      continue;
    }
    const int32_t genre = ZVRProgrammeGenre::GetByString(element);
    if (genre == 0) GetConsole().WriteLine(String(invalidLabel) + element);
    // An unknown name still takes its place in the list, so the list has as many entries as the
    // text has elements.
    ids->AddLast(Value(IntToText(genre)));
  }
  return ids;
}

}  // namespace

// Colours ------------------------------------------------------------------------------------------

void TRegistryColorLoader::Init() {
  name = u"Color";
  resourceNames = u"color|colors";
  // A loader that is already registered is not registered again. The name and the element names,
  // separated by "|", are set before this, as Register is given no arguments.
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistryColorLoader::GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) {
  if (!node) return nullptr;
  if (ElementName(node) == u"colors") {
    const String listName = TXmlHelper::FindValue(node, u"name", u"colorList");
    // The list name has to go into the child's record here, because LoadFromConfig sees the record
    // and not the group element. Capturing by reference is fine, since QueueChildren calls adjust
    // before it returns.
    QueueChildren(*this, reader, node, u"color", [&](TData& config) {
      if (!config.Has(u"list")) config.Add(u"list", listName);
    });
    return nullptr;
  }
  return TXmlHelper::LoadValuesToData(node, nullptr, {u"name", u"r", u"g", u"b", u"a", u"list"});
}

String TRegistryColorLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  // This name labels the queued resource. For a colour without a name it is only a label:
  // LoadFromConfig finds "name" empty and stores nothing under it.
  return config ? config->GetString(u"name", u"unknown color") : String(u"unknown color");
}

ObjectPtr TRegistryColorLoader::LoadFromConfig(const std::shared_ptr<TData>& config, const String&) {
  if (!config) return nullptr;
  // Alpha keeps only its whole part: 0.5 and 0.99 make a transparent colour. NaN and infinities
  // have none and take the default.
  float alpha = config->GetFloat(u"a", 1.0f);
  alpha = std::isfinite(alpha) ? std::trunc(alpha) : 1.0f;
  auto color =
      TPlayerColor::Create(config->GetInt(u"r", 0), config->GetInt(u"g", 0), config->GetInt(u"b", 0), alpha);
  const String list = config->GetString(u"list");
  // The list and the name entry share one colour object. Loading the same record twice appends a
  // second colour to the list, while the entry under the name is simply set anew.
  if (!list.empty()) RegistryEntry<TList>(list)->AddLast(Value(color));
  const String colorName = config->GetString(u"name");
  if (!colorName.empty()) GetRegistry()->Set(colorName, Value(color));
  return color;
}

// Rooms --------------------------------------------------------------------------------------------

void TRegistryRoomLoader::Init() {
  name = u"Room";
  resourceNames = u"room|rooms";
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistryRoomLoader::GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) {
  if (!node) return nullptr;
  if (ElementName(node) == u"rooms") {
    QueueChildren(*this, reader, node, u"room");
    return nullptr;
  }
  auto config =
      TXmlHelper::LoadValuesToData(node, nullptr, {u"owner", u"name", u"id", u"flags", u"size", u"screen"});
  // The tooltip record is added even without a tooltip element, with empty texts, whereas "door"
  // is added only when there is a door element; LoadFromConfig takes its absence to mean a room
  // without a door.
  auto tooltip = TData::Create();
  const XmlNode tooltipNode = TXmlHelper::FindChild(node, u"tooltip");
  tooltip->Add(u"text", tooltipNode ? TXmlHelper::FindValue(tooltipNode, u"text") : String());
  tooltip->Add(u"description", tooltipNode ? TXmlHelper::FindValue(tooltipNode, u"description") : String());
  config->Add(u"tooltip", Value(tooltip));
  auto hotspots = std::make_shared<TList>();
  if (const XmlNode hotspotsNode = TXmlHelper::FindChild(node, u"hotspots")) {
    for (const XmlNode& child : TXmlHelper::GetNodeChildElements(hotspotsNode)) {
      if (ElementName(child) != u"hotspot") continue;
      hotspots->AddLast(
          Value(TXmlHelper::LoadValuesToData(child, nullptr,
                                             {u"name", u"tooltiptext", u"tooltipdescription", u"x", u"y",
                                              u"floor", u"width", u"height", u"bottomy"})));
    }
  }
  config->Add(u"hotspots", Value(hotspots));
  // The room's own values are checked first and the door's only if those fit, so the log names one
  // value per room. With both a bad size and a bad door x, the size is reported.
  String outOfRange = IntegerOutOfRange(*config, {u"owner", u"flags", u"size"});
  if (const XmlNode door = TXmlHelper::FindChild(node, u"door")) {
    const auto doorConfig = TXmlHelper::LoadValuesToData(
        door, nullptr, {u"x", u"floor", u"doorslot", u"doortype", u"doorwidth", u"doortooltip"});
    if (outOfRange.empty()) {
      outOfRange = IntegerOutOfRange(*doorConfig, {u"x", u"floor", u"doorslot", u"doortype", u"doorwidth"});
    }
    config->Add(u"door", Value(doorConfig));
  }
  // A number that would wrap (a size of 2147483648 read as -2147483648) leaves the room out.
  if (!outOfRange.empty()) {
    TLogger::Log(u"TRegistryRoomLoader.GetConfigFromXML()",
                 u"Skipped room \"" + config->GetString(u"name") + u"\" of \"" +
                     (reader.xmlHelper ? reader.xmlHelper->filename : String()) + u"\", line " +
                     IntToText(node->Line()) + u": " + outOfRange + u" is out of range.",
                 LOG_LOADING | LOG_ERROR);
    // Null leaves out just this room; QueueChildren goes on with its siblings. The check stands at
    // the end so that the door's values are covered before anything is queued.
    return nullptr;
  }
  return config;
}

String TRegistryRoomLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  return config ? config->GetString(u"name", u"unknown room") : String(u"unknown room");
}

ObjectPtr TRegistryRoomLoader::LoadFromConfig(const std::shared_ptr<TData>& config, const String&) {
  if (!config) return nullptr;
  // The fallback differs from the one in GetNameFromConfig: a room without name, owner and id is
  // queued as "unknown room" but stored under "unknown-1".
  const String roomName = config->GetString(u"name", u"unknown");
  const String owner = IntToText(config->GetInt(u"owner", -1));
  const auto tooltip = config->GetData(u"tooltip");
  auto hotspots = config->Get(u"hotspots").As<TList>();
  // A record without hotspots still gives the room an empty list, so the "hotspots" entry holds a
  // TList either way.
  if (!hotspots) hotspots = std::make_shared<TList>();
  const auto door = config->GetData(u"door");

  auto room = TData::Create();
  // The owner is part of "name" here, while "roomname" keeps the plain name: "adagency" with owner
  // -1 becomes "adagency-1".
  room->Add(u"name", roomName + owner);
  room->Add(u"owner", owner);
  room->Add(u"roomname", roomName);
  room->AddNumber(u"flags", config->GetInt(u"flags", 0));
  room->AddNumber(u"size", config->GetInt(u"size", 1));
  room->Add(u"screen", config->GetString(u"screen", u"screen_credits"));
  room->Add(u"tooltip", tooltip ? tooltip->GetString(u"text") : String());
  room->Add(u"tooltip2", tooltip ? tooltip->GetString(u"description") : String());
  room->Add(u"hotspots", Value(hotspots));
  // The door's values exist in the room record only when this is 1, so check it before reading
  // them. Values missing from the door element get defaults: x is -1000, floor, slot, type and
  // width are -1, and the door tooltip is on.
  room->AddNumber(u"hasDoorData", door ? 1 : 0);
  if (door) {
    room->AddNumber(u"x", door->GetInt(u"x", -1000));
    for (const char16_t* key : {u"floor", u"doorslot", u"doortype", u"doorwidth"}) {
      room->AddNumber(key, door->GetInt(key, -1));
    }
    room->AddBool(u"doortooltip", door->GetBool(u"doortooltip", 1));
  }
  // The key is joined without separators: "adagency", owner -1 and id "2" give "adagency-12", and
  // without an id the key is "adagency-1". Rooms that agree in all three parts share a key.
  RegistryEntry<TMap>(u"rooms")->Insert(Value(roomName + owner + config->GetString(u"id")), Value(room));
  return room;
}

// News genres --------------------------------------------------------------------------------------

void TRegistryNewsGenresLoader::Init() {
  name = u"Newsgenres";
  resourceNames = u"newsgenre|newsgenres";
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistryNewsGenresLoader::GetConfigFromXML(TRegistryLoader& reader,
                                                                   const XmlNode& node) {
  if (!node) return nullptr;
  if (ElementName(node) == u"newsgenres") {
    QueueChildren(*this, reader, node, u"newsgenre");
    return nullptr;
  }
  auto config = TXmlHelper::LoadValuesToData(node, nullptr, {u"id", u"name"});
  // Returning null here keeps the genre from being queued at all. An empty "audienceAttractions"
  // element is enough to keep it.
  if (!AddAudienceAttractions(node, *config)) return nullptr;
  return config;
}

String TRegistryNewsGenresLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  return config ? config->GetString(u"name", u"unknown newsgenre") : String(u"unknown newsgenre");
}

ObjectPtr TRegistryNewsGenresLoader::LoadFromConfig(const std::shared_ptr<TData>& config, const String&) {
  if (!config) return nullptr;
  // Reading the id as an integer and writing it back gives the key one form, so "07" and "7" meet
  // under "7". Genres without an id share the key "-1".
  const String id = IntToText(config->GetInt(u"id", -1));
  auto genre = std::make_shared<TMap>();
  Put(*genre, u"id", id);
  Put(*genre, u"name", config->GetString(u"name", u"unknown"));
  // The attractions are laid flat beside "id" and "name", not nested: a child with id "children"
  // ends up as "children_men" and "children_women" in the genre's own map.
  CopyEntries(config->Get(u"audienceAttractions"), *genre);
  RegistryEntry<TMap>(u"newsgenres")->Insert(Value(id), Value(genre));
  return genre;
}

// Programme data modifiers -------------------------------------------------------------------------

void TRegistryProgrammeDataModsLoader::Init() {
  name = u"ProgrammeDataMods";
  // Besides the group elements this names the kinds the children are queued under, "genre" and
  // "flag".
  resourceNames = u"programmedatamods|genre|genres|flag|flags";
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistryProgrammeDataModsLoader::GetConfigFromXML(TRegistryLoader& reader,
                                                                          const XmlNode& node) {
  if (!node) return nullptr;
  const String element = ElementName(node);
  if (element == u"programmedatamods") {
    for (const XmlNode& child : TXmlHelper::GetNodeChildElements(node)) {
      const String childName = ElementName(child);
      // The result is ignored because the nested groups return null after queueing their children.
      // Other child elements are passed over.
      if (childName == u"genres" || childName == u"flags") GetConfigFromXML(reader, child);
    }
    // The element itself goes on as a single one, which its missing "timeMods" leave out.
  } else if (element == u"genres" || element == u"flags") {
    QueueChildren(*this, reader, node, element == u"genres" ? u"genre" : u"flag");
    return nullptr;
  }
  auto config =
      TXmlHelper::LoadValuesToData(node, nullptr,
                                   {u"id", u"name", u"outcomeMod|outcome-mod", u"reviewMod|review-mod",
                                    u"speedMod|speed-mod", u"goodFollower", u"badFollower"});
  // GetNameFromConfig is not told the kind, so it picks its fallback name by this entry.
  config->Add(u"nodeName", element);
  const XmlNode timeModsNode = TXmlHelper::FindChild(node, u"timeMods");
  // The required parts come first: without "timeMods" or "audienceAttractions" the element is
  // dropped, while the cast attributes and focus points below are optional.
  if (!timeModsNode) return nullptr;
  auto timeMods = std::make_shared<TMap>();
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(timeModsNode)) {
    Put(*timeMods, TXmlHelper::FindValue(child, u"time", u"-1"), TXmlHelper::FindValue(child, u"value"));
  }
  config->Add(u"timeMods", Value(timeMods));
  if (!AddAudienceAttractions(node, *config)) return nullptr;
  if (const XmlNode cast = TXmlHelper::FindChild(node, u"castAttributes")) {
    const XmlNodes children = TXmlHelper::GetNodeChildElements(cast);
    // An element without children adds no key, just as if it were missing. If it has children but
    // all of them are dropped for unknown names, an empty map is added.
    if (!children.empty()) config->Add(u"castAttributes", Value(ReadCastAttributes(children)));
  }
  if (const XmlNode focus = TXmlHelper::FindChild(node, u"focusPointPriorities")) {
    const XmlNodes children = TXmlHelper::GetNodeChildElements(focus);
    if (!children.empty()) config->Add(u"focusPointPriorities", Value(ReadFocusPointPriorities(children)));
  }
  return config;
}

String TRegistryProgrammeDataModsLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  // Only the element name "genre" selects the genre text. A null record therefore gets the flag
  // text.
  const bool genre = config && config->GetString(u"nodeName") == u"genre";
  const String fallback = genre ? u"unknown programme genre mod" : u"unknown programme flag mod";
  return config ? config->GetString(u"name", fallback) : fallback;
}

ObjectPtr TRegistryProgrammeDataModsLoader::LoadFromConfig(const std::shared_ptr<TData>& config,
                                                           const String& kind) {
  if (!config) return nullptr;
  const String id = IntToText(config->GetInt(u"id", -1));
  auto definition = std::make_shared<TMap>();
  Put(*definition, u"id", id);
  Put(*definition, u"name", config->GetString(u"name", u"unknown"));
  for (const char16_t* key : {u"outcomeMod", u"reviewMod", u"speedMod"}) {
    // A mod that is not in the record is stored as the text "-1", so all three keys are present in
    // each definition.
    Put(*definition, key, config->GetString(key, u"-1"));
  }
  // Both keys go in even when the record lacks them, and then hold a null value. A reader has to
  // test the value, not just whether the key is there.
  Put(*definition, u"castAttributes", config->Get(u"castAttributes"));
  Put(*definition, u"focusPointPriorities", config->Get(u"focusPointPriorities"));
  using Follower = std::pair<const char16_t*, const char16_t*>;  // key, label of an unknown name
  for (const auto& [key, label] : {Follower{u"goodFollower", u"INVALID GOODFOLLOWER GENRE: "},
                                   Follower{u"badFollower", u"INVALID BADFOLLOWER GENRE: "}}) {
    const String followers = config->GetString(key);
    // The follower keys, in contrast, are left out when the text is empty. For "5, drama" the
    // first element stays "5" and the second is looked up by name.
    if (!followers.empty()) Put(*definition, key, Value(FollowerIds(followers, label)));
  }
  if (const auto timeMods = config->Get(u"timeMods").As<TMap>()) {
    for (const auto& [hour, value] : *timeMods) {
      // The hour becomes part of a flat key: time "20" with value "0.2" is stored as "timeMod_20"
      // = "0.2". A child without a time ends up under "timeMod_-1".
      Put(*definition, u"timeMod_" + hour.ToString(), value);
    }
  }
  CopyEntries(config->Get(u"audienceAttractions"), *definition);
  const String type = ToLowerText(kind);
  // Genres and flags have separate maps, so genre 1 and flag 1 do not overwrite each other. With
  // some other kind the definition is still returned but is put into neither map.
  if (type == u"genre" || type == u"flag") {
    RegistryEntry<TMap>(type == u"genre" ? u"genres" : u"flags")->Insert(Value(id), Value(definition));
  }
  return definition;
}

// Module -------------------------------------------------------------------------------------------

void InitModuleGameRegistryLoaders() {
  // The modules the loaders build on are initialised before the loaders' types are registered and
  // the loaders created. A further loader needs two lines here: one for its type and one that
  // creates it and calls Init.
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleRegistry();
  InitModuleXmlHelper();
  InitModuleContainers();
  InitModuleData();
  InitModuleGameConstants();
  InitModulePlayerColor();
  RegisterType<TRegistryColorLoader>();
  RegisterType<TRegistryRoomLoader>();
  RegisterType<TRegistryNewsGenresLoader>();
  RegisterType<TRegistryProgrammeDataModsLoader>();
  // Each loader is held here only by a temporary pointer, so it lives on only through what its
  // registration keeps.
  std::make_shared<TRegistryColorLoader>()->Init();
  std::make_shared<TRegistryRoomLoader>()->Init();
  std::make_shared<TRegistryNewsGenresLoader>()->Init();
  std::make_shared<TRegistryProgrammeDataModsLoader>()->Init();
}
