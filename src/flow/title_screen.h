// The title and notice screen that opens the run.
#pragma once

struct Run;
struct Console;

void showTitleScreen(Run& run);
