/*
 * Tests a person record, the job that ties a person to a role, and the collection that files
 * persons as insignificant or celebrity. Most tests build persons with the small helper below,
 * change public fields directly, and compare results with literal tables. The collection is
 * reached through one global instance, so the tests that count its entries need it to be empty
 * when they begin. The string-form tests pin the exact text as well as the round trip, so a change
 * of field order or escaping fails here first.
 */
#include "game/content/programmepersonbase.h"

#include <gtest/gtest.h>

#include "Qelt/core/eventmanager.h"
#include "contenttest.h"
#include "game/content/contentevents.h"
#include "support/fieldcopy.h"

namespace {

using Job = ZVRProgrammePersonJob;

// Leaves the GUID empty on purpose: tests that need a fixed one set it themselves, the others rely
// on it being made on demand.
ProgrammePersonPtr Person(StringView first, StringView last) {
  auto person = std::make_shared<TProgrammePersonBase>();
  person->SetFirstName(first);
  person->SetLastName(last);
  return person;
}

// A person with an age, for the ordering.
class TAgedPerson : public TProgrammePersonBase {
 public:
  // Starts at -1, the same answer the base class gives for a person without an age.
  int32_t age = -1;
  int32_t GetAge() const override { return age; }
};

// Gathers raised events as flat strings in the order they arrive, so a test can compare names,
// payload, sender and order in one vector comparison.
class ProgrammePersonBaseTest : public GameContentTest {
 protected:
  // "trigger|programmeDataGUID|sender is the person" for every production event.
  void RecordProductionEvents(const ProgrammePersonPtr& person) {
    for (StringView trigger :
         {ProgrammePersonBaseEvent::kOnStartProduction, ProgrammePersonBaseEvent::kOnFinishProduction}) {
      // The listener holds the person by shared pointer but the fixture by plain pointer, so it
      // must not be called once the test object is gone.
      EventManager().registerListenerFunction(trigger, [this, person](TEventBase& event) {
        // The sender is compared by object identity, so an equal-looking copy of the person would
        // be recorded as "other".
        events.push_back(event.getTrigger() + u"|" + event.GetData()->GetString(u"programmeDataGUID") + u"|" +
                         (event.GetSender().Object() == person ? u"person" : u"other"));
        return 1;
      });
    }
  }

  std::vector<String> events;
};

}  // namespace

TEST_F(ProgrammePersonBaseTest, NamesJoinWithoutEmptyParts) {
  struct Case {
    const char16_t *first, *last, *nick, *full, *shownNick;
  };
  const Case cases[] = {
      {u"Ada", u"Lovelace", u"", u"Ada Lovelace", u"Ada"},
      {u"Ada", u"", u"", u"Ada", u"Ada"},  // no trailing blank
      {u"", u"Lovelace", u"Countess", u" Lovelace", u"Countess"},
  };
  // The blank belongs to the last name: without a last name nothing is appended, while an empty
  // first name still gives " Lovelace" with its leading blank. An empty nickname falls back to the
  // first name, which is why the first row shows "Ada".
  for (const Case& c : cases) {
    auto person = Person(c.first, c.last);
    person->SetNickName(c.nick);
    EXPECT_EQ(person->GetFullName(), c.full);
    EXPECT_EQ(person->GetNickName(), c.shownNick);
  }
  // Searching backwards from position 0 can only match at the start, so this is a prefix test; the
  // rest of the generated GUID is left open.
  EXPECT_EQ(Person(u"a", u"b")->GetGUID().rfind(u"programmeperson-base-", 0), 0u);
}

