// How many columns a UTF-8 text takes on a terminal: one per character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline std::size_t textColumns(std::string_view utf8) {
  std::size_t columns = 0;
  for (char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// The text with blanks after it (or before it, `right`) to `width` columns.
inline std::string paddedText(const std::string& text, std::size_t width, bool right = false) {
  std::size_t columns = textColumns(text);
  if (columns >= width) return text;
  std::string blanks(width - columns, ' ');
  return right ? blanks + text : text + blanks;
}
