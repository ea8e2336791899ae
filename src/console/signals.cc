#include "console/signals.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "console/terminal.h"

SignalFlags signalFlags;

static const Terminal* stoppingTerminal = nullptr;

static void onStop(int) {
  int savedErrno = errno;
  const Terminal* terminal = stoppingTerminal;
  if (terminal != nullptr) {
    if (terminal->rawInput) tcsetattr(terminal->inputFd, TCSANOW, &terminal->saved);
    if (terminal->active) {
      static const char reset[] = "\x1b[r\x1b[?25h\r\n";
      ssize_t ignored = write(terminal->outputFd, reset, sizeof reset - 1);
      (void)ignored;
    }
  }
  // The signal is blocked inside its own handler: unblock it so that the
  // default action stops the process here, until it is continued.
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  struct sigaction again {};
  again.sa_handler = onStop;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  signalFlags.resumed = 1;
  errno = savedErrno;
}

static void onInterrupt(int) { signalFlags.interrupt = 1; }
static void onTerminate(int signal) { signalFlags.terminate = signal; }
static void onResize(int) { signalFlags.resize = 1; }

static void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

static sigset_t waitMask;
static bool installed = false;

void installSignalHandlers() {
  handle(SIGINT, onInterrupt);
  handle(SIGTERM, onTerminate);
  handle(SIGHUP, onTerminate);
  handle(SIGWINCH, onResize);
  handle(SIGTSTP, onStop);
  signal(SIGPIPE, SIG_IGN);
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP}) sigaddset(&handled, signal);
  sigprocmask(SIG_BLOCK, &handled, &waitMask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP}) sigdelset(&waitMask, signal);
  installed = true;
}

const sigset_t* waitSignalMask() { return installed ? &waitMask : nullptr; }

void takePendingSignals() {
  if (!installed) return;
  struct timespec none {0, 0};
  ppoll(nullptr, 0, &none, &waitMask);
}

bool stopRequested() { return signalFlags.terminate != 0 || signalFlags.interrupt != 0; }

void watchTerminalForStops(const Terminal* terminal) { stoppingTerminal = terminal; }
