// A file written whole or not at all. The write goes through symbolic links
// to the file they name. A regular file (or a new one) is written under a
// temporary name beside it, flushed to disk and then renamed over it, keeping
// the permissions and owner of the file it replaces; anything else (a
// terminal, a pipe, a device, /dev/stdout) is written directly, since it
// cannot be replaced by renaming.
#pragma once

#include <sys/stat.h>

#include <ostream>
#include <string>

namespace zytaxa {

// False, with the reason in `error`, when the file could not be written; a
// regular file of that name then stays as it was.
bool writeWholeFile(const std::string& path, const std::string& text, std::string& error);

// Whether writing the file would replace a regular file that is there (the
// file a link names, too); what is no regular file is written into instead.
bool replacesAFile(const std::string& path);

// Whether a file of that name could be written: an existing file that is
// not regular may be opened for writing, and otherwise the directory the
// file (or the file a link names) stands in may be written to. False, with
// the reason in `error`, otherwise.
bool canWriteFile(const std::string& path, std::string& error);

// Writes all of `bytes` to the descriptor, again after an interruption;
// false with errno set when it does not all go out.
bool writeAll(int fd, const std::string& bytes);

// Gives the open file (or folder) the owner and group of `like` as far as
// the writer may: where the owner may not be given away, the group alone.
void takeOwner(int fd, const struct stat& like);
// The same, then the mode of `like`; false when the mode cannot be set.
bool takeOwnerAndMode(int fd, const struct stat& like);

}  // namespace zytaxa
