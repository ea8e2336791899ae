// Ctrl+C (SIGINT) and SIGTERM while a command works: noted instead of ending
// the program at once, so that the work stops where it can and nothing is
// left half-written; their former handling comes back afterwards.
#pragma once

#include <csignal>

struct InterruptWatch {
  struct sigaction formerInterrupt {};
  struct sigaction formerTerminate {};
};

void startWatchingInterrupts(InterruptWatch& watch);
void stopWatchingInterrupts(const InterruptWatch& watch);

// The signal that came while watching (SIGINT or SIGTERM); 0: none.
int interruptingSignal();
