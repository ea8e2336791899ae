#include "commands/output_file.h"

#include <cerrno>
#include <cstring>

#include "commands/command_error.h"
#include "commands/interruption.h"
#include "text/paths.h"
#include "text/whole_file.h"

namespace zytaxa {

void checkSetMayBeWritten(const MatrixFiles& files, MatrixSet set, const std::string& directory, bool force,
                          const std::string& more) {
  if (force) return;
  for (const std::string& path : {files.speciesFile, files.testFile, files.percentFile})
    if (pathExists(path))
      fail(path + " exists already: give --force to replace the " + setName(set) + " files in " + directory + more);
}

void writeOutputFile(const std::string& path, const std::string& text) {
  InterruptsHeld held;  // the temporary file is removed, not left behind
  std::string error;
  if (writeWholeFile(path, text, error)) return;
  // A signal that ended a wait (a named pipe with no reader) ends the
  // command as a signal does, not as a failed write.
  stopIfInterrupted();
  fail(error);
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
  fail("cannot write " + (what.empty() ? "" : what + " ") + "to standard output" +
       (reason != 0 ? std::string(": ") + std::strerror(reason) : ""));
}

void writeOutput(std::ostream& out, const std::string& text, const std::string& what) {
  errno = 0;
  out << text;
  checkOutput(out, what);
}

void checkWritable(const std::string& path) {
  std::string error;
  if (!canWriteFile(path, error)) fail(error);
}

}  // namespace zytaxa
