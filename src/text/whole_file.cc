#include "text/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "text/paths.h"

namespace zytaxa {

namespace {

std::string reason(const std::string& path) { return "cannot write " + path + ": " + std::strerror(errno); }

// The same when the folder is what refuses: a file is replaced by a new one
// written beside it, whatever the file's own permissions.
std::string folderReason(const std::string& path, const std::string& folder) {
  return "cannot write " + path + ": its folder " + folder +
         " may not be written to, and the file is replaced by a new one written in it: " + std::strerror(errno);
}

// The descriptor a name of an open descriptor stands for (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N), or -1. Such a name is written through the
// descriptor itself: opening it again would start at the beginning of a file
// the shell opened for appending, and its link names no path to rename onto.
int openDescriptorName(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    std::size_t length = std::strlen(prefix);
    if (path.compare(0, length, prefix) != 0 || path.size() == length || path.size() > length + 6) continue;
    if (path.find_first_not_of("0123456789", length) != std::string::npos) continue;
    return std::stoi(path.substr(length));
  }
  return -1;
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link); a link whose target does not exist yet gives that target, so the
// file is created where the link points. Empty, with errno set, on a loop.
std::string linkTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0) return errno == EINVAL || errno == ENOENT ? path : std::string();
    std::string next(target, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : directoryOf(path) + "/" + next;
  }
  errno = ELOOP;
  return "";
}

bool writeDirectly(const std::string& path, const std::string& text, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || !writeAll(fd, text)) {
    error = reason(path);
    if (fd >= 0) ::close(fd);
    return false;
  }
  if (::close(fd) != 0 && errno != EINTR) {
    error = reason(path);
    return false;
  }
  return true;
}

// Removes the temporaries of `target` ("NAME.new-PID", "NAME.new-PID-N")
// that writers which no longer run left beside it.
void removeLeftovers(const std::string& target) {
  const std::string directory = directoryOf(target);
  const std::string prefix = target.substr(target.rfind('/') + 1) + ".new-";
  DIR* folder = ::opendir(directory.c_str());
  if (folder == nullptr) return;
  while (const struct dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t digits = rest.find_first_not_of("0123456789");
    if (digits == 0 || (digits != std::string::npos && rest[digits] != '-')) continue;
    const long pid = std::atol(rest.c_str());
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
    ::unlink((directory + "/" + name).c_str());
  }
  ::closedir(folder);
}

// Writes a temporary file beside `target`, with the mode and owner of the
// file it replaces (`existing`, or null for a new file), and renames it over
// the target once it is on disk.
// Why a file could not be made beside `target`, errno saying: the folder
// when it may not be written to, else the file as errno has it.
std::string refusalReason(const std::string& named, const std::string& target) {
  return errno == EACCES || errno == EPERM || errno == EROFS ? folderReason(named, directoryOf(target)) : reason(named);
}

bool replaceRegular(const std::string& named, const std::string& target, const struct stat* existing,
                    const std::string& text, std::string& error) {
  removeLeftovers(target);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = target + ".new-" + std::to_string(::getpid()) + (attempt > 0 ? "-" + std::to_string(attempt) : "");
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
      error = refusalReason(named, target);
      return false;
    }
  }
  bool written = true;
  if (existing != nullptr) {
    written = takeOwnerAndMode(fd, *existing);
  }
  written = written && writeAll(fd, text) && ::fsync(fd) == 0;
  if (!written) error = reason(named);
  if (::close(fd) != 0 && written) {
    written = false;
    error = reason(named);
  }
  if (written && ::rename(temporary.c_str(), target.c_str()) != 0) {
    written = false;
    error = reason(named);
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The new name on disk as well, where the directory can be synced.
  int directory = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    (void)::fsync(directory);
    ::close(directory);
  }
  return true;
}

}  // namespace

void takeOwner(int fd, const struct stat& like) {
  if (::fchown(fd, like.st_uid, like.st_gid) != 0) {
    // Only the group may be given away by a user who is not root.
    int groupKept = ::fchown(fd, static_cast<uid_t>(-1), like.st_gid);
    (void)groupKept;  // where it is refused the file is the writer's own
  }
}

bool takeOwnerAndMode(int fd, const struct stat& like) {
  // The owner first: changing it clears the set-id bits the mode then sets.
  takeOwner(fd, like);
  return ::fchmod(fd, like.st_mode & 07777) == 0;
}

bool writeAll(int fd, const std::string& bytes) {
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

namespace {

// What a path names for a write: the file at the end of its links, and its
// status when it is there.
struct WriteTarget {
  std::string path;
  bool exists = false;
  struct stat status {};
};

// False, with the reason, when the path cannot be written at all: its links
// do not resolve, or it names a directory.
bool resolveTarget(const std::string& path, WriteTarget& target, std::string& error) {
  target.path = linkTarget(path);
  if (target.path.empty()) {
    error = reason(path);
    return false;
  }
  target.exists = ::stat(target.path.c_str(), &target.status) == 0;
  if (target.exists && S_ISDIR(target.status.st_mode)) {
    error = "cannot write " + path + ": it is a directory";
    return false;
  }
  return true;
}

}  // namespace

bool writeWholeFile(const std::string& path, const std::string& text, std::string& error) {
  if (int fd = openDescriptorName(path); fd >= 0) {
    if (!writeAll(fd, text)) {
      error = reason(path);
      return false;
    }
    return true;
  }
  WriteTarget target;
  if (!resolveTarget(path, target, error)) return false;
  if (!target.exists) return replaceRegular(path, target.path, nullptr, text, error);
  if (!S_ISREG(target.status.st_mode)) return writeDirectly(target.path, text, error);
  return replaceRegular(path, target.path, &target.status, text, error);
}

bool replacesAFile(const std::string& path) {
  if (openDescriptorName(path) >= 0) return false;
  const std::string target = linkTarget(path);
  struct stat status {};
  return !target.empty() && ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool canWriteFile(const std::string& path, std::string& error) {
  if (openDescriptorName(path) >= 0) return true;
  WriteTarget target;
  if (!resolveTarget(path, target, error)) return false;
  // A FIFO without a reader is not opened here: that would wait for one.
  if (target.exists && !S_ISREG(target.status.st_mode)) {
    if (access(target.path.c_str(), W_OK) == 0) return true;
    error = reason(path);
    return false;
  }
  if (access(directoryOf(target.path).c_str(), W_OK) == 0) return true;
  error = refusalReason(path, target.path);
  return false;
}

}  // namespace zytaxa
