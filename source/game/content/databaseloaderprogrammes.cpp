// The database readers of programmes (with nested episodes and collections), roles and script
// templates.

#include <limits>

#include "Qelt/core/hashes.h"
#include "Qelt/core/logger.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/platform/console.h"
#include "game/base/datanumber.h"
#include "game/base/gameconstants.h"
#include "game/content/databaseloader.h"
#include "game/content/databaseloaderrecord.h"
#include "game/content/programmedatacollection.h"
#include "game/content/programmelicencecollection.h"
#include "game/content/programmeperson.h"
#include "game/content/scripttemplatecollection.h"
#include "game/persongenerator/persongenerator.h"

namespace {

constexpr StringView kProgrammeFunction = u"LoadV3ProgrammeLicenceFromNode()";
// Upper end of the product range accepted for programmes and script templates alike.
constexpr int32_t kHighestProductType = ZVRProgrammeProductType::MISC;

void LogProgramme(StringView text, int type = LOG_XML) { TLogger::Log(kProgrammeFunction, text, type); }

// The child elements of node (null: none) named exactly name.
std::vector<XmlNode> ChildrenNamed(const XmlNode& node, StringView name) {
  std::vector<XmlNode> found;
  // A null node gives an empty list, so callers can pass the result of FindChild directly and
  // their loops simply do not run.
  if (!node) return found;
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(node)) {
    // The name must match exactly, upper and lower case included.
    if (child->Name() == name) found.push_back(child);
  }
  return found;
}

bool Contains(const std::vector<int32_t>& values, int32_t value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The integers of a ","-separated list that pass keep, in order and without repeats; blank pieces
// are skipped and a piece that is no number raises DatabaseError.
void AppendGenres(TDatabaseLoader& loader, const XmlNode& node, StringView list, std::vector<int32_t>& genres,
                  bool (*keep)(int32_t)) {
  // The list adds to the genres already there. With {5} present, "3,,5,3" gives {5, 3}: the blank
  // piece is skipped, and the 5 and the second 3 are repeats.
  if (list.empty()) return;
  for (const String& piece : SplitText(list, u',')) {
    if (TrimText(piece).empty()) continue;
    // Checked before the conversion, so that TextToInt gets only pieces that have passed as
    // numbers.
    CheckNumberText(loader, node, u"genre", piece, true);
    const int32_t genre = TextToInt(piece);
    // Comparing with the existing entries also keeps a programme from growing its list when the
    // same element is read again.
    if (keep(genre) && !Contains(genres, genre)) genres.push_back(genre);
  }
}

// Converts a licence without sub-licences to a single programme.
void ConvertToSingle(TProgrammeLicence& licence, TProgrammeData& data, StringView reason) {
  // The type is held twice, in the licence and in its data, and both must change together.
  licence.licenceType = ZVRProgrammeLicenceType::SINGLE;
  data.dataType = ZVRProgrammeLicenceType::SINGLE;
  LogProgramme(String(reason) + licence.GetTitle());
}

// A copy of the object through its registered fields, with a new id; null when it cannot be made.
// The lists of person jobs (skipped) are copied here entry by entry.
template <class T>
std::shared_ptr<T> CloneWithNewID(const std::shared_ptr<T>& object, StringView jobLists) {
  // Null in gives null out, just as a failed copy does. Callers treat both alike and start from a
  // blank object.
  if (!object) return nullptr;
  try {
    // The field names to skip form one list separated by spaces: the id, followed by the job lists
    // named by the caller.
    return THelper::CloneObject(Value(object), u"id " + String(jobLists)).template As<T>();
  } catch (const Exception&) {
    return nullptr;
  }
}

// Makes new job objects, so a change to a job of the copy does not reach the original. Null
// entries are dropped, and the copy can be shorter than its source.
std::vector<ProgrammePersonJobPtr> CopyJobs(const std::vector<ProgrammePersonJobPtr>& jobs) {
  std::vector<ProgrammePersonJobPtr> copies;
  for (const auto& job : jobs) {
    if (job) copies.push_back(CopyJob(*job));
  }
  return copies;
}

// Gives a new episode its header's data to start from. The cast is skipped in the general copy and
// filled in by hand, and CastChanged is called because the list was assigned directly and not
// through AddCast.
ProgrammeDataPtr CopyOfHeaderData(const ProgrammeDataPtr& header) {
  auto data = CloneWithNewID(header, u"cast");
  if (data) {
    data->cast = CopyJobs(header->cast);
    data->CastChanged();
  }
  return data;
}

// The four lists named in the text are the ones copied below. The two must agree: a list that is
// skipped but not copied would reach the child without the parent's jobs.
ScriptTemplatePtr CopyOfParentTemplate(const ScriptTemplatePtr& parent) {
  auto script = CloneWithNewID(parent, u"jobs randomJobs finalJobs randomAssignedRoles");
  if (script) {
    script->jobs = CopyJobs(parent->jobs);
    script->randomJobs = CopyJobs(parent->randomJobs);
    script->finalJobs = CopyJobs(parent->finalJobs);
    script->randomAssignedRoles = CopyJobs(parent->randomAssignedRoles);
  }
  return script;
}

}  // namespace

