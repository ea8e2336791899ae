/*
 * Writes an isolate's record as one JSON object on a line of its own, so a batch's output can be
 * read line by line. appendJsonRecord builds the object, with helpers for the lists, and the
 * ordered type keeps the keys in the order they are assigned.
 */
#include "commands/json_report.h"

#include <charconv>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

Json optionalNumber(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// The mark is made a one-character string, as a bare char would go out as a number.
Json againstList(const Database& database, const std::vector<AgainstResult>& against) {
  Json list = Json::array();
  for (const AgainstResult& result : against)
    list.push_back({{"test", database.testNames[result.test]},
                    {"result", std::string(1, result.mark)},
                    {"percent", result.percent}});
  return list;
}

// The number is the species' index into speciesNames, with no offset added.
Json candidateList(const Matrix& matrix, const Identification& identification) {
  Json list = Json::array();
  for (const CandidateReport& candidate : identification.candidates) {
    list.push_back({{"rank", candidate.rank},
                    {"number", candidate.species},
                    {"name", matrix.speciesNames[candidate.species]},
                    {"score", shortestDouble(candidate.score)},
                    {"modal_likelihood_fraction", candidate.fit.modalLikelihoodFraction},
                    {"distance", optionalNumber(candidate.fit.distance)},
                    {"distance_se", optionalNumber(candidate.fit.distanceStandardError)},
                    {"against", againstList(matrix.database, candidate.against)}});
  }
  return list;
}

Json nextTestList(const Database& database, const Identification& identification) {
  Json list = Json::array();
  for (const NextTest& test : identification.nextTests)
    list.push_back({{"test", database.testNames[test.test]}, {"bits", test.bits}, {"percent", test.percent}});
  return list;
}

Json separatingList(const Matrix& matrix, const Identification& identification) {
  Json list = Json::array();
  for (const RunnerUpTests& runnerUp : identification.separating) {
    Json tests = Json::array();
    for (const SeparatingTest& test : runnerUp.tests)
      tests.push_back({{"test", matrix.database.testNames[test.test]}, {"difference", test.difference}});
    list.push_back({{"number", runnerUp.species},
                    {"name", matrix.speciesNames[runnerUp.species]},
                    {"tests", std::move(tests)}});
  }
  return list;
}

}  // namespace

// Widening a float directly shows digits it never had: 0.1f would print as 0.10000000149011612.
// Its shortest decimal text, "0.1", is read back as a double instead, which prints as 0.1.
double shortestDouble(float value) {
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, value);
  double wide = value;
  std::from_chars(text, written.ptr, wide);
  return wide;
}

void appendJsonRecord(std::string& out, const ReportSource& source, const IsolateRecord& record) {
  Json object = Json::object();
  if (!record.error.empty()) {
    // A refused row may have no strain to name; its row and error are still given.
    if (record.strain) object["strain"] = *record.strain;
    object["row"] = record.row;
    object["error"] = record.error;
  } else {
    const Identification& identification = record.identification;
    const Matrix& matrix = *source.matrix;
    object["strain"] = identification.strain;
    // Row 0 stands for an isolate that came from no table, and the key is left out.
    if (record.row != 0) object["row"] = record.row;
    object["database"] = source.databaseLabel;
    object["tests_done"] = identification.testsDone;
    object["tests"] = matrix.database.testCount;
    object["verdict"] = verdictName(identification.verdict);
    object["likelihood_ratio"] = optionalNumber(identification.likelihoodRatio);
    object["candidates"] = candidateList(matrix, identification);
    object["next_tests"] = nextTestList(matrix.database, identification);
    object["separating_tests"] = separatingList(matrix, identification);
  }
  // An indent of -1 keeps the object on one line. Bytes that are not valid UTF-8, as a strain name
  // may hold, become the replacement character; by default dump would throw on them.
  out += object.dump(-1, ' ', false, Json::error_handler_t::replace);
  out += '\n';
}
