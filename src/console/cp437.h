// Code page 437, the PC character set of the screen model, and its mapping
// to Unicode, UTF-8 and plain ASCII stand-ins.
#pragma once

#include <string>

// The code page 437 code of a Unicode character, or -1 when it has none.
int unicodeToCp437(char32_t character);
const std::string& cp437ToUtf8(unsigned char code);
// For terminals whose character set is not UTF-8: the box-drawing lines as
// "=", "-" and "|", their corners and junctions as "+", the shaded and solid
// blocks as "#", other non-ASCII characters as "?".
char cp437ToAscii(unsigned char code);
