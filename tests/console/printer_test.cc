#include "console/printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/input.h"
#include "support/temp_dir.h"
#include "support/test_console.h"

namespace {

TEST(PrinterTarget, SettingFromOptionOrEnvironment) {
  struct Case {
    const char* option;
    const char* environment;
    PrinterKind kind;
    std::string path;
    std::string command;
  };
  const Case cases[] = {
      {nullptr, nullptr, PrinterKind::file, "ZYTAXA.PRN", ""},
      {"", "", PrinterKind::file, "ZYTAXA.PRN", ""},
      {nullptr, "none", PrinterKind::none, "", ""},
      {"hardcopy.txt", "none", PrinterKind::file, "hardcopy.txt", ""},  // the option wins
      {"", "out/run.prn", PrinterKind::file, "out/run.prn", ""},        // an empty option is none given
      {"|lp -d office", nullptr, PrinterKind::command, "", "lp -d office"},
      {nullptr, "/dev/lp0", PrinterKind::device, "/dev/lp0", ""},
      {"/dev/null", nullptr, PrinterKind::device, "/dev/null", ""},
      {"None", nullptr, PrinterKind::file, "None", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option ? c.option : "(null)") + " / " + (c.environment ? c.environment : "(null)"));
    PrinterTarget target = printerTargetFrom(c.option, c.environment);
    EXPECT_EQ(target.kind, c.kind);
    EXPECT_EQ(target.path, c.path);
    EXPECT_EQ(target.command, c.command);
  }
}

