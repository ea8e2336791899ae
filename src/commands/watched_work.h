// Long work on a thread of its own while the command's own thread watches:
// it waits in a call, so that Ctrl+C reaches it at once, and redraws the
// progress bar.
#pragma once

#include <functional>

namespace zytaxa {

// Runs `work` on a thread that leaves the signals to this one (see
// leaveInterruptsToTheWatcher), calling `tick` on this thread every 100 ms
// until the work is done. `tick` passes a signal on to the work (a stop
// flag) and draws the progress.
void runWatched(const std::function<void()>& work, const std::function<void()>& tick);

}  // namespace zytaxa
