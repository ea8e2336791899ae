#include "text/paths.h"
#include "text/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string systemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::string& bytes) {
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Creates a file of a new name beside `path` (the permissions of a newly
// created file) and writes the bytes to it; the name comes back in
// `temporary`. False, with nothing left behind, when that fails.
bool writeTemporary(const FileText& file, std::string& temporary, std::string& failure) {
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = file.path + ".new-" + std::to_string(::getpid()) + (attempt > 0 ? "-" + std::to_string(attempt) : "");
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
      failure = systemError("cannot write", file.path);
      return false;
    }
  }
  bool written = writeAll(fd, file.bytes) && ::fsync(fd) == 0;
  if (!written) failure = systemError("cannot write", file.path);
  if (::close(fd) != 0 && written) {
    written = false;
    failure = systemError("cannot write", file.path);
  }
  if (!written) ::unlink(temporary.c_str());
  return written;
}

void removeAll(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) ::unlink(path.c_str());
}

}  // namespace

bool writeFilesTogether(const std::vector<FileText>& files, bool replace, std::string& failure) {
  // What would stop a rename is found before anything is written.
  for (const FileText& file : files) {
    struct stat status {};
    if (::lstat(file.path.c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      failure = file.path + " is a directory";
      return false;
    }
    if (!replace) {
      failure = file.path + " exists already";
      return false;
    }
  }
  std::vector<std::string> temporaries;
  for (const FileText& file : files) {
    std::string temporary;
    if (!writeTemporary(file, temporary, failure)) {
      removeAll(temporaries);
      return false;
    }
    temporaries.push_back(temporary);
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (::rename(temporaries[k].c_str(), files[k].path.c_str()) == 0) continue;
    // Only a file system that fails between renames in one directory gets
    // here: the files not yet renamed are given up.
    failure = systemError("cannot rename " + temporaries[k] + " to", files[k].path);
    removeAll(std::vector<std::string>(temporaries.begin() + static_cast<long>(k), temporaries.end()));
    return false;
  }
  return true;
}


bool writeWholeFile(const std::string& path, const std::string& text, std::string& error) {
  return writeFilesTogether({{path, text}}, true, error);
}
