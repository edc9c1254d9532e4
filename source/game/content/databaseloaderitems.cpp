// The database readers of people, ad contract templates, news templates and achievements.

#include "Qelt/core/logger.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/gfx/helper.h"
#include "game/base/gameconstants.h"
#include "game/base/scriptexpression.h"
#include "game/base/worldtime.h"
#include "game/content/databaseloader.h"
#include "game/content/databaseloaderrecord.h"
#include "game/content/programmeperson.h"
#include "game/persongenerator/persongenerator.h"

namespace {

// The "available" value as the NOT_AVAILABLE broadcast flag: default available unless flagged.
void ReadAvailable(const DatabaseRecord& record, TBroadcastMaterialSourceBase& source) {
  // The flag's present state is the fallback, negated twice because the data says "available" and
  // the flag says the opposite: for a flagged source the default is false, and !false sets the
  // flag again.
  const bool flagged = source.hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE);
  source.SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE,
                          !record.Bool(u"available", !flagged));
}

// A non-empty availability script that the expression engine refuses is reported and kept.
void CheckScript(StringView kind, StringView guid, StringView script) {
  // An empty script means no condition and is not shown to the engine. Nothing is returned to the
  // caller, so loading goes on whatever the check finds.
  if (script.empty() || GetScriptExpression().IsValid(script)) return;
  TLogger::Log(u"DB", u"Script of " + String(kind) + u" " + QuotedText(guid) + u" contains errors:",
               LOG_WARNING);
  // The text is taken from the expression state right after the failed check, before another
  // script can be evaluated.
  TLogger::Log(u"DB", ScriptExpressionState().errorText, LOG_WARNING);
}

// A celebrity that takes over every value of the plain person (the database names it as one).
CelebrityPtr ToCelebrity(const ProgrammePersonPtr& person) {
  // The result is a separate object. Pointers to the plain person held elsewhere still refer to
  // the old one, so the caller has to file the celebrity in its place.
  auto celebrity = std::make_shared<TProgrammePerson>();
  // target wraps the very object that is returned, so the values taken over through it end up in
  // celebrity.
  Value target(celebrity);
  THelper::TakeOverObjectValues(Value(person), target);
  return celebrity;
}

}  // namespace

// People ------------------------------------------------------------------------------------------

