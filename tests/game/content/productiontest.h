// The fixture of the production tests: the script fixture with the production modules, builders of
// companies, persons and scripts with a cast, and a recorder of the production events.
#pragma once

#include <vector>

#include "Qelt/core/eventmanager.h"
#include "game/content/productionconceptcollection.h"
#include "game/content/programmeperson.h"
#include "scripttest.h"

class ProductionTest : public ScriptTest {
 protected:
  ProductionTest() { InitModuleProductionConcept(); }

  static ProductionCompanyPtr MakeCompany(int32_t level = 1) {
    auto company = std::make_shared<TProductionCompanyBase>();
    company->SetLevel(level);
    return company;
  }

  // An insignificant person (or a celebrity) of the job and gender, in the person collection.
  static ProgrammePersonPtr AddPerson(StringView first, int32_t job, int32_t gender = 0) {
    auto person = MakePerson<TProgrammePersonBase>(first, job, gender);
    GetProgrammePersonBaseCollection().AddInsignificant(person);
    return person;
  }
  static CelebrityPtr AddCelebrity(StringView first, int32_t job, int32_t gender = 0) {
    auto person = MakePerson<TProgrammePerson>(first, job, gender);
    GetProgrammePersonBaseCollection().AddCelebrity(person);
    return person;
  }
  template <class Person>
  static std::shared_ptr<Person> MakePerson(StringView first, int32_t job, int32_t gender) {
    auto person = std::make_shared<Person>();
    person->SetFirstName(first);
    person->SetJob(job, 1);
    person->gender = gender;
    return person;
  }

  // A movie script of one block asking for these jobs (gender 0 each unless given).
  static ScriptPtr MakeCastScript(const std::vector<int32_t>& jobs,
                                  const std::vector<int32_t>& genders = {}) {
    auto script = MakeScript();
    script->blocks = 1;
    script->scriptProductType = ZVRProgrammeProductType::MOVIE;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      script->cast.push_back(MakeJob(jobs[i], i < genders.size() ? genders[i] : 0));
    }
    return script;
  }

  // "trigger key=value ..." of every event of the triggers, with the numbers of the given keys.
  void RecordEvents(std::vector<StringView> triggers, std::vector<String> numberKeys) {
    for (const StringView name : triggers) {
      const String trigger(name);
      EventManager().registerListenerFunction(trigger, [this, numberKeys, trigger](TEventBase& event) {
        String line = trigger;
        for (const String& key : numberKeys) {
          if (event.GetData()->Has(key)) line += u" " + key + u"=" + IntToText(event.GetData()->GetInt(key));
        }
        events.push_back(line);
        return 1;
      });
    }
  }

  std::vector<String> events;
};
