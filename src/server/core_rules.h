// The core's rules as the page needs them, so that no face keeps a copy:
// the verdicts in the order of how far they can be trusted with the lowest
// score of each, the candidates' lowest score, the percentages at which a
// result speaks against a species, and the symbols of a percentage.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "identification/identify.h"
#include "server/served_database.h"

namespace zytaxa {

// GET /api/rules: the rules above and the program's name and version.
nlohmann::json coreRules();

// {"name": "zytaxa", "version": ...}: the program, as the rules and the
// printed report name it.
nlohmann::json programJson();

// Per test of species `species`: the result that would speak against it
// ("+", "-" or "" where neither does), and the symbol of its percentage.
nlohmann::json againstIfEntered(const Database& database, int species);
std::string percentSymbols(const Database& database, int species);

// The candidates' scores as the text report shows them, to three decimals.
nlohmann::json shownScores(const Identification& identification);

}  // namespace zytaxa