// Programmes --------------------------------------------------------------------------------------

ProgrammeLicencePtr TDatabaseLoader::LoadV3ProgrammeLicenceFromNode(const XmlNode& node,
                                                                    const std::shared_ptr<TXmlHelper>& xml,
                                                                    const ProgrammeLicencePtr& parent) {
  // Reads a licence together with its programme data and then calls itself for the nested
  // programmes, passing the licence as parent. The order matters: the fields are filled before the
  // children are read, because a new child starts as a copy of this data, and the final type is
  // settled only after it is known whether any child was added.
  const String licenceID = RequireID(node, u"id");
  String dataID = TrimText(TXmlHelper::FindValue(node, u"programmedata_id"));
  // The data id always carries the prefix "data-". For the licence "abc", no programmedata_id
  // gives "data-abc", "xyz" gives "data-xyz", and "data-xyz" stays as it is.
  if (dataID.empty()) dataID = u"data-" + licenceID;
  if (!StartsWith(dataID, u"data-")) dataID = u"data-" + dataID;

  const auto meta = LoadV3ProgrammeLicenceMetaDataFromNode(licenceID, node, xml, parent);
  // A refused element returns before its children are read, so a header that is not allowed takes
  // its nested programmes with it.
  if (!IsAllowedUser(meta->GetString(Value(u"createdBy")), u"programmelicence")) return nullptr;

  // Licence and data are looked up separately, since a new licence may use data that exists
  // already.
  ProgrammeLicencePtr licence = FindLicence(licenceID);
  ProgrammeDataPtr data = FindProgrammeData(dataID);
  if (data) {
    LogProgramme(u"Extending programmeLicence's data " + QuotedText(data->GetTitle()) + u". dataGUID=" +
                 dataID + u"  GUID=" + licenceID);
  }
  int32_t product =
      ReadIntValue(*this, node, u"product", data ? data->productType : ZVRProgrammeProductType::MOVIE);
  // -1 stands for "no type known": neither the element nor an existing licence names one.
  int32_t licenceType = ReadIntValue(*this, node, u"licence_type", licence ? licence->licenceType : -1);
  RequireRange(*this, node, u"licence type", licenceType, -1, ZVRProgrammeLicenceType::FRANCHISE);
  RequireRange(*this, node, u"product", product, ZVRProgrammeProductType::UNDEFINED, kHighestProductType);

  // Only a child can be given its type from its surroundings here. An element without parent keeps
  // -1 until its own children are read, which makes it a series or a single.
  if (licenceType == -1 && parent) {
    // A header without a type becomes a series with its first child, so its children are episodes.
    if (parent->isSeries() || parent->licenceType == -1) {
      GetConsole().WriteLine(u"autocorrect: " + licenceID + u" to EPISODE");
      licenceType = ZVRProgrammeLicenceType::EPISODE;
    } else {
      GetConsole().WriteLine(u"autocorrect: " + licenceID + u" to SINGLE");
      licenceType = ZVRProgrammeLicenceType::SINGLE;
    }
  }

  bool newData = false;
  if (!licence) {
    if (!data) {
      // Noted because the effects of the header are copied further down for newly made data only.
      newData = true;
      // Starting from the header's data makes its values the defaults of the new episode, which
      // needs to name only what differs.
      if (parent) data = CopyOfHeaderData(parent->GetData());
      if (!data) data = std::make_shared<TProgrammeData>();
      data->SetGUID(dataID);
      // The texts of an episode are its own. Fresh objects are needed because AppendLocalizedText
      // adds to what is there, and the processed versions would still show the header's texts.
      data->title = std::make_shared<TLocalizedString>();
      data->originalTitle = std::make_shared<TLocalizedString>();
      data->description = std::make_shared<TLocalizedString>();
      data->titleProcessed = nullptr;
      data->descriptionProcessed = nullptr;
    } else {
      // Data that already exists keeps its product type; a product named by the new licence's
      // element is ignored.
      product = data->productType;
    }
    licence = std::make_shared<TProgrammeLicence>();
    licence->SetGUID(licenceID);
  } else {
    // An existing licence stays with its own data, whatever data was found under dataID above.
    data = licence->GetData();
    if (!data) {
      ThrowNodeError(u"Loading V3 Programme from XML: Existing programmeLicence without data found.", node);
    }
    item_.extends = true;
    LogProgramme(u"Extending programmeLicence " + QuotedText(licence->GetTitle()) + u". GUID=" + licenceID);
  }
  // A licence belongs to one parent. If "ep1" is already part of "s1" and is now listed under
  // "s2", a second licence "ep1-parent-s2" is made for it, and both share the same programme data.
  if (parent && !licence->parentLicenceGUID.empty() && licence->parentLicenceGUID != parent->GetGUID()) {
    const String guid = licenceID + u"-parent-" + parent->GetGUID();
    licence = std::make_shared<TProgrammeLicence>();
    licence->SetGUID(guid);
    LogProgramme(u"Auto-corrected duplicate programmelicence: " + QuotedText(guid) + u".", LOG_LOADING);
  }
  // Filed under the licence's present GUID, which differs from licenceID after the correction
  // above, and before the nested programmes are read.
  item_.licences[licence->GetGUID()] = licence;
  item_.data[dataID] = data;

  licence->SetData(data);
  AppendLocalizedText(data->title, node, u"title");
  AppendLocalizedText(data->originalTitle, node, u"originalTitle");
  AppendLocalizedText(data->description, node, u"description");

  const XmlNode dataNode = TXmlHelper::FindChild(node, u"data");
  // clang-format off
  static const NameList kProgrammeDataNames = {
      u"country", u"distribution", u"blocks", u"maingenre", u"subgenre", u"price_mod", u"available",
      u"flags", u"licence_flags", u"broadcast_time_slot_start", u"broadcast_time_slot_end",
      u"broadcast_limit", u"data_broadcast_limit", u"licence_broadcast_limit", u"broadcast_flags",
      u"data_broadcast_flags", u"licence_broadcast_flags"};
  // clang-format on
  const DatabaseRecord values(*this, dataNode, kProgrammeDataNames);
  data->country = values.Str(u"country", data->country);
  data->distributionChannel = values.Int(u"distribution", data->distributionChannel);
  data->blocks = values.Int(u"blocks", data->blocks);
  data->broadcastTimeSlotStart = values.Int(u"broadcast_time_slot_start", data->broadcastTimeSlotStart);
  data->broadcastTimeSlotEnd = values.Int(u"broadcast_time_slot_end", data->broadcastTimeSlotEnd);
  // A slot that starts and ends at the same hour is stored as -1 for both: 20 to 20 becomes -1 and
  // -1, while 20 to 23 is kept.
  if (data->broadcastTimeSlotStart == data->broadcastTimeSlotEnd) {
    data->broadcastTimeSlotStart = -1;
    data->broadcastTimeSlotEnd = -1;
  }
  // A shared name is the default of the specific one, which thus overrides it for one object.
  const auto shared = [&](StringView common, StringView specific, int32_t current) {
    // The inner read gives the shared value or else the current one, and the outer read takes that
    // as its default. A broadcast_limit of 5 with a licence_broadcast_limit of 2 gives the data 5
    // and the licence 2.
    return values.Int(specific, values.Int(common, current));
  };
  data->SetBroadcastLimit(shared(u"broadcast_limit", u"data_broadcast_limit", data->broadcastLimitMax));
  licence->SetBroadcastLimit(
      shared(u"broadcast_limit", u"licence_broadcast_limit", licence->broadcastLimitMax));
  data->broadcastFlags = shared(u"broadcast_flags", u"data_broadcast_flags", data->broadcastFlags);
  licence->broadcastFlags = shared(u"broadcast_flags", u"licence_broadcast_flags", licence->broadcastFlags);
  // Explicit broadcast flags must not hide a limit that was set.
  for (TBroadcastMaterialSource* source : {static_cast<TBroadcastMaterialSource*>(data.get()),
                                           static_cast<TBroadcastMaterialSource*>(licence.get())}) {
    // The flag follows the limit in both directions: it is also cleared when the limit is 0 or
    // less, even if the explicit flags had it set. This has to come after both flag values were
    // assigned, as they would overwrite it.
    source->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HAS_BROADCAST_LIMIT,
                             source->broadcastLimitMax > 0);
  }
  licence->licenceFlags = values.Int(u"licence_flags", licence->licenceFlags);
  // The data's flag alone supplies the default, and the result is then written to data and
  // licence, so the two agree afterwards.
  const bool available =
      values.Bool(u"available", !data->hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE)) != 0;
  data->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE, !available);
  licence->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE, !available);
  data->SetModifier(u"price", values.Float(u"price_mod", data->GetModifier(u"price", 1.0f)));
  data->flags = values.Int(u"flags", data->flags);
  data->genre = values.Int(u"maingenre", data->genre);
  // Genre 0 is a valid subgenre here, while the script templates drop it. The genres are added to
  // those the data has, which for a new episode include the header's.
  AppendGenres(*this, dataNode, values.Str(u"subgenre", String()), data->subGenres,
               [](int32_t genre) { return genre >= 0; });

  static const NameList kReleaseNames = {
      u"year", u"year_relative",   u"year_relative_min", u"year_relative_max",
      u"day",  u"day_random_min",  u"day_random_max",    u"day_random_slope",
      u"hour", u"hour_random_min", u"hour_random_max",   u"hour_random_slope"};
  // The release values may stand in <data> or in <releaseTime>; one record covers both under the
  // same names.
  DatabaseRecord release(*this, dataNode, kReleaseNames);
  release.Add(TXmlHelper::FindChild(node, u"releaseTime"), kReleaseNames);
  // The values read are not kept here. Names ending in "_slope" go through as reals, the others as
  // whole numbers, each with the default 0, before the record's data is passed on as a whole.
  for (const String& name : kReleaseNames) {
    if (EndsWith(name, u"_slope")) {
      release.Float(name, 0);
    } else {
      release.Int(name, 0);
    }
  }
  // The present release time goes in as well. A result of 0 counts as failure, which is only
  // reported: the programme is loaded all the same.
  data->releaseTime = CreateReleaseTime(release.Data(), data->releaseTime);
  if (data->releaseTime == 0) {
    GetConsole().WriteLine(u"Failed to create releaseTime for " + QuotedText(data->GetTitle()) + u" (GUID: " +
                           QuotedText(licenceID) + u").");
  }

  for (const XmlNode& member : ChildrenNamed(TXmlHelper::FindChild(node, u"staff"), u"member")) {
    const int32_t job = ReadIntValue(*this, member, u"function", 0);
    const String guid = TrimText(member->Content());
    // Without a GUID there is nothing to look up. In that case, and for a GUID that is not known,
    // StaffPerson makes a new person.
    ProgrammePersonPtr person = guid.empty() ? nullptr : FindPerson(guid);
    if (!person) person = StaffPerson(member, guid);
    // The job is noted on the person and in the cast entry. The entry names the person by GUID and
    // not by pointer, and it asks the person for it, since StaffPerson may have made up an id
    // where the element had none.
    person->SetJob(job, 1);
    const auto cast = std::make_shared<TProgrammePersonJob>();
    cast->Init(person->GetGUID(), job, 0, u"", u"");
    // Members join the cast that is already there: for a new episode the one copied from its
    // header, for an extended programme its earlier one.
    data->AddCast(cast);
  }

  static const NameList kGroupNames = {u"target_groups", u"pro_pressure_groups", u"contra_pressure_groups"};
  const DatabaseRecord groups(*this, TXmlHelper::FindChild(node, u"groups"), kGroupNames);
  data->targetGroups = groups.Int(u"target_groups", data->targetGroups);
  data->proPressureGroups = groups.Int(u"pro_pressure_groups", data->proPressureGroups);
  data->contraPressureGroups = groups.Int(u"contra_pressure_groups", data->contraPressureGroups);

  data->targetGroupAttractivityMod =
      GetV3TargetgroupAttractivityModFromNode(data->targetGroupAttractivityMod, node, xml);
  // A new episode carries its header's effects, followed by its own; an extended one keeps what it
  // has and adds the element's.
  if (parent && newData && parent->GetData()) {
    // The episode gets a copied group of effects, because its own are added to it on loading below
    // and must not appear in the header.
    data->effects = parent->GetData()->CopyEffects();
    // A header without effects may yield no group, and the episode then starts with an empty one.
    if (!data->effects) data->effects = std::make_shared<TGameModifierGroup>();
  }
  LoadV3EffectsFromNode(data, node, xml);
  LoadV3ModifiersFromNode(data, node, xml);

  static const NameList kRatingNames = {u"critics", u"speed", u"outcome"};
  const DatabaseRecord ratings(*this, TXmlHelper::FindChild(node, u"ratings"), kRatingNames);
  data->review = ratings.Percent(u"critics", data->review);
  data->speed = ratings.Percent(u"speed", data->speed);
  data->outcome = ratings.Percent(u"outcome", data->outcome);
  // Runs after the ratings are read, so that it works on the final values. Custom productions are
  // left as they are.
  if (!data->isCustomProduction()) data->FixOutcome();

  data->productType = product;
  // A child explicitly given as UNKNOWN counts as an episode whatever the type of its parent; the
  // correction further up deals only with -1.
  if (parent && licenceType == ZVRProgrammeLicenceType::UNKNOWN)
    licenceType = ZVRProgrammeLicenceType::EPISODE;
  licence->licenceType = licenceType;
  // Only a positive type reaches the data. Otherwise the data keeps its type for now, and the
  // steps for children and singles below can still set it.
  if (licenceType > 0) data->dataType = licenceType;

  // Keeps the console message to one per header. The type alone would not do, since it stays -1 as
  // long as no child has been added.
  bool announced = false;
  for (const XmlNode& childNode : ChildrenNamed(TXmlHelper::FindChild(node, u"children"), u"programme")) {
    if (licence->licenceType == -1 && !announced) {
      GetConsole().WriteLine(u"autocorrect: " + licenceID + u" to SERIES HEADER");
      announced = true;
    }
    // The child is read completely before it is linked. For the first child of an untyped header
    // the parent's type is still -1; once one has been added, later children see SERIES.
    const auto child = LoadV3ProgrammeLicenceFromNode(childNode, xml, licence);
    // Null means that the child's creator was refused, and the remaining children are still read.
    if (!child) continue;
    // A licence without parent is its own parent licence: named among its own children, it is
    // skipped as already added.
    if (child == licence || child->parentLicenceGUID == licence->GetGUID()) {
      LogProgramme(u"Episode: " + QuotedText(child->GetTitle()) + u" already added to series: " +
                   QuotedText(licence->GetTitle()) + u". Skipped.");
      continue;
    }
    // A child with another parent is reported but added nonetheless.
    if (!child->parentLicenceGUID.empty()) {
      const auto other = FindLicence(child->parentLicenceGUID);
      LogProgramme(u"Episode: " + QuotedText(child->GetTitle()) + u" already has parent: " +
                   QuotedText(other ? other->GetTitle() : child->parentLicenceGUID) +
                   u". Multi-usage intended?");
    }
    // Both types are set before the child is added and put back if that fails. An untyped header
    // whose only child is refused thus returns to -1 and is turned into a single below, instead of
    // remaining a series without episodes.
    const int32_t licenceTypeBefore = licence->licenceType;
    const int32_t dataTypeBefore = data->dataType;
    licence->licenceType = ZVRProgrammeLicenceType::SERIES;
    data->dataType = ZVRProgrammeLicenceType::SERIES;
    if (!licence->AddSubLicence(child, -1)) {
      // The child holds this licence in its tree: adding it would make a cycle.
      licence->licenceType = licenceTypeBefore;
      data->dataType = dataTypeBefore;
      LogProgramme(u"Episode: " + QuotedText(child->GetTitle()) + u" holds series: " +
                   QuotedText(licence->GetTitle()) + u". Skipped.");
    }
  }
  // This must wait until the children are read. The count includes episodes from earlier elements,
  // so extending a series without naming any children leaves it a series.
  if (licence->isSeries() && licence->GetSubLicenceCount() == 0) {
    ConvertToSingle(*licence, *data, u"Series with 0 episodes found. Converted to single: ");
  }
  // With at least one child added the type would be SERIES by now, so an untyped licence that gets
  // here stands alone.
  if (licence->licenceType == -1 && licence->GetSubLicenceCount() == 0) {
    ConvertToSingle(*licence, *data, u"Licence without licenceType=-1 found.  Converted to single: ");
  }
  // The nested calls have queued their data already, so the data of the episodes is registered
  // before that of their header.
  item_.registrations.push_back([data] { GetProgrammeDataCollection().Add(data); });
  licence->SetOwner(TOwnedGameObject::OWNER_NOBODY);
  return licence;
}

