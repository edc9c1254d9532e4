/*
 * These tests pin down the audience numbers: seven target groups per side in TAudienceBase, and a
 * male and a female side in TAudience. They cover reading and writing by group and gender, chained
 * arithmetic that changes its receiver, division by zero, display texts, the saved text form,
 * sorting and copying. A side may be missing, and much of the expected behaviour concerns what
 * readers, writers and null arguments do then. Gender 1 means men and 2 means women; several
 * methods treat other numbers in a way of their own. The groups are listed in one fixed order,
 * which the text forms share.
 */
#include "game/broadcast/audience.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "Qelt/core/persist.h"
#include "broadcasttest.h"
#include "support/fieldcopy.h"

namespace {

using G = ZVRTargetGroup;

class AudienceTest : public BroadcastTest {};

// The arguments follow the group order of the text forms: children, teenagers, housewives,
// employees, unemployed, manager, pensioners.
std::shared_ptr<TAudienceBase> Base(float c, float t, float h, float e, float u, float m, float p) {
  auto base = std::make_shared<TAudienceBase>();
  base->Init(c, t, h, e, u, m, p);
  return base;
}

// Men 1..7, women 10..70.
std::shared_ptr<TAudience> Sample() {
  // The sides differ by a factor of ten, so a result shows which side it came from: the men sum to
  // 28, the women to 280, both to 308.
  auto audience = std::make_shared<TAudience>();
  audience->Init(1, 1, 2, 3, 4, 5, 6, 7).Init(2, 10, 20, 30, 40, 50, 60, 70);
  return audience;
}

// The message of the exception that call raises, or "(none)".
template <class Call>
String RaisedMessage(Call call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(none)";
}

// Switches the C library to a German locale for one scope, where the machine has one.
class GermanLocale {
 public:
  GermanLocale() {
    // A null name only queries the current locale. The result is copied at once, because the next
    // setlocale call may overwrite the string it points to.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    saved_ = previous ? previous : "C";
    // The name of the locale varies between systems; the first one accepted is used. If none is,
    // the locale stays unchanged.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      if (std::setlocale(LC_ALL, name)) {
        active_ = true;
        break;
      }
    }
  }
  ~GermanLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

}  // namespace

TEST_F(AudienceTest, ValueByTargetGroupSumsCombinationsAndRejectsUnknownBits) {
  const auto base = Base(1, 2, 3, 4, 5, 6, 7);
  struct Case {
    int32_t group;
    float value;
  };
  // A single side knows no gender, so the women and men bits add nothing: children with women
  // gives just the 1 of the children, while children with housewives gives 1 + 3 = 4.
  for (const Case& c :
       {Case{G::ALL, 28}, Case{G::HOUSEWIVES, 3}, Case{G::CHILDREN | G::HOUSEWIVES, 4},
        Case{G::CHILDREN | G::WOMEN, 1}, Case{G::WOMEN, 0}, Case{G::MEN, 0}, Case{G::WOMEN | G::MEN, 0}}) {
    EXPECT_FLOAT_EQ(base->GetValue(c.group), c.value) << c.group;
  }

  // 512 is the first bit above the known groups, and 3 << 9 sets that bit and the next one.
  for (int32_t invalid : {512, 3 << 9}) {
    try {
      base->GetValue(invalid);
      ADD_FAILURE() << invalid << " did not raise";
    } catch (const Exception& e) {
      // The raised object is inspected rather than its text, since callers can read the name and
      // the value of the bad argument from it.
      auto argument = e.Payload().As<TArgumentException>();
      ASSERT_NE(argument, nullptr);
      EXPECT_EQ(argument->argument, u"targetID");
      EXPECT_EQ(argument->value, IntToText(invalid));
      EXPECT_EQ(argument->message, u"");
    }
  }
  // Writing needs exactly one of the seven groups. A gender, all groups or a combination raises
  // instead of being spread out.
  for (int32_t notBase : {G::WOMEN, G::ALL, G::CHILDREN | G::TEENAGERS}) {
    EXPECT_NE(RaisedMessage([&] { base->SetValue(notBase, 1); }), u"(none)") << notBase;
  }
  base->SetValue(G::MANAGER, 60);
  EXPECT_FLOAT_EQ(base->Manager, 60);
}

