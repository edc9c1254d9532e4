// Production concepts: a player's plan for producing one script. The concept holds which persons
// fill the cast slots the script asks for (one slot per entry of the script's cast, in its order),
// the producing company and the spread of the company's focus points over the production aspects
// (productionfocus.h). From the plan it derives the costs, the deposit, the planning state and the
// base production time, and it rates the plan: cast fit (with random surprises), fame, sympathy,
// the cast's lift of the script potential and the focus points the genre values.
//
//   auto plan = std::make_shared<TProductionConcept>();
//   plan->Initialize(1, script);               // owner 1; empty slots, a new focus object
//   plan->SetProductionCompany(company);       // the focus maximum is the company's points
//   plan->SetCast(0, director);                // "ProductionConcept.SetCast"
//   plan->SetProductionFocus(ZVRProductionFocus::TEAM, 3);
//   plan->IsPlanned();                         // cast complete and a focus point set
//   plan->PayDeposit();                        // 10 % of the total, through the finance
//   plan->CalculateCastFit(1);                 // drawn anew; cached for later reads
//
// Set the script first: SetScript makes a new focus object, which drops the company's maximum.
// Events, triggered at once with the concept as sender: "ProductionConcept.SetScript" ("script"),
// "ProductionConcept.SetProductionCompany" ("productionCompany"), "ProductionConcept.SetCast"
// ("castIndex", "person") and "ProductionConcept.SetProductionFocus" ("focusIndex", "value": the
// points stored, which may be fewer than asked). The focus object triggers its own
// "ProductionFocus.SetFocus" before the concept's event.
//
// Caches: SetScript, SetProductionCompany and ResetCache drop the effective focus points; SetCast
// drops the cast fit and the sympathy; the fame and script potential modifiers are computed again
// only when asked to. A cast fit or fame modifier of a concept without a filled slot is 0.0 and
// 1.0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/base/gameobject.h"
#include "game/content/productioncompany.h"
#include "game/content/productionfocus.h"
#include "game/content/programmepersonbase.h"
#include "game/content/script.h"

class TData;

class TProductionConcept : public TOwnedGameObject {
  ZEVRA_TYPE(TProductionConcept, TOwnedGameObject)

  ScriptPtr script;
  // -1: none.
  int32_t studioSlot = -1;
  // One slot per entry of the script's cast; null is an empty slot.
  std::vector<ProgrammePersonPtr> cast;
  ProductionCompanyPtr productionCompany;
  ProductionFocusPtr productionFocus;
  // A ZVRTargetGroup; -1: none.
  int32_t targetGroup = -1;
  // ZVRProductionConceptFlag bits.
  int32_t flags = 0;
  int32_t liveTime = -1;
  // Caches; negative (or the flag clear): not computed.
  float castFit = -1;
  float castFameMod = -1;
  float castSympathy = 0;
  int32_t castSympathyCached = 0;
  float scriptPotentialMod = 1;
  int32_t scriptPotentialModCached = 0;
  // Not saved.
  float _scriptGenreFit = -1;
  float _effectiveFocusPoints = -1;
  float _effectiveFocusPointsMax = -1;
  // Frozen costs; -1: follow the plan.
  int32_t depositCost = -1;
  int32_t totalCost = -1;

  // "productionconcept-" + id.
  String GenerateGUID() const override;

