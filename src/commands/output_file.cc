#include "commands/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "database/matrix_writer.h"

bool writeWholeFile(const std::string& path, const std::string& text, std::string& error) {
  return writeFilesTogether({{path, text}}, true, error);
}

bool writeOutput(std::ostream& out, const std::string& text, std::ostream& errors, const std::string& what) {
  out << text;
  out.flush();
  if (out) return true;
  errors << "zytaxa: " << what << " could not be written\n";
  return false;
}

bool canWriteFile(const std::string& path, std::string& error) {
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (access(directory.c_str(), W_OK) == 0) return true;
  error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}
