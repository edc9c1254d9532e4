/*
 * Does the arithmetic on audiences that are split into seven social groups and, in TAudience, also
 * by gender. TAudienceBase holds the seven numbers, and TAudience owns one such object for men and
 * one for women and passes its work on to them. The table kGroups and the small helpers below do
 * the walking, so an operation mostly supplies just its formula. Arithmetic changes the object in
 * place and returns it for chaining, so Copy first where the old numbers are still needed. A
 * gender side may be missing: it reads as zero and is made when a getter or a writing operation
 * asks for it.
 */
#include "game/broadcast/audience.h"

#include <cmath>
#include <vector>

#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/gameexception.h"
#include "game/broadcast/audiencemanager.h"
#include "game/broadcast/numbersortmap.h"

namespace {

// Ties a group's constant to the member that stores it, so a loop can reach the number through
// self.*group.field without a switch over the groups.
struct Group {
  int32_t bit;
  float TAudienceBase::*field;
  const char16_t* name;   // in the division error
  const char16_t* label;  // in the display texts
};

// The seven base groups in field order: every per-group operation walks this table.
// clang-format off
constexpr Group kGroups[] = {
    {ZVRTargetGroup::CHILDREN,   &TAudienceBase::Children,   u"Children",   u"C:"},
    {ZVRTargetGroup::TEENAGERS,  &TAudienceBase::Teenagers,  u"Teenagers",  u"T:"},
    {ZVRTargetGroup::HOUSEWIVES, &TAudienceBase::HouseWives, u"HouseWives", u"H:"},
    {ZVRTargetGroup::EMPLOYEES,  &TAudienceBase::Employees,  u"Employees",  u"E:"},
    {ZVRTargetGroup::UNEMPLOYED, &TAudienceBase::Unemployed, u"Unemployed", u"U:"},
    {ZVRTargetGroup::MANAGER,    &TAudienceBase::Manager,    u"Manager",    u"M:"},
    {ZVRTargetGroup::PENSIONERS, &TAudienceBase::Pensioners, u"Pensioners", u"P:"},
};
// clang-format on

const Group* BaseGroup(int32_t targetGroup) {
  // Matches a single group exactly. A combination such as children plus teenagers equals no entry
  // and gives null, which is how callers tell a base group from the gender groups and from
  // combinations.
  for (const Group& group : kGroups) {
    if (group.bit == targetGroup) return &group;
  }
  return nullptr;
}

// Marked noreturn because SetValue dereferences its group pointer right after the call that
// reports a null one.
[[noreturn]] void RaiseInvalidTarget(int32_t targetGroup) {
  Throw(TArgumentException::Create(u"targetID", IntToText(targetGroup), u""));
}

// Applies f(own value, other value) to each group.
template <class F>
TAudienceBase& Pairwise(TAudienceBase& self, const std::shared_ptr<TAudienceBase>& other, F f) {
  // The null rule for the pairwise operations: without a partner the own values stay as they are.
  // Values are passed to f as numbers and groups do not mix, so self and other may be the same
  // object.
  if (!other) return self;
  for (const Group& group : kGroups) self.*group.field = f(self.*group.field, (*other).*group.field);
  return self;
}

// Gives f the old value of a group and stores what it returns. An f that ignores its argument
// therefore fills the groups with a constant, as InitValue does.
template <class F>
TAudienceBase& Each(TAudienceBase& self, F f) {
  for (const Group& group : kGroups) self.*group.field = f(self.*group.field);
  return self;
}

String Number(float value, int32_t digits) { return MathHelper::NumberToString(value, digits, 1); }

// Lets the const text methods read a missing side as zeros without creating it.
float ValueOf(const std::shared_ptr<TAudienceBase>& side, const Group& group) {
  return side ? (*side).*group.field : 0.0f;
}

// The texts of all groups, each "label" + piece(group), separated, and closed by end.
template <class Piece>
String GroupTexts(StringView separator, StringView end, Piece piece) {
  String text;
  for (const Group& group : kGroups) {
    // Works as a test for the first group because a label is added in that round, so the text is
    // not empty from then on.
    if (!text.empty()) text += separator;
    text += group.label + piece(group);
  }
  return text + String(end);
}

// Keeps empty parts and returns at least one part, which lets the caller read parts[0] unchecked.
// "7::ab=1,2::ab=" split on "::ab=" gives "7", "1,2" and an empty text. The separator must not be
// empty, since the search would then stand still.
std::vector<String> SplitOn(StringView text, StringView separator) {
  std::vector<String> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(separator, start);
    if (found == StringView::npos) break;
    parts.emplace_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

// The comparison of two list entries of type T by a measure, times factor, truncated. A missing
// second entry sorts first, a missing first entry after a present second.
template <class T, class Measure>
int32_t CompareBy(const ObjectPtr& a, const ObjectPtr& b, float factor, Measure measure) {
  // The second entry is tested first, so two missing entries give 1.
  auto second = std::dynamic_pointer_cast<T>(b);
  if (!second) return 1;
  auto first = std::dynamic_pointer_cast<T>(a);
  if (!first) return -1;
  const float difference = measure(*first) - measure(*second);
  // The factor sets how fine the order is, because the fraction is cut off. A difference of 0.25
  // gives 250 with factor 1000, but 0 with factor 1, which counts as equal.
  return TruncToInt(factor * difference);
}

using Side = std::shared_ptr<TAudienceBase> TAudience::*;
// Members are listed as pointers to members, so an operation on one side can find the same side in
// a second audience.
constexpr Side kSides[] = {&TAudience::audienceMale, &TAudience::audienceFemale};

// Runs op(side, field) on both sides of the audience, men first, making missing ones.
template <class Op>
TAudience& OnBothSides(TAudience& audience, Op op) {
  // Both sides are fetched, and made if missing, before op first runs. An operation that takes the
  // audience itself as partner thus finds both sides present.
  const std::shared_ptr<TAudienceBase> sides[] = {audience.GetAudienceMale(), audience.GetAudienceFemale()};
  for (std::size_t i = 0; i < std::size(kSides); ++i) op(*sides[i], kSides[i]);
  return audience;
}

// Runs op(side, field) on the sides the audience has.
template <class Op>
TAudience& OnPresentSides(TAudience& audience, Op op) {
  // Does not create sides, so rounding or clamping leaves a missing side missing: a minimum of 1
  // does not turn absent women into seven ones.
  for (Side field : kSides) {
    if (audience.*field) op(*(audience.*field), field);
  }
  return audience;
}

// A side operation with a number.
auto WithNumber(TAudienceBase& (TAudienceBase::*op)(float), float value) {
  // Captures by value, as the parameters are gone when the returned function runs. The field
  // argument is unused because a plain number is the same for both sides.
  return [op, value](TAudienceBase& side, Side) { (side.*op)(value); };
}

// A side operation with the same side of another audience (which may lack it).
auto WithSideOf(TAudienceBase& (TAudienceBase::*op)(const std::shared_ptr<TAudienceBase>&),
                const TAudience& other) {
  // Keeps a reference to the other audience, so the result must be used while that audience lives,
  // as the callers do within one expression. A side the other audience lacks arrives as null and,
  // by the rule in Pairwise, changes nothing: multiplying by an audience without women leaves the
  // women as they are instead of setting them to zero.
  return [op, &other](TAudienceBase& side, Side field) { (side.*op)(other.*field); };
}

}  // namespace

// Writes whole numbers without decimals, so 3.0 becomes "3" and 2.5 becomes "2.5".
String FloatToShortString(float value) {
  const int32_t whole = TruncToInt(value);
  if (value == static_cast<float>(whole)) return IntToText(whole);
  // A decimal comma must not remain, because the serialized form separates the groups with commas.
  return ReplaceAll(FloatToText(value), u",", u".");
}

// ---- TAudienceBase ----

TAudienceBase& TAudienceBase::Init(float children, float teenagers, float houseWives, float employees,
                                   float unemployed, float manager, float pensioners) {
  return SetValues(children, teenagers, houseWives, employees, unemployed, manager, pensioners);
}

TAudienceBase& TAudienceBase::InitValue(float value) {
  return Each(*this, [value](float) { return value; });
}

TAudienceBase& TAudienceBase::InitWithBreakdown(int32_t audience,
                                                const std::shared_ptr<TAudienceBase>& breakdown) {
  // Copies the shares before scaling, so the audience manager's own breakdown is not multiplied.
  // With 1000 people, a share of 0.1 becomes 100.
  SetValuesFrom(breakdown ? breakdown : AudienceManager().GetAudienceBreakdown());
  return MultiplyFloat(static_cast<float>(audience));
}

// The text carries no group names, so the order of kGroups is part of the format. Reordering the
// table would make stored texts load into the wrong groups.
String TAudienceBase::SerializeTAudienceBaseToString() const {
  String text;
  for (const Group& group : kGroups) {
    if (!text.empty()) text += u",";
    text += FloatToShortString(this->*group.field);
  }
  return text;
}

// Reads by position. Surplus parts are ignored and groups without a part keep their present value,
// which is why TAudience sets a side to zero before calling this.
TAudienceBase& TAudienceBase::DeSerializeTAudienceBaseFromString(StringView text) {
  const std::vector<String> parts = SplitText(text, u',');
  for (std::size_t i = 0; i < parts.size() && i < std::size(kGroups); ++i) {
    this->*kGroups[i].field = TextToFloat(parts[i]);
  }
  return *this;
}

std::shared_ptr<TAudienceBase> TAudienceBase::Copy() const {
  auto copy = std::make_shared<TAudienceBase>();
  for (const Group& group : kGroups) (*copy).*group.field = this->*group.field;
  return copy;
}

// A null source keeps the old values instead of clearing them.
TAudienceBase& TAudienceBase::SetValuesFrom(const std::shared_ptr<TAudienceBase>& other) {
  return Pairwise(*this, other, [](float, float value) { return value; });
}

TAudienceBase& TAudienceBase::SetValues(float children, float teenagers, float houseWives, float employees,
                                        float unemployed, float manager, float pensioners) {
  Children = children;
  Teenagers = teenagers;
  HouseWives = houseWives;
  Employees = employees;
  Unemployed = unemployed;
  Manager = manager;
  Pensioners = pensioners;
  return *this;
}

// The plain mean, in which a small group weighs as much as a large one: a sum of 14 gives 2.
// GetWeightedAverage takes the group sizes into account.
float TAudienceBase::GetAverage() const {
  const float sum = GetSum();
  return sum == 0 ? 0.0f : sum / 7;
}

// The maximum is applied last and wins when the bounds cross: with minimum 5 and maximum 3, a
// value of 4 becomes 5 and then 3.
TAudienceBase& TAudienceBase::CutBordersFloat(float minimum, float maximum) {
  return CutMinimumFloat(minimum).CutMaximumFloat(maximum);
}

// A null bound is skipped, while the other one still applies.
TAudienceBase& TAudienceBase::CutBorders(const std::shared_ptr<TAudienceBase>& minimum,
                                         const std::shared_ptr<TAudienceBase>& maximum) {
  return CutMinimum(minimum).CutMaximum(maximum);
}

TAudienceBase& TAudienceBase::CutMinimumFloat(float value) {
  // A value that is not a number fails the comparison and is replaced by the minimum.
  // CutMaximumFloat would leave it in place, so CutBordersFloat depends on running this step
  // first.
  return Each(*this, [value](float own) { return own >= value ? own : value; });
}

TAudienceBase& TAudienceBase::CutMinimum(const std::shared_ptr<TAudienceBase>& minimum) {
  return Pairwise(*this, minimum, [](float own, float bound) { return own >= bound ? own : bound; });
}

TAudienceBase& TAudienceBase::CutMaximumFloat(float value) {
  return Each(*this, [value](float own) { return own > value ? value : own; });
}

TAudienceBase& TAudienceBase::CutMaximum(const std::shared_ptr<TAudienceBase>& maximum) {
  return Pairwise(*this, maximum, [](float own, float bound) { return own > bound ? bound : own; });
}

// Tries the meanings in order: the whole audience, one base group, a gender, and last a
// combination of groups. Single groups have to be answered before GetGroupValue is reached,
// because that method calls back here with one bit at a time.
float TAudienceBase::GetValue(int32_t targetGroup) const {
  if (targetGroup == ZVRTargetGroup::ALL) return GetSum();
  if (const Group* group = BaseGroup(targetGroup)) return this->*group->field;
  // These seven numbers do not know their gender, so the gender groups read as 0 here. TAudience
  // answers them from its two sides.
  if (targetGroup == ZVRTargetGroup::WOMEN || targetGroup == ZVRTargetGroup::MEN) return 0;
  return GetGroupValue(targetGroup);
}

// Adds up the groups whose bits are set: children 3 and teenagers 4 asked for together give 7. The
// index runs from 1 to count inclusive.
float TAudienceBase::GetGroupValue(int32_t targetGroups) const {
  bool any = false;
  float sum = 0;
  for (int32_t index = 1; index <= ZVRTargetGroup::count; ++index) {
    const int32_t bit = ZVRTargetGroup::GetAtIndex(index);
    if (!(targetGroups & bit)) continue;
    any = true;
    sum += GetValue(bit);
  }
  // The flag tells a set of empty groups, whose sum of 0 is a valid answer, from a value without a
  // known bit, which throws.
  if (!any) RaiseInvalidTarget(targetGroups);
  return sum;
}

// Takes one base group. Combinations, the whole audience and the gender groups throw, since there
// is no rule here for spreading one number over several fields.
void TAudienceBase::SetValue(int32_t targetGroup, float value) {
  const Group* group = BaseGroup(targetGroup);
  if (!group) RaiseInvalidTarget(targetGroup);
  this->*group->field = value;
}

float TAudienceBase::GetSum() const {
  float sum = 0;
  for (const Group& group : kGroups) sum += this->*group.field;
  return sum;
}

// Keeps opposite changes from cancelling out: +3 and -3 have the sum 0 but the absolute sum 6.
// That matters for audiences that hold changes instead of head counts.
float TAudienceBase::GetAbsSum() const {
  float sum = 0;
  for (const Group& group : kGroups) sum += std::fabs(this->*group.field);
  return sum;
}

// The products are not divided by the sum of the weights, so the result is an average just when
// the weights add up to 1. Values 4 and 8 with weights 0.25 and 0.75 give 1 + 6 = 7.
float TAudienceBase::GetWeightedAverage(const std::shared_ptr<TAudienceBase>& weights) const {
  const auto used = weights ? weights : AudienceManager().GetAudienceBreakdown();
  float sum = 0;
  for (const Group& group : kGroups) sum += this->*group.field * (*used).*group.field;
  return sum;
}

TAudienceBase& TAudienceBase::Add(const std::shared_ptr<TAudienceBase>& other) {
  return Pairwise(*this, other, [](float own, float value) { return own + value; });
}

TAudienceBase& TAudienceBase::AddFloat(float value) {
  return Each(*this, [value](float own) { return own + value; });
}

TAudienceBase& TAudienceBase::Subtract(const std::shared_ptr<TAudienceBase>& other) {
  return Pairwise(*this, other, [](float own, float value) { return own - value; });
}

TAudienceBase& TAudienceBase::SubtractFloat(float value) {
  return Each(*this, [value](float own) { return own - value; });
}

TAudienceBase& TAudienceBase::Multiply(const std::shared_ptr<TAudienceBase>& other) {
  return Pairwise(*this, other, [](float own, float value) { return own * value; });
}

TAudienceBase& TAudienceBase::MultiplyFloat(float value) {
  return Each(*this, [value](float own) { return own * value; });
}

// Changes nothing and stands apart from Divide so that TAudience can check both sides before it
// divides either. A divisor whose sum is 0 is let through, because Divide answers that case with
// zeros.
void TAudienceBase::CheckDivisor(const TAudienceBase& divisor) const {
  if (divisor.GetSum() == 0) return;
  for (const Group& group : kGroups) {
    const float value = this->*group.field;
    // Tolerates a tiny remainder over an empty group: 0.005 over 0 is accepted and becomes 0 in
    // Divide, while 0.5 over 0 throws with the group's name.
    if (divisor.*group.field == 0 && std::fabs(value) > 0.01f) {
      Throw(String(u"TAudienceBase.Divide: Div/0 - audience.") + group.name + u" is 0. " + group.name +
            u" is " + FloatToText(value));
    }
  }
}

TAudienceBase& TAudienceBase::Divide(const std::shared_ptr<TAudienceBase>& divisor) {
  if (!divisor) return *this;
  CheckDivisor(*divisor);
  if (divisor->GetSum() == 0) return InitValue(0);
  // A zero divisor gets this far just when the own value passed the tolerance in CheckDivisor, so
  // little is lost by answering 0.
  return Pairwise(*this, divisor, [](float own, float value) { return value != 0 ? own / value : 0.0f; });
}

// Unlike Divide, a zero is an error here. It is raised before the first group changes.
TAudienceBase& TAudienceBase::DivideFloat(float value) {
  if (value == 0) Throw(u"TAudienceBase.DivideFloat(): Division by zero.");
  return Each(*this, [value](float own) { return own / value; });
}

// Works group by group, so the sum of the rounded groups can differ from the rounded sum.
TAudienceBase& TAudienceBase::Round() {
  return Each(*this, [](float own) { return static_cast<float>(MathHelper::RoundInt(own)); });
}

// The keys are the group constants written as decimal text, not the group names.
std::shared_ptr<TNumberSortMap> TAudienceBase::ToNumberSortMap() const {
  auto map = std::make_shared<TNumberSortMap>();
  for (const Group& group : kGroups) map->Add(IntToText(group.bit), this->*group.field);
  return map;
}

// Expects shares as fractions, so 0.25 is shown as 25. The percent sign sits in the separator and
// the closing text, which gives "C:25% / T:10%" and so on.
String TAudienceBase::ToStringPercentage(int32_t digits) const {
  return GroupTexts(u"% / ", u"%",
                    [&](const Group& group) { return Number(this->*group.field * 100, digits); });
}

String TAudienceBase::ToStringMinimal(int32_t digits) const {
  return GroupTexts(u" / ", u"", [&](const Group& group) { return Number(this->*group.field, digits); });
}

// The digits apply to the groups. The average itself is shown with 3.
String TAudienceBase::ToStringAverage(int32_t digits) const {
  return u"Avg = " + Number(GetAverage(), 3) + u"  ( " + ToStringMinimal(digits) + u" )";
}

String TAudienceBase::ToString() const {
  return u"Sum = " + Number(GetSum(), 4) + u"  ( " + ToStringMinimal(0) + u" )";
}

// Compares in thousandths, which suits shares as well as head counts. For the gender groups both
// entries read as 0 and count as equal, and a target without a known group throws out of the
// comparison.
int32_t TAudienceBase::InnerSort(int32_t targetGroup, const ObjectPtr& a, const ObjectPtr& b) {
  return CompareBy<TAudienceBase>(
      a, b, 1000, [targetGroup](const TAudienceBase& audience) { return audience.GetValue(targetGroup); });
}

// Compares in whole units, so sums less than 1 apart count as equal.
int32_t TAudienceBase::AllSort(const ObjectPtr& a, const ObjectPtr& b) {
  return CompareBy<TAudienceBase>(a, b, 1, [](const TAudienceBase& audience) { return audience.GetSum(); });
}

// ---- TAudience ----

TAudience& TAudience::Init(int32_t gender, float children, float teenagers, float houseWives, float employees,
                           float unemployed, float manager, float pensioners) {
  // Gender -1 fills both sides with the same numbers. A value that is neither -1 nor one of the
  // two genders changes nothing.
  if (gender == -1 || gender == ZVRPersonGender::MALE) {
    GetAudienceMale()->Init(children, teenagers, houseWives, employees, unemployed, manager, pensioners);
  }
  if (gender == -1 || gender == ZVRPersonGender::FEMALE) {
    GetAudienceFemale()->Init(children, teenagers, houseWives, employees, unemployed, manager, pensioners);
  }
  return *this;
}

// Zeroing first means that a null argument leaves a side of zeros instead of the old numbers. The
// arguments must not be this audience's own sides, as those would be cleared before they are read.
TAudience& TAudience::InitBase(const std::shared_ptr<TAudienceBase>& male,
                               const std::shared_ptr<TAudienceBase>& female) {
  GetAudienceMale()->InitValue(0).SetValuesFrom(male);
  GetAudienceFemale()->InitValue(0).SetValuesFrom(female);
  return *this;
}

TAudience& TAudience::InitValue(float maleValue, float femaleValue) {
  GetAudienceMale()->InitValue(maleValue);
  GetAudienceFemale()->InitValue(femaleValue);
  return *this;
}

TAudience& TAudience::InitWithBreakdown(int32_t audience) {
  TAudienceManager& manager = AudienceManager();
  auto breakdown = std::make_shared<TAudienceBase>();
  // Multiplying ones by the manager's breakdown makes a private copy of it.
  breakdown->InitValue(1).Multiply(manager.GetAudienceBreakdown());
  const float heads = static_cast<float>(audience);
  // SetValuesFrom copies the numbers, so the scaling touches just the side and the same breakdown
  // can serve the men afterwards.
  GetAudienceFemale()->SetValuesFrom(breakdown).MultiplyFloat(heads).Multiply(manager.GetGenderBreakdown(2));
  GetAudienceMale()->SetValuesFrom(breakdown).MultiplyFloat(heads).Multiply(manager.GetGenderBreakdown(1));
  return *this;
}

// A missing side leaves an empty text behind its marker, which keeps the women's text in third
// place for the reader.
String TAudience::SerializeTAudienceToString() const {
  const auto form = [](const std::shared_ptr<TAudienceBase>& side) {
    return side ? side->SerializeTAudienceBaseToString() : String();
  };
  return IntToText(Id) + u"::ab=" + form(audienceMale) + u"::ab=" + form(audienceFemale);
}

// The men's text comes second and the women's third. A text without markers sets just the Id and
// leaves both sides alone.
TAudience& TAudience::DeSerializeTAudienceFromString(StringView text) {
  const std::vector<String> parts = SplitOn(text, u"::ab=");
  Id = TextToInt(parts[0]);
  // Groups that the text leaves out must end as 0, not with the numbers from before.
  if (parts.size() > 1) GetAudienceMale()->InitValue(0).DeSerializeTAudienceBaseFromString(parts[1]);
  if (parts.size() > 2) GetAudienceFemale()->InitValue(0).DeSerializeTAudienceBaseFromString(parts[2]);
  return *this;
}

// Creates the side on first use and hands out the stored object, so a change made through the
// result changes this audience.
std::shared_ptr<TAudienceBase> TAudience::GetAudienceFemale() {
  if (!audienceFemale) audienceFemale = std::make_shared<TAudienceBase>();
  return audienceFemale;
}

std::shared_ptr<TAudienceBase> TAudience::GetAudienceMale() {
  if (!audienceMale) audienceMale = std::make_shared<TAudienceBase>();
  return audienceMale;
}

// Copies the sides as objects of their own, so later changes to the copy do not reach the
// original. A missing side stays missing.
std::shared_ptr<TAudience> TAudience::Copy() const {
  auto copy = std::make_shared<TAudience>();
  copy->Id = Id;
  if (audienceMale) copy->audienceMale = audienceMale->Copy();
  if (audienceFemale) copy->audienceFemale = audienceFemale->Copy();
  return copy;
}

TAudience& TAudience::SetValuesFrom(const std::shared_ptr<TAudience>& other) {
  if (other) SetValues(other->audienceMale, other->audienceFemale);
  return *this;
}

// A null side is skipped and the own one keeps its numbers, whereas InitBase would set it to zero.
TAudience& TAudience::SetValues(const std::shared_ptr<TAudienceBase>& male,
                                const std::shared_ptr<TAudienceBase>& female) {
  if (male) GetAudienceMale()->SetValuesFrom(male);
  if (female) GetAudienceFemale()->SetValuesFrom(female);
  return *this;
}

// Values below 1 stand for the whole audience. The gender groups must be caught here, because the
// sides themselves answer them with 0.
float TAudience::GetTotalValue(int32_t targetGroup) const {
  if (targetGroup < 1) return GetTotalSum();
  if (targetGroup == ZVRTargetGroup::WOMEN) return GetGenderSum(ZVRPersonGender::FEMALE);
  if (targetGroup == ZVRTargetGroup::MEN) return GetGenderSum(ZVRPersonGender::MALE);
  float value = 0;
  if (audienceMale) value += audienceMale->GetValue(targetGroup);
  if (audienceFemale) value += audienceFemale->GetValue(targetGroup);
  return value;
}

// Asking men for the women's group, or women for the men's, gives 0. With a gender that is
// neither, a gender group still gives its sum, but a base group gives 0.
float TAudience::GetGenderValue(int32_t targetGroup, int32_t gender) const {
  if (targetGroup == ZVRTargetGroup::WOMEN) {
    return gender == ZVRPersonGender::MALE ? 0.0f : GetGenderSum(ZVRPersonGender::FEMALE);
  }
  if (targetGroup == ZVRTargetGroup::MEN) {
    return gender == ZVRPersonGender::FEMALE ? 0.0f : GetGenderSum(ZVRPersonGender::MALE);
  }
  if (gender == ZVRPersonGender::MALE && audienceMale) return audienceMale->GetValue(targetGroup);
  if (gender == ZVRPersonGender::FEMALE && audienceFemale) return audienceFemale->GetValue(targetGroup);
  return 0;
}

// Splits the value by the women's share: 100 with a share of 0.6 gives 60 women and 40 men. The
// target must be a single base group, otherwise SetValue throws. The share is not checked against
// 0 and 1.
void TAudience::SetTotalValue(int32_t targetGroup, float value, float femaleShare) {
  GetAudienceFemale()->SetValue(targetGroup, value * femaleShare);
  GetAudienceMale()->SetValue(targetGroup, value * (1 - femaleShare));
}

// Gender groups are ignored without an error, while other targets that are not a base group throw.
// With a gender that is neither male nor female, both sides get the full value: writing 5 makes
// the group's total 10.
void TAudience::SetGenderValue(int32_t targetGroup, float value, int32_t gender) {
  if (targetGroup == ZVRTargetGroup::WOMEN || targetGroup == ZVRTargetGroup::MEN) return;
  if (gender != ZVRPersonGender::FEMALE) GetAudienceMale()->SetValue(targetGroup, value);
  if (gender != ZVRPersonGender::MALE) GetAudienceFemale()->SetValue(targetGroup, value);
}

float TAudience::GetTotalSum() const {
  return GetGenderSum(ZVRPersonGender::MALE) + GetGenderSum(ZVRPersonGender::FEMALE);
}

float TAudience::GetTotalAbsSum() const {
  return (audienceMale ? audienceMale->GetAbsSum() : 0.0f) +
         (audienceFemale ? audienceFemale->GetAbsSum() : 0.0f);
}

float TAudience::GetGenderSum(int32_t gender) const {
  if (gender == ZVRPersonGender::MALE) return audienceMale ? audienceMale->GetSum() : 0.0f;
  if (gender == ZVRPersonGender::FEMALE) return audienceFemale ? audienceFemale->GetSum() : 0.0f;
  return 0;
}

// A missing side still counts as half of the average, so men averaging 4 without women give 2.
float TAudience::GetTotalAverage() const {
  return 0.5f * (GetGenderAverage(ZVRPersonGender::MALE) + GetGenderAverage(ZVRPersonGender::FEMALE));
}

float TAudience::GetGenderAverage(int32_t gender) const {
  if (gender == ZVRPersonGender::MALE) return audienceMale ? audienceMale->GetAverage() : 0.0f;
  if (gender == ZVRPersonGender::FEMALE) return audienceFemale ? audienceFemale->GetAverage() : 0.0f;
  return 0;
}

// Applies the same weights to both sides and adds the results without halving them: 3 for men and
// 4 for women give 7.
float TAudience::GetWeightedAverage(const std::shared_ptr<TAudienceBase>& weights) const {
  float sum = 0;
  if (audienceMale) sum += audienceMale->GetWeightedAverage(weights);
  if (audienceFemale) sum += audienceFemale->GetWeightedAverage(weights);
  return sum;
}

// A null partner leaves the audience untouched and does not even create its missing sides.
// Subtract and Multiply follow the same rule.
TAudience& TAudience::Add(const std::shared_ptr<TAudience>& other) {
  return other ? OnBothSides(*this, WithSideOf(&TAudienceBase::Add, *other)) : *this;
}

TAudience& TAudience::AddFloat(float value) {
  return OnBothSides(*this, WithNumber(&TAudienceBase::AddFloat, value));
}

// A gender other than male goes to the women.
TAudience& TAudience::AddGenderFloat(float value, int32_t gender) {
  (gender == ZVRPersonGender::MALE ? GetAudienceMale() : GetAudienceFemale())->AddFloat(value);
  return *this;
}

// Adds the value to both genders in full instead of sharing it: 0.5 raises a base group by 0.5 for
// men and by 0.5 for women, so its total grows by 1.
TAudience& TAudience::ModifyTotalValue(int32_t targetGroups, float value) {
  ModifyGenderValue(targetGroups, value, ZVRPersonGender::MALE);
  return ModifyGenderValue(targetGroups, value, ZVRPersonGender::FEMALE);
}

// GetIndexes breaks the flags into single groups, which are then changed one after another. A base
// group with a gender that is neither male nor female is left alone.
TAudience& TAudience::ModifyGenderValue(int32_t targetGroups, float value, int32_t gender) {
  for (int32_t index : ZVRTargetGroup::GetIndexes(targetGroups)) {
    const int32_t group = ZVRTargetGroup::GetAtIndex(index);
    if (group == ZVRTargetGroup::WOMEN) {
      if (gender == ZVRPersonGender::MALE) return *this;
      // The women's group means an addition to the seven groups of that side, so a value of 0.5
      // raises the women's sum by 3.5.
      GetAudienceFemale()->AddFloat(value);
    } else if (group == ZVRTargetGroup::MEN) {
      if (gender == ZVRPersonGender::FEMALE) return *this;
      GetAudienceMale()->AddFloat(value);
    } else if (BaseGroup(group) && (gender == ZVRPersonGender::MALE || gender == ZVRPersonGender::FEMALE)) {
      auto side = gender == ZVRPersonGender::MALE ? GetAudienceMale() : GetAudienceFemale();
      side->SetValue(group, side->GetValue(group) + value);
    }
  }
  return *this;
}

TAudience& TAudience::Subtract(const std::shared_ptr<TAudience>& other) {
  return other ? OnBothSides(*this, WithSideOf(&TAudienceBase::Subtract, *other)) : *this;
}

TAudience& TAudience::SubtractFloat(float value) {
  return OnBothSides(*this, WithNumber(&TAudienceBase::SubtractFloat, value));
}

TAudience& TAudience::Multiply(const std::shared_ptr<TAudience>& other) {
  return other ? OnBothSides(*this, WithSideOf(&TAudienceBase::Multiply, *other)) : *this;
}

TAudience& TAudience::MultiplyFloat(float value) {
  return OnBothSides(*this, WithNumber(&TAudienceBase::MultiplyFloat, value));
}

// Does not use OnBothSides, which would divide the men before the women are checked. Asking the
// divisor for its sides also creates the ones it lacks.
TAudience& TAudience::Divide(const std::shared_ptr<TAudience>& other) {
  if (!other) return *this;
  const auto male = GetAudienceMale();
  const auto female = GetAudienceFemale();
  const auto maleDivisor = other->GetAudienceMale();
  const auto femaleDivisor = other->GetAudienceFemale();
  // Both checks come before both divisions, so an exception leaves this audience's numbers
  // unchanged.
  male->CheckDivisor(*maleDivisor);
  female->CheckDivisor(*femaleDivisor);
  male->Divide(maleDivisor);
  female->Divide(femaleDivisor);
  return *this;
}

// A zero already throws on the men's side, before a number has changed on either side.
TAudience& TAudience::DivideFloat(float value) {
  return OnBothSides(*this, WithNumber(&TAudienceBase::DivideFloat, value));
}

TAudience& TAudience::Round() {
  return OnPresentSides(*this, [](TAudienceBase& side, Side) { side.Round(); });
}

TAudience& TAudience::CutBordersFloat(float minimum, float maximum) {
  return OnPresentSides(*this, [=](TAudienceBase& side, Side) { side.CutBordersFloat(minimum, maximum); });
}

TAudience& TAudience::CutBorders(const std::shared_ptr<TAudience>& minimum,
                                 const std::shared_ptr<TAudience>& maximum) {
  // Both bounds are required here. TAudienceBase::CutBorders, in contrast, applies whichever bound
  // it is given.
  if (!minimum || !maximum) return *this;
  return OnPresentSides(
      *this, [&](TAudienceBase& side, Side field) { side.CutBorders((*minimum).*field, (*maximum).*field); });
}

TAudience& TAudience::CutMinimumFloat(float value) {
  return OnPresentSides(*this, WithNumber(&TAudienceBase::CutMinimumFloat, value));
}

TAudience& TAudience::CutMinimum(const std::shared_ptr<TAudience>& minimum) {
  return minimum ? OnPresentSides(*this, WithSideOf(&TAudienceBase::CutMinimum, *minimum)) : *this;
}

TAudience& TAudience::CutMaximumFloat(float value) {
  return OnPresentSides(*this, WithNumber(&TAudienceBase::CutMaximumFloat, value));
}

TAudience& TAudience::CutMaximum(const std::shared_ptr<TAudience>& maximum) {
  return maximum ? OnPresentSides(*this, WithSideOf(&TAudienceBase::CutMaximum, *maximum)) : *this;
}

// The values are men and women together, under the same keys as in the TAudienceBase version.
std::shared_ptr<TNumberSortMap> TAudience::ToNumberSortMap() const {
  auto map = std::make_shared<TNumberSortMap>();
  for (const Group& group : kGroups) map->Add(IntToText(group.bit), GetTotalValue(group.bit));
  return map;
}

// Men stand before women within a group: shares of 0.1 and 0.12 with no decimals read "C:10/12%".
String TAudience::ToStringPercentage(int32_t digits) const {
  return GroupTexts(u"% / ", u"%", [&](const Group& group) {
    return Number(ValueOf(audienceMale, group) * 100, digits) + u"/" +
           Number(ValueOf(audienceFemale, group) * 100, digits);
  });
}

String TAudience::ToStringMinimal(int32_t digits) const {
  return GroupTexts(u" / ", u"", [&](const Group& group) {
    return Number(ValueOf(audienceMale, group), digits) + u"/" +
           Number(ValueOf(audienceFemale, group), digits);
  });
}

String TAudience::ToStringAverage() const {
  return u"Avg = " + Number(GetTotalAverage(), 3) + u"  ( " + ToStringMinimal(3) + u" )";
}

String TAudience::ToString() const {
  return u"Sum = " + Number(GetTotalSum(), 3) + u"  ( " + ToStringMinimal(3) + u" )";
}

// Measures with GetTotalValue, so the gender groups order by the sum of that gender. MenSort and
// WomenSort rely on this.
int32_t TAudience::InnerSort(int32_t targetGroup, const ObjectPtr& a, const ObjectPtr& b) {
  return CompareBy<TAudience>(
      a, b, 1000, [targetGroup](const TAudience& audience) { return audience.GetTotalValue(targetGroup); });
}

int32_t TAudience::AllSort(const ObjectPtr& a, const ObjectPtr& b) {
  return CompareBy<TAudience>(a, b, 1, [](const TAudience& audience) { return audience.GetTotalSum(); });
}

int32_t TAudience::MenSort(const ObjectPtr& a, const ObjectPtr& b) {
  return InnerSort(ZVRTargetGroup::MEN, a, b);
}
int32_t TAudience::WomenSort(const ObjectPtr& a, const ObjectPtr& b) {
  return InnerSort(ZVRTargetGroup::WOMEN, a, b);
}

// ---- type records ----

namespace {

// InnerSort, AllSort and the seven group sorts of an audience type.
template <class T>
TypeBuilder<T>& RegisterSorts(TypeBuilder<T>& type) {
  // The sorts take both entries as arguments and are registered as functions, not methods. The
  // builder is returned so that the caller can go on adding to it.
  return type.Function(u"InnerSort", &T::InnerSort)
      .Function(u"AllSort", &T::AllSort)
      .Function(u"ChildrenSort", &T::ChildrenSort)
      .Function(u"TeenagersSort", &T::TeenagersSort)
      .Function(u"HouseWivesSort", &T::HouseWivesSort)
      .Function(u"EmployeesSort", &T::EmployeesSort)
      .Function(u"UnemployedSort", &T::UnemployedSort)
      .Function(u"ManagerSort", &T::ManagerSort)
      .Function(u"PensionersSort", &T::PensionersSort);
}

// Of the methods, just the reading queries such as GetSum and GetValue carry kScript. The ones
// that change the numbers are registered without it.
void RegisterAudienceBase() {
  constexpr StringView kScript = u"_exposeToLua";
  using T = TAudienceBase;
  auto type = RegisterType<T>();
  type.Meta(u"_exposeToLua=\"selected\"")
      .Field(u"Children", &T::Children)
      .Field(u"Teenagers", &T::Teenagers)
      .Field(u"HouseWives", &T::HouseWives)
      .Field(u"Employees", &T::Employees)
      .Field(u"Unemployed", &T::Unemployed)
      .Field(u"Manager", &T::Manager)
      .Field(u"Pensioners", &T::Pensioners)
      .Method(u"Init", &T::Init)
      .Method(u"InitValue", &T::InitValue)
      .Method(u"InitWithBreakdown", &T::InitWithBreakdown)
      .Method(u"SerializeTAudienceBaseToString", &T::SerializeTAudienceBaseToString)
      .Method(u"DeSerializeTAudienceBaseFromString", &T::DeSerializeTAudienceBaseFromString)
      .Method(u"Copy", &T::Copy)
      .Method(u"SetValuesFrom", &T::SetValuesFrom)
      .Method(u"SetValues", &T::SetValues)
      .Method(u"GetAverage", &T::GetAverage, kScript)
      .Method(u"CutBordersFloat", &T::CutBordersFloat)
      .Method(u"CutBorders", &T::CutBorders)
      .Method(u"CutMinimumFloat", &T::CutMinimumFloat)
      .Method(u"CutMinimum", &T::CutMinimum)
      .Method(u"CutMaximumFloat", &T::CutMaximumFloat)
      .Method(u"CutMaximum", &T::CutMaximum)
      .Method(u"GetValue", &T::GetValue, kScript)
      .Method(u"GetGroupValue", &T::GetGroupValue, kScript)
      .Method(u"SetValue", &T::SetValue)
      .Method(u"GetSum", &T::GetSum, kScript)
      .Method(u"GetAbsSum", &T::GetAbsSum, kScript)
      .Method(u"GetWeightedAverage", &T::GetWeightedAverage, kScript)
      .Method(u"Add", &T::Add)
      .Method(u"AddFloat", &T::AddFloat)
      .Method(u"Subtract", &T::Subtract)
      .Method(u"SubtractFloat", &T::SubtractFloat)
      .Method(u"Multiply", &T::Multiply)
      .Method(u"MultiplyFloat", &T::MultiplyFloat)
      .Method(u"Divide", &T::Divide)
      .Method(u"DivideFloat", &T::DivideFloat)
      .Method(u"Round", &T::Round)
      .Method(u"ToNumberSortMap", &T::ToNumberSortMap)
      .Method(u"ToStringPercentage", &T::ToStringPercentage)
      .Method(u"ToStringMinimal", &T::ToStringMinimal)
      .Method(u"ToStringAverage", &T::ToStringAverage);
  // RegisterSorts takes the builder by reference, which is why it is kept in a variable instead of
  // one long chain.
  RegisterSorts(type).Method(u"ToString", &T::ToString);
}

// Here some methods that change the audience carry kScript too, namely InitValue,
// InitWithBreakdown and MultiplyFloat, next to the reading queries and Copy.
void RegisterAudience() {
  constexpr StringView kScript = u"_exposeToLua";
  using T = TAudience;
  auto type = RegisterType<T>();
  type.Meta(u"_exposeToLua=\"selected\"")
      .Field(u"Id", &T::Id)
      .Field(u"audienceMale", &T::audienceMale)
      .Field(u"audienceFemale", &T::audienceFemale)
      .Method(u"Init", &T::Init)
      .Method(u"InitBase", &T::InitBase)
      .Method(u"InitValue", &T::InitValue, kScript)
      .Method(u"InitWithBreakdown", &T::InitWithBreakdown, kScript)
      .Method(u"SerializeTAudienceToString", &T::SerializeTAudienceToString)
      .Method(u"DeSerializeTAudienceFromString", &T::DeSerializeTAudienceFromString)
      .Method(u"GetAudienceFemale", &T::GetAudienceFemale, kScript)
      .Method(u"GetAudienceMale", &T::GetAudienceMale, kScript)
      .Method(u"Copy", &T::Copy, kScript)
      .Method(u"SetValuesFrom", &T::SetValuesFrom)
      .Method(u"SetValues", &T::SetValues)
      .Method(u"GetTotalValue", &T::GetTotalValue, kScript)
      .Method(u"GetGenderValue", &T::GetGenderValue, kScript)
      .Method(u"SetTotalValue", &T::SetTotalValue)
      .Method(u"SetGenderValue", &T::SetGenderValue)
      .Method(u"GetTotalSum", &T::GetTotalSum, kScript)
      .Method(u"GetTotalAbsSum", &T::GetTotalAbsSum, kScript)
      .Method(u"GetGenderSum", &T::GetGenderSum, kScript)
      .Method(u"GetTotalAverage", &T::GetTotalAverage, kScript)
      .Method(u"GetGenderAverage", &T::GetGenderAverage, kScript)
      .Method(u"GetWeightedAverage", &T::GetWeightedAverage, kScript)
      .Method(u"Add", &T::Add)
      .Method(u"AddFloat", &T::AddFloat)
      .Method(u"AddGenderFloat", &T::AddGenderFloat)
      .Method(u"ModifyTotalValue", &T::ModifyTotalValue)
      .Method(u"ModifyGenderValue", &T::ModifyGenderValue)
      .Method(u"Subtract", &T::Subtract)
      .Method(u"SubtractFloat", &T::SubtractFloat)
      .Method(u"Multiply", &T::Multiply)
      .Method(u"MultiplyFloat", &T::MultiplyFloat, kScript)
      .Method(u"Divide", &T::Divide)
      .Method(u"DivideFloat", &T::DivideFloat)
      .Method(u"Round", &T::Round)
      .Method(u"CutBordersFloat", &T::CutBordersFloat)
      .Method(u"CutBorders", &T::CutBorders)
      .Method(u"CutMinimumFloat", &T::CutMinimumFloat)
      .Method(u"CutMinimum", &T::CutMinimum)
      .Method(u"CutMaximumFloat", &T::CutMaximumFloat)
      .Method(u"CutMaximum", &T::CutMaximum)
      .Method(u"ToNumberSortMap", &T::ToNumberSortMap)
      .Method(u"ToStringPercentage", &T::ToStringPercentage)
      .Method(u"ToStringMinimal", &T::ToStringMinimal)
      .Method(u"ToStringAverage", &T::ToStringAverage);
  RegisterSorts(type)
      .Function(u"MenSort", &T::MenSort)
      .Function(u"WomenSort", &T::WomenSort)
      .Method(u"ToString", &T::ToString);
}

}  // namespace

// Brings up the modules used above first and then registers TAudienceBase ahead of TAudience,
// whose two side fields are of that type.
void InitModuleAudience() {
  ZEVRA_INIT_ONCE();
  InitModuleMathHelper();
  InitModuleGameException();
  InitModuleGameConstants();
  InitModuleNumberSortMap();
  InitModuleAudienceManager();
  RegisterAudienceBase();
  RegisterAudience();
}
