// The fixture of the script tests: the content fixture with the script modules, the world clock at
// noon of a day in 1985, a seeded generator, and small builders of roles, jobs, texts, templates,
// scripts and genre weights.
#pragma once

#include "contenttest.h"
#include "game/base/playerfinance.h"
#include "game/broadcast/genredefinition.h"
#include "game/content/script.h"
#include "game/content/scriptcollection.h"
#include "game/content/scripttemplatecollection.h"

class ScriptTest : public GameContentTest {
 protected:
  using Job = ZVRProgrammePersonJob;

  ScriptTest() {
    InitModuleScriptCollection();
    SetYear(1985);
    SeedRand(1234);
  }

  static void SetYear(int32_t year) {
    GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(year, 2, 12, 0, 0));
  }

  static ProgrammeRolePtr AddRole(StringView guid, int32_t gender, StringView first, StringView last = u"",
                                  StringView country = u"") {
    auto role = std::make_shared<TProgrammeRole>();
    role->Init(first, last, u"", country, gender, 1);
    role->SetGUID(guid);
    GetProgrammeRoleCollection().Add(role);
    return role;
  }

  static ScriptJobPtr MakeJob(int32_t job, int32_t gender = 0, StringView role = u"",
                              StringView country = u"") {
    auto made = std::make_shared<TProgrammePersonJob>();
    made->Init(u"", job, gender, country, role);
    return made;
  }

  // A text in the default language ("en").
  static std::shared_ptr<TLocalizedString> Text(StringView text) {
    auto made = std::make_shared<TLocalizedString>();
    made->Set(String(text));
    return made;
  }

  // A template under the GUID, in the collection, with fixed values: outcome 0.5, review 0.3,
  // speed 0.2, potential 0.4, 2 blocks, price 20000; tradeable.
  static ScriptTemplatePtr AddTemplate(StringView guid, StringView title = u"A script") {
    auto tmpl = std::make_shared<TScriptTemplate>();
    tmpl->SetGUID(guid);
    tmpl->title = Text(title);
    tmpl->description = Text(u"About it.");
    tmpl->scriptLicenceType = ZVRProgrammeLicenceType::SINGLE;
    tmpl->scriptProductType = ZVRProgrammeProductType::MOVIE;
    tmpl->scriptFlags = ZVRScriptFlag::TRADEABLE;
    tmpl->SetOutcomeRange(0.5f, -1, 0.5f);
    tmpl->SetReviewRange(0.3f, -1, 0.5f);
    tmpl->SetSpeedRange(0.2f, -1, 0.5f);
    tmpl->SetPotentialRange(0.4f, -1, 0.5f);
    tmpl->SetBlocksRange(2, -1, 0.5f);
    tmpl->SetPriceRange(20000, -1, 0.5f);
    GetScriptTemplateCollection().Add(tmpl);
    return tmpl;
  }

  // A script of the given kind with these values, in no collection.
  static ScriptPtr MakeScript(int32_t licenceType = ZVRProgrammeLicenceType::SINGLE, int32_t price = 0,
                              float outcome = 0) {
    auto script = std::make_shared<TScript>();
    script->scriptLicenceType = licenceType;
    script->price = price;
    script->outcome = outcome;
    script->scriptFlags = ZVRScriptFlag::TRADEABLE;
    return script;
  }

  // A series whose episodes have these prices (an episode of price -1 is a null entry).
  static ScriptPtr MakeSeries(const std::vector<int32_t>& prices) {
    auto series = MakeScript(ZVRProgrammeLicenceType::SERIES);
    for (int32_t price : prices) {
      if (price < 0) {
        series->subScripts.push_back(nullptr);
      } else {
        series->AddSubScript(MakeScript(ZVRProgrammeLicenceType::EPISODE, price));
      }
    }
    return series;
  }

  // A movie genre definition with these production weights.
  static void SetGenreWeights(int32_t genre, float outcome, float review, float speed) {
    auto definition = std::make_shared<TMovieGenreDefinition>();
    definition->referenceId = genre;
    definition->OutcomeMod = outcome;
    definition->ReviewMod = review;
    definition->SpeedMod = speed;
    GetMovieGenreDefinitionCollection().Set(genre, definition);
  }

  // The money of the player's book of today (made with 0 when missing).
  static int64_t MoneyOf(int32_t playerID) { return GetPlayerFinance(playerID, -1)->money; }
  static void GiveMoney(int32_t playerID, int64_t money) { GetPlayerFinance(playerID, -1)->money = money; }
};
