// Audience figures: seven target-group values for one gender (TAudienceBase) and a pair of them,
// men and women, under an id (TAudience). Head counts, quotes, public images, attractions,
// population shares and minimum audiences all take this form.
//
// Audiences are shared objects, and several holders deliberately share one (an audience result and
// its copies, a spot and its result), so every arithmetic operation changes the receiver in place
// and returns it for chaining; operations taking another audience only read it:
//
//   auto quote = audience->Copy();
//   quote->Divide(potential).MultiplyFloat(100);   // the copy changes, audience stays
//
// The two sides of a TAudience may be absent. Operations that write a side (the Init forms,
// SetValue forms, arithmetic, reading the text form) make a missing side through
// GetAudienceMale / GetAudienceFemale first; operations that only read (sums, values, averages,
// cuts, rounding, the display texts, the sorts) treat a missing side as contributing nothing and
// leave it absent. Divide is the one operation that also makes the divisor's missing sides, so that
// a missing side divides like an all-zero one.
//
// Values are 32-bit floats. The persistence form is "id::ab=c,t,h,e,u,m,p::ab=c,t,h,e,u,m,p" (men
// first; whole values as integers, others as float text, see FloatToShortString).
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/platform/object.h"
#include "game/base/gameconstants.h"

class TNumberSortMap;

// The group sorts of an audience type: T::InnerSort with each of the seven base groups.
template <class T>
struct AudienceGroupSorts {
  static int32_t ChildrenSort(const ObjectPtr& a, const ObjectPtr& b) {
    return T::InnerSort(ZVRTargetGroup::CHILDREN, a, b);
  }
  static int32_t TeenagersSort(const ObjectPtr& a, const ObjectPtr& b) {
    return T::InnerSort(ZVRTargetGroup::TEENAGERS, a, b);
  }
  static int32_t HouseWivesSort(const ObjectPtr& a, const ObjectPtr& b) {
    return T::InnerSort(ZVRTargetGroup::HOUSEWIVES, a, b);
  }
  static int32_t EmployeesSort(const ObjectPtr& a, const ObjectPtr& b) {
    return T::InnerSort(ZVRTargetGroup::EMPLOYEES, a, b);
  }
  static int32_t UnemployedSort(const ObjectPtr& a, const ObjectPtr& b) {
    return T::InnerSort(ZVRTargetGroup::UNEMPLOYED, a, b);
  }
  static int32_t ManagerSort(const ObjectPtr& a, const ObjectPtr& b) {
    return T::InnerSort(ZVRTargetGroup::MANAGER, a, b);
  }
  static int32_t PensionersSort(const ObjectPtr& a, const ObjectPtr& b) {
    return T::InnerSort(ZVRTargetGroup::PENSIONERS, a, b);
  }
};

class TAudienceBase : public TObject, public AudienceGroupSorts<TAudienceBase> {
  ZEVRA_TYPE(TAudienceBase, TObject)

  float Children = 0;
  float Teenagers = 0;
  float HouseWives = 0;
  float Employees = 0;
  float Unemployed = 0;
  float Manager = 0;
  float Pensioners = 0;

