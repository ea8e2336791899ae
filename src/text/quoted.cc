#include "text/quoted.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the UTF-8 sequence at `at` and its code point; 0 when the
// bytes there are no valid sequence (overlong forms, surrogates and values
// past U+10FFFF included).
std::size_t sequenceAt(std::string_view text, std::size_t at, uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || at + length > text.size()) return 0;
  codePoint = lead & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < least[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

void appendEscaped(std::string& out, uint32_t codePoint) {
  char escape[8];
  switch (codePoint) {
    case 0:
      out += "\\0";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  if (codePoint < 0x80)
    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(codePoint));
  else
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(codePoint));
  out += escape;
}

bool isControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

// Appends the safe form of `text` until `length` characters are written;
// returns the bytes of `text` taken.
std::size_t appendSafe(std::string& out, std::string_view text, std::size_t length) {
  std::size_t at = 0;
  for (std::size_t characters = 0; at < text.size() && characters < length; ++characters) {
    uint32_t codePoint = 0;
    std::size_t sequence = sequenceAt(text, at, codePoint);
    if (sequence == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
      at += 1;
    } else if (isControl(codePoint)) {
      appendEscaped(out, codePoint);
      at += sequence;
    } else {
      out.append(text.substr(at, sequence));
      at += sequence;
    }
  }
  return at;
}

}  // namespace

std::string terminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendSafe(out, text, text.size());
  return out;
}

namespace {

std::string shown(std::string_view text, std::size_t length, const char* quote) {
  std::string out = quote;
  std::size_t taken = appendSafe(out, text, length);
  out += quote;
  if (taken < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace

std::string quotedValue(std::string_view text, std::size_t length) { return shown(text, length, "'"); }

std::string excerpt(std::string_view text, std::size_t length) { return shown(text, length, ""); }
