// The instructions page, shown on request.
#pragma once

struct Console;

// Prints the page, waits for a key, then the credits and a closing rule.
void showInstructions(Console& console);
