// The names nearest to a name that matched none, for a message that helps
// the user find the one meant.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zytaxa {

// The edits (a character put in, left out or changed) that make one text
// the other, case ignored; a long text is compared by its first 64
// characters only, which is all a name's likeness needs.
std::size_t editDistance(std::string_view a, std::string_view b);

// The candidates closest to `name` by edit distance, ignoring case, best
// first (ties in the candidates' order), at most `count`; all candidates
// in their order when there are no more than `count`.
std::vector<std::string> nearestNames(std::string_view name, const std::vector<std::string>& candidates,
                                      std::size_t count);

}  // namespace zytaxa
