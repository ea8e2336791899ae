#include "reports/record_json.h"

#include <nlohmann/json.hpp>

#include "text/shortest_number.h"

namespace zytaxa {

// A record is written straight into the output, member by member: building
// a JSON document per isolate and dumping it costs several times the
// identification itself.

namespace {

void appendKey(std::string& out, const char* key, bool first = false) {
  if (!first) out += ',';
  out += '"';
  out += key;
  out += "\":";
}

// A distance or its standard error, to 6 significant digits, or null.
void appendMeasure(std::string& out, const std::optional<double>& value) {
  if (value) {
    appendShortest(out, roundedToSignificant(*value, kMeasureDigits));
  } else {
    out += "null";
  }
}

// A JSON array of objects, one an item, each object's members written by
// `writeMembers(item)` between its braces.
template <typename Items, typename WriteMembers>
void appendObjects(std::string& out, const Items& items, WriteMembers writeMembers) {
  out += '[';
  bool first = true;
  for (const auto& item : items) {
    out += first ? "{" : ",{";
    first = false;
    writeMembers(item);
    out += '}';
  }
  out += ']';
}

void appendAgainst(std::string& out, const ReportSource& source, const std::vector<AgainstResult>& against) {
  appendObjects(out, against, [&](const AgainstResult& result) {
    appendKey(out, "test", true);
    out += source.testJson[static_cast<std::size_t>(result.test)];
    appendKey(out, "result");
    out += result.mark == '+' ? "\"+\"" : "\"-\"";
    appendKey(out, "percent");
    appendShortest(out, result.percent);
  });
}

void appendCandidates(std::string& out, const ReportSource& source, const Identification& identification) {
  appendObjects(out, identification.candidates, [&](const CandidateReport& candidate) {
    appendKey(out, "rank", true);
    appendShortest(out, candidate.rank);
    // Only a tied candidate has the member, so that untied records stay as
    // they always were.
    if (candidate.tied) {
      appendKey(out, "tied");
      out += "true";
    }
    appendKey(out, "number");
    appendShortest(out, candidate.species);
    appendKey(out, "name");
    out += source.speciesJson[static_cast<std::size_t>(candidate.species)];
    appendKey(out, "current_name");
    out += source.currentJson[static_cast<std::size_t>(candidate.species)];
    appendKey(out, "score");
    appendShortest(out, candidate.score);
    appendKey(out, "modal_likelihood_fraction");
    appendShortest(out, candidate.fit.modalLikelihoodFraction);
    appendKey(out, "distance");
    appendMeasure(out, candidate.fit.distance);
    appendKey(out, "distance_se");
    appendMeasure(out, candidate.fit.distanceStandardError);
    appendKey(out, "against");
    appendAgainst(out, source, candidate.against);
  });
}

void appendNextTests(std::string& out, const ReportSource& source, const Identification& identification) {
  appendObjects(out, identification.nextTests, [&](const NextTest& test) {
    appendKey(out, "test", true);
    out += source.testJson[static_cast<std::size_t>(test.test)];
    appendKey(out, "bits");
    appendShortest(out, test.bits);
    appendKey(out, "percent");
    out += '[';
    for (std::size_t c = 0; c < test.percent.size(); ++c) {
      if (c > 0) out += ',';
      appendShortest(out, test.percent[c]);
    }
    out += ']';
  });
}

void appendSeparating(std::string& out, const ReportSource& source, const Identification& identification) {
  appendObjects(out, identification.separating, [&](const RunnerUpTests& runnerUp) {
    appendKey(out, "number", true);
    appendShortest(out, runnerUp.species);
    appendKey(out, "name");
    out += source.speciesJson[static_cast<std::size_t>(runnerUp.species)];
    appendKey(out, "tests");
    appendObjects(out, runnerUp.tests, [&](const SeparatingTest& test) {
      appendKey(out, "test", true);
      out += source.testJson[static_cast<std::size_t>(test.test)];
      appendKey(out, "difference");
      appendShortest(out, test.difference);
    });
  });
}

// "columns": the kept cells by their columns' names; nothing when none is kept.
void appendKept(std::string& out, const ReportSource& source, const IsolateRecord& record) {
  if (source.keptJson.empty()) return;
  appendKey(out, "columns");
  out += '{';
  for (std::size_t k = 0; k < source.keptJson.size(); ++k) {
    if (k > 0) out += ',';
    out += source.keptJson[k];
    out += ':';
    out += jsonString(k < record.kept.size() ? record.kept[k] : std::string());
  }
  out += '}';
}

void appendRefused(std::string& out, const ReportSource& source, const IsolateRecord& record) {
  out += '{';
  bool first = true;
  if (record.strain) {
    appendKey(out, "strain", true);
    out += jsonString(*record.strain);
    first = false;
  }
  appendKey(out, "row", first);
  appendShortest(out, record.row);
  appendKept(out, source, record);
  appendKey(out, "error");
  out += jsonString(record.error);
  out += "}\n";
}

}  // namespace

std::string jsonString(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void appendJsonRecord(std::string& out, const ReportSource& source, const IsolateRecord& record) {
  if (!record.error.empty()) {
    appendRefused(out, source, record);
    return;
  }
  const Identification& identification = record.identification;
  out += '{';
  appendKey(out, "strain", true);
  out += jsonString(identification.strain);
  if (record.row != 0) {
    appendKey(out, "row");
    appendShortest(out, record.row);
  }
  appendKept(out, source, record);
  appendKey(out, "database");
  out += source.databaseJson;
  appendKey(out, "tests_done");
  appendShortest(out, identification.testsDone);
  appendKey(out, "tests");
  appendShortest(out, source.matrix->database.testCount);
  appendKey(out, "verdict");
  out += '"';
  out += verdictName(identification.verdict);
  out += '"';
  appendKey(out, "likelihood_ratio");
  if (identification.likelihoodRatio) {
    appendShortest(out, *identification.likelihoodRatio);
  } else {
    out += "null";
  }
  appendKey(out, "candidates");
  appendCandidates(out, source, identification);
  appendKey(out, "next_tests");
  appendNextTests(out, source, identification);
  appendKey(out, "separating_tests");
  appendSeparating(out, source, identification);
  // The best candidate's estimated cells and notes, and the confirmation
  // every identification needs.
  appendKey(out, "estimated_tests");
  appendShortest(out, identification.estimatedTests);
  appendKey(out, "notes");
  out += '[';
  if (!identification.candidates.empty()) {
    const std::vector<std::string>& notes = speciesNotes(*source.matrix, identification.candidates.front().species);
    for (std::size_t k = 0; k < notes.size(); ++k) {
      if (k > 0) out += ',';
      out += jsonString(notes[k]);
    }
  }
  out += ']';
  appendKey(out, "confirmation");
  out += source.confirmationJson;
  out += "}\n";
}

}  // namespace zytaxa
