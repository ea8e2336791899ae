#include "flow/session.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "console/fatal.h"
#include "console/signals.h"
#include "flow/main_flow.h"
#include "flow/run.h"

// Catches how the run ends; errors that escape as exceptions still end it
// through the fatal report.
static ProgramEnd runCatchingEnd(RunState& run) {
  try {
    try {
      runProgram(run);
    } catch (const std::bad_alloc&) {
      fail(run.console, "Out of memory");
    }
  } catch (const ProgramEnd& end) {
    return end;
  }
  return ProgramEnd{};
}

static void closeEverything(RunState& run) {
  closeAllInputs(run.channels);
  if (run.console.printerEcho) {
    stopEcho(run.console.printer);
    run.console.printerEcho = false;
  }
  presentScreen(run.console);
}

int runToEnd(RunState& run) {
  ProgramEnd end = runCatchingEnd(run);
  closeEverything(run);
  if (end.reason != nullptr) std::fprintf(stderr, "%s\n", end.reason);
  return end.status;
}

int runSession(RunState& run, const SessionOptions& options) {
  Console& console = run.console;
  console.printer.target = printerTargetFrom(options.printer, std::getenv("ZYTAXA_PRINTER"));
  // The databases are read from the data directory; the hardcopy file and a
  // print command stay in the directory the program was started in.
  run.channels.directory = options.dataDir;
  console.keyboard.fd = STDIN_FILENO;
  console.keyboard.interactive = isatty(STDIN_FILENO) != 0;
  console.transcript.fd = isatty(STDOUT_FILENO) ? -1 : STDOUT_FILENO;
  installSignalHandlers();
  enterTerminal(console.terminal, STDIN_FILENO, STDOUT_FILENO);
  watchTerminalForStops(&console.terminal);
  if (console.terminal.tooSmall) resizeTerminal(console.terminal, console.screen);

  ProgramEnd end = runCatchingEnd(run);
  closeEverything(run);
  watchTerminalForStops(nullptr);
  leaveTerminal(console.terminal, console.screen);

  if (end.reason != nullptr) std::fprintf(stderr, "%s\n", end.reason);
  if (!console.printer.failure.empty()) {
    std::fprintf(stderr, "zytaxa: hardcopy failed: %s\n", console.printer.failure.c_str());
  }
  if (end.signal != 0) {
    std::signal(end.signal, SIG_DFL);
    std::raise(end.signal);
  }
  return end.status;
}
