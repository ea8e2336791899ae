#include "flow/session.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "console/fatal.h"
#include "console/present.h"
#include "console/signals.h"
#include "flow/main_flow.h"
#include "state/run_state.h"

// Runs the program and catches how it ends (see endOf), then closes what
// the run left open.
static ProgramEnd runAndClose(RunState& run) {
  ProgramEnd end = endOf(run.console, [&] { runProgram(run); });
  closeAllInputs(run.channels);
  if (run.console.printerEcho) {
    stopEcho(run.console.printer);
    run.console.printerEcho = false;
  }
  presentScreen(run.console);
  return end;
}

static void tellWhyItEnded(const RunState& run, const ProgramEnd& end) {
  if (!end.reason.empty()) std::fprintf(stderr, "%s\n", end.reason.c_str());
  if (!run.console.printer.failure.empty()) {
    std::fprintf(stderr, "zytaxa: hardcopy failed: %s\n", run.console.printer.failure.c_str());
  }
}

int runToEnd(RunState& run) {
  ProgramEnd end = runAndClose(run);
  tellWhyItEnded(run, end);
  return end.status;
}

int runSession(RunState& run, const SessionOptions& options) {
  Console& console = run.console;
  console.printer.target = printerTargetFrom(options.printer, std::getenv("ZYTAXA_PRINTER"));
  // The databases are read from the data directory; the hardcopy file and a
  // print command stay in the directory the program was started in.
  run.dataDirectory = options.dataDir;
  console.keyboard.fd = STDIN_FILENO;
  console.keyboard.interactive = isatty(STDIN_FILENO) != 0;
  console.transcript.fd = isatty(STDOUT_FILENO) ? -1 : STDOUT_FILENO;
  installSignalHandlers();
  enterTerminal(console.terminal, STDIN_FILENO, STDOUT_FILENO, console.screen);
  watchTerminalForStops(&console.terminal);

  ProgramEnd end = runAndClose(run);
  watchTerminalForStops(nullptr);
  leaveTerminal(console.terminal, console.screen);
  tellWhyItEnded(run, end);
  if (end.signal != 0) {
    std::signal(end.signal, SIG_DFL);
    std::raise(end.signal);
  }
  return end.status;
}
