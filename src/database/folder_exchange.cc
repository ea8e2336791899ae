#include "database/folder_exchange.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "text/paths.h"
#include "text/whole_file.h"

namespace zytaxa {

namespace fs = std::filesystem;

namespace {

// A replacement's new folder, beside the folder it replaces:
// ".NAME.zytaxa-PID". After the exchange it holds the old files until
// they are removed.
constexpr const char* kFolderMark = ".zytaxa-";
// A file's temporary beside it: "NAME.new-PID" or "NAME.new-PID-N".
constexpr const char* kFileMark = ".new-";

ReplacementStepHook stepHook = nullptr;
// Each write counts its own steps.
thread_local int replacementStep = 0;

void step() {
  ++replacementStep;
  if (stepHook != nullptr) stepHook(replacementStep);
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string baseName(const std::string& path) { return fileNameOf(path); }

bool syncPath(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// A new file on disk, with the owner and mode of the file it replaces
// (`like`), or else the owner of the folder it goes into (`folder`).
bool writeSynced(const std::string& path, const std::string& bytes, const struct stat* like, const struct stat* folder,
                 std::string& failure) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  bool written = fd >= 0;
  if (written && like != nullptr) {
    written = takeOwnerAndMode(fd, *like);
  } else if (written && folder != nullptr) {
    takeOwner(fd, *folder);
  }
  written = written && writeAll(fd, bytes) && ::fsync(fd) == 0;
  if (!written) failure = systemError("cannot write " + path);
  if (fd >= 0 && ::close(fd) != 0 && written) {
    written = false;
    failure = systemError("cannot write " + path);
  }
  return written;
}

// The process a temporary name was made by, or 0 when the name is no
// temporary: "PID" or "PID-N" after the mark.
long writerOf(const std::string& name, const std::string& mark) {
  std::size_t at = name.rfind(mark);
  if (at == std::string::npos) return 0;
  std::string rest = name.substr(at + mark.size());
  std::size_t digits = rest.find_first_not_of("0123456789");
  std::string pid = rest.substr(0, digits);
  if (pid.empty() || pid.size() > 9) return 0;
  if (digits != std::string::npos && (rest[digits] != '-' || rest.size() == digits + 1 ||
                                      rest.find_first_not_of("0123456789", digits + 1) != std::string::npos))
    return 0;
  return std::atol(pid.c_str());
}

bool processRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

bool leftOver(const std::string& name, const std::string& mark) {
  long pid = writerOf(name, mark);
  return pid > 0 && pid != ::getpid() && !processRuns(pid);
}

// The folder a replacement works on: the directory itself, or the one a
// link names (the link stays), without a slash at the end.
std::string folderOf(const std::string& directory) {
  std::string folder = directory.empty() ? "." : directory;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  char resolved[PATH_MAX];
  struct stat status {};
  if (::lstat(folder.c_str(), &status) == 0 && (S_ISLNK(status.st_mode) || folder == "." || folder == ".." ||
                                                baseName(folder) == "." || baseName(folder) == "..")) {
    if (::realpath(folder.c_str(), resolved) != nullptr) folder = resolved;
  }
  return folder;
}

void removeLeftovers(const std::string& folder) {
  for (const std::string& path : leftoverTemporaries(folder)) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
}

// Puts every entry of `from` that is not about to be written into `to`:
// files as hard links to the same files (copies where a link cannot be
// made), links as links. A folder inside cannot be kept that way.
bool keepOthers(const std::string& from, const std::string& to, const std::vector<FolderFile>& files,
                std::string& failure) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
    const std::string name = entry.path().filename().string();
    bool replaced = false;
    for (const FolderFile& file : files) replaced = replaced || file.name == name;
    if (replaced || leftOver(name, kFileMark)) continue;
    const std::string source = from + "/" + name, target = to + "/" + name;
    struct stat status {};
    if (::lstat(source.c_str(), &status) != 0) continue;  // gone meanwhile
    if (S_ISLNK(status.st_mode)) {
      fs::copy_symlink(source, target, error);
    } else if (S_ISREG(status.st_mode)) {
      if (::link(source.c_str(), target.c_str()) != 0) fs::copy_file(source, target, error);
    } else {
      failure = from + " holds " + name +
                ", which is no file: the folder of a matrix is replaced as a whole, "
                "so it may hold files only; move " +
                name + " elsewhere";
      return false;
    }
    if (error) {
      failure = "cannot keep " + source + ": " + error.message();
      return false;
    }
    step();
  }
  if (error) {
    failure = "cannot read the folder " + from + ": " + error.message();
    return false;
  }
  return true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether a folder is the root of a mount (a file system, or a bind mount
// of a folder, which has its parent's device).
bool mountRoot(const std::string& folder, const struct stat& status) {
  struct statx extended {};
  if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_BASIC_STATS, &extended) == 0 &&
      (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
    return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  struct stat parent {};
  return ::stat(directoryOf(folder).c_str(), &parent) == 0 && parent.st_dev != status.st_dev;
}

// Why the folder cannot be replaced where it stands, saying what to do;
// empty when it can.
std::string unreplaceable(const std::string& directory, const std::string& folder, const struct stat& status) {
  struct stat current {};
  if (::stat(".", &current) == 0 && sameFile(current, status))
    return "cannot import into " + directory +
           ": it is the current directory, and an import replaces the folder as a whole, which would leave "
           "whoever stands in it in a deleted folder; run the import from another directory (for example from "
           "the folder above it, naming the folder)";
  if (mountRoot(folder, status))
    return "cannot import into " + directory +
           ": it is a mount point, which cannot be exchanged with a new folder; import into a folder inside it "
           "(for example " +
           folder + "/matrix) and name that folder to zytaxa";
  return "";
}

std::string exchangeFailure(const std::string& directory, const std::string& fresh) {
  if (errno == EBUSY)
    return "cannot exchange " + directory + " with its new version " + fresh +
           ": the folder is a mount point or in use as one; import into a folder inside it and name that folder "
           "to zytaxa";
  if (errno == EXDEV)
    return "cannot exchange " + directory + " with its new version " + fresh +
           ": the folder lies on another file system than its parent (an overlay's lower layer, for example), "
           "where it cannot be replaced in one step; copy it to a new folder beside it (cp -a), import into that "
           "one, and use it instead";
  return systemError("cannot exchange " + directory + " with its new version " + fresh);
}

}  // namespace

void setReplacementStepHook(ReplacementStepHook hook) { stepHook = hook; }

std::vector<std::string> leftoverTemporaries(const std::string& directory) {
  const std::string folder = folderOf(directory);
  std::vector<std::string> found;
  const std::string parent = directoryOf(folder), prefix = "." + baseName(folder) + kFolderMark;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(parent, error)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0 && leftOver(name, kFolderMark))
      found.push_back(parent + "/" + name);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (leftOver(name, kFileMark)) found.push_back(folder + "/" + name);
  }
  return found;
}

