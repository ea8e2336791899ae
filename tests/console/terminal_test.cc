// The program in a real terminal: tmux runs it at 80 x 25, and what tmux
// shows must be the screen model, row for row; afterwards the terminal's
// modes must be what they were before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "console/cp437.h"
#include "state/run_state.h"
#include "flow/session.h"
#include "support/temp_dir.h"
#include "support/test_console.h"

namespace {

std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Sends a signal to the program started with `--data-dir dir`, matching its
// whole command line so that no shell that names it is hit too.
void signalProgram(const char* signal, const std::string& dir) {
  commandOutput(std::string("pkill -") + signal + " -x -f -- '" + ZYTAXA_PROGRAM + " --data-dir " + dir + "'");
}

bool haveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// The model's rows as a terminal shows them: UTF-8, trailing blanks dropped.
std::string modelRows(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string line;
    for (unsigned char c : rowText(screen, row)) line += cp437ToUtf8(c);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

// Waits for the script's "after" file, which it writes once the program has
// ended; presses `key` now and then, since keys typed during the report's
// brief pause are dropped. False after ten seconds.
bool awaitEnd(struct Tmux& tmux, const TempDir& dir, const char* key);

struct Tmux {
  // A server of its own for every use: a server being killed can still take
  // a new session on its socket and end it.
  static inline int count = 0;
  std::string socket = "zytaxa-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  std::string run(const std::string& args) { return commandOutput("tmux -L " + socket + " " + args + " 2>&1"); }
  ~Tmux() { run("kill-server"); }
  std::string pane() { return run("capture-pane -p -t z"); }
  // Waits until the pane shows `text`; false after ten seconds.
  bool waitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (pane().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

bool awaitEnd(Tmux& tmux, const TempDir& dir, const char* key) {
  for (int i = 0; i < 100; ++i) {
    if (!readWholeFile(dir.file("after")).empty()) return true;
    if (key != nullptr && i % 5 == 0) tmux.run(std::string("send-keys -t z ") + key);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(RealTerminal, ShowsTheModelAndGivesTheTerminalBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  Tmux tmux;
  std::string script = "cd " + dir.path + " && stty -a > before && LANG=C.UTF-8 " + ZYTAXA_PROGRAM +
                       "; echo $? > status; stty -a > after; sleep 60";
  dir.write("script.sh", script);
  tmux.run("new-session -d -x 80 -y 25 -s z 'sh " + dir.file("script.sh") + "'");
  ASSERT_TRUE(tmux.waitFor("Hit any key to continue ...")) << tmux.pane();
  for (const char* key : {"x", "n", "y", "x"}) {
    tmux.run(std::string("send-keys -t z ") + key);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  ASSERT_TRUE(tmux.waitFor("*ENTER YEAST TYPE  1) Clinical, 2) Non-clinical")) << tmux.pane();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  auto model = std::make_unique<RunState>();
  useTestConsole(model->console, "xnyx");
  runToEnd(*model);
  EXPECT_EQ(tmux.pane(), modelRows(model->console.screen));

  // Too small a terminal shows one line saying so; back at 80 x 25 the model returns.
  tmux.run("resize-window -t z -x 60 -y 20");
  EXPECT_TRUE(tmux.waitFor("ZYTAXA needs a terminal of 80 x 25; this one is 60 x 20.")) << tmux.pane();
  tmux.run("resize-window -t z -x 80 -y 25");
  ASSERT_TRUE(tmux.waitFor("*ENTER YEAST TYPE")) << tmux.pane();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(tmux.pane(), modelRows(model->console.screen));

  tmux.run("send-keys -t z C-c");
  ASSERT_TRUE(tmux.waitFor("Hit any key to return to system")) << tmux.pane();
  ASSERT_TRUE(awaitEnd(tmux, dir, "q")) << tmux.pane();
  EXPECT_EQ(readWholeFile(dir.file("status")), "0\n");
  EXPECT_FALSE(readWholeFile(dir.file("before")).empty());
  EXPECT_EQ(readWholeFile(dir.file("after")), readWholeFile(dir.file("before")));
}

// A terminating signal while the program waits for a key: the terminal's
// modes are given back before the process dies of the signal.
TEST(RealTerminal, SignalsGiveTheTerminalBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case { const char* signal; const char* status; };
  const Case cases[] = {{"TERM", "143\n"}, {"HUP", "129\n"}, {"INT", "0\n"}};
  for (const Case& c : cases) {
    TempDir dir;
    Tmux tmux;
    std::string script = "cd " + dir.path + " && stty -a > before && " + ZYTAXA_PROGRAM + " --data-dir " +
                         dir.path + "; echo $? > status; stty -a > after; sleep 60";
    dir.write("script.sh", script);
    tmux.run("new-session -d -x 80 -y 25 -s z 'sh " + dir.file("script.sh") + "'");
    ASSERT_TRUE(tmux.waitFor("Hit any key to continue ...")) << tmux.pane();
    signalProgram(c.signal, dir.path);
    if (std::string(c.signal) == "INT") {  // SIGINT is Ctrl+Break: the report waits for a key
      ASSERT_TRUE(tmux.waitFor("Hit any key to return to system")) << tmux.pane();
    }
    ASSERT_TRUE(awaitEnd(tmux, dir, std::string(c.signal) == "INT" ? "q" : nullptr)) << tmux.pane();
    EXPECT_EQ(readWholeFile(dir.file("status")), c.status) << c.signal;
    EXPECT_EQ(readWholeFile(dir.file("after")), readWholeFile(dir.file("before"))) << c.signal;
  }
}

// A stop from the shell's job control gives the terminal back while the
// program is stopped; continued, the program takes the terminal again.
TEST(RealTerminal, StopAndContinue) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("command -v bash >/dev/null 2>&1") != 0) GTEST_SKIP() << "bash is not installed";
  TempDir dir;
  Tmux tmux;
  tmux.run("new-session -d -x 80 -y 25 -s z 'bash --norc --noprofile'");
  std::string start = "cd " + dir.path + "; stty -a > before; " + ZYTAXA_PROGRAM + " --data-dir " + dir.path;
  tmux.run("send-keys -t z '" + start + "' Enter");
  ASSERT_TRUE(tmux.waitFor("Hit any key to continue ...")) << tmux.pane();
  tmux.run("send-keys -t z x");
  ASSERT_TRUE(tmux.waitFor("*DO YOU WANT HARDCOPY FOR THIS SESSION*?")) << tmux.pane();
  signalProgram("TSTP", dir.path);
  ASSERT_TRUE(tmux.waitFor("Stopped")) << tmux.pane();
  tmux.run("send-keys -t z 'stty -a > stopped; fg' Enter");
  for (int i = 0; i < 100 && readWholeFile(dir.file("stopped")).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(readWholeFile(dir.file("stopped")), readWholeFile(dir.file("before")));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.run("send-keys -t z n");
  EXPECT_TRUE(tmux.waitFor("*INSTRUCTIONS IN THE USE OF THIS SYSTEM*?")) << tmux.pane();
  signalProgram("TERM", dir.path);
}

// Where the locale's character set is not UTF-8, the box-drawing characters
// go out as plain ASCII stand-ins.
TEST(RealTerminal, AsciiStandInsOutsideUtf8) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  Tmux tmux;
  dir.write("script.sh", std::string("LC_ALL=C ") + ZYTAXA_PROGRAM + " --data-dir " + dir.path + "; sleep 60");
  tmux.run("new-session -d -x 80 -y 25 -s z 'sh " + dir.file("script.sh") + "'");
  ASSERT_TRUE(tmux.waitFor("Hit any key to continue ...")) << tmux.pane();
  std::string pane = tmux.pane();
  EXPECT_EQ(pane.substr(0, pane.find('\n')), std::string(19, ' ') + std::string(15, '=') + " D O Z " + std::string(15, '='));
  EXPECT_NE(pane.find("      +" + std::string(62, '-') + "+\n"), std::string::npos) << pane;
  EXPECT_NE(pane.find("      |     ZYTAXA is user-supported software"), std::string::npos) << pane;
}

}  // namespace
