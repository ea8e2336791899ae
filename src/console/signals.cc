#include "console/signals.h"

SignalFlags signalFlags;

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

void installSignalHandlers() {
  handle(SIGINT, onInterrupt);
  handle(SIGTERM, onTerminate);
  handle(SIGHUP, onTerminate);
  handle(SIGWINCH, onResize);
  signal(SIGPIPE, SIG_IGN);
}
