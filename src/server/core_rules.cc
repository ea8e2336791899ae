#include "server/core_rules.h"

#include <cstdlib>

#include "database/matrix_rules.h"
#include "identification/against.h"
#include "identification/verdict.h"
#include "reports/record_text.h"
#include "text/shortest_number.h"

namespace zytaxa {

namespace {

using Json = nlohmann::json;

// A threshold kept as a 32-bit float, in its shortest decimal form
// (0.999, not 0.99900001287).
Json shortest(float value) { return std::strtod(shortestText(value).c_str(), nullptr); }

Json verdictEntry(Verdict verdict, float lowestScore) {
  Json entry{{"name", verdictName(verdict)}, {"identifies", identifies(verdict)}};
  entry["min_score"] = lowestScore > 0 ? shortest(lowestScore) : Json();
  return entry;
}

}  // namespace

Json coreRules() {
  Json verdicts = Json::array({
      verdictEntry(Verdict::excellent, kExcellentScore),
      verdictEntry(Verdict::veryGood, kVeryGoodScore),
      verdictEntry(Verdict::good, kGoodScore),
      verdictEntry(Verdict::acceptable, kAcceptableScore),
      verdictEntry(Verdict::lowDiscrimination, 0),
      verdictEntry(Verdict::atypicalProfile, 0),
      verdictEntry(Verdict::tooFewTests, 0),
      verdictEntry(Verdict::noIdentification, 0),
  });
  return Json{{"program", programJson()},
              {"verdicts", verdicts},
              {"candidate_score", shortest(kCandidateScore)},
              {"against", {{"plus_at_most", kPlusAgainstAtMost}, {"minus_at_least", kMinusAgainstAtLeast}}},
              {"symbols", {{"positive_from", kPositiveFrom}, {"negative_to", kNegativeTo}}}};
}

Json programJson() { return Json{{"name", "zytaxa"}, {"version", ZYTAXA_VERSION}}; }

Json againstIfEntered(const Database& database, int species) {
  Json marks = Json::array();
  for (int j = 1; j <= database.testCount; ++j) marks.push_back("");
  for (Result result : {Result::positive, Result::negative}) {
    Results results(static_cast<std::size_t>(database.testCount) + 1, result);
    results[0] = Result::notDone;
    for (const AgainstResult& against : againstResults(database, results, species))
      marks[static_cast<std::size_t>(against.test - 1)] = std::string(1, against.mark);
  }
  return marks;
}

std::string percentSymbols(const Database& database, int species) {
  std::string symbols;
  for (int j = 1; j <= database.testCount; ++j) symbols += percentSymbol(database.percentPositive[species][j]);
  return symbols;
}

Json shownScores(const Identification& identification) {
  Json scores = Json::array();
  for (const CandidateReport& candidate : identification.candidates) scores.push_back(shownScore(candidate.score));
  return scores;
}

}  // namespace zytaxa
