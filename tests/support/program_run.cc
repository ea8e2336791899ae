#include "support/program_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "support/temp_dir.h"

namespace zytaxa {

namespace {

// Whether the process has a handler of its own for the signal: its bit in
// the SigCgt mask of /proc/PID/status.
bool catches(pid_t process, int signal) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// The copy of the program every user can run; empty until one is made.
std::string& programCopy() {
  static std::string copy;
  return copy;
}

std::string programToRun() {
  const std::string built = ZYTAXA_PROGRAM;
  if (::access(built.c_str(), X_OK) == 0 || programCopy().empty()) return built;
  return programCopy();
}

}  // namespace

void keepProgramReachableByAll() {
  if (!programCopy().empty()) return;
  char pattern[] = "/tmp/zytaxa-program-XXXXXX";
  if (::mkdtemp(pattern) == nullptr || ::chmod(pattern, 0755) != 0) return;
  const std::string copy = std::string(pattern) + "/zytaxa";
  std::error_code error;
  std::filesystem::copy_file(ZYTAXA_PROGRAM, copy, error);
  if (error || ::chmod(copy.c_str(), 0755) != 0) return;
  programCopy() = copy;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(programCopy()).parent_path(), ignored);
  });
}

ProgramResult runProgram(const std::string& directory, const std::vector<std::string>& args, const std::string& keys,
                         const RunOptions& options) {
  TempDir io;
  io.write("keys", keys);
  ProgramResult result;
  // Everything the child needs is made before the fork: the tests fork from
  // threads (a server's, a batch's), and a child that allocated could wait
  // forever on a lock another thread held at the fork.
  const std::string keysFile = io.file("keys");
  const std::string output = options.outputFile.empty() ? io.file("out") : options.outputFile;
  const std::string errorsFile = io.file("err");
  std::string program = programToRun();
  std::vector<std::string> copies = args;
  std::vector<char*> argv{program.data()};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) {
    result.errors = "fork failed";
    return result;
  }
  if (child == 0) {
    alarm(kRunTimeLimitSeconds);
    int in = open(keysFile.c_str(), O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(125);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    close(in);
    close(out);
    close(err);
    if (options.closeOutput) close(1);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  pid_t waited = 0;
  if (options.signal != 0) {
    auto ready = [&] { return options.signalWhen ? options.signalWhen() : catches(child, options.signal); };
    while (!ready() && (waited = waitpid(child, &status, WNOHANG)) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waited == 0) kill(child, options.signal);
  }
  while (waited == 0 || (waited < 0 && errno == EINTR)) waited = waitpid(child, &status, 0);
  if (waited < 0) {
    result.errors = "waitpid failed";
    return result;
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.transcript = readWholeFile(io.file("out"));
  result.errors = readWholeFile(errorsFile);
  return result;
}

std::string maskClock(const std::string& transcript) {
  static const std::regex clock("PERFORMED ON [0-9]{2}-[0-9]{2}-[0-9]{4}( +)[0-9]{2}:[0-9]{2}:[0-9]{2}");
  return std::regex_replace(transcript, clock, "PERFORMED ON MM-DD-YYYY$1HH:MM:SS");
}

std::string decodeKeyNotation(const std::string& text) {
  std::string keys;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      keys += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      keys += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      keys += text[i];
    }
  }
  return keys;
}

void copySessionDatabases(const std::string& directory) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(fs::path(ZYTAXA_SOURCE_DIR) / "tests" / "sessions" / "data")) {
    if (entry.path().extension() == ".dat") {
      fs::copy_file(entry.path(), fs::path(directory) / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
  }
}

}  // namespace zytaxa
