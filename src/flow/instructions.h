// The instructions page, shown on request.
#pragma once

struct Run;
struct Console;

void showInstructions(Console& console);