// Makes a plain, fictional person for a staff member who could not be found. The person is noted
// in item_.persons at once, while the entry in the person collection is queued with the item's
// other registrations.
ProgrammePersonPtr TDatabaseLoader::StaffPerson(const XmlNode& member, StringView guid) {
  const String generator = TXmlHelper::FindValue(member, u"generator");
  auto person = std::make_shared<TProgrammePersonBase>();
  person->fictional = 1;
  if (!generator.empty()) {
    // If the generator returns nothing, the names stay empty and loading continues.
    if (const auto dataset = GetPersonGenerator()->GetUniqueDatasetFromString(generator)) {
      ProtectGeneratedName(dataset);
      person->firstName = dataset->firstName;
      person->lastName = dataset->lastName;
      person->countryCode = dataset->countryCode;
    }
  }
  String id(guid);
  // A made-up id depends only on the name, so the same name always gives the same id. In the
  // readable part dots vanish and spaces become dashes: "A. B." turns into "A-B". "A B" would read
  // the same there, but the hash of the unchanged name tells them apart.
  if (id.empty()) {
    const auto part = [](StringView name) { return ReplaceAll(ReplaceAll(name, u".", u""), u" ", u"-"); };
    id = u"person-created-" + Hashes::MD5(person->firstName + person->lastName).substr(0, 12) + u"-" +
         part(person->firstName) + u"-" + part(person->lastName);
  }
  // Comes after the id is built, because the id is formed from the names. Without a generator
  // there is no name, and the id serves as one.
  if (generator.empty() && person->firstName.empty()) person->firstName = id;
  person->SetGUID(id);
  item_.persons[id] = person;
  item_.registrations.push_back([person] { GetProgrammePersonBaseCollection().AddInsignificant(person); });
  return person;
}