TEST_F(ProgrammePersonBaseTest, ProductionsCountOncePerJobBitAndRaiseTheirEvents) {
  auto person = Person(u"Ada", u"Lovelace");
  RecordProductionEvents(person);
  person->StartProduction(u"programme-1");
  // Starting the same programme again adds no second list entry but still raises its event, so the
  // expected events hold three starts for two listed GUIDs.
  person->StartProduction(u"programme-1");
  person->StartProduction(u"programme-2");
  EXPECT_EQ(person->producingGUIDs, (std::vector<String>{u"programme-1", u"programme-2"}));
  EXPECT_EQ(person->IsProducing(u"programme-1"), 1);
  EXPECT_EQ(person->IsProducing(u"PROGRAMME-1"), 0) << "exact compare";

  // One finished production with two job bits raises the total once and each bit's own counter
  // once. Slot 0 is the total and bit n lands in slot n + 1: ACTOR is 2, bit 1, slot 2; HOST is 8,
  // bit 3, slot 4.
  person->FinishProduction(u"programme-1", Job::ACTOR | Job::HOST);
  EXPECT_EQ(person->producingGUIDs, std::vector<String>{u"programme-2"});
  EXPECT_EQ(person->jobsDone, 1);
  const std::array<int32_t, 9> counters = {1, 0, 1, 0, 1, 0, 0, 0, 0};  // total, actor (2), host (8)
  EXPECT_EQ(person->jobsDoneTotal, counters);
  EXPECT_EQ(person->GetJobsDone(Job::ACTOR), 1);
  EXPECT_EQ(person->GetJobsDone(Job::DIRECTOR), 0);
  // Zero is the accepted way to ask for the total, so it must not log anything. That has to be
  // checked before the next two calls, which return the total as well but do log.
  EXPECT_EQ(person->GetJobsDone(0), 1);
  EXPECT_TRUE(ConsoleLinesWith(u"unsupported job-param.").empty());
  EXPECT_EQ(person->GetJobsDone(Job::ACTOR | Job::HOST), 1) << "the total";
  EXPECT_EQ(person->GetJobsDone(3000), 1);
  EXPECT_EQ(ConsoleLinesWith(u"unsupported job-param.").size(), 2u);
  EXPECT_EQ(ConsoleLinesWith(u"GETJOBSDONE(): unsupported job-param.").size(), 1u)
      << "reported under the name";

  EXPECT_EQ(events, (std::vector<String>{u"programmepersonbase.onstartproduction|programme-1|person",
                                         u"programmepersonbase.onstartproduction|programme-1|person",
                                         u"programmepersonbase.onstartproduction|programme-2|person",
                                         u"programmepersonbase.onfinishproduction|programme-1|person"}));
}

TEST_F(ProgrammePersonBaseTest, JobsFeesAndTheBaseAnswers) {
  auto person = Person(u"Ada", u"");
  // The second argument switches the given bits on or off and leaves the others: two bits are set,
  // DIRECTOR is cleared, ACTOR stays.
  person->SetJob(Job::ACTOR | Job::DIRECTOR, 1);
  person->SetJob(Job::DIRECTOR, 0);
  EXPECT_EQ(person->job, Job::ACTOR);
  // A mask matches when it shares at least one bit with the person's jobs, so ACTOR or HOST is
  // true for a plain actor.
  EXPECT_EQ(person->HasJob(Job::ACTOR | Job::HOST), 1);
  EXPECT_EQ(person->HasJob(Job::HOST), 0);
  struct Fee {
    int32_t job;
    int64_t fee;
  };
  const Fee fees[] = {{Job::DIRECTOR, 6000},        {Job::ACTOR, 5000},
                      {Job::SCRIPTWRITER, 3000},    {Job::HOST, 2000},
                      {Job::REPORTER, 2000},        {Job::MUSICIAN, 3500},
                      {Job::SUPPORTINGACTOR, 2500}, {Job::GUEST, 1000},
                      {Job::UNKNOWN, 1000},         {Job::ACTOR | Job::HOST, 1000}};
  // Fees go by the exact job value, not by its bits: ACTOR alone costs 5000, but ACTOR combined
  // with HOST drops to the same 1000 as UNKNOWN.
  for (const Fee& fee : fees) EXPECT_EQ(person->GetBaseFee(fee.job, 3, 1), fee.fee) << fee.job;
  EXPECT_EQ(person->GetAge(), -1);
  EXPECT_EQ(person->IsAlive(), 1);
  EXPECT_EQ(person->IsBorn(), 1);
  EXPECT_EQ(person->GetTopGenre(), 0);
  EXPECT_EQ(person->GetAttribute(1), 0.0f);
}

