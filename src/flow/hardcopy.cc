#include "flow/hardcopy.h"

#include "flow/run.h"

void setUpHardcopy(Console& console) {
  printText(console, "*DO YOU WANT HARDCOPY FOR THIS SESSION*?");
  (void)waitKey(console);
}
