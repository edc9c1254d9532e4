// The tool's start-up: the module initialisation that is the program's entry, and the world it
// builds from the data folder: the clock at the first second of 1985, the configuration, the country
// map, the languages, one plain room per room definition, four players with one antenna each, player
// 1's figure standing in the ad agency (filled once), the ad agency's screen current, the five
// developer panels, and the synthetic daily broadcast statistics in place of the game model's.
// The news agency's module is imported (the agency and its sports exist), but nothing of it is
// started or stepped: no news is made and no sport plays.
//
//   InitModuleDevToolTypes();   // imports and the tool's types (tests stop here)
//   StartDevTool();             // the world; raises the fatal errors
//   RunDevToolLoop();           // until Esc or a close request (toolloop.h)
//
// InitModuleDevTool does all three once. Fatal errors raise an Exception with the message the
// program prints: "ERROR: no room definition loaded!", a missing screen, missing genres, a missing
// map picture, an image-less sprite or no render engine. The first four are followed by the data
// file that explains them, relative to the data folder, and what is wrong with it, so that a user
// knows what to mend:
//   Registry misses "genres". Data file "config/programmedatamods.xml" is missing.
//   TStationMap: "map_PopulationDensity" missing. Data file "res/maps/germany/germany.xml" does not parse at
//   line 12.
// Missing or broken configuration, database and language files that start-up can do without are
// logged by their readers and start-up goes on with what was read.
//
// Data paths are relative to the base folder: the working folder when it holds a file or folder
// named "Zevra", "Zevra.app" or "Zevra.exe" (the data folder's marker), else its parent "../".
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/lowerstring.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/platform/text.h"
#include "game/content/databaseloader.h"

// The tool's module state, created by StartDevTool and used every turn.
struct DevToolState {
  std::shared_ptr<TRegistryLoader> registryLoader;
  std::shared_ptr<TDatabaseLoader> databaseLoader;
  // The GUI state of the tool's own widgets ("system").
  std::shared_ptr<TLowerString> systemGuiState;
  bool refreshRequested = true;  // an offer refresh is pending
  bool autoRefresh = true;       // a pending refresh runs without a key press
  int refillModeIndex = 0;       // the ad agency refills in mode refillModeIndex + 1
  int refillModeMax = 1;
};

DevToolState& DevTool();

// "" when the working folder holds the marker "Zevra", "Zevra.app" or "Zevra.exe", else "../".
String ProbeBaseFolder();

// What is wrong with the data file (a path relative to the data folder base): "is missing", "does
// not parse at line N" (XML), "is not a PNG image" (".png"); empty when it reads well.
String DataFileProblem(const String& base, const String& file);
// Raises the fatal error's message followed by the first of the files that has a problem and that
// problem, or, when each reads well, by the first file and what it lacks (lacking).
[[noreturn]] void ThrowForDataFiles(const String& message, const String& base,
                                    const std::vector<String>& files, StringView lacking);

// The room collection afresh with one plain room per data entry of the registry's "rooms" map, in
// key order (other entries are skipped; no doors or hotspots); raises "ERROR: no room definition
// loaded!" without the map.
void CreateRoomsFromDefinitions();

// Builds the world in the start-up order; raises the fatal errors above.
void StartDevTool();

// Imports every module the tool uses and registers the tool's types.
void InitModuleDevToolTypes();
// The program: types, start-up and the main loop, once; 0 when the loop has ended (a second call
// returns 0 at once).
int InitModuleDevTool();