TEST_F(AudienceTest, SumsAveragesAndTheWeightedAverageOverThePopulation) {
  const auto base = Base(1, -2, 3, 4, 5, 6, 7);
  // The negative value lowers the plain sum to 24 but counts as 2 in the absolute sum, 28.
  EXPECT_FLOAT_EQ(base->GetSum(), 24);
  EXPECT_FLOAT_EQ(base->GetAbsSum(), 28);
  EXPECT_FLOAT_EQ(base->GetAverage(), 24.0f / 7);
  EXPECT_FLOAT_EQ(Base(1, -1, 0, 0, 0, 0, 0)->GetAverage(), 0);
  // Without weights: the population shares, which add up to 1.
  EXPECT_NEAR(Base(1, 1, 1, 1, 1, 1, 1)->GetWeightedAverage(), 1.0f, 1e-6);
  // The products are added and not divided by the sum of the weights: 1 x 1 + 7 x 2 = 15.
  EXPECT_FLOAT_EQ(base->GetWeightedAverage(Base(1, 0, 0, 0, 0, 0, 2)), 15);

  const auto audience = Sample();
  // The total average is the mean of the two side averages, 4 and 40, so it is 22 and not their
  // sum.
  EXPECT_FLOAT_EQ(audience->GetTotalAverage(), 0.5f * (4 + 40));
  EXPECT_FLOAT_EQ(audience->GetGenderAverage(2), 40);
  // A gender other than 1 or 2 reads as 0 here.
  EXPECT_FLOAT_EQ(audience->GetGenderAverage(3), 0);
  // The weights apply to both sides and the results are added: 1 + 10 = 11.
  EXPECT_FLOAT_EQ(audience->GetWeightedAverage(Base(1, 0, 0, 0, 0, 0, 0)), 11);
}

TEST_F(AudienceTest, TotalAndGenderValuesByGroup) {
  const auto audience = Sample();
  // Only the male side is set, so the female side stays missing for the last two cases.
  auto menOnly = std::make_shared<TAudience>();
  menOnly->Init(1, 1, 2, 3, 4, 5, 6, 7);
  struct Case {
    const char* what;
    float got;
    float expected;
  };
  // In a total, a gender bit next to a group is ignored: women's children give 11, the children of
  // both sides. Asked alone, a gender gives its whole side. Values below 1 count as all groups.
  // GetGenderValue returns the women for gender 3, but 0 for a plain group with that gender.
  for (const Case& c : {
           Case{"total of all", audience->GetTotalValue(G::ALL), 308},
           Case{"total below 1", audience->GetTotalValue(-5), 308},
           Case{"total of women", audience->GetTotalValue(G::WOMEN), 280},
           Case{"total of men", audience->GetTotalValue(G::MEN), 28},
           Case{"total of children", audience->GetTotalValue(G::CHILDREN), 11},
           Case{"total of children and housewives", audience->GetTotalValue(G::CHILDREN | G::HOUSEWIVES), 44},
           Case{"total of women's children", audience->GetTotalValue(G::CHILDREN | G::WOMEN), 11},
           Case{"women, asked for women", audience->GetGenderValue(G::WOMEN, 2), 280},
           Case{"women, asked for men", audience->GetGenderValue(G::WOMEN, 1), 0},
           Case{"women, any gender", audience->GetGenderValue(G::WOMEN, 3), 280},
           Case{"men, asked for men", audience->GetGenderValue(G::MEN, 1), 28},
           Case{"men, asked for women", audience->GetGenderValue(G::MEN, 2), 0},
           Case{"housewives of men", audience->GetGenderValue(G::HOUSEWIVES, 1), 3},
           Case{"housewives of women", audience->GetGenderValue(G::HOUSEWIVES, 2), 30},
           Case{"housewives of another gender", audience->GetGenderValue(G::HOUSEWIVES, 3), 0},
           Case{"all of men", audience->GetGenderValue(G::ALL, 1), 28},
           Case{"women of an audience without women", menOnly->GetGenderValue(G::WOMEN, 2), 0},
           Case{"children of an audience without women", menOnly->GetTotalValue(G::CHILDREN), 1},
       }) {
    EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;
  }
}