// Roles -------------------------------------------------------------------------------------------

ProgrammeRolePtr TDatabaseLoader::LoadV3ProgrammeRoleFromNode(const XmlNode& node,
                                                              const std::shared_ptr<TXmlHelper>& xml) {
  // Roles and script templates carry their key in "guid", where the other readers expect "id".
  const String id = RequireID(node, u"guid");
  LoadV3ProgrammeRoleMetaDataFromNode(id, node, xml);
  auto& roles = GetProgrammeRoleCollection();
  auto role = roles.GetRole(id);
  if (role) {
    item_.extends = true;
  } else {
    role = std::make_shared<TProgrammeRole>();
    role->SetGUID(id);
  }
  // Init takes all values at once, so the present ones are passed as defaults; otherwise an
  // extending element would wipe whatever it does not name.
  role->Init(TXmlHelper::FindValue(node, u"first_name", role->firstName),
             TXmlHelper::FindValue(node, u"last_name", role->lastName),
             TXmlHelper::FindValue(node, u"title", role->title),
             TXmlHelper::FindValue(node, u"country", role->countryCode),
             ReadIntValue(*this, node, u"gender", role->gender),
             ReadIntValue(*this, node, u"fictional", role->fictional));
  roles.Add(role);
  ++programmeRolesCount;
  ++totalProgrammeRolesCount;
  return role;
}

