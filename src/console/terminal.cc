#include "console/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "console/cp437.h"

// The whole scrolling region back, and the terminal cleared.
constexpr const char* kResetRegion = "\x1b[r";
constexpr const char* kClear = "\x1b[H\x1b[2J";

static void flushOut(Terminal& terminal) {
  size_t done = 0;
  while (done < terminal.out.size()) {
    ssize_t n = write(terminal.outputFd, terminal.out.data() + done, terminal.out.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the terminal has gone
    }
  }
  terminal.out.clear();
}

static void moveTo(Terminal& terminal, int row, int column) {
  terminal.out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

static void putShown(Terminal& terminal, unsigned char code) {
  if (terminal.utf8) terminal.out += cp437ToUtf8(code);
  else terminal.out += cp437ToAscii(code);
}

static bool sizeOf(const Terminal& terminal, int& rows, int& columns) {
  struct winsize size {};
  if (ioctl(terminal.outputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

static bool localeIsUtf8() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void enterTerminal(Terminal& terminal, int inputFd, int outputFd, const Screen& screen) {
  terminal.inputFd = inputFd;
  terminal.outputFd = outputFd;
  if (isatty(inputFd) && tcgetattr(inputFd, &terminal.saved) == 0) {
    struct termios& raw = terminal.raw;
    raw = terminal.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    terminal.rawInput = tcsetattr(inputFd, TCSANOW, &raw) == 0;
  }
  if (!isatty(outputFd)) return;
  terminal.active = true;
  terminal.utf8 = localeIsUtf8();
  terminal.needsFullDraw = true;
  terminal.out += "\x1b[?25l";
  terminal.cursorShown = false;
  resizeTerminal(terminal, screen);  // draws the model, or says at once that the terminal is too small
}

// Follows the model's scrolling of rows 1 to 24 with the terminal's own.
static void followScrolls(Terminal& terminal, const Screen& screen) {
  unsigned long count = screen.scrollCount - terminal.shownScrolls;
  terminal.shownScrolls = screen.scrollCount;
  if (count == 0) return;
  int lines = count >= static_cast<unsigned long>(kViewRows) ? kViewRows : static_cast<int>(count);
  terminal.out += "\x1b[1;" + std::to_string(kViewRows) + "r";
  moveTo(terminal, kViewRows, 1);
  terminal.out.append(static_cast<size_t>(lines), '\n');
  terminal.out += kResetRegion;
  for (int r = 0; r < kViewRows; ++r) {
    if (r + lines < kViewRows) terminal.shown.cells[r] = terminal.shown.cells[r + lines];
    else terminal.shown.cells[r].fill(kBlank);
  }
}

static void drawChangedCells(Terminal& terminal, const Screen& screen) {
  for (int r = 0; r < kScreenRows; ++r) {
    const auto& want = screen.cells[r];
    auto& have = terminal.shown.cells[r];
    int first = 0, last = kScreenColumns - 1;
    while (first < kScreenColumns && want[first] == have[first]) ++first;
    if (first == kScreenColumns) continue;
    while (want[last] == have[last]) --last;
    moveTo(terminal, r + 1, first + 1);
    for (int c = first; c <= last; ++c) putShown(terminal, want[c]);
    have = want;
  }
}

static void placeTerminalCursor(Terminal& terminal, const Screen& screen) {
  moveTo(terminal, screen.row, screen.column > kScreenColumns ? kScreenColumns : screen.column);
  if (screen.cursorVisible != terminal.cursorShown) {
    terminal.out += screen.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    terminal.cursorShown = screen.cursorVisible;
  }
}

void drawScreen(Terminal& terminal, const Screen& screen) {
  if (!terminal.active) return;
  if (!terminal.tooSmall) {
    if (terminal.needsFullDraw || terminal.shownClears != screen.clearCount) {
      terminal.out += std::string(kResetRegion) + kClear;
      terminal.shown = Screen{};
      terminal.shownScrolls = screen.scrollCount;
      terminal.shownClears = screen.clearCount;
      terminal.needsFullDraw = false;
    }
    followScrolls(terminal, screen);
    drawChangedCells(terminal, screen);
    placeTerminalCursor(terminal, screen);
  }
  if (terminal.bellPending) terminal.out += '\a';
  terminal.bellPending = false;
  flushOut(terminal);
}

void resizeTerminal(Terminal& terminal, const Screen& screen) {
  if (!terminal.active) return;
  terminal.needsFullDraw = true;
  int rows = 0, columns = 0;
  if (!sizeOf(terminal, rows, columns)) {
    drawScreen(terminal, screen);
    return;
  }
  bool small = rows < kScreenRows || columns < kScreenColumns;
  if (small) {
    std::string notice = "ZYTAXA needs a terminal of 80 x 25; this one is " + std::to_string(columns) +
                         " x " + std::to_string(rows) + ".";
    if (notice.size() > static_cast<size_t>(columns)) notice.resize(static_cast<size_t>(columns));
    terminal.out += std::string(kResetRegion) + kClear + notice;
    terminal.tooSmall = true;
    flushOut(terminal);
    return;
  }
  terminal.tooSmall = false;
  drawScreen(terminal, screen);
}

void resumeTerminal(Terminal& terminal, const Screen& screen) {
  if (terminal.rawInput) tcsetattr(terminal.inputFd, TCSANOW, &terminal.raw);
  if (!terminal.active) return;
  terminal.out += "\x1b[?25l";
  terminal.cursorShown = false;
  resizeTerminal(terminal, screen);
}

void leaveTerminal(Terminal& terminal, const Screen& screen) {
  if (terminal.active) {
    drawScreen(terminal, screen);
    terminal.out += kResetRegion;
    if (terminal.tooSmall) {
      terminal.out += kClear;
    } else {
      moveTo(terminal, screen.row, 1);
      if (screen.column != 1) terminal.out += "\r\n";  // below the program's last line
    }
    terminal.out += "\x1b[?25h";
    flushOut(terminal);
    terminal.active = false;
  }
  if (terminal.rawInput) {
    tcsetattr(terminal.inputFd, TCSADRAIN, &terminal.saved);
    terminal.rawInput = false;
  }
}
