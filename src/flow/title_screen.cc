#include "flow/title_screen.h"

#include "flow/run.h"

void showTitleScreen(Run& run) {
  setUpScreen(run.console);
  clearScreen(run.console);
  tabTo(run.console, 15);
  printText(run.console, "               Z Y T A X A");
  tabTo(run.console, 15);
  printText(run.console, "** COMPUTER IDENTIFICATION OF ZYTAXA **");
  lineEnd(run.console);
}
