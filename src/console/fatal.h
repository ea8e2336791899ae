// The end of a run: the fatal error report, the stop with Ctrl+Break, and
// the normal end. Each ends the program by throwing ProgramEnd, which the
// session (flow/session.h) catches to close files and give the terminal back.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

struct Console;

// How the process ends. Thrown, never caught but by the session (and by
// tests that look at how a run ended).
struct ProgramEnd {
  int status = 0;
  int signal = 0;             // a terminating signal to raise again after clean-up
  const char* reason = nullptr;  // one line for standard error, or null
};

constexpr int kExitNormal = 0;
constexpr int kExitFatal = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInputEnded = 3;

// The report line "MESSAGE in line N of module ZYTAXAI  at address SSSS:OOOO";
// a message the program does not know shows as "Unprintable error".
std::string fatalReportLine(std::string_view message, const std::source_location& where);

[[noreturn]] void fail(Console& console, std::string_view message,
                       const std::source_location& where = std::source_location::current());
[[noreturn]] void userBreak(Console& console);
[[noreturn]] void endProgram(Console& console);
// The keyboard input ended while the program waited for a key.
[[noreturn]] void keyboardInputEnded(Console& console);