TEST_F(ProgrammePersonBaseTest, TheStringFormIsFixedAndReadsBack) {
  // The last name ends in a colon so that its escaped form sits right against the "::" separator.
  // The empty nickname shows up as four colons in a row, and jobsDone leads the nine counters in
  // one comma list, giving ten numbers. Fields not set here appear with their defaults, which pins
  // those too.
  auto person = Person(u"F", u"L:");
  person->job = 3;
  person->jobsDone = 2;
  person->jobsDoneTotal = {2, 1, 1, 0, 0, 0, 0, 0, 9};
  person->producingGUIDs = {u"a", u"b"};
  person->id = 7;
  person->countryCode = u"de";
  EXPECT_EQ(person->SerializeTProgrammePersonBaseToString(),
            u"L\\:::F::::3::2,2,1,1,0,0,0,0,0,9::1::0::a,b::7::de::1");

  // Colons and backslashes in every text field, each counter in its own place.
  auto source = Person(u"a\\b:", u"O'Neil: Jr.::");
  // A trailing backslash is the hard case: written unescaped, it would swallow the first colon of
  // the separator that follows.
  source->SetNickName(u"\\::\\");
  source->job = Job::ACTOR | Job::HOST;
  source->jobsDone = 12;
  // All nine values differ, so a counter read into a neighbouring slot is noticed.
  source->jobsDoneTotal = {12, 1, 2, 3, 4, 5, 6, 7, 8};
  source->canLevelUp = 0;
  source->fictional = 1;
  source->producingGUIDs = {u"programme:1", u"programme\\2"};
  source->countryCode = u"u:s";
  source->bookable = 0;
  source->gender = 1;
  source->faceCode = u"1:2:3";

  auto read = std::make_shared<TProgrammePersonBase>();
  // The reader gets values unlike the source's, so the checks below can tell an untouched field
  // from one that was read.
  read->gender = 2;
  read->faceCode = u"mine";
  read->DeSerializeTProgrammePersonBaseFromString(source->SerializeTProgrammePersonBaseToString());
  EXPECT_EQ(read->lastName, source->lastName);
  EXPECT_EQ(read->firstName, source->firstName);
  EXPECT_EQ(read->nickName, source->nickName);
  EXPECT_EQ(read->job, source->job);
  EXPECT_EQ(read->jobsDone, 12);
  EXPECT_EQ(read->jobsDoneTotal, source->jobsDoneTotal);
  EXPECT_EQ(read->canLevelUp, 0);
  EXPECT_EQ(read->fictional, 1);
  EXPECT_EQ(read->producingGUIDs, source->producingGUIDs);
  EXPECT_EQ(read->id, source->id);
  EXPECT_EQ(read->countryCode, u"u:s");
  EXPECT_EQ(read->bookable, 0);
  EXPECT_EQ(read->gender, 2) << "not part of the form";
  EXPECT_EQ(read->faceCode, u"mine");
  EXPECT_EQ(read->GUID, u"") << "made again from the id when asked for";
}

