// A run whose data files lie in a scratch directory, and how to see the
// message of a run that ended through the fatal report.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/fatal.h"
#include "console/item_reader.h"
#include "flow/run.h"
#include "support/temp_dir.h"

// The message of the latest fatal report in the transcript, or "" when none shows.
inline std::string reportedMessage(const Console& console) {
  const std::string& text = console.transcript.text;
  size_t at = text.rfind(" in line ");
  if (at == std::string::npos) return "";
  size_t start = text.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  return text.substr(start, at - start);
}

// Runs an action that is expected to end the run; gives the report's message.
inline std::string failureOf(RunState& run, const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramEnd&) {
    return reportedMessage(run.console);
  }
  return "(no failure)";
}

// A fresh run, its transcript kept, its data files looked up in `dir`, and
// the built-in items read up to the catalogue as after the title screen.
struct LoadedRun {
  TempDir dir;
  std::unique_ptr<RunState> run = std::make_unique<RunState>();

  LoadedRun() {
    run->console.transcript.keep = true;
    run->channels.directory = dir.path;
    for (int line = 0; line < 12; ++line) readBuiltInText(run->console, run->builtIn);
  }
  ~LoadedRun() { closeAllInputs(run->channels); }
};