ProgrammePersonPtr TDatabaseLoader::LoadV3ProgrammePersonBaseFromNode(const XmlNode& node,
                                                                      const std::shared_ptr<TXmlHelper>& xml,
                                                                      int32_t isCelebrity) {
  // Values are applied in layers, each using the result of the one before as its default: the
  // stored or generated person, then the node's own values, then for celebrities <images>,
  // <details> and <data>. A gender of 1 on the node and 2 in <details> thus ends as 2. The person
  // is filed in the collection only after all layers are read.
  const String id = RequireID(node, u"id");
  LoadV3ProgrammePersonBaseMetaDataFromNode(id, node, xml, isCelebrity);
  auto& people = GetProgrammePersonBaseCollection();
  ProgrammePersonPtr person = people.GetByGUID(id);
  if (person) {
    item_.extends = true;
    // Only the local pointer changes here; the collection still holds the plain person until the
    // end of the method, where the entry is looked up again and exchanged.
    if (isCelebrity && !std::dynamic_pointer_cast<TProgrammePerson>(person)) person = ToCelebrity(person);
    TLogger::Log(u"LoadV3ProgrammePersonBaseFromNode()",
                 u"Extending programmePersonBase " + QuotedText(person->GetFullName()) + u". GUID=" +
                     person->GetGUID(),
                 LOG_XML);
  } else {
    person = isCelebrity ? std::make_shared<TProgrammePerson>() : std::make_shared<TProgrammePersonBase>();
    person->SetGUID(id);
  }
  static const NameList kPersonNames = {u"first_name", u"last_name", u"nick_name", u"fictional",
                                        u"levelup",    u"country",   u"job",       u"gender",
                                        u"generator",  u"face_code", u"bookable"};
  const DatabaseRecord data(*this, node, kPersonNames);
  // A generated name is written into the person first and then serves as the default below, so an
  // explicit first_name, last_name or country still wins over the generator.
  const String generator = data.Str(u"generator", String());
  std::shared_ptr<TPersonGeneratorEntry> dataset;
  if (!generator.empty()) {
    dataset = GetPersonGenerator()->GetUniqueDatasetFromString(generator);
    if (dataset) {
      person->firstName = dataset->firstName;
      person->lastName = dataset->lastName;
      person->countryCode = dataset->countryCode;
    } else {
      // When the generator string yields no dataset, the id stands in as first name, unless the
      // data gives one.
      person->firstName = id;
    }
    // Set for each person with a generator value, whether or not a dataset came back. It is again
    // only a default: "fictional" in the data can override it.
    person->fictional = 1;
  }
  person->SetFirstName(data.Str(u"first_name", person->firstName));
  person->SetLastName(data.Str(u"last_name", person->lastName));
  person->SetNickName(data.Str(u"nick_name", person->nickName));
  person->fictional = data.Bool(u"fictional", person->fictional);
  person->bookable = data.Bool(u"bookable", person->bookable);
  person->countryCode = data.Str(u"country", person->countryCode);
  person->canLevelUp = data.Int(u"levelup", person->canLevelUp);
  // Unlike the neighbouring fields, the default is 0 and not the present job value, so an element
  // without a job hands no job to SetJob.
  person->SetJob(data.Int(u"job", 0), 1);
  person->gender = data.Int(u"gender", person->gender);
  person->faceCode = data.Str(u"face_code", person->faceCode);
  // The dataset gets the final name before it is protected. If the generator gave A and the data
  // says B, the person is called B, and B is what ProtectGeneratedName must see; moving this above
  // the name setters would protect A.
  if (dataset) {
    dataset->firstName = person->firstName;
    dataset->lastName = person->lastName;
    ProtectGeneratedName(dataset);
  }
  // The test is on the object's type and not on isCelebrity, so a person who is already stored as
  // a celebrity gets these values read even when the element is a plain one.
  if (const auto celebrity = std::dynamic_pointer_cast<TProgrammePerson>(person)) {
    static const NameList kImageNames = {u"face_code"};
    const DatabaseRecord images(*this, TXmlHelper::FindChild(node, u"images"), kImageNames);
    // A face code in <images> takes precedence over one given on the node itself, which was stored
    // above and is the default here.
    celebrity->faceCode = images.Str(u"face_code", celebrity->faceCode);
    static const NameList kDetailNames = {u"gender",  u"birthday",  u"deathday",
                                          u"country", u"fictional", u"job"};
    const DatabaseRecord details(*this, TXmlHelper::FindChild(node, u"details"), kDetailNames);
    celebrity->gender = details.Int(u"gender", celebrity->gender);
    celebrity->SetDayOfBirth(details.Str(u"birthday", celebrity->dayOfBirth));
    celebrity->SetDayOfDeath(details.Str(u"deathday", celebrity->dayOfDeath));
    celebrity->countryCode = details.Str(u"country", celebrity->countryCode);
    // This is the last word on "fictional", and it decides below whether random attributes are
    // drawn.
    celebrity->fictional = details.Int(u"fictional", celebrity->fictional);
    celebrity->SetJob(details.Int(u"job", 0), 1);
    static const NameList kCelebrityNames = {u"skill",     u"fame",     u"scandalizing", u"price_mod",
                                             u"power",     u"humor",    u"charisma",     u"appearance",
                                             u"topgenre1", u"topgenre2"};
    // The fields in the loop are read alike, so each data name is paired with a pointer to its
    // member and the current value is the default. Each name used there also stands in
    // kCelebrityNames.
    const DatabaseRecord values(*this, TXmlHelper::FindChild(node, u"data"), kCelebrityNames);
    // clang-format off
    for (const auto& [name, field] : {std::pair{u"skill", &TProgrammePerson::skill},
                                      std::pair{u"fame", &TProgrammePerson::fame},
                                      std::pair{u"scandalizing", &TProgrammePerson::scandalizing},
                                      std::pair{u"price_mod", &TProgrammePerson::priceModifier},
                                      std::pair{u"power", &TProgrammePerson::power},
                                      std::pair{u"humor", &TProgrammePerson::humor},
                                      std::pair{u"charisma", &TProgrammePerson::charisma},
                                      std::pair{u"appearance", &TProgrammePerson::appearance}}) {
      // clang-format on
      celebrity.get()->*field = values.Percent(name, celebrity.get()->*field);
    }
    // Zero counts as "not given" and becomes the neutral factor 1, so a price_mod of 0 in the data
    // also ends as 1.0. It has to follow the loop, which may have just read the value.
    if (celebrity->priceModifier == 0) celebrity->priceModifier = 1.0f;
    celebrity->topGenre1 = values.Int(u"topgenre1", celebrity->topGenre1);
    celebrity->topGenre2 = values.Int(u"topgenre2", celebrity->topGenre2);
    // Drawn last, when the values from the data are already in place and can be seen by
    // SetRandomAttributes.
    if (celebrity->fictional) celebrity->SetRandomAttributes(1);
  }
  // An extended person is filed again, so that a celebrity replaces the plain entry.
  if (const auto known = people.GetByGUID(id)) {
    // The entry is looked up by id instead of using person, because the two differ when the plain
    // person was turned into a celebrity above. It is taken out of both lists, as this code does
    // not track which of them holds it. For a new id nothing is found and nothing removed.
    people.RemoveInsignificant(known);
    people.RemoveCelebrity(known);
  }
  if (isCelebrity) {
    people.AddCelebrity(person);
  } else {
    people.AddInsignificant(person);
  }
  return person;
}

