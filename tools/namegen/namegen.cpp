// Writes the person-name generator's compiled-in tables,
// source/game/persongenerator/names/<code>_<table>.inc, from the name lists authored for this
// project in tools/namegen/lists/<name>.txt. The tables are committed; the build never runs this.
//
// A list holds one name per line; blank lines and lines starting with "#" are skipped. Each table
// has a recipe below: the lists it takes names from, in order, its exact length and the names it
// repeats on purpose (a repeated name is simply drawn more often). For every table the generator
//   - stops with an error at an entry holding anything but Latin letters, blank, hyphen, apostrophe
//     and full stop, or a blank at either end (an authoring slip, never silently dropped);
//   - drops names equal to an earlier one after the project's lower-casing, so that the lists of
//     related countries can be merged;
//   - takes the first length - (extra copies) distinct names and appends the extra copies;
//   - builds the Greek last names from the Greek first names, male then female, with one position
//     holding a name of neither list.
// Austria has no last-name table: it uses the German one. Each output line is u"<name>", in UTF-8
// with "\n" line ends, ready to be included into an array of char16_t pointers.
//
// Usage: namegen SOURCE_ROOT           writes the tables
//        namegen --check SOURCE_ROOT   exit code 1 when a table differs from what would be written
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Qelt/platform/files.h"

namespace {

struct Repeat {
  const char16_t* name;
  int extraCopies;
};

// One position of the table taken from another name.
struct Replacement {
  int position = -1;
  const char16_t* name = nullptr;
};

struct Recipe {
  const char16_t* table;               // output name: <code>_<table>
  std::vector<const char16_t*> lists;  // input lists, in order; empty: made from other tables
  int length;
  std::vector<Repeat> repeats;
  std::vector<const char16_t*> joined;  // tables written earlier, concatenated (instead of lists)
  Replacement replacement;
};

// clang-format off
const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> recipes = {
    {u"aut_male",   {u"aut_male", u"de_male"},     1189, {}, {}, {}},
    {u"aut_female", {u"aut_female", u"de_female"}, 1197, {{u"Anna", 1}, {u"Maria", 1}}, {}, {}},
    {u"de_male",    {u"de_male", u"aut_male"},     1000, {{u"Peter", 1}}, {}, {}},
    {u"de_female",  {u"de_female", u"aut_female"}, 1003, {}, {}, {}},
    {u"de_last",    {u"de_last"},                   406, {{u"Müller", 1}, {u"Schmidt", 1}}, {}, {}},
    {u"uk_male",    {u"uk_male"},                   141, {}, {}, {}},
    {u"uk_female",  {u"uk_female"},                 156, {}, {}, {}},
    {u"uk_last",    {u"uk_last"},                    99, {}, {}, {}},
    {u"cn_male",    {u"cn_male"},                    37, {{u"Wei", 1}}, {}, {}},
    {u"cn_female",  {u"cn_female"},                  59, {{u"Fang", 1}}, {}, {}},
    {u"cn_last",    {u"cn_last"},                   112, {{u"Wang", 2}, {u"Li", 1}, {u"Zhang", 1}, {u"Liu", 1},
                                                          {u"Chen", 1}, {u"Yang", 1}, {u"Huang", 1}, {u"Zhao", 1},
                                                          {u"Wu", 1}, {u"Zhou", 1}}, {}, {}},
    {u"ru_male",    {u"ru_male"},                   130, {{u"Aleksandr", 1}}, {}, {}},
    {u"ru_female",  {u"ru_female"},                  90, {}, {}, {}},
    {u"ru_last",    {u"ru_last"},                   250, {}, {}, {}},
    {u"tr_male",    {u"tr_male"},                    51, {{u"Mehmet", 1}}, {}, {}},
    {u"tr_female",  {u"tr_female"},                  11, {}, {}, {}},
    {u"tr_last",    {u"tr_last"},                   197, {}, {}, {}},
    {u"us_male",    {u"us_male", u"uk_male"},      1568, {}, {}, {}},
    {u"us_female",  {u"us_female", u"uk_female"},  1439, {}, {}, {}},
    {u"us_last",    {u"us_last", u"uk_last"},       473, {}, {}, {}},
    {u"dk_male",    {u"dk_male"},                   274, {}, {}, {}},
    {u"dk_female",  {u"dk_female"},                 332, {}, {}, {}},
    {u"dk_last",    {u"dk_last"},                   421, {}, {}, {}},
    {u"gr_male",    {u"gr_male"},                   327, {}, {}, {}},
    {u"gr_female",  {u"gr_female"},                 372, {{u"María", 1}}, {}, {}},
    {u"gr_last",    {},                             699, {}, {u"gr_male", u"gr_female"}, {40, u"Papadópoulos"}},
    {u"ug_male",    {u"ug_male"},                   257, {}, {}, {}},
    {u"ug_female",  {u"ug_female"},                 322, {}, {}, {}},
    {u"ug_last",    {u"ug_last"},                   123, {}, {}, {}},
    {u"es_male",    {u"es_male"},                    96, {}, {}, {}},
    {u"es_female",  {u"es_female"},                 104, {}, {}, {}},
    {u"es_last",    {u"es_last"},                   766, {}, {}, {}},
  };
  return recipes;
}
// clang-format on