  // Sets the seven values (as SetValues).
  virtual TAudienceBase& Init(float children, float teenagers, float houseWives, float employees,
                              float unemployed, float manager, float pensioners);
  virtual TAudienceBase& InitValue(float value);
  // The breakdown's values times the head count; a missing breakdown means the population
  // breakdown of AudienceManager().
  virtual TAudienceBase& InitWithBreakdown(int32_t audience, const std::shared_ptr<TAudienceBase>& breakdown);
  // The seven values through FloatToShortString, joined by ",".
  virtual String SerializeTAudienceBaseToString() const;
  // Sets the fields in order from the ","-separated parts (text to real as for decimal text); a
  // field without a part keeps its value, parts beyond the seventh are ignored.
  virtual TAudienceBase& DeSerializeTAudienceBaseFromString(StringView text);
  virtual std::shared_ptr<TAudienceBase> Copy() const;
  // A missing other changes nothing.
  virtual TAudienceBase& SetValuesFrom(const std::shared_ptr<TAudienceBase>& other);
  virtual TAudienceBase& SetValues(float children, float teenagers, float houseWives, float employees,
                                   float unemployed, float manager, float pensioners);
  // The sum over 7, or 0 when the sum is 0.
  virtual float GetAverage() const;
  // The minimum cut, then the maximum cut.
  virtual TAudienceBase& CutBordersFloat(float minimum, float maximum);
  // Each cut with its bound; a missing bound skips that cut.
  virtual TAudienceBase& CutBorders(const std::shared_ptr<TAudienceBase>& minimum,
                                    const std::shared_ptr<TAudienceBase>& maximum);
  // A value that is not at least the bound (NaN included) becomes the bound.
  virtual TAudienceBase& CutMinimumFloat(float value);
  virtual TAudienceBase& CutMinimum(const std::shared_ptr<TAudienceBase>& minimum);
  // A value above the bound becomes the bound.
  virtual TAudienceBase& CutMaximumFloat(float value);
  virtual TAudienceBase& CutMaximum(const std::shared_ptr<TAudienceBase>& maximum);
  // ALL (0): the sum; one of the seven groups: its value; WOMEN or MEN alone: 0 (one gender's set
  // holds no gender groups); any other number: GetGroupValue.
  virtual float GetValue(int32_t targetGroup) const;
  // The sum of GetValue over the nine group bits set in targetGroups; raises TArgumentException
  // ("targetID", the number, "") when none of them is set.
  virtual float GetGroupValue(int32_t targetGroups) const;
  // One of the seven groups only; any other number raises TArgumentException ("targetID", ...).
  virtual void SetValue(int32_t targetGroup, float value);
  virtual float GetSum() const;
  virtual float GetAbsSum() const;
  // The sum of value x weight; missing weights mean the population breakdown.
  virtual float GetWeightedAverage(const std::shared_ptr<TAudienceBase>& weights = nullptr) const;
  // Element-wise; a missing other changes nothing.
  virtual TAudienceBase& Add(const std::shared_ptr<TAudienceBase>& other);
  virtual TAudienceBase& AddFloat(float value);
  virtual TAudienceBase& Subtract(const std::shared_ptr<TAudienceBase>& other);
  virtual TAudienceBase& SubtractFloat(float value);
  virtual TAudienceBase& Multiply(const std::shared_ptr<TAudienceBase>& other);
  virtual TAudienceBase& MultiplyFloat(float value);
  // Element-wise. A divisor summing to 0 gives all zeros. Otherwise a group whose divisor is 0
  // becomes 0 when its value is at most 0.01 in size and raises "TAudienceBase.Divide: Div/0 -
  // audience.<Group> is 0. <Group> is <value>" otherwise; every group is checked before any
  // changes, so a raising division leaves the receiver as it was.
  virtual TAudienceBase& Divide(const std::shared_ptr<TAudienceBase>& divisor);
  // Raises "TAudienceBase.DivideFloat(): Division by zero." for 0.
  virtual TAudienceBase& DivideFloat(float value);
  // Every value to a whole number, halves away from zero.
  virtual TAudienceBase& Round();
  // Keys "1" ... "64" with the values, in group order.
  virtual std::shared_ptr<TNumberSortMap> ToNumberSortMap() const;
  // "C:10% / T:20% / ... / P:70%": the values x 100 with that many decimals, trailing zeros cut.
  virtual String ToStringPercentage(int32_t digits) const;
  // "C:0.1 / T:0.2 / ... / P:0.7".
  virtual String ToStringMinimal(int32_t digits) const;
  // "Avg = <average, 3 decimals>  ( <ToStringMinimal(digits)> )".
  virtual String ToStringAverage(int32_t digits) const;
  // "Sum = <sum, 4 decimals>  ( <ToStringMinimal(0)> )".
  String ToString() const override;

  // Comparison functions for sorting lists of audiences: the truncated 1000 x difference of the
  // group's values (InnerSort, and the group sorts ChildrenSort ... PensionersSort), or the
  // truncated difference of the sums (AllSort). A missing or foreign b gives 1, a missing or
  // foreign a (with a valid b) -1.
  static int32_t InnerSort(int32_t targetGroup, const ObjectPtr& a, const ObjectPtr& b);
  static int32_t AllSort(const ObjectPtr& a, const ObjectPtr& b);

  // Raises the error Divide would raise for this dividend and divisor, if any; changes nothing.
  void CheckDivisor(const TAudienceBase& divisor) const;
};

class TAudience : public TObject, public AudienceGroupSorts<TAudience> {
  ZEVRA_TYPE(TAudience, TObject)

  // Copied and persisted with the values; what it means is up to the holder (a player id in the
  // broadcast ranking, -1 for tables).
  int32_t Id = 0;
  // Absent until written (see the header comment).
  std::shared_ptr<TAudienceBase> audienceMale;
  std::shared_ptr<TAudienceBase> audienceFemale;