// Ad contract templates --------------------------------------------------------------------------

std::shared_ptr<TAdContractBase> TDatabaseLoader::LoadV3AdContractBaseFromNode(
    const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml) {
  // An existing template is changed in place, with its current values as defaults; a new one is
  // filled first and added to the collection as the last step. An error raised on the way
  // therefore leaves no half-read new contract in the collection.
  const String id = RequireID(node, u"id");
  const auto meta = LoadV3AdContractBaseMetaDataFromNode(id, node, xml);
  // The creator is checked before the collection is searched, so a refused element neither creates
  // a contract nor touches an existing one. The caller gets null.
  if (!IsAllowedUser(meta->GetString(Value(u"createdBy")), u"adcontract")) return nullptr;
  auto& bases = GetAdContractBaseCollection();
  auto base = bases.GetByGUID(id);
  // Remembered here because base is no longer null once it has been created, and the end of the
  // method needs to know.
  const bool isNew = !base;
  if (isNew) {
    base = std::make_shared<TAdContractBase>();
    base->SetGUID(id);
  } else {
    item_.extends = true;
    TLogger::Log(u"LoadV3AdContractBaseFromNode()",
                 u"Extending adContract " + QuotedText(base->GetTitle()) + u". GUID=" + base->GetGUID(),
                 LOG_XML);
  }
  AppendLocalizedText(base->title, node, u"title");
  AppendLocalizedText(base->description, node, u"description");

  // Kept in a variable because TruncateToField below needs the node in addition to the record made
  // from it.
  const XmlNode dataNode = TXmlHelper::FindChild(node, u"data");
  // clang-format off
  static const NameList kAdDataNames = {
      u"infomercial", u"quality", u"repetitions", u"fix_price", u"duration", u"profit", u"penalty",
      u"pro_pressure_groups", u"contra_pressure_groups", u"infomercial_profit", u"fix_infomercial_profit",
      u"year_range_from", u"year_range_to", u"available", u"blocks"};
  // clang-format on
  DatabaseRecord data(*this, dataNode, kAdDataNames);
  base->infomercialAllowed = data.Bool(u"infomercial", base->infomercialAllowed);
  base->quality = data.Percent(u"quality", base->quality);
  ReadAvailable(data, *base);
  // The year limits are read here first; ReadAvailability below gets the same two fields together
  // with the script.
  base->availableYearRangeFrom = data.Int(u"year_range_from", base->availableYearRangeFrom);
  base->availableYearRangeTo = data.Int(u"year_range_to", base->availableYearRangeTo);
  base->blocks = data.Int(u"blocks", base->blocks);
  base->spotCount = data.Int(u"repetitions", base->spotCount);
  base->fixedPrice = data.Bool(u"fix_price", base->fixedPrice);
  base->daysToFinish = data.Int(u"duration", base->daysToFinish);
  base->proPressureGroups = data.Int(u"pro_pressure_groups", base->proPressureGroups);
  base->contraPressureGroups = data.Int(u"contra_pressure_groups", base->contraPressureGroups);
  base->profitBase = data.Float(u"profit", base->profitBase);
  base->penaltyBase = data.Float(u"penalty", base->penaltyBase);
  // Whole numbers written as reals: each must fit the int32 field when truncated.
  for (const auto& [name, field] :
       {std::pair{u"infomercial_profit", &TAdContractBase::infomercialProfitBase},
        std::pair{u"fix_infomercial_profit", &TAdContractBase::fixedInfomercialProfit}}) {
    // The current whole number is turned into a real only to serve as the default; the result is
    // cut back on the next line, so 1500.75 in the data is stored as 1500.
    const float value = data.Float(name, static_cast<float>(base.get()->*field));
    base.get()->*field = TruncateToField(*this, dataNode, name, value);
  }
  // Zero means that no infomercial profit is known, and a tenth of the normal profit is used: a
  // profit of 1505 gives 150.5, stored as 150. This needs profitBase to be read already. The
  // result is kept like a given value: if a later element raises the profit to 3000 without naming
  // infomercial_profit, the 150 stays.
  if (base->infomercialProfitBase == 0) {
    base->infomercialProfitBase =
        TruncateToField(*this, dataNode, u"infomercial_profit (a tenth of profit)", base->profitBase * 0.1);
  }

  // ReadAvailability works on the <data> record here, before <conditions> is added to it. The news
  // reader passes its <conditions> record instead.
  ReadAvailability(data, node, base->availableScript, base->availableYearRangeFrom,
                   base->availableYearRangeTo);
  // Checked after ReadAvailability, so that the script tested is the one the contract ends up
  // with.
  CheckScript(u"AdContract", base->GetGUID(), base->availableScript);

  // clang-format off
  static const NameList kAdConditionNames = {
      u"min_audience", u"min_image", u"target_group", u"allowed_programme_type", u"allowed_genre",
      u"allowed_programme_flag", u"prohibited_genre", u"prohibited_programme_type",
      u"prohibited_programme_flag"};
  // clang-format on
  data.Add(TXmlHelper::FindChild(node, u"conditions"), kAdConditionNames);
  // From here on the record also covers <conditions>, which was added just above. The current
  // values remain the defaults, so an extending element needs to name only the conditions it
  // changes.
  base->minAudienceBase = data.Percent(u"min_audience", base->minAudienceBase);
  base->minImage = data.Percent(u"min_image", base->minImage);
  base->limitedToTargetGroup = data.Int(u"target_group", base->limitedToTargetGroup);
  base->limitedToProgrammeGenre = data.Int(u"allowed_genre", base->limitedToProgrammeGenre);
  base->limitedToProgrammeType = data.Int(u"allowed_programme_type", base->limitedToProgrammeType);
  base->limitedToProgrammeFlag = data.Int(u"allowed_programme_flag", base->limitedToProgrammeFlag);
  base->forbiddenProgrammeGenre = data.Int(u"prohibited_genre", base->forbiddenProgrammeGenre);
  base->forbiddenProgrammeType = data.Int(u"prohibited_programme_type", base->forbiddenProgrammeType);
  base->forbiddenProgrammeFlag = data.Int(u"prohibited_programme_flag", base->forbiddenProgrammeFlag);

  LoadV3EffectsFromNode(base, node, xml);
  LoadV3ModifiersFromNode(base, node, xml);
  // An extended contract is in the collection already and was counted when it was added, so both
  // counters rise for new ones only.
  if (isNew) {
    bases.Add(base);
    ++contractsCount;
    ++totalContractsCount;
  }
  return base;
}

