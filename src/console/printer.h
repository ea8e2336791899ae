// The printer echo's destination: a file appended to, a printer device, a
// print command fed through a pipe, or nowhere.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

enum class PrinterKind { file, device, command, none };

struct PrinterTarget {
  PrinterKind kind = PrinterKind::file;
  std::string path = "ZYTAXA.PRN";  // file or device
  std::string command;              // for PrinterKind::command
};

struct Printer {
  PrinterTarget target;
  int fd = -1;         // open while the echo is on
  pid_t job = -1;      // the print command's process
  bool deviceBytes = false;  // code page 437 with CR LF instead of UTF-8 with LF
  std::string line;    // the unfinished line, written out at its end
  std::string failure; // why the hardcopy failed, told after the run
};

// Reads the setting: the command-line value wins over the environment's;
// "none" is no printer, "|COMMAND" a print command, anything else a path.
PrinterTarget printerTargetFrom(const char* optionValue, const char* environmentValue);

// Switching the echo on opens the destination (starts the print job);
// switching it off closes it (finishes the job).
void startEcho(Printer& printer);
void stopEcho(Printer& printer);
// The echoed output, as code page 437 characters and line breaks. Lines are
// written out at every line break, so a killed process loses at most the line
// it was printing.
void echoCharacter(Printer& printer, unsigned char code);
void echoLineBreak(Printer& printer);
void echoBell(Printer& printer);
void echoFormFeed(Printer& printer);
