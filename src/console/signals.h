// The signals the console answers: SIGINT as Ctrl+Break, SIGTERM and SIGHUP
// as a request to end, SIGWINCH as a resized terminal. The handlers only set
// flags; the keyboard wait acts on them.
#pragma once

#include <csignal>

struct Terminal;

struct SignalFlags {
  volatile sig_atomic_t interrupt = 0;
  volatile sig_atomic_t terminate = 0;  // the signal number
  volatile sig_atomic_t resize = 0;
  volatile sig_atomic_t resumed = 0;    // continued after a stop (SIGTSTP)
};

extern SignalFlags signalFlags;

// Installs the handlers and ignores SIGPIPE, so that a broken print pipe
// cannot stop the program. The handled signals are then blocked, except while
// the program waits for input (ppoll with waitSignalMask), so that none can
// slip in between looking at the flags and going to sleep.
void installSignalHandlers();
// The signal mask for a wait, or null when no handlers are installed.
const sigset_t* waitSignalMask();
// Lets the handled signals that arrived meanwhile set their flags now, for a
// step that looks at the flags without waiting for anything.
void takePendingSignals();
// A terminating signal, or SIGINT, has arrived and the program has not yet
// acted on it: a wait for anything but the keyboard ends at once. A
// terminating signal stays noted until the process ends, so that clean-up
// writes only what goes without waiting.
bool stopRequested();
// A stop (SIGTSTP) gives this terminal its own modes back before the process
// stops; the keyboard wait puts it under the program's control again after.
void watchTerminalForStops(const Terminal* terminal);