// News event templates ---------------------------------------------------------------------------

NewsEventTemplatePtr TDatabaseLoader::LoadV3NewsEventTemplateFromNode(
    const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml) {
  // Follows the same pattern as the ad contracts: find or create by id, read with the current
  // values as defaults, add a new template at the end. Unlike there, no check of the creator takes
  // place.
  const String id = RequireID(node, u"id");
  LoadV3NewsEventMetaDataFromNode(id, node, xml);
  auto& templates = GetNewsEventTemplateCollection();
  auto news = templates.GetByGUID(id);
  const bool isNew = !news;
  if (isNew) {
    news = std::make_shared<TNewsEventTemplate>();
    news->SetGUID(id);
  } else {
    item_.extends = true;
    TLogger::Log(
        u"LoadV3NewsEventTemplateFromNodeFromNode()",
        u"Extending newsEventTemplate " + QuotedText(news->GetTitle()) + u". GUID=" + news->GetGUID(),
        LOG_XML);
  }
  AppendLocalizedText(news->title, node, u"title");
  AppendLocalizedText(news->description, node, u"description");
  // The default is InitialNews and not the template's current type, so an element that extends a
  // FollowingNews template has to repeat the type to keep it.
  news->newsType = ReadIntValue(*this, node, u"type", ZVRNewsType::InitialNews);
  // The type must lie between InitialNews and FollowingNews, both included.
  RequireRange(*this, node, u"news type", news->newsType, ZVRNewsType::InitialNews,
               ZVRNewsType::FollowingNews);

  static const NameList kNewsDataNames = {u"genre", u"price",    u"quality",    u"available",
                                          u"flags", u"keywords", u"happen_time"};
  const DatabaseRecord data(*this, TXmlHelper::FindChild(node, u"data"), kNewsDataNames);
  news->flags = data.Int(u"flags", news->flags);
  // The genre is range-checked after reading, so the check covers a value kept from an existing
  // template as well as one from the data. Valid are 0 to count - 1.
  news->genre = data.Int(u"genre", news->genre);
  RequireRange(*this, TXmlHelper::FindChild(node, u"data"), u"news genre", news->genre, 0,
               ZVRNewsGenre::count - 1);
  // Lower-casing also runs over keywords the template already had, which changes nothing for those
  // stored through here before.
  news->keywords = ToLowerText(data.Str(u"keywords", news->keywords));
  ReadAvailable(data, *news);
  news->quality = data.Percent(u"quality", news->quality);
  // The price is kept as a modifier and not as a field of its own. A template that has none yet
  // starts from the factor 1.0.
  news->SetModifier(u"price", data.Float(u"price", news->GetModifier(u"price", 1.0f)));
  // The text is a comma-separated list whose first number picks the time rule and whose other
  // numbers are its parameters: "2,5,10" calls CalcTime_Auto with rule 2 and the parameters 5 and
  // 10.
  const String happenTime = data.Str(u"happen_time", String());
  if (!happenTime.empty()) {
    const std::vector<int> values = StringHelper::StringToIntArray(happenTime, u",");
    // A first value of -1 means that no time is given. The template then keeps the happenTime it
    // had, as it does for an empty text.
    if (!values.empty() && values[0] != -1) {
      // The values the data gave, at most eight: the rule's rows are chosen by their count.
      std::vector<int32_t> parameters(values.begin() + 1, values.end());
      if (parameters.size() > 8) parameters.resize(8);
      news->happenTime = GetWorldTime().CalcTime_Auto(values[0], parameters);
    }
  }

  static const NameList kNewsConditionNames = {u"year_range_from", u"year_range_to"};
  // The year limits of news are read from <conditions>, while ad contracts have them in <data>.
  DatabaseRecord conditions(*this, TXmlHelper::FindChild(node, u"conditions"), kNewsConditionNames);
  ReadAvailability(conditions, node, news->availableScript, news->availableYearRangeFrom,
                   news->availableYearRangeTo);
  CheckScript(u"NewsEventTemplate", news->GetGUID(), news->availableScript);

  // The present modifier goes in and the result is stored back, so an extending element works on
  // what the template already has.
  news->targetGroupAttractivityMod =
      GetV3TargetgroupAttractivityModFromNode(news->targetGroupAttractivityMod, node, xml);
  LoadV3EffectsFromNode(news, node, xml);
  LoadV3ModifiersFromNode(news, node, xml);
  // The creation of the variables is passed as a call, which leaves it to ReadTemplateVariables
  // whether and when the template gets them.
  ReadTemplateVariables(node, [&] { return news->CreateTemplateVariables(); });
  if (isNew) {
    templates.Add(news);
    ++totalNewsCount;
    // Following news is left out of newsCount but is part of the total: one initial and two
    // following templates raise newsCount by 1 and totalNewsCount by 3.
    if (news->newsType != ZVRNewsType::FollowingNews) ++newsCount;
  }
  return news;
}

