// The strains table of the commands that measure a matrix on strains of
// known species (matrix validate, matrix calibrate): a CSV table read as
// identify --input reads one, with a species column, an optional strain
// column and the tests; the laboratory's names matched to the matrix's,
// through a synonyms table when one is given.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "database/matrix.h"
#include "database/species_lookup.h"
#include "identification/strain_validation.h"
#include "reports/validation_report.h"

namespace zytaxa {

// The species of the matrix under all their names (see SpeciesLookup:
// the shown name, the names file's current name and synonyms), with the
// laboratory's synonyms added, and the lookup of a table's names.
struct SpeciesNames {
  const Matrix* matrix = nullptr;
  SpeciesLookup lookup;

  // The species a name stands for; 0 when none or several, with `fault`
  // saying which, and `near`, when given, the species spelt most like the
  // name (see nearest).
  int find(std::string_view name, std::string& fault, std::string* near = nullptr) const;
  // The species spelt most like the name, when at most a third of its
  // characters (and at least one) need changing; "" otherwise.
  std::string nearest(std::string_view name) const;
};

SpeciesNames speciesNames(const Matrix& matrix);

// The synonyms file: a header row, then old name and current name; the
// current name must name one species of the matrix. False, with a message, when
// it will not do.
bool readSynonyms(const std::string& path, SpeciesNames& names, std::ostream& errors);

// What the strains table gave: the strains of species the matrix holds,
// the report's counts, and whether any row or column was refused.
struct StrainsTable {
  std::vector<KnownStrain> strains;
  bool anyRefused = false;
  int columnsLeftOut = 0;
};

// Strains handed on at a time to a reader's block handler.
constexpr std::size_t kStrainsPerBlock = 16384;

// Takes a block of strains read (up to kStrainsPerBlock) and may keep what
// it needs of them; `drawShare(done)` redraws the reading's progress with
// that share of the block done.
using StrainsBlockHandler =
    std::function<void(const std::vector<KnownStrain>& strains, const std::function<void(double)>& drawShare)>;

// Reads the table into `table`, counting its rows, the refused rows and the
// strains of species the matrix does not hold into `report`, each told on
// `errors` with its file, row and column; only the panel's tests are kept
// when `panel` is not empty. False, with a message, when it cannot be read
// at all (no file, no header row, no species column, a header it cannot
// take). With a block handler the strains are handed to it a block at a
// time and not kept, so that memory does not grow with the table; without
// one `table.strains` holds them all.
bool readStrains(const std::string& path, const SpeciesNames& names, const std::vector<bool>& panel,
                 ValidationReport& report, StrainsTable& table, std::ostream& errors,
                 const StrainsBlockHandler& handleBlock = {});

// After the report: the lines that tell how many columns were left out and
// rows refused; true when there were any (the command then fails).
bool reportRefusals(const StrainsTable& table, const ValidationReport& report, std::ostream& errors);

// The strains identified on their own threads while this one draws the
// progress bar on standard error (when it is a terminal) and passes on an
// interruption: then fewer results than strains come back.
std::vector<StrainResult> identifyWithProgress(const Database& database, const ScoringTable& scoring,
                                               const std::vector<KnownStrain>& strains, int threads);
// The same, with `drawShare` called with the share done instead of a bar
// of its own.
std::vector<StrainResult> identifyWithProgress(const Database& database, const ScoringTable& scoring,
                                               const std::vector<KnownStrain>& strains, int threads,
                                               const std::function<void(double)>& drawShare);

}  // namespace zytaxa
