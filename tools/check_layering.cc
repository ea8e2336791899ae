// Checks the include structure of the source tree: no include cycle between
// files, and every folder includes only from itself and the folders its rule
// names (the build gives the same rules its libraries link by). A folder
// without a rule, and a file at the top, may include anything. Prints each
// fault and exits 1 when there is one; quiet and 0 when all is well.
//
//   check_layering SRC_DIR [FOLDER:USED,USED... ...]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders each folder's files may include from, besides its own.
using Rules = std::map<std::string, std::set<std::string>>;

// "FOLDER:USED,USED" into its rule.
void addRule(Rules& rules, const std::string& spec) {
  size_t colon = spec.find(':');
  std::set<std::string>& used = rules[spec.substr(0, colon)];
  if (colon == std::string::npos) return;
  std::string rest = spec.substr(colon + 1);
  for (size_t start = 0; start <= rest.size();) {
    size_t end = rest.find_first_of(",;", start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) used.insert(rest.substr(start, end - start));
    start = end + 1;
  }
}

using Graph = std::map<std::string, std::vector<std::string>>;

std::string folderOf(const std::string& file) {
  size_t slash = file.find('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// The project includes of every file, as paths relative to the source root.
Graph readIncludes(const fs::path& root) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  Graph graph;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cc")) continue;
    std::string file = fs::relative(entry.path(), root).generic_string();
    std::ifstream in(entry.path());
    std::vector<std::string>& includes = graph[file];
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      if (std::regex_search(line, match, include)) includes.push_back(match[1]);
    }
  }
  return graph;
}

int checkFolders(const Graph& graph, const Rules& rules) {
  int faults = 0;
  for (const auto& [file, includes] : graph) {
    auto rule = rules.find(folderOf(file));
    if (rule == rules.end()) continue;
    for (const std::string& included : includes) {
      std::string folder = folderOf(included);
      if (folder.empty() || folder == rule->first || rule->second.count(folder) != 0) continue;
      std::printf("%s includes %s: %s/ may not depend on %s/\n", file.c_str(), included.c_str(), rule->first.c_str(),
                  folderOf(included).c_str());
      ++faults;
    }
  }
  return faults;
}

// Depth-first search; a file met again while it is still on the path closes
// a cycle, which is printed from that file round to it.
struct CycleSearch {
  const Graph& graph;
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  int faults = 0;

  void visit(const std::string& file) {
    state[file] = 1;
    path.push_back(file);
    auto found = graph.find(file);
    if (found != graph.end()) {
      for (const std::string& next : found->second) {
        if (graph.count(next) == 0) continue;
        if (state[next] == 1) report(next);
        if (state[next] == 0) visit(next);
      }
    }
    path.pop_back();
    state[file] = 2;
  }

  void report(const std::string& start) {
    std::string cycle;
    bool on = false;
    for (const std::string& file : path) {
      if (file == start) on = true;
      if (on) cycle += file + " -> ";
    }
    std::printf("include cycle: %s%s\n", cycle.c_str(), start.c_str());
    ++faults;
  }
};

int checkCycles(const Graph& graph) {
  CycleSearch search{graph, {}, {}, 0};
  for (const auto& entry : graph) {
    if (search.state[entry.first] == 0) search.visit(entry.first);
  }
  return search.faults;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !fs::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: check_layering SRC_DIR [FOLDER:USED,USED... ...]\n");
    return 2;
  }
  Rules rules;
  for (int i = 2; i < argc; ++i) addRule(rules, argv[i]);
  Graph graph = readIncludes(argv[1]);
  int faults = checkFolders(graph, rules) + checkCycles(graph);
  return faults == 0 ? 0 : 1;
}