bool IsLatinLetter(char16_t unit) {
  if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z')) return true;
  if (unit >= 0x00C0 && unit <= 0x024F) return unit != 0x00D7 && unit != 0x00F7;  // Latin-1 to Extended-B
  return unit >= 0x1E00 && unit <= 0x1EFF;                                        // Latin Extended Additional
}

bool IsValidName(const String& name) {
  if (name.empty() || name.front() == u' ' || name.back() == u' ') return false;
  for (char16_t unit : name) {
    if (!IsLatinLetter(unit) && unit != u' ' && unit != u'-' && unit != u'\'' && unit != u'.') return false;
  }
  return true;
}

class Generator {
 public:
  explicit Generator(String root) : root_(std::move(root)) {}

  // The table's entries; false (with a message) when a recipe cannot be met.
  bool Build(const Recipe& recipe, std::vector<String>& entries) {
    if (!recipe.joined.empty()) return Join(recipe, entries);
    std::vector<String> distinct;
    std::set<String> seen;
    int extra = 0;
    for (const Repeat& repeat : recipe.repeats) extra += repeat.extraCopies;
    const std::size_t wanted = static_cast<std::size_t>(recipe.length - extra);
    for (const char16_t* list : recipe.lists) {
      std::vector<String> names;
      if (!ReadList(list, names)) return false;
      for (const String& name : names) {
        if (distinct.size() < wanted && seen.insert(ToLowerText(name)).second) distinct.push_back(name);
      }
    }
    if (distinct.size() < wanted) {
      return Fail(recipe.table, u"has " + IntToText(distinct.size()) + u" distinct names, " +
                                    IntToText(wanted) + u" needed");
    }
    entries = distinct;
    for (const Repeat& repeat : recipe.repeats) {
      if (!Contains(distinct, repeat.name))
        return Fail(recipe.table, u"does not hold " + String(repeat.name));
      entries.insert(entries.end(), repeat.extraCopies, repeat.name);
    }
    return true;
  }

  const std::vector<String>* Written(const char16_t* table) const {
    for (const auto& [name, entries] : written_) {
      if (name == table) return &entries;
    }
    return nullptr;
  }
  void Remember(const char16_t* table, std::vector<String> entries) {
    written_.emplace_back(table, std::move(entries));
  }

 private:
  bool Join(const Recipe& recipe, std::vector<String>& entries) {
    for (const char16_t* table : recipe.joined) {
      const std::vector<String>* part = Written(table);
      if (!part) return Fail(recipe.table, u"needs " + String(table) + u" first");
      entries.insert(entries.end(), part->begin(), part->end());
    }
    const Replacement& replacement = recipe.replacement;
    if (replacement.name) {
      const String lower = ToLowerText(replacement.name);
      for (const String& entry : entries) {
        if (ToLowerText(entry) == lower)
          return Fail(recipe.table, u"already holds " + String(replacement.name));
      }
      entries.at(replacement.position) = replacement.name;
    }
    if (static_cast<int>(entries.size()) != recipe.length) {
      return Fail(recipe.table, u"has " + IntToText(entries.size()) + u" entries, " +
                                    IntToText(recipe.length) + u" needed");
    }
    return true;
  }

  bool ReadList(const char16_t* list, std::vector<String>& names) {
    const String path = root_ + u"tools/namegen/lists/" + list + u".txt";
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return Fail(list, u"cannot be read from " + path);
    int lineNumber = 0;
    for (String line : SplitText(FromUtf8(bytes), u'\n')) {
      ++lineNumber;
      if (line.empty() || line.front() == u'#') continue;
      if (!IsValidName(line)) {
        return Fail(list, u"line " + IntToText(lineNumber) + u": not a name: \"" + line + u"\"");
      }
      names.push_back(std::move(line));
    }
    return true;
  }

  static bool Contains(const std::vector<String>& names, StringView name) {
    for (const String& entry : names) {
      if (entry == name) return true;
    }
    return false;
  }

  static bool Fail(StringView what, StringView message) {
    std::fprintf(stderr, "namegen: %s %s\n", ToUtf8(what).c_str(), ToUtf8(message).c_str());
    return false;
  }

  String root_;
  std::vector<std::pair<String, std::vector<String>>> written_;
};

std::string IncludeText(const std::vector<String>& entries) {
  std::string text;
  for (const String& entry : entries) text += "u\"" + ToUtf8(entry) + "\",\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: namegen [--check] SOURCE_ROOT\n");
    return 2;
  }
  const String root = FromUtf8(argv[argc - 1]) + u"/";
  const String folder = root + u"source/game/persongenerator/names/";
  Generator generator(root);
  int failures = 0;
  for (const Recipe& recipe : Recipes()) {
    std::vector<String> entries;
    if (!generator.Build(recipe, entries)) return 2;
    const std::string text = IncludeText(entries);
    generator.Remember(recipe.table, std::move(entries));
    const String path = folder + recipe.table + u".inc";
    std::string existing;
    const bool ok = check ? ReadFileBytes(path, existing) && existing == text : WriteFileBytes(path, text);
    if (!ok) {
      ++failures;
      std::fprintf(stderr,
                   check ? "namegen: %s differs from the generator's output\n" : "namegen: cannot write %s\n",
                   ToUtf8(path).c_str());
    }
  }
  if (check && failures) std::fprintf(stderr, "namegen: run the generator: namegen %s\n", argv[argc - 1]);
  return failures ? 1 : 0;
}
