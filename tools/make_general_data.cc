// Writes the synthetic general database (ZYBORG.dat, ZYBTES.dat, ZYBIDAT.dat):
// 434 made-up taxa over the 52 tests of yeast taxonomy.
//
//   make_general_data OUTPUT_DIRECTORY
//
// The taxa are invented, and named "SYNTHETIC TAXON 001" and so on, so that no
// profile can be mistaken for a real species. Their traits evolve down a
// random tree: every test starts in a state at the root, and along each branch
// a few tests are drawn afresh, positive with that test's own frequency. So
// related taxa share most traits, a few tests separate close relatives, and
// each test is positive in about the share of taxa its frequency says. A taxon
// that ferments a sugar also assimilates it and ferments glucose, as in real
// yeasts.
//
// The tips of the tree become the taxa, in the order the tree is walked, so
// neighbours in the file are relatives. Each state is turned into a
// percentage: mostly near 1 or 99, sometimes a variable value on the same side
// of 50. Finally every taxon's most typical profile (each test "+" where its
// value is 50 or more) must identify that taxon with a score of at least
// 0.995; a taxon that falls short gets one more trait changed where it agrees
// with its nearest rival, until every taxon passes.
//
// The random numbers come from a fixed seed and our own splitmix64 steps, not
// from the standard distributions, whose output differs between libraries.
// The scores that steer the last step are products and sums of small integers
// in double precision, taken in a fixed order, which IEEE arithmetic rounds
// alike everywhere; the 0.995 goal keeps the decisions clear of the last bits.
// So the same bytes come out on every platform.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "database/matrix.h"
#include "database/matrix_writer.h"

