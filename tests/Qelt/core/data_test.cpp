/*
 * Exercises a record that maps case-insensitive text keys to values of mixed kinds and keeps its
 * entries sorted. The tests cover storing and removing, typed reads with defaults, "::" paths into
 * nested records, copying, merging, differences and the printed form. Records are built afresh in
 * the tests, so nothing carries over between them. Add calls return the record and can be chained,
 * while the typed getters interpret the stored value at the time of reading.
 */
#include "Qelt/core/data.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
std::shared_ptr<TData> Record() { return TData::Create(); }
}  // namespace

TEST(Data, KeysAreCaseInsensitiveAndKeepTheirFirstSpelling) {
  auto d = Record();
  // The second add finds the existing key and replaces its value alone, so one entry remains,
  // spelled "Name" and holding "b".
  d->AddString(u"Name", u"a").AddString(u"NAME", u"b");
  ASSERT_EQ(d->Count(), 1);
  EXPECT_EQ(d->Entries().begin()->first->orig, u"Name");
  EXPECT_EQ(d->GetString(u"name"), u"b");
  EXPECT_EQ(d->Remove(u"NAME").Text(), u"b");
  EXPECT_EQ(d->Count(), 0);
}

TEST(Data, EntriesAreOrderedByLowerCaseUnits) {
  auto d = Record();
  // By lower-case units "_" (0x5F) comes before "a" (0x61). Ordering by the original spelling
  // would put "A" (0x41) first.
  d->AddString(u"b", u"").AddString(u"A", u"").AddString(u"\u00C4", u"").AddString(u"_", u"");
  std::vector<String> keys;
  for (const auto& entry : d->Entries()) keys.push_back(entry.first->orig);
  EXPECT_EQ(keys, (std::vector<String>{u"_", u"A", u"b", u"\u00C4"}));
}

TEST(Data, SmallAndLargeRecordsFindReplaceAndRemoveEveryKey) {
  // Records of many keys look keys up through a hash index; both sizes must behave alike.
  for (const int count : {5, 40}) {
    SCOPED_TRACE(count);
    auto d = Record();
    const auto key = [](int i) { return u"Key" + IntToText(i); };
    const auto upper = [](int i) { return u"KEY" + IntToText(i); };
    for (int i = 0; i < count; ++i) d->AddString(key(i), u"v" + IntToText(i));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(d->GetString(upper(i)), u"v" + IntToText(i));
      // A ready-made TLowerString key must find the same entry as a plain text key.
      EXPECT_EQ(d->GetString(Value(TLowerString::Create(u"kEy" + IntToText(i)))), u"v" + IntToText(i));
    }
    EXPECT_FALSE(d->Has(u"Key" + IntToText(count)));
    // From here the keys fall into three groups by i % 3: 0 is replaced, 1 is removed and added
    // again with a "B" suffix, 2 is left alone. With five keys, 0 and 3 are replaced, 1 and 4
    // removed, and 2 stays.
    for (int i = 0; i < count; i += 3) d->AddString(upper(i), u"w");  // replaced, first spelling kept
    for (int i = 1; i < count; i += 3) EXPECT_EQ(d->Remove(upper(i)).Text(), u"v" + IntToText(i));
    for (int i = 1; i < count; i += 3) d->AddString(upper(i) + u"B", u"x");
    // Copied after the edits and then changed, so the checks below can tell whether either record
    // sees the other's changes.
    auto copy = d->Copy();
    copy->Remove(key(0));
    copy->AddString(u"extra", u"y");
    for (int i = 0; i < count; ++i) {
      // A removed key reads as the empty text, the same as an entry holding one, so Has is checked
      // as well.
      const String expected = i % 3 == 0 ? u"w" : i % 3 == 1 ? u"" : u"v" + IntToText(i);
      EXPECT_EQ(d->GetString(key(i)), expected) << ToUtf8(key(i));
      EXPECT_EQ(d->Has(key(i)), i % 3 != 1);
      if (i % 3 == 1) {
        EXPECT_EQ(d->GetString(key(i) + u"b"), u"x");
      }
    }
    EXPECT_EQ(d->GetString(key(0)), u"w");  // the copy changes on its own
    EXPECT_FALSE(d->Has(u"extra"));
    EXPECT_EQ(copy->GetString(u"EXTRA"), u"y");
    EXPECT_FALSE(copy->Has(key(0)));
    std::vector<String> keys, lower;
    for (const auto& entry : d->Entries()) {
      keys.push_back(entry.first->orig);
      // Spellings such as "Key0" and "KEY1B" are mixed, so the order can be checked only after
      // lowering them.
      lower.push_back(ToLowerText(entry.first->orig));
    }
    EXPECT_TRUE(std::is_sorted(lower.begin(), lower.end()));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key(0)), 1);  // the first spelling
    auto map = std::make_shared<TMap>();
    map->Insert(Value(u"Only"), Value(u"z"));
    // Init replaces the whole content. Key2 was never removed, so finding it afterwards would mean
    // that old entries or an old lookup index had survived.
    d->Init(map);
    EXPECT_EQ(d->Count(), 1);
    EXPECT_EQ(d->GetString(u"ONLY"), u"z");
    EXPECT_FALSE(d->Has(key(2)));
  }
}