TEST(PrinterProbe, EachKindOfTarget) {
  TempDir dir;
  dir.write("old.prn", "earlier hardcopy\n");
  struct Case {
    const char* name;
    PrinterTarget target;
    bool adapterPresent;
    unsigned char status;
  };
  const Case cases[] = {
      {"none", {PrinterKind::none, "", ""}, false, 0},
      {"new file", {PrinterKind::file, dir.file("new.prn"), ""}, true, kPrinterReady},
      {"existing file", {PrinterKind::file, dir.file("old.prn"), ""}, true, kPrinterReady},
      {"file in a missing directory", {PrinterKind::file, dir.file("missing/x.prn"), ""}, true, kPrinterNotReady},
      {"a directory", {PrinterKind::file, dir.path, ""}, true, kPrinterNotReady},
      {"missing device", {PrinterKind::device, "/dev/zytaxa-no-such-printer", ""}, false, 0},
      {"device without a printer status", {PrinterKind::device, "/dev/null", ""}, true, kPrinterReady},
      {"print command", {PrinterKind::command, "", "cat"}, true, kPrinterReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterProbe probe = probeTarget(c.target);
    EXPECT_EQ(probe.adapterPresent, c.adapterPresent);
    if (c.adapterPresent) {
      EXPECT_EQ(probe.status & kPrinterStatusMask, c.status);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.prn"))) << "the probe created the file";
}

// Echoes "AB", a box character, a line break, then "C" left unfinished.
void echoSample(Printer& printer) {
  echoCharacter(printer, 'A');
  echoCharacter(printer, 'B');
  echoCharacter(printer, 0xCD);
  echoLineBreak(printer);
  echoBell(printer);
  echoCharacter(printer, 'C');
}

TEST(PrinterEcho, FileGetsUtf8LinesAppendedAsTheyEnd) {
  TempDir dir;
  dir.write("ZYTAXA.PRN", "earlier\n");
  Printer printer;
  printer.target = {PrinterKind::file, dir.file("ZYTAXA.PRN"), ""};
  echoCharacter(printer, 'x');  // the echo is not on yet
  startEcho(printer);
  echoSample(printer);
  EXPECT_EQ(readWholeFile(dir.file("ZYTAXA.PRN")), "earlier\nAB\u2550\n") << "each line is written at its end";
  stopEcho(printer);
  EXPECT_EQ(readWholeFile(dir.file("ZYTAXA.PRN")), "earlier\nAB\u2550\n\aC");
  startEcho(printer);
  echoFormFeed(printer);
  stopEcho(printer);
  stopEcho(printer);  // stopping twice is harmless
  EXPECT_EQ(readWholeFile(dir.file("ZYTAXA.PRN")), "earlier\nAB\u2550\n\aC\f");
  EXPECT_EQ(printer.failure, "");
}

TEST(PrinterEcho, DeviceGetsCodePage437WithCrLf) {
  TempDir dir;
  dir.write("lp", "");
  Printer printer;
  printer.target = {PrinterKind::device, dir.file("lp"), ""};
  startEcho(printer);
  echoSample(printer);
  stopEcho(printer);
  EXPECT_EQ(readWholeFile(dir.file("lp")), "AB\xCD\r\n\aC");
}

TEST(PrinterEcho, PrintCommandGetsOneJobPerSwitchOn) {
  TempDir dir;
  Printer printer;
  printer.target = {PrinterKind::command, "", "cat > " + dir.path + "/job.$$"};
  for (char name : {'1', '2'}) {
    startEcho(printer);
    echoCharacter(printer, static_cast<unsigned char>(name));
    echoLineBreak(printer);
    stopEcho(printer);
  }
  std::vector<std::string> jobs;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    jobs.push_back(readWholeFile(entry.path().string()));
  }
  std::sort(jobs.begin(), jobs.end());
  EXPECT_EQ(jobs, (std::vector<std::string>{"1\n", "2\n"}));
  EXPECT_EQ(printer.failure, "");
}

// A destination that fails never stops the echo's caller; the first reason
// is kept for the end of the run.
TEST(PrinterEcho, FailuresAreKeptNotRaised) {
  TempDir dir;
  struct Case {
    const char* name;
    PrinterTarget target;
    std::string failure;
  };
  const Case cases[] = {
      {"file in a missing directory", {PrinterKind::file, dir.file("missing/ZYTAXA.PRN"), ""},
       "opening " + dir.file("missing/ZYTAXA.PRN") + ": No such file or directory"},
      {"full device", {PrinterKind::device, "/dev/full", ""}, "writing to /dev/full: No space left on device"},
      {"command that fails", {PrinterKind::command, "", "cat >/dev/null; echo no such printer >&2; exit 3"},
       "print command 'cat >/dev/null; echo no such printer >&2; exit 3' exited with status 3: no such printer"},
      {"command that reads nothing", {PrinterKind::command, "", "true"},
       "print command 'true' stopped reading the hardcopy"},
      {"command that is killed", {PrinterKind::command, "", "kill -9 $$"},
       "print command 'kill -9 $$' was ended by signal 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Printer printer;
    printer.target = c.target;
    startEcho(printer);
    for (int line = 0; line < 200; ++line) {  // more than a pipe holds
      for (int i = 0; i < 1000; ++i) echoCharacter(printer, 'x');
      echoLineBreak(printer);
    }
    stopEcho(printer);
    EXPECT_EQ(printer.failure, c.failure);
    EXPECT_EQ(printer.fd, -1);
    EXPECT_EQ(printer.job, -1);
  }
}

}  // namespace

namespace {

// The echo switched in the middle of a typed line: switched on, the paper
// gets the whole line at Enter; switched off, it gets the line as it stands
// and a line end, so that no paper line is left unfinished.
TEST(PrinterEcho, SwitchedWhileALineIsTyped) {
  TempDir dir;
  Console console;
  useTestConsole(console, "AB\x10" "CD\nEF\x10GH\n");
  console.printer.target.path = dir.file("echo.prn");
  printText(console, "FIRST ", PrintEnding::noEnd);
  inputItem(console, "", ItemKind::text);
  printText(console, "SECOND ", PrintEnding::noEnd);
  inputItem(console, "", ItemKind::text);
  EXPECT_EQ(readWholeFile(dir.file("echo.prn")), "ABCD\nSECOND ? EF\n");
  EXPECT_FALSE(console.printerEcho);
}

}  // namespace
