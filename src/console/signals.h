// The signals the console answers: SIGINT as Ctrl+Break, SIGTERM and SIGHUP
// as a request to end, SIGWINCH as a resized terminal. The handlers only set
// flags; the keyboard wait acts on them.
#pragma once

#include <csignal>

struct SignalFlags {
  volatile sig_atomic_t interrupt = 0;
  volatile sig_atomic_t terminate = 0;  // the signal number
  volatile sig_atomic_t resize = 0;
};

extern SignalFlags signalFlags;

// Installs the handlers (without SA_RESTART, so that a wait is interrupted)
// and ignores SIGPIPE, so that a broken print pipe cannot stop the program.
void installSignalHandlers();
