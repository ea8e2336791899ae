// Writing the plain-text database files shared by the data tools: one item or
// one row of percentages per line, every line ended by CR LF.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace dat {

// A name as it is written on its line. A reader skips leading blanks and stops
// an unquoted item at the first comma, dropping trailing blanks, so a name
// with a comma or with blanks at either end is put in double quotes. The
// quoted form cannot hold a double quote: callers reject such names first.
inline std::string itemText(const std::string& name) {
  bool quote = name.find(',') != std::string::npos;
  if (!name.empty() && (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' ||
                        name.back() == '\t'))
    quote = true;
  return quote ? "\"" + name + "\"" : name;
}

// One species' percentages as a line of the percent-positive file.
inline std::string valuesText(const std::vector<int>& values) {
  std::string line;
  for (std::size_t j = 0; j < values.size(); ++j) {
    if (j > 0) line += ',';
    line += std::to_string(values[j]);
  }
  return line;
}

// Writes the lines to path, each followed by CR LF. Reports a failure on
// stderr and returns false.
inline bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace dat