// Script templates --------------------------------------------------------------------------------

ScriptTemplatePtr TDatabaseLoader::LoadV3ScriptTemplateFromNode(const XmlNode& node,
                                                                const std::shared_ptr<TXmlHelper>& xml,
                                                                const ScriptTemplatePtr& parent) {
  // Reads a template and then calls itself for its children. A new child begins as a copy of its
  // parent, so the template must be complete before the first child is read.
  const String id = RequireID(node, u"guid");
  LoadV3ScriptTemplateMetaDataFromNode(id, node, xml, parent);
  const int32_t product = ReadIntValue(*this, node, u"product", ZVRProgrammeProductType::MOVIE);
  // "licence_type" wins over "type", and SINGLE is used when neither is given: a type of 2 with a
  // licence_type of 3 gives 3.
  int32_t licenceType = ReadIntValue(*this, node, u"licence_type",
                                     ReadIntValue(*this, node, u"type", ZVRProgrammeLicenceType::SINGLE));
  // Both ranges are checked before the template is looked up, so an element with a bad value does
  // not alter an existing one.
  RequireRange(*this, node, u"licence type", licenceType, -1, ZVRProgrammeLicenceType::FRANCHISE);
  RequireRange(*this, node, u"product", product, ZVRProgrammeProductType::UNDEFINED, kHighestProductType);

  ScriptTemplatePtr script = GetScriptTemplateCollection().GetScriptTemplate(id);
  if (script) {
    item_.extends = true;
  } else {
    // Without a parent, or when the copy fails, the script starts blank.
    if (parent) script = CopyOfParentTemplate(parent);
    if (!script) script = std::make_shared<TScriptTemplate>();
    script->SetGUID(id);
    // What belongs to the parent alone is taken out of the copy: its texts, which would otherwise
    // be appended to, and its variables.
    script->title = std::make_shared<TLocalizedString>();
    script->description = std::make_shared<TLocalizedString>();
    script->templateVariables = nullptr;
    // While its children are read, the parent's list already holds the earlier ones. Without
    // clearing, the second child could start with its elder sibling as a child of its own.
    script->subScripts.clear();
    script->parentScriptGUID.clear();
  }
  // Also set for an existing template, which thereby follows the parent it is now listed under.
  if (parent) script->parentScriptGUID = parent->GetGUID();
  AppendLocalizedText(script->title, node, u"title");
  AppendLocalizedText(script->description, node, u"description");

  const XmlNode genresNode = TXmlHelper::FindChild(node, u"genres");
  static const NameList kGenreNames = {u"mainGenre", u"subGenres"};
  const DatabaseRecord genres(*this, genresNode, kGenreNames);
  // The default is 0 and not the current genre, so the main genre is neither inherited from a
  // parent nor kept by an extending element that omits it. Subgenres behave the other way and are
  // added to the existing ones.
  script->mainGenre = genres.Int(u"mainGenre", 0);
  AppendGenres(*this, genresNode, genres.Str(u"subGenres", String()), script->subGenres,
               [](int32_t genre) { return genre != 0; });

  using PercentSetter = void (TScriptTemplate::*)(float, float, float);
  using IntegerSetter = void (TScriptTemplate::*)(int32_t, int32_t, float);
  // Describes one range given in percent: the child element's name, the members that supply the
  // defaults and the setter that takes all three values. Thanks to it one loop serves all such
  // ranges.
  struct PercentRange {
    const char16_t* child;
    float TScriptTemplate::*min;
    float TScriptTemplate::*max;
    float TScriptTemplate::*slope;
    PercentSetter set;
  };
  // The counterpart for whole numbers such as blocks and price. The slope is a fraction here too
  // and is still given in percent.
  struct IntegerRange {
    const char16_t* child;
    int32_t TScriptTemplate::*min;
    int32_t TScriptTemplate::*max;
    float TScriptTemplate::*slope;
    IntegerSetter set;
  };
  using T = TScriptTemplate;
  // clang-format off
  static const PercentRange kPercentRanges[] = {
      {u"outcome",   &T::outcomeMin,   &T::outcomeMax,   &T::outcomeSlope,   &T::SetOutcomeRange},
      {u"review",    &T::reviewMin,    &T::reviewMax,    &T::reviewSlope,    &T::SetReviewRange},
      {u"speed",     &T::speedMin,     &T::speedMax,     &T::speedSlope,     &T::SetSpeedRange},
      {u"potential", &T::potentialMin, &T::potentialMax, &T::potentialSlope, &T::SetPotentialRange}};
  static const IntegerRange kIntegerRanges[] = {
      {u"blocks", &T::blocksMin, &T::blocksMax, &T::blocksSlope, &T::SetBlocksRange},
      {u"price",  &T::priceMin,  &T::priceMax,  &T::priceSlope,  &T::SetPriceRange}};
  // clang-format on
  static const NameList kRangeNames = {u"min", u"max", u"slope", u"value"};
  // The default of a percent is the current value x 100 (in float, as it was stored), truncated and
  // held to the int32 range: a range near its end may round just past it.
  const auto percent = [](float value) {
    // A stored 0.256 becomes 25.6 and then 25, which the callers turn into 0.25: digits beyond
    // whole percents are lost when an element names only part of a range.
    const float scaled = 100.0f * value;
    // The test has to come before the cast, because converting a real that does not fit into an
    // integer is undefined in C++.
    if (TruncatesToInt(scaled)) return static_cast<int32_t>(scaled);
    return scaled > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
  };
  T& target = *script;
  for (const auto& range : kPercentRanges) {
    const XmlNode rangeNode = TXmlHelper::FindChild(node, range.child);
    // An element that leaves the range out keeps the one the template has, which for a new child
    // is its parent's.
    if (!rangeNode) continue;
    const DatabaseRecord record(*this, rangeNode, kRangeNames);
    // A single "value" replaces the whole range: 40 sets both ends to 0.4 with a slope of 0.5. The
    // default -1 marks it as not given, so 0 is a valid value, and any negative one falls back to
    // min, max and slope.
    const int32_t value = record.Int(u"value", -1);
    if (value >= 0) {
      (target.*range.set)(0.01f * value, 0.01f * value, 0.5f);
    } else {
      (target.*range.set)(0.01f * record.Int(u"min", percent(target.*range.min)),
                          0.01f * record.Int(u"max", percent(target.*range.max)),
                          0.01f * record.Int(u"slope", percent(target.*range.slope)));
    }
  }
  for (const auto& range : kIntegerRanges) {
    const XmlNode rangeNode = TXmlHelper::FindChild(node, range.child);
    if (!rangeNode) continue;
    const DatabaseRecord record(*this, rangeNode, kRangeNames);
    // As above, but without the factor for the ends: 12 gives a range from 12 to 12. Only the
    // slope is scaled, so 50 becomes 0.5.
    const int32_t value = record.Int(u"value", -1);
    if (value >= 0) {
      (target.*range.set)(value, value, 0.5f);
    } else {
      (target.*range.set)(record.Int(u"min", target.*range.min), record.Int(u"max", target.*range.max),
                          0.01f * record.Int(u"slope", percent(target.*range.slope)));
    }
  }

  for (const XmlNode& jobNode : ChildrenNamed(TXmlHelper::FindChild(node, u"jobs"), u"job")) {
    const auto job = std::make_shared<TProgrammePersonJob>();
    // A job in a template has no person yet, hence the empty first argument. It states the
    // function, gender and country wanted, and possibly a role.
    job->Init(u"", ReadIntValue(*this, jobNode, u"function", 0), ReadIntValue(*this, jobNode, u"gender", 0),
              TXmlHelper::FindValue(jobNode, u"country"), TXmlHelper::FindValue(jobNode, u"role_guid"));
    const bool required = ReadIntValue(*this, jobNode, u"required", 0) != 0;
    const int32_t index = ReadIntValue(*this, jobNode, u"index", -1);
    // Required and random jobs form separate lists, and an index counts within its own list. An
    // index that names an existing job replaces it, which lets a child swap a job copied from its
    // parent. If there is none at that place, say index 5 in a list of two, the job is appended.
    if (required) {
      if (index >= 0 && script->GetJobAtIndex(index)) {
        script->SetJobAtIndex(index, job);
      } else {
        script->AddJob(job);
      }
    } else if (index >= 0 && script->GetRandomJobAtIndex(index)) {
      script->SetRandomJobAtIndex(index, job);
    } else {
      script->AddRandomJob(job);
    }
  }

  // Created here in any case, so that a script has its variables even if the element defines none.
  // The news reader leaves this to ReadTemplateVariables.
  script->CreateTemplateVariables();
  ReadTemplateVariables(node, [&] { return script->CreateTemplateVariables(); });

  script->scriptProductType = product;
  // As with programmes, an UNKNOWN type below a parent means an episode. A -1 is kept here and not
  // corrected.
  if (parent && licenceType == ZVRProgrammeLicenceType::UNKNOWN)
    licenceType = ZVRProgrammeLicenceType::EPISODE;
  script->scriptLicenceType = licenceType;

  // clang-format off
  static const NameList kScriptDataNames = {
      u"scriptflags", u"flags", u"flags_optional", u"keywords", u"productionBroadcastFlags",
      u"productionLicenceFlags", u"productionBroadcastLimit"};
  // clang-format on
  DatabaseRecord data(*this, TXmlHelper::FindChild(node, u"data"), kScriptDataNames);
  script->scriptFlags = data.Int(u"scriptflags", script->scriptFlags);
  script->flags = data.Int(u"flags", script->flags);
  script->flagsOptional = data.Int(u"flags_optional", script->flagsOptional);
  // Keywords are trimmed only; the news reader turns them to lower case.
  script->keywords = TrimText(data.Str(u"keywords", script->keywords));
  script->productionBroadcastFlags = data.Int(u"productionBroadcastFlags", script->productionBroadcastFlags);
  script->productionLicenceFlags = data.Int(u"productionLicenceFlags", script->productionLicenceFlags);
  script->productionBroadcastLimit = data.Int(u"productionBroadcastLimit", script->productionBroadcastLimit);
  // The year limits have no reads of their own in this method; they are handled by
  // ReadAvailability along with the script.
  ReadAvailability(data, node, script->availableScript, script->availableYearRangeFrom,
                   script->availableYearRangeTo);

  // Must stay behind all the reads above: each new child copies this template as it is now, and a
  // field set later would not reach it.
  for (const XmlNode& childNode :
       ChildrenNamed(TXmlHelper::FindChild(node, u"children"), u"scripttemplate")) {
    // The link is kept on both sides: the child has already stored this script's GUID as its
    // parent, and the script takes the child into its list.
    if (const auto child = LoadV3ScriptTemplateFromNode(childNode, xml, script)) script->AddSubScript(child);
  }
  // The template is added and counted only when the queued call runs. The lambda uses the loader's
  // counters through this, so the loader must still exist then. Children have queued theirs first
  // and are added before their parent.
  item_.registrations.push_back([this, script] {
    GetScriptTemplateCollection().Add(script);
    ++scriptTemplatesCount;
    ++totalscriptTemplatesCount;
  });
  return script;
}
