#include "identification/strain_validation.h"

#include <algorithm>
#include <cmath>

#include "identification/block_threads.h"
#include "identification/candidates.h"
#include "identification/quality.h"
#include "identification/scoring.h"

namespace zytaxa {

namespace {

constexpr std::size_t kStrainsPerBlock = 64;

struct StrainWork {
  Candidates candidates;
  std::vector<float> likelihoods;
};

StrainPlace placeOf(const Candidates& candidates, int count, int species) {
  for (int k = 1; k <= count; ++k) {
    if (speciesOf(candidates[k]) != species) continue;
    const float score = candidates[k].score;
    int above = 0;  // candidates with a higher score
    while (above < count && candidates[above + 1].score > score) ++above;
    bool tied = (k > 1 && candidates[k - 1].score == score) || (k < count && candidates[k + 1].score == score);
    if (above == 0) return tied ? StrainPlace::tiedFirst : StrainPlace::first;
    return above < 3 ? StrainPlace::second : StrainPlace::lower;
  }
  return StrainPlace::lower;
}

StrainResult identifyStrain(const Database& database, const ScoringTable& table, const KnownStrain& strain,
                            StrainWork& work) {
  StrainResult result;
  result.testsDone = testsDone(database, strain.results);
  const int count = scoreIsolate(table, strain.results, work.candidates, work.likelihoods);
  if (count == 0) return result;
  result.best = speciesOf(work.candidates[1]);
  result.bestScore = work.candidates[1].score;
  for (int k = 1; k <= count && !result.listed; ++k) result.listed = speciesOf(work.candidates[k]) == strain.species;
  result.verdict =
      verdictOfBest(work.candidates[1].score, fitMeasures(database, strain.results, result.best).distanceStandardError);
  result.place = placeOf(work.candidates, count, strain.species);
  return result;
}

void count(SpeciesTally& tally, const StrainResult& result, int species) {
  ++tally.strains;
  if (result.place == StrainPlace::first) ++tally.first;
  if (result.place == StrainPlace::tiedFirst) ++tally.tiedFirst;
  if (result.place != StrainPlace::lower) ++tally.topThree;
  if (result.listed) ++tally.listed;
  if (identifies(result.verdict)) {
    ++tally.accepted;
    if (result.place != StrainPlace::first) ++tally.wrongAccepted;
  }
  if (result.best != 0 && result.best != species && result.place != StrainPlace::tiedFirst)
    ++tally.takenFor[result.best];
}

}  // namespace

std::size_t reliabilityGroup(float score) {
  std::size_t group = 0;
  while (group + 1 < kReliabilityFrom.size() && score >= static_cast<float>(kReliabilityFrom[group + 1])) ++group;
  return group;
}

double expectedCalibrationError(const ValidationTally& tally) {
  if (tally.overall.strains == 0) return 0;
  double sum = 0;
  for (const ReliabilityGroup& group : tally.reliability)
    if (group.strains > 0) sum += std::abs(group.scoreSum - static_cast<double>(group.right));
  return sum / static_cast<double>(tally.overall.strains);
}

std::vector<StrainResult> identifyKnownStrains(const Database& database, const ScoringTable& table,
                                               const std::vector<KnownStrain>& strains, int threads,
                                               const std::atomic<bool>& stop, std::atomic<long>& done) {
  std::vector<StrainResult> results(strains.size());
  const std::size_t blocks = (strains.size() + kStrainsPerBlock - 1) / kStrainsPerBlock;
  threads = std::max(1, threads);
  std::vector<StrainWork> work(static_cast<std::size_t>(threads));
  for (StrainWork& w : work) w.candidates = makeCandidates(database.speciesCount);
  bool complete = forEachBlock(blocks, threads, stop, [&](std::size_t b, int thread) {
    const std::size_t end = std::min(strains.size(), (b + 1) * kStrainsPerBlock);
    for (std::size_t k = b * kStrainsPerBlock; k < end; ++k)
      results[k] = identifyStrain(database, table, strains[k], work[static_cast<std::size_t>(thread)]);
    done += static_cast<long>(end - b * kStrainsPerBlock);
  });
  if (!complete) results.clear();
  return results;
}

ValidationTally emptyTally(const Database& database) {
  ValidationTally tally;
  tally.species.resize(static_cast<std::size_t>(database.speciesCount));
  return tally;
}

void addToTally(ValidationTally& tally, const std::vector<KnownStrain>& strains,
                const std::vector<StrainResult>& results) {
  for (std::size_t k = 0; k < strains.size() && k < results.size(); ++k) {
    const StrainResult& result = results[k];
    const int species = strains[k].species;
    const bool firstStrain = tally.overall.strains == 0;
    count(tally.overall, result, species);
    count(tally.species[static_cast<std::size_t>(species - 1)], result, species);
    std::size_t v = static_cast<std::size_t>(std::find(kVerdictOrder.begin(), kVerdictOrder.end(), result.verdict) -
                                             kVerdictOrder.begin());
    VerdictTally& verdict = tally.verdicts[v];
    ++verdict.strains;
    if (result.place == StrainPlace::first) ++verdict.first;
    if (result.place == StrainPlace::tiedFirst) ++verdict.tiedFirst;
    if (result.place != StrainPlace::lower) ++verdict.topThree;
    ReliabilityGroup& group = tally.reliability[reliabilityGroup(result.bestScore)];
    ++group.strains;
    group.scoreSum += result.bestScore;
    if (result.place == StrainPlace::first) ++group.right;
    tally.testsDone += result.testsDone;
    tally.fewestTests = firstStrain ? result.testsDone : std::min(tally.fewestTests, result.testsDone);
    tally.mostTests = std::max(tally.mostTests, result.testsDone);
  }
}

void finishTally(ValidationTally& tally) {
  tally.confusions.clear();
  for (std::size_t i = 0; i < tally.species.size(); ++i)
    for (const auto& [takenFor, strainCount] : tally.species[i].takenFor)
      tally.confusions.push_back({static_cast<int>(i + 1), takenFor, strainCount});
  std::stable_sort(tally.confusions.begin(), tally.confusions.end(),
                   [](const Confusion& a, const Confusion& b) { return a.strains > b.strains; });
}

ValidationTally tallyStrains(const Database& database, const std::vector<KnownStrain>& strains,
                             const std::vector<StrainResult>& results) {
  ValidationTally tally = emptyTally(database);
  addToTally(tally, strains, results);
  finishTally(tally);
  return tally;
}

}  // namespace zytaxa