namespace {

constexpr int kTaxa = 434;
constexpr std::uint64_t kSeed = 0x7a79746178613532ULL;
constexpr double kRequiredScore = 0.995;
constexpr int kMaxRepairRounds = 1000;
constexpr int kEventsPerLevel = 3;

struct TestInfo {
  const char* name;
  int positivePerMille;  // share of taxa positive, in thousandths
};

// In this order: fermentations, carbon assimilations, nitrogen assimilations,
// growth tests, urease.
constexpr TestInfo kTests[] = {
    {"FGLU", 500}, {"FGAL", 200}, {"FSUC", 220}, {"FMAL", 150}, {"FLAC", 40},  {"FRAF", 120},
    {"FTRE", 120}, {"GALA", 600}, {"LSOR", 400}, {"GLCN", 350}, {"RIBO", 450}, {"XYLO", 650},
    {"LARA", 450}, {"DARA", 300}, {"RHAM", 250}, {"SUCR", 650}, {"MALT", 600}, {"TREH", 700},
    {"MGLU", 500}, {"CELL", 550}, {"SALI", 500}, {"MELI", 200}, {"LACT", 300}, {"RAFF", 350},
    {"MELZ", 500}, {"INUL", 150}, {"STAR", 200}, {"GLYC", 750}, {"ERYT", 350}, {"RIBT", 550},
    {"XYLT", 450}, {"GLCT", 650}, {"MANN", 750}, {"GALT", 300}, {"INOS", 200}, {"GDL", 450},
    {"2KGL", 650}, {"GLCO", 550}, {"DLLA", 500}, {"SUCC", 750}, {"CITR", 550}, {"MEOH", 50},
    {"ETOH", 750}, {"NITR", 300}, {"ETAM", 600}, {"LYSI", 650}, {"CADA", 650}, {"VITF", 300},
    {"GR37", 400}, {"CYCL", 350}, {"GL50", 250}, {"UREA", 250},
};
constexpr int kTestCount = sizeof(kTests) / sizeof(kTests[0]);
static_assert(kTestCount == 52);

int testIndex(const std::string& name) {
  for (int j = 0; j < kTestCount; ++j)
    if (name == kTests[j].name) return j;
  std::fprintf(stderr, "internal error: no test %s\n", name.c_str());
  std::exit(3);
}

// splitmix64: a 64-bit counter passed through a fixed mixing function.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 .. n-1; the bias of the remainder is far below anything that matters here.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

using Traits = std::vector<bool>;  // positive state of each test

bool drawState(int test, Random& random) {
  return random.below(1000) < kTests[test].positivePerMille;
}

// Fermenting a sugar implies assimilating it and fermenting glucose;
// fermenting raffinose needs the invertase that ferments sucrose.
void makeConsistent(Traits& traits) {
  static const int fermentGlucose = testIndex("FGLU");
  static const std::vector<std::pair<int, int>> fermentedAndAssimilated = {
      {testIndex("FGAL"), testIndex("GALA")}, {testIndex("FSUC"), testIndex("SUCR")},
      {testIndex("FMAL"), testIndex("MALT")}, {testIndex("FLAC"), testIndex("LACT")},
      {testIndex("FRAF"), testIndex("RAFF")}, {testIndex("FTRE"), testIndex("TREH")},
  };
  if (traits[testIndex("FRAF")]) traits[testIndex("FSUC")] = true;
  for (auto [fermented, assimilated] : fermentedAndAssimilated) {
    if (traits[fermented]) {
      traits[assimilated] = true;
      traits[fermentGlucose] = true;
    }
  }
}

// A branch into a clade of the given number of tips: a few tests drawn
// afresh, more on the long branches deep in the tree (kEventsPerLevel for each
// halving of the clade's size) than near the tips. A branch to a single tip
// always carries at least one event, so sister taxa rarely start out
// identical.
void evolveBranch(Traits& traits, int tips, Random& random) {
  int depthBonus = 0;
  for (int s = tips; s > 1; s /= 2) ++depthBonus;
  int events = tips == 1 ? 1 + random.below(3) : random.below(4) + kEventsPerLevel * depthBonus;
  for (int e = 0; e < events; ++e) {
    int test = random.below(kTestCount);
    traits[test] = drawState(test, random);
  }
}

// Splits a clade of the given number of tips in two, leaning towards halves
// (the mean of two uniform draws), evolves each side and appends the tips in
// walking order.
void growClade(const Traits& traits, int tips, Random& random, std::vector<Traits>& out) {
  if (tips == 1) {
    Traits tip = traits;
    makeConsistent(tip);
    out.push_back(tip);
    return;
  }
  int left = 1 + (random.below(tips - 1) + random.below(tips - 1)) / 2;
  for (int side : {left, tips - left}) {
    Traits child = traits;
    evolveBranch(child, side, random);
    growClade(child, side, random, out);
  }
}

// A percentage for a state: about one value in twelve is variable (21..49 or
// 51..79), the rest lie near the ends.
int drawPercent(bool positive, Random& random) {
  static const int kEndValues[] = {99, 99, 99, 99, 99, 99, 99, 99, 98, 98,
                                   97, 97, 95, 95, 95, 90, 90, 90, 85, 85};
  int high;
  if (random.below(12) == 0)
    high = 51 + random.below(29);
  else
    high = kEndValues[random.below(sizeof(kEndValues) / sizeof(kEndValues[0]))];
  return positive ? high : 100 - high;
}

// The identification score of taxon i for its most typical profile, and the
// rival with the highest likelihood for that profile.
double typicalScore(const std::vector<std::vector<int>>& values, int i, int& rival) {
  const int taxa = static_cast<int>(values.size());
  double own = 0, total = 0, best = -1;
  rival = -1;
  for (int k = 0; k < taxa; ++k) {
    double likelihood = 1;
    for (int j = 0; j < kTestCount; ++j)
      likelihood *= values[i][j] >= 50 ? values[k][j] : 100 - values[k][j];
    total += likelihood;
    if (k == i) {
      own = likelihood;
    } else if (likelihood > best) {
      best = likelihood;
      rival = k;
    }
  }
  return own / total;
}

// Changes one trait of taxon i where it agrees with its rival, choosing at
// random among the traits whose change survives makeConsistent. Returns false
// when there is none.
bool separate(std::vector<Traits>& traits, std::vector<std::vector<int>>& values, int i,
              int rival, Random& random) {
  std::vector<int> candidates;
  for (int j = 0; j < kTestCount; ++j)
    if (traits[i][j] == traits[rival][j]) candidates.push_back(j);
  while (!candidates.empty()) {
    int pick = random.below(static_cast<int>(candidates.size()));
    int test = candidates[pick];
    candidates.erase(candidates.begin() + pick);
    Traits changed = traits[i];
    changed[test] = !changed[test];
    makeConsistent(changed);
    if (changed[test] == traits[i][test]) continue;
    for (int j = 0; j < kTestCount; ++j)
      if (changed[j] != traits[i][j]) values[i][j] = drawPercent(changed[j], random);
    traits[i] = changed;
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_general_data OUTPUT_DIRECTORY\n");
    return 2;
  }
  Random random(kSeed);

  Traits root(kTestCount);
  for (int j = 0; j < kTestCount; ++j) root[j] = drawState(j, random);
  std::vector<Traits> traits;
  growClade(root, kTaxa, random, traits);

  std::vector<std::vector<int>> values(kTaxa, std::vector<int>(kTestCount));
  for (int i = 0; i < kTaxa; ++i)
    for (int j = 0; j < kTestCount; ++j) values[i][j] = drawPercent(traits[i][j], random);

  for (int round = 0;; ++round) {
    if (round == kMaxRepairRounds) {
      std::fprintf(stderr, "the taxa could not be separated in %d rounds\n", kMaxRepairRounds);
      return 3;
    }
    bool changed = false;
    for (int i = 0; i < kTaxa; ++i) {
      int rival;
      if (typicalScore(values, i, rival) >= kRequiredScore) continue;
      if (!separate(traits, values, i, rival, random)) {
        std::fprintf(stderr, "taxon %d cannot be separated from taxon %d\n", i + 1, rival + 1);
        return 3;
      }
      changed = true;
    }
    if (!changed) break;
  }

  Matrix matrix;
  sizeDatabase(matrix.database, kTaxa, kTestCount);
  matrix.speciesNames.assign(1, "");
  for (int i = 0; i < kTaxa; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "SYNTHETIC TAXON %03d", i + 1);
    matrix.speciesNames.push_back(name);
    for (int j = 0; j < kTestCount; ++j) matrix.database.percentPositive[i + 1][j + 1] = static_cast<int16_t>(values[i][j]);
  }
  for (int j = 0; j < kTestCount; ++j) matrix.database.testNames[j + 1] = kTests[j].name;

  std::string failure;
  if (!writeMatrixFiles(matrix, catalogueFiles(2, argv[1]), true, failure)) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  return 0;
}
