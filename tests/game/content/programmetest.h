// The fixture of the programme tests: the content fixture plus programme data, the data
// collection and celebrities, the world clock set to 1985, and small makers of programmes,
// persons, cast entries, genre definitions and recording effects.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/logger.h"
#include "Qelt/core/reflection.h"
#include "Qelt/gfx/helper.h"
#include "contenttest.h"
#include "game/base/gamemodifier.h"
#include "game/broadcast/genredefinition.h"
#include "game/content/programmedata.h"
#include "game/content/programmedatacollection.h"
#include "game/content/programmeperson.h"

// An effect that writes "label source=<GUID> player=<id>" to a log every time its trigger is
// updated (a plain modifier would run once and expire, hiding a second run). It keeps neither the
// parameters nor the programme.
class TRecordingEffect : public TGameModifierBase {
  ZEVRA_TYPE(TRecordingEffect, TGameModifierBase)

  String label;
  std::shared_ptr<std::vector<String>> log;

  int32_t Update(const std::shared_ptr<TData>& params) override {
    const auto source = params ? params->Get(u"source").As<TGameObject>() : nullptr;
    log->push_back(label + u" source=" + (source ? source->GetGUID() : String(u"none")) + u" player=" +
                   IntToText(params ? params->GetInt(u"playerID", 0) : 0));
    return 1;
  }
};

// A text of a value's whole content: texts as they are, arrays, lists and maps by element, data
// records and localized strings by their text forms, other objects by their registered fields
// (caches, marked NoClone, left out) down to a few levels.
inline String Fingerprint(const Value& value, int depth = 4) {
  if (value.IsNull()) return u"null";
  if (value.IsText()) return u"'" + value.Text() + u"'";
  if (depth == 0) return u"...";
  const auto join = [&](const std::vector<Value>& items) {
    String text = u"[";
    for (const Value& item : items) text += Fingerprint(item, depth - 1) + u",";
    return text + u"]";
  };
  if (const auto array = value.As<TArray>()) {
    std::vector<Value> items;
    for (int i = 0; i < array->Length(); ++i) items.push_back(array->Get(i));
    return join(items);
  }
  if (const auto list = value.As<TList>()) return join(list->ToVector());
  if (const auto map = value.As<TMap>()) {
    String text = u"{";
    for (const auto& [key, item] : *map)
      text += Fingerprint(key, 1) + u":" + Fingerprint(item, depth - 1) + u",";
    return text + u"}";
  }
  if (const auto data = value.As<TData>()) return u"TData" + data->ToString();
  if (const auto text = value.As<TLocalizedString>()) return text->SerializeTLocalizedStringToString();
  TTypeId* type = TTypeId::ForObject(value);
  String text = type ? type->Name() + u"{" : String(u"?{");
  if (type) {
    for (TField* field : type->EnumFields()) {
      if (!field->MetaData(u"NoClone").empty()) continue;
      text += field->Name() + u"=" + Fingerprint(field->Get(value.Object()), depth - 1) + u";";
    }
  }
  return text + u"}";
}

// The clone made by THelper::CloneObject has every registered field of source (each of which the
// test set away from a fresh object's value), and none of the caches.
template <class T>
void ExpectClonedWithoutCaches(const std::shared_ptr<T>& source) {
  const auto clone = THelper::CloneObject(Value(source)).template As<T>();
  ASSERT_NE(clone, nullptr);
  const auto fresh = std::make_shared<T>();
  for (TField* field : TTypeId::ForObject(Value(source))->EnumFields()) {
    const String name = field->Name();
    const String cloned = Fingerprint(field->Get(clone));
    if (!field->MetaData(u"NoClone").empty()) {
      EXPECT_TRUE(cloned == u"null" || cloned == u"[]" || cloned == u"'0'")
          << "cache cloned: " << ToUtf8(name);
      continue;
    }
    const String original = Fingerprint(field->Get(source));
    EXPECT_EQ(cloned, original) << ToUtf8(name);
    if (name != u"id") {
      EXPECT_NE(original, Fingerprint(field->Get(fresh))) << "set in the test: " << ToUtf8(name);
    }
  }
}

class ProgrammeTest : public GameContentTest {
 protected:
  ProgrammeTest() {
    InitModuleProgrammeDataCollection();
    InitModuleProgrammePerson();
    TLogger::ResetForTests();
    clock().SetTimeGone(At(1985, 5, 12));
  }

  static TWorldTime& clock() { return GetWorldTime(); }
  // Game seconds of a year, day of the year (0 to 11) and hour.
  static double At(int32_t year, int32_t day = 0, int32_t hour = 0, int32_t minute = 0) {
    return GetWorldTime().MakeTime(year, day, hour, minute, 0);
  }
  static constexpr double kDay = 86400;

  // A programme data object of that genre released at the time (not added to the collection).
  static ProgrammeDataPtr Programme(double releaseTime = -1, int32_t genre = 0) {
    auto data = std::make_shared<TProgrammeData>();
    data->releaseTime = static_cast<int64_t>(releaseTime);
    data->genre = genre;
    return data;
  }

  // The same, added to the collection.
  static ProgrammeDataPtr Added(double releaseTime = -1, int32_t genre = 0) {
    auto data = Programme(releaseTime, genre);
    GetProgrammeDataCollection().Add(data);
    return data;
  }

  static std::shared_ptr<TLocalizedString> Text(StringView english) {
    auto text = std::make_shared<TLocalizedString>();
    text->Set(String(english), Value(u"en"));
    return text;
  }

  // An insignificant person in the collection, fictional and able to level up.
  static ProgrammePersonPtr Person(StringView first, StringView last) {
    auto person = std::make_shared<TProgrammePersonBase>();
    person->SetFirstName(first);
    person->SetLastName(last);
    person->fictional = 1;
    GetProgrammePersonBaseCollection().AddInsignificant(person);
    return person;
  }

  static ProgrammePersonJobPtr Job(const ProgrammePersonPtr& person, int32_t job, StringView role = u"") {
    auto entry = std::make_shared<TProgrammePersonJob>();
    entry->Init(person ? person->GetGUID() : String(u"missing-person"), job, 0, u"", role);
    return entry;
  }

  // Files a movie genre definition with these weights under the genre.
  static std::shared_ptr<TMovieGenreDefinition> Genre(int32_t genre, float outcome, float review,
                                                      float speed) {
    auto definition = std::make_shared<TMovieGenreDefinition>();
    definition->InitBasic(genre, nullptr);
    definition->OutcomeMod = outcome;
    definition->ReviewMod = review;
    definition->SpeedMod = speed;
    GetMovieGenreDefinitionCollection().Set(genre, definition);
    return definition;
  }

  // Adds a recording effect under the trigger that logs into effects.
  void Record(const ProgrammeDataPtr& data, StringView trigger) {
    auto effect = std::make_shared<TRecordingEffect>();
    effect->label = String(trigger);
    effect->log = effectLog;
    data->effects->AddEntry(trigger, effect);
  }

  std::shared_ptr<std::vector<String>> effectLog = std::make_shared<std::vector<String>>();
};
