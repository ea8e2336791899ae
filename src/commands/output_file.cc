#include "commands/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool writeWholeFile(const std::string& path, const std::string& text, std::string& error) {
  std::string temporary = path + ".partial-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file for its owner alone; the picture is for anyone
  // the umask lets read it, as any other new file.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  bool written = writeAll(fd, text) && fsync(fd) == 0;
  int writeError = errno;
  if (close(fd) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  if (written) writeError = errno;
  unlink(temporary.c_str());
  error = "cannot write " + path + ": " + std::strerror(writeError);
  return false;
}

bool canWriteFile(const std::string& path, std::string& error) {
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (access(directory.c_str(), W_OK) == 0) return true;
  error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}
