#include "commands/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace zytaxa {

namespace {

// 434000 as "434,000".
std::string grouped(long number) {
  std::string digits = std::to_string(number);
  std::string out;
  for (size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

std::string timeLeft(double share, double elapsed) {
  if (share <= 0 || share >= 1 || elapsed < 0.5) return "";
  double seconds = elapsed * (1 - share) / share;
  long whole = std::lround(std::ceil(seconds));
  if (whole < 60) return "  about " + std::to_string(whole) + " s left";
  return "  about " + std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s left";
}

constexpr size_t kShortestBar = 10;

}  // namespace

std::string progressLine(const std::string& what, long done, long total, double elapsedSeconds, int width) {
  double share = total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
  return shareLine(what + " " + grouped(done) + " of " + grouped(total), share, elapsedSeconds, width);
}

// The bar goes first when the line is too narrow, then the time left; one
// column is left free, so that a full line does not wrap.
std::string shareLine(const std::string& head, double share, double elapsedSeconds, int width) {
  share = std::clamp(share, 0.0, 1.0);
  const size_t room = static_cast<size_t>(std::max(0, width - 1));
  const std::string percent = " " + std::to_string(static_cast<int>(share * 100)) + "%";
  const std::string left = timeLeft(share, elapsedSeconds);
  const size_t text = head.size() + percent.size() + left.size();
  if (room >= text + 3 + kShortestBar) {
    size_t bar = room - text - 3;
    size_t filled = static_cast<size_t>(share * static_cast<double>(bar));
    return head + " [" + std::string(filled, '#') + std::string(bar - filled, '.') + "]" + percent + left;
  }
  if (room >= text) return head + percent + left;
  return (head + percent).substr(0, room);
}

int terminalColumns(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

ProgressBar startProgressBar(const std::string& what, long total) {
  ProgressBar bar;
  bar.what = what;
  bar.total = total;
  bar.start = std::chrono::steady_clock::now();
  if (isatty(STDERR_FILENO)) {
    bar.stream = stderr;
    bar.width = terminalColumns(STDERR_FILENO);
  }
  return bar;
}

void drawProgress(const ProgressBar& bar, long done) {
  if (bar.stream == nullptr) return;
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - bar.start).count();
  std::fprintf(bar.stream, "\r%s\033[K", progressLine(bar.what, done, bar.total, elapsed, bar.width).c_str());
  std::fflush(bar.stream);
}

void drawShare(const ProgressBar& bar, double share) {
  if (bar.stream == nullptr) return;
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - bar.start).count();
  std::fprintf(bar.stream, "\r%s\033[K", shareLine(bar.what, share, elapsed, bar.width).c_str());
  std::fflush(bar.stream);
}

void drawCount(const ProgressBar& bar, long done) {
  if (bar.stream == nullptr) return;
  const std::string line = bar.what + " " + grouped(done);
  std::fprintf(bar.stream, "\r%s\033[K", line.substr(0, static_cast<std::size_t>(std::max(0, bar.width - 1))).c_str());
  std::fflush(bar.stream);
}

void endProgress(const ProgressBar& bar) {
  if (bar.stream == nullptr) return;
  std::fputs("\r\033[K", bar.stream);
  std::fflush(bar.stream);
}

}  // namespace zytaxa