TEST_F(ProgrammePersonBaseTest, AShorterStringFormLeavesTheLaterFieldsAlone) {
  // A missing part keeps the old value, but an empty part that is present overwrites it: the empty
  // text leaves "Old", while the row of bare separators clears the last name, sets job and
  // jobsDone to 0 and empties the producing list. In "3,4,0" the 3 is jobsDone, 4 goes to counter
  // 0 and 0 to counter 1; a lone "3" sets jobsDone and leaves the counters alone.
  struct Case {
    const char16_t* text;
    const char16_t* last;
    int32_t job;
    int32_t jobsDone;
    int32_t firstCounter;
    std::vector<String> producing;
    int32_t bookable;
  };
  // The person before each read: last name "Old", job 1, jobsDone 5, counters 5, producing "p", bookable 1.
  const Case cases[] = {
      {u"New::First::Nick", u"New", 1, 5, 5, {u"p"}, 1},
      {u"New::First::Nick::8::3", u"New", 8, 3, 5, {u"p"}, 1},  // a counter list of one number
      {u"New::First::Nick::8::3,4,0::1::1::", u"New", 8, 3, 4, {}, 1},
      {u"", u"Old", 1, 5, 5, {u"p"}, 1},  // no parts
      {u"::::::::::::::::::::0", u"", 0, 0, 5, {}, 0},
  };
  for (const Case& c : cases) {
    auto person = Person(u"Old", u"Old");
    person->job = 1;
    person->jobsDone = 5;
    person->jobsDoneTotal.fill(5);
    person->producingGUIDs = {u"p"};
    person->DeSerializeTProgrammePersonBaseFromString(c.text);
    EXPECT_EQ(person->lastName, c.last) << ToUtf8(c.text);
    EXPECT_EQ(person->job, c.job) << ToUtf8(c.text);
    EXPECT_EQ(person->jobsDone, c.jobsDone) << ToUtf8(c.text);
    EXPECT_EQ(person->jobsDoneTotal[0], c.firstCounter) << ToUtf8(c.text);
    // No row supplies enough numbers to reach the last counter, so it must keep its 5 each time.
    EXPECT_EQ(person->jobsDoneTotal[8], 5) << ToUtf8(c.text);
    EXPECT_EQ(person->producingGUIDs, c.producing) << ToUtf8(c.text);
    EXPECT_EQ(person->bookable, c.bookable) << ToUtf8(c.text);
  }
}

TEST_F(ProgrammePersonBaseTest, AJobKeepsItsStringFormAndCompares) {
  auto job = std::make_shared<TProgrammePersonJob>();
  job->Init(u"person:1", Job::ACTOR, 2, u"de", u"role\\1");
  EXPECT_EQ(job->SerializeTProgrammePersonJobToString(), u"person\\:1::2::2::de::role\\\\1");
  auto read = std::make_shared<TProgrammePersonJob>();
  read->DeSerializeTProgrammePersonJobFromString(job->SerializeTProgrammePersonJobToString());
  EXPECT_EQ(read->IsSimilar(job), 1);
  // Reads a two-part text into the already filled job, so the role from the first read has to
  // survive while person and job change.
  read->DeSerializeTProgrammePersonJobFromString(u"other::8");
  EXPECT_EQ(read->personGUID, u"other");
  EXPECT_EQ(read->job, Job::HOST);
  EXPECT_EQ(read->roleGUID, u"role\\1");
  EXPECT_EQ(read->IsSimilar(job), 0);
  EXPECT_EQ(read->IsSimilar(nullptr), 0);
}

TEST_F(ProgrammePersonBaseTest, TheCollectionKeepsTwoMapsByExactGUID) {
  // The counts expected below are absolute, so anything left in the shared collection would break
  // them.
  auto& collection = GetProgrammePersonBaseCollection();
  auto ada = Person(u"Ada", u"Lovelace");
  auto bob = Person(u"Bob", u"Stone");
  bob->SetGUID(u"Person-Bob");
  EXPECT_EQ(collection.AddInsignificant(ada), 1);
  EXPECT_EQ(collection.AddCelebrity(bob), 1);
  EXPECT_EQ(collection.AddCelebrity(nullptr), 0);
  EXPECT_EQ(ada->GUID, ada->GenerateGUID()) << "an empty GUID is made when filed";
  EXPECT_EQ(collection.GetInsignificantCount(), 1);
  EXPECT_EQ(collection.GetCelebrityCount(), 1);

  EXPECT_EQ(collection.GetByGUID(ada->GUID), ada);
  EXPECT_EQ(GetProgrammePersonBase(u"Person-Bob"), bob);
  EXPECT_EQ(collection.GetByGUID(u"person-bob"), nullptr) << "exact compare";
  EXPECT_EQ(collection.GetInsignificantByGUID(u"Person-Bob"), nullptr);
  // Names are matched without regard to case, unlike the GUID lookups above.
  EXPECT_EQ(collection.GetCelebrityByName(u"BOB", u"stone"), bob);
  EXPECT_EQ(collection.GetCelebrityByName(u"Ada", u"Lovelace"), nullptr) << "celebrities only";

  // Ada is filed only as insignificant, so removing her as a celebrity finds nothing and reports
  // 0.
  EXPECT_EQ(collection.RemoveCelebrity(ada), 0);
  EXPECT_EQ(collection.RemoveCelebrity(Person(u"no", u"guid")), 0);
  EXPECT_EQ(collection.RemoveCelebrity(bob), 1);
  EXPECT_EQ(collection.GetCelebrityCount(), 0);
  // An empty list means "draw from the filed persons", and null comes back when there are none.
  // Ada is the only insignificant person left, which makes the next draw predictable.
  EXPECT_EQ(collection.GetRandomCelebrity({}), nullptr);
  EXPECT_EQ(collection.GetRandomInsignificant({}), ada);
  // Bob was removed from the collection above and is still returned, because a given list replaces
  // the filed persons.
  EXPECT_EQ(collection.GetRandomInsignificant({bob}), bob) << "a given list is drawn from as it is";
  EXPECT_EQ(collection.Initialize().GetInsignificantCount(), 0);
  EXPECT_EQ(collection.GetRandomInsignificant({}), nullptr);
}

