#include "database/data_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

static std::string inDirectory(const std::string& directory, const std::string& fileName) {
  return directory.empty() ? fileName : directory + "/" + fileName;
}

static bool holdsFile(const std::string& directory, const std::string& fileName) {
  struct stat status {};
  return ::stat(inDirectory(directory, fileName).c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// The first of the files the directory lacks; empty when it holds them all.
static std::string firstMissing(const std::string& directory, const std::vector<std::string>& fileNames) {
  for (const std::string& name : fileNames) {
    if (!holdsFile(directory, name)) return name;
  }
  return "";
}

// Looks in one place; true when it holds every file.
static bool tryPlace(DataLocation& location, DataPlace place, const std::string& directory,
                     const std::vector<std::string>& fileNames) {
  std::string missing = firstMissing(directory, fileNames);
  if (!missing.empty()) {
    location.lookedIn.push_back({place, directory, missing});
    return false;
  }
  location.found = true;
  location.directory = directory;
  location.place = place;
  return true;
}

DataLocation locateData(const DataSearch& search, const std::vector<std::string>& fileNames) {
  DataLocation location;
  if (!search.namedDirectory.empty()) {
    tryPlace(location, DataPlace::named, search.namedDirectory, fileNames);
    return location;
  }
  if (tryPlace(location, DataPlace::current, search.currentDirectory, fileNames)) return location;
  std::string installed = installedDataDirectory(search.executablePath);
  if (!installed.empty()) tryPlace(location, DataPlace::installed, installed, fileNames);
  return location;
}

static std::string placeText(const PlaceLookedIn& looked) {
  static const char* const kWhat[] = {"the data directory named on the command line",
                                      "the current directory", "the installed data directory"};
  std::string directory = looked.directory.empty() ? "." : looked.directory;
  return directory + " (" + kWhat[static_cast<int>(looked.place)] + ")";
}

std::string dataNotFoundDetail(const DataLocation& location) {
  std::string detail;
  for (size_t i = 0; i < location.lookedIn.size(); ++i) {
    const PlaceLookedIn& looked = location.lookedIn[i];
    bool sameFile = i > 0 && looked.missingFile == location.lookedIn[i - 1].missingFile;
    if (i == 0) {
      detail = looked.missingFile + " not found in ";
    } else if (sameFile) {
      detail += " nor in ";
    } else {
      detail += ", " + looked.missingFile + " not found in ";
    }
    detail += placeText(looked);
  }
  return detail;
}

std::string installedDataDirectory(const std::string& executablePath, const std::string& fromBin) {
  if (executablePath.empty()) return "";
  std::filesystem::path bin = std::filesystem::path(executablePath).parent_path();
  if (bin.empty()) bin = ".";
  return (bin / fromBin).lexically_normal().string();
}

std::string runningExecutablePath() {
  std::string path(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return "";
  path.resize(static_cast<size_t>(length));
  return path;
}
