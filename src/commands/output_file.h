// A file written whole or not at all: the text goes to a file beside it,
// which takes its name only once all of it is written.
#pragma once

#include <string>

// False, with the reason in `error`, when the file could not be written;
// no file of that name is then touched.
bool writeWholeFile(const std::string& path, const std::string& text, std::string& error);

// Whether a file of that name could be written: its directory exists and
// may be written to. False, with the reason in `error`, otherwise.
bool canWriteFile(const std::string& path, std::string& error);