TEST_F(ProgrammePersonBaseTest, FiltersCombineAllTheirConditions) {
  auto& collection = GetProgrammePersonBaseCollection();
  struct Entry {
    const char16_t* guid;
    int32_t job, gender, fictional, bookable;
  };
  // p0 is filed last but expected first, so the result must not follow the order of filing. First
  // name and GUID are the same text for each entry.
  const Entry entries[] = {{u"p1", Job::ACTOR, 1, 1, 1},
                           {u"p2", Job::ACTOR | Job::HOST, 2, 0, 1},
                           {u"p3", Job::DIRECTOR, 0, 1, 0},
                           {u"p0", Job::HOST, 2, 1, 1}};
  for (const Entry& e : entries) {
    auto person = Person(e.guid, u"");
    person->SetGUID(e.guid);
    person->job = e.job;
    person->gender = e.gender;
    person->fictional = e.fictional;
    person->bookable = e.bookable;
    collection.AddCelebrity(person);
  }
  // A 0 in the two flags means no restriction, and -1 does the same for job and gender; gender 0
  // is a real value and selects p3. A job mask accepts a person with at least one of its bits. In
  // the last row fictional leaves p0, p1 and p3, bookable drops p3, HOST drops p1, and gender 2
  // keeps p0.
  struct Case {
    int32_t onlyFictional, onlyBookable, job, gender;
    const char16_t* expected;
  };
  const Case cases[] = {
      {0, 0, -1, -1, u"p0 p1 p2 p3"},
      {1, 0, -1, -1, u"p0 p1 p3"},
      {0, 1, -1, -1, u"p0 p1 p2"},
      {0, 0, Job::HOST, -1, u"p0 p2"},
      {0, 0, Job::ACTOR | Job::DIRECTOR, -1, u"p1 p2 p3"},
      {0, 0, -1, 0, u"p3"},
      {0, 0, -1, 2, u"p0 p2"},
      {1, 1, Job::HOST, 2, u"p0"},
  };
  for (const Case& c : cases) {
    String guids;
    for (const auto& person :
         collection.GetAllCelebritiesAsArray(c.onlyFictional, c.onlyBookable, c.job, c.gender)) {
      guids += (guids.empty() ? u"" : u" ") + person->GUID;
    }
    EXPECT_EQ(guids, c.expected) << c.onlyFictional << c.onlyBookable << " " << c.job << " " << c.gender;
  }
  // These conditions leave a single candidate, so the random draw has a fixed result.
  EXPECT_EQ(collection.GetRandomCelebrity({}, 1, 1, Job::HOST, 2)->GUID, u"p0");
  EXPECT_EQ(collection.GetAllInsignificantAsArray().size(), 0u);
}

