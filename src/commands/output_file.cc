#include "commands/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "commands/command_error.h"
#include "commands/interruption.h"
#include "text/paths.h"
#include "text/whole_file.h"

namespace {

// A target that is no regular file (a device, a named pipe, /dev/stdout)
// is written to as it is: it cannot be replaced, and must not be.
void writeInPlace(const std::string& path, const std::string& text) {
  int fd;
  do fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) fail("cannot write " + path + ": " + std::strerror(errno));
  for (std::size_t at = 0; at < text.size();) {
    ssize_t written = ::write(fd, text.data() + at, text.size() - at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int reason = written < 0 ? errno : EIO;
      ::close(fd);
      fail("cannot write " + path + ": " + std::strerror(reason));
    }
    at += static_cast<std::size_t>(written);
  }
  if (::close(fd) != 0) fail("cannot write " + path + ": " + std::strerror(errno));
}

}  // namespace

void writeOutputFile(const std::string& path, const std::string& text) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return writeInPlace(path, text);
  // A symbolic link is followed, also to a target not there yet: the
  // target is replaced, the link stays.
  std::string target = path;
  for (int hops = 0; hops < 40 && ::lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode); ++hops) {
    char link[PATH_MAX];
    ssize_t length = ::readlink(target.c_str(), link, sizeof link - 1);
    if (length < 0) break;
    std::string next(link, static_cast<std::size_t>(length));
    const std::size_t slash = target.rfind('/');
    target = next.front() == '/' || slash == std::string::npos ? next : target.substr(0, slash + 1) + next;
  }
  InterruptsHeld held;  // the temporary file is removed, not left behind
  std::string error;
  if (!writeFilesTogether({{target, text}}, true, error)) fail(error);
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
  if (access(directoryOf(path).c_str(), W_OK) != 0) fail("cannot write " + path + ": " + std::strerror(errno));
}