TEST(Data, TypedGettersFollowTheValueKinds) {
  auto d = Record();
  d->AddNumber(u"x", 5);
  EXPECT_EQ(d->GetInt(u"x"), 5);
  EXPECT_EQ(d->GetString(u"x"), u"5.0000000000000000");
  // The default 1 is not used because the key exists; defaults stand in for missing keys and null
  // values.
  EXPECT_EQ(d->GetBool(u"x", 1), 0);  // a number is never true
  EXPECT_EQ(d->GetLong(u"x"), 5);
  EXPECT_FLOAT_EQ(d->GetFloat(u"x"), 5.0f);

  d->AddBool(u"f", 1);
  EXPECT_EQ(d->GetString(u"f"), u"TRUE");
  EXPECT_EQ(d->GetBool(u"f"), 1);
  // The value reads as the text "TRUE", which has no leading digits and so gives 0, not the
  // default 7.
  EXPECT_EQ(d->GetInt(u"f", 7), 0);
  d->AddBool(u"g", 0);
  EXPECT_EQ(d->GetString(u"g"), u"FALSE");
  d->AddBoolString(u"h", u"YES");
  EXPECT_EQ(d->GetString(u"h"), u"TRUE");
  // AddBoolString accepts fewer texts than GetBool: "2" is stored as false here, while GetBool
  // reads the plain text "2" as true further down.
  d->AddBoolString(u"i", u"2");
  EXPECT_EQ(d->GetString(u"i"), u"FALSE");

  // Leading blanks are skipped and reading stops at the first character that is not a digit.
  d->AddString(u"s", u" 12abc");
  EXPECT_EQ(d->GetInt(u"s"), 12);
  d->AddString(u"neg", u"-1");
  EXPECT_EQ(d->GetBool(u"neg"), 0);
  d->AddString(u"two", u"2");
  EXPECT_EQ(d->GetBool(u"two"), 1);
  d->AddString(u"yes", u"Yes");
  EXPECT_EQ(d->GetBool(u"yes"), 1);
  d->AddString(u"real", u"1e3");
  EXPECT_DOUBLE_EQ(d->GetDouble(u"real"), 1000.0);
  // Conversion cuts towards zero, so -2.9 becomes -2 and not -3.
  d->AddNumber(u"trunc", -2.9);
  EXPECT_EQ(d->GetInt(u"trunc"), -2);
  d->AddNumber(u"huge", 1e300);
  EXPECT_EQ(d->GetInt(u"huge"), std::numeric_limits<int32_t>::min());  // no undefined behaviour

  EXPECT_EQ(d->GetInt(u"missing", 9), 9);
  EXPECT_EQ(d->GetString(u"missing", u"def"), u"def");
  EXPECT_TRUE(d->Get(u"missing").IsNull());
  EXPECT_EQ(d->Get(u"missing", u"dflt").Text(), u"dflt");
  EXPECT_EQ(d->GetData(u"s"), nullptr);  // a text is not a record
  auto fallback = Record();
  // The caller gets the fallback record itself, not a copy of it.
  EXPECT_EQ(d->GetData(u"missing", fallback), fallback);
}