  // gender -1: both sides, 1: men, 2: women, anything else: nothing.
  virtual TAudience& Init(int32_t gender, float children, float teenagers, float houseWives, float employees,
                          float unemployed, float manager, float pensioners);
  // Both sides take the values of the sets; a missing set counts as zeros.
  virtual TAudience& InitBase(const std::shared_ptr<TAudienceBase>& male,
                              const std::shared_ptr<TAudienceBase>& female);
  virtual TAudience& InitValue(float maleValue, float femaleValue);
  // Splits a head count over the groups (population breakdown) and the genders (female share per
  // group) of AudienceManager(); the two sides add up to the head count.
  virtual TAudience& InitWithBreakdown(int32_t audience);
  // Id, "::ab=", the men's set form, "::ab=", the women's (a missing side writes nothing).
  virtual String SerializeTAudienceToString() const;
  // The first "::ab="-part is the id; a second part zeroes the men's side (made when missing) and
  // reads it, a third the women's; further parts are ignored.
  virtual TAudience& DeSerializeTAudienceFromString(StringView text);
  // The side, made (all zero) when missing.
  virtual std::shared_ptr<TAudienceBase> GetAudienceFemale();
  virtual std::shared_ptr<TAudienceBase> GetAudienceMale();
  // The same id and copies of the present sides.
  virtual std::shared_ptr<TAudience> Copy() const;
  // other's present sides copied in; a missing other or side leaves the receiver's side alone.
  virtual TAudience& SetValuesFrom(const std::shared_ptr<TAudience>& other);
  virtual TAudience& SetValues(const std::shared_ptr<TAudienceBase>& male,
                               const std::shared_ptr<TAudienceBase>& female);
  // Below 1: the total sum; WOMEN / MEN: the women's / men's sum; otherwise both sides' GetValue.
  virtual float GetTotalValue(int32_t targetGroup) const;
  // WOMEN: the women's sum (0 for gender 1); MEN: the men's sum (0 for gender 2); otherwise the
  // GetValue of the side of gender 1 or 2, and 0 for any other gender.
  virtual float GetGenderValue(int32_t targetGroup, int32_t gender) const;
  // Women get value x femaleShare, men value x (1 - femaleShare).
  virtual void SetTotalValue(int32_t targetGroup, float value, float femaleShare = 0.5f);
  // WOMEN and MEN change nothing; gender 1 the men's side, 2 the women's, any other both.
  virtual void SetGenderValue(int32_t targetGroup, float value, int32_t gender);
  virtual float GetTotalSum() const;
  virtual float GetTotalAbsSum() const;
  // The side's sum; 0 for another gender.
  virtual float GetGenderSum(int32_t gender) const;
  // Half the sum of the two sides' averages.
  virtual float GetTotalAverage() const;
  virtual float GetGenderAverage(int32_t gender) const;
  // Both sides' weighted sums added; missing weights mean the population breakdown.
  virtual float GetWeightedAverage(const std::shared_ptr<TAudienceBase>& weights = nullptr) const;
  // Side with side (other's missing side changes nothing); a missing other changes nothing.
  virtual TAudience& Add(const std::shared_ptr<TAudience>& other);
  virtual TAudience& AddFloat(float value);
  // Gender 1 adds to the men's side, any other gender to the women's.
  virtual TAudience& AddGenderFloat(float value, int32_t gender);
  // ModifyGenderValue for men, then for women.
  virtual TAudience& ModifyTotalValue(int32_t targetGroups, float value);
  // Adds value to the groups of targetGroups in ascending order: a base group of the side of
  // gender 1 or 2; WOMEN adds to every women's group and MEN to every men's group, except that
  // WOMEN with gender 1 or MEN with gender 2 ends the whole operation there.
  virtual TAudience& ModifyGenderValue(int32_t targetGroups, float value, int32_t gender);
  virtual TAudience& Subtract(const std::shared_ptr<TAudience>& other);
  virtual TAudience& SubtractFloat(float value);
  virtual TAudience& Multiply(const std::shared_ptr<TAudience>& other);
  virtual TAudience& MultiplyFloat(float value);
  // Side by side with other's sides made when missing; both sides are checked before either
  // changes (TAudienceBase::Divide).
  virtual TAudience& Divide(const std::shared_ptr<TAudience>& other);
  virtual TAudience& DivideFloat(float value);
  // Rounding and cuts change the present sides only.
  virtual TAudience& Round();
  virtual TAudience& CutBordersFloat(float minimum, float maximum);
  // A missing bound (either) changes nothing.
  virtual TAudience& CutBorders(const std::shared_ptr<TAudience>& minimum,
                                const std::shared_ptr<TAudience>& maximum);
  virtual TAudience& CutMinimumFloat(float value);
  virtual TAudience& CutMinimum(const std::shared_ptr<TAudience>& minimum);
  virtual TAudience& CutMaximumFloat(float value);
  virtual TAudience& CutMaximum(const std::shared_ptr<TAudience>& maximum);
  // Keys "1" ... "64" with GetTotalValue of each group.
  virtual std::shared_ptr<TNumberSortMap> ToNumberSortMap() const;
  // "C:10/20% / ...": men's / women's value x 100 per group.
  virtual String ToStringPercentage(int32_t digits) const;
  // "C:0.1/0.2 / ...".
  virtual String ToStringMinimal(int32_t digits) const;
  // "Avg = <total average, 3 decimals>  ( <ToStringMinimal(3)> )".
  virtual String ToStringAverage() const;
  // "Sum = <total sum, 3 decimals>  ( <ToStringMinimal(3)> )".
  String ToString() const override;

  // As TAudienceBase's, over GetTotalValue and GetTotalSum; MenSort and WomenSort compare the
  // genders' sums.
  static int32_t InnerSort(int32_t targetGroup, const ObjectPtr& a, const ObjectPtr& b);
  static int32_t AllSort(const ObjectPtr& a, const ObjectPtr& b);
  static int32_t MenSort(const ObjectPtr& a, const ObjectPtr& b);
  static int32_t WomenSort(const ObjectPtr& a, const ObjectPtr& b);
};

// A whole value (equal to its truncation to an integer) as the integer, any other as the float
// text of the platform ("%#.9g") with "," replaced by "." (never locale-dependent anyway).
String FloatToShortString(float value);

void InitModuleAudience();
