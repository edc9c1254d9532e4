// Production scripts: one concrete script a player can buy at the vendor, keep, sell, give back or
// produce. It is drawn from a script template (scripttemplate.h) and keeps fixed values for outcome,
// review, speed and potential, a price, a length in blocks, its own cast (copies of the template's
// final jobs, roles included) and final texts with every placeholder filled in. A series holds its
// episodes, each a TScript drawn from the sub-template. All scripts live in the one script
// collection (scriptcollection.h), which also makes them.
//
//   auto script = GetScriptCollection().GenerateFromTemplate(Value(tmpl));  // owner -1, added
//   script->Buy(1);                        // pays through player 1's finance of today
//   script->GetPrice();                    // a series: 75 % of its episodes' prices
//   script->CalculateGenreCriteriaFit();   // 1.0: the values fit the genre's weights
//   script->GiveBackToScriptPool();        // "Script.onGiveBackToScriptPool", episodes first
//
// Placeholders of the texts: "%ROLE1%" to "%ROLE7%" (the full names of the roles of the first seven
// actors of the cast, fixed names for actors without a named role), "%ROLENAME1%" to
// "%ROLENAME7%" (their first names), "%GENRE%" and "%EPISODES%" (both the localized main genre),
// then the game information and the expression engine; a name nothing answers stays as written.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/content/scripttemplate.h"

class TScript : public TScriptBase {
  ZEVRA_TYPE(TScript, TScriptBase)

  int32_t ownProduction = 0;
  String newsTopicGUID;
  int32_t newsGenre = 0;
  // Fractions 0 to 1.
  float outcome = 0;
  float review = 0;
  float speed = 0;
  float potential = 0;
  // The jobs (and roles) a production must fill; the script's own records.
  std::vector<ScriptJobPtr> cast;
  int32_t allowedGuestTypes = 0;
  int32_t requiredStudioSize = 1;
  int32_t requireAudience = 0;
  // A ZVRTargetGroup value; -1 none.
  int32_t targetGroup = -1;
  // The price of a script without episodes.
  int32_t price = 0;
  int32_t blocks = 0;
  String basedOnScriptGUID;
  String basedOnScriptTemplateGUID;

  // A new script drawn from the template, with its episodes; owner 0 and in no collection yet.
  // Null for a null template.
  static std::shared_ptr<TScript> CreateFromTemplate(const ScriptTemplatePtr& tmpl);

  // "script-" + id.
  String GenerateGUID() const override;
  // Through the collection (its lists follow), then the episodes.
  void SetOwner(int32_t value) override;
  bool HasParentScript() const override;
  // Itself without parentScriptGUID, else the collection's script of that GUID (null when absent).
  ScriptBasePtr GetParentScript() override;
  // The base's counting; an accepted production is also counted for the template.
  bool FinishProduction(StringView programmeLicenceGUID) override;
  // 0 without a parent, else the position in the parent's episodes + 1.
  int32_t GetEpisodeNumber() override;

  // A new text: the placeholders of every language of text filled in (see the header's opening).
  virtual std::shared_ptr<TLocalizedString> _ReplacePlaceholders(
      const std::shared_ptr<TLocalizedString>& text);
  // The template the script was drawn from; null when unknown.
  virtual ScriptTemplatePtr GetScriptTemplate() const;
  virtual void SetBasedOnScriptGUID(StringView guid);
  // The number of cast entries passing the cast filter (see GetSpecificCast); unless
  // ignoreSubScripts, at least the count of any episode.
  virtual int32_t GetSpecificCastCount(int32_t job, int32_t personGender = -1, int32_t roleGender = -1,
                                       int32_t ignoreSubScripts = 0) const;
  virtual std::vector<ScriptJobPtr> GetCast() const;
  // The own cast's jobs sharing a bit with job whose person gender (when >= 0) and role gender
  // (when >= 0 and the role is known) match, in cast order.
  virtual std::vector<ScriptJobPtr> GetSpecificCast(int32_t job, int32_t personGender,
                                                    int32_t roleGender) const;
  // The field, or for a series the episodes' sum divided by the number of entries (nulls included).
  virtual float GetOutcome() const;
  virtual float GetReview() const;
  virtual float GetSpeed() const;
  virtual float GetPotential() const;
  virtual int32_t GetBlocks() const;
  // The number of episodes of a series, else 0.
  virtual int32_t GetEpisodes() const;
  // price, or for a series 75 % of its episodes' prices; cut down to a multiple of 100.
  virtual int32_t GetPrice() const;
  // The weights of the main genre's definition blended 60:40 with the sub-genres' mean; the
  // outputs stay unchanged (and an error is logged) when the main genre has no definition.
  virtual void CalculateTotalGenreCriterias(float& reviewOut, float& speedOut, float& outcomeOut) const;
  // 1.0 when review, speed (and outcome, when the genre weighs it) are in the genre's proportions,
  // less the further they are off; 1.0 for a genre without weights, 0.0 for a script whose values
  // are all 0.
  virtual float CalculateGenreCriteriaFit() const;
  // Sells through the owner's finance of today, the owner becomes -1; false without a finance.
  virtual bool Sell();
  // Pays through the player's finance of today and takes the script; false without a finance or
  // when the payment is refused.
  virtual bool Buy(int32_t playerID);
  // The script's data sheet (scriptsheet.h); x is the left edge (align 1: the right edge). 0.
  virtual int32_t ShowSheet(int32_t x, int32_t y, int32_t align = 0);
  // Back to the vendor's pool (owner -1), losing tradeability where its flags or produced episodes
  // say so (a series with produced episodes clears TRADEABLE on itself and every episode, so that
  // IsTradeable, read from the episodes, is false), with new values when its flags ask for them;
  // episodes first, each with its event.
  virtual bool GiveBackToScriptPool();

 private:
  // Draws outcome, review, speed, potential, blocks and price from the template, in this order.
  void DrawValues(const TScriptTemplate& tmpl);
  // The text for a role placeholder of the n-th actor (1 to 7); empty when name is no such one.
  String RoleReplacement(const String& upperName, const std::vector<ScriptJobPtr>& actors) const;
  // own without episodes; else the value of every episode summed, divided by the number of entries.
  float EpisodeMean(float (TScript::*value)() const, float own) const;
};

using ScriptPtr = std::shared_ptr<TScript>;

// The names put in for actors whose role has no name: for the first, the second and every later actor.
inline constexpr StringView SCRIPT_FALLBACK_ROLE_FIRST_NAMES[3] = {u"Jack", u"Mary", u"Sam"};
inline constexpr StringView SCRIPT_FALLBACK_ROLE_FULL_NAMES[3] = {u"Jack Harper", u"Mary Stone",
                                                                  u"Sam Parker"};

// Also initialises the script collection.
void InitModuleScript();
