// A file written whole or not at all: the text goes to a file beside it,
// which takes its name only once all of it is written.
#pragma once

#include <string>
#include <vector>

// False, with the reason in `error`, when the file could not be written;
// no file of that name is then touched.
bool writeWholeFile(const std::string& path, const std::string& text, std::string& error);

// A file to write and its bytes.
struct FileText {
  std::string path;
  std::string bytes;
};

// Writes each file under a temporary name beside it and renames them all
// into place once every one is complete; a file that exists already is
// replaced only when `replace`. On a failure nothing is left behind, the
// files already there stay as they were, and `failure` says what failed.
bool writeFilesTogether(const std::vector<FileText>& files, bool replace, std::string& failure);