bool replaceFilesInFolder(const std::string& directory, const std::vector<FolderFile>& files, bool replace,
                          std::string& failure) {
  return writeReplacing(replace, failure, [&](const FolderWrite& how, FolderWriteFailure& why) {
    return replaceFilesInFolder(directory, files, how, why);
  });
}

bool replaceFilesInFolder(const std::string& directory, const std::vector<FolderFile>& files, const FolderWrite& how,
                          FolderWriteFailure& failure) {
  const std::string folder = folderOf(directory);
  const std::string parent = directoryOf(folder), name = baseName(folder);
  struct stat status {};
  if (::lstat(folder.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && ::stat(folder.c_str(), &status) != 0) {
    char target[PATH_MAX] = {};
    const ssize_t length = ::readlink(folder.c_str(), target, sizeof target - 1);
    failure.reason = directory + " is a symbolic link to " + std::string(target, length > 0 ? length : 0) +
                     ", which is not there: make that folder first, or remove the link";
    return false;
  }
  // Where the folder stands, which no other writer changes.
  if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    if (std::string why = unreplaceable(directory, folder, status); !why.empty()) {
      failure.reason = why;
      return false;
    }
  }
  // One writer at a time from here: the folder as read is the one replaced.
  FolderLock lock = FolderLock::take(folder, how.lock, failure.reason, failure.stopped);
  if (!lock.held()) return false;
  replacementStep = 0;
  const bool exists = ::stat(folder.c_str(), &status) == 0;
  if (exists && !S_ISDIR(status.st_mode)) {
    failure.reason = directory + " is not a directory";
    return false;
  }
  if (exists) {
    if (::access(folder.c_str(), W_OK) != 0) {
      failure.reason = systemError("cannot write " + directory);
      return false;
    }
  }
  // The files replaced, for their owners and modes.
  std::vector<struct stat> replaced(files.size());
  std::vector<bool> replacing(files.size(), false);
  if (exists) {
    for (std::size_t k = 0; k < files.size(); ++k) {
      struct stat& fileStatus = replaced[k];
      const std::string path = folder + "/" + files[k].name;
      if (::lstat(path.c_str(), &fileStatus) != 0) continue;
      if (S_ISDIR(fileStatus.st_mode)) {
        failure.reason = path + " is a directory";
        return false;
      }
      if (!how.replace) {
        failure.reason = path + " exists already";
        return false;
      }
      replacing[k] = S_ISREG(fileStatus.st_mode);
    }
  }
  removeLeftovers(folder);

  const std::string fresh = parent + "/." + name + kFolderMark + std::to_string(::getpid());
  std::error_code ignored;
  fs::remove_all(fresh, ignored);  // this process's own, from a write that failed
  if (::mkdir(fresh.c_str(), 0777) != 0) {
    failure.reason = systemError("cannot write " + directory + " (its new version beside it, in " + parent + ")");
    return false;
  }
  step();
  auto giveUp = [&](const std::string& why) {
    failure.reason = why;
    fs::remove_all(fresh, ignored);
    return false;
  };
  if (exists) {
    int freshFd = ::open(fresh.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool kept = freshFd >= 0 && takeOwnerAndMode(freshFd, status);
    if (freshFd >= 0) ::close(freshFd);
    if (!kept) return giveUp(systemError("cannot write " + fresh));
    if (!keepOthers(folder, fresh, files, failure.reason)) return giveUp(failure.reason);
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (!writeSynced(fresh + "/" + files[k].name, files[k].bytes, replacing[k] ? &replaced[k] : nullptr,
                     exists ? &status : nullptr, failure.reason))
      return giveUp(failure.reason);
    step();
  }
  if (!syncPath(fresh, O_RDONLY | O_DIRECTORY)) return giveUp(systemError("cannot write " + fresh));
  step();
  if (how.lock.stop && how.lock.stop()) {
    failure.stopped = true;
    return giveUp("interrupted before " + directory + " was replaced");
  }
  if (exists) {
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) != 0)
      return giveUp(exchangeFailure(directory, fresh));
  } else if (::rename(fresh.c_str(), folder.c_str()) != 0) {
    return giveUp(systemError("cannot write " + directory));
  }
  step();
  (void)syncPath(parent, O_RDONLY | O_DIRECTORY);
  step();
  // The old version, now under the temporary name; the switch is done
  // whether or not it can be removed (the next write removes it then).
  fs::remove_all(fresh, ignored);
  step();
  return true;
}

}  // namespace zytaxa
