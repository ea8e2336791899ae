#include "commands/interruption.h"

#include <atomic>

namespace {

// Read by every thread of a command while the handler may write it: a
// lock-free atomic, which a signal handler may store to.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

void noteSignal(int signal) { caught.store(signal, std::memory_order_relaxed); }

}  // namespace

void startWatchingInterrupts(InterruptWatch& watch) {
  caught.store(0, std::memory_order_relaxed);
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

int interruptingSignal() { return caught.load(std::memory_order_relaxed); }