// Achievements ------------------------------------------------------------------------------------

std::shared_ptr<TAchievement> TDatabaseLoader::LoadV3AchievementFromNode(
    const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml) {
  // The achievement's own values are read first, then its tasks and rewards, which are objects of
  // their own with their own ids. Their links are only queued, so an achievement added below does
  // not hold the new ones yet.
  const String id = RequireID(node, u"id");
  LoadV3AchievementElementsMetaDataFromNode(id, node, xml);
  auto& achievements = GetAchievementCollection();
  auto achievement = achievements.GetAchievement(id);
  const bool isNew = !achievement;
  if (isNew) {
    achievement = std::make_shared<TAchievement>();
    achievement->SetGUID(id);
  } else {
    item_.extends = true;
    // An element without children adds no content, so it is marked as extending but not logged.
    if (!TXmlHelper::GetNodeChildElements(node).empty()) {
      TLogger::Log(u"LoadV3AchievementFromNode()",
                   u"Extending achievement " + QuotedText(achievement->GetTitle()) + u". GUID=" +
                       achievement->GetGUID(),
                   LOG_XML);
    }
  }
  AppendLocalizedText(achievement->title, node, u"title");
  AppendLocalizedText(achievement->text, node, u"text");
  static const NameList kAchievementNames = {u"flags", u"category",        u"group",
                                             u"index", u"sprite_finished", u"sprite_unfinished"};
  const DatabaseRecord data(*this, TXmlHelper::FindChild(node, u"data"), kAchievementNames);
  achievement->flags = data.Int(u"flags", achievement->flags);
  achievement->category = data.Int(u"category", achievement->category);
  achievement->group = data.Int(u"group", achievement->group);
  achievement->index = data.Int(u"index", achievement->index);
  achievement->spriteFinished = data.Str(u"sprite_finished", achievement->spriteFinished);
  achievement->spriteUnfinished = data.Str(u"sprite_unfinished", achievement->spriteUnfinished);
  // Each pair names a list element and the entries expected in it; an achievement may lack either
  // list.
  for (const auto& [list, kind] : {std::pair{u"tasks", u"task"}, std::pair{u"rewards", u"reward"}}) {
    const XmlNode elements = TXmlHelper::FindChild(node, list);
    if (!elements) continue;
    for (const XmlNode& element : TXmlHelper::GetNodeChildElements(elements)) {
      // The comparison ignores case, so <Task> is accepted like <task>, and elements of other
      // names are passed over. The returned 0 or 1 is not used: a task that is left out does not
      // stop the achievement.
      if (ToLowerText(element->Name()) == kind)
        LoadV3AchievementElementFromNode(kind, achievement, element, xml);
    }
  }
  // Only a new achievement is added and counted; an extended one was changed in place.
  if (isNew) {
    achievements.AddAchievement(achievement);
    ++achievementCount;
    ++totalAchievementCount;
  }
  return achievement;
}

