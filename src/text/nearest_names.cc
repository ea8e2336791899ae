#include "text/nearest_names.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace zytaxa {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
  constexpr std::size_t kCompared = 64;
  a = a.substr(0, kCompared);
  b = b.substr(0, kCompared);
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> nearestNames(std::string_view name, const std::vector<std::string>& candidates,
                                      std::size_t count) {
  if (candidates.size() <= count) return candidates;
  std::vector<std::pair<std::size_t, std::size_t>> ranked;  // distance, index
  for (std::size_t k = 0; k < candidates.size(); ++k) ranked.emplace_back(editDistance(name, candidates[k]), k);
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> nearest;
  for (std::size_t k = 0; k < count; ++k) nearest.push_back(candidates[ranked[k].second]);
  return nearest;
}

}  // namespace zytaxa
