// Reading a file or an open descriptor as a stream, with the reason kept
// when a read fails (a directory, an unreadable file, an I/O error) instead
// of an exception: the stream then simply ends, and the caller asks why.
#pragma once

#include <array>
#include <streambuf>
#include <string>

class FileReader : public std::streambuf {
 public:
  // Opens `path` for reading; a failure to open is kept like a failed read.
  explicit FileReader(const std::string& path);
  // Reads the open descriptor `fd` (standard input), which stays open.
  explicit FileReader(int fd);
  ~FileReader() override;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // The errno of the first failure to open or read; 0: none.
  int error() const { return error_; }
  // "cannot read NAME: REASON" for the failure, NAME as the caller names the file.
  std::string failure(const std::string& name) const;

 protected:
  int_type underflow() override;

 private:
  int fd_ = -1;
  bool owned_ = false;
  int error_ = 0;
  std::array<char, 65536> buffer_{};
};

// The whole of a file into `bytes`; returns 0, or the errno of the failure
// to open or read it.
int readFileBytes(const std::string& path, std::string& bytes);