TEST(Data, NestedKeysReachIntoRecords) {
  auto r = Record();
  auto pos = Record();
  pos->AddString(u"x", u"3");
  r->Add(u"pos", pos);
  EXPECT_EQ(r->GetInt(u"pos::x"), 3);
  EXPECT_TRUE(r->Get(u"pos::y", u"default").IsNull());  // the nested path ignores the default
  // The nested lookup yields null, and GetInt then applies its own default to that null.
  EXPECT_EQ(r->GetInt(u"pos::y", 9), 9);
  // Has compares whole keys and does not follow paths, so a value that GetInt can reach may still
  // be reported as absent.
  EXPECT_EQ(r->Has(u"pos::x"), 0);
  EXPECT_EQ(r->Has(u"POS"), 1);

  auto flat = Record();
  // A key that itself contains "::" is found as it stands, without any nested record.
  flat->AddString(u"a::b", u"flat");
  EXPECT_EQ(flat->GetString(u"a::b"), u"flat");
  auto deep = Record();
  auto b = Record();
  auto c = Record();
  c->AddString(u"c", u"deep");
  b->Add(u"b", c);
  deep->Add(u"a", b);
  EXPECT_EQ(deep->GetString(u"A::B::C"), u"deep");
  EXPECT_EQ(deep->GetString(u"::a"), u"");  // "::" at position 0 is not a path
}

TEST(Data, NullAndEmptyKeys) {
  auto d = Record();
  d->AddString(Value(), u"null key");  // a null key is stored as the empty text
  EXPECT_EQ(d->Has(u""), 1);
  EXPECT_EQ(d->Has(Value()), 1);
  EXPECT_TRUE(d->Get(u"").IsNull());  // an empty text key finds nothing
  EXPECT_TRUE(d->Get(Value()).IsNull());
  EXPECT_EQ(d->GetString(Value(), u"d"), u"d");
  d->Add(u"k", Value());
  EXPECT_EQ(d->GetInt(u"k", 4), 4);  // a null value reads as the default
}

TEST(Data, CopyIsDeepOnlyForNestedRecords) {
  auto shared = std::make_shared<TObject>();
  auto nested = Record();
  nested->AddString(u"a", u"1");
  auto d = Record();
  d->Add(u"sub", nested).Add(u"obj", shared);
  auto copy = d->Copy();
  // GetData returns the copy's own nested record, so this write must leave the original at "1".
  // The plain object, in contrast, is the same in both records.
  copy->GetData(u"sub")->AddString(u"a", u"2");
  EXPECT_EQ(d->GetString(u"sub::a"), u"1");
  EXPECT_EQ(copy->Get(u"obj").Object(), shared);
  EXPECT_EQ(copy->Entries().begin()->first, d->Entries().begin()->first);  // keys are shared
}

TEST(Data, JoinAndAppend) {
  auto source = Record();
  source->AddString(u"A", u"1");
  auto target = Record();
  target->AddString(u"a", u"0").AddString(u"b", u"2");
  // The source wins on equal keys: "a" goes from "0" to "1", while "b", unknown to the source,
  // stays.
  EXPECT_EQ(TData::JoinData(source, target), 1);
  EXPECT_EQ(target->GetString(u"a"), u"1");
  EXPECT_EQ(TData::JoinData(nullptr, target), 0);
  EXPECT_EQ(TData::JoinData(source, nullptr), 0);

  auto all = Record();
  // The null in the list is skipped. Source and target share the key "a", so two entries result,
  // not three.
  all->AppendDataSets({source, nullptr, target});
  EXPECT_EQ(all->Count(), 2);
  std::shared_ptr<TData> none;
  // A null target stays null; no record is created for it.
  source->AppendTo(none);
  EXPECT_EQ(none, nullptr);
  auto into = Record();
  source->AppendTo(into);
  EXPECT_EQ(into->GetString(u"a"), u"1");
  EXPECT_EQ(Record()->Append(source).GetString(u"a"), u"1");
}

