// The terminal as a view of the screen model: raw mode entered and left along
// one path, the model drawn at the terminal's top left, keys read raw.
#pragma once

#include <termios.h>

#include <string>

#include "console/screen.h"

struct Terminal {
  bool active = false;     // the output is a terminal that shows the model
  bool rawInput = false;   // the input is a terminal put into raw mode
  int inputFd = -1;
  int outputFd = -1;
  struct termios saved {};
  struct termios raw {};
  bool utf8 = true;        // the locale's character set is UTF-8
  bool tooSmall = false;   // smaller than 80 x 25: a notice instead of the model
  bool needsFullDraw = true;
  Screen shown;            // what the terminal shows now
  unsigned long shownScrolls = 0;
  unsigned long shownClears = 0;
  bool cursorShown = false;
  bool bellPending = false;
  std::string out;         // bytes waiting to be written
};

// Puts an input terminal into raw mode, and an output terminal under the
// model's control (cleared, cursor hidden). Each side is decided by itself.
void enterTerminal(Terminal& terminal, int inputFd, int outputFd, const Screen& screen);
// Gives the terminal back as it was: modes, cursor, scrolling region; leaves
// the cursor below the program's last line. Safe to call twice.
void leaveTerminal(Terminal& terminal, const Screen& screen);
// Draws what changed in the model since the last draw.
void drawScreen(Terminal& terminal, const Screen& screen);
// After a stop: raw mode again and the whole model redrawn.
void resumeTerminal(Terminal& terminal, const Screen& screen);
// The terminal size changed: redraw, or say that it is too small.
void resizeTerminal(Terminal& terminal, const Screen& screen);