TEST_F(ProgrammePersonBaseTest, PersonsOrderByNameThenAge) {
  auto young = std::make_shared<TAgedPerson>();
  young->firstName = u"Ann";
  young->age = 20;
  auto old = std::make_shared<TAgedPerson>();
  old->firstName = u"Ann";
  old->age = 60;
  auto bob = Person(u"bob", u"");
  auto bigBob = Person(u"BOB", u"");
  EXPECT_EQ(young->Compare(Value(young)), 0);
  EXPECT_EQ(young->Compare(Value(old)), -1);
  EXPECT_EQ(old->Compare(Value(young)), 1);
  // The name decides before the age: the other person answers -1 for age, yet Ann at 20 still
  // sorts first.
  EXPECT_EQ(young->Compare(Value(bob)), -1) << "ann before bob";
  EXPECT_EQ(bob->Compare(Value(old)), 1);
  EXPECT_NE(bob->Compare(Value(bigBob)), 0) << "names equal but for case: by identity";
  // Which of the two comes first is not fixed, so the test only asks that swapping them flips the
  // sign.
  EXPECT_EQ(bob->Compare(Value(bigBob)), -bigBob->Compare(Value(bob)));
  EXPECT_NE(bob->Compare(Value(u"text")), 0);

  using C = TProgrammePersonBaseCollection;
  auto twin = Person(u"bob", u"");
  // With equal names the GUID breaks the tie. This comparison answers 1 when the first person
  // belongs later, but 0 rather than -1 for the reverse, so a 0 does not mean that both are the
  // same; -1 appears when the names themselves differ.
  bob->SetGUID(u"b-2");
  twin->SetGUID(u"b-1");
  EXPECT_EQ(C::SortByName(Value(bob), Value(twin)), 1);
  EXPECT_EQ(C::SortByName(Value(twin), Value(bob)), 0);
  EXPECT_EQ(C::SortByName(Value(bob), Value(bigBob)), 0);
  EXPECT_EQ(C::SortByName(Value(young), Value(bob)), -1);
  EXPECT_EQ(C::SortByName(Value(bob), Value(young)), 1);
  EXPECT_EQ(C::SortByName(Value(bob), Value()), 1);
}

TEST_F(ProgrammePersonBaseTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  auto person = Person(u"Ada", u"Lovelace");
  person->SetNickName(u"Countess");
  person->SetGUID(u"person-ada");
  // The values are chosen to differ from the defaults, so a field absent from the type record
  // would show up as a difference in the copy.
  person->job = 5;
  person->jobsDone = 3;
  person->jobsDoneTotal = {3, 1, 0, 2, 0, 0, 0, 0, 1};
  person->canLevelUp = 0;
  person->countryCode = u"uk";
  person->gender = 2;
  person->faceCode = u"2:1:1";
  person->bookable = 0;
  person->fictional = 1;
  person->producingGUIDs = {u"p"};
  auto copy = CopyByFields(person);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->SerializeTProgrammePersonBaseToString(), person->SerializeTProgrammePersonBaseToString());
  // GUID, gender and face code are not in the string form, so comparing the strings cannot cover
  // them and they are checked one by one.
  EXPECT_EQ(copy->GUID, u"person-ada");
  EXPECT_EQ(copy->gender, 2);
  EXPECT_EQ(copy->faceCode, u"2:1:1");

  auto job = std::make_shared<TProgrammePersonJob>();
  job->Init(u"person-ada", Job::HOST, 2, u"uk", u"role-1");
  EXPECT_EQ(CopyByFields(job)->IsSimilar(job), 1);

  auto collection = TProgrammePersonBaseCollection::GetInstance();
  collection->AddInsignificant(person);
  // The result is dropped on purpose: the count is asked for before copying because the copy is
  // expected to carry insignificantCount as 1.
  collection->GetInsignificantCount();
  auto collectionCopy = CopyByFields(collection);
  ASSERT_NE(collectionCopy, nullptr);
  EXPECT_EQ(collectionCopy->insignificant, collection->insignificant);
  EXPECT_EQ(collectionCopy->celebrities, collection->celebrities);
  EXPECT_EQ(collectionCopy->insignificantCount, 1);
}
