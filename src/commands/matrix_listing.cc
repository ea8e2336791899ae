#include "commands/matrix_listing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "commands/output_file.h"
#include "database/species_lookup.h"
#include "reports/record_json.h"
#include "reports/report_heading.h"
#include "reports/shown_name.h"
#include "service/matrix_choice.h"
#include "text/csv_writer.h"
#include "text/text_columns.h"

namespace zytaxa {

namespace {

struct Item {
  int number = 0;
  std::string code;  // tests only
  std::string name;
  // species only
  std::string current;
  std::vector<std::string> synonyms;
  int estimated = 0;  // cells of its row that are estimates
};

std::vector<Item> itemsOf(const Matrix& matrix, ListedItems items, const std::vector<int>* only) {
  std::vector<Item> listed;
  if (items == ListedItems::species) {
    std::vector<int> all;
    for (int i = 1; i <= matrix.database.speciesCount; ++i) all.push_back(i);
    for (int i : only != nullptr ? *only : all) {
      const std::size_t at = static_cast<std::size_t>(i);
      Item item{i, "", matrix.speciesNames[at], currentSpeciesName(matrix, i), {}, 0};
      if (at < matrix.speciesNaming.size()) item.synonyms = matrix.speciesNaming[at].synonyms;
      item.estimated = estimatedCount(matrix.estimated, i, {}, matrix.database.testCount);
      listed.push_back(std::move(item));
    }
    return listed;
  }
  for (int j = 1; j <= matrix.database.testCount; ++j) {
    listed.push_back({j, matrix.database.testNames[j], testFullName(matrix, j), "", {}, 0});
  }
  return listed;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : "; ") + name;
  return text;
}

std::string textListing(const Matrix& matrix, const std::string& label, ListedItems items,
                        const std::vector<Item>& listed) {
  std::string out = matrixHeading(label, matrix.database) + "\n";
  const std::size_t numberWidth = std::to_string(matrix.database.speciesCount > 0 && items == ListedItems::species
                                                     ? matrix.database.speciesCount
                                                     : static_cast<int>(listed.size()))
                                      .size();
  std::size_t codeWidth = 0;
  for (const Item& item : listed) codeWidth = std::max(codeWidth, textColumns(item.code));
  for (const Item& item : listed) {
    std::string line = "  " + paddedText(std::to_string(item.number), numberWidth, true) + "  ";
    if (items == ListedItems::species) {
      line += nameWithCurrent(matrix, item.number);
      // A row mostly estimated is marked: its identifications rest on guesses.
      if (2 * item.estimated > matrix.database.testCount)
        line += "  [" + std::to_string(item.estimated) + " of " + std::to_string(matrix.database.testCount) +
                " cells estimated]";
    } else if (item.name == item.code) {
      line += item.code;
    } else {
      line += paddedText(item.code, codeWidth) + "  " + item.name;
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace

std::string listingText(const Matrix& matrix, const std::string& label, ListedItems items, ReportFormat format,
                        const std::vector<int>* only) {
  const std::vector<Item> listed = itemsOf(matrix, items, only);
  const bool tests = items == ListedItems::tests;
  std::string out;
  switch (format) {
    case ReportFormat::text:
      return textListing(matrix, label, items, listed);
    case ReportFormat::csv:
      appendCsvRow(out,
                   tests ? std::vector<std::string>{"number", "code", "name"}
                         : std::vector<std::string>{"number", "name", "current_name", "synonyms", "estimated_cells"});
      for (const Item& item : listed) {
        std::vector<std::string> row = {std::to_string(item.number)};
        if (tests) row.push_back(item.code);
        row.push_back(item.name);
        if (!tests) {
          row.push_back(item.current);
          row.push_back(joined(item.synonyms));
          row.push_back(std::to_string(item.estimated));
        }
        appendCsvRow(out, row);
      }
      return out;
    case ReportFormat::json:
      out = "[";
      for (std::size_t k = 0; k < listed.size(); ++k) {
        const Item& item = listed[k];
        out += (k == 0 ? "\n" : ",\n");
        out += "{\"number\":" + std::to_string(item.number);
        if (tests) out += ",\"code\":" + jsonString(item.code);
        out += ",\"name\":" + jsonString(item.name);
        if (!tests) {
          out += ",\"current_name\":" + jsonString(item.current) + ",\"synonyms\":[";
          for (std::size_t s = 0; s < item.synonyms.size(); ++s)
            out += (s > 0 ? "," : "") + jsonString(item.synonyms[s]);
          out += "],\"estimated_cells\":" + std::to_string(item.estimated);
        }
        out += "}";
      }
      return out + (listed.empty() ? "]\n" : "\n]\n");
  }
  return out;
}

int runListing(const ListingArguments& arguments, std::ostream& out, std::ostream&) {
  ChosenMatrix source = readChosenMatrix(arguments.matrix, MatrixUse::showing);
  std::vector<int> found;
  if (arguments.search) found = SpeciesLookup(source.matrix).search(*arguments.search);
  writeOutput(
      out,
      listingText(source.matrix, source.label, arguments.items, arguments.format, arguments.search ? &found : nullptr),
      arguments.items == ListedItems::tests ? "the tests" : "the species");
  return kExitNormal;
}

}  // namespace zytaxa
