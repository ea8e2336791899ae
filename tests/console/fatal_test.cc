#include <gtest/gtest.h>

#include <regex>

#include "console/console.h"
#include "console/fatal.h"
#include "console/input.h"
#include "support/test_console.h"

namespace {

TEST(FatalReport, LineForm) {
  std::string line = fatalReportLine("File not found", std::source_location::current());
  EXPECT_TRUE(std::regex_match(line, std::regex("File not found in line [0-9]+ of module ZYTAXAI  at address "
                                                "[0-9A-F]{4}:[0-9A-F]{4}")))
      << line;
  EXPECT_EQ(fatalReportLine("no such message", std::source_location::current()).rfind("Unprintable error in line", 0), 0u);
}

int endStatus(Console& console, void (*action)(Console&)) {
  bool ended = true;
  ProgramEnd end = endOf(console, [&] {
    action(console);
    ended = false;
  });
  return ended ? end.status : -1;
}

TEST(FatalReport, FailShowsTheReportWaitsForAKeyAndEndsWithStatusOne) {
  Console console;
  useTestConsole(console, "k");
  printText(console, "before", PrintEnding::noEnd);
  EXPECT_EQ(endStatus(console, [](Console& c) { fail(c, "Input past end of file"); }), kExitFatal);
  std::regex form("before\nInput past end of file in line [0-9]+ of module ZYTAXAI  at address "
                  "[0-9A-F]{4}:[0-9A-F]{4}\n\nHit any key to return to system\n\n");
  EXPECT_TRUE(std::regex_match(console.transcript.text, form)) << console.transcript.text;
}

TEST(FatalReport, EndOfInputEndsTheCloseDownWaitLikeAKey) {
  Console console;
  useTestConsole(console, "");
  EXPECT_EQ(endStatus(console, [](Console& c) { fail(c, "Overflow"); }), kExitFatal);
}

TEST(FatalReport, CtrlBreakAtAPromptShowsBreakBehindTheTextAndEndsWithStatusZero) {
  Console console;
  useTestConsole(console, "\x03z");
  printText(console, "*QUESTION*? ", PrintEnding::noEnd);
  EXPECT_EQ(endStatus(console, [](Console& c) { (void)waitKey(c); }), kExitNormal);
  EXPECT_EQ(console.transcript.text, "*QUESTION*? *Break*\nHit any key to return to system\n\n");
}

TEST(FatalReport, KeysTypedBeforeTheReportDoNotAnswerIt) {
  Console console;
  useTestConsole(console, "ab");
  (void)pollKey(console);  // 'a' taken; nothing queued ahead in a key script
  console.keyboard.queue.push_back(characterKey('q'));
  EXPECT_EQ(endStatus(console, [](Console& c) { fail(c, "Overflow"); }), kExitFatal);
  EXPECT_TRUE(console.keyboard.queue.empty());
  EXPECT_EQ(console.keyboard.inputPos, 2u);  // 'b' answered the report, not 'q'
}

TEST(FatalReport, EndProgramEndsWithStatusZero) {
  Console console;
  useTestConsole(console);
  EXPECT_EQ(endStatus(console, [](Console& c) { endProgram(c); }), kExitNormal);
  EXPECT_EQ(console.transcript.text, "");
}

}  // namespace

namespace {

TEST(FatalReport, CtrlBreakWhileTypingShowsBreakBehindTheTypedText) {
  Console console;
  useTestConsole(console, "abcd\x1b[D\x1b[D\x03z");
  printText(console, "*WHAT IS YOUR STRAIN NUMBER* ", PrintEnding::noEnd);
  EXPECT_EQ(endStatus(console, [](Console& c) { (void)inputItem(c, "", ItemKind::text); }), kExitNormal);
  EXPECT_EQ(trimmedRow(console, 1), "*WHAT IS YOUR STRAIN NUMBER* ? abcd*Break*");
  EXPECT_EQ(console.transcript.text,
            "*WHAT IS YOUR STRAIN NUMBER* ? abcd*Break*\nHit any key to return to system\n\n");
  EXPECT_FALSE(console.screen.cursorVisible);
}

}  // namespace
