#include "support/test_console.h"

void useTestConsole(Console& console, std::string_view keys) {
  console.transcript.keep = true;
  console.keyboard.fd = -1;
  console.keyboard.interactive = false;
  feedKeys(console, keys);
}

std::string trimmedRow(const Console& console, int row) {
  std::string text = rowText(console.screen, row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
