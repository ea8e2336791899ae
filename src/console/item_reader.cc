#include "console/item_reader.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <string_view>

#include "console/built_in_items.h"
#include "console/fatal.h"
#include "console/number_text.h"

namespace {

// Older text files end with this byte; nothing after it is read.
constexpr unsigned char kEndOfFileMark = 26;

// ---- Opening -------------------------------------------------------------

InputChannel& channelAt(Console& console, ItemChannels& channels, int channel) {
  if (channel < 1 || channel > kChannelCount) fail(console, "Bad file name or number");
  return channels.channel[channel];
}

bool isDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// ENOENT means a missing file only when the directory it names exists.
bool directoryPartExists(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  return isDirectory(slash == 0 ? std::string("/") : path.substr(0, slash));
}

const char* openFailureMessage(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      return directoryPartExists(path) ? "File not found" : "Path not found";
    case ENOTDIR:
    case ELOOP:
      return "Path not found";
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return "Bad file name";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    case ENOMEM:
      return "Out of memory";
    default:  // EACCES, EPERM, EIO and the like: the file is there but cannot be read
      return "Device I/O error";
  }
}

int openForReading(const char* path) {
  int fd;
  do fd = ::open(path, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// ---- Reading bytes -------------------------------------------------------

bool refill(Console& console, InputChannel& in) {
  ssize_t count;
  do count = ::read(in.fd, in.buffer.data(), in.buffer.size());
  while (count < 0 && errno == EINTR);
  if (count < 0) fail(console, "Device I/O error");
  if (count == 0) {
    in.atEnd = true;
    return false;
  }
  in.bufferPos = 0;
  in.bufferLen = static_cast<size_t>(count);
  return true;
}

int nextFileCharacter(Console& console, InputChannel& in) {
  if (in.putBack != kNoPutBack) {
    int c = in.putBack;
    in.putBack = kNoPutBack;
    return c;
  }
  if (in.atEnd) return kSourceEnd;
  if (in.bufferPos == in.bufferLen && !refill(console, in)) return kSourceEnd;
  unsigned char c = in.buffer[in.bufferPos++];
  if (c == kEndOfFileMark) {
    in.atEnd = true;
    return kSourceEnd;
  }
  return c;
}

// The end of each built-in line is a line end of its own; past the last line
// the items are used up.
int nextBuiltInCharacter(BuiltInItems& items) {
  if (items.putBack != kNoPutBack) {
    int c = items.putBack;
    items.putBack = kNoPutBack;
    return c;
  }
  std::span<const std::string_view> lines = builtInLines();
  if (items.position >= lines.size()) return kSourceEnd;
  std::string_view line = lines[items.position];
  if (items.offset < line.size()) return static_cast<unsigned char>(line[items.offset++]);
  ++items.position;
  items.offset = 0;
  return kSourceLineEnd;
}

// ---- Items ---------------------------------------------------------------

// A read position in one source: an open data-file channel or the built-in
// items. The item rules below are the same for both.
struct ItemReader {
  Console& console;
  InputChannel* channel;
  BuiltInItems* builtIn;
};

int next(ItemReader& reader) {
  return reader.channel ? nextFileCharacter(reader.console, *reader.channel)
                        : nextBuiltInCharacter(*reader.builtIn);
}

// The end of the source is not put back: once reached it stays reached.
void putBack(ItemReader& reader, int c) {
  if (c == kSourceEnd) return;
  (reader.channel ? reader.channel->putBack : reader.builtIn->putBack) = c;
}

[[noreturn]] void failAtEnd(ItemReader& reader) {
  fail(reader.console, reader.channel ? "Input past end of file" : "Out of DATA");
}

void append(ItemReader& reader, std::string& text, int c) {
  if (text.size() >= kMaxTextLength) fail(reader.console, "Out of string space");
  text.push_back(static_cast<char>(c));
}

// Skips blanks; the first other character begins the item.
int firstCharacter(ItemReader& reader) {
  int c;
  do c = next(reader);
  while (c == ' ');
  if (c == kSourceEnd) failAtEnd(reader);
  return c;
}

// A carriage return has been read: a line feed right after it belongs to the
// same line end.
void finishLineEnd(ItemReader& reader) {
  int c = next(reader);
  if (c != '\n') putBack(reader, c);
}

// After a closing quote, or after a blank that ended a number: further
// blanks, then a comma or a line end is the separator; any other character
// begins the next item.
void finishAfterBlanks(ItemReader& reader) {
  int c;
  do c = next(reader);
  while (c == ' ');
  if (c == ',' || c == kSourceEnd || c == kSourceLineEnd) return;
  if (c == '\r') {
    finishLineEnd(reader);
    return;
  }
  putBack(reader, c);
}

// The opening quote has been read. The item runs to the closing quote, line
// ends of a file included; a built-in line ends it too.
void readQuoted(ItemReader& reader, std::string& text) {
  for (;;) {
    int c = next(reader);
    if (c == kSourceEnd || c == kSourceLineEnd) return;
    if (c == '"') break;
    if (c != 0) append(reader, text, c);
  }
  finishAfterBlanks(reader);
}

// Up to a comma, a line end or the end of the source; a number also ends at
// a blank. Line feeds and code 0 are dropped on the way.
void readUnquoted(ItemReader& reader, int c, bool numeric, std::string& text) {
  for (;; c = next(reader)) {
    if (c == ',' || c == kSourceEnd || c == kSourceLineEnd) return;
    if (c == '\r') {
      finishLineEnd(reader);
      return;
    }
    if (numeric && c == ' ') {
      finishAfterBlanks(reader);
      return;
    }
    if (c != '\n' && c != 0) append(reader, text, c);
  }
}

void trimText(std::string& text) {
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  size_t start = text.find_first_not_of('\t');
  text.erase(0, start == std::string::npos ? text.size() : start);
}

void readTextItem(ItemReader& reader, std::string& text) {
  text.clear();
  int c = firstCharacter(reader);
  if (c == '"') {
    readQuoted(reader, text);
    return;
  }
  readUnquoted(reader, c, false, text);
  trimText(text);
}

long double readNumberItem(ItemReader& reader) {
  std::string characters;  // a number's few characters stay in the text itself
  readUnquoted(reader, firstCharacter(reader), true, characters);
  return scanNumber(characters).value;
}

// A numeric item yields a 64-bit real; an integer variable takes it from
// there, so that the real, not the wider scan, is what gets rounded.
double toReal(Console& console, long double value) {
  if (!(value >= -DBL_MAX && value <= DBL_MAX)) fail(console, "Overflow");
  return static_cast<double>(value);
}

ItemReader fileReader(Console& console, ItemChannels& channels, int channel) {
  InputChannel& in = channelAt(console, channels, channel);
  if (in.fd < 0) fail(console, "Bad file name or number");
  return ItemReader{console, &in, nullptr};
}

ItemReader builtInReader(Console& console, BuiltInItems& builtIn) {
  return ItemReader{console, nullptr, &builtIn};
}

}  // namespace

void openInput(Console& console, ItemChannels& channels, const std::string& fileName, int channel) {
  InputChannel& in = channelAt(console, channels, channel);
  if (in.fd >= 0) fail(console, "File already open");
  if (fileName.empty() || fileName.find('\0') != std::string::npos) fail(console, "Bad file name");
  std::string joined;
  if (!channels.directory.empty()) joined = channels.directory + "/" + fileName;
  const std::string& path = channels.directory.empty() ? fileName : joined;
  int fd = openForReading(path.c_str());
  if (fd < 0) fail(console, openFailureMessage(errno, path));
  struct stat status;
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(fd);
    fail(console, "Device I/O error");
  }
  in.fd = fd;
  in.atEnd = false;
  in.putBack = kNoPutBack;
  in.bufferPos = 0;
  in.bufferLen = 0;
}

