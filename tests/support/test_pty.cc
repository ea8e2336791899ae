#include "support/test_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

TestPty::TestPty(int rows, int columns) {
  master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("no pseudo-terminal");
  terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (terminal < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  resizePty(*this, rows, columns);
  reader = std::thread([this] {
    char buffer[4096];
    for (;;) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return;  // the terminal side was closed
      std::lock_guard<std::mutex> guard(lock);
      written.append(buffer, static_cast<size_t>(n));
    }
  });
}

TestPty::~TestPty() {
  close(terminal);
  reader.join();
  close(master);
}

void resizePty(TestPty& pty, int rows, int columns) {
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(pty.master, TIOCSWINSZ, &size);
}

std::string takeWritten(TestPty& pty) {
  size_t seen = static_cast<size_t>(-1);
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(pty.lock);
      if (pty.written.size() == seen) {
        std::string taken;
        taken.swap(pty.written);
        return taken;
      }
      seen = pty.written.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void typeKeys(TestPty& pty, std::string_view bytes) {
  ssize_t ignored = write(pty.master, bytes.data(), bytes.size());
  (void)ignored;
  struct pollfd p {pty.terminal, POLLIN, 0};
  poll(&p, 1, 2000);
}
