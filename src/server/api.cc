#include "server/api.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <streambuf>
#include <vector>

#include "reports/heat_map_svg.h"
#include "reports/record_csv.h"
#include "reports/record_json.h"
#include "reports/record_text.h"
#include "server/core_rules.h"
#include "service/row_identifier.h"
#include "service/settings.h"
#include "text/quoted.h"

namespace zytaxa {

namespace {

using Json = nlohmann::json;

// The runner-ups given their separating tests, as `identify` gives them by
// default: the first in a JSON record (the records stay small), none in CSV,
// whose records carry none.
constexpr int kSeparatingJson = 1;
constexpr int kSeparatingCsv = 0;

// Records are built in pieces of this many rows, so that the first go out
// while the later ones are read and identified.
constexpr int kRowsPerPiece = 64;

// A client's value as a result's symbol: a string as it is, a number or
// true/false as written, and an array or object by its shape only, "[...]"
// or "{...}" (it may be nested past any depth a serializer's stack takes);
// only a string can be a result.
std::string symbolOf(const Json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  if (value.is_array()) return "[...]";
  if (value.is_object()) return "{...}";
  return value.dump();
}

// The replace handler substitutes bytes that are not UTF-8, where the default would throw; error
// messages echo request text, so such bytes can arrive here. The indent of -1 keeps the JSON on
// one line.
std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

ApiResponse jsonResponse(const Json& value) { return ApiResponse{200, "application/json", dumped(value)}; }

// Starts past the leading slash, so "/api/databases" gives "api" and "databases". A trailing slash
// adds an empty last part, because the loop still runs when start equals the path's length.
std::vector<std::string> pathParts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

Json databaseSummary(const ServedDatabase& database) {
  return Json{{"id", database.id},
              {"set", setName(database.set)},
              {"species", database.matrix.database.speciesCount},
              {"tests", database.matrix.database.testCount},
              {"source", database.source}};
}

Json testList(const ServedDatabase& served) {
  const Database& database = served.matrix.database;
  Json tests = Json::array();
  for (int j = 1; j <= database.testCount; ++j)
    tests.push_back(Json{{"number", j}, {"code", database.testNames[j]}, {"name", testFullName(served, j)}});
  return tests;
}

// The array counts from 0 while tests count from 1, so test j's percentage stands at index j - 1.
Json percentages(const Database& database, int species) {
  Json percent = Json::array();
  for (int j = 1; j <= database.testCount; ++j) percent.push_back(database.percentPositive[species][j]);
  return percent;
}

Json speciesEntry(const ServedDatabase& served, int species) {
  const Matrix& matrix = served.matrix;
  const std::size_t at = static_cast<std::size_t>(species);
  static const SpeciesNaming kUnnamed;
  const SpeciesNaming& naming = at < matrix.speciesNaming.size() ? matrix.speciesNaming[at] : kUnnamed;
  return Json{{"number", species},
              {"name", matrix.speciesNames[at]},
              {"current_name", currentSpeciesName(matrix, species)},
              {"synonyms", naming.synonyms},
              {"notes", naming.notes},
              {"estimated_cells", estimatedCount(matrix.estimated, species, {}, matrix.database.testCount)},
              {"percent", percentages(matrix.database, species)},
              {"symbols", percentSymbols(matrix.database, species)},
              {"against_if", againstIfEntered(matrix.database, species)}};
}

// A whole number 1 to `limit` written in decimal digits only, else 0.
int numberIn(const std::string& text, int limit) {
  int value = 0;
  // Nine digits at most fit a 32-bit int. A leading zero is refused, so each number has one
  // spelling: with a limit of 40, "7" gives 7 while "07", "41", "-7" and "7a" all give 0.
  if (text.empty() || text.size() > 9 || text.front() == '0') return 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > limit) return 0;
  return value;
}

ApiResponse answerDatabaseGet(const ServedCatalogue& catalogue, const std::vector<std::string>& parts,
                              const ApiRequest& request) {
  // parts: "api", "databases", db, what, n
  if (parts.size() == 2) {
    Json list = Json::array();
    for (const auto& database : catalogue.databases) list.push_back(databaseSummary(*database));
    return jsonResponse(list);
  }
  const ServedDatabase* served = catalogue.find(parts[2]);
  if (served == nullptr) return errorResponse(404, "there is no database " + quotedValue(parts[2]));
  if (parts.size() == 3) {
    Json summary = databaseSummary(*served);
    summary["test_list"] = testList(*served);
    return jsonResponse(summary);
  }
  if (parts.size() == 4 && parts[3] == "tests") return jsonResponse(testList(*served));
  if (parts.size() == 4 && parts[3] == "heat-map.svg")
    return ApiResponse{200, "image/svg+xml; charset=utf-8", heatMapSvg(served->matrix, served->id)};
  const int speciesCount = served->matrix.database.speciesCount;
  if (parts.size() == 4 && parts[3] == "species") {
    // ?search=TEXT: the species any of whose names holds the text.
    Json species = Json::array();
    if (auto search = request.query.find("search"); search != request.query.end()) {
      const std::vector<int> found = served->lookup ? served->lookup->search(search->second)
                                                    : SpeciesLookup(served->matrix).search(search->second);
      for (int i : found) species.push_back(speciesEntry(*served, i));
    } else {
      for (int i = 1; i <= speciesCount; ++i) species.push_back(speciesEntry(*served, i));
    }
    return jsonResponse(species);
  }
  if (parts.size() == 5 && parts[3] == "species") {
    int species = numberIn(parts[4], speciesCount);
    if (species == 0)
      return errorResponse(404, quotedValue(parts[4]) + " is no species number of " + served->id + ": give 1 to " +
                                    std::to_string(speciesCount));
    return jsonResponse(speciesEntry(*served, species));
  }
  return errorResponse(404, "there is nothing at this path");
}

// The settings a request may give besides the results: the lowest score of
// a candidate and how many next tests, in the ranges identify's options
// take them.
bool readSettings(const std::string& minScore, const std::string& next, IdentificationSettings& settings,
                  std::string& fault) {
  std::string why;
  if (!minScore.empty()) {
    std::optional<double> value = readSetting(kMinScoreSetting, minScore, why);
    if (!value) {
      fault = std::string(kMinScoreSetting.field) + " " + why;
      return false;
    }
    settings.minScore = static_cast<float>(*value);
  }
  if (!next.empty()) {
    std::optional<double> value = readSetting(kNextSetting, next, why);
    if (!value) {
      fault = std::string(kNextSetting.field) + " " + why;
      return false;
    }
    settings.nextTests = static_cast<int>(*value);
  }
  return true;
}

// "results": {"GERM": "+", ...}: each test by its full name or its first
// four characters, once; "+", "-", "0" or "" (not done).
bool resultsFromObject(const Database& database, const Json& object, Results& results, std::string& fault) {
  std::vector<NamedResult> named;
  for (const auto& [name, value] : object.items()) named.push_back({name, symbolOf(value)});
  Fault inputFault;
  if (resultsFromNamed(database, named, results, inputFault)) return true;
  fault = "results: " + inputFault.detail;
  return false;
}

const ServedDatabase* namedDatabase(const ServedCatalogue& catalogue, const std::string& id, std::string& fault) {
  if (id.empty()) {
    if (!catalogue.databases.empty()) return catalogue.databases.front().get();
    fault = "no database is served";
    return nullptr;
  }
  const ServedDatabase* served = catalogue.find(id);
  if (served == nullptr) fault = "database: there is no database " + quotedValue(id);
  return served;
}

// `report`: the record within what a printed report adds to it, the
// program's version and the scores as the text report shows them.
ApiResponse answerIdentify(const ServedCatalogue& catalogue, const ApiRequest& request, bool report = false) {
  Json body = Json::parse(request.body, nullptr, false);
  if (body.is_discarded())
    return errorResponse(
        400, "the body is not JSON: send an object such as {\"database\": \"clinical\", \"results\": \"++-0...\"}");
  if (!body.is_object()) return errorResponse(400, "the body must be a JSON object");
  std::string id, minScore, next;
  std::string strain;
  for (const auto& [key, value] : body.items()) {
    if (key == "database" || key == "strain") {
      if (!value.is_string()) return errorResponse(400, key + ": give a string");
      (key == "database" ? id : strain) = value.get<std::string>();
    } else if (key == "min_score" || key == "next") {
      if (!value.is_number()) return errorResponse(400, key + ": give a number");
      (key == "min_score" ? minScore : next) = value.dump();
    } else if (key != "results") {
      return errorResponse(
          400,
          quotedValue(key) + " is not a field of an identification: give database, strain, results, min_score, next");
    }
  }
  std::string fault;
  const ServedDatabase* served = namedDatabase(catalogue, id, fault);
  if (served == nullptr) return errorResponse(400, fault);
  IdentificationSettings settings;
  settings.separating = kSeparatingJson;
  if (!readSettings(minScore, next, settings, fault)) return errorResponse(400, fault);
  const Database& database = served->matrix.database;
  Results results;
  auto found = body.find("results");
  if (found == body.end())
    return errorResponse(400, "results: give the results, as a string of +, - and 0 or an object of tests");
  if (found->is_string()) {
    Fault inputFault;
    if (!resultsFromLine(database, found->get<std::string>(), results, inputFault))
      return errorResponse(400, "results: " + inputFault.detail);
  } else if (found->is_object()) {
    if (!resultsFromObject(database, *found, results, fault)) return errorResponse(400, fault);
  } else {
    return errorResponse(400, "results: give a string of +, - and 0, or an object of tests and results");
  }
  // Each worker thread keeps its scratch space from request to request.
  thread_local IdentificationScratch scratch;
  IsolateRecord record;
  record.identification = identify(served->basis, results, strain, settings, scratch);
  ApiResponse response;
  appendJsonRecord(response.body, served->report, record);
  if (!report) return response;
  // The record as written, byte for byte, between the report's other members.
  std::string recordJson = std::move(response.body);
  recordJson.pop_back();  // its line end
  response.body = "{\"program\":" + programJson().dump() + ",\"record\":" + recordJson +
                  ",\"shown_scores\":" + shownScores(record.identification).dump() + "}\n";
  return response;
}

// A read-only stream over bytes held elsewhere.
struct MemoryInput : std::streambuf {
  // The text is not copied, so it must outlive the stream and stay unchanged. setg takes non-const
  // pointers, hence the cast; once the bytes are used up, the base class reports end of file.
  MemoryInput(const std::string& text) {
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

// A missing key reads as an empty string, which namedDatabase and readSettings take as not given,
// so "min_score=" has the same effect as leaving it out.
std::string queryValue(const ApiRequest& request, const char* key) {
  auto found = request.query.find(key);
  return found == request.query.end() ? std::string() : found->second;
}

}  // namespace

ApiResponse errorResponse(int status, const std::string& message) {
  return ApiResponse{status, "application/json", dumped(Json{{"error", message}})};
}

ApiResponse answerApi(const ServedCatalogue& catalogue, const ApiRequest& request) {
  std::vector<std::string> parts = pathParts(request.path);
  const bool get = request.method == "GET" || request.method == "HEAD";
  if (request.path == "/health") {
    if (!get) return errorResponse(405, "/health takes GET");
    return jsonResponse(Json{{"status", "ok"}, {"databases", catalogue.databases.size()}});
  }
  if (parts.size() >= 2 && parts.size() <= 5 && parts[0] == "api" && parts[1] == "databases") {
    if (!get) return errorResponse(405, request.path + " takes GET");
    return answerDatabaseGet(catalogue, parts, request);
  }
  if (request.path == "/api/identify") {
    if (request.method != "POST") return errorResponse(405, "/api/identify takes POST");
    return answerIdentify(catalogue, request);
  }
  if (request.path == "/api/report") {
    if (request.method != "POST") return errorResponse(405, "/api/report takes POST");
    return answerIdentify(catalogue, request, true);
  }
  if (request.path == "/api/rules") {
    if (!get) return errorResponse(405, "/api/rules takes GET");
    return jsonResponse(coreRules());
  }
  if (request.path == "/api/batch") {
    if (request.method != "POST") return errorResponse(405, "/api/batch takes POST");
    return answerBatch(catalogue, request);
  }
  return errorResponse(404, "there is nothing at " + excerpt(request.path));
}

struct BatchAnswer::State {
  std::string body;
  MemoryInput input;
  CsvReader reader;
  const ServedDatabase* served = nullptr;
  IsolateTable table;
  IdentificationSettings settings;
  bool csv = false;
  // records=both: each JSON record beside its CSV rows, which name the
  // database in a last column, so that a page keeps both downloads from
  // one run.
  bool both = false;
  ReportSource csvSource;
  std::string csvPiece, jsonPiece;
  // With columns kept into the records, the report source that names them.
  std::optional<ReportSource> keptSource;
  const ReportSource& source() const { return keptSource ? *keptSource : served->report; }
  bool headerWritten = false;
  bool ended = false;
  RowWork work;
  IsolateRecord record;
  CsvRow row;

