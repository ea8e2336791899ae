// How a run ends: the exit statuses, and the small exceptions by which the
// console tells its caller that the run must end.
#pragma once

#include <string>

constexpr int kExitNormal = 0;
constexpr int kExitFatal = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInputEnded = 3;
constexpr int kExitOutputLost = 4;  // the dialogue ended, but its hardcopy or transcript was not all written
constexpr int kExitInternal = 70;   // a fault of the program itself (EX_SOFTWARE), never one of its input

// How the process ends. Thrown, never caught but by the session (and by
// tests that look at how a run ended).
struct ProgramEnd {
  int status = 0;
  int signal = 0;      // a terminating signal to raise again after clean-up
  std::string reason;  // one line for standard error, or empty
};

// Ctrl+Break (Ctrl+C) arrived. Thrown by the keyboard; the caller decides
// what follows (the dialogue stops with "*Break*").
struct BreakKey {};

// The keyboard input ended while the program waited for a key.
struct KeyboardEnded {};
