// Checks the include structure of the source tree: no include cycle between
// files, and every folder includes only from the folders below it. Prints
// each fault and exits 1 when there is one; quiet and 0 when all is well.
//
//   check_layering SRC_DIR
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

// The folders a folder's files may not include from. The core (database,
// identification, the computations of reports) knows neither the console
// nor the dialogue; the dialogue and the commands are front ends over it.
const std::map<std::string, std::set<std::string>> kForbidden = {
    {"database", {"console", "flow", "state", "reports", "identification", "commands", "server"}},
    {"identification", {"console", "flow", "state", "reports", "commands", "server"}},
    {"reports", {"flow", "commands", "server"}},
    {"console", {"flow", "state", "reports", "identification", "commands", "server"}},
    {"state", {"flow", "reports", "commands", "server"}},
    {"flow", {"commands", "server"}},
    {"commands", {"flow", "state"}},
    // The web face calls the core only.
    {"server", {"console", "flow", "state"}},
};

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

int checkFolders(const Graph& graph) {
  int faults = 0;
  for (const auto& [file, includes] : graph) {
    auto rule = kForbidden.find(folderOf(file));
    if (rule == kForbidden.end()) continue;
    for (const std::string& included : includes) {
      if (rule->second.count(folderOf(included)) == 0) continue;
      std::printf("%s includes %s: %s/ may not depend on %s/\n", file.c_str(), included.c_str(),
                  rule->first.c_str(), folderOf(included).c_str());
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
  if (argc != 2 || !fs::is_directory(argv[1])) {
    std::fprintf(stderr, "usage: check_layering SRC_DIR\n");
    return 2;
  }
  Graph graph = readIncludes(argv[1]);
  int faults = checkFolders(graph) + checkCycles(graph);
  return faults == 0 ? 0 : 1;
}