  // SetOwner, then SetScript. Returns the concept.
  virtual TProductionConcept& Initialize(int32_t ownerID, const ScriptPtr& scriptValue);
  // Empty slots for the script's cast, the caches dropped, a new focus object.
  virtual void Reset();
  virtual void ResetCache();
  // Forwarded to the script; nothing without one.
  virtual void SetCustomTitle(StringView text);
  virtual void SetCustomDescription(StringView text);
  // The script's texts; "" without one.
  virtual String GetTitle();
  virtual String GetDescription();
  // A new plan for the script; the focus takes the script's aspect set. Triggers its event.
  virtual void SetScript(const ScriptPtr& value);
  // 0 for the current company; else the focus maximum becomes its points (0 for null) and the
  // event is triggered, 1.
  virtual int32_t SetProductionCompany(const ProductionCompanyPtr& company);
  virtual int32_t hasFlag(int32_t flag) const;
  virtual void setFlag(int32_t flag, int32_t enable);
  // 0 when paid already or not planned; a player owner's finance of today pays the deposit as
  // production costs (a refusal gives 0). Then DEPOSIT_PAID, 1.
  virtual int32_t PayDeposit();
  // Sets BALANCE_PAID; moves no money.
  virtual int32_t PayBalance();
  virtual int32_t GetCastCount() const;
  // Null for an empty slot or an index outside the slots.
  virtual ProgrammePersonPtr GetCast(int32_t index) const;
  // 0 for an index outside the slots or the person already there; else stored (null empties),
  // the cast fit and sympathy dropped, the event triggered, 1.
  virtual int32_t SetCast(int32_t index, const ProgrammePersonPtr& person);
  // The persons of the slots of the job (-1: every slot) in slot order, each fetched anew from the
  // person collection; with onlyFilled 0 an empty slot gives null. Slots that the script's cast
  // does not hold for the job are left out, and the first such mismatch of a plan is logged.
  virtual std::vector<ProgrammePersonPtr> GetCastGroup(int32_t job, int32_t onlyFilled = 0);
  // The full names joined with ", "; an empty slot adds emptyText.
  virtual String GetCastGroupString(int32_t job, int32_t onlyFilled = 0, StringView emptyText = u"");

  // Evaluation (see the header's opening); a cached value is returned unless recalculate != 0.
  virtual float GetEffectiveFocusPoints();
  virtual float GetEffectiveFocusPointsMax();
  // Points / maximum, 0 without a maximum.
  virtual float GetEffectiveFocusPointsRatio();
  // The focus points of the active aspects but production speed, weighted by the genre's
  // priorities (1 each without a definition); the maximum weighs the aspect maximum alike.
  virtual float CalculateEffectiveFocusPoints(int32_t recalculate = 0);
  // 1 + the script potential x the cast's mean job experience value; 1 without a filled slot.
  virtual float CalculateScriptPotentialMod(int32_t recalculate = 0);
  // The celebrities' mean sympathy towards the owner over all slots; 1.0 for owner 0.
  virtual float CalculateCastSympathy(int32_t recalculate = 0);
  // The mean person fit of the filled slots; each slot's values are logged (debug).
  virtual float CalculateCastFit(int32_t recalculate = 0);
  // The mean fame modifier of the filled slots.
  virtual float CalculateCastFameMod(int32_t recalculate = 0);

  // 0 without a focus object or for an aspect outside 1 .. the number of active aspects.
  virtual int32_t GetProductionFocus(int32_t aspect) const;
  // 0 without a company or focus object, for an aspect outside the active ones' range, or for the
  // current value; else stored within the points left, the event triggered, 1.
  virtual int32_t SetProductionFocus(int32_t aspect, int32_t value);
  // Freezes the total and then the deposit.
  virtual void CalculateCosts();
  virtual int32_t GetDepositCost();
  virtual int32_t GetTotalCost();
  // The filled slots' base fees for their jobs and the script's blocks.
  virtual int32_t GetCastCost();
  // The company's fee for the script's owner plus 500 x (1 + 2 + ... + (points set - 1)).
  virtual int32_t GetProductionCost();
  // In hours, at least 1.
  virtual int32_t GetBaseProductionTime();
  virtual int32_t IsDepositPaid() const;
  virtual int32_t IsBalancePaid() const;
  virtual int32_t IsProduced() const;
  virtual int32_t IsUnplanned();
  virtual int32_t IsPlanned();
  virtual int32_t IsGettingPlanned();
  virtual int32_t IsProduceable();
  virtual int32_t IsCastComplete() const;
  virtual int32_t IsFocusPointsComplete() const;
  virtual int32_t IsFocusPointsMinimumUsed() const;

 private:
  struct Slot {
    ProgrammePersonPtr person;
    // The job and gender the script asks for the slot.
    int32_t job = 0;
    int32_t gender = 0;
  };
  // The filled slots that the script's cast holds, persons fetched anew.
  std::vector<Slot> FilledSlots() const;
  // A slot's person fit, drawn anew, with its debug lines.
  float PersonFit(const Slot& slot) const;
  void TriggerEvent(StringView trigger, const std::shared_ptr<TData>& data);

  // The cast mismatch of this plan was logged.
  bool castMismatchLogged_ = false;
};

using ProductionConceptPtr = std::shared_ptr<TProductionConcept>;

// Registers the concept with the focus and company types; then the collection and filter.
void InitModuleProductionConcept();
