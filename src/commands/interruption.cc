#include "commands/interruption.h"

namespace {

volatile sig_atomic_t caught = 0;

void noteSignal(int signal) { caught = signal; }

}  // namespace

void startWatchingInterrupts(InterruptWatch& watch) {
  caught = 0;
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &watch.formerInterrupt);
  sigaction(SIGTERM, &action, &watch.formerTerminate);
}

void stopWatchingInterrupts(const InterruptWatch& watch) {
  sigaction(SIGINT, &watch.formerInterrupt, nullptr);
  sigaction(SIGTERM, &watch.formerTerminate, nullptr);
}

int interruptingSignal() { return caught; }
