#include "flow/instructions.h"

#include "flow/run.h"

void showInstructions(Console& console) {
  (void)console;
}