  explicit State(std::string text) : body(std::move(text)), input(body), reader(openCsv(input)) {}
};

BatchAnswer::BatchAnswer(const ServedCatalogue& catalogue, const ApiRequest& request)
    : BatchAnswer(catalogue, ApiRequest(request)) {}

BatchAnswer::BatchAnswer(const ServedCatalogue& catalogue, ApiRequest&& request)
    : state_(std::make_unique<State>(std::move(request.body))) {
  State& state = *state_;
  state.both = queryValue(request, "records") == "both";
  state.csv = request.wantsCsv && !state.both;
  mediaType = state.csv ? "text/csv; charset=utf-8" : "application/x-ndjson";
  std::string fault;
  state.served = namedDatabase(catalogue, queryValue(request, "database"), fault);
  if (state.served == nullptr) {
    failure = errorResponse(catalogue.databases.empty() ? 400 : 404, fault);
    return;
  }
  state.settings.separating = state.csv ? kSeparatingCsv : kSeparatingJson;
  if (!readSettings(queryValue(request, "min_score"), queryValue(request, "next"), state.settings, fault)) {
    failure = errorResponse(400, fault);
    return;
  }
  state.table.inputName = request.query.count("name") > 0 ? queryValue(request, "name") : "request body";
  CsvRow header;
  if (!readCsvRow(state.reader, header) || isEmptyRow(header)) {
    failure = errorResponse(400, noHeaderFault(state.table.inputName));
    return;
  }
  // strain_column=NAME and keep_columns=A,B: the header's choices a page
  // offers when the header row is refused.
  HeaderChoices choices;
  if (request.query.count("strain_column") > 0) {
    choices.strainColumn = queryValue(request, "strain_column");
    choices.strainColumnNamed = true;
  }
  for (std::string list = queryValue(request, "keep_columns"); !list.empty();) {
    std::size_t comma = list.find(',');
    choices.keepColumns.push_back(list.substr(0, comma));
    list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
  }
  HeaderRemedy remedy;
  choices.remedy = &remedy;
  if (!readTableHeader(state.served->matrix.database, header, state.table, fault, choices)) {
    failure = errorResponse(400, fault);
    // What would let the header be read, for a client to offer as a choice:
    // {"problem": the message without its advice, and "strain_column",
    // "keep_columns" or "name_strain_column"}.
    if (remedy.offered()) {
      Json offered{{"problem", remedy.problem}};
      if (!remedy.strainColumn.empty()) offered["strain_column"] = remedy.strainColumn;
      if (!remedy.keepColumns.empty()) offered["keep_columns"] = remedy.keepColumns;
      if (remedy.nameStrainColumn) offered["name_strain_column"] = true;
      failure->body = dumped(Json{{"error", fault}, {"remedy", offered}});
    }
    return;
  }
  const std::vector<std::string>& kept = state.table.columns.keptNames;
  if (!kept.empty()) state.keptSource = reportSource(state.served->matrix, state.served->id, kept);
  if (state.both) {
    std::vector<std::string> csvKept = kept;
    csvKept.push_back("database");
    state.csvSource = reportSource(state.served->matrix, state.served->id, csvKept);
  }
}

BatchAnswer::~BatchAnswer() = default;

bool BatchAnswer::next(std::string& out) {
  State& state = *state_;
  if (failure || state.ended) return false;
  if (state.csv && !state.headerWritten) appendCsvHeader(out, state.source());
  if (state.both && !state.headerWritten) {
    state.csvPiece.clear();
    appendCsvHeader(state.csvPiece, state.csvSource);
    std::string csvText = dumped(Json(state.csvPiece));
    csvText.pop_back();
    out += "{\"csv\":" + csvText + "}\n";
  }
  state.headerWritten = true;
  for (int rows = 0; rows < kRowsPerPiece;) {
    if (!readCsvRow(state.reader, state.row)) {
      state.ended = true;
      break;
    }
    if (isEmptyRow(state.row)) continue;
    ++rows;
    IsolateRecord& record = state.record;
    identifyRow(state.served->basis, state.served->matrix.database, state.table, state.settings, state.row, state.work,
                record);
    if (state.both) {
      state.csvPiece.clear();
      state.jsonPiece.clear();
      record.kept.push_back(state.served->id);
      appendCsvRecord(state.csvPiece, state.csvSource, record);
      record.kept.pop_back();
      appendJsonRecord(state.jsonPiece, state.source(), record);
      state.jsonPiece.pop_back();  // its line end
      std::string csvText = dumped(Json(state.csvPiece));
      csvText.pop_back();
      out += "{\"csv\":" + csvText;
      // The best candidate's score as the text report and the page show it;
      // the record comes last, so that a client can cut it out whole.
      const std::vector<CandidateReport>& candidates = record.identification.candidates;
      if (record.error.empty() && !candidates.empty())
        out += ",\"shown_score\":\"" + shownScore(candidates.front().score) + "\"";
      out += ",\"record\":" + state.jsonPiece + "}\n";
    } else if (state.csv)
      appendCsvRecord(out, state.source(), record);
    else
      appendJsonRecord(out, state.source(), record);
  }
  return true;
}

ApiResponse answerBatch(const ServedCatalogue& catalogue, const ApiRequest& request) {
  BatchAnswer answer(catalogue, request);
  if (answer.failure) return *answer.failure;
  ApiResponse response{200, answer.mediaType, ""};
  while (answer.next(response.body)) {
  }
  return response;
}

}  // namespace zytaxa