void closeInput(ItemChannels& channels, int channel) {
  if (channel < 1 || channel > kChannelCount) return;
  InputChannel& in = channels.channel[channel];
  if (in.fd >= 0) ::close(in.fd);
  in.fd = -1;
}

void closeAllInputs(ItemChannels& channels) {
  for (int c = 1; c <= kChannelCount; ++c) closeInput(channels, c);
}

bool isOpen(const ItemChannels& channels, int channel) {
  return channel >= 1 && channel <= kChannelCount && channels.channel[channel].fd >= 0;
}

std::string readText(Console& console, ItemChannels& channels, int channel) {
  std::string text;
  readTextInto(console, channels, channel, text);
  return text;
}

void readTextInto(Console& console, ItemChannels& channels, int channel, std::string& text) {
  ItemReader reader = fileReader(console, channels, channel);
  readTextItem(reader, text);
}

double readNumber(Console& console, ItemChannels& channels, int channel) {
  ItemReader reader = fileReader(console, channels, channel);
  return toReal(console, readNumberItem(reader));
}

int16_t readInteger(Console& console, ItemChannels& channels, int channel) {
  ItemReader reader = fileReader(console, channels, channel);
  return toInteger16(console, toReal(console, readNumberItem(reader)));
}

std::string readBuiltInText(Console& console, BuiltInItems& builtIn) {
  ItemReader reader = builtInReader(console, builtIn);
  std::string text;
  readTextItem(reader, text);
  return text;
}

double readBuiltInNumber(Console& console, BuiltInItems& builtIn) {
  ItemReader reader = builtInReader(console, builtIn);
  return toReal(console, readNumberItem(reader));
}

int16_t readBuiltInInteger(Console& console, BuiltInItems& builtIn) {
  ItemReader reader = builtInReader(console, builtIn);
  return toInteger16(console, toReal(console, readNumberItem(reader)));
}

void restoreBuiltIn(BuiltInItems& builtIn, size_t position) {
  builtIn.position = position;
  builtIn.offset = 0;
  builtIn.putBack = kNoPutBack;
}

int16_t toInteger16(Console& console, long double value) {
  // Whole numbers, which is what the data files hold, need no rounding.
  if (value >= -32768.0L && value <= 32767.0L) {
    int16_t whole = static_cast<int16_t>(value);
    if (whole == value) return whole;
  }
  long double rounded = roundHalfEven(value);
  if (!(rounded >= -32768.0L && rounded <= 32767.0L)) fail(console, "Overflow");
  return static_cast<int16_t>(rounded);
}