TEST_F(AudienceTest, ModifyGenderValueAddsGroupByGroupAndStopsAtTheOtherGender) {
  const SideValues zeros(7, 0);
  struct Case {
    const char* what;
    int32_t groups;
    int32_t gender;
    SideValues men, women;
  };
  // The groups are handled from the lowest bit up, with genders last. Children and women for women
  // adds 1 to the children and then 1 to the whole side, so the children end at 2. When the walk
  // reaches the gender that was not asked for, it ends, but additions made before that stay.
  for (const Case& c : {
           Case{"women and men for men: stops at women", G::WOMEN | G::MEN, 1, zeros, zeros},
           Case{"children and women for women", G::CHILDREN | G::WOMEN, 2, zeros, {2, 1, 1, 1, 1, 1, 1}},
           Case{"two groups for men", G::CHILDREN | G::TEENAGERS, 1, {1, 1, 0, 0, 0, 0, 0}, zeros},
           Case{"men for men", G::MEN, 1, {1, 1, 1, 1, 1, 1, 1}, zeros},
           Case{"children before men for women", G::CHILDREN | G::MEN, 2, zeros, {1, 0, 0, 0, 0, 0, 0}},
           Case{"a group for another gender", G::CHILDREN, 3, zeros, zeros},
           Case{"women for another gender", G::WOMEN, 3, zeros, {1, 1, 1, 1, 1, 1, 1}},
       }) {
    auto audience = std::make_shared<TAudience>();
    // Both sides are created with zeros first, so that an untouched side compares as zeros and not
    // as missing.
    audience->InitValue(0, 0).ModifyGenderValue(c.groups, 1, c.gender);
    EXPECT_EQ(ValuesOf(audience->audienceMale), c.men) << c.what;
    EXPECT_EQ(ValuesOf(audience->audienceFemale), c.women) << c.what;
  }

  auto audience = std::make_shared<TAudience>();
  // The amount goes to each side in full, 2 and 2. SetTotalValue, in contrast, divides its amount
  // between the sides.
  audience->InitValue(0, 0).ModifyTotalValue(G::HOUSEWIVES, 2);
  EXPECT_EQ(ValuesOf(audience->audienceMale), (SideValues{0, 0, 2, 0, 0, 0, 0}));
  EXPECT_EQ(ValuesOf(audience->audienceFemale), (SideValues{0, 0, 2, 0, 0, 0, 0}));
}

TEST_F(AudienceTest, AMissingSideIsMadeByWritersAndCountsAsZeroForReaders) {
  auto audience = std::make_shared<TAudience>();
  EXPECT_FLOAT_EQ(audience->GetTotalSum(), 0);
  EXPECT_FLOAT_EQ(audience->GetTotalValue(G::CHILDREN), 0);
  EXPECT_EQ(audience->ToStringMinimal(0), u"C:0/0 / T:0/0 / H:0/0 / E:0/0 / U:0/0 / M:0/0 / P:0/0");
  // Rounding and cutting skip a missing side instead of creating it, as the next two checks show.
  audience->Round().CutBordersFloat(0, 1);
  EXPECT_EQ(audience->audienceMale, nullptr);
  EXPECT_EQ(audience->audienceFemale, nullptr);

  // The value comes first and the gender second: 2 is added to the seven male groups, which makes
  // 14.
  audience->AddGenderFloat(2, 1);
  EXPECT_NE(audience->audienceMale, nullptr);
  EXPECT_EQ(audience->audienceFemale, nullptr);
  EXPECT_FLOAT_EQ(audience->GetTotalSum(), 14);
  EXPECT_FLOAT_EQ(audience->GetGenderSum(2), 0);
  // The missing side counts as an average of 0, so the result is (2 + 0) / 2 = 1.
  EXPECT_FLOAT_EQ(audience->GetTotalAverage(), 1);
  // A copy keeps a missing side missing.
  EXPECT_EQ(audience->Copy()->audienceFemale, nullptr);

  // Adding another audience's missing side changes nothing; dividing by one divides by zeros.
  auto other = std::make_shared<TAudience>();
  // The getter creates the female side on request. The male side of this audience is still
  // missing.
  other->GetAudienceFemale()->InitValue(5);
  audience->Add(other);
  EXPECT_EQ(ValuesOf(audience->audienceMale), SideValues(7, 2));
  EXPECT_EQ(ValuesOf(audience->audienceFemale), SideValues(7, 5));
  // Dividing creates the missing male side in the argument, so the divisor itself changes. Its
  // zeros then turn the male values of 2 into 0, while the women become 5 / 5 = 1.
  audience->Divide(other);
  EXPECT_NE(other->audienceMale, nullptr);
  EXPECT_EQ(ValuesOf(audience->audienceMale), SideValues(7, 0));
  EXPECT_EQ(ValuesOf(audience->audienceFemale), SideValues(7, 1));
}

