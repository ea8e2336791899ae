#include "commands/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "commands/command_error.h"
#include "commands/interruption.h"
#include "database/matrix_writer.h"

void writeWholeFile(const std::string& path, const std::string& text) {
  InterruptsHeld held;  // the temporary file is removed, not left behind
  std::string error;
  if (!writeFilesTogether({{path, text}}, true, error)) fail(error);
}

void checkOutput(std::ostream& out, const std::string& what) {
  if (out) {
    errno = 0;
    out.flush();
    if (out) return;
  }
  // The stream keeps no reason; the failed write's errno is the one there.
  const int reason = errno;
  out.clear();
  fail(what + " could not be written" + (reason != 0 ? std::string(": ") + std::strerror(reason) : ""));
}

void writeOutput(std::ostream& out, const std::string& text, const std::string& what) {
  errno = 0;
  out << text;
  checkOutput(out, what);
}

void checkWritable(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (access(directory.c_str(), W_OK) != 0) fail("cannot write " + path + ": " + std::strerror(errno));
}
