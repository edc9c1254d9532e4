// The program's exit on broken data: each case changes one thing in a copy of the data folder and
// starts the program there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tool/toolstartupfixture.h"

namespace {

// exitCode stays at -1 unless the shell ended by an exit of its own, so a run that could not be
// started differs from each real exit code, which lies in 0 to 255.
struct ProgramRun {
  int exitCode = -1;
  std::string out, err, log;
};

// The program run in the folder (under a time-out against a hang), with SDL's video driver (the
// offscreen one unless a test names another).
ProgramRun RunVantor(const DataCopy& data, const std::filesystem::path& folder,
                     const std::string& videoDriver = "offscreen") {
  // Both outputs go to the copy's root, beside the data folder, so the capture adds no files to
  // the data the program reads. They vanish with the copy.
  const std::filesystem::path out = data.Root() / "stdout.txt", err = data.Root() / "stderr.txt";
  // The cd is joined by &&, so the program does not start in a wrong folder when it fails. Paths
  // stand in single quotes and must hold none themselves; the video driver's name is unquoted and
  // has to be a plain word.
  const std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=" + videoDriver +
                              " timeout 120 '" + ZEVRA_VANTOR + "' >'" + out.string() + "' 2>'" +
                              err.string() + "'";
  // Blocks until the shell ends and gives a wait status, not an exit code. On a time-out the
  // command timeout itself exits with 124, which fails the tests' check for 1.
  const int status = std::system(command.c_str());
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // A file that does not exist reads as an empty string, so a program that wrote no log shows up
  // as a failed search, not as an exception.
  auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  run.out = read(out);
  run.err = read(err);
  run.log = read(folder / "log.app.txt");
  return run;
}

// The line of the text that holds what, or "".
std::string LineWith(const std::string& text, const std::string& what) {
  // Takes the first occurrence and widens it to its line. For "a\nbcd" and "c", at is 3, the line
  // break before it is at 1 and start is 2. No line break follows, and substr cuts the huge length
  // down to "bcd".
  const auto at = text.find(what);
  if (at == std::string::npos) return {};
  const auto begin = text.rfind('\n', at);
  const auto start = begin == std::string::npos ? 0 : begin + 1;
  return text.substr(start, text.find('\n', at) - start);
}

TEST(Vantor, EndsWithTheFatalErrorOnBrokenDataNamingTheFileToMend) {
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas below capture nothing; each one gets
    // its copy as the argument.
    void (*change)(const DataCopy&);
    const char* error;
    // What follows the error on its line: the data file and its problem (null: nothing to name).
    const char* file;
    const char* videoDriver = "offscreen";
  };
  // Shared by the cases of the map file and the density picture: they end in the same error, so
  // only the file part tells them apart.
  static const char* const kDensityMissing = "TStationMap: \"map_PopulationDensity\" missing.";
  // clang-format off
  const Case cases[] = {
      {"rooms.xml missing",      [](const DataCopy& d) { d.Remove("config/rooms.xml"); },
                                 "ERROR: no room definition loaded!", " Data file \"config/rooms.xml\" is missing."},
      {"rooms.xml truncated",    [](const DataCopy& d) { d.Write("config/rooms.xml", d.Read("config/rooms.xml").substr(0, 200)); },
                                 "ERROR: no room definition loaded!", " Data file \"config/rooms.xml\" does not parse at line "},
      {"screen removed",         [](const DataCopy& d) { d.Replace("config/screen_elements.xml", "name=\"screen_adagency\"", "name=\"screen_elsewhere\""); },
                                 "TScreen: screen_adagency not found.",
                                 " Data file \"config/screen_elements.xml\" holds no screen \"screen_adagency\"."},
      {"map file missing",       [](const DataCopy& d) { d.Remove("res/maps/germany/germany.xml"); },
                                 kDensityMissing, " Data file \"res/maps/germany/germany.xml\" is missing."},
      {"map file truncated",     [](const DataCopy& d) { d.Write("res/maps/germany/germany.xml", d.Read("res/maps/germany/germany.xml").substr(0, 600)); },
                                 kDensityMissing, " Data file \"res/maps/germany/germany.xml\" does not parse at line "},
      {"density picture missing", [](const DataCopy& d) { d.Remove("res/maps/germany/density.png"); },
                                 kDensityMissing, " Data file \"res/maps/germany/density.png\" is missing."},
      {"density picture no PNG", [](const DataCopy& d) { d.Write("res/maps/germany/density.png", "GIF89a"); },
                                 kDensityMissing, " Data file \"res/maps/germany/density.png\" is not a PNG image."},
      {"density picture cut",    [](const DataCopy& d) { d.Write("res/maps/germany/density.png", d.Read("res/maps/germany/density.png").substr(0, 100)); },
                                 kDensityMissing, " Data file \"res/maps/germany/density.png\" is not a PNG image."},
      {"sprite pointing nowhere", [](const DataCopy& d) { d.Replace("config/gfx.xml", "url=\"res/gfx/mousecursor.png\"", "url=\"res/gfx/nowhere.png\""); },
                                 "TSprite.InitFromConfig: Image is null.", nullptr},
      {"genre mods missing",     [](const DataCopy& d) { d.Remove("config/programmedatamods.xml"); },
                                 "Registry misses \"genres\".", " Data file \"config/programmedatamods.xml\" is missing."},
      {"genres removed",         [](const DataCopy& d) {
                                   // Both tags are renamed, since changing one alone would leave
                                   // the file malformed and lead to a parse problem instead of the
                                   // missing group.
                                   d.Replace("config/programmedatamods.xml", "<genres>", "<genresGone>");
                                   d.Replace("config/programmedatamods.xml", "</genres>", "</genresGone>"); },
                                 "Registry misses \"genres\".",
                                 " Data file \"config/programmedatamods.xml\" holds no <genres> or no <flags>."},
      {"no video driver",        [](const DataCopy&) {},
                                 "Failed to initialize graphics! No render engine available.", nullptr, "none-such"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A new copy for each case keeps one case's damage out of the next; it is deleted at the end
    // of the round.
    DataCopy data;
    c.change(data);
    const ProgramRun run = RunVantor(data, data.Data(), c.videoDriver);
    EXPECT_EQ(run.exitCode, 1) << c.label << "\n" << run.err;
    // One line: the error, then the file and its problem.
    const std::string expected = std::string(c.error) + (c.file ? c.file : "");
    // The two parts are searched as one string, so the file's problem has to follow the error
    // directly.
    EXPECT_NE(run.err.find(expected), std::string::npos) << c.label << "\n" << run.err;
    EXPECT_NE(run.log.find(expected), std::string::npos) << c.label;
    // AddressSanitizer also exits with 1 by default, so the exit code alone could take a memory
    // error for the expected ending.
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << c.label << "\n" << run.err;
  }
}

TEST(Vantor, WithoutADataFolderReportsTheMissingFilesAndEnds) {
  DataCopy data;
  // The copy's root holds the data folder but no marker: its parent is read, where nothing is.
  const ProgramRun run = RunVantor(data, data.Root());
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const std::string missing = "file '../config/startup.xml' not found or invalid.";
  // LineWith gives "" when the message is absent, so this one check covers both the message and
  // its LOAD mark.
  EXPECT_NE(LineWith(run.out, missing).find(" LOAD "), std::string::npos) << run.out;
  EXPECT_NE(LineWith(run.log, missing).find(" LOAD "), std::string::npos) << run.log;
  EXPECT_NE(
      run.err.find("Registry misses \"genres\". Data file \"config/programmedatamods.xml\" is missing."),
      std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
}

}  // namespace