TEST(Data, DifferenceReportsNewAndChangedEntries) {
  auto a = Record();
  a->AddString(u"x", u"1").AddString(u"y", u"2").AddString(u"gone", u"0");
  auto b = Record();
  b->AddString(u"x", u"1").AddString(u"y", u"3").AddString(u"z", u"4");
  // The result describes what the second record has beyond the first: "x" is equal and left out,
  // "y" changed, "z" is new. "gone" exists only in the first record and is not reported.
  auto diff = TData::GetDataDifference(a, b);
  EXPECT_EQ(diff->Count(), 2);
  EXPECT_EQ(diff->GetString(u"y"), u"3");
  EXPECT_EQ(diff->GetString(u"z"), u"4");
  EXPECT_EQ(b->GetDifferenceTo(a)->Count(), 2);

  auto n1 = Record(), n2 = Record();
  n1->AddNumber(u"n", 1);
  n2->AddNumber(u"n", 2);
  EXPECT_EQ(TData::GetDataDifference(n1, n2)->Count(), 1);
  auto n3 = Record();
  // A separate value object with an equal number, so the comparison must go by value and not by
  // identity.
  n3->AddNumber(u"n", 1);
  EXPECT_EQ(TData::GetDataDifference(n1, n3)->Count(), 0);

  auto s1 = Record(), s2 = Record();
  auto in1 = Record(), in2 = Record();
  in1->AddString(u"k", u"1");
  in2->AddString(u"k", u"2").AddString(u"new", u"n");
  s1->Add(u"sub", in1);
  s2->Add(u"sub", in2);
  // For two nested records the difference holds a record of their differences: "k" changed from 1
  // to 2 and "new" was added.
  auto nested = TData::GetDataDifference(s1, s2)->GetData(u"sub");
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->Count(), 2);
  // A null first record counts as empty, which makes the three entries of b new.
  EXPECT_EQ(TData::GetDataDifference(nullptr, b)->Count(), 3);
}

TEST(Data, TextForm) {
  EXPECT_EQ(Record()->ToString(), u"TData\n'-------\n");
  auto d = Record();
  auto sub = Record();
  sub->AddString(u"a", u"1");
  d->AddString(u"Name", u"x").Add(u"Sub", sub);
  // A nested record prints its own heading and closing line, with its lines indented by "|  "
  // under the parent.
  EXPECT_EQ(d->ToString(), u"TData\n|- Name = x\n|- Sub = TData\n|  |- a = 1\n|  '-------\n'-------\n");
}

TEST(Data, InitTakesAMapAndIgnoresNull) {
  auto d = Record();
  d->AddString(u"old", u"1");
  // Null leaves the old entry in place, whereas the map further down replaces it; the count is
  // then 2, not 3.
  d->Init(nullptr);
  EXPECT_EQ(d->Count(), 1);
  auto map = std::make_shared<TMap>();
  map->Insert(u"Key", u"v");
  map->Insert(Value(TLowerString::Create(u"Lower")), u"w");
  d->Init(map);
  EXPECT_EQ(d->Count(), 2);
  EXPECT_EQ(d->GetString(u"KEY"), u"v");
  EXPECT_EQ(d->GetString(u"lower"), u"w");
}

TEST(DoubleData, UsesTheSeventeenDigitForm) {
  // 0.1 has no exact binary form, and seventeen significant digits make the difference visible.
  EXPECT_EQ(TDoubleData::Create(0.1)->ToString(), u"0.10000000000000001");
  EXPECT_EQ(TDoubleData().ToString(), u"0.0000000000000000");
}
