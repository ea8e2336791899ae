// A progress bar for long work on standard error: how much is done and how
// long the rest will take, redrawn in place on one line of the terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace zytaxa {

// The bar's line for `done` of `total` after `elapsed` seconds, fitted to
// `width` columns: "strains 12,800 of 434,000 [###.......] 2%  about 14 s left".
std::string progressLine(const std::string& what, long done, long total, double elapsedSeconds, int width);

// The same for work whose share done is known: `head`, the bar, the
// percentage and the time left, fitted to `width` columns.
std::string shareLine(const std::string& head, double share, double elapsedSeconds, int width);

// The columns of the terminal at a file descriptor; 80 when it does not say.
int terminalColumns(int fd);

struct ProgressBar {
  FILE* stream = nullptr;  // null: nothing is shown
  std::string what;
  long total = 0;
  int width = 80;
  std::chrono::steady_clock::time_point start;
};

// A bar on standard error when it is a terminal; otherwise one that shows
// nothing.
ProgressBar startProgressBar(const std::string& what, long total);
void drawProgress(const ProgressBar& bar, long done);
// The bar for work whose share done is known rather than counted: `what`
// and the share (see shareLine).
void drawShare(const ProgressBar& bar, double share);
// The bar for work whose end is not known: `what` and the count done,
// "strains 12,800".
void drawCount(const ProgressBar& bar, long done);
// Erases the bar's line.
void endProgress(const ProgressBar& bar);

}  // namespace zytaxa