TEST_F(AudienceTest, ArithmeticChangesTheReceiverAndChains) {
  auto audience = Sample();
  // For the first value the steps are 1 + 1 = 2, x 2 = 4, - 2 = 2, / 2 = 1, so each number returns
  // to where it started. The reference shows that no new object is made along the way.
  TAudience& same = audience->AddFloat(1).MultiplyFloat(2).SubtractFloat(2).DivideFloat(2);
  EXPECT_EQ(&same, audience.get());
  EXPECT_EQ(ValuesOf(audience->audienceMale), (SideValues{1, 2, 3, 4, 5, 6, 7}));

  auto other = Sample();
  // Each value v becomes (v + v) x v - v: for 3 that is 6 x 3 - 3 = 15. The argument must stay as
  // it was.
  audience->Add(other).Multiply(other).Subtract(other);
  EXPECT_EQ(ValuesOf(audience->audienceMale), (SideValues{1, 6, 15, 28, 45, 66, 91}));
  EXPECT_EQ(ValuesOf(other->audienceMale), (SideValues{1, 2, 3, 4, 5, 6, 7}));
  // Null arguments leave the values alone, so the men still sum to 252.
  audience->Add(nullptr).Divide(nullptr).Multiply(nullptr);
  EXPECT_FLOAT_EQ(audience->GetGenderSum(1), 252);

  // The last argument is the female share: 10 x 0.25 = 2.5 for the women and the remaining 7.5 for
  // the men.
  audience->SetTotalValue(G::MANAGER, 10, 0.25f);
  EXPECT_FLOAT_EQ(audience->audienceFemale->Manager, 2.5f);
  EXPECT_FLOAT_EQ(audience->audienceMale->Manager, 7.5f);
  // Gender 3 sets the value on both sides, hence the total of 2 below.
  audience->SetGenderValue(G::MANAGER, 1, 3);
  // A whole gender cannot be set this way; the call changes nothing. The expected sum therefore
  // still consists of the values from the arithmetic above, with 1 for the managers.
  audience->SetGenderValue(G::WOMEN, 100, 2);
  EXPECT_FLOAT_EQ(audience->GetTotalValue(G::MANAGER), 2);
  EXPECT_FLOAT_EQ(audience->GetGenderSum(2), 190 + 780 + 1770 + 3160 + 4950 + 1 + 9730);
}

TEST_F(AudienceTest, CutsAndRoundingHoldValuesInPlace) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto base = Base(-1, nan, 5, 11, 2.5f, -2.5f, 0.49f);
  // Cutting runs before rounding: -2.5 is raised to 0 and 11 lowered to 10, then 2.5 is rounded to
  // 3. The NaN ends as 0, so it cannot spread into later sums.
  base->CutBordersFloat(0, 10).Round();
  EXPECT_EQ(ValuesOf(base), (SideValues{0, 0, 5, 10, 3, 0, 0}));
  // Halves are rounded away from zero: 2.5 gives 3, -2.5 gives -3 and -0.5 gives -1.
  EXPECT_EQ(ValuesOf(Base(2.5f, -2.5f, 1.5f, -0.5f, 0.4f, 7, 0)->Round()),
            (SideValues{3, -3, 2, -1, 0, 7, 0}));
  EXPECT_EQ(
      ValuesOf(Base(1, 5, 9, 0, 0, 0, 0)->CutBorders(Base(2, 2, 2, 2, 2, 2, 2), Base(4, 4, 4, 4, 4, 4, 4))),
      (SideValues{2, 4, 4, 2, 2, 2, 2}));

  auto audience = Sample();
  auto bound = std::make_shared<TAudience>();
  bound->InitValue(3, 3);
  // With one border null, the other is not applied either. A lower border of 3 alone would have
  // raised the first two male values.
  audience->CutBorders(bound, nullptr).CutMinimum(nullptr);
  EXPECT_EQ(ValuesOf(audience->audienceMale), (SideValues{1, 2, 3, 4, 5, 6, 7}));
  audience->CutMaximum(bound);
  EXPECT_EQ(ValuesOf(audience->audienceMale), (SideValues{1, 2, 3, 3, 3, 3, 3}));
  EXPECT_EQ(ValuesOf(audience->audienceFemale), SideValues(7, 3));
}

