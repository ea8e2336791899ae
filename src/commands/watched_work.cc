#include "commands/watched_work.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "commands/interruption.h"

namespace zytaxa {

void runWatched(const std::function<void()>& work, const std::function<void()>& tick) {
  constexpr auto kTick = std::chrono::milliseconds(100);
  std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;
  std::thread worker([&] {
    leaveInterruptsToTheWatcher();
    work();
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    finishedChanged.notify_one();
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (!finishedChanged.wait_for(lock, kTick, [&] { return finished; })) {
      lock.unlock();
      tick();
      lock.lock();
    }
  }
  worker.join();
}

}  // namespace zytaxa