// Reads one task or reward; both run through the same code by way of their common base type. It
// returns 1 when the element was read and its registration queued, and 0 when it was left out. A
// new element without a "type" raises an error instead, which ends the reading of the whole
// achievement.
int32_t TDatabaseLoader::LoadV3AchievementElementFromNode(StringView kind,
                                                          const std::shared_ptr<TAchievement>& achievement,
                                                          const XmlNode& node,
                                                          const std::shared_ptr<TXmlHelper>&) {
  const String id = RequireID(node, u"id");
  const bool isTask = kind == u"task";
  auto& achievements = GetAchievementCollection();
  std::shared_ptr<TAchievementBaseType> element;
  if (isTask) {
    element = achievements.GetTask(id);
  } else {
    element = achievements.GetReward(id);
  }
  if (element && !TXmlHelper::GetNodeChildElements(node).empty()) {
    TLogger::Log(u"LoadV3AchievementElementFromNode()",
                 u"Extending achievement " + String(kind) + u" " + QuotedText(element->GetTitle()) +
                     u". GUID=" + element->GetGUID(),
                 LOG_XML);
  }
  // The kind of an element is fixed when it is created. For an existing one <data> is not read
  // again, and only its title and text are extended below.
  if (!element) {
    const XmlNode dataNode = TXmlHelper::FindChild(node, u"data");
    const auto data = TXmlHelper::LoadAllValuesToData(dataNode, nullptr);
    // Without a <data> child there is no type either, and the error then points at the element
    // itself.
    if (!data->Has(Value(u"type"))) {
      ThrowNodeError(u"DB: <" + String(kind) + u"> is missing \"type\".", dataNode ? dataNode : node);
    }
    const String type = data->GetString(Value(u"type"));
    // A type that is present but empty leaves the element out without a warning, in contrast to
    // one that is absent.
    if (type.empty()) return 0;
    // Creators are registered under the joined name: the kind "task" with the type "abc" is looked
    // up as "task::abc".
    const String name = String(kind) + u"::" + type;
    // Asked before creating, so that an unknown kind and a creator that refuses its data lead to
    // different warnings.
    if (!TAchievementCollection::HasElement(name)) {
      Warn(node, u"Achievement " + String(kind) + u" kind " + QuotedText(name) +
                     u" has no registered creator; the " + String(kind) + u" " + QuotedText(id) +
                     u" is left out.");
      return 0;
    }
    element = TAchievementCollection::CreateElement(name, data);
    if (!element) {
      Warn(node, u"Achievement " + String(kind) + u" " + QuotedText(id) + u" of kind " + QuotedText(name) +
                     u" refused its data and is left out.");
      return 0;
    }
    element->SetGUID(id);
  }
  AppendLocalizedText(element->title, node, u"title");
  AppendLocalizedText(element->text, node, u"text");
  // Nothing is linked yet: the achievement learns the id, and the collection the element, when the
  // queued call runs. The lambda holds both objects by shared pointer, so they live until then. An
  // existing element is queued as well, which is how it becomes part of a further achievement.
  item_.registrations.push_back([achievement, element, id, isTask] {
    auto& collection = GetAchievementCollection();
    if (isTask) {
      achievement->AddTask(id);
      collection.AddTask(element);
    } else {
      achievement->AddReward(id);
      collection.AddReward(element);
    }
  });
  return 1;
}