TEST_F(AudienceTest, DivisionByZeroGroups) {
  auto base = Base(1, 2, 3, 4, 5, 6, 7);
  // A divisor made up of zeros gives zeros instead of raising, even for values that are clearly
  // not 0.
  base->Divide(Base(0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(ValuesOf(base), SideValues(7, 0));

  base = Base(0.005f, -0.01f, 6, 0, 0, 0, 0);
  // Next to a divisor with at least one value, a group divided by 0 becomes 0 if it is tiny
  // itself, as with 0.005 and -0.01 here. Larger values, like the 5 and 0.5 below, raise.
  base->Divide(Base(0, 0, 3, 0, 0, 0, 0));
  EXPECT_EQ(ValuesOf(base), (SideValues{0, 0, 2, 0, 0, 0, 0}));

  // Dividing 5 by 0 raises before any group changes.
  base = Base(4, 5, 6, 0, 0, 0, 0);
  // The children could be divided, 4 / 2, but they must still be 4 afterwards: a failed division
  // may not leave half of the groups changed. The message prints the value with nine significant
  // digits, even for a whole number.
  EXPECT_EQ(RaisedMessage([&] { base->Divide(Base(2, 0, 3, 1, 1, 1, 1)); }),
            u"TAudienceBase.Divide: Div/0 - audience.Teenagers is 0. Teenagers is 5.00000000");
  EXPECT_EQ(ValuesOf(base), (SideValues{4, 5, 6, 0, 0, 0, 0}));
  EXPECT_EQ(RaisedMessage([&] { Base(0, 0, 0, 0, 0, 0, 0.5f)->Divide(Base(1, 0, 0, 0, 0, 0, 0)); }),
            u"TAudienceBase.Divide: Div/0 - audience.Pensioners is 0. Pensioners is 0.500000000");
  EXPECT_EQ(RaisedMessage([&] { base->DivideFloat(0); }), u"TAudienceBase.DivideFloat(): Division by zero.");
  EXPECT_EQ(ValuesOf(base), (SideValues{4, 5, 6, 0, 0, 0, 0}));

  // An audience checks both sides before dividing either.
  auto audience = Sample();
  auto divisor = std::make_shared<TAudience>();
  // A single zero on the female side is enough to stop the whole division, since the manager value
  // there is 60.
  divisor->InitValue(1, 1).GetAudienceFemale()->SetValue(G::MANAGER, 0);
  EXPECT_EQ(RaisedMessage([&] { audience->Divide(divisor); }),
            u"TAudienceBase.Divide: Div/0 - audience.Manager is 0. Manager is 60.0000000");
  EXPECT_EQ(ValuesOf(audience->audienceMale), (SideValues{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(AudienceTest, AHeadCountSplitsOverGroupsAndGenders) {
  auto audience = std::make_shared<TAudience>();
  // The count is split by group first and then by gender: children are 9 %, so 90 heads, of which
  // 43.83 are female and 46.17 male.
  audience->InitWithBreakdown(1000);
  EXPECT_NEAR(audience->audienceFemale->Children, 43.83f, 1e-3);
  EXPECT_NEAR(audience->audienceMale->Children, 46.17f, 1e-3);
  EXPECT_NEAR(audience->audienceFemale->HouseWives, 108, 1e-3);
  EXPECT_NEAR(audience->GetTotalSum(), 1000, 1e-2);
  // The population breakdown itself stays as it was.
  EXPECT_FLOAT_EQ(AudienceManager().GetAudienceBreakdown()->Children, 0.09f);

  auto base = std::make_shared<TAudienceBase>();
  // The given shares replace those of the population: 200 x 0.5 = 100 for the children and for the
  // pensioners.
  base->InitWithBreakdown(200, Base(0.5f, 0, 0, 0, 0, 0, 0.5f));
  EXPECT_EQ(ValuesOf(base), (SideValues{100, 0, 0, 0, 0, 0, 100}));
  // A null breakdown falls back to the population shares, where employees are 40.5 %.
  base->InitWithBreakdown(100, nullptr);
  EXPECT_NEAR(base->Employees, 40.5f, 1e-4);
}

// Numbers go through MathHelper::NumberToString, whose 0 decimals keep the whole part (2.5 gives 2).
TEST_F(AudienceTest, DisplayTexts) {
  const auto base = Base(1, 2.5f, 0, 0.125f, 10, 0, 3);
  // Percentages are the values times 100, so 0.125 with one decimal shows 12.5%.
  EXPECT_EQ(base->ToStringPercentage(1), u"C:100% / T:250% / H:0% / E:12.5% / U:1000% / M:0% / P:300%");
  EXPECT_EQ(base->ToStringMinimal(2), u"C:1 / T:2.5 / H:0 / E:0.13 / U:10 / M:0 / P:3");
  EXPECT_EQ(base->ToString(), u"Sum = 16.625  ( C:1 / T:2 / H:0 / E:0 / U:10 / M:0 / P:3 )");
  EXPECT_EQ(base->ToStringAverage(1), u"Avg = 2.375  ( C:1 / T:2.5 / H:0 / E:0.1 / U:10 / M:0 / P:3 )");

  auto audience = std::make_shared<TAudience>();
  // The male side comes first in the call and in each pair of the text, as in C:1/0.5.
  audience->SetValues(base, Base(0.5f, 0, 0, 0, 0, 0, 0.25f));
  const String minimal = u"C:1/0.5 / T:2.5/0 / H:0/0 / E:0.125/0 / U:10/0 / M:0/0 / P:3/0.25";
  EXPECT_EQ(audience->ToStringMinimal(3), minimal);
  EXPECT_EQ(audience->ToString(), u"Sum = 17.375  ( " + minimal + u" )");
  // The sum of 17.375 is spread over the fourteen groups of both sides: 17.375 / 14 = 1.241.
  EXPECT_EQ(audience->ToStringAverage(), u"Avg = 1.241  ( " + minimal + u" )");
  EXPECT_EQ(audience->ToStringPercentage(0),
            u"C:100/50% / T:250/0% / H:0/0% / E:12/0% / U:1000/0% / M:0/0% / P:300/25%");
}

TEST_F(AudienceTest, PersistenceForms) {
  // Whole numbers are written without decimals. Others get nine significant digits, which is
  // enough to read back the same float. 3e9 is whole too, but larger than a 32-bit integer holds,
  // and takes the long form.
  EXPECT_EQ(FloatToShortString(2.0f), u"2");
  EXPECT_EQ(FloatToShortString(-3.0f), u"-3");
  EXPECT_EQ(FloatToShortString(0.5f), u"0.500000000");
  EXPECT_EQ(FloatToShortString(3e9f), u"3.00000000e+09");

  auto fresh = std::make_shared<TAudience>();
  fresh->Id = 3;
  // The form is the id, then the men, then the women. A missing side leaves its part empty after
  // "ab=".
  EXPECT_EQ(fresh->SerializeTAudienceToString(), u"3::ab=::ab=");

  auto audience = std::make_shared<TAudience>();
  // A part that is present resets its side, so the four numbers left out become 0. A part that is
  // absent leaves its side alone, and the women keep their 9.
  audience->InitValue(5, 9).DeSerializeTAudienceFromString(u"7::ab=1,2,3");
  EXPECT_EQ(audience->Id, 7);
  EXPECT_EQ(ValuesOf(audience->audienceMale), (SideValues{1, 2, 3, 0, 0, 0, 0}));
  EXPECT_EQ(ValuesOf(audience->audienceFemale), SideValues(7, 9));

  audience->Id = 12;
  audience->Init(1, 0.1f, 2, 3.75f, 0, 0, 0, 1e-3f);
  EXPECT_EQ(audience->SerializeTAudienceToString(),
            u"12::ab=0.100000001,2,3.75000000,0,0,0,0.00100000005::ab=9,9,9,9,9,9,9");
}

TEST_F(AudienceTest, PersistenceRoundTripIgnoresAGermanLocale) {
  // With a decimal comma from the C library, 0.1 would look like two entries, because commas also
  // separate the groups. Writing and reading must both use the point, whatever the locale.
  GermanLocale german;
  if (!german.active()) GTEST_SKIP() << "no German locale on this machine";
  auto audience = std::make_shared<TAudience>();
  audience->Id = -4;
  // The values mix signs, whole numbers, fractions and very small and large sizes, to go through
  // both ways of writing a number.
  audience->Init(1, 0.1f, 1234.5678f, -2.25f, 1e-7f, 3, 0, 0.333333f)
      .Init(2, 7.5f, 0, 1e6f, 0.7f, 0, 42, -0.001f);
  const String text = audience->SerializeTAudienceToString();
  EXPECT_EQ(text.substr(0, 19), u"-4::ab=0.100000001,");

  auto read = std::make_shared<TAudience>();
  read->DeSerializeTAudienceFromString(text);
  EXPECT_EQ(read->Id, -4);
  EXPECT_EQ(ValuesOf(read->audienceMale), ValuesOf(audience->audienceMale));
  EXPECT_EQ(ValuesOf(read->audienceFemale), ValuesOf(audience->audienceFemale));
  // Writing the read audience again must give the same text, so repeated saving does not let the
  // values drift.
  EXPECT_EQ(read->SerializeTAudienceToString(), text);
}

// Saved games hold audiences as their text form, and shared audiences stay shared.
TEST_F(AudienceTest, SavedResultsKeepTheirAudiencesUnderAGermanLocale) {
  GermanLocale german;
  if (!german.active()) GTEST_SKIP() << "no German locale on this machine";
  // The persistence module is set up before anything is serialized.
  InitModulePersist();
  auto result = std::make_shared<TAudienceResult>();
  result->Audience->Init(1, 0.25f, 1.5f, 0, 0, 0, 0, 1e-3f).Init(2, 7, 0, 0, 0, 0, 0, 0.1f);
  result->Audience->Id = 2;
  // Two fields now hold the same object. After loading, they are compared as pointers, because two
  // equal but separate copies would no longer change together.
  result->competitionAttractionModifier = result->Audience;
  // A null audience must come back as null, not as an empty object.
  result->WholeMarket = nullptr;
  const String document = TPersist::Serialize(Value(result));
  EXPECT_NE(document.find(u"2::ab=0.250000000,1.50000000,0,0,0,0,0.00100000005::ab=7,0,0,0,0,0,0.100000001"),
            String::npos);

  const auto read = TPersist::DeSerialize(Value(document)).As<TAudienceResult>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Audience->SerializeTAudienceToString(), result->Audience->SerializeTAudienceToString());
  EXPECT_EQ(read->competitionAttractionModifier, read->Audience);
  EXPECT_EQ(read->WholeMarket, nullptr);
  // An empty part reads as a side of zeros.
  EXPECT_EQ(read->PotentialMaxAudience->SerializeTAudienceToString(),
            u"0::ab=0,0,0,0,0,0,0::ab=0,0,0,0,0,0,0");
}

TEST_F(AudienceTest, MalformedPersistenceTextsReadWhatTheyCan) {
  struct Case {
    const char16_t* text;
    int32_t id;
    SideValues men, women;
  };
  const SideValues nines(7, 9);
  // An unreadable or missing id becomes 0, not the 99 set beforehand. Within a part, entries are
  // read as far as they are numbers: "abc" and an empty entry give 0, "2.5x" gives 2.5 and "-1e2"
  // gives -100. Numbers after the seventh and parts after the second are ignored.
  for (const Case& c : {
           Case{u"", 0, nines, nines},
           Case{u"x::ab=", 0, SideValues(7, 0), nines},
           Case{u"5::ab=1,2,3,4,5,6,7,8,9", 5, {1, 2, 3, 4, 5, 6, 7}, nines},
           Case{u"::ab=::ab=::ab=", 0, SideValues(7, 0), SideValues(7, 0)},
           Case{u"2::ab=1,abc,2.5x,,-1e2::ab=4", 2, {1, 0, 2.5f, 0, -100, 0, 0}, {4, 0, 0, 0, 0, 0, 0}},
           Case{u"8::ab=1::ab=2::ab=3::ab=4", 8, {1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}},
       }) {
    auto audience = std::make_shared<TAudience>();
    audience->Id = 99;
    audience->InitValue(9, 9).DeSerializeTAudienceFromString(c.text);
    EXPECT_EQ(audience->Id, c.id) << ToUtf8(c.text);
    EXPECT_EQ(ValuesOf(audience->audienceMale), c.men) << ToUtf8(c.text);
    EXPECT_EQ(ValuesOf(audience->audienceFemale), c.women) << ToUtf8(c.text);
  }
  auto base = Base(9, 9, 9, 9, 9, 9, 9);
  // Read directly, a single side is not reset first: the five groups without a number keep their
  // 9, unlike the sides of an audience above.
  base->DeSerializeTAudienceBaseFromString(u"1,2");
  EXPECT_EQ(ValuesOf(base), (SideValues{1, 2, 9, 9, 9, 9, 9}));
}

TEST_F(AudienceTest, SortFunctionsCompareGroupsTimesAThousandAndSumsPlainly) {
  const ObjectPtr high = Base(10.7f, 0, 0, 0, 0, 0, 0);
  const ObjectPtr low = Base(10.2f, 0, 0, 0, 0, 0, 0);
  // The difference of 0.5 is cut to a whole number, so two sums less than 1 apart compare as
  // equal.
  EXPECT_EQ(TAudienceBase::AllSort(high, low), 0);
  // For a single group the difference is multiplied by 1000 before it is cut, which keeps 10.7 and
  // 10.2 apart.
  EXPECT_EQ(TAudienceBase::ChildrenSort(high, low), 500);
  EXPECT_EQ(TAudienceBase::ChildrenSort(low, high), -500);
  EXPECT_EQ(TAudienceBase::TeenagersSort(high, low), 0);
  // The sums are 3 and 1.5, and their difference of 1.5 is cut to 1.
  EXPECT_EQ(TAudienceBase::AllSort(Base(3, 0, 0, 0, 0, 0, 0), Base(1, 0, 0, 0, 0, 0, 0.5f)), 1);
  // A null or an object of another type on the right ranks lower, so the result is 1. With null on
  // the left it is -1.
  EXPECT_EQ(TAudienceBase::ChildrenSort(high, nullptr), 1);
  EXPECT_EQ(TAudienceBase::ChildrenSort(nullptr, low), -1);
  EXPECT_EQ(TAudienceBase::ChildrenSort(high, Sample()), 1);

  auto audienceHigh = std::make_shared<TAudience>();
  // Gender -1 fills both sides with the same values, so group differences count twice: 21.4 - 20.4
  // = 1, times 1000.
  audienceHigh->Init(-1, 10.7f, 0, 0, 0, 0, 0, 1);
  auto audienceLow = std::make_shared<TAudience>();
  audienceLow->Init(-1, 10.2f, 0, 0, 0, 0, 0, 2);
  EXPECT_EQ(TAudience::ChildrenSort(audienceHigh, audienceLow), 1000);
  EXPECT_EQ(TAudience::PensionersSort(audienceHigh, audienceLow), -2000);
  // The gender sorts use the sum of one side, 11.7 - 12.2 = -0.5, and also multiply by 1000.
  // AllSort takes both sides without the factor and gives -1.
  EXPECT_EQ(TAudience::MenSort(audienceHigh, audienceLow), -500);
  EXPECT_EQ(TAudience::WomenSort(audienceHigh, audienceLow), -500);
  EXPECT_EQ(TAudience::AllSort(audienceHigh, audienceLow), -1);
  EXPECT_EQ(TAudience::AllSort(audienceHigh, nullptr), 1);
}

TEST_F(AudienceTest, NumberSortMapsListTheGroupsAndSortBothWays) {
  // An audience adds both sides per group, so the children enter as 1 + 10 = 11. The keys are the
  // group numbers as text, from "1" to "64".
  auto map = Sample()->ToNumberSortMap();
  ASSERT_EQ(map->Content->Count(), 7);
  auto first = map->Content->First().As<TKeyValueNumber>();
  EXPECT_EQ(first->Key, u"1");
  EXPECT_FLOAT_EQ(first->Value, 11);
  EXPECT_EQ(map->Content->Last().As<TKeyValueNumber>()->Key, u"64");
  // False sorts from the highest value down, true from the lowest up.
  map->Sort(false);
  EXPECT_FLOAT_EQ(map->NumberAtIndex(0), 77);
  map->Sort(true);
  EXPECT_FLOAT_EQ(map->NumberAtIndex(0), 11);
  // An index past the last entry gives 0 instead of raising.
  EXPECT_FLOAT_EQ(map->NumberAtIndex(7), 0);
  EXPECT_FLOAT_EQ(Base(1, 2, 3, 4, 5, 6, 7)->ToNumberSortMap()->NumberAtIndex(6), 7);

  const auto a = TKeyValueNumber::Create(u"a", 1);
  const auto b = TKeyValueNumber::Create(u"b", 2);
  const auto c = TKeyValueNumber::Create(u"c", 2);
  EXPECT_EQ(a->Compare(Value(b)), -1);
  EXPECT_EQ(b->Compare(Value(a)), 1);
  // A value that is not an entry of this type ranks lower.
  EXPECT_EQ(a->Compare(Value(u"text")), 1);
  EXPECT_EQ(b->Compare(Value(b)), 0);
  // Two different entries with the same number still get an order, and swapping them must flip the
  // sign. Sorting needs that to be consistent.
  EXPECT_NE(b->Compare(Value(c)), 0);
  EXPECT_EQ(b->Compare(Value(c)), -c->Compare(Value(b)));
}

TEST_F(AudienceTest, CopiesAreDeepAndTheTypeRecordsCarryEveryField) {
  auto audience = Sample();
  audience->Id = 5;
  auto copy = audience->Copy();
  // If the copy shared a side with the original, this would raise the original's sum above 308.
  copy->AddFloat(1);
  EXPECT_EQ(copy->Id, 5);
  EXPECT_FLOAT_EQ(audience->GetTotalSum(), 308);

  auto target = std::make_shared<TAudience>();
  // Here the source is changed afterwards, to show that the target took over the values and not
  // the sides themselves.
  target->SetValuesFrom(audience);
  audience->AddFloat(1);
  EXPECT_FLOAT_EQ(target->GetTotalSum(), 308);

  // This copy is made through the recorded fields of the type. A field missing from the record
  // would be lost in it, and the text, which holds the id and both sides, would differ.
  const auto byFields = CopyByFields(audience);
  ASSERT_NE(byFields, nullptr);
  EXPECT_EQ(byFields->SerializeTAudienceToString(), audience->SerializeTAudienceToString());
  const auto baseByFields = CopyByFields(audience->audienceFemale);
  ASSERT_NE(baseByFields, nullptr);
  EXPECT_EQ(ValuesOf(baseByFields), ValuesOf(audience->audienceFemale));
}
