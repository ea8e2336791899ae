// A report in the format asked for, from its writer for each format.
#pragma once

#include <string>

#include "reports/record.h"

namespace zytaxa {

template <typename Report>
struct ReportWriters {
  std::string (*text)(const Report&);
  std::string (*json)(const Report&);
  std::string (*csv)(const Report&);
};

template <typename Report>
std::string reportIn(ReportFormat format, const Report& report, const ReportWriters<Report>& writers) {
  switch (format) {
    case ReportFormat::json:
      return writers.json(report);
    case ReportFormat::csv:
      return writers.csv(report);
    case ReportFormat::text:
      break;
  }
  return writers.text(report);
}

}  // namespace zytaxa
