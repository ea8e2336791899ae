#include "database/built_in_items.h"

namespace {

// Each notice line is a quoted item without its closing quote, so that it
// runs to the end of its line with its leading blanks. The catalogue entries
// follow, five items each: the species-name, test-name and percent-positive
// files, the number of species and the number of tests.
constexpr std::string_view kLines[] = {
    "\"     ZYTAXA is user-supported software, free to try and use.",
    "\"            Upkeep gifts are welcome if it serves your lab.",
    "\"",
    "\"         === Developers of ZYTAXA (DOZ) ===",
    "\"               ZYTAXA Maintainers' Board (ZMB)",
    "\"                      c/o the ZYTAXA project",
    "\"                   (contact: see the README)",
    "\"",
    "\"       You may copy this program and share it freely, provided",
    "\"  that no fee is charged for it, that this notice is kept with",
    "\"  every copy, and that nothing in the program or its files is",
    "\"  changed. Altered copies may not be passed on under its name.",
    "ZYAORG.dat,ZYATES.dat,ZYAIDAT.dat,28,28",
    "ZYBORG.dat,ZYBTES.dat,ZYBIDAT.dat,434,52",
};

static_assert(std::size(kLines) == kCatalogueLine + 2);

}  // namespace

std::span<const std::string_view> builtInLines() { return kLines; }

std::array<std::string_view, kNoticeLineCount> noticeLines() {
  std::array<std::string_view, kNoticeLineCount> lines;
  for (int i = 0; i < kNoticeLineCount; ++i) lines[i] = kLines[i].substr(1);
  return lines;
}
