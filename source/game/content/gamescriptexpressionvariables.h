// The game's built-in expression names, answered for the current world time:
//
//   TIME_YEAR, TIME_DAY (days since year 0), TIME_HOUR, TIME_MINUTE, TIME_WEEKDAY (0 Monday),
//   TIME_SEASON, TIME_DAYSPLAYED, TIME_YEARSPLAYED (whole years as a double text: "1.0000000000000000"),
//   TIME_DAYOFMONTH, TIME_DAYOFYEAR, TIME_ISNIGHT, TIME_ISDAWN, TIME_ISDAY, TIME_ISDUSK ("1" / "0")
//       numbers, from the world clock;
//   STATIONMAP_MAPNAME, STATIONMAP_MAPNAMESHORT (texts), STATIONMAP_POPULATION (a number)
//       the answers of the information provider "stationmap" to "mapname", "mapnameshort" and
//       "population" (an answer that is no text reads as ""; with no such provider registered the
//       collection answers "UNKNOWN_INFORMATION");
//   PERSONGENERATOR_FIRSTNAME, _LASTNAME, _NAME (first + " " + last), _TITLE
//       texts drawn from the person-name generator, as variables or as functions of a country code
//       and a gender text: «PERSONGENERATOR_FIRSTNAME(de, f)». A country without names (or none)
//       becomes a random country, no gender lets the generator choose; nothing is protected.
//
// Each handler sets the element type and, asked for a name outside its own list, appends
// "GameScriptExpression_Handle_<Time|StationMap|PersonGenerator>: unknown variable "NAME"." and a
// line break to the error text, sets the last-lookup-failed flag and answers "" without counting an
// error (the person-name handler also writes the message to the console).
#pragma once

#include <vector>

#include "Qelt/platform/text.h"

String GameScriptExpression_Handle_Time(const String& name, const std::vector<String>& params,
                                        int& elementType);
String GameScriptExpression_Handle_StationMap(const String& name, const std::vector<String>& params,
                                              int& elementType);
String GameScriptExpression_Handle_PersonGenerator(const String& name, const std::vector<String>& params,
                                                   int& elementType);

// Registers the 21 names with their handlers (again, where another handler took a name over).
void RegisterGameScriptExpressionVariables();

// Initialises the world clock, the information collection, the person-name generator and the game
// expression, then registers the names.
void InitModuleGameScriptExpressionVariables();
