// A number as the shortest text that reads back as the same value, for the
// tables and JSON the commands write.
#pragma once

#include <charconv>
#include <string>

// Appends the number (a float, a double or an integer); a float stays a
// float, not the longer double it widens to.
template <typename Number>
void appendShortest(std::string& out, Number value) {
  char text[64];
  auto written = std::to_chars(text, text + sizeof text, value);
  out.append(text, written.ptr);
}

template <typename Number>
std::string shortestText(Number value) {
  std::string text;
  appendShortest(text, value);
  return text;
}
